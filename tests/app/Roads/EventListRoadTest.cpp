// The event list as a user takes it in the real program: a score opened,
// View > Event List, a note's row clicked, another pitch picked in its
// in-place list and Apply pressed, with real X events; saved, and the file
// opened again has the new pitch in its notation.  A velocity typed and
// applied is one step that Undo (its tool button enabled at once) and
// Ctrl+Z take back.
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "../MidiViewRoad.h"
#include "../ProgramRoad.h"
#include "../X11Windows.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

namespace qn {
namespace {

// The value after "name: " whose first field is `first`, split at " | ".
QStringList Entry(const test::StateReport& report, const QString& name, const QString& first)
{
    for (const QString& value : test::ReportValues(report, name)) {
        const QStringList parts = value.split(" | ");
        if (!parts.isEmpty() && parts[0] == first)
            return parts;
    }
    return {};
}

QPoint Middle(const QString& place)
{
    const QStringList p = place.split(' ');
    return p.size() == 4 ? QPoint(p[0].toInt() + p[2].toInt() / 2, p[1].toInt() + p[3].toInt() / 2) : QPoint();
}

class EventListRoad : public test::MidiViewRoad
{
};

TEST_F(EventListRoad, APitchPickedInTheEventListIsSavedInTheNotation)
{
    const QString score = Path("List.enf");
    ASSERT_TRUE(test::WriteTwoMeasureScore(score));
    // View > Event List (and OK, where the program asks which view first).
    const QString mainTitle = OpenWithViewItem(score, "Event List");
    ASSERT_FALSE(mainTitle.isEmpty());
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !Entry(r, "event row", "60 0").isEmpty() || HasDialog(r, "MIDI Views");
    });
    ASSERT_TRUE(HasDialog(report, "MIDI Views")) << "View > Event List asks which track";
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event row", "60 0").isEmpty(); });
    const QStringList c4 = Entry(report, "event row", "60 0");
    ASSERT_EQ(c4.size(), 3) << "the event list shows no C4";

    // The row clicked: its controls open over it.
    const QPoint row = Middle(c4[1]);
    test::ClickAt(m_display, row.x(), row.y());
    report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event control", "4").isEmpty(); }, 5000);
    const QStringList pitch = Entry(report, "event control", "4");
    ASSERT_EQ(pitch.size(), 3) << "no pitch list over the row";
    const QString before = pitch[2];

    // The pitch list opened, one row up (a semitone higher), taken.
    const QPoint list = Middle(pitch[1]);
    test::ClickAt(m_display, list.x(), list.y());
    QThread::msleep(400);
    ASSERT_TRUE(test::PressKeys(m_display, "Up"));
    QThread::msleep(150);
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor(
        [&](const test::StateReport& r) {
            const QStringList now = Entry(r, "event control", "4");
            return now.size() == 3 && now[2] != before;
        },
        5000);
    KeepScreenPicture("event-list.png");

    // Apply: the row shows the new pitch.
    const QStringList apply = Entry(report, "event button", "btnApply");
    ASSERT_EQ(apply.size(), 2);
    const QPoint button = Middle(apply[1]);
    test::ClickAt(m_display, button.x(), button.y());
    report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event row", "61 0").isEmpty(); }, 5000);
    ASSERT_FALSE(Entry(report, "event row", "61 0").isEmpty()) << "the row kept its pitch";

    // Save, and the notation of the file opened again has the pitch.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "document").endsWith("modified 0"); });
    m_program.reset();

    CQuillatone4Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(QFile::encodeName(score).constData()));
    ASSERT_NE(reread.GetMidi(), nullptr);
    CMidiTrack* track = reread.GetMidi()->GetPart(0)->GetTrack(1);
    bool raised = false;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e)) {
        auto* note = dynamic_cast<CMidiNote*>(e);
        if (note != nullptr && note->GetAbsDisplayTime() == 0 && note->GetCorrespondingScoreNote() != nullptr)
            raised = raised || note->GetCorrespondingScoreNote()->GetMidiPitch(false) == 61;
    }
    EXPECT_TRUE(raised) << "the saved notation lacks the new pitch";
}

// The report's value of a tool button ("place | enabled"), empty without one.
QStringList ToolButton(const test::StateReport& report, unsigned id)
{
    return Entry(report, "tool button", QString::number(id));
}

class EventListUndoRoad : public EventListRoad
{
protected:
    // With the event list shown: C4's velocity typed as 40 and applied, Undo
    // enabled with no further input, Ctrl+Z giving the velocity back.
    void ApplyAVelocityAndTakeItBack(test::StateReport report, const QString& picture)
    {
        const QStringList c4 = Entry(report, "event row", "60 0");
        ASSERT_EQ(c4.size(), 3) << "the event list shows no C4";
        const QStringList velocity = Entry(report, "event row velocity", "60 0");
        ASSERT_EQ(velocity.size(), 2);
        const QString before = velocity[1];
        ASSERT_NE(before, "40");

        // The row clicked, its velocity field taken, 40 typed and applied.
        const QPoint row = Middle(c4[1]);
        test::ClickAt(m_display, row.x(), row.y());
        report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event control", "5").isEmpty(); }, 5000);
        const QStringList field = Entry(report, "event control", "5");
        ASSERT_EQ(field.size(), 3) << "no velocity field over the row";
        const QPoint at = Middle(field[1]);
        // The last field reaches past a narrow window: it is taken near its start.
        test::ClickAt(m_display, at.x() - field[1].split(' ').value(2).toInt() / 2 + 12, at.y());
        QThread::msleep(300);
        ASSERT_TRUE(test::PressKeys(m_display, "End"));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(test::PressKeys(m_display, "BackSpace"));
        ASSERT_TRUE(test::TypeText(m_display, "40"));
        report = WaitFor([](const test::StateReport& r) { return Entry(r, "event control", "5").value(2) == "40"; }, 5000);
        ASSERT_EQ(Entry(report, "event control", "5").value(2), "40")
            << "the field did not take the typing: " << Entry(report, "event control", "5").join(" / ").toStdString();
        const QStringList apply = Entry(report, "event button", "btnApply");
        ASSERT_EQ(apply.size(), 2);
        const QPoint button = Middle(apply[1]);
        test::ClickAt(m_display, button.x(), button.y());
        report = WaitFor([](const test::StateReport& r) { return Entry(r, "event row velocity", "60 0").value(1) == "40"; },
                         5000);
        ASSERT_EQ(Entry(report, "event row velocity", "60 0").value(1), "40") << "the velocity was not applied";

        // Undo's tool button is enabled with no further input.
        report = WaitFor([](const test::StateReport& r) { return ToolButton(r, 57643).value(2) == "1"; }, 5000);
        ASSERT_EQ(ToolButton(report, 57643).value(2), "1") << "Undo stays disabled after the edit";
        KeepScreenPicture(picture);

        // Ctrl+Z gives the velocity back, and Redo is then offered.
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
        report = WaitFor([&](const test::StateReport& r) { return Entry(r, "event row velocity", "60 0").value(1) == before; },
                         5000);
        EXPECT_EQ(Entry(report, "event row velocity", "60 0").value(1), before) << "Ctrl+Z did not undo the edit";
        report = WaitFor([](const test::StateReport& r) { return ToolButton(r, 57644).value(2) == "1"; }, 5000);
        EXPECT_EQ(ToolButton(report, 57644).value(2), "1") << "Redo is not offered after the undo";
        EXPECT_EQ(ToolButton(report, 57643).value(2), "0") << "nothing else to undo";
    }
};

TEST_F(EventListUndoRoad, AnAppliedVelocityEnablesUndoAtOnceAndCtrlZTakesItBack)
{
    const QString score = Path("Velocity.enf");
    ASSERT_TRUE(test::WriteTwoMeasureScore(score));
    const QString mainTitle = OpenWithViewItem(score, "Event List");
    ASSERT_FALSE(mainTitle.isEmpty());
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !Entry(r, "event row", "60 0").isEmpty() || HasDialog(r, "MIDI Views");
    });
    if (HasDialog(report, "MIDI Views"))
        ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event row", "60 0").isEmpty(); });
    ApplyAVelocityAndTakeItBack(report, "event-list-velocity-applied.png");
}

// The same in a MIDI file's document, its event list opened by the tool
// button.
TEST_F(EventListUndoRoad, InAMidiFilesDocumentToo)
{
    const QString file = Path("Velocity.mid");
    {
        test::ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        c.Line(c.s.measure(1), {{65, kWhole}});
        c.Link();
        c.midi->m_bFormat1 = true;
        const test::SmfBytes bytes = c.Smf(1);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    ASSERT_TRUE(Start({file}, false));
    // The hint that offers the conversion, if it shows, closed.
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !ToolButton(r, 33132).isEmpty() && !test::ReportValues(r, "document").isEmpty();
    });
    for (int i = 0; i < 3 && !test::ReportValues(report, "message window").isEmpty(); ++i) {
        test::PressKeys(m_display, "Return");
        report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "message window").isEmpty(); },
                         3000);
    }
    // The file opened with the MIDI console over it; its command closes it,
    // so that it covers none of the command bar.
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Midi Console"); }, 5000);
    ASSERT_TRUE(HasDialog(report, "Midi Console")) << "the MIDI file opened without its console";
    const auto console = test::FindWindow(m_display, DefaultRootWindow(m_display), QStringLiteral("Midi Console"),
                                          static_cast<long>(m_program->Process().processId()));
    ASSERT_NE(console, 0u);
    test::FocusWindow(m_display, console);
    QThread::msleep(300);
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Midi Console"); }, 5000);
    ASSERT_FALSE(HasDialog(report, "Midi Console"));
    ASSERT_TRUE(ClickItem(report, "tool button", [](const QString& id) { return id == "33132"; }))
        << "no event list button: " << test::ReportValues(report, "tool button").join("\n").toStdString();
    report = WaitFor([](const test::StateReport& r) {
        return !Entry(r, "event row", "60 0").isEmpty() || HasDialog(r, "MIDI Views");
    });
    if (HasDialog(report, "MIDI Views"))
        ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !Entry(r, "event row", "60 0").isEmpty(); });
    ApplyAVelocityAndTakeItBack(report, "midi-file-event-list-velocity-applied.png");
}

} // namespace
} // namespace qn
