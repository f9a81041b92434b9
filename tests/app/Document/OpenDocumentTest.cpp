// Opening files through the application: the template by extension, a file
// that is already open (modified or not), the two special names, the queue
// of what arrives before the main window, and the Open dialog.
#include "../AppTestSupport.h"
#include "../score/Structure/AssociatedImageTestSupport.h"
#include "TestSupport.h"

#include "App/Application/MultiExtDocTemplate.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>

namespace qn {
namespace {

using test::ActivateFirstView;
using test::App;
using test::DocumentCount;
using test::RecordingAnswerer;

void RunPostedTasks()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Acquire shows the scan dialog: its request, answered with Cancel, is noted
// among the recorded calls so that the commands' order shows.
QVariant NoteScanDialog(const ModalRequest& request)
{
    if (request.kind != ModalRequest::Kind::Dialog || request.text != "CScanDlg")
        return {};
    RecordStandInCall("CScanDlg");
    return IDCANCEL;
}

// The calls of the application's recognition command and the scan dialogs
// that Acquire showed.
std::vector<std::string> CommandCalls()
{
    std::vector<std::string> calls;
    for (const std::string& call : TakeStandInCalls())
        if (call == "CQuillatone4App::OnRecognition" || call == "CScanDlg")
            calls.push_back(call);
    return calls;
}

class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearPendingDocuments();
        test::InstallMainWindow(m_frame);
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("score.enf");
        test::WriteBytes(m_path, "not a score");
        // Acquire goes straight to the scan dialog.
        App()->SetHiddenPropertyValue_bool(215, false);
        App()->SetHiddenPropertyValue_dword(208, App()->GetHiddenPropertyValue_dword(208) & ~8u);
        TakeStandInCalls();
    }

    void TearDown() override
    {
        RunPostedTasks();
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
        App()->ClearPendingDocuments();
        TakeStandInCalls();
    }

    // A score document that holds the file, as if it had been opened.
    CDocument* OpenScoreDocument(bool modified)
    {
        CDocument* doc = App()->GetScoreTemplate()->CreateNewDocument();
        doc->SetPathName(m_path.toUtf8().constData(), 0);
        doc->SetModifiedFlag(modified ? 1 : 0);
        return doc;
    }

    CMainFrame* m_frame = new CMainFrame;
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(OpenDocumentTest, TemplateByExtension)
{
    const struct { const char* path; int bit; CDocTemplate::Confidence score; } cases[] = {
        {"/s/a.enf", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.ENF", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.mid", 2, CDocTemplate::yesAttemptForeign},
        {"/s/a.MID", 2, CDocTemplate::yesAttemptForeign},
        {"/s/a.midi", 2, CDocTemplate::yesAttemptForeign},
        {"/s/a.rmi", 2, CDocTemplate::yesAttemptForeign},
        {"/s/a.tif", 32, CDocTemplate::yesAttemptForeign},
        {"/s/a.Tiff", 32, CDocTemplate::yesAttemptForeign},
        {"/s/a.bmp", 32, CDocTemplate::yesAttemptForeign},
        {"/s/a.pdf", 32, CDocTemplate::yesAttemptForeign},
        // MusicXML files are the score template's own: its documents import them.
        {"/s/a.xml", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.XML", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.musicxml", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.MusicXML", 1, CDocTemplate::yesAttemptNative},
        {"/s/a.musicxml.bak", 1, CDocTemplate::yesAttemptForeign},
        {"/s/a.musicx", 1, CDocTemplate::yesAttemptForeign},
        {"/s/a.txt", 1, CDocTemplate::yesAttemptForeign},
        {"/s/none", 1, CDocTemplate::yesAttemptForeign},
        {"/s/a.", 1, CDocTemplate::yesAttemptForeign},
        {"/s/a.en", 1, CDocTemplate::yesAttemptForeign},
        {"/s/a.enff", 1, CDocTemplate::yesAttemptForeign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(App()->MatchDocTemplate(c.path), App()->GetTemplate(c.bit));
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(App()->GetScoreTemplate()->MatchDocType(c.path, match), c.score);
        EXPECT_EQ(match, nullptr);
    }
}

TEST(MultiExtDocTemplate, ExtensionLists)
{
    const struct { const char* extension; const char* list; bool found; } cases[] = {
        {".mid", ".mid;.midi;.rmi", true},   {".RMI", ".mid;.midi;.rmi", true}, {".mi", ".mid;.midi;.rmi", false},
        {".midi;", ".mid;.midi;.rmi", false}, {"", ".mid;", false},              {".tif", "", false},
        {".tif", ";;.tif", true},             {"tif", ".tif", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " in " + c.list);
        EXPECT_EQ(IsExtensionInList(c.extension, c.list), c.found);
    }
}

TEST_F(OpenDocumentTest, AnOpenFileIsNotOpenedTwice)
{
    CDocument* doc = OpenScoreDocument(false);
    const std::string shown = "box:Document " + std::string(doc->GetPathName()) + " is already open.";
    // The same file under other spellings of its path.
    QDir(m_dir.path()).mkdir("sub");
    const QString link = m_dir.filePath("link.enf");
    ASSERT_TRUE(QFile::link(m_path, link));
    for (const QString& path : {m_path, m_dir.path() + "/sub/../score.enf", link}) {
        SCOPED_TRACE(path.toStdString());
        RecordingAnswerer answers(IDOK);
        EXPECT_EQ(App()->OpenDocumentFile(path.toUtf8().constData()), nullptr);
        EXPECT_EQ(answers.calls, std::vector<std::string>{shown});
        EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 1);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(OpenDocumentTest, LetterCaseNamesAnotherFile)
{
    OpenScoreDocument(false);
    const QString other = m_dir.filePath("SCORE.enf");
    RecordingAnswerer answers(IDOK);
    App()->OpenDocumentFile(other.toUtf8().constData());
    for (const std::string& call : answers.calls)
        EXPECT_EQ(call.find("already open"), std::string::npos) << call;
}

TEST_F(OpenDocumentTest, AModifiedOpenFileIsReloadedOnlyWhenTheUserSaysSo)
{
    CDocument* doc = OpenScoreDocument(true);
    const std::string question =
        "box:Document " + std::string(doc->GetPathName()) + " has been modified since last saving.\nReload ?";
    {
        RecordingAnswerer no(IDNO);
        EXPECT_EQ(App()->OpenDocumentFile(m_path.toUtf8().constData()), nullptr);
        EXPECT_EQ(no.calls, std::vector<std::string>{question});
        ASSERT_EQ(DocumentCount(App()->GetScoreTemplate()), 1);
        EXPECT_TRUE(doc->IsModified());
    }
    {
        RecordingAnswerer yes(IDYES);
        CDocument* reopened = App()->OpenDocumentFile(m_path.toUtf8().constData());
        ASSERT_FALSE(yes.calls.empty());
        EXPECT_EQ(yes.calls[0], question);
        // The edited document is gone; at most the file's fresh copy is open.
        EXPECT_LE(DocumentCount(App()->GetScoreTemplate()), 1);
        if (reopened != nullptr) {
            EXPECT_FALSE(reopened->IsModified());
        }
    }
}

TEST_F(OpenDocumentTest, SpecialNamesStartRecognitionOrScanningAndOpenNothing)
{
    // The recognition's dialog opens (and, given no pages, makes no score);
    // Acquire shows the scan dialog.
    const std::vector<std::string> recognitionDialog{"dialog:CRecognitionDlg"};
    const struct { const char* path; std::vector<std::string> calls; std::vector<std::string> dialogs; } cases[] = {
        {"/any/folder/.startrecognition", {"CQuillatone4App::OnRecognition"}, recognitionDialog},
        {".startrecognition", {"CQuillatone4App::OnRecognition"}, recognitionDialog},
        {"relative/.startscanning", {"CScanDlg"}, {"dialog:CScanDlg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingAnswerer answers(IDOK, NoteScanDialog);
        EXPECT_EQ(App()->OpenDocumentFile(c.path), nullptr);
        const std::vector<std::string> first = TakeStandInCalls();
        EXPECT_EQ(first, (std::vector<std::string>{"CTaskDlg::CloseTaskDlg",
                                                   "CMainFrame::ForceCloseShownQuickRefGuideInquiry"}));
        RunPostedTasks();
        EXPECT_EQ(CommandCalls(), c.calls);
        EXPECT_EQ(answers.calls, c.dialogs);
        EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    }
    // Only the whole file name is special.
    RecordingAnswerer answers(IDOK);
    App()->OpenDocumentFile("/x/.startrecognition.enf");
    RunPostedTasks();
    EXPECT_TRUE(CommandCalls().empty());
}

TEST_F(OpenDocumentTest, WhatArrivesBeforeTheMainWindowOpensAfterItInOrder)
{
    // The recognition dialog is cancelled; the scan dialogs are noted.
    RecordingAnswerer answers(IDCANCEL, NoteScanDialog);
    App()->m_pMainWnd = nullptr;
    for (const char* path : {"/1/.startscanning", "/2/.startrecognition", "/3/.startscanning"})
        EXPECT_EQ(App()->OpenDocumentFile(path), nullptr);
    RunPostedTasks();
    EXPECT_TRUE(CommandCalls().empty());
    EXPECT_EQ(App()->PendingDocuments(),
              (QStringList{"/1/.startscanning", "/2/.startrecognition", "/3/.startscanning"}));

    App()->m_pMainWnd = m_frame;
    App()->ProcessDeferredDocumentFileOpens();
    EXPECT_TRUE(App()->PendingDocuments().isEmpty());
    RunPostedTasks();
    EXPECT_EQ(CommandCalls(), (std::vector<std::string>{"CScanDlg", "CQuillatone4App::OnRecognition", "CScanDlg"}));
}

TEST_F(OpenDocumentTest, OpenDialogStartsWithTheFilterOfTheLastKind)
{
    const struct { int kind; int filter; } cases[] = {
        {0, QNQtFileDialog::FilterAllFiles}, {1, QNQtFileDialog::FilterEnf}, {2, QNQtFileDialog::FilterMidi},
        {3, QNQtFileDialog::FilterImages},   {6, QNQtFileDialog::FilterAllFiles}, {-1, QNQtFileDialog::FilterAllFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(OpenDialogFilterFor(c.kind), c.filter);
    }
    const struct { void (CQuillatone4App::*command)(); int kind; } commands[] = {
        {&CQuillatone4App::OnFileOpenEnf, 6},
        {&CQuillatone4App::OnFileOpenImage, 3},
        {&CQuillatone4App::OnFileOpenMidiConvert, 2},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.kind);
        RecordingAnswerer cancel(0, [](const ModalRequest&) { return QVariant(QStringList()); });
        (App()->*c.command)();
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(177), c.kind);
        ASSERT_EQ(cancel.calls.size(), 1u);
        EXPECT_EQ(cancel.calls[0].rfind("other:", 0), 0u);
        RunPostedTasks();
        EXPECT_TRUE(CommandCalls().empty());
    }
}

TEST_F(OpenDocumentTest, OpenDialogOpensEveryChosenFileInItsOrder)
{
    RecordingAnswerer chosen(0, [](const ModalRequest& request) {
        const QVariant scan = NoteScanDialog(request);
        return scan.isValid() ? scan : QVariant(QStringList{"/a/.startrecognition", "/b/.startscanning"});
    });
    App()->OnFileOpen();
    RunPostedTasks();
    EXPECT_EQ(CommandCalls(), (std::vector<std::string>{"CQuillatone4App::OnRecognition", "CScanDlg"}));
}

TEST_F(OpenDocumentTest, RecentScoreCommandNeedsAStoredPath)
{
    App()->SetHiddenPropertyValue_string(265, CString());
    CTestCmdUI state;
    App()->OnUpdateFileOpenRecentEnf(&state);
    EXPECT_FALSE(state.m_bEnabled);
    App()->SetHiddenPropertyValue_string(265, CString("/c/.startscanning"));
    CTestCmdUI enabled;
    App()->OnUpdateFileOpenRecentEnf(&enabled);
    EXPECT_TRUE(enabled.m_bEnabled);
    RecordingAnswerer answers(IDOK, NoteScanDialog);
    App()->OnFileOpenRecentEnf();
    RunPostedTasks();
    EXPECT_EQ(CommandCalls(), std::vector<std::string>{"CScanDlg"});
    App()->SetHiddenPropertyValue_string(265, CString());
}

TEST_F(OpenDocumentTest, TheActiveViewsKindGivesItsBits)
{
    RecordingAnswerer answers(IDOK);
    const QString image = m_dir.filePath("page.tif");
    ASSERT_TRUE(test::WriteScanTiff(image.toStdString(), {test::ScanPage{64, 48, 8, 8, 16, 16}}));
    CDocument* imageDoc = App()->GetTemplate(32)->OpenDocumentFile(image.toUtf8().constData(), 1);
    ASSERT_NE(imageDoc, nullptr);
    ActivateFirstView(imageDoc);
    ASSERT_NE(App()->GetActiveView(), nullptr);
    EXPECT_EQ(App()->IsActive(0x20), 0x20);
    EXPECT_EQ(App()->IsActive(0x1E), 0);
    EXPECT_EQ(App()->IsActive(0x1), 0);

    App()->OnFileNewMidi();
    // The new MIDI document took the request.
    EXPECT_FALSE(App()->GetModeWord() & CQuillatone4App::kModeMidiDocument);
    ASSERT_EQ(DocumentCount(App()->GetTemplate(2)), 1);
    POSITION midiPos = App()->GetTemplate(2)->GetFirstDocPosition();
    ActivateFirstView(App()->GetTemplate(2)->GetNextDoc(midiPos));
    EXPECT_EQ(App()->IsActive(0x1E), 0x1E);
    EXPECT_EQ(App()->IsActive(0x2), 0x2);
    EXPECT_EQ(App()->IsActive(0x21), 0);
}

TEST_F(OpenDocumentTest, NoViewIsActiveWithoutDocuments)
{
    EXPECT_EQ(App()->GetActiveView(), nullptr);
    EXPECT_EQ(App()->IsActive(0x3F), 0);
}

} // namespace
} // namespace qn
