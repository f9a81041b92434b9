// The fixture of tests that take the program's roads as a user does: a
// private X server, the real program on it with a live state report, and
// the main window once shown.
#pragma once

#include "VirtualDisplay.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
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
        QDir(Path(m_reportName)).removeRecursively();
        m_program = std::make_unique<LiveProgram>(m_server->Name(), Path(m_reportName), arguments);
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
            const StateReport report = WaitFor(
                [&](const StateReport& r) {
                    for (const QString& value : ReportValues(r, name)) {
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
    // Keeps the picture of the window the report made last, for a person to
    // look at.
    void KeepPicture(const QString& name)
    {
        const QImage picture(QDir(Path(m_reportName)).filePath("window.png"));
        const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
        if (picture.isNull() || !QDir().mkpath(folder))
            return;
        const QString kept = QDir(folder).filePath(name);
        if (picture.save(kept, "PNG"))
            std::cout << "screenshot: " << kept.toStdString() << std::endl;
    }

    QTemporaryDir m_dir;
    // The folder (in m_dir) of the live report of the program started last.
    QString m_reportName = QStringLiteral("report");
    std::unique_ptr<VirtualDisplay> m_server;
    Display* m_display = nullptr;
    std::unique_ptr<LiveProgram> m_program;
    Window m_window = 0;
};

} // namespace qn::test
