#include "Score/Operations/ScoreAtomOperation.h"

#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <typeinfo>

namespace qn {

namespace {

uint32_t IdOf(const CScoreObject* object) { return object ? object->GetID() : 0; }

} // namespace

void CScoreAtomOperation::SetDocument(CQuillatone4Doc* document)
{
    m_pScore = GetDocumentScore(document);
}

bool CScoreAtomOperation::IsTheSameKind(CAtomOperation* other)
{
    if (!CAtomOperation::IsTheSameKind(other))
        return false;
    // An atom of this one's own class is one without the cast's walk (the
    // joins ask it of every atom recorded).
    auto* scoreAtom = typeid(*other) == typeid(*this) ? static_cast<CScoreAtomOperation*>(other)
                                                      : dynamic_cast<CScoreAtomOperation*>(other);
    return scoreAtom && scoreAtom->m_nIDs == m_nIDs;
}

void CScoreAtomOperation::SetPart(CPart* part, IdPath& ids, PointerPath& pointers)
{
    ids[kPart] = IdOf(part);
    pointers[kPart] = part;
    if (&ids == &m_nIDs)
        m_bPointersValid = true;
}

void CScoreAtomOperation::SetSystem(CSystem* system, IdPath& ids, PointerPath& pointers, bool withPart)
{
    ids[kSystem] = IdOf(system);
    pointers[kSystem] = system;
    if (withPart) {
        CPart* part = system ? system->GetPart() : nullptr;
        ids[kPart] = IdOf(part);
        pointers[kPart] = part;
    }
    if (&ids == &m_nIDs)
        m_bPointersValid = true;
}

void CScoreAtomOperation::SetStaff(CStaff* staff, IdPath& ids, PointerPath& pointers)
{
    ids[kStaff] = IdOf(staff);
    pointers[kStaff] = staff;
    CPart* part = staff ? staff->GetPart() : nullptr;
    ids[kPart] = IdOf(part);
    pointers[kPart] = part;
    if (&ids == &m_nIDs)
        m_bPointersValid = true;
}

void CScoreAtomOperation::SetMeasure(CMeasure* measure, IdPath& ids, PointerPath& pointers)
{
    ids[kMeasure] = IdOf(measure);
    pointers[kMeasure] = measure;
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    ids[kStaff] = IdOf(staff);
    pointers[kStaff] = staff;
    CPart* part = staff ? staff->GetPart() : nullptr;
    ids[kPart] = IdOf(part);
    pointers[kPart] = part;
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    ids[kSystem] = IdOf(system);
    pointers[kSystem] = system;
    if (&ids == &m_nIDs)
        m_bPointersValid = true;
}

void CScoreAtomOperation::SetChunk(int level, CScoreObject* object)
{
    if (level < kChunk || level >= kLevels)
        return;
    m_nIDs[static_cast<size_t>(level)] = IdOf(object);
    m_pPointers[static_cast<size_t>(level)] = object;
}

void CScoreAtomOperation::SetChunkPath(CMeasureChunk* chunk)
{
    SetMeasure(chunk != nullptr ? chunk->GetMeasure() : nullptr);
    SetChunk(kChunk, chunk);
    m_nChunkDepth = 1;
}

int CScoreAtomOperation::RankOf(const CMeasureChunk* chunk)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return -1;
    const int rank = measure->GetRank(chunk);
    return rank == CMeasure::kLastRank ? -1 : rank;
}

void CScoreAtomOperation::SetDurationPath(CDurationChunk* chunk)
{
    SetChunkPath(chunk != nullptr ? chunk->GetVe() : nullptr);
    SetChunk(kSubChunk, chunk);
    m_nChunkDepth = 2;
}

void CScoreAtomOperation::SetNotePath(CNoteBaseChunk* note)
{
    SetDurationPath(note != nullptr ? note->GetParent() : nullptr);
    SetChunk(kSubSubChunk, note);
    m_nChunkDepth = 3;
}

bool CScoreAtomOperation::FindPointers(CScore* score, const IdPath& ids, PointerPath& pointers) const
{
    if (!score)
        return false;
    if (ids[kPart] == 0)
        return true;
    CPart* part = score->FindPartByID(ids[kPart]);
    pointers[kPart] = part;
    if (!part)
        return false;

    CStaff* staff = nullptr;
    if (ids[kStaff] != 0) {
        staff = part->FindStaffByID(ids[kStaff]);
        pointers[kStaff] = staff;
    }
    CSystem* system = nullptr;
    if (ids[kSystem] != 0) {
        system = part->FindSystemByID(ids[kSystem]);
        pointers[kSystem] = system;
        if (!system)
            return false;
    }
    if (ids[kStaff] != 0 && !staff)
        return false;

    if (ids[kMeasure] == 0)
        return true;
    CMeasure* measure = nullptr;
    if (system)
        measure = system->FindMeasureByID(ids[kMeasure]);
    else if (staff)
        measure = staff->FindMeasureByID(ids[kMeasure]);
    pointers[kMeasure] = measure;
    if (!measure)
        return false;

    if (ids[kChunk] == 0 || m_nChunkDepth == 0)
        return true;
    CChunk* chunk = measure->FindChunkByID(ids[kChunk]);
    pointers[kChunk] = chunk;
    if (!chunk)
        return false;

    for (int level = kSubChunk; level < kLevels && m_nChunkDepth >= level - kChunk + 1; ++level) {
        const uint32_t id = ids[static_cast<size_t>(level)];
        if (id == 0)
            return true;
        chunk = chunk->FindSubChunkByID(id);
        pointers[static_cast<size_t>(level)] = chunk;
        if (!chunk)
            return false;
    }
    return true;
}

void CScoreAtomOperation::RemovePointers()
{
    m_pPointers.fill(nullptr);
    m_bPointersValid = false;
}

bool CScoreAtomOperation::EnsurePointers()
{
    if (!m_bPointersValid)
        m_bPointersValid = FindPointers(m_pScore, m_nIDs, m_pPointers);
    return m_bPointersValid;
}

void CScoreAtomOperation::CopyPathTo(CScoreAtomOperation& other) const
{
    other.m_nIDs = m_nIDs;
    other.m_pScore = m_pScore;
    other.m_nChunkDepth = m_nChunkDepth;
    other.m_pPointers.fill(nullptr);
    other.m_bPointersValid = false;
}

CPart* CScoreAtomOperation::GetPartPtr() const { return static_cast<CPart*>(m_pPointers[kPart]); }
CSystem* CScoreAtomOperation::GetSystemPtr() const { return static_cast<CSystem*>(m_pPointers[kSystem]); }
CStaff* CScoreAtomOperation::GetStaffPtr() const { return static_cast<CStaff*>(m_pPointers[kStaff]); }
CMeasure* CScoreAtomOperation::GetMeasurePtr() const { return static_cast<CMeasure*>(m_pPointers[kMeasure]); }

CChunk* CScoreAtomOperation::GetChunkPtr(int level) const
{
    if (level < kChunk || level >= kLevels)
        return nullptr;
    return static_cast<CChunk*>(m_pPointers[static_cast<size_t>(level)]);
}

} // namespace qn
