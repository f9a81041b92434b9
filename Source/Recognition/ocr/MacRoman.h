// The character recognizer writes letters outside ASCII (umlauts, sharp s)
// as single Mac OS Roman bytes; text leaving a text engine is UTF-8.
#pragma once

#include <string>

namespace qn {

// Every byte from 0x80 up as its UTF-8 character; ASCII stays.
std::string MacRomanToUtf8(const std::string& text);
// Every UTF-8 character that Mac OS Roman has as its byte; others (and
// broken sequences) become "?".
std::string Utf8ToMacRoman(const std::string& text);
// The Mac OS Roman byte of A, O, U, a, o or u with umlaut dots; any other
// byte stays.
unsigned char MacRomanUmlaut(unsigned char letter);

} // namespace qn
