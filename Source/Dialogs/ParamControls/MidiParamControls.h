// The in-place controls that edit an event parameter's value: an edit
// field, a drop-down list and a drop-down list of coloured rows, made by
// CreateMidiParamControl for the kind of control the parameter asks for.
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

#include "Dialogs/ParamControls/ColorCombo.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"

#include <QtCore/QPointer>

#include <string>
#include <utility>
#include <vector>

namespace qn {

class CMidiNumericParam;
class CMidiParam;
class CRect;

// The control that edits the parameter, in the rectangle (the caller owns
// it; a drop-down list gets room for its list: twelve times the
// rectangle's height), in the parent's font; null when the parameter has
// none or the window cannot be made.
CWnd* CreateMidiParamControl(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned int id);

// What a parameter control did, in order: "beep", "post 1124", "focus".
class CMidiParamControlRecord
{
public:
    CMidiParamControlRecord() = default;
    // The widget outlives its control until the event loop deletes it: the
    // control's listener goes with the control, so that nothing the widget
    // hears afterwards (its focus leaving) reaches a control that is gone.
    ~CMidiParamControlRecord();
    CMidiParamControlRecord(const CMidiParamControlRecord&) = delete;
    CMidiParamControlRecord& operator=(const CMidiParamControlRecord&) = delete;

    const std::vector<std::string>& GetCalls() const { return m_calls; }
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

    // The object through which the control hears its widget.
    void SetListener(QObject* listener) { m_listener = listener; }
    QObject* GetListener() const { return m_listener.data(); }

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
    QPointer<QObject> m_listener;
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

// A drop-down list of a parameter's rows, over the list it is made from.
template <class List>
class CMidiParamListOf : public List, public CMidiParamControlRecord
{
public:
    explicit CMidiParamListOf(CMidiNumericParam* param) : m_pParam(param) {}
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

extern template class CMidiParamListOf<CComboBox>;
extern template class CMidiParamListOf<CColorCombo>;

// The list of a parameter's texts (pitches, instruments, keys, ...).
class CMidiParamCombo : public CMidiParamListOf<CComboBox>
{
public:
    using CMidiParamListOf::CMidiParamListOf;
};

// The list of channels or voices, each row a swatch of its colour and its
// number.
class CMidiColorParamCombo : public CMidiParamListOf<CColorCombo>
{
public:
    using CMidiParamListOf::CMidiParamListOf;
    void SetRowHeight(int height) { m_nRowHeight = height; }
    int GetRowHeight() const { return m_nRowHeight; }
    // The row height for the font height.
    static int RowHeightForFont(int fontHeight);

protected:
    void AddRows() override;

private:
    int m_nRowHeight = 15;
};

} // namespace qn
