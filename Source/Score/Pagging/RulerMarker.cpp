#include "Score/Pagging/RulerMarker.h"

#include <algorithm>

namespace qn {

void AddRulerMarker(CRulerMarkers& markers, int position, int identifier, bool side, bool tab, uint32_t fill,
                    uint32_t dark, uint32_t light)
{
    CRulerMarker marker;
    marker.side = side;
    marker.tab = tab;
    marker.light = light;
    marker.dark = dark;
    marker.fill = fill;
    marker.identifier = identifier;
    marker.position = std::max(position, 0);
    markers.push_back(marker);
}

} // namespace qn
