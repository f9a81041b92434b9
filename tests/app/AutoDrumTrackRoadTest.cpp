// The automatic drum track as a user makes it in the real program: a score
// opened, Edit > Automatic Drum Track..., a pattern placed, OK; Ctrl+Z and
// Ctrl+Y; File > Save As in MIDI Format 1; mido reads the drums on channel
// 10 beside the score's notes.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "ProgramRoad.h"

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
protected:
    test::StateReport WaitForKeyboardIn(const QString& title, int timeoutMs = 5000)
    {
        return WaitFor([&](const test::StateReport& r) { return test::ReportValue(r, "keyboard window") == title; },
                       timeoutMs);
    }
    static bool HasDialog(const test::StateReport& report, const QString& title)
    {
        return test::ReportValues(report, "dialog").contains(title);
    }
    // The place "x y w h" of a dialog's widget, empty when not shown.
    static QStringList Widget(const test::StateReport& report, const QString& name)
    {
        for (const QString& value : test::ReportValues(report, "dialog widget")) {
            const QStringList parts = value.split(" | ");
            if (parts.size() >= 2 && parts[0] == name)
                return parts[1].split(' ');
        }
        return {};
    }
    // Clicks a dialog's widget at a fraction of its width and a distance
    // from its top; false when the report does not show it.
    bool ClickWidget(const test::StateReport& report, const QString& name, double across = 0.5, int down = -1)
    {
        const QStringList place = Widget(report, name);
        if (place.size() != 4)
            return false;
        const int y = down < 0 ? place[1].toInt() + place[3].toInt() / 2 : place[1].toInt() + down;
        test::ClickAt(m_display, place[0].toInt() + static_cast<int>(place[2].toInt() * across), y);
        return true;
    }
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
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, editor) && !Widget(r, "btnInsert").isEmpty(); });
    ASSERT_TRUE(HasDialog(report, editor)) << "the editor did not open";
    // The first pattern of the table (below its header), then Insert.
    ASSERT_TRUE(ClickWidget(report, "tableWidgetDrum", 0.25, 40));
    QThread::msleep(300);
    ASSERT_TRUE(ClickWidget(report, "btnInsert"));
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
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Save &As..."); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Save &As..."; }));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as"));
    report = WaitFor([](const test::StateReport& r) { return !Widget(r, "fileTypeCombo").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickWidget(report, "fileTypeCombo")) << "no file type box";
    QThread::msleep(300);
    ASSERT_TRUE(test::PressKeys(m_display, "End"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QThread::msleep(300);
    const QString midi = Path("Marked.mid");
    report = WaitFor([](const test::StateReport& r) { return !Widget(r, "fileNameEdit").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickWidget(report, "fileNameEdit")) << "no file name field";
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    ASSERT_TRUE(test::TypeText(m_display, midi));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    // The program asks what the file is for; its proposal (for playback,
    // the articulations performed) is taken with Return.
    const auto boxHasKeyboard = [](const test::StateReport& r) {
        return test::ReportValue(r, "message window").endsWith(" | 1");
    };
    report = WaitForValue("message window", [](const QString&) { return true; }, 10000);
    ASSERT_TRUE(test::ReportValue(report, "message").contains("playback only")) << "the program asked nothing";
    report = WaitFor(boxHasKeyboard, 2000);
    if (!boxHasKeyboard(report)) {
        const Window box = test::ReportValue(report, "message window").section(" | ", 0, 0).toULong();
        if (box != 0)
            test::FocusWindow(m_display, box);
        report = WaitFor(boxHasKeyboard, 5000);
    }
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(midi) && clock.elapsed() < 10000)
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(midi)) << "nothing written at " << midi.toStdString() << "; the folder holds "
                                         << QDir(m_dir.path()).entryList(QDir::Files).join(", ").toStdString() << "\n"
                                         << test::ReportValues(WaitFor([](const test::StateReport&) { return true; }, 0),
                                                               "message")
                                                .join("\n")
                                                .toStdString();
    QThread::msleep(300);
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
