#include "Score/Operations/SpanningOperations.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SpanningKinds.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr int kJoinBasePitch = 5;
constexpr int kJoinArcPoint = 6;
constexpr int kJoinProperty = 7;

} // namespace

CLongChunkData* FindLongChunkInPart(const CPart* part, uint32_t id)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
        if (const CStaff* staff = manager->GetStaffRef(i))
            if (CLongChunkData* data = staff->FindLongChunkByID(id))
                return data;
    return nullptr;
}

// --- The staff path.

void CLongChunkAtom::SetDataPath(CLongChunkData* data)
{
    SetStaff(data != nullptr ? data->GetStaff() : nullptr);
    m_nIDs[kChunk] = data != nullptr ? data->GetID() : 0;
    m_nChunkDepth = 0;
}

CLongChunkData* CLongChunkAtom::FindData()
{
    if (!EnsurePointers())
        return nullptr;
    const CStaff* staff = GetStaffPtr();
    return staff != nullptr ? staff->FindLongChunkByID(m_nIDs[kChunk]) : nullptr;
}

// --- Creation and deletion of the data.

COpLongChunkCreate::COpLongChunkCreate(CStaff* staff, uint32_t type, uint32_t id, LongChunkSubType subType)
    : m_nType(type), m_nSubType(subType)
{
    SetStaff(staff);
    m_nIDs[kChunk] = id;
}

COperation* COpLongChunkCreate::CreateInverted()
{
    auto* inverse = new COpLongChunkDel();
    CopyPathTo(*inverse);
    inverse->m_nType = m_nType;
    inverse->m_nSubType = m_nSubType;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

bool COpLongChunkCreate::Execute()
{
    if (!EnsurePointers())
        return false;
    CStaff* staff = GetStaffPtr();
    if (!DoIt(staff, m_nType, m_nIDs[kChunk], m_nSubType))
        return false;
    if (m_nIndex >= 0)
        staff->MoveLongChunkDirect(staff->FindLongChunkByID(m_nIDs[kChunk]), m_nIndex);
    return true;
}

bool COpLongChunkCreate::DoIt(CStaff* staff, uint32_t type, uint32_t id, LongChunkSubType subType)
{
    if (staff == nullptr || staff->FindLongChunkByID(id) != nullptr)
        return false;
    CLongChunkData* data = CreateLongChunkData(type, id, subType);
    if (data == nullptr)
        return false;
    if (!data->InsertSelf(staff)) {
        delete data;
        return false;
    }
    return true;
}

COpLongChunkDel::COpLongChunkDel(CLongChunkData* data)
{
    SetDataPath(data);
    if (data != nullptr) {
        m_nType = data->GetType();
        m_nSubType = data->GetSubType();
        if (data->GetStaff() != nullptr)
            m_nIndex = data->GetStaff()->GetLongChunkIndex(data);
    }
}

COperation* COpLongChunkDel::CreateInverted()
{
    auto* inverse = new COpLongChunkCreate();
    CopyPathTo(*inverse);
    inverse->m_nType = m_nType;
    inverse->m_nSubType = m_nSubType;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

bool COpLongChunkDel::Execute()
{
    // Already gone counts as done.
    CLongChunkData* data = FindData();
    if (data != nullptr && GetStaffPtr() != nullptr)
        m_nIndex = GetStaffPtr()->GetLongChunkIndex(data);
    return DoIt(data);
}

bool COpLongChunkDel::DoIt(CLongChunkData* data)
{
    if (data != nullptr)
        data->RemoveDirect(nullptr);
    return true;
}

// --- Markers.

COpLongChunkEndCreate::COpLongChunkEndCreate(CLongChunkData* data, CMeasure* measure, uint32_t type, uint32_t id,
                                             int position)
    : m_nType(type), m_nPosition(position)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    m_nIDs[kSubChunk] = data != nullptr ? data->GetID() : 0;
    m_nChunkDepth = 0;
}

COperation* COpLongChunkEndCreate::CreateInverted()
{
    auto* inverse = new COpLongChunkEndDel();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 1;
    inverse->m_nType = m_nType;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpLongChunkEndCreate::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasure* measure = GetMeasurePtr();
    if (measure == nullptr || measure->FindChunkByID(m_nIDs[kChunk]) != nullptr)
        return false;
    const uint32_t dataId = m_nIDs[kSubChunk];
    const CStaff* staff = measure->GetStaff();
    CLongChunkData* data = staff != nullptr ? staff->FindLongChunkByID(dataId) : nullptr;
    if (data == nullptr)
        data = FindLongChunkInPart(GetPartPtr(), dataId);
    if (!DoIt(data, measure, m_nType, m_nIDs[kChunk], m_nPosition, m_nRank))
        return false;
    // With both ends placed (a creation, or its redo, or an undone
    // deletion) in a score that plays, the symbol takes its measures and
    // stems at once: its performance is there when the action ends, not
    // only after the editor's next check of the staff's symbols.  A staff
    // without a track of its own counts too: a tuplet's members set how
    // long a system plays that lasts as long as its content, and so where
    // every track's next system starts.
    const CSystem* system = measure->GetSystem();
    if (data->GetBeginChunk() != nullptr && data->GetEndChunk() != nullptr && staff != nullptr &&
        (staff->HasTrackTwin() ||
         (system != nullptr && system->GetCorrespondingMidiObject() != nullptr)))
        data->CheckMeasures();
    return true;
}

bool COpLongChunkEndCreate::DoIt(CLongChunkData* data, CMeasure* measure, uint32_t type, uint32_t id, int position,
                                 int rank)
{
    if (data == nullptr || measure == nullptr || !IsSameLongChunkKind(data->GetType(), type) ||
        !IsLongChunkMarkerCode(type))
        return false;
    // The data takes only a free end of its own kind.
    const bool begin = LongChunkMark(type) == kLongChunkBeginMark;
    if ((begin ? data->GetBeginChunk() : data->GetEndChunk()) != nullptr)
        return false;
    auto* marker = new CLongChunkEnd(id, type);
    marker->SetLogicalPos(position);
    if (!data->SetEnd(marker)) {
        delete marker;
        return false;
    }
    measure->PlaceAtRank(marker, rank);
    return true;
}

COpLongChunkEndDel::COpLongChunkEndDel(CLongChunkEnd* marker)
{
    SetChunkPath(marker);
    if (marker != nullptr) {
        m_nIDs[kSubChunk] = marker->GetOwner() != nullptr ? marker->GetOwner()->GetID() : 0;
        m_nType = marker->GetType();
        m_nPosition = marker->GetLogicalPos();
        m_nRank = RankOf(marker);
    }
}

COperation* COpLongChunkEndDel::CreateInverted()
{
    auto* inverse = new COpLongChunkEndCreate();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 0;
    inverse->m_nType = m_nType;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpLongChunkEndDel::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* marker = dynamic_cast<CLongChunkEnd*>(GetChunkPtr(kChunk));
    if (marker != nullptr)
        m_nRank = RankOf(marker);
    return DoIt(marker);
}

bool COpLongChunkEndDel::DoIt(CLongChunkEnd* marker)
{
    if (marker == nullptr)
        return false;
    if (CMeasure* measure = marker->GetMeasure())
        marker->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete marker;
    return true;
}

// --- Attached chunks.

void COpLongChunkAssociate::SetPaths(CLongChunkData* data, CChunk* chunk)
{
    if (auto* note = dynamic_cast<CNoteBaseChunk*>(chunk))
        SetNotePath(note);
    else if (auto* stem = dynamic_cast<CDurationChunk*>(chunk))
        SetDurationPath(stem);
    else if (auto* measureChunk = dynamic_cast<CMeasureChunk*>(chunk))
        SetChunkPath(measureChunk);
    m_nDataID = data != nullptr ? data->GetID() : 0;
}

void COpLongChunkAssociate::SetDepthFromIDs()
{
    m_nChunkDepth = m_nIDs[kSubSubChunk] != 0 ? 3 : (m_nIDs[kSubChunk] != 0 ? 2 : 1);
}

COpLongChunkAssociate::COpLongChunkAssociate(CLongChunkData* data, CChunk* chunk)
{
    SetPaths(data, chunk);
}

bool COpLongChunkAssociate::Resolve(CLongChunkData*& data, CChunk*& chunk)
{
    data = nullptr;
    chunk = nullptr;
    if (!EnsurePointers())
        return false;
    const CStaff* staff = GetStaffPtr();
    data = staff != nullptr ? staff->FindLongChunkByID(m_nDataID) : nullptr;
    // A symbol whose members lie on another staff of the part.
    if (data == nullptr)
        data = FindLongChunkInPart(GetPartPtr(), m_nDataID);
    if (data == nullptr)
        return false;
    const uint32_t type = data->GetType();
    if (type == ChunkCode("bea-") || type == ChunkCode("tre-"))
        chunk = GetChunkPtr(kSubChunk);
    else if (type == ChunkCode("gli-") || type == ChunkCode("tie-"))
        chunk = GetChunkPtr(kSubSubChunk);
    else if (type == ChunkCode("ped-"))
        chunk = GetChunkPtr(kChunk);
    return chunk != nullptr;
}

namespace {

// A two-note tremolo made or undone changes how long its stems sound:
// their measure is timed again (and with it the MIDI twin).
void RetimeTremoloMeasure(CLongChunkData* data, CChunk* chunk)
{
    if (data == nullptr || data->GetType() != ChunkCode("tre-"))
        return;
    if (auto* stem = dynamic_cast<CDurationChunk*>(chunk))
        if (CMeasure* measure = stem->GetParentMeasure())
            measure->SetupTimePositions(false);
}

// A tie made or undone changes how the note after it is spelled; a
// tremolo, how long its stems sound.
void AfterAssociationChange(CLongChunkData* data, CChunk* chunk)
{
    RetimeTremoloMeasure(data, chunk);
    // A tie being taken down is no longer a tie: its notes are spelled when
    // they part from it.
    auto* tie = dynamic_cast<CTieChunkData*>(data);
    if (tie == nullptr)
        return;
    if (chunk != nullptr && chunk->GetType() == CNoteChunk::kType)
        static_cast<CNoteChunk*>(chunk)->OnTieChanged();
    CNoteChunk* last = tie->GetLastNote();
    if (last != nullptr && last != chunk)
        last->OnTieChanged();
}

} // namespace

COperation* COpLongChunkAssociate::CreateInverted()
{
    auto* inverse = new COpLongChunkDeassociate();
    CopyPathTo(*inverse);
    inverse->m_nDataID = m_nDataID;
    inverse->m_nSide = m_nSide;
    inverse->SetDepthFromIDs();
    return inverse;
}

bool COpLongChunkAssociate::Execute()
{
    CLongChunkData* data = nullptr;
    CChunk* chunk = nullptr;
    if (!Resolve(data, chunk))
        return false;
    if (m_nSide < 0)
        return DoIt(data, chunk);
    const bool done = data->AssociateDirect(chunk, m_nSide);
    AfterAssociationChange(data, chunk);
    return done;
}

bool COpLongChunkAssociate::DoIt(CLongChunkData* data, CChunk* chunk)
{
    const bool done = data != nullptr && chunk != nullptr && data->AssociateDirect(chunk);
    AfterAssociationChange(data, chunk);
    return done;
}

COpLongChunkDeassociate::COpLongChunkDeassociate(CLongChunkData* data, CChunk* chunk)
{
    SetPaths(data, chunk);
    m_nSide = data != nullptr ? data->GetAssociationSide(chunk) : -1;
}

COperation* COpLongChunkDeassociate::CreateInverted()
{
    auto* inverse = new COpLongChunkAssociate();
    CopyPathTo(*inverse);
    inverse->m_nDataID = m_nDataID;
    inverse->m_nSide = m_nSide;
    inverse->SetDepthFromIDs();
    return inverse;
}

bool COpLongChunkDeassociate::Execute()
{
    CLongChunkData* data = nullptr;
    CChunk* chunk = nullptr;
    return Resolve(data, chunk) && DoIt(data, chunk);
}

bool COpLongChunkDeassociate::DoIt(CLongChunkData* data, CChunk* chunk)
{
    const bool done = data != nullptr && chunk != nullptr && data->DeassociateDirect(chunk);
    AfterAssociationChange(data, chunk);
    return done;
}

// --- Another staff.

COpLongChunkChangeStaff::COpLongChunkChangeStaff(CLongChunkData* data, CStaff* target)
{
    SetDataPath(data);
    SetStaff(target, m_nTargetIDs, m_pTargetPointers);
    if (const CStaff* source = data != nullptr ? data->GetStaff() : nullptr)
        m_nSourceIndex = source->GetLongChunkIndex(data);
}

COperation* COpLongChunkChangeStaff::CreateInverted()
{
    auto* inverse = new COpLongChunkChangeStaff();
    CopyPathTo(*inverse);
    inverse->m_nIDs[kPart] = m_nTargetIDs[kPart];
    inverse->m_nIDs[kStaff] = m_nTargetIDs[kStaff];
    inverse->m_nTargetIDs[kPart] = m_nIDs[kPart];
    inverse->m_nTargetIDs[kStaff] = m_nIDs[kStaff];
    inverse->m_nSourceIndex = m_nTargetIndex;
    inverse->m_nTargetIndex = m_nSourceIndex;
    return inverse;
}

bool COpLongChunkChangeStaff::Execute()
{
    m_pTargetPointers.fill(nullptr);
    if (!FindPointers(GetScore(), m_nTargetIDs, m_pTargetPointers))
        return false;
    auto* target = static_cast<CStaff*>(m_pTargetPointers[kStaff]);
    CLongChunkData* data = FindData();
    CStaff* source = GetStaffPtr();
    if (target == nullptr || data == nullptr || source == nullptr)
        return false;
    source->RemoveLongChunkDirect(data);
    data->SetStaffDirect(nullptr);
    if (!data->InsertSelf(target))
        return false;
    if (m_nTargetIndex >= 0)
        target->MoveLongChunkDirect(data, m_nTargetIndex);
    return true;
}

// --- Values.

COpHideLongChunk::COpHideLongChunk(CLongChunkData* data, bool hide) : m_bNewHidden(hide)
{
    SetDataPath(data);
    m_bOldHidden = data != nullptr && data->IsHidden();
}

COperation* COpHideLongChunk::CreateInverted()
{
    auto* inverse = new COpHideLongChunk();
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

bool COpHideLongChunk::Execute()
{
    CLongChunkData* data = FindData();
    if (data == nullptr)
        return false;
    data->SetHiddenDirect(m_bNewHidden);
    return true;
}

COpLongChunkBasePitchEx::COpLongChunkBasePitchEx()
{
    m_nJoinKind = kJoinBasePitch;
}

COpLongChunkBasePitchEx::COpLongChunkBasePitchEx(CLongChunkData* data, int pitchEx) : COpLongChunkBasePitchEx()
{
    SetDataPath(data);
    m_nNewPitch = pitchEx;
    m_nOldPitch = data != nullptr ? data->GetBasePitchEx() : 0;
}

COperation* COpLongChunkBasePitchEx::CreateInverted()
{
    auto* inverse = new COpLongChunkBasePitchEx();
    CopyPathTo(*inverse);
    inverse->m_nNewPitch = m_nOldPitch;
    inverse->m_nOldPitch = m_nNewPitch;
    return inverse;
}

bool COpLongChunkBasePitchEx::Execute()
{
    CLongChunkData* data = FindData();
    if (data == nullptr)
        return false;
    data->SetBasePitchExDirect(m_nNewPitch);
    return true;
}

bool COpLongChunkBasePitchEx::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpLongChunkBasePitchEx*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nOldPitch == m_nNewPitch;
}

bool COpLongChunkBasePitchEx::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpLongChunkBasePitchEx*>(newer);
    if (change == nullptr)
        return false;
    m_nNewPitch = change->m_nNewPitch;
    delete change;
    return true;
}

COpLongChunkVoice::COpLongChunkVoice(CLongChunkData* data, int voice) : m_nNewVoice(voice)
{
    SetDataPath(data);
    m_nOldVoice = data != nullptr ? data->GetVoice() : -1;
}

COperation* COpLongChunkVoice::CreateInverted()
{
    auto* inverse = new COpLongChunkVoice();
    CopyPathTo(*inverse);
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nNewVoice = m_nOldVoice;
    return inverse;
}

bool COpLongChunkVoice::Execute()
{
    CLongChunkData* data = FindData();
    if (data == nullptr)
        return false;
    data->SetVoiceDirect(m_nNewVoice);
    data->ReassociateStems();
    return true;
}

COpLongChunkUncommonName::COpLongChunkUncommonName(CLongChunkData* data, const CString& name) : m_strNewName(name)
{
    SetDataPath(data);
    if (data != nullptr)
        m_strOldName = data->GetUncommonName();
}

COperation* COpLongChunkUncommonName::CreateInverted()
{
    auto* inverse = new COpLongChunkUncommonName();
    CopyPathTo(*inverse);
    inverse->m_strOldName = m_strNewName;
    inverse->m_strNewName = m_strOldName;
    return inverse;
}

bool COpLongChunkUncommonName::Execute()
{
    CLongChunkData* data = FindData();
    if (data == nullptr)
        return false;
    data->SetUncommonNameDirect(m_strNewName);
    return true;
}

COpLongChunkProperty::COpLongChunkProperty()
{
    m_nJoinKind = kJoinProperty;
}

COpLongChunkProperty::COpLongChunkProperty(CLongChunkData* data, LongChunkProperty property, int value)
    : COpLongChunkProperty()
{
    SetDataPath(data);
    m_nProperty = property;
    m_nNewValue = value;
    m_nOldValue = data != nullptr ? data->GetProperty(property) : 0;
}

COperation* COpLongChunkProperty::CreateInverted()
{
    auto* inverse = new COpLongChunkProperty();
    CopyPathTo(*inverse);
    inverse->m_nProperty = m_nProperty;
    inverse->m_nOldValue = m_nNewValue;
    inverse->m_nNewValue = m_nOldValue;
    return inverse;
}

bool COpLongChunkProperty::Execute()
{
    CLongChunkData* data = FindData();
    if (data == nullptr)
        return false;
    data->SetPropertyDirect(m_nProperty, m_nNewValue);
    return true;
}

bool COpLongChunkProperty::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpLongChunkProperty*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nProperty == m_nProperty &&
           change->m_nOldValue == m_nNewValue;
}

bool COpLongChunkProperty::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpLongChunkProperty*>(newer);
    if (change == nullptr)
        return false;
    m_nNewValue = change->m_nNewValue;
    delete change;
    return true;
}

COpArcChangePoint::COpArcChangePoint()
{
    m_nJoinKind = kJoinArcPoint;
}

COpArcChangePoint::COpArcChangePoint(CLongChunkData* arc, int index, CPoint point) : COpArcChangePoint()
{
    SetDataPath(arc);
    m_nIndex = index;
    m_newPoint = point;
    if (arc == nullptr || !arc->GetArcPoint(index, m_oldPoint))
        m_oldPoint = CPoint(0, 0);
}

COperation* COpArcChangePoint::CreateInverted()
{
    auto* inverse = new COpArcChangePoint();
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_oldPoint = m_newPoint;
    inverse->m_newPoint = m_oldPoint;
    return inverse;
}

bool COpArcChangePoint::Execute()
{
    return DoIt(FindData(), m_nIndex, m_newPoint);
}

bool COpArcChangePoint::DoIt(CLongChunkData* arc, int index, CPoint point)
{
    return arc != nullptr && index >= 0 && index < 4 && arc->SetArcPointDirect(index, point);
}

bool COpArcChangePoint::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpArcChangePoint*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nIndex == m_nIndex &&
           change->m_oldPoint.x == m_newPoint.x && change->m_oldPoint.y == m_newPoint.y;
}

bool COpArcChangePoint::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpArcChangePoint*>(newer);
    if (change == nullptr)
        return false;
    m_newPoint = change->m_newPoint;
    delete change;
    return true;
}

COpLongChunkKindValue::COpLongChunkKindValue(CLongChunkData* data, uint32_t kind, LongChunkValue which, int value)
    : m_nKind(kind), m_nWhich(which), m_nNewValue(value)
{
    SetDataPath(data);
    if (data == nullptr || !data->GetKindValue(which, m_nOldValue))
        m_nOldValue = 0;
}

COperation* COpLongChunkKindValue::CreateInverted()
{
    COpLongChunkKindValue* inverse = MakeEmpty();
    CopyPathTo(*inverse);
    inverse->m_nKind = m_nKind;
    inverse->m_nWhich = m_nWhich;
    inverse->m_nOldValue = m_nNewValue;
    inverse->m_nNewValue = m_nOldValue;
    return inverse;
}

bool COpLongChunkKindValue::Execute()
{
    return DoIt(FindData(), m_nKind, m_nWhich, m_nNewValue);
}

bool COpLongChunkKindValue::DoIt(CLongChunkData* data, uint32_t kind, LongChunkValue which, int value)
{
    return data != nullptr && data->GetType() == kind && data->SetKindValueDirect(which, value);
}

COpTrillChangeValue::COpTrillChangeValue(CLongChunkData* trill, int value)
    : COpLongChunkKindValue(trill, ChunkCode("tri-"), LongChunkValue::kTrillValue, value)
{
}

COpTrillChangeAccdt::COpTrillChangeAccdt(CLongChunkData* trill, int accidental)
    : COpLongChunkKindValue(trill, ChunkCode("tri-"), LongChunkValue::kTrillAccidental, accidental & 0xFF)
{
}

COpSlurExtendDurationValue::COpSlurExtendDurationValue(CLongChunkData* slur, int value, bool on)
    : COpLongChunkKindValue(slur, ChunkCode("slu-"), LongChunkValue::kSlurExtension, Word(value, on))
{
}

} // namespace qn
