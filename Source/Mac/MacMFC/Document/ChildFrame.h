// The child frame the program's document frames derive from: an MDI child
// whose title carries a suffix (a view name) after the document's title.
#pragma once

#include "Mac/MacMFC/Document/MDIFrameWnd.h"

namespace qn {

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    int PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnUpdateFrameTitle(int bAddToTitle) override;

    const CString& GetTitleSuffix() const { return m_strTitleSuffix; }
    void SetTitleSuffix(const char* lpszSuffix) { m_strTitleSuffix = lpszSuffix; }

protected:
    CString m_strTitleSuffix;
};

} // namespace qn
