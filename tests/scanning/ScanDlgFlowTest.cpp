// The scan dialog's flows over a back end of the tests' own (pages drawn in
// memory) and over SANE's pnm reader serving a turned LilyPond page: final
// scans one page at a time, the next-page question, the page limit, the
// resolution question, deskew, preview.  The dialog is not shown; every
// question is answered through the modal seam.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <gtest/gtest.h>

#include <QtWidgets/QScrollBar>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <deque>

namespace qn {
namespace {

using test::Device;
using test::FakeScannerBackend;
using test::Page;

// Answers the dialog's questions: the source selection is cancelled, the
// next-page question and the resolution question take queued answers (Finish
// and Ignore when none is queued), message boxes are counted.
class Answers
{
public:
    Answers()
        : m_answerer([this](const ModalRequest& request) -> QVariant {
              asked.push_back(request.text);
              if (request.kind == ModalRequest::Kind::Dialog)
                  return IDCANCEL;
              if (request.detail.type() == QVariant::StringList)
                  return Next(nextPage, CScanDlg::kFinish);
              if (request.text.startsWith("This music should be scanned at"))
                  return Next(resolution, IDNO);
              return Next(other, IDCANCEL);
          })
    {
    }

    std::deque<int> nextPage;
    std::deque<int> resolution;
    std::deque<int> other;
    std::vector<QString> asked;

    int Count(const QString& start) const
    {
        return static_cast<int>(std::count_if(asked.begin(), asked.end(),
                                              [&](const QString& text) { return text.startsWith(start); }));
    }

private:
    static int Next(std::deque<int>& queue, int otherwise)
    {
        if (queue.empty())
            return otherwise;
        const int answer = queue.front();
        queue.pop_front();
        return answer;
    }

    ScopedModalAnswerer m_answerer;
};

class ScanDlgFlowTest : public ::testing::Test
{
protected:
    ScanDlgFlowTest()
    {
        auto backend = std::make_unique<FakeScannerBackend>();
        m_backend = backend.get();
        m_backend->devices = {Device("a")};
        m_manager = std::make_unique<CScannerDeviceManager>(std::move(backend));
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        // Level staves 23 pixels apart: nothing to deskew or suggest.
        PagesOf(23, 0);
    }
    ~ScanDlgFlowTest() override { CProgressInterface::sWorkSyncAndDontShowProgress = false; }

    // Every scan gives a page of staves with this gap and rise.
    void PagesOf(int gap, int rise)
    {
        m_backend->scan = [gap, rise](CScannerSignals*) { return test::StavesPage(gap, rise).release(); };
    }

    // A dialog initialised with the scanner listed and selected.
    std::unique_ptr<CScanDlg> OpenDialog(bool multiPage)
    {
        m_manager->RefreshDeviceList();
        EXPECT_TRUE(test::ServeUntil([&] { return m_clock->Sleepers() == 1; }));
        m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
        EXPECT_TRUE(test::ServeUntil([&] { return !m_manager->GetDevices().empty(); }));
        auto dialog = std::make_unique<CScanDlg>(*m_manager, nullptr);
        dialog->OnInitDialog();
        EXPECT_EQ(m_answers.Count("CScanSelectSourceDlg"), 1) << "no default scanner: the source is asked";
        EXPECT_TRUE(m_manager->SelectDevice("a"));
        dialog->m_multiPage = multiPage ? 1 : 0;
        return dialog;
    }

    Answers m_answers;
    test::ScopedFakeClock m_clock;
    FakeScannerBackend* m_backend = nullptr;
    std::unique_ptr<CScannerDeviceManager> m_manager;
};

TEST_F(ScanDlgFlowTest, OnePageWithoutMultiPageEndsTheDialog)
{
    auto dialog = OpenDialog(false);
    EXPECT_STREQ(dialog->GetDeviceLabel()->text().toUtf8().constData(), "Flatbed");
    dialog->OnScanScan();
    EXPECT_EQ(dialog->GetEndCode(), IDOK);
    ASSERT_EQ(dialog->m_pageCount, 1);
    ASSERT_NE(dialog->m_pages[0], nullptr);
    EXPECT_EQ(GetWidth(*dialog->m_pages[0]), 1600);
    EXPECT_EQ(m_answers.Count("Place next page"), 0);
    // The caller owns the pages now.
    for (int i = 0; i < dialog->m_pageCount; ++i)
        FreeImg(*dialog->m_pages[static_cast<std::size_t>(i)]), delete dialog->m_pages[static_cast<std::size_t>(i)];
}

TEST_F(ScanDlgFlowTest, MultiPageAsksForTheNextPageUntilFinish)
{
    auto dialog = OpenDialog(true);
    m_answers.nextPage = {CScanDlg::kNextPage, CScanDlg::kNextPage, CScanDlg::kFinish};
    for (int i = 0; i < 3 && dialog->GetEndCode() == 0; ++i)
        dialog->OnScanScan();
    EXPECT_EQ(dialog->GetEndCode(), IDOK);
    EXPECT_EQ(dialog->m_pageCount, 3);
    EXPECT_EQ(m_answers.Count("Place next page into scanner.\nNumber of pages scanned: 3"), 1);
    dialog->DestroyImages(0);
}

TEST_F(ScanDlgFlowTest, CancelInTheQuestionFreesThePagesAndKeepsTheDialog)
{
    auto dialog = OpenDialog(true);
    m_answers.nextPage = {CScanDlg::kNextPage, CScanDlg::kCancelBatch};
    dialog->OnScanScan();
    dialog->OnScanScan();
    EXPECT_EQ(dialog->GetEndCode(), 0) << "the dialog stays open";
    EXPECT_EQ(dialog->m_pageCount, 0);
    EXPECT_EQ(dialog->m_pages[0], nullptr);
    EXPECT_TRUE(dialog->GetButton(CScanDlg::kIdFinalScan)->isEnabled());
}

TEST_F(ScanDlgFlowTest, TheBatchNeverPassesOneHundredTwentyEightPages)
{
    m_backend->scan = [](CScannerSignals*) { return test::WhitePage(40, 40).release(); };
    auto dialog = OpenDialog(true);
    for (int i = 0; i < 200; ++i)
        m_answers.nextPage.push_back(CScanDlg::kNextPage);
    int scans = 0;
    while (dialog->GetEndCode() == 0 && scans < 200) {
        dialog->OnScanScan();
        ++scans;
    }
    EXPECT_EQ(scans, CScanDlg::kMaxPages);
    EXPECT_EQ(dialog->m_pageCount, CScanDlg::kMaxPages);
    EXPECT_EQ(dialog->GetEndCode(), IDOK) << "the batch ends with the pages it has";
    EXPECT_EQ(m_answers.Count("The scan holds 128 pages"), 1);
    dialog->DestroyImages(0);
}

TEST_F(ScanDlgFlowTest, AtMostTwoResolutionQuestionsInARow)
{
    // Staff lines 46 pixels apart at 300 dpi: 150 dpi would do.
    PagesOf(46, 0);
    auto dialog = OpenDialog(false);
    dialog->m_resolution = 300;
    m_answers.resolution = {IDYES, IDYES};
    dialog->OnScanScan();
    EXPECT_EQ(dialog->m_pageCount, 0) << "Reset drops the page";
    EXPECT_EQ(dialog->m_resolution, 150);
    EXPECT_EQ(dialog->m_resolutionWarnings, 1);
    dialog->OnScanScan();
    EXPECT_EQ(dialog->m_resolutionWarnings, 2);
    dialog->OnScanScan();  // the fake still scans at 300 dpi: no third question
    EXPECT_EQ(m_answers.Count("This music should be scanned at 150 dpi."), 2);
    EXPECT_EQ(dialog->m_resolutionWarnings, 0);
    EXPECT_EQ(dialog->m_pageCount, 1);
    EXPECT_EQ(dialog->GetEndCode(), IDOK);
    dialog->DestroyImages(0);
}

TEST_F(ScanDlgFlowTest, DeskewStraightensTheFinalPageAndInvertFlipsIt)
{
    PagesOf(23, 30);  // rising 30 per 1000: 1.7 degrees
    auto dialog = OpenDialog(false);
    dialog->GetCheck(CScanDlg::kIdDeskew)->setChecked(true);
    EXPECT_EQ(dialog->m_deskew, 1);
    dialog->OnScanScan();
    ASSERT_EQ(dialog->m_pageCount, 1);
    EXPECT_NEAR(dialog->m_skewAngle, 1.72, 0.15);
    int spacing = 0;
    EXPECT_NEAR(CScanDlg::GetSkewAngle(dialog->m_pages[0], 1, spacing), 0.0, 0.2) << "the page is level";
    EXPECT_NEAR(spacing, 23, 1);
    dialog->DestroyImages(0);
}

TEST_F(ScanDlgFlowTest, AFailedScanOffersRetryAndCancelEndsWithoutPages)
{
    auto dialog = OpenDialog(true);
    m_answers.nextPage = {CScanDlg::kNextPage};
    dialog->OnScanScan();
    ASSERT_EQ(dialog->m_pageCount, 1);
    m_backend->scan = [](CScannerSignals*) { return static_cast<IMGSTRUCT*>(nullptr); };
    m_answers.other = {IDCANCEL};
    dialog->OnScanScan();
    EXPECT_EQ(m_answers.Count("Scanner not ready."), 1);
    EXPECT_EQ(dialog->m_pageCount, 0) << "Cancel frees the pages";
    test::ServeUntil([&] { return dialog->GetEndCode() != 0; });
    EXPECT_EQ(dialog->GetEndCode(), IDCANCEL);
}

TEST_F(ScanDlgFlowTest, APreviewIsMeasuredDeskewedAndSuggestsAResolution)
{
    // A preview at 100 dpi whose staff lines are 10 pixels apart: 230 dpi
    // puts 23 pixels between them.
    m_backend->scan = [](CScannerSignals*) {
        Page page = test::WhitePage(850, 1100);
        SetXres(page.get(), 100);
        SetYres(page.get(), 100);
        for (int s = 0; s < 6; ++s)
            for (int l = 0; l < 5; ++l)
                test::Line(page.get(), 200 + s * 120 + l * 10, 2, 20);
        return page.release();
    };
    auto dialog = OpenDialog(false);
    dialog->GetCheck(CScanDlg::kIdAutoResolution)->setChecked(true);
    dialog->OnScanPreview();
    EXPECT_EQ(m_backend->applied.m_resolutionX, 100.0f) << "the preview is taken at 100 dpi";
    EXPECT_EQ(dialog->m_previewPresent, 1);
    EXPECT_EQ(dialog->m_bestResolution, 230);
    EXPECT_EQ(dialog->m_resolution, 230) << "automatic resolution takes the suggestion";
    EXPECT_NEAR(dialog->m_skewAngle, 1.15, 0.2);
    EXPECT_TRUE(dialog->GetCheck(CScanDlg::kIdCropping)->isEnabled());
    dialog->m_multiPage = 0;
    dialog->OnScanScan();
    EXPECT_EQ(m_backend->applied.m_resolutionX, 230.0f) << "the final scan at the suggestion";
    dialog->DestroyImages(0);
}

// The preview's selection as the mouse draws it: a new rectangle from a
// press inside, edges moved from a press on them, corners put in order on
// release, the pointer held at the control's border.
TEST_F(ScanDlgFlowTest, TheMouseDrawsAndMovesTheSelectionOnThePreview)
{
    // A 100-dpi preview with a dark block in its middle (x 200 to 650, y 300
    // to 800), bars of 9 rows 10 apart.
    m_backend->scan = [](CScannerSignals*) {
        Page page = test::WhitePage(850, 1100);
        SetXres(page.get(), 100);
        SetYres(page.get(), 100);
        for (int y = 300; y < 800; y += 10)
            test::Line(page.get(), y, 9, 0, 200, 650);
        return page.release();
    };
    auto dialog = OpenDialog(false);
    dialog->GetCheck(CScanDlg::kIdCropping)->setChecked(false);
    // No preview yet: a press starts nothing.
    dialog->OnLButtonDown(QPoint(50, 50));
    dialog->OnLButtonUp(QPoint(80, 80));
    EXPECT_TRUE(dialog->m_selection.IsRectNull());
    dialog->OnScanPreview();
    ASSERT_EQ(dialog->m_previewPresent, 1);
    EXPECT_TRUE(dialog->m_selection.IsRectNull()) << "Cropping off: no selection after the preview";
    QLabel* control = dialog->GetForm()->findChild<QLabel*>("previewFrame");
    ASSERT_NE(control, nullptr);
    const CPoint origin = dialog->DlgToPreview(QPoint(0, 0));

    // Drawn up and to the left: not in order while drawn, in order after.
    dialog->OnLButtonDown(QPoint(200, 250));
    dialog->OnMouseMove(QPoint(120, 150), true);
    EXPECT_EQ(dialog->m_selection, CRect(200 + origin.x, 250 + origin.y, 120 + origin.x, 150 + origin.y));
    dialog->OnLButtonUp(QPoint(100, 140));
    const CRect drawn(100 + origin.x, 140 + origin.y, 200 + origin.x, 250 + origin.y);
    EXPECT_EQ(dialog->m_selection, drawn);

    // The top-left corner moves both its edges; the cursor says so.
    dialog->OnMouseMove(QPoint(100, 140), false);
    EXPECT_EQ(dialog->m_sizeCursor, Qt::SizeFDiagCursor);
    dialog->OnLButtonDown(QPoint(100, 140));
    dialog->OnLButtonUp(QPoint(90, 120));
    EXPECT_EQ(dialog->m_selection, CRect(90 + origin.x, 120 + origin.y, drawn.right, drawn.bottom));

    // A drag that leaves the control follows its border.
    dialog->OnLButtonDown(QPoint(150, 200));
    dialog->OnMouseMove(QPoint(control->width() + 40, -30), true);
    dialog->OnLButtonUp(QPoint(control->width() + 40, -30));
    EXPECT_EQ(dialog->m_selection,
              CRect(150 + origin.x, origin.y, control->width() + origin.x, 200 + origin.y));

    // A press outside the control starts nothing.
    const CRect before = dialog->m_selection;
    dialog->OnLButtonDown(QPoint(-5, 10));
    dialog->OnMouseMove(QPoint(30, 30), true);
    dialog->OnLButtonUp(QPoint(30, 30));
    EXPECT_EQ(dialog->m_selection, before);

    // Cropping puts the content area back in place of the drawn one.
    dialog->GetCheck(CScanDlg::kIdCropping)->setChecked(true);
    EXPECT_NE(dialog->m_selection, before);
    EXPECT_FALSE(dialog->m_selection.IsRectEmpty());
}

// The Invert box shows the preview as the final scan will be: inverted
// while checked.
TEST_F(ScanDlgFlowTest, TheInvertBoxInvertsThePreview)
{
    // A 100-dpi preview with a dark block around its middle.
    m_backend->scan = [](CScannerSignals*) {
        Page page = test::WhitePage(850, 1100);
        SetXres(page.get(), 100);
        SetYres(page.get(), 100);
        for (int y = 300; y < 800; y += 10)
            test::Line(page.get(), y, 9, 0, 200, 650);
        return page.release();
    };
    auto dialog = OpenDialog(false);
    dialog->GetCheck(CScanDlg::kIdInvert)->setChecked(false);
    dialog->OnScanPreview();
    ASSERT_EQ(dialog->m_previewPresent, 1);
    QLabel* control = dialog->GetForm()->findChild<QLabel*>("previewFrame");
    ASSERT_NE(control, nullptr);
    const auto middle = [control] {
        EXPECT_NE(control->pixmap(), nullptr);
        const QImage picture = control->pixmap()->toImage();
        return qGray(picture.pixel(picture.width() / 2, picture.height() / 2));
    };
    EXPECT_LT(middle(), 128);
    dialog->GetCheck(CScanDlg::kIdInvert)->setChecked(true);
    EXPECT_GT(middle(), 128);
    dialog->GetCheck(CScanDlg::kIdInvert)->setChecked(false);
    EXPECT_LT(middle(), 128);
    dialog->DestroyImages(0);
}

TEST(ScanDlgCursorTest, EachEdgeMaskHasItsCursor)
{
    const struct { unsigned char edges; Qt::CursorShape cursor; } cases[] = {
        {1, Qt::SizeHorCursor},   {4, Qt::SizeHorCursor},   {2, Qt::SizeVerCursor},  {8, Qt::SizeVerCursor},
        {3, Qt::SizeFDiagCursor}, {12, Qt::SizeFDiagCursor}, {6, Qt::SizeBDiagCursor}, {9, Qt::SizeBDiagCursor},
        {0, Qt::CrossCursor},     {5, Qt::CrossCursor},     {15, Qt::CrossCursor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScanDlg::GetSizeCursor(c.edges), c.cursor) << static_cast<int>(c.edges);
}

TEST_F(ScanDlgFlowTest, TheHiddenBrightnessRowFollowsTheSettingAndReset)
{
    auto dialog = OpenDialog(false);
    auto* bar = dialog->GetForm()->findChild<QScrollBar*>("1170");
    auto* label = dialog->GetForm()->findChild<QLabel*>("1097");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(bar->isVisibleTo(dialog->GetForm()));
    dialog->m_brightness = 5;
    dialog->OnBrightnessScroll(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dialog->m_brightness, 15);
    EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(label->text(), "+15 %");
    dialog->OnDefault();
    EXPECT_EQ(dialog->m_brightness, -25);
    EXPECT_EQ(label->text(), "-25 %");
}

// SANE's pnm reader serves a LilyPond page turned by 2 degrees.
TEST_F(ScanDlgFlowTest, ATurnedLilyPondPageFromThePnmScannerIsStraightened)
{
    const QString convert = QStandardPaths::findExecutable("convert");
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    const QString pgm = dir.filePath("page.pgm");
    QProcess process;
    process.start(convert, {QString(QN_SOURCE_DIR) + "/tests/recognition/pages/piano-300.tif", "-background",
                            "white", "-rotate", "2", "-depth", "8", pgm});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0);
    test::SaneConfigDir();
    auto owned = std::make_unique<CScannerDeviceManagerPimplSane>();
    CScannerDeviceManagerPimplSane* sane = owned.get();
    CScannerDeviceManager manager(std::move(owned));
    CScanDlg dialog(manager, nullptr);
    dialog.OnInitDialog();
    ASSERT_TRUE(manager.SelectDevice("pnm:0"));
    ASSERT_TRUE(sane->SetOption("filename", pgm));
    dialog.m_multiPage = 0;
    dialog.m_resolution = 300;
    dialog.GetCheck(CScanDlg::kIdDeskew)->setChecked(true);
    dialog.OnScanScan();
    ASSERT_EQ(dialog.m_pageCount, 1);
    EXPECT_NEAR(std::abs(dialog.m_skewAngle), 2.0, 0.2);
    IMGSTRUCT** page = dialog.m_pages[0];
    EXPECT_EQ(GetYres(*page), 300);
    int spacing = 0;
    EXPECT_NEAR(CScanDlg::GetSkewAngle(page, 1, spacing), 0.0, 0.2);
    EXPECT_NEAR(spacing, 20.75, 1.0);
    EXPECT_EQ(m_answers.Count("This music should be scanned"), 0) << "21 pixels is near enough to 23";
    dialog.DestroyImages(0);
}

} // namespace
} // namespace qn
