// Select: the tracks, voices and time range the form chooses become the
// model's selection on OK; "Full" takes every event of a track whatever
// its voice; the from and to times drag each other along.
#include "../DialogScript.h"
#include "../PianoRollFixture.h"
#include "../ProgramDefaults.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "Dialogs/MidiEvents/ColorListBox.h"
#include "Dialogs/MidiEvents/MidiSelectionDialog.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

namespace qn::test {
namespace {

class MidiSelectionDialogTest : public PianoRollTest
{
protected:
    // The selected events of the shown track: notes and others.
    std::pair<int, int> SelectedNotesAndOthers() const
    {
        int notes = 0, others = 0;
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            if (e->IsSelected())
                ++(dynamic_cast<CMidiNote*>(e) != nullptr ? notes : others);
        return {notes, others};
    }
    int NotesOfTrack() const
    {
        int notes = 0;
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            notes += dynamic_cast<CMidiNote*>(e) != nullptr ? 1 : 0;
        return notes;
    }
    // Runs the view's Select command with `act` answering in the dialog.
    void Run(const std::function<void(CDialog*)>& act)
    {
        ScopedModalAnswerer answers([&](const ModalRequest&) -> QVariant {
            return QVariant::fromValue(DialogModalAction(act));
        });
        m_roll->OnEditSelect();
    }
    static QListWidget* Tracks(CDialog* d) { return FormChild<QListWidget>(d, "listWidgetTracks"); }
    static QListWidget* Voices(CDialog* d) { return FormChild<QListWidget>(d, "listWidgetVoices"); }
};

TEST_F(MidiSelectionDialogTest, OkUntouchedSelectsAllOfTheTracksSelectedNow)
{
    Open();
    m_doc->GetMidi()->UnselectAll(true);
    Track()->Select();
    int rows = 0, selectedRows = 0, voiceRows = 0;
    bool voicesHidden = false;
    Run([&](CDialog* d) {
                  rows = Tracks(d)->count();
                  selectedRows = Tracks(d)->selectedItems().size();
                  voiceRows = Voices(d)->count();
                  voicesHidden = Voices(d)->isHidden() && FormChild<QCheckBox>(d, "checkBoxVoicesAll")->isChecked();
                  PressButton(d, QDialogButtonBox::Ok);
              });
    int tracks = 0;
    for (CMidiTrack* t = m_doc->GetMidi()->GetNextTrack(nullptr); t != nullptr; t = m_doc->GetMidi()->GetNextTrack(t))
        ++tracks;
    EXPECT_EQ(rows, tracks);
    EXPECT_EQ(selectedRows, 1);
    EXPECT_EQ(voiceRows, 4) << "a model with a score offers its four voices";
    EXPECT_TRUE(voicesHidden);
    EXPECT_EQ(SelectedNotesAndOthers().first, NotesOfTrack());
}

// Each voice's row is its number after a swatch of the voice's colour
// setting, drawn by the row itself.
TEST_F(MidiSelectionDialogTest, VoiceRowsShowTheVoiceColoursSettings)
{
    Open();
    ProgramDefaults program;
    const unsigned kSecondVoiceColour = 1555;
    const unsigned before = CGProperties::GetDword(kSecondVoiceColour, 0);
    App()->SetPropertyValue_dword(kSecondVoiceColour, 0x004080FF);
    std::vector<unsigned> colours;
    QStringList texts;
    QColor painted;
    Run([&](CDialog* d) {
        FormChild<QCheckBox>(d, "checkBoxVoicesAll")->setChecked(false);
        QListWidget* voices = Voices(d);
        for (int row = 0; row < voices->count(); ++row) {
            const auto address = voices->item(row)->data(Qt::UserRole).toULongLong();
            const auto* item = reinterpret_cast<const CColorListBox::Item*>(static_cast<std::uintptr_t>(address));
            colours.push_back(item != nullptr ? item->m_nColour : 0xFFFFFFFFu);
            texts << QString::fromUtf8(item != nullptr ? item->m_strText.GetString() : "");
        }
        voices->item(0)->setSelected(false);
        const QRect second = voices->visualItemRect(voices->item(1));
        const QImage picture = voices->viewport()->grab().toImage();
        painted = picture.pixelColor(second.left() + second.height() / 2, second.center().y());
        PressButton(d, QDialogButtonBox::Cancel);
    });
    App()->SetPropertyValue_dword(kSecondVoiceColour, before);
    EXPECT_EQ(colours, (std::vector<unsigned>{0x000000, 0x004080FF, 0x00CC00, 0xCC0000}));
    EXPECT_EQ(texts, (QStringList{"  1", "  2", "  3", "  4"}));
    EXPECT_EQ(painted, QColor(0xFF, 0x80, 0x40)) << painted.name().toStdString();
}

// The voice choice limits channel events within a range; with "Full" the
// whole track is taken whatever the voices say.
TEST_F(MidiSelectionDialogTest, ChosenVoicesLimitARangeButNotFull)
{
    struct Case
    {
        const char* name;
        bool full;
        int voiceRow;
        bool notesSelected;
    };
    const Case cases[] = {
        {"voice 1 in a range", false, 0, true},
        {"voice 2 in a range", false, 1, false},
        {"voice 2 with Full", true, 1, true},
    };
    Open();
    const QString end = m_doc->GetMidi()->GetStringForTime(m_doc->GetMidi()->GetTotalTicks()).GetString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc->GetMidi()->UnselectAll(true);
        Run([&](CDialog* d) {
                      Tracks(d)->item(Track()->GetIndex())->setSelected(true);
                      FormChild<QCheckBox>(d, "checkBoxVoicesAll")->setChecked(false);
                      // Unchecking "All" leaves the first row chosen.
                      Voices(d)->item(c.voiceRow)->setSelected(true);
                      if (c.voiceRow != 0)
                          Voices(d)->item(0)->setSelected(false);
                      if (c.full) {
                          FormChild<QCheckBox>(d, "checkBoxFullTime")->setChecked(true);
                      } else {
                          PasteInto(FormChild<QLineEdit>(d, "lineEditTimeFrom"),
                                    m_doc->GetMidi()->GetStringForTime(0).GetString());
                          PasteInto(FormChild<QLineEdit>(d, "lineEditTimeTo"), end);
                          // A range that is not the whole length.
                          FormChild<QScrollBar>(d, "scrollBarTimeTo")
                              ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                      }
                      PressButton(d, QDialogButtonBox::Ok);
                  });
        const int notes = SelectedNotesAndOthers().first;
        EXPECT_EQ(notes > 0, c.notesSelected) << notes;
    }
}

TEST_F(MidiSelectionDialogTest, FullOffMakesAnEmptyRangeAndATrackBringsTheWholeLengthBack)
{
    Open();
    m_doc->GetMidi()->UnselectAll(true);
    QString fromAfter, toAfter, toRestored;
    int selectedAfterEmpty = -1;
    const QString zero = m_doc->GetMidi()->GetStringForTime(0).GetString();
    const QString whole = m_doc->GetMidi()->GetStringForTime(m_doc->GetMidi()->GetTotalTicks()).GetString();
    Run([&](CDialog* d) {
        auto* full = FormChild<QCheckBox>(d, "checkBoxFullTime");
        full->setChecked(true);
        full->setChecked(false);
        fromAfter = FormChild<QLineEdit>(d, "lineEditTimeFrom")->text();
        toAfter = FormChild<QLineEdit>(d, "lineEditTimeTo")->text();
        selectedAfterEmpty = Tracks(d)->selectedItems().size();
        Tracks(d)->item(0)->setSelected(true);
        toRestored = FormChild<QLineEdit>(d, "lineEditTimeTo")->text();
        PressButton(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(fromAfter, zero);
    EXPECT_EQ(toAfter, zero);
    EXPECT_EQ(selectedAfterEmpty, 0) << "an empty range deselects every track";
    EXPECT_EQ(toRestored, whole);
}

TEST_F(MidiSelectionDialogTest, TheFromTimeDragsTheToTimeAlongAndTheReverse)
{
    Open();
    QString from, to, fromBack, toBack;
    Run([&](CDialog* d) {
        auto* full = FormChild<QCheckBox>(d, "checkBoxFullTime");
        full->setChecked(true);
        full->setChecked(false);
        // Both at 0: the from time up one step drags the to time along.
        FormChild<QScrollBar>(d, "scrollBarTimeFrom")->triggerAction(QAbstractSlider::SliderSingleStepSub);
        from = FormChild<QLineEdit>(d, "lineEditTimeFrom")->text();
        to = FormChild<QLineEdit>(d, "lineEditTimeTo")->text();
        FormChild<QScrollBar>(d, "scrollBarTimeTo")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        fromBack = FormChild<QLineEdit>(d, "lineEditTimeFrom")->text();
        toBack = FormChild<QLineEdit>(d, "lineEditTimeTo")->text();
        PressButton(d, QDialogButtonBox::Cancel);
    });
    const QString step = m_doc->GetMidi()->GetStringForTime(m_roll->GetSnapGrid()).GetString();
    const QString zero = m_doc->GetMidi()->GetStringForTime(0).GetString();
    EXPECT_EQ(from, step);
    EXPECT_EQ(to, step);
    EXPECT_EQ(toBack, zero);
    EXPECT_EQ(fromBack, zero) << "the to time down past the from time drags it back";
}

TEST_F(MidiSelectionDialogTest, AllSelectsEveryEventOfEveryTrackAndCloses)
{
    Open();
    m_doc->GetMidi()->UnselectAll(true);
    Run([&](CDialog* d) { FormChild<QPushButton>(d, "btnAll")->click(); });
    EXPECT_EQ(SelectedNotesAndOthers().first, NotesOfTrack());
}

TEST_F(MidiSelectionDialogTest, CancelKeepsTheSelection)
{
    Open();
    m_doc->GetMidi()->UnselectAll(true);
    Notes().front()->Select();
    Run([&](CDialog* d) {
                  FormChild<QCheckBox>(d, "checkBoxTracksAll")->setChecked(true);
                  PressButton(d, QDialogButtonBox::Cancel);
              });
    EXPECT_EQ(SelectedNotesAndOthers().first, 1);
}

} // namespace
} // namespace qn::test
