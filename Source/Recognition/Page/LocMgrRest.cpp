#include "Recognition/Page/LocMgrRest.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/RestChunk.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

bool OneOf(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The line distance of a stave of the page: its parameters' description,
// else the page description's.
int LineDistance(CLocPage& page, int stave)
{
    const int d = page.GetLocStave(stave)->GetParams().GetLineSpacing();
    if (d > 0)
        return d;
    const CRecogRoutines* context = page.GetContext();
    if (context != nullptr && context->pageDescr != nullptr && stave < context->pageDescr->staveCount)
        return context->pageDescr->staves[stave].lineSpacing;
    return 0;
}

// The neural classes of an eighth rest's upper part (its hook) and lower
// part (its stroke).
constexpr int kEighthUpperPart = 199;
constexpr int kEighthLowerPart = 200;

// Per mille of a rest candidate's box inside a grace note's box beyond
// which the candidate is a piece of the grace note.
constexpr long long kGraceCoverForNoRest = 500;

bool Overlap(int a, int aw, int b, int bw)
{
    return a < b + bw && b < a + aw;
}

short Trunc(double v)
{
    return static_cast<short>(static_cast<int>(v));
}

} // namespace

void CLocMgrRest::Add(int stave, const CRect& r, int duration, int symbolType)
{
    const int d = LineDistance(*m_pLocPage, stave);
    const vireo::Rect B = VireoUtil::toVireoRect(r);
    // A grace note found beside its main note's stem is no rest, whatever
    // the rest shapes make of what is left of its head and flag.
    if (static_cast<long long>(m_pLocPage->m_mgrGraceNotes.MaxIntersectionArea(B)) * 1000 >=
        static_cast<long long>(B.width) * B.height * kGraceCoverForNoRest)
        return;
    for (auto& held : m_symbols) {
        auto* rest = dynamic_cast<TLocMgrRestData*>(held.get());
        if (rest == nullptr)
            continue;
        TLocMgrRestData& e = *rest;
        const vireo::Rect A = VireoUtil::toVireoRect(e.rect);
        const auto merge = [&] {
            e.rect = CRect(std::min(e.rect.left, r.left), std::min(e.rect.top, r.top), std::max(e.rect.right, r.right),
                           std::max(e.rect.bottom, r.bottom));
            e.joined = true;
        };
        if (OneOf(symbolType, {112, 113}) && OneOf(e.duration, {2, 3})) {
            if (Overlap(A.y, A.height, B.y, B.height) && A.horizontalDistance(B) <= d) {
                if (A.width <= (d + 1) / 2)
                    merge();
                return;
            }
        }
        const bool quarters = OneOf(e.symbolType, {114, 197, 198}) && OneOf(symbolType, {114, 197, 198});
        const bool eighths = OneOf(e.symbolType, {115, 199, 200}) && OneOf(symbolType, {115, 199, 200});
        if ((quarters || eighths) && Overlap(A.x, A.width, B.x, B.width) && A.verticalDistance(B) <= (d + 1) / 2) {
            merge();
            return;
        }
        if (e.duration == duration && A.intersectionArea(B) > 0)
            return;
    }
    Append(std::make_unique<TLocMgrRestData>(stave, r, duration, symbolType));
}

const CLocMgrRest::TLocMgrRestData* CLocMgrRest::GetRest(int i) const
{
    return dynamic_cast<const TLocMgrRestData*>(GetSymbol(i));
}

bool CLocMgrRest::IsFermata(const CRect& r) const
{
    for (const auto& held : m_symbols) {
        const auto* rest = dynamic_cast<const TLocMgrRestData*>(held.get());
        if (rest == nullptr)
            continue;
        const CRect& f = rest->rcFermata;
        if (f.right <= f.left || f.bottom <= f.top)
            continue;
        CRect grown(f.left - f.Width() / 2, f.top - f.Height() / 2, f.right + f.Width() / 2,
                    f.bottom + f.Height() / 2);
        if (grown.PtInRect(CPoint(r.left, r.top)) && grown.PtInRect(CPoint(r.right, r.bottom)))
            return true;
    }
    return false;
}

bool CLocMgrRest::IsWritten(const TLocMgrRestData& rest)
{
    // Half of an eighth rest that never met its other half is a lone stroke
    // (a letter of a word above the stave, a flag's tip), not a rest.
    return !(OneOf(rest.symbolType, {kEighthUpperPart, kEighthLowerPart}) && !rest.joined);
}

bool CLocMgrRest::InAnotherRest(const vireo::Rect& dot, const CRect& own, int stave) const
{
    for (const auto& held : m_symbols) {
        const auto* rest = dynamic_cast<const TLocMgrRestData*>(held.get());
        if (rest == nullptr || rest->stave != stave || rest->rect == own || !IsWritten(*rest))
            continue;
        const CRect& r = rest->rect;
        if (Overlap(dot.x, dot.width, r.left, r.right - r.left) && Overlap(dot.y, dot.height, r.top, r.bottom - r.top))
            return true;
    }
    return false;
}

bool CLocMgrRest::IsStaccatoOfAStem(const vireo::Rect& dot, int stave) const
{
    const CLocStave* s = m_pLocPage->GetLocStave(stave);
    if (s == nullptr)
        return false;
    constexpr int kMarks[] = {CLocStem::ART_STACCATO_UP, CLocStem::ART_STACCATO_DOWN};
    for (int k = 0; k < s->m_nFirstEmptyStem; ++k) {
        const CLocStem& stem = s->m_LocStems[k];
        for (int bit = 10; bit <= 11; ++bit) {
            if ((stem.m_nArticulation & kMarks[bit - 10]) == 0)
                continue;
            const CRect& r = stem.m_rcArticulation[bit];
            if (Overlap(dot.x, dot.width, r.left, r.right - r.left) && Overlap(dot.y, dot.height, r.top, r.bottom - r.top))
                return true;
        }
    }
    return false;
}

int CLocMgrRest::CountDots(const CRect& rect, int stave) const
{
    CRecogRoutines* context = m_pLocPage->GetContext();
    if (context == nullptr)
        return 0;
    CLocStave* s = m_pLocPage->GetLocStave(stave);
    CLocStaveParams& params = s->GetParams();
    const int d = LineDistance(*m_pLocPage, stave);
    if (d <= 0)
        return 0;
    int dots = 0;
    try {
        QNRECT window{Trunc(rect.right + 0.3 * d), Trunc(rect.top - 0.3 * d), Trunc(rect.right + 1.2 * d),
                      static_cast<short>(rect.bottom)};
        // Buffers sized to the window, never to a fixed stave buffer.
        std::vector<short> projection, runs;
        for (int k = 0; k < 3 && window.bottom > window.top && window.right > window.left; ++k) {
            const int rows = window.bottom - window.top;
            projection.assign(static_cast<size_t>(rows + 2), 0);
            runs.assign(static_cast<size_t>(6 * (rows + 2)), 0);
            QNRECT dot{};
            const short p = context->IsDotInRect(window, projection.data(), runs.data(), static_cast<int>(runs.size()),
                                                 Trunc(0.2 * d), Trunc(0.7 * d), 0, &dot);
            if (p == 0)
                break;
            const vireo::Rect box{dot.left, dot.top, dot.right - dot.left + 1, dot.bottom - dot.top};
            if (!context->IsFreeDot(box, params) || InAnotherRest(box, rect, stave) || IsStaccatoOfAStem(box, stave))
                break;
            ++dots;
            window.left = p;
            window.right = Trunc(p + 1.2 * d);
        }
    } catch (const CLocExc&) {
        dots = 0;
    }
    if (dots == 0) {
        vireo::Rect area{rect.right, rect.top, 3 * d / 2, rect.bottom - rect.top};
        m_pLocPage->FitToBoundaries(area);
        if (area.width > 0 && area.height > 0) {
            const vireo::Rect dot = context->IsDotInRect(area, nullptr, 0, params);
            if (dot.width != 0 && dot.height != 0 && !InAnotherRest(dot, rect, stave) && !IsStaccatoOfAStem(dot, stave))
                dots = 1;
        }
    }
    return dots;
}

void CLocMgrRest::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    auto* rest = dynamic_cast<TLocMgrRestData*>(GetSymbol(i));
    if (rest == nullptr)
        return;   // a bare rectangle has no duration to write
    TLocMgrRestData& e = *rest;
    if (!IsWritten(e))
        return;
    CLocStave* s = m_pLocPage->GetLocStave(e.stave);
    CLocStaveParams& params = s->GetParams();
    const int d = LineDistance(*m_pLocPage, e.stave);
    int fermata = 0;
    const CRecogRoutines* context = m_pLocPage->GetContext();
    if (context != nullptr && params.m_pStaveDescr != nullptr) {
        try {
            StaveVCut cut{};
            cut.x = static_cast<short>((e.rect.left + e.rect.right) / 2);
            cut.lineCount = 5;
            CStaffCuts::GetStaveCutForDescr(&cut, params.m_pStaveDescr);
            const QNRECT box{static_cast<short>(e.rect.left), static_cast<short>(e.rect.top),
                             static_cast<short>(e.rect.right), static_cast<short>(e.rect.bottom)};
            QNRECT first{}, second{};
            fermata = context->LookForFermata(box, d, e.rect.Width(), cut.lineY[0],
                                              cut.lineY[std::clamp(cut.lineCount, 1, kMaxCutLines) - 1], &first,
                                              &second);
            if (fermata == 8)
                e.rcFermata = CRect(second.left, second.top, second.right, second.bottom);
            else if (fermata == 4)
                e.rcFermata = CRect(first.left, first.top, first.right, first.bottom);
        } catch (const CLocExc&) {
            fermata = 0;
        }
    }
    const int dots = CountDots(e.rect, e.stave);
    CRestChunk* chunk = creator.InsertRestWithVEToCurrentStaff(slot, e.rect.left,
                                                                static_cast<ENF_DURATION>(e.duration), dots, e.rect);
    if (chunk != nullptr && (fermata & 0x0C) != 0)
        chunk->SetFermataDirect((fermata & 0x0C) == 4 ? -1 : 1);
}

} // namespace qn
