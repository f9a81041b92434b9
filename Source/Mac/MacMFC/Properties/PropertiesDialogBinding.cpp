// The binding of property items to the controls of the properties dialog.
#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/DoubleSpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtWidgets/QStackedWidget>

#include <algorithm>

namespace qn {

namespace {

bool IsRadio(const CWnd* window)
{
    return window != nullptr && window->GetControlKind() == kControlKindRadio;
}

void BindDescription(CDialogPropertiesManager* dialog, const SWndDescr& description, std::list<CWnd*>& windows)
{
    CWnd* control = dialog->GetDlgItem(description.controlId);
    if (control == nullptr)
        return;
    switch (description.kind) {
    case kWndEdit:
        if (description.wndType == 7) {
            if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(dialog->GetDlgItem(description.controlId + 1))) {
                spin->SetRange32(description.minimum, description.maximum);
                spin->SetBuddy(control);
                windows.push_back(spin);
            }
        }
        break;
    case kWndSpinInt:
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(control))
            spin->SetRange(static_cast<short>(description.minimum), static_cast<short>(description.maximum));
        break;
    case kWndSpinDouble:
        if (auto* spin = dynamic_cast<CDoubleSpinButtonCtrl*>(control))
            spin->SetRange(description.doubleMinimum, description.doubleMaximum);
        break;
    case kWndCombo:
        if (auto* combo = dynamic_cast<CComboBox*>(control)) {
            for (const CString& text : description.texts)
                combo->AddString(text);
        }
        break;
    case kWndSlider:
        if (auto* slider = dynamic_cast<CSliderCtrl*>(control))
            slider->SetRange(description.minimum, description.maximum, 0);
        break;
    default:
        break;
    }
    windows.push_back(control);
}

// Calls `action` for every auxiliary control description.
template <class Action>
void ForEachAuxControl(const std::list<std::unique_ptr<SWndDescr>>& controls, Action action)
{
    for (const auto& description : controls) {
        if ((description->controlId & kAuxControlOffset) != 0)
            action(description.get());
    }
}

} // namespace

void CPropertyItem::AttachDialogItem(CDialogPropertiesManager* dialog)
{
    for (const auto& description : m_controls)
        BindDescription(dialog, *description, m_dialogWindows);
}

void CPropertyItem::UpdateAuxControls(CDialogPropertiesManager* dialog)
{
    ForEachAuxControl(m_controls, [&](SWndDescr* description) { dialog->UpdateAuxControl(this, description); });
}

int CPropertyItem::GetCheckedRadio() const
{
    int position = 0;
    for (CWnd* window : m_dialogWindows) {
        if (!IsRadio(window))
            continue;
        if (static_cast<CButton*>(window)->GetCheck() == 1)
            return position;
        ++position;
    }
    return position;
}

bool CPropertyItem::HasCheckedRadio() const
{
    return std::any_of(m_dialogWindows.begin(), m_dialogWindows.end(), [](CWnd* window) {
        return IsRadio(window) && static_cast<CButton*>(window)->GetCheck() == 1;
    });
}

void CPropertyItem::CheckRadio(int position)
{
    int index = 0;
    for (CWnd* window : m_dialogWindows) {
        if (!IsRadio(window))
            continue;
        static_cast<CButton*>(window)->SetCheck(index == position ? 1 : 0);
        ++index;
    }
}

bool CPropertyItem::HasWindowID(unsigned int controlId) const
{
    for (CWnd* window : m_dialogWindows) {
        if (window != nullptr && static_cast<unsigned int>(window->GetDlgCtrlID()) == controlId)
            return true;
    }
    return false;
}

int CPropertyItem::GetRadioPos(unsigned int controlId) const
{
    int position = 0;
    for (CWnd* window : m_dialogWindows) {
        if (!IsRadio(window))
            continue;
        if (static_cast<unsigned int>(window->GetDlgCtrlID()) == controlId)
            return position;
        ++position;
    }
    return 0;
}

void CPropertiesGroup::DestroyDialogGroup()
{
    for (const auto& [id, item] : m_items)
        item->DestroyDialogItem();
    for (CWnd* box : m_windows)
        delete box;
    m_windows.clear();
}

void CPropertiesPage::DestroyDialogPage()
{
    for (const auto& [ordinal, group] : m_groups)
        group->DestroyDialogGroup();
}

int CPropertiesManager::DialogDoModal(CWnd* parent, bool defaultsFromProfile, int initialPage)
{
    CDialogPropertiesManager dialog(defaultsFromProfile, initialPage, nullptr);
    dialog.SetPropertiesManager(this);
    dialog.SetParentWindow(parent);
    UpdateValues(false);
    dialog.SetCaption(m_caption);
    return dialog.DoModal();
}

void CPropertiesManager::FillPages(CListBox* list, QStackedWidget* stack,
                                   const std::map<unsigned int, QPointer<QWidget>>& forms) const
{
    for (const auto& [ordinal, page] : m_pages) {
        const unsigned int titleId = page->GetTitleID();
        if (list != nullptr)
            list->AddString(TitleText(titleId, page->GetTitle()));
        if (stack == nullptr)
            continue;
        const auto form = forms.find(titleId);
        QWidget* widget = form != forms.end() ? form->second.data() : nullptr;
        stack->addWidget(widget != nullptr ? widget : new QWidget);
    }
}

void CPropertiesManager::FillPagesList(CListBox* list) const
{
    FillPages(list, nullptr, {});
}

void CPropertiesManager::UpdateAuxControls(CDialogPropertiesManager* dialog)
{
    for (const auto& [id, item] : m_items)
        item->UpdateAuxControls(dialog);
}

void CPropertyItem::PaintAuxControls(CDialogPropertiesManager* dialog, CDC* dc)
{
    ForEachAuxControl(m_controls, [&](SWndDescr* description) { dialog->PaintAuxControl(this, description, dc); });
}

void CPropertiesManager::PaintAuxControls(CDialogPropertiesManager* dialog, CDC* dc)
{
    for (const auto& [id, item] : m_items)
        item->PaintAuxControls(dialog, dc);
}

void CPropertiesManager::DestroyDialogPages()
{
    for (const auto& [id, item] : m_items)
        item->DestroyDialogItem();
    for (const auto& [ordinal, page] : m_pages)
        page->DestroyDialogPage();
}

} // namespace qn
