// The recognition's road as a user takes it, step by step, on the real
// program under a private X server: File > Recognize..., the page added
// through the dialog's file chooser, Begin Recognition; the recognized score
// awaited and its report closed; the question where to save it put aside;
// the score exported through the Input/Output page's MusicXML button.  Each
// step returns an empty text when it went as a user would see it, else what
// went wrong, so that tests assert on it and the measuring road
// (tests/measure) reports it and goes on.
#pragma once

#include "ProgramRoad.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <functional>

namespace qn::test {

class RecognitionRoad : public ProgramRoad
{
protected:
    // How long the recognition of the pages, and each of the program's own
    // steps after it, may take.
    int m_recognitionTimeoutMs = 180000;

    // Clicks a named widget of a shown dialog once it is enabled; false
    // when it is not enabled in time.
    bool ClickWidget(const QString& objectName, int timeoutMs = 10000)
    {
        const auto enabled = [&](const StateReport& r) {
            for (const QString& value : ReportValues(r, "dialog widget"))
                if (value.section(" | ", 0, 0) == objectName && value.endsWith(" | 1"))
                    return true;
            return false;
        };
        const StateReport report = WaitFor(enabled, timeoutMs);
        return enabled(report) &&
               ClickItem(report, "dialog widget", [&](const QString& name) { return name == objectName; });
    }

    // Clicks a named check box of a shown dialog on its box, at its left
    // (a click right of its text does not tick it).
    bool TickCheckBox(const QString& objectName)
    {
        const StateReport report = WaitFor(
            [&](const StateReport& r) {
                for (const QString& value : ReportValues(r, "dialog widget"))
                    if (value.section(" | ", 0, 0) == objectName)
                        return true;
                return false;
            },
            10000);
        for (const QString& value : ReportValues(report, "dialog widget")) {
            const QStringList place = value.section(" | ", 1, 1).split(' ');
            if (value.section(" | ", 0, 0) != objectName || place.size() != 4)
                continue;
            ClickAt(m_display, place[0].toInt() + std::min(8, place[2].toInt() / 2),
                    place[1].toInt() + place[3].toInt() / 2);
            QThread::msleep(300);
            return true;
        }
        return false;
    }

    // The report as it is now.
    StateReport CurrentReport() { return WaitFor([](const StateReport&) { return true; }, 0); }

    // Starts the program and recognizes the pages of `tiff` through File >
    // Recognize...: the file added in the dialog, the check boxes named in
    // `options` ticked, `beforeBegin` run (when given: what befalls the
    // file meanwhile), Begin Recognition.
    QString RecognizeThroughTheDialog(const QString& tiff, const QStringList& options = {},
                                      const std::function<void()>& beforeBegin = {})
    {
        if (!Start({}))
            return QStringLiteral("the program showed no main window");
        if (!Menu({"&File", "&Recognize..."}))
            return QStringLiteral("no File > Recognize... menu item");
        StateReport report =
            WaitFor([](const StateReport& r) { return ReportValues(r, "dialog").contains("Begin Recognition"); });
        if (!ReportValues(report, "dialog").contains("Begin Recognition"))
            return "no recognition dialog; dialogs: " + ReportValues(report, "dialog").join(", ");
        if (!ClickWidget("addFilesButton"))
            return QStringLiteral("no add-files button");
        // The file chooser, once it shows, takes the name as a user types it
        // (again while it stays: keys sent before its field has the focus
        // are lost on a busy machine).
        const QString chooserTitle = QStringLiteral("Select one or more files to open");
        report = WaitFor([&](const StateReport& r) { return HasDialog(r, chooserTitle); }, m_stepTimeoutMs);
        const Window chooser = FindWindow(m_display, DefaultRootWindow(m_display), chooserTitle);
        if (chooser == 0 || !HasDialog(report, chooserTitle))
            return QStringLiteral("no file dialog");
        FocusWindow(m_display, chooser);
        if (!TypeFileName(chooserTitle, tiff))
            return "the file dialog took no file name: " + tiff;
        report = WaitFor([](const StateReport& r) { return ReportValues(r, "dialog").size() == 1; }, m_stepTimeoutMs);
        if (ReportValues(report, "dialog").size() != 1)
            return "the file dialog stayed; dialogs: " + ReportValues(report, "dialog").join(", ");
        for (const QString& option : options)
            if (!TickCheckBox(option))
                return "no check box " + option;
        if (beforeBegin)
            beforeBegin();
        if (!ClickWidget("beginButton"))
            return QStringLiteral("Begin Recognition stays disabled (the dialog did not take the page)");
        return {};
    }

    // Waits for the recognized score, of `lines` lines (any number when
    // negative); keeps the picture of it named `picture` (none when empty);
    // closes the recognition report (a message box or the System Report
    // dialog) with its default button and waits for the program's question
    // where to save the new score.
    QString AwaitTheRecognizedScore(int lines, const QString& picture)
    {
        const auto reportShown = [](const StateReport& r) {
            return HasValue(r, "message window") || HasDialog(r, "System Report") || HasDialog(r, "Unify Score");
        };
        // The program's own steps after the first display of a recognized
        // score run on the GUI thread (the unification of a large score takes
        // long on a busy machine) and end by posting the question where to
        // save: waited for by the report's "post-recognition", so that the
        // question cannot come up later over a dialog the caller opens.
        const auto stepsDone = [](const StateReport& r) { return ReportValue(r, "post-recognition") == "done"; };
        StateReport report = WaitFor(
            [&](const StateReport& r) {
                const int shown = ReportValues(r, "score line").size();
                return lines >= 0 ? shown >= lines : shown > 0 || reportShown(r) || stepsDone(r);
            },
            m_recognitionTimeoutMs);
        QThread::msleep(1000);
        if (lines >= 0 && ReportValues(report, "score line").size() != lines)
            return QStringLiteral("lines of the score: %1, expected %2")
                .arg(ReportValues(report, "score line").size())
                .arg(lines);
        if (!picture.isEmpty())
            KeepPicture(picture);
        // The report comes once; a few more boxes are closed the same way.
        for (int boxes = 0;; ++boxes) {
            report = WaitFor([&](const StateReport& r) { return stepsDone(r) || reportShown(r); },
                             m_recognitionTimeoutMs);
            if (!reportShown(report))
                break;
            if (boxes == 4)
                return "the program keeps asking: " + ReportValues(report, "message").join("\n");
            // The Unify Score dialog that follows a recognition is left with
            // Escape: the score stays as recognized.
            if (HasDialog(report, "Unify Score") && !HasValue(report, "message window")) {
                FocusWindow(m_display, FindWindow(m_display, DefaultRootWindow(m_display), "Unify Score"));
                QThread::msleep(300);
                if (!PressKeys(m_display, "Escape"))
                    return QStringLiteral("no Escape key");
                WaitFor([&](const StateReport& r) { return !HasDialog(r, "Unify Score"); }, 10000);
                continue;
            }
            const QString boxReport = ReportValue(report, "message window");
            const Window box = boxReport.section(" | ", 0, 0).toULong();
            FocusWindow(m_display, box != 0 ? box : FindWindow(m_display, DefaultRootWindow(m_display), "System Report"));
            QThread::msleep(300);
            if (!PressKeys(m_display, "Return"))
                return QStringLiteral("no Return key");
            // Waits for this box to go: the next one (the Unify Score dialog
            // after the System Report) may come at once.
            WaitFor(
                [&](const StateReport& r) {
                    return box != 0 ? ReportValue(r, "message window") != boxReport : !HasDialog(r, "System Report");
                },
                10000);
        }
        if (!stepsDone(report)) {
            if (!HasValue(report, "post-recognition") && ReportValues(report, "score line").isEmpty())
                return "no recognized score; dialogs: " + ReportValues(report, "dialog").join(", ");
            return QStringLiteral("the program's steps after the recognition did not end");
        }
        report = WaitFor([](const StateReport& r) { return HasDialog(r, "Save as"); }, 10000);
        if (!HasDialog(report, "Save as"))
            FocusWindow(m_display, m_window);
        return {};
    }

    // Cancels the Save as dialog a recognized score opens, when it shows.
    QString PutAsideTheQuestionWhereToSave()
    {
        StateReport report = CurrentReport();
        if (!HasDialog(report, "Save as"))
            return {};
        WaitForKeyboardIn("Save as");
        if (!PressKeys(m_display, "Escape"))
            return QStringLiteral("no Escape key");
        report = WaitFor([](const StateReport& r) { return !HasDialog(r, "Save as"); }, 10000);
        if (HasDialog(report, "Save as"))
            return QStringLiteral("the Save as dialog stayed after Escape");
        return {};
    }
};

} // namespace qn::test
