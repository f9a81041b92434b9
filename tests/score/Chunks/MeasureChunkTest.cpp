// Chunks placed in measures: their records (new and old versions), the
// parent measure on loading, logical positions as x and as time, the drags
// of their handles, and entering and leaving measures.
#include "ChunkTestSupport.h"

#include "Score/Chunks/ExistanceMap.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

class MeasureChunkTest : public ::testing::Test
{
protected:
    MeasureChunkTest() : scoreDoc(2)
    {
        // 10668 wide systems, a begin zone of 1000 and an ending zone of 500:
        // 9168 inside.
        for (int i = 0; i < 2; ++i)
            scoreDoc.manager().GetSystemRef(static_cast<unsigned long>(i))->SetZones(1000, 500);
    }

    MeasureChunkDouble* Add(int position, CMeasure* measure = nullptr)
    {
        auto* chunk = new MeasureChunkDouble(scoreDoc.NewID());
        chunk->SetLogicalPos(position);
        chunk->InsertSelfToMeasure(measure != nullptr ? measure : scoreDoc.measure());
        return chunk;
    }

    ChunkScore scoreDoc;
};

TEST_F(MeasureChunkTest, RecordHoldsTheMeasureAndThePosition)
{
    MeasureChunkDouble* chunk = Add(1234);
    EXPECT_EQ(ChunkBytes(*chunk), Record("zzzz", chunk->GetID(),
                                         Concat({
                                             U32(scoreDoc.measure()->GetID()),  // parent measure
                                             I32(1234),                         // logical position
                                         })));
    MeasureChunkDouble alone(99);
    alone.SetLogicalPos(-5);
    EXPECT_EQ(ChunkBytes(alone), Record("zzzz", 99, Concat({U32(0), I32(-5)})));
}

TEST_F(MeasureChunkTest, LoadingTakesOnlyAMeasureThatListsTheChunkAsParent)
{
    CMeasure* measure = scoreDoc.measure();
    const std::vector<char> bytes = Record("zzzz", 40, Concat({U32(measure->GetID()), I32(-300)}));
    auto* listed = new MeasureChunkDouble(40);
    auto loader = Reader(bytes);
    LoadRecord(*listed, *loader);
    EXPECT_EQ(listed->GetLogicalPos(), -300);
    EXPECT_EQ(listed->GetParentID_Load(), measure->GetID());

    // A measure that does not hold the chunk is not its parent.
    listed->ConnectSelfTo(measure);
    EXPECT_EQ(listed->GetMeasure(), nullptr);
    // Filed by the measure, the chunk takes it.
    measure->InsertChunk(listed);
    EXPECT_EQ(listed->GetMeasure(), measure);
    MeasureChunkDouble other(41);
    other.SetParentID(measure->GetID() + 100);
    other.ConnectSelfTo(measure);
    EXPECT_EQ(other.GetMeasure(), nullptr);
}

TEST_F(MeasureChunkTest, SimplePositionSymbolRecordNewAndOldVersions)
{
    CMeasure* measure = scoreDoc.measure();
    auto* symbol = new SimplePosDouble(scoreDoc.NewID(), 0x08801000);
    symbol->SetLogicalPos(500);
    symbol->InsertSelfToMeasure(measure);
    symbol->SetHiddenDirect(true);
    const std::vector<char> payload = Concat({
        U32(measure->GetID()),  // parent measure
        I32(500),               // logical position
        I32(0x08801000),        // base pitch
        U8(1),                  // hidden (582 and later)
    });
    EXPECT_EQ(ChunkBytes(*symbol), Record("spos", symbol->GetID(), payload));

    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        int pitch;
        bool hidden;
    };
    const Case cases[] = {
        // A base pitch without staff band gets the own staff's.
        {586, Concat({U32(7), I32(10), I32(0x00801000), U8(1)}), 0x08801000, true},
        {582, Concat({U32(7), I32(10), I32(0x01801000), U8(0)}), 0x01801000, false},
        // Before 582 there is no hidden byte: reading one would pass the record.
        {581, Concat({U32(7), I32(10), I32(0x00801000)}), 0x08801000, false},
    };
    for (const Case& c : cases) {
        SimplePosDouble loaded(9, 0);
        const std::vector<char> bytes = Record("spos", 9, c.payload);
        auto loader = Reader(bytes, c.version);
        LoadRecord(loaded, *loader);
        EXPECT_EQ(loaded.GetBasePitchEx(), c.pitch) << c.version;
        EXPECT_EQ(loaded.IsHidden(), c.hidden) << c.version;
        EXPECT_EQ(loaded.GetLogicalPos(), 10);
    }
}

TEST_F(MeasureChunkTest, PositionsGiveXAcrossTheInsideArea)
{
    EXPECT_EQ(scoreDoc.measure()->GetCurrentInsideWidth(), 9168);
    EXPECT_EQ(Add(0)->GetCurrentPos(), 1000);
    EXPECT_EQ(Add(32768)->GetCurrentPos(), 10168);
    EXPECT_EQ(Add(16384)->GetCurrentPos(), 1000 + 4584);
}

TEST_F(MeasureChunkTest, TimeComesFromTheVerticalEventsAround)
{
    // The measure times its events: a half note at 0, a quarter at 86016.
    CMeasure* measure = scoreDoc.measure();
    scoreDoc.AddStem(scoreDoc.AddEvent(measure, 0), 0, kHalf);
    CVerticalEventChunk* second = scoreDoc.AddEvent(measure, 16384);
    scoreDoc.AddStem(second, 0, kQuarter);
    measure->SetupTimePositions(false);
    ASSERT_EQ(second->GetTimePos(), 86016);
    EXPECT_EQ(Add(8192)->GetTimePosFromPosition(), 43008);
    // After the last event the measure's end is a whole note at 32768.
    EXPECT_EQ(Add(24576)->GetTimePosFromPosition(), 129024);
    MeasureChunkDouble loose(500);
    EXPECT_EQ(loose.GetTimePosFromPosition(), 0);
}

TEST_F(MeasureChunkTest, DraggingThePositionHandleClampsToTheMeasureBeforeAskingTheChunk)
{
    MeasureChunkDouble* chunk = Add(1000);
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->Set(0, 0, kMoveHorizontal, chunk, CMeasureChunk::kHandlePosition);

    chunk->RealizeMoveTo(handle, -5000, 0, nullptr);
    EXPECT_EQ(chunk->GetLogicalPos(), 0);
    chunk->RealizeMoveTo(handle, 50000, 0, nullptr);
    EXPECT_EQ(chunk->GetLogicalPos(), 32768);
    chunk->RealizeMoveTo(handle, 1000 + 4584, 0, nullptr);
    EXPECT_EQ(chunk->GetLogicalPos(), 16384);
    // A refused place gives way to the one the chunk suggests.
    chunk->limit = 20000;
    chunk->RealizeMoveTo(handle, 50000, 0, nullptr);
    EXPECT_EQ(chunk->GetLogicalPos(), 20000);
}

TEST_F(MeasureChunkTest, ADragInAMeasureWithoutInsideWidthMovesNothing)
{
    scoreDoc.manager().GetSystemRef(0)->SetZones(10000, 668);
    ASSERT_EQ(scoreDoc.measure()->GetCurrentInsideWidth(), 0);
    MeasureChunkDouble* chunk = Add(1000);
    auto* symbol = new SimplePosDouble(scoreDoc.NewID(), 0x08800000);
    symbol->InsertSelfToMeasure(scoreDoc.measure());
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->Set(0, 0, kMoveHorizontal, chunk, CMeasureChunk::kHandlePosition);
    chunk->RealizeMoveTo(handle, 7000, 0, nullptr);
    EXPECT_EQ(chunk->GetLogicalPos(), 1000);
    CEditShapePoint* pitchHandle = pool.Get(pool.TakeFree());
    pitchHandle->Set(0, 0, kMoveBoth, symbol, CMeasureSimplePosChunk::kHandleBasePitch);
    symbol->RealizeMoveTo(pitchHandle, 7000, 0x08801000, nullptr);
    EXPECT_EQ(symbol->GetLogicalPos(), 0);
    EXPECT_EQ(symbol->GetBasePitchEx(), 0x08800000);
}

TEST_F(MeasureChunkTest, ASimpleSymbolDraggedLeftOfItsMeasureGoesIntoThePreviousOne)
{
    for (int i = 0; i < 2; ++i) {
        CSystem* system = scoreDoc.manager().GetSystemRef(static_cast<unsigned long>(i));
        system->SetFavouriteWidth(32768);
        system->SetZones(0, 0);
    }
    CMeasure* first = scoreDoc.measure(0);
    CMeasure* second = scoreDoc.measure(1);
    auto* symbol = new SimplePosDouble(scoreDoc.NewID(), 0x08800000);
    symbol->SetLogicalPos(100);
    symbol->InsertSelfToMeasure(second);
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    CENFStaff line;  // a line that starts before the second measure
    line.m_pFirstMeasure = first;
    line.m_pLastMeasure = second;
    handle->m_pStaff = &line;
    handle->Set(0, 0, kMoveBoth, symbol, CMeasureSimplePosChunk::kHandleBasePitch);

    symbol->RealizeMoveTo(handle, -100, 0x08802000, nullptr);
    EXPECT_EQ(symbol->GetMeasure(), first);
    EXPECT_EQ(symbol->GetLogicalPos(), 32668);
    EXPECT_EQ(symbol->GetBasePitchEx(), 0x08802000);
    EXPECT_TRUE(first->Contains(symbol));
    EXPECT_FALSE(second->Contains(symbol));
    // In the first measure of its line it keeps a negative position.
    symbol->RealizeMoveTo(handle, -100, 0x08802000, nullptr);
    EXPECT_EQ(symbol->GetMeasure(), first);
    EXPECT_EQ(symbol->GetLogicalPos(), -100);
}

TEST_F(MeasureChunkTest, EnteringAndLeavingMeasures)
{
    CMeasure* measure = scoreDoc.measure(0);
    CMeasure* other = scoreDoc.measure(1);
    MeasureChunkDouble* late = Add(5000);
    MeasureChunkDouble* first = Add(3000);
    MeasureChunkDouble* second = Add(3000);
    // Sorted by position; equal positions keep the order they came in.
    EXPECT_EQ(std::vector<CMeasureChunk*>(measure->GetChunks().begin(), measure->GetChunks().end()),
              (std::vector<CMeasureChunk*>{first, second, late}));
    EXPECT_FALSE(first->InsertSelfToMeasure(measure));
    EXPECT_EQ(measure->GetChunks().size(), 3u);
    EXPECT_FALSE(first->RemoveSelfFromMeasure(other, true, nullptr));
    EXPECT_TRUE(measure->Contains(first));

    CScoreObjectList removed;
    EXPECT_TRUE(first->RemoveSelfFromMeasure(measure, false, &removed));
    EXPECT_FALSE(measure->Contains(first));
    EXPECT_EQ(first->GetMeasure(), nullptr);
    EXPECT_TRUE(removed.Contains(first));
    EXPECT_EQ(measure->GetNextChunk(nullptr), second);
    EXPECT_EQ(measure->GetPrevChunk(nullptr), late);
    EXPECT_EQ(measure->GetNextChunk(first), nullptr);  // not in the list
    delete first;
    // A chunk destroyed directly leaves the list it is in.
    delete late;
    EXPECT_EQ(measure->GetChunks().size(), 1u);
}

TEST_F(MeasureChunkTest, LevellingMovesToTheOtherOrToWhatTheyAgreeOn)
{
    MeasureChunkDouble* a = Add(1000);
    MeasureChunkDouble* b = Add(9000);
    EXPECT_TRUE(a->LevelWith(nullptr, b));
    EXPECT_EQ(a->GetLogicalPos(), 9000);
    // a refuses 9500 and suggests 8000, where b may go: both end there.
    b->SetLogicalPos(9500);
    a->limit = 8000;
    EXPECT_TRUE(a->LevelWith(nullptr, b));
    EXPECT_EQ(a->GetLogicalPos(), 8000);
    EXPECT_EQ(b->GetLogicalPos(), 8000);
    // Neither agrees: nothing moves.
    b->SetLogicalPos(9500);
    b->limit = 7000;
    a->limit = 8000;
    a->floor = 7500;
    a->SetLogicalPos(100);
    EXPECT_FALSE(a->LevelWith(nullptr, b));
    EXPECT_EQ(a->GetLogicalPos(), 100);
    EXPECT_EQ(b->GetLogicalPos(), 9500);
}

TEST(MeasureChunk, DynamicLinePiecesAreTheDynaChunks)
{
    struct Case
    {
        uint32_t code;
        bool dyna;
    };
    const Case cases[] = {{ChunkCode("slu~"), true},  {ChunkCode("acc~"), true},  {ChunkCode("tri~"), true},
                          {ChunkCode("tre~"), true},  {ChunkCode("al8~"), false}, {ChunkCode("bea~"), false},
                          {ChunkCode("tie~"), false}, {ChunkCode("tup~"), false}, {ChunkCode("vert"), false}};
    for (const Case& c : cases) {
        const uint32_t code = c.code;
        struct Piece : CMeasureChunk
        {
            explicit Piece(uint32_t type) : CMeasureChunk(1, type) {}
            void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
            unsigned GetMainCommand(CStaffRect*) override { return 0; }
            void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
        } piece(code);
        EXPECT_EQ(piece.IsDynaChunk(), c.dyna) << c.code;
    }
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

// A simple measure symbol of a kind ('brth' until breath marks are built).
class SimpleDouble : public CSimpleMeasureChunk
{
public:
    explicit SimpleDouble(uint32_t id) : CSimpleMeasureChunk(id, ChunkCode("brth"), 0x08804000) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    int GetHeightAbove() const override { return 3; }
    void CheckLen() override { SetWidth(5); }
};

TEST(SimpleMeasureChunk, RecordRectangleAndDeletionWithItsPitch)
{
    ChunkScore s;
    CSystem* system = s.manager().GetSystemRef(0);
    system->SetFavouriteWidth(32768);
    system->SetZones(1000, 0);
    auto* symbol = new SimpleDouble(s.NewID());
    symbol->SetKindDirect(7);
    symbol->SetLogicalPos(16384);
    symbol->InsertSelfToMeasure(s.measure());
    EXPECT_TRUE(symbol->IsSimpleSymbol());
    EXPECT_EQ(symbol->GetChunkSubType(), 7);
    EXPECT_EQ(ChunkBytes(*symbol), Record("brth", symbol->GetID(),
                                          Concat({U32(s.measure()->GetID()), I32(16384), I32(0x08804000), U8(0),
                                                  U16(7)})));
    SimpleDouble loaded(3);
    auto loader = Reader(ChunkBytes(*symbol));
    LoadRecord(loaded, *loader);
    loaded.OnFinishLoading();
    EXPECT_EQ(loaded.GetKind(), 7);
    EXPECT_EQ(loaded.GetWidth(), 5);

    CStaffRectPool pool;
    std::vector<int> list;
    symbol->CheckLen();
    symbol->CalculateChunkRectangles(&pool, 10, 200, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = pool.Get(list[0]);
    const int x = 10 + 1000 + 15884;  // half of the inside width of 31768
    EXPECT_EQ(rect->m_nAnchorX, x);
    EXPECT_EQ(rect->m_nLeft, x - 100);
    EXPECT_EQ(rect->m_nRight, x + 1000);
    EXPECT_EQ(rect->m_nTop, 0x08804000 + 3 * 256);
    EXPECT_EQ(rect->m_nBottom, 0x08804000 - 256);
    symbol->RemoveAllRects();

    // Deleting records the pitch first; the kind's class is not built yet,
    // so the re-creation of an undo finds nothing to make.
    s.op().BeginOperation(44000);
    EXPECT_TRUE(symbol->Remove(&s.op(), nullptr));
    s.op().FinishOperation();
    EXPECT_TRUE(s.measure()->GetChunks().empty());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44000u);
    EXPECT_EQ(CSimpleMeasureChunk::Create(&s.op(), s.measure(), ChunkCode("brth"), 0, 0), nullptr);
}

TEST(ExistanceMap, CountsPerCode)
{
    CExistanceMap map;
    EXPECT_TRUE(map.IsEmpty());
    map.Add(ChunkCode("vert"));
    map.Add(ChunkCode("vert"));
    map.Add(ChunkCode("kysg"));
    EXPECT_EQ(map.GetCount(ChunkCode("vert")), 2);
    EXPECT_TRUE(map.Contains(ChunkCode("kysg")));
    EXPECT_FALSE(map.Contains(ChunkCode("tmsg")));
}

} // namespace
} // namespace qn
