// The automatic drum track of a converted score: the score's plan of drum
// patterns laid over the part's systems on the percussion instrument, the
// fill of one measure, and the plan's edit undone and redone.
#include "ConvertedScore.h"

#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Settings/DrumData.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/Score2Midi.h"
#include "UI/Console/TrPlayCtrls.h"
#include "Undo/ScoreOperator.h"
#include "Score/Settings/DrumPatternList.h"
#include "../Structure/StructureTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qn::test {
namespace {

// The notes of a measure: "key@time+length".
std::vector<std::string> Hits(const CMidiMeasure* measure)
{
    std::vector<std::string> hits;
    if (measure != nullptr)
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                hits.push_back(std::to_string(note->GetPitch()) + "@" + std::to_string(note->GetTime()) + "+" +
                               std::to_string(note->GetDuration()));
    return hits;
}

std::vector<int> Controllers(const CMidiMeasure* measure)
{
    std::vector<int> controllers;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
            controllers.push_back(control->GetControllerNumber());
    return controllers;
}

const std::vector<std::string> kClick = {"77@0+120", "77@120+120", "77@240+120", "77@360+120"};

CDrumPatternList Plan(const std::vector<std::pair<const char*, uint32_t>>& placements)
{
    CDrumPatternList plan;
    plan.RemoveAll();
    for (const auto& [name, first] : placements)
        plan.Add(name, first);
    return plan;
}

void SetDrumTrack(ConvertedScore& c, const CDrumPatternList& plan, CPart* part)
{
    CScopedScoreAction action(&c.s.op(), 44156);
    c.s.score().SetDrumTrack(&c.s.op(), plan, part);
}

// Two half notes in every system of the score, its staff names made and
// its twin linked, as opening a score does.
void LinkWithNotes(ConvertedScore& c, int systems)
{
    for (int system = 0; system < systems; ++system)
        c.Line(c.s.measure(system), {{60, kHalf}, {64, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
}

TEST(AutoDrumTrackTest, ThePlanPlaysOverTheSystemsOnThePercussionChannel)
{
    ConvertedScore c(4);
    for (int m = 0; m < 4; ++m)
        c.Line(c.s.measure(m), {{60, kWhole}});
    c.Link();
    CMidiPart* part = c.midi->GetPart(0);
    ASSERT_EQ(part->GetAutoDrumTrack(), nullptr);
    // Click 4_4 over measures 0 and 1, silence over 2, Click 4_4 again from 3.
    const CDrumPatternList plan = Plan({{"Click 4_4", 0}, {"", 2}, {"Click 4_4", 3}});
    ExpectUndoRedoWithMidi(c, [&] { SetDrumTrack(c, plan, &c.s.part()); });
    CMidiTrack* drums = part->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(part->FindTrack(drums), part->GetNumTracks() - 1) << "after the staves' tracks";
    EXPECT_FALSE(drums->IsEditable());
    EXPECT_TRUE(drums->GetStyles().IsEmpty());
    ASSERT_EQ(drums->GetMeasureCount(), 4);
    EXPECT_EQ(Hits(drums->GetMeasure(0)), kClick);
    EXPECT_EQ(Hits(drums->GetMeasure(1)), kClick);
    EXPECT_TRUE(Hits(drums->GetMeasure(2)).empty());
    EXPECT_EQ(Hits(drums->GetMeasure(3)), kClick);
    EXPECT_EQ(Controllers(drums->GetMeasure(0)), (std::vector<int>{10, 7})) << "pan and volume in the first measure";
    EXPECT_TRUE(Controllers(drums->GetMeasure(1)).empty());
    // Every hit plays on the percussion instrument.
    CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
    ASSERT_NE(percussion, nullptr);
    for (const CMidiTrackEvent* event : drums->GetMeasure(0)->GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event))
            EXPECT_EQ(note->GetInstrument(), percussion);
    EXPECT_EQ(MidiModelFaults(*c.midi), "");

    // Recalculating the part leaves the track as it is; an empty plan takes
    // it away.
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
    ExpectUndoRedoWithMidi(c, [&] { SetDrumTrack(c, Plan({}), &c.s.part()); });
    EXPECT_EQ(part->GetAutoDrumTrack(), nullptr);
}

TEST(AutoDrumTrackTest, APlanOfMissingPatternsMakesNoTrack)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Link();
    SetDrumTrack(c, Plan({{"No Such Pattern", 0}}), &c.s.part());
    EXPECT_EQ(c.midi->GetPart(0)->GetAutoDrumTrack(), nullptr);
    EXPECT_EQ(c.s.score().GetDrumPart(), &c.s.part()) << "the plan is kept for when the pattern comes";
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), nullptr);
    EXPECT_EQ(c.midi->GetPart(0)->GetAutoDrumTrack(), nullptr) << "no part, no track";
}

TEST(AutoDrumTrackTest, OneMeasuresFillFromAPattern)
{
    ConvertedScore c(3);
    c.Link();
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    // A pattern of two measures of four beats, division 120 (a beat 120
    // ticks): a hit at or past the measure's length ends the scan, one
    // that would pass the measure's end is cut there.
    CDrumData pattern;
    pattern.m_nBeats = 4;
    pattern.AddEvent({0, 0, 0, 36, 2000, 100});    // measure 0: kick, two beats
    pattern.AddEvent({0, 3, 500, 38, 1000, 90});   // snare at 3.5 beats, cut to half a beat
    pattern.AddEvent({1, 1, 0, 42, 500, 70});      // measure 1: hi-hat on beat 2
    pattern.AddEvent({1, 4, 0, 49, 1000, 70});     // past the measure: the scan ends
    pattern.AddEvent({1, 2, 0, 42, 500, 70});      // after it: never reached
    CMidiMeasure* second = drums->GetMeasure(1);
    second->UpdateDrumTrack(&pattern);
    EXPECT_EQ(Hits(second), (std::vector<std::string>{"42@120+60"})) << "system 1 plays pattern measure 1";
    CMidiMeasure* first = drums->GetMeasure(0);
    first->UpdateDrumTrack(&pattern);
    EXPECT_EQ(Hits(first), (std::vector<std::string>{"36@0+240", "38@420+60"}));
    EXPECT_EQ(Controllers(first), (std::vector<int>{10, 7})) << "the pan and volume are kept";
    // A system that stands for three measures plays the pattern three
    // times, from pattern measure k on.
    CMidiSystem* third = c.midi->GetPart(0)->GetSystem(2);
    third->SetMultiRest(3);
    CMidiMeasure* rests = drums->GetMeasure(2);
    rests->UpdateDrumTrack(&pattern);
    EXPECT_EQ(Hits(rests), (std::vector<std::string>{"36@0+240", "38@420+60", "42@600+60", "36@960+240",
                                                     "38@1380+60"}));
    // A null pattern empties the measure.
    rests->UpdateDrumTrack(nullptr);
    EXPECT_TRUE(Hits(rests).empty());
    third->SetMultiRest(1);
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

TEST(AutoDrumTrackTest, TheDrumPartAndPlanAreSavedAndLoaded)
{
    ConvertedScore c(3);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Link();
    SetDrumTrack(c, Plan({{"Click 4_4", 0}, {"", 1}, {"Click 3_4", 2}}), &c.s.part());
    const std::vector<char> saved = SaveBytes(c.s.score());

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    CScore* score = doc.GetScore();
    ASSERT_EQ(score->GetDrumPart(), score->GetPart(0));
    EXPECT_TRUE(score->GetDrumPatternList() == c.s.score().GetDrumPatternList());
    // Saved again and read back, the plan keeps its bytes.
    const std::vector<char> again = SaveBytes(*score);
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    EXPECT_TRUE(SaveBytes(*third.GetScore()) == again);
    EXPECT_TRUE(third.GetScore()->GetDrumPatternList() == c.s.score().GetDrumPatternList());
    auto* midi = new CMidi;
    midi->CreateMidi(&doc);
    midi->SetNewCorrespondingScore(score);
    doc.SetMidi(midi);
    CMidiTrack* drums = midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr) << "opening the score makes the track";
    EXPECT_EQ(Hits(drums->GetMeasure(0)), kClick);
    EXPECT_TRUE(Hits(drums->GetMeasure(1)).empty());
    EXPECT_EQ(Hits(drums->GetMeasure(2)).size(), 3u);
}

// The drum track's pan and volume set in the console are saved and, when
// the score is opened again, play from the percussion instrument; a score
// saved without its twin keeps what it read.
TEST(AutoDrumTrackTest, TheDrumTracksPanAndVolumeAreSavedAndLoaded)
{
    ConvertedScore c(2);
    LinkWithNotes(c, 2);
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
    ASSERT_NE(percussion, nullptr);
    {
        CScopedScoreAction action(&c.s.op(), kChangeControllerCaption);
        percussion->OpSetControlAtTime(&c.s.op(), 0, 10, 30 << 7);
        percussion->OpSetControlAtTime(&c.s.op(), 0, 7, 23 << 7);
        RecordInstrumentChanges(&c.s.op(), percussion, kChangeControllerCaption, [&] {
            percussion->SetPan(30);
            percussion->SetVolume(23);
        });
    }
    const std::vector<char> saved = SaveBytes(c.s.score());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    // Saved again without a twin, then opened.
    CQuillatone4Doc reopened;
    ASSERT_TRUE(LoadScore(reopened, SaveBytes(*doc.GetScore())).loaded);
    CMidi& opened = ConvertAsOpened(reopened);
    CMidiTrack* drums = opened.GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    std::vector<int> values;
    for (const CMidiTrackEvent* event : drums->GetMeasure(0)->GetEvents())
        if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
            values.push_back(control->GetValue() >> 7);
    EXPECT_EQ(values, (std::vector<int>{30, 23}));
    const CMidiInstrument* played = opened.GetInstrumentList()->GetPercussionInstrumentIfAny();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->GetPan(), 30);
    EXPECT_EQ(played->GetVolume(), 23);
    EXPECT_TRUE(SavedFiles(opened) == SavedFiles(*c.midi));
}

// The console's transposition, mute and solo of the drum track's own kit:
// no staff record would keep them for it, so it takes none and the twin
// plays as one converted afresh from the save; a melodic instrument takes
// them.  Muted, the kit's volume was written as 0, and transposed its keys
// (each a drum of its own) moved, and the save read back gave neither.
TEST(AutoDrumTrackTest, TheDrumKitTakesNoTranspositionMuteOrSoloOfItsOwn)
{
    ConvertedScore c(2);
    LinkWithNotes(c, 2);
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
    ASSERT_NE(percussion, nullptr);
    ASSERT_TRUE(percussion->IsListDrumKit());
    CMidiInstrument* melody = StaffInstrument(c.s.staff(0), 0);
    ASSERT_NE(melody, nullptr);
    EXPECT_FALSE(melody->IsListDrumKit());
    const SmfBytes before = c.Smf(0);
    const auto console = [&c](CMidiInstrument* instrument, const std::function<void()>& change) {
        CScopedScoreAction action(&c.s.op(), kChangeControllerCaption);
        RecordInstrumentChanges(&c.s.op(), instrument, kChangeControllerCaption, change);
    };
    console(percussion, [&] { percussion->SetTransposition(5); });
    EXPECT_EQ(percussion->GetTransposition(), 0);
    EXPECT_EQ(c.Smf(0), before) << "the drums sound as before";
    ExpectLikeAFreshConversion(c, "after the drums' transposition");
    console(percussion, [&] { percussion->SetMute(true); });
    EXPECT_FALSE(percussion->GetMute());
    EXPECT_EQ(c.Smf(0), before) << "the drums sound as before";
    ExpectLikeAFreshConversion(c, "after the drums' mute");
    console(percussion, [&] { percussion->SetSolo(true); });
    EXPECT_EQ(c.midi->GetInstrumentList()->GetSoloInstrument(), nullptr);
    EXPECT_FALSE(melody->GetMute());
    ExpectLikeAFreshConversion(c, "after the drums' solo");
    // A melodic instrument takes all three; its solo mutes the drums.
    console(melody, [&] { melody->SetTransposition(5); });
    EXPECT_EQ(melody->GetTransposition(), 5);
    ExpectLikeAFreshConversion(c, "after the melody's transposition");
    console(melody, [&] { melody->SetMute(true); });
    EXPECT_TRUE(melody->GetMute());
    ExpectLikeAFreshConversion(c, "after the melody's mute");
    console(melody, [&] { melody->SetSolo(true); });
    EXPECT_TRUE(melody->GetSolo());
    EXPECT_TRUE(percussion->GetMute());
    ExpectLikeAFreshConversion(c, "after the melody's solo");
}

TEST(AutoDrumTrackTest, ANewSystemIsFilledAndTheFileHasTheDrumsOnChannel10)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Link();
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    c.midi->GetPart(0)->AppendNewSystem(false);
    ASSERT_EQ(drums->GetMeasureCount(), 3);
    EXPECT_EQ(Hits(drums->GetMeasure(2)), kClick);
    // The hits play on the percussion channel, the tenth.
    const CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
    ASSERT_NE(percussion, nullptr);
    EXPECT_EQ(percussion->GetChannel(), 9);
}

// A system inserted before the first one and undone: the drum track's pan
// and volume go on at the start of its new first measure, and come back
// to the old one with the undo, ahead of the hits of their moment.  Before,
// the drums played without them after the undo when the plan began after
// the first measure, and after the first hits when it began there.
TEST(AutoDrumTrackTest, ThePanAndVolumeFollowTheFirstMeasureThroughASystemInsertedBeforeIt)
{
    for (const uint32_t planFrom : {0u, 2u}) {
        SCOPED_TRACE("the plan from measure " + std::to_string(planFrom));
        ConvertedScore c(3);
        LinkWithNotes(c, 3);
        {
            CScopedScoreAction action(&c.s.op(), 44000);
            c.s.system(0)->SetTimeSignature(&c.s.op(), 6, 4);
        }
        SetDrumTrack(c, Plan({{"Click 4_4", planFrom}}), &c.s.part());
        CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
        ASSERT_NE(drums, nullptr);
        const std::vector<int> start = {10, 7};
        ASSERT_EQ(Controllers(drums->GetFirstMeasure()), start);
        ExpectUndoRedoWithMidi(c, [&] {
            // As the editor inserts a system above the first line: the
            // signatures that began the line begin it at the new system.
            CScopedScoreAction action(&c.s.op(), 44005);
            CSystem* added = c.s.manager().InsertNewSystem(&c.s.op(), 0, true);
            c.s.system(1)->MoveSignaturesTo(&c.s.op(), added);
        });
        EXPECT_EQ(Controllers(drums->GetFirstMeasure()), start) << "after the redo";
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Controllers(drums->GetFirstMeasure()), start) << "after the undo";
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// Filling the drum track again from a system on (a time signature or
// the plan changed there) keeps the percussion's program change at its
// start: the track's use of the instrument keeps it.  Before, a first
// measure filled again while later ones held hits lost it, and the undo of
// such a change then played the drums without their program.
TEST(AutoDrumTrackTest, AFillAgainKeepsThePercussionsProgramChange)
{
    ConvertedScore c(3);
    LinkWithNotes(c, 3);
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    const auto programChanges = [&] {
        int count = 0;
        for (const CMidiTrackEvent* event : drums->GetMeasure(0)->GetEvents())
            if (const auto* change = dynamic_cast<const CMidiProgramChange*>(event); change != nullptr && change->IsDefault())
                ++count;
        return count;
    };
    ASSERT_EQ(programChanges(), 1);
    const std::vector<SmfBytes> files = SavedFiles(*c.midi);
    for (int from = 0; from < 3; ++from) {
        SCOPED_TRACE("filled again from system " + std::to_string(from));
        drums->UpdateDrumTrack(c.midi->GetPart(0)->GetSystem(from));
        EXPECT_EQ(programChanges(), 1);
        EXPECT_TRUE(SavedFiles(*c.midi) == files);
    }
    ExpectLikeAFreshConversion(c, "after the fills");
    // A plan without hits takes the program change with the last hit.
    drums->GetMeasure(0)->UpdateDrumTrack(nullptr);
    drums->GetMeasure(1)->UpdateDrumTrack(nullptr);
    drums->GetMeasure(2)->UpdateDrumTrack(nullptr);
    EXPECT_EQ(programChanges(), 0);
}

// The automatic drum track's name is the program's own: the score keeps
// none for it and every fill makes the track afresh, so a rename (the
// console's name box) records nothing.  Before, a name event went into the
// track's first measure and a redo after the plan's own undo and redo lost
// it (the played file then differed from the one after the rename).
TEST(AutoDrumTrackTest, TheDrumTrackKeepsItsNameAndARenameRecordsNothing)
{
    ConvertedScore c(3);
    LinkWithNotes(c, 3);
    SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part());
    CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    const std::string name(drums->GetName().GetString());
    const std::vector<char> save = SaveBytes(c.s.score());
    const std::vector<SmfBytes> files = SavedFiles(*c.midi);
    const unsigned steps = c.s.undo().GetUndoStackLength();
    {
        CScopedScoreAction action(&c.s.op(), 44133);
        EXPECT_FALSE(drums->OpSetName(&c.s.op(), CString("Oboe")));
    }
    EXPECT_EQ(c.s.undo().GetUndoStackLength(), steps);
    EXPECT_EQ(std::string(drums->GetName().GetString()), name);
    EXPECT_TRUE(SaveBytes(c.s.score()) == save);
    EXPECT_TRUE(SavedFiles(*c.midi) == files);
    // The plan's undo and redo give the same track back.
    ASSERT_TRUE(c.s.undo().Undo());
    ASSERT_TRUE(c.s.undo().Redo());
    EXPECT_TRUE(SaveBytes(c.s.score()) == save);
    EXPECT_TRUE(SavedFiles(*c.midi) == files);
    ExpectLikeAFreshConversion(c, "after the plan's redo");
}

// The drum strip's volume or pan set in the console while stopped (its
// controller at time 0 and the percussion instrument's value, one step,
// kept by the score's save):
// the step's undo gives the instrument its value back, and its redo after
// the plan's own undo and redo (which makes the track anew) gives the new
// track the value again.  Before, the undo left the instrument's value, the
// plan's redo filled the track from it and the step's redo then found no
// controller of its own.
TEST(AutoDrumTrackTest, TheDrumStripsVolumeAndPanComeBackWithThePlansUndoAndRedo)
{
    const struct
    {
        int controller;
        int value;
    } cases[] = {{7, 23}, {10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE("controller " + std::to_string(c.controller));
        ConvertedScore score(2);
        LinkWithNotes(score, 2);
        const std::vector<SmfBytes> none = SavedFiles(*score.midi);
        SetDrumTrack(score, Plan({{"Click 4_4", 0}}), &score.s.part());
        CMidiInstrument* percussion = score.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
        ASSERT_NE(percussion, nullptr);
        const int old = c.controller == 7 ? percussion->GetVolume() : percussion->GetPan();
        const std::vector<char> planned = SaveBytes(score.s.score());
        const std::vector<SmfBytes> plannedFiles = SavedFiles(*score.midi);
        {
            CScopedScoreAction action(&score.s.op(), kChangeControllerCaption);
            percussion->OpSetControlAtTime(&score.s.op(), 0, c.controller, c.value << 7);
            RecordInstrumentChanges(&score.s.op(), percussion, kChangeControllerCaption, [&] {
                if (c.controller == 7)
                    percussion->SetVolume(c.value);
                else
                    percussion->SetPan(c.value);
            });
        }
        const auto value = [&] { return c.controller == 7 ? percussion->GetVolume() : percussion->GetPan(); };
        const std::vector<char> changed = SaveBytes(score.s.score());
        const std::vector<SmfBytes> changedFiles = SavedFiles(*score.midi);
        EXPECT_NE(changed, planned) << "the score keeps the drum track's pan and volume";
        EXPECT_NE(changedFiles, plannedFiles);
        ExpectLikeAFreshConversion(score, "after the change");

        ASSERT_TRUE(score.s.undo().Undo());
        EXPECT_EQ(value(), old) << "the undo gives the instrument its value back";
        EXPECT_TRUE(SaveBytes(score.s.score()) == planned);
        EXPECT_TRUE(SavedFiles(*score.midi) == plannedFiles);
        ASSERT_TRUE(score.s.undo().Undo());
        EXPECT_TRUE(SavedFiles(*score.midi) == none);
        ASSERT_TRUE(score.s.undo().Redo());
        EXPECT_TRUE(SavedFiles(*score.midi) == plannedFiles) << "the plan's redo plays the old value";
        ASSERT_TRUE(score.s.undo().Redo());
        EXPECT_EQ(value(), c.value);
        EXPECT_TRUE(SaveBytes(score.s.score()) == changed);
        EXPECT_TRUE(SavedFiles(*score.midi) == changedFiles) << "the step's redo reaches the new track";
        ExpectLikeAFreshConversion(score, "after the redo");
    }
}

// A paste in insert mode moves the music of every track of the part later,
// the automatic drum track excepted: it goes on playing the plan's measure
// of each system, as a fresh conversion of the score plays it, and the
// paste's undo and redo give back both files.
TEST(AutoDrumTrackTest, AnInsertingPasteLeavesTheDrumTrackPlayingThePlan)
{
    ConvertedScore c(3);
    for (int system = 0; system < 3; ++system)
        c.Line(c.s.measure(system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    // A pattern of two different bars, so that a bar played in the wrong
    // system shows.
    SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part());
    ExpectLikeAFreshConversion(c, "before the paste");
    CMidiMeasure* source = MeasureTwinOf(c.s.measure(0));
    ASSERT_NE(source, nullptr);
    CMidiClipboard clipboard;
    source->ToCopyAll(true, true);
    ASSERT_TRUE(clipboard.CopyTrack(source->GetTrack()));
    source->ToCopyAll(false, true);
    const CMidiSystem* at = MeasureTwinOf(c.s.measure(1))->GetSystem();
    const long time = at->GetStartTime() + at->GetBeatDuration();
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44093);
        ASSERT_TRUE(clipboard.Paste(&c.s.op(), source->GetTrack()->GetPart(), 1, time, source->GetTrack()->GetIndex(),
                                    kMidiPasteInsert, false, false));
        CMidi2Score::ReconvertMeasures(clipboard.GetTouchedMeasures(), &c.s.op());
    });
    ExpectLikeAFreshConversion(c, "after the paste");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after its undo");
}

// The overview's snap of a whole part with every event selected: the
// staff's notes go onto the grid, the drum track goes on playing the plan
// (it is made again from the plan, so that a snapped hit would be back off
// the grid after the redo), and undo and redo give both files back.
TEST(AutoDrumTrackTest, ASnapOfThePartLeavesTheDrumTrackPlayingThePlan)
{
    ConvertedScore c(2);
    for (int system = 0; system < 2; ++system)
        c.Line(c.s.measure(system), {{60, kEighth}, {62, kQuarter}, {64, kEighth}, {65, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part());
    CMidiPart* part = c.Track()->GetPart();
    CMidiTrack* drums = part->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    const std::vector<std::string> planned = Hits(drums->GetFirstMeasure()->GetNextMeasure());
    ASSERT_FALSE(planned.empty());
    ExpectUndoRedoWithMidi(c, [&] {
        for (int t = 0; t < part->GetNumTracks(); ++t)
            for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                for (CMidiTrackEvent* event : m->GetEvents())
                    event->Select();
        CScopedScoreAction action(&c.s.op(), 44198);
        CNoteSnapping snapping;
        snapping.SetOperator(&c.s.op());
        snapping.SetSelectedOnly(true);
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        // Sixteenths: the swung hits are off them.
        snapping.SnapBeginDuration(part, 60, 60);
        EXPECT_TRUE(CMidi2Score::ReconvertPart(part, &c.s.op()));
        part->UnselectAll(true);
        EXPECT_EQ(Hits(drums->GetFirstMeasure()->GetNextMeasure()), planned) << "after the snap";
    });
    EXPECT_EQ(Hits(drums->GetFirstMeasure()->GetNextMeasure()), planned) << "after the redo";
    ExpectLikeAFreshConversion(c, "after the redo");
}

// The drum track's automatic program change, in its first measure: the
// plan made through the editor, a fresh conversion of the saved score and
// the first measure filled again while the others keep their hits all
// give it (a refill once took it away for good, the hits of the other
// measures keeping the instrument in use).
TEST(AutoDrumTrackTest, TheDrumTrackKeepsItsProgramChangeWhenAMeasureIsFilledAgain)
{
    const auto programs = [](const CMidiMeasure* measure) {
        int count = 0;
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* program = dynamic_cast<const CMidiProgramChange*>(event))
                count += program->IsDefault() ? 1 : 0;
        return count;
    };
    ConvertedScore c(2);
    for (int system = 0; system < 2; ++system)
        c.Line(c.s.measure(system), {{60, kHalf}, {64, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectUndoRedoWithMidi(c, [&] { SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part()); });
    CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(programs(drums->GetMeasure(0)), 1);
    ExpectLikeAFreshConversion(c, "with the plan");

    const SmfBytes played = c.Smf(0);
    CDrumPatternList plan = c.s.score().GetDrumPatternList();
    CDrumData* pattern = plan.GetAtMeasure(0);
    ASSERT_NE(pattern, nullptr);
    drums->GetMeasure(0)->UpdateDrumTrack(pattern);
    EXPECT_EQ(programs(drums->GetMeasure(0)), 1) << "the first measure filled again";
    EXPECT_EQ(c.Smf(0), played);
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

// The drum track's pan and volume stand at the start of its first measure:
// with the first system deleted they go on at the start of the new first
// measure, and a system put before the first takes them, as a fresh
// conversion of the score has them; undo and redo give both files back.
// Before, only the program change moved, so the drums lost their pan and
// volume until the first measure was filled again.
TEST(AutoDrumTrackTest, ThePanAndVolumeStayAtTheStartWhenTheFirstSystemChanges)
{
    const struct
    {
        const char* what;
        std::function<void(ConvertedScore&)> change;
    } cases[] = {
        {"the first system deleted",
         [](ConvertedScore& c) {
             CScopedScoreAction action(&c.s.op(), 44003);
             c.s.manager().GetSystemRef(0)->Remove(&c.s.op());
         }},
        {"a system inserted before the first",
         [](ConvertedScore& c) {
             CScopedScoreAction action(&c.s.op(), 44001);
             c.s.manager().InsertNewSystem(&c.s.op(), 0, false);
         }},
    };
    for (const auto& each : cases)
        for (const uint32_t from : {0u, 1u}) {
        SCOPED_TRACE(std::string(each.what) + ", the plan from measure " + std::to_string(from));
        ConvertedScore c(3);
        LinkWithNotes(c, 3);
        {
            CScopedScoreAction action(&c.s.op(), 44068);
            c.s.manager().GetSystemRef(0)->SetTimeSignature(&c.s.op(), 6, 8);
        }
        SetDrumTrack(c, Plan({{"Swing Two Bars", from}}), &c.s.part());
        ExpectLikeAFreshConversion(c, "with the plan");
        ExpectUndoRedoWithMidi(c, [&] { each.change(c); });
        CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
        ASSERT_NE(drums, nullptr);
        EXPECT_EQ(Controllers(drums->GetFirstMeasure()), (std::vector<int>{10, 7}));
        for (const CMidiMeasure* m = drums->GetFirstMeasure()->GetNextMeasure(); m != nullptr; m = m->GetNextMeasure())
            EXPECT_TRUE(Controllers(m).empty());
        ExpectLikeAFreshConversion(c, "after the change");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after its undo");
        EXPECT_EQ(MidiModelFaults(*c.midi), "");
    }
}

// A staff's instrument marked solo mutes every other instrument, the drum
// track's percussion among them, and the played file holds their volume
// as 0.  The mark is saved with the staff; a score read back took it as
// the instrument's own mark only, so the list had no solo instrument and
// the reopened score played the drums (a fresh conversion differed).
TEST(AutoDrumTrackTest, ASoloStaffMutesTheDrumsAlsoInTheScoreReadBack)
{
    ConvertedScore c(3);
    LinkWithNotes(c, 3);
    const std::vector<CMidiInstrument*> used = c.Track(0)->GetUsedInstruments();
    ASSERT_FALSE(used.empty());
    used[0]->SetSolo(true);
    SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part());
    CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrument();
    ASSERT_NE(percussion, nullptr);
    EXPECT_TRUE(percussion->GetMute());
    ExpectLikeAFreshConversion(c, "with the staff solo");

    CQuillatone4Doc reopened;
    ASSERT_TRUE(LoadScore(reopened, SaveBytes(c.s.score())).loaded);
    CMidi& opened = ConvertAsOpened(reopened);
    CMidiInstrument* solo = opened.GetInstrumentList()->GetSoloInstrument();
    ASSERT_NE(solo, nullptr);
    EXPECT_TRUE(solo->GetSoloFlag());
    EXPECT_TRUE(opened.GetInstrumentList()->GetPercussionInstrument()->GetMute());
}

// A staff marked solo that leaves the score takes its mark along: the
// staves that stay and the drums sound again, as in the score read back
// (whose staves hold no solo mark); the staff's return on undo mutes them
// again.
TEST(AutoDrumTrackTest, ASoloStaffThatGoesLeavesTheOthersSounding)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    for (int system = 0; system < 2; ++system)
        c.Line(c.s.measureOf(1, system), {{67, kHalf}, {72, kHalf}});
    LinkWithNotes(c, 2);
    const std::vector<CMidiInstrument*> used = c.Track(1)->GetUsedInstruments();
    ASSERT_FALSE(used.empty());
    used[0]->SetSolo(true);
    SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part());
    CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrument();
    ASSERT_TRUE(percussion->GetMute());
    ExpectLikeAFreshConversion(c, "with the staff solo");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(CStaff::kCaptionDeleteStaff);
        c.s.staff(1)->Remove(&c.s.op());
        c.s.op().FinishOperation();
    });
    EXPECT_FALSE(percussion->GetMute()) << "the solo staff is gone";
    ExpectLikeAFreshConversion(c, "after the staff went");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_TRUE(percussion->GetMute()) << "the solo staff is back";
    ExpectLikeAFreshConversion(c, "after its undo");
    ASSERT_TRUE(c.s.undo().Redo());
    EXPECT_FALSE(percussion->GetMute());
    ExpectLikeAFreshConversion(c, "after its redo");
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

// An unlocked system is as long as its content: a note's dots that change
// its length fill its drum measure again for the new length, in the same
// action, and both files come back on undo and redo.
TEST(AutoDrumTrackTest, AnUnlockedSystemsDrumsFollowItsNewLength)
{
    ConvertedScore c(3);
    std::vector<CNoteChunk*> notes;
    for (int system = 0; system < 3; ++system) {
        const std::vector<CNoteChunk*> line = c.Line(c.s.measure(system), {{60, kQuarter}, {64, kQuarter}});
        if (system == 1)
            notes = line;
    }
    c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
    const CMidiSystem* second = MeasureTwinOf(c.s.measure(1))->GetSystem();
    ASSERT_FALSE(second->IsLockedToTimeSignature());
    const CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
    ASSERT_NE(drums, nullptr);
    // The pattern's four beats spread over the system's half measure.
    EXPECT_EQ(Hits(second->GetMeasureByTrack(drums)),
              (std::vector<std::string>{"77@0+60", "77@60+60", "77@120+60", "77@180+60"}));
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        notes[1]->GetStem()->ChangeDots(&c.s.op(), 1, false);
        c.s.op().FinishOperation();
    });
    EXPECT_EQ(second->GetMeasureDuration(), 300);
    EXPECT_EQ(Hits(second->GetMeasureByTrack(drums)),
              (std::vector<std::string>{"77@0+75", "77@75+75", "77@150+75", "77@225+75"}));
    ExpectLikeAFreshConversion(c, "after the redo");
}

// A first system of no length (unlocked and empty) starts at the time of
// the second: the console's pan or volume, recorded as a controller at time
// 0, changes the drum track's own one in that first measure.  Before, the
// look for it began at the second system, and a second controller went into
// the drum measure there: a fresh conversion has none, and the next fill of
// the track dropped it unrecorded, so that the undo of the fill played
// without it.
TEST(AutoDrumTrackTest, TheConsolesPanAndVolumeChangeTheFirstMeasuresOnesBeforeASecondSystemAtTheSameTime)
{
    for (const int controller : {7, 10}) {
        SCOPED_TRACE("controller " + std::to_string(controller));
        ConvertedScore c(3);
        for (int system = 1; system < 3; ++system)
            c.Line(c.s.measure(system), {{60, kHalf}, {64, kHalf}});
        c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        SetDrumTrack(c, Plan({{"Click 4_4", 0}}), &c.s.part());
        CMidiTrack* drums = c.midi->GetPart(0)->GetAutoDrumTrack();
        ASSERT_NE(drums, nullptr);
        ASSERT_EQ(drums->GetFirstMeasure()->GetSystem()->GetMeasureDuration(), 0);
        ASSERT_EQ(drums->GetFirstMeasure()->GetNextMeasure()->GetSystem()->GetStartTime(), 0);
        CMidiInstrument* percussion = c.midi->GetInstrumentList()->GetPercussionInstrumentIfAny();
        ASSERT_NE(percussion, nullptr);
        ExpectUndoRedoWithMidi(c, [&] {
            CScopedScoreAction action(&c.s.op(), kChangeControllerCaption);
            percussion->OpSetControlAtTime(&c.s.op(), 0, controller, 23 << 7);
            RecordInstrumentChanges(&c.s.op(), percussion, kChangeControllerCaption, [&] {
                if (controller == 7)
                    percussion->SetVolume(23);
                else
                    percussion->SetPan(23);
            });
        });
        EXPECT_EQ(Controllers(drums->GetFirstMeasure()), (std::vector<int>{10, 7}));
        for (const CMidiMeasure* m = drums->GetFirstMeasure()->GetNextMeasure(); m != nullptr; m = m->GetNextMeasure())
            EXPECT_TRUE(Controllers(m).empty());
        ExpectLikeAFreshConversion(c, "after the change");
        ExpectUndoRedoWithMidi(c, [&] { SetDrumTrack(c, Plan({{"Swing Two Bars", 0}}), &c.s.part()); });
        ExpectLikeAFreshConversion(c, "after the fill");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the fill's undo");
    }
}

} // namespace
} // namespace qn::test
