// The symbol property dialogs run for real through the modal seam: each
// opens with the members its opener fills, a scripted interaction changes
// its controls, and OK (or Cancel) gives the members back; the defaults
// they keep in hidden properties; the line-thickness box's drawing.
#include "../AppTestSupport.h"
#include "../ProgramDefaults.h"

#include "Dialogs/SymbolProperties/AltEndRepDlg.h"
#include "Dialogs/SymbolProperties/ArpeggioPropDlg.h"
#include "Dialogs/SymbolProperties/BarlinePropertiesDlg.h"
#include "Dialogs/SymbolProperties/DynaChunkPropDlg.h"
#include "Dialogs/SymbolProperties/KeySignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/LineThickBox.h"
#include "Dialogs/SymbolProperties/PartNameDlg.h"
#include "Dialogs/Instruments/SelectPresetsDlg.h"
#include "Dialogs/SymbolProperties/StemPropDlg.h"
#include "Dialogs/SymbolProperties/TimeSignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/TrillPropDlg.h"
#include "Dialogs/SymbolProperties/TupletPropertiesDlg.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Pagging/PropertyDefaults.h"
#include "Score/Spanning/SpanningSettings.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::Click;

template <typename W>
W* DialogChild(CDialog* dialog, const char* name)
{
    W* widget = dialog->GetSafeHwnd()->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs the dialog with `script` acting on its form (which ends it with a
// click of OK or Cancel); the end code.  Message boxes shown meanwhile are
// kept in `messages` and answered with OK.
int RunSymbolDialog(CDialog& dialog, const std::function<void(CDialog*)>& script, std::vector<std::string>* messages = nullptr)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox) {
            if (messages != nullptr)
                messages->push_back(request.text.toStdString());
            return QVariant(1);
        }
        return QVariant::fromValue(DialogModalAction(script));
    });
    return dialog.DoModal();
}

bool IsShownIn(CDialog* dialog, const char* name)
{
    QWidget* widget = dialog->GetSafeHwnd()->findChild<QWidget*>(QString::fromLatin1(name));
    return widget != nullptr && !widget->isHidden();
}

bool IsEnabledIn(CDialog* dialog, const char* name)
{
    QWidget* widget = dialog->GetSafeHwnd()->findChild<QWidget*>(QString::fromLatin1(name));
    return widget != nullptr && widget->isEnabled();
}

// --- Alternative ending --------------------------------------------------------------

TEST(SymbolPropertyDialogs, TheEndingBoxesShowAndRebuildTheLowEightBitsOnly)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        std::vector<int> tick;
        uint32_t result;
    };
    const Case cases[] = {
        {"none, OK", 0, {}, 0},
        {"1 and 2", 0, {1, 2}, 3},
        {"1 of 1 and 3 cleared", 5, {1}, 4},
        {"a high bit passes", 0x100 | 1, {1, 8}, 0x100 | 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAltEndRepDlg dialog;
        dialog.m_nMask = c.mask;
        std::vector<bool> shown;
        const int end = RunSymbolDialog(dialog, [&](CDialog* d) {
            EXPECT_EQ(d->GetSafeHwnd()->windowTitle().toStdString(), "Repeats");
            for (int i = 1; i <= 8; ++i) {
                const std::string name = "checkBox" + std::to_string(i);
                shown.push_back(DialogChild<QCheckBox>(d, name.c_str())->isChecked());
            }
            for (int i : c.tick)
                DialogChild<QCheckBox>(d, ("checkBox" + std::to_string(i)).c_str())->click();
            Click(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(end, IDOK);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], (c.mask & (1u << i)) != 0) << i;
        EXPECT_EQ(dialog.m_nMask, c.result);
    }
}

// --- Key and time signatures ---------------------------------------------------------

TEST(SymbolPropertyDialogs, TheKeyListShowsTheIndexAndGivesTheChoiceBack)
{
    struct Case
    {
        int index;
        const char* shown;
        const char* choose;
        int chosen;
    };
    for (const Case& c : {Case{7, "-", "3b", 4}, Case{4, "3b", "3#", 10}, Case{14, "7#", "-", 7}}) {
        SCOPED_TRACE(c.shown);
        CKeySignaturePropertiesDlg dialog;
        dialog.index = c.index;
        std::string shown;
        EXPECT_EQ(RunSymbolDialog(dialog,
                      [&](CDialog* d) {
                          auto* combo = DialogChild<QComboBox>(d, "combo1");
                          shown = combo->currentText().toStdString();
                          combo->setCurrentText(QString::fromLatin1(c.choose));
                          DialogChild<QCheckBox>(d, "check1")->setChecked(true);
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.index, c.chosen);
        EXPECT_TRUE(dialog.check);
    }
}

TEST(SymbolPropertyDialogs, ATimeSignatureOpensAsItsTextAndATypedTextIsReadOrRefused)
{
    struct Case
    {
        int num;
        int denom;
        const char* shown;
        const char* typed;
        bool accepted;
        int resultNum;
        int resultDenom;
    };
    const Case cases[] = {
        {3, 4, "3/4", "3/4", true, 3, 4},
        {5, 4, "5/4", "5/4", true, 5, 4},
        {4, 0, "C", " c ", true, 4, 0},
        {2, 0, "C|", "C|", true, 2, 0},
        {3, 4, "3/4", "c|", true, 2, 0},
        {3, 4, "3/4", "7/8", true, 7, 8},
        {3, 4, "3/4", "4", true, 4, 4},
        {3, 4, "3/4", "-3/4", true, 3, 4},
        {3, 4, "3/4", "3/5", false, 3, 4},
        {3, 4, "3/4", "3/0", false, 3, 4},
        {3, 4, "3/4", "3", false, 3, 4},
        {3, 4, "3/4", "C |", false, 3, 4},
        {3, 4, "3/4", "0/4", false, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CTimeSignaturePropertiesDlg dialog;
        dialog.numerator = c.num;
        dialog.denominator = c.denom;
        std::string shown;
        bool stayed = false;
        std::vector<std::string> messages;
        const int end = RunSymbolDialog(
            dialog,
            [&](CDialog* d) {
                auto* combo = DialogChild<QComboBox>(d, "combo1");
                shown = combo->currentText().toStdString();
                combo->setCurrentText(QString::fromLatin1(c.typed));
                Click(d, QDialogButtonBox::Ok);
                stayed = d->GetSafeHwnd() != nullptr && d->GetSafeHwnd()->isVisible();
                if (stayed)
                    Click(d, QDialogButtonBox::Cancel);
            },
            &messages);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(end, c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(stayed, !c.accepted);
        EXPECT_EQ(messages.size(), c.accepted ? 0u : 1u);
        EXPECT_EQ(dialog.numerator, c.resultNum);
        EXPECT_EQ(dialog.denominator, c.resultDenom);
    }
}

// --- Tuplet ----------------------------------------------------------------------------

TEST(SymbolPropertyDialogs, ATripletOpensWithTheValueNumberHiddenAndTheSymbolRowDisabled)
{
    CTupletPropertiesDlg dialog;
    dialog.first = 3;
    dialog.second = 2;
    dialog.singleNumber = true;
    std::vector<int> shown;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      auto* division = DialogChild<QNQtSpinBox>(d, "spin1");
                      auto* value = DialogChild<QNQtSpinBox>(d, "spin2");
                      shown = {division->value(), value->value(), division->minimum(), division->maximum(),
                               value->minimum(), value->maximum()};
                      EXPECT_TRUE(DialogChild<QCheckBox>(d, "check1")->isChecked());
                      EXPECT_FALSE(IsEnabledIn(d, "check2"));
                      EXPECT_FALSE(IsEnabledIn(d, "combo6"));
                      division->setValue(5);
                      value->setValue(400);
                      DialogChild<QCheckBox>(d, "check1")->setChecked(false);
                      DialogChild<QComboBox>(d, "combo1")->setCurrentIndex(1);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 100, 1, 100}));
    EXPECT_EQ(dialog.first, 5);
    EXPECT_EQ(dialog.second, 100);
    EXPECT_FALSE(dialog.singleNumber);
    EXPECT_EQ(dialog.allTuplets, 1);
    EXPECT_EQ(dialog.subsequent, 0);
    EXPECT_FALSE(dialog.hidden);
}

// --- Barline -----------------------------------------------------------------------------

TEST(SymbolPropertyDialogs, TheBarlineDialogDisablesWhatTheOpenerDoesNotAllowAndKeepsItsValues)
{
    struct Case
    {
        const char* name;
        bool lock;
        bool split;
        int repeat;
    };
    for (const Case& c : {Case{"closing repeat, line end, play as written", false, false, 0},
                          Case{"opening repeat", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        CBarlinePropertiesDlg dialog;
        dialog.lockEnabled = c.lock;
        dialog.splitEnabled = c.split;
        dialog.leftRepeat = c.repeat;
        dialog.lockIndex = 1;
        dialog.property2Index = 2;
        dialog.property3Index = 3;
        dialog.hidden = true;
        EXPECT_EQ(RunSymbolDialog(dialog,
                      [&](CDialog* d) {
                          EXPECT_EQ(d->GetSafeHwnd()->windowTitle().toStdString(), "Measure Properties");
                          for (const char* name : {"combo1", "static2", "static3"})
                              EXPECT_EQ(IsEnabledIn(d, name), c.lock) << name;
                          EXPECT_EQ(IsEnabledIn(d, "check2"), c.split);
                          for (const char* name : {"combo2", "static1"})
                              EXPECT_EQ(IsEnabledIn(d, name), c.repeat != 0) << name;
                          EXPECT_EQ(DialogChild<QComboBox>(d, "combo2")->currentText().toStdString(), "5");
                          EXPECT_EQ(DialogChild<QComboBox>(d, "combo6")->currentIndex(), 2);
                          EXPECT_TRUE(DialogChild<QCheckBox>(d, "check1")->isChecked());
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(dialog.lockIndex, 1);
        EXPECT_EQ(dialog.property2Index, 2);
        EXPECT_EQ(dialog.property3Index, 3);
        EXPECT_TRUE(dialog.hidden);
        EXPECT_FALSE(dialog.split);
    }
}

// --- Arpeggio and trill ---------------------------------------------------------------------

TEST(SymbolPropertyDialogs, ArpeggioValuesDecodeToFivePositionsAndEncodeAsThirtySeconds)
{
    struct Case
    {
        int stored;
        int position;
    };
    for (const Case& c : {Case{0, 0}, Case{32, 1}, Case{64, 2}, Case{96, 3}, Case{128, 4}, Case{48, 2},
                          Case{160, 2}, Case{-32, 2}, Case{1, 2}, Case{0x7FFFFFFF, 2}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CArpeggioPropDlg::PositionOf(c.stored), c.position);
    }
    const int stored[] = {0, 32, 64, 96, 128, 128, 128};
    for (int p = 0; p <= 4; ++p)
        EXPECT_EQ(CArpeggioPropDlg::StoredOf(p), stored[p]);
    EXPECT_EQ(CArpeggioPropDlg::StoredOf(-1), 128);
}

TEST(SymbolPropertyDialogs, AnArpeggioOfFortyEightOpensAtTheMiddleAndResetSurvivesCancel)
{
    const test::ProgramDefaults settings;
    SetIntSetting(kArpeggioDurationProperty, true, 96);
    CArpeggioPropDlg dialog;
    dialog.SetValue(48);
    int opened = -1;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      opened = DialogChild<QSlider>(d, "slider1")->value();
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(dialog.GetValue(), 64);
    EXPECT_EQ(dialog.value, 64);

    CArpeggioPropDlg again;
    again.SetValue(0);
    int defaulted = -1;
    EXPECT_EQ(RunSymbolDialog(again,
                  [&](CDialog* d) {
                      DialogChild<QPushButton>(d, "btnDefault")->click();
                      defaulted = DialogChild<QSlider>(d, "slider1")->value();
                      DialogChild<QPushButton>(d, "btnResetDefaults")->click();
                      EXPECT_EQ(DialogChild<QSlider>(d, "slider1")->value(), 3);
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(defaulted, 3);
    EXPECT_EQ(GetIntSetting(kArpeggioDurationProperty, true, -1), 32);
}

TEST(SymbolPropertyDialogs, TrillExamplesFollowTheLevel)
{
    struct Case
    {
        int level;
        std::array<int, 5> counts;
    };
    for (const Case& c : {Case{1, {4, 2, 2, 2, 2}}, Case{8, {32, 16, 8, 4, 2}}, Case{32, {128, 64, 32, 16, 8}},
                          Case{5, {20, 10, 6, 4, 2}}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(CTrillPropDlg::Examples(c.level), c.counts);
    }
}

TEST(SymbolPropertyDialogs, TheTrillSliderSpinAndExamplesAgreeAndFutureFilesStoreTheLevel)
{
    const test::ProgramDefaults settings;
    SetIntSetting(kTrillSpeedSetting, true, 20);
    CTrillPropDlg dialog;
    dialog.value = 40;
    std::vector<std::string> seen;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      auto* slider = DialogChild<QSlider>(d, "slider1");
                      auto* spin = DialogChild<QNQtSpinBox>(d, "spinBox");
                      EXPECT_EQ(slider->value(), 32);
                      EXPECT_EQ(spin->value(), 32);
                      slider->setValue(8);
                      EXPECT_EQ(spin->value(), 8);
                      seen.push_back(DialogChild<QLabel>(d, "example1")->text().toStdString());
                      seen.push_back(DialogChild<QLabel>(d, "example5")->text().toStdString());
                      spin->setValue(1);
                      EXPECT_EQ(slider->value(), 1);
                      seen.push_back(DialogChild<QLabel>(d, "example3")->text().toStdString());
                      DialogChild<QPushButton>(d, "btnDefault")->click();
                      EXPECT_EQ(slider->value(), 20);
                      EXPECT_EQ(spin->value(), 20);
                      DialogChild<QCheckBox>(d, "applyToLib")->setChecked(true);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"32", "2", "2"}));
    EXPECT_EQ(dialog.value, 20);
    EXPECT_EQ(GetIntSetting(kTrillSpeedSetting, true, -1), 20);

    // Reset, then Cancel: the factory default stays stored.
    CTrillPropDlg reset;
    reset.value = 12;
    EXPECT_EQ(RunSymbolDialog(reset,
                  [&](CDialog* d) {
                      DialogChild<QPushButton>(d, "btnResetDefaults")->click();
                      EXPECT_EQ(DialogChild<QSlider>(d, "slider1")->value(), 12);
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(GetIntSetting(kTrillSpeedSetting, true, -1), 8);
}

// --- Range values -------------------------------------------------------------------------------

DynaChunkPropValues CrescendoValues(bool rising)
{
    DynaChunkPropValues v;
    v.title = "Crescendo Properties";
    v.startLabel = "Start:";
    v.endLabel = "Ending:";
    v.sliderMinimum = 10;
    v.sliderMaximum = 200;
    v.percentSignsShown = true;
    v.keepEndAboveStart = rising;
    v.keepStartAboveEnd = !rising;
    v.startValue = rising ? 70 : 130;
    v.endValue = rising ? 130 : 70;
    v.defaultStart = 60;
    v.defaultEnd = 150;
    v.factoryStart = rising ? 70 : 130;
    v.factoryEnd = rising ? 130 : 70;
    return v;
}

TEST(SymbolPropertyDialogs, TheOrderRuleDragsTheOtherValueAlongBothWays)
{
    struct Case
    {
        const char* name;
        bool rising;
        const char* moved;
        int to;
        int start;
        int end;
    };
    const Case cases[] = {
        {"crescendo, start above end", true, "slider1", 150, 150, 150},
        {"crescendo, end below start", true, "slider2", 40, 40, 40},
        {"crescendo, in order", true, "slider1", 100, 100, 130},
        {"decrescendo, start below end", false, "slider1", 50, 50, 50},
        {"decrescendo, end above start", false, "slider2", 180, 180, 180},
        {"crescendo, typed start above end", true, "spinBoxStart", 190, 190, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDynaChunkPropDlg dialog;
        static_cast<DynaChunkPropValues&>(dialog) = CrescendoValues(c.rising);
        std::vector<int> shown;
        EXPECT_EQ(RunSymbolDialog(dialog,
                      [&](CDialog* d) {
                          EXPECT_TRUE(IsShownIn(d, "labelStart"));
                          EXPECT_FALSE(IsShownIn(d, "none"));
                          if (std::string(c.moved).rfind("spin", 0) == 0)
                              DialogChild<QNQtSpinBox>(d, c.moved)->setValue(c.to);
                          else
                              DialogChild<QSlider>(d, c.moved)->setValue(c.to);
                          shown = {DialogChild<QSlider>(d, "slider1")->value(), DialogChild<QSlider>(d, "slider2")->value(),
                                   DialogChild<QNQtSpinBox>(d, "spinBoxStart")->value(),
                                   DialogChild<QNQtSpinBox>(d, "spinBoxEnd")->value()};
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(shown, (std::vector<int>{c.start, c.end, c.start, c.end}));
        EXPECT_EQ(dialog.startValue, c.start);
        EXPECT_EQ(dialog.endValue, c.end);
    }
}

TEST(SymbolPropertyDialogs, ResetThenBackToDefaultShowsTheFactoryValuesAndResetAloneChangesNothing)
{
    CDynaChunkPropDlg dialog;
    static_cast<DynaChunkPropValues&>(dialog) = CrescendoValues(true);
    dialog.startValue = 90;
    dialog.endValue = 110;
    dialog.textFieldShown = true;
    std::vector<int> afterReset;
    std::vector<int> afterDefault;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      EXPECT_EQ(d->GetSafeHwnd()->windowTitle().toStdString(), "Crescendo Properties");
                      DialogChild<QPushButton>(d, "btnResetDefaults")->click();
                      afterReset = {DialogChild<QSlider>(d, "slider1")->value(), DialogChild<QSlider>(d, "slider2")->value()};
                      DialogChild<QPushButton>(d, "btnDefault")->click();
                      afterDefault = {DialogChild<QSlider>(d, "slider1")->value(), DialogChild<QSlider>(d, "slider2")->value()};
                      DialogChild<QLineEdit>(d, "edit1")->setText(QStringLiteral("   "));
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(afterReset, (std::vector<int>{90, 110}));
    EXPECT_EQ(afterDefault, (std::vector<int>{70, 130}));
    EXPECT_TRUE(dialog.resetPressed);
    EXPECT_EQ(dialog.defaultStart, 70);
    EXPECT_EQ(dialog.defaultEnd, 130);
    EXPECT_STREQ(dialog.text.GetString(), "");
}

TEST(SymbolPropertyDialogs, ADynamicMarkShowsOneVolumeAndATempoMarkOfZeroIsGreyedOnTheDefaultTempo)
{
    CDynaChunkPropDlg mark;
    mark.endLabel = "Volume";
    mark.hideStartRow = true;
    mark.sliderMinimum = 10;
    mark.sliderMaximum = 127;
    mark.endValue = 200;
    mark.textFieldShown = true;
    EXPECT_EQ(RunSymbolDialog(mark,
                  [&](CDialog* d) {
                      EXPECT_FALSE(IsShownIn(d, "slider1"));
                      EXPECT_FALSE(IsShownIn(d, "spinBoxStart"));
                      EXPECT_FALSE(IsShownIn(d, "labelEnd"));
                      EXPECT_FALSE(IsShownIn(d, "none"));
                      EXPECT_EQ(DialogChild<QLabel>(d, "slider2Name")->text().toStdString(), "Volume");
                      auto* slider = DialogChild<QSlider>(d, "slider2");
                      EXPECT_EQ(slider->minimum(), 10);
                      EXPECT_EQ(slider->maximum(), 127);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(mark.endValue, 127);

    CDynaChunkPropDlg tempo;
    tempo.hideStartRow = true;
    tempo.hideOption = false;
    tempo.optionText = "Back to default";
    tempo.sliderMinimum = 20;
    tempo.sliderMaximum = 400;
    tempo.endValue = 96;
    tempo.option = true;
    EXPECT_EQ(RunSymbolDialog(tempo,
                  [&](CDialog* d) {
                      auto* none = DialogChild<QCheckBox>(d, "none");
                      EXPECT_TRUE(none->isChecked());
                      EXPECT_EQ(none->text().toStdString(), "Back to default");
                      EXPECT_FALSE(IsEnabledIn(d, "slider2"));
                      EXPECT_TRUE(IsEnabledIn(d, "spinBoxEnd"));
                      EXPECT_EQ(DialogChild<QSlider>(d, "slider2")->value(), 96);
                      none->click();
                      EXPECT_TRUE(IsEnabledIn(d, "slider2"));
                      none->click();
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_TRUE(tempo.option);
}

TEST(SymbolPropertyDialogs, CancelGivesNothingBack)
{
    CDynaChunkPropDlg dialog;
    static_cast<DynaChunkPropValues&>(dialog) = CrescendoValues(true);
    DynaChunkPropValues values = dialog;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      DialogChild<QSlider>(d, "slider1")->setValue(150);
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    // The host copies nothing back after Cancel; the record it holds is
    // the one it filled.
    EXPECT_EQ(values.startValue, 70);
}

// --- Notes and rests ------------------------------------------------------------------------------

StemPropValues NoteValues(int durationIndex)
{
    StemPropValues v;
    v.editNotehead = durationIndex + 1 > 2;
    v.durationIndex = durationIndex;
    v.parameters = {50, 30, 50, 15};
    return v;
}

std::vector<std::string> TabTitles(CDialog* d)
{
    std::vector<std::string> tabs;
    auto* widget = DialogChild<QTabWidget>(d, "tabWidget");
    for (int i = 0; i < widget->count(); ++i)
        tabs.push_back(widget->tabText(i).toStdString());
    return tabs;
}

bool AnyPageControlEnabled(CDialog* d)
{
    for (const char* name : {"slider1", "spinBox", "percent", "infotext", "dontuse", "applytoall", "applytoall2",
                             "btnBackToDefault", "btnResetDefaults"})
        if (IsEnabledIn(d, name))
            return true;
    return false;
}

TEST(SymbolPropertyDialogs, ARestHasOnlyTheFermataTabAndNoNoteControls)
{
    for (bool fermata : {false, true}) {
        SCOPED_TRACE(fermata);
        CStemPropDlg dialog;
        static_cast<StemPropValues&>(dialog) = NoteValues(3);
        dialog.isRest = true;
        dialog.editNotehead = false;
        dialog.carries[StemPropValues::kFermata] = fermata;
        EXPECT_EQ(RunSymbolDialog(dialog,
                      [&](CDialog* d) {
                          EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Fermata"}));
                          for (const char* name : {"combo1", "static1", "check1", "check2", "combo6", "static2",
                                                   "staticMordent"})
                              EXPECT_FALSE(IsShownIn(d, name)) << name;
                          EXPECT_EQ(AnyPageControlEnabled(d), fermata);
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
    }
}

TEST(SymbolPropertyDialogs, ANoteShowsTheControlsItsValueAndOrnamentsAllow)
{
    struct Case
    {
        const char* name;
        int durationIndex;
        bool beamed;
        int ornament;
        bool notehead;
        bool halfBeamShown;
        bool up;
        bool down;
        const char* title;
    };
    const Case cases[] = {
        {"whole note", 1, false, StemPropValues::kNoOrnament, false, false, false, false, ""},
        {"quarter with a turn", 3, false, StemPropValues::kTurn, true, false, true, true, "Turn accidentals:"},
        {"eighth, no beam, mordent", 4, false, StemPropValues::kMordent, true, true, true, false,
         "Mordent accidental:"},
        {"beamed eighth, inverted mordent", 4, true, StemPropValues::kInvertedMordent, true, true, false, true,
         "Mordent accidental:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStemPropDlg dialog;
        static_cast<StemPropValues&>(dialog) = NoteValues(c.durationIndex);
        dialog.halfBeamEnabled = c.beamed;
        dialog.ornament = c.ornament;
        dialog.turnAccidental = 2;
        EXPECT_EQ(RunSymbolDialog(dialog,
                      [&](CDialog* d) {
                          EXPECT_EQ(TabTitles(d), (std::vector<std::string>{"Staccato", "Tenuto", "Accents", "Fermata"}));
                          // Nothing carried: the Staccato page, every control off.
                          EXPECT_EQ(DialogChild<QTabWidget>(d, "tabWidget")->currentIndex(), 0);
                          EXPECT_FALSE(AnyPageControlEnabled(d));
                          EXPECT_EQ(IsShownIn(d, "combo1"), c.notehead);
                          EXPECT_EQ(IsShownIn(d, "combo6"), c.halfBeamShown);
                          if (c.halfBeamShown)
                              EXPECT_EQ(IsEnabledIn(d, "combo6"), c.beamed);
                          EXPECT_EQ(IsShownIn(d, "staticMordent"), c.ornament != StemPropValues::kNoOrnament);
                          EXPECT_EQ(IsShownIn(d, "combo9"), c.up);
                          EXPECT_EQ(IsShownIn(d, "combo10"), c.down);
                          if (c.ornament != StemPropValues::kNoOrnament) {
                              EXPECT_EQ(DialogChild<QGroupBox>(d, "staticMordent")->title().toStdString(), c.title);
                              EXPECT_EQ(DialogChild<QComboBox>(d, "combo9")->currentText().toStdString(), "Flat");
                          }
                          if (c.notehead)
                              EXPECT_FALSE(IsEnabledIn(d, "check2"));
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
    }
}

TEST(SymbolPropertyDialogs, AMarkingByteShowsItsAmountAndDontUseAndTheFermataSliderRunsRightToLeft)
{
    CStemPropDlg dialog;
    static_cast<StemPropValues&>(dialog) = NoteValues(3);
    dialog.parameters = {0xB2, 0xB2, 0x20, 0x0F};
    dialog.carries = {true, true, true, true};
    std::vector<int> values;
    std::vector<bool> dontUse;
    std::vector<bool> inverted;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      auto* tabs = DialogChild<QTabWidget>(d, "tabWidget");
                      for (int i = 0; i < tabs->count(); ++i) {
                          tabs->setCurrentIndex(i);
                          auto* slider = DialogChild<QSlider>(d, "slider1");
                          values.push_back(DialogChild<QNQtSpinBox>(d, "spinBox")->value());
                          EXPECT_EQ(slider->value(), values.back());
                          dontUse.push_back(DialogChild<QCheckBox>(d, "dontuse")->isChecked());
                          inverted.push_back(slider->invertedAppearance());
                          EXPECT_EQ(IsEnabledIn(d, "slider1"), !dontUse.back());
                      }
                      // Accents: typed beyond the range, kept at the limit.
                      tabs->setCurrentIndex(2);
                      DialogChild<QNQtSpinBox>(d, "spinBox")->setValue(250);
                      tabs->setCurrentIndex(3);
                      DialogChild<QSlider>(d, "slider1")->setValue(60);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(values, (std::vector<int>{50, 150, 115, 32}));
    EXPECT_EQ(dontUse, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(inverted, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(dialog.parameters[StemPropValues::kStaccato], 0xB2);
    EXPECT_EQ(dialog.parameters[StemPropValues::kTenuto], 0xB2);
    EXPECT_EQ(dialog.parameters[StemPropValues::kAccents], 100);
    EXPECT_EQ(dialog.parameters[StemPropValues::kFermata], 60);
}

TEST(SymbolPropertyDialogs, ResetDefaultsThenBackToDefaultShowsEachPagesFactoryValue)
{
    const test::ProgramDefaults settings;
    for (unsigned property : {kStaccatoProperty, kTenutoProperty, kFermataProperty, kAccentProperty})
        SetIntSetting(property, true, 0x80 | 40);
    CStemPropDlg dialog;
    static_cast<StemPropValues&>(dialog) = NoteValues(3);
    dialog.carries = {true, true, true, true};
    std::vector<int> shown;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      auto* tabs = DialogChild<QTabWidget>(d, "tabWidget");
                      for (int i = 0; i < tabs->count(); ++i) {
                          tabs->setCurrentIndex(i);
                          DialogChild<QPushButton>(d, "btnResetDefaults")->click();
                          DialogChild<QPushButton>(d, "btnBackToDefault")->click();
                          shown.push_back(DialogChild<QNQtSpinBox>(d, "spinBox")->value());
                          EXPECT_FALSE(DialogChild<QCheckBox>(d, "dontuse")->isChecked());
                      }
                      // The last page's value becomes the default for new
                      // files.
                      DialogChild<QSlider>(d, "slider1")->setValue(75);
                      DialogChild<QCheckBox>(d, "applytoall2")->setChecked(true);
                      DialogChild<QCheckBox>(d, "applytoall")->setChecked(true);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<int>{50, 130, 115, 50}));
    EXPECT_EQ(GetIntSetting(kFermataProperty, true, -1), 75);
    EXPECT_EQ(GetIntSetting(kTenutoProperty, true, -1), 30);
    EXPECT_TRUE(dialog.GetBoolValue(StemPropValues::kFermata, 1));
    EXPECT_TRUE(dialog.GetBoolValue(StemPropValues::kFermata, 2));
    EXPECT_FALSE(dialog.GetBoolValue(StemPropValues::kStaccato, 1));
    EXPECT_TRUE(dialog.applyToAll[StemPropValues::kFermata]);
}

TEST(SymbolPropertyDialogs, OrnamentAccidentalCodesAndIndexes)
{
    const int codes[] = {0, 0x80, 0x20, 0x08};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CStemPropDlg::NumToAccid(i), codes[i]);
        EXPECT_EQ(CStemPropDlg::AccidToNum(static_cast<unsigned char>(codes[i])), i);
    }
    EXPECT_EQ(CStemPropDlg::NumToAccid(4), 0);
    EXPECT_EQ(CStemPropDlg::NumToAccid(-1), 0);
    EXPECT_EQ(CStemPropDlg::AccidToNum(0x30), 0);
}

// --- Part name and sampler notice ---------------------------------------------------------------------

TEST(SymbolPropertyDialogs, APartNameLongerThanSixtyFourBytesIsRefusedAndTheDialogStays)
{
    struct Case
    {
        const char* name;
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {"empty", QString(), true},
        {"64 ASCII letters", QString(64, QChar('a')), true},
        {"64 letters outside ASCII", QString(64, QChar(0x00E9)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartNameDlg dialog;
        dialog.m_strName = "page01";
        std::string preset;
        bool stayed = false;
        std::vector<std::string> messages;
        const int end = RunSymbolDialog(
            dialog,
            [&](CDialog* d) {
                auto* edit = DialogChild<QLineEdit>(d, "lineEdit");
                preset = edit->text().toStdString();
                EXPECT_EQ(edit->maxLength(), 64);
                edit->setText(c.typed);
                Click(d, QDialogButtonBox::Ok);
                stayed = d->GetSafeHwnd() != nullptr && d->GetSafeHwnd()->isVisible();
                if (stayed)
                    Click(d, QDialogButtonBox::Cancel);
            },
            &messages);
        EXPECT_EQ(preset, "page01");
        EXPECT_EQ(end, c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(QString::fromUtf8(dialog.m_strName.GetString()), c.typed);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Please enter text shorter than 64 characters");
        }
    }
}

TEST(SymbolPropertyDialogs, TheSamplerNoticesFlagFollowsClicksAlsoOnCancel)
{
    CSelectPresetsDlg dialog;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      EXPECT_FALSE(DialogChild<QCheckBox>(d, "check2")->isChecked());
                      DialogChild<QCheckBox>(d, "check2")->click();
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(dialog.m_bDontShow, 1);
    bool shown = false;
    EXPECT_EQ(RunSymbolDialog(dialog,
                  [&](CDialog* d) {
                      shown = DialogChild<QCheckBox>(d, "check2")->isChecked();
                      DialogChild<QCheckBox>(d, "check2")->click();
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.m_bDontShow, 0);
}

// --- Line thickness box -------------------------------------------------------------------------------

// The rows of an item drawn on white that hold black pixels.
int LineThickRows(unsigned long long value, unsigned int state)
{
    QImage image(120, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(&painter);
    dc.SetBkColor(0xFFFFFF);
    tagDRAWITEMSTRUCT item;
    item.hDC = &dc;
    item.rcItem = {0, 0, 120, 16};
    item.itemData = value;
    item.itemState = state;
    CLineThickBox box;
    box.DrawItem(&item);
    dc.Detach();
    painter.end();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(30, y) == qRgb(0, 0, 0))
            ++rows;
    return rows;
}

TEST(SymbolPropertyDialogs, ALineThicknessItemDrawsABarOfItsValueUpToTen)
{
    struct Case
    {
        unsigned long long value;
        int rows;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{10, 10}, Case{15, 10}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LineThickRows(c.value, 0), c.rows);
    }
    tagMEASUREITEMSTRUCT measure;
    CLineThickBox box;
    box.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 16u);
}

} // namespace
} // namespace qn
