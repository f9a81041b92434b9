// The rest recognizer: decides whether a candidate rectangle of the page
// holds a rest and which one, by geometric measurements of the run-length
// image combined into a fuzzy score per rest class.  Whole and half rests
// are told by the staff line they hang from or sit on; the quarter rest by
// its zigzag profile; the flagged rests by their heads and leg.
//
// The result is a duration code of the score: 2 whole, 3 half, 4 quarter,
// 5 eighth, 6 sixteenth, 7 thirty-second rest.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/SymbolType.h"

#include <cstddef>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class CRLE;
class CStaffCuts;
struct RECOGNIZED_PAGE_INFO;

class CLocRest
{
public:
    static constexpr int kWhole = 2;
    static constexpr int kHalf = 3;
    static constexpr int kQuarter = 4;
    static constexpr int kEighth = 5;
    static constexpr int kSixteenth = 6;
    static constexpr int kThirtySecond = 7;

    // The least height, in line spacings, of a whole quarter to
    // thirty-second rest (a quarter and an eighth span at least one and a
    // half spaces, the rests of two and more flags two); 0 for the others.
    static double MinimumHeightInSpaces(int type);

    // The feature record of one flagged or quarter class.
    struct Features
    {
        std::vector<double> values;
        double score = 0.0;
    };

    CLocRest(CLocPage* page, const CRLE& rle, CStaffCuts* cuts, RECOGNIZED_PAGE_INFO* info, const PageDescr& descr);
    CLocRest(CLocPage* page, const CRLE& rle, CStaffCuts* cuts, const PageDescr& descr);

    // True when the rectangle holds a rest of the stave: type gets its
    // duration code; for quarter to thirty-second rests rect becomes the
    // refined rectangle.  confidence is the last class score in percent (0
    // for whole and half rests).
    bool Recognize(CRect& rect, int stave, int& type, int& confidence);

    // --- The neural path (LocRestVireo.cpp) ------------------------------
    // The duration code of "no rest" from the neural path.
    static constexpr int kNoRest = 15;
    // The rest the page's rests network sees in the candidate (x, y, width,
    // height), with its symbol type and confidence; the zeroed record when
    // there is none.  type gets the duration code (kNoRest for none; left
    // as it was when the candidate fails before the network is asked).
    vireo::SymbolData RecognizeWithVireo(const vireo::Rect& rect, CLocStave& stave, int& type);
    // The network's answer for the candidate turned into the result: the
    // duration code into type, the rectangle corrected for the classes
    // that leave it short.
    // A quarter rest's upper or lower part shorter than the whole rest is
    // lengthened into it only where the rows it gains hold the other half.
    // A quarter rest answered for an upright stroke (IsUprightStroke) is no
    // rest.
    vireo::SymbolData ApplyNetAnswer(const vireo::SymbolData& answer, const vireo::Rect& rect, int& type);
    // Whether the candidate is narrower than a quarter rest can be and
    // more than four times as high as wide: a stroke, not a rest.
    bool IsUprightStroke(const vireo::Rect& rect) const;
    // Whether at least kLengthenedRowsWithInkPercent of the rows from
    // firstRow on hold ink over the columns x to x + width - 1 without
    // being black across all of them (a staff line); true for no rows.
    bool OtherHalfInRows(int x, int width, int firstRow, int rows) const;
    // Whole (2) or half (3) rest, by the white break between the rest and
    // its neighbouring staff lines.
    int DecideRest1OrRest2(const vireo::Rect& rect);
    // A whole or half rest's rectangle carried on to the right while the
    // columns keep its blackness.
    vireo::Rect CorrectPotentialWholeAndHalfRests(const vireo::Rect& rect) const;
    // Loads the stave for the neural path; false for a stave the page does
    // not hold.
    bool InitNeural(int stave, int x);
    // The flagged rest (kEighth to kThirtySecond) the page's rests network
    // names in the rectangle of the stave; 0 for another answer, or where
    // the page has no network.  The quarter rest is the measurements' last
    // class: a sixteenth whose head a speck of noise or a gap in the line
    // under it makes a pixel taller misses its own pass mark and passes as
    // a quarter, while the network sees the rest whole.
    int FlaggedRestOfNetwork(const CRect& rect, int stave);

    // --- Steps (public for the tests) -------------------------------------

    // Loads the stave's values; false for a stave the page does not hold.
    bool Init(int stave, const CRect& rect);
    bool RecognizeRest1to2(CRect rect);
    bool HangsFromLine() const { return m_hangs; }
    bool SitsOnLine() const { return m_sits; }
    void ImproveRectVertical(CRect& rect, int xa, int xb) const;
    void ImproveRectHorizontal(CRect& rect, int ya, int yb) const;
    void ImproveRect(CRect& rect) const;
    void CutOffWhiteHorizontal(CRect& rect) const;
    bool IsAccidental(const CRect& rect) const;
    bool RecognizeRest1to4(CRect& rect);
    bool RecognizeRest1to8(CRect& rect);
    bool RecognizeRest1to16(CRect& rect);
    bool RecognizeRest1to32(CRect& rect);
    // The leg of a flagged rest; fills the leg features of the three
    // flagged classes.  False when no acceptable leg was found.
    bool RecognizeLeg(const CRect& rect);
    void LegUnderLowestHead(const CRect& rect);
    void RecognizeRest1to8Head(const CRect& rect);

    int LineDistance() const { return m_d; }
    int StaveHeight() const { return m_H; }
    const CRect& Leg() const { return m_leg; }
    const CRect& Head() const { return m_head; }
    const CRect& MiddleHead() const { return m_middleHead; }
    const CRect& UpperHead() const { return m_upperHead; }
    // The feature record of a class (kQuarter ... kThirtySecond).
    const Features& ClassFeatures(int type) const { return m_features[Slot(type)]; }
    // How many heads of a flagged rest's bands were searched for so far.
    int HeadSearches() const { return m_headSearches; }

private:
    enum BandMember { kUpper16, kLower16, kUpper32, kMiddle32, kLower32 };

    static int Slot(int type) { return type - kQuarter; }
    // The stave's lines at x: y[0] top to y[4] bottom.
    void CutAt(int x);
    bool NearLine(int y, double within) const;
    // F1 to F4 of the working rectangle into the class record.
    void SharedFeatures(const CRect& rect, int type, int k);
    int FullRowsOffLines(const CRect& rect) const;
    // The class score over its table, in the record.
    double Score(int type, bool straightEdgeTerm = false);
    // Whether the class can still score `pass` when only its first `known`
    // features are measured: each term of a score is at most 1.
    bool CanReach(int type, size_t known, double pass) const;
    void SetHeadFeatures(int type, int first, const CRect& head);
    void SetLegFeatures(double length, double thickness);
    // The head of a band of the rectangle; all edges 0 when there is none.
    CRect BandHead(const CRect& rect, BandMember member, const CRect& above);
    int HeadRightEdge(const CRect& head) const;
    bool QuarterPass(CRect& rect);
    double QuarterEdge(const CRect& rect) const;
    void QuarterPeaks(const CRect& rect, int type);
    void QuarterMainColumn(const CRect& rect, int type);
    bool EighthPrepare(CRect& rect) const;
    // The sixteenth and thirty-second rests' first steps: the bottom
    // trimmed, the leg, F1 to F4 and the upper head; false without the
    // head when `boundedByShape` and F1 to F4 leave the class short of its
    // pass mark.
    bool FlaggedStart(CRect& r, int type, int k, BandMember upper, bool boundedByShape);

    CLocPage* m_page;
    const CRLE& m_rle;
    CStaffCuts* m_cuts;
    RECOGNIZED_PAGE_INFO* m_info;
    const PageDescr& m_descr;

    StaveDescr m_stave{};
    int m_d = 0;
    int m_t = 0;
    int m_H = 0;
    int m_h = 0;
    int m_w = 0;
    int m_y[5] = {};
    bool m_hangs = false;
    bool m_sits = false;
    Features m_features[4];
    int m_headSearches = 0;
    CRect m_leg{0, 0, 0, 0};
    CRect m_head{0, 0, 0, 0};
    CRect m_middleHead{0, 0, 0, 0};
    CRect m_upperHead{0, 0, 0, 0};
    double m_straightEdge = 0.0;
    int m_extra = 0;         // the cut's margin of a stave of at most 3 lines
    int m_cutLines = 0;      // lines of the cut the neural path works with

    int ComputeBreakValue(const vireo::Rect& rect, bool above) const;
    int ComputeMostBlackY(const vireo::Rect& strip) const;
    int ComputeBreakBlackness(const vireo::Rect& rect, bool above, int yb, int mid) const;
    int Black(const vireo::Rect& r) const;
    bool OnPage(const vireo::Rect& r) const;
};

} // namespace qn
