// "File Settings" over a real score document: what the form opens with, a
// scripted run through every field, the refusals of OK, the opener's one
// undo step by whole saves, and the exported file read back by mido.
#include "../DialogScript.h"
#include "../PianoRollFixture.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "Dialogs/MidiEvents/MidiFileDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Settings/Voices.h"

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

namespace qn::test {
namespace {

class MidiFileDialogTest : public PianoRollTest
{
protected:
    CMidiPart* Part() const { return m_roll->GetDisplayedPart(); }
};

TEST_F(MidiFileDialogTest, OpensWithThePartsValuesAndHandsBackWhatTheUserChose)
{
    Open();
    CMidi* midi = m_doc->GetMidi();
    midi->GetDefaultTempoEvent()->SetBPM(120);
    struct Shown
    {
        QString tempo, timeBase, numerator, denominator, key, idSystem;
        bool major = false;
        int thumb = 0, low = 0, high = 0;
    } shown;
    int afterTyping[3] = {};
    int pageRight = 0, lineLeft = 0;
    CMidiFileDialog dialog(Part(), nullptr);
    const int result = RunScriptedDialog(dialog, [&](CDialog* d) {
        auto* tempo = FormChild<QLineEdit>(d, "lineEdit");
        auto* bar = FormChild<QScrollBar>(d, "scrollBar");
        shown = {tempo->text(),
                 FormChild<QComboBox>(d, "comboBoxTimeBase")->currentText(),
                 FormChild<QComboBox>(d, "comboBoxTimeSignNum")->currentText(),
                 FormChild<QComboBox>(d, "comboBoxTimeSignDen")->currentText(),
                 FormChild<QComboBox>(d, "comboBoxKeySign")->currentText(),
                 FormChild<QComboBox>(d, "comboBoxIdSystem")->currentText(),
                 FormChild<QRadioButton>(d, "radioButtonMajor")->isChecked(),
                 bar->value(), bar->minimum(), bar->maximum()};
        TypeInto(tempo, "450");
        afterTyping[0] = bar->minimum();
        afterTyping[1] = bar->maximum();
        afterTyping[2] = bar->value();
        TypeInto(tempo, "295");
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        pageRight = tempo->text().toInt();
        TypeInto(tempo, "20");
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        lineLeft = tempo->text().toInt();
        TypeInto(tempo, "96");
        FormChild<QComboBox>(d, "comboBoxTimeSignNum")->setCurrentIndex(5);
        FormChild<QComboBox>(d, "comboBoxTimeSignDen")->setCurrentIndex(3);
        FormChild<QComboBox>(d, "comboBoxKeySign")->setCurrentIndex(9);
        FormChild<QRadioButton>(d, "radioButtonMinor")->setChecked(true);
        FormChild<QComboBox>(d, "comboBoxTimeBase")->setCurrentText("240");
        FormChild<QComboBox>(d, "comboBoxIdSystem")->setCurrentIndex(3);
        PressButton(d, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(shown.tempo, QString("120"));
    EXPECT_EQ(shown.timeBase, QString::number(midi->GetDivision()));
    EXPECT_EQ(shown.numerator, QString("4"));
    EXPECT_EQ(shown.denominator, QString("4"));
    EXPECT_EQ(shown.key, QString("No Key Signature"));
    EXPECT_TRUE(shown.major);
    EXPECT_EQ(shown.idSystem, QString("General Midi"));
    EXPECT_EQ(shown.thumb, 120);
    EXPECT_EQ(shown.low, 20);
    EXPECT_EQ(shown.high, 300);
    EXPECT_EQ(afterTyping[0], 20) << "450 widens the range upward only";
    EXPECT_EQ(afterTyping[1], 450);
    EXPECT_EQ(afterTyping[2], 450) << "the thumb at the right end";
    EXPECT_EQ(pageRight, 305) << "the widened range stays while the dialog is open";
    EXPECT_EQ(lineLeft, 20) << "line left from 20 stays 20";
    EXPECT_EQ(dialog.m_nTempo, 96);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 6);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 8);
    EXPECT_EQ(dialog.GetKeySignature(), 2);
    EXPECT_EQ(dialog.m_nTonality, 1);
    EXPECT_EQ(dialog.GetDivision(), 240);
    EXPECT_EQ(dialog.m_nIdentSystem, 3);
}

TEST_F(MidiFileDialogTest, PageRightFrom295GivesTheEndOfTheUnwidenedRange)
{
    Open();
    int shown = 0;
    CMidiFileDialog dialog(Part(), nullptr);
    RunScriptedDialog(dialog, [&](CDialog* d) {
        TypeInto(FormChild<QLineEdit>(d, "lineEdit"), "295");
        FormChild<QScrollBar>(d, "scrollBar")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        shown = FormChild<QLineEdit>(d, "lineEdit")->text().toInt();
        PressButton(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(shown, 300);
}

// OK refuses values the file cannot carry with the range message; the
// dialog stays open until the value is mended.
TEST_F(MidiFileDialogTest, OkRefusesATimeBaseATempoOrASignatureOutOfRange)
{
    Open();
    struct Case
    {
        const char* name;
        std::function<void(CDialog*)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"time base 0", [](CDialog* d) { FormChild<QComboBox>(d, "comboBoxTimeBase")->setCurrentText("0"); },
         "Please enter an integer between 1 and 32767."},
        {"time base 40000", [](CDialog* d) { FormChild<QComboBox>(d, "comboBoxTimeBase")->setCurrentText("40000"); },
         "Please enter an integer between 1 and 32767."},
        {"time base not a number",
         [](CDialog* d) { FormChild<QComboBox>(d, "comboBoxTimeBase")->setCurrentText("fast"); },
         "Please enter an integer between 1 and 32767."},
        {"tempo emptied", [](CDialog* d) { FormChild<QLineEdit>(d, "lineEdit")->clear(); },
         "Please enter an integer between 1 and 60000."},
        {"no numerator", [](CDialog* d) { FormChild<QComboBox>(d, "comboBoxTimeSignNum")->setCurrentIndex(-1); },
         "Please enter an integer between 1 and 32."},
        {"no denominator", [](CDialog* d) { FormChild<QComboBox>(d, "comboBoxTimeSignDen")->setCurrentIndex(-1); },
         "Please enter an integer between 1 and 64."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        bool stayed = false;
        CMidiFileDialog dialog(Part(), nullptr);
        const int result = RunScriptedDialog(
            dialog,
            [&](CDialog* d) {
                c.spoil(d);
                PressButton(d, QDialogButtonBox::Ok);
                stayed = d->GetSafeHwnd() != nullptr && d->GetSafeHwnd()->isVisible();
                PressButton(d, QDialogButtonBox::Cancel);
            },
            &messages);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayed) << "the dialog stays open";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
    }
}

struct ApplyCase
{
    const char* name;
    bool withTrack;
};

// The opener: signature, key (by track or by system), tempo, time base and
// name set as one "Chagne file settings" step, exact under undo and redo.
TEST_F(MidiFileDialogTest, TheOpenerAppliesEverythingAsOneUndoStep)
{
    const ApplyCase cases[] = {{"key by track", true}, {"key by system", false}};
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        CMidiPart* part = Part();
        CMidiTrack* track = c.withTrack ? m_roll->GetDisplayedTrack() : nullptr;
        ScopedModalAnswerer answers([](const ModalRequest&) -> QVariant {
            return QVariant::fromValue(DialogModalAction([](CDialog* d) {
                TypeInto(FormChild<QLineEdit>(d, "lineEdit"), "90");
                FormChild<QComboBox>(d, "comboBoxTimeSignNum")->setCurrentIndex(2);
                FormChild<QComboBox>(d, "comboBoxTimeSignDen")->setCurrentIndex(3);
                FormChild<QComboBox>(d, "comboBoxKeySign")->setCurrentIndex(5);
                FormChild<QRadioButton>(d, "radioButtonMinor")->setChecked(true);
                FormChild<QComboBox>(d, "comboBoxTimeBase")->setCurrentText("240");
                FormChild<QComboBox>(d, "comboBoxIdSystem")->setCurrentIndex(2);
                PressButton(d, QDialogButtonBox::Ok);
            }));
        });
        ExpectOneStep([&] { m_roll->FileSettings(part, track); });
        CMidi* midi = m_doc->GetMidi();
        CMidiSystem* first = Part()->GetFirstSystem();
        EXPECT_EQ(first->GetNumerator(), 3);
        EXPECT_EQ(first->GetDenominator(), 8);
        EXPECT_EQ(midi->GetDivision(), 240);
        EXPECT_EQ(m_doc->GetScore()->GetVoices().m_nInstrSet, 2);
        const auto* tempo = dynamic_cast<const CMidiTempo*>(midi->GetLastTempoForTime(first->GetStartTime() + 1));
        ASSERT_NE(tempo, nullptr);
        EXPECT_EQ(tempo->GetTempo(), 60000000 / 90);
        // The staff's key: its track's, or the system's on any track.
        const CMidiMetaKeySignature* key = nullptr;
        for (int i = Part()->GetNumTracks(false) - 1; i >= 0 && key == nullptr; --i)
            key = dynamic_cast<const CMidiMetaKeySignature*>(first->GetKeySignature(i));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetKey(), -2);
        App()->CloseAllDocuments(1);
    }
}

TEST_F(MidiFileDialogTest, CancelChangesNothing)
{
    Open();
    const std::vector<char> before = SaveBytes(*m_doc->GetScore());
    const unsigned steps = m_doc->GetUndoManager().GetUndoStackLength();
    ScopedModalAnswerer answers([](const ModalRequest&) -> QVariant {
        return QVariant::fromValue(DialogModalAction([](CDialog* d) {
            FormChild<QComboBox>(d, "comboBoxTimeSignNum")->setCurrentIndex(2);
            PressButton(d, QDialogButtonBox::Cancel);
        }));
    });
    m_roll->FileSettings(Part(), nullptr);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), steps);
    EXPECT_EQ(FirstDifference(SaveBytes(*m_doc->GetScore()), before), "same");
}

// What a Standard MIDI File reader sees after the settings: the tempo meta
// event 0x51 holds 60,000,000 / BPM, the time signature 0x58 and the key
// signature 0x59 the chosen ones.
constexpr const char kReadMetas[] = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
seen = []
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        if t == 0 and m.type == 'set_tempo':
            seen.append('tempo %d' % m.tempo)
        if t == 0 and m.type == 'time_signature':
            seen.append('time %d/%d' % (m.numerator, m.denominator))
        if t == 0 and m.type == 'key_signature':
            seen.append('key %s' % m.key)
print(f.ticks_per_beat, ' '.join(sorted(set(seen))))
)";

TEST_F(MidiFileDialogTest, AMidiReaderSeesTheTempoAndTheSignatures)
{
    const QString python = FindPythonWithMido(m_dir.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mido is not installed";
    Open();
    CMidiFileSettings settings;
    settings.hasSystem = true;
    settings.numerator = 3;
    settings.denominator = 4;
    settings.key = 2;
    settings.minor = false;
    settings.tempo = 90;
    settings.division = 240;
    CMidiView::ApplyFileSettings(m_doc->GetMidi(), Part(), nullptr, settings);
    const QString file = m_dir.filePath("settings.mid");
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(m_doc->SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false));
    }
    const QString script = m_dir.filePath("metas.py");
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kReadMetas);
    out.close();
    const ProgramRun run = RunProgram(python, {script, file}, m_dir.path(), 60);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    EXPECT_EQ(QString::fromStdString(run.output).trimmed().toStdString(), "240 key D tempo 666666 time 3/4");
}

} // namespace
} // namespace qn::test
