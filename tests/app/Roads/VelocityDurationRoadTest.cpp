// The velocity and duration dialog as a user takes it in the real program:
// a score opened, View > Piano Roll, Edit > Select All, Edit >
// Velocity/Duration..., 50 typed into the duration field and OK, with real
// X events; Edit > Undo and Redo keep the notes selected; saved, the file
// opened again holds eighths where the quarters were; mido reads the halved
// notes in the exported MIDI file.
#include "../io/MusicXML/OtherPrograms.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "../ProgramRoad.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <map>

namespace qn {
namespace {

bool WriteScore(const QString& path)
{
    test::ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    c.Line(c.s.measure(1), {{65, kWhole}});
    c.s.score().RearrangePages(&c.s.part());
    const std::vector<char> bytes = test::SaveBytes(c.s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// The place of a widget of the shown dialog ("x y w h"); empty when none.
QStringList DialogWidget(const test::StateReport& report, const QString& name)
{
    for (const QString& value : test::ReportValues(report, "dialog widget")) {
        const QStringList parts = value.split(" | ");
        if (parts.size() >= 2 && parts[0] == name)
            return parts[1].split(' ');
    }
    return {};
}

class VelocityDurationRoad : public test::ProgramRoad
{
};

TEST_F(VelocityDurationRoad, HalvedDurationsOfTheSelectedNotesAreSavedAsEighths)
{
    const QString score = Path("Halves.enf");
    ASSERT_TRUE(WriteScore(score));
    ASSERT_TRUE(Start({score}, false));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "document").isEmpty(); });
    ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "the score did not open";
    const QString mainTitle = test::ReportValue(report, "window");
    test::FocusWindow(m_display, m_window);
    report = WaitForKeyboardIn(mainTitle);

    // View > Piano Roll, Edit > Select All, Edit > Velocity/Duration...
    auto plain = [](QString text) { return text.remove('&'); };
    ASSERT_TRUE(ClickItem(report, "menu bar item", [&](const QString& text) { return plain(text) == "View"; }));
    report = WaitForValue("menu item", [&](const QString& item) { return plain(item).startsWith("Piano Roll"); });
    ASSERT_TRUE(ClickItem(report, "menu item", [&](const QString& text) { return plain(text).startsWith("Piano Roll"); }));
    // The view chooser, preset to the piano roll of the first track: OK.
    report = WaitForKeyboardIn("MIDI Views");
    ASSERT_EQ(test::ReportValue(report, "keyboard window"), "MIDI Views") << "the view chooser did not open";
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "midi note").isEmpty(); });
    ASSERT_FALSE(test::ReportValues(report, "midi note").isEmpty()) << "no piano roll";
    ASSERT_TRUE(Menu({"&Edit", "Select A&ll"}));
    ASSERT_TRUE(Menu({"&Edit", "&Velocity/Duration..."}));
    const QString title = QStringLiteral("Velocity and Duration");
    report = WaitFor([&](const test::StateReport& r) { return HasDialog(r, title); });
    ASSERT_TRUE(HasDialog(report, title)) << test::ReportValues(report, "dialog").join(", ").toStdString();

    // 50 into the duration field (its text is chosen as it takes the focus).
    const QStringList field = DialogWidget(report, "editDuration");
    ASSERT_EQ(field.size(), 4);
    test::ClickAt(m_display, field[0].toInt() + field[2].toInt() / 2, field[1].toInt() + field[3].toInt() / 2);
    QThread::msleep(300);
    report = WaitForKeyboardIn(title);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+A"));
    ASSERT_TRUE(test::TypeText(m_display, "50"));
    QThread::msleep(300);
    KeepScreenPicture("velocity-duration-dialog.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const test::StateReport& r) { return !HasDialog(r, title); });
    ASSERT_FALSE(HasDialog(report, title)) << "OK left the dialog open";
    // Waits until the piano roll shows a note whose "pitch start length"
    // begins so.
    const auto waitForNote = [this](const QString& note) {
        return WaitFor(
            [&note](const test::StateReport& r) {
                for (const QString& value : test::ReportValues(r, "midi note"))
                    if (value.startsWith(note))
                        return true;
                return false;
            },
            5000);
    };
    report = waitForNote("60 0 60 ");
    KeepScreenPicture("velocity-duration-halved.png");
    // "pitch start length" of each note the piano roll shows, and how many
    // of them are selected.
    auto notesOf = [](const test::StateReport& r, int* selected) {
        QStringList notes;
        *selected = 0;
        for (const QString& value : test::ReportValues(r, "midi note")) {
            const QStringList parts = value.split(" | ");
            notes << parts[0];
            if (parts.size() >= 3 && parts[2] == "1")
                ++*selected;
        }
        notes.sort();
        return notes;
    };
    int selected = 0;
    const QStringList halved = notesOf(report, &selected);
    EXPECT_EQ(selected, halved.size()) << "the notes the step wrote are selected";

    // Edit > Undo in the piano roll gives the old lengths back, the same
    // notes selected; Edit > Redo the halves, selected.
    ASSERT_TRUE(Menu({"&Edit", "&Undo"}));
    report = waitForNote("60 0 120 ");
    const QStringList undone = notesOf(report, &selected);
    EXPECT_EQ(undone, (QStringList{"60 0 120", "64 120 120", "65 480 480", "67 240 240"}));
    EXPECT_EQ(selected, undone.size()) << "the undo selects the notes it gives back";
    KeepScreenPicture("velocity-duration-undone.png");
    ASSERT_TRUE(Menu({"&Edit", "&Redo"}));
    report = waitForNote("60 0 60 ");
    EXPECT_EQ(notesOf(report, &selected), halved);
    EXPECT_EQ(selected, halved.size()) << "the redo selects the notes it writes again";

    // Save, and the notation of the file opened again holds the halves.
    report = WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValue(r, "document").endsWith("modified 0"); });
    const QString midiPath = Path("Halves.mid");
    const QString failure = SaveAsMidi(midiPath);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    m_program.reset();

    CQuillatone4Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(QFile::encodeName(score).constData()));
    ASSERT_NE(reread.GetMidi(), nullptr);
    CMidiTrack* track = reread.GetMidi()->GetPart(0)->GetTrack(1);
    std::map<int, long> lengths;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e)) {
        auto* note = dynamic_cast<CMidiNote*>(e);
        if (note != nullptr && note->GetPrevTiedNote() == nullptr && note->GetCorrespondingScoreNote() != nullptr)
            lengths[note->GetPitch()] = note->GetTotalDuration(kMidiDisplayTime);
    }
    EXPECT_EQ(lengths, (std::map<int, long>{{60, 60}, {64, 60}, {65, 240}, {67, 120}}))
        << "the quarters are eighths, the half a quarter, the whole a half";

    // mido reads the halved notes.
    const QString python = test::FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        return;
    const test::ProgramRun run = test::RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), midiPath}, m_dir.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    // "ticks note_on channel pitch velocity": the first sounding of each
    // pitch and its end; the C4 eighth is a quarter of the F4 half.
    std::map<int, int> starts, heard;
    for (const QString& line : QString::fromStdString(run.output).split('\n')) {
        const QStringList f = line.split(' ');
        if (f.size() < 5 || (f[1] != "note_on" && f[1] != "note_off"))
            continue;
        const int pitch = f[3].toInt();
        const bool sounding = f[1] == "note_on" && f[4] != "0";
        if (sounding && starts.count(pitch) == 0)
            starts[pitch] = f[0].toInt();
        else if (!sounding && starts.count(pitch) != 0 && heard.count(pitch) == 0)
            heard[pitch] = f[0].toInt() - starts[pitch];
    }
    ASSERT_GT(heard[60], 0) << run.output;
    EXPECT_EQ(heard[64], heard[60]) << run.output;
    EXPECT_EQ(heard[67], 2 * heard[60]) << run.output;
    EXPECT_EQ(heard[65], 4 * heard[60]) << run.output;
}

} // namespace
} // namespace qn
