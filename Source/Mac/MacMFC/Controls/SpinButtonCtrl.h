// The control object of a spin box (a QSpinBox; in forms a QNQtSpinBox).
// With a buddy window the value is also shown, and read back, as the
// buddy's text.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

class QSpinBox;

namespace qn {

// What an up-down control reports before it moves: its position and the
// step it is about to take.
struct tagNMUPDOWN
{
    tagNMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
using NMUPDOWN = tagNMUPDOWN;

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    // A plain spin box from 0 to 100 at 0.
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;

    // One step up or down (reversed when the range was given downwards).
    void OnUp();
    void OnDown();

    // The previous buddy.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const { return m_pBuddy; }

    // With a buddy: its text read as a number (0 when it is none), which
    // the spin box takes silently.
    int GetPos() const;
    // The previous value.
    int SetPos(int nPos);
    void GetRange(int& lower, int& upper) const;
    // The minimum in the low 16 bits, the maximum in the high 16 bits.
    unsigned int GetRange() const;
    void SetRange(short nLower, short nUpper);
    // An upper end below the lower one gives the range upper ... lower
    // stepping in reverse.
    void SetRange32(int nLower, int nUpper);
    // Writes nothing.
    void GetRange32(int&, int&) const {}

private:
    QSpinBox* Spin() const;

    CWnd* m_pBuddy = nullptr;   // not owned
};

} // namespace qn
