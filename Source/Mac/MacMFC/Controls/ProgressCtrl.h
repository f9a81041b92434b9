// The control object of a progress bar (a QProgressBar).  It builds no
// widget itself, so creating one in code fails.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

class QProgressBar;

namespace qn {

class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;

    // 1.
    int SetPos(int nPos);
    int GetPos() const;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);

    // Inert members.
    int OffsetPos(int) { return 0; }
    int SetStep(int) { return 0; }
    int StepIt() { return 0; }
    unsigned int SetBkColor(unsigned int) { return 0; }
    void MakeInterminate() {}
    void MakeNotInterminate() {}

private:
    QProgressBar* Bar() const;
};

} // namespace qn
