// The tab, tool-bar and tool-tip controls: wrappers whose operations act on
// nothing.  Tab pages of the forms are handled through Qt directly; tool
// bars and tool tips are Qt actions and Qt tool tips elsewhere.  None of
// them can be created in code.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <set>
#include <string>

namespace qn {

struct tagDRAWITEMSTRUCT;

class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl();
    ~CTabCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    // Leaves the event to Qt and tells the parent (WM_NOTIFY).
    void OnControlValueFieldChanged();
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}

    int GetItemState(int, unsigned int) const { return 0; }
    int SetItemState(int, unsigned int, unsigned int) { return 0; }
    int InsertItem(int, const char*) { return 0; }
    int InsertItem(int, const char*, int) { return 0; }
};

class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;
    ~CToolBarCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    int AddBitmap(int, unsigned int) { return 0; }
    int AddBitmap(int, void*) { return 0; }
    void SaveState(void*, const char*, const char*) {}
    void RestoreState(void*, const char*, const char*) {}
    int AddString(unsigned int) { return 0; }
    int GetString(int, CString& rString) const;
};

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    int Create(CWnd*, unsigned int = 0) { return 0; }
    int CreateEx(CWnd*, unsigned int = 0, unsigned int = 0) { return 0; }
    using CWnd::CreateEx;
    // Destroys the window and deletes the object; TRUE.
    int DestroyToolTipCtrl();
    // The text of a tool goes into the text pool and the pool's copy is
    // handed on with the record.
    LRESULT OnAddTool(WPARAM wParam, tagTOOLINFOA* lpToolInfo);
    LRESULT OnDisableModal(WPARAM, LPARAM);
    void OnEnable(int bEnable) override;
    void UpdateTipText(unsigned int nIDText, CWnd* pWnd, unsigned int nIDTool = 0);
    void UpdateTipText(const char* lpszText, CWnd* pWnd, unsigned int nIDTool = 0);
    // The pool's copy of a text, null when the pool has none.
    const char* PooledText(const char* text) const;

    int AddTool(CWnd*, unsigned int, const RECT* = nullptr, unsigned int = 0) { return 0; }
    int AddTool(CWnd*, const char*, const RECT* = nullptr, unsigned int = 0) { return 0; }
    int SetToolRect(CWnd*, unsigned int, const RECT*) { return 0; }
    int GetToolInfo(tagTOOLINFOA*, CWnd*, unsigned int = 0) const { return 0; }
    int GetDelayTime(unsigned int) const { return 0; }
    int GetMargin(LPRECT) const { return 0; }
    int GetMaxTipWidth() const { return 0; }
    unsigned int GetTipBkColor() const { return 0; }
    unsigned int GetTipTextColor() const { return 0; }
    int Pop() { return 0; }
    int SetMargin(LPRECT) { return 0; }
    int SetMaxTipWidth(int) { return 0; }
    int SetTipBkColor(unsigned int) { return 0; }
    int SetTipTextColor(unsigned int) { return 0; }
    // The window's repaint: nothing to repaint here.
    void Update() override {}
    int HitTest(CWnd*, CPoint, tagTOOLINFOA*) const { return 0; }
    void GetText(CString&, CWnd*, unsigned int = 0) const {}
    void Activate(int) {}
    void DelTool(CWnd*, unsigned int = 0) {}
    void RelayEvent(tagMSG*) {}
    void SetDelayTime(unsigned int) {}
    void SetDelayTime(unsigned int, int) {}
    void FillInToolInfo(tagTOOLINFOA&, CWnd*, unsigned int) const {}

private:
    // The texts of the tools, each kept once; their addresses stay valid
    // while the control lives.
    std::set<std::string> m_textPool;
};

// The tool record of a tool-tip control.
struct tagTOOLINFOA
{
    unsigned int cbSize = 0;
    unsigned int uFlags = 0;
    QWidget* hwnd = nullptr;
    unsigned long long uId = 0;
    RECT rect = {0, 0, 0, 0};
    void* hinst = nullptr;
    const char* lpszText = nullptr;
    long long lParam = 0;
};
using TOOLINFO = tagTOOLINFOA;

// The text marker of a tool whose text is asked for when it shows.
inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(-1);

} // namespace qn
