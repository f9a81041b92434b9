// The image editor's document: the pages of one image file or scan (at
// most 128), the page shown and edited, the tool and pen settings, a
// floating clip, and one undo and one redo copy of the current page.
//
// Pages are bitonal (1 bit, a set bit is ink) or grey (8 bits, 0 black).
// Every operation that changes the current page keeps a copy of the page as
// it was (the undo copy) and drops the redo copy; Undo and Redo exchange the
// page with them.  Turning to another page or deleting one drops both.
#pragma once

#include "PageRaster.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Document/Document.h"

#include <array>
#include <vector>

class QImage;

namespace qn {

class CBitmap;
class CCmdUI;
class QNQtActionManager;
struct IMGSTRUCT;

class CImageDoc : public CDocument
{
    DECLARE_DYNCREATE(CImageDoc)
public:
    // The tool of the view; also the offset of its command from 370.
    enum EditMode : int
    {
        kModeNone = 0,
        kModeSelect = 1,
        kModeLine = 2,
        kModeBrush = 3,
        kModeDeskew = 4,
        kModeZoom = 5
    };
    static constexpr int kMaxPages = 128;
    // How the floating clip is laid on the page: whole, or its ink only.
    static constexpr unsigned int kPasteOpaque = 0xCC0020;
    static constexpr unsigned int kPasteTransparent = 0x8800C6;
    static constexpr unsigned int kPenBlack = 0x000000;
    static constexpr unsigned int kPenWhite = 0xFFFFFF;
    // Save formats: the TIFF compression codes and the bitmap's own.
    static constexpr int kFormatNone = 0;
    static constexpr int kFormatTiffUncompressed = 1;
    static constexpr int kFormatTiffG4 = 4;
    static constexpr int kFormatTiffPackBits = 32773;
    static constexpr int kFormatBitmap = 1024;
    // Pen widths of the commands 950 to 960.
    static constexpr std::array<int, 11> kPenWidths = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};

    // Command identifiers.
    static constexpr unsigned int kIdDeletePage = 365;
    static constexpr unsigned int kIdNextPage = 32808;
    static constexpr unsigned int kIdPrevPage = 32807;
    static constexpr unsigned int kIdUndo = 57643;
    static constexpr unsigned int kIdRedo = 57644;
    static constexpr unsigned int kIdInvert = 32771;
    static constexpr unsigned int kIdRotateAny = 141;
    static constexpr unsigned int kIdRotateLeft = 142;
    static constexpr unsigned int kIdRotateRight = 143;
    static constexpr unsigned int kIdEditModeFirst = 370;
    static constexpr unsigned int kIdPenBlack = 32798;
    static constexpr unsigned int kIdPenWhite = 32802;
    static constexpr unsigned int kIdPenSwitch = 33173;
    static constexpr unsigned int kIdTransparent = 32797;
    static constexpr unsigned int kIdOpaque = 32801;
    static constexpr unsigned int kIdImageInfo = 32815;
    static constexpr unsigned int kIdConvertToBW = 34107;
    static constexpr unsigned int kIdLineWidthFirst = 950;

    // Reads the tool settings (194 to 197) when there is an application.
    CImageDoc();
    // Writes them back.
    ~CImageDoc() override;

    // --- pages -------------------------------------------------------------
    // Appends the page (the document takes it; *page becomes null); 0 with
    // nothing changed for a null page or a full document.
    int AddPage(IMGSTRUCT** page);
    // Normalizes every page of a scan (ink in set bits); 0 without a view
    // or when a page cannot be normalized.
    int AfterScanFix();
    // Makes the page current; 0 and nothing changed outside the pages.
    int SetPageNum(int page);
    int GetPageNum() const { return m_current; }
    int GetNumPages() const { return static_cast<int>(m_pages.size()); }
    IMGSTRUCT* GetCurrPage() const;
    IMGSTRUCT* GetPage(int index) const;
    IMGSTRUCT* GetClip() const { return m_clip.get(); }
    // Replaces the current page (the document takes it); the caller has
    // made the undo copy.
    void ReplaceCurrPage(ImgPtr page);
    // Stores a copy in the slot, or appends one at the page count.
    int SetPageCopy(int index, const IMGSTRUCT* image);
    bool IsPageBW() const;
    bool AreAllPagesBW() const;
    // Rebuilds the page from a raster of its size drawn by the view (a
    // bitonal page stays bitonal, any other becomes grey), with the given
    // resolutions.  The new page is made before the old one goes: 0, with
    // the page as it was, when it cannot be.
    int CorrectBitCount(int index, const CBitmap& raster, int xPelsPerMeter, int yPelsPerMeter);
    // True when the file had more pages than the document holds: Save then
    // goes through the file dialog, so that the file never loses pages.
    bool IsTruncated() const { return m_truncatedPages > 0; }

    // --- settings ----------------------------------------------------------
    EditMode GetEditMode() const { return m_editMode; }
    void SetEditMode(EditMode mode);
    int GetPenWidth() const { return m_penWidth; }
    unsigned int GetPenColor() const { return m_penColor; }
    unsigned int GetROP() const { return m_pasteMode; }
    int GetSaveFormat() const { return m_saveFormat; }
    void SetSaveFormat(int format) { m_saveFormat = format; }
    // The deskew tool becomes the selection, the zoom tool the brush.
    void SwitchOffTemporaryModes();

    // --- undo --------------------------------------------------------------
    // Drops the redo copy and keeps a copy of the current page; 0 when it
    // cannot be made.
    int MakeUndoCopy();
    bool CanUndo() const { return m_undo != nullptr; }
    bool CanRedo() const { return m_redo != nullptr; }
    void DiscardUndo();

    // --- saving ------------------------------------------------------------
    // With `automatic` the format becomes PackBits for a document with a
    // grey page, else G4 (1).  Otherwise whether the format suits the pages
    // (G4 bitonal pages only, bitmap one page only), with a message when
    // `report`; a format of no kind is replaced by the automatic one (0).
    int ValidateSaveFormat(int automatic, int report);
    // Asks for the file through the save dialog; 0 when cancelled.
    int GetSaveAsPathName(CString& path, int replace);
    // The name the file is saved under for the chosen one and format: kept
    // when its extension fits, else the folder, the base name (up to the
    // first ".") and ".tif" or ".bmp".
    static CString FitSaveName(const CString& chosen, int format);

    int OnOpenDocument(const char* lpszPathName) override;
    int OnSaveDocument(const char* lpszPathName) override;
    int DoSave(const char* lpszPathName, int bReplace = 1) override;
    // The pages as they stand, written beside the document's file under a
    // name no file has yet ("<name> working copy.tif", then "<name> working
    // copy 2.tif" and so on), never over the user's file or any other; the
    // document keeps its own file, name and modified state.  The copy's
    // path, empty when the document has no file or the copy cannot be
    // written.
    CString WriteWorkingCopy();
    void DeleteContents() override;

    // --- page commands -----------------------------------------------------
    void OnNextPage();
    void OnPrevPage();
    void OnDeletePage();
    void OnEditUndo();
    void OnEditRedo();

    // --- editing operations (rectangles in image pixels, right and bottom
    // exclusive) --------------------------------------------------------------
    // Lifts a copy of the rectangle (limited to the page) into the floating
    // clip; the page's undo copy is taken.
    int CreateClip(const CRect& rect);
    // Frees the floating clip; 0 when nothing floated.
    int ReleaseClip();
    // Makes the picture the floating clip, of the current page's kind.
    int SetClipFromPicture(const QImage& picture);
    // The floating clip, or else the rectangle of the page, as a grey
    // picture (null for an empty rectangle or without a page).
    QImage ClipPicture(const CRect& rect) const;
    // Puts ClipPicture on the system clipboard; 0 when there is none.
    int CopyClip(const CRect& rect);
    // The clipboard's picture as the floating clip; 0 without one.
    int PasteClip();
    // The floating clip as the current page shows it: a grey clip over a
    // bitonal page (one carried over from another page) reduced at its best
    // threshold; null without a clip.
    ImgPtr ClipAsPageKind() const;
    // Lays the floating clip on the page with its top-left corner at the
    // point, in the paste mode, and frees it.
    int DropClip(const CPoint& topLeft, int makeUndo = 1);
    // Fills the rectangle with white.
    int EraseRect(const CRect& rect, int makeUndo = 1);
    // The rectangle (or the floating clip) becomes the page.
    int Crop(const CRect& rect, int makeUndo);
    // Turns the page by degrees, counter-clockwise as seen for a positive
    // angle; with `expand` the page grows to the whole turned picture,
    // otherwise it keeps its size and the uncovered corners are white.
    int Rotate(double angle, int expand, int makeUndo);
    // Turns the page so that the line from start to end becomes level.
    int Deskew(const CPoint& start, const CPoint& end);
    // Draws a line (two points) or a free-hand stroke in the pen colour and
    // width, points in image pixels.
    int DrawStroke(const std::vector<CPoint>& points);
    // Thresholds the current page (or every grey page) at t.
    int ConvertToBW(int threshold, bool allPages);

    // --- commands ----------------------------------------------------------
    void OnInvert();
    void OnRangeRotate(unsigned int id);
    void OnConvertToBW();
    void OnImageInfo();
    void OnRangeEditMode(unsigned int id);
    void OnPenBlack();
    void OnPenWhite();
    void OnPenColorSwitch();
    void OnTransparent();
    void OnOpaque();
    void OnRangeLineWidth(unsigned int id);

    void OnUpdateDeletePage(CCmdUI* pCmdUI);
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateInvert(CCmdUI* pCmdUI);
    void OnUpdateRangeRotate(CCmdUI* pCmdUI);
    void OnUpdateRangeEditMode(CCmdUI* pCmdUI);
    void OnUpdateLineWidth(CCmdUI* pCmdUI);
    void OnUpdatePenBlack(CCmdUI* pCmdUI);
    void OnUpdatePenWhite(CCmdUI* pCmdUI);
    void OnUpdatePenColorSwitch(CCmdUI* pCmdUI);
    void OnUpdateTransparent(CCmdUI* pCmdUI);
    void OnUpdateOpaque(CCmdUI* pCmdUI);
    void OnUpdateConvertToBW(CCmdUI* pCmdUI);

    static void RegisterActions(QNQtActionManager& registry);

private:
    void ClearPages();
    void TurnToPage(int page);
    void AfterPageChange();
    // Keeps the undo copy of the current page; false when it cannot.
    bool PrepareUndo(int makeUndo);
    void Changed();
    void ShowMessage(unsigned int stringId, unsigned int type);

    std::vector<ImgPtr> m_pages;
    ImgPtr m_clip;
    ImgPtr m_undo;
    ImgPtr m_redo;
    int m_current = 0;
    int m_truncatedPages = 0;
    CString m_truncatedFile;
    EditMode m_editMode = kModeSelect;
    int m_penWidth = 1;
    unsigned int m_penColor = kPenBlack;
    unsigned int m_pasteMode = kPasteOpaque;
    int m_saveFormat = kFormatNone;
};

// Shows the wait cursor and "Please Wait..." in the active frame's status
// bar for its lifetime.
class CWaitStatusText
{
public:
    CWaitStatusText();
    ~CWaitStatusText();
    CWaitStatusText(const CWaitStatusText&) = delete;
    CWaitStatusText& operator=(const CWaitStatusText&) = delete;
};

} // namespace qn
