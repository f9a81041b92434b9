// A worker thread of a recognition run and the worker inside it: its page
// loop takes pages from the run's list under the run's lock, recognizes each
// on its own context outside the lock, and ends the page (done, turned for a
// second attempt, or failed and dropped) under the lock again.
#pragma once

#include "Mac/MacMFC/Threads/Thread.h"
#include "Recognition/Run/RecogRoutines.h"

#include <memory>
#include <string>

namespace qn {

class CRecognition;
class CLocScoreCreator;
class CScore;

class CRecogThreadWorker
{
public:
    CRecogThreadWorker(CRecognition* run, int index);
    ~CRecogThreadWorker();
    CRecogThreadWorker(const CRecogThreadWorker&) = delete;
    CRecogThreadWorker& operator=(const CRecogThreadWorker&) = delete;

    // The page loop; the worker's result.
    bool RecogProc();
    // Runs the page loop and keeps its result.
    bool Execute();

    RecogImg m_images;
    CScore* m_pPageScore = nullptr;
    CLocScoreCreator* m_pPageBuilder = nullptr;
    bool m_bResult = false;
    // The processor time of the worker's thread from its start to the end
    // of its last page, in seconds (the helping after it left out).
    double m_pagesProcessorSeconds = 0.0;
    std::unique_ptr<CRecogRoutines> m_pRoutines;
    CRecognition* m_pRun;
    int m_nIndex;

private:
    // Tells the user that the page ("name, p. 3: why") could not be
    // recognized and asks whether to go on with the next page (with the
    // run's lock held); false when the run stops (the user's Cancel, or a
    // run cancelled already), the progress cancelled then.
    bool AskAfterFailedPage(const std::string& page);
};

class CRecogThread : public CThread
{
public:
    CRecogThread(CRecognition* run, int index);
    // Joins the thread, then deletes the worker's context.
    ~CRecogThread() override;

    void ThreadProc() override;
    CRecogThreadWorker& Worker() { return m_worker; }

private:
    CRecogThreadWorker m_worker;
};

} // namespace qn
