#include "Score/Spanning/LongPedalChunkData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

// The pending row of the step ids.
constexpr std::size_t kStepRow = 2;

uint32_t NewID(CScoreOperator* op, const CStaff* staff)
{
    if (op != nullptr)
        return op->GetNewID();
    CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
    return generator != nullptr ? generator->GetNewID() : 0;
}

// The system index of a step (-1 outside a measure or system).
int SystemIndex(const CLongPedalStepChunk* step)
{
    const CMeasure* measure = step->GetMeasure();
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetPosition() : -1;
}

// The x of a logical position in a measure's current layout.
int StepX(const CMeasure* measure, int position)
{
    if (measure == nullptr)
        return 0;
    const double x = measure->GetXOffset() + measure->GetCurrentBeginZoneWidth() +
                     static_cast<double>(measure->GetCurrentInsideWidth()) * position / 32768.0;
    return static_cast<int>(std::trunc(x));
}

} // namespace

// ---------------------------------------------------------------------------
// The data

CLongPedalChunkData::CLongPedalChunkData(uint32_t id, LongChunkSubType kind) : CLongChunkData(kType, id), m_nKind(kind)
{
}

CLongChunkData* CLongPedalChunkData::Make(uint32_t id, LongChunkSubType kind)
{
    return new CLongPedalChunkData(id, kind);
}

CLongPedalChunkData::~CLongPedalChunkData()
{
    // The base destroys the pieces afterwards; they do not reach the steps.
    std::vector<CLongPedalStepChunk*> steps;
    steps.swap(m_steps);
    for (CLongPedalStepChunk* step : steps) {
        step->SetOwnerDirect(nullptr);
        if (CMeasure* measure = step->GetMeasure())
            step->RemoveSelfFromMeasure(measure, true, nullptr);
        else
            delete step;
    }
}

CLongPedalChunkData* CLongPedalChunkData::CreateLongPedal(CScoreOperator* op, LongChunkSubType kind,
                                                          CMeasure* measure1, int position1, CMeasure* measure2,
                                                          int position2)
{
    CStaff* staff = measure1 != nullptr ? measure1->GetStaff() : nullptr;
    if (staff == nullptr || measure2 == nullptr)
        return nullptr;
    if (op != nullptr)
        op->BeginOperation(0);
    CLongPedalChunkData* data = CreateData(op, staff, kind);
    if (data != nullptr) {
        CLongPedalStepChunk::Create(op, measure1, position1, data);
        CLongPedalStepChunk::Create(op, measure2, position2, data);
        if (data->IsUsefull()) {
            data->CheckMeasures();
        } else {
            data->Remove(op, nullptr);
            data = nullptr;
        }
    }
    if (op != nullptr)
        op->FinishOperation();
    return data;
}

CLongPedalChunkData* CLongPedalChunkData::CreateData(CScoreOperator* op, CStaff* staff, LongChunkSubType kind)
{
    const uint32_t id = NewID(op, staff);
    const bool created = OperatorRecords(op) ? op->ExecuteAtom(new COpLongChunkCreate(staff, kType, id, kind))
                                             : COpLongChunkCreate::DoIt(staff, kType, id, kind);
    return created ? dynamic_cast<CLongPedalChunkData*>(staff->FindLongChunkByID(id)) : nullptr;
}

// --- Steps.

void CLongPedalChunkData::Associate(CScoreOperator* op, CLongPedalStepChunk* step)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpLongChunkAssociate(this, step));
    else
        AssociateDirect(step);
}

void CLongPedalChunkData::Deassociate(CScoreOperator* op, CLongPedalStepChunk* step)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpLongChunkDeassociate(this, step));
    else
        DeassociateDirect(step);
}

bool CLongPedalChunkData::AssociateDirect(CChunk* chunk)
{
    return AssociateDirect(chunk, -1);
}

bool CLongPedalChunkData::AssociateDirect(CChunk* chunk, int index)
{
    auto* step = dynamic_cast<CLongPedalStepChunk*>(chunk);
    // A step belongs to one pedal, once.
    if (step == nullptr || step->GetOwner() != nullptr ||
        std::find(m_steps.begin(), m_steps.end(), step) != m_steps.end())
        return false;
    const std::vector<CLongPedalStepChunk*> endsBefore{GetBegin(), GetEnd()};
    const auto at = index >= 0 && index < static_cast<int>(m_steps.size()) ? m_steps.begin() + index : m_steps.end();
    m_steps.insert(at, step);
    SortSteps();
    step->SetPedal(this);
    ReconvertChangedEnds(endsBefore, step);
    return true;
}

void CLongPedalChunkData::ReconvertChangedEnds(const std::vector<CLongPedalStepChunk*>& endsBefore,
                                               const CLongPedalStepChunk* joined)
{
    // A step that became or stopped being the first or the last one plays
    // another pattern now (an undo puts the steps back in any order).
    std::vector<CLongPedalStepChunk*> changed = endsBefore;
    changed.push_back(GetBegin());
    changed.push_back(GetEnd());
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (CLongPedalStepChunk* step : changed)
        if (step != nullptr && step != joined && step->GetPedal() == this)
            step->ReconvertControllers();
}

int CLongPedalChunkData::GetAssociationSide(const CChunk* chunk) const
{
    const auto found = std::find(m_steps.begin(), m_steps.end(), chunk);
    return found != m_steps.end() ? static_cast<int>(found - m_steps.begin()) : -1;
}

bool CLongPedalChunkData::DeassociateDirect(CChunk* chunk)
{
    auto* step = dynamic_cast<CLongPedalStepChunk*>(chunk);
    const auto found = std::find(m_steps.begin(), m_steps.end(), step);
    if (step == nullptr || found == m_steps.end())
        return false;
    const std::vector<CLongPedalStepChunk*> endsBefore{GetBegin(), GetEnd()};
    step->SetPedal(nullptr);
    m_steps.erase(std::remove(m_steps.begin(), m_steps.end(), step), m_steps.end());
    ReconvertChangedEnds(endsBefore, step);
    return true;
}

void CLongPedalChunkData::RemoveEnd(CLongChunkEnd* marker)
{
    m_steps.erase(std::remove(m_steps.begin(), m_steps.end(), marker), m_steps.end());
    for (CLongChunk* piece : GetPieces())
        static_cast<CLongPedalChunk*>(piece)->ForgetStep(marker);
    if (marker != nullptr && marker->GetOwner() == this)
        marker->SetOwnerDirect(nullptr);
}

void CLongPedalChunkData::SortSteps()
{
    std::stable_sort(m_steps.begin(), m_steps.end(), [](const CLongPedalStepChunk* a, const CLongPedalStepChunk* b) {
        const int systemA = SystemIndex(a);
        const int systemB = SystemIndex(b);
        if (systemA != systemB)
            return systemA < systemB;
        return a->GetLogicalPos() < b->GetLogicalPos();
    });
}

void CLongPedalChunkData::ReassociateSteps()
{
    SortSteps();
    for (CLongChunk* piece : GetPieces())
        static_cast<CLongPedalChunk*>(piece)->ClearSteps();
    std::size_t s = 0;
    for (CLongChunk* piece : GetPieces()) {
        while (s < m_steps.size() && m_steps[s]->GetMeasure() == piece->GetMeasure()) {
            static_cast<CLongPedalChunk*>(piece)->AddStep(m_steps[s]);
            ++s;
        }
    }
}

// --- Pieces.

CLongChunk* CLongPedalChunkData::CreatePiece(uint32_t id)
{
    return new CLongPedalChunk(id, this);
}

void CLongPedalChunkData::CheckMeasures()
{
    SortSteps();
    if (m_steps.empty())
        RebuildPieces(nullptr, nullptr);
    else
        RebuildPieces(GetBegin()->GetMeasure(), GetEnd()->GetMeasure());
    RecalculateSelf();
}

void CLongPedalChunkData::RecalculateSelf()
{
    if (GetPieces().empty())
        return;
    SortSteps();
    RecalculateExtents(GetBegin()->GetCurrentPos(), GetEnd()->GetCurrentPos());
    ReassociateSteps();
}

// --- Copy marking.

void CLongPedalChunkData::ToCopy(bool toCopy)
{
    CScoreObject::ToCopy(toCopy);
    for (CLongPedalStepChunk* step : m_steps)
        if (step->IsToCopy() != toCopy)
            step->ToCopy(toCopy);
}

bool CLongPedalChunkData::SelectedToCopy()
{
    CScoreObject::ToCopy(false);
    if (IsSelected())
        ToCopy(true);
    return IsToCopy();
}

// --- Records.

void CLongPedalChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    m_nKind = GetENFNumber<uint16_t>(loader);
    m_nBasePitch = GetENFNumber<int32_t>(loader);
    m_nHeight = GetENFNumber<int32_t>(loader);
    loader.LoadIDList(PendingIDs()[kStepRow]);
}

void CLongPedalChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nKind));
    PutENFNumber<int32_t>(saver, m_nBasePitch);
    PutENFNumber<int32_t>(saver, m_nHeight);
    saver.AddIDListCount(m_steps.size());
    for (const CLongPedalStepChunk* step : m_steps)
        PutENFNumber<uint32_t>(saver, step->GetID());
}

void CLongPedalChunkData::ConnectSelfTo(CScoreObject* object)
{
    CLongChunkData::ConnectSelfTo(object);
    if (object == nullptr || object->GetType() != kStepType || PendingIDs().size() <= kStepRow ||
        !IsOnList(static_cast<int>(kStepRow), object->GetID()))
        return;
    auto* step = dynamic_cast<CLongPedalStepChunk*>(object);
    // Only a step whose own record names this pedal, free, and once.
    if (step == nullptr || step->GetLongChunkDataID_Load() != GetID() || step->GetOwner() != nullptr ||
        std::find(m_steps.begin(), m_steps.end(), step) != m_steps.end())
        return;
    m_steps.push_back(step);
    step->SetOwnerDirect(this);
}

bool CLongPedalChunkData::RemoveSelfIfInvalid(CScoreObjectList* removed)
{
    if (IsUsefull())
        return false;
    // The steps are loaded objects of their own: they remove themselves
    // once they have no pedal.
    for (CLongPedalStepChunk* step : m_steps)
        step->SetOwnerDirect(nullptr);
    m_steps.clear();
    RemoveDirect(removed);
    return true;
}

// --- Removal and values.

bool CLongPedalChunkData::Remove(CScoreOperator* op, CStaffRect*)
{
    const bool records = OperatorRecords(op);
    if (op != nullptr)
        op->BeginOperation(kCaptionDelete);
    if (records) {
        // The hidden flag too, so that undo brings back a hidden pedal.
        RecordDefaults(op);
        op->ExecuteAtom(new COpLongChunkBasePitchEx(this, m_nBasePitch));
        op->ExecuteAtom(new COpLongChunkProperty(this, kLongChunkMainValue, m_nHeight));
    }
    while (!m_steps.empty()) {
        CLongPedalStepChunk* step = m_steps.front();
        step->Remove(op, nullptr);
        // A step that would not go leaves the pedal all the same.
        if (!m_steps.empty() && m_steps.front() == step)
            DeassociateDirect(step);
    }
    if (records)
        op->ExecuteAtom(new COpLongChunkDel(this));
    else
        COpLongChunkDel::DoIt(this);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

void CLongPedalChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    if (source == nullptr || source->GetType() != kType)
        return;
    SetBasePitchExOp(op, source->GetBasePitchEx());
    SetProperty(op, kLongChunkMainValue, source->GetMainValue());
}

void CLongPedalChunkData::PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int,
                                          int offset)
{
    if (staff == nullptr || map == nullptr)
        return;
    // Every place is decided before anything is made: a step without a
    // target measure on the staff is left out, and fewer than two places
    // make no pedal.
    std::vector<std::pair<CMeasure*, int>> places;
    for (const CLongPedalStepChunk* step : m_steps) {
        int position = 0;
        CMeasure* target = LongChunkPasteTarget(step, map, offset, position);
        if (target != nullptr && target->GetStaff() == staff)
            places.emplace_back(target, position);
    }
    if (places.size() < 2)
        return;
    if (op != nullptr)
        op->BeginOperation(0);
    CLongPedalChunkData* copy = CreateData(op, staff, m_nKind);
    if (copy != nullptr) {
        copy->CopyParametersFrom(op, this);
        for (const auto& place : places)
            CLongPedalStepChunk::Create(op, place.first, place.second, copy);
        if (copy->IsUsefull()) {
            copy->CheckMeasures();
            map->insert({GetID(), copy});
        } else {
            copy->Remove(op, nullptr);
        }
    }
    if (op != nullptr)
        op->FinishOperation();
}

// ---------------------------------------------------------------------------
// The piece

CLongPedalChunk::CLongPedalChunk(uint32_t id, CLongPedalChunkData* data) : CLongChunk(id, CLongPedalChunkData::kPieceType, data)
{
}

CLongPedalChunk::~CLongPedalChunk()
{
    m_steps.clear();
}

void CLongPedalChunk::ForgetStep(const CLongChunkEnd* step)
{
    m_steps.erase(std::remove(m_steps.begin(), m_steps.end(), step), m_steps.end());
}

CLongPedalChunkData* CLongPedalChunk::GetPedal() const
{
    return static_cast<CLongPedalChunkData*>(GetData());
}

bool CLongPedalChunk::IsSelected() const
{
    const CLongPedalChunkData* data = GetPedal();
    return data != nullptr ? data->IsSelected() : CLongChunk::IsSelected();
}

void CLongPedalChunk::Select()
{
    if (CLongPedalChunkData* data = GetPedal())
        data->Select();
}

void CLongPedalChunk::Unselect()
{
    if (CLongPedalChunkData* data = GetPedal())
        data->Unselect();
}

unsigned CLongPedalChunk::GetMainCommand(CStaffRect*)
{
    const CLongPedalChunkData* data = GetPedal();
    return data != nullptr && data->GetSubType() == CLongPedalChunkData::kKindLine ? CLongPedalChunkData::kCommandLine
                                                                                   : CLongPedalChunkData::kCommandNotched;
}

bool CLongPedalChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0)
        return true;
    if ((mode & kModeDelete) != 0 &&
        (command == 0 || command == CLongPedalChunkData::kCommandNotched || command == CLongPedalChunkData::kCommandLine))
        return true;
    // A step may be added only to the notched kind.
    if ((mode & kModeInsert) != 0 && command == CLongPedalChunkData::kCommandNotched) {
        const CLongPedalChunkData* data = GetPedal();
        return data != nullptr && data->GetSubType() == CLongPedalChunkData::kKindNotched;
    }
    return (mode & kModeSelect) != 0 || ((mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0);
}

void CLongPedalChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list,
                                               unsigned flags)
{
    const CLongPedalChunkData* data = GetPedal();
    if (pool == nullptr || data == nullptr)
        return;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    const int base = data->GetBasePitchEx();
    rect->Set(this, xOffset + GetBeginX(), base + data->GetHeight(), xOffset + GetEndX(), base, xOffset + GetBeginX());
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CLongPedalChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CLongPedalChunkData* data = GetPedal();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), -1, 0);
    const int left = rect->m_nLeft;
    const int right = rect->m_nRight;
    const int base = data->GetBasePitchEx();
    const int top = base + data->GetHeight();
    if (data->GetSubType() == CLongPedalChunkData::kKindLine) {
        dc->DrawLongPedalN(left - GetPrevLength(), left, right, right + GetNextLength(), base, top);
    } else {
        std::vector<int> notches;
        for (const CLongPedalStepChunk* step : m_steps)
            if (!step->IsFirst() && !step->IsLast())
                notches.push_back(step->GetStepX() - left);
        dc->DrawLongPedalMultiV(left - GetPrevLength(), left, right, right + GetNextLength(), base, top,
                                notches.data(), static_cast<int>(notches.size()));
    }
    dc->RestoreColor(1);
}

void CLongPedalChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    for (CLongPedalStepChunk* step : m_steps)
        step->CreateEditShapePoints(pool, list, rect);
}

// ---------------------------------------------------------------------------
// The step

CLongPedalStepChunk::CLongPedalStepChunk(uint32_t id) : CLongChunkEnd(id, CLongPedalChunkData::kStepType) {}

CLongPedalStepChunk::~CLongPedalStepChunk()
{
    DestroyPedalVisiting(m_visiting);
    // The marker's destructor then leaves the pedal.
}

CLongPedalStepChunk* CLongPedalStepChunk::Create(CScoreOperator* op, CMeasure* measure, int position,
                                                 CLongPedalChunkData* data)
{
    if (measure == nullptr || data == nullptr)
        return nullptr;
    const uint32_t id = NewID(op, measure->GetStaff());
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkIns(measure, CLongPedalChunkData::kStepType, position, id, 0));
    else
        COpMeasureChunkIns::DoIt(CLongPedalChunkData::kStepType, id, measure, position, 0);
    auto* step = dynamic_cast<CLongPedalStepChunk*>(measure->FindChunkByID(id));
    if (step == nullptr)
        return nullptr;
    data->Associate(op, step);
    return step;
}

CLongPedalChunkData* CLongPedalStepChunk::GetPedal() const
{
    return static_cast<CLongPedalChunkData*>(GetOwner());
}

void CLongPedalStepChunk::SetPedal(CLongPedalChunkData* data)
{
    if (!GetCorrespondingMidiControls().empty())
        ScoreTwin().RemoveControllers(this, true);
    SetOwnerDirect(data);
    ReconvertControllers();
}

void CLongPedalStepChunk::ReconvertControllers()
{
    if (!GetCorrespondingMidiControls().empty())
        ScoreTwin().RemoveControllers(this, true);
    if (CMeasure* measure = GetMeasure())
        ScoreTwin().ConvertController(this, measure);
    for (CLongPedalStepVisitingChunk* visiting : m_visiting)
        if (CMeasure* measure = visiting->GetMeasure())
            ScoreTwin().ConvertController(visiting, measure);
}

bool CLongPedalStepChunk::IsFirst() const
{
    const CLongPedalChunkData* data = GetPedal();
    return data != nullptr && data->GetBegin() == this;
}

bool CLongPedalStepChunk::IsLast() const
{
    const CLongPedalChunkData* data = GetPedal();
    return data != nullptr && data->GetEnd() == this;
}

int CLongPedalStepChunk::GetStepX() const
{
    return StepX(GetMeasure(), GetLogicalPos());
}

void CLongPedalStepChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() == CLongPedalChunkData::kType)
        return;
    CMeasureChunk::ConnectSelfTo(object);
}

bool CLongPedalStepChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (CLongPedalChunkData* data = GetPedal())
        data->Deassociate(op, this);
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkDel(this));
    else
        COpMeasureChunkDel::DoIt(this);
    return true;
}

void CLongPedalStepChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    CLongPedalChunkData* data = GetPedal();
    if (handle == nullptr || data == nullptr)
        return;
    const int key = handle->GetSubIndex();
    if ((key & kHandleBase) != 0)
        data->SetBasePitchExOp(op, y);
    if ((key & kHandleHeight) != 0)
        data->SetProperty(op, kLongChunkMainValue, y - data->GetBasePitchEx());
    if ((key & kHandleStep) != 0)
        MoveToScreenPos(x - handle->m_nXOffset, handle->m_pStaff, op);
}

void CLongPedalStepChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    const CLongPedalChunkData* data = GetPedal();
    if (pool == nullptr || data == nullptr)
        return;
    const int x = GetStepX();
    const int base = data->GetBasePitchEx();
    const int height = data->GetHeight();
    const auto add = [&](int pitchEx, ESMoveType move, int key) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->Set(x, pitchEx, move, this, key);
        handle->m_nFlags |= CEditShapePoint::kRelativeX;
        if (rect != nullptr)
            handle->m_pStaff = rect->m_pStaff;
        list.push_back(index);
    };
    if (IsFirst() || IsLast()) {
        add(base, kMoveBoth, kHandleStep | kHandleBase);
        add(base + height, kMoveBoth, kHandleStep | kHandleHeight);
    } else {
        add(base + height / 2, kMoveHorizontal, kHandleStep);
    }
}

bool CLongPedalStepChunk::InsertSelfToMeasure(CMeasure* measure)
{
    const bool inserted = CLongChunkEnd::InsertSelfToMeasure(measure);
    VerifyVisiting();
    return inserted;
}

void CLongPedalStepChunk::SetLogicalPos(int position)
{
    CLongChunkEnd::SetLogicalPos(position);
    VerifyVisiting();
}

// --- Controller events.

const PedalEventPattern& CLongPedalStepChunk::GetPattern() const
{
    if (GetPedal() == nullptr)
        return kPedalNone;
    if (IsFirst())
        return kPedalPress;
    if (IsLast())
        return kPedalRelease;
    return kPedalRepress;
}

int CLongPedalStepChunk::GetEventCount()
{
    return GetPattern().count;
}

int CLongPedalStepChunk::GetControllerVoice(int index)
{
    return PedalEventVoice(GetPattern(), index);
}

int CLongPedalStepChunk::GetControllerNumber(int)
{
    return kSustainController;
}

int CLongPedalStepChunk::GetValue(int index)
{
    return PedalEventValue(GetPattern(), index);
}

unsigned CLongPedalStepChunk::GetMidiTimePos(int)
{
    return static_cast<unsigned>(GetTimePosFromPosition());
}

void CLongPedalStepChunk::OpSetMidiTimePos(CScoreOperator* op, int system, int, unsigned time)
{
    MovePedalToMidiTime(this, op, system, time);
}

// --- Visiting steps.

void CLongPedalStepChunk::VerifyVisiting()
{
    VerifyPedalVisiting(this, m_visiting, [this](CStaff* staff) { return CreateVisitingForStaff(staff); });
}

void CLongPedalStepChunk::RemoveIncorrectVisiting()
{
    RemoveIncorrectPedalVisiting(this, m_visiting);
}

void CLongPedalStepChunk::CreateMissingVisiting()
{
    CreateMissingPedalVisiting(this, m_visiting, [this](CStaff* staff) { return CreateVisitingForStaff(staff); });
}

CLongPedalStepVisitingChunk* CLongPedalStepChunk::CreateVisitingForStaff(CStaff* staff)
{
    CMeasure* target = PedalVisitingTarget(this, staff);
    if (target == nullptr)
        return nullptr;
    auto* visiting = new CLongPedalStepVisitingChunk(NewPedalVisitingID(this));
    AssignVisitingPedal(visiting);
    visiting->SetLogicalPos(GetLogicalPos());
    visiting->InsertSelfToMeasure(target);
    return visiting;
}

CLongPedalStepVisitingChunk* CLongPedalStepChunk::GetVisitingForStaff(const CStaff* staff) const
{
    return FindPedalVisiting(m_visiting, staff);
}

void CLongPedalStepChunk::AssignVisitingPedal(CLongPedalStepVisitingChunk* visiting)
{
    if (visiting == nullptr || std::find(m_visiting.begin(), m_visiting.end(), visiting) != m_visiting.end())
        return;
    if (CLongPedalStepChunk* former = visiting->GetStep(); former != nullptr && former != this)
        former->DeassignVisitingPedal(visiting);
    m_visiting.push_back(visiting);
    visiting->SetOwnerDirect(this);
}

void CLongPedalStepChunk::DeassignVisitingPedal(CLongPedalStepVisitingChunk* visiting)
{
    m_visiting.erase(std::remove(m_visiting.begin(), m_visiting.end(), visiting), m_visiting.end());
    if (visiting != nullptr && visiting->GetStep() == this)
        visiting->SetOwnerDirect(nullptr);
}

void CLongPedalStepChunk::FixVisitingPositions()
{
    FixPedalVisitingPositions(this, m_visiting);
}

// ---------------------------------------------------------------------------
// The visiting step

CLongPedalStepVisitingChunk::CLongPedalStepVisitingChunk(uint32_t id)
    : CMeasureChunk(id, CLongPedalChunkData::kVisitingType)
{
}

CLongPedalStepVisitingChunk::~CLongPedalStepVisitingChunk()
{
    if (m_pStep != nullptr)
        m_pStep->DeassignVisitingPedal(this);
}

int CLongPedalStepVisitingChunk::GetEventCount()
{
    return m_pStep != nullptr ? m_pStep->GetEventCount() : 0;
}

int CLongPedalStepVisitingChunk::GetControllerVoice(int index)
{
    return m_pStep != nullptr ? m_pStep->GetControllerVoice(index) : 0;
}

int CLongPedalStepVisitingChunk::GetControllerNumber(int index)
{
    return m_pStep != nullptr ? m_pStep->GetControllerNumber(index) : kSustainController;
}

int CLongPedalStepVisitingChunk::GetValue(int index)
{
    return m_pStep != nullptr ? m_pStep->GetValue(index) : kSustainReleased;
}

void CLongPedalStepVisitingChunk::OpSetValue(CScoreOperator* op, int index, int value)
{
    if (m_pStep != nullptr)
        m_pStep->OpSetValue(op, index, value);
}

unsigned CLongPedalStepVisitingChunk::GetMidiTimePos(int index)
{
    return m_pStep != nullptr ? m_pStep->GetMidiTimePos(index) : 0;
}

void CLongPedalStepVisitingChunk::OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time)
{
    if (m_pStep != nullptr)
        m_pStep->OpSetMidiTimePos(op, system, index, time);
}

} // namespace qn
