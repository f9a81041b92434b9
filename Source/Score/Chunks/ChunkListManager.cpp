#include "Score/Chunks/ChunkListManager.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace qn {

namespace {

constexpr uint32_t kTabStemType = ChunkCode("tstm");

// The place of an event in its part: (system index, logical position);
// (-1, -1) without an event.
std::pair<int, int> EventKey(const CVerticalEventChunk* event)
{
    if (event == nullptr)
        return {-1, -1};
    const CMeasure* measure = event->GetMeasure();
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return {system != nullptr ? system->GetPosition() : -1, event->GetLogicalPos()};
}

template <typename T>
int Append(std::list<T*>& into, const std::list<CChunk*>& from, std::initializer_list<uint32_t> types)
{
    int appended = 0;
    for (CChunk* chunk : from) {
        if (chunk == nullptr || std::find(types.begin(), types.end(), chunk->GetType()) == types.end())
            continue;
        if (auto* typed = dynamic_cast<T*>(chunk)) {
            into.push_back(typed);
            ++appended;
        }
    }
    return appended;
}

template <typename T, typename MeasureOf>
int KeepInStaff(std::list<T*>& chunks, const CStaff* staff, MeasureOf measureOf)
{
    chunks.remove_if([&](const T* chunk) {
        const CMeasure* measure = measureOf(chunk);
        return measure == nullptr || measure->GetStaff() != staff;
    });
    return static_cast<int>(chunks.size());
}

const CMeasure* MeasureOfNote(const CNoteChunk* note)
{
    return note->GetParent() != nullptr ? note->GetParent()->GetParentMeasure() : nullptr;
}

const CVerticalEventChunk* EventOfNote(const CNoteChunk* note)
{
    return note->GetParent() != nullptr ? note->GetParent()->GetVe() : nullptr;
}

// The range of the events the chunks are in; chunks without one add none.
template <typename T, typename EventOf>
int TopOf(const std::list<T*>& chunks, EventOf eventOf)
{
    int top = 0;
    for (const T* chunk : chunks)
        if (const CVerticalEventChunk* event = eventOf(chunk))
            top = std::max(top, event->GetUpEnd());
    return top;
}

template <typename T, typename EventOf>
int BottomOf(const std::list<T*>& chunks, EventOf eventOf)
{
    int bottom = INT_MAX;
    for (const T* chunk : chunks)
        if (const CVerticalEventChunk* event = eventOf(chunk))
            bottom = std::min(bottom, event->GetDownEnd());
    return bottom;
}

const CVerticalEventChunk* EventOfDuration(const CDurationChunk* chunk)
{
    return chunk->GetVe();
}

const CVerticalEventChunk* EventItself(const CVerticalEventChunk* event)
{
    return event;
}

} // namespace

// ---------------------------------------------------------------------------
// Duration chunks

int CDurationChunkListManager::GetFromList(const std::list<CChunk*>& list)
{
    return Append(m_chunks, list, {CRestChunk::kType, CStemChunk::kType, kTabStemType});
}

int CDurationChunkListManager::RemoveIfNotInStaff(const CStaff* staff)
{
    return KeepInStaff(m_chunks, staff, [](const CDurationChunk* chunk) { return chunk->GetParentMeasure(); });
}

void CDurationChunkListManager::SortChunks()
{
    m_chunks.sort([](const CDurationChunk* a, const CDurationChunk* b) {
        return EventKey(a->GetVe()) < EventKey(b->GetVe());
    });
}

int CDurationChunkListManager::GetTopPitchEx() const
{
    return TopOf(m_chunks, EventOfDuration);
}

int CDurationChunkListManager::GetBottomPitchEx() const
{
    return BottomOf(m_chunks, EventOfDuration);
}

// ---------------------------------------------------------------------------
// Stems

int CStemListManager::GetFromList(const std::list<CChunk*>& list)
{
    return Append(m_chunks, list, {CStemChunk::kType});
}

int CStemListManager::RemoveIfNotInStaff(const CStaff* staff)
{
    return KeepInStaff(m_chunks, staff, [](const CStemChunk* stem) { return stem->GetParentMeasure(); });
}

void CStemListManager::SortChunks()
{
    m_chunks.sort(
        [](const CStemChunk* a, const CStemChunk* b) { return EventKey(a->GetVe()) < EventKey(b->GetVe()); });
}

int CStemListManager::GetTopPitchEx() const
{
    return TopOf(m_chunks, EventOfDuration);
}

int CStemListManager::GetBottomPitchEx() const
{
    return BottomOf(m_chunks, EventOfDuration);
}

// ---------------------------------------------------------------------------
// Vertical events

int CVeListManager::GetFromList(const std::list<CChunk*>& list)
{
    return Append(m_chunks, list, {CVerticalEventChunk::kType});
}

int CVeListManager::RemoveIfNotInStaff(const CStaff* staff)
{
    return KeepInStaff(m_chunks, staff, [](const CVerticalEventChunk* event) { return event->GetMeasure(); });
}

void CVeListManager::SortChunks()
{
    m_chunks.sort([](const CVerticalEventChunk* a, const CVerticalEventChunk* b) { return EventKey(a) < EventKey(b); });
}

int CVeListManager::GetTopPitchEx() const
{
    return TopOf(m_chunks, EventItself);
}

int CVeListManager::GetBottomPitchEx() const
{
    return BottomOf(m_chunks, EventItself);
}

// ---------------------------------------------------------------------------
// Note heads

int CNoteChunkListManager::GetFromList(const std::list<CChunk*>& list)
{
    return Append(m_chunks, list, {CNoteChunk::kType});
}

int CNoteChunkListManager::RemoveIfNotInStaff(const CStaff* staff)
{
    return KeepInStaff(m_chunks, staff, MeasureOfNote);
}

int CNoteChunkListManager::RemoveIfNotInVe(const CVerticalEventChunk* event)
{
    m_chunks.remove_if([event](const CNoteChunk* note) { return event == nullptr || EventOfNote(note) != event; });
    return static_cast<int>(m_chunks.size());
}

void CNoteChunkListManager::SortChunks()
{
    m_chunks.sort([](const CNoteChunk* a, const CNoteChunk* b) {
        const std::pair<int, int> keyA = EventKey(EventOfNote(a));
        const std::pair<int, int> keyB = EventKey(EventOfNote(b));
        return std::make_tuple(keyA.first, keyA.second, a->GetPitch()) <
               std::make_tuple(keyB.first, keyB.second, b->GetPitch());
    });
}

void CNoteChunkListManager::FindMinMaxPitchs(int& min, int& max) const
{
    min = INT_MAX;
    max = 0;
    for (const CNoteChunk* note : m_chunks) {
        min = std::min(min, note->GetPitch());
        max = std::max(max, note->GetPitch());
    }
}

} // namespace qn
