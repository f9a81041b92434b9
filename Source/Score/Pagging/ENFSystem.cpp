#include "Score/Pagging/ENFSystem.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffPropRect.h"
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

void CENFSystem::CorrectWidth(int insideWidth)
{
    // Indents wider than the page leave the systems the least width.
    const long long shared = static_cast<long long>(insideWidth) - m_nLeftIndent - m_nRightIndent;
    m_nWidth = shared < 1 ? 1 : ClampLayoutLength(shared);
    // The systems keep their favourite widths as their current ones: they
    // are stretched to the line's width (SetCurrentWidthByFactor, each by
    // m_nWidth / m_nSummedWidth) once spacing and zones fill a line.
}

void CENFSystem::CreateENFStaffs(CRectManager<CStaffRect>* rects)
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
        auto staff = std::make_unique<CENFStaff>();
        staff->m_pScoreStaff = first->GetStaffRef(staffIndex);
        staff->m_pENFSystem = this;
        staff->m_pRectPool = rects;
        staff->m_bTabulature = staff->m_pScoreStaff != nullptr && staff->m_pScoreStaff->IsTabulature();
        for (const CENFSystemReferenceData& reference : m_references)
            if (CMeasure* measure = reference.m_pSystem->GetMeasureRef(staffIndex)) {
                staff->AddMesureRef(measure);
                measure->SetLaidOut(true);
            }
        staff->FinishAddingMeasures();
        m_staves.push_back(std::move(staff));
    }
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

void CENFSystem::CalculateBegZones() {}

void CENFSystem::CalculateEndZones() {}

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
