// The program's command: it hands its arguments to the program beside it
// with the OpenMP thread limit already set, and says so when that program
// is missing.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <string>

namespace {

// A copy of the command in a folder of its own, so that the program beside
// it is whatever the test puts there.
QString CopyCommandInto(const QTemporaryDir& folder)
{
    const QString command = folder.filePath(QStringLiteral("quillatone"));
    if (!QFile::copy(QStringLiteral(QN_EXECUTABLE), command))
        return {};
    QFile::setPermissions(command, QFile::permissions(command) | QFile::ExeOwner);
    return command;
}

void RunCommand(QProcess& process, const QString& command, const QStringList& arguments, const QString& limit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (limit.isNull())
        environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    else
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), limit);
    process.setProcessEnvironment(environment);
    process.start(command, arguments);
    process.waitForFinished(30000);
}

TEST(LauncherTest, StartsTheProgramBesideItWithTheThreadLimitAndEveryArgument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString command = CopyCommandInto(folder);
    ASSERT_FALSE(command.isEmpty());
    // The stand-in program writes what it was given.
    const QString report = folder.filePath(QStringLiteral("report.txt"));
    const QString program = folder.filePath(QStringLiteral("quillatone-program"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n{ echo \"limit=$OMP_THREAD_LIMIT\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '");
        script.write(report.toUtf8());
        script.write("'\nexit 3\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct {
        QString limit;
    } cases[] = {{QString()}, {QStringLiteral("4")}, {QStringLiteral("1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit.isNull() ? std::string("no limit") : c.limit.toStdString());
        QFile::remove(report);
        QProcess process;
        RunCommand(process, command, {QStringLiteral("a file.enf"), QStringLiteral("--v=3"), QString()}, c.limit);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 3) << "the program's exit code is the command's";
        QFile written(report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("limit=1\n[a file.enf]\n[--v=3]\n[]\n"));
    }
}

TEST(LauncherTest, AMissingProgramIsReportedWithAFailingExitCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString command = CopyCommandInto(folder);
    ASSERT_FALSE(command.isEmpty());
    QProcess process;
    RunCommand(process, command, {}, QString());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 127);
    const QByteArray error = process.readAllStandardError();
    EXPECT_TRUE(error.contains("quillatone-program cannot be started")) << error.constData();
}

} // namespace
