// The spanning symbols of a staff by the systems they reach.
#include "Score/Structure/LongSpanIndex.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <array>

namespace qn {

std::atomic<unsigned> CLongSpanIndex::sSystemChanges{0};
thread_local long CLongSpanIndex::s_nFiled = 0;

std::pair<int, int> CLongSpanIndex::WidestSystemSpanOf(const CLongChunkData* data)
{
    const std::pair<int, int> apart(-1, -1);
    std::array<const CMeasure*, 10> measures{};
    std::size_t count = 0;
    if (const CLongChunkEnd* begin = data->GetBeginChunk())
        measures[count++] = begin->GetMeasure();
    if (const CLongChunkEnd* end = data->GetEndChunk())
        measures[count++] = end->GetMeasure();
    const std::vector<CLongChunk*>& pieces = data->GetPieces();
    if (!pieces.empty()) {
        measures[count++] = pieces.front()->GetMeasure();
        measures[count++] = pieces.back()->GetMeasure();
    }
    if (const CLongChunk* piece = data->GetFirstMeasureAssociation())
        measures[count++] = piece->GetMeasure();
    if (const CLongChunk* piece = data->GetLastMeasureAssociation())
        measures[count++] = piece->GetMeasure();
    const std::vector<CDurationChunk*>* stems = nullptr;
    if (data->GetType() == CBeamChunkData::kType)
        stems = &static_cast<const CBeamChunkData*>(data)->GetStems();
    else if (data->GetType() == CTupletChunkData::kType)
        stems = &static_cast<const CTupletChunkData*>(data)->GetStems();
    if (stems != nullptr && !stems->empty()) {
        measures[count++] = stems->front()->GetParentMeasure();
        measures[count++] = stems->back()->GetParentMeasure();
    }
    // Without both ends, pieces, or beamed or tuplet stems (a symbol whose
    // pieces the layout has not made yet) a check reads the symbol over
    // every system: it is given to every question.
    if ((data->GetBeginChunk() == nullptr || data->GetEndChunk() == nullptr) && pieces.empty() &&
        (stems == nullptr || stems->empty()))
        return apart;
    for (const bool last : {false, true})
        if (const CMeasure* measure = data->GetStemMeasure(last))
            measures[count++] = measure;
    if (count == 0)
        return apart;
    int low = 0;
    int high = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const CSystem* system = measures[i] != nullptr ? measures[i]->GetSystem() : nullptr;
        if (system == nullptr || system->GetPosition() < 0)
            return apart;
        const int at = system->GetPosition();
        if (high < 0 || at < low)
            low = at;
        high = std::max(high, at);
    }
    return {low, high};
}

void CLongSpanIndex::Invalidate()
{
    m_bValid = false;
    m_dirty.clear();
}

void CLongSpanIndex::NoteChanged(CLongChunkData* data)
{
    if (m_bValid && data != nullptr)
        m_dirty.push_back(data);
}

void CLongSpanIndex::Build(const std::vector<CLongChunkData*>& list)
{
    m_slots.assign(list.size(), Slot{});
    m_slotOf.clear();
    m_slotOf.reserve(list.size());
    for (std::vector<int>& filed : m_bySystem)
        filed.clear();
    m_apart.clear();
    m_dirty.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        m_slots[i].data = list[i];
        m_slotOf[list[i]] = static_cast<int>(i);
        File(static_cast<int>(i));
    }
    m_bValid = true;
    m_nSystemChanges = sSystemChanges.load(std::memory_order_relaxed);
}

void CLongSpanIndex::File(int slot)
{
    Slot& entry = m_slots[static_cast<std::size_t>(slot)];
    ++s_nFiled;
    const auto [low, high] = WidestSystemSpanOf(entry.data);
    entry.low = low;
    entry.high = high;
    if (low < 0) {
        m_apart.push_back(slot);
        return;
    }
    if (static_cast<std::size_t>(high) >= m_bySystem.size())
        m_bySystem.resize(static_cast<std::size_t>(high) + 1);
    for (int at = low; at <= high; ++at)
        m_bySystem[static_cast<std::size_t>(at)].push_back(slot);
}

void CLongSpanIndex::Unfile(int slot)
{
    const Slot& entry = m_slots[static_cast<std::size_t>(slot)];
    const auto drop = [slot](std::vector<int>& filed) {
        const auto found = std::find(filed.begin(), filed.end(), slot);
        if (found != filed.end()) {
            *found = filed.back();
            filed.pop_back();
        }
    };
    if (entry.low < 0) {
        drop(m_apart);
        return;
    }
    for (int at = entry.low; at <= entry.high; ++at)
        drop(m_bySystem[static_cast<std::size_t>(at)]);
}

void CLongSpanIndex::Ensure(const std::vector<CLongChunkData*>& list)
{
    if (!m_bValid || m_nSystemChanges != sSystemChanges.load(std::memory_order_relaxed) ||
        m_slots.size() != list.size()) {
        Build(list);
        return;
    }
    // Each symbol that said its span may have moved is filed again (once,
    // however often it said so).
    std::vector<CLongChunkData*> dirty;
    dirty.swap(m_dirty);
    ++m_nQuestion;
    for (CLongChunkData* data : dirty) {
        const auto found = m_slotOf.find(data);
        if (found == m_slotOf.end())
            continue;
        Slot& entry = m_slots[static_cast<std::size_t>(found->second)];
        if (entry.seen == m_nQuestion)
            continue;
        entry.seen = m_nQuestion;
        Unfile(found->second);
        File(found->second);
    }
}

void CLongSpanIndex::Collect(int first, int last)
{
    if (last < first || last < 0)
        return;
    const int from = std::max(first, 0);
    const int to = std::min<long long>(last, static_cast<long long>(m_bySystem.size()) - 1);
    for (int at = from; at <= to; ++at)
        for (const int slot : m_bySystem[static_cast<std::size_t>(at)]) {
            Slot& entry = m_slots[static_cast<std::size_t>(slot)];
            if (entry.seen != m_nQuestion) {
                entry.seen = m_nQuestion;
                m_found.push_back(slot);
            }
        }
}

const std::vector<CLongChunkData*>& CLongSpanIndex::Answer()
{
    for (const int slot : m_apart)
        if (m_slots[static_cast<std::size_t>(slot)].seen != m_nQuestion) {
            m_slots[static_cast<std::size_t>(slot)].seen = m_nQuestion;
            m_found.push_back(slot);
        }
    std::sort(m_found.begin(), m_found.end());
    m_answer.clear();
    for (const int slot : m_found)
        m_answer.push_back(m_slots[static_cast<std::size_t>(slot)].data);
    m_found.clear();
    return m_answer;
}

const std::vector<CLongChunkData*>& CLongSpanIndex::Candidates(const std::vector<CLongChunkData*>& list, int first,
                                                               int last)
{
    Ensure(list);
    ++m_nQuestion;
    Collect(first, last);
    return Answer();
}

const std::vector<CLongChunkData*>& CLongSpanIndex::Candidates(const std::vector<CLongChunkData*>& list,
                                                               const std::vector<int>& systems)
{
    Ensure(list);
    ++m_nQuestion;
    for (const int at : systems)
        Collect(at, at);
    return Answer();
}

} // namespace qn
