// The main window's palette selector, the place of its area and the docking
// of tool bars.
#include "MainFrm.h"

#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

namespace qn {

namespace {

// The dock bars of the frame's sides.
constexpr unsigned int kDockBarLeft = 59420;
constexpr unsigned int kDockBarRight = 59421;
constexpr unsigned int kDockBarBottom = 59422;

Qt::ToolBarArea DockArea(unsigned int nDockBarID)
{
    switch (nDockBarID) {
    case kDockBarLeft:
        return Qt::LeftToolBarArea;
    case kDockBarRight:
        return Qt::RightToolBarArea;
    case kDockBarBottom:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

} // namespace

void CMainFrame::ShowPaletteSelector(bool show)
{
    if (m_pPaletteSelector)
        m_pPaletteSelector->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CRect CMainFrame::GetCentralRect() const
{
    QWidget* window = GetSafeHwnd();
    if (window == nullptr || m_pArea == nullptr)
        return CRect(0, 0, 0, 0);
    const QPoint topLeft = m_pArea->mapTo(window, QPoint(0, 0));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + m_pArea->width(), topLeft.y() + m_pArea->height());
}

void CMainFrame::DockControlBar(QToolBar* bar, unsigned int nDockBarID, QToolBar* before)
{
    auto* window = qobject_cast<QMainWindow*>(GetSafeHwnd());
    if (window == nullptr || bar == nullptr)
        return;
    if (before != nullptr)
        window->insertToolBar(before, bar);
    else
        window->addToolBar(DockArea(nDockBarID), bar);
}

} // namespace qn
