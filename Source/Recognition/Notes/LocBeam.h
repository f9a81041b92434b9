// One beam (or one stack of parallel beams) of a recognition page: a slanted
// black band given by the two end points of one of its edges, the thickness
// of one beam, the number stacked and the slope of the edge.  Measured on the
// page's run-length image with the metrics of its stave.  A plain value; it
// never owns what it points to.
//
// A negative thickness means the band lies above the traced edge (the edge is
// its lower side); after Normalize the points are on the upper edge, left to
// right, and the thickness is positive.
//
// A stave whose metrics are degenerate (line spacing, stave height or beam
// thickness of 0 or less) finds no beam.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <string>

namespace qn {

class CLocPage;
class CLocStaveParams;
class CBeamChunkData;

class CLocBeam
{
public:
    struct TLinApprox
    {
        double slope = 0.0;
        double intercept = 0.0;
    };

    explicit CLocBeam(const CLocPage* page = nullptr);
    CLocBeam(const vireo::HorParlgrm& band, const CLocPage* page);

    void SetPage(const CLocPage* page) { m_pPage = page; }
    const CLocPage* GetPage() const { return m_pPage; }
    void SetFirstBeam(CPoint start, CPoint end, int thickness);
    void Clear();

    int YFromBeam(int x) const;
    static int YFromLine(int x, const CPoint& p, double slope);
    static int YDistFromLine(const CPoint& p, const CPoint& q, double slope);
    void CorrectLength(int startX, int endX);
    void CorrectSlope();
    void Normalize();
    void JoinSlope(const CLocBeam& other);

    // The quarter distance of the stave (lineCountLimit: the largest line
    // count measured from the line spacing rather than the stave height).
    static int QuarterDistance(const CLocStaveParams& params, int lineCountLimit = 2);
    static int GetMinBeamThickness(const CLocStaveParams& params, int lineCountLimit = 2);
    static bool IsLengthGood(int length, const CLocStaveParams& params);
    static void LinearApproximation(int x0, int step, int n, const short* ys, TLinApprox& out);
    static bool AreLinApproxSimilar(const TLinApprox& a, const TLinApprox& b);
    void CorrectNumBeams(const CLocStaveParams& params);
    // The band as a parallelogram (left end, right end, thickness).
    vireo::HorParlgrm ToParlgrm() const;

    std::string toString(int indent) const;

    // 1 when a beam starts at (x0, y0) and runs toward xToward, the band
    // lying toward yToward.
    int RecognizeFirst(int x0, int y0, int xToward, int yToward, CLocStaveParams& params);
    // The edge rows column by column into ys (at most capacity of them).
    int FindOuterContour(int x0, int y0, int dir, int down, int& count, short* ys, int capacity,
                         CLocStaveParams& params) const;
    int CheckThickness(int x0, int dir, int& count, const short* ys, CLocStaveParams& params);
    void CheckSlope(int x0, int dir, int& count, const short* ys, CLocStaveParams& params);

    int JoinLeftRightBeams(CLocBeam& left, CLocBeam& right);
    int JoinIfTheSame(const CLocBeam& other, int gap, CLocStaveParams& params);
    int CanBeBeamPart(const CRect& r, short* buffer) const;
    // proj receives at most one value per page column.
    static void SkewedVerticalProjection(CPoint origin, CSize size, double slope, short* proj, int& min, int& max,
                                         int& avg, const CLocPage& page);
    static int RecognizeNext(int& yFrom, int& yTo, int& yFar, int xStem, int xOut, double slope,
                             CLocStaveParams& params, const CLocPage& page);
    int CanBeAdjacentBeamPart(const CRect& r, CLocStaveParams& params) const;

    int32_t m_bRecognized = 0;
    CPoint m_ptStart{0, 0};
    CPoint m_ptEnd{0, 0};
    int32_t m_nThickness = 0;
    int32_t m_nNumBeams = 0;
    double m_dSlope = 0.0;
    double m_dIntercept = 0.0;
    CBeamChunkData* m_pBeamData = nullptr;

private:
    const CLocPage* m_pPage = nullptr;
};

// v + 0.5 truncated toward zero.
inline int RoundHalfUp(double v)
{
    return static_cast<int>(v + 0.5);
}

} // namespace qn
