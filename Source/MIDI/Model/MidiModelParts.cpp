// The systems, the parts and the root of the MIDI model.
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/InstrumentList.h"

#include "MIDI/Model/MidiContainerOps.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Model/MidiHints.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Model/MidiOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/System.h"
#include "MIDI/Playback/MidiState.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace qn {

namespace {

constexpr long kScoreQuarter = 43008;
constexpr int kTimeSignatureMeta = 0x58;
constexpr int kKeySignatureMeta = 0x59;
constexpr int kTempoMeta = 0x51;

// A denominator of 0 (or below) counts as a quarter.
long Denominator(int denominator)
{
    return denominator > 0 ? denominator : 4;
}

// The twin of a score system that an operation of the part has just
// inserted through the score: the one the score system has, or else one
// made here as recorded atoms, with the score system's id and a measure in
// every track (a staff's track takes the id of its staff's score measure).
CMidiSystem* TwinOfNewScoreSystem(CScoreOperator* op, CMidiPart* part, CSystem* score)
{
    if (score == nullptr || part == nullptr)
        return nullptr;
    if (auto* twin = dynamic_cast<CMidiSystem*>(score->GetCorrespondingMidiObject()))
        return twin;
    if (op == nullptr || !op->ExecuteAtom(new COpMidiSystemIns(part, score->GetID(), score->GetPosition())))
        return nullptr;
    CMidiSystem* system = part->GetSystemByID(score->GetID());
    if (system == nullptr)
        return nullptr;
    for (int i = 0; i < part->GetNumTracks(); ++i) {
        CMidiTrack* track = part->GetTrack(i);
        const CMeasure* measure = system->GetScoreMeasureOfTrack(track);
        op->ExecuteAtom(new COpMidiMeasureIns(track, system, measure != nullptr ? measure->GetID() : op->GetNewID()));
    }
    return system;
}

} // namespace

// ---------------------------------------------------------------------------
// Systems.

CMidiSystem::CMidiSystem(uint32_t id, CMidiPart* part)
    : CMidiObject(id), m_pPart(part),
      m_measures(static_cast<std::size_t>(part != nullptr ? part->GetNumTracks() : 0), nullptr)
{
}

CSystem* CMidiSystem::GetCorrespondingScoreSystem() const
{
    return dynamic_cast<CSystem*>(GetCorrespondingScoreObject());
}

void CMidiSystem::SetCorrespondingScoreSystem(CSystem* system)
{
    SetCorrespondingScoreObject(system);
}

CMeasure* CMidiSystem::GetScoreMeasureOfTrack(const CMidiTrack* track) const
{
    const CSystem* score = GetCorrespondingScoreSystem();
    const CStaff* staff = track != nullptr ? track->GetCorrespondingStaff() : nullptr;
    if (score == nullptr || staff == nullptr)
        return nullptr;
    for (int i = 0; i < score->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = score->GetMeasureRef(i); measure != nullptr && measure->GetStaff() == staff)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiSystem::GetMeasure(int index) const
{
    return index >= 0 && index < GetNumMeasures() ? m_measures[static_cast<std::size_t>(index)] : nullptr;
}

void CMidiSystem::SetMeasure(int index, CMidiMeasure* measure)
{
    if (index >= 0 && index < GetNumMeasures())
        m_measures[static_cast<std::size_t>(index)] = measure;
}

int CMidiSystem::FindMeasure(const CMidiMeasure* measure) const
{
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i] == measure && measure != nullptr)
            return static_cast<int>(i);
    return -1;
}

CMidiMeasure* CMidiSystem::GetMeasureByTrack(const CMidiTrack* track) const
{
    if (track == nullptr || track->GetPart() != m_pPart)
        return nullptr;
    return GetMeasure(track->GetIndex());
}

CMidiMeasure* CMidiSystem::GetMeasureByTrackID(uint32_t id) const
{
    return m_pPart != nullptr ? GetMeasureByTrack(m_pPart->GetTrackByID(id)) : nullptr;
}

CMidiMeasure* CMidiSystem::GetMeasureByID(uint32_t id) const
{
    for (CMidiMeasure* measure : m_measures)
        if (measure != nullptr && measure->GetID() == id)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiSystem::GetUpMeasure(const CMidiMeasure* measure) const
{
    const int at = FindMeasure(measure);
    return at > 0 ? GetMeasure(at - 1) : nullptr;
}

CMidiMeasure* CMidiSystem::GetDownMeasure(const CMidiMeasure* measure) const
{
    const int at = FindMeasure(measure);
    return at >= 0 ? GetMeasure(at + 1) : nullptr;
}

void CMidiSystem::InsertTrack(int index)
{
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_measures.size());
    m_measures.insert(m_measures.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
}

void CMidiSystem::RemoveTrack(int index)
{
    if (index >= 0 && index < GetNumMeasures())
        m_measures.erase(m_measures.begin() + index);
}

long CMidiSystem::GetDivision() const
{
    const CMidi* midi = m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
    return midi != nullptr ? midi->GetDivision() : CMidi::kDefaultDivision;
}

void CMidiSystem::UpdateStartTime()
{
    if (m_pPart != nullptr)
        m_pPart->StopPlaybackOnMidiChange();
    const CMidiSystem* firstMoved = nullptr;
    long firstMovedFrom = 0;
    for (CMidiSystem* system = this; system != nullptr; system = system->GetNextSystem()) {
        const CMidiSystem* previous = system->GetPrevSystem();
        const long start = previous != nullptr ? previous->m_nStartTime + previous->GetMeasureDuration() : 0;
        if (start == system->m_nStartTime)
            continue;
        if (firstMoved == nullptr) {
            firstMoved = system;
            firstMovedFrom = system->m_nStartTime;
        }
        system->m_nStartTime = start;
        // The notes of a moved system keep their places in it but not their
        // times: a group that runs by its notes' times (a hairpin's ramp from
        // its first note to its last) is worked out again over all its
        // measures.
        for (int i = 0; i < system->GetNumMeasures(); ++i)
            if (CMidiMeasure* measure = system->GetMeasure(i))
                measure->MarkGroupsForRecalculation();
    }
    // A tempo line ramps from its begin's time to its end's: one that begins
    // before the systems that moved may end in one of them, and its steps
    // are laid out again over its new length.
    if (firstMoved != nullptr && CMidiMeasure::AnyMeasureListsATempoLine()) {
        std::vector<CMidiNoteGroup*> lines;
        for (const CMidiSystem* system = firstMoved->GetPrevSystem(); system != nullptr; system = system->GetPrevSystem())
            for (int i = 0; i < system->GetNumMeasures(); ++i)
                if (const CMidiMeasure* measure = system->GetMeasure(i))
                    for (CMidiNoteGroup* group : measure->GetGroups())
                        if (group->GetType() == kMidiGroupAccelerando &&
                            std::find(lines.begin(), lines.end(), group) == lines.end())
                            lines.push_back(group);
        for (CMidiNoteGroup* line : lines)
            line->MarkAllForRecalculation();
    }
    // A fermata gives back the tempo in force where it ends.  One that ends
    // where the moved systems started or start now (the systems between
    // lasting nothing) may read a tempo of theirs there, or no longer: it
    // is worked out again, though nothing of its own system changed.
    if (firstMoved != nullptr) {
        // A system that moved started no earlier than the one before it,
        // which stayed; a system just made has no start of its own yet, and
        // without this bound its 0 would take every earlier system (a file
        // of 99,990 measures read one system after another).
        long reach = std::min(firstMovedFrom, firstMoved->m_nStartTime);
        if (const CMidiSystem* previous = firstMoved->GetPrevSystem())
            reach = std::max(reach, previous->m_nStartTime);
        for (const CMidiSystem* system = firstMoved->GetPrevSystem();
             system != nullptr && system->m_nStartTime + system->GetMeasureDuration() >= reach;
             system = system->GetPrevSystem())
            for (int i = 0; i < system->GetNumMeasures(); ++i)
                if (const CMidiMeasure* measure = system->GetMeasure(i))
                    for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(measure->GetGroups()))
                        if (group->GetType() == kMidiGroupFermata)
                            group->MarkAllForRecalculation();
    }
    if (m_pPart != nullptr && m_nNumber >= 0)
        if (CMidiTrack* drums = m_pPart->GetAutoDrumTrack())
            drums->UpdateDrumTrack(this);
}

long CMidiSystem::GetEndTime() const
{
    if (const CMidiSystem* next = GetNextSystem())
        return next->GetStartTime();
    return m_nStartTime + GetMeasureDuration();
}

long CMidiSystem::GetMeasureBaseDuration() const
{
    if (!m_bLock)
        if (const CSystem* score = GetCorrespondingScoreSystem())
            return static_cast<long>(score->GetFullTime()) * GetDivision() / kScoreQuarter;
    return GetMeasureBaseDurationFixed();
}

long CMidiSystem::GetMeasureBaseDurationFixed() const
{
    return m_nNumerator * GetDivision() * 4 / Denominator(m_nDenominator);
}

long CMidiSystem::GetMeasureDuration() const
{
    return GetMeasureBaseDuration() * m_nMultiRest;
}

long CMidiSystem::GetMeasureDuration(long division) const
{
    return m_nNumerator * division * 4 / Denominator(m_nDenominator) * m_nMultiRest;
}

long CMidiSystem::GetBeatDuration() const
{
    const CMidi* midi = m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
    if (m_nDenominator <= 0 || midi == nullptr)
        return 0;
    return midi->GetDivision() * 4 / m_nDenominator;
}

long CMidiSystem::GetMidiOffset(unsigned scoreTime) const
{
    return static_cast<long>(scoreTime) * GetDivision() / kScoreQuarter;
}

long CMidiSystem::GetScoreTimePos(long ticks) const
{
    const long division = GetDivision();
    return division > 0 ? ticks * 344064 / (division * 8) : 0;
}

void CMidiSystem::SpreadSignature(const CMidiTimeSignatureData& data, std::vector<CMidiSystemSignature>* overwritten)
{
    const CMidiTimeSignatureData old = GetSignature();
    for (CMidiSystem* system = this; system != nullptr; system = system->GetNextSystem()) {
        if (system != this && system->GetSignatureEvent() != nullptr)
            break;
        // Every one reached that had another metre than this one had: the
        // undo's run over the same systems gives that one back to the rest
        // (a system that had the new metre already is not left out).
        if (overwritten != nullptr && system != this && system->GetSignature() != old)
            overwritten->push_back({system->GetID(), system->GetSignature()});
        // The measures' lengths follow the metre, and a metre event shows it.
        if (system->GetSignature() != data)
            for (CMidiMeasure* measure : system->m_measures)
                if (measure != nullptr)
                    measure->RaiseChangeCount();
        system->m_nNumerator = data.m_nNumerator;
        system->m_nDenominator = data.m_nDenominator;
        system->m_nClocks = data.m_nClocks;
        system->m_nThirtySeconds = data.m_nThirtySeconds;
    }
    UpdateStartTime();
}

CMidiTrackEvent* CMidiSystem::ApplySignature(const CMidiTimeSignatureData& data, uint32_t eventId,
                                              std::vector<CMidiSystemSignature>* overwritten)
{
    SpreadSignature(data, overwritten);
    CMidiMeasure* tempo = GetTempoMeasure();
    if (tempo == nullptr || GetSignatureEvent() != nullptr)
        return nullptr;
    if (const CMidiSystem* previous = GetPrevSystem(); previous != nullptr && previous->GetSignature() == GetSignature())
        return nullptr;
    CMidi* midi = m_pPart != nullptr ? m_pPart->GetMidi() : nullptr;
    auto* event = new CMidiTimeSignature(eventId != 0 ? eventId : (midi != nullptr ? midi->GenID() : 0));
    tempo->InsertEvent(event);
    // The metre goes before what its start holds (a tempo of the score), as
    // a conversion of the whole system places it; only the default tempo
    // stays first.
    tempo->SortEvent(event);
    if (CMidiTempo* first = midi != nullptr ? midi->GetDefaultTempoEvent() : nullptr; first != nullptr &&
        first->GetMeasure() == tempo)
        tempo->SortEvent(first);
    return event;
}

void CMidiSystem::GiveBackSignatures(const std::vector<CMidiSystemSignature>& signatures)
{
    if (signatures.empty() || m_pPart == nullptr)
        return;
    for (const CMidiSystemSignature& kept : signatures) {
        CMidiSystem* system = m_pPart->GetSystemByID(kept.systemId);
        if (system == nullptr || system->GetSignature() == kept.signature)
            continue;
        for (CMidiMeasure* measure : system->m_measures)
            if (measure != nullptr)
                measure->RaiseChangeCount();
        system->m_nNumerator = kept.signature.m_nNumerator;
        system->m_nDenominator = kept.signature.m_nDenominator;
        system->m_nClocks = kept.signature.m_nClocks;
        system->m_nThirtySeconds = kept.signature.m_nThirtySeconds;
    }
    UpdateStartTime();
}

CMidiTrackEvent* CMidiSystem::GetSignatureEvent() const
{
    const CMidiMeasure* tempo = GetTempoMeasure();
    return tempo != nullptr ? tempo->GetNextEventForTime(0, CMidiTrackEvent::kMeta, kTimeSignatureMeta) : nullptr;
}

CMidiTrackEvent* CMidiSystem::OpChangeTimeSignature(CScoreOperator* op, int numerator, int denominator)
{
    if (numerator == m_nNumerator && denominator == m_nDenominator && GetSignatureEvent() != nullptr)
        return GetSignatureEvent();
    return OpChangeTimeSignature(op, {numerator, denominator, m_nClocks, m_nThirtySeconds});
}

CMidiTrackEvent* CMidiSystem::OpChangeTimeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data)
{
    if (data == GetSignature() && GetSignatureEvent() != nullptr)
        return GetSignatureEvent();
    if (op == nullptr)
        return GetSignatureEvent();
    if (CSystem* score = GetCorrespondingScoreSystem()) {
        score->SetTimeSignature(op, data.m_nNumerator, data.m_nDenominator);
    } else {
        CScopedScoreAction action(op, 44068);
        op->ExecuteAtom(new COpMidiTimeSignatureChg(this, data));
    }
    return GetSignatureEvent();
}

void CMidiSystem::SetLockToTimeSignature(bool lock)
{
    if (lock == m_bLock)
        return;
    m_bLock = lock;
    if (CSystem* score = GetCorrespondingScoreSystem())
        score->SetupTimePositions();
    UpdateStartTime();
    // The system is as long as its metre or its content now: the systems
    // after it start elsewhere, and the tracks end elsewhere.
    if (m_pPart != nullptr)
        m_pPart->UpdateEOTsFromScore();
    for (CMidiMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->MarkForRecalculation(false);
}

CMidiTrackEvent* CMidiSystem::GetKeySignature(int trackIndex) const
{
    const CMidiTrack* track = m_pPart != nullptr ? m_pPart->GetTrack(trackIndex) : nullptr;
    if (track == nullptr)
        return nullptr;
    // The system's own key first: a system without length (its measures
    // emptied, not locked to its metre) ends where it starts, and a look
    // back from its end passes its own events by.
    // The same goes for the systems before it that end where it ends (empty
    // ones between): their keys stand at this end time too.
    const CMidiMeasure* measure = GetMeasure(trackIndex);
    const long end = GetEndTime();
    for (const CMidiSystem* system = this; system != nullptr && (system == this || system->GetEndTime() == end);
         system = system->GetPrevSystem()) {
        const CMidiMeasure* own = system->GetMeasure(trackIndex);
        if (own == nullptr || own->GetTrack() != track || !own->MayHoldStatus(CMidiTrackEvent::kMeta))
            continue;
        for (int i = own->GetNumEvents() - 1; i >= 0; --i) {
            CMidiTrackEvent* event = own->GetEvent(i);
            if (event->GetStatus() == CMidiTrackEvent::kMeta && event->GetSubType() == kKeySignatureMeta)
                return event;
        }
    }
    if (CMidiTrackEvent* last = track->GetLastEventForTime(GetEndTime(), CMidiTrackEvent::kMeta, kKeySignatureMeta))
        return last;
    return measure != nullptr ? measure->GetNextEventForTime(LONG_MIN, CMidiTrackEvent::kMeta, kKeySignatureMeta)
                              : nullptr;
}

void CMidiSystem::SetKeySignature(int trackIndex, int key, int tonality)
{
    auto* current = dynamic_cast<CMidiMetaKeySignature*>(GetKeySignature(trackIndex));
    if (current != nullptr && current->GetKey() == key && current->GetTonality() == tonality)
        return;
    if (const CMidiSystem* previous = GetPrevSystem()) {
        const auto* before = dynamic_cast<const CMidiMetaKeySignature*>(previous->GetKeySignature(trackIndex));
        if (before != nullptr && current != nullptr && before != current && before->GetKey() == key &&
            before->GetTonality() == tonality) {
            // The earlier key goes on: this system's own is redundant.
            current->RemoveSelfFromMeasure(current->GetMeasure(), true);
            return;
        }
    }
    CMidiMeasure* measure = GetMeasure(trackIndex);
    if (current == nullptr || current->GetMeasure() == nullptr || current->GetMeasure()->GetSystem() != this) {
        if (measure == nullptr)
            return;
        CMidi* midi = m_pPart->GetMidi();
        current = new CMidiMetaKeySignature(midi != nullptr ? midi->GenID() : 0);
        current->SetTimes(0, 0);
        measure->InsertEvent(current);
        measure->SortEvent(current);
    }
    current->SetKey(key);
    current->SetTonality(tonality);
}

void CMidiSystem::RemoveKeySignature(int trackIndex)
{
    CMidiTrackEvent* key = GetKeySignature(trackIndex);
    if (key != nullptr && key->GetMeasure() != nullptr && key->GetMeasure()->GetSystem() == this)
        key->RemoveSelfFromMeasure(key->GetMeasure(), true);
}

void CMidiSystem::SetMultiRest(int count)
{
    const int before = m_nMultiRest;
    m_nMultiRest = count < 1 ? 1 : count;
    // The measures get a new length: the groups that hold a note to the
    // measure's end (a tenuto in the track's last measure) play again.
    if (m_nMultiRest != before)
        for (CMidiMeasure* measure : m_measures)
            if (measure != nullptr)
                measure->MarkForRecalculation(true);
    UpdateStartTime();
    // The systems after it start later: the tracks end later too.
    if (m_nMultiRest != before && m_pPart != nullptr)
        m_pPart->UpdateEOTsFromScore();
}

bool CMidiSystem::HasScoreMultiRest() const
{
    const CSystem* score = GetCorrespondingScoreSystem();
    return score != nullptr && score->GetMultiRest() > 0;
}

void CMidiSystem::OpChangeMultiMeasureRest(CScoreOperator* op, int count)
{
    if (CSystem* score = GetCorrespondingScoreSystem())
        score->SetMultiRest(op, count);
}

void CMidiSystem::OpRemoveMultiMeasureRest(CScoreOperator* op)
{
    if (HasScoreMultiRest())
        OpChangeMultiMeasureRest(op, 0);
}

CMidiSystem* CMidiSystem::OpInsert(CScoreOperator* op, CMidiPart* part, int position)
{
    if (op == nullptr || part == nullptr)
        return nullptr;
    if (CPart* score = part->GetCorrespondingPart()) {
        CSystemManager* manager = score->GetSystemManager();
        CSystem* system = manager != nullptr ? manager->InsertNewSystem(op, static_cast<unsigned long>(position), false)
                                             : nullptr;
        return TwinOfNewScoreSystem(op, part, system);
    }
    CScopedScoreAction action(op, 44174);
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiSystemIns(part, id, position)))
        return nullptr;
    CMidiSystem* system = part->GetSystemByID(id);
    if (system == nullptr)
        return nullptr;
    if (const CMidiSystem* previous = system->GetPrevSystem())
        system->OpChangeTimeSignature(op, previous->GetSignature());
    for (int i = 0; i < part->GetNumTracks(); ++i)
        CMidiMeasure::OpInsert(op, part->GetTrack(i), system);
    return system;
}

void CMidiSystem::OpRemoveTempoTrackOwnEvents(CScoreOperator* op)
{
    CMidiMeasure* tempo = GetTempoMeasure();
    if (op == nullptr || tempo == nullptr || tempo->GetTrack() == nullptr || !tempo->GetTrack()->IsTempoTrack())
        return;
    // A conversion of the score writes only tempi, the metre and the track's
    // end into the tempo track; every other meta event there (its name, a
    // key set for the whole system, a marker or a text) is the model's own.
    std::vector<CMidiTrackEvent*> own;
    for (CMidiTrackEvent* event : tempo->GetEvents()) {
        const auto* meta = dynamic_cast<const CMidiMetaEvent*>(event);
        if (meta == nullptr || event->IsAutomatic() || event->GetCorrespondingScoreObject() != nullptr)
            continue;
        const int kind = meta->GetMetaType();
        if (kind != CMidiMetaEvent::kTempo && kind != CMidiMetaEvent::kTimeSignature &&
            kind != CMidiMetaEvent::kEndOfTrack)
            own.push_back(event);
    }
    for (CMidiTrackEvent* event : own)
        op->ExecuteAtom(new COpMidiEventDel(event));
}

void CMidiSystem::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    if (CSystem* score = GetCorrespondingScoreSystem()) {
        score->Remove(op);
        return;
    }
    CScopedScoreAction action(op, 44175);
    for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_measures))
        if (measure != nullptr)
            measure->OpRemove(op);
    OpChangeTimeSignature(op, GetSignature());
    op->ExecuteAtom(new COpMidiSystemDel(this));
}

// ---------------------------------------------------------------------------
// Parts.

namespace {

// The kind of identifier CMidi::ReuseID keeps for the measures a linked
// part's own tracks get in a new system (after the kinds CMidi names).
constexpr int kReuseSystemMeasure = CMidi::kReuseAutoProgram + 1;

} // namespace

CMidiPart::CMidiPart(uint32_t id, CMidi* midi)
    : CMidiRangeSelectionObject(id), m_pMidi(midi), m_pRecalculator(std::make_unique<CMidiRecalculator>()),
      m_pStyles(std::make_unique<CMidiStylesGroup>())
{
}

CMidiPart::~CMidiPart()
{
    // The measures go without being recalculated.
    m_pRecalculator.reset();
    for (CMidiTrack* track : m_tracks)
        delete track;
    m_tracks.clear();
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr;) {
        CMidiSystem* next = system->GetNextSystem();
        delete system;
        system = next;
    }
    m_pFirstSystem = m_pLastSystem = nullptr;
    m_pTimeFinger = nullptr;
    m_pIdFinger = nullptr;
    m_nSystems = 0;
}

uint32_t CMidiPart::NewID() const
{
    return m_pMidi != nullptr ? m_pMidi->GenID() : 0;
}

CPart* CMidiPart::GetCorrespondingPart() const
{
    return dynamic_cast<CPart*>(GetCorrespondingScoreObject());
}

CPlaybackOrder* CMidiPart::GetPlaybackOrder(bool followSelection) const
{
    CPart* part = GetCorrespondingPart();
    if (part == nullptr)
        return nullptr;
    auto order = std::make_unique<CPlaybackOrder>();
    CSystemManager* systems = followSelection ? part->GetSystemManager() : nullptr;
    if (systems != nullptr) {
        const unsigned long count = systems->GetNumOfSystems();
        for (unsigned long i = 0; i < count; ++i) {
            CSystem* system = systems->GetSystemRef(i);
            const bool selected = system != nullptr && system->HasSelectedMeasures();
            if (!selected && !order->IsEmpty())
                break;
            if (selected)
                order->Add({static_cast<int>(i), system, 0});
        }
    }
    if (order->IsEmpty())
        part->SetupPlaybackOrder(*order);
    return order.release();
}

void CMidiPart::SetCorrespondingPart(CPart* part)
{
    SetCorrespondingScoreObject(part);
}

CString CMidiPart::GetName() const
{
    if (const CPart* part = GetCorrespondingPart())
        return part->GetName();
    return m_strName;
}

void CMidiPart::SetName(const CString& name)
{
    m_strName = name;
    if (CPart* part = GetCorrespondingPart())
        part->SetNameDirect(name);
}

void CMidiPart::ClearPart()
{
    StopPlaybackOnMidiChange();
    for (CMidiTrack* track : m_tracks)
        delete track;
    m_tracks.clear();
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr;) {
        CMidiSystem* next = system->GetNextSystem();
        delete system;
        system = next;
    }
    m_pFirstSystem = m_pLastSystem = nullptr;
    m_pTimeFinger = nullptr;
    m_pIdFinger = nullptr;
    m_nSystems = 0;
    m_pAutoDrumTrack = nullptr;
    InsertTrack(0, new CMidiTrack(NewID(), this, true));
}

int CMidiPart::GetNumTracks(bool withoutTempoTrack) const
{
    const int count = static_cast<int>(m_tracks.size());
    return withoutTempoTrack && count > 0 ? count - 1 : count;
}

void CMidiPart::UpdateEOTsFromScore()
{
    for (CMidiTrack* track : m_tracks)
        if (track != nullptr)
            track->UpdateEOTFromScore();
}

CMidiTrack* CMidiPart::GetTrack(int index) const
{
    return index >= 0 && index < GetNumTracks() ? m_tracks[static_cast<std::size_t>(index)] : nullptr;
}

int CMidiPart::FindTrack(const CMidiTrack* track) const
{
    return track != nullptr && track->GetPart() == this && GetTrack(track->GetIndex()) == track ? track->GetIndex()
                                                                                                : -1;
}

CMidiTrack* CMidiPart::GetTrackByID(uint32_t id) const
{
    for (CMidiTrack* track : m_tracks)
        if (track->GetID() == id)
            return track;
    return nullptr;
}

int CMidiPart::FindTrackByID(uint32_t id) const
{
    const CMidiTrack* track = GetTrackByID(id);
    return track != nullptr ? track->GetIndex() : -1;
}

void CMidiPart::RenumberFirstTracks()
{
    if (m_pMidi == nullptr)
        return;
    int number = m_nFirstTrackNumber;
    for (int i = std::max(m_pMidi->FindPart(this), 0); i < m_pMidi->GetNumParts(); ++i) {
        CMidiPart* part = m_pMidi->GetPart(i);
        part->m_nFirstTrackNumber = number;
        number += part->GetNumTracks();
    }
}

bool CMidiPart::InsertTrack(int index, CMidiTrack* track)
{
    if (track == nullptr)
        return false;
    StopPlaybackOnMidiChange();
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_tracks.size());
    m_tracks.insert(m_tracks.begin() + static_cast<std::ptrdiff_t>(at), track);
    track->m_pPart = this;
    if (!track->IsTempoTrack() && track != m_pAutoDrumTrack)
        *track->m_pStyles = *m_pStyles;
    for (std::size_t i = at; i < m_tracks.size(); ++i)
        m_tracks[i]->m_nIndex = static_cast<int>(i);
    RenumberFirstTracks();
    // Every system gets a slot for the track, holding its measures in order.
    CMidiMeasure* measure = track->GetFirstMeasure();
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr; system = system->GetNextSystem()) {
        system->InsertTrack(static_cast<int>(at));
        if (measure != nullptr) {
            system->SetMeasure(static_cast<int>(at), measure);
            measure->m_pSystem = system;
            measure = measure->GetNextMeasure();
        }
    }
    for (; measure != nullptr; measure = measure->GetNextMeasure()) {
        CMidiSystem* system = InsertNewSystem(NewID(), m_nSystems, false);
        system->SetMeasure(static_cast<int>(at), measure);
        measure->m_pSystem = system;
    }
    if (m_pMidi != nullptr && m_pMidi->GetState() != nullptr)
        m_pMidi->GetState()->TrackInserted(track);
    if (m_pMidi != nullptr && m_pMidi->GetDocument() != nullptr) {
        CMidiTrackInsertHint hint(track);
        UpdateDocumentMidiViews(m_pMidi->GetDocument(), hint.GetHintCode(), &hint);
    }
    return true;
}

void CMidiPart::RemoveTrack(CMidiTrack* track, bool deleteTrack)
{
    StopPlaybackOnMidiChange();
    const int index = FindTrack(track);
    if (index < 0)
        return;
    CQuillatone4Doc* document = m_pMidi != nullptr ? m_pMidi->GetDocument() : nullptr;
    CMidiTrackRemoveHint hint(track, track->GetID());
    if (document != nullptr)
        UpdateDocumentMidiViews(document, hint.GetHintCode(), &hint);
    if (m_pMidi != nullptr && m_pMidi->GetState() != nullptr)
        m_pMidi->GetState()->TrackRemoved(track);
    if (track == m_pAutoDrumTrack)
        m_pAutoDrumTrack = nullptr;
    track->UnlistDirtyMeasures();
    m_tracks.erase(m_tracks.begin() + index);
    for (std::size_t i = static_cast<std::size_t>(index); i < m_tracks.size(); ++i)
        m_tracks[i]->m_nIndex = static_cast<int>(i);
    RenumberFirstTracks();
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr; system = system->GetNextSystem())
        system->RemoveTrack(index);
    track->m_nIndex = -1;
    if (document != nullptr) {
        hint.SetHintCode(CMidiTrackRemoveHint::kAfter);
        UpdateDocumentMidiViews(document, hint.GetHintCode(), &hint);
    }
    if (deleteTrack)
        delete track;
}

CMidiSystem* CMidiPart::GetSystem(int index) const
{
    if (index < 0)
        return nullptr;
    CMidiSystem* system = m_pFirstSystem;
    for (int i = 0; i < index && system != nullptr; ++i)
        system = system->GetNextSystem();
    return system;
}

int CMidiPart::FindSystem(const CMidiSystem* system) const
{
    return system != nullptr && system->GetPart() == this ? system->GetNumber() : -1;
}

CMidiSystem* CMidiPart::GetSystemByID(uint32_t id) const
{
    if (CMidiSystem* finger = m_pIdFinger) {
        if (finger->GetID() == id)
            return finger;
        if (CMidiSystem* next = finger->GetNextSystem(); next != nullptr && next->GetID() == id)
            return m_pIdFinger = next;
    }
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr; system = system->GetNextSystem())
        if (system->GetID() == id)
            return m_pIdFinger = system;
    return nullptr;
}

int CMidiPart::FindSystemByID(uint32_t id) const
{
    const CMidiSystem* system = GetSystemByID(id);
    return system != nullptr ? system->GetNumber() : -1;
}

namespace {

// A span over the place where a system comes or goes (a tempo line's steps
// follow from where the whole line begins and ends) is worked out again
// from the systems on either side.
void MarkSystemsBesideForRecalculation(CMidiSystem* previous, CMidiSystem* next)
{
    for (CMidiSystem* side : {previous, next})
        if (side != nullptr)
            for (int i = 0; i < side->GetNumMeasures(); ++i)
                if (CMidiMeasure* measure = side->GetMeasure(i))
                    measure->MarkForRecalculation(false);
}

} // namespace

CMidiSystem* CMidiPart::InsertNewSystem(uint32_t id, int position, bool createMeasures)
{
    CMidiSystem* system = InsertEmptySystem(id, position);
    position = system->GetNumber();
    const bool linked = GetCorrespondingPart() != nullptr;
    for (CMidiTrack* track : m_tracks) {
        const bool ownTrack = linked && track->GetCorrespondingStaff() == nullptr;
        if (!createMeasures && !ownTrack)
            continue;
        // The measure of a track without staff in a system the score made
        // takes the same identifier when undo and redo make the system again.
        const uint32_t measureId =
            ownTrack && m_pMidi != nullptr
                ? m_pMidi->ReuseID(kReuseSystemMeasure, id, static_cast<uint32_t>(track->GetIndex()))
                : NewID();
        track->InsertMeasure(position, new CMidiMeasure(measureId), system);
    }
    return system;
}

CMidiSystem* CMidiPart::InsertEmptySystem(uint32_t id, int position)
{
    StopPlaybackOnMidiChange();
    auto* system = new CMidiSystem(id, this);
    system->m_nMultiRest = 1;
    position = std::clamp(position, 0, m_nSystems);
    CMidiSystem* before = position < m_nSystems ? GetSystem(position) : nullptr;
    if (before == nullptr) {
        system->m_pPrevItem = m_pLastSystem;
        if (m_pLastSystem != nullptr)
            m_pLastSystem->m_pNextItem = system;
        else
            m_pFirstSystem = system;
        m_pLastSystem = system;
    } else {
        CMidiSystem* previous = before->GetPrevSystem();
        system->m_pPrevItem = previous;
        system->m_pNextItem = before;
        before->m_pPrevItem = system;
        if (previous != nullptr)
            previous->m_pNextItem = system;
        else
            m_pFirstSystem = system;
    }
    ++m_nSystems;
    system->UpdateStartTime();
    MarkSystemsBesideForRecalculation(system->GetPrevSystem(), system->GetNextSystem());
    int number = position;
    for (CMidiSystem* s = system; s != nullptr; s = s->GetNextSystem())
        s->m_nNumber = number++;
    return system;
}

CMidiSystem* CMidiPart::InsertNewSystem(int position, bool createMeasures)
{
    return InsertNewSystem(NewID(), position, createMeasures);
}

CMidiSystem* CMidiPart::AppendNewSystem(bool createMeasures)
{
    return InsertNewSystem(NewID(), m_nSystems, createMeasures);
}

void CMidiPart::RemoveSystem(CMidiSystem* system, bool removeAll)
{
    StopPlaybackOnMidiChange();
    if (system == nullptr || system->GetPart() != this || FindSystem(system) < 0)
        return;
    m_pTimeFinger = nullptr;
    m_pIdFinger = nullptr;
    CMidiSystem* previous = system->GetPrevSystem();
    CMidiSystem* next = system->GetNextSystem();
    if (previous != nullptr)
        previous->m_pNextItem = next;
    else
        m_pFirstSystem = next;
    if (next != nullptr)
        next->m_pPrevItem = previous;
    else
        m_pLastSystem = previous;
    system->m_pNextItem = system->m_pPrevItem = nullptr;
    --m_nSystems;
    if (next != nullptr) {
        int number = system->m_nNumber;
        for (CMidiSystem* s = next; s != nullptr; s = s->GetNextSystem())
            s->m_nNumber = number++;
        next->UpdateStartTime();
    }
    system->m_nNumber = -1;
    MarkSystemsBesideForRecalculation(previous, next);
    const bool linked = GetCorrespondingPart() != nullptr;
    for (int i = 0; i < system->GetNumMeasures(); ++i) {
        CMidiMeasure* measure = system->GetMeasure(i);
        if (measure == nullptr || measure->GetTrack() == nullptr)
            continue;
        if (removeAll || (linked && measure->GetCorrespondingScoreObject() == nullptr))
            measure->GetTrack()->RemoveMeasure(measure, false, true);
    }
    // A part that follows its score starts with its metre: the new first
    // system gets the time-signature event that the same metre did not
    // need before (the score's undo takes it away again, ConvertSystem).
    if (linked && previous == nullptr && next != nullptr && next->GetSignatureEvent() == nullptr)
        next->SetSignature(next->GetSignature());
}

void CMidiPart::DropSpentSystemsPastScore()
{
    if (GetCorrespondingPart() == nullptr)
        return;
    const auto holdsSound = [](const CMidiSystem& system) {
        for (int i = 0; i < system.GetNumMeasures(); ++i)
            if (const CMidiMeasure* measure = system.GetMeasure(i))
                for (const CMidiTrackEvent* event : measure->GetEvents()) {
                    if (const auto* end = event->AsDurationEnd())
                        event = end->GetOwner();
                    if (event == nullptr)
                        continue;
                    const CMidiNote* note = event->HasDuration() ? AsMidiNote(event) : nullptr;
                    if (event->GetCorrespondingScoreObject() != nullptr ||
                        (note != nullptr && note->GetPrevTiedNote() != nullptr))
                        return true;
                }
        return false;
    };
    bool dropped = false;
    for (CMidiSystem* last = m_pLastSystem; last != nullptr && last->GetCorrespondingScoreSystem() == nullptr &&
                                            last != m_pFirstSystem && !holdsSound(*last);
         last = m_pLastSystem) {
        RemoveSystem(last, true);
        delete last;
        dropped = true;
    }
    if (dropped)
        UpdateEOTsFromScore();
}

void CMidiPart::UpdateSystemStartTimes()
{
    if (m_pFirstSystem != nullptr)
        m_pFirstSystem->UpdateStartTime();
}

CMidiSystem* CMidiPart::GetSystemForTime(long time, bool atEnd) const
{
    // Start times rise along the chain: the last system that starts before
    // the time (at or before it, unless atEnd) is looked for from the one
    // found last, so that a walk asking system after system (a conversion,
    // a reader appending) steps once or twice each time.
    const auto starts = [&](const CMidiSystem* s) {
        return atEnd ? time >= s->GetStartTime() + 1 : time >= s->GetStartTime();
    };
    CMidiSystem* found = m_pTimeFinger != nullptr ? m_pTimeFinger : m_pFirstSystem;
    if (found == nullptr)
        return nullptr;
    // The walk from the finger goes step for step with one from the end of
    // the chain it walks towards, and the first to arrive answers: both end
    // at the same system, and a time far from the finger (a click on the
    // first page after a walk to the end) costs no walk over the part.
    if (starts(found)) {
        CMidiSystem* back = m_pLastSystem;
        while (found->GetNextSystem() != nullptr && starts(found->GetNextSystem())) {
            if (back != nullptr && starts(back)) {
                found = back;
                break;
            }
            found = found->GetNextSystem();
            back = back != nullptr ? back->GetPrevSystem() : nullptr;
        }
    } else {
        CMidiSystem* ahead = m_pFirstSystem;
        while (found->GetPrevSystem() != nullptr && !starts(found)) {
            if (ahead->GetNextSystem() == nullptr || !starts(ahead->GetNextSystem()) || !starts(ahead)) {
                found = ahead;
                break;
            }
            found = found->GetPrevSystem();
            ahead = ahead->GetNextSystem();
        }
    }
    m_pTimeFinger = found;
    return found;
}

bool CMidiPart::WithinSystemLimit(long time, bool atEnd) const
{
    if (m_pLastSystem == nullptr)
        return true;
    const long end = m_pLastSystem->GetEndTime();
    const long length = m_pLastSystem->GetMeasureDuration();
    if (length <= 0 || (atEnd ? time <= end : time < end))
        return true;
    const long needed = (time - end) / length + 1;
    return needed <= CMidi::kMaxSystems - m_nSystems;
}

CMidiSystem* CMidiPart::GetLastScoreSystemOfNoLength() const
{
    if (GetCorrespondingPart() == nullptr)
        return nullptr;
    CMidiSystem* last = m_pLastSystem;
    while (last != nullptr && last->GetCorrespondingScoreSystem() == nullptr)
        last = last->GetPrevSystem();
    return last != nullptr && last->GetMeasureDuration() <= 0 ? last : nullptr;
}

CMidiSystem* CMidiPart::GetOrCreateSystemForTime(long time, bool atEnd)
{
    if (!WithinSystemLimit(time, atEnd))
        return nullptr;
    if (m_pFirstSystem == nullptr)
        AppendNewSystem(true);
    CMidiSystem* system = GetSystemForTime(time, atEnd);
    // A time past the end of a score whose last system has no length is
    // that system's: the systems past the score's end that a longer last
    // system needed (a system appended and taken away again) are not
    // written into, nor new ones appended.
    if (system != nullptr && (system->GetCorrespondingScoreSystem() == nullptr || system->GetMeasureDuration() <= 0))
        if (CMidiSystem* last = GetLastScoreSystemOfNoLength();
            last != nullptr && system->GetStartTime() >= last->GetStartTime())
            return last;
    while (system != nullptr && !(atEnd ? time < system->GetEndTime() + 1 : time < system->GetEndTime())) {
        if (system->GetMeasureDuration() <= 0 && system->GetNextSystem() == nullptr)
            return system;  // a system of no length never reaches the time
        system = system->GetNextSystem() != nullptr ? system->GetNextSystem() : AppendNewSystem(true);
    }
    return system;
}

int CMidiPart::GetNumSystemsWithRests() const
{
    if (m_pFirstSystem == nullptr)
        return 0;
    int count = 1;
    for (const CMidiSystem* s = m_pFirstSystem; s != m_pLastSystem; s = s->GetNextSystem())
        count += s->GetMultiRest();
    return count;
}

int CMidiPart::GetSystemNumberWithRests(const CMidiSystem* system) const
{
    if (FindSystem(system) < 0)
        return -1;
    int count = 0;
    for (const CMidiSystem* s = m_pFirstSystem; s != system; s = s->GetNextSystem())
        count += s->GetMultiRest();
    return count;
}

long CMidiPart::GetTotalTicks() const
{
    return m_pLastSystem != nullptr ? m_pLastSystem->GetStartTime() + m_pLastSystem->GetMeasureDuration() : 0;
}

void CMidiPart::StopPlaybackOnMidiChange()
{
    if (m_pMidi != nullptr)
        m_pMidi->StopPlaybackOnMidiChange();
}

void CMidiPart::SortByTime(MidiTimeType type)
{
    for (CMidiTrack* track : m_tracks)
        track->SortByTime(type);
}

void CMidiPart::DetachTrackEvents()
{
    for (CMidiTrack* track : m_tracks)
        track->DetachMeasureEvents();
}

bool CMidiPart::HasSelected() const
{
    if (CMidiObject::GetSelectedObjectCount() == 0)
        return false;
    if (IsSelected())
        return true;
    for (const CMidiTrack* track : m_tracks)
        if (track->HasSelected())
            return true;
    return false;
}

CMidiSystem* CMidiPart::OpCreateSystemForTime(CScoreOperator* op, long time, bool atEnd)
{
    if (!WithinSystemLimit(time, atEnd))
        return nullptr;
    CPart* score = GetCorrespondingPart();
    // With a score, the systems past its last one are only what its
    // conversion made to hold notes sounding past its end: a change that
    // needs the time lengthens the score, which a fresh conversion of the
    // saved score plays, instead of writing into them.
    const auto reaches = [score](const CMidiSystem* s) {
        return s != nullptr && (score == nullptr || s->GetCorrespondingScoreSystem() != nullptr);
    };
    CMidiSystem* system = GetSystemForTime(time, atEnd);
    while (system != nullptr && !reaches(system))
        system = system->GetPrevSystem();
    while (system == nullptr || !(atEnd ? time < system->GetEndTime() + 1 : time < system->GetEndTime())) {
        if (system != nullptr && reaches(system->GetNextSystem())) {
            system = system->GetNextSystem();
            continue;
        }
        if (system != nullptr && system->GetMeasureDuration() <= 0)
            return system;  // a system of no length never reaches the time
        CMidiSystem* appended = nullptr;
        if (score != nullptr) {
            CScopedScoreAction action(op, 44012);
            CSystemManager* manager = score->GetSystemManager();
            CSystem* added = manager != nullptr ? manager->InsertNewSystem(op, manager->GetNumOfSystems(), true)
                                                : nullptr;
            appended = TwinOfNewScoreSystem(op, this, added);
        } else {
            appended = CMidiSystem::OpInsert(op, this, m_nSystems);
        }
        if (appended == nullptr)
            return system;
        system = appended;
    }
    return system;
}

CMidiSystem* CMidiPart::OpRemoveMultiRestFromRange(CScoreOperator* op, long start, long length)
{
    CMidiSystem* system = OpCreateSystemForTime(op, start, false);
    CMidiSystem* result = system;
    const long end = start + length;
    while (system != nullptr) {
        if (system->GetEndTime() > end && !system->HasScoreMultiRest())
            break;
        const long measure = system->GetMeasureBaseDuration();
        if (measure <= 0) {
            system->OpRemoveMultiMeasureRest(op);
        } else if (system->HasScoreMultiRest()) {
            // The rest's measures before the range, in it and after it,
            // counted before anything changes: those in the range become
            // single measures, the others stay rests, so that the part
            // keeps its length.
            const long count = system->GetMultiRest();
            const long before = std::clamp((start - system->GetStartTime()) / measure, 0L, count);
            const long after = std::clamp((system->GetEndTime() - end) / measure, 0L, count - before);
            const long inside = count - before - after;
            if (inside <= 0)
                break;  // the range holds none of its measures
            long singles = inside;
            if (before > 0) {
                system->OpChangeMultiMeasureRest(op, static_cast<int>(before));
            } else {
                system->OpRemoveMultiMeasureRest(op);
                --singles;
            }
            CMidiSystem* last = system;
            for (long i = 0; i < singles && last != nullptr; ++i) {
                CMidiSystem* single = CMidiSystem::OpInsert(op, this, last->GetNumber() + 1);
                if (single != nullptr && i == 0 && before > 0 && system == result)
                    result = single;
                last = single;
            }
            if (last == nullptr)
                return result;
            if (after > 0) {
                if (CMidiSystem* tail = CMidiSystem::OpInsert(op, this, last->GetNumber() + 1))
                    tail->OpChangeMultiMeasureRest(op, static_cast<int>(after));
                break;
            }
            system = last;
        }
        CMidiSystem* next = system->GetNextSystem();
        if (next == nullptr) {
            // The range goes on past the end: systems up to its end.
            next = CMidiSystem::OpInsert(op, this, system->GetNumber() + 1);
            if (next != nullptr && next->GetMeasureDuration() <= 0)
                break;  // a system of no length never reaches it
        }
        system = next;
    }
    return result;
}

void CMidiPart::HighlightAll(bool self)
{
    HighlightAllOf(*this, self, m_tracks);
}

void CMidiPart::UnhighlightAll(bool self)
{
    UnhighlightAllOf(*this, self, m_tracks);
}

void CMidiPart::SelectRange(long start, long end, unsigned int mask)
{
    if (start >= GetTotalTicks())
        start = end = -1;
    SetRange(start, end);
    Select();
    for (auto* child : m_tracks)
        child->SelectRange(start, end, mask);
}

void CMidiPart::SelectAll(bool self)
{
    SetRange(-1, -1);
    SelectAllOf(*this, self, m_tracks);
}

void CMidiPart::UnselectAll(bool self)
{
    SetRange(-1, -1);
    UnselectAllOf(*this, self, m_tracks);
}

void CMidiPart::ToCopyAll(bool value, bool self)
{
    ToCopyAllOf(*this, value, self, m_tracks);
}

void CMidiPart::SelectedToCopyAll(bool self)
{
    SelectedToCopyAllOf(*this, self, m_tracks);
}

CMidiTrack* CMidiPart::AddTrack(uint32_t id, const std::vector<uint32_t>& measureIds)
{
    return InsertTrackWithMeasures(GetNumTracks(), id, measureIds);
}

CMidiTrack* CMidiPart::InsertTrackWithMeasures(int index, uint32_t id, const std::vector<uint32_t>& measureIds)
{
    auto* track = new CMidiTrack(id, this, false);
    InsertTrack(index, track);
    std::size_t i = 0;
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr; system = system->GetNextSystem(), ++i)
        track->AppendMeasure(new CMidiMeasure(i < measureIds.size() ? measureIds[i] : 0), system);
    return track;
}

void CMidiPart::SplitMidi0(bool perChannel)
{
    if (m_pFirstSystem == nullptr || m_tracks.empty())
        return;
    CMidiTrack* source = m_tracks.front();
    const long end = source->GetEOT() != nullptr ? source->GetEOT()->GetAbsTime() : GetTotalTicks();
    const auto newTrack = [&](int index) {
        std::vector<uint32_t> ids;
        for (int i = 0; i < m_nSystems; ++i)
            ids.push_back(NewID());
        CMidiTrack* track = InsertTrackWithMeasures(index, NewID(), ids);
        track->SetEOT(end);
        return track;
    };
    std::vector<CMidiTrack*> channels(16, nullptr);
    CMidiTrack* defaultTrack = source;
    if (perChannel) {
        for (CMidiInstrument* instrument : source->GetUsedInstruments()) {
            const int channel = instrument->GetChannel() & 0x0F;
            if (channels[static_cast<std::size_t>(channel)] != nullptr)
                continue;
            const auto below = std::count_if(channels.begin(), channels.begin() + channel,
                                             [](const CMidiTrack* t) { return t != nullptr; });
            channels[static_cast<std::size_t>(channel)] = newTrack(1 + static_cast<int>(below));
        }
        if (GetNumTracks() >= 2)
            defaultTrack = m_tracks[1];
    } else {
        defaultTrack = newTrack(GetNumTracks());
        std::fill(channels.begin(), channels.end(), defaultTrack);
    }
    source->SplitMidi0(channels, defaultTrack);
}

CMidiSystem* CMidiPart::AddSystem(uint32_t id, const std::vector<uint32_t>& measureIds)
{
    CMidiSystem* system = InsertNewSystem(id, m_nSystems, false);
    for (std::size_t i = 0; i < m_tracks.size(); ++i)
        m_tracks[i]->AppendMeasure(new CMidiMeasure(i < measureIds.size() ? measureIds[i] : 0), system);
    return system;
}

// ---------------------------------------------------------------------------
// The model.

namespace {

CMidi::DestructionHook g_midiDestructionHook = nullptr;

} // namespace

CMidi::CMidi() : m_pStyles(std::make_unique<CMidiStylesGroup>())
{
    m_leftVolumes.fill(kFullVolume);
    m_rightVolumes.fill(kFullVolume);
}

CMidi::~CMidi()
{
    if (g_midiDestructionHook != nullptr)
        g_midiDestructionHook(this);
    if (m_pState != nullptr)
        m_pState->Detach(this);
    m_pState = nullptr;
    CMidiNotePlayer::OnCloseMidi(this);
    DeleteAllParts();
    delete m_pDefaultTempo;
    m_pDefaultTempo = nullptr;
}

CMidi::DestructionHook CMidi::SetDestructionHook(DestructionHook hook)
{
    DestructionHook previous = g_midiDestructionHook;
    g_midiDestructionHook = hook;
    return previous;
}

void CMidi::DeleteAllParts()
{
    while (!m_parts.empty())
        RemovePart(m_parts.back(), true);
}

void CMidi::CreateMidi(CQuillatone4Doc* document)
{
    StopPlaybackOnMidiChange();
    m_pDocument = document;
    DeleteAllParts();
    UpdateDefaultTempoEvent();
    m_nDivision = kDefaultDivision;
}

void CMidi::SetNewCorrespondingScore(CScore* score)
{
    StopPlaybackOnMidiChange();
    if (score == nullptr || score == GetCorrespondingScore())
        return;
    SetCorrespondingScoreObject(score);
    StopPlaybackOnMidiChange();
    m_pDocument = score->GetDocument();
    DeleteAllParts();
    UpdateDefaultTempoEvent();
    m_nDivision = kDefaultDivision;
    // The device volumes the score keeps.
    for (int i = 0; i < CScore::kVolumeSlots; ++i) {
        SetLVol(score->GetVolume(i, true), i);
        SetRVol(score->GetVolume(i, false), i);
    }
    UpdateDefaultTempoEvent();
    CScore2Midi::Convert(score, this);
    SetGlobalLock(CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) != nullptr);
}

CScore* CMidi::GetCorrespondingScore() const
{
    return dynamic_cast<CScore*>(GetCorrespondingScoreObject());
}

void CMidi::ClearMidi()
{
    DeleteAllParts();
    UpdateDefaultTempoEvent();
}

void CMidi::RearrangeScorePages()
{
    if (CScore* score = GetCorrespondingScore())
        score->RearrangePages(nullptr);
}

CMidiPart* CMidi::GetPart(int index) const
{
    return index >= 0 && index < GetNumParts() ? m_parts[static_cast<std::size_t>(index)] : nullptr;
}

int CMidi::FindPart(const CMidiPart* part) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i] == part)
            return static_cast<int>(i);
    return -1;
}

CMidiPart* CMidi::GetPartByID(uint32_t id) const
{
    for (CMidiPart* part : m_parts)
        if (part->GetID() == id)
            return part;
    return nullptr;
}

void CMidi::RenumberParts(int from)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < m_parts.size(); ++i)
        m_parts[i]->m_nPartIndex = static_cast<int>(i);
}

bool CMidi::InsertPart(int index, CMidiPart* part)
{
    if (part == nullptr)
        return false;
    StopPlaybackOnMidiChange();
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_parts.size());
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), part);
    part->m_pMidi = this;
    RenumberParts(static_cast<int>(at));
    // The parts from here on count their tracks from the part before.
    const CMidiPart* previous = at > 0 ? m_parts[at - 1] : nullptr;
    part->m_nFirstTrackNumber = previous != nullptr ? previous->m_nFirstTrackNumber + previous->GetNumTracks() : 0;
    part->RenumberFirstTracks();
    // A part new to the model plays in the model's styles, like the parts
    // that were there when they were put on.
    if (part->GetStyles().IsEmpty())
        for (CMidiStyle* style : m_pStyles->GetStyles())
            part->AddStyle(style);
    if (m_pDocument != nullptr) {
        CMidiPartInsertHint hint(part);
        UpdateDocumentMidiViews(m_pDocument, hint.GetHintCode(), &hint);
    }
    return true;
}

CMidiPart* CMidi::InsertNewPart(int index)
{
    auto* part = new CMidiPart(GenID(), this);
    InsertPart(index, part);
    part->ClearPart();
    return part;
}

CMidiPart* CMidi::AddPart(uint32_t id)
{
    auto* part = new CMidiPart(id, this);
    InsertPart(GetNumParts(), part);
    return part;
}

void CMidi::RemovePart(CMidiPart* part, bool deletePart)
{
    const int index = FindPart(part);
    if (index < 0)
        return;
    CMidiPartRemoveHint hint(part, part->GetID());
    if (m_pDocument != nullptr)
        UpdateDocumentMidiViews(m_pDocument, hint.GetHintCode(), &hint);
    m_parts.erase(m_parts.begin() + index);
    RenumberParts(index);
    if (m_pDocument != nullptr) {
        hint.SetHintCode(CMidiPartRemoveHint::kAfter);
        UpdateDocumentMidiViews(m_pDocument, hint.GetHintCode(), &hint);
    }
    if (!deletePart)
        return;
    StopPlaybackOnMidiChange();
    if (CMidiPart* next = GetPart(index)) {
        next->m_nFirstTrackNumber = part->m_nFirstTrackNumber;
        next->RenumberFirstTracks();
    }
    delete part;
}

CMidiPart* CMidi::GetPrevPart(const CMidiPart* part) const
{
    if (part == nullptr)
        return m_parts.empty() ? nullptr : m_parts.back();
    const int index = FindPart(part);
    return index > 0 ? GetPart(index - 1) : nullptr;
}

CMidiPart* CMidi::GetNextPart(const CMidiPart* part) const
{
    if (part == nullptr)
        return m_parts.empty() ? nullptr : m_parts.front();
    const int index = FindPart(part);
    return index >= 0 ? GetPart(index + 1) : nullptr;
}

CMidiTrack* CMidi::GetPrevTrack(const CMidiTrack* track) const
{
    const CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (part == nullptr) {
        const CMidiPart* last = GetPrevPart(nullptr);
        return last != nullptr ? last->GetTrack(last->GetNumTracks() - 1) : nullptr;
    }
    const int index = part->FindTrack(track);
    if (index < 0)
        return nullptr;
    if (index > 0)
        return part->GetTrack(index - 1);
    for (const CMidiPart* p = GetPrevPart(part); p != nullptr; p = GetPrevPart(p))
        if (p->GetNumTracks() > 0)
            return p->GetTrack(p->GetNumTracks() - 1);
    return nullptr;
}

CMidiTrack* CMidi::GetNextTrack(const CMidiTrack* track) const
{
    const CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (part == nullptr) {
        const CMidiPart* first = GetNextPart(nullptr);
        return first != nullptr ? first->GetTrack(0) : nullptr;
    }
    const int index = part->FindTrack(track);
    if (index < 0)
        return nullptr;
    if (index + 1 < part->GetNumTracks())
        return part->GetTrack(index + 1);
    for (const CMidiPart* p = GetNextPart(part); p != nullptr; p = GetNextPart(p))
        if (p->GetNumTracks() > 0)
            return p->GetTrack(0);
    return nullptr;
}

void CMidi::SplitMidi0(bool perChannel)
{
    if (m_bFormat1)
        return;
    for (CMidiPart* part : m_parts)
        part->SplitMidi0(perChannel);
    m_bFormat1 = true;
}

void CMidi::SortByTime(MidiTimeType type)
{
    for (CMidiPart* part : m_parts)
        part->SortByTime(type);
}

void CMidi::DetachPartEvents()
{
    for (CMidiPart* part : m_parts)
        part->DetachTrackEvents();
}

void CMidi::UnlinkScore()
{
    DetachCorrespondingScoreObject();
    for (CMidiPart* part : m_parts) {
        part->DetachCorrespondingScoreObject();
        // Nothing is recalculated from the score any more: the departures
        // of its symbols mark no measure.
        if (CMidiRecalculator* recalculator = part->GetRecalculator())
            recalculator->TakeNoMoreMarks();
        for (CMidiSystem* system = part->GetFirstSystem(); system != nullptr; system = system->GetNextSystem())
            system->DetachCorrespondingScoreObject();
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            CMidiTrack* track = part->GetTrack(t);
            track->DetachCorrespondingScoreObject();
            for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure()) {
                measure->DetachCorrespondingScoreObject();
                measure->DetachEvents();
                // The measure's note groups (slurs, hairpins, tempo lines,
                // arpeggios ...) stay linked: the symbol that made a group
                // owns it and frees it as it goes, which takes the group out
                // of this twin's measures and notes.
            }
        }
    }
}

CScoreIdGenerator* CMidi::GetIDGen() const
{
    return m_pDocument != nullptr ? GetDocumentIdGenerator(m_pDocument) : nullptr;
}

uint32_t CMidi::GenID()
{
    CScoreIdGenerator* generator = GetIDGen();
    return generator != nullptr ? generator->GetNewID() : 0;
}

void CMidi::ChangeDivision(long division)
{
    const long old = m_nDivision;
    m_nDivision = division;
    for (CMidiPart* part : m_parts)
        part->UpdateSystemStartTimes();
    if (old == division || old <= 0 || division <= 0)
        return;
    for (CMidiPart* part : m_parts)
        for (int i = 0; i < part->GetNumTracks(); ++i)
            part->GetTrack(i)->ChangeDivision(old, division);
}

void CMidi::OpChangeDivision(CScoreOperator* op, long division)
{
    if (op == nullptr || division <= 0 || division == m_nDivision)
        return;
    // Without a score the events keep their ticks: every part first gets
    // the systems that hold its length at the new division.
    if (GetCorrespondingScore() == nullptr) {
        for (CMidiPart* part : m_parts) {
            long missing = part->GetTotalTicks();
            for (int i = 0; i < part->GetNumSystems(); ++i)
                missing -= part->GetSystem(i)->GetMeasureDuration(division);
            CMidiSystem* last = part->GetLastSystem();
            const long step = last != nullptr ? last->GetMeasureDuration(division) : 0;
            while (step > 0 && missing > 0) {
                CMidiSystem* end = part->GetLastSystem();
                if (part->OpCreateSystemForTime(op, end->GetEndTime() + 1, true) == nullptr)
                    break;
                missing -= step;
            }
        }
    }
    op->ExecuteAtom(new COpMidiDivisionChg(this, division));
}

CInstrumentList* CMidi::GetInstrumentList() const
{
    return GetDocumentInstrumentList(m_pDocument);
}

bool CMidi::UpdateInstrumentAssignment()
{
    CInstrumentList* list = GetInstrumentList();
    return list == nullptr || list->UpdateInstrumentAssignment();
}

CMidiInstrument* CMidi::GetInstrumentForChannel(int channel)
{
    CInstrumentList* list = GetInstrumentList();
    return list != nullptr ? list->GetInstrumentForChannel(channel) : nullptr;
}

CMidiInstrument* CMidi::CreateInstrumentForChannel(int channel)
{
    CInstrumentList* list = GetInstrumentList();
    if (list == nullptr)
        return nullptr;
    CMidiInstrument* instrument = list->MakeInstrument();
    instrument->SetChannel(channel & 0x0F);
    instrument->SetDevice(CMidiInstrumentManager::GetInstance()->GetDefaultDevice());
    instrument->SetLock(true);
    instrument->SetTransposition(0);
    return instrument;
}

uint32_t CMidi::ReuseID(int kind, uint32_t owner, uint32_t index)
{
    const auto key = std::make_tuple(kind, owner, index);
    const auto found = m_reusedIds.find(key);
    if (found != m_reusedIds.end())
        return found->second;
    const uint32_t id = GenID();
    if (id != 0)
        m_reusedIds.emplace(key, id);
    return id;
}

long CMidi::GetMidiTime(long division, ENF_DURATION value)
{
    if (value == kBreve)
        return 8 * division;
    const int shift = static_cast<int>(value) - 2;
    if (shift < 0 || shift > 30)
        return 4 * division;
    return 4 * division / (1L << shift);
}

int CMidi::GetMSTime(long division, long ticks, long tempo)
{
    if (division <= 0)
        return 0;
    return static_cast<int>(ticks * tempo / division / 1000);
}

int CMidi::GetMSTime(long ticks) const
{
    const long tempo = m_pDefaultTempo != nullptr ? m_pDefaultTempo->GetTempo() : kDefaultTempo;
    return GetMSTime(m_nDivision, ticks, tempo);
}

long CMidi::GetTotalTicks() const
{
    long total = 0;
    for (const CMidiPart* part : m_parts)
        total = std::max(total, part->GetTotalTicks());
    return total;
}

int CMidi::GetMaxNumSystems() const
{
    const CMidiPart* first = GetPart(0);
    if (first == nullptr)
        return 0;
    int measure = 0;
    int beat = 0;
    int tick = 0;
    first->GetMeasureBeatForTime(GetTotalTicks(), measure, beat, &tick);
    return measure + (beat > 0 || tick > 0 ? 1 : 0);
}

long CMidi::GetTimeForMeasureBeat(int measure, int beat, int tick) const
{
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetTimeForMeasureBeat(measure, beat, tick) : 0;
}

void CMidi::GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick) const
{
    measure = beat = 0;
    if (tick != nullptr)
        *tick = 0;
    if (const CMidiPart* first = GetPart(0))
        first->GetMeasureBeatForTime(time, measure, beat, tick);
}

void CMidi::UpdateDefaultTempoEvent()
{
    CScore* score = GetCorrespondingScore();
    if (m_pDefaultTempo == nullptr) {
        m_pDefaultTempo = new CMidiTempo(GenID());
        if (score != nullptr) {
            ENF_DURATION value = kQuarter;
            int dots = 0;
            int number = 100;
            score->GetDefaultTempo(value, dots, number);
            m_pDefaultTempo->SetBPM(CScore2Midi::GetBPMFromScoreTempo(value, dots, number));
        } else {
            m_pDefaultTempo->SetBPM(CScore2Midi::GetBPMFromScoreTempo(kQuarter, 0, 100));
        }
    }
    if (score == nullptr)
        return;
    const CMidiTrack* tempoTrack = GetTempoTrack();
    CMidiMeasure* target = tempoTrack != nullptr ? tempoTrack->GetFirstMeasure() : nullptr;
    if (m_pDefaultTempo->GetMeasure() != nullptr && m_pDefaultTempo->GetMeasure() != target)
        m_pDefaultTempo->RemoveSelfFromMeasure(m_pDefaultTempo->GetMeasure(), false);
    m_pDefaultTempo->SetTimes(0, 0);
    if (target == nullptr)
        return;
    // It goes before everything at the start of the piece, a metre's mark
    // the new first measure holds already too.
    if (m_pDefaultTempo->GetMeasure() != target)
        target->InsertEvent(m_pDefaultTempo);
    target->SortEvent(m_pDefaultTempo);
}

CMidiTrack* CMidi::GetTempoTrack() const
{
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetTempoTrack() : nullptr;
}

const CMidiTempo* CMidi::GetStartingTempo() const
{
    const CMidiPart* part = GetPart(0);
    const CMidiSystem* system = part != nullptr ? part->GetFirstSystem() : nullptr;
    const CMidiMeasure* measure = system != nullptr ? system->GetTempoMeasure() : nullptr;
    const CMidiTempo* first = nullptr;
    for (int i = 0; measure != nullptr && i < measure->GetNumEvents(); ++i)
        if (const auto* tempo = dynamic_cast<const CMidiTempo*>(measure->GetEvent(i));
            tempo != nullptr && (first == nullptr || tempo->GetTime() < first->GetTime()))
            first = tempo;
    return first != nullptr ? first : m_pDefaultTempo;
}

CMidiTrackEvent* CMidi::GetLastTempoForTime(long time) const
{
    const CMidiTrack* track = GetTempoTrack();
    return track != nullptr ? track->GetLastEventForTime(time, CMidiTrackEvent::kMeta, kTempoMeta) : nullptr;
}

long CMidi::GetTempoInForce(long time) const
{
    // An event at the time itself is in force there: the search takes the
    // events before the time it is given.
    const long after = time < LONG_MAX ? std::max(time, 0L) + 1 : time;
    if (const auto* last = dynamic_cast<const CMidiTempo*>(GetLastTempoForTime(after)); last != nullptr && last->GetTempo() > 0)
        return last->GetTempo();
    if (m_pDefaultTempo != nullptr && m_pDefaultTempo->GetTempo() > 0)
        return m_pDefaultTempo->GetTempo();
    return kDefaultTempo;
}

long CMidi::GetTempoHeardFrom(long time) const
{
    // The first note to begin at or after a time, of every track.
    const auto firstNoteFrom = [this](long from) {
        long first = LONG_MAX;
        for (int p = 0; p < GetNumParts(); ++p) {
            const CMidiPart* part = GetPart(p);
            for (int t = 0; part != nullptr && t < part->GetNumTracks(); ++t)
                if (const CMidiTrack* track = part->GetTrack(t))
                    if (const CMidiTrackEvent* note = track->GetNextEventForTime(from, CMidiTrackEvent::kNoteOn, 0))
                        first = std::min(first, note->GetAbsTime());
        }
        return first;
    };
    time = std::max(time, 0L);
    const long first = firstNoteFrom(time);
    if (first == LONG_MAX)
        return GetTempoInForce(time);
    // A tempo mark the layout left a little after the first moment's notes
    // is the one they are heard at: the tempo by the end of that moment.
    const long next = first < LONG_MAX - 1 ? firstNoteFrom(first + 1) : LONG_MAX;
    return GetTempoInForce(next == LONG_MAX ? first : next - 1);
}

CMidiTrackEvent* CMidi::GetNextTempoForTime(long time) const
{
    const CMidiTrack* track = GetTempoTrack();
    return track != nullptr ? track->GetNextEventForTime(time, CMidiTrackEvent::kMeta, kTempoMeta) : nullptr;
}

void CMidi::SetNoteSnap(unsigned command)
{
    m_nNoteSnapCommand = command;
    m_nNoteSnapDuration = CNoteSnapping::GetSnapDuration(this, command);
}

int CMidi::GetLVol(int device) const
{
    return device >= 0 && device < kVolumeSlots ? m_leftVolumes[static_cast<std::size_t>(device)] : 0;
}

int CMidi::GetRVol(int device) const
{
    return device >= 0 && device < kVolumeSlots ? m_rightVolumes[static_cast<std::size_t>(device)] : 0;
}

void CMidi::SetLVol(int value, int device)
{
    if (device >= 0 && device < kVolumeSlots)
        m_leftVolumes[static_cast<std::size_t>(device)] = value;
}

void CMidi::SetRVol(int value, int device)
{
    if (device >= 0 && device < kVolumeSlots)
        m_rightVolumes[static_cast<std::size_t>(device)] = value;
}

void CMidi::SetTransposition(int semitones)
{
    m_nTransposition = std::clamp(semitones, -24, 24);
}

long CMidi::GetPlayStartTime() const
{
    if (m_bWholePiece || m_parts.empty())
        return 0;
    const int n = GetMaxNumSystems();
    if (n <= 0)
        return -1;
    const int first = std::clamp(std::min(m_nPlayRangeFirst, m_nPlayRangeLast), 0, n - 1);
    return m_parts.front()->GetTimeForMeasureBeat(first, 0, 0);
}

long CMidi::GetPlayEndTime() const
{
    if (m_bWholePiece)
        return 1 + GetTotalTicks();
    const int n = GetMaxNumSystems();
    if (n < 1)
        return -1;
    if (m_parts.empty())
        return 0;
    const int last = std::clamp(std::max(m_nPlayRangeFirst, m_nPlayRangeLast), 0, n - 1);
    return m_parts.front()->GetTimeForMeasureBeat(last + 1, 0, 0);
}

CMidiState* CMidi::CreateState(bool record)
{
    if (m_pState == nullptr)
        m_pState = new CMidiState(this);
    m_pState->CreatePlayState();
    if (record)
        m_pState->CreateRecState();
    return m_pState;
}

void CMidi::RemoveState()
{
    CMidiState* state = m_pState;
    if (state == nullptr)
        return;
    m_pState = nullptr;
    state->Detach(this);
}

bool CMidi::IsPlaying() const
{
    return m_pState != nullptr && m_pState->IsStarted();
}

bool CMidi::IsRecording() const
{
    return m_pState != nullptr && m_pState->IsRecording();
}

bool CMidi::IsPaused() const
{
    return m_pState != nullptr && m_pState->IsPaused();
}

bool CMidi::IsShuttle() const
{
    return m_pState != nullptr && m_pState->IsStarted() && m_pState->IsShuttle();
}

void CMidi::StartPlaybackWithShuttle(bool shuttle)
{
    CMidiState* state = CreateState(false);
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    if (playback->GetState() != state) {
        playback->Stop();
        playback->SetState(state);
    }
    state->SetShuttle(shuttle);
    playback->Start();
}

void CMidi::StartPlayback()
{
    StartPlaybackWithShuttle(false);
}

void CMidi::StartShuttlePlayback()
{
    StartPlaybackWithShuttle(true);
}

void CMidi::PausePlayback()
{
    if (m_pState != nullptr && m_pState->IsStarted() && CMidiPlayback::GetInstance()->GetState() == m_pState)
        CMidiPlayback::GetInstance()->Stop();
}

void CMidi::StopPlayback()
{
    if (m_pState == nullptr)
        return;
    if (m_pState->IsStarted() && CMidiPlayback::GetInstance()->GetState() == m_pState)
        CMidiPlayback::GetInstance()->Stop();
    else if (m_pState->IsRecording())
        m_pState->OnStop();  // a step entry, which runs without playback
    m_pState->Reset();
}

void CMidi::StartRecording(int kind)
{
    CMidiState* state = CreateState(true);
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    // Where the instruments sound before playback's assignment (made when
    // the state becomes current and when it starts).
    const CMidiRecState::InstrumentPlaces places =
        state->GetRecState() != nullptr ? state->GetRecState()->GetInstrumentPlaces() : CMidiRecState::InstrumentPlaces();
    if (playback->GetState() != state) {
        playback->Stop();
        playback->SetState(state);
    }
    CMidiRecState* record = state->GetRecState();
    // A take of tracks records, in real time or by step entry.
    if (record == nullptr || record->GetRecordingTracks().empty() ||
        (kind != CMidiRecState::kRealTime && kind != CMidiRecState::kStep) || playback->IsPlaying())
        return;
    state->SetRecording(true);
    if (kind == CMidiRecState::kStep) {
        // Step entry stands still: notes come at its cursor, which its
        // commands move; playback does not run.
        record->OnStart(kind);
        record->SetRunning(true);
        record->KeepAssignmentInTake(places);
        record->StartStepInput();
        return;
    }
    record->OnStart(kind);
    playback->Start();
    record->SetRunning(playback->IsPlaying() && state->IsRecording());
    record->KeepAssignmentInTake(places);
    if (!playback->IsPlaying() && state->IsRecording()) {
        record->OnStop();
        state->SetRecording(false);
    }
}

void CMidi::StopPlaybackOnMidiChange()
{
    if (m_pState == nullptr || !m_pState->IsStarted() || m_pState->IsRecording())
        return;
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (playback != nullptr && playback->GetState() == m_pState)
        playback->Stop();
    m_pState->Reset();
}

void CMidi::HighlightAll(bool self)
{
    HighlightAllOf(*this, self, m_parts);
}

void CMidi::UnhighlightAll(bool self)
{
    UnhighlightAllOf(*this, self, m_parts);
}

void CMidi::SelectRange(long start, long end, unsigned int mask)
{
    if (start >= GetTotalTicks())
        start = end = -1;
    SetRange(start, end);
    Select();
    for (auto* child : m_parts)
        child->SelectRange(start, end, mask);
}

void CMidi::SelectAll(bool self)
{
    SetRange(-1, -1);
    SelectAllOf(*this, self, m_parts);
}

void CMidi::UnselectAll(bool self)
{
    SetRange(-1, -1);
    UnselectAllOf(*this, self, m_parts);
}

void CMidi::ToCopyAll(bool value, bool self)
{
    ToCopyAllOf(*this, value, self, m_parts);
}

void CMidi::SelectedToCopyAll(bool self)
{
    SelectedToCopyAllOf(*this, self, m_parts);
}

} // namespace qn
