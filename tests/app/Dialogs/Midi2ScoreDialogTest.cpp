// "MIDI To ENF": what the form opens with, the "None" switch, the two end
// modes, the grids in ticks, and that every pair of grids the user picks
// ends in a pair that agrees (never looping between the two lists).
#include "../DialogScript.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "MIDI/Model/MidiModel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

namespace qn::test {
namespace {

struct Opened
{
    bool smooth = false, divide = false, tupletsHidden = false, byChannel = false, byChannelEnabled = false;
    bool endModeNoteOff = false, justify = false, shortenEnabled = true;
    QString endLabel, noteOn, noteOff, measures, systems, voices;
    int systemsEntries = 0;
};

Opened OpenAndRead(CMidi* midi, int systemsCount = 0)
{
    CMidi2ScoreDialog dialog(midi);
    dialog.m_nSystemsPerPageCount = systemsCount;
    Opened seen;
    RunScriptedDialog(dialog, [&](CDialog* d) {
        seen.smooth = FormChild<QCheckBox>(d, "checkBox5")->isChecked();
        seen.divide = FormChild<QCheckBox>(d, "checkBox4")->isChecked();
        seen.tupletsHidden = FormChild<QCheckBox>(d, "checkBox2")->isHidden();
        seen.byChannel = FormChild<QCheckBox>(d, "checkBox3")->isChecked();
        seen.byChannelEnabled = FormChild<QCheckBox>(d, "checkBox3")->isEnabled();
        seen.endModeNoteOff = FormChild<QRadioButton>(d, "radioButton4")->isChecked();
        seen.justify = FormChild<QRadioButton>(d, "radioButton8")->isChecked();
        seen.shortenEnabled = FormChild<QRadioButton>(d, "radioButton6")->isEnabled();
        seen.endLabel = FormChild<QLabel>(d, "label1")->text();
        seen.noteOn = FormChild<QComboBox>(d, "comboBox1")->currentText();
        seen.noteOff = FormChild<QComboBox>(d, "comboBox2")->currentText();
        seen.measures = FormChild<QComboBox>(d, "comboBox3")->currentText();
        seen.systems = FormChild<QComboBox>(d, "comboBox4")->currentText();
        seen.systemsEntries = FormChild<QComboBox>(d, "comboBox4")->count();
        seen.voices = FormChild<QComboBox>(d, "comboBox5")->currentText();
        PressButton(d, QDialogButtonBox::Cancel);
    });
    return seen;
}

TEST(Midi2ScoreDialogTest, OpensWithTheDefaultsOfAFormatZeroModel)
{
    CMidi midi;
    const Opened seen = OpenAndRead(&midi);
    EXPECT_TRUE(seen.smooth);
    EXPECT_TRUE(seen.divide);
    EXPECT_TRUE(seen.tupletsHidden);
    EXPECT_TRUE(seen.endModeNoteOff);
    EXPECT_EQ(seen.endLabel, QString("NoteOff"));
    EXPECT_TRUE(seen.justify);
    EXPECT_FALSE(seen.shortenEnabled);
    EXPECT_EQ(seen.noteOn, QString("1/16"));
    EXPECT_EQ(seen.noteOff, QString("1/16"));
    EXPECT_EQ(seen.measures, QString("3"));
    EXPECT_EQ(seen.systems, QString("Auto"));
    EXPECT_EQ(seen.systemsEntries, 1);
    EXPECT_EQ(seen.voices, QString("1"));
    EXPECT_TRUE(seen.byChannel);
    EXPECT_TRUE(seen.byChannelEnabled);
}

TEST(Midi2ScoreDialogTest, AFormatOneModelHasNoVoicesByChannelAndTheSystemCountsAreOffered)
{
    CMidi midi;
    midi.m_bFormat1 = true;
    const Opened seen = OpenAndRead(&midi, 4);
    EXPECT_FALSE(seen.byChannel);
    EXPECT_FALSE(seen.byChannelEnabled);
    EXPECT_EQ(seen.systemsEntries, 5);
    EXPECT_EQ(seen.systems, QString("Auto"));
}

TEST(Midi2ScoreDialogTest, NoneSwitchesQuantizationOffAndBackToSixteenths)
{
    CMidi midi;
    CMidi2ScoreDialog dialog(&midi);
    bool noneChecked = false, listsEnabled = true;
    QString onAfterNone, offAfterNone, onAfterBack, offAfterBack;
    const int result = RunScriptedDialog(dialog, [&](CDialog* d) {
        // Choosing "1/128" as the note-on grid is choosing no quantization.
        FormChild<QComboBox>(d, "comboBox1")->setCurrentIndex(CMidi2ScoreDialog::kNoGrid);
        noneChecked = FormChild<QCheckBox>(d, "checkBox1")->isChecked();
        listsEnabled = FormChild<QComboBox>(d, "comboBox1")->isEnabled() ||
                       FormChild<QComboBox>(d, "comboBox2")->isEnabled();
        onAfterNone = FormChild<QComboBox>(d, "comboBox1")->currentText();
        offAfterNone = FormChild<QComboBox>(d, "comboBox2")->currentText();
        FormChild<QCheckBox>(d, "checkBox1")->click();
        onAfterBack = FormChild<QComboBox>(d, "comboBox1")->currentText();
        offAfterBack = FormChild<QComboBox>(d, "comboBox2")->currentText();
        PressButton(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(noneChecked);
    EXPECT_FALSE(listsEnabled);
    EXPECT_EQ(onAfterNone, QString("1/128"));
    EXPECT_EQ(offAfterNone, QString("1/128"));
    EXPECT_EQ(onAfterBack, QString("1/16"));
    EXPECT_EQ(offAfterBack, QString("1/16"));
    EXPECT_EQ(dialog.m_bNoQuantization, 0);
    EXPECT_EQ(dialog.m_nNoteOnGrid, CMidi2ScoreDialog::kDefaultGrid);
}

TEST(Midi2ScoreDialogTest, TheEndModeRelabelsTheSecondGridAndFreesTheDurationHandling)
{
    CMidi midi;
    CMidi2ScoreDialog dialog(&midi);
    QString durationLabel, noteOffLabel;
    bool shortenInDurationMode = false, shortenInNoteOffMode = true;
    RunScriptedDialog(dialog, [&](CDialog* d) {
        FormChild<QRadioButton>(d, "radioButton5")->click();
        durationLabel = FormChild<QLabel>(d, "label1")->text();
        shortenInDurationMode = FormChild<QRadioButton>(d, "radioButton6")->isEnabled();
        FormChild<QRadioButton>(d, "radioButton6")->click();
        FormChild<QRadioButton>(d, "radioButton5")->click();  // stays on durations for OK
        PressButton(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(durationLabel, QString("NoteDuration"));
    EXPECT_TRUE(shortenInDurationMode);
    EXPECT_EQ(dialog.m_nEndMode, 1);
    EXPECT_EQ(dialog.m_nDurationHandling, 0);

    CMidi2ScoreDialog again(&midi);
    RunScriptedDialog(again, [&](CDialog* d) {
        FormChild<QRadioButton>(d, "radioButton5")->click();
        FormChild<QRadioButton>(d, "radioButton4")->click();
        noteOffLabel = FormChild<QLabel>(d, "label1")->text();
        shortenInNoteOffMode = FormChild<QRadioButton>(d, "radioButton6")->isEnabled();
        PressButton(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(noteOffLabel, QString("NoteOff"));
    EXPECT_FALSE(shortenInNoteOffMode);
    EXPECT_EQ(again.m_nEndMode, 0);
}

TEST(Midi2ScoreDialogTest, GridsAreCountedInTheModelsTicks)
{
    CMidi midi;
    midi.SetDivision(120);
    CMidi2ScoreDialog dialog(&midi);
    const struct
    {
        int index;
        long ticks;
    } grids[] = {{0, 3}, {1, 480}, {3, 120}, {5, 40}, {6, 30}, {7, 20}, {9, 10}, {-1, 3}, {10, 3}};
    for (const auto& grid : grids)
        EXPECT_EQ(dialog.GetNoteRes(grid.index), grid.ticks) << CMidi2ScoreDialog::GridText(grid.index);
    dialog.m_nNoteOnGrid = 6;
    dialog.m_nNoteOffGrid = 5;
    EXPECT_EQ(dialog.GetResNoteOn(), 30);
    EXPECT_EQ(dialog.GetResNoteOffDur(), 40);
}

// The grid list runs coarse to fine with each triplet after its plain
// value; a duration grid finer than the note-on grid is refused ("1/128"
// as the duration grid leaves durations as played).
int Fineness(int index)
{
    static const int rank[] = {100, 10, 20, 30, 40, 45, 50, 55, 60, 65};
    return rank[index];
}

TEST(Midi2ScoreDialogTest, EveryPairOfGridsEndsInAPairThatAgrees)
{
    CMidi midi;
    CMidi2ScoreDialog dialog(&midi);
    std::vector<std::string> faults;
    RunScriptedDialog(dialog, [&](CDialog* d) {
        auto* on = FormChild<QComboBox>(d, "comboBox1");
        auto* off = FormChild<QComboBox>(d, "comboBox2");
        auto* none = FormChild<QCheckBox>(d, "checkBox1");
        for (int first = 0; first < CMidi2ScoreDialog::kGridCount; ++first)
            for (int second = 0; second < CMidi2ScoreDialog::kGridCount; ++second)
                for (bool onFirst : {true, false}) {
                    if (none->isChecked())
                        none->click();
                    (onFirst ? on : off)->setCurrentIndex(first);
                    if (!none->isChecked())
                        (onFirst ? off : on)->setCurrentIndex(second);
                    const auto* m = static_cast<CMidi2ScoreDialog*>(d);
                    const bool agrees = m->m_nNoteOnGrid == on->currentIndex() &&
                                        m->m_nNoteOffGrid == off->currentIndex() &&
                                        (m->m_nNoteOnGrid == 0 ? m->m_nNoteOffGrid == 0
                                                               : m->m_nNoteOffGrid == 0 ||
                                                                     Fineness(m->m_nNoteOffGrid) <=
                                                                         Fineness(m->m_nNoteOnGrid));
                    if (!agrees)
                        faults.push_back(std::to_string(first) + (onFirst ? " on, " : " off, ") +
                                         std::to_string(second) + " -> " + std::to_string(m->m_nNoteOnGrid) + "/" +
                                         std::to_string(m->m_nNoteOffGrid));
                }
        PressButton(d, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(faults.empty()) << faults.size() << " pairs, first: " << (faults.empty() ? "" : faults.front());
}

TEST(Midi2ScoreDialogTest, AnEighthTripletAgainstAQuarterSettlesOnEighths)
{
    CMidi midi;
    CMidi2ScoreDialog dialog(&midi);
    RunScriptedDialog(dialog, [&](CDialog* d) {
        FormChild<QComboBox>(d, "comboBox2")->setCurrentIndex(3);  // "1/4"
        FormChild<QComboBox>(d, "comboBox1")->setCurrentIndex(5);  // "1/8 Triplet"
        PressButton(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.m_nNoteOnGrid, 4);
    EXPECT_EQ(dialog.m_nNoteOffGrid, 4);
}

} // namespace
} // namespace qn::test
