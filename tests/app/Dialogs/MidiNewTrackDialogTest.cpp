// "Choose track to record": which tracks are offered, the one-hand and
// two-hand layouts, Add Track as one undo step, and what the dialog hands
// back after OK.
#include "../AppTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiNewTrackDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>
#include <string>

namespace qn {
namespace {

constexpr unsigned kMidiModes = CQuillatone4App::kModeMidiDocument | CQuillatone4Doc::kModeMidiDocumentToo;

// A MIDI document: one part with its tempo track and track 1.
std::unique_ptr<CQuillatone4Doc> MidiDocument()
{
    test::App()->SetModeBits(kMidiModes);
    test::RecordingAnswerer answers(IDCANCEL);
    auto doc = std::make_unique<CQuillatone4Doc>();
    EXPECT_TRUE(doc->OnNewDocument());
    test::App()->ClearModeBits(kMidiModes);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return doc;
}

// Runs the dialog; `act` plays the user and ends it.
int RunDialog(CMidiNewTrackDialog& dialog, const std::function<void(CDialog*, QWidget*)>& act)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& r) -> QVariant {
        if (r.kind != ModalRequest::Kind::Dialog)
            return QVariant(IDOK);
        return QVariant::fromValue(DialogModalAction([&](CDialog* running) { act(running, running->GetSafeHwnd()); }));
    });
    return dialog.DoModal();
}

void Ok(QWidget* w)
{
    w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

TEST(MidiNewTrackDialogTest, TheTempoTrackIsOfferedOnlyBeforeTheSplitAndNeverTheDrumTrack)
{
    const auto doc = MidiDocument();
    CMidi* midi = doc->GetMidi();
    ASSERT_NE(nullptr, midi);
    CMidiTrack* tempo = midi->GetNextTrack(nullptr);
    ASSERT_TRUE(tempo->IsTempoTrack());
    EXPECT_EQ(2u, CMidiNewTrackDialog::RecordableTracks(midi).size());
    EXPECT_EQ(tempo, CMidiNewTrackDialog::GetFirstTrack(midi, false));
    midi->m_bFormat1 = true;
    ASSERT_EQ(1u, CMidiNewTrackDialog::RecordableTracks(midi).size());
    EXPECT_FALSE(CMidiNewTrackDialog::RecordableTracks(midi)[0]->IsTempoTrack());
    EXPECT_EQ(midi->GetNextTrack(tempo), CMidiNewTrackDialog::GetFirstTrack(midi, true));
    CMidiTrack* drums = midi->GetNextPart(nullptr)->AddAutoDrumTrack();
    if (drums != nullptr)
        for (CMidiTrack* t : CMidiNewTrackDialog::RecordableTracks(midi))
            EXPECT_NE(drums, t);
    EXPECT_TRUE(CMidiNewTrackDialog::RecordableTracks(nullptr).empty());
}

TEST(MidiNewTrackDialogTest, OneHandLayoutAndAddTrackAsOneUndoStep)
{
    CSyncProgressScope sync;
    const auto doc = MidiDocument();
    CMidi* midi = doc->GetMidi();
    midi->m_bFormat1 = true;
    CMidiPart* part = midi->GetNextPart(nullptr);
    const int before = part->GetNumTracks();
    CMidiNewTrackDialog dialog(doc.get());
    bool rightShown = true;
    int rows = 0;
    std::string selected;
    EXPECT_EQ(IDOK, RunDialog(dialog, [&](CDialog*, QWidget* w) {
        rightShown = w->findChild<QListWidget*>("listTrack2")->isVisibleTo(w);
        rows = w->findChild<QListWidget*>("listTrack1")->count();
        w->findChild<QLineEdit*>("editNewTrack")->setText("Melody");
        w->findChild<QPushButton*>("btnAddTrack")->click();
        const auto items = w->findChild<QListWidget*>("listTrack1")->selectedItems();
        selected = items.isEmpty() ? "" : items.first()->text().toStdString();
        Ok(w);
    }));
    EXPECT_FALSE(rightShown);
    EXPECT_EQ(1, rows);
    EXPECT_EQ("Melody", selected);
    ASSERT_EQ(before + 1, part->GetNumTracks());
    ASSERT_NE(nullptr, dialog.GetLeftTrack());
    EXPECT_EQ(CString("Melody"), dialog.GetLeftTrack()->GetName());
    EXPECT_EQ(part->GetTrack(before), dialog.GetLeftTrack()) << "right after the track chosen";
    EXPECT_EQ(dialog.GetLeftTrack(), dialog.GetRightTrack());
    EXPECT_TRUE(doc->GetUndoManager().Undo());
    EXPECT_EQ(before, part->GetNumTracks()) << "one step";
}

TEST(MidiNewTrackDialogTest, TwoHandsChooseASecondTrackAndTheSplitKey)
{
    CSyncProgressScope sync;
    const auto doc = MidiDocument();
    CMidi* midi = doc->GetMidi();
    const std::vector<CMidiTrack*> tracks = CMidiNewTrackDialog::RecordableTracks(midi);
    ASSERT_EQ(2u, tracks.size());
    struct Case
    {
        const char* what;
        bool twoHands;
        int splitRow;  // -1: as opened
        int split;
    };
    for (const Case& c : {Case{"two hands, split as opened", true, -1, 60}, Case{"two hands at key 48", true, 127 - 48, 48},
                          Case{"one hand after all", false, -1, 60}}) {
        CMidiNewTrackDialog dialog(doc.get());
        dialog.SetTwoHandMode(true);
        bool rightEnabledAtStart = true;
        std::string splitText;
        EXPECT_EQ(IDOK, RunDialog(dialog, [&](CDialog*, QWidget* w) {
            auto* right = w->findChild<QListWidget*>("listTrack2");
            rightEnabledAtStart = right->isEnabled();
            splitText = w->findChild<QComboBox*>("comboBox")->currentText().toStdString();
            if (c.twoHands) {
                w->findChild<QCheckBox*>("checkBox")->setChecked(true);
                right->setCurrentRow(1);
                right->item(1)->setSelected(true);
            }
            if (c.splitRow >= 0)
                w->findChild<QComboBox*>("comboBox")->setCurrentIndex(c.splitRow);
            Ok(w);
        })) << c.what;
        EXPECT_FALSE(rightEnabledAtStart) << c.what;
        EXPECT_EQ("C-5", splitText) << c.what;
        EXPECT_EQ(tracks[0], dialog.GetLeftTrack()) << c.what;
        EXPECT_EQ(c.twoHands ? tracks[1] : tracks[0], dialog.GetRightTrack()) << c.what;
        EXPECT_EQ(c.split, dialog.GetSplitPitch()) << c.what;
    }
}

} // namespace
} // namespace qn
