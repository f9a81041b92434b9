// The lines of an instrument-template text (the user's "instemp.def", the
// program's built-in texts), read without touching any table: the header's
// count and sets, then one entry per voice line in order.  CVoices applies
// what is read here.
#pragma once

#include <QtCore/QByteArray>

#include <string>
#include <vector>

namespace qn {

struct InstrumentTemplateLine
{
    std::string name;       // at most the bytes of the name field
    std::string shortName;  // at most the bytes of the short-name field
    long long program = 0;
    long long transpose = 0;
    long long color = 0;
};

struct InstrumentTemplateText
{
    long long count = 0;
    long long instrumentSet = 0;
    long long drumSet = 0;
    // The voice lines read, in order, at most `count` and at most `limit`;
    // reading stops at a line whose number is not its position.
    std::vector<InstrumentTemplateLine> lines;
    // Every one of `count` lines was read.
    bool complete = false;
};

// Reads the text; carriage returns end lines as line feeds do, and lines
// are read as a C reader with a 1024-byte buffer reads them.
InstrumentTemplateText ReadInstrumentTemplateText(const QByteArray& raw, int limit);

} // namespace qn
