// The drawing context: the Windows-era device-context interface carried out
// on a Qt painter.
//
// Coordinates are the painter's pixels, y downward, offset by the viewport
// origin; there are no mapping modes.  Outlines pass through pixel centres
// and rectangles are right- and bottom-exclusive.  Pens and brushes selected
// into the context are put on the painter when a drawing call runs, and stay
// there afterwards.  The context owns its painter unless it is detached.
//
// A context without a painter (CreateCompatibleDC makes none) draws nothing:
// its drawing calls return at once.
//
// The selection, clipping and drawing calls the score drawing context uses
// are virtual, so that a test can record them instead of painting.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Rgn.h"

#include <list>
#include <vector>

class QPainter;
class QPaintEvent;

namespace qn {

class CBitmap;
class CBrush;
class CPalette;
class CPen;
class CWnd;
class QNQtInMemoryPainter;

// The font of every new context.
extern CFont g_DefaultFont;

// Drawing context (CDC over QPainter), GDI objects, bitmaps, cursors.
class CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)
public:
    // --- Construction --------------------------------------------------------

    // No painter; clipping off.
    CDC();
    // A context over a painter, for a window (or null) and the paint event
    // being handled (or null).  A window context starts unclipped, with the
    // window's client rectangle as its clip region.
    CDC(CWnd* pWnd, void* painter, QPaintEvent* pEvent);
    // Ends and deletes the painter it owns.
    ~CDC() override;

    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Registration in the list of live contexts.
    void AddSelfToList();
    bool RemoveSelfFromList();

    // --- The painter ---------------------------------------------------------

    int Attach(void* painter);
    // Hands the painter back to the caller, without the clip state the
    // context put on it.
    void* Detach();
    int DeleteDC();
    virtual void SetAttribDC(void* painter);
    virtual void SetOutputDC(void* painter);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    void* GetSafeHdc() const { return m_hDC; }
    void* GetAttribDC() const { return m_hAttribDC; }
    operator void*() const { return m_hDC; }
    QPainter* GetPainter() { return m_hDC; }
    const QPainter* GetPainter() const { return m_hDC; }
    // The oldest live context over the painter, or null.
    static CDC* FromHandle(void* painter);
    static CDC* afxMapHDC(int) { return nullptr; }

    CWnd* GetWindow() const { return m_pWnd; }
    int IsPrinting() const { return m_bPrinting; }
    void SetPrinting(int bPrinting) { m_bPrinting = bPrinting; }
    bool QNQt_IsWidgetDC() const { return m_pPaintEvent != nullptr; }
    QPaintEvent* GetPaintEvent() const { return m_pPaintEvent; }

    // --- Offscreen and bitmap contexts -------------------------------------

    // A painter over a new buffer of width x height pixels (contents not
    // cleared); false for a size without pixels.
    bool Mac_CreateOffscreenDC(int width, int height);
    unsigned char* Mac_GetOffscreenPixels() const { return m_pOffscreenPixels; }
    // A painter over the bitmap's pixel buffer; false when it has none.
    bool Mac_CreateBitmapDC(CBitmap* pBitmap);
    bool Mac_DrawsIntoBitmap() const { return m_bDrawsIntoBitmap; }
    void Mac_DeleteRecycledBitmaps();

    // The painter's brush colour made fully transparent (or opaque).
    void Mac_SetupTransparency();
    void Mac_MakeOpaque();
    // The opacity (0 to 1) of what is painted from now on; the previous one.
    virtual double Mac_SetOpacity(double opacity);

    // --- Selection (each returns the previous object of its kind) -----------

    virtual CPen* SelectObject(CPen* pPen);
    virtual CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    CGdiObject* SelectObject(CGdiObject* pObject);
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn);
    virtual CGdiObject* SelectStockObject(int nIndex);
    CPalette* SelectPalette(CPalette* pPalette, int bForceBackground);
    // Selects the object by its kind in the context over the painter.
    static CGdiObject* SelectGdiObject(void* painter, CGdiObject* pObject);

    CPen* GetCurrentPen() const { return m_pCurrentPen; }
    CBrush* GetCurrentBrush() const { return m_pCurrentBrush; }
    CFont* GetCurrentFont() const { return m_pCurrentFont; }
    CPalette* GetCurrentPalette() const { return nullptr; }
    CBitmap* GetCurrentBitmap() const { return nullptr; }

    // --- Attributes ------------------------------------------------------------

    virtual COLORREF SetTextColor(COLORREF crColor);
    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_crTextColor; }
    COLORREF GetBkColor() const { return m_crBkColor; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_nBkMode; }
    unsigned int SetTextAlign(unsigned int nFlags);
    // Always 0: the alignment is kept for TextOut only.
    unsigned int GetTextAlign() const { return 0; }
    // R2_NOT inverts; R2_NOTXORPEN draws the pen's inverse XOR the pixels
    // beneath (the black pen inverts them, so that drawing twice leaves
    // them as they were); R2_COPYPEN draws plainly again.  Other modes are
    // not available and leave the painter as it is.  The mode before.
    virtual int SetROP2(int nDrawMode);
    int GetROP2() const { return m_nROP2; }
    COLORREF GetNearestColor(COLORREF crColor) const { return crColor; }

    int SetPolyFillMode(int) { return 0; }
    int GetPolyFillMode() const { return 0; }
    int SetStretchBltMode(int) { return 0; }
    int GetStretchBltMode() const { return 0; }
    int SetTextJustification(int, int) { return 0; }
    int SetTextCharacterExtra(int) { return 0; }
    int GetTextCharacterExtra() const { return 0; }
    unsigned int SetMapperFlags(unsigned int) { return 0; }
    unsigned int SetLayout(unsigned int) { return 0; }
    unsigned int GetLayout() const { return 0; }
    int SetArcDirection(int) { return 0; }
    int GetArcDirection() const { return 0; }
    int SetColorAdjustment(const void*) { return 0; }
    int GetColorAdjustment(void*) const { return 0; }
    int SetMiterLimit(float) { return 0; }
    float GetMiterLimit() const { return 0.0f; }
    unsigned int RealizePalette() { return 0; }
    int EnumObjects(int, int (*)(void*, long long), long long) { return 0; }
    unsigned int SetBoundsRect(const tagRECT*, unsigned int) { return 0; }
    unsigned int GetBoundsRect(tagRECT*, unsigned int) { return 0; }
    int ExcludeUpdateRgn(CWnd*) { return 0; }
    virtual int SaveDC() { return 0; }
    virtual int RestoreDC(int) { return 0; }
    void UpdateColors() {}

    // --- Coordinates -------------------------------------------------------------

    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(tagPOINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }

    // One coordinate system only: mapping modes, extents and window origins
    // are not kept.
    virtual int SetMapMode(int) { return 0; }
    int GetMapMode() const { return 0; }
    CPoint GetWindowOrg() const { return CPoint(0, 0); }
    CPoint SetWindowOrg(int, int) { return CPoint(0, 0); }
    CPoint SetWindowOrg(tagPOINT) { return CPoint(0, 0); }
    CPoint OffsetWindowOrg(int, int) { return CPoint(0, 0); }
    virtual CSize SetViewportExt(int, int) { return CSize(0, 0); }
    CSize SetViewportExt(tagSIZE size) { return SetViewportExt(size.cx, size.cy); }
    virtual CSize ScaleViewportExt(int, int, int, int) { return CSize(0, 0); }
    virtual CSize SetWindowExt(int, int) { return CSize(0, 0); }
    CSize SetWindowExt(tagSIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int, int, int, int) { return CSize(0, 0); }
    CSize GetWindowExt() const { return CSize(1, 1); }
    CSize GetViewportExt() const { return CSize(1, 1); }
    CPoint GetBrushOrg() const { return CPoint(0, 0); }
    CPoint SetBrushOrg(int, int) { return CPoint(0, 0); }
    CPoint SetBrushOrg(tagPOINT) { return CPoint(0, 0); }
    CPoint GetCurrentPosition() const { return CPoint(0, 0); }
    CSize GetAspectRatioFilter() const { return CSize(0, 0); }
    void LPtoDP(tagPOINT*, int = 1) const {}
    void LPtoDP(tagRECT*) const {}
    void DPtoLP(tagPOINT*, int = 1) const {}
    void DPtoLP(tagRECT*) const {}
    // Sizes are scaled by the extents, which are 1 x 1: they stay as they are.
    void LPtoDP(tagSIZE* pSize) const;
    void DPtoLP(tagSIZE* pSize) const;
    void LPtoHIMETRIC(tagSIZE* pSize) const { LPtoDP(pSize); }
    void HIMETRICtoLP(tagSIZE* pSize) const { DPtoLP(pSize); }
    void DPtoHIMETRIC(tagSIZE*) const {}
    void HIMETRICtoDP(tagSIZE*) const {}

    // --- Clipping --------------------------------------------------------------

    // A region is copied and clipping turned on; null turns clipping off (a
    // window context's region becomes its client rectangle).  Regions are in
    // painter coordinates, without the viewport origin.
    virtual int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn*, int) { return 0; }
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(const tagRECT* lpRect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(tagSIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    virtual int GetClipBox(tagRECT* lpRect) const;
    int ExcludeClipRect(int, int, int, int) { return 0; }
    int ExcludeClipRect(const tagRECT*) { return 0; }
    int SelectClipPath(int) { return 0; }
    virtual int PtVisible(int, int) const { return 0; }
    int PtVisible(tagPOINT point) const { return PtVisible(point.x, point.y); }
    virtual int RectVisible(const tagRECT*) const { return 0; }
    const CRgn& GetClipRgn() const { return m_clipRgn; }

    // --- Device queries ----------------------------------------------------

    // LOGPIXELSX and LOGPIXELSY of the painter's device; 0 for other indexes.
    int GetDeviceCaps(int nIndex) const;
    int GetDpiY() const;

    // --- Printing, metafiles and paths: not available ------------------

    int StartDoc(const void*) { return 0; }
    int StartDoc(const char*) { return 0; }
    int StartPage() { return 0; }
    int EndPage() { return 0; }
    int EndDoc() { return 0; }
    int AbortDoc() { return 0; }
    int SetAbortProc(int (*)(void*, int)) { return 0; }
    virtual int Escape(int, int, const char*, void*) { return 0; }
    int Escape(int, int, const char*, int, char*) { return 0; }
    int DrawEscape(int, int, const char*) { return 0; }
    int CreateDC(const char*, const char*, const char*, const void*) { return 0; }
    int CreateIC(const char*, const char*, const char*, const void*) { return 0; }
    // Gives the context no painter: a memory context made so draws nothing.
    int CreateCompatibleDC(CDC*) { return 0; }
    int PlayMetaFile(void*) { return 0; }
    int PlayMetaFile(void*, const tagRECT*) { return 0; }
    int AddMetaFileComment(unsigned int, const unsigned char*) { return 0; }
    int BeginPath() { return 0; }
    int EndPath() { return 0; }
    int AbortPath() { return 0; }
    int CloseFigure() { return 0; }
    int FillPath() { return 0; }
    int FlattenPath() { return 0; }
    int StrokePath() { return 0; }
    int StrokeAndFillPath() { return 0; }
    int WidenPath() { return 0; }
    int GetPath(tagPOINT*, unsigned char*, int) const { return 0; }

    // --- Lines and shapes ----------------------------------------------------

    // The previous current position (device coordinates).
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(tagPOINT point) { return MoveTo(point.x, point.y); }
    virtual int LineTo(int x, int y);
    int LineTo(tagPOINT point) { return LineTo(point.x, point.y); }
    virtual int Rectangle(int x1, int y1, int x2, int y2);
    int Rectangle(const tagRECT* lpRect);
    virtual int Ellipse(int x1, int y1, int x2, int y2);
    int Ellipse(const tagRECT* lpRect);
    // Vertices on pixel corners, odd-even fill.
    virtual int Polygon(const tagPOINT* lpPoints, int nCount);
    // One cubic segment of the first four points (fewer draw nothing).
    virtual int PolyBezier(const tagPOINT* lpPoints, int nCount);

    // --- Filled rectangles ---------------------------------------------------

    // With the brush, or the painter's brush for null; an inverted rectangle fills nothing.
    void FillRect(const tagRECT* lpRect, CBrush* pBrush);
    int PatBlt(int x, int y, int nWidth, int nHeight, unsigned int dwRop);
    // A negative width or height extends the rectangle left of or above the corner.
    void FillSolidRect(const tagRECT* lpRect, COLORREF crColor);
    virtual void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FrameRect(const tagRECT* lpRect, CBrush* pBrush);
    void Draw3dRect(const tagRECT* lpRect, COLORREF crTopLeft, COLORREF crBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight);
    // The drag-feedback frame: a translucent blue fill and border.
    virtual void Mac_DragRect(const CRect* pRect);
    // Draws nothing (regions only combine by union); ends with clipping off.
    void DrawDragRect(const tagRECT* lpRect, tagSIZE size, const tagRECT* lpRectLast, tagSIZE sizeLast,
                      CBrush* pBrush = nullptr, CBrush* pBrushLast = nullptr);

    // The whole bitmap for an all-zero source; the destination is in painter
    // coordinates (no viewport origin).
    virtual void DrawBitmap(const CRect& destination, const CBitmap& bitmap, const CRect& source);

    // --- Text ----------------------------------------------------------------------

    // At a baseline origin found from the text alignment.  The music font
    // draws its glyph codes; other fonts draw UTF-8 text.
    virtual int TextOut(int x, int y, const char* lpszString, int nCount);
    int TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }
    // One line in the rectangle, clipped to it (and to the context's clip
    // region) unless DT_NOCLIP is given; DT_END_ELLIPSIS shortens it.  0.
    virtual int DrawText(const char* lpszString, int nCount, tagRECT* lpRect, unsigned int nFormat);
    int DrawText(const CString& str, tagRECT* lpRect, unsigned int nFormat)
    {
        return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
    }
    // The baseline at the rectangle's top plus the font height; x without the
    // viewport origin, y unused.
    int ExtTextOut(int x, int y, unsigned int nOptions, const tagRECT* lpRect, const CString& str, int* lpDxWidths);
    virtual int ExtTextOut(int, int, unsigned int, const tagRECT*, const char*, unsigned int, int*) { return 0; }
    virtual CSize TabbedTextOut(int, int, const char*, int, int, int*, int) { return CSize(0, 0); }
    CSize TabbedTextOut(int, int, const CString&, int, int*, int) { return CSize(0, 0); }
    virtual int DrawTextEx(char*, int, tagRECT*, unsigned int, tagDRAWTEXTPARAMS*) { return 0; }
    int DrawTextEx(const CString&, tagRECT*, unsigned int, tagDRAWTEXTPARAMS*) { return 0; }
    virtual int GrayString(CBrush*, int (*)(void*, long long, int), long long, int, int, int, int, int) { return 0; }

    // (width, |height|) of the first nCount bytes.
    CSize GetTextExtent(const char* lpszString, int nCount) const;
    // (width, height as stored: negative for character heights).
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const char* lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString&) const { return CSize(0, 0); }
    CSize GetTabbedTextExtent(const char*, int, int, int*) const { return CSize(0, 0); }
    CSize GetTabbedTextExtent(const CString&, int, int*) const { return CSize(0, 0); }
    CSize GetOutputTabbedTextExtent(const char*, int, int, int*) const { return CSize(0, 0); }
    CSize GetOutputTabbedTextExtent(const CString&, int, int*) const { return CSize(0, 0); }
    int GetTextMetrics(tagTEXTMETRICA* lpMetrics) const;
    int GetCharABCWidths(unsigned int nFirstChar, unsigned int nLastChar, _ABC* lpabc) const;
    int GetCharABCWidths(unsigned int, unsigned int, _ABCFLOAT*) const { return 0; }

    // --- Not available --------------------------------------------------------

    int Arc(int, int, int, int, int, int, int, int) { return 0; }
    int Arc(const tagRECT*, tagPOINT, tagPOINT) { return 0; }
    int ArcTo(int, int, int, int, int, int, int, int) { return 0; }
    int ArcTo(const tagRECT*, tagPOINT, tagPOINT) { return 0; }
    int AngleArc(int, int, int, float, float) { return 0; }
    int Chord(int, int, int, int, int, int, int, int) { return 0; }
    int Chord(const tagRECT*, tagPOINT, tagPOINT) { return 0; }
    int Pie(int, int, int, int, int, int, int, int) { return 0; }
    int Pie(const tagRECT*, tagPOINT, tagPOINT) { return 0; }
    int RoundRect(int, int, int, int, int, int) { return 0; }
    int RoundRect(const tagRECT*, tagPOINT) { return 0; }
    int Polyline(const tagPOINT*, int) { return 0; }
    int PolylineTo(const tagPOINT*, int) { return 0; }
    int PolyPolyline(const tagPOINT*, const unsigned int*, int) { return 0; }
    int PolyPolygon(const tagPOINT*, const int*, int) { return 0; }
    int PolyDraw(const tagPOINT*, const unsigned char*, int) { return 0; }
    int PolyBezierTo(const tagPOINT*, int) { return 0; }
    int DrawIcon(int, int, void*) { return 0; }
    int DrawIcon(tagPOINT, void*) { return 0; }
    int DrawState(tagPOINT, tagSIZE, void*, unsigned int, CBrush* = nullptr) { return 0; }
    int DrawState(tagPOINT, tagSIZE, CBitmap*, unsigned int, CBrush* = nullptr) { return 0; }
    int DrawState(tagPOINT, tagSIZE, const char*, unsigned int, int = 1, int = 0, CBrush* = nullptr) { return 0; }
    int DrawState(tagPOINT, tagSIZE, const CString&, unsigned int, int = 1, int = 0, CBrush* = nullptr) { return 0; }
    int DrawEdge(tagRECT*, unsigned int, unsigned int) { return 0; }
    int DrawFrameControl(tagRECT*, unsigned int, unsigned int) { return 0; }
    int BitBlt(int, int, int, int, CDC*, int, int, unsigned int) { return 0; }
    int StretchBlt(int, int, int, int, CDC*, int, int, int, int, unsigned int) { return 0; }
    int MaskBlt(int, int, int, int, CDC*, int, int, CBitmap&, int, int, unsigned int) { return 0; }
    int PlgBlt(tagPOINT*, CDC*, int, int, int, int, CBitmap&, int, int) { return 0; }
    int FloodFill(int, int, COLORREF) { return 0; }
    int ExtFloodFill(int, int, COLORREF, unsigned int) { return 0; }
    int SetPixelV(int, int, COLORREF) { return 0; }
    int SetPixelV(tagPOINT, COLORREF) { return 0; }
    COLORREF SetPixel(int, int, COLORREF) { return 0; }
    COLORREF SetPixel(tagPOINT, COLORREF) { return 0; }
    COLORREF GetPixel(int, int) const { return 0; }
    COLORREF GetPixel(tagPOINT) const { return 0; }
    int FillRgn(CRgn*, CBrush*) { return 0; }
    int FrameRgn(CRgn*, CBrush*, int, int) { return 0; }
    int InvertRgn(CRgn*) { return 0; }
    int PaintRgn(CRgn*) { return 0; }
    int ScrollDC(int, int, const tagRECT*, const tagRECT*, CRgn*, tagRECT*) { return 0; }
    void InvertRect(const tagRECT*) {}
    void DrawFocusRect(const tagRECT*) {}
    int GetTextFace(int, char*) const { return 0; }
    int GetTextFace(CString&) const { return 0; }
    int GetOutputTextMetrics(tagTEXTMETRICA*) const { return 0; }
    int GetCharWidth(unsigned int, unsigned int, int*) const { return 0; }
    int GetCharWidth(unsigned int, unsigned int, float*) const { return 0; }
    int GetOutputCharWidth(unsigned int, unsigned int, int*) const { return 0; }
    unsigned int GetFontLanguageInfo() const { return 0; }
    unsigned int GetCharacterPlacement(const char*, int, int, void*, unsigned int) const { return 0; }
    unsigned int GetCharacterPlacement(CString&, int, void*, unsigned int) const { return 0; }
    unsigned int GetKerningPairs(unsigned int, void*) const { return 0; }
    unsigned int GetGlyphOutline(unsigned int, unsigned int, void*, unsigned int, void*, const void*) const { return 0; }
    unsigned int GetOutlineTextMetrics(unsigned int, void*) const { return 0; }
    unsigned int GetFontData(unsigned int, unsigned int, void*, unsigned int) const { return 0; }
    static CBrush* GetHalftoneBrush() { return nullptr; }

    // --- Live contexts -------------------------------------------------------

    static std::list<CDC*>* sm_contextsList;

    friend void MacApplyClipRgn(CDC* pDC, const CRgn* pRgn);

protected:
    // GDI objects the context deletes with itself (or in Mac_DeleteRecycledBitmaps).
    std::vector<CGdiObject*> m_ownedObjects;

private:
    void InitDefaultFont();
    // Pops the painter state saved to install the clip region, if any.
    void PopClipState();
    // Installs, for one call, the rectangle (device coordinates) as clip:
    // within the clip region when clipping is on.
    void ClipTemporarily(const CRect& rect);
    void ApplyOwnClip();
    CPoint ToDevice(int x, int y) const;
    // The rectangle normalised and offset by the viewport origin.
    CRect NormalizedDeviceRect(int x1, int y1, int x2, int y2) const;
    // Fills the rectangle of device pixels (left, top, width, height) with
    // the painter's brush; a negative size extends it left or up when
    // allowed, and fills nothing otherwise.
    void FillDevicePixels(int left, int top, int width, int height, bool bNegativeExtends);
    // Ends and deletes the output painter.
    void DestroyOutputPainter();
    // Makes a painter over a pixel buffer the output painter, in place of
    // one the context made before.
    void PaintIntoPixels(unsigned char* pixels, int width, int height);

    QPainter* m_hDC = nullptr;
    // The painter the context made over a pixel buffer (deleted as what it is).
    QNQtInMemoryPainter* m_pInMemoryPainter = nullptr;
    QPainter* m_hAttribDC = nullptr;
    QPaintEvent* m_pPaintEvent = nullptr;
    CWnd* m_pWnd = nullptr;
    CPen* m_pCurrentPen = nullptr;
    CBrush* m_pCurrentBrush = nullptr;
    CFont* m_pCurrentFont = nullptr;
    CRgn m_clipRgn;
    bool m_bClipStateSaved = false;
    int m_nBkMode = OPAQUE;
    COLORREF m_crTextColor = RGB(0, 0, 0);
    int m_nROP2 = R2_COPYPEN;
    COLORREF m_crBkColor = RGB(255, 255, 255);
    unsigned int m_nTextAlign = 0;
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptViewportOrg{0, 0};
    unsigned char* m_pOffscreenPixels = nullptr;
    int m_nOffscreenWidth = 0;
    int m_nOffscreenHeight = 0;
    bool m_bDrawsIntoBitmap = false;
    int m_bPrinting = 0;
};

// Installs the region as the clip of the context's painter (nothing without
// a painter); the previous clip state is popped first.
void MacApplyClipRgn(CDC* pDC, const CRgn* pRgn);

// Put the object's Qt brush or pen on the painter; nothing for null.
void ApplyBrush(void* painter, const CBrush* pBrush);
void ApplyPen(void* painter, const CPen* pPen);

} // namespace qn
