#include "Score/Pagging/ENFSystem.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "Score/Pagging/LayoutLength.h"

#include <algorithm>

namespace qn {

CENFSystem::CENFSystem(CRectManager<CStaffPropRect>* propRects) : m_pPropRects(propRects)
{
    m_staves.reserve(10);
    m_references.reserve(10);
}

CENFSystem::~CENFSystem()
{
    // The markers go back to the pool; the systems and measures are not
    // touched, for an edit may have deleted them since the line was made.
    if (m_pPropRects != nullptr)
        for (int index : m_propRects)
            if (CStaffPropRect* marker = m_pPropRects->Get(index))
                marker->Free();
}

void CENFSystem::AddSystemRef(CSystem* system)
{
    if (system == nullptr)
        return;
    if (m_references.empty()) {
        m_nSystemDistance = system->GetFavouriteSystemParam(CSystem::kSystemDistance);
        m_nLeftIndent = system->GetFavouriteSystemParam(CSystem::kLeftIndent);
        m_nRightIndent = system->GetFavouriteSystemParam(CSystem::kRightIndent);
        m_nStaffNamePos = system->GetFavouriteSystemParam(CSystem::kStaffNamePos);
        m_nTopOffset = system->GetFavouriteSystemParam(CSystem::kTopOffset);
    }
    CENFSystemReferenceData reference;
    reference.m_pSystem = system;
    m_references.push_back(reference);
    system->UpdateVisibility(m_visibleStaves);
    m_nHeight = 0;
    m_nSummedWidth = ClampLayoutLength(static_cast<long long>(m_nSummedWidth) + system->GetFavouriteWidth());
}

CSystem* CENFSystem::GetSystem(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_references.size()
               ? m_references[static_cast<std::size_t>(index)].m_pSystem
               : nullptr;
}

CSystem* CENFSystem::GetFirstSystem() const
{
    return m_references.empty() ? nullptr : m_references.front().m_pSystem;
}

CSystem* CENFSystem::GetLastSystem() const
{
    return m_references.empty() ? nullptr : m_references.back().m_pSystem;
}

bool CENFSystem::BreakPageBefore() const
{
    const CSystem* first = GetFirstSystem();
    return first != nullptr && first->BreakPageBefore();
}

long long CENFSystem::GetFullWidth() const
{
    return static_cast<long long>(m_nLeftIndent) + m_nSummedWidth + m_nRightIndent;
}

void CENFSystem::StoreWidths(CScoreOperator* op)
{
    // A system not laid out yet has no current width to keep.
    for (const CENFSystemReferenceData& reference : m_references)
        if (reference.m_pSystem != nullptr && reference.m_pSystem->GetCurrentWidth() > 0)
            reference.m_pSystem->Resize(op, reference.m_pSystem->GetCurrentWidth());
}

void CENFSystem::CorrectWidth(int insideWidth)
{
    // Indents wider than the page leave the systems the least width.
    const long long shared = static_cast<long long>(insideWidth) - m_nLeftIndent - m_nRightIndent;
    m_nWidth = shared < 1 ? 1 : ClampLayoutLength(shared);
    // Without a summed width (no systems) there is nothing to share.
    if (m_nSummedWidth <= 0)
        return;
    double factor = static_cast<double>(m_nWidth) / static_cast<double>(m_nSummedWidth);
    // The part's last line keeps its systems' own widths when they fill less
    // than half of it: a short ending is not stretched across the page.
    const CSystem* last = m_references.empty() ? nullptr : m_references.back().m_pSystem;
    if (last != nullptr && last->GetNextSystem() == nullptr && factor > kLastLineStretchLimit)
        factor = 1.0;
    for (const CENFSystemReferenceData& reference : m_references)
        reference.m_pSystem->SetCurrentWidthByFactor(factor);
}

void CENFSystem::CreateENFStaffs(CRectManager<CStaffRect>* rects, CRectManager<CEditShapePoint>* handles,
                                 CRectManager<CVelocityControllerRect>* velocities,
                                 CRectManager<CTempoControllerRect>* tempos)
{
    m_staves.clear();
    m_nHeight = 0;
    const CSystem* first = GetFirstSystem();
    if (first == nullptr)
        return;
    const auto count = static_cast<std::size_t>(first->GetNumOfMeasures());
    if (m_visibleStaves.size() < count)
        m_visibleStaves.resize(count, false);
    // A line always shows at least the part's first ordinary staff.
    if (std::none_of(m_visibleStaves.begin(), m_visibleStaves.begin() + static_cast<std::ptrdiff_t>(count),
                     [](bool shown) { return shown; })) {
        const CSystemManager* manager = first->GetSystemManager();
        const CStaff* staff = manager != nullptr ? manager->GetNoOssiaStaffRef(0) : nullptr;
        if (staff != nullptr && staff->GetIndex() >= 0) {
            const auto index = static_cast<std::size_t>(staff->GetIndex());
            if (m_visibleStaves.size() <= index)
                m_visibleStaves.resize(index + 1, false);
            m_visibleStaves[index] = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int staffIndex = static_cast<int>(i);
        if (!m_visibleStaves[i]) {
            for (const CENFSystemReferenceData& reference : m_references)
                if (CMeasure* measure = reference.m_pSystem->GetMeasureRef(staffIndex))
                    measure->SetLaidOut(false);
            continue;
        }
        auto staff =
            std::make_unique<CENFStaff>(first->GetStaffRef(staffIndex), this, rects, handles, velocities, tempos);
        for (const CENFSystemReferenceData& reference : m_references)
            if (CMeasure* measure = reference.m_pSystem->GetMeasureRef(staffIndex)) {
                staff->AddMesureRef(measure);
                measure->SetLaidOut(true);
            }
        staff->FinishAddingMeasures();
        m_staves.push_back(std::move(staff));
    }
    SetupBracketingInStaffs();
}

int CENFSystem::GetHeight()
{
    if (m_nHeight == 0)
        UpdateHeight();
    return m_nHeight;
}

void CENFSystem::UpdateHeight()
{
    long long height = 2LL * m_nSystemDistance + m_nTopOffset;
    for (const auto& staff : m_staves)
        height += static_cast<long long>(staff->m_nTopDistance) + staff->m_nBottomDistance + staff->GetHeight();
    m_nHeight = ClampLayoutLength(height);
}

void CENFSystem::CorrectHeight(int excess)
{
    if (excess <= 0)
        return;
    long long distances = 0;
    for (const auto& staff : m_staves)
        distances += static_cast<long long>(staff->m_nTopDistance) + staff->m_nBottomDistance;
    if (distances < excess)
        return;
    const double keep = 1.0 - static_cast<double>(excess) / static_cast<double>(distances);
    for (const auto& staff : m_staves) {
        staff->m_nTopDistance = static_cast<int>(staff->m_nTopDistance * keep);
        staff->m_nBottomDistance = static_cast<int>(staff->m_nBottomDistance * keep);
    }
    m_nHeight = 0;
}

namespace {

// Beginning barlines with a repeat-start side.
bool OpensRepeat(const CSystem* system)
{
    const CBarlineChunk* barline = system->GetBegBarline();
    if (barline == nullptr)
        return false;
    switch (barline->GetBarlineType()) {
    case kBarlineBeginRepeat:
    case kBarlineDoubleRepeat:
    case kBarlineBeginRepeatAfterDouble:
    case kBarlineBeginRepeatAfterFinal:
        return true;
    default:
        return false;
    }
}

} // namespace

int CENFSystem::GetWidestLineDistance(bool tabulatureThird) const
{
    int widest = 0;
    for (const auto& staff : m_staves) {
        const int distance = tabulatureThird && staff->IsTabulature() ? staff->GetLineDistance() / 3
                                                                      : staff->GetLineDistance();
        widest = std::max(widest, distance);
    }
    return widest;
}

void CENFSystem::CalculateBegZones()
{
    const int a = GetWidestLineDistance(true);
    const int half = a / 2;
    for (std::size_t k = 0; k < m_references.size(); ++k) {
        CENFSystemReferenceData& reference = m_references[k];
        CSystem* system = reference.m_pSystem;
        const bool repeat = OpensRepeat(system);
        reference.m_nClefStart = half;
        if (k > 0) {
            reference.m_nClefEnd = repeat ? a + 2 * half : half;
            // A key change inside the line keeps the barline's own space
            // before its first accidental, as a clef at the line's start
            // does.
            bool keyChange = false;
            for (const auto& staff : m_staves)
                keyChange = keyChange || staff->GetKeySize(static_cast<int>(k)) > 0;
            if (keyChange)
                reference.m_nClefEnd += half;
        } else {
            // The first clef area of a line never shrinks while it lives.
            for (const auto& staff : m_staves)
                reference.m_nClefEnd = std::max(reference.m_nClefEnd,
                                                ClampLayoutLength(static_cast<long long>(half) + staff->GetClefSize(0)));
        }
        long long keyEnd = reference.m_nClefEnd;
        for (const auto& staff : m_staves)
            keyEnd = std::max(keyEnd, static_cast<long long>(reference.m_nClefEnd) +
                                          staff->GetKeySize(static_cast<int>(k)));
        reference.m_nKeyEnd = ClampLayoutLength(keyEnd);
        long long timeEnd = keyEnd + system->GetTimeSignatureSize(a);
        long long zone = timeEnd;
        if (k == 0 && repeat) {
            timeEnd += a;
            zone = timeEnd + 2LL * a;
        }
        reference.m_nTimeEnd = ClampLayoutLength(timeEnd);
        reference.m_nBeginZone = ClampLayoutLength(zone);
        system->SetZones(reference.m_nBeginZone, system->GetEndingZone());
    }
}

void CENFSystem::CalculateEndZones()
{
    const int a = GetWidestLineDistance(false);
    for (CENFSystemReferenceData& reference : m_references)
        reference.m_nEndTimePart = reference.m_nEndKeyPart = reference.m_nEndWidth = reference.m_nEndWidth2 = 0;
    if (m_references.empty())
        return;
    CENFSystemReferenceData& last = m_references.back();
    const CSystem* system = last.m_pSystem;
    const CSystem* next = system->GetNextSystem();
    if (next == nullptr)
        return;
    const CTimeSignatureChunk* time = next->GetTimeSignature();
    const int timePart = time != nullptr && time != system->GetTimeSignature() && time->GetShowChange() ? 2 * a : 0;
    long long keyPart = timePart;
    for (const auto& staff : m_staves) {
        const CMeasure* measure = staff->GetLastMeasure();
        const CMeasure* following = measure != nullptr ? measure->GetNextMeasure() : nullptr;
        const CKeySignatureChunk* key = following != nullptr ? following->GetKeySignature() : nullptr;
        if (key != nullptr && key != measure->GetKeySignature() && key->GetShowChange())
            keyPart = std::max(keyPart, static_cast<long long>(timePart) + key->GetWidth(staff->GetLineDistance(), true));
    }
    last.m_nEndTimePart = timePart;
    last.m_nEndKeyPart = ClampLayoutLength(keyPart);
    last.m_nEndWidth = last.m_nEndKeyPart != timePart ? ClampLayoutLength(keyPart + a / 2) : timePart;
    last.m_nEndWidth2 = last.m_nEndWidth;
    for (const CENFSystemReferenceData& reference : m_references)
        reference.m_pSystem->SetZones(reference.m_pSystem->GetBeginZone(), reference.m_nEndWidth);
}

void CENFSystem::CreateBegEndZones()
{
    CalculateBegZones();
    CalculateEndZones();
}

CENFStaff* CENFSystem::GetStaff(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_staves.size()
               ? m_staves[static_cast<std::size_t>(index)].get()
               : nullptr;
}

CENFStaff* CENFSystem::FindStaff(const CStaff* staff) const
{
    for (const auto& each : m_staves)
        if (each->GetStaff() == staff)
            return each.get();
    return nullptr;
}

CENFStaff* CENFSystem::FindENFStaffForMeasure(const CMeasure* measure) const
{
    for (const auto& staff : m_staves)
        if (std::find(staff->GetMeasures().begin(), staff->GetMeasures().end(), measure) != staff->GetMeasures().end())
            return staff.get();
    return nullptr;
}

} // namespace qn

namespace qn {

namespace {

bool IsOssiaStaff(const CENFStaff& staff)
{
    return staff.GetStaff() != nullptr && staff.GetStaff()->IsOssia();
}

} // namespace

CENFStaff* CENFSystem::GetFirstStaff() const
{
    return m_staves.empty() ? nullptr : m_staves.front().get();
}

CENFStaff* CENFSystem::GetLastStaff() const
{
    return m_staves.empty() ? nullptr : m_staves.back().get();
}

CENFStaff* CENFSystem::GetFirstNonOssiaStaff() const
{
    return GetNoOssiaStaffOfNum(0);
}

int CENFSystem::GetNumENFNoOssiaStaffs() const
{
    return static_cast<int>(
        std::count_if(m_staves.begin(), m_staves.end(), [](const auto& staff) { return !IsOssiaStaff(*staff); }));
}

CENFStaff* CENFSystem::GetNoOssiaStaffOfNum(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto& staff : m_staves)
        if (!IsOssiaStaff(*staff) && n-- == 0)
            return staff.get();
    return nullptr;
}

int CENFSystem::GetNumOfStaff(const CENFStaff* staff) const
{
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        if (m_staves[i].get() == staff)
            return static_cast<int>(i);
    return -1;
}

void CENFSystem::RemoveStaffPropRects()
{
    if (m_pPropRects != nullptr)
        for (int index : m_propRects)
            if (CStaffPropRect* marker = m_pPropRects->Get(index))
                marker->Free();
    m_propRects.clear();
}

void CENFSystem::CreateStaffPropRects()
{
    RemoveStaffPropRects();
    const CSystem* first = GetFirstSystem();
    const CSystemManager* manager = first != nullptr ? first->GetSystemManager() : nullptr;
    if (m_pPropRects == nullptr || manager == nullptr)
        return;
    const int count = manager->GetNumOfStaffs();
    std::vector<CStaffPropRect*> markers;
    markers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int index = m_pPropRects->TakeFree();
        CStaffPropRect* marker = m_pPropRects->Get(index);
        marker->m_pStaff = manager->GetStaffRef(i);
        marker->m_pENFStaff = nullptr;
        marker->m_pSystem = this;
        m_propRects.push_back(index);
        markers.push_back(marker);
    }
    // The shown staves: y from the top line of the first staff.
    long long y = 0;
    for (std::size_t s = 0; s < m_staves.size(); ++s) {
        CENFStaff& staff = *m_staves[s];
        if (s > 0)
            y += staff.m_nTopDistance;
        const int index = staff.GetStaff() != nullptr ? staff.GetStaff()->GetIndex() : -1;
        if (index >= 0 && index < count) {
            markers[static_cast<std::size_t>(index)]->m_pENFStaff = &staff;
            markers[static_cast<std::size_t>(index)]->m_nX = 0;
            markers[static_cast<std::size_t>(index)]->m_nY = ClampLayoutLength(y + staff.GetHeight() / 2);
        }
        y += static_cast<long long>(staff.GetHeight()) + staff.m_nBottomDistance;
    }
    // The hidden ones by index between the shown staves around them.
    if (!m_staves.empty()) {
        const CENFStaff& top = *m_staves.front();
        long long shownAboveY = -(static_cast<long long>(top.m_nTopDistance) + top.GetHeight() / 2);
        int shownAbove = 0;
        for (int i = 0; i < count; ++i) {
            if (markers[static_cast<std::size_t>(i)]->m_pENFStaff != nullptr) {
                shownAbove = i;
                shownAboveY = markers[static_cast<std::size_t>(i)]->m_nY;
                continue;
            }
            int shownBelow = count;
            long long shownBelowY = y;
            for (int j = i + 1; j < count; ++j)
                if (markers[static_cast<std::size_t>(j)]->m_pENFStaff != nullptr) {
                    shownBelow = j;
                    shownBelowY = markers[static_cast<std::size_t>(j)]->m_nY;
                    break;
                }
            const long long step = (shownBelowY - shownAboveY) / (shownBelow - shownAbove);
            markers[static_cast<std::size_t>(i)]->m_nY = ClampLayoutLength(shownAboveY + step * (i - shownAbove));
        }
    }
    // Ossia staves keep no marker.
    std::vector<int> kept;
    kept.reserve(m_propRects.size());
    for (int i = 0; i < count; ++i) {
        CStaffPropRect* marker = markers[static_cast<std::size_t>(i)];
        if (marker->m_pStaff != nullptr && marker->m_pStaff->IsOssia())
            marker->Free();
        else
            kept.push_back(m_propRects[static_cast<std::size_t>(i)]);
    }
    m_propRects.swap(kept);
}

CStaffPropRect* CENFSystem::FindPropStaffRect(const CStaff* staff) const
{
    if (m_pPropRects == nullptr)
        return nullptr;
    for (int index : m_propRects)
        if (CStaffPropRect* marker = m_pPropRects->Get(index))
            if (marker->m_pStaff == staff)
                return marker;
    return nullptr;
}

int CENFSystem::GetTopPosOnPage() const
{
    return m_pPage != nullptr ? m_pPage->GetSystemPosOnPage(this) : 0;
}

int CENFSystem::GetTopOffsetPosOnPage() const
{
    return ClampLayoutLength(static_cast<long long>(GetTopPosOnPage()) + m_nTopOffset);
}

int CENFSystem::GetTopPosOnPageForStaff(const CENFStaff* staff) const
{
    long long y = static_cast<long long>(GetTopOffsetPosOnPage()) + m_nSystemDistance;
    for (const auto& each : m_staves) {
        y += each->m_nTopDistance;
        if (each.get() == staff)
            break;
        y += static_cast<long long>(each->GetHeight()) + each->m_nBottomDistance;
    }
    return ClampLayoutLength(y);
}

bool CENFSystem::IsFirstOnPage() const
{
    return m_pPage != nullptr && m_pPage->IsFirst(this);
}

bool CENFSystem::IsLastOnPage() const
{
    return m_pPage != nullptr && m_pPage->IsLast(this);
}

bool CENFSystem::IsFirstInPart() const
{
    return IsFirstOnPage() && m_pPage->IsFirstInPart();
}

CENFSystem* CENFSystem::GetPrevENFSystem() const
{
    return m_pPage != nullptr ? m_pPage->GetPrevENFSystem(this, true) : nullptr;
}

CENFSystem* CENFSystem::GetNextENFSystem() const
{
    return m_pPage != nullptr ? m_pPage->GetNextENFSystem(this, true) : nullptr;
}

void CENFSystem::InvalidateContexts() const
{
    if (m_pPage != nullptr)
        m_pPage->InvalidateContexts();
}

} // namespace qn
