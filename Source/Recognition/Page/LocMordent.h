// The mordent localizer: asked by the note recognizer whether a mordent
// stands above or below a note.  It walks away from the note along the
// note's centre column to the next ink, traces the shape met there column by
// column and rates its upper and lower contours: a mordent is a zigzag whose
// peaks and valleys alternate from left to right.  A vertical stroke through
// the middle makes it an inverted mordent; the stroke is taken out of the
// traced shape before the zigzag is rated.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cstdint>
#include <vector>

namespace qn {

class CRLE;
class CLocStaveParams;

// The mordent localizer (Recognition/Page/LocMordent.h: the walk from the note, the traced zigzag, its
// inverted stroke and contour rating) and the multi-measure rest localizer
// (Recognition/Page/LocMultimeasureRest.h: the bar and its strokes in a measure, the count read by the
// text engine, at most 9999; its manager, Recognition/Page/LocPageNeighbours.h, erases each sign with
// its count's area before the second pass) and the single-digit list
// (Recognition/Page/LocSingleDigits.h: it refuses every candidate, so in a run the list stays empty
// (Add takes a digit found); its size test and the network's square are built, its position test
// against clefs, keys and times is left out).
class CLocMordent
{
public:
    static constexpr int kDirectionUp = -1;
    static constexpr int kDirectionDown = 1;
    static constexpr int kDirectionBoth = 0;

    static constexpr int kKindNone = 3;
    static constexpr int kKindMordent = 0;
    static constexpr int kKindInverted = 2;

    // One traced column: its black run, both rows included.
    struct VerticalLine
    {
        int16_t top;
        int16_t bottom;
    };
    // A plateau of equal contour values from column `from` to column `to`
    // (absolute columns, both included) at height y.
    struct Extreme
    {
        int16_t from;
        int16_t to;
        int32_t y;
    };
    struct HorizontalLine
    {
        int16_t from;
        int16_t to;
    };
    using Extremes = std::vector<Extreme>;

    CLocMordent(CRLE& rle, CLocStaveParams& params);

    // A mordent above the note (kDirectionUp), below it (kDirectionDown) or
    // on either side, the upper side first.  The rated shapes are forgotten
    // at the end unless keepChecked.
    bool LookForMordent(const CRect& note, int direction, bool keepChecked);
    // The form for a stem of known direction: the note first, then the
    // stem's far end.
    bool LookForMordent(const CRect& note, const CRect& stem, int direction);
    // The walk from the seed point (the rectangle's top-left corner), step
    // -1 (up) or 1 (down).
    bool LookForMordent(int step);

    bool IsValid() const { return m_kind < kKindNone; }
    int GetKind() const { return m_kind; }
    // The sign's rectangle, right and bottom exclusive.
    const CRect& GetRect() const { return m_rect; }
    bool IsAbove() const { return m_above != 0; }

    // --- The walk's and the rating's steps (public for the tests) ---------

    // The first row of the next ink from y in the direction of step; -1
    // when the walk leaves the image or the window about y0.
    int IsAnythingSuspected(int x, int y, int step, int y0) const;
    // Traces the shape through (x, y) into the vertical lines; the rectangle
    // (right exclusive, bottom included) in rect.  False when it is no
    // candidate.
    bool FindEnclosingRect(int x, int y, CRect& rect);
    bool WasChecked(const CRect& rect) const;
    bool AddVerticalLines(int& edge, int step, CRect& rect);
    // Whether the black run [top, bottom] of column x holds a staff line.
    bool IsStaffLine(int x, int top, int bottom) const;
    CRect CorrectStemRect(const CRect& stem, int direction) const;
    // Finds a vertical stroke in the middle of the traced shape and fills
    // its columns from their neighbours; true when there was one.
    bool IsInvertedMordentSuspected(const CRect& rect);
    double RateExtremes(const CRect& rect);

    // The traced shape, one line per column from the left.
    std::vector<VerticalLine>& Lines() { return m_lines; }
    int LineDistance() const { return m_d; }

    void GetTopExtremes(Extremes& peaks, Extremes& valleys, const CRect& rect) const;
    void GetBottomExtremes(Extremes& peaks, Extremes& valleys, const CRect& rect) const;
    static double RateExtremesCounts(const Extremes& topPeaks, const Extremes& topValleys,
                                     const Extremes& bottomPeaks, const Extremes& bottomValleys);
    static double RateExtremesPositions(const Extremes& topPeaks, const Extremes& topValleys,
                                        const Extremes& bottomPeaks, const Extremes& bottomValleys);
    void CorrectExtremes(Extremes& topPeaks, Extremes& topValleys, Extremes& bottomPeaks, Extremes& bottomValleys,
                         const CRect& rect) const;

private:
    // The contour of the traced lines: tops or bottoms.
    std::vector<int> Contour(bool tops) const;
    // Plateaus of a contour whose neighbours are all larger (lower on the
    // page) or all smaller, as asked.
    static Extremes FindExtremes(const std::vector<int>& values, int left, bool neighboursLarger);
    void CorrectExtremesHorizontal(Extremes& a, Extremes& b, const CRect& rect) const;
    void CorrectExtremesVertical(Extremes& a, Extremes& b, const CRect& rect) const;
    // Removes one-column extremes of a lying near an extreme of b: by
    // columns, or by heights.
    void CorrectExtremesNear(Extremes& a, Extremes& b, const CRect& rect, bool heights) const;
    void RemoveExtreme(Extremes& a, Extremes& b, size_t n, const CRect& rect) const;
    static const Extreme* GetPrevExtreme(const Extremes& b, const Extreme& e);
    static const Extreme* GetNextExtreme(const Extremes& b, const Extreme& e);

    int ImageWidth() const;
    int ImageHeight() const;

    CRLE& m_rle;
    CLocStaveParams& m_params;
    int m_d = 0;           // line distance
    int m_thickness = 0;   // one staff line's thickness
    int m_kind = kKindNone;
    CRect m_rect{0, 0, 0, 0};
    int m_above = 0;
    std::vector<VerticalLine> m_lines;
    std::vector<CRect> m_checked;
};

} // namespace qn
