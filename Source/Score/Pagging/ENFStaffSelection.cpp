// The selection passes of the laid-out twin of a part: the page passes the
// selection to its lines, the line to its staves, and each staff gathers
// the measures and the symbol rectangles that the selection rectangle
// meets.
#include "Score/Pagging/ENFStaff.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Structure/Measure.h"

#include <algorithm>

namespace qn {

namespace {

// A measure's box reaches over the five lines of its staff (tagged
// pitches, x 256).
constexpr int kTaggedBottomLineEx = 0x88000 * 256;
constexpr int kTaggedTopLineEx = 0x88008 * 256;

// The selection rectangle in the row's coordinates: x from the row's left,
// y as tagged pitches x 256 read with the staff current in the context.
struct RowBox
{
    int left, top, right, bottom;
    // The same vertical edges without the staff selector: the form of the
    // rectangles of notes and stems, which hold plain pitches.
    int plainTop, plainBottom;
};

// The selector bits of an extended pitch (staff below, own, above).
constexpr int kSelectorBitsEx = 0x2F000000;

bool SelectionBoxInRow(CENFStaff* staff, CSelection* selection, CScoreDC* dc, RowBox& box)
{
    const CSelectionRect* band = selection != nullptr ? selection->GetSelectionRect() : nullptr;
    if (band == nullptr || dc == nullptr)
        return false;
    dc->SetCurrentStaff(staff);
    const CPointEx& begin = band->GetSelBegin();
    const CPointEx& end = band->GetSelEnd();
    const auto pitchEx = [dc](int y) { return ClampLayoutLength(dc->GetStaffPitchNumber(y, true, 0x80000) * 256LL); };
    const long long origin = staff->m_nOriginX;
    box.left = ClampLayoutLength(std::min(begin.m_logical.x, end.m_logical.x) - origin);
    box.right = ClampLayoutLength(std::max(begin.m_logical.x, end.m_logical.x) - origin);
    box.top = pitchEx(std::min(begin.m_device.y, end.m_device.y));
    box.bottom = pitchEx(std::max(begin.m_device.y, end.m_device.y));
    const auto plain = [dc](int y) { return (dc->GetStaffPitchNumber(y, true, 0x80000) & 0xFFFF) * 256; };
    box.plainTop = plain(std::min(begin.m_device.y, end.m_device.y));
    box.plainBottom = plain(std::max(begin.m_device.y, end.m_device.y));
    return true;
}

// Whether the band's rows come within the page's own height above or below
// the page in the drawing: a symbol stands on its page or just beside it,
// so the staves of a page farther away need no rectangles made for the
// search.  True when the page's place is not known.
bool BandNearPage(const CSelection* selection, const CScoreDC* dc, const CENFPage* page)
{
    const CSelectionRect* band = selection != nullptr ? selection->GetSelectionRect() : nullptr;
    if (band == nullptr || dc == nullptr || page == nullptr)
        return true;
    const int index = page->GetPageNumber();
    const CDCPageInfo* info = index >= 0 ? dc->GetPageInfo(index) : nullptr;
    if (info == nullptr || info->m_pPage != page)
        return true;
    const CRect rect = dc->GetPageWithShadowRect(index);
    const long long reach = rect.Height();
    const long long top = std::min(band->GetSelBegin().m_device.y, band->GetSelEnd().m_device.y);
    const long long bottom = std::max(band->GetSelBegin().m_device.y, band->GetSelEnd().m_device.y);
    return bottom >= rect.top - reach && top <= rect.bottom + reach;
}

} // namespace

void CENFStaff::FindActiveMeasures(CSelection* selection, CScoreDC* dc)
{
    RowBox box{};
    if (!SelectionBoxInRow(this, selection, dc, box))
        return;
    long long x = 0;
    for (CMeasure* measure : m_measures) {
        CStaffRect probe;
        probe.m_nLeft = ClampLayoutLength(x);
        probe.m_nRight = ClampLayoutLength(x + measure->GetCurrentWidth());
        probe.m_nTop = kTaggedTopLineEx;
        probe.m_nBottom = kTaggedBottomLineEx;
        if (probe.ClippingRects(box.left, box.top, box.right, box.bottom))
            selection->AddMeasure(measure);
        x += measure->GetCurrentWidth();
    }
}

void CENFStaff::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags,
                                bool make)
{
    RowBox box{};
    if (!SelectionBoxInRow(this, selection, dc, box))
        return;
    if (make)
        EnsureRectangles();
    // Asking a chunk may free rectangles of the row: walk a copy.
    const std::vector<int> symbols = m_symbolRects;
    for (int index : symbols) {
        CStaffRect* rect = Rect(index);
        if (rect == nullptr || rect->GetPool() == nullptr || !rect->IsOperationRealizable(command, kinds, flags))
            continue;
        // Each rectangle is met in its own form of pitches.
        const bool tagged = ((rect->m_nTop | rect->m_nBottom) & kSelectorBitsEx) != 0;
        if (rect->ClippingRects(box.left, tagged ? box.top : box.plainTop, box.right,
                                tagged ? box.bottom : box.plainBottom))
            selection->AddStaffRect(rect);
        else
            selection->RemoveStaffRect(rect);
    }
}

void CENFSystem::FindActiveMeasures(CSelection* selection, CScoreDC* dc)
{
    for (const auto& staff : m_staves)
        staff->FindActiveMeasures(selection, dc);
}

void CENFSystem::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags,
                                 bool make)
{
    for (const auto& staff : m_staves)
        staff->FindActiveRects(selection, dc, command, kinds, flags, make);
}

void CENFPage::FindActiveMeasures(CSelection* selection, CScoreDC* dc)
{
    for (const auto& line : m_lines)
        line->FindActiveMeasures(selection, dc);
}

void CENFPage::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags)
{
    const bool near = BandNearPage(selection, dc, this);
    for (const auto& line : m_lines)
        line->FindActiveRects(selection, dc, command, kinds, flags, near);
}

} // namespace qn
