#include "Score/Pagging/VoiceTracer.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace qn {

namespace {

// The stand-in voice before the first event: a quarter at time 0 whose
// pitch lies at the top of the range.
constexpr int kStandInPitch = INT_MAX;

int StemDirectionOf(const CDurationChunk* chunk)
{
    if (chunk->GetType() == CRestChunk::kType || chunk->GetUsableDuration() < kHalf)
        return 0;
    const CVerticalEventChunk* event = chunk->GetVe();
    if (event != nullptr && event->GetGraceType() != kGraceNone)
        return 0;
    return chunk->IsStemDown() ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------
// CVoiceStruct

CVoiceStruct::CVoiceStruct(CDurationChunk* chunk)
    : m_nHiPitch(chunk->GetHiPitch()),
      m_nLoPitch(chunk->GetLoPitch()),
      m_nStart(chunk->GetTimePos()),
      m_nEnd(chunk->GetTimePos() + chunk->GetLogTimeDur(true)),
      m_nStemDirection(StemDirectionOf(chunk)),
      m_pChunk(chunk)
{
}

CVoiceStruct::CVoiceStruct(int hiPitch, int loPitch, int start, int end, int stemDirection)
    : m_nHiPitch(hiPitch), m_nLoPitch(loPitch), m_nStart(start), m_nEnd(end), m_nStemDirection(stemDirection)
{
}

bool CVoiceStruct::IsEqualTo(const CVoiceStruct* other) const
{
    return other != nullptr && m_pChunk != nullptr && m_pChunk == other->m_pChunk;
}

int CVoiceStruct::Dist(const CVoiceStruct* other) const
{
    std::int64_t gap = 0;
    if (m_nLoPitch > other->m_nHiPitch)
        gap = static_cast<std::int64_t>(m_nLoPitch) - other->m_nHiPitch;
    else if (other->m_nLoPitch > m_nHiPitch)
        gap = static_cast<std::int64_t>(other->m_nLoPitch) - m_nHiPitch;
    else
        return 0;
    // A gap above 999 needs no square to know the answer (and its square
    // would not fit 64 bits for the widest gaps).
    if (gap > kMaxDist)
        return kMaxDist;
    return static_cast<int>(std::min<std::int64_t>(gap * gap, kMaxDist));
}

int CVoiceStruct::StemDirMatch(const CVoiceStruct* other) const
{
    return std::abs(m_nStemDirection - other->m_nStemDirection);
}

// ---------------------------------------------------------------------------
// CVoiceReach

CVoiceReach::CVoiceReach(const CMeasure& measure)
{
    Refresh(measure, nullptr);
}

void CVoiceReach::Refresh(const CMeasure& measure, const CVerticalEventChunk* from)
{
    Reach reach{LLONG_MIN, 0};
    const CMeasureChunk* start = from != nullptr ? from : measure.GetFirstChunk(CVerticalEventChunk::kType);
    if (from != nullptr)
        if (const CMeasureChunk* before = measure.GetPrevChunk(from, CVerticalEventChunk::kType))
            reach = UpTo(static_cast<const CVerticalEventChunk*>(before));
    for (const CMeasureChunk* chunk = start; chunk != nullptr;
         chunk = measure.GetNextChunk(chunk, CVerticalEventChunk::kType)) {
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() == kGraceNone)
            for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot)
                if (const CDurationChunk* voice = event->GetVoiceChunk(slot)) {
                    reach.end = std::max(reach.end, static_cast<long long>(voice->GetTimePos()) + voice->GetLogTimeDur(false));
                    reach.used |= 1U << slot;
                }
        m_reach[event] = reach;
    }
}

CVoiceReach::Reach CVoiceReach::UpTo(const CVerticalEventChunk* event) const
{
    const auto found = m_reach.find(event);
    return found != m_reach.end() ? found->second : Reach{LLONG_MAX, ~0U};
}

// ---------------------------------------------------------------------------
// CVoicesStruct

CVoicesStruct::CVoicesStruct() = default;

CVoicesStruct::CVoicesStruct(CVerticalEventChunk* event, const int* perm)
{
    CVoicesStructConstr(event, perm);
}

CVoicesStruct::~CVoicesStruct() = default;

void CVoicesStruct::Clear()
{
    for (auto& slot : m_slots)
        slot.reset();
    m_perm = {{0, 1, 2, 3}};
    m_pEvent = nullptr;
}

void CVoicesStruct::CVoicesStructConstr(CVerticalEventChunk* event, const int* perm)
{
    Clear();
    m_pEvent = event;
    for (int j = 0; j < 4; ++j) {
        const int voice = perm != nullptr ? perm[j] : j;
        m_perm[static_cast<std::size_t>(j)] = voice;
        if (event == nullptr || voice < 0 || voice >= CVerticalEventChunk::kVoices)
            continue;
        if (CDurationChunk* chunk = event->GetVoiceChunk(voice))
            m_slots[static_cast<std::size_t>(j)] = std::make_unique<CVoiceStruct>(chunk);
    }
}

void CVoicesStruct::CreatePreviousVoicesStruct(CVerticalEventChunk* event, const CVoiceReach* reach)
{
    Clear();
    CVerticalEventChunk* previous = event != nullptr ? event->GetPrevVE(true, true) : nullptr;
    if (previous == nullptr) {
        m_slots[0] = std::make_unique<CVoiceStruct>(kStandInPitch, kStandInPitch, 0,
                                                    CDurationChunk::GetLogTimeDur(kQuarter, 0), 1);
    } else {
        CVoicesStructConstr(previous, nullptr);
        const int time = previous->GetTimePos();
        for (CVerticalEventChunk* earlier = previous->GetPrevVE(true, true); earlier != nullptr;
             earlier = earlier->GetPrevVE(true, true)) {
            unsigned empty = 0;
            for (int slot = 0; slot < 4; ++slot)
                if (m_slots[static_cast<std::size_t>(slot)] == nullptr)
                    empty |= 1U << slot;
            if (empty == 0)
                break;
            // Nothing from here back sounds then, or fills an empty slot.
            if (reach != nullptr) {
                const CVoiceReach::Reach back = reach->UpTo(earlier);
                if (back.end <= time || (back.used & empty) == 0)
                    break;
            }
            for (int slot = 0; slot < 4; ++slot) {
                if (m_slots[static_cast<std::size_t>(slot)] != nullptr)
                    continue;
                CDurationChunk* chunk = earlier->GetVoiceChunk(slot);
                if (chunk != nullptr && chunk->GetTimePos() + chunk->GetLogTimeDur(false) > time)
                    m_slots[static_cast<std::size_t>(slot)] = std::make_unique<CVoiceStruct>(chunk);
            }
        }
    }
    const int voices = event != nullptr ? event->GetVoicesCount(false) : 0;
    SetTimePriorities(voices - 1);
}

void CVoicesStruct::CreateNextVoicesStruct(CVerticalEventChunk* event)
{
    Clear();
    if (event != nullptr)
        CVoicesStructConstr(event->GetNextVE(false, false), nullptr);
}

void CVoicesStruct::SetTimePriorities(int n)
{
    std::array<int, 4> ends{};
    for (std::size_t j = 0; j < 4; ++j)
        ends[j] = m_slots[j] != nullptr ? m_slots[j]->m_nEnd : -1;
    std::array<int, 4> sorted = ends;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t j = 0; j < 4; ++j) {
        if (m_slots[j] == nullptr)
            continue;
        const auto place = static_cast<int>(std::find(sorted.begin(), sorted.end(), ends[j]) - sorted.begin());
        m_slots[j]->m_nTimePriority = std::max(0, place - n);
    }
}

bool CVoicesStruct::HasEqualOrder(const CVoicesStruct* other) const
{
    for (std::size_t j = 0; j < 4; ++j) {
        const CVoiceStruct* mine = m_slots[j].get();
        const CVoiceStruct* theirs = other->m_slots[j].get();
        if (mine == nullptr && theirs == nullptr)
            continue;
        if (mine == nullptr || !mine->IsEqualTo(theirs))
            return false;
    }
    return true;
}

bool CVoicesStruct::MayStandIn(const CDurationChunk* chunk, int slot)
{
    const int permanent = chunk->GetPermanentVoice();
    if (permanent != -1 && permanent != slot)
        return false;
    if (const CBeamChunkData* beam = chunk->GetBeam())
        if (!chunk->IsFirstInBeam() && beam->GetVoice() != slot)
            return false;
    if (const CLongTremoloChunkData* tremolo = chunk->GetLongTremolo())
        if (!chunk->IsFirstInTremolo() && tremolo->GetVoice() != slot)
            return false;
    if (const CDurationChunk* tiedFrom = chunk->GetProperlyTiedStem(0))
        if (tiedFrom->GetProperlyTiedStem(1) != nullptr && tiedFrom->GetVoice() != slot)
            return false;
    return true;
}

void CVoicesStruct::GeneratePerm(CVerticalEventChunk* event, List& accepted, List& rejected, int a, int b, int c,
                                 int d) const
{
    const int perm[4] = {a, b, c, d};
    auto candidate = std::make_unique<CVoicesStruct>(event, perm);
    bool accept = true;
    for (const auto& earlier : accepted)
        if (earlier->HasEqualOrder(candidate.get())) {
            accept = false;
            break;
        }
    for (int j = 0; accept && j < 4; ++j) {
        const CVoiceStruct* voice = candidate->GetSlot(j);
        if (voice != nullptr && voice->m_pChunk != nullptr && !MayStandIn(voice->m_pChunk, j))
            accept = false;
    }
    (accept ? accepted : rejected).push_back(std::move(candidate));
}

void CVoicesStruct::GeneratePerms(CVerticalEventChunk* event, List& accepted, List& rejected) const
{
    int perm[4] = {0, 1, 2, 3};
    do
        GeneratePerm(event, accepted, rejected, perm[0], perm[1], perm[2], perm[3]);
    while (std::next_permutation(perm, perm + 4));
}

// ---------------------------------------------------------------------------
// CVoiceTracer

void CVoiceTracer::GenerateDefaultPerm(CVerticalEventChunk* event, int perm[4])
{
    for (int j = 0; j < 4; ++j)
        perm[j] = j;
    if (event == nullptr)
        return;
    const CVoicesStruct voices(event, nullptr);
    // The free slots in slot order; a chunk with a permanent voice keeps its
    // own slot.
    int free[4];
    int count = 0;
    for (int j = 0; j < 4; ++j) {
        const CVoiceStruct* voice = voices.GetSlot(j);
        if (voice == nullptr || voice->m_pChunk->GetPermanentVoice() == -1)
            free[count++] = j;
    }
    // Whether the voice of old slot x goes before that of old slot y.
    auto before = [&](int x, int y) {
        const CVoiceStruct* vx = voices.GetSlot(x);
        const CVoiceStruct* vy = voices.GetSlot(y);
        if (vx == nullptr || vy == nullptr)
            return vx != nullptr && vy == nullptr;
        if (vx->m_nHiPitch != vy->m_nHiPitch)
            return vx->m_nHiPitch > vy->m_nHiPitch;
        return vx->m_nStemDirection == 1 && vy->m_nStemDirection != 1;
    };
    // Exchanges of neighbouring free slots (a stable sort).
    for (int pass = 0; pass < count; ++pass)
        for (int i = 0; i + 1 < count - pass; ++i)
            if (before(perm[free[i + 1]], perm[free[i]]))
                std::swap(perm[free[i]], perm[free[i + 1]]);
}

long long CVoiceTracer::EvaluateMatchValue(const CVoicesStruct* reference, const CVoicesStruct* candidate,
                                           const int* defaultPerm)
{
    long long value = 0;
    for (int j = 0; j < 4; ++j) {
        const CVoiceStruct* was = reference->GetSlot(j);
        const CVoiceStruct* is = candidate->GetSlot(j);
        const int moved = candidate->GetPerm()[j] != defaultPerm[j] ? 1 : 0;
        if (was != nullptr && is != nullptr)
            value += static_cast<long long>(kDistWeight) * was->Dist(is) +
                     static_cast<long long>(kStemDirWeight) * was->StemDirMatch(is) +
                     static_cast<long long>(kTimePriorityWeight) * was->m_nTimePriority + moved;
        else if (is != nullptr)
            value += kUnmatchedSlot + moved;
        else
            value += kUnmatchedSlot;
    }
    return value;
}

bool CVoiceTracer::ProposeNewOrder(CVerticalEventChunk* event, int perm[4], const CVoiceReach* reach)
{
    for (int slot = 0; slot < 4; ++slot)
        perm[slot] = slot;
    if (!CVoiceTracer().ReorderVoices(event, perm, reach))
        return false;
    return !(perm[0] == 0 && perm[1] == 1 && perm[2] == 2 && perm[3] == 3);
}

bool CVoiceTracer::ReorderVoices(CVerticalEventChunk* event, int perm[4], const CVoiceReach* reach)
{
    m_accepted.clear();
    m_rejected.clear();
    GenerateDefaultPerm(event, perm);
    if (event == nullptr)
        return true;
    CVoicesStruct reference;
    if (event->GetGraceType() != kGraceNone) {
        if (event->GetNextVE(false, false) == nullptr)
            return true;
        reference.CreateNextVoicesStruct(event);
    } else {
        if (event->GetPrevVE(true, true) == nullptr)
            return true;
        reference.CreatePreviousVoicesStruct(event, reach);
    }
    reference.GeneratePerms(event, m_accepted, m_rejected);
    if (m_accepted.empty())
        m_rejected.clear();
    const CVoicesStruct* best = nullptr;
    long long bestValue = 0;
    for (const auto& candidate : m_accepted) {
        const long long value = EvaluateMatchValue(&reference, candidate.get(), perm);
        if (best == nullptr || value < bestValue) {
            best = candidate.get();
            bestValue = value;
        }
    }
    if (best != nullptr)
        std::copy(best->GetPerm(), best->GetPerm() + 4, perm);
    return true;
}

} // namespace qn
