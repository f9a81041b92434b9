// The scan dialog.  So far what start-up asks (whether a scanner is present),
// the measurement of scanned pages (their skew and staff-line spacing, and
// the turns that straighten them), and the dialog's rules: the resolution
// suggestion and its warnings, the scroll steps and labels, the option bits
// of its setting, the selection's edges and its size in scanner units.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QPoint>
#include <QtCore/Qt>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace qn {

struct IMGSTRUCT;
struct tagAT_DRECT;
class CPreviewWnd;
class CScannerDeviceManager;

// The dialog's stored choices: the resolution (setting 209), brightness
// (210) and the option bits of setting 208.
//
// The scan dialog qn::CScanDlg (App/ImageEditor/Scanning/ScanDlg.h; its form, settings, preview and
// its selection in App/ImageEditor/Scanning/ScanDlg.cpp, its flows in
// App/ImageEditor/Scanning/ScanDlgFlows.cpp, its rules in App/ImageEditor/Scanning/ScanDlgRules.cpp,
// the skew measurement in App/ImageEditor/Scanning/ScanDlgSkew.cpp) opens the default scanner,
// previews at 100 dpi (measured, deskewed, a resolution suggested: 23 pixels between staff lines, 150
// to 600 dpi; the content area selected when Cropping is checked, and a selection drawn or its edges
// moved with the mouse), and takes final scans one page at a time into at most 128 pages: a multi-page
// batch ends at the 128th with a message. Its brightness row is built and hidden: the brightness
// reaches the scanner from setting 210 and Reset to Default. The resolution question is asked at most
// twice in a row. The source selection qn::CScanSelectSourceDlg (an empty list says that no scanner
// was found and how SANE finds one) and the advice qn::CSelectScannerDlg
// (App/ImageEditor/Scanning/ScanSelectSourceDlg.h, the advice speaking of the desktop's scanning
// programs over SANE), the waiting dots (App/ImageEditor/Scanning/IncreaseNumberOfDots.h) and the
// after-scan questions (App/ImageEditor/Scanning/PostScanDlg.h) are beside it. qn::CSaneScanDialog
// (App/ImageEditor/Scanning/SaneScanDialog.h) scans with the scanner's own settings: the device list,
// an editor of the selected scanner's options built from their SANE descriptors (the manager's
// GetOptions and SetOption), Scan and Finish:
struct CScanProfile
{
    // Bits of setting 208.
    static constexpr std::uint32_t kDeskew = 2;
    static constexpr std::uint32_t kPreview = 4;
    static constexpr std::uint32_t kPlatformDialog = 8;
    static constexpr std::uint32_t kCropping = 16;
    static constexpr std::uint32_t kInvert = 32;
    static constexpr std::uint32_t kAutoResolution = 128;
    static constexpr std::uint32_t kMultiPage = 256;

    int resolution = 300;
    int brightness = -25;
    bool deskew = false;
    bool preview = false;
    bool cropping = false;
    bool invert = false;
    bool autoResolution = false;
    bool multiPage = true;

    // The choices the stored values give.
    static CScanProfile FromSettings(std::uint32_t options, int resolution, int brightness);
    // The word to store: the dialog's bits replaced, every other bit (the
    // platform dialog's, multi-page) as stored.
    std::uint32_t OptionsToStore(std::uint32_t stored) const;
};

// The program's scanning dialog: the default scanner opened, a preview at
// 100 dpi measured for skew and staff spacing (a resolution suggested,
// deskewed), final scans one page after another up to 128, handed to the
// caller when the dialog ends with IDOK (m_pages, m_pageCount; the caller
// owns them then).  Through the modal seam a Dialog request "CScanDlg",
// whose detail is the dialog (a void pointer), is answered with the end
// code; the pages it holds then (none unless the answerer put or scanned
// some in) are the caller's after IDOK.
class CScanDlg
{
public:
    static constexpr int kIdFinalScan = 1024;
    static constexpr int kIdPreview = 1025;
    static constexpr int kIdDefault = 1026;
    static constexpr int kIdDeskew = 1040;
    static constexpr int kIdAutoPreview = 1041;
    static constexpr int kIdCropping = 1042;
    static constexpr int kIdInvert = 1043;
    static constexpr int kIdAutoResolution = 1045;
    static constexpr int kIdSelectScanner = 2122;
    static constexpr int kDotsTimer = 8;       // every 500 ms
    static constexpr int kReadyTimer = 21;     // every 250 ms
    static constexpr int kPreviewResolution = 100;
    // Answers of the next-page question through the modal seam.
    static constexpr int kNextPage = 0;
    static constexpr int kFinish = 1;
    static constexpr int kCancelBatch = 2;

    explicit CScanDlg(QWidget* parent = nullptr);
    // A dialog over another manager (tests).
    CScanDlg(CScannerDeviceManager& manager, QWidget* parent);
    // Disconnects from the manager's signals and closes the scanner; pages
    // handed over are not freed (those not handed over are).
    ~CScanDlg();
    CScanDlg(const CScanDlg&) = delete;
    CScanDlg& operator=(const CScanDlg&) = delete;

    // 1 (IDOK) with the pages, 2 (IDCANCEL) without.
    int DoModal();
    // The scanner service is there (the manager's IsAvailable).
    static bool IsScannerPresent();
    // The source selection (setting 216 set to 8 first); true when the user
    // chose a scanner, which is then the default.
    static bool SelectSource();
    static int GetPixelDepth();

    // --- the dialog's steps (public for tests, which run them without
    // showing the dialog) ---------------------------------------------------
    // Builds the form, reads the settings, opens the default scanner.
    void OnInitDialog();
    void OnScanPreview();
    void PostScanPreview();
    void OnScanScan();
    void OnDefault();
    void OnAutoResolution();
    // The preview shows the page inverted while the Invert box is checked, as
    // the final scan will be.
    void OnInvertImage();
    void OnAutoDeskewCheck();
    void OnTimer(int id);
    void OnCancel();
    // Fills the scanner settings for the preview or the final scan and
    // sends them.
    void SetScanCapabilities(int preview, int wholeBed);
    // Frees pages from the last while more than n remain.
    void DestroyImages(int n);
    void EnableButtons(bool enable);
    // The drag on the preview, at points of the preview control: a press
    // near the selection's edges moves those edges, elsewhere it starts a
    // new selection from the press; the release puts the corners in order.
    // A press without a preview, or outside the control, starts nothing.
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point, bool leftButton);
    void OnLButtonUp(const QPoint& point);
    // A point of the preview control in the picture's pixels: held inside
    // the control, less the place of the picture in it.
    CPoint DlgToPreview(const QPoint& point) const;
    // The cursor of an edge mask: west-east, north-south, the two diagonals,
    // the cross for anything else.
    static Qt::CursorShape GetSizeCursor(unsigned char edges);
    // The selection becomes the content area of the preview when Cropping
    // is checked (and empty otherwise).
    void OnAutoCrop();
    // The brightness scroll bar's action (hidden row).
    void OnBrightnessScroll(int action);
    // The end code once the dialog ended (0 while it runs).
    int GetEndCode() const { return m_endCode; }
    QDialog* GetForm() const { return m_form.get(); }
    QLabel* GetStatusLabel() const { return m_statusLabel; }
    QLabel* GetDeviceLabel() const { return m_deviceLabel; }
    QCheckBox* GetCheck(int id) const;
    QPushButton* GetButton(int id) const;

    std::array<IMGSTRUCT**, 128> m_pages{};
    int m_pageCount = 0;
    int m_pagesToScan = 0;
    int m_targetPageCount = 0;
    int m_batchActive = 0;
    int m_resolutionWarnings = 0;
    int m_resolution = 0;
    int m_shownResolution = 0;
    int m_deskew = 0;
    int m_autoResolution = 0;
    int m_brightness = -25;
    int m_multiPage = 1;
    int m_savedResolution = 0;
    int m_bestResolution = -1;
    double m_skewAngle = 0.0;
    int m_previewPresent = 0;
    CRect m_selection;
    bool m_dragging = false;
    unsigned char m_dragEdges = 0;
    Qt::CursorShape m_sizeCursor = Qt::ArrowCursor;

    // --- resolution --------------------------------------------------------
    static constexpr int kMinResolution = 150;
    static constexpr int kMaxResolution = 600;
    static constexpr int kTargetSpacing = 23;   // pixels between staff lines
    static constexpr int kMaxPages = 128;
    // The resolution that puts the target spacing between staff lines, from
    // a measured spacing at the page's resolutions: the page's own when the
    // spacing is unknown or within 4 pixels of the target.
    static int SuggestResolution(int spacing, int xResolution, int yResolution);
    // The suggestion for a page (measured with the histogram); 0 for none.
    static int CalcBestResolution(IMGSTRUCT** image);
    // Whether the final scan asks about the suggestion: when it is 11 dpi or
    // more away from the page's and fewer than two suggestions were taken in
    // a row.  When it does not ask, the count starts again.
    static bool ShouldAskResolution(int suggested, int pageResolution, int& warningsInARow);
    // The page's resolution, a value above 7000 taken as 100 times too much
    // and corrected in the page; (0, 0) for no page.
    static CPoint CorrectResolution(IMGSTRUCT** image);

    // --- controls ----------------------------------------------------------
    // A scroll bar's new value for a Win32 scroll action, clamped:
    // the resolution bar pages to multiples of 25, the brightness bar by 10.
    static int ResolutionScroll(int value, int action, int thumb);
    static int BrightnessScroll(int value, int action, int thumb);
    // "300 dpi"; "+5 %", "-25 %", and "0" for zero.
    static CString ResolutionText(unsigned dpi);
    static CString PercentageText(int percent);
    // 0..255 onto about -100..+100.
    static int CalcSaturation(int value);

    // --- the selection on the preview ----------------------------------------
    // Edge mask (1 left, 2 top, 4 right, 8 bottom) of the selection under a
    // preview point: bands of 8 pixels (a quarter of the smaller side for
    // selections of 31 pixels or less), clipped to the preview's client area.
    static unsigned char GetDragEdge(const CRect& selection, CPoint point, const CRect& client);
    // The selection in scanner units (inches at the 100 dpi preview) of a
    // display of width x height at reduction g; {0, 0, 32767, 32767} and
    // false without a preview or with an empty selection.
    static bool PreviewDimensions(bool previewPresent, const CRect& selection, int width, int height, int g,
                                  tagAT_DRECT* out);


    // --- skew of a page of music -----------------------------------------
    // The skew of the staff lines in degrees (lines rising to the right are
    // positive; 0 when no staff is found) and in `spacing` a staff-line
    // spacing in pixels: the last gap measured, or with histogramMode the
    // most frequent gap.  Looks for five equally spaced dark rows in narrow
    // strips of a band of the page, chains the staff points of neighbouring
    // strips and fits a line through the longest chain.  A page that is not
    // bitonal is measured on a copy thresholded at its optimal threshold.
    // A null handle gives 0 with `spacing` untouched.
    static double GetSkewAngle(IMGSTRUCT** image, int histogramMode, int& spacing);
    // Black pixels of each row of rect (whole bytes from rect.left while the
    // byte ends at or before rect.right) of a bitonal page whose rows are
    // `stride` bytes apart, `end` just past the last stored row, with the
    // ink bit value `ink`.
    static void GetHorProj(CRect& rect, int* counts, unsigned char* end, int stride, int ink = 0);
    // The smallest |y - ref.y| of the points; ref becomes that point (the
    // first of equals).
    static int GetMinPoint(CPoint* points, int n, CPoint& ref);
    // Adds x, y, x*y and x*x (32-bit products) and counts the point.
    static void AddPoint(CPoint& p, double& sx, double& sy, double& sxy, double& sxx, int& n);

    // The angle of a line drawn from one point to another, in degrees.
    static double GetDeskewAngle(int xFrom, int yFrom, int xTo, int yTo);
    // Turns the page so that the drawn line becomes level; false, with
    // nothing changed, for a level line or a failed turn.
    static bool ManualDeskew(IMGSTRUCT** image, int xFrom, int yFrom, int xTo, int yTo);
    static double GetAutoDeskewAngle(IMGSTRUCT** image);

private:
    static bool SelectSourceOf(CScannerDeviceManager& manager, QWidget* parent);
    void BuildForm();
    void GetProfile();
    void SetProfile();
    bool OpenDefaultDevice();
    void ConnectSignals();
    void ShowResolution();
    void ShowBrightness();
    // The preview control's client area in the picture's pixels.
    CRect PreviewClient() const;
    void ShowPreview();
    void SetStatus(const CString& text);
    // Ends the dialog: IDOK keeps the pages for the caller, IDCANCEL frees
    // them.
    void End(int code);
    // The batch ends (Finish, the last page, the page limit): settings
    // saved, IDOK.
    void FinishBatch();
    void CancelBatch();
    void AskNextPage();
    // "Scanner not ready." with Retry and Cancel; Retry posts another final
    // scan, Cancel ends the dialog without pages.
    void NotReadyRetryOrCancel();
    void PostTask(void (CScanDlg::*step)());

    CScannerDeviceManager& m_manager;
    QWidget* m_parent;
    std::unique_ptr<QDialog> m_form;
    std::unique_ptr<CPreviewWnd> m_previewWnd;
    std::shared_ptr<IMGSTRUCT*> m_previewOriginal;
    std::shared_ptr<IMGSTRUCT*> m_previewDeskewed;
    std::shared_ptr<IMGSTRUCT*> m_previewShown;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_deviceLabel = nullptr;
    QLabel* m_previewLabel = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QScrollBar* m_resolutionBar = nullptr;
    QScrollBar* m_brightnessBar = nullptr;
    QLabel* m_brightnessLabel = nullptr;
    QTimer* m_dotsTimer = nullptr;
    QTimer* m_readyTimer = nullptr;
    int m_endCode = 0;
    bool m_handedOver = false;
    // Tasks posted by the dialog reach it only while it lives.
    std::shared_ptr<CScanDlg*> m_self;
};

} // namespace qn
