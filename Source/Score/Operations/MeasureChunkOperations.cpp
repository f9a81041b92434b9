#include "Score/Operations/MeasureChunkOperations.h"


#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <iterator>
#include <memory>
#include <utility>

namespace qn {

namespace {

constexpr int kJoinMove = 1;
constexpr int kJoinSimplePosPitch = 5;

// The classes the measure-chunk insertion creates, by type code.
struct MeasureChunkRow
{
    uint32_t type;
    CMeasureChunk* (*create)(uint32_t id, int subType);
};

constexpr MeasureChunkRow kMeasureChunkRows[] = {
    {CVerticalEventChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CVerticalEventChunk(id); }},
    {CClefChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CClefChunk(id); }},
    {CChanPressureChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CChanPressureChunk(id); }},
    {CKeyPressureChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CKeyPressureChunk(id); }},
    {CControlEvChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CControlEvChunk(id); }},
    {CPitchBendChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CPitchBendChunk(id); }},
    {CProgramChangeChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CProgramChangeChunk(id); }},
    {CMetaEvChunk::kType, [](uint32_t id, int sub) -> CMeasureChunk* { return new CMetaEvChunk(id, sub); }},
    {CSysExEvChunk::kType, [](uint32_t id, int sub) -> CMeasureChunk* { return new CSysExEvChunk(id, sub); }},
    {CLongPedalChunkData::kStepType, [](uint32_t id, int) -> CMeasureChunk* { return new CLongPedalStepChunk(id); }},
    {CTempoMarkChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CTempoMarkChunk(id); }},
    {CTempoRubatoChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CTempoRubatoChunk(id); }},
    {CTextChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CTextChunk(id); }},
    {CRehearsalChunk::kType, [](uint32_t id, int) -> CMeasureChunk* { return new CRehearsalChunk(id); }},
};

// The simple measure symbols of a kind, by type code; a rehearsal mark's
// kind is its number (the mark '1' + kind).
struct SimpleChunkRow
{
    uint32_t type;
    CMeasureSimplePosChunk* (*create)(uint32_t id, int kind);
};

constexpr SimpleChunkRow kSimpleChunkRows[] = {
    {CDynaSymbolChunk::kType, [](uint32_t id, int kind) -> CMeasureSimplePosChunk* { return new CDynaSymbolChunk(id, kind); }},
    {CExpressionChunk::kType, [](uint32_t id, int) -> CMeasureSimplePosChunk* { return new CExpressionChunk(id); }},
    {CBreathChunk::kType, [](uint32_t id, int) -> CMeasureSimplePosChunk* { return new CBreathChunk(id); }},
    {CPedalChunk::kType, [](uint32_t id, int kind) -> CMeasureSimplePosChunk* { return new CPedalChunk(id, kind); }},
    {CTempoSymbolChunk::kType, [](uint32_t id, int kind) -> CMeasureSimplePosChunk* { return new CTempoSymbolChunk(id, kind); }},
    {CRehearsalChunk::kType, [](uint32_t id, int kind) -> CMeasureSimplePosChunk* { return new CRehearsalChunk(id, kind); }},
};

CMeasureChunk* Chunk(const CScoreAtomOperation& op)
{
    return dynamic_cast<CMeasureChunk*>(op.GetChunkPtr(CScoreAtomOperation::kChunk));
}

} // namespace

// ---------------------------------------------------------------------------
// Insertion and deletion

COpMeasureChunkIns::COpMeasureChunkIns(CMeasure* measure, uint32_t type, int position, uint32_t id, int subType)
    : m_nPosition(position), m_nType(type), m_nSubType(subType)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    m_nChunkDepth = 0;
}

COperation* COpMeasureChunkIns::CreateInverted()
{
    auto* inverse = new COpMeasureChunkDel();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 1;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nType = m_nType;
    inverse->m_nSubType = m_nSubType;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpMeasureChunkIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(m_nType, m_nIDs[kChunk], GetMeasurePtr(), m_nPosition, m_nSubType, m_nRank);
}

bool COpMeasureChunkIns::CreatesType(uint32_t type)
{
    for (const MeasureChunkRow& row : kMeasureChunkRows)
        if (row.type == type)
            return true;
    return false;
}

bool COpMeasureChunkIns::DoIt(uint32_t type, uint32_t id, CMeasure* measure, int position, int subType, int rank)
{
    if (measure == nullptr)
        return false;
    for (const MeasureChunkRow& row : kMeasureChunkRows) {
        if (row.type != type)
            continue;
        CMeasureChunk* chunk = row.create(id, subType);
        chunk->SetLogicalPos(position);
        measure->PlaceAtRank(chunk, rank);
        return true;
    }
    return false;
}

COpMeasureChunkDel::COpMeasureChunkDel(CMeasureChunk* chunk)
{
    SetChunkPath(chunk);
    if (chunk != nullptr) {
        m_nPosition = chunk->GetLogicalPos();
        m_nType = chunk->GetType();
        m_nSubType = chunk->GetChunkSubType();
        m_nRank = RankOf(chunk);
    }
}

COperation* COpMeasureChunkDel::CreateInverted()
{
    auto* inverse = new COpMeasureChunkIns();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 0;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nType = m_nType;
    inverse->m_nSubType = m_nSubType;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpMeasureChunkDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    if (chunk == nullptr)
        return false;
    m_nRank = RankOf(chunk);
    DoIt(chunk);
    // The chunk is gone: the next execution finds it again by identifier.
    RemovePointers();
    return true;
}

bool COpMeasureChunkDel::DoIt(CMeasureChunk* chunk)
{
    if (chunk == nullptr)
        return false;
    if (CMeasure* measure = chunk->GetMeasure())
        chunk->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete chunk;
    return true;
}

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(CMeasure* measure, uint32_t type, int kind, uint32_t id,
                                                   int position)
    : m_nType(type), m_nKind(kind), m_nPosition(position)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    m_nChunkDepth = 0;
}

COperation* COpSimpleMeasureChunkIns::CreateInverted()
{
    auto* inverse = new COpSimpleMeasureChunkDel();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 1;
    inverse->m_nType = m_nType;
    inverse->m_nKind = m_nKind;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpSimpleMeasureChunkIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nType, m_nKind, m_nIDs[kChunk], m_nPosition, m_nRank);
}

bool COpSimpleMeasureChunkIns::DoIt(CMeasure* measure, uint32_t type, int kind, uint32_t id, int position, int rank)
{
    if (measure == nullptr || type == 0)
        return false;
    for (const SimpleChunkRow& row : kSimpleChunkRows) {
        if (row.type != type || row.create == nullptr)
            continue;
        CMeasureSimplePosChunk* chunk = row.create(id, kind);
        chunk->SetLogicalPos(position);
        measure->PlaceAtRank(chunk, rank);
        // A dynamic mark changes what is in force from here on.
        if (CStaff* staff = measure->GetStaff())
            staff->RecalculateDynamicsInfoFrom(measure);
        return true;
    }
    return false;
}

COpSimpleMeasureChunkDel::COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk)
{
    SetChunkPath(chunk);
    if (chunk != nullptr) {
        m_nType = chunk->GetType();
        m_nKind = chunk->GetKind();
        m_nPosition = chunk->GetLogicalPos();
        m_nRank = RankOf(chunk);
    }
}

COperation* COpSimpleMeasureChunkDel::CreateInverted()
{
    auto* inverse = new COpSimpleMeasureChunkIns();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 0;
    inverse->m_nType = m_nType;
    inverse->m_nKind = m_nKind;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

bool COpSimpleMeasureChunkDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    if (chunk == nullptr)
        return false;
    CMeasure* measure = chunk->GetMeasure();
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    m_nRank = RankOf(chunk);
    COpMeasureChunkDel::DoIt(chunk);
    RemovePointers();
    if (staff != nullptr)
        staff->RecalculateDynamicsInfoFrom(measure);
    return true;
}

// ---------------------------------------------------------------------------
// Moves

COpMeasureChunkMove::COpMeasureChunkMove()
{
    m_nJoinKind = kJoinMove;
}

COpMeasureChunkMove::COpMeasureChunkMove(CMeasureChunk* chunk, int position) : COpMeasureChunkMove()
{
    SetChunkPath(chunk);
    m_nNewPosition = position;
    if (chunk != nullptr)
        m_nOldPosition = chunk->GetLogicalPos();
}

COperation* COpMeasureChunkMove::CreateInverted()
{
    auto* inverse = new COpMeasureChunkMove();
    CopyPathTo(*inverse);
    inverse->m_nOldPosition = m_nNewPosition;
    inverse->m_nNewPosition = m_nOldPosition;
    inverse->m_nRank = m_nSourceRank;
    inverse->m_bAmongOthers = m_bAmongOthers;
    return inverse;
}

namespace {

// Whether another chunk of the file (not a copy) stands at the chunk's
// position in its measure.
bool SharesItsPlace(const CMeasureChunk* chunk)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return false;
    const int position = chunk->GetLogicalPos();
    const auto sharedToward = [&](auto step) {
        for (const CMeasureChunk* other = step(chunk); other != nullptr && other->GetLogicalPos() == position;
             other = step(other))
            if (!CMeasure::IsCopyOfAnother(other))
                return true;
        return false;
    };
    return sharedToward([measure](const CMeasureChunk* c) { return measure->GetPrevChunk(c); }) ||
           sharedToward([measure](const CMeasureChunk* c) { return measure->GetNextChunk(c); });
}

} // namespace

bool COpMeasureChunkMove::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    m_nSourceRank = chunk != nullptr ? RankOf(chunk) : -1;
    const bool sharedBefore = SharesItsPlace(chunk);
    const bool done = DoIt(chunk, m_nNewPosition, m_nRank);
    m_bAmongOthers = sharedBefore || SharesItsPlace(chunk);
    return done;
}

bool COpMeasureChunkMove::DoIt(CMeasureChunk* chunk, int position, int rank)
{
    if (chunk == nullptr)
        return false;
    CMeasure* measure = chunk->GetMeasure();
    const CMeasureChunk* before = measure != nullptr ? measure->GetPrevChunk(chunk) : nullptr;
    const CMeasureChunk* after = measure != nullptr ? measure->GetNextChunk(chunk) : nullptr;
    const bool placeChanged = chunk->GetLogicalPos() != position;
    chunk->SetLogicalPos(position);
    if (measure != nullptr) {
        measure->SortChunks();
        if (rank >= 0)
            measure->SetRank(chunk, rank);
        measure->SetupClefAndSignaturesinVEs();
        measure->SetupTimePositions(false);
        // The symbols timed by their place between the events (pedal steps
        // and their copies, tempo marks) play elsewhere when one of them or
        // an event beside them moves, also where the re-timing above had
        // nothing to walk again (a spacing run that keeps the order).
        if (placeChanged && ScoreTwin().MarkMeasure(measure, false))
            measure->MarkPedalCopiesForRecalculation();
        // A chunk that passed another (an event past a crescendo's begin or
        // a dynamic mark) changes which stems the spanning symbols there
        // hold and the loudness the event plays at.
        if (measure->GetPrevChunk(chunk) != before || measure->GetNextChunk(chunk) != after) {
            // (A score still being built, with no twin yet, sets its
            // dynamics up as a whole when it is done.)
            CStaff* staff = measure->GetStaff();
            if (staff != nullptr && staff->HasTrackTwin()) {
                if (chunk->GetType() == CVerticalEventChunk::kType)
                    measure->SetupDynamicsOf(static_cast<CVerticalEventChunk*>(chunk));
                // A mark that passed events changes what they play at, and
                // one that passed another mark the loudness the measure
                // hands on to the next.
                else if (chunk->GetType() == CDynaSymbolChunk::kType)
                    staff->RecalculateDynamicsInfoFrom(measure);
            }
            ScoreTwin().ReassociateSpanningSymbols(measure);
        }
    }
    return true;
}

bool COpMeasureChunkMove::IsJoinableWith(COperation* newer)
{
    auto* move = dynamic_cast<COpMeasureChunkMove*>(newer);
    return move != nullptr && IsTheSameKind(move) && move->m_nOldPosition == m_nNewPosition;
}

bool COpMeasureChunkMove::JoinsAcrossOtherChanges(COperation* newer)
{
    auto* move = dynamic_cast<COpMeasureChunkMove*>(newer);
    return move != nullptr && !m_bAmongOthers && !move->m_bAmongOthers;
}

bool COpMeasureChunkMove::JoinWith(COperation* newer)
{
    auto* move = dynamic_cast<COpMeasureChunkMove*>(newer);
    if (move == nullptr)
        return false;
    m_bAmongOthers = m_bAmongOthers || move->m_bAmongOthers;
    // Among chunks of one position the chunk keeps the place a later step
    // to another position left it in, which depends on where it came from:
    // a redo of the joined move from the first position puts it there
    // again.  A step that stays where it is changes no place (and its rank
    // would count chunks that the redo has not brought there yet).
    const bool moved = move->m_nOldPosition != move->m_nNewPosition;
    m_nNewPosition = move->m_nNewPosition;
    delete move;
    if (moved && EnsurePointers())
        if (CMeasureChunk* chunk = Chunk(*this))
            m_nRank = RankOf(chunk);
    return true;
}

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* target)
{
    SetChunkPath(chunk);
    SetMeasure(target, m_nTargetIDs, m_pTargetPointers);
    m_nSourceRank = RankOf(chunk);
}

COperation* COpMeasureChunkChangeMeasure::CreateInverted()
{
    auto* inverse = new COpMeasureChunkChangeMeasure();
    CopyPathTo(*inverse);
    // The chunk goes back: the two measure paths change places.
    for (int level = kPart; level <= kMeasure; ++level) {
        inverse->m_nIDs[static_cast<std::size_t>(level)] = m_nTargetIDs[static_cast<std::size_t>(level)];
        inverse->m_nTargetIDs[static_cast<std::size_t>(level)] = m_nIDs[static_cast<std::size_t>(level)];
    }
    inverse->m_nRank = m_nSourceRank;
    return inverse;
}

bool COpMeasureChunkChangeMeasure::Execute()
{
    if (!EnsurePointers())
        return false;
    if (!FindPointers(m_pScore, m_nTargetIDs, m_pTargetPointers))
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    auto* target = static_cast<CMeasure*>(m_pTargetPointers[kMeasure]);
    if (chunk == nullptr || target == nullptr)
        return false;
    m_nSourceRank = RankOf(chunk);
    DoIt(chunk, target, m_nRank);
    // The chunk now lies in the target: its own path is stale.
    InvalidatePointers();
    return true;
}

bool COpMeasureChunkChangeMeasure::DoIt(CMeasureChunk* chunk, CMeasure* target, int rank)
{
    if (chunk == nullptr || target == nullptr)
        return false;
    CMeasure* present = chunk->GetMeasure();
    if (present != nullptr)
        chunk->RemoveSelfFromMeasure(present, false, nullptr);
    target->PlaceAtRank(chunk, rank);
    // A dynamic mark changes the loudness in force from both measures on:
    // each is set up again in staff order (the later one's start follows
    // from the earlier one's end, and its own marks changed too).
    if (chunk->GetType() == CDynaSymbolChunk::kType) {
        CMeasure* first = present != nullptr ? present : target;
        CMeasure* second = target;
        if (CStaff* staff = first->GetStaff(); staff != nullptr && staff == second->GetStaff() &&
                                               staff->FindMeasure(second) < staff->FindMeasure(first))
            std::swap(first, second);
        for (CMeasure* measure : {first, second})
            if (CStaff* staff = measure->GetStaff())
                staff->RecalculateDynamicsInfoFrom(measure);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Values

COpMeasureChunkSetUncommonName::COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, const CString& name)
    : m_strNewName(name)
{
    SetChunkPath(chunk);
    if (chunk != nullptr)
        m_strOldName = chunk->GetUncommonName();
}

COperation* COpMeasureChunkSetUncommonName::CreateInverted()
{
    auto* inverse = new COpMeasureChunkSetUncommonName();
    CopyPathTo(*inverse);
    inverse->m_strNewName = m_strOldName;
    inverse->m_strOldName = m_strNewName;
    return inverse;
}

bool COpMeasureChunkSetUncommonName::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    if (chunk == nullptr)
        return false;
    chunk->SetUncommonNameDirect(m_strNewName);
    return true;
}

COpMeasureChunkSimplePosPitch::COpMeasureChunkSimplePosPitch()
{
    m_nJoinKind = kJoinSimplePosPitch;
}

COpMeasureChunkSimplePosPitch::COpMeasureChunkSimplePosPitch(CMeasureSimplePosChunk* chunk, int pitchEx)
    : COpMeasureChunkSimplePosPitch()
{
    SetChunkPath(chunk);
    m_nNewPitch = pitchEx;
    if (chunk != nullptr)
        m_nOldPitch = chunk->GetBasePitchEx();
}

COperation* COpMeasureChunkSimplePosPitch::CreateInverted()
{
    auto* inverse = new COpMeasureChunkSimplePosPitch();
    CopyPathTo(*inverse);
    inverse->m_nNewPitch = m_nOldPitch;
    inverse->m_nOldPitch = m_nNewPitch;
    return inverse;
}

bool COpMeasureChunkSimplePosPitch::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CMeasureSimplePosChunk*>(Chunk(*this)), m_nNewPitch);
}

bool COpMeasureChunkSimplePosPitch::DoIt(CMeasureSimplePosChunk* chunk, int pitchEx)
{
    if (chunk == nullptr)
        return false;
    chunk->SetBasePitchExDirect(pitchEx);
    return true;
}

bool COpMeasureChunkSimplePosPitch::IsJoinableWith(COperation* newer)
{
    auto* pitch = dynamic_cast<COpMeasureChunkSimplePosPitch*>(newer);
    return pitch != nullptr && IsTheSameKind(pitch) && pitch->m_nOldPitch == m_nNewPitch;
}

bool COpMeasureChunkSimplePosPitch::JoinWith(COperation* newer)
{
    auto* pitch = dynamic_cast<COpMeasureChunkSimplePosPitch*>(newer);
    if (pitch == nullptr)
        return false;
    m_nNewPitch = pitch->m_nNewPitch;
    delete pitch;
    return true;
}

COpHideChunk::COpHideChunk(CMeasureChunk* chunk, bool hide) : m_bNewHidden(hide)
{
    SetChunkPath(chunk);
    if (chunk != nullptr)
        m_bOldHidden = chunk->IsHidden();
}

COperation* COpHideChunk::CreateInverted()
{
    auto* inverse = new COpHideChunk();
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

bool COpHideChunk::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasureChunk* chunk = Chunk(*this);
    if (chunk == nullptr)
        return false;
    chunk->SetHiddenDirect(m_bNewHidden);
    return true;
}

COpHideDurationChunk::COpHideDurationChunk(CDurationChunk* chunk, bool hide) : m_bNewHidden(hide)
{
    SetDurationPath(chunk);
    if (chunk != nullptr)
        m_bOldHidden = chunk->IsHidden();
}

COperation* COpHideDurationChunk::CreateInverted()
{
    auto* inverse = new COpHideDurationChunk();
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

bool COpHideDurationChunk::Execute()
{
    if (!EnsurePointers())
        return false;
    CChunk* chunk = GetChunkPtr(kSubChunk);
    if (chunk == nullptr)
        return false;
    chunk->SetHiddenDirect(m_bNewHidden);
    return true;
}

} // namespace qn
