// The behaviour the MIDI dialogs' number edits share: the whole text chosen
// on entering, a typed text of anything but digits (or of zeros only)
// undone with the beep, the leading number taken on leaving, and the edit's
// undo history forgotten once its text is settled.
#pragma once

#include <functional>

class QLineEdit;
class QString;

namespace qn {

class CEdit;
class CScrollBar;

namespace midi_number_edit {

// The edit's line edit, or null.
QLineEdit* LineEditOf(const CEdit& edit);
// True for an empty text, or ASCII digits of which one at least is not 0.
bool IsTypedNumber(const QString& text);
// The number the text starts with, as atoi reads it; false when the text
// is empty or does not start with a digit.
bool LeadingNumber(const QString& text, long long& value);
// Undoes the edit's last change when there is one, beeps and chooses the
// whole text.
void Refuse(CEdit& edit);
// Chooses the whole text.
void SelectAll(CEdit& edit);
// Chooses the whole text once the current event (a focus change) is over.
void SelectAllLater(CEdit& edit);
// The edit keeps its text but can no longer undo to an earlier one.
void ForgetUndo(CEdit& edit);

// Runs `in` when the line edit gains the focus and `out` when it loses it;
// Qt goes on with the events.
void WatchFocus(QLineEdit* line, std::function<void()> in, std::function<void()> out);
// The value a scroll code gives from the current one (0 and 1 a step of
// one, 2 and 3 of ten, 4 and 5 the position, 6 and 7 the ends), held to
// the bar's range.
int ScrolledValue(const CScrollBar& bar, unsigned int code, unsigned int position, long long current);
// Shows the value in the edit ("%d") and on the bar, whose range widens to
// take it; the edit's undo history is then forgotten.
void ShowValue(CEdit& edit, CScrollBar& bar, int value);

} // namespace midi_number_edit
} // namespace qn
