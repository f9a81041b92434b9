// Character steps in a UTF-8 byte string.  A character is a byte that is
// not a continuation byte (10xxxxxx) with the continuation bytes after it,
// as Utf8PrefixLength counts them: no step ever lands inside a character.
#pragma once

namespace qn {

// The position after the character at `position` in a text of size bytes
// (at most size; 0 for a negative position).
int Utf8NextCharacter(const char* bytes, int size, int position);
// The start of the character before `position` (at least 0).
int Utf8PreviousCharacter(const char* bytes, int size, int position);

} // namespace qn
