// Measures of a MIDI part written back into notation: the old notation kept
// aside per staff, the measures emptied and written again voice by voice,
// ties restored across the measures, and the MIDI measures made again from
// the new notation.
#include "MIDI/ToScore/Midi2Score.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/CrossStaffNotes.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "MIDI/Model/MidiAtomOperation.h"
#include "MIDI/Model/MidiEventOperations.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureSetupDeferral.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace qn {

namespace {

constexpr int kVoiceCount = 4;
constexpr unsigned char kSharps = 128;
constexpr unsigned char kFlats = 32;
constexpr int kDefaultStemHeight = 1792;
constexpr unsigned char kCopyEventsAndMarkers = 3;

// The voice a note is written in: its own, and voice 0 for one outside
// the four voices of notation, so that no note is lost.
int WrittenVoice(const CMidiNote* note)
{
    const int voice = note->GetVoice();
    return voice >= 0 && voice < kVoiceCount ? voice : 0;
}

// The old notation of one staff, in a clipboard of its own or in one that
// holds every staff of the part.
struct StaffCopy
{
    std::shared_ptr<CClipboard> clipboard;
    int staffIndex = 0;  // the staff's place among the copy's staves
    // The copy's measure of a system index of the part (null when the copy
    // has no such system).
    CMeasure* MeasureAt(unsigned long systemIndex) const
    {
        const CPart* part = clipboard != nullptr ? clipboard->GetPart() : nullptr;
        const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        if (manager == nullptr || systemIndex >= manager->GetNumOfSystems())
            return nullptr;
        const CSystem* system = manager->GetSystemRef(systemIndex);
        return system != nullptr ? system->GetMeasure(staffIndex) : nullptr;
    }
};

CStaff* StaffOf(const CDurationChunk* chunk)
{
    const CVerticalEventChunk* event = chunk != nullptr ? chunk->GetVe() : nullptr;
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    return measure != nullptr ? measure->GetStaff() : nullptr;
}

CStaff* StaffOf(const CNoteChunk* note)
{
    return note != nullptr ? StaffOf(note->GetParent()) : nullptr;
}

// Whether a note of the measures stands on another staff than its stem's.
bool HoldsNotesOfOtherStaves(const std::vector<CMeasure*>& measures)
{
    for (const CMeasure* measure : measures)
        for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
            if (HasNotesOfOtherStaves(*event))
                return true;
    return false;
}

// Whether the measure shares events with another staff: a note of its own
// drawn on a staff beside it, or a visiting event that draws notes of
// another staff in it.
bool SharesEventsWithOtherStaves(const CMeasure& measure)
{
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        const uint32_t type = chunk->GetType();
        if (type == CVisitingVe::kType ||
            (type == CVerticalEventChunk::kType &&
             HasNotesOfOtherStaves(*static_cast<const CVerticalEventChunk*>(chunk))))
            return true;
    }
    return false;
}

// Whether a beam, a tie or a note of the part joins two of its staves.  A
// copy of one staff drops such a beam or tie and reads such a note without
// the staff it stands on, and the notation written again from it follows;
// a copy of every staff would keep them.
bool JoinsStaves(const CPart* part, const std::map<CStaff*, std::vector<CMeasure*>>& measures)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return true;
    for (const auto& [staff, ofStaff] : measures)
        if (staff->GetPart() == part && HoldsNotesOfOtherStaves(ofStaff))
            return true;
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        const CStaff* staff = manager->GetStaffRef(i);
        if (staff == nullptr)
            continue;
        for (const CLongChunkData* data : staff->GetLongChunks()) {
            if (const auto* beam = dynamic_cast<const CBeamChunkData*>(data)) {
                for (const CDurationChunk* stem : beam->GetStems())
                    if (StaffOf(stem) != StaffOf(beam->GetFirstStem()))
                        return true;
            } else if (const auto* tie = dynamic_cast<const CTieChunkData*>(data)) {
                if (StaffOf(tie->GetFirstNote()) != StaffOf(tie->GetLastNote()))
                    return true;
            }
        }
    }
    return false;
}

// Copies the notes, rests, tuplets and markers of the measures of one
// part's staves that are reconverted, by staff: one copy of the part's
// staves together when no beam or tie joins two of them (the same notation
// in one pass over the part), else one copy per staff; the marks are
// cleared again afterwards.
void CopyStaves(CPart* part, const std::map<CStaff*, std::vector<CMeasure*>>& measures,
                std::map<CStaff*, StaffCopy>& copies)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    static constexpr std::array<int, kVoiceCount> kVoices{0, 1, 2, 3};
    const auto mark = [](const std::vector<CMeasure*>& ofStaff) {
        for (CMeasure* measure : ofStaff)
            measure->ToCopyVoices(kVoices.data(), kVoiceCount, true, kCopyEventsAndMarkers);
    };
    // Empty systems stay, so that the copy's systems are the part's.
    const auto made = [manager](const CClipboard& clipboard) {
        return clipboard.GetPart() != nullptr &&
               clipboard.GetPart()->GetSystemManager()->GetNumOfSystems() == manager->GetNumOfSystems();
    };
    std::vector<std::pair<CStaff*, unsigned long>> staves;
    for (const auto& [staff, ofStaff] : measures)
        if (staff->GetPart() == part)
            if (const unsigned long index = manager->FindStaffPosition(staff); index != CSystemManager::kNotFound)
                staves.emplace_back(staff, index);
    if (staves.size() > 1 && !JoinsStaves(part, measures)) {
        part->ToCopy(false);
        for (const auto& [staff, index] : staves)
            mark(measures.at(staff));
        auto clipboard = std::make_shared<CClipboard>();
        clipboard->CopyEveryStaff(part, false);
        part->ToCopy(false);
        if (made(*clipboard) &&
            clipboard->GetPart()->GetSystemManager()->GetNumOfStaffs() == manager->GetNumOfStaffs())
            for (const auto& [staff, index] : staves)
                copies[staff] = StaffCopy{clipboard, static_cast<int>(index)};
        return;
    }
    for (const auto& [staff, index] : staves) {
        part->ToCopy(false);
        mark(measures.at(staff));
        auto clipboard = std::make_shared<CClipboard>();
        clipboard->CopyOneStaff(part, false, static_cast<int>(index));
        part->ToCopy(false);
        if (made(*clipboard))
            copies[staff] = StaffCopy{clipboard, 0};
    }
}

unsigned long SystemIndexOf(const CMeasure* measure)
{
    const CSystem* system = measure->GetSystem();
    const CPart* part = system != nullptr ? system->GetPart() : nullptr;
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    return manager != nullptr ? manager->FindSystemPosition(system) : CSystemManager::kNotFound;
}

// The last note of the score tie chain that starts at the note.
CNoteBaseChunk* LastOfTieChain(CNoteBaseChunk* note)
{
    for (int guard = 0; note != nullptr && note->GetNextTiedNote() != nullptr && guard < 1 << 16; ++guard)
        note = note->GetNextTiedNote();
    return note;
}

// The MIDI measures made again from their score measures: all events go
// and the score measure is converted into the emptied twin.
// The track's automatic program change stays: the track puts it in only
// when an instrument comes into use, which the notes of other measures
// may keep it from doing again.
bool Stays(const CMidiTrackEvent* event)
{
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    return change != nullptr && change->IsDefault();
}

// The identifiers of the automatic program changes at the start of the
// track, in their order.
std::vector<uint32_t> AutoProgramChangeIDs(const CMidiTrack* track)
{
    std::vector<uint32_t> ids;
    if (const CMidiMeasure* first = track != nullptr ? track->GetFirstMeasure() : nullptr)
        for (CMidiTrackEvent* event : first->GetEvents())
            if (Stays(event))
                ids.push_back(event->GetID());
    return ids;
}

// The automatic program changes that are there again (under their own
// identifiers) take the order they had: a removal that ends the use of an
// instrument takes its program change along, and the conversion puts it
// back after those of the other instruments, which would change the order
// of the played file's program changes at the start.  One that the order
// does not list (it came back with the undo of the edit that had taken it
// away) keeps its place among the others; the listed ones fill the places
// of the listed ones in the order given.
void RestoreAutoProgramChangeOrder(CMidiTrack* track, const std::vector<uint32_t>& ids)
{
    CMidiMeasure* first = track != nullptr ? track->GetFirstMeasure() : nullptr;
    if (first == nullptr || ids.size() < 2)
        return;
    const std::vector<uint32_t> now = AutoProgramChangeIDs(track);
    const auto listed = [&ids](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<uint32_t> given;  // the listed ones that are there, in the order given
    for (uint32_t id : ids)
        if (std::find(now.begin(), now.end(), id) != now.end())
            given.push_back(id);
    std::vector<uint32_t> wanted;
    auto next = given.begin();
    for (uint32_t id : now)
        wanted.push_back(listed(id) && next != given.end() ? *next++ : id);
    if (wanted == now)
        return;
    // Each placed before the equal events, the last one first.
    for (auto id = wanted.rbegin(); id != wanted.rend(); ++id)
        if (CMidiTrackEvent* event = first->GetEventByID(*id); event != nullptr && Stays(event))
            first->SortEvent(event);
}

// The order of the automatic program changes of every track of the
// measures, by the track's identifier.
using AutoProgramOrders = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;

AutoProgramOrders AutoProgramOrdersOf(const std::vector<CMidiMeasure*>& measures)
{
    AutoProgramOrders orders;
    for (CMidiMeasure* measure : measures)
        if (const CMidiTrack* track = measure->GetTrack();
            track != nullptr && std::none_of(orders.begin(), orders.end(), [track](const auto& order) {
                return order.first == track->GetID();
            }))
            orders.emplace_back(track->GetID(), AutoProgramChangeIDs(track));
    return orders;
}

// Makes the measures again; the automatic program changes of their tracks
// end in the order given (the order they have now when none is given).
void RegenerateFromScore(const std::vector<CMidiMeasure*>& measures, const AutoProgramOrders* wanted = nullptr)
{
    const AutoProgramOrders orders = wanted != nullptr ? *wanted : AutoProgramOrdersOf(measures);
    for (CMidiMeasure* measure : measures) {
        measure->RemoveAllGroups();
        // A removal may take other events along, before the one removed as
        // well as after it (a note its end event, the last use of an
        // instrument the track's automatic program change): the list is
        // read again from its start, past the few events that stay, after
        // each removal.
        for (int i = 0; i < measure->GetNumEvents();) {
            CMidiTrackEvent* event = measure->GetEvent(i);
            if (Stays(event)) {
                ++i;
            } else {
                measure->RemoveEvent(event, true);
                i = 0;
            }
        }
    }
    if (!measures.empty())
        if (CMidiTrack* track = measures.front()->GetTrack())
            track->UpdateEOTFromScore();
    {
        // Each measure is marked as often as its chunks ask, and set up
        // once, below, as a whole conversion does.
        const CMidiRecalculator::Hold hold;
        // Every measure was emptied above: one that follows the measure
        // converted just before keeps its key from there, as in a whole
        // conversion (each measure's look back along the track for the key
        // in force would cost as much as the track is long).
        const CMeasure* before = nullptr;
        for (CMidiMeasure* measure : measures) {
            CMeasure* score = measure->GetCorrespondingScoreMeasure();
            CScore2Midi::InternalConvertMeasure(score, measure, before);
            before = score;
        }
    }
    std::vector<CMidiRecalculator*> recalculators;
    for (CMidiMeasure* measure : measures)
        if (CMidiPart* part = measure->GetTrack() != nullptr ? measure->GetTrack()->GetPart() : nullptr)
            if (CMidiRecalculator* recalculator = part->GetRecalculator();
                recalculator != nullptr &&
                std::find(recalculators.begin(), recalculators.end(), recalculator) == recalculators.end())
                recalculators.push_back(recalculator);
    for (CMidiRecalculator* recalculator : recalculators)
        recalculator->RecalculateDirtyMeasures(true);
    // The groups of the symbols over these measures were removed with
    // them; they take the new notes once every measure has its notes.
    std::vector<const CMeasure*> written;
    for (CMidiMeasure* measure : measures)
        written.push_back(measure->GetCorrespondingScoreMeasure());
    CScore2Midi::ReassociateSpanningSymbols(written);
    for (const auto& [trackID, ids] : orders)
        for (CMidiMeasure* measure : measures)
            if (CMidiTrack* track = measure->GetTrack(); track != nullptr && track->GetID() == trackID) {
                RestoreAutoProgramChangeOrder(track, ids);
                break;
            }
}

// Keeps the MIDI measures of a reconversion true to the notation through
// undo and redo.  The MIDI edit that led to a reconversion is recorded
// before it, so undoing the step brings back the old MIDI events beside
// the twins that the restored notation makes; one of these atoms placed
// first in the step makes the measures again from the notation after
// everything else was undone, and one placed last does so after a redo.
class COpMidiMeasuresFromScore : public CMidiAtomOperation
{
public:
    enum When
    {
        kNever,
        kAfterTheFirstRun,  // every run but the first
        kAlways,
    };
    // `orders`: the order of the tracks' automatic program changes that a
    // run gives back (the one of the moment the atom is made).
    COpMidiMeasuresFromScore(CMidi* midi, std::vector<IdPath> paths, When runs, When inverseRuns,
                             AutoProgramOrders orders)
        : m_paths(std::move(paths)), m_runs(runs), m_inverseRuns(inverseRuns), m_orders(std::move(orders))
    {
        SetMidi(midi);
        m_nDepth = kMeasure;
    }
    // The model is the one given at construction.
    void SetDocument(CQuillatone4Doc*) override {}

    bool Execute() override
    {
        if (m_runs == kNever || (m_runs == kAfterTheFirstRun && !m_bRanOnce)) {
            m_bRanOnce = true;
            return true;
        }
        std::vector<CMidiMeasure*> measures;
        for (const IdPath& path : m_paths) {
            MidiPathPointers pointers;
            if (FindPointers(GetMidi(), path, pointers) && pointers.pMeasure != nullptr &&
                pointers.pMeasure->GetCorrespondingScoreMeasure() != nullptr)
                measures.push_back(pointers.pMeasure);
        }
        RegenerateFromScore(measures, &m_orders);
        return true;
    }
    CAtomOperation* CreateInverted() override
    {
        return new COpMidiMeasuresFromScore(GetMidi(), m_paths, m_inverseRuns == kNever ? kNever : kAlways, kNever,
                                            m_orders);
    }
    // From now on the inverse makes nothing again.
    void NeverRunInverse() { m_inverseRuns = kNever; }

    static std::vector<IdPath> PathsOf(const std::vector<CMidiMeasure*>& measures)
    {
        std::vector<IdPath> paths;
        for (CMidiMeasure* measure : measures) {
            COpMidiMeasuresFromScore probe(nullptr, {}, kNever, kNever, {});
            IdPath ids{};
            MidiPathPointers pointers;
            probe.SetMeasure(measure, ids, pointers);
            paths.push_back(ids);
        }
        return paths;
    }

private:
    std::vector<IdPath> m_paths;
    When m_runs;
    When m_inverseRuns;
    AutoProgramOrders m_orders;
    bool m_bRanOnce = false;
};

// Whether undoing the atoms of the action leaves the MIDI measures as the
// twins that the restored notation makes, once a reconversion has made
// them again from the new notation: so it is when every atom is a value of
// a score note (a velocity, which its twin follows) or a new length of a
// note's chain (its inverse lays the chain out again from the twin that
// the restored notation gave back), as the velocity and duration dialog
// records them.  An edit of another kind (an event inserted, deleted or
// moved, a system added for a longer note, a signature, a track's name)
// may bring events back beside those twins, and the measures are made
// again from the notation.
bool UndoGivesTheTwinsBack(const CMultiOperation& action)
{
    if (action.GetCount() == 0)
        return false;  // no edit of the dialog's kinds: as any other
    for (int i = 0; i < action.GetCount(); ++i) {
        const COperation* atom = action.GetOperation(i);
        // Most atoms are of the two kinds themselves: those without a cast.
        if (atom == nullptr)
            return false;
        const std::type_info& kind = typeid(*atom);
        if (kind == typeid(COpNoteParam) || kind == typeid(COpMidiEventDurationChg))
            continue;
        if (dynamic_cast<const COpNoteParam*>(atom) == nullptr &&
            dynamic_cast<const COpMidiEventDurationChg*>(atom) == nullptr)
            return false;
    }
    return true;
}

constexpr int kKeySignatureMeta = 0x59;

// The key event a measure is written in, for the measures of one
// reconversion: what the system's key lookup gives, found in one walk along
// each track instead of a walk back from every measure to the track's first
// key (quadratic over a long part).  Held per thread, for the scope of
// one reconversion on it.
using MeasureKeys = std::unordered_map<const CMidiMeasure*, CMidiTrackEvent*>;
thread_local const MeasureKeys* g_measureKeys = nullptr;

// The measures written with notes left out (TakeLeftOutMeasures).
std::vector<int> g_leftOutMeasures;

// The last key event of the measure before the time.
CMidiTrackEvent* LastKeyBefore(const CMidiMeasure* measure, long time)
{
    for (int i = measure->GetNumEvents() - 1; i >= 0; --i) {
        CMidiTrackEvent* event = measure->GetEvent(i);
        if (event->GetStatus() == CMidiTrackEvent::kMeta && event->GetSubType() == kKeySignatureMeta &&
            event->GetAbsTime() < time)
            return event;
    }
    return nullptr;
}

MeasureKeys KeysOf(const std::vector<CMidiMeasure*>& measures)
{
    MeasureKeys keys;
    const std::unordered_set<const CMidiMeasure*> wanted(measures.begin(), measures.end());
    std::vector<const CMidiTrack*> tracks;
    for (const CMidiMeasure* measure : measures)
        if (const CMidiTrack* track = measure->GetTrack();
            track != nullptr && std::find(tracks.begin(), tracks.end(), track) == tracks.end())
            tracks.push_back(track);
    for (const CMidiTrack* track : tracks) {
        CMidiTrackEvent* carried = nullptr;  // the last key of the measures before
        for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure()) {
            const CMidiSystem* system = m->GetSystem();
            if (system != nullptr && wanted.count(m) != 0) {
                // The lookup runs up to the system's end, in the measures of
                // the systems that start by then.
                const long end = system->GetEndTime();
                const CMidiSystem* reach = system;
                while (reach->GetNextSystem() != nullptr && end >= reach->GetNextSystem()->GetStartTime())
                    reach = reach->GetNextSystem();
                std::vector<const CMidiMeasure*> within;
                for (const CMidiMeasure* n = m->GetNextMeasure();
                     n != nullptr && (n->GetSystem() == nullptr || n->GetSystem()->GetNumber() <= reach->GetNumber());
                     n = n->GetNextMeasure())
                    if (n->GetSystem() != nullptr)
                        within.push_back(n);
                CMidiTrackEvent* key = nullptr;
                for (auto n = within.rbegin(); key == nullptr && n != within.rend(); ++n)
                    key = LastKeyBefore(*n, end);
                if (key == nullptr)
                    key = LastKeyBefore(m, end);
                if (key == nullptr)
                    key = carried;
                if (key == nullptr)
                    key = m->GetNextEventForTime(LONG_MIN, CMidiTrackEvent::kMeta, kKeySignatureMeta);
                keys[m] = key;
            }
            if (system != nullptr)
                if (CMidiTrackEvent* last = LastKeyBefore(m, LONG_MAX))
                    carried = last;
        }
    }
    return keys;
}

// The key events of the measures being written, for the time of a scope.
class MeasureKeysInForce
{
public:
    explicit MeasureKeysInForce(const MeasureKeys* keys) : m_previous(g_measureKeys) { g_measureKeys = keys; }
    ~MeasureKeysInForce() { g_measureKeys = m_previous; }
    MeasureKeysInForce(const MeasureKeysInForce&) = delete;
    MeasureKeysInForce& operator=(const MeasureKeysInForce&) = delete;

private:
    const MeasureKeys* m_previous;
};

void ForgetWrittenNotes(CMidiMeasure* measure)
{
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (CMidiNote* note = CMidi2Score::NoteOf(event))
            note->SetWrittenNotes(nullptr, nullptr);
}

// Whether the measure holds a note of its own (not one a group made).
bool HoldsOwnNotes(CMidiMeasure* measure)
{
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (const CMidiNote* note = CMidi2Score::NoteOf(event); note != nullptr && !note->IsAutomatic())
            return true;
    return false;
}

// A measure of a multi-measure rest system that holds notes (a take, a note
// made longer into the rest) has the rest's length, many bars, while its
// notation is one bar: written there, everything past the first bar would
// pile up at the measure's end.  The rest's bars that the notes reach become
// single measures first, as a paste over the rest makes them (the bars
// before and after stay rests), and the notes are laid out again over the
// new measures, which join the list with every measure the notes' chains
// cross.  A system of no length (unlocked, its measures empty) holds no
// bars to open.
void OpenMultiRestsUnderNotes(std::vector<CMidiMeasure*>& measures, CScoreOperator* op)
{
    if (op == nullptr)
        return;
    const auto resting = [](const CMidiMeasure* measure) {
        const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        return system != nullptr && system->GetPart() != nullptr && system->HasScoreMultiRest() &&
               system->GetMeasureBaseDuration() > 0 && measure->GetTrack() != nullptr;
    };
    std::vector<CMidiSystem*> systems;
    for (CMidiMeasure* measure : measures)
        if (resting(measure) && HoldsOwnNotes(measure) &&
            std::find(systems.begin(), systems.end(), measure->GetSystem()) == systems.end())
            systems.push_back(measure->GetSystem());
    if (systems.empty())
        return;
    // The notes stay in the measures they are in until they are laid out
    // again: nothing sets those up from their notation meanwhile.
    const CMidiRecalculator::Hold hold;
    for (CMidiSystem* system : systems) {
        // The chains with a piece in the system's listed measures, by their
        // first notes at their absolute times, per track; the times the
        // pieces take and those the whole chains take.  The notes are found
        // again by their identifiers once the rest is opened: setting a
        // rest's count takes the notes of its measures' notation away, and
        // their twins with them.
        struct Chain
        {
            CMidiMeasure* measure;
            uint32_t id;
            long time;
        };
        std::map<CMidiTrack*, std::vector<Chain>> chains;
        long from = LONG_MAX;
        long to = LONG_MIN;
        long spanStart = LONG_MAX;
        long spanEnd = LONG_MIN;
        std::unordered_set<const CMidiNote*> firsts;
        std::unordered_set<const CMidiNote*> reached;  // pieces after a first note
        for (CMidiMeasure* measure : measures) {
            if (measure == nullptr || measure->GetSystem() != system || !resting(measure))
                continue;
            for (CMidiTrackEvent* event : measure->GetEvents()) {
                CMidiNote* note = CMidi2Score::NoteOf(event);
                if (note == nullptr || note->IsAutomatic())
                    continue;
                from = std::min({from, note->GetAbsTime(), note->GetAbsDisplayTime()});
                to = std::max({to, note->GetAbsTime() + note->GetDuration(),
                               note->GetAbsDisplayTime() + note->GetDisplayDuration()});
                CMidiNote* first = note->GetFirstTiedNote() != nullptr ? note->GetFirstTiedNote() : note;
                if (first->GetMeasure() == nullptr || !firsts.insert(first).second)
                    continue;
                chains[measure->GetTrack()].push_back({first->GetMeasure(), first->GetID(), first->GetAbsTime()});
                spanStart = std::min(spanStart, first->GetAbsTime());
                spanEnd = std::max(spanEnd, first->GetAbsTime() + first->GetTotalDuration(kMidiPlayTime));
                for (const CMidiNote* piece = first->GetNextTiedNote(); piece != nullptr;
                     piece = piece->GetNextTiedNote())
                    if (!reached.insert(piece).second)
                        break;
            }
        }
        if (chains.empty() || !system->HasScoreMultiRest())
            continue;
        from = std::max(from, system->GetStartTime());
        to = std::min(to, system->GetEndTime());
        if (system->GetPart()->OpRemoveMultiRestFromRange(op, from, std::max(to - from, 1L)) == nullptr)
            continue;
        for (auto& [track, list] : chains) {
            // A first note that another chain reaches (a chain whose pieces
            // lost their link back) is laid out with that chain only.
            std::vector<std::pair<CMidiTrackEvent*, long>> placed;
            for (const Chain& chain : list) {
                CMidiTrackEvent* event = chain.measure->GetEventByID(chain.id);
                auto* note = dynamic_cast<CMidiNote*>(event);
                if (note != nullptr && note->GetMeasure() == chain.measure && reached.count(note) == 0)
                    placed.emplace_back(note, chain.time);
            }
            track->PlaceAgain(placed);
            for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                if (const CMidiSystem* at = m->GetSystem();
                    at != nullptr && at->GetStartTime() < spanEnd && at->GetEndTime() > spanStart &&
                    std::find(measures.begin(), measures.end(), m) == measures.end())
                    measures.push_back(m);
        }
        std::sort(measures.begin(), measures.end(), MidiMeasureComparer);
    }
}

} // namespace

bool CMidi2Score::ReconvertMeasures(const std::vector<CMidiMeasure*>& measures, CScoreOperator* op, SCMP options)
{
    struct Pair
    {
        CMidiMeasure* midi;
        CMeasure* score;
        CMeasure* copy;
    };
    // A measure listed twice (an event that stayed in its measure is
    // listed where it was and where it went) is written once: a second
    // pass would add its notes to the notation written by the first.
    std::vector<Pair> pairs;
    const auto pairUp = [&pairs](const std::vector<CMidiMeasure*>& list) {
        pairs.clear();
        std::unordered_set<const CMidiMeasure*> listed;
        for (CMidiMeasure* midiMeasure : list)
            if (midiMeasure != nullptr && listed.insert(midiMeasure).second)
                if (CMeasure* score = midiMeasure->GetCorrespondingScoreMeasure();
                    score != nullptr && score->GetStaff() != nullptr)
                    pairs.push_back({midiMeasure, score, nullptr});
    };
    pairUp(measures);
    if (pairs.empty())
        return true;

    CScopedScoreAction action(op);
    {
        std::vector<CMidiMeasure*> opened;
        for (const Pair& pair : pairs)
            opened.push_back(pair.midi);
        const std::size_t before = opened.size();
        OpenMultiRestsUnderNotes(opened, op);
        if (opened.size() != before)
            pairUp(opened);
    }
    std::vector<CMidiMeasure*> reconverted;
    for (const Pair& pair : pairs)
        reconverted.push_back(pair.midi);
    CMidi* midi = reconverted.front()->GetMidi();
    const bool records = OperatorRecords(op) && op->m_pOperation != nullptr && midi != nullptr;
    COpMidiMeasuresFromScore* firstAtom = nullptr;
    bool twinsComeBack = false;
    if (records) {
        // Read before the atom goes in (it is none of the kinds asked for).
        twinsComeBack = UndoGivesTheTwinsBack(*op->m_pOperation);
        firstAtom = new COpMidiMeasuresFromScore(midi, COpMidiMeasuresFromScore::PathsOf(reconverted),
                                                 COpMidiMeasuresFromScore::kNever, COpMidiMeasuresFromScore::kAlways,
                                                 AutoProgramOrdersOf(reconverted));
        op->m_pOperation->InsertFirst(firstAtom);
    }
    // The score edits below must not flow back into the MIDI measures that
    // are being read; the switch comes back on every path.
    std::optional<CScore2Midi::SwitchedOff> switchedOff;
    switchedOff.emplace();

    // The old notation, one copy per staff.
    std::vector<CStaff*> staves;
    for (const Pair& pair : pairs)
        if (std::find(staves.begin(), staves.end(), pair.score->GetStaff()) == staves.end())
            staves.push_back(pair.score->GetStaff());
    std::map<CStaff*, std::vector<CMeasure*>> byStaff;
    std::vector<CPart*> parts;
    for (const Pair& pair : pairs) {
        CStaff* staff = pair.score->GetStaff();
        byStaff[staff].push_back(pair.score);
        if (CPart* part = staff->GetPart(); std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(part);
    }
    std::map<CStaff*, StaffCopy> copies;
    for (CPart* part : parts)
        CopyStaves(part, byStaff, copies);
    for (Pair& pair : pairs) {
        pair.copy = copies[pair.score->GetStaff()].MeasureAt(SystemIndexOf(pair.score));
        ReassociateMIDICorrespondences(pair.midi, pair.copy);
        pair.midi->DetachCorrespondingScoreObject();
    }
    // Every tie written would walk all the spanning symbols of its staff
    // again: the staves walk once, when the notation is written.
    std::vector<std::unique_ptr<CStaffCheckBatch>> batches;
    {
        std::vector<CSystemManager*> managers;
        for (CStaff* staff : staves)
            if (CSystemManager* manager = staff->GetSystemManager();
                manager != nullptr && std::find(managers.begin(), managers.end(), manager) == managers.end())
                managers.push_back(manager);
        for (CSystemManager* manager : managers)
            batches.push_back(std::make_unique<CStaffCheckBatch>(manager, CStaffCheckBatch::Holds::StaffWalks));
    }

    {
        // Each event taken out asked its measure for its clef and accidental
        // walk again; nothing reads them before the new notation is written,
        // and each emptied measure walks once.
        CPart* first = pairs.front().score->GetStaff()->GetPart();
        const CMeasureSetupDeferral removals(first != nullptr ? first->GetScore() : nullptr);
        for (const Pair& pair : pairs) {
            pair.score->RemoveAll(op, CVerticalEventChunk::kType, true);
            pair.score->RemoveAll(op, CTupletChunkData::kPieceType, true);
            pair.midi->ResetVoicesFromNotes();
        }
    }
    TiePairs ties;
    TakeRefusedInsertions();
    int refused = 0;
    {
        const MeasureKeys keys = KeysOf(reconverted);
        const MeasureKeysInForce inForce(&keys);
        for (const Pair& pair : pairs) {
            // A score written from a MIDI file divided at beats stays so.
            SCMP measureOptions = options;
            if (const CPart* part = pair.score->GetStaff()->GetPart();
                part != nullptr && part->GetScore() != nullptr && part->GetScore()->GetMidiDividesOnBeats())
                measureOptions.divideOnBeats = true;
            ConvertMeasure(pair.midi, pair.score, op, measureOptions, ties);
            const int here = TakeRefusedInsertions();
            refused += here;
            if (here > 0 && options.keepWhatFits && pair.midi->GetSystem() != nullptr)
                g_leftOutMeasures.push_back(pair.midi->GetSystem()->GetNumber());
        }
    }
    if (refused > 0 && !options.keepWhatFits) {
        // The notes written so far are taken back with the open action;
        // the MIDI measures keep their score measures and lose the links
        // to the old notation's copy, which goes with this call.
        for (const Pair& pair : pairs) {
            ForgetWrittenNotes(pair.midi);
            pair.midi->DetachEvents();
            pair.midi->DetachCorrespondingScoreObject();
            pair.midi->SetCorrespondingScoreMeasure(pair.score);
        }
        batches.clear();
        switchedOff.reset();
        if (op != nullptr)
            op->CancelOperation();
        if (midi != nullptr)
            midi->RecalculateAllParts(false);
        return false;
    }
    for (const Pair& pair : pairs)
        TieNotes(pair.midi, op, ties);
    for (const Pair& pair : pairs) {
        if (pair.copy != nullptr) {
            {
                // Each event moved to its old place asks for the measure's
                // clef and accidental walk twice; the moves read none of
                // it (the music is switched off, the events keep their
                // times), so the measure walks once, after the last move.
                // Each move re-times the system as well: the targets are
                // all read from the times before the first move, and a
                // move reads no time, error or walk (it files the event in
                // its new place, sets its loudness from the marks before
                // it and the spanning symbols over it follow the order),
                // so the system is re-timed once, after the last move.  A
                // measure that shares events with another staff walks and
                // is re-timed at each move as before.
                std::optional<CMeasureSetupDeferral> moves;
                std::optional<CStaffCheckBatch> retimings;
                if (!SharesEventsWithOtherStaves(*pair.score)) {
                    moves.emplace(pair.score->GetStaff()->GetPart() != nullptr
                                      ? pair.score->GetStaff()->GetPart()->GetScore()
                                      : nullptr);
                    if (CSystemManager* manager = pair.score->GetStaff()->GetSystemManager())
                        retimings.emplace(manager, CStaffCheckBatch::Holds::MeasureSetups);
                }
                pair.score->SetupLogicalPositions(op, pair.copy);
            }
            pair.score->SetupBeams(op, pair.copy);
        }
    }
    for (const Pair& pair : pairs)
        pair.midi->DetachEvents();
    for (const Pair& pair : pairs) {
        pair.midi->DetachCorrespondingScoreObject();
        pair.midi->SetCorrespondingScoreMeasure(pair.score);
    }
    CreatePostponedTies(op, ties, pairs.back().score->GetStaff()->GetPart());
    batches.clear();

    switchedOff.reset();
    RegenerateFromScore(reconverted);
    for (CStaff* staff : staves)
        staff->CheckLongSymbols();
    if (records) {
        op->ExecuteAtom(new COpMidiMeasuresFromScore(midi, COpMidiMeasuresFromScore::PathsOf(reconverted),
                                                     COpMidiMeasuresFromScore::kAfterTheFirstRun,
                                                     COpMidiMeasuresFromScore::kNever, AutoProgramOrdersOf(reconverted)));
        // The measures are the new notation's twins now.  An undo takes
        // the notation back with its twins, which the MIDI model's set-up
        // before its first atom puts in place; unless an edit of the
        // action brings events of its own back, making them again would
        // give the same events a second time over.  A step cancelled above
        // leaves the old events beside the twins and does make them again.
        if (twinsComeBack)
            firstAtom->NeverRunInverse();
    }
    return true;
}

std::vector<int> CMidi2Score::TakeLeftOutMeasures()
{
    std::vector<int> measures;
    measures.swap(g_leftOutMeasures);
    return measures;
}

bool CMidi2Score::ReconvertTrack(CMidiTrack* track, CScoreOperator* op, SCMP options)
{
    if (track == nullptr || track->GetCorrespondingStaff() == nullptr)
        return true;
    std::vector<CMidiMeasure*> measures;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr; measure = measure->GetNextMeasure())
        measures.push_back(measure);
    return ReconvertMeasures(measures, op, options);
}

bool CMidi2Score::ReconvertPart(CMidiPart* part, CScoreOperator* op)
{
    if (part == nullptr || part->GetCorrespondingPart() == nullptr)
        return true;
    // Every track with a staff in one list: a track written back alone
    // recalculates its part, which sets the edited measures of the tracks
    // not yet written back up again from their old notation.
    std::vector<CMidiMeasure*> measures;
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        if (CMidiTrack* track = part->GetTrack(i); track != nullptr && track->GetCorrespondingStaff() != nullptr)
            for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure())
                measures.push_back(measure);
    return ReconvertMeasures(measures, op);
}

void CMidi2Score::AddNotesMeasures(CMidiNote* note, std::vector<CMidiMeasure*>& measures)
{
    std::sort(measures.begin(), measures.end(), MidiMeasureComparer);
    if (note == nullptr)
        return;
    // Back to the first piece of the whole chain.
    CMidiNote* piece = note;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (CMidiNote* previous = piece->GetPrevTiedNote())
            piece = previous;
        else if (CMidiNote* added = piece->GetPrevAddedNote())
            piece = added;
        else
            break;
    }
    // The pieces need not come in measure order (a piece moved before the
    // one it follows, an added note placed back in an earlier measure):
    // each measure is looked for in the whole list, so that none is taken
    // twice and written again over its own first conversion.
    const CMidiMeasure* handled = nullptr;
    for (int guard = 0; piece != nullptr && guard < 1 << 20; ++guard) {
        CMidiMeasure* measure = piece->GetMeasure();
        if (measure != nullptr && measure != handled) {
            const auto position = std::lower_bound(measures.begin(), measures.end(), measure, MidiMeasureComparer);
            if (position == measures.end() || *position != measure)
                measures.insert(position, measure);
            handled = measure;
        }
        piece = piece->GetNextTiedNote() != nullptr ? piece->GetNextTiedNote() : piece->GetNextAddedNote();
    }
}

CMeasure* CMidi2Score::ConvertMeasure(CMidiMeasure* midiMeasure, CMeasure* scoreMeasure, CScoreOperator* op,
                                      SCMP options, TiePairs&)
{
    if (midiMeasure == nullptr || scoreMeasure == nullptr)
        return scoreMeasure;
    midiMeasure->SortEventsByDisplayTime();

    // The key of the measure.
    const CMidiSystem* system = midiMeasure->GetSystem();
    const CMidiTrack* track = midiMeasure->GetTrack();
    if (system != nullptr && track != nullptr) {
        const auto known = g_measureKeys != nullptr ? g_measureKeys->find(midiMeasure) : MeasureKeys::const_iterator();
        CMidiTrackEvent* event = g_measureKeys != nullptr && known != g_measureKeys->end()
                                     ? known->second
                                     : system->GetKeySignature(track->GetIndex());
        if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event)) {
            const int k = CMidiMetaKeySignature::WritableKey(key->GetKey());
            const unsigned char kind = k > 0 ? kSharps : (k < 0 ? kFlats : 0);
            scoreMeasure->SetKeySignature(op, std::abs(k), kind, false);
        }
    }

    std::array<std::list<CMidiTrackEvent*>, kVoiceCount> voices;
    bool hasNotes = false;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        if (CMidiNote* note = NoteOf(event)) {
            if (note->IsAutomatic())
                continue;
            voices[static_cast<std::size_t>(WrittenVoice(note))].push_back(event);
            hasNotes = true;
        } else if (CMidiNote* owner = EndOwnerOf(event)) {
            if (!owner->IsAutomatic())
                voices[static_cast<std::size_t>(WrittenVoice(owner))].push_back(event);
        }
    }
    midiMeasure->ResetVoicesFromNotes();
    bool anyVoice = false;
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        // A voice counts when the model says so or when it got notes
        // (notes of a voice outside notation's four join voice 0).
        if (!midiMeasure->IsVoiceUsed(voice) && voices[static_cast<std::size_t>(voice)].empty())
            continue;
        anyVoice = true;
        ConvertVoice(voices[static_cast<std::size_t>(voice)], midiMeasure, scoreMeasure, op, voice, options);
    }
    if (!anyVoice)
        ConvertVoice(voices[0], midiMeasure, scoreMeasure, op, 0, options);

    if (options.autoVoices)
        scoreMeasure->AutoVoices(op);
    if (options.autoStemDirections)
        scoreMeasure->AutoStemDirs(op);
    if (options.autoBeams) {
        scoreMeasure->SetupTimePositions(false);
        scoreMeasure->BeamByMetre(op);
    }
    scoreMeasure->Show(op, hasNotes);
    midiMeasure->SortEvents();
    return scoreMeasure;
}

void CMidi2Score::TieNotes(CMidiMeasure* midiMeasure, CScoreOperator* op, TiePairs& ties)
{
    if (midiMeasure == nullptr || op == nullptr)
        return;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        CMidiNote* note = NoteOf(event);
        if (note == nullptr)
            continue;
        CMidiNote* next = note->GetNextTiedNote();
        if (next != nullptr && next->GetPrevTiedNote() == note && note->GetLastWrittenNote() != nullptr)
            ties.emplace_back(note, next);
        CMidiNote* previous = note->GetPrevTiedNote();
        if (previous != nullptr && previous->GetNextTiedNote() == note && note->GetFirstWrittenNote() != nullptr &&
            previous->GetLastWrittenNote() == nullptr)
            ties.emplace_back(previous, note);
    }
}

void CMidi2Score::CreatePostponedTies(CScoreOperator* op, TiePairs ties, CPart* part)
{
    for (const auto& [from, to] : ties) {
        if (from == nullptr || to == nullptr)
            continue;
        // A note written in this reconversion, else the score note it is
        // still linked to (its measure was not reconverted).
        CNoteBaseChunk* earlier = from->GetLastWrittenNote();
        if (earlier == nullptr)
            earlier = LastOfTieChain(from->GetCorrespondingScoreNote());
        CNoteBaseChunk* later = to->GetFirstWrittenNote();
        if (later == nullptr)
            later = to->GetCorrespondingScoreNote();
        if (earlier == nullptr || later == nullptr || earlier->GetType() != CNoteChunk::kType ||
            later->GetType() != CNoteChunk::kType)
            continue;
        const CMeasure* a = earlier->GetParent() != nullptr && earlier->GetParent()->GetVe() != nullptr
                                ? earlier->GetParent()->GetVe()->GetMeasure()
                                : nullptr;
        const CMeasure* b = later->GetParent() != nullptr && later->GetParent()->GetVe() != nullptr
                                ? later->GetParent()->GetVe()->GetMeasure()
                                : nullptr;
        // Ties join notes of one part only.
        if (a == nullptr || b == nullptr || a->GetStaff() == nullptr || b->GetStaff() == nullptr ||
            a->GetStaff()->GetPart() != b->GetStaff()->GetPart() || (part != nullptr && a->GetStaff()->GetPart() != part))
            continue;
        static_cast<CNoteChunk*>(LastOfTieChain(earlier))->TieWith(op, later, false);
    }
}

void CMidi2Score::ReassociateMIDICorrespondences(CMidiMeasure* midiMeasure, CMeasure* copyMeasure)
{
    if (midiMeasure == nullptr)
        return;
    const long duration = midiMeasure->GetMeasureDuration();
    // The copy's times are those of the measure copied, but its own length
    // is a whole note (a measure kept in a clipboard has no time
    // signature): a note's time is found over the measure's length.
    const CMeasure* live = midiMeasure->GetCorrespondingScoreMeasure();
    const CMeasure* timing = live != nullptr ? live : copyMeasure;
    for (CMidiTrackEvent* event : midiMeasure->GetEvents()) {
        CMidiNote* note = NoteOf(event);
        if (note == nullptr || note->GetCorrespondingScoreNote() == nullptr)
            continue;
        // The voice stays with the note once the score note is gone, and
        // the score note keeps the pitch its twin plays (its clef may tell
        // none) for the record of its deletion.
        note->SetVoice(note->GetVoice());
        note->GetCorrespondingScoreNote()->StoreMidiPitch();
        note->DetachCorrespondingScoreObject();
        const int voice = note->GetVoice();
        if (copyMeasure == nullptr || duration <= 0 || voice < 0 || voice >= kVoiceCount)
            continue;
        int time = 0;
        int position = 0;
        if (!timing->GetPercentPlace(static_cast<double>(note->GetDisplayTime()) / static_cast<double>(duration),
                                     time, position))
            continue;
        const CVerticalEventChunk* copyEvent = copyMeasure->FindVEforTime(time, false);
        const CDurationChunk* chunk = copyEvent != nullptr ? copyEvent->GetVoiceChunk(voice) : nullptr;
        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
            continue;
        if (CNoteChunk* old = static_cast<const CStemChunk*>(chunk)->FindNoteWithMidiPitch(note->GetPitch()))
            note->SetCorrespondingScoreObject(old);
    }
}

void CMidi2Score::ConvertNoteProperties(CMidiNote* note, CScoreOperator* op)
{
    if (note == nullptr)
        return;
    CNoteBaseChunk* first = note->GetFirstWrittenNote();
    if (first == nullptr)
        return;
    const CNoteBaseChunk* oldBase = note->GetCorrespondingScoreNote();
    CScopedScoreAction action(op);
    for (CNoteBaseChunk* written = first; written != nullptr; written = written->GetNextTiedNote()) {
        if (written->GetType() == CNoteChunk::kType) {
            auto* made = static_cast<CNoteChunk*>(written);
            made->SetVelocity(op, note->GetVelocity());
            if (oldBase != nullptr && oldBase->GetType() == CNoteChunk::kType) {
                const auto* old = static_cast<const CNoteChunk*>(oldBase);
                made->SetNotehead(op, old->GetNoteHeadType());
                CStemChunk* stem = made->GetStem();
                const CStemChunk* oldStem = old->GetStem();
                if (stem != nullptr && oldStem != nullptr) {
                    const bool longValue = stem->GetDuration() <= kWhole;
                    const int height = oldStem->GetRawStemHeight() != 0 && oldStem->GetDuration() > kWhole
                                           ? oldStem->GetRawStemHeight()
                                           : (longValue ? 0 : kDefaultStemHeight);
                    // The notes of a chord share their stem: the first sets
                    // it, the others find it set (each setting lays the
                    // stem's heads or the event's stems out again).
                    if (stem->GetRawStemHeight() != height)
                        stem->SetHeight(op, height);
                    if (stem->GetArticulation() != oldStem->GetArticulation())
                        stem->SetArticulation(op, oldStem->GetArticulation());
                    if (stem->GetDrawPriority() != oldStem->GetDrawPriority())
                        stem->SetDrawPriority(op, oldStem->GetDrawPriority());
                    if (stem->GetFermata() != oldStem->GetFermata())
                        stem->SetFermata(op, static_cast<signed char>(oldStem->GetFermata()));
                    if (stem->GetFermataValue() != oldStem->GetFermataValue())
                        stem->SetProperty(op, kStemParamFermataValue, oldStem->GetFermataValue());
                }
            }
        }
        if (written == note->GetLastWrittenNote())
            break;
    }
}

} // namespace qn
