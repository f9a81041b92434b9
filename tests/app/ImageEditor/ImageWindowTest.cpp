// The image editor in its window: documents opened through the program,
// the proposal to convert a grey page, the commands' enabling rules and the
// status panes.
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/ImageView.h"
#include "App/ImageEditor/Dialogs/ThresholdDlg.h"

#include "../AppTestSupport.h"

#include "App/MainWindow/MainFrm.h"
#include "App/Application/MultiExtDocTemplate.h"
#include "App/Application/Quillatone4App.h"

#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/PrintDialog.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Run/RecognitionDlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <poppler-qt5.h>

#include <cstring>
#include <memory>

namespace qn {
namespace {

using test::App;

void RunPostedTasks()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

IMGSTRUCT* MakeRuledPage(bool bitonal, int width, int height)
{
    IMGSTRUCT* page = CreateImg();
    EXPECT_EQ(AllocImgstruct(page, height, width, bitonal ? BINARY : GRAY), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = GetLine(page, y);
        std::memset(row, bitonal ? 0 : 200, static_cast<std::size_t>(GetRowSize(page)));
        if (bitonal && y % 10 == 0)
            std::memset(row, 0xFF, static_cast<std::size_t>(width / 8));
        if (!bitonal && y % 10 == 0)
            std::memset(row, 20, static_cast<std::size_t>(width));
    }
    SetXres(page, 300);
    SetYres(page, 300);
    return page;
}

class ImageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearPendingDocuments();
        test::InstallMainWindow(m_frame);
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        RunPostedTasks();
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
        App()->ClearPendingDocuments();
    }

    // A TIFF file of the kinds of pages given (true bitonal).
    QString WriteTiff(const char* name, std::initializer_list<bool> kinds)
    {
        std::vector<IMGSTRUCT*> pages;
        for (bool bitonal : kinds)
            pages.push_back(MakeRuledPage(bitonal, 80, 60));
        const QString path = m_dir.filePath(name);
        EXPECT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages.data(), static_cast<int>(pages.size()),
                                       CImageDoc::kFormatTiffPackBits),
                  0);
        for (IMGSTRUCT* page : pages)
            FreeImg(page);
        return path;
    }

    // A bitonal page of 3000 by 3000 pixels ruled every tenth row, larger
    // than the window at 100 %.
    QString WriteLargePage(const char* name)
    {
        std::vector<IMGSTRUCT*> pages = {MakeRuledPage(true, 3000, 3000)};
        const QString path = m_dir.filePath(name);
        EXPECT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages.data(), 1, CImageDoc::kFormatTiffG4), 0);
        FreeImg(pages[0]);
        return path;
    }

    // The large page opened, its view at 100 %; null when it did not open.
    CImageView* OpenLargePage(const char* name)
    {
        CImageDoc* doc = Open(WriteLargePage(name));
        CImageView* view = doc != nullptr ? ViewOf(doc) : nullptr;
        if (view != nullptr) {
            view->OnRangeZoom(CImageView::kIdZoomFirst + 9);
            RunPostedTasks();
        }
        return view;
    }

    CImageDoc* Open(const QString& path)
    {
        auto* doc = dynamic_cast<CImageDoc*>(App()->OpenDocumentFile(path.toUtf8().constData()));
        if (doc != nullptr)
            test::ActivateFirstView(doc);
        return doc;
    }

    static CImageView* ViewOf(CImageDoc* doc)
    {
        POSITION position = doc->GetFirstViewPosition();
        return position != nullptr ? dynamic_cast<CImageView*>(doc->GetNextView(position)) : nullptr;
    }

    static bool Enabled(unsigned int id)
    {
        QNQtActionManager::Get().UpdateCommandUI();
        const QNQtAction* action = QNQtActionManager::Get().GetAction(id);
        return action != nullptr && action->isEnabled();
    }

    static bool Checked(unsigned int id)
    {
        QNQtActionManager::Get().UpdateCommandUI();
        const QNQtAction* action = QNQtActionManager::Get().GetAction(id);
        return action != nullptr && action->isChecked();
    }

    CMainFrame* m_frame = new CMainFrame;
    QTemporaryDir m_dir;
};

TEST_F(ImageWindowTest, AGreyFileProposesTheConversionOncePerView)
{
    int asked = 0;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CThresholdDlg"))
            return {};
        ++asked;
        return QVariantList{IDCANCEL, 128, true};
    });
    CImageDoc* doc = Open(WriteTiff("grey.tif", {false, false}));
    ASSERT_NE(doc, nullptr);
    RunPostedTasks();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetNumPages(), 2);
    // Turning to the other grey page asks nothing again.
    doc->OnNextPage();
    RunPostedTasks();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ViewOf(doc)->ConversionProposed());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ImageWindowTest, TheStatusPanesShowPageSizeAndZoom)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("pages.tif", {true, true, true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CFrameWnd*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CStatusBarMac* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    doc->OnNextPage();
    EXPECT_STREQ(bar->GetPaneText(CImageView::kPanePage).GetString(), " Page 2 / 3");
    EXPECT_STREQ(bar->GetPaneText(CImageView::kPaneSize).GetString(), "80x60");
    EXPECT_STREQ(bar->GetPaneText(CImageView::kPaneZoom).GetString(), "33%");
    view->OnRangeZoom(CImageView::kIdZoomFirst + 11);
    EXPECT_STREQ(bar->GetPaneText(CImageView::kPaneZoom).GetString(), "400%");
}

TEST_F(ImageWindowTest, EnablingRulesOfTheCommands)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("mixed.tif", {true, false}));
    ASSERT_NE(doc, nullptr);
    RunPostedTasks();
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);

    // First page, bitonal, one of two.
    EXPECT_TRUE(Enabled(CImageDoc::kIdDeletePage));
    EXPECT_TRUE(Enabled(CImageDoc::kIdNextPage));
    EXPECT_FALSE(Enabled(CImageDoc::kIdPrevPage));
    EXPECT_FALSE(Enabled(CImageDoc::kIdUndo));
    EXPECT_FALSE(Enabled(CImageDoc::kIdRedo));
    EXPECT_TRUE(Enabled(CImageDoc::kIdTransparent));
    EXPECT_TRUE(Enabled(CImageDoc::kIdOpaque));
    EXPECT_FALSE(Enabled(CImageDoc::kIdConvertToBW));
    EXPECT_TRUE(Enabled(CImageDoc::kIdImageInfo));

    // Undo and redo follow the copies.
    doc->OnInvert();
    EXPECT_TRUE(Enabled(CImageDoc::kIdUndo));
    doc->OnEditUndo();
    EXPECT_FALSE(Enabled(CImageDoc::kIdUndo));
    EXPECT_TRUE(Enabled(CImageDoc::kIdRedo));

    // A floating clip disables invert and the rotations.
    doc->SetEditMode(CImageDoc::kModeSelect);
    view->SetSelection(CRect(5, 5, 30, 20));
    EXPECT_TRUE(Enabled(CImageView::kIdCrop));
    EXPECT_TRUE(Enabled(CImageView::kIdCopy));
    EXPECT_TRUE(Enabled(CImageView::kIdCut));
    EXPECT_TRUE(Enabled(CImageView::kIdClear));
    ASSERT_EQ(doc->CreateClip(CRect(5, 5, 30, 20)), 1);
    for (unsigned int id : {CImageDoc::kIdInvert, CImageDoc::kIdRotateAny, CImageDoc::kIdRotateLeft,
                            CImageDoc::kIdRotateRight})
        EXPECT_FALSE(Enabled(id)) << id;
    doc->ReleaseClip();
    for (unsigned int id : {CImageDoc::kIdInvert, CImageDoc::kIdRotateAny, CImageDoc::kIdRotateLeft,
                            CImageDoc::kIdRotateRight})
        EXPECT_TRUE(Enabled(id)) << id;

    // Another tool than the selection: the selection's commands go.
    view->SetSelection(CRect(5, 5, 30, 20));
    doc->SetEditMode(CImageDoc::kModeLine);
    view->SetSelection(CRect(5, 5, 30, 20));
    for (unsigned int id : {CImageView::kIdCrop, CImageView::kIdCopy, CImageView::kIdCut, CImageView::kIdClear})
        EXPECT_FALSE(Enabled(id)) << id;

    // The zoom tool is marked alone; a pen colour turns it into the brush.
    doc->OnRangeEditMode(CImageDoc::kIdEditModeFirst + CImageDoc::kModeZoom);
    EXPECT_TRUE(Checked(375));
    for (unsigned int id = 371; id <= 374; ++id)
        EXPECT_FALSE(Checked(id)) << id;
    doc->OnPenWhite();
    EXPECT_TRUE(Checked(373));
    EXPECT_TRUE(Checked(CImageDoc::kIdPenWhite));
    EXPECT_FALSE(Checked(CImageDoc::kIdPenBlack));
    EXPECT_TRUE(Checked(CImageDoc::kIdPenSwitch));
    doc->OnRangeLineWidth(957);
    EXPECT_TRUE(Checked(957));
    EXPECT_FALSE(Checked(950));
    EXPECT_TRUE(Checked(CImageView::kIdZoomFirst + 7));

    // The grey page: transparency goes, the conversion comes.
    doc->OnNextPage();
    EXPECT_FALSE(Enabled(CImageDoc::kIdTransparent));
    EXPECT_FALSE(Enabled(CImageDoc::kIdOpaque));
    EXPECT_TRUE(Enabled(CImageDoc::kIdConvertToBW));
    EXPECT_FALSE(Enabled(CImageDoc::kIdNextPage));
    EXPECT_TRUE(Enabled(CImageDoc::kIdPrevPage));
    EXPECT_EQ(doc->GetROP(), CImageDoc::kPasteOpaque);

    // Paste follows the clipboard's picture.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Enabled(CImageView::kIdPaste));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(Enabled(CImageView::kIdPaste));

    doc->OnDeletePage();
    EXPECT_FALSE(Enabled(CImageDoc::kIdDeletePage));
}

TEST_F(ImageWindowTest, ZoomClicksGoFrom10To400PercentAndTheKeysTo8)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("zoom.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    doc->SetEditMode(CImageDoc::kModeZoom);
    for (int i = 0; i < 15; ++i) {
        view->OnLButtonDown(0, CPoint(5, 5));
        view->OnLButtonUp(0, CPoint(5, 5));
    }
    EXPECT_EQ(view->GetZoom(), 400);
    for (int i = 0; i < 15; ++i)
        view->OnRButtonDown(0, CPoint(5, 5));
    EXPECT_EQ(view->GetZoom(), 10);
    view->OnKeyDown(0x6D, 1, 0);  // keypad minus
    EXPECT_EQ(view->GetZoom(), 8);
    view->OnKeyDown(0x6D, 1, 0);
    EXPECT_EQ(view->GetZoom(), 8);
    // The wheel zooms only with Control.
    view->OnMouseWheel(0, 120, CPoint(5, 5));
    EXPECT_EQ(view->GetZoom(), 8);
    view->OnMouseWheel(0x8, 120, CPoint(5, 5));
    EXPECT_EQ(view->GetZoom(), 10);
}

TEST_F(ImageWindowTest, ArrowKeysScrollTheViewOverALargePage)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageView* view = OpenLargePage("large.tif");
    ASSERT_NE(view, nullptr);
    const CPoint start = view->GetDeviceScrollPosition();
    view->OnKeyDown(0x27, 1, 0);  // right
    view->OnKeyDown(0x28, 1, 0);  // down
    const CPoint moved = view->GetDeviceScrollPosition();
    EXPECT_GT(moved.x, start.x);
    EXPECT_GT(moved.y, start.y);
    view->OnKeyDown(0x25, 1, 0);  // left
    view->OnKeyDown(0x26, 1, 0);  // up
    EXPECT_EQ(view->GetDeviceScrollPosition(), start);

    // A rubber band dragged to the window's right edge scrolls on.
    view->GetDocument()->SetEditMode(CImageDoc::kModeSelect);
    CRect client;
    view->GetClientRect(&client);
    view->OnLButtonDown(0, CPoint(20, 20));
    view->OnMouseMove(1, CPoint(client.right - 3, 40));
    view->OnMouseMove(1, CPoint(client.right - 3, 40));
    view->OnLButtonUp(0, CPoint(client.right - 3, 40));
    EXPECT_EQ(view->GetDeviceScrollPosition().x, start.x + 20);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, start.y);
}

// A scrolled view shows the page from its scroll position on: the ruled
// page's lines (every tenth row) stand where the scroll puts them.
TEST_F(ImageWindowTest, AScrolledViewPaintsThePageFromItsScrollPosition)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageView* view = OpenLargePage("scrolled.tif");
    ASSERT_NE(view, nullptr);
    for (const int scroll : {0, 3, 1207}) {
        SCOPED_TRACE(scroll);
        view->ScrollToPosition(CPoint(50, scroll));
        RunPostedTasks();
        ASSERT_EQ(view->GetDeviceScrollPosition().y, scroll);
        // Painted as the view's scroll area paints it.
        QImage shown(60, 40, QImage::Format_RGB32);
        shown.fill(Qt::white);
        {
            QPainter painter(&shown);
            CDC dc;
            dc.Attach(&painter);
            view->OnPrepareDC(&dc, nullptr);
            view->OnDraw(&dc);
            dc.Detach();
        }
        std::vector<int> dark;
        for (int y = 0; y < 30; ++y)
            if (qGray(shown.pixel(20, y)) < 128)
                dark.push_back(y);
        const int first = (10 - scroll % 10) % 10;
        EXPECT_EQ(dark, (std::vector<int>{first, first + 10, first + 20}));
    }
}

// View > Zoom keeps the point of the page under the window's middle where
// it is, or, with a selection, brings the selection's middle there.
TEST_F(ImageWindowTest, ZoomCommandsKeepTheMiddleOfTheWindowOrTheSelection)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageView* view = OpenLargePage("zoom-middle.tif");
    ASSERT_NE(view, nullptr);
    // A page just opened has nothing selected: the zoom keeps the middle.
    EXPECT_TRUE(view->GetSelection().IsRectEmpty());
    const auto middle = [view] {
        CRect client;
        view->GetClientRect(&client);
        const CPoint scroll = view->GetDeviceScrollPosition();
        return view->DeviceToImage(CPoint(scroll.x + client.Width() / 2, scroll.y + client.Height() / 2));
    };
    const unsigned first = CImageView::kIdZoomFirst;
    const struct
    {
        unsigned from;
        unsigned to;
        CPoint at;   // the page's point brought to the middle first
        bool select;
    } cases[] = {
        {first + 9, first + 10, CPoint(1000, 1200), false},  // 100 % to 200 %
        {first + 10, first + 9, CPoint(1800, 900), false},   // 200 % to 100 %
        {first + 9, first + 11, CPoint(1500, 1500), false},  // 100 % to 400 %
        {first + 8, first + 10, CPoint(1200, 1000), false},  // 50 % to 200 %
        {first + 9, first + 10, CPoint(1000, 1000), true},   // a selection elsewhere
        {first + 7, first + 9, CPoint(1400, 700), false},    // 33 % to 100 %
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + (c.select ? " selection" : ""));
        view->SetSelection(CRect());
        view->OnRangeZoom(c.from);
        RunPostedTasks();
        view->CenterAtPoint(c.at);
        RunPostedTasks();
        const CPoint before = middle();
        ASSERT_LE(std::abs(before.x - c.at.x), 4);
        CPoint expected = before;
        if (c.select) {
            view->SetSelection(CRect(1400, 1600, 1600, 1700));
            expected = CPoint(1500, 1650);
        }
        view->OnRangeZoom(c.to);
        RunPostedTasks();
        const CPoint after = middle();
        // Within two pixels at 50 %.
        EXPECT_NEAR(after.x, expected.x, 4);
        EXPECT_NEAR(after.y, expected.y, 4);
    }
}

TEST_F(ImageWindowTest, CursorsFollowTheToolAndTheHandleUnderThePointer)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("cursors.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->OnRangeZoom(CImageView::kIdZoomFirst + 9);  // 100 %: device pixels are image pixels
    struct Row
    {
        CImageDoc::EditMode mode;
        CPoint point;
        int cursor;
    };
    const Row rows[] = {
        {CImageDoc::kModeLine, CPoint(30, 30), 292},
        {CImageDoc::kModeBrush, CPoint(30, 30), 292},
        {CImageDoc::kModeDeskew, CPoint(30, 30), 292},
        {CImageDoc::kModeZoom, CPoint(30, 30), 20603},
        {CImageDoc::kModeNone, CPoint(30, 30), 32512},
        {CImageDoc::kModeSelect, CPoint(30, 30), 32646},  // inside: move
        {CImageDoc::kModeSelect, CPoint(10, 30), 32644},  // left edge
        {CImageDoc::kModeSelect, CPoint(30, 20), 32645},  // top edge
        {CImageDoc::kModeSelect, CPoint(10, 20), 32642},  // top-left corner
        {CImageDoc::kModeSelect, CPoint(50, 20), 32643},  // top-right corner
        {CImageDoc::kModeSelect, CPoint(70, 50), 32512},  // outside
    };
    for (const Row& row : rows) {
        doc->SetEditMode(row.mode);
        view->SetSelection(CRect(10, 20, 50, 40));
        EXPECT_EQ(view->CursorAt(row.point), row.cursor) << row.mode << " " << row.point.x << "," << row.point.y;
    }
}

TEST_F(ImageWindowTest, ARightDragCopiesAndALeftDragMovesTheSelection)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("drag.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->OnRangeZoom(CImageView::kIdZoomFirst + 9);
    doc->SetEditMode(CImageDoc::kModeSelect);
    const auto inkAt = [&](int x, int y) {
        return ((GetLine(doc->GetCurrPage(), y)[x >> 3] >> (7 - (x & 7))) & 1) != 0;
    };
    // Rows 0, 10, 20 ... are ink in the first 80 columns.
    ASSERT_TRUE(inkAt(5, 10));
    ASSERT_FALSE(inkAt(5, 15));
    view->SetSelection(CRect(0, 8, 20, 30));
    view->OnRButtonDown(0, CPoint(10, 18));
    view->OnMouseMove(0, CPoint(10, 23));
    view->OnRButtonUp(0, CPoint(10, 23));
    view->OnLButtonDown(0, CPoint(70, 55));  // outside: drops the clip
    view->OnLButtonUp(0, CPoint(70, 55));
    EXPECT_TRUE(inkAt(5, 10)) << "a copy leaves the page's pixels";
    EXPECT_TRUE(inkAt(5, 15)) << "and lays them down where it was dropped";
    doc->OnEditUndo();
    ASSERT_FALSE(inkAt(5, 15));
    view->SetSelection(CRect(0, 8, 20, 30));
    view->OnLButtonDown(0, CPoint(10, 18));
    view->OnMouseMove(1, CPoint(10, 23));
    view->OnLButtonUp(0, CPoint(10, 23));
    view->OnLButtonDown(0, CPoint(70, 55));
    view->OnLButtonUp(0, CPoint(70, 55));
    EXPECT_FALSE(inkAt(5, 10)) << "a move leaves white behind";
    EXPECT_TRUE(inkAt(5, 15));
}

TEST_F(ImageWindowTest, PrintingOffersEveryPageAndCentresALandscapePage)
{
    // Three pages, the second one landscape; ink in stripes over the whole page.
    std::vector<IMGSTRUCT*> pages = {MakeRuledPage(true, 80, 120), MakeRuledPage(true, 240, 80), MakeRuledPage(true, 80, 120)};
    const QString path = m_dir.filePath("print.tif");
    ASSERT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages.data(), 3, CImageDoc::kFormatTiffG4), 0);
    for (IMGSTRUCT* page : pages)
        FreeImg(page);
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);

    const QString pdf = m_dir.filePath("print.pdf");
    QVariantMap offered;
    {
        test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::PrintDialog)
                return {};
            offered = request.detail.toMap();
            return MakePrintDialogAnswer(true, 0, 0, 1, pdf);
        });
        view->OnFilePrint();
    }
    EXPECT_EQ(offered.value("minPage").toUInt(), 1u);
    EXPECT_EQ(offered.value("maxPage").toUInt(), 3u);

    std::unique_ptr<Poppler::Document> printed(Poppler::Document::load(pdf));
    ASSERT_NE(printed, nullptr);
    ASSERT_EQ(printed->numPages(), 3);
    std::unique_ptr<Poppler::Page> landscape(printed->page(1));
    const QImage sheet = landscape->renderToImage(36, 36).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(sheet.isNull());
    int left = sheet.width();
    int right = -1;
    int top = sheet.height();
    int bottom = -1;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (sheet.constScanLine(y)[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "nothing printed";
    // Across the printable width, centred up and down.
    EXPECT_GT(right - left, sheet.width() * 3 / 4);
    EXPECT_NEAR(left, sheet.width() - 1 - right, 3);
    EXPECT_NEAR(top, sheet.height() - 1 - bottom, 0.05 * sheet.height());
    EXPECT_GT(top, sheet.height() / 4);
}

TEST_F(ImageWindowTest, SaveAsPdfWritesEveryPageAndReplacesAFileOnlyWhenDone)
{
    std::vector<IMGSTRUCT*> pages = {MakeRuledPage(true, 80, 120), MakeRuledPage(true, 240, 80), MakeRuledPage(true, 80, 120)};
    const QString path = m_dir.filePath("pages.tif");
    ASSERT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages.data(), 3, CImageDoc::kFormatTiffG4), 0);
    for (IMGSTRUCT* page : pages)
        FreeImg(page);
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(CImageView::kIdSaveAsPdf));

    const QString pdf = m_dir.filePath("pages.pdf");
    const QByteArray earlier = "an earlier file";
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const auto files = [this] { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); };
    const QStringList before = files();

    // Cancelled in the file dialog: nothing is written, nothing is printed.
    QString proposed;
    {
        test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::FileDialog) {
                proposed = request.text;
                return QString();
            }
            return {};
        });
        QNQtActionManager::Get().GetAction(CImageView::kIdSaveAsPdf)->trigger();
        for (const std::string& call : answers.calls)
            EXPECT_EQ(call.rfind("box:", 0), std::string::npos) << call;
    }
    EXPECT_EQ(proposed, pdf);
    EXPECT_EQ(files(), before);
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier);
    kept.close();

    // Named: every page goes in, no print dialog is shown, the earlier file
    // is replaced and nothing else is left beside it.
    {
        int printDialogs = 0;
        test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
            printDialogs += request.kind == ModalRequest::Kind::PrintDialog ? 1 : 0;
            if (request.kind == ModalRequest::Kind::FileDialog)
                return pdf;
            return {};
        });
        view->OnFileSaveAsPdf();
        EXPECT_EQ(printDialogs, 0);
        for (const std::string& call : answers.calls)
            EXPECT_EQ(call.rfind("box:", 0), std::string::npos) << call;
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(view->GetLastPrintOutcome(), CView::PrintOutcome::Printed);
    std::unique_ptr<Poppler::Document> written(Poppler::Document::load(pdf));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->numPages(), 3);
    // The document itself is untouched by it.
    EXPECT_EQ(doc->GetNumPages(), 3);
    EXPECT_FALSE(doc->IsModified());

    // A folder that is not there: told, and nothing is written anywhere.
    {
        test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::FileDialog)
                return m_dir.filePath("missing/pages.pdf");
            return {};
        });
        view->OnFileSaveAsPdf();
        EXPECT_EQ(answers.calls.back(), "box:Failed to save document.");
    }
    EXPECT_FALSE(QDir(m_dir.filePath("missing")).exists());
    EXPECT_EQ(files(), before);
}

TEST_F(ImageWindowTest, TheSelectionOutlineIsDrawnNotXorOverThePage)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("outline.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->OnRangeZoom(CImageView::kIdZoomFirst + 9);  // 100 %
    ASSERT_EQ(view->GetZoom(), 100);
    view->SetSelection(CRect(4, 3, 20, 15));
    const CRect band = view->ImageToDevice(view->GetSelection());

    // Half black, half white under the outline.
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 12; x < canvas.width(); ++x)
            canvas.setPixel(x, y, qRgb(0, 0, 0));
    const QImage before = canvas.copy();
    const auto draw = [&] {
        CDC dc(nullptr, new QPainter(&canvas), nullptr);
        view->DrawTool(&dc);
    };
    draw();
    // The outline turns the pixels under it: white ones black, black ones white.
    EXPECT_EQ(qGray(canvas.pixel(band.left, band.top)), 0);
    EXPECT_EQ(qGray(canvas.pixel(band.left + 4, band.bottom)), 0);
    EXPECT_EQ(qGray(canvas.pixel(band.right, band.top + 5)), 255);
    EXPECT_EQ(qGray(canvas.pixel(band.left + 10, band.top)), 255);
    // Inside and outside nothing changes.
    EXPECT_EQ(qGray(canvas.pixel(band.left + 2, band.top + 2)), 255);
    EXPECT_EQ(qGray(canvas.pixel(band.right - 2, band.top + 2)), 0);
    // Drawn again, it is gone.
    draw();
    EXPECT_EQ(canvas, before);
}

TEST_F(ImageWindowTest, TheLineWidthPopupSetsThePenAndEndsTheZoomTool)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("pen.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    doc->SetEditMode(CImageDoc::kModeZoom);
    QStringList offered;
    test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::PopupMenu)
            return {};
        for (const QVariant& item : request.detail.toList())
            offered << item.toMap().value("text").toString();
        return 5;  // "7"
    });
    view->OnLineWidth();
    EXPECT_EQ(offered, QStringList({"1", "2", "3", "4", "5", "7", "10", "15", "20", "30", "50"}));
    EXPECT_EQ(doc->GetPenWidth(), 7);
    EXPECT_EQ(doc->GetEditMode(), CImageDoc::kModeBrush);
}

TEST_F(ImageWindowTest, RecognitionOfAModifiedDocumentCancelledAtTheSaveQuestionShowsTheWindowAgain)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    CImageDoc* doc = Open(WriteTiff("recognize.tif", {true}));
    ASSERT_NE(doc, nullptr);
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    doc->OnInvert();
    ASSERT_TRUE(doc->IsModified());
    CDocTemplate* images = App()->GetImageTemplate();
    QWidget* frame = view->GetParentFrame()->GetSafeHwnd();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->isHidden());
    test::RecordingAnswerer answers(IDCANCEL);
    view->OnRecognition();
    RunPostedTasks();
    EXPECT_EQ(test::DocumentCount(images), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(frame->isHidden());
}

TEST_F(ImageWindowTest, RecognizingAThresholdedGreyScanKeepsTheScanAndRecognizesAWorkingCopyBesideIt)
{
    test::RecordingAnswerer quiet(IDCANCEL);
    const QString scan = WriteTiff("scan.tif", {false});
    QFile file(scan);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    CImageDoc* doc = Open(scan);
    ASSERT_NE(doc, nullptr);
    RunPostedTasks();
    CImageView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(doc->ConvertToBW(128, true), 1);
    ASSERT_TRUE(doc->IsModified());
    // A working copy of that name is there already: it is not written over.
    const QString taken = m_dir.filePath("scan working copy.tif");
    QFile other(taken);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("mine");
    other.close();
    QString listed;
    test::RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox)
            return IDOK;
        // The recognition dialog: the file it was given, then Cancel.
        if (request.kind == ModalRequest::Kind::Dialog)
            listed = FileNameToQString(g_ImageEditorRecogFile);
        return {};
    });
    view->OnRecognition();
    RunPostedTasks();
    const QString copy = m_dir.filePath("scan working copy 2.tif");
    EXPECT_EQ(listed, copy);
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << "the grey scan is never written";
    file.close();
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("mine"));
    other.close();
    // The user is asked first and told where the copy is; no save question.
    bool told = false;
    for (const std::string& call : answers.calls) {
        EXPECT_EQ(call.find("Save changes"), std::string::npos) << call;
        told = told || call.find(copy.toStdString()) != std::string::npos;
    }
    EXPECT_TRUE(told);
    // The copy holds the thresholded page.
    IMGSTRUCT* read = LoadImg(copy.toUtf8().constData());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ImgBitCount(read), 1);
    FreeImg(read);
}

TEST(ImagePrintTargetTest, TheLargestCentredRectangleOfThePagesProportions)
{
    EXPECT_EQ(CImageView::PrintTarget(CRect(0, 0, 600, 800), 300, 100), CRect(0, 300, 600, 500));
    EXPECT_EQ(CImageView::PrintTarget(CRect(0, 0, 600, 800), 100, 400), CRect(200, 0, 400, 800));
    EXPECT_EQ(CImageView::PrintTarget(CRect(10, 10, 610, 810), 600, 800), CRect(10, 10, 610, 810));
    // Nothing to print on or with: an empty rectangle, never a division by zero.
    EXPECT_TRUE(CImageView::PrintTarget(CRect(0, 0, 600, 800), 0, 0).IsRectEmpty());
    EXPECT_TRUE(CImageView::PrintTarget(CRect(0, 0, 0, 0), 300, 100).IsRectEmpty());
}

TEST_F(ImageWindowTest, OpeningXPdfOpensTheXTifMadeBesideIt)
{
    if (QStandardPaths::findExecutable("lilypond").isEmpty())
        GTEST_SKIP() << "lilypond is not installed";
    QProcess lilypond;
    lilypond.setWorkingDirectory(m_dir.path());
    lilypond.start("lilypond", {"-s", "-o", "x",
                                QString::fromUtf8(QN_SOURCE_DIR) + "/tests/app/ImageEditor/data/three-pages.ly"});
    ASSERT_TRUE(lilypond.waitForFinished(120000));
    ASSERT_TRUE(QFile::exists(m_dir.filePath("x.pdf")));

    CDocTemplate* images = App()->GetImageTemplate();
    ASSERT_NE(images, nullptr);
    test::RecordingAnswerer answers(IDCANCEL);
    App()->OpenDocumentFile(m_dir.filePath("x.pdf").toUtf8().constData());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("x.tif")));
    // No document remains for the PDF: one for the TIFF file, its 3 pages.
    ASSERT_EQ(test::DocumentCount(images), 1);
    POSITION position = images->GetFirstDocPosition();
    auto* tiff = dynamic_cast<CImageDoc*>(images->GetNextDoc(position));
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(tiff->GetNumPages(), 3);
    EXPECT_TRUE(QString::fromUtf8(tiff->GetPathName().GetString()).endsWith("/x.tif"));
}

} // namespace
} // namespace qn
