// The header control: kept for the code that declares one; it builds no
// widget, so creating it fails.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

struct tagDRAWITEMSTRUCT;

class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    ~CHeaderCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    // Create, then the extended style is added.
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

} // namespace qn
