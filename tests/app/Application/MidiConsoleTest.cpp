// The MIDI console and its track strips over a score with its MIDI twin:
// the strips a model gives, each change made in a strip as one undoable
// step (compared by full saves before, after, undo and redo), refreshes that
// make no step, the master volume, the position slider; and Playback
// Setup's stored choice of devices.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "../score/MIDI/MidiTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../AppTestSupport.h"
#include "MIDI/Twin/TwinsOf.h"
#include "TestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "App/Application/PlaybackViews.h"
#include "App/Application/Quillatone4App.h"
#include "MIDI/Model/InstrumentList.h"
#include "UI/Console/Controls/MCButton.h"
#include "UI/Console/Controls/MCCheckBox.h"
#include "UI/Console/Controls/MCScrollBar.h"
#include "UI/Console/MidiConsole.h"
#include "Dialogs/MidiEvents/MidiDialogLists.h"
#include "Dialogs/Sound/MidiDeviceDialog.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "UI/Console/TrPlayCtrls.h"
#include "Mac/MacMFC/Controls/QNQtMidiConsoleChannelsWidget.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A score of one staff with a few notes, and its MIDI twin.
struct ConsoleScore
{
    explicit ConsoleScore(int systems = 1) : s(systems)
    {
        s.staff()->SetNameDirect(CString("Flute"));
        for (int i = 0; i < 3; ++i) {
            CVerticalEventChunk* event = s.AddEvent(s.measure(), 4000 + 8000 * i);
            s.AddNote(s.AddStem(event, 0), 0x8000 + i);
        }
        auto* midi = new CMidi;
        midi->CreateMidi(&s.doc);
        midi->SetNewCorrespondingScore(s.doc.GetScore());
        s.doc.SetMidi(midi);
    }
    CMidi* midi() { return s.doc.GetMidi(); }
    ChunkScore s;
};

class MidiConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own settings: declared without the profile, which
        // earlier tests of the program fill through the application's
        // persistent settings (the place, the colour mode).
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(CMidiConsole::kLeftSetting, false, 100);
        m_owner.CreateItem_int(CMidiConsole::kTopSetting, false, 100);
    }
    void TearDown() override { delete CMidiConsole::m_pInstance; }

    CMidiConsole* Open(CMidi* midi)
    {
        auto* console = new CMidiConsole(midi, nullptr);
        EXPECT_TRUE(console->Create(CMidiConsole::kFormId, nullptr));
        return console;
    }

    IPropertiesOwner m_owner;
    test::ScopedGlobalOwner m_global{&m_owner};
};

// Saves before, after, after undo and after redo: the change is one step
// that undo takes back to the bytes before and redo forward to those after.
void ExpectOneStep(ConsoleScore& score, const std::function<void()>& change)
{
    CUndoManager& undo = score.s.undo();
    const std::vector<char> before = SaveBytes(score.s.score());
    const unsigned int steps = undo.GetUndoStackLength();
    change();
    ASSERT_EQ(undo.GetUndoStackLength(), steps + 1) << "one step";
    const std::vector<char> after = SaveBytes(score.s.score());
    EXPECT_NE(after, before) << "the change is in the score";
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(test::FirstDifference(SaveBytes(score.s.score()), before), "same");
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(test::FirstDifference(SaveBytes(score.s.score()), after), "same");
}

CTrPlayCtrls* FirstStrip(CMidiConsole* console)
{
    const auto& strips = console->GetStripHost().GetStrips();
    return strips.empty() ? nullptr : strips.front().get();
}

template <class W>
W* Control(CTrPlayCtrls* strip, int kind)
{
    return qobject_cast<W*>(strip->GetWidget(kind));
}

TEST_F(MidiConsoleTest, AConsoleWithoutAModelShowsAnEmptyGridAndDisabledSliders)
{
    CMidiConsole* console = Open(nullptr);
    EXPECT_TRUE(console->GetStripHost().GetStrips().empty());
    EXPECT_EQ(console->GetChannels()->GetRowCount(), 0);
    EXPECT_FALSE(console->GetVolumeSlider()->isEnabled());
    EXPECT_FALSE(console->GetPositionSlider()->isEnabled());
    console->OnHScroll(CMidiConsole::kLineDown, 0, CMidiConsole::kVolumeSliderId);
    console->OnTimerPeriod();
    console->OnMidplayUpdate();
}

TEST_F(MidiConsoleTest, AStripPerUsedInstrumentWithItsControls)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    ASSERT_EQ(console->GetStripHost().GetStrips().size(), 1u) << "the tempo track has none";
    CTrPlayCtrls* strip = FirstStrip(console);
    EXPECT_EQ(Control<QLabel>(strip, kTrTrack)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QComboBox>(strip, kTrNameCombo)->currentText(), QStringLiteral("Flute"));
    auto* transpositions = Control<QComboBox>(strip, kTrTransposition);
    ASSERT_EQ(transpositions->count(), 49);
    EXPECT_EQ(transpositions->itemData(0).toInt(), 24);
    EXPECT_EQ(transpositions->itemData(48).toInt(), -24);
    EXPECT_EQ(transpositions->currentData().toInt(), 0);
    EXPECT_EQ(Control<QComboBox>(strip, kTrChannel)->count(), 16);
    EXPECT_EQ(Control<QComboBox>(strip, kTrProgram)->count(), 128);
    EXPECT_EQ(console->GetTranspositionBox()->count(), 49);
}

TEST_F(MidiConsoleTest, ChannelEntries)
{
    const struct
    {
        int channel;
        const char* text;
    } cases[] = {{0, " 1"}, {15, "16"}, {-1, ""}, {16, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ChannelEntryText(c.channel)), c.text) << c.channel;
}

TEST_F(MidiConsoleTest, PortBoxesListEveryDeviceAsALetterAndDisableThoseOutsideTheMask)
{
    std::vector<CMidiOutDev> devices;
    for (int id = -1; id < 4; ++id)
        devices.emplace_back(id);
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const std::vector<CMidiOutDev> kept = manager->GetDevices();
    const int mask = manager->GetOutputDeviceMask();
    manager->SetDevices(devices);
    QComboBox box;
    FillOutputDeviceCombo(manager, 0b0110, &box, 1, false, true);
    ASSERT_EQ(box.count(), 4) << "the placeholder is never listed";
    EXPECT_EQ(box.itemText(0), QStringLiteral("A"));
    EXPECT_EQ(box.itemText(3), QStringLiteral("D"));
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->item(0)->isEnabled());
    EXPECT_TRUE(model->item(1)->isEnabled());
    EXPECT_FALSE(model->item(2)->isEnabled());
    FillOutputDeviceCombo(manager, 0b0110, &box, 1, true, false);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemData(0).toInt(), -1) << "all devices first";
    manager->SetDevices(kept);
    manager->FollowCountedDevices();
    manager->SetOutputDeviceMask(mask);
}

TEST_F(MidiConsoleTest, ATypedNameIsOneChangeStaffNameStep)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    auto* box = Control<QComboBox>(strip, kTrNameCombo);
    ASSERT_NE(box->lineEdit(), nullptr);
    ExpectOneStep(score, [&] {
        // Typing makes no step; Return makes one.
        box->lineEdit()->setText(QStringLiteral("Piccolo"));
        box->lineEdit()->setText(QStringLiteral("Piccolo Flute"));
        emit box->lineEdit()->editingFinished();
    });
    EXPECT_EQ(std::string(score.s.staff()->GetName()), "Piccolo Flute");
    EXPECT_EQ(score.s.undo().GetLastOperation()->GetCaptionID(), kChangeStaffNameCaption);
}

// The automatic drum track's strip shows the program's own name in a name
// box that takes no other; the staff's strip keeps its box.
// The drum track's name is the program's own, and a kit is not
// transposed: both boxes are off on its strip, also once a recording ends.
// Its kit takes no mute or solo mark of its own either (no save keeps one):
// those boxes are off too.
TEST_F(MidiConsoleTest, TheDrumTracksNameTranspositionMuteAndSoloBoxesAreDisabled)
{
    ConsoleScore score;
    CDrumPatternList plan;
    plan.RemoveAll();
    plan.Add("Click 4_4", 0);
    {
        CScopedScoreAction action(&score.s.op(), 44156);
        score.s.score().SetDrumTrack(&score.s.op(), plan, &score.s.part());
    }
    ASSERT_NE(score.midi()->GetPart(0)->GetAutoDrumTrack(), nullptr);
    CMidiConsole* console = Open(score.midi());
    int drums = 0;
    int staves = 0;
    for (const auto& strip : console->GetStripHost().GetStrips()) {
        const bool isDrums = strip->GetTrack()->IsAutoDrums();
        (isDrums ? drums : staves) += 1;
        EXPECT_EQ(Control<QComboBox>(strip.get(), kTrNameCombo)->isEnabled(), !isDrums);
        EXPECT_EQ(Control<QComboBox>(strip.get(), kTrTransposition)->isEnabled(), !isDrums);
        EXPECT_EQ(Control<QCheckBox>(strip.get(), kTrMute)->isEnabled(), !isDrums);
        EXPECT_EQ(Control<QCheckBox>(strip.get(), kTrSolo)->isEnabled(), !isDrums);
    }
    EXPECT_EQ(drums, 1);
    EXPECT_GE(staves, 1);
    console->GetStripHost().Recording(1);
    console->GetStripHost().Recording(0);
    for (const auto& strip : console->GetStripHost().GetStrips())
        EXPECT_EQ(Control<QComboBox>(strip.get(), kTrTransposition)->isEnabled(), !strip->GetTrack()->IsAutoDrums());
}

TEST_F(MidiConsoleTest, VolumeAndPanWhileStoppedAreUndoableControllerSteps)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    const struct
    {
        int kind;
        int value;
        int label;
        const char* text;
    } cases[] = {{kTrVolume, 90, kTrVolumeLabel, "90"}, {kTrPan, 20, kTrPanLabel, "-44"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ExpectOneStep(score, [&] { Control<QSlider>(strip, c.kind)->setValue(c.value); });
        EXPECT_EQ(Control<QLabel>(strip, c.label)->text(), QString::fromLatin1(c.text));
        const int now = c.kind == kTrVolume ? strip->GetInstrument()->GetVolume() : strip->GetInstrument()->GetPan();
        EXPECT_EQ(now, c.value);
    }
}

TEST_F(MidiConsoleTest, ASliderDragWhileStoppedIsOneStep)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    auto* slider = Control<QSlider>(strip, kTrVolume);
    ExpectOneStep(score, [&] {
        emit slider->sliderPressed();
        for (int value : {80, 70, 60})
            slider->setValue(value);
        emit slider->sliderReleased();
    });
    EXPECT_EQ(strip->GetInstrument()->GetVolume(), 60);
}

TEST_F(MidiConsoleTest, MuteAndSoloAreUndoableSteps)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    // The mute records the instrument's volume at time 0 (a controller the
    // score did not have).
    ExpectOneStep(score, [&] { Control<QCheckBox>(strip, kTrMute)->click(); });
    EXPECT_TRUE(strip->GetInstrument()->GetMute());
}

TEST_F(MidiConsoleTest, AProgramChoiceIsOneStep)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    auto* programs = Control<QComboBox>(strip, kTrProgram);
    const int other = (programs->currentIndex() + 40) % 128;
    ExpectOneStep(score, [&] { programs->setCurrentIndex(other); });
    EXPECT_EQ(strip->GetInstrument()->GetBasicInstrument(), other);
}

TEST_F(MidiConsoleTest, TheVoiceButtonOutsidePartColoursSaysWhyAndChangesNothing)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    std::vector<QString> texts;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        texts.push_back(request.text);
        return QVariant(IDOK);
    });
    const std::vector<char> before = SaveBytes(score.s.score());
    Control<QPushButton>(strip, kTrVoice)->click();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Changing of voice color is available only"))) << texts[0].toStdString();
    EXPECT_EQ(test::FirstDifference(SaveBytes(score.s.score()), before), "same");
}

TEST_F(MidiConsoleTest, InPartColoursTheVoiceButtonChangesTheTemplateColourAsOneStep)
{
    m_owner.CreateItem_dword(160, false, 2);
    ConsoleScore score;
    CVoices voices = score.s.score().GetVoices();
    if (voices.m_nCount == 0)
        voices.AddVoice();
    score.s.staff()->SetTemplateIndexDirect(0);
    voices.m_aVoices[0].crColor = RGB(255, 0, 0);
    score.s.score().SetVoices(&voices);
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    auto* button = Control<QPushButton>(strip, kTrVoice);
    EXPECT_EQ(button->text(), QStringLiteral(" 1"));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background: rgb(255, 0, 0);"))) << button->styleSheet().toStdString();

    const struct
    {
        const char* name;
        QVariant answer;
        bool step;
    } cases[] = {
        {"cancelled", QVariant(QColor()), false},
        {"the same colour", QVariant(QColor(255, 0, 0)), false},
        {"yellow", QVariant(QColor(255, 255, 0)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> asked;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            asked.push_back(request.text);
            return c.answer;
        });
        const std::vector<char> before = SaveBytes(score.s.score());
        const unsigned int steps = score.s.undo().GetUndoStackLength();
        if (c.step)
            ExpectOneStep(score, [&] { button->click(); });
        else
            button->click();
        EXPECT_EQ(asked, std::vector<QString>({QStringLiteral("CColorDialog")}));
        if (!c.step) {
            EXPECT_EQ(score.s.undo().GetUndoStackLength(), steps);
            EXPECT_EQ(test::FirstDifference(SaveBytes(score.s.score()), before), "same");
        }
    }
    EXPECT_EQ(score.s.score().GetVoices().m_aVoices[0].crColor, RGB(255, 255, 0));
    EXPECT_EQ(strip->GetInstrument()->GetColor(), RGB(255, 255, 0));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background: rgb(255, 255, 0);; color: rgb(0, 0, 0);")))
        << "the strips follow the new colour";
}

// The theme's looks: the separator's colour and the graphical tool
// buttons' style sheet on Set Default Tempo and Restore Defaults.
TEST_F(MidiConsoleTest, TheTopRowWearsTheThemesToolButtonsAndSeparator)
{
    const CTheme* theme = CTheme::Get();
    ASSERT_NE(theme, nullptr);
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    QWidget* window = console->GetWindow();
    ASSERT_NE(window, nullptr);
    for (const char* name : {"btnTempo", "btnRestoreDefault"}) {
        SCOPED_TRACE(name);
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->styleSheet(), theme->GetGraphicalToolButtonStyleSheet());
        EXPECT_FALSE(button->styleSheet().isEmpty());
    }
    auto* frame = window->findChild<QFrame*>(QStringLiteral("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->styleSheet(),
              QStringLiteral("color: ") + theme->GetPaletteColor(CTheme::PaletteRole::Dark).name());
}

TEST_F(MidiConsoleTest, TheStripsAndTheTransportWearTheConsolesOwnControls)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    for (int kind : {kTrLock, kTrMute, kTrSolo}) {
        SCOPED_TRACE(kind);
        CMCCheckBox* box = strip->GetCheckBox(kind);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetSafeHwnd(), strip->GetWidget(kind));
        EXPECT_TRUE(strip->GetWidget(kind)->styleSheet().contains(QStringLiteral("option_"))) << "icon 647968";
    }
    for (int kind : {kTrVolume, kTrPan}) {
        SCOPED_TRACE(kind);
        CMCScrollBar* bar = strip->GetScrollBar(kind);
        ASSERT_NE(bar, nullptr);
        int min = -1;
        int max = -1;
        bar->GetScrollRange(&min, &max);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 127);
        EXPECT_TRUE(strip->GetWidget(kind)->styleSheet().contains(QStringLiteral("faderBar"))) << "slider set 647969";
    }
    EXPECT_EQ(strip->GetScrollBar(kTrVolume)->GetScrollPos(), strip->GetInstrument()->GetVolume());
    // Return in the name box is the name's: the voice button is no default button.
    EXPECT_FALSE(Control<QPushButton>(strip, kTrVoice)->autoDefault());

    // A real press on the mute box inverts it once and is one step.
    auto* mute = Control<QCheckBox>(strip, kTrMute);
    ExpectOneStep(score, [&] { QTest::mouseClick(mute, Qt::LeftButton, Qt::NoModifier, mute->rect().center()); });
    EXPECT_TRUE(strip->GetInstrument()->GetMute());
    EXPECT_TRUE(mute->isChecked());

    ASSERT_NE(console->GetPlayButton(), nullptr);
    EXPECT_EQ(console->GetPlayButton()->GetBitmapSet(), 0);
    EXPECT_EQ(console->GetStopButton()->GetBitmapSet(), 0);
    EXPECT_TRUE(console->GetPlayButton()->GetSafeHwnd()->styleSheet().contains(QStringLiteral("play_up.svg")));
    EXPECT_TRUE(console->GetStopButton()->GetSafeHwnd()->styleSheet().contains(QStringLiteral("stop_grey.svg")));
    EXPECT_TRUE(console->GetRewindButton()->GetSafeHwnd()->styleSheet().contains(QStringLiteral("rewind_up.svg")));
}

// A MIDI file's track (no staff) renamed in its strip: one step on its
// name event, which the exported file carries; undo and redo give back the
// file's bytes.
TEST_F(MidiConsoleTest, AMidiFilesTrackIsRenamedAsOneStep)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiNote* note = d.AddNote(part->GetTrack(1)->GetMeasure(0), 0, 60);
    note->SetInstrument(d.midi->CreateInstrumentForChannel(2));
    CMidiConsole* console = Open(d.midi);
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    auto* edit = Control<QLineEdit>(strip, kTrNameEdit);
    ASSERT_NE(edit, nullptr);
    const std::vector<unsigned char> before = CMidiFileWriter(d.midi).WriteToMemory(0);
    const unsigned int steps = d.undo().GetUndoStackLength();
    edit->setText(QStringLiteral("Cello"));
    emit edit->editingFinished();
    emit edit->editingFinished();
    ASSERT_EQ(d.undo().GetUndoStackLength(), steps + 1) << "one step, the second finish changes nothing";
    EXPECT_EQ(std::string(part->GetTrack(1)->GetName()), "Cello");
    const std::vector<unsigned char> after = CMidiFileWriter(d.midi).WriteToMemory(0);
    const std::string bytes(after.begin(), after.end());
    EXPECT_NE(bytes.find(std::string("\xFF\x03\x05" "Cello", 8)), std::string::npos);
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), before);
    ASSERT_TRUE(d.undo().Redo());
    EXPECT_EQ(CMidiFileWriter(d.midi).WriteToMemory(0), after);
}

// What the strips changed, as another program reads the saved MIDI file:
// volume and pan controllers at tick 0, the track's name and its program.
TEST_F(MidiConsoleTest, ThePlayedFileCarriesTheStripsChangesAsMidoReadsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mido is not installed";
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    Control<QSlider>(strip, kTrVolume)->setValue(90);
    Control<QSlider>(strip, kTrPan)->setValue(20);
    auto* programs = Control<QComboBox>(strip, kTrProgram);
    const int program = (programs->currentIndex() + 40) % 128;
    programs->setCurrentIndex(program);
    // A name that no instrument template has: a template's name would
    // bring the template's program along.
    auto* name = Control<QComboBox>(strip, kTrNameCombo);
    name->lineEdit()->setText(QStringLiteral("Solo Piccolo"));
    emit name->lineEdit()->editingFinished();

    const QString file = folder.filePath("console.mid");
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(score.s.doc.SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false));
    }
    const QString script = folder.filePath("read.py");
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("import sys, mido\n"
              "f = mido.MidiFile(sys.argv[1])\n"
              "for t in f.tracks:\n"
              "    tick = 0\n"
              "    for m in t:\n"
              "        tick += m.time\n"
              "        if m.type == 'control_change' and m.control in (7, 10):\n"
              "            print('cc', m.control, m.value, tick)\n"
              "        elif m.type == 'track_name' and m.name:\n"
              "            print('name', m.name)\n"
              "        elif m.type == 'program_change':\n"
              "            print('program', m.program, tick)\n");
    out.close();
    const ProgramRun run = RunProgram(python, {script, file}, folder.path(), 60);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    const QString read = QString::fromStdString(run.output);
    EXPECT_TRUE(read.contains(QStringLiteral("cc 7 90 0"))) << run.output;
    EXPECT_TRUE(read.contains(QStringLiteral("cc 10 20 0"))) << run.output;
    EXPECT_TRUE(read.contains(QStringLiteral("name Solo Piccolo"))) << run.output;
    EXPECT_TRUE(read.contains(QStringLiteral("program %1 0").arg(program))) << run.output;
}

TEST_F(MidiConsoleTest, RefreshesByKindMakeNoStep)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    ASSERT_NE(FirstStrip(console), nullptr);
    const std::vector<char> before = SaveBytes(score.s.score());
    const unsigned int steps = score.s.undo().GetUndoStackLength();
    for (long long code : {0, 13, 14, 15, 16, 17, 18})
        console->OnUpdateData(code);
    CTrPlayCtrls::UpdateAllInstances(nullptr, 0, kTrKindCount - 1);
    EXPECT_EQ(score.s.undo().GetUndoStackLength(), steps);
    EXPECT_EQ(test::FirstDifference(SaveBytes(score.s.score()), before), "same");
}

TEST_F(MidiConsoleTest, RecordingDisablesTheTranspositionBoxesAndItsEndEnablesThem)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    CTrPlayCtrls* strip = FirstStrip(console);
    ASSERT_NE(strip, nullptr);
    console->GetStripHost().Recording(1);
    EXPECT_FALSE(Control<QComboBox>(strip, kTrTransposition)->isEnabled());
    console->GetStripHost().Recording(0);
    EXPECT_TRUE(Control<QComboBox>(strip, kTrTransposition)->isEnabled());
}

TEST_F(MidiConsoleTest, MasterVolumeInPerCentOfTheDeviceVolumes)
{
    ConsoleScore score;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    const std::vector<CMidiOutDev> kept = manager->GetDevices();
    const int mask = manager->GetOutputDeviceMask();
    std::vector<CMidiOutDev> devices;
    for (int id = -1; id < 2; ++id)
        devices.emplace_back(id);
    manager->SetDevices(devices);
    manager->SetOutputDeviceMask(0b10);
    CMidiConsole* console = Open(score.midi());
    const struct
    {
        int volume;
        int percent;
    } reads[] = {{65535, 100}, {32767, 50}, {0, 0}};
    for (const auto& r : reads) {
        score.midi()->SetLVol(r.volume, 1);
        score.midi()->SetRVol(r.volume, 1);
        console->UpdateGeneralVol();
        EXPECT_EQ(console->GetVolumeLabel()->text(), QStringLiteral("%1%").arg(r.percent)) << r.volume;
    }
    const struct
    {
        int percent;
        int volume;
    } writes[] = {{100, 65535}, {50, 32767}};
    for (const auto& w : writes) {
        console->ChangeGeneralVol(w.percent);
        EXPECT_EQ(score.midi()->GetLVol(1), w.volume);
        EXPECT_EQ(score.midi()->GetRVol(1), w.volume);
    }
    // Two devices: the largest volume shows, a move sets both.
    manager->SetOutputDeviceMask(0b110);
    devices.emplace_back(1);
    manager->SetDevices(devices);
    manager->SetOutputDeviceMask(0b110);
    score.midi()->SetLVol(10000, 1);
    score.midi()->SetRVol(65535, 2);
    console->UpdateGeneralVol();
    EXPECT_EQ(console->GetVolumeLabel()->text(), QStringLiteral("100%"));
    console->ChangeGeneralVol(50);
    for (int n : {1, 2}) {
        EXPECT_EQ(score.midi()->GetLVol(n), 32767);
        EXPECT_EQ(score.midi()->GetRVol(n), 32767);
    }
    manager->SetDevices(kept);
    manager->FollowCountedDevices();
    manager->SetOutputDeviceMask(mask);
}

TEST_F(MidiConsoleTest, DraggingThePositionMovesOnlyTheLabelUntilTheRelease)
{
    ConsoleScore score;
    CMidiConsole* console = Open(score.midi());
    QSlider* slider = console->GetPositionSlider();
    const long division = score.midi()->GetDivision();
    slider->setMaximum(static_cast<int>(division * 16));
    const int before = slider->value();
    console->OnHScroll(CMidiConsole::kThumbTrack, static_cast<int>(division * 5 + 7), CMidiConsole::kPositionSliderId);
    EXPECT_TRUE(console->IsDragging());
    EXPECT_EQ(slider->value(), before) << "the slider stays while dragging";
    EXPECT_EQ(console->GetPositionLabel()->text(), QStringLiteral("2:2")) << "whole quarters in 4/4";
    console->OnTimerPeriod();
    console->OnHScroll(CMidiConsole::kThumbPosition, static_cast<int>(division * 5 + 7),
                       CMidiConsole::kPositionSliderId);
    EXPECT_FALSE(console->IsDragging());
    EXPECT_EQ(slider->value(), division * 5);
}

TEST_F(MidiConsoleTest, TheTempoShownIsTheScoresInForceAtThePlayPosition)
{
    // A score whose tempo marks say 60, then 90 from its second system:
    // stopped, the console shows the tempo the music plays at from the
    // place playback would start (it once showed 120 whatever the score
    // said), and follows the position.
    ConsoleScore score(2);
    CMidiSystem* first = MeasureTwinOf(score.s.measure(0))->GetSystem();
    CMidiSystem* second = MeasureTwinOf(score.s.measure(1))->GetSystem();
    ASSERT_NE(first, second);
    CScoreOperator& op = score.s.op();
    op.BeginOperation(44069);
    second->OpChangeTempoOnMeasureStart(&op, CMidiTempo::BPMToMidiTempo(90));
    op.FinishOperation();
    // The first mark stands a little after the first note, as an imported
    // direction may: its tempo is the one the music starts at.
    auto* mark = new CMidiTempo(score.midi()->GenID());
    mark->SetTimes(13, 13);
    mark->InsertSelfToMeasure(first->GetTempoMeasure());
    mark->SetTempo(CMidiTempo::BPMToMidiTempo(60));
    CMidiConsole* console = Open(score.midi());
    auto* label = console->GetWindow()->findChild<QLabel*>(QStringLiteral("labelTempoValue"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("60"));
    QSlider* slider = console->GetPositionSlider();
    slider->setMaximum(static_cast<int>(second->GetStartTime() + 4 * score.midi()->GetDivision()));
    console->OnHScroll(CMidiConsole::kThumbPosition, static_cast<int>(second->GetStartTime() + 1),
                       CMidiConsole::kPositionSliderId);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("90")) << "the second system's tempo";
    console->OnHScroll(CMidiConsole::kThumbPosition, 0, CMidiConsole::kPositionSliderId);
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("60")) << "back at the start";
}

TEST_F(MidiConsoleTest, StoredPlaceIsRestored)
{
    m_owner.SetHiddenPropertyValue_int(CMidiConsole::kLeftSetting, 240);
    m_owner.SetHiddenPropertyValue_int(CMidiConsole::kTopSetting, 180);
    CMidiConsole* console = Open(nullptr);
    EXPECT_EQ(console->GetWindow()->pos(), QPoint(240, 180));
}

// ---- Playback Setup ----

std::vector<CMidiOutDev> Named(const std::vector<const char*>& names)
{
    std::vector<CMidiOutDev> devices;
    devices.emplace_back(-1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        devices.emplace_back(static_cast<int>(i));
        std::strncpy(const_cast<char*>(devices.back().GetCaps().szPname), names[i], 31);
    }
    return devices;
}

TEST(PlaybackSetup, StoredNamesGiveTheMask)
{
    const std::vector<CMidiOutDev> devices =
        Named({"Soundfont A", "Soundfont B", "Soundfont C", "Soundfont D", "Audio Units", "Port", "Port"});
    const struct
    {
        const char* what;
        const char* stored;
        unsigned int mask;
    } cases[] = {
        {"nothing stored: slots A and B", "", 0b110},
        {"names", "Soundfont C\nAudio Units\n", 0b101000},
        {"an unknown name is skipped", "Nothing\nSoundfont D\n", 0b10000},
        {"a duplicate name finds the first", "Port\n", 0b1000000},
        {"no name found: the last device", "Gone\n", 0b10000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMidiDeviceDialog::MaskFromNames(devices, CString(c.stored)), c.mask) << c.what;
}

TEST(PlaybackSetup, RowTexts)
{
    const struct
    {
        int id;
        const char* name;
        const char* text;
    } cases[] = {{0, "Soundfont A", "A\tSoundfont"},
                 {5, "Midi Through", "F\tMidi Through"},
                 {6, "My Soundfont Port", "G\tSoundfont"},
                 {25, "Port", "Z\tPort"},
                 {30, "Port", "Z\tPort"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CMidiDeviceDialog::RowText(c.id, c.name)), c.text) << c.id;
}


// The devices of the Playback Setup runs: the placeholder, the four slots,
// the plug-in host and one port.
std::vector<CMidiOutDev> SetupDevices()
{
    return Named({"Soundfont A", "Soundfont B", "Soundfont C", "Soundfont D", "Audio Units", "Port One"});
}

class PlaybackSetupDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMidiDeviceDialog::SetDeviceSource(&SetupDevices);
        App()->WriteProfileString(CMidiDeviceDialog::kSection, CMidiDeviceDialog::kEntry, nullptr);
        m_manager = CMidiInstrumentManager::GetInstance();
        m_devices = m_manager->GetDevices();
        m_mask = m_manager->GetOutputDeviceMask();
    }
    void TearDown() override
    {
        CMidiDeviceDialog::SetDeviceSource(nullptr);
        App()->WriteProfileString(CMidiDeviceDialog::kSection, CMidiDeviceDialog::kEntry, nullptr);
        m_manager->SetDevices(m_devices);
        m_manager->FollowCountedDevices();
        m_manager->SetOutputDeviceMask(m_mask);
        delete CMidiConsole::m_pInstance;
    }

    // Runs the dialog; `act` plays the user, then the dialog is cancelled
    // when still open.
    int Run(const std::function<void(CMidiDeviceDialog*, Ui::CMidiDeviceDlg&)>& act)
    {
        CMidiDeviceDialog dialog(nullptr);
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog) {
                boxes.push_back(request.text.toStdString());
                return QVariant(IDOK);
            }
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                auto* setup = static_cast<CMidiDeviceDialog*>(running);
                act(setup, *setup->Form());
                if (running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible())
                    setup->Form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
            }));
        });
        return dialog.DoModal();
    }
    static std::vector<int> Checked(const Ui::CMidiDeviceDlg& form)
    {
        std::vector<int> rows;
        for (int row = 0; row < form.listOutput->count(); ++row)
            if (form.listOutput->item(row)->checkState() == Qt::Checked)
                rows.push_back(row);
        return rows;
    }
    static std::string Stored()
    {
        return std::string(App()->GetProfileString(CMidiDeviceDialog::kSection, CMidiDeviceDialog::kEntry, ""));
    }

    std::vector<std::string> boxes;
    CMidiInstrumentManager* m_manager = nullptr;
    std::vector<CMidiOutDev> m_devices;
    int m_mask = 0;
};

TEST_F(PlaybackSetupDialog, NothingStoredOpensWithSlotsAAndBAndTheFirstSlotsPage)
{
    Run([](CMidiDeviceDialog*, Ui::CMidiDeviceDlg& form) {
        ASSERT_EQ(form.listOutput->count(), 6) << "the placeholder is not listed";
        EXPECT_EQ(form.listOutput->item(0)->text(), QStringLiteral("A\tSoundfont"));
        EXPECT_EQ(form.listOutput->item(5)->text(), QStringLiteral("F\tPort One"));
        EXPECT_EQ(Checked(form), (std::vector<int>{0, 1}));
        EXPECT_EQ(form.listOutput->currentRow(), 0);
        EXPECT_EQ(form.settingsWidget->currentIndex(), CMidiDeviceDialog::kSoundfontPage);
        EXPECT_EQ(form.labelSettings->text(), QStringLiteral("Soundfont (Port A)"));
        form.listOutput->setCurrentRow(4);
        EXPECT_EQ(form.settingsWidget->currentIndex(), CMidiDeviceDialog::kPluginPage);
        form.listOutput->setCurrentRow(5);
        EXPECT_EQ(form.settingsWidget->currentIndex(), CMidiDeviceDialog::kEmptyPage);
        EXPECT_EQ(form.labelSettings->text(), QStringLiteral("Port One (Port F)"));
    });
    EXPECT_EQ(Stored(), "") << "Cancel stores nothing";
}

TEST_F(PlaybackSetupDialog, ApplyStoresTheCheckedNamesAndReopensTheDevices)
{
    Run([&](CMidiDeviceDialog*, Ui::CMidiDeviceDlg& form) {
        form.listOutput->item(1)->setCheckState(Qt::Unchecked);
        form.listOutput->item(5)->setCheckState(Qt::Checked);
        form.buttonBox->button(QDialogButtonBox::Apply)->click();
        EXPECT_TRUE(form.listOutput->isVisible()) << "Apply leaves the dialog open";
    });
    EXPECT_EQ(Stored(), "Soundfont A\nPort One\n");
    EXPECT_EQ(m_manager->GetOutputDeviceMask(), 0b1000010);
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 0b1000010u);
    // Opened again: the stored choice.
    Run([](CMidiDeviceDialog*, Ui::CMidiDeviceDlg& form) { EXPECT_EQ(Checked(form), (std::vector<int>{0, 5})); });
}

TEST_F(PlaybackSetupDialog, ApplyTellsEveryOpenScoreDocumentAndRefreshesTheConsole)
{
    ConsoleScore score;
    App()->GetScoreTemplate()->AddDocument(&score.s.doc);
    score.midi()->SetGlobalLock(true);
    // The console is open over the document, with no frame active (the
    // dialog runs over the main window).
    InstallPlaybackViews();
    struct ScoreView : CView
    {
        void OnDraw(CDC*) override {}
    } scoreView;
    score.s.doc.m_bAutoDelete = 0;
    score.s.doc.AddView(&scoreView);
    score.s.doc.OnMidiConsole();
    ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
    const int requests = score.s.doc.GetInstrumentList().GetAssignmentRequests();

    Run([&](CMidiDeviceDialog*, Ui::CMidiDeviceDlg& form) {
        form.listOutput->item(5)->setCheckState(Qt::Checked);
        form.buttonBox->button(QDialogButtonBox::Apply)->click();
    });
    App()->GetScoreTemplate()->RemoveDocument(&score.s.doc);

    EXPECT_EQ(score.s.doc.GetInstrumentList().GetAssignmentRequests(), requests + 1)
        << "the instruments are assigned again on the new devices";
    // No plug-in host among the devices: one instrument no longer plays all.
    EXPECT_FALSE(score.midi()->IsGlobalLock());
    // The console opened again over the new devices, on the same document.
    CMidiConsole* console = CMidiConsole::m_pInstance;
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetMidi(), score.midi());
    ASSERT_NE(console->GetWindow(), nullptr);
    EXPECT_TRUE(console->GetWindow()->isVisible());
    ASSERT_NE(console->GetChannels(), nullptr);
    EXPECT_FALSE(console->GetChannels()->GetLockBtn()->isChecked()) << "the console shows the document's state";
    // The reports the reopening posted run while the model is still there.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    delete CMidiConsole::m_pInstance;
    SetMidiPlaybackViews({});
    score.s.doc.RemoveView(&scoreView);
}

TEST_F(PlaybackSetupDialog, OneDeviceAtLeastAndRefreshDropsWhatWasNotApplied)
{
    const int end = Run([&](CMidiDeviceDialog*, Ui::CMidiDeviceDlg& form) {
        form.listOutput->item(0)->setCheckState(Qt::Unchecked);
        form.listOutput->item(3)->setCheckState(Qt::Checked);
        form.btnRefresh->click();
        EXPECT_EQ(Checked(form), (std::vector<int>{0, 1})) << "the stored marks again";
        for (int row = 0; row < form.listOutput->count(); ++row)
            form.listOutput->item(row)->setCheckState(Qt::Unchecked);
        form.buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(Stored(), "Soundfont A\n") << "no check mark: slot A";
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace qn
