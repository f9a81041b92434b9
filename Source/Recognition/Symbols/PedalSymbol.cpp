#include "Recognition/Symbols/PedalSymbol.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Symbols/StaveLines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

CPedalSymbol::CPedalSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit)
    : CSymbol(page, id, reference, limit)
{
}

bool CPedalSymbol::IsDown() const
{
    return m_id == CPedalPed::kId;
}

void CPedalSymbol::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    const int down = IsDown() ? 1 : 0;
    WriteEach(creator, slot, [&](const CRect& r) { creator.InsertPedalToCurrentStaff(slot, r, down); });
}

int CPedalSymbol::Recognize(CRect&, int, CLocDynamic*)
{
    return -1;
}

bool CPedalSymbol::AboveTopLine(const CRect& R, int stave) const
{
    if (m_pageDescr == nullptr || m_pageDescr->staveCount <= 0)
        return false;
    const int n = std::min(m_pageDescr->staveCount, kMaxStaves);
    const StaveDescr& s = m_pageDescr->staves[stave >= 0 && stave < n ? stave : 0];
    return R.bottom < StaveLineAt(s, (R.left + R.right) / 2, false);
}

CPedalPed::CPedalPed(CLocPage* page) : CPedalSymbol(page, kId, {278, 167, 25, 13, 0, 5}, 45) {}
CPedalStar::CPedalStar(CLocPage* page) : CPedalSymbol(page, kId, {227, 8, 5, 2, 0, 0}, 35) {}

int CPedalPed::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = R.Width(), H = R.Height();
    const CRLE* rle = Rle();
    if (c == nullptr || rle == nullptr || D <= 0 || W < 2.9 * D || H < 1.62 * D || H > 2.3 * D || W > 3.8 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    if (d < 0 || AboveTopLine(R, -1) || AboveTopLine(R, stave))
        return -1;
    // A row of the lower quarter nearly as full as the fullest: the base
    // line the letters stand on.
    const std::vector<int> rows = RowProjection(*rle, R);
    const int rowMax = *std::max_element(rows.begin(), rows.end());
    if (rowMax < 1.6 * D - 3)
        return -1;
    bool base = false;
    for (int i = static_cast<int>(0.75 * H); i < H && !base; ++i)
        base = rows[static_cast<size_t>(i)] >= rowMax - 3;
    if (!base)
        return -1;
    // The P's stem: the tallest column, in the left third.
    const std::vector<int> cols = ColumnProjection(*rle, R);
    const int colMax = *std::max_element(cols.begin(), cols.end());
    const int stem = static_cast<int>(std::find(cols.begin(), cols.end(), colMax) - cols.begin());
    if (W < 3 || stem >= W / 3)
        return -1;
    // Past the gap after the P only low letters follow, and one gap only;
    // the stem columns themselves are not held to the limit.
    if (std::find(cols.begin(), cols.end(), 0) != cols.end()) {
        int limit = static_cast<int>(0.9 * H);
        int lastStem = -1;
        int gaps = 0;
        bool inGap = false;
        for (int k = 0; k < W; ++k) {
            const int v = cols[static_cast<size_t>(k)];
            if (v == colMax) {
                lastStem = k;
                gaps = 0;
                inGap = false;
                continue;
            }
            if (v == 0) {
                if (!inGap) {
                    if (gaps > 0)
                        return -1;
                    ++gaps;
                }
                inGap = true;
                if (lastStem >= 0)
                    limit = static_cast<int>(0.5 * D);
            } else {
                inGap = false;
            }
            if (v > limit)
                return -1;
        }
    }
    // Below the letters the left edge opens onto white that reaches the
    // centre.
    const int cx = (R.left + R.right) / 2;
    for (int y = R.top + H / 3; y < R.bottom; ++y) {
        const PixelRun run = RowRunAt(*rle, R.left, y);
        if (!run.black && run.end > cx)
            return R.bottom - y > 0.2 * D ? -1 : d;
    }
    return d;
}

int CPedalStar::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = R.Width(), H = R.Height();
    const CRLE* rle = Rle();
    if (c == nullptr || rle == nullptr || D <= 0 || W < 0.7 * D || H < 0.7 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    if (d < 0 || static_cast<double>(c->BlackCount()) / (static_cast<double>(W) * H) < 0.4 || AboveTopLine(R, -1))
        return -1;
    const std::vector<int> rows = RowProjection(*rle, R);
    if (*std::min_element(rows.begin(), rows.end()) == 0)
        return -1;
    // A row black across the whole width is the star's middle bar only.
    const int rowMax = *std::max_element(rows.begin(), rows.end());
    if (rowMax == W)
        for (int i = 0; i < H; ++i)
            if (rows[static_cast<size_t>(i)] == rowMax && std::abs(H - 2 * i) > 0.4 * D)
                return -1;
    // The arms through the centre row are short.
    const int cy = (R.top + R.bottom) / 2;
    PixelRun run = RowRunAt(*rle, R.left, cy);
    if (!run.black)
        run = RowRunAt(*rle, run.end, cy);
    if (run.black)
        for (int x = run.start; x < run.end; ++x)
            if (ColRunAt(*rle, x, cy).Length() > 2 * D)
                return -1;
    return d;
}

} // namespace qn
