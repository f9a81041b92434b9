// Arpeggio signs: the wavy vertical line left of a chord.  The wavy-line
// test reads a rectangle of the run-length image; the page's arpeggio list
// collects the pieces the second pass finds, joins the pieces of one sign,
// notes the staves each reaches and writes them into the score builder on
// the events they stand before, linked across staves.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CArpeggioChunk;
class CLocPage;
class CLocScoreCreator;
class CRLE;

// The section rule of the test for the column range [left, right) in row
// y: the black run at a quarter of the range, or the next one right of it,
// when it lies within the range; else both become -1.
void GetArpeggioLine(const CRLE& rle, int& left, int& right, int y);

// True when the rectangle holds a wavy vertical line whose waves are at most
// 1.5 periods long; the rectangle is then tightened to the line, else left
// as it was.  The scratch buffer holds `cap` values and must take the
// larger of the rectangle's width and twice its height.
bool IsArpeggioInRect(const CRLE& rle, CRect& rect, short* buffer, int cap, int period);

class CArpeggio
{
public:
    static constexpr int kMax = 100;
    static constexpr int kOwnBuffer = 10240;

    explicit CArpeggio(CLocPage* page);
    CArpeggio(const CArpeggio&) = delete;
    CArpeggio& operator=(const CArpeggio&) = delete;

    // Merges the piece into an arpeggio it continues above or below, else
    // appends it; false only when the list is full and it continues none.
    bool AddArpeggio(const CRect& piece, int stave);
    // The first and last stave of arpeggio i found on the stave.
    int ImproveArpeggioLength(int stave, int i);
    // Writes every arpeggio on the events it stands before; true when every
    // system was walked, and the list is then emptied.
    bool InsertToENF(CLocScoreCreator& creator, int slot);
    void Clear() { m_count = 0; }
    // The wavy-line test on a barline candidate, with a fifth of its height
    // as the period; the rectangle is not changed.
    bool CheckRectForArpeggio(const CRect& r);

    int GetCount() const { return m_count; }
    const CRect& GetRect(int i) const { return m_items[i].rect; }
    int GetFirstStave(int i) const { return m_items[i].first; }
    int GetLastStave(int i) const { return m_items[i].last; }
    double GetTolerance() const { return m_tolerance; }

private:
    struct Item
    {
        CRect rect{0, 0, 0, 0};
        bool inserted = false;
        CArpeggioChunk* chunk = nullptr;
        short first = 0;
        short last = 0;
    };

    // The y of the stave's top or bottom line at x; false for a stave the
    // page does not hold.
    bool StaveLine(int stave, int x, bool bottom, int& y) const;

    CLocPage* m_page;
    int m_count = 0;
    // The running mean of twice the pieces' widths.
    double m_tolerance = 0.0;
    Item m_items[kMax];
    short m_buffer[kOwnBuffer] = {};
};

} // namespace qn
