#include "MIDI/Model/MidiEventOperations.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiOperations.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

CMidi* ModelOf(const CMidiTrackEvent* event)
{
    return event != nullptr ? event->GetMidi() : nullptr;
}

// The staff of the identifier in the score; null without one.
CStaff* ScoreStaffOfId(const CScore* score, uint32_t id)
{
    for (int i = 0; score != nullptr && id != 0 && i < score->GetPartCount(); ++i)
        if (const CPart* part = score->GetPart(i))
            if (CStaff* staff = part->FindStaffByID(id))
                return staff;
    return nullptr;
}

// What the instrument is made of again, with the staff voice it plays.
CMidiInstrumentValues ValuesOf(const CMidiInstrument& instrument)
{
    CMidiInstrumentValues values{instrument.GetStoredBasicInstrument(), instrument.GetDevice(),
                                 instrument.GetChannel(),               instrument.GetPercussion(),
                                 instrument.GetLock(),                  instrument.GetStoredTransposition()};
    int voice = -1;
    if (const CStaff* staff = instrument.GetCorrespondingScoreStaff(&voice); staff != nullptr && voice >= 0) {
        values.staffID = staff->GetID();
        values.voice = voice;
    }
    return values;
}

} // namespace

uint32_t InstrumentIdOf(const CMidiInstrument* instrument)
{
    return instrument != nullptr ? instrument->GetID() : 0;
}

CMidiInstrument* InstrumentOfId(CMidi* midi, uint32_t id)
{
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    return list != nullptr && id != 0 ? list->GetInstrumentByID(id) : nullptr;
}

// ---------------------------------------------------------------------------
// Events.

CMidiEventAtom::CMidiEventAtom(CMidiTrackEvent* event)
{
    SetMeasure(event != nullptr ? event->GetMeasure() : nullptr, m_nIDs, m_pointers);
    m_nIDs[kEvent] = event != nullptr ? event->GetID() : 0;
    m_pMidi = ModelOf(event);
    m_nDepth = 4;
}

CMidiEventAtom::CMidiEventAtom(CMidi* midi, const IdPath& ids)
{
    m_nIDs = ids;
    m_pMidi = midi;
    m_nDepth = 4;
}

void CMidiEventAtom::Relocate(const CMidiTrackEvent* event)
{
    const CMidiMeasure* measure = event->GetMeasure();
    m_nIDs[kMeasure] = measure != nullptr ? measure->GetID() : 0;
    m_nIDs[kSystem] = measure != nullptr && measure->GetSystem() != nullptr ? measure->GetSystem()->GetID() : 0;
}

namespace {

// The identifier of the event listed before the event in its measure (0:
// it comes first, or it is in none).
uint32_t PreviousEventId(const CMidiTrackEvent& event)
{
    const CMidiMeasure* measure = event.GetMeasure();
    return measure != nullptr ? measure->GetPrevEventID(&event) : 0;
}

// Lays a staffless note's chain out as the layout recorded it, as the undo
// of a move or new length gives it back; false when there is none to give
// (the caller lays it out from its time and length).  A twin's chain
// follows its score notes: it is always laid out from its length.
bool GiveChainBack(CMidiTrack& track, CMidiNote* note, const std::optional<CMidiChainLayout>& layout)
{
    return note != nullptr && layout.has_value() && note->GetCorrespondingScoreNote() == nullptr &&
           track.SetChainLayout(note, *layout);
}

} // namespace

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidiTrackEvent* event, long time, bool atEnd)
    : CMidiEventAtom(event), m_nBefore(event != nullptr ? event->GetAbsTime() : 0), m_nAfter(time), m_bAtEnd(atEnd),
      m_nPreviousBefore(event != nullptr ? PreviousEventId(*event) : 0)
{
}

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidi* midi, const IdPath& ids, uint32_t systemAfter, uint32_t measureAfter,
                                         long before, long after, bool atEnd, std::optional<uint32_t> place,
                                         uint32_t previousBefore, std::optional<CMidiChainLayout> layout)
    : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after), m_bAtEnd(atEnd), m_nSystemAfter(systemAfter),
      m_nMeasureAfter(measureAfter), m_place(place), m_nPreviousBefore(previousBefore), m_layout(std::move(layout))
{
}

bool COpMidiEventTimeChg::Execute()
{
    IdPath path = m_nIDs;
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, path, found) || found.pEvent == nullptr || found.pTrack == nullptr)
        return false;
    CMidiTrackEvent* event = found.pEvent;
    auto* note = dynamic_cast<CMidiNote*>(event);
    CMidiChainLayout before = note != nullptr ? found.pTrack->GetChainLayout(note) : CMidiChainLayout();
    if (!GiveChainBack(*found.pTrack, note, m_layout)) {
        if (!PutIntoKnownMeasure(event) && !found.pTrack->MoveEvent(event, m_nAfter, m_bAtEnd) &&
            event->GetAbsTime() != m_nAfter)
            return false;
        // Events of one moment keep the order they had: moved back, the
        // event follows the one it followed (where that is still of its
        // moment).  Moved to a time anew, an event other than a note joins
        // the events of its new moment after those already there, as a
        // conversion of the saved file lists it, whichever measure it came
        // from (a note's place follows its chain).
        if (m_place.has_value() && event->GetMeasure() != nullptr)
            CMidiEventValues::PlaceAfter(*event->GetMeasure(), *event, *m_place);
        else if (note == nullptr && event->GetMeasure() != nullptr)
            event->GetMeasure()->PlaceLastOfMoment(event);
    }
    // A staffless track is named by its first name event, which a name
    // event moved later, or moved back before another, may no longer be.
    if (auto* name = dynamic_cast<CMidiTrackNameText*>(event))
        name->OnPlacedInMoment();
    m_layoutBefore = std::move(before);
    CMidiMeasure* measure = event->GetMeasure();
    m_nPreviousAfter = PreviousEventId(*event);
    m_nMeasureAfter = measure != nullptr ? measure->GetID() : 0;
    m_nSystemAfter = measure != nullptr && measure->GetSystem() != nullptr ? measure->GetSystem()->GetID() : 0;
    return true;
}

bool COpMidiEventTimeChg::PutIntoKnownMeasure(CMidiTrackEvent* event) const
{
    // The time alone puts an event at a measure's end, or past it in a
    // measure longer than its signature (an end of track after the
    // signature was shortened), into a later measure, and an end of track
    // at a measure's start at the end of the measure before; undone or
    // done again, the event goes back into the measure it was in, at the
    // same place (a note only when it has no length: a note that ends its
    // measure).
    if (m_nMeasureAfter == 0 || event->GetMeasure() == nullptr)
        return false;
    if (const auto* note = dynamic_cast<const CMidiNote*>(event);
        note != nullptr && (note->GetDurationFromHere(kMidiPlayTime) != 0 || note->GetNextTiedNote() != nullptr))
        return false;
    IdPath home = m_nIDs;
    home[kSystem] = m_nSystemAfter;
    home[kMeasure] = m_nMeasureAfter;
    home[kEvent] = 0;
    MidiPathPointers there;
    if (!FindPointers(m_pMidi, home, there) || there.pMeasure == nullptr || there.pMeasure->GetSystem() == nullptr ||
        there.pMeasure->GetTrack() != event->GetTrack())
        return false;
    const CMidiSystem* system = there.pMeasure->GetSystem();
    const long offset = m_nAfter - system->GetStartTime();
    if (offset < 0)
        return false;
    if (event->GetMeasure() != there.pMeasure) {
        event->RemoveSelfFromMeasure(event->GetMeasure(), false);
        event->SetTimes(offset, offset);
        there.pMeasure->InsertEvent(event);
    } else {
        event->SetTimes(offset, offset);
        there.pMeasure->SortEvent(event, nullptr);
    }
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        there.pMeasure->GetTrack()->SetNoteLength(note, 0);
    return true;
}

CAtomOperation* COpMidiEventTimeChg::CreateInverted()
{
    IdPath moved = m_nIDs;
    moved[kSystem] = m_nSystemAfter;
    moved[kMeasure] = m_nMeasureAfter;
    return new COpMidiEventTimeChg(m_pMidi, moved, m_nIDs[kSystem], m_nIDs[kMeasure], m_nAfter, m_nBefore, m_bAtEnd,
                                   m_nPreviousBefore, m_nPreviousAfter, m_layoutBefore);
}

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(CMidiNote* note, long time, long duration)
    : CMidiEventAtom(note), m_nTimeBefore(note != nullptr ? note->GetAbsTime() : 0), m_nTimeAfter(time),
      m_nDurationBefore(note != nullptr ? note->GetDurationFromHere(kMidiPlayTime) : 0), m_nDurationAfter(duration)
{
}

COpMidiEventTimeDurationChg::COpMidiEventTimeDurationChg(CMidi* midi, const IdPath& ids, uint32_t systemAfter,
                                                         uint32_t measureAfter, long timeBefore, long timeAfter,
                                                         long durationBefore, long durationAfter,
                                                         std::optional<CMidiChainLayout> layout)
    : CMidiEventAtom(midi, ids), m_nTimeBefore(timeBefore), m_nTimeAfter(timeAfter),
      m_nDurationBefore(durationBefore), m_nDurationAfter(durationAfter), m_nSystemAfter(systemAfter),
      m_nMeasureAfter(measureAfter), m_layout(std::move(layout))
{
}

bool COpMidiEventTimeDurationChg::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pTrack == nullptr)
        return false;
    auto* note = dynamic_cast<CMidiNote*>(found.pEvent);
    if (note == nullptr)
        return false;
    CMidiChainLayout before = found.pTrack->GetChainLayout(note);
    if (!GiveChainBack(*found.pTrack, note, m_layout) &&
        !found.pTrack->MoveNote(note, m_nTimeAfter, m_nDurationAfter))
        return false;
    m_layoutBefore = std::move(before);
    const CMidiMeasure* measure = note->GetMeasure();
    m_nMeasureAfter = measure != nullptr ? measure->GetID() : 0;
    m_nSystemAfter = measure != nullptr && measure->GetSystem() != nullptr ? measure->GetSystem()->GetID() : 0;
    return true;
}

CAtomOperation* COpMidiEventTimeDurationChg::CreateInverted()
{
    IdPath moved = m_nIDs;
    moved[kSystem] = m_nSystemAfter;
    moved[kMeasure] = m_nMeasureAfter;
    return new COpMidiEventTimeDurationChg(m_pMidi, moved, m_nIDs[kSystem], m_nIDs[kMeasure], m_nTimeAfter,
                                           m_nTimeBefore, m_nDurationAfter, m_nDurationBefore, m_layoutBefore);
}

COpMidiEventDurationChg::COpMidiEventDurationChg(CMidiNote* note, long duration)
    : CMidiEventAtom(note), m_nBefore(note != nullptr ? note->GetDurationFromHere(kMidiPlayTime) : 0),
      m_nAfter(duration)
{
}

COpMidiEventDurationChg::COpMidiEventDurationChg(CMidi* midi, const IdPath& ids, long before, long after,
                                                 std::optional<CMidiChainLayout> layout)
    : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after), m_layout(std::move(layout))
{
}

bool COpMidiEventDurationChg::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pTrack == nullptr)
        return false;
    auto* note = dynamic_cast<CMidiNote*>(found.pEvent);
    if (note == nullptr)
        return false;
    CMidiChainLayout before = found.pTrack->GetChainLayout(note);
    if (!GiveChainBack(*found.pTrack, note, m_layout) && !found.pTrack->SetNoteLength(note, m_nAfter))
        return false;
    m_layoutBefore = std::move(before);
    return true;
}

CAtomOperation* COpMidiEventDurationChg::CreateInverted()
{
    return new COpMidiEventDurationChg(m_pMidi, m_nIDs, m_nAfter, m_nBefore, m_layoutBefore);
}

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* midi, long division)
    : m_nBefore(midi != nullptr ? midi->GetDivision() : 0), m_nAfter(division)
{
    m_pMidi = midi;
    m_nDepth = 0;
}

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* midi, long before, long after) : m_nBefore(before), m_nAfter(after)
{
    m_pMidi = midi;
    m_nDepth = 0;
}

bool COpMidiDivisionChg::Execute()
{
    if (m_pMidi == nullptr || m_nAfter <= 0)
        return false;
    m_pMidi->ChangeDivision(m_nAfter);
    return true;
}

CAtomOperation* COpMidiDivisionChg::CreateInverted()
{
    return new COpMidiDivisionChg(m_pMidi, m_nAfter, m_nBefore);
}

CMidiEndPlace::CMidiEndPlace(CMidiTrackEvent* event)
{
    auto* note = dynamic_cast<CMidiNote*>(event);
    m_pEnd = note != nullptr ? note->GetTiedEnd() : nullptr;
    m_pMeasure = m_pEnd != nullptr ? m_pEnd->GetMeasure() : nullptr;
    if (m_pMeasure == nullptr)
        return;
    m_nKey = m_pEnd->GetShortMessage(1);
    m_nPrevious = m_pMeasure->GetPrevEventID(m_pEnd);
}

void CMidiEndPlace::PlaceAgain(const std::optional<uint32_t>& after) const
{
    if (m_pMeasure == nullptr || m_pEnd->GetMeasure() != m_pMeasure || m_pEnd->GetShortMessage(1) == m_nKey)
        return;
    if (auto* owner = dynamic_cast<CMidiDurationEvent*>(m_pEnd->GetOwner()))
        owner->PlaceEndAgain();
    if (after.has_value())
        m_pMeasure->PlaceAfter(m_pEnd, *after);
}

COpMidiEventChanChg::COpMidiEventChanChg(CMidiEvent* event, int channel)
    : CMidiEventAtom(event), m_nChannel(channel),
      m_nInstrumentID(event != nullptr ? InstrumentIdOf(event->GetInstrument()) : 0), m_bBack(false)
{
}

COpMidiEventChanChg::COpMidiEventChanChg(CMidi* midi, const IdPath& ids, int channel, uint32_t instrumentId,
                                         bool back)
    : CMidiEventAtom(midi, ids), m_nChannel(channel), m_nInstrumentID(instrumentId), m_bBack(back)
{
}

bool COpMidiEventChanChg::Execute()
{
    auto* event = Find<CMidiEvent>();
    if (event == nullptr || m_pMidi == nullptr)
        return false;
    CMidiInstrument* instrument = nullptr;
    if (m_bBack) {
        instrument = InstrumentOfId(m_pMidi, m_nInstrumentID);
        if (instrument == nullptr && m_nInstrumentID != 0)
            return false;
    } else {
        instrument = m_pMidi->GetInstrumentForChannel(m_nChannel);
        if (instrument == nullptr)
            instrument = m_pMidi->CreateInstrumentForChannel(m_nChannel);
        if (instrument == nullptr)
            return false;
    }
    const CMidiEndPlace end(event);
    event->SetInstrument(instrument);
    end.PlaceAgain(m_endRestore);
    m_nEndPreviousBefore = end.Previous();
    return true;
}

CAtomOperation* COpMidiEventChanChg::CreateInverted()
{
    auto* inverse = new COpMidiEventChanChg(m_pMidi, m_nIDs, m_nChannel, m_nInstrumentID, !m_bBack);
    inverse->m_endRestore = m_nEndPreviousBefore;
    return inverse;
}

// ---------------------------------------------------------------------------
// Instruments.

COpMidiInstrumentBase::COpMidiInstrumentBase(CMidi* midi, uint32_t id)
{
    m_pMidi = midi;
    m_nIDs[kPart] = id;
    m_nDepth = 0;
}

bool COpMidiInstrumentBase::FindPointers(CMidi* midi, const IdPath& ids, CMidiInstrument*& instrument) const
{
    instrument = nullptr;
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (list == nullptr)
        return false;
    if (ids[kPart] == 0)
        return true;
    instrument = list->GetInstrumentByID(ids[kPart]);
    return instrument != nullptr;
}

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidiInstrument* instrument, int program)
    : COpMidiInstrumentBase(instrument != nullptr ? instrument->GetMidi() : nullptr,
                            instrument != nullptr ? instrument->GetID() : 0),
      m_nBefore(instrument != nullptr ? instrument->GetStoredBasicInstrument() : 0), m_nAfter(program)
{
}

COpMidiInstrumentChg::COpMidiInstrumentChg(CMidi* midi, uint32_t id, int before, int after)
    : COpMidiInstrumentBase(midi, id), m_nBefore(before), m_nAfter(after)
{
}

bool COpMidiInstrumentChg::Execute()
{
    CMidiInstrument* instrument = nullptr;
    if (!FindPointers(m_pMidi, m_nIDs, instrument) || instrument == nullptr)
        return false;
    instrument->SetBasicInstrument(m_nAfter);
    return true;
}

CAtomOperation* COpMidiInstrumentChg::CreateInverted()
{
    return new COpMidiInstrumentChg(m_pMidi, m_nIDs[kPart], m_nAfter, m_nBefore);
}

COpMidiInstrumentMixChg::COpMidiInstrumentMixChg(CMidi* midi, uint32_t id, const CMidiInstrument::Mix& before,
                                                 const CMidiInstrument::Mix& after)
    : COpMidiInstrumentBase(midi, id), m_before(before), m_after(after)
{
}

bool COpMidiInstrumentMixChg::Execute()
{
    CMidiInstrument* instrument = nullptr;
    if (!FindPointers(m_pMidi, m_nIDs, instrument) || instrument == nullptr)
        return false;
    instrument->SetMixDirect(m_after);
    // The drum track's pan and volume are its percussion instrument's: a
    // redo after the track was made anew finds other events there.
    m_pMidi->UpdateAutoDrumControls(instrument);
    return true;
}

CAtomOperation* COpMidiInstrumentMixChg::CreateInverted()
{
    return new COpMidiInstrumentMixChg(m_pMidi, m_nIDs[kPart], m_after, m_before);
}

COpMidiInstrumentPlaceChg::COpMidiInstrumentPlaceChg(CMidi* midi, uint32_t id, std::pair<int, int> before,
                                                     std::pair<int, int> after)
    : COpMidiInstrumentBase(midi, id), m_before(before), m_after(after)
{
    CMidiInstrument* instrument = nullptr;
    int voice = -1;
    if (FindPointers(m_pMidi, m_nIDs, instrument) && instrument != nullptr)
        if (const CStaff* staff = instrument->GetCorrespondingScoreStaff(&voice);
            staff != nullptr && ScoreStaff(staff->GetID()) == staff) {
            m_nStaffID = staff->GetID();
            m_nVoice = voice;
        }
}

CStaff* COpMidiInstrumentPlaceChg::ScoreStaff(uint32_t id) const
{
    return ScoreStaffOfId(m_pMidi != nullptr ? m_pMidi->GetCorrespondingScore() : nullptr, id);
}

bool COpMidiInstrumentPlaceChg::Execute()
{
    CMidiInstrument* instrument = nullptr;
    if (CStaff* staff = ScoreStaff(m_nStaffID))
        instrument = StaffInstrument(staff, m_nVoice);
    else
        FindPointers(m_pMidi, m_nIDs, instrument);
    if (instrument == nullptr)
        return false;
    instrument->SetDevice(m_after.first);
    instrument->SetChannel(m_after.second);
    return true;
}

CAtomOperation* COpMidiInstrumentPlaceChg::CreateInverted()
{
    auto* inverse = new COpMidiInstrumentPlaceChg(m_pMidi, 0, m_after, m_before);
    inverse->m_nIDs[kPart] = m_nIDs[kPart];
    inverse->m_nStaffID = m_nStaffID;
    inverse->m_nVoice = m_nVoice;
    return inverse;
}

COpMidiInstrumentDel::COpMidiInstrumentDel(CMidiInstrument* instrument)
    : COpMidiInstrumentBase(instrument != nullptr ? instrument->GetMidi() : nullptr,
                            instrument != nullptr ? instrument->GetID() : 0)
{
    if (instrument != nullptr)
        m_values = ValuesOf(*instrument);
}

COpMidiInstrumentDel::COpMidiInstrumentDel(CMidi* midi, uint32_t id, const CMidiInstrumentValues& values)
    : COpMidiInstrumentBase(midi, id), m_values(values)
{
}

bool COpMidiInstrumentDel::Execute()
{
    CMidiInstrument* instrument = nullptr;
    // An instrument events still play on stays: they would keep a
    // dangling instrument.
    if (!FindPointers(m_pMidi, m_nIDs, instrument) || instrument == nullptr || instrument->GetEventCount() > 0)
        return false;
    m_values = ValuesOf(*instrument);
    instrument->GetOwnerList()->DeleteInstrument(instrument);
    return true;
}

CAtomOperation* COpMidiInstrumentDel::CreateInverted()
{
    return new COpMidiInstrumentIns(m_pMidi, m_nIDs[kPart], m_values);
}

COpMidiInstrumentIns::COpMidiInstrumentIns(CMidi* midi, uint32_t id, int program, int device, int channel,
                                           bool percussion, bool lock)
    : COpMidiInstrumentBase(midi, id), m_values{program, device, channel, percussion, lock, 100}
{
}

COpMidiInstrumentIns::COpMidiInstrumentIns(CMidi* midi, uint32_t id, const CMidiInstrumentValues& values)
    : COpMidiInstrumentBase(midi, id), m_values(values)
{
}

bool COpMidiInstrumentIns::Execute()
{
    CInstrumentList* list = m_pMidi != nullptr ? m_pMidi->GetInstrumentList() : nullptr;
    if (list == nullptr)
        return false;
    if (list->GetInstrumentByID(m_nIDs[kPart]) != nullptr)
        return true;
    auto* instrument = new CMidiInstrument(m_nIDs[kPart], nullptr);
    instrument->SetBasicInstrument(m_values.program);
    instrument->SetDevice(m_values.device);
    instrument->SetChannel(m_values.channel);
    instrument->SetPercussion(m_values.percussion);
    instrument->SetLock(m_values.lock);
    instrument->SetStoredTransposition(m_values.transposition);
    list->AddInstrument(instrument);
    // A transposition of its own reaches the channel it plays on.
    if (m_values.transposition != CMidiInstrument::kNoTransposition)
        if (CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance())
            manager->UpdateTransposition(instrument->GetTransposition(), instrument);
    // The staff voice it played plays it again: a later undo of that
    // voice's program or values reaches it through the staff (a file
    // without twin shares the document's list with its score).
    const CScore* score = list->GetDocument() != nullptr ? GetDocumentScore(list->GetDocument()) : nullptr;
    if (score == nullptr)
        score = m_pMidi->GetCorrespondingScore();
    if (CStaff* staff = ScoreStaffOfId(score, m_values.staffID))
        instrument->SetCorrespondingScoreStaff(staff, m_values.voice);
    return true;
}

CAtomOperation* COpMidiInstrumentIns::CreateInverted()
{
    return new COpMidiInstrumentDel(m_pMidi, m_nIDs[kPart], m_values);
}

// ---------------------------------------------------------------------------
// Values of channel events and system messages.

COpMidiControlChg::COpMidiControlChg(CMidiControlEvent* event, int controller, int value)
    : CMidiEventAtom(event), m_nControllerBefore(event != nullptr ? event->GetControllerNumber() : 0),
      m_nControllerAfter(controller), m_nValueBefore(event != nullptr ? event->GetValue() : 0), m_nValueAfter(value)
{
}

COpMidiControlChg::COpMidiControlChg(CMidi* midi, const IdPath& ids, int controllerBefore, int controllerAfter,
                                     int valueBefore, int valueAfter)
    : CMidiEventAtom(midi, ids), m_nControllerBefore(controllerBefore), m_nControllerAfter(controllerAfter),
      m_nValueBefore(valueBefore), m_nValueAfter(valueAfter)
{
}

bool COpMidiControlChg::Execute()
{
    auto* event = Find<CMidiControlEvent>();
    if (event == nullptr)
        return false;
    event->SetControl(m_nControllerAfter, m_nValueAfter);
    return true;
}

CAtomOperation* COpMidiControlChg::CreateInverted()
{
    return new COpMidiControlChg(m_pMidi, m_nIDs, m_nControllerAfter, m_nControllerBefore, m_nValueAfter,
                                 m_nValueBefore);
}

COpMidiPChChg::COpMidiPChChg(CMidiProgramChange* event, int program, bool isDefault)
    : CMidiEventAtom(event), m_nProgramBefore(event != nullptr ? event->GetInstrumentType() : 0),
      m_nProgramAfter(program), m_bDefaultBefore(event != nullptr && event->IsDefault()), m_bDefaultAfter(isDefault)
{
}

COpMidiPChChg::COpMidiPChChg(CMidi* midi, const IdPath& ids, int programBefore, int programAfter, bool defaultBefore,
                             bool defaultAfter)
    : CMidiEventAtom(midi, ids), m_nProgramBefore(programBefore), m_nProgramAfter(programAfter),
      m_bDefaultBefore(defaultBefore), m_bDefaultAfter(defaultAfter)
{
}

bool COpMidiPChChg::Execute()
{
    auto* event = Find<CMidiProgramChange>();
    if (event == nullptr)
        return false;
    event->SetDefault(m_bDefaultAfter);
    event->SetInstrumentType(static_cast<unsigned char>(m_nProgramAfter));
    return true;
}

CAtomOperation* COpMidiPChChg::CreateInverted()
{
    return new COpMidiPChChg(m_pMidi, m_nIDs, m_nProgramAfter, m_nProgramBefore, m_bDefaultAfter, m_bDefaultBefore);
}

COpMidiPitchBendChg::COpMidiPitchBendChg(CMidiPitchBend* event, int bend)
    : CMidiEventAtom(event), m_nBefore(event != nullptr ? event->GetBend() : 0), m_nAfter(bend)
{
}

COpMidiPitchBendChg::COpMidiPitchBendChg(CMidi* midi, const IdPath& ids, int before, int after)
    : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after)
{
}

bool COpMidiPitchBendChg::Execute()
{
    auto* event = Find<CMidiPitchBend>();
    if (event == nullptr)
        return false;
    event->SetBend(m_nAfter);
    return true;
}

CAtomOperation* COpMidiPitchBendChg::CreateInverted()
{
    return new COpMidiPitchBendChg(m_pMidi, m_nIDs, m_nAfter, m_nBefore);
}

COpMidiChannelPressureChg::COpMidiChannelPressureChg(CMidiChannelPressure* event, int pressure)
    : CMidiEventAtom(event), m_nBefore(event != nullptr ? event->GetPressure() : 0), m_nAfter(pressure)
{
}

COpMidiChannelPressureChg::COpMidiChannelPressureChg(CMidi* midi, const IdPath& ids, int before, int after)
    : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after)
{
}

bool COpMidiChannelPressureChg::Execute()
{
    auto* event = Find<CMidiChannelPressure>();
    if (event == nullptr)
        return false;
    event->SetPressure(m_nAfter);
    return true;
}

CAtomOperation* COpMidiChannelPressureChg::CreateInverted()
{
    return new COpMidiChannelPressureChg(m_pMidi, m_nIDs, m_nAfter, m_nBefore);
}

COpMidiKeyPressureChg::COpMidiKeyPressureChg(CMidiKeyPressure* event, int pressure, int key)
    : COpMidiChannelPressureChg(event, pressure), m_nKeyBefore(event != nullptr ? event->GetPitch() : 0),
      m_nKeyAfter(key)
{
}

COpMidiKeyPressureChg::COpMidiKeyPressureChg(CMidi* midi, const IdPath& ids, int pressureBefore, int pressureAfter,
                                             int keyBefore, int keyAfter)
    : COpMidiChannelPressureChg(midi, ids, pressureBefore, pressureAfter), m_nKeyBefore(keyBefore), m_nKeyAfter(keyAfter)
{
}

bool COpMidiKeyPressureChg::Execute()
{
    auto* event = Find<CMidiKeyPressure>();
    if (event == nullptr)
        return false;
    event->SetPressure(m_nAfter);
    event->SetPitch(m_nKeyAfter);
    return true;
}

CAtomOperation* COpMidiKeyPressureChg::CreateInverted()
{
    return new COpMidiKeyPressureChg(m_pMidi, m_nIDs, m_nAfter, m_nBefore, m_nKeyAfter, m_nKeyBefore);
}

COpMidiSysExChg::COpMidiSysExChg(CMidiSysExEvent* event, const std::vector<unsigned char>& data)
    : CMidiEventAtom(event), m_before(event != nullptr ? event->GetData() : std::vector<unsigned char>()),
      m_after(data)
{
}

COpMidiSysExChg::COpMidiSysExChg(CMidi* midi, const IdPath& ids, const std::vector<unsigned char>& before,
                                 const std::vector<unsigned char>& after)
    : CMidiEventAtom(midi, ids), m_before(before), m_after(after)
{
}

bool COpMidiSysExChg::Execute()
{
    auto* event = Find<CMidiSysExEvent>();
    if (event == nullptr)
        return false;
    event->SetData(m_after);
    return true;
}

CAtomOperation* COpMidiSysExChg::CreateInverted()
{
    return new COpMidiSysExChg(m_pMidi, m_nIDs, m_after, m_before);
}

} // namespace qn
