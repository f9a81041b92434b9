#include "Recognition/Page/LocMgrTimeSign.h"

#include "Recognition/Raster/ColumnBits.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <set>

namespace qn {

namespace {

bool OverlapX(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.horizontalIntersection(b) > 0;
}

bool Meet(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.horizontalIntersection(b) > 0 && a.verticalIntersection(b) > 0;
}

vireo::Rect V(const CRect& r)
{
    return VireoUtil::toVireoRect(r);
}

} // namespace

// --- Entries ------------------------------------------------------------------

CLocMgrTimeSign::TLocMgrTimeSignData::TLocMgrTimeSignData(int s, const CRect& r, int num, int den, bool byNet)
    : TLocMgrData(s, r), numerator(num), denominator(den)
{
    AddTime({r, byNet});
}

void CLocMgrTimeSign::TLocMgrTimeSignData::AddTime(const std::pair<CRect, bool>& occurrence)
{
    occurrences.push_back(occurrence);
    if (occurrences.size() == 1)
        rect = occurrence.first;
    else
        rect.UnionRect(rect, occurrence.first);
}

CLocMgrTimeSign::TLocMgrTimeSignData& CLocMgrTimeSign::TLocMgrTimeSignData::operator+=(const TLocMgrTimeSignData& o)
{
    const std::vector<std::pair<CRect, bool>> ours = occurrences;
    for (const auto& occurrence : o.occurrences) {
        const bool meets = std::any_of(ours.begin(), ours.end(),
                                       [&](const auto& mine) { return Meet(V(mine.first), V(occurrence.first)); });
        if (!meets)
            AddTime(occurrence);
    }
    return *this;
}

bool CLocMgrTimeSign::TLocMgrTimeSignData::IsFullyRecognizedByVireo() const
{
    return std::all_of(occurrences.begin(), occurrences.end(), [](const auto& o) { return o.second; });
}

bool CLocMgrTimeSign::TLocMgrTimeSignData::AnySymbolIntersects(const vireo::Rect& r) const
{
    return std::any_of(occurrences.begin(), occurrences.end(), [&](const auto& o) { return Meet(V(o.first), r); });
}

// --- Adding -------------------------------------------------------------------

int CLocMgrTimeSign::SystemOf(int stave) const
{
    return GetLocPage() != nullptr ? GetLocPage()->GetSystemOfStave(stave) : 0;
}

void CLocMgrTimeSign::Add(bool firstStaveOfSystem, int stave, CRect& rect, int numerator, int denominator)
{
    if (!firstStaveOfSystem && GetSymbolCount() > 0) {
        TLocMgrTimeSignData* last = GetEntry(GetSymbolCount() - 1);
        if (last != nullptr && last->numerator == numerator && last->denominator == denominator)
            last->AddTime({rect, false});
        return;
    }
    Append(std::make_unique<TLocMgrTimeSignData>(stave, rect, numerator, denominator, false));
}

bool CLocMgrTimeSign::Add(vireo::Rect rect, int numerator, int denominator)
{
    CLocPage* page = GetLocPage();
    if (page == nullptr)
        return false;
    int index = -1;
    page->GetLocStave(VireoUtil::toCRect(rect), &index);
    if (index < 0)
        return false;
    const int system = SystemOf(index);
    for (int i = 0; i < GetSymbolCount(); ++i) {
        TLocMgrTimeSignData* e = GetEntry(i);
        if (e == nullptr || SystemOf(e->stave) != system || !OverlapX(V(e->rect), rect))
            continue;
        if (e->AnySymbolIntersects(rect))
            return false;
        const int overlap = V(e->rect).horizontalIntersection(rect);
        const int base = std::min(V(e->rect).width, rect.width);
        if (base > 0 && overlap * 1000 / base > 599 && e->numerator == numerator && e->denominator == denominator) {
            e->AddTime({VireoUtil::toCRect(rect), true});
            return true;
        }
        return false;
    }
    const int first = page->GetSystemRange(system).first;
    Append(std::make_unique<TLocMgrTimeSignData>(first, VireoUtil::toCRect(rect), numerator, denominator, false));
    return true;
}

void CLocMgrTimeSign::InsertVireoTimeSign(int numerator, int denominator, vireo::Rect rect, const CLocStave& stave,
                                          Found& found) const
{
    const int system = stave.GetSystemNo();
    for (TLocMgrTimeSignData& e : found)
        if (SystemOf(e.stave) == system && OverlapX(V(e.rect), rect) && e.numerator == numerator &&
            e.denominator == denominator) {
            e.AddTime({VireoUtil::toCRect(rect), true});
            return;
        }
    found.emplace_back(stave.GetNumber(), VireoUtil::toCRect(rect), numerator, denominator, true);
}

// --- Recognition and conflicts ------------------------------------------------

void CLocMgrTimeSign::Recognize()
{
    CLocPage* page = GetLocPage();
    if (page == nullptr)
        return;
    // The staves' searches count the black pixels of the same columns over
    // and over: each column is unpacked once.
    const ColumnBits columns(page->GetRLE());
    m_columns = &columns;
    Found found;
    for (int k = 0; k < page->GetStaveCount(); ++k)
        if (CLocStave* stave = page->GetLocStave(k))
            RecognizeInStave(*stave, found);
    m_columns = nullptr;
    for (const TLocMgrTimeSignData& e : found)
        if (IsReadOnEnoughStaves(e))
            Append(std::make_unique<TLocMgrTimeSignData>(e));
    ResolveConflicts();
}

bool CLocMgrTimeSign::IsReadOnEnoughStaves(const TLocMgrTimeSignData& e) const
{
    // A time signature is engraved on every stave of its system.  The
    // semicircle network names a flag beside a rest a C on one stave, the
    // other staves showing nothing there; a blurred page keeps the two
    // apart only by a pixel.  A C or cut C read on fewer than half of the
    // system's staves is none.
    const CLocPage* page = GetLocPage();
    if (e.numerator != 0 || page == nullptr)
        return true;
    const auto [first, last] = page->GetSystemRange(SystemOf(e.stave));
    const int staves = last - first + 1;
    if (staves < 2)
        return true;
    std::set<int> reading;
    for (const auto& occurrence : e.occurrences) {
        int index = -1;
        page->GetLocStave(occurrence.first, &index);
        if (index >= first && index <= last)
            reading.insert(index);
    }
    return 2 * static_cast<int>(reading.size()) >= staves;
}

int CLocMgrTimeSign::ResolveConflicts(TLocMgrTimeSignData& a, TLocMgrTimeSignData& b) const
{
    if (SystemOf(a.stave) != SystemOf(b.stave) || !OverlapX(V(a.rect), V(b.rect)))
        return 0;
    if (a.numerator == b.numerator && a.denominator == b.denominator) {
        a += b;
        return 1;
    }
    const bool A = a.IsFullyRecognizedByVireo(), B = b.IsFullyRecognizedByVireo();
    if (A != B)
        return A ? 1 : -1;
    return b.occurrences.size() <= a.occurrences.size() ? 1 : -1;
}

void CLocMgrTimeSign::ResolveConflicts()
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        for (int j = i + 1; j < GetSymbolCount();) {
            TLocMgrTimeSignData* a = GetEntry(i);
            TLocMgrTimeSignData* b = GetEntry(j);
            const int r = a != nullptr && b != nullptr ? ResolveConflicts(*a, *b) : 0;
            if (r == 1) {
                RemoveSymbol(j);
            } else if (r == -1) {
                RemoveSymbol(i);
                j = i + 1;
            } else {
                ++j;
            }
        }
    }
}

// --- Stems, image and output --------------------------------------------------

void CLocMgrTimeSign::RemoveCollidingStems(CLocPage& page)
{
    for (int k = 0; k < page.GetStaveCount(); ++k) {
        CLocStave* stave = page.GetLocStave(k);
        if (stave == nullptr)
            continue;
        for (int i = 0; i < GetSymbolCount(); ++i) {
            const TLocMgrTimeSignData* e = GetEntry(i);
            if (e == nullptr)
                continue;
            for (const auto& occurrence : e->occurrences)
                for (int s = 0; s < stave->GetStemCount();) {
                    if (Meet(V(stave->GetLocStem(s).m_rcVertStick), V(occurrence.first)))
                        page.RemoveStem(k, s);
                    else
                        ++s;
                }
        }
    }
}

void CLocMgrTimeSign::RemoveFromImage(CLocRemover& remover)
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrTimeSignData* e = GetEntry(i);
        if (e == nullptr) {
            remover.RemoveRect(GetSymbol(i)->rect);
            continue;
        }
        for (const auto& occurrence : e->occurrences)
            remover.RemoveRect(occurrence.first);
    }
}

const CLocMgrTimeSign::TLocMgrTimeSignData* CLocMgrTimeSign::FindExtremeTimeSignatureInSystem(int system,
                                                                                               bool leftmost) const
{
    const TLocMgrTimeSignData* best = nullptr;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrTimeSignData* e = GetEntry(i);
        if (e == nullptr || SystemOf(e->stave) != system)
            continue;
        if (best == nullptr || (leftmost ? e->rect.left < best->rect.left : e->rect.right > best->rect.right))
            best = e;
    }
    return best;
}

bool CLocMgrTimeSign::IsTimeSignatureAtEndOfSystem(const TLocMgrTimeSignData& e) const
{
    if (FindExtremeTimeSignatureInSystem(SystemOf(e.stave), false) != &e)
        return false;
    const CLocPage* page = GetLocPage();
    const CLocStave* stave = page != nullptr && e.stave >= 0 ? page->GetLocStave(e.stave) : nullptr;
    const StaveDescr* descr = stave != nullptr ? stave->GetParams().m_pStaveDescr : nullptr;
    if (descr == nullptr)
        return false;
    StaveVCut cut{};
    cut.x = descr->endX - 10;
    CStaffCuts::GetStaveCutForDescr(&cut, descr);
    const int lines = std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
    const int m = cut.lineCount <= 3 ? cut.extra : 0;
    const int top = cut.lineY[0] - m, bottom = cut.lineY[lines - 1] + m;
    const int side = bottom - top;
    if (side <= 0)
        return false;
    const vireo::Rect square{descr->endX - side, top, side, side};
    return Meet(V(e.rect), square);
}

bool CLocMgrTimeSign::IsAlreadyRecognized(const vireo::Rect& r) const
{
    for (int i = 0; i < GetSymbolCount(); ++i)
        if (const TLocMgrTimeSignData* e = GetEntry(i); e != nullptr && e->AnySymbolIntersects(r))
            return true;
    return false;
}

void CLocMgrTimeSign::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    if (GetSymbolCount() == 0)
        return;
    if (i < 0 || i >= GetSymbolCount())
        i = 0;
    const TLocMgrTimeSignData* e = GetEntry(i);
    if (e == nullptr || IsTimeSignatureAtEndOfSystem(*e))   // a plain record carries no numbers
        return;
    creator.InsertTimeSignatureToCurrentSystem(slot, e->rect, e->numerator, e->denominator);
}

} // namespace qn
