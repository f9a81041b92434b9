// The bar that holds docked control bars in rows, on an edge of a frame or
// in a floating frame.  Its window is never made; it keeps the order of its
// bars, the places of bars that left it and its bars' dock-state records.
#pragma once

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Core/PtrArray.h"

namespace qn {

class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    // Identifiers below this one in a slot keep the place of a bar that left.
    static constexpr unsigned int kPlaceHolderLimit = 0x10000;

    explicit CDockBar(int bFloating = 0);
    ~CDockBar() override;

    // A dock bar is never created: FALSE.
    virtual int Create(CWnd* pParentWnd, unsigned int dwStyle, unsigned int nID);
    using CWnd::Create;

    int IsDockBar() const override { return 1; }
    // The bar in the slot; null for a placeholder, a row end or a slot out of range.
    CControlBar* GetDockedControlBar(int nPos) const;
    int GetDockedCount() const;
    virtual int GetDockedVisibleCount() const;
    // The first slot other than nPosExclude that holds pBar, -1 when none.
    int FindBar(const CControlBar* pBar, int nPosExclude = -1) const;
    int GetSlotCount() const { return static_cast<int>(m_arrBars.GetSize()); }
    // The slot's content: a bar, a placeholder identifier or null.
    void* GetSlot(int nPos) const;

    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // nAddPlaceHolder 1 keeps the bar's place under its identifier, 0 also
    // removes an older placeholder of it, -1 keeps that one.  TRUE when the
    // floating frame was destroyed because it holds no bar any more.
    int RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    void ShowAll(int bShow);
    int Insert(CControlBar*, CRect, CPoint) { return 0; }
    void ReDockControlBar(CControlBar*, LPCRECT) {}

    LRESULT OnSizeParent(WPARAM wParam, SizeParentLayout* lpLayout) override;
    void GetBarInfo(CControlBarInfo* pInfo) override;
    void SetBarInfo(CControlBarInfo*, CFrameWnd*) override {}
    CSize CalcFixedLayout(int, int) override { return CSize(0, 0); }
    void OnUpdateCmdUI(CFrameWnd*, int) override {}
    void DoPaint(CDC*) override {}
    void OnPaint() override {}
    void OnNcPaint() override {}
    // Adds the inside rectangle of the bar's orientation to the client rectangle.
    virtual void OnNcCalcSize(int bCalcValidRects, LPRECT lpClientRect);
    void OnWindowPosChanging(tagWINDOWPOS* lpWndPos) override;

    // During a layout pass: whether it only asks for sizes, and the space it had.
    int IsLayoutQuery() const { return m_bLayoutQuery; }
    CRect GetLayoutRect() const { return m_rectLayout; }

    int m_bFloating = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend class CControlBar;

    // Appends the bar and a row end; the bar's slot.
    int AppendBar(CControlBar* pBar);
    // Removes the slot and the row end after it when the row became empty.
    void RemoveSlot(int nPos);
    bool IsRowEnd(int nPos) const;

    CPtrArray m_arrBars;
    int m_bLayoutQuery = 0;
    CRect m_rectLayout{0, 0, 0, 0};
};

} // namespace qn
