#include "Score/Spanning/LongChunkData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <iterator>

namespace qn {

const uint32_t kLongChunkDataCodes[13] = {
    ChunkCode("acc-"), ChunkCode("al8-"), ChunkCode("bea-"), ChunkCode("cre-"), ChunkCode("dyn-"),
    ChunkCode("gli-"), ChunkCode("oss-"), ChunkCode("ped-"), ChunkCode("slu-"), ChunkCode("tie-"),
    ChunkCode("tre-"), ChunkCode("tri-"), ChunkCode("tup-"),
};

const uint32_t kLongChunkMarkerStems[8] = {
    ChunkCode("acc-"), ChunkCode("al8-"), ChunkCode("cre-"), ChunkCode("dyn-"),
    ChunkCode("oss-"), ChunkCode("slu-"), ChunkCode("tri-"), ChunkCode("tup-"),
};

bool IsLongChunkDataCode(uint32_t code)
{
    return std::find(std::begin(kLongChunkDataCodes), std::end(kLongChunkDataCodes), code) !=
           std::end(kLongChunkDataCodes);
}

bool IsLongChunkMarkerCode(uint32_t code)
{
    const uint32_t mark = LongChunkMark(code);
    if (mark != kLongChunkBeginMark && mark != kLongChunkEndMark)
        return false;
    const uint32_t data = LongChunkCode(code, kLongChunkDataMark);
    return std::find(std::begin(kLongChunkMarkerStems), std::end(kLongChunkMarkerStems), data) !=
           std::end(kLongChunkMarkerStems);
}

namespace {

// Pending rows: the staff, the two markers, associated ids (importers).
enum { kStaffRow = 0, kEndsRow = 1, kAssociatedRow = 2, kRows = 3 };

// Applies an atom: recorded when the operator records (in an action of its
// own when none is open), else its direct form.
template <typename Atom, typename Direct>
void Apply(CScoreOperator* op, Atom* atom, Direct direct)
{
    if (!OperatorRecords(op)) {
        delete atom;
        direct();
        return;
    }
    const bool own = op->m_nDepth == 0;
    if (own)
        op->BeginOperation(0);
    op->ExecuteAtom(atom);
    if (own)
        op->FinishOperation();
}

uint32_t NewID(CScoreOperator* op, CScoreIdGenerator* fallback)
{
    if (op != nullptr)
        return op->GetNewID();
    return fallback != nullptr ? fallback->GetNewID() : 0;
}

} // namespace

CLongChunkData::CLongChunkData(uint32_t type, uint32_t id) : CScoreObject(type, id) {}

CLongChunkData::~CLongChunkData()
{
    DestroyPieces();
    if (m_pBegin != nullptr)
        RemoveEnd(m_pBegin);
    if (m_pEnd != nullptr)
        RemoveEnd(m_pEnd);
    // RemoveEnd may be a kind's, already gone: clear whatever is left.
    if (m_pBegin != nullptr && m_pBegin->GetOwner() == this)
        m_pBegin->SetOwnerDirect(nullptr);
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this)
        m_pEnd->SetOwnerDirect(nullptr);
    m_pBegin = m_pEnd = nullptr;
    NoteSpanChanged();
    if (m_pStaff != nullptr) {
        CStaff* staff = m_pStaff;
        m_pStaff = nullptr;
        staff->RemoveLongChunkDirect(this);
    }
}

namespace {

// Takes the pieces out of their measures and destroys them; they no longer
// call back into their data.
void DestroyPieceList(const std::vector<CLongChunk*>& pieces)
{
    for (CLongChunk* piece : pieces) {
        piece->ForgetData();
        if (CMeasure* measure = piece->GetMeasure())
            piece->RemoveSelfFromMeasure(measure, true, nullptr);
        else
            delete piece;
    }
}

} // namespace

void CLongChunkData::DestroyPieces()
{
    std::vector<CLongChunk*> pieces;
    pieces.swap(m_pieces);
    DestroyPieceList(pieces);
}

// --- Links.

void CLongChunkData::LinkEnd(CLongChunkEnd* marker, bool begin)
{
    CLongChunkEnd*& slot = begin ? m_pBegin : m_pEnd;
    if (slot == marker)
        return;
    if (slot != nullptr && slot->GetOwner() == this)
        slot->SetOwnerDirect(nullptr);
    if (CLongChunkData* former = marker->GetOwner(); former != nullptr && former != this)
        former->RemoveEnd(marker);
    slot = marker;
    marker->SetOwnerDirect(this);
    NoteSpanChanged();
}

bool CLongChunkData::SetEnd(CLongChunkEnd* marker)
{
    if (marker == nullptr || !HasMarkers() || !IsSameLongChunkKind(marker->GetType(), GetType()))
        return false;
    const uint32_t mark = LongChunkMark(marker->GetType());
    if (mark != kLongChunkBeginMark && mark != kLongChunkEndMark)
        return false;
    LinkEnd(marker, mark == kLongChunkBeginMark);
    return true;
}

void CLongChunkData::RemoveEnd(CLongChunkEnd* marker)
{
    if (marker == nullptr)
        return;
    if (m_pBegin == marker)
        m_pBegin = nullptr;
    if (m_pEnd == marker)
        m_pEnd = nullptr;
    if (marker->GetOwner() == this)
        marker->SetOwnerDirect(nullptr);
    NoteSpanChanged();
}

void CLongChunkData::NoteSpanChanged()
{
    if (m_pStaff != nullptr)
        m_pStaff->NoteLongSpanChanged(this);
}

bool CLongChunkData::InsertSelf(CStaff* staff)
{
    if (staff == nullptr)
        return false;
    if (staff == m_pStaff)
        return true;
    m_pStaff = staff;
    return staff->InsertLongChunkDirect(this);
}

// --- Records.

void CLongChunkData::PrepareLoadData()
{
    PrepareLoadRows(kRows);
    PendingIDs().resize(kRows);
    PendingIDs()[kStaffRow].resize(1, 0);
    PendingIDs()[kEndsRow].resize(2, 0);
}

void CLongChunkData::SetStaffID(uint32_t id)
{
    if (PendingIDs().size() != kRows)
        PrepareLoadData();
    PendingIDs()[kStaffRow][0] = id;
}

void CLongChunkData::SetEndsIDs(uint32_t begin, uint32_t end)
{
    if (PendingIDs().size() != kRows)
        PrepareLoadData();
    PendingIDs()[kEndsRow][0] = begin;
    PendingIDs()[kEndsRow][1] = end;
}

void CLongChunkData::AddAssociatedID(uint32_t id)
{
    if (PendingIDs().size() != kRows)
        PrepareLoadData();
    PendingIDs()[kAssociatedRow].push_back(id);
}

int CLongChunkData::GetNumAssociatedIDs() const
{
    return PendingIDs().size() == kRows ? static_cast<int>(PendingIDs()[kAssociatedRow].size()) : 0;
}

uint32_t CLongChunkData::GetStaffID_Load() const
{
    return PendingIDs().size() == kRows ? PendingIDs()[kStaffRow][0] : 0;
}

uint32_t CLongChunkData::GetEndID_Load(bool begin) const
{
    return PendingIDs().size() == kRows ? PendingIDs()[kEndsRow][begin ? 0 : 1] : 0;
}

void CLongChunkData::Save(CENFSaver& saver) const
{
    saver.StartObject(GetType(), GetID());
    SaveContents(saver, false);
    saver.FinishObject();
}

void CLongChunkData::SaveContents(CENFSaver& saver, bool) const
{
    PutENFNumber<uint32_t>(saver, m_pStaff != nullptr ? m_pStaff->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pBegin != nullptr ? m_pBegin->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pEnd != nullptr ? m_pEnd->GetID() : 0);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

void CLongChunkData::Load(CENFLoader& loader)
{
    PrepareLoadData();
    PendingIDs()[kStaffRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kEndsRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kEndsRow][1] = GetENFNumber<uint32_t>(loader);
    m_bHidden = GetENFNumber<uint8_t>(loader) != 0;
}

void CLongChunkData::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() != kRows)
        return;
    const uint32_t id = object->GetID();
    // The staff files the data in its list (and sets the link) when both
    // records name each other.
    if (object->GetType() == CStaff::kType)
        return;
    if (!HasMarkers() || !IsSameLongChunkKind(object->GetType(), GetType()))
        return;
    auto* marker = dynamic_cast<CLongChunkEnd*>(object);
    if (marker == nullptr || id == 0)
        return;
    const bool begin = LongChunkMark(object->GetType()) == kLongChunkBeginMark;
    const uint32_t named = PendingIDs()[kEndsRow][begin ? 0 : 1];
    // Both sides must name each other, and each end is taken once.
    if (named != id || marker->GetLongChunkDataID_Load() != GetID() || (begin ? m_pBegin : m_pEnd) != nullptr ||
        (marker->GetOwner() != nullptr && marker->GetOwner() != this))
        return;
    SetEnd(marker);
}

bool CLongChunkData::RemoveSelfIfInvalid(CScoreObjectList* removed)
{
    if (IsUsefull())
        return false;
    RemoveDirect(removed);
    return true;
}

// --- Pieces.

CLongChunk* CLongChunkData::GetFirstMeasureAssociation() const
{
    return m_pieces.empty() ? nullptr : m_pieces.front();
}

CLongChunk* CLongChunkData::GetLastMeasureAssociation() const
{
    return m_pieces.empty() ? nullptr : m_pieces.back();
}

void CLongChunkData::RemoveMeasureAssociation(CLongChunk* piece)
{
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), piece), m_pieces.end());
    NoteSpanChanged();
}

void CLongChunkData::AddAllTemporaryChunks(CScoreObjectList* list)
{
    if (list == nullptr)
        return;
    for (CLongChunk* piece : m_pieces)
        list->Add(piece);
}

void CLongChunkData::RebuildPieces(CMeasure* first, CMeasure* last)
{
    CScoreIdGenerator* generator = m_pStaff != nullptr ? m_pStaff->GetIDGen() : nullptr;
    std::vector<CLongChunk*> spare;
    spare.swap(m_pieces);
    // The covered measures; none when the end does not follow the begin
    // along the staff (ends in the wrong order, or on another staff).
    std::vector<CMeasure*> covered;
    for (CMeasure* measure = first; measure != nullptr && last != nullptr; measure = measure->GetNextMeasure()) {
        covered.push_back(measure);
        if (measure == last)
            break;
    }
    if (covered.empty() || covered.back() != last)
        covered.clear();
    for (CMeasure* measure : covered) {
        const auto reused = std::find_if(spare.begin(), spare.end(),
                                         [measure](const CLongChunk* piece) { return piece->GetMeasure() == measure; });
        CLongChunk* piece = nullptr;
        if (reused != spare.end()) {
            piece = *reused;
            spare.erase(reused);
        } else if (generator != nullptr) {
            piece = CreatePiece(generator->GetNewID());
            if (piece != nullptr) {
                piece->SetLogicalPos(CLongChunk::kPiecePosition);
                piece->InsertSelfToMeasure(measure);
            }
        }
        if (piece != nullptr)
            m_pieces.push_back(piece);
    }
    DestroyPieceList(spare);
    NoteSpanChanged();
}

void CLongChunkData::CheckMeasures()
{
    if (m_pBegin != nullptr && m_pEnd != nullptr)
        RebuildPieces(m_pBegin->GetMeasure(), m_pEnd->GetMeasure());
    else
        RebuildPieces(nullptr, nullptr);
    ReassociateStems();
    RecalculateSelf();
}

void CLongChunkData::RecalculateExtents(int beginX, int endX)
{
    if (m_pieces.empty())
        return;
    for (CLongChunk* piece : m_pieces) {
        const CMeasure* measure = piece->GetMeasure();
        piece->SetExtents(0, measure != nullptr ? measure->GetCurrentWidth() : 0);
    }
    m_pieces.front()->SetExtents(beginX, m_pieces.front()->GetEndX());
    m_pieces.back()->SetExtents(m_pieces.back()->GetBeginX(), endX);
    int sum = 0;
    for (CLongChunk* piece : m_pieces) {
        piece->SetLengths(sum, piece->GetNextLength());
        sum += piece->GetEndX() - piece->GetBeginX();
    }
    m_nTotalLength = std::max(sum, 1);
    sum = 0;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
        (*it)->SetLengths((*it)->GetPrevLength(), sum);
        sum += (*it)->GetEndX() - (*it)->GetBeginX();
    }
}

void CLongChunkData::RecalculateSelf()
{
    if (m_pieces.empty() || m_pBegin == nullptr || m_pEnd == nullptr)
        return;
    RecalculateExtents(m_pBegin->GetCurrentPos(), m_pEnd->GetCurrentPos());
}

bool CLongChunkData::IsUsefull() const
{
    return m_pBegin != nullptr && m_pEnd != nullptr;
}

// --- Removal.

void CLongChunkData::RemoveDirect(CScoreObjectList* removed)
{
    if (removed != nullptr)
        AddAllTemporaryChunks(removed);
    if (m_pStaff != nullptr) {
        CStaff* staff = m_pStaff;
        m_pStaff = nullptr;
        staff->RemoveLongChunkDirect(this);
    }
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

void CLongChunkData::RecordDefaults(CScoreOperator* op)
{
    if (GetVoice() != -1)
        op->ExecuteAtom(new COpLongChunkVoice(this, -1));
    if (IsHidden())
        op->ExecuteAtom(new COpHideLongChunk(this, false));
}

bool CLongChunkData::Remove(CScoreOperator* op, CStaffRect*)
{
    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(GetRemoveCaption());
    if (records)
        RecordDefaults(op);
    for (CLongChunkEnd* marker : {m_pBegin, m_pEnd}) {
        if (marker == nullptr)
            continue;
        if (records)
            op->ExecuteAtom(new COpLongChunkEndDel(marker));
        else
            COpLongChunkEndDel::DoIt(marker);
    }
    if (records)
        op->ExecuteAtom(new COpLongChunkDel(this));
    else
        COpLongChunkDel::DoIt(this);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

// --- Values.

void CLongChunkData::SetHidden(CScoreOperator* op, bool hidden)
{
    if (op == nullptr) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(kCaptionVisibility);
    Apply(op, new COpHideLongChunk(this, hidden), [&] { SetHiddenDirect(hidden); });
    op->FinishOperation();
}

void CLongChunkData::SetBasePitchExOp(CScoreOperator* op, int pitchEx)
{
    Apply(op, new COpLongChunkBasePitchEx(this, pitchEx), [&] { SetBasePitchExDirect(pitchEx); });
}

int CLongChunkData::GetProperty(LongChunkProperty property) const
{
    return property == kLongChunkMainValue ? GetMainValue() : 0;
}

void CLongChunkData::SetPropertyDirect(LongChunkProperty property, int value)
{
    if (property == kLongChunkMainValue)
        SetMainValueDirect(value);
}

void CLongChunkData::SetProperty(CScoreOperator* op, LongChunkProperty property, int value)
{
    Apply(op, new COpLongChunkProperty(this, property, value), [&] { SetPropertyDirect(property, value); });
}

void CLongChunkData::SetMainValue(CScoreOperator* op, int value)
{
    SetProperty(op, kLongChunkMainValue, value);
}

void CLongChunkData::ChangeVoice(CScoreOperator* op, int voice)
{
    Apply(op, new COpLongChunkVoice(this, voice), [&] {
        SetVoiceDirect(voice);
        ReassociateStems();
    });
}

void CLongChunkData::SetUncommonName(CScoreOperator* op, const CString& name)
{
    Apply(op, new COpLongChunkUncommonName(this, name), [&] { SetUncommonNameDirect(name); });
}

bool CLongChunkData::HasUncommonName() const
{
    return !GetUncommonName().IsEmpty();
}

void CLongChunkData::RecalculateAllMidi()
{
    if (CStaff* staff = GetStaff())
        ScoreTwin().RecalculateStaff(staff);
}

// --- Copy marking.

void CLongChunkData::ToCopy(bool toCopy)
{
    CScoreObject::ToCopy(toCopy);
    if (m_pBegin != nullptr)
        m_pBegin->ToCopy(toCopy);
    if (m_pEnd != nullptr)
        m_pEnd->ToCopy(toCopy);
}

bool CLongChunkData::SelectedToCopy()
{
    CScoreObject::ToCopy(false);
    bool wanted = IsSelected();
    for (const CLongChunkEnd* marker : {m_pBegin, m_pEnd}) {
        if (marker == nullptr)
            continue;
        const CMeasure* measure = marker->GetMeasure();
        if (marker->IsToCopy() || (measure != nullptr && measure->IsMeasureSelected()))
            wanted = true;
    }
    if (wanted && (m_pBegin != nullptr || m_pEnd != nullptr))
        ToCopy(true);
    return IsToCopy();
}

void CLongChunkData::ToCopyVoices(const int* voices, int count, bool)
{
    const int voice = GetVoice();
    for (int i = 0; voices != nullptr && i < count; ++i)
        if (voice == -1 || voice == voices[i]) {
            ToCopy(true);
            return;
        }
}

// --- Staff correction.

void CLongChunkData::CorrectStaffAttachment(CScoreOperator* op)
{
    if (m_pBegin == nullptr || m_pEnd == nullptr)
        return;
    CStaff* beginStaff = m_pBegin->GetStaff();
    CStaff* endStaff = m_pEnd->GetStaff();
    if (beginStaff != endStaff || beginStaff == nullptr) {
        Remove(op, nullptr);
        return;
    }
    if (beginStaff == m_pStaff)
        return;
    CStaff* target = beginStaff;
    CSystemManager* manager = target->GetSystemManager();
    CScoreIdGenerator* generator = manager != nullptr ? &manager->GetIDGenerator() : target->GetIDGen();
    if (generator == nullptr)
        return;
    const uint32_t id = generator->GetNewID();
    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(0);
    const bool created = records ? op->ExecuteAtom(new COpLongChunkCreate(target, GetType(), id, GetSubType()))
                                 : COpLongChunkCreate::DoIt(target, GetType(), id, GetSubType());
    CLongChunkData* copy = created ? target->FindLongChunkByID(id) : nullptr;
    if (copy != nullptr) {
        for (CLongChunkEnd* marker : {m_pBegin, m_pEnd}) {
            const uint32_t markerId = generator->GetNewID();
            if (records)
                op->ExecuteAtom(new COpLongChunkEndCreate(copy, marker->GetMeasure(), marker->GetType(), markerId,
                                                          marker->GetLogicalPos()));
            else
                COpLongChunkEndCreate::DoIt(copy, marker->GetMeasure(), marker->GetType(), markerId,
                                            marker->GetLogicalPos());
        }
        copy->CopyParametersFrom(op, this);
        Remove(op, nullptr);
    }
    if (op != nullptr)
        op->FinishOperation();
}

// --- Creation and paste.

CLongChunkData* CLongChunkData::CreateWithMarkers(CScoreOperator* op, uint32_t dataCode, LongChunkSubType subType,
                                                  CMeasure* measure1, int position1, CMeasure* measure2,
                                                  int position2)
{
    CStaff* staff = measure1 != nullptr ? measure1->GetStaff() : nullptr;
    if (staff == nullptr || measure2 == nullptr)
        return nullptr;
    const bool records = OperatorRecords(op);
    CScoreIdGenerator* generator = staff->GetIDGen();
    const uint32_t id = NewID(op, generator);
    if (op != nullptr)
        op->BeginOperation(0);
    const bool created = records ? op->ExecuteAtom(new COpLongChunkCreate(staff, dataCode, id, subType))
                                 : COpLongChunkCreate::DoIt(staff, dataCode, id, subType);
    CLongChunkData* data = created ? staff->FindLongChunkByID(id) : nullptr;
    if (data != nullptr) {
        const uint32_t codes[2] = {data->GetBeginCode(), data->GetEndCode()};
        CMeasure* measures[2] = {measure1, measure2};
        const int positions[2] = {position1, position2};
        bool placed = true;
        for (int i = 0; i < 2 && placed; ++i) {
            const uint32_t markerId = NewID(op, generator);
            placed = records ? op->ExecuteAtom(
                                   new COpLongChunkEndCreate(data, measures[i], codes[i], markerId, positions[i]))
                             : COpLongChunkEndCreate::DoIt(data, measures[i], codes[i], markerId, positions[i]);
        }
        if (!placed) {
            data->Remove(op, nullptr);
            data = nullptr;
        }
    }
    if (op != nullptr)
        op->FinishOperation();
    return data;
}

namespace {

// The target measure and position of a copied marker; null when it cannot
// be placed.  The map gives the measure of the unreduced position; its
// later entry (the next measure) takes one measure off the position, and
// the walk goes on only while the position lies beyond the measure.
CMeasure* PasteTarget(const CLongChunkEnd* marker, CPasteAssociationsMap* map, int offset, int& position)
{
    const CMeasure* source = marker->GetMeasure();
    if (map == nullptr || source == nullptr)
        return nullptr;
    int entry = 0;
    CMeasure* target = map->findMeasure(static_cast<int>(source->GetID()), marker->GetLogicalPos(), &entry);
    position = marker->GetLogicalPos() + offset;
    if (target != nullptr && entry > 0)
        position -= kLogicalWidth;
    while (target != nullptr && position > kLogicalWidth) {
        position -= kLogicalWidth;
        target = target->GetNextMeasure();
    }
    return target;
}

} // namespace

CMeasure* LongChunkPasteTarget(const CLongChunkEnd* marker, CPasteAssociationsMap* map, int offset, int& position)
{
    return PasteTarget(marker, map, offset, position);
}

void CLongChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int offset)
{
    if (!HasMarkers() || staff == nullptr || m_pBegin == nullptr || m_pEnd == nullptr)
        return;
    int beginPos = 0;
    int endPos = 0;
    CMeasure* beginMeasure = PasteTarget(m_pBegin, map, offset, beginPos);
    CMeasure* endMeasure = PasteTarget(m_pEnd, map, offset, endPos);
    if (beginMeasure == nullptr || endMeasure == nullptr || beginMeasure->GetStaff() != staff)
        return;
    if (beginMeasure == endMeasure && endPos < beginPos)
        endPos = kLogicalWidth;
    if (op != nullptr)
        op->BeginOperation(0);
    CLongChunkData* copy =
        CreateWithMarkers(op, GetDataCode(), GetSubType(), beginMeasure, beginPos, endMeasure, endPos);
    if (copy != nullptr) {
        copy->CopyParametersFrom(op, this);
        if (map != nullptr)
            map->insert({GetID(), copy});
    }
    if (op != nullptr)
        op->FinishOperation();
}

// --- Kinds whose ends are their members.

void CLongChunkData::AttachToStaffOf(CScoreOperator* op, CStaff* first, CStaff* second)
{
    if (first != second || first == nullptr) {
        Remove(op, nullptr);
        return;
    }
    if (first == GetStaff())
        return;
    if (OperatorRecords(op)) {
        op->BeginOperation(0);
        op->ExecuteAtom(new COpLongChunkChangeStaff(this, first));
        op->FinishOperation();
        return;
    }
    if (CStaff* former = GetStaff())
        former->RemoveLongChunkDirect(this);
    SetStaffDirect(nullptr);
    InsertSelf(first);
}

void CLongChunkData::PasteWithMembers(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map,
                                      std::initializer_list<const CChunk*> members, uint32_t memberType,
                                      std::initializer_list<LongChunkProperty> copied)
{
    if (staff == nullptr || staff->IsTabulature())
        return;
    const uint32_t id = NewID(op, staff->GetIDGen());
    if (id == 0)
        return;
    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(0);
    const uint32_t code = GetDataCode();
    const bool created = records ? op->ExecuteAtom(new COpLongChunkCreate(staff, code, id, GetSubType()))
                                 : COpLongChunkCreate::DoIt(staff, code, id, GetSubType());
    CLongChunkData* copy = created ? staff->FindLongChunkByID(id) : nullptr;
    if (copy != nullptr && copy->GetType() == code) {
        for (LongChunkProperty property : copied)
            copy->SetProperty(op, property, GetProperty(property));
        for (const CChunk* member : members) {
            auto* chunk = member != nullptr && map != nullptr ? dynamic_cast<CChunk*>(map->Find(member->GetID()))
                                                              : nullptr;
            if (chunk == nullptr || chunk->GetType() != memberType)
                continue;
            if (records)
                op->ExecuteAtom(new COpLongChunkAssociate(copy, chunk));
            else
                COpLongChunkAssociate::DoIt(copy, chunk);
        }
    }
    if (op != nullptr)
        op->FinishOperation();
}

} // namespace qn
