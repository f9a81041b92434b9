// A score document's whole life through the program's commands: File New
// with the New Score dialog, Save As a score file, close, open again; the
// reopened score saves the same bytes and lies on the same pages.  Also the
// roads where the user cancels and where opening fails.
#include "../AppTestSupport.h"
#include "TestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Pagging/PaggingTestSupport.h"

#include "MIDI/Model/MidiModel.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::ActivateFirstView;
using test::App;
using test::DocumentCount;
using test::FileBytes;

// The document commands of the File menu.
constexpr unsigned int kIdFileClose = 57602;
constexpr unsigned int kIdFileSaveAs = 57604;
// The score view's export to MusicXML.
constexpr unsigned int kIdSaveAsMusicXml = 32925;

// Runs a command as a menu choice does: the first registered handler whose
// target (active view, document, frame, main window, application) exists.
void RunCommand(unsigned int id)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(id);
    ASSERT_NE(action, nullptr) << id;
    action->OnCommand();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The laid-out pages of every part of the document's score.
std::string Pages(CQuillatone4Doc* doc)
{
    std::string text;
    for (int p = 0; p < doc->GetScore()->GetPartCount(); ++p)
        text += "[" + test::Layout(*doc->GetScore()->GetPart(p)) + "]";
    return text;
}

CQuillatone4Doc* OnlyScoreDocument()
{
    CDocTemplate* scores = App()->GetScoreTemplate();
    if (DocumentCount(scores) != 1)
        return nullptr;
    POSITION pos = scores->GetFirstDocPosition();
    return dynamic_cast<CQuillatone4Doc*>(scores->GetNextDoc(pos));
}

// Answers the modal calls as a user would: OK to the New Score dialog, the
// file dialog with `saveAs` as a score file (nothing when it is empty), OK
// to every message; and keeps what was asked.
class User
{
public:
    User()
        : m_answerer([this](const ModalRequest& request) -> QVariant {
              switch (request.kind) {
              case ModalRequest::Kind::Dialog:
                  asked.push_back("dialog:" + request.text.toStdString());
                  if (newScore && request.text == QStringLiteral("CNewEmfDlg"))
                      return QVariant::fromValue(DialogModalAction(newScore));
                  return IDOK;
              case ModalRequest::Kind::FileDialog:
                  asked.push_back("file:" + request.text.toStdString());
                  if (saveAs.isEmpty())
                      return QVariant();
                  return QStringList{saveAs, QNQtFileDialog::FilterString(saveKind)};
              default:
                  asked.push_back("box:" + request.text.toStdString());
                  return IDOK;
              }
          })
    {
    }

    QString saveAs;
    // The kind the user picks in the file dialog.
    QNQtFileDialog::Filter saveKind = QNQtFileDialog::FilterEnf;
    // What the user does in the New Score dialog; without it the dialog is
    // not shown and its defaults are taken.
    DialogModalAction newScore;
    std::vector<std::string> asked;

private:
    ScopedModalAnswerer m_answerer;
};

class DocumentRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        test::InstallMainWindow(m_frame);
        m_frame->ShowWindow();
        ASSERT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    }

    void TearDown() override
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
    }

    // File New from the menu: a score of the New Score dialog's choices.
    CQuillatone4Doc* NewScore(User& user)
    {
        RunCommand(CQuillatone4App::kIdFileNew);
        CQuillatone4Doc* doc = OnlyScoreDocument();
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr)
            return nullptr;
        EXPECT_EQ(user.asked, std::vector<std::string>{"dialog:CNewEmfDlg"});
        EXPECT_TRUE(doc->HasScore());
        ActivateFirstView(doc);
        return doc;
    }

    // File New, then Save As under the name.
    CQuillatone4Doc* NewScoreSavedAs(User& user, const char* name)
    {
        CQuillatone4Doc* doc = NewScore(user);
        if (doc == nullptr)
            return nullptr;
        user.saveAs = Path(name);
        RunCommand(kIdFileSaveAs);
        EXPECT_FALSE(FileBytes(Path(name)).empty()) << name;
        return doc;
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    std::string Utf8Path(const char* name) const { return test::Utf8(Path(name)); }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = new CMainFrame;
    CSyncProgressScope m_sync;
    test::ScopedGlobalOwner m_global{App()};
};

TEST_F(DocumentRoundTripTest, NewSaveAsCloseReopenGivesTheSameFileAndPages)
{
    User user;
    CQuillatone4Doc* doc = NewScore(user);
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(doc->GetScore()->GetPartCount(), 0);
    ASSERT_GT(doc->GetScore()->GetPart(0)->GetNumberOfPages(), 0) << "a new score is laid out on pages";
    const std::string pages = Pages(doc);

    user.saveAs = Path("first.enf");
    user.asked.clear();
    RunCommand(kIdFileSaveAs);
    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(user.asked[0].rfind("file:", 0), 0u);
    EXPECT_EQ(std::string(doc->GetPathName()), Utf8Path("first.enf"));
    EXPECT_FALSE(doc->IsModified());
    const std::vector<char> first = FileBytes(Path("first.enf"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, test::SaveBytes(*doc->GetScore())) << "the file is the score's full save";

    RunCommand(kIdFileClose);
    EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);

    // Opened as File Open and the queue open it: by path through the
    // application, which picks the score template by the extension.
    CDocument* opened = App()->OpenDocumentFile(Utf8Path("first.enf").c_str());
    CQuillatone4Doc* reopened = OnlyScoreDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(opened, reopened);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_TRUE(reopened->IsReady());
    EXPECT_EQ(Pages(reopened), pages);
    ActivateFirstView(reopened);

    user.saveAs = Path("second.enf");
    RunCommand(kIdFileSaveAs);
    const std::vector<char> second = FileBytes(Path("second.enf"));
    EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
    EXPECT_EQ(std::string(reopened->GetPathName()), Utf8Path("second.enf"));
    EXPECT_EQ(Pages(reopened), pages);
    EXPECT_EQ(std::find_if(user.asked.begin(), user.asked.end(),
                           [](const std::string& call) { return call.rfind("box:", 0) == 0; }),
              user.asked.end())
        << "nothing went wrong on the way";
}

TEST_F(DocumentRoundTripTest, APianoScoreFilledInTheNewScoreDialogReopensToTheSameBytes)
{
    User user;
    user.newScore = [](CDialog* dialog) {
        QWidget* form = dialog->GetSafeHwnd();
        auto* list = form->findChild<QComboBox*>(QStringLiteral("systemTypeComboBox"));
        list->setCurrentIndex(list->findText(QStringLiteral("Piano")));
        form->findChild<QLineEdit*>(QStringLiteral("titleLineEdit"))->setText(QStringLiteral("Minuet in G"));
        form->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    };
    CQuillatone4Doc* doc = NewScoreSavedAs(user, "minuet.enf");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_STREQ(doc->GetScore()->GetTitle().GetString(), "Minuet in G");
    const std::string pages = Pages(doc);
    const std::vector<char> first = FileBytes(Path("minuet.enf"));
    RunCommand(kIdFileClose);

    App()->OpenDocumentFile(Utf8Path("minuet.enf").c_str());
    CQuillatone4Doc* reopened = OnlyScoreDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Pages(reopened), pages);
    ActivateFirstView(reopened);
    user.saveAs = Path("again.enf");
    RunCommand(kIdFileSaveAs);
    const std::vector<char> second = FileBytes(Path("again.enf"));
    EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
}

// The program's own MusicXML export opens again through File Open, whatever
// the letter case of its extension; the reopened score exports the same parts.
TEST_F(DocumentRoundTripTest, AMusicXmlExportOpensAgainAndExportsTheSameParts)
{
    const struct
    {
        const char* answer;  // what the user types in the file dialog
        const char* written;
    } cases[] = {
        {"song", "song.musicxml"},  // the filter's first extension is added
        {"Song.MusicXML", "Song.MusicXML"},
        {"old.xml", "old.xml"},
        {"older.XML", "older.XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        User user;
        CQuillatone4Doc* doc = NewScore(user);
        ASSERT_NE(doc, nullptr);
        doc->GetScore()->SetTitleDirect(CString("Song"));
        user.saveKind = QNQtFileDialog::FilterMusicXml;
        user.saveAs = Path(c.answer);
        user.asked.clear();
        RunCommand(kIdSaveAsMusicXml);
        const std::vector<char> first = FileBytes(Path(c.written));
        ASSERT_FALSE(first.empty()) << QDir(m_dir.path()).entryList(QDir::Files).join(' ').toStdString();
        RunCommand(kIdFileClose);
        ASSERT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);

        EXPECT_EQ(App()->MatchDocTemplate(Utf8Path(c.written).c_str()), App()->GetScoreTemplate());
        user.asked.clear();
        CDocument* opened = App()->OpenDocumentFile(Utf8Path(c.written).c_str());
        CQuillatone4Doc* reopened = OnlyScoreDocument();
        ASSERT_NE(reopened, nullptr) << (user.asked.empty() ? std::string() : user.asked[0]);
        EXPECT_EQ(opened, reopened);
        EXPECT_TRUE(user.asked.empty()) << user.asked[0];
        EXPECT_TRUE(reopened->HasScore());
        EXPECT_EQ(reopened->GetMidi()->GetCorrespondingScore(), reopened->GetScore());

        ActivateFirstView(reopened);
        user.saveAs = Path("again.musicxml");
        RunCommand(kIdSaveAsMusicXml);
        // The parts come back with their names, measures and notes (rests
        // among them); the layout is the reader's own.
        const auto parts = [](const std::vector<char>& bytes) {
            const std::string text(bytes.begin(), bytes.end());
            std::string summary;
            for (const char* tag : {"<part-name>", "<measure ", "<note>", "<rest"}) {
                int count = 0;
                for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
                    ++count;
                summary += std::string(tag) + std::to_string(count) + " ";
            }
            const std::size_t name = text.find("<part-name>");
            if (name != std::string::npos)
                summary += text.substr(name, text.find('<', name + 1) - name);
            return summary;
        };
        const std::vector<char> second = FileBytes(Path("again.musicxml"));
        EXPECT_EQ(parts(second), parts(first));
        RunCommand(kIdFileClose);
        ASSERT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    }
}

TEST_F(DocumentRoundTripTest, ACancelledSaveAsWritesNothingAndKeepsPathAndModifiedFlag)
{
    User user;
    CQuillatone4Doc* doc = NewScoreSavedAs(user, "kept.enf");
    ASSERT_NE(doc, nullptr);
    const std::vector<char> saved = FileBytes(Path("kept.enf"));

    doc->SetModifiedFlag(1);
    user.saveAs.clear();  // the user closes the file dialog
    user.asked.clear();
    RunCommand(kIdFileSaveAs);
    EXPECT_EQ(user.asked.size(), 1u) << "only the file dialog was shown";
    EXPECT_EQ(std::string(doc->GetPathName()), Utf8Path("kept.enf"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->IsReady());
    EXPECT_EQ(FileBytes(Path("kept.enf")), saved);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.enf"})
        << "no half-written file beside it";
}

TEST_F(DocumentRoundTripTest, AFailedOpenLeavesNoDocumentAndTheFileAlone)
{
    User user;
    ASSERT_NE(NewScoreSavedAs(user, "whole.enf"), nullptr);
    RunCommand(kIdFileClose);
    std::vector<char> bytes = FileBytes(Path("whole.enf"));
    ASSERT_GT(bytes.size(), 64u);
    // The same file cut in its middle.
    bytes.resize(bytes.size() / 2);
    test::WriteBytes(Path("cut.enf"), QByteArray(bytes.data(), static_cast<int>(bytes.size())));

    user.asked.clear();
    EXPECT_EQ(App()->OpenDocumentFile(Utf8Path("cut.enf").c_str()), nullptr);
    EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    ASSERT_EQ(user.asked.size(), 1u) << "the failure is reported once";
    EXPECT_EQ(user.asked[0].rfind("box:", 0), 0u);
    EXPECT_EQ(FileBytes(Path("cut.enf")), bytes);

    // A folder in place of the file is refused as well.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.enf"));
    user.asked.clear();
    EXPECT_EQ(App()->OpenDocumentFile(Utf8Path("folder.enf").c_str()), nullptr);
    EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    EXPECT_EQ(user.asked.size(), 1u);
}


TEST_F(DocumentRoundTripTest, TheScoreWindowsCloseButtonAsksBeforeItClosesAModifiedScore)
{
    User user;
    CQuillatone4Doc* doc = NewScoreSavedAs(user, "kept.enf");
    ASSERT_NE(doc, nullptr);
    const std::vector<char> saved = FileBytes(Path("kept.enf"));
    doc->SetModifiedFlag(true);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    auto* window = qobject_cast<QMdiSubWindow*>(view->GetParentFrame()->GetSafeHwnd());
    ASSERT_NE(window, nullptr);

    // The user closes the window by its close button and cancels the
    // question: nothing closes, nothing is written.
    std::vector<std::string> asked;
    int answer = IDCANCEL;
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            asked.push_back(request.text.toStdString());
            return answer;
        });
        window->close();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(asked.size(), 1u) << "the save question";
        EXPECT_EQ(OnlyScoreDocument(), doc);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(FileBytes(Path("kept.enf")), saved);

        // Again, answering No: the window and the document go unsaved, and
        // the main window shows its own menu bar once no score window is left.
        answer = IDNO;
        window->close();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(DocumentCount(App()->GetScoreTemplate()), 0);
    EXPECT_EQ(FileBytes(Path("kept.enf")), saved);
    EXPECT_EQ(m_frame->GetMenuBarId(), CMainFrame::kMainMenuBar);
}

} // namespace
} // namespace qn
