// The score drawing context: barlines with their repeat dots, measure
// numbers and the brackets of alternative endings.
//
// A barline is drawn once per laid-out line from its first staff: each bar
// runs down through the staves of the line, skipping ossia staves that are
// not shown at the barline and bridging the gap to the staff above where
// the staves form one barline group.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>

namespace qn {

namespace {

// A device width of a barline part and its half, with the least sizes the
// part keeps at small zooms: below `least` the width becomes `floor` with
// half `floorHalf`, exactly `least` keeps half of it.
struct Part
{
    int width;
    int half;
};

Part ScalePart(int zoomed, int least, int floor, int floorHalf)
{
    if (zoomed > least)
        return {zoomed, (zoomed + 1) / 2};
    if (zoomed == least)
        return {least, least / 2};
    return {floor, floorHalf};
}

} // namespace

CScoreDC::BarlineWidths CScoreDC::GetBarlineWidths(double zoom)
{
    const auto scaled = [zoom](int u) { return static_cast<int>(u * zoom / 100.0); };
    const int a = scaled(kBarlineGapWidth);
    const Part gap = ScalePart(a, 2, 1, 1);
    const Part thin = ScalePart(scaled(kThinLineWidth), 2, 1, 1);
    const Part heavy = ScalePart(scaled(kHeavyBarlineWidth), 4, 3, 2);
    return {gap.width, gap.half, thin.width, thin.half, heavy.width, heavy.half, a > 2 ? a : 2};
}

bool CScoreDC::IsStaffShownAt(const CDCStaffInfo& staff, int x)
{
    if (!staff.m_bOssia)
        return true;
    return std::any_of(staff.m_ossiaZones.begin(), staff.m_ossiaZones.end(),
                       [x](const CENFOssiaEnds& zone) { return zone.m_nBegin <= x && x <= zone.m_nEnd; });
}

void CScoreDC::DrawBarline(int type, bool lineStart, bool lineEnd)
{
    if (m_pDC == nullptr || type <= kBarlineNone || type > kBarlineBeginRepeatAfterFinal)
        return;
    // At a line start every type is a single bar, whatever the line end says.
    type = CBarlineChunk::GetDrawnType(type, lineStart, lineEnd && !lineStart);
    if (type == kBarlineBeginRepeatAfterDouble || type == kBarlineBeginRepeatAfterFinal)
        type = kBarlineBeginRepeat;

    const BarlineWidths w = GetBarlineWidths(m_fZoom);
    const int x0 = Zoomed(m_nCurrentX);
    const auto thin = [&](int x) { DrawBarlineLine(x, w.thin, lineStart); };
    switch (type) {
    case kBarlineSingle:
        thin(x0);
        return;
    case kBarlineDouble:
        thin(x0 - w.halfGap - w.halfThin);
        thin(x0 - w.halfGap + w.gap);
        return;
    default:
        break;
    }
    DrawBarlineLine(x0 - w.halfHeavy, w.heavy, lineStart);
    const bool opens = type == kBarlineBeginRepeat || type == kBarlineDoubleRepeat;
    const bool closes = type == kBarlineFinal || type == kBarlineEndRepeat || type == kBarlineDoubleRepeat;
    const bool dotsBefore = type == kBarlineEndRepeat || type == kBarlineDoubleRepeat;
    if (opens) {
        thin(x0 + w.halfHeavy + w.gap);
        DrawBarlineDots(x0 + w.halfHeavy + 2 * w.gap + w.thin + w.dotOffset);
    }
    if (closes)
        thin(x0 - w.halfHeavy - w.gap - w.thin);
    if (dotsBefore)
        DrawBarlineDots(x0 - (w.halfHeavy + 2 * w.gap + w.thin + w.dotOffset));
}

void CScoreDC::DrawBarlineLine(int deviceX, int width, bool joinAll)
{
    const CDCPageInfo* page = GetPageInfo(m_nCurrentPage);
    const CDCStaffInfo* current = CurrentStaffInfo();
    if (m_pDC == nullptr || page == nullptr || current == nullptr)
        return;
    const int first = m_nCurrentStaffIndex;
    const int end = std::min(first + std::max(0, current->m_nStavesInLine), static_cast<int>(page->m_staves.size()));
    const int at = m_nCurrentX - current->m_nStaffX;
    const auto staff = [page](int k) -> const CDCStaffInfo& { return page->m_staves[static_cast<std::size_t>(k)]; };
    for (int k = first; k < end; ++k) {
        if (!IsStaffShownAt(staff(k), at))
            continue;
        int join = 0;
        if (k > first && (joinAll || (staff(k).m_nPositionFlags & CDCStaffInfo::kJoinedAbove) != 0)) {
            if (IsStaffShownAt(staff(k - 1), at)) {
                join = 1;
            } else {
                // Bridge hidden ossias up to the nearest shown staff of the
                // same barline group.
                for (int m = k - 2; m >= first; --m) {
                    if (!joinAll && (staff(m).m_nPositionFlags & CDCStaffInfo::kNoLastOfGroup) == 0)
                        break;
                    if (IsStaffShownAt(staff(m), at)) {
                        join = k - m;
                        break;
                    }
                }
            }
        }
        DrawBarlineLineForStaff(k, deviceX, width, join);
    }
}

void CScoreDC::DrawBarlineLineForStaff(int staffIndex, int deviceX, int width, int joinCount)
{
    const CDCStaffInfo* staff = GetStaffInfo(m_nCurrentPage, staffIndex);
    const CDCStaffInfo* upper = GetStaffInfo(m_nCurrentPage, staffIndex - std::max(0, joinCount));
    if (m_pDC == nullptr || staff == nullptr || upper == nullptr)
        return;
    const int h = Zoomed(kThinLineWidth);
    const int half = h > 1 ? h / 2 : 0;
    const int bottom =
        staff->m_nTop + ((staff->m_nTopPitch - staff->m_nBottomPitch) / 2) * staff->m_nLineDistance + half;
    m_pDC->Rectangle(deviceX, upper->m_nTop - half, deviceX + width, bottom);
}

void CScoreDC::DrawBarlineDots(int deviceX)
{
    const CDCPageInfo* page = GetPageInfo(m_nCurrentPage);
    const CDCStaffInfo* current = CurrentStaffInfo();
    if (m_pDC == nullptr || page == nullptr || current == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int first = m_nCurrentStaffIndex;
    const int end = std::min(first + std::max(0, current->m_nStavesInLine), static_cast<int>(page->m_staves.size()));
    const int at = m_nCurrentX - current->m_nStaffX;
    for (int k = first; k < end; ++k) {
        const CDCStaffInfo& staff = page->m_staves[static_cast<std::size_t>(k)];
        if (!IsStaffShownAt(staff, at))
            continue;
        const int l = staff.m_nLineDistance;
        font.DrawDot(deviceX, staff.m_nTop + l + l / 2);
        font.DrawDot(deviceX, staff.m_nTop + 2 * l + l / 2);
    }
}

void CScoreDC::DrawBarlineNumber(int number)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr || number <= 0)
        return;
    CString text;
    text.Format("%i", number);
    UseFont().DrawCenteredText(Zoomed(m_nCurrentX), (2 * staff->m_nTop - staff->m_nLineDistance) / 2,
                               COrlaneFont::kMeasureNumberSlot, text);
}

void CScoreDC::DrawBarlineAltRepeat(bool lineStart, bool lineEnd, unsigned endingMask, bool closePrevious)
{
    if (m_pDC == nullptr)
        return;
    const int x0 = Zoomed(m_nCurrentX);
    const int d = std::max(1, Zoomed(kThinLineWidth));
    if (endingMask != 0 && !lineEnd)
        DrawAltRepeatBeg(x0, endingMask, d);
    if (closePrevious && !lineStart)
        DrawAltRepeatEnd(x0 - std::max(1, Zoomed(kBarlineGapWidth)), d);
}

void CScoreDC::DrawAltRepeatBeg(int deviceX, unsigned endingMask, int thickness)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int l = staff->m_nLineDistance;
    const CString label(CBarlineChunk::GetEndingText(endingMask).c_str());
    UseFont().DrawLeftAlignedText(deviceX, staff->m_nTop - 2 * l, COrlaneFont::kEndingNumberSlot, label);
    DrawEndingHook(deviceX, thickness, 4 * l);
}

void CScoreDC::DrawAltRepeatEnd(int deviceX, int thickness)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    DrawEndingHook(deviceX, thickness, -2 * staff->m_nLineDistance);
}

void CScoreDC::DrawEndingHook(int deviceX, int thickness, int reach)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int top = staff->m_nTop;
    const int l = staff->m_nLineDistance;
    const int y1 = (4 * top - l) / 4;
    const int y2 = (4 * top - 17 * l) / 4;
    m_pDC->Rectangle(deviceX, y1, deviceX + thickness, y2);
    m_pDC->Rectangle(deviceX, y2, deviceX + reach, y2 + thickness);
}

} // namespace qn
