// Edit > Convert MIDI to ENF... taken as a user does, with real X events on
// a private X server: a MIDI file opens (its hint answered with OK), the
// command shows "MIDI To ENF", OK makes a new score; saved and read back,
// its staff holds the file's notes on the grid.  A piano piece played with
// two hands becomes a treble and a bass staff in the file's key.
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiFrame.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include "../ProgramRoad.h"
#include "../SmfBytes.h"
#include "TestSupport.h"
#include "../X11Windows.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <string>
#include <vector>

namespace qn {
namespace {

class MidiToScoreRoad : public test::ProgramRoad
{
protected:
    // Opens the MIDI file, answers its hint, and takes Edit > Convert MIDI
    // to ENF... up to the dialog, which OK (Return) ends; the picture of
    // the dialog under `dialogPicture` (none when empty).  A failure ends
    // the test (HasFatalFailure).
    void ConvertByMenu(const QString& midi, const QString& dialogPicture)
    {
        // The program starts on the tests' settings: the hint shows whatever
        // an earlier test of this program answered it.
        test::App()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting, true);
        ASSERT_TRUE(Start({midi}, false));
        test::StateReport report =
            WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "document").isEmpty(); });
        ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "the MIDI file did not open";
        const QString mainTitle = test::ReportValue(report, "window");
        // A MIDI file without a score first tells how to convert it; OK goes on.
        report = WaitFor([](const test::StateReport& r) { return test::HasValue(r, "message window"); });
        ASSERT_EQ(test::ReportValue(report, "message").section(" | ", 0, 0), "Convert MIDI to ENF information");
        ASSERT_TRUE(ClickItem(report, "message button", [](const QString& text) { return text.contains("OK"); }));
        report = WaitFor([](const test::StateReport& r) { return !test::HasValue(r, "message window"); });
        ASSERT_FALSE(test::HasValue(report, "message window")) << "OK did not close the hint";
        test::FocusWindow(m_display, m_window);
        WaitForKeyboardIn(mainTitle);
        QThread::msleep(1000);

        bool opened = Menu({"&Edit", "Convert MIDI to &ENF..."});
        if (!opened) {
            test::PressKeys(m_display, "Escape");
            QThread::msleep(500);
            opened = Menu({"&Edit", "Convert MIDI to &ENF..."});
        }
        ASSERT_TRUE(opened);
        report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "MIDI To ENF"); });
        ASSERT_TRUE(HasDialog(report, "MIDI To ENF")) << test::ReportValues(report, "dialog").join(", ").toStdString();
        QThread::msleep(500);
        if (!dialogPicture.isEmpty())
            KeepScreenPicture(dialogPicture);
        test::PressKeys(m_display, "Return");
        report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 2; });
        ASSERT_EQ(test::ReportValues(report, "document").size(), 2)
            << "dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString()
            << "; messages: " << test::ReportValues(report, "message").join(", ").toStdString();
        QThread::msleep(1000);
    }

    // File > Save As... of the new score, the file read back into `doc`.
    void SaveAndReadBack(const QString& saved, CQuillatone4Doc& doc)
    {
        ASSERT_TRUE(SaveAsByMenu(saved)) << "Save As wrote no file";
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(doc.OnOpenDocument(saved.toUtf8().constData()));
    }
};

TEST_F(MidiToScoreRoad, AMidiFileBecomesANewScoreThatSavesAndReadsBack)
{
    const QString midi = Path("Played.mid");
    const std::vector<test::PlayedNote> played = {{2, 118, 60},   {121, 117, 64}, {240, 120, 67},
                                                  {362, 118, 72}, {480, 240, 65}, {718, 242, 60}};
    test::WriteBytes(midi, test::SmfOf(4, 2, played));
    ConvertByMenu(midi, "midi-to-enf-dialog.png");
    if (HasFatalFailure())
        return;
    KeepScreenPicture("midi-to-enf-new-score.png");

    CQuillatone4Doc doc;
    SaveAndReadBack(Path("Converted.enf"), doc);
    if (HasFatalFailure())
        return;

    // Read back: one part, one staff, two measures of 4/4 whose notes sit
    // on the sixteenths' grid.
    ASSERT_NE(doc.GetMidi(), nullptr);
    ASSERT_EQ(doc.GetScore()->GetPartCount(), 1);
    CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetNumOfNoOssiaStaffs(), 1);
    std::vector<std::string> notes;
    for (const CMidiMeasure* measure : doc.GetMidi()->GetPart(0)->GetTrack(1)->GetMeasures())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                notes.push_back(std::to_string(note->GetAbsTime()) + "+" +
                                std::to_string(note->GetTotalDuration(kMidiDisplayTime)) + ":" +
                                std::to_string(note->GetPitch()));
    EXPECT_EQ(notes, (std::vector<std::string>{"0+120:60", "120+120:64", "240+120:67", "360+120:72", "480+240:65",
                                               "720+240:60"}));
}

TEST_F(MidiToScoreRoad, TwoHandsOfAPianoBecomeTrebleAndBassStavesInTheFilesKey)
{
    const QString midi = Path("TwoHands.mid");
    // D major: a melody over a bass line, a track for each hand.
    const test::SmfTrack right{{{0, 240, 74},
                                {240, 240, 73},
                                {480, 480, 78},
                                {960, 240, 76},
                                {1200, 240, 74},
                                {1440, 480, 81}},
                               0};
    const test::SmfTrack left{{{0, 480, 50}, {480, 480, 45}, {960, 480, 43}, {1440, 480, 38}}, 1};
    test::WriteBytes(midi, test::SmfFile(4, 2, {right, left}, {{0, 2}}));
    ConvertByMenu(midi, {});
    if (HasFatalFailure())
        return;
    KeepScreenPicture("midi-to-enf-two-hands.png");

    CQuillatone4Doc doc;
    SaveAndReadBack(Path("TwoHands.enf"), doc);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(doc.GetScore()->GetPartCount(), 1);
    CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfNoOssiaStaffs(), 2);
    const ClefType clefs[] = {kClefTreble, kClefBass};
    for (int staff = 0; staff < 2; ++staff) {
        SCOPED_TRACE(staff);
        const CMeasure* first = manager->GetNoOssiaStaffRef(staff)->GetMeasure(0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->GetClefForPos(0), nullptr);
        EXPECT_EQ(first->GetClefForPos(0)->GetClefType(), clefs[staff]);
        ASSERT_NE(first->GetKeySignature(), nullptr);
        EXPECT_EQ(first->GetKeySignature()->GetMidiKey(), 2);
    }
}

} // namespace
} // namespace qn
