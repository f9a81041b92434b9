// The editable values of MIDI events: texts both ways, bounds and
// percentages, measure-form times and durations, the drop-down lists and
// what their rows set, byte strings, the controls' character filter, and
// the write-back that does nothing for an unchanged value.
#include "MidiTestSupport.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/ParamControls/MidiParamControls.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kVelocityDisplay = 1283;
constexpr unsigned kTimeFormat = 1282;

// A 4/4 part at 120 ticks a quarter, with the two hidden settings the
// parameters read (both 0 at first).
struct Params : ::testing::Test
{
    void SetUp() override
    {
        part = d.AddPart(4, 1);
        owner.InitializeHiddenProperties(false);
        owner.CreateItem_int(kTimeFormat, false, 0);
        owner.CreateItem_int(kVelocityDisplay, false, 0);
        note = d.AddNote(part->GetTrack(1)->GetMeasure(1), 120, 60);
    }
    void Set(unsigned id, int value) { owner.SetHiddenPropertyValue_int(id, value); }
    std::string Text(const CMidiParam& param) { return param.GetString().GetString(); }

    IPropertiesOwner owner;
    ScopedGlobalOwner global{&owner};
    MidiDocument d;
    CMidiPart* part = nullptr;
    CMidiNote* note = nullptr;
};

TEST_F(Params, AVelocityShowsAsAPercentageWhileItsSettingIsZeroAndAsItselfOtherwise)
{
    CMidiNumericBoundParam velocity(note, 4, CString("Velocity"), 64, 0, 127, kVelocityDisplay);
    EXPECT_EQ(Text(velocity), "50 %");
    ASSERT_TRUE(velocity.Set(CString("100")));
    EXPECT_EQ(velocity.GetValue(), 127);
    ASSERT_TRUE(velocity.Set(CString("25 %")));
    EXPECT_EQ(velocity.GetValue(), 31);  // 127 * 25 / 100, cut toward zero
    // A percentage far beyond the range is held to the bound, not overflowed.
    ASSERT_TRUE(velocity.Set(CString("999999999999999999999")));
    EXPECT_EQ(velocity.GetValue(), 127);

    Set(kVelocityDisplay, 1);
    velocity.SetValue(64);
    EXPECT_EQ(Text(velocity), "64");
    ASSERT_TRUE(velocity.Set(CString("200")));
    EXPECT_EQ(velocity.GetValue(), 127);
    ASSERT_TRUE(velocity.Set(CString("-5")));
    EXPECT_EQ(velocity.GetValue(), 0);
    EXPECT_TRUE(velocity.IsInRange(127));
    EXPECT_FALSE(velocity.IsInRange(128));
}

TEST_F(Params, NumbersAreReadFromTheStartOfTheText)
{
    struct Row
    {
        const char* text;
        bool taken;
        long value;
    } rows[] = {
        {"12ab", true, 12},  {"abc", false, 7},  {"0 ", true, 0},   {"0", true, 0},  {"", true, 0},
        {"  -42", true, -42}, {"0x", false, 7},   {"+8", true, 8},   {"99999999999999999999999", true, LONG_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CMidiNumericParam number(nullptr, 0, CString("n"), 7);
        EXPECT_EQ(number.IsValid(CString(row.text)), row.taken);
        EXPECT_EQ(number.Set(CString(row.text)), row.taken);
        EXPECT_EQ(number.GetValue(), row.value);
    }
    CMidiNumericParam hex(nullptr, 0, CString("n"), 0, 16);
    EXPECT_STREQ(hex.GetAllowedChars().GetString(), "+-0123456789aAbBcCdDeEfF");
    ASSERT_TRUE(hex.Set(CString("ff")));
    EXPECT_EQ(hex.GetValue(), 255);
}

TEST_F(Params, ATimeInMeasureFormIsMeasureBeatAndTickCountedFromOne)
{
    CMidiTimeParam time(note, 2, CString("Time"));
    time.UpdateFromEvent();
    EXPECT_EQ(time.GetValue(), 480 + 120);
    EXPECT_EQ(Text(time), "2:2:0000");
    EXPECT_STREQ(time.GetAllowedChars().GetString(), "0123456789:");
    ASSERT_TRUE(time.Set(CString("3:2:0120")));
    EXPECT_EQ(time.GetValue(), d.midi->GetTimeForMeasureBeat(2, 1, 120));
    EXPECT_EQ(time.GetValue(), 960 + 120 + 120);
    EXPECT_FALSE(time.IsValid(CString("0:1:0")));
    EXPECT_FALSE(time.Set(CString("0:1:0")));
    EXPECT_FALSE(time.Set(CString("2:x")));
    EXPECT_FALSE(time.Set(CString("1:1:1:1")));
    EXPECT_EQ(time.GetValue(), 1200);
    ASSERT_TRUE(time.Set(CString("5")));
    EXPECT_EQ(time.GetValue(), 4 * 480);
    EXPECT_TRUE(time.HasChanged());
    // Without an event there is no model to count measures in.
    CMidiTimeParam loose(nullptr, 2, CString("Time"));
    EXPECT_FALSE(loose.Set(CString("2:1:0")));

    Set(kTimeFormat, 1);
    EXPECT_EQ(Text(time), "1920");
    EXPECT_STREQ(time.GetAllowedChars().GetString(), "0123456789");
    ASSERT_TRUE(time.Set(CString("-30")));
    EXPECT_EQ(time.GetValue(), 0);
}

TEST_F(Params, AWholeMeasureLongNoteIsOneMeasureOrFourHundredEightyTicks)
{
    CMidiNote* whole = d.AddNote(part->GetTrack(1)->GetMeasure(2), 0, 64);
    d.Act([&] { whole->OpChangeDuration(&d.op(), 480); });
    CMidiDurationParam length(whole, 3, CString("Length"));
    length.UpdateFromEvent();
    EXPECT_EQ(length.GetValue(), 480);
    EXPECT_EQ(Text(length), "1:0:0000");
    ASSERT_TRUE(length.Set(CString("0:2:0030")));
    EXPECT_EQ(length.GetValue(), 270);
    ASSERT_TRUE(length.Set(CString("1")));
    EXPECT_EQ(length.GetValue(), 480);
    EXPECT_FALSE(length.Set(CString("-1:0:0")));
    Set(kTimeFormat, 1);
    EXPECT_EQ(Text(length), "480");
}

TEST_F(Params, ListsShowTheirRowsAndEachRowSetsItsValue)
{
    CMidiKeySignatureParam key(nullptr, 2, CString("Key"));
    key.SetValue(-3);
    EXPECT_EQ(Text(key), "3 b");
    key.SetFromSelection(9);  // the row of two sharps
    EXPECT_EQ(key.GetValue(), 2);
    EXPECT_EQ(Text(key), "2 #");
    const std::vector<CString> keys = key.GetRows();
    ASSERT_EQ(keys.size(), 15U);
    EXPECT_STREQ(keys[0].GetString(), "7 b");
    EXPECT_STREQ(keys[7].GetString(), "C");
    EXPECT_STREQ(keys[14].GetString(), "7 #");
    // Its own texts read back as themselves.
    ASSERT_TRUE(key.Set(CString("3 b")));
    EXPECT_EQ(key.GetValue(), -3);
    ASSERT_TRUE(key.Set(CString("C")));
    EXPECT_EQ(key.GetValue(), 0);
    ASSERT_TRUE(key.Set(CString("9 #")));
    EXPECT_EQ(key.GetValue(), 7);

    CMidiMetrumDenominator denominator(nullptr, 3, CString("Denominator"));
    EXPECT_EQ(denominator.GetSelection(), 2);  // 4
    denominator.SetFromSelection(4);           // the fifth row
    EXPECT_EQ(denominator.GetValue(), 16);
    EXPECT_FALSE(denominator.Set(CString("6")));
    EXPECT_EQ(denominator.GetValue(), 16);
    EXPECT_EQ(denominator.GetRows().size(), 7U);

    CMidiMetrumNumerator numerator(nullptr, 2, CString("Numerator"));
    numerator.SetFromSelection(5);
    EXPECT_EQ(numerator.GetValue(), 6);
    EXPECT_EQ(numerator.GetRows().size(), 32U);

    CMidiPitchParam pitch(note, 1, CString("Pitch"));
    pitch.UpdateFromEvent();
    EXPECT_EQ(pitch.GetValue(), 60);
    const std::vector<CString> pitches = pitch.GetRows();
    ASSERT_EQ(pitches.size(), 128U);
    EXPECT_EQ(pitches.front(), CMidiNote::GetReadableNote(127));
    EXPECT_EQ(pitch.GetSelection(), 67);
    pitch.SetFromSelection(127);  // the last row
    EXPECT_EQ(pitch.GetValue(), 0);
    EXPECT_TRUE(pitch.HasChanged());

    CMidiChannelParam channel(note, 0, CString("Channel"));
    EXPECT_FALSE(channel.IsVoice());
    EXPECT_EQ(channel.GetRows().size(), 16U);
    EXPECT_STREQ(channel.GetRows()[0].GetString(), "  1");
    EXPECT_EQ(CMidiColorParamCombo::RowHeightForFont(16), 15);
    EXPECT_EQ(CMidiColorParamCombo::RowHeightForFont(18), 17);
    EXPECT_EQ(CMidiColorParamCombo::RowHeightForFont(20), 20);
}

TEST_F(Params, TheEventsValuesAreReadFromTheirEvents)
{
    auto* signature = new CMidiMetaKeySignature(d.midi->GenID());
    signature->SetKey(-2);
    signature->SetTonality(1);
    d.Add(part->GetTrack(1)->GetMeasure(0), 0, signature);
    CMidiKeySignatureParam key(signature, 1, CString("Key"));
    key.UpdateFromEvent();
    EXPECT_EQ(key.GetValue(), -2);
    CMidiTonalityParam tonality(signature, 2, CString("Mode"));
    tonality.UpdateFromEvent();
    EXPECT_EQ(tonality.GetValue(), 1);
    EXPECT_FALSE(tonality.HasChanged());
    ASSERT_TRUE(tonality.Set(tonality.GetRows()[0]));
    EXPECT_EQ(tonality.GetValue(), 0);

    auto* program = new CMidiProgramChange(d.midi->GenID());
    program->SetInstrumentType(41);
    d.Add(part->GetTrack(1)->GetMeasure(0), 0, program);
    CMidiInstrumentParam instrument(program, 1, CString("Program"));
    instrument.UpdateFromEvent();
    EXPECT_EQ(instrument.GetValue(), 41);
    EXPECT_EQ(instrument.GetRows().size(), 128U);

    CMidiSystem* second = part->GetSystem(1);
    second->SetSignature(3, 8, 24, 8);
    auto* metre = new CMidiTimeSignature(d.midi->GenID());
    d.Add(part->GetTempoTrack()->GetMeasure(1), 0, metre);
    CMidiMetrumNumerator numerator(metre, 1, CString("Numerator"));
    numerator.UpdateFromEvent();
    EXPECT_EQ(numerator.GetValue(), 3);
    CMidiMetrumDenominator denominator(metre, 2, CString("Denominator"));
    denominator.UpdateFromEvent();
    EXPECT_EQ(denominator.GetValue(), 8);
    EXPECT_EQ(denominator.GetSelection(), 3);
}

// A value written back may make its event anew (a key of a system the score
// holds goes into the notation, whose conversion replaces the event): a
// parameter lets go of an event that goes, and one that goes first leaves
// the event nothing to tell.
TEST_F(Params, AParameterLetsGoOfItsEventWhenTheEventGoes)
{
    CMidiMeasure* measure = part->GetTrack(1)->GetMeasure(0);
    auto* signature = new CMidiMetaKeySignature(d.midi->GenID());
    signature->SetKey(-2);
    d.Add(measure, 0, signature);
    auto first = std::make_unique<CMidiKeySignatureParam>(signature, 1, CString("Key"));
    const void* firstKey = first.get();
    CMidiKeySignatureParam key(signature, 1, CString("Key"));
    key.UpdateFromEvent();
    first.reset();
    EXPECT_EQ(signature->GetViewRect(firstKey), nullptr);
    ASSERT_TRUE(measure->RemoveEvent(signature, true));
    EXPECT_EQ(key.GetEvent(), nullptr);
    ASSERT_TRUE(key.Set(key.GetRows()[0]));
    EXPECT_FALSE(key.UpdateInEvent(nullptr));
    key.UpdateFromEvent();
    EXPECT_EQ(key.GetValue(), -7);
}

TEST_F(Params, HexTextsAreUpperCasePairsAndLongerGroupsAreRefused)
{
    CMidiHexDataParam data(nullptr, 1, CString("Data"));
    ASSERT_TRUE(data.Set(CString("F0 7E 7F")));
    EXPECT_EQ(data.GetBytes(), (std::vector<unsigned char>{0xF0, 0x7E, 0x7F}));
    EXPECT_EQ(Text(data), "F0 7E 7F ");
    EXPECT_TRUE(data.HasChanged());
    ASSERT_TRUE(data.Set(CString("A  5 ")));
    EXPECT_EQ(data.GetBytes(), (std::vector<unsigned char>{0x0A, 0x05}));
    for (const char* refused : {"f0", "F0 7G", "F07", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "F0,7E"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(data.IsValid(CString(refused)));
        EXPECT_FALSE(data.Set(CString(refused)));
        EXPECT_EQ(data.GetBytes(), (std::vector<unsigned char>{0x0A, 0x05}));
    }
    ASSERT_TRUE(data.Set(CString("")));
    EXPECT_TRUE(data.GetBytes().empty());
    const unsigned char bytes[] = {1, 2};
    data.SetValue(2, bytes);
    EXPECT_EQ(Text(data), "01 02 ");
    data.SetValue(-1, bytes);
    EXPECT_TRUE(data.GetBytes().empty());
}

TEST_F(Params, AStringIsCutToItsMaximumLengthAndNeverInsideACharacter)
{
    CMidiStringParam text(nullptr, 1, CString("Text"), CString("abc"), 4);
    EXPECT_FALSE(text.HasChanged());
    ASSERT_TRUE(text.Set(CString("abcdef")));
    EXPECT_EQ(Text(text), "abcd");
    EXPECT_TRUE(text.HasChanged());
    ASSERT_TRUE(text.Set(CString("abc\xC3\xA9")));  // "abcé": the é would be cut in half
    EXPECT_EQ(Text(text), "abc");
    CMidiStringParam any(nullptr, 1, CString("Text"), CString(""), -1);
    ASSERT_TRUE(any.Set(CString("a long text")));
    EXPECT_EQ(Text(any), "a long text");
}

TEST_F(Params, AnUnchangedValueIsNotWrittenAndLeavesTheEventAlone)
{
    CMidiPitchParam pitch(note, 1, CString("Pitch"));
    pitch.UpdateFromEvent();
    const std::string before = DumpMidi(*d.midi);
    const unsigned recorded = d.undo().GetUndoStackLength();
    EXPECT_FALSE(pitch.HasChanged());
    EXPECT_FALSE(pitch.UpdateInEvent(&d.op()));
    CMidiPitchParam loose(nullptr, 1, CString("Pitch"));
    loose.SetValue(10);
    EXPECT_FALSE(loose.UpdateInEvent(&d.op()));
    EXPECT_EQ(DumpMidi(*d.midi), before);
    EXPECT_EQ(d.undo().GetUndoStackLength(), recorded);
}

// The event loop deletes a control's widget after the control itself: from
// then on the widget's keys and focus reach nothing of the control.
TEST_F(Params, AWidgetOutlivingItsControlHearsNothingOfIt)
{
    QWidget host;
    CWnd parent(&host);
    const CRect place(0, 0, 80, 20);
    CMidiTimeParam time(note, 2, CString("Time"));
    CMidiChannelParam channel(note, 0, CString("Channel"));
    CMidiParam* params[] = {&time, &channel};
    for (CMidiParam* param : params) {
        std::unique_ptr<CWnd> control(CreateMidiParamControl(param, place, &parent, 100));
        ASSERT_NE(control, nullptr);
        QPointer<QWidget> widget = control->GetSafeHwnd();
        ASSERT_FALSE(widget.isNull());
        EXPECT_EQ(widget->findChildren<LambdaEventFilter*>().size(), 1);
        control->DestroyWindow();
        control.reset();
        ASSERT_FALSE(widget.isNull()) << "the widget waits for the event loop";
        EXPECT_TRUE(widget->findChildren<LambdaEventFilter*>().isEmpty()) << "its listener went with the control";
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(widget, &out);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(widget.isNull());
    }
}

TEST_F(Params, ControlsFilterTypedCharactersAndKeepTheFocusOnABadValue)
{
    QWidget host;
    CWnd parent(&host);
    const CRect place(0, 0, 80, 20);
    CMidiTimeParam time(note, 2, CString("Time"));
    time.UpdateFromEvent();
    std::unique_ptr<CWnd> control(CreateMidiParamControl(&time, place, &parent, 100));
    auto* edit = dynamic_cast<CMidiParamEdit*>(control.get());
    ASSERT_NE(edit, nullptr);
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_STREQ(shown.GetString(), "2:2:0000");
    EXPECT_FALSE(edit->OnChar('x'));
    EXPECT_TRUE(edit->OnChar(':'));
    EXPECT_TRUE(edit->OnChar('\b'));
    edit->SetWindowText("0:0:0");
    EXPECT_FALSE(edit->OnKillFocus());
    EXPECT_EQ(time.GetValue(), 600);
    edit->SetWindowText("4:1:0");
    EXPECT_TRUE(edit->OnKillFocus());
    EXPECT_EQ(time.GetValue(), 1440);
    edit->OnCancel();
    EXPECT_EQ(time.GetValue(), 600);
    EXPECT_EQ(edit->GetCalls(), (std::vector<std::string>{"beep", "beep", "focus", "post 1124"}));

    CMidiKeySignatureParam key(nullptr, 2, CString("Key"));
    key.SetValue(-3);
    std::unique_ptr<CWnd> list(CreateMidiParamControl(&key, place, &parent, 101));
    auto* combo = dynamic_cast<CMidiParamCombo*>(list.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 15);
    EXPECT_EQ(combo->GetCurSel(), 4);
    combo->SetCurSel(9);
    EXPECT_TRUE(combo->OnSelChange());
    EXPECT_EQ(key.GetValue(), 2);
    EXPECT_EQ(combo->GetCalls(), (std::vector<std::string>{"post 1124"}));

    CMidiChannelParam channel(note, 0, CString("Channel"));
    channel.SetValue(3);
    std::unique_ptr<CWnd> colours(CreateMidiParamControl(&channel, place, &parent, 102));
    auto* colourCombo = dynamic_cast<CMidiColorParamCombo*>(colours.get());
    ASSERT_NE(colourCombo, nullptr);
    EXPECT_EQ(colourCombo->GetItems().size(), 16U);
    EXPECT_EQ(colourCombo->GetCurSel(), 3);
    EXPECT_EQ(colourCombo->GetRowHeight(), 20) << "without a font, the place's height";
    // Each channel's row is a colour row of the combo: its swatch in the
    // channel's colour, its text the channel's, the row's data its item.
    auto* box = qobject_cast<QComboBox*>(colourCombo->GetSafeHwnd());
    ASSERT_NE(box, nullptr);
    const std::vector<unsigned> channelColours = channel.GetRowColors();
    const std::vector<CString> channelTexts = channel.GetRows();
    ASSERT_EQ(box->count(), 16);
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        const unsigned colour = channelColours[static_cast<std::size_t>(row)];
        const QImage swatch = box->itemIcon(row).pixmap(CColorCombo::kIconSide, CColorCombo::kIconSide).toImage();
        EXPECT_EQ(QColor(swatch.pixel(25, 25)),
                  QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF)));
        EXPECT_EQ(box->itemText(row), QString::fromUtf8(channelTexts[static_cast<std::size_t>(row)].GetString()));
        EXPECT_EQ(colourCombo->GetItem(row), colourCombo->GetItems()[static_cast<std::size_t>(row)]);
    }
    EXPECT_FALSE(channel.UpdateFromControl(nullptr));

    // The rows follow the parent's font, not the place's height.
    const struct
    {
        int fontHeight;
        int rowHeight;
    } rows[] = {{-12, 15}, {16, 15}, {-18, 17}, {19, 17}, {-20, 20}, {24, 20}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fontHeight);
        CFont font;
        ASSERT_NE(font.CreateFont(row.fontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"), 0);
        parent.SetFont(&font, 0);
        std::unique_ptr<CWnd> made(CreateMidiParamControl(&channel, place, &parent, 103));
        auto* list = dynamic_cast<CMidiColorParamCombo*>(made.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetRowHeight(), row.rowHeight);
        made.reset();
        parent.SetFont(nullptr, 0);
    }
}

} // namespace
} // namespace qn::test
