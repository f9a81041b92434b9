// The laid-out line in the calculation pass, on screen and under the
// mouse: registering its staves, closing its staff groups, drawing, and
// the hit tests of the editing context.
#include "Score/Pagging/ENFSystem.h"

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/PointEx.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

constexpr uint32_t kBraceBits = 0x10 | 0x20 | 0x40;
constexpr uint32_t kBraceFirst = 0x20;
constexpr uint32_t kBraceLast = 0x40;
constexpr uint32_t kGrandFirst = 0x200;
constexpr uint32_t kGrandLast = 0x400;
constexpr unsigned kDefaultColourFlags = 8;
constexpr int kTaggedBottomLine = 0x88000;
constexpr int kTaggedTopLine = 0x88008;

} // namespace

void CENFSystem::CalculateSelf(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    dc->AddToRunningY(m_nSystemDistance + m_nTopOffset);
    for (const auto& staff : m_staves)
        staff->CalculateSelf(dc);
    dc->AddToRunningY(m_nSystemDistance);
    CreateStaffPropRects();
}

void CENFSystem::CalculateStaffs(CScoreDC* dc)
{
    for (const auto& staff : m_staves)
        staff->SetupRect(dc);
}

void CENFSystem::CreateRectangles(bool lyricsOnly)
{
    CreateBegEndZones();
    // The handles of the old rectangles go; the nudge mode makes them
    // again from the new ones when it draws or drags them.
    for (const auto& staff : m_staves) {
        staff->CalculateChunkRectangles(m_references, lyricsOnly);
        staff->RemoveEditShapePoints();
    }
}

void CENFSystem::RecreateRectangles(bool releaseChunkRoom)
{
    if (m_pPage != nullptr)
        m_pPage->DropRectangles();
    CreateBegEndZones();
    for (const auto& staff : m_staves) {
        staff->RemoveChunkRectangles(false, releaseChunkRoom);
        staff->RemoveEditShapePoints();
        staff->RemoveControllerRects();
    }
}

void CENFSystem::RemoveAllRectsForChunk(CChunk* chunk)
{
    if (m_pPage != nullptr)
        m_pPage->DropRectangles();
    for (const auto& staff : m_staves)
        staff->RemoveAllRectsForChunk(chunk);
}

void CENFSystem::Draw(CScoreDC* dc, CScoreContext* context, CRect* clip)
{
    if (dc == nullptr || m_staves.empty())
        return;
    dc->SetDefaultColor(kDefaultColourFlags, -1, 0);

    // Braces and grand-staff braces.
    CENFStaff* braceOpen = nullptr;
    std::size_t grandOpen = m_staves.size();
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        CENFStaff* staff = m_staves[i].get();
        const uint32_t flags = staff->GetGroupFlags();
        if ((flags & kBraceFirst) != 0)
            braceOpen = staff;
        if ((flags & kBraceLast) != 0 && braceOpen != nullptr) {
            dc->DrawBrace(braceOpen, staff);
            braceOpen = nullptr;
        }
        if ((flags & kGrandFirst) != 0)
            grandOpen = i;
        if ((flags & kGrandLast) != 0 && grandOpen < m_staves.size()) {
            bool braced = false;
            for (std::size_t j = grandOpen; j <= i; ++j)
                braced = braced || (m_staves[j]->GetGroupFlags() & kBraceBits) != 0;
            dc->DrawGrandStaff(m_staves[grandOpen].get(), staff, braced);
            grandOpen = m_staves.size();
        }
    }

    DrawStaffNames(dc);

    dc->PushCurrentX();
    dc->SetCurrentX(dc->GetCurrentX() + m_nLeftIndent);
    for (const auto& staff : m_staves)
        staff->Draw(dc, context, clip);
    const IPropertiesOwner* properties = GetDocProperties();
    const bool lyrics = LayoutProperty(properties, kLyricAppearanceProperty, kLyricAppearanceDefault) != 1;
    const bool velocityLane = context != nullptr && context->IsVelocityShown();
    const bool tempoLane = context != nullptr && context->IsTempoShown();
    CENFStaff* tempoStaff = tempoLane ? GetFirstNonOssiaStaff() : nullptr;
    for (const auto& staff : m_staves) {
        staff->DrawObjects(dc, context, clip);
        if (lyrics)
            staff->DrawLyric(dc);
        if (velocityLane)
            staff->DrawVelocityControllers(dc);
        if (staff.get() == tempoStaff) {
            const CENFSystem* previous = GetPrevENFSystem();
            staff->DrawTempoControllers(dc, m_references,
                                        previous != nullptr ? previous->GetFirstNonOssiaStaff() : nullptr);
        }
    }
    m_staves.back()->DrawBarlines(dc, clip);

    if (context != nullptr && context->GetCurrentSystem() == this) {
        if (context->IsInNudgeMode() && context->GetCurrentStaff() != nullptr &&
            GetNumOfStaff(context->GetCurrentStaff()) >= 0)
            context->GetCurrentStaff()->DrawEditShapePoints(dc);
        if (context->IsInPropertiesMode())
            DrawStaffPropRects(dc);
    }
    dc->PopCurrentX();
    dc->RestoreColor(1);
}

CString CENFSystem::GetStaffNameText(const CENFStaff& staff, int setting, bool firstInPart, bool* abbreviated) const
{
    const CStaff* score = staff.GetStaff();
    *abbreviated = true;
    if (score == nullptr)
        return CString();
    switch (setting) {
    case 0:
        *abbreviated = !firstInPart;
        return firstInPart ? score->GetName() : score->GetNameAbbr();
    case 1:
        *abbreviated = false;
        return firstInPart ? score->GetName() : CString();
    case 2:
        return score->GetNameAbbr();
    case 3:
        return firstInPart ? score->GetNameAbbr() : CString();
    case 4: {
        CString number;
        number.Format("%i.", staff.NumberNoOssia() + 1);
        return number;
    }
    default:
        return CString();
    }
}

void CENFSystem::DrawStaffNames(CScoreDC* dc)
{
    const int setting = LayoutProperty(GetDocProperties(), kPartNamesProperty, kPartNamesDefault);
    const bool firstInPart = IsFirstInPart();
    const int left = m_pPage != nullptr ? m_pPage->GetPageInfo().m_nLeft : 0;
    const int x = ClampLayoutLength(static_cast<long long>(m_nStaffNamePos) + left);
    for (const auto& staff : m_staves) {
        if (staff->IsOssia())
            continue;
        bool abbreviated = true;
        const CString text = GetStaffNameText(*staff, setting, firstInPart, &abbreviated);
        if (!text.IsEmpty())
            dc->DrawStaffName(staff.get(), text, x, abbreviated);
    }
}

IPropertiesOwner* CENFSystem::GetDocProperties() const
{
    const CSystem* first = GetFirstSystem();
    return first != nullptr ? first->GetDocProperties() : nullptr;
}

void CENFSystem::DrawSystemHighlight(CScoreDC* dc)
{
    if (dc != nullptr && !m_staves.empty())
        dc->DrawSystemRect(GetFirstStaff(), GetLastStaff());
}

void CENFSystem::DrawSpacing(CScoreDC* dc)
{
    if (dc != nullptr && !m_staves.empty())
        dc->DrawSpacings(GetFirstStaff(), GetLastStaff());
}

void CENFSystem::DrawStaffPropRects(CScoreDC* dc)
{
    if (dc == nullptr || m_staves.empty() || m_pPropRects == nullptr)
        return;
    dc->SetCurrentStaff(GetFirstStaff());
    for (int index : m_propRects) {
        CStaffPropRect* marker = m_pPropRects->Get(index);
        if (marker == nullptr)
            continue;
        const CRect drawn = dc->DrawStaffPropRect(marker->m_nX, marker->m_nY);
        marker->m_nLeft = drawn.left;
        marker->m_nTop = drawn.top;
        marker->m_nRight = drawn.right;
        marker->m_nBottom = drawn.bottom;
    }
}

CStaffPropRect* CENFSystem::FindPropStaffRect(const CPointEx& point) const
{
    if (m_pPropRects == nullptr)
        return nullptr;
    const CPoint& p = point.GetDevicePoint();
    for (int index : m_propRects) {
        CStaffPropRect* marker = m_pPropRects->Get(index);
        if (marker != nullptr && CRect(marker->m_nLeft, marker->m_nTop, marker->m_nRight, marker->m_nBottom).PtInRect(p))
            return marker;
    }
    return nullptr;
}

bool CENFSystem::FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff) const
{
    if (dc == nullptr)
        return false;
    const CPoint& logical = point.GetLogicalPoint();
    for (const auto& each : m_staves) {
        if (!each->ReachesX(logical.x))
            continue;
        dc->SetCurrentStaff(each.get());
        const int pitch = dc->GetStaffPitchNumber(point.GetDevicePoint().y, true, CScoreDC::kSelectorOwn);
        if (pitch >= kTaggedBottomLine && pitch <= kTaggedTopLine) {
            staff = each.get();
            return true;
        }
    }
    return false;
}

bool CENFSystem::FindStaffWithNoteAt(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, int* stepsAway) const
{
    if (dc == nullptr)
        return false;
    const CPoint& logical = point.GetLogicalPoint();
    const int y = point.GetDevicePoint().y;
    // A head on many ledger lines may lie over a neighbour staff's own
    // notes: the staff whose lines the point lies nearest owns the press.
    // A head drawn onto a neighbour's band takes the press for its own
    // staff wherever it is drawn; a stem drawn there only outside the lines
    // of every other staff, whose presses there stay that staff's (a note
    // entered on the lines of a staff goes to it, whatever stem crosses).
    // Off its staff's lines a stem gives way to a head under the point: a
    // ledger head drawn between two staves is pressed where it shows, even
    // though the other staff's stem reaching up or down to it is nearer.
    // Nor does a stem alone off its staff's lines keep a press on the lines
    // of another staff, whichever line of the page that staff is on: a
    // stem drawn longer by hand, or beamed to a note far below, may reach
    // from its own band onto the lines of a staff of the next line.
    bool found = false;
    bool foundStemOnly = false;
    int nearest = 0;
    const auto within = [dc, y](CENFStaff* each) {
        dc->SetCurrentStaff(each);
        const int step = dc->GetStaffPitchNumber(y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
        return step >= each->m_nBottomPitch && step <= each->m_nTopPitch;
    };
    const auto onOtherLines = [&](const CENFStaff* each) {
        const auto inLine = [&](const CENFSystem& line) {
            return std::any_of(line.m_staves.begin(), line.m_staves.end(), [&](const auto& other) {
                return other.get() != each && other->ReachesX(logical.x) && within(other.get());
            });
        };
        if (m_pPage == nullptr)
            return inLine(*this);
        for (int index = 0; index < m_pPage->GetNumOfSystems(); ++index)
            if (const CENFSystem* line = m_pPage->GetENFSystem(index); line != nullptr && inLine(*line))
                return true;
        return false;
    };
    for (const auto& each : m_staves) {
        if (!each->ReachesX(logical.x))
            continue;
        dc->SetCurrentStaff(each.get());
        const int pitch = dc->GetStaffPitchNumber(y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
        each->EnsureRectangles();
        const bool headThere =
            each->HasNoteOrStemAt(logical.x, pitch, true) || each->HasNoteOrStemAt(logical.x, pitch, *dc, y, true);
        if (!each->HasNoteOrStemAt(logical.x, pitch) && !headThere) {
            if (!each->HasNoteOrStemAt(logical.x, pitch, *dc, y) || onOtherLines(each.get()))
                continue;
        }
        const int away = pitch < kStaffBottomLine       ? kStaffBottomLine - pitch
                         : pitch > kStaffBottomLine + 8 ? pitch - (kStaffBottomLine + 8)
                                                        : 0;
        const bool stemOnly = away > 0 && !headThere;
        if (stemOnly && onOtherLines(each.get()))
            continue;
        if (!found || (stemOnly == foundStemOnly ? away < nearest : foundStemOnly)) {
            found = true;
            foundStemOnly = stemOnly;
            nearest = away;
            staff = each.get();
        }
    }
    if (found && stepsAway != nullptr)
        *stepsAway = nearest;
    return found;
}

double CENFSystem::FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff) const
{
    double best = 2147483647.0;
    if (dc == nullptr || m_staves.empty())
        return best;
    const double zoom = dc->GetZoom() > 0.0 ? dc->GetZoom() : 100.0;
    const double x = point.GetLogicalPoint().x;
    const double y = point.GetDevicePoint().y;
    bool found = false;
    for (const auto& each : m_staves) {
        const double left = each->GetReachLeft();
        const double right = each->GetReachRight();
        const double dx = x < left ? left - x : (x > right ? x - right : 0.0);
        dc->SetCurrentStaff(each.get());
        const double top = dc->GetScaledPosForPitch(each->m_nTopPitch | CScoreDC::kSelectorOwn);
        const double bottom = dc->GetScaledPosForPitch(each->m_nBottomPitch | CScoreDC::kSelectorOwn);
        const double deviceDy = y < top ? top - y : (y > bottom ? y - bottom : 0.0);
        const double dy = deviceDy * 100.0 / zoom;
        const double distance = dx * dx + dy * dy;
        if (!found || distance < best) {
            found = true;
            best = distance;
            staff = each.get();
        }
    }
    return best;
}

} // namespace qn
