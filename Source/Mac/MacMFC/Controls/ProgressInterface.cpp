#include "Mac/MacMFC/Controls/ProgressInterface.h"

#include "Mac/MacMFC/Window/BlockedWindowCloses.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CProgressInterface, CProgressDlg)

std::atomic<bool> CProgressInterface::sWorkSyncAndDontShowProgress{false};

void CMacProgressThread::ThreadProc()
{
    if (m_pInterface != nullptr)
        m_pInterface->RunWorker();
}

namespace {

CProgressInterface::WorkerFunction WrapPlain(CProgressInterface::PlainFunction fn, void* pUser)
{
    if (fn == nullptr)
        return {};
    return [fn, pUser](CProgressInterface* progress) { return fn(progress, pUser) != 0; };
}

} // namespace

CProgressInterface::CProgressInterface(WorkerFunction fn, int bFlag)
    : CProgressDlg(nullptr), m_fn(std::move(fn)), m_bFlag(bFlag)
{
    Reset();
}

CProgressInterface::CProgressInterface(PlainFunction fn, void* pUser, int bFlag)
    : CProgressInterface(WrapPlain(fn, pUser), bFlag)
{
}

CProgressInterface::~CProgressInterface()
{
    // The worker uses the members below; it goes first.
    m_thread.Dispose();
}

void CProgressInterface::Reset()
{
    SetMessageText(CString());
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    m_nSteps = 1;
    m_nCurrent = 0;
    m_scale = 1.0;
    m_base = 0.0;
    m_ranges.clear();
    m_position.store(0.0);
    SetShownPosition(0.0);
}

namespace {

// The operations under way and what waits for their end.  Runs begin and
// end on any thread; the waiting calls are queued to the event loop.
struct RunningOperations
{
    std::mutex mutex;
    std::vector<CProgressInterface*> running;
    std::vector<std::function<void()>> waiting;
};

RunningOperations& Running()
{
    static RunningOperations operations;
    return operations;
}

void QueueToEventLoop(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

// Registers a Run for its whole length, however it ends.
class RunningScope
{
public:
    explicit RunningScope(CProgressInterface* progress) : m_progress(progress)
    {
        std::lock_guard<std::mutex> lock(Running().mutex);
        Running().running.push_back(progress);
    }
    ~RunningScope()
    {
        std::vector<std::function<void()>> released;
        {
            std::lock_guard<std::mutex> lock(Running().mutex);
            auto& running = Running().running;
            running.erase(std::find(running.begin(), running.end(), m_progress));
            if (running.empty())
                released.swap(Running().waiting);
        }
        for (auto& call : released)
            QueueToEventLoop(std::move(call));
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    CProgressInterface* m_progress;
};

} // namespace

bool CProgressInterface::IsAnyRunning()
{
    std::lock_guard<std::mutex> lock(Running().mutex);
    return !Running().running.empty();
}

void CProgressInterface::CancelAllRunning()
{
    std::lock_guard<std::mutex> lock(Running().mutex);
    for (CProgressInterface* progress : Running().running)
        progress->Cancel();
}

void CProgressInterface::WhenNoneRunning(std::function<void()> then)
{
    if (!then)
        return;
    {
        std::lock_guard<std::mutex> lock(Running().mutex);
        if (!Running().running.empty()) {
            Running().waiting.push_back(std::move(then));
            return;
        }
    }
    QueueToEventLoop(std::move(then));
}

int CProgressInterface::Run()
{
    const RunningScope running(this);
    m_thread.SetInterface(this);
    m_workerException = nullptr;
    if (sWorkSyncAndDontShowProgress.load()) {
        m_thread.RunSync();
    } else {
        m_thread.Run();
        // A close of the window the dialog blocks stops the work first.
        const CBlockedWindowCloses closes;
        DoModal();
        // Normally the worker has returned already; when the dialog was
        // answered without running, this waits for it, so that nothing the
        // worker uses goes away under it.
        m_thread.Dispose();
    }
    if (m_workerException)
        std::rethrow_exception(m_workerException);
    return m_nResult.load();
}

void CProgressInterface::RunWorker()
{
    try {
        m_nResult.store(m_fn(this) ? 1 : 0);
    } catch (...) {
        // Handed to Run's caller, whichever thread the worker ran on.
        m_nResult.store(0);
        m_workerException = std::current_exception();
    }
    SetDone();
}

void CProgressInterface::Recompute()
{
    const double position = m_nCurrent * m_scale + m_base;
    m_position.store(position);
    SetShownPosition(position);
}

void CProgressInterface::BeginSubproces(int n)
{
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    m_ranges.push_back(Range{m_position.load(), m_scale, m_base, m_nSteps, m_nCurrent});
    m_nSteps = n > 0 ? n : 1;
    m_scale /= m_nSteps;
    m_base = m_position.load();
    m_nCurrent = 0;
    Recompute();
}

void CProgressInterface::EndSubproces()
{
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    if (m_ranges.empty())
        return;
    const Range range = m_ranges.back();
    m_ranges.pop_back();
    m_scale = range.scale;
    m_base = range.base;
    m_nSteps = range.steps;
    m_nCurrent = range.current;
    m_position.store(range.position);
}

void CProgressInterface::Step(int n)
{
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    m_nCurrent += n;
    Recompute();
}

void CProgressInterface::SetSubprogressPos(int k)
{
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    m_nCurrent = k;
    Recompute();
}

void CProgressInterface::SetPos()
{
    std::lock_guard<std::mutex> lock(m_rangeMutex);
    Recompute();
}

void CProgressInterface::SetMessage(const CString& text)
{
    SetMessageText(text);
    SetPos();
}

void CProgressInterface::SetMessage(unsigned int nIDString)
{
    SetMessage(CString::LoadString_(nIDString));
}

} // namespace qn
