// Documents, templates and the document manager, end to end with a small
// document class in sub-window frames.
#include "../DocTestSupport.h"
#include "FileFaults.h"
#include "../TestApp.h"
#include "TestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Document/DocManager.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qn::test {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::string TitleOf(CFrameWnd* frame)
{
    return frame->GetSafeHwnd()->windowTitle().toStdString();
}

// The frames' own title: the application title, string 128.
std::string AppTitle(const char* suffix)
{
    CString title;
    title.LoadStringA(128);
    return std::string(title.GetString()) + suffix;
}

CFrameWnd* FrameOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    return view != nullptr ? view->GetParentFrame() : nullptr;
}

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_template = AppTemplate();
        TestDoc::failSaves = false;
    }

    void TearDown() override
    {
        TestDoc::failSaves = false;
        CloseAll(m_template);
        FlushDeferredDeletes();
        EXPECT_EQ(FrameCount(), 0);
        EXPECT_EQ(TestDoc::liveCount, 0);
        EXPECT_EQ(TestView::liveCount, 0);
    }

    QString PathOf(const QString& name) const { return m_dir.path() + "/" + name; }

    TestDoc* Open(const QString& name, const QByteArray& bytes)
    {
        WriteBytes(PathOf(name), bytes);
        return static_cast<TestDoc*>(m_template->OpenDocumentFile(Utf8(PathOf(name)).c_str()));
    }

    QTemporaryDir m_dir;
    TestTemplate* m_template = nullptr;
};

TEST_F(DocumentTest, AnEmptyFileOpensWithoutReadingAndUnmodified)
{
    TestDoc* doc = Open("Song.enf", QByteArray());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->serializeCalls, 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_STREQ(doc->GetTitle(), "Song");
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Song.enf")).c_str());
    EXPECT_EQ(doc->GetDocTemplate(), m_template);

    CFrameWnd* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_EQ(TitleOf(frame), AppTitle(" - Song"));
}

TEST_F(DocumentTest, AFileWithContentIsReadThroughAnArchive)
{
    TestDoc* doc = Open("Tune.enf", "notes");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->serializeCalls, 1);
    EXPECT_EQ(doc->content, QByteArray("notes"));
    EXPECT_FALSE(doc->IsModified());
}

struct OpenFailureCase
{
    const char* name;
    bool create;
    QByteArray bytes;
    bool messageHasText;
};

TEST_F(DocumentTest, AFileThatCannotBeReadGivesItsMessageAndNoFrame)
{
    const OpenFailureCase cases[] = {
        {"Missing.enf", false, {}, true},   // the file exception's own text
        {"Broken.enf", true, "broken data", false},   // a bad archive: string 61728, which has no text
    };
    for (const OpenFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create)
            WriteBytes(PathOf(c.name), c.bytes);
        ModalRecorder recorder;
        CDocument* doc = m_template->OpenDocumentFile(Utf8(PathOf(c.name)).c_str());
        FlushDeferredDeletes();
        EXPECT_EQ(doc, nullptr);
        ASSERT_EQ(recorder.MessageTexts().size(), 1);
        EXPECT_EQ(!recorder.MessageTexts().first().isEmpty(), c.messageHasText);
        EXPECT_EQ(FrameCount(), 0);
        EXPECT_EQ(TestDoc::liveCount, 0);
        EXPECT_EQ(m_template->DocumentCount(), 0);
    }
}

TEST_F(DocumentTest, SaveWritesTheFileInPlace)
{
    TestDoc* doc = Open("Song.enf", "old");
    ASSERT_NE(doc, nullptr);
    doc->content = "new";
    doc->SetModifiedState(1);
    ModalRecorder recorder;
    doc->OnFileSave();
    EXPECT_TRUE(recorder.requests.isEmpty());
    EXPECT_EQ(ReadAll(PathOf("Song.enf")), QByteArray("new"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, SaveOfAFileThatIsGoneAsksForANameStartingWithTheBareName)
{
    TestDoc* doc = Open("Song.enf", "old");
    ASSERT_NE(doc, nullptr);
    QFile::remove(PathOf("Song.enf"));
    doc->content = "new";
    doc->SetModifiedState(1);

    ModalRecorder recorder;
    recorder.fileAnswers << PathOf("Copy.enf");
    doc->OnFileSave();
    ASSERT_EQ(recorder.requests.size(), 1);
    const ModalRequest& prompt = recorder.requests.first();
    EXPECT_EQ(prompt.kind, ModalRequest::Kind::FileDialog);
    EXPECT_EQ(prompt.type, 1u);
    EXPECT_TRUE(prompt.text.endsWith("/Song.enf")) << prompt.text.toStdString();
    EXPECT_EQ(prompt.detail.toString(), "Score files (*.enf)");
    EXPECT_EQ(ReadAll(PathOf("Copy.enf")), QByteArray("new"));
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Copy.enf")).c_str());
    EXPECT_STREQ(doc->GetTitle(), "Copy");
}

TEST_F(DocumentTest, ACancelledSaveOfAMissingFileKeepsPathTitleAndChanges)
{
    TestDoc* doc = Open("Song.enf", "old");
    ASSERT_NE(doc, nullptr);
    const std::string path = Utf8(PathOf("Song.enf"));
    QFile::remove(PathOf("Song.enf"));
    doc->content = "new";
    doc->SetModifiedState(1);

    // Relative names would land in the working folder: one that must stay empty.
    QTemporaryDir working;
    struct WorkingFolder
    {
        const QString saved = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(saved); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(working.path()));

    ModalRecorder recorder;  // cancels the prompt
    doc->OnFileSave();
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_STREQ(doc->GetPathName(), path.c_str());
    EXPECT_STREQ(doc->GetTitle(), "Song");
    EXPECT_TRUE(doc->IsModified());

    // With the file back, Save writes it where it was, without a prompt.
    WriteBytes(PathOf("Song.enf"), "old");
    doc->OnFileSave();
    EXPECT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(ReadAll(PathOf("Song.enf")), QByteArray("new"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QDir(working.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DocumentTest, SaveToAFileThatCannotBeWrittenGoesThroughSaveAs)
{
    struct Case
    {
        const char* what;
        // Takes the file out of reach; false when this user cannot be kept out.
        std::function<bool(const QString& folder)> lock;
    };
    const Case cases[] = {
        {"its folder became a regular file",
         [](const QString& folder) {
             QDir(folder).removeRecursively();
             WriteBytes(folder, "not a folder");
             return true;
         }},
        {"it is read-only",
         [](const QString& folder) {
             QFile::setPermissions(folder + "/Locked.enf", QFile::ReadOwner);
             return geteuid() != 0;  // the super-user writes read-only files
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = PathOf("locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteBytes(folder + "/Locked.enf", "old");
        auto* doc = static_cast<TestDoc*>(m_template->OpenDocumentFile(Utf8(folder + "/Locked.enf").c_str()));
        ASSERT_NE(doc, nullptr);
        const std::string path = Utf8(folder + "/Locked.enf");
        doc->content = "new";
        doc->SetModifiedState(1);
        if (c.lock(folder)) {
            ModalRecorder recorder;
            recorder.fileAnswers << QString() << PathOf("Copy.enf");
            doc->OnFileSave();  // cancelled
            ASSERT_EQ(recorder.requests.size(), 1);
            EXPECT_TRUE(recorder.requests.first().text.endsWith("/Locked.enf"));
            EXPECT_TRUE(doc->IsModified());
            EXPECT_STREQ(doc->GetPathName(), path.c_str());

            doc->OnFileSave();  // saved under the new name
            ASSERT_EQ(recorder.requests.size(), 2);
            EXPECT_TRUE(recorder.requests.last().text.endsWith("/Locked.enf"));
            EXPECT_EQ(ReadAll(PathOf("Copy.enf")), QByteArray("new"));
            EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Copy.enf")).c_str());
            EXPECT_FALSE(doc->IsModified());
        }
        CloseAll(m_template);
        QFile::setPermissions(folder + "/Locked.enf", QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QFile::remove(PathOf("Copy.enf"));
    }
}

TEST_F(DocumentTest, ASaveThatRunsOutOfDiskKeepsTheFileAndTheChanges)
{
    TestDoc* doc = Open("Song.enf", "old");
    ASSERT_NE(doc, nullptr);
    // The file looks as large as the free space, so no second copy of it
    // would fit; its tail is a hole that takes no room.
    const qint64 free = QStorageInfo(m_dir.path()).bytesAvailable();
    ASSERT_GT(free, 0);
    ASSERT_TRUE(QFile::resize(PathOf("Song.enf"), std::max<qint64>(free, 4)));
    const qint64 size = QFileInfo(PathOf("Song.enf")).size();
    doc->content = QByteArray(256 * 1024, 'n');
    doc->SetModifiedState(1);

    ModalRecorder recorder;
    int saved = -1;
    {
        ScopedFileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.IsActive());
        saved = doc->DoFileSave();
    }
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Song.enf")).c_str());
    EXPECT_EQ(QFileInfo(PathOf("Song.enf")).size(), size);
    QFile original(PathOf("Song.enf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.read(3), QByteArray("old"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Song.enf"});  // no twin left
}

TEST_F(DocumentTest, ASaveAsUnderARegularFileFailsAndKeepsTheDocument)
{
    TestDoc* doc = Open("Song.enf", "song");
    ASSERT_NE(doc, nullptr);
    WriteBytes(PathOf("blocker"), "a file, not a folder");
    doc->content = "new";
    doc->SetModifiedState(1);
    ModalRecorder recorder;
    recorder.fileAnswers << PathOf("blocker/Copy.enf");
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_EQ(recorder.MessageTexts().size(), 1);
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Song.enf")).c_str());
    EXPECT_STREQ(doc->GetTitle(), "Song");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(PathOf("blocker")), QByteArray("a file, not a folder"));
    EXPECT_EQ(ReadAll(PathOf("Song.enf")), QByteArray("song"));
}

TEST_F(DocumentTest, SaveAsOfANewDocumentProposesTitleAndExtension)
{
    auto* doc = static_cast<TestDoc*>(m_template->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("Part: one/two");
    ModalRecorder recorder;
    doc->OnFileSaveAs();
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(recorder.requests.first().text.endsWith("/Part.enf")) << recorder.requests.first().text.toStdString();
}

TEST_F(DocumentTest, AFailedSaveAsKeepsAnOverwrittenFileAndRemovesANewOne)
{
    TestDoc* doc = Open("Song.enf", "song");
    ASSERT_NE(doc, nullptr);
    WriteBytes(PathOf("Other.enf"), "precious");
    doc->content = "replacement";
    TestDoc::failSaves = true;

    ModalRecorder recorder;
    recorder.fileAnswers << PathOf("Other.enf") << PathOf("Fresh.enf");
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_EQ(ReadAll(PathOf("Other.enf")), QByteArray("precious"));
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(PathOf("Fresh.enf")));

    // Name, title and file of the document stay.
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Song.enf")).c_str());
    EXPECT_EQ(ReadAll(PathOf("Song.enf")), QByteArray("song"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);   // no twins left behind
}

TEST_F(DocumentTest, APathTooLongForADocumentIsReportedNotThrown)
{
    // Longer than the system takes: no such folder can be made, so the open
    // and the save both fail with a message and nothing changes.
    QString folder = m_dir.path();
    while (folder.size() < 4200)
        folder += "/" + QString(40, 'd');
    const QString longPath = folder + "/Long.enf";

    ModalRecorder recorder;
    EXPECT_EQ(m_template->OpenDocumentFile(Utf8(longPath).c_str()), nullptr);
    FlushDeferredDeletes();
    EXPECT_EQ(recorder.MessageTexts().size(), 1);
    EXPECT_EQ(FrameCount(), 0);

    TestDoc* doc = Open("Song.enf", "song");
    ASSERT_NE(doc, nullptr);
    recorder.fileAnswers << longPath;
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_EQ(recorder.MessageTexts().size(), 2);
    EXPECT_STREQ(doc->GetPathName(), Utf8(PathOf("Song.enf")).c_str());
}

// Latin-1 "café": a name from an old archive or another system, not UTF-8.
const std::string kLatin1Name = "Caf\xE9.enf";

struct FileState
{
    std::string bytes;
    unsigned int mode = 0;
    unsigned int owner = 0;
};

FileState StateOf(const std::string& path)
{
    FileState state;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        state.mode = status.st_mode & 07777;
        state.owner = status.st_uid;
    }
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            state.bytes.append(buffer, n);
        std::fclose(file);
    }
    return state;
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

TEST_F(DocumentTest, SaveReplacesTheFileKeepingItsNamePermissionsOwnerAndLinks)
{
    struct Case
    {
        const char* what;
        std::string name;
        // A symbolic link to the file that the document is opened under,
        // or null for the file itself.
        const char* link;
    };
    const Case cases[] = {
        {"a plain name", "Song.enf", nullptr},
        {"a name that is not UTF-8", kLatin1Name, nullptr},
        {"a link to it", kLatin1Name, "Link \xFF.enf"},
    };
    // Only the super-user can give a file away, and only then is the owner
    // something a save could lose.
    const bool giveAway = geteuid() == 0;
    constexpr unsigned int kOtherUser = 4321;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BytesDir folder;
        const std::string real = folder.FilePath(c.name);
        folder.Write(c.name, "old");
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        if (giveAway) {
            ASSERT_EQ(chown(real.c_str(), kOtherUser, kOtherUser), 0);
        }
        const std::string opened = c.link != nullptr ? folder.FilePath(c.link) : real;
        if (c.link != nullptr) {
            ASSERT_EQ(symlink(c.name.c_str(), opened.c_str()), 0);
        }

        auto* doc = static_cast<TestDoc*>(m_template->OpenDocumentFile(opened.c_str()));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->content, QByteArray("old"));
        doc->content = "new";
        doc->SetModifiedState(1);
        ModalRecorder recorder;
        doc->OnFileSave();
        EXPECT_TRUE(recorder.requests.isEmpty());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_STREQ(doc->GetPathName(), opened.c_str());

        const FileState after = StateOf(real);
        EXPECT_EQ(after.bytes, "new");
        EXPECT_EQ(after.mode, 0640u);
        if (giveAway) {
            EXPECT_EQ(after.owner, kOtherUser);
        }
        if (c.link != nullptr) {
            EXPECT_TRUE(IsSymbolicLink(opened));
        }
        // No twin is left behind.
        std::set<std::string> expected{c.name};
        if (c.link != nullptr)
            expected.insert(c.link);
        EXPECT_EQ(folder.Entries(), expected);
        CloseAll(m_template);
    }
}

TEST_F(DocumentTest, AFailedSaveKeepsAFileWhoseNameIsNotUtf8)
{
    BytesDir folder;
    const std::string precious = folder.FilePath(kLatin1Name);
    folder.Write(kLatin1Name, "precious content");
    TestDoc::failSaves = true;

    // Saved where it was opened: the half-written content never reaches it.
    auto* doc = static_cast<TestDoc*>(m_template->OpenDocumentFile(precious.c_str()));
    ASSERT_NE(doc, nullptr);
    doc->content = "replacement";
    doc->SetModifiedState(1);
    ModalRecorder recorder;
    EXPECT_EQ(doc->DoFileSave(), 0);
    EXPECT_EQ(folder.Read(kLatin1Name), "precious content");
    EXPECT_TRUE(doc->IsModified());

    // Saved under names chosen in the prompt: the file that was there stays,
    // a file the failed save made is removed.
    const std::string fresh = folder.FilePath("Fr\xE4sch.enf");
    recorder.fileAnswers << FileNameToQString(precious.c_str()) << FileNameToQString(fresh.c_str());
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_EQ(folder.Read(kLatin1Name), "precious content");
    EXPECT_EQ(doc->DoSave(nullptr, 1), 0);
    EXPECT_EQ(recorder.requests.size(), 2);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{kLatin1Name});
    EXPECT_STREQ(doc->GetPathName(), precious.c_str());
    EXPECT_TRUE(doc->IsModified());
}

struct CloseCase
{
    int answer;
    bool staysOpen;
    QByteArray fileAfter;
};

TEST_F(DocumentTest, ClosingAModifiedDocumentAsksYesNoOrCancel)
{
    const CloseCase cases[] = {
        {IDCANCEL, true, "old"},
        {IDNO, false, "old"},
        {IDYES, false, "new"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.answer);
        TestDoc* doc = Open("Song.enf", "old");
        ASSERT_NE(doc, nullptr);
        doc->content = "new";
        doc->SetModifiedState(1);
        ModalRecorder recorder;
        recorder.messageAnswers << c.answer;
        doc->OnFileClose();
        FlushDeferredDeletes();
        EXPECT_EQ(recorder.MessageTexts(), QStringList{"Save changes to Song?"});
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests.first().type & 0xF, static_cast<unsigned int>(MB_YESNOCANCEL));
        EXPECT_EQ(m_template->DocumentCount(), c.staysOpen ? 1 : 0);
        EXPECT_EQ(FrameCount(), c.staysOpen ? 1 : 0);
        EXPECT_EQ(ReadAll(PathOf("Song.enf")), c.fileAfter);
        CloseAll(m_template);
    }
}

TEST_F(DocumentTest, AnUnmodifiedDocumentClosesWithoutAQuestion)
{
    TestDoc* doc = Open("Song.enf", "old");
    ASSERT_NE(doc, nullptr);
    ModalRecorder recorder;
    EXPECT_EQ(doc->SaveModified(), 1);
    doc->OnFileClose();
    EXPECT_TRUE(recorder.requests.isEmpty());
    EXPECT_EQ(m_template->DocumentCount(), 0);
}

TEST_F(DocumentTest, TwoFramesOfOneDocumentAreNumbered)
{
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    CFrameWnd* first = FrameOf(doc);
    CFrameWnd* second = m_template->CreateNewFrame(doc, first);
    ASSERT_NE(second, nullptr);
    m_template->InitialUpdateFrame(second, doc);
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(TitleOf(first), AppTitle(" - Song:1"));
    EXPECT_EQ(TitleOf(second), AppTitle(" - Song:2"));

    // Closing one frame leaves the document to the other, without a question
    // even when it is modified.
    doc->SetModifiedState(1);
    ModalRecorder recorder;
    second->OnClose();
    FlushDeferredDeletes();
    EXPECT_TRUE(recorder.requests.isEmpty());
    EXPECT_EQ(doc->preCloseCalls, 1);
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_EQ(FrameCount(), 1);
    EXPECT_EQ(first->m_nWindow, 0);
    EXPECT_EQ(TitleOf(first), AppTitle(" - Song"));
}

TEST_F(DocumentTest, UpdateAllViewsSkipsOnlyTheSender)
{
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    CFrameWnd* second = m_template->CreateNewFrame(doc, FrameOf(doc));
    m_template->InitialUpdateFrame(second, doc);
    POSITION pos = doc->GetFirstViewPosition();
    auto* a = static_cast<TestView*>(doc->GetNextView(pos));
    auto* b = static_cast<TestView*>(doc->GetNextView(pos));
    EXPECT_EQ(doc->GetNextView(pos), nullptr);
    const int aBefore = a->updates;
    const int bBefore = b->updates;
    doc->UpdateAllViews(a, 3, nullptr);
    EXPECT_EQ(a->updates, aBefore);
    EXPECT_EQ(b->updates, bBefore + 1);
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(a->updates, aBefore + 1);
}

TEST_F(DocumentTest, RemovingTheLastViewKeepsADocumentThatIsNotAutoDeleted)
{
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    doc->m_bAutoDelete = 0;
    FrameOf(doc)->DestroyWindow();
    FlushDeferredDeletes();
    EXPECT_EQ(TestDoc::liveCount, 1);
    EXPECT_EQ(doc->GetViewCount(), 0);
    EXPECT_EQ(FrameCount(), 0);
    delete doc;
}

TEST_F(DocumentTest, QtDeletingTheFrameWidgetLetsGoOfViewsAndDocument)
{
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    delete FrameOf(doc)->GetSafeHwnd();
    FlushDeferredDeletes();
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(TestView::liveCount, 0);
    EXPECT_EQ(TestDoc::liveCount, 0);
    EXPECT_EQ(m_template->DocumentCount(), 0);
}

TEST_F(DocumentTest, QtDeletingAParentOfTheFrameWidgetDoesTheSame)
{
    auto* holder = new QWidget;
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    FrameOf(doc)->GetSafeHwnd()->setParent(holder);
    delete holder;
    FlushDeferredDeletes();
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(TestDoc::liveCount, 0);
}

TEST_F(DocumentTest, TheCloseButtonAsksTheFrame)
{
    TestDoc* doc = Open("Song.enf", "x");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedState(1);
    QWidget* widget = FrameOf(doc)->GetSafeHwnd();
    ModalRecorder recorder;
    recorder.messageAnswers << IDCANCEL << IDNO;
    widget->close();
    EXPECT_EQ(FrameCount(), 1);
    widget->close();
    FlushDeferredDeletes();
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_EQ(recorder.MessageTexts().size(), 2);
}

TEST_F(DocumentTest, ClosingTheMainWindowAsksAboutEveryModifiedDocument)
{
    TestDoc* first = Open("One.enf", "1");
    TestDoc* second = Open("Two.enf", "2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->SetModifiedState(1);
    second->SetModifiedState(1);
    // The active frame's document is the second one; the first is asked too.
    CFrameWnd* main = FrameOf(second);
    ScopedMainWnd scoped(main);
    ModalRecorder recorder;
    recorder.messageAnswers << IDNO << IDCANCEL;
    main->OnClose();
    EXPECT_EQ(recorder.MessageTexts(), (QStringList{"Save changes to One?", "Save changes to Two?"}));
    EXPECT_EQ(FrameCount(), 2);
    EXPECT_EQ(m_template->DocumentCount(), 2);
}

// ---------------------------------------------------------------------------
// Templates

TEST_F(DocumentTest, UntitledNumbersAreNeverReused)
{
    const unsigned int start = m_template->GetUntitledCount();
    CDocument* a = m_template->OpenDocumentFile(nullptr);
    CDocument* b = m_template->OpenDocumentFile(nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CString(a->GetTitle()), CString("Score") + CString(QString::number(start + 1)));
    EXPECT_EQ(CString(b->GetTitle()), CString("Score") + CString(QString::number(start + 2)));
    EXPECT_TRUE(a->GetPathName().IsEmpty());
    a->OnFileClose();
    CDocument* c = m_template->OpenDocumentFile(nullptr);
    EXPECT_EQ(CString(c->GetTitle()), CString("Score") + CString(QString::number(start + 3)));
}

TEST_F(DocumentTest, WithoutADocumentNameNewDocumentsAreUntitled)
{
    TestTemplate plain("Title");
    CDocument* a = plain.OpenDocumentFile(nullptr);
    CDocument* b = plain.OpenDocumentFile(nullptr);
    EXPECT_STREQ(a->GetTitle(), "untitled");
    EXPECT_STREQ(b->GetTitle(), "untitled");
    EXPECT_EQ(plain.GetUntitledCount(), 2u);
    CloseAll(&plain);
}

TEST_F(DocumentTest, AlreadyOpenMeansTheVerySameFile)
{
    TestDoc* upper = Open("Song.enf", "x");
    ASSERT_NE(upper, nullptr);
    WriteBytes(PathOf("song.enf"), "y");
    ASSERT_TRUE(QFile::link(PathOf("Song.enf"), PathOf("Link.enf")));

    struct MatchCase
    {
        QString path;
        CDocTemplate::Confidence result;
    };
    const MatchCase cases[] = {
        {PathOf("Song.enf"), CDocTemplate::yesAlreadyOpen},
        {m_dir.path() + "/./sub/../Song.enf", CDocTemplate::yesAlreadyOpen},
        {PathOf("Link.enf"), CDocTemplate::yesAlreadyOpen},
        {PathOf("song.enf"), CDocTemplate::yesAttemptNative},
        {PathOf("Song.ENF"), CDocTemplate::yesAttemptNative},
        {PathOf("Song.xml"), CDocTemplate::yesAttemptForeign},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(m_template->MatchDocType(Utf8(c.path).c_str(), match), c.result);
        EXPECT_EQ(match, c.result == CDocTemplate::yesAlreadyOpen ? upper : nullptr);
    }

    // Two names that differ in case are two documents.
    CDocument* lower = m_template->OpenDocumentFile(Utf8(PathOf("song.enf")).c_str());
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, upper);
    CDocument* match = nullptr;
    EXPECT_EQ(m_template->MatchDocType(Utf8(PathOf("song.enf")).c_str(), match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, lower);
}

TEST_F(DocumentTest, SeveralExtensionsNeverMatchNatively)
{
    TestTemplate both("\nScore\nScore\nScores (*.enf *.enc)\n.enf;.enc");
    CDocument* match = nullptr;
    EXPECT_EQ(both.MatchDocType("/a/b.enf", match), CDocTemplate::yesAttemptForeign);
    EXPECT_EQ(both.MatchDocType("/a/b.enc", match), CDocTemplate::yesAttemptForeign);
}

TEST_F(DocumentTest, AFrameThatCannotBeCreatedTakesTheDocumentWithIt)
{
    TestTemplate failing("\nScore", RUNTIME_CLASS(WidgetlessFrame));
    ModalRecorder recorder;
    EXPECT_EQ(failing.OpenDocumentFile(nullptr), nullptr);
    FlushDeferredDeletes();
    EXPECT_EQ(recorder.MessageTexts().size(), 1);
    EXPECT_EQ(failing.DocumentCount(), 0);
    EXPECT_EQ(failing.GetUntitledCount(), 0u);
    EXPECT_EQ(FrameCount(), 0);
}

TEST_F(DocumentTest, DocumentStringsAreNewlineFields)
{
    CString field;
    EXPECT_TRUE(m_template->GetDocString(field, CDocTemplate::filterName));
    EXPECT_STREQ(field, "Score files (*.enf)");
    EXPECT_TRUE(m_template->GetDocString(field, CDocTemplate::windowTitle));
    EXPECT_STREQ(field, "");
    TestTemplate shortStrings("Only");
    EXPECT_FALSE(shortStrings.GetDocString(field, CDocTemplate::filterExt));
}

// ---------------------------------------------------------------------------
// Manager

TEST(DocManager, FiltersComeFromTemplatesWithNameAndExtension)
{
    CDocManager manager;
    auto* score = new TestTemplate("\nScore\nScore\nScore files (*.enf)\n.enf");
    auto* noFilter = new TestTemplate("\nImage\nImage");
    auto* xml = new TestTemplate("\nXml\nXml\nMusicXML (*.xml *.musicxml)\n.xml;.musicxml");
    manager.AddDocTemplate(score);
    manager.AddDocTemplate(noFilter);
    manager.AddDocTemplate(xml);
    EXPECT_EQ(manager.BuildFilterText(nullptr), "Score files (*.enf);;MusicXML (*.xml *.musicxml)");
    EXPECT_EQ(manager.BuildFilterText(noFilter), "");
    EXPECT_EQ(manager.BuildFilterText(xml), "MusicXML (*.xml *.musicxml)");

    ModalRecorder recorder;
    CString name("Song.enf");
    EXPECT_EQ(manager.DoPromptFileName(name, 61441, 0x804, 0, nullptr), 0);
    EXPECT_TRUE(name.IsEmpty());
    recorder.fileAnswers << "/tmp/Chosen.enf";
    name = "/home/user/Song.enf";
    EXPECT_EQ(manager.DoPromptFileName(name, 61441, 0x804, 0, score), 1);
    EXPECT_STREQ(name, "/tmp/Chosen.enf");
    ASSERT_EQ(recorder.requests.size(), 2);
    EXPECT_EQ(recorder.requests[1].text, "/home/user/Song.enf");   // a full path starts where it is
    EXPECT_EQ(recorder.requests[1].detail.toString(), "Score files (*.enf)");
}

TEST(DocManager, EmptyManagerAnswersAndKeepsStaticTemplatesAlive)
{
    auto manager = std::make_unique<CDocManager>();
    EXPECT_EQ(manager->SaveAllModified(), 1);
    EXPECT_EQ(manager->GetOpenDocumentCount(), 0);
    EXPECT_EQ(manager->OpenDocumentFile("/a.enf"), nullptr);

    auto* kept = new TestTemplate("\nKept");
    kept->m_bAutoDelete = 0;
    manager->AddDocTemplate(kept);
    POSITION pos = manager->GetFirstDocTemplatePosition();
    EXPECT_EQ(manager->GetNextDocTemplate(pos), kept);
    EXPECT_EQ(pos, nullptr);
    manager.reset();
    CString field;
    EXPECT_TRUE(kept->GetDocString(field, CDocTemplate::docName));   // still alive
    delete kept;
}

TEST_F(DocumentTest, TheApplicationCountsOpenDocumentsOverItsTemplates)
{
    const int before = App()->GetOpenDocumentCount();
    Open("One.enf", "1");
    Open("Two.enf", "2");
    EXPECT_EQ(App()->GetOpenDocumentCount(), before + 2);
    EXPECT_EQ(App()->GetDocManager()->GetDocumentCount(), before + 2);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

TEST(DocManager, TemplatesMadeBeforeStartUpWaitUntilTheManagerAdoptsThem)
{
    ASSERT_EQ(CDocManager::bStaticInit, 0);
    CDocManager::bStaticInit = 1;
    auto* early = new TestTemplate("");
    EXPECT_EQ(early->IsAutoDelete(), 0);
    ASSERT_NE(CDocManager::pStaticList, nullptr);
    EXPECT_EQ(CDocManager::pStaticList->GetCount(), 1);
    ASSERT_NE(CDocManager::pStaticDocManager, nullptr);

    CDocManager* manager = CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = nullptr;
    manager->AddDocTemplate(nullptr);
    EXPECT_EQ(CDocManager::bStaticInit, 0);
    EXPECT_EQ(CDocManager::pStaticList, nullptr);
    POSITION pos = manager->GetFirstDocTemplatePosition();
    EXPECT_EQ(manager->GetNextDocTemplate(pos), early);
    // Its strings were loaded on adoption: resource 128, the application title.
    CString title;
    EXPECT_TRUE(early->GetDocString(title, CDocTemplate::windowTitle));
    EXPECT_FALSE(title.IsEmpty());
    delete manager;   // a static template is not the manager's to delete
    EXPECT_TRUE(early->GetDocString(title, CDocTemplate::windowTitle));
    delete early;
}

} // namespace
} // namespace qn::test
