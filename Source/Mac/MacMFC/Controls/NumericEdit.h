// The behaviour of a numeric edit field, with or without a paired scroll
// bar: the whole text selected when the field takes the focus; typing that
// leaves anything but decimal digits (or, where zero is no value, zeros
// only) taken back with the beep; on leaving the field its leading integer
// taken and written back, the scroll bar following and its range widening
// to hold a value typed beyond it.  A dialog keeps one per field, gives it
// the field's limits and calls it from the field's handlers.
#pragma once

#include <QtCore/QString>

#include <functional>

class QObject;
class QWidget;

namespace qn {

class CEdit;
class CScrollBar;

// The numeric edit helper CNumericEdit (Mac/MacMFC/Controls/NumericEdit.h) that the dialogs' number
// fields with a paired scroll bar share: select on focus-in, refused keystrokes taken back with the
// beep, the leading integer on focus-out, a scroll bar range that widens to a typed value; CEdit
// forgets its undo history (EmptyUndoBuffer) for it.
struct NumericEditLimits
{
    // A text of zeros only is accepted while typing.
    bool zeroAllowed = false;
    // The whole text is selected by a posted task, after Qt's own focus
    // handling has placed the cursor, instead of at once.
    bool selectLater = false;
    // The least value written back; a value below it (0 for a percentage)
    // is shown as this.
    long minimum = 1;
    // The steps of the scroll bar's line and page actions.
    long lineStep = 1;
    long pageStep = 10;
};

class CNumericEdit
{
public:
    explicit CNumericEdit(const NumericEditLimits& limits = {}) : m_limits(limits) {}

    // The field and its scroll bar (null for none); neither is owned.
    void Attach(CEdit* edit, CScrollBar* bar = nullptr);
    CEdit* GetEdit() const { return m_pEdit; }
    CScrollBar* GetScrollBar() const { return m_pBar; }
    const NumericEditLimits& GetLimits() const { return m_limits; }

    // Focus enters the field: selects its whole text.
    void OnSetFocus() const;
    // The text was edited: a refused text is taken back (when the field can
    // undo), the beep sounds and the text is selected; false then.  The
    // field's undo history is forgotten after every edit of a non-empty
    // text, so that the next refusal takes back one keystroke only.
    bool OnUpdate() const;
    // Focus leaves the field: a text that starts with a digit gives its
    // leading integer to `value` and Update runs; otherwise the text is
    // taken back with the beep and selected, `value` keeps its value and
    // false is returned.
    bool OnKillFocus(long& value) const;
    // Raises `value` to the least value, widens the scroll bar's range to
    // hold it, moves the thumb to it, writes it as "%d" into the field and
    // forgets the field's undo history.
    void Update(long& value) const;
    // A scroll bar action (the Windows scroll code and thumb position): the
    // new value clamped to the scroll bar's range, then Update.  False for
    // codes above 7 (the value is left alone).
    bool OnScroll(unsigned int code, int position, long& value) const;

    // Takes back the last change when the field can, sounds the beep and
    // selects the whole text.
    void Refuse() const;

    // Whether a text may stand while typing: decimal digits only, and unless
    // zero is allowed, not zeros only.  An empty text may stand.
    static bool IsAcceptedWhileTyping(const QString& text, bool zeroAllowed);
    // The leading integer of a text that starts with a decimal digit (as
    // atoi reads it, held to the range of long); false for any other text.
    static bool LeadingInteger(const QString& text, long& value);
    // The value a scroll code gives from `value` within minimum..maximum.
    static long ScrolledValue(unsigned int code, int position, long value, long minimum, long maximum,
                              long lineStep, long pageStep);
    // Selects the whole text of a field, at once or by a posted task.
    static void SelectAll(CEdit* edit, bool later);
    // Runs focusIn and focusOut (either may be empty) when the field gains
    // or loses the focus, letting the event go on, while `owner` lives: a
    // form destroyed after its dialog object calls nothing.
    static void WatchFocus(QWidget* field, QObject* owner, std::function<void()> focusIn,
                           std::function<void()> focusOut);
    // How many refusals the numeric edits have beeped for in this run.
    static unsigned int GetRefusalCount();

private:
    NumericEditLimits m_limits;
    CEdit* m_pEdit = nullptr;
    CScrollBar* m_pBar = nullptr;
};

} // namespace qn
