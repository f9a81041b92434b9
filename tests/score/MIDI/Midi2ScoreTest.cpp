// MIDI edits written back into notation: the note values, dots, ties,
// tuplets and rests a voice becomes, the reconversion of measures as one
// undoable step, and the MIDI measures made again from the new notation.
// A small driver does what the MIDI views do: edit the MIDI notes through
// the operator, collect the measures, reconvert, re-arrange the pages.
#include "ConvertedScore.h"
#include "MIDI/Twin/TwinsOf.h"
#include "NotationWords.h"

#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Undo/ScoreOperator.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

// A MIDI note as the views make it: display time and length in ticks.
struct Note
{
    long time;
    long duration;
    int pitch = 60;
    int voice = 0;
};

using NoteList = std::vector<std::tuple<long, long, int>>;

// A score of `systems` measures in the metre, linked to its MIDI model.
struct Reconversion
{
    explicit Reconversion(int systems = 1, int numerator = 4, int denominator = 4,
                          const std::function<void(ConvertedScore&)>& build = {})
        : c(systems)
    {
        if (numerator != 4 || denominator != 4) {
            CScopedScoreAction action(&c.s.op());
            c.s.system(0)->SetTimeSignature(&c.s.op(), numerator, denominator);
        }
        if (build)
            build(c);
        c.Link();
    }
    CMidiMeasure* Midi(int i = 0, int staff = 0) { return MeasureTwinOf(c.s.measureOf(staff, i)); }

    // The views' edit: the measure's notes replaced through the operator,
    // the touched measures collected and reconverted, the pages arranged.
    void Replace(int measure, const std::vector<Note>& notes, std::vector<CMidiMeasure*> also = {}, int staff = 0)
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        std::vector<CMidiMeasure*> touched = std::move(also);
        ReplaceNotes(Midi(measure, staff), notes, touched);
        CMidi2Score::ReconvertMeasures(touched, &c.s.op());
        c.midi->RearrangeScorePages();
        c.midi->RearrangeScorePages();
    }
    // The edit alone, collecting the measures it touches.
    void ReplaceNotes(CMidiMeasure* in, const std::vector<Note>& notes, std::vector<CMidiMeasure*>& touched)
    {
        touched.push_back(in);
        // A removal takes the note's end with it, and may take other notes
        // (pieces of its chain): the first note left is looked for again
        // after each removal.
        const auto firstNote = [in]() -> CMidiNote* {
            for (CMidiTrackEvent* event : in->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && event->GetStatus() == 0x90)
                    return note;
            return nullptr;
        };
        for (int guard = 0; guard < 1000; ++guard) {
            CMidiNote* note = firstNote();
            if (note == nullptr)
                break;
            CMidi2Score::AddNotesMeasures(note, touched);
            note->OpRemove(&c.s.op());
        }
        for (const Note& each : notes) {
            CMidiNote* made =
                CMidiNote::OpInsert(&c.s.op(), in, nullptr, each.time, each.duration, each.pitch, 80);
            ASSERT_NE(made, nullptr);
            made->SetVoice(each.voice);
            CMidi2Score::AddNotesMeasures(made, touched);
        }
    }

    // The notation of a voice (NotationWords).
    std::string Describe(int measure = 0, int voice = 0, int staff = 0)
    {
        return NotationWords(c.s.measureOf(staff, measure), voice);
    }

    // The note-ons of the measure made from the notation: display time,
    // display length (a tied chain counted whole), pitch.
    NoteList MidiNotes(int measure = 0, int staff = 0)
    {
        NoteList notes;
        for (CMidiTrackEvent* event : Midi(measure, staff)->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event);
                note != nullptr && event->GetStatus() == 0x90 && !note->IsAutomatic() &&
                note->GetPrevTiedNote() == nullptr)
                notes.emplace_back(note->GetDisplayTime(), note->GetTotalDuration(kMidiDisplayTime),
                                   note->GetPitch());
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    ConvertedScore c;
};

// A reconversion in which the score refuses a note, after `refused` notes
// were written: the call answers false, nothing is recorded, the score file
// and both MIDI files are those of before and the live conversion is on.
void ExpectRefusedChangesNothing(Reconversion& r, int refused, const std::function<bool()>& edit)
{
    const std::vector<char> enfBefore = SaveBytes(r.c.s.score());
    const SmfBytes smfBefore = r.c.Smf(0);
    const SmfBytes shownBefore = r.c.Smf(1);
    const unsigned recorded = r.c.s.undo().GetUndoStackLength();
    CMidi2Score::RefuseNoteInsertionForTests(refused);
    const bool written = edit();
    CMidi2Score::RefuseNoteInsertionForTests(-1);
    EXPECT_FALSE(written);
    EXPECT_TRUE(CScore2Midi::IsOn());
    EXPECT_EQ(r.c.s.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(r.c.s.score()) == enfBefore) << "score file differs";
    EXPECT_EQ(r.c.Smf(0), smfBefore) << "played MIDI file differs";
    EXPECT_EQ(r.c.Smf(1), shownBefore) << "notated MIDI file differs";
    EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
}

NoteList ListOf(const std::vector<Note>& notes)
{
    NoteList list;
    for (const Note& note : notes)
        list.emplace_back(note.time, note.duration, note.pitch);
    std::sort(list.begin(), list.end());
    return list;
}

// ---------------------------------------------------------------------------
// One voice (4/4, 120 ticks a quarter)

struct VoiceCase
{
    const char* name;
    int numerator;
    int denominator;
    std::vector<Note> notes;
    const char* notation;
    bool sameLengths;  // the MIDI notes come back as they were edited
};

class VoiceTable : public ::testing::TestWithParam<VoiceCase>
{
};

TEST_P(VoiceTable, TheVoiceIsWrittenAsItsNoteValues)
{
    const VoiceCase& row = GetParam();
    Reconversion r(1, row.numerator, row.denominator);
    r.Replace(0, row.notes);
    EXPECT_EQ(r.Describe(), row.notation);
    if (row.sameLengths) {
        EXPECT_EQ(r.MidiNotes(), ListOf(row.notes));
    }
    EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
}

const VoiceCase kVoiceCases[] = {
    {"AQuarterOnBeatOneThenADottedHalfRest", 4, 4, {{0, 120}}, "q rh.", true},
    {"AHalfOnBeatTwoIsNotSplitAtBeatThree", 4, 4, {{120, 240}}, "rq h rq", true},
    {"FiveEighthsAreAHalfTiedToAnEighth", 4, 4, {{0, 300}}, "h~ 8 rq.", true},
    {"ADottedQuarterOnTheSecondEighth", 4, 4, {{60, 180}}, "r8 q. rh", true},
    {"AnEmptyVoiceIsAWholeMeasureRest", 4, 4, {}, "rw", true},
    {"AQuarterAndAHalfOnBeatOneMakeAChordAndATie", 4, 4, {{0, 120, 60}, {0, 240, 64}}, "q(2)~ q rh", true},
    {"ThreeTripletEighthsMakeATuplet", 4, 4, {{0, 40, 60}, {40, 40, 62}, {80, 40, 64}},
     "8 3:2 8 3:2 8 3:2 rh.", true},
    // The two pending notes are written one by one on the grid of 128ths
    // (40 ticks are 42.67 units: 0-44 and 44-84), the quarter after them.
    {"TwoTripletEighthsThenAQuarterMakeNoTuplet", 4, 4, {{0, 40, 60}, {40, 40, 62}, {80, 120, 64}},
     "16~ 64. 128~ 32~ 32~ 128 q r64. r16 rh", false},
    // Five eighths from the second eighth lie on the grid of plain values:
    // not a quintuplet of halves, however many notes the chord has.
    {"AChordOfFiveEighthsOnTheGridIsTiedPlainValues", 4, 4,
     {{60, 300, 60}, {60, 300, 64}, {60, 300, 67}, {60, 300, 72}, {60, 300, 76}}, "r8 8(5)~ h(5) rq", true},
    {"ThreeDottedQuartersStayDotted", 4, 4, {{0, 180, 60}, {180, 180, 62}, {360, 120, 64}}, "q. q. q", true},
    {"AnEighthOnTheSecondEighthIn6_8", 6, 8, {{60, 60}}, "r8 8 rh", true},
    {"FiveBeatsIn5_4AreAWholeTiedToAQuarter", 5, 4, {{0, 600}}, "w~ q", true},
    {"APieceOfThreeUnitsAtTheStartJoinsTheNote", 4, 4, {{3, 477}}, "w", false},
    {"APieceOfThreeUnitsAtTheEndJoinsTheNote", 4, 4, {{0, 478}}, "w", false},
    {"ANineBeatNoteIn9_4TakesTheLargestDottableCountFirst", 9, 4, {{0, 1080}}, "B~ q", true},
    {"ANoteOfAVoiceOutsideNotationGoesToVoiceZero", 4, 4, {{0, 480, 60, 9}}, "w", true},
};

INSTANTIATE_TEST_SUITE_P(Midi2Score, VoiceTable, ::testing::ValuesIn(kVoiceCases),
                         qn::test::CaseName<VoiceCase>);

// Every note value with 0 to 3 dots that the unit grid can write (a 128th
// is 4 units, so what needs less than 4 units per dot step cannot be), as
// one MIDI note in a measure of 16/4, written as that value and made again
// into a MIDI note of the same length.  The division is raised so that
// every value is a whole number of ticks.
TEST(Midi2ScoreTest, EveryWritableValueWithDotsComesBackAsItself)
{
    static const char* const kNames[] = {"?", "B", "w", "h", "q", "8", "16", "32", "64", "128"};
    int rows = 0;
    for (int value = kBreve; value <= k128th; ++value) {
        for (int dots = 0; dots <= 3; ++dots) {
            long long units = 1024 >> (value - 1);
            for (long long part = units, d = 0; d < dots; ++d) {
                part /= 2;
                units += part;
            }
            if (!CMidi2Score::IsWritable(units) || (1024 >> (value - 1)) % (1 << dots) != 0)
                continue;
            SCOPED_TRACE(std::string(kNames[value]) + std::string(static_cast<std::size_t>(dots), '.'));
            ++rows;
            Reconversion r(1, 16, 4);
            r.c.midi->ChangeDivision(1920);
            const long ticks = CNoteSnapping::GetArythmicNoteDuration(r.c.midi, 1, 1,
                                                                     static_cast<ENF_DURATION>(value), dots);
            r.Replace(0, std::vector<Note>{{0, ticks}});
            const std::string words = r.Describe();
            EXPECT_EQ(words.substr(0, words.find(' ')),
                      std::string(kNames[value]) + std::string(static_cast<std::size_t>(dots), '.'));
            EXPECT_EQ(r.MidiNotes(), ListOf(std::vector<Note>{{0, ticks}}));
        }
    }
    EXPECT_GE(rows, 25);
}

// The ratios the reconversion tries: m notes in the time of n nominal
// eighths come back as m notes of the same lengths, each in a tuplet.
TEST(Midi2ScoreTest, TheCommonTupletRatiosComeBackWithTheirLengths)
{
    for (const CTupletChunkData::Ratio& ratio : CTupletChunkData::GetMostCommonRatios()) {
        SCOPED_TRACE(std::to_string(ratio.actual) + ":" + std::to_string(ratio.normal));
        Reconversion r;
        r.c.midi->ChangeDivision(1920);
        const long eighth = 960;
        const long each = eighth * ratio.normal / ratio.actual;
        // Onsets where the tuplet puts them (to the tick).
        const auto onset = [&](int i) { return eighth * ratio.normal * i / ratio.actual; };
        std::vector<Note> notes;
        for (int i = 0; i < ratio.actual; ++i)
            notes.push_back({onset(i), onset(i + 1) - onset(i), 60 + i});
        r.Replace(0, notes);
        // A score length that is no whole number of score units (an eighth
        // of 4:5) is truncated there: one tick is allowed.
        const NoteList back = r.MidiNotes();
        const NoteList expected = ListOf(notes);
        ASSERT_EQ(back.size(), expected.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_NEAR(std::get<0>(back[i]), std::get<0>(expected[i]), 1) << i;
            EXPECT_NEAR(std::get<1>(back[i]), std::get<1>(expected[i]), 1) << i;
            EXPECT_EQ(std::get<2>(back[i]), std::get<2>(expected[i])) << i;
        }
        // Unless the notes are a plain value (three in the time of four
        // eighths are dotted sixteenths), each is in a tuplet of the ratio.
        const std::string words = r.Describe();
        if (CMidi2Score::IsWritable(each * 128 / 1920)) {
            EXPECT_EQ(words.find(':'), std::string::npos) << words;
        } else {
            // 6 in the time of 4 are two triplets.
            const int common = std::gcd(ratio.actual, ratio.normal) % 2 == 0 ? 2 : 1;
            EXPECT_EQ(words.substr(0, words.find(' ', words.find(':'))),
                      "8 " + std::to_string(ratio.actual / common) + ":" + std::to_string(ratio.normal / common))
                << words;
        }
    }
}

// ---------------------------------------------------------------------------
// Measures

TEST(Midi2ScoreTest, AnEditReconvertedIsOneUndoStepAndRedoGivesItBack)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
        c.Line(c.s.measure(1), {{65, kWhole}});
    });
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, {{0, 180, 60}, {180, 60, 62}, {240, 240, 67}}); });
    EXPECT_EQ(r.Describe(0), "q. 8 h");
    EXPECT_EQ(r.MidiNotes(0), ListOf({{0, 180, 60}, {180, 60, 62}, {240, 240, 67}}));
    EXPECT_EQ(r.Describe(1), "w");
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// Where each voice of a measure ends in its time positions, the largest
// logical position of its events, and whether the events lie in order.
struct Layout
{
    std::array<long long, 4> voiceEnds{};
    int lastPosition = 0;
    bool ordered = true;
};

Layout LayoutOf(CMeasure* measure)
{
    Layout layout;
    measure->SetupTimePositions(true);
    int previous = 0;
    for (CVerticalEventChunk* event : measure->GetVerticalEvents()) {
        layout.ordered = layout.ordered && event->GetLogicalPos() >= previous;
        previous = event->GetLogicalPos();
        layout.lastPosition = std::max(layout.lastPosition, event->GetLogicalPos());
        for (int voice = 0; voice < 4; ++voice)
            if (const CDurationChunk* chunk = event->GetVoiceChunk(voice))
                layout.voiceEnds[static_cast<std::size_t>(voice)] =
                    std::max(layout.voiceEnds[static_cast<std::size_t>(voice)],
                             static_cast<long long>(event->GetTimePos()) + chunk->GetLogTimeDur(true));
    }
    return layout;
}

// Measures of metres other than 4/4 written back again and again, the
// notes of two voices moved a little each time (on the grid of 128ths) and
// one tied over the barline: every voice stays within the metre, the events
// within the measure, and the MIDI notes come back as they were edited.
// The old notation kept aside for the layout is a whole note long (it has
// no time signature), which once placed the events of longer metres past
// the end, where the next reconversion left them; and a note on the fourth
// beat of 5/4 once went beside the other voice's event at that time
// instead of into it, and a later voice's rest or note was refused.
TEST(Midi2ScoreTest, MeasuresOfEveryMetreWrittenBackAgainHoldTheirMetreInEveryVoice)
{
    struct Metre
    {
        int numerator;
        int denominator;
    };
    for (const Metre metre : {Metre{9, 8}, Metre{9, 4}, Metre{5, 4}, Metre{3, 4}, Metre{6, 8}, Metre{2, 2}}) {
        SCOPED_TRACE(std::to_string(metre.numerator) + "/" + std::to_string(metre.denominator));
        Reconversion r(2, metre.numerator, metre.denominator);
        const long length = 480L * metre.numerator / metre.denominator;
        for (long shift : {0L, 60L, 120L}) {
            SCOPED_TRACE("shift " + std::to_string(shift));
            const std::vector<Note> notes = {{0, 120, 60},
                                             {length / 2 - shift / 2, 60, 62},
                                             {length - 120 - shift / 2, 60, 64},
                                             {length - 30, 120, 67},
                                             {length / 90 * 30, length / 90 * 30, 48, 1},
                                             {length - 60, 60, 50, 1}};
            r.Replace(0, notes);
            for (int measure = 0; measure < 2; ++measure) {
                CMeasure* score = r.c.s.measureOf(0, measure);
                const Layout layout = LayoutOf(score);
                for (int voice = 0; voice < 4; ++voice)
                    EXPECT_LE(layout.voiceEnds[static_cast<std::size_t>(voice)], score->GetTimeLength())
                        << "measure " << measure << " voice " << voice << ": " << r.Describe(measure, voice);
                EXPECT_LE(layout.lastPosition, 32768) << "measure " << measure;
                EXPECT_TRUE(layout.ordered) << "measure " << measure;
            }
            EXPECT_EQ(r.MidiNotes(0), ListOf(notes)) << r.Describe(0, 0) << " / " << r.Describe(0, 1);
            EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
        }
    }
}

TEST(Midi2ScoreTest, ANoteOverTheBarlineRewritesBothMeasuresWithOneTie)
{
    Reconversion r(2);
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, {{360, 240, 67}}); });
    EXPECT_EQ(r.Describe(0), "rh. q~");
    EXPECT_EQ(r.Describe(1), "q rh.");
    const NoteList first = r.MidiNotes(0);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0], std::make_tuple(360L, 240L, 67));
}

TEST(Midi2ScoreTest, TwoStavesReconvertedTogetherKeepTheAppearanceOfBoth)
{
    std::vector<CNoteChunk*> upper;
    std::vector<CNoteChunk*> lower;
    Reconversion r(1, 4, 4, [&](ConvertedScore& c) {
        c.s.AddStaff();
        upper = c.Line(c.s.measureOf(0), {{72, kHalf}, {74, kHalf}});
        lower = c.Line(c.s.measureOf(1), {{48, kHalf}, {50, kHalf}});
    });
    {
        CScopedScoreAction action(&r.c.s.op());
        upper[0]->SetNotehead(&r.c.s.op(), 2);
        lower[1]->SetNotehead(&r.c.s.op(), 3);
    }
    // The old notes go with the reconversion: their heads are read now.
    const int upperPlain = upper[1]->GetNoteHeadType();
    const int lowerPlain = lower[0]->GetNoteHeadType();
    ExpectUndoRedoWithMidi(
        r.c,
        [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            std::vector<CMidiMeasure*> touched;
            // Only the velocities change: the notes stay where they are.
            for (int staff = 0; staff < 2; ++staff)
                for (CMidiTrackEvent* event : r.Midi(0, staff)->GetEvents())
                    if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && event->GetStatus() == 0x90) {
                        note->OpChangeVelocity(&r.c.s.op(), 100);
                        CMidi2Score::AddNotesMeasures(note, touched);
                    }
            CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
        },
        true);
    const auto heads = [&](int staff) {
        std::vector<int> found;
        for (CVerticalEventChunk* event : r.c.s.measureOf(staff)->GetVerticalEvents())
            if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0)))
                found.push_back(static_cast<CNoteChunk*>(stem->GetFirstNote())->GetNoteHeadType());
        return found;
    };
    EXPECT_EQ(heads(0), (std::vector<int>{2, upperPlain}));
    EXPECT_EQ(heads(1), (std::vector<int>{lowerPlain, 3}));
    EXPECT_EQ(r.Describe(0, 0, 0), "h h");
    EXPECT_EQ(r.Describe(0, 0, 1), "h h");
}

// The old notation kept aside has no time signature: the notes of a 5/4
// measure past its first whole note, and the one on its fourth beat (0.6
// of the measure, a hair more in doubles), still find their old notes and
// keep their heads.
TEST(Midi2ScoreTest, TheNotesOfALongerMetreKeepTheirAppearanceToTheEnd)
{
    std::vector<CNoteChunk*> notes;
    Reconversion r(1, 5, 4, [&](ConvertedScore& c) {
        notes = c.Line(c.s.measureOf(0), {{72, kHalf}, {74, kQuarter}, {76, kQuarter}, {77, kQuarter}});
    });
    ASSERT_EQ(notes.size(), 4U);
    {
        CScopedScoreAction action(&r.c.s.op());
        for (std::size_t i = 0; i < notes.size(); ++i)
            notes[i]->SetNotehead(&r.c.s.op(), static_cast<int>(i) + 1);
    }
    ExpectUndoRedoWithMidi(
        r.c,
        [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            std::vector<CMidiMeasure*> touched;
            for (CMidiTrackEvent* event : r.Midi(0)->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && event->GetStatus() == 0x90) {
                    note->OpChangeVelocity(&r.c.s.op(), 100);
                    CMidi2Score::AddNotesMeasures(note, touched);
                }
            CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
        },
        true);
    std::vector<int> heads;
    for (CVerticalEventChunk* event : r.c.s.measureOf(0)->GetVerticalEvents())
        if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0)))
            heads.push_back(static_cast<CNoteChunk*>(stem->GetFirstNote())->GetNoteHeadType());
    EXPECT_EQ(heads, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.Describe(0), "h q q q");
}

TEST(Midi2ScoreTest, ATieFromAMeasureLeftOutIsMadeAgainToTheNewNote)
{
    std::vector<CNoteChunk*> first;
    Reconversion r(2, 4, 4, [&](ConvertedScore& c) {
        first = c.Line(c.s.measure(0), {{60, kHalf}, {67, kHalf}});
        c.Line(c.s.measure(1), {{67, kHalf}, {64, kHalf}});
    });
    {
        CScopedScoreAction action(&r.c.s.op(), 44050);
        ASSERT_NE(first[1]->InsertTie(&r.c.s.op(), false), nullptr);
    }
    ExpectUndoRedoWithMidi(
        r.c,
        [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            CMidi2Score::ReconvertMeasures({r.Midi(1)}, &r.c.s.op());
        },
        false);
    EXPECT_EQ(r.Describe(0), "h h~");
    EXPECT_EQ(r.Describe(1), "h h");
    CNoteBaseChunk* next = first[1]->GetNextTiedNote();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetParent()->GetVe()->GetMeasure(), r.c.s.measure(1));
    EXPECT_EQ(Twin(first[1])->GetNextTiedNote(), Twin(next));
}

TEST(Midi2ScoreTest, AListWithoutScoreTwinsChangesNothing)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kWhole}}); });
    const std::vector<char> before = SaveBytes(r.c.s.score());
    const unsigned recorded = r.c.s.undo().GetUndoStackLength();
    CMidiMeasure orphan(r.c.midi->GenID());
    CMidi2Score::ReconvertMeasures({nullptr, &orphan}, &r.c.s.op());
    CMidi2Score::ReconvertMeasures({}, &r.c.s.op());
    EXPECT_EQ(r.c.s.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(r.c.s.score()) == before);
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// An edit of an event that stays in its measure lists the measure where
// the event was and where it went: the measure is written back once, its
// notes neither doubled in the notation nor in the twin.
TEST(Midi2ScoreTest, AMeasureListedTwiceIsWrittenBackOnce)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kHalf}, {64, kHalf}}); });
    const std::vector<std::string> played = Played(r.Midi(0));
    ExpectUndoRedoWithMidi(
        r.c,
        [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            CMidi2Score::ReconvertMeasures({r.Midi(0), r.Midi(0)}, &r.c.s.op());
        },
        false);
    EXPECT_EQ(r.Describe(0), "h h");
    EXPECT_EQ(Played(r.Midi(0)), played);
}

// The event dialog's OK on the instrument of a staff's program change: one
// step, the staff's notes sound once, and its undo gives the played file
// back.
TEST(Midi2ScoreTest, TheEventDialogsProgramChangeKeepsTheStaffsNotesOnce)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
        c.Line(c.s.measure(1), {{67, kWhole}});
    });
    CMidiProgramChange* change = nullptr;
    for (CMidiMeasure* m = r.c.Track()->GetFirstMeasure(); m != nullptr && change == nullptr; m = m->GetNextMeasure())
        for (CMidiTrackEvent* event : m->GetEvents())
            if ((change = dynamic_cast<CMidiProgramChange*>(event)) != nullptr)
                break;
    ASSERT_NE(change, nullptr);
    const std::vector<std::string> played = Played(r.Midi(0));
    ExpectUndoRedoWithMidi(r.c, [&] {
        std::vector<std::unique_ptr<CMidiParam>> params(static_cast<std::size_t>(change->GetParamCount()));
        for (int i = 0; i < change->GetParamCount(); ++i)
            if ((params[static_cast<std::size_t>(i)] = change->GetParam(i)) != nullptr)
                params[static_cast<std::size_t>(i)]->UpdateFromEvent();
        auto* program = dynamic_cast<CMidiNumericParam*>(params[5].get());
        ASSERT_NE(program, nullptr);
        program->SetValue(program->GetValue() == 40 ? 41 : 40);
        r.c.s.op().BeginOperation(CMidiEventDialog::kCaptionChangeEvent);
        EXPECT_TRUE(CMidiEventDialog::ApplyParams(&r.c.s.op(), change, params));
        r.c.s.op().FinishOperation();
    });
    EXPECT_EQ(Played(r.Midi(0)), played);
    EXPECT_EQ(r.Describe(0), "q q h");
}

// A note the views put into the third bar of a four-bar multi-measure rest,
// held into its fourth: the rest's twin is one measure of four bars, its
// notation one bar.  The two bars the note reaches become single measures,
// the first two stay a rest, and the note is written in them tied over
// their barline, as a fresh conversion plays it.
TEST(Midi2ScoreTest, ANoteInAMultiMeasureRestsLaterBarsGetsSingleMeasures)
{
    Reconversion r(3, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.s.part().UpdateStaffNameChunks();
        CScopedScoreAction action(&c.s.op());
        c.s.system(1)->SetMultiRest(&c.s.op(), 4);
    });
    ASSERT_EQ(r.Midi(1)->GetSystem()->GetMultiRest(), 4);
    const long end = r.c.midi->GetPart(0)->GetLastSystem()->GetEndTime();
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(1, {{2 * 480 + 120, 720, 67}}); });
    ASSERT_EQ(r.c.s.manager().GetNumOfSystems(), 5u);
    EXPECT_EQ(r.c.s.system(1)->GetMultiRest(), 2);
    EXPECT_EQ(r.c.s.system(2)->GetMultiRest(), 0);
    EXPECT_EQ(r.c.s.system(3)->GetMultiRest(), 0);
    EXPECT_EQ(r.c.midi->GetPart(0)->GetLastSystem()->GetEndTime(), end);
    EXPECT_EQ(r.MidiNotes(1), NoteList{});
    EXPECT_EQ(r.MidiNotes(2), ListOf({{120, 720, 67}}));
    EXPECT_EQ(r.Describe(2), "rq h.~");
    EXPECT_EQ(r.Describe(3), "h. rq");
    ExpectLikeAFreshConversion(r.c, "after the note");
}

// Notes in the rest's measures of both staves of a part, written back
// together (the overview's snap of a part): the rest is opened once for
// both, and each staff's note goes into the single bar that holds its
// time.
TEST(Midi2ScoreTest, NotesOfTwoStavesInAMultiMeasureRestAreWrittenInItsBar)
{
    ConvertedScore c(3);
    c.s.AddStaff();
    c.s.part().UpdateStaffNameChunks();
    {
        CScopedScoreAction action(&c.s.op());
        c.s.system(1)->SetMultiRest(&c.s.op(), 3);
    }
    CMidi& midi = c.Link();
    CMidiPart* part = midi.GetPart(0);
    ASSERT_EQ(part->GetSystem(1)->GetMultiRest(), 3);
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44198);
        for (int staff = 0; staff < 2; ++staff)
            ASSERT_NE(CMidiNote::OpInsert(&c.s.op(), part->GetSystem(1)->GetMeasureByTrack(c.Track(staff)), nullptr,
                                          480 + 120 * staff, 240, 64 - 12 * staff, 80),
                      nullptr);
        CMidi2Score::ReconvertPart(part, &c.s.op());
        midi.RearrangeScorePages();
    });
    // A bar of rest, the bar of the notes, a bar of rest.
    ASSERT_EQ(c.s.manager().GetNumOfSystems(), 5u);
    EXPECT_EQ(c.s.system(1)->GetMultiRest(), 1);
    EXPECT_EQ(c.s.system(2)->GetMultiRest(), 0);
    EXPECT_EQ(c.s.system(3)->GetMultiRest(), 1);
    EXPECT_EQ(NotationWords(c.s.measureOf(0, 2), 0), "h rh");
    EXPECT_EQ(NotationWords(c.s.measureOf(1, 2), 0), "rq h rq");
    ExpectLikeAFreshConversion(c, "after the notes");
}

TEST(Midi2ScoreTest, AMeasureLeftWithoutNotesIsHiddenAndGetsAWholeRest)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kWhole}}); });
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, {}); });
    EXPECT_EQ(r.Describe(), "rw");
    EXPECT_FALSE(r.c.s.measure(0)->IsVisible());
    r.Replace(0, {{0, 480}});
    EXPECT_TRUE(r.c.s.measure(0)->IsVisible());
    EXPECT_EQ(r.Describe(), "w");
}

// A note added to a measure that held none, then undone and redone, is
// played once, with its end: the note the edit inserted does not come back
// beside the twin made again from the notation.
TEST(Midi2ScoreTest, ANoteAddedToAnEmptyMeasureSurvivesUndoAndRedo)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kWhole}}); });
    r.Replace(0, {});
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, {{0, 480}}); });
    EXPECT_EQ(r.MidiNotes(), ListOf({{0, 480, 60}}));
}

// The only note of a voice whose instrument stands in the middle of the
// track's automatic program changes, taken away and written back: its
// instrument leaves use and takes its program change along before the
// notation is written, and the undo brings the program changes at the start
// back in their old order (the played file as before), not the returning one
// last.
TEST(Midi2ScoreTest, AnInstrumentLeavingUseInAReconvertedEditComesBackInItsPlaceWithTheUndo)
{
    std::vector<CNoteChunk*> notes;
    Reconversion r(1, 4, 4, [&notes](ConvertedScore& c) {
        const int programs[] = {83, 0, 52};
        for (int voice = 0; voice < 3; ++voice) {
            c.s.staff(0)->SetInstrumentNumberDirect(voice, programs[voice]);
            CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(0), 0);
            notes.push_back(c.s.AddNote(c.s.AddStem(event, voice, kWhole), ConvertedScore::StaffPitchOf(60 + 2 * voice)));
        }
    });
    const auto programChanges = [&r] {
        int count = 0;
        for (CMidiTrackEvent* event : r.c.Track()->GetFirstMeasure()->GetEvents())
            if (const auto* change = dynamic_cast<const CMidiProgramChange*>(event); change != nullptr && change->IsDefault())
                ++count;
        return count;
    };
    ASSERT_EQ(programChanges(), 3);
    CMidiNote* middle = Twin(notes[1]);
    ASSERT_NE(middle, nullptr);
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44000);
        std::vector<CMidiMeasure*> touched;
        CMidi2Score::AddNotesMeasures(middle, touched);
        middle->OpRemove(&r.c.s.op());
        EXPECT_EQ(programChanges(), 2) << "the instrument left use";
        CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
    });
}

TEST(Midi2ScoreTest, TheMeasureTakesTheKeyOfItsTrack)
{
    const struct
    {
        int key;
        int count;
        unsigned char kind;
    } rows[] = {{3, 3, 128}, {-2, 2, 32}, {0, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        Reconversion r;
        CMidiMeasure* midi = r.Midi();
        midi->GetSystem()->SetKeySignature(midi->GetTrack()->GetIndex(), row.key, 0);
        r.Replace(0, {{0, 480, 61}});
        const CKeySignatureChunk* key = r.c.s.measure(0)->GetKeySignature();
        if (row.count == 0 && key == nullptr)
            continue;
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), row.count);
        EXPECT_EQ(key->GetAccidentalKind(), row.kind);
    }
}

// Measures written back in one call each take the key in force at their
// own system, as the system's key lookup gives it: the keys are found in
// one walk along the track, not looked up from every measure.
TEST(Midi2ScoreTest, MeasuresWrittenTogetherTakeEachTheKeyInForceThere)
{
    Reconversion r(5);
    CMidiTrack* track = r.Midi(0)->GetTrack();
    r.Midi(0)->GetSystem()->SetKeySignature(track->GetIndex(), 3, 0);
    r.Midi(2)->GetSystem()->SetKeySignature(track->GetIndex(), -2, 0);
    r.Midi(4)->GetSystem()->SetKeySignature(track->GetIndex(), 1, 0);
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(
            r.Midi(i)->GetSystem()->GetKeySignature(track->GetIndex()));
        ASSERT_NE(key, nullptr) << "measure " << i;
        expected.push_back(CMidiMetaKeySignature::WritableKey(key->GetKey()));
    }
    EXPECT_EQ(expected, (std::vector<int>{3, 3, -2, -2, 1}));
    {
        CScopedScoreAction action(&r.c.s.op(), 44000);
        ASSERT_TRUE(CMidi2Score::ReconvertTrack(track, &r.c.s.op()));
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("measure " + std::to_string(i));
        const CKeySignatureChunk* key = r.c.s.measure(i)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), std::abs(expected[static_cast<std::size_t>(i)]));
        EXPECT_EQ(key->GetAccidentalKind(), expected[static_cast<std::size_t>(i)] > 0 ? 128 : 32);
    }
}

// A key event holds at most seven accidentals, but a file may carry any
// byte: the key read is the one of the same tonic within seven, and the
// measure written from it takes that key.
TEST(Midi2ScoreTest, AKeyBeyondSevenAccidentalsInAFileIsWrittenAsTheKeyOfTheSameTonic)
{
    const struct
    {
        unsigned char byte;  // as the file holds it
        int key;             // as the event holds it
        int count;
        unsigned char kind;
    } rows[] = {
        {9, -3, 3, 32},      // D sharp major is E flat major
        {0xF6, 2, 2, 128},   // -10: E double flat major is D major
        {8, -4, 4, 32},      // G sharp major is A flat major
        {0xF8, 4, 4, 128},   // -8: F flat major is E major
        {7, 7, 7, 128},      // within seven, as it is
        {0xF9, -7, 7, 32},
        {12, 0, 0, 0},       // twelve fifths up: C major again
        {0x7F, 7, 7, 128},   // 127
        {0x80, 4, 4, 128},   // -128
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        const unsigned char data[2] = {row.byte, 0};
        CMidiFileHelper file(2, data);
        CMidiMetaKeySignature read(1);
        ASSERT_TRUE(read.Read(2, &file));
        EXPECT_EQ(read.GetKey(), row.key);
        Reconversion r;
        CMidiMeasure* midi = r.Midi();
        midi->GetSystem()->SetKeySignature(midi->GetTrack()->GetIndex(), read.GetKey(), read.GetTonality());
        r.Replace(0, {{0, 480, 63}});
        const CKeySignatureChunk* key = r.c.s.measure(0)->GetKeySignature();
        if (row.count == 0 && key == nullptr)
            continue;
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), row.count);
        EXPECT_EQ(key->GetAccidentalKind(), row.kind);
    }
}

TEST(Midi2ScoreTest, EveryKeyIsHeldAsAKeyOfTheSameTonicWithinSevenAccidentals)
{
    std::vector<int> keys;
    for (int key = -60; key <= 60; ++key)
        keys.push_back(key);
    keys.insert(keys.end(), {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    for (const int key : keys) {
        const int held = CMidiMetaKeySignature::WritableKey(key);
        EXPECT_GE(held, -7) << key;
        EXPECT_LE(held, 7) << key;
        EXPECT_EQ((static_cast<long long>(key) - held) % 12, 0) << key;
        if (key >= -7 && key <= 7) {
            EXPECT_EQ(held, key);
        }
    }
}

// The notes an ornament adds are played, never written: the measure
// written again holds the notated notes only, the ornament stays on its
// stem, and the MIDI measure made again plays it as before.
TEST(Midi2ScoreTest, NotesAddedByAnOrnamentNeverBecomeScoreNotes)
{
    std::vector<CNoteChunk*> notes;
    Reconversion r(1, 4, 4, [&](ConvertedScore& c) {
        notes = c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        CStemArticulation mordent;
        mordent.SetByte(CStemArticulation::kMordent, 1);
        notes[0]->GetStem()->SetArticulationDirect(mordent);
    });
    const std::vector<std::string> played = Played(r.Midi());
    ASSERT_EQ(played.size(), 5U) << "the mordent adds two notes";
    ExpectUndoRedoWithMidi(
        r.c,
        [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            CMidi2Score::ReconvertMeasures({r.Midi()}, &r.c.s.op());
        },
        false);
    EXPECT_EQ(r.Describe(), "q q h");
    const CVerticalEventChunk* first = r.c.s.measure(0)->GetVerticalEvents().front();
    const auto* stem = dynamic_cast<const CStemChunk*>(first->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetNotesCount(), 1);
    EXPECT_EQ(stem->GetArticulation().GetByte(CStemArticulation::kMordent), 1);
    EXPECT_EQ(Played(r.Midi()), played);
    EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
}

// Starts and ends off the grid of 128ths go to its nearest point: the
// notes are written there and the MIDI notes made again from them stand
// at the times and lengths of the notation.
TEST(Midi2ScoreTest, AnOffGridStartComesBackAtTheTimeOfItsNewNote)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.Line(c.s.measure(0), {{60, kWhole}}); });
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, {{2, 117, 60}, {121, 359, 64}}); });
    EXPECT_EQ(r.Describe(), "q h.");
    EXPECT_EQ(r.MidiNotes(), ListOf({{0, 120, 60}, {120, 360, 64}}));
}

// The event list's edit of a note's time, written back into the notation:
// a note moved over the last barline reaches a measure the part gets for
// it within the same step, so that undo takes the measure away again and
// the part ends where it ended before.
TEST(Midi2ScoreTest, ANoteMovedOverTheLastBarlineBringsItsNewMeasureWithinTheStep)
{
    Reconversion r(3, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{62, kWhole}});
        c.Line(c.s.measure(2), {{64, kQuarter}, {65, kQuarter}, {67, kHalf}});
    });
    CMidiNote* note = nullptr;
    for (CMidiTrackEvent* event : r.Midi(2)->GetEvents())
        if (auto* each = dynamic_cast<CMidiNote*>(event); each != nullptr && event->GetStatus() == 0x90) {
            note = each;
            break;
        }
    ASSERT_NE(note, nullptr);
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44154);
        std::vector<CMidiMeasure*> measures;
        CMidi2Score::AddNotesMeasures(note, measures);
        std::unique_ptr<CMidiParam> time = note->GetParam(2);
        ASSERT_NE(time, nullptr);
        time->SetTimeType(kMidiDisplayTime);
        time->UpdateFromEvent();
        static_cast<CMidiTimeParam*>(time.get())->SetValue(1350);
        ASSERT_TRUE(time->UpdateInEvent(&r.c.s.op()));
        CMidi2Score::AddNotesMeasures(note, measures);
        CMidi2Score::ReconvertMeasures(measures, &r.c.s.op());
        r.c.midi->RearrangeScorePages();
    });
    ASSERT_EQ(r.c.s.manager().GetNumOfSystems(), 4U);
    EXPECT_EQ(r.Describe(2), "rq q q~ 16~ 8.(2)~");
    EXPECT_EQ(r.Describe(3).substr(0, 3), "16 ");
    EXPECT_EQ(r.MidiNotes(2), ListOf({{120, 120, 65}, {240, 240, 67}, {390, 120, 64}}));
    ASSERT_TRUE(r.c.s.undo().Undo());
    EXPECT_EQ(r.c.s.manager().GetNumOfSystems(), 3U);
    EXPECT_EQ(r.c.midi->GetPart(0)->GetNumSystems(), 3);
    for (int staff = 0; staff < 1; ++staff) {
        const CMidiTrackEvent* end = r.c.Track(staff)->GetEOT();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->GetAbsTime(), 1440);
    }
}

// A notation note on a tablature staff, whose clef tells no pitch, plays
// what its twin plays.  Its twin's new length is written back (the staff
// now holds a tablature note there); undo gives the notation note back
// with its own pitch, not the 0 of a note whose twin had already gone.
TEST(Midi2ScoreTest, ANoteWhoseClefTellsNoPitchComesBackWithItsPitchWhenTheReconversionIsUndone)
{
    Reconversion r(1, 4, 4, [](ConvertedScore& c) { c.AddTablatureStaff(1); });
    CNoteBaseChunk* note = nullptr;
    {
        CScopedScoreAction action(&r.c.s.op(), 44009);
        note = r.c.s.measureOf(1, 0)->InsertNoteAtPercentPos(&r.c.s.op(), 63, 0.0, 128, 0);
    }
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetMidiPitch(false), 0) << "the tablature clef tells no pitch";
    ASSERT_NE(Twin(note), nullptr);
    ASSERT_EQ(Twin(note)->GetPitch(), 63);
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44154);
        CMidiNote* twin = Twin(note);
        std::vector<CMidiMeasure*> touched;
        CMidi2Score::AddNotesMeasures(twin, touched);
        twin->OpChangeDuration(&r.c.s.op(), 240);
        CMidi2Score::AddNotesMeasures(twin, touched);
        CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
        r.c.midi->RearrangeScorePages();
    });
    ASSERT_TRUE(r.c.s.undo().Undo());
    const CNoteBaseChunk* back = nullptr;
    for (CVerticalEventChunk* event : r.c.s.measureOf(1, 0)->GetVerticalEvents())
        if (const CDurationChunk* chunk = event->GetVoiceChunk(0); chunk != nullptr && back == nullptr)
            back = chunk->GetFirstNote();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetType(), CNoteChunk::kType);
    EXPECT_EQ(back->GetStoredMidiPitch(), 63);
    ASSERT_NE(Twin(back), nullptr);
    EXPECT_EQ(Twin(back)->GetPitch(), 63);
}

// A tablature note on the seventh line of a seven-line staff under the six
// strings of the standard tuning: its clef tells no pitch there, and it
// plays what its twin played on the line it was entered on (line 2, 50).
// Its deletion first gives it the line and fret of a new note (line 0,
// which does tell a pitch); the track's reconversion lets go of the twin
// before.  Undo gives the note back with the pitch it played, in the score
// file (its stored pitch) and in a twin converted afresh.  (The note entered
// last has the highest identifier: the load numbers the records again, and
// keeps the stored pitch.)
TEST(Midi2ScoreTest, ATablatureNoteOnALineBeyondTheTuningComesBackWithItsPitch)
{
    const struct
    {
        const char* name;
        bool reconverted;  // else the note alone is deleted
    } rows[] = {
        {"reconversion of its track", true},
        {"deletion of the note", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTabulatureStemChunk* stem = nullptr;
        Reconversion r(1, 4, 4, [&stem](ConvertedScore& c) {
            c.AddTablatureStaff(1);
            c.s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 7);
            stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 0), 0);
            c.s.AddTabNote(stem, 1, 2);
            c.s.part().UpdateStaffNameChunks();
        });
        CTabulatureNoteChunk* note = nullptr;
        {
            CScopedScoreAction action(&r.c.s.op(), 44009);
            note = CTabulatureNoteChunk::CreateOnLine(&r.c.s.op(), stem, 2);
            ASSERT_NE(note, nullptr);
            note->SetParam(&r.c.s.op(), kNoteParamLine, 6);
        }
        ASSERT_EQ(note->GetMidiPitch(false), 0) << "the tuning has no seventh string";
        ASSERT_NE(Twin(note), nullptr);
        ASSERT_EQ(Twin(note)->GetPitch(), 50);
        ExpectLikeAFreshConversion(r.c, "before");
        const std::vector<char> before = SaveBytes(r.c.s.score());
        ExpectUndoRedoWithMidi(r.c, [&] {
            if (row.reconverted) {
                CScopedScoreAction action(&r.c.s.op(), 44154);
                CMidiNote* twin = Twin(stem->GetNoteList().front());
                std::vector<CMidiMeasure*> touched;
                CMidi2Score::AddNotesMeasures(twin, touched);
                twin->OpChangeDuration(&r.c.s.op(), 240);
                CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
                r.c.midi->RearrangeScorePages();
            } else {
                CScopedScoreAction action(&r.c.s.op(), CTabulatureNoteChunk::kCaptionDeleteNotehead);
                note->Delete(&r.c.s.op());
            }
            ExpectLikeAFreshConversion(r.c, "after");
        });
        ASSERT_TRUE(r.c.s.undo().Undo());
        ExpectLikeAFreshConversion(r.c, "undo");
        EXPECT_TRUE(SaveBytes(r.c.s.score()) == before) << "undo: score file differs";
        // The reconversion's undo gives the stem back as a new object.
        const CTabulatureNoteChunk* back = nullptr;
        for (CVerticalEventChunk* event : r.c.s.measureOf(1, 0)->GetVerticalEvents())
            if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(event->GetVoiceChunk(0)))
                for (const CTabulatureNoteChunk* each : chord->GetNoteList())
                    if (each->GetLine() == 6)
                        back = each;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetStoredMidiPitch(), 50);
        ASSERT_NE(Twin(back), nullptr);
        EXPECT_EQ(Twin(back)->GetPitch(), 50);
        ASSERT_TRUE(r.c.s.undo().Redo());
        ExpectLikeAFreshConversion(r.c, "redo");
    }
}

// The same note in a score whose staves have no name chunks yet: the load
// makes them and numbers the objects again in the order of their records,
// through a save into memory.  That save refreshes nothing: the note keeps
// the pitch it stored, and the twin the opened score converts plays it.
TEST(Midi2ScoreTest, ATablatureNoteOnALineBeyondTheTuningKeepsItsPitchThroughALoadThatNumbersAgain)
{
    CTabulatureStemChunk* stem = nullptr;
    Reconversion r(1, 4, 4, [&stem](ConvertedScore& c) {
        c.AddTablatureStaff(1);
        c.s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 7);
        stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, 0), 0), 0);
    });
    {
        CScopedScoreAction action(&r.c.s.op(), 44009);
        CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(&r.c.s.op(), stem, 2);
        ASSERT_NE(note, nullptr);
        note->SetParam(&r.c.s.op(), kNoteParamLine, 6);
        ASSERT_NE(Twin(note), nullptr);
        ASSERT_EQ(Twin(note)->GetPitch(), 50);
    }
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(r.c.s.score())).loaded);
    const CMeasure* loaded = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(loaded->GetVerticalEvents().empty());
    const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(loaded->GetVerticalEvents().front()->GetVoiceChunk(0));
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetNoteList().size(), 1U);
    const CTabulatureNoteChunk* back = chord->GetNoteList().front();
    EXPECT_EQ(back->GetLine(), 6);
    EXPECT_EQ(back->GetStoredMidiPitch(), 50);
    ConvertAsOpened(doc);
    ASSERT_NE(Twin(back), nullptr);
    EXPECT_EQ(Twin(back)->GetPitch(), 50);
}

// A note the score refuses in the middle of a reconversion (the first
// note, a later note, a note of a triplet): the action is cancelled with the MIDI edit that led to it, so
// the score file and both MIDI files are those of before, nothing is
// recorded and the live conversion is on again; the next edit is written.
TEST(Midi2ScoreTest, ANoteRefusedDuringAReconversionLeavesScoreAndModelAsTheyWere)
{
    const struct
    {
        const char* name;
        std::vector<Note> notes;
        int refused;  // insertions made before the refused one
    } rows[] = {
        {"first note", {{0, 120, 60}, {120, 360, 64}}, 0},
        {"second note", {{0, 120, 60}, {120, 360, 64}}, 1},
        {"triplet note", {{0, 80, 60}, {80, 80, 62}, {160, 80, 64}, {240, 240, 65}}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reconversion r(2, 4, 4, [](ConvertedScore& c) {
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
            c.Line(c.s.measure(1), {{65, kWhole}});
        });
        ExpectRefusedChangesNothing(r, row.refused, [&] {
            CScopedScoreAction action(&r.c.s.op(), 44000);
            std::vector<CMidiMeasure*> touched;
            r.ReplaceNotes(r.Midi(0), row.notes, touched);
            return CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
        });
        ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(0, row.notes); });
    }
}

// The views' quantisation: the notes of a track snapped onto the grid and
// the track written back into the notation, one undoable step; undo gives
// back the saved files of before, redo those of after.
TEST(Midi2ScoreTest, AQuantisedTrackWrittenBackIsOneUndoStep)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kEighth}, {62, kQuarter}, {64, kEighth}, {65, kHalf}});
        c.Line(c.s.measure(1), {{67, kWhole}});
    });
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44198);
        CNoteSnapping snapping;
        snapping.SetOperator(&r.c.s.op());
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        snapping.SnapBeginDuration(r.c.Track(), 120, 120);
        CMidi2Score::ReconvertTrack(r.c.Track(), &r.c.s.op());
        r.c.midi->RearrangeScorePages();
    });
    // Starts to the nearest quarter (half way down), lengths up to whole
    // quarters: the second note joins the first as a chord.
    EXPECT_EQ(r.Describe(0), "q(2) q h");
    EXPECT_EQ(r.MidiNotes(0), ListOf({{0, 120, 60}, {0, 120, 62}, {120, 120, 64}, {240, 240, 65}}));
}

// A part written back keeps each staff's own beams (the old notation's
// beams are made again over the new stems of their time), and a beam that
// joins the two staves is not made again on either, as when each staff is
// written from its own old notation.
TEST(Midi2ScoreTest, APartWrittenBackBeamsAgainWithinAStaffButNotAcrossStaves)
{
    const auto beamedStems = [](const CMeasure* measure) {
        int beamed = 0;
        for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
            if (const CDurationChunk* chunk = event->GetVoiceChunk(0); chunk != nullptr && chunk->GetBeam() != nullptr)
                ++beamed;
        return beamed;
    };
    for (const bool across : {false, true}) {
        std::vector<CNoteChunk*> upper;
        std::vector<CNoteChunk*> lower;
        Reconversion r(1, 4, 4, [&](ConvertedScore& c) {
            c.s.AddStaff();
            upper = c.Line(c.s.measureOf(0, 0), {{72, kEighth}, {74, kEighth}, {76, kQuarter}, {77, kHalf}});
            lower = c.Line(c.s.measureOf(1, 0), {{48, kEighth}, {50, kEighth}, {52, kQuarter}, {53, kHalf}});
            CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, c.s.staff());
            beam->AssociateDirect(upper[0]->GetStem());
            beam->AssociateDirect(across ? lower[1]->GetStem() : upper[1]->GetStem());
        });
        ASSERT_EQ(beamedStems(r.c.s.measureOf(0, 0)), 1 + (across ? 0 : 1)) << across;
        CMidiPart* part = r.c.Track()->GetPart();
        {
            CScopedScoreAction action(&r.c.s.op(), 44200);
            EXPECT_TRUE(CMidi2Score::ReconvertPart(part, &r.c.s.op()));
        }
        EXPECT_EQ(r.Describe(0, 0, 0), "8 8 q h") << across;
        EXPECT_EQ(beamedStems(r.c.s.measureOf(0, 0)), across ? 0 : 2) << (across ? "across" : "within");
        EXPECT_EQ(beamedStems(r.c.s.measureOf(1, 0)), 0) << across;
    }
}

// The overview's quantisation: every track of a two-staff part snapped and
// the part written back, one undoable step over both staves.
TEST(Midi2ScoreTest, AQuantisedPartWrittenBackIsOneUndoStepOverBothStaves)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.s.AddStaff();
        c.Line(c.s.measureOf(0, 0), {{60, kEighth}, {62, kQuarter}, {64, kEighth}, {65, kHalf}});
        c.Line(c.s.measureOf(0, 1), {{67, kWhole}});
        c.Line(c.s.measureOf(1, 0), {{48, kEighth}, {50, kEighth}, {52, kHalf}, {53, kQuarter}});
        c.Line(c.s.measureOf(1, 1), {{55, kWhole}});
    });
    ASSERT_EQ(r.MidiNotes(0, 1), ListOf({{0, 60, 48}, {60, 60, 50}, {120, 240, 52}, {360, 120, 53}}));
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44198);
        CMidiPart* part = r.c.Track()->GetPart();
        CNoteSnapping snapping;
        snapping.SetOperator(&r.c.s.op());
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        snapping.SnapBeginDuration(part, 120, 120);
        EXPECT_TRUE(CMidi2Score::ReconvertPart(part, &r.c.s.op()));
        r.c.midi->RearrangeScorePages();
        r.c.midi->RearrangeScorePages();
    });
    EXPECT_EQ(r.Describe(0, 0, 0), "q(2) q h");
    EXPECT_EQ(r.Describe(0, 0, 1), "q(2) h q");
    EXPECT_EQ(r.MidiNotes(0, 1), ListOf({{0, 120, 48}, {0, 120, 50}, {120, 240, 52}, {360, 120, 53}}));
    EXPECT_EQ(r.Describe(1, 0, 1), "w");
    for (int staff = 0; staff < 2; ++staff) {
        const CMidiTrackEvent* end = r.c.Track(staff)->GetEOT();
        ASSERT_NE(end, nullptr) << staff;
        EXPECT_EQ(end->GetAbsTime(), 960) << staff;
    }
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// A staff under a slur written back from its snapped track: its notation
// is written with the live conversion switched off, and the slur's check
// when the staves' batch ends plays again the measures every staff's new
// time positions marked.  Run then, before the conversion is on again, a
// tenuto on the other staff would lengthen its note a second time (a
// measure is set up from the score only with the conversion on); it plays
// as long as before, and undo and redo give both files back.
TEST(Midi2ScoreTest, AStaffWrittenBackLeavesTheTenutoOfAnotherStaffAsLongAsItWas)
{
    std::vector<CNoteChunk*> held;
    Reconversion r(2, 4, 4, [&held](ConvertedScore& c) {
        c.s.AddStaff();
        held = c.Line(c.s.measureOf(0, 0), {{72, kQuarter}, {74, kQuarter}});
        c.Line(c.s.measureOf(0, 1), {{76, kWhole}});
        CStemArticulation tenuto;
        tenuto.SetByte(CStemArticulation::kTenuto, 1);
        tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
        held[0]->GetStem()->SetArticulationDirect(tenuto);
        c.Line(c.s.measureOf(1, 0), {{48, kEighth}, {50, kQuarter}, {52, kEighth}, {53, kHalf}});
        c.Line(c.s.measureOf(1, 1), {{55, kWhole}});
    });
    {
        CScopedScoreAction action(&r.c.s.op(), 44000);
        ASSERT_NE(CSlurChunkData::Create(&r.c.s.op(), r.c.s.measureOf(1, 0), 0, r.c.s.measureOf(1, 1), 0), nullptr);
    }
    ASSERT_NE(Twin(held[0]), nullptr);
    const long tenutoLength = Twin(held[0])->GetDuration();
    ASSERT_EQ(tenutoLength, 156);
    ExpectUndoRedoWithMidi(r.c, [&] {
        CScopedScoreAction action(&r.c.s.op(), 44198);
        CNoteSnapping snapping;
        snapping.SetOperator(&r.c.s.op());
        snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
        snapping.SnapBeginDuration(r.c.Track(1), 120, 120);
        EXPECT_TRUE(CMidi2Score::ReconvertTrack(r.c.Track(1), &r.c.s.op()));
        r.c.midi->RearrangeScorePages();
        ASSERT_NE(Twin(held[0]), nullptr);
        EXPECT_EQ(Twin(held[0])->GetDuration(), tenutoLength) << "after the edit";
    });
    ASSERT_NE(Twin(held[0]), nullptr);
    EXPECT_EQ(Twin(held[0])->GetDuration(), tenutoLength) << "after the redo";
    EXPECT_TRUE(CScore2Midi::IsOn());
}

// A part or track without a twin in the score is not written back; a note
// the score refuses on the second staff cancels the whole part's step.
TEST(Midi2ScoreTest, APartWrittenBackWritesOnlyItsStavesAndAFailureOnOneCancelsAll)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.s.AddStaff();
        c.Line(c.s.measureOf(0, 0), {{60, kWhole}});
        c.Line(c.s.measureOf(0, 1), {{62, kWhole}});
        c.Line(c.s.measureOf(1, 0), {{48, kHalf}, {50, kHalf}});
        c.Line(c.s.measureOf(1, 1), {{52, kWhole}});
    });
    CMidiPart* part = r.c.Track()->GetPart();
    const std::vector<char> enfBefore = SaveBytes(r.c.s.score());
    const unsigned recorded = r.c.s.undo().GetUndoStackLength();
    EXPECT_TRUE(CMidi2Score::ReconvertPart(nullptr, &r.c.s.op()));
    EXPECT_TRUE(CMidi2Score::ReconvertTrack(nullptr, &r.c.s.op()));
    EXPECT_TRUE(CMidi2Score::ReconvertTrack(part->GetTempoTrack(), &r.c.s.op()));
    EXPECT_EQ(r.c.s.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(r.c.s.score()) == enfBefore);
    // The first staff writes two notes; the third insertion is the second staff's first.
    for (const int refused : {0, 2, 4}) {
        SCOPED_TRACE("refused insertion " + std::to_string(refused));
        ExpectRefusedChangesNothing(r, refused, [&] {
            CScopedScoreAction action(&r.c.s.op(), 44198);
            return CMidi2Score::ReconvertPart(part, &r.c.s.op());
        });
    }
}

TEST(Midi2ScoreTest, TheSwitchOfTheLiveConversionComesBackAfterEveryReconversion)
{
    Reconversion r;
    r.Replace(0, {{0, 120}});
    EXPECT_TRUE(CScore2Midi::IsOn());
    // A measure whose system has no metre it can count in writes nothing
    // and still leaves the switch as it found it.
    {
        CScore2Midi::SwitchedOff off;
        r.Replace(0, {{0, 120}});
        EXPECT_FALSE(CScore2Midi::IsOn());
    }
    EXPECT_TRUE(CScore2Midi::IsOn());
}

TEST(Midi2ScoreTest, AddNotesMeasuresKeepsTheListSortedWithoutDuplicates)
{
    Reconversion r(3);
    std::vector<CMidiMeasure*> touched{r.Midi(2), r.Midi(0)};
    CMidi2Score::AddNotesMeasures(nullptr, touched);
    EXPECT_EQ(touched, (std::vector<CMidiMeasure*>{r.Midi(0), r.Midi(2)}));
    CScopedScoreAction action(&r.c.s.op(), 44000);
    // A note from the end of measure 0 over all of measure 1 into measure 2.
    CMidiNote* note = CMidiNote::OpInsert(&r.c.s.op(), r.Midi(0), nullptr, 360, 720, 60, 80);
    ASSERT_NE(note, nullptr);
    CMidi2Score::AddNotesMeasures(note->GetNextTiedNote(), touched);
    EXPECT_EQ(touched, (std::vector<CMidiMeasure*>{r.Midi(0), r.Midi(1), r.Midi(2)}));
}

// A chain whose pieces an edit left out of measure order (a piece moved
// before the one it follows) still adds each measure once and in order:
// a measure listed twice would be converted twice from its notation, and
// the second conversion would play every note of the measure again.
TEST(Midi2ScoreTest, AddNotesMeasuresTakesAChainOutOfMeasureOrderOnce)
{
    struct Case
    {
        std::vector<int> before;  // measures already listed
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{}, {0, 1, 2}},
        {{0}, {0, 1, 2}},
        {{2}, {0, 1, 2}},
        {{0, 2}, {0, 1, 2}},
        {{0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& test : cases) {
        Reconversion r(3);
        CScopedScoreAction action(&r.c.s.op(), 44000);
        // Pieces in measures 2, then 0, then 1.
        CMidiNote* first = CMidiNote::OpInsert(&r.c.s.op(), r.Midi(2), nullptr, 0, 120, 60, 80);
        CMidiNote* second = CMidiNote::OpInsert(&r.c.s.op(), r.Midi(0), nullptr, 0, 120, 60, 80);
        CMidiNote* third = CMidiNote::OpInsert(&r.c.s.op(), r.Midi(1), nullptr, 0, 120, 60, 80);
        ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
        first->SetNextTiedNote(second);
        second->SetNextTiedNote(third);
        ASSERT_EQ(second->GetPrevTiedNote(), first);
        std::vector<CMidiMeasure*> touched;
        for (int index : test.before)
            touched.push_back(r.Midi(index));
        CMidi2Score::AddNotesMeasures(first, touched);
        std::vector<CMidiMeasure*> expected;
        for (int index : test.expected)
            expected.push_back(r.Midi(index));
        EXPECT_EQ(touched, expected) << "listed before: " << test.before.size();
        // Again with the same note: nothing new.
        CMidi2Score::AddNotesMeasures(third, touched);
        EXPECT_EQ(touched, expected) << "listed before: " << test.before.size();
    }
}

// The values whose dots would need steps below the 128th (a 128th with
// dots, a 64th with two or three, a 32nd with three): no such note can be
// written on the grid of 128ths, so the note ends on the nearest grid
// point (half way going up), here the next shorter plain value, and the
// MIDI note comes back with that length.
TEST(Midi2ScoreTest, ValuesWithDotsFinerThanTheGridAreWrittenAtTheNearestGridLength)
{
    static const char* const kNames[] = {"?", "B", "w", "h", "q", "8", "16", "32", "64", "128"};
    const struct
    {
        ENF_DURATION value;
        int dots;
        const char* notation;  // the first words of the voice
        long ticks;            // the length the MIDI note comes back with
    } rows[] = {
        {k128th, 1, "64 r8...", 120},  // 90 ticks: half way, up
        {k128th, 2, "64 r8...", 120},  // 105
        {k128th, 3, "64 r8...", 120},  // 112
        {k64th, 2, "32 rq...", 240},   // 210: half way, up
        {k64th, 3, "32 rq...", 240},   // 225
        {k32nd, 3, "16 rh...", 480},   // 450: half way, up
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(kNames[row.value]) + std::string(static_cast<std::size_t>(row.dots), '.'));
        Reconversion r(1, 16, 4);
        r.c.midi->ChangeDivision(1920);
        const long ticks = CNoteSnapping::GetArythmicNoteDuration(r.c.midi, 1, 1, row.value, row.dots);
        r.Replace(0, std::vector<Note>{{0, ticks}});
        const std::string words = r.Describe();
        EXPECT_EQ(words.substr(0, std::string(row.notation).size()), row.notation) << words;
        EXPECT_EQ(words.find('?'), std::string::npos) << words;
        EXPECT_EQ(r.MidiNotes(), ListOf(std::vector<Note>{{0, row.ticks}}));
        // The nearest point of the grid of 128ths (60 ticks here).
        EXPECT_LE(std::abs(row.ticks - ticks), 30);
        EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
    }
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A staff's track holding a second name event (pasted into a later
// measure): the staff keeps its own name when the event comes in and when
// its measure is written back and made again, through undo and redo (the
// last name event converted once renamed the staff, unrecorded).
TEST(Midi2ScoreTest, AStaffKeepsItsNameWhenAnotherNameEventOfItsTrackIsMadeAgain)
{
    Reconversion r(2, 4, 4, [](ConvertedScore& c) {
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{62, kWhole}});
        c.s.staff(0)->UpdateNameChunk(nullptr);
    });
    CStaff* staff = r.c.s.staff(0);
    {
        CScopedScoreAction action(&r.c.s.op(), 44000);
        staff->SetNameAndNameAbbr(&r.c.s.op(), "Flute", "Fl.");
    }
    {
        CScopedScoreAction action(&r.c.s.op(), 44000);
        ASSERT_NE(CMidiMetaText::OpInsert(&r.c.s.op(), CMidiMetaEvent::kTrackName, r.Midi(1), 60, "Oboe"), nullptr);
    }
    EXPECT_STREQ(staff->GetName().GetString(), "Flute");
    ExpectUndoRedoWithMidi(r.c, [&] { r.Replace(1, {{0, 240, 64}}); });
    EXPECT_STREQ(staff->GetName().GetString(), "Flute");
    EXPECT_STREQ(staff->GetNameAbbr().GetString(), "Fl.");
}

// A new time for the second piece of a note tied over the barline (the
// piece moves with its own length, before the piece it follows or into
// it), written back while the score refuses one of the notes: the cancel
// gives back both files, and the same edit written undoes and redoes to
// the saved files.  The move once took the whole chain's length, and its
// undo then put a piece into the measure after, which no rebuild covered.
TEST(Midi2ScoreTest, ANewTimeOfATiedPieceCancelledOrUndoneLeavesNoPieceBehind)
{
    for (const long newTime : {0L, 120L, 240L, 400L, 540L}) {
        for (const int refused : {-1, 0, 1}) {
            SCOPED_TRACE("time " + std::to_string(newTime) + ", refused insertion " + std::to_string(refused));
            Reconversion r(3, 4, 4, [](ConvertedScore& c) {
                c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kHalf}});
                c.Line(c.s.measure(1), {{65, kWhole}});
            });
            // A quarter from the last beat of measure 0 tied into measure 1:
            // the whole note there becomes a quarter tied to a dotted half.
            r.Replace(0, {{0, 120, 60}, {360, 240, 67}});
            CMidiNote* piece = nullptr;
            for (CMidiTrackEvent* event : r.Midi(1)->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event);
                    note != nullptr && note->GetPrevTiedNote() != nullptr && note->GetTime() == 120)
                    piece = note;
            ASSERT_NE(piece, nullptr);
            ASSERT_EQ(piece->GetDurationFromHere(kMidiPlayTime), 360);
            const auto edit = [&r, piece, newTime] {
                CScopedScoreAction action(&r.c.s.op(), 44154);
                CMidiNote* first = piece->GetFirstTiedNote();
                std::vector<CMidiMeasure*> touched;
                CMidi2Score::AddNotesMeasures(first, touched);
                CMidiTimeParam time(piece, 2, CString());
                time.SetTimeType(kMidiDisplayTime);
                time.UpdateFromEvent();
                time.SetValue(newTime);
                ASSERT_TRUE(time.UpdateInEvent(&r.c.s.op()));
                EXPECT_EQ(piece->GetDurationFromHere(kMidiPlayTime), 360) << "the piece keeps its length";
                CMidi2Score::AddNotesMeasures(first, touched);
                CMidi2Score::ReconvertMeasures(touched, &r.c.s.op());
                r.c.midi->RearrangeScorePages();
            };
            if (refused < 0) {
                ExpectUndoRedoWithMidi(r.c, edit);
                continue;
            }
            const std::vector<char> enfBefore = SaveBytes(r.c.s.score());
            const SmfBytes smfBefore = r.c.Smf(0);
            const unsigned recorded = r.c.s.undo().GetUndoStackLength();
            CMidi2Score::RefuseNoteInsertionForTests(refused);
            edit();
            CMidi2Score::RefuseNoteInsertionForTests(-1);
            EXPECT_EQ(r.c.s.undo().GetUndoStackLength(), recorded);
            EXPECT_TRUE(SaveBytes(r.c.s.score()) == enfBefore) << "score file differs";
            EXPECT_EQ(r.c.Smf(0), smfBefore) << "played MIDI file differs";
            EXPECT_TRUE(r.MidiNotes(2).empty()) << "a piece was left in measure 2";
            EXPECT_EQ(MidiModelFaults(*r.c.midi), "");
        }
    }
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A chain tied within a measure and on over the barline sounds as its first
// note.  An undo that brings a measure's notes back last first plays the
// note tied on into the next measure, which no edit touched, while the
// chain still starts at a later note of the measure, at that note's pitch;
// when the measure then sets up its accidentals with all its notes back,
// the measures its chains reach must be played again too.  Here the twin
// of the tied-on note is left at another pitch, as such an undo left it.
TEST(Midi2ScoreTest, AMeasureSettingUpItsAccidentalsPlaysAgainTheMeasuresItsChainsReach)
{
    CNoteChunk* tiedOn = nullptr;
    Reconversion r(3, 4, 4, [&](ConvertedScore& c) {
        c.s.measure(0)->SetKeySignature(nullptr, 4, 32, false);
        const std::vector<CNoteChunk*> first = c.Line(c.s.measure(0), {{74, kHalf}, {74, kHalf}});
        tiedOn = c.Line(c.s.measure(1), {{74, kWhole}}).front();
        c.Line(c.s.measure(2), {{74, kWhole}});
        first[0]->ChangeAccidental(nullptr, kAccidentalNatural);
        for (CNoteChunk* note : first)
            ASSERT_NE(note->InsertTie(nullptr, false), nullptr);
    });
    ASSERT_NE(tiedOn, nullptr);
    ASSERT_EQ(tiedOn->GetMidiPitch(true), 73) << "a D flat by the key";
    ASSERT_EQ(tiedOn->GetMidiPitch(false), 74) << "as the chain's first note, a D with its natural";
    ASSERT_EQ(Twin(tiedOn)->GetPitch(), 74);
    CMidiNote* untied = Twin(r.c.s.measure(2)->GetVerticalEvents().front()->GetVoiceChunk(0)->GetFirstNote());
    ASSERT_NE(untied, nullptr);
    Twin(tiedOn)->SetPitch(73);
    untied->SetPitch(60);
    r.c.s.measure(0)->SetupClefAndSignaturesinVEs();
    r.c.midi->RecalculateAllParts(false);
    EXPECT_EQ(Twin(tiedOn)->GetPitch(), 74);
    EXPECT_EQ(untied->GetPitch(), 60) << "a measure no chain reaches is left as it is";
}

} // namespace
} // namespace qn::test
