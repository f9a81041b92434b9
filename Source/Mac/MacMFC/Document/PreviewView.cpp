#include "Mac/MacMFC/Document/PreviewView.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/Document/PrintPageDC.h"
#include "Mac/MacMFC/GDI/PaintDC.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>

namespace qn {

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

namespace {

constexpr unsigned int kPreviewPane = 0xE900;
constexpr unsigned int kIdsOnePage = 61506;
constexpr unsigned int kIdsTwoPages = 61505;
constexpr int kIdPreviewPrint = 58116;
constexpr int kIdcMagnify = 30978;
constexpr int kIdcArrow = 32512;
constexpr unsigned int kHitClient = 1;
constexpr unsigned int kUncountedPages = CPrintInfo::kUncountedMaxPage;
// Room around a page and the width of its shadow.
constexpr int kPageGap = 8;
constexpr int kShadow = 3;

enum : unsigned int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kTop = 6,
    kBottom = 7
};

void* CursorResource(int id)
{
    return LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)));
}

CString LoadedString(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

} // namespace

int _AfxPreviewCloseProc(CFrameWnd* pFrameWnd)
{
    if (pFrameWnd == nullptr)
        return 0;
    if (auto* view = dynamic_cast<CPreviewView*>(pFrameWnd->GetDlgItem(static_cast<int>(kPreviewPane))))
        view->OnPreviewClose();
    return 0;
}

CPreviewView::CPreviewView()
{
    m_nMapMode = 1;
    m_bCenter = 1;
}

CPreviewView::~CPreviewView()
{
    delete m_pPreviewDC;
    m_dcPrint.Detach();
    delete m_pPreviewInfo;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context != nullptr)
        m_pOrigView = context->m_pLastView;
    return 0;
}

int CPreviewView::SetPrintView(CView* pPrintView)
{
    if (pPrintView == nullptr)
        return 0;
    delete m_pPreviewInfo;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = 1;
    m_pPrintView = pPrintView;
    if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo)) {
        m_pPrintView = nullptr;
        return 0;
    }
    if (m_pPreviewDC == nullptr)
        m_pPreviewDC = new CPreviewDC;
    const CWinApp* app = AfxGetApp();
    m_nPages = app != nullptr && app->GetPreviewPageCount() == 2 ? 2 : 1;
    m_nZoomOutPages = m_nPages;
    m_nZoomState = ZOOM_OUT;
    SetCurrentPage(m_pPreviewInfo->GetMinPage(), 1);
    return 1;
}

CSize CPreviewView::CalcScaleRatio(CSize screenSize, CSize actualSize)
{
    if (actualSize.cy != 0 && screenSize.cx < MulDiv(actualSize.cx, screenSize.cy, actualSize.cy))
        return CSize(screenSize.cx, actualSize.cx);
    return CSize(screenSize.cy, actualSize.cy);
}

CSize CPreviewView::CalcPageDisplaySize()
{
    CSize size(0, 0);
    CSize bars(0, 0);
    GetTrueClientSize(size, bars);
    if (m_nZoomState == ZOOM_OUT && m_pPreviewInfo != nullptr && m_pPreviewInfo->HasPageCount() &&
        m_pPreviewInfo->GetMaxPage() != m_pPreviewInfo->GetMinPage())
        size.cx -= bars.cx;
    m_nSecondPageOffset = (size.cx - kPageGap) / 2;
    size.cx = m_nPages == 2 ? (size.cx - 3 * kPageGap) / 2 : size.cx - 2 * kPageGap;
    size.cy -= 2 * kPageGap;
    return size;
}

void CPreviewView::SetScaledSize(unsigned int nPage)
{
    PAGE_INFO& page = m_pPageInfo[nPage];
    const CSize zoomOut = page.sizeZoomOutRatio;
    const bool smaller = zoomOut.cx < zoomOut.cy;
    switch (m_nZoomState) {
    case ZOOM_IN:
        page.sizeScaleRatio = smaller ? CSize(1, 1) : CSize(2 * zoomOut.cx - zoomOut.cy, zoomOut.cy);
        break;
    case ZOOM_MIDDLE:
        page.sizeScaleRatio = smaller ? CSize((zoomOut.cx + zoomOut.cy) / 2, zoomOut.cy)
                                      : CSize((3 * zoomOut.cx - zoomOut.cy) / 2, zoomOut.cy);
        break;
    default: page.sizeScaleRatio = zoomOut; break;
    }

    const CSize ratio = page.sizeScaleRatio;
    const int width = MulDiv(page.sizeUnscaled.cx, ratio.cx, ratio.cy);
    const int height = MulDiv(page.sizeUnscaled.cy, ratio.cx, ratio.cy);
    page.rectScreen = CRect(kPageGap, kPageGap, width + kPageGap + kShadow, height + kPageGap + kShadow);

    if (m_nZoomState != ZOOM_OUT) {
        const CSize total(page.rectScreen.Width() + 2 * kPageGap, page.rectScreen.Height() + 2 * kPageGap);
        SetScrollSizes(1, total, m_sizeDisplay, sizeDefault);
        return;
    }
    const CSize difference(m_sizeDisplay.cx - page.rectScreen.Width(), m_sizeDisplay.cy - page.rectScreen.Height());
    page.rectScreen.OffsetRect(difference.cx / 2 - 1, difference.cy / 2 - 1);
    if (nPage == 1)
        page.rectScreen.OffsetRect(m_nSecondPageOffset, 0);
}

void CPreviewView::SetCurrentPage(unsigned int nPage, int bClearRatios)
{
    if (m_pPreviewInfo != nullptr) {
        const unsigned int minPage = m_pPreviewInfo->GetMinPage();
        const unsigned int maxPage = std::max(minPage, m_pPreviewInfo->GetMaxPage());
        m_nCurrentPage = std::clamp(nPage, minPage, maxPage);
    } else {
        m_nCurrentPage = nPage;
    }
    if (m_nZoomState == ZOOM_OUT)
        SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage));
    if (bClearRatios) {
        for (unsigned int i = 0; i < m_nMaxPages; ++i)
            m_pPageInfo[i].sizeScaleRatio.cx = 0;
    }
    Invalidate(1);
}

unsigned int CPreviewView::PageMovedBy(long long nDelta) const
{
    if (m_pPreviewInfo == nullptr)
        return m_nCurrentPage;
    const long long minPage = m_pPreviewInfo->GetMinPage();
    const long long maxPage = std::max<long long>(minPage, m_pPreviewInfo->GetMaxPage());
    return static_cast<unsigned int>(std::clamp<long long>(m_nCurrentPage + nDelta, minPage, maxPage));
}

void CPreviewView::SetZoomState(unsigned int nNewState, unsigned int nPage, CPoint point)
{
    if (nNewState == m_nZoomState)
        return;
    m_nZoomState = nNewState;
    DoZoom(nPage, point);
}

void CPreviewView::DoZoom(unsigned int nPage, CPoint point)
{
    if (m_nZoomState != ZOOM_OUT) {
        m_nPages = 1;
        m_pPageInfo[0].sizeZoomOutRatio = m_pPageInfo[nPage].sizeZoomOutRatio;
        m_pPageInfo[0].sizeUnscaled = m_pPageInfo[nPage].sizeUnscaled;
        SetCurrentPage(m_nCurrentPage + nPage, 0);
        SetScaledSize(0);
        const CSize ratio = m_pPageInfo[0].sizeScaleRatio;
        CPoint centre(MulDiv(point.x, ratio.cx, ratio.cy), MulDiv(point.y, ratio.cx, ratio.cy));
        centre += m_pPageInfo[0].rectScreen.TopLeft();
        CenterOnPoint(centre);
        return;
    }
    m_nPages = m_nZoomOutPages;
    ShowScrollBar(SB_HORZ, 0);
    if (m_pPreviewInfo != nullptr) {
        const unsigned int minPage = m_pPreviewInfo->GetMinPage();
        const unsigned int maxPage = m_pPreviewInfo->GetMaxPage();
        if (maxPage > 0x7FFF) {
            ShowScrollBar(SB_VERT, 0);
        } else if (maxPage - minPage < 0x8000) {
            ShowScrollBar(SB_VERT, 1);
            SCROLLINFO info;
            info.fMask = 0x3;   // range and page
            info.nMin = static_cast<int>(minPage);
            info.nMax = static_cast<int>(maxPage);
            info.nPage = 1;
            if (!SetScrollInfo(SB_VERT, &info, 0))
                SetScrollRange(SB_VERT, info.nMin, info.nMax, 0);
        }
    }
    SetCurrentPage(m_nCurrentPage, 1);
}

int CPreviewView::FindPageRect(CPoint& point, unsigned int& nPage)
{
    if (m_nZoomState != ZOOM_OUT)
        point += GetDeviceScrollPosition();
    for (nPage = 0; nPage < m_nPages; ++nPage) {
        const PAGE_INFO& page = m_pPageInfo[nPage];
        if (!page.rectScreen.PtInRect(point) || page.sizeScaleRatio.cx == 0)
            continue;
        point -= page.rectScreen.TopLeft();
        point.x = MulDiv(point.x, page.sizeScaleRatio.cy, page.sizeScaleRatio.cx);
        point.y = MulDiv(point.y, page.sizeScaleRatio.cy, page.sizeScaleRatio.cx);
        return 1;
    }
    return 0;
}

void CPreviewView::OnLButtonDown(unsigned int, CPoint point)
{
    unsigned int page = 0;
    if (!FindPageRect(point, page))
        return;
    m_nZoomState = (m_nZoomState + 1) % 3;
    DoZoom(page, point);
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState == ZOOM_IN)
        return;
    ++m_nZoomState;
    DoZoom(0, CPoint(0, 0));
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState == ZOOM_OUT)
        return;
    --m_nZoomState;
    DoZoom(0, CPoint(0, 0));
}

void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    if (CWinApp* app = AfxGetApp())
        app->SetPreviewPageCount(static_cast<int>(m_nPages));
    m_nZoomOutPages = m_nPages;
    SetCurrentPage(m_nCurrentPage, 1);
}

void CPreviewView::OnNextPage()
{
    SetCurrentPage(PageMovedBy(1), 1);
}

void CPreviewView::OnPrevPage()
{
    SetCurrentPage(PageMovedBy(-1), 1);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    const unsigned int pages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
    pCmdUI->SetText(LoadedString(pages == 1 ? kIdsOnePage : kIdsTwoPages));
    const bool severalPages = (m_pPreviewInfo != nullptr && m_pPreviewInfo->GetMaxPage() > 1) || m_nPages > 1;
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && severalPages);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    const unsigned int maxPage = m_pPreviewInfo != nullptr ? m_pPreviewInfo->GetMaxPage() : 0;
    pCmdUI->Enable(m_nCurrentPage + m_nPages - 1 < maxPage);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    const unsigned int minPage = m_pPreviewInfo != nullptr ? m_pPreviewInfo->GetMinPage() : 1;
    pCmdUI->Enable(m_nCurrentPage > minPage);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState != ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState != ZOOM_OUT);
}

void CPreviewView::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (m_nZoomState != ZOOM_OUT) {
        CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const long long range = m_pPreviewInfo != nullptr
                                ? (static_cast<long long>(m_pPreviewInfo->GetMaxPage()) -
                                   m_pPreviewInfo->GetMinPage() + 9) / 10
                                : 1;
    switch (nSBCode) {
    case kLineUp: SetCurrentPage(PageMovedBy(-1), 1); break;
    case kLineDown: SetCurrentPage(PageMovedBy(1), 1); break;
    case kPageUp: SetCurrentPage(PageMovedBy(-range), 1); break;
    case kPageDown: SetCurrentPage(PageMovedBy(range), 1); break;
    case kThumbPosition: SetCurrentPage(nPos, 1); break;
    case kTop: SetCurrentPage(PageMovedBy(-static_cast<long long>(m_nCurrentPage)), 1); break;
    case kBottom: SetCurrentPage(PageMovedBy(kUncountedPages), 1); break;
    default: break;
    }
}

void CPreviewView::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (m_nZoomState != ZOOM_OUT)
        CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CPreviewView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nZoomState == ZOOM_OUT) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    if (m_pPageInfo[0].sizeScaleRatio.cx != 0)
        CScrollView::OnPrepareDC(pDC, pInfo);
}

void CPreviewView::OnSize(unsigned int nType, int cx, int cy)
{
    if (m_nZoomState != ZOOM_OUT) {
        m_pageDev = CSize(cx, cy);
        m_lineDev = CSize(cx / 10, cy / 10);
        CScrollView::OnSize(nType, cx, cy);
        return;
    }
    for (unsigned int i = 0; i < m_nMaxPages; ++i)
        m_pPageInfo[i].sizeScaleRatio.cx = 0;
    CWnd::OnSize(nType, cx, cy);
}

void CPreviewView::OnActivateView(int bActivate, CView*, CView*)
{
    if (!bActivate || m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr)
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && m_pToolBar->GetSafeHwnd()->isAncestorOf(focus))
        return;
    if (CWnd* print = m_pToolBar->GetDlgItem(kIdPreviewPrint))
        print->SetFocus();
}

int CPreviewView::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (nHitTest != kHitClient)
        return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    CPoint point(0, 0);
    if (QWidget* widget = GetSafeHwnd())
        point = CPoint(widget->mapFromGlobal(QCursor::pos()));
    unsigned int page = 0;
    if (m_nZoomState != ZOOM_IN && FindPageRect(point, page)) {
        if (m_hMagnifyCursor == nullptr)
            m_hMagnifyCursor = CursorResource(kIdcMagnify);
        SetCursor(m_hMagnifyCursor);
    } else {
        SetCursor(CursorResource(kIdcArrow));
    }
    return 0;
}

CSize CPreviewView::PrinterPageSize() const
{
    const QPrinter& printer = *m_pPreviewInfo->GetPrinter();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return CSize(page.width(), page.height());
}

void CPreviewView::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || pDC->GetPainter() == nullptr || m_pPrintView == nullptr || m_pPreviewInfo == nullptr)
        return;
    m_sizeDisplay = CalcPageDisplaySize();
    for (unsigned int shown = 0; shown < m_nPages; ++shown) {
        const unsigned int page = m_nCurrentPage + shown;
        if (page > m_pPreviewInfo->GetMaxPage())
            break;
        DrawPage(pDC, shown);
    }
}

void CPreviewView::DrawPage(CDC* pDC, unsigned int nShown)
{
    PAGE_INFO& info = m_pPageInfo[nShown];
    info.sizeUnscaled = PrinterPageSize();
    if (info.sizeScaleRatio.cx == 0) {
        info.sizeZoomOutRatio = CalcScaleRatio(m_sizeDisplay, info.sizeUnscaled);
        SetScaledSize(nShown);
    }
    if (info.sizeScaleRatio.cx <= 0 || info.sizeScaleRatio.cy <= 0)
        return;

    QPainter& painter = *pDC->GetPainter();
    const CPoint origin = pDC->GetViewportOrg();
    QRect sheet(info.rectScreen.left, info.rectScreen.top, info.rectScreen.Width() - kShadow,
                info.rectScreen.Height() - kShadow);
    sheet.translate(origin.x, origin.y);

    painter.save();
    painter.fillRect(sheet.translated(kShadow, kShadow), Qt::darkGray);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    painter.scale(static_cast<double>(info.sizeScaleRatio.cx) / info.sizeScaleRatio.cy,
                  static_cast<double>(info.sizeScaleRatio.cx) / info.sizeScaleRatio.cy);
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage + nShown;
    m_pPreviewInfo->m_rectDraw = CRect(0, 0, info.sizeUnscaled.cx, info.sizeUnscaled.cy);
    {
        CPrintPageDC dc(&painter);
        m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
        if (m_pPreviewInfo->m_bContinuePrinting)
            m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    }
    painter.restore();
}

} // namespace qn
