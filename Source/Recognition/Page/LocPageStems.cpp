// The page's stem passes: the sticks of every measure found by both stick
// finders and stored as the staves' stems, stems reaching towards a
// neighbouring stave copied there, stems left of the first measure dropped,
// the per-stave beam, notehead and stem recognitions, and the cleaning of
// the stems once their notes are known.
#include "Recognition/Page/LocPage.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Raster/ColumnCounts.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The first and last staff-line rows of a stave at x, along its slope.
int TopAt(const CLocStave& s, int x)
{
    const CLocStaveParams& p = s.GetParams();
    const StaveDescr* d = p.m_pStaveDescr;
    if (d == nullptr)
        return 0;
    return d->cuts[0].lineY[0] + static_cast<int>((x - d->startX) * p.m_dSlope);
}

int BottomAt(const CLocStave& s, int x)
{
    return TopAt(s, x) + s.GetParams().m_nStaveHeight;
}

int FlagsOf(const CLocStave& s)
{
    const StaveDescr* d = s.GetParams().m_pStaveDescr;
    return d != nullptr ? d->brokenFlags : 0;
}

bool IsOssia(const CLocStave& s)
{
    const StaveDescr* d = s.GetParams().m_pStaveDescr;
    return d != nullptr && d->ossia != 0;
}

bool Spans(const CLocStave& s, const CRect& r)
{
    const StaveDescr* d = s.GetParams().m_pStaveDescr;
    return d != nullptr && d->startX <= r.left && d->endX >= r.right;
}

bool Both(int flags, int a, int b)
{
    return (flags & a) != 0 && (flags & b) != 0;
}

bool HasLedgerLines(const CLocStem& stem)
{
    return stem.m_nNumLedgerLines > 0;
}

long long Area(const vireo::Rect& r)
{
    return static_cast<long long>(r.width) * r.height;
}

// Whether the "heads" on a stick are the pieces of a thick barline beside
// the thin one: three or more of one width on a stick that stays within
// the stave, over a band of ink that fills nearly every row from the top
// line to the bottom line.  A chord's stem runs on some spacings past its
// outer head, and round heads leave their band's corners white; a thick
// line, which the staff lines cut into head-sized pieces, runs from outer
// line to outer line and no further, as wide on every row.
bool HeadsAreAThickBarline(const CLocPage& page, const CLocStave& stave, const CLocStem& stem)
{
    const int count = stem.m_nFirstEmptyNote;
    const StaveDescr* d = stave.GetParams().m_pStaveDescr;
    const CRLE* rle = page.GetRLE();
    if (count < 3 || d == nullptr || d->lineSpacing <= 0 || rle == nullptr)
        return false;
    const int spacing = d->lineSpacing;
    const int tolerance = std::max(2, spacing / 6);
    const CRect& first = stem.GetLocNote(0).m_rcNoteHead;
    int left = static_cast<int>(first.left), right = static_cast<int>(first.right);
    for (int n = 1; n < count; ++n) {
        const CRect& h = stem.GetLocNote(n).m_rcNoteHead;
        if (std::abs(h.left - first.left) > tolerance || std::abs(h.right - first.right) > tolerance)
            return false;
        left = std::max(left, static_cast<int>(h.left));
        right = std::min(right, static_cast<int>(h.right));
    }
    // The band inside the heads, a column in from each side.
    const int x = (left + right) / 2;
    const int width = right - left - 2;
    const int rowTop = TopAt(stave, x), rowBottom = BottomAt(stave, x);
    const CRect& stick = stem.m_rcVertStick;
    if (width < 2 || rowBottom <= rowTop || stick.top < rowTop - spacing / 2 || stick.bottom > rowBottom + spacing / 2)
        return false;
    std::vector<short> rows(static_cast<std::size_t>(rowBottom - rowTop + 1), 0);
    rle->GetHorizontalProjection(vireo::Rect{left + 1, rowTop, width, rowBottom - rowTop + 1}, rows.data());
    const auto full = std::count_if(rows.begin(), rows.end(), [&](short v) { return v >= width - 1; });
    return full * 10 >= static_cast<long>(rows.size()) * 9;
}

} // namespace

int CLocPage::SecondFinderWidth(int thickness)
{
    return CLocStick::DefaultMaxWidth(thickness) + 2;
}

void CLocPage::FindSteams(StaveTriple& triple, short** traces, QNRECT* rects, short k)
{
    m_sticks.SetNewStave(k);
    m_sticks.SetManagers(&m_mgrGuitar, &m_mgrClef);
    m_sticks.FindSticks(triple, traces, rects, -1);
    const int thickness = triple[1] != nullptr ? triple[1]->lineThickness : 0;
    m_longSticks.SetNewStave(k);
    m_longSticks.SetManagers(&m_mgrGuitar, &m_mgrClef);
    m_longSticks.FindSticks(triple, traces, rects, SecondFinderWidth(thickness));
}

void CLocPage::StoreStemsOnStave(int k, short** traces)
{
    m_sticks.JoinSticks();
    m_longSticks.JoinSticks();
    try {
        GetLocStave(k)->StoreStems(traces, m_sticks, m_longSticks);
    } catch (const CLocExc&) {
    }
    // The lists belong to the stave just stored: a stave whose measures
    // give the finders nothing to search must not take them over.
    m_sticks.Clear();
    m_longSticks.Clear();
}

void CLocPage::ChooseSticksWidth()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        m_apStaves[s]->StoreSticksWidth();
}

void CLocPage::CorrectStemsAssignment()
{
    const int n = GetStaveCount();
    for (int i = 0; i < n; ++i) {
        CLocStave& C = *m_apStaves[i];
        const int hC = C.GetParams().m_nStaveHeight;
        for (int j = 0; j < C.m_nFirstEmptyStem; ++j) {
            CLocStem& stem = C.m_LocStems[j];
            if (stem.m_bDuplicated)
                continue;
            const CRect r = stem.m_rcVertStick;
            const int x = r.left;
            const auto upTest = [&](CLocStave& U) {
                const int b = BottomAt(U, x), t = TopAt(C, x);
                const int hU = U.GetParams().m_nStaveHeight;
                if (r.top < (b + t + 1) / 2 && (r.bottom < t + hC / 2 || r.top < b + hU / 2))
                    U.InsertStemAsDuplication(stem);
            };
            const auto downTest = [&](CLocStave& D) {
                const int g = BottomAt(C, x), e = TopAt(D, x);
                const int hD = D.GetParams().m_nStaveHeight;
                if (r.bottom > g + ((e - g) * 3 + 5) / 10 && (r.top > g - hC / 2 || r.bottom > e - hD / 2))
                    D.InsertStemAsDuplication(stem);
            };
            // The first stave above `from` whose bit 0x1 is clear.
            const auto aboveClear = [&](int from) {
                int v = from - 1;
                while (v >= 0 && (FlagsOf(*m_apStaves[v]) & 0x1) != 0)
                    --v;
                return v;
            };
            if (i > 0) {
                if (IsOssia(C)) {
                    int u = i - 1;
                    while (u >= 0 && IsOssia(*m_apStaves[u]))
                        --u;
                    if (u >= 0 && Both(FlagsOf(*m_apStaves[u]), 0x1, 0x4))
                        u = aboveClear(u);
                    if (u >= 0 && !IsOssia(*m_apStaves[u]))
                        upTest(*m_apStaves[u]);
                } else {
                    int u = i - 1;
                    if (Both(FlagsOf(*m_apStaves[u]), 0x1, 0x4))
                        u = aboveClear(u);
                    for (; u >= 0; --u) {
                        CLocStave& U = *m_apStaves[u];
                        const bool ossia = IsOssia(U);
                        if (!ossia || Spans(U, r))
                            upTest(U);
                        if (!ossia)
                            break;
                    }
                }
            }
            if (i < n - 1) {
                const auto lastBroken = [&](int d) { return d == n - 1 && Both(FlagsOf(*m_apStaves[d]), 0x4, 0x1); };
                if (IsOssia(C)) {
                    int d = i + 1;
                    while (d < n && IsOssia(*m_apStaves[d]))
                        ++d;
                    if (d < n && !lastBroken(d))
                        downTest(*m_apStaves[d]);
                } else if (!lastBroken(i + 1)) {
                    for (int d = i + 1; d < n; ++d) {
                        CLocStave& D = *m_apStaves[d];
                        const bool ossia = IsOssia(D);
                        if ((!ossia || Spans(D, r)) && (FlagsOf(D) & 0x20) == 0)
                            downTest(D);
                        if (!ossia)
                            break;
                    }
                }
            }
        }
    }
}

void CLocPage::RemoveStemsOutsideBorders(int* firstMeasureX, int count)
{
    for (int s = 0; s < count; ++s) {
        CLocStave* stave = GetLocStave(s);
        for (int k = stave->m_nFirstEmptyStem - 1; k >= 0; --k)
            if (stave->m_LocStems[k].m_rcVertStick.left < firstMeasureX[s])
                RemoveStem(s, k);
    }
}

namespace {

// The page's column counts, held by the page for one pass over its staves
// and dropped after it, also when the pass throws.
class HeldColumnCounts
{
public:
    HeldColumnCounts(const CRLE* rle, const ColumnCounts*& held) : m_columns(rle), m_held(held) { held = &m_columns; }
    ~HeldColumnCounts() { m_held = nullptr; }
    HeldColumnCounts(const HeldColumnCounts&) = delete;
    HeldColumnCounts& operator=(const HeldColumnCounts&) = delete;

private:
    const ColumnCounts m_columns;
    const ColumnCounts*& m_held;
};

} // namespace

void CLocPage::RunOnStaves(const std::function<void(CLocStave&)>& each, const std::function<void(int)>& save,
                           const std::function<void(int)>& restore)
{
    const int staves = GetStaveCount();
    if (SpreadSlots() <= 1 || staves < 2) {
        try {
            for (int s = 0; s < staves; ++s)
                each(*m_apStaves[s]);
        } catch (const CLocExc&) {
        }
        return;
    }
    if (save)
        for (int s = 0; s < staves; ++s)
            save(s);
    struct Scratch
    {
        short* table[CLocStaveParams::kTraceBuffers] = {};
        std::vector<short> first, second;
    };
    std::vector<Scratch> scratch(static_cast<size_t>(SpreadSlots()));
    std::vector<char> failed(static_cast<size_t>(staves), 0);
    SpreadItems(staves, [&](int s, int slot) {
        CLocStaveParams& params = m_apStaves[s]->GetParams();
        short** own = params.m_ppTrBuf;
        if (slot > 0 && own != nullptr) {
            Scratch& mine = scratch[static_cast<size_t>(slot)];
            const TiffStruct* tiff = params.m_pTiff;
            const int length = params.m_nTrBufLength > 0 ? params.m_nTrBufLength
                               : tiff != nullptr       ? std::max(tiff->width, tiff->height)
                                                       : 0;
            // As long as the page's own (eight bytes a pixel of its longer side).
            const size_t size = 4 * static_cast<size_t>(std::max(length, 1));
            std::copy(own, own + CLocStaveParams::kTraceBuffers, mine.table);
            for (auto [index, buffer] : {std::pair<int, std::vector<short>*>{4, &mine.first}, {5, &mine.second}}) {
                if (own[index] == nullptr)
                    continue;
                if (buffer->size() < size)
                    buffer->assign(size, 0);
                mine.table[index] = buffer->data();
            }
            params.m_ppTrBuf = mine.table;
        }
        try {
            each(*m_apStaves[s]);
        } catch (const CLocExc&) {
            failed[static_cast<size_t>(s)] = 1;
        }
        params.m_ppTrBuf = own;
    });
    const int first = static_cast<int>(std::find(failed.begin(), failed.end(), 1) - failed.begin());
    if (restore)
        for (int s = first + 1; s < staves; ++s)
            restore(s);
}

void CLocPage::RecognizeFirstBeams()
{
    const HeldColumnCounts columns(m_pRLE, m_pColumnCounts);
    // A stem's beams are its own; a stave's search lets no CLocExc out.
    RunOnStaves([](CLocStave& stave) { stave.RecognizeFirstBeams(true); });
}

void CLocPage::RecognizeNoteheads()
{
    const HeldColumnCounts columns(m_pRLE, m_pColumnCounts);
    std::vector<std::vector<vireo::Rect>> before(static_cast<size_t>(std::max(GetStaveCount(), 0)));
    RunOnStaves([](CLocStave& stave) { stave.RecognizeNoteheads(); },
                [&](int s) { before[static_cast<size_t>(s)] = m_apStaves[s]->m_aNoteheads; },
                [&](int s) { m_apStaves[s]->m_aNoteheads = std::move(before[static_cast<size_t>(s)]); });
}

void CLocPage::RemoveNoteheadsThatLieOnBeams()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        m_apStaves[s]->RemoveNoteheadsThatLieOnBeams();
}

void CLocPage::JoinBrokenStemsWithNoteheads()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        m_apStaves[s]->JoinBrokenStemsWithNoteheads(s);
}

void CLocPage::DecideIfThinStems()
{
    int wide = 0, narrow = 0;
    for (int s = 0; s < GetStaveCount(); ++s) {
        const CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
            const int w = stave.m_LocStems[k].m_rcVertStick.Width();
            wide += w > 2 ? 1 : 0;
            narrow += w < 3 ? 1 : 0;
        }
    }
    if (wide == 0 || narrow * 1000 / wide > 499)
        m_bThinStems = true;
}

void CLocPage::RecognizeStems()
{
    try {
        for (int s = 0; s < GetStaveCount(); ++s)
            m_apStaves[s]->RecognizeStems();
    } catch (const CLocExc&) {
    }
}

void CLocPage::RecognizeGraceNotes()
{
    // Every group found takes away the regular heads under its box.
    const auto resolveAll = [this] {
        for (int i = 0; i < m_mgrGraceNotes.GetSymbolCount(); ++i) {
            const CLocMgrGraceNotes::TLocMgrGraceNotesData* g = m_mgrGraceNotes.GetGroup(i);
            ResolveGraceVsRegularCollisions(g->rect, g->stave);
        }
    };
    try {
        for (int s = 0; s < GetStaveCount(); ++s) {
            CLocStave& stave = *m_apStaves[s];
            // The note of a metronome mark over the stave is no note of it,
            // nor is a letter read as a note far off the stave without the
            // ledger lines its head would stand on; either goes from the
            // page with what was recognized, so that no later search takes
            // its head for a note.
            for (int k = 0; k < stave.m_nFirstEmptyStem;) {
                CRect mark(0, 0, 0, 0);
                if (stave.m_LocStems[k].IsMetronomeMarkNote(stave.GetParams(), &mark) ||
                    stave.m_LocStems[k].IsNoteWithoutItsLedgerLines(stave.GetParams(), &mark)) {
                    m_mgrTrash.AddSymbol(s, mark);
                    RemoveStem(s, k);
                } else {
                    ++k;
                }
            }
            for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
                const CLocStem copy = stave.m_LocStems[k];
                const int stems = stave.m_nFirstEmptyStem;
                CRect mark(0, 0, 0, 0);
                if (!copy.RecognizeGraceNote(m_mgrGraceNotes, stave.GetParams(), &mark)) {
                    // The note of a metronome mark is no note of the stave
                    // either.
                    if (!mark.IsRectEmpty())
                        ResolveGraceVsRegularCollisions(mark, s);
                    continue;
                }
                resolveAll();
                // A stem taken for the grace note found leaves its place to
                // the next one, which is looked at in turn.
                if (stave.m_nFirstEmptyStem < stems &&
                    (k >= stave.m_nFirstEmptyStem || stave.m_LocStems[k].m_rcVertStick != copy.m_rcVertStick))
                    --k;
            }
            // A flagless grace note before another grace note is known once
            // that one is found, wherever the stave's stems were in order.
            for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
                if (!stave.m_LocStems[k].IsFlaglessGraceBefore(stave.GetParams(),
                                                               m_mgrGraceNotes.BoxesOnStave(stave.GetNumber())))
                    continue;
                const CLocStem copy = stave.m_LocStems[k];
                const int stems = stave.m_nFirstEmptyStem;
                if (!copy.RecognizeGraceNote(m_mgrGraceNotes, stave.GetParams()))
                    continue;
                resolveAll();
                // The stem taken away, the next one stands at k.
                if (stave.m_nFirstEmptyStem < stems)
                    --k;
            }
            // What the grace search left of a stroke on a grace-size head
            // is no note; it goes from the page, so that no later search
            // takes the head and stroke for one.
            for (int k = 0; k < stave.m_nFirstEmptyStem;) {
                if (stave.m_LocStems[k].IsStrokeOnAGraceSizedHead(stave.GetParams())) {
                    m_mgrTrash.AddSymbol(s, stave.m_LocStems[k].m_rcFull);
                    RemoveStem(s, k);
                } else {
                    ++k;
                }
            }
        }
    } catch (const CLocExc&) {
    }
}

void CLocPage::ResolveGraceVsRegularCollisions(const CRect& r, int s)
{
    const vireo::Rect G = VireoUtil::toVireoRect(r);
    CLocStave* stave = GetLocStave(s);
    for (int k = 0; k < stave->m_nFirstEmptyStem;) {
        CLocStem& stem = stave->m_LocStems[k];
        for (int i = stem.m_nFirstEmptyNote - 1; i >= 0; --i) {
            const vireo::Rect N = VireoUtil::toVireoRect(stem.GetLocNote(i).m_rcNoteHead);
            const long long m = std::min(Area(N), Area(G));
            if (m > 0 && static_cast<long long>(N.intersectionArea(G)) * 1000 / m >= 500)
                stem.RemoveNote(i, true);
        }
        if (stem.m_nFirstEmptyNote == 0)
            RemoveStem(s, k);
        else
            ++k;
    }
}

// --- Symbol tests over the stems ----------------------------------------------

namespace {

template <class Field>
bool AnyNote(const CLocPage& page, const CRect& r, Field field)
{
    const vireo::Rect a = VireoUtil::toVireoRect(r);
    const auto overlap = [](int s0, int l0, int s1, int l1) {
        return (s1 >= s0 && s1 < s0 + l0) || (s0 >= s1 && s0 < s1 + l1);
    };
    for (int s = 0; s < page.GetStaveCount(); ++s) {
        const CLocStave& stave = *page.m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
            const CLocStem& stem = stave.m_LocStems[k];
            for (int n = 0; n < stem.m_nFirstEmptyNote; ++n) {
                const vireo::Rect b = VireoUtil::toVireoRect(stem.GetLocNote(n).*field);
                if (overlap(a.x, a.width, b.x, b.width) && overlap(a.y, a.height, b.y, b.height))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool CLocPage::IsAccidental(const CRect& r) const
{
    return AnyNote(*this, r, &CLocNote::m_rcAccidental);
}

bool CLocPage::IsNotehead(const CRect& r) const
{
    return AnyNote(*this, r, &CLocNote::m_rcNoteHead);
}

// --- Stem management ----------------------------------------------------------

void CLocPage::ManageStems()
{
    RemoveStemsNoNotes();
    RemoveDuplicatedStems();
    DivideStems();
    ChooseFlagsType();
    CorrectStemsCollisionsOnStave();
    if (GetStaveCount() > 1)
        CorrectStemsCollisionsBetweenStaves();
    m_mgrBeam.CorrectFlippedStemsWithBeams();
    CorrectStems();
}

void CLocPage::RemoveStemsNoNotes()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem;) {
            try {
                const CLocStem& stem = stave.m_LocStems[k];
                if (stem.m_nFirstEmptyNote > 0 && !HeadsAreAThickBarline(*this, stave, stem)) {
                    ++k;
                    continue;
                }
                if (!IsAccidental(stem.m_rcVertStick) && !IsNotehead(stem.m_rcVertStick))
                    m_mgrBarline.sticks.push_back(VireoUtil::toVireoRect(stem.m_rcVertStick));
                RemoveStem(s, k);
            } catch (const CLocExc&) {
                ++k;
            }
        }
    }
}

int CLocPage::DecideWhichDuplicationToRemove(int s1, int k, int s2, int l) const
{
    const CLocStave* S1 = GetLocStave(s1);
    const CLocStave* S2 = GetLocStave(s2);
    if (S1 == nullptr)
        throw CLocExc_BadNumStave(s1);
    if (S2 == nullptr)
        throw CLocExc_BadNumStave(s2);
    const CLocStem& A = S1->GetLocStem(k);
    const CLocStem& B = S2->GetLocStem(l);
    if (!A.m_bDuplicated || !B.m_bDuplicated || A.m_rcVertStick != B.m_rcVertStick ||
        A.m_nFirstEmptyNote != B.m_nFirstEmptyNote)
        return -1;
    if (A.m_nFirstEmptyNote == 1) {
        if (S1->Intersects(VireoUtil::toVireoRect(A.m_rcNotes)))
            return s2;
        if (S2->Intersects(VireoUtil::toVireoRect(B.m_rcNotes)))
            return s1;
    }
    const vireo::Rect LA = VireoUtil::toVireoRect(A.m_rcLedgerLines);
    const vireo::Rect LB = VireoUtil::toVireoRect(B.m_rcLedgerLines);
    if (LA.width > 0 && LA.height > 0 && LB.width > 0 && LB.height > 0) {
        const bool s2LA = S2->Intersects(LA), s1LB = S1->Intersects(LB);
        if (s2LA && !s1LB)
            return s1;
        if (!s2LA && s1LB)
            return s2;
    }
    // Heads standing off a stave by more than its nearest space need ledger
    // lines there.  When only one copy found ledger lines between its heads
    // and its stave, and the heads stand that far off the other stave, they
    // are the ledgered stave's.
    if (HasLedgerLines(A) != HasLedgerLines(B)) {
        const bool keepUpper = HasLedgerLines(A);
        const CLocStave& bare = keepUpper ? *S2 : *S1;
        const vireo::Rect heads = VireoUtil::toVireoRect(keepUpper ? B.m_rcNotes : A.m_rcNotes);
        const int space = bare.GetParams().GetLineSpacing();
        if (space > 0 && heads.width > 0 && heads.height > 0 && !bare.Intersects(heads) &&
            bare.VerticalDistance(heads) > space / 3)
            return keepUpper ? s2 : s1;
    }
    const int boundary = GetStavesBoundary(s1, A.m_rcVertStick.left);
    if (A.m_nFirstEmptyNote == 0)
        return s1;
    int upper = 0, lower = 0;
    bool voted = true, onLines = false;
    const int x = A.m_rcVertStick.left;
    for (int j = 0; j < A.m_nFirstEmptyNote; ++j) {
        const vireo::Rect nA = VireoUtil::toVireoRect(A.GetLocNote(j).m_rcNoteHead);
        const vireo::Rect nB = VireoUtil::toVireoRect(B.GetLocNote(j).m_rcNoteHead);
        const long long m = std::min(Area(nA), Area(nB));
        if (m <= 0 || static_cast<long long>(nA.intersectionArea(nB)) * 1000 / m <= 749) {
            voted = false;
            break;
        }
        const int centre = (2 * nA.y + nA.height - 1) / 2;
        if (centre <= boundary)
            ++upper;
        else
            ++lower;
        onLines = onLines || (centre >= TopAt(*S1, x) && centre <= BottomAt(*S1, x)) ||
                  (centre >= TopAt(*S2, x) && centre <= BottomAt(*S2, x));
    }
    // A chord with a head on a stave's lines and heads on both sides of the
    // gap is one stem with heads on both staves: both copies stay, and the
    // join between the staves keeps one of them with each head read on its
    // own stave.  Heads all in the gap are one stave's ledgered heads.
    if (voted && onLines && upper > 0 && lower > 0)
        return -1;
    if (voted)
        return upper > lower ? s2 : s1;
    const int dA = S1->VerticalDistance(LA);
    const int dB = S2->VerticalDistance(LB);
    return dA <= dB ? s2 : s1;
}

void CLocPage::RemoveDuplicatedStems()
{
    const int n = GetStaveCount();
    for (int a = 0; a + 1 < n; ++a) {
        CLocStave& upper = *m_apStaves[a];
        CLocStave& lower = *m_apStaves[a + 1];
        for (int k = 0; k < upper.m_nFirstEmptyStem;) {
            if (!upper.m_LocStems[k].m_bDuplicated) {
                ++k;
                continue;
            }
            bool removedK = false;
            for (int l = 0; l < lower.m_nFirstEmptyStem;) {
                const int r = DecideWhichDuplicationToRemove(a, k, a + 1, l);
                if (r == a) {
                    RemoveStem(a, k);
                    removedK = true;
                    break;
                }
                if (r == a + 1) {
                    RemoveStem(a + 1, l);
                    continue;
                }
                ++l;
            }
            if (!removedK)
                ++k;
        }
    }
}

void CLocPage::ChooseFlagsType()
{
    int kinds[2] = {0, 0};
    for (int s = 0; s < kMaxLocStaves; ++s) {
        if (m_apStaves[s] == nullptr)
            continue;
        const CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k)
            if (stave.m_LocStems[k].m_nNumFlags > 0)
                ++kinds[stave.m_LocStems[k].m_bFlagNormal ? 1 : 0];
    }
    if (kinds[0] == 0 || kinds[1] == 0)
        return;
    const int dropped = kinds[1] < kinds[0] ? 1 : 0;
    for (int s = 0; s < kMaxLocStaves; ++s) {
        if (m_apStaves[s] == nullptr)
            continue;
        CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
            CLocStem& stem = stave.m_LocStems[k];
            if (stem.m_nNumFlags > 0 && (stem.m_bFlagNormal ? 1 : 0) == dropped) {
                stem.m_nNumFlags = 0;
                stem.m_rcFlag = CRect();
            }
        }
    }
}

namespace {

// A portato mark of either stem that is really the other's ledger line.
void CorrectPortatoLedgerCollisions(CLocStem& a, CLocStem& b, const CLocStaveParams& params)
{
    const int portato = CLocStem::ART_PORTATO_UP | CLocStem::ART_PORTATO_DOWN;
    if ((a.m_nArticulation & portato) != 0 && HasLedgerLines(b))
        a.CorrectPortatoLedgerCollision(b.m_rcLedgerLines, params);
    if ((b.m_nArticulation & portato) != 0 && HasLedgerLines(a))
        b.CorrectPortatoLedgerCollision(a.m_rcLedgerLines, params);
}

// Of the two copies of a stem, A in the lower stave L and B in the upper
// stave H, whether the upper copy is the one to keep.  m and o are H's last
// and L's first line at A's stick.
bool KeepUpperCopy(const CLocStave& H, const CLocStave& L, const CLocStem& A, const CLocStem& B)
{
    const CRect& full = A.m_rcFull;
    const int w = (full.left + full.right) / 2;
    const int K = BottomAt(H, w), T = TopAt(L, w);
    if (full.top < K || full.bottom > T)
        return K - full.top >= full.bottom - T;

    const int x = A.m_rcVertStick.left;
    const int m = BottomAt(H, x), o = TopAt(L, x);
    const int ty = (A.m_rcNotes.top + A.m_rcNotes.bottom) / 2;
    const int g = (o - m) / 4;
    const int mid = (m + o + 1) / 2;
    if (ty < m + g)
        return true;
    if (ty >= o - g)
        return false;
    const bool ledgerA = HasLedgerLines(A), ledgerB = HasLedgerLines(B);
    if (!ledgerA)
        return ledgerB || !(mid < ty);
    if (!ledgerB)
        return false;

    const int e = L.GetParams().m_nStaveHeight;
    const CRect& LA = A.m_rcLedgerLines;
    const CRect& LB = B.m_rcLedgerLines;
    const int unionTop = std::min(LA.top, LB.top), unionBottom = std::max(LA.bottom, LB.bottom);
    if (unionBottom < o - e / 2)
        return true;
    if (unionTop > m + e / 2)
        return false;
    const int Ab = LA.bottom, Bt = LB.top;
    if (o - Ab <= Bt - m - e / 4)
        return false;
    if (Bt - m <= o - Ab - e / 4)
        return true;
    const int b = (o - m + 1) / 2;
    if (A.m_rcVertStick.bottom < m + b)
        return true;
    if (A.m_rcVertStick.top > o - b)
        return false;
    if (LA.bottom > LB.bottom + e / 8 && mid < ty)
        return false;
    if (LB.top < LA.top - e / 8 && mid > ty)
        return true;
    const int nA = A.m_nNumLedgerLines, nB = B.m_nNumLedgerLines;
    if (nA == 1 && nB != 1)
        return true;
    if (nA == 1)
        return !(A.m_rcNotes.top - m >= o - A.m_rcNotes.bottom);
    if (nB == 1)
        return false;
    return LA.Height() / (nA - 1) >= LB.Height() / (nB - 1);
}

// For the two copies of a stem with heads on both staves (A in the lower
// stave L, B in the upper H): 1 when the upper copy stays, 0 the lower, -1
// when the heads stand on one side of the gap only.  The chord belongs to
// the stave of the head its stem starts from (the lowest of a stem up, the
// highest of a stem down): the voice it takes time in is that stave's.
int SplitChordOwner(const CLocStave& H, const CLocStave& L, const CLocStem& A, const CLocStem& B)
{
    const int x = A.m_rcVertStick.left;
    const int mid = (BottomAt(H, x) + TopAt(L, x) + 1) / 2;
    bool upper = false, lower = false;
    for (const CLocStem* stem : {&A, &B})
        for (int i = 0; i < stem->m_nFirstEmptyNote && i < CLocStem::kMaxNotes; ++i) {
            const CRect& r = stem->m_LocNotes[i].m_rcNoteHead;
            ((r.top + r.bottom) / 2 < mid ? upper : lower) = true;
        }
    if (!upper || !lower)
        return -1;
    return A.m_dirStem == CLocStem::UPPER ? 0 : 1;
}

// Whether a stem holds heads drawn on the neighbouring stave.
bool HasVisitingHeads(const CLocStem& stem)
{
    for (int i = 0; i < stem.m_nFirstEmptyNote && i < CLocStem::kMaxNotes; ++i)
        if (stem.m_LocNotes[i].m_nVisiting != 0)
            return true;
    return false;
}

// Whether every head of a is a head of b: the two boxes share half the
// smaller one (heads a second apart touch, two readings of one head
// overlap).
bool HeadsCoveredBy(const CLocStem& a, const CLocStem& b)
{
    if (a.m_nFirstEmptyNote <= 0)
        return false;
    for (int i = 0; i < a.m_nFirstEmptyNote && i < CLocStem::kMaxNotes; ++i) {
        const vireo::Rect ha = VireoUtil::toVireoRect(a.m_LocNotes[i].m_rcNoteHead);
        bool met = false;
        for (int j = 0; j < b.m_nFirstEmptyNote && j < CLocStem::kMaxNotes && !met; ++j) {
            const vireo::Rect hb = VireoUtil::toVireoRect(b.m_LocNotes[j].m_rcNoteHead);
            const long long smaller = std::min(Area(ha), Area(hb));
            met = smaller > 0 && 2LL * ha.intersectionArea(hb) >= smaller;
        }
        if (!met)
            return false;
    }
    return true;
}

} // namespace

void CLocPage::CorrectStemsCollisionsOnStave()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        CLocStaveParams& params = stave.GetParams();
        const int h = params.m_nStaveHeight;
        for (int i = 0; i < stave.m_nFirstEmptyStem;) {
            bool removedA = false;
            try {
                for (int j = i + 1; j < stave.m_nFirstEmptyStem;) {
                    CLocStem& A = stave.m_LocStems[i];
                    CLocStem& B = stave.m_LocStems[j];
                    if (B.m_rcFull.right < A.m_rcFull.left - h)
                        break;
                    CorrectPortatoLedgerCollisions(A, B, params);
                    if ((A.m_rcFull & B.m_rcFull).IsRectEmpty()) {
                        ++j;
                        continue;
                    }
                    int which = 0;
                    if (A.CorrectNoteAccCollision(B, which, params) || A.CorrectNoteFlagCollision(B, which, params) ||
                        A.CorrectNoteNoteCollision(B, which, params)) {
                        if (which == 0) {
                            RemoveStem(s, j);
                            continue;
                        }
                        RemoveStem(s, i);
                        removedA = true;
                        break;
                    }
                    A.CorrectAccAccCollision(B, params);
                    ++j;
                }
            } catch (const CLocExc&) {
            }
            if (!removedA)
                ++i;
        }
    }
}

void CLocPage::CorrectStemsCollisionsBetweenStaves()
{
    const int count = GetStaveCount();
    for (int l = 1; l < count; ++l) {
        try {
            CLocStave& L = *m_apStaves[l];
            int h = l - 1;
            if (IsOssia(L)) {
                while (h >= 0 && IsOssia(*m_apStaves[h]))
                    --h;
                if (h < 0)
                    continue;
            }
            if ((FlagsOf(*m_apStaves[h]) & 0x4) != 0) {
                while (h >= 0 && (FlagsOf(*m_apStaves[h]) & 0x1) != 0)
                    --h;
                if (h < 0)
                    continue;
            }
            if (L.m_nFirstEmptyStem == 0)
                continue;
            CLocStave& H = *m_apStaves[h];
            CLocStaveParams& lp = L.GetParams();
            CLocStaveParams& hp = H.GetParams();

            // The copies a stem left in both staves: one of them stays.
            int start = 0;
            for (int j = 0; j < L.m_nFirstEmptyStem;) {
                CLocStem& A = L.m_LocStems[j];
                if (!A.m_bDuplicated) {
                    ++j;
                    continue;
                }
                start = std::max(start - 1, 0);
                int k = start;
                for (; k < H.m_nFirstEmptyStem && H.m_LocStems[k].m_rcVertStick.right >= A.m_rcVertStick.left; ++k)
                    if (H.m_LocStems[k].m_bDuplicated && !(H.m_LocStems[k].m_rcVertStick & A.m_rcVertStick).IsRectEmpty())
                        break;
                start = k;
                if (k >= H.m_nFirstEmptyStem || H.m_LocStems[k].m_rcVertStick.right < A.m_rcVertStick.left) {
                    ++j;
                    continue;
                }
                CLocStem& B = H.m_LocStems[k];
                CorrectPortatoLedgerCollisions(A, B, lp);
                const int owner = SplitChordOwner(H, L, A, B);
                if (owner >= 0 ? owner == 1 : KeepUpperCopy(H, L, A, B)) {
                    B.JoinWithDuplication(hp, A, lp, 0);
                    RemoveStem(l, j);
                } else {
                    A.JoinWithDuplication(lp, B, hp, 1);
                    RemoveStem(h, k);
                    ++j;
                }
            }

            // Stems of the lower stave that collide with the upper stave's.
            start = 0;
            for (int i = 0; i < L.m_nFirstEmptyStem;) {
                start = std::max(start - 2, 0);
                bool removedA = false;
                int k = start;
                while (k < H.m_nFirstEmptyStem) {
                    CLocStem& A = L.m_LocStems[i];
                    CLocStem& B = H.m_LocStems[k];
                    if (B.m_rcFull.right < A.m_rcFull.left)
                        break;
                    int which = 0;
                    if (HasVisitingHeads(A) || HasVisitingHeads(B)) {
                        // A stem with heads on both staves runs beside the
                        // other stave's own chords: only a stem whose every
                        // head it holds is a copy of it.
                        if (HasVisitingHeads(A) && HeadsCoveredBy(B, A)) {
                            RemoveStem(h, k);
                            continue;
                        }
                        removedA = HeadsCoveredBy(A, B);
                    } else if (A.CorrectNoteAccCollision(B, which, lp)) {
                        if (which == 0) {
                            RemoveStem(h, k);
                            continue;
                        }
                        removedA = true;
                    } else {
                        removedA = !(A.m_rcNotes & B.m_rcNotes).IsRectEmpty() || !(A.m_rcVertStick & B.m_rcNotes).IsRectEmpty() ||
                                   !(A.m_rcNotes & B.m_rcVertStick).IsRectEmpty();
                    }
                    if (removedA) {
                        RemoveStem(l, i);
                        break;
                    }
                    ++k;
                }
                start = k;
                if (!removedA)
                    ++i;
            }
        } catch (const CLocExc&) {
        }
    }
}

void CLocPage::CorrectStems()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem;) {
            try {
                if (stave.m_LocStems[k].Correct(stave.GetParams())) {
                    RemoveStem(s, k);
                    continue;
                }
            } catch (const CLocExc&) {
            }
            ++k;
        }
    }
}

} // namespace qn
