// The window object's default handlers.  Unless noted, a handler marks the
// current Qt event as not handled, so that Qt goes on with its own
// processing, and answers 0.
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QWidget>

#include <cstdint>

namespace qn {

namespace {

// The hit-test code of the bottom border, and the vertical resize pointer.
constexpr unsigned int kHitBottom = 15;
constexpr int kVerticalResizeCursor = 32645;

} // namespace

void CWnd::OnActivate(unsigned int, CWnd*, int) { Default(); }
void CWnd::OnActivateApp(int, unsigned int) { Default(); }
LRESULT CWnd::OnActivateTopLevel(WPARAM, LPARAM) { return 0; }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void* CWnd::OnCtlColor(CDC*, CWnd*, unsigned int) { Default(); return nullptr; }
void CWnd::OnEnable(int) { Default(); }
void CWnd::OnEndSession(int) { Default(); }
void CWnd::OnEnterIdle(unsigned int, CWnd*) {}
int CWnd::OnEraseBkgnd(CDC*) { return static_cast<int>(Default()); }
void CWnd::OnIconEraseBkgnd(CDC*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
LRESULT CWnd::OnMenuChar(unsigned int, unsigned int, CMenu*) { return Default(); }
void CWnd::OnMenuSelect(unsigned int, unsigned int, void*) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() {}
void CWnd::OnParentNotify(unsigned int, LPARAM) { Default(); }
void* CWnd::OnQueryDragIcon() { Default(); return nullptr; }
int CWnd::OnQueryEndSession() { return static_cast<int>(Default()); }
int CWnd::OnQueryNewPalette() { return static_cast<int>(Default()); }
int CWnd::OnQueryOpen() { return static_cast<int>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(int, unsigned int) { Default(); }
void CWnd::OnSize(unsigned int, int, int) { Default(); }
void CWnd::OnTCard(unsigned int, unsigned int) { Default(); }
void CWnd::OnWindowPosChanging(tagWINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(tagWINDOWPOS*) { Default(); }
void CWnd::OnChangeUIState(unsigned int, unsigned int) { Default(); }
void CWnd::OnUpdateUIState(unsigned int, unsigned int) { Default(); }
unsigned int CWnd::OnQueryUIState() { return static_cast<unsigned int>(Default()); }
int CWnd::OnNcActivate(int) { return static_cast<int>(Default()); }
int CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnNcLButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(unsigned int, CPoint) { Default(); }
void CWnd::OnNcMButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(unsigned int, CPoint) { Default(); }
void CWnd::OnNcMouseMove(unsigned int, CPoint) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcRButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(unsigned int, CPoint) { Default(); }
void CWnd::OnChar(unsigned int, unsigned int, unsigned int) { Default(); }
void CWnd::OnDeadChar(unsigned int, unsigned int, unsigned int) { Default(); }
void CWnd::OnKeyDown(unsigned int, unsigned int, unsigned int) { Default(); }
void CWnd::OnKeyUp(unsigned int, unsigned int, unsigned int) { Default(); }
void CWnd::OnLButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnLButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnLButtonUp(unsigned int, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnMButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnMButtonUp(unsigned int, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, unsigned int, unsigned int) { return static_cast<int>(Default()); }
void CWnd::OnMouseMove(unsigned int, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
int CWnd::OnMouseWheel(unsigned int, short, CPoint) { return static_cast<int>(Default()); }
LRESULT CWnd::OnRegisteredMouseWheel(WPARAM, LPARAM) { return Default(); }
void CWnd::OnRButtonDblClk(unsigned int, CPoint) { Default(); }
void CWnd::OnRButtonDown(unsigned int, CPoint) { Default(); }
void CWnd::OnRButtonUp(unsigned int, CPoint) { Default(); }
void CWnd::OnTimer(unsigned int) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, unsigned int, int) { Default(); }
void CWnd::OnAskCbFormatName(unsigned int, char*) { Default(); }
void CWnd::OnChangeCbChain(QWidget*, QWidget*) { Default(); }
void CWnd::OnDestroyClipboard() { Default(); }
void CWnd::OnDrawClipboard() { Default(); }
void CWnd::OnHScrollClipboard(CWnd*, unsigned int, unsigned int) { Default(); }
void CWnd::OnPaintClipboard(CWnd*, void*) { Default(); }
void CWnd::OnRenderAllFormats() { Default(); }
void CWnd::OnRenderFormat(unsigned int) { Default(); }
void CWnd::OnSizeClipboard(CWnd*, void*) { Default(); }
void CWnd::OnVScrollClipboard(CWnd*, unsigned int, unsigned int) { Default(); }
int CWnd::OnCompareItem(int, tagCOMPAREITEMSTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDeleteItem(int, tagDELETEITEMSTRUCT*) { Default(); }
void CWnd::OnDrawItem(int, tagDRAWITEMSTRUCT*) {}
unsigned int CWnd::OnGetDlgCode() { return static_cast<unsigned int>(Default()); }
// Owner-drawn items are measured by their controls, which answer here once
// the measure record and the list controls exist.
void CWnd::OnMeasureItem(int, tagMEASUREITEMSTRUCT*) { Default(); }
void CWnd::OnMDIActivate(int, CWnd*, CWnd*) { Default(); }
void CWnd::OnEnterMenuLoop(int) { Default(); }
void CWnd::OnExitMenuLoop(int) { Default(); }
void CWnd::OnStyleChanged(int, tagSTYLESTRUCT*) { Default(); }
void CWnd::OnStyleChanging(int, tagSTYLESTRUCT*) { Default(); }
void CWnd::OnSizing(unsigned int, LPRECT) { Default(); }
void CWnd::OnMoving(unsigned int, LPRECT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
int CWnd::OnDeviceChange(unsigned int, unsigned long long) { return static_cast<int>(Default()); }
LRESULT CWnd::OnNTCtlColor(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnDisplayChange(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnDragList(WPARAM, LPARAM) { return 0; }

void CWnd::SetCursor(void* hCursor)
{
    ::qn::SetCursor(hCursor, Widget());
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    InstallHandlers();
    Default();
    return 0;
}

void CWnd::OnClose()
{
    DestroyWindow();
}

void CWnd::OnHScroll(unsigned int, unsigned int, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        Default();
}

void CWnd::OnVScroll(unsigned int, unsigned int, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        Default();
}

int CWnd::OnCharToItem(unsigned int, CListBox* pListBox, unsigned int)
{
    if (pListBox == nullptr)
        Default();
    return 0;
}

int CWnd::OnVKeyToItem(unsigned int, CListBox* pListBox, unsigned int)
{
    if (pListBox == nullptr)
        Default();
    return 0;
}

unsigned int CWnd::OnNcHitTest(CPoint point)
{
    QWidget* widget = Widget();
    if (!IsControl() || widget == nullptr)
        return 0;
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const CRect client = CRect::Create(origin.x(), origin.y(), widget->width(), widget->height());
    return client.PtInRect(point) ? 1 : 0;
}

int CWnd::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    if (m_pParentWnd != nullptr && m_pParentWnd->OnSetCursor(pWnd, nHitTest, message))
        return 1;
    if (nHitTest != kHitBottom)
        return 0;
    // A cursor is named by its identifier in place of a name pointer.
    const auto* name = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(kVerticalResizeCursor));
    SetCursor(::qn::LoadCursorA(nullptr, name));
    return 1;
}

} // namespace qn
