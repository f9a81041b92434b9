// The console's scroll bar and slider wrapper.  Attached (the console's
// sliders): a framework scroll bar bound to a form's slider holds range,
// position, page and step; this class forwards to it, styles it with
// bitmap-table images and keeps a thumb rectangle that follows the
// position.  Self-drawn (the console combo box's list): its own window over
// a hidden bar, thumb dragging and stepping with auto-repeat, reported to
// the parent's scroll handler.
#pragma once

#include "UI/Console/Controls/MCRepetition.h"

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

class CBitmap;
class CBrush;
class CScrollBar;

class CMCScrollBar : public CWnd, public CMCRepetition
{
    DECLARE_DYNCREATE(CMCScrollBar)
public:
    static const char* const lpszClassName;
    static int m_bRegistered;

    CMCScrollBar();
    CMCScrollBar(unsigned int style, RECT rect, CWnd* parent, unsigned int id);
    ~CMCScrollBar() override;

    // The fields' first values again.
    void Init();
    static int Register() { return 1; }
    // Self-drawn mode: its own window and a hidden inner bar (identifier
    // id x 2) it owns.  FALSE when its window cannot be made.
    int Create(unsigned int style, RECT rect, CWnd* parent, unsigned int id);
    // Attached mode: the bar (not owned) carries identifier x 2 from now on.
    // FALSE for null.
    int AttachToScroll(CScrollBar* bar);
    // Groove and the four handle images (normal, pressed, hover, disabled).
    int SetBitmaps(unsigned int groove, unsigned int handle, unsigned int handlePressed, unsigned int handleHover,
                   unsigned int handleDisabled);
    int SetBitmaps(unsigned int first, unsigned int second, CRect, unsigned int, unsigned int, unsigned int,
                   unsigned int);

    // Forwarded to the inner bar; 0 and nothing without one.
    int SetScrollPos(int pos, int redraw = 1);
    int SetScrollRange(int min, int max, int redraw = 1);
    int GetScrollRange(int* min, int* max) const;
    int GetScrollPos() const;
    int EnableScrollBar(unsigned int arrows);
    int GetScrollLimit();
    int SetScrollInfo(LPSCROLLINFO info, int redraw = 1);
    // The tracking position replaces nTrackPos when asked for.
    int GetScrollInfo(LPSCROLLINFO info, unsigned int mask);
    int SetScrollPageSize(unsigned int page);
    int SetScrollStepSize(unsigned int step);
    void ShowScrollBar(int show);

    // The coordinate of the inner bar's position along the track, and the
    // position of a coordinate, both limited to the track and the range.
    int Pos2Coord() const;
    int Coord2Pos(int coord) const;

    // The stretch the thumb moves in and the thumb's length (the self-drawn
    // bar's track otherwise follows its client area, its thumb length 0).
    void SetTrackRect(const CRect& rect) { m_rectTrack = rect; }
    void SetThumbLength(int length);
    const CRect& GetTrackRect() const { return m_rectTrack; }
    const CRect& GetThumbRect() const { return m_rectThumb; }
    CScrollBar* GetInnerBar() const { return m_pScrollBar; }
    bool IsHorizontal() const { return m_bHorizontal != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    int GetTrackingPosition() const { return m_nTrackingPos; }

    virtual void** GetSuperWndProcAddr();
    void RepFunction() override;
    void OnDraw(CDC*) override {}

    void OnPaint() override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    int OnEraseBkgnd(CDC*) override { return 1; }
    void OnTimer(unsigned int nIDEvent) override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    void OnEnable(int bEnable) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void InstallHandlers() override;

    // WM_HSCROLL or WM_VSCROLL (code, position) to the parent's handler.
    void DoMessage(int code, int pos);

private:
    int ThumbLength() const;
    int MainCoord(CPoint point) const;
    int ThumbStart() const;
    int ThumbEnd() const;
    void PlaceThumb(int start);
    // The thumb from the mouse, limited to the track (drag and release).
    void ThumbFromMouse(CPoint point);
    void SpanCrossDirection(int extent);

    CScrollBar* m_pScrollBar = nullptr;
    int m_bOwnsScrollBar = 0;
    int m_bPagingBackward = 0;
    int m_bHorizontal = 1;
    CRect m_rectClient;
    CRect m_rectTrack;
    CRect m_rectThumbImage;
    CRect m_rectThumb;
    int m_nDragOffset = 0;
    int m_nTrackingPos = 0;
    int m_bDragging = 0;
    CBrush* m_pBackgroundBrush = nullptr;
    unsigned int m_backgroundColor = 0;
    CSize m_imageSize;
    CBitmap* m_pTrack = nullptr;
    CBitmap* m_pThumb = nullptr;
    CBitmap* m_pTrackMask = nullptr;
    CBitmap* m_pThumbMask = nullptr;
    CBitmap* m_pTrackDisabled = nullptr;
    CBitmap* m_pThumbDisabled = nullptr;
};

} // namespace qn
