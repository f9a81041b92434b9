#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Controls/MultithreadProgress.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Semaphore.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogThread.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kMsgRecognizing = 258;
constexpr unsigned int kMsgPostprocessing = 272;
// Page heights (inches) up to which a page is Letter, A4 and Legal.
constexpr double kLetterHeight = 11.0;
constexpr double kA4Height = 11.7;
constexpr double kLegalHeight = 14.0;

std::atomic<int> g_workerCount{0};
std::atomic<int> g_helperCores{0};
std::mutex g_recognizerLock;
CRecognition::PageRecognizer g_recognizer;
std::mutex g_lastRunLock;
std::vector<int> g_lastRunPages;
int g_lastRunHelped = 0;

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Milliseconds as seconds with two decimals, for the run's log line.
std::string Seconds(double milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'f', 2).toStdString();
}

} // namespace

CRecognition::CRecognition(CScore* score, CRecogList* list, CDictionary* dictionary)
    : m_pList(list), m_creators(score, dictionary)
{
}

CRecognition::~CRecognition() = default;

void CRecognition::SetWorkerCount(int count)
{
    g_workerCount = std::max(count, 0);
}

int CRecognition::GetLastRunHelpedItems()
{
    std::lock_guard<std::mutex> lock(g_lastRunLock);
    return g_lastRunHelped;
}

void CRecognition::SetHelperCores(int cores)
{
    g_helperCores = std::max(cores, 0);
}

std::vector<int> CRecognition::GetLastRunPages()
{
    std::lock_guard<std::mutex> lock(g_lastRunLock);
    return g_lastRunPages;
}

int CRecognition::GetWorkerCount()
{
    const int set = g_workerCount.load();
    return set > 0 ? set : std::max(QThread::idealThreadCount(), 1);
}

void CRecognition::SetPageRecognizer(PageRecognizer recognizer)
{
    std::lock_guard<std::mutex> lock(g_recognizerLock);
    g_recognizer = std::move(recognizer);
}

CRecognition::PageRecognizer CRecognition::GetPageRecognizer()
{
    std::lock_guard<std::mutex> lock(g_recognizerLock);
    return g_recognizer;
}

void CRecognition::CreateSummary(CSummaryAfterRecogData* summary)
{
    if (summary != nullptr)
        m_creators.CreateSummary(*summary);
}

void CRecognition::BeginTask(int index)
{
    if (m_pProgress != nullptr)
        m_pProgress->BeginTask(index);
}

void CRecognition::FinishTask(int)
{
    if (m_pProgress != nullptr)
        ++m_pProgress->m_nFinishedTasks;
}

bool CRecognition::WasCancel() const
{
    return m_pProgress != nullptr && m_pProgress->WasCancel();
}

CProgressInterface* CRecognition::GetProgressLine(int index) const
{
    return m_pProgress != nullptr ? m_pProgress->GetSlot(index) : nullptr;
}

void CRecognition::ReleaseCompletion()
{
    if (m_pSemaphore != nullptr)
        m_pSemaphore->Unlock();
}

bool CRecognition::Recognize(CMultithreadProgressInterface* progress)
{
    if (m_pList == nullptr)
        return false;
    if (OnGuiThread()) {
        // A failed page asks the user on the GUI thread; the run waits for
        // its workers, so it must not hold that thread.
        QN_LOG(Error) << "the recognition run was started on the GUI thread";
        return false;
    }
    m_pProgress = progress;
    if (!m_pList->RewindToBeginning())
        return false;
    if (progress != nullptr)
        progress->SetMainMessage(kMsgRecognizing);

    QElapsedTimer clock;
    clock.start();
    const int n = GetWorkerCount();
    m_pagesTaken.assign(static_cast<std::size_t>(n), 0);
    m_pSemaphore = std::make_unique<CSemaphore>(0, n);
    m_pHelpers = std::make_unique<CIdleHelpers>(n, g_helperCores.load());
    std::vector<std::unique_ptr<CRecogThread>> threads;
    int started = 0;
    for (int i = 0; i < n; ++i) {
        threads.push_back(std::make_unique<CRecogThread>(this, i));
        if (threads.back()->Create()) {
            ++started;
        } else {
            threads.pop_back();
            m_pHelpers->Leave();
        }
    }
    for (int i = 0; i < started; ++i)
        m_pSemaphore->Lock();
    // Every worker has signalled; join them before their semaphore and their
    // results are touched, so that a worker still leaving ReleaseCompletion
    // never reads a semaphore that is going away.
    for (auto& thread : threads)
        thread->Dispose();
    m_pSemaphore.reset();
    const int helped = m_pHelpers->HelpedItems();
    m_pHelpers.reset();
    {
        std::lock_guard<std::mutex> lock(g_lastRunLock);
        g_lastRunHelped = helped;
        g_lastRunPages.clear();
        for (const auto& thread : threads)
            g_lastRunPages.push_back(m_pagesTaken[static_cast<std::size_t>(thread->Worker().m_nIndex)]);
    }
    if (started == 0)
        return false;

    bool result = true;
    double slowestThread = 0.0;
    for (auto& thread : threads) {
        result = result && thread->Worker().m_bResult;
        slowestThread = std::max(slowestThread, thread->Worker().m_pagesProcessorSeconds);
    }
    threads.clear();
    const qint64 pagesDone = clock.elapsed();
    if (!result)
        return false;

    if (!m_creators.MergeScores())
        return false;
    if (progress != nullptr) {
        progress->m_nFinishedTasks = 0;
        progress->m_nTotalTasks = 1;
        progress->Reset();
        progress->BeginTask(0);
        progress->SetMainMessage(kMsgPostprocessing);
    }
    m_creators.PostRecogRecalculation(GetProgressLine(0));
    int pages = 0;
    int most = 0;
    for (const int taken : m_pagesTaken) {
        pages += taken;
        most = std::max(most, taken);
    }
    QN_LOG(Info) << "recognized " << pages << " page(s) on " << started << " worker(s) (at most " << most
                 << " on one) in " << Seconds(clock.elapsed()) << " s (the pages " << Seconds(pagesDone)
                 << " s, the busiest worker's own processor time " << Seconds(slowestThread * 1000.0)
                 << " s, the merge and recalculation " << Seconds(clock.elapsed() - pagesDone) << " s, " << helped
                 << " item(s) run by idle workers)";
    return true;
}

bool CRecognition::GetNextImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, bool startsPart)
{
    return TakeNextPage(page, worker, startsPart) && LoadImage(page, worker);
}

bool CRecognition::TakeNextPage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, bool startsPart)
{
    if (m_pList == nullptr)
        return false;
    for (;;) {
        std::memset(&page, 0, sizeof page);
        page.startsPart = startsPart;
        page.fixedMode = 4;
        page.singleDigits = CGProperties::GetHiddenBool(kSettingSingleDigits, false) ? 1 : 0;
        page.tuplets = CGProperties::GetHiddenBool(kSettingTuplets, true) ? 1 : 0;
        page.firstAttempt = 1;
        page.skew = 0;
        CRecogItem* item = m_pList->GetNextElement();
        if (item == nullptr)
            return false;
        // Part headers, pages that did not load and paths the record cannot
        // hold are passed over; the page after them begins a part.
        const size_t length = std::strlen(item->GetPath().GetString());
        if (item->IsGroup() || !item->IsLoaded() || length >= sizeof page.fileName) {
            startsPart = true;
            continue;
        }
        page.item = item;
        page.pageNumber = item->GetPage();
        std::memcpy(page.fileName, item->GetPath().GetString(), length + 1);
        if (worker.m_nIndex >= 0 && worker.m_nIndex < static_cast<int>(m_pagesTaken.size()))
            ++m_pagesTaken[static_cast<std::size_t>(worker.m_nIndex)];
        return true;
    }
}

bool CRecognition::LoadImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker)
{
    CRecogItem* item = page.item;
    if (item == nullptr)
        return false;
    if (!item->IsGroup() && !item->LoadImage(true))
        return false;
    CGear::ContrastInvert(item->m_grey.GetImageHandle());
    page.bitonalDib = item->m_bitonal.GetDIBPtr();
    page.greyImage = item->m_grey.GetImage();
    page.pix = item->m_picture.Get();
    worker.m_images = page.Images();
    page.pageNumber = item->GetPage();
    if (page.bitonalDib == nullptr)
        return false;

    tagBITMAPINFOHEADER& header = page.bitonalDib->bmiHeader;
    const double xdpi = header.biXPelsPerMeter * 0.0254;
    const double ydpi = header.biYPelsPerMeter * 0.0254;
    const int r = static_cast<int>((xdpi + ydpi) * 0.5 + 0.5);
    const double w = header.biWidth;
    const double h = std::abs(header.biHeight);
    // A page without a resolution keeps it (the page entry takes 300).
    if (r > 0 && r <= 199 && w / r >= 8.5) {
        const int n = static_cast<int>(std::min(w / r * 0.125, h / r / 10.5) * r);
        const int ppm = static_cast<int>(n / 0.0254);
        header.biXPelsPerMeter = ppm;
        header.biYPelsPerMeter = ppm;
        if (tagBITMAPINFO* grey = item->m_grey.GetDIBPtr()) {
            grey->bmiHeader.biXPelsPerMeter = ppm;
            grey->bmiHeader.biYPelsPerMeter = ppm;
        }
    }
    page.pageWidth = m_pList->m_dMaxPageWidth;
    page.pageHeight = m_pList->m_dMaxPageHeight;
    page.landscape = page.pageWidth > page.pageHeight ? 1 : 0;
    const double m = std::max(page.pageWidth, page.pageHeight);
    page.pageForm = m <= kLetterHeight ? 0 : m <= kA4Height ? 1 : m <= kLegalHeight ? 2 : 3;
    return true;
}

bool CRecognition::RotateImage(RECOGNIZED_PAGE_INFO& page, CRecogThreadWorker& worker, double skew)
{
    CRecogItem* item = page.item;
    if (item == nullptr || skew == 0.0)
        return false;
    const double angle = std::atan(1.0 / skew) * -57.29577950560105;
    item->TurnPage(angle);
    return LoadImage(page, worker);
}

bool CRecognition::DeleteImage(RECOGNIZED_PAGE_INFO& page)
{
    CRecogItem* item = page.item;
    if (item == nullptr || item->m_bitonal.GetImage() == nullptr || item->m_grey.GetImage() == nullptr ||
        !item->m_picture.IsValid())
        return false;
    item->ReleasePages();
    page.item = nullptr;
    return true;
}

} // namespace qn
