// The program's roads as a user takes them: the real program under a
// private X server, driven by real key presses and mouse clicks, read back
// through its live state report.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Pagging/TwoStaffScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "App/MidiViews/MidiFrame.h"
#include "../ProgramRoad.h"
#include "../VirtualDisplay.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "../X11Windows.h"

#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>

namespace qn {
namespace {

constexpr const char* kMainTitle = "Quillatone Tarvel Edition";

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A score of one staff in `systems` systems with a few notes, laid out on
// loose-leaf pages, as the program saves it.
bool WriteScoreFile(const QString& path, int systems)
{
    test::ChunkScore s(systems);
    s.AddClef(s.measure(0), 0);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8002);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 6000), 0), 0x8004);
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    return WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
}

// One part, one measure, one quarter note and rests.
const char* const kSmallMusicXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><rest/><duration>3</duration></note>
    </measure>
  </part>
</score-partwise>
)";

// The program's roads with the helpers of this file.
class ProgramRoads : public test::ProgramRoad
{
protected:
    // Answers the shown message box with a key, as a user does once the box
    // has the keyboard: the test waits for the box to take it (giving it the
    // focus as a click on it would, if the program did not), presses the
    // key, and waits for the box to go.  The report after, or the last one
    // read with the box still there.
    test::StateReport AnswerMessage(const QString& keys)
    {
        const auto boxHasKeyboard = [](const test::StateReport& r) {
            return test::ReportValue(r, "message window").endsWith(" | 1");
        };
        test::StateReport report = WaitForValue("message window", [](const QString&) { return true; });
        report = WaitFor(boxHasKeyboard, 2000);
        if (!boxHasKeyboard(report)) {
            const Window box = test::ReportValue(report, "message window").section(" | ", 0, 0).toULong();
            if (box != 0)
                test::FocusWindow(m_display, box);
            report = WaitFor(boxHasKeyboard, 5000);
        }
        if (!boxHasKeyboard(report) || !test::PressKeys(m_display, keys))
            return report;
        return WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "message").isEmpty(); });
    }

    // Starts the program on two saved scores, First and Second: the report
    // once both are open and one is active (an empty one when the program
    // did not start).
    test::StateReport StartWithTwoScores()
    {
        const QString first = Path("First.enf");
        const QString second = Path("Second.enf");
        if (!WriteScoreFile(first, 1) || !WriteScoreFile(second, 1) || !Start({first, second}))
            return {};
        WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 2; });
        return WaitForValue("active", [](const QString& title) { return !title.isEmpty(); });
    }

    // Waits for a file the program writes; true once it is there.
    static bool WaitForFile(const QString& path, int timeoutMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < timeoutMs)
            QThread::msleep(100);
        return QFileInfo::exists(path);
    }

    // Clicks the middle of the active view (as a user does before typing).
    void ClickView(const test::StateReport& report)
    {
        const QStringList view = test::ReportValue(report, "view").split(' ');
        if (view.size() != 4)
            return;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), view[0].toInt() + view[2].toInt() / 2,
                              view[1].toInt() + view[3].toInt() / 2, &x, &y, &child);
        test::ClickAt(m_display, x, y);
        QThread::msleep(200);
    }

};

// "Title | path | modified n" of the document of a title, empty without one.
QString DocumentLine(const test::StateReport& report, const QString& title)
{
    for (const QString& line : test::ReportValues(report, "document")) {
        if (line.startsWith(title + " | "))
            return line;
    }
    return {};
}

TEST_F(ProgramRoads, SavingAnImportedScoreAsksForAScoreFileAndLeavesTheImportedFileAlone)
{
    const QString xml = Path("Song.xml");
    ASSERT_TRUE(WriteBytes(xml, kSmallMusicXML));
    // No focus from the test: a focus change of its own while the import's
    // progress dialog is up would race with the program's.
    ASSERT_TRUE(Start({xml}, false));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return !DocumentLine(r, "Song").isEmpty(); });
    const QString before = DocumentLine(report, "Song");
    ASSERT_FALSE(before.isEmpty()) << "the MusicXML file did not open";

    // The import's progress dialog has come and gone: the keyboard is back
    // in the main window without a click.
    const QString mainTitle = test::ReportValue(report, "window");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), mainTitle.toStdString())
        << "the keyboard did not come back";

    // Ctrl+S asks for a name; Escape cancels: nothing is written, the
    // document is as it was.
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as")) << "Ctrl+S asked nothing";
    KeepPicture("save-imported-score-dialog.png");
    // Keys go to the dialog once it holds the keyboard.
    report = WaitForKeyboardIn("Save as");
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), "Save as");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Save as"); });
    ASSERT_FALSE(HasDialog(report, "Save as"));
    EXPECT_EQ(ReadBytes(xml), QByteArray(kSmallMusicXML));
    EXPECT_EQ(DocumentLine(report, "Song"), before);
    EXPECT_FALSE(QFileInfo::exists(Path("Song.enf")));

    // Accepting the proposed name writes a score file with its extension
    // beside the imported file, which keeps its bytes.  The keyboard came
    // back from the closed dialog, so Ctrl+S works again at once.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), mainTitle.toStdString())
        << "the keyboard did not come back";
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as"));
    report = WaitForKeyboardIn("Save as");
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), "Save as");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    const QString saved = Path("Song.enf");
    report = WaitFor([&](const test::StateReport& r) { return DocumentLine(r, "Song").contains(saved); });
    EXPECT_EQ(DocumentLine(report, "Song"), "Song | " + saved + " | modified 0");
    EXPECT_EQ(ReadBytes(xml), QByteArray(kSmallMusicXML)) << "the imported file was written over";
    EXPECT_FALSE(QFileInfo::exists(Path("Song"))) << "a score file without extension was written";
    const QByteArray head = ReadBytes(saved).left(4);
    EXPECT_TRUE(head == "ENF " || head == " FNE") << "not a score file: " << head.toHex().toStdString();
}

// The program's own MusicXML export under the standard extension opens
// again through File > Open..., whose dialog offers the extension.
TEST_F(ProgramRoads, AnExportedSongMusicxmlOpensAgain)
{
    const QString xml = Path("Tune.xml");
    ASSERT_TRUE(WriteBytes(xml, kSmallMusicXML));
    ASSERT_TRUE(Start({xml}, false));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return !DocumentLine(r, "Tune").isEmpty(); });
    ASSERT_FALSE(DocumentLine(report, "Tune").isEmpty()) << "the MusicXML file did not open";
    report = WaitForKeyboardIn(test::ReportValue(report, "window"));

    const QString exported = Path("song.musicxml");
    const QString failure = ExportMusicXml(exported);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    report = WaitForKeyboardIn(test::ReportValue(report, "window"));
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("&Open..."); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "&Open..."; }));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "dialog").isEmpty(); });
    const QString dialog = test::ReportValue(report, "dialog");
    ASSERT_FALSE(dialog.isEmpty()) << "File > Open... showed no dialog";
    report = WaitForKeyboardIn(dialog);
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "fileNameEdit").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickDialogWidget(report, "fileNameEdit"));
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    ASSERT_TRUE(test::TypeText(m_display, exported));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));

    report = WaitFor([](const test::StateReport& r) { return !DocumentLine(r, "song").isEmpty(); }, 20000);
    ASSERT_FALSE(DocumentLine(report, "song").isEmpty())
        << "song.musicxml did not open; messages: " << test::ReportValues(report, "message").join(" / ").toStdString();
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty());
    EXPECT_EQ(test::ReportValues(report, "document").size(), 2);
    KeepPicture("musicxml-export-reopened.png");
}

TEST_F(ProgramRoads, FileNewAsksForTheNewScoreAndItsOkMakesOne)
{
    ASSERT_TRUE(Start({}));
    test::StateReport report = WaitForValue("window", [](const QString& title) { return title.startsWith(kMainTitle); });
    const QString mainTitle = test::ReportValue(report, "window");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), mainTitle.toStdString());
    ASSERT_TRUE(test::ReportValues(report, "document").isEmpty());

    // Ctrl+N shows the New Score dialog; Escape leaves without a score.
    const QString dialog = QStringLiteral("New Quillatone Document");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+N"));
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, dialog); });
    ASSERT_TRUE(HasDialog(report, dialog)) << "Ctrl+N showed no New Score dialog";
    report = WaitForKeyboardIn(dialog);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), dialog.toStdString());
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, dialog); });
    ASSERT_FALSE(HasDialog(report, dialog));
    EXPECT_TRUE(test::ReportValues(report, "document").isEmpty()) << "a cancelled dialog made a score";

    // Again, and Return takes the choice shown: a new score opens.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+N"));
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, dialog); });
    ASSERT_TRUE(HasDialog(report, dialog));
    KeepPicture("new-score-dialog.png");
    report = WaitForKeyboardIn(dialog);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), dialog.toStdString());
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 1; });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "OK made no score";
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, dialog); });
    EXPECT_FALSE(HasDialog(report, dialog));
    report = WaitForValue("active", [](const QString& title) { return !title.isEmpty(); });
    KeepPicture("new-score.png");
}

// The value of a slider of the shown dialog; -1 when it is not shown.
int DialogSliderValue(const test::StateReport& report, const QString& name)
{
    for (const QString& value : test::ReportValues(report, "dialog widget")) {
        const QStringList parts = value.split(" | ");
        if (parts.size() >= 4 && parts[0] == name)
            return parts[3].toInt();
    }
    return -1;
}

// Edit > Document Preferences... of a new score, its Playback page chosen in
// the page list by typing its name: the start-time slider moved with the
// keyboard is forgotten by Escape and kept by Return.
TEST_F(ProgramRoads, TheDocumentPreferencesPlaybackPageKeepsWhatOkTakesAndCancelForgets)
{
    ASSERT_TRUE(Start({}));
    test::StateReport report = WaitForValue("window", [](const QString& title) { return title.startsWith(kMainTitle); });
    const QString mainTitle = test::ReportValue(report, "window");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+N"));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "New Quillatone Document"); });
    report = WaitForKeyboardIn("New Quillatone Document");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 1; });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "no score";
    report = WaitForValue("active", [](const QString& title) { return !title.isEmpty(); });

    // Opens the dialog on its Playback page; the start-time slider's value.
    const auto openPlaybackPage = [&]() -> int {
        if (!Menu({"&Edit", "Document Preferences..."}))
            return -2;
        report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "listWidget").isEmpty(); });
        if (!ClickDialogWidget(report, "listWidget", 0.5, 10))
            return -3;
        QThread::msleep(300);
        test::TypeText(m_display, QStringLiteral("Playback"));
        report = WaitFor([](const test::StateReport& r) { return DialogSliderValue(r, "sliderStartTime") >= 0; }, 5000);
        return DialogSliderValue(report, "sliderStartTime");
    };
    const int stored = openPlaybackPage();
    ASSERT_GE(stored, 1) << "no Playback page; dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_LT(stored, 50);
    // The whole screen: the dialog stands over the score's window.
    const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
    if (!screen.isNull() && QDir().mkpath(QString::fromUtf8(QN_TEST_OUTPUT_DIR)))
        screen.save(QDir(QString::fromUtf8(QN_TEST_OUTPUT_DIR)).filePath("document-preferences-playback.png"), "PNG");
    // The preferences' own title (the floating mini console of the new
    // score is a dialog window too).
    QString title;
    for (const QString& shown : test::ReportValues(report, "dialog"))
        if (shown.contains(QStringLiteral("Preferences")))
            title = shown;
    ASSERT_FALSE(title.isEmpty()) << "dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString();

    // The slider to its end with the keyboard, then Escape.
    ASSERT_TRUE(ClickDialogWidget(report, "sliderStartTime"));
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "End"));
    report = WaitFor([](const test::StateReport& r) { return DialogSliderValue(r, "sliderStartTime") == 50; }, 5000);
    ASSERT_EQ(DialogSliderValue(report, "sliderStartTime"), 50);
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, title); });
    ASSERT_FALSE(HasDialog(report, title)) << "Escape did not close the dialog";
    EXPECT_EQ(openPlaybackPage(), stored) << "Cancel kept the slider's new value";

    // Again, and Return keeps it.
    ASSERT_TRUE(ClickDialogWidget(report, "sliderStartTime"));
    QThread::msleep(200);
    ASSERT_TRUE(test::PressKeys(m_display, "End"));
    report = WaitFor([](const test::StateReport& r) { return DialogSliderValue(r, "sliderStartTime") == 50; }, 5000);
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, title); });
    ASSERT_FALSE(HasDialog(report, title)) << "Return did not close the dialog";
    EXPECT_EQ(openPlaybackPage(), 50) << "OK did not keep the slider's value";
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
}

// The number the first page shows (0: none), -1 before a score is shown.
int FirstPageNumber(const test::StateReport& report)
{
    for (const QString& value : test::ReportValues(report, "page number"))
        if (value.section(" | ", 0, 0) == QLatin1String("1"))
            return value.section(" | ", 1, 1).toInt();
    return -1;
}

// Keeps a picture of the whole screen under the test output folder.
void KeepScreen(Display* display, const char* file)
{
    const QImage screen = test::GrabWindow(display, DefaultRootWindow(display));
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    if (!screen.isNull() && QDir().mkpath(folder))
        screen.save(QDir(folder).filePath(QString::fromLatin1(file)), "PNG");
}

// Edit > Document Preferences... of an opened score, its "Page numbers"
// page chosen by typing its name: "All pages" at the top beginning with 5
// and OK, and the first page shows 5 with one step "Document Preferences" to undo; the
// score saved, Undo shows the numbering as before; the program started
// again on the saved file shows 5.
TEST_F(ProgramRoads, PageNumbersSetInTheDocumentPreferencesAreOneUndoStepAndSaved)
{
    const QString path = Path("Numbered.enf");
    ASSERT_TRUE(WriteScoreFile(path, 1));
    ASSERT_TRUE(Start({path}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return FirstPageNumber(r) >= 0; });
    ASSERT_EQ(FirstPageNumber(report), 0) << "the score shows no page numbers at first";

    ASSERT_TRUE(Menu({"&Edit", "Document Preferences..."}));
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "listWidget").isEmpty(); });
    ASSERT_TRUE(ClickDialogWidget(report, "listWidget", 0.5, 10));
    QThread::msleep(300);
    test::TypeText(m_display, QStringLiteral("Page numbers"));
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "cbShow").isEmpty(); }, 5000);
    ASSERT_FALSE(DialogWidgetPlace(report, "cbShow").isEmpty())
        << "no Page numbers page; dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString();
    const QString title = test::ReportValues(report, "dialog").value(0);
    // "All pages" is the list's first entry.
    ASSERT_TRUE(ClickDialogWidget(report, "cbShow"));
    QThread::msleep(400);
    ASSERT_TRUE(test::PressKeys(m_display, "Home"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QThread::msleep(300);
    // At the top, where the window shows it ("Top" is the first entry).
    ASSERT_TRUE(ClickDialogWidget(report, "cbVerticalPos"));
    QThread::msleep(400);
    ASSERT_TRUE(test::PressKeys(m_display, "Home"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QThread::msleep(300);
    // The number typed in; keys sent while a closing list still holds the
    // keyboard are lost, so it is typed again while the box does not show it.
    for (int attempt = 0; attempt < 3 && DialogSliderValue(report, "spinBoxBeginningPageNum") != 5; ++attempt) {
        QThread::msleep(500);
        ASSERT_TRUE(ClickDialogWidget(report, "spinBoxBeginningPageNum"));
        QThread::msleep(300);
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
        test::TypeText(m_display, QStringLiteral("5"));
        report = WaitFor(
            [](const test::StateReport& r) { return DialogSliderValue(r, "spinBoxBeginningPageNum") == 5; }, 3000);
    }
    ASSERT_EQ(DialogSliderValue(report, "spinBoxBeginningPageNum"), 5);
    KeepScreen(m_display, "document-preferences-page-numbers.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, title) && FirstPageNumber(r) == 5; });
    ASSERT_FALSE(HasDialog(report, title)) << "Return did not close the dialog";
    EXPECT_EQ(FirstPageNumber(report), 5);
    EXPECT_EQ(test::ReportValue(report, "history"), QStringLiteral("1 0 | Document Preferences"));
    KeepScreen(m_display, "page-numbers-from-five.png");

    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "document").endsWith(QStringLiteral("modified 0"));
    });
    ASSERT_TRUE(test::ReportValue(report, "document").endsWith(QStringLiteral("modified 0")))
        << test::ReportValue(report, "document").toStdString();
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([](const test::StateReport& r) { return FirstPageNumber(r) == 0; });
    EXPECT_EQ(FirstPageNumber(report), 0) << "Undo did not bring the numbering back";
    EXPECT_EQ(test::ReportValue(report, "history").section(" | ", 0, 0), QStringLiteral("0 1"));

    // The saved file holds the numbering the OK gave.
    ASSERT_TRUE(Start({path}));
    report = WaitFor([](const test::StateReport& r) { return FirstPageNumber(r) >= 0; });
    EXPECT_EQ(FirstPageNumber(report), 5);
}

// The items of the shown menus, without their places.
QStringList MenuItemTexts(const test::StateReport& report)
{
    return test::ReportFields(report, "menu item", 0);
}

// A new piano score from File > New, saved under a name typed into the save
// dialog and reopened to the same bytes; a score shows the Note Editor
// page, Space plays it and shows the Playback page, and Window > Tabbed
// View shows the score windows as tabs.
TEST_F(ProgramRoads, ANewScoreIsSavedAndReopenedPlayedWithSpaceAndShownAsTabs)
{
    ASSERT_TRUE(Start({}));
    test::StateReport report = WaitForValue("window", [](const QString& title) { return title.startsWith(kMainTitle); });
    const QString mainTitle = test::ReportValue(report, "window");
    report = WaitForKeyboardIn(mainTitle);
    const QString dialog = QStringLiteral("New Quillatone Document");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+N"));
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, dialog); });
    report = WaitForKeyboardIn(dialog);
    ASSERT_EQ(test::ReportValue(report, "keyboard window").toStdString(), dialog.toStdString());
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValues(r, "document").size() == 1 && test::ReportValue(r, "tool page") == "2";
    });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "OK made no score";
    EXPECT_EQ(test::ReportValue(report, "tool page"), "2") << "a score shows the Note Editor page";
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("new-score-note-editor-page.png");

    // Ctrl+S asks for a name: the path typed over the proposed one.
    const QString saved = Path("Piano.enf");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as")) << "Ctrl+S asked nothing";
    ASSERT_TRUE(TypeSaveAsFileName(saved)) << "the Save as dialog took no file name";
    ASSERT_TRUE(WaitForFile(saved)) << "nothing written at " << saved.toStdString();
    report = WaitFor([](const test::StateReport& r) { return DocumentLine(r, "Piano").contains("modified 0"); });
    EXPECT_TRUE(DocumentLine(report, "Piano").contains("modified 0")) << DocumentLine(report, "Piano").toStdString();
    // Reopened, it saves to a file of its length; a second reopening gives
    // the bytes of the first (a load numbers objects afresh in file order).
    const QByteArray bytes = ReadBytes(saved);
    const std::vector<char> file(bytes.begin(), bytes.end());
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, file).loaded);
    const std::vector<char> again = test::SaveBytes(*doc.GetScore());
    EXPECT_EQ(again.size(), file.size());
    CQuillatone4Doc second;
    ASSERT_TRUE(test::LoadScore(second, again).loaded);
    EXPECT_TRUE(test::SaveBytes(*second.GetScore()) == again);

    // Space plays and brings the Playback page.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "space"));
    // The synthesizer's start can take seconds on a busy machine.
    report = WaitFor(
        [](const test::StateReport& r) {
            return test::ReportValues(r, "recorded call").contains("CQuillatone4Doc::OnPlayOnOff") &&
                   test::ReportValue(r, "tool page") == "8";
        },
        30000);
    EXPECT_TRUE(test::ReportValues(report, "recorded call").contains("CQuillatone4Doc::OnPlayOnOff"))
        << test::ReportValues(report, "recorded call").join("\n").toStdString();
    EXPECT_EQ(test::ReportValue(report, "tool page"), "8");

    // Window > Tabbed View.
    ASSERT_EQ(test::ReportValue(report, "document tabs"), "0");
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&Window"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Tabbed View | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Tabbed View"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitForValue("document tabs", [](const QString& value) { return value == "1"; });
    EXPECT_EQ(test::ReportValue(report, "document tabs"), "1");
    // The score stays the active window, the one keys go to: Space
    // reaches its document again.
    EXPECT_FALSE(test::ReportValue(report, "active").isEmpty());
    const auto plays = [](const test::StateReport& r) {
        return test::ReportValues(r, "recorded call").count("CQuillatone4Doc::OnPlayOnOff");
    };
    const int played = plays(report);
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "space"));
    report = WaitFor([&](const test::StateReport& r) { return plays(r) > played; });
    EXPECT_GT(plays(report), played) << "Space did not reach the score in tabbed view";
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("new-score-played-tabbed.png");
}

TEST_F(ProgramRoads, EachRecentFileItemNamesAndOpensItsOwnFile)
{
    // Four scores opened in turn: the recent list holds them newest first.
    QStringList scores;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        scores << Path(QString(name) + ".enf");
        ASSERT_TRUE(WriteScoreFile(scores.back(), 1));
    }
    ASSERT_TRUE(Start(scores));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 4; });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 4);

    // The windows settle first: a click while they are still being shown
    // may meet a menu that closes again.
    for (int attempt = 0; attempt < 3 && test::ReportValues(report, "menu item").isEmpty(); ++attempt) {
        QThread::msleep(1000);
        ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
        report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "menu item").isEmpty(); },
                         5000);
    }
    const QStringList items = MenuItemTexts(report);
    QStringList recent;
    for (const QString& item : items) {
        if (QRegularExpression("^\\d+ /").match(item).hasMatch())
            recent << item;
    }
    // Numbered 1 to 4, each naming one of the four files once.
    ASSERT_EQ(recent.size(), 4) << "menu: " << items.join(" / ").toStdString();
    QStringList named;
    for (int i = 0; i < recent.size(); ++i) {
        EXPECT_TRUE(recent[i].startsWith(QString::number(i + 1) + " ")) << recent[i].toStdString();
        named << recent[i].section(' ', 1);
    }
    QStringList sortedNamed = named;
    QStringList sortedScores = scores;
    sortedNamed.sort();
    sortedScores.sort();
    EXPECT_EQ(sortedNamed, sortedScores) << "menu: " << items.join(" / ").toStdString();

    // The third item opens the file it names: already open, it is said so.
    const QString third = named.value(2);
    ASSERT_TRUE(ClickItem(report, "menu item", [&](const QString& text) { return text == recent.value(2); }));
    report = WaitForValue("message", [](const QString&) { return true; });
    const QString message = test::ReportValue(report, "message");
    EXPECT_TRUE(message.contains(third)) << message.toStdString();
    report = AnswerMessage("Return");
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << "the message box did not close";
    EXPECT_EQ(test::ReportValues(report, "document").size(), 4);
}

// The page counter's number of the page in view and the number of pages.
std::pair<int, int> PageCounter(const test::StateReport& report)
{
    const QRegularExpressionMatch match =
        QRegularExpression("^ Page (\\d+) / (\\d+)$").match(test::ReportValue(report, "pane 1"));
    return match.hasMatch() ? std::make_pair(match.captured(1).toInt(), match.captured(2).toInt())
                            : std::make_pair(0, 0);
}

TEST_F(ProgramRoads, ThePageCounterFollowsThePageInViewAndThePageCommandsStep)
{
    const QString score = Path("Long.enf");
    ASSERT_TRUE(WriteScoreFile(score, 40));
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return PageCounter(r).first == 1; });
    const int pages = PageCounter(report).second;
    ASSERT_GE(pages, 3) << test::ReportValue(report, "pane 1").toStdString();

    // The wheel scrolls down until another page fills the view.
    const QPoint centre = test::WindowCentre(m_display, m_window);
    for (int turn = 0; turn < 200 && PageCounter(report).first == 1; ++turn) {
        test::ClickAt(m_display, centre.x(), centre.y(), 5);
        report = WaitFor([](const test::StateReport& r) { return PageCounter(r).first != 1; }, 150);
    }
    EXPECT_EQ(PageCounter(report).first, 2) << "the counter did not follow the scrolled view";
    KeepPicture("page-counter-after-scrolling.png");
    // The workspace beside the pages is one grey down to the view's bottom.
    const QImage picture = test::AskForPicture(Path("report"));
    const QStringList view = test::ReportValue(report, "view").split(' ');
    ASSERT_EQ(view.size(), 4);
    const int right = view[0].toInt() + view[2].toInt() - 30;
    for (int y = view[1].toInt() + 30; y < view[1].toInt() + view[3].toInt() - 2; y += 10)
        EXPECT_EQ(picture.pixel(right, y) & 0xFFFFFF, 0xCCCCCCu) << "at " << right << "," << y;

    // View > Next Page steps to the page after the one in view.
    const int shown = PageCounter(report).first;
    report = WaitForValue("menu bar item", [](const QString& item) { return item.startsWith("&View | "); });
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&View"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("&Next Page | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "&Next Page"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitFor([&](const test::StateReport& r) { return PageCounter(r).first == shown + 1; });
    EXPECT_EQ(PageCounter(report).first, shown + 1);
}

TEST_F(ProgramRoads, OpeningAScoreThatIsAlreadyOpenBringsItsWindowToTheFront)
{
    test::StateReport report = StartWithTwoScores();
    ASSERT_EQ(test::ReportValues(report, "document").size(), 2);
    // The score opened last is in front; the other one is opened again.
    const QString front = test::ReportValue(report, "active").startsWith("Second") ? "Second" : "First";
    const QString behind = front == "Second" ? "First" : "Second";
    QThread::msleep(1000);
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "menu item").isEmpty(); });
    const QString item = [&] {
        for (const QString& text : MenuItemTexts(report))
            if (QRegularExpression("^\\d+ /").match(text).hasMatch() && text.endsWith("/" + behind + ".enf"))
                return text;
        return QString();
    }();
    ASSERT_FALSE(item.isEmpty()) << MenuItemTexts(report).join(" / ").toStdString();
    ASSERT_TRUE(ClickItem(report, "menu item", [&](const QString& text) { return text == item; }));

    // The program says the score is open already; once the box is answered
    // that score's window is the active one, in front of the other, and
    // the main window has the keyboard.
    report = WaitForValue("message", [](const QString&) { return true; });
    EXPECT_TRUE(test::ReportValue(report, "message").contains(Path(behind + ".enf")))
        << test::ReportValue(report, "message").toStdString();
    report = AnswerMessage("Return");
    ASSERT_TRUE(test::ReportValues(report, "message").isEmpty()) << "the message box did not close";
    report = WaitForValue("active", [&](const QString& title) { return title.startsWith(behind); }, 5000);
    EXPECT_TRUE(test::ReportValue(report, "active").startsWith(behind)) << test::ReportValue(report, "active").toStdString();
    EXPECT_TRUE(test::ReportValue(report, "front document window").startsWith(behind))
        << test::ReportValue(report, "front document window").toStdString();
    EXPECT_EQ(test::ReportValues(report, "document").size(), 2);
    report = WaitForKeyboardIn(test::ReportValue(report, "window"));
    EXPECT_TRUE(test::ReportValue(report, "keyboard window").startsWith(kMainTitle))
        << test::ReportValue(report, "keyboard window").toStdString();
}

TEST_F(ProgramRoads, ClosingOneOfTwoScoresMakesTheOtherActive)
{
    test::StateReport report = StartWithTwoScores();
    ASSERT_EQ(test::ReportValues(report, "document").size(), 2);
    const QString closed = test::ReportValue(report, "active").startsWith("Second") ? "Second" : "First";
    const QString other = closed == "Second" ? "First" : "Second";

    // File > Close closes the active score.
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("&Close | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "&Close"; }));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 1; });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1);
    EXPECT_TRUE(DocumentLine(report, closed).isEmpty()) << "the active score was not the one closed";
    report = WaitForValue("active", [&](const QString& title) { return title.startsWith(other); }, 5000);
    EXPECT_TRUE(test::ReportValue(report, "active").startsWith(other)) << test::ReportValue(report, "active").toStdString();
    EXPECT_EQ(test::ReportValue(report, "menu bar"), "129");
}

TEST_F(ProgramRoads, AFileThatCannotBeOpenedIsNamedInAMessage)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Empty.xml", QByteArray()},
        {"Cut.xml", QByteArray(kSmallMusicXML).left(300)},
        {"Packed.mxl", QByteArray("PK\x03\x04", 4)},
        {"NoExtension", QByteArray(kSmallMusicXML)},
        {"Broken.enf", QByteArray("ENF garbage that is no score file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        // No focus from the test: the message box comes up at start, and a
        // focus given to the main window under it would race with the box's.
        ASSERT_TRUE(Start({path}, false));
        const test::StateReport report = WaitForValue("message", [](const QString&) { return true; });
        const QStringList messages = test::ReportValues(report, "message");
        ASSERT_EQ(messages.size(), 1) << "no message for a file that did not open";
        EXPECT_TRUE(messages[0].contains(c.name)) << messages[0].toStdString();
        // Return closes the box; the program goes on with no document and
        // answers the keyboard in its main window.
        test::StateReport after = AnswerMessage("Return");
        ASSERT_TRUE(test::ReportValues(after, "message").isEmpty())
            << "the message box did not close; message window " << test::ReportValue(after, "message window").toStdString()
            << ", keyboard window " << test::ReportValue(after, "keyboard window").toStdString();
        EXPECT_EQ(m_program->Process().state(), QProcess::Running);
        EXPECT_TRUE(test::ReportValues(after, "document").isEmpty())
            << test::ReportValues(after, "document").join(" / ").toStdString();
        after = WaitForKeyboardIn(test::ReportValue(after, "window"));
        EXPECT_TRUE(test::ReportValue(after, "keyboard window").startsWith(kMainTitle))
            << test::ReportValue(after, "keyboard window").toStdString();
    }
}

// A damaged score file opened after a good one: one message names it and
// the program stays up.  The file is one whose clean-up once ended the
// program.
TEST_F(ProgramRoads, ADamagedScoreFileIsRefusedAndTheOtherScoreStaysOpen)
{
    const QString good = Path("Good.enf");
    ASSERT_TRUE(WriteScoreFile(good, 1));
    const QString damaged = Path("Damaged.enf");
    const QByteArray bytes =
        ReadBytes(QString::fromUtf8(QN_SOURCE_DIR) + "/tests/io/fixtures/damaged/enf-uaf-barline-segv.min.enf");
    ASSERT_EQ(bytes.size(), 292);
    ASSERT_TRUE(WriteBytes(damaged, bytes));
    // No focus from the test: it would race with the message box's.
    ASSERT_TRUE(Start({good, damaged}, false));
    test::StateReport report = WaitForValue("message", [](const QString&) { return true; });
    const QStringList messages = test::ReportValues(report, "message");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("File corrupted")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Damaged.enf")) << messages[0].toStdString();
    // Return closes the box; the program is still up, the good score is
    // open and active, and the damaged one left nothing behind.
    report = AnswerMessage("Return");
    ASSERT_TRUE(test::ReportValues(report, "message").isEmpty()) << "the message box did not close";
    QThread::msleep(500);
    EXPECT_EQ(m_program->Process().state(), QProcess::Running);
    report = WaitForValue("active", [](const QString& title) { return title.startsWith("Good"); }, 5000);
    EXPECT_EQ(test::ReportValues(report, "document").size(), 1)
        << test::ReportValues(report, "document").join(" / ").toStdString();
    EXPECT_FALSE(DocumentLine(report, "Good").isEmpty());
    EXPECT_TRUE(test::ReportValue(report, "active").startsWith("Good")) << test::ReportValue(report, "active").toStdString();
}

// Every damaged score file of the test set opened alone in the real
// program: a file that is refused gives its message, one that loads is shown
// (its pages laid out and painted), and the program stays up either way.  In
// a sanitizer build the program is built with the sanitizers too, so a fault
// in the open, the layout or the drawing ends it here.
TEST_F(ProgramRoads, EveryDamagedScoreFileIsRefusedOrShownAndTheProgramStaysUp)
{
    const QDir fixtures(QString::fromUtf8(QN_SOURCE_DIR) + "/tests/io/fixtures/damaged");
    const QStringList names = fixtures.entryList({"*.enf"}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 6);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Path(name);
        ASSERT_TRUE(WriteBytes(path, ReadBytes(fixtures.filePath(name))));
        ASSERT_TRUE(Start({path}, false));
        const QString stem = QFileInfo(name).completeBaseName();
        test::StateReport report = WaitFor([&stem](const test::StateReport& r) {
            return !test::ReportValues(r, "message").isEmpty() ||
                   test::ReportValue(r, "active").startsWith(stem);
        });
        const bool refused = !test::ReportValues(report, "message").isEmpty();
        ASSERT_TRUE(refused || test::ReportValue(report, "active").startsWith(stem)) << "neither shown nor refused";
        if (refused) {
            EXPECT_TRUE(test::ReportValues(report, "message")[0].contains(name))
                << test::ReportValues(report, "message")[0].toStdString();
            report = AnswerMessage("Return");
            ASSERT_TRUE(test::ReportValues(report, "message").isEmpty()) << "the message box did not close";
        }
        // Time for the pages to be painted.
        QThread::msleep(800);
        EXPECT_EQ(m_program->Process().state(), QProcess::Running);
    }
}

// A piano part of `measures` measures of four quarter-note chords each.
QByteArray LongMusicXML(int measures)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list>
  <part id="P1">
)";
    const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int m = 1; m <= measures; ++m) {
        xml += "    <measure number=\"" + QByteArray::number(m) + "\">\n";
        if (m == 1)
            xml += "      <attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                   "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>\n";
        for (int beat = 0; beat < 4; ++beat)
            for (int voice = 0; voice < 3; ++voice)
                xml += QByteArray("      <note>") + (voice > 0 ? "<chord/>" : "") + "<pitch><step>" +
                       steps[(m + beat + 2 * voice) % 7] + "</step><octave>5</octave></pitch><duration>1</duration>"
                       "<type>quarter</type></note>\n";
        xml += "    </measure>\n";
    }
    xml += "  </part>\n</score-partwise>\n";
    return xml;
}

// Closing the main window while a long import runs: the import's worker
// uses the document's lists, which the close must not free under it, and
// the frame that goes must not be reached by anything after it (the live
// report once was).  The close is sent as the window manager sends it; the
// program ends, or stays up and answers, but does not crash.
// QN_LONG_IMPORT_MEASURES sets the length (shorter ones end the import
// sooner, so that the closes meet other moments of it).
TEST_F(ProgramRoads, ClosingTheWindowDuringALongImportDoesNotCrash)
{
    const QString xml = Path("Long.xml");
    ASSERT_TRUE(WriteBytes(xml, LongMusicXML(qEnvironmentVariableIntValue("QN_LONG_IMPORT_MEASURES") > 0 ? qEnvironmentVariableIntValue("QN_LONG_IMPORT_MEASURES") : 4000)));
    m_program.reset();
    QDir(Path("report")).removeRecursively();
    m_program = std::make_unique<test::LiveProgram>(m_server->Name(), Path("report"), QStringList{xml});
    ASSERT_TRUE(m_program->Started());
    // The import runs behind its progress dialog, in the shown main window.
    const test::StateReport report = WaitFor(
        [](const test::StateReport& r) { return test::ReportValue(r, "window").startsWith(kMainTitle); });
    m_window = test::FindWindow(m_display, DefaultRootWindow(m_display), test::ReportValue(report, "window"),
                                static_cast<long>(m_program->Process().processId()));
    ASSERT_NE(m_window, 0u) << "no main window";
    ASSERT_TRUE(DocumentLine(report, "Long").isEmpty()) << "the import ended before the close";

    // Closes as the window manager does, again and again from the start of
    // the import (a close that comes while the progress dialog is up is
    // held back by it; one that comes before it shows reaches the window).
    QElapsedTimer clock;
    clock.start();
    QProcess& program = m_program->Process();
    int closes = 0;
    while (program.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        test::RequestClose(m_display, m_window);
        ++closes;
        program.waitForFinished(closes < 100 ? 20 : 500);
    }
    std::cout << closes << " closes, ended after " << clock.elapsed() << " ms" << std::endl;
    ASSERT_EQ(program.state(), QProcess::NotRunning)
        << "the program did not end: " << ReadBytes(QDir(Path("report")).filePath("state.txt")).toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed:\n"
                                                          << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
}


// One close as a user makes it while the progress dialog of a long import
// shows (the dialog blocks the window under it): the import stops, and the
// window then closes, which ends the program.  Unstopped, the import would
// go on for much longer than the wait.
TEST_F(ProgramRoads, OneCloseOfTheWindowWhileTheImportShowsItsProgressStopsItAndCloses)
{
    const QString xml = Path("Long.xml");
    ASSERT_TRUE(WriteBytes(xml, LongMusicXML(4000)));
    ASSERT_TRUE(Start({xml}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Please wait"); });
    ASSERT_TRUE(HasDialog(report, "Please wait")) << "no progress dialog";
    ASSERT_TRUE(DocumentLine(report, "Long").isEmpty()) << "the import ended before the close";
    test::RequestClose(m_display, m_window);
    QProcess& program = m_program->Process();
    program.waitForFinished(20000);
    const test::StateReport last = test::ReadStateReport(QDir(Path("report")).filePath("state.txt"));
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the close had no effect: "
                                                     << test::ReportValues(last, "document").join(", ").toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(DocumentLine(last, "Long").isEmpty()) << "the import ran to its end";
}

// The close key in the progress dialog closes the score being imported:
// the import stops and leaves no document; the program stays up.
TEST_F(ProgramRoads, TheCloseKeyWhileTheImportShowsItsProgressStopsItAndLeavesNoDocument)
{
    const QString xml = Path("Long.xml");
    ASSERT_TRUE(WriteBytes(xml, LongMusicXML(4000)));
    ASSERT_TRUE(Start({xml}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Please wait"); });
    ASSERT_TRUE(HasDialog(report, "Please wait")) << "no progress dialog";
    const Window dialog = test::FindWindow(m_display, DefaultRootWindow(m_display), "Please wait");
    ASSERT_NE(dialog, 0u);
    test::FocusWindow(m_display, dialog);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+w"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Please wait"); }, 20000);
    EXPECT_FALSE(HasDialog(report, "Please wait")) << "the import went on";
    // A while later: no document came of it, and the program answers.
    QThread::msleep(1000);
    ASSERT_EQ(m_program->Process().state(), QProcess::Running);
    report = test::ReadStateReport(QDir(Path("report")).filePath("state.txt"));
    EXPECT_TRUE(test::ReportValues(report, "document").isEmpty())
        << test::ReportValues(report, "document").join(", ").toStdString();
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << "a cancelled import is no failure to report";
}

// The palette mode word of the report.
unsigned int PaletteMode(const test::StateReport& report)
{
    return test::ReportValue(report, "palette mode").toUInt(nullptr, 16);
}

TEST_F(ProgramRoads, PageDownShiftAndARightClickInTheScoreView)
{
    const QString score = Path("Long.enf");
    ASSERT_TRUE(WriteScoreFile(score, 40));
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return PageCounter(r).first == 1; });
    ASSERT_GE(PageCounter(report).second, 3);
    ClickView(report);

    // Page Down steps to the next page.
    ASSERT_TRUE(test::PressKeys(m_display, "Next"));
    report = WaitFor([](const test::StateReport& r) { return PageCounter(r).first == 2; });
    EXPECT_EQ(PageCounter(report).first, 2);

    // Escape: the arrow mode.
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) == 0x100000u; });
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x100000u);

    // Shift held: edit-shape with Shift; released: the arrow again.
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XFlush(m_display);
    report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) == 0x8008u; });
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x8008u);
    XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    XFlush(m_display);
    report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) == 0x100000u; });
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x100000u);

    // A right click in the arrow mode opens "Score Properties".
    const QStringList view = test::ReportValue(report, "view").split(' ');
    ASSERT_EQ(view.size(), 4);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), view[0].toInt() + view[2].toInt() / 2,
                          view[1].toInt() + view[3].toInt() / 3, &x, &y, &child);
    test::ClickAt(m_display, x, y, 3);
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Score Properties | "); });
    EXPECT_TRUE(test::ReportValues(report, "menu item").filter(QRegularExpression("^Score Properties \\| ")).size() ==
                1)
        << test::ReportValues(report, "menu item").join("\n").toStdString();
    QThread::msleep(300);
    KeepScreenPicture("score-properties-menu.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
}

// The two-staff study score (treble and bass, three measures on one line)
// saved as the program saves it.
bool WriteTwoStaffScore(const QString& path)
{
    test::TwoStaffScore s;
    const std::vector<char> bytes = test::SaveBytes(s.score());
    return WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
}

// A symbol of the report's current page: its kind, the palette tool that
// makes it, its measure ("staff.system") and its place on the screen.
struct ShownSymbol
{
    QString kind;
    unsigned int tool = 0;
    QString measure;
    QRect place;
};

std::vector<ShownSymbol> ShownSymbols(const test::StateReport& report)
{
    std::vector<ShownSymbol> symbols;
    for (const QString& value : test::ReportValues(report, "symbol")) {
        const QStringList parts = value.split(" | ");
        const QStringList what = parts.value(0).split(' ');
        const QStringList place = parts.value(1).split(' ');
        if (what.size() != 3 || place.size() != 4)
            continue;
        symbols.push_back({what[0], what[1].toUInt(), what[2],
                           QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt())});
    }
    return symbols;
}

// The palette commands on for the editor.
QStringList PalettesOn(const test::StateReport& report)
{
    return test::ReportValue(report, "palette on").split(' ', Qt::SkipEmptyParts);
}

// The palette button of a command: "state checked" after its place, empty
// when the bars show no such button.
QString PaletteButton(const test::StateReport& report, unsigned int id)
{
    for (const QString& value : test::ReportValues(report, "palette button"))
        if (value.section(" | ", 0, 0) == QString::number(id))
            return value.section(" | ", 2, 2);
    return {};
}

// The selection line's parts: symbols, measures, kinds.
QStringList SelectionParts(const test::StateReport& report)
{
    return test::ReportValue(report, "selection").split(" | ");
}

// The first "score line" of the report as its fields by name ("slurs",
// "hairpins", "notes"...).
std::map<QString, int> ScoreLineCounts(const test::StateReport& report)
{
    std::map<QString, int> counts;
    for (const QString& field : test::ReportValues(report, "score line").value(0).split(" | ")) {
        const QStringList words = field.split(' ');
        if (words.size() == 2)
            counts[words[0]] = words[1].toInt();
    }
    return counts;
}

// The stems of a measure ("staff.system") with where they stand: "time T
// pitch P..." of each, left to right.
QStringList StemsIn(const test::StateReport& report, const QString& measure)
{
    std::vector<std::pair<int, QString>> stems;
    for (const QString& value : test::ReportValues(report, "symbol")) {
        const QStringList parts = value.split(" | ");
        const QStringList what = parts.value(0).split(' ');
        if (what.value(0) == "stem" && what.value(2) == measure)
            stems.emplace_back(parts.value(1).section(' ', 0, 0).toInt(), parts.value(2));
    }
    std::sort(stems.begin(), stems.end());
    QStringList list;
    for (const auto& stem : stems)
        list << stem.second;
    list.removeDuplicates();
    return list;
}

// Four quarters (under a slur below them and a crescendo below that, with
// `spans`), a note in the next measure, as the program saves it.
bool WriteFourQuarters(const QString& path, bool spans)
{
    test::ChunkScore s(2);
    s.AddClef(s.measure(0), 0);
    for (int i = 0; i < 4; ++i)
        s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000 + i * 6000), 0), 0x8004 + i);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 3000), 0), 0x8004);
    if (!spans) {
        s.score().RearrangePages(&s.part());
        const std::vector<char> bytes = test::SaveBytes(s.score());
        return WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    }
    s.op().BeginOperation(0);
    CSlurChunkData* slur = CSlurChunkData::Create(&s.op(), s.measure(0), 2999, s.measure(0), 21001);
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&s.op(), s.measure(0), 2999, s.measure(0), 21001, kLongChunkCrescendo);
    s.op().FinishOperation();
    if (slur == nullptr || hairpin == nullptr)
        return false;
    hairpin->SetBasePitchExDirect(0x087FF600);
    s.manager().GetStaffRef(0)->CheckLongSymbols();
    slur->GetPositionFromStems(nullptr, true);
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    return WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
}

// The row of a tool the search's popup lists, empty when it lists none;
// "x y w h | current" otherwise.
QString SearchEntry(const test::StateReport& report, unsigned int command)
{
    for (const QString& value : test::ReportValues(report, "search entry"))
        if (value.section(" | ", 0, 0) == QString::number(command))
            return value.section(" | ", 1);
    return {};
}

class EditorRoads : public ProgramRoads
{
protected:
    // Starts the program on the two-staff study: the report once the page
    // and its symbols are shown.
    test::StateReport StartOnStudy() { return StartOnScore("Study.enf", WriteTwoStaffScore); }

    // Starts the program on a score that `write` puts at the name in the
    // test's folder: the report once the page and its symbols are shown.
    test::StateReport StartOnScore(const QString& name, const std::function<bool(const QString&)>& write)
    {
        const QString score = Path(name);
        if (!write(score) || !Start({score}))
            return {};
        return WaitFor([](const test::StateReport& r) {
            return PageCounter(r).first == 1 && !ShownSymbols(r).empty() &&
                   !test::ReportValues(r, "palette button").isEmpty();
        });
    }

    void MoveTo(const QPoint& point)
    {
        XTestFakeMotionEvent(m_display, -1, point.x(), point.y(), CurrentTime);
        XFlush(m_display);
    }

    void Button(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    // Ctrl+F, the text typed into the tool search, and a click on the one
    // row it lists, the command's: the palettes' tool is that command.  The
    // dialogs a pick opens are closed unless `keepDialogs`.
    void PickToolFromSearch(test::StateReport& report, const QString& typed, unsigned int command,
                            bool keepDialogs = false);
    void ClickTrebleStaffForAClef(test::StateReport& report, int clefs);
    // Ctrl+F and the text typed into the tool search.
    void TypeIntoToolSearch(test::StateReport& report, const QString& typed);
    // Ctrl+F, the text typed and Return, as a user picks the first match.
    void PickToolFromSearchWithReturn(test::StateReport& report, const QString& typed, unsigned int command);

    // Gives the main window the keyboard again when a dialog the test does
    // not want took it (the symbol selector shown by a palette click).
    void CloseDialogs(test::StateReport& report)
    {
        for (int attempt = 0; attempt < 3 && !test::ReportValues(report, "dialog").isEmpty(); ++attempt) {
            const QString title = test::ReportValues(report, "dialog").value(0);
            const Window dialog = test::FindWindow(m_display, DefaultRootWindow(m_display), title);
            if (dialog == 0)
                break;
            test::RequestClose(m_display, dialog);
            report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").isEmpty(); },
                             5000);
        }
        test::FocusWindow(m_display, m_window);
        report = WaitForKeyboardIn(test::ReportValue(report, "window"));
    }

    // Ctrl+S saves the study over its file; the saved score loads again to
    // a save of the same length (a load numbers the objects afresh in file
    // order, and new objects took numbers past the others'), and that save
    // loads again to the same bytes.
    void SaveWithCtrlSAndReopen()
    {
        const QString score = Path("Study.enf");
        const QByteArray old = ReadBytes(score);
        test::FocusWindow(m_display, m_window);
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
        QElapsedTimer clock;
        clock.start();
        while (ReadBytes(score) == old && clock.elapsed() < 10000)
            QThread::msleep(100);
        const QByteArray saved = ReadBytes(score);
        ASSERT_NE(saved, old) << "Ctrl+S wrote nothing";
        const std::vector<char> file(saved.begin(), saved.end());
        CQuillatone4Doc doc;
        ASSERT_TRUE(test::LoadScore(doc, file).loaded);
        const std::vector<char> again = test::SaveBytes(*doc.GetScore());
        EXPECT_EQ(again.size(), file.size());
        CQuillatone4Doc second;
        ASSERT_TRUE(test::LoadScore(second, again).loaded);
        const std::vector<char> third = test::SaveBytes(*second.GetScore());
        EXPECT_TRUE(third == again) << test::FirstDifference(third, again);
    }

    // Edit > Edit Mode > Select.
    void SelectMode(test::StateReport& report)
    {
        ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&Edit"; }));
        report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Edit &Mode | "); });
        ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Edit &Mode"; }));
        report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("S&elect"); });
        ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text.startsWith("S&elect"); }));
        report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) == 0x100u; });
        ASSERT_EQ(PaletteMode(report) & 0x30BF58u, 0x100u);
    }

    // In select mode, a band around the second measure's notes on the
    // treble staff, then Ctrl+C: the stems copied and the band on the
    // screen.
    void CopySecondMeasure(test::StateReport& report, QStringList& copied, QRect* band = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(SelectMode(report));
        QRect notes;
        for (const ShownSymbol& symbol : ShownSymbols(report))
            if (symbol.kind == "stem" && symbol.measure == "0.1")
                notes |= symbol.place;
        ASSERT_FALSE(notes.isNull());
        copied = StemsIn(report, "0.1");
        ASSERT_GE(copied.size(), 4) << copied.join("\n").toStdString();
        const QRect dragged(notes.topLeft() - QPoint(3, 3), notes.bottomRight() + QPoint(3, 3));
        if (band != nullptr)
            *band = dragged;
        report = DragBand(dragged.topLeft(), dragged.bottomRight());
        report = WaitFor([](const test::StateReport& r) { return SelectionParts(r).value(0) != "0"; });
        ASSERT_NE(SelectionParts(report).value(0), "0");
        EXPECT_EQ(SelectionParts(report).value(1), "0.1");
        test::FocusWindow(m_display, m_window);
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+C"));
        QThread::msleep(300);
    }

    // Ctrl+V, a click at the start of the third measure on the treble
    // staff and Return in the paste dialog (its default): the copied notes
    // go over that measure's rests.
    void PasteAtThirdMeasure(test::StateReport& report)
    {
        test::FocusWindow(m_display, m_window);
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+V"));
        report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) != 0x100u; }, 5000);
        const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
        ASSERT_EQ(lines.size(), 4);
        int first = 1 << 30;
        for (const ShownSymbol& symbol : ShownSymbols(report))
            if (symbol.measure == "0.2")
                first = std::min(first, symbol.place.left());
        ASSERT_LT(first, 1 << 30);
        MoveTo(QPoint(first - 2, lines[1].toInt() + lines[3].toInt() / 2));
        report = WaitFor([](const test::StateReport&) { return true; }, 0);
        Button(1, true);
        Button(1, false);
        report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "dialog").isEmpty(); }, 5000);
        if (!test::ReportValues(report, "dialog").isEmpty()) {
            const Window dialog = test::FindWindow(m_display, DefaultRootWindow(m_display),
                                                   test::ReportValues(report, "dialog").value(0));
            if (dialog != 0)
                test::FocusWindow(m_display, dialog);
            ASSERT_TRUE(test::PressKeys(m_display, "Return"));
        }
    }

    // Drags a rubber band with the left button from `from` to `to`: each
    // move is seen by the program before the next (its band's end follows
    // in the report), and one move more after the end makes the search
    // take the band as it ends.
    test::StateReport DragBand(const QPoint& from, const QPoint& to)
    {
        MoveTo(from);
        test::StateReport report = WaitFor([](const test::StateReport&) { return true; }, 0);
        Button(1, true);
        report = WaitForValue("rubber band", [](const QString&) { return true; }, 5000);
        const int steps = 6;
        for (int step = 1; step <= steps + 1; ++step) {
            const QPoint at = step <= steps ? from + (to - from) * step / steps : to + QPoint(1, 1);
            MoveTo(at);
            report = WaitForValue("rubber band", [&](const QString& band) { return band.endsWith(
                QString(" %1 %2").arg(at.x()).arg(at.y())); }, 5000);
        }
        Button(1, false);
        return WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "rubber band").isEmpty(); });
    }
};

TEST_F(EditorRoads, PaletteBarsNoteToolRubberBandAndZoomOnATwoStaffScore)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_FALSE(ShownSymbols(report).empty());

    // The bars show the note values and the rests.
    for (unsigned int id : {16400u, 16401u, 16402u, 16403u, 16404u, 16408u})
        EXPECT_FALSE(PaletteButton(report, id).isEmpty()) << "no button for " << id;
    EXPECT_GE(test::ReportValues(report, "palette button").size(), 20);

    // A click on Note 1/4 checks it: the command is on and its button shows
    // checked, the editor inserts.
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) {
        return PalettesOn(r).contains("16403") && PaletteButton(r, 16403).endsWith(" 1");
    });
    EXPECT_TRUE(PalettesOn(report).contains("16403")) << test::ReportValue(report, "palette on").toStdString();
    EXPECT_TRUE(PaletteButton(report, 16403).endsWith(" 1")) << PaletteButton(report, 16403).toStdString();
    EXPECT_EQ(test::ReportValue(report, "palette active"), "16403");
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x10u);
    CloseDialogs(report);

    // Select mode (Edit > Edit Mode > Select), then a band around the
    // treble staff's notes of the first two measures: their symbols are the
    // selection.
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&Edit"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Edit &Mode | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Edit &Mode"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("S&elect"); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text.startsWith("S&elect"); }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) { return (PaletteMode(r) & 0x30BF58u) == 0x100u; });
    ASSERT_EQ(PaletteMode(report) & 0x30BF58u, 0x100u) << test::ReportValue(report, "palette mode").toStdString();
    QRect notes;
    int stems = 0;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "stem" && (symbol.measure == "0.0" || symbol.measure == "0.1")) {
            notes |= symbol.place;
            ++stems;
        }
    ASSERT_GE(stems, 10);
    report = DragBand(notes.topLeft() - QPoint(3, 3), notes.bottomRight() + QPoint(3, 3));
    report = WaitFor([](const test::StateReport& r) { return SelectionParts(r).value(0) != "0"; });
    const QStringList selection = SelectionParts(report);
    ASSERT_EQ(selection.size(), 3) << test::ReportValue(report, "selection").toStdString();
    EXPECT_EQ(selection[1], "0.0 0.1");
    // The stems inside are selected (a stem with a mark shows two
    // rectangles, so the page lists more).
    const QRegularExpressionMatch selectedStems = QRegularExpression("stem (\\d+)").match(selection[2]);
    ASSERT_TRUE(selectedStems.hasMatch()) << selection[2].toStdString();
    EXPECT_GE(selectedStems.captured(1).toInt(), 10) << selection[2].toStdString();
    EXPECT_LE(selectedStems.captured(1).toInt(), stems) << selection[2].toStdString();
    MoveTo(notes.bottomRight() + QPoint(40, 60));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("palettes-and-selection.png");

    // Ctrl with the wheel turned up zooms in; down zooms out again.
    const double before = test::ReportValue(report, "zoom").toDouble();
    ASSERT_GT(before, 0.0);
    const QPoint centre = notes.center();
    MoveTo(centre);
    Key(XK_Control_L, true);
    Button(4, true);
    Button(4, false);
    Key(XK_Control_L, false);
    report = WaitForValue("zoom", [&](const QString& zoom) { return zoom.toDouble() > before * 1.1; });
    EXPECT_GT(test::ReportValue(report, "zoom").toDouble(), before * 1.1);
    const double larger = test::ReportValue(report, "zoom").toDouble();
    Key(XK_Control_L, true);
    Button(5, true);
    Button(5, false);
    Key(XK_Control_L, false);
    report = WaitForValue("zoom", [&](const QString& zoom) { return zoom.toDouble() < larger / 1.1; });
    EXPECT_NEAR(test::ReportValue(report, "zoom").toDouble(), before, before * 0.01);

    // Delete takes the band's symbols away; Edit > Undo gives them back
    // with their stems and the slur over the second measure's eighths
    // selected as they were, and Edit > Redo takes them away again.
    const QStringList selected = SelectionParts(report);
    const auto counted = [](const QString& kinds, const char* kind) {
        return QRegularExpression(QString("%1 \\d+").arg(QRegularExpression::escape(kind))).match(kinds).captured(0);
    };
    const QString stemsSelected = counted(selected.value(2), "stem");
    const QString slurSelected = counted(selected.value(2), "slu~");
    ASSERT_FALSE(stemsSelected.isEmpty());
    ASSERT_FALSE(slurSelected.isEmpty()) << "the band selects the slur: " << selected.join(" | ").toStdString();
    const auto stemsBack = [&](const test::StateReport& r) {
        const QStringList now = SelectionParts(r);
        return now.value(1) == selected.value(1) && counted(now.value(2), "stem") == stemsSelected;
    };
    const auto slurBack = [&](const test::StateReport& r) {
        return counted(SelectionParts(r).value(2), "slu~") == slurSelected;
    };
    const auto allBack = [&](const test::StateReport& r) { return stemsBack(r) && slurBack(r); };
    const std::map<QString, int> counts = ScoreLineCounts(report);
    ASSERT_EQ(counts.at("slurs"), 1);
    MoveTo(centre);
    ASSERT_TRUE(test::PressKeys(m_display, "Delete"));
    report = WaitFor([&](const test::StateReport& r) { return !stemsBack(r); });
    ASSERT_FALSE(stemsBack(report)) << "Delete left the selection as it was";
    report = WaitFor([](const test::StateReport& r) { return ScoreLineCounts(r)["slurs"] == 0; });
    const std::map<QString, int> deleted = ScoreLineCounts(report);
    EXPECT_EQ(deleted.at("slurs"), 0) << "the slur went with its notes";
    EXPECT_FALSE(slurBack(report));
    ASSERT_TRUE(Menu({"&Edit", "&Undo"}));
    report = WaitFor(allBack);
    EXPECT_TRUE(stemsBack(report)) << "the undo selects the stems it gives back: "
                                   << test::ReportValue(report, "selection").toStdString();
    EXPECT_TRUE(slurBack(report)) << "the undo selects the slur it gives back: "
                                  << test::ReportValue(report, "selection").toStdString();
    EXPECT_EQ(ScoreLineCounts(report), counts);
    MoveTo(notes.bottomRight() + QPoint(40, 60));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("selection-after-undo.png");
    ASSERT_TRUE(Menu({"&Edit", "&Redo"}));
    report = WaitFor([&](const test::StateReport& r) { return !stemsBack(r) && !slurBack(r); });
    EXPECT_FALSE(stemsBack(report)) << "the redo deleted nothing";
    EXPECT_FALSE(slurBack(report)) << "the redo left the slur selected";
    EXPECT_EQ(ScoreLineCounts(report), deleted);

    // After the next undo, Delete takes what it took the first time, and
    // its undo gives everything back selected.
    ASSERT_TRUE(Menu({"&Edit", "&Undo"}));
    report = WaitFor(allBack);
    ASSERT_TRUE(allBack(report)) << test::ReportValue(report, "selection").toStdString();
    MoveTo(centre);
    ASSERT_TRUE(test::PressKeys(m_display, "Delete"));
    report = WaitFor([&](const test::StateReport& r) { return ScoreLineCounts(r) == deleted; });
    EXPECT_EQ(ScoreLineCounts(report), deleted) << "the second Delete took what the first took";
    ASSERT_TRUE(Menu({"&Edit", "&Undo"}));
    report = WaitFor(allBack);
    EXPECT_TRUE(allBack(report)) << test::ReportValue(report, "selection").toStdString();
    EXPECT_EQ(ScoreLineCounts(report), counts);
}

// The measures selected as a whole, those the view lists and those the
// score marks, each as "staff.system ..." (sorted as text).
std::pair<QString, QString> WholeMeasures(const test::StateReport& report)
{
    const QString value = test::ReportValue(report, "whole measures");
    return {value.section('|', 0, 0).trimmed(), value.section('|', 1, 1).trimmed()};
}

// Select All (Ctrl+A) takes every measure of the study whole; Delete
// empties the score; Ctrl+Z gives it back with every measure and symbol
// selected again, so that the next Delete empties it as the first did.
TEST_F(EditorRoads, SelectAllDeleteUndoAndDeleteAgainEmptiesTheScoreAsTheFirstDelete)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const QStringList lines = test::ReportValues(report, "score line");
    ASSERT_FALSE(lines.isEmpty());
    QRect symbols;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        symbols |= symbol.place;
    ASSERT_FALSE(symbols.isNull());

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    report = WaitFor([](const test::StateReport& r) { return !WholeMeasures(r).second.isEmpty(); });
    const std::pair<QString, QString> chosen = WholeMeasures(report);
    ASSERT_EQ(chosen.first.split(' ').size(), 6) << chosen.first.toStdString();
    ASSERT_EQ(chosen.second, chosen.first);
    const QString chosenSymbols = test::ReportValue(report, "selection");
    ASSERT_NE(SelectionParts(report).value(0), "0");

    MoveTo(symbols.center());
    ASSERT_TRUE(test::PressKeys(m_display, "Delete"));
    report = WaitFor([&](const test::StateReport& r) { return test::ReportValues(r, "score line") != lines; });
    report = WaitFor([](const test::StateReport& r) { return WholeMeasures(r).second.isEmpty(); });
    const QStringList deleted = test::ReportValues(report, "score line");
    ASSERT_NE(deleted, lines) << "Delete took nothing";
    EXPECT_EQ(ScoreLineCounts(report)["notes"], 0) << deleted.join("\n").toStdString();
    EXPECT_EQ(ScoreLineCounts(report)["measures"], 1) << deleted.join("\n").toStdString();
    EXPECT_TRUE(WholeMeasures(report).second.isEmpty()) << "after the Delete";

    const auto allBack = [&](const test::StateReport& r) {
        return test::ReportValues(r, "score line") == lines && WholeMeasures(r) == chosen &&
               test::ReportValue(r, "selection") == chosenSymbols;
    };
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor(allBack);
    EXPECT_EQ(test::ReportValues(report, "score line"), lines) << "the undo";
    EXPECT_EQ(WholeMeasures(report), chosen) << "the undo selects the measures again: "
                                             << test::ReportValue(report, "whole measures").toStdString();
    EXPECT_EQ(test::ReportValue(report, "selection"), chosenSymbols) << "the undo selects the symbols again";
    MoveTo(symbols.bottomRight() + QPoint(40, 60));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("undo-reselects-measures.png");

    MoveTo(symbols.center());
    ASSERT_TRUE(test::PressKeys(m_display, "Delete"));
    report = WaitFor([&](const test::StateReport& r) { return test::ReportValues(r, "score line") == deleted; });
    EXPECT_EQ(test::ReportValues(report, "score line"), deleted) << "the second Delete empties the score as the first";

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor(allBack);
    EXPECT_TRUE(allBack(report)) << test::ReportValue(report, "whole measures").toStdString();
}

// Control with a click on a half note makes its tool, Note 1/2, the
// palettes' tool.
TEST_F(EditorRoads, ControlClickOnAHalfNotePicksItsTool)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    QRect half;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "stem" && symbol.tool == 16402 && half.isNull())
            half = symbol.place;
    ASSERT_FALSE(half.isNull()) << "no half note shown";
    ASSERT_FALSE(PalettesOn(report).contains("16402"));
    MoveTo(half.center());
    Key(XK_Control_L, true);
    report = WaitForValue("symbol under mouse", [](const QString& symbol) { return symbol.startsWith("stem 16402 "); },
                          5000);
    Button(1, true);
    Button(1, false);
    Key(XK_Control_L, false);
    report = WaitFor([](const test::StateReport& r) { return PalettesOn(r).contains("16402"); });
    EXPECT_TRUE(PalettesOn(report).contains("16402")) << test::ReportValue(report, "palette on").toStdString();
    EXPECT_EQ(test::ReportValue(report, "palette active"), "16402");
}


// The milestone of entering by mouse: Note 1/4 is picked from the palette
// bar and a click after the rests of the treble staff's third measure
// puts a quarter note there at the clicked pitch, one step of the history;
// Ctrl+Z takes it away, Ctrl+Y brings it back, Ctrl+S saves it.
TEST_F(EditorRoads, AQuarterNoteClickedOnAStaffIsEnteredUndoneRedoneAndSaved)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) { return PalettesOn(r).contains("16403"); });
    ASSERT_EQ(test::ReportValue(report, "palette active"), "16403");
    CloseDialogs(report);

    // The treble staff's lines on the screen; a click on its second space
    // (staff step 3 above the bottom line).
    const QStringList staff = test::ReportValues(report, "staff").value(0).split(" | ");
    ASSERT_EQ(staff.value(0), "0") << test::ReportValues(report, "staff").join("\n").toStdString();
    const QStringList lines = staff.value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const int bottom = lines[1].toInt() + lines[3].toInt();
    const int y = bottom - (lines[3].toInt() * 3 + 4) / 8;

    // In the third measure (rests only), after its last symbol, halfway to
    // the end of the staff.
    int last = 0;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.measure == "0.2")
            last = std::max(last, symbol.place.right());
    ASSERT_GT(last, 0) << "no symbol in the third measure";
    const int end = lines[0].toInt() + lines[2].toInt();
    ASSERT_GT(end - last, 20) << "no room after the third measure's rests";
    const int x = (last + end) / 2;
    const QStringList before = StemsIn(report, "0.2");
    ASSERT_TRUE(before.isEmpty()) << before.join("\n").toStdString();
    // On the staff's bottom line the view shows the tool's insertion
    // cursor, the picture of its cursor file with the file's hot spot.
    const auto hotSpotOf = [](const char* file) {
        QFile cursorFile(QStringLiteral(QN_SOURCE_DIR "/resources/palette/cursors/") + QString::fromLatin1(file));
        const QByteArray bytes = cursorFile.open(QIODevice::ReadOnly) ? cursorFile.read(14) : QByteArray();
        const auto word = [&](int at) {
            return bytes.size() < 14 ? -1
                                     : static_cast<unsigned char>(bytes[at]) |
                                           (static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        return QString("24 | %1 %2").arg(word(10)).arg(word(12));
    };
    const auto showsCursor = [&](const QString& id) {
        return WaitFor([&](const test::StateReport& r) {
            return test::ReportValue(r, "palette cursor") == id &&
                   test::ReportValue(r, "view cursor").startsWith("24 | ");
        }, 5000);
    };
    MoveTo(QPoint(x, bottom - 1));
    report = showsCursor("16403");
    EXPECT_EQ(test::ReportValue(report, "palette cursor"), "16403");
    EXPECT_EQ(test::ReportValue(report, "view cursor"), hotSpotOf("1NN004_ins.cur"));
    MoveTo(QPoint(x, y));
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() == 1; });
    const QStringList after = StemsIn(report, "0.2");
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Insert note");
    ASSERT_EQ(after.size(), 1) << test::ReportValues(report, "symbol").join("\n").toStdString();
    // A quarter note after the rests, at the second space.
    EXPECT_TRUE(after.value(0).endsWith(" pitch 8003")) << after.join("\n").toStdString();
    MoveTo(QPoint(x + 30, bottom + 80));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("note-entered-by-click.png");

    // The keys of the history: Ctrl+Z takes the note away, Ctrl+Y brings it
    // back.  The keys go to the main window, as after a user's click into
    // it (a window the program maps meanwhile may have taken the focus).
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == before; });
    EXPECT_EQ(StemsIn(report, "0.2"), before)
        << "keyboard window \"" << test::ReportValue(report, "keyboard window").toStdString() << "\", focus widget "
        << test::ReportValue(report, "focus widget").toStdString();
    EXPECT_EQ(test::ReportValue(report, "history"), "0 1 | ");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == after; });
    EXPECT_EQ(StemsIn(report, "0.2"), after);
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Insert note");

    SaveWithCtrlSAndReopen();

    // The program opens the saved score with the note in its place.
    ASSERT_TRUE(Start({Path("Study.enf")}));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == after; });
    EXPECT_EQ(StemsIn(report, "0.2"), after);
}


// The history's drop-down: three quarter notes clicked into the third
// measure of the treble staff, the Undo List button of the Note Editor page
// opens the list of the three steps; the pointer on its second row counts
// "Undo 2 actions" and a click takes the last two notes away at once.  The
// score saved and opened again holds the first note.
TEST_F(EditorRoads, TheUndoListTakesTwoOfThreeNotesAwayAtOnce)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) { return PalettesOn(r).contains("16403"); });
    CloseDialogs(report);
    const QStringList staff = test::ReportValues(report, "staff").value(0).split(" | ");
    ASSERT_EQ(staff.value(0), "0");
    const QStringList lines = staff.value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const int bottom = lines[1].toInt() + lines[3].toInt();
    const int end = lines[0].toInt() + lines[2].toInt();
    // Each note after the measure's last symbol, halfway to the staff's end,
    // on the second space.
    const int y = bottom - (lines[3].toInt() * 3 + 4) / 8;
    for (int note = 1; note <= 3; ++note) {
        int last = 0;
        for (const ShownSymbol& symbol : ShownSymbols(report))
            if (symbol.measure == "0.2")
                last = std::max(last, symbol.place.right());
        ASSERT_GT(end - last, 12) << "no room for note " << note;
        MoveTo(QPoint((last + end) / 2, y));
        QThread::msleep(200);
        Button(1, true);
        Button(1, false);
        report = WaitFor([&](const test::StateReport& r) {
            return StemsIn(r, "0.2").size() == static_cast<std::size_t>(note) &&
                   test::ReportValue(r, "history").startsWith(QString::number(note) + " 0 | ");
        });
        ASSERT_EQ(StemsIn(report, "0.2").size(), static_cast<std::size_t>(note))
            << test::ReportValue(report, "history").toStdString();
    }
    const QStringList notes = StemsIn(report, "0.2");
    EXPECT_EQ(test::ReportValue(report, "history"), "3 0 | Insert note");

    // The Undo List button of the Note Editor page.
    ASSERT_TRUE(ClickItem(report, "tool button", [](const QString& id) { return id == "34110"; }))
        << test::ReportValues(report, "tool button").join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) { return test::HasValue(r, "undo list"); });
    const QStringList list = test::ReportValue(report, "undo list").split(" | ");
    ASSERT_EQ(list.size(), 4) << test::ReportValue(report, "undo list").toStdString();
    EXPECT_EQ(list[0], "57643");
    EXPECT_EQ(test::ReportValues(report, "undo list row"),
              (QStringList{"Insert note | 0", "Insert note | 0", "Insert note | 0"}));
    const QStringList rows = list[1].split(' ');
    const int height = list[2].toInt();
    ASSERT_EQ(rows.size(), 4);
    ASSERT_GT(height, 0);
    // The pointer on the second row.
    const QPoint second(rows[0].toInt() + 40, rows[1].toInt() + height + height / 2);
    MoveTo(second - QPoint(0, height));
    QThread::msleep(100);
    MoveTo(second);
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "undo list").endsWith(" | Undo 2 actions");
    });
    EXPECT_TRUE(test::ReportValue(report, "undo list").endsWith(" | Undo 2 actions"))
        << test::ReportValue(report, "undo list").toStdString();
    EXPECT_EQ(test::ReportValues(report, "undo list row"),
              (QStringList{"Insert note | 1", "Insert note | 1", "Insert note | 0"}));
    QThread::msleep(300);
    KeepScreenPicture("undo-list-two-of-three.png");
    Button(1, true);
    Button(1, false);
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "history") == "1 2 | Insert note" && !test::HasValue(r, "undo list");
    });
    EXPECT_EQ(test::ReportValue(report, "history"), "1 2 | Insert note");
    EXPECT_FALSE(test::HasValue(report, "undo list")) << "the list closes";
    EXPECT_EQ(StemsIn(report, "0.2"), QStringList{notes.value(0)});

    SaveWithCtrlSAndReopen();
    ASSERT_TRUE(Start({Path("Study.enf")}));
    report = WaitFor([](const test::StateReport& r) { return StemsIn(r, "0.2").size() == 1; });
    EXPECT_EQ(StemsIn(report, "0.2"), QStringList{notes.value(0)});
}


// The pixels of a picture drawn at its own size in the middle of a button
// on the screen (as the window style centres it; the button's place is the
// report's reckoning, true to a pixel or two): how many of the picture's
// opaque pixels the screen shows in their colour, out of how many, at the
// best of the nearby places.
std::pair<int, int> PictureOnScreen(const QImage& screen, const QRect& button, const char* picture)
{
    const QImage image = QImage(QStringLiteral(QN_SOURCE_DIR "/resources/icons/") + QString::fromLatin1(picture))
                             .convertToFormat(QImage::Format_ARGB32);
    const QPoint centred(button.left() + (button.width() - 1) / 2 - image.width() / 2 + 1,
                         button.top() + (button.height() - 1) / 2 - image.height() / 2 + 1);
    std::pair<int, int> best{0, 0};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint corner = centred + QPoint(dx, dy);
            int same = 0;
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb ink = image.pixel(x, y);
                    if (qAlpha(ink) < 255)
                        continue;
                    ++opaque;
                    const QRgb shown = screen.pixel(corner + QPoint(x, y));
                    if (std::abs(qRed(ink) - qRed(shown)) + std::abs(qGreen(ink) - qGreen(shown)) +
                            std::abs(qBlue(ink) - qBlue(shown)) <= 24)
                        ++same;
                }
            if (same > best.first || best.second == 0)
                best = {same, opaque};
        }
    return best;
}

// A note entered, the score window's close button hovered (its "over"
// picture, 64744) and pressed (its "down" picture, 64742); the release asks
// to save, Yes saves, and the score opens again with the note.
TEST_F(EditorRoads, TheCloseButtonOfAScoreWindowShowsItsPicturesAndClosingSavesTheNote)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) { return PalettesOn(r).contains("16403"); });
    CloseDialogs(report);
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const int bottom = lines[1].toInt() + lines[3].toInt();
    int last = 0;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.measure == "0.2")
            last = std::max(last, symbol.place.right());
    ASSERT_GT(last, 0);
    MoveTo(QPoint((last + lines[0].toInt() + lines[2].toInt()) / 2, bottom - (lines[3].toInt() * 3 + 4) / 8));
    QThread::msleep(200);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() == 1; });
    const QStringList entered = StemsIn(report, "0.2");
    ASSERT_EQ(entered.size(), 1);

    // The mini console shown on the tool page, for the screenshot.
    constexpr unsigned int kToggleMiniConsole = 32935;
    ASSERT_TRUE(ClickItem(report, "tool button", [](const QString& id) { return id.toUInt() == kToggleMiniConsole; }));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValues(r, "checked tool button").contains(QString::number(kToggleMiniConsole));
    }, 5000);

    // The close button's place on the screen.
    const QStringList place = test::ReportValue(report, "document window close").section(" | ", 1, 1).split(' ');
    ASSERT_EQ(place.size(), 4) << test::ReportValues(report, "document window").join(", ").toStdString();
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), place[0].toInt(), place[1].toInt(), &x,
                          &y, &child);
    const QRect button(x, y, place[2].toInt(), place[3].toInt());
    ASSERT_TRUE(button.isValid());
    const auto shown = [&](const char* picture) {
        std::pair<int, int> best{0, 1};
        QElapsedTimer clock;
        clock.start();
        do {
            QThread::msleep(150);
            const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
            best = PictureOnScreen(screen, button, picture);
        } while (best.first * 10 < best.second * 9 && clock.elapsed() < 5000);
        return best;
    };
    MoveTo(button.center());
    const std::pair<int, int> over = shown("sub_window/close_window_over.svg");
    EXPECT_GE(over.second, 12);
    EXPECT_GE(over.first * 10, over.second * 9) << over.first << " of " << over.second << " pixels of 64744 in the button at " << button.x() << " " << button.y() << " " << button.width() << " " << button.height();
    KeepScreenPicture("window-buttons-title-bar-mini-console-status-bar.png");
    Button(1, true);
    const std::pair<int, int> down = shown("sub_window/close_window_down.svg");
    EXPECT_GE(down.first * 10, down.second * 9) << down.first << " of " << down.second << " pixels of 64742";
    // The pressed picture is not the hovered one.
    const QImage pressedScreen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
    const std::pair<int, int> notOver = PictureOnScreen(pressedScreen, button, "sub_window/close_window_over.svg");
    EXPECT_LT(notOver.first * 10, notOver.second * 9);
    Button(1, false);

    // The release closes the window, which asks to save the changed score.
    report = WaitForValue("message", [](const QString& text) { return text.contains("Save changes"); });
    ASSERT_TRUE(ClickItem(report, "message button", [](const QString& text) { return text.contains("Yes"); }))
        << test::ReportValues(report, "message button").join(", ").toStdString();
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").isEmpty(); });
    EXPECT_TRUE(test::ReportValues(report, "document").isEmpty());

    ASSERT_TRUE(Start({Path("Study.enf")}));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == entered; });
    EXPECT_EQ(StemsIn(report, "0.2"), entered);
}

// The buttons whose pictures the picture check compares: every button of the
// palette bars, each as its command and its place on the screen, in the
// report's order.
std::vector<std::pair<QString, QRect>> PaletteButtons(const test::StateReport& report)
{
    std::vector<std::pair<QString, QRect>> buttons;
    for (const QString& value : test::ReportValues(report, "palette button")) {
        const QStringList place = value.section(" | ", 1, 1).split(' ');
        if (place.size() == 4)
            buttons.emplace_back(value.section(" | ", 0, 0),
                                 QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()));
    }
    return buttons;
}

// The pictures of those buttons cut from the window's picture and set side
// by side on one strip, in their order.
QImage ButtonStrip(const QImage& window, const QPoint& origin, const std::vector<std::pair<QString, QRect>>& buttons)
{
    int width = 0;
    int height = 0;
    for (const auto& button : buttons) {
        width += button.second.width();
        height = std::max(height, button.second.height());
    }
    QImage strip(width, height, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    int x = 0;
    for (const auto& button : buttons) {
        const QImage part = window.copy(button.second.translated(-origin)).convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < part.height(); ++row)
            for (int column = 0; column < part.width(); ++column)
                strip.setPixel(x + column, row, part.pixel(column, row));
        x += button.second.width();
    }
    return strip;
}

// The palette bars show the pictures they showed before the bitmap table took
// its full rows: the buttons' pixels equal a capture of that program
// (QN_WRITE_BUTTON_STRIP=<file> writes a new capture instead of comparing).
TEST_F(EditorRoads, ThePaletteBarsShowTheirPicturesAsBefore)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    // The pointer well inside the page, away from every button.
    const QStringList view = test::ReportValue(report, "view").split(' ');
    const QStringList window = test::ReportValue(report, "window place").split(' ');
    ASSERT_EQ(view.size(), 4);
    ASSERT_EQ(window.size(), 4);
    const QPoint origin(window[0].toInt(), window[1].toInt());
    MoveTo(origin + QPoint(view[0].toInt() + view[2].toInt() / 2, view[1].toInt() + view[3].toInt() - 40));
    QThread::msleep(500);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    const std::vector<std::pair<QString, QRect>> buttons = PaletteButtons(report);
    ASSERT_GE(buttons.size(), 20u) << "palette buttons: " << buttons.size();
    const QImage shown = test::AskForPicture(ReportFolder());
    ASSERT_FALSE(shown.isNull());
    const QImage strip = ButtonStrip(shown, origin, buttons);
    KeepPicture("palette-bars.png");
    const QByteArray write = qgetenv("QN_WRITE_BUTTON_STRIP");
    if (!write.isEmpty()) {
        ASSERT_TRUE(strip.save(QString::fromLocal8Bit(write)));
        GTEST_SKIP() << "capture written to " << write.constData();
    }
    const QImage before =
        QImage(QStringLiteral(QN_SOURCE_DIR "/tests/app/pictures/palette-buttons.png"))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(strip.size(), before.size());
    int differing = 0;
    int firstX = -1;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != before.pixel(x, y)) {
                ++differing;
                if (firstX < 0)
                    firstX = x;
            }
    QString where;
    for (int x = 0, i = 0; firstX >= 0 && i < static_cast<int>(buttons.size()); x += buttons[i].second.width(), ++i)
        if (firstX < x + buttons[i].second.width()) {
            where = buttons[i].first;
            break;
        }
    EXPECT_EQ(differing, 0) << "first difference in the button of command " << where.toStdString();

    // On the Input/Output page the mini console's transport buttons draw
    // their pictures.
    ASSERT_TRUE(ClickItem(report, "tool tab", [](const QString& text) { return text == "Input/Output"; }));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "tool page") == "1" &&
               !test::ReportValues(r, "tool button").filter(QRegularExpression("^117[123] ")).isEmpty();
    });
    MoveTo(origin + QPoint(view[0].toInt() + view[2].toInt() / 2, view[1].toInt() + view[3].toInt() - 40));
    QThread::msleep(500);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    const QImage page = test::AskForPicture(ReportFolder());
    int transport = 0;
    for (const QString& value : test::ReportValues(report, "tool button")) {
        const unsigned int id = value.section(" | ", 0, 0).toUInt();
        const QStringList place = value.section(" | ", 1, 1).split(' ');
        if (id < 1171 || id > 1173 || place.size() != 4)
            continue;
        ++transport;
        const QImage button =
            page.copy(QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()).translated(-origin));
        // The picture's dark glyph on the flat ground of the button.
        int dark = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                dark += qGray(button.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 20) << "the transport button of " << id << " shows no picture";
    }
    EXPECT_EQ(transport, 3);
    KeepPicture("palettes-and-transport.png");
}

// The milestone of the clipboard: in select mode a band around the treble
// staff's second measure selects it, Ctrl+C copies it, Ctrl+V and a click
// after the rests of the third measure paste it there through the paste
// dialog as one step; Ctrl+Z takes the paste away, Ctrl+Y brings it back,
// Ctrl+S saves it.
TEST_F(EditorRoads, AMeasureCopiedAndPastedIsUndoneRedoneAndSaved)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const auto history = [](const test::StateReport& r) { return test::ReportValue(r, "history"); };

    QStringList copied;
    ASSERT_NO_FATAL_FAILURE(CopySecondMeasure(report, copied));
    const QStringList before = StemsIn(report, "0.2");
    ASSERT_NO_FATAL_FAILURE(PasteAtThirdMeasure(report));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() > before.size(); });
    const QStringList after = StemsIn(report, "0.2");
    EXPECT_EQ(after.size(), before.size() + copied.size()) << after.join("\n").toStdString();
    EXPECT_EQ(history(report), "1 0 | Paste");
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("measure-pasted.png");

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == before; });
    EXPECT_EQ(StemsIn(report, "0.2"), before);
    EXPECT_EQ(history(report), "0 1 | ");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == after; });
    EXPECT_EQ(StemsIn(report, "0.2"), after);
    EXPECT_EQ(history(report), "1 0 | Paste");

    SaveWithCtrlSAndReopen();
}

// The measure copied in one running program pastes in a second one as it
// does within one: the copy goes to the system clipboard as our score
// bytes beside a picture of the band, which another program (xclip) lists
// and reads.
TEST_F(EditorRoads, AMeasureCopiedInOneProgramPastesInAnother)
{
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    QStringList copied;
    QRect band;
    ASSERT_NO_FATAL_FAILURE(CopySecondMeasure(report, copied, &band));

    // What the clipboard offers another program.
    const auto xclip = [this](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_server->Name());
        process.setProcessEnvironment(environment);
        process.start("xclip", QStringList{"-selection", "clipboard", "-o"} + arguments);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    };
    QByteArray targets;
    QElapsedTimer clock;
    clock.start();
    while (!targets.contains("application/x-quillatone-enf") && clock.elapsed() < 10000) {
        targets = xclip({"-t", "TARGETS"});
        QThread::msleep(200);
    }
    EXPECT_TRUE(targets.contains("application/x-quillatone-enf")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    const QImage picture = QImage::fromData(xclip({"-t", "image/png"}), "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_NEAR(picture.width(), band.width(), 8);
    EXPECT_NEAR(picture.height(), band.height(), 8);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the picture's background is transparent";

    // A second program on another copy of the study: its window comes on
    // top of the first's; the first keeps running and keeps the clipboard.
    const QString second = Path("Second.enf");
    ASSERT_TRUE(WriteTwoStaffScore(second));
    std::unique_ptr<test::LiveProgram> first = std::move(m_program);
    m_reportName = QStringLiteral("report-second");
    ASSERT_TRUE(Start({second}));
    report = WaitFor([](const test::StateReport& r) {
        return PageCounter(r).first == 1 && !ShownSymbols(r).empty() &&
               !test::ReportValues(r, "palette button").isEmpty();
    });
    ASSERT_FALSE(DocumentLine(report, "Second").isEmpty()) << test::ReportValues(report, "document").join("\n").toStdString();
    ASSERT_NO_FATAL_FAILURE(SelectMode(report));
    const QStringList before = StemsIn(report, "0.2");
    ASSERT_NO_FATAL_FAILURE(PasteAtThirdMeasure(report));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() > before.size(); });
    EXPECT_EQ(StemsIn(report, "0.2").size(), before.size() + copied.size());
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Paste");
    EXPECT_EQ(first->Process().state(), QProcess::Running);
}


// The texts and lyric syllables a saved score holds, as the state report
// writes them: "text: staff.system | lines" and "lyric: staff.system |
// time T line L | text | separator".
QStringList SavedTextsAndLyrics(const QByteArray& saved)
{
    QStringList found;
    CQuillatone4Doc doc;
    const std::vector<char> bytes(saved.begin(), saved.end());
    if (!test::LoadScore(doc, bytes).loaded || doc.GetScore() == nullptr || doc.GetScore()->GetPart(0) == nullptr)
        return found;
    CSystemManager& manager = *doc.GetScore()->GetPart(0)->GetSystemManager();
    for (int j = 0; j < manager.GetNumOfStaffs(); ++j)
        for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
            CSystem* system = manager.GetSystemRef(i);
            CMeasure* measure = system != nullptr ? system->GetMeasure(j) : nullptr;
            if (measure == nullptr)
                continue;
            const QString name = QString("%1.%2").arg(j).arg(i);
            for (CMeasureChunk* chunk : measure->GetChunks())
                if (const auto* text = dynamic_cast<const CTextChunk*>(chunk)) {
                    QStringList lines;
                    for (const CString& line : text->GetData().GetLines())
                        lines << QString(line);
                    found << "text: " + name + " | " + lines.join(" / ");
                }
            for (CVerticalEventChunk* event : measure->GetVerticalEvents())
                for (int line = 0; line < event->GetNumLyricLines(); ++line) {
                    const CLyricSyllabe syllable = event->GetLyric(line);
                    if (!syllable.IsEmpty())
                        found << QString("lyric: %1 | time %2 line %3 | %4 | %5")
                                     .arg(name)
                                     .arg(event->GetTimePos())
                                     .arg(line)
                                     .arg(QString(syllable.GetText()))
                                     .arg(QChar(syllable.GetSeparator()));
                }
        }
    return found;
}

// The report's lines of one name that the study did not have at the start.
QStringList NewLines(const test::StateReport& report, const QString& name, const QStringList& before)
{
    QStringList lines;
    for (const QString& value : test::ReportValues(report, name))
        if (!before.contains(value))
            lines << value;
    return lines;
}


void EditorRoads::TypeIntoToolSearch(test::StateReport& report, const QString& typed)
{
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+F"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "focus widget") == "QLineEdit"; },
                     5000);
    ASSERT_TRUE(test::TypeText(m_display, typed));
}

void EditorRoads::PickToolFromSearchWithReturn(test::StateReport& report, const QString& typed,
                                               unsigned int command)
{
    ASSERT_NO_FATAL_FAILURE(TypeIntoToolSearch(report, typed));
    report = WaitFor([command](const test::StateReport& r) { return SearchEntry(r, command).endsWith(" | 1"); }, 5000);
    ASSERT_TRUE(SearchEntry(report, command).endsWith(" | 1"))
        << test::ReportValues(report, "search entry").join("\n").toStdString();
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    const QString active = QString::number(command);
    report = WaitFor([&](const test::StateReport& r) { return test::ReportValue(r, "palette active") == active; });
    ASSERT_EQ(test::ReportValue(report, "palette active"), active);
}

void EditorRoads::PickToolFromSearch(test::StateReport& report, const QString& typed, unsigned int command,
                                     bool keepDialogs)
{
    ASSERT_NO_FATAL_FAILURE(TypeIntoToolSearch(report, typed));
    report = WaitFor([command](const test::StateReport& r) {
        return !SearchEntry(r, command).isEmpty() && test::ReportValues(r, "search entry").size() == 1;
    }, 5000);
    const QStringList row = SearchEntry(report, command).section(" | ", 0, 0).split(' ');
    ASSERT_EQ(row.size(), 4) << test::ReportValues(report, "search entry").join("\n").toStdString();
    test::ClickAt(m_display, row[0].toInt() + row[2].toInt() / 2, row[1].toInt() + row[3].toInt() / 2);
    const QString active = QString::number(command);
    report = WaitFor([&](const test::StateReport& r) { return test::ReportValue(r, "palette active") == active; });
    ASSERT_EQ(test::ReportValue(report, "palette active"), active);
    if (!keepDialogs)
        CloseDialogs(report);
}

// The milestone of typing: the Text tool, found with the tool search
// (Ctrl+F, "text", Return), and a click above the treble staff open a new
// text, "Café" typed key by key goes in, Escape ends it as one step; the
// Lyric tool, chosen from the search's list by a click, and a click on the
// second measure's first note open its syllable: "la", '-' and "lo" put two
// syllables joined by a hyphen; then the second measure is copied with
// Ctrl+C and pasted over the third with Ctrl+V, Ctrl+Z and Ctrl+Y take the
// paste away and bring it back, and Ctrl+S saves a file that reopens to the
// same bytes and holds the text and the syllables.
TEST_F(EditorRoads, ATextAndLyricsTypedAndAMeasurePastedAreUndoneRedoneAndSaved)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const QStringList textsBefore = test::ReportValues(report, "text");
    const QStringList lyricsBefore = test::ReportValues(report, "lyric");
    ASSERT_FALSE(lyricsBefore.isEmpty()) << "the study's own lyrics are listed";
    const auto history = [](const test::StateReport& r) { return test::ReportValue(r, "history"); };

    // Ctrl+F puts the keyboard into the tool search; "text" lists the Text
    // tool first, and Return picks it.
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+F"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "focus widget") == "QLineEdit"; },
                     5000);
    ASSERT_EQ(test::ReportValue(report, "focus widget"), "QLineEdit");
    ASSERT_TRUE(test::TypeText(m_display, "text"));
    report = WaitFor([](const test::StateReport& r) { return SearchEntry(r, 16529).endsWith(" | 1"); }, 5000);
    ASSERT_TRUE(SearchEntry(report, 16529).endsWith(" | 1")) << test::ReportValues(report, "search entry").join("\n").toStdString();
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "palette active") == "16529"; });
    ASSERT_EQ(test::ReportValue(report, "palette active"), "16529");
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x10u);
    CloseDialogs(report);

    // A click above the treble staff, over the first measure's half note:
    // a new text opens there.
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const int top = lines[1].toInt();
    const int height = lines[3].toInt();
    QRect half;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "stem" && symbol.tool == 16402 && symbol.measure == "0.0" && half.isNull())
            half = symbol.place;
    ASSERT_FALSE(half.isNull()) << "no half note in the first measure";
    MoveTo(QPoint(half.center().x(), top - height / 2));
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitForValue("text editor", [](const QString& editor) { return editor.startsWith("1 | "); }, 5000);
    ASSERT_TRUE(test::ReportValue(report, "text editor").startsWith("1 | "))
        << test::ReportValue(report, "text editor").toStdString();
    ASSERT_TRUE(test::TypeText(m_display, QString::fromUtf8("Café")));
    report = WaitForValue("text editor", [](const QString& editor) { return editor == QString::fromUtf8("1 | Café"); },
                          5000);
    EXPECT_EQ(test::ReportValue(report, "text editor"), QString::fromUtf8("1 | Café"));
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([&](const test::StateReport& r) { return !NewLines(r, "text", textsBefore).isEmpty(); });
    const QStringList texts = NewLines(report, "text", textsBefore);
    ASSERT_EQ(texts.size(), 1) << test::ReportValues(report, "text").join("\n").toStdString();
    EXPECT_EQ(texts[0], QString::fromUtf8("0.0 | Café"));
    EXPECT_TRUE(test::ReportValues(report, "text editor").isEmpty());
    EXPECT_TRUE(history(report).startsWith("1 0 | ")) << history(report).toStdString();

    // Ctrl+F again, "lyric": a click on the Lyric tool's row picks it.
    ASSERT_NO_FATAL_FAILURE(PickToolFromSearch(report, "lyric", 16530));

    // A click on the second measure's first note opens its syllable on the
    // first lyric line.
    QRect first;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "stem" && symbol.measure == "0.1" && (first.isNull() || symbol.place.left() < first.left()))
            first = symbol.place;
    ASSERT_FALSE(first.isNull());
    MoveTo(first.center());
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitForValue("text editor", [](const QString& editor) { return editor.startsWith("3 | "); }, 5000);
    ASSERT_EQ(test::ReportValue(report, "text editor"), "3 | ")
        << test::ReportValues(report, "symbol under mouse").join("\n").toStdString();
    // "la", then '-': the syllable ends with a hyphen and the next note's
    // opens; "lo", then Escape.
    ASSERT_TRUE(test::TypeText(m_display, "la-lo"));
    report = WaitForValue("text editor", [](const QString& editor) { return editor == "3 | lo"; }, 5000);
    EXPECT_EQ(test::ReportValue(report, "text editor"), "3 | lo");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([&](const test::StateReport& r) { return NewLines(r, "lyric", lyricsBefore).size() == 2; });
    const QStringList syllables = NewLines(report, "lyric", lyricsBefore);
    ASSERT_EQ(syllables.size(), 2) << test::ReportValues(report, "lyric").join("\n").toStdString();
    EXPECT_TRUE(syllables[0].startsWith("0.1 | time ") && syllables[0].endsWith(" line 0 | la | -"))
        << syllables[0].toStdString();
    EXPECT_TRUE(syllables[1].startsWith("0.1 | time ") && syllables[1].endsWith(" line 0 | lo |  "))
        << syllables[1].toStdString();
    MoveTo(QPoint(first.center().x() + 200, first.center().y() + 300));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("text-and-lyrics-typed.png");
    const int typedSteps = history(report).section(' ', 0, 0).toInt();
    EXPECT_GE(typedSteps, 2) << history(report).toStdString();

    // The second measure, syllables and all, copied and pasted over the
    // third: one step, undone and redone with the keys.
    QStringList copied;
    ASSERT_NO_FATAL_FAILURE(CopySecondMeasure(report, copied));
    const QStringList before = StemsIn(report, "0.2");
    ASSERT_NO_FATAL_FAILURE(PasteAtThirdMeasure(report));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() > before.size(); });
    const QStringList after = StemsIn(report, "0.2");
    EXPECT_EQ(after.size(), before.size() + copied.size()) << after.join("\n").toStdString();
    EXPECT_EQ(history(report), QString("%1 0 | Paste").arg(typedSteps + 1));
    // The syllables came with their notes.
    const QStringList pastedLyrics = test::ReportValues(report, "lyric");
    EXPECT_EQ(pastedLyrics.filter(QRegularExpression("^0\\.2 \\| time \\d+ line 0 \\| (la \\| -|lo \\|  )$")).size(), 2)
        << pastedLyrics.join("\n").toStdString();
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == before; });
    EXPECT_EQ(StemsIn(report, "0.2"), before);
    EXPECT_EQ(history(report).section(" | ", 0, 0), QString("%1 1").arg(typedSteps));
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2") == after; });
    EXPECT_EQ(StemsIn(report, "0.2"), after);
    EXPECT_EQ(test::ReportValues(report, "lyric"), pastedLyrics);
    EXPECT_EQ(history(report), QString("%1 0 | Paste").arg(typedSteps + 1));

    // Saved and reopened: the same bytes, with the typed text and syllables.
    SaveWithCtrlSAndReopen();
    const QStringList saved = SavedTextsAndLyrics(ReadBytes(Path("Study.enf")));
    EXPECT_TRUE(saved.contains(QString::fromUtf8("text: 0.0 | Café"))) << saved.join("\n").toStdString();
    for (const QString& syllable : syllables)
        EXPECT_TRUE(saved.contains("lyric: " + syllable)) << syllable.toStdString() << "\n"
                                                         << saved.join("\n").toStdString();
}

// The command of a button of the shown symbol selector: "x y w h | checked"
// after it, empty when the selector shows no such button.
QString SelectorButton(const test::StateReport& report, unsigned int id)
{
    for (const QString& value : test::ReportValues(report, "dialog command"))
        if (value.section(" | ", 0, 0) == QString::number(id))
            return value.section(" | ", 1);
    return {};
}

// A note tool turned off again: Note 1/4 chosen on the palette bar opens
// the symbol selector with the quarter pressed; the quarter clicked there
// again turns the tool off.  The buttons, the status bar and the edit mode
// then agree that no tool inserts (the properties mode, as after Escape);
// Insert brings the quarter back, and a click on the staff enters a note.
TEST_F(EditorRoads, ANoteToolTurnedOffInTheSelectorLeavesNoInsertModeAndInsertBringsItBack)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) { return SelectorButton(r, 16403).endsWith(" | 1"); });
    ASSERT_TRUE(SelectorButton(report, 16403).endsWith(" | 1")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_EQ(test::ReportValue(report, "palette active"), "16403");

    // The quarter of the selector clicked again: off everywhere.
    ASSERT_TRUE(ClickItem(report, "dialog command", [](const QString& id) { return id == "16403"; }));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "palette active") == "0"; }, 5000);
    ASSERT_EQ(test::ReportValue(report, "palette active"), "0");
    // Back on the score, the status bar says what a click does now.
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const int bottom = lines[1].toInt() + lines[3].toInt();
    MoveTo(QPoint(lines[0].toInt() + lines[2].toInt() / 2, bottom + 60));
    MoveTo(QPoint(lines[0].toInt() + lines[2].toInt() / 2, bottom + 62));
    const QString properties = "Change properties for notation objects";
    report = WaitFor([&](const test::StateReport& r) { return test::ReportValue(r, "pane 0") == properties; }, 5000);
    EXPECT_EQ(test::ReportValue(report, "pane 0"), properties);
    EXPECT_EQ(PaletteMode(report) & 0x30BF58u, 0x100000u) << test::ReportValue(report, "palette mode").toStdString();
    EXPECT_FALSE(test::ReportValues(report, "checked tool button").contains("32834")) << "Insert is still lit";
    EXPECT_TRUE(test::ReportValues(report, "checked tool button").contains("33186"))
        << test::ReportValues(report, "checked tool button").join(", ").toStdString();
    EXPECT_TRUE(SelectorButton(report, 16403).endsWith(" | 0"));
    EXPECT_TRUE(PaletteButton(report, 16403).endsWith(" 0")) << PaletteButton(report, 16403).toStdString();
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("note-tool-toggled.png");

    // Insert (C) brings back the value chosen last; a click in the third
    // measure after its rests enters a quarter there.
    ASSERT_TRUE(ClickItem(report, "tool button", [](const QString& id) { return id == "32834"; }));
    const QString insert = "Insert notation object: Note 1/4";
    report = WaitFor([&](const test::StateReport& r) {
        return test::ReportValue(r, "palette active") == "16403" && test::ReportValue(r, "pane 0") == insert;
    });
    EXPECT_EQ(test::ReportValue(report, "pane 0"), insert);
    EXPECT_TRUE(test::ReportValues(report, "checked tool button").contains("32834"));
    int last = 0;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.measure == "0.2")
            last = std::max(last, symbol.place.right());
    const int end = lines[0].toInt() + lines[2].toInt();
    ASSERT_GT(end - last, 20);
    MoveTo(QPoint((last + end) / 2, bottom - (lines[3].toInt() * 3 + 4) / 8));
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return StemsIn(r, "0.2").size() == 1; });
    EXPECT_EQ(StemsIn(report, "0.2").size(), 1u);
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Insert note");
}

// The guitar chord tool picked with the tool search and clicked above the
// staff: a C major chord symbol stands there, one step; a click on it
// steps its root to D, one step more.
TEST_F(EditorRoads, AGuitarChordIsEnteredByAClickAndSteppedByAnother)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_NO_FATAL_FAILURE(PickToolFromSearch(report, "guitar chord", 16531));
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    const auto chords = [](const test::StateReport& r) {
        std::vector<ShownSymbol> found;
        for (const ShownSymbol& symbol : ShownSymbols(r))
            if (symbol.kind == "guch")
                found.push_back(symbol);
        return found;
    };
    const std::vector<ShownSymbol> before = chords(report);
    MoveTo(QPoint(lines[0].toInt() + lines[2].toInt() / 2, lines[1].toInt() - 30));
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return chords(r).size() == before.size() + 1; }, 5000);
    ASSERT_EQ(chords(report).size(), before.size() + 1);
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Insert guitar chord");
    // The new one: in none of the places of those before.
    QRect entered;
    for (const ShownSymbol& chord : chords(report))
        if (std::none_of(before.begin(), before.end(),
                         [&](const ShownSymbol& old) { return old.place == chord.place; }))
            entered = chord.place;
    ASSERT_FALSE(entered.isNull());
    EXPECT_LT(entered.bottom(), lines[1].toInt()) << "above the staff";
    KeepPicture("guitar-chord-entered.png");

    // A click on the chord: its root goes up a letter.
    MoveTo(entered.center());
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitForValue("history", [](const QString& history) { return history.startsWith("2 0 | "); }, 5000);
    EXPECT_EQ(test::ReportValue(report, "history"), "2 0 | Change guitar chord");
    EXPECT_EQ(chords(report).size(), before.size() + 1);
    KeepPicture("guitar-chord-stepped.png");
}

// The place of a row of the shown dialog's page list by its text, empty
// when the list shows none.
QRect DialogListRow(const test::StateReport& report, const QString& text)
{
    for (const QString& value : test::ReportValues(report, "dialog list row")) {
        const QStringList parts = value.split(" | ");
        const QStringList place = parts.value(3).split(' ');
        if (parts.size() >= 5 && parts[2] == text && place.size() == 4)
            return QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
    }
    return {};
}

int ShownClefs(const test::StateReport& report)
{
    int clefs = 0;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        clefs += symbol.kind == "clef" ? 1 : 0;
    return clefs;
}

// On the treble staff, after the rests of its third measure: where a
// clef goes; a null point when the staff shows no room there.
QPoint FreePlaceOnTheTrebleStaff(const test::StateReport& report)
{
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    if (lines.size() != 4)
        return {};
    int last = 0;
    int next = 1 << 30;
    for (const ShownSymbol& symbol : ShownSymbols(report)) {
        if (symbol.measure == "0.2")
            last = std::max(last, symbol.place.right());
        if (symbol.measure == "0.3")
            next = std::min(next, symbol.place.left());
    }
    const int end = std::min(next, lines[0].toInt() + lines[2].toInt());
    if (end - last <= 12)
        return {};
    return QPoint((last + end) / 2, lines[1].toInt() + lines[3].toInt() / 2);
}

// With a clef tool picked: a click on the treble staff after the third
// measure's rests, and the report once the score shows `clefs` clefs.
void EditorRoads::ClickTrebleStaffForAClef(test::StateReport& report, int clefs)
{
    const QPoint free = FreePlaceOnTheTrebleStaff(report);
    ASSERT_FALSE(free.isNull()) << "no room after the third measure's rests";
    MoveTo(free);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return ShownClefs(r) == clefs; }, 5000);
    ASSERT_EQ(ShownClefs(report), clefs) << "no clef entered";
}

// The symbol selector opened from the rests bar's own button; on its Clefs
// page the Treble Clef button shows its picture, and a click on it, then on
// the treble staff after the third measure's rests, enters a clef there as
// one step; Ctrl+S keeps it, and the saved score shows it again when the
// program opens it.
TEST_F(EditorRoads, ATrebleClefPickedOnTheSelectorsClefPageIsEnteredSavedAndReopened)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const int before = ShownClefs(report);
    ASSERT_GT(before, 0);
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "64349"; }));
    report = WaitFor([](const test::StateReport& r) { return !DialogListRow(r, "Clefs").isNull(); }, 5000);
    const QRect page = DialogListRow(report, "Clefs");
    ASSERT_FALSE(page.isNull()) << test::ReportValues(report, "dialog").join(", ").toStdString();
    MoveTo(page.center());
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([](const test::StateReport& r) { return !SelectorButton(r, 16447).isEmpty(); }, 5000);
    const QStringList place = SelectorButton(report, 16447).section(" | ", 0, 0).split(' ');
    ASSERT_EQ(place.size(), 4) << "the Clefs page shows no Treble Clef";
    const QRect button(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
    EXPECT_EQ(button.size(), QSize(31, 46));
    // The button shows the clef on its staff in black: many dark pixels.
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    const QImage shown = test::GrabWindow(m_display, DefaultRootWindow(m_display)).copy(button);
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(dark, 60) << "the Treble Clef button shows no picture";
    KeepScreenPicture("palette-selector-clefs.png");

    ASSERT_TRUE(ClickItem(report, "dialog command", [](const QString& id) { return id == "16447"; }));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "palette active") == "16447"; }, 5000);
    ASSERT_EQ(test::ReportValue(report, "palette active"), "16447");
    ASSERT_NO_FATAL_FAILURE(ClickTrebleStaffForAClef(report, before + 1));
    EXPECT_TRUE(test::ReportValue(report, "history").startsWith("1 0 | ")) << test::ReportValue(report, "history").toStdString();
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    KeepScreenPicture("treble-clef-entered-from-the-selector.png");

    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlSAndReopen());
    ASSERT_TRUE(Start({Path("Study.enf")}));
    report = WaitFor([&](const test::StateReport& r) { return ShownClefs(r) == before + 1; });
    EXPECT_EQ(ShownClefs(report), before + 1) << "the saved score lost the clef";
}

// A lyric typed under a note as a new user does: the symbol selector open,
// the Lyric tool picked with the tool search, the selector's page list
// clicked (the selector has the keyboard), then a click on a note head:
// "La" typed goes into the note's syllable; a space stores it and opens the
// next note's, "lo" and Escape store that one: one step per syllable, each
// undone on its own.
TEST_F(EditorRoads, ALyricTypedUnderANoteHeadIsOneStepPerSyllable)
{
    test::StateReport report =
        StartOnScore("Quarters.enf", [](const QString& path) { return WriteFourQuarters(path, false); });
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    ASSERT_TRUE(test::ReportValues(report, "lyric").isEmpty());
    // The selector opened from the rests bar's button.
    ASSERT_TRUE(ClickItem(report, "palette button", [](const QString& id) { return id == "64349"; }));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Symbol Selection"); }, 5000);
    ASSERT_TRUE(HasDialog(report, "Symbol Selection"));

    // Ctrl+F, "Lyric", its row clicked.
    test::FocusWindow(m_display, m_window);
    report = WaitForKeyboardIn(test::ReportValue(report, "window"));
    ASSERT_NO_FATAL_FAILURE(PickToolFromSearch(report, "Lyric", 16530, true));

    // A click on the selector's page list: the selector has the keyboard.
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "listWidget").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickDialogWidget(report, "listWidget", 0.5, 10));
    report = WaitForKeyboardIn("Symbol Selection");
    ASSERT_EQ(test::ReportValue(report, "keyboard window"), "Symbol Selection");
    // The selector floats over the middle of the window, where a page
    // narrower than the window stands: moved to the screen's right edge it
    // leaves the page's first notes free, as a user moves it.
    const Window selector = test::FindWindow(m_display, DefaultRootWindow(m_display), "Symbol Selection");
    ASSERT_NE(selector, 0u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, selector, &attributes);
    XMoveWindow(m_display, selector, WidthOfScreen(DefaultScreenOfDisplay(m_display)) - attributes.width, attributes.y);
    XSync(m_display, False);
    report = WaitFor([](const test::StateReport&) { return true; }, 300);

    // The first note head clicked, "La" typed.
    QRect head;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "note" && symbol.measure == "0.0" && (head.isNull() || symbol.place.left() < head.left()))
            head = symbol.place;
    ASSERT_FALSE(head.isNull());
    MoveTo(head.center());
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitForValue("text editor", [](const QString& editor) { return editor.startsWith("3 | "); }, 5000);
    ASSERT_EQ(test::ReportValue(report, "text editor"), "3 | ");
    ASSERT_TRUE(test::TypeText(m_display, "La"));
    report = WaitForValue("text editor", [](const QString& editor) { return editor == "3 | La"; }, 5000);
    EXPECT_EQ(test::ReportValue(report, "text editor"), "3 | La")
        << "keyboard window " << test::ReportValue(report, "keyboard window").toStdString();
    // A space stores the syllable and goes to the next note's.
    ASSERT_TRUE(test::TypeText(m_display, " lo"));
    report = WaitForValue("text editor", [](const QString& editor) { return editor == "3 | lo"; }, 5000);
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Set lyric");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "lyric").size() == 2; });
    const QStringList lyrics = test::ReportValues(report, "lyric");
    ASSERT_EQ(lyrics.size(), 2) << lyrics.join("\n").toStdString();
    EXPECT_TRUE(lyrics[0].endsWith(" line 0 | La |  ")) << lyrics[0].toStdString();
    EXPECT_TRUE(lyrics[1].endsWith(" line 0 | lo |  ")) << lyrics[1].toStdString();
    EXPECT_EQ(test::ReportValue(report, "history"), "2 0 | Set lyric");
    MoveTo(QPoint(head.center().x() + 150, head.center().y() + 200));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("lyric-typed.png");

    // Each syllable is its own step.
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "lyric").size() == 1; });
    EXPECT_TRUE(test::ReportValues(report, "lyric").value(0).endsWith(" | La |  "));
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "lyric").isEmpty(); });
    EXPECT_TRUE(test::ReportValues(report, "lyric").isEmpty());
    EXPECT_EQ(test::ReportValue(report, "history"), "0 2 | ");
}

// Slurred notes deleted: in select mode a band around the
// four slurred notes (their stems, not the slur or the crescendo under
// them) and Backspace: the notes, the slur and the crescendo go as one
// step, and Ctrl+Z brings all three back.
TEST_F(EditorRoads, SlurredNotesDeletedWithBackspaceTakeTheirSlurAndCrescendoInOneStep)
{
    test::StateReport report =
        StartOnScore("Slurred.enf", [](const QString& path) { return WriteFourQuarters(path, true); });
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const std::map<QString, int> before = ScoreLineCounts(report);
    ASSERT_EQ(before.at("slurs"), 1) << test::ReportValues(report, "score line").join("\n").toStdString();
    ASSERT_EQ(before.at("hairpins"), 1);
    ASSERT_EQ(before.at("notes"), 4) << "the first line holds the slurred measure";
    ASSERT_NO_FATAL_FAILURE(SelectMode(report));
    // A band takes what it touches: it crosses the upper part of every
    // stem, above the heads, the slur and the crescendo.
    QRect stems;
    int lowestTop = 0;
    int slurTop = 1 << 30;
    for (const ShownSymbol& symbol : ShownSymbols(report)) {
        if (symbol.kind == "stem" && symbol.measure == "0.0") {
            stems |= symbol.place;
            lowestTop = std::max(lowestTop, symbol.place.top());
        }
        if (symbol.kind == "slu~" || symbol.kind == "note" || symbol.kind == "dyn~")
            slurTop = std::min(slurTop, symbol.place.top());
    }
    ASSERT_FALSE(stems.isNull());
    ASSERT_LT(lowestTop + 4, slurTop) << "the stems are no higher than the heads";
    report = DragBand(stems.topLeft() - QPoint(3, 3), QPoint(stems.right() + 3, lowestTop + 4));
    report = WaitFor([](const test::StateReport& r) { return SelectionParts(r).value(0) != "0"; });
    const QString kinds = SelectionParts(report).value(2);
    ASSERT_TRUE(kinds.contains("stem 4")) << test::ReportValue(report, "selection").toStdString();
    ASSERT_FALSE(kinds.contains("slu~")) << kinds.toStdString();
    ASSERT_FALSE(kinds.contains("dyn~")) << kinds.toStdString();

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "BackSpace"));
    report = WaitFor([](const test::StateReport& r) { return ScoreLineCounts(r)["notes"] == 0; });
    const std::map<QString, int> after = ScoreLineCounts(report);
    EXPECT_EQ(after.at("notes"), 0);
    EXPECT_EQ(after.at("slurs"), 0) << "the slur stayed in the emptied measure";
    EXPECT_EQ(after.at("hairpins"), 0) << "the crescendo stayed in the emptied measure";
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Delete selection");
    MoveTo(stems.bottomRight() + QPoint(120, 120));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("slurred-notes-deleted.png");

    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([](const test::StateReport& r) { return ScoreLineCounts(r)["notes"] == 4; });
    EXPECT_EQ(ScoreLineCounts(report), before);
    EXPECT_EQ(test::ReportValue(report, "history"), "0 1 | ");
}

// A ruler marker's point on the screen ("h 256" for the horizontal ruler's
// left indent), or a null point.
QPoint RulerMarker(const test::StateReport& report, const QString& name)
{
    for (const QString& value : test::ReportValues(report, "ruler marker")) {
        const QStringList parts = value.split(" | ");
        const QStringList at = parts.value(1).split(' ');
        if (parts.value(0) == name && at.size() == 2)
            return QPoint(at[0].toInt(), at[1].toInt());
    }
    return {};
}

// The velocity lane's rectangles of one measure's chords, left to right,
// with the chords' velocities.
std::vector<std::pair<QRect, int>> VelocityLane(const test::StateReport& report, const QString& measure)
{
    std::vector<std::pair<QRect, int>> lane;
    for (const QString& value : test::ReportValues(report, "velocity")) {
        const QStringList parts = value.split(" | ");
        const QStringList place = parts.value(1).split(' ');
        if (parts.size() == 3 && parts[0] == measure && place.size() == 4)
            lane.emplace_back(QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt()),
                              parts[2].toInt());
    }
    std::sort(lane.begin(), lane.end(),
              [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
    return lane;
}

std::vector<int> Velocities(const std::vector<std::pair<QRect, int>>& lane)
{
    std::vector<int> values;
    for (const auto& each : lane)
        values.push_back(each.second);
    return values;
}

// The left indent marker dragged on the horizontal ruler moves the first
// line's start as one step; a stroke in the velocity lane (Playback >
// Velocity) sets the velocities of the chords it crosses as one step; each
// is undone by Ctrl+Z, the stroke redone by Ctrl+Y and saved by Ctrl+S.
TEST_F(EditorRoads, ARulerMarkerDragAndAVelocityStrokeAreEachOneStepAndUndone)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const auto history = [](const test::StateReport& r) { return test::ReportValue(r, "history"); };
    const auto staffLeft = [](const test::StateReport& r) {
        return test::ReportValues(r, "staff").value(0).split(" | ").value(1).split(' ').value(0).toInt();
    };

    // The left indent marker, dragged 48 pixels to the right.
    const QPoint from = RulerMarker(report, "h 256");
    ASSERT_FALSE(from.isNull()) << test::ReportValues(report, "ruler marker").join("\n").toStdString();
    const int before = staffLeft(report);
    MoveTo(from);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    QThread::msleep(100);
    const int steps = 6;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + QPoint(48 * step / steps, 0);
        MoveTo(at);
        report = WaitFor([&](const test::StateReport& r) { return RulerMarker(r, "h 256").x() >= at.x() - 2; }, 3000);
    }
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return history(r) == "1 0 | Change position"; });
    ASSERT_EQ(history(report), "1 0 | Change position");
    report = WaitFor([&](const test::StateReport& r) { return staffLeft(r) > before + 30; });
    EXPECT_GT(staffLeft(report), before + 30);
    EXPECT_NEAR(RulerMarker(report, "h 256").x(), from.x() + 48, 3);
    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([&](const test::StateReport& r) { return history(r) == "0 1 | " && staffLeft(r) == before; });
    EXPECT_EQ(history(report), "0 1 | ");
    EXPECT_EQ(staffLeft(report), before);

    // Playback > Velocity shows the lane under the staves.
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&Playback"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("&Velocity | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "&Velocity"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) { return VelocityLane(r, "0.0").size() >= 3; });
    const auto lane = VelocityLane(report, "0.0");
    ASSERT_GE(lane.size(), 3u) << test::ReportValues(report, "velocity").join("\n").toStdString();
    const std::vector<int> old = Velocities(lane);

    // A level stroke near the lane's top across the first three chords.
    const int y = lane[0].first.top() + lane[0].first.height() / 10;
    const QPoint start(lane[0].first.left() - 6, y);
    const QPoint end(lane[2].first.right() + 6, y);
    MoveTo(start);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    QThread::msleep(100);
    for (int step = 1; step <= steps; ++step) {
        MoveTo(start + (end - start) * step / steps);
        QThread::msleep(60);
    }
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return history(r) == "1 0 | Change velocity"; });
    ASSERT_EQ(history(report), "1 0 | Change velocity");
    const std::vector<int> drawn = Velocities(VelocityLane(report, "0.0"));
    ASSERT_EQ(drawn.size(), old.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(drawn[i], 105) << "chord " << i;
        EXPECT_LE(drawn[i], 127) << "chord " << i;
    }
    for (std::size_t i = 3; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i], old[i]) << "chord " << i << " was not crossed";
    MoveTo(end + QPoint(60, 120));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("ruler-and-velocity-lane.png");

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitFor([&](const test::StateReport& r) { return Velocities(VelocityLane(r, "0.0")) == old; });
    EXPECT_EQ(Velocities(VelocityLane(report, "0.0")), old);
    EXPECT_EQ(history(report), "0 1 | ");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    report = WaitFor([&](const test::StateReport& r) { return Velocities(VelocityLane(r, "0.0")) == drawn; });
    EXPECT_EQ(Velocities(VelocityLane(report, "0.0")), drawn);

    SaveWithCtrlSAndReopen();
}

// A key change entered on the treble staff of the piano study: the tool
// "A Major" (three sharps) found with the tool search, a click in the
// second measure of the treble staff; both hands change key there, one
// step, each key clear of the barline before it.
TEST_F(EditorRoads, AKeyChangeOnOneHandOfThePianoGoesOnBothStavesAfterTheBarline)
{
    test::StateReport report = StartOnStudy();
    ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
    const auto keysIn = [](const test::StateReport& r, const QString& measure) {
        std::vector<ShownSymbol> keys;
        for (const ShownSymbol& symbol : ShownSymbols(r))
            if (symbol.kind == "kysg" && symbol.measure == measure)
                keys.push_back(symbol);
        return keys;
    };
    ASSERT_TRUE(keysIn(report, "0.1").empty());
    ASSERT_TRUE(keysIn(report, "1.1").empty());

    ASSERT_NO_FATAL_FAILURE(PickToolFromSearch(report, "key sharp 3", 16485));

    // A click on the treble staff in the middle of the second measure.
    const QStringList lines = test::ReportValues(report, "staff").value(0).split(" | ").value(1).split(' ');
    ASSERT_EQ(lines.size(), 4);
    QRect second;
    for (const ShownSymbol& symbol : ShownSymbols(report))
        if (symbol.kind == "stem" && symbol.measure == "0.1")
            second |= symbol.place;
    ASSERT_FALSE(second.isNull());
    MoveTo(QPoint(second.center().x(), lines[1].toInt() + lines[3].toInt() / 2));
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    Button(1, true);
    Button(1, false);
    report = WaitFor([&](const test::StateReport& r) { return !keysIn(r, "0.1").empty() && !keysIn(r, "1.1").empty(); });
    EXPECT_EQ(test::ReportValue(report, "history"), "1 0 | Change key signature");
    MoveTo(QPoint(second.center().x(), lines[1].toInt() + lines[3].toInt() * 4));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("piano-key-change.png");
    // On the screen: the barline left of each key is the nearest column of
    // ink from the staff's top line to its bottom line; the key's first ink
    // off the staff lines stands two thirds of a space after it or more.
    const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
    ASSERT_FALSE(screen.isNull());
    const auto dark = [&](int x, int y) { return qGray(screen.pixel(x, y)) < 128; };
    const QStringList staves = test::ReportValues(report, "staff");
    for (int staff = 0; staff < 2; ++staff) {
        const QString measure = QString("%1.1").arg(staff);
        SCOPED_TRACE(measure.toStdString());
        const std::vector<ShownSymbol> keys = keysIn(report, measure);
        ASSERT_EQ(keys.size(), 1u) << test::ReportValues(report, "symbol").join("\n").toStdString();
        EXPECT_EQ(keys[0].tool, 16485u);
        const QStringList place = staves.value(staff).split(" | ").value(1).split(' ');
        ASSERT_EQ(place.size(), 4);
        const int top = place[1].toInt();
        const int bottom = top + place[3].toInt();
        const int space = (bottom - top) / 4;
        // Rows on a staff line (and its antialiased neighbours) do not count
        // as the key's ink.
        const auto onLine = [&](int y) {
            for (int line = 0; line < 5; ++line)
                if (std::abs(y - (top + (bottom - top) * line / 4)) <= 1)
                    return true;
            return false;
        };
        const auto full = [&](int x) {
            for (int y = top + 2; y <= bottom - 2; ++y)
                if (!dark(x, y))
                    return false;
            return true;
        };
        int barline = -1;
        for (int x = keys[0].place.center().x(); x > keys[0].place.left() - 3 * space && barline < 0; --x)
            if (full(x))
                barline = x;
        ASSERT_GE(barline, 0) << "no barline before the key";
        while (full(barline + 1))
            ++barline;   // its right edge
        int ink = -1;
        for (int x = barline + 1; x < keys[0].place.right() + space && ink < 0; ++x)
            for (int y = top - space; y <= bottom + space && ink < 0; ++y)
                if (!onLine(y) && dark(x, y))
                    ink = x;
        ASSERT_GT(ink, barline) << "no key drawn after the barline";
        EXPECT_GE(ink - barline - 1, space * 2 / 3) << "the key touches its barline: barline " << barline << ", key "
                                                     << ink << ", space " << space;
    }
}

// A score file of the format's 1.x versions opens from the command line
// and shows its pages; saving it asks nothing of the old format's bytes.
TEST_F(EditorRoads, AnOldFormatScoreOpensFromTheCommandLineAndShowsItsPages)
{
    const QString old = Path("Old.enf");
    QFile source(QStringLiteral(QN_SOURCE_DIR "/tests/io/fixtures/enf1x/source-299.enf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    ASSERT_TRUE(WriteBytes(old, bytes));
    ASSERT_TRUE(Start({old}));
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !DocumentLine(r, "Old").isEmpty() && PageCounter(r).first == 1 && !ShownSymbols(r).empty();
    });
    ASSERT_FALSE(DocumentLine(report, "Old").isEmpty()) << "the 1.x file did not open";
    EXPECT_EQ(PageCounter(report).first, 1);
    EXPECT_GE(test::ReportValues(report, "staff").size(), 2);
    EXPECT_FALSE(ShownSymbols(report).empty());
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << test::ReportValue(report, "message").toStdString();
    EXPECT_EQ(ReadBytes(old), bytes) << "opening changed the file";
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("old-format-score.png");
}

TEST_F(ProgramRoads, ViewModeFacingFromTheMenuLaysThePagesOutFacing)
{
    const QString score = Path("Long.enf");
    ASSERT_TRUE(WriteScoreFile(score, 40));
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return PageCounter(r).first == 1; });
    ASSERT_NE(test::ReportValue(report, "page layout"), "2");
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&View"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("View Mode | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "View Mode"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Facing | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Facing"; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitForValue("page layout", [](const QString& layout) { return layout == "2"; });
    EXPECT_EQ(test::ReportValue(report, "page layout"), "2");
    // Two of the first three pages face each other: one row, the second
    // on the right of the first.
    const QStringList pages = test::ReportValues(report, "page");
    ASSERT_GE(pages.size(), 3) << pages.join("\n").toStdString();
    bool facing = false;
    for (int i = 0; i + 1 < 3; ++i) {
        const QStringList left = pages[i].section(" | ", 1).split(' ');
        const QStringList right = pages[i + 1].section(" | ", 1).split(' ');
        facing = facing || (left.size() == 4 && right.size() == 4 && left[1] == right[1] &&
                            right[0].toInt() > left[0].toInt() + left[2].toInt());
    }
    EXPECT_TRUE(facing) << pages.join("\n").toStdString();
    EXPECT_TRUE(test::ReportValues(report, "menu item").isEmpty()) << "the menu stayed open";
    KeepPicture("facing-pages.png");
}

// File > Save as MP3... with a typed name: the real program renders the
// score with the distribution's sound font and encodes it; another decoder
// reads it as stereo MP3 at 44.1 kHz, as long as the score and the
// synthesizer's two-second tail.
TEST_F(ProgramRoads, SaveAsMP3FromTheFileMenuWritesAFileOthersRead)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        GTEST_SKIP() << "ffprobe is not installed (scripts/install-deps adds ffmpeg)";
    const QString score = Path("Tune.enf");
    ASSERT_TRUE(WriteScoreFile(score, 1));
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return !DocumentLine(r, "Tune").isEmpty(); });
    ASSERT_FALSE(DocumentLine(report, "Tune").isEmpty());
    ASSERT_TRUE(ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }));
    report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Save as MP3... | "); });
    ASSERT_TRUE(ClickItem(report, "menu item", [](const QString& text) { return text == "Save as MP3..."; }))
        << MenuItemTexts(report).join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as"));
    report = WaitForKeyboardIn("Save as");
    const QString mp3 = Path("Tune.mp3");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    ASSERT_TRUE(test::TypeText(m_display, mp3));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    ASSERT_TRUE(WaitForFile(mp3, 30000)) << "nothing written at " << mp3.toStdString();
    QThread::msleep(500);
    QProcess probe;
    probe.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("stream=codec_name,sample_rate,channels:format=duration"),
                          QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), mp3});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString said = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("codec_name=mp3"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("sample_rate=44100"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("channels=2"))) << said.toStdString();
    // One bar, and the synthesizer's tail of 2 s.
    const int at = said.indexOf(QStringLiteral("duration="));
    ASSERT_GE(at, 0) << said.toStdString();
    const double seconds = said.mid(at + 9).section('\n', 0, 0).toDouble();
    EXPECT_GT(seconds, 2.5) << said.toStdString();
    EXPECT_LT(seconds, 10.0) << said.toStdString();
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << test::ReportValue(report, "message").toStdString();
}

// A damaged MIDI file: the message says what is wrong and where, under
// "MIDI file", and the program goes on without a document.
TEST_F(ProgramRoads, ADamagedMidiFileSaysWhereItIsWrong)
{
    // A data byte where the first event's status belongs, at offset 0x17.
    const QByteArray bytes = QByteArray::fromHex("4D546864000000060001000100F0"
                                                 "4D54726B00000004003C4000");
    const QString path = Path("Damaged.mid");
    ASSERT_TRUE(WriteBytes(path, bytes));
    ASSERT_TRUE(Start({path}, false));
    test::StateReport report = WaitForValue("message", [](const QString&) { return true; });
    const QStringList messages = test::ReportValues(report, "message");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(), "MIDI file | Wrong MIDI status byte at position 17");
    // The box as the user sees it, kept for a person to look at.
    report = WaitForValue("message window", [](const QString&) { return true; });
    const Window box = test::ReportValue(report, "message window").section(" | ", 0, 0).toULong();
    QThread::msleep(300);
    const QImage picture = test::GrabWindow(m_display, box);
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    if (!picture.isNull() && QDir().mkpath(folder) && picture.save(QDir(folder).filePath("midi-file-damaged.png")))
        std::cout << "screenshot: " << QDir(folder).filePath("midi-file-damaged.png").toStdString() << std::endl;
    report = AnswerMessage("Return");
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty());
    EXPECT_EQ(m_program->Process().state(), QProcess::Running);
    EXPECT_TRUE(test::ReportValues(report, "document").isEmpty());
}

// A MIDI file MuseScore 3 wrote (format 1), opened and saved with Ctrl+S:
// the program writes it again as MIDI Format 1, and mido reads in it the
// notes it read in MuseScore's.  (A MIDI document's own menu bar is not
// built yet, so its Save As is out of the keyboard's reach.)
TEST_F(ProgramRoads, AMidiFileFromMuseScoreIsSavedAgainAsFormatOne)
{
    const QString museScore = test::FindMuseScore();
    const QString python = test::FindPythonWithMido(m_dir.path());
    if (museScore.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "MuseScore 3 or python3 with mido is not installed";
    ASSERT_TRUE(WriteBytes(Path("Tune.musicxml"), kSmallMusicXML));
    const test::ProgramRun made =
        test::RunMuseScoreJob(museScore, {{Path("Tune.musicxml"), Path("Tune.mid")}}, m_dir.path(), 300);
    ASSERT_TRUE(made.ok && QFileInfo::exists(Path("Tune.mid"))) << made.failure;
    const auto notesOf = [&](const QString& file) {
        // note_on and note_off lines with their times in quarters.
        const test::ProgramRun run = test::RunProgram(
            python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), file}, m_dir.path(), 120);
        EXPECT_TRUE(run.ok) << run.failure;
        const QByteArray head = ReadBytes(file).left(14);
        const double division = head.size() == 14 ? (static_cast<unsigned char>(head[12]) << 8 | static_cast<unsigned char>(head[13])) : 1;
        QStringList notes;
        for (const QString& line : QString::fromStdString(run.output).split('\n')) {
            const QStringList f = line.split(' ');
            if (f.size() >= 5 && (f[1] == "note_on" || f[1] == "note_off"))
                notes << QString("%1 %2 %3").arg(f[0].toDouble() / division).arg(f[1] == "note_on" && f[4] != "0").arg(f[3]);
        }
        notes.sort();
        return notes.join(" / ").toStdString();
    };

    const std::string museScoreNotes = notesOf(Path("Tune.mid"));
    const QByteArray before = ReadBytes(Path("Tune.mid"));
    // The program starts on the tests' settings: the hint shows whatever an
    // earlier test of this program answered it.
    test::App()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting, true);
    ASSERT_TRUE(Start({Path("Tune.mid")}, false));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "document").isEmpty(); });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "the MIDI file did not open";
    const QString mainTitle = test::ReportValue(report, "window");
    // A MIDI file without a score first tells how to convert it; OK goes on.
    report = WaitFor([](const test::StateReport& r) { return test::HasValue(r, "message window"); });
    ASSERT_EQ(test::ReportValue(report, "message").section(" | ", 0, 0), "Convert MIDI to ENF information");
    // The program's own box: one OK button beside its check box.
    EXPECT_EQ(test::ReportValues(report, "message button").size(), 1)
        << test::ReportValues(report, "message button").join(", ").toStdString();
    QThread::msleep(300);
    KeepScreenPicture("checked-message-box.png");
    ASSERT_TRUE(ClickItem(report, "message button", [](const QString& text) { return text.contains("OK"); }));
    report = WaitFor([](const test::StateReport& r) { return !test::HasValue(r, "message window"); });
    ASSERT_FALSE(test::HasValue(report, "message window")) << "OK did not close the hint";
    test::FocusWindow(m_display, m_window);
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    QElapsedTimer clock;
    clock.start();
    while (ReadBytes(Path("Tune.mid")) == before && clock.elapsed() < 10000)
        QThread::msleep(100);
    QThread::msleep(300);
    const QByteArray written = ReadBytes(Path("Tune.mid"));
    ASSERT_NE(written, before) << "Ctrl+S wrote nothing";
    ASSERT_GE(written.size(), 14);
    EXPECT_EQ(static_cast<int>(written[9]), 1) << "not format 1";
    EXPECT_EQ(notesOf(Path("Tune.mid")), museScoreNotes);
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "document").endsWith("modified 0");
    });
    EXPECT_TRUE(test::ReportValue(report, "document").endsWith("modified 0"));
}

// The laid-out staves of the report: per staff "lines | kind" in order.
QStringList StaffKinds(const test::StateReport& report)
{
    QStringList kinds;
    for (const QString& staff : test::ReportValues(report, "staff"))
        kinds << staff.section(" | ", 2, 3);
    return kinds;
}

// File > New, "Guitar and TAB" picked in the list by typing its name, OK:
// the score shows a treble staff above a six-line tablature, which it keeps
// when saved as a file and opened again.
TEST_F(EditorRoads, ANewGuitarAndTabScoreShowsASixLineTablatureKeptWhenSavedAndReopened)
{
    ASSERT_TRUE(Start({}));
    test::StateReport report = WaitForValue("window", [](const QString& title) { return title.startsWith(kMainTitle); });
    const QString mainTitle = test::ReportValue(report, "window");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(Menu({"&File", "&New", "New E&NF..."}))
        << MenuItemTexts(WaitFor([](const test::StateReport&) { return true; }, 0)).join("\n").toStdString();
    const QString dialog = QStringLiteral("New Quillatone Document");
    report = WaitFor([&](const test::StateReport& r) {
        return HasDialog(r, dialog) && !DialogWidgetPlace(r, "systemTypeComboBox").isEmpty();
    });
    ASSERT_TRUE(HasDialog(report, dialog)) << "File > New showed no New Score dialog";
    // The list opens on a click; typing the entry's name picks it.
    ASSERT_TRUE(ClickDialogWidget(report, "systemTypeComboBox"));
    QThread::msleep(400);
    ASSERT_TRUE(test::TypeText(m_display, "Guitar"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QThread::msleep(400);
    report = WaitForKeyboardIn(dialog);
    KeepPicture("guitar-and-tab-chosen.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    const QStringList expected = {"5 | notes", "6 | tablature"};
    report = WaitFor([&](const test::StateReport& r) {
        return test::ReportValues(r, "document").size() == 1 && StaffKinds(r).mid(0, 2) == expected;
    });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "OK made no score";
    EXPECT_EQ(StaffKinds(report).mid(0, 2), expected) << StaffKinds(report).join(", ").toStdString();
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("guitar-and-tab-new-score.png");

    // Saved under a name of its own.
    const QString saved = Path("Guitar.enf");
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(Menu({"&File", "Save &As..."}));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as")) << "Save As asked nothing";
    ASSERT_TRUE(TypeSaveAsFileName(saved)) << "the Save as dialog took no file name";
    ASSERT_TRUE(WaitForFile(saved)) << "nothing written at " << saved.toStdString();
    report = WaitFor([](const test::StateReport& r) { return DocumentLine(r, "Guitar").contains("modified 0"); });

    // The file holds the tablature: read here, and opened by the program again.
    const QByteArray bytes = ReadBytes(saved);
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(bytes.begin(), bytes.end())).loaded);
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    EXPECT_FALSE(manager->GetStaffRef(0)->IsTabulature());
    EXPECT_TRUE(manager->GetStaffRef(1)->IsTabulature());
    EXPECT_EQ(manager->GetStaffRef(1)->GetMeasure(0)->GetNumStaffLines(), 6);

    ASSERT_TRUE(Start({saved}));
    report = WaitFor([&](const test::StateReport& r) {
        return !DocumentLine(r, "Guitar").isEmpty() && StaffKinds(r).mid(0, 2) == expected;
    });
    ASSERT_FALSE(DocumentLine(report, "Guitar").isEmpty()) << "the saved score did not open";
    EXPECT_EQ(StaffKinds(report).mid(0, 2), expected) << StaffKinds(report).join(", ").toStdString();
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << test::ReportValue(report, "message").toStdString();
    MoveTo(QPoint(100, 600));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("guitar-and-tab-reopened.png");
}

// The milestone of the themes, in the dark and in the light theme as
// QN_THEME chooses: the tab bar and the status bar take the theme's
// colours, the tab bar's buttons show pictures, not names; Ctrl+F,
// "treble" and Return pick the Treble Clef, a click on the staff enters
// one, and the saved score reopens with it.
TEST_F(EditorRoads, InEitherThemeATrebleClefFromTheToolSearchIsEnteredSavedAndReopened)
{
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        const bool dark = QByteArray(theme) == "dark";
        m_runAsEnvironment.insert("QN_THEME", theme);
        test::StateReport report = StartOnStudy();
        ASSERT_EQ(PageCounter(report).first, 1) << "the score did not show";
        const int before = ShownClefs(report);

        // The colours on the screen: the most frequent one of a strip.
        MoveTo(QPoint(5, 700));
        QThread::msleep(300);
        report = WaitFor([](const test::StateReport&) { return true; }, 0);
        const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
        const auto commonest = [&screen](const QRect& strip) {
            std::map<QRgb, int> counts;
            for (int y = strip.top(); y <= strip.bottom(); ++y)
                for (int x = strip.left(); x <= strip.right(); ++x)
                    ++counts[screen.pixel(x, y) & 0xffffff];
            return std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        };
        const QStringList tab = test::ReportValues(report, "tool tab").value(0).section(" | ", 1, 1).split(' ');
        ASSERT_EQ(tab.size(), 4) << "no tool tabs";
        // Left of the first tab: the bar's accent background.
        const QRect barStrip(std::max(0, tab[0].toInt() - 40), tab[1].toInt() + 4, 30, tab[3].toInt() - 8);
        EXPECT_EQ(commonest(barStrip), dark ? 0x494949u : 0x0b74c3u);
        const QStringList status = test::ReportValue(report, "status bar").split(' ');
        ASSERT_EQ(status.size(), 4) << "no status bar";
        const QRect statusStrip(status[0].toInt(), status[1].toInt() + 2, status[2].toInt(), status[3].toInt() - 4);
        EXPECT_EQ(commonest(statusStrip), dark ? 0x3a3a3au : 0xecececu);
        // The buttons of the shown page draw pictures: none keeps a name.
        EXPECT_FALSE(test::ReportValues(report, "tool button").isEmpty());
        KeepScreenPicture(QStringLiteral("theme-%1.png").arg(theme));

        ASSERT_NO_FATAL_FAILURE(PickToolFromSearchWithReturn(report, "treble", 16447));
        ASSERT_NO_FATAL_FAILURE(ClickTrebleStaffForAClef(report, before + 1));
        ASSERT_NO_FATAL_FAILURE(SaveWithCtrlSAndReopen());
        ASSERT_TRUE(Start({Path("Study.enf")}));
        report = WaitFor([&](const test::StateReport& r) { return ShownClefs(r) == before + 1; });
        EXPECT_EQ(ShownClefs(report), before + 1) << "the saved score lost the clef";
        m_program.reset();
        QFile::remove(Path("Study.enf"));
    }
}

// A close that comes while the program is still starting (the splash
// screen up, the main window just shown) ends the program as well: the
// window-manager close is sent from the moment the window exists.
TEST_F(ProgramRoads, ACloseWhileTheProgramStartsEndsIt)
{
    m_program = std::make_unique<test::LiveProgram>(m_server->Name(), Path("report"), QStringList{});
    ASSERT_TRUE(m_program->Started());
    QProcess& program = m_program->Process();
    QElapsedTimer clock;
    clock.start();
    Window window = 0;
    while (window == 0 && clock.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
        window = test::FindWindow(m_display, DefaultRootWindow(m_display), QString::fromLatin1(kMainTitle),
                                  static_cast<long>(program.processId()));
        if (window == 0)
            program.waitForFinished(5);
    }
    ASSERT_NE(window, 0u) << "no main window";
    // Closes at once and again until the program ends or 10 s pass; the
    // window is looked for anew each time (the X server may give the shown
    // main window another window than the first one).
    clock.restart();
    while (program.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        test::RequestClose(m_display, window);
        program.waitForFinished(50);
        if (const Window again = test::FindWindow(m_display, DefaultRootWindow(m_display),
                                                  QString::fromLatin1(kMainTitle),
                                                  static_cast<long>(program.processId())))
            window = again;
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "a close during start-up was lost";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// With the splash pictures in the bundle the splash screen shows at start;
// the program still ends, with 0, soon after its main window is closed:
// by the close a window manager sends, and by File > Exit.
TEST_F(ProgramRoads, AfterTheSplashScreenTheProgramEndsWhenItsWindowIsClosed)
{
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "File > Exit" : "window-manager close");
        ASSERT_TRUE(Start({}));
        if (byMenu)
            ASSERT_TRUE(Menu({"&File", "Quit Quillatone"}));
        else
            test::RequestClose(m_display, m_window);
        QProcess& program = m_program->Process();
        QElapsedTimer clock;
        clock.start();
        program.waitForFinished(10000);
        ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program still runs after " << clock.elapsed() << " ms";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// A score of one part whose only staff is a five-line percussion staff.
bool WritePercussionScore(const QString& path)
{
    test::ChunkScore s(2);
    s.staff(0)->MakePercussionStaff(nullptr, nullptr);
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    return WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
}

// Playback > Percussion Map... on a score with a percussion staff: the
// drum "Low Floor Tom" (41) dragged from its name onto the staff's middle
// position and OK; saved under another name, the file read again keeps it
// there and nowhere else.
TEST_F(ProgramRoads, ADrumDraggedInThePercussionMapIsSavedAndReadAgain)
{
    const QString score = Path("Drums.enf");
    ASSERT_TRUE(WritePercussionScore(score));
    ASSERT_TRUE(Start({score}));
    test::StateReport report = WaitForValue("active", [](const QString& title) { return !title.isEmpty(); });
    ASSERT_TRUE(Menu({"&Playback", "Percussion Map..."})) << MenuItemTexts(report).join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "drumStatic").isEmpty(); });
    ASSERT_TRUE(HasDialog(report, "Percussion map")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    const QStringList place = DialogWidgetPlace(report, "drumStatic");
    ASSERT_EQ(place.size(), 4);
    const QPoint origin(place[0].toInt(), place[1].toInt());
    // Note 41 is the seventh name of the right column; position 12 the
    // staff's middle line.
    const QPoint drum = origin + QPoint(400, 379 - 15 * 6);
    const QPoint middle = origin + QPoint(250, 200);
    XTestFakeMotionEvent(m_display, -1, drum.x(), drum.y(), CurrentTime);
    XFlush(m_display);
    QThread::msleep(100);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XFlush(m_display);
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = drum + (middle - drum) * step / 10;
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
        QThread::msleep(40);
    }
    QThread::msleep(200);
    KeepScreen(m_display, "percussion-map-drag.png");
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
    QThread::msleep(300);
    KeepScreen(m_display, "percussion-map.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Percussion map"); });
    ASSERT_FALSE(HasDialog(report, "Percussion map"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").isEmpty(); });

    const QString saved = Path("Drums again.enf");
    ASSERT_TRUE(Menu({"&File", "Save &As..."}));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(TypeSaveAsFileName(saved)) << "the Save as dialog took no file name";
    ASSERT_TRUE(WaitForFile(saved)) << "nothing written at " << saved.toStdString();
    const QByteArray bytes = ReadBytes(saved);
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(bytes.begin(), bytes.end())).loaded);
    const CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_TRUE(staff->IsPercussionStaff());
    const CDrumSet& drums = staff->GetDrumSet();
    EXPECT_EQ(drums.GetEntry(5, 12), 41);
    for (int p = 0; p < CDrumSet::kPositions; ++p)
        if (p != 12)
            EXPECT_NE(drums.GetEntry(5, p), 41) << "a drum stands on one position: " << p;
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// Playback > Playback Console... of an opened score: the console shows a
// strip for the staff; a click on its mute box mutes it as one step; a name
// typed into the strip's name box and Return rename the staff as one more;
// Escape closes the console; the saved file holds the new name.
TEST_F(ProgramRoads, AStaffRenamedInThePlaybackConsoleIsSavedWithItsNewName)
{
    const QString path = Path("Console.enf");
    ASSERT_TRUE(WriteScoreFile(path, 1));
    ASSERT_TRUE(Start({path}));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "staff").isEmpty(); });
    ASSERT_TRUE(Menu({"&Playback", "Playback Console..."}));
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "cbPartName").isEmpty(); });
    ASSERT_TRUE(HasDialog(report, "Midi Console")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    // The strip's own mute box under a real click: one controller step.
    ASSERT_TRUE(ClickDialogWidget(report, "checkBoxMute", 0.5));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "history").endsWith(QStringLiteral("| Change controller value"));
    });
    EXPECT_EQ(test::ReportValue(report, "history"), QStringLiteral("1 0 | Change controller value"));
    ASSERT_TRUE(ClickDialogWidget(report, "cbPartName", 0.3));
    QThread::msleep(300);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    test::TypeText(m_display, QStringLiteral("Oboe"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "history").endsWith(QStringLiteral("| Change staff name"));
    });
    EXPECT_EQ(test::ReportValue(report, "history"), QStringLiteral("2 0 | Change staff name"));
    KeepScreen(m_display, "midi-console-renamed-staff.png");
    // The first Escape may close the name box's completion list first.
    for (int attempt = 0; attempt < 3 && HasDialog(report, "Midi Console"); ++attempt) {
        ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
        report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Midi Console"); }, 4000);
    }
    ASSERT_FALSE(HasDialog(report, "Midi Console")) << "Escape did not close the console";

    test::FocusWindow(m_display, m_window);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "document").endsWith(QStringLiteral("modified 0"));
    });
    ASSERT_TRUE(test::ReportValue(report, "document").endsWith(QStringLiteral("modified 0")));
    const QByteArray bytes = ReadBytes(path);
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(bytes.begin(), bytes.end())).loaded);
    EXPECT_EQ(std::string(doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetName()), "Oboe");
}

} // namespace
} // namespace qn
