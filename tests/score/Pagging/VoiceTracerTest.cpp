// The voice tracer: the default order of a measure's first event, the
// slots that beams and permanent voices lock, candidates that differ only
// in empty slots, the weights of time priority, stem direction and pitch,
// grace events traced against the event after them, and the undoable
// reordering of an event.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Pagging/VoiceTracer.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace qn {
namespace {

using namespace test;

using Perm = std::array<int, 4>;

Perm Trace(CVerticalEventChunk* event)
{
    Perm perm{{-1, -1, -1, -1}};
    EXPECT_TRUE(CVoiceTracer().ReorderVoices(event, perm.data()));
    return perm;
}

Perm Default(CVerticalEventChunk* event)
{
    Perm perm{{-1, -1, -1, -1}};
    CVoiceTracer::GenerateDefaultPerm(event, perm.data());
    return perm;
}

CStemChunk* Down(CStemChunk* stem)
{
    stem->SetStemHeightDirect(-CStemChunk::kDefaultHeight);
    return stem;
}

// A note in each given slot (staff pitches; 0 leaves the slot empty).
CVerticalEventChunk* Chord(ChunkScore& s, int position, const std::array<int, 4>& pitches,
                           ENF_DURATION value = kQuarter)
{
    CVerticalEventChunk* event = s.AddEvent(s.measure(), position);
    for (int slot = 0; slot < 4; ++slot)
        if (pitches[static_cast<std::size_t>(slot)] != 0)
            s.AddNote(s.AddStem(event, slot, value), pitches[static_cast<std::size_t>(slot)]);
    return event;
}

void Settle(ChunkScore& s)
{
    s.Settle();
    s.system(0)->SetupTimePositions();
}

TEST(VoiceStruct, DistanceSquaresTheGapAndCapsIt)
{
    struct Case
    {
        const char* name;
        int aHi, aLo, bHi, bLo;
        int dist;
    };
    const Case cases[] = {
        {"overlap", 10, 4, 6, 0, 0},
        {"touching", 10, 6, 6, 0, 0},
        {"gap 3 above", 20, 15, 12, 10, 9},
        {"gap 3 below", 12, 10, 20, 15, 9},
        {"gap 31", 40, 40, 9, 9, 961},
        {"gap 32 is capped", 41, 41, 9, 9, 999},
        // The stand-in pitch at the top of the range against a low one: the
        // gap does not fit 32 bits.
        {"widest gap", INT_MAX, INT_MAX, INT_MIN, INT_MIN, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVoiceStruct a(c.aHi, c.aLo, 0, 1, 1);
        const CVoiceStruct b(c.bHi, c.bLo, 0, 1, -1);
        EXPECT_EQ(a.Dist(&b), c.dist);
        EXPECT_EQ(b.Dist(&a), c.dist);
        EXPECT_EQ(a.StemDirMatch(&b), 2);
    }
}

TEST(VoiceTracer, TheFirstEventTakesTheDefaultOrder)
{
    struct Case
    {
        const char* name;
        std::array<int, 4> pitches;
        int permanentSlot;  // -1: none
        bool downInSlot1;
        Perm expected;
    };
    const Case cases[] = {
        {"already from the top down", {0x8008, 0x8004, 0, 0}, -1, false, {{0, 1, 2, 3}}},
        {"highest top pitch first", {0x8002, 0x8008, 0x8005, 0}, -1, false, {{1, 2, 0, 3}}},
        {"chunks before empty slots", {0, 0x8004, 0, 0x8006}, -1, false, {{3, 1, 0, 2}}},
        {"a permanent voice stays", {0x8002, 0x8004, 0x8008, 0}, 0, false, {{0, 2, 1, 3}}},
        {"equal top pitch: the up stem first", {0x8004, 0x8004, 0, 0}, -1, true, {{0, 1, 2, 3}}},
        {"equal top pitch: slot order among up stems", {0x8004, 0x8004, 0, 0}, -1, false, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* event = Chord(s, 2000, c.pitches);
        if (c.permanentSlot >= 0)
            event->GetVoiceChunk(c.permanentSlot)->SetPermanentVoice(c.permanentSlot);
        if (c.downInSlot1)
            Down(static_cast<CStemChunk*>(event->GetVoiceChunk(1)));
        Settle(s);
        EXPECT_EQ(Default(event), c.expected);
        EXPECT_EQ(Trace(event), c.expected);
    }
    // The up stem before the down one even when the down one comes first.
    ChunkScore s;
    CVerticalEventChunk* event = Chord(s, 2000, {0x8004, 0x8004, 0, 0});
    Down(static_cast<CStemChunk*>(event->GetVoiceChunk(0)));
    Settle(s);
    EXPECT_EQ(Trace(event), (Perm{{1, 0, 2, 3}}));
}

TEST(VoiceTracer, CandidatesThatDifferOnlyInEmptySlotsCountOnce)
{
    ChunkScore s;
    CVerticalEventChunk* event = Chord(s, 2000, {0x8004, 0, 0, 0});
    Settle(s);
    CVoicesStruct::List accepted;
    CVoicesStruct::List rejected;
    CVoicesStruct().GeneratePerms(event, accepted, rejected);
    // The chunk in each of the four slots, each by the first permutation
    // that puts it there.
    const std::vector<Perm> expected = {{{0, 1, 2, 3}}, {{1, 0, 2, 3}}, {{1, 2, 0, 3}}, {{1, 2, 3, 0}}};
    ASSERT_EQ(accepted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((Perm{{accepted[i]->GetPerm()[0], accepted[i]->GetPerm()[1], accepted[i]->GetPerm()[2],
                         accepted[i]->GetPerm()[3]}}),
                  expected[i]);
    EXPECT_EQ(rejected.size(), 20u);
    // Two chunks: 12 orders tell apart where they go.
    ChunkScore two;
    CVerticalEventChunk* pair = Chord(two, 2000, {0x8004, 0x8002, 0, 0});
    Settle(two);
    accepted.clear();
    rejected.clear();
    CVoicesStruct().GeneratePerms(pair, accepted, rejected);
    EXPECT_EQ(accepted.size(), 12u);
}

TEST(VoiceTracer, LockedChunksKeepTheirSlots)
{
    // The event before has an up stem in slot 0 and a down stem in slot 1;
    // the traced event's one chunk, an up stem in slot 1, would follow
    // slot 0 (the same direction) unless something holds it in slot 1.
    enum Lock { kFree, kBeam, kPermanent, kTie, kTremolo };
    struct Case
    {
        const char* name;
        Lock lock;
        Perm expected;
    };
    const Case cases[] = {
        {"free: it follows the up stem", kFree, {{1, 0, 2, 3}}},
        {"a continued beam of voice 1 holds it", kBeam, {{0, 1, 2, 3}}},
        {"a permanent voice 1 holds it", kPermanent, {{0, 1, 2, 3}}},
        {"a whole-chord tie from voice 1 holds it", kTie, {{0, 1, 2, 3}}},
        {"a long tremolo of voice 1 holds it", kTremolo, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const ENF_DURATION value = c.lock == kTremolo ? kHalf : kEighth;
        CVerticalEventChunk* before = Chord(s, 2000, {0x800A, 0x8008, 0, 0}, value);
        auto* from = Down(static_cast<CStemChunk*>(before->GetVoiceChunk(1)));
        CVerticalEventChunk* traced = Chord(s, 4000, {0, 0x8008, 0, 0}, value);
        auto* to = static_cast<CStemChunk*>(traced->GetVoiceChunk(1));
        switch (c.lock) {
        case kFree:
            break;
        case kBeam: {
            auto* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
            ASSERT_NE(beam, nullptr);
            beam->Associate(nullptr, from);
            beam->Associate(nullptr, to);
            ASSERT_EQ(beam->GetVoice(), 1);
            ASSERT_FALSE(to->IsFirstInBeam());
            break;
        }
        case kPermanent:
            to->SetPermanentVoice(1);
            break;
        case kTie:
            ASSERT_NE(from->GetFirstNote()->TieWith(&s.op(), to->GetFirstNote(), false), nullptr);
            ASSERT_EQ(to->GetProperlyTiedStem(0), from);
            break;
        case kTremolo: {
            s.op().BeginOperation(CLongTremoloChunkData::kCaptionInsert);
            const CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&s.op(), from, to);
            s.op().FinishOperation();
            ASSERT_NE(tremolo, nullptr);
            ASSERT_EQ(to->GetLongTremolo(), tremolo);
            ASSERT_FALSE(to->IsFirstInTremolo());
            // The tremolo halves its stems: slot 0 lasts as long, so that
            // both voices of the event before end together.
            before->GetVoiceChunk(0)->SetDurationDirect(kQuarter);
            break;
        }
        }
        Settle(s);
        EXPECT_EQ(Trace(traced), c.expected);
    }
}

TEST(VoiceTracer, PriorityThenStemDirectionThenPitch)
{
    // The event before has voices in slots 0 and 1; the traced event has
    // one chunk, in slot 0.  Slot 1 wins each case by the rule named.
    struct Case
    {
        const char* name;
        ENF_DURATION value0, value1;  // of the event before
        int pitch0, pitch1, pitch;
        bool down0, down1, down;
        Perm expected;
    };
    const Case cases[] = {
        // Voice 1 ends first: a lower time priority, whatever the pitches
        // and stems say.
        {"the voice that ends first", kHalf, kQuarter, 0x8004, 0x8020, 0x8004, false, true, false, {{1, 0, 2, 3}}},
        // At equal priority the same stem direction, though farther away.
        {"the same stem direction", kQuarter, kQuarter, 0x8004, 0x8020, 0x8004, false, true, true, {{1, 0, 2, 3}}},
        // At equal priority and direction the nearer pitch.
        {"the nearer pitch", kQuarter, kQuarter, 0x8004, 0x8010, 0x800E, false, false, false, {{1, 0, 2, 3}}},
        // Everything equal: the default order (no move).
        {"a tie keeps the default", kQuarter, kQuarter, 0x8004, 0x8004, 0x8004, false, false, false, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* before = s.AddEvent(s.measure(), 2000);
        CStemChunk* first = s.AddStem(before, 0, c.value0);
        CStemChunk* second = s.AddStem(before, 1, c.value1);
        s.AddNote(first, c.pitch0);
        s.AddNote(second, c.pitch1);
        if (c.down0)
            Down(first);
        if (c.down1)
            Down(second);
        CVerticalEventChunk* traced = Chord(s, 4000, {c.pitch, 0, 0, 0});
        if (c.down)
            Down(static_cast<CStemChunk*>(traced->GetVoiceChunk(0)));
        Settle(s);
        EXPECT_EQ(Trace(traced), c.expected);
    }
}

TEST(VoiceTracer, AnEarlierVoiceStillSoundingFillsTheReference)
{
    // A half note in slot 1 at the start still sounds at the second event;
    // the third event's one chunk, near it in pitch, does not take slot 1
    // from it only by pitch: slot 1 still sounds longest (the higher
    // priority), so slot 0 is the cheaper match.
    ChunkScore s;
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 2000);
    s.AddNote(s.AddStem(first, 0, kQuarter), 0x8008);
    s.AddNote(s.AddStem(first, 1, kWhole), 0x8000);
    Chord(s, 4000, {0x8008, 0, 0, 0});
    CVerticalEventChunk* third = Chord(s, 6000, {0x8000, 0, 0, 0});
    Settle(s);
    CVoicesStruct reference;
    reference.CreatePreviousVoicesStruct(third);
    ASSERT_NE(reference.GetSlot(1), nullptr);
    EXPECT_EQ(reference.GetSlot(1)->m_pChunk, first->GetVoiceChunk(1));
    EXPECT_GT(reference.GetSlot(1)->m_nTimePriority, reference.GetSlot(0)->m_nTimePriority);
    EXPECT_EQ(Trace(third), (Perm{{0, 1, 2, 3}}));
}

// The measure's reach shortens the look back and changes nothing in it:
// for every event the reference holds the same chunks with the reach as
// without it, also after an earlier event's slots were permuted.
TEST(VoiceTracer, TheReachFindsWhatTheWholeLookBackFinds)
{
    ChunkScore s;
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 1000);
    s.AddNote(s.AddStem(first, 0, kEighth), 0x8008);
    s.AddNote(s.AddStem(first, 1, kHalf), 0x8000);
    std::vector<CVerticalEventChunk*> events{first};
    for (int i = 1; i < 8; ++i)
        events.push_back(Chord(s, 1000 + 2000 * i, {0x8008 - i, 0, 0, 0}, i == 2 ? kHalf : kEighth));
    Settle(s);
    CVoiceReach reach(*s.measure());
    const auto same = [&](const char* when) {
        for (CVerticalEventChunk* event : events) {
            CVoicesStruct whole, shortened;
            whole.CreatePreviousVoicesStruct(event);
            shortened.CreatePreviousVoicesStruct(event, &reach);
            for (int slot = 0; slot < 4; ++slot) {
                const CVoiceStruct* a = whole.GetSlot(slot);
                const CVoiceStruct* b = shortened.GetSlot(slot);
                EXPECT_EQ(a != nullptr ? a->m_pChunk : nullptr, b != nullptr ? b->m_pChunk : nullptr)
                    << when << ", event at " << event->GetLogicalPos() << ", slot " << slot;
            }
        }
    };
    same("as built");
    // The first half note still sounds where the third event starts, not
    // after that event's own half note.
    CVoicesStruct beforeFourth;
    beforeFourth.CreatePreviousVoicesStruct(events[3], &reach);
    EXPECT_NE(beforeFourth.GetSlot(1), nullptr);
    CVoicesStruct beforeFifth;
    beforeFifth.CreatePreviousVoicesStruct(events[4], &reach);
    EXPECT_EQ(beforeFifth.GetSlot(1), nullptr);
    // The third event's half note moves to slot 2: the reach refreshed from
    // it sees it there, and the look back of the events after it finds it.
    const int perm[4] = {2, 1, 0, 3};
    s.op().BeginOperation(44000);
    events[2]->ApplyVoicePermutation(&s.op(), perm, true);
    s.op().FinishOperation();
    ASSERT_NE(events[2]->GetVoiceChunk(2), nullptr);
    reach.Refresh(*s.measure(), events[2]);
    same("after a permutation");
}

TEST(VoiceTracer, AGraceEventFollowsTheEventAfterIt)
{
    // The event after the grace event uses slot 1 only; the event before
    // uses slot 0 only.  The grace chunk goes to slot 1.
    ChunkScore s;
    Chord(s, 2000, {0x8004, 0, 0, 0});
    CVerticalEventChunk* grace = Chord(s, 4000, {0x8004, 0, 0, 0}, kEighth);
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    Chord(s, 6000, {0, 0x8004, 0, 0});
    Settle(s);
    CVoicesStruct reference;
    reference.CreateNextVoicesStruct(grace);
    ASSERT_NE(reference.GetSlot(1), nullptr);
    EXPECT_EQ(reference.GetSlot(1)->m_nTimePriority, -1);
    EXPECT_EQ(reference.GetSlot(1)->m_nStemDirection, 1);
    EXPECT_EQ(Trace(grace), (Perm{{1, 0, 2, 3}}));
    // A grace event with nothing after it keeps the default order.
    ChunkScore last;
    CVerticalEventChunk* alone = Chord(last, 4000, {0x8002, 0x8006, 0, 0}, kEighth);
    alone->SetGraceTypeDirect(kGraceAcciaccatura);
    Settle(last);
    EXPECT_EQ(Trace(alone), (Perm{{1, 0, 2, 3}}));
}

TEST(VoiceTracer, ReorderingAnEventUndoesAndRedoes)
{
    ChunkScore s;
    CVerticalEventChunk* event = Chord(s, 2000, {0x8002, 0x8008, 0, 0});
    CDurationChunk* low = event->GetVoiceChunk(0);
    CDurationChunk* high = event->GetVoiceChunk(1);
    Settle(s);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        event->ReorderVoices(&s.op(), true);
        s.op().FinishOperation();
    });
    EXPECT_EQ(event->GetVoiceChunk(0), high);
    EXPECT_EQ(event->GetVoiceChunk(1), low);
    EXPECT_EQ(high->GetVoice(), 0);
    // In order now: a second run changes nothing and records nothing.
    const unsigned length = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    event->ReorderVoices(&s.op(), true);
    s.op().FinishOperation();
    EXPECT_EQ(s.undo().GetUndoStackLength(), length);
}

TEST(VoiceTracer, AMeasureKeepsItsVoicesWhenTheNewOrderWouldMoveANote)
{
    // The event before holds a quarter in slot 0 and a note of `value1` in
    // slot 1.  The traced chunk in slot 1 starts when that note ends; the
    // tracer wants it in slot 0 (the voice that ends first, or the same
    // stem direction).  After a half that would start it a quarter earlier:
    // the measure keeps its voices.  After a quarter nothing moves in time
    // and the new order is taken.
    struct Case
    {
        const char* name;
        ENF_DURATION value1;
        bool reordered;
    };
    const Case cases[] = {
        {"the note would move", kHalf, false},
        {"nothing moves", kQuarter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* before = s.AddEvent(s.measure(), 2000);
        s.AddNote(Down(s.AddStem(before, 0, kQuarter)), 0x8020);
        s.AddNote(s.AddStem(before, 1, c.value1), 0x8004);
        CVerticalEventChunk* traced = Chord(s, 4000, {0, 0x8004, 0, 0});
        CDurationChunk* chunk = Down(static_cast<CStemChunk*>(traced->GetVoiceChunk(1)));
        Settle(s);
        ASSERT_EQ(Trace(traced), (Perm{{1, 0, 2, 3}}));
        const int time = traced->GetTimePos();
        const auto reorder = [&] {
            s.op().BeginOperation(44000);
            s.measure()->ReorderVoices(&s.op(), false, true);
            s.op().FinishOperation();
        };
        if (c.reordered) {
            s.ExpectUndoAndRedo(reorder);
        } else {
            const std::vector<char> saved = test::SaveBytes(s.score());
            reorder();
            EXPECT_TRUE(test::SaveBytes(s.score()) == saved);
        }
        EXPECT_EQ(traced->GetTimePos(), time);
        EXPECT_EQ(traced->GetVoiceChunk(c.reordered ? 0 : 1), chunk);
        EXPECT_EQ(chunk->GetVoice(), c.reordered ? 0 : 1);
    }
}

} // namespace
} // namespace qn
