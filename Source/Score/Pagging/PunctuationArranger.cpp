#include "Score/Pagging/PunctuationArranger.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/IntRange.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/PlacementScope.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <list>

namespace qn {

namespace {

// The markers of spanning symbols that follow their events (the events
// move them) rather than the columns.
constexpr uint32_t kFollowingMarkers[] = {
    ChunkCode("acc["), ChunkCode("acc]"), ChunkCode("al8["), ChunkCode("al8]"), ChunkCode("cre["),
    ChunkCode("cre]"), ChunkCode("dyn["), ChunkCode("dyn]"), ChunkCode("slu["), ChunkCode("slu]"),
    ChunkCode("tri["), ChunkCode("tri]"), ChunkCode("tup["), ChunkCode("tup]"),
};

CVerticalEventChunk* AsEvent(CMeasureChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CVerticalEventChunk::kType
               ? static_cast<CVerticalEventChunk*>(chunk)
               : nullptr;
}

bool IsGrace(const CVerticalEventChunk* event)
{
    return event->GetGraceType() != kGraceNone;
}

// The event's time less what its own appoggiaturas borrowed from it.
unsigned NominalTime(const CVerticalEventChunk* event)
{
    return static_cast<unsigned>(event->GetTimePos() - event->GetAppoggiaturaShift());
}

// The column of the event's time (null when the list has none).
const CPunctuationArranger::TimeInfo* ColumnOf(const std::vector<CPunctuationArranger::TimeInfo>& times,
                                               const CVerticalEventChunk* event)
{
    const unsigned time = NominalTime(event);
    const auto entry = std::lower_bound(times.begin(), times.end(), time,
                                        [](const CPunctuationArranger::TimeInfo& each, unsigned value) {
                                            return each.time < value;
                                        });
    return entry != times.end() && entry->time == time ? &*entry : nullptr;
}

// Sizes in quarters of a note head, and in note heads, as logical units.
// In 64 bits: a damaged staff may give a head of any width, and a space
// too wide for the int range stays too wide rather than turning negative.
long long HeadQuarters(int quarters, int headWidth)
{
    return static_cast<long long>(quarters) * headWidth / 4;
}

long long Heads(int count, int headWidth)
{
    return static_cast<long long>(count) * headWidth;
}

// Chunks that Apply's other passes place, or that are never moved on their
// own: events, clefs, texts, markers that follow their events, the pieces
// of spanning symbols (rebuilt from their ends) and the copies that chunks
// of other staves keep here (they follow their owners).
bool IsLeftToOthers(const CMeasureChunk* chunk)
{
    const uint32_t type = chunk->GetType();
    if (type == CVerticalEventChunk::kType || type == CClefChunk::kType || type == CTextChunk::kType)
        return false;
    if (std::find(std::begin(kFollowingMarkers), std::end(kFollowingMarkers), type) != std::end(kFollowingMarkers))
        return false;
    return !chunk->IsLongChunk() && !CMeasure::IsVisitingCopy(chunk);
}

// A clef inside the measure, not the one at its start.
bool IsClefChange(const CMeasureChunk* chunk)
{
    return chunk->GetType() == CClefChunk::kType && chunk->GetLogicalPos() != 0;
}

std::vector<CMeasureChunk*> ChunksNow(const CMeasure* measure)
{
    return {measure->GetChunks().begin(), measure->GetChunks().end()};
}

} // namespace

CPunctuationArranger::CPunctuationArranger(CSystem* system, CScoreOperator* op, bool mayWiden, int firstStaff,
                                           int lastStaff)
    : m_pSystem(system), m_pOperator(op), m_bMayWiden(mayWiden), m_nFirstStaff(firstStaff), m_nLastStaff(lastStaff)
{
    if (m_pSystem != nullptr)
        m_nLastStaff = std::min(m_nLastStaff, m_pSystem->GetNumOfMeasures() - 1);
}

void CPunctuationArranger::Punctuate()
{
    if (m_pSystem == nullptr)
        return;
    GenerateTimeInfo();
    if (!CalculatePositions()) {
        if (m_nRequiredWidth != 0 && m_bMayWiden) {
            const int required = std::max(m_nRequiredWidth, kFullWidth);
            const double width = std::ceil(static_cast<double>(m_pSystem->GetFavouriteWidth()) * required /
                                           kFullWidth * kWidenFactor);
            m_pSystem->Resize(m_pOperator, static_cast<int>(std::min(width, static_cast<double>(INT_MAX))));
        }
        // The recorded width lifts the first attempt's limit, so a system
        // that may not grow is packed up to its full width.
        GenerateTimeInfo();
        if (!CalculatePositions())
            return;
    }
    Apply();
}

CMeasure* CPunctuationArranger::SpacedMeasure(int staffIndex) const
{
    CMeasure* measure = m_pSystem->GetMeasureRef(staffIndex);
    if (measure == nullptr || (measure->GetStaff() != nullptr && measure->GetStaff()->IsOssia()))
        return nullptr;
    return measure;
}

void CPunctuationArranger::GenerateTimeInfo()
{
    m_times.clear();
    for (int staff = 0; staff < m_pSystem->GetNumOfMeasures(); ++staff)
        if (CMeasure* measure = SpacedMeasure(staff))
            GenerateTimeInfoForMeasure(measure);
}

void CPunctuationArranger::GenerateTimeInfoForMeasure(CMeasure* measure)
{
    const int staff = m_pSystem->FindMeasure(measure);
    if (staff < 0)
        return;
    const int head = measure->GetNoteheadWidthInLogicalUnits_Favourite();
    const std::list<CMeasureChunk*>& chunks = measure->GetChunks();
    // The last note of the measure keeps a head's room before the barline,
    // whatever markers follow it, and the room of the grace notes and clef
    // changes after it: a clef there stands two heads before the barline,
    // clear of the note even when the measure is packed.
    auto lastNote = chunks.end();
    long long trailing = 0;
    for (auto at = chunks.begin(); at != chunks.end(); ++at)
        if (const CVerticalEventChunk* event = AsEvent(*at)) {
            if (!IsGrace(event)) {
                lastNote = at;
                trailing = 0;
            } else {
                trailing += HeadQuarters(event->CalculateLeftSize(), head) +
                            HeadQuarters(event->CalculateRightSize(), head);
            }
        } else if (IsClefChange(*at)) {
            trailing += Heads(kClefChangeHeads, head);
        }
    for (auto at = chunks.begin(); at != chunks.end(); ++at) {
        const CVerticalEventChunk* event = AsEvent(*at);
        if (event == nullptr || IsGrace(event))
            continue;
        long long left = HeadQuarters(event->CalculateLeftSize(), head);
        // What stands between the previous note and this one: a clef
        // change, grace notes.
        for (auto back = std::make_reverse_iterator(at); back != chunks.rend(); ++back) {
            const CMeasureChunk* before = *back;
            if (const CVerticalEventChunk* grace = AsEvent(const_cast<CMeasureChunk*>(before))) {
                if (!IsGrace(grace))
                    break;
                left += HeadQuarters(grace->CalculateLeftSize(), head) + HeadQuarters(grace->CalculateRightSize(), head);
            } else if (IsClefChange(before)) {
                left += Heads(kClefChangeHeads, head);
            }
        }
        long long right = HeadQuarters(event->CalculateRightSize(), head);
        const unsigned time = NominalTime(event);
        if (time == 0)
            left += Heads(kFirstColumnHeads, head);
        if (at == lastNote)
            right += Heads(kLastEventHeads, head) + trailing;
        AddTimeInfo(time, ClampToInt(left), ClampToInt(right), staff, event->GetLogicalPos());
    }
}

void CPunctuationArranger::AddTimeInfo(unsigned time, int left, int right, int staffIndex, int oldPos)
{
    if (staffIndex < 0)
        return;
    const auto slot = static_cast<std::size_t>(staffIndex);
    // The entries stay in time order, one per time: the time's place is
    // found by halving.
    const auto at = std::lower_bound(m_times.begin(), m_times.end(), time,
                                     [](const TimeInfo& each, unsigned value) { return each.time < value; });
    if (at != m_times.end() && at->time == time) {
        TimeInfo& entry = *at;
        entry.left = std::max(entry.left, left);
        entry.right = std::max(entry.right, right);
        if (entry.oldPos.size() <= slot)
            entry.oldPos.resize(slot + 1, kNoPosition);
        if (entry.oldPos[slot] == kNoPosition)
            entry.oldPos[slot] = oldPos;
        return;
    }
    TimeInfo entry;
    entry.time = time;
    entry.left = left;
    entry.right = right;
    entry.oldPos.assign(std::max(slot + 1, static_cast<std::size_t>(std::max(0, m_pSystem->GetNumOfMeasures()))),
                        kNoPosition);
    entry.oldPos[slot] = oldPos;
    m_times.insert(at, std::move(entry));
}

bool CPunctuationArranger::CalculatePositions()
{
    long long sum = 0;
    for (const TimeInfo& entry : m_times)
        sum += static_cast<long long>(entry.left) + entry.right;
    long long duration = m_pSystem->GetFullTime();
    if (m_pSystem->LockToTimeSignature())
        if (const CTimeSignatureChunk* signature = m_pSystem->GetTimeSignature())
            duration = std::max(duration, static_cast<long long>(signature->GetTimeDuration()));
    if (duration <= 0)
        return false;
    const int recorded = static_cast<int>(std::min(sum, static_cast<long long>(INT_MAX)));
    if (sum > kFullWidth) {
        m_nRequiredWidth = recorded;
        return false;
    }
    if (sum > kFirstAttemptLimit && m_nRequiredWidth == 0) {
        m_nRequiredWidth = recorded;
        return false;
    }
    const double share = static_cast<double>(kFullWidth - sum) / static_cast<double>(duration);
    unsigned previousTime = 0;
    double previousEnd = 0.0;
    for (TimeInfo& entry : m_times) {
        const double x = entry.left + share * static_cast<double>(entry.time - previousTime) + previousEnd;
        entry.newPos = static_cast<int>(x);
        previousTime = entry.time;
        previousEnd = x + entry.right;
    }
    return true;
}

int CPunctuationArranger::MaxApplyRounds(const CMeasure* measure)
{
    // Each round that still moves something settles at least one more
    // chunk in an orderly measure; one more round sees that nothing moves.
    return static_cast<int>(measure->GetChunks().size()) + 2;
}

void CPunctuationArranger::Apply()
{
    // Spacing only moves chunks: a move that leaves its measure's list in
    // its order does not walk the measure again.
    const CPlacementScope placesOnly(m_pSystem);
    for (int staff = std::max(0, m_nFirstStaff); staff <= m_nLastStaff; ++staff) {
        CMeasure* measure = SpacedMeasure(staff);
        if (measure == nullptr)
            continue;
        m_clefStarts.clear();
        for (const CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CClefChunk::kType)
                m_clefStarts.emplace_back(static_cast<const CClefChunk*>(chunk), chunk->GetLogicalPos());
        const int rounds = MaxApplyRounds(measure);
        for (int round = 0; round < rounds; ++round) {
            const bool events = ApplyInMeasureToVes(measure);
            const bool others = ApplyInMeasureToClefsGraces(measure);
            if (!events && !others)
                break;
        }
        ApplyInMeasureToOthers(measure);
        ManageFullRestPos(measure);
    }
    m_clefStarts.clear();
}

bool CPunctuationArranger::MoveChunk(CMeasureChunk* chunk, int target)
{
    const int present = chunk->GetLogicalPos();
    if (target == present)
        return false;
    int allowed = present;
    if (chunk->CanBeMovedTo(target, &allowed)) {
        chunk->MoveTo(m_pOperator, target);
        return true;
    }
    if (allowed != present) {
        chunk->MoveTo(m_pOperator, allowed);
        return true;
    }
    return false;
}

bool CPunctuationArranger::ApplyInMeasureToVes(CMeasure* measure)
{
    bool moved = false;
    for (CMeasureChunk* chunk : ChunksNow(measure)) {
        CVerticalEventChunk* event = AsEvent(chunk);
        if (event == nullptr || IsGrace(event) || event->GetMeasure() != measure)
            continue;
        // Moves re-time the measure: the time is read now.
        const TimeInfo* entry = ColumnOf(m_times, event);
        if (entry != nullptr && MoveChunk(event, entry->newPos))
            moved = true;
    }
    return moved;
}

bool CPunctuationArranger::ApplyInMeasureToClefsGraces(CMeasure* measure)
{
    const int staff = m_pSystem->FindMeasure(measure);
    bool moved = false;
    const std::vector<CMeasureChunk*> chunks = ChunksNow(measure);
    for (auto at = chunks.rbegin(); at != chunks.rend(); ++at) {
        CMeasureChunk* chunk = *at;
        if (chunk->GetMeasure() != measure)
            continue;
        if (chunk->GetType() == CClefChunk::kType) {
            if (chunk->GetLogicalPos() != 0 &&
                MoveChunk(chunk, CalculateNewPosForClef(staff, static_cast<CClefChunk*>(chunk))))
                moved = true;
        } else if (CVerticalEventChunk* event = AsEvent(chunk)) {
            if (IsGrace(event) && MoveChunk(event, CalculateNewPosForGrace(staff, event)))
                moved = true;
        }
    }
    return moved;
}

void CPunctuationArranger::ApplyInMeasureToOthers(CMeasure* measure)
{
    const int staff = m_pSystem->FindMeasure(measure);
    const std::vector<CMeasureChunk*> chunks = ChunksNow(measure);
    // The columns' places are what spacing aimed at; an event held back by
    // its neighbours stands before its column's place.  A symbol keeps its
    // place among the events it stood between (a dynamic mark right before
    // a chord governs that chord, and a saved score reads the marks in the
    // order they stand): the events' old places and where they are now.
    std::vector<std::pair<int, int>> events;
    if (staff >= 0)
        for (CMeasureChunk* chunk : chunks)
            if (CVerticalEventChunk* event = AsEvent(chunk); event != nullptr && !IsGrace(event)) {
                const TimeInfo* entry = ColumnOf(m_times, event);
                const auto slot = static_cast<std::size_t>(staff);
                if (entry != nullptr && slot < entry->oldPos.size() && entry->oldPos[slot] != kNoPosition)
                    events.emplace_back(entry->oldPos[slot], event->GetLogicalPos());
            }
    std::sort(events.begin(), events.end());
    for (auto at = chunks.rbegin(); at != chunks.rend(); ++at) {
        CMeasureChunk* chunk = *at;
        // A move may take other chunks along out of the measure.
        if (!measure->Contains(chunk) || !IsLeftToOthers(chunk))
            continue;
        const int old = chunk->GetLogicalPos();
        int target = CalculateNewPos(staff, old);
        const auto next = std::upper_bound(events.begin(), events.end(), std::make_pair(old, INT_MAX));
        int low = INT_MIN;
        int high = INT_MAX;
        if (next != events.end() && next->first > old && next->second > INT_MIN)
            high = next->second - 1;
        if (const auto before = std::lower_bound(events.begin(), events.end(), std::make_pair(old, INT_MIN));
            before != events.begin() && std::prev(before)->first < old && std::prev(before)->second < INT_MAX)
            low = std::prev(before)->second + 1;
        if (low <= high)
            target = std::clamp(target, low, high);
        MoveChunk(chunk, target);
    }
}

void CPunctuationArranger::ManageFullRestPos(CMeasure* measure)
{
    const CDurationChunk* rest = measure->GetFullRest();
    if (rest == nullptr || rest->GetVe() == nullptr)
        return;
    MoveChunk(rest->GetVe(), kFullRestPosition);
}

void CPunctuationArranger::GetPrevNextPos(int staffIndex, int oldPos, int& prevOld, int& prevNew, int& nextOld,
                                          int& nextNew) const
{
    prevOld = prevNew = 0;
    nextOld = nextNew = kFullWidth;
    bool nextFound = false;
    const auto slot = static_cast<std::size_t>(staffIndex);
    for (const TimeInfo& entry : m_times) {
        if (staffIndex < 0 || slot >= entry.oldPos.size() || entry.oldPos[slot] == kNoPosition)
            continue;
        const int old = entry.oldPos[slot];
        if (old < oldPos) {
            prevOld = old;
            prevNew = entry.newPos;
        } else if (!nextFound) {
            nextFound = true;
            nextOld = old;
            nextNew = entry.newPos;
        }
    }
}

int CPunctuationArranger::CalculateNewPos(int staffIndex, int oldPos) const
{
    int prevOld = 0;
    int prevNew = 0;
    int nextOld = 0;
    int nextNew = 0;
    GetPrevNextPos(staffIndex, oldPos, prevOld, prevNew, nextOld, nextNew);
    // Only a symbol at 0 with a column at 0 and none before it meets both
    // ends: it stands with that column.
    if (nextOld == prevOld)
        return nextNew;
    const double target = prevNew + static_cast<double>(nextNew - prevNew) * (static_cast<double>(oldPos) - prevOld) /
                                        (static_cast<double>(nextOld) - prevOld);
    return static_cast<int>(std::clamp(target, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int CPunctuationArranger::CalculateNewPosForClef(int staffIndex, CClefChunk* clef) const
{
    int prevOld = 0;
    int prevNew = 0;
    int nextOld = 0;
    int nextNew = 0;
    // Compared with the columns' old places, the clef's own old place: the
    // place it has reached in an earlier round would find other columns.
    int start = clef->GetLogicalPos();
    for (const auto& [known, position] : m_clefStarts)
        if (known == clef)
            start = position;
    GetPrevNextPos(staffIndex, start, prevOld, prevNew, nextOld, nextNew);
    const CMeasure* measure = clef->GetMeasure();
    const int head = measure != nullptr ? measure->GetNoteheadWidthInLogicalUnits_Favourite() : 0;
    // Grace notes between the clef and the column stand behind the clef
    // (the column's room holds both).
    long long before = nextNew;
    if (measure != nullptr)
        if (const CVerticalEventChunk* next = AsEvent(measure->GetNextChunk(clef, CVerticalEventChunk::kType));
            next != nullptr && IsGrace(next))
            before = std::min<long long>(before, next->GetLogicalPos());
    return ClampToInt(std::max(before - Heads(kClefBeforeColumnHeads, head), prevNew + 1LL));
}

int CPunctuationArranger::CalculateNewPosForGrace(int /*staffIndex*/, CVerticalEventChunk* grace) const
{
    // Grace notes stand at their own extents: those before a note packed
    // leftward from it, those after the measure's last note behind it.
    const CMeasure* measure = grace->GetMeasure();
    const int head = measure != nullptr ? measure->GetNoteheadWidthInLogicalUnits_Favourite() : 0;
    if (grace->GetNextVE(true, true) == nullptr)
        if (const CVerticalEventChunk* previous = grace->GetPrevVE(true, false))
            return ClampToInt(previous->GetLogicalPos() + HeadQuarters(previous->CalculateRightSize(), head) +
                              HeadQuarters(grace->CalculateLeftSize(), head));
    if (const CVerticalEventChunk* next = grace->GetNextVE(true, false))
        return ClampToInt(next->GetLogicalPos() -
                          std::max(1LL, HeadQuarters(next->CalculateLeftSize(), head) +
                                            HeadQuarters(grace->CalculateRightSize(), head)));
    return grace->GetLogicalPos();
}

} // namespace qn
