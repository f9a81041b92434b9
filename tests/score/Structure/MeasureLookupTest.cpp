// The searches of a long measure that answer through its indexes (the
// chunk with an identifier, the clef at a position) answer as walks of the
// list do, after every filing, removal, deletion, identifier change and
// move that could leave an index behind the list.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The first listed chunk with the identifier, by a walk.
const CChunk* WalkToID(const CMeasure& measure, uint32_t id)
{
    for (const CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetID() == id)
            return chunk;
    return nullptr;
}

// The clef for the position as a walk from the beginning clef finds it: it
// stops right after the first chunk past the position.
const CClefChunk* WalkToClef(const CMeasure& measure, int position)
{
    const CClefChunk* clef = measure.GetBeginingClef();
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<const CClefChunk*>(chunk);
        if (chunk->GetLogicalPos() > position)
            break;
    }
    return clef;
}

// Every identifier of the list and a few of none, every chunk's position
// and the positions around it.
::testing::AssertionResult SearchesAsWalksDo(const CMeasure& measure, const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids)
        if (measure.FindChunkByID(id) != WalkToID(measure, id))
            return ::testing::AssertionFailure() << "identifier " << id << ": " << measure.FindChunkByID(id)
                                                 << " instead of " << WalkToID(measure, id);
    std::vector<int> positions = {-1, 0, 1000000};
    for (const CMeasureChunk* chunk : measure.GetChunks())
        for (int delta : {-1, 0, 1})
            positions.push_back(chunk->GetLogicalPos() + delta);
    for (int position : positions) {
        const CClefChunk* found = measure.GetClefForPos(position);
        const CClefChunk* walked = WalkToClef(measure, position);
        if (found != walked)
            return ::testing::AssertionFailure()
                   << "clef at " << position << ": " << (found != nullptr ? found->GetID() : 0) << " instead of "
                   << (walked != nullptr ? walked->GetID() : 0);
    }
    return ::testing::AssertionSuccess();
}

class MeasureLookupTest : public ::testing::Test
{
protected:
    MeasureChunkDouble* File(int position)
    {
        auto* chunk = new MeasureChunkDouble(s.NewID());
        chunk->SetLogicalPos(position);
        chunk->InsertSelfToMeasure(measure());
        ids.push_back(chunk->GetID());
        return chunk;
    }
    CClefChunk* Clef(int position)
    {
        CClefChunk* clef = s.AddClef(measure(), position, kClefBass);
        if (clef != nullptr)
            ids.push_back(clef->GetID());
        return clef;
    }
    CMeasure* measure() { return s.measure(1); }

    ChunkScore s{2};
    std::vector<uint32_t> ids;
};

// Chunks found by identifier, then taken out, deleted, filed again, given
// other identifiers or sharing one: the next search sees each change.
TEST_F(MeasureLookupTest, TheSearchByIdentifierFollowsEveryChangeOfTheList)
{
    CClefChunk* carried = s.AddClef(s.measure(0), 0, kClefTreble);
    ASSERT_NE(carried, nullptr);
    std::vector<MeasureChunkDouble*> chunks;
    for (int i = 0; i < 60; ++i)
        chunks.push_back(File(i * 10));
    ids.push_back(999999);
    CMeasure* m = measure();
    ASSERT_TRUE(SearchesAsWalksDo(*m, ids)) << "filed";

    // Taken out (kept) between two searches: the identifier names nothing.
    MeasureChunkDouble* kept = chunks[12];
    ASSERT_EQ(m->FindChunkByID(kept->GetID()), kept);
    m->RemoveChunk(kept, false, nullptr);
    EXPECT_EQ(m->FindChunkByID(kept->GetID()), nullptr);
    // Destroyed: the same.
    const uint32_t gone = chunks[30]->GetID();
    ASSERT_EQ(m->FindChunkByID(gone), chunks[30]);
    m->RemoveChunk(chunks[30], true, nullptr);
    EXPECT_EQ(m->FindChunkByID(gone), nullptr);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "after a removal and a deletion";

    // Filed again: found again.
    kept->InsertSelfToMeasure(m);
    EXPECT_EQ(m->FindChunkByID(kept->GetID()), kept);

    // A new identifier: found under it and no longer under the old one.
    const uint32_t old = chunks[40]->GetID();
    ASSERT_EQ(m->FindChunkByID(old), chunks[40]);
    chunks[40]->SetID(old + 500000);
    ids.push_back(old + 500000);
    EXPECT_EQ(m->FindChunkByID(old), nullptr);
    EXPECT_EQ(m->FindChunkByID(old + 500000), chunks[40]);

    // Two chunks with one identifier (as a damaged file may have): the
    // first listed is found, then the other once the first goes.
    const uint32_t shared = chunks[5]->GetID();
    chunks[50]->SetID(shared);
    EXPECT_EQ(m->FindChunkByID(shared), chunks[5]);
    auto* twin = new MeasureChunkDouble(shared);
    twin->SetLogicalPos(1);
    twin->InsertSelfToMeasure(m);
    EXPECT_EQ(m->FindChunkByID(shared), twin) << "filed before the others";
    m->RemoveChunk(twin, true, nullptr);
    EXPECT_EQ(m->FindChunkByID(shared), chunks[5]);
    m->RemoveChunk(chunks[5], true, nullptr);
    EXPECT_EQ(m->FindChunkByID(shared), chunks[50]);
    m->RemoveChunk(chunks[50], true, nullptr);
    EXPECT_EQ(m->FindChunkByID(shared), nullptr);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "after the shared identifier";

    // A chunk filed between searches with the identifier of one deleted.
    auto* reused = new MeasureChunkDouble(gone);
    reused->SetLogicalPos(305);
    reused->InsertSelfToMeasure(m);
    EXPECT_EQ(m->FindChunkByID(gone), reused);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "after the identifier came back";
}

// The clef for a position through clefs filed and removed, chunks filed
// between a clef and the position, moves that keep or break the order.
TEST_F(MeasureLookupTest, TheClefForAPositionFollowsEveryChangeOfTheList)
{
    ASSERT_NE(s.AddClef(s.measure(0), 0, kClefTreble), nullptr);
    std::vector<MeasureChunkDouble*> chunks;
    for (int i = 0; i < 50; ++i)
        chunks.push_back(File(i * 20));
    CMeasure* m = measure();
    m->SortChunks();
    ASSERT_TRUE(SearchesAsWalksDo(*m, ids)) << "no clef of its own";

    CClefChunk* middle = Clef(505);
    CClefChunk* late = Clef(800);
    m->SortChunks();
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(m->GetClefForPos(502), middle) << "the first chunk past the position";
    ASSERT_TRUE(SearchesAsWalksDo(*m, ids)) << "two clefs";

    // A chunk filed between the position and the clef: the clef is no
    // longer the first chunk past it.
    File(503);
    m->SortChunks();
    EXPECT_EQ(m->GetClefForPos(502), m->GetBeginingClef());
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "a chunk before the clef";

    // A clef at the position of other chunks, and one at the very start.
    Clef(600);
    Clef(0);
    m->SortChunks();
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "clefs among chunks of their position";

    // A clef removed between two searches.
    EXPECT_EQ(m->GetClefForPos(700), WalkToClef(*m, 700));
    m->RemoveChunk(late, true, nullptr);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "a clef removed";

    // Moves: one that keeps the order, one past other chunks (out of
    // order until sorted).
    chunks[10]->SetLogicalPos(chunks[10]->GetLogicalPos() + 5);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "a move within its neighbours";
    middle->SetLogicalPos(90);
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "a clef moved past other chunks";
    m->SortChunks();
    EXPECT_TRUE(SearchesAsWalksDo(*m, ids)) << "sorted again";
}

// Random filings, removals and moves of chunks and clefs, each followed by
// the searches.
TEST_F(MeasureLookupTest, RandomChangesLeaveTheSearchesAsWalksFindThem)
{
    ASSERT_NE(s.AddClef(s.measure(0), 0, kClefTreble), nullptr);
    std::mt19937 random(46);
    std::vector<CMeasureChunk*> listed;
    CMeasure* m = measure();
    for (int step = 0; step < 400; ++step) {
        const unsigned action = random() % 10;
        const int position = static_cast<int>(random() % 60) * 10;
        if (action < 5 || listed.size() < 40) {
            CMeasureChunk* chunk = action == 0 ? static_cast<CMeasureChunk*>(Clef(position)) : File(position);
            if (chunk != nullptr)
                listed.push_back(chunk);
        } else if (action < 8) {
            const std::size_t at = random() % listed.size();
            m->RemoveChunk(listed[at], true, nullptr);
            listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            listed[random() % listed.size()]->SetLogicalPos(position + 5);
            if (action == 9)
                m->SortChunks();
        }
        ASSERT_TRUE(SearchesAsWalksDo(*m, ids)) << "after step " << step;
    }
}

} // namespace
} // namespace qn
