#include "Score/Structure/Measure.h"

#include "IO/ENFNumbers.h"
#include "IO/ScoreObjectList.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

namespace {

// Pending rows: the system, the staff, the chunks, the key signature.
enum { kSystemRow = 0, kStaffRow = 1, kChunksRow = 2, kKeySignatureRow = 3, kRows = 4 };

// File versions that added parameters.
constexpr unsigned short kFirstVersionWithVerticalBase = 518;
constexpr unsigned short kFirstVersionWithLines = 576;
constexpr unsigned short kFirstVersionWithHiddenLines = 580;

} // namespace

CMeasure::CMeasure(uint32_t id) : CScoreObject(kType, id) {}

CMeasure::~CMeasure() = default;

void CMeasure::CreateMeasure(CSystem* system, bool visible)
{
    m_pSystem = system;
    m_bVisible = visible;
}

void CMeasure::CreateMeasure(CSystem* system, CStaff* staff)
{
    m_pSystem = system;
    m_pStaff = staff;
    if (system != nullptr && staff != nullptr)
        system->SetMeasure(staff->GetIndex(), this);
    if (staff != nullptr && system != nullptr)
        staff->SetMeasure(system->GetPosition(), this);
    m_bVisible = false;
    // Clefs, key signatures and the MIDI twin are taken over from the
    // previous measure once they exist.
}

void CMeasure::RemoveMeasure(CScoreObjectList* removed)
{
    if (m_pSystem != nullptr && m_pStaff != nullptr) {
        if (m_pSystem->GetMeasureRef(m_pStaff->GetIndex()) == this)
            m_pSystem->RemoveMeasureAtPos(m_pStaff->GetIndex());
        if (m_pStaff->GetMeasure(m_pSystem->GetPosition()) == this)
            m_pStaff->RemoveMeasureAtPos(m_pSystem->GetPosition(), true);
    }
    RemoveSelf(removed);
}

void CMeasure::Remove(CScoreOperator* op)
{
    if (op == nullptr || op->m_pUndoManager == nullptr) {
        RemoveMeasure(nullptr);
        return;
    }
    op->ExecuteAtom(new COpMeasureRecogRect(this, m_recogRect));
    op->ExecuteAtom(new COpHideMeasure(this, true));
    // The hidden-line mask too: undo would lose it otherwise.
    for (int param = 0; param < kParamCount; ++param)
        op->ExecuteAtom(new COpMeasureParam(this, static_cast<measure_param>(param), m_params[static_cast<std::size_t>(param)]));
    op->ExecuteAtom(new COpMeasureDel(this));
}

void CMeasure::RemoveSelf(CScoreObjectList* removed)
{
    if (m_pSystem != nullptr) {
        const int index = m_pSystem->FindMeasure(this);
        if (index >= 0)
            m_pSystem->RemoveMeasureAtPos(index);
    }
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

CSystemManager* CMeasure::GetSystemManager() const
{
    return m_pSystem != nullptr ? m_pSystem->GetSystemManager() : nullptr;
}

CScore* CMeasure::GetScore() const
{
    return m_pSystem != nullptr ? m_pSystem->GetScore() : nullptr;
}

IPropertiesOwner* CMeasure::GetDocProperties() const
{
    return m_pSystem != nullptr ? m_pSystem->GetDocProperties() : nullptr;
}

int CMeasure::GetInternalNumber() const
{
    if (m_pStaff != nullptr)
        return m_pStaff->FindMeasure(this);
    return m_pSystem != nullptr ? m_pSystem->FindMeasure(this) : -1;
}

namespace {

// The staff index of the measure's row: its staff's, or its slot in the
// system without a staff.
int RowIndex(const CMeasure* measure, const CSystem* system)
{
    if (measure->GetStaff() != nullptr)
        return measure->GetStaff()->GetIndex();
    return system->FindMeasure(measure);
}

} // namespace

CMeasure* CMeasure::GetNextMeasure() const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int row = RowIndex(this, m_pSystem);
    const CSystem* next = m_pSystem->GetNextSystem();
    return row >= 0 && next != nullptr ? next->GetMeasureRef(row) : nullptr;
}

CMeasure* CMeasure::GetPrevMeasure() const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int row = RowIndex(this, m_pSystem);
    const CSystem* previous = m_pSystem->GetPrevSystem();
    return row >= 0 && previous != nullptr ? previous->GetMeasureRef(row) : nullptr;
}

CMeasure* CMeasure::GetUpMeasure(bool onlyLaidOut) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    for (int i = m_pSystem->FindMeasure(this) - 1; i >= 0; --i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(i);
        if (measure != nullptr && (!onlyLaidOut || measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

CMeasure* CMeasure::GetDownMeasure(bool onlyLaidOut) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int index = m_pSystem->FindMeasure(this);
    if (index < 0)
        return nullptr;
    for (int i = index + 1; i < m_pSystem->GetNumOfMeasures(); ++i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(i);
        if (measure != nullptr && (!onlyLaidOut || measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

CBarlineChunk* CMeasure::GetBarline(bool beginning) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    return beginning ? m_pSystem->GetBegBarline() : m_pSystem->GetEndBarline();
}

CChunk* CMeasure::FindChunkByID(uint32_t) const
{
    return nullptr;
}

int CMeasure::GetFavouriteMeasureParam(int param) const
{
    return param >= 0 && param < kParamCount ? m_params[static_cast<std::size_t>(param)] : 0;
}

void CMeasure::SetFavouriteMeasureParamDirect(int param, int value)
{
    if (param >= 0 && param < kParamCount)
        m_params[static_cast<std::size_t>(param)] = value;
}

void CMeasure::Save(CENFSaver& saver, bool) const
{
    saver.StartObject(kType, GetID());
    PutENFNumber<uint32_t>(saver, m_pSystem != nullptr ? m_pSystem->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pStaff != nullptr ? m_pStaff->GetID() : 0);
    PutENFNumber<uint32_t>(saver, 0);  // key signatures are not kept yet
    PutENFNumber<int32_t>(saver, m_params[kTopDistance]);
    PutENFNumber<int32_t>(saver, m_params[kBottomDistance]);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_params[kLineDistance]));
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_params[kVerticalBase]));
    PutENFNumber<int32_t>(saver, m_params[kLineOffset]);
    PutENFNumber<int32_t>(saver, m_params[kLineCount]);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_params[kHiddenLines]));
    m_recogRect.Save(saver);
    PutENFNumber<uint8_t>(saver, m_bVisible ? 1 : 0);
    PutENFNumber<uint8_t>(saver, m_bRepeatLast ? 1 : 0);
    PutENFNumber<uint16_t>(saver, 0);  // no chunks are kept yet
    saver.FinishObject();
}

void CMeasure::PrepareLoadData()
{
    PrepareLoadRows(kRows);
    PendingIDs()[kSystemRow].resize(1, 0);
    PendingIDs()[kStaffRow].resize(1, 0);
    PendingIDs()[kKeySignatureRow].resize(1, 0);
}

void CMeasure::Load(CENFLoader& loader)
{
    PrepareLoadData();
    PendingIDs()[kSystemRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kStaffRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kKeySignatureRow][0] = GetENFNumber<uint32_t>(loader);
    m_params[kTopDistance] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_params[kBottomDistance] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_params[kLineDistance] = GetENFNumber<uint16_t>(loader);
    if (loader.m_version >= kFirstVersionWithVerticalBase)
        m_params[kVerticalBase] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    if (loader.m_version >= kFirstVersionWithLines) {
        m_params[kLineOffset] = static_cast<int>(GetENFNumber<uint32_t>(loader));
        m_params[kLineCount] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    }
    if (loader.m_version >= kFirstVersionWithHiddenLines)
        m_params[kHiddenLines] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_recogRect.Load(loader);
    m_bVisible = GetENFNumber<uint8_t>(loader) != 0;
    m_bRepeatLast = GetENFNumber<uint8_t>(loader) != 0;
    loader.LoadIDList(PendingIDs()[kChunksRow]);
}

void CMeasure::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() < kRows)
        return;
    if (object->GetType() == CSystem::kType && object->GetID() == PendingIDs()[kSystemRow][0])
        m_pSystem = static_cast<CSystem*>(object);
    else if (object->GetType() == CStaff::kType && object->GetID() == PendingIDs()[kStaffRow][0])
        m_pStaff = static_cast<CStaff*>(object);
    // Chunks and key signatures are not kept yet.
}

void CMeasure::SetParentsID(uint32_t staffId, uint32_t systemId)
{
    PrepareLoadData();
    PendingIDs()[kStaffRow][0] = staffId;
    PendingIDs()[kSystemRow][0] = systemId;
}

void CMeasure::AddChunkID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kChunksRow].push_back(id);
}

int CMeasure::GetNumChunkIDs() const
{
    return PendingIDs().size() < kRows ? 0 : static_cast<int>(PendingIDs()[kChunksRow].size());
}

} // namespace qn
