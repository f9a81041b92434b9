// The tablature unification: events matched by pitch class, measures
// paired in order forward and backward, the staff's majority, and the
// rhythm copied onto the tablature: values and dots, the second voice,
// beams and tuplets.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Pagging/MidiPitchesList.h"
#include "Score/Pagging/UnifyTABDurations.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Pitch lists of free-standing tablature notes: without a measure a note
// sounds 40 (the lowest string of five) plus its fret.
class PitchLists
{
public:
    MidiPitchesList Make(const std::vector<int>& pitches)
    {
        MidiPitchesList list;
        for (int pitch : pitches) {
            m_notes.push_back(std::make_unique<CTabulatureNoteChunk>(0));
            m_notes.back()->SetParamDirect(kNoteParamFret, pitch - 40);
            EXPECT_EQ(m_notes.back()->GetMidiPitch(false), pitch);
            list.Add(m_notes.back().get());
        }
        list.Sort();
        return list;
    }
    std::list<MidiPitchesList> Measure(const std::vector<std::vector<int>>& events)
    {
        std::list<MidiPitchesList> lists;
        for (const auto& pitches : events)
            lists.push_back(Make(pitches));
        return lists;
    }

private:
    std::vector<std::unique_ptr<CTabulatureNoteChunk>> m_notes;
};

TEST(UnifyTABDurations, EventsMatchByPitchClass)
{
    struct Case
    {
        const char* name;
        std::vector<int> tablature, notation;
        bool match;
    };
    const Case cases[] = {
        {"the same note", {60}, {60}, true},
        {"an octave away", {60}, {72}, true},
        {"a semitone away", {60}, {61}, false},
        {"two notes sharing an outer class", {60, 64}, {67, 76}, true},
        {"one note in the other's two", {64}, {60, 76}, true},
        {"two notes sharing nothing", {60, 64}, {62, 65}, false},
        {"six pitches, two classes differ", {40, 45, 50, 55, 59, 64}, {40, 45, 50, 55, 60, 65}, true},
        {"six pitches, three classes differ", {40, 45, 50, 55, 59, 64}, {40, 45, 50, 56, 60, 65}, false},
        {"three against two", {40, 45, 50}, {40, 45}, false},
        {"two rests", {}, {}, true},
        {"a rest and a note", {}, {60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PitchLists lists;
        MidiPitchesList tab = lists.Make(c.tablature);
        MidiPitchesList notation = lists.Make(c.notation);
        EXPECT_EQ(CUnifyTABDurations::CheckCompatybility(tab, notation), c.match);
        EXPECT_EQ(tab.GetLinked(), c.match ? &notation : nullptr);
        // A linked pair matches nothing again.
        if (c.match) {
            MidiPitchesList again = lists.Make(c.notation);
            EXPECT_FALSE(CUnifyTABDurations::CheckCompatybility(tab, again));
        }
    }
}

TEST(UnifyTABDurations, MeasuresPairTheirEventsForwardThenBackward)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> tablature, notation;
        bool match;
        std::vector<bool> linked;  // per tablature event
    };
    const Case cases[] = {
        {"all in order", {{60}, {62}, {64}}, {{60}, {62}, {64}}, true, {true, true, true}},
        {"an extra grace event on the tablature", {{61}, {60}, {62}, {64}}, {{60}, {62}, {64}}, true,
         {false, true, true, true}},
        {"an extra event on the notation", {{60}, {62}, {64}}, {{60}, {61}, {62}, {64}}, true, {true, true, true}},
        {"one pair off forward is all but one", {{60}, {62}, {63}}, {{60}, {62}, {64}}, true, {true, true, false}},
        {"the end pairs up backward", {{60}, {61}, {62}, {64}, {65}}, {{60}, {63}, {62}, {64}, {65}}, true,
         {true, false, true, true, true}},
        {"two pairs off", {{60}, {61}, {61}, {64}, {65}}, {{60}, {63}, {63}, {64}, {65}}, true,
         {true, false, false, true, true}},
        {"three pairs off", {{60}, {61}, {61}, {61}, {65}}, {{60}, {63}, {63}, {63}, {65}}, false,
         {true, false, false, false, true}},
        {"two events, neither pairs", {{61}, {63}}, {{60}, {62}}, false, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PitchLists lists;
        std::list<MidiPitchesList> tab = lists.Measure(c.tablature);
        std::list<MidiPitchesList> notation = lists.Measure(c.notation);
        EXPECT_EQ(CUnifyTABDurations::CheckCompatybility(tab, notation), c.match);
        std::vector<bool> linked;
        for (const MidiPitchesList& event : tab)
            linked.push_back(event.GetLinked() != nullptr);
        EXPECT_EQ(linked, c.linked);
    }
}

// A notation staff over a six-line tablature staff, `systems` measures.
class UnifyScore
{
public:
    explicit UnifyScore(int systems) : s(systems)
    {
        s.AddStaff()->SetTabulatureDirect(true);
        for (int i = 0; i < systems; ++i)
            s.measureOf(1, i)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    }
    CStemChunk* Stem(int system, int position, int voice, ENF_DURATION value, int staffPitch)
    {
        CVerticalEventChunk* event = EventAt(s.measureOf(0, system), position);
        CStemChunk* stem = s.AddStem(event, voice, value);
        s.AddNote(stem, staffPitch);
        return stem;
    }
    // A tablature stem of quarter value at the position with notes of the
    // MIDI pitches, each on the lowest string that plays it.
    CTabulatureStemChunk* TabStem(int system, int position, int voice, const std::vector<int>& pitches)
    {
        CTabulatureStemChunk* stem = s.AddTabStem(EventAt(s.measureOf(1, system), position), voice);
        for (int pitch : pitches)
            EXPECT_EQ(s.AddTabPitch(stem, pitch)->GetMidiPitch(false), pitch);
        return stem;
    }
    static int Midi(const CStemChunk* stem) { return stem->GetFirstNote()->GetMidiPitch(false); }
    bool Unify() { return CUnifyTABDurations().Unify(s.staff(1), s.staff(0)); }

    ChunkScore s;

private:
    CVerticalEventChunk* EventAt(CMeasure* measure, int position)
    {
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType && chunk->GetLogicalPos() == position)
                return static_cast<CVerticalEventChunk*>(chunk);
        return s.AddEvent(measure, position);
    }
};

TEST(UnifyTABDurations, MoreThanHalfTheMeasuresMustMatch)
{
    // Four measures of two eighths over two quarters; the tablature plays
    // the notation's pitches in the first `matching` measures and
    // semitones above them in the rest.
    for (const int matching : {2, 3}) {
        SCOPED_TRACE(matching);
        UnifyScore u(4);
        std::vector<CStemChunk*> notation;
        for (int system = 0; system < 4; ++system)
            for (int position : {4000, 12000})
                notation.push_back(u.Stem(system, position, 0, kEighth, 0x8000 + position / 4000));
        u.s.Settle();
        std::vector<CTabulatureStemChunk*> tab;
        for (std::size_t i = 0; i < notation.size(); ++i) {
            const int system = static_cast<int>(i / 2);
            const int shift = system < matching ? 0 : 1;
            tab.push_back(u.TabStem(system, i % 2 == 0 ? 4000 : 12000, 0, {UnifyScore::Midi(notation[i]) + shift}));
        }
        u.s.Settle();
        const std::vector<char> before = SaveBytes(u.s.score());
        const bool unified = u.Unify();
        EXPECT_EQ(unified, matching == 3);
        if (!unified)
            EXPECT_TRUE(SaveBytes(u.s.score()) == before);
        for (std::size_t i = 0; i < tab.size(); ++i) {
            const bool takesRhythm = unified && static_cast<int>(i / 2) < matching;
            EXPECT_EQ(tab[i]->GetDuration(), takesRhythm ? kEighth : kQuarter) << "stem " << i;
        }
    }
}

TEST(UnifyTABDurations, ValuesDotsAndTheSecondVoiceAreCopied)
{
    UnifyScore u(1);
    // Event 1: a dotted half in voice 0 over an eighth in voice 1; the
    // tablature holds both notes in one stem.  Event 2: an eighth in voice
    // 1 alone; the tablature's single-note stem is in voice 0.
    CStemChunk* upper = u.Stem(0, 4000, 0, kHalf, 0x8006);
    upper->SetNumDotsDirect(1);
    CStemChunk* lower = u.Stem(0, 4000, 1, kEighth, 0x8000);
    CStemChunk* alone = u.Stem(0, 20000, 1, kEighth, 0x8002);
    u.s.Settle();
    CTabulatureStemChunk* chord = u.TabStem(0, 4000, 0, {UnifyScore::Midi(upper), UnifyScore::Midi(lower)});
    CTabulatureStemChunk* single = u.TabStem(0, 20000, 0, {UnifyScore::Midi(alone)});
    u.s.Settle();
    ASSERT_TRUE(u.Unify());

    CVerticalEventChunk* first = chord->GetVe();
    ASSERT_EQ(first->GetVoiceChunk(0), chord);
    EXPECT_EQ(chord->GetDuration(), kHalf);
    EXPECT_EQ(chord->GetNumDots(), 1);
    ASSERT_EQ(chord->GetNotesCount(), 1);
    EXPECT_EQ(chord->GetFirstNote()->GetMidiPitch(false), UnifyScore::Midi(upper));
    auto* second = dynamic_cast<CTabulatureStemChunk*>(first->GetVoiceChunk(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDuration(), kEighth);
    ASSERT_EQ(second->GetNotesCount(), 1);
    EXPECT_EQ(second->GetFirstNote()->GetMidiPitch(false), UnifyScore::Midi(lower));
    // The single-note stem itself went to voice 1.
    EXPECT_EQ(single->GetVoice(), 1);
    EXPECT_EQ(single->GetVe()->GetVoiceChunk(1), single);
    EXPECT_EQ(single->GetVe()->GetVoiceChunk(0), nullptr);
    EXPECT_EQ(single->GetDuration(), kEighth);
}

TEST(UnifyTABDurations, OneNotationBeamGivesOneTablatureBeam)
{
    UnifyScore u(1);
    CStemChunk* a = u.Stem(0, 4000, 0, kEighth, 0x8000);
    CStemChunk* b = u.Stem(0, 8000, 0, kEighth, 0x8002);
    CStemChunk* c = u.Stem(0, 12000, 0, kQuarter, 0x8004);
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, u.s.staff(0));
    ASSERT_NE(beam, nullptr);
    beam->Associate(nullptr, a);
    beam->Associate(nullptr, b);
    u.s.Settle();
    std::vector<CTabulatureStemChunk*> tab;
    for (const auto& [stem, position] : {std::pair{a, 4000}, std::pair{b, 8000}, std::pair{c, 12000}})
        tab.push_back(u.TabStem(0, position, 0, {UnifyScore::Midi(stem)}));
    u.s.Settle();
    ASSERT_TRUE(u.Unify());
    ASSERT_NE(tab[0]->GetBeam(), nullptr);
    EXPECT_EQ(tab[1]->GetBeam(), tab[0]->GetBeam());
    EXPECT_NE(tab[0]->GetBeam(), beam);
    EXPECT_EQ(tab[0]->GetBeam()->GetNumStems(), 2);
    EXPECT_EQ(tab[2]->GetBeam(), nullptr);
}

TEST(UnifyTABDurations, ATripletGivesOneTablatureTupletOverItsStems)
{
    UnifyScore u(1);
    std::vector<CStemChunk*> notation;
    for (int i = 0; i < 3; ++i)
        notation.push_back(u.Stem(0, 4000 + 4000 * i, 0, kEighth, 0x8000 + i));
    CStemChunk* after = u.Stem(0, 20000, 0, kQuarter, 0x8004);
    CTupletChunkData* triplet = CTupletChunkData::Create(nullptr, u.s.measureOf(0), 3999, u.s.measureOf(0), 12001);
    ASSERT_NE(triplet, nullptr);
    triplet->ReassociateStems();
    ASSERT_EQ(triplet->GetNumOfStems(), 3);
    u.s.Settle();
    std::vector<CTabulatureStemChunk*> tab;
    for (int i = 0; i < 3; ++i)
        tab.push_back(u.TabStem(0, 4000 + 4000 * i, 0, {UnifyScore::Midi(notation[static_cast<std::size_t>(i)])}));
    CTabulatureStemChunk* last = u.TabStem(0, 20000, 0, {UnifyScore::Midi(after)});
    u.s.Settle();
    ASSERT_TRUE(u.Unify());
    ASSERT_EQ(tab[0]->GetTupletCount(), 1);
    CTupletChunkData* made = tab[0]->GetTuplet(0);
    EXPECT_NE(made, triplet);
    EXPECT_EQ(made->GetStems(), (std::vector<CDurationChunk*>{tab[0], tab[1], tab[2]}));
    EXPECT_EQ(made->GetActual(), triplet->GetActual());
    EXPECT_EQ(made->GetNormal(), triplet->GetNormal());
    EXPECT_EQ(made->GetBeginChunk()->GetLogicalPos(), 3999);
    EXPECT_EQ(made->GetEndChunk()->GetLogicalPos(), 12001);
    EXPECT_EQ(last->GetTupletCount(), 0);
    for (const CTabulatureStemChunk* stem : tab)
        EXPECT_EQ(stem->GetDuration(), kEighth);
}

} // namespace
} // namespace qn
