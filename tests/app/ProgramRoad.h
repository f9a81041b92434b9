// The fixture of tests that take the program's roads as a user does: a
// private X server, the real program on it with a live state report, and
// the main window once shown.
#pragma once

#include "VirtualDisplay.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <functional>
#include <iostream>
#include <memory>

namespace qn::test {

class ProgramRoad : public ::testing::Test
{
protected:
    static constexpr const char* kProgramTitle = "Quillatone Tarvel Edition";

    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_server = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(m_server->Name().isEmpty()) << "Xvfb did not start";
        m_display = XOpenDisplay(m_server->Name().toLatin1().constData());
        ASSERT_NE(m_display, nullptr);
        XSetErrorHandler(&ReportXError);
    }

    void TearDown() override
    {
        m_program.reset();
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the program; true once its main window is shown.  The window
    // gets the keyboard as a click on its title would give it, unless
    // `focus` is false (the program then gives it where it will).
    bool Start(const QStringList& arguments, bool focus = true)
    {
        m_program.reset();
        QDir(ReportFolder()).removeRecursively();
        m_program = std::make_unique<LiveProgram>(m_server->Name(), ReportFolder(), arguments, m_runAs,
                                                  m_runAsEnvironment);
        if (!m_program->Started())
            return false;
        StateReport report =
            m_program->WaitForValue("window", [](const QString& title) { return title.startsWith(kProgramTitle); });
        // The X server may show the title a moment after the program set it
        // (a document opened at start renames the window): look again.
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            m_window = FindWindow(m_display, DefaultRootWindow(m_display), ReportValue(report, "window"),
                                        static_cast<long>(m_program->Process().processId()));
            if (m_window != 0 || clock.elapsed() > 5000)
                break;
            QThread::msleep(100);
            report = m_program->WaitFor([](const StateReport&) { return true; }, 0);
        }
        if (m_window == 0)
            return false;
        if (focus)
            FocusWindow(m_display, m_window);
        return true;
    }

    StateReport WaitFor(const std::function<bool(const StateReport&)>& until, int timeoutMs = 20000)
    {
        return m_program->WaitFor(until, timeoutMs);
    }

    StateReport WaitForValue(const QString& name, const std::function<bool(const QString&)>& has,
                                   int timeoutMs = 20000)
    {
        return m_program->WaitForValue(name, has, timeoutMs);
    }

    // Clicks the middle of an item of the menu bar or of a shown menu
    // ("name: text | x y w h"); false when the report names none whose text
    // `matches`.
    bool ClickItem(const StateReport& report, const QString& name, const std::function<bool(const QString&)>& matches)
    {
        for (const QString& value : ReportValues(report, name)) {
            const QStringList parts = value.split(" | ");
            if (parts.size() < 2 || !matches(parts[0]))
                continue;
            const QStringList place = parts[1].split(' ');
            if (place.size() != 4)
                return false;
            ClickAt(m_display, place[0].toInt() + place[2].toInt() / 2, place[1].toInt() + place[3].toInt() / 2);
            return true;
        }
        return false;
    }

    // Clicks an item of the menu bar, then of each menu it opens, once the
    // report shows it (a menu's item enabled).
    bool Menu(const QStringList& path)
    {
        for (int i = 0; i < path.size(); ++i) {
            const QString name = i == 0 ? QStringLiteral("menu bar item") : QStringLiteral("menu item");
            const QString& text = path[i];
            const test::StateReport report = WaitFor(
                [&](const test::StateReport& r) {
                    for (const QString& value : test::ReportValues(r, name)) {
                        if (value.section(" | ", 0, 0) == text && (i == 0 || value.endsWith(" | 1")))
                            return true;
                    }
                    return false;
                },
                5000);
            if (!ClickItem(report, name, [&](const QString& caption) { return caption == text; }))
                return false;
            QThread::msleep(300);
        }
        return true;
    }

    static bool HasDialog(const StateReport& report, const QString& title)
    {
        return ReportValues(report, "dialog").contains(title);
    }

    // The place "x y w h" of a shown dialog's widget, empty when not shown.
    static QStringList DialogWidgetPlace(const StateReport& report, const QString& name)
    {
        for (const QString& value : ReportValues(report, "dialog widget")) {
            const QStringList parts = value.split(" | ");
            if (parts.size() >= 2 && parts[0] == name)
                return parts[1].split(' ');
        }
        return {};
    }

    // Clicks a dialog's widget at a fraction of its width and a distance
    // from its top (its middle row when negative); false when the report
    // does not show it.
    bool ClickDialogWidget(const StateReport& report, const QString& name, double across = 0.5, int down = -1)
    {
        const QStringList place = DialogWidgetPlace(report, name);
        if (place.size() != 4)
            return false;
        const int y = down < 0 ? place[1].toInt() + place[3].toInt() / 2 : place[1].toInt() + down;
        ClickAt(m_display, place[0].toInt() + static_cast<int>(place[2].toInt() * across), y);
        return true;
    }

    // The report once the program's window titled `title` takes the
    // keyboard (or the last one when the time runs out).
    StateReport WaitForKeyboardIn(const QString& title, int timeoutMs = 5000)
    {
        return WaitFor([&](const StateReport& r) { return ReportValue(r, "keyboard window") == title; }, timeoutMs);
    }

    // Types `path` into the file name field of the file dialog titled
    // `title` and presses Return, once the dialog takes the keyboard.  On a
    // busy machine keys sent before the field has the focus are lost and
    // the dialog stays: the name is typed again while it does, up to three
    // times.  True once the dialog has gone or the program asks a question.
    bool TypeFileName(const QString& title, const QString& path)
    {
        const auto answered = [&](const StateReport& r) {
            return !HasDialog(r, title) || HasValue(r, "message window");
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            WaitForKeyboardIn(title, m_stepTimeoutMs / 4);
            const StateReport report = WaitFor(
                [](const StateReport& r) { return !DialogWidgetPlace(r, "fileNameEdit").isEmpty(); },
                m_stepTimeoutMs / 4);
            if (!ClickDialogWidget(report, "fileNameEdit"))
                return false;
            QThread::msleep(200);
            PressKeys(m_display, "Ctrl+A");
            TypeText(m_display, path);
            PressKeys(m_display, "Return");
            if (answered(WaitFor(answered, m_stepTimeoutMs / 4)))
                return true;
        }
        return false;
    }

    // The same in the Save as dialog.
    bool TypeSaveAsFileName(const QString& path) { return TypeFileName(QStringLiteral("Save as"), path); }

    // File > Save As... with the name typed into its dialog; true once the
    // file is there (within 15 s).
    bool SaveAsByMenu(const QString& path)
    {
        if (!Menu({"&File", "Save &As..."}))
            return false;
        const StateReport report = WaitFor([](const StateReport& r) { return HasDialog(r, "Save as"); });
        if (!HasDialog(report, "Save as") || !TypeSaveAsFileName(path))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < 15000)
            QThread::msleep(100);
        QThread::msleep(500);
        return QFileInfo::exists(path);
    }

    // The Input/Output tool page's "Export to MusicXML file" button, the name
    // typed into the save dialog.
    QString ExportMusicXml(const QString& path)
    {
        constexpr unsigned int kExportMusicXml = 32925;
        StateReport report = WaitFor([](const StateReport&) { return true; }, 0);
        if (!ClickItem(report, "tool tab", [](const QString& text) { return text == "Input/Output"; }))
            return "no Input/Output tab among: " + ReportValues(report, "tool tab").join(", ");
        const auto shown = [](const StateReport& r) {
            for (const QString& value : ReportValues(r, "tool button"))
                if (value.section(" | ", 0, 0).toUInt() == kExportMusicXml && value.endsWith(" | 1"))
                    return true;
            return false;
        };
        report = WaitFor(shown, 5000);
        if (!ClickItem(report, "tool button", [](const QString& id) { return id.toUInt() == kExportMusicXml; }))
            return "no export button among: " + ReportValues(report, "tool button").join(", ");
        report = WaitFor([](const StateReport& r) { return HasDialog(r, "Save as"); }, 10000);
        if (!HasDialog(report, "Save as"))
            return "no Save as dialog; dialogs: " + ReportValues(report, "dialog").join(", ");
        if (!TypeSaveAsFileName(path))
            return "the Save as dialog took no file name; dialogs: " + ReportValues(WaitFor([](const StateReport&) { return true; }, 0), "dialog").join(", ");
        // The writer runs behind a progress dialog; the file is whole once
        // the dialogs are gone.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < 20000)
            QThread::msleep(100);
        report = WaitFor([](const StateReport& r) { return ReportValues(r, "dialog").isEmpty(); }, 20000);
        if (!QFileInfo::exists(path))
            return "nothing written at " + path + "; dialogs: " + ReportValues(report, "dialog").join(", ") +
                   "; messages: " + ReportValues(report, "message").join(", ");
        return {};
    }

    // File > Save As... (or the Save as dialog shown already) of the active
    // score in MIDI Format 1 at `path`, the
    // program's question what the file is for answered with its proposal;
    // empty when the file was written, else what went wrong.
    QString SaveAsMidi(const QString& path)
    {
        // File > Save As... as a user chooses it; the dialog once it shows.
        const auto openByMenu = [&](StateReport& report) -> QString {
            if (!ClickItem(report, "menu bar item", [](const QString& text) { return text == "&File"; }))
                return QStringLiteral("no File menu");
            report = WaitForValue("menu item", [](const QString& item) { return item.startsWith("Save &As..."); });
            if (!ClickItem(report, "menu item", [](const QString& text) { return text == "Save &As..."; }))
                return "no Save As... item among: " + ReportValues(report, "menu item").join(", ") +
                       "; dialogs: " + ReportValues(report, "dialog").join(", ") +
                       "; messages: " + ReportValues(report, "message").join(", ");
            report = WaitFor([](const StateReport& r) { return HasDialog(r, "Save as"); }, m_stepTimeoutMs);
            return HasDialog(report, "Save as") ? QString() : QStringLiteral("no Save as dialog");
        };
        StateReport report = WaitFor([](const StateReport&) { return true; }, 0);
        // A recognized score asks for its file name by itself.
        if (!HasDialog(report, "Save as")) {
            const QString failure = openByMenu(report);
            if (!failure.isEmpty())
                return failure;
        }
        // MIDI Format 1 is the last type, chosen as a user does: the box
        // clicked once it shows, the keys pressed once its list is open (on
        // a busy machine either may take seconds; keys sent before the list
        // opens would go to the dialog), the choice read back from the box.
        // A click that opens no list is made again.  A Save as dialog seen
        // at the start may be one closing late (the last export's, on a
        // busy machine): when it goes before its box shows, the user opens
        // the command again.
        const auto midiChosen = [](const StateReport& r) {
            for (const QString& value : ReportValues(r, "dialog combo"))
                if (value.section(" | ", 0, 0) == "fileTypeCombo")
                    return value.section(" | ", 1).startsWith("MIDI Format 1");
            return false;
        };
        const auto boxShown = [](const StateReport& r) { return !DialogWidgetPlace(r, "fileTypeCombo").isEmpty(); };
        const auto listOpen = [](const StateReport& r) {
            for (const QString& value : ReportValues(r, "dialog combo list"))
                if (value.section(" | ", 0, 0) == "fileTypeCombo")
                    return true;
            return false;
        };
        int reopened = 0;
        for (int attempt = 0; attempt < 4 && !midiChosen(report); ++attempt) {
            report = WaitFor([&](const StateReport& r) { return boxShown(r) || !HasDialog(r, "Save as"); },
                             m_stepTimeoutMs);
            if (!boxShown(report) && !HasDialog(report, "Save as") && reopened < 2) {
                ++reopened;
                --attempt;
                // Let whatever closed it settle before the menu is asked.
                WaitFor([](const StateReport& r) { return ReportValues(r, "dialog").isEmpty(); }, m_stepTimeoutMs / 4);
                report = WaitFor([](const StateReport&) { return true; }, 0);
                const QString failure = openByMenu(report);
                if (!failure.isEmpty())
                    return "the Save as dialog closed by itself, then " + failure;
                continue;
            }
            if (!boxShown(report))
                return "no file type box; dialogs: " + ReportValues(report, "dialog").join(", ");
            if (!listOpen(report) && !ClickDialogWidget(report, "fileTypeCombo"))
                return QStringLiteral("no file type box");
            report = WaitFor([&](const StateReport& r) { return listOpen(r) || !HasDialog(r, "Save as"); },
                             m_stepTimeoutMs / 4);
            if (!listOpen(report))
                continue;
            PressKeys(m_display, "End");
            PressKeys(m_display, "Return");
            report = WaitFor([&](const StateReport& r) { return midiChosen(r) && !listOpen(r); }, m_stepTimeoutMs / 4);
        }
        if (!midiChosen(report))
            return "the file type box does not show MIDI Format 1: " +
                   ReportValues(report, "dialog combo").join(", ");
        if (!TypeSaveAsFileName(path))
            return "the Save as dialog took no file name; dialogs: " +
                   ReportValues(WaitFor([](const StateReport&) { return true; }, 0), "dialog").join(", ");
        // The program asks what the file is for; its proposal (for playback,
        // the articulations performed) is taken with Return.
        const auto boxHasKeyboard = [](const StateReport& r) {
            return ReportValue(r, "message window").endsWith(" | 1");
        };
        report = WaitForValue("message window", [](const QString&) { return true; }, 10000);
        if (!ReportValue(report, "message").contains("playback only"))
            return QStringLiteral("the program asked nothing");
        report = WaitFor(boxHasKeyboard, 2000);
        if (!boxHasKeyboard(report)) {
            const Window box = ReportValue(report, "message window").section(" | ", 0, 0).toULong();
            if (box != 0)
                FocusWindow(m_display, box);
            report = WaitFor(boxHasKeyboard, 5000);
        }
        PressKeys(m_display, "Return");
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < 10000)
            QThread::msleep(100);
        if (!QFileInfo::exists(path))
            return "nothing written at " + path + "; messages: " +
                   ReportValues(WaitFor([](const StateReport&) { return true; }, 0), "message").join("\n");
        // The file is renamed into place whole; give the program a moment to
        // close its question.
        QThread::msleep(300);
        return {};
    }

    // Keeps the picture of the window the report made last, for a person to
    // look at.
    // The program started on a score file, the score open and the main
    // window taking the keyboard; the report then.  A score that did not
    // open fails the test.
    StateReport StartWithScore(const QString& path)
    {
        EXPECT_TRUE(Start({path}));
        const StateReport report =
            WaitFor([](const StateReport& r) { return !ReportValues(r, "document").isEmpty(); });
        EXPECT_EQ(ReportValues(report, "document").size(), 1) << "the score did not open";
        FocusWindow(m_display, m_window);
        return WaitForKeyboardIn(ReportValue(report, "window"));
    }

    // The file's bytes after Ctrl+S in the main window has written them
    // (within 10 s); empty when the file stayed as it was.
    QByteArray SaveWithCtrlS(const QString& path)
    {
        const auto read = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray old = read();
        FocusWindow(m_display, m_window);
        if (!PressKeys(m_display, "Ctrl+S"))
            return {};
        QElapsedTimer clock;
        clock.start();
        while (read() == old && clock.elapsed() < 10000)
            QThread::msleep(100);
        const QByteArray saved = read();
        return saved != old ? saved : QByteArray();
    }

    void KeepPicture(const QString& name) { KeepImage(test::AskForPicture(ReportFolder()), name); }

    // Keeps a picture of the whole screen (dialogs and menus are windows of
    // their own).
    void KeepScreenPicture(const QString& name)
    {
        KeepImage(GrabWindow(m_display, DefaultRootWindow(m_display)), name);
    }

    // Keeps a picture in the tests' output folder under the name.
    static void KeepImage(const QImage& picture, const QString& name)
    {
        const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
        if (picture.isNull() || !QDir().mkpath(folder))
            return;
        const QString kept = QDir(folder).filePath(name);
        if (picture.save(kept, "PNG"))
            std::cout << "screenshot: " << kept.toStdString() << std::endl;
    }

    // The folder of the live report of the program started last.
    QString ReportFolder() const
    {
        return m_reportRoot.isEmpty() ? Path(m_reportName) : QDir(m_reportRoot).filePath(m_reportName);
    }

    QTemporaryDir m_dir;
    // How long one step of the program (a dialog or a box showing, a list
    // opening) may take on a busy machine.
    int m_stepTimeoutMs = 60000;
    // Where the report folders go instead of m_dir when set (a folder the
    // user the program runs as may write).
    QString m_reportRoot;
    // The user the program runs as (negative: the test's own) and the home
    // and data folders given to it then.
    int m_runAs = -1;
    QProcessEnvironment m_runAsEnvironment;
    // The folder (in m_dir) of the live report of the program started last.
    QString m_reportName = QStringLiteral("report");
    std::unique_ptr<VirtualDisplay> m_server;
    Display* m_display = nullptr;
    std::unique_ptr<LiveProgram> m_program;
    Window m_window = 0;
};

} // namespace qn::test
