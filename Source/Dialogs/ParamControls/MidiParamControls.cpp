#include "Dialogs/ParamControls/MidiParamControls.h"

#include "MIDI/Model/MidiParams.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <cstdlib>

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

// The widget's keys and focus go to the control's handlers, through a
// filter the control deletes when it goes (the widget may stay a while).
template <typename Control>
void ListenToWidget(Control* control)
{
    QWidget* widget = control->GetSafeHwnd();
    if (widget == nullptr)
        return;
    auto* filter = new LambdaEventFilter(widget);
    control->SetListener(filter);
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

template <typename Control, typename Param>
CWnd* MakeControl(Param* param, const CRect& rect, CWnd* parent, unsigned int id, bool list)
{
    auto* control = new Control(param);
    CRect place = rect;
    if (list)
        place.bottom = place.top + rect.Height() * 12;
    if (control->Create(list ? 0x0003u : 0u, place, parent, id) == 0) {
        delete control;
        return nullptr;
    }
    if (parent != nullptr && parent->GetFont() != nullptr)
        control->SetFont(parent->GetFont());
    return control;
}

} // namespace

CWnd* CreateMidiParamControl(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned int id)
{
    if (param == nullptr)
        return nullptr;
    switch (param->GetControlKind()) {
    case MidiParamControl::None:
        return nullptr;
    case MidiParamControl::Edit:
        return MakeControl<CMidiParamEdit>(param, rect, parent, id, false);
    case MidiParamControl::List:
        if (auto* numeric = dynamic_cast<CMidiNumericParam*>(param))
            return MakeControl<CMidiParamCombo>(numeric, rect, parent, id, true);
        return nullptr;
    case MidiParamControl::ColourList: {
        auto* numeric = dynamic_cast<CMidiNumericParam*>(param);
        if (numeric == nullptr)
            return nullptr;
        CWnd* made = MakeControl<CMidiColorParamCombo>(numeric, rect, parent, id, true);
        if (auto* combo = dynamic_cast<CMidiColorParamCombo*>(made)) {
            // The rows follow the height of the font the list takes from its
            // parent; without one, the height of the place it is made in.
            int fontHeight = rect.Height();
            if (const CFont* font = parent != nullptr ? parent->GetFont() : nullptr; font != nullptr)
                if (const int height = std::abs(font->GetLogFontRecord().lfHeight); height > 0)
                    fontHeight = height;
            combo->SetRowHeight(CMidiColorParamCombo::RowHeightForFont(fontHeight));
        }
        return made;
    }
    }
    return nullptr;
}

CMidiParamControlRecord::~CMidiParamControlRecord()
{
    delete m_listener.data();
}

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

template <class List>
int CMidiParamListOf<List>::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    const int made = List::Create(style, rect, parent, id);
    if (made != 0 && m_pParam != nullptr) {
        AddRows();
        this->SetCurSel(m_pParam->GetSelection());
    }
    if (made != 0) {
        ListenToWidget(this);
        if (auto* combo = qobject_cast<QComboBox*>(this->GetSafeHwnd()))
            QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), this->GetListener(),
                             [this](int) { OnSelChange(); });
    }
    return made;
}

template <class List>
void CMidiParamListOf<List>::AddRows()
{
    for (const CString& row : m_pParam->GetRows())
        this->AddString(row.GetString());
}

template <class List>
bool CMidiParamListOf<List>::OnChar(unsigned int character)
{
    return FilterChar(m_pParam, character);
}

template <class List>
bool CMidiParamListOf<List>::OnKillFocus()
{
    if (!TakeValue(m_pParam, this))
        return false;
    Record("post 1124");
    return true;
}

template <class List>
bool CMidiParamListOf<List>::OnSelChange()
{
    if (m_pParam == nullptr || !TakeValue(m_pParam, this))
        return false;
    Record("post 1124");
    return true;
}

template <class List>
void CMidiParamListOf<List>::OnCancel()
{
    if (m_pParam == nullptr)
        return;
    m_pParam->UpdateFromEvent();
    this->SetCurSel(m_pParam->GetSelection());
}

template class CMidiParamListOf<CComboBox>;
template class CMidiParamListOf<CColorCombo>;

int CMidiColorParamCombo::RowHeightForFont(int fontHeight)
{
    return fontHeight <= 16 ? 15 : (fontHeight <= 19 ? 17 : 20);
}

void CMidiColorParamCombo::AddRows()
{
    const auto* channel = dynamic_cast<const CMidiChannelParam*>(GetParam());
    const std::vector<CString> rows = GetParam()->GetRows();
    const std::vector<unsigned> colors = channel != nullptr ? channel->GetRowColors() : std::vector<unsigned>{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddItem(i < colors.size() ? colors[i] : 0, rows[i]);
}

} // namespace qn
