#include "MainFrm.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Quillatone4App.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QMainWindow>

namespace qn {

namespace {

// Closing the main window shuts the application's services down before the
// event loop ends.
class MainWindow : public QMainWindow
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        QMainWindow::closeEvent(event);
        if (event->isAccepted() && CQuillatone4App::GetInstance() != nullptr)
            CQuillatone4App::GetInstance()->ExitInstance();
    }
};

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pMainWnd == this)
        state->m_pMainWnd = nullptr;
}

bool CMainFrame::LoadFrame()
{
    m_window = std::make_unique<MainWindow>();
    m_hWnd = m_window.get();
    RememberPtrToProperty();
    CString title;
    title.LoadStringA(128);
    m_window->setWindowTitle(QString(title));
    m_window->setObjectName("CMainFrame");
    m_window->resize(1024, 720);
    AfxGetModuleState()->m_pMainWnd = this;
    return true;
}

void CMainFrame::ShowWindow()
{
    if (m_window)
        m_window->show();
}

} // namespace qn
