// Closing the program's main window, the way the window manager's close
// button, File > Exit and the end of a session do it: modified documents are
// asked about first, and Cancel keeps the window and the changes.
#include "App/MainWindow/MainFrm.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/Application/Quillatone4App.h"
#include "TestSupport.h"

#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>

namespace qn {

// A document whose file is its text.
class CloseTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CloseTestDoc)
public:
    int OnOpenDocument(const char* lpszPathName) override
    {
        QFile file(QString::fromUtf8(lpszPathName));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        text = file.readAll();
        SetModifiedState(0);
        return 1;
    }

    int OnSaveDocument(const char* lpszPathName) override
    {
        CFile* file = GetFile(lpszPathName, CFile::modeCreate | CFile::modeWrite, nullptr);
        if (file == nullptr)
            return 0;
        try {
            file->Write(text.constData(), static_cast<unsigned int>(text.size()));
            ReleaseFile(file, 0);
        } catch (CException* e) {
            e->Delete();
            return 0;
        }
        SetModifiedState(0);
        return 1;
    }

    QByteArray text;
};

class CloseTestView : public CView
{
    DECLARE_DYNCREATE(CloseTestView)
};

IMPLEMENT_DYNCREATE(CloseTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CloseTestView, CView)

namespace {

class CloseTestTemplate : public CMultiDocTemplate
{
public:
    CloseTestTemplate()
        : CMultiDocTemplate(128, RUNTIME_CLASS(CloseTestDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CloseTestView))
    {
        m_strDocStrings = "\nScore\nScore\nScore files (*.enf)\n.enf";
    }
};

// The template the application keeps for these tests.
CDocTemplate* Template()
{
    static CDocTemplate* registered = [] {
        auto* pTemplate = new CloseTestTemplate;
        CQuillatone4App::GetInstance()->AddDocTemplate(pTemplate);
        return pTemplate;
    }();
    return registered;
}

int DocumentCount()
{
    int count = 0;
    POSITION pos = Template()->GetFirstDocPosition();
    while (pos != nullptr) {
        Template()->GetNextDoc(pos);
        ++count;
    }
    return count;
}

// A close that went through ran the application's ExitInstance, which stops
// serving posted tasks; the test program goes on, so they are served again,
// by the application's own filter (a filter of the test's own would outlive
// the next ExitInstance and serve tasks after it).
void ServeTasksAgain()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    app->GetGlobalEventFilter()->Install(app);
}

// Answers every save question with the next answer (Cancel when none is
// left) and records the questions.
class Questions
{
public:
    explicit Questions(QList<int> answers)
        : m_answers(std::move(answers)),
          m_answerer([this](const ModalRequest& request) -> QVariant {
              if (request.kind != ModalRequest::Kind::MessageBox)
                  return QVariant();
              asked << request.text;
              return m_answers.isEmpty() ? IDCANCEL : m_answers.takeFirst();
          })
    {
    }
    QStringList asked;

private:
    QList<int> m_answers;
    ScopedModalAnswerer m_answerer;
};

class MainFrameCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Template();
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame());
        CQuillatone4App::GetInstance()->m_pMainWnd = m_frame;
        m_frame->ShowWindow();
        m_window = m_frame->GetSafeHwnd();
    }

    void TearDown() override
    {
        POSITION pos = Template()->GetFirstDocPosition();
        while (pos != nullptr)
            Template()->GetNextDoc(pos)->SetModifiedState(0);
        if (FrameAlive()) {
            Template()->CloseAllDocuments(0);
            delete m_frame;
        } else {
            ServeTasksAgain();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_EQ(CQuillatone4App::GetInstance()->m_pMainWnd, nullptr);
        EXPECT_EQ(DocumentCount(), 0);
    }

    bool FrameAlive() const { return AfxGetMainWnd() == m_frame; }

    CloseTestDoc* OpenModified(const char* name)
    {
        const QString path = m_dir.filePath(name);
        test::WriteBytes(path, "old");
        auto* doc = static_cast<CloseTestDoc*>(Template()->OpenDocumentFile(test::Utf8(path).c_str()));
        if (doc != nullptr) {
            doc->text = "new";
            doc->SetModifiedState(1);
        }
        return doc;
    }

    QByteArray FileText(const char* name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = nullptr;
    QWidget* m_window = nullptr;
};

TEST_F(MainFrameCloseTest, CancellingTheSaveQuestionKeepsTheWindowAndTheChanges)
{
    CloseTestDoc* doc = OpenModified("Song.enf");
    ASSERT_NE(doc, nullptr);
    Questions questions({IDCANCEL});
    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(questions.asked, QStringList{"Save changes to Song?"});
    ASSERT_TRUE(FrameAlive());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->text, QByteArray("new"));
    EXPECT_EQ(FileText("Song.enf"), QByteArray("old"));
}

TEST_F(MainFrameCloseTest, FileExitAsksTheSameQuestion)
{
    CloseTestDoc* doc = OpenModified("Song.enf");
    ASSERT_NE(doc, nullptr);
    Questions questions({IDCANCEL});
    CQuillatone4App::GetInstance()->OnAppExit();  // posts the close
    QCoreApplication::processEvents();
    EXPECT_EQ(questions.asked, QStringList{"Save changes to Song?"});
    ASSERT_TRUE(FrameAlive());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(MainFrameCloseTest, TheWindowSettingsAreWrittenEvenWhenTheUserCancels)
{
    auto* app = CQuillatone4App::GetInstance();
    app->InitializeHiddenProperties();
    app->SetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry, {});
    app->SetHiddenPropertyValue_binary(CMainFrame::kIdMiniConsoleGeometry, {});
    app->SetHiddenPropertyValue_bool(CMainFrame::kIdMiniConsoleFloats, false);
    m_window->setGeometry(30, 40, 700, 500);
    CQNMiniConsole* console = m_frame->GetMiniConsole();
    ASSERT_NE(console, nullptr);
    console->SetFloating(true);
    console->GetSafeHwnd()->move(60, 70);
    const QByteArray consoleGeometry = console->GetSafeHwnd()->saveGeometry();
    CloseTestDoc* doc = OpenModified("Song.enf");
    ASSERT_NE(doc, nullptr);
    Questions questions({IDCANCEL});
    EXPECT_FALSE(m_window->close());
    ASSERT_TRUE(FrameAlive());
    const std::vector<unsigned char> geometry = app->GetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry);
    EXPECT_EQ(geometry, m_frame->GetGeometry());
    EXPECT_FALSE(geometry.empty());
    EXPECT_TRUE(app->GetHiddenPropertyValue_bool(CMainFrame::kIdMiniConsoleFloats));
    EXPECT_EQ(app->GetHiddenPropertyValue_binary(CMainFrame::kIdMiniConsoleGeometry),
              std::vector<unsigned char>(consoleGeometry.begin(), consoleGeometry.end()));
    EXPECT_FALSE(consoleGeometry.isEmpty());
    console->SetFloating(false);
    app->SetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry, {});
    app->SetHiddenPropertyValue_binary(CMainFrame::kIdMiniConsoleGeometry, {});
    app->SetHiddenPropertyValue_bool(CMainFrame::kIdMiniConsoleFloats, false);
}

struct AnswerCase
{
    int answer;
    QByteArray fileAfter;
};

class MainFrameCloseAnswerTest : public MainFrameCloseTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(MainFrameCloseAnswerTest, AnsweringTheQuestionClosesEverything)
{
    ASSERT_NE(OpenModified("One.enf"), nullptr);
    ASSERT_NE(OpenModified("Two.enf"), nullptr);
    Questions questions({GetParam().answer, GetParam().answer});
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(questions.asked, (QStringList{"Save changes to One?", "Save changes to Two?"}));
    EXPECT_FALSE(FrameAlive());
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(FileText("One.enf"), GetParam().fileAfter);
    EXPECT_EQ(FileText("Two.enf"), GetParam().fileAfter);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, MainFrameCloseAnswerTest,
                         ::testing::Values(AnswerCase{IDYES, "new"}, AnswerCase{IDNO, "old"}));

// A close that comes while a long operation's worker runs (an import behind
// its progress dialog) must not free what the worker uses: the worker is
// asked to stop, window and documents stay until it has returned, and then
// the close goes through.
TEST_F(MainFrameCloseTest, ACloseDuringALongOperationWaitsForItsWorker)
{
    CloseTestDoc* doc = OpenModified("Song.enf");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedState(0);
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> release{false};
    std::atomic<bool> documentAtTheEnd{false};
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            // Bounded waits: a close that does not wait must not hang the test.
            for (int i = 0; i < 5000 && !p->WasCancel(); ++i)
                QThread::msleep(1);
            sawCancel = p->WasCancel();
            for (int i = 0; i < 5000 && !release.load(); ++i)
                QThread::msleep(1);
            documentAtTheEnd = DocumentCount() == 1;
            return false;
        },
        0);
    bool closed = true;
    bool frameAfterClose = false;
    int documentsAfterClose = -1;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog*) {
            closed = m_window->close();
            frameAfterClose = FrameAlive();
            documentsAfterClose = DocumentCount();
            // The close came back at once: the worker still runs.
            QCoreApplication::processEvents();
            release = true;
        }));
    });
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_FALSE(closed) << "the window closed under a running worker";
    EXPECT_TRUE(frameAfterClose);
    EXPECT_EQ(documentsAfterClose, 1);
    EXPECT_TRUE(sawCancel) << "the worker was not asked to stop";
    EXPECT_TRUE(documentAtTheEnd);
    ASSERT_TRUE(FrameAlive());

    // Once the operation has returned, the close goes through.
    QElapsedTimer clock;
    clock.start();
    while (FrameAlive() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_FALSE(FrameAlive()) << "the close did not come back";
    EXPECT_EQ(DocumentCount(), 0);
}

} // namespace
} // namespace qn
