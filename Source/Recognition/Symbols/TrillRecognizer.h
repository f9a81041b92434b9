// Whether a blob left over on a page is a trill sign (t and r) standing
// above a stave: the sign found by flood fills (the t, then an r standing
// apart or the r's head), its proportions and where its ink lies checked
// against the stave below, then the trill network asked about a square
// around it.  Any failed test gives the empty answer.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <functional>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class FloodFill;
class CLocStaveParams;

class TrillRecognizer
{
public:
    // What answers in place of the page's network (tests); the page's own
    // seam is taken when set.
    using TrillNet = std::function<vireo::SymbolData(const vireo::Rect&)>;

    explicit TrillRecognizer(CLocPage& page);
    void setTrillNet(TrillNet net) { trillNet = std::move(net); }
    // Fills run on `fill` (over the page's image) instead of the page's own
    // fill, and the ink counts use the recognizer's own list instead of the
    // stave's trace buffer: a recognizer set so touches nothing another
    // thread's recognizer of the same page touches (the networks are the
    // page's Network()).  The answers are the same.
    void setOwnScratch(FloodFill* fill)
    {
        ownFill = fill;
        ownScratch = true;
    }

    // The network's answer with the sign's rectangle, or the empty answer
    // (a stave whose line distance is below 4 pixels finds nothing).
    vireo::SymbolData Recognize(const vireo::Rect& r);

    bool TouchesAnyStave(const vireo::Rect& r) const;
    bool IsBelowLastStave(const vireo::Rect& r) const;
    // The first stave whose top line lies below r's top, else the nearest.
    CLocStave* FindLocStaveBelow(const vireo::Rect& r);
    vireo::Rect ApplyFloodFill(const vireo::Rect& r, const CLocStave& stave) const;
    bool IsHeightOk(const vireo::Rect& r, const CLocStave& stave) const;
    vireo::Rect FindPotentialRLetter(const vireo::Rect& f, const CLocStaveParams& params) const;
    vireo::Rect FindPotentialRHeadNextTo(const vireo::Rect& f) const;
    bool AreFinalDimensionsOk(const vireo::Rect& f, const CLocStave& stave) const;
    bool IsLeftHalfMoreBlackThanRight(const vireo::Rect& f, CLocStave& stave);
    bool IsLastHorizontalThirdNotMostBlack(const vireo::Rect& f, CLocStave& stave);
    // The right third of the sign is not its blackest third.  (A right
    // third lighter than both others would refuse the engraved "tr" whose
    // t opens with a thin loop on the left and whose r is bold.)
    bool IsLastVerticalThirdNotMostBlack(const vireo::Rect& f, CLocStave& stave);
    bool HasVeryWhiteLeftTopCorner(const vireo::Rect& f, CLocStave& stave);
    // The square of side twice the sign's larger side around its centre;
    // (0, 0, 0, 0) when it leaves the page.
    vireo::Rect CreateRectForNet(const vireo::Rect& f) const;
    static int GetMaxWidth(const CLocStaveParams& params);

private:
    int BlackCount(const vireo::Rect& r, CLocStave& stave);
    // The fill's region from the first black pixel found from the probe's
    // centre, limited to a square of `limit`; empty without one.
    vireo::Rect FillFrom(const vireo::Rect& probe, int limit) const;

    CLocPage& page;
    TrillNet trillNet;
    std::vector<short> scratch;
    FloodFill* ownFill = nullptr;
    bool ownScratch = false;
};

} // namespace qn
