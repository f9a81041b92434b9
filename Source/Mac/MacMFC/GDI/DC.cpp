// The drawing context's state: construction and the painter it owns, the
// list of live contexts, selection, attributes, coordinates and clipping.
#include "Mac/MacMFC/GDI/DC.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/QNQtInMemoryPainter.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>
#include <climits>
#include <utility>

namespace qn {

IMPLEMENT_DYNAMIC(CDC, CObject)

CFont g_DefaultFont;
std::list<CDC*>* CDC::sm_contextsList = nullptr;

namespace {

// The clip region of a context that has never been given one: far larger
// than any device, so that intersecting it with a rectangle gives the rectangle.
constexpr int kUnbounded = 1 << 29;
const CRect kUnboundedClip(-kUnbounded, -kUnbounded, kUnbounded, kUnbounded);

CRect ClientRectOf(const CWnd* pWnd)
{
    CRect client(0, 0, 0, 0);
    pWnd->GetClientRect(&client);
    return client;
}

// Qt's rectangle of the same pixels; empty for an empty or inverted one.
QRect ClipQRect(const CRect& rect)
{
    return rect.IsRectEmpty() ? QRect() : QRect(rect);
}

void SetBrushAlpha(QPainter* painter, int alpha)
{
    if (painter == nullptr)
        return;
    QColor colour = painter->brush().color();
    colour.setAlpha(alpha);
    painter->setBrush(QBrush(colour));
}

} // namespace

// --- Construction ------------------------------------------------------------

void CDC::InitDefaultFont()
{
    if (g_DefaultFont.GetSafeHandle() == nullptr)
        g_DefaultFont.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Geneva");
    m_pCurrentFont = &g_DefaultFont;
}

CDC::CDC()
{
    InitDefaultFont();
    m_clipRgn.SetRectRgn(&kUnboundedClip);
    m_clipRgn.SetClippingOff(true);
    AddSelfToList();
}

CDC::CDC(CWnd* pWnd, void* painter, QPaintEvent* pEvent)
    : m_hDC(static_cast<QPainter*>(painter)),
      m_hAttribDC(static_cast<QPainter*>(painter)),
      m_pPaintEvent(pEvent),
      m_pWnd(pWnd)
{
    m_clipRgn.SetRectRgn(&kUnboundedClip);
    m_clipRgn.SetClippingOff(true);
    Mac_SetupTransparency();
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(RGB(255, 255, 255));
    InitDefaultFont();
    if (pWnd != nullptr)
        SelectClipRgn(nullptr);
    AddSelfToList();
}

CDC::~CDC()
{
    DeleteDC();
    Mac_DeleteRecycledBitmaps();
    RemoveSelfFromList();
    delete[] m_pOffscreenPixels;
    m_pOffscreenPixels = nullptr;
}

void CDC::AddSelfToList()
{
    if (sm_contextsList == nullptr)
        sm_contextsList = new std::list<CDC*>;
    sm_contextsList->push_back(this);
}

bool CDC::RemoveSelfFromList()
{
    if (sm_contextsList == nullptr)
        return false;
    sm_contextsList->remove(this);
    if (sm_contextsList->empty()) {
        delete sm_contextsList;
        sm_contextsList = nullptr;
    }
    return true;
}

// --- The painter ---------------------------------------------------------------

int CDC::Attach(void* painter)
{
    if (painter == nullptr)
        return 0;
    m_hDC = static_cast<QPainter*>(painter);
    SetAttribDC(painter);
    return 1;
}

void* CDC::Detach()
{
    PopClipState();
    ReleaseAttribDC();
    QPainter* painter = m_hDC;
    m_hDC = nullptr;
    if (painter == m_pInMemoryPainter)
        m_pInMemoryPainter = nullptr;
    return painter;
}

int CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return 0;
    PopClipState();
    ReleaseAttribDC();
    DestroyOutputPainter();
    return 1;
}

void CDC::DestroyOutputPainter()
{
    QPainter* painter = m_hDC;
    m_hDC = nullptr;
    if (painter != nullptr && painter == m_pInMemoryPainter) {
        delete m_pInMemoryPainter;
        m_pInMemoryPainter = nullptr;
        return;
    }
    delete painter;
}

void CDC::SetAttribDC(void* painter)
{
    m_hAttribDC = static_cast<QPainter*>(painter);
}

void CDC::SetOutputDC(void* painter)
{
    m_hDC = static_cast<QPainter*>(painter);
}

void CDC::ReleaseAttribDC()
{
    m_hAttribDC = nullptr;
}

void CDC::ReleaseOutputDC()
{
    m_hDC = nullptr;
}

CDC* CDC::FromHandle(void* painter)
{
    if (painter == nullptr || sm_contextsList == nullptr)
        return nullptr;
    for (CDC* pDC : *sm_contextsList) {
        if (pDC == nullptr)
            break;
        if (pDC->m_hDC == painter)
            return pDC;
    }
    return nullptr;
}

// --- Offscreen and bitmap contexts -----------------------------------------

void CDC::PaintIntoPixels(unsigned char* pixels, int width, int height)
{
    // A painter the context made itself over an earlier buffer goes; one
    // handed in by a caller stays the caller's, without the clip state.
    PopClipState();
    if (m_hDC != nullptr && m_hDC == m_pInMemoryPainter)
        DestroyOutputPainter();
    m_pInMemoryPainter = new QNQtInMemoryPainter(pixels, width, height);
    m_hDC = m_pInMemoryPainter;
}

bool CDC::Mac_CreateOffscreenDC(int width, int height)
{
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > INT_MAX / 4)
        return false;
    unsigned char* previousPixels = m_pOffscreenPixels;
    m_pOffscreenPixels = new unsigned char[static_cast<size_t>(width) * static_cast<size_t>(height) * 4];
    m_nOffscreenWidth = width;
    m_nOffscreenHeight = height;
    PaintIntoPixels(m_pOffscreenPixels, width, height);
    delete[] previousPixels;
    return true;
}

bool CDC::Mac_CreateBitmapDC(CBitmap* pBitmap)
{
    if (pBitmap == nullptr || pBitmap->Mac_GetPixels() == nullptr)
        return false;
    m_bDrawsIntoBitmap = true;
    PaintIntoPixels(reinterpret_cast<unsigned char*>(pBitmap->Mac_GetPixels()), pBitmap->Mac_GetPixelsWidth(),
                    pBitmap->Mac_GetPixelsHeight());
    return true;
}

void CDC::Mac_DeleteRecycledBitmaps()
{
    for (CGdiObject* pObject : m_ownedObjects) {
        pObject->DeleteObject();
        delete pObject;
    }
    m_ownedObjects.clear();
}

void CDC::Mac_SetupTransparency()
{
    SetBrushAlpha(m_hDC, 0);
}

void CDC::Mac_MakeOpaque()
{
    SetBrushAlpha(m_hDC, 255);
}

double CDC::Mac_SetOpacity(double opacity)
{
    if (m_hDC == nullptr)
        return 1.0;
    const double before = m_hDC->opacity();
    m_hDC->setOpacity(std::clamp(opacity, 0.0, 1.0));
    return before;
}

// --- Selection ---------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pPen)
{
    return std::exchange(m_pCurrentPen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return std::exchange(m_pCurrentBrush, pBrush);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return std::exchange(m_pCurrentFont, pFont);
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    return SelectGdiObject(m_hDC, pObject);
}

CBitmap* CDC::SelectObject(CBitmap*)
{
    return nullptr;
}

int CDC::SelectObject(CRgn*)
{
    return 0;
}

CGdiObject* CDC::SelectStockObject(int)
{
    return nullptr;
}

CPalette* CDC::SelectPalette(CPalette*, int)
{
    return nullptr;
}

CGdiObject* CDC::SelectGdiObject(void* painter, CGdiObject* pObject)
{
    CDC* pDC = FromHandle(painter);
    if (pObject == nullptr || pDC == nullptr)
        return nullptr;
    if (pObject->IsKindOf(RUNTIME_CLASS(CBrush)))
        return pDC->SelectObject(static_cast<CBrush*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CPen)))
        return pDC->SelectObject(static_cast<CPen*>(pObject));
    if (pObject->IsKindOf(RUNTIME_CLASS(CFont)))
        return pDC->SelectObject(static_cast<CFont*>(pObject));
    // Bitmaps and regions are not selected.
    return nullptr;
}

void ApplyBrush(void* painter, const CBrush* pBrush)
{
    if (painter != nullptr && pBrush != nullptr)
        static_cast<QPainter*>(painter)->setBrush(pBrush->GetQBrush());
}

void ApplyPen(void* painter, const CPen* pPen)
{
    if (painter != nullptr && pPen != nullptr)
        static_cast<QPainter*>(painter)->setPen(pPen->GetQPen());
}

// --- Attributes ------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_crTextColor, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_crBkColor, crColor);
}

int CDC::SetBkMode(int nBkMode)
{
    return std::exchange(m_nBkMode, nBkMode);
}

unsigned int CDC::SetTextAlign(unsigned int nFlags)
{
    return std::exchange(m_nTextAlign, nFlags);
}

int CDC::SetROP2(int nDrawMode)
{
    const int previous = m_nROP2;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (nDrawMode) {
    case R2_NOT: mode = QPainter::RasterOp_NotSource; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_COPYPEN:
        // Back to plain drawing only from a mode set here.
        if (previous == R2_COPYPEN)
            return previous;
        break;
    default:
        QN_NOT_IMPLEMENTED_TAGS("SetROP2::Mode");
        return previous;
    }
    m_nROP2 = nDrawMode;
    if (m_hDC != nullptr)
        m_hDC->setCompositionMode(mode);
    return previous;
}

// --- Coordinates -----------------------------------------------------------------

CPoint CDC::SetViewportOrg(int x, int y)
{
    return std::exchange(m_ptViewportOrg, CPoint(x, y));
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    const CPoint previous = m_ptViewportOrg;
    m_ptViewportOrg.Offset(nWidth, nHeight);
    return previous;
}

void CDC::LPtoDP(tagSIZE*) const {}

void CDC::DPtoLP(tagSIZE*) const {}

// --- Clipping ----------------------------------------------------------------------

void CDC::PopClipState()
{
    if (!m_bClipStateSaved)
        return;
    m_bClipStateSaved = false;
    if (m_hDC != nullptr)
        m_hDC->restore();
}

void MacApplyClipRgn(CDC* pDC, const CRgn* pRgn)
{
    if (pDC == nullptr || pDC->m_hDC == nullptr)
        return;
    pDC->PopClipState();
    if (pRgn == nullptr || pRgn->IsClippingOff())
        return;
    QPainter* painter = pDC->m_hDC;
    painter->save();
    pDC->m_bClipStateSaved = true;
    painter->setClipping(true);
    if (pRgn->GetRects().empty()) {
        painter->setClipRect(ClipQRect(pRgn->GetBoundingRect()), Qt::ReplaceClip);
        return;
    }
    QRegion area;
    for (const CRect& rect : pRgn->GetRects())
        area = area.united(QRegion(ClipQRect(rect)));
    painter->setClipRegion(area, Qt::ReplaceClip);
}

void CDC::ApplyOwnClip()
{
    MacApplyClipRgn(this, &m_clipRgn);
}

void CDC::ClipTemporarily(const CRect& rect)
{
    CRgn clip;
    if (m_clipRgn.IsClippingOff()) {
        clip.SetRectRgn(&rect);
    } else {
        clip.CopyRgn(&m_clipRgn);
        clip.MacIntersectWithRect(&rect);
    }
    MacApplyClipRgn(this, &clip);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    if (pRgn != nullptr) {
        m_clipRgn.CopyRgn(pRgn);
        m_clipRgn.SetClippingOff(false);
    } else {
        if (m_pWnd != nullptr) {
            m_clipRgn.Detach();
            const CRect client = ClientRectOf(m_pWnd);
            m_clipRgn.SetRectRgn(&client);
        }
        m_clipRgn.CopyRgn(nullptr);
    }
    ApplyOwnClip();
    return 1;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    const CRect rect(x1, y1, x2, y2);
    return IntersectClipRect(&rect);
}

int CDC::IntersectClipRect(const tagRECT* lpRect)
{
    if (lpRect == nullptr)
        return 0;
    m_clipRgn.MacIntersectWithRect(lpRect);
    ApplyOwnClip();
    return 1;
}

int CDC::OffsetClipRgn(int x, int y)
{
    m_clipRgn.OffsetRgn(x, y);
    ApplyOwnClip();
    return 1;
}

int CDC::GetClipBox(tagRECT* lpRect) const
{
    return m_clipRgn.GetRgnBox(lpRect);
}

// --- Device queries ------------------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const
{
    const QPaintDevice* device = m_hDC != nullptr ? m_hDC->device() : nullptr;
    if (device == nullptr)
        return 0;
    if (nIndex == LOGPIXELSX)
        return device->logicalDpiX();
    if (nIndex == LOGPIXELSY)
        return device->logicalDpiY();
    return 0;
}

int CDC::GetDpiY() const
{
    return GetDeviceCaps(LOGPIXELSY);
}

} // namespace qn
