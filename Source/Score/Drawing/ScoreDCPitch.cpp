// The score drawing context: the current staff, staff pitches to device y
// and back, staff lines and ledger lines.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

// Ledger lines reach at most this many steps beyond the staff's outer lines.
constexpr int kLedgerReach = 50;

// The selector of an extended pitch moved to where a staff pitch has it.
int ExSelector(int pitchEx)
{
    return static_cast<int>((static_cast<unsigned>(pitchEx) >> 8) & CScoreDC::kSelectorMask);
}

int Step(int pitch)
{
    return pitch & 0xFFFF;
}

// The step of an extended pitch (without selector and fraction).
int ExStep(int pitchEx)
{
    return Step(static_cast<int>(static_cast<unsigned>(pitchEx) >> 8));
}

} // namespace

std::pair<int, int> CScoreDC::SetCurrentStaff(CENFStaff* staff)
{
    m_pCurrentStaff = staff;
    const auto found = m_staffMap.find(staff);
    const std::pair<int, int> place = found != m_staffMap.end() ? found->second : std::pair<int, int>(0, 0);
    m_nCurrentPage = place.first;
    m_nCurrentStaffIndex = place.second;
    return place;
}

void CScoreDC::SetupDrawingPositionForStaff(CENFStaff*)
{
    if (const CDCStaffInfo* staff = CurrentStaffInfo())
        m_nCurrentX = staff->m_nStaffX;
}

const CDCStaffInfo* CScoreDC::CurrentStaffInfo() const
{
    return GetStaffInfo(m_nCurrentPage, m_nCurrentStaffIndex);
}

const CDCStaffInfo* CScoreDC::ResolveStaff(int selector, int* offset) const
{
    *offset = 0;
    const CDCPageInfo* page = GetPageInfo(m_nCurrentPage);
    if (page == nullptr || page->m_staves.empty())
        return nullptr;
    int index = m_nCurrentStaffIndex;
    if (selector == kSelectorBelow)
        ++index;
    else if (selector == kSelectorAbove)
        --index;
    const int count = static_cast<int>(page->m_staves.size());
    if (index < 0) {
        const CDCStaffInfo& first = page->m_staves.front();
        *offset = -first.m_nSpaceAbove;
        return &first;
    }
    if (index >= count) {
        const CDCStaffInfo& last = page->m_staves.back();
        *offset = last.m_nSpaceBelow;
        return &last;
    }
    return &page->m_staves[static_cast<std::size_t>(index)];
}

int CScoreDC::GetScaledLineDistance() const
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    return staff != nullptr ? staff->m_nLineDistance : 0;
}

int CScoreDC::GetScaledStaffYCenter() const
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (staff == nullptr)
        return 0;
    return (GetScaledPosForPitch(staff->m_nTopPitch) + GetScaledPosForPitch(staff->m_nBottomPitch)) / 2;
}

int CScoreDC::GetScaledPosForPitch(int pitch) const
{
    int offset = 0;
    const CDCStaffInfo* staff = ResolveStaff(pitch & kSelectorMask, &offset);
    if (staff == nullptr)
        return 0;
    return offset + staff->m_nTop + ((staff->m_nTopPitch - Step(pitch)) * staff->m_nLineDistance) / 2;
}

// A selector past the page's first or last staff adds its fallback offset
// twice to an extended pitch: once with the fraction's line distance, once
// with the position.
int CScoreDC::GetScaledPosForPitchEx(int pitchEx) const
{
    int offset = 0;
    const CDCStaffInfo* staff = ResolveStaff(ExSelector(pitchEx), &offset);
    if (staff == nullptr)
        return 0;
    return 2 * offset + staff->m_nTop + ((staff->m_nTopPitch - ExStep(pitchEx)) * staff->m_nLineDistance) / 2 -
           ((staff->m_nLineDistance / 2) * (pitchEx & 0xFF)) / 255;
}

double CScoreDC::GetScaledPosForPitchF(int pitch) const
{
    int offset = 0;
    const CDCStaffInfo* staff = ResolveStaff(pitch & kSelectorMask, &offset);
    if (staff == nullptr)
        return 0.0;
    return offset + staff->m_nTop + (staff->m_nTopPitch - Step(pitch)) * staff->m_fLineDistance * 0.5;
}

double CScoreDC::GetScaledPosForPitchExF(int pitchEx) const
{
    int offset = 0;
    const CDCStaffInfo* staff = ResolveStaff(ExSelector(pitchEx), &offset);
    if (staff == nullptr)
        return 0.0;
    return 2 * offset + staff->m_nTop + (staff->m_nTopPitch - ExStep(pitchEx)) * staff->m_fLineDistance * 0.5 -
           (static_cast<int>(0.5 * staff->m_fLineDistance) * (pitchEx & 0xFF)) / 255;
}

int CScoreDC::GetStaffPitchNumber(int y, int page, int staff) const
{
    const CDCStaffInfo* info = GetStaffInfo(page, staff);
    if (info == nullptr)
        return 0;
    const double half = std::max(1.0, info->m_nLineDistance * 0.5);
    const int steps = static_cast<int>((y - info->m_nTop) / half + 0.5);
    return (info->m_nTopPitch + (y < info->m_nTop ? 1 : 0) - steps) & 0xFFFF;
}

int CScoreDC::GetStaffPitchNumber(int y, bool considerNeighbours, int hint) const
{
    const int pitch = GetStaffPitchNumber(y, m_nCurrentPage, m_nCurrentStaffIndex);
    const CDCStaffInfo* current = CurrentStaffInfo();
    if (considerNeighbours && current != nullptr) {
        const CDCPageInfo* page = GetPageInfo(m_nCurrentPage);
        const int index = m_nCurrentStaffIndex;
        const int count = static_cast<int>(page->m_staves.size());
        if (index > 0 && (current->m_nPositionFlags & CDCStaffInfo::kFirstInLine) == 0 &&
            current->m_nStaffNumber == page->m_staves[static_cast<std::size_t>(index - 1)].m_nStaffNumber + 1) {
            const int above = GetStaffPitchNumber(y, m_nCurrentPage, index - 1);
            if ((hint == kSelectorAbove && pitch > 0x8008) || above > 0x8000)
                return above + kSelectorAbove;
        }
        if (index + 1 < count && (current->m_nPositionFlags & CDCStaffInfo::kLastInLine) == 0 &&
            page->m_staves[static_cast<std::size_t>(index + 1)].m_nStaffNumber == current->m_nStaffNumber + 1) {
            const int below = GetStaffPitchNumber(y, m_nCurrentPage, index + 1);
            if ((hint == kSelectorBelow && pitch < 0x8000) || below < 0x8008)
                return below + kSelectorBelow;
        }
    }
    return pitch | kSelectorOwn;
}

int CScoreDC::GetStaffPitchExNumber(int y, bool considerNeighbours, int hintEx) const
{
    const int pitch = GetStaffPitchNumber(y, considerNeighbours, hintEx >> 8);
    const int at = GetScaledPosForPitch(pitch);
    const int step = GetScaledPosForPitch(pitch - 1) - at;
    if (step == 0)
        return pitch * 256;
    return pitch * 256 - ((y - at) * 256) / step;
}

int CScoreDC::GetTabulaturePitchNumber(int y, int page, int staff) const
{
    const CDCStaffInfo* info = GetStaffInfo(page, staff);
    if (info == nullptr)
        return 0;
    const int distance = info->m_nLineDistance > 0 ? info->m_nLineDistance : 1;
    const int lines = static_cast<int>(static_cast<double>(y - info->m_nTop) / distance + 0.5);
    return (info->m_nTopPitch + (y < info->m_nTop ? 1 : 0) - 2 * lines) & 0xFFFF;
}

int CScoreDC::GetTabulaturePitchNumber(int y) const
{
    return GetTabulaturePitchNumber(y, m_nCurrentPage, m_nCurrentStaffIndex) | kSelectorOwn;
}

CPoint CScoreDC::GetStaffPos(CENFStaff* staff)
{
    SetCurrentStaff(staff);
    const CDCStaffInfo* info = CurrentStaffInfo();
    if (info == nullptr)
        return CPoint(0, 0);
    return CPoint(GetPagePos(m_nCurrentPage).x + 10, info->m_nTop - info->m_nSpaceAbove);
}

int CScoreDC::GetStaffHeight(CENFStaff* staff)
{
    SetCurrentStaff(staff);
    const CDCStaffInfo* info = CurrentStaffInfo();
    if (info == nullptr)
        return 0;
    return ((info->m_nTopPitch - info->m_nBottomPitch) / 2) * info->m_nLineDistance;
}

CRect CScoreDC::GetStaffRect() const
{
    const CDCStaffInfo* info = CurrentStaffInfo();
    if (info == nullptr)
        return CRect(0, 0, 0, 0);
    const CRect page = GetPageWithoutShadowRect(m_nCurrentPage);
    return CRect(page.left, info->m_nTop, page.right,
                 info->m_nTop + ((info->m_nTopPitch - info->m_nBottomPitch) / 2) * info->m_nLineDistance);
}

void CScoreDC::DrawStaffLines(int lineCount, int lowestLinePitch, unsigned hiddenLines, int width, bool repeatSign,
                              bool selectedMeasure, bool error, bool fillBackground)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int x0 = Zoomed(m_nCurrentX);
    const int w = Zoomed(width);

    int background = -1;
    if (selectedMeasure)
        background = kColourSelectedMeasure;
    else if (error && !m_bBlackPrint && !m_bPrintMode)
        background = kColourError;
    else if (fillBackground)
        background = kColourPageBackground;
    if (background >= 0) {
        SetColor(m_colours[background]);
        m_pDC->Rectangle(x0, staff->m_nTop, x0 + w,
                         staff->m_nTop + ((staff->m_nTopPitch - staff->m_nBottomPitch) / 2) * staff->m_nLineDistance);
        RestoreColor(1);
    }

    const int thickness = std::max(1, Zoomed(kThinLineWidth));
    const int half = thickness / 2;
    for (int i = 0; i < lineCount; ++i) {
        if (i < 32 && (hiddenLines & (1u << i)) != 0)
            continue;
        const int y = GetScaledPosForPitch(lowestLinePitch + 2 * i);
        m_pDC->Rectangle(x0, y - half, x0 + w + 1, y - half + thickness);
    }

    if (repeatSign) {
        COrlaneFont& font = UseFont();
        font.DrawRepeatLastMeasureSymbol(Zoomed(width / 2 + m_nCurrentX), GetScaledPosForPitch(0x8004));
    }
}

void CScoreDC::DrawLedgerLines(int x, int leftHighest, int leftLowest, int rightLowest, int rightHighest,
                               int headWidthType, int lowestLine, int highestLine)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    // An empty column has highest 0 and lowest 0x7FFFFFFF: no lines.
    const int bottom = lowestLine;
    const int top = highestLine;
    const int lowLeft = std::max(leftLowest, bottom - kLedgerReach);
    const int lowRight = std::max(rightLowest, bottom - kLedgerReach);
    const int highLeft = std::min(leftHighest, top + kLedgerReach);
    const int highRight = std::min(rightHighest, top + kLedgerReach);
    const int lowest = std::min(lowLeft, lowRight);
    const int highest = std::max(highLeft, highRight);

    const int thickness = std::max(1, Zoomed(kThinLineWidth));
    const int xd = DeviceX(x);
    const int distance = staff->m_nLineDistance;
    const int k = headWidthType == 1 ? 3 : (headWidthType == 2 ? 7 : 6);
    const int halfWidth = (distance * k) / 4;
    const int shift = (distance * 9) / (headWidthType == 1 ? 16 : 8);

    const auto line = [&](int pitch, int left, int right) {
        const int y = GetScaledPosForPitch(pitch) - thickness / 2;
        if (thickness > 1) {
            m_pDC->Rectangle(left, y, right, y + thickness);
        } else {
            m_pDC->MoveTo(left, y);
            m_pDC->LineTo(right, y);
        }
    };
    for (int pitch = bottom - 2; pitch >= lowest; pitch -= 2)
        line(pitch, xd - halfWidth + (pitch < lowLeft ? shift : 0), xd + halfWidth - (pitch < lowRight ? shift : 0));
    for (int pitch = top + 2; pitch <= highest; pitch += 2)
        line(pitch, xd - halfWidth + (pitch > highLeft ? shift : 0), xd + halfWidth - (pitch > highRight ? shift : 0));
}

COrlaneFont& CScoreDC::UseFont()
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    m_pFont->Use(m_pDC, staff != nullptr ? staff->m_nLineDistance : 2, m_nTypicalLineDistance, m_fZoom);
    return *m_pFont;
}

} // namespace qn
