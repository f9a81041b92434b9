// The recalculation of MIDI measures from the score: marks, the events set
// up again from their score twins, and the groups performed.
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Twin/Score2Midi.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

namespace {

CMidiRecalculator* RecalculatorOf(const CMidiMeasure* measure)
{
    const CMidiTrack* track = measure->GetTrack();
    const CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    return part != nullptr ? part->GetRecalculator() : nullptr;
}

void RepairOverlappedNotes(CMidiMeasure* measure);
void RepairOverlappedFermatas(CMidiMeasure* measure);

} // namespace

CMidi* CMidiMeasure::GetMidi() const
{
    return m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
}

void CMidiMeasure::MarkForRecalculation(bool withGroups)
{
    CMidiRecalculator* recalculator = RecalculatorOf(this);
    if (recalculator == nullptr)
        return;
    recalculator->AddDirtyMeasure(this);
    if (withGroups)
        MarkGroupsForRecalculation();
}

void CMidiMeasure::MarkGroupsForRecalculation()
{
    for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups))
        group->MarkMeasureForRecalculation(this);
}

void CMidiMeasure::RecalculateAll(bool withGroups)
{
    CMidiRecalculator* recalculator = RecalculatorOf(this);
    if (recalculator == nullptr)
        return;
    recalculator->AddDirtyMeasure(this);
    recalculator->RecalculateDirtyMeasures(withGroups);
}

void CMidiMeasure::RecalculateMarked(bool withGroups)
{
    if (CMidiRecalculator* recalculator = RecalculatorOf(this))
        recalculator->RecalculateDirtyMeasures(withGroups);
}

void CMidiMeasure::SetupTimePosFromScore(bool)
{
    // A conversion may take events out of the measure and delete them (a
    // tie made or undone deletes the end event of the note it joins): after
    // each one the events still to visit that left the list and did not
    // come back are dropped, so none that is gone is read.  Only events
    // made from the score are converted, a notation measure's few.
    std::vector<CMidiTrackEvent*> pending = m_events.snapshot();
    LeftDuringWalk left;
    left.outer = m_pLeftDuringWalk;
    m_pLeftDuringWalk = &left;
    struct Restore
    {
        CMidiMeasure* measure;
        LeftDuringWalk* outer;
        ~Restore() { measure->m_pLeftDuringWalk = outer; }
    } restore{this, left.outer};
    std::unordered_map<const CMidiTrackEvent*, std::size_t> placeOf;  // made at the first departure
    for (std::size_t i = 0; i < pending.size(); ++i) {
        CMidiTrackEvent* event = pending[i];
        if (event == nullptr || event->GetMeasure() != this || event->IsAutomatic() ||
            event->GetStatus() == CMidiTrackEvent::kNoteOff)
            continue;
        // A controller's chunk is its score control (a pedal step stands
        // where the events around it put it, so it follows their moves).
        const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
        if (event->GetCorrespondingScoreObject() == nullptr &&
            (control == nullptr || control->GetCorrespondingScoreControl() == nullptr))
            continue;
        CScore2Midi::ConvertScoreChunk(event);
        if (left.events.empty())
            continue;
        if (placeOf.empty())
            for (std::size_t j = 0; j < pending.size(); ++j)
                placeOf.emplace(pending[j], j);
        for (const CMidiTrackEvent* gone : left.events)
            if (const auto found = placeOf.find(gone); found != placeOf.end() && found->second > i)
                pending[found->second] = nullptr;
        left.events.clear();
    }
    CScore2Midi::UpdateKeySignatures(this);
    PutEventsInOrder();
}

namespace {

// The run an order found is good for (CMidiMeasure::PutEventsInOrder).
std::uint64_t g_orderRun = 1;

} // namespace

void CMidiMeasure::StartOrderRun()
{
    ++g_orderRun;
}

bool CMidiMeasure::OrderReadsOwnEventsOnly() const
{
    // The tempo track's measure reads every staff of its system, the drum
    // track's start its track's fill; a note's end ranks by its note, an
    // added note by the chain back to the score's note.
    if (GetCorrespondingScoreMeasure() == nullptr || m_pTrack == nullptr || m_pTrack->IsAutoDrums())
        return false;
    for (int i = 0; i < m_events.size(); ++i) {
        const CMidiTrackEvent* event = m_events.at(i);
        if (const CMidiDurationEndEvent* end = event->AsDurationEnd()) {
            if (const CMidiDurationEvent* owner = end->GetOwner();
                owner != nullptr && (owner->GetMeasure() != this || owner->IsAutomatic()))
                return false;
        } else if (event->IsAutomatic() && AsMidiNote(event) != nullptr) {
            return false;
        }
    }
    return true;
}

void CMidiMeasure::PutEventsInOrder()
{
    if (m_nInOrderRun == g_orderRun && m_nInOrderAt == GetChangeCount())
        return;
    SortEvents();
    // Sorting sorted events changes nothing, and the moments' order of
    // events it leaves alone leaves them alone again while what it reads
    // stays: the same events and values need neither again.
    if (!PutMomentsInScoreOrder() && OrderReadsOwnEventsOnly()) {
        m_nInOrderAt = GetChangeCount();
        m_nInOrderRun = g_orderRun;
    }
}

bool CMidiMeasure::PutMomentsInScoreOrder()
{
    // The events of one moment that the score made keep the order of the
    // score (a fresh conversion's order: an event's notes, then the event,
    // the other chunks in their place), whatever moved them in between.
    // The tempo track's measure holds the tempo marks of every staff of its
    // system: those of one moment follow the staves, each staff's in the
    // order of its measure (the order the whole conversion makes them in),
    // so that the one written last in the score is the one that plays.
    const CMeasure* score = GetCorrespondingScoreMeasure();
    const CSystem* scoreSystem = nullptr;
    if (score == nullptr && m_pTrack != nullptr && m_pTrack->IsTempoTrack() && m_pSystem != nullptr)
        scoreSystem = m_pSystem->GetCorrespondingScoreSystem();
    if (score == nullptr && scoreSystem == nullptr)
        return false;
    std::vector<CMidiTrackEvent*> events = m_events.snapshot();
    // Only a moment of more than one event has an order to keep.
    bool shared = false;
    for (std::size_t i = 1; i < events.size() && !shared; ++i)
        shared = !MidiTrackEventComparerSameSystem(events[i - 1], events[i]);
    if (!shared)
        return false;
    using Ranks = std::unordered_map<const CScoreSyncObject*, int>;
    Ranks rank;
    const auto rankChunksInto = [](const CMeasure& measure, Ranks& into) {
        for (const CMeasureChunk* chunk : measure.GetChunksInFileOrder()) {
            if (chunk->GetType() == CVerticalEventChunk::kType)
                for (const CDurationChunk* stem : static_cast<const CVerticalEventChunk*>(chunk)->GetVoices())
                    if (stem != nullptr)
                        for (const CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr;
                             note = stem->GetNextNote(note))
                            into.emplace(note, static_cast<int>(into.size()));
            into.emplace(chunk, static_cast<int>(into.size()));
        }
    };
    const auto rankChunks = [&](const CMeasure& measure) { rankChunksInto(measure, rank); };
    if (score != nullptr) {
        rankChunks(*score);
    } else {
        for (int i = 0; i < scoreSystem->GetNumOfMeasures(); ++i)
            if (const CMeasure* measure = scoreSystem->GetMeasureRef(i))
                rankChunks(*measure);
    }
    // A note's end event ranks with the note that owns it; the controller
    // events of one chunk stand in the chunk's place, by their index.
    auto rankOf = [&rank](const CMidiTrackEvent* event) -> long long {
        if (const auto* end = event->AsDurationEnd())
            event = end->GetOwner();
        if (event == nullptr || event->IsAutomatic())
            return -1;
        const CScoreSyncObject* partner = event->GetCorrespondingScoreObject();
        int index = 0;
        // A note is no control event: the cast is spared the notes.
        if (const auto* control = AsMidiNote(event) == nullptr ? dynamic_cast<const CMidiControlEvent*>(event) : nullptr)
            if (IControlChange* change = control->GetCorrespondingScoreControl()) {
                partner = dynamic_cast<const CScoreSyncObject*>(change);
                index = std::max(control->GetScoreControlIndex(), 0);
            }
        const auto found = partner != nullptr ? rank.find(partner) : rank.end();
        return found != rank.end() ? (static_cast<long long>(found->second) << 32) + index : -1;
    };
    // The events a group added follow (a fresh conversion adds them after
    // the score's events), notes by the place of the score's note they
    // were added for, the others as they stand; other events keep their
    // places.
    // In the tempo track the tempo marks' own events move, and the tempi the
    // groups add follow them, as a fresh conversion adds them after the
    // score's (among themselves they go in the order of their groups,
    // below): the repair of tempi at one time keeps the last of them.
    // The continuations of notes of earlier measures (a long note's tied
    // rest of its length) follow those of this measure's notes: in the
    // order of their notes' times, and at one time in the order of the
    // notes in their own measure, as a fresh conversion makes them.
    std::unordered_map<const CMeasure*, Ranks> elsewhere;
    auto continuationPlace = [&](const CMidiNote* origin) -> long long {
        const auto* note = dynamic_cast<const CNoteBaseChunk*>(origin->GetCorrespondingScoreObject());
        const CDurationChunk* stem = note != nullptr ? note->GetParent() : nullptr;
        const CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
        const long time = origin->GetAbsTime();
        if (measure == nullptr || measure == score || time < 0)
            return -1;
        auto [ranks, made] = elsewhere.try_emplace(measure);
        if (made)
            rankChunksInto(*measure, ranks->second);
        const auto found = ranks->second.find(note);
        if (found == ranks->second.end())
            return -1;
        constexpr long long kElsewhere = (1LL << 62) + (1LL << 61);
        constexpr long long kRankRoom = 1LL << 24;
        return kElsewhere + (std::min(static_cast<long long>(time), (1LL << 36) - 1) << 24) +
               std::min(static_cast<long long>(found->second), kRankRoom - 1);
    };
    auto placeOf = [&rankOf, &continuationPlace, score](const CMidiTrackEvent* event) -> long long {
        const auto* end = event->AsDurationEnd();
        const CMidiTrackEvent* made = end != nullptr ? end->GetOwner() : event;
        if (made == nullptr || !made->IsAutomatic())
            return rankOf(event);
        if (score == nullptr)
            return std::numeric_limits<long long>::max();
        const auto* note = AsMidiNote(made);
        // Back along the added and tied notes to the score's (bounded:
        // a damaged chain must not hang the run).
        for (int steps = 0; note != nullptr && note->IsAutomatic() && steps < 4096; ++steps)
            note = note->GetPrevAddedNote() != nullptr ? note->GetPrevAddedNote() : note->GetPrevTiedNote();
        const long long origin = note != nullptr && !note->IsAutomatic() ? rankOf(note) : -1;
        constexpr long long kAdded = 1LL << 62;
        if (origin >= 0)
            return kAdded + origin;
        const long long other = note != nullptr && !note->IsAutomatic() ? continuationPlace(note) : -1;
        return other >= 0 ? other : std::numeric_limits<long long>::max();
    };
    bool reordered = false;
    for (std::size_t first = 0; first < events.size();) {
        std::size_t end = first + 1;
        while (end < events.size() && !MidiTrackEventComparerSameSystem(events[first], events[end]) &&
               !MidiTrackEventComparerSameSystem(events[end], events[first]))
            ++end;
        // A key signature leads its moment, as the conversion of a measure
        // marks the key before it converts the measure's chunks (a note
        // sorted in again later would otherwise go before it); in the tempo
        // track the default tempo and the metre go before it.
        const auto group = events.begin() + static_cast<std::ptrdiff_t>(first);
        const auto groupEnd = events.begin() + static_cast<std::ptrdiff_t>(end);
        const auto byRank = [this](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
            return MomentLeadRank(a) < MomentLeadRank(b);
        };
        if (!std::is_sorted(group, groupEnd, byRank)) {
            std::stable_sort(group, groupEnd, byRank);
            reordered = true;
        }
        // Each event's place is found once, not at every comparison.
        std::vector<std::size_t> places;
        std::vector<std::pair<long long, CMidiTrackEvent*>> notes;
        for (std::size_t i = first; i < end; ++i)
            if (const long long place = placeOf(events[i]); place >= 0) {
                places.push_back(i);
                notes.emplace_back(place, events[i]);
            }
        if (places.size() > 1) {
            std::stable_sort(notes.begin(), notes.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < places.size(); ++i) {
                reordered = reordered || events[places[i]] != notes[i].second;
                events[places[i]] = notes[i].second;
            }
        }
        // The tempi of two tempo groups at one moment (two tempo lines over
        // the same notes) go in the order the groups run, so that the one
        // that runs last plays, however the measures were set up since.
        if (score == nullptr) {
            std::vector<std::size_t> added;
            for (std::size_t i = first; i < end; ++i)
                if (events[i]->GetAddingGroup() != nullptr)
                    added.push_back(i);
            std::vector<CMidiTrackEvent*> tempi;
            for (std::size_t place : added)
                tempi.push_back(events[place]);
            std::stable_sort(tempi.begin(), tempi.end(), [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) {
                return a->GetAddingGroup() != b->GetAddingGroup() &&
                       MidiGroupRecalculationOrder(a->GetAddingGroup(), b->GetAddingGroup());
            });
            for (std::size_t i = 0; i < added.size(); ++i) {
                reordered = reordered || events[added[i]] != tempi[i];
                events[added[i]] = tempi[i];
            }
        }
        first = end;
    }
    if (reordered)
        m_events.assign(events);
    return reordered;
}

void CMidiMeasure::RecalculateGroups()
{
    // The track's styles act on the notes as the score gives them, the
    // markings after them.
    CMidiStylesGroup* styles = m_pTrack != nullptr ? &m_pTrack->GetStyles() : nullptr;
    if (styles != nullptr)
        styles->RecalculateFirst(this);
    std::vector<CMidiNoteGroup*> groups = m_groups;
    // The order of the groups hangs on their first and last notes, which
    // may have moved since they joined.
    for (CMidiNoteGroup* group : groups)
        group->RestoreNoteOrder();
    std::stable_sort(groups.begin(), groups.end(), MidiGroupRecalculationOrder);
    for (CMidiNoteGroup* group : groups)
        if (std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
            group->RecalculateGroup(this);
    if (styles != nullptr)
        styles->RecalculateLast(this);
    // Overlaps come of what groups add: this measure's, or an earlier
    // measure's that carried a note on over the barline (a tenuto's spill
    // onto a note of the same pitch here), which is repaired here whether
    // or not this measure has groups of its own, so that the spill does
    // not stay or go with a mark of this measure coming or going.
    const auto holdsAdded = [this] {
        for (int i = 0; i < m_events.size(); ++i)
            if (const CMidiTrackEvent* event = m_events.at(i); event->IsAutomatic() && AsMidiNote(event) != nullptr)
                return true;
        return false;
    };
    if (!m_groups.empty() || holdsAdded()) {
        // The repair keeps the first of two overlapping notes of a moment:
        // the moment is put in the order a fresh conversion gives it first,
        // so that the same note stays whatever order the notes were made in.
        PutEventsInOrder();
        RepairOverlappedNotes(this);
        RepairOverlappedFermatas(this);
    }
    PutEventsInOrder();
    // The tempo groups of a note's measure (tempo lines, fermatas) write
    // their tempi into the tempo measure of the system: run from here, they
    // may have put a step there again that the tempo measure's own run had
    // settled away, so the tempi of its moments are settled again there,
    // as that run leaves them.
    CMidiMeasure* tempo = m_pSystem != nullptr ? m_pSystem->GetTempoMeasure() : nullptr;
    const bool writesTempi = std::any_of(groups.begin(), groups.end(), [](const CMidiNoteGroup* group) {
        return group->GetType() == kMidiGroupAccelerando || group->GetType() == kMidiGroupFermata;
    });
    if (tempo != nullptr && tempo != this && writesTempi) {
        tempo->PutEventsInOrder();
        RepairOverlappedFermatas(tempo);
        tempo->PutEventsInOrder();
    }
}

void CMidiTrack::RecalculateAll(bool withGroups)
{
    CMidiRecalculator* recalculator = m_pPart != nullptr ? m_pPart->GetRecalculator() : nullptr;
    if (recalculator == nullptr)
        return;
    for (CMidiMeasure* measure = m_pFirstMeasure; measure != nullptr; measure = measure->GetNextMeasure())
        recalculator->AddDirtyMeasure(measure);
    recalculator->RecalculateDirtyMeasures(withGroups);
}

void CMidi::RecalculateAllParts(bool force)
{
    ++m_nRecalculations;
    if (force)
        MarkAllForRecalculation();
    // A run leaves the marks its measures make for the next (a tempo set up
    // again marks the fermatas and tempo lines that read it, some of them in
    // measures the run has done): runs follow until none is left, so that
    // what plays after an action is what the score gives, not what the next
    // action's run would set right.  A few runs at most; a part whose marks
    // wait (held, or the conversion off) ends them.
    constexpr int kMaxRuns = 4;
    for (int run = 0; run < kMaxRuns; ++run) {
        bool ran = false;
        for (CMidiPart* part : m_parts)
            if (CMidiRecalculator* recalculator = part->GetRecalculator();
                recalculator != nullptr && recalculator->GetNumDirty() != 0) {
                const int before = recalculator->GetRunCount();
                recalculator->RecalculateDirtyMeasures(true);
                ran = ran || recalculator->GetRunCount() != before;
            }
        if (!ran)
            break;
    }
}

void CMidi::MarkAllForRecalculation()
{
    for (CMidiPart* part : m_parts)
        if (CMidiRecalculator* recalculator = part->GetRecalculator())
            for (int i = 0; i < part->GetNumTracks(); ++i)
                for (CMidiMeasure* m = part->GetTrack(i)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                    recalculator->AddDirtyMeasure(m);
}

namespace {

// An automatic note leaves its measure and is deleted; the added-note
// chain it stood in is closed over it.  Notes the score made stay.  The
// pieces its tie carried on into later measures go with it: cut off from
// it, each would strike the pitch again on its own, and a piece that
// overlaps nothing there (one of no length in a measure of none) would
// stay for good beside the piece of the same identifier that laying the
// chain out again makes.
void RemoveAutomaticNote(CMidiNote* note)
{
    if (!note->IsAutomatic())
        return;
    std::vector<CMidiNote*> pieces;
    for (CMidiNote* piece = note->GetNextTiedNote();
         piece != nullptr && piece != note && piece->GetMeasure() != note->GetMeasure() &&
         (piece->IsAutomatic() || piece->GetCorrespondingScoreNote() == nullptr) &&
         std::find(pieces.begin(), pieces.end(), piece) == pieces.end();
         piece = piece->GetNextTiedNote())
        pieces.push_back(piece);
    CMidiNote* previous = note->GetPrevAddedNote();
    CMidiNote* next = note->GetNextAddedNote();
    if (previous != nullptr && next != nullptr) {
        note->SetNextAddedNote(nullptr);
        previous->SetNextAddedNote(next);
    }
    // The last piece first, so that each end moves back along the chain.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if ((*it)->GetMeasure() != nullptr)
            (*it)->RemoveSelfFromMeasure((*it)->GetMeasure(), true);
        else
            delete *it;
    }
    if (note->GetMeasure() != nullptr)
        note->RemoveSelfFromMeasure(note->GetMeasure(), true);
    else
        delete note;
}

// Notes of one staff voice and pitch that the groups left overlapping: an
// automatic note gives way (moved past the other's end, or removed), a
// note with groups is cut where the next one starts.
void RepairOverlappedNotes(CMidiMeasure* measure)
{
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (auto* note = AsMidiNote(event))
            if (note->GetPrevTiedNote() == nullptr || note->GetPrevTiedNote()->GetMeasure() != measure)
                notes.push_back(note);
    std::array<std::array<CMidiNote*, 128>, 4> last{};
    for (CMidiNote* note : notes) {
        const CMidiInstrument* instrument = note->GetInstrument();
        int voice = -1;
        if (instrument == nullptr || instrument->GetCorrespondingScoreStaff(&voice) == nullptr || voice < 0 ||
            voice > 3 || note->GetPitch() < 0 || note->GetPitch() > 127)
            continue;
        CMidiNote*& place = last[static_cast<std::size_t>(voice)][static_cast<std::size_t>(note->GetPitch())];
        CMidiNote* before = place;
        if (before == nullptr || before->GetTime() + before->GetDuration() <= note->GetTime()) {
            place = note;
            continue;
        }
        const long beforeEnd = before->GetTime() + before->GetDuration();
        const long noteEnd = note->GetTime() + note->GetDuration();
        bool removed = false;
        if (note->IsAutomatic()) {
            if (note->GetPrevTiedNote() != nullptr || noteEnd - beforeEnd <= 0) {
                RemoveAutomaticNote(note);
                removed = true;
            } else {
                note->SetTime(beforeEnd);
                note->SetDuration(noteEnd - beforeEnd);
            }
        } else if (before->IsAutomatic()) {
            if (before->GetTime() >= note->GetTime() || before->GetNextTiedNote() != nullptr)
                RemoveAutomaticNote(before);
            else
                before->SetDuration(note->GetTime() - before->GetTime());
        } else if (before->HasNoteGroups() && before->GetNextTiedNote() == nullptr) {
            if (before->GetTime() < note->GetTime())
                before->SetDuration(note->GetTime() - before->GetTime());
        } else if (note->HasNoteGroups() && note->GetPrevTiedNote() == nullptr && noteEnd > beforeEnd) {
            note->SetTime(beforeEnd);
            note->SetDuration(noteEnd - beforeEnd);
        }
        place = removed ? nullptr : note;
    }
}

// Of tempo events at one time, the automatic ones before the last go; but
// a fermata's tempo last there leaves another group's (a tempo line's step)
// in place: the fermata takes its base from that step, which must not hang
// on whether the fermata came there before or after it.
void RepairOverlappedFermatas(CMidiMeasure* measure)
{
    std::vector<CMidiTrackEvent*> run;
    const auto isFermatas = [](const CMidiTrackEvent* event) {
        return event->GetAddingGroup() != nullptr && event->GetAddingGroup()->GetType() == kMidiGroupFermata;
    };
    auto settle = [&run, &isFermatas] {
        // The last of a run stays; the automatic ones before it go.
        const bool fermataLast = !run.empty() && isFermatas(run.back());
        for (std::size_t i = 0; i + 1 < run.size(); ++i)
            if (run[i]->IsAutomatic() &&
                !(fermataLast && run[i]->GetAddingGroup() != nullptr && !isFermatas(run[i])))
                run[i]->RemoveSelfFromMeasure(run[i]->GetMeasure(), true);
        run.clear();
    };
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        if (dynamic_cast<CMidiTempo*>(event) == nullptr)
            continue;
        if (!run.empty() && run.back()->GetTime() != event->GetTime())
            settle();
        run.push_back(event);
    }
    settle();
}

} // namespace

} // namespace qn
