// A document with a score and a MIDI twin built through the model's own
// calls, with the document's operator and undo history.
#pragma once

#include "../Chunks/ChunkTestSupport.h"
#include "MIDI/Twin/TwinsOf.h"
#include "MidiModelDump.h"
#include "MidiModelInvariants.h"

#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Structure/Staff.h"

namespace qn::test {

struct MidiDocument
{
    explicit MidiDocument(int scoreSystems = 1) : s(scoreSystems)
    {
        midi = new CMidi;
        s.doc.SetMidi(midi);
        midi->CreateMidi(&s.doc);
    }
    // Every MIDI test ends with a model that keeps its rules.
    ~MidiDocument() { ExpectMidiInvariants(*midi); }
    MidiDocument(const MidiDocument&) = delete;
    MidiDocument& operator=(const MidiDocument&) = delete;

    // A part without score part: its tempo track, `tracks` more tracks and
    // `systems` systems of 4/4 with a measure in every track.
    CMidiPart* AddPart(int systems, int tracks)
    {
        CMidiPart* part = midi->InsertNewPart(midi->GetNumParts());
        for (int i = 0; i < tracks; ++i)
            part->AppendTrack(new CMidiTrack(midi->GenID(), part));
        for (int i = 0; i < systems; ++i)
            part->AppendNewSystem(true);
        return part;
    }
    // The twin of the score's part as the conversion builds it: linked to
    // the score part, its tempo track and one track per staff, one system
    // per score system with the score system's id, a measure of the staff
    // measure's id in every staff track.
    CMidiPart* AddLinkedPart()
    {
        CMidiPart* part = midi->InsertNewPart(midi->GetNumParts());
        part->SetCorrespondingPart(&s.part());
        for (int i = 0; i < s.manager().GetNumOfStaffs(); ++i) {
            auto* track = new CMidiTrack(s.staff(i)->GetID(), part);
            part->AppendTrack(track);
            SetStaffTrackTwin(s.staff(i), track);
        }
        for (int i = 0; i < static_cast<int>(s.manager().GetNumOfSystems()); ++i) {
            CSystem* score = s.system(i);
            CMidiSystem* system = part->InsertNewSystem(score->GetID(), i, false);
            system->SetCorrespondingScoreSystem(score);
            for (int t = 1; t < part->GetNumTracks(); ++t) {
                CMeasure* measure = system->GetScoreMeasureOfTrack(part->GetTrack(t));
                auto* twin = new CMidiMeasure(measure->GetID());
                part->GetTrack(t)->InsertMeasure(i, twin, system);
                twin->SetCorrespondingScoreMeasure(measure);
            }
        }
        return part;
    }
    // An event put into the measure at the offset.
    template <typename Event>
    Event* Add(CMidiMeasure* measure, long time, Event* event)
    {
        event->SetTimes(time, time);
        measure->InsertEvent(event);
        return event;
    }
    CMidiNote* AddNote(CMidiMeasure* measure, long time, int pitch)
    {
        auto* note = Add(measure, time, new CMidiNote(midi->GenID()));
        note->SetPitch(pitch);
        return note;
    }
    // One recorded action around the change.
    void Act(const std::function<void()>& change)
    {
        CScopedScoreAction action(&op(), 44000);
        change();
    }

    CScoreOperator& op() { return s.op(); }
    CUndoManager& undo() { return s.undo(); }

    ChunkScore s;
    CMidi* midi = nullptr;  // owned by the document
};

// The exported MIDI file (play times) and the full save of a document.
struct MidiFiles
{
    std::vector<unsigned char> smf;
    std::vector<char> enf;
    bool operator==(const MidiFiles& other) const { return smf == other.smf && enf == other.enf; }
};

inline MidiFiles TakeFiles(MidiDocument& d)
{
    return {CMidiFileWriter(d.midi).WriteToMemory(0), SaveBytes(d.s.score())};
}

// A free controller event of the number and value.
inline CMidiControlEvent* Control(uint32_t id, int controller, int value)
{
    auto* control = new CMidiControlEvent(id);
    control->SetControllerNumber(controller);
    control->SetValue(value);
    return control;
}

// A new MIDI model converted from the document's loaded score as opening a
// file does (clefs, signatures and time positions set up first); the
// document owns it.
inline CMidi& ConvertAsOpened(CQuillatone4Doc& doc)
{
    CScore& score = *doc.GetScore();
    score.SetupClefsAndSignatures();
    for (int p = 0; p < score.GetPartCount(); ++p) {
        CSystemManager* systems = score.GetPart(p)->GetSystemManager();
        for (unsigned long i = 0; i < systems->GetNumOfSystems(); ++i)
            systems->GetSystemRef(i)->SetupTimePositions();
    }
    auto* midi = new CMidi;
    midi->CreateMidi(&doc);
    midi->SetNewCorrespondingScore(&score);
    doc.SetMidi(midi);
    return *midi;
}

} // namespace qn::test
