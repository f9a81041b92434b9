// The document's transport and recording commands: the recording options,
// the record commands that only disarm, the take snapped when recording
// stops, and play pressed while recording.
#include "../AppTestSupport.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Document/Quillatone4Doc.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "MIDI/Playback/Jukebox.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/NoteSnapping.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using D = CQuillatone4Doc;

TEST(DocTransport, RecordingOptionsInvertTheirSettings)
{
    const struct
    {
        const char* name;
        void (D::*handler)();
        void (D::*update)(CCmdUI*);
        bool (*read)();
    } rows[] = {
        {"external timer", &D::OnMidiExternalTimer, &D::OnUpdateMidiExternalTimer, &CMidiRecState::IsExternalTimer},
        {"synchro start", &D::OnMidiSynchroStart, &D::OnUpdateMidiSynchroStart, &CMidiRecState::IsSynchroStart},
        {"metronome", &D::OnMidiMetronome, &D::OnUpdateMidiMetronome, &CMidiRecState::IsMetronome},
    };
    App()->InitializeHiddenProperties();
    ScopedGlobalOwner settings(App());
    CQuillatone4Doc document;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool before = row.read();
        (document.*row.handler)();
        EXPECT_NE(row.read(), before);
        CTestCmdUI state;
        (document.*row.update)(&state);
        EXPECT_TRUE(state.m_bEnabled);
        EXPECT_EQ(state.m_nCheck, row.read() ? 1 : 0);
        (document.*row.handler)();
        EXPECT_EQ(row.read(), before);
    }
    RecordingAnswerer answers(IDCANCEL);
    TakeStandInCalls();
    document.OnMetronomeSettings();
    EXPECT_EQ(TakeStandInCalls(), std::vector<std::string>{}) << "the dialog is built: nothing stands in";
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CMidiMetronomeDialog"});
}

TEST(DocTransport, TheRecordCommandsOnlyDisarm)
{
    CMidiPianoRoll view;
    CQuillatone4Doc document;
    const struct
    {
        const char* name;
        void (D::*update)(CCmdUI*);
        bool newTrack;
        bool stepTime;
    } rows[] = {
        {"record", &D::OnUpdateRecord, false, false},
        {"record new", &D::OnUpdateRecordNew, true, false},
        {"step time", &D::OnUpdateStepTimeRecord, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        document.SetRecordView(&view);
        document.SetNewTrackRecording(row.newTrack);
        if (document.IsStepTimeRecording() != row.stepTime)
            document.OnStepTimeRecord();  // turning it on disarms
        document.SetRecordView(&view);
        CTestCmdUI armed;
        (document.*row.update)(&armed);
        EXPECT_FALSE(armed.m_bEnabled) << "never offered in a menu";
        EXPECT_EQ(armed.m_nCheck, 1);
        document.OnRecord();
        EXPECT_EQ(document.GetRecordView(), nullptr);
        CTestCmdUI disarmed;
        (document.*row.update)(&disarmed);
        EXPECT_EQ(disarmed.m_nCheck, 0);
    }
    document.SetRecordView(&view);
    document.SetSecondRecordView(&view, 64);
    document.OnRecordNew();
    EXPECT_EQ(document.GetSecondRecordView(), nullptr);
    EXPECT_EQ(document.GetSplitPitch(), 0);
    EXPECT_FALSE(document.IsNewTrackRecording());
}

TEST(DocTransport, SnappingToleranceIsAThirdOfTheGrid)
{
    const struct
    {
        long grid;
        long long tolerance;
    } rows[] = {{1, 1}, {2, 1}, {3, 1}, {120, 40}, {121, 40}};
    for (const auto& row : rows)
        EXPECT_EQ(CNoteSnapping::ToleranceForGrid(row.grid), row.tolerance) << row.grid;
}

// A document of a MIDI twin alone, one track with a note off the grid.
struct MidiOnlyDocument
{
    CMidiPianoRoll view;  // outlives the document, which lets it go
    CQuillatone4Doc document;
    CMidi* midi = new CMidi;
    CMidiTrack* track = nullptr;
    CMidiNote* note = nullptr;

    MidiOnlyDocument()
    {
        document.SetMidi(midi);
        midi->CreateMidi(&document);
        midi->SetDivision(480);
        CMidiPart* part = midi->InsertNewPart(0);
        track = new CMidiTrack(midi->GenID(), part);
        part->AppendTrack(track);
        part->AppendNewSystem(true);
        note = new CMidiNote(midi->GenID(), 60, 80, 0, 0);
        note->SetTimes(130, 130);
        note->SetDuration(100);
        track->GetFirstMeasure()->InsertEvent(note);
        document.AddView(&view);
        view.SetDisplayedTrack(track);
    }
};

TEST(DocTransport, ATakeWithoutAScoreIsSnappedToTheRecordingViewsGrid)
{
    MidiOnlyDocument m;
    ASSERT_FALSE(m.document.HasScore());
    m.midi->SetNoteSnap(22404);
    const long grid = m.view.GetSnapGrid();
    ASSERT_GT(grid, 1);
    m.document.SetRecordView(&m.view);
    EXPECT_EQ(m.document.GetRecordGrid(), grid);
    m.document.OnRecord2(m.track, 0, m.track, 0, 60);
    ASSERT_NE(m.midi->GetState()->GetRecState(), nullptr);
    EXPECT_EQ(m.midi->GetState()->GetRecState()->GetRecordingTracks(), (std::vector<CMidiTrack*>{m.track, m.track}));
    m.document.OnStopRecord();
    const long start = (130 + grid / 2) / grid * grid;
    EXPECT_EQ(m.note->GetTime(), start);
    EXPECT_EQ(m.note->GetTotalDuration(kMidiPlayTime) % grid, 0) << "the length is rounded up to the grid";
    EXPECT_EQ(m.document.GetRecordView(), nullptr) << "disarmed";
}

TEST(DocTransport, PlayWhileRecordingStopsTheTakeAndThePressAfterPlays)
{
    MidiOnlyDocument m;
    m.document.SetRecordView(&m.view);
    m.document.OnPlayOnOff();
    CMidiState* state = m.midi->GetState();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->GetRecState(), nullptr) << "an armed view records";
    state->SetRecording(true);  // what the input would have done
    m.document.OnPlayOnOff();
    EXPECT_EQ(m.document.GetRecordView(), nullptr);
    state->SetRecording(false);
    state->GetRecState()->SetRecordingTracks({}, {});
    m.document.OnPlayOnOff();
    EXPECT_TRUE(state->GetRecState()->GetRecordingTracks().empty()) << "the second press plays, not records";
}

TEST(DocTransport, AScoreDocumentLeavesATrackWithoutStaffAsRecorded)
{
    ChunkScore s;
    s.Settle();
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    s.doc.SetMidi(midi);
    ASSERT_TRUE(s.doc.HasScore());
    CMidiPart* part = midi->InsertNewPart(0);
    auto* track = new CMidiTrack(midi->GenID(), part);
    part->AppendTrack(track);
    part->AppendNewSystem(true);
    auto* note = new CMidiNote(midi->GenID(), 60, 80, 0, 0);
    note->SetTimes(131, 131);
    note->SetDuration(77);
    track->GetFirstMeasure()->InsertEvent(note);
    CMidiPianoRoll view;
    view.SetDisplayedTrack(track);
    s.doc.SetRecordView(&view);
    s.doc.OnRecord2(track, 0, nullptr, 0, 0);
    s.doc.OnStopRecord();
    EXPECT_EQ(note->GetTime(), 131);
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 77);
    EXPECT_EQ(s.doc.GetRecordView(), nullptr);
}

// A document of the jukebox's list that plays nothing itself.
class QuietJukeboxDocument : public IJukeboxDocument
{
public:
    void Play() override {}
    void PlayOnOff() override {}
    void Stop() override {}
};

TEST(DocTransport, TheTransportWaitsWhileTheJukeboxPlays)
{
    ChunkScore s;
    s.Settle();
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    s.doc.SetMidi(midi);
    SetJukeboxOpener([](const std::string&) { return std::make_unique<QuietJukeboxDocument>(); });
    CJukebox* jukebox = CJukebox::GetInstance(true);
    jukebox->Files() = {"one.mid"};
    jukebox->OnJukeboxStart();
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    playback->SetPlaying(true);
    ASSERT_TRUE(CJukebox::IsPlaying());
    CTestCmdUI state;
    s.doc.OnUpdateMidiFunctions(&state);
    EXPECT_FALSE(state.m_bEnabled) << "play, stop, rewind and the MIDI views wait";
    const auto& table = CQuillatone4Doc::CommandTable();
    const auto second = std::find_if(table.begin(), table.end(), [](const auto& e) { return e.id == 32922; });
    ASSERT_NE(second, table.end());
    EXPECT_EQ(second->update, nullptr) << "the second play key has no update handler: always enabled";
    playback->SetPlaying(false);
    CJukebox::DeleteInstance();
    SetJukeboxOpener({});
    CTestCmdUI after;
    s.doc.OnUpdateMidiFunctions(&after);
    EXPECT_TRUE(after.m_bEnabled);
}

} // namespace
} // namespace qn::test
