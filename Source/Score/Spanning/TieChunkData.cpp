#include "Score/Spanning/TieChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <set>

namespace qn {

namespace {

constexpr int kStepEx = 256;
// A note's staff pitch without its staff band and other flags.
constexpr int kStaffPitchOnly = 0xFFFF;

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

CTieChunkData::CTieChunkData(uint32_t id) : CArcChunkData(kType, id), m_notes(this)
{
    for (int i = 0; i < kPoints; ++i)
        m_saved[static_cast<std::size_t>(i)] = GetPoint(i);
}

CTieChunkData::~CTieChunkData()
{
    // The second note first; a note in both places is released once.
    CNoteChunk* first = m_notes.GetFirst();
    CNoteChunk* second = m_notes.GetLast();
    m_notes.Deassociate(first);
    m_notes.Deassociate(second);
    if (second != nullptr && second->GetTie(0) == this)
        second->SetTie(nullptr, true);
    if (first != nullptr && first->GetTie(1) == this)
        first->SetTie(nullptr, false);
}

CTieChunkData* CTieChunkData::NoteLink(const CNoteChunk* note, bool incoming)
{
    return note->GetTie(incoming ? 0 : 1);
}

void CTieChunkData::SetNoteLink(CNoteChunk* note, CTieChunkData* data, bool incoming)
{
    // The note leaves a tie it named on that side before it takes this one,
    // so that both sides of every link name each other.
    if (CTieChunkData* former = NoteLink(note, incoming); former != nullptr && former != data) {
        if (incoming ? former->GetLastNote() == note : former->GetFirstNote() == note)
            former->m_notes.Deassociate(note);
    }
    note->SetTie(data, incoming);
}

CLongChunk* CTieChunkData::CreatePiece(uint32_t id)
{
    return new CTieChunk(id, this);
}

// ---------------------------------------------------------------------------
// Notes

void CTieChunkData::AssociateDirect(CNoteChunk* note)
{
    if (note == nullptr)
        return;
    AssociateDirect(GetFirstNote() == nullptr ? 0 : 1, note);
}

void CTieChunkData::DeassociateDirect(const CNoteChunk* note)
{
    if (note == nullptr)
        return;
    const bool first = GetFirstNote() == note;
    const bool second = GetLastNote() == note;
    m_notes.Deassociate(note);
    auto* named = const_cast<CNoteChunk*>(note);
    if (first && named->GetTie(1) == this)
        named->SetTie(nullptr, false);
    else if (second && named->GetTie(0) == this)
        named->SetTie(nullptr, true);
}

bool CTieChunkData::AssociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CNoteChunk::kType)
        return false;
    AssociateDirect(static_cast<CNoteChunk*>(chunk));
    return true;
}

int CTieChunkData::GetAssociationSide(const CChunk* chunk) const
{
    if (chunk == nullptr)
        return -1;
    if (chunk == GetFirstNote())
        return 0;
    return chunk == GetLastNote() ? 1 : -1;
}

bool CTieChunkData::AssociateDirect(CChunk* chunk, int side)
{
    if (chunk == nullptr || chunk->GetType() != CNoteChunk::kType)
        return false;
    if (side != 0 && side != 1)
        return AssociateDirect(chunk);
    AssociateDirect(side, static_cast<CNoteChunk*>(chunk));
    return true;
}

bool CTieChunkData::DeassociateDirect(CChunk* chunk)
{
    if (chunk == nullptr || chunk->GetType() != CNoteChunk::kType)
        return false;
    DeassociateDirect(static_cast<const CNoteChunk*>(chunk));
    return true;
}

bool CTieChunkData::IsOnTie(const CNoteChunk* note, int direction) const
{
    if (note == nullptr)
        return false;
    if (GetFirstNote() == note || GetLastNote() == note)
        return true;
    // Walks along the chain; a crafted chain may close on itself.
    std::set<const CTieChunkData*> seen{this};
    if (direction <= 0) {
        for (const CTieChunkData* tie = GetFirstNote() != nullptr ? GetFirstNote()->GetTie(0) : nullptr;
             tie != nullptr && seen.insert(tie).second;
             tie = tie->GetFirstNote() != nullptr ? tie->GetFirstNote()->GetTie(0) : nullptr)
            if (tie->GetFirstNote() == note || tie->GetLastNote() == note)
                return true;
    }
    if (direction >= 0) {
        seen = {this};
        for (const CTieChunkData* tie = GetLastNote() != nullptr ? GetLastNote()->GetTie(1) : nullptr;
             tie != nullptr && seen.insert(tie).second;
             tie = tie->GetLastNote() != nullptr ? tie->GetLastNote()->GetTie(1) : nullptr)
            if (tie->GetFirstNote() == note || tie->GetLastNote() == note)
                return true;
    }
    return false;
}

bool CTieChunkData::IsValid() const
{
    return GetFirstNote() != nullptr && GetLastNote() != nullptr &&
           (GetFirstNote()->GetPitch() & kStaffPitchOnly) == (GetLastNote()->GetPitch() & kStaffPitchOnly);
}

bool CTieChunkData::IsUsefull() const
{
    return GetFirstNote() != nullptr && GetLastNote() != nullptr;
}

bool CTieChunkData::IsHiddenByNotes() const
{
    const CNoteChunk* first = GetFirstNote();
    const CNoteChunk* second = GetLastNote();
    return first == nullptr || second == nullptr || first->IsHidden() || second->IsHidden();
}

int CTieChunkData::GetVoice() const
{
    return GetFirstNote() != nullptr ? GetFirstNote()->GetVoice() : -1;
}

int CTieChunkData::GetProperty(LongChunkProperty property) const
{
    if (property == kLongChunkTieDirection)
        return m_bBelow ? 1 : 0;
    return CArcChunkData::GetProperty(property);
}

void CTieChunkData::SetPropertyDirect(LongChunkProperty property, int value)
{
    // The shape follows at the next recalculation: an undo that restores
    // the direction restores the recorded shape too.
    if (property == kLongChunkTieDirection) {
        m_bBelow = value != 0;
        return;
    }
    CArcChunkData::SetPropertyDirect(property, value);
}

// ---------------------------------------------------------------------------
// Records

void CTieChunkData::PrepareLoadData()
{
    CArcChunkData::PrepareLoadData();
    PendingIDs()[kNoteRow].resize(2, 0);
}

void CTieChunkData::SetNoteID(bool first, uint32_t id)
{
    if (PendingIDs().size() <= kNoteRow || PendingIDs()[kNoteRow].size() != 2)
        PrepareLoadData();
    PendingIDs()[kNoteRow][first ? 0 : 1] = id;
}

bool CTieChunkData::GetArcPoint(int index, CPoint& point) const
{
    if (index < 0 || index >= kPoints)
        return false;
    point = m_saved[static_cast<std::size_t>(index)];
    return true;
}

bool CTieChunkData::SetArcPointDirect(int index, const CPoint& point)
{
    if (index < 0 || index >= kPoints)
        return false;
    m_saved[static_cast<std::size_t>(index)] = point;
    return true;
}

void CTieChunkData::Load(CENFLoader& loader)
{
    CArcChunkData::Load(loader);
    // Kept as read; the drawn points start from them until the tie
    // computes its own.
    for (int i = 0; i < kPoints; ++i)
        m_saved[static_cast<std::size_t>(i)] = GetPoint(i);
    PrepareLoadData();
    PendingIDs()[kNoteRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kNoteRow][1] = GetENFNumber<uint32_t>(loader);
    m_bBelow = GetENFNumber<uint8_t>(loader) != 0;
}

void CTieChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CArcChunkData::SaveContents(saver, copyMode);
    // A note the tie lost is written as 0 (loading then drops the tie).
    PutENFNumber<uint32_t>(saver, GetFirstNote() != nullptr ? GetFirstNote()->GetID() : 0);
    PutENFNumber<uint32_t>(saver, GetLastNote() != nullptr ? GetLastNote()->GetID() : 0);
    PutENFNumber<uint8_t>(saver, m_bBelow ? 1 : 0);
}

void CTieChunkData::ConnectSelfTo(CScoreObject* object)
{
    CArcChunkData::ConnectSelfTo(object);
    if (object == nullptr || object->GetType() != CNoteChunk::kType || PendingIDs().size() <= kNoteRow ||
        PendingIDs()[kNoteRow].size() != 2)
        return;
    auto* note = static_cast<CNoteChunk*>(object);
    const uint32_t id = object->GetID();
    if (id == 0)
        return;
    // A side is taken once, and only by a note whose record names this tie
    // on the same side (the note's own link is set with it).
    if (id == PendingIDs()[kNoteRow][0] && GetFirstNote() == nullptr && note->GetTieID_Load(false) == GetID() &&
        note->GetTie(1) == nullptr)
        AssociateDirect(0, note);
    if (id == PendingIDs()[kNoteRow][1] && GetLastNote() == nullptr && GetFirstNote() != note &&
        note->GetTieID_Load(true) == GetID() && note->GetTie(0) == nullptr)
        AssociateDirect(1, note);
}

// ---------------------------------------------------------------------------
// Pieces and shape

void CTieChunkData::CheckMeasures()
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

void CTieChunkData::RecalculateSelf()
{
    const CStemChunk* first = StemOf(GetFirstNote());
    const CStemChunk* last = StemOf(GetLastNote());
    if (GetNumPieces() == 0 || first == nullptr || last == nullptr)
        return;
    RecalculateExtents(first->GetCurrentPos(-1), last->GetCurrentPos(-1));
    SetPointDirect(kEnd, CPoint(std::max(GetTotalLength(), 1), GetPoint(kEnd).y));
    RecalculateControllPoints();
}

int CTieChunkData::Bend(int lineDistance, int length)
{
    const int d = lineDistance;
    if (length < d)
        return 48;
    if (length < 4 * d)
        return 128;
    if (length > 16 * d)
        return 768;
    if (length > 8 * d)
        return 512;
    return 256;
}

int CTieChunkData::CalculateDeltaY(int lineDistance, int length) const
{
    const int bend = Bend(lineDistance, length);
    return m_bBelow ? -bend : bend;
}

void CTieChunkData::RecalculateControllPoints()
{
    const CNoteChunk* first = GetFirstNote();
    const CNoteChunk* second = GetLastNote();
    if (first == nullptr || second == nullptr)
        return;
    m_dBeginInset = first->GetDrawingOffsetLeft() != 0 ? kInsetNear : kInsetFar;
    m_dEndInset = second->GetDrawingOffsetLeft() != 0 ? kInsetFar : kInsetNear;
    const CMeasure* firstMeasure = MeasureOf(first);
    const CMeasure* lastMeasure = MeasureOf(second);
    const int d = ((firstMeasure != nullptr ? firstMeasure->GetLineDistance() : 0) +
                   (lastMeasure != nullptr ? lastMeasure->GetLineDistance() : 0)) /
                  2;
    const int length = GetPoint(kEnd).x;
    const int controlX = CalculateDeltaX(length);
    const int controlY = CalculateDeltaY(d, length);
    SetPointDirect(kFirstControl, CPoint(controlX, controlY));
    SetPointDirect(kSecondControl, CPoint(controlX, controlY));
    const int offset = m_bBelow ? -kHeightOffset : kHeightOffset;
    SetPointDirect(kBegin, CPoint(GetPoint(kBegin).x, first->GetPitch() * kStepEx + offset));
    SetPointDirect(kEnd, CPoint(length, second->GetPitch() * kStepEx + offset));
}

CTieChunk* CTieChunkData::GetFirstMeasureAssociacion() const
{
    return static_cast<CTieChunk*>(GetFirstMeasureAssociation());
}

CTieChunk* CTieChunkData::GetLastMeasureAssociacion() const
{
    return static_cast<CTieChunk*>(GetLastMeasureAssociation());
}

namespace {

// Each piece's share of the lengths of the pieces on its staff line that
// come before it in the walk's order (forward: before; backward: after).
template <typename Iterator, typename Store>
void SumLengthsOnLine(Iterator first, Iterator last, Store store)
{
    int sum = 0;
    const CENFStaff* line = nullptr;
    bool started = false;
    for (; first != last; ++first) {
        auto* piece = static_cast<CTieChunk*>(*first);
        const CStaffRect* rect = piece->GetSingleStaffRect();
        if (rect == nullptr)
            continue;
        if (!started || rect->m_pStaff != line) {
            line = rect->m_pStaff;
            sum = 0;
            started = true;
        }
        store(piece, sum);
        sum += rect->m_nRight - rect->m_nLeft;
    }
}

} // namespace

void CTieChunkData::CalculatePrevLengthInStaff(const CTieChunk*)
{
    SumLengthsOnLine(GetPieces().begin(), GetPieces().end(),
                     [](CTieChunk* piece, int sum) { piece->m_nLengthBefore = sum; });
}

void CTieChunkData::CalculateNextLengthInStaff(const CTieChunk*)
{
    SumLengthsOnLine(GetPieces().rbegin(), GetPieces().rend(),
                     [](CTieChunk* piece, int sum) { piece->m_nLengthAfter = sum; });
}

// ---------------------------------------------------------------------------
// Editing

void CTieChunkData::RecordDefaults(CScoreOperator* op)
{
    // The direction and the own flag, the shape, then the notes, second
    // first: undo joins the first note before the second.  (A tie has no
    // voice of its own to record.)
    SetProperty(op, kLongChunkTieDirection, m_bBelow ? 1 : 0);
    if (CLongChunkData::IsHidden())
        SetHidden(op, false);
    RecordShape(op);
    // Cut from the first note, the second and the notes tied on from it
    // sound as themselves: those whose clef tells no pitch get back the
    // pitch the chain played when the undo ties them on again.
    if (CNoteChunk* second = GetLastNote())
        second->RecordUntoldPitchesTiedOn(op);
    for (CNoteChunk* note : {GetLastNote(), GetFirstNote()})
        if (note != nullptr)
            op->ExecuteAtom(new COpLongChunkDeassociate(this, note));
}

bool CTieChunkData::IsToCopy() const
{
    return GetFirstNote() != nullptr && GetLastNote() != nullptr && GetFirstNote()->IsToCopy() &&
           GetLastNote()->IsToCopy();
}

bool CTieChunkData::SelectedToCopy()
{
    CScoreObject::ToCopy(false);
    CNoteChunk* first = GetFirstNote();
    CNoteChunk* second = GetLastNote();
    if (first != nullptr && second != nullptr && first->IsSelected() && second->IsSelected()) {
        first->ToCopy(true);
        second->ToCopy(true);
        CScoreObject::ToCopy(true);
    }
    return IsToCopy();
}

void CTieChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int)
{
    PasteWithMembers(staff, op, map, {GetFirstNote(), GetLastNote()}, CNoteChunk::kType);
}

void CTieChunkData::CorrectStaffAttachment(CScoreOperator* op)
{
    const CNoteChunk* first = GetFirstNote();
    const CNoteChunk* second = GetLastNote();
    if (first != nullptr && second != nullptr)
        AttachToStaffOf(op, first->GetStaff(), second->GetStaff());
}

// ---------------------------------------------------------------------------
// Piece

CTieChunk::CTieChunk(uint32_t id, CTieChunkData* data) : CArcChunk(id, CTieChunkData::kPieceType, data) {}

CTieChunkData* CTieChunk::GetTie() const
{
    return static_cast<CTieChunkData*>(GetData());
}

bool CTieChunk::IsHidden() const
{
    return GetTie() == nullptr || GetTie()->IsHiddenByNotes();
}

void CTieChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list,
                                         unsigned flags)
{
    const CTieChunkData* tie = GetTie();
    if (pool == nullptr || tie == nullptr)
        return;
    int low = 0;
    int high = 0;
    tie->GetHeightRange(low, high);
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, xOffset + GetBeginX(), high, xOffset + GetEndX(), low, xOffset + GetBeginX());
    rect->m_nFlags = flags;
    m_nLengthBefore = -1;
    m_nLengthAfter = -1;
    AddRect(pool, index);
    list.push_back(index);
}

void CTieChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    CTieChunkData* tie = GetTie();
    const CStaffRect* rect = GetSingleStaffRect();
    if (dc == nullptr || tie == nullptr || rect == nullptr || tie->GetFirstNote() == nullptr ||
        tie->GetLastNote() == nullptr)
        return;
    if (m_nLengthAfter == -1)
        tie->CalculateNextLengthInStaff(this);
    if (m_nLengthBefore == -1)
        tie->CalculatePrevLengthInStaff(this);
    const int d = rect->GetLineDistance();
    int before = m_nLengthBefore;
    const int after = m_nLengthAfter;
    bool insetBegin = true;
    if (before == 0 && rect->m_nLeft == 0) {
        // The tie comes from the previous line: it starts before the line.
        const CMeasure* measure = GetMeasure();
        before = measure != nullptr ? measure->GetLineDistance() / 2 - measure->GetCurrentBeginZoneWidth() : 0;
        insetBegin = false;
    }
    bool insetEnd = true;
    const CENFStaff* line = rect->m_pStaff;
    if (after == 0 && line != nullptr && rect->m_nRight == line->GetWidth())
        insetEnd = false;
    const int length = before + after + (rect->m_nRight - rect->m_nLeft);
    const int dx = CTieChunkData::CalculateDeltaX(length);
    const int dy = tie->CalculateDeltaY(d, length);
    const int beginY = tie->GetPoint(CArcChunkData::kBegin).y;
    const int endY = tie->GetPoint(CArcChunkData::kEnd).y;
    CPoint points[4];
    points[0] = CPoint(rect->m_nLeft - before + (insetBegin ? static_cast<int>(tie->GetBeginInset() * d) : 0), beginY);
    points[3] = CPoint(rect->m_nRight + after - (insetEnd ? static_cast<int>(tie->GetEndInset() * d) : 0), endY);
    points[1] = CPoint(points[0].x + dx, beginY + dy);
    points[2] = CPoint(points[3].x - dx, endY + dy);
    if (points[1].x > points[2].x)
        points[1].x = points[2].x = (points[0].x + points[3].x) / 2;
    dc->SetDefaultColor(flags, tie->GetVoice(), 0);
    dc->DrawArc(points, rect->m_nLeft, rect->m_nRight);
    dc->RestoreColor(1);
}

} // namespace qn
