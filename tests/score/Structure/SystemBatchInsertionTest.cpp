// Many new systems at once: the part they make is the one that as many
// single insertions make, bar numbers, positions and time signatures
// included, wherever they go.
#include "../Chunks/ChunkTestSupport.h"
#include "StructureTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct BatchCase
{
    const char* name;
    int systems;       // before the insertion
    int index;         // where the new systems go
    int count;
    int multiRestAt;   // a system with a multi-measure rest of 3, or -1
    bool signature;    // the systems share a 3/4 time signature
};

const BatchCase kBatches[] = {
    {"appended to one system", 1, 1, 40, -1, false},
    {"appended after a multi-measure rest", 3, 3, 25, 1, true},
    {"in the middle", 6, 2, 30, 4, true},
    {"at the front", 4, 0, 12, 0, true},
    {"an index past the end", 3, 99, 5, -1, false},
    {"none", 3, 1, 0, 2, true},
};

// The part before the insertion: `systems` systems of two staves.
void Prepare(ChunkScore& s, const BatchCase& batch)
{
    s.manager().InsertNewStaff(0u, kStaffNormal, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, nullptr);
    while (s.manager().GetNumOfSystems() < static_cast<unsigned long>(batch.systems))
        s.manager().InsertNewSystem(s.manager().GetNumOfSystems(), 4000, kBarlineSingle);
    if (batch.signature) {
        auto* signature = new CTimeSignatureChunk(3, 4);
        for (int i = 0; i < batch.systems; ++i)
            signature->AssociateToSystem(s.system(i), true);
    }
    if (batch.multiRestAt >= 0)
        s.system(batch.multiRestAt)->SetMultiRest(3);
}

// Bar numbers and positions of the part, for failure messages and checks.
std::vector<int> NumbersAndPositions(ChunkScore& s)
{
    std::vector<int> values;
    for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i) {
        const CSystem* system = s.manager().GetSystemRef(i);
        values.push_back(system->GetPosition());
        values.push_back(system->GetEndBarline() != nullptr ? system->GetEndBarline()->GetNumber() : -1);
        values.push_back(system->GetTimeSignature() != nullptr ? system->GetTimeSignature()->GetNumerator() : 0);
    }
    return values;
}

TEST(SystemBatchInsertion, MakesThePartThatSingleInsertionsMake)
{
    for (const BatchCase& batch : kBatches) {
        SCOPED_TRACE(batch.name);
        ChunkScore single;
        ChunkScore together;
        Prepare(single, batch);
        Prepare(together, batch);
        const int index = std::min(batch.index, batch.systems);
        for (int i = 0; i < batch.count; ++i)
            single.manager().InsertNewSystem(static_cast<unsigned long>(index + i), 2500, kBarlineDouble);
        CSystem* first =
            together.manager().InsertNewSystems(static_cast<unsigned long>(batch.index), batch.count, 2500,
                                                kBarlineDouble);
        if (batch.count == 0)
            EXPECT_EQ(first, nullptr);
        else
            EXPECT_EQ(first, together.system(index));
        ASSERT_EQ(together.manager().GetNumOfSystems(), static_cast<unsigned long>(batch.systems + batch.count));
        EXPECT_EQ(NumbersAndPositions(together), NumbersAndPositions(single));
        ExpectSoundGrid(together.score());
        const std::vector<char> a = SaveBytes(single.score());
        const std::vector<char> b = SaveBytes(together.score());
        EXPECT_EQ(a, b) << FirstDifference(a, b);
    }
}

} // namespace
} // namespace qn
