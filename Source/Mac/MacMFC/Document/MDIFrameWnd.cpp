#include "Mac/MacMFC/Document/MDIFrameWnd.h"

#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/QNQtWindowStyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace qn {

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

constexpr unsigned int kIdsNoActiveChild = 61705;
constexpr unsigned int kVisibleStyle = 0x10000000;
constexpr unsigned int kMaximizeStyle = 0x01000000;
constexpr unsigned int kMinimizeStyle = 0x20000000;
constexpr unsigned int kChildStyle = 0x40000000;
constexpr int kMaxTitle = 515;

// The arrangement each window command stores, -1 for new window.
int ArrangementOf(unsigned int nID)
{
    switch (nID) {
    case CMDIFrameWnd::kWindowArrange: return QNQtMdiArea::kTile;
    case CMDIFrameWnd::kWindowCascade: return QNQtMdiArea::kCascade;
    case CMDIFrameWnd::kWindowTileHorz: return QNQtMdiArea::kRows;
    case CMDIFrameWnd::kWindowTileVert: return QNQtMdiArea::kColumns;
    default: return -1;
    }
}

QNQtMdiArea* MainArea()
{
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return mainFrame != nullptr ? qobject_cast<QNQtMdiArea*>(mainFrame->GetMDIArea()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CMDIFrameWnd

CFrameWnd* CMDIFrameWnd::GetChildBy(const QWidget* pSubWindow)
{
    if (pSubWindow == nullptr)
        return nullptr;
    for (CFrameWnd* frame = sm_pFirstFrameWnd; frame != nullptr; frame = frame->GetNextFrame()) {
        if (frame->GetSafeHwnd() == pSubWindow)
            return frame;
    }
    return nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(int* pbMaximized) const
{
    QMdiArea* area = GetMDIArea();
    QMdiSubWindow* active = area != nullptr ? area->activeSubWindow() : nullptr;
    auto* child = dynamic_cast<CMDIChildWnd*>(GetChildBy(active));
    if (pbMaximized != nullptr)
        *pbMaximized = child != nullptr && active->isMaximized() ? 1 : 0;
    return child;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

CRect CMDIFrameWnd::GetMaximizeRect() const
{
    QMdiArea* area = GetMDIArea();
    if (area == nullptr)
        return CRect(0, 0, 0, 0);
    return CRect(0, 0, area->viewport()->width(), area->viewport()->height());
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd != nullptr)
        pWnd->ShowWindow(1);
}

int CMDIFrameWnd::OnMDIWindowCmd(unsigned int nID)
{
    const int arrangement = ArrangementOf(nID);
    QNQtMdiArea* area = MainArea();
    if (arrangement < 0 || area == nullptr)
        return 0;
    area->SetTabbedView(false);
    switch (arrangement) {
    case QNQtMdiArea::kTile: area->TileSmartSubWindows(); break;
    case QNQtMdiArea::kCascade: area->CascadeSubWindows(); break;
    case QNQtMdiArea::kRows: area->TileHSubWindows(); break;
    default: area->TileVSubWindows(); break;
    }
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty, arrangement);
    return 1;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    const int arrangement = ArrangementOf(pCmdUI->m_nID);
    QNQtMdiArea* area = MainArea();
    IPropertiesOwner* owner = CGProperties::getInstance();
    const bool checked = arrangement >= 0 && area != nullptr && !area->IsTabbedView() && owner != nullptr &&
                         owner->GetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty) == arrangement;
    pCmdUI->SetCheck(checked ? 1 : 0);
    pCmdUI->Enable(MDIGetActive() != nullptr ? 1 : 0);
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
    if (doc == nullptr || doc->GetDocTemplate() == nullptr) {
        AfxMessageBox(kIdsNoActiveChild, 0, 0xFFFFFFFFu);
        return;
    }
    CDocTemplate* docTemplate = doc->GetDocTemplate();
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, child);
    if (frame != nullptr)
        docTemplate->InitialUpdateFrame(frame, doc, 1);
}

void CMDIFrameWnd::RegisterActions()
{
    RegisterActions(QNQtActionManager::Get());
}

void CMDIFrameWnd::RegisterActions(QNQtActionManager& registry)
{
    for (unsigned int nID : {kWindowArrange, kWindowCascade, kWindowTileHorz, kWindowTileVert}) {
        registry.RegisterAction<CMDIFrameWnd>(
            nID, [nID](CMDIFrameWnd* frame) { frame->OnMDIWindowCmd(nID); }, &CMDIFrameWnd::OnUpdateMDIWindowCmd);
    }
    registry.RegisterAction<CMDIFrameWnd>(kWindowNew, &CMDIFrameWnd::OnWindowNew,
                                          &CMDIFrameWnd::OnUpdateMDIWindowCmd);
}

int CMDIFrameWnd::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* child = MDIGetActive()) {
        CPushRoutingFrame push(this);
        if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return 1;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = "AfxMDIFrame70s";
    return 1;
}

void CMDIFrameWnd::OnUpdateFrameTitle(int bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    CMDIChildWnd* child = MDIGetActive();
    if (!bAddToTitle || child == nullptr || (child->GetStyle() & kMaximizeStyle) != 0 ||
        child->GetSafeHwnd()->isMaximized()) {
        UpdateFrameTitleForDocument(nullptr);
        return;
    }
    CString name;
    if (doc != nullptr)
        name = doc->GetTitle();
    else if (CDocument* childDoc = child->GetActiveDocument())
        name = childDoc->GetTitle();
    else
        name = child->GetTitle();
    UpdateFrameTitleForDocument(name.IsEmpty() ? nullptr : name.GetString());
}

void CMDIFrameWnd::OnSize(unsigned int nType, int, int)
{
    // The size reaches us from the area's own resize event, which the area
    // still needs to lay out its viewport and sub-windows.
    SetHandlerResult(false);
    if (nType != 1)
        RecalcLayout(1);
}

void CMDIFrameWnd::ArrangeMDIArea()
{
    if (auto* area = qobject_cast<QNQtMdiArea*>(GetMDIArea()))
        area->ArrangeSubWindows();
}

// ---------------------------------------------------------------------------
// CMDIChildWnd

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
}

CWnd* CMDIChildWnd::GetMessageBar()
{
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return mainFrame != nullptr && mainFrame != this ? mainFrame->GetMessageBar() : nullptr;
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(GetSafeHwnd());
}

int CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CFrameWnd::PreCreateWindow(cs);
}

int CMDIChildWnd::LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                            CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strings;
    m_strTitle.Empty();
    if (strings.LoadStringA(nIDResource))
        AfxExtractSubString(m_strTitle, strings, 0, '\n');
    const CString title = m_strTitle;
    return Create(nullptr, title, dwDefaultStyle | kChildStyle, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

int CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle,
                         const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    CWnd* parent = pParentWnd;
    if (parent == nullptr)
        parent = AfxGetMainWnd();
    if (parent == nullptr)
        return 0;
    if (auto* parentFrame = dynamic_cast<CFrameWnd*>(parent))
        parentFrame->RecalcLayout(1);

    CREATESTRUCT cs;
    cs.lpCreateParams = pContext;
    cs.hwndParent = parent->GetSafeHwnd();
    cs.cy = rect.bottom - rect.top;
    cs.cx = rect.right - rect.left;
    cs.y = rect.top;
    cs.x = rect.left;
    cs.style = dwStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return 0;
    }

    auto* content = new QNQtMdiWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* subWindow = new QMdiSubWindow;
    // The title bar's buttons are drawn from the program's pictures.
    QNQtWindowStyle::InstallOn(subWindow);
    subWindow->setWidget(content);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    InstallCloseFilter(subWindow);
    AttachFrameWidgets(subWindow, content);
    m_dwFrameStyle = dwStyle & ~(kVisibleStyle | kMaximizeStyle);
    m_pParentWnd = nullptr;
    m_strTitle = lpszWindowName;
    AfxSetWindowText(subWindow, lpszWindowName);

    OnCreate(&cs);
    MoveWindow(cs.x, cs.y, cs.cx, cs.cy, 1);
    return 1;
}

CString CMDIChildWnd::ComposeChildTitle() const
{
    CDocument* doc = const_cast<CMDIChildWnd*>(this)->GetActiveDocument();
    CString text = doc != nullptr ? doc->GetTitle() : m_strTitle;
    if (text.GetLength() > kMaxTitle)
        text = text.Left(kMaxTitle);
    if (m_nWindow > 0) {
        const CString number = CString(":") + CString(QString::number(m_nWindow));
        if (text.GetLength() + number.GetLength() <= kMaxTitle)
            text += number;
    }
    return text;
}

void CMDIChildWnd::OnUpdateFrameTitle(int bAddToTitle)
{
    if (CMDIFrameWnd* mainFrame = GetMDIFrame())
        mainFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle)
        return;
    if (QWidget* widget = GetSafeHwnd())
        AfxSetWindowText(widget, ComposeChildTitle());
}

void CMDIChildWnd::OnMDIActivate(int bActivate, CWnd* pActivateWnd, CWnd*)
{
    m_bPseudoInactive = 0;
    CView* view = GetActiveView();
    if (!bActivate && view != nullptr)
        view->OnActivateView(0, view, view);
    OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr ? 1 : 0);
    CWnd* mainWnd = AfxGetMainWnd();
    if (bActivate && view != nullptr && mainWnd != nullptr &&
        QApplication::activeWindow() == mainWnd->GetSafeHwnd())
        view->OnActivateView(1, view, view);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    const bool wasVisible = IsWindowVisible() != 0;
    if (nCmdShow == -1) {
        CMDIFrameWnd* mainFrame = GetMDIFrame();
        int maximized = 0;
        if (mainFrame != nullptr)
            mainFrame->MDIGetActive(&maximized);
        if (maximized || (m_dwFrameStyle & kMaximizeStyle))
            nCmdShow = 3;
        else if (m_dwFrameStyle & kMinimizeStyle)
            nCmdShow = 2;
    }
    CFrameWnd::ActivateFrame(nCmdShow);
    const bool visible = IsWindowVisible() != 0;
    // A shown child is the one the user works in from now on.
    if (visible && nCmdShow != 0)
        MDIActivate();
    if (visible == wasVisible)
        return;
    CMDIFrameWnd* mainFrame = GetMDIFrame();
    const bool isActive = mainFrame != nullptr && mainFrame->MDIGetActive() == this;
    if (!visible && isActive) {
        OnMDIActivate(0, nullptr, this);
        m_bPseudoInactive = 1;
    } else if (visible && m_bPseudoInactive) {
        OnMDIActivate(1, this, nullptr);
    }
}

void CMDIChildWnd::MDIActivate()
{
    CMDIFrameWnd* mainFrame = GetMDIFrame();
    QMdiArea* area = mainFrame != nullptr ? mainFrame->GetMDIArea() : nullptr;
    QMdiSubWindow* subWindow = GetSubWindow();
    if (area != nullptr && subWindow != nullptr && area->activeSubWindow() != subWindow)
        area->setActiveSubWindow(subWindow);
}

void CMDIChildWnd::OnSize(unsigned int nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    if (CMDIFrameWnd* mainFrame = GetMDIFrame())
        mainFrame->OnUpdateFrameTitle(1);
}

int CMDIChildWnd::DestroyWindow()
{
    if (GetSafeHwnd() == nullptr)
        return CFrameWnd::DestroyWindow();
    CMDIFrameWnd* mainFrame = GetMDIFrame();
    const bool wasActive = mainFrame != nullptr && mainFrame->MDIGetActive() == this;
    const int result = CFrameWnd::DestroyWindow();
    if (mainFrame == nullptr || mainFrame->GetSafeHwnd() == nullptr)
        return result;
    // The window used last before this one becomes the active one.
    QMdiArea* area = mainFrame->GetMDIArea();
    if (wasActive && area != nullptr && area->activeSubWindow() == nullptr) {
        const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!history.isEmpty())
            area->setActiveSubWindow(history.last());
    }
    // The main window's title loses this child's document.
    mainFrame->OnUpdateFrameTitle(1);
    return result;
}

} // namespace qn
