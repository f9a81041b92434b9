#include "Mac/MacMFC/Document/DockState.h"

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Controls/DockBar.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <cstdint>
#include <string>

namespace qn {

namespace {

// More records than any frame holds: a larger count in the store is damage.
constexpr int kMaxStoredRecords = 4096;
constexpr int kMissing = INT32_MIN;

std::string SummarySection(const char* profile)
{
    return std::string(profile) + "-Summary";
}

std::string BarSection(const char* profile, int index)
{
    return std::string(profile) + "-Bar" + std::to_string(index);
}

// Reads and writes one section's integers through the application's settings.
class ProfileSection
{
public:
    explicit ProfileSection(std::string section)
        : m_section(std::move(section))
    {
    }
    int Get(const char* key, int fallback) const
    {
        CWinApp* app = AfxGetApp();
        return app != nullptr ? static_cast<int>(app->GetProfileInt(m_section.c_str(), key, fallback)) : fallback;
    }
    bool Set(const char* key, int value)
    {
        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->WriteProfileInt(m_section.c_str(), key, value))
            m_failed = true;
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    std::string m_section;
    bool m_failed = false;
};

// The system metrics may report no screen; then nothing is scaled or clipped.
bool HasScreen(const CDockState& state)
{
    const CSize screen = state.GetScreenSize();
    return screen.cx > 0 && screen.cy > 0;
}

} // namespace

IMPLEMENT_SERIAL(CDockState, CObject, 0)

CControlBarInfo::CControlBarInfo() = default;

void CControlBarInfo::Serialize(CArchive&, CDockState*)
{
}

int CControlBarInfo::LoadState(const char* lpszProfileName, int nIndex, CDockState* pDockState)
{
    if (lpszProfileName == nullptr)
        return 0;
    const ProfileSection in(BarSection(lpszProfileName, nIndex));
    const int id = in.Get("BarID", kMissing);
    if (id == kMissing)
        return 0;
    m_nBarID = static_cast<unsigned int>(id);
    m_bVisible = in.Get("Visible", 1);
    m_bFloating = in.Get("Floating", 0);
    m_bHorz = in.Get("Horz", 0);
    m_bDockBar = in.Get("DockBar", 0);
    m_pointPos = CPoint(in.Get("XPos", -1), in.Get("YPos", -1));
    m_nMRUWidth = static_cast<unsigned int>(in.Get("MRUWidth", 32767));
    m_bDocking = in.Get("Docking", 0);
    if (m_bDocking) {
        m_uMRUDockID = static_cast<unsigned int>(in.Get("MRUDockID", 0));
        m_rectMRUDockPos = CRect(in.Get("MRUDockLeftPos", 0), in.Get("MRUDockTopPos", 0),
                                 in.Get("MRUDockRightPos", 0), in.Get("MRUDockBottomPos", 0));
        m_dwMRUFloatStyle = in.Get("MRUFloatStyle", 0);
        m_ptMRUFloatPos = CPoint(in.Get("MRUFloatXPos", 0), in.Get("MRUFloatYPos", 0));
    }
    m_arrBarID.RemoveAll();
    const int bars = in.Get("Bars", 0);
    for (int i = 0; bars <= kMaxStoredRecords && i < bars; ++i) {
        const std::string key = "Bar#" + std::to_string(i);
        const auto value = static_cast<uintptr_t>(static_cast<unsigned int>(in.Get(key.c_str(), 0)));
        m_arrBarID.Add(reinterpret_cast<void*>(value));
    }
    // Without a known screen there is nothing to scale to or clip by.
    if (pDockState != nullptr && HasScreen(*pDockState)) {
        pDockState->ScalePoint(m_pointPos);
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }
    return 1;
}

int CControlBarInfo::SaveState(const char* lpszProfileName, int nIndex)
{
    if (lpszProfileName == nullptr)
        return 0;
    ProfileSection out(BarSection(lpszProfileName, nIndex));
    out.Set("BarID", static_cast<int>(m_nBarID));
    out.Set("Visible", m_bVisible);
    out.Set("Floating", m_bFloating);
    out.Set("Horz", m_bHorz);
    out.Set("DockBar", m_bDockBar);
    out.Set("XPos", m_pointPos.x);
    out.Set("YPos", m_pointPos.y);
    out.Set("MRUWidth", static_cast<int>(m_nMRUWidth));
    out.Set("Docking", m_bDocking);
    if (m_bDocking) {
        out.Set("MRUDockID", static_cast<int>(m_uMRUDockID));
        out.Set("MRUDockLeftPos", m_rectMRUDockPos.left);
        out.Set("MRUDockTopPos", m_rectMRUDockPos.top);
        out.Set("MRUDockRightPos", m_rectMRUDockPos.right);
        out.Set("MRUDockBottomPos", m_rectMRUDockPos.bottom);
        out.Set("MRUFloatStyle", m_dwMRUFloatStyle);
        out.Set("MRUFloatXPos", m_ptMRUFloatPos.x);
        out.Set("MRUFloatYPos", m_ptMRUFloatPos.y);
    }
    out.Set("Bars", static_cast<int>(m_arrBarID.GetSize()));
    for (int i = 0; i < m_arrBarID.GetSize(); ++i) {
        const std::string key = "Bar#" + std::to_string(i);
        out.Set(key.c_str(), static_cast<int>(reinterpret_cast<uintptr_t>(m_arrBarID[i])));
    }
    return out.Failed() ? 0 : 1;
}

CDockState::CDockState()
{
    // The system metrics answer 0 here, so both rectangles are empty.
    constexpr int kScreenWidth = 0, kScreenHeight = 1, kIconWidth = 11, kIconHeight = 12, kSmallCaptionHeight = 51;
    m_rectDevice.SetRect(0, 0, GetSystemMetrics(kScreenWidth), GetSystemMetrics(kScreenHeight));
    m_rectClip = m_rectDevice;
    m_rectClip.right -= GetSystemMetrics(kIconWidth);
    m_rectClip.bottom -= GetSystemMetrics(kIconHeight) + GetSystemMetrics(kSmallCaptionHeight);
}

CDockState::~CDockState()
{
    Clear();
}

void CDockState::Serialize(CArchive&)
{
}

int CDockState::LoadState(const char* lpszProfileName)
{
    if (lpszProfileName == nullptr)
        return 0;
    const ProfileSection summary(SummarySection(lpszProfileName));
    const int count = summary.Get("Bars", 0);
    if (count < 0 || count > kMaxStoredRecords)
        return 0;
    CSize size(summary.Get("ScreenCX", 0), summary.Get("ScreenCY", 0));
    if (size.cx > 0 && size.cy > 0 && HasScreen(*this))
        SetScreenSize(size);
    Clear();
    for (int i = 0; i < count; ++i) {
        auto* info = new CControlBarInfo;
        if (!info->LoadState(lpszProfileName, i, this)) {
            delete info;
            continue;
        }
        m_arrBarInfo.Add(info);
    }
    return 1;
}

int CDockState::SaveState(const char* lpszProfileName)
{
    if (lpszProfileName == nullptr)
        return 0;
    bool saved = true;
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i)
        saved = static_cast<CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, i) && saved;
    // The count goes last, so that a failed save never points past the records written.
    if (!saved)
        return 0;
    ProfileSection summary(SummarySection(lpszProfileName));
    const CSize screen = GetScreenSize();
    summary.Set("ScreenCX", screen.cx);
    summary.Set("ScreenCY", screen.cy);
    summary.Set("Bars", static_cast<int>(m_arrBarInfo.GetSize()));
    return summary.Failed() ? 0 : 1;
}

void CDockState::Clear()
{
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

CSize CDockState::GetScreenSize() const
{
    return m_rectDevice.Size();
}

void CDockState::SetScreenSize(CSize& size)
{
    m_sizeLogical = size;
    m_bScaling = size != m_rectDevice.Size() ? 1 : 0;
}

void CDockState::ScalePoint(CPoint& point) const
{
    if (m_bScaling) {
        point.x = MulDiv(point.x, m_rectDevice.Width(), m_sizeLogical.cx);
        point.y = MulDiv(point.y, m_rectDevice.Height(), m_sizeLogical.cy);
    }
    if (point.x > m_rectClip.right)
        point.x = m_rectClip.right;
    if (point.y > m_rectClip.bottom)
        point.y = m_rectClip.bottom;
}

void CDockState::ScaleRectPos(CRect& rect) const
{
    if (m_bScaling) {
        const int x = MulDiv(rect.left, m_rectDevice.Width(), m_sizeLogical.cx);
        const int y = MulDiv(rect.top, m_rectDevice.Height(), m_sizeLogical.cy);
        rect.OffsetRect(x - rect.left, y - rect.top);
    }
    int dx = 0;
    int dy = 0;
    if (rect.left > m_rectClip.right)
        dx = m_rectClip.right - rect.left;
    else if (rect.right < m_rectClip.left)
        dx = m_rectClip.left - rect.left;
    if (rect.top > m_rectClip.bottom)
        dy = m_rectClip.bottom - rect.top;
    else if (rect.bottom < m_rectClip.top)
        dy = m_rectClip.top - rect.top;
    if (dx != 0 || dy != 0)
        rect.OffsetRect(dx, dy);
}

// ---------------------------------------------------------------------------
// Docking context

namespace {

constexpr unsigned int kHorizontal = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr unsigned int kVertical = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
// The floating position before the bar ever floated.
constexpr int kNoFloatPosition = INT32_MIN;

} // namespace

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar)
{
    if (pBar == nullptr)
        return;
    m_pDockSite = pBar->GetDockingFrame();
    const unsigned int style = pBar->GetBarStyle();
    if (style & CBRS_SIZE_DYNAMIC)
        m_dwMRUFloatStyle = style & (CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    else
        m_dwMRUFloatStyle = (style & CBRS_FLOAT_MULTI) | ((style & kHorizontal) ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    m_ptMRUFloatPos.x = kNoFloatPosition;
}

CDockContext::~CDockContext()
{
    if (m_pBar != nullptr && m_pBar->GetDockBar() != nullptr)
        m_pBar->GetDockBar()->RemoveControlBar(m_pBar, -1, 0);
}

int CDockContext::CanDock()
{
    const bool horizontal = ((m_dwStyle & kHorizontal) != 0) != (m_bFlip != 0);
    if (m_pDockSite == nullptr)
        return 0;
    const unsigned int first = horizontal ? kHorizontal : kVertical;
    const unsigned int second = horizontal ? kVertical : kHorizontal;
    if ((m_dwDockStyle & first)
        && m_pDockSite->CanDock(horizontal ? m_rectDragHorz : m_rectDragVert, m_dwDockStyle & ~second) != 0)
        return static_cast<int>(first);
    if ((m_dwDockStyle & second)
        && m_pDockSite->CanDock(horizontal ? m_rectDragVert : m_rectDragHorz, m_dwDockStyle & ~first) != 0)
        return static_cast<int>(second);
    return 0;
}

CDockBar* CDockContext::GetDockBar(unsigned int dwOverDockStyle)
{
    if (m_pDockSite == nullptr)
        return nullptr;
    CDockBar* pDockBar = nullptr;
    if (dwOverDockStyle & kHorizontal)
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & ~kVertical, &pDockBar);
    else if (dwOverDockStyle & kVertical)
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & ~kHorizontal, &pDockBar);
    return pDockBar;
}

void CDockContext::UpdateState(int* pFlag, int bNewValue)
{
    if (pFlag == nullptr || *pFlag == bNewValue)
        return;
    *pFlag = bNewValue;
    m_bFlip = (m_bFlip && (m_dwDockStyle & kHorizontal) && (m_dwDockStyle & kVertical)) ? 1 : 0;
    m_dwOverDockStyle = m_bForceFrame ? 0u : static_cast<unsigned int>(CanDock());
}

void CDockContext::EndDrag()
{
    if (m_dwOverDockStyle != 0 || m_pDockSite == nullptr)
        return;
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    const bool vertical = (m_dwStyle & kVertical) != 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || (horizontal && !m_bFlip) || (vertical && m_bFlip)) {
        m_dwMRUFloatStyle = (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP;
        m_ptMRUFloatPos = CPoint(m_rectFrameDragHorz.left, m_rectFrameDragHorz.top);
    } else {
        m_dwMRUFloatStyle = (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_LEFT;
        m_ptMRUFloatPos = CPoint(m_rectFrameDragVert.left, m_rectFrameDragVert.top);
    }
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::EndResize()
{
    if (m_pBar == nullptr || m_pDockSite == nullptr)
        return;
    m_pBar->CalcDynamicLayout(m_rectDragVert.Width(), LM_HORZ | LM_COMMIT);
    m_pDockSite->FloatControlBar(m_pBar, CPoint(m_rectFrameDragHorz.left, m_rectFrameDragHorz.top),
                                 (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
}

void CDockContext::ToggleDocking()
{
    if (m_pBar == nullptr || m_pDockSite == nullptr)
        return;
    if (m_pBar->IsFloating()) {
        if (!(m_pBar->GetDockStyle() & CBRS_ALIGN_ANY))
            return;
        CRect rect = m_rectMRUDockPos;
        CControlBar* pDockBar = m_uMRUDockID != 0 ? m_pDockSite->GetControlBar(m_uMRUDockID) : nullptr;
        if (pDockBar != nullptr)
            pDockBar->ClientToScreen(&rect);
        m_pDockSite->ReDockControlBar(m_pBar, dynamic_cast<CDockBar*>(pDockBar), &rect);
        m_pDockSite->RecalcLayout(1);
        return;
    }
    CPoint point = m_ptMRUFloatPos;
    if (point.x < 0 || point.y < 0) {
        point = CPoint(m_rectMRUDockPos.left, m_rectMRUDockPos.top);
        if (CWnd* parent = m_pBar->GetParent())
            parent->ClientToScreen(&point);
    }
    m_pDockSite->FloatControlBar(m_pBar, point, m_dwMRUFloatStyle);
}

} // namespace qn
