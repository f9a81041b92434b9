#include "Recognition/Signs/KeyPageImage.h"

#include "Recognition/Raster/RLE.h"
#include "vireo/Vireo.h"

#include <algorithm>

namespace qn {

KeyPageImage::KeyPageImage(const CRLE* rle)
    : m_columns(rle), m_width(rle != nullptr ? std::max(rle->PageWidth(), 0) : 0)
{
}

void KeyPageImage::Cut(const StaveDescr& descr, int x, StaveVCut& cut) const
{
    int lines = 0;
    cut = CutOf(descr, x, lines);
}

namespace {

bool SameLines(const StaveVCut& a, const StaveVCut& b)
{
    if (a.lineCount != b.lineCount)
        return false;
    const int n = std::clamp<int>(a.lineCount, 1, kMaxCutLines);
    return std::equal(a.lineY, a.lineY + n, b.lineY);
}

} // namespace

const StaveVCut& KeyPageImage::CutOf(const StaveDescr& descr, int x, int& lines) const
{
    auto compute = [&](StaveVCut& cut) {
        cut = StaveVCut{};
        cut.x = x;
        CStaffCuts::GetStaveCutForDescr(&cut, &descr);
    };
    if (x < 0 || x >= m_width) {
        compute(m_offPage);
        lines = -1;
        return m_offPage;
    }
    if (m_lastStave != &descr) {
        m_lastStave = &descr;
        m_lastCuts = &m_cuts[&descr];   // stays where it is while the map grows
    }
    StaveCuts& s = *m_lastCuts;
    if (s.known.empty()) {
        s.cuts.resize(static_cast<size_t>(m_width));
        s.known.assign(static_cast<size_t>(m_width), 0);
        s.lines.assign(static_cast<size_t>(m_width), 0);
    }
    const size_t i = static_cast<size_t>(x);
    if (s.known[i] == 0) {
        StaveVCut& cut = s.cuts[i];
        compute(cut);
        s.known[i] = 1;
        // A neighbour's number when it has the same lines: equal numbers
        // then always mean equal lines.
        if (i > 0 && s.known[i - 1] != 0 && SameLines(s.cuts[i - 1], cut))
            s.lines[i] = s.lines[i - 1];
        else if (i + 1 < s.known.size() && s.known[i + 1] != 0 && SameLines(s.cuts[i + 1], cut))
            s.lines[i] = s.lines[i + 1];
        else
            s.lines[i] = s.next++;
    }
    lines = s.lines[i];
    return s.cuts[i];
}

vireo::SymbolType KeyPageImage::Symbol(const vireo::Vireo& network, const vireo::Rect& box,
                                       vireo::SymbolType wanted) const
{
    if (m_network != &network) {
        m_network = &network;
        m_symbols.clear();
    }
    const int bit = static_cast<int>(wanted) - static_cast<int>(vireo::Sharp);
    const unsigned asked = bit >= 0 && bit < 8 ? 1u << bit : 0u;
    const std::array<int, 4> key{box.x, box.y, box.width, box.height};
    const auto held = m_symbols.find(key);
    if (held != m_symbols.end()) {
        held->second.asked |= asked;
        return held->second.type;
    }
    const std::shared_ptr<vireo::SymbolData> answer = network.recognizeSymbol(box);
    const vireo::SymbolType type = answer != nullptr ? answer->type : vireo::NoSymbol;
    m_symbols.emplace(key, Answer{type, asked});
    return type;
}

} // namespace qn
