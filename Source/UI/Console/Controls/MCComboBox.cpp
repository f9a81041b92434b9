#include "UI/Console/Controls/MCComboBox.h"

#include "UI/Console/Controls/ConsoleNotify.h"
#include "UI/Console/Controls/MCComboButton.h"
#include "UI/Console/Controls/MCListBox.h"
#include "UI/Console/Controls/MCPopUnrollWnd.h"
#include "UI/Console/Controls/MCStatic.h"

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CMCComboBox, CWnd)

namespace {

constexpr unsigned int kEditKillFocus = 0x200;  // EN_KILLFOCUS
constexpr unsigned int kEditChanged = 0x300;    // EN_CHANGE
// The field lies 3 pixels above the combo box's top and is 16 high.
constexpr int kFieldAbove = 3;
constexpr int kFieldBelow = 13;
constexpr unsigned int kStaticStyle = 0x301;  // notifying, vertically centred
constexpr unsigned int kStyleAlignMask = 3;

int EditId(int n) { return 2 * n + 1; }
int StaticId(int n) { return 2 * n + 2; }
int UnrollId(int n) { return 2 * n + 3; }

} // namespace

CMCComboBox::CMCComboBox() : m_pPopup(new CMCPopUnrollWnd) {}

CMCComboBox::~CMCComboBox()
{
    if (m_bOwnsWidget)
        DestroyWindow();
    delete m_pPopup;
    delete m_pUnroll;
    delete m_pStatic;
    delete m_pEdit;
}

void CMCComboBox::SetUseBtnUnroll(int use)
{
    m_bUseUnroll = use != 0 ? 1 : 0;
    if (m_bUseUnroll && m_pUnroll == nullptr) {
        m_pUnroll = new CMCComboButton;
    } else if (!m_bUseUnroll) {
        delete m_pUnroll;
        m_pUnroll = nullptr;
    }
}

void CMCComboBox::ConstructEditOrStatic()
{
    if (HasEdit()) {
        delete m_pStatic;
        m_pStatic = nullptr;
        if (m_pEdit == nullptr)
            m_pEdit = new CEdit;
    } else {
        delete m_pEdit;
        m_pEdit = nullptr;
        if (m_pStatic == nullptr)
            m_pStatic = new CMCStatic;
    }
}

CWnd* CMCComboBox::Field() const
{
    return m_pEdit != nullptr ? static_cast<CWnd*>(m_pEdit) : static_cast<CWnd*>(m_pStatic);
}

int CMCComboBox::Create(unsigned int style, const RECT& rect, CWnd* parent, unsigned int id)
{
    m_nStyle = style;
    m_nID = static_cast<int>(id);
    ConstructEditOrStatic();
    SetUseBtnUnroll(HasEdit() ? 1 : 0);
    QWidget* parentWidget = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    if (Field() == nullptr || m_pPopup == nullptr || parentWidget == nullptr)
        return 0;
    auto* own = new QWidget(parentWidget);
    own->setObjectName(QStringLiteral("MCComboBox"));
    const CRect place(rect);
    own->setGeometry(place.left, place.top, place.Width(), place.Height());
    if (!Attach(own)) {
        delete own;
        return 0;
    }
    m_bOwnsWidget = true;
    m_pParentWnd = parent;
    SetControlID(own, m_nID, 0);
    InstallHandlers();
    const auto fail = [this] {
        DestroyWindow();
        return 0;
    };
    const CRect inside(0, -kFieldAbove, place.Width(), kFieldBelow);
    if (m_pEdit != nullptr ? !m_pEdit->Create(WS_CHILD | WS_VISIBLE, inside, this, static_cast<unsigned>(EditId(m_nID)))
                           : !m_pStatic->Create("", WS_CHILD | WS_VISIBLE | kStaticStyle, inside, this,
                                                static_cast<unsigned>(StaticId(m_nID))))
        return fail();
    if (m_pUnroll != nullptr) {
        if (!m_pUnroll->Create("MCComboBox-BtnUnroll", WS_VISIBLE, CRect(0, 0, place.Width(), place.Height()), this,
                               static_cast<unsigned>(UnrollId(m_nID))))
            return fail();
        m_pUnroll->SetBitmaps(kNormalUnroll, kPressedUnroll, kNormalUnroll, kPressedUnroll, kNormalUnroll,
                              kPressedUnroll);
    }
    m_pPopup->SetOwnerCombo(this);
    m_pPopup->SetMCIDs(2 * m_nID + 4, 2 * m_nID + 5, 2 * m_nID + 6, 2 * m_nID + 7);
    if (!m_pPopup->Create(this))
        return fail();
    CRect screen = place;
    parent->ClientToScreen(&screen);
    SetRectangles(screen);
    ShowWindow(SW_SHOW);
    return 1;
}

void CMCComboBox::SetRectangles(CRect r)
{
    if (Field() == nullptr || Field()->GetSafeHwnd() == nullptr || m_pPopup->GetSafeHwnd() == nullptr ||
        (m_pUnroll != nullptr && m_pUnroll->GetSafeHwnd() == nullptr))
        return;
    m_nButtonWidth = m_nSecondSize = r.Height();
    CRect inParent = r;
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&inParent);
    MoveWindow(&inParent, 1);
    CRect field(0, -kFieldAbove, r.Width(), kFieldBelow);
    if (m_pUnroll != nullptr) {
        field.right = r.Width() - m_nButtonWidth - 1;
        const CRect button(r.Width() - m_nButtonWidth - 1, 0, r.Width(), r.Height());
        m_pUnroll->MoveWindow(&button, 1);
    }
    Field()->MoveWindow(&field, 1);
    m_pPopup->SetRectangles(r);
}

void CMCComboBox::ChangeSizes(int buttonWidth, int second, int popButtonHeight, int itemHeight, int visibleRows,
                              int scrollWidth)
{
    if (buttonWidth != -1)
        m_nButtonWidth = buttonWidth;
    if (second != -1)
        m_nSecondSize = second;
    m_pPopup->ChangeSizes(popButtonHeight, itemHeight, visibleRows, scrollWidth);
}

void CMCComboBox::SetPopUnrollWndWidth(int width)
{
    m_nPopupWidth = width;
    if (GetSafeHwnd() != nullptr) {
        CRect window;
        GetWindowRect(&window);
        SetRectangles(window);
    }
}

int CMCComboBox::GetPopUnrollWndWidth() const
{
    if (m_nPopupWidth > 0)
        return m_nPopupWidth;
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    return client.Width();
}

int CMCComboBox::SetItemHeight(int index, unsigned int height)
{
    if (index == -1) {
        CRect window;
        GetWindowRect(&window);
        window.bottom = window.top + static_cast<int>(height);
        SetRectangles(window);
        return 0;
    }
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->SetItemHeight(index, static_cast<int>(height)) : -1;
}

int CMCComboBox::SetCurSel(int index)
{
    CMCListBox* list = CheckLstItems();
    if (list == nullptr)
        return 0;
    if (list->SetCurSel(index) == -1 && index != -1)
        return -1;
    CString text;
    if (index >= 0)
        list->GetText(index, text);
    SetWindowText(text.GetString());
    if (CWnd* field = Field(); field != nullptr && field->GetSafeHwnd() != nullptr)
        field->SetWindowText(text.GetString());
    return index;
}

void CMCComboBox::CopyData(CComboBox* from)
{
    CMCListBox* list = CheckLstItems();
    if (list == nullptr || from == nullptr)
        return;
    list->ResetContent();
    for (int i = 0; i < from->GetCount(); ++i) {
        CString text;
        from->GetLBText(i, text);
        const int at = list->AddString(text.GetString());
        if (at < 0)
            continue;
        list->SetItemData(at, from->GetItemData(i));
        if (void* pointer = from->GetItemDataPtr(i))
            list->SetItemDataPtr(at, pointer);
    }
    SetCurSel(from->GetCurSel());
}

int CMCComboBox::SetDlgCtrlID(int n)
{
    m_nID = n;
    m_pPopup->SetMCIDs(2 * n + 4, 2 * n + 5, 2 * n + 6, 2 * n + 7);
    if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr)
        m_pEdit->SetDlgCtrlID(EditId(n));
    if (m_pStatic != nullptr && m_pStatic->GetSafeHwnd() != nullptr)
        m_pStatic->SetDlgCtrlID(StaticId(n));
    if (m_pUnroll != nullptr && m_pUnroll->GetSafeHwnd() != nullptr && m_pUnroll->GetDlgCtrlID() != UnrollId(n))
        m_pUnroll->SetDlgCtrlID(UnrollId(n));
    return CWnd::SetDlgCtrlID(n);
}

int CMCComboBox::SubclassDlgItem(unsigned int id, CWnd* parent)
{
    CWnd* control = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (control == nullptr || control->SetDlgCtrlID(static_cast<int>(id / 2)) == 0)
        return 0;
    if ((control->GetStyle() & WS_VISIBLE) != 0)
        control->ShowWindow(SW_HIDE);
    else if (GetSafeHwnd() != nullptr)
        ShowWindow(SW_SHOW);
    return 1;
}

void CMCComboBox::SetTextAlign(unsigned int align)
{
    CWnd* field = Field();
    if (field == nullptr || field->GetSafeHwnd() == nullptr)
        return;
    const unsigned int bits = (align & 2) | ((align & 6) != 0 ? 1 : 0);
    field->ModifyStyle(kStyleAlignMask, bits, 0);
}

CMCListBox* CMCComboBox::CheckLstItems() const
{
    CMCListBox* list = m_pPopup != nullptr ? m_pPopup->GetList() : nullptr;
    return list != nullptr && list->GetSafeHwnd() != nullptr ? list : nullptr;
}

void CMCComboBox::Notify(unsigned int code)
{
    SendNotifyToParent(this, GetParent(), m_nID, code);
}

void CMCComboBox::SelectionChanged()
{
    Notify(kSelChange);
}

void CMCComboBox::OnUnrollWndHide(int index)
{
    if (index >= 0) {
        SetCurSel(index);
        Notify(kSelEndOk);
    } else {
        Notify(kSelEndCancel);
    }
}

void CMCComboBox::ShowPopup()
{
    m_pPopup->Unroll();
}

int CMCComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam & 0xFFFF);
    const unsigned int code = static_cast<unsigned int>((wParam >> 16) & 0xFFFF);
    if (id == StaticId(m_nID) || id == UnrollId(m_nID)) {
        ShowPopup();
        return CWnd::OnCommand(wParam, lParam);
    }
    if (id == EditId(m_nID)) {
        if (code == kEditKillFocus) {
            Notify(kKillFocus);
        } else if (code == kEditChanged && m_pEdit != nullptr) {
            CString text;
            m_pEdit->GetWindowText(text);
            SetWindowText(text.GetString());
            Notify(kEditChange);
        }
        return 1;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CMCComboBox::OnDestroy()
{
    for (CWnd* child : {static_cast<CWnd*>(m_pEdit), static_cast<CWnd*>(m_pStatic), static_cast<CWnd*>(m_pUnroll),
                        static_cast<CWnd*>(m_pPopup)})
        if (child != nullptr && child->GetSafeHwnd() != nullptr)
            child->DestroyWindow();
    CWnd::OnDestroy();
}

// --- Forwarded to the list ---------------------------------------------------

void CMCComboBox::ResetContent()
{
    if (CMCListBox* list = CheckLstItems())
        list->ResetContent();
}

int CMCComboBox::AddString(const char* text)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->AddString(text) : 0;
}

int CMCComboBox::InsertString(int index, const char* text)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->InsertString(index, text) : 0;
}

int CMCComboBox::DeleteString(unsigned int index)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->DeleteString(index) : 0;
}

int CMCComboBox::FindString(int startAfter, const char* text) const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->FindString(startAfter, text) : 0;
}

int CMCComboBox::FindStringExact(int startAfter, const char* text) const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->FindStringExact(startAfter, text) : -1;
}

int CMCComboBox::SelectString(int startAfter, const char* text)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->SelectString(startAfter, text) : 0;
}

int CMCComboBox::SetItemData(int index, unsigned long long data)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->SetItemData(index, data) : 0;
}

int CMCComboBox::SetItemDataPtr(int index, void* data)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->SetItemDataPtr(index, data) : 0;
}

unsigned long long CMCComboBox::GetItemData(int index) const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->GetItemData(index) : 0;
}

void* CMCComboBox::GetItemDataPtr(int index) const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->GetItemDataPtr(index) : nullptr;
}

int CMCComboBox::GetCount() const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->GetCount() : 0;
}

int CMCComboBox::GetCurSel() const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->GetCurSel() : 0;
}

int CMCComboBox::GetTopIndex() const
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->GetTopIndex() : 0;
}

int CMCComboBox::SetTopIndex(int index)
{
    CMCListBox* list = CheckLstItems();
    return list != nullptr ? list->SetTopIndex(index) : 0;
}

void CMCComboBox::GetLBText(int index, CString& text) const
{
    if (CMCListBox* list = CheckLstItems())
        list->GetText(index, text);
}

int CMCComboBox::InitStorage(int, unsigned int)
{
    return CheckLstItems() != nullptr ? 0 : -1;
}

} // namespace qn
