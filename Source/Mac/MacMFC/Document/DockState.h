// The records that describe where a frame's control bars are placed: they
// are gathered from the bars, kept in the application's settings, scaled to
// the screen and applied back.  Serialization does nothing.  Also the
// docking context a bar switches between docked and floating with.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/PtrArray.h"

namespace qn {

class CArchive;
class CControlBar;
class CDockBar;
class CDockState;
class CFrameWnd;

struct CControlBarInfo
{
    CControlBarInfo();

    void Serialize(CArchive& ar, CDockState* pDockState);         // does nothing
    // One record in the application's settings; 0 when absent or not written.
    int LoadState(const char* lpszProfileName, int nIndex, CDockState* pDockState);
    int SaveState(const char* lpszProfileName, int nIndex);

    unsigned int m_nBarID = 0;
    int m_bVisible = 0;
    int m_bFloating = 0;
    int m_bHorz = 0;
    int m_bDockBar = 0;
    CPoint m_pointPos{-1, -1};
    unsigned int m_nMRUWidth = 32767;
    int m_bDocking = 0;  // the bar has a dock context
    unsigned int m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    int m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{0, 0};
    CPtrArray m_arrBarID;             // identifiers of the bars contained in this one
    CControlBar* m_pBar = nullptr;    // only meaningful while a state is applied
};

class CDockState : public CObject
{
    DECLARE_SERIAL(CDockState)
public:
    CDockState();
    ~CDockState() override;
    CDockState(const CDockState&) = delete;
    CDockState& operator=(const CDockState&) = delete;

    void Serialize(CArchive& ar) override;              // does nothing
    // Every record through the application's settings; 0 on failure.  A
    // damaged count loads nothing and keeps the records held.
    int LoadState(const char* lpszProfileName);
    int SaveState(const char* lpszProfileName);

    // Deletes every record.
    void Clear();
    int GetVersion() const { return m_dwVersion; }

    // The device's screen size.
    CSize GetScreenSize() const;
    // The screen size the records were made for; positions are scaled when
    // it differs from the device's.
    void SetScreenSize(CSize& size);
    void ScalePoint(CPoint& point) const;
    void ScaleRectPos(CRect& rect) const;

    CPtrArray m_arrBarInfo;  // of CControlBarInfo*, owned

private:
    int m_dwVersion = 2;
    int m_bScaling = 0;
    CRect m_rectDevice{0, 0, 0, 0};
    CRect m_rectClip{0, 0, 0, 0};
    CSize m_sizeLogical{0, 0};
};

// A control bar's docking context: where the bar was docked and floated
// last, and the switch between the two.  The interactive drag loop is
// absent: its steps do nothing and tracking answers 0.
class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;

    virtual void StartDrag(CPoint) {}
    void OnKey(int, int) {}
    void CancelLoop() {}
    virtual void StartResize(int, CPoint) {}
    void Stretch(CPoint) {}
    void InitLoop() {}
    void DrawFocusRect(int = 0) {}
    int Track() { return 0; }

    // The frame offers no dock bar, so both answer none.
    int CanDock();
    CDockBar* GetDockBar(unsigned int dwOverDockStyle);
    void UpdateState(int* pFlag, int bNewValue);
    // Floats the bar where the drag or resize left it.
    void EndDrag();
    void EndResize();
    // Docks a floating bar that may dock, floats a docked one.
    virtual void ToggleDocking();

    CPoint m_ptLast{0, 0};
    CRect m_rectLast{0, 0, 0, 0};
    CSize m_sizeLast{0, 0};
    int m_bDitherLast = 0;
    CRect m_rectDragHorz{0, 0, 0, 0};
    CRect m_rectDragVert{0, 0, 0, 0};
    CRect m_rectFrameDragHorz{0, 0, 0, 0};
    CRect m_rectFrameDragVert{0, 0, 0, 0};
    CControlBar* m_pBar = nullptr;
    CFrameWnd* m_pDockSite = nullptr;
    unsigned int m_dwDockStyle = 0;
    unsigned int m_dwOverDockStyle = 0;
    unsigned int m_dwStyle = 0;
    int m_bFlip = 0;
    int m_bForceFrame = 0;
    void* m_pDC = nullptr;
    int m_bDragging = 0;
    int m_nHitTest = 0;
    unsigned int m_uMRUDockID = 0;
    CRect m_rectMRUDockPos{0, 0, 0, 0};
    unsigned int m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{0, 0};
};

} // namespace qn
