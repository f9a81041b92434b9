#include "Recognition/Symbols/TrillRecognizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/TraceBuffer.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/Vireo.h"

#include <algorithm>

namespace qn {

namespace {

int CentreColumn(const vireo::Rect& r)
{
    return (2 * r.x + r.width - 1) / 2;
}

int CentreRow(const vireo::Rect& r)
{
    return (2 * r.y + r.height - 1) / 2;
}

vireo::Rect Unite(const vireo::Rect& a, const vireo::Rect& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return vireo::Rect{left, top, right - left, bottom - top};
}

bool IsEmpty(const vireo::Rect& r)
{
    return r.width == 0 || r.height == 0;
}

} // namespace

int TrillRecognizer::GetMaxWidth(const CLocStaveParams& params)
{
    return (5 * params.GetLineSpacing() + 1) / 2;
}

bool TrillRecognizer::TouchesAnyStave(const vireo::Rect& r) const
{
    for (int i = 0; i < page.GetStaveCount(); ++i)
        if (page.GetLocStave(i)->Intersects(r))
            return true;
    return false;
}

bool TrillRecognizer::IsBelowLastStave(const vireo::Rect& r) const
{
    const int n = page.GetStaveCount();
    if (n == 0)
        return false;
    return page.GetLocStave(n - 1)->GetCrossSection(CentreColumn(r)).cy < r.y;
}

TrillRecognizer::TrillRecognizer(CLocPage& page) : page(page), trillNet(page.m_trillNet) {}

CLocStave* TrillRecognizer::FindLocStaveBelow(const vireo::Rect& r)
{
    const int n = page.GetStaveCount();
    if (n == 0)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        CLocStave* stave = page.GetLocStave(i);
        if (stave->GetCrossSection(CentreColumn(r)).cx > r.y)
            return stave;
    }
    return page.GetLocStave(VireoUtil::toCRect(r), nullptr);
}

vireo::Rect TrillRecognizer::FillFrom(const vireo::Rect& probe, int limit) const
{
    FloodFill* fill = ownFill != nullptr ? ownFill : page.m_pFloodFill;
    if (fill == nullptr)
        return {};
    const vireo::Point seed = FloodFill::FindBlackPointFromCenter(fill->GetImage(), probe);
    if (seed.x < 0 || seed.y < 0)
        return {};
    fill->maxSize = CSize(limit, limit);
    const vireo::Rect region = fill->run(seed, nullptr);
    fill->maxSize = CSize(0, 0);
    return region;
}

vireo::Rect TrillRecognizer::ApplyFloodFill(const vireo::Rect& r, const CLocStave& stave) const
{
    return FillFrom(vireo::Rect{r.x, r.y, r.width / 2, r.height}, GetMaxWidth(stave.GetParams()));
}

bool TrillRecognizer::IsHeightOk(const vireo::Rect& r, const CLocStave& stave) const
{
    return r.height >= stave.GetParams().GetLineSpacing();
}

vireo::Rect TrillRecognizer::FindPotentialRLetter(const vireo::Rect& f, const CLocStaveParams& params) const
{
    if (f.height <= 0 || f.width * 1000 / f.height > 750)
        return {};
    const vireo::Rect probe{f.x + f.width, f.y + f.height / 4, f.height / 3, f.height / 3};
    if (!page.IsWithinPageBoundaries(probe))
        return {};
    const vireo::Rect q = FillFrom(probe, f.height);
    const int centre = CentreColumn(f);
    if (IsEmpty(q) || q.x < centre || q.y < f.y || q.x + q.width > centre - f.width / 2 + GetMaxWidth(params) ||
        q.y + q.height > f.y + (6 * f.height) / 5)
        return {};
    return q;
}

vireo::Rect TrillRecognizer::FindPotentialRHeadNextTo(const vireo::Rect& f) const
{
    const vireo::Rect probe{f.x + f.width, f.y + f.height / 4, f.height / 3, f.height / 3};
    if (!page.IsWithinPageBoundaries(probe))
        return {};
    const vireo::Rect q = FillFrom(probe, f.height / 2);
    if (IsEmpty(q))
        return {};
    const int g = f.height < 12 ? 2 : (f.height + 4) / 8;
    if (q.width * q.height >= g * g && q.width * 1000 / q.height <= 1500)
        return q;
    return {};
}

bool TrillRecognizer::AreFinalDimensionsOk(const vireo::Rect& f, const CLocStave& stave) const
{
    const int s = stave.GetParams().GetLineSpacing();
    if (f.height <= 0 || f.width < (3 * s + 2) / 4)
        return false;
    const int ratio = f.width * 1000 / f.height;
    return ratio >= 800 && ratio <= 1500;
}

int TrillRecognizer::BlackCount(const vireo::Rect& r, CLocStave& stave)
{
    const CRLE* rle = page.GetRLE();
    if (rle == nullptr || r.width <= 0 || r.height <= 0)
        return 0;
    const int need = std::max(r.width, r.height);
    if (ownScratch) {
        // The projection writes every value it sums.
        if (scratch.size() < static_cast<size_t>(need))
            scratch.resize(static_cast<size_t>(need));
        return rle->GetProjectionBlackSum(r, scratch.data());
    }
    return rle->GetProjectionBlackSum(r, TraceBufferOr(stave.GetParams(), 4, need, scratch));
}

bool TrillRecognizer::IsLeftHalfMoreBlackThanRight(const vireo::Rect& f, CLocStave& stave)
{
    if (f.width < 2)
        return true;
    const int half = f.width / 2;
    return BlackCount({f.x, f.y, half, f.height}, stave) >=
           BlackCount({f.x + f.width - half, f.y, half, f.height}, stave);
}

bool TrillRecognizer::IsLastHorizontalThirdNotMostBlack(const vireo::Rect& f, CLocStave& stave)
{
    if (f.height < 3)
        return true;
    const int t = f.height / 3;
    const int top = BlackCount({f.x, f.y, f.width, t}, stave);
    const int middle = BlackCount({f.x, f.y + (f.height - t) / 2, f.width, t}, stave);
    const int bottom = BlackCount({f.x, f.y + f.height - t, f.width, t}, stave);
    return bottom <= top || bottom <= middle;
}

bool TrillRecognizer::IsLastVerticalThirdNotMostBlack(const vireo::Rect& f, CLocStave& stave)
{
    if (f.width < 3)
        return true;
    const int t = f.width / 3;
    const int left = BlackCount({f.x, f.y, t, f.height}, stave);
    const int middle = BlackCount({f.x + (f.width - t) / 2, f.y, t, f.height}, stave);
    const int right = BlackCount({f.x + f.width - t, f.y, t, f.height}, stave);
    return right <= left || right <= middle;
}

bool TrillRecognizer::HasVeryWhiteLeftTopCorner(const vireo::Rect& f, CLocStave& stave)
{
    const vireo::Rect corner{f.x, f.y, f.width / 2, f.height / 4};
    const int area = corner.width * corner.height;
    // A corner without area holds no white to speak of.
    if (area <= 0)
        return false;
    return BlackCount(corner, stave) * 1000 / area < 100;
}

vireo::Rect TrillRecognizer::CreateRectForNet(const vireo::Rect& f) const
{
    const int m = std::max(f.width, f.height);
    const vireo::Rect square{CentreColumn(f) - m, CentreRow(f) - m, 2 * m, 2 * m};
    return page.IsWithinPageBoundaries(square) ? square : vireo::Rect{0, 0, 0, 0};
}

vireo::SymbolData TrillRecognizer::Recognize(const vireo::Rect& r)
{
    const vireo::SymbolData empty;
    if (!page.IsWithinPageBoundaries(r) || TouchesAnyStave(r) || IsBelowLastStave(r))
        return empty;
    CLocStave* stave = FindLocStaveBelow(r);
    // Below 4 pixels a line distance gives no room for the sign's tests.
    if (stave == nullptr || stave->GetParams().GetLineSpacing() < 4)
        return empty;
    vireo::Rect f = ApplyFloodFill(r, *stave);
    if (IsEmpty(f) || !IsHeightOk(f, *stave))
        return empty;
    const vireo::Rect letter = FindPotentialRLetter(f, stave->GetParams());
    if (!IsEmpty(letter))
        f = Unite(f, letter);
    const vireo::Rect head = FindPotentialRHeadNextTo(f);
    if (!IsEmpty(head))
        f = Unite(f, head);
    if (!AreFinalDimensionsOk(f, *stave))
        return empty;
    if (!IsLeftHalfMoreBlackThanRight(f, *stave) || !IsLastHorizontalThirdNotMostBlack(f, *stave) ||
        !IsLastVerticalThirdNotMostBlack(f, *stave) || HasVeryWhiteLeftTopCorner(f, *stave))
        return empty;
    const vireo::Rect square = CreateRectForNet(f);
    vireo::SymbolData d;
    if (trillNet)
        d = trillNet(square);
    else if (const vireo::Vireo* networks = page.Network())
        d = networks->recognizeTrill(square);
    else
        return empty;
    d.rect = f;
    return d;
}

} // namespace qn
