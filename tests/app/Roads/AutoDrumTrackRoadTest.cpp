// The automatic drum track as a user makes it in the real program: a score
// opened, Edit > Automatic Drum Track..., a pattern placed, OK; Ctrl+Z and
// Ctrl+Y; File > Save As in MIDI Format 1; mido reads the drums on channel
// 10 beside the score's notes.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "../ProgramRoad.h"

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <iostream>

namespace qn {
namespace {

constexpr const char* kMainTitle = "Quillatone Tarvel Edition";

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Four measures of quarter notes, the first one staccato.
bool WriteMarkedScore(const QString& path)
{
    test::ChunkScore s(4);
    s.AddClef(s.measure(0), 0);
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(m), 1000 + 7000 * k), 0, kQuarter);
            s.AddNote(stem, 0x8000 + k);
            if (m == 0 && k == 0) {
                CStemArticulation staccato;
                staccato.SetByte(CStemArticulation::kStaccato, 1);
                staccato.SetByte(CStemArticulation::kStaccatoPercent, 50);
                stem->SetArticulationDirect(staccato);
            }
        }
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

class AutoDrumTrackRoad : public test::ProgramRoad
{
};

TEST_F(AutoDrumTrackRoad, APatternPlacedThroughTheEditorPlaysOnChannelTen)
{
    const QString python = test::FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed";
    const QString score = Path("Marked.enf");
    ASSERT_TRUE(WriteMarkedScore(score));
    ASSERT_TRUE(Start({score}, false));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "document").isEmpty(); });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "the score did not open";
    const QString mainTitle = test::ReportValue(report, "window");
    test::FocusWindow(m_display, m_window);
    report = WaitForKeyboardIn(mainTitle);

    // Edit > Automatic Drum Track...
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&Edit"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Automatic Drum Track..."); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Automatic Drum Track..."; }));
    const QString editor = QStringLiteral("Automatic Drum Track");
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, editor) && !DialogWidgetPlace(r, "btnInsert").isEmpty(); });
    ASSERT_TRUE(HasDialog(report, editor)) << "the editor did not open";
    // The first pattern of the table (below its header), then Insert.
    ASSERT_TRUE(ClickDialogWidget(report, "tableWidgetDrum", 0.25, 40));
    QThread::msleep(300);
    ASSERT_TRUE(ClickDialogWidget(report, "btnInsert"));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    // The whole screen: the editor stands over the score's window.
    const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
    if (!screen.isNull() && QDir().mkpath(QString::fromUtf8(QN_TEST_OUTPUT_DIR)))
        screen.save(QDir(QString::fromUtf8(QN_TEST_OUTPUT_DIR)).filePath("automatic-drum-track-editor.png"), "PNG");
    report = WaitForKeyboardIn(editor);
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, editor); });
    ASSERT_FALSE(HasDialog(report, editor)) << "OK did not close the editor";

    // Undo and redo.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    QThread::msleep(300);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    QThread::msleep(300);

    // File > Save As, MIDI Format 1.
    const QString midi = Path("Marked.mid");
    const QString failure = SaveAsMidi(midi);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QByteArray head = ReadBytes(midi).left(14);
    ASSERT_EQ(head.left(4), QByteArray("MThd"));
    EXPECT_EQ(static_cast<int>(head[9]), 1) << "not format 1";

    // mido reads the score's notes and the drums on channel 10 (9 from 0).
    const test::ProgramRun run = test::RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), midi}, m_dir.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    int drums = 0;
    int notes = 0;
    for (const QString& line : QString::fromStdString(run.output).split('\n')) {
        const QStringList f = line.split(' ');
        if (f.size() >= 5 && f[1] == "note_on" && f[4] != "0")
            ++(f[2] == "9" ? drums : notes);
    }
    EXPECT_EQ(notes, 16) << run.output;
    EXPECT_GE(drums, 4) << "no drums on channel 10";
}

} // namespace
} // namespace qn
