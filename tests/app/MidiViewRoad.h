// The start the MIDI view roads share: the real program opens a score, its
// window takes the keyboard, and an item of the View menu is chosen with
// real X events.
#pragma once

#include "MidiViewTestSupport.h"
#include "ProgramRoad.h"

namespace qn::test {

class MidiViewRoad : public ProgramRoad
{
protected:
    // Opens the score and chooses the View menu's item whose text (without
    // its '&') starts with `item`; the main window's title, empty when a
    // step failed (a test failure says which).
    QString OpenWithViewItem(const QString& score, const QString& item)
    {
        if (!Start({score}, false)) {
            ADD_FAILURE() << "the program did not start";
            return {};
        }
        StateReport report = WaitFor([](const StateReport& r) { return !ReportValues(r, "document").isEmpty(); });
        if (ReportValues(report, "document").size() != 1) {
            ADD_FAILURE() << "the score did not open";
            return {};
        }
        const QString mainTitle = ReportValue(report, "window");
        FocusWindow(m_display, m_window);
        report = WaitForKeyboardIn(mainTitle);
        if (!ChooseViewItem(report, item))
            return {};
        return mainTitle;
    }

    // Chooses the shown menu bar's View item whose text (without its '&')
    // starts with `item`; false (and a test failure) when there is none.
    bool ChooseViewItem(const StateReport& shown, const QString& item)
    {
        auto plain = [](QString text) { return text.remove('&'); };
        if (!ClickItem(shown, "menu bar item", [&](const QString& text) { return plain(text) == "View"; })) {
            ADD_FAILURE() << "no View menu";
            return false;
        }
        const StateReport report =
            WaitForValue("menu item", [&](const QString& text) { return plain(text).startsWith(item); });
        if (!ClickItem(report, "menu item", [&](const QString& text) { return plain(text).startsWith(item); })) {
            ADD_FAILURE() << "no " << item.toStdString() << " in the View menu";
            return false;
        }
        return true;
    }
};

} // namespace qn::test
