// The measure's share of the clean-up after recognition: vertical events
// that recognition split are joined again, lyric lines are compacted, ties
// are completed, and the note heads that recognized tie arcs belong to are
// found (two arcs that claim one chord note are spread over the chord).
#include "Score/Structure/Measure.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Structure/ArcheInfo.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/RecogRect.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Structure/System.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Chunks/TimeSignatureChunk.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <list>
#include <utility>
#include <vector>

namespace qn {

namespace {

constexpr int kNoDistance = INT_MAX;

// The measure's vertical events in list order.
std::vector<CVerticalEventChunk*> EventsOf(const std::list<CMeasureChunk*>& chunks)
{
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : chunks)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            events.push_back(event);
    return events;
}

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The pitches (staff steps) of the heads of an event's stems.
std::vector<int> HeadPitches(const CVerticalEventChunk& event)
{
    std::vector<int> pitches;
    for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot)
        if (const auto* stem = dynamic_cast<const CStemChunk*>(event.GetVoiceChunk(slot)))
            for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                pitches.push_back(note->GetPitch());
    return pitches;
}

// The share of a head's width by which the heads of a later event may reach
// back over those of the event before and still stand beside them: the
// next beat squeezed against the heads before it touches them, while two
// voices of one moment that an engraver moves apart a little still share
// half a head or more.
constexpr double kBesideOverlapShare = 0.25;

// Whether `event` is the next moment after `receiver` rather than a voice of
// it shifted aside: its heads stand right of the receiver's, reaching back
// over them by less than a quarter of a head, and none of them comes within a step
// of a head of the receiver.  Two voices of one moment stand side by side
// only where their heads would meet (a unison or a second); heads a third
// or more apart share a column.  Events with a rest say nothing here.
bool StandsBesideAsNextMoment(const CVerticalEventChunk& event, const CVerticalEventChunk& receiver,
                              double headWidth)
{
    if (headWidth <= 0.0 || event.GetVoicesCount(false) != event.GetVoicesCount(true) ||
        receiver.GetVoicesCount(false) != receiver.GetVoicesCount(true))
        return false;
    const double overlap =
        static_cast<double>(receiver.GetRecogPosRight()) - static_cast<double>(event.GetRecogPosLeft());
    if (overlap >= headWidth * kBesideOverlapShare)
        return false;
    const std::vector<int> mine = HeadPitches(event), before = HeadPitches(receiver);
    if (mine.empty() || before.empty())
        return false;
    for (int a : mine)
        for (int b : before)
            if (std::abs(a - b) <= 1)
                return false;
    return true;
}

// Whether `event` holds rests alone, standing clear right of `receiver` at
// the height of one of the heads of its beamed stems: the rest is the next
// moment squeezed against the event before (a chord of a second, whose
// heads reach right of its stem), not another voice of the same moment,
// whose rest an engraver moves above or below the heads, never level with
// them beside.  Beside a stem of no beam the "rest" may be its flag, which
// stands level with the head the same way.
bool RestLevelBesideHeads(const CVerticalEventChunk& event, const CVerticalEventChunk& receiver)
{
    if (event.GetVoicesCount(true) != 0 || event.GetRecogPosLeft() <= receiver.GetRecogPosRight())
        return false;
    for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot) {
        const CDurationChunk* rest = event.GetVoiceChunk(slot);
        if (rest == nullptr)
            continue;
        const CRecogRect& own = rest->GetRecogRect();
        if (own.m_nPage < 0 || own.m_rect.IsRectEmpty())
            return false;
        for (int other = 0; other < CVerticalEventChunk::kVoices; ++other)
            if (const auto* stem = dynamic_cast<const CStemChunk*>(receiver.GetVoiceChunk(other));
                stem != nullptr && stem->GetBeam() != nullptr)
                for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note)) {
                    const CRecogRect& head = note->GetRecogRect();
                    if (head.m_nPage == own.m_nPage && !head.m_rect.IsRectEmpty() &&
                        head.m_rect.top < own.m_rect.bottom && own.m_rect.top < head.m_rect.bottom)
                        return true;
                }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The chunks' side

bool CNoteChunk::Recog_IsNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const
{
    distance = kNoDistance;
    const CRecogRect& area = GetRecogRect();
    if (area.m_nPage == -1)
        return false;
    const CRect& r = area.m_rect;
    // 64 bits throughout: page coordinates come from recognition.
    const long long left = r.left;
    const long long right = r.right;
    const long long top = r.top;
    const long long bottom = r.bottom;
    const long long w = right - left;
    const long long h = bottom - top;
    const CPoint& p = start ? arc.m_leftEnd : arc.m_rightEnd;
    const long long px = p.x;
    const long long py = p.y;
    if (start ? px <= left - 3 * w : px >= right + 3 * w)
        return false;
    const bool turnedUp = arc.m_nTurned == 1;
    const long long low = turnedUp ? top - h / 2 : top - h * 6 / 5;
    const long long high = turnedUp ? bottom + h * 6 / 5 : bottom + h / 2;
    if (py < low || py > high)
        return false;
    const long long cx = (left + right) / 2;
    const long long cy = (top + bottom) / 2;
    long long t = py - cy;
    if ((turnedUp && py > cy) || (!turnedUp && py < cy))
        t *= 2;
    const long long dx = px - cx;
    const long long squared = dx * dx + t * t;
    if (squared >= 25 * (w * w + h * h))
        return false;
    distance = ClampToInt(squared);
    return true;
}

CNoteChunk* CStemChunk::Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const
{
    distance = kNoDistance;
    CNoteChunk* found = nullptr;
    for (CNoteChunk* note : m_notes.GetList()) {
        int d = kNoDistance;
        if (note->Recog_IsNoteHeadForTie(arc, start, d) && (found == nullptr || d < distance)) {
            found = note;
            distance = d;
        }
    }
    return found;
}

namespace {

// The note takes the free side of the half tie.  The shape is recorded
// before (so that undo gives the old one back) and after it is rebuilt from
// both notes (so that redo gives the same tie).
void CompleteTie(CScoreOperator* op, CTieChunkData* tie, CNoteChunk* note)
{
    const bool records = OperatorRecords(op);
    if (records) {
        tie->RecordShape(op);
        op->ExecuteAtom(new COpLongChunkAssociate(tie, note));
    } else {
        COpLongChunkAssociate::DoIt(tie, note);
    }
    tie->CheckMeasures();
    if (records)
        tie->RecordShape(op);
}

// A tie joins a note to the next one of its pitch: where two voices of an
// event share that pitch (a held note and a short one struck with it), the
// tie leaves the note that lasts until the tied note begins, or, into the
// next measure, the one held longest.
void TieFromTheHeldUnison(CScoreOperator* op, CNoteChunk* note)
{
    CTieChunkData* tie = note->GetTie(1);
    CNoteChunk* last = tie != nullptr ? tie->GetLastNote() : nullptr;
    if (last == nullptr || tie->GetFirstNote() != note)
        return;
    const CStemChunk* stem = note->GetStem();
    const CStemChunk* lastStem = last->GetStem();
    const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    const CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
    const CMeasure* lastMeasure = lastStem != nullptr ? lastStem->GetParentMeasure() : nullptr;
    if (event == nullptr || measure == nullptr || lastMeasure == nullptr)
        return;
    const bool sameMeasure = measure == lastMeasure;
    if (!sameMeasure && measure->GetNextMeasure() != lastMeasure)
        return;
    const long long arrival = sameMeasure ? lastStem->GetTimePos() : 0;
    // How far the note's end misses the tie's arrival (the smaller, the better).
    const auto miss = [&](const CStemChunk* held) {
        const long long end = static_cast<long long>(held->GetTimePos()) + held->GetLogTimeDur(true);
        return sameMeasure ? std::llabs(end - arrival) : -end;
    };
    CNoteChunk* best = note;
    long long bestMiss = miss(stem);
    if (sameMeasure && bestMiss == 0)
        return;
    for (const CDurationChunk* chunk : event->GetVoices()) {
        if (chunk == nullptr || chunk == stem || chunk->GetType() != CStemChunk::kType)
            continue;
        const auto* other = static_cast<const CStemChunk*>(chunk);
        CNoteChunk* partner = other->FindNote(note->GetPitch());
        if (partner == nullptr || partner->GetTie(1) != nullptr || partner == last)
            continue;
        const long long m = miss(other);
        if (m < bestMiss) {
            best = partner;
            bestMiss = m;
        }
    }
    if (best == note)
        return;
    const bool records = OperatorRecords(op);
    if (records) {
        tie->RecordShape(op);
        op->ExecuteAtom(new COpLongChunkDeassociate(tie, note));
        op->ExecuteAtom(new COpLongChunkAssociate(tie, best));
    } else {
        COpLongChunkDeassociate::DoIt(tie, note);
        COpLongChunkAssociate::DoIt(tie, best);
    }
    tie->CheckMeasures();
    if (records)
        tie->RecordShape(op);
}

} // namespace

void CStemChunk::PostRecog_ManageTies(CScoreOperator* op)
{
    std::vector<CStemChunk*> tied{this};
    const std::vector<CNoteChunk*> notes(m_notes.GetList().begin(), m_notes.GetList().end());
    for (CNoteChunk* note : notes) {
        CTieChunkData* incoming = note->GetTie(0);
        if (incoming != nullptr && !incoming->IsUsefull()) {
            CNoteChunk* before = note->FindTiePairCandidateBack();
            if (before != nullptr) {
                CompleteTie(op, incoming, before);
                CStemChunk* stem = before->GetStem();
                if (stem != nullptr && std::find(tied.begin(), tied.end(), stem) == tied.end())
                    tied.push_back(stem);
            } else {
                incoming->Remove(op, nullptr);
            }
        }
        CTieChunkData* outgoing = note->GetTie(1);
        if (outgoing != nullptr && !outgoing->IsUsefull()) {
            CNoteChunk* after = note->FindTiePairCandidate();
            if (after != nullptr) {
                if (CTieChunkData* taken = after->GetTie(0))
                    taken->Remove(op, nullptr);
                CompleteTie(op, outgoing, after);
            } else {
                outgoing->Remove(op, nullptr);
            }
        }
    }
    for (CNoteChunk* note : notes)
        TieFromTheHeldUnison(op, note);
    for (CStemChunk* stem : tied)
        if (stem->CanDeleteMultiTie())
            stem->InsertMultiTie(op, false);
}

void CVerticalEventChunk::CalcRecogNoteheadWidth(double& sum, int& count) const
{
    for (const CDurationChunk* chunk : m_voices)
        if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk)) {
            int widths = 0;
            int heads = 0;
            stem->CalcRecogNoteheadWidth(widths, heads);
            sum += widths;
            count += heads;
        }
}

void CVerticalEventChunk::PostRecog_ManageTies(CScoreOperator* op)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (auto* stem = dynamic_cast<CStemChunk*>(chunk))
            stem->PostRecog_ManageTies(op);
}

CNoteChunk* CVerticalEventChunk::Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const
{
    distance = kNoDistance;
    CNoteChunk* found = nullptr;
    for (const CDurationChunk* chunk : m_voices) {
        const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
        if (stem == nullptr)
            continue;
        int d = kNoDistance;
        CNoteChunk* note = stem->Recog_FindNoteHeadForTie(arc, start, d);
        if (note != nullptr && (found == nullptr || d < distance)) {
            found = note;
            distance = d;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// The measure

int CMeasure::RecogJoinThreshold(int setting, double width)
{
    if (setting < 0)
        return -1;
    const auto index = static_cast<std::size_t>(std::min<int>(setting, static_cast<int>(kRecogJoinShares.size()) - 1));
    const double scaled = std::trunc(width * kRecogJoinShares[index] + 0.5);
    if (!(scaled > 0.0))
        return 0;
    return scaled >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(scaled);
}

void CMeasure::PostRecogRecalculation(CScoreOperator* op)
{
    for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(m_chunks.begin(), m_chunks.end()))
        if (Contains(chunk))
            chunk->PostRecogRecalculation();
    const int setting = CGProperties::GetHiddenInt(kSettingRecogJoin, 1);
    if (setting >= 0)
        PostRecogJoinVEs(RecogJoinThreshold(setting, CalcRecogNoteheadWidth()), op);
    PostRecogOptimizeLyric();
    SetupTimePositions(false);
}

double CMeasure::CalcRecogNoteheadWidth() const
{
    // Recognized rectangles are in the page's pixels: a measure without a
    // recognized head takes the width from the other staves' measures of
    // its system, which stand on the same page; with none there either
    // there is no width (the score's own line distance is in other units).
    const auto headsOf = [](const CMeasure& measure, double& sum, int& count) {
        for (const CVerticalEventChunk* event : EventsOf(measure.m_chunks))
            if (event->GetGraceType() == kGraceNone)
                event->CalcRecogNoteheadWidth(sum, count);
    };
    double sum = 0.0;
    int count = 0;
    headsOf(*this, sum, count);
    if (count < 1 && m_pSystem != nullptr)
        for (int k = 0; k < m_pSystem->GetNumOfMeasures(); ++k)
            if (const CMeasure* other = m_pSystem->GetMeasureRef(k); other != nullptr && other != this)
                headsOf(*other, sum, count);
    return count < 1 ? 0.0 : sum / count;
}

void CMeasure::PostRecogJoinVEs(int threshold, CScoreOperator* op)
{
    if (GetNumStaffLines() > 5)
        return;
    const std::vector<CVerticalEventChunk*> events = EventsOf(m_chunks);
    auto first = std::find_if(events.begin(), events.end(), [](const CVerticalEventChunk* event) {
        return event->GetGraceType() == kGraceNone && !event->HasTabulatureStems();
    });
    if (first == events.end())
        return;
    CVerticalEventChunk* receiver = *first;
    const double headWidth = CalcRecogNoteheadWidth();
    unsigned char counter = 0;
    for (auto it = first + 1; it != events.end(); ++it) {
        CVerticalEventChunk* event = *it;
        if (event->GetGraceType() != kGraceNone || event->GetVoicesCount(false) == 0)
            continue;
        const long long gap =
            static_cast<long long>(event->GetRecogPosLeft()) - static_cast<long long>(receiver->GetRecogPosRight());
        if (gap > threshold || !event->CanBeJoinedWith(receiver) ||
            StandsBesideAsNextMoment(*event, *receiver, headWidth) || RestLevelBesideHeads(*event, *receiver)) {
            receiver = event;
            counter = 0;
            continue;
        }
        const int position = receiver->GetLogicalPos();
        event->MoveAllLongSymbolBegsTo(op, position - 1, false, true);
        event->MoveAllLongSymbolEndsTo(op, position + 1, false, true);
        for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot) {
            CDurationChunk* chunk = event->GetVoiceChunk(slot);
            if (chunk == nullptr)
                continue;
            chunk->RemoveSelf(false);
            if (!chunk->InsertSelfToVE(receiver)) {
                // The receiver is full after all: the chunk stays where it was.
                chunk->InsertSelfToVE(event);
                continue;
            }
            ++counter;
            chunk->SetDrawPriorityDirect(counter);
            receiver->SetupDravingPriorityByRecognition();
        }
        const int lines = std::max(receiver->GetNumLyricLines(), event->GetNumLyricLines());
        for (int line = 0; line < lines; ++line) {
            CLyricSyllabe joined = receiver->GetLyric(line);
            if (joined.JoinWith(event->GetLyric(line)))
                receiver->SetLyricLineDirect(joined, line);
        }
    }
    PostRecogRemoveEmptyVEs();
}

void CMeasure::PostRecogRemoveEmptyVEs()
{
    for (CVerticalEventChunk* event : EventsOf(m_chunks))
        if (event->GetVoicesCount(false) == 0)
            event->RemoveSelfFromMeasure(this, true, nullptr);
}

int CMeasure::PostRecogOptimizeLyric()
{
    const std::vector<CVerticalEventChunk*> events = EventsOf(m_chunks);
    int lines = 0;
    for (const CVerticalEventChunk* event : events)
        lines = std::max(lines, event->GetNumLyricLines());
    std::vector<bool> emptyThroughout(static_cast<std::size_t>(lines), true);
    for (const CVerticalEventChunk* event : events)
        for (int i = 0; i < event->GetNumLyricLines(); ++i)
            if (!event->GetLyric(i).IsEmpty())
                emptyThroughout[static_cast<std::size_t>(i)] = false;

    // Lines empty in every event close up; the last line is never shifted.
    for (CVerticalEventChunk* event : events)
        for (int i = lines - 2; i >= 0; --i) {
            if (!emptyThroughout[static_cast<std::size_t>(i)])
                continue;
            for (int j = i; j <= lines - 2; ++j) {
                event->SetLyricLineDirect(event->GetLyric(j + 1), j);
                event->SetLyricLineDirect(CLyricSyllabe(), j + 1);
            }
        }

    for (CVerticalEventChunk* event : events) {
        event->OptimizeLyric();
        const int filled = event->GetNumNonEmptyLyric();
        if (filled > 1) {
            RecalculateNumLyricLines();
            return filled;
        }
    }

    // At most one syllable per event: every syllable goes to the first line.
    int result = 0;
    for (CVerticalEventChunk* event : events) {
        result = event->GetNumLyricLines();
        if (event->GetNumLyricLines() < 2)
            continue;
        for (int k = 1; k < event->GetNumLyricLines(); ++k) {
            const CLyricSyllabe syllable = event->GetLyric(k);
            if (syllable.IsEmpty())
                continue;
            event->SetLyricLineDirect(syllable, 0);
            event->SetLyricLineDirect(CLyricSyllabe(), k);
            event->OptimizeLyric();
            result = 0;
            break;
        }
    }
    RecalculateNumLyricLines();
    return result;
}

void CMeasure::PostRecog_ManageTies(CScoreOperator* op)
{
    for (CVerticalEventChunk* event : EventsOf(m_chunks))
        if (Contains(event))
            event->PostRecog_ManageTies(op);
}

CNoteChunk* CMeasure::Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, bool neighbours, int& distance,
                                               const std::vector<CArcheInfo*>* arcs)
{
    int best = kNoDistance;
    CNoteChunk* head = nullptr;
    if (neighbours && m_pStaff != nullptr && m_pSystem != nullptr) {
        const int index = m_pStaff->GetIndex();
        const CSystem* next = m_pSystem->GetNextSystem();
        if (CMeasure* measure = next != nullptr ? next->GetMeasure(index) : nullptr) {
            int d = kNoDistance;
            if (CNoteChunk* note = measure->Recog_FindNoteHeadForTie(arc, start, false, d, nullptr)) {
                head = note;
                best = d;
            }
        }
        const CSystem* previous = m_pSystem->GetPrevSystem();
        if (CMeasure* measure = previous != nullptr ? previous->GetMeasure(index) : nullptr) {
            CNoteChunk* nearest = nullptr;
            int nearestDistance = kNoDistance;
            for (const CVerticalEventChunk* event : EventsOf(measure->m_chunks)) {
                int d = kNoDistance;
                CNoteChunk* note = event->Recog_FindNoteHeadForTie(arc, start, d);
                if (note != nullptr && d < nearestDistance) {
                    nearest = note;
                    nearestDistance = d;
                }
            }
            if (nearest != nullptr && nearestDistance < best) {
                head = nearest;
                best = nearestDistance;
            }
        }
    }
    for (const CVerticalEventChunk* event : EventsOf(m_chunks)) {
        int d = kNoDistance;
        CNoteChunk* note = event->Recog_FindNoteHeadForTie(arc, start, d);
        if (note != nullptr && d < best) {
            head = note;
            best = d;
        }
    }
    head = Recog_ResolveDuplicateTies(arc, start, head, best, arcs);
    distance = best;
    return head;
}

CNoteChunk* CMeasure::Recog_ResolveDuplicateTies(const CArcheInfo& arc, bool start, CNoteChunk* head, int& distance,
                                                 const std::vector<CArcheInfo*>* arcs)
{
    if (head == nullptr || arcs == nullptr || arcs->empty())
        return head;
    const CArcheInfo* competitor = nullptr;
    for (const CArcheInfo* other : *arcs) {
        // The arc itself in the list competes with nobody.
        if (other == nullptr || other == &arc)
            continue;
        int scratch = kNoDistance;
        if (Recog_FindNoteHeadForTie(*other, start, true, scratch, nullptr) != head)
            continue;
        if (competitor != nullptr)
            return head;  // three arcs on one head: left as found
        competitor = other;
    }
    if (competitor == nullptr)
        return head;
    const CStemChunk* stem = head->GetStem();
    if (stem == nullptr)
        return head;
    const std::vector<CNoteChunk*> notes(stem->GetNotes().GetList().begin(), stem->GetNotes().GetList().end());
    // Sums of two distances in 64 bits: each may be close to INT_MAX.
    long long bestSum = kNoDistance;
    CNoteChunk* result = head;
    for (std::size_t a = 0; a < notes.size(); ++a)
        for (std::size_t b = a + 1; b < notes.size(); ++b) {
            int d1 = kNoDistance;
            int d2 = kNoDistance;
            if (notes[a]->Recog_IsNoteHeadForTie(arc, start, d1) &&
                notes[b]->Recog_IsNoteHeadForTie(*competitor, start, d2) &&
                static_cast<long long>(d1) + d2 < bestSum) {
                bestSum = static_cast<long long>(d1) + d2;
                result = notes[a];
                distance = d1;
            }
            if (notes[b]->Recog_IsNoteHeadForTie(arc, start, d1) &&
                notes[a]->Recog_IsNoteHeadForTie(*competitor, start, d2) &&
                static_cast<long long>(d1) + d2 < bestSum) {
                bestSum = static_cast<long long>(d1) + d2;
                result = notes[b];
                distance = d1;
            }
        }
    return result;
}

// ---------------------------------------------------------------------------
// The system

void CSystem::PostRecogRecalculation(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->PostRecogRecalculation(op);
}

namespace {

// A first bar whose notes begin this many head widths or more after its
// opening signs holds silent beats before them that the page prints no rest
// for; a pickup's first note stands one to two heads after the time
// signature.
constexpr double kSilentStartHeads = 4.0;

// The leftmost and rightmost events of the bar give its pixels per logical
// unit only where they stand this many head widths apart or more: the heads
// of one chord or of the voices of one beat differ by a pixel or two on the
// page and a few units, and their ratio says nothing of the bar's scale.
constexpr double kScaleSpanHeads = 1.0;

} // namespace

bool CSystem::PostRecogFillSilentStart(CScoreOperator* op)
{
    const CTimeSignatureChunk* time = GetTimeSignature();
    if (!IsFirst() || time == nullptr || time->GetTimeDuration() <= 0)
        return false;
    const auto bar = static_cast<uint32_t>(time->GetTimeDuration());
    // The logical positions of the column's measures count from the end of
    // their opening signs on one scale, and their events keep their page
    // rectangles: the leftmost and rightmost events give pixels per unit.
    const CVerticalEventChunk* left = nullptr;
    const CVerticalEventChunk* right = nullptr;
    struct Filling {
        CMeasure* measure;
        const CVerticalEventChunk* first;
        uint32_t missing;
        std::array<bool, 4> voices;
    };
    std::vector<Filling> fillings;
    std::vector<CMeasure::PlannedStart> starts;
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        const uint32_t content = measure->PlanTimePositions(starts);
        if (content >= bar)
            return false;
        Filling filling{measure, nullptr, bar - content, {}};
        for (const CVerticalEventChunk* event : EventsOf(measure->GetChunks())) {
            const CRecogRect area = event->GetRecogRectUnion();
            if (area.m_nPage < 0 || area.m_rect.IsRectEmpty())
                return false;
            if (filling.first == nullptr)
                filling.first = event;
            if (left == nullptr || area.m_rect.left < left->GetRecogRectUnion().m_rect.left)
                left = event;
            if (right == nullptr || area.m_rect.left > right->GetRecogRectUnion().m_rect.left)
                right = event;
            if (event->GetGraceType() == kGraceNone)
                for (int v = 0; v < 4; ++v)
                    filling.voices[static_cast<std::size_t>(v)] =
                        filling.voices[static_cast<std::size_t>(v)] || event->GetVoiceChunk(v) != nullptr;
        }
        if (content > 0 && filling.first != nullptr)
            fillings.push_back(filling);
    }
    if (fillings.empty() || left == nullptr || left == right)
        return false;
    const double pixels = right->GetRecogRectUnion().m_rect.left - left->GetRecogRectUnion().m_rect.left;
    const double units = right->GetLogicalPos() - left->GetLogicalPos();
    const double head = fillings.front().measure->CalcRecogNoteheadWidth();
    if (!(pixels > 0.0) || !(units > 0.0) || !(head > 0.0) || pixels < kScaleSpanHeads * head)
        return false;
    ENF_DURATION value = kQuarter;
    int dots = 0;
    for (const Filling& filling : fillings)
        if (filling.first->GetLogicalPos() * pixels / units < kSilentStartHeads * head ||
            !CDurationChunk::ValueFor(filling.missing, value, dots))
            return false;
    // Each voice of the bar begins with a hidden rest of the silent time.
    for (const Filling& filling : fillings) {
        CDurationChunk::ValueFor(filling.missing, value, dots);
        CVerticalEventChunk* event = CVerticalEventChunk::Create(op, filling.measure, 1);
        if (event == nullptr)
            continue;
        for (int v = 0; v < 4; ++v) {
            if (!filling.voices[static_cast<std::size_t>(v)])
                continue;
            if (CRestChunk* rest = CRestChunk::Create(op, event, v, value)) {
                rest->ChangeDots(op, dots, false);
                rest->SetHidden(op, true);
            }
        }
        filling.measure->SetupTimePositions(false);
    }
    return true;
}

namespace {

// An event stands in the column of another staff's event when their left
// ends lie within this share of a head: heads of one moment stand one under
// the other, those of neighbouring moments a head or more apart.
constexpr double kSameColumnHeads = 0.5;
// An event is far from a moment whose column lies this many heads or more
// away from it (or that no event of the full staff shows).
constexpr double kOtherColumnHeads = 1.5;

// The left end on the page of the recognized chunks of an event, or false.
bool EventLeft(const CVerticalEventChunk* event, int& left)
{
    bool found = false;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        const CDurationChunk* occupant = event->GetVoiceChunk(v);
        if (occupant == nullptr)
            continue;
        const CRecogRect area = occupant->GetRecogRectUnion();
        if (area.m_nPage < 0 || area.m_rect.IsRectEmpty())
            continue;
        left = found ? std::min(left, static_cast<int>(area.m_rect.left)) : static_cast<int>(area.m_rect.left);
        found = true;
    }
    return found;
}

// One moment of a full staff of the bar: its time and its column.
struct ColumnMoment
{
    uint32_t time;
    int left;
};

// The voices of the planned event `index` of the measure wait until `time`
// with hidden rests in an event of their own just before it (each voice
// that would enter earlier waits the time it lacks).  Kept where the event
// then enters at `time` and the measure's new width passes `accept`:
// `starts` and `width` are planned again and true comes back.  Otherwise
// nothing changes: no room for an event before it, a wait no value can
// write, or a trial the test refuses.
// The moments (time and column) of the measures that fill the bar exactly,
// and the measures with music that hold less (tablatures left out).
void FullStaffMoments(const std::vector<CMeasure*>& measures, uint32_t bar, std::vector<ColumnMoment>& moments,
                      std::vector<CMeasure*>& short_)
{
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    std::vector<CMeasure::PlannedStart> starts;
    for (CMeasure* measure : measures) {
        if (measure == nullptr || measure->IsTabulatureMeasure())
            continue;
        const uint32_t content = measure->PlanTimePositions(starts);
        if (content + kSlack < bar && content > 0) {
            short_.push_back(measure);
            continue;
        }
        if (content > bar + kSlack || content + kSlack < bar)
            continue;
        for (const CMeasure::PlannedStart& start : starts) {
            int left = 0;
            if (start.event->GetGraceType() == kGraceNone && EventLeft(start.event, left))
                moments.push_back({start.time, left});
        }
    }
}

template <class Accept>
bool WaitWithHiddenRests(CScoreOperator* op, CMeasure& measure, std::vector<CMeasure::PlannedStart>& starts,
                         std::size_t index, uint32_t time, uint32_t& width, Accept accept)
{
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    if (index >= starts.size())
        return false;
    CVerticalEventChunk* event = starts[index].event;
    // The hidden event goes before the grace notes that lead to the event,
    // after whatever event stands before them.
    const std::vector<CVerticalEventChunk*> events = EventsOf(measure.GetChunks());
    auto at = std::find(events.begin(), events.end(), event);
    if (at == events.end())
        return false;
    while (at != events.begin() && (*(at - 1))->GetGraceType() != kGraceNone)
        --at;
    const int before = at != events.begin() ? (*(at - 1))->GetLogicalPos() : 0;
    const int position = (*at)->GetLogicalPos() - 1;
    if (position <= before)
        return false;
    std::array<uint32_t, CVerticalEventChunk::kVoices> ends{};
    for (std::size_t j = 0; j < index; ++j)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* occupant = starts[j].event->GetVoiceChunk(v))
                ends[static_cast<std::size_t>(v)] =
                    starts[j].time + static_cast<uint32_t>(std::max(0, occupant->GetLogTimeDur(true)));
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        ENF_DURATION value = kQuarter;
        int dots = 0;
        const uint32_t end = ends[static_cast<std::size_t>(v)];
        if (event->GetVoiceChunk(v) != nullptr && end < time && !CDurationChunk::ValueFor(time - end, value, dots))
            return false;
    }
    CVerticalEventChunk* silence = CVerticalEventChunk::Create(op, &measure, position);
    if (silence == nullptr)
        return false;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        const uint32_t end = ends[static_cast<std::size_t>(v)];
        if (event->GetVoiceChunk(v) == nullptr || end >= time)
            continue;
        ENF_DURATION value = kQuarter;
        int dots = 0;
        CDurationChunk::ValueFor(time - end, value, dots);
        if (CRestChunk* rest = CRestChunk::Create(op, silence, v, value)) {
            rest->ChangeDots(op, dots, false);
            rest->SetHidden(op, true);
        }
    }
    std::vector<CMeasure::PlannedStart> trial;
    const uint32_t after = measure.PlanTimePositions(trial);
    bool kept = accept(after);
    for (const CMeasure::PlannedStart& start : trial)
        if (start.event == event)
            kept = kept && start.time + kSlack >= time && start.time <= time + kSlack;
    if (!kept) {
        silence->Remove(op, nullptr);
        return false;
    }
    width = after;
    starts = std::move(trial);
    return true;
}

} // namespace

bool CSystem::PostRecogSilentBeatsByColumn(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || signature->GetTimeDuration() <= 0)
        return false;
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    const auto bar = static_cast<uint32_t>(signature->GetTimeDuration());
    std::vector<CMeasure::PlannedStart> starts;
    // The moments of the staves that fill the bar exactly.
    std::vector<ColumnMoment> moments;
    std::vector<CMeasure*> short_;
    FullStaffMoments(m_measures, bar, moments, short_);
    if (moments.empty() || short_.empty())
        return false;
    bool entered = false;
    for (CMeasure* measure : short_) {
        const double head = measure->CalcRecogNoteheadWidth();
        if (!(head > 0.0))
            continue;
        uint32_t content = measure->PlanTimePositions(starts);
        for (std::size_t i = 0; i < starts.size() && content + kSlack < bar; ++i) {
            CVerticalEventChunk* event = starts[i].event;
            int left = 0;
            if (event->GetGraceType() != kGraceNone || !EventLeft(event, left))
                continue;
            const uint32_t time = starts[i].time;
            // The moment whose column the event stands in, and whether a
            // moment at its own time stands near it.
            const ColumnMoment* column = nullptr;
            bool nearOwn = false;
            for (const ColumnMoment& moment : moments) {
                const double apart = std::abs(moment.left - left) / head;
                if (apart <= kSameColumnHeads && (column == nullptr || std::abs(moment.left - left) <
                                                                           std::abs(column->left - left)))
                    column = &moment;
                if (moment.time + kSlack >= time && moment.time <= time + kSlack && apart < kOtherColumnHeads)
                    nearOwn = true;
            }
            if (column == nullptr || nearOwn || column->time <= time + kSlack ||
                content + (column->time - time) > bar + kSlack)
                continue;
            // The event's voices wait with hidden rests in an event of their
            // own just before it; kept where the event now enters at the
            // column's moment and the bar holds no more than its length.
            const uint32_t was = content;
            if (!WaitWithHiddenRests(op, *measure, starts, i, column->time, content,
                                     [&](uint32_t after) { return after <= bar + kSlack && after > was; }))
                continue;
            entered = true;
            // The event's index moved one on: the hidden event came before it.
            ++i;
        }
        if (entered)
            measure->SetupTimePositions(false);
    }
    return entered;
}


namespace {

// Whether a stem has a head drawn on the neighbouring staff of `band`
// (kPitchStaffAbove or kPitchStaffBelow).
bool HasHeadOnStaff(const CDurationChunk* chunk, int band)
{
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
        return false;
    for (const CNoteChunk* note : static_cast<const CStemChunk*>(chunk)->GetNotes().GetList())
        if ((note->GetPitch() & kPitchBandMask) == band)
            return true;
    return false;
}

// The time the columns of the full staves give a place on the page: read
// off the line between the nearest moments left and right of it (of two
// different times); false where the moments do not stand on both sides.
bool TimeOfColumn(const std::vector<ColumnMoment>& moments, int left, double& time)
{
    const ColumnMoment* before = nullptr;
    const ColumnMoment* after = nullptr;
    for (const ColumnMoment& moment : moments) {
        if (moment.left <= left && (before == nullptr || moment.left > before->left))
            before = &moment;
        if (moment.left > left && (after == nullptr || moment.left < after->left))
            after = &moment;
    }
    if (before == nullptr || after == nullptr || after->time <= before->time || after->left <= before->left)
        return false;
    time = before->time + static_cast<double>(after->time - before->time) * (left - before->left) /
                              (after->left - before->left);
    return true;
}

} // namespace

bool CSystem::PostRecogWaitForCrossStaffChords(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || signature->GetTimeDuration() <= 0)
        return false;
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    const auto bar = static_cast<uint32_t>(signature->GetTimeDuration());
    bool entered = false;
    std::vector<CMeasure::PlannedStart> own;
    std::vector<CMeasure::PlannedStart> other;
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr || measure->IsTabulatureMeasure())
            continue;
        measure->PlanTimePositions(own);
        for (const CMeasure::PlannedStart& start : own) {
            if (start.event->GetGraceType() != kGraceNone)
                continue;
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
                const CDurationChunk* chord = start.event->GetVoiceChunk(v);
                const bool up = HasHeadOnStaff(chord, kPitchStaffAbove);
                if (!up && !HasHeadOnStaff(chord, kPitchStaffBelow))
                    continue;
                CMeasure* target = up ? measure->GetUpMeasure(true) : measure->GetDownMeasure(true);
                const CRecogRect area = chord->GetRecogRectUnion();
                if (target == nullptr || target->IsTabulatureMeasure() || area.m_nPage < 0 ||
                    area.m_rect.IsRectEmpty())
                    continue;
                const double head = target->CalcRecogNoteheadWidth();
                uint32_t width = target->PlanTimePositions(other);
                if (!(head > 0.0) || width == 0 || width + kSlack >= bar)
                    continue;
                const uint32_t end = start.time + static_cast<uint32_t>(std::max(0, chord->GetLogTimeDur(true)));
                // The staff's first event right of the chord; none where the
                // staff has an event of its own in the chord's column.
                for (std::size_t i = 0; i < other.size(); ++i) {
                    int left = 0;
                    if (other[i].event->GetGraceType() != kGraceNone || !EventLeft(other[i].event, left))
                        continue;
                    if (std::abs(left - area.m_rect.left) <= kSameColumnHeads * head)
                        break;
                    if (left < area.m_rect.left)
                        continue;
                    if (other[i].time + kSlack < end &&
                        WaitWithHiddenRests(op, *target, other, i, end, width, [&](uint32_t after) {
                            return after + kSlack >= bar && after <= bar + kSlack;
                        })) {
                        target->SetupTimePositions(false);
                        entered = true;
                    }
                    break;
                }
            }
        }
    }
    return entered;
}

bool CSystem::PostRecogWaitForLongerNotes(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || signature->GetTimeDuration() <= 0)
        return false;
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    const auto bar = static_cast<uint32_t>(signature->GetTimeDuration());
    std::vector<ColumnMoment> moments;
    std::vector<CMeasure*> short_;
    FullStaffMoments(m_measures, bar, moments, short_);
    if (moments.empty() || short_.empty())
        return false;
    bool entered = false;
    std::vector<CMeasure::PlannedStart> starts;
    for (CMeasure* measure : short_) {
        uint32_t width = measure->PlanTimePositions(starts);
        bool changed = false;
        for (std::size_t i = 0; i < starts.size() && width + kSlack < bar && !changed; ++i) {
            const CVerticalEventChunk* event = starts[i].event;
            for (int a = 0; a < CVerticalEventChunk::kVoices && !changed; ++a)
                for (int b = 0; b < CVerticalEventChunk::kVoices && !changed; ++b) {
                    const CDurationChunk* shorter = event->GetVoiceChunk(a);
                    const CDurationChunk* longer = event->GetVoiceChunk(b);
                    if (a == b || shorter == nullptr || longer == nullptr)
                        continue;
                    const uint32_t endA = starts[i].time + static_cast<uint32_t>(std::max(0, shorter->GetLogTimeDur(true)));
                    const uint32_t endB = starts[i].time + static_cast<uint32_t>(std::max(0, longer->GetLogTimeDur(true)));
                    if (endA + kSlack >= endB || width + (endB - endA) > bar + kSlack)
                        continue;
                    // The longer note's voice says no more in the bar; the
                    // shorter one's goes on at once.
                    std::size_t next = starts.size();
                    bool silent = true;
                    for (std::size_t j = i + 1; j < starts.size(); ++j) {
                        silent = silent && starts[j].event->GetVoiceChunk(b) == nullptr;
                        if (next == starts.size() && starts[j].event->GetVoiceChunk(a) != nullptr)
                            next = j;
                    }
                    int left = 0;
                    double time = 0.0;
                    if (!silent || next == starts.size() || starts[next].time > endA + kSlack ||
                        !EventLeft(starts[next].event, left) || !TimeOfColumn(moments, left, time) ||
                        std::abs(time - endB) >= std::abs(time - endA))
                        continue;
                    const uint32_t was = width;
                    if (WaitWithHiddenRests(op, *measure, starts, next, endB, width, [&](uint32_t after) {
                            return after <= bar + kSlack && after > was;
                        })) {
                        measure->SetupTimePositions(false);
                        entered = changed = true;
                    }
                }
        }
    }
    return entered;
}

} // namespace qn

namespace qn {

namespace {

// The notes of a group of triplets: three, or six (two triplets, as a page
// beams sixteenths in a beat or a half).
constexpr std::size_t kTripletStems = 3;
constexpr std::size_t kTwoTripletsStems = 6;

// A chunk of the measure's voice that may join an implied triplet: no
// grace note, in no tuplet yet.
bool MayJoinTriplet(const CDurationChunk* chunk, const CMeasure* measure, int voice)
{
    return chunk->GetParentMeasure() == measure && chunk->GetVoice() == voice && chunk->GetTupletCount() == 0 &&
           chunk->GetVe() != nullptr && chunk->GetVe()->GetGraceType() == kGraceNone;
}

bool SameValue(const CDurationChunk* a, const CDurationChunk* b)
{
    return a->GetDuration() == b->GetDuration() && a->GetNumDots() == b->GetNumDots();
}

// A group that may be made triplets: its notes (and rests) in time order,
// a multiple of three of one value or three (six) of a beamed group, and
// whether it is a whole beamed group (with rests) or a run of equal values
// within a longer beam.  `strayDot`: a rest of the group read with a dot
// that the group's value leaves no room for (a staccato or an accidental's
// bulb beside it), whose dot goes when the group is made triplets.
struct TripletGroup {
    std::vector<CDurationChunk*> members;
    bool wholeBeam = true;
    CDurationChunk* strayDot = nullptr;
};

// A rest of one dot beside a beamed group whose stems have its undotted
// value: in a group of equal values the dot is another sign's.
bool StrayRestDot(const CDurationChunk* rest, const CDurationChunk* beside)
{
    return rest->GetNumDots() == 1 && beside->GetNumDots() == 0 && rest->GetDuration() == beside->GetDuration();
}

// A member's length as the group counts it: the stray dot left out.
long long GroupMemberLength(const TripletGroup& group, const CDurationChunk* member)
{
    return member == group.strayDot ? CDurationChunk::GetLogTimeDur(member->GetDuration(), 0)
                                    : member->GetLogTimeDur(true);
}

// The groups of three a beamed group of the measure's voice makes.  A
// whole beamed group of three (or six) stems is one, with the rests of its
// first stem's value just before it (a group that begins with a rest, which
// the beam leaves out) or, where none come before, just after it (one that
// ends with a rest).  In a longer beam, every run of equal values whose
// length is a multiple of three is one (the triplets of a long beamed run,
// or three sixteenths beamed to an eighth), with the rests before or after
// it where the run begins or ends the beam.  `voice` holds the voice's
// chunks in time order, `at` the index of the beam's first stem, `free`
// the first one no group before holds.
std::vector<TripletGroup> GroupsOfThree(const CBeamChunkData& beam, const std::vector<CDurationChunk*>& voice,
                                        std::size_t at, std::size_t free, const CMeasure* measure, int v)
{
    const std::vector<CDurationChunk*>& stems = beam.GetStems();
    if (stems.size() < 2 || at + stems.size() > voice.size())
        return {};
    for (std::size_t i = 0; i < stems.size(); ++i)
        if (voice[at + i] != stems[i] || !MayJoinTriplet(stems[i], measure, v))
            return {};
    // Of the rests beside the beam, one may carry a stray dot.
    CDurationChunk* strayDot = nullptr;
    auto isRest = [&](CDurationChunk* chunk, const CDurationChunk* beside) {
        if (chunk->GetType() != CRestChunk::kType || chunk->GetBeam() != nullptr || chunk->IsHidden() ||
            !MayJoinTriplet(chunk, measure, v))
            return false;
        if (SameValue(chunk, beside))
            return true;
        if (strayDot != nullptr || !StrayRestDot(chunk, beside))
            return false;
        strayDot = chunk;
        return true;
    };
    // The whole beam with the rests before (or else after) it.
    const std::size_t wanted = stems.size() <= kTripletStems ? kTripletStems : kTwoTripletsStems;
    std::size_t before = 0, after = 0;
    while (stems.size() + before < wanted && at - before > free && isRest(voice[at - before - 1], stems.front()))
        ++before;
    if (before == 0) {
        strayDot = nullptr;
        while (stems.size() + after < wanted && at + stems.size() + after < voice.size() &&
               isRest(voice[at + stems.size() + after], stems.back()))
            ++after;
    }
    auto span = [&](std::size_t from, std::size_t to, bool whole) {
        TripletGroup group;
        group.wholeBeam = whole;
        group.members.assign(voice.begin() + static_cast<std::ptrdiff_t>(from),
                             voice.begin() + static_cast<std::ptrdiff_t>(to));
        return group;
    };
    if (stems.size() + before + after == wanted) {
        TripletGroup whole = span(at - before, at + stems.size() + after, true);
        whole.strayDot = strayDot;
        return {whole};
    }
    // The runs of equal values of a longer beam.
    std::vector<TripletGroup> groups;
    for (std::size_t first = 0; first < stems.size();) {
        std::size_t last = first + 1;
        while (last < stems.size() && SameValue(stems[last], stems[first]))
            ++last;
        if ((last - first) % kTripletStems == 0)
            groups.push_back(span(at + first, at + last, false));
        first = last;
    }
    return groups;
}

// Whether the measure's voice holds a beamed group of triplets (printed, or
// implied before): a beam of three stems or of two triplets' six, or of
// fewer where rests outside the beam begin or end the group.
bool HoldsTripletGroup(const CMeasure* measure, int voice)
{
    if (measure == nullptr)
        return false;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
        if (d->GetVoice() != voice || d->GetTupletCount() == 0 || d->GetBeam() == nullptr)
            continue;
        const std::size_t stems = d->GetBeam()->GetStems().size();
        if (stems == kTripletStems)
            return true;
        const CTupletChunkData* tuplet = d->GetTuplet(0);
        if (stems >= 2 && stems <= kTwoTripletsStems && tuplet != nullptr &&
            tuplet->GetActual() * 2 == tuplet->GetNormal() * 3)
            return true;
    }
    return false;
}

} // namespace

namespace {

// A chunk that may leave its slot for another: none that a beam, a long
// tremolo or a fixed voice holds in its voice.
bool MayChangeSlot(const CDurationChunk* chunk)
{
    return chunk->GetPermanentVoice() == -1 && chunk->GetBeam() == nullptr && chunk->GetLongTremolo() == nullptr;
}

// The events of the beamed group that `chunk` begins, in plan order, where
// the group may leave its slot as a whole: every member stands in `slot`,
// is held in no fixed voice nor long tremolo, and begins at the plan's
// event `at` or later (the group begins with the chunk and ends inside the
// measure).  Empty otherwise.
std::vector<CVerticalEventChunk*> BeamedGroupFrom(const CDurationChunk* chunk, int slot,
                                                  const std::vector<CMeasure::PlannedStart>& starts, std::size_t at)
{
    const CBeamChunkData* beam = chunk->GetBeam();
    if (beam == nullptr || at >= starts.size())
        return {};
    std::vector<CVerticalEventChunk*> events;
    for (const CDurationChunk* member : beam->GetStems()) {
        if (member == nullptr || member->GetVoice() != slot || member->GetPermanentVoice() != -1 ||
            member->GetLongTremolo() != nullptr)
            return {};
        CVerticalEventChunk* event = member->GetVe();
        const auto from = starts.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::none_of(from, starts.end(), [&](const CMeasure::PlannedStart& s) { return s.event == event; }))
            return {};
        if (std::find(events.begin(), events.end(), event) == events.end())
            events.push_back(event);
    }
    return events;
}

} // namespace

namespace {

// A rest that may stand for its voice's whole bar: a plain whole rest,
// free to leave its slot.
bool IsMovableWholeRest(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CRestChunk::kType && chunk->GetDuration() == kWhole &&
           chunk->GetNumDots() == 0 && chunk->GetTupletCount() == 0 && MayChangeSlot(chunk);
}

// Whether no event of the chunks (grace events too) holds a chunk in slot
// `w` but `except`.
bool SlotFreeBut(const std::list<CMeasureChunk*>& chunks, int w, const CDurationChunk* except)
{
    for (const CVerticalEventChunk* event : EventsOf(chunks)) {
        const CDurationChunk* occupant = event->GetVoiceChunk(w);
        if (occupant != nullptr && occupant != except)
            return false;
    }
    return true;
}

// One slot swap made while a change is tried out (a swap is its own
// inverse).
struct SlotSwap
{
    CVerticalEventChunk* event;
    int perm[CVerticalEventChunk::kVoices];
};

SlotSwap SwapSlots(CScoreOperator* op, CVerticalEventChunk* event, int a, int b)
{
    SlotSwap swap{event, {0, 1, 2, 3}};
    swap.perm[a] = b;
    swap.perm[b] = a;
    event->ApplyVoicePermutation(op, swap.perm, true);
    return swap;
}

} // namespace

bool CMeasure::PostRecogWholeBarRestsAtTheStart(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    const auto length = static_cast<uint32_t>(signature->GetTimeDuration());
    std::vector<PlannedStart> starts;
    uint32_t width = PlanTimePositions(starts);
    if (starts.size() < 2)
        return false;
    CVerticalEventChunk* first = starts.front().event;
    bool moved = false;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        CVerticalEventChunk* event = starts[i].event;
        if (event == first || starts[i].time <= kSlack)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            CDurationChunk* rest = event->GetVoiceChunk(v);
            if (!IsMovableWholeRest(rest))
                continue;
            // The rest is its voice's only chunk in the bar, or it runs past
            // the bar's end and a slot no other chunk holds takes it.
            int slot = SlotFreeBut(m_chunks, v, rest) ? v : -1;
            if (slot < 0 && starts[i].time + static_cast<uint32_t>(rest->GetLogTimeDur(true)) > length + kSlack)
                for (int w = 0; w < CVerticalEventChunk::kVoices && slot < 0; ++w)
                    slot = SlotFreeBut(m_chunks, w, nullptr) ? w : -1;
            if (slot < 0 || first->GetVoiceChunk(slot) != nullptr)
                continue;
            // Into the free slot of its own event first: the first event's
            // free slot it then takes is put right after the move.
            SwapSlots(op, event, v, slot);
            rest->ChangeVe(op, first);
            if (rest->GetVe() != first) {
                SwapSlots(op, event, v, slot);
                continue;
            }
            SwapSlots(op, first, rest->GetVoice(), slot);
            std::vector<PlannedStart> after;
            const uint32_t widthAfter = PlanTimePositions(after);
            if (widthAfter <= width) {
                width = widthAfter;
                moved = true;
                break;
            }
            // Back where it stood.
            SwapSlots(op, first, rest->GetVoice(), slot);
            rest->ChangeVe(op, event);
            SwapSlots(op, event, rest->GetVoice(), v);
        }
    }
    if (!moved)
        return false;
    PostRecogRemoveEmptyVEs();
    if (m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return true;
}

bool CMeasure::PostRecogReleaseWaitingVoices(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    const auto length = static_cast<uint32_t>(signature->GetTimeDuration());
    std::vector<PlannedStart> starts;
    uint32_t width = PlanTimePositions(starts);
    bool moved = false;
    // Where each slot's voice ends before the event; an event's own move
    // changes nothing before it.
    std::array<uint32_t, CVerticalEventChunk::kVoices> ends{};
    for (std::size_t i = 0; i < starts.size() && width > length; ++i) {
        if (i > 0)
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                if (const CDurationChunk* occupant = starts[i - 1].event->GetVoiceChunk(v))
                    ends[static_cast<std::size_t>(v)] =
                        starts[i - 1].time + static_cast<uint32_t>(occupant->GetLogTimeDur(true));
        CVerticalEventChunk* event = starts[i].event;
        const uint32_t time = starts[i].time;
        int waiting = -1;
        uint32_t earliest = time;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const CDurationChunk* occupant = event->GetVoiceChunk(v);
            if (occupant == nullptr)
                continue;
            const uint32_t end = ends[static_cast<std::size_t>(v)];
            earliest = std::min(earliest, end);
            if (end == time && time > 0 && (MayChangeSlot(occupant) || !BeamedGroupFrom(occupant, v, starts, i).empty()))
                waiting = v;
        }
        if (waiting < 0 || earliest >= time)
            continue;
        // A free slot whose voice has ended by the time the event's other
        // voices go on; a chunk tied from another goes on in that one's slot.
        auto isFree = [&](int v) {
            return v >= 0 && v < CVerticalEventChunk::kVoices && event->GetVoiceChunk(v) == nullptr &&
                   ends[static_cast<std::size_t>(v)] <= earliest;
        };
        int free = -1;
        if (const CDurationChunk* tiedFrom = event->GetVoiceChunk(waiting)->GetProperlyTiedStem(0))
            free = isFree(tiedFrom->GetVoice()) ? tiedFrom->GetVoice() : -1;
        else
            for (int v = 0; v < CVerticalEventChunk::kVoices && free < 0; ++v)
                if (isFree(v))
                    free = v;
        if (free < 0)
            continue;
        // A beamed chunk takes its group with it: each of the group's events
        // gives the free slot to the member.
        std::vector<CVerticalEventChunk*> events{event};
        const CDurationChunk* chunk = event->GetVoiceChunk(waiting);
        if (!MayChangeSlot(chunk))
            events = BeamedGroupFrom(chunk, waiting, starts, i);
        if (events.empty() || std::any_of(events.begin(), events.end(), [&](const CVerticalEventChunk* e) {
                return e->GetVoiceChunk(free) != nullptr;
            }))
            continue;
        int perm[CVerticalEventChunk::kVoices] = {0, 1, 2, 3};
        perm[waiting] = free;
        perm[free] = waiting;
        for (CVerticalEventChunk* e : events)
            e->ApplyVoicePermutation(op, perm, true);
        std::vector<PlannedStart> after;
        const uint32_t widthAfter = PlanTimePositions(after);
        if (widthAfter < width) {
            starts = std::move(after);
            width = widthAfter;
            moved = true;
        } else {
            // The swap is its own inverse.
            for (CVerticalEventChunk* e : events)
                e->ApplyVoicePermutation(op, perm, true);
        }
    }
    if (moved && m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return moved;
}

bool CMeasure::PostRecogEndLateVoicesWithBar(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    const auto length = static_cast<uint32_t>(signature->GetTimeDuration());
    std::vector<PlannedStart> starts;
    uint32_t width = PlanTimePositions(starts);
    if (width <= length || starts.empty())
        return false;
    // An empty slot: no event of the measure, grace notes too, holds a
    // chunk in it.
    int empty = -1;
    for (int w = CVerticalEventChunk::kVoices - 1; w >= 0; --w) {
        bool used = false;
        for (const CVerticalEventChunk* event : EventsOf(m_chunks))
            used = used || event->GetVoiceChunk(w) != nullptr;
        if (!used)
            empty = w;
    }
    if (empty < 0)
        return false;
    CVerticalEventChunk* first = starts.front().event;
    bool moved = false;
    for (std::size_t i = 1; i < starts.size() && empty >= 0; ++i) {
        if (starts[i].time < length)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const CDurationChunk* occupant = starts[i].event->GetVoiceChunk(v);
            if (occupant == nullptr || occupant->GetType() != CStemChunk::kType ||
                occupant->GetProperlyTiedStem(0) != nullptr)
                continue;
            // The note the chunk waited for: the slot's chunk before it,
            // held over at least one event of the other voices.
            std::size_t held = i;
            for (std::size_t j = i; j-- > 0 && held == i;)
                if (starts[j].event->GetVoiceChunk(v) != nullptr)
                    held = j;
            if (held == i || held + 1 == i)
                continue;
            // The voice's chunks from here to the bar's end.
            long long tail = 0;
            bool movable = true;
            for (std::size_t j = i; j < starts.size(); ++j)
                if (const CDurationChunk* d = starts[j].event->GetVoiceChunk(v)) {
                    tail += d->GetLogTimeDur(true);
                    movable = movable && MayChangeSlot(d);
                }
            const long long rest = static_cast<long long>(length) - tail;
            ENF_DURATION value = kQuarter;
            int dots = 0;
            // The voice begins after the event before it and before it
            // started as traced.
            if (!movable || rest <= static_cast<long long>(starts[i - 1].time) ||
                !CDurationChunk::ValueFor(rest, value, dots))
                continue;
            int perm[CVerticalEventChunk::kVoices] = {0, 1, 2, 3};
            perm[v] = empty;
            perm[empty] = v;
            for (std::size_t j = i; j < starts.size(); ++j)
                starts[j].event->ApplyVoicePermutation(op, perm, true);
            CRestChunk* silence = CRestChunk::Create(op, first, empty, value);
            if (silence != nullptr) {
                silence->ChangeDots(op, dots, false);
                silence->SetHidden(op, true);
            }
            std::vector<PlannedStart> after;
            const uint32_t widthAfter = silence != nullptr ? PlanTimePositions(after) : width;
            if (widthAfter < width) {
                width = widthAfter;
                moved = true;
                empty = -1;
                break;
            }
            if (silence != nullptr)
                silence->Remove(op, nullptr);
            for (std::size_t j = i; j < starts.size(); ++j)
                starts[j].event->ApplyVoicePermutation(op, perm, true);
        }
    }
    if (moved && m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return moved;
}

namespace {

// Where each slot's voice ends before the planned event `index` (0 for a
// slot no event before it holds).
std::array<uint32_t, CVerticalEventChunk::kVoices> SlotEndsBefore(const std::vector<CMeasure::PlannedStart>& starts,
                                                                  std::size_t index)
{
    std::array<uint32_t, CVerticalEventChunk::kVoices> ends{};
    for (std::size_t j = 0; j < index && j < starts.size(); ++j)
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* occupant = starts[j].event->GetVoiceChunk(v))
                ends[static_cast<std::size_t>(v)] =
                    starts[j].time + static_cast<uint32_t>(std::max(0, occupant->GetLogTimeDur(true)));
    return ends;
}

// The stem direction of a chunk (+1 up, -1 down), 0 for a rest or a note
// without a stem (a whole note or longer).
int StemSide(const CDurationChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType || chunk->GetDuration() <= kWhole)
        return 0;
    return chunk->IsStemDown() ? -1 : 1;
}

// The chunk of slot `v` nearest before the planned event `index`, or null.
const CDurationChunk* ChunkBeforeInSlot(const std::vector<CMeasure::PlannedStart>& starts, std::size_t index, int v)
{
    for (std::size_t j = std::min(index, starts.size()); j-- > 0;)
        if (const CDurationChunk* occupant = starts[j].event->GetVoiceChunk(v))
            return occupant;
    return nullptr;
}

// Whether the planned times never go back along the list.
bool TimesGrowAlongList(const std::vector<CMeasure::PlannedStart>& starts)
{
    for (std::size_t j = 1; j < starts.size(); ++j)
        if (starts[j].time < starts[j - 1].time)
            return false;
    return true;
}

// The beat a note of `duration` most likely starts on: the longest plain
// value (a whole note halved) that it lasts at least.
uint32_t GridOf(int duration)
{
    uint32_t grid = kWholeNoteTime;
    while (grid > 1 && static_cast<long long>(grid) > duration && grid % 2 == 0)
        grid /= 2;
    return grid;
}

// A chunk the voice tracer may have put after another's note: a chord stem
// that no beam, tie, tremolo or fixed voice holds in its slot.
bool IsLooseStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType && MayChangeSlot(chunk) &&
           chunk->GetProperlyTiedStem(0) == nullptr;
}

// The leftmost page position of the recognized chunks of an event (a
// hidden rest added after recognition has none), or nothing when none was
// recognized.
bool PageLeftOf(const CVerticalEventChunk* event, int& left)
{
    bool found = false;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        const CDurationChunk* occupant = event->GetVoiceChunk(v);
        if (occupant == nullptr)
            continue;
        const CRecogRect area = occupant->GetRecogRectUnion();
        if (area.m_nPage < 0 || area.m_rect.IsRectEmpty())
            continue;
        left = found ? std::min(left, static_cast<int>(area.m_rect.left)) : static_cast<int>(area.m_rect.left);
        found = true;
    }
    return found;
}

} // namespace

bool CMeasure::PostRecogTimeEntriesByPosition(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure() || signature->GetDenominator() <= 0)
        return false;
    const auto length = static_cast<uint32_t>(signature->GetTimeDuration());
    const auto beat = static_cast<uint32_t>(kWholeNoteTime / signature->GetDenominator());
    std::vector<PlannedStart> starts;
    uint32_t width = PlanTimePositions(starts);
    if (width <= length || beat == 0)
        return false;
    // An empty slot: no event of the measure, grace notes too, holds a
    // chunk in it.
    const auto emptySlot = [&]() {
        for (int w = 0; w < CVerticalEventChunk::kVoices; ++w) {
            bool used = false;
            for (const CVerticalEventChunk* event : EventsOf(m_chunks))
                used = used || event->GetVoiceChunk(w) != nullptr;
            if (!used)
                return w;
        }
        return -1;
    };
    // What one try changed, to be taken back.
    struct Try {
        std::vector<SlotSwap> swaps;
        CRestChunk* silence = nullptr;
    };
    const auto undo = [&](Try& change) {
        if (change.silence != nullptr)
            change.silence->Remove(op, nullptr);
        for (auto swap = change.swaps.rbegin(); swap != change.swaps.rend(); ++swap)
            swap->event->ApplyVoicePermutation(op, swap->perm, true);
        change = Try{};
    };
    // The chunk of slot `v` of event `index` goes to slot `empty` after a
    // hidden rest of `entry`; then the lone chunks after it that wait for
    // their slot's note (not a rest) while another voice, whose stems go
    // their way, ended after the event before them go on in that voice.
    const auto apply = [&](std::size_t index, int v, int empty, uint32_t entry) {
        Try change;
        ENF_DURATION value = kQuarter;
        int dots = 0;
        CDurationChunk::ValueFor(entry, value, dots);
        change.swaps.push_back(SwapSlots(op, starts[index].event, v, empty));
        change.silence = CRestChunk::Create(op, starts.front().event, empty, value);
        if (change.silence == nullptr)
            return change;
        change.silence->ChangeDots(op, dots, false);
        change.silence->SetHidden(op, true);
        std::vector<PlannedStart> trial;
        PlanTimePositions(trial);
        for (std::size_t j = index + 1; j < trial.size(); ++j) {
            CVerticalEventChunk* later = trial[j].event;
            if (later->GetVoicesCount(false) != 1)
                continue;
            const std::array<uint32_t, CVerticalEventChunk::kVoices> ends = SlotEndsBefore(trial, j);
            for (int w = 0; w < CVerticalEventChunk::kVoices; ++w) {
                const CDurationChunk* waiting = later->GetVoiceChunk(w);
                const CDurationChunk* held = ChunkBeforeInSlot(trial, j, w);
                if (!IsLooseStem(waiting) || ends[static_cast<std::size_t>(w)] != trial[j].time || held == nullptr ||
                    held->GetType() != CStemChunk::kType)
                    continue;
                // A voice that ended before, its last note's stem going the
                // chunk's way.
                int free = -1;
                for (int f = 0; f < CVerticalEventChunk::kVoices; ++f) {
                    const uint32_t end = ends[static_cast<std::size_t>(f)];
                    if (f == w || end == 0 || end >= trial[j].time || end < trial[j - 1].time ||
                        StemSide(ChunkBeforeInSlot(trial, j, f)) != StemSide(waiting) || StemSide(waiting) == 0)
                        continue;
                    if (free < 0 || end > ends[static_cast<std::size_t>(free)])
                        free = f;
                }
                if (free >= 0) {
                    change.swaps.push_back(SwapSlots(op, later, w, free));
                    PlanTimePositions(trial);
                }
                break;
            }
        }
        return change;
    };
    // How far the event's time after a try lies from the time its place
    // between its neighbours gives; negative when the try is no answer.
    const auto misfit = [&](std::size_t index, const std::vector<PlannedStart>& trial, uint32_t widthAfter,
                            uint32_t entry) {
        // The event enters where its hidden rest ends, after the event
        // before it.
        if (widthAfter >= width || trial.size() != starts.size() || !TimesGrowAlongList(trial) ||
            trial[index].time != entry || trial[index].time <= trial[index - 1].time)
            return -1.0;
        int xBefore = 0, x = 0, xAfter = 0;
        const PlannedStart& before = trial[index - 1];
        // The event after it, or for the last one the bar's end at the
        // barline, where the entered voice must end by then.
        uint32_t timeAfter = length;
        if (index + 1 < trial.size()) {
            if (!PageLeftOf(trial[index + 1].event, xAfter))
                return -1.0;
            timeAfter = trial[index + 1].time;
        } else {
            if (widthAfter > length || m_recogRect.m_nPage < 0 || m_recogRect.m_rect.IsRectEmpty())
                return -1.0;
            xAfter = m_recogRect.m_rect.right;
        }
        if (!PageLeftOf(before.event, xBefore) || !PageLeftOf(trial[index].event, x) || xBefore >= x ||
            x >= xAfter || timeAfter <= before.time)
            return -1.0;
        const double placed =
            before.time + static_cast<double>(timeAfter - before.time) * (x - xBefore) / (xAfter - xBefore);
        return std::abs(placed - trial[index].time);
    };
    // Few entries a bar: a try is cheap, but not a bar of them each.
    constexpr uint32_t kMostEntriesTried = 16;
    bool moved = false;
    for (std::size_t i = 1; i < starts.size() && width > length; ++i) {
        const int empty = emptySlot();
        if (empty < 0)
            break;
        CVerticalEventChunk* event = starts[i].event;
        const uint32_t time = starts[i].time;
        const uint32_t earliest = starts[i - 1].time;
        const std::array<uint32_t, CVerticalEventChunk::kVoices> ends = SlotEndsBefore(starts, i);
        int bestSlot = -1;
        uint32_t bestEntry = 0;
        double bestMisfit = 0.0;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const CDurationChunk* occupant = event->GetVoiceChunk(v);
            // The chunk waits for the note before it in its slot (a rest
            // there times the voice already), a note whose stem goes the
            // other way: another voice of the staff.
            const int side = StemSide(occupant);
            if (!IsLooseStem(occupant) || ends[static_cast<std::size_t>(v)] != time || time == 0 || side == 0 ||
                StemSide(ChunkBeforeInSlot(starts, i, v)) != -side)
                continue;
            const uint32_t grid = std::min(GridOf(occupant->GetLogTimeDur(true)), beat);
            if (grid == 0 || (time - earliest) / grid > kMostEntriesTried)
                continue;
            ENF_DURATION value = kQuarter;
            int dots = 0;
            for (uint32_t entry = (earliest / grid + 1) * grid; entry < time; entry += grid) {
                if (!CDurationChunk::ValueFor(entry, value, dots))
                    continue;
                Try change = apply(i, v, empty, entry);
                std::vector<PlannedStart> trial;
                const uint32_t widthAfter = PlanTimePositions(trial);
                const double off = change.silence != nullptr ? misfit(i, trial, widthAfter, entry) : -1.0;
                // The place must say this time: within half the grid.
                if (off >= 0.0 && off <= grid / 2.0 && (bestSlot < 0 || off < bestMisfit)) {
                    bestSlot = v;
                    bestEntry = entry;
                    bestMisfit = off;
                }
                undo(change);
            }
        }
        if (bestSlot < 0)
            continue;
        Try kept = apply(i, bestSlot, empty, bestEntry);
        std::vector<PlannedStart> trial;
        const uint32_t widthAfter = PlanTimePositions(trial);
        if (kept.silence == nullptr || widthAfter >= width) {
            undo(kept);
            continue;
        }
        starts = std::move(trial);
        width = widthAfter;
        moved = true;
    }
    if (moved && m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return moved;
}

namespace {

// The length of a chunk as written, its tuplets left out.
long long WrittenLength(const CDurationChunk* chunk)
{
    return CDurationChunk::GetLogTimeDur(chunk->GetUsableDuration(), chunk->GetUsableDots());
}

} // namespace

bool CMeasure::PostRecogFitTupletsToTheBar(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    // The slack of the model's rounded times.
    constexpr long long kSlack = 5;
    const long long bar = signature->GetTimeDuration();
    struct Refit {
        CTupletChunkData* tuplet;
        int voice;
        std::vector<CDurationChunk*> members;  // empty: the tuplet goes
    };
    std::vector<Refit> refits;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        long long total = 0;
        std::vector<CDurationChunk*> chunks;  // the voice's, in time order
        std::vector<CTupletChunkData*> tuplets;
        for (const CVerticalEventChunk* event : EventsOf(m_chunks)) {
            CDurationChunk* occupant = event->GetVoiceChunk(v);
            if (occupant == nullptr || event->GetGraceType() != kGraceNone)
                continue;
            chunks.push_back(occupant);
            total += occupant->GetLogTimeDur(true);
            for (int t = 0; t < occupant->GetTupletCount(); ++t)
                if (CTupletChunkData* tuplet = occupant->GetTuplet(t);
                    std::find(tuplets.begin(), tuplets.end(), tuplet) == tuplets.end())
                    tuplets.push_back(tuplet);
        }
        if (std::llabs(total - bar) <= kSlack)
            continue;
        for (CTupletChunkData* tuplet : tuplets) {
            // A tuplet of the voice's alone, no member in another tuplet.
            const std::vector<CDurationChunk*>& stems = tuplet->GetStems();
            long long written = 0, played = 0;
            bool own = !stems.empty() && tuplet->HasUsableCounts();
            for (const CDurationChunk* member : stems) {
                own = own && member->GetParentMeasure() == this && member->GetVoice() == v &&
                      member->GetTupletCount() == 1 &&
                      std::find(chunks.begin(), chunks.end(), member) != chunks.end();
                written += WrittenLength(member);
                played += member->GetLogTimeDur(true);
            }
            if (!own)
                continue;
            const long long without = total - played + written;
            // Short of the bar with it, the bar exactly without it: its
            // number belonged to another group (a digit between two staves
            // claimed by the wrong stave's beam).
            if (total < bar - kSlack && std::llabs(without - bar) <= kSlack) {
                refits.push_back({tuplet, v, {}});
                break;
            }
            // Its range read a note off: it takes in part of a beamed group,
            // or a note outside the groups it covers.  Over the whole beamed
            // groups it touches, the bar exactly.
            std::vector<const CBeamChunkData*> beams;
            bool offGroups = false;
            for (const CDurationChunk* member : stems) {
                const CBeamChunkData* beam = member->GetBeam();
                offGroups = offGroups || beam == nullptr;
                if (beam != nullptr && std::find(beams.begin(), beams.end(), beam) == beams.end())
                    beams.push_back(beam);
            }
            std::vector<CDurationChunk*> grouped;
            for (CDurationChunk* chunk : chunks)
                if (std::find(beams.begin(), beams.end(), chunk->GetBeam()) != beams.end())
                    grouped.push_back(chunk);
            offGroups = offGroups || grouped.size() != stems.size();
            // Beamed groups of a tuplet hold at least its number of notes.
            if (!offGroups || grouped.size() < static_cast<std::size_t>(tuplet->GetActual()))
                continue;
            // The groups follow one another in the voice and hold no other
            // tuplet.
            const auto first = std::find(chunks.begin(), chunks.end(), grouped.front());
            bool runs = static_cast<std::size_t>(chunks.end() - first) >= grouped.size();
            long long groupWritten = 0;
            for (std::size_t i = 0; runs && i < grouped.size(); ++i) {
                runs = first[static_cast<std::ptrdiff_t>(i)] == grouped[i] &&
                       (grouped[i]->GetTupletCount() == 0 || grouped[i]->GetTuplet(0) == tuplet) &&
                       grouped[i]->GetTupletCount() <= 1;
                groupWritten += WrittenLength(grouped[i]);
            }
            if (!runs)
                continue;
            const long long refitted =
                without - groupWritten + groupWritten * tuplet->GetNormal() / tuplet->GetActual();
            if (std::llabs(refitted - bar) <= kSlack) {
                refits.push_back({tuplet, v, grouped});
                break;
            }
        }
    }
    for (const Refit& refit : refits) {
        if (!refit.members.empty()) {
            const int from = std::max(0, refit.members.front()->GetVe()->GetLogicalPos() - 1);
            const int to = refit.members.back()->GetVe()->GetLogicalPos() + 1;
            const int actual = refit.tuplet->GetActual(), normal = refit.tuplet->GetNormal();
            const CString text = refit.tuplet->GetText();
            refit.tuplet->Remove(op, nullptr);
            if (CTupletChunkData* tuplet = CTupletChunkData::Create(op, this, from, this, to)) {
                tuplet->ChangeVoice(op, refit.voice);
                tuplet->SetData(op, actual, normal, text);
            }
        } else {
            refit.tuplet->Remove(op, nullptr);
        }
    }
    if (!refits.empty()) {
        m_pStaff->CheckLongSymbols();
        SetupTimePositions(false);
    }
    return !refits.empty();
}

namespace {

// The stems of a beamed group that stand shorter than the rest of it: the
// group's stems are all plain (no dots, no tuplets) and of the measure's
// voice, every stem but the one shares one value, and the one is shorter.
// Each with the value its mates share.  Groups of three stems or more
// only: a lone sixteenth beside one eighth is the ordinary end of a dotted
// pair.
std::vector<std::pair<CDurationChunk*, ENF_DURATION>> OddShortStems(const std::vector<CDurationChunk*>& voice)
{
    constexpr std::size_t kLeastStems = 3;
    std::vector<std::pair<CDurationChunk*, ENF_DURATION>> odd;
    std::vector<const CBeamChunkData*> seen;
    for (CDurationChunk* chunk : voice) {
        const CBeamChunkData* beam = chunk->GetBeam();
        if (beam == nullptr || std::find(seen.begin(), seen.end(), beam) != seen.end())
            continue;
        seen.push_back(beam);
        const std::vector<CDurationChunk*>& stems = beam->GetStems();
        if (stems.size() < kLeastStems)
            continue;
        bool plain = true;
        for (const CDurationChunk* stem : stems)
            plain = plain && stem->GetType() == CStemChunk::kType && stem->GetUsableDots() == 0 &&
                    stem->GetTupletCount() == 0 && std::find(voice.begin(), voice.end(), stem) != voice.end();
        if (!plain)
            continue;
        // The value most stems share, and the one stem that differs.
        const auto length = [](const CDurationChunk* stem) {
            return CDurationChunk::GetLogTimeDur(stem->GetUsableDuration(), 0);
        };
        const ENF_DURATION shared = length(stems[0]) == length(stems[1]) ? stems[0]->GetUsableDuration()
                                                                         : stems[2]->GetUsableDuration();
        CDurationChunk* differs = nullptr;
        int others = 0;
        for (CDurationChunk* stem : stems)
            if (stem->GetUsableDuration() != shared) {
                differs = stem;
                ++others;
            }
        if (others == 1 && length(differs) < CDurationChunk::GetLogTimeDur(shared, 0))
            odd.emplace_back(differs, shared);
    }
    return odd;
}

// The stems of a beamed group that follow a dotted stem of their own value:
// a dotted note and its complement make a beat together (a dotted eighth
// and a sixteenth), and the complement's last beam level, a short stroke
// beside its stem, was not read.  Each with the value one level shorter.
std::vector<std::pair<CDurationChunk*, ENF_DURATION>> LostComplements(const std::vector<CDurationChunk*>& voice)
{
    std::vector<std::pair<CDurationChunk*, ENF_DURATION>> lost;
    for (std::size_t i = 1; i < voice.size(); ++i) {
        CDurationChunk* stem = voice[i];
        const CDurationChunk* dotted = voice[i - 1];
        const CBeamChunkData* beam = stem->GetBeam();
        if (beam == nullptr || dotted->GetBeam() != beam || stem->GetType() != CStemChunk::kType ||
            dotted->GetType() != CStemChunk::kType || dotted->GetUsableDots() != 1 || stem->GetUsableDots() != 0 ||
            stem->GetTupletCount() != 0 || dotted->GetTupletCount() != 0 ||
            stem->GetUsableDuration() != dotted->GetUsableDuration() || stem->GetUsableDuration() >= k128th)
            continue;
        lost.emplace_back(stem, static_cast<ENF_DURATION>(stem->GetUsableDuration() + 1));
    }
    return lost;
}

// The one printed dotted rest of a voice whose dot is worth `over`: the
// dot that the voice holds too much (an accidental's bulb or a staccato
// beside the rest taken for its dot).  Null for none, or for more than one.
CDurationChunk* RestDotWorth(const std::vector<CDurationChunk*>& voice, long long over, long long slack)
{
    CDurationChunk* found = nullptr;
    for (CDurationChunk* chunk : voice) {
        if (chunk->GetType() != CRestChunk::kType || chunk->IsHidden() || chunk->GetUsableDots() != 1 ||
            chunk->GetTupletCount() != 0)
            continue;
        const long long dot = CDurationChunk::GetLogTimeDur(chunk->GetUsableDuration(), 1) -
                              CDurationChunk::GetLogTimeDur(chunk->GetUsableDuration(), 0);
        if (std::llabs(dot - over) > slack)
            continue;
        if (found != nullptr)
            return nullptr;
        found = chunk;
    }
    return found;
}

} // namespace

bool CMeasure::PostRecogMendValuesToTheBar(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    // The slack of the model's rounded times.
    constexpr long long kSlack = 5;
    const long long bar = signature->GetTimeDuration();
    bool changed = false;
    for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
        // The voice's chunks in time order, grace notes left out.
        std::vector<CDurationChunk*> chunks;
        long long total = 0;
        for (const CVerticalEventChunk* event : EventsOf(m_chunks))
            if (event->GetGraceType() == kGraceNone)
                if (CDurationChunk* occupant = event->GetVoiceChunk(v)) {
                    chunks.push_back(occupant);
                    total += occupant->GetLogTimeDur(true);
                }
        if (std::llabs(total - bar) <= kSlack || chunks.empty())
            continue;
        // A voice short of its bar lengthens its lone short stems, one
        // over it shortens the complements of its dotted stems.
        const std::vector<std::pair<CDurationChunk*, ENF_DURATION>> mended =
            total < bar ? OddShortStems(chunks) : LostComplements(chunks);
        long long change = 0;
        for (const auto& [stem, value] : mended)
            change += CDurationChunk::GetLogTimeDur(value, 0) - stem->GetLogTimeDur(true);
        if (!mended.empty() && std::llabs(total + change - bar) <= kSlack) {
            for (const auto& [stem, value] : mended)
                stem->SetDuration(op, value);
            changed = true;
        } else if (total > bar) {
            if (CDurationChunk* rest = RestDotWorth(chunks, total - bar, kSlack)) {
                rest->ChangeDots(op, 0, false);
                changed = true;
            }
        }
    }
    if (changed)
        SetupTimePositions(false);
    return changed;
}

bool CMeasure::PostRecogImpliedTriplets(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    // In compound time (6/8, 9/8, 12/16) groups of three of the time's unit
    // (or of longer values) are the beats themselves; only groups of
    // shorter values may be triplets there.
    const int beats = signature->GetNumerator();
    const bool compound = signature->GetDenominator() >= 8 && beats > 3 && beats % 3 == 0;
    const int unit = CDurationChunk::GetLogTimeDur(kWhole, 0) / std::max(1, signature->GetDenominator());
    // The slack of the model's rounded times.
    constexpr long long kSlack = 5;
    const long long bar = signature->GetTimeDuration();
    bool made = false;
    std::vector<PlannedStart> starts;
    // Whether a voice of the bar but `voice` holds a beamed group of three
    // in a tuplet.
    const auto otherVoiceHoldsTriplets = [this](int voice) {
        for (int w = 0; w < CVerticalEventChunk::kVoices; ++w)
            if (w != voice && HoldsTripletGroup(this, w))
                return true;
        return false;
    };
    // A second round: the triplets made in one voice time the events that
    // another voice waits at.
    constexpr int kRounds = 2;
    // The voices whose values were mended to let their triplets go on.
    std::array<bool, CVerticalEventChunk::kVoices> mendedVoice{};
    for (int round = 0; round < kRounds; ++round) {
        bool madeThisRound = false;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            PlanTimePositions(starts);
            // The voice's chunks in time order, grace notes left out, and where
            // it ends as the bar is timed: later than its values add up to
            // where it waits at an event the other voices time (a group whose
            // first head a quarter of another voice shares begins with it).
            std::vector<CDurationChunk*> chunks;
            long long end = 0;
            for (const PlannedStart& start : starts)
                if (start.event->GetGraceType() == kGraceNone)
                    if (CDurationChunk* occupant = start.event->GetVoiceChunk(v)) {
                        chunks.push_back(occupant);
                        end = std::max(end, static_cast<long long>(start.time) + occupant->GetLogTimeDur(true));
                    }
            long long total = 0;
            // Whole beamed groups of three of one value, the same with the runs
            // of longer beams, and whole groups of three of any values.
            std::vector<TripletGroup> groups, withRuns, anyValues;
            std::vector<const CBeamChunkData*> seen;
            std::size_t free = 0;  // the first chunk no group holds
            long long third = 0;     // what making every whole group of one value a triplet takes off
            long long runsThird = 0; // what the runs of longer beams take off besides
            long long anyThird = 0;  // the same for the groups of any values
            long long shortest = bar;
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                total += chunks[i]->GetLogTimeDur(true);
                const CBeamChunkData* beam = chunks[i]->GetBeam();
                if (beam == nullptr || std::find(seen.begin(), seen.end(), beam) != seen.end())
                    continue;
                seen.push_back(beam);
                for (TripletGroup& group : GroupsOfThree(*beam, chunks, i, free, this, v)) {
                    const std::vector<CDurationChunk*>& members = group.members;
                    // A stray dot that goes with the group comes off its length too.
                    const long long dot = group.strayDot != nullptr ? group.strayDot->GetLogTimeDur(true) -
                                                                          GroupMemberLength(group, group.strayDot)
                                                                    : 0;
                    free = static_cast<std::size_t>(
                        std::find(chunks.begin(), chunks.end(), members.back()) - chunks.begin() + 1);
                    if (compound && std::any_of(members.begin(), members.end(), [&](const CDurationChunk* member) {
                            return member->GetLogTimeDur(true) >= unit;
                        }))
                        continue;
                    long long sum = 0;
                    bool plain = true;
                    const CDurationChunk* first = members.front() != group.strayDot ? members.front() : members.back();
                    for (const CDurationChunk* member : members) {
                        sum += GroupMemberLength(group, member);
                        plain = plain && (member == group.strayDot || SameValue(member, first));
                    }
                    if (!group.wholeBeam) {
                        runsThird += sum / 3;
                        withRuns.push_back(group);
                        continue;
                    }
                    for (const CDurationChunk* member : members)
                        shortest = std::min(shortest, GroupMemberLength(group, member));
                    anyThird += sum / 3 + dot;
                    anyValues.push_back(group);
                    if (!plain)
                        continue;
                    groups.push_back(group);
                    third += sum / 3 + dot;
                }
            }
            withRuns.insert(withRuns.end(), groups.begin(), groups.end());
            const bool before = HoldsTripletGroup(GetPrevMeasure(), v);
            // The groups that leave the voice at its bar once triplets, when
            // it runs to `length`.
            const auto choose = [&](long long length) -> std::vector<TripletGroup>* {
                if (length <= bar + kSlack)
                    return nullptr;
                if (!groups.empty() && std::llabs(length - third - bar) <= kSlack)
                    return &groups;
                // Triplets within longer beams: a run of equal values beamed on
                // with other notes, or several triplets under one beam.
                if (runsThird > 0 && std::llabs(length - third - runsThird - bar) <= kSlack)
                    return &withRuns;
                if (!anyValues.empty() && before) {
                    // The triplets of the measure before go on here, where a
                    // value within a group was misread (a dot read beside a
                    // head): all its groups of three are triplets when that
                    // leaves the voice at its bar, over it by less than half
                    // the groups' shortest value.
                    const long long after = length - anyThird;
                    // What a dot read beside one head of the groups leaves over
                    // the bar stays below half their shortest value (a third of
                    // it for an eighth's dot); a note too many is more.
                    const long long misreadLimit = shortest / 2;
                    if (after >= bar - kSlack && after < bar + misreadLimit)
                        return &anyValues;
                }
                return nullptr;
            };
            std::vector<TripletGroup>* chosen = choose(total);
            // A voice that waits at events the other voices time ends where
            // they let it: its triplets go on beside those of another voice
            // of the bar or of its own in the bar before.
            if (chosen == nullptr && end > total + kSlack && (before || otherVoiceHoldsTriplets(v)))
                chosen = choose(end);
            if (chosen == nullptr && before && !mendedVoice[v]) {
                // The triplets of the bar before go on where a stem of a group
                // was read a level shorter than its mates (a staff line along
                // the beam at its stem taken for a further beam): the stem
                // takes its mates' value when that leaves the voice's groups,
                // made triplets, at its bar.
                const std::vector<std::pair<CDurationChunk*, ENF_DURATION>> mended = OddShortStems(chunks);
                long long change = 0;
                bool inGroups = !mended.empty();
                for (const auto& [mendedStem, value] : mended) {
                    // A lambda takes a plain name, not a structured binding.
                    CDurationChunk* const stem = mendedStem;
                    change += CDurationChunk::GetLogTimeDur(value, 0) - stem->GetLogTimeDur(true);
                    inGroups = inGroups && std::any_of(anyValues.begin(), anyValues.end(), [&](const auto& group) {
                                   return std::find(group.members.begin(), group.members.end(), stem) !=
                                          group.members.end();
                               });
                }
                if (inGroups && std::llabs(total + change - anyThird - change / 3 - bar) <= kSlack) {
                    for (const auto& [stem, value] : mended)
                        stem->SetDuration(op, value);
                    mendedVoice[v] = true;
                    made = true;
                    --v;  // the voice again, with its values mended
                    continue;
                }
            }
            if (chosen == nullptr)
                continue;
            for (const TripletGroup& group : *chosen) {
                const std::vector<CDurationChunk*>& members = group.members;
                if (group.strayDot != nullptr)
                    group.strayDot->ChangeDots(op, 0, false);
                // A group of six holds two triplets.
                for (std::size_t first = 0; first + kTripletStems <= members.size(); first += kTripletStems) {
                    const int from = std::max(0, members[first]->GetVe()->GetLogicalPos() - 1);
                    const int to = members[first + kTripletStems - 1]->GetVe()->GetLogicalPos() + 1;
                    CTupletChunkData* tuplet = CTupletChunkData::Create(op, this, from, this, to);
                    if (tuplet == nullptr)
                        continue;
                    tuplet->ChangeVoice(op, v);
                    tuplet->SetData(op, 3, 2, CTupletChunkData::GetStringFor(2, 3));
                    made = true;
                    madeThisRound = true;
                }
            }
        }
        if (!madeThisRound)
            break;
    }
    if (made) {
        m_pStaff->CheckLongSymbols();
        SetupTimePositions(false);
    }
    return made;
}

namespace {

// The worth of a dotted stem's one dot, or 0 for any other chunk (a rest,
// a note of no dot or of more, a tuplet's member).
long long OneDotWorth(const CDurationChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType || chunk->GetUsableDots() != 1 ||
        chunk->GetTupletCount() != 0)
        return 0;
    return CDurationChunk::GetLogTimeDur(chunk->GetUsableDuration(), 1) -
           CDurationChunk::GetLogTimeDur(chunk->GetUsableDuration(), 0);
}

// Whether another voice holds, at the moment of the planned event `index`,
// a dotted stem with a head at a pitch of the heads of `stem` (slot `slot`
// there): one head for both, and one dot beside it.
bool SharesDottedHead(const std::vector<CMeasure::PlannedStart>& starts, std::size_t index, int slot,
                      const CStemChunk* stem, uint32_t slack)
{
    std::vector<int> pitches;
    for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
        pitches.push_back(note->GetPitch());
    const uint32_t time = starts[index].time;
    for (const CMeasure::PlannedStart& start : starts) {
        if (start.time + slack < time || start.time > time + slack || start.event->GetGraceType() != kGraceNone)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            const auto* other = dynamic_cast<const CStemChunk*>(start.event->GetVoiceChunk(v));
            if (v == slot || other == nullptr || other->GetUsableDots() < 1)
                continue;
            for (const CNoteChunk* note = other->GetFirstNote(); note != nullptr; note = other->GetNextNote(note))
                if (std::find(pitches.begin(), pitches.end(), note->GetPitch()) != pitches.end())
                    return true;
        }
    }
    return false;
}

// The one dotted stem of slot `slot` among the planned events before `end`
// whose dot is worth `worth` and whose head another voice's dotted stem
// shares; null for none or more than one.
CDurationChunk* SharedDotWorth(const std::vector<CMeasure::PlannedStart>& starts, std::size_t end, int slot,
                               long long worth, uint32_t slack)
{
    CDurationChunk* found = nullptr;
    for (std::size_t j = 0; j < end && j < starts.size(); ++j) {
        CDurationChunk* chunk = starts[j].event->GetVoiceChunk(slot);
        const long long dot = OneDotWorth(chunk);
        if (starts[j].event->GetGraceType() != kGraceNone || dot == 0 ||
            std::llabs(dot - worth) > static_cast<long long>(slack) ||
            !SharesDottedHead(starts, j, slot, static_cast<const CStemChunk*>(chunk), slack))
            continue;
        if (found != nullptr)
            return nullptr;
        found = chunk;
    }
    return found;
}

} // namespace

bool CMeasure::PostRecogSharedHeadDots(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    if (signature == nullptr || m_pStaff == nullptr || IsTabulatureMeasure())
        return false;
    // The slack of the model's rounded times.
    constexpr uint32_t kSlack = 5;
    std::vector<PlannedStart> starts;
    uint32_t width = PlanTimePositions(starts);
    bool changed = false;
    // Each dot taken away times the measure again; a measure has few.
    for (std::size_t round = 0; round < starts.size(); ++round) {
        CDurationChunk* twice = nullptr;
        std::size_t at = 0;
        int waiting = -1;
        // A voice that arrives at an event later than another of its voices.
        for (std::size_t i = 1; i < starts.size() && twice == nullptr; ++i) {
            const CVerticalEventChunk* event = starts[i].event;
            if (event->GetGraceType() != kGraceNone)
                continue;
            const std::array<uint32_t, CVerticalEventChunk::kVoices> ends = SlotEndsBefore(starts, i);
            for (int v = 0; v < CVerticalEventChunk::kVoices && twice == nullptr; ++v) {
                const uint32_t early = ends[static_cast<std::size_t>(v)];
                if (event->GetVoiceChunk(v) == nullptr || early == 0 || early + kSlack >= starts[i].time)
                    continue;
                for (int w = 0; w < CVerticalEventChunk::kVoices && twice == nullptr; ++w) {
                    const uint32_t late = ends[static_cast<std::size_t>(w)];
                    if (w == v || event->GetVoiceChunk(w) == nullptr || late + kSlack < starts[i].time)
                        continue;
                    twice = SharedDotWorth(starts, i, w, starts[i].time - early, kSlack);
                    at = i;
                    waiting = v;
                }
            }
        }
        if (twice == nullptr)
            break;
        twice->ChangeDots(op, 0, false);
        std::vector<PlannedStart> trial;
        const uint32_t widthAfter = PlanTimePositions(trial);
        // Kept where the waiting voice's event now comes when that voice
        // arrives, and the measure is no longer.
        bool kept = widthAfter <= width && trial.size() == starts.size();
        if (kept) {
            const std::array<uint32_t, CVerticalEventChunk::kVoices> ends = SlotEndsBefore(trial, at);
            kept = trial[at].time <= ends[static_cast<std::size_t>(waiting)] + kSlack;
        }
        if (!kept) {
            twice->ChangeDots(op, 1, false);
            break;
        }
        starts = std::move(trial);
        width = widthAfter;
        changed = true;
    }
    // A beamed group that opens on a head a dotted note of another voice
    // shares, both read with the one dot beside it: the dot is the other
    // note's where the group, begun on a beat, ends on one only without it
    // (the first of six sixteenths that fill a beat of 6/8 under a dotted
    // quarter), or where the group runs past the bar's end by exactly the
    // dot (three eighths after an eighth rest in the last half of 3/2).
    const int numerator = signature->GetNumerator();
    const int denominator = std::max(1, signature->GetDenominator());
    const bool compound = denominator >= 8 && numerator > 3 && numerator % 3 == 0;
    const long long beat = static_cast<long long>(kWholeNoteTime) / denominator * (compound ? 3 : 1);
    const auto onBeat = [&](long long time) {
        const long long off = time % beat;
        return off <= kSlack || beat - off <= kSlack;
    };
    const auto bar = static_cast<long long>(signature->GetTimeDuration());
    for (std::size_t i = 0; i < starts.size() && beat > 0; ++i) {
        const CVerticalEventChunk* event = starts[i].event;
        if (event->GetGraceType() != kGraceNone)
            continue;
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
            auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(v));
            const long long dot = OneDotWorth(stem);
            const CBeamChunkData* beam = stem != nullptr ? stem->GetBeam() : nullptr;
            if (dot == 0 || beam == nullptr || beam->GetStems().empty() || beam->GetStems().front() != stem ||
                !SharesDottedHead(starts, i, v, stem, kSlack))
                continue;
            const CDurationChunk* last = beam->GetStems().back();
            long long end = -1;
            for (std::size_t j = i; j < starts.size() && last->GetParentMeasure() == this; ++j)
                if (starts[j].event == last->GetVe())
                    end = static_cast<long long>(starts[j].time) + last->GetLogTimeDur(true);
            const bool beats = onBeat(starts[i].time) && !onBeat(end) && onBeat(end - dot);
            const bool pastTheBar = bar > 0 && end > bar + kSlack && std::llabs(end - dot - bar) <= kSlack;
            if (end <= static_cast<long long>(starts[i].time) || !(beats || pastTheBar))
                continue;
            stem->ChangeDots(op, 0, false);
            std::vector<PlannedStart> trial;
            const uint32_t widthAfter = PlanTimePositions(trial);
            if (widthAfter > width) {
                stem->ChangeDots(op, 1, false);
                continue;
            }
            starts = std::move(trial);
            width = widthAfter;
            changed = true;
        }
    }
    if (changed)
        SetupTimePositions(false);
    return changed;
}

} // namespace qn
