// The piano roll as a user takes it in the real program: a score opened,
// View > Piano Roll and OK in the view chooser (the piano roll over its
// controllers lane), a note dragged a semitone up and a beat right and
// another's end dragged in, with real X events; saved, and the file opened
// again shows both in its notation; mido reads the moved note in the
// exported MIDI file.
#include "../io/MusicXML/OtherPrograms.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "../MidiViewRoad.h"
#include "../ProgramRoad.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <X11/extensions/XTest.h>

namespace qn {
namespace {

// The bar of the note of that pitch and start ("midi note: pitch start
// length | x y w h | selected"); empty when the report shows none.
QStringList NotePlace(const test::StateReport& report, int pitch, int start)
{
    for (const QString& value : test::ReportValues(report, "midi note")) {
        const QStringList parts = value.split(" | ");
        const QStringList note = parts[0].split(' ');
        if (parts.size() >= 2 && note.size() == 3 && note[0].toInt() == pitch && note[1].toInt() == start)
            return parts[1].split(' ');
    }
    return {};
}

void DragOnScreen(Display* display, QPoint from, QPoint to)
{
    XTestFakeMotionEvent(display, -1, from.x(), from.y(), CurrentTime);
    XFlush(display);
    QThread::msleep(150);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    QThread::msleep(150);
    for (int step = 1; step <= 4; ++step) {
        XTestFakeMotionEvent(display, -1, from.x() + (to.x() - from.x()) * step / 4,
                             from.y() + (to.y() - from.y()) * step / 4, CurrentTime);
        XFlush(display);
        QThread::msleep(100);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    QThread::msleep(300);
}

class PianoRollRoad : public test::MidiViewRoad
{
};

TEST_F(PianoRollRoad, NotesDraggedInThePianoRollAreSavedInTheNotation)
{
    const QString score = Path("Roll.enf");
    ASSERT_TRUE(test::WriteTwoMeasureScore(score));
    // View > Piano Roll.
    const QString mainTitle = OpenWithViewItem(score, "Piano Roll");
    ASSERT_FALSE(mainTitle.isEmpty());
    // The view chooser, preset to the piano roll of the first track: OK.
    test::StateReport report = WaitForKeyboardIn("MIDI Views");
    ASSERT_EQ(test::ReportValue(report, "keyboard window"), "MIDI Views") << "the view chooser did not open";
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !NotePlace(r, 60, 0).isEmpty(); });
    const QStringList c4 = NotePlace(report, 60, 0);
    const QStringList e4 = NotePlace(report, 64, 120);
    ASSERT_EQ(c4.size(), 4) << "the piano roll shows no C4";
    ASSERT_EQ(e4.size(), 4) << "the piano roll shows no E4";

    // C4 a semitone up and a beat (a quarter, the width of its bar) right.
    const QPoint middle(c4[0].toInt() + c4[2].toInt() / 2, c4[1].toInt() + c4[3].toInt() / 2);
    const int beat = c4[2].toInt();
    const int row = e4[1].toInt() - c4[1].toInt();  // four semitones up is negative
    DragOnScreen(m_display, middle, QPoint(middle.x() + beat, middle.y() + row / 4));
    report = WaitFor([](const test::StateReport& r) { return !NotePlace(r, 61, 120).isEmpty(); }, 5000);
    ASSERT_FALSE(NotePlace(report, 61, 120).isEmpty()) << "the note did not move";

    // E4's end, an eighth in.
    const QStringList e4now = NotePlace(report, 64, 120);
    ASSERT_EQ(e4now.size(), 4);
    const QPoint end(e4now[0].toInt() + e4now[2].toInt() - 1, e4now[1].toInt() + e4now[3].toInt() / 2);
    DragOnScreen(m_display, end, QPoint(end.x() - beat / 2, end.y()));
    report = WaitFor(
        [](const test::StateReport& r) {
            for (const QString& value : test::ReportValues(r, "midi note"))
                if (value.startsWith("64 ") && value.split(" | ")[0].endsWith(" 60"))
                    return true;
            return false;
        },
        5000);
    KeepScreenPicture("piano-roll.png");

    // Save, and the notation of the file opened again holds both.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "document").endsWith("modified 0"); });
    const QString midiPath = Path("Roll.mid");
    const QString failure = SaveAsMidi(midiPath);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    m_program.reset();

    CQuillatone4Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(QFile::encodeName(score).constData()));
    ASSERT_NE(reread.GetMidi(), nullptr);
    CMidiTrack* track = reread.GetMidi()->GetPart(0)->GetTrack(1);
    bool moved = false;
    bool shortened = false;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e)) {
        auto* note = dynamic_cast<CMidiNote*>(e);
        if (note == nullptr || note->GetPrevTiedNote() != nullptr || note->GetCorrespondingScoreNote() == nullptr)
            continue;
        moved = moved || (note->GetPitch() == 61 && note->GetAbsDisplayTime() == 120);
        shortened = shortened || (note->GetPitch() == 64 && note->GetTotalDuration(kMidiDisplayTime) == 60);
    }
    EXPECT_TRUE(moved) << "the saved notation lacks the moved note";
    EXPECT_TRUE(shortened) << "the saved notation lacks the shortened note";

    // mido reads the moved note.
    const QString python = test::FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        return;
    const test::ProgramRun run = test::RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), midiPath}, m_dir.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    bool heard = false;
    for (const QString& line : QString::fromStdString(run.output).split('\n')) {
        const QStringList f = line.split(' ');
        heard = heard || (f.size() >= 5 && f[1] == "note_on" && f[3] == "61" && f[4] != "0");
    }
    EXPECT_TRUE(heard) << run.output;
}

} // namespace
} // namespace qn
