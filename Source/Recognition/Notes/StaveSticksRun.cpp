#include "Recognition/Notes/StaveSticksRun.h"

#include "Recognition/Notes/LocStick.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>

namespace qn {

void StaveLineRows(const CRecogRoutines& context, int k, int& top, int& bottom)
{
    const StaveDescr& s = context.pageDescr->staves[k];
    top = 1 << 30;
    bottom = -1;
    for (int c = 0; c < std::min<int>(s.cutCount, kMaxCuts); ++c) {
        const int n = std::clamp<int>(s.cuts[c].lineCount, 1, kMaxCutLines);
        top = std::min(top, static_cast<int>(s.cuts[c].lineY[0]));
        bottom = std::max(bottom, static_cast<int>(s.cuts[c].lineY[n - 1]));
    }
}

bool RunStaveSticks(CRecogRoutines& context, int k, short** traceBuffers, int bufferLength)
{
    PageDescr& page = *context.pageDescr;
    if (k < 0 || k >= std::min<int>(page.staveCount, kMaxStaves))
        return false;
    StaveDescr& S = page.staves[k];
    const int s = S.lineSpacing;
    if (s <= 0 || S.cutCount < 2)
        return false;
    int top, bottom;
    StaveLineRows(context, k, top, bottom);
    const int n = std::max(1, static_cast<int>(S.cuts[0].lineCount));
    const int head = (13 * s + 5) / 10;
    context.locPage.SetStaveParams(k, &S, &context.pageHeader, head, head, S.lineThickness * s / n);
    CLocStaveParams& params = context.locPage.GetLocStave(k)->GetParams();
    params.m_ppTrBuf = traceBuffers;
    params.m_nTrBufLength = bufferLength;

    CLocStick& finder = context.locPage.m_sticks;
    finder.SetNewStave(static_cast<int16_t>(k));
    finder.SetManagers(&context.locPage.m_mgrGuitar, &context.locPage.m_mgrClef);
    const StaveDescr* triple[3] = {k > 0 ? &page.staves[k - 1] : nullptr, &S,
                                   k + 1 < page.staveCount ? &page.staves[k + 1] : nullptr};
    const int reach = 3 * s;
    // 16-bit rectangles only clipped to the page.
    const int W = context.pageHeader.width, H = context.pageHeader.height;
    auto x = [W](int v) { return static_cast<int16_t>(std::clamp(v, 0, W)); };
    auto y = [H](int v) { return static_cast<int16_t>(std::clamp(v, 0, H)); };
    QNRECT rects[4] = {{0, 0, 0, 0},
                       {x(S.startX), y(top - reach), x(S.endX), y(top)},
                       {x(S.startX), y(top), x(S.endX), y(bottom + 1)},
                       {x(S.startX), y(bottom + 1), x(S.endX), y(bottom + 1 + reach)}};
    finder.FindSticks(triple, traceBuffers, rects, -1);
    finder.JoinSticks();
    return true;
}

} // namespace qn
