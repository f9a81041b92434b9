// Notes, tablature notes and rests put into a measure at a fraction of its
// length, voices and incomplete symbols removed, the repeat-last-measure
// sign and multi-measure rests.  Every edit is checked through whole saves
// against undo and redo, and through an operator without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "MIDI/Twin/Score2Midi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr uint32_t kStem = 0x7374656D;  // 'stem'
constexpr uint32_t kRest = 0x72657374;  // 'rest'

// The first system's time signature (numerator / 4); none for 0.
void SetTime(ChunkScore& s, int numerator)
{
    if (numerator == 0)
        return;
    CTimeSignatureChunk* signature =
        CTimeSignatureChunk::InsertTimeSignature(nullptr, s.manager().GetFirstSystem(), s.NewID());
    signature->SetNumDenom(nullptr, numerator, 4, true);
}

// A treble clef at the start, so that MIDI pitches find staff positions.
void WithClef(ChunkScore& s)
{
    s.AddClef(s.measure(), 0, kClefTreble);
    s.Settle();
}

// A one-note stem of the value in voice 0 of a new event at the position.
CStemChunk* QuarterAt(ChunkScore& s, int position, ENF_DURATION value = kQuarter, int dots = 0, int voice = 0)
{
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), position), voice, value, dots);
    s.AddNote(stem, 0x88004);
    return stem;
}

// ---------------------------------------------------------------------------
// Places and flags

TEST(MeasureNoteInsertionTest, AFractionGivesTimeRoundedUpAndPositionTruncated)
{
    struct Case
    {
        int numerator;  // of a x/4 time signature, 0 for none
        double fraction;
        bool fits;
        int time;
        int position;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {4, 0.25, true, 43008, 8192},   {4, 0.1, true, 17204, 3276},     {3, 0.5, true, 64512, 16384},
        {0, 0.5, true, 86016, 16384},   {2, 0.1, true, 8602, 3276},      {4, 1.0, true, 172032, 32768},
        {4, 0.0, true, 0, 0},           {4, -0.1, true, -17203, -3276},  {4, 1e12, false, 0, 0},
        {4, -1e12, false, 0, 0},        {4, nan, false, 0, 0},
        // Three fifths as the reconversion computes them (the fourth beat
        // of 5/4) are a hair above 0.6: the time is the whole one.
        {5, (120.0 / 600.0) * (384.0 / 128.0), true, 129024, 19660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/4 at " + std::to_string(c.fraction));
        ChunkScore s;
        SetTime(s, c.numerator);
        int time = -1;
        int position = -1;
        EXPECT_EQ(s.measure()->GetPercentPlace(c.fraction, time, position), c.fits);
        if (c.fits) {
            EXPECT_EQ(time, c.time);
            EXPECT_EQ(position, c.position);
        }
    }
}

TEST(MeasureNoteInsertionTest, DurationFlagsGiveTheStemsValueAndDots)
{
    struct Case
    {
        int flags;
        ENF_DURATION value;
        int dots;
    };
    const Case cases[] = {
        {0xC0, kQuarter, 1}, {0xE0, kQuarter, 2}, {0x80, kQuarter, 0}, {0, kQuarter, 0},  {0x3, kQuarter, 0},
        {0x1C, k32nd, 2},    {0x14, k32nd, 0},    {0x400, kBreve, 0},  {0x600, kBreve, 1}, {0x4, k128th, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        ChunkScore s;
        WithClef(s);
        s.op().BeginOperation(0);
        const CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), 60, 0.0, c.flags, 0);
        const CDurationChunk* rest = s.measure()->InsertRestAtPercentPos(&s.op(), 0.5, c.flags, 1);
        s.op().FinishOperation();
        ASSERT_NE(note, nullptr);
        ASSERT_NE(rest, nullptr);
        for (const CDurationChunk* chunk : std::vector<const CDurationChunk*>{note->GetParent(), rest}) {
            EXPECT_EQ(chunk->GetDuration(), c.value);
            EXPECT_EQ(chunk->GetNumDots(), c.dots);
        }
    }
}

// ---------------------------------------------------------------------------
// Notes

// 4/4 with a clef and a quarter in voice 0 at the start: the next event's
// time is 43008, a quarter in.
void BuildQuarter(ChunkScore& s)
{
    SetTime(s, 4);
    WithClef(s);
    QuarterAt(s, 0);
    s.Settle();
}

// The measure's chunk with the identifier: what a redo made again (the
// pointer taken before the undo names a freed object).
template <typename Chunk>
Chunk* Again(CMeasure* measure, uint32_t id)
{
    for (CVerticalEventChunk* event : measure->GetVerticalEvents())
        for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
            CDurationChunk* chunk = event->GetVoiceChunk(voice);
            if (chunk == nullptr)
                continue;
            if (chunk->GetID() == id)
                return dynamic_cast<Chunk*>(chunk);
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
                if (note->GetID() == id)
                    return dynamic_cast<Chunk*>(note);
        }
    return nullptr;
}

TEST(MeasureNoteInsertionTest, ANoteGoesIntoANewEventAtItsPosition)
{
    ChunkScore s;
    BuildQuarter(s);
    const uint32_t n = s.doc.GetIdGenerator().m_nLastID;
    CNoteBaseChunk* note = nullptr;
    s.ExpectUndoAndRedo(
        AsOneAction(s, [&] { note = s.measure()->InsertNoteAtPercentPos(&s.op(), 62, 0.25, 0xC0, 0); }));
    ASSERT_NE(note, nullptr);
    // The redo made the event, stem and note again: take them afresh.
    const CVerticalEventChunk* event = s.measure()->GetVerticalEvents().back();
    const CDurationChunk* stem = event->GetVoiceChunk(0);
    ASSERT_NE(stem, nullptr);
    note = stem->GetFirstNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(stem->GetType(), kStem);
    EXPECT_EQ(stem->GetDuration(), kQuarter);
    EXPECT_EQ(stem->GetNumDots(), 1);
    EXPECT_EQ(stem->GetVe()->GetLogicalPos(), 8192);
    EXPECT_EQ(stem->GetVe()->GetTimePos(), 43008);
    EXPECT_EQ(note->GetMidiPitch(true), 62);
    // The event, its stem and its note take the next identifiers.
    EXPECT_EQ(stem->GetVe()->GetID(), n + 1);
    EXPECT_EQ(stem->GetID(), n + 2);
    EXPECT_EQ(note->GetID(), n + 3);
}

// With the MIDI twin switched off (the notation written from MIDI) a new
// event's re-timing and clef walk wait for its first chunk; every step of a
// sequence of notes and rests, voices with gaps, dots and chords among
// them, leaves the events' times, the measure's error state, the notes'
// MIDI pitches and the score file as the same steps with each set-up run
// when asked (the batches off).
TEST(MeasureNoteInsertionTest, ANewEventsSetUpsWaitingForItsChunkChangeNoStep)
{
    struct Step
    {
        bool rest;
        int pitch;
        double fraction;
        int flags;
        int voice;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{false, 60, 0.0, 0x80, 0}, {false, 64, 0.0, 0x80, 0}, {false, 62, 0.25, 0x80, 0}, {true, 0, 0.5, 0x100, 0}},
        {{false, 67, 0.5, 0xC0, 0}, {false, 61, 0.0, 0x40, 1}, {true, 0, 0.25, 0x80, 1}, {false, 66, 0.75, 0x80, 0}},
        {{false, 70, 0.0, 0x1C, 0}, {false, 63, 0.375, 0x80, 0}, {false, 68, 0.1, 0x1C, 1}, {true, 0, 0.0, 0x200, 2}},
    };
    const auto run = [](const std::vector<Step>& steps, std::vector<std::string>& states) {
        ChunkScore s;
        SetTime(s, 4);
        WithClef(s);
        const CScore2Midi::SwitchedOff off;
        for (const Step& step : steps) {
            s.op().BeginOperation(44136);
            if (step.rest)
                s.measure()->InsertRestAtPercentPos(&s.op(), step.fraction, step.flags, step.voice);
            else
                s.measure()->InsertNoteAtPercentPos(&s.op(), step.pitch, step.fraction, step.flags, step.voice);
            s.op().FinishOperation();
            std::string state = MeasureContents(s.measure()) + (s.measure()->HasErrors() ? " errors" : " fine");
            for (const CVerticalEventChunk* event : s.measure()->GetVerticalEvents()) {
                state += " t" + std::to_string(event->GetTimePos());
                for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                    if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v)))
                        for (const CNoteChunk* note : stem->GetNotes().GetList())
                            state += " p" + std::to_string(note->GetMidiPitch(true));
            }
            const std::vector<char> save = SaveBytes(s.score());
            states.push_back(state + " " + std::string(save.begin(), save.end()));
        }
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        std::vector<std::string> held;
        run(sequences[i], held);
        std::vector<std::string> asked;
        CStaffCheckBatch::SetEnabled(false);
        run(sequences[i], asked);
        CStaffCheckBatch::SetEnabled(true);
        ASSERT_EQ(held.size(), asked.size());
        for (std::size_t step = 0; step < held.size(); ++step)
            EXPECT_TRUE(held[step] == asked[step]) << "sequence " << i << ", step " << step;
    }
}

// A note written from its MIDI pitch is made on a placeholder line and then
// spelled on its own: its measure's clef and accidental walk runs once for
// both (the placeholder changes no clef and no accidental in force).  In a
// key of two sharps, with a tenor clef from the middle of the measure, notes
// in new events, chords on present stems and a second voice, sharps, flats
// and naturals among them, each step leaves the events' clefs, the notes'
// lines, accidentals and MIDI pitches and the score file as with every
// set-up run when asked (the batches off), through undo and redo; and a
// note that joins a present stem walks its measure once, also when it shows
// a natural.
TEST(MeasureNoteInsertionTest, ANoteSpelledFromItsPlaceholderLineWalksItsMeasureOnce)
{
    struct Step
    {
        int pitch;
        double fraction;
        int flags;
        int voice;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{62, 0.0, 0x80, 0}, {66, 0.0, 0x80, 0}, {65, 0.25, 0x80, 0}, {66, 0.5, 0x80, 0}, {61, 0.5, 0x80, 0}},
        {{70, 0.0, 0x80, 0}, {58, 0.25, 0x80, 1}, {70, 0.75, 0x80, 0}, {69, 0.75, 0x80, 0}, {60, 0.5, 0x100, 1}},
        {{63, 0.5, 0x80, 0}, {51, 0.5, 0x80, 0}, {61, 0.625, 0x40, 0}, {60, 0.75, 0x80, 0}, {73, 0.0, 0xC0, 1}},
    };
    const auto state = [](ChunkScore& s) {
        std::string text = MeasureContents(s.measure());
        for (const CVerticalEventChunk* event : s.measure()->GetVerticalEvents()) {
            text += " t" + std::to_string(event->GetTimePos());
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
                if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v)))
                    for (const CNoteChunk* note : stem->GetNotes().GetList())
                        text += " l" + std::to_string(note->GetPitch()) + " a" +
                                std::to_string(note->GetAccidental()) + " p" +
                                std::to_string(note->GetMidiPitch(true)) + " m" +
                                std::to_string(note->GetMusicAccidental());
        }
        const std::vector<char> save = SaveBytes(s.score());
        return text + " " + std::string(save.begin(), save.end());
    };
    const auto run = [&](const std::vector<Step>& steps, std::vector<std::string>& states, bool undo) {
        ChunkScore s;
        SetTime(s, 4);
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure());
        key->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
        WithClef(s);
        s.AddClef(s.measure(), 0x5000, kClefTenor);
        s.Settle();
        const CScore2Midi::SwitchedOff off;
        for (const Step& step : steps) {
            const auto write = [&] {
                s.op().BeginOperation(44136);
                s.measure()->InsertNoteAtPercentPos(&s.op(), step.pitch, step.fraction, step.flags, step.voice);
                s.op().FinishOperation();
            };
            if (undo)
                s.ExpectUndoAndRedo(write);
            else
                write();
            states.push_back(state(s));
        }
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE("sequence " + std::to_string(i));
        std::vector<std::string> held;
        run(sequences[i], held, true);
        std::vector<std::string> asked;
        CStaffCheckBatch::SetEnabled(false);
        run(sequences[i], asked, false);
        CStaffCheckBatch::SetEnabled(true);
        ASSERT_EQ(held.size(), asked.size());
        for (std::size_t step = 0; step < held.size(); ++step)
            EXPECT_TRUE(held[step] == asked[step]) << "step " << step;
    }

    // Joining a present stem, without an accidental to show and with one.
    for (const int pitch : {69, 65}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        ChunkScore s;
        SetTime(s, 4);
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure());
        key->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
        WithClef(s);
        const CScore2Midi::SwitchedOff off;
        s.op().BeginOperation(44136);
        ASSERT_NE(s.measure()->InsertNoteAtPercentPos(&s.op(), 62, 0.0, 0x80, 0), nullptr);
        const long walks = CMeasure::GetSignatureWalksRun();
        CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), pitch, 0.0, 0x80, 0);
        const long run = CMeasure::GetSignatureWalksRun() - walks;
        s.op().FinishOperation();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetMidiPitch(true), pitch);
        EXPECT_EQ(run, 1);
    }
}

TEST(MeasureNoteInsertionTest, AnEqualStemAtThatTimeTakesTheNoteAsAChord)
{
    ChunkScore s;
    BuildQuarter(s);
    s.op().BeginOperation(0);
    CNoteBaseChunk* first = s.measure()->InsertNoteAtPercentPos(&s.op(), 62, 0.25, 0xC0, 0);
    s.op().FinishOperation();
    ASSERT_NE(first, nullptr);
    CNoteBaseChunk* second = nullptr;
    uint32_t id = 0;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        second = s.measure()->InsertNoteAtPercentPos(&s.op(), 66, 0.25, 0xC0, 0);
        id = second != nullptr ? second->GetID() : 0;
    }));
    second = Again<CNoteBaseChunk>(s.measure(), id);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParent(), first->GetParent());
    EXPECT_EQ(static_cast<const CStemChunk*>(first->GetParent())->GetNotesCount(), 2);
    EXPECT_EQ(s.measure()->GetNumVEs(), 2);
    EXPECT_EQ(second->GetMidiPitch(true), 66);
}

// A note written in a second voice beside a first voice of Fs and Es: its
// sharp (or flat) holds to the barline, so the first voice's notes of its
// letter after its event are spelled again to sound as they did, and the
// ones before it keep their spelling.  Each note sounds what it was written for, through undo and
// redo.
TEST(MeasureNoteInsertionTest, ASecondVoicesAccidentalRespellsTheNotesFromItsEventOn)
{
    struct Case
    {
        const char* name;
        int pitch;        // the second voice's note
        double fraction;  // and its place
        int event;        // the first voice's event it joins
    };
    const std::vector<Case> cases{
        {"F sharp at the second beat", 66, 0.25, 1},
        {"E flat at the first beat", 63, 0.0, 0},
        {"E flat at the third beat", 63, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        SetTime(s, 4);
        WithClef(s);
        std::vector<uint32_t> firstVoice;
        s.op().BeginOperation(0);
        for (int beat = 0; beat < 4; ++beat) {
            const int pitch = beat % 2 == 0 ? 65 : 64;  // F E F E
            CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), pitch, beat / 4.0, 0x80, 0);
            ASSERT_NE(note, nullptr);
            firstVoice.push_back(note->GetID());
        }
        s.op().FinishOperation();
        const auto accidentals = [&] {
            std::vector<int> shown;
            for (uint32_t id : firstVoice)
                shown.push_back(static_cast<CNoteChunk*>(Again<CNoteBaseChunk>(s.measure(), id))->GetAccidental());
            return shown;
        };
        const std::vector<int> before = accidentals();
        uint32_t id = 0;
        s.ExpectUndoAndRedo(AsOneAction(s, [&] {
            CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), c.pitch, c.fraction, 0x80, 1);
            id = note != nullptr ? note->GetID() : 0;
        }));
        const auto* added = static_cast<CNoteChunk*>(Again<CNoteBaseChunk>(s.measure(), id));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetMidiPitch(true), c.pitch);
        EXPECT_NE(added->GetAccidental(), kAccidentalNone);
        const std::vector<int> after = accidentals();
        bool respelled = false;
        for (int beat = 0; beat < 4; ++beat) {
            SCOPED_TRACE("beat " + std::to_string(beat + 1));
            const auto* note = static_cast<CNoteChunk*>(Again<CNoteBaseChunk>(s.measure(), firstVoice[beat]));
            EXPECT_EQ(note->GetMidiPitch(true), beat % 2 == 0 ? 65 : 64);
            if (beat < c.event)
                EXPECT_EQ(after[beat], before[beat]) << "a note before the accidental is spelled again";
            respelled = respelled || after[beat] != before[beat];
        }
        EXPECT_TRUE(respelled) << "no note after the accidental needed a natural";
    }
}

// The accidental changes an action records, nested actions included.
int AccidentalChanges(const COperation* operation)
{
    if (const auto* action = dynamic_cast<const CMultiOperation*>(operation)) {
        int count = 0;
        for (int i = 0; i < action->GetCount(); ++i)
            count += AccidentalChanges(action->GetOperation(i));
        return count;
    }
    const auto* param = dynamic_cast<const COpNoteParam*>(operation);
    return param != nullptr && param->GetParam() == kNoteParamAccidental ? 1 : 0;
}

// Each note written shows what the accidentals in force before it ask for;
// only a note whose shown accidental changes records the change, and the
// undo and redo give the same score back.
TEST(MeasureNoteInsertionTest, OnlyTheNotesThatShowAnAccidentalRecordOne)
{
    struct Case
    {
        const char* name;
        std::vector<int> pitches;          // one a beat, voice 0
        std::vector<unsigned char> shown;  // the accidental each shows
        int changes;                       // accidental changes recorded
    };
    const std::vector<Case> cases{
        {"naturals only", {64, 65, 67, 69}, {kAccidentalNone, kAccidentalNone, kAccidentalNone, kAccidentalNone}, 0},
        {"a sharp held, then cancelled",
         {66, 66, 65, 64},
         {kAccidentalSharp, kAccidentalNone, kAccidentalNatural, kAccidentalNone},
         2},
        {"a flat, another letter, the flat again",
         {70, 69, 70, 71},
         {kAccidentalFlat, kAccidentalNone, kAccidentalNone, kAccidentalNatural},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        SetTime(s, 4);
        WithClef(s);
        std::vector<uint32_t> ids;
        s.ExpectUndoAndRedo(AsOneAction(s, [&] {
            for (std::size_t beat = 0; beat < c.pitches.size(); ++beat) {
                CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), c.pitches[beat],
                                                                           static_cast<double>(beat) / 4.0, 0x80, 0);
                ids.push_back(note != nullptr ? note->GetID() : 0);
            }
        }));
        EXPECT_EQ(AccidentalChanges(s.undo().GetLastOperation()), c.changes);
        for (std::size_t beat = 0; beat < c.pitches.size(); ++beat) {
            SCOPED_TRACE("beat " + std::to_string(beat + 1));
            const auto* note = static_cast<CNoteChunk*>(Again<CNoteBaseChunk>(s.measure(), ids[beat]));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetMidiPitch(true), c.pitches[beat]);
            EXPECT_EQ(note->GetAccidental(), c.shown[beat]);
        }
    }
}

TEST(MeasureNoteInsertionTest, AnOccupiedSlotOfAnotherKindRefusesTheNote)
{
    struct Case
    {
        const char* name;
        int flags;
        int voice;
        bool made;
    };
    const Case cases[] = {
        {"an undotted quarter on a dotted one", 0x80, 0, false},
        {"an eighth on a dotted quarter", 0x60, 0, false},
        {"a dotted quarter on a rest", 0xC0, 1, false},
        {"the free slot 2", 0x80, 2, true},
        {"any free slot", 0x80, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildQuarter(s);
        s.op().BeginOperation(0);
        ASSERT_NE(s.measure()->InsertNoteAtPercentPos(&s.op(), 62, 0.25, 0xC0, 0), nullptr);
        ASSERT_NE(s.measure()->InsertRestAtPercentPos(&s.op(), 0.25, 0x80, 1), nullptr);
        s.op().FinishOperation();
        const std::vector<char> before = SaveBytes(s.score());
        s.op().BeginOperation(0);
        const CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), 64, 0.25, c.flags, c.voice);
        s.op().FinishOperation();
        EXPECT_EQ(note != nullptr, c.made);
        if (!c.made) {
            EXPECT_TRUE(SaveBytes(s.score()) == before);
        } else {
            EXPECT_EQ(note->GetParent()->GetVe()->GetTimePos(), 43008);
            EXPECT_EQ(note->GetParent()->GetVoice(), 2);
        }
    }
}

TEST(MeasureNoteInsertionTest, ATenthOfAFourFourMeasureIsPlacedAt3276)
{
    // 17203.2 rounds up to the time 17204, which no event has: a new event
    // at the truncated position 3276.
    ChunkScore s;
    BuildQuarter(s);
    CNoteBaseChunk* note = nullptr;
    uint32_t id = 0;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        note = s.measure()->InsertNoteAtPercentPos(&s.op(), 67, 0.1, 0x1C, 1);
        id = note != nullptr ? note->GetID() : 0;
    }));
    note = Again<CNoteBaseChunk>(s.measure(), id);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetParent()->GetVe()->GetLogicalPos(), 3276);
    EXPECT_EQ(note->GetParent()->GetDuration(), k32nd);
    EXPECT_EQ(note->GetParent()->GetNumDots(), 2);
    EXPECT_EQ(s.measure()->GetNumVEs(), 2);
}

TEST(MeasureNoteInsertionTest, AFractionOfOneOrMorePlacesTheEventPastTheEnd)
{
    // Nothing checks room in the measure: the fraction alone places it.
    ChunkScore s;
    BuildQuarter(s);
    s.op().BeginOperation(0);
    const CNoteBaseChunk* note = s.measure()->InsertNoteAtPercentPos(&s.op(), 60, 1.0, 0x80, 0);
    s.op().FinishOperation();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetParent()->GetVe()->GetLogicalPos(), 32768);
    // A fraction beyond the int range makes nothing.
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_EQ(s.measure()->InsertNoteAtPercentPos(&s.op(), 60, 1e12, 0x80, 0), nullptr);
    EXPECT_EQ(s.measure()->InsertRestAtPercentPos(&s.op(), -1e12, 0x80, 0), nullptr);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

TEST(MeasureNoteInsertionTest, AVoiceNoSlotTakesLeavesNoEmptyEvent)
{
    // The new event that the stem or rest cannot enter goes again: the
    // score is as before, recorded or not.
    for (const int voice : {4, 7, -2}) {
        SCOPED_TRACE("voice " + std::to_string(voice));
        for (const bool records : {true, false}) {
            ChunkScore s;
            BuildQuarter(s);
            const std::vector<char> before = SaveBytes(s.score());
            CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
            CScoreOperator& op = records ? s.op() : plain;
            op.BeginOperation(0);
            EXPECT_EQ(s.measure()->InsertNoteAtPercentPos(&op, 62, 0.5, 0x80, voice), nullptr);
            EXPECT_EQ(s.measure()->InsertRestAtPercentPos(&op, 0.75, 0x80, voice), nullptr);
            op.FinishOperation();
            EXPECT_EQ(s.measure()->GetNumVEs(), 1);
            const std::vector<char> after = SaveBytes(s.score());
            EXPECT_TRUE(after == before) << FirstDifference(after, before);
            if (records && s.undo().CanUndo()) {
                EXPECT_TRUE(s.undo().Undo());
            }
            EXPECT_TRUE(SaveBytes(s.score()) == before) << FirstDifference(SaveBytes(s.score()), before);
        }
    }
}

// ---------------------------------------------------------------------------
// Tablature notes

// A six-line tablature staff in 4/4 whose start holds a tablature clef
// tuned one tone below standard on the lowest string.
void BuildTablature(ChunkScore& s)
{
    SetTime(s, 4);
    s.manager().GetStaffRef(0)->SetTabulatureDirect(true);
    s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    CClefChunk* clef = s.AddClef(s.measure(), 0, kClefTablature);
    clef->SetMidiPitchForTabulatureStringDirect(0, 50);
    s.Settle();
}

TEST(MeasureNoteInsertionTest, TablatureNotesTakeTheirStringFromThePitch)
{
    ChunkScore s;
    BuildTablature(s);
    CTabulatureNoteChunk* low = nullptr;
    uint32_t id = 0;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        low = s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), 57, 0.0, 0x40, 0);
        id = low != nullptr ? low->GetID() : 0;
    }));
    low = Again<CTabulatureNoteChunk>(s.measure(), id);
    ASSERT_NE(low, nullptr);
    const CDurationChunk* stem = low->GetParent();
    EXPECT_EQ(stem->GetType(), CTabulatureStemChunk::kType);
    EXPECT_EQ(stem->GetDuration(), kEighth);
    EXPECT_EQ(low->GetMidiPitch(true), 57);
    EXPECT_EQ(s.measure()->GetMidiPitchForTabulature(low->GetLine(), low->GetFret()), 57);

    // A second pitch of equal value joins the tablature stem; a chord
    // stem cannot join it, nor can a tablature note of another value.
    s.op().BeginOperation(0);
    CTabulatureNoteChunk* high = s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), 64, 0.0, 0x40, 0);
    EXPECT_EQ(s.measure()->InsertNoteAtPercentPos(&s.op(), 64, 0.0, 0x40, 0), nullptr);
    EXPECT_EQ(s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), 64, 0.0, 0x80, 0), nullptr);
    s.op().FinishOperation();
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->GetParent(), stem);
    EXPECT_EQ(high->GetMidiPitch(true), 64);
    EXPECT_EQ(s.measure()->GetNumVEs(), 1);
}

// The MIDI pitches of an event's tablature notes, lowest first.
std::vector<int> TabPitchesAt(const CVerticalEventChunk* event)
{
    std::list<CTabulatureNoteChunk*> notes;
    event->Tabulature_GetAllNotes(notes);
    std::vector<int> pitches;
    for (const CTabulatureNoteChunk* note : notes)
        pitches.push_back(note->GetMidiPitch(false));
    std::sort(pitches.begin(), pitches.end());
    return pitches;
}

// Six notes take the six strings; a seventh, lower or higher, in the same
// voice or another, is refused and the six stay (organizing the event had
// deleted the highest note, the new one among them, whose deleted chunk
// was handed back).
TEST(MeasureNoteInsertionTest, ANoteBeyondTheStringsOfATablatureEventIsRefused)
{
    ChunkScore s;
    BuildTablature(s);
    const std::vector<int> chord{50, 55, 60, 64, 67, 71};
    s.op().BeginOperation(0);
    for (const int pitch : chord) {
        CTabulatureNoteChunk* note = s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), pitch, 0.0, 0x40, 0);
        ASSERT_NE(note, nullptr) << pitch;
        EXPECT_EQ(note->GetMidiPitch(false), pitch);
    }
    s.op().FinishOperation();
    ASSERT_EQ(s.measure()->GetNumVEs(), 1);
    const CVerticalEventChunk* event = s.measure()->GetVerticalEvents().front();
    ASSERT_EQ(TabPitchesAt(event), chord);
    const std::vector<char> full = SaveBytes(s.score());
    const struct
    {
        int pitch;
        int voice;
    } beyond[] = {{52, 0}, {76, 0}, {52, 1}, {76, -1}};
    for (const auto& row : beyond) {
        s.op().BeginOperation(0);
        EXPECT_EQ(s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), row.pitch, 0.0, 0x40, row.voice), nullptr)
            << row.pitch << " in voice " << row.voice;
        s.op().FinishOperation();
        EXPECT_EQ(TabPitchesAt(event), chord) << row.pitch << " in voice " << row.voice;
        EXPECT_TRUE(SaveBytes(s.score()) == full) << "nothing made for " << row.pitch << " in voice " << row.voice;
    }
    // Another time of the measure still takes a note.
    s.op().BeginOperation(0);
    EXPECT_NE(s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), 76, 0.5, 0x40, 0), nullptr);
    s.op().FinishOperation();
}

TEST(MeasureNoteInsertionTest, APitchOutsideTheMidiRangeInsertsNothing)
{
    for (const bool tablature : {false, true}) {
        // A quarter at a quarter of the measure, as one edit.
        const auto insert = [tablature](ChunkScore& s, int pitch) {
            s.op().BeginOperation(0);
            CNoteBaseChunk* note = tablature
                                       ? s.measure()->InsertTabulatureNoteAtPercentPos(&s.op(), pitch, 0.25, 0x80, 0)
                                       : s.measure()->InsertNoteAtPercentPos(&s.op(), pitch, 0.25, 0x80, 0);
            s.op().FinishOperation();
            return note;
        };
        for (const int pitch : {-1, 128, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, 127}) {
            SCOPED_TRACE(std::string(tablature ? "tablature " : "") + "pitch " + std::to_string(pitch));
            ChunkScore s;
            if (tablature)
                BuildTablature(s);
            else
                BuildQuarter(s);
            const std::vector<char> before = SaveBytes(s.score());
            CNoteBaseChunk* note = insert(s, pitch);
            if (pitch >= 0 && pitch <= 127) {
                // The ends of the range are notes.
                ASSERT_NE(note, nullptr);
                if (!tablature) {
                    EXPECT_EQ(note->GetMidiPitch(true), pitch);
                }
                continue;
            }
            EXPECT_EQ(note, nullptr);
            const std::vector<char> after = SaveBytes(s.score());
            EXPECT_TRUE(after == before) << FirstDifference(after, before);
        }
    }
}

TEST(MeasureNoteInsertionTest, TablaturePitchOfStringAndFret)
{
    struct Case
    {
        const char* name;
        bool tablatureClef;
        int lines;
        int string;
        int fret;
        int pitch;
    };
    const Case cases[] = {
        {"string 0 of the clef's tuning", true, 6, 0, 3, 50 + 3},
        {"an untuned string of the clef: standard", true, 6, 1, 0, CClefChunk::kStandardTuning[1]},
        {"no tablature clef: standard tuning", false, 6, 0, 3, CClefChunk::kStandardTuning[0] + 3},
        {"no tablature clef, four lines", false, 4, 0, 0,
         CClefChunk::GetStandardMidiPitchForTabulatureString(4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, c.lines);
        CClefChunk* clef = s.AddClef(s.measure(), 0, c.tablatureClef ? kClefTablature : kClefTreble);
        if (c.tablatureClef)
            clef->SetMidiPitchForTabulatureStringDirect(0, 50);
        s.Settle();
        EXPECT_EQ(s.measure()->GetMidiPitchForTabulature(c.string, c.fret), c.pitch);
    }
}

// ---------------------------------------------------------------------------
// Rests

TEST(MeasureNoteInsertionTest, ARestJoinsAFreeSlotAtItsTimeAndNeverATakenOne)
{
    ChunkScore s;
    BuildQuarter(s);
    s.op().BeginOperation(0);
    ASSERT_NE(s.measure()->InsertNoteAtPercentPos(&s.op(), 62, 0.25, 0x80, 0), nullptr);
    s.op().FinishOperation();
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(0);
    EXPECT_EQ(s.measure()->InsertRestAtPercentPos(&s.op(), 0.25, 0x80, 0), nullptr);
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);

    const CDurationChunk* rest = nullptr;
    uint32_t id = 0;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        rest = s.measure()->InsertRestAtPercentPos(&s.op(), 0.25, 0x80, 1);
        id = rest != nullptr ? rest->GetID() : 0;
    }));
    rest = Again<const CDurationChunk>(s.measure(), id);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetType(), kRest);
    EXPECT_EQ(rest->GetVe()->GetTimePos(), 43008);
    EXPECT_EQ(rest->GetVe()->GetVoiceChunk(0)->GetType(), kStem);
    EXPECT_EQ(s.measure()->GetNumVEs(), 2);
}

TEST(MeasureNoteInsertionTest, AWholeMeasureRestInThreeFourLooksForTheEventAt64512)
{
    // A dotted quarter and an eighth: the eighth's event is at 64512, and
    // its slot 0 refuses the whole rest.
    ChunkScore s;
    SetTime(s, 3);
    QuarterAt(s, 0, kQuarter, 1);
    QuarterAt(s, 12000, kEighth);
    s.Settle();
    ASSERT_NE(s.measure()->FindVEforTime(64512, false), nullptr);
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(0);
    EXPECT_EQ(s.measure()->InsertWholeMeasureRest(&s.op()), nullptr);
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);

    // In an empty measure it makes an event in the middle.
    ChunkScore empty;
    SetTime(empty, 3);
    const CDurationChunk* rest = nullptr;
    uint32_t id = 0;
    empty.ExpectUndoAndRedo(AsOneAction(empty, [&] {
        rest = empty.measure()->InsertWholeMeasureRest(&empty.op());
        id = rest != nullptr ? rest->GetID() : 0;
    }));
    rest = Again<const CDurationChunk>(empty.measure(), id);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetDuration(), kWhole);
    EXPECT_EQ(rest->GetVoice(), 0);
    EXPECT_EQ(rest->GetVe()->GetLogicalPos(), 16384);
}

// ---------------------------------------------------------------------------
// Removing a voice

// Events at 0 (slots 0 and 1), 8192 (slot 1 only), 16384 (slot 0 only)
// and 24576 (a rest in slot 1 and a stem in slot 3).
void BuildVoices(ChunkScore& s)
{
    CVerticalEventChunk* both = s.AddEvent(s.measure(), 0);
    s.AddNote(s.AddStem(both, 0), 0x88004);
    s.AddNote(s.AddStem(both, 1), 0x88000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 8192), 1), 0x88000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 16384), 0), 0x88004);
    CVerticalEventChunk* last = s.AddEvent(s.measure(), 24576);
    s.AddRestTo(last, 1);
    s.AddNote(s.AddStem(last, 3), 0x88002);
    s.Settle();
}

// The occupied slots of every event, e.g. "01 1 0 13".
std::string Slots(const CMeasure* measure)
{
    std::string text;
    for (const CVerticalEventChunk* event : measure->GetVerticalEvents()) {
        if (!text.empty())
            text += ' ';
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (event->GetVoiceChunk(v) != nullptr)
                text += static_cast<char>('0' + v);
    }
    return text;
}

TEST(MeasureNoteInsertionTest, RemoveVoiceTakesEmptiedEventsWithIt)
{
    struct Case
    {
        int voice;
        const char* expected;
    };
    const Case cases[] = {
        {0, "1 1 13"},
        {1, "0 0 3"},
        {3, "01 1 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("voice " + std::to_string(c.voice));
        ChunkScore s;
        BuildVoices(s);
        ASSERT_EQ(Slots(s.measure()), "01 1 0 13");
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure()->RemoveVoice(&s.op(), c.voice); }));
        EXPECT_EQ(Slots(s.measure()), c.expected);
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(Slots(s.measure()), "01 1 0 13");
    }
}

TEST(MeasureNoteInsertionTest, RemoveVoiceOfAnUnusedOrInvalidVoiceChangesNothing)
{
    for (const int voice : {2, -1, 4, 1000}) {
        SCOPED_TRACE("voice " + std::to_string(voice));
        ChunkScore s;
        BuildVoices(s);
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned int recorded = s.undo().GetUndoStackLength();
        AsOneAction(s, [&] { s.measure()->RemoveVoice(&s.op(), voice); })();
        EXPECT_TRUE(SaveBytes(s.score()) == before);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    }
}

// ---------------------------------------------------------------------------
// Incomplete symbols

// An event with a note stem in slot 0 and a stem without notes in slot 1,
// an event whose only stem has no notes, and a clef after it.
void BuildIncomplete(ChunkScore& s)
{
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 0);
    s.AddNote(s.AddStem(first, 0), 0x88004);
    s.AddStem(first, 1);
    s.AddStem(s.AddEvent(s.measure(), 8192), 0);
    s.AddClef(s.measure(), 16384, kClefBass);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 20000), 0), 0x88004);
    s.Settle();
}

TEST(MeasureNoteInsertionTest, IncompleteStemsAndEmptiedEventsGo)
{
    ChunkScore s;
    BuildIncomplete(s);
    ASSERT_EQ(Slots(s.measure()), "01 0 0");
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure()->RemoveIncompleteSymbols(&s.op()); }));
    EXPECT_EQ(Slots(s.measure()), "0 0");
    EXPECT_NE(s.measure()->GetFirstChunk(CClefChunk::kType), nullptr);
    // Nothing left to remove: a second pass changes nothing.
    const std::vector<char> after = SaveBytes(s.score());
    AsOneAction(s, [&] { s.measure()->RemoveIncompleteSymbols(&s.op()); })();
    EXPECT_TRUE(SaveBytes(s.score()) == after);
}

TEST(MeasureNoteInsertionTest, TheSystemRemovesIncompleteSymbolsOfEveryStaff)
{
    ChunkScore s;
    s.AddStaff();
    s.AddStem(s.AddEvent(s.measureOf(0), 0), 0);
    CVerticalEventChunk* lower = s.AddEvent(s.measureOf(1), 0);
    s.AddNote(s.AddStem(lower, 0), 0x88004);
    s.AddStem(lower, 2);
    s.Settle();
    s.ExpectUndoAndRedo(
        AsOneAction(s, [&] { s.manager().GetSystemRef(0)->RemoveIncompleteSymbols(&s.op()); }));
    EXPECT_EQ(Slots(s.measureOf(0)), "");
    EXPECT_EQ(Slots(s.measureOf(1)), "0");
}

// ---------------------------------------------------------------------------
// Repeat-last sign and multi-measure rests

TEST(MeasureNoteInsertionTest, MakeRepeatLastEmptiesAndShowsTheMeasureAsOneEdit)
{
    ChunkScore s;
    BuildVoices(s);
    s.measure()->SetVisibleDirect(false);
    s.ExpectUndoAndRedo([&] { s.measure()->MakeRepeatLast(&s.op()); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CMeasure::kCaptionRepeatLast);
    EXPECT_TRUE(s.measure()->GetChunks().empty());
    EXPECT_TRUE(s.measure()->IsVisible());
    EXPECT_TRUE(s.measure()->IsRepeatLast());
}

TEST(MeasureNoteInsertionTest, RemoveMultiMeasureRestClearsTheSystemsCount)
{
    ChunkScore s(2);
    s.manager().GetSystemRef(0)->SetMultiRest(4);
    s.ExpectUndoAndRedo([&] { s.measure(0)->RemoveMultiMeasureRest(&s.op()); });
    EXPECT_EQ(s.manager().GetSystemRef(0)->GetMultiRest(), 0);
    // Without a count there is nothing to do and nothing is recorded.
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.measure(1)->RemoveMultiMeasureRest(&s.op());
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(MeasureNoteInsertionTest, EditsWithoutHistoryMakeTheSameScore)
{
    using Change = std::function<void(ChunkScore&, CScoreOperator&)>;
    struct Case
    {
        const char* name;
        std::function<void(ChunkScore&)> build;
        Change change;
    };
    const Case cases[] = {
        {"a note and a chord", BuildQuarter,
         [](ChunkScore& s, CScoreOperator& op) {
             s.measure()->InsertNoteAtPercentPos(&op, 62, 0.25, 0xC0, 0);
             s.measure()->InsertNoteAtPercentPos(&op, 66, 0.25, 0xC0, 0);
             s.measure()->InsertNoteAtPercentPos(&op, 67, 0.1, 0x1C, 1);
         }},
        {"tablature notes", BuildTablature,
         [](ChunkScore& s, CScoreOperator& op) {
             s.measure()->InsertTabulatureNoteAtPercentPos(&op, 57, 0.0, 0x40, 0);
             s.measure()->InsertTabulatureNoteAtPercentPos(&op, 64, 0.0, 0x40, 0);
         }},
        {"rests", BuildQuarter,
         [](ChunkScore& s, CScoreOperator& op) {
             s.measure()->InsertRestAtPercentPos(&op, 0.25, 0xC0, 1);
             s.measure()->InsertWholeMeasureRest(&op);
         }},
        {"a voice removed", BuildVoices, [](ChunkScore& s, CScoreOperator& op) { s.measure()->RemoveVoice(&op, 1); }},
        {"incomplete symbols", BuildIncomplete,
         [](ChunkScore& s, CScoreOperator& op) { s.measure()->RemoveIncompleteSymbols(&op); }},
        {"repeat last", BuildVoices, [](ChunkScore& s, CScoreOperator& op) { s.measure()->MakeRepeatLast(&op); }},
        {"multi-measure rest", [](ChunkScore& s) { s.manager().GetSystemRef(0)->SetMultiRest(3); },
         [](ChunkScore& s, CScoreOperator& op) { s.measure()->RemoveMultiMeasureRest(&op); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameWithoutHistory(c.build, c.change);
    }
}

// ---------------------------------------------------------------------------
// Queries

TEST(MeasureNoteInsertionTest, PercussionMeasureFollowsTheStaffsFirstClef)
{
    ChunkScore s;
    EXPECT_FALSE(s.measure()->IsPercussionMeasure());
    s.AddClef(s.measure(), 0, kClefPercussion);
    s.Settle();
    EXPECT_TRUE(s.measure()->IsPercussionMeasure());
    CMeasure loose(s.NewID());
    EXPECT_FALSE(loose.IsPercussionMeasure());
    EXPECT_EQ(s.measure()->GetPitchForMusicNote(1, 2, 3), 0);
    EXPECT_EQ(s.measure()->GetPitchForMusicNote(-5, 0x88000, 60), 0);
}

} // namespace
} // namespace qn
