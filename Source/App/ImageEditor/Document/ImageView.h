// The image editor's view and frame: the current page of an image document
// at one of twelve zoom levels, the selection, line, brush, deskew and zoom
// tools, the floating clip, the status panes, and the view's commands.
#pragma once

#include "ImgSelection.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/ScrollView.h"
#include "Mac/MacMFC/GDI/Bitmap.h"

#include <array>
#include <vector>

namespace qn {

class CCmdUI;
class CImageDoc;
class QNQtActionManager;
struct IMGSTRUCT;

class CImageFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CImageFrame)
};

class CImageView : public CScrollView
{
    DECLARE_DYNCREATE(CImageView)
public:
    // Zoom percentages; command 40270 + i chooses index i.
    static constexpr std::array<int, 12> kZoomSeq = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
    static constexpr int kDefaultZoomIndex = 7;
    static constexpr unsigned int kIdZoomFirst = 40270;
    static constexpr unsigned int kIdCrop = 32805;
    static constexpr unsigned int kIdLineWidth = 33194;
    static constexpr unsigned int kIdCopy = 57634;
    static constexpr unsigned int kIdPaste = 57637;
    static constexpr unsigned int kIdCut = 57635;
    static constexpr unsigned int kIdClear = 57632;
    static constexpr unsigned int kIdSelectAll = 57642;
    static constexpr unsigned int kIdCancel = 2;
    static constexpr unsigned int kIdRecognition = 32863;
    static constexpr unsigned int kIdPrint = 57607;
    static constexpr unsigned int kIdSaveAsPdf = 34106;
    // Status panes.
    static constexpr int kPanePage = 1;
    static constexpr int kPanePosition = 2;
    static constexpr int kPaneSize = 3;
    static constexpr int kPaneZoom = 9;

    CImageView();
    ~CImageView() override;

    CImageDoc* GetDocument() const;

    // --- zoom and coordinates ----------------------------------------------
    int GetZoomIndex() const { return m_zoomIndex; }
    int GetZoom() const { return kZoomSeq[static_cast<std::size_t>(m_zoomIndex)]; }
    // Device pixels of the whole image (window plus scroll position) and
    // image pixels, each truncated toward zero.
    CPoint DeviceToImage(const CPoint& point) const;
    CPoint ImageToDevice(const CPoint& point) const;
    CRect DeviceToImage(const CRect& rect) const;
    CRect ImageToDevice(const CRect& rect) const;
    void ZoomIn();
    void ZoomOut();
    void OnRangeZoom(unsigned int id);

    // --- selection ---------------------------------------------------------
    // The rubber band in image pixels (normalized; empty when none).
    CRect GetSelection() const { return m_selection; }
    void SetSelection(const CRect& rect);
    // Drops the selection and the floating clip.
    void SetSelEmpty();

    // Draws the image into the raster scaled from source to target size;
    // 0 without pixels.
    static int UpdateBitmap(CBitmap& raster, const IMGSTRUCT* image, const CRect& source, const CRect& target);

    // --- status panes ------------------------------------------------------
    void StatusBarZoom();
    void StatusBarPage();
    void StatusBarPosition(const CPoint& imagePoint);
    void StatusBarSize(const CSize& size);

    // --- tools (points in client pixels) -----------------------------------
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    // The tool's cursor: cross-hair (292) for the line, brush and deskew,
    // the magnifier (20603) for the zoom, the handle's for the selection.
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    // The cursor identifier OnSetCursor sets at a point of the client area.
    int CursorAt(const CPoint& client) const;
    // While a tool drags: 10 pixels towards an edge the point is within 10
    // pixels of.
    void AutomaticScroll(const CPoint& client);
    // Scrolls so that the image point is in the middle of the window.
    void CenterAtPoint(const CPoint& imagePoint);
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;

    void OnDraw(CDC* pDC) override;
    // The active tool over the page: the selection's outline and the line
    // and deskew segments in NOT-XOR (black, the line as wide as the pen at
    // this zoom; the deskew line red and thin), the brush stroke plainly in
    // the pen's colour.
    void DrawTool(CDC* pDC) const;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // --- printing: one sheet per page, each page as large as the sheet
    // allows with its proportions, centred ----------------------------------
    int OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // The largest rectangle of the page's proportions centred in the
    // printable one; empty for an empty page or printable rectangle.
    static CRect PrintTarget(const CRect& printable, int width, int height);
    // While Save as PDF prints: the file the pages go to.
    int IsPrintingToPdf() override { return m_pdfOutput.IsEmpty() ? 0 : 1; }
    CString Mac_CreatePrintToPDFFilePath() override { return m_pdfOutput; }

    // --- commands ----------------------------------------------------------
    void OnCrop();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditCut();
    void OnEditClear();
    void OnEditSelectAll();
    void OnCancel();
    // The pop-up of pen widths (menu 847) under the main window's line-width
    // button; then the temporary tools are switched off.
    void OnLineWidth();
    // Offers the document for saving and hands its file to recognition; the
    // image window closes when recognition made a score of it.
    void OnRecognition();
    // Prints every page into a PDF file the user names (one sheet a page, as
    // printing does), written beside it and put in its place only when
    // complete.
    void OnFileSaveAsPdf();
    void OnUpdateFileSaveAsPdf(CCmdUI* pCmdUI);
    void OnUpdateCrop(CCmdUI* pCmdUI);
    void OnUpdateRangeZoom(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);

    static void RegisterActions(QNQtActionManager& registry);

    // Whether this view has proposed converting a grey page.
    bool ConversionProposed() const { return m_conversionProposed; }

private:
    enum class Drag { None, Select, Resize, Move, Line, Brush, Deskew };

    CPoint ClientToImage(const CPoint& client) const;
    CPoint ClientToDevice(const CPoint& client) const;
    // A zoom click: one step in (out) around the image point.
    void ZoomAround(const CPoint& imagePoint, int step);
    // The zoom of index `index` of kZoomSeq, the views updated.
    void ZoomTo(int index);
    // Lifts the selection into the floating clip (leaving white behind when
    // `cut`) and starts moving it.
    void BeginMove(bool cut);
    bool SelectionCommandsEnabled() const;
    void DropFloatingClip();

    int m_zoomIndex = kDefaultZoomIndex;
    CBitmap m_pageRaster;
    // None until the user selects (the framework's rectangles and points
    // are left unset by their default constructors).
    CRect m_selection{0, 0, 0, 0};
    // The band being dragged, in device pixels of the whole image.
    CImgSelection m_band;
    // The floating clip's top-left corner in image pixels.
    CPoint m_clipAt{0, 0};
    Drag m_drag = Drag::None;
    CPoint m_dragStart{0, 0};
    CPoint m_dragNow{0, 0};
    CPoint m_clipAtStart{0, 0};
    std::vector<CPoint> m_stroke;
    bool m_conversionProposed = false;
    CPoint m_lastMouse{0, 0};
    CString m_pdfOutput;
};

} // namespace qn
