#include "Score/Chunks/RestChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Structure/Measure.h"

namespace qn {

namespace {

constexpr int kStepEx = 256;
constexpr int kOwnStaffEx = 0x08000000;  // the own-staff band of an extended pitch
constexpr int kTabulatureVoiceMargin = 1280;
constexpr int kDefaultFermataValue = 50;

// Commands of the rest: the note values, the dots, the fermata.
constexpr unsigned kRestCommandBase = 16421;  // + value: "Rest 2/1" 16422 ... "Rest 1/128" 16430
constexpr unsigned kFirstRestCommand = 16422;
constexpr unsigned kLastRestCommand = 16430;
constexpr unsigned kQuarterNoteCommand = 16403;
constexpr unsigned kDotCommand = 16432;
constexpr unsigned kDoubleDotCommand = 16433;
constexpr unsigned kFermataCommand = 16439;
constexpr unsigned kFirstTupletCommand = 16498;  // duplet ... custom rhythmic group 16503
constexpr unsigned kLastTupletCommand = 16503;
constexpr unsigned kSeptupletCommand = 16561;

constexpr unsigned kOptionAlways = 0x2;
constexpr unsigned kModesAccepting = 0x100000 | 0x400 | 0x100;

bool IsRestCommand(unsigned command)
{
    return command >= kFirstRestCommand && command <= kLastRestCommand;
}

} // namespace

CRestChunk::CRestChunk(uint32_t id, ENF_DURATION value, int dots) : CDurationChunk(kType, id, value, dots) {}

CRestChunk* CRestChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int voice, ENF_DURATION value)
{
    if (event == nullptr || op == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (id == 0)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStemIns(event, voice, kType, value, id));
    else
        COpStemIns::DoIt(event, voice, kType, value, id);
    return dynamic_cast<CRestChunk*>(event->FindSubChunkByID(id));
}

const RestSize& CRestChunk::SizeOf(int value)
{
    return kRestSizes[value >= kBreve && value <= k128th ? value : 0];
}

void CRestChunk::SetBasePitchDirect(int pitch)
{
    m_nBasePitch = pitch;
    if (GetVe() != nullptr)
        GetVe()->ManageStemPositions();
}

void CRestChunk::SetBasePitch(CScoreOperator* op, int pitch)
{
    if (!OperatorRecords(op)) {
        COpRestBasePitch::DoIt(this, pitch);
        return;
    }
    op->ExecuteAtom(new COpRestBasePitch(this, pitch));
}

int CRestChunk::GetUpEnd(bool) const
{
    return m_nBasePitch * kStepEx + SizeOf(GetDuration()).up;
}

int CRestChunk::GetDownEnd(bool) const
{
    return m_nBasePitch * kStepEx - SizeOf(GetDuration()).down;
}

bool CRestChunk::IsVisitingUp() const
{
    return (m_nBasePitch & kPitchBandMask) == kPitchStaffAbove;
}

bool CRestChunk::IsVisitingDown() const
{
    return (m_nBasePitch & kPitchBandMask) == kPitchStaffBelow;
}

bool CRestChunk::IsNotVisiting() const
{
    return (m_nBasePitch & kPitchBandMask) == kPitchOwnStaff;
}

int CRestChunk::CalculateRightSize() const
{
    return GetShift() + GetWidth();
}

bool CRestChunk::OnTablature() const
{
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr && measure->IsTabulatureMeasure();
}

void CRestChunk::CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                          std::vector<int>& list)
{
    if (pool == nullptr)
        return;
    const CStaffRect* owner = pool->Get(eventRect);
    CENFStaff* staff = owner != nullptr ? owner->m_pStaff : nullptr;
    const int eventX = GetVe() != nullptr ? GetVe()->GetCurrentPos() : 0;

    auto add = [&](int left, int top, int right, int bottom, unsigned kind) {
        const int index = pool->TakeFree();
        CStaffRect* rect = pool->Get(index);
        rect->Set(this, left, top, right, bottom, left);
        rect->m_nFlags = kind;
        rect->m_pStaff = staff;
        AddRect(pool, index);
        list.push_back(index);
        const CStaffRect copy = *rect;
        if (CStaffRect* event = pool->Get(eventRect))
            event->UnionRect(copy);
    };

    if (OnTablature()) {
        const CMeasure* measure = GetParentMeasure();
        const int centre = x + eventX;
        const int half = 9 * lineDistance / 16;
        const int bottom = measure->GetBottomLinePitch() * kStepEx;
        const int top = (measure->GetBottomLinePitch() + 2 * measure->GetNumStaffLines() - 2) * kStepEx;
        if (GetVoice() == 0)
            add(centre - half, (top + kTabulatureVoiceMargin) | kOwnStaffEx, centre + half, bottom | kOwnStaffEx, 0);
        else
            add(centre - half, top | kOwnStaffEx, centre + half, (bottom - kTabulatureVoiceMargin) | kOwnStaffEx, 0);
        return;
    }

    const int w = 9 * lineDistance / 8;
    int left = x + eventX + w * GetShift() / 4;
    int right = left + w / 2;
    switch (GetDuration()) {
    case kBreve:
    case k32nd:
    case k64th:
    case k128th:
        right = left + w * 6 / 4;
        break;
    case kWhole:
        // A whole rest alone in its event is centred on the event.
        if (GetVe() != nullptr && GetVe()->GetVoicesCount(false) == 1)
            left -= w;
        right = left + 2 * w;
        break;
    case kHalf:
        right = left + 2 * w;
        break;
    case kQuarter:
    case kEighth:
    case k16th:
        right = left + w;
        break;
    default:
        break;
    }
    const int up = GetUpEnd(false);
    const int down = GetDownEnd(false);
    add(left, up, right, down, 0);
    if (GetFermata() < 0)
        add(left, up + 1536, right, up + 512, CStaffRect::kTopArticulationZone);
    else if (GetFermata() > 0)
        add(left, down - 512, right, down - 1536, CStaffRect::kBottomArticulationZone);
}

void CRestChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || IsRectInZone(rect, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone))
        return;
    const CStaffRect* staffRect = GetSingleStaffRect();
    if (staffRect == nullptr)
        return;
    unsigned colour = flags;
    if (IsSelected())
        colour |= CScoreDC::kStateSelected;
    if (IsHidden())
        colour |= CScoreDC::kStateHidden;

    if (OnTablature()) {
        if ((flags & kDrawOnOwnStaff) == 0 || dc->SuppressesTabulatureRests())
            return;
        dc->SetDefaultColor(colour | CScoreDC::kStateHidden, GetVoice(), 0);
        dc->DrawTabulatureRest(staffRect->m_nLeft, GetUsableDuration(), GetUsableDots(), GetVoice() == 0);
        dc->RestoreColor(1);
        return;
    }

    dc->SetDefaultColor(colour, GetVoice(), 0);
    const int value = GetUsableDuration();
    dc->DrawRest(staffRect->m_nLeft, value, m_nBasePitch);
    if (GetNumDots() > 0) {
        const int lineDistance = LineDistanceFor(staffRect);
        int offset = lineDistance / 4;
        if (value <= kHalf)
            offset = lineDistance * 3 / 4;
        else if (value <= k16th)
            offset = lineDistance / 2;
        else if (value == k32nd)
            offset = 0;
        const int position = m_nBasePitch + 1 + (value > k16th ? 2 : 0);
        dc->DrawStemDots(staffRect->m_nRight + offset, GetUsableDots(), 1, &position);
    }
    if (GetFermata() != 0)
        dc->DrawStemArticulation((staffRect->m_nLeft + staffRect->m_nRight) / 2, (GetUpEnd(false) >> 8) + 2,
                                 (GetDownEnd(false) >> 8) - 4, CStemArticulation(), GetFermata());
    dc->RestoreColor(1);
}

void CRestChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || OnTablature())
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set((rect->m_nLeft + rect->m_nRight) / 2, m_nBasePitch << 8, kMoveVertical, this, kHandleBasePitch);
    list.push_back(index);
}

void CRestChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandleBasePitch)
        return;
    SetBasePitch(op, y >> 8);
}

void CRestChunk::MassPitchChange(CScoreOperator* op, int delta, int)
{
    SetBasePitch(op, m_nBasePitch + delta);
}

bool CRestChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    const bool records = OperatorRecords(op);
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone | CStaffRect::kBottomArticulationZone)) {
        if (records)
            op->BeginOperation(kCaptionDeleteArticulation);
        SetFermata(op, 0);
        if (records)
            op->FinishOperation();
        return true;
    }
    if (!records) {
        COpStemDel::DoIt(this);
        return true;
    }
    op->BeginOperation(kCaptionDeleteRest);
    // What a re-created rest lacks comes back through these changes'
    // inverses; the fixed voice too, which would otherwise be lost.
    SetProperty(op, kStemParamDots, 0);
    SetDrawPriority(op, 0);
    SetFermata(op, 0);
    SetProperty(op, kStemParamFermataValue, kDefaultFermataValue);
    if (IsHidden())
        SetHidden(op, false);
    DefaultVoice(op);
    SetBasePitch(op, kDefaultBasePitch);
    op->ExecuteAtom(new COpStemDel(this));
    op->FinishOperation();
    return true;
}

bool CRestChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAlways) != 0)
        return true;
    if ((mode & kModeInsert) != 0) {
        if (IsRestCommand(command))
            return static_cast<int>(command - kRestCommandBase) != GetDuration();
        if (command == kDotCommand || command == kDoubleDotCommand)
            return GetNumDots() < kMaxDots;
        if (command == kFermataCommand || (command >= kFirstTupletCommand && command <= kLastTupletCommand) ||
            command == kSeptupletCommand)
            return true;
    }
    if ((mode & kModeDelete) != 0) {
        if (command == 0 || IsRestCommand(command))
            return true;
        if (command == kDotCommand || command == kDoubleDotCommand)
            return GetNumDots() > 0;
        if (command == kFermataCommand)
            return GetFermata() != 0;
    }
    if ((mode & kModesAccepting) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

unsigned CRestChunk::GetMainCommand(CStaffRect* rect)
{
    if (IsRectInZone(rect, CStaffRect::kTopArticulationZone))
        return GetFermata() < 0 ? kFermataCommand : 0;
    if (IsRectInZone(rect, CStaffRect::kBottomArticulationZone))
        return GetFermata() > 0 ? kFermataCommand : 0;
    const int value = GetDuration();
    return value >= kBreve && value <= k128th ? kRestCommandBase + static_cast<unsigned>(value) : kQuarterNoteCommand;
}

unsigned CRestChunk::GetSubCommand1(CStaffRect*)
{
    if (GetNumDots() == 0)
        return 0;
    return GetNumDots() == 2 ? kDoubleDotCommand : kDotCommand;
}

CRestChunk* CRestChunk::PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice,
                                                            CScoreOperator* op, CPasteAssociationsMap* associations,
                                                            const ClipboardData*)
{
    CRestChunk* rest = Create(op, event, voice, GetDuration());
    if (rest == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), rest});
    rest->SetProperty(op, kStemParamDots, GetNumDots());
    rest->SetDrawPriority(op, GetDrawPriority());
    rest->SetFermata(op, static_cast<signed char>(GetFermata()));
    rest->SetProperty(op, kStemParamFermataValue, GetFermataValue());
    rest->SetBasePitch(op, m_nBasePitch);
    return rest;
}

void CRestChunk::Load(CENFLoader& loader)
{
    CDurationChunk::Load(loader);
    m_nBasePitch = GetENFNumber<int32_t>(loader);
}

void CRestChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CDurationChunk::SaveContents(saver, copyMode);
    PutENFNumber<int32_t>(saver, m_nBasePitch);
}

} // namespace qn
