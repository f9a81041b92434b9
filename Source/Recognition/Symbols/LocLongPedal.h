// The long-pedal recognizer: whether a shape below a stave is a pedal line,
// a thin horizontal line whose ends are hooks rising from it or which goes
// on past a notch (a pedal change) into a further stretch.  Continuations
// are followed to both sides, the stretches joined into one rectangle and
// the x of every notch kept.  Rectangles here have exclusive right and
// bottom edges.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <list>

namespace qn {

class CLocStaveParams;
class CRLE;

class CLocLongPedal
{
public:
    enum Ending { kHook = 0, kPlain = 1, kContinued = 2 };
    enum Direction { kLeft = -1, kRight = 1 };

    CLocLongPedal(CRLE& rle, CLocStaveParams& params) : m_pRLE(&rle), m_pParams(&params) {}

    // Whether the candidate holds a pedal line, a hook at one end at least;
    // its rectangle and marks are then kept.
    bool Recognize(const CRect& candidate);
    const CRect& GetRect() const { return m_line; }
    // The x of each pedal mark (notch) along the line, the farthest
    // continuation's first.
    const std::list<int>& GetMarks() const { return m_marks; }
    Ending GetLeftEnding() const { return m_leftEnding; }
    Ending GetRightEnding() const { return m_rightEnding; }

    // --- Steps (public for the tests) ----------------------------------------
    bool RecognizeAndOffset(const CRect& candidate, bool left, bool right);
    // How much the candidate's middle holds a thin line four line distances
    // long (0 to 1); sets the line rectangle.
    double RateLine();
    // How well the end at p (the line's left, or its last column) closes the
    // line in the direction; p moves to the end's last column.
    double RateEnding(int& p, Ending& ending, Direction direction);
    // Follows the line past the notch at its end in the direction; true
    // when a further stretch was joined (a mark kept).
    bool OffsetSymbol(Direction direction);
    bool RecognizeSimpleLine(const CRect& candidate);
    int GetThicknessLimit() const { return m_nThicknessLimit; }

private:
    // The stave checks every attempt starts with; false when the candidate
    // does not lie below a stave with lines.  Sets the thickness limit.
    bool CheckStave(const CRect& candidate);
    int PageWidth() const;
    int PageHeight() const;

    CRLE* m_pRLE;
    CLocStaveParams* m_pParams;
    CRect m_candidate{0, 0, 0, 0};
    CRect m_savedLine{0, 0, 0, 0};
    CRect m_line{0, 0, 0, 0};
    std::list<int> m_marks;
    Ending m_leftEnding = kPlain;
    Ending m_rightEnding = kPlain;
    int m_nThicknessLimit = 0;
};

} // namespace qn
