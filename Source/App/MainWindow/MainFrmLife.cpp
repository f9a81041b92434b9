// The main window's menu bars, geometry, closing and dropped files, and the
// state report a test run asks for.
#include "MainFrm.h"
#include "App/Application/Quillatone4App.h"

#include "Dialogs/Preferences/Profile.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "QNMiniConsole.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Editor/EMFPalettes.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "UIResources/MenuTable.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

#include <string>

namespace qn {

namespace {

// A drop the window takes: files offered for copying.
bool IsFileDrop(const QDropEvent* event)
{
    return event->proposedAction() == Qt::CopyAction && event->mimeData() != nullptr && event->mimeData()->hasUrls();
}

IPropertiesOwner* Settings()
{
    return CMainFrame::GetSettings();
}

} // namespace

std::vector<CMenu*> CMainFrame::GetMenuCollection(unsigned int id)
{
    auto found = m_menuCache.find(id);
    if (found == m_menuCache.end())
        found = m_menuCache.emplace(id, CreateMenuCollection(id)).first;
    return found->second;
}

void CMainFrame::SetMenuBar(unsigned int id)
{
    auto* window = qobject_cast<QMainWindow*>(GetSafeHwnd());
    if (window == nullptr)
        return;
    QMenuBar* bar = window->menuBar();
    // Clearing takes the menus out of the bar; the cache keeps them.
    bar->clear();
    for (CMenu* menu : GetMenuCollection(id))
        bar->addMenu(menu);
    m_nMenuBarId = id;
}

void CMainFrame::RestoreGeometry()
{
    // Start-up's order of steps is checked through the record of calls.
    RecordStandInCall("CMainFrame::RestoreGeometry");
    QWidget* window = GetSafeHwnd();
    if (window == nullptr)
        return;
    IPropertiesOwner* settings = Settings();
    const bool restored = settings != nullptr && SetGeometry(settings->GetHiddenPropertyValue_binary(kIdWindowGeometry)) != 0;
    if (restored)
        window->show();
    else
        window->showMaximized();
    RestoreBarStates();
}

void CMainFrame::SaveGeometry()
{
    if (IPropertiesOwner* settings = Settings(); settings != nullptr && GetSafeHwnd() != nullptr)
        settings->SetHiddenPropertyValue_binary(kIdWindowGeometry, GetGeometry());
}

void CMainFrame::SaveBarStates()
{
    CProfile::SaveBarState(kIdBarsProfile, this);
    CProfile::SaveStandardBarState(kIdStandardBarsProfile, this);
}

void CMainFrame::RestoreBarStates()
{
    // The places first: the shown states stored on their own win.
    CProfile::LoadBarState(kIdBarsProfile, this);
    CProfile::LoadStandardBarState(kIdStandardBarsProfile, this);
}

IPropertiesOwner* CMainFrame::GetSettings()
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        return owner;
    return CQuillatone4App::GetInstance();
}

void CMainFrame::OnShowWindow(int bShow, unsigned int nStatus)
{
    CMDIFrameWnd::OnShowWindow(bShow, nStatus);
    if (!bShow || m_bShownOnce || m_pMiniConsole == nullptr)
        return;
    m_bShownOnce = true;
    if (IPropertiesOwner* settings = Settings())
        m_pMiniConsole->SetFloating(settings->GetHiddenPropertyValue_bool(kIdMiniConsoleFloats));
}

void CMainFrame::OnClose()
{
    // Written before the documents are asked to close, so a user who then
    // cancels keeps them too: whether the mini console floats, and its
    // window's geometry (a hidden window stored it when it was hidden).
    if (IPropertiesOwner* settings = Settings(); settings != nullptr && m_pMiniConsole != nullptr) {
        settings->SetHiddenPropertyValue_bool(kIdMiniConsoleFloats, m_pMiniConsole->IsFloating());
        QWidget* console = m_pMiniConsole->GetSafeHwnd();
        if (console != nullptr && console->isVisible()) {
            const QByteArray geometry = console->saveGeometry();
            settings->SetHiddenPropertyValue_binary(kIdMiniConsoleGeometry,
                                                    std::vector<unsigned char>(geometry.begin(), geometry.end()));
        }
    }
    SaveGeometry();
    SaveBarStates();
    CEMFPalettes::GetInstance()->Profile(1);
    CMDIFrameWnd::OnClose();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (IsFileDrop(event))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!IsFileDrop(event))
        return;
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        // A URL that names no local file has no path to open.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            continue;
        const std::string path = url.toLocalFile().toUtf8().toStdString();
        PostTask([path] {
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(path.c_str());
        });
    }
}

} // namespace qn
