// The merger of a run's page scores: builders on several workers, failed
// pages, the merge into the document's score and the summary.
#include "../PageScoreTestSupport.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Recognition/Builder/MetaLocScoreCreator.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/ScoreObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <thread>

namespace qn::test {
namespace {

// A score read back from a score file's bytes; null when it does not load.
inline std::unique_ptr<CScore> LoadScoreBytes(std::vector<char> bytes)
{
    CSyncProgressScope sync;  // the load's progress runs on this thread, unseen
    CENFLoader loader(std::move(bytes), nullptr);
    auto score = std::make_unique<CScore>();
    if (!score->CreateScore(nullptr, loader))
        return nullptr;
    return score;
}

// Builds one page of `systems` systems of `staves` staves with a barline
// and a few chords per line; a page that `fails` throws half-way, as a
// recognizer would, and is disposed of.
void RecognizePage(CMetaLocScoreCreator& meta, CLocScoreCreator* creator, int page, int systems, int staves,
                   bool newPart, bool fails)
{
    creator->SetNewPart(newPart);
    creator->BeginPart();
    try {
        creator->BeginPage(nullptr, page, CPageInfo(), fails ? 0 : 300);
        auto descr = MakePageDescr(EvenPage(systems, staves));
        creator->CreatePageStructure(descr.get());
        for (int s = 0; s < systems; ++s) {
            creator->SetCurrentSystem(0, s);
            creator->SetCurrentStave(0, 0);
            creator->InsertBarlineToCurrentSystem(0, 1200, -1);
            for (int j = 0; j < staves; ++j) {
                creator->SetCurrentStave(0, j);
                for (int x = 300; x < 2200; x += 400) {
                    creator->InsertStemWithVEToCurrentStaff(0, x, static_cast<ENF_DURATION>(4), 0, true, nullptr);
                    creator->InsertNoteToCurrentStem(130, 0, 0, CRect(x - 10, 0, x, 10));
                }
            }
        }
        creator->EndPage();
        creator->EndPart();
    } catch (const CLocScoreCreatorError&) {
        creator->EndPart();
        meta.DisposeScoreCreator(creator);
    }
}

std::vector<uint32_t> Identifiers(CScore& score)
{
    CScoreObjectList list;
    score.AddToList(list);
    std::vector<uint32_t> ids;
    for (const CScoreObject* object : list)
        ids.push_back(object->GetID());
    return ids;
}

int SystemCount(const CScore& score)
{
    int n = 0;
    for (int p = 0; p < score.GetPartCount(); ++p)
        n += static_cast<int>(score.GetPart(p)->GetSystemManager()->GetNumOfSystems());
    return n;
}

TEST(MetaLocScoreCreator, AnEmptyRunMergesNothing)
{
    CScore target;
    target.CreateScoreEmpty(nullptr);
    CMetaLocScoreCreator meta(&target, nullptr);
    EXPECT_FALSE(meta.MergeScores());
    EXPECT_EQ(target.GetPartCount(), 0);
    CLocScoreCreator* failed = meta.CreateScoreCreator();
    RecognizePage(meta, failed, 1, 1, 1, true, true);
    EXPECT_EQ(meta.GetCreatorCount(), 0);
    EXPECT_FALSE(meta.MergeScores());
    EXPECT_FALSE(meta.DisposeScoreCreator(failed));
    CSummaryAfterRecogData summary;
    meta.CreateSummary(summary);
    EXPECT_EQ(summary.nPages, 0);
    EXPECT_EQ(summary.nSmallestStaves, CSummaryAfterRecogData::kNoSmallest);
}

TEST(MetaLocScoreCreator, WorkersBuildTheirPagesAtOnceAndMergeInPageOrder)
{
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        CScore target;
        target.CreateScoreEmpty(nullptr);
        CMetaLocScoreCreator meta(&target, nullptr);
        constexpr int kPages = 8;
        std::vector<CLocScoreCreator*> creators;
        for (int p = 0; p < kPages; ++p)
            creators.push_back(meta.CreateScoreCreator());
        // Pages 3 and 6 fail.
        auto fails = [](int p) { return p == 3 || p == 6; };
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                for (int p = w; p < kPages; p += workers)
                    RecognizePage(meta, creators[static_cast<std::size_t>(p)], p + 1, 2, 2, p == 0, fails(p));
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(meta.GetCreatorCount(), kPages - 2);

        const uint32_t before = target.GetIDGenerator().m_nLastID;
        ASSERT_TRUE(meta.MergeScores());
        EXPECT_EQ(target.GetPartCount(), 1);  // the later pages continue the first page's part
        // Two lines of two score systems per page.
        EXPECT_EQ(SystemCount(target), (kPages - 2) * 4);
        // Every object renumbered, consecutively from the generator's last
        // value before the merge.
        std::vector<uint32_t> ids = Identifiers(target);
        ASSERT_FALSE(ids.empty());
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i], before + 1 + i) << "object " << i;
        EXPECT_EQ(target.GetIDGenerator().m_nLastID, ids.back());

        CSummaryAfterRecogData summary;
        meta.CreateSummary(summary);
        EXPECT_EQ(summary.nPages, kPages - 2);
        EXPECT_EQ(summary.nSystems, (kPages - 2) * 2);
        EXPECT_EQ(summary.nLargestStaves, 2);
        EXPECT_EQ(summary.nLargestCount, (kPages - 2) * 2);
    }
}

TEST(MetaLocScoreCreator, ConcurrentCreationAndDisposalKeepTheList)
{
    CScore target;
    target.CreateScoreEmpty(nullptr);
    CMetaLocScoreCreator meta(&target, nullptr);
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w)
        threads.emplace_back([&meta, w] {
            for (int p = 0; p < 4; ++p) {
                CLocScoreCreator* c = meta.CreateScoreCreator();
                RecognizePage(meta, c, p + 1, 1, 1, true, (w + p) % 2 == 0);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(meta.GetCreatorCount(), 16);
    ASSERT_TRUE(meta.MergeScores());
    EXPECT_EQ(target.GetPartCount(), 16);
}

TEST(MetaLocScoreCreator, NewPartFlagsLinkPagesIntoParts)
{
    struct Case
    {
        bool secondNewPart;
        int parts;
        int staves;  // of the first part
    };
    for (const Case& c : {Case{true, 2, 2}, Case{false, 1, 3}}) {
        SCOPED_TRACE(c.secondNewPart);
        CScore target;
        target.CreateScoreEmpty(nullptr);
        CMetaLocScoreCreator meta(&target, nullptr);
        RecognizePage(meta, meta.CreateScoreCreator(), 1, 1, 2, true, false);
        RecognizePage(meta, meta.CreateScoreCreator(), 2, 1, 3, c.secondNewPart, false);
        ASSERT_TRUE(meta.MergeScores());
        EXPECT_EQ(target.GetPartCount(), c.parts);
        EXPECT_EQ(target.GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), c.secondNewPart ? 2 : 3);
        (void)c.staves;
    }
}

TEST(MetaLocScoreCreator, SummaryTakesTheLargestSystemOfItsFirstPage)
{
    CScore target;
    target.CreateScoreEmpty(nullptr);
    CMetaLocScoreCreator meta(&target, nullptr);
    RecognizePage(meta, meta.CreateScoreCreator(), 1, 1, 4, true, false);
    RecognizePage(meta, meta.CreateScoreCreator(), 2, 1, 2, false, false);
    CSummaryAfterRecogData summary;
    meta.CreateSummary(summary);
    EXPECT_EQ(summary.nSystems, 2);
    EXPECT_EQ(summary.nPages, 2);
    EXPECT_EQ(summary.nLargestStaves, 4);
    EXPECT_EQ(summary.nLargestCount, 1);
    EXPECT_EQ(summary.nLargestFirstPage, 1);
    EXPECT_EQ(summary.nSmallestStaves, 2);
    EXPECT_EQ(summary.nSmallestCount, 1);
    EXPECT_EQ(summary.nSmallestFirstPage, 1);  // the first page of that builder
}

// The page scores' copies made on several threads at once, or taken by
// their workers as each page ends, give the score, identifiers and all,
// that one thread gives, also after the recalculation; pages that failed
// and pages that begin a part among them.
TEST(MetaLocScoreCreator, PageCopiesMadeSideBySideMergeAsOnOneThread)
{
    constexpr int kPages = 9;
    const auto merged = [](int threads, int workers) {
        CScore target;
        target.CreateScoreEmpty(nullptr);
        CMetaLocScoreCreator meta(&target, nullptr);
        std::vector<CLocScoreCreator*> creators;
        for (int p = 0; p < kPages; ++p)
            creators.push_back(meta.CreateScoreCreator());
        const auto page = [&](int p) {
            CLocScoreCreator* creator = creators[static_cast<std::size_t>(p)];
            RecognizePage(meta, creator, p + 1, 1 + p % 3, 1 + p % 2, p % 4 == 0, p == 5);
            // A worker takes its page as it ends (a failed one is gone).
            if (workers > 0 && p % 3 != 1)
                meta.TakePage(creator);
        };
        if (workers > 0) {
            std::vector<std::thread> threads;
            for (int w = 0; w < workers; ++w)
                threads.emplace_back([&, w] {
                    for (int p = w; p < kPages; p += workers)
                        page(p);
                });
            for (std::thread& t : threads)
                t.join();
        } else {
            for (int p = 0; p < kPages; ++p)
                page(p);
        }
        EXPECT_TRUE(meta.MergeScores(threads));
        const std::vector<char> merge = SaveScoreBytes(target);
        meta.PostRecogRecalculation(nullptr);
        return std::make_pair(merge, SaveScoreBytes(target));
    };
    const auto alone = merged(1, 0);
    ASSERT_FALSE(alone.first.empty());
    struct Case
    {
        int threads;
        int workers;  // 0: the pages made in turn and none taken before the merge
    };
    for (const Case c : {Case{2, 0}, Case{8, 0}, Case{1, 3}, Case{8, 4}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.workers) + " workers");
        const auto together = merged(c.threads, c.workers);
        EXPECT_EQ(together.first, alone.first) << "after the merge";
        EXPECT_EQ(together.second, alone.second) << "after the recalculation";
    }
}

TEST(MetaLocScoreCreator, MergedScoreSavesReopensAndSavesTheSameBytes)
{
    CScore target;
    target.CreateScoreEmpty(nullptr);
    CMetaLocScoreCreator meta(&target, nullptr);
    for (int p = 0; p < 3; ++p)
        RecognizePage(meta, meta.CreateScoreCreator(), p + 1, 2, 2, p == 0, false);
    ASSERT_TRUE(meta.MergeScores());
    meta.PostRecogRecalculation(nullptr);
    EXPECT_EQ(target.GetScoreParam(kScoreParamScanSynchronised), 1);
    const std::vector<char> first = SaveScoreBytes(target);
    std::unique_ptr<CScore> reopened = LoadScoreBytes(first);
    ASSERT_NE(reopened, nullptr);
    const std::vector<char> second = SaveScoreBytes(*reopened);
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    if (at < first.size()) {
        std::string around;
        for (std::size_t i = at >= 24 ? at - 24 : 0; i < std::min(first.size(), at + 16); ++i)
            around += std::to_string(static_cast<unsigned char>(first[i])) + (i + 1 == at ? " | " : " ");
        around += "\n";
        for (std::size_t i = at >= 24 ? at - 24 : 0; i < std::min(second.size(), at + 16); ++i)
            around += std::to_string(static_cast<unsigned char>(second[i])) + (i + 1 == at ? " | " : " ");
        ADD_FAILURE() << around;
    }
    EXPECT_EQ(at, first.size()) << "the saves differ from byte " << at << " of " << first.size() << " and "
                                << second.size();
}

} // namespace
} // namespace qn::test
