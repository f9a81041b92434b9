#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

// The decimal number at the start of a text (after blanks and a sign), as
// atoi reads it, held to the int range; 0 when there is none.
int LeadingNumber(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CSpinButtonCtrl::CSpinButtonCtrl()
{
    m_nKind = kControlKindSpin;
}

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    m_pBuddy = nullptr;
    DestroyWindow();
}

QSpinBox* CSpinButtonCtrl::Spin() const
{
    return qobject_cast<QSpinBox*>(GetSafeHwnd());
}

int CSpinButtonCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSpinButtonCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                              unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

int CSpinButtonCtrl::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int, const char*, void*)
{
    m_nKind = kControlKindSpin;
    auto* spin = new QSpinBox(hOwner);
    spin->setRange(0, 100);
    spin->setSingleStep(1);
    spin->setValue(0);
    spin->setGeometry(static_cast<QRect>(rect));
    m_pControlWidget = spin;
    return 1;
}

void CSpinButtonCtrl::OnUp()
{
    if (QSpinBox* spin = Spin(); spin != nullptr && GetParent() != nullptr)
        spin->stepBy(1);
}

void CSpinButtonCtrl::OnDown()
{
    if (QSpinBox* spin = Spin(); spin != nullptr && GetParent() != nullptr)
        spin->stepBy(-1);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    CWnd* previous = m_pBuddy;
    m_pBuddy = pWndBuddy;
    return previous;
}

int CSpinButtonCtrl::GetPos() const
{
    QSpinBox* spin = Spin();
    if (spin == nullptr)
        return 0;
    if (m_pBuddy == nullptr)
        return spin->value();
    CString text;
    m_pBuddy->GetWindowText(text);
    const int value = LeadingNumber(text.GetString());
    QNQtSignalBlock block{spin};
    spin->setValue(value);
    return value;
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    QSpinBox* spin = Spin();
    if (spin == nullptr)
        return 0;
    const int previous = spin->value();
    if (m_pBuddy == nullptr) {
        QNQtSignalBlock block{spin};
        spin->setValue(nPos);
        return previous;
    }
    CString shown;
    shown.Format("%d", nPos);
    CString buddyText;
    m_pBuddy->GetWindowText(buddyText);
    if (nPos == previous && buddyText == shown)
        return previous;
    {
        QNQtSignalBlock block{spin};
        spin->setValue(nPos);
    }
    m_pBuddy->SetWindowText(shown.GetString());
    return previous;
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    const QSpinBox* spin = Spin();
    lower = spin != nullptr ? spin->minimum() : 0;
    upper = spin != nullptr ? spin->maximum() : 0;
}

unsigned int CSpinButtonCtrl::GetRange() const
{
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    return (static_cast<unsigned int>(lower) & 0xFFFFu) | ((static_cast<unsigned int>(upper) & 0xFFFFu) << 16);
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    SetRange32(nLower, nUpper);
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    QSpinBox* spin = Spin();
    if (spin == nullptr)
        return;
    QNQtSignalBlock block{spin};
    if (nUpper < nLower) {
        spin->setRange(nUpper, nLower);
        if (auto* reversible = qobject_cast<QNQtSpinBox*>(spin))
            reversible->SetReverse(true);
        return;
    }
    spin->setRange(nLower, nUpper);
}

} // namespace qn
