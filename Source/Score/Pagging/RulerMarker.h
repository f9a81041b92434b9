// A marker of a score view's ruler: a distance from the current page's
// origin that the ruler shows and lets the user drag.  The editing context
// makes the markers; the ruler draws them and reports a dragged one by its
// identifier.
#pragma once

#include <cstdint>
#include <vector>

namespace qn {

struct CRulerMarker
{
    // Colours as 0x00BBGGRR.
    static constexpr uint32_t kDefaultLight = 0x0000FF00;
    static constexpr uint32_t kDefaultDark = 0x00008000;
    static constexpr uint32_t kDefaultFill = 0x0000C400;

    // True: in the top (left) half of the band, pointing inward.
    bool side = true;
    // On the vertical ruler a tab mark instead of a pointer.
    bool tab = false;
    uint32_t light = kDefaultLight;
    uint32_t dark = kDefaultDark;
    uint32_t fill = kDefaultFill;
    // Chosen by whoever adds the marker; 0 is never dragged.
    int32_t identifier = 0;
    // Layout units from the page's origin, never negative.
    int32_t position = 0;
};

using CRulerMarkers = std::vector<CRulerMarker>;

// Appends a marker; a negative position becomes 0.
void AddRulerMarker(CRulerMarkers& markers, int position, int identifier, bool side, bool tab,
                    uint32_t fill = CRulerMarker::kDefaultFill, uint32_t dark = CRulerMarker::kDefaultDark,
                    uint32_t light = CRulerMarker::kDefaultLight);

} // namespace qn
