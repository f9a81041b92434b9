// The application's scanning commands: enabled with a scanner only, the
// choice of scanning dialog, Acquire through the dialogs and the after-scan
// choice, and the scanned pages saved as one TIFF file for recognition or
// opened in the image editor.
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "../AppTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/MultiExtDocTemplate.h"
#include "App/Application/Quillatone4App.h"
#include "Recognition/Run/RecognitionDlg.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qn {
namespace {

using test::App;
using test::RecordingAnswerer;

// Three scanned pages, the second grey.
std::vector<IMGSTRUCT**> ScannedPages()
{
    std::vector<IMGSTRUCT**> pages;
    for (int i = 0; i < 3; ++i) {
        IMGSTRUCT* page = NewImgBW(120, 80 + 8 * i);
        for (int y = 0; y < 120; ++y)
            std::memset(GetLine(page, y), y % 12 == 0 ? 0xFF : 0x00, static_cast<std::size_t>(GetRowSize(page)));
        SetXres(page, 300);
        SetYres(page, 300);
        if (i == 1)
            ConvertImageToGray(page);
        pages.push_back(new IMGSTRUCT*(page));
    }
    return pages;
}

// The image document opened last, or null.
CImageDoc* LastImageDocument()
{
    CImageDoc* document = nullptr;
    CDocTemplate* images = App()->GetImageTemplate();
    for (POSITION pos = images->GetFirstDocPosition(); pos != nullptr;)
        document = dynamic_cast<CImageDoc*>(images->GetNextDoc(pos));
    return document;
}

class ScanCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        App()->InitializeHiddenProperties();
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        App()->CloseAllDocuments(1);
        g_ImageEditorRecogFile.Empty();
    }

    QTemporaryDir m_dir;
};

TEST_F(ScanCommandsTest, WithoutAScannerAcquireAndSelectScannerAreDisabled)
{
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present)
            App()->SetModeBits(CQuillatone4App::kModeScannerPresent);
        else
            App()->ClearModeBits(CQuillatone4App::kModeScannerPresent);
        CTestCmdUI acquire;
        App()->OnUpdateAcquire(&acquire);
        CTestCmdUI select;
        App()->OnUpdateSelectScanner(&select);
        EXPECT_EQ(acquire.m_bEnabled != 0, present);
        EXPECT_EQ(select.m_bEnabled != 0, present);
    }
}

TEST_F(ScanCommandsTest, TheDialogChoiceIsBitThreeOfTheScanOptions)
{
    App()->SetHiddenPropertyValue_dword(208, 0x196);
    App()->OnScanUI();
    EXPECT_EQ(App()->GetHiddenPropertyValue_dword(208), 0x196u | 8u);
    App()->OnScanSI();
    EXPECT_EQ(App()->GetHiddenPropertyValue_dword(208), 0x196u);
}

TEST_F(ScanCommandsTest, ThreePagesAreSavedAsOneTiffAndRecognized)
{
    // The name is chosen as a PNG file with the uncompressed filter.
    const QString chosen = m_dir.filePath("scan.png");
    RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::FileDialog)
            return QStringList{chosen, QNQtFileDialog::FilterString(QNQtFileDialog::FilterTiffUncompressed)};
        return {};
    });
    std::vector<IMGSTRUCT**> pages = ScannedPages();
    int count = 3;
    TakeStandInCalls();
    EXPECT_EQ(App()->ScanUI_SaveAndRecognize(pages.data(), count, 1), 1);
    EXPECT_EQ(count, 0);
    for (IMGSTRUCT** page : pages)
        EXPECT_EQ(page, nullptr);
    const QString tiff = m_dir.filePath("scan.tif");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"scan.tif"});
    tagSETOFIMGSTRUCT* set = LoadMultipleImg(tiff.toUtf8().constData(), 0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(GetNbImages(set), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetWidth(GetImage(set, i)), 80 + 8 * i);
        EXPECT_EQ(GetBitCount(GetImage(set, i)), 1);
    }
    FreeMultipleImg(set);
    EXPECT_STREQ(g_ImageEditorRecogFile, tiff.toUtf8().constData());
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(268), m_dir.path().toUtf8().constData());
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CQuillatone4App::OnRecognition"), calls.end());
}

TEST_F(ScanCommandsTest, ACancelledOrFailedSaveKeepsThePages)
{
    const struct { const char* name; QVariant answer; int boxes; } cases[] = {
        {"cancelled", QString(), 0},
        {"a folder that is not there", QStringList{m_dir.filePath("missing/scan.tif"),
                                                   QNQtFileDialog::FilterString(QNQtFileDialog::FilterTiffG4)},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
            return request.kind == ModalRequest::Kind::FileDialog ? c.answer : QVariant();
        });
        std::vector<IMGSTRUCT**> pages = ScannedPages();
        int count = 3;
        EXPECT_EQ(App()->ScanUI_SaveAndRecognize(pages.data(), count, 1), 0);
        EXPECT_EQ(count, 3);
        EXPECT_NE(pages[2], nullptr);
        EXPECT_TRUE(g_ImageEditorRecogFile.IsEmpty());
        const long boxes = std::count_if(answers.calls.begin(), answers.calls.end(), [](const std::string& call) {
            return call.rfind("box:Warning: File save failed", 0) == 0;
        });
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(App()->ScanUI_DeleteImages(pages.data(), count), 1);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(ScanCommandsTest, PagesOpenInANewImageDocument)
{
    CMainFrame* frame = new CMainFrame;
    test::InstallMainWindow(frame);
    std::vector<IMGSTRUCT**> pages = ScannedPages();
    int count = 3;
    ASSERT_EQ(App()->ScanUI_OpenInImageEditor(pages.data(), count), 1);
    EXPECT_EQ(count, 0);
    CImageDoc* document = LastImageDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetNumPages(), 3);
    EXPECT_EQ(document->GetPageNum(), 0);
    EXPECT_TRUE(document->IsModified());
    App()->CloseAllDocuments(1);
    test::DeleteMainWindow();
}

// The dialogs among the answered requests.
std::vector<std::string> Dialogs(const std::vector<std::string>& calls)
{
    std::vector<std::string> dialogs;
    for (const std::string& call : calls)
        if (call.rfind("dialog:", 0) == 0)
            dialogs.push_back(call);
    return dialogs;
}

// Acquire as the user goes through it: the scan dialog's request carries the
// dialog, whose pages the answer fills as three final scans would.
class AcquireTest : public ScanCommandsTest
{
protected:
    void SetUp() override
    {
        ScanCommandsTest::SetUp();
        App()->SetHiddenPropertyValue_bool(215, false);
        App()->SetHiddenPropertyValue_dword(208, 0x196);
        TakeStandInCalls();
    }

    // Answers the scan dialog with `scanCode` after filling three pages
    // (when OK), the after-scan choices in turn, the save dialog with the
    // file names in turn (a name of "" cancels it).
    QVariant Answer(const ModalRequest& request, int scanCode, std::vector<int>& choices,
                    std::vector<QString>& names)
    {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == "CScanDlg") {
            auto* dialog = static_cast<CScanDlg*>(request.detail.value<void*>());
            if (scanCode == IDOK && dialog != nullptr) {
                for (IMGSTRUCT** page : ScannedPages())
                    dialog->m_pages[static_cast<std::size_t>(dialog->m_pageCount++)] = page;
            }
            return scanCode;
        }
        if (request.kind == ModalRequest::Kind::Dialog && request.text == "CPostScanDlg") {
            if (choices.empty())
                return 2;
            const int choice = choices.front();
            choices.erase(choices.begin());
            return choice;
        }
        if (request.kind == ModalRequest::Kind::FileDialog) {
            const QString name = names.empty() ? QString() : names.front();
            if (!names.empty())
                names.erase(names.begin());
            if (name.isEmpty())
                return QString();
            return QStringList{name, QNQtFileDialog::FilterString(QNQtFileDialog::FilterTiffG4)};
        }
        return {};
    }
};

TEST_F(AcquireTest, CancellingTheScanDialogForgetsThePageFileToRecognize)
{
    g_ImageEditorRecogFile = "/earlier/scan.tif";
    // The first scan asks for the scanner first, once.
    App()->SetHiddenPropertyValue_bool(215, true);
    std::vector<int> choices;
    std::vector<QString> names;
    RecordingAnswerer answers(IDCANCEL, [&](const ModalRequest& request) {
        return request.text == "CScanSelectSourceDlg" ? QVariant(IDCANCEL) : Answer(request, IDCANCEL, choices, names);
    });
    App()->OnAcquire();
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"dialog:CScanSelectSourceDlg", "dialog:CScanDlg"}));
    EXPECT_TRUE(g_ImageEditorRecogFile.IsEmpty());
    EXPECT_FALSE(App()->GetHiddenPropertyValue_bool(215));
}

TEST_F(AcquireTest, ThreeScannedPagesBecomeOneTiffThatIsRecognized)
{
    const QString chosen = m_dir.filePath("scan.png");
    std::vector<int> choices{1};
    std::vector<QString> names{chosen};
    RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) { return Answer(request, IDOK, choices, names); });
    App()->OnAcquire();
    EXPECT_EQ(Dialogs(answers.calls), (std::vector<std::string>{"dialog:CScanDlg", "dialog:CPostScanDlg"}))
        << "no source selection when setting 215 is off";
    const QString tiff = m_dir.filePath("scan.tif");
    tagSETOFIMGSTRUCT* set = LoadMultipleImg(tiff.toUtf8().constData(), 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetNbImages(set), 3);
    FreeMultipleImg(set);
    EXPECT_STREQ(g_ImageEditorRecogFile, tiff.toUtf8().constData());
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CQuillatone4App::OnRecognition"), calls.end());
}

TEST_F(AcquireTest, AFailedSaveOffersTheChoiceAgainAndNothingIsLost)
{
    // The first name is in a folder that is not there; the second works.
    std::vector<int> choices{1, 1};
    std::vector<QString> names{m_dir.filePath("missing/scan.tif"), m_dir.filePath("scan.tif")};
    RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) { return Answer(request, IDOK, choices, names); });
    App()->OnAcquire();
    const long offered = std::count(answers.calls.begin(), answers.calls.end(), "dialog:CPostScanDlg");
    EXPECT_EQ(offered, 2);
    tagSETOFIMGSTRUCT* set = LoadMultipleImg(m_dir.filePath("scan.tif").toUtf8().constData(), 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetNbImages(set), 3);
    FreeMultipleImg(set);
}

TEST_F(AcquireTest, ACancelledSaveDialogLetsThePagesGo)
{
    std::vector<int> choices{1};
    std::vector<QString> names{QString()};
    RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) { return Answer(request, IDOK, choices, names); });
    App()->OnAcquire();
    EXPECT_EQ(Dialogs(answers.calls), (std::vector<std::string>{"dialog:CScanDlg", "dialog:CPostScanDlg"}));
    EXPECT_EQ(answers.calls.size(), 3u) << "the save dialog";
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(g_ImageEditorRecogFile.IsEmpty());
}

TEST_F(AcquireTest, OpenInTheImageEditorShowsTheScannedPages)
{
    CMainFrame* frame = new CMainFrame;
    test::InstallMainWindow(frame);
    std::vector<int> choices{1024};
    std::vector<QString> names;
    RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) { return Answer(request, IDOK, choices, names); });
    App()->OnAcquire();
    CImageDoc* document = LastImageDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetNumPages(), 3);
    App()->CloseAllDocuments(1);
    test::DeleteMainWindow();
}

TEST_F(AcquireTest, TheScannersOwnDialogIsBitThreeAndItsCancelKeepsThePageFile)
{
    g_ImageEditorRecogFile = "/earlier/scan.tif";
    App()->SetHiddenPropertyValue_dword(208, 0x196 | 8);
    RecordingAnswerer answers(IDCANCEL);
    App()->OnAcquire();
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CSaneScanDialog"});
    EXPECT_STREQ(g_ImageEditorRecogFile, "/earlier/scan.tif");
}

} // namespace
} // namespace qn
