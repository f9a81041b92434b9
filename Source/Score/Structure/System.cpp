#include "Score/Structure/System.h"

#include "IO/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

CSystem::CSystem(uint32_t id, int measures, CSystemManager* manager, int position)
    : CScoreObject(kType, id), m_nPosition(position), m_pSystemManager(manager),
      m_measures(static_cast<std::size_t>(measures > 0 ? measures : 0), nullptr)
{
}

CSystem::~CSystem()
{
    if (CBarlineChunk* barline = m_pBegBarline) {
        m_pBegBarline = nullptr;
        barline->RemoveSelfFromSystem(this, nullptr);
    }
    if (CBarlineChunk* barline = m_pEndBarline) {
        m_pEndBarline = nullptr;
        barline->RemoveSelfFromSystem(this, nullptr);
    }
    for (CMeasure* measure : m_measures)
        delete measure;
}

CPart* CSystem::GetPart() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
}

void CSystem::SetFavouriteWidth(int width)
{
    m_nFavouriteWidth = width < 1 ? 1 : width;
    m_nCurrentWidth = m_nFavouriteWidth;
}

void CSystem::CreateBasicSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId,
                                int width)
{
    m_pSystemManager = manager;
    m_nFavouriteWidth = m_nCurrentWidth = width;
    m_nPosition = 0;
    if (staves.empty() || staves.front() == nullptr)
        return;
    auto* measure = new CMeasure(measureId);
    measure->CreateMeasure(this, staves.front());
    m_measures.push_back(measure);
    staves.front()->InsertMeasureAtPos(0, measure);
}

void CSystem::CreateSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, int position, int width)
{
    m_pSystemManager = manager;
    m_nFavouriteWidth = m_nCurrentWidth = width;
    m_nPosition = position;
    for (CStaff* staff : staves) {
        auto* measure = new CMeasure(manager->GetIDGenerator().GetNewID());
        measure->CreateMeasure(this, staff);
        m_measures.push_back(measure);
        if (staff != nullptr)
            staff->InsertMeasureAtPos(position, measure);
    }
}

void CSystem::ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed)
{
    CBarlineChunk*& side = begin ? m_pBegBarline : m_pEndBarline;
    CBarlineChunk* old = side;
    if (old == barline)
        return;
    side = barline;
    if (old != nullptr) {
        // Only the link on this side goes: the barline may still close the
        // neighbouring system.
        if (begin && old->m_pSystemAfter == this)
            old->RemoveSelfFromSystem(this, removed);
        else if (!begin && old->m_pSystemBefore == this)
            old->RemoveSelfFromSystem(this, removed);
    }
}

void CSystem::SetupTimePositions()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetupTimePositions(false);
}

CMeasure* CSystem::GetMeasure(int staffIndex) const
{
    return staffIndex >= 0 && staffIndex < GetNumOfMeasures() ? m_measures[static_cast<std::size_t>(staffIndex)]
                                                               : nullptr;
}

void CSystem::InsertMeasureAtPos(int staffIndex, CMeasure* measure)
{
    if (staffIndex < 0 || staffIndex > GetNumOfMeasures())
        staffIndex = GetNumOfMeasures();
    m_measures.insert(m_measures.begin() + staffIndex, measure);
}

CMeasure* CSystem::FindMeasureByID(uint32_t id) const
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->GetID() == id)
            return measure;
    return nullptr;
}

void CSystem::AddToList(CScoreObjectList& list)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->AddToList(list);
    list.Add(this);
}

} // namespace qn
