#include "Mac/MacMFC/Controls/TabCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"

namespace qn {

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

constexpr unsigned int TB_BUTTONSTRUCTSIZE = 0x041E;
constexpr unsigned int TTM_ACTIVATE = 0x0401;
constexpr unsigned int TTM_ADDTOOL = 0x0404;
constexpr unsigned int TTM_UPDATETIPTEXT = 0x040C;

} // namespace

// ---------------------------------------------------------------------------
// CTabCtrl

CTabCtrl::CTabCtrl()
{
    m_nKind = kControlKindTabs;
}

CTabCtrl::~CTabCtrl()
{
    DestroyWindow();
}

int CTabCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CTabCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                       unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

void CTabCtrl::OnControlValueFieldChanged()
{
    Default();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

int CTabCtrl::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
    return 1;
}

// ---------------------------------------------------------------------------
// CToolBarCtrl

CToolBarCtrl::~CToolBarCtrl()
{
    DestroyWindow();
}

int CToolBarCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("ToolbarWindow32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CToolBarCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                           unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

int CToolBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SendMessage(TB_BUTTONSTRUCTSIZE, 32, 0);
    return 0;
}

int CToolBarCtrl::GetString(int, CString& rString) const
{
    rString.Empty();
    return 0;
}

// ---------------------------------------------------------------------------
// CToolTipCtrl

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl()
{
    DestroyWindow();
}

int CToolTipCtrl::DestroyToolTipCtrl()
{
    DestroyWindow();
    delete this;
    return 1;
}

const char* CToolTipCtrl::PooledText(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    const auto found = m_textPool.find(text);
    return found != m_textPool.end() ? found->c_str() : nullptr;
}

LRESULT CToolTipCtrl::OnAddTool(WPARAM wParam, tagTOOLINFOA* lpToolInfo)
{
    if (lpToolInfo == nullptr)
        return 0;
    tagTOOLINFOA copy = *lpToolInfo;
    if (copy.hinst == nullptr && copy.lpszText != nullptr && copy.lpszText != LPSTR_TEXTCALLBACK) {
        copy.lpszText = m_textPool.insert(copy.lpszText).first->c_str();
    }
    return DefWindowProc(TTM_ADDTOOL, wParam, reinterpret_cast<LPARAM>(&copy));
}

LRESULT CToolTipCtrl::OnDisableModal(WPARAM, LPARAM)
{
    SendMessage(TTM_ACTIVATE, 0, 0);
    return 0;
}

void CToolTipCtrl::OnEnable(int bEnable)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bEnable), 0);
}

void CToolTipCtrl::UpdateTipText(unsigned int nIDText, CWnd* pWnd, unsigned int nIDTool)
{
    CString text;
    text.LoadStringA(nIDText);
    UpdateTipText(text.GetString(), pWnd, nIDTool);
}

void CToolTipCtrl::UpdateTipText(const char* lpszText, CWnd*, unsigned int)
{
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
}

} // namespace qn
