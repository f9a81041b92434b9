#include "Score/Structure/System.h"

#include "IO/ENFNumbers.h"
#include "IO/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

// Pending rows of a loading system.
constexpr std::size_t kMeasureRow = 0;
constexpr std::size_t kPartRow = 1;
constexpr std::size_t kBarlineRow = 2;
constexpr std::size_t kTimeSignatureRow = 3;
constexpr int kLockParam = 5;

} // namespace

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

int CSystem::GetFavouriteSystemParam(int param) const
{
    if (param >= 0 && param < kLockParam)
        return m_params[param];
    return param == kLockParam && m_bLockToTimeSignature ? 1 : 0;
}

void CSystem::SetFavouriteSystemParamDirect(int param, int value)
{
    if (param >= 0 && param < kLockParam)
        m_params[param] = value;
    else if (param == kLockParam)
        m_bLockToTimeSignature = value != 0;
}

void CSystem::Save(CENFSaver& saver, bool copyMode) const
{
    CPart* part = GetPart();
    saver.StartObject(kType, GetID());
    PutENFNumber<uint32_t>(saver, part != nullptr ? part->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pBegBarline != nullptr ? m_pBegBarline->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pEndBarline != nullptr ? m_pEndBarline->GetID() : 0);
    PutENFNumber<uint32_t>(saver, 0);  // time signatures come with their class
    PutENFNumber<int32_t>(saver, m_nMultiRest);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_measures.size()));
    for (const CMeasure* measure : m_measures)
        PutENFNumber<uint32_t>(saver, measure != nullptr ? measure->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nFavouriteWidth);
    PutENFNumber<int16_t>(saver, static_cast<int16_t>(m_params[0]));
    for (int param = 1; param < kLockParam; ++param)
        PutENFNumber<int32_t>(saver, m_params[param]);
    PutENFNumber<uint8_t>(saver, m_bLockToTimeSignature ? 1 : 0);
    saver.FinishObject();
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->Save(saver, copyMode);
}

void CSystem::PrepareLoadData()
{
    PrepareLoadRows(4);
    PendingIDs()[kPartRow].resize(1, 0);
    PendingIDs()[kBarlineRow].resize(2, 0);
    PendingIDs()[kTimeSignatureRow].resize(1, 0);
}

void CSystem::Load(CENFLoader& loader)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kBarlineRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kBarlineRow][1] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kTimeSignatureRow][0] = GetENFNumber<uint32_t>(loader);
    m_nMultiRest = GetENFNumber<int32_t>(loader);
    loader.LoadIDList(PendingIDs()[kMeasureRow]);
    m_measures.assign(PendingIDs()[kMeasureRow].size(), nullptr);
    m_nFavouriteWidth = GetENFNumber<int32_t>(loader);
    m_nCurrentWidth = m_nFavouriteWidth;
    m_params[0] = GetENFNumber<int16_t>(loader);
    for (int param = 1; param < kLockParam; ++param)
        m_params[param] = GetENFNumber<int32_t>(loader);
    m_bLockToTimeSignature = GetENFNumber<uint8_t>(loader) != 0;
}

void CSystem::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() <= kTimeSignatureRow)
        return;
    const uint32_t id = object->GetID();
    if (object->GetType() == CMeasure::kType) {
        auto* measure = static_cast<CMeasure*>(object);
        // The measure must name this system itself, and it fills one slot.
        if (measure->GetSystemID_Load() != GetID() || measure->GetSystem() != nullptr)
            return;
        const std::vector<unsigned>& ids = PendingIDs()[kMeasureRow];
        for (std::size_t slot = 0; slot < ids.size() && slot < m_measures.size(); ++slot) {
            if (ids[slot] != id || m_measures[slot] != nullptr)
                continue;
            m_measures[slot] = measure;
            measure->SetSystemDirect(this);
            return;
        }
        return;
    }
    if (object->GetType() == CBarlineChunk::kType) {
        auto* barline = static_cast<CBarlineChunk*>(object);
        const std::vector<unsigned>& ids = PendingIDs()[kBarlineRow];
        // A barline takes the side that its own record names.
        if (ids[0] == id && m_pBegBarline == nullptr && barline->GetSystemID_Load(false) == GetID() &&
            barline->m_pSystemAfter == nullptr) {
            m_pBegBarline = barline;
            barline->m_pSystemAfter = this;
        }
        if (ids[1] == id && m_pEndBarline == nullptr && barline->GetSystemID_Load(true) == GetID() &&
            barline->m_pSystemBefore == nullptr) {
            m_pEndBarline = barline;
            barline->m_pSystemBefore = this;
        }
    }
}

void CSystem::AddToList(CScoreObjectList& list)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->AddToList(list);
    list.Add(this);
}

} // namespace qn
