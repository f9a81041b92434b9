// A worker thread of a recognition run and the worker inside it: its page
// loop takes pages from the run's list under the run's lock, recognizes each
// on its own context outside the lock, and ends the page (done, turned for a
// second attempt, or failed and dropped) under the lock again.
#pragma once

#include "Mac/MacMFC/Threads/Thread.h"
#include "Recognition/RecogRoutines.h"

#include <memory>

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
    std::unique_ptr<CRecogRoutines> m_pRoutines;
    CRecognition* m_pRun;
    int m_nIndex;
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
