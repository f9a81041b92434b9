#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

int LinesOf(const StaveVCut& cut)
{
    return std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
}

// Guards the searches over extrapolated lines against staves whose lines do
// not go downwards.
constexpr int kMaxLineSteps = 4096;

} // namespace

int StaveVCut::GetLine(int i) const
{
    const int n = LinesOf(*this);
    if (n == 1)
        return lineY[0];
    if (i >= 0 && i < n)
        return lineY[i];
    const int k = n - 1;
    const int d = lineY[k] - lineY[0];
    if (i >= n)
        return lineY[(i - k) % k] + ((i - k) / k + 1) * d;
    const int j = -i;
    return lineY[k - (j % k)] - (j / k + 1) * d;
}

int StaveVCut::GetLevel(int a) const
{
    if (a % 2 == 0)
        return GetLine(a / 2);
    return (GetLine((a - 1) / 2) + GetLine((a + 1) / 2)) / 2;
}

int StaveVCut::GetNearestLevel(int y) const
{
    if (LinesOf(*this) == 1 || lineY[1] == lineY[0])
        return 0;
    const int s = lineY[1] - lineY[0];
    const int diff = y - lineY[0];
    const int q = std::abs(diff) / std::abs(s);
    int candidates[3];
    if (diff >= 0) {
        candidates[0] = 2 * q;
        candidates[1] = 2 * q + 1;
        candidates[2] = 2 * q + 2;
    } else {
        candidates[0] = -2 * q - 2;
        candidates[1] = -2 * q - 1;
        candidates[2] = -2 * q;
    }
    int best = candidates[0];
    int bestDistance = std::abs(GetLevel(best) - y);
    for (int c = 1; c < 3; ++c) {
        const int distance = std::abs(GetLevel(candidates[c]) - y);
        if (distance < bestDistance) {
            best = candidates[c];
            bestDistance = distance;
        }
    }
    return best;
}

int64_t StaveVCut::GetLinesBoundaries(int yTop, int yBottom) const
{
    int first = 0;
    if (lineY[0] < yTop) {
        first = 1;
        for (int step = 0; step < kMaxLineSteps && GetLine(first) <= yTop; ++step)
            ++first;
    } else {
        for (int step = 0; step < kMaxLineSteps && GetLine(first - 1) >= yTop; ++step)
            --first;
    }
    int below = first;
    for (int step = 0; step < kMaxLineSteps && GetLine(below) <= yBottom; ++step)
        ++below;
    const int last = below - 1;
    return static_cast<int64_t>(static_cast<uint32_t>(first)) | (static_cast<int64_t>(last) << 32);
}

int CStaffCuts::GetStaveCutForDescr(StaveVCut* cut, const StaveDescr* stave)
{
    const int count = std::clamp<int>(stave->cutCount, 1, kMaxCuts);
    const int x = cut->x;
    if (count < 2 || x <= stave->startX) {
        *cut = stave->cuts[0];
        return 0;
    }
    if (x >= stave->endX) {
        *cut = stave->cuts[count - 1];
        return 0;
    }
    int b = 0;
    int c = 1;
    if (count >= 3 && x > stave->cuts[1].x) {
        c = 2;
        while (c < count - 1 && x > stave->cuts[c].x)
            ++c;
        b = c - 1;
    }
    const StaveVCut& cb = stave->cuts[b];
    const StaveVCut& cc = stave->cuts[c];
    cut->lineCount = cb.lineCount;
    cut->extra = cb.extra;
    const int lines = LinesOf(cb);
    for (int i = 0; i < lines; ++i) {
        if (cc.x == cb.x) {
            cut->lineY[i] = cb.lineY[i];
            continue;
        }
        const int64_t dy = static_cast<int64_t>(cc.lineY[i]) - cb.lineY[i];
        cut->lineY[i] = static_cast<int32_t>(cb.lineY[i] + (static_cast<int64_t>(x) - cb.x) * dy / (cc.x - cb.x));
    }
    return 1;
}

int CStaffCuts::GetStaveCut(StaveVCut* cut) const
{
    PageDescr* page = m_pageDescr;
    if (page == nullptr || page->currentStave < 0 || page->currentStave >= kMaxStaves)
        return 0;
    return GetStaveCutForDescr(cut, &page->staves[page->currentStave]);
}

} // namespace qn
