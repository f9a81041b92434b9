// "Paste Special" from the piano roll: the form as a track view opens it,
// the repetitions' and the start time's arrows and typing, OK held back
// until a track is chosen, and each paste mode as one undo step by whole
// saves.
#include "../DialogScript.h"
#include "../PianoRollFixture.h"
#include "MIDI/Model/MidiModel.h"
#include "Dialogs/MidiEvents/MidiDialogLists.h"
#include "Dialogs/MidiEvents/MidiPasteDialog.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

namespace qn::test {
namespace {

void Arrow(CDialog* d, const char* bar, bool up)
{
    FormChild<QScrollBar>(d, bar)->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                                    : QAbstractSlider::SliderSingleStepAdd);
}

class MidiPasteDialogTest : public PianoRollTest
{
protected:
    // Copies the first note of the shown track.
    void CopyFirstNote()
    {
        m_doc->GetMidi()->UnselectAll(true);
        Notes().front()->Select();
        m_roll->OnEditCopy();
        m_doc->GetMidi()->UnselectAll(true);
    }
    int TrackCount() const { return m_roll->GetDisplayedPart()->GetNumTracks(false); }
};

TEST_F(MidiPasteDialogTest, ATrackViewOpensItAllIntoItsTrackWithTheChoiceOff)
{
    Open();
    CopyFirstNote();
    bool allToTrack = false, startFromEnabled = true, listEnabled = true, okEnabled = false;
    QString track, repetitions, start;
    ScopedModalAnswerer answers([&](const ModalRequest&) -> QVariant {
        return QVariant::fromValue(DialogModalAction([&](CDialog* d) {
            allToTrack = FormChild<QRadioButton>(d, "radioButtonAllToTrack")->isChecked();
            startFromEnabled = FormChild<QRadioButton>(d, "radioButtonStartFrom")->isEnabled();
            listEnabled = FormChild<QComboBox>(d, "comboBoxTrack")->isEnabled();
            track = FormChild<QComboBox>(d, "comboBoxTrack")->currentText();
            repetitions = FormChild<QLineEdit>(d, "lineEditRepetitions")->text();
            start = FormChild<QLineEdit>(d, "lineEditStartTime")->text();
            okEnabled = FormChild<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
            PressButton(d, QDialogButtonBox::Cancel);
        }));
    });
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    m_roll->OnEditPastespecial();
    EXPECT_TRUE(allToTrack);
    EXPECT_FALSE(startFromEnabled);
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(track.toStdString(), MidiTrackListName(Track()).GetString());
    EXPECT_EQ(repetitions, QString("1"));
    EXPECT_EQ(start.toStdString(), m_roll->GetDisplayedPart()->GetStringForTime(0).GetString());
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same") << "Cancel pastes nothing";
}

TEST_F(MidiPasteDialogTest, RepetitionsStayBetweenTheArrowsLimitsAndRefuseWhatIsNoCount)
{
    Open();
    struct Typed
    {
        const char* text;
        const char* left;
    };
    const Typed typed[] = {{"10", "10"}, {"007", "007"}, {"0", "1"}, {"000", "1"}, {"-", "1"}, {"a", "1"}};
    std::vector<std::string> left;
    QString up, down, startDown;
    unsigned int refusals = 0;
    CMidiPasteDialog dialog(m_roll->GetDisplayedPart(), nullptr);
    dialog.m_pTrack = Track();
    RunScriptedDialog(dialog, [&](CDialog* d) {
        auto* edit = FormChild<QLineEdit>(d, "lineEditRepetitions");
        const unsigned int before = CNumericEdit::GetRefusalCount();
        for (const Typed& t : typed) {
            edit->setText("1");
            edit->selectAll();
            edit->insert(QString::fromLatin1(t.text));
            left.push_back(edit->text().toStdString());
        }
        refusals = CNumericEdit::GetRefusalCount() - before;
        edit->setText("99");
        Arrow(d, "scrollBarRepetitions", true);
        Arrow(d, "scrollBarRepetitions", true);
        up = edit->text();
        edit->setText("250");
        Arrow(d, "scrollBarRepetitions", true);
        edit->setText("2");
        Arrow(d, "scrollBarRepetitions", false);
        Arrow(d, "scrollBarRepetitions", false);
        down = edit->text();
        Arrow(d, "scrollBarStartTime", false);
        startDown = FormChild<QLineEdit>(d, "lineEditStartTime")->text();
        edit->setText("250");
        PressButton(d, QDialogButtonBox::Ok);
    });
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i], typed[i].left) << typed[i].text;
    EXPECT_EQ(refusals, 4u);
    EXPECT_EQ(up, QString("100"));
    EXPECT_EQ(down, QString("1"));
    EXPECT_EQ(startDown.toStdString(), m_roll->GetDisplayedPart()->GetStringForTime(0).GetString())
        << "stepping down from 0 stays at 0";
    EXPECT_EQ(dialog.m_nRepetitions, 250u) << "a typed count above the arrows' 100 is taken";
}

TEST_F(MidiPasteDialogTest, OkWaitsForATrack)
{
    Open();
    bool before = true, after = false;
    int ended = 0;
    CMidiPasteDialog dialog(m_roll->GetDisplayedPart(), nullptr);
    const int result = RunScriptedDialog(dialog, [&](CDialog* d) {
        QPushButton* ok = FormChild<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok);
        before = ok->isEnabled();
        // A press that still arrives ends nothing.
        static_cast<CMidiPasteDialog*>(d)->OnOK();
        ended = d->GetSafeHwnd() != nullptr && d->GetSafeHwnd()->isVisible() ? 0 : 1;
        FormChild<QComboBox>(d, "comboBoxTrack")->setCurrentIndex(1);
        after = ok->isEnabled();
        ok->click();
    });
    EXPECT_FALSE(before);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(after);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_pTrack, m_roll->GetDisplayedPart()->GetTrack(1));
}

struct ModeCase
{
    const char* name;
    const char* radio;
    int repetitions;
    bool newTrack;
};

TEST_F(MidiPasteDialogTest, EachModeIsOneUndoStepAndOnlyTheFirstMakesATrack)
{
    const ModeCase cases[] = {
        {"new track", "radioButtonNew", 1, true},
        {"add", "radioButtonAdd", 2, false},
        {"replace", "radioButtonReplace", 1, false},
        {"make room", "radioButtonMove", 3, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        m_doc->GetMidi()->SetNoteSnap(22406);
        CopyFirstNote();
        const int tracks = TrackCount();
        const long quarter = m_doc->GetMidi()->GetDivision();
        long chosen = -1;
        ScopedModalAnswerer answers([&](const ModalRequest&) -> QVariant {
            return QVariant::fromValue(DialogModalAction([&](CDialog* d) {
                FormChild<QRadioButton>(d, c.radio)->click();
                FormChild<QLineEdit>(d, "lineEditRepetitions")->setText(QString::number(c.repetitions));
                // A start typed off the grid snaps to it on leaving the edit.
                PasteInto(FormChild<QLineEdit>(d, "lineEditStartTime"),
                          m_roll->GetDisplayedPart()->GetStringForTime(quarter * 4 + 7).GetString());
                chosen = static_cast<CMidiPasteDialog*>(d)->m_nStart;
                PressButton(d, QDialogButtonBox::Ok);
            }));
        });
        const size_t notes = Notes().size();
        ExpectOneStep([&] { m_roll->OnEditPastespecial(); });
        EXPECT_EQ(chosen, quarter * 4) << "snapped to the view's grid";
        EXPECT_EQ(TrackCount(), tracks + (c.newTrack ? 1 : 0));
        if (!c.newTrack && std::string(c.name) != "replace")
            EXPECT_GE(Notes().size(), notes + 1) << "pasted into the shown track";
        App()->CloseAllDocuments(1);
    }
}

} // namespace
} // namespace qn::test
