// The control object of a scroll bar (a QScrollBar, or any QAbstractSlider
// a form gives it).  It turns Windows ranges, pages and positions into the
// slider's and reports the user's slider actions as Windows scroll codes
// through a Qt signal.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QObject>

#include <vector>

class QAbstractSlider;
class QScrollBar;

namespace qn {

// Scroll-bar styles.
enum : unsigned int
{
    SBS_HORZ = 0x0000,
    SBS_VERT = 0x0001
};

// Scroll codes.
enum : unsigned int
{
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

// The scroll code of a Qt slider action for a scroll bar (thumbPosition
// true) or a slider (false, where action 8 ends the scroll).
unsigned int ScrollCodeOfSliderAction(int action, bool thumbPosition);

// After a range change: lays out again the scroll area that holds the
// slider (the parent of its parent), if there is one.
void RefreshEnclosingScrollArea(QAbstractSlider* slider);

class CScrollBar : public QObject, public CWnd
{
    Q_OBJECT
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    ~CScrollBar() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    void SetControlAction() override;
    // Takes a scroll bar that belongs to a scroll area as this control's widget.
    void AttachScrollBar(QScrollBar* bar);
    // The widget when it is a scroll bar, else null.
    QScrollBar* GetBar() const;

    void ReconnectScrollActions(QAbstractSlider* slider);
    void DisconnectScrollActions();

    int GetScrollPos() const;
    // Silent; 1.
    int SetScrollPos(int nPos, int bRedraw = 1);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, int bRedraw = 1);
    // The record's range includes the page: the slider's range is minimum
    // to maximum - page.  FALSE without a record or a widget.
    int SetScrollInfo(LPSCROLLINFO lpScrollInfo, int bRedraw = 1);
    int GetScrollInfo(LPSCROLLINFO lpScrollInfo, unsigned int nMask = SIF_ALL);
    int GetScrollLimit();
    void ShowScrollBar(int = 1) {}
    int EnableScrollBar(unsigned int = 0) { return 0; }
    int GetPageSize() const { return m_nPageSize; }

    // Call the notification target's scroll handler with codes 0, 1, 2, 3, 5.
    void OnUp();
    void OnDown();
    void OnPageUp();
    void OnPageDown();
    void OnIndicator();

    // Style sheets of the program's images for the widget.
    void SetBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e);
    void SetHorizontalBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d);
    void SetVerticalBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d);

signals:
    void scrollActionTriggered(unsigned int nSBCode, unsigned int nPos, qn::CScrollBar* pScrollBar);

public slots:
    void sliderActionHandler(int action);

private:
    QAbstractSlider* Slider() const;
    void Notify(unsigned int nSBCode);

    int m_nPageSize = 0;
    CWnd* m_pNotificationTarget = nullptr;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace qn
