#include "Recognition/Page/LocMgrBarline.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocPageNeighbours.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>

namespace qn {

namespace {

bool IsEmpty(const vireo::Rect& r)
{
    return r.width == 0 || r.height == 0;
}

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return vireo::Rect{x0, y0, x1 - x0, y1 - y0};
}

int CentreX(const vireo::Rect& r)
{
    return (r.width + 2 * r.x - 1) / 2;
}

} // namespace

bool MatchesBarlineHorizontally(int x, int w, int bx, int bw)
{
    return (bx > x - 2 && bx < x + w + 2) || (bx <= x - 2 && x - 2 < bx + bw);
}

void CLocMgrBarline::Barline::insertStick(const vireo::Rect& stick, int stave)
{
    if (stickCount >= kMaxSticks)
        return;
    sticks[stickCount++] = stick;
    firstStave = std::min(firstStave, stave);
    bounds = IsEmpty(bounds) ? stick : Union(bounds, stick);
}

void CLocMgrBarline::Add(int stave, const CRect& rect, bool imageOnly, int type)
{
    auto record = std::make_unique<TLocMgrBarlineData>(stave, rect, imageOnly, type);
    int at = static_cast<int>(m_symbols.size());
    while (at > 0) {
        const TLocMgrData& prev = *m_symbols[static_cast<std::size_t>(at - 1)];
        if (prev.stave < stave || (prev.stave == stave && prev.rect.left < rect.left))
            break;
        --at;
    }
    m_symbols.insert(m_symbols.begin() + at, std::move(record));
}

void CLocMgrBarline::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    if (m_symbols.empty())
        return;
    if (i < 0 || i >= static_cast<int>(m_symbols.size()))
        i = 0;
    const auto& rec = static_cast<const TLocMgrBarlineData&>(*m_symbols[static_cast<std::size_t>(i)]);
    if (rec.imageOnly)
        return;
    int height = 0;
    if (const CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->FindLocStave(rec.stave) : nullptr)
        height = stave->GetParams().m_nStaveHeight;
    creator.InsertBarlineToCurrentSystem(slot, rec.rect.left, height, rec.type);
}

void CLocMgrBarline::Clear()
{
    CLocMgr::Clear();
    sticks.clear();
    barlines.clear();
}

void CLocMgrBarline::Manage()
{
    std::vector<vireo::Rect> aside;
    int staves[64];
    for (const vireo::Rect& stick : sticks) {
        const int n = m_pLocPage->GetIntersectedStaves(stick, staves);
        if (n == 0) {
            aside.push_back(stick);
            continue;
        }
        if (Barline* b = IntersectsHorizontallyWithBarline(stick)) {
            b->insertStick(stick, staves[0]);
        } else {
            barlines.emplace_back();
            barlines.back().insertStick(stick, staves[0]);
        }
    }
    for (const vireo::Rect& stick : aside)
        if (Barline* b = IntersectsHorizontallyWithBarline(stick))
            b->insertStick(stick, kNoStave);
    ResolveBarlines();
    SortBarlines();
}

void CLocMgrBarline::ResolveBarlines()
{
    std::vector<Barline> made;
    int staves[64];
    Range gaps[kMaxSticks];
    const std::vector<int> sixth = SixthLines();
    for (const Barline& b : barlines) {
        const int cx = CentreX(b.bounds);
        const int n = m_pLocPage->GetIntersectedStaves(b.bounds, staves);
        std::vector<Range> systems;
        RetrieveEnfSystemsRanges(staves, n, systems);
        for (const Range& sys : systems) {
            bool pass = true;
            for (int s = sys.first; s <= sys.last && pass; ++s) {
                CLocStave* stave = m_pLocPage->FindLocStave(s);
                if (stave == nullptr || stave->GetParams().m_pStaveDescr == nullptr) {
                    pass = false;
                    break;
                }
                const CSize cross = stave->GetCrossSection(cx);
                const int q = (stave->GetParams().m_pStaveDescr->lineSpacing + 2) / 4;
                const Range rows{cross.cx + q, cross.cy - q};
                const int g = Difference(rows, b.sticks, b.stickCount, gaps);
                if (g > 0)
                    pass = TryFindStickInGap(cx, rows, gaps, g, stave->GetParams());
                const int spacing = stave->GetParams().m_pStaveDescr->lineSpacing;
                pass = pass && !BrokenAcross(b.bounds.x, b.bounds.x + b.bounds.width, rows, spacing);
            }
            if (!pass)
                continue;
            const Range span = WithSixthLines(GetStavesRange(cx, sys.first, sys.last), sys, sixth);
            const CLocStave* first = m_pLocPage->FindLocStave(sys.first);
            if (StandsOutOfSystem(b, span, (first->GetParams().m_pStaveDescr->lineSpacing + 2) / 4))
                continue;
            Barline nb;
            nb.bounds = vireo::Rect{b.bounds.x, span.first, b.bounds.width, span.last - span.first + 1};
            nb.sticks[0] = nb.bounds;
            nb.stickCount = 1;
            nb.type = 1;
            nb.firstStave = sys.first >= 10000 ? kNoStave : sys.first;
            made.push_back(nb);
        }
    }
    barlines = std::move(made);
}

std::vector<int> CLocMgrBarline::SixthLines() const
{
    std::vector<int> out;
    const CRecogRoutines* context = m_pLocPage->GetContext();
    for (int s = 0; s < m_pLocPage->GetStaveCount(); ++s) {
        const CLocStave* stave = m_pLocPage->FindLocStave(s);
        const StaveDescr* descr = stave != nullptr ? stave->GetParams().m_pStaveDescr : nullptr;
        out.push_back(context != nullptr && descr != nullptr ? context->SixthLineOf(*descr) : 0);
    }
    return out;
}

CLocMgrBarline::Range CLocMgrBarline::WithSixthLines(Range span, const Range& system,
                                                     const std::vector<int>& sixth) const
{
    const auto spacing = [&](int s) {
        const CLocStave* stave = m_pLocPage->FindLocStave(s);
        return stave != nullptr && stave->GetParams().m_pStaveDescr != nullptr
                   ? static_cast<int>(stave->GetParams().m_pStaveDescr->lineSpacing)
                   : 0;
    };
    const auto side = [&](int s) { return s >= 0 && s < static_cast<int>(sixth.size()) ? sixth[s] : 0; };
    if (side(system.first) < 0)
        span.first -= spacing(system.first);
    if (side(system.last) > 0)
        span.last += spacing(system.last);
    return span;
}

bool CLocMgrBarline::StandsOutOfSystem(const Barline& b, const Range& span, int margin)
{
    // The sticks that cross the system's rows, as one stroke.
    int top = span.last + 1, bottom = span.first - 1;
    for (int i = 0; i < b.stickCount; ++i) {
        const vireo::Rect& r = b.sticks[i];
        if (r.y > span.last || r.y + r.height - 1 < span.first)
            continue;
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y + r.height - 1);
    }
    return top < span.first - margin && bottom > span.last + margin;
}

bool CLocMgrBarline::BrokenAcross(int left, int right, const Range& rows, int spacing) const
{
    const CRLE* rle = m_pLocPage->GetRLE();
    const int height = rows.last - rows.first + 1;
    if (rle == nullptr || spacing <= 0 || right <= left || height <= 0 || rows.first < 0 ||
        rows.last >= m_pLocPage->GetHeight())
        return false;
    std::vector<short> values(static_cast<std::size_t>(height), 0);
    rle->GetHorizontalProjection(vireo::Rect{std::max(left - 1, 0), rows.first, right - left + 2, height},
                                 values.data());
    int run = 0;
    for (short v : values) {
        run = v > 0 ? 0 : run + 1;
        if (run > spacing / 4)
            return true;
    }
    return false;
}

void CLocMgrBarline::RetrieveEnfSystemsRanges(const int* staves, int count, std::vector<Range>& out) const
{
    const int systems = m_pLocPage->GetSystemCount();
    for (int sys = 0; sys < systems; ++sys) {
        const std::pair<int, int> r = m_pLocPage->GetSystemRange(sys);
        if (r.second < r.first)
            continue;
        bool all = true;
        for (int s = r.first; s <= r.second && all; ++s)
            all = std::find(staves, staves + count, s) != staves + count;
        if (all)
            out.push_back(Range{r.first, r.second});
    }
}

int CLocMgrBarline::Difference(const Range& range, const vireo::Rect* sticksIn, int count, Range* gaps)
{
    if (count <= 0) {
        gaps[0] = range;
        return 1;
    }
    std::vector<vireo::Rect> s(sticksIn, sticksIn + count);
    std::sort(s.begin(), s.end(), [](const vireo::Rect& a, const vireo::Rect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<vireo::Rect> merged;
    for (const vireo::Rect& r : s) {
        if (!merged.empty()) {
            vireo::Rect& m = merged.back();
            if (r.y < m.y + m.height && m.y < r.y + r.height) {
                m = Union(m, r);
                continue;
            }
        }
        merged.push_back(r);
    }
    int n = 0;
    auto put = [&](int a, int b) {
        if (n < kMaxSticks)
            gaps[n++] = Range{a, b};
    };
    if (merged.front().y > range.first)
        put(range.first, std::min(merged.front().y - 1, range.last));
    for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
        const int e = merged[i].y + merged[i].height;
        const int nn = merged[i + 1].y;
        if (e < nn && ((e <= range.first && range.first < nn) || (e <= range.last && range.last < nn)))
            put(std::max(e, range.first), std::min(nn - 1, range.last));
    }
    const vireo::Rect& last = merged.back();
    if (last.y + last.height - 1 < range.last)
        put(std::max(last.y + last.height, range.first), range.last);
    return n;
}

bool CLocMgrBarline::TryFindStickInGap(int x, const Range& range, const Range* gaps, int count,
                                       CLocStaveParams& params) const
{
    if (count != 1)
        return false;
    const Range& gap = gaps[0];
    const int L = gap.last - gap.first;
    if (!(L < (range.last - range.first) - L))
        return false;
    const CRLE* rle = m_pLocPage->GetRLE();
    const int W = m_pLocPage->GetWidth();
    const int H = gap.last + 1 - gap.first;
    if (rle == nullptr || H <= 0)
        return false;
    short* buffer = params.GetTrBuf(4);
    for (int c = x - 3; c <= x + 3; ++c) {
        if (c < 0 || c >= W)
            continue;
        const int P = rle->GetVerticalProjection(vireo::Rect{c, gap.first, 1, H}, buffer);
        if (static_cast<long long>(P) * 1000 / H >= 901)
            return true;
    }
    return false;
}

CLocMgrBarline::Range CLocMgrBarline::GetStavesRange(int x, int firstStave, int lastStave) const
{
    const CLocStave* a = m_pLocPage->FindLocStave(firstStave);
    const CLocStave* b = m_pLocPage->FindLocStave(lastStave);
    return Range{a != nullptr ? static_cast<int>(a->GetCrossSection(x).cx) : 0,
                 b != nullptr ? static_cast<int>(b->GetCrossSection(x).cy) : 0};
}

bool CLocMgrBarline::IsFullyCoveredWithRects(const Range& range, const vireo::Rect* rects, int count)
{
    int c = range.first;
    for (;;) {
        const int before = c;
        for (int i = 0; i < count; ++i)
            if (rects[i].y <= c)
                c = std::max(c, rects[i].y + rects[i].height);
        if (c == before || c > range.last)
            break;
    }
    return c > range.last;
}

bool CLocMgrBarline::OverlapsWholeStaves(const vireo::Rect& r, const Range& staves) const
{
    const CLocStave* a = m_pLocPage->FindLocStave(staves.first);
    const CLocStave* b = m_pLocPage->FindLocStave(staves.last);
    if (a == nullptr || b == nullptr || a->GetParams().m_pStaveDescr == nullptr)
        return false;
    const int cx = CentreX(r);
    const int t = a->GetParams().m_pStaveDescr->lineSpacing / 4;
    const int top = a->GetCrossSection(cx).cx;
    const int bottom = b->GetCrossSection(cx).cy;
    return std::abs(top - r.y) <= t && std::abs(bottom - (r.y + r.height) + 1) <= t;
}

bool CLocMgrBarline::HasSomeNotes(const vireo::Rect& r, CLocStave& stave) const
{
    CLocStem stem(m_pLocPage, true);
    stem.m_rcVertStick = VireoUtil::toCRect(r);
    stem.m_rcFull = stem.m_rcVertStick;
    stem.RecognizeQuick(stave.GetParams());
    return stem.m_nFirstEmptyNote > 0;
}

CLocMgrBarline::Barline* CLocMgrBarline::IntersectsHorizontallyWithBarline(const vireo::Rect& r)
{
    for (Barline& b : barlines)
        if (MatchesBarlineHorizontally(r.x, r.width, b.bounds.x, b.bounds.width))
            return &b;
    return nullptr;
}

void CLocMgrBarline::SortBarlines()
{
    std::stable_sort(barlines.begin(), barlines.end(),
                     [](const Barline& a, const Barline& b) { return a.firstStave < b.firstStave; });
}

void CLocMgrBarline::RemoveArpeggiosBarlines(const std::vector<CRect>& arpeggios)
{
    for (const CRect& a : arpeggios) {
        for (auto it = barlines.begin(); it != barlines.end(); ++it) {
            const vireo::Rect& b = it->bounds;
            const bool rows = b.y <= a.bottom && a.top < b.y + b.height;
            const bool cols = b.x <= a.right && a.left < b.x + b.width;
            if (rows && cols) {
                barlines.erase(it);
                break;
            }
        }
    }
}

void CLocMgrBarline::RemoveArpeggiosBarlines(const CArpeggio& arpeggios)
{
    std::vector<CRect> rects;
    for (int i = 0; i < arpeggios.GetCount(); ++i) {
        CRect r = arpeggios.GetRect(i);
        r.right -= 1;   // the records' right and bottom are exclusive
        r.bottom -= 1;
        rects.push_back(r);
    }
    RemoveArpeggiosBarlines(rects);
}

void CLocMgrBarline::RemoveFromImage(CLocRemover& remover)
{
    for (const auto& s : m_symbols)
        remover.RemoveRect(s->rect);
    for (const Barline& b : barlines)
        for (int i = 0; i < b.stickCount; ++i)
            remover.RemoveRect(VireoUtil::toCRect(b.sticks[i]));
}

int CLocMgrBarline::MaxIntersectionArea(const vireo::Rect& r) const
{
    int best = CLocMgr::MaxIntersectionArea(r);
    for (const Barline& b : barlines)
        for (int i = 0; i < b.stickCount; ++i)
            best = std::max(best, b.sticks[i].intersectionArea(r));
    return best;
}

void CLocMgrBarline::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    CLocMgr::InsertToEMF(creator, slot);
    const int systems = m_pLocPage->GetSystemCount();
    std::size_t next = 0;
    for (int sys = 0; sys < systems; ++sys) {
        const std::pair<int, int> r = m_pLocPage->GetSystemRange(sys);
        for (int k = r.first; k <= r.second; ++k) {
            creator.SetStaveWithNumber(slot, k);
            while (next < barlines.size() && barlines[next].firstStave < k)
                ++next;   // staves the builder does not hold
            while (next < barlines.size() && barlines[next].firstStave == k) {
                const Barline& b = barlines[next++];
                if (k != r.first)
                    continue;
                const CLocStave* stave = m_pLocPage->FindLocStave(k);
                const int left = stave != nullptr && stave->GetParams().m_pStaveDescr != nullptr
                                     ? stave->GetParams().m_pStaveDescr->startX
                                     : 0;
                creator.InsertBarlineToCurrentSystem(slot, CentreX(b.bounds) - left, -1, b.type);
            }
        }
    }
}

} // namespace qn
