#include "MIDI/MidiParamControls.h"

#include "MIDI/MidiParams.h"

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

} // namespace

bool CMidiParamControlRecord::FilterChar(const CMidiParam* param, unsigned int character)
{
    if (!Refused(param, character))
        return true;
    Record("beep");
    return false;
}

bool CMidiParamControlRecord::TakeValue(CMidiParam* param, CWnd* control)
{
    if (param == nullptr || param->UpdateFromControl(control))
        return true;
    Record("beep");
    Record("focus");
    return false;
}

int CMidiParamEdit::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    const int made = CEdit::Create(style, rect, parent, id);
    if (made != 0 && m_pParam != nullptr)
        SetWindowText(m_pParam->GetString().GetString());
    return made;
}

bool CMidiParamEdit::OnChar(unsigned int character)
{
    return FilterChar(m_pParam, character);
}

bool CMidiParamEdit::OnKillFocus()
{
    return TakeValue(m_pParam, this);
}

void CMidiParamEdit::OnCancel()
{
    if (m_pParam != nullptr)
        m_pParam->UpdateFromEvent();
}

int CMidiParamCombo::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    const int made = CComboBox::Create(style, rect, parent, id);
    if (made != 0 && m_pParam != nullptr) {
        AddRows();
        SetCurSel(m_pParam->GetSelection());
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
    if (m_pParam == nullptr || !m_pParam->UpdateFromControl(this))
        return false;
    Record("post 1124");
    return true;
}

void CMidiParamCombo::OnCancel()
{
    if (m_pParam != nullptr)
        m_pParam->UpdateFromEvent();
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
