#include "MIDI/MidiParamControls.h"

#include "MIDI/MidiParams.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

namespace qn {

namespace {

// A character the keyboard types as text that the parameter does not take.
bool Refused(const CMidiParam* param, unsigned int character)
{
    if (param == nullptr || character < 0x20 || character == 0x7F)
        return false;
    const CString allowed = param->GetAllowedChars();
    if (allowed.IsEmpty())
        return false;
    return character > 0xFF || allowed.Find(static_cast<char>(character)) < 0;
}

// The widget's keys and focus go to the control's handlers.  The filter
// belongs to the widget, which goes with its control.
template <typename Control>
void ListenToWidget(Control* control)
{
    QWidget* widget = control->GetSafeHwnd();
    if (widget == nullptr)
        return;
    auto* filter = new LambdaEventFilter(widget);
    filter->RegisterLambdaFilterImpl(QEvent::KeyPress, [control](QObject*, QEvent* event) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            control->OnReturn();
            return true;
        case Qt::Key_Escape:
            control->OnCancel();
            return true;
        default:
            break;
        }
        const QString text = key->text();
        return text.size() == 1 && !control->OnChar(text.at(0).unicode());
    });
    filter->RegisterLambdaFilterImpl(QEvent::FocusOut, [control, widget](QObject*, QEvent*) {
        if (!control->OnKillFocus())
            QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
        return false;
    });
    widget->installEventFilter(filter);
}

} // namespace

void CMidiParamControlRecord::Beep()
{
    Record("beep");
    MessageBeep(0);
}

bool CMidiParamControlRecord::FilterChar(const CMidiParam* param, unsigned int character)
{
    if (!Refused(param, character))
        return true;
    Beep();
    return false;
}

bool CMidiParamControlRecord::TakeValue(CMidiParam* param, CWnd* control)
{
    if (param == nullptr || param->UpdateFromControl(control))
        return true;
    Beep();
    Record("focus");
    return false;
}

int CMidiParamEdit::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    const int made = CEdit::Create(style, rect, parent, id);
    if (made != 0 && m_pParam != nullptr)
        SetWindowText(m_pParam->GetString().GetString());
    if (made != 0)
        ListenToWidget(this);
    return made;
}

bool CMidiParamEdit::OnChar(unsigned int character)
{
    return FilterChar(m_pParam, character);
}

bool CMidiParamEdit::OnKillFocus()
{
    if (!TakeValue(m_pParam, this))
        return false;
    Record("post 1124");
    return true;
}

bool CMidiParamEdit::OnReturn()
{
    return OnKillFocus();
}

void CMidiParamEdit::OnCancel()
{
    if (m_pParam == nullptr)
        return;
    m_pParam->UpdateFromEvent();
    SetWindowText(m_pParam->GetString().GetString());
}

int CMidiParamCombo::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    const int made = CComboBox::Create(style, rect, parent, id);
    if (made != 0 && m_pParam != nullptr) {
        AddRows();
        SetCurSel(m_pParam->GetSelection());
    }
    if (made != 0) {
        ListenToWidget(this);
        if (auto* combo = qobject_cast<QComboBox*>(GetSafeHwnd()))
            QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [this](int) { OnSelChange(); });
    }
    return made;
}

void CMidiParamCombo::AddRows()
{
    for (const CString& row : m_pParam->GetRows())
        AddString(row.GetString());
}

bool CMidiParamCombo::OnChar(unsigned int character)
{
    return FilterChar(m_pParam, character);
}

bool CMidiParamCombo::OnKillFocus()
{
    if (!TakeValue(m_pParam, this))
        return false;
    Record("post 1124");
    return true;
}

bool CMidiParamCombo::OnSelChange()
{
    if (m_pParam == nullptr || !TakeValue(m_pParam, this))
        return false;
    Record("post 1124");
    return true;
}

void CMidiParamCombo::OnCancel()
{
    if (m_pParam == nullptr)
        return;
    m_pParam->UpdateFromEvent();
    SetCurSel(m_pParam->GetSelection());
}

int CMidiColorParamCombo::AddItem(const char* text, unsigned color)
{
    m_items.emplace_back(text != nullptr ? text : "", color);
    return AddString(text);
}

void CMidiColorParamCombo::AddRows()
{
    const auto* channel = dynamic_cast<const CMidiChannelParam*>(GetParam());
    const std::vector<CString> rows = GetParam()->GetRows();
    const std::vector<unsigned> colors = channel != nullptr ? channel->GetRowColors() : std::vector<unsigned>{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddItem(rows[i].GetString(), i < colors.size() ? colors[i] : 0);
}

} // namespace qn
