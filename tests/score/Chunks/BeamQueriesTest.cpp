// Beam questions over runs of stems and rests.
#include "ChunkTestSupport.h"

#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Spanning/BeamQueries.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

// Six eighths in a row: 0 to 3 under one beam, 4 under another, 5 a rest.
class BeamQueriesTest : public ::testing::Test
{
protected:
    BeamQueriesTest()
    {
        for (int i = 0; i < 5; ++i) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 4096 * (i + 1)), 0, kEighth);
            s.AddNote(stem, 0x88005);
            run.push_back(stem);
        }
        auto* rest = new CRestChunk(s.NewID(), kEighth, 0);
        rest->SetVoice(0);
        rest->InsertSelfToVE(s.AddEvent(s.measure(), 4096 * 6));
        run.push_back(rest);
        CStaff* staff = s.measure()->GetStaff();
        beam = CBeamChunkData::CreateBeam(nullptr, staff);
        for (int i = 0; i < 4; ++i)
            beam->AssociateDirect(run[static_cast<std::size_t>(i)]);
        other = CBeamChunkData::CreateBeam(nullptr, staff);
        other->AssociateDirect(run[4]);
    }

    ChunkScore s;
    std::vector<CDurationChunk*> run;
    CBeamChunkData* beam = nullptr;
    CBeamChunkData* other = nullptr;
};

TEST_F(BeamQueriesTest, AnswersForRuns)
{
    struct Case
    {
        const char* name;
        int first, end;
        bool any;
        bool same;  // the run shares `beam`
        bool single;
    };
    const Case cases[] = {
        {"three of a longer beam", 0, 3, true, true, false},
        {"the whole beam", 0, 4, true, true, true},
        {"inside the beam", 1, 3, true, true, false},
        {"one beamed chunk", 2, 3, true, false, false},
        {"the rest alone", 5, 6, false, false, false},
        {"across two beams", 3, 5, true, false, false},
        {"beamed stem and rest", 4, 6, true, false, false},
        {"empty run", 2, 2, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnyHasBeam(run, c.first, c.end), c.any) << c.name;
        EXPECT_EQ(GetSameBeam(run, c.first, c.end), c.same ? beam : nullptr) << c.name;
        EXPECT_EQ(IsSingleBeam(run, c.first, c.end), c.single) << c.name;
    }
}

TEST_F(BeamQueriesTest, ARestAmongBeamedStemsSharesNoBeam)
{
    // The rest's event gets a beamed neighbour after it too.
    beam->AssociateDirect(run[4]);  // still in `other`: refused
    EXPECT_EQ(run[4]->GetBeam(), other);
    std::vector<CDurationChunk*> mixed{run[0], run[5], run[1]};
    EXPECT_EQ(GetSameBeam(mixed, 0, 3), nullptr);
    EXPECT_FALSE(IsSingleBeam(mixed, 0, 3));
    EXPECT_TRUE(AnyHasBeam(mixed, 0, 3));
}

} // namespace
} // namespace qn
