#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Settings/DrumPatternList.h"

#include "MIDI/Twin/MidiArpeggio.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Twin/Score2MidiLink.h"
#include "MIDI/Twin/SymbolGroups.h"
#include "MIDI/Twin/TwinsOf.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteChunkCast.h"
#include "MIDI/Model/MidiOperations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace qn {

bool CScore2Midi::m_bOn = true;

namespace {
// Every program or test that can make a twin has the converter: the score
// reaches it from the start (a twin made without a document included).
[[maybe_unused]] const bool g_linkInstalled = (InstallScore2MidiLink(), true);

// The automatic drum track's pan and volume the file gave, for the
// percussion instrument of a twin being made (a new one plays the
// defaults already).
void SetupDrumMix(const CScore& score, CMidi* midi)
{
    if (midi == nullptr ||
        (score.GetDrumPan() == CScore::kDefaultDrumPan && score.GetDrumVolume() == CScore::kDefaultDrumVolume))
        return;
    CInstrumentList* list = midi->GetInstrumentList();
    CMidiInstrument* percussion = list != nullptr ? list->GetPercussionInstrument() : nullptr;
    if (percussion == nullptr)
        return;
    CMidiInstrument::Mix mix = percussion->GetMix();
    mix.pan = static_cast<int>(score.GetDrumPan());
    mix.panSet = true;
    mix.volume = static_cast<int>(score.GetDrumVolume());
    mix.volumeSet = true;
    percussion->SetMixDirect(mix);
}
} // namespace

namespace {

constexpr long long kScoreQuarterTime = 43008;

constexpr uint32_t Code(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) | static_cast<uint32_t>(static_cast<unsigned char>(d));
}

long DivisionOf(const CMidiMeasure* measure)
{
    const CMidi* midi = measure != nullptr ? measure->GetMidi() : nullptr;
    return midi != nullptr ? midi->GetDivision() : CMidi::kDefaultDivision;
}

uint32_t NewID(const CMidiMeasure* measure)
{
    CMidi* midi = measure != nullptr ? measure->GetMidi() : nullptr;
    return midi != nullptr ? midi->GenID() : CMidiObject::kNoID;
}

// The staff of the measure's track, or null.
CStaff* StaffOf(const CMidiMeasure* measure)
{
    const CMidiTrack* track = measure != nullptr ? measure->GetTrack() : nullptr;
    return track != nullptr ? track->GetCorrespondingStaff() : nullptr;
}

// The staff's instrument for a voice 0 to 3 into the event.
void TakeStaffInstrument(CMidiEvent* event, const CMidiMeasure* measure, int voice)
{
    if (voice < 0 || voice > 3)
        return;
    if (CStaff* staff = StaffOf(measure))
        if (CMidiInstrument* instrument = StaffInstrument(staff, voice))
            event->SetInstrument(instrument);
}

// The grace lead of the note's event: the time the appoggiaturas before it take.
int GraceLead(const CNoteBaseChunk* note)
{
    const CDurationChunk* stem = note->GetParent();
    const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    return event != nullptr ? event->GetAppoggiaturaShift() : 0;
}

// The event at the time (play and display) in the measure: inserted when
// it lies in none (the measure then puts the events of its moment in the
// score's order when it is recalculated), placed again only when its time
// changed, so that the events of one moment keep their order however often
// they are converted.  Come to another moment, it follows the events there
// as an inserted one does (a conversion of the whole score lists the
// events it does not order, a staff's name, before the chunks' events).
void Place(CMidiTrackEvent* event, CMidiMeasure* measure, long time)
{
    const bool moved = event->GetTime() != time;
    event->SetTimes(time, time);
    if (event->GetMeasure() == nullptr) {
        event->InsertSelfToMeasure(measure);
        measure->MarkForRecalculation(false);
    } else if (moved) {
        event->GetMeasure()->PlaceLastOfMoment(event);
        event->GetMeasure()->MarkForRecalculation(false);
    }
}

// The MIDI pitch of a score note, held to the MIDI range.  A note whose
// clef cannot tell its pitch (a notation note on a tablature staff) keeps
// the pitch its twin was given, or the one the score stored.
int SoundingPitch(const CNoteBaseChunk* note, const CMidiNote* twin)
{
    if (!note->TellsPitch())
        return CMidiNote::ClampPitch(twin != nullptr ? twin->GetPitch() : note->GetStoredMidiPitch());
    return CMidiNote::ClampPitch(note->GetMidiPitch(false));
}

// The automatic notes an earlier run of the groups laid out after the
// note: its tied continuations, and the continuation that the last note
// of a figure took over from it (tied to it, or chained as its next added
// note in a later measure).  The figure's own notes in the note's measure
// stay for the figure to use again.
void RemoveAutomaticTiedNotes(CMidiNote* note)
{
    const CMidiMeasure* home = note->GetMeasure();
    std::vector<CMidiNote*> doomed;
    const auto take = [&doomed](CMidiNote* gone) {
        if (std::find(doomed.begin(), doomed.end(), gone) != doomed.end())
            return false;  // a damaged chain comes round again
        doomed.push_back(gone);
        return true;
    };
    const auto takeTiedAfter = [&take](const CMidiNote* from) {
        for (CMidiNote* next = from->GetNextTiedNote();
             next != nullptr && (next->IsAutomatic() || next->GetCorrespondingScoreNote() == nullptr) && take(next);
             next = next->GetNextTiedNote()) {
        }
    };
    // Bounded: a damaged chain must not hang the conversion.
    const CMidiNote* link = note;
    for (int steps = 0; link != nullptr && steps < 4096; ++steps) {
        takeTiedAfter(link);
        CMidiNote* added = link->GetNextAddedNote();
        if (added == nullptr || !added->IsAutomatic())
            break;
        if (added->GetMeasure() != home) {
            if (take(added))
                takeTiedAfter(added);
            break;
        }
        link = added;
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        CMidiNote* gone = *it;
        if (gone->GetMeasure() != nullptr)
            gone->RemoveSelfFromMeasure(gone->GetMeasure(), true);
        else
            delete gone;
    }
}

// Converts every note of the event's stems into the measure (new twins).
void ConvertStemNotes(CVerticalEventChunk* event, CMidiMeasure* midiMeasure, bool onlyMissing)
{
    for (CDurationChunk* stem : event->GetVoices()) {
        if (stem == nullptr)
            continue;
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
            if (!onlyMissing || NoteTwinOf(note) == nullptr)
                CScore2Midi::ConvertNote(note, midiMeasure, nullptr);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Times

long CScore2Midi::ScoreTimeToTicks(long long scoreTime, const CMidiMeasure* midiMeasure)
{
    return static_cast<long>(scoreTime * DivisionOf(midiMeasure) / kScoreQuarterTime);
}

namespace {

// The duration held inside the measure: a chunk reaching past its end is
// cut there, one starting at or after it gets no length at the end.
long ClipToMeasure(long duration, const CMidiMeasure* midiMeasure, long& offset)
{
    if (duration < 0)
        duration = 0;
    const long measureLength = midiMeasure->GetMeasureDuration();
    if (offset + duration > measureLength) {
        if (measureLength - offset <= 0) {
            duration = 0;
            offset = measureLength;
        } else {
            duration = measureLength - offset;
        }
    }
    return duration;
}

// The ticks of a tempo mark's moment in its measure: one written past the
// measure's end (in a system played as long as its content, with none)
// acts at that end, where the next system begins, and not within it.
long TempoMarkTicks(const ITempoChange* change, const CMidiMeasure* midiMeasure)
{
    const long time = CScore2Midi::ScoreTimeToTicks(change->GetMidiTimePos(), midiMeasure);
    return std::max(0L, std::min(time, midiMeasure->GetMeasureDuration()));
}

} // namespace

long CScore2Midi::GetNoteDuration(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, long& offset)
{
    offset = 0;
    if (note == nullptr || midiMeasure == nullptr)
        return 0;
    const CDurationChunk* stem = note->GetParent();
    offset = ScoreTimeToTicks(note->GetTimePos(), midiMeasure);
    const long duration = stem != nullptr ? ScoreTimeToTicks(stem->GetLogTimeDur(false), midiMeasure) : 0;
    return ClipToMeasure(duration, midiMeasure, offset);
}

long CScore2Midi::GetMidiDuration(const CDurationChunk* chunk, const CMidiMeasure* midiMeasure, long& offset)
{
    offset = 0;
    if (chunk == nullptr || midiMeasure == nullptr)
        return 0;
    offset = ScoreTimeToTicks(chunk->GetTimePos(), midiMeasure);
    return ClipToMeasure(ScoreTimeToTicks(chunk->GetLogTimeDur(false), midiMeasure), midiMeasure, offset);
}

void CScore2Midi::AdjustNoteDisplayDuration(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, long& time,
                                            long& duration)
{
    if (note == nullptr)
        return;
    const long lead = ScoreTimeToTicks(GraceLead(note), midiMeasure);
    time -= lead;
    duration += lead;
}

bool CScore2Midi::AreNotesSequential(long time1, const CMidiMeasure* measure1, long time2,
                                     const CMidiMeasure* measure2)
{
    if (measure1 == nullptr || measure2 == nullptr)
        return false;
    if (measure1 == measure2)
        return time1 == time2;
    return measure1->GetNextMeasure() == measure2 && time2 == 0 && time1 >= measure1->GetMeasureDuration();
}

bool CScore2Midi::AreNotesSequential(const CMidiNote* first, const CMidiNote* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    return AreNotesSequential(first->GetTime() + first->GetDuration(), first->GetMeasure(), second->GetTime(),
                              second->GetMeasure());
}

// ---------------------------------------------------------------------------
// Whole conversion

bool CScore2Midi::Convert(CScore* score, CMidi* midi)
{
    if (midi == nullptr)
        return false;
    if (InternalConvertMidi(score, midi))
        return true;
    midi->ClearMidi();
    return false;
}

bool CScore2Midi::InternalConvertMidi(CScore* score, CMidi* midi)
{
    if (score == nullptr || midi == nullptr)
        return false;
    midi->ClearMidi();
    if (CMidiTempo* tempo = midi->GetDefaultTempoEvent())
        tempo->SetBPM(score->GetDefaultTempoBPM());
    if (score->GetPartCount() == 0)
        return false;
    {
        // Each measure is marked as often as its notes and symbols ask, and
        // set up once, below.
        const CMidiRecalculator::Hold hold;
        for (int i = 0; i < score->GetPartCount(); ++i) {
            CPart* part = score->GetPart(i);
            auto* midiPart = new CMidiPart(part->GetID(), midi);
            if (!midi->InsertPart(i, midiPart)) {
                delete midiPart;
                return false;
            }
            if (!InternalConvertPart(part, midiPart))
                return false;
        }
        // The percussion instrument plays the drum track's pan and volume
        // the file gave, from the fill on.
        if (CDrumPatternList patterns = score->GetDrumPatternList(); score->GetDrumPart() != nullptr && patterns.IsUsefull())
            SetupDrumMix(*score, midi);
        ConvertDrumTrack(score, midi);
    }
    midi->UpdateDefaultTempoEvent();
    // The marked measures, each once, in playing order.
    for (int i = 0; i < midi->GetNumParts(); ++i)
        if (CMidiRecalculator* recalculator = midi->GetPart(i)->GetRecalculator())
            recalculator->RecalculateDirtyMeasures(true);
    return true;
}

void CScore2Midi::ConvertDrumTrack(CScore* score, CMidi* midi)
{
    if (score == nullptr || midi == nullptr)
        return;
    CPart* part = score->GetDrumPart();
    auto* midiPart = part != nullptr ? dynamic_cast<CMidiPart*>(part->GetCorrespondingMidiObject()) : nullptr;
    CDrumPatternList patterns = score->GetDrumPatternList();
    midi->SetAutoDrumTrack(midiPart != nullptr && patterns.IsUsefull() ? midiPart : nullptr);
}

bool CScore2Midi::InternalConvertPart(CPart* part, CMidiPart* midiPart)
{
    if (part == nullptr || midiPart == nullptr)
        return false;
    midiPart->ClearPart();
    midiPart->SetCorrespondingPart(part);
    CSystemManager* manager = part->GetSystemManager();
    if (manager == nullptr)
        return false;
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        CSystem* system = manager->GetSystemRef(i);
        if (system == nullptr)
            continue;
        CMidiSystem* midiSystem = midiPart->InsertNewSystem(system->GetID(), static_cast<int>(i), false);
        midiSystem->SetCorrespondingScoreSystem(system);
    }
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff == nullptr || staff->GetKind() != kStaffNormal)
            continue;
        auto* track = new CMidiTrack(staff->GetID(), midiPart);
        if (!midiPart->AppendTrack(track)) {
            delete track;
            return false;
        }
        if (!InternalConvertTrack(staff, track))
            return false;
    }
    return true;
}

bool CScore2Midi::InternalConvertTrack(CStaff* staff, CMidiTrack* track)
{
    if (staff == nullptr || track == nullptr)
        return false;
    CMidiPart* part = track->GetPart();
    track->SetCorrespondingStaff(staff);
    std::vector<CMeasure*> measures;
    CMidiSystem* lastSystem = nullptr;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
        CMeasure* measure = staff->GetMeasure(i);
        if (measure == nullptr)
            continue;
        CSystem* system = measure->GetSystem();
        CMidiSystem* midiSystem = system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject())
                                                    : nullptr;
        if (midiSystem == nullptr && part != nullptr)
            midiSystem = part->GetSystem(i);
        auto* midiMeasure = new CMidiMeasure(measure->GetID());
        if (!track->AppendMeasure(midiMeasure, midiSystem)) {
            delete midiMeasure;
            return false;
        }
        midiMeasure->SetCorrespondingScoreMeasure(measure);
        if (system != nullptr && midiMeasure->GetSystem() != nullptr) {
            if (midiMeasure->GetSystem()->GetCorrespondingScoreSystem() == nullptr)
                midiMeasure->GetSystem()->SetCorrespondingScoreSystem(system);
            ConvertSignature(system, midiMeasure->GetSystem());
        }
        measures.push_back(measure);
        lastSystem = midiMeasure->GetSystem();
    }
    // A measure in every system of the part.
    if (part != nullptr && lastSystem != nullptr) {
        for (CMidiSystem* s = lastSystem->GetNextSystem(); s != nullptr; s = s->GetNextSystem()) {
            auto* empty = new CMidiMeasure(part->GetMidi() != nullptr ? part->GetMidi()->GenID() : 0);
            if (!track->AppendMeasure(empty, s)) {
                delete empty;
                return false;
            }
        }
    }
    CMidiMeasure* midiMeasure = track->GetFirstMeasure();
    const CMeasure* before = nullptr;
    for (CMeasure* measure : measures) {
        if (midiMeasure == nullptr)
            break;
        InternalConvertMeasure(measure, midiMeasure, before);
        before = measure;
        midiMeasure = midiMeasure->GetNextMeasure();
    }
    staff->RegenerateMidiForLongSymbols();
    if (const CMidiMeasure* last = track->GetLastMeasure(); last != nullptr && last->GetSystem() != nullptr)
        track->SetEOT(last->GetSystem()->GetStartTime() + last->GetSystem()->GetMeasureDuration());
    return true;
}

bool CScore2Midi::InternalConvertMeasure(CMeasure* measure, CMidiMeasure* midiMeasure,
                                         const CMeasure* convertedBefore)
{
    if (measure == nullptr || midiMeasure == nullptr)
        return true;
    CMidiSystem* midiSystem = midiMeasure->GetSystem();
    if (CSystem* system = measure->GetSystem(); system != nullptr && midiSystem != nullptr)
        ConvertSignature(system, midiSystem);
    ConvertKeySignature(measure, midiMeasure, convertedBefore);
    midiMeasure->SetRepeatLastMeasureDirect(measure->IsRepeatLast());
    // In the order of the saved measure, so that the events of one moment
    // come out as a conversion of the reopened score makes them.
    const std::vector<CMeasureChunk*> chunks = measure->GetChunksInFileOrder();
    for (CMeasureChunk* chunk : chunks) {
        if (chunk->GetType() == CVerticalEventChunk::kType) {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            for (CDurationChunk* stem : event->GetVoices()) {
                if (stem == nullptr)
                    continue;
                for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                    ConvertNote(note, midiMeasure, nullptr);
                ConvertScoreChunk(stem, midiMeasure, nullptr);
            }
        }
        ConvertScoreChunk(chunk, midiMeasure, nullptr);
    }
    for (CMeasureChunk* chunk : chunks)
        if (chunk->IsLongChunk())
            ConvertLongChunk(static_cast<CLongChunk*>(chunk), midiMeasure, nullptr);
    midiMeasure->RecalculateAll(true);
    return true;
}

// ---------------------------------------------------------------------------
// Live conversion of structure

CMidiPart* CScore2Midi::ConvertPart(CPart* part, CMidi* midi)
{
    if (part == nullptr || midi == nullptr || part->GetScore() == nullptr)
        return nullptr;
    const int index = part->GetScore()->GetPartNum(part);
    if (index < 0)
        return nullptr;
    auto* midiPart = new CMidiPart(part->GetID(), midi);
    if (!midi->InsertPart(std::min(index, midi->GetNumParts()), midiPart)) {
        delete midiPart;
        return nullptr;
    }
    InternalConvertPart(part, midiPart);
    midi->UpdateDefaultTempoEvent();
    return midiPart;
}

CMidiTrack* CScore2Midi::ConvertStaff(CStaff* staff, CMidiPart* midiPart)
{
    if (staff == nullptr || midiPart == nullptr || staff->GetKind() != kStaffNormal)
        return nullptr;
    CSystemManager* manager = staff->GetSystemManager();
    int position = 1;
    if (manager != nullptr)
        for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
            const CStaff* other = manager->GetStaffRef(i);
            if (other == staff)
                break;
            if (other != nullptr && other->GetKind() == kStaffNormal)
                ++position;
        }
    auto* track = new CMidiTrack(staff->GetID(), midiPart);
    if (!midiPart->InsertTrack(position, track)) {
        delete track;
        return nullptr;
    }
    // The track's measures come with the staff's measures (ConvertMeasure);
    // those already there are converted now.
    track->SetCorrespondingStaff(staff);
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
        CMeasure* measure = staff->GetMeasure(i);
        if (measure == nullptr || MeasureTwinOf(measure) != nullptr)
            continue;
        CSystem* system = measure->GetSystem();
        if (auto* midiSystem = system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject())
                                                 : nullptr)
            ConvertMeasure(measure, midiSystem);
    }
    return track;
}

CMidiSystem* CScore2Midi::ConvertSystem(CSystem* system, CMidiPart* midiPart)
{
    if (system == nullptr || midiPart == nullptr || system->GetSystemManager() == nullptr)
        return nullptr;
    const unsigned long position = system->GetSystemManager()->FindSystemPosition(system);
    if (position >= system->GetSystemManager()->GetNumOfSystems())
        return nullptr;
    CMidiSystem* midiSystem = midiPart->InsertNewSystem(system->GetID(), static_cast<int>(position), false);
    midiSystem->SetCorrespondingScoreSystem(system);
    ConvertSignature(system, midiSystem);
    // The measures the system already holds.
    for (int i = 0; i < system->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = system->GetMeasureRef(i); measure != nullptr && MeasureTwinOf(measure) == nullptr)
            ConvertMeasure(measure, midiSystem);
    return midiSystem;
}

CMidiMeasure* CScore2Midi::ConvertMeasure(CMeasure* measure, CMidiSystem* midiSystem)
{
    if (measure == nullptr || midiSystem == nullptr)
        return nullptr;
    CStaff* staff = measure->GetStaff();
    CMidiTrack* track = staff != nullptr ? StaffTrackOf(staff) : nullptr;
    CMidiPart* part = midiSystem->GetPart();
    if (track == nullptr || part == nullptr || track->GetPart() != part)
        return nullptr;
    const int index = part->FindSystem(midiSystem);
    if (index < 0)
        return nullptr;
    // A measure left in the slot (by a measure of the score that went) makes room.
    if (CMidiMeasure* old = midiSystem->GetMeasureByTrack(track))
        track->RemoveMeasure(old, false, true);
    // Its chain position: after the track's measures of earlier systems.
    int chain = 0;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure()) {
        if (m->GetSystem() == nullptr || part->FindSystem(m->GetSystem()) >= index)
            break;
        ++chain;
    }
    auto* midiMeasure = new CMidiMeasure(measure->GetID());
    if (!track->InsertMeasure(chain, midiMeasure, midiSystem)) {
        delete midiMeasure;
        return nullptr;
    }
    midiMeasure->SetCorrespondingScoreMeasure(measure);
    InternalConvertMeasure(measure, midiMeasure);
    // The measures on either side were neighbours until now: a note tied
    // from the one before into the one after is laid out again.
    if (CMidiRecalculator* recalculator = part->GetRecalculator()) {
        CMidiMeasure* before = midiMeasure->GetPrevMeasure();
        CMidiMeasure* after = midiMeasure->GetNextMeasure();
        if (before != nullptr && after != nullptr) {
            recalculator->AddDirtyMeasure(before);
            recalculator->AddDirtyMeasure(after);
            recalculator->RecalculateDirtyMeasures(true);
        }
    }
    return midiMeasure;
}

void CScore2Midi::ConvertExchangedMeasures(CMeasure* first, CMeasure* second)
{
    if (first == nullptr || second == nullptr)
        return;
    CMidiMeasure* firstTwin = MeasureTwinOf(first);
    CMidiMeasure* secondTwin = MeasureTwinOf(second);
    if (firstTwin == secondTwin)
        return;
    // Where each measure stands now: its staff's track and its system's twin.
    const auto trackOf = [](const CMeasure* measure) {
        const CStaff* staff = measure->GetStaff();
        return staff != nullptr ? StaffTrackOf(staff) : nullptr;
    };
    const auto systemOf = [](const CMeasure* measure) {
        const CSystem* system = measure->GetSystem();
        return system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject()) : nullptr;
    };
    if (firstTwin != nullptr && secondTwin != nullptr && trackOf(first) != nullptr && trackOf(second) != nullptr) {
        ExchangeTwins(first, second);
        return;
    }
    // One side had no twin or stands on a staff without a track now (an
    // ossia staff): the twins go, and each measure that stands on a staff
    // with a track is converted there afresh.
    for (CMeasure* measure : {first, second})
        RemoveMeasureTwin(measure);
    for (CMeasure* measure : {first, second})
        if (CMidiSystem* system = systemOf(measure); system != nullptr && trackOf(measure) != nullptr)
            ConvertMeasure(measure, system);
}

void CScore2Midi::RemoveMeasureTwin(CMeasure* measure)
{
    CMidiMeasure* twin = MeasureTwinOf(measure);
    if (twin == nullptr)
        return;
    CMidi* midi = twin->GetMidi();
    // The twins the measure's chunks keep in the measures of the system go
    // first, and a tempo that goes changes the tempo in force after it.
    for (CMeasureChunk* chunk : measure->GetChunksInFileOrder()) {
        auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject());
        CMidiMeasure* holder = event != nullptr ? event->GetMeasure() : nullptr;
        if (holder == nullptr || holder == twin)
            continue;
        const bool tempo = dynamic_cast<CMidiTempo*>(event) != nullptr;
        const long time = event->GetAbsTime();
        event->RemoveSelfFromMeasure(holder, true);
        if (tempo && midi != nullptr)
            MarkTempoFollowers(midi, time);
    }
    measure->SetCorrespondingMidiObject(nullptr);
    if (CMidiTrack* track = twin->GetTrack())
        track->RemoveMeasure(twin, false, true);
}

void CScore2Midi::ExchangeTwins(CMeasure* first, CMeasure* second)
{
    CMidiMeasure* firstTwin = MeasureTwinOf(first);
    CMidiMeasure* secondTwin = MeasureTwinOf(second);
    // Each measure now stands where the other stood.
    CMidiSystem* firstSystem = firstTwin->GetSystem();
    CMidiSystem* secondSystem = secondTwin->GetSystem();
    CMidiTrack* from = firstTwin->GetTrack();
    CMidiTrack* to = secondTwin->GetTrack();
    CStaff* firstStaff = first->GetStaff();
    CStaff* secondStaff = second->GetStaff();
    const CSystem* firstNow = first->GetSystem();
    const CSystem* secondNow = second->GetSystem();
    // Only twins still where the measures stood before the exchange move.
    if (firstSystem == nullptr || secondSystem == nullptr || from == nullptr || to == nullptr ||
        firstStaff == nullptr || secondStaff == nullptr || firstNow == nullptr || secondNow == nullptr ||
        StaffTrackOf(firstStaff) != to || StaffTrackOf(secondStaff) != from ||
        firstNow->GetCorrespondingMidiObject() != secondSystem ||
        secondNow->GetCorrespondingMidiObject() != firstSystem || (from == to && firstSystem == secondSystem))
        return;
    const int firstAt = from->FindMeasure(firstTwin);
    const int secondAt = to->FindMeasure(secondTwin);
    if (firstAt < 0 || secondAt < 0)
        return;
    from->RemoveMeasure(firstTwin, false, false);
    to->RemoveMeasure(secondTwin, false, false);
    struct Place
    {
        CMidiTrack* track;
        int at;
        CMidiMeasure* twin;
        CMidiSystem* system;
    };
    Place places[] = {{to, secondAt, firstTwin, secondSystem}, {from, firstAt, secondTwin, firstSystem}};
    // Two places of one track (the measures of a staff in two systems):
    // the earlier first, so that each position counts what stands before it.
    if (from == to && places[1].at < places[0].at)
        std::swap(places[0], places[1]);
    for (const Place& place : places)
        place.track->InsertMeasure(place.at, place.twin, place.system);
    // The events of the notation sound on the voices of their new staff (a
    // conversion may free events of the list taken here, a tied note's end
    // among them: only those still listed are converted, and the list is
    // asked by address, never through the event).
    for (CMidiMeasure* twin : {firstTwin, secondTwin}) {
        twin->ForEachListedEvent([](CMidiTrackEvent* event) {
            if (dynamic_cast<CMidiEvent*>(event) != nullptr && event->GetCorrespondingScoreObject() != nullptr)
                ConvertScoreChunk(event);
        });
        UpdateKeySignatures(twin);
    }
    // A measure that went to another system takes with it the twins its
    // chunks keep in the system's own measures (a tempo mark's tempo, in
    // the tempo measure): they play in the measure's new system.
    if (firstSystem != secondSystem)
        for (const auto& [measure, twin] : {std::pair{first, firstTwin}, std::pair{second, secondTwin}})
            FollowSystemEvents(measure, twin);
    ReassociateSpanningSymbols(std::vector<const CMeasure*>{first, second});
    for (CMidiSystem* system : {firstSystem, secondSystem}) {
        CMidiPart* part = system->GetPart();
        if (CMidiRecalculator* recalculator = part != nullptr ? part->GetRecalculator() : nullptr) {
            for (CMidiMeasure* twin : {firstTwin, secondTwin})
                for (CMidiMeasure* each : {twin->GetPrevMeasure(), twin, twin->GetNextMeasure()})
                    if (each != nullptr)
                        recalculator->AddDirtyMeasure(each);
            recalculator->RecalculateDirtyMeasures(true);
        }
        if (firstSystem == secondSystem)
            break;
    }
}

void CScore2Midi::FollowSystemEvents(CMeasure* measure, CMidiMeasure* twin)
{
    const CMidiSystem* system = twin->GetSystem();
    CMidi* midi = twin->GetMidi();
    if (system == nullptr || midi == nullptr)
        return;
    for (CMeasureChunk* chunk : measure->GetChunksInFileOrder()) {
        auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject());
        CMidiMeasure* old = event != nullptr ? event->GetMeasure() : nullptr;
        if (old == nullptr || old == twin || old->GetSystem() == system)
            continue;
        const long before = event->GetAbsTime();
        event->RemoveSelfFromMeasure(old, false);
        event->InsertSelfToMeasure(twin);
        ConvertScoreChunk(event);
        if (CMidiMeasure* now = event->GetMeasure())
            now->PutMomentsInScoreOrder();
        if (dynamic_cast<CMidiTempo*>(event) != nullptr)
            MarkTempoFollowers(midi, std::min(before, event->GetAbsTime()));
    }
}

namespace {

// The metre a score system plays in (four-four without a signature).
CMidiTimeSignatureData ScoreMetre(const CSystem& system)
{
    int numerator = 4;
    int denominator = 4;
    if (const CTimeSignatureChunk* signature = system.GetTimeSignature()) {
        numerator = signature->GetNumerator();
        denominator = signature->GetDenominator() > 0 ? signature->GetDenominator() : numerator;
    }
    return {numerator, denominator, 120, 8};
}

} // namespace

void CScore2Midi::ConvertSignature(CSystem* system, CMidiSystem* midiSystem)
{
    if (system == nullptr || midiSystem == nullptr)
        return;
    const CMidiTimeSignatureData metre = ScoreMetre(*system);
    CMidiSystem* last = midiSystem->GetNextSystem();
    // A system that goes on in its predecessor's metre has no mark of its
    // own; setting the same metre again would walk every later system (the
    // metre and the start times) once per system converted.
    const CMidiSystem* before = midiSystem->GetPrevSystem();
    const bool wantsMark = before == nullptr || before->GetSignature() != metre;
    if (midiSystem->GetSignature() != metre || (wantsMark && midiSystem->GetSignatureEvent() == nullptr)) {
        midiSystem->SetSignature(metre);
        // The metre runs on over the systems after it up to the next mark:
        // those whose score gives them a metre of their own take it back
        // (and with it a mark where it changes).
        for (; last != nullptr && last->GetSignatureEvent() == nullptr; last = last->GetNextSystem())
            if (const CSystem* score = last->GetCorrespondingScoreSystem())
                if (const CMidiTimeSignatureData own = ScoreMetre(*score); last->GetSignature() != own)
                    last->SetSignature(own);
    }
    // A metre marks only where it changes: no system from this one to the
    // next mark keeps one that repeats the metre before it (an undone
    // signature, or one a deleted first system left, goes again).
    for (CMidiSystem* each = midiSystem; each != nullptr; each = each == last ? nullptr : each->GetNextSystem()) {
        const CMidiSystem* previous = each->GetPrevSystem();
        CMidiTrackEvent* mark = previous != nullptr ? each->GetSignatureEvent() : nullptr;
        if (mark != nullptr && mark->GetMeasure() != nullptr && previous->GetSignature() == each->GetSignature())
            mark->RemoveSelfFromMeasure(mark->GetMeasure(), true);
    }
    if (midiSystem->GetMultiRest() != std::max(system->GetMultiRest(), 1))
        midiSystem->SetMultiRest(system->GetMultiRest());
    midiSystem->SetLockToTimeSignature(system->LockToTimeSignature());
    if (CMidiPart* part = midiSystem->GetPart())
        part->UpdateEOTsFromScore();
}

void CScore2Midi::ConvertSystemSignature(CSystem* system)
{
    ConvertSystemSignatures({system});
}

void CScore2Midi::ConvertSystemSignatures(const std::vector<CSystem*>& systems)
{
    // Per part, the earliest twin that took the signature.
    std::vector<std::pair<CMidiPart*, const CMidiSystem*>> earliest;
    for (CSystem* system : systems) {
        auto* twin = system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject()) : nullptr;
        if (twin == nullptr)
            continue;
        ConvertSignature(system, twin);
        CMidiPart* part = twin->GetPart();
        if (part == nullptr || part->GetRecalculator() == nullptr)
            continue;
        auto known = std::find_if(earliest.begin(), earliest.end(), [part](const auto& e) { return e.first == part; });
        if (known == earliest.end())
            earliest.emplace_back(part, twin);
        else if (twin->GetNumber() < known->second->GetNumber())
            known->second = twin;
    }
    for (const auto& [part, twin] : earliest) {
        CMidiRecalculator* recalculator = part->GetRecalculator();
        // The signature moves what comes after it; the system before is
        // worked again for the notes it holds over.  Earlier systems keep
        // their times.
        const CMidiSystem* from = twin->GetPrevSystem() != nullptr ? twin->GetPrevSystem() : twin;
        for (int i = 0; i < part->GetNumTracks(); ++i) {
            CMidiTrack* track = part->GetTrack(i);
            CMidiMeasure* first = from->GetMeasureByTrack(track);
            if (first == nullptr || first->GetTrack() != track)
                first = track->GetFirstMeasure();
            for (CMidiMeasure* m = first; m != nullptr; m = m->GetNextMeasure())
                recalculator->AddDirtyMeasure(m);
        }
        recalculator->RecalculateDirtyMeasures(true);
    }
}

void CScore2Midi::ConvertKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure, const CMeasure* convertedBefore)
{
    if (measure == nullptr || midiMeasure == nullptr)
        return;
    const CKeySignatureChunk* key = measure->GetKeySignature();
    CMidiSystem* system = midiMeasure->GetSystem();
    const CMidiTrack* track = midiMeasure->GetTrack();
    if (system == nullptr || track == nullptr)
        return;
    // The same signature goes on from the measure just converted into a
    // twin without marks: nothing to mark or to take away (a look along the
    // track for the key in force costs as much as the track is long).
    if (convertedBefore != nullptr && convertedBefore->GetKeySignature() == key &&
        convertedBefore == measure->GetPrevMeasure() && !midiMeasure->MayHoldStatus(CMidiTrackEvent::kMeta)) {
        const CMidiMeasure* twinBefore = MeasureTwinOf(convertedBefore);
        if (twinBefore != nullptr && twinBefore->GetNextMeasure() == midiMeasure)
            return;
    }
    const int index = track->GetIndex();
    auto* own = dynamic_cast<CMidiMetaKeySignature*>(system->GetKeySignature(index));
    if (own != nullptr && (own->GetMeasure() == nullptr || own->GetMeasure()->GetSystem() != system))
        own = nullptr;
    const CMidiSystem* previous = system->GetPrevSystem();
    const auto* before =
        previous != nullptr ? dynamic_cast<const CMidiMetaKeySignature*>(previous->GetKeySignature(index)) : nullptr;
    const bool needed = key != nullptr && (before == nullptr || before->GetKey() != key->GetMidiKey() ||
                                           before->GetTonality() != 0);
    if (!needed) {
        if (own != nullptr)
            own->RemoveSelfFromMeasure(own->GetMeasure(), true);
        return;
    }
    if (own != nullptr) {
        own->SetKey(key->GetMidiKey());
        own->SetTonality(0);
        return;
    }
    system->SetKeySignature(index, key->GetMidiKey(), 0);
}

void CScore2Midi::UpdateKeySignatures(CMidiMeasure* midiMeasure)
{
    for (CMidiMeasure* each : {midiMeasure, midiMeasure != nullptr ? midiMeasure->GetNextMeasure() : nullptr})
        if (CMeasure* measure = each != nullptr ? each->GetCorrespondingScoreMeasure() : nullptr)
            ConvertKeySignature(measure, each, measure->GetPrevMeasure());
}

// ---------------------------------------------------------------------------
// Notes and ties

CMidiNote* CScore2Midi::ConvertNote(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, CMidiNote* midiNote)
{
    if (!m_bOn)
        return midiNote;
    if (note == nullptr || midiMeasure == nullptr)
        return nullptr;
    const int pitch = SoundingPitch(note, midiNote);
    long offset = 0;
    const long duration = GetNoteDuration(note, midiMeasure, offset);
    long displayTime = offset;
    long displayDuration = duration;
    AdjustNoteDisplayDuration(note, midiMeasure, displayTime, displayDuration);
    const int velocity = CMidiNote::ClampVelocity(note->GetVelocity());
    const bool repitched = midiNote != nullptr && midiNote->GetPitch() != pitch;
    if (midiNote != nullptr) {
        const bool moved = midiNote->GetTime() != offset;
        midiNote->SetPitch(pitch);
        midiNote->SetVelocities(velocity, velocity, false);
        midiNote->SetOffVelocities(velocity, velocity, false);
        midiNote->ForceUpdateEndEvent(offset, duration);
        midiNote->SetTimes(offset, displayTime);
        midiNote->SetDurations(duration, displayDuration);
        if (midiNote->GetMeasure() != midiMeasure)
            midiNote->InsertSelfToMeasure(midiMeasure);
        else if (moved)
            midiMeasure->SortEvent(midiNote);
    } else {
        midiNote = new CMidiNote(NewID(midiMeasure), pitch, velocity, offset, duration);
        midiNote->SetDisplayTime(displayTime);
        midiNote->SetDisplayDuration(displayDuration);
        midiNote->InsertSelfToMeasure(midiMeasure);
        // A new twin takes its place among the events of its moment there.
        midiMeasure->MarkForRecalculation(true);
    }
    SetNoteTwin(note, midiNote);

    // Ties forward.  The note tied on from this one before is looked for
    // again below: cut off from the chain, it sounds on alone.
    const CMidiNote* tiedBefore = midiNote->GetNextTiedNote();
    CNoteBaseChunk* released =
        tiedBefore != nullptr && !tiedBefore->IsAutomatic() ? tiedBefore->GetCorrespondingScoreNote() : nullptr;
    CMidiNote* next = nullptr;
    if (CNoteBaseChunk* tied = note->GetNextTiedNote())
        next = NoteTwinOf(tied);
    CMidiNote* const tiedOn = next;
    if (next != nullptr &&
        (next->GetPitch() != pitch || !AreNotesSequential(offset + duration, midiMeasure, next->GetTime(), next->GetMeasure())))
        next = nullptr;
    RemoveAutomaticTiedNotes(midiNote);
    midiNote->SetNextTiedNote(next);
    midiNote->SetNextAddedNote(nullptr);
    // The note the score ties this one to, when it was not tied on before:
    // its own conversion looks for the tie again from the time it has
    // before its groups move it (a spread chord's note starts late), and
    // its measure's groups lay it out again (a note tied on is struck no
    // more, and an arpeggio spreads only the struck notes of its chord).
    if (tiedOn != nullptr && tiedOn != tiedBefore && tiedOn->GetMeasure() != nullptr)
        tiedOn->GetMeasure()->MarkForRecalculation(true);

    // Ties backward.  The note before ends where its conversion ends it,
    // not where a group cut its sound short (a trill's first stroke, a
    // tremolo's first half): a conversion of the whole score ties the two
    // before any group is laid out, and the groups of the note before lay
    // out again with the tie (their last note carries it on).
    CMidiNote* previous = nullptr;
    bool previousCut = false;
    CNoteBaseChunk* tiedFrom = note->GetPrevTiedNote();
    if (tiedFrom != nullptr)
        previous = NoteTwinOf(tiedFrom);
    if (previous != nullptr) {
        const long playedEnd = previous->GetTime() + previous->GetDuration();
        long previousEnd = playedEnd;
        const CDurationChunk* stem = tiedFrom->GetParent();
        const CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
        if (measure != nullptr && MeasureTwinOf(measure) == previous->GetMeasure()) {
            long previousOffset = 0;
            const long previousDuration = GetNoteDuration(tiedFrom, previous->GetMeasure(), previousOffset);
            previousEnd = previousOffset + previousDuration;
        }
        previousCut = previousEnd != playedEnd;
        if (previous->GetPitch() != pitch ||
            !AreNotesSequential(previousEnd, previous->GetMeasure(), offset, midiMeasure))
            previous = nullptr;
    }
    // The note tied on from the one before takes the place of what the
    // groups laid out after that one while the tie was not yet there (an
    // earlier note whose measure was performed before this note had its
    // twin): those continuations would sound on alone.
    if (previous != nullptr && previous->GetNextTiedNote() != midiNote) {
        RemoveAutomaticTiedNotes(previous);
        if (previousCut && previous->GetMeasure() != nullptr)
            previous->GetMeasure()->MarkForRecalculation(true);
    }
    midiNote->SetPrevTiedNote(previous);
    midiNote->SetPrevAddedNote(nullptr);

    // The notes tied on from this one sound its pitch (an octave line over
    // this one only moves them too): a follower in another measure, which
    // that measure's own conversion would not visit now, takes the new
    // pitch and is tied on again.  Each follower passes it on in turn; the
    // walk ends at the first one that already sounds it.
    if (repitched)
        if (CNoteBaseChunk* tied = note->GetNextTiedNote())
            if (CMidiNote* follower = NoteTwinOf(tied);
                follower != nullptr && follower->GetMeasure() != nullptr &&
                follower->GetPitch() != SoundingPitch(tied, follower)) {
                ConvertNote(tied, follower->GetMeasure(), follower);
                follower->GetMeasure()->MarkForRecalculation(true);
            }

    // A tied chain sounds on one instrument: that of its first note's
    // voice, whichever of its notes is converted last.
    const CMidiNote* first = midiNote->GetFirstTiedNote();
    const CNoteBaseChunk* head = first != nullptr ? first->GetCorrespondingScoreNote() : nullptr;
    const int voice = (head != nullptr ? head : note)->GetVoice();
    if (CStaff* staff = StaffOf(midiMeasure))
        if (CMidiInstrument* instrument = StaffInstrument(staff, voice < 0 ? 0 : voice))
            midiNote->SetInstrument(instrument);
    // A note the chain no longer reaches heads its own now, on the
    // instrument of its own voice rather than the one it took from this
    // note (its measure need not be converted again); struck now, its
    // measure's groups lay it out again.
    if (released != nullptr)
        if (CMidiNote* alone = NoteTwinOf(released);
            alone != nullptr && alone != next && alone->GetPrevTiedNote() == nullptr && alone->GetMeasure() != nullptr) {
            TakeStaffInstrument(alone, alone->GetMeasure(), std::max(released->GetVoice(), 0));
            alone->GetMeasure()->MarkForRecalculation(true);
        }
    return midiNote;
}

CMidiNote* CScore2Midi::ConvertNote(CMidiNote* midiNote)
{
    if (!m_bOn || midiNote == nullptr)
        return midiNote;
    CNoteBaseChunk* note = midiNote->GetCorrespondingScoreNote();
    if (note == nullptr || midiNote->GetMeasure() == nullptr)
        return midiNote;
    return ConvertNote(note, midiNote->GetMeasure(), midiNote);
}

void CScore2Midi::ConvertNotePitch(CMidiNote* midiNote)
{
    if (midiNote == nullptr)
        return;
    if (const CNoteBaseChunk* note = midiNote->GetCorrespondingScoreNote())
        midiNote->SetPitch(SoundingPitch(note, midiNote));
}

namespace {

CMidiMeasure* MidiMeasureOf(const CDurationChunk* stem)
{
    const CMeasure* measure = stem != nullptr ? stem->GetParentMeasure() : nullptr;
    return MeasureTwinOf(measure);
}

} // namespace

void CScore2Midi::ConvertCreatedNote(CDurationChunk* stem, CNoteBaseChunk* note)
{
    CMidiMeasure* midi = MidiMeasureOf(stem);
    if (note == nullptr || midi == nullptr)
        return;
    ConvertNote(note, midi, nullptr);
    ReassociateArpeggio(stem);
    ReassociateSpanningSymbols(stem->GetParentMeasure());
    // A tremolo between two stems takes the last note of each: the staff
    // that holds it need not be the staff of this measure (a stem moved to
    // another staff keeps its tremolo), so the stem's own tremolo takes the
    // new twin whichever staff holds it.
    if (CLongTremoloChunkData* tremolo = stem->GetLongTremolo())
        tremolo->ReassociateMidi();
    midi->MarkForRecalculation(false);
    midi->RecalculateAll(true);
}

void CScore2Midi::ConvertNoteLeftStem(CDurationChunk* stem)
{
    ReassociateArpeggio(stem);
    if (stem != nullptr)
        ReassociateSpanningSymbols(stem->GetParentMeasure());
    if (CMidiMeasure* midi = MidiMeasureOf(stem))
        midi->RecalculateAll(true);
}

void CScore2Midi::ReassociateArpeggio(const CDurationChunk* stem)
{
    if (MidiMeasureOf(stem) != nullptr)
        ReassociateArpeggio(stem->GetVe());
}

void CScore2Midi::ReassociateArpeggio(const CVerticalEventChunk* event)
{
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    if (measure == nullptr || MeasureTwinOf(measure) == nullptr)
        return;
    if (auto* arpeggio = dynamic_cast<CArpeggioChunk*>(event->GetArpeggio()))
        arpeggio->ReassociateMidi(false);
}

void CScore2Midi::ConvertEventNotes(CVerticalEventChunk* event, CMidiMeasure* midiMeasure)
{
    if (event == nullptr || midiMeasure == nullptr)
        return;
    ConvertStemNotes(event, midiMeasure, true);
    // The groups a duration chunk makes of its notes (its articulation
    // marks, its fermata's tempos, its velocity as modulation) follow the
    // event into its new measure and take its notes' new twins: they were
    // registered in the measures the event left (a system joined or split
    // again by an undo keeps no other way back to them).
    for (CDurationChunk* chunk : event->GetVoices()) {
        if (chunk == nullptr)
            continue;
        chunk->ReassociateArticulationGroups();
        chunk->RecalcMidiFermata();
        if (VelocityAsModOf(chunk) != nullptr)
            chunk->RecalcMidiVelocityAsMod();
    }
    // So does the event's arpeggio.  An event without a twin of its own is
    // converted as it enters and gives its arpeggio the notes then; one
    // that brings its twin along (the syllable under it) is only moved, and
    // its arpeggio would keep none of the notes' new twins.
    ReassociateArpeggio(event);
    ReassociateSpanningSymbols(event->GetMeasure());
}

void CScore2Midi::ReassociateSpanningSymbols(const CMeasure* measure)
{
    ReassociateSpanningSymbols(std::vector<const CMeasure*>{measure});
}

void CScore2Midi::ReassociateSpanningSymbols(const std::vector<const CMeasure*>& measures)
{
    if (!m_bOn)
        return;
    // By staff, the staves in the order their first measure comes.  A
    // measure of a staff that has no track (an ossia's) in a system the
    // twin plays too: the stems a symbol holds are the score's own, and a
    // tuplet's set the length of its measure, which an unlocked system
    // lasts.  (Measures the twin has not taken up yet, as while a file is
    // read, keep the stems they were given.)
    const auto follows = [](const CMeasure* measure) {
        if (MeasureTwinOf(measure) != nullptr)
            return true;
        const CSystem* system = measure->GetSystem();
        return system != nullptr && dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject()) != nullptr &&
               measure->GetStaff() != nullptr && StaffTrackOf(measure->GetStaff()) == nullptr;
    };
    std::vector<std::pair<CStaff*, std::vector<const CMeasure*>>> byStaff;
    for (const CMeasure* measure : measures) {
        CStaff* staff = measure != nullptr && follows(measure) ? measure->GetStaff() : nullptr;
        if (staff == nullptr)
            continue;
        auto found = std::find_if(byStaff.begin(), byStaff.end(), [staff](const auto& each) { return each.first == staff; });
        if (found == byStaff.end())
            found = byStaff.insert(byStaff.end(), {staff, {}});
        found->second.push_back(measure);
    }
    for (const auto& [staff, ofStaff] : byStaff)
        staff->RegenerateMidiForLongSymbolsAt(ofStaff);
}

void CScore2Midi::RemoveEventNotes(CVerticalEventChunk* event)
{
    if (event == nullptr)
        return;
    for (CDurationChunk* stem : event->GetVoices()) {
        if (stem == nullptr)
            continue;
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
            if (CMidiNote* twin = NoteTwinOf(note)) {
                RemoveAutomaticTiedNotes(twin);
                note->SetCorrespondingMidiObject(nullptr);
                if (twin->GetMeasure() != nullptr)
                    twin->RemoveSelfFromMeasure(twin->GetMeasure(), true);
            }
    }
}

void CScore2Midi::ConvertTie(CNoteChunk* first, CNoteChunk* second)
{
    if (!m_bOn || first == nullptr || second == nullptr)
        return;
    auto twinOf = [](CNoteChunk* note) {
        CMidiNote* twin = NoteTwinOf(note);
        if (twin == nullptr)
            if (CMeasure* measure = note->GetParentMeasure())
                if (CMidiMeasure* midi = MeasureTwinOf(measure))
                    twin = ConvertNote(note, midi, nullptr);
        return twin;
    };
    CMidiNote* a = twinOf(first);
    CMidiNote* b = twinOf(second);
    if (a != nullptr && b != nullptr && a->GetPitch() == b->GetPitch() && AreNotesSequential(a, b)) {
        // What the groups laid out after the first note while it was untied
        // (a tenuto's spill over the barline) gives way to the tied note:
        // cut out of the chain, it would sound on alone.
        if (a->GetNextTiedNote() != b)
            RemoveAutomaticTiedNotes(a);
        a->SetNextTiedNote(b);
    }
    // A tied note sounds its chain's first pitch: both measures play again.
    for (CMidiNote* twin : {a, b})
        if (twin != nullptr && twin->GetMeasure() != nullptr)
            twin->GetMeasure()->MarkForRecalculation(true);
}

void CScore2Midi::RemoveTie(CNoteChunk* note)
{
    if (!m_bOn || note == nullptr)
        return;
    if (CMidiNote* twin = NoteTwinOf(note)) {
        CMidiNote* before = twin->GetPrevTiedNote();
        CMidiNote* chainStart = before != nullptr ? before->GetFirstTiedNote() : nullptr;
        twin->SetPrevTiedNote(nullptr);
        // Untied, the note sounds its own pitch again, and the chain before
        // it ends where it did not: the markings over that chain's notes
        // (a slur lengthening its last note) play them again.
        for (CMidiNote* changed : {twin, before, chainStart})
            if (changed != nullptr && changed->GetMeasure() != nullptr)
                changed->GetMeasure()->MarkForRecalculation(true);
    }
}

// ---------------------------------------------------------------------------
// Chunks

CMidiTrackEvent* CScore2Midi::ConvertScoreChunk(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    if (chunk == nullptr || midiMeasure == nullptr)
        return nullptr;
    const uint32_t type = chunk->GetType();
    if (type == Code('n', 'o', 't', 'e') || type == Code('t', 'n', 'o', 't'))
        return ConvertNote(AsNoteBase(chunk), midiMeasure, AsMidiNote(event));
    if (type == Code('s', 't', 'e', 'm') || type == Code('r', 'e', 's', 't') || type == Code('t', 's', 't', 'm')) {
        auto* duration = dynamic_cast<CDurationChunk*>(chunk);
        if (duration == nullptr)
            return nullptr;
        if (auto* stem = dynamic_cast<CStemChunk*>(chunk); stem != nullptr && type == CStemChunk::kType)
            stem->RecalcMidiArticulation();
        else
            duration->ReassociateArticulationGroups();
        duration->RecalcMidiFermata();
        duration->RecalcMidiVelocityAsMod();
        midiMeasure->MarkForRecalculation(true);
        return nullptr;
    }
    if (type == Code('v', 'e', 'r', 't')) {
        auto* vertical = dynamic_cast<CVerticalEventChunk*>(chunk);
        if (vertical == nullptr)
            return nullptr;
        // An event that comes into the measure with its notes brings their twins.
        if (m_bOn)
            ConvertStemNotes(vertical, midiMeasure, true);
        if (auto* arpeggio = dynamic_cast<CArpeggioChunk*>(vertical->GetArpeggio())) {
            if (GroupOf<CMidiArpeggio>(arpeggio) == nullptr)
                arpeggio->SetCorrespondingMidiObject(new CMidiArpeggio(0xFFFFFFFF));
            arpeggio->ReassociateMidi(false);
        }
        return ConvertLyric(vertical, 0, midiMeasure, dynamic_cast<CMidiLyricText*>(event));
    }
    if (type == Code('c', 't', 'r', 'l') || type == Code('p', 'e', 'd', 'l') || type == Code('p', 'e', 'd', '^') ||
        type == Code('l', 'p', 'v', '~') || type == Code('p', 'd', 'v', '~'))
        return ConvertController(dynamic_cast<IControlChange*>(chunk), midiMeasure,
                                 dynamic_cast<CMidiControlEvent*>(event));
    if (type == Code('p', 'c', 'h', 'g'))
        return ConvertProgramChange(chunk, midiMeasure, event);
    if (type == Code('b', 'e', 'n', 'd'))
        return ConvertPitchBend(chunk, midiMeasure, event);
    if (type == Code('c', 'h', 'p', 'r'))
        return ConvertChannelPressure(chunk, midiMeasure, event);
    if (type == Code('k', 'e', 'p', 'r'))
        return ConvertKeyPressure(chunk, midiMeasure, event);
    if (type == CMetaEvChunk::kType)
        return ConvertMetaEvent(chunk, midiMeasure, event);
    if (type == CSysExEvChunk::kType)
        return ConvertSysExEvent(chunk, midiMeasure, event);
    if (type == Code('t', 'e', 'm', 'k') || type == Code('t', 'e', 'm', 'r') || type == Code('t', 'e', 'm', 'p')) {
        auto* measureChunk = dynamic_cast<CMeasureChunk*>(chunk);
        ITempoChange* change = AsTempoChange(measureChunk);
        if (change == nullptr)
            return nullptr;
        auto* tempo = dynamic_cast<CMidiTempo*>(event);
        if (tempo == nullptr)
            tempo = GetCorrespondingMidiTempo(change);
        return ConvertTempo(change, midiMeasure, tempo);
    }
    return nullptr;
}

CMidiTrackEvent* CScore2Midi::ConvertScoreChunk(CMidiTrackEvent* event)
{
    if (!m_bOn || event == nullptr || event->GetMeasure() == nullptr)
        return event;
    CMidiMeasure* measure = event->GetMeasure();
    switch (event->GetStatus()) {
    case CMidiTrackEvent::kNoteOn:
        if (auto* note = AsMidiNote(event))
            return ConvertNote(note);
        return event;
    case CMidiTrackEvent::kControlChange:
        if (auto* control = dynamic_cast<CMidiControlEvent*>(event))
            if (IControlChange* change = control->GetCorrespondingScoreControl())
                return ConvertController(change, measure, control);
        return event;
    case CMidiTrackEvent::kMeta:
        if (auto* tempo = dynamic_cast<CMidiTempo*>(event)) {
            if (ITempoChange* change = tempo->GetCorrespondingScoreTempo())
                return ConvertTempo(change, measure, tempo);
            return event;
        }
        if (auto* lyric = dynamic_cast<CMidiLyricText*>(event))
            if (auto* vertical = dynamic_cast<CVerticalEventChunk*>(lyric->GetCorrespondingScoreObject()))
                return ConvertLyric(vertical, 0, measure, lyric);
        if (auto* chunk = dynamic_cast<CMetaEvChunk*>(event->GetCorrespondingScoreObject()))
            return ConvertMetaEvent(chunk, measure, event);
        return event;
    case CMidiTrackEvent::kSysEx:
    case CMidiTrackEvent::kSysCommon:
        if (auto* chunk = dynamic_cast<CSysExEvChunk*>(event->GetCorrespondingScoreObject()))
            return ConvertSysExEvent(chunk, measure, event);
        return event;
    default:
        break;
    }
    if (auto* chunk = dynamic_cast<CChunk*>(event->GetCorrespondingScoreObject())) {
        switch (event->GetStatus()) {
        case CMidiTrackEvent::kProgramChange:
            if (auto* program = dynamic_cast<CMidiProgramChange*>(event); program != nullptr && program->IsDefault())
                return event;
            return ConvertProgramChange(chunk, measure, event);
        case CMidiTrackEvent::kPitchBend:
            return ConvertPitchBend(chunk, measure, event);
        case CMidiTrackEvent::kChannelPressure:
            return ConvertChannelPressure(chunk, measure, event);
        case CMidiTrackEvent::kKeyPressure:
            return ConvertKeyPressure(chunk, measure, event);
        default:
            break;
        }
    }
    return event;
}

void CScore2Midi::ConvertLongChunk(CLongChunk* piece, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    if (piece != nullptr)
        ConvertLongChunk(piece->GetData(), midiMeasure, event);
}

void CScore2Midi::ConvertLongChunk(CLongChunkData* data, CMidiMeasure*, CMidiTrackEvent*)
{
    // The groups reconnect to the notes their symbol spans.
    if (data != nullptr)
        data->ReassociateMidi();
}

void CScore2Midi::RemoveScoreChunk(CChunk* chunk, bool deleteAfter)
{
    if (chunk == nullptr)
        return;
    const uint32_t type = chunk->GetType();
    if (type != Code('c', 't', 'r', 'l') && type != Code('p', 'e', 'd', 'l') && type != Code('p', 'e', 'd', '^') &&
        type != Code('l', 'p', 'v', '~') && type != Code('p', 'd', 'v', '~'))
        return;
    auto* change = dynamic_cast<IControlChange*>(chunk);
    if (change == nullptr)
        return;
    const std::vector<CMidiControlEvent*> twins = ControlTwinsOf(change);
    for (CMidiControlEvent* twin : twins)
        if (twin->GetMeasure() != nullptr)
            twin->RemoveSelfFromMeasure(twin->GetMeasure(), deleteAfter);
}

CMidiControlEvent* CScore2Midi::ConvertController(IControlChange* change, CMidiMeasure* midiMeasure,
                                                  CMidiControlEvent* event)
{
    if (change == nullptr || midiMeasure == nullptr)
        return nullptr;
    auto fill = [&](CMidiControlEvent* twin, int index) {
        TakeStaffInstrument(twin, midiMeasure, change->GetControllerVoice(index));
        twin->SetCorrespondingScoreControl(change, index);
        twin->SetControl(change->GetControllerNumber(index), change->GetValue(index));
        Place(twin, midiMeasure, ScoreTimeToTicks(change->GetMidiTimePos(index), midiMeasure));
    };
    if (event != nullptr) {
        fill(event, std::max(event->GetScoreControlIndex(), 0));
        return event;
    }
    const int count = change->GetEventCount();
    const std::vector<CMidiControlEvent*> twins = ControlTwinsOf(change);
    CMidiControlEvent* last = nullptr;
    int index = 0;
    for (; index < count; ++index) {
        CMidiControlEvent* twin = index < static_cast<int>(twins.size()) ? twins[static_cast<std::size_t>(index)]
                                                                          : nullptr;
        // A chunk with more events than twins gets the missing ones.
        if (twin == nullptr)
            twin = new CMidiControlEvent(NewID(midiMeasure));
        fill(twin, index);
        last = twin;
    }
    for (std::size_t i = static_cast<std::size_t>(index); i < twins.size(); ++i) {
        CMidiControlEvent* surplus = twins[i];
        surplus->SetCorrespondingScoreControl(nullptr, -1);
        if (surplus->GetMeasure() != nullptr)
            surplus->RemoveSelfFromMeasure(surplus->GetMeasure(), true);
    }
    return last;
}

namespace {

// The shared frame of the MIDI chunks' conversion: the event of the kind
// (the given one, or a new one from `make`), at the chunk's time, linked
// to it; channel events take the staff's instrument of the chunk's voice.
template <typename Event, typename Make>
Event* ConvertMidiChunk(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* given, Make make)
{
    auto* midiChunk = dynamic_cast<CMidiChunk*>(chunk);
    if (midiChunk == nullptr || midiMeasure == nullptr)
        return nullptr;
    const long time = CScore2Midi::ScoreTimeToTicks(midiChunk->GetTimePos(), midiMeasure);
    auto* event = dynamic_cast<Event*>(given);
    if (event != nullptr) {
        Place(event, midiMeasure, time);
    } else {
        event = make(NewID(midiMeasure), midiChunk);
        if (event == nullptr)
            return nullptr;
        Place(event, midiMeasure, time);
    }
    if constexpr (std::is_base_of_v<CMidiEvent, Event>)
        TakeStaffInstrument(event, midiMeasure, midiChunk->GetVoice());
    midiChunk->SetCorrespondingMidiObject(event);
    return event;
}

template <typename Event>
Event* ConvertMidiChunk(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* given)
{
    return ConvertMidiChunk<Event>(chunk, midiMeasure, given,
                                   [](uint32_t id, const CMidiChunk*) { return new Event(id); });
}

// An event of the status and kind from the factory of the score's MIDI
// edits, when it is of the class wanted; null otherwise.
template <typename Event>
Event* MakeEvent(uint32_t id, int status, int kind)
{
    CMidiTrackEvent* made = COpMidiEventIns::CreateMidiEvent(id, status, kind);
    auto* event = dynamic_cast<Event*>(made);
    if (event == nullptr)
        delete made;
    return event;
}

} // namespace

CMidiTrackEvent* CScore2Midi::ConvertProgramChange(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiProgramChange>(chunk, midiMeasure, event);
    if (made != nullptr)
        made->SetInstrumentType(static_cast<unsigned char>(static_cast<CMidiChunk*>(chunk)->GetValue1()));
    return made;
}

CMidiTrackEvent* CScore2Midi::ConvertPitchBend(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiPitchBend>(chunk, midiMeasure, event);
    if (made != nullptr)
        made->SetBend(static_cast<CMidiChunk*>(chunk)->GetValue1());
    return made;
}

CMidiTrackEvent* CScore2Midi::ConvertChannelPressure(CChunk* chunk, CMidiMeasure* midiMeasure,
                                                     CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiChannelPressure>(chunk, midiMeasure, event);
    if (made != nullptr)
        made->SetPressure(static_cast<CMidiChunk*>(chunk)->GetValue2());
    return made;
}

CMidiTrackEvent* CScore2Midi::ConvertKeyPressure(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiKeyPressure>(chunk, midiMeasure, event);
    if (made != nullptr) {
        made->SetPitch(static_cast<CMidiChunk*>(chunk)->GetValue1());
        made->SetPressure(static_cast<CMidiChunk*>(chunk)->GetValue2());
    }
    return made;
}

CMidiTrackEvent* CScore2Midi::ConvertMetaEvent(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiMetaEvent>(chunk, midiMeasure, event, [](uint32_t id, const CMidiChunk* from) {
        return MakeEvent<CMidiMetaEvent>(id, CMidiTrackEvent::kMeta, from->GetChunkSubType());
    });
    if (made != nullptr)
        made->SetMetaData(static_cast<CMidiChunk*>(chunk)->GetData().data);
    return made;
}

CMidiTrackEvent* CScore2Midi::ConvertSysExEvent(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event)
{
    auto* made = ConvertMidiChunk<CMidiSysExEvent>(chunk, midiMeasure, event, [](uint32_t id, const CMidiChunk* from) {
        const int kind = from->GetChunkSubType();
        const int status = kind == CMidiTrackEvent::kSysEx ? CMidiTrackEvent::kSysEx : CMidiTrackEvent::kSysCommon;
        return MakeEvent<CMidiSysExEvent>(id, status, kind);
    });
    if (made != nullptr)
        made->SetSysExData(static_cast<CMidiChunk*>(chunk)->GetData().data);
    return made;
}

// ---------------------------------------------------------------------------
// Tempo and lyrics

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value)
{
    return TempoBPM(noteValue, dots, value);
}

int CScore2Midi::GetScoreTempoFromBPM(ENF_DURATION noteValue, int dots, long bpm)
{
    return TempoValueForBPM(noteValue, dots, bpm);
}

void CScore2Midi::MarkTempoGroupsFrom(const CMidiSystem* from, const CMidiNoteGroup* changed)
{
    const CMidiPart* part = from != nullptr ? from->GetPart() : nullptr;
    const CMidiTrack* tempoTrack = part != nullptr && part->GetNumTracks() > 0 ? part->GetTrack(0) : nullptr;
    if (tempoTrack != nullptr && tempoTrack->IsDestroying())
        return;
    std::vector<const CMidiNoteGroup*> marked;
    for (const CMidiSystem* system = from; system != nullptr; system = system->GetNextSystem())
        for (int i = 0; i < system->GetNumMeasures(); ++i) {
            const CMidiMeasure* measure = system->GetMeasure(i);
            if (measure == nullptr || measure->GetTrack() == nullptr || measure->GetTrack()->IsDestroying())
                continue;
            for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(measure->GetGroups())) {
                if (group == changed || std::find(marked.begin(), marked.end(), group) != marked.end())
                    continue;
                // A line is taken in the system of its first note: one that
                // only passes through plays from the tempo where it starts.
                const bool follows =
                    group->GetType() == kMidiGroupFermata ||
                    (group->GetType() == kMidiGroupAccelerando && !group->GetNotes().empty() &&
                     group->GetNotes().front()->GetMeasure() != nullptr &&
                     group->GetNotes().front()->GetMeasure()->GetSystem() == system);
                if (!follows)
                    continue;
                marked.push_back(group);
                group->MarkAllForRecalculation();
            }
        }
}

void CScore2Midi::MarkTempoFollowers(CMidi* midi, long fromTime)
{
    const CMidiTrack* track = midi != nullptr ? midi->GetTempoTrack() : nullptr;
    if (track == nullptr)
        return;
    // A fermata that ends where the tempo stands reads it: the system
    // that ends there is the first to follow.
    for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure()) {
        const CMidiSystem* system = measure->GetSystem();
        if (system != nullptr && system->GetStartTime() + system->GetMeasureDuration() >= fromTime) {
            MarkTempoGroupsFrom(system);
            break;
        }
    }
    // A rubato mark bends the tempo of the latest mark before it: the
    // measures that hold one from there on are set up again.
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        const CMidiPart* part = midi->GetPart(p);
        for (int t = 0; part != nullptr && t < part->GetNumTracks(); ++t)
            for (CMidiMeasure* measure = part->GetTrack(t)->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure()) {
                const CMidiSystem* system = measure->GetSystem();
                if (system != nullptr && system->GetStartTime() + system->GetMeasureDuration() < fromTime)
                    continue;
                for (const CMidiTrackEvent* event : measure->GetEvents()) {
                    const auto* tempo = dynamic_cast<const CMidiTempo*>(event);
                    const auto* chunk = tempo != nullptr ? dynamic_cast<const CMeasureChunk*>(tempo->GetCorrespondingScoreObject())
                                                         : nullptr;
                    if (chunk != nullptr && chunk->GetType() == CTempoRubatoChunk::kType && event->GetAbsTime() >= fromTime) {
                        measure->MarkForRecalculation(false);
                        break;
                    }
                }
            }
    }
}

CMidiTempo* CScore2Midi::ConvertTempo(ITempoChange* change, CMidiMeasure* midiMeasure, CMidiTempo* tempo)
{
    // Only a tempo that came, moved or changed its value asks its followers
    // to play again (the conversion runs again on every re-timing).
    const bool known = tempo != nullptr && tempo->GetMeasure() != nullptr;
    const long timeBefore = known ? tempo->GetAbsTime() : 0;
    const long valueBefore = known ? tempo->GetTempo() : 0;
    tempo = ConvertTempoEvent(change, midiMeasure, tempo);
    if (tempo != nullptr && (!known || tempo->GetAbsTime() != timeBefore || tempo->GetTempo() != valueBefore))
        MarkTempoFollowers(tempo->GetMidi(), known ? std::min(timeBefore, tempo->GetAbsTime()) : tempo->GetAbsTime());
    return tempo;
}

CMidiTempo* CScore2Midi::ConvertTempoEvent(ITempoChange* change, CMidiMeasure* midiMeasure, CMidiTempo* tempo)
{
    if (change == nullptr || midiMeasure == nullptr)
        return tempo;
    const long time = TempoMarkTicks(change, midiMeasure);
    if (tempo != nullptr) {
        tempo->SetTimes(time, time);
        if (tempo->GetMeasure() == nullptr)
            tempo->InsertSelfToMeasure(midiMeasure);
    } else {
        tempo = new CMidiTempo(NewID(midiMeasure));
        tempo->SetTimes(time, time);
        tempo->InsertSelfToMeasure(midiMeasure);
    }
    tempo->SetTimePos(static_cast<unsigned>(change->GetMidiTimePos()));
    if (GetCorrespondingMidiTempo(change) != tempo)
        SetCorrespondingMidiTempo(change, tempo);
    tempo->SetBPM(change->GetBPM());
    return tempo;
}

void CScore2Midi::ConvertTempo(CMidiTempo* tempo)
{
    if (tempo == nullptr)
        return;
    const auto* chunk = dynamic_cast<const CMeasureChunk*>(tempo->GetCorrespondingScoreObject());
    const ITempoChange* change = AsTempoChange(chunk);
    if (change == nullptr)
        return;
    tempo->SetTimePos(static_cast<unsigned>(change->GetMidiTimePos()));
    const long before = tempo->GetAbsTime();
    const long valueBefore = tempo->GetTempo();
    if (CMidiMeasure* measure = tempo->GetMeasure()) {
        const long time = TempoMarkTicks(change, measure);
        tempo->SetTimes(time, time);
        measure->SortEvent(tempo);
        // Of the tempo marks of one moment the one the score writes last
        // plays, as in a fresh conversion, whichever of them changed.
        measure->PutMomentsInScoreOrder();
    }
    tempo->SetBPM(change->GetBPM());
    if (tempo->GetAbsTime() != before || tempo->GetTempo() != valueBefore)
        MarkTempoFollowers(tempo->GetMidi(), std::min(before, tempo->GetAbsTime()));
}

CMidiLyricText* CScore2Midi::ConvertLyric(CVerticalEventChunk* event, int line, CMidiMeasure* midiMeasure,
                                          CMidiLyricText* current)
{
    if (event == nullptr || midiMeasure == nullptr)
        return current;
    const CLyricSyllabe syllable = event->GetLyric(line);
    if (syllable.IsEmpty() || syllable.GetText().IsEmpty()) {
        if (current != nullptr) {
            event->SetCorrespondingMidiObject(nullptr);
            if (current->GetMeasure() != nullptr)
                current->RemoveSelfFromMeasure(current->GetMeasure(), true);
        }
        return nullptr;
    }
    CString text = syllable.GetText();
    if (text == "_")
        text = CString();
    const char separator = syllable.GetSeparator();
    if (separator != '-' && separator != '_' && separator != '\0')
        text += CString(separator);
    const long time = ScoreTimeToTicks(event->GetTimePos(), midiMeasure);
    CMidiLyricText* lyric = current;
    if (lyric == nullptr) {
        lyric = new CMidiLyricText(NewID(midiMeasure));
        Place(lyric, midiMeasure, time);
    } else {
        Place(lyric, midiMeasure, time);
    }
    if (LyricTwinOf(event) != lyric)
        event->SetCorrespondingMidiObject(lyric);
    lyric->SetText(text);
    return lyric;
}

} // namespace qn
