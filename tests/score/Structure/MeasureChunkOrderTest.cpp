// The order of a measure's chunk list: chunks filed one by one stand as a
// stable sort by logical position puts them (in the order they came among
// equal positions), whether the list is short or long, whether it was in
// order before or some chunk moved since; removal, ranks and the moves of
// whole lists keep the list and its membership true.
#include "../Chunks/ChunkTestSupport.h"
#include "StructureTestSupport.h"

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The list as the measure would have it if every filing appended the chunk
// and sorted the whole list again, stably, by position.
class ReferenceList
{
public:
    void File(CMeasureChunk* chunk)
    {
        m_chunks.push_back(chunk);
        std::stable_sort(m_chunks.begin(), m_chunks.end(), [](const CMeasureChunk* a, const CMeasureChunk* b) {
            return a->GetLogicalPos() < b->GetLogicalPos();
        });
    }
    void Remove(const CMeasureChunk* chunk) { m_chunks.erase(std::find(m_chunks.begin(), m_chunks.end(), chunk)); }
    const std::vector<CMeasureChunk*>& Chunks() const { return m_chunks; }

private:
    std::vector<CMeasureChunk*> m_chunks;
};

std::vector<CMeasureChunk*> Listed(const CMeasure& measure)
{
    return std::vector<CMeasureChunk*>(measure.GetChunks().begin(), measure.GetChunks().end());
}

// A list of identifiers and positions, for failure messages.
std::string Describe(const std::vector<CMeasureChunk*>& chunks)
{
    std::string text;
    for (const CMeasureChunk* chunk : chunks)
        text += std::to_string(chunk->GetID()) + "@" + std::to_string(chunk->GetLogicalPos()) + " ";
    return text;
}

// A measure filled chunk by chunk beside the reference list.
class FilledMeasure
{
public:
    explicit FilledMeasure(int systems = 1) : scoreDoc(systems) {}

    MeasureChunkDouble* File(int position)
    {
        auto* chunk = new MeasureChunkDouble(scoreDoc.NewID());
        chunk->SetLogicalPos(position);
        chunk->InsertSelfToMeasure(scoreDoc.measure());
        reference.File(chunk);
        return chunk;
    }

    // The measure's list is the reference list.
    ::testing::AssertionResult SameOrder() const
    {
        const std::vector<CMeasureChunk*> listed = Listed(*measure());
        if (listed == reference.Chunks())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\n measure:   " << Describe(listed)
                                             << "\n reference: " << Describe(reference.Chunks());
    }

    CMeasure* measure() const { return const_cast<ChunkScore&>(scoreDoc).measure(); }

    ChunkScore scoreDoc;
    ReferenceList reference;
};

class MeasureChunkOrderTest : public ::testing::Test
{
protected:
    MeasureChunkDouble* File(int position) { return filled.File(position); }

    FilledMeasure filled;
    ChunkScore& scoreDoc = filled.scoreDoc;
    ReferenceList& reference = filled.reference;
};

struct FilingCase
{
    const char* name;
    int count;
    // The position of the i-th chunk filed.
    int (*position)(int i, int count);
};

const FilingCase kFilings[] = {
    {"in time order", 200, [](int i, int) { return i * 10; }},
    {"backwards", 200, [](int i, int count) { return (count - i) * 10; }},
    {"all at one position", 120, [](int, int) { return 500; }},
    {"pairs of equal positions", 150, [](int i, int) { return (i / 2) * 7; }},
    {"from both ends towards the middle", 160,
     [](int i, int count) { return i % 2 == 0 ? i * 5 : (count - i) * 5; }},
    {"scattered with repeats", 300, [](int i, int) { return (i * 7919) % 97; }},
    {"a short list", 12, [](int i, int) { return (i * 5) % 4; }},
};

TEST(MeasureChunkOrder, FiledChunksStandAsAStableSortPutsThem)
{
    for (const FilingCase& filing : kFilings) {
        SCOPED_TRACE(filing.name);
        FilledMeasure filled;
        for (int i = 0; i < filing.count; ++i) {
            filled.File(filing.position(i, filing.count));
            ASSERT_TRUE(filled.SameOrder()) << "after filing chunk " << i;
        }
    }
}

TEST_F(MeasureChunkOrderTest, AChunkMovedOutOfOrderIsSortedInByTheNextFiling)
{
    // Long enough for the measure's index of its chunks.
    std::vector<MeasureChunkDouble*> chunks;
    for (int i = 0; i < 60; ++i)
        chunks.push_back(File(i * 10));
    // Moves that leave the list out of order until the next filing sorts it.
    chunks[5]->SetLogicalPos(555);
    chunks[50]->SetLogicalPos(3);
    chunks[20]->SetLogicalPos(200);  // a move to a position it shares
    ASSERT_FALSE(std::is_sorted(scoreDoc.measure()->GetChunks().begin(), scoreDoc.measure()->GetChunks().end(),
                                [](const CMeasureChunk* a, const CMeasureChunk* b) {
                                    return a->GetLogicalPos() < b->GetLogicalPos();
                                }));
    File(205);
    EXPECT_TRUE(filled.SameOrder()) << "after the filing that follows the moves";
    File(0);
    File(10000);
    EXPECT_TRUE(filled.SameOrder()) << "after two more filings";
}

TEST_F(MeasureChunkOrderTest, RemovalAndDeletionKeepTheListAndItsMembership)
{
    std::mt19937 random(7);
    std::vector<MeasureChunkDouble*> chunks;
    for (int i = 0; i < 80; ++i)
        chunks.push_back(File(static_cast<int>(random() % 40)));
    CMeasure* measure = scoreDoc.measure();
    std::shuffle(chunks.begin(), chunks.end(), random);
    // Every other chunk goes: half taken out and kept, half destroyed with
    // the measure forgetting it.
    std::vector<MeasureChunkDouble*> kept;
    for (std::size_t i = 0; i < chunks.size(); i += 2) {
        reference.Remove(chunks[i]);
        if (i % 4 == 0) {
            measure->RemoveChunk(chunks[i], false, nullptr);
            kept.push_back(chunks[i]);
        } else {
            measure->RemoveChunk(chunks[i], true, nullptr);
        }
        ASSERT_TRUE(filled.SameOrder()) << "after removing chunk " << i;
    }
    for (std::size_t i = 1; i < chunks.size(); i += 2)
        EXPECT_TRUE(measure->Contains(chunks[i]));
    for (MeasureChunkDouble* gone : kept) {
        EXPECT_FALSE(measure->Contains(gone));
        EXPECT_EQ(gone->GetMeasure(), nullptr);
    }
    // A kept chunk filed again goes back among the chunks of its position.
    for (MeasureChunkDouble* chunk : kept) {
        chunk->InsertSelfToMeasure(measure);
        reference.File(chunk);
    }
    EXPECT_TRUE(filled.SameOrder()) << "after filing the kept chunks again";
    // Filing a listed chunk again changes nothing.
    measure->InsertChunk(kept.front());
    EXPECT_TRUE(filled.SameOrder()) << "after filing a listed chunk again";
}

TEST_F(MeasureChunkOrderTest, RanksPlaceAChunkAmongThoseOfItsPosition)
{
    std::vector<MeasureChunkDouble*> atHundred;
    for (int i = 0; i < 40; ++i) {
        MeasureChunkDouble* chunk = File(i % 2 == 0 ? 100 : i * 10);
        if (i % 2 == 0)
            atHundred.push_back(chunk);
    }
    CMeasure* measure = scoreDoc.measure();
    auto* placed = new MeasureChunkDouble(scoreDoc.NewID());
    placed->SetLogicalPos(100);
    ASSERT_TRUE(measure->PlaceAtRank(placed, 3));
    EXPECT_EQ(measure->GetRank(placed), 3);
    EXPECT_EQ(measure->GetRank(atHundred[2]), 2);
    EXPECT_EQ(measure->GetRank(atHundred[3]), 4);
    ASSERT_TRUE(measure->SetRank(atHundred[0], -1));
    EXPECT_EQ(measure->GetRank(atHundred[0]), static_cast<int>(atHundred.size()));
    EXPECT_TRUE(measure->Contains(atHundred[0]));
    EXPECT_TRUE(std::is_sorted(measure->GetChunks().begin(), measure->GetChunks().end(),
                               [](const CMeasureChunk* a, const CMeasureChunk* b) {
                                   return a->GetLogicalPos() < b->GetLogicalPos();
                               }));
    EXPECT_EQ(measure->GetChunks().size(), 41u);
}

TEST_F(MeasureChunkOrderTest, MovingAWholeListLeavesNothingBehind)
{
    ChunkScore twoSystems(2);
    CMeasure* from = twoSystems.measure(0);
    CMeasure* to = twoSystems.measure(1);
    std::vector<MeasureChunkDouble*> chunks;
    for (int i = 0; i < 50; ++i) {
        auto* chunk = new MeasureChunkDouble(twoSystems.NewID());
        chunk->SetLogicalPos((i * 13) % 17);
        chunk->InsertSelfToMeasure(i < 40 ? from : to);
        chunks.push_back(chunk);
    }
    from->MoveAllChunksTo(to);
    EXPECT_TRUE(from->GetChunks().empty());
    EXPECT_EQ(to->GetChunks().size(), 50u);
    for (MeasureChunkDouble* chunk : chunks) {
        EXPECT_FALSE(from->Contains(chunk));
        EXPECT_TRUE(to->Contains(chunk));
        EXPECT_EQ(chunk->GetMeasure(), to);
    }
    // The emptied measure takes chunks again.
    auto* back = new MeasureChunkDouble(twoSystems.NewID());
    back->SetLogicalPos(1);
    back->InsertSelfToMeasure(from);
    EXPECT_TRUE(from->Contains(back));
    EXPECT_EQ(from->GetChunks().size(), 1u);
}

// The score saved after filing chunks into an ordered list is the one saved
// when every filing finds the list possibly out of order and sorts it.
TEST_F(MeasureChunkOrderTest, FilingIntoAnOrderedListSavesAsSortingEachTime)
{
    const auto build = [](ChunkScore& target, bool moveBeforeEachFiling) {
        CMeasure* measure = target.measure();
        MeasureChunkDouble* mover = nullptr;
        for (int i = 0; i < 150; ++i) {
            if (moveBeforeEachFiling && mover != nullptr) {
                // Moved past every other chunk and back: the list is no
                // longer known to be in order.
                mover->SetLogicalPos(mover->GetLogicalPos() + 100000);
                mover->SetLogicalPos(mover->GetLogicalPos() - 100000);
            }
            auto* chunk = new MeasureChunkDouble(target.NewID());
            chunk->SetLogicalPos((i * 37) % 61);
            chunk->InsertSelfToMeasure(measure);
            if (mover == nullptr)
                mover = chunk;
        }
    };
    ChunkScore ordered;
    ChunkScore sortedEachTime;
    build(ordered, false);
    build(sortedEachTime, true);
    const std::vector<char> a = SaveBytes(ordered.score());
    const std::vector<char> b = SaveBytes(sortedEachTime.score());
    EXPECT_EQ(a, b) << FirstDifference(a, b);
}

// A chunk of a second type code, for the searches by type.
class OtherChunkDouble : public CMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x79797979;  // 'yyyy'

    explicit OtherChunkDouble(uint32_t id) : CMeasureChunk(id, kType) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
};

// What the neighbour searches and the rank answer, as plain walks of the
// list: the reference the measure's own answers are held against.
CMeasureChunk* WalkToNeighbour(const CMeasure& measure, const CMeasureChunk* chunk, uint32_t type, bool next)
{
    std::vector<CMeasureChunk*> listed = Listed(measure);
    if (!next)
        std::reverse(listed.begin(), listed.end());
    auto at = std::find(listed.begin(), listed.end(), chunk);
    if (at == listed.end())
        return nullptr;
    for (++at; at != listed.end(); ++at)
        if (type == 0 || (*at)->GetType() == type)
            return *at;
    return nullptr;
}

int WalkToRank(const CMeasure& measure, const CMeasureChunk* chunk)
{
    int rank = 0;
    for (const CMeasureChunk* listed : measure.GetChunks()) {
        if (listed == chunk)
            return rank;
        if (listed->GetLogicalPos() == chunk->GetLogicalPos())
            ++rank;
    }
    return CMeasure::kLastRank;
}

::testing::AssertionResult NavigatesAsWalksDo(const CMeasure& measure)
{
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        for (uint32_t type : {0u, MeasureChunkDouble::kType, OtherChunkDouble::kType}) {
            for (bool next : {true, false}) {
                const CMeasureChunk* found = next ? measure.GetNextChunk(chunk, type) : measure.GetPrevChunk(chunk, type);
                const CMeasureChunk* walked = WalkToNeighbour(measure, chunk, type, next);
                if (found != walked)
                    return ::testing::AssertionFailure()
                           << (next ? "next" : "previous") << " of type " << type << " from " << chunk->GetID() << "@"
                           << chunk->GetLogicalPos() << ": " << (found != nullptr ? found->GetID() : 0) << " instead of "
                           << (walked != nullptr ? walked->GetID() : 0) << "\n list: " << Describe(Listed(measure));
            }
        }
        if (measure.GetRank(chunk) != WalkToRank(measure, chunk))
            return ::testing::AssertionFailure() << "rank of " << chunk->GetID() << ": " << measure.GetRank(chunk)
                                                 << " instead of " << WalkToRank(measure, chunk);
    }
    return ::testing::AssertionSuccess();
}

// A long list answers its neighbour searches and ranks as walks of the list
// do: in order (with far neighbours of a rare type and chunks sharing
// positions), after moves that keep it in order, and out of order.
TEST_F(MeasureChunkOrderTest, NeighboursAndRanksOfALongListAreThoseOfItsWalk)
{
    CMeasure* measure = scoreDoc.measure();
    std::vector<CMeasureChunk*> chunks;
    for (int i = 0; i < 120; ++i) {
        // A few chunks of the other type, far apart; some positions shared.
        const int position = (i / 3) * 50 + (i % 3 == 2 ? 0 : i % 3);
        CMeasureChunk* chunk = nullptr;
        if (i % 37 == 5 || i == 60 || i == 61) {
            chunk = new OtherChunkDouble(scoreDoc.NewID());
            chunk->SetLogicalPos(i == 61 ? (60 / 3) * 50 + 0 : position);
        } else {
            chunk = new MeasureChunkDouble(scoreDoc.NewID());
            chunk->SetLogicalPos(position);
        }
        chunk->InsertSelfToMeasure(measure);
        chunks.push_back(chunk);
    }
    measure->SortChunks();
    EXPECT_TRUE(NavigatesAsWalksDo(*measure)) << "in order";

    // Moves within the neighbours' positions, onto a neighbour's position
    // and to a shared one.
    for (CMeasureChunk* chunk : {chunks[10], chunks[40], chunks[90]})
        chunk->SetLogicalPos(chunk->GetLogicalPos() + 10);
    chunks[20]->SetLogicalPos(chunks[21]->GetLogicalPos());
    measure->SortChunks();
    EXPECT_TRUE(NavigatesAsWalksDo(*measure)) << "after moves that keep the order";

    // Moves past other chunks: out of order until sorted.
    chunks[7]->SetLogicalPos(5000);
    chunks[100]->SetLogicalPos(3);
    chunks[61]->SetLogicalPos(2000);
    EXPECT_TRUE(NavigatesAsWalksDo(*measure)) << "out of order";
    measure->SortChunks();
    EXPECT_TRUE(NavigatesAsWalksDo(*measure)) << "sorted again";

    // A chunk filed and one taken out.
    auto* late = new OtherChunkDouble(scoreDoc.NewID());
    late->SetLogicalPos(1201);
    late->InsertSelfToMeasure(measure);
    measure->RemoveChunk(chunks[31], true, nullptr);
    EXPECT_TRUE(NavigatesAsWalksDo(*measure)) << "after filing and removal";
}

} // namespace
} // namespace qn
