// A text dump of a vertical event and the stems and notes below it, for the
// recognition's diagnostic texts.  Every line ends with a line feed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace qn {

class CChunk;
class CDurationChunk;
class CNoteChunk;
class CStemChunk;
class CVerticalEventChunk;
struct CRecogRect;

class ChunkTreePrinter
{
public:
    explicit ChunkTreePrinter(std::ostream& out) : m_out(out) {}

    static std::string PrintToString(const CChunk* chunk);

    // A vertical event is visited; any other chunk is named as unhandled.
    void Print(const CChunk* chunk);
    void VisitVertical(const CVerticalEventChunk& event);
    void VisitDuration(const CDurationChunk& chunk);
    void VisitStem(const CStemChunk& stem);
    void VisitNote(const CNoteChunk& note);

private:
    void WriteType(uint32_t type);
    void WriteRecogRect(const CRecogRect& rect);

    std::ostream& m_out;
};

} // namespace qn
