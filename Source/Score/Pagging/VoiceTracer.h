// Follows the voices of a staff from event to event: for one vertical
// event it proposes an order of its four voice slots under which the
// voices continue smoothly from the event before (a grace event: into the
// event after).
//
// Every permutation of the four slots is tried; those that would tear a
// chunk from a fixed slot (its permanent voice, the voice of the beam or
// long tremolo it continues, the voice of the stem it is tied from as a
// whole chord) are dropped, and the rest are scored against a picture of
// the voices sounding just before.  The cheapest wins, the earliest
// generated (lexicographic order) on a tie.  Scores, cheapest first in
// weight: filling each slot the reference used counts most, then the time
// priority of the matched reference voice, its stem direction, the pitch
// distance, and last a move away from the default order (free voices from
// the highest top pitch down).
//
// Pitches are the chunks' own (GetHiPitch, GetLoPitch); times are in the
// measure's units (a whole note 172032).  Pitch gaps are squared in 64
// bits, so that pitches far apart (a cross-staff note, the stand-in
// "previous voice" at the top of the int range) cannot overflow.
//
// A short-lived object: made for one event, one ReorderVoices, destroyed
// with every candidate.  It never owns score objects and changes nothing.
//
// Used with qn::CVoiceStruct and qn::CVoicesStruct:
// CVerticalEventChunk::ReorderVoices(op, spansToo) asks it for an order of the
// event's four slots. All 24 orders are tried (those that only move empty
// slots once). The voices sounding before are those at the previous non-grace
// event of the measure (a grace event: the next event along the staff). A
// measure's first event and a grace event with nothing after it take the
// default order (free voices from the highest top pitch down). Pitch gaps are
// squared in 64 bits and capped. The event applies the order through
// qn::COpVeReorderVoices (undoable; the spanning symbols of one voice over the
// event take their stems again whenever its voices change, so a crescendo
// plays the same notes after the reorder's undo and redo). Since an event's
// time follows the running times of its voices, a measure reordering its
// events compares every event's time before and after
// (CMeasure::PlanTimePositions, the same computation that times the measure)
// and, when one would move, puts its events back in the voices they had. A
// recognized page is the exception (CSystemManager::ReorderVoices, keepTimes
// false): its voices were put in slots as the page was read, so the tracer's
// order stands even where it moves notes (a beam's notes go into one voice).
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qn {

class CDurationChunk;
class CMeasure;
class CVerticalEventChunk;

// The summary of one voice's chunk.
class CVoiceStruct
{
public:
    // The largest pitch distance Dist reports.
    static constexpr int kMaxDist = 999;

    explicit CVoiceStruct(CDurationChunk* chunk);
    // A voice of no chunk (the stand-in before the first event).
    CVoiceStruct(int hiPitch, int loPitch, int start, int end, int stemDirection);

    // The same chunk (two chunk-less voices are never equal).
    bool IsEqualTo(const CVoiceStruct* other) const;
    // 0 when the pitch ranges overlap, else the square of the gap, at most
    // kMaxDist.
    int Dist(const CVoiceStruct* other) const;
    // The absolute difference of the two stem directions (0 to 2).
    int StemDirMatch(const CVoiceStruct* other) const;

    int m_nHiPitch = 0;
    int m_nLoPitch = 0;
    int m_nStart = 0;
    int m_nEnd = 0;           // start + the whole logical duration
    int m_nTimePriority = -1;
    int m_nStemDirection = 0;  // +1 up, -1 down, 0 rest, whole, breve or grace
    CDurationChunk* m_pChunk = nullptr;  // not owned
};

// For the events of one measure in their order: the latest time that a
// chunk of the event, or of any non-grace event before it, sounds until,
// and the slots those events hold chunks in.  The look back for the voices
// sounding before an event stops where nothing earlier can still sound or
// fill an empty slot, so ordering the voices of a measure of many events
// stays near-linear.  Valid while the measure keeps its events, their
// times and durations; after a permutation of an event's slots, Refresh
// from that event on.
class CVoiceReach
{
public:
    struct Reach
    {
        long long end;
        unsigned used;  // bit s: slot s holds a chunk
    };
    explicit CVoiceReach(const CMeasure& measure);
    // The reaches from the event on, its slots permuted.
    void Refresh(const CMeasure& measure, const CVerticalEventChunk* from);
    // The reach up to and including the event; for an event the measure
    // did not hold, one that stops nothing.
    Reach UpTo(const CVerticalEventChunk* event) const;

private:
    std::unordered_map<const CVerticalEventChunk*, Reach> m_reach;
};

// One arrangement of a vertical event's four slots: a candidate order, or
// the reference the candidates are scored against.
class CVoicesStruct
{
public:
    using List = std::vector<std::unique_ptr<CVoicesStruct>>;

    // All slots empty, the identity order.
    CVoicesStruct();
    // Slot j takes the event's voice perm[j] (null: the identity); an
    // entry outside 0 to 3 or an empty voice leaves the slot empty.
    CVoicesStruct(CVerticalEventChunk* event, const int* perm);
    virtual ~CVoicesStruct();
    CVoicesStruct(const CVoicesStruct&) = delete;
    CVoicesStruct& operator=(const CVoicesStruct&) = delete;

    // Fills the slots as the constructor does (what they held goes).
    void CVoicesStructConstr(CVerticalEventChunk* event, const int* perm);

    // The voices sounding just before a normal event: the previous
    // non-grace event of the measure (without one, a stand-in voice in slot
    // 0), its slots still empty filled from earlier events of the measure
    // whose chunk in that slot still sounds then.
    // With `reach`, the walk back stops where nothing earlier still sounds.
    void CreatePreviousVoicesStruct(CVerticalEventChunk* event, const CVoiceReach* reach = nullptr);
    // The next event along the staff (grace events included), as it stands.
    void CreateNextVoicesStruct(CVerticalEventChunk* event);
    // Each voice's time priority: the first place of its end time among the
    // four sorted end times (an empty slot ends at -1), less n, at least 0.
    void SetTimePriorities(int n);
    // The same chunk, or both empty, in every slot.
    bool HasEqualOrder(const CVoicesStruct* other) const;
    // Builds the candidate (a, b, c, d) of the event and files it as
    // accepted or rejected.
    void GeneratePerm(CVerticalEventChunk* event, List& accepted, List& rejected, int a, int b, int c, int d) const;
    // All 24 orders, in lexicographic order.
    void GeneratePerms(CVerticalEventChunk* event, List& accepted, List& rejected) const;

    CVoiceStruct* GetSlot(int slot) const { return m_slots[static_cast<std::size_t>(slot)].get(); }
    const int* GetPerm() const { return m_perm.data(); }
    CVerticalEventChunk* GetEvent() const { return m_pEvent; }

private:
    void Clear();
    // Whether a chunk may stand in the slot: its permanent voice, the voice
    // of the beam or long tremolo it continues, and the voice of a stem it
    // is tied from as a whole chord all say so.
    static bool MayStandIn(const CDurationChunk* chunk, int slot);

    std::array<std::unique_ptr<CVoiceStruct>, 4> m_slots;
    std::array<int, 4> m_perm{{0, 1, 2, 3}};
    CVerticalEventChunk* m_pEvent = nullptr;  // not owned
};

class CVoiceTracer
{
public:
    // Weights of the match score.
    static constexpr int kDistWeight = 10;
    static constexpr int kStemDirWeight = 10000;
    static constexpr int kTimePriorityWeight = 100000;
    static constexpr int kUnmatchedSlot = 10000000;

    CVoiceTracer() = default;
    CVoiceTracer(const CVoiceTracer&) = delete;
    CVoiceTracer& operator=(const CVoiceTracer&) = delete;

    // Fills perm (new slot i takes old slot perm[i]); always true.
    bool ReorderVoices(CVerticalEventChunk* event, int perm[4], const CVoiceReach* reach = nullptr);
    // The order a fresh tracer proposes for the event, changing nothing;
    // true when it differs from the order the event has.  `reach`, when
    // given, is that of the event's measure.
    static bool ProposeNewOrder(CVerticalEventChunk* event, int perm[4], const CVoiceReach* reach = nullptr);
    // The free voices (without a permanent voice, or empty) from the
    // highest top pitch down, chunks before empty slots, an up stem first
    // at an equal top pitch; chunks with a permanent voice stay.
    static void GenerateDefaultPerm(CVerticalEventChunk* event, int perm[4]);
    // The score of a candidate against the reference (lower is better).
    static long long EvaluateMatchValue(const CVoicesStruct* reference, const CVoicesStruct* candidate,
                                        const int* defaultPerm);

    const CVoicesStruct::List& GetAccepted() const { return m_accepted; }
    const CVoicesStruct::List& GetRejected() const { return m_rejected; }

private:
    CVoicesStruct::List m_accepted;
    CVoicesStruct::List m_rejected;
};

} // namespace qn
