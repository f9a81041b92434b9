#include "MIDI/MidiNumberEdit.h"

#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <limits>

namespace qn::midi_number_edit {

QLineEdit* LineEditOf(const CEdit& edit)
{
    return qobject_cast<QLineEdit*>(edit.GetSafeHwnd());
}

bool IsTypedNumber(const QString& text)
{
    bool nonZero = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        nonZero = nonZero || c != QLatin1Char('0');
    }
    return text.isEmpty() || nonZero;
}

bool LeadingNumber(const QString& text, long long& value)
{
    if (text.isEmpty() || !text.at(0).isDigit() || text.at(0).unicode() > 0x7f)
        return false;
    long long number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Held at the largest int, as a very long text would be by atoi.
        number = std::min<long long>(number * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    value = number;
    return true;
}

void SelectAll(CEdit& edit)
{
    edit.SetSel(0, -1);
}

void SelectAllLater(CEdit& edit)
{
    QPointer<QLineEdit> line = LineEditOf(edit);
    PostTask([line] {
        if (line != nullptr)
            line->selectAll();
    });
}

void Refuse(CEdit& edit)
{
    if (QLineEdit* line = LineEditOf(edit))
        if (line->isUndoAvailable())
            line->undo();
    MessageBeep(MB_ICONHAND);
    SelectAll(edit);
}

void ForgetUndo(CEdit& edit)
{
    QLineEdit* line = LineEditOf(edit);
    if (line == nullptr || (!line->isUndoAvailable() && !line->isRedoAvailable()))
        return;
    // Setting the text is what clears a line edit's undo history.
    const int cursor = line->cursorPosition();
    const int start = line->selectionStart();
    const int length = line->selectedText().length();
    const bool blocked = line->blockSignals(true);
    line->setText(line->text());
    if (start >= 0)
        line->setSelection(start, length);
    else
        line->setCursorPosition(cursor);
    line->blockSignals(blocked);
}

void WatchFocus(QLineEdit* line, std::function<void()> in, std::function<void()> out)
{
    if (line == nullptr)
        return;
    auto* filter = new LambdaEventFilter(line);
    filter->RegisterLambdaFilterImpl(QEvent::FocusIn, [in](QObject*, QEvent*) {
        in();
        return false;
    });
    filter->RegisterLambdaFilterImpl(QEvent::FocusOut, [out](QObject*, QEvent*) {
        out();
        return false;
    });
    line->installEventFilter(filter);
}

int ScrolledValue(const CScrollBar& bar, unsigned int code, unsigned int position, long long current)
{
    int low = 0;
    int high = 0;
    bar.GetScrollRange(&low, &high);
    long long next = current;
    switch (code) {
    case SB_LINEUP: next -= 1; break;
    case SB_LINEDOWN: next += 1; break;
    case SB_PAGEUP: next -= 10; break;
    case SB_PAGEDOWN: next += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(position); break;
    case SB_TOP: next = low; break;
    default: next = high; break;
    }
    return static_cast<int>(std::clamp<long long>(next, low, high));
}

void ShowValue(CEdit& edit, CScrollBar& bar, int value)
{
    int low = 0;
    int high = 0;
    bar.GetScrollRange(&low, &high);
    if (value < low || value > high)
        bar.SetScrollRange(std::min(low, value), std::max(high, value));
    bar.SetScrollPos(value);
    if (QLineEdit* line = LineEditOf(edit)) {
        const bool blocked = line->blockSignals(true);
        line->setText(QString::number(value));
        line->blockSignals(blocked);
    }
    ForgetUndo(edit);
}

} // namespace qn::midi_number_edit
