// Saving a score the user may not write, through the real program on an X
// server with real key presses, as a user whom file permissions bind: the
// tests run as root, which writes read-only files all the same, so the
// program is started as "nobody" with a home of its own.  Also the clean-up
// at start of what killed saves left beside the recent files.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../ProgramRoad.h"
#include "../X11Windows.h"

#include "../AppTestSupport.h"

#include "Mac/MacMFC/IO/FileBeside.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {
namespace {

// The bytes of a file; empty when it cannot be read.
QByteArray ReadOnlyRoadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets a file's times `age` seconds into the past.
bool ReadOnlyRoadAge(const QString& path, long age)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - age;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The report's lines, for a failure's message.
std::string ReadOnlyRoadReport(const test::StateReport& report)
{
    std::string lines;
    for (const auto& [name, value] : report)
        lines += name.toStdString() + ": " + value.toStdString() + "\n";
    return lines;
}

class ReadOnlySaveRoad : public test::ProgramRoad
{
protected:
    void SetUp() override
    {
        test::ProgramRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (geteuid() != 0) {
            // The test's own user is bound by permissions already.
            ASSERT_TRUE(QDir().mkpath(UserPath("scores")));
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "no user \"nobody\" or no setpriv: the save cannot be checked as an unprivileged user";
        // Outside the tests' sandbox, which only root may enter.
        m_userDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/qn-read-only-road-XXXXXX"));
        ASSERT_TRUE(m_userDir->isValid());
        m_runAs = static_cast<int>(nobody->pw_uid);
        for (const char* name : {"home", "config", "data", "cache", "runtime", "tmp", "scores"})
            ASSERT_TRUE(QDir().mkpath(UserPath(name)));
        m_runAsEnvironment.insert("HOME", UserPath("home"));
        m_runAsEnvironment.insert("XDG_CONFIG_HOME", UserPath("config"));
        m_runAsEnvironment.insert("XDG_DATA_HOME", UserPath("data"));
        m_runAsEnvironment.insert("XDG_CACHE_HOME", UserPath("cache"));
        m_runAsEnvironment.insert("XDG_RUNTIME_DIR", UserPath("runtime"));
        m_runAsEnvironment.insert("TMPDIR", UserPath("tmp"));
        m_reportRoot = m_userDir->path();
    }

    // A path in the folder the program's user may write (the test's own
    // folder when the program runs as the test's user).
    QString UserPath(const QString& name) const
    {
        return m_userDir ? QDir(m_userDir->path()).filePath(name) : Path(name);
    }

    // Gives everything made so far to the program's user.
    void GiveToProgramUser()
    {
        if (m_runAs >= 0)
            ASSERT_TRUE(test::GiveFolderTo(m_userDir->path(), static_cast<uid_t>(m_runAs),
                                           static_cast<gid_t>(m_runAs)));
        if (m_userDir)
            ASSERT_EQ(::chmod(QFile::encodeName(UserPath("runtime")).constData(), 0700), 0);
    }

    // The score file in the scores folder, one note in one measure.
    QString WriteScore(const QString& name)
    {
        const QString path = QDir(UserPath("scores")).filePath(name);
        test::ChunkScore s(1);
        s.AddClef(s.measure(0), 0);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8002);
        s.score().RearrangePages(&s.part());
        const std::vector<char> bytes = test::SaveBytes(s.score());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            return {};
        return path;
    }

    std::unique_ptr<QTemporaryDir> m_userDir;
};

// Ctrl+S on a score the user may not write: the message names the file and
// says it is read-only and unchanged; after OK the file has its bytes, its
// permissions and no new file beside it, and the program goes on.
TEST_F(ReadOnlySaveRoad, CtrlSOnAReadOnlyScoreSaysWhyAndLeavesTheFile)
{
    const QString score = WriteScore(QStringLiteral("Locked.enf"));
    ASSERT_FALSE(score.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(score).constData(), 0444), 0);
    GiveToProgramUser();
    const QByteArray before = ReadOnlyRoadBytes(score);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        for (const QString& line : test::ReportValues(r, "document"))
            if (line.startsWith("Locked | "))
                return true;
        return false;
    });
    ASSERT_FALSE(test::ReportValues(report, "document").isEmpty()) << "the score did not open";
    const QString mainTitle = test::ReportValue(report, "window");
    // The window may map after the first focus the fixture gave it: as a
    // user clicks again, the test focuses it again.
    report = WaitForKeyboardIn(mainTitle);
    for (int attempt = 0; attempt < 3 && test::ReportValue(report, "keyboard window") != mainTitle; ++attempt) {
        test::FocusWindow(m_display, m_window);
        report = WaitForKeyboardIn(mainTitle);
    }
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), mainTitle.toStdString())
        << ReadOnlyRoadReport(report);

    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitForValue("message", [](const QString&) { return true; });
    const QString message = test::ReportValue(report, "message");
    EXPECT_TRUE(message.contains("Locked.enf could not be saved: the file is read-only.")) << message.toStdString();
    EXPECT_TRUE(message.contains("The file on the disk is unchanged.")) << message.toStdString();
    QThread::msleep(300);
    // The whole screen: the box is a window of its own beside the main one.
    KeepImage(test::GrabWindow(m_display, DefaultRootWindow(m_display)), QStringLiteral("save-read-only.png"));

    // OK closes the box; the program still runs with the score open.
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "message window").endsWith(" | 1"); },
                     5000);
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "message").isEmpty(); });
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << "the message box stayed";
    EXPECT_TRUE(m_program->Running());
    bool open = false;
    for (const QString& line : test::ReportValues(report, "document"))
        open = open || line.startsWith("Locked | " + score);
    EXPECT_TRUE(open);

    EXPECT_EQ(ReadOnlyRoadBytes(score), before);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(score).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(QDir(UserPath("scores")).entryList(QDir::Files | QDir::Hidden), QStringList{"Locked.enf"});
}

// At start the program removes, beside its recent files, the new files that
// saves killed before their end left: only those of its own pattern that have
// stood for a while, never a fresh one (a save under way) or another's.
TEST_F(ReadOnlySaveRoad, TheStartRemovesStaleNewFilesBesideTheRecentFiles)
{
    const QString score = WriteScore(QStringLiteral("Recent.enf"));
    ASSERT_FALSE(score.isEmpty());
    const QDir folder(UserPath("scores"));
    const long old = kStaleNewFileSeconds + 60;
    const struct
    {
        const char* name;
        long age;
        bool removed;
    } files[] = {
        {".qn_Recent.enf.k3x9a0qz.part", old, true},
        {".qn_Other.enf.00000000.part", old, true},
        {".qn_Recent.enf.abcdefgh.part", 0, false},
        {".qn_Recent.enf.part", old, false},
        {".qn_Recent.enf.K3X9A0QZ.part", old, false},
        {".other_Recent.enf.k3x9a0qz.part", old, false},
        {"notes.txt", old, false},
    };
    for (const auto& f : files) {
        QFile file(folder.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by a save");
        file.close();
        ASSERT_TRUE(ReadOnlyRoadAge(file.fileName(), f.age)) << f.name;
    }
    GiveToProgramUser();
    // The score is the store's last recent file (the program starts on a
    // copy of the tests' store); it is not opened.
    test::App()->WriteProfileString("Recent File List", "File1", score.toUtf8().constData());
    const bool started = Start({});
    test::App()->WriteProfileString("Recent File List", nullptr, nullptr);
    ASSERT_TRUE(started);
    WaitForValue("window", [](const QString& title) { return title.startsWith(kProgramTitle); });
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(f.name)), !f.removed) << f.name;
    EXPECT_TRUE(QFileInfo::exists(score));
}

} // namespace
} // namespace qn
