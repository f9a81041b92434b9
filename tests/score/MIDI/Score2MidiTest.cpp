// The conversion of a score into its MIDI twin: the whole conversion when a
// document links its model to the score, and the live conversion of edits
// made through the score operator, checked on the twin and by whole saves
// (score file and Standard MIDI File) around do, undo and redo.
#include "ConvertedScore.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/TieChunkData.h"
#include "App/Document/Quillatone4Doc.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

// ---------------------------------------------------------------------------
// Whole conversion

TEST(Score2MidiTest, OpeningBuildsAPartPerPartATrackPerNormalStaffAndAMeasurePerScoreMeasure)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.s.AddStaff(kStaffOssiaAbove);
    CMidi& midi = c.Link();

    ASSERT_EQ(midi.GetNumParts(), 1);
    CMidiPart* part = midi.GetPart(0);
    EXPECT_EQ(part->GetCorrespondingPart(), &c.s.part());
    EXPECT_EQ(part->GetID(), c.s.part().GetID());
    // The tempo track and the two normal staves; the ossia has none.
    ASSERT_EQ(part->GetNumTracks(), 3);
    EXPECT_EQ(part->GetTrack(1)->GetCorrespondingStaff(), c.s.staff(0));
    EXPECT_EQ(part->GetTrack(2)->GetCorrespondingStaff(), c.s.staff(1));
    EXPECT_EQ(StaffTrackOf(c.s.staff(2)), nullptr);
    ASSERT_EQ(part->GetNumSystems(), 3);
    for (int i = 0; i < 3; ++i) {
        CMidiSystem* system = part->GetSystem(i);
        EXPECT_EQ(system->GetCorrespondingScoreSystem(), c.s.system(i));
        EXPECT_EQ(system->GetID(), c.s.system(i)->GetID());
        for (int staff = 0; staff < 2; ++staff) {
            CMeasure* measure = c.s.measureOf(staff, i);
            CMidiMeasure* twin = MeasureTwinOf(measure);
            ASSERT_NE(twin, nullptr) << "staff " << staff << " system " << i;
            EXPECT_EQ(twin->GetID(), measure->GetID());
            EXPECT_EQ(twin->GetSystem(), system);
            EXPECT_EQ(twin->GetTrack(), part->GetTrack(staff + 1));
        }
        EXPECT_EQ(MeasureTwinOf(c.s.measureOf(2, i)), nullptr);
        EXPECT_EQ(system->GetNumerator(), 4);
        EXPECT_EQ(system->GetDenominator(), 4);
    }
    // Each track ends where its last system ends.
    EXPECT_EQ(part->GetTrack(1)->GetEOT()->GetAbsTime(), 3 * 480);
}

// A tempo mark counts beats of its dotted note value; the twin plays
// quarter beats, and a tempo changed on the twin goes back into the mark's
// note value (both truncated).
TEST(Score2MidiTest, TempoMarksTurnIntoQuarterBeatsAndBack)
{
    const struct
    {
        ENF_DURATION value;
        int dots;
        int mark;
        int quarters;
    } cases[] = {{kHalf, 0, 60, 120}, {kQuarter, 1, 60, 90}, {kQuarter, 0, 96, 96}, {kEighth, 0, 240, 120},
                 {kEighth, 1, 100, 75}, {kWhole, 0, 30, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.dots) + " at " + std::to_string(c.mark));
        EXPECT_EQ(CScore2Midi::GetBPMFromScoreTempo(c.value, c.dots, c.mark), c.quarters);
        EXPECT_EQ(CScore2Midi::GetScoreTempoFromBPM(c.value, c.dots, c.quarters), c.mark);
    }
    // Truncated both ways: 100 quarters are 66 dotted quarters, which play 99.
    EXPECT_EQ(CScore2Midi::GetScoreTempoFromBPM(kQuarter, 1, 100), 66);
    EXPECT_EQ(CScore2Midi::GetBPMFromScoreTempo(kQuarter, 1, 66), 99);
    // Kept to what the score file can hold, however fast the twin plays.
    EXPECT_EQ(CScore2Midi::GetScoreTempoFromBPM(k128th, 0, 2147483647L), 65535);
    EXPECT_EQ(CScore2Midi::GetScoreTempoFromBPM(kQuarter, 0, -5), 0);
}

TEST(Score2MidiTest, NotesTakeTheirPlaceAndLengthInTicksCutAtTheMeasureEnd)
{
    ConvertedScore c;
    // Three quarters, then a half note on the fourth beat.
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kHalf}});
    c.Link();
    const struct
    {
        long time, duration;
        int pitch;
    } expected[] = {{0, 120, 60}, {120, 120, 62}, {240, 120, 64}, {360, 120, 65}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        CMidiNote* twin = Twin(notes[i]);
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->GetMeasure(), MeasureTwinOf(c.s.measure()));
        EXPECT_EQ(twin->GetTime(), expected[i].time);
        EXPECT_EQ(twin->GetDuration(), expected[i].duration);
        EXPECT_EQ(twin->GetDisplayTime(), expected[i].time);
        EXPECT_EQ(twin->GetPitch(), expected[i].pitch);
        EXPECT_EQ(twin->GetVelocity(), notes[i]->GetVelocity());
        EXPECT_EQ(twin->GetCorrespondingScoreNote(), notes[i]);
    }
}

// A main note after an appoggiatura sounds later and shorter by the grace
// note's lead, while its display time and length keep the notated ones.
TEST(Score2MidiTest, AnAppoggiaturaDelaysAndShortensItsMainNoteButNotItsDisplay)
{
    ConvertedScore c;
    CMeasure* measure = c.s.measure();
    CNoteChunk* notes[3] = {};
    const struct
    {
        int grace;
        ENF_DURATION value;
        int pitch;
    } events[] = {{kGraceNone, kQuarter, 60}, {kGraceAppoggiatura, k16th, 64}, {kGraceNone, kQuarter, 62}};
    for (int i = 0; i < 3; ++i) {
        CVerticalEventChunk* event = c.s.AddEvent(measure, 100 * (i + 1));
        event->SetGraceTypeDirect(events[i].grace);
        notes[i] = c.s.AddNote(c.s.AddStem(event, 0, events[i].value), ConvertedScore::StaffPitchOf(events[i].pitch));
    }
    c.Link();
    const CMidiNote* grace = Twin(notes[1]);
    const CMidiNote* main = Twin(notes[2]);
    ASSERT_NE(grace, nullptr);
    ASSERT_NE(main, nullptr);
    // The grace note sounds on the beat for a sixteenth's length (30 of 120
    // ticks a quarter); its main note follows it.
    EXPECT_EQ(grace->GetTime(), 120);
    EXPECT_EQ(main->GetTime(), 150);
    EXPECT_EQ(main->GetDuration(), 90);
    EXPECT_EQ(main->GetDisplayTime(), 120);
    EXPECT_EQ(main->GetDisplayDuration(), 120);
    EXPECT_EQ(Twin(notes[0])->GetTime(), 0);
    EXPECT_EQ(Twin(notes[0])->GetDuration(), 120);
}

TEST(Score2MidiTest, TiedNotesOfOnePitchAcrossTheBarlineSoundAsOne)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kQuarter}, {60, kQuarter}, {60, kQuarter}, {67, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kHalf}, {62, kHalf}});
    c.Link();
    ASSERT_NE(first[3]->InsertTie(nullptr, false), nullptr);
    EXPECT_EQ(Twin(first[3])->GetNextTiedNote(), Twin(second[0]));
    EXPECT_EQ(Twin(second[0])->GetPrevTiedNote(), Twin(first[3]));
    EXPECT_EQ(Twin(second[0])->GetNextTiedNote(), nullptr);
    // Converting the whole score again finds the same joins.
    c.midi->ClearMidi();
    ASSERT_TRUE(CScore2Midi::Convert(&c.s.score(), c.midi));
    EXPECT_EQ(Twin(first[3])->GetNextTiedNote(), Twin(second[0]));
    EXPECT_EQ(Twin(second[0])->GetNextTiedNote(), nullptr);
}

TEST(Score2MidiTest, AScoreWithoutPartsLeavesAnEmptyModel)
{
    ConvertedScore c;
    c.Link();
    c.s.score().DeletePart(0);
    EXPECT_FALSE(CScore2Midi::Convert(&c.s.score(), c.midi));
    EXPECT_EQ(c.midi->GetNumParts(), 0);
}

TEST(Score2MidiTest, LyricSyllablesAreSentWithTheirSeparators)
{
    const struct
    {
        const char* name;
        const char* text;
        char separator;
        const char* sent;  // null: no text event
    } cases[] = {
        {"a word's last syllable", "la", ' ', "la "},
        {"before a hyphen", "la", '-', "la"},
        {"before an extender", "la", '_', "la"},
        {"the extender alone", "_", ' ', " "},
        {"an empty syllable", "", ' ', nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}});
        c.Link();
        auto* event = notes[0]->GetStem()->GetVe();
        event->SetLyricLineDirect(CLyricSyllabe(CString("x"), ' ', 0), 0);
        event->SetLyricLineDirect(CLyricSyllabe(CString(row.text), row.separator, 0), 0);
        CMidiLyricText* lyric = LyricTwinOf(event);
        if (row.sent == nullptr) {
            EXPECT_EQ(lyric, nullptr);
            continue;
        }
        ASSERT_NE(lyric, nullptr);
        EXPECT_STREQ(lyric->GetText().GetString(), row.sent);
        EXPECT_EQ(lyric->GetMeasure(), MeasureTwinOf(c.s.measure()));
    }
}

TEST(Score2MidiTest, WithTheSwitchOffNotesAreNotConvertedButControllersAre)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.Link();
    CMidiMeasure* twin = MeasureTwinOf(c.s.measure());
    const int before = twin->GetNumEvents();
    {
        CScore2Midi::SwitchedOff off;
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 20000);
        CStemChunk* stem = c.s.AddStem(event, 0);
        CNoteChunk* note = stem->CreateNote(c.s.NewID());
        EXPECT_EQ(Twin(note), nullptr);
        EXPECT_EQ(twin->GetNumEvents(), before);
        CControlEvChunk* control = CControlEvChunk::Create(nullptr, c.s.measure(), c.s.NewID(), 43008, 0, 7, 100);
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(ControlTwinsOf(control).size(), 1u);
        CMidiControlEvent* event7 = ControlTwinsOf(control)[0];
        EXPECT_EQ(event7->GetMeasure(), twin);
        EXPECT_EQ(event7->GetTime(), 120);
        EXPECT_EQ(event7->GetControllerNumber(), 7);
        EXPECT_EQ(event7->GetValue(), 100);
    }
    EXPECT_TRUE(CScore2Midi::IsOn());
}

TEST(Score2MidiTest, NotesAreSequentialAtTheMeasureEndOrInOneMeasure)
{
    ConvertedScore c(2);
    c.Link();
    CMidiMeasure* first = MeasureTwinOf(c.s.measure(0));
    CMidiMeasure* second = MeasureTwinOf(c.s.measure(1));
    EXPECT_TRUE(CScore2Midi::AreNotesSequential(240, first, 240, first));
    EXPECT_FALSE(CScore2Midi::AreNotesSequential(240, first, 241, first));
    EXPECT_TRUE(CScore2Midi::AreNotesSequential(480, first, 0, second));
    EXPECT_TRUE(CScore2Midi::AreNotesSequential(500, first, 0, second));
    EXPECT_FALSE(CScore2Midi::AreNotesSequential(479, first, 0, second));
    EXPECT_FALSE(CScore2Midi::AreNotesSequential(480, first, 10, second));
    EXPECT_FALSE(CScore2Midi::AreNotesSequential(0, second, 480, first));
    EXPECT_FALSE(CScore2Midi::AreNotesSequential(nullptr, nullptr));
}

// A chunk that drives `count` controllers, one a quarter apart.
class ControllerSource : public IControlChange
{
public:
    ~ControllerSource()
    {
        for (CMidiControlEvent* event : ControlTwinsOf(this))
            event->SetCorrespondingScoreControl(nullptr, -1);
    }
    int GetEventCount() override { return count; }
    int GetControllerVoice(int) override { return 0; }
    int GetControllerNumber(int index) override { return 64 + index; }
    int GetValue(int index) override { return 10 * (index + 1); }
    void OpSetValue(CScoreOperator*, int, int) override {}
    unsigned GetMidiTimePos(int index) override { return static_cast<unsigned>(43008 * index); }
    void OpSetMidiTimePos(CScoreOperator*, int, int, unsigned) override {}
    int count = 1;
};

TEST(Score2MidiTest, AControllerChunkKeepsOneTwinPerEventAsItsCountChanges)
{
    ConvertedScore c;
    c.Link();
    CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
    ControllerSource source;
    for (int count : {1, 3, 2, 0}) {
        SCOPED_TRACE(count);
        source.count = count;
        CScore2Midi::ConvertController(&source, measure, nullptr);
        const std::vector<CMidiControlEvent*>& twins = ControlTwinsOf(&source);
        ASSERT_EQ(twins.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(twins[static_cast<std::size_t>(i)]->GetMeasure(), measure);
            EXPECT_EQ(twins[static_cast<std::size_t>(i)]->GetTime(), 120 * i);
            EXPECT_EQ(twins[static_cast<std::size_t>(i)]->GetControllerNumber(), 64 + i);
            EXPECT_EQ(twins[static_cast<std::size_t>(i)]->GetValue(), 10 * (i + 1));
        }
        int inMeasure = 0;
        for (const CMidiTrackEvent* event : measure->GetEvents())
            inMeasure += event->GetStatus() == CMidiTrackEvent::kControlChange ? 1 : 0;
        EXPECT_EQ(inMeasure, count);
    }
}

// ---------------------------------------------------------------------------
// Live edits through the operator

TEST(Score2MidiTest, ANoteInsertedThroughTheOperatorGetsItsTwinAndUndoTakesItAway)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.Link();
    CNoteBaseChunk* note = nullptr;
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44009);
        note = c.s.measure()->InsertNoteAtPercentPos(&c.s.op(), 67, 0.5, 0x80, 0);
        c.s.op().FinishOperation();
        ASSERT_NE(note, nullptr);
        CMidiNote* twin = Twin(note);
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->GetPitch(), note->GetMidiPitch(false));
        EXPECT_EQ(twin->GetMeasure(), MeasureTwinOf(c.s.measure()));
        EXPECT_EQ(twin->GetTime(), CScore2Midi::ScoreTimeToTicks(note->GetTimePos(), twin->GetMeasure()));
    });
}

TEST(Score2MidiTest, ATieMadeThroughTheOperatorJoinsTheTwinsAndUndoSplitsThem)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {67, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kHalf}, {62, kHalf}});
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44050);
        ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(Twin(first[3])->GetNextTiedNote(), Twin(second[0]));
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(first[3])->GetNextTiedNote(), nullptr);
    EXPECT_EQ(Twin(second[0])->GetPrevTiedNote(), nullptr);
}

// A tie from a note of the second voice to one of the first: the chain
// sounds on the instrument of its first note's voice, entered live as in a
// fresh conversion of the same score (one automatic program change each),
// through undo and redo.
TEST(Score2MidiTest, ATiedChainAcrossVoicesPlaysOnItsFirstNotesInstrument)
{
    ConvertedScore c;
    CVerticalEventChunk* early = c.s.AddEvent(c.s.measure(), 0);
    CNoteChunk* first = c.s.AddNote(c.s.AddStem(early, 1, kQuarter), ConvertedScore::StaffPitchOf(60));
    CVerticalEventChunk* late = c.s.AddEvent(c.s.measure(), 16384);
    CNoteChunk* second = c.s.AddNote(c.s.AddStem(late, 0, kQuarter), ConvertedScore::StaffPitchOf(60));
    c.Link();
    ASSERT_EQ(first->GetVoice(), 1);
    ASSERT_EQ(second->GetVoice(), 0);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44050);
        ASSERT_NE(first->InsertTie(&c.s.op(), false), nullptr);
        c.s.op().FinishOperation();
    }, false);
    ASSERT_EQ(Twin(first)->GetNextTiedNote(), Twin(second));
    CMidiInstrument* instrument = StaffInstrument(c.s.staff(0), first->GetVoice());
    EXPECT_EQ(Twin(first)->GetInstrument(), instrument);
    EXPECT_EQ(Twin(second)->GetInstrument(), instrument);
    const SmfBytes live = c.Smf(0);
    c.Link();
    EXPECT_EQ(c.Smf(0), live) << "a fresh conversion plays the chain otherwise";
}

// The same chain over the barline, cut when its first note is made too
// short to reach the next measure: the note tied on from it sounds on
// alone, on the instrument of its own voice, as in a fresh conversion,
// although only the first note's measure is converted again.
TEST(Score2MidiTest, ANoteTheChainNoLongerReachesPlaysOnItsOwnVoicesInstrument)
{
    ConvertedScore c(2);
    CStemChunk* stem = c.s.AddStem(c.s.AddEvent(c.s.measure(0), 0), 1, kWhole);
    CNoteChunk* first = c.s.AddNote(stem, ConvertedScore::StaffPitchOf(60));
    CNoteChunk* second =
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), 0), 0, kQuarter), ConvertedScore::StaffPitchOf(60));
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(44050);
    ASSERT_NE(first->InsertTie(&c.s.op(), false), nullptr);
    c.s.op().FinishOperation();
    c.midi->RecalculateAllParts(false);
    ASSERT_EQ(Twin(first)->GetNextTiedNote(), Twin(second)) << "one chain over the barline";
    ExpectLikeAFreshConversion(c, "the chain");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        stem->SetDuration(&c.s.op(), kHalf);
        c.s.op().FinishOperation();
        c.midi->RecalculateAllParts(false);
    });
    EXPECT_EQ(Twin(first)->GetNextTiedNote(), nullptr);
    EXPECT_EQ(Twin(second)->GetInstrument(), StaffInstrument(c.s.staff(0), second->GetVoice()));
    ExpectLikeAFreshConversion(c, "after the change");
    ASSERT_TRUE(c.s.undo().Undo());
    c.midi->RecalculateAllParts(false);
    ExpectLikeAFreshConversion(c, "after its undo");
}

TEST(Score2MidiTest, AControllerInsertedThroughTheOperatorComesAndGoesWithUndo)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        CControlEvChunk* control =
            CControlEvChunk::Create(&c.s.op(), c.s.measure(), c.s.op().GetNewID(), 86016, 0, 10, 30);
        c.s.op().FinishOperation();
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(ControlTwinsOf(control).size(), 1u);
        EXPECT_EQ(ControlTwinsOf(control)[0]->GetTime(), 240);
    });
}

// The controllers of a measure, "controller=value@time", in playing order.
std::vector<std::string> Controllers(const CMidiMeasure* measure)
{
    std::vector<std::string> controls;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
            controls.push_back(std::to_string(control->GetControllerNumber()) + "=" +
                               std::to_string(control->GetValue()) + "@" + std::to_string(control->GetTime()));
    return controls;
}

// Two controllers entered one after the other at one time, beside a note
// there: the twin plays them in the score's order, as a fresh conversion
// of the saved score does, through undo and redo.
TEST(Score2MidiTest, ControllersOfOneMomentPlayInTheScoresOrder)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}, {62, kQuarter}});
    c.Link();
    // Found again by their identifiers: each redo makes its chunk anew.
    std::vector<uint32_t> ids;
    for (const int controller : {7, 10})
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44000);
            const CControlEvChunk* control =
                CControlEvChunk::Create(&c.s.op(), c.s.measure(), c.s.op().GetNewID(), 43008, 0, controller, 3 << 7);
            ids.push_back(control != nullptr ? control->GetID() : 0);
            c.s.op().FinishOperation();
        });
    std::vector<CControlEvChunk*> made;
    for (const uint32_t id : ids)
        made.push_back(dynamic_cast<CControlEvChunk*>(c.s.measure()->FindChunkByID(id)));
    ASSERT_EQ(made.size(), 2u);
    ASSERT_NE(made[0], nullptr);
    ASSERT_NE(made[1], nullptr);
    std::vector<std::string> inScore;
    for (const CMeasureChunk* chunk : c.s.measure()->GetChunks())
        for (CControlEvChunk* control : made)
            if (chunk == control)
                inScore.push_back(std::to_string(control->GetControllerNumber(0)) + "=384@120");
    const CMidiMeasure* twin = MeasureTwinOf(c.s.measure());
    EXPECT_EQ(Controllers(twin), inScore);
    // A fresh conversion of the saved score.
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(c.s.score())).loaded);
    ConvertAsOpened(doc);
    const CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    EXPECT_EQ(Controllers(StaffTrackOf(staff)->GetFirstMeasure()), inScore);
}

// A measure's edits through the operator: a new time signature re-times
// the twin's systems from that measure on, a key signature changes the
// pitches its notes play; do, undo and redo by whole saves.
TEST(Score2MidiTest, AMeasuresTimeAndKeySignatureSetThroughTheOperatorPlayAtOnce)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}});
    CMidi& midi = c.Link();
    CMidiPart* part = midi.GetPart(0);
    ASSERT_EQ(part->GetSystem(1)->GetStartTime(), 480);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44068);
        ASSERT_NE(c.s.system(0)->SetTimeSignature(&c.s.op(), 3, 4), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(part->GetSystem(0)->GetNumerator(), 3);
        EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 360);
        EXPECT_EQ(Twin(second[0])->GetAbsTime(), 360);
    });
    EXPECT_EQ(Twin(second[0])->GetPitch(), 65);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44069);
        ASSERT_NE(c.s.measure(1)->SetKeySignature(&c.s.op(), 2, CKeySignatureChunk::kSharps, false), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(Twin(second[0])->GetPitch(), 66) << "F plays F sharp in D major";
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(second[0])->GetPitch(), 65);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(part->GetSystem(1)->GetStartTime(), 480);
    EXPECT_EQ(Twin(second[0])->GetAbsTime(), 480);
}

// A key changed in place (two sharps made three flats) is the key the
// twin's system marks and plays at once; undone, two sharps again; set
// directly, four sharps.
TEST(Score2MidiTest, AKeyChangedInPlaceIsTheKeyTheTwinPlays)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}});
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, c.s.NewID(), c.s.measure(1));
    ASSERT_NE(key, nullptr);
    key->Set(2, CKeySignatureChunk::kSharps, false);
    CMidi& midi = c.Link();
    CMidiSystem* system = midi.GetPart(0)->GetSystem(1);
    const int track = c.Track()->GetIndex();
    const auto marked = [&] {
        const auto* mark = dynamic_cast<const CMidiMetaKeySignature*>(system->GetKeySignature(track));
        return mark != nullptr ? mark->GetKey() : 0;
    };
    ASSERT_EQ(marked(), 2);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44069);
        key->Set(&c.s.op(), 3, CKeySignatureChunk::kFlats, false);
        c.s.op().FinishOperation();
        EXPECT_EQ(marked(), -3);
        EXPECT_EQ(Twin(second[0])->GetPitch(), 65) << "F plays F in E flat major";
    });
    EXPECT_EQ(marked(), -3);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(Twin(second[0])->GetPitch(), 66) << "F plays F sharp in D major";
    // Set directly (as the MIDI side and the readers set a key), the twin's
    // mark follows too.
    key->Set(4, CKeySignatureChunk::kSharps, false);
    EXPECT_EQ(marked(), 4);
}

TEST(Score2MidiTest, ASystemInsertedThroughTheOperatorGetsItsTwinWithAMeasurePerTrack)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    c.Line(c.s.measure(1), {{64, kWhole}});
    CMidi& midi = c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        CSystem* system = c.s.manager().InsertNewSystem(&c.s.op(), 1, false);
        c.s.op().FinishOperation();
        ASSERT_NE(system, nullptr);
        CMidiPart* part = midi.GetPart(0);
        ASSERT_EQ(part->GetNumSystems(), 3);
        EXPECT_EQ(part->GetSystem(1)->GetCorrespondingScoreSystem(), system);
        for (int staff = 0; staff < 2; ++staff) {
            CMidiMeasure* twin = MeasureTwinOf(system->GetMeasureRef(staff));
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(twin->GetSystem(), part->GetSystem(1));
            EXPECT_EQ(part->GetTrack(staff + 1)->GetNumMeasures(), 3);
        }
        // The whole note of the last system now starts two measures in.
        EXPECT_EQ(part->GetSystem(2)->GetStartTime(), 960);
    });
    EXPECT_EQ(midi.GetPart(0)->GetNumSystems(), 3);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(midi.GetPart(0)->GetNumSystems(), 2);
    EXPECT_EQ(midi.GetPart(0)->GetTrack(1)->GetNumMeasures(), 2);
}

// The first system holds the tracks' automatic program changes: they go to
// the new first measures when it is deleted, and undo gives back the
// system's notes and the file as it was.
TEST(Score2MidiTest, TheFirstSystemDeletedThroughTheOperatorComesBackWithUndo)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    c.Line(c.s.measure(1), {{64, kWhole}});
    c.Line(c.s.measure(2), {{65, kHalf}});
    CMidi& midi = c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
        c.s.op().FinishOperation();
    });
    CMidiPart* part = midi.GetPart(0);
    ASSERT_EQ(part->GetNumSystems(), 2);
    int programs = 0;
    for (const CMidiTrackEvent* event : part->GetTrack(1)->GetFirstMeasure()->GetEvents())
        if (event->GetStatus() == 0xC0)
            ++programs;
    EXPECT_EQ(programs, 1) << "the automatic program change moved to the new first measure";
}

// A staff whose only clef, a bass clef, begins the first system: with that
// system deleted the clef goes on at the start of the next one, whose
// notes keep their pitches (they fell back to the default treble clef).
TEST(Score2MidiTest, TheClefOfTheDeletedFirstSystemGoesOnInTheNext)
{
    ConvertedScore c(2);
    c.s.AddClef(c.s.measure(0), 0, kClefBass);
    c.Line(c.s.measure(0), {{60, kQuarter}});
    const std::vector<CNoteChunk*> later = c.Line(c.s.measure(1), {{64, kWhole}});
    c.Link();
    const int pitch = Twin(later[0])->GetPitch();
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
    });
    const CClefChunk* clef = c.s.measure(0)->GetBeginingClef();
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetClefType(), kClefBass);
    EXPECT_EQ(clef->GetMeasure(), c.s.measure(0));
    EXPECT_EQ(Twin(later[0])->GetPitch(), pitch);
}

// The staves' names stand in the first system: with it deleted they go on
// in the new first system, and the file names its tracks as the score
// opened again does, through undo and redo.
TEST(Score2MidiTest, TheStaffNamesGoOnInTheNewFirstSystem)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.s.staff(0)->SetNameDirect(CString("Flute"));
    c.s.staff(1)->SetNameDirect(CString("Cello"));
    c.s.part().UpdateStaffNameChunks();
    c.Line(c.s.measure(0), {{60, kQuarter}});
    c.Line(c.s.measure(1), {{64, kWhole}});
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
    });
    for (int staff = 0; staff < 2; ++staff) {
        const CMetaEvChunk* name = c.s.staff(staff)->GetNameChunk();
        ASSERT_NE(name, nullptr) << "staff " << staff;
        EXPECT_EQ(name->GetMeasure(), c.s.measureOf(staff, 0));
        EXPECT_EQ(name->GetTextData(), CString(staff == 0 ? "Flute" : "Cello"));
    }
    CQuillatone4Doc reopened;
    ASSERT_TRUE(LoadScore(reopened, SaveBytes(c.s.score())).loaded);
    EXPECT_EQ(c.Smf(0), CMidiFileWriter(&ConvertAsOpened(reopened)).WriteToMemory(0));
}

// With its first system deleted the file still starts with the default
// tempo and the time signature, and deleting the new first system is
// undone to that file.
TEST(Score2MidiTest, TheNewFirstSystemStartsWithTheTempoAndTheTimeSignature)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    c.Line(c.s.measure(1), {{64, kWhole}});
    c.Line(c.s.measure(2), {{65, kHalf}});
    CMidi& midi = c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
    }
    CMidiPart* part = midi.GetPart(0);
    ASSERT_EQ(part->GetNumSystems(), 2);
    EXPECT_NE(part->GetSystem(0)->GetSignatureEvent(), nullptr);
    ASSERT_NE(midi.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(midi.GetDefaultTempoEvent()->GetMeasure(), part->GetTempoTrack()->GetFirstMeasure());
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
    });
    EXPECT_EQ(part->GetSystem(0)->GetSignatureEvent() != nullptr, true);
    ASSERT_TRUE(c.s.undo().Undo());
    ASSERT_EQ(part->GetNumSystems(), 2);
    EXPECT_EQ(part->GetSystem(1)->GetSignatureEvent(), nullptr) << "the same metre goes on without an event";
}

// The notes of a tablature staff in a system whose deletion is undone come
// back note by note onto their stems, each with its twin.
TEST(Score2MidiTest, TablatureNotesOfADeletedSystemComeBackWithUndo)
{
    ConvertedScore c(2);
    c.AddTablatureStaff(2);
    c.Line(c.s.measure(1), {{64, kWhole}});
    CTabulatureStemChunk* stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 3000), 0);
    c.s.AddTabNote(stem, 0, 3);
    c.s.AddTabNote(stem, 2, 2);
    c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 1), 3000), 0), 1, 0);
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
        c.s.op().FinishOperation();
    });
}

// A tablature note entered through the operator plays at once, at the
// pitch of its string and fret.
TEST(Score2MidiTest, ATablatureNoteEnteredThroughTheOperatorGetsItsTwin)
{
    ConvertedScore c;
    c.AddTablatureStaff(1);
    CTabulatureStemChunk* stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 3000), 0);
    c.s.AddTabNote(stem, 0, 3);
    c.Link();
    CTabulatureNoteChunk* note = nullptr;
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44009);
        note = CTabulatureNoteChunk::CreateOnLine(&c.s.op(), stem, 2);
        ASSERT_NE(note, nullptr);
        note->SetParam(&c.s.op(), kNoteParamFret, 2);
        ASSERT_NE(Twin(note), nullptr);
        EXPECT_EQ(Twin(note)->GetPitch(), note->GetMidiPitch(false));
        EXPECT_EQ(Twin(note)->GetMeasure(), MeasureTwinOf(c.s.measureOf(1, 0)));
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(stem->GetNoteList().size(), 1u);
}

// A notation note on a tablature staff, whose clef tells no pitch, plays
// what its twin plays: a new MIDI pitch is a recorded step, and the note
// deleted and given back by undo plays that pitch again.
TEST(Score2MidiTest, ANoteWhoseClefTellsNoPitchKeepsItsTwinsPitchThroughUndo)
{
    ConvertedScore c;
    c.AddTablatureStaff(1);
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44009);
        ASSERT_NE(c.s.measureOf(1, 0)->InsertNoteAtPercentPos(&c.s.op(), 69, 0.5, 0x80, 0), nullptr);
    });
    auto* note = dynamic_cast<CNoteChunk*>(c.s.measureOf(1, 0)->GetVerticalEvents().back()->GetVoiceChunk(0)->GetFirstNote());
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetMidiPitch(false), 0) << "the tablature clef tells no pitch";
    ASSERT_NE(Twin(note), nullptr);
    EXPECT_EQ(Twin(note)->GetPitch(), 69);
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44009);
        note->SetMidiPitch(64, &c.s.op());
    });
    EXPECT_EQ(Twin(note)->GetPitch(), 64);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(note)->GetPitch(), 69);
    ASSERT_TRUE(c.s.undo().Redo());
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44045);
        ASSERT_TRUE(note->Remove(&c.s.op(), nullptr));
    });
    ASSERT_TRUE(c.s.undo().Undo());
    note = dynamic_cast<CNoteChunk*>(c.s.measureOf(1, 0)->GetVerticalEvents().back()->GetVoiceChunk(0)->GetFirstNote());
    ASSERT_NE(note, nullptr);
    ASSERT_NE(Twin(note), nullptr);
    EXPECT_EQ(Twin(note)->GetPitch(), 64);
}

// Such a note in the first system, which is then deleted: the note goes
// after the tablature clef that began the system, and undo gives it back
// with the pitch its twin played, not the one a clef the staff does not
// have would give it.
TEST(Score2MidiTest, ANoteWhoseClefTellsNoPitchComesBackWithItsDeletedSystem)
{
    ConvertedScore c(2);
    c.AddTablatureStaff(2);
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44009);
        ASSERT_NE(c.s.measureOf(1, 0)->InsertNoteAtPercentPos(&c.s.op(), 62, 0.75, 0x80, 1), nullptr);
        ASSERT_NE(c.s.measureOf(1, 1)->InsertNoteAtPercentPos(&c.s.op(), 67, 0.25, 0x80, 0), nullptr);
    }
    const auto* note =
        dynamic_cast<CNoteChunk*>(c.s.measureOf(1, 0)->GetVerticalEvents().back()->GetVoiceChunk(1)->GetFirstNote());
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetMidiPitch(false), 0) << "the tablature clef tells no pitch";
    ASSERT_NE(Twin(note), nullptr);
    ASSERT_EQ(Twin(note)->GetPitch(), 62);
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44002);
        c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
    });
}

// A tie between a tablature clef, which tells no pitch, and a treble clef
// at the next barline, over notes written where the treble clef reads G4
// (67): a tied chain sounds as its first note.  The notes after the barline
// (two, tied to each other) play 62, the pitch their twins were given,
// while the chain begins with them or with the untold note before the
// barline; cut from that note, or tied on to the told one, they play 67.
// Undo gives them 62 back, in the score file (their stored pitch) and in the
// twin, as a fresh conversion does.
TEST(Score2MidiTest, NotesTiedOnOrCutFromANoteThatTellsNoPitchPlayTheirPitchAgainAfterUndo)
{
    const struct
    {
        const char* name;
        ClefType before, after;  // the clefs of the two measures
        bool tied;               // the tie over the barline is there at first (and is deleted), or made
    } rows[] = {
        {"tie deleted", kClefTablature, kClefTreble, true},
        {"tie made", kClefTreble, kClefTablature, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        c.s.AddStaff()->SetTabulatureDirect(true);
        for (int system = 0; system < 2; ++system) {
            c.s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
            c.s.AddClef(c.s.measureOf(1, system), 0, system == 0 ? row.before : row.after);
        }
        const int line = ConvertedScore::StaffPitchOf(67);
        CNoteChunk* first = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(1, 0), 0), 0, kWhole), line);
        CNoteChunk* second = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(1, 1), 0), 0, kHalf), line);
        CNoteChunk* third = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measureOf(1, 1), 16384), 0, kHalf), line);
        for (CNoteChunk* note : {first, second, third})
            note->SetParamDirect(kNoteParamTwinPitch, 62);  // as a file saved while they played 62 holds it
        if (row.tied)
            ASSERT_NE(first->TieWith(nullptr, second, false, false), nullptr);
        ASSERT_NE(second->TieWith(nullptr, third, false, false), nullptr);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        for (const CNoteChunk* note : {second, third}) {
            ASSERT_FALSE(note->TellsPitch());
            ASSERT_NE(Twin(note), nullptr);
            ASSERT_EQ(Twin(note)->GetPitch(), 62);
        }
        ExpectLikeAFreshConversion(c, "before");
        ExpectUndoRedoWithMidi(c, [&] {
            {
                CScopedScoreAction action(&c.s.op(), row.tied ? CTieChunkData::kCaptionDelete
                                                              : CTieChunkData::kCaptionInsert);
                if (row.tied)
                    first->DeleteTie(&c.s.op());
                else
                    ASSERT_NE(first->TieWith(&c.s.op(), second, false, false), nullptr);
            }
            for (const CNoteChunk* note : {second, third}) {
                ASSERT_TRUE(note->TellsPitch());
                EXPECT_EQ(Twin(note)->GetPitch(), 67);
            }
            ExpectLikeAFreshConversion(c, "after");
        });
        ASSERT_TRUE(c.s.undo().Undo());
        for (const CNoteChunk* note : {second, third}) {
            EXPECT_EQ(note->GetStoredMidiPitch(), 62);
            EXPECT_EQ(Twin(note)->GetPitch(), 62);
        }
        ExpectLikeAFreshConversion(c, "undo");
        ASSERT_TRUE(c.s.undo().Redo());
        ExpectLikeAFreshConversion(c, "redo");
    }
}

TEST(Score2MidiTest, AStaffInsertedThroughTheOperatorGetsATrackAtItsPlace)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.Line(c.s.measureOf(0, 0), {{60, kQuarter}});
    c.Line(c.s.measureOf(1, 0), {{48, kQuarter}});
    CMidi& midi = c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44005);
        CStaff* staff = c.s.manager().InsertNewStaff(&c.s.op(), kStaffNormal, 1);
        c.s.op().FinishOperation();
        ASSERT_NE(staff, nullptr);
        CMidiPart* part = midi.GetPart(0);
        ASSERT_EQ(part->GetNumTracks(), 4);
        EXPECT_EQ(part->GetTrack(2)->GetCorrespondingStaff(), staff);
        EXPECT_EQ(part->GetTrack(2)->GetNumMeasures(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(MeasureTwinOf(staff->GetMeasure(i)), nullptr);
    }, false);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(midi.GetPart(0)->GetNumTracks(), 3);
}

TEST(Score2MidiTest, AnEventDeletedThroughTheOperatorTakesItsNotesTwinsAlong)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    CMidiMeasure* twin = MeasureTwinOf(c.s.measure());
    const int before = twin->GetNumEvents();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44044);
        notes[1]->GetStem()->GetVe()->Remove(&c.s.op(), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(twin->GetNumEvents(), before - 2);  // the note and its end
    });
}

// A stem's new value or dots move the later notes of its measure at once
// (the later note played on at its old time until something else re-timed
// the measure), through undo and redo.
TEST(Score2MidiTest, ANewValueOrDotsMoveTheLaterNotesOfTheMeasure)
{
    struct Case
    {
        const char* what;
        std::function<void(CDurationChunk*, CScoreOperator*)> change;
        long num, den;  // the first note's new length over its old
    };
    const Case cases[] = {
        {"value", [](CDurationChunk* stem, CScoreOperator* op) { stem->SetDuration(op, kEighth); }, 1, 2},
        {"dots", [](CDurationChunk* stem, CScoreOperator* op) { stem->ChangeDots(op, 1, false); }, 3, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
        c.Link();
        const long quarter = Twin(notes[0])->GetDuration();
        ASSERT_EQ(Twin(notes[1])->GetTime(), quarter);
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44158);
            test.change(notes[0]->GetStem(), &c.s.op());
            c.s.op().FinishOperation();
            EXPECT_EQ(Twin(notes[0])->GetDuration(), quarter * test.num / test.den);
            EXPECT_EQ(Twin(notes[1])->GetTime(), quarter * test.num / test.den);
        });
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Twin(notes[1])->GetTime(), quarter);
    }
}

TEST(Score2MidiTest, RemovingAPartRemovesItsTwinAndTheDefaultTempoStays)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    CMidi& midi = c.Link();
    CPart* second = c.s.score().InsertPart(&c.s.op(), 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(midi.GetNumParts(), 2);
    EXPECT_EQ(midi.GetPart(1)->GetCorrespondingPart(), second);
    c.s.score().DeletePart(0);
    ASSERT_EQ(midi.GetNumParts(), 1);
    EXPECT_EQ(midi.GetPart(0)->GetCorrespondingPart(), second);
    ASSERT_NE(midi.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(midi.GetDefaultTempoEvent()->GetMeasure(), midi.GetPart(0)->GetTempoTrack()->GetFirstMeasure());
}

} // namespace
} // namespace qn::test
