#include "Mac/MacMFC/Controls/SplitterWnd.h"

#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Document/ScrollView.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QMdiSubWindow>

namespace qn {

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SETCURSOR()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_NCCREATE()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChange)
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr unsigned int kChildVisibleStyle = 0x50000000;   // WS_CHILD | WS_VISIBLE
constexpr unsigned int kHScrollStyle = 0x00100000;
constexpr unsigned int kVScrollStyle = 0x00200000;
constexpr unsigned int kHorizontalWheel = 0x8000;
constexpr unsigned int kClientEdge = 0x200;
constexpr unsigned int kFrameChanged = 0x20;
constexpr float kMaxTopShare = 0.95f;

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}

// A row's or column's current and minimum size; -1 for both outside the grid.
void GetTrackInfo(const std::vector<CSplitterWnd::CRowColInfo>& infos, int index, int& current, int& minimum)
{
    current = minimum = -1;
    if (!InRange(index, static_cast<int>(infos.size())))
        return;
    current = infos[static_cast<size_t>(index)].nCurSize;
    minimum = infos[static_cast<size_t>(index)].nMinSize;
}

void SetTrackInfo(std::vector<CSplitterWnd::CRowColInfo>& infos, int index, int ideal, int minimum)
{
    if (!InRange(index, static_cast<int>(infos.size())))
        return;
    infos[static_cast<size_t>(index)].nIdealSize = ideal;
    infos[static_cast<size_t>(index)].nMinSize = minimum;
}

// The view code that scrolls only one axis: the other half of the code is
// "no request" (0xFF).
unsigned int VerticalPartOf(unsigned int code)
{
    return 0x00FFu | (code & 0xFF00u);
}

unsigned int HorizontalPartOf(unsigned int code)
{
    return 0xFF00u | (code & 0x00FFu);
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd()
{
    QObject::disconnect(m_widgetGone);
    // No pane may outlive the splitter it names as its parent.
    MacDestroy();
}

// ---------------------------------------------------------------------------
// Creation

int CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, unsigned int dwStyle, unsigned int nID)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(pParentWnd);
    QMdiSubWindow* subWindow = child != nullptr ? child->GetSubWindow() : nullptr;
    QWidget* content = subWindow != nullptr ? subWindow->widget() : nullptr;
    QLayout* layout = content != nullptr ? content->layout() : nullptr;
    if (layout == nullptr || GetSafeHwnd() != nullptr)
        return 0;

    auto* splitter = new QNQtSplitter;
    splitter->setOrientation(Qt::Vertical);
    layout->addWidget(splitter);

    m_hWnd = splitter;
    m_pWindowWidget = splitter;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    QObject::disconnect(m_widgetGone);
    m_widgetGone = QObject::connect(splitter, &QObject::destroyed, [this] { OnSplitterWidgetGone(); });
    m_pSubWindow = subWindow;
    m_dwSplitterStyle = dwStyle;
    pParentWnd->MacSetChild(static_cast<int>(nID), this);
    m_pParentWnd = pParentWnd;
    splitter->show();

    m_pColInfo.assign(static_cast<size_t>(m_nMaxCols), CRowColInfo{sizeMin.cx, sizeMin.cx, -1});
    m_pRowInfo.assign(static_cast<size_t>(m_nMaxRows), CRowColInfo{sizeMin.cy, sizeMin.cy, -1});
    SetScrollStyle(dwStyle);
    return 1;
}

int CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                         unsigned int dwStyle, unsigned int nID)
{
    // The two rows must fit the row information and the pane identifiers.
    if (!InRange(nMaxRows, kMaxPanesPerSide + 1) || nMaxRows < 2 || !InRange(nMaxCols, kMaxPanesPerSide + 1)
        || nMaxCols < 1 || pContext == nullptr)
        return 0;
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_nRows = 2;
    m_nCols = 1;
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID))
        return 0;

    m_pDynamicViewClass = pContext->m_pNewViewClass;
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext)
        || !CreateView(1, 0, m_pDynamicViewClass, sizeMin, pContext)) {
        DestroyWindow();
        return 0;
    }
    GetSplitter()->SetSplitRatio(0.0f);
    m_pColInfo[0].nIdealSize = sizeMin.cx;
    m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return 1;
}

int CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, unsigned int dwStyle, unsigned int nID)
{
    if (!InRange(nRows, kMaxPanesPerSide + 1) || nRows < 1 || !InRange(nCols, kMaxPanesPerSide + 1) || nCols < 1)
        return 0;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

int CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    // A place outside the information arrays, or one taken already, gets no
    // second pane.
    if (!InRange(row, static_cast<int>(m_pRowInfo.size())) || !InRange(col, static_cast<int>(m_pColInfo.size())))
        return 0;
    const int nID = IdFromRowCol(row, col);
    if (PaneById(nID) != nullptr)
        return 0;
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;

    CCreateContext built;
    const bool buildContext = pContext == nullptr;
    if (buildContext) {
        if (auto* active = dynamic_cast<CView*>(GetActivePane())) {
            built.m_pLastView = active;
            built.m_pCurrentDoc = active->GetDocument();
            if (built.m_pCurrentDoc != nullptr)
                built.m_pNewDocTemplate = built.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &built;
    }

    CObject* object = pViewClass != nullptr ? pViewClass->CreateObject() : nullptr;
    auto* pane = dynamic_cast<CWnd*>(object);
    if (pane == nullptr) {
        delete object;
        return 0;
    }
    const CRect rect(0, 0, sizeInit.cx, sizeInit.cy);
    if (!pane->Create(nullptr, nullptr, kChildVisibleStyle, rect, this, static_cast<unsigned int>(nID), pContext))
        return 0;

    if (QWidget* widget = pane->GetSafeHwnd()) {
        if (pane->GetDlgCtrlID() != nID)
            RenumberPane(pane, nID);
        GetSplitter()->addWidget(widget);
        widget->show();
    }
    NotImplementedWarning("Source/Mac/MacMFC/Controls/SplitterWnd", 400, "HIView API");
    if (buildContext) {
        if (auto* view = dynamic_cast<CView*>(pane))
            view->OnInitialUpdate();
    }
    return 1;
}

unsigned int CSplitterWnd::GetScrollStyle() const
{
    unsigned int style = 0;
    if (m_bHasVScroll)
        style |= kVScrollStyle;
    if (m_bHasHScroll)
        style |= kHScrollStyle;
    return style;
}

int CSplitterWnd::CreateScrollBarCtrl(unsigned int, unsigned int)
{
    return 0;
}

QNQtSplitter* CSplitterWnd::GetSplitter() const
{
    return qobject_cast<QNQtSplitter*>(m_hWnd.data());
}

// ---------------------------------------------------------------------------
// Panes

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    return kFirstPaneId + row * 16 + col;
}

CWnd* CSplitterWnd::PaneById(int nID) const
{
    for (CWnd* child : MacGetChildren()) {
        if (MacGetChildId(child) == nID)
            return child;
    }
    return nullptr;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!InRange(row, kMaxPanesPerSide) || !InRange(col, kMaxPanesPerSide))
        return nullptr;
    return PaneById(IdFromRowCol(row, col));
}

int CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    const int nID = pWnd != nullptr ? MacGetChildId(pWnd) : 0;
    const bool isPane = nID >> 8 == kFirstPaneId >> 8;
    if (pRow != nullptr)
        *pRow = isPane ? (nID - kFirstPaneId) / 16 : -1;
    if (pCol != nullptr)
        *pCol = isPane ? nID % 16 : -1;
    return isPane ? 1 : 0;
}

void CSplitterWnd::RenumberPane(CWnd* pPane, int nID)
{
    if (pPane->GetSafeHwnd() != nullptr)
        pPane->SetDlgCtrlID(nID);
    MacRemoveChild(pPane);
    MacSetChild(nID, pPane);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    GetTrackInfo(m_pRowInfo, row, cyCur, cyMin);
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    SetTrackInfo(m_pRowInfo, row, cyIdeal, cyMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    GetTrackInfo(m_pColInfo, col, cxCur, cxMin);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    SetTrackInfo(m_pColInfo, col, cxIdeal, cxMin);
}

void CSplitterWnd::DestroyPane(CWnd* pPane)
{
    MacRemoveChild(pPane);
    // The Qt splitter gives the space to the other panes at once, not when
    // the widget's deferred deletion runs.
    if (QWidget* widget = pPane->GetSafeHwnd())
        widget->hide();
    if (dynamic_cast<CView*>(pPane) != nullptr) {
        // A view's DestroyWindow runs OnDestroy and deletes the view.
        pPane->DestroyWindow();
        return;
    }
    pPane->DestroyWindow();
    pPane->OnNcDestroy();
}

void CSplitterWnd::DeleteView(int row, int col)
{
    CWnd* pane = GetPane(row, col);
    if (pane == nullptr)
        return;
    if (GetActivePane() == pane)
        ActivateNext(0);
    DestroyPane(pane);
}

void CSplitterWnd::MacDestroy()
{
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            if (CWnd* pane = GetPane(row, col))
                DestroyPane(pane);
        }
    }
    // Panes filed outside the current grid go as well.
    for (CWnd* child : MacGetChildren()) {
        if (IsChildPane(child, nullptr, nullptr))
            DestroyPane(child);
    }
}

// ---------------------------------------------------------------------------
// Splitting and deleting

int CSplitterWnd::SplitRow(int cyBefore)
{
    ReopenTopView(cyBefore);
    return 1;
}

int CSplitterWnd::SplitColumn(int cxBefore)
{
    const int n = m_nCols;
    // The new column needs its information entry.
    if (n < 1 || n >= static_cast<int>(m_pColInfo.size()))
        return 0;
    cxBefore -= m_cxBorder;
    if (cxBefore < m_pColInfo[static_cast<size_t>(n - 1)].nMinSize)
        return 0;
    const int cxNew = m_pColInfo[static_cast<size_t>(n - 1)].nCurSize - cxBefore - m_cxSplitter;
    if (cxNew < m_pColInfo[static_cast<size_t>(n)].nMinSize || cxNew == -1)
        return 0;
    const auto barId = static_cast<unsigned int>(kFirstHorzScrollId + n);
    if (m_bHasHScroll && !CreateScrollBarCtrl(kChildVisibleStyle | kHScrollStyle, barId))
        return 0;

    m_nCols = n + 1;
    for (int row = 0; row < m_nRows; ++row) {
        const CSize size(cxNew, m_pRowInfo[static_cast<size_t>(row)].nCurSize);
        if (CreateView(row, n, m_pDynamicViewClass, size, nullptr))
            continue;
        while (row > 0)
            DeleteView(--row, n);
        m_nCols = n;
        return 0;
    }
    m_pColInfo[static_cast<size_t>(n - 1)].nIdealSize = cxBefore;
    m_pColInfo[static_cast<size_t>(n)].nIdealSize = cxNew;
    RecalcLayout();
    return 1;
}

void CSplitterWnd::DeleteRow(int rowDelete)
{
    if (!InRange(rowDelete, m_nRows))
        return;
    int rowActive = 0;
    int colActive = 0;
    if (GetActivePane(&rowActive, &colActive) != nullptr && rowActive == rowDelete) {
        if (++rowActive >= m_nRows)
            rowActive = 0;
        SetActivePane(rowActive, colActive);
    }
    for (int col = 0; col < m_nCols; ++col) {
        DeleteView(rowDelete, col);
        for (int row = rowDelete + 1; row < m_nRows; ++row) {
            if (CWnd* pane = GetPane(row, col))
                RenumberPane(pane, IdFromRowCol(row - 1, col));
        }
    }
    --m_nRows;
    RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete)
{
    if (!InRange(colDelete, m_nCols))
        return;
    int rowActive = 0;
    int colActive = 0;
    if (GetActivePane(&rowActive, &colActive) != nullptr && colActive == colDelete) {
        if (++colActive >= m_nCols)
            colActive = 0;
        SetActivePane(rowActive, colActive);
    }
    for (int row = 0; row < m_nRows; ++row) {
        DeleteView(row, colDelete);
        for (int col = colDelete + 1; col < m_nCols; ++col) {
            if (CWnd* pane = GetPane(row, col))
                RenumberPane(pane, IdFromRowCol(row, col - 1));
        }
    }
    --m_nCols;
    RecalcLayout();
}

// ---------------------------------------------------------------------------
// The top pane

int CSplitterWnd::ClientHeight() const
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    return client.Height();
}

void CSplitterWnd::CloseTopView()
{
    if (QNQtSplitter* splitter = GetSplitter())
        splitter->SetSplitRatio(0.0f);
}

void CSplitterWnd::ReopenTopView(int y)
{
    QNQtSplitter* splitter = GetSplitter();
    if (splitter == nullptr)
        return;
    const int height = ClientHeight();
    float ratio = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 0.0f;
    if (ratio > kMaxTopShare)
        ratio = kMaxTopShare;
    splitter->SetSplitRatio(ratio);
}

int CSplitterWnd::GetTopViewHeight() const
{
    QNQtSplitter* splitter = GetSplitter();
    if (splitter == nullptr)
        return 0;
    return static_cast<int>(static_cast<float>(ClientHeight()) * splitter->GetSplitRatio());
}

// ---------------------------------------------------------------------------
// Activation

CFrameWnd* CSplitterWnd::ParentFrame() const
{
    for (CWnd* ancestor = m_pParentWnd; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->IsFrameWnd())
            return dynamic_cast<CFrameWnd*>(ancestor);
    }
    return nullptr;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* view = nullptr;
    if (CFrameWnd* frame = ParentFrame())
        view = frame->GetActiveView();
    if (view == nullptr)
        view = CWnd::GetFocus();
    if (!IsChildPane(view, pRow, pCol))
        return nullptr;
    return view;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pane = pWnd != nullptr ? pWnd : GetPane(row, col);
    if (pane == nullptr)
        return;
    auto* view = dynamic_cast<CView*>(pane);
    CFrameWnd* frame = ParentFrame();
    if (view != nullptr && frame != nullptr) {
        frame->SetActiveView(view, 1);
        return;
    }
    pane->SetFocus();
}

int CSplitterWnd::CanActivateNext(int)
{
    return GetActivePane() != nullptr && (m_nRows > 1 || m_nCols > 1) ? 1 : 0;
}

void CSplitterWnd::ActivateNext(int bPrev)
{
    int row = 0;
    int col = 0;
    if (GetActivePane(&row, &col) == nullptr)
        return;
    if (bPrev) {
        if (--col < 0) {
            col = m_nCols - 1;
            if (--row < 0)
                row = m_nRows - 1;
        }
    } else if (++col >= m_nCols) {
        col = 0;
        if (++row >= m_nRows)
            row = 0;
    }
    SetActivePane(row, col);
}

// ---------------------------------------------------------------------------
// Scrolling together

int CSplitterWnd::DoScroll(CView* pViewFrom, unsigned int nScrollCode, int bDoScroll)
{
    int rowFrom = 0;
    int colFrom = 0;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return 0;
    CScrollBar* vert = pViewFrom->GetScrollBarCtrl(SB_VERT);
    CScrollBar* horz = pViewFrom->GetScrollBarCtrl(SB_HORZ);
    const int vertPos = vert != nullptr ? vert->GetScrollPos() : 0;
    const int horzPos = horz != nullptr ? horz->GetScrollPos() : 0;
    int result = pViewFrom->OnScroll(nScrollCode, 0, bDoScroll) ? 1 : 0;

    if (vert != nullptr) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* view = col != colFrom ? dynamic_cast<CView*>(GetPane(rowFrom, col)) : nullptr;
            if (view == nullptr)
                continue;
            vert->SetScrollPos(vertPos, 0);
            if (view->OnScroll(VerticalPartOf(nScrollCode), 0, bDoScroll))
                result = 1;
        }
    }
    if (horz != nullptr) {
        for (int row = 0; row < m_nRows; ++row) {
            auto* view = row != rowFrom ? dynamic_cast<CView*>(GetPane(row, colFrom)) : nullptr;
            if (view == nullptr)
                continue;
            horz->SetScrollPos(horzPos, 0);
            if (view->OnScroll(HorizontalPartOf(nScrollCode), 0, bDoScroll))
                result = 1;
        }
    }
    return result;
}

int CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, int bDoScroll)
{
    int rowFrom = 0;
    int colFrom = 0;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return 0;
    CScrollBar* vert = pViewFrom->GetScrollBarCtrl(SB_VERT);
    CScrollBar* horz = pViewFrom->GetScrollBarCtrl(SB_HORZ);
    const int vertPos = vert != nullptr ? vert->GetScrollPos() : 0;
    const int horzPos = horz != nullptr ? horz->GetScrollPos() : 0;
    int result = pViewFrom->OnScrollBy(sizeScroll, bDoScroll) ? 1 : 0;

    if (vert != nullptr) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* view = col != colFrom ? dynamic_cast<CView*>(GetPane(rowFrom, col)) : nullptr;
            if (view == nullptr)
                continue;
            vert->SetScrollPos(vertPos, 0);
            if (view->OnScrollBy(CSize(0, sizeScroll.cy), bDoScroll))
                result = 1;
        }
    }
    if (horz != nullptr) {
        for (int row = 0; row < m_nRows; ++row) {
            auto* view = row != rowFrom ? dynamic_cast<CView*>(GetPane(row, colFrom)) : nullptr;
            if (view == nullptr)
                continue;
            horz->SetScrollPos(horzPos, 0);
            if (view->OnScrollBy(CSize(sizeScroll.cx, 0), bDoScroll))
                result = 1;
        }
    }
    return result;
}

int CSplitterWnd::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    const bool horizontal = (nFlags & kHorizontalWheel) != 0;
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* view = dynamic_cast<CScrollView*>(GetPane(row, col));
            if (view == nullptr)
                continue;
            CScrollBar* bar = view->GetScrollBarCtrl(horizontal ? SB_HORZ : SB_VERT);
            if (bar == nullptr || !bar->IsWindowEnabled())
                continue;
            const int position = bar->GetScrollPos();
            view->DoMouseWheel(nFlags, zDelta, pt);
            const bool lastOfLine = horizontal ? row == m_nRows - 1 : col == m_nCols - 1;
            if (!lastOfLine)
                bar->SetScrollPos(position, 0);
        }
    }
    return 1;
}

void CSplitterWnd::OnHScroll(unsigned int nSBCode, unsigned int, CScrollBar* pScrollBar)
{
    // Only a shared bar scrolls its column, and none is ever made.
    if (pScrollBar == nullptr)
        return;
    const int col = pScrollBar->GetDlgCtrlID() - kFirstHorzScrollId;
    if (!InRange(col, m_nCols))
        return;
    const int position = pScrollBar->GetScrollPos();
    for (int row = 0; row < m_nRows; ++row) {
        auto* view = dynamic_cast<CView*>(GetPane(row, col));
        if (view == nullptr)
            continue;
        pScrollBar->SetScrollPos(position, 0);
        view->OnScroll(HorizontalPartOf(nSBCode & 0xFFu), 0, 1);
    }
}

void CSplitterWnd::OnVScroll(unsigned int nSBCode, unsigned int, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        return;
    const int row = pScrollBar->GetDlgCtrlID() - kFirstVertScrollId;
    if (!InRange(row, m_nRows))
        return;
    const int position = pScrollBar->GetScrollPos();
    for (int col = 0; col < m_nCols; ++col) {
        auto* view = dynamic_cast<CView*>(GetPane(row, col));
        if (view == nullptr)
            continue;
        pScrollBar->SetScrollPos(position, 0);
        view->OnScroll(VerticalPartOf((nSBCode & 0xFFu) << 8), 0, 1);
    }
}

// ---------------------------------------------------------------------------
// Window

void CSplitterWnd::OnSplitterWidgetGone()
{
    QObject::disconnect(m_widgetGone);
    MacDestroy();
}

int CSplitterWnd::DestroyWindow()
{
    QObject::disconnect(m_widgetGone);
    MacDestroy();
    const int result = CWnd::DestroyWindow();
    // The parent no longer finds a splitter that is gone.
    if (m_pParentWnd != nullptr)
        m_pParentWnd->MacRemoveChild(this);
    return result;
}

void CSplitterWnd::OnDestroy()
{
    // The frame's teardown reaches its children here.
    MacDestroy();
    CWnd::OnDestroy();
}

int CSplitterWnd::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    CWnd::OnNcCreate(lpCreateStruct);
    if (CWnd* parent = GetParent())
        parent->ModifyStyleEx(kClientEdge, 0, kFrameChanged);
    return 1;
}

void CSplitterWnd::OnSize(unsigned int nType, int cx, int cy)
{
    if (nType != 1 && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

LRESULT CSplitterWnd::OnDisplayChange(WPARAM, LPARAM)
{
    if (!IsIconic() && IsWindowVisible())
        RecalcLayout();
    return 0;
}

int CSplitterWnd::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (pWnd == this && nHitTest == 1 && !m_bTracking)
        return 1;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnPaint()
{
    OnDrawSplitter(nullptr, vSplitterBox, CRect(0, 0, 0, 0));
    OnDrawSplitter(nullptr, hSplitterBox, CRect(0, 0, 0, 0));
    DrawAllSplitBars(nullptr, 0, 0);
}

int CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return 1;
    CWnd* parent = GetParent();
    return parent != nullptr && parent->SendMessage(WM_COMMAND, wParam, lParam) == 0 ? 1 : 0;
}

int CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return 1;
    CWnd* parent = GetParent();
    const LRESULT result = parent != nullptr ? parent->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
    if (pResult != nullptr)
        *pResult = result;
    return 1;
}

} // namespace qn
