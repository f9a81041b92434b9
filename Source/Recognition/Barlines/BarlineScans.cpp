#include "Recognition/Barlines/BarlineScans.h"

#include "Recognition/Raster/RLE.h"

#include <algorithm>

namespace qn {

namespace {

bool Clip(const CRLE& rle, int& l, int& t, int& r, int& b, int maxW, int maxH)
{
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min({r, rle.PageWidth(), l + maxW});
    b = std::min({b, rle.PageHeight(), t + maxH});
    return r > l && b > t;
}

} // namespace

BarProj BarProject(const CRLE& rle, int l, int t, int r, int b, short* values)
{
    BarProj p;
    if (!Clip(rle, l, t, r, b, 2000, 1 << 15))
        return p;
    short scratch[2000];
    QNRECT q{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
    short mn, mx, av;
    rle.GetVerticalProjection(&q, &mn, &mx, &av, values != nullptr ? values : scratch, rle.colRuns, nullptr);
    p.min = mn;
    p.max = mx;
    p.avg = av;
    return p;
}

BarProj BarProjectRows(const CRLE& rle, int l, int t, int r, int b)
{
    BarProj p;
    if (!Clip(rle, l, t, r, b, 1 << 15, 4096))
        return p;
    short rows[4096];
    QNRECT q{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
    short mn, mx, av;
    rle.GetHorizontalProjection(&q, &mn, &mx, &av, rows, rle.rowRuns);
    p.min = mn;
    p.max = mx;
    p.avg = av;
    return p;
}

bool BarHasEmptyRow(const CRLE& rle, int l, int t, int r, int b)
{
    int L = std::max(l, 0), T = std::max(t, 0), R = std::min(r, rle.PageWidth()), B = std::min(b, rle.PageHeight());
    if (R <= L || B <= T)
        return true;
    return BarProjectRows(rle, l, t, r, b).min == 0;
}

StaveLines BarLinesAt(const StaveDescr& s, int x)
{
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &s);
    StaveLines l{};
    l.count = std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
    for (int k = 0; k < l.count; ++k)
        l.y[k] = cut.lineY[k];
    l.top = l.y[0];
    l.bottom = l.y[l.count - 1];
    return l;
}

} // namespace qn
