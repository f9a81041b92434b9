// The recognition road of a new score document over the least recognition
// run, and cloning a score document.
#include "../score/Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognitionDlg.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qn::test {
namespace {

constexpr double kMetresPerInch = 0.0254;

// A white one-bit page image of the size at the resolution, as PNG.
void WritePage(const QString& path, int width, int height, int dpi)
{
    QImage page(width, height, QImage::Format_Mono);
    page.fill(1);
    const int perMetre = static_cast<int>(dpi / kMetresPerInch + 0.5);
    page.setDotsPerMeterX(perMetre);
    page.setDotsPerMeterY(perMetre);
    ASSERT_TRUE(page.save(path, "PNG"));
}

// Answers the recognition dialog and the progress dialogs, and records
// which dialogs ran.
class RecognitionRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CQuillatone4Doc::kScoreFolderSetting, false, CString("/scores"), false);
        TakeStandInCalls();
        RecognizePagesAs(true);
    }
    void TearDown() override
    {
        CRecognition::SetPageRecognizer({});
    }

    // Every page is recognized (as an empty page) or fails; the pages
    // recognized are counted.
    void RecognizePagesAs(bool succeeds)
    {
        CRecognition::SetPageRecognizer([this, succeeds](CRecogRoutines&, RECOGNIZED_PAGE_INFO*, CProgressInterface*) {
            ++m_pagesRecognized;
            return succeeds;
        });
    }

    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    CString CPath(const QString& name) const { return CString(QFile::encodeName(Path(name)).constData()); }

    // Files the user adds in the dialog before "Begin Recognition".
    void OfferPages(const std::vector<CString>& paths) { m_offered = paths; }

    ScopedModalAnswerer Answer(int recognitionDialog, int boxes = IDOK)
    {
        return ScopedModalAnswerer([this, recognitionDialog, boxes](const ModalRequest& request) {
            if (request.kind == ModalRequest::Kind::MessageBox) {
                m_dialogs.push_back("box: " + request.text.toStdString());
                return QVariant(boxes);
            }
            m_dialogs.push_back(request.text.toStdString());
            if (request.text == "CRecognitionDlg") {
                // The dialog's form runs: the files are added, then its button.
                return QVariant::fromValue(DialogModalAction([this, recognitionDialog](CDialog* dialog) {
                    auto* recognition = static_cast<CRecognitionDlg*>(dialog);
                    for (const CString& path : m_offered)
                        recognition->AddFileToList(path.GetString());
                    if (m_afterAdding)
                        m_afterAdding();
                    if (recognitionDialog == IDOK)
                        recognition->OnOK();
                    // A list that cannot begin keeps the dialog open.
                    if (recognition->GetSafeHwnd() != nullptr && recognition->GetSafeHwnd()->isVisible())
                        recognition->OnCancel();
                }));
            }
            // Progress dialogs return at once; their work is joined.
            return QVariant(IDOK);
        });
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global{&m_owner};
    std::vector<std::string> m_dialogs;
    std::atomic<int> m_pagesRecognized{0};
    std::vector<CString> m_offered;
    // What happens to the files once the dialog took them.
    std::function<void()> m_afterAdding;
};

struct PageCase
{
    const char* name;
    int width;
    int height;
    int dpi;
    double expectedWidth;   // inches
    double expectedHeight;
};

class PageMeasuring : public RecognitionRoad, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(PageMeasuring, OnlyPagesOfUsualResolutionsSetTheLargestPage)
{
    const PageCase& c = GetParam();
    WritePage(Path("page.png"), c.width, c.height, c.dpi);
    CRecogList list;
    list.AddTail(new CRecogItem(CPath("page.png").GetString(), 1, nullptr));
    CQuillatone4Doc doc;
    ASSERT_TRUE(doc.PrepareRecogListImagesProc(&list, nullptr));
    EXPECT_DOUBLE_EQ(list.m_dMaxPageWidth, c.expectedWidth);
    EXPECT_DOUBLE_EQ(list.m_dMaxPageHeight, c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageMeasuring,
                         ::testing::Values(PageCase{"Letter300", 2550, 3300, 300, 8.5, 11.0},
                                           PageCase{"Scan150", 1275, 1650, 150, 0.0, 0.0},
                                           PageCase{"Lowest200", 400, 600, 200, 2.0, 3.0},
                                           PageCase{"Below200", 398, 597, 199, 0.0, 0.0},
                                           PageCase{"Highest1200", 2400, 1200, 1200, 2.0, 1.0},
                                           PageCase{"Above1200", 2402, 1201, 1201, 0.0, 0.0}),
                         qn::test::CaseName<PageCase>);

TEST_F(RecognitionRoad, TheLargestPageTakesEachSideFromAnyPage)
{
    WritePage(Path("wide.png"), 1400, 600, 200);   // 7 x 3 in
    WritePage(Path("tall.png"), 800, 1800, 200);   // 4 x 9 in
    CRecogList list;
    list.AddTail(new CRecogItem(CPath("wide.png").GetString(), 1, nullptr));
    CRecogItem* missing = list.AddTail(new CRecogItem(CPath("missing.png").GetString(), 1, nullptr));
    auto* group = new CRecogList;
    group->AddTail(new CRecogItem(CPath("wide.png").GetString(), 1, nullptr));
    CRecogItem* header = list.AddTail(new CRecogItem("/dummy", 0, group));
    list.AddTail(new CRecogItem(CPath("tall.png").GetString(), 1, nullptr));
    CQuillatone4Doc doc;
    ASSERT_TRUE(doc.PrepareRecogListImagesProc(&list, nullptr));
    EXPECT_DOUBLE_EQ(list.m_dMaxPageWidth, 7.0);
    EXPECT_DOUBLE_EQ(list.m_dMaxPageHeight, 9.0);
    // Neither the part header nor its list is loaded; the missing page is
    // tried and stays without images.
    EXPECT_FALSE(header->IsLoaded());
    EXPECT_FALSE(group->GetAt(0)->IsLoaded());
    EXPECT_FALSE(missing->IsLoaded());
}

struct ItemCountCase
{
    int items;
    bool progressDialog;
};

class PreProcessing : public RecognitionRoad, public ::testing::WithParamInterface<ItemCountCase>
{
};

TEST_P(PreProcessing, RunsBehindAProgressDialogFromSixPagesOn)
{
    WritePage(Path("p.png"), 600, 800, 200);
    std::vector<CString> pages(static_cast<size_t>(GetParam().items), CPath("p.png"));
    OfferPages(pages);
    auto answer = Answer(IDOK);
    CQuillatone4Doc doc;
    std::unique_ptr<CRecogList> list = doc.PrepareRecogList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNumElements(), GetParam().items + 1) << "the part header and the pages";
    EXPECT_DOUBLE_EQ(list->m_dMaxPageWidth, 3.0);
    EXPECT_DOUBLE_EQ(list->m_dMaxPageHeight, 4.0);
    std::vector<std::string> expected{"CRecognitionDlg"};
    if (GetParam().progressDialog)
        expected.push_back("CProgressInterface");
    EXPECT_EQ(m_dialogs, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreProcessing,
                         ::testing::Values(ItemCountCase{1, false}, ItemCountCase{4, false},
                                           ItemCountCase{5, true}));

TEST_F(RecognitionRoad, ACancelledDialogGivesNoList)
{
    OfferPages({CPath("p.png")});
    auto answer = Answer(IDCANCEL);
    CQuillatone4Doc doc;
    EXPECT_EQ(doc.PrepareRecogList(), nullptr);
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    const unsigned int modeBefore = app->GetModeWord();
    app->SetModeBits(0xA033 | CQuillatone4App::kModeQuiet | CQuillatone4App::kModeScannerPresent);
    EXPECT_FALSE(doc.Recognize());
    EXPECT_EQ(app->GetModeWord() & 0xA033u, 0u) << "recognize, refuse-new and the scan bits go";
    EXPECT_NE(app->GetModeWord() & CQuillatone4App::kModeQuiet, 0u);
    EXPECT_NE(app->GetModeWord() & CQuillatone4App::kModeScannerPresent, 0u);
    app->ClearModeBits(~0u);
    app->SetModeBits(modeBefore);
    EXPECT_EQ(doc.GetRecogList(), nullptr);
    EXPECT_EQ(doc.GetScore(), nullptr);
    EXPECT_EQ(m_pagesRecognized.load(), 0);
}

TEST_F(RecognitionRoad, PathsTooLongAndPagesTooWideAreRefusedBeforeTheRun)
{
    // A path of more than 255 bytes, in folders of the test's own.
    QString folder = m_dir.path();
    while (folder.size() < 250)
        folder += "/" + QString(40, 'f');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString longPath = folder + "/page.png";
    WritePage(longPath, 600, 800, 200);
    WritePage(Path("wide.png"), 32768, 8, 200);
    for (const QString& path : {longPath, Path("wide.png")}) {
        SCOPED_TRACE(path.toStdString());
        m_dialogs.clear();
        OfferPages({CString(QFile::encodeName(path).constData())});
        auto answer = Answer(IDOK);
        CQuillatone4Doc doc;
        EXPECT_EQ(doc.PrepareRecogList(), nullptr);
        ASSERT_EQ(m_dialogs.size(), 2u);
        EXPECT_EQ(m_dialogs[1].rfind("box: ", 0), 0u) << "the user is told";
        EXPECT_EQ(m_pagesRecognized.load(), 0);
    }
}

class RecognitionTestView : public CView
{
};

// A document with a view, as the score template makes it.
struct DocumentWithView
{
    DocumentWithView()
    {
        doc.m_bAutoDelete = 0;  // the document lives on the stack
        doc.AddView(&view);
    }
    ~DocumentWithView() { doc.RemoveView(&view); }
    CQuillatone4Doc doc;
    RecognitionTestView view;
};

// A page whose file cannot be read once the dialog took it (overwritten,
// gone) is named with the reason before the run: the others are recognized
// when the user goes on; with no page left nothing is.
TEST_F(RecognitionRoad, PagesThatCannotBeReadAreNamedBeforeTheRun)
{
    struct Case
    {
        std::vector<QString> pages;
        int answer;
        std::string box;
        int recognized;
    };
    const std::string leftOut = "box: These pages cannot be recognized and are left out:\n"
                                "p2.png, p. 1: the file cannot be decoded\n"
                                "p3.png, p. 1: the file is not there";
    const std::string none = "box: No page can be recognized:\n"
                             "p2.png, p. 1: the file cannot be decoded\n"
                             "p3.png, p. 1: the file is not there";
    for (const Case& c : {Case{{"p1.png", "p2.png", "p3.png"}, IDOK, leftOut, 1},
                          Case{{"p1.png", "p2.png", "p3.png"}, IDCANCEL, leftOut, 0},
                          Case{{"p2.png", "p3.png"}, IDOK, none, 0}}) {
        SCOPED_TRACE(c.pages.size());
        SCOPED_TRACE(c.answer);
        m_dialogs.clear();
        m_pagesRecognized = 0;
        std::vector<CString> offered;
        for (const QString& page : c.pages) {
            WritePage(Path(page), 600, 800, 200);
            offered.push_back(CPath(page));
        }
        OfferPages(offered);
        m_afterAdding = [this] {
            QFile garbled(Path("p2.png"));
            ASSERT_TRUE(garbled.open(QIODevice::WriteOnly | QIODevice::Truncate));
            garbled.write("no picture");
            garbled.close();
            QFile::remove(Path("p3.png"));
        };
        auto answer = Answer(IDOK, c.answer);
        DocumentWithView d;
        EXPECT_EQ(d.doc.Recognize(), c.recognized > 0);
        EXPECT_EQ(m_pagesRecognized.load(), c.recognized);
        ASSERT_GE(m_dialogs.size(), 2u);
        EXPECT_EQ(m_dialogs[1], c.box);
        EXPECT_EQ(m_dialogs.size(), c.recognized > 0 ? 3u : 2u) << "the run's dialog only when pages are left";
    }
    m_afterAdding = nullptr;
}

TEST_F(RecognitionRoad, ARecognizedDocumentIsNamedAfterItsFirstPageInTheScoreFolder)
{
    WritePage(Path("p1.png"), 600, 800, 200);
    WritePage(Path("p2.png"), 600, 800, 200);
    OfferPages({CPath("p1.png"), CPath("p2.png")});
    auto answer = Answer(IDOK);
    DocumentWithView d;
    d.doc.SetModifiedFlag(1);
    ASSERT_TRUE(d.doc.Recognize());
    EXPECT_STREQ(d.doc.GetPathName(), "/scores/p1.enf");
    EXPECT_STREQ(d.doc.GetTitle(), "p1");
    EXPECT_TRUE(d.doc.IsModified()) << "a recognized score is not saved yet";
    ASSERT_NE(d.doc.GetScore(), nullptr);
    EXPECT_EQ(d.doc.GetScore()->GetDocument(), &d.doc);
    EXPECT_EQ(d.doc.GetRecogList(), nullptr) << "the input list lives only during the run";
    EXPECT_TRUE(d.doc.IsReady());
    // The merge and the recalculation are no user's edits: nothing to undo.
    EXPECT_FALSE(d.doc.GetUndoManager().CanUndo());
    EXPECT_FALSE(d.doc.GetUndoManager().CanRedo());
    EXPECT_EQ(m_pagesRecognized.load(), 2) << "both pages, on the run's workers";
    EXPECT_EQ(m_dialogs, (std::vector<std::string>{"CRecognitionDlg", "CMultithreadProgressInterface"}));
}

TEST_F(RecognitionRoad, AFailedRunOrADocumentWithoutViewIsRefused)
{
    WritePage(Path("p1.png"), 600, 800, 200);
    OfferPages({CPath("p1.png")});
    auto answer = Answer(IDOK, IDCANCEL);  // the failed page's question is cancelled
    // The worker's question is answered on its own thread (the GUI thread
    // waits in the progress dialog's stand-in).
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    {
        RecognizePagesAs(false);
        DocumentWithView d;
        EXPECT_FALSE(d.doc.Recognize());
        EXPECT_TRUE(d.doc.GetPathName().IsEmpty());
        EXPECT_EQ(m_pagesRecognized.load(), 1);
        EXPECT_EQ(std::count(m_dialogs.begin(), m_dialogs.end(), "box: Recognition failed for page p1.png, p. 1"), 1);
    }
    SetRecogMainThreadRunner({});
    {
        RecognizePagesAs(true);
        CQuillatone4Doc withoutView;
        EXPECT_FALSE(withoutView.Recognize());
        EXPECT_TRUE(withoutView.GetPathName().IsEmpty());
    }
}

TEST(DocumentClone, AOnePartCloneHoldsThatPartATwinAndNoPath)
{
    ChunkScore source;
    source.score().InsertPart(nullptr, 1);
    source.doc.SetMidi(new CMidi);
    source.doc.SetPathName("/scores/source.enf", 0);
    source.doc.SetModifiedFlag(1);
    constexpr unsigned kSwingSlider = 8324;   // a visible document setting
    constexpr unsigned kHiddenNumbers = 8299; // a hidden one
    source.doc.SetPropertyValue_int(kSwingSlider, 17);
    source.doc.SetHiddenPropertyValue_int(kHiddenNumbers, 7);
    ASSERT_EQ(source.score().GetPartCount(), 2);
    CPart* second = source.score().GetPart(1);

    CQuillatone4Doc clone;
    clone.SetModifiedFlag(1);
    ASSERT_TRUE(clone.Clone(&source.doc, second));
    ASSERT_NE(clone.GetScore(), nullptr);
    EXPECT_NE(clone.GetScore(), source.doc.GetScore());
    EXPECT_EQ(clone.GetScore()->GetDocument(), &clone);
    ASSERT_EQ(clone.GetScore()->GetPartCount(), 1);
    CPart* copied = clone.GetScore()->GetPart(0);
    EXPECT_EQ(copied->GetSystemManager()->GetNumOfStaffs(), second->GetSystemManager()->GetNumOfStaffs());
    EXPECT_EQ(copied->GetSystemManager()->GetNumOfSystems(), second->GetSystemManager()->GetNumOfSystems());
    EXPECT_NE(clone.GetMidi(), nullptr);
    EXPECT_NE(clone.GetMidi(), source.doc.GetMidi());
    EXPECT_TRUE(clone.GetPathName().IsEmpty());
    EXPECT_FALSE(clone.IsModified());
    EXPECT_TRUE(clone.IsReady());
    EXPECT_EQ(clone.GetPropertyValue_int(kSwingSlider), 17);
    EXPECT_EQ(clone.GetHiddenPropertyValue_int(kHiddenNumbers), 7);
    // The source is untouched.
    EXPECT_EQ(source.score().GetPartCount(), 2);
    EXPECT_STREQ(source.doc.GetPathName(), "/scores/source.enf");
}

TEST(DocumentClone, AWholeCloneHoldsEveryPartAndLeavesTheSourceAlone)
{
    ChunkScore source;
    source.score().InsertPart(nullptr, 1);
    const std::vector<char> before = SaveBytes(source.score());
    CQuillatone4Doc clone;
    ASSERT_TRUE(clone.Clone(&source.doc, nullptr));
    ASSERT_NE(clone.GetScore(), nullptr);
    EXPECT_EQ(clone.GetScore()->GetPartCount(), 2);
    EXPECT_EQ(SaveBytes(source.score()), before);
}

TEST(DocumentClone, ACloneOfADocumentWithoutScoreIsRefused)
{
    CQuillatone4Doc midiOnly;
    CQuillatone4Doc clone;
    EXPECT_FALSE(clone.Clone(&midiOnly, nullptr));
    EXPECT_EQ(clone.GetScore(), nullptr);
    EXPECT_TRUE(clone.IsReady());
}

} // namespace
} // namespace qn::test
