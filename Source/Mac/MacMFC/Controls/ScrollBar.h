// The scroll-bar control: a QScrollBar with the scroll-bar operations of a
// window object.  User scrolling is reported as scrollActionTriggered with
// the Win32 scroll code (0 line up, 1 line down, 2 page up, 3 page down,
// 5 thumb track, 6 top, 7 bottom).
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QObject>

class QScrollBar;

namespace qn {

class CScrollBar : public QObject, public CWnd
{
    Q_OBJECT
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    ~CScrollBar() override;

    // Style 1 makes a vertical bar, 0 a horizontal one.
    int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    using CWnd::Create;

    // Each works on the Qt bar without raising its signals; SetScrollPos
    // answers 1.
    int SetScrollPos(int nPos, int bRedraw = 1);
    int GetScrollPos() const;
    void SetScrollRange(int nMinPos, int nMaxPos, int bRedraw = 1);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    // The bar's range is nMin to nMax minus the page plus 1, the positions
    // the top of a page can take.
    int SetScrollInfo(LPSCROLLINFO lpScrollInfo, int bRedraw = 1);
    int GetScrollInfo(LPSCROLLINFO lpScrollInfo, unsigned int nMask = 0x17) const;

    QScrollBar* GetBar() const;

signals:
    void scrollActionTriggered(unsigned int nSBCode, unsigned int nPos, qn::CScrollBar* pScrollBar);

protected:
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
};

} // namespace qn
