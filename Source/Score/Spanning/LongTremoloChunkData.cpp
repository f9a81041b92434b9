#include "Score/Spanning/LongTremoloChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

// The hit band of a piece (extended pitches).
constexpr int kRectTop = 0x801000;
constexpr int kRectBottom = 0x800F00;

const CNoteChunk* LastNote(const CStemChunk* stem)
{
    return stem != nullptr ? stem->GetLastNote() : nullptr;
}

// The free end of a stem: its lower end when it points down, else its
// upper end.
int FreeEnd(const CStemChunk* stem)
{
    return stem->IsStemDown() ? stem->GetDownEnd(true) : stem->GetUpEnd(true);
}

} // namespace

CLongTremoloChunkData::CLongTremoloChunkData(uint32_t id) : CLongChunkData(kType, id)
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kAltTremolo);
}

CLongTremoloChunkData::~CLongTremoloChunkData()
{
    if (m_pSecond != nullptr)
        DeassociateDirect(m_pSecond);
    if (m_pFirst != nullptr)
        DeassociateDirect(m_pFirst);
    delete DetachCorrespondingMidiObject();
}

CLongTremoloChunkData* CLongTremoloChunkData::CreateTremolo(CScoreOperator* op, CStemChunk* first,
                                                            CStemChunk* second)
{
    CMeasure* measure = first != nullptr ? first->GetParentMeasure() : nullptr;
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr || second == nullptr || first == second || first->GetLongTremolo() != nullptr ||
        second->GetLongTremolo() != nullptr)
        return nullptr;
    const bool records = OperatorRecords(op);
    CScoreIdGenerator* generator = staff->GetIDGen();
    const uint32_t id = op != nullptr ? op->GetNewID() : (generator != nullptr ? generator->GetNewID() : 0);
    if (id == 0)
        return nullptr;
    const bool created = records ? op->ExecuteAtom(new COpLongChunkCreate(staff, kType, id, kLongChunkNoSubType))
                                 : COpLongChunkCreate::DoIt(staff, kType, id, kLongChunkNoSubType);
    auto* tremolo = created ? dynamic_cast<CLongTremoloChunkData*>(staff->FindLongChunkByID(id)) : nullptr;
    if (tremolo == nullptr)
        return nullptr;
    tremolo->AssociateStem(op, first);
    tremolo->AssociateStem(op, second);
    return tremolo;
}

// ---------------------------------------------------------------------------
// Stems

CStemChunk* CLongTremoloChunkData::GetPair(const CStemChunk* stem) const
{
    if (stem == nullptr)
        return nullptr;
    if (stem == m_pFirst)
        return m_pSecond;
    return stem == m_pSecond ? m_pFirst : nullptr;
}

bool CLongTremoloChunkData::IsInverted() const
{
    const CStemChunk* stem = m_pFirst != nullptr ? m_pFirst : m_pSecond;
    return stem != nullptr && stem->IsStemDown();
}

bool CLongTremoloChunkData::IsHiddenByStems() const
{
    return m_pFirst == nullptr || m_pSecond == nullptr || m_pFirst->IsHidden() || m_pSecond->IsHidden();
}

bool CLongTremoloChunkData::AssociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
        return false;
    return Place(static_cast<CStemChunk*>(chunk), m_pFirst != nullptr);
}

bool CLongTremoloChunkData::Place(CStemChunk* stem, bool second)
{
    CStemChunk*& place = second ? m_pSecond : m_pFirst;
    if (place != nullptr || stem == m_pFirst || stem == m_pSecond || stem->GetLongTremolo() != nullptr)
        return false;
    place = stem;
    stem->SetLongTremoloDirect(this);
    NoteSpanChanged();
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupInsertNote(this, LastNote(stem));
    twin.MarkGroupMeasure(this, stem->GetParentMeasure());
    return true;
}

bool CLongTremoloChunkData::DeassociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
        return false;
    auto* stem = static_cast<CStemChunk*>(chunk);
    if (stem == m_pFirst)
        m_pFirst = nullptr;
    else if (stem == m_pSecond)
        m_pSecond = nullptr;
    else
        return false;
    NoteSpanChanged();
    if (stem->GetLongTremolo() == this)
        stem->SetLongTremoloDirect(nullptr);
    IScoreTwinLink& twin = ScoreTwin();
    for (const CNoteChunk* note : stem->GetNotes().GetList())
        twin.GroupRemoveNote(this, note);
    twin.MarkGroupMeasure(this, stem->GetParentMeasure());
    return true;
}

void CLongTremoloChunkData::AssociateStem(CScoreOperator* op, CStemChunk* stem)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpLongChunkAssociate(this, stem));
    else
        COpLongChunkAssociate::DoIt(this, stem);
}

void CLongTremoloChunkData::DeassociateStem(CScoreOperator* op, CStemChunk* stem)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpLongChunkDeassociate(this, stem));
    else
        COpLongChunkDeassociate::DoIt(this, stem);
}

const CMeasure* CLongTremoloChunkData::GetStemMeasure(bool last) const
{
    const CStemChunk* stem = last ? m_pSecond : m_pFirst;
    return stem != nullptr ? stem->GetParentMeasure() : nullptr;
}

void CLongTremoloChunkData::ReassociateMidi()
{
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupRemoveAllNotes(this);
    if (m_pFirst != nullptr && m_pSecond != nullptr) {
        twin.GroupInsertNote(this, LastNote(m_pFirst));
        twin.GroupInsertNote(this, LastNote(m_pSecond));
    }
    twin.MarkGroup(this);
}

// ---------------------------------------------------------------------------
// Values

void CLongTremoloChunkData::SetNumDirect(int strokes)
{
    m_nStrokes = strokes;
    ScoreTwin().MarkGroup(this);
    RecalculateAllMidi();
}

int CLongTremoloChunkData::GetProperty(LongChunkProperty property) const
{
    return property == kLongChunkTremoloValue ? m_nStrokes : CLongChunkData::GetProperty(property);
}

void CLongTremoloChunkData::SetPropertyDirect(LongChunkProperty property, int value)
{
    if (property == kLongChunkTremoloValue)
        SetNumDirect(value);
    else
        CLongChunkData::SetPropertyDirect(property, value);
}

int CLongTremoloChunkData::GetVoice() const
{
    if (m_pFirst != nullptr)
        return m_pFirst->GetVoice();
    return m_pSecond != nullptr ? m_pSecond->GetVoice() : -1;
}

// ---------------------------------------------------------------------------
// Records

void CLongTremoloChunkData::PrepareLoadData()
{
    CLongChunkData::PrepareLoadData();
    PendingIDs()[kStemRow].resize(2, 0);
}

void CLongTremoloChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    PrepareLoadData();
    PendingIDs()[kStemRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kStemRow][1] = GetENFNumber<uint32_t>(loader);
    m_nStrokes = GetENFNumber<uint8_t>(loader);
}

void CLongTremoloChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pFirst != nullptr ? m_pFirst->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pSecond != nullptr ? m_pSecond->GetID() : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nStrokes));
}

void CLongTremoloChunkData::ConnectSelfTo(CScoreObject* object)
{
    CLongChunkData::ConnectSelfTo(object);
    if (object == nullptr || object->GetType() != CStemChunk::kType || PendingIDs().size() <= kStemRow ||
        PendingIDs()[kStemRow].size() != 2)
        return;
    auto* stem = dynamic_cast<CStemChunk*>(object);
    const uint32_t id = object->GetID();
    if (stem == nullptr || id == 0 || !stem->NamesLongChunk(GetID()))
        return;
    // Each place is taken once, never by a stem taken already, here or by
    // another tremolo.
    if (id == PendingIDs()[kStemRow][0] && Place(stem, false))
        return;
    if (id == PendingIDs()[kStemRow][1])
        Place(stem, true);
}

// ---------------------------------------------------------------------------
// Pieces

void CLongTremoloChunkData::CheckMeasures()
{
    CMeasure* first = m_pFirst != nullptr ? m_pFirst->GetParentMeasure() : nullptr;
    CMeasure* last = m_pSecond != nullptr ? m_pSecond->GetParentMeasure() : nullptr;
    RebuildPieces(first, last);
    RecalculateSelf();
}

void CLongTremoloChunkData::RecalculateSelf()
{
    if (GetNumPieces() == 0 || m_pFirst == nullptr || m_pSecond == nullptr)
        return;
    RecalculateExtents(m_pFirst->GetCurrentPos(-1), m_pSecond->GetCurrentPos(-1));
    m_nFirstEnd = FreeEnd(m_pFirst);
    m_nSecondEnd = FreeEnd(m_pSecond);
}

CLongChunk* CLongTremoloChunkData::CreatePiece(uint32_t id)
{
    return new CLongTremoloChunk(id, this);
}

// ---------------------------------------------------------------------------
// Editing

bool CLongTremoloChunkData::IsToCopy() const
{
    return m_pFirst != nullptr && m_pSecond != nullptr && m_pFirst->IsToCopy() && m_pSecond->IsToCopy();
}

void CLongTremoloChunkData::RecordDefaults(CScoreOperator* op)
{
    if (CLongChunkData::IsHidden())
        op->ExecuteAtom(new COpHideLongChunk(this, false));
    SetProperty(op, kLongChunkTremoloValue, 1);
    for (CStemChunk* stem : {m_pSecond, m_pFirst})
        if (stem != nullptr)
            op->ExecuteAtom(new COpLongChunkDeassociate(this, stem));
}

void CLongTremoloChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int,
                                            int)
{
    PasteWithMembers(staff, op, map, {m_pFirst, m_pSecond}, CStemChunk::kType, {kLongChunkTremoloValue});
}

void CLongTremoloChunkData::CorrectStaffAttachment(CScoreOperator* op)
{
    if (m_pFirst == nullptr || m_pSecond == nullptr)
        return;
    const CMeasure* first = m_pFirst->GetParentMeasure();
    const CMeasure* second = m_pSecond->GetParentMeasure();
    AttachToStaffOf(op, first != nullptr ? first->GetStaff() : nullptr,
                    second != nullptr ? second->GetStaff() : nullptr);
}

// ---------------------------------------------------------------------------
// Piece

CLongTremoloChunk::CLongTremoloChunk(uint32_t id, CLongTremoloChunkData* data)
    : CLongChunk(id, CLongTremoloChunkData::kPieceType, data)
{
}

CLongTremoloChunkData* CLongTremoloChunk::GetTremolo() const
{
    return static_cast<CLongTremoloChunkData*>(GetData());
}

bool CLongTremoloChunk::IsHidden() const
{
    return GetTremolo() == nullptr || GetTremolo()->IsHidden() || GetTremolo()->IsHiddenByStems();
}

void CLongTremoloChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list,
                                                 unsigned)
{
    AddExtentRect(pool, xOffset, 0, kRectTop, kRectBottom, list);
}

void CLongTremoloChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CLongTremoloChunkData* data = GetTremolo();
    if (dc == nullptr || rect == nullptr || data == nullptr || data->GetFirstStem() == nullptr ||
        data->GetLastStem() == nullptr)
        return;
    dc->SetDefaultColor(flags, data->GetVoice(), 0);
    dc->DrawLongTremolo(data->GetNum(), data->GetTotalLength(), data->GetSecondEnd() - data->GetFirstEnd(),
                        rect->m_nLeft - GetPrevLength(), rect->m_nLeft, rect->m_nRight, data->GetFirstEnd(),
                        data->IsInverted());
    dc->RestoreColor(1);
}

} // namespace qn
