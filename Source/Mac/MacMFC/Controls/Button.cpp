#include "Mac/MacMFC/Controls/Button.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

QString Caption(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

} // namespace

// ---------------------------------------------------------------------------
// CButton

CButton::CButton()
{
    m_nKind = kControlKindButton;
}

CButton::~CButton()
{
    DestroyWindow();
}

int CButton::Create(const char* lpszCaption, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                    unsigned int nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                           void*)
{
    QWidget* widget = nullptr;
    switch (dwStyle & 0xFu) {
    case BS_PUSHBUTTON:
        widget = new QPushButton(Caption(lpszWindowName), hOwner);
        m_nKind = kControlKindButton;
        break;
    case BS_AUTOCHECKBOX:
        widget = new QCheckBox(Caption(lpszWindowName), hOwner);
        m_nKind = kControlKindCheckBox;
        break;
    case BS_GROUPBOX:
        widget = new QGroupBox(Caption(lpszWindowName), hOwner);
        m_nKind = kControlKindStatic;
        break;
    case BS_AUTORADIOBUTTON:
        widget = new QRadioButton(Caption(lpszWindowName), hOwner);
        m_nKind = kControlKindRadio;
        break;
    case BS_GROUPRADIOBUTTON:
        widget = new QNQtRadioButtonG(hOwner);
        m_nKind = kControlKindGroupRadio;
        break;
    default:
        return 1;
    }
    widget->setGeometry(static_cast<QRect>(rect));
    m_pControlWidget = widget;
    return 1;
}

int CButton::GetCheck() const
{
    auto* button = qobject_cast<QAbstractButton*>(GetControlWidget());
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int nCheck)
{
    auto* button = qobject_cast<QAbstractButton*>(GetControlWidget());
    if (button == nullptr)
        return;
    QNQtSignalBlock block{button};
    if (!button->isCheckable())
        button->setCheckable(true);
    button->setChecked(nCheck > 0);
}

void CButton::SetState(int bHighlight)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetControlWidget()))
        button->setDown(bHighlight != 0);
}

int CButton::Mac_GetValue() const
{
    if (auto* grouped = qobject_cast<QNQtRadioButtonG*>(GetControlWidget()))
        return grouped->checkedIndex();
    return GetCheck();
}

void CButton::Mac_SetValue(int value)
{
    if (auto* grouped = qobject_cast<QNQtRadioButtonG*>(GetControlWidget())) {
        // The whole group is silenced: the button that becomes checked is
        // usually another one of the group.
        grouped->blockSignals(true);
        grouped->setCheckedIndex(value);
        grouped->blockSignals(false);
        return;
    }
    SetCheck(value);
}

unsigned int CButton::GetButtonStyle() const
{
    return static_cast<unsigned int>(::qn::GetWindowLong(GetSafeHwnd(), GWL_STYLE)) & 0xFFu;
}

void CButton::SetButtonStyle(unsigned int nStyle, int)
{
    ::qn::SetWindowLongA(GetSafeHwnd(), GWL_STYLE, static_cast<int>(nStyle));
}

int CButton::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
    return 1;
}

// ---------------------------------------------------------------------------
// CBitmapButton

CBitmapButton::~CBitmapButton()
{
    DestroyWindow();
    ReleaseImages();
}

void CBitmapButton::ReleaseImages()
{
    for (CBitmap* image : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled}) {
        image->DeleteObject();
        image->Mac_CreateBitmap(nullptr);
    }
}

int CBitmapButton::LoadBitmaps(const char* lpszBitmapResource, const char* lpszBitmapResourceSel,
                               const char* lpszBitmapResourceFocus, const char* lpszBitmapResourceDisabled)
{
    ReleaseImages();
    if (!m_bitmap.LoadBitmapA(lpszBitmapResource))
        return 0;
    int allLoaded = 1;
    const std::pair<CBitmap*, const char*> others[] = {
        {&m_bitmapSel, lpszBitmapResourceSel},
        {&m_bitmapFocus, lpszBitmapResourceFocus},
        {&m_bitmapDisabled, lpszBitmapResourceDisabled},
    };
    for (const auto& other : others) {
        if (other.second != nullptr && !other.first->LoadBitmapA(other.second))
            allLoaded = 0;
    }
    return allLoaded;
}

int CBitmapButton::AutoLoad(unsigned int nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent))
        return 0;
    CString caption;
    GetWindowText(caption);
    const std::string base = caption.GetString();
    const std::string up = base + "U";
    const std::string down = base + "D";
    const std::string focus = base + "F";
    const std::string disabled = base + "X";
    LoadBitmaps(up.c_str(), down.c_str(), focus.c_str(), disabled.c_str());
    if (!m_bitmap.IsValid())
        return 0;
    SizeToContent();
    return 1;
}

void CBitmapButton::SizeToContent()
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || !m_bitmap.IsValid())
        return;
    const CSize size = m_bitmap.GetSize();
    widget->setFixedSize(size.cx, size.cy);
}

void CBitmapButton::DrawItem(tagDRAWITEMSTRUCT* lpDIS)
{
    if (lpDIS == nullptr || lpDIS->hDC == nullptr)
        return;
    CBitmap* image = &m_bitmap;
    const unsigned int state = lpDIS->itemState;
    if ((state & ODS_SELECTED) != 0 && m_bitmapSel.IsValid())
        image = &m_bitmapSel;
    else if ((state & ODS_FOCUS) != 0 && m_bitmapFocus.IsValid())
        image = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) != 0 && m_bitmapDisabled.IsValid())
        image = &m_bitmapDisabled;

    CDC memory;
    memory.CreateCompatibleDC(lpDIS->hDC);
    CBitmap* previous = memory.SelectObject(image);
    const tagRECT& rect = lpDIS->rcItem;
    lpDIS->hDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0,
                       SRCCOPY);
    memory.SelectObject(previous);
}

} // namespace qn
