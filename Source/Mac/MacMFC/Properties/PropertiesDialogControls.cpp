// Controls built from the items' declared descriptions: one group box per
// group and the item controls inside it, all hidden until their page is
// shown.  The item controls belong to the dialog window they are built in
// and go with it; the group boxes belong to their group.
#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesItemCtrl.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace qn {

namespace {

// Window styles of the generated controls.
constexpr unsigned int kVisibleTabStop = 0x50010000;     // WS_CHILD | WS_VISIBLE | WS_TABSTOP
constexpr unsigned int kCheckBoxStyle = 0x50010003;      // ... | BS_AUTOCHECKBOX
constexpr unsigned int kFirstRadioStyle = 0x50030009;    // ... | WS_GROUP | BS_AUTORADIOBUTTON
constexpr unsigned int kRadioStyle = 0x50010009;         // ... | BS_AUTORADIOBUTTON
constexpr unsigned int kEditStyle = 0x40000000;          // WS_CHILD
constexpr unsigned int kUpDownStyle = 0x50800014;        // ... | WS_BORDER | UDS_AUTOBUDDY | UDS_ALIGNRIGHT
constexpr unsigned int kComboStyle = 0x50210203;         // ... | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST
constexpr unsigned int kSliderStyle = 0x50010010;        // ... | TBS_NOTICKS
constexpr int kEditWithUpDown = 7;
constexpr int kEditWithButton = 2;
constexpr int kSliderWithLabel = 1;

// The window objects built in one dialog window: a child object of its
// widget, so that they go when the widget goes.
class GeneratedControls : public QObject
{
public:
    static constexpr const char* kName = "qn_GeneratedControls";

    static GeneratedControls& Of(QWidget* owner)
    {
        auto* found = dynamic_cast<GeneratedControls*>(
            owner->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
        return found != nullptr ? *found : *new GeneratedControls(owner);
    }
    void Adopt(CWnd* window) { m_windows.emplace_back(window); }

private:
    explicit GeneratedControls(QWidget* owner) : QObject(owner) { setObjectName(kName); }

    std::vector<std::unique_ptr<CWnd>> m_windows;
};

// Builds the controls of one item into a dialog window.
class ItemControlBuilder
{
public:
    ItemControlBuilder(CDialog* dialog, CFont* font, std::list<CWnd*>& windows)
        : m_dialog(dialog), m_font(font), m_windows(windows)
    {
    }

    // Hands a built control to the dialog window and the item; a control
    // that could not be built is deleted.  The control, or null.
    template <class Control>
    Control* Keep(Control* control, int created)
    {
        if (!created) {
            delete control;
            return nullptr;
        }
        GeneratedControls::Of(m_dialog->GetSafeHwnd()).Adopt(control);
        if (m_font != nullptr)
            control->SetFont(m_font);
        control->ShowWindow(SW_HIDE);
        m_windows.push_back(control);
        return control;
    }

    void Build(CPropertyItem* item, const SWndDescr& description, int x, int y);

private:
    void BuildEdit(const SWndDescr& description, CRect rect, int x, int y);
    void BuildSlider(const SWndDescr& description, const CRect& rect, int x, int y);

    CDialog* m_dialog;
    CFont* m_font;
    std::list<CWnd*>& m_windows;
};

CRect Moved(const CRect& rect, int x, int y)
{
    CRect moved = rect;
    moved.OffsetRect(x, y);
    return moved;
}

unsigned int Id(int controlId)
{
    return static_cast<unsigned int>(controlId);
}

void ItemControlBuilder::Build(CPropertyItem* item, const SWndDescr& description, int x, int y)
{
    const CRect rect = Moved(description.rect, x, y);
    const unsigned int id = Id(description.controlId);
    const CString caption = description.texts.empty() ? CString() : description.texts.front();
    switch (description.kind) {
    case kWndStatic: {
        auto* label = new CPropertiesItemCtrl;
        const int type = item->GetType();
        if (description.colourFlag == 1)
            label->SetColor(description.colour);
        else if ((type == kPropertyFont || type == kPropertyDword) && (description.controlId & kAuxControlOffset) != 0)
            label->SetItem(item);
        Keep(label, label->Create(caption.GetString(), kVisibleTabStop, rect, m_dialog, id));
        return;
    }
    case kWndButton: {
        auto* button = new CButton;
        Keep(button, button->Create(caption.GetString(), kVisibleTabStop, rect, m_dialog, id));
        return;
    }
    case kWndCheck: {
        auto* check = new CButton;
        Keep(check, check->Create(caption.GetString(), kCheckBoxStyle, rect, m_dialog, id));
        return;
    }
    case kWndRadio: {
        auto* radio = new CButton;
        const unsigned int style = description.radioIndex == 0 ? kFirstRadioStyle : kRadioStyle;
        Keep(radio, radio->Create(caption.GetString(), style, rect, m_dialog, id));
        return;
    }
    case kWndEdit:
        BuildEdit(description, rect, x, y);
        return;
    case kWndCombo: {
        auto* combo = new CComboBox;
        const unsigned int style = kComboStyle | (description.sorted != 0 ? CBS_SORT : 0u);
        if (Keep(combo, combo->Create(style, rect, m_dialog, id)) == nullptr)
            return;
        for (const CString& text : description.texts)
            combo->AddString((CString(" ") + text).GetString());
        return;
    }
    case kWndSlider:
        BuildSlider(description, rect, x, y);
        return;
    default:
        return;
    }
}

void ItemControlBuilder::BuildEdit(const SWndDescr& description, CRect rect, int x, int y)
{
    rect.top += 2;
    rect.bottom -= 2;
    if (description.wndType == kEditWithUpDown)
        rect.right -= 20;
    auto* edit = new CEdit;
    edit = Keep(edit, edit->Create(kEditStyle, rect, m_dialog, Id(description.controlId)));
    if (edit == nullptr)
        return;
    if (description.wndType == kEditWithUpDown) {
        const CRect upDownRect(rect.right + 5, rect.top, rect.right + 20, rect.bottom);
        auto* upDown = new CSpinButtonCtrl;
        upDown = Keep(upDown, upDown->Create(kUpDownStyle, upDownRect, m_dialog, Id(description.controlId + 1)));
        if (upDown == nullptr)
            return;
        upDown->SetBuddy(edit);
        upDown->SetRange(static_cast<short>(description.minimum), static_cast<short>(description.maximum));
    } else if (description.wndType == kEditWithButton) {
        const CString caption = description.texts.empty() ? CString() : description.texts.front();
        auto* button = new CButton;
        Keep(button, button->Create(caption.GetString(), kVisibleTabStop, Moved(description.auxRect, x, y), m_dialog,
                                    Id(description.controlId + 1)));
    }
}

void ItemControlBuilder::BuildSlider(const SWndDescr& description, const CRect& rect, int x, int y)
{
    auto* slider = new CSliderCtrl;
    slider = Keep(slider, slider->Create(kSliderStyle, rect, m_dialog, Id(description.controlId)));
    if (slider == nullptr)
        return;
    slider->SetRange(description.minimum, description.maximum);
    if (description.wndType != kSliderWithLabel)
        return;
    auto* label = new CStatic;
    Keep(label, label->Create("", kVisibleTabStop, Moved(description.auxRect, x, y), m_dialog,
                              Id(description.controlId + 1)));
}

} // namespace

void CPropertyItem::CreateDialogItem(CDialog* dialog, int x, int y, CFont* font)
{
    if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr)
        return;
    ItemControlBuilder builder(dialog, font, m_dialogWindows);
    for (const auto& description : m_controls)
        builder.Build(this, *description, x, y);
}

void CPropertyItem::ShowDialogItem(unsigned int command)
{
    for (CWnd* window : m_dialogWindows)
        window->ShowWindow(static_cast<int>(command));
}

void CPropertiesGroup::CreateDialogGroup(CDialogPropertiesManager* dialog, int x, int y, CFont* font)
{
    if (dialog == nullptr || dialog->GetSafeHwnd() == nullptr)
        return;
    const CRect rect = Moved(m_rect, x, y);
    auto box = std::make_unique<CButton>();
    if (box->Create(TitleText(m_titleId, m_title).GetString(), BS_GROUPBOX, rect, dialog, Id(-1))) {
        if (font != nullptr)
            box->SetFont(font);
        box->ShowWindow(SW_HIDE);
        m_windows.push_back(box.release());
    }
    for (const auto& [id, item] : m_items)
        item->CreateDialogItem(dialog, rect.left + 9, rect.top + 20, font);
}

void CPropertiesGroup::ShowDialogGroup(unsigned int command)
{
    for (const auto& [id, item] : m_items)
        item->ShowDialogItem(command);
    for (CWnd* box : m_windows)
        box->ShowWindow(static_cast<int>(command));
}

void CPropertiesPage::CreateDialogPage(CDialogPropertiesManager* dialog, int x, int y, CFont* font)
{
    for (const auto& [ordinal, group] : m_groups)
        group->CreateDialogGroup(dialog, x, y, font);
}

void CPropertiesPage::ShowDialogPage(unsigned int command)
{
    for (const auto& [ordinal, group] : m_groups)
        group->ShowDialogGroup(command);
}

void CPropertiesManager::CreateDialogPages(CDialogPropertiesManager* dialog, int x, int y, CFont* font)
{
    for (const auto& [ordinal, page] : m_pages)
        page->CreateDialogPage(dialog, x, y, font);
}

void CPropertiesManager::ShowDialogPage(unsigned int ordinal)
{
    for (const auto& [pageOrdinal, page] : m_pages)
        page->ShowDialogPage(pageOrdinal == ordinal ? SW_SHOW : SW_HIDE);
}

} // namespace qn
