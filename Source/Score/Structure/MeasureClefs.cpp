// The clefs, key signature and dynamics a measure keeps in force: which
// clef governs a position, the clef edits of the measure's start and of a
// range, the removal of repeated clefs, the widths at the start of a
// system, and the dynamics handed to the vertical events.
#include "Score/Structure/Measure.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// "Show clefs": 0 in all systems, 1 in the first system only.
constexpr unsigned kShowClefsProperty = 8254;
constexpr int kShowClefsFirstSystemOnly = 1;
constexpr unsigned kCaptionInsertClef = 44070;  // "Insert clef"
constexpr int kMeasureEnd = 32768;

bool IsEvent(const CMeasureChunk* chunk)
{
    return chunk->GetType() == CVerticalEventChunk::kType || chunk->GetType() == CVisitingVe::kType;
}

// The type a clef scan answers: the clef's, the treble clef for none.
ClefType TypeOf(const CClefChunk* clef)
{
    return clef != nullptr ? clef->GetClefType() : kClefTreble;
}

// The clef that governs the position: the last clef chunk at or before it,
// else the beginning clef.  (GetClefForPos answers the clef a chunk placed
// at the position would meet, which may lie after it.)
CClefChunk* ClefInForceAt(const CMeasure& measure, int position)
{
    CClefChunk* clef = measure.GetBeginingClef();
    for (CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetLogicalPos() > position)
            break;
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<CClefChunk*>(chunk);
    }
    return clef;
}

CScoreIdGenerator* GeneratorOf(const CMeasure& measure)
{
    CSystemManager* manager = measure.GetSystemManager();
    return manager != nullptr ? &manager->GetIDGenerator() : nullptr;
}

// A clef of the type at the position, through the operator.
CClefChunk* InsertTypedClef(CScoreOperator* op, CMeasure* measure, int position, ClefType type)
{
    CClefChunk* clef = CClefChunk::InsertClef(op, measure, position, NewScoreID(op, GeneratorOf(*measure)));
    if (clef != nullptr)
        clef->SetClefType(op, type);
    return clef;
}

} // namespace

bool CMeasure::RemoveClefReferences(CClefChunk* clef)
{
    bool all = true;
    for (CMeasureChunk* chunk : m_chunks) {
        if (!IsEvent(chunk))
            continue;
        auto* event = static_cast<CVeBaseChunk*>(chunk);
        if (event->GetOwnClef() == clef)
            event->SetClef(nullptr);
        else
            all = false;
    }
    return all;
}

void CMeasure::SetupDynamicsInVEs()
{
    CDynaSymbolChunk* current = m_pBeginingDynamics;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CDynaSymbolChunk::kType)
            current = static_cast<CDynaSymbolChunk*>(chunk);
        else if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->SetDyna(current);
    }
    ScoreTwin().MarkMeasure(this, false);
}

void CMeasure::SetupDynamicsOf(CVerticalEventChunk* event)
{
    // Filing events one by one into a long measure without dynamics would
    // otherwise walk the list up to each of them.
    if (m_nListedDynamics <= 0) {
        if (Contains(event))
            event->SetDyna(m_pBeginingDynamics);
        return;
    }
    CDynaSymbolChunk* current = m_pBeginingDynamics;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk == event) {
            event->SetDyna(current);
            return;
        }
        if (chunk->GetType() == CDynaSymbolChunk::kType)
            current = static_cast<CDynaSymbolChunk*>(chunk);
    }
}

bool CMeasure::RemoveDynamicsReferences(CDynaSymbolChunk* dynamics)
{
    bool all = true;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (event->GetDyna() == dynamics)
            event->SetDyna(nullptr);
        else
            all = false;
    }
    return all;
}

CDynaSymbolChunk* CMeasure::SetupDyna(CDynaSymbolChunk* carried)
{
    SetBeginingDynamics(carried);
    CMeasureChunk* last = GetLastChunk(CDynaSymbolChunk::kType);
    SetEndingDynamics(last != nullptr ? static_cast<CDynaSymbolChunk*>(last) : carried);
    SetupDynamicsInVEs();
    return m_pEndingDynamics;
}

CClefChunk* CMeasure::GetClefForPos(int position) const
{
    // A long list known in order answers from its clefs: the first clef
    // past the position when no other chunk stands between the position
    // and it, else the last clef at or before the position.
    if (m_pChunkIndex && ChunksKnownInOrder()) {
        const std::vector<CMeasureChunk*>& clefs = ChunksOfTypeInOrder(CClefChunk::kType);
        const auto past = std::upper_bound(clefs.begin(), clefs.end(), position,
                                           [](int value, const CMeasureChunk* each) { return value < each->GetLogicalPos(); });
        ChunkIterator at;
        if (past == clefs.end() || FindIndexed(*past, at)) {
            if (past != clefs.end() && (at == m_chunks.begin() || (*std::prev(at))->GetLogicalPos() <= position))
                return static_cast<CClefChunk*>(*past);
            return past == clefs.begin() ? m_pBeginingClef : static_cast<CClefChunk*>(*std::prev(past));
        }
    }
    CClefChunk* clef = m_pBeginingClef;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<CClefChunk*>(chunk);
        if (chunk->GetLogicalPos() > position)
            break;
    }
    return clef;
}

CClefChunk* CMeasure::GetZeroClef() const
{
    for (CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CClefChunk::kType && chunk->GetLogicalPos() == 0)
            return static_cast<CClefChunk*>(chunk);
    return nullptr;
}

CClefChunk* CMeasure::InsertBeginingClef(CClefChunk* model, uint32_t id)
{
    if (model == nullptr || FindChunkByID(id) != nullptr)
        return nullptr;
    auto* clef = new CClefChunk(id, model->GetClefType());
    // A tablature's tuning goes with its clef: the notes after it keep
    // their sounding pitches.
    const std::vector<int> pitches = model->GetStringPitches();
    for (int string = 0; string < static_cast<int>(pitches.size()); ++string)
        clef->SetMidiPitchForTabulatureStringDirect(string, pitches[static_cast<std::size_t>(string)]);
    clef->SetLogicalPos(0);
    if (!clef->InsertSelfToMeasure(this)) {
        delete clef;
        return nullptr;
    }
    SetupClefs(clef);
    return clef;
}

CClefChunk* CMeasure::SetBeginingClef(CScoreOperator* op, ClefType type)
{
    CClefChunk* clef = m_pBeginingClef;
    if (clef != nullptr && clef->GetClefType() == type)
        return clef;
    if (op != nullptr)
        op->BeginOperation(kCaptionInsertClef);
    // The measure's own clef changes; a clef carried in from an earlier
    // measure stays theirs, and a clef of the measure's own starts here.
    if (clef != nullptr && clef->GetMeasure() == this)
        clef->SetClefType(op, type);
    else
        clef = InsertTypedClef(op, this, 0, type);
    if (op != nullptr)
        op->FinishOperation();
    return clef;
}

CClefChunk* CMeasure::SetClefForRange(CScoreOperator* op, ClefType type, int from, int to)
{
    const int start = from == -1 ? 0 : from;
    const bool toEnd = to == kMeasureEnd || to == -1;
    const int end = toEnd ? kMeasureEnd : to;
    CMeasure* next = toEnd ? GetNextMeasure() : nullptr;
    ClefType restore = kClefTreble;
    if (toEnd) {
        const CClefChunk* after = next != nullptr ? ClefInForceAt(*next, 0) : nullptr;
        restore = TypeOf(after != nullptr ? after : ClefInForceAt(*this, kMeasureEnd));
    } else {
        restore = TypeOf(ClefInForceAt(*this, end));
    }
    if (op != nullptr)
        op->BeginOperation(kCaptionInsertClef);
    // From the last, so that undo puts them back in their order.
    const std::vector<CMeasureChunk*> chunks(m_chunks.rbegin(), m_chunks.rend());
    for (CMeasureChunk* chunk : chunks)
        if (chunk->GetType() == CClefChunk::kType && chunk->GetLogicalPos() >= start && chunk->GetLogicalPos() < end)
            chunk->Remove(op, nullptr);
    CClefChunk* inserted = nullptr;
    const CClefChunk* inForce = ClefInForceAt(*this, start);
    if (inForce == nullptr || inForce->GetClefType() != type)
        inserted = InsertTypedClef(op, this, start, type);
    if (TypeOf(ClefInForceAt(*this, end)) != restore) {
        if (!toEnd)
            InsertTypedClef(op, this, end, restore);
        else if (next != nullptr)
            InsertTypedClef(op, next, 0, restore);
    }
    if (op != nullptr)
        op->FinishOperation();
    return inserted;
}

void CMeasure::RemoveUselessClefs(CScoreOperator* op)
{
    const CMeasure* previous = GetPrevMeasure();
    CClefChunk* current = previous != nullptr ? previous->GetEndingClef() : nullptr;
    // A clef that goes never becomes the clef in force, so one walk finds
    // them all.  They go from the last: undo puts them back from the first,
    // each after the chunks already at its position, in their old order.
    std::vector<CClefChunk*> useless;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() != CClefChunk::kType)
            continue;
        auto* clef = static_cast<CClefChunk*>(chunk);
        if (current == nullptr || (clef != current && (clef->GetClefType() != current->GetClefType() ||
                                                       clef->GetLogicalPos() != 0)))
            current = clef;
        else if (clef != current)
            useless.push_back(clef);
    }
    for (auto it = useless.rbegin(); it != useless.rend(); ++it)
        (*it)->Remove(op, nullptr);
    SetEndingClefDirect(current);
}

int CMeasure::GetClefSize(int size) const
{
    if (m_pBeginingClef == nullptr)
        return 0;
    const IPropertiesOwner* properties = GetDocProperties();
    if (properties != nullptr && properties->GetPropertyValue_int(kShowClefsProperty) == kShowClefsFirstSystemOnly &&
        m_pBeginingClef->GetMeasure() != this)
        return 0;
    return CClefChunk::GetWidth(size, false);
}

int CMeasure::GetKeySize(int size, bool always) const
{
    if (m_pKeySignature == nullptr)
        return 0;
    if (always)
        return m_pKeySignature->GetWidth(size, false);
    return m_pKeySignature->IsFirst(this) ? m_pKeySignature->GetWidth(size, true) : 0;
}

} // namespace qn
