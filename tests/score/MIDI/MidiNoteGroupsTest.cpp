// How the markings of a converted score are performed: articulations and
// ornaments on the notes of their stems, the order in which a note's
// ornaments act, the dirty measures recalculated together, and the same
// model after any number of recalculations.
#include "ConvertedScore.h"

#include "MIDI/Twin/MidiAccelerando.h"
#include "MIDI/Twin/MidiAltTremolo.h"
#include "MIDI/Twin/MidiArticulationGroups.h"
#include "MIDI/Twin/MidiCrescendo.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/MidiGlissando.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/MidiTrill.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// n notes "pitch@start+step" of alternating pitches a and b.
std::vector<std::string> Alternating(int a, int b, long start, long step, int count)
{
    std::vector<std::string> notes;
    for (int k = 0; k < count; ++k)
        notes.push_back(std::to_string(k % 2 == 0 ? a : b) + "@" + std::to_string(start + k * step) + "+" +
                        std::to_string(step));
    return notes;
}

struct ArticulationCase
{
    const char* name;
    ENF_DURATION value;
    std::vector<std::pair<CStemArticulation::Field, int>> bytes;
    int velocity;                       // of the played note
    std::vector<std::string> expected;  // the measure's notes
};

TEST(MidiNoteGroupsTest, ArticulationsChangeTheNotesOfTheirStem)
{
    // A C (60) of velocity 80 at the start of a 4/4 measure, division 120.
    // Its staff neighbours are D (62) above and B (59) below.
    const ArticulationCase cases[] = {
        {"staccato 50 %", kQuarter, {{CStemArticulation::kStaccato, 1}, {CStemArticulation::kStaccatoPercent, 50}},
         80, {"60@0+60"}},
        {"tenuto 30 % in the last measure is cut at its end", kWhole,
         {{CStemArticulation::kTenuto, 1}, {CStemArticulation::kTenutoPercent, 30}}, 80, {"60@0+480"}},
        {"tenuto 30 %", kQuarter, {{CStemArticulation::kTenuto, 1}, {CStemArticulation::kTenutoPercent, 30}}, 80,
         {"60@0+156"}},
        {"staccato switched off", kQuarter,
         {{CStemArticulation::kStaccato, 1}, {CStemArticulation::kStaccatoPercent, 0x80 | 50}}, 80, {"60@0+120"}},
        {"accent 15 %", kQuarter, {{CStemArticulation::kAccent, 1}, {CStemArticulation::kAccentPercent, 15}}, 92,
         {"60@0+120"}},
        {"sforzato", kQuarter, {{CStemArticulation::kSforzato, 1}}, 104, {"60@0+120"}},
        {"accent switched off", kQuarter,
         {{CStemArticulation::kAccent, 1}, {CStemArticulation::kAccentPercent, 0x80 | 15}}, 80, {"60@0+120"}},
        {"turn on a quarter", kQuarter, {{CStemArticulation::kTurn, 1}}, 80,
         {"60@0+24", "59@24+24", "60@48+24", "62@72+24", "60@96+24"}},
        {"turn on a 128th is too short", k128th, {{CStemArticulation::kTurn, 1}}, 80, {"60@0+3"}},
        {"mordent on a quarter", kQuarter, {{CStemArticulation::kMordent, 1}}, 80,
         {"60@0+15", "62@15+15", "60@30+90"}},
        {"inverted mordent on a quarter", kQuarter, {{CStemArticulation::kInvertedMordent, 1}}, 80,
         {"60@0+15", "59@15+15", "60@30+90"}},
        {"mordent on a 64th (7 ticks) is too short", k64th, {{CStemArticulation::kMordent, 1}}, 80, {"60@0+7"}},
        {"tremolo, one stroke, quarter", kQuarter, {{CStemArticulation::kTremoloStrokes, 1}}, 80,
         {"60@0+40", "60@60+40"}},
        {"tremolo, two strokes, quarter", kQuarter, {{CStemArticulation::kTremoloStrokes, 2}}, 80,
         {"60@0+20", "60@30+20", "60@60+20", "60@90+20"}},
        {"tremolo of strokes shorter than a tick", kQuarter, {{CStemArticulation::kTremoloStrokes, 9}}, 80,
         {"60@0+120"}},
    };
    for (const ArticulationCase& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, row.value}});
        notes[0]->SetBaseVelocityDirect(80);
        c.Link();
        CStemArticulation set;
        for (const auto& [field, value] : row.bytes)
            set.SetByte(field, value);
        notes[0]->GetStem()->SetArticulationDirect(set);
        CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
        EXPECT_EQ(Played(measure), row.expected);
        EXPECT_EQ(Twin(notes[0])->GetVelocity(), row.velocity);
        // What is notated stays.
        EXPECT_EQ(Twin(notes[0])->GetDisplayDuration(),
                  CScore2Midi::ScoreTimeToTicks(CDurationChunk::GetLogTimeDur(row.value, 0), measure));
    }
}

TEST(MidiNoteGroupsTest, ATenutoAcrossTheBarlineGoesOnInTheNextMeasure)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    c.Link();
    CStemArticulation set;
    set.SetByte(CStemArticulation::kTenuto, 1);
    set.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[3]->GetStem()->SetArticulationDirect(set);
    CMidiNote* twin = Twin(notes[3]);
    EXPECT_EQ(twin->GetDuration(), 120);
    ASSERT_NE(twin->GetNextTiedNote(), nullptr);
    EXPECT_EQ(twin->GetNextTiedNote()->GetMeasure(), MeasureTwinOf(c.s.measure(1)));
    EXPECT_EQ(twin->GetNextTiedNote()->GetDuration(), 36);
    EXPECT_TRUE(twin->GetNextTiedNote()->IsAutomatic());
    EXPECT_EQ(twin->GetTotalDuration(kMidiPlayTime), 156);
}

// The same tenuto over the barline onto the same pitch struck there: the
// spill gives way to the struck note (its end would cut that note off
// just after its start), whether or not the next measure has markings of
// its own.  A fermata on the struck note, and its undo, leave that as it
// is: the undo gives the played file back.  The struck note deleted, the
// spill sounds on over the barline again, and the undo gives way again.
TEST(MidiNoteGroupsTest, ATenutosSpillGivesWayToTheSamePitchStruckAtTheBarline)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    const std::vector<CNoteChunk*> next = c.Line(c.s.measure(1), {{65, kHalf}, {67, kHalf}});
    CStemArticulation set;
    set.SetByte(CStemArticulation::kTenuto, 1);
    set.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[3]->GetStem()->SetArticulationDirect(set);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    EXPECT_EQ(Twin(notes[3])->GetNextTiedNote(), nullptr) << "the spill stays over the struck note";
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(1))), (std::vector<std::string>{"65@0+240", "67@240+240"}));
    ExpectLikeAFreshConversion(c, "before the fermata");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44162);  // "Insert fermata"
        next[0]->GetStem()->SetFermata(&c.s.op(), 1);
        c.s.op().FinishOperation();
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44044);  // "Delete event"
        next[0]->GetStem()->GetVe()->Remove(&c.s.op(), nullptr);
        c.s.op().FinishOperation();
        EXPECT_NE(Twin(notes[3])->GetNextTiedNote(), nullptr) << "the spill sounds on again";
        ExpectLikeAFreshConversion(c, "after the deletion");
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(notes[3])->GetNextTiedNote(), nullptr);
    ExpectLikeAFreshConversion(c, "after the deletion's undo");
}

// A tenuto whose spill runs on over two barlines, onto the same pitch
// struck at the first: the spill's piece there gives way, and so does the
// piece after it in the measure beyond, which would otherwise strike the
// pitch again on its own where nothing is written.  The struck note
// deleted, the spill sounds on over both barlines; the undo gives way
// again and gives both files back.
TEST(MidiNoteGroupsTest, ATenutosSpillOverTwoBarlinesGivesWayWholeToTheSamePitchStruckAtTheFirst)
{
    ConvertedScore c(3);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{60, kWhole}});
    const std::vector<CNoteChunk*> struck = c.Line(c.s.measure(1), {{60, kWhole}});
    CStemArticulation set;
    set.SetByte(CStemArticulation::kTenuto, 1);
    set.SetByte(CStemArticulation::kTenutoPercent, 127);  // 480 ticks held 1089: into the third measure
    notes[0]->GetStem()->SetArticulationDirect(set);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    EXPECT_EQ(Twin(notes[0])->GetNextTiedNote(), nullptr) << "the spill stays over the struck note";
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(1))), (std::vector<std::string>{"60@0+480"}));
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(2))), (std::vector<std::string>{}));
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
    ExpectLikeAFreshConversion(c, "as converted");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44044);  // "Delete event"
        struck[0]->GetStem()->GetVe()->Remove(&c.s.op(), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(1))), (std::vector<std::string>{"60@0+480"}));
        EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(2))), (std::vector<std::string>{"60@0+129"}));
        ExpectLikeAFreshConversion(c, "after the deletion");
    });
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(2))), (std::vector<std::string>{}));
    ExpectLikeAFreshConversion(c, "after the deletion's undo");
}

TEST(MidiNoteGroupsTest, ATrillAlternatesWithTheNoteAboveAtItsRate)
{
    const struct
    {
        const char* name;
        ENF_DURATION value;
        int dots;
        int rate;
        std::vector<std::string> expected;
    } cases[] = {
        {"half note, rate 8", kHalf, 0, 8, Alternating(60, 62, 0, 15, 16)},
        {"quarter note, rate 8", kQuarter, 0, 8, Alternating(60, 62, 0, 15, 8)},
        {"rate 0 leaves the note", kHalf, 0, 0, {"60@0+240"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        // The note after the trill's begin marker.
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 4000);
        c.s.AddNote(c.s.AddStem(event, 0, row.value), ConvertedScore::StaffPitchOf(60));
        c.Link();
        CTrillChunkData* trill = TrillOverTheFirstMeasure(c);
        ASSERT_NE(trill, nullptr);
        ASSERT_NE(GroupOf<CMidiTrill>(trill), nullptr);
        EXPECT_EQ(GroupOf<CMidiTrill>(trill)->GetNotes().size(), 1u);
        EXPECT_EQ(GroupOf<CMidiTrill>(trill)->GetMeasures().size(), 1u);
        trill->SetValue(row.rate);
        EXPECT_EQ(Played(MeasureTwinOf(c.s.measure())), row.expected);
    }
    EXPECT_EQ(CMidiTrill::TrillStep(180, 120, 8), 15);  // a dotted quarter: twelve notes
    EXPECT_EQ(CMidiTrill::TrillStep(240, 120, 0), 0);
    EXPECT_EQ(CMidiTrill::TrillStep(1, 120, 127), 0);
}

// A trill plays the notes of its voice: a note taken into another voice
// leaves it, as a score opened afresh plays it, and its undo brings the
// trill back.
TEST(MidiNoteGroupsTest, ANoteMovedToAnotherVoiceLeavesTheTrillOfItsOldVoice)
{
    ConvertedScore c;
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 4000);
    CStemChunk* stem = c.s.AddStem(event, 0, kHalf);
    c.s.AddNote(stem, ConvertedScore::StaffPitchOf(60));
    // The staff's name event, as loading the file gives it one.
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CTrillChunkData* trill = TrillOverTheFirstMeasure(c);
    ASSERT_NE(trill, nullptr);
    trill->SetValue(8);
    ASSERT_EQ(Played(MeasureTwinOf(c.s.measure())), Alternating(60, 62, 0, 15, 16));
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        stem->ChangeVoice(&c.s.op(), 1);
        c.s.op().FinishOperation();
        EXPECT_EQ(Played(MeasureTwinOf(c.s.measure())), std::vector<std::string>{"60@0+240"});
        ExpectLikeAFreshConversion(c, "after the voice change");
    });
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure())), std::vector<std::string>{"60@0+240"});
}

TEST(MidiNoteGroupsTest, RecalculatingAgainChangesNothing)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    c.Line(c.s.measure(1), {{67, kHalf}, {69, kHalf}});
    c.Link();
    CStemArticulation turn;
    turn.SetByte(CStemArticulation::kTurn, 1);
    notes[0]->GetStem()->SetArticulationDirect(turn);
    CStemArticulation tenuto;
    tenuto.SetByte(CStemArticulation::kTenuto, 1);
    tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[3]->GetStem()->SetArticulationDirect(tenuto);
    const std::string model = DumpMidi(*c.midi);
    const SmfBytes file = c.Smf(0);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
    EXPECT_EQ(c.Smf(0), file);
}

TEST(MidiNoteGroupsTest, AnArticulationSetThroughTheOperatorIsUndoneInTheMidiFile)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] {
        CStemArticulation set;
        set.SetByte(CStemArticulation::kStaccato, 1);
        set.SetByte(CStemArticulation::kStaccatoPercent, 50);
        c.s.op().BeginOperation(44041);
        notes[1]->GetStem()->SetArticulation(&c.s.op(), set);
        c.s.op().FinishOperation();
        EXPECT_EQ(Twin(notes[1])->GetDuration(), 60);
    });
}

// Of a note's ornaments only the first acts (a glissando passes over the
// others), and none after a style: first by where the groups start, then
// by their kind, whatever the order the note joined them in.
TEST(MidiNoteGroupsTest, ANoteIsPerformedOnlyWithItsFirstOrnament)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "joined in the other order" : "joined in list order");
        const auto join = [reversed](CMidiNote& note, std::vector<CMidiNoteGroup*> groups) {
            if (reversed)
                std::reverse(groups.begin(), groups.end());
            for (CMidiNoteGroup* group : groups)
                note.InsertToGroup(group);
        };
        CMidiNote note(1);
        CMidiTrill trill(2);
        CMidiMordent mordent(3, false);
        CMidiGlissando glissando(4);
        CMidiNoteGroup swing(5, kMidiGroupSwing);
        CMidiStaccatoTenuto staccato(6, true);
        join(note, {&trill, &mordent});
        EXPECT_TRUE(note.ApplyGroup(&trill));
        EXPECT_FALSE(note.ApplyGroup(&mordent));
        note.InsertToGroup(&glissando);
        EXPECT_TRUE(note.ApplyGroup(&glissando));
        EXPECT_TRUE(note.ApplyGroup(&staccato));  // not an ornament: always
        // Joined twice: one membership, the second call reports nothing new.
        EXPECT_FALSE(note.InsertToGroup(&trill));
        EXPECT_EQ(trill.GetNotes().size(), 1u);

        // A style that starts before the ornament.
        CMidiNote earlier(9);
        CMidiNote styled(7);
        styled.SetTime(240);
        CMidiTrill styledTrill(14);
        swing.InsertNote(&earlier);
        join(styled, {&swing, &styledTrill});
        EXPECT_FALSE(styled.ApplyGroup(&styledTrill));
        // A two-note tremolo that starts before a trill on its second note.
        CMidiNote first(10);
        CMidiNote second(11);
        second.SetTime(240);
        CMidiTrill later(12);
        CMidiAltTremolo tremolo(13);
        first.InsertToGroup(&tremolo);
        join(second, {&later, &tremolo});
        EXPECT_FALSE(second.ApplyGroup(&later)) << "the tremolo starts first";
        EXPECT_TRUE(second.ApplyGroup(&tremolo));
        // A group lets go of the notes it is destroyed with.
        {
            CMidiTurn passing(8);
            styled.InsertToGroup(&passing);
            EXPECT_EQ(styled.GetNoteGroups().size(), 3u);
        }
        EXPECT_EQ(styled.GetNoteGroups().size(), 2u);
    }
}

TEST(MidiNoteGroupsTest, DirtyMeasuresAreKeptInPlayingOrderOnceEach)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.Link();
    CMidiPart* part = c.midi->GetPart(0);
    CMidiRecalculator recalculator;
    CMidiMeasure* upper1 = MeasureTwinOf(c.s.measureOf(0, 1));
    CMidiMeasure* lower1 = MeasureTwinOf(c.s.measureOf(1, 1));
    CMidiMeasure* upper0 = MeasureTwinOf(c.s.measureOf(0, 0));
    CMidiMeasure* tempo1 = part->GetSystem(1)->GetTempoMeasure();
    for (int i = 0; i < 3; ++i)
        recalculator.AddDirtyMeasure(upper1);
    recalculator.AddDirtyMeasure(tempo1);
    recalculator.AddDirtyMeasure(upper0);
    recalculator.AddDirtyMeasure(lower1);
    const std::vector<CMidiMeasure*> expected{upper0, lower1, upper1, tempo1};
    EXPECT_EQ(recalculator.GetDirtyMeasures(), expected);
    recalculator.RemoveDirtyMeasure(lower1);
    EXPECT_FALSE(recalculator.HasDirtyMeasure(lower1));
    EXPECT_EQ(recalculator.GetNumDirty(), 3u);
    recalculator.RecalculateDirtyMeasures(true);
    EXPECT_EQ(recalculator.GetNumDirty(), 0u);
    EXPECT_EQ(recalculator.GetRunCount(), 1);
    recalculator.RecalculateDirtyMeasures(true);
    EXPECT_EQ(recalculator.GetRunCount(), 1);  // nothing to do: no run
}

TEST(MidiNoteGroupsTest, AMeasureThatLeavesItsTrackLeavesTheDirtySet)
{
    ConvertedScore c(2);
    c.Link();
    CMidiPart* part = c.midi->GetPart(0);
    CMidiMeasure* twin = MeasureTwinOf(c.s.measure(1));
    twin->MarkForRecalculation(false);
    EXPECT_TRUE(part->GetRecalculator()->HasDirtyMeasure(twin));
    part->GetTrack(1)->RemoveMeasure(twin, false, true);
    EXPECT_EQ(part->GetRecalculator()->GetNumDirty(), 0u);
    part->GetRecalculator()->RecalculateDirtyMeasures(true);
}

// A measure that holds notes marks itself again while its events are taken
// away on its way out of the track: once gone, it is still not listed, and
// the next run reads none of it.  Likewise the measures of a track that
// goes.  A merged line's systems leave the twin this way.
TEST(MidiNoteGroupsTest, AMeasureThatGoesWithItsNotesLeavesNoMarkBehind)
{
    const struct
    {
        const char* name;
        bool wholeTrack;
    } cases[] = {{"the measure removed from its track", false}, {"its whole track removed", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(1), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
        c.Link();
        CMidiPart* part = c.midi->GetPart(0);
        CMidiRecalculator* recalculator = part->GetRecalculator();
        CMidiMeasure* twin = MeasureTwinOf(c.s.measure(1));
        ASSERT_NE(twin, nullptr);
        CMidiTrack* track = twin->GetTrack();
        ASSERT_NE(track, nullptr);
        ASSERT_FALSE(twin->GetEvents().empty());
        std::vector<const CMidiMeasure*> going;
        for (CMidiMeasure* m = each.wholeTrack ? track->GetFirstMeasure() : twin; m != nullptr;
             m = each.wholeTrack ? m->GetNextMeasure() : nullptr) {
            m->MarkForRecalculation(true);
            going.push_back(m);
        }
        if (each.wholeTrack)
            part->RemoveTrack(track, true);
        else
            track->RemoveMeasure(twin, false, true);
        for (const CMidiMeasure* left : recalculator->GetDirtyMeasures())
            EXPECT_EQ(std::find(going.begin(), going.end(), left), going.end()) << "a measure that went is listed";
        for (const CMidiMeasure* gone : going)
            EXPECT_FALSE(recalculator->HasDirtyMeasure(gone));
        recalculator->RecalculateDirtyMeasures(true);
        EXPECT_EQ(recalculator->GetNumDirty(), 0u);
    }
}

// A hairpin from the start of one measure to the end of another, for all
// voices, as one action; null when it could not be made.
CHairpinChunkData* AddHairpin(ConvertedScore& c, CMeasure* from, CMeasure* to)
{
    c.s.op().BeginOperation(44062);
    CHairpinChunkData* hairpin = CHairpinChunkData::Create(&c.s.op(), from, 0, to, 30000, 1);
    if (hairpin != nullptr)
        hairpin->ChangeVoice(&c.s.op(), -1);
    c.s.op().FinishOperation();
    return hairpin;
}

TEST(MidiNoteGroupsTest, ACrescendoRunsTheVelocitiesAlongTheNotesTimes)
{
    // From 40 to 100 over notes at 0, 120, 240 and 360 ticks.
    const long times[] = {0, 120, 240, 360};
    const int expected[] = {40, 60, 80, 100};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CMidiCrescendo::RampVelocity(40, 100, 0, 360, times[i]), expected[i]);
    // Notes that all start together take the begin velocity.
    EXPECT_EQ(CMidiCrescendo::RampVelocity(40, 100, 240, 240, 240), 40);
    // Held to the MIDI range.
    EXPECT_EQ(CMidiCrescendo::RampVelocity(100, 200, 0, 10, 10), 127);
}

TEST(MidiNoteGroupsTest, AHairpinRampsTheVelocitiesOfTheNotesUnderIt)
{
    ConvertedScore c;
    // Four quarters after the hairpin's begin marker.
    std::vector<CNoteChunk*> notes;
    const int pitches[] = {60, 62, 64, 65};
    for (int i = 0; i < 4; ++i) {
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 2000 + 7000 * i);
        notes.push_back(c.s.AddNote(c.s.AddStem(event, 0), ConvertedScore::StaffPitchOf(pitches[i])));
    }
    c.Link();
    CHairpinChunkData* hairpin = AddHairpin(c, c.s.measure(), c.s.measure());
    ASSERT_NE(hairpin, nullptr);
    const int begin = hairpin->GetBeginVelocity();
    const int end = hairpin->GetEndVelocity();
    ASSERT_NE(begin, end) << "a hairpin changes the loudness";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Twin(notes[static_cast<std::size_t>(i)])->GetVelocity(),
                  CMidiCrescendo::RampVelocity(begin, end, 0, 360, 120 * i))
            << i;
    EXPECT_EQ(Twin(notes[0])->GetVelocity(), begin);
    EXPECT_EQ(Twin(notes[3])->GetVelocity(), end);
}

// A hairpin over two measures whose second measure's only note leaves it
// (an undo that takes the note away): the ramp now ends at the last note of
// the first measure, which is recalculated though nothing of it changed.
TEST(MidiNoteGroupsTest, ANoteLeavingAHairpinRampsItsNotesInTheOtherMeasuresAgain)
{
    ConvertedScore c(2);
    std::vector<CNoteChunk*> notes;
    const int pitches[] = {60, 62, 64};
    for (int i = 0; i < 3; ++i) {
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(0), 2000 + 7000 * i);
        notes.push_back(c.s.AddNote(c.s.AddStem(event, 0), ConvertedScore::StaffPitchOf(pitches[i])));
    }
    CNoteChunk* later = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), 2000), 0), ConvertedScore::StaffPitchOf(65));
    c.Link();
    CHairpinChunkData* hairpin = AddHairpin(c, c.s.measure(0), c.s.measure(1));
    ASSERT_NE(hairpin, nullptr);
    const int end = hairpin->GetEndVelocity();
    ASSERT_NE(hairpin->GetBeginVelocity(), end);
    ASSERT_EQ(Twin(later)->GetVelocity(), end) << "the ramp ends at the second measure's note";
    ASSERT_NE(Twin(notes[2])->GetVelocity(), end);

    CMidiNoteGroup* ramp = nullptr;
    for (CMidiNoteGroup* group : Twin(later)->GetNoteGroups())
        if (group->GetType() == kMidiGroupCrescendo)
            ramp = group;
    ASSERT_NE(ramp, nullptr);
    ramp->RemoveNote(Twin(later));
    c.midi->GetPart(0)->GetRecalculator()->RecalculateDirtyMeasures(true);
    EXPECT_EQ(Twin(notes[2])->GetVelocity(), end) << "the first measure's last note ends the ramp now";
    ramp->InsertNote(Twin(later));
    c.midi->GetPart(0)->GetRecalculator()->RecalculateDirtyMeasures(true);
    EXPECT_EQ(Twin(later)->GetVelocity(), end);
}

// A hairpin from the first system to the third: a multi-measure rest made in
// the second moves the third later, so its last note, and with it the ramp
// of the notes in the first system, which nothing else touched.
TEST(MidiNoteGroupsTest, ASystemMovedInTimeRampsTheHairpinOverItAgain)
{
    ConvertedScore c(3);
    std::vector<CNoteChunk*> notes;
    for (int i = 0; i < 2; ++i) {
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(0), 2000 + 14000 * i);
        notes.push_back(c.s.AddNote(c.s.AddStem(event, 0), ConvertedScore::StaffPitchOf(60 + 2 * i)));
    }
    notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(2), 2000), 0), ConvertedScore::StaffPitchOf(67)));
    c.Link();
    CHairpinChunkData* hairpin = AddHairpin(c, c.s.measure(0), c.s.measure(2));
    ASSERT_NE(hairpin, nullptr);
    const int begin = hairpin->GetBeginVelocity();
    const int end = hairpin->GetEndVelocity();
    const auto ramped = [&](int i) {
        return CMidiCrescendo::RampVelocity(begin, end, Twin(notes[0])->GetAbsTime(), Twin(notes[2])->GetAbsTime(),
                                            Twin(notes[static_cast<std::size_t>(i)])->GetAbsTime());
    };
    ASSERT_EQ(Twin(notes[1])->GetVelocity(), ramped(1));
    const int before = Twin(notes[1])->GetVelocity();
    const long lastBefore = Twin(notes[2])->GetAbsTime();

    c.s.op().BeginOperation(44088);
    c.s.manager().GetSystemRef(1)->SetMultiRest(&c.s.op(), 4);
    c.s.op().FinishOperation();
    ASSERT_GT(Twin(notes[2])->GetAbsTime(), lastBefore) << "the third system starts later";
    EXPECT_EQ(Twin(notes[1])->GetVelocity(), ramped(1));
    EXPECT_NE(Twin(notes[1])->GetVelocity(), before);
}

// A tenuto whole note in the last measure is cut at the measure's end: a
// multi-measure rest of four gives it room for its 30 % more, and the rest
// taken away cuts it again (and its undo lets it go on), as a conversion of
// the saved score plays it.
TEST(MidiNoteGroupsTest, ATenutoInTheLastMeasureFollowsTheMeasuresLengthWhenAMultiRestGoes)
{
    ConvertedScore c;
    c.s.system(0)->SetMultiRest(4);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kWhole}});
    CStemArticulation set;
    set.SetByte(CStemArticulation::kTenuto, 1);
    set.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[0]->GetStem()->SetArticulationDirect(set);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    const CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
    ASSERT_EQ(Played(measure), std::vector<std::string>{"60@0+624"});
    ExpectLikeAFreshConversion(c, "with the multi-measure rest");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44089);
        c.s.system(0)->SetMultiRest(&c.s.op(), 0);
        c.s.op().FinishOperation();
        EXPECT_EQ(Played(measure), std::vector<std::string>{"60@0+480"});
        ExpectLikeAFreshConversion(c, "after the multi-measure rest went");
    });
    EXPECT_EQ(Played(measure), std::vector<std::string>{"60@0+480"});
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Played(measure), std::vector<std::string>{"60@0+624"});
    ExpectLikeAFreshConversion(c, "after the undo");
}

TEST(MidiNoteGroupsTest, AnAccelerandoRampsTheTempoInTenthsOfTheLine)
{
    // 100 to 150 % at 120 beats per minute over 1200 ticks inside one system.
    const std::vector<CMidiAccelerando::RampEvent> ramp = CMidiAccelerando::Ramp(0, 1200, 120, 100, 150, 0, 4800);
    ASSERT_EQ(ramp.size(), 10u);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(ramp[k - 1].time, 120 * k);
        EXPECT_EQ(ramp[k - 1].bpm, 120 + k * 120 * 60 / 1080) << k;
    }
    EXPECT_EQ(ramp.front().bpm, 126);
    EXPECT_EQ(ramp[8].bpm, 180);
    EXPECT_EQ(ramp.back().time, 1200);
    EXPECT_EQ(ramp.back().bpm, 0);  // the base tempo (120) comes back
    // Across a barline at 480: each system gets the grid points inside it,
    // the base tempo comes back only where the line ends.
    const auto first = CMidiAccelerando::Ramp(0, 1200, 120, 100, 150, 0, 480);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first.back().time, 480);
    EXPECT_NE(first.back().bpm, 0);
    const auto second = CMidiAccelerando::Ramp(0, 1200, 120, 100, 150, 480, 1440);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().time, 600);
    EXPECT_EQ(second.back().bpm, 0);
    // Too short a line, or no change after the divisions: nothing.
    EXPECT_TRUE(CMidiAccelerando::Ramp(0, 9, 120, 100, 150, 0, 480).empty());
    EXPECT_TRUE(CMidiAccelerando::Ramp(0, 1200, 1, 100, 150, 0, 4800).empty());
}

TEST(MidiNoteGroupsTest, VelocityAsModulationAveragesTheChord)
{
    EXPECT_EQ(CMidiVelocityAsMod::ModulationValue({100, 50}), 9599);
    EXPECT_EQ(CMidiVelocityAsMod::ModulationValue({127}), 16255);
    EXPECT_EQ(CMidiVelocityAsMod::ModulationValue({64}), 8191);
    EXPECT_EQ(CMidiVelocityAsMod::ModulationValue({}), 0);
}

// A dynamic mark whose undo takes it away gives the later measures their
// loudness back: their events lose the mark with its chunk, and their
// twins play again.
TEST(MidiNoteGroupsTest, AnUndoneDynamicMarkGivesTheLaterMeasuresTheirLoudnessBack)
{
    for (const int kind : {0, 1, 6}) {
        SCOPED_TRACE(kind);
        ConvertedScore c(3);
        const int pitches[3][2] = {{60, 64}, {62, 65}, {64, 67}};
        for (int i = 0; i < 3; ++i)
            c.Line(c.s.measure(i), {{pitches[i][0], kQuarter}, {pitches[i][1], kQuarter}});
        c.Link();
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                CScopedScoreAction action(&c.s.op(), 44000);
                ASSERT_NE(CDynaSymbolChunk::Create(&c.s.op(), c.s.measure(0), kind, 30000), nullptr);
            },
            false);
        ASSERT_TRUE(c.s.undo().Undo());
        for (int i = 0; i < 3; ++i)
            for (CVerticalEventChunk* event : c.s.measure(i)->GetVerticalEvents())
                for (CNoteBaseChunk* note = event->GetVoiceChunk(0)->GetFirstNote(); note != nullptr;
                     note = event->GetVoiceChunk(0)->GetNextNote(note))
                    EXPECT_EQ(Twin(note)->GetVelocity(), note->GetVelocity()) << "measure " << i;
    }
}

// A dynamic mark moved past notes (as respacing moves it after the notes
// have moved) changes what they play at, and one moved past the other mark
// of its measure the loudness the measure hands on: the twin plays as a
// fresh conversion does, after the move, its undo and its redo.
TEST(MidiNoteGroupsTest, ADynamicMarkMovedPastNotesOrAnotherMarkChangesWhatTheyPlayAt)
{
    const struct
    {
        const char* name;
        int marks[2][2];  // kind, position; a kind of -1 is no mark
        int to;           // where the second mark moves
    } cases[] = {{"past the notes after it", {{-1, 0}, {3, 14100}}, 30000},
                 {"past the notes before it", {{-1, 0}, {3, 30000}}, 2000},
                 {"past the other mark", {{1, 10000}, {5, 20000}}, 5000}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kQuarter}});
        c.Line(c.s.measure(1), {{62, kQuarter}, {65, kQuarter}});
        CDynaSymbolChunk* moved = nullptr;
        for (const auto& [kind, position] : each.marks)
            if (kind >= 0)
                moved = c.s.AddDynamics(c.s.measure(0), position, kind);
        c.s.staff(0)->RecalculateDynamicsInfo();
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before");
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44000);
            moved->MoveTo(&c.s.op(), each.to);
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A dynamic mark given a new volume, by its own dialog or for every mark of
// its kind, changes what the notes after it play at, those before a later
// mark of its own measure too: the twin plays as a fresh conversion does,
// after the change, its undo and its redo.
TEST(MidiNoteGroupsTest, ANewVolumeOfADynamicMarkReachesTheNotesOfItsOwnMeasure)
{
    const struct
    {
        const char* name;
        bool all;
    } cases[] = {{"the mark alone", false}, {"every mark of its kind", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kQuarter}});
        c.Line(c.s.measure(1), {{62, kQuarter}, {65, kQuarter}});
        // The notes at 8192 and 16384 play under the first mark; the second
        // ends the measure.
        CDynaSymbolChunk* mark = c.s.AddDynamics(c.s.measure(0), 5000, 3);
        c.s.AddDynamics(c.s.measure(0), 20000, 6);
        c.s.staff(0)->RecalculateDynamicsInfo();
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before");
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44000);
            if (each.all)
                c.s.score().ChangeAllDynamicSymbolsVolumes(&c.s.op(), 45, mark->GetKind());
            else
                mark->ChangeVolume(&c.s.op(), 45);
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// The first note under a hairpin moved behind the others stays under it:
// the ramp runs from the note that now comes first, and of two hairpins
// over the same notes the one that now starts later has the last word, as
// a fresh conversion plays them, after the move, its undo and its redo.
TEST(MidiNoteGroupsTest, AHairpinsFirstNoteMovedBehindTheOthersRampsFromTheNewFirst)
{
    const struct
    {
        const char* name;
        bool second;  // a decrescendo from the second note on as well
    } cases[] = {{"one hairpin", false}, {"two hairpins", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c;
        std::vector<CVerticalEventChunk*> events;
        const int pitches[] = {60, 62, 64, 65};
        for (int i = 0; i < 4; ++i) {
            events.push_back(c.s.AddEvent(c.s.measure(), 2000 + 7000 * i));
            c.s.AddNote(c.s.AddStem(events.back(), 0), ConvertedScore::StaffPitchOf(pitches[i]));
        }
        c.s.staff(0)->RecalculateDynamicsInfo();
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        const auto add = [&](int from, LongChunkSubType kind) {
            c.s.op().BeginOperation(44062);
            CHairpinChunkData* hairpin =
                CHairpinChunkData::Create(&c.s.op(), c.s.measure(), from, c.s.measure(), 30000, kind);
            if (hairpin != nullptr)
                hairpin->ChangeVoice(&c.s.op(), -1);
            c.s.op().FinishOperation();
            return hairpin;
        };
        ASSERT_NE(add(0, kLongChunkCrescendo), nullptr);
        if (each.second)
            ASSERT_NE(add(8000, kLongChunkDecrescendo), nullptr);
        ExpectLikeAFreshConversion(c, "before");
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), 44000);
            events[0]->MoveTo(&c.s.op(), 27000);
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A group that performs nothing and lists the measures it was performed in.
class RecalculationProbe : public CMidiNoteGroup
{
public:
    RecalculationProbe() : CMidiNoteGroup(2, kMidiGroupTrill) {}
    void RecalculateGroup(CMidiMeasure* measure) override { performed.push_back(measure); }
    std::vector<CMidiMeasure*> performed;
};

// A measure marked dirty brings its system's tempo-track measure along, and
// the model's default tempo goes back to the start of the first tempo
// measure; a recalculation with nothing dirty touches nothing, not even
// the default tempo.
TEST(MidiNoteGroupsTest, ADirtyMeasureBringsItsSystemsTempoMeasureAlong)
{
    ConvertedScore c(6);
    c.Link();
    CMidiPart* part = c.midi->GetPart(0);
    CMidiRecalculator* recalculator = part->GetRecalculator();
    RecalculationProbe probe;
    for (int i = 0; i < 6; ++i) {
        probe.AddMeasureAssociation(part->GetSystem(i)->GetTempoMeasure());
        probe.AddMeasureAssociation(MeasureTwinOf(c.s.measure(i)));
    }
    CMidiTempo* defaultTempo = c.midi->GetDefaultTempoEvent();
    ASSERT_NE(defaultTempo, nullptr);
    CMidiMeasure* firstTempoMeasure = part->GetSystem(0)->GetTempoMeasure();
    ASSERT_EQ(defaultTempo->GetMeasure(), firstTempoMeasure);
    // Taken out of its measure, as an edit of the tempo track may leave it.
    defaultTempo->RemoveSelfFromMeasure(firstTempoMeasure, false);
    recalculator->RecalculateDirtyMeasures(true);
    EXPECT_EQ(defaultTempo->GetMeasure(), nullptr) << "nothing was dirty";
    EXPECT_TRUE(probe.performed.empty());

    CMidiMeasure* fifth = MeasureTwinOf(c.s.measure(4));
    for (int i = 0; i < 3; ++i)
        fifth->MarkForRecalculation(false);
    const int runs = recalculator->GetRunCount();
    recalculator->RecalculateDirtyMeasures(true);
    EXPECT_EQ(recalculator->GetRunCount(), runs + 1);
    EXPECT_EQ(probe.performed, (std::vector<CMidiMeasure*>{fifth, part->GetSystem(4)->GetTempoMeasure()}))
        << "once each, the staff's measure before the tempo track's";
    EXPECT_EQ(defaultTempo->GetMeasure(), firstTempoMeasure);
    EXPECT_EQ(defaultTempo->GetTime(), 0);
}

// Start times are moved from the first dirty system that is not locked to
// its time signature on; dirty locked systems move none.  The fourth system
// plays as written and its content grew by a quarter unnoticed.
TEST(MidiNoteGroupsTest, StartTimesMoveFromTheFirstUnlockedDirtySystemOn)
{
    const struct
    {
        const char* name;
        std::vector<int> dirty;
        bool moved;
    } cases[] = {
        {"a locked system", {1}, false},
        {"a locked and an unlocked system", {1, 3}, true},
        {"the unlocked system", {3}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(6);
        c.s.system(3)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.Line(c.s.measure(3), {{60, kHalf}});
        c.Link();
        CMidiPart* part = c.midi->GetPart(0);
        CMidiRecalculator* recalculator = part->GetRecalculator();
        ASSERT_FALSE(part->GetSystem(3)->IsLockedToTimeSignature());
        ASSERT_TRUE(part->GetSystem(1)->IsLockedToTimeSignature());
        ASSERT_EQ(part->GetSystem(4)->GetStartTime(), 3 * 480 + 240);
        // A quarter rest after the half note, the marks it made forgotten.
        c.s.AddRestTo(c.s.AddEvent(c.s.measure(3), 20000), 0, kQuarter);
        c.s.system(3)->SetupTimePositions();
        for (CMidiMeasure* pending : std::vector<CMidiMeasure*>(recalculator->GetDirtyMeasures()))
            recalculator->RemoveDirtyMeasure(pending);
        ASSERT_EQ(part->GetSystem(4)->GetStartTime(), 3 * 480 + 240);
        for (const int system : row.dirty)
            MeasureTwinOf(c.s.measure(system))->MarkForRecalculation(false);
        recalculator->RecalculateDirtyMeasures(true);
        EXPECT_EQ(part->GetSystem(4)->GetStartTime(), 3 * 480 + (row.moved ? 360 : 240));
        EXPECT_EQ(part->GetSystem(5)->GetStartTime(), 4 * 480 + (row.moved ? 360 : 240));
    }
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A note inserted where no event stood makes a new event: it plays at the
// loudness of the mark in force there (in its own measure or carried from
// an earlier one), and goes back to the loudness without the mark when the
// mark's insertion is undone.
TEST(MidiNoteGroupsTest, ANewEventPlaysAtTheMarkInForce)
{
    for (const int measureIndex : {0, 1}) {
        SCOPED_TRACE(measureIndex);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}});
        c.Line(c.s.measure(1), {{62, kQuarter}});
        c.Link();
        {
            CScopedScoreAction action(&c.s.op(), 44000);
            ASSERT_NE(CDynaSymbolChunk::Create(&c.s.op(), c.s.measure(0), 6, 0), nullptr);
        }
        CMeasure* measure = c.s.measure(measureIndex);
        // The note of the next measure plays under the carried mark (the
        // mark of the first measure stands after its first event).
        CNoteBaseChunk* carried = c.s.measure(1)->GetVerticalEvents().front()->GetVoiceChunk(0)->GetFirstNote();
        const int marked = Twin(carried)->GetVelocity();
        const auto expectMarked = [&] {
            for (CVerticalEventChunk* event : measure->GetVerticalEvents()) {
                if (measureIndex == 0 && event->GetLogicalPos() == 0)
                    continue;
                EXPECT_NE(event->GetDyna(), nullptr);
                for (CNoteBaseChunk* note = event->GetVoiceChunk(0)->GetFirstNote(); note != nullptr;
                     note = event->GetVoiceChunk(0)->GetNextNote(note))
                    EXPECT_EQ(Twin(note)->GetVelocity(), marked);
            }
        };
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44009);
            ASSERT_NE(measure->InsertNoteAtPercentPos(&c.s.op(), 67, 0.75, 0x80, 0), nullptr);
            c.s.op().FinishOperation();
            ASSERT_EQ(measure->GetVerticalEvents().size(), 2u);
            expectMarked();
        });
        // The event made again by redo.
        expectMarked();
    }
}

// A velocity given to a chord under a soft dynamic mark asks for a base
// velocity of many times the velocity (none at all plays under a mark of
// no volume).  The note keeps the base the file holds: before, it kept the
// whole figure and the save wrapped it round to a byte, so that a hairpin
// over the chord, which ramps from its first note's base, played other
// velocities live than once the file was opened again.  Each step is
// compared with a fresh conversion, and the edit's undo and redo with the
// saves and MIDI files before and after it.
TEST(MidiNoteGroupsTest, AVelocityUnderASoftMarkKeepsABaseTheFileHolds)
{
    const struct
    {
        const char* what;
        int kind;  // of the dynamic mark
        int velocity;
    } cases[] = {
        {"a mark of no volume", 0, 17},
        {"a mark of no volume, the loudest velocity", 0, 127},
        {"pppp", 13, 127},
        {"mf", 7, 100},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ConvertedScore c(2);
        std::vector<CVerticalEventChunk*> events;
        for (int m = 0; m < 2; ++m)
            for (int i = 0; i < 2; ++i) {
                CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(m), 4000 + 14000 * i);
                c.s.AddNote(c.s.AddStem(event, 0, kHalf), ConvertedScore::StaffPitchOf(i == 0 ? 65 : 67));
                events.push_back(event);
            }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        {
            CScopedScoreAction action(&c.s.op(), 44000);
            ASSERT_NE(CDynaSymbolChunk::Create(&c.s.op(), c.s.measure(0), row.kind, 1000), nullptr);
        }
        ASSERT_NE(AddHairpin(c, c.s.measure(0), c.s.measure(1)), nullptr);
        c.s.staff()->CheckLongSymbols();
        ExpectLikeAFreshConversion(c, "with the hairpin");
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                CScopedScoreAction action(&c.s.op(), 44000);
                events[0]->SetVelocity(&c.s.op(), row.velocity);
            },
            false);
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
        ASSERT_TRUE(c.s.undo().Redo());
        ExpectLikeAFreshConversion(c, "after the second redo");
    }
}

// A group whose figure repeats one of two notes, as a two-note tremolo's
// strokes repeat either of its notes: which one the next recalculation
// repeats is the test's to choose.
class CRepeatingGroup : public CMidiNoteGroup
{
public:
    CRepeatingGroup() : CMidiNoteGroup(21, kMidiGroupAltTremolo) {}
    CMidiNote* repeated = nullptr;
    void RecalculateGroup(CMidiMeasure* measure) override
    {
        const std::vector<CMidiTrackEvent*> reuse = AddedIn(measure);
        std::size_t index = 0;
        for (long time : {240L, 300L})
            MakeFigureNote(repeated, reuse, index, time, 60, repeated->GetPitch());
        RemoveAdded(reuse, index);
    }
};

// The notes a figure made before are made again in its next layout where
// they fit: one made for one note that now repeats another sounds on the
// other's instrument, as a new one would.  A tremolo's strokes kept the
// instrument they were made with when the list they come from had shifted,
// and played on the other note's channel.
TEST(MidiNoteGroupsTest, AFigureNoteMadeAgainForAnotherNoteTakesItsInstrument)
{
    ConvertedScore c(1);
    CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(0), 4000);
    CNoteChunk* upper = c.s.AddNote(c.s.AddStem(event, 0, kQuarter), ConvertedScore::StaffPitchOf(72));
    CNoteChunk* lower = c.s.AddNote(c.s.AddStem(event, 1, kQuarter), ConvertedScore::StaffPitchOf(64));
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_NE(Twin(upper)->GetInstrument(), Twin(lower)->GetInstrument());
    CMidiMeasure* measure = Twin(upper)->GetMeasure();
    CRepeatingGroup group;
    group.InsertNote(Twin(upper));
    group.InsertNote(Twin(lower));
    for (CNoteChunk* repeated : {upper, lower, upper}) {
        SCOPED_TRACE(repeated == upper ? "repeating the upper note" : "repeating the lower note");
        group.repeated = Twin(repeated);
        group.RecalculateGroup(measure);
        ASSERT_EQ(group.GetAddedEvents().size(), 2u);
        for (CMidiTrackEvent* made : group.GetAddedEvents()) {
            const auto* note = dynamic_cast<const CMidiNote*>(made);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetPitch(), Twin(repeated)->GetPitch());
            EXPECT_EQ(note->GetInstrument(), Twin(repeated)->GetInstrument()) << "at " << note->GetTime();
        }
    }
    group.RemoveAddedEvents();
    group.RemoveNote(Twin(upper));
    group.RemoveNote(Twin(lower));
}

} // namespace
} // namespace qn::test
