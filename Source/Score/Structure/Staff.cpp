#include "Score/Structure/Staff.h"

#include "IO/ENFLoader.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

CStaff::CStaff(uint32_t id) : CScoreObject(kType, id) {}

CStaff::~CStaff() = default;

void CStaff::CreateStaff(CSystemManager* manager, int index, int systemCount)
{
    m_pSystemManager = manager;
    m_nIndex = index;
    m_measures.assign(static_cast<std::size_t>(systemCount > 0 ? systemCount : 0), nullptr);
}

CPart* CStaff::GetPart() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
}

CMeasure* CStaff::GetMeasure(int systemIndex) const
{
    return systemIndex >= 0 && systemIndex < GetNumOfMeasures() ? m_measures[static_cast<std::size_t>(systemIndex)]
                                                                 : nullptr;
}

void CStaff::InsertMeasureAtPos(int systemIndex, CMeasure* measure)
{
    if (systemIndex < 0 || systemIndex > GetNumOfMeasures())
        systemIndex = GetNumOfMeasures();
    m_measures.insert(m_measures.begin() + systemIndex, measure);
}

void CStaff::LoadDrumSet(CENFLoader& loader)
{
    if (loader.m_version >= CDrumSet::kFirstVersionWithKits)
        m_drumSet.Load(loader);
    else
        m_drumSet = loader.m_drumSet;
}

} // namespace qn
