// The in-place controls an event parameter makes for editing its value:
// an edit field, a drop-down list and a drop-down list of coloured rows.
// Each keeps its parameter (owned by the parameter's user), filters typed
// characters by the parameter's allowed set, and hands the value to the
// parameter when the focus leaves, on Return or on a new selection.
//
// Made, a control listens to its widget: a typed character goes through
// OnChar (a refused one never reaches the widget), Return and Enter to
// OnReturn, Escape to OnCancel, the loss of the focus to OnKillFocus (the
// focus comes back when the value is refused), a list's chosen row to
// OnSelChange.  Refusals beep.  The MIDI views that own them are not
// built, so what a control would post to its owner (message 1124) is
// recorded (GetCalls) with the beeps and focus returns instead of sent.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"

#include <string>
#include <utility>
#include <vector>

namespace qn {

class CMidiNumericParam;
class CMidiParam;

// What a parameter control did, in order: "beep", "post 1124", "focus".
class CMidiParamControlRecord
{
public:
    const std::vector<std::string>& GetCalls() const { return m_calls; }
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

protected:
    // A printable character outside the parameter's non-empty allowed set
    // is refused with a beep (false).
    bool FilterChar(const CMidiParam* param, unsigned int character);
    // The parameter reads the control; when it cannot, a beep and the
    // focus stays (false).
    bool TakeValue(CMidiParam* param, CWnd* control);
    // A refusal: recorded, and the system's beep.
    void Beep();

private:
    std::vector<std::string> m_calls;
};

class CMidiParamEdit : public CEdit, public CMidiParamControlRecord
{
public:
    static constexpr unsigned kParamUpdateMessage = 1124;
    explicit CMidiParamEdit(CMidiParam* param) : m_pParam(param) {}
    CMidiParam* GetParam() const { return m_pParam; }
    // Made, the field shows the parameter's text.
    int Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id) override;
    // A printable character outside a non-empty allowed set is refused
    // with a beep (false); others are the field's.
    bool OnChar(unsigned int character);
    // The parameter reads the field; when it cannot, a beep and the focus
    // stays (false).
    bool OnKillFocus();
    // Return: as the loss of the focus, and the owner is told (1124).
    bool OnReturn();
    // Escape: the parameter reads its event again and the field shows it.
    void OnCancel();

private:
    CMidiParam* m_pParam;
};

class CMidiParamCombo : public CComboBox, public CMidiParamControlRecord
{
public:
    explicit CMidiParamCombo(CMidiNumericParam* param) : m_pParam(param) {}
    CMidiNumericParam* GetParam() const { return m_pParam; }
    // Made, the list takes the parameter's rows and selects its value's row.
    int Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id) override;
    bool OnChar(unsigned int character);
    bool OnKillFocus();
    // A new selection, and Return: the parameter reads the list and, when
    // it can, the owner is told (message 1124).
    bool OnSelChange();
    bool OnReturn() { return OnSelChange(); }
    void OnCancel();

protected:
    virtual void AddRows();

private:
    CMidiNumericParam* m_pParam;
};

// The list of channels or voices, each row with its colour.
class CMidiColorParamCombo : public CMidiParamCombo
{
public:
    explicit CMidiColorParamCombo(CMidiNumericParam* param) : CMidiParamCombo(param) {}
    // A row with its colour (0x00BBGGRR).
    int AddItem(const char* text, unsigned color);
    const std::vector<std::pair<std::string, unsigned>>& GetItems() const { return m_items; }
    void SetRowHeight(int height) { m_nRowHeight = height; }
    int GetRowHeight() const { return m_nRowHeight; }

protected:
    void AddRows() override;

private:
    std::vector<std::pair<std::string, unsigned>> m_items;
    int m_nRowHeight = 15;
};

} // namespace qn
