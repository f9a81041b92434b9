// The MIDI dialogs' forms run for real through the modal seam: what they
// open with, the percentage and tempo edits with their scroll bars as a
// user types and scrolls, what OK refuses, the new-event kinds and
// subtypes; and the scaling of velocities and durations on its own.
#include "../AppTestSupport.h"

#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/MidiEvents/MidiSystemDialog.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qn::midi_dialogs_test {

using test::Click;

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

// Runs the dialog's form, acts in it and answers message boxes with OK,
// keeping their texts.
int RunForm(CDialog& dialog, const std::function<void(CDialog*)>& act, std::vector<std::string>* boxes = nullptr)
{
    const QString name = QString::fromUtf8(dialog.GetRuntimeClass()->m_lpszClassName);
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == name)
            return QVariant::fromValue(DialogModalAction(act));
        if (request.kind == ModalRequest::Kind::MessageBox && boxes != nullptr)
            boxes->push_back(request.text.toStdString());
        return QVariant(IDOK);
    });
    return dialog.DoModal();
}

// Focus in, the text typed key by key, focus out: what a user does.
void Type(QLineEdit* edit, const char* text, bool clear = true)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    QCoreApplication::processEvents();
    if (clear) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

void Leave(QLineEdit* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QCoreApplication::processEvents();
}

struct Bar
{
    int minimum, maximum, value;
    bool operator==(const Bar& o) const { return minimum == o.minimum && maximum == o.maximum && value == o.value; }
};

Bar Look(QScrollBar* bar)
{
    return {bar->minimum(), bar->maximum(), bar->value()};
}

// ---------------------------------------------------------------------------
// Velocity and duration.

TEST(MidiVelocityDurationDialogTest, TypedPercentagesAreTakenOnLeavingAndTheScrollBarFollows)
{
    const struct
    {
        const char* name;
        const char* typed;
        unsigned int percent;
        const char* shown;
        Bar bar;
    } cases[] = {
        {"50", "50", 50, "50", {0, 200, 50}},
        {"350 widens the range", "350", 350, "350", {0, 350, 350}},
        {"a lone zero is refused while typing, leaving undoes to 100", "0", 100, "100", {0, 200, 100}},
        {"12abc is refused at its first letter", "12abc", 12, "12", {0, 200, 12}},
        {"007 leads with zeros", "007", 7, "7", {0, 200, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiVelocityDurationDialog dialog;
        Bar bar{};
        std::string shown;
        ASSERT_EQ(RunForm(dialog,
                      [&](CDialog* d) {
                          auto* edit = Child<QLineEdit>(d, "editDuration");
                          Type(edit, c.typed);
                          Leave(edit);
                          shown = edit->text().toStdString();
                          bar = Look(Child<QScrollBar>(d, "scrollDuration"));
                          Click(d, QDialogButtonBox::Cancel);
                      }),
                  IDCANCEL);
        EXPECT_EQ(dialog.m_nDuration, c.percent);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(dialog.m_nVelocity, 100u) << "the other edit is left alone";
    }
}

TEST(MidiVelocityDurationDialogTest, TheScrollBarStepsWithinItsRangeAndShowsZeroAsOne)
{
    const struct
    {
        const char* name;
        unsigned int start;
        int action;
        unsigned int percent;
    } cases[] = {
        {"page left from 5 gives 0, shown as 1", 5, QAbstractSlider::SliderPageStepSub, 1},
        {"line right at 200 stays 200", 200, QAbstractSlider::SliderSingleStepAdd, 200},
        {"page right from 100", 100, QAbstractSlider::SliderPageStepAdd, 110},
        {"line left from 100", 100, QAbstractSlider::SliderSingleStepSub, 99},
        {"to the left end", 70, QAbstractSlider::SliderToMinimum, 1},
        {"to the right end", 70, QAbstractSlider::SliderToMaximum, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiVelocityDurationDialog dialog;
        dialog.m_nVelocity = c.start;
        std::string shown;
        ASSERT_EQ(RunForm(dialog,
                      [&](CDialog* d) {
                          Child<QScrollBar>(d, "scrollVelocity")->triggerAction(
                              static_cast<QAbstractSlider::SliderAction>(c.action));
                          shown = Child<QLineEdit>(d, "editVelocity")->text().toStdString();
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(dialog.m_nVelocity, c.percent);
        EXPECT_EQ(shown, std::to_string(c.percent));
    }
}

TEST(MidiVelocityDurationDialogTest, OkRefusesAnEmptiedPercentageAndTheDialogStaysOpen)
{
    CMidiVelocityDurationDialog dialog;
    std::vector<std::string> boxes;
    bool stillOpen = false;
    const int result = RunForm(
        dialog,
        [&](CDialog* d) {
            auto* edit = Child<QLineEdit>(d, "editVelocity");
            edit->clear();
            Click(d, QDialogButtonBox::Ok);
            stillOpen = d->GetSafeHwnd()->isVisible();
            edit->setText(QStringLiteral("80"));
            Click(d, QDialogButtonBox::Ok);
        },
        &boxes);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("1"), std::string::npos) << boxes[0];
    EXPECT_EQ(dialog.m_nVelocity, 80u);
    EXPECT_EQ(dialog.m_nDuration, 100u);
}

TEST(MidiVelocityDurationDialogTest, OpensAtOneHundredAndCancelKeepsBoth)
{
    CMidiVelocityDurationDialog dialog;
    std::string title, velocity, duration;
    ASSERT_EQ(RunForm(dialog,
                  [&](CDialog* d) {
                      title = d->GetSafeHwnd()->windowTitle().toStdString();
                      test::KeepDialogPicture(d, "midi-velocity-duration-dialog.png");
                      velocity = Child<QLineEdit>(d, "editVelocity")->text().toStdString();
                      duration = Child<QLineEdit>(d, "editDuration")->text().toStdString();
                      Type(Child<QLineEdit>(d, "editVelocity"), "20");
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(title, "Velocity and Duration");
    EXPECT_EQ(velocity, "100");
    EXPECT_EQ(duration, "100");
}

TEST(MidiVelocityDurationDialogTest, ScaledValuesRoundHoldAndStayWithinTheirRanges)
{
    const struct
    {
        const char* name;
        int velocity;
        double factor;
        int scaled;
    } velocities[] = {
        {"101 x 50 % gives 51", 101, 0.5, 51}, {"1 x 50 % gives 1", 1, 0.5, 1},
        {"100 x 200 % gives 127", 100, 2.0, 127}, {"64 x 1 % gives 1", 64, 0.01, 1},
        {"huge factors hold at 127", 90, 4.0e9, 127},
    };
    for (const auto& c : velocities)
        EXPECT_EQ(CMidiVelocityDurationDialog::ScaledVelocity(c.velocity, c.factor), c.scaled) << c.name;
    const long most = std::numeric_limits<int32_t>::max();
    const struct
    {
        const char* name;
        long start, duration;
        double factor;
        long scaled;
    } durations[] = {
        {"30 ticks x 1 % gives 1", 0, 30, 0.01, 1},
        {"120 x 50 %", 0, 120, 0.5, 60},
        {"121 x 50 % rounds up", 0, 121, 0.5, 61},
        {"a 32-bit overflow is held", 0, 1000000, 4.0e9, most},
        {"held so that the note still ends in range", 480, 1000000, 4.0e9, most - 480},
    };
    for (const auto& c : durations)
        EXPECT_EQ(CMidiVelocityDurationDialog::ScaledDuration(c.start, c.duration, c.factor), c.scaled) << c.name;
}

// ---------------------------------------------------------------------------
// Measure properties.

TEST(MidiSystemDialogTest, TheTempoEditAndScrollBarKeepEachOtherAndWidenTheRange)
{
    const struct
    {
        const char* name;
        int tempo;
        std::function<void(CDialog*)> act;
        int result;
        Bar bar;
    } cases[] = {
        {"typing 250", 120, [](CDialog* d) { Type(Child<QLineEdit>(d, "lineEdit"), "250"); Leave(Child<QLineEdit>(d, "lineEdit")); },
         250, {20, 300, 250}},
        {"typing 450 widens to 20..450", 120,
         [](CDialog* d) { Type(Child<QLineEdit>(d, "lineEdit"), "450"); Leave(Child<QLineEdit>(d, "lineEdit")); }, 450,
         {20, 450, 450}},
        {"the right end after 450 gives 450", 120,
         [](CDialog* d) {
             Type(Child<QLineEdit>(d, "lineEdit"), "450");
             Leave(Child<QLineEdit>(d, "lineEdit"));
             Child<QScrollBar>(d, "scrollBar")->triggerAction(QAbstractSlider::SliderToMaximum);
         },
         450, {20, 450, 450}},
        {"page right from 295 gives 300", 295,
         [](CDialog* d) { Child<QScrollBar>(d, "scrollBar")->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 300,
         {20, 300, 300}},
        {"line left from 20 stays 20", 20,
         [](CDialog* d) { Child<QScrollBar>(d, "scrollBar")->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 20,
         {20, 300, 20}},
        {"a lone zero is refused", 120,
         [](CDialog* d) { Type(Child<QLineEdit>(d, "lineEdit"), "0"); Leave(Child<QLineEdit>(d, "lineEdit")); }, 120,
         {20, 300, 120}},
        {"12abc keeps 12", 120,
         [](CDialog* d) { Type(Child<QLineEdit>(d, "lineEdit"), "12abc"); Leave(Child<QLineEdit>(d, "lineEdit")); }, 12,
         {12, 300, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiSystemDialog dialog(nullptr, nullptr);
        dialog.m_nTempo = c.tempo;
        Bar bar{};
        std::string shown;
        ASSERT_EQ(RunForm(dialog,
                      [&](CDialog* d) {
                          c.act(d);
                          bar = Look(Child<QScrollBar>(d, "scrollBar"));
                          shown = Child<QLineEdit>(d, "lineEdit")->text().toStdString();
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(dialog.GetTempo(), c.result);
        EXPECT_EQ(shown, std::to_string(c.result));
        EXPECT_EQ(bar, c.bar);
    }
}

TEST(MidiSystemDialogTest, OkRefusesAnEmptiedTempoAndTheDialogStaysOpen)
{
    CMidiSystemDialog dialog(nullptr, nullptr);
    dialog.m_nTempo = 90;
    std::vector<std::string> boxes;
    bool stillOpen = false;
    const int result = RunForm(
        dialog,
        [&](CDialog* d) {
            auto* edit = Child<QLineEdit>(d, "lineEdit");
            edit->clear();
            Click(d, QDialogButtonBox::Ok);
            stillOpen = d->GetSafeHwnd()->isVisible();
            edit->setText(QStringLiteral("72"));
            Click(d, QDialogButtonBox::Ok);
        },
        &boxes);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialog.GetTempo(), 72);
}

TEST(MidiSystemDialogTest, TheListsShowTheSignaturesAndGiveTheChosenOnesBack)
{
    CMidiSystemDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.GetTempo(), 0) << "no system, no tempo";
    dialog.m_nTempo = 120;
    std::string numerator, denominator, key, title;
    int numerators = 0, keys = 0;
    ASSERT_EQ(RunForm(dialog,
                  [&](CDialog* d) {
                      auto* num = Child<QComboBox>(d, "comboBoxTimeSignNum");
                      auto* den = Child<QComboBox>(d, "comboBoxTimeSignDen");
                      auto* keyList = Child<QComboBox>(d, "comboBoxKeySign");
                      numerator = num->currentText().toStdString();
                      denominator = den->currentText().toStdString();
                      key = keyList->currentText().toStdString();
                      numerators = num->count();
                      keys = keyList->count();
                      title = d->GetSafeHwnd()->windowTitle().toStdString();
                      test::KeepDialogPicture(d, "midi-measure-properties-dialog.png");
                      num->setCurrentIndex(5);
                      den->setCurrentIndex(3);
                      keyList->setCurrentIndex(4);
                      Child<QRadioButton>(d, "radioButtonMinor")->setChecked(true);
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(title, "Measure Properties");
    EXPECT_EQ(numerator, "4");
    EXPECT_EQ(denominator, "4");
    EXPECT_EQ(key, "No Key Signature");
    EXPECT_EQ(numerators, 32);
    EXPECT_EQ(keys, 15);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 6);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 8);
    EXPECT_EQ(dialog.GetKeySignature(), -3);
    EXPECT_TRUE(dialog.IsMinor());
}

// ---------------------------------------------------------------------------
// New event.

std::vector<std::string> Texts(QComboBox* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->itemText(i).toStdString());
    return texts;
}

TEST(NewEventDialogTest, TheKindsFollowTheMaskAndTheSubtypesTheKind)
{
    const std::vector<std::string> all = {"Note On",          "Control Change", "System Exclusive",
                                          "System Exclusive", "Program Change", "Poly. key press.",
                                          "Channel Presure",  "Pitch Bend Change", "Meta Event"};
    const struct
    {
        const char* name;
        uint16_t mask;
        bool score, tempoTrack;
        int preselect;
        std::vector<std::string> kinds;
        int chosenRow;  // chosen before OK (-1: as preselected)
        size_t subtypes;
        bool subtypesEnabled;
        int type, subtype;
    } cases[] = {
        {"every kind, Note On preselected", 0x7fff, false, false, 144, all, -1, 0, false, 144, 0},
        {"controllers: 72, from Bank", 0x7fff, false, false, 176, all, -1, 72, true, 176, 0},
        {"metas: 17 without the end of track", 0x7fff, false, false, 255, all, -1, 17, true, 255, 0},
        {"the score takes system exclusive away", 0x7fff & 0x1ed, true, false, 144,
         {"Note On", "Control Change", "Program Change", "Poly. key press.", "Channel Presure", "Pitch Bend Change",
          "Meta Event"},
         -1, 0, false, 144, 0},
        {"a scored tempo track: tempo and time signature", 0x8, true, true, 144, {"Meta Event"}, -1, 2, true, 255,
         81},
        {"the has-score flag alone keeps 17 metas", 0x8, true, false, 144, {"Meta Event"}, -1, 17, true, 255, 0},
        {"nothing allowed gives type 0", 0, false, false, 144, {}, -1, 0, false, 0, 0},
        {"program change has no subtype", 0x7fff, false, false, 176, all, 4, 0, false, 192, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNewEventDialog dialog;
        dialog.m_nAllowedTypes = c.mask;
        dialog.m_bHasScore = c.score;
        dialog.m_bTempoTrack = c.tempoTrack;
        dialog.m_nEventType = c.preselect;
        std::vector<std::string> kinds, subtypes;
        bool enabled = true;
        ASSERT_EQ(RunForm(dialog,
                      [&](CDialog* d) {
                          auto* types = Child<QComboBox>(d, "comboBoxEventType");
                          if (c.chosenRow >= 0)
                              types->setCurrentIndex(c.chosenRow);
                          kinds = Texts(types);
                          subtypes = Texts(Child<QComboBox>(d, "comboBoxEventSubtype"));
                          enabled = Child<QComboBox>(d, "comboBoxEventSubtype")->isEnabled() &&
                                    Child<QLabel>(d, "labelEventSubtype")->isEnabled();
                          Click(d, QDialogButtonBox::Ok);
                      }),
                  IDOK);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(subtypes.size(), c.subtypes);
        EXPECT_EQ(enabled, c.subtypesEnabled);
        EXPECT_EQ(dialog.m_nEventType, c.type);
        EXPECT_EQ(dialog.m_nEventSubtype, c.subtype);
    }
}

TEST(NewEventDialogTest, TheSubtypeListsNameTheirEntries)
{
    const std::vector<int> controllers = CNewEventDialog::Subtypes(176, false);
    ASSERT_EQ(controllers.size(), 72u);
    EXPECT_EQ(controllers.front(), 0);
    EXPECT_EQ(controllers[2], 2);
    EXPECT_EQ(controllers[3], 4) << "3 is undefined";
    EXPECT_EQ(controllers.back(), 127);
    const std::vector<int> metas = CNewEventDialog::Subtypes(255, false);
    EXPECT_EQ(metas, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 32, 33, 81, 84, 88, 89, 127}));
    EXPECT_EQ(CNewEventDialog::Subtypes(255, true), (std::vector<int>{81, 88}));
    EXPECT_TRUE(CNewEventDialog::Subtypes(192, false).empty());
    // Chosen in the dialog, the subtype is the row's number.
    CNewEventDialog dialog;
    dialog.m_nEventType = 176;
    std::string text;
    ASSERT_EQ(RunForm(dialog,
                  [&](CDialog* d) {
                      auto* list = Child<QComboBox>(d, "comboBoxEventSubtype");
                      list->setCurrentIndex(6);
                      test::KeepDialogPicture(d, "midi-new-event-dialog.png");
                      text = list->currentText().toStdString();
                      Click(d, QDialogButtonBox::Ok);
                  }),
              IDOK);
    EXPECT_EQ(text, "@ Volume");
    EXPECT_EQ(dialog.m_nEventSubtype, 7);
}

TEST(NewEventDialogTest, CancelLeavesThePreselectedKind)
{
    CNewEventDialog dialog;
    dialog.m_nEventType = 144;
    ASSERT_EQ(RunForm(dialog,
                  [](CDialog* d) {
                      Child<QComboBox>(d, "comboBoxEventType")->setCurrentIndex(4);
                      Click(d, QDialogButtonBox::Cancel);
                  }),
              IDCANCEL);
    EXPECT_EQ(dialog.m_nEventType, 144);
    EXPECT_EQ(dialog.m_nEventSubtype, 0);
}

// ---------------------------------------------------------------------------
// Event.

TEST(MidiEventDialogTest, OkWithoutAModelKeepsTheDialogOpenAndCancelCloses)
{
    CMidiNote note(7);
    CMidiEventDialog dialog(&note, nullptr, false);
    bool openAfterOk = false;
    std::string title;
    ASSERT_EQ(RunForm(dialog,
                      [&](CDialog* d) {
                          title = d->GetSafeHwnd()->windowTitle().toStdString();
                          Click(d, QDialogButtonBox::Ok);
                          openAfterOk = d->GetSafeHwnd()->isVisible();
                          Click(d, QDialogButtonBox::Cancel);
                      }),
              IDCANCEL);
    EXPECT_TRUE(openAfterOk) << "nothing to apply the values to";
    EXPECT_EQ(title, note.GetParamString(0, kMidiDisplayTime).GetString());
    EXPECT_EQ(dialog.GetControl(5), nullptr) << "the controls go with the dialog";
}

} // namespace qn::midi_dialogs_test
