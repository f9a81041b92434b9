// Octave lines: an 8 followed by a dotted line, usually ending in a short
// hook, in the spaces above and below each stave.  The small pieces of ink
// of those spaces are chained into dotted lines of like pieces at regular
// gaps, the text engine is asked for an 8 just before each, the hook at the
// end gives the line's side, and lines on the wrong side of their stave or
// claimed by two staves are dropped.  The page asks whether a rectangle
// belongs to a found line and finally has them written as octave spans.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace qn {

class CLocPage;
class CLocScoreCreator;
class CProgressInterface;
class CRLE;
struct PageDescr;
struct StaveDescr;

// A one-bit copy of an area: rows of `stride` bits, lowest bit first; 1 is
// black.
struct CLocImgCopy
{
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> bits;

    bool At(int x, int y) const { return (bits[static_cast<size_t>(y * stride + x) / 8] >> ((y * stride + x) % 8)) & 1; }
    void Set(int x, int y, bool black);
};

class CLocOttava
{
public:
    struct All8
    {
        std::vector<CRect> elements;
        CRect rect{0, 0, 0, 0};
        int stave = 0;       // -1: to be dropped
        int direction = 0;   // 1 hook down, -1 hook up, 0 none
    };
    // What the text engine read in a rectangle: each item's box and text.
    using TextReader = std::function<std::vector<std::pair<CRect, std::string>>(const CRect&)>;

    CLocOttava(CRLE* rle, CLocPage* page);

    void Clear();
    // The pass over every stave of the page.
    void Localize(const PageDescr* page, CProgressInterface* progress);
    // Elements, dotted lines and 8s of one area of the current stave.
    void LocalizeInRect(const CRect& area);
    void LocalizeElements(const CRect& area, bool dropTop, bool dropBottom);
    void CreateImgCopy(CLocImgCopy& copy, const CRect& area) const;
    // Clears the 8-connected piece of (x, y) and returns its box (right and
    // bottom exclusive); iterative.
    static CRect FloodFillRect(CLocImgCopy& copy, int x, int y);
    void CreateDottedLines();
    void Recognize8();
    int CheckUpDown(const All8& line) const;
    void RemoveIncorrectAll8();
    // Whether r meets a found line's rectangle.
    bool IsAll8(const CRect& r) const;
    void InsertToEMF(CLocScoreCreator& creator, int slot);

    // The stave the areas belong to (its description must outlive the pass).
    void SetStave(const PageDescr* page, int stave);
    // Replaces the text engine (tests script what it reads).
    void SetTextReader(TextReader reader) { m_reader = std::move(reader); }

    const std::vector<CRect>& Elements() const { return m_elements; }
    const std::vector<std::vector<CRect>>& DottedLines() const { return m_dotted; }
    const std::vector<All8>& Lines() const { return m_lines; }
    std::vector<All8>& MutableLines() { return m_lines; }

private:
    int TopLineAt(int stave, int x) const;
    int BottomLineAt(int stave, int x) const;
    // The side of a hook joined to the dash after the line's last element
    // (1 down, -1 up, 0 none seen), D the line distance.
    int HookAtEnd(const All8& line, int D) const;
    std::vector<std::pair<CRect, std::string>> ReadText(const CRect& area) const;

    CRLE* m_pRLE;
    CLocPage* m_pLocPage;
    const PageDescr* m_page = nullptr;
    int m_stave = 0;
    std::vector<CRect> m_elements;
    std::vector<std::vector<CRect>> m_dotted;
    std::vector<All8> m_lines;
    TextReader m_reader;
};

} // namespace qn
