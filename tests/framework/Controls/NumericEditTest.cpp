// The numeric edit helper: what typing may leave, the leading integer, the
// scroll codes within the range, the range widening and the taking back of a
// refused keystroke in a real line edit.
#include "Mac/MacMFC/Controls/NumericEdit.h"

#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <climits>
#include <memory>

namespace qn {
namespace {

TEST(NumericEditText, WhatTypingMayLeave)
{
    struct Case
    {
        const char* text;
        bool zeroAllowed;
        bool accepted;
    };
    const Case cases[] = {
        {"", false, true},     {"120", false, true}, {"007", false, true}, {"0", false, false},
        {"000", false, false}, {"0", true, true},    {"12a", false, false}, {"-5", true, false},
        {" 5", false, false},  {"5 ", false, false}, {"1.5", false, false}, {"\xd9\xa3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CNumericEdit::IsAcceptedWhileTyping(QString::fromUtf8(c.text), c.zeroAllowed), c.accepted);
    }
}

TEST(NumericEditText, LeadingIntegerAsAtoiReadsIt)
{
    struct Case
    {
        const char* text;
        bool ok;
        long value;
    };
    const Case cases[] = {{"450", true, 450},  {"12abc", true, 12},       {"007", true, 7}, {"", false, 0},
                          {"abc", false, 0},   {"-3", false, 0},          {" 3", false, 0},
                          {"99999999999999999999999", true, LONG_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long value = -1;
        EXPECT_EQ(CNumericEdit::LeadingInteger(QString::fromUtf8(c.text), value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -1);
    }
}

TEST(NumericEditScroll, CodesWithinTheRange)
{
    struct Case
    {
        const char* name;
        unsigned int code;
        int position;
        long from, minimum, maximum, expected;
    };
    const Case cases[] = {
        {"page right from 295 gives 300", SB_PAGEDOWN, 0, 295, 20, 300, 300},
        {"line left from 20 stays 20", SB_LINEUP, 0, 20, 20, 300, 20},
        {"line right", SB_LINEDOWN, 0, 120, 20, 300, 121},
        {"page left", SB_PAGEUP, 0, 120, 20, 300, 110},
        {"page left from 5 gives 0", SB_PAGEUP, 0, 5, 0, 200, 0},
        {"line right at the right end", SB_LINEDOWN, 0, 200, 0, 200, 200},
        {"thumb position", SB_THUMBPOSITION, 77, 120, 20, 300, 77},
        {"thumb track", SB_THUMBTRACK, 299, 120, 20, 300, 299},
        {"left end", SB_TOP, 0, 120, 20, 300, 20},
        {"right end of a widened range", SB_BOTTOM, 0, 120, 20, 450, 450},
        {"end scroll keeps the value", SB_ENDSCROLL, 0, 120, 20, 300, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNumericEdit::ScrolledValue(c.code, c.position, c.from, c.minimum, c.maximum, 1, 10), c.expected);
    }
}

class NumericEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(0, CRect(0, 0, 60, 20), &parent, 20959));
        ASSERT_TRUE(bar.Create(SBS_HORZ, CRect(0, 30, 200, 50), &parent, 21013));
        bar.SetScrollRange(20, 300);
        helper.Attach(&edit, &bar);
        Line()->setObjectName("tempo");
        QObject::connect(Line(), &QLineEdit::textEdited, [this]() { helper.OnUpdate(); });
    }

    QLineEdit* Line() const { return qobject_cast<QLineEdit*>(edit.GetSafeHwnd()); }
    void Show(long value)
    {
        helper.Update(value);
        Line()->setCursorPosition(Line()->text().size());
    }
    void Range(int& low, int& high) const { bar.GetScrollRange(&low, &high); }

    QWidget host;
    CWnd parent{&host};
    CEdit edit;
    CScrollBar bar;
    CNumericEdit helper{NumericEditLimits{}};
};

TEST_F(NumericEditTest, RefusedKeystrokesAreTakenBackWithTheBeep)
{
    struct Case
    {
        const char* name;
        const char* start;
        const char* typed;
        const char* left;
        unsigned int beeps;
    };
    const Case cases[] = {
        {"digits stand", "12", "3", "123", 0},
        {"12abc is refused at its first letter", "12", "abc", "12", 3},
        {"a minus sign is refused", "5", "-", "5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line()->setText(QString::fromUtf8(c.start));
        Line()->setCursorPosition(Line()->text().size());
        const unsigned int before = CNumericEdit::GetRefusalCount();
        QTest::keyClicks(Line(), QString::fromUtf8(c.typed));
        EXPECT_EQ(Line()->text(), QString::fromUtf8(c.left));
        EXPECT_EQ(CNumericEdit::GetRefusalCount() - before, c.beeps);
        EXPECT_FALSE(Line()->isUndoAvailable());
    }
}

TEST_F(NumericEditTest, ALoneZeroIsRefusedUnlessZeroIsAValue)
{
    Line()->clear();
    const unsigned int before = CNumericEdit::GetRefusalCount();
    QTest::keyClicks(Line(), "0");
    EXPECT_EQ(Line()->text(), QString());
    EXPECT_EQ(CNumericEdit::GetRefusalCount() - before, 1u);

    CNumericEdit zeroes{NumericEditLimits{true}};
    zeroes.Attach(&edit, &bar);
    Line()->setText("0");
    EXPECT_TRUE(zeroes.OnUpdate());
}

TEST_F(NumericEditTest, LeavingTakesTheLeadingIntegerAndWidensTheRange)
{
    long tempo = 120;
    Show(tempo);
    Line()->setText("450");
    EXPECT_TRUE(helper.OnKillFocus(tempo));
    EXPECT_EQ(tempo, 450);
    int low = 0;
    int high = 0;
    Range(low, high);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 450);
    EXPECT_EQ(bar.GetScrollPos(), 450);
    EXPECT_EQ(Line()->text(), QString("450"));

    // The range stays widened; a typed value below it moves the lower end.
    Line()->setText("5");
    EXPECT_TRUE(helper.OnKillFocus(tempo));
    Range(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 450);
    EXPECT_TRUE(helper.OnScroll(SB_BOTTOM, 0, tempo));
    EXPECT_EQ(tempo, 450);
}

TEST_F(NumericEditTest, LeavingAnInvalidTextKeepsTheValue)
{
    long tempo = 120;
    Show(tempo);
    Line()->clear();
    const unsigned int before = CNumericEdit::GetRefusalCount();
    EXPECT_FALSE(helper.OnKillFocus(tempo));
    EXPECT_EQ(tempo, 120);
    EXPECT_EQ(CNumericEdit::GetRefusalCount() - before, 1u);
}

TEST_F(NumericEditTest, ZeroIsShownAsTheLeastValue)
{
    CNumericEdit percent{NumericEditLimits{false, false, 1}};
    percent.Attach(&edit, &bar);
    bar.SetScrollRange(0, 200);
    long value = 5;
    EXPECT_TRUE(percent.OnScroll(SB_PAGEUP, 0, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Line()->text(), QString("1"));
    EXPECT_EQ(bar.GetScrollPos(), 1);
    EXPECT_FALSE(percent.OnScroll(9, 0, value));
}

TEST_F(NumericEditTest, FocusInSelectsAtOnceOrAfterQtsOwnHandling)
{
    Line()->setText("120");
    Line()->deselect();
    helper.OnSetFocus();
    EXPECT_EQ(Line()->selectedText(), QString("120"));

    CNumericEdit later{NumericEditLimits{false, true}};
    later.Attach(&edit, &bar);
    Line()->deselect();
    later.OnSetFocus();
    EXPECT_TRUE(Line()->selectedText().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Line()->selectedText(), QString("120"));
}

TEST_F(NumericEditTest, ForgettingTheUndoHistoryKeepsCursorAndSelection)
{
    QObject::disconnect(Line(), &QLineEdit::textEdited, nullptr, nullptr);
    Line()->setText("123");
    QTest::keyClicks(Line(), "4");
    ASSERT_TRUE(Line()->isUndoAvailable());
    Line()->setSelection(1, 2);
    edit.EmptyUndoBuffer();
    EXPECT_FALSE(Line()->isUndoAvailable());
    EXPECT_EQ(Line()->text(), QString("1234"));
    EXPECT_EQ(Line()->selectedText(), QString("23"));
    EXPECT_EQ(edit.Undo(), 0);
}

// The focus handlers of a dialog's field run only while the dialog object
// lives and the field is whole: a form outliving its dialog object, or a
// focused field being destroyed, calls nothing (either would reach a dialog
// that is gone).
TEST(NumericEditFocus, HandlersRunOnlyWhileTheOwnerAndTheFieldLive)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto owner = std::make_unique<QObject>();
    int ins = 0;
    int outs = 0;
    CNumericEdit::WatchFocus(field, owner.get(), [&ins] { ++ins; }, [&outs] { ++outs; });
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &in);
    QCoreApplication::sendEvent(field, &out);
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(outs, 1);

    // A focused field destroyed loses the focus as it goes.
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    const int before = outs;
    const int insBefore = ins;
    delete field;
    EXPECT_EQ(outs, before) << "a field being destroyed calls no handler";

    auto* second = new QLineEdit(&window);
    CNumericEdit::WatchFocus(second, owner.get(), [&ins] { ++ins; }, [&outs] { ++outs; });
    owner.reset();
    QCoreApplication::sendEvent(second, &in);
    QCoreApplication::sendEvent(second, &out);
    EXPECT_EQ(ins, insBefore);
    EXPECT_EQ(outs, before) << "no handler runs once the dialog object is gone";
}

} // namespace
} // namespace qn
