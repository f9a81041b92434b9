// The event list as a user takes it in the real program: a score opened,
// View > Event List, a note's row clicked, another pitch picked in its
// in-place list and Apply pressed, with real X events; saved, and the file
// opened again has the new pitch in its notation.
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MidiViewRoad.h"
#include "ProgramRoad.h"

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

} // namespace
} // namespace qn
