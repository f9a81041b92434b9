// How a converted score performs its fermatas, tempo lines, the velocity
// of chords as modulation, slurs, glissandi and two-note tremolos: the
// tempo events they add to the tempo track, the notes they change or
// add, the same model after a second recalculation, and their edits
// undone in the MIDI file.
#include "ConvertedScore.h"

#include "MIDI/Twin/MidiAccelerando.h"
#include "MIDI/Twin/MidiAltTremolo.h"
#include "MIDI/Twin/MidiArpeggio.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/MidiGlissando.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Twin/MidiSlur.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qn::test {
namespace {

// "time:bpm" of the tempo events of the first part's tempo track.
std::vector<std::string> Tempi(const CMidi& midi)
{
    std::vector<std::string> tempi;
    const CMidiTrack* track = midi.GetTempoTrack();
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event))
                tempi.push_back(std::to_string(tempo->GetAbsTime()) + ":" + std::to_string(tempo->GetBPM()));
    return tempi;
}

// The sounding notes of a track in playing order: "pitch@time+length"
// with absolute times.
std::vector<std::string> Played(const CMidiTrack* track)
{
    std::vector<std::string> notes;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                notes.push_back(std::to_string(note->GetPitch()) + "@" + std::to_string(note->GetAbsTime()) + "+" +
                                std::to_string(note->GetDuration()));
    return notes;
}

std::string At(long time, long bpm)
{
    return std::to_string(time) + ":" + std::to_string(bpm);
}

// Notes of the pitches and values after a marker's room at the start of
// the measure (position 4000 on), one event each.
std::vector<CNoteChunk*> Spaced(ConvertedScore& c, CMeasure* in,
                                const std::vector<std::pair<int, ENF_DURATION>>& notes)
{
    std::vector<CNoteChunk*> made;
    int position = 4000;
    for (const auto& [pitch, value] : notes) {
        CVerticalEventChunk* event = c.s.AddEvent(in, position);
        made.push_back(c.s.AddNote(c.s.AddStem(event, 0, value), ConvertedScore::StaffPitchOf(pitch)));
        position += 24000 / static_cast<int>(notes.size());
    }
    return made;
}

void SetFermata(ConvertedScore& c, CNoteChunk* note, int percent)
{
    note->GetStem()->SetFermataValueDirect(static_cast<signed char>(percent));
    c.s.op().BeginOperation(44000);
    note->GetStem()->SetFermata(&c.s.op(), 1);
    c.s.op().FinishOperation();
}

// Two measures of four quarters each (480 ticks a measure) at 100 beats a
// minute; the first measure's notes.
std::vector<CNoteChunk*> FourQuartersEachAt100(ConvertedScore& c)
{
    const std::vector<CNoteChunk*> notes =
        Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    return notes;
}

// A fermata of 50 on the note and an accelerando from the first measure to
// the end of `lineEnd`, one made after the other: the first as it comes
// (the twin then like a fresh conversion), the second through undo and
// redo with both files compared.
void FermataAndLine(ConvertedScore& c, CNoteChunk* note, CMeasure* lineEnd, bool fermataFirst)
{
    note->GetStem()->SetFermataValueDirect(50);
    const std::function<void()> fermata = [&] {
        c.s.op().BeginOperation(44000);
        note->GetStem()->SetFermata(&c.s.op(), 1);
        c.s.op().FinishOperation();
    };
    const std::function<void()> line = [&] {
        {
            CScopedScoreAction action(&c.s.op(), 44000);
            ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, lineEnd, 31000,
                                                    CAccelerandoChunkData::kAccelerando),
                      nullptr);
        }
        c.s.staff()->CheckLongSymbols();
    };
    (fermataFirst ? fermata : line)();
    ExpectLikeAFreshConversion(c, "with the first symbol");
    ExpectUndoRedoWithMidi(c, fermataFirst ? line : fermata);
}

// A slur of voice 0 over the first measure, made as the editor makes it.
CSlurChunkData* SlurOverTheMeasure(ConvertedScore& c)
{
    CScopedScoreAction action(&c.s.op(), 44000);
    CSlurChunkData* slur = CSlurChunkData::Create(&c.s.op(), c.s.measure(), 1000, c.s.measure(), 31000);
    if (slur != nullptr)
        slur->ChangeVoice(&c.s.op(), 0);
    return slur;
}

TEST(MidiTempoGroupsTest, AFermataHoldsItsNoteAtItsShareOfTheTempo)
{
    const struct
    {
        const char* name;
        int percent;
        std::vector<std::string> expected;  // after the default tempo at 0
    } cases[] = {
        {"50 % on a half note", 50, {At(120, 50), At(360, 100)}},
        {"25 %", 25, {At(120, 25), At(360, 100)}},
        {"a percentage of 0 holds nothing", 0, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kHalf}, {64, kQuarter}});
        c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
        c.Link();
        ASSERT_EQ(c.midi->GetDefaultTempoEvent()->GetBPM(), 100);
        SetFermata(c, notes[1], row.percent);
        std::vector<std::string> expected{At(0, 100)};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(Tempi(*c.midi), expected);
        // Taken off again: the tempo track is as it was.
        c.s.op().BeginOperation(44000);
        notes[1]->GetStem()->SetFermata(&c.s.op(), 0);
        c.s.op().FinishOperation();
        EXPECT_EQ(Tempi(*c.midi), std::vector<std::string>{At(0, 100)});
    }
}

TEST(MidiTempoGroupsTest, AFermataEndingUnderAnotherGivesWayToTheSlowerTempo)
{
    ConvertedScore c;
    c.s.AddStaff();
    const std::vector<CNoteChunk*> upper =
        c.Line(c.s.measureOf(0), {{60, kQuarter}, {62, kHalf}, {64, kQuarter}});
    const std::vector<CNoteChunk*> lower = c.Line(c.s.measureOf(1), {{48, kWhole}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    // The converter makes the group of a fermata the score already had.
    lower[0]->GetStem()->SetFermataValueDirect(25);
    lower[0]->GetStem()->SetFermataDirect(1);
    c.Link();
    ASSERT_NE(FermataOf(lower[0]->GetStem()), nullptr);
    EXPECT_EQ(Tempi(*c.midi), (std::vector<std::string>{At(0, 100), At(0, 25), At(480, 100)}));
    SetFermata(c, upper[1], 50);
    // The half note's end lies under the whole note's fermata: 25, not 100.
    EXPECT_EQ(Tempi(*c.midi),
              (std::vector<std::string>{At(0, 100), At(0, 25), At(120, 50), At(360, 25), At(480, 100)}));
    CMidiFermata* fermata = FermataOf(upper[1]->GetStem());
    ASSERT_NE(fermata, nullptr);
    EXPECT_EQ(fermata->GetAbsStartTime(), 120);
    EXPECT_EQ(fermata->GetAbsEndTime(), 360);
    EXPECT_EQ(fermata->GetEffectiveBPM(), 50);
    EXPECT_EQ(CMidiFermata::GetEffectiveFermata(c.midi->GetTempoTrack(), fermata, 360),
              FermataOf(lower[0]->GetStem()));
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
}

TEST(MidiTempoGroupsTest, AFermataSetThroughTheOperatorIsUndoneInTheMidiFile)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kHalf}, {64, kQuarter}});
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        notes[1]->GetStem()->SetFermata(&c.s.op(), 1);
        c.s.op().FinishOperation();
    });
}

TEST(MidiTempoGroupsTest, VelocityAsModulationSendsTheChordsAverage)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_bool(1825, false, true);
    owner.SetHiddenPropertyValue_bool(1825, true);
    ScopedGlobalOwner global{&owner};
    ConvertedScore c;
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 8000);
    CStemChunk* stem = c.s.AddStem(event, 0);
    CNoteChunk* low = c.s.AddNote(stem, ConvertedScore::StaffPitchOf(60));
    CNoteChunk* high = c.s.AddNote(stem, ConvertedScore::StaffPitchOf(64));
    low->SetBaseVelocityDirect(100);
    high->SetBaseVelocityDirect(50);
    c.Link();
    std::vector<const CMidiControlEvent*> controls;
    for (const CMidiTrackEvent* e : MeasureTwinOf(c.s.measure())->GetEvents())
        if (const auto* control = dynamic_cast<const CMidiControlEvent*>(e))
            controls.push_back(control);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0]->GetControllerNumber(), 1);
    EXPECT_EQ(controls[0]->GetValue(), 9599);  // 75 x 16383 / 128
    EXPECT_EQ(controls[0]->GetTime(), Twin(low)->GetTime());
    EXPECT_TRUE(controls[0]->IsAutomatic());
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
}

TEST(MidiTempoGroupsTest, AnAccelerandoWritesItsRampIntoTheTempoTrackOfEachSystem)
{
    ConvertedScore c(2);
    Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.Link();
    c.s.op().BeginOperation(44000);
    CAccelerandoChunkData* line = CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, c.s.measure(1),
                                                                31000, CAccelerandoChunkData::kAccelerando);
    ASSERT_NE(line, nullptr);
    c.s.op().FinishOperation();
    // The editor's check of the staff's symbols gives the line its events.
    c.s.staff()->CheckLongSymbols();
    EXPECT_EQ(TempoLineBeginTime(*line), 0u);
    EXPECT_EQ(TempoLineEndTime(*line), 960u);
    // From 100 to 150 over 960 ticks: a tenth is 96 ticks, each step adds
    // (tau x 50) / 864 (integer), the end brings 100 back; the grid goes on
    // from the line's start in the second system.
    const std::vector<std::string> expected{At(0, 100),   At(96, 105),  At(192, 111), At(288, 116),
                                            At(384, 122), At(480, 127), At(576, 133), At(672, 138),
                                            At(768, 144), At(864, 150), At(960, 100)};
    EXPECT_EQ(Tempi(*c.midi), expected);
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
    // New values through the operator: the ramp follows, and goes back.
    ExpectUndoRedoWithMidi(c, [&] { line->ChangeBeginEndValues(&c.s.op(), 100, 200); });
    EXPECT_EQ(Tempi(*c.midi)[9], At(864, 200));
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Tempi(*c.midi), expected);
}

// An accelerando from the first system's notes to the end of the third
// system, whose measures hold rests: its ramp runs to the line's end.  A
// multi-measure rest set in the second system makes that system longer and
// the third starts later; the line, whose notes are all before the systems
// that moved, ramps over its new length as a fresh conversion ramps it, and
// the undo and redo give both files back.  Before, its steps stayed where
// the old length put them.
TEST(MidiTempoGroupsTest, AnAccelerandoRampsOverItsNewLengthWhenASystemItSpansGrows)
{
    ConvertedScore c(3);
    Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    for (int system = 1; system < 3; ++system)
        ASSERT_NE(c.s.AddRestTo(c.s.AddEvent(c.s.measure(system), 0), 0, kWhole), nullptr);
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, c.s.measure(2), 31000,
                                            CAccelerandoChunkData::kAccelerando),
              nullptr);
    c.s.op().FinishOperation();
    c.s.staff()->CheckLongSymbols();
    ExpectLikeAFreshConversion(c, "before the rest");
    const std::vector<std::string> before = Tempi(*c.midi);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44088);
        c.s.system(1)->SetMultiRest(&c.s.op(), 3);
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the rest");
        EXPECT_NE(Tempi(*c.midi), before) << "the ramp is longer";
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Tempi(*c.midi), before) << "after the undo";
}

// A fermata on the note an accelerando starts at: the ramp starts from the
// tempo in force, not from the held note's slower tempo, whichever of the
// two was written first (a fresh conversion performs the line first), and
// both files come back on undo and redo.
TEST(MidiTempoGroupsTest, AnAccelerandoStartingAtAFermataRampsFromTheTempoInForce)
{
    const struct
    {
        const char* name;
        bool fermataFirst;
    } cases[] = {{"the fermata written first", true}, {"the line written first", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> notes = FourQuartersEachAt100(c);
        FermataAndLine(c, notes[0], c.s.measure(1), row.fermataFirst);
        // The ramp of the line alone (see the test above), the fermata's
        // 50 at the start.
        const std::vector<std::string> tempi = Tempi(*c.midi);
        for (const std::string& step : {At(96, 105), At(480, 127), At(864, 150), At(960, 100)})
            EXPECT_NE(std::find(tempi.begin(), tempi.end(), step), tempi.end()) << step;
        EXPECT_NE(std::find(tempi.begin(), tempi.end(), At(0, 50)), tempi.end());
        ExpectLikeAFreshConversion(c, "after the redo");
    }
}

// A fermata on a note where a tempo line's step stands: the step stays the
// line's, the fermata holds at its share of that step's tempo with its own
// event after it, and gives the tempo of the ramp back at its end, whichever
// of the two was made first; undo and redo give both files back and the
// result is what a fresh conversion makes.
TEST(MidiTempoGroupsTest, AFermataOnATempoLinesStepHoldsAtTheStepsTempo)
{
    const struct
    {
        const char* name;
        bool fermataFirst;
    } cases[] = {{"the fermata made first", true}, {"the line made first", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> notes = FourQuartersEachAt100(c);
        FermataAndLine(c, notes[2], c.s.measure(0), row.fermataFirst);
        ExpectLikeAFreshConversion(c, "after the redo");
        // The line over the first measure (480 ticks) steps every 48 ticks:
        // 127 at the third note (240), where the fermata holds at 64 after
        // it, and it ends at 360 with the ramp's 138 (of 336).
        const std::vector<std::string> expected{At(0, 100),   At(48, 105),  At(96, 111),  At(144, 116),
                                                At(192, 122), At(240, 127), At(240, 64),  At(288, 133),
                                                At(336, 138), At(360, 138), At(384, 144), At(432, 150),
                                                At(480, 100)};
        EXPECT_EQ(Tempi(*c.midi), expected);
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// Two tempo lines over the same notes write their ramps at the same
// moments: the line that a fresh conversion performs last is the one that
// plays, however the measures were recalculated since (an event of the
// staff deleted and the deletion undone).
TEST(MidiTempoGroupsTest, OfTwoTempoLinesOverTheSameNotesTheSameOnePlays)
{
    ConvertedScore c(2);
    Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    for (const LongChunkSubType kind : {CAccelerandoChunkData::kAccelerando, CAccelerandoChunkData::kRitardando}) {
        {
            CScopedScoreAction action(&c.s.op(), 44000);
            ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, c.s.measure(1), 31000, kind),
                      nullptr);
        }
        c.s.staff()->CheckLongSymbols();
    }
    ExpectLikeAFreshConversion(c, "with both lines");
    const std::vector<std::string> tempi = Tempi(*c.midi);
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44000);
        c.s.measure(1)->GetVerticalEvents()[1]->Remove(&c.s.op(), nullptr);
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Tempi(*c.midi), tempi);
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A tempo line over two systems whose only note stands in the first (the
// second holds a rest): that note deleted, the line holds no note and
// plays no tempo (as a fresh conversion of the score plays it), and its
// ramp comes back with the undo.
TEST(MidiTempoGroupsTest, ATempoLineWhoseLastNoteIsDeletedPlaysNoTempo)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes = Spaced(c, c.s.measure(0), {{60, kWhole}});
    c.s.AddRestTo(c.s.AddEvent(c.s.measure(1), 4000), 0, kWhole);
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, c.s.measure(1), 31000,
                                                CAccelerandoChunkData::kAccelerando),
                  nullptr);
    }
    c.s.staff()->CheckLongSymbols();
    ExpectLikeAFreshConversion(c, "with the line");
    const std::vector<std::string> ramp = Tempi(*c.midi);
    ASSERT_NE(std::find(ramp.begin(), ramp.end(), At(96, 105)), ramp.end()) << "the line plays";
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44001);
        notes[0]->Remove(&c.s.op(), nullptr);
    });
    ExpectLikeAFreshConversion(c, "after the deletion");
    EXPECT_EQ(Tempi(*c.midi), std::vector<std::string>{At(0, 100)}) << "the default tempo alone";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Tempi(*c.midi), ramp);
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A tempo line over two systems that ends on a rest of the second, whose
// measure holds none of the line's notes: a new value of the rest moves
// the end of the line, and the steps in the first system are spaced for
// the new end at once, through undo and redo (they once stayed spaced for
// the old end, unlike a fresh conversion of the score).
TEST(MidiTempoGroupsTest, ATempoLineEndingOnARestStepsForTheRestsNewValue)
{
    ConvertedScore c(2);
    Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
    CRestChunk* rest = c.s.AddRestTo(c.s.AddEvent(c.s.measure(1), 4000), 0, kWhole);
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), c.s.measure(0), 1000, c.s.measure(1), 31000,
                                                CAccelerandoChunkData::kRitardando),
                  nullptr);
    }
    c.s.staff()->CheckLongSymbols();
    ExpectLikeAFreshConversion(c, "with the line");
    const std::vector<std::string> before = Tempi(*c.midi);
    for (const ENF_DURATION value : {kQuarter, kEighth}) {
        SCOPED_TRACE(value);
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44001);
            rest->SetDuration(&c.s.op(), value);
        });
        EXPECT_NE(Tempi(*c.midi), before) << "the line's steps follow its new end";
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Tempi(*c.midi), before);
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A tempo line from `from` to `to` (measure positions), made as the editor
// makes it.
void AddTempoLine(ConvertedScore& c, CMeasure* from, int fromPosition, CMeasure* to, int toPosition,
                  LongChunkSubType kind = CAccelerandoChunkData::kAccelerando)
{
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        ASSERT_NE(CAccelerandoChunkData::Create(&c.s.op(), from, fromPosition, to, toPosition, kind), nullptr);
    }
    c.s.staff()->CheckLongSymbols();
}

// The tempo track is what it was after every measure is worked out again.
void ExpectTheSameAfterARecalculation(ConvertedScore& c, const std::string& when)
{
    const std::vector<std::string> tempi = Tempi(*c.midi);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(Tempi(*c.midi), tempi) << when;
}

// Two tempo lines over the same notes step at the same moments, where the
// last one's step stays, with or without a fermata in the system: a
// fermata on another staff, made and undone, leaves the tempo track as it
// was and as a fresh conversion makes it (once only a fermata's tempos
// made the tempo measure of the system drop the first line's steps there,
// and the fermata's undo did not give them back).
TEST(MidiTempoGroupsTest, TheStepsOfTwoTempoLinesAtOneMomentPlayAlikeBesideAFermataOfAnotherStaff)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    Spaced(c, c.s.measureOf(0, 0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    Spaced(c, c.s.measureOf(0, 1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    const std::vector<CNoteChunk*> lower = Spaced(c, c.s.measureOf(1, 0), {{48, kHalf}, {50, kHalf}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(1), 31000, CAccelerandoChunkData::kAccelerando);
    AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(1), 31000, CAccelerandoChunkData::kRitardando);
    ExpectLikeAFreshConversion(c, "with both lines");
    const std::vector<std::string> tempi = Tempi(*c.midi);
    // One step at the lines' first moment (96 ticks), the slower line's.
    EXPECT_EQ(std::count_if(tempi.begin(), tempi.end(), [](const std::string& t) { return t.rfind("96:", 0) == 0; }),
              1);
    EXPECT_NE(std::find(tempi.begin(), tempi.end(), At(96, 95)), tempi.end());
    ExpectUndoRedoWithMidi(c, [&] { SetFermata(c, lower[1], 50); });
    ExpectLikeAFreshConversion(c, "with the fermata");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Tempi(*c.midi), tempi);
    ExpectLikeAFreshConversion(c, "after the undo");
}

// Two tempo lines over the same notes: the groups of the notes' measure run
// alone, without the tempo measure of its system (as a run may do for a
// measure it takes in along a tie chain), the line whose
// steps the tempo measure had dropped at the shared moments makes them
// anew, and they are settled there again, so that the tempo track stays
// as the whole conversion leaves it (once both lines' steps stayed, each
// moment playing the one listed last).
TEST(MidiTempoGroupsTest, TwoTempoLinesRunFromTheirNotesMeasureAloneLeaveTheTempoTrackAsItWas)
{
    ConvertedScore c(2);
    Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(1), 31000, CAccelerandoChunkData::kAccelerando);
    AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(1), 31000, CAccelerandoChunkData::kRitardando);
    ExpectLikeAFreshConversion(c, "with both lines");
    const std::vector<std::string> tempi = Tempi(*c.midi);
    for (CMidiMeasure* measure = c.Track()->GetFirstMeasure(); measure != nullptr;
         measure = measure->GetNextMeasure()) {
        measure->RecalculateGroups();
        EXPECT_EQ(Tempi(*c.midi), tempi) << "after the groups of system " << measure->GetSystem()->GetNumber();
    }
    ExpectLikeAFreshConversion(c, "after the measures' groups alone");
}

// A fermata plays from the tempo in force where it stands, which a tempo
// line two systems before may set: a line inside the second system takes
// its base from the line made over the first two, its end gives that
// base back, and the fermata in the third system holds at its share of
// it, as a fresh conversion plays it (once the fermata kept the tempo it
// had before the first line was made).
TEST(MidiTempoGroupsTest, AFermataFollowsALineTwoSystemsBeforeIt)
{
    ConvertedScore c(3);
    for (int system = 0; system < 2; ++system)
        Spaced(c, c.s.measure(system), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    const std::vector<CNoteChunk*> last = Spaced(c, c.s.measure(2), {{67, kHalf}, {69, kHalf}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    AddTempoLine(c, c.s.measure(1), 1000, c.s.measure(1), 31000);
    SetFermata(c, last[0], 50);
    ASSERT_EQ(Tempi(*c.midi).back(), At(1200, 100));
    ExpectUndoRedoWithMidi(c, [&] { AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(1), 31000); });
    ExpectLikeAFreshConversion(c, "with both lines");
    const std::vector<std::string> tempi = Tempi(*c.midi);
    // The outer line's step at 480 (127) is the inner line's base: the
    // fermata at 960 holds at half of it.
    EXPECT_NE(std::find(tempi.begin(), tempi.end(), At(960, 64)), tempi.end());
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A line that begins at a rest reaches its base's moment before a line
// that begins at the note after the rest: the second takes its base from
// the first one's step in every system it crosses, whichever staff's
// measure is worked out first (once it began from the tempo before the
// first line in its first system and from the first line's step in the
// next, so that every new recalculation gave another ramp).
TEST(MidiTempoGroupsTest, ALineTakesItsBaseFromALineThatBeginsAtARestBeforeIt)
{
    ConvertedScore c(2);
    c.s.AddRestTo(c.s.AddEvent(c.s.measure(0), 4000), 0, kQuarter);
    for (const auto& [position, pitch] : {std::pair{10000, 62}, {16000, 64}, {22000, 65}})
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), position), 0, kQuarter),
                    ConvertedScore::StaffPitchOf(pitch));
    Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    // From the rest (0) over the first measure: steps every 48 ticks.
    AddTempoLine(c, c.s.measure(0), 1000, c.s.measure(0), 31000);
    ExpectUndoRedoWithMidi(c, [&] { AddTempoLine(c, c.s.measure(0), 7000, c.s.measure(1), 31000); });
    ExpectTheSameAfterARecalculation(c, "with both lines");
    ExpectLikeAFreshConversion(c, "with both lines");
    // The second line (120 to 960, 84 ticks a step) from the first one's
    // step at 96 (111): it ends giving 111 back.
    EXPECT_EQ(Tempi(*c.midi).back(), At(960, 111));
}

// ---------------------------------------------------------------------------
// Slurs, glissandi and two-note tremolos

TEST(MidiFigureGroupsTest, NotesUnderASlurOverlapButTheLastEndsWhereItDid)
{
    const struct
    {
        const char* name;
        int extension;  // the slur's byte (high bit: off)
        std::vector<std::string> expected;
    } cases[] = {
        {"25 %", 25, {"60@0+150", "62@120+150", "64@240+150", "65@360+120"}},
        {"100 %: held to the last end", 100, {"60@0+240", "62@120+240", "64@240+240", "65@360+120"}},
        {"switched off", 0x80 | 25, {"60@0+120", "62@120+120", "64@240+120", "65@360+120"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        Spaced(c, c.s.measure(), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        c.Link();
        CSlurChunkData* slur = SlurOverTheMeasure(c);
        ASSERT_NE(slur, nullptr);
        ASSERT_NE(GroupOf<CMidiSlur>(slur), nullptr);
        ASSERT_EQ(GroupOf<CMidiSlur>(slur)->GetNotes().size(), 4u);
        slur->SetExtendDurationValue(row.extension & CSlurChunkData::kExtensionMask,
                                     (row.extension & CSlurChunkData::kExtensionOff) == 0);
        c.midi->RecalculateAllParts(true);
        EXPECT_EQ(Played(c.Track()), row.expected);
        EXPECT_EQ(GroupOf<CMidiSlur>(slur)->GetEndTime(), 480);
    }
    EXPECT_EQ(CMidiSlur::SlurredLength(0, 120, 480, 25, false), 150);
    EXPECT_EQ(CMidiSlur::SlurredLength(400, 120, 480, 25, false), 80);
    EXPECT_EQ(CMidiSlur::SlurredLength(480, 120, 480, 25, false), 0);
}

// A chord under a slur of its voice split into two voices: the lower half
// goes to a stem of another voice, out of the slur, and plays its own
// length; the split's undo puts it back on the slurred stem, and it is held
// as the slur holds the others again (and the redo lets it go again).
TEST(MidiFigureGroupsTest, ANoteSplitOffASlurredChordIsSlurredAgainAfterTheUndo)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes =
        Spaced(c, c.s.measure(), {{60, kQuarter}, {64, kQuarter}, {65, kQuarter}, {67, kQuarter}});
    CStemChunk* chord = notes[1]->GetStem();
    c.s.AddNote(chord, ConvertedScore::StaffPitchOf(72));
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_NE(SlurOverTheMeasure(c), nullptr);
    const std::vector<std::string> slurred{"60@0+150", "64@120+150", "72@120+150", "65@240+150", "67@360+120"};
    ASSERT_EQ(Played(c.Track()), slurred);
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44000);
        chord->SplitVoice(&c.s.op());
    });
    ASSERT_EQ(notes[1]->GetStem()->GetVoice(), 1) << "the lower note on a stem of its own";
    EXPECT_NE(Played(c.Track()), slurred);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Played(c.Track()), slurred);
    ExpectLikeAFreshConversion(c, "after the split's undo");
}

TEST(MidiFigureGroupsTest, AGlissandoPlaysTheSemitonesBetweenItsNotes)
{
    long length = 0;
    // 60 to 64, the end note 120 ticks later: 30 ticks a semitone.
    std::vector<CMidiGlissando::Step> steps = CMidiGlissando::Slide(60, 0, 80, 64, 120, 40, length);
    EXPECT_EQ(length, 30);
    ASSERT_EQ(steps.size(), 3u);
    const int pitches[] = {61, 62, 63};
    // The velocity runs from the begin note's by (40 - 80) / 4 a semitone.
    const int velocities[] = {80, 70, 60};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].pitch, pitches[i]);
        EXPECT_EQ(steps[i].time, 30 * static_cast<long>(i + 1));
        EXPECT_EQ(steps[i].length, 30);
        EXPECT_EQ(steps[i].velocity, velocities[i]);
    }
    // Downwards.
    steps = CMidiGlissando::Slide(64, 0, 80, 60, 120, 80, length);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].pitch, 63);
    // A semitone apart, or an end not after the begin: nothing.
    EXPECT_TRUE(CMidiGlissando::Slide(60, 0, 80, 61, 120, 80, length).empty());
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(CMidiGlissando::Slide(60, 120, 80, 64, 120, 80, length).empty());

    // On a score: C to E (a major third) over a quarter.
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    const SmfBytes plain = c.Smf(0);
    CGlissChunkData* glissando = nullptr;
    ExpectUndoRedoWithMidi(c, [&] { glissando = notes[0]->InsertGlissando(&c.s.op()); });
    ASSERT_NE(glissando, nullptr);
    EXPECT_EQ(Played(c.Track()), (std::vector<std::string>{"60@0+30", "61@30+30", "62@60+30", "63@90+30",
                                                           "64@120+120"}));
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(c.Smf(0), plain);
}

TEST(MidiFigureGroupsTest, ATwoNoteTremoloAlternatesItsNotes)
{
    // Two half notes (T = 480), one stroke at division 120: e = 60, f = 40.
    long second = 0;
    long length = 0;
    EXPECT_EQ(CMidiAltTremolo::Figure(480, 1, 120, second, length),
              (std::vector<long>{60, 120, 180, 240, 300, 360}));
    EXPECT_EQ(second, 420);
    EXPECT_EQ(length, 40);
    // Strokes too many for a tick: nothing.
    EXPECT_TRUE(CMidiAltTremolo::Figure(480, 9, 120, second, length).empty());
    EXPECT_EQ(length, 0);

    // On a score: the pair of half notes takes the time the tremolo gives
    // it; the figure fills that time, alternating from the second note.
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kHalf}, {64, kHalf}});
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CLongTremoloChunkData::CreateTremolo(&c.s.op(), notes[0]->GetStem(), notes[1]->GetStem()), nullptr);
    c.s.op().FinishOperation();
    c.Link();
    const long total = Twin(notes[0])->GetDisplayDuration() + Twin(notes[1])->GetDisplayDuration();
    ASSERT_GT(total, 0);
    const std::vector<long> starts = CMidiAltTremolo::Figure(total, 1, 120, second, length);
    ASSERT_FALSE(starts.empty());
    std::vector<std::string> expected{"60@0+" + std::to_string(length)};
    for (std::size_t i = 0; i < starts.size(); ++i)
        expected.push_back(std::string(i % 2 == 0 ? "64" : "60") + "@" + std::to_string(starts[i]) + "+" +
                           std::to_string(length));
    expected.push_back("64@" + std::to_string(second) + "+" + std::to_string(length));
    EXPECT_EQ(Played(c.Track()), expected);
    // What is notated stays.
    EXPECT_EQ(Twin(notes[1])->GetDisplayTime() + Twin(notes[1])->GetDisplayDuration(), total);
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
}

TEST(MidiFigureGroupsTest, ATremoloHeldByAnotherStaffTakesANoteGivenBackByAnUndo)
{
    // A tremolo keeps the staff it was made on when its stems go to another
    // (as a file may give it back): a notehead deleted with its stem and
    // given back by the undo plays the figure again, as a fresh conversion
    // of the same score does, not as a plain note.
    ConvertedScore c;
    c.s.AddStaff();
    c.s.AddClef(c.s.measureOf(1), 0);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measureOf(0), {{60, kHalf}, {64, kHalf}});
    CStaff* holder = c.s.staff(1);
    const uint32_t id = c.s.NewID();
    ASSERT_TRUE(COpLongChunkCreate::DoIt(holder, CLongTremoloChunkData::kType, id, kLongChunkNoSubType));
    auto* tremolo = dynamic_cast<CLongTremoloChunkData*>(holder->FindLongChunkByID(id));
    ASSERT_NE(tremolo, nullptr);
    ASSERT_TRUE(tremolo->AssociateDirect(notes[0]->GetStem()));
    ASSERT_TRUE(tremolo->AssociateDirect(notes[1]->GetStem()));
    c.Link();
    // The notes a twin converted afresh from the save plays on the first staff.
    const auto fresh = [&c] {
        CQuillatone4Doc doc;
        if (!LoadScore(doc, SaveBytes(c.s.score())).loaded)
            return std::vector<std::string>{"the save does not load back"};
        ConvertAsOpened(doc);
        return Played(StaffTrackOf(doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)));
    };
    const std::vector<std::string> figure = Played(c.Track(0));
    ASSERT_GT(figure.size(), 2U) << "the pair plays a figure";
    ASSERT_EQ(fresh(), figure);
    const std::vector<char> before = SaveBytes(c.s.score());
    const SmfBytes played = c.Smf();
    for (CNoteChunk* note : {notes[1], notes[0]}) {
        {
            CScoreContext context(nullptr, &c.s.op(), nullptr);
            context.DeleteNoteHead(note);
        }
        c.midi->RecalculateAllParts(false);
        ASSERT_TRUE(c.s.undo().Undo());
        c.s.score().RearrangePagesAfterHistoryStep(c.s.undo().GetLastStepExtent(), nullptr);
        c.midi->RecalculateAllParts(false);
        EXPECT_EQ(FirstDifference(SaveBytes(c.s.score()), before), "same");
        EXPECT_EQ(Played(c.Track(0)), figure);
        EXPECT_TRUE(c.Smf() == played) << "the played file after the undo";
        EXPECT_EQ(fresh(), figure);
    }
}

TEST(MidiFigureGroupsTest, AnArpeggioSpreadsTheChordByPitch)
{
    // A quarter-note chord of three pitches at division 120, factor 32:
    // 3840 / 128 = 30 ticks over three pitches, 10 ticks each.
    EXPECT_EQ(CMidiArpeggio::Starts({60, 64, 67}, 0, 120, 32), (std::vector<long>{0, 10, 20}));
    EXPECT_EQ(CMidiArpeggio::Starts({67, 64, 60}, 0, 120, 32), (std::vector<long>{0, 10, 20}));
    // A repeated pitch waits for the next one.
    EXPECT_EQ(CMidiArpeggio::Starts({60, 60, 67}, 0, 120, 32), (std::vector<long>{0, 0, 15}));
    // Too short a spread, or one pitch only: nothing.
    EXPECT_TRUE(CMidiArpeggio::Starts({60, 64}, 0, 3, 32).empty());
    EXPECT_TRUE(CMidiArpeggio::Starts({60, 60}, 0, 120, 32).empty());

    const struct
    {
        const char* name;
        int type;
        std::vector<std::string> expected;
    } cases[] = {
        {"upward", kArpeggioPlain, {"60@0+120", "64@10+110", "67@20+100"}},
        {"downward", kArpeggioDown, {"67@0+120", "64@10+110", "60@20+100"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 8000);
        CStemChunk* stem = c.s.AddStem(event, 0);
        for (int pitch : {60, 64, 67})
            c.s.AddNote(stem, ConvertedScore::StaffPitchOf(pitch));
        c.Link();
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(CArpeggioChunk::kCommand);
            ASSERT_NE(CArpeggioChunk::InsertArpeggio(&c.s.op(), event, row.type), nullptr);
            c.s.op().FinishOperation();
        });
        auto played = Played(c.Track());
        std::sort(played.begin(), played.end(), [](const std::string& a, const std::string& b) {
            return std::stol(a.substr(a.find('@') + 1)) < std::stol(b.substr(b.find('@') + 1));
        });
        EXPECT_EQ(played, row.expected);
        const std::string model = DumpMidi(*c.midi);
        c.midi->RecalculateAllParts(true);
        c.midi->RecalculateAllParts(true);
        EXPECT_EQ(DumpMidi(*c.midi), model);
    }
}

// A note that joins or leaves an arpeggiated chord, or moves out of the
// arpeggio's range, changes the spread at once: do, undo and redo by full
// saves and both played files.
TEST(MidiFigureGroupsTest, AnArpeggioFollowsANoteJoiningOrLeavingItsChord)
{
    ConvertedScore c;
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 8000);
    CStemChunk* stem = c.s.AddStem(event, 0);
    c.s.AddNote(stem, ConvertedScore::StaffPitchOf(60));
    c.s.AddNote(stem, ConvertedScore::StaffPitchOf(67));
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), CArpeggioChunk::kCommand);
        CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(&c.s.op(), event, kArpeggioPlain);
        ASSERT_NE(arpeggio, nullptr);
        // Drawn from the chord's lowest to its highest note.
        arpeggio->SetPitches(&c.s.op(), ConvertedScore::StaffPitchOf(67), ConvertedScore::StaffPitchOf(60));
    }
    auto byStart = [&c] {
        auto played = Played(c.Track());
        std::sort(played.begin(), played.end(), [](const std::string& a, const std::string& b) {
            return std::stol(a.substr(a.find('@') + 1)) < std::stol(b.substr(b.find('@') + 1));
        });
        return played;
    };
    // Two pitches: 30 ticks of spread, 15 each.
    ASSERT_EQ(byStart(), (std::vector<std::string>{"60@0+120", "67@15+105"}));
    CNoteChunk* joined = nullptr;
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44009);
        joined = CNoteChunk::Create(&c.s.op(), stem, ConvertedScore::StaffPitchOf(64));
        ASSERT_NE(joined, nullptr);
    });
    EXPECT_EQ(byStart(), (std::vector<std::string>{"60@0+120", "64@10+110", "67@20+100"}));
    joined = dynamic_cast<CNoteChunk*>(stem->GetNextNote(stem->GetFirstNote()));
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->GetMidiPitch(false), 64);
    // Out of the range drawn from 60 to 67: it plays with the first note.
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44009);
        joined->SetPitch(&c.s.op(), ConvertedScore::StaffPitchOf(72), false);
    });
    EXPECT_EQ(byStart(), (std::vector<std::string>{"60@0+120", "72@0+120", "67@15+105"}));
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(byStart(), (std::vector<std::string>{"60@0+120", "64@10+110", "67@20+100"}));
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44045);
        ASSERT_TRUE(joined->Remove(&c.s.op(), nullptr));
    });
    EXPECT_EQ(byStart(), (std::vector<std::string>{"60@0+120", "67@15+105"}));
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
}

// An arpeggiated chord of three voices split apart by "vertical
// alignment" (two or all three voices selected): its undo brings the
// voices back under the arpeggio, which spreads them again as before.
// A chord under a downward arpeggio whose lower note is tied on from the
// last note of the bar before: that note is not struck, and the spread
// leaves it where the chord begins.  The bar's first note made shorter, the tied-from note ends before
// the barline and no longer reaches it: struck now, it is spread with the
// chord at once, as a fresh conversion plays it (though nothing of its own
// bar changed), and the undo ties it on again.
TEST(MidiFigureGroupsTest, AnArpeggioSpreadsANoteATieNoLongerReaches)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {67, kQuarter}});
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(1), 0);
    CStemChunk* stem = c.s.AddStem(event, 0, kHalf);
    CNoteChunk* tiedTo = c.s.AddNote(stem, ConvertedScore::StaffPitchOf(67));
    CNoteChunk* upper = c.s.AddNote(stem, ConvertedScore::StaffPitchOf(72));
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), CArpeggioChunk::kCommand);
        ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
        ASSERT_NE(CArpeggioChunk::InsertArpeggio(&c.s.op(), event, kArpeggioDown), nullptr);
    }
    c.midi->RecalculateAllParts(false);
    ASSERT_EQ(Twin(tiedTo)->GetPrevTiedNote(), Twin(first[3]));
    ASSERT_EQ(Twin(tiedTo)->GetTime(), Twin(upper)->GetTime()) << "a tied-on note is not spread";
    ExpectLikeAFreshConversion(c, "tied on");
    const std::vector<char> enfBefore = SaveBytes(c.s.score());
    const SmfBytes before = c.Smf(0);
    {
        CScopedScoreAction action(&c.s.op(), 44085);  // "Change number of dots"
        first[0]->GetStem()->SetDuration(&c.s.op(), kEighth);
    }
    // The view plays the measures each step marked.
    c.midi->RecalculateAllParts(false);
    EXPECT_EQ(Twin(tiedTo)->GetPrevTiedNote(), nullptr) << "the tie still reaches the chord";
    EXPECT_GT(Twin(tiedTo)->GetTime(), Twin(upper)->GetTime()) << "the struck lower note comes after the upper";
    ExpectLikeAFreshConversion(c, "struck");
    const SmfBytes after = c.Smf(0);
    ASSERT_TRUE(c.s.undo().Undo());
    c.midi->RecalculateAllParts(false);
    EXPECT_EQ(Twin(tiedTo)->GetPrevTiedNote(), Twin(first[3]));
    EXPECT_TRUE(SaveBytes(c.s.score()) == enfBefore);
    EXPECT_EQ(c.Smf(0), before) << "undo: the lower note is tied on again";
    ExpectLikeAFreshConversion(c, "tied on again");
    ASSERT_TRUE(c.s.undo().Redo());
    c.midi->RecalculateAllParts(false);
    EXPECT_EQ(c.Smf(0), after) << "redo";
}

TEST(MidiFigureGroupsTest, AnArpeggioSpreadsItsVoicesAgainWhenTheirSplitIsUndone)
{
    for (const int selected : {2, 3}) {
        SCOPED_TRACE(std::to_string(selected) + " voices selected");
        ConvertedScore c;
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 8000);
        std::vector<CStemChunk*> stems;
        for (const int pitch : {60, 64, 67}) {
            stems.push_back(c.s.AddStem(event, static_cast<int>(stems.size())));
            c.s.AddNote(stems.back(), ConvertedScore::StaffPitchOf(pitch));
        }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        {
            CScopedScoreAction action(&c.s.op(), CArpeggioChunk::kCommand);
            CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(&c.s.op(), event, kArpeggioPlain);
            ASSERT_NE(arpeggio, nullptr);
            arpeggio->SetPitches(&c.s.op(), ConvertedScore::StaffPitchOf(67), ConvertedScore::StaffPitchOf(60));
        }
        auto byStart = [&c] {
            auto played = Played(c.Track());
            std::sort(played.begin(), played.end(), [](const std::string& a, const std::string& b) {
                return std::stol(a.substr(a.find('@') + 1)) < std::stol(b.substr(b.find('@') + 1));
            });
            return played;
        };
        const std::vector<std::string> spread{"60@0+120", "64@10+110", "67@20+100"};
        ASSERT_EQ(byStart(), spread);
        for (int i = 3 - selected; i < 3; ++i)
            stems[static_cast<std::size_t>(i)]->Select();
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44000);
            c.s.measure()->VerticalAlignment_split(&c.s.op());
        });
        ExpectLikeAFreshConversion(c, "after the split");
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(byStart(), spread);
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// An arpeggiated chord in the second system, moved into the first when the
// barline between them goes and back by its undo.  The notes' twins are
// made again in each measure the event enters; the arpeggio takes the new
// ones whether or not the event brings a twin of its own along (a syllable
// under the chord is one), so the chord is spread after the deletion, its
// undo and its redo as a fresh conversion spreads it.
TEST(MidiFigureGroupsTest, AnArpeggioSpreadsItsChordAgainAfterItsEventChangedSystems)
{
    constexpr unsigned kCaptionDeleteBarline = 44010;
    for (const bool syllable : {false, true}) {
        SCOPED_TRACE(syllable ? "with a syllable under the chord" : "without a syllable");
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(1), 0);
        CStemChunk* stem = c.s.AddStem(event, 0);
        for (const int pitch : {60, 67})
            c.s.AddNote(stem, ConvertedScore::StaffPitchOf(pitch));
        if (syllable)
            event->SetLyricLineDirect(CLyricSyllabe(CString("Glo"), '-', 0), 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        {
            CScopedScoreAction action(&c.s.op(), CArpeggioChunk::kCommand);
            ASSERT_NE(CArpeggioChunk::InsertArpeggio(&c.s.op(), event, kArpeggioPlain), nullptr);
        }
        c.midi->RecalculateAllParts(false);
        // Two pitches: 30 ticks of spread, 15 each.
        auto spread = [&] {
            const CMidiNote* lower = Twin(stem->GetNotes().GetList().front());
            const CMidiNote* upper = Twin(stem->GetNotes().GetList().back());
            return lower != nullptr && upper != nullptr ? upper->GetAbsTime() - lower->GetAbsTime() : -1;
        };
        ASSERT_EQ(spread(), 15);
        ExpectLikeAFreshConversion(c, "before");
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), kCaptionDeleteBarline);
            EXPECT_TRUE(c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr));
        }, false);
        ASSERT_EQ(c.s.manager().GetNumOfSystems(), 1u);
        EXPECT_EQ(spread(), 15) << "after redo";
        ExpectLikeAFreshConversion(c, "after redo");
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(spread(), 15) << "after undo";
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// A spanning symbol made through the operator plays once the editor has
// checked the staff's symbols; its redo plays at once, without that check,
// and its undo takes the performance back.
TEST(MidiTempoGroupsTest, ARedoneSpanningSymbolPlaysAtOnce)
{
    using Make = std::function<CLongChunkData*(CScoreOperator*, CMeasure*, CMeasure*)>;
    const struct
    {
        const char* name;
        Make make;
    } cases[] = {
        {"hairpin",
         [](CScoreOperator* op, CMeasure* a, CMeasure* b) -> CLongChunkData* {
             CHairpinChunkData* hairpin = CHairpinChunkData::Create(op, a, 1000, b, 31000, kLongChunkCrescendo);
             if (hairpin != nullptr)
                 hairpin->ChangeVoice(op, -1);
             return hairpin;
         }},
        {"slur",
         [](CScoreOperator* op, CMeasure* a, CMeasure* b) -> CLongChunkData* {
             CSlurChunkData* slur = CSlurChunkData::Create(op, a, 1000, b, 31000);
             if (slur != nullptr)
                 slur->ChangeVoice(op, 0);
             return slur;
         }},
        {"accelerando",
         [](CScoreOperator* op, CMeasure* a, CMeasure* b) -> CLongChunkData* {
             return CAccelerandoChunkData::Create(op, a, 1000, b, 31000, CAccelerandoChunkData::kAccelerando);
         }},
        {"trill",
         [](CScoreOperator* op, CMeasure* a, CMeasure* b) -> CLongChunkData* {
             return CTrillChunkData::Create(op, a, 1000, b, 31000);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(2);
        Spaced(c, c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        Spaced(c, c.s.measure(1), {{67, kQuarter}, {69, kQuarter}, {71, kQuarter}, {72, kQuarter}});
        c.Link();
        ExpectUndoRedoWithMidi(c, [&] {
            {
                CScopedScoreAction action(&c.s.op(), 44000);
                ASSERT_NE(row.make(&c.s.op(), c.s.measure(0), c.s.measure(1)), nullptr);
            }
            c.s.staff()->CheckLongSymbols();
        });
        const std::string model = DumpMidi(*c.midi);
        c.midi->RecalculateAllParts(true);
        EXPECT_EQ(DumpMidi(*c.midi), model);
    }
}

// A two-note tremolo whose second note a shorter metre takes past the end
// of its measure: the figure plays as a fresh conversion plays it, and the
// metre's undo gives the figure back in its own measure.
TEST(MidiFigureGroupsTest, ATremoloComesBackWhenAShorterMetreIsUndone)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    c.Line(c.s.measure(1), {{67, kWhole}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CScoreContext context(nullptr, &c.s.op(), nullptr);
    context.InsertLongTremolo(notes[1]->GetStem(), 3);
    ASSERT_NE(notes[1]->GetStem()->GetLongTremolo(), nullptr);
    ExpectLikeAFreshConversion(c, "with the tremolo");
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44068);
        c.s.manager().GetSystemRef(0)->SetTimeSignature(&c.s.op(), 2, 8);
    });
    ExpectLikeAFreshConversion(c, "in the shorter metre");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the metre's undo");
}

// A two-note tremolo on the last two quarters of a measure made shorter
// than its notes: the last stroke reaches past the measure's end, and its
// piece there belongs to its length.  Working the measure out again lays
// that piece out again in its place; before, the one of the run before was
// cut off the chain and left, and every run left one more note sounding on
// its own.
TEST(MidiFigureGroupsTest, ATremoloStrokePastAnOverfullMeasuresEndLeavesNoPieceBehind)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    c.Line(c.s.measure(1), {{67, kWhole}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CScoreContext context(nullptr, &c.s.op(), nullptr);
    context.InsertLongTremolo(notes[2]->GetStem(), 1);
    ASSERT_NE(notes[2]->GetStem()->GetLongTremolo(), nullptr);
    {
        CScopedScoreAction action(&c.s.op(), 44068);
        c.s.manager().GetSystemRef(0)->SetTimeSignature(&c.s.op(), 11, 16);
    }
    const CMidiNote* second = Twin(notes[3]);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetNextTiedNote(), nullptr) << "the last stroke no longer reaches past the measure";
    ExpectLikeAFreshConversion(c, "in the shorter metre");
    const std::string model = DumpMidi(*c.midi);
    for (int run = 0; run < 3; ++run) {
        c.Track()->GetFirstMeasure()->MarkForRecalculation(true);
        c.midi->RecalculateAllParts(true);
    }
    EXPECT_EQ(DumpMidi(*c.midi), model);
    ExpectLikeAFreshConversion(c, "worked out again");
}

// A two-note tremolo between two chords plays the last note of each stem.
// A note of either chord deleted and given back by the undo leaves the
// tremolo playing the notes it played before, as a fresh conversion of the
// score plays them: the note given back may stand last in its stem again.
TEST(MidiFigureGroupsTest, ATremoloBetweenChordsPlaysItsLastNotesAgainAfterANotesDeletionIsUndone)
{
    for (int stem = 0; stem < 2; ++stem)
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE("stem " + std::to_string(stem) + ", note " + std::to_string(which));
            ConvertedScore c;
            const std::vector<CNoteChunk*> notes =
                c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
            std::vector<CNoteChunk*> chords[2] = {{notes[2]}, {notes[3]}};
            chords[0].push_back(c.s.AddNote(notes[2]->GetStem(), ConvertedScore::StaffPitchOf(72)));
            chords[1].push_back(c.s.AddNote(notes[3]->GetStem(), ConvertedScore::StaffPitchOf(74)));
            c.s.part().UpdateStaffNameChunks();
            c.Link();
            CScoreContext context(nullptr, &c.s.op(), nullptr);
            context.InsertLongTremolo(notes[2]->GetStem(), 2);
            ASSERT_NE(notes[2]->GetStem()->GetLongTremolo(), nullptr);
            ExpectLikeAFreshConversion(c, "with the tremolo");
            ExpectUndoRedoWithMidi(c, [&] {
                c.s.op().BeginOperation(44011);
                chords[stem][which]->Remove(&c.s.op(), nullptr);
                c.s.op().FinishOperation();
                ExpectLikeAFreshConversion(c, "after the deletion");
            });
            ASSERT_TRUE(c.s.undo().Undo());
            ExpectLikeAFreshConversion(c, "after the deletion's undo");
        }
}

// The notes a two-note tremolo plays between its own are made again from
// the tremolo whenever its measure is worked out: their values are not the
// user's to change.  Before, a new velocity, pitch or channel was recorded
// and the next recalculation lost it, so undo and redo over it gave other
// files than the ones before.
TEST(MidiFigureGroupsTest, TheNotesATremoloMakesRefuseANewValue)
{
    ConvertedScore c(1);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CScoreContext context(nullptr, &c.s.op(), nullptr);
    context.InsertLongTremolo(notes[0]->GetStem(), 2);
    CMidiNote* made = nullptr;
    for (CMidiTrackEvent* event : c.Track()->GetFirstMeasure()->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->IsAutomatic() && made == nullptr)
            made = note;
    ASSERT_NE(made, nullptr);
    const std::vector<char> save = SaveBytes(c.s.score());
    const std::vector<SmfBytes> files = SavedFiles(*c.midi);
    const unsigned steps = c.s.undo().GetUndoStackLength();
    const struct
    {
        const char* what;
        CMidiTrackEvent* event;
        int index;
        long value;
    } cases[] = {
        {"velocity", made, 5, 14},
        {"pitch", made, 4, 82},
        {"channel", made, 1, 2},
        {"length", made, 3, 200},
        {"end", made->GetEnd(), 2, 300},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.event, nullptr);
        std::unique_ptr<CMidiParam> param = row.event->GetParam(row.index);
        ASSERT_NE(param, nullptr);
        param->UpdateFromEvent();
        auto* number = dynamic_cast<CMidiNumericParam*>(param.get());
        ASSERT_NE(number, nullptr);
        number->SetValue(row.value);
        CScopedScoreAction action(&c.s.op(), 44154);
        EXPECT_FALSE(param->UpdateInEvent(&c.s.op()));
    }
    EXPECT_EQ(c.s.undo().GetUndoStackLength(), steps);
    EXPECT_TRUE(SaveBytes(c.s.score()) == save);
    EXPECT_TRUE(SavedFiles(*c.midi) == files);
    ExpectLikeAFreshConversion(c, "after the refused changes");
}

// A two-note tremolo's first event moved past its partner: the pair no
// longer plays as a figure, and the move's undo gives the figure back, as a
// fresh conversion of the score plays it.
TEST(MidiFigureGroupsTest, ATremoloPlaysAgainWhenTheMoveOfItsFirstNoteIsUndone)
{
    ConvertedScore c(1);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CScoreContext context(nullptr, &c.s.op(), nullptr);
    context.InsertLongTremolo(notes[0]->GetStem(), 2);
    ASSERT_NE(notes[0]->GetStem()->GetLongTremolo(), nullptr);
    ExpectLikeAFreshConversion(c, "with the tremolo");
    CVerticalEventChunk* moved = notes[0]->GetStem()->GetVe();
    const int to = notes[2]->GetStem()->GetVe()->GetLogicalPos() + 1000;
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44001);
        moved->MoveTo(&c.s.op(), to);
    });
    ExpectLikeAFreshConversion(c, "after the move");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the move's undo");
}

// A note that is both a two-note tremolo's second note and a trill's first:
// which of the two plays it does not depend on the order the note joined
// them.  Whichever was made first, and after a stem's deletion undone (the
// note's twin made again joins its groups in the undo's order), the twin
// plays as a fresh conversion of the saved score plays it.
TEST(MidiFigureGroupsTest, ANoteOfATremoloAndATrillPlaysTheSameWhateverTheOrderItJoinedThem)
{
    for (const bool trillFirst : {false, true})
        for (int deleted = 0; deleted < 3; ++deleted) {
            SCOPED_TRACE(std::string(trillFirst ? "trill made first" : "tremolo made first") + ", stem " +
                         std::to_string(deleted) + " deleted");
            ConvertedScore c(1);
            const std::vector<CNoteChunk*> notes =
                Spaced(c, c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
            c.s.part().UpdateStaffNameChunks();
            c.Link();
            CMeasure* measure = c.s.measure(0);
            const auto trill = [&] {
                CScopedScoreAction action(&c.s.op(), 44000);
                ASSERT_NE(CTrillChunkData::Create(&c.s.op(), measure, notes[1]->GetStem()->GetVe()->GetLogicalPos() - 1,
                                                  measure, notes[2]->GetStem()->GetVe()->GetLogicalPos() + 1),
                          nullptr);
            };
            const auto tremolo = [&] {
                CScoreContext context(nullptr, &c.s.op(), nullptr);
                context.InsertLongTremolo(notes[0]->GetStem(), 2);
                ASSERT_NE(notes[0]->GetStem()->GetLongTremolo(), nullptr);
            };
            if (trillFirst) {
                trill();
                tremolo();
            } else {
                tremolo();
                trill();
            }
            c.s.staff()->CheckLongSymbols();
            ExpectLikeAFreshConversion(c, "with both");
            CStemChunk* stem = notes[static_cast<std::size_t>(deleted)]->GetStem();
            ExpectUndoRedoWithMidi(c, [&] {
                CScoreContext context(nullptr, &c.s.op(), nullptr);
                context.DeleteStem(stem);
            });
            ExpectLikeAFreshConversion(c, "after the deletion");
            ASSERT_TRUE(c.s.undo().Undo());
            ExpectLikeAFreshConversion(c, "after the deletion's undo");
        }
}

// A trilled note tied on to a note of another voice: the tied note sounds
// on the instrument of the chain's first note, as a fresh conversion of the
// score ties the two before the trill lays out its strokes.  An edit of the
// tied note alone found the first note cut short by the trill's first
// stroke, left the tie and played the note on its own voice's instrument.
TEST(MidiFigureGroupsTest, ANoteTiedFromATrilledNoteStaysTiedWhenItAloneIsEdited)
{
    ConvertedScore c(2);
    CNoteChunk* first = Spaced(c, c.s.measure(0), {{60, kHalf}, {64, kHalf}})[1];
    CNoteChunk* tied = Spaced(c, c.s.measure(1), {{64, kWhole}})[0];
    c.s.part().UpdateStaffNameChunks();
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        tied->GetStem()->ChangeVoice(&c.s.op(), 1);
        ASSERT_TRUE(first->CanInsertTie());
        first->InsertTie(&c.s.op(), false, false);
    }
    ASSERT_EQ(first->GetNextTiedNote(), tied);
    ASSERT_EQ(first->GetVoice(), 0);
    ASSERT_EQ(tied->GetVoice(), 1);
    c.Link();
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        const int at = first->GetStem()->GetVe()->GetLogicalPos();
        CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(0), at - 1, c.s.measure(0), at + 1);
        ASSERT_NE(trill, nullptr);
        trill->ChangeVoice(&c.s.op(), 0);  // as the editor's insertion gives it its stems
        trill->SetValue(8);
    }
    c.s.staff()->CheckLongSymbols();
    ASSERT_NE(StaffInstrument(c.s.staff(), 0), StaffInstrument(c.s.staff(), 1));
    ExpectLikeAFreshConversion(c, "as converted");
    ASSERT_LT(Twin(first)->GetDuration(), Twin(first)->GetDisplayDuration()) << "the trill plays";
    EXPECT_EQ(Twin(tied)->GetInstrument(), Twin(first)->GetInstrument());
    for (const int velocity : {30, 110}) {
        const std::string when = "after the tied note's velocity " + std::to_string(velocity);
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44000);
            tied->SetVelocity(&c.s.op(), velocity);
        });
        ExpectLikeAFreshConversion(c, when);
        EXPECT_EQ(Twin(tied)->GetInstrument(), Twin(first)->GetInstrument()) << when;
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, when + ", undone");
        ASSERT_TRUE(c.s.undo().Redo());
    }
    // The tied note's pitch changed in its MIDI event, away from the first
    // note's and back: the tie comes back with it, the trill's strokes laid
    // out again up to it.
    for (const char* pitch : {"65", "64"}) {
        const std::string when = std::string("after the tied note's pitch ") + pitch;
        std::unique_ptr<CMidiParam> param = Twin(tied)->GetParam(4);
        ASSERT_NE(param, nullptr);
        ASSERT_TRUE(param->Set(CString(pitch)));
        ExpectUndoRedoWithMidi(c, [&] { EXPECT_TRUE(param->UpdateInEvent(&c.s.op())); });
        ExpectLikeAFreshConversion(c, when);
        const SmfBytes played = c.Smf();
        c.midi->RecalculateAllParts(true);
        EXPECT_TRUE(c.Smf() == played) << when << ": the twin plays otherwise once worked out again";
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, when + ", undone");
        ASSERT_TRUE(c.s.undo().Redo());
    }
}

// A chord held past its barline (a tenuto of more than its value) goes on
// into the next measure in tied pieces, which start together there: they
// play in the order of the chord's notes, as a fresh conversion of the
// score plays them, whichever piece was laid out again last.  A note's
// chain laid out again (as its groups or an undo lay it out) put its piece
// after the others of the moment, and the next measure kept it there.
TEST(MidiFigureGroupsTest, ThePiecesOfAChordHeldPastItsBarlinePlayInTheChordsOrder)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    CNoteChunk* lower = notes[3];
    CNoteChunk* upper = c.s.AddNote(lower->GetStem(), ConvertedScore::StaffPitchOf(72));
    CStemArticulation held;
    held.SetByte(CStemArticulation::kTenuto, 1);
    held.SetByte(CStemArticulation::kTenutoPercent, 30);
    lower->GetStem()->SetArticulationDirect(held);
    c.Line(c.s.measure(1), {{67, kWhole}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectLikeAFreshConversion(c, "as converted");
    ASSERT_NE(Twin(lower)->GetNextTiedNote(), nullptr) << "the chord goes on into the next measure";
    ASSERT_NE(Twin(upper)->GetNextTiedNote(), nullptr);
    const auto startOfNext = [&c] {
        return test::Played(static_cast<const CMidiMeasure*>(MeasureTwinOf(c.s.measure(1))));
    };
    const std::vector<std::string> next = startOfNext();
    for (CNoteChunk* note : {lower, upper, lower}) {
        SCOPED_TRACE(note == upper ? "the upper note laid out again" : "the lower note laid out again");
        CMidiNote* twin = Twin(note);
        ASSERT_TRUE(c.Track()->SetNoteLength(twin, twin->GetTotalDuration(kMidiPlayTime)));
        c.midi->GetPart(0)->GetRecalculator()->RecalculateDirtyMeasures(true);
        EXPECT_EQ(startOfNext(), next);
        ExpectLikeAFreshConversion(c, "laid out again");
    }
    for (CNoteChunk* note : {lower, upper}) {
        const std::string what = note == upper ? "the upper notehead" : "the lower notehead";
        ExpectUndoRedoWithMidi(c, [&] {
            CScoreContext context(nullptr, &c.s.op(), nullptr);
            context.DeleteNoteHead(note);
        });
        ExpectLikeAFreshConversion(c, "after the deletion of " + what);
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo of the deletion of " + what);
    }
}

} // namespace
} // namespace qn::test
