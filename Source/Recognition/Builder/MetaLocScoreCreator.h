// The page score builders of one recognition run.  Each worker takes a
// builder (with a new page score of its own) when it starts a page and
// gives it back when the page fails, or takes the page's share of the merge
// when it ends; after the workers are joined the run merges the page scores
// into the document's score in page order, recalculates it and sums up what
// was found.
#pragma once

#include "Dialogs/Recognition/SummaryAfterRecogData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qn {

class CDictionary;
class CLocScoreCreator;
class CProgressInterface;
class CScore;
class CScoreOperator;

class CMetaLocScoreCreator
{
public:
    CMetaLocScoreCreator(CScore* target, CDictionary* dictionary);
    // Deletes every builder left, each after its page score.
    ~CMetaLocScoreCreator();
    CMetaLocScoreCreator(const CMetaLocScoreCreator&) = delete;
    CMetaLocScoreCreator& operator=(const CMetaLocScoreCreator&) = delete;

    // A builder with a new empty page score, appended to the list.  Safe
    // to call from several workers at once.
    CLocScoreCreator* CreateScoreCreator();
    // Drops a failed page's builder and its score; false for a builder the
    // list does not hold.
    bool DisposeScoreCreator(CLocScoreCreator* creator);

    // A page whose builder has ended: the first half of its merge
    // (CScore::TakePageData) made now, on the calling worker, beside the
    // pages still at work.  Nothing for a builder the list does not hold or
    // one already taken.
    void TakePage(CLocScoreCreator* creator);

    // After the workers: the page scores into the target in list order,
    // then every object of the target renumbered.  False without builders.
    // The copies of the page scores not taken yet are made on up to
    // `threads` threads at once (0: as many as the idle cores allow); the
    // target comes out the same however many, and whichever pages were
    // taken before.
    bool MergeScores(int threads = 0);
    // The target's clean-up after recognition.
    void PostRecogRecalculation(CProgressInterface* progress);
    void CreateSummary(CSummaryAfterRecogData& summary) const;

    int GetCreatorCount() const;

private:
    // The first page title read, as the target's title, when it has none.
    void GiveTitle(CScoreOperator* op);
    // Once laid out: the title given raised to where the page showed it,
    // when the first page would draw it lower (over the first line's notes).
    void PlaceTitle(CScoreOperator* op);

    struct Taken;
    struct Entry
    {
        Entry();
        ~Entry();
        Entry(Entry&&) noexcept;
        Entry& operator=(Entry&&) noexcept;

        std::unique_ptr<CScore> score;
        std::unique_ptr<CLocScoreCreator> creator;
        // The page score's data taken for the merge, once taken.
        std::unique_ptr<Taken> taken;
    };

    CScore* m_target;
    CDictionary* m_dictionary;
    mutable std::recursive_mutex m_lock;
    std::vector<Entry> m_entries;
    uint32_t m_mergeCounter = 0;  // the target's identifier counter before the merge
    int m_titleBottom = -1;       // of the title given: score units from the page's top edge
};

} // namespace qn
