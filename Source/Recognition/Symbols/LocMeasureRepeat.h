// The measure-repeat localizer: whether a blob on a five-line stave is the
// sign that repeats the previous measure, a slash falling from right to left
// across the middle line between the second and the fourth line with a dot
// in the upper space left of it and a dot in the lower space right of it.
// The rectangle is refined to the sign and the rows between the second and
// the fourth line are rated one by one.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"

namespace qn {

class CRLE;
struct RECOGNIZED_PAGE_INFO;

class CLocMeasureRepeat
{
public:
    // The lowest accepted score and the score from which a sign is sure.
    static constexpr double kAccept = 0.62;
    static constexpr double kSure = 0.81;

    CLocMeasureRepeat(RECOGNIZED_PAGE_INFO* info, CRLE* rle, PageDescr* descr, CStaffCuts* cuts);
    void Initialize(const RECOGNIZED_PAGE_INFO* info, CRLE* rle, const PageDescr* descr, CStaffCuts* cuts);

    // Whether the candidate on the stave is a measure-repeat sign; the
    // rectangle and the weak flag then hold the result.
    bool Localize(int stave, const CRect& candidate);
    const CRect& GetRect() const { return m_rect; }
    bool IsWeak() const { return m_bWeak; }
    const StaveVCut& GetCut() const { return m_cut; }

    // Whether a score is accepted, and whether it is weak.
    static bool AcceptScore(double score, bool& weak);

    // --- Steps (public for the tests) ----------------------------------------
    // Shrinks the rectangle to the sign between the second and fourth line
    // and widens it to the sign's columns; false when it is no such shape.
    bool FindEnclosingRect();
    // The rating of the rows between the second and the fourth line.
    double CheckSymbol();
    void InitSettings();
    // The black stretches of a row from L on, short runs of either colour
    // bridged: their count, the first one and the last further one.
    int GetLines(short L, short R, short row, short& s1, short& t1, short& s2, short& t2) const;
    // The stretch from x on (xEnd exclusive): 1 black, 0 white, -1 none.
    int GetLine(short& x, short& xEnd, short row) const;
    static double RateTopStaffLine(int n);
    static double RateBottomStaffLine(int n, int s1, int t1, int L, int R);
    static double RateSkewedLine(int n, int a, int b, int c, int d);
    double RateDot(int n, int a, int b, int c, int d, int& state) const;
    // One row's step of the rating's states (top, middle, bottom).
    static void SetElementsState(bool& top, bool& bottom, bool& tracking, bool& twoSegments, bool dotSeen, int n,
                                 int s1, int t1, int L, int R);

    int m_nSegmentTolerance = 2;
    int m_nDotTolerance = 2;
    int m_nMinDotRows = 3;

private:
    int PageWidth() const;

    int m_nStave = 0;
    CRect m_rect{0, 0, 0, 0};
    const RECOGNIZED_PAGE_INFO* m_pInfo = nullptr;
    CRLE* m_pRLE = nullptr;
    const PageDescr* m_pDescr = nullptr;
    CStaffCuts* m_pCuts = nullptr;
    StaveVCut m_cut{};
    bool m_bWeak = false;
};

} // namespace qn
