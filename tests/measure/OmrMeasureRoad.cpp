// One page of a set of engraved pages taken through the real program as a
// user takes it, to measure the recognition (scripts/omr-measure runs it
// once per page; built beside the tests, not run by ctest): File >
// Recognize..., the page added through the dialog's file chooser, Begin
// Recognition with the dialog's defaults, the recognition report closed with
// its default button, the question where to save put aside, the score
// exported through the Input/Output page's MusicXML button, then saved by
// File > Save As... in MIDI Format 1.  The program's processor time is read
// before it is closed, and around the recognition: from the click on Begin
// Recognition to the recognized score on screen with its report closed.
//
// QN_OMR_PAGE     the page's image file
// QN_OMR_ID       the page's name, which names the files written
// QN_OMR_OUT      the output folder: <id>.musicxml, midi/<id>.mid, and
//                 results/<id>.tsv (id, processor seconds, ok or failed,
//                 what went wrong, processor and wall seconds of the
//                 recognition);
//                 failed/<id>.png shows the screen of a page that failed
// QN_OMR_TIMEOUT  seconds the recognition, and each of the program's steps
//                 after it, may take (default 300)
// QN_PROGRAM      the program to run (default: this build's)
// QN_OMR_TICKED   the recognition dialog's check boxes to tick, by object
//                 name, separated by commas (default none: the dialog's
//                 defaults)
#include "../app/RecognitionRoad.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>

#include <iostream>

#include <unistd.h>

namespace qn {
namespace {

QString Environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// The processor time of a running process, user and system time of all its
// threads, in seconds; negative when it cannot be read.
double ProcessorSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return -1;
    // The command name, in parentheses, may hold spaces: the fields are
    // counted after it, from the state (the third field).
    const QString text = QString::fromLatin1(file.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kUserTime = 14 - 3;
    constexpr int kSystemTime = 15 - 3;
    if (fields.size() <= kSystemTime)
        return -1;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[kUserTime].toDouble() + fields[kSystemTime].toDouble()) / ticks;
}

class OmrMeasureRoad : public test::RecognitionRoad
{
protected:
    void SetUp() override
    {
        // The program's home (its documents folder, the samples it copies
        // there at its first start) is this run's own, as its settings,
        // data and recovery folders are already: pages run side by side.
        const QString home = test::SandboxDir() + "/home";
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
        RecognitionRoad::SetUp();
    }

    // What became of the program, for a step that went wrong.
    QString ProgramEnd()
    {
        if (!m_program || m_program->Running())
            return {};
        if (m_program->Process().exitStatus() == QProcess::CrashExit)
            return QStringLiteral("the program crashed");
        return QStringLiteral("the program ended (exit code %1)").arg(m_program->Process().exitCode());
    }
};

TEST_F(OmrMeasureRoad, RecognizesThePageAndExportsItAsMusicXmlAndMidi)
{
    const QString page = Environment("QN_OMR_PAGE");
    const QString id = Environment("QN_OMR_ID");
    const QString out = Environment("QN_OMR_OUT");
    ASSERT_FALSE(page.isEmpty() || id.isEmpty() || out.isEmpty()) << "set QN_OMR_PAGE, QN_OMR_ID and QN_OMR_OUT";
    const int timeout = Environment("QN_OMR_TIMEOUT").toInt();
    m_recognitionTimeoutMs = 1000 * (timeout > 0 ? timeout : 300);
    const QDir folder(out);
    ASSERT_TRUE(folder.mkpath("midi") && folder.mkpath("results")) << "cannot make folders in " << out.toStdString();
    const QString xml = folder.filePath(id + ".musicxml");
    const QString midi = folder.filePath("midi/" + id + ".mid");
    // Files an earlier run left are not this run's.
    QFile::remove(xml);
    QFile::remove(midi);
    QFile::remove(folder.filePath("failed/" + id + ".png"));

    QString failure;
    const auto step = [&failure](const char* what, const QString& result) {
        if (!result.isEmpty())
            failure = QString::fromUtf8(what) + ": " + result;
        return result.isEmpty();
    };
    // The recognition's own share: the program's processor time from just
    // before Begin Recognition to the recognized score shown and its report
    // closed (the program is idle meanwhile but for that work).
    double beforeBegin = -1;
    double recognition = -1;
    double recognitionWall = -1;
    QElapsedTimer clock;
    const auto programSeconds = [this] {
        return m_program ? ProcessorSeconds(m_program->Process().processId()) : -1;
    };
    if (!QFileInfo::exists(page)) {
        failure = "no page " + page;
    } else {
        const QStringList ticked = Environment("QN_OMR_TICKED").split(',', Qt::SkipEmptyParts);
        step("recognition dialog", RecognizeThroughTheDialog(page, ticked, [&] {
                 beforeBegin = programSeconds();
                 clock.start();
             })) &&
            step("recognition", AwaitTheRecognizedScore(-1, {})) &&
            [&] {
                const double after = programSeconds();
                if (beforeBegin >= 0 && after >= beforeBegin)
                    recognition = after - beforeBegin;
                if (clock.isValid())
                    recognitionWall = clock.elapsed() / 1000.0;
                return true;
            }() &&
            step("question where to save", PutAsideTheQuestionWhereToSave()) &&
            step("MusicXML export", ExportMusicXml(xml)) && step("MIDI save", SaveAsMidi(midi));
    }
    const double seconds = programSeconds();
    if (!failure.isEmpty()) {
        const QString end = ProgramEnd();
        if (!end.isEmpty())
            failure += "; " + end;
        const QImage screen =
            m_display != nullptr ? test::GrabWindow(m_display, DefaultRootWindow(m_display)) : QImage();
        if (!screen.isNull() && folder.mkpath("failed"))
            screen.save(folder.filePath("failed/" + id + ".png"), "PNG");
    }

    // One line: id, processor seconds, status, what went wrong (on one line),
    // the recognition's processor and wall seconds.
    failure.replace(QRegularExpression("[\t\r\n]+"), " ");
    const auto shown = [](double value) {
        return value >= 0 ? QString::number(value, 'f', 2) : QStringLiteral("-");
    };
    const QString line = id + '\t' + shown(seconds) + '\t' +
                         (failure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("failed")) + '\t' + failure + '\t' +
                         shown(recognition) + '\t' + shown(recognitionWall) + '\n';
    QSaveFile result(folder.filePath("results/" + id + ".tsv"));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly | QIODevice::Text));
    result.write(line.toUtf8());
    ASSERT_TRUE(result.commit());
    std::cout << line.toStdString();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

} // namespace
} // namespace qn
