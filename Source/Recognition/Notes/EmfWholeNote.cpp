// The whole-note manager: chords gathered per stave, completed and inserted
// into the staves at the end of the pass over unrecognized symbols.
#include "Recognition/Notes/EmfWholeNote.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

// Exchanges the page image that earlier passes erased and the one stored
// before, and rebuilds the run-length image from the one now in place.
void RestorePageImage(CLocPage& page)
{
    page.SwapDIBWithStoredAndUpdateLocRemover();
    page.m_remover.GenerateRLE();
}

// Whether a stem's stick is drawn into a head and ends there: its columns
// inside the head's, one end within the head's rows (past them by up to
// half a line spacing, short of them by up to a quarter: the stick finder
// stops where the blurred head widens the column) and the other more than
// one and a half spacings past the head.  A stem is drawn over the side of
// its own heads; no other voice's stem is drawn into a whole note, which an
// engraver moves aside instead.
bool StickEndsInHead(const CRect& stick, const CRect& head, int spacing)
{
    if (spacing <= 0 || stick.IsRectEmpty() || head.IsRectEmpty())
        return false;
    if (stick.left < head.left + 1 || stick.right > head.right - 1)
        return false;
    const int inside = spacing / 2;   // how far the end may run past the head
    const int outside = spacing / 4;  // how far short of the head it may stop
    const int run = 3 * spacing / 2;
    const bool downward =
        stick.top >= head.top - inside && stick.top <= head.bottom + outside && stick.bottom > head.bottom + run;
    const bool upward =
        stick.bottom <= head.bottom + inside && stick.bottom >= head.top - outside && stick.top < head.top - run;
    return downward || upward;
}

// Runs the restore when the scope ends, on every path.
struct PageImageGuard
{
    CLocPage& page;
    ~PageImageGuard() { RestorePageImage(page); }
};

} // namespace

CEmfWholeNote::CEmfWholeNote(const CStaffCuts* cuts, CLocPage* page) : m_pStaffCuts(cuts), m_pPage(page)
{
    int staves = 0;
    if (page != nullptr)
        while (staves < kMaxStaves && page->FindLocStave(staves) != nullptr)
            ++staves;
    m_aStems.resize(static_cast<size_t>(staves));
}

CEmfWholeNote::~CEmfWholeNote() { Clear(); }

void CEmfWholeNote::Clear() { m_aStems.clear(); }

const std::vector<std::unique_ptr<CLocStem>>& CEmfWholeNote::GetStems(int stave) const
{
    if (stave < 0 || stave >= GetStaveCount())
        throw CLocExc_BadNumStave(stave);
    return m_aStems[static_cast<size_t>(stave)];
}

void CEmfWholeNote::SetStick(CLocStem& stem)
{
    const CRect& notes = stem.m_rcFull;
    const int x = notes.CenterPoint().x;
    stem.m_rcVertStick = CRect(x, notes.top, x, notes.bottom);
}

bool CEmfWholeNote::AddNote(CLocStem& stem, int pitch, const CRect& rect)
{
    if (stem.m_nFirstEmptyNote >= CLocStem::kMaxNotes) {
        ++m_nDropped;
        return false;
    }
    stem.InsertWholeNoteHead(pitch, rect);
    SetStick(stem);
    return true;
}

bool CEmfWholeNote::AddWholeNote(int stave, CLocWholeNote& localizer)
{
    const int n = std::min(localizer.getCount(), static_cast<int>(CLocWholeNote::kMaxNotes));
    if (n <= 0 || m_aStems.empty() || stave < 0 || stave >= GetStaveCount())
        return false;
    auto& list = m_aStems[static_cast<size_t>(stave)];
    const int W = localizer.m_rcNotes[0].Width();
    const int c = localizer.m_rcNotes[0].CenterPoint().x;
    CLocStem* near = nullptr;
    for (auto& stem : list)
        if (std::abs(stem->m_rcFull.CenterPoint().x - c) < 2 * W) {
            near = stem.get();
            break;
        }
    if (near != nullptr) {
        for (int i = 0; i < n; ++i) {
            const int pitch = localizer.m_nPitches[i];
            const CRect& rect = localizer.m_rcNotes[i];
            if (near->HasNote(pitch) || !AddNote(*near, pitch, rect))
                continue;
            near->m_nNumLedgerLines = std::max<int>(near->m_nNumLedgerLines, CalculateLedderLine(pitch, rect, stave));
            if (near->m_rcLedgerLines.IsRectEmpty())
                near->m_rcLedgerLines = rect;
        }
        return true;
    }
    auto stem = std::make_unique<CLocStem>(m_pPage, true);
    int highest = 0;
    for (int i = 0; i < n; ++i) {
        const int pitch = localizer.m_nPitches[i];
        const CRect& rect = localizer.m_rcNotes[i];
        if (!AddNote(*stem, pitch, rect))
            continue;
        highest = stem->m_nFirstEmptyNote == 1 ? pitch : std::max(highest, pitch);
        stem->m_nNumLedgerLines = CalculateLedderLine(highest, rect, stave);
        stem->m_rcLedgerLines = rect;
    }
    list.push_back(std::move(stem));
    return true;
}

int CEmfWholeNote::CalculateLedderLine(int pitch, CRect rect, int stave)
{
    if (m_pPage == nullptr || m_pPage->GetRLE() == nullptr)
        return 0;
    CLocStave* locStave = m_pPage->GetLocStave(stave);
    CLocStaveParams& params = locStave->GetParams();
    if (params.m_pStaveDescr == nullptr)
        return 0;
    return CLocWholeNote::CountLedgerLines(pitch, rect, *params.m_pStaveDescr, params, *m_pPage->GetRLE());
}

void CEmfWholeNote::CorrectStem(CLocStem& stem)
{
    if (stem.m_nFirstEmptyNote < 2)
        return;
    stem.SortNotesByPitch();
    // Walk the notes by pitch; after a removal start again over what is left.
    for (bool removed = true; removed;) {
        removed = false;
        stem.SortNotesByPitch();
        for (int i = 0; i < CLocStem::kMaxNotes && stem.m_apLocNotesByPitch[i] != nullptr && !removed; ++i)
            for (int j = i + 1; j < CLocStem::kMaxNotes && stem.m_apLocNotesByPitch[j] != nullptr; ++j) {
                const CLocNote& a = *stem.m_apLocNotesByPitch[i];
                const CLocNote& b = *stem.m_apLocNotesByPitch[j];
                if (std::abs(a.m_nEMFPitch - b.m_nEMFPitch) != 1 ||
                    4 * std::abs(a.m_rcNoteHead.left - b.m_rcNoteHead.left) >= a.m_rcNoteHead.Width())
                    continue;
                const CLocNote* onLine = a.m_nEMFPitch % 2 == 0 ? &a : &b;
                stem.RemoveNote(static_cast<int>(onLine - stem.m_LocNotes), true);
                removed = true;
                break;
            }
    }
    stem.RecalculateNoteRects();
}

void CEmfWholeNote::InsertStem(int stave, CLocStem stem)
{
    if (m_pPage == nullptr)
        return;
    try {
        CLocStave* locStave = m_pPage->GetLocStave(stave);
        const int left = stem.m_rcVertStick.left;
        int pos = 0;
        while (pos < locStave->GetStemCount() && locStave->GetLocStem(pos).m_rcVertStick.left >= left)
            ++pos;
        const int index = locStave->InsertStem(pos, stem);
        m_pPage->m_mgrBeam.CorrectAfterStemInsert(stave, index, 0);
    } catch (const CLocExc&) {
        // A full stave: the stem is not inserted.
    }
}

int CEmfWholeNote::GiveHeadsToStems(int stave, CLocStem& whole)
{
    if (m_pPage == nullptr || stave < 0 || m_pPage->FindLocStave(stave) == nullptr)
        return 0;
    CLocStave& locStave = *m_pPage->GetLocStave(stave);
    const int s = locStave.GetParams().GetLineSpacing();
    int given = 0;
    for (int i = std::min<int>(whole.m_nFirstEmptyNote, CLocStem::kMaxNotes) - 1; i >= 0; --i) {
        const CLocNote& head = whole.GetLocNote(i);
        CLocStem* owner = nullptr;
        for (int j = 0; j < locStave.GetStemCount() && owner == nullptr; ++j) {
            CLocStem& stem = locStave.GetLocStem(j);
            if (stem.m_bIsWholeNoteStem == 0 && stem.m_nFirstEmptyNote > 0 &&
                stem.m_nFirstEmptyNote < CLocStem::kMaxNotes && !stem.HasNote(head.m_nEMFPitch) &&
                StickEndsInHead(stem.m_rcVertStick, head.m_rcNoteHead, s))
                owner = &stem;
        }
        if (owner == nullptr)
            continue;
        CLocNote note(m_pPage, head.m_rcNoteHead, head.m_nEMFPitch, 0, 0);
        note.m_dwAccidental = CLocNote::kNoAccidental;
        note.m_bRecognized = 1;
        note.m_bSolid = owner->m_bSolidNotes != 0 ? 1 : 0;
        note.m_bLeft = head.m_rcNoteHead.CenterPoint().x < owner->m_rcVertStick.CenterPoint().x ? 1 : 0;
        owner->InsertNote(note, true);
        ++owner->m_nNumNotes[note.m_bLeft != 0 ? CLocStem::LEFT : CLocStem::RIGHT];
        owner->SortNotesByPitch();
        whole.RemoveNote(i, true);
        ++given;
    }
    if (given > 0 && whole.m_nFirstEmptyNote > 0)
        whole.RecalculateNoteRects();
    return given;
}

bool CEmfWholeNote::InsertStems()
{
    if (m_aStems.empty() || m_pPage == nullptr)
        return false;
    PageImageGuard restore{*m_pPage};
    RestorePageImage(*m_pPage);
    const CRecogRoutines* context = m_pPage->GetContext();
    for (int k = 0; k < GetStaveCount(); ++k) {
        for (auto& held : m_aStems[static_cast<size_t>(k)]) {
            CLocStem& stem = *held;
            try {
                CorrectStem(stem);
                GiveHeadsToStems(k, stem);
                if (stem.m_nFirstEmptyNote == 0)
                    continue;
                if (m_pPage->m_mgrTimeSign.MaxIntersectionArea(VireoUtil::toVireoRect(stem.m_rcFull)) > 0)
                    continue;   // a time-signature digit
                CLocStaveParams& params = m_pPage->GetLocStave(k)->GetParams();
                stem.SortNotesByPitch();
                stem.RecognizeNotesAccidentals(params, 0);
                stem.RecognizeArticulation(params);
                const int s = params.GetLineSpacing();
                stem.m_nNumDots = 0;
                if (context != nullptr && s > 0) {
                    const CRect& full = stem.m_rcFull;
                    int left = full.right + static_cast<int>(0.3 * s);
                    int right = full.right + static_cast<int>(1.2 * s);
                    const int top = full.top - static_cast<int>(0.3 * s), bottom = full.bottom;
                    const int rows = std::max(1, bottom - top + 2);
                    std::vector<short> projection(static_cast<size_t>(rows), 0), runs(static_cast<size_t>(6 * rows), 0);
                    while (stem.m_nNumDots < 3 && right > left && bottom > top) {
                        const QNRECT area{static_cast<short>(left), static_cast<short>(top), static_cast<short>(right),
                                          static_cast<short>(bottom)};
                        QNRECT dot{};
                        const short end = context->IsDotInRect(
                            area, projection.data(), runs.data(), static_cast<int>(runs.size()),
                            static_cast<short>(0.2 * s), static_cast<short>(0.7 * s), 0, &dot);
                        if (end == 0)
                            break;
                        const vireo::Rect box{dot.left, dot.top, dot.right - dot.left + 1, dot.bottom - dot.top};
                        if (!context->DotVerify(box, params.m_nStaveHeight))
                            break;
                        ++stem.m_nNumDots;
                        stem.m_xMaxDots = std::max<int>(stem.m_xMaxDots, dot.right + 1);
                        if (end <= left)
                            break;   // no progress: the same dot again
                        left = end;
                        right = end + static_cast<int>(1.2 * s);
                    }
                }
                if (stem.m_nArticulation != -1 &&
                    (stem.m_nArticulation & (CLocStem::ART_PORTATO_UP | CLocStem::ART_PORTATO_DOWN)) != 0)
                    stem.CorrectPortatoLedgerCollision(stem.m_rcLedgerLines, params);
                stem.CalcFullRect(1);
                InsertStem(k, stem);
            } catch (const CLocExc&) {
                // The stem is dropped; the others go on.
            }
        }
    }
    // The new stems against their neighbours on the stave.
    m_pPage->CorrectStemsCollisionsOnStave();
    return true;
}

// --- Voices of a chord --------------------------------------------------------------------

std::vector<int> CEmfWholeNote::VoiceSplitPitches(CLocStem& stem, int count)
{
    std::vector<int> pitches;
    const int n = std::min<int>(stem.m_nFirstEmptyNote, CLocStem::kMaxNotes);
    if (n < 2 || count <= 0)
        return pitches;
    stem.SortWholeNotesByPitch();
    std::vector<std::pair<int, int>> places(static_cast<size_t>(count), {0, 0});   // gap, upper pitch
    for (int i = 0; i + 1 < n; ++i) {
        const int low = stem.m_apLocNotesByPitch[i]->m_nEMFPitch;
        const int high = stem.m_apLocNotesByPitch[i + 1]->m_nEMFPitch;
        const int gap = high - low;
        if (gap < 4)
            continue;
        // The places stay ordered by falling gap: the ones below the place
        // taken move down, so the widest gaps keep their places.
        for (size_t k = 0; k < places.size(); ++k)
            if (gap > places[k].first) {
                places.insert(places.begin() + static_cast<std::ptrdiff_t>(k), {gap, high});
                places.pop_back();
                break;
            }
    }
    for (const auto& place : places)
        if (place.first > 0)
            pitches.push_back(place.second);
    // Split from the lowest voice up, so that every split pitch is still on
    // the stem when its turn comes.
    std::sort(pitches.begin(), pitches.end());
    pitches.erase(std::unique(pitches.begin(), pitches.end()), pitches.end());
    return pitches;
}

namespace {

// Moves the notes below each split pitch, lowest first, into new stems.
std::vector<CLocStem> SplitVoices(CLocStem& stem, const std::vector<int>& pitches, const CLocPage* page)
{
    std::vector<CLocStem> parts;
    for (const int pitch : pitches) {
        bool held = false;
        for (int i = 0; i < std::min<int>(stem.m_nFirstEmptyNote, CLocStem::kMaxNotes); ++i)
            held = held || stem.GetLocNote(i).m_nEMFPitch == pitch;
        if (!held)
            continue;
        CLocStem lower(page, true);
        stem.DivideWholeNoteCluster(lower, pitch);
        if (lower.m_nFirstEmptyNote > 0)
            parts.push_back(lower);
    }
    return parts;
}

} // namespace

void CEmfWholeNote::VoicesAnalize()
{
    for (auto& list : m_aStems) {
        const size_t count = list.size();
        for (size_t k = 0; k < count; ++k) {
            CLocStem& stem = *list[k];
            for (CLocStem& part : SplitVoices(stem, VoiceSplitPitches(stem, 3), m_pPage))
                list.push_back(std::make_unique<CLocStem>(part));
        }
    }
}

void CEmfWholeNote::InsertWithVoicesSplit(CLocStave& stave, CLocStem stem, int index, bool limit)
{
    std::vector<CLocStem> parts;
    if (stem.m_nFirstEmptyNote >= 2)
        parts = SplitVoices(stem, VoiceSplitPitches(stem, limit ? 3 : 4), m_pPage);
    parts.push_back(stem);
    try {
        int at = index;
        for (const CLocStem& part : parts) {
            const int inserted = stave.InsertStem(at, part);
            if (m_pPage != nullptr)
                m_pPage->m_mgrBeam.CorrectAfterStemInsert(stave.GetNumber(), inserted, 0);
            at = inserted + 1;
        }
    } catch (const CLocExc&) {
        // A full stave: the parts not inserted yet are dropped.
    }
}

} // namespace qn
