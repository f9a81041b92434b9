// The automatic drum track: a track of a part that plays the score's drum
// patterns over its systems, one pattern measure per score measure, on the
// percussion instrument.
#include "Score/Settings/DrumData.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiStyles.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Structure/Score.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned kAutoDrumTrackName = 24762;  // "Automatic drum track"
constexpr int kPanController = 10;
constexpr int kVolumeController = 7;

uint32_t NewID(CMidi* midi)
{
    return midi != nullptr ? midi->GenID() : CMidiObject::kNoID;
}

// The start of the track plays the percussion instrument's pan and volume.
unsigned char ControlValue(const CMidiInstrument* percussion, int controller)
{
    return static_cast<unsigned char>(controller == kPanController ? percussion->GetPan() : percussion->GetVolume());
}

// The measure's pan or volume controller event, if it has one.
CMidiControlEvent* FindControl(const CMidiMeasure* measure, int controller)
{
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* control = dynamic_cast<CMidiControlEvent*>(event);
        if (control != nullptr && control->GetControllerNumber() == controller)
            return control;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// A measure

void CMidiMeasure::UpdateDrumTrack(CDrumData* pattern)
{
    CMidi* midi = GetMidi();
    CInstrumentList* instruments = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    CMidiInstrument* percussion = instruments != nullptr ? instruments->GetPercussionInstrument() : nullptr;
    const bool first = m_pTrack != nullptr && m_pTrack->GetFirstMeasure() == this;
    CMidiTrackEvent* eot = m_pTrack != nullptr ? m_pTrack->m_pEOT : nullptr;

    // The first measure keeps its pan and volume for the instrument (made
    // when missing).
    std::vector<CMidiControlEvent*> controls;
    if (first) {
        for (const int controller : {kPanController, kVolumeController}) {
            CMidiControlEvent* control = FindControl(this, controller);
            if (control != nullptr) {
                control->RemoveSelfFromMeasure(this, false);
            } else if (percussion != nullptr) {
                control = new CMidiControlEvent(NewID(midi));
                control->SetControllerNumber(controller);
                control->SetMSBValue(ControlValue(percussion, controller));
                control->SetInstrument(percussion);
            }
            if (control != nullptr)
                controls.push_back(control);
        }
    }

    RemoveAllGroups();
    // Everything else goes, the end of the track and the percussion's
    // automatic program change excepted: the track's use of the instrument
    // keeps that one (it goes when the last hit goes and comes with the
    // first), and a measure filled again among filled ones would lose it.
    for (;;) {
        const std::vector<CMidiTrackEvent*> events = m_events.snapshot();
        const auto victim = std::find_if(events.begin(), events.end(), [eot](const CMidiTrackEvent* e) {
            const auto* change = dynamic_cast<const CMidiProgramChange*>(e);
            return e != eot && (change == nullptr || !change->IsDefault());
        });
        if (victim == events.end())
            break;
        (*victim)->RemoveSelfFromMeasure(this, true);
    }

    if (pattern == nullptr || m_pSystem == nullptr || m_pTrack == nullptr || m_pTrack->GetPart() == nullptr) {
        for (CMidiControlEvent* control : controls)
            delete control;
        return;
    }
    for (CMidiControlEvent* control : controls)
        InsertEvent(control);

    const long length = m_pSystem->GetMeasureBaseDuration();
    const int beats = m_pSystem->GetNumerator();
    int scoreMeasure = m_pTrack->GetPart()->GetSystemNumberWithRests(m_pSystem);
    const int repeats = std::max(1, m_pSystem->GetMultiRest());
    for (int done = 0; done < repeats; ++done, ++scoreMeasure) {
        const long offset = done * length;
        pattern->InitScan(scoreMeasure);
        for (const CDrumEvent* hit = pattern->GetNext(); hit != nullptr; hit = pattern->GetNext()) {
            const long time = hit->GetTimeFromMeasureBegin(static_cast<int>(length), beats);
            if (time >= length)
                break;
            long duration = hit->CalculateDuration(static_cast<int>(length), beats);
            if (time + duration > length)
                duration = length - time;
            if (duration < 1)
                continue;
            auto* note = new CMidiNote(NewID(midi), hit->key, hit->velocity, offset + time, duration);
            InsertEvent(note);
            if (percussion != nullptr)
                note->SetInstrument(percussion);
        }
    }
}

// ---------------------------------------------------------------------------
// The track

void CMidiTrack::UpdateDrumTrack(CMidiSystem* system)
{
    if (system == nullptr || !IsAutoDrums())
        return;
    CMidiMeasure* measure = system->GetMeasureByTrack(this);
    CMidi* midi = GetMidi();
    CScore* score = midi != nullptr ? midi->GetCorrespondingScore() : nullptr;
    if (measure == nullptr || score == nullptr)
        return;
    // A copy: the score's list may change while the track is filled.
    CDrumPatternList patterns = score->GetDrumPatternList();
    const long number = system->GetNumber();
    if (number < 0)
        return;
    auto n = static_cast<uint32_t>(number);
    patterns.SetEnumerationAtMeasure(n);
    CDrumData* pattern = nullptr;
    patterns.GetNext(pattern);
    while (pattern != nullptr && measure != nullptr) {
        measure->UpdateDrumTrack(pattern);
        measure = measure->GetNextMeasure();
        if (static_cast<int64_t>(n) >= static_cast<int64_t>(pattern->m_nLastMeasure))
            patterns.GetNext(pattern);
        ++n;
    }
}

void CMidiTrack::UpdateDrumControls(const CMidiInstrument* instrument)
{
    CMidiMeasure* first = GetFirstMeasure();
    if (instrument == nullptr || first == nullptr || !IsAutoDrums())
        return;
    for (CMidiTrackEvent* event : first->GetEvents()) {
        auto* control = dynamic_cast<CMidiControlEvent*>(event);
        if (control == nullptr || control->GetInstrument() != instrument ||
            (control->GetControllerNumber() != kPanController && control->GetControllerNumber() != kVolumeController))
            continue;
        const unsigned char value = ControlValue(instrument, control->GetControllerNumber());
        if ((control->GetValue() >> 7) != value)
            control->SetMSBValue(value);
    }
}

bool CMidiTrack::IsDrumStartControl(const CMidiTrackEvent* event) const
{
    // The cheap questions first: the cast is asked of every event.
    if (event == nullptr || event->GetTime() != 0 || !IsAutoDrums())
        return false;
    const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
    return control != nullptr &&
           (control->GetControllerNumber() == kPanController || control->GetControllerNumber() == kVolumeController);
}

// ---------------------------------------------------------------------------
// The part

CMidiTrack* CMidiPart::AddAutoDrumTrack()
{
    if (m_pAutoDrumTrack != nullptr) {
        m_pAutoDrumTrack->UpdateDrumTrack(m_pFirstSystem);
        return m_pAutoDrumTrack;
    }
    auto* track = new CMidiTrack(NewID(), this);
    // The drum track before it is listed: it takes none of the part's styles.
    m_pAutoDrumTrack = track;
    if (!InsertTrack(GetNumTracks(), track)) {
        m_pAutoDrumTrack = nullptr;
        delete track;
        return nullptr;
    }
    CString name;
    name.LoadStringA(kAutoDrumTrackName);
    track->SetName(name);
    track->SetEditable(false);
    for (CMidiSystem* system = m_pFirstSystem; system != nullptr; system = system->GetNextSystem())
        track->AppendMeasure(new CMidiMeasure(NewID()), system);
    track->UpdateDrumTrack(m_pFirstSystem);
    return track;
}

void CMidiPart::UpdateAutoDrumTrack()
{
    if (m_pAutoDrumTrack != nullptr)
        m_pAutoDrumTrack->UpdateDrumTrack(m_pFirstSystem);
}

// ---------------------------------------------------------------------------
// The model

CMidiTrack* CMidi::SetAutoDrumTrack(CMidiPart* part)
{
    for (CMidiPart* other : m_parts)
        if (other != part && other->GetAutoDrumTrack() != nullptr)
            other->RemoveTrack(other->GetAutoDrumTrack(), true);
    return part != nullptr ? part->AddAutoDrumTrack() : nullptr;
}

void CMidi::UpdateAutoDrumTrack()
{
    for (CMidiPart* part : m_parts)
        part->UpdateAutoDrumTrack();
}

void CMidi::UpdateAutoDrumControls(const CMidiInstrument* instrument)
{
    for (CMidiPart* part : m_parts)
        if (CMidiTrack* drums = part->GetAutoDrumTrack())
            drums->UpdateDrumControls(instrument);
}

} // namespace qn
