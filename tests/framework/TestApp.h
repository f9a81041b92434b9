// The application object of the framework test program.
#pragma once

#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtCore/QStringList>

#include <vector>

namespace qn::test {

class TestApp : public CWinApp
{
public:
    using CWinApp::CWinApp;

    // Records every path it is asked to open; opens nothing unless told to.
    CDocument* OpenDocumentFile(const char* lpszFileName) override
    {
        openedPaths.append(QString::fromUtf8(lpszFileName));
        return openResult;
    }

    // Puts a recent-file list in place of the one held (which it returns),
    // so that a test can run without the list an earlier test loaded.
    CRecentFileList* SwapRecentFileList(CRecentFileList* list)
    {
        CRecentFileList* held = m_pRecentFileList;
        m_pRecentFileList = list;
        return held;
    }

    // Records every help request.
    void WinHelpInternal(unsigned long dwData, unsigned int) override { helpRequests.push_back(dwData); }

    QStringList openedPaths;
    CDocument* openResult = nullptr;
    std::vector<unsigned long> helpRequests;
};

// The one application object of the test program.
TestApp* App();

// Removes and reinstalls the task filter, as at the end and start of the
// program's event loop.
void SuspendTaskServing();
void ResumeTaskServing();

} // namespace qn::test
