// The score drawing context: what works on a whole laid-out line rather
// than on one symbol: the active line's background and the spacing guides,
// the brackets and grand-staff braces that join staves, arpeggios across
// two staves and the clip of an ossia staff's zones.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qn {

namespace {

// The active line's background and the spacing guides stay this many
// pixels inside the page's left and right edges.
constexpr int kPageInset = 10;
// Half the height of a spacing guide's band (pixels).
constexpr int kSpacingBand = 1;
// Baseline, right-aligned.
constexpr unsigned kAlignBaselineRight = TA_BASELINE | TA_RIGHT;
// The state flags of the bracket's colour: the active staff's, never faded.
constexpr unsigned kBracketColourFlags = CScoreDC::kStateActiveStaff;

int BottomLineY(const CDCStaffInfo& staff)
{
    return staff.m_nTop + ((staff.m_nTopPitch - staff.m_nBottomPitch) / 2) * staff.m_nLineDistance;
}

// The records of two staves joined by a brace or bracket, each looked up
// in turn (the lower one stays current); false when either has none.
bool LookUpPair(CScoreDC& dc, CENFStaff* upper, CENFStaff* lower, const CDCStaffInfo** top,
                const CDCStaffInfo** bottom)
{
    const std::pair<int, int> first = dc.SetCurrentStaff(upper);
    *top = dc.GetStaffInfo(first.first, first.second);
    const std::pair<int, int> second = dc.SetCurrentStaff(lower);
    *bottom = dc.GetStaffInfo(second.first, second.second);
    return *top != nullptr && *bottom != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The active line and the spacing guides

void CScoreDC::DrawSystemRect(CENFStaff* first, CENFStaff* last)
{
    if (m_pDC == nullptr)
        return;
    SetCurrentStaff(first);
    const CDCStaffInfo* upper = CurrentStaffInfo();
    const int left = GetPageWithoutShadowRect(m_nCurrentPage).left;
    SetCurrentStaff(last);
    const CDCStaffInfo* lower = CurrentStaffInfo();
    const int right = GetPageWithoutShadowRect(m_nCurrentPage).right;
    if (upper == nullptr || lower == nullptr)
        return;
    const int top = upper->m_nTop - upper->m_nSpaceAbove;
    const int bottom = BottomLineY(*lower) + lower->m_nSpaceBelow;
    SetColor(GetBackSystemColor());
    m_pDC->Rectangle(left + kPageInset, top, right - kPageInset, bottom);
    RestoreColor(1);
}

void CScoreDC::DrawSpacings(CENFStaff* first, CENFStaff* last)
{
    if (m_pDC == nullptr)
        return;
    const auto [page, from] = SetCurrentStaff(first);
    const CRect pageRect = GetPageWithoutShadowRect(page);
    const int to = SetCurrentStaff(last).second;
    const CDCPageInfo* info = GetPageInfo(page);
    if (info == nullptr)
        return;
    const int end = std::min(to, static_cast<int>(info->m_staves.size()) - 1);
    if (from > end)
        return;
    const auto band = [&](int y) {
        m_pDC->Rectangle(pageRect.left + kPageInset, y - kSpacingBand, pageRect.right - kPageInset, y + kSpacingBand);
    };
    SetColor(m_colours[kColourHighlighted]);
    for (int k = from; k <= end; ++k) {
        const CDCStaffInfo& staff = info->m_staves[static_cast<std::size_t>(k)];
        band(BottomLineY(staff) + staff.m_nSpaceBelow);
        band(staff.m_nTop - staff.m_nSpaceAbove);
    }
    RestoreColor(1);
}

// ---------------------------------------------------------------------------
// Brackets and grand-staff braces

void CScoreDC::DrawGrandStaff(int deviceX, int deviceTop, int deviceBottom)
{
    tagLOGFONTA description;
    std::memset(&description, 0, sizeof description);
    description.lfHeight = -MulDiv(deviceBottom - deviceTop, 10, 9);
    description.lfWidth = Zoomed(kGrandStaffFontWidth);
    std::strncpy(description.lfFaceName, "Times New Roman", sizeof description.lfFaceName - 1);
    CFont font;
    if (!font.CreateFontIndirect(&description) || m_pDC == nullptr)
        return;
    CFont* previous = m_pDC->SelectObject(&font);
    m_pDC->SetBkMode(TRANSPARENT);
    m_pDC->SetTextAlign(kAlignBaselineRight);
    tagTEXTMETRICA metrics{};
    const int descent = m_pDC->GetTextMetrics(&metrics) != 0 ? metrics.tmDescent : 0;
    m_pDC->TextOut(deviceX, deviceBottom - descent, "{", 1);
    m_pDC->SelectObject(previous);
}

void CScoreDC::DrawGrandStaff(CENFStaff* upper, CENFStaff* lower, bool shifted)
{
    const CDCStaffInfo* top = nullptr;
    const CDCStaffInfo* bottom = nullptr;
    if (!LookUpPair(*this, upper, lower, &top, &bottom))
        return;
    int x = Zoomed(top->m_nStaffX);
    if (shifted) {
        const int bar = Zoomed(kBraceBarWidth);
        x -= bar < 2 ? 4 : 4 * bar;
    }
    DrawGrandStaff(x, top->m_nTop, BottomLineY(*bottom));
}

void CScoreDC::DrawBrace(int deviceX, int deviceTop, int deviceBottom)
{
    if (m_pDC == nullptr)
        return;
    SetDefaultColor(kBracketColourFlags, -1, 0);
    const int e = std::max(1, Zoomed(kBraceBarWidth));
    m_pDC->Rectangle(deviceX - 3 * e, deviceTop, deviceX - 2 * e, deviceBottom);
    m_pFont->Use(m_pDC, Zoomed(kBraceFontSize), m_nTypicalLineDistance, m_fZoom);
    m_pFont->DrawBrace(true, deviceX - 3 * e, deviceTop);
    m_pFont->DrawBrace(false, deviceX - 3 * e, deviceBottom);
    RestoreColor(1);
}

void CScoreDC::DrawBrace(CENFStaff* upper, CENFStaff* lower)
{
    const CDCStaffInfo* top = nullptr;
    const CDCStaffInfo* bottom = nullptr;
    if (!LookUpPair(*this, upper, lower, &top, &bottom))
        return;
    DrawBrace(Zoomed(top->m_nStaffX), top->m_nTop, BottomLineY(*bottom));
}

// ---------------------------------------------------------------------------
// Arpeggios

void CScoreDC::DrawArpeggio(int x, CENFStaff* topStaff, int topPitchEx, CENFStaff* bottomStaff, int bottomPitchEx,
                            bool arrow)
{
    if (m_pDC == nullptr)
        return;
    CENFStaff* remembered = m_pCurrentStaff;
    SetCurrentStaff(topStaff);
    const bool hasTop = CurrentStaffInfo() != nullptr;
    const int top = GetScaledPosForPitchEx(topPitchEx);
    COrlaneFont& font = UseFont();
    SetCurrentStaff(bottomStaff);
    const bool hasBottom = CurrentStaffInfo() != nullptr;
    const int bottom = GetScaledPosForPitchEx(bottomPitchEx);
    if (hasTop && hasBottom)
        font.DrawArpeggio(DeviceX(x), top, bottom, arrow);
    SetCurrentStaff(remembered);
}

// ---------------------------------------------------------------------------
// Ossia zones

void CScoreDC::SetupOssiaDrawingRegion(const std::vector<CENFOssiaEnds>& zones)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const CPoint origin = m_pDC->GetViewportOrg();
    const int bottom = BottomLineY(*staff) + std::max(1, Zoomed(kThinLineWidth)) + origin.y;
    // No zone leaves the region empty: nothing of the staff shows.
    CRgn region;
    region.CreateRectRgn(0, 0, 0, 0);
    bool first = true;
    for (const CENFOssiaEnds& zone : zones) {
        CRgn rect;
        rect.CreateRectRgn(DeviceX(zone.m_nBegin) + origin.x, 0, DeviceX(zone.m_nEnd) + origin.x, bottom);
        if (first)
            region.CopyRgn(&rect);
        else
            region.CombineRgn(&region, &rect, RGN_OR);
        first = false;
    }
    m_pDC->SelectClipRgn(&region);
}

void CScoreDC::FinishOssiaDrawing()
{
    if (m_pDC == nullptr)
        return;
    m_pDC->SelectClipRgn(nullptr);
}

} // namespace qn
