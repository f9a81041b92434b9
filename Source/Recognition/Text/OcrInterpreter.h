// Turns the lines a text engine read on a whole page into score symbols:
// runs of words that name a special string (dynamics, crescendo and tempo
// words, repeat instructions, trills, octave lines) become those symbols,
// other phrases plain text.  The plan is data (Plan); InsertToENF hands it
// to the engine's score creator, and does nothing without one.  Also the
// chord-name reader.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn {

class CLocPage;
class CLocScoreCreator;
class CLineResults;
class CTextOcr;
struct CGuitarChunkData;

// Page insertion (qn::COcrInterpreter): the lines give a plan of insertions (special strings by kind,
// other phrases as plain text), which InsertToENF writes through the page's score creator; callers
// pass none, and then nothing is written.
class COcrInterpreter
{
public:
    // A special string (kind and variety from the table) or plain text.
    struct Insertion
    {
        static constexpr uint32_t kPlainText = 0;

        uint32_t kind = kPlainText;
        int value = 0;
        CRect rect{0, 0, 0, 0};
        std::string text;     // UTF-8: the display text, or the plain text
        unsigned extra = 0;

        bool operator==(const Insertion& o) const
        {
            return kind == o.kind && value == o.value && rect == o.rect && text == o.text && extra == o.extra;
        }
    };

    explicit COcrInterpreter(CTextOcr& engine) : m_engine(engine) {}
    virtual ~COcrInterpreter() = default;
    COcrInterpreter(const COcrInterpreter&) = delete;
    COcrInterpreter& operator=(const COcrInterpreter&) = delete;

    // A word of a line as read, left to right.
    struct Word
    {
        CRect rect;
        std::string text;
    };

    // What the engine's lines give, line by line.
    std::vector<Insertion> Plan() const;
    static std::vector<Insertion> PlanLine(const CLineResults& line);
    // The same from a line's words, their texts UTF-8, or the in-house
    // engine's store encoding (Mac OS Roman) with `macRoman`.
    static std::vector<Insertion> PlanWords(const std::vector<Word>& words, bool macRoman);
    // Writes the plan through the engine's score creator (none: nothing).
    void InsertToENF(CLocPage& page);
    static void Insert(CLocScoreCreator& creator, const std::vector<Insertion>& plan);

    // Looks the text up in the special strings: as it is (trimmed, without
    // "~*@^$", single spaces), then also without ".-,_".
    static bool FindString(const CString& text, uint32_t& kind, int& value, CString& display, unsigned& extra);
    // Reads a chord name ("F#m7(b5)/E"); false when it is none.
    static bool ConvertToGuitar(const CString& text, CGuitarChunkData& chord);

private:
    CTextOcr& m_engine;
};

} // namespace qn
