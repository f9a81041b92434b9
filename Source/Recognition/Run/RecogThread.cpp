#include "Recognition/Run/RecogThread.h"

#include "Mac/MacMFC/Controls/MultithreadProgress.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Builder/MetaLocScoreCreator.h"
#include "Recognition/Page/PagePass.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <time.h>

namespace qn {

namespace {

constexpr unsigned int kMsgPageFailed = 24596;
constexpr unsigned int kCaptionWarning = 24597;
constexpr const char* kPageNotLoaded = "its image could not be loaded";

// "name, p. 3": the file name after its last "/" with the page number.
std::string PageText(const RECOGNIZED_PAGE_INFO& page)
{
    const char* name = page.fileName;
    for (const char* p = page.fileName + std::strlen(page.fileName) - 1; p > page.fileName; --p)
        if (*p == '/') {
            name = p + 1;
            break;
        }
    char text[300];
    std::snprintf(text, sizeof text, "%s, p. %i", name, page.pageNumber);
    return text;
}

} // namespace

CRecogThreadWorker::CRecogThreadWorker(CRecognition* run, int index)
    : m_pRoutines(std::make_unique<CRecogRoutines>(this)), m_pRun(run), m_nIndex(index)
{
}

CRecogThreadWorker::~CRecogThreadWorker() = default;

bool CRecogThreadWorker::Execute()
{
    m_bResult = RecogProc();
    return m_bResult;
}

bool CRecogThreadWorker::RecogProc()
{
    CRecognition& run = *m_pRun;
    std::unique_lock<std::recursive_mutex> lock(run.Lock());
    run.BeginTask(m_nIndex);
    bool result = true;
    bool retry = false;
    m_pPageBuilder = nullptr;
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    const CRecognition::PageRecognizer recognizer = CRecognition::GetPageRecognizer();
    CProgressInterface* line = run.GetProgressLine(m_nIndex);
    for (;;) {
        if (retry) {
            lock.unlock();
            run.RotateImage(page, *this, page.skew);
            lock.lock();
        } else {
            if (!run.TakeNextPage(page, *this, false))
                break;
            // The page's builder is made while the lock is held, so that the
            // builders stand in the order of their pages; the image is loaded
            // (read, made bitonal, cleaned) beside the other workers.
            CLocScoreCreator* builder = run.ScoreCreators().CreateScoreCreator();
            builder->BeginPart();
            builder->SetNewPart(page.startsPart);
            lock.unlock();
            const bool loaded = run.LoadImage(page, *this);
            lock.lock();
            if (!loaded) {
                // A page taken whose images cannot be handed over fails as
                // a page; the pages after it are still taken.
                QN_LOG(Error) << "Page " << page.pageNumber << " of " << page.fileName << " could not be loaded.";
                try {
                    builder->EndPart();
                } catch (...) {
                }
                run.ScoreCreators().DisposeScoreCreator(builder);
                if (!AskAfterFailedPage(PageText(page) + ": " + kPageNotLoaded)) {
                    result = false;
                    break;
                }
                result = true;
                continue;
            }
            m_pPageBuilder = builder;
            m_pPageScore = m_pPageBuilder->GetScore();
        }
        const std::string text = PageText(page);
        if (line != nullptr)
            line->SetMessage(CString(text.c_str()));
        page.firstAttempt = retry ? 0 : 1;
        page.skew = 0;

        lock.unlock();
        bool recognized = false;
        std::string why;
        CRecogRoutines& context = *m_pRoutines;
        context.pageBuilder = m_pPageBuilder;
        try {
            const bool ran = RunPagePass(
                context.locPage,
                [&] {
                    recognized = recognizer ? recognizer(context, &page, line) : context.CallRecognition(&page, line);
                },
                &why);
            if (!ran) {
                recognized = false;
                page.skew = 0;
            }
        } catch (...) {
            // Whatever a stage throws ends this attempt only.
            recognized = false;
            page.skew = 0;
            why = "unknown exception";
        }
        context.pageBuilder = nullptr;
        lock.lock();

        if (recognized) {
            run.FinishTask(m_nIndex);
            run.DeleteImage(page);
            m_pPageBuilder->EndPart();
            CLocScoreCreator* done = m_pPageBuilder;
            m_pPageBuilder = nullptr;
            m_pPageScore = nullptr;
            retry = false;
            result = true;
            // The page's share of the merge, beside the pages still at work.
            lock.unlock();
            run.ScoreCreators().TakePage(done);
            lock.lock();
            continue;
        }
        if (page.skew != 0 && !retry) {
            retry = true;
            continue;
        }
        QN_LOG(Error) << "Recognition of page " << page.pageNumber << " failed." << (why.empty() ? "" : " ")
                      << why << (page.failure != nullptr ? " " : "") << (page.failure != nullptr ? page.failure : "");
        try {
            m_pPageBuilder->EndPart();
        } catch (...) {
        }
        run.ScoreCreators().DisposeScoreCreator(m_pPageBuilder);
        m_pPageBuilder = nullptr;
        m_pPageScore = nullptr;
        retry = false;
        // The user is told why, when the page entry knows, or what stopped it.
        const std::string reason = page.failure != nullptr ? std::string(page.failure) : why;
        if (!AskAfterFailedPage(reason.empty() ? text : text + ": " + reason)) {
            result = false;
            break;
        }
        result = true;
    }
    return result;
}

bool CRecogThreadWorker::AskAfterFailedPage(const std::string& page)
{
    CRecognition& run = *m_pRun;
    if (run.WasCancel()) {
        run.GetProgress()->Cancel();
        return false;
    }
    const int answer =
        RecogMessageBoxText(RecogText(kMsgPageFailed) + page, kCaptionWarning, MB_OKCANCEL | MB_ICONWARNING);
    if (answer != IDOK) {
        if (run.GetProgress() != nullptr)
            run.GetProgress()->Cancel();
        return false;
    }
    return true;
}

CRecogThread::CRecogThread(CRecognition* run, int index) : m_worker(run, index) {}

CRecogThread::~CRecogThread()
{
    Dispose();
}

void CRecogThread::ThreadProc()
{
    CIdleHelpers* helpers = m_worker.m_pRun->Helpers();
    try {
        const CIdleHelpers::Use use(helpers);
        m_worker.m_bResult = m_worker.RecogProc();
    } catch (...) {
        QN_LOG(Error) << "a recognition worker stopped on an exception";
        m_worker.m_bResult = false;
    }
    timespec processor{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &processor) == 0)
        m_worker.m_pagesProcessorSeconds = static_cast<double>(processor.tv_sec) + processor.tv_nsec / 1e9;
    // Without a page left, the worker helps the pages still at work.
    if (helpers != nullptr)
        helpers->Serve();
    m_worker.m_pRun->ReleaseCompletion();
}

} // namespace qn
