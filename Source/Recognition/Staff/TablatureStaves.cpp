// The six lines of a tablature stave: the stave search keeps five of them;
// the sixth is found again beside them, a full line one spacing away.
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <vector>

namespace qn {

int CRecogRoutines::SixthLineOf(const StaveDescr& stave) const
{
    const int cuts = std::clamp<int>(stave.cutCount, 0, kMaxCuts);
    if (crle.rowRuns == nullptr || cuts < 2)
        return 0;
    for (int k = 0; k < cuts; ++k)
        if (stave.cuts[k].lineCount != 5)
            return 0;
    std::vector<short> rows(64);
    // The share of the segment between cuts k and k + 1 that the longest
    // row around y covers.
    const auto cover = [&](int k, int y, int tolerance) {
        const int left = std::max(stave.cuts[k].x, 0);
        const int right = std::min(stave.cuts[k + 1].x, W());
        const int top = std::max(y - tolerance, 0);
        const int bottom = std::min(y + tolerance + 1, H());
        if (right - left < 2 || bottom <= top || bottom - top > static_cast<int>(rows.size()))
            return 0.0;
        QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                 static_cast<int16_t>(bottom)};
        short lo = 0;
        short hi = 0;
        short mean = 0;
        crle.GetHorizontalProjection(&r, &lo, &hi, &mean, rows.data(), crle.rowRuns);
        return static_cast<double>(hi) / (right - left);
    };
    int below = 0;
    int above = 0;
    const int segments = cuts - 1;
    for (int k = 0; k < segments; ++k) {
        const StaveVCut& cut = stave.cuts[k];
        const int spacing = (cut.lineY[4] - cut.lineY[0] + 2) / 4;
        if (spacing <= 0)
            return 0;
        const int tolerance = std::max(spacing / 4, 1);
        const double last = cover(k, cut.lineY[4], tolerance);
        const double first = cover(k, cut.lineY[0], tolerance);
        if (last > 0.5 && cover(k, cut.lineY[4] + spacing, tolerance) >= 0.7 * last)
            ++below;
        if (first > 0.5 && cover(k, cut.lineY[0] - spacing, tolerance) >= 0.7 * first)
            ++above;
    }
    const bool lineBelow = below * 4 >= segments * 3;
    const bool lineAbove = above * 4 >= segments * 3;
    if (lineBelow == lineAbove)
        return 0;
    return lineBelow ? 1 : -1;
}

std::unique_ptr<PageDescr> CRecogRoutines::TablatureStaves(const PageDescr& page) const
{
    auto whole = std::make_unique<PageDescr>(page);
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    for (int s = 0; s < count; ++s) {
        const int side = SixthLineOf(page.staves[s]);
        if (side == 0)
            continue;
        StaveDescr& stave = whole->staves[s];
        for (int k = 0; k < std::clamp<int>(stave.cutCount, 0, kMaxCuts); ++k) {
            StaveVCut& cut = stave.cuts[k];
            const int spacing = (cut.lineY[4] - cut.lineY[0] + 2) / 4;
            if (side > 0) {
                cut.lineY[5] = cut.lineY[4] + spacing;
            } else {
                for (int i = 5; i > 0; --i)
                    cut.lineY[i] = cut.lineY[i - 1];
                cut.lineY[0] = cut.lineY[1] - spacing;
            }
            cut.lineCount = 6;
        }
    }
    return whole;
}

} // namespace qn
