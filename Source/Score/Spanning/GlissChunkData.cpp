#include "Score/Spanning/GlissChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

constexpr int kStepEx = 256;
// The hit band of a piece (extended pitches).
constexpr int kRectTop = 0x801000;
constexpr int kRectBottom = 0x801100;

CStemChunk* StemOf(const CNoteChunk* note)
{
    return note != nullptr ? note->GetStem() : nullptr;
}

CMeasure* MeasureOf(const CNoteChunk* note)
{
    const CStemChunk* stem = StemOf(note);
    return stem != nullptr ? stem->GetParentMeasure() : nullptr;
}

} // namespace

CGlissChunkData::CGlissChunkData(uint32_t id) : CLongChunkData(kType, id), m_notes(this)
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kGlissando);
}

CGlissChunkData::~CGlissChunkData()
{
    DeassociateDirect(GetLastNote());
    DeassociateDirect(GetFirstNote());
    delete DetachCorrespondingMidiObject();
}

CGlissChunkData* CGlissChunkData::NoteLink(const CNoteChunk* note, bool incoming)
{
    return note->GetGlissando(incoming);
}

void CGlissChunkData::SetNoteLink(CNoteChunk* note, CGlissChunkData* data, bool incoming)
{
    // The note leaves a glissando it named on that side before it takes
    // this one, so that both sides of every link name each other.
    if (CGlissChunkData* former = NoteLink(note, incoming); former != nullptr && former != data) {
        if (incoming ? former->GetLastNote() == note : former->GetFirstNote() == note)
            former->DeassociateDirect(note);
    }
    if (data != nullptr)
        ScoreTwin().GroupInsertNote(data, note);
    note->SetGlissando(data, incoming);
}

// ---------------------------------------------------------------------------
// Notes

void CGlissChunkData::AssociateDirect(CNoteChunk* note)
{
    if (note == nullptr || note == GetFirstNote() || note == GetLastNote())
        return;
    if (GetFirstNote() == nullptr)
        AssociateDirect(0, note);
    else if (GetLastNote() == nullptr)
        AssociateDirect(1, note);
}

void CGlissChunkData::DeassociateDirect(const CNoteChunk* note)
{
    if (note == nullptr)
        return;
    const bool first = GetFirstNote() == note;
    const bool last = GetLastNote() == note;
    if (!first && !last)
        return;
    m_notes.Deassociate(note);
    auto* named = const_cast<CNoteChunk*>(note);
    ScoreTwin().GroupRemoveNote(this, named);
    if (first && named->GetGlissando(false) == this)
        named->SetGlissando(nullptr, false);
    if (last && named->GetGlissando(true) == this)
        named->SetGlissando(nullptr, true);
}

bool CGlissChunkData::AssociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CNoteChunk::kType)
        return false;
    AssociateDirect(static_cast<CNoteChunk*>(chunk));
    return true;
}

bool CGlissChunkData::DeassociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CNoteChunk::kType)
        return false;
    DeassociateDirect(static_cast<const CNoteChunk*>(chunk));
    return true;
}

void CGlissChunkData::ReassociateMidi()
{
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupRemoveAllNotes(this);
    for (const CNoteChunk* note : {GetFirstNote(), GetLastNote()})
        if (note != nullptr)
            twin.GroupInsertNote(this, note);
    twin.MarkGroup(this);
}

// ---------------------------------------------------------------------------
// Records

void CGlissChunkData::PrepareLoadData()
{
    CLongChunkData::PrepareLoadData();
    PendingIDs()[kNoteRow].resize(2, 0);
}

void CGlissChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    PrepareLoadData();
    PendingIDs()[kNoteRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kNoteRow][1] = GetENFNumber<uint32_t>(loader);
}

void CGlissChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    // A note the glissando lost is written as 0 (loading then drops it).
    PutENFNumber<uint32_t>(saver, GetFirstNote() != nullptr ? GetFirstNote()->GetID() : 0);
    PutENFNumber<uint32_t>(saver, GetLastNote() != nullptr ? GetLastNote()->GetID() : 0);
}

void CGlissChunkData::ConnectSelfTo(CScoreObject* object)
{
    CLongChunkData::ConnectSelfTo(object);
    if (object == nullptr || object->GetType() != CNoteChunk::kType || PendingIDs().size() <= kNoteRow ||
        PendingIDs()[kNoteRow].size() != 2)
        return;
    auto* note = dynamic_cast<CNoteChunk*>(object);
    const uint32_t id = object->GetID();
    if (note == nullptr || id == 0)
        return;
    // A side is taken once, and only by a note whose record names this
    // glissando on the same side and which holds no other there.
    if (id == PendingIDs()[kNoteRow][0] && GetFirstNote() == nullptr &&
        note->GetGlissandoID_Load(false) == GetID() && note->GetGlissando(false) == nullptr)
        AssociateDirect(0, note);
    if (id == PendingIDs()[kNoteRow][1] && GetLastNote() == nullptr && GetFirstNote() != note &&
        note->GetGlissandoID_Load(true) == GetID() && note->GetGlissando(true) == nullptr)
        AssociateDirect(1, note);
}

// ---------------------------------------------------------------------------
// Pieces and shape

void CGlissChunkData::CheckMeasures()
{
    CMeasure* first = MeasureOf(GetFirstNote());
    CMeasure* last = MeasureOf(GetLastNote());
    if (first == nullptr || last == nullptr) {
        RebuildPieces(nullptr, nullptr);
        return;
    }
    RebuildPieces(first, last);
    RecalculateSelf();
}

void CGlissChunkData::RecalculateSelf()
{
    const CStemChunk* first = StemOf(GetFirstNote());
    const CStemChunk* last = StemOf(GetLastNote());
    if (GetNumPieces() == 0 || first == nullptr || last == nullptr)
        return;
    RecalculateExtents(first->GetCurrentPos(-1), last->GetCurrentPos(-1));
    RecalculateDistances();
}

void CGlissChunkData::RecalculateDistances()
{
    if (const CNoteChunk* first = GetFirstNote())
        m_dBeginInset = first->IsOnLeftSide() ? kInsetNear : kInsetFar;
    if (const CNoteChunk* last = GetLastNote())
        m_dEndInset = last->IsOnLeftSide() ? kInsetFar : kInsetNear;
}

CLongChunk* CGlissChunkData::CreatePiece(uint32_t id)
{
    return new CGlissChunk(id, this);
}

// ---------------------------------------------------------------------------
// Editing

void CGlissChunkData::RecordDefaults(CScoreOperator* op)
{
    if (CLongChunkData::IsHidden())
        op->ExecuteAtom(new COpHideLongChunk(this, false));
    for (CNoteChunk* note : {GetLastNote(), GetFirstNote()})
        if (note != nullptr)
            op->ExecuteAtom(new COpLongChunkDeassociate(this, note));
}

bool CGlissChunkData::IsToCopy() const
{
    return GetFirstNote() != nullptr && GetLastNote() != nullptr && GetFirstNote()->IsToCopy() &&
           GetLastNote()->IsToCopy();
}

bool CGlissChunkData::SelectedToCopy()
{
    CScoreObject::ToCopy(false);
    CNoteChunk* first = GetFirstNote();
    if (first != nullptr && first->IsSelected()) {
        first->ToCopy(true);
        if (CNoteChunk* last = GetLastNote())
            last->ToCopy(true);
        CScoreObject::ToCopy(true);
    }
    return IsToCopy();
}

void CGlissChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int)
{
    PasteWithMembers(staff, op, map, {GetFirstNote(), GetLastNote()}, CNoteChunk::kType);
}

void CGlissChunkData::CorrectStaffAttachment(CScoreOperator* op)
{
    const CNoteChunk* first = GetFirstNote();
    const CNoteChunk* last = GetLastNote();
    if (first != nullptr && last != nullptr)
        AttachToStaffOf(op, first->GetStaff(), last->GetStaff());
}

// ---------------------------------------------------------------------------
// Piece

CGlissChunk::CGlissChunk(uint32_t id, CGlissChunkData* data) : CLongChunk(id, CGlissChunkData::kPieceType, data) {}

CGlissChunkData* CGlissChunk::GetGlissando() const
{
    return static_cast<CGlissChunkData*>(GetData());
}

void CGlissChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list,
                                           unsigned)
{
    AddExtentRect(pool, xOffset, 0, kRectTop, kRectBottom, list);
}

void CGlissChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CGlissChunkData* data = GetGlissando();
    if (dc == nullptr || rect == nullptr || data == nullptr || data->GetFirstNote() == nullptr ||
        data->GetLastNote() == nullptr)
        return;
    const int d = rect->GetLineDistance();
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawGlissando(rect->m_nLeft - GetPrevLength() + static_cast<int>(data->GetBeginInset() * d),
                      data->GetFirstNote()->GetPitch() * kStepEx - kStepEx,
                      rect->m_nRight + GetNextLength() - static_cast<int>(data->GetEndInset() * d),
                      data->GetLastNote()->GetPitch() * kStepEx - kStepEx, rect->m_nLeft, rect->m_nRight);
    dc->RestoreColor(1);
}

} // namespace qn
