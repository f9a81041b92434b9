// The first beam at each end of one recognition stem, found by fitting
// straight bands of ink to the page image: a dense starting band next to the
// stem end, turned to its best slope, grown to both sides while the ink
// holds, and checked against larger black areas and staff lines.  Four
// thicknesses are tried per end; of the two ends only the longer beam stays.
// Made on the stack for one stem; holds no state between calls.
#pragma once

#include "Recognition/Notes/LocStem.h"
#include "vireo/Geometry.h"

namespace qn {

class CLocPage;
class CLocStaveParams;

class FirstBeamRecognizer
{
public:
    // A band and its ink in per mille of its nominal area; -1: the empty band.
    struct RatioParlgrm
    {
        vireo::HorParlgrm band;
        int ratio = -1;
        RatioParlgrm() = default;
        RatioParlgrm(int xl, int yl, int xr, int yr, int t, int r) : band(xl, yl, xr, yr, t), ratio(r) {}
        // The empty band: ratio -1 and every other field 0 (a measured band
        // may carry ratio -1 as "not measured").
        bool IsEmpty() const
        {
            return ratio == -1 && band.height == 0 && band.top.p1.x == 0 && band.top.p1.y == 0 &&
                   band.top.p2.x == 0 && band.top.p2.y == 0;
        }
    };
    // And the larger ink of the two halves of the band just beyond it.
    struct DataParlgrm : RatioParlgrm
    {
        int outsideRatio = -1;
        DataParlgrm() = default;
        DataParlgrm(int xl, int yl, int xr, int yr, int t, int r, int outside)
            : RatioParlgrm(xl, yl, xr, yr, t, r), outsideRatio(outside)
        {
        }
        explicit DataParlgrm(const RatioParlgrm& p) : RatioParlgrm(p) {}
    };

    FirstBeamRecognizer(const CLocStem& stem, const CLocPage* page, CLocStaveParams& params);
    // The stem's own search asks with the page and parameters only.
    FirstBeamRecognizer(const CLocPage* page, CLocStaveParams& params);

    void Recognize(CLocBeam& upper, CLocBeam& lower);
    void Recognize(const CLocStem& stem, CLocBeam& upper, CLocBeam& lower);

    RatioParlgrm FindDirectionBestBeam(CLocStem::TVertDirection end) const;
    RatioParlgrm FindThicknessBestBeam(CLocStem::TVertDirection end, int thickness) const;
    DataParlgrm GatherAdditionalInfo(const RatioParlgrm& b, CLocStem::TVertDirection end) const;
    RatioParlgrm FindStartingParl(int thickness, CLocStem::TVertDirection end) const;
    RatioParlgrm AdjustStartingRect(const RatioParlgrm& s, CLocStem::TVertDirection end) const;
    RatioParlgrm ShortenStartingParl(const RatioParlgrm& a, int side) const;
    RatioParlgrm ExpandRectInDir(const RatioParlgrm& p, CLocStem::TVertDirection end, int side) const;
    RatioParlgrm ExpandStartingRect(const RatioParlgrm& a, CLocStem::TVertDirection end) const;
    RatioParlgrm CorrectEnd(const RatioParlgrm& start, const RatioParlgrm& grown, const RatioParlgrm& last) const;
    RatioParlgrm CorrectEndInDir(const RatioParlgrm& p, int averageInk, int side) const;
    bool CalculateIfLine(const RatioParlgrm& p) const;

    // The row of the band's edge at column x (nearest row, halves away from 0).
    static int EdgeRow(const vireo::HorParlgrm& b, int x);
    // The rows of EdgeRow for neighbouring columns, from a first one on.
    class EdgeSteps;
    // Whether the band's bounding rectangle lies on the page.
    bool OnPage(const vireo::HorParlgrm& b) const;
    // Black pixels of the band (0 off the page).
    long long BandBlack(const vireo::HorParlgrm& b) const;
    // The band with its ink ratio measured (-1 when its area is 0).
    RatioParlgrm Measure(const vireo::HorParlgrm& b) const;
    // The band cut to columns xl..xr, the end rows on its own edge.
    static vireo::HorParlgrm Cut(const vireo::HorParlgrm& b, int xl, int xr);

private:
    const CLocStem* m_pStem;
    CLocStaveParams& m_rParams;
    const CLocPage* m_pPage;
};

} // namespace qn
