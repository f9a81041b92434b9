// The log: the destinations the command line chooses, the file started
// afresh at every start, files that are not regular never written through,
// and the verbose levels.
#include "Mac/MacMFC/Core/Logging.h"

#include "TestSupport.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qn {
namespace {

class LoggingTest : public ::testing::Test
{
protected:
    void TearDown() override { ShutdownLogging(); }

    // Sets the log up as the program does from these switches.
    std::string Start(std::vector<const char*> switches)
    {
        std::vector<const char*> argv{"quillatone"};
        argv.insert(argv.end(), switches.begin(), switches.end());
        return InitLogging(static_cast<int>(argv.size()), argv.data());
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(LoggingTest, WithoutLogFileTheLogGoesToTheSystemLogAndStandardError)
{
    EXPECT_EQ(Start({}), "");
    const LoggingSettings settings = CurrentLoggingSettings();
    EXPECT_EQ(settings.destinations, unsigned(kLogToSystemDebugLog | kLogToStderr));
    EXPECT_TRUE(settings.logFile.empty());
    EXPECT_FALSE(IsLogFileOpen());

    // What goes to standard error: severity, file and line, then the text.
    const QString captured = m_dir.filePath("stderr");
    const int saved = dup(STDERR_FILENO);
    const int capture = open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(capture, 0);
    dup2(capture, STDERR_FILENO);
    const int line = __LINE__ + 1;
    QN_LOG(Warning) << "page " << 3 << " has no staves";
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(capture);
    const QByteArray text = Read(captured);
    EXPECT_TRUE(text.contains(":WARNING:LoggingTest.cpp(" + QByteArray::number(line) + ")] page 3 has no staves\n"))
        << text.constData();
}

TEST_F(LoggingTest, EmptyLogFileNamesTheUserDirectoryAndEachStartBeginsAfresh)
{
    const QString expected = QString::fromUtf8(GetDefaultUserDir(CString("Quillatone.log")).GetString());
    QDir().mkpath(QFileInfo(expected).path());
    test::WriteBytes(expected, "the log of an earlier run\n");

    for (const char* form : {"--log-file", "--log-file="}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(Start({form}), expected.toStdString());
        ASSERT_TRUE(IsLogFileOpen());
        QN_LOG(Info) << "started with " << form;
        const QByteArray text = Read(expected);
        EXPECT_FALSE(text.contains("earlier run"));
        EXPECT_TRUE(text.contains(QByteArray("] started with ") + form + "\n"));
        EXPECT_EQ(text.count('\n'), 1) << text.constData();
        EXPECT_EQ(CurrentLoggingSettings().destinations, unsigned(kLogToFile | kLogToSystemDebugLog | kLogToStderr));
    }
}

TEST_F(LoggingTest, LogFileWithAPathWritesThere)
{
    const QString path = m_dir.filePath("mine.log");
    const std::string value = "--log-file=" + path.toStdString();
    EXPECT_EQ(Start({value.c_str()}), path.toStdString());
    QN_LOG(Error) << "cannot read";
    EXPECT_TRUE(Read(path).contains(":ERROR:LoggingTest.cpp("));
    // A relative path is taken from the current folder; the full path is returned.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    EXPECT_EQ(Start({"--log-file=relative.log"}), m_dir.filePath("relative.log").toStdString());
    QDir::setCurrent(current);
    EXPECT_TRUE(IsLogFileOpen());
}

TEST_F(LoggingTest, ALinkOrAFolderIsNeverWrittenThrough)
{
    const QString victim = m_dir.filePath("victim.txt");
    test::WriteBytes(victim, "keep me");
    const QString link = m_dir.filePath("link.log");
    ASSERT_TRUE(QFile::link(victim, link));
    const QString dangling = m_dir.filePath("dangling.log");
    ASSERT_TRUE(QFile::link(m_dir.filePath("not-yet.txt"), dangling));
    QDir(m_dir.path()).mkdir("folder.log");

    for (const QString& path : {link, dangling, m_dir.filePath("folder.log"), QString("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        const std::string value = "--log-file=" + path.toStdString();
        Start({value.c_str()});
        EXPECT_FALSE(IsLogFileOpen());
        QN_LOG(Info) << "must not reach the file";
    }
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("not-yet.txt")));
    EXPECT_TRUE(QFileInfo(m_dir.filePath("folder.log")).isDir());
}

TEST_F(LoggingTest, VerboseLevelsFromVAndVmodule)
{
    Start({"--v=1", "--vmodule=Score*=3,*/io/ENF*=2,Exact=0"});
    const struct { const char* file; int level; } cases[] = {
        {"/src/Source/Other.cpp", 1},
        {"/src/Source/ScoreView.cpp", 3},
        {"Score.h", 3},
        {"/src/Source/io/ENFLoader.cpp", 2},
        {"/src/Source/IO/ENFLoader.cpp", 1},
        {"/src/Exact.cpp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(VerboseLevelFor(c.file), c.level);
    }
    const QString path = m_dir.filePath("verbose.log");
    const std::string value = "--log-file=" + path.toStdString();
    Start({value.c_str(), "--v=1"});
    QN_VLOG(1) << "shown";
    QN_VLOG(2) << "hidden";
    const QByteArray text = Read(path);
    EXPECT_TRUE(text.contains(":VERBOSE1:LoggingTest.cpp("));
    EXPECT_TRUE(text.contains("shown"));
    EXPECT_FALSE(text.contains("hidden"));
}

} // namespace
} // namespace qn
