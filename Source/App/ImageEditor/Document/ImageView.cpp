#include "ImageView.h"

#include "ImageDoc.h"
#include "PageRaster.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/Quillatone4App.h"

#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Recognition/Run/RecognitionDlg.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>

namespace qn {

IMPLEMENT_DYNCREATE(CImageFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CImageView, CScrollView)

namespace {

constexpr unsigned int kIdsPagePane = 24695;
constexpr unsigned int kIdsFailedToSave = 61700;
constexpr unsigned int kShiftFlag = 0x4;
constexpr unsigned int kControlFlag = 0x8;

CRect Normalized(const CPoint& a, const CPoint& b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

CImageView::CImageView() = default;
CImageView::~CImageView() = default;

CImageDoc* CImageView::GetDocument() const
{
    return dynamic_cast<CImageDoc*>(m_pDocument);
}

// --- zoom and coordinates ------------------------------------------------------------

CPoint CImageView::DeviceToImage(const CPoint& point) const
{
    const double f = GetZoom() / 100.0;
    return CPoint(static_cast<int>(point.x / f), static_cast<int>(point.y / f));
}

CPoint CImageView::ImageToDevice(const CPoint& point) const
{
    const double f = GetZoom() / 100.0;
    return CPoint(static_cast<int>(point.x * f), static_cast<int>(point.y * f));
}

CRect CImageView::DeviceToImage(const CRect& rect) const
{
    const CPoint a = DeviceToImage(CPoint(rect.left, rect.top));
    const CPoint b = DeviceToImage(CPoint(rect.right, rect.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CRect CImageView::ImageToDevice(const CRect& rect) const
{
    const CPoint a = ImageToDevice(CPoint(rect.left, rect.top));
    const CPoint b = ImageToDevice(CPoint(rect.right, rect.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CPoint CImageView::ClientToDevice(const CPoint& client) const
{
    const CPoint scroll = GetDeviceScrollPosition();
    return CPoint(client.x + scroll.x, client.y + scroll.y);
}

CPoint CImageView::ClientToImage(const CPoint& client) const
{
    return DeviceToImage(ClientToDevice(client));
}

void CImageView::ZoomIn()
{
    if (m_zoomIndex <= 10)
        OnRangeZoom(kIdZoomFirst + static_cast<unsigned>(m_zoomIndex) + 1);
}

void CImageView::ZoomOut()
{
    if (m_zoomIndex > 0)
        OnRangeZoom(kIdZoomFirst + static_cast<unsigned>(m_zoomIndex) - 1);
}

void CImageView::OnRangeZoom(unsigned int id)
{
    if (id < kIdZoomFirst || id >= kIdZoomFirst + kZoomSeq.size())
        return;
    // What the user looks at stays where it is: the selection's middle, or
    // the point of the page under the middle of the window.
    const bool shown = GetSafeHwnd() != nullptr && GetDocument() != nullptr && GetDocument()->GetCurrPage() != nullptr;
    CPoint anchor;
    if (shown) {
        CRect client;
        GetClientRect(&client);
        anchor = !m_selection.IsRectEmpty() ? m_selection.CenterPoint()
                                            : ClientToImage(CPoint(client.Width() / 2, client.Height() / 2));
    }
    ZoomTo(static_cast<int>(id - kIdZoomFirst));
    if (shown)
        CenterAtPoint(anchor);
}

void CImageView::ZoomTo(int index)
{
    m_zoomIndex = index;
    if (CImageDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr);
}

// --- selection ---------------------------------------------------------------------

void CImageView::SetSelection(const CRect& rect)
{
    m_selection = Normalized(CPoint(rect.left, rect.top), CPoint(rect.right, rect.bottom));
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CImageView::SetSelEmpty()
{
    if (CImageDoc* doc = GetDocument())
        doc->ReleaseClip();
    m_selection = CRect();
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

bool CImageView::SelectionCommandsEnabled() const
{
    const CImageDoc* doc = GetDocument();
    return doc != nullptr && doc->GetEditMode() == CImageDoc::kModeSelect && !m_selection.IsRectEmpty();
}

// --- drawing -----------------------------------------------------------------------

int CImageView::UpdateBitmap(CBitmap& raster, const IMGSTRUCT* image, const CRect& source, const CRect& target)
{
    if (image == nullptr || image->dib == nullptr || image->bits == nullptr)
        return 0;
    const int width = std::max(1, target.Width());
    const int height = std::max(1, target.Height());
    if (GetBitCount(image) == 1)
        return raster.Mac_CreateBWBitmap(width, height, source.Width(), source.Height(), image->bits, false, false)
                   ? 1
                   : 0;
    if (GetBitCount(image) != 8)
        return 0;
    if (width == source.Width() && height == source.Height()) {
        // Pixel for pixel: the rows top-down without their padding.
        std::vector<unsigned char> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), GetLine(image, y),
                        static_cast<std::size_t>(width));
        return raster.Mac_CreateGrayBitmap(width, height, grey.data()) ? 1 : 0;
    }
    return raster.Mac_CreateGrayBitmap(width, height, source.Width(), source.Height(), image->bits, false) ? 1 : 0;
}

void CImageView::OnUpdate(CView*, long long, CObject*)
{
    CImageDoc* doc = GetDocument();
    const IMGSTRUCT* page = doc != nullptr ? doc->GetCurrPage() : nullptr;
    if (page == nullptr)
        return;
    if (!doc->IsPageBW() && !m_conversionProposed) {
        m_conversionProposed = true;
        if (AfxGetMainWnd() != nullptr)
            PostTask([] { QNQtActionManager::Get().PostAction(CImageDoc::kIdConvertToBW); });
    }
    const CRect image(0, 0, GetWidth(page), GetHeight(page));
    const CRect device = ImageToDevice(image);
    SetScrollSizes(1, CSize(device.Width(), device.Height()));
    UpdateBitmap(m_pageRaster, page, image, device);
    if (doc->GetEditMode() != CImageDoc::kModeSelect)
        m_selection = CRect();
    if (doc->GetClip() != nullptr && m_selection.IsRectEmpty())
        doc->ReleaseClip();
    StatusBarZoom();
    StatusBarPage();
    StatusBarSize(CSize(image.Width(), image.Height()));
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
    QNQtActionManager::Get().PostUpdateCommandUI();
}

void CImageView::OnDraw(CDC* pDC)
{
    CImageDoc* doc = GetDocument();
    const IMGSTRUCT* page = doc != nullptr ? doc->GetCurrPage() : nullptr;
    QPainter* painter = pDC != nullptr ? pDC->GetPainter() : nullptr;
    if (page == nullptr || painter == nullptr || !m_pageRaster.IsValid())
        return;
    // The painter is moved to the scroll position: below, the page, its clip
    // and the tools draw in pixels of the whole zoomed page.
    const CPoint origin = pDC->SetViewportOrg(0, 0);
    painter->save();
    painter->translate(origin.x, origin.y);
    const QPixmap& pixmap = m_pageRaster;
    painter->drawPixmap(0, 0, pixmap);
    if (const ImgPtr shown = doc->ClipAsPageKind()) {
        const IMGSTRUCT* clip = shown.get();
        CBitmap clipRaster;
        const CRect source(0, 0, GetWidth(clip), GetHeight(clip));
        const CRect target = ImageToDevice(CRect(m_clipAt.x, m_clipAt.y, m_clipAt.x + source.Width(),
                                                 m_clipAt.y + source.Height()));
        if (UpdateBitmap(clipRaster, clip, source, target) != 0) {
            if (doc->GetROP() == CImageDoc::kPasteTransparent)
                clipRaster.Mac_MakeGrayTransparent();
            const QPixmap& clipPixmap = clipRaster;
            painter->drawPixmap(target.left, target.top, clipPixmap);
        }
    }
    DrawTool(pDC);
    painter->restore();
    pDC->SetViewportOrg(origin.x, origin.y);
}

void CImageView::DrawTool(CDC* pDC) const
{
    const CImageDoc* doc = GetDocument();
    QPainter* painter = pDC != nullptr ? pDC->GetPainter() : nullptr;
    if (doc == nullptr || painter == nullptr)
        return;
    // The tools draw in the painter's own pixels, as the page above, and
    // without smoothing, so that NOT-XOR turns every pixel exactly once.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const CPoint origin = pDC->SetViewportOrg(0, 0);
    const int mode = pDC->GetROP2();
    CPen* const oldPen = pDC->GetCurrentPen();
    // A pen as wide on the screen as the page's pen at this zoom.
    const int zoomedWidth = std::max(1, static_cast<int>(std::ceil(GetZoom() / 100.0 * doc->GetPenWidth())));
    CPen pen;
    if (!m_selection.IsRectEmpty() && m_drag != Drag::Line && m_drag != Drag::Deskew && m_drag != Drag::Brush) {
        pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        pDC->SelectObject(&pen);
        CImgSelection(ImageToDevice(m_selection)).DrawBox(pDC, 0);
    } else if (m_drag == Drag::Line || m_drag == Drag::Deskew) {
        if (m_drag == Drag::Line)
            pen.CreatePen(PS_SOLID, zoomedWidth, RGB(0, 0, 0));
        else
            pen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        pDC->SelectObject(&pen);
        pDC->SetROP2(R2_NOTXORPEN);
        const CPoint a = ImageToDevice(m_dragStart);
        const CPoint b = ImageToDevice(m_dragNow);
        pDC->MoveTo(a.x, a.y);
        pDC->LineTo(b.x, b.y);
    } else if (m_drag == Drag::Brush && m_stroke.size() > 1) {
        pen.CreatePen(PS_SOLID, zoomedWidth, static_cast<COLORREF>(doc->GetPenColor()));
        pDC->SelectObject(&pen);
        pDC->SetROP2(R2_COPYPEN);
        const CPoint first = ImageToDevice(m_stroke.front());
        pDC->MoveTo(first.x, first.y);
        for (std::size_t i = 1; i < m_stroke.size(); ++i) {
            const CPoint next = ImageToDevice(m_stroke[i]);
            pDC->LineTo(next.x, next.y);
        }
    }
    pDC->SetROP2(mode);
    pDC->SelectObject(oldPen);
    pDC->SetViewportOrg(origin.x, origin.y);
    painter->restore();
}

// --- status panes ------------------------------------------------------------------

namespace {

CStatusBarMac* StatusBarOf(const CWnd* view)
{
    auto* frame = view != nullptr ? dynamic_cast<CFrameWnd*>(view->GetParentFrame()) : nullptr;
    return frame != nullptr ? frame->GetStatusBar() : nullptr;
}

} // namespace

void CImageView::StatusBarZoom()
{
    if (CStatusBarMac* bar = StatusBarOf(this))
        bar->SetPaneText(kPaneZoom, CString((std::to_string(GetZoom()) + "%").c_str()));
}

void CImageView::StatusBarPage()
{
    CImageDoc* doc = GetDocument();
    CStatusBarMac* bar = StatusBarOf(this);
    if (doc == nullptr || bar == nullptr)
        return;
    CString format;
    format.LoadStringA(kIdsPagePane);
    char text[64];
    std::snprintf(text, sizeof text, format.GetString(), doc->GetPageNum() + 1, doc->GetNumPages());
    bar->SetPaneText(kPanePage, CString(text));
}

void CImageView::StatusBarPosition(const CPoint& imagePoint)
{
    if (CStatusBarMac* bar = StatusBarOf(this))
        bar->SetPaneText(kPanePosition,
                         CString((std::to_string(imagePoint.x) + "," + std::to_string(imagePoint.y)).c_str()));
}

void CImageView::StatusBarSize(const CSize& size)
{
    if (CStatusBarMac* bar = StatusBarOf(this))
        bar->SetPaneText(kPaneSize, CString((std::to_string(std::abs(size.cx)) + "x" +
                                             std::to_string(std::abs(size.cy))).c_str()));
}

// --- activation and creation ----------------------------------------------------------

void CImageView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate != 0 && GetDocument() != nullptr && GetDocument()->GetCurrPage() != nullptr) {
        StatusBarZoom();
        StatusBarPage();
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->ViewActivated(CMainFrame::kViewKindImage, false);
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

int CImageView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) {
        if (frame->GetStatusBar() == nullptr) {
            if (CStatusBarMac* bar = frame->MacCreateStatusBar(10)) {
                for (int pane : {kPanePage, kPanePosition, kPaneSize})
                    bar->SetPaneSize(pane, 100);
                for (int pane = 4; pane <= 8; ++pane)
                    bar->SetPaneSize(pane, 0);
                bar->SetPaneSize(kPaneZoom, 30);
            }
        }
    }
    return 0;
}

// --- printing ----------------------------------------------------------------------

int CImageView::OnPreparePrinting(CPrintInfo* pInfo)
{
    const CImageDoc* doc = GetDocument();
    if (pInfo == nullptr || doc == nullptr || doc->GetNumPages() == 0)
        return 0;
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<unsigned int>(doc->GetNumPages()));
    return DoPreparePrinting(pInfo);
}

CRect CImageView::PrintTarget(const CRect& printable, int width, int height)
{
    if (width <= 0 || height <= 0 || printable.Width() <= 0 || printable.Height() <= 0)
        return CRect();
    const double ratio = static_cast<double>(width) / height;
    int targetWidth = printable.Width();
    int targetHeight = static_cast<int>(targetWidth / ratio);
    if (targetHeight > printable.Height()) {
        targetHeight = printable.Height();
        targetWidth = static_cast<int>(targetHeight * ratio);
    }
    const int left = printable.left + (printable.Width() - targetWidth) / 2;
    const int top = printable.top + (printable.Height() - targetHeight) / 2;
    return CRect(left, top, left + targetWidth, top + targetHeight);
}

void CImageView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    const CImageDoc* doc = GetDocument();
    QPainter* painter = pDC != nullptr ? pDC->GetPainter() : nullptr;
    if (doc == nullptr || pInfo == nullptr || painter == nullptr)
        return;
    const IMGSTRUCT* page = doc->GetPage(static_cast<int>(pInfo->m_nCurPage) - 1);
    if (page == nullptr)
        return;
    // The painter's origin is the printable area's corner.
    CRect printable(0, 0, pInfo->m_rectDraw.Width(), pInfo->m_rectDraw.Height());
    if (printable.IsRectEmpty()) {
        const QRect viewport = painter->viewport();
        printable = CRect(viewport.left(), viewport.top(), viewport.right() + 1, viewport.bottom() + 1);
    }
    const CRect target = PrintTarget(printable, GetWidth(page), GetHeight(page));
    if (target.IsRectEmpty())
        return;
    const QImage picture = PageAreaToGrey(page, PageRect(page));
    painter->drawImage(QRect(target.left, target.top, target.Width(), target.Height()), picture);
}

// --- the tools ---------------------------------------------------------------------

void CImageView::DropFloatingClip()
{
    CImageDoc* doc = GetDocument();
    if (doc != nullptr && doc->GetClip() != nullptr)
        doc->DropClip(m_clipAt);
    m_selection = CRect();
}

void CImageView::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrPage() == nullptr) {
        CScrollView::OnLButtonDown(nFlags, point);
        return;
    }
    const CPoint at = ClientToImage(point);
    m_dragStart = at;
    m_dragNow = at;
    switch (doc->GetEditMode()) {
    case CImageDoc::kModeSelect: {
        const CPoint device = ClientToDevice(point);
        CImgSelection band(ImageToDevice(m_selection));
        const int handle = band.DetermineMode(device);
        if (handle == CImgSelection::kMove || (handle != CImgSelection::kNone && doc->GetClip() != nullptr)) {
            // Dragging the selection lifts it into the floating clip (a
            // copy with Control), which moves with the mouse.
            BeginMove((nFlags & kControlFlag) == 0);
        } else if (handle != CImgSelection::kNone) {
            // An edge or a corner: the band is resized.
            m_band = band;
            m_band.Begin(device, nullptr, handle, 0);
            m_drag = Drag::Resize;
        } else {
            DropFloatingClip();
            m_band = CImgSelection();
            m_band.Begin(device, nullptr, CImgSelection::kNone, 0);
            m_drag = Drag::Select;
        }
        break;
    }
    case CImageDoc::kModeLine: m_drag = Drag::Line; break;
    case CImageDoc::kModeBrush:
        m_drag = Drag::Brush;
        m_stroke.assign(1, at);
        break;
    case CImageDoc::kModeDeskew: m_drag = Drag::Deskew; break;
    case CImageDoc::kModeZoom: ZoomAround(at, +1); break;
    default: break;
    }
    SetCapture();
}

void CImageView::OnMouseMove(unsigned int nFlags, CPoint point)
{
    const CPoint at = ClientToImage(point);
    m_lastMouse = point;
    StatusBarPosition(at);
    if (m_drag == Drag::None) {
        OnSetCursor(this, 1, 0);
        CScrollView::OnMouseMove(nFlags, point);
        return;
    }
    AutomaticScroll(point);
    m_dragNow = at;
    switch (m_drag) {
    case Drag::Select:
    case Drag::Resize: {
        m_band.Update(ClientToDevice(point));
        const CRect band = DeviceToImage(m_band.m_rect);
        m_selection = Normalized(CPoint(band.left, band.top), CPoint(band.right, band.bottom));
        break;
    }
    case Drag::Move: {
        const CPoint shift(at.x - m_dragStart.x, at.y - m_dragStart.y);
        m_clipAt = CPoint(m_clipAtStart.x + shift.x, m_clipAtStart.y + shift.y);
        m_selection = CRect(m_clipAt.x, m_clipAt.y, m_clipAt.x + m_selection.Width(),
                            m_clipAt.y + m_selection.Height());
        break;
    }
    case Drag::Brush: m_stroke.push_back(at); break;
    default: break;
    }
    Invalidate(0);
}

void CImageView::AutomaticScroll(const CPoint& client)
{
    if (GetSafeHwnd() == nullptr)
        return;
    constexpr int kEdge = 10;
    CRect area;
    GetClientRect(&area);
    const bool nearLeft = client.x < area.left + kEdge;
    const bool nearRight = client.x > area.right - kEdge;
    const bool nearTop = client.y < area.top + kEdge;
    const bool nearBottom = client.y > area.bottom - kEdge;
    const int dx = nearRight == nearLeft ? 0 : nearRight ? kEdge : -kEdge;
    const int dy = nearBottom == nearTop ? 0 : nearBottom ? kEdge : -kEdge;
    if (dx != 0 || dy != 0)
        OnScrollBy(CSize(dx, dy), 1);
}

void CImageView::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    ReleaseCapture();
    CImageDoc* doc = GetDocument();
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (doc == nullptr || drag == Drag::None) {
        CScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    const CPoint at = ClientToImage(point);
    switch (drag) {
    case Drag::Select:
    case Drag::Resize: {
        m_band.Update(ClientToDevice(point));
        m_band.End(1);
        const CRect page(0, 0, GetWidth(doc->GetCurrPage()), GetHeight(doc->GetCurrPage()));
        CRect band = DeviceToImage(m_band.m_rect);
        band.IntersectRect(band, page);
        m_selection = band;
        break;
    }
    case Drag::Line: doc->DrawStroke({m_dragStart, at}); break;
    case Drag::Brush:
        m_stroke.push_back(at);
        doc->DrawStroke(m_stroke);
        m_stroke.clear();
        break;
    case Drag::Deskew:
        doc->Deskew(m_dragStart, at);
        doc->SwitchOffTemporaryModes();
        break;
    default: break;
    }
    Invalidate(0);
    QNQtActionManager::Get().PostUpdateCommandUI();
}

void CImageView::BeginMove(bool cut)
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    if (doc->GetClip() == nullptr) {
        m_clipAt = CPoint(m_selection.left, m_selection.top);
        if (doc->CreateClip(m_selection) != 0 && cut)
            doc->EraseRect(m_selection, 0);
    }
    m_clipAtStart = m_clipAt;
    m_drag = Drag::Move;
}

void CImageView::ZoomAround(const CPoint& imagePoint, int step)
{
    const int index = m_zoomIndex + step;
    // Clicks stop at 10 %: the keys, the wheel and the commands reach 8 %.
    if (index < 1 || index >= static_cast<int>(kZoomSeq.size()))
        return;
    const CWaitStatusText wait;
    ZoomTo(index);
    CenterAtPoint(imagePoint);
}

void CImageView::CenterAtPoint(const CPoint& imagePoint)
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrPage() == nullptr || GetSafeHwnd() == nullptr)
        return;
    const CPoint device = ImageToDevice(imagePoint);
    CRect client;
    GetClientRect(&client);
    ScrollToPosition(CPoint(std::max(0, device.x - client.Width() / 2), std::max(0, device.y - client.Height() / 2)));
}

void CImageView::OnRButtonDown(unsigned int nFlags, CPoint point)
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrPage() == nullptr) {
        CScrollView::OnRButtonDown(nFlags, point);
        return;
    }
    const CPoint at = ClientToImage(point);
    if (doc->GetEditMode() == CImageDoc::kModeZoom) {
        ZoomAround(at, -1);
    } else if (doc->GetEditMode() == CImageDoc::kModeSelect && doc->GetClip() == nullptr &&
               CImgSelection(ImageToDevice(m_selection)).DetermineMode(ClientToDevice(point)) == CImgSelection::kMove) {
        // A right drag moves a copy: the page keeps its pixels.
        m_dragStart = at;
        BeginMove(false);
        SetCapture();
    }
    CScrollView::OnRButtonDown(nFlags, point);
}

void CImageView::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    if (m_drag == Drag::Move) {
        ReleaseCapture();
        m_drag = Drag::None;
        Invalidate(0);
    }
    CScrollView::OnRButtonUp(nFlags, point);
}

int CImageView::CursorAt(const CPoint& client) const
{
    constexpr int kArrow = 32512;
    const CImageDoc* doc = GetDocument();
    if (doc == nullptr)
        return kArrow;
    switch (doc->GetEditMode()) {
    case CImageDoc::kModeLine:
    case CImageDoc::kModeBrush:
    case CImageDoc::kModeDeskew: return 292;
    case CImageDoc::kModeZoom: return 20603;
    case CImageDoc::kModeSelect: {
        const int handle = m_drag == Drag::Move ? CImgSelection::kMove
                                                 : CImgSelection(ImageToDevice(m_selection)).DetermineMode(ClientToDevice(client));
        if (doc->GetClip() != nullptr && handle != CImgSelection::kMove)
            return kArrow;
        // Arrow, move, west-east, north-south, the two diagonals.
        constexpr int kByHandle[] = {kArrow, 32646, 32644, 32644, 32645, 32645, 32642, 32642, 32643, 32643};
        return handle >= 0 && handle < 10 ? kByHandle[handle] : kArrow;
    }
    default: return kArrow;
    }
}

int CImageView::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (nHitTest != 1)
        return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(CursorAt(m_lastMouse)))));
    return 1;
}

void CImageView::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    const CImageDoc* doc = GetDocument();
    const bool page = doc != nullptr && doc->GetCurrPage() != nullptr;
    // Arrows scroll a line, with Shift a page: the scroll bar's codes, the
    // other direction's 0xFF.
    const unsigned int step = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0 ? 2u : 0u;
    switch (nChar) {
    case 0x25: if (page) OnScroll(0xFF00u | step, 0); break;
    case 0x27: if (page) OnScroll(0xFF00u | (step + 1), 0); break;
    case 0x26: if (page) OnScroll((step << 8) | 0xFFu, 0); break;
    case 0x28: if (page) OnScroll(((step + 1) << 8) | 0xFFu, 0); break;
    case 0x6B: ZoomIn(); break;
    case 0x6D: ZoomOut(); break;
    default: break;
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

int CImageView::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if ((nFlags & kControlFlag) != 0) {
        if (zDelta > 0)
            ZoomIn();
        else
            ZoomOut();
    }
    (void)kShiftFlag;
    return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
}

// --- commands ----------------------------------------------------------------------

void CImageView::OnCrop()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || !SelectionCommandsEnabled())
        return;
    doc->Crop(m_selection, 1);
    m_selection = CRect();
    doc->UpdateAllViews(nullptr);
}

void CImageView::OnEditCopy()
{
    if (CImageDoc* doc = GetDocument())
        doc->CopyClip(m_selection);
}

void CImageView::OnEditPaste()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->PasteClip() == 0)
        return;
    const CPoint scroll = DeviceToImage(GetDeviceScrollPosition());
    m_clipAt = scroll;
    const IMGSTRUCT* clip = doc->GetClip();
    m_selection = CRect(scroll.x, scroll.y, scroll.x + GetWidth(clip), scroll.y + GetHeight(clip));
    doc->UpdateAllViews(nullptr);
}

void CImageView::OnEditCut()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || !SelectionCommandsEnabled())
        return;
    if (doc->GetClip() != nullptr) {
        doc->CopyClip(m_selection);
        doc->ReleaseClip();
    } else if (doc->CopyClip(m_selection) != 0) {
        doc->EraseRect(m_selection, 1);
    }
    m_selection = CRect();
    doc->UpdateAllViews(nullptr);
}

void CImageView::OnEditClear()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || !SelectionCommandsEnabled())
        return;
    if (doc->GetClip() != nullptr)
        doc->ReleaseClip();
    else
        doc->EraseRect(m_selection, 1);
    m_selection = CRect();
    doc->UpdateAllViews(nullptr);
}

void CImageView::OnEditSelectAll()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetCurrPage() == nullptr)
        return;
    DropFloatingClip();
    doc->SetEditMode(CImageDoc::kModeSelect);
    m_selection = CRect(0, 0, GetWidth(doc->GetCurrPage()), GetHeight(doc->GetCurrPage()));
    doc->UpdateAllViews(nullptr);
}

void CImageView::OnCancel()
{
    if (CImageDoc* doc = GetDocument())
        doc->ReleaseClip();
    m_drag = Drag::None;
    m_stroke.clear();
    SetSelEmpty();
}

void CImageView::OnLineWidth()
{
    constexpr unsigned int kLineWidthMenu = 847;
    CMenu menu;
    if (!menu.LoadMenu(kLineWidthMenu))
        return;
    CPoint at(0, 0);
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CQNToolBtn* button = main != nullptr ? main->GetLineWidthButton() : nullptr;
    if (button != nullptr && button->GetSafeHwnd() != nullptr) {
        const QPoint corner = button->GetSafeHwnd()->mapToGlobal(QPoint(0, button->GetSafeHwnd()->height()));
        at = CPoint(corner.x(), corner.y());
    } else {
        ClientToScreen(&at);
    }
    menu.TrackPopupMenu(0, at.x, at.y, this);
    menu.DestroyMenu();
    if (CImageDoc* doc = GetDocument())
        doc->SwitchOffTemporaryModes();
}

void CImageView::OnRecognition()
{
    CImageDoc* doc = GetDocument();
    CWinApp* app = AfxGetApp();
    if (doc == nullptr || app == nullptr)
        return;
    // A changed page (thresholded, cleaned, turned) is recognized from a
    // working copy beside the user's file, which is never written over: a
    // grey scan stays the scan it was.
    CString recognized = doc->GetPathName();
    int mayUse = 1;
    if (doc->IsModified() && !recognized.IsEmpty()) {
        const QString question =
            QObject::tr("The image as you changed it is recognized from a working copy saved beside it; "
                        "%1 stays as it is.\nRecognize the working copy?")
                .arg(QFileInfo(FileNameToQString(recognized)).fileName());
        if (AfxMessageBox(question.toUtf8().constData(), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
        const CString copy = doc->WriteWorkingCopy();
        if (copy.IsEmpty()) {
            AfxMessageBox(QObject::tr("The working copy could not be written beside %1: nothing was recognized.")
                              .arg(FileNameToQString(recognized))
                              .toUtf8()
                              .constData(),
                          MB_ICONEXCLAMATION);
            return;
        }
        AfxMessageBox(QObject::tr("The working copy is %1.").arg(FileNameToQString(copy)).toUtf8().constData(),
                      MB_OK | MB_ICONINFORMATION);
        recognized = copy;
    } else if (doc->IsModified()) {
        // A page that has no file yet is saved under a name the user gives.
        mayUse = doc->SaveModified();
        recognized = doc->GetPathName();
    }
    const int before = app->GetOpenDocumentCount();
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr)
        frame->ShowWindow(0);
    g_ImageEditorRecogFile = recognized;
    if (auto* quillatone = CQuillatone4App::GetInstance())
        quillatone->OnRecognition();
    g_ImageEditorRecogFile.Empty();
    if (mayUse != 0 && app->GetOpenDocumentCount() > before)
        doc->OnCloseDocument();
    else if (frame != nullptr)
        frame->ShowWindow(5);
}

void CImageView::OnFileSaveAsPdf()
{
    CImageDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetNumPages() == 0)
        return;
    // The proposal: the document's name with ".pdf", in its folder.
    QString proposal = FileNameToQString(doc->GetPathName());
    if (proposal.isEmpty())
        proposal = QString(doc->GetTitle());
    if (!proposal.isEmpty()) {
        const QFileInfo named(proposal);
        proposal = named.dir().filePath(named.completeBaseName() + QLatin1String(".pdf"));
    }
    QNQtFileDialog::Filter chosen = QNQtFileDialog::FilterPdf;
    QString path = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterPdf, QNQtFileDialog::FilterPdf, proposal, &chosen);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QLatin1String(".pdf");

    // The pages go to a file made beside the target, which takes the
    // target's place only when every page was written.
    const std::string target = FileNameFromQString(path).toStdString();
    CFileBeside output(target.c_str());
    if (!output.IsOpen()) {
        AfxMessageBox(kIdsFailedToSave, MB_ICONEXCLAMATION);
        return;
    }
    m_pdfOutput = output.Path().c_str();
    OnFilePrint();
    m_pdfOutput.Empty();
    switch (GetLastPrintOutcome()) {
    case PrintOutcome::Printed:
        if (!output.Commit())
            AfxMessageBox(kIdsFailedToSave, MB_ICONEXCLAMATION);
        break;
    case PrintOutcome::Failed:
        // Printing said why it could not start; a failure later is told here.
        AfxMessageBox(kIdsFailedToSave, MB_ICONEXCLAMATION);
        break;
    case PrintOutcome::None:
        break;
    }
}

void CImageView::OnUpdateFileSaveAsPdf(CCmdUI* pCmdUI)
{
    const CImageDoc* doc = GetDocument();
    pCmdUI->Enable(doc != nullptr && doc->GetNumPages() > 0 ? 1 : 0);
}

void CImageView::OnUpdateCrop(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectionCommandsEnabled() ? 1 : 0);
}

void CImageView::OnUpdateRangeZoom(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(pCmdUI->m_nID == kIdZoomFirst + static_cast<unsigned>(m_zoomIndex) ? 1 : 0);
}

void CImageView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    pCmdUI->Enable(clipboard != nullptr && !clipboard->image().isNull() ? 1 : 0);
}

void CImageView::RegisterActions(QNQtActionManager& registry)
{
    using V = CImageView;
    for (unsigned int i = 0; i < kZoomSeq.size(); ++i) {
        const unsigned int id = kIdZoomFirst + i;
        registry.RegisterAction<V>(id, [id](V* view) { view->OnRangeZoom(id); }, &V::OnUpdateRangeZoom);
    }
    registry.RegisterAction<V>(kIdCrop, &V::OnCrop, &V::OnUpdateCrop);
    registry.RegisterAction<V>(kIdCopy, &V::OnEditCopy, &V::OnUpdateCrop);
    registry.RegisterAction<V>(kIdPaste, &V::OnEditPaste, &V::OnUpdateEditPaste);
    registry.RegisterAction<V>(kIdCut, &V::OnEditCut, &V::OnUpdateCrop);
    registry.RegisterAction<V>(kIdClear, &V::OnEditClear, &V::OnUpdateCrop);
    registry.RegisterAction<V>(kIdSelectAll, &V::OnEditSelectAll);
    registry.RegisterAction<V>(kIdCancel, &V::OnCancel);
    registry.RegisterAction<V>(kIdPrint, &V::OnFilePrint);
    registry.RegisterAction<V>(kIdSaveAsPdf, &V::OnFileSaveAsPdf, &V::OnUpdateFileSaveAsPdf);
    registry.RegisterAction<V>(kIdLineWidth, &V::OnLineWidth);
    registry.RegisterAction<V>(kIdRecognition, &V::OnRecognition);
}

} // namespace qn
