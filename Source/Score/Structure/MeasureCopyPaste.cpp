// Copying and pasting measures: the marking of chunks and voices for the
// clipboard, the paste of a measure with its signatures, clef and layout,
// the moves of chunks between measures and the highlight of the chunks'
// rectangles.  Every model change goes through the score operator.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <cstdint>
#include <vector>

namespace qn {

namespace {

// Markers that mark themselves for the listed voices, and the kinds bits
// that let them.
struct VoiceMarkerKind
{
    uint32_t type;
    unsigned char kinds;
};

constexpr VoiceMarkerKind kVoiceMarkers[] = {
    {CAll8ChunkData::kBeginType, 6},     {CAll8ChunkData::kEndType, 6},
    {CCrescendoChunkData::kBeginType, 6}, {CCrescendoChunkData::kEndType, 6},
    {CHairpinChunkData::kBeginType, 6},  {CHairpinChunkData::kEndType, 6},
    {CSlurChunkData::kBeginType, 6},     {CSlurChunkData::kEndType, 6},
    {CTupletChunkData::kBeginType, 2},   {CTupletChunkData::kEndType, 2},
};

const VoiceMarkerKind* FindVoiceMarker(uint32_t type)
{
    for (const VoiceMarkerKind& kind : kVoiceMarkers)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The first clef chunk of the measures after `measure` on its staff.
CClefChunk* FirstLaterClef(const CMeasure* measure)
{
    for (const CMeasure* later = measure->GetNextMeasure(); later != nullptr; later = later->GetNextMeasure())
        if (auto* clef = static_cast<CClefChunk*>(later->GetFirstChunk(CClefChunk::kType)))
            return clef;
    return nullptr;
}

bool IsTextOrTempo(const CMeasureChunk* chunk)
{
    const uint32_t type = chunk->GetType();
    return type == CTempoMarkChunk::kType || type == CTempoSymbolChunk::kType || type == CTextChunk::kType;
}

} // namespace

bool CMeasure::SelectedToCopy()
{
    // A measure selected as an object counts as selected whole.
    const bool selected = IsMeasureSelected() || IsSelected();
    CScoreObject::ToCopy(selected);
    auto mark = [&](CScoreObject* chunk) {
        if (chunk->GetType() == CMetaEvChunk::kType)
            chunk->ToCopy(false);
        else if (selected)
            chunk->ToCopy(true);
        else if (chunk->SelectedToCopy())
            CScoreObject::ToCopy(true);
    };
    for (CMeasureChunk* chunk : m_chunks)
        mark(chunk);
    if (m_pKeySignature != nullptr)
        mark(m_pKeySignature);
    return IsToCopy();
}

void CMeasure::ToCopyVoice(int voice, bool flag)
{
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CClefChunk::kType)
            chunk->ToCopy(true);
        else if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->ToCopyVoice(voice, flag);
    }
    if (m_pKeySignature != nullptr)
        m_pKeySignature->ToCopy(true);
}

void CMeasure::ToCopyVoices(const int* voices, int count, bool flag, bool onlyVEs)
{
    ToCopyVoices(voices, count, flag, static_cast<unsigned char>(onlyVEs ? 1 : 7));
}

void CMeasure::ToCopyVoices(const int* voices, int count, bool flag, unsigned char kinds)
{
    for (CMeasureChunk* chunk : m_chunks) {
        const uint32_t type = chunk->GetType();
        if (const VoiceMarkerKind* marker = FindVoiceMarker(type)) {
            if ((kinds & marker->kinds) != 0)
                if (auto* end = dynamic_cast<CLongChunkEnd*>(chunk))
                    end->ToCopyVoices(voices, count, flag);
        } else if (type == CVerticalEventChunk::kType) {
            if ((kinds & 1) != 0)
                static_cast<CVerticalEventChunk*>(chunk)->ToCopyVoices(voices, count, flag);
        } else {
            chunk->ToCopy(true);
        }
    }
    if (m_pKeySignature != nullptr)
        m_pKeySignature->ToCopy(true);
}

// The paste of a measure whose position 0 lands at `offset` in the target:
// an offset beyond one measure starts in the staff's next measures (and the
// paste ends when the staff has none); the chunks paste themselves; unless
// the options leave the set-up out, a key signature and a first clef the
// staff lacks come along and the layout is the copied measure's; the map
// then records the target from offset 0 and, for an offset inside it, the
// next measure from where the copied positions run past the target.
void CMeasure::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map,
                               ClipboardData* data, int offset, bool reorderFollowing)
{
    int n = offset;
    while (n > kLogicalWidth - 1 && target != nullptr) {
        target = target->GetNextMeasure();
        n -= kLogicalWidth;
    }
    if (target == nullptr)
        return;
    if (op != nullptr)
        op->BeginOperation(0);
    if (map != nullptr && m_pStaff != nullptr && map->findStaff(m_pStaff->GetID()) == nullptr)
        map->insertStaff(m_pStaff->GetID(), target->GetStaff());
    target->Show(op, m_bVisible);
    if (n == 0)
        target->SetRepeatLastMeasure(op, m_bRepeatLast);
    const std::vector<CMeasureChunk*> snapshot(m_chunks.begin(), m_chunks.end());
    for (CMeasureChunk* chunk : snapshot)
        chunk->PasteCopyOfSelf(target, op, map, data, n);

    if (ClipboardData::PastesMeasureSetup(data)) {
        if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this)) {
            m_pKeySignature->PasteCopyOfSelf(target, op, map, data, 0);
        } else {
            bool keyInForce = false;
            for (const CMeasure* earlier = target; earlier != nullptr && !keyInForce;
                 earlier = earlier->GetPrevMeasure())
                keyInForce = earlier->GetKeySignature() != nullptr;
            for (const CMeasure* later = target; later != nullptr && !keyInForce; later = later->GetNextMeasure())
                if (CKeySignatureChunk* key = later->GetKeySignature()) {
                    key->PasteCopyOfSelf(target, op, map, data, 0);
                    keyInForce = true;
                }
        }
        if (target->GetPrevMeasure() == nullptr && !target->HasChunkType(CClefChunk::kType)) {
            if (CClefChunk* later = FirstLaterClef(target)) {
                // The new clef belongs to the target's score: its identifier
                // comes from there, so that no identifier is used twice.
                CSystemManager* manager = target->GetSystemManager();
                const uint32_t id = NewScoreID(op, manager != nullptr ? &manager->GetIDGenerator() : nullptr);
                if (CClefChunk* clef = id != 0 ? CClefChunk::InsertClef(op, target, 0, id) : nullptr) {
                    clef->SetClefType(op, later->GetClefType());
                    later->Remove(op, nullptr);
                }
            }
        }
        target->SetFavouriteDistances(op, m_params[kTopDistance], m_params[kBottomDistance],
                                      m_params[kLineDistance]);
        target->SetFavouriteMeasureParam(op, kVerticalBase, m_params[kVerticalBase]);
    }
    target->ReorderVoices(op, false, !reorderFollowing);
    if (map != nullptr) {
        map->insertMeasure(static_cast<int>(GetID()), 0, target);
        if (n >= 1)
            if (CMeasure* next = target->GetNextMeasure())
                map->insertMeasure(static_cast<int>(GetID()), kLogicalWidth - n, next);
    }
    if (op != nullptr)
        op->FinishOperation();
}

void CMeasure::MoveTextAndTempo(CScoreOperator* op, CMeasure* target)
{
    if (target == nullptr || target == this)
        return;
    const std::vector<CMeasureChunk*> snapshot(m_chunks.begin(), m_chunks.end());
    if (op != nullptr)
        op->BeginOperation(0);
    for (CMeasureChunk* chunk : snapshot)
        if (Contains(chunk) && IsTextOrTempo(chunk))
            chunk->ChangeMeasure(op, target);
    if (op != nullptr)
        op->FinishOperation();
}

void CMeasure::MoveAllChunksTo(CMeasure* target)
{
    if (target == nullptr || target == this)
        return;
    const std::vector<CMeasureChunk*> snapshot(m_chunks.begin(), m_chunks.end());
    for (CMeasureChunk* chunk : snapshot)
        chunk->InsertSelfToMeasure(target);
    UnlistAllChunks();
}

void CMeasure::HighlightStaffRects(CScoreContext* context, bool on)
{
    if (context == nullptr)
        return;
    for (const CMeasureChunk* chunk : m_chunks)
        if (CStaffRect* rect = chunk->GetSingleStaffRect())
            context->Hilight(rect, on ? 1 : 0, true);
}

} // namespace qn
