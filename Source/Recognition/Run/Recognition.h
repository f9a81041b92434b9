// A recognition run: the pages of an input list recognized on worker
// threads, each page into a page score of its own, merged into the target
// score in list order when every worker has ended.  A page that fails is
// turned and tried once more when its staves showed a skew; otherwise the
// user chooses between going on without it and cancelling the run.
#pragma once

#include "Recognition/Builder/MetaLocScoreCreator.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qn {

class CMultithreadProgressInterface;
class CProgressInterface;
class CRecogList;
class CRecogRoutines;
class CRecogThreadWorker;
class CScore;
class CDictionary;
class CIdleHelpers;
class CSemaphore;
class CSummaryAfterRecogData;
struct RECOGNIZED_PAGE_INFO;

class CRecognition
{
public:
    CRecognition(CScore* score, CRecogList* list, CDictionary* dictionary);
    // Deletes every page builder left, with its page score.
    ~CRecognition();
    CRecognition(const CRecognition&) = delete;
    CRecognition& operator=(const CRecognition&) = delete;

    // Runs the workers and merges their pages; true when every worker
    // ended with success and the merge succeeded.  Never call it on the GUI
    // thread: failed pages ask the user there.
    bool Recognize(CMultithreadProgressInterface* progress);
    void FinishRecognition() {}
    // What the run found, summed over its page builders.
    void CreateSummary(CSummaryAfterRecogData* summary);

    void BeginTask(int index);
    void FinishTask(int index);
    bool WasCancel() const;
    CMultithreadProgressInterface* GetProgress() const { return m_pProgress; }
    // Progress line `index`, or null.
    CProgressInterface* GetProgressLine(int index) const;

    // --- The pages -------------------------------------------------------------
    // Under the run's lock: the next page of the list into the record (its
    // item, file and number; the item is the worker's until it is done with
    // it); false at the end of the list.
    bool TakeNextPage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, bool startsPart);
    // TakeNextPage and LoadImage in one.
    bool GetNextImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, bool startsPart);
    // The record's images, resolution, page form and size from its item.
    // Touches only the record's own item: workers load their pages side by
    // side, without the run's lock.
    bool LoadImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker);
    // Turns the page by the angle whose cotangent is -skew and loads it again
    // (as LoadImage, without the run's lock).
    bool RotateImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, double skew);
    // Frees the page's images after it was recognized.
    bool DeleteImage(RECOGNIZED_PAGE_INFO& page);

    std::recursive_mutex& Lock() { return m_lock; }
    // The workers that have no page left help the pages still recognized
    // with the items their passes spread (null outside Recognize).
    CIdleHelpers* Helpers() const { return m_pHelpers.get(); }
    CMetaLocScoreCreator& ScoreCreators() { return m_creators; }

    // The number of workers: 0 (the default) for the machine's ideal thread
    // count; tests choose their own.
    static void SetWorkerCount(int count);
    static int GetWorkerCount();
    // The cores the helping workers of a run count on: 0 (the default) for
    // those of the machine idle at each spread; tests choose their own.
    static void SetHelperCores(int cores);
    // What recognizes one page on a worker's context (tests put their own
    // here; empty: the context's CallRecognition).
    using PageRecognizer = std::function<bool(CRecogRoutines&, RECOGNIZED_PAGE_INFO*, CProgressInterface*)>;
    static void SetPageRecognizer(PageRecognizer recognizer);
    static PageRecognizer GetPageRecognizer();
    // The pages each worker of the run that ended last took, one entry per
    // worker started; empty before the first run.
    static std::vector<int> GetLastRunPages();
    // The items of pages' passes that workers without a page of their own
    // ran in the run that ended last.
    static int GetLastRunHelpedItems();

private:
    CRecogList* m_pList;
    CMetaLocScoreCreator m_creators;
    CMultithreadProgressInterface* m_pProgress = nullptr;
    std::unique_ptr<CSemaphore> m_pSemaphore;
    std::unique_ptr<CIdleHelpers> m_pHelpers;
    std::recursive_mutex m_lock;
    // Pages handed to each worker, under the run's lock.
    std::vector<int> m_pagesTaken;

    friend class CRecogThread;
    void ReleaseCompletion();
};

} // namespace qn
