// The program as a user first meets it: started on a score file under a
// private X server, it opens the score in a score window with the score's
// menu bar and the page and zoom in the status bar.  The program writes its
// state and a picture of its window when QN_STATE_REPORT asks it to.
#include "../score/Pagging/TwoStaffScore.h"
#include "../VirtualDisplay.h"

#include "MIDI/Model/MidiModel.h"
#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <iostream>

namespace qn {
namespace {

using test::ReadStateReport;

QString Value(const test::StateReport& report, const QString& name)
{
    return test::ReportValue(report, name);
}

// A two-staff score with notes, rests, lyrics and texts on one page, saved
// as the program saves it.
bool WriteScore(const QString& path)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDOK); });
    test::TwoStaffScore s;
    s.score().RearrangePages(&s.part());
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(s.doc.GetScore());
    s.doc.SetMidi(midi);
    return s.doc.SaveDocument(CString(QFile::encodeName(path).constData()), kSaveDocEnf, false);
}

// Opens a saved score in the program on a fresh X server, started through
// the given wrapper (empty: directly); the program writes its state report
// into the returned folder and closes itself.  Fails the test when it does
// not finish.
void RunProgramOnAScore(const QTemporaryDir& dir, const QStringList& wrapper, QProcess& program, QString& reportFolder)
{
    const QString score = dir.filePath("Song.enf");
    ASSERT_TRUE(WriteScore(score));
    reportFolder = dir.filePath("report");
    test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment extra;
    extra.insert("QN_STATE_REPORT", reportFolder);
    const QString executable = QString::fromUtf8(QN_EXECUTABLE);
    if (wrapper.isEmpty())
        ASSERT_TRUE(test::StartProgramOn(program, server.Name(), executable, {score}, extra));
    else
        ASSERT_TRUE(test::StartProgramOn(program, server.Name(), wrapper.front(),
                                         wrapper.mid(1) + QStringList{executable, score}, extra));
    // The program closes itself once it has written its report.
    const bool finished = program.waitForFinished(60000);
    if (!finished)
        program.kill();
    ASSERT_TRUE(finished) << "the program did not write its report and close";
}

TEST(ScoreWindow, TheProgramOpensAScoreFileOnItsPages)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess program;
    QString reportFolder;
    RunProgramOnAScore(dir, {}, program, reportFolder);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(program.exitCode(), 0);

    const auto report = ReadStateReport(QDir(reportFolder).filePath("state.txt"));
    ASSERT_FALSE(report.empty()) << "no state report";
    EXPECT_EQ(Value(report, "window"), "Quillatone Tarvel Edition - Song");
    EXPECT_EQ(report.count("document window"), 1u);
    EXPECT_TRUE(Value(report, "active").startsWith("Song")) << Value(report, "active").toStdString();
    EXPECT_EQ(Value(report, "menu bar"), "129");
    EXPECT_TRUE(Value(report, "pane 1").startsWith(" Page 1 / ")) << Value(report, "pane 1").toStdString();
    EXPECT_EQ(Value(report, "pane 9"), "100%");
    // The window's splitter holds the scan pane, closed for a score without
    // page images, above the score pane.
    const QStringList panes = Value(report, "splitter").split(' ', QString::SkipEmptyParts);
    ASSERT_EQ(panes.size(), 2) << Value(report, "splitter").toStdString();
    EXPECT_EQ(panes[0].toInt(), 0);
    EXPECT_GT(panes[1].toInt(), 300);

    const QImage picture(QDir(reportFolder).filePath("window.png"));
    ASSERT_FALSE(picture.isNull());
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString kept = QDir(folder).filePath("score-window.png");
    ASSERT_TRUE(picture.save(kept, "PNG"));
    std::cout << "screenshot: " << kept.toStdString() << std::endl;
}

// Under a file-size limit (a quota, a "ulimit -f" of the shell) a write
// past it fails with an error; it does not end the program.  Here the
// program's picture of its window is larger than the limit.
TEST(ScoreWindow, AWritePastTheFileSizeLimitFailsWithoutEndingTheProgram)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess program;
    QString reportFolder;
    // 16 blocks of 512 bytes: the state report fits, the picture does not.
    RunProgramOnAScore(dir, {"/bin/sh", "-c", "ulimit -f 16 && exec \"$0\" \"$@\""}, program, reportFolder);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(program.exitCode(), 0);
    const auto report = ReadStateReport(QDir(reportFolder).filePath("state.txt"));
    EXPECT_EQ(Value(report, "window"), "Quillatone Tarvel Edition - Song");
    EXPECT_LE(QFileInfo(QDir(reportFolder).filePath("window.png")).size(), 16 * 512);
}

} // namespace
} // namespace qn
