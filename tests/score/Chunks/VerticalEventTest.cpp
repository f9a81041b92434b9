// Vertical events: voice slots, drawing order, queries over the voices,
// the record in normal and copy mode, lyric lines, and loading that trusts
// no identifier.
#include "ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

TEST(VerticalEvent, ANewEventIsEmpty)
{
    CVerticalEventChunk event(1);
    EXPECT_EQ(event.FindFreeVoice(), 0);
    EXPECT_FALSE(event.IsComplete());
    EXPECT_EQ(event.GetArpeggio(), nullptr);
    EXPECT_EQ(event.GetGraceType(), kGraceNone);
    EXPECT_EQ(event.GetAppoggiaturaShift(), 0);
    EXPECT_EQ(event.GetEditedLyricLine(), -1);
    EXPECT_EQ(event.GetNumLyricLines(), 0);
    EXPECT_EQ(event.GetMinTimeDur(true), 0);
    EXPECT_EQ(event.GetMinDur(), -1);
    EXPECT_EQ(event.GetMaxDur(), -1);
    // Without a clef of its own or of its measure: the default clef, id 0.
    ASSERT_NE(event.GetClef(), nullptr);
    EXPECT_EQ(event.GetClef()->GetID(), 0u);
    EXPECT_EQ(event.GetClef(), &gVirtualClef);
}

TEST(VerticalEvent, VoiceSlots)
{
    CVerticalEventChunk event(1);
    CRestChunk* a = new CRestChunk(2, kQuarter, 0);
    CRestChunk* b = new CRestChunk(3, kQuarter, 0);
    int voice = 0;
    ASSERT_TRUE(event.InsertStem(a, voice));
    voice = 2;
    ASSERT_TRUE(event.InsertStem(b, voice));
    EXPECT_EQ(event.FindFreeVoice(), 1);
    EXPECT_EQ(b->GetVoice(), 2);
    EXPECT_EQ(event.GetNextStem(nullptr), a);
    EXPECT_EQ(event.GetNextStem(a), b);
    EXPECT_EQ(event.GetNextStem(b), nullptr);

    // An occupied slot refuses and both stay where they were.
    auto* c = new CRestChunk(4, kQuarter, 0);
    voice = 2;
    EXPECT_FALSE(event.InsertStem(c, voice));
    EXPECT_EQ(event.GetVoiceChunk(2), b);
    EXPECT_EQ(c->GetVe(), nullptr);
    voice = 7;
    EXPECT_FALSE(event.InsertStem(c, voice));
    voice = -1;
    ASSERT_TRUE(event.InsertStem(c, voice));
    EXPECT_EQ(voice, 1);
    auto* d = new CRestChunk(5, kQuarter, 0);
    voice = -1;
    ASSERT_TRUE(event.InsertStem(d, voice));
    EXPECT_EQ(voice, 3);
    // Full: the caller's voice stays -1.
    CRestChunk e(6, kQuarter, 0);
    voice = -1;
    EXPECT_FALSE(event.InsertStem(&e, voice));
    EXPECT_EQ(voice, -1);
    EXPECT_EQ(event.FindFreeVoice(), -1);
    EXPECT_FALSE(event.CanAddVoice(1));
    EXPECT_FALSE(event.CanAddVoice(4));
    // A chunk in a slot cannot take a second one.
    voice = 0;
    event.RemoveStem(a);
    EXPECT_FALSE(event.InsertStem(b, voice));
    delete a;
}

TEST(VerticalEvent, CompressingExchangingAndReorderingSlots)
{
    CVerticalEventChunk event(1);
    auto* a = new CRestChunk(2, kQuarter, 0);
    auto* x = new CRestChunk(3, kQuarter, 0);
    int voice = 1;
    event.InsertStem(a, voice);
    voice = 3;
    event.InsertStem(x, voice);
    event.CompressStems();
    EXPECT_EQ(event.GetVoiceChunk(0), a);
    EXPECT_EQ(event.GetVoiceChunk(1), x);
    EXPECT_EQ(event.GetVoiceChunk(2), nullptr);

    // Put the two back: A in 0 and X in 2, then X to 0.
    ASSERT_TRUE(event.ChangeStemVoice(x, 2, x->GetVoice()));
    ASSERT_TRUE(event.ChangeStemVoice(a, 0, a->GetVoice()));
    ASSERT_TRUE(event.ChangeStemVoice(x, 0, 2));
    EXPECT_EQ(event.GetVoiceChunk(0), x);
    EXPECT_EQ(x->GetVoice(), 0);
    EXPECT_EQ(event.GetVoiceChunk(2), a);
    EXPECT_EQ(a->GetVoice(), 2);
    CRestChunk stranger(9, kQuarter, 0);
    EXPECT_FALSE(event.ChangeStemVoice(&stranger, 1, 0));

    const int permutation[4] = {2, 0, 3, 1};
    ASSERT_TRUE(event.ReorderVoices(permutation));
    EXPECT_EQ(event.GetVoiceChunk(0), a);
    EXPECT_EQ(event.GetVoiceChunk(1), x);
    EXPECT_EQ(a->GetVoice(), 0);
    const int notAPermutation[4] = {0, 0, 1, 2};
    EXPECT_FALSE(event.ReorderVoices(notAPermutation));
    EXPECT_EQ(event.GetVoiceChunk(0), a);
}

TEST(VerticalEvent, DrawingOrderByPriorityKeepsTheSlotOrderOfEqualOnes)
{
    CVerticalEventChunk event(1);
    const int priorities[4] = {3, 1, -1, 1};
    for (int slot = 0; slot < 4; ++slot) {
        if (priorities[slot] < 0)
            continue;
        auto* chunk = new CRestChunk(static_cast<uint32_t>(10 + slot), kQuarter, 0);
        int voice = slot;
        event.InsertStem(chunk, voice);
        chunk->SetDrawPriorityDirect(priorities[slot]);
    }
    int order[4] = {-1, -1, -1, -1};
    ASSERT_EQ(event.GetVoiceDrawingOrder(order), 3);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(event.GetStemByDrawPriority(1), event.GetVoiceChunk(1));
}

TEST(VerticalEvent, DurationsOverTheVoices)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
    s.AddStem(event, 1, kHalf);
    s.AddStem(event, 3, kEighth);
    EXPECT_EQ(event->GetMaxTimeDur(true), 86016);
    EXPECT_EQ(event->GetMinTimeDur(true), 21504);
    EXPECT_EQ(event->GetVoiceTimeDur(0, true), 0);
    EXPECT_EQ(event->GetMaxDur(), kEighth);
    EXPECT_EQ(event->GetMinDur(), kHalf);
    EXPECT_EQ(event->GetVoicesCount(true), 2);
}

TEST(VerticalEvent, RecordInNormalAndCopyModeWithLyrics)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 700);
    event->SetGraceTypeDirect(kGraceAppoggiatura);
    CStemChunk* first = s.AddStem(event, 0);
    CStemChunk* second = s.AddStem(event, 1);
    event->SetLyricLineDirect(CLyricSyllabe("la", '-', 0), 0);
    event->SetLyricLineDirect(CLyricSyllabe("lo", ' ', 2), 2);
    const std::vector<char> lyrics = Concat({
        U8(3),                               // three lines
        U8(0), U8(0), U8('-'), Str("la"),    // line 0
        U8(1),                               // line 1: empty
        U8(0), U8(2), U8(' '), Str("lo"),    // line 2
    });
    const std::vector<char> bytes = ChunkBytes(*event);
    const std::vector<char> own = Record("vert", event->GetID(),
                                         Concat({
                                             U32(s.measure()->GetID()), I32(700),  // measure chunk
                                             U8(2),                                // grace kind
                                             U32(first->GetID()), U32(second->GetID()), U32(0), U32(0),
                                             U32(0),  // arpeggio
                                             lyrics,
                                         }));
    ASSERT_GT(bytes.size(), own.size());
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(own.size())), own);
    // The slots' records follow: the first one's begins right after.
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(own.size()), bytes.begin() + static_cast<long>(own.size()) + 4),
              "stem");

    // Copy mode: only the marked chunks, and 0 for the others' ids.
    event->ToCopy(false);
    event->ToCopyVoice(1, true);
    EXPECT_TRUE(event->IsToCopy());
    const std::vector<char> copy = ChunkBytes(*event, true);
    const std::vector<char> copyOwn = Record("vert", event->GetID(),
                                             Concat({U32(s.measure()->GetID()), I32(700), U8(2), U32(0),
                                                     U32(second->GetID()), U32(0), U32(0), U32(0), lyrics}));
    EXPECT_EQ(std::vector<char>(copy.begin(), copy.begin() + static_cast<long>(copyOwn.size())), copyOwn);
    EXPECT_EQ(copy.size() - copyOwn.size(), ChunkBytes(*second, true).size());

    // Read back: the same lines.
    CVerticalEventChunk loaded(event->GetID());
    auto loader = Reader(own);
    LoadRecord(loaded, *loader);
    EXPECT_EQ(loaded.GetGraceType(), kGraceAppoggiatura);
    ASSERT_EQ(loaded.GetNumLyricLines(), 3);
    EXPECT_EQ(loaded.GetLyric(0), CLyricSyllabe("la", '-', 0));
    EXPECT_TRUE(loaded.GetLyric(1).IsEmpty());
    EXPECT_EQ(loaded.GetLyric(2), CLyricSyllabe("lo", ' ', 2));
}

// Loading a measure's event and stems from records, then connecting.
struct LoadedEvent
{
    explicit LoadedEvent(const std::vector<char>& bytes)
    {
        CENFLoader loader(bytes, nullptr);
        EXPECT_TRUE(list.Load(loader));
        list.CreateMap(map);
        for (CScoreObject* object : list)
            object->ConnectSelf(map);
    }
    ~LoadedEvent()
    {
        // Owned objects go with their owners; the rest here.
        CScoreObjectList owned;
        for (CScoreObject* object : list)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(object))
                event->AddToList(owned);
        list.DeleteObjectsNotIn(owned);
        std::vector<CScoreObject*> events;
        for (CScoreObject* object : list)
            if (dynamic_cast<CVerticalEventChunk*>(object) != nullptr)
                events.push_back(object);
        for (CScoreObject* event : events)
            delete event;
    }
    template <typename T>
    T* Get(uint32_t id)
    {
        return dynamic_cast<T*>(map.Find(id));
    }
    CScoreObjectList list;
    CScoreObject::IDMap map;
};

std::vector<char> StemRecord(uint32_t id, uint32_t event, std::initializer_list<uint32_t> notes)
{
    return Record("stem", id,
                  Concat({U32(event), U8(0), U8(0xFF), U16(kQuarter), U8(0), U8(0), U8(0), U8(50), U8(0),
                          U16(0xFFFF),                                                 // duration chunk
                          Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0}),    // articulations
                          I32(1792), U8(1), IdList(notes), U16(0)}));
}

std::vector<char> NoteRecord(uint32_t id, uint32_t stem, int pitch)
{
    return Record("note", id,
                  Concat({U32(stem), I32(pitch), U8(0), U8(0), U8(0), U8(60), IdList({0, 0, 0, 0}), U8(85), U8(0),
                          U16(0xFFFF)}));
}

std::vector<char> EventRecord(uint32_t id, std::initializer_list<uint32_t> voiceIds)
{
    std::vector<char> ids;
    for (uint32_t slot : voiceIds)
        ids = Concat({ids, U32(slot)});
    return Record("vert", id, Concat({U32(0), I32(0), U8(0), ids, U32(0), U8(0)}));
}

TEST(VerticalEvent, AStemListedInTwoSlotsOrByTwoEventsAttachesOnceToTheEventItNames)
{
    LoadedEvent loaded(Concat({
        EventRecord(1, {10, 10, 0, 0}),   // lists stem 10 twice
        EventRecord(2, {10, 11, 0, 0}),   // lists stem 10 too, and stem 11
        StemRecord(10, 1, {}),            // names event 1
        StemRecord(11, 1, {}),            // names event 1, which does not list it
    }));
    auto* first = loaded.Get<CVerticalEventChunk>(1);
    auto* second = loaded.Get<CVerticalEventChunk>(2);
    auto* stem = loaded.Get<CStemChunk>(10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(first->GetVoiceChunk(0), stem);
    EXPECT_EQ(first->GetVoiceChunk(1), nullptr);
    EXPECT_EQ(second->GetVoiceChunk(0), nullptr);
    EXPECT_EQ(second->GetVoiceChunk(1), nullptr);
    EXPECT_EQ(stem->GetVe(), first);
    EXPECT_EQ(loaded.Get<CStemChunk>(11)->GetVe(), nullptr);
}

TEST(VerticalEvent, ANoteListedTwiceOrByTwoStemsAttachesOnceToTheStemItNames)
{
    LoadedEvent loaded(Concat({
        EventRecord(1, {10, 11, 0, 0}),
        StemRecord(10, 1, {20, 20, 21}),
        StemRecord(11, 1, {20}),
        NoteRecord(20, 10, 0x88004),
        NoteRecord(21, 11, 0x88002),  // names stem 11, which does not list it
    }));
    auto* stem = loaded.Get<CStemChunk>(10);
    auto* other = loaded.Get<CStemChunk>(11);
    auto* note = loaded.Get<CNoteChunk>(20);
    ASSERT_NE(stem, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(stem->GetNotesCount(), 1);
    EXPECT_EQ(stem->GetFirstNote(), note);
    EXPECT_EQ(note->GetParent(), stem);
    EXPECT_EQ(other->GetNotesCount(), 0);
    EXPECT_EQ(loaded.Get<CNoteChunk>(21)->GetParent(), nullptr);
}

TEST(VerticalEvent, AnEventWithoutVoicesInAFileRemovesItself)
{
    ChunkScore s;
    CVerticalEventChunk* empty = s.AddEvent(s.measure(), 100);
    CVerticalEventChunk* full = s.AddEvent(s.measure(), 200);
    s.AddNote(s.AddStem(full, 0), 0x88004);
    const std::vector<char> bytes = SaveBytes(s.score());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CMeasure* measure = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    // The staff-name chunk and the full event stay.
    ASSERT_EQ(measure->GetChunks().size(), 2u);
    ASSERT_NE(measure->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
    EXPECT_EQ(measure->GetFirstChunk(CVerticalEventChunk::kType)->GetLogicalPos(), 200);
    EXPECT_EQ(measure->GetLastChunk(CVerticalEventChunk::kType), measure->GetFirstChunk(CVerticalEventChunk::kType));
    (void)empty;
}

} // namespace
} // namespace qn
