#include "Mac/MacMFC/Controls/NumericEdit.h"

#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <atomic>
#include <climits>

namespace qn {

namespace {

constexpr unsigned int kBeepHand = 0x10; // MB_ICONHAND

std::atomic<unsigned int> g_refusals{0};

QString TextOf(const CEdit* edit)
{
    CString text;
    edit->GetWindowText(text);
    return QString::fromUtf8(text.GetString());
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void CNumericEdit::Attach(CEdit* edit, CScrollBar* bar)
{
    m_pEdit = edit;
    m_pBar = bar;
}

bool CNumericEdit::IsAcceptedWhileTyping(const QString& text, bool zeroAllowed)
{
    bool nonZero = false;
    for (QChar c : text) {
        if (!IsDigit(c))
            return false;
        if (c != QLatin1Char('0'))
            nonZero = true;
    }
    return text.isEmpty() || zeroAllowed || nonZero;
}

bool CNumericEdit::LeadingInteger(const QString& text, long& value)
{
    if (text.isEmpty() || !IsDigit(text.at(0)))
        return false;
    long result = 0;
    for (QChar c : text) {
        if (!IsDigit(c))
            break;
        const long digit = c.unicode() - '0';
        result = result > (LONG_MAX - digit) / 10 ? LONG_MAX : result * 10 + digit;
    }
    value = result;
    return true;
}

long CNumericEdit::ScrolledValue(unsigned int code, int position, long value, long minimum, long maximum,
                                 long lineStep, long pageStep)
{
    long result = value;
    switch (code) {
    case SB_LINEUP: result = value - lineStep; break;
    case SB_LINEDOWN: result = value + lineStep; break;
    case SB_PAGEUP: result = value - pageStep; break;
    case SB_PAGEDOWN: result = value + pageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: result = position; break;
    case SB_TOP: result = minimum; break;
    case SB_BOTTOM: result = maximum; break;
    default: return value;
    }
    return std::clamp(result, minimum, std::max(minimum, maximum));
}

void CNumericEdit::SelectAll(CEdit* edit, bool later)
{
    if (edit == nullptr)
        return;
    if (!later) {
        edit->SetSel(0, -1);
        return;
    }
    QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(edit->GetSafeHwnd());
    if (line.isNull())
        return;
    PostTask([line]() {
        if (line.isNull())
            return;
        QNQtSignalBlock block{line.data()};
        line->selectAll();
    });
}

void CNumericEdit::WatchFocus(QWidget* field, QObject* owner, std::function<void()> focusIn,
                              std::function<void()> focusOut)
{
    if (field == nullptr)
        return;
    auto* filter = new LambdaEventFilter(field);
    const QPointer<QObject> alive(owner);
    // A field being destroyed loses the focus too; by then it is no longer
    // of its own class, and its dialog object may be half gone (a dialog
    // object's window part goes before its QObject part).
    const QMetaObject* kind = field->metaObject();
    for (const auto& entry : {std::pair{QEvent::FocusIn, std::move(focusIn)}, std::pair{QEvent::FocusOut, std::move(focusOut)}}) {
        const std::function<void()>& handler = entry.second;
        if (!handler)
            continue;
        filter->RegisterLambdaFilterImpl(entry.first, [alive, handler, kind](QObject* watched, QEvent*) {
            if (!alive.isNull() && watched->metaObject() == kind)
                handler();
            return false;
        });
    }
    field->installEventFilter(filter);
}

unsigned int CNumericEdit::GetRefusalCount()
{
    return g_refusals.load();
}

void CNumericEdit::OnSetFocus() const
{
    SelectAll(m_pEdit, m_limits.selectLater);
}

void CNumericEdit::Refuse() const
{
    if (m_pEdit != nullptr && m_pEdit->CanUndo())
        m_pEdit->Undo();
    ++g_refusals;
    MessageBeep(kBeepHand);
    SelectAll(m_pEdit, m_limits.selectLater);
}

bool CNumericEdit::OnUpdate() const
{
    if (m_pEdit == nullptr)
        return false;
    const bool accepted = IsAcceptedWhileTyping(TextOf(m_pEdit), m_limits.zeroAllowed);
    if (!accepted)
        Refuse();
    if (!TextOf(m_pEdit).isEmpty())
        m_pEdit->EmptyUndoBuffer();
    return accepted;
}

bool CNumericEdit::OnKillFocus(long& value) const
{
    if (m_pEdit == nullptr)
        return false;
    long typed = 0;
    if (!LeadingInteger(TextOf(m_pEdit), typed)) {
        Refuse();
        return false;
    }
    value = typed;
    Update(value);
    return true;
}

void CNumericEdit::Update(long& value) const
{
    value = std::max(value, m_limits.minimum);
    if (m_pBar != nullptr) {
        int low = 0;
        int high = 0;
        m_pBar->GetScrollRange(&low, &high);
        const int shown = static_cast<int>(std::min<long>(value, INT_MAX));
        if (shown < low || shown > high)
            m_pBar->SetScrollRange(std::min(low, shown), std::max(high, shown));
        m_pBar->SetScrollPos(shown);
    }
    if (m_pEdit != nullptr) {
        CString text;
        text.Format("%ld", value);
        m_pEdit->SetWindowText(text.GetString());
        m_pEdit->EmptyUndoBuffer();
    }
}

bool CNumericEdit::OnScroll(unsigned int code, int position, long& value) const
{
    if (code > SB_BOTTOM)
        return false;
    int low = 0;
    int high = 0;
    if (m_pBar != nullptr)
        m_pBar->GetScrollRange(&low, &high);
    value = ScrolledValue(code, position, value, low, high, m_limits.lineStep, m_limits.pageStep);
    Update(value);
    return true;
}

} // namespace qn
