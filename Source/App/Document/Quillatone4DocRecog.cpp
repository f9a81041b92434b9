// The recognition road of a new score document: the pages the user chooses
// are measured, recognized on worker threads into a fresh score, laid out
// with a view's drawing context, and the document is named after the first
// page.
#include "Quillatone4Doc.h"

#include "Mac/MacMFC/Controls/MultithreadProgress.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/Thread.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "App/Application/Quillatone4App.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognitionDlg.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qn {

namespace {

// From this many pages on, the pre-processing runs behind a progress dialog.
constexpr int kPagesForProgressDialog = 6;
// Page resolutions, in dots per inch, that measure a page.
constexpr int kMinMeasuredDpi = 200;
constexpr int kMaxMeasuredDpi = 1200;
// What a recognition that found no input clears in the application's mode
// word: recognize, the two scan bits, refuse new scores and 0x8000.
constexpr unsigned int kModeBitsClearedWithoutInput = 0xA033;
// The longest path the page record holds (with its zero) and the largest
// page side the run tables reach, in pixels.
constexpr size_t kMaxRecogPath = 256;
constexpr int kMaxRecogSide = 32767;

} // namespace

bool CQuillatone4Doc::Recognize()
{
    m_pRecogList = PrepareRecogList();
    if (m_pRecogList == nullptr) {
        CQuillatone4App::ClearRunningModeBits(kModeBitsClearedWithoutInput);
        return false;
    }

    BeginWaitCursor();
    const int items = m_pRecogList->GetNumElements();
    int result = 0;
    {
        CMultithreadProgressInterface progress(CThread::GetNProcessors(), items - 1, &__RecognizeProc, this);
        result = progress.Run();
    }
    EndWaitCursor();

    const CRecogItem* first = m_pRecogList->GetFirstElement();
    const CString name = (first != nullptr ? WithoutExtension(first->GetName()) : CString()) + ".enf";
    m_pRecogList.reset();
    if (result == 0)
        return false;

    POSITION position = GetFirstViewPosition();
    CView* view = position != nullptr ? GetNextView(position) : nullptr;
    if (view == nullptr || !HasScore())
        return false;
    CDC* dc = view->GetDC();
    m_pScore->FinishRecognition(dc);
    view->ReleaseDC(dc);

    const CString path = InFolder(HiddenString(kScoreFolderSetting), name);
    if (!TakeSavedPath(path))
        return false;
    return true;
}

std::unique_ptr<CRecogList> CQuillatone4Doc::PrepareRecogList()
{
    auto list = std::make_unique<CRecogList>();
    CRecognitionDlg dialog(AfxGetMainWnd());
    dialog.m_pRecogList = list.get();
    if (dialog.DoModal() != IDOK)
        return nullptr;
    if (!PrepareRecogListImages(list.get()))
        return nullptr;
    // Pages that did not load are named with the reason: without any page
    // left nothing is recognized, else the user chooses to go on without
    // them.
    QString unread;
    bool anyLoaded = false;
    for (CRecogItem* item = list->GetFirstElement(); item != nullptr; item = list->GetNextElement(item)) {
        if (item->IsGroup())
            continue;
        if (item->IsLoaded()) {
            anyLoaded = true;
            continue;
        }
        const char* why = item->LoadFailure();
        unread += QObject::tr("\n%1, p. %2: %3")
                      .arg(QString::fromUtf8(item->GetName().GetString()))
                      .arg(item->GetPage())
                      .arg(why != nullptr ? QString::fromUtf8(why) : QObject::tr("it cannot be loaded"));
    }
    if (!unread.isEmpty()) {
        const CString caption = CString::LoadString_(24597);
        if (!anyLoaded) {
            const QString text = QObject::tr("No page can be recognized:") + unread;
            MessageBoxA(nullptr, text.toUtf8().constData(), caption.GetString(), MB_OK | MB_ICONWARNING);
            return nullptr;
        }
        const QString text = QObject::tr("These pages cannot be recognized and are left out:") + unread;
        if (MessageBoxA(nullptr, text.toUtf8().constData(), caption.GetString(), MB_OKCANCEL | MB_ICONWARNING) !=
            IDOK)
            return nullptr;
    }
    // What the run cannot take is refused now, before any page is
    // recognized: a path longer than the page record holds, a page wider or
    // higher than the run tables reach.
    for (CRecogItem* item = list->GetFirstElement(); item != nullptr; item = list->GetNextElement(item)) {
        if (item->IsGroup())
            continue;
        int width = 0;
        int height = 0;
        if (item->GetImage() != nullptr)
            GetImgSize(item->GetImage(), &width, &height);
        const bool longPath = std::strlen(item->GetPath().GetString()) >= kMaxRecogPath;
        if (longPath || width > kMaxRecogSide || height > kMaxRecogSide) {
            const std::string text = std::string(longPath ? "The path of this page is too long to be recognized:\n"
                                                          : "This page is too large to be recognized:\n") +
                                     item->GetPath().GetString();
            MessageBoxA(nullptr, text.c_str(), CString::LoadString_(24597).GetString(), MB_OK | MB_ICONWARNING);
            return nullptr;
        }
    }
    return list;
}

bool CQuillatone4Doc::PrepareRecogListImages(CRecogList* list)
{
    if (list->GetNumElements() < kPagesForProgressDialog)
        return PrepareRecogListImagesProc(list, nullptr);
    CProgressInterface progress(
        [this](CProgressInterface* worker) {
            return PrepareRecogListImagesProc(static_cast<CRecogList*>(worker->m_pUserData), worker);
        },
        0);
    progress.m_pUserData = list;
    return progress.Run() != 0;
}

bool CQuillatone4Doc::PrepareRecogListImagesProc(CRecogList* list, CProgressInterface* progress)
{
    if (progress != nullptr) {
        progress->SetMessage(CString(QCoreApplication::translate("QObject", "Pre-processing image")));
        progress->BeginSubproces(2);
        progress->Step(1);
        progress->BeginSubproces(list->GetNumElements());
    }
    // The pages are loaded side by side (each read, made bitonal and cleaned
    // on its own), then measured in their order.
    std::vector<CRecogItem*> pages;
    int groups = 0;
    for (CRecogItem* item = list->GetFirstElement(); item != nullptr; item = list->GetNextElement(item)) {
        if (item->IsGroup())
            ++groups;
        else
            pages.push_back(item);
    }
    if (progress != nullptr && groups > 0)
        progress->Step(groups);
    const bool loaded = LoadPagesSideBySide(pages, CRecognition::GetWorkerCount(), [progress] {
        if (progress == nullptr)
            return true;
        progress->Step(1);
        return !progress->WasCancel();
    });
    if (!loaded)
        return false;
    for (CRecogItem* item : pages) {
        const IMGSTRUCT* image = item->GetImage();
        if (item->LoadFailure() != nullptr || image == nullptr)
            continue;
        const int horizontalDpi = GetXres(image);
        const int verticalDpi = GetYres(image);
        if (horizontalDpi >= kMinMeasuredDpi && horizontalDpi <= kMaxMeasuredDpi && verticalDpi >= kMinMeasuredDpi &&
            verticalDpi <= kMaxMeasuredDpi) {
            list->m_dMaxPageWidth = std::max(list->m_dMaxPageWidth, double(GetWidth(image)) / horizontalDpi);
            list->m_dMaxPageHeight = std::max(list->m_dMaxPageHeight, double(GetHeight(image)) / verticalDpi);
        }
    }
    if (progress != nullptr) {
        progress->EndSubproces();
        progress->Step(1);
        progress->EndSubproces();
    }
    return true;
}

int CQuillatone4Doc::__RecognizeProc(CMultithreadProgressInterface* progress, void* document)
{
    return static_cast<CQuillatone4Doc*>(document)->RecognizeProc(progress) ? 1 : 0;
}

bool CQuillatone4Doc::RecognizeProc(CMultithreadProgressInterface* progress)
{
    auto* score = new CScore;
    SetScore(score);
    score->CreateScoreEmpty(this);
    CRecognition recognition(score, m_pRecogList.get(), nullptr);
    const bool recognized = recognition.Recognize(progress);
    if (recognized) {
        recognition.FinishRecognition();
        recognition.CreateSummary(&m_Summary);
    }
    return recognized;
}

} // namespace qn
