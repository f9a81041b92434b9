#include "Score/Spanning/SlurChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SpanStems.h"
#include "Score/Spanning/SpanningSettings.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

// A note's staff pitch with its staff band, without its other flags.
constexpr int kStaffPitchMask = 0xD0FFFF;
constexpr int kStepEx = 256;
// Heights of ends placed on stems keep this far from the stem ends.
constexpr int kStemDistance = 512;
// OptimizeShape: the end heights count as level within this difference.
constexpr int kLevelDifference = 511;
constexpr int kLevelControl = 512;
constexpr int kSlopeControl = 375;
// Editor mode bits of IsOperationRealizable besides CChunk's own.
constexpr unsigned kModesAlways = 0x100500;
constexpr unsigned kColourPiece = 0x100;

// The slur's extra flag byte, as a kind value, so that undoing a deletion
// gives it back.
constexpr LongChunkValue kSlurExtraFlagValue = LongChunkValue::kSlurExtraFlag;

class COpSlurExtraFlag : public COpLongChunkKindValue
{
public:
    COpSlurExtraFlag(CLongChunkData* slur, bool flag)
        : COpLongChunkKindValue(slur, CSlurChunkData::kType, kSlurExtraFlagValue, flag ? 1 : 0)
    {
    }

private:
    COpSlurExtraFlag() = default;
    COpLongChunkKindValue* MakeEmpty() const override { return new COpSlurExtraFlag(); }
};

// The same slur word the extension atom builds.
void ApplyExtension(CScoreOperator* op, CSlurChunkData* slur, int value, bool on)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpSlurExtendDurationValue(slur, value, on));
    else
        COpLongChunkKindValue::DoIt(slur, CSlurChunkData::kType, LongChunkValue::kSlurExtension,
                                    COpSlurExtendDurationValue::Word(value, on));
}

} // namespace

// ---------------------------------------------------------------------------
// Data

CSlurChunkData::CSlurChunkData(uint32_t id) : CArcChunkData(kType, id), m_nExtension(GetDefaultSlurExtension())
{
    SetPointDirect(kBegin, CPoint(0, kDefaultHeight));
    SetPointDirect(kFirstControl, kDefaultSlurControl);
    SetPointDirect(kSecondControl, kDefaultSlurControl);
    SetPointDirect(kEnd, CPoint(0, kDefaultHeight));
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kSlur);
}

CSlurChunkData::~CSlurChunkData()
{
    // A slur of a grid that goes as a whole lets go of its stems without
    // telling its twin group of each (which dropped the stem's notes and
    // marked their measures for recalculation): the group goes right below
    // and lets go of its notes itself, and the grid's twin goes too.
    const CStemChunk* first = GetFirstStem();
    const CMeasure* measure = first != nullptr ? first->GetParentMeasure() : nullptr;
    const CSystemManager* grid = measure != nullptr ? measure->GetSystemManager() : nullptr;
    m_bGoingWithGrid = grid != nullptr && grid->IsGoing();
    DeassociateAllStems();
    delete DetachCorrespondingMidiObject();
}

CSlurChunkData* CSlurChunkData::Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                       int position2)
{
    CLongChunkData* data = CreateWithMarkers(op, kType, kLongChunkNoSubType, measure1, position1, measure2, position2);
    return data != nullptr && data->GetType() == kType ? static_cast<CSlurChunkData*>(data) : nullptr;
}

CLongChunk* CSlurChunkData::CreatePiece(uint32_t id)
{
    return new CSlurChunk(id, this);
}

int CSlurChunkData::WithBand(int height)
{
    return (height & kPitchExBandMask) == 0 ? height | kPitchExOwnStaff : height;
}

void CSlurChunkData::Load(CENFLoader& loader)
{
    CArcChunkData::Load(loader);
    SetPointDirect(kBegin, CPoint(GetPoint(kBegin).x, WithBand(GetPoint(kBegin).y)));
    SetPointDirect(kEnd, CPoint(GetPoint(kEnd).x, WithBand(GetPoint(kEnd).y)));
    m_nVoice = GetENFNumber<int8_t>(loader);
    m_nExtension = GetENFNumber<uint8_t>(loader);
    m_bExtraFlag = GetENFNumber<uint8_t>(loader) != 0;
}

void CSlurChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CArcChunkData::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nVoice & 0xFF));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nExtension & 0xFF));
    PutENFNumber<uint8_t>(saver, m_bExtraFlag ? 1 : 0);
}

void CSlurChunkData::CheckMeasures()
{
    CLongChunkEnd* begin = GetBeginChunk();
    CLongChunkEnd* end = GetEndChunk();
    if (begin != nullptr && end != nullptr)
        RebuildPieces(begin->GetMeasure(), end->GetMeasure());
    else
        RebuildPieces(nullptr, nullptr);
    // The end marker stays where the file or the last edit put it: a check
    // runs at every layout and load, where a move could not be undone.
    ReassociateStems();
    RecalculateSelf();
}

void CSlurChunkData::SetVoiceDirect(int voice)
{
    m_nVoice = voice;
}

int CSlurChunkData::GetBegOffset(int lineDistance) const
{
    return -((9 * lineDistance) / 16);
}

int CSlurChunkData::GetEndOffset(int lineDistance) const
{
    return (((9 * lineDistance) / 8) * 3) / 4;
}

void CSlurChunkData::RecordDefaults(CScoreOperator* op)
{
    CLongChunkData::RecordDefaults(op);
    RecordShape(op);
    // The extension word as it is (the option taken from the extra flag);
    // undo gives the re-created slur the word before this atom.
    ApplyExtension(op, this, m_nExtension, m_bExtraFlag);
    if (m_bExtraFlag)
        op->ExecuteAtom(new COpSlurExtraFlag(this, false));
}

bool CSlurChunkData::GetKindValue(LongChunkValue which, int& value) const
{
    if (which == LongChunkValue::kSlurExtension) {
        value = m_nExtension;
        return true;
    }
    if (which == kSlurExtraFlagValue) {
        value = m_bExtraFlag ? 1 : 0;
        return true;
    }
    return false;
}

bool CSlurChunkData::SetKindValueDirect(LongChunkValue which, int value)
{
    if (which == LongChunkValue::kSlurExtension) {
        SetExtendDurationValue(value & kExtensionMask, (value & kExtensionOff) == 0);
        return true;
    }
    if (which == kSlurExtraFlagValue) {
        m_bExtraFlag = value != 0;
        return true;
    }
    return false;
}

void CSlurChunkData::SetExtendDurationValue(int percent, bool on)
{
    m_nExtension = (percent & kExtensionMask) | (on ? 0 : kExtensionOff);
    // The slur's notes play longer or shorter: the measures of its note
    // group play again, not every measure of the staff; a slur without a
    // group yet has the staff's track set up.
    if (!ScoreTwin().MarkGroup(this))
        RecalculateAllMidi();
    else if (const CStaff* staff = GetStaff())
        ScoreTwin().RecalculateMarkedMeasures(staff);
}

void CSlurChunkData::ChangeExtendDurationValue(CScoreOperator* op, int percent, bool on)
{
    if (!OperatorRecords(op)) {
        SetExtendDurationValue(percent, on);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    ApplyExtension(op, this, percent, on);
    op->FinishOperation();
}

void CSlurChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    if (source == nullptr || source->GetType() != kType)
        return;
    const auto* slur = static_cast<const CSlurChunkData*>(source);
    for (int i = 0; i < kPoints; ++i)
        ChangePoint(op, i, CPoint(slur->GetPoint(i)));
    ApplyExtension(op, this, slur->GetExtendDurationValue(), !slur->IsExtendDurationOff());
}

// ---------------------------------------------------------------------------
// Shape

void CSlurChunkData::SetDirection(CScoreOperator* op, bool up)
{
    for (int index : {kFirstControl, kSecondControl}) {
        const CPoint point = GetPoint(index);
        const int height = std::abs(point.y);
        ChangePoint(op, index, CPoint(point.x, up ? height : -height));
    }
}

void CSlurChunkData::OptimizeShape(CScoreOperator* op)
{
    const int difference = GetPoint(kBegin).y - GetPoint(kEnd).y;
    const auto setY = [&](int index, int y) { ChangePoint(op, index, CPoint(GetPoint(index).x, y)); };
    const bool up = GetPoint(kFirstControl).y >= 0;
    if (std::abs(difference) <= kLevelDifference) {
        setY(kFirstControl, up ? kLevelControl : -kLevelControl);
        setY(kSecondControl, GetPoint(kSecondControl).y >= 0 ? kLevelControl : -kLevelControl);
    } else if (difference > kLevelDifference) {
        if (up) {
            setY(kSecondControl, (3 * difference) / 4);
            setY(kFirstControl, kSlopeControl);
        } else {
            setY(kFirstControl, (3 * -difference) / 4);
            setY(kSecondControl, -kSlopeControl);
        }
    } else {
        if (up) {
            setY(kFirstControl, (3 * -difference) / 4);
            setY(kSecondControl, kSlopeControl);
        } else {
            setY(kSecondControl, (3 * difference) / 4);
            setY(kFirstControl, -kSlopeControl);
        }
    }
}

void CSlurChunkData::GetPositionFromStems(CScoreOperator* op, bool below)
{
    if (CStaff* staff = GetStaff())
        staff->CheckLongSymbolsFor(this);
    FitEndToStems(op);
    const CStemChunk* first = GetFirstStem();
    const CStemChunk* last = GetLastStem();
    if (first == nullptr || last == nullptr || first->GetVe() == nullptr || last->GetVe() == nullptr)
        return;
    SetDirection(op, !below);
    const int beginY = below ? first->GetVe()->GetDownEnd() - kStemDistance : first->GetVe()->GetUpEnd() + kStemDistance;
    const int endY = below ? last->GetVe()->GetDownEnd() - kStemDistance : last->GetVe()->GetUpEnd() + kStemDistance;
    SetYPosition(op, true, beginY);
    SetYPosition(op, false, endY);
    OptimizeShape(op);
}

void CSlurChunkData::SetYPosition(CScoreOperator* op, bool begin, int height)
{
    const int index = begin ? kBegin : kEnd;
    ChangePoint(op, index, CPoint(GetPoint(index).x, height));
}

// ---------------------------------------------------------------------------
// Stems

bool CSlurChunkData::IsFirst(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && m_stems.front()->GetVe() == event;
}

bool CSlurChunkData::IsLast(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && m_stems.back()->GetVe() == event;
}

int CSlurChunkData::GetNumVerticalEvents() const
{
    int runs = 0;
    const CVerticalEventChunk* previous = nullptr;
    for (const CStemChunk* stem : m_stems) {
        if (runs == 0 || stem->GetVe() != previous)
            ++runs;
        previous = stem->GetVe();
    }
    return runs;
}

void CSlurChunkData::AssociateStem(CStemChunk* stem)
{
    if (stem == nullptr)
        return;
    m_stems.push_back(stem);
    ScoreTwin().GroupTakesStem(this, stem, true);
}

void CSlurChunkData::DeassociateStem(CStemChunk* stem)
{
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), stem), m_stems.end());
    if (stem != nullptr && !m_bGoingWithGrid)
        ScoreTwin().GroupTakesStem(this, stem, false);
}

void CSlurChunkData::DeassociateAllStems()
{
    const std::vector<CStemChunk*> stems = m_stems;
    for (CStemChunk* stem : stems)
        stem->DeassociateSlur(this);
    m_stems.clear();
}

void CSlurChunkData::ReassociateStems()
{
    DeassociateAllStems();
    const CLongChunkEnd* begin = GetBeginChunk();
    if (begin == nullptr || begin->GetMeasure() == nullptr)
        return;
    // The stems from the begin marker up to the end marker, across the
    // following measures.  The end marker stays where it is: the atoms that
    // rebuild the stems (a voice change) leave its fitting to the edit,
    // which records it (FitEndToStems).
    for (CStemChunk* stem : CSpanStems::Collect(begin, GetEndChunk(), m_nVoice))
        stem->AssociateSlur(this);
}

void CSlurChunkData::FitEndToStems(CScoreOperator* op)
{
    CLongChunkEnd* end = GetEndChunk();
    const CStemChunk* last = GetLastStem();
    // Only an end in the measure of the last stem: an end further on would
    // take the stems up to it at the next check.
    if (end == nullptr || last == nullptr || last->GetParentMeasure() != end->GetMeasure())
        return;
    const int position = last->GetLogicalPos() + 1;
    if (end->GetLogicalPos() == position)
        return;
    if (!OperatorRecords(op)) {
        COpMeasureChunkMove::DoIt(end, position);
        return;
    }
    CScopedScoreAction action(op);
    op->ExecuteAtom(new COpMeasureChunkMove(end, position));
}

void CSlurChunkData::ChangeVoice(CScoreOperator* op, int voice)
{
    CScopedScoreAction action(op);
    CLongChunkData::ChangeVoice(op, voice);
    FitEndToStems(op);
}

void CSlurChunkData::ValidateEnsPositions(CScoreOperator* op)
{
    ReassociateStems();
    FitEndToStems(op);
}

void CSlurChunkData::ReassociateMidi()
{
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupRemoveAllNotes(this);
    for (const CStemChunk* stem : m_stems)
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            twin.GroupInsertNote(this, note);
    twin.MarkGroup(this);
}

void CSlurChunkData::HighlightAssociated(bool on)
{
    for (CStemChunk* stem : m_stems) {
        if (on)
            CHighlightedObjects::Highlight(stem);
        else
            stem->Unhighlight();
    }
}

// ---------------------------------------------------------------------------
// Paste

void CSlurChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                                     int offset)
{
    if (staff == nullptr || staff->IsTabulature() || map == nullptr)
        return;
    const bool own = op != nullptr;
    if (own)
        op->BeginOperation(0);
    CScoreObject* former = map->Find(GetID());
    map->Remove(GetID());
    CLongChunkData::PasteCopyOfSelf(staff, op, map, firstSystem, offset);
    CScoreObject* made = map->Find(GetID());
    auto* copy = made != nullptr && made->GetType() == kType ? static_cast<CSlurChunkData*>(made) : nullptr;
    if (copy != nullptr) {
        const CMeasure* beginMeasure = copy->GetBeginChunk() != nullptr ? copy->GetBeginChunk()->GetMeasure() : nullptr;
        const CMeasure* endMeasure = copy->GetEndChunk() != nullptr ? copy->GetEndChunk()->GetMeasure() : nullptr;
        if (beginMeasure == nullptr || endMeasure == nullptr ||
            staff->FindMeasure(beginMeasure) > staff->FindMeasure(endMeasure)) {
            // The begin would come after the end: no slur.
            map->Remove(GetID());
            copy->Remove(op, nullptr);
        } else {
            copy->ReassociateStems();
            const CStemChunk* sourceStem = GetFirstStem();
            const CStemChunk* copyStem = copy->GetFirstStem();
            const CNoteChunk* sourceNote = sourceStem != nullptr ? sourceStem->GetFirstNote() : nullptr;
            const CNoteChunk* copyNote = copyStem != nullptr ? copyStem->GetFirstNote() : nullptr;
            if (sourceNote != nullptr && copyNote != nullptr) {
                const int shift =
                    ((copyNote->GetPitch() & kStaffPitchMask) - (sourceNote->GetPitch() & kStaffPitchMask)) * kStepEx;
                copy->ChangePoint(op, kBegin, CPoint(copy->GetPoint(kBegin).x, GetPoint(kBegin).y + shift));
                copy->ChangePoint(op, kEnd, CPoint(copy->GetPoint(kEnd).x, GetPoint(kEnd).y + shift));
            }
        }
    }
    if (former != nullptr && map->Find(GetID()) == nullptr)
        map->insert({GetID(), former});
    if (own)
        op->FinishOperation();
}

// ---------------------------------------------------------------------------
// Piece

CSlurChunk::CSlurChunk(uint32_t id, CSlurChunkData* data) : CArcChunk(id, CSlurChunkData::kPieceType, data) {}

CSlurChunkData* CSlurChunk::GetSlur() const
{
    return static_cast<CSlurChunkData*>(GetData());
}

bool CSlurChunk::IsSelected() const
{
    return GetData() != nullptr ? GetData()->IsSelected() : CArcChunk::IsSelected();
}

void CSlurChunk::Select()
{
    if (GetData() != nullptr)
        GetData()->Select();
    else
        CArcChunk::Select();
}

void CSlurChunk::Unselect()
{
    if (GetData() != nullptr)
        GetData()->Unselect();
    else
        CArcChunk::Unselect();
}

void CSlurChunk::CalculateControllPoints(CPoint points[4], const CStaffRect* rect, bool clamp) const
{
    const CSlurChunkData* slur = GetSlur();
    if (slur == nullptr || rect == nullptr)
        return;
    const int lineDistance = rect->GetLineDistance();
    const CPoint& begin = slur->GetPoint(CArcChunkData::kBegin);
    const CPoint& first = slur->GetPoint(CArcChunkData::kFirstControl);
    const CPoint& second = slur->GetPoint(CArcChunkData::kSecondControl);
    const CPoint& end = slur->GetPoint(CArcChunkData::kEnd);
    CPoint s(rect->m_nLeft - GetPrevLength(), begin.y);
    CPoint e(rect->m_nRight + GetNextLength(), end.y);
    if (clamp) {
        if (!IsFirst())
            s.x -= slur->GetBegOffset(lineDistance);
        if (!IsLast())
            e.x += slur->GetEndOffset(lineDistance);
    }
    CPoint c1(s.x + first.x, begin.y + first.y);
    CPoint c2(e.x - second.x, end.y + second.y);
    if (clamp) {
        if (c1.x > c2.x)
            c1.x = c2.x = (c1.x + c2.x) / 2;
        c1.x = std::max(c1.x, s.x);
        c2.x = std::max(c2.x, s.x);
        e.x = std::max(e.x, s.x);
        c1.x = std::min(c1.x, e.x);
        c2.x = std::min(c2.x, e.x);
    }
    points[0] = s;
    points[1] = c1;
    points[2] = c2;
    points[3] = e;
}

void CSlurChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || rect == nullptr || GetSlur() == nullptr)
        return;
    CPoint points[4];
    CalculateControllPoints(points, rect, true);
    unsigned state = flags | kColourPiece;
    if (IsSelected())
        state |= CScoreDC::kStateSelected;
    if (IsHidden())
        state |= CScoreDC::kStateHidden;
    dc->SetDefaultColor(state, GetSlur()->GetVoice(), 0);
    dc->DrawArc(points, rect->m_nLeft, rect->m_nRight);
    dc->RestoreColor(1);
}

void CSlurChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance, std::vector<int>& list,
                                          unsigned flags)
{
    const CSlurChunkData* slur = GetSlur();
    if (pool == nullptr || slur == nullptr)
        return;
    int left = xOffset + GetBeginX() - GetBegOffset(lineDistance);
    int right = xOffset + GetEndX() + GetEndOffset(lineDistance);
    if (right < left)
        left = right = xOffset + GetBeginX();
    int low = 0;
    int high = 0;
    slur->GetHeightRange(low, high);
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, left, high, right, low, xOffset + GetBeginX());
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CSlurChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || GetSlur() == nullptr)
        return;
    CPoint points[4];
    CalculateControllPoints(points, rect, false);
    const int lineDistance = rect->GetLineDistance();
    const auto add = [&](const CPoint& at, int key, int offset) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->Set(at.x, at.y, kMoveBoth, this, key);
        handle->m_nXOffset = offset;
        handle->m_nFlags |= CEditShapePoint::kRelativeX;
        handle->m_pStaff = rect->m_pStaff;
        list.push_back(index);
        return index;
    };
    // Each end is paired with its control point: the line between them is
    // drawn while the shape is edited.
    // (Both are taken before they are paired: taking one may move the pool.)
    if (IsFirst()) {
        const int begin = add(points[0], kHandleBeginPoint, GetBegOffset(lineDistance));
        const int control = add(points[1], kHandleFirstControl, GetBegOffset(lineDistance));
        pool->Get(begin)->ConnectWith(control);
    }
    if (IsLast()) {
        const int control = add(points[2], kHandleSecondControl, GetEndOffset(lineDistance));
        const int end = add(points[3], kHandleEndPoint, GetEndOffset(lineDistance));
        pool->Get(end)->ConnectWith(control);
    }
}

namespace {

// A dragged control keeps at least the minimum height from its end.
int ControlHeight(int dy)
{
    if (std::abs(dy) >= CSlurChunk::kMinControlHeight)
        return dy;
    return dy > 0 ? CSlurChunk::kMinControlHeight : -CSlurChunk::kMinControlHeight;
}

} // namespace

void CSlurChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    CSlurChunkData* slur = GetSlur();
    if (handle == nullptr || slur == nullptr)
        return;
    const CPoint begin = slur->GetPoint(CArcChunkData::kBegin);
    const CPoint end = slur->GetPoint(CArcChunkData::kEnd);
    switch (handle->GetSubIndex()) {
    case kHandleBeginPoint:
        slur->ChangePoint(op, CArcChunkData::kBegin, CPoint(begin.x, y));
        if (CLongChunkEnd* marker = slur->GetBeginChunk())
            marker->MoveToScreenPos(x + handle->m_nXOffset, handle->m_pStaff, op);
        break;
    case kHandleFirstControl: {
        const CPoint old = slur->GetPoint(CArcChunkData::kFirstControl);
        slur->ChangePoint(op, CArcChunkData::kFirstControl,
                          CPoint(std::max(0, old.x + (x - handle->m_nX)), ControlHeight(y - begin.y)));
        break;
    }
    case kHandleSecondControl: {
        const CPoint old = slur->GetPoint(CArcChunkData::kSecondControl);
        slur->ChangePoint(op, CArcChunkData::kSecondControl,
                          CPoint(std::max(0, old.x - (x - handle->m_nX)), ControlHeight(y - end.y)));
        break;
    }
    case kHandleEndPoint:
        slur->ChangePoint(op, CArcChunkData::kEnd, CPoint(end.x, y));
        if (CLongChunkEnd* marker = slur->GetEndChunk())
            marker->MoveToScreenPos(x - handle->m_nXOffset, handle->m_pStaff, op);
        break;
    default:
        break;
    }
}

bool CSlurChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & CChunk::kModeDelete) != 0 && (command == 0 || command == CSlurChunkData::kSlurCommand))
        return true;
    if ((mode & kModesAlways) != 0)
        return true;
    return (mode & CChunk::kModeInsert) != 0 && (mode & CChunk::kModeInsertAny) != 0 && command == 0;
}

} // namespace qn
