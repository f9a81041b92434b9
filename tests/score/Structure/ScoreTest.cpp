// The score's parts, its settings and its copies.
#include "StructureTestSupport.h"

#include "Score/Structure/Part.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace qn {
namespace {

using namespace test;

class ScoreTest : public ::testing::Test
{
protected:
    ScoreTest()
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
    }

    CScore& score() { return *doc.GetScore(); }

    CQuillatone4Doc doc;
};

TEST_F(ScoreTest, ACloneOfEveryPartKeepsIdentifiersUniqueAndTheSharedSettings)
{
    ScoreContentsFields contents;
    contents.title = "Trio";
    contents.tempo = 72;
    contents.drumPartId = 2;
    contents.leftVolume = 90;
    ASSERT_TRUE(LoadScore(doc, ScoreFile(586, {1, 2}, ScoreContents(contents),
                                         Concat({Record("part", 1, PartPayload("Piano", {}, {})),
                                                 Record("part", 2, PartPayload("Drums", {}, {}))})))
                    .loaded);
    CQuillatone4Doc target;
    std::unique_ptr<CScore> clone(doc.GetScore()->Clone(&target, nullptr));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetPartCount(), 2);
    EXPECT_NE(clone->GetPart(0)->GetID(), clone->GetPart(1)->GetID());
    EXPECT_EQ(clone->GetPart(1)->GetName(), "Drums");
    EXPECT_EQ(clone->GetDrumPart(), clone->GetPart(1));
    EXPECT_EQ(clone->GetTitle(), "Trio");
    EXPECT_EQ(clone->GetDefaultTempoBPM(), 72);
    EXPECT_EQ(clone->GetTextStyles(), doc.GetScore()->GetTextStyles());
    // The volume table belongs to the MIDI twin of each score.
    EXPECT_EQ(clone->GetVolume(0, true), CScore::kVolumeNotSet);

    std::unique_ptr<CScore> single(doc.GetScore()->Clone(&target, doc.GetScore()->GetPart(0)));
    ASSERT_EQ(single->GetPartCount(), 1);
    EXPECT_EQ(single->GetPart(0)->GetName(), "Piano");
    EXPECT_EQ(single->GetDrumPart(), nullptr);
}

TEST_F(ScoreTest, RemovingTheDrumPartForgetsIt)
{
    CPart* first = score().InsertPart(nullptr, 0);
    CPart* second = score().InsertPart(nullptr, 1);
    CDrumPatternList patterns;
    patterns.Add("Rock", 0, CDrumPatternList::kToTheEnd);
    score().SetDrumPatternList(&patterns, second);
    EXPECT_EQ(score().GetDrumPatternList(), patterns);
    EXPECT_FALSE(score().DeletePart(2));
    EXPECT_FALSE(score().DeletePart(-1));
    EXPECT_TRUE(score().DeletePart(1));
    EXPECT_EQ(score().GetDrumPart(), nullptr);
    EXPECT_EQ(score().GetPart(0), first);
    score().SetDrumPatternList(nullptr, nullptr);
    EXPECT_EQ(score().GetDrumPatternList().GetNumOfNonSilentTracks(), 0u);
    EXPECT_TRUE(score().GetDrumPatternList() == CDrumPatternList());
}

TEST_F(ScoreTest, EveryChangeOfLayoutRenewsTheLayoutGeneration)
{
    std::set<unsigned int> seen = {score().GetLayoutGeneration()};
    score().InsertPart(nullptr, 0);
    EXPECT_TRUE(seen.insert(score().GetLayoutGeneration()).second);
    score().SwitchToView(kViewLong);
    EXPECT_EQ(score().GetViewMode(), kViewLong);
    EXPECT_TRUE(seen.insert(score().GetLayoutGeneration()).second);
    score().DeletePart(score().GetPart(0), nullptr);
    EXPECT_TRUE(seen.insert(score().GetLayoutGeneration()).second);
    EXPECT_EQ(seen.count(0), 0u);
}

TEST_F(ScoreTest, ANewScoreStartsWithItsDefaults)
{
    ENF_DURATION unit = kBreve;
    int dots = -1, value = 0;
    score().GetDefaultTempo(unit, dots, value);
    EXPECT_EQ(unit, kQuarter);
    EXPECT_EQ(dots, 0);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(score().GetViewMode(), kViewVertical);
    EXPECT_EQ(score().GetLayoutGeneration(), 1u);
    EXPECT_EQ(score().GetTextStyles().GetSize(), CETextStyleMgr::kStandardStyles);
    EXPECT_EQ(score().GetIDGen(), &doc.GetIdGenerator());
    EXPECT_EQ(score().GetDocProperties(), static_cast<IPropertiesOwner*>(&doc));  // the document's settings
    EXPECT_EQ(score().GetScoreParam(static_cast<ScoreParamType>(1)), 0);
}

} // namespace
} // namespace qn
