#include "Recognition/Signs/KeyPageImage.h"

#include "Recognition/RLE.h"
#include "vireo/Vireo.h"

#include <algorithm>

namespace qn {

KeyPageImage::KeyPageImage(const CRLE* rle)
    : m_columns(rle), m_width(rle != nullptr ? std::max(rle->PageWidth(), 0) : 0)
{
}

void KeyPageImage::Cut(const StaveDescr& descr, int x, StaveVCut& cut) const
{
    auto compute = [&] {
        cut = StaveVCut{};
        cut.x = x;
        CStaffCuts::GetStaveCutForDescr(&cut, &descr);
    };
    if (x < 0 || x >= m_width) {
        compute();
        return;
    }
    if (m_lastStave != &descr) {
        m_lastStave = &descr;
        m_lastCuts = &m_cuts[&descr];   // stays where it is while the map grows
    }
    StaveCuts& s = *m_lastCuts;
    if (s.known.empty()) {
        s.cuts.resize(static_cast<size_t>(m_width));
        s.known.assign(static_cast<size_t>(m_width), 0);
    }
    const size_t i = static_cast<size_t>(x);
    if (s.known[i] == 0) {
        compute();
        s.cuts[i] = cut;
        s.known[i] = 1;
        return;
    }
    cut = s.cuts[i];
}

vireo::SymbolType KeyPageImage::Symbol(const vireo::Vireo& network, const vireo::Rect& box) const
{
    if (m_network != &network) {
        m_network = &network;
        m_symbols.clear();
    }
    const std::array<int, 4> key{box.x, box.y, box.width, box.height};
    const auto held = m_symbols.find(key);
    if (held != m_symbols.end())
        return held->second;
    const std::shared_ptr<vireo::SymbolData> answer = network.recognizeSymbol(box);
    const vireo::SymbolType type = answer != nullptr ? answer->type : vireo::NoSymbol;
    m_symbols.emplace(key, type);
    return type;
}

} // namespace qn
