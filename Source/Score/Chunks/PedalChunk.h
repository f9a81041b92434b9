// Sustain-pedal signs placed in a measure ('pedl'): a press sign (kind 1)
// or a release sign (kind 0), simple measure symbols with a free vertical
// place.  Each drives the sustain controller (64) of the MIDI twin through
// IControlChange, and keeps one visiting mark ('pdv~', never saved, never
// drawn) in the same system on every other staff of its grand-staff group,
// so that those staves' tracks are pedalled too.
//
// Also the pieces shared with the steps of long pedals: the controller
// event patterns, the walk over a staff's grand-staff companions, the
// upkeep of visiting chunks and the move that follows an event edited in
// a MIDI view.
//
// Record 'pedl': the simple measure symbol's record without additions (the
// kind is its 16-bit kind field).
#pragma once

#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qn {

class CStaff;
class CVisitingPedalChunk;

// --- Shared by pedal marks and long pedal steps.

// The sustain controller and its two values.
constexpr int kSustainController = 64;
constexpr int kSustainPressed = 127;
constexpr int kSustainReleased = 0;

// The controller events of a pedal sign: for each of the four voices in
// turn `group` events, all releases but the one at `pressSlot` (-1 none).
struct PedalEventPattern
{
    int count;
    int group;
    int pressSlot;
};
constexpr PedalEventPattern kPedalPress = {8, 2, 1};     // release, press
constexpr PedalEventPattern kPedalRelease = {4, 1, -1};  // release
constexpr PedalEventPattern kPedalRepress = {12, 3, 2};  // release, release, press
constexpr PedalEventPattern kPedalNone = {0, 1, -1};

// The voice and value of event `index`; 0 for an index outside the pattern.
int PedalEventVoice(const PedalEventPattern& pattern, int index);
int PedalEventValue(const PedalEventPattern& pattern, int index);

// The other staves of the staff's grand-staff group that a pedal visits:
// upwards while the staff is a member, stopping after the group's first;
// then downwards, stopping after the group's last.  None for a staff that
// is not a member.
std::vector<CStaff*> GrandStaffCompanions(CStaff* staff);

// A pedal sign's visiting chunks (of a class with the owner's link):
// those on a staff no longer connected with the owner's, or in another
// system, leave their measures; the rest take the owner's position; every
// companion staff without one gets one from `make(staff)`.
template <typename Visiting>
void RemoveIncorrectPedalVisiting(const CMeasureChunk* owner, const std::vector<Visiting*>& visiting);
template <typename Visiting>
void FixPedalVisitingPositions(const CMeasureChunk* owner, const std::vector<Visiting*>& visiting);
template <typename Visiting, typename Make>
void CreateMissingPedalVisiting(CMeasureChunk* owner, const std::vector<Visiting*>& visiting, Make make);
// The three in turn (nothing for an owner outside a measure).
template <typename Visiting, typename Make>
void VerifyPedalVisiting(CMeasureChunk* owner, const std::vector<Visiting*>& visiting, Make make);
// The visiting chunk on the staff, or null.
template <typename Visiting>
Visiting* FindPedalVisiting(const std::vector<Visiting*>& visiting, const CStaff* staff);
// The owner goes: every visiting chunk forgets it and leaves its measure.
template <typename Visiting>
void DestroyPedalVisiting(std::vector<Visiting*>& visiting);

// Where a pedal sign goes when its event is moved in a MIDI view to `time`
// of the MIDI system (its index in the part; kOwnMidiSystem: the twin's
// own): into its staff's measure of that index when its measure's twin
// lies in another system, then to the position of the time (undoably).
// Nothing when something is missing.
void MovePedalToMidiTime(CMeasureChunk* chunk, CScoreOperator* op, int system, unsigned time);

// A visiting chunk of the measure changed its place: the measure's MIDI
// twin is marked for recalculation (a mark's copy plays at the time of its
// own place between the measure's events).
void MarkPedalVisitingMeasureMoved(CMeasure* measure);

// Whether the visiting chunk stands in a measure of the owner's system on
// one of the owner staff's companions (GrandStaffCompanions), the staves
// that get the copies.
bool IsPedalVisitingPlaceValid(const CMeasureChunk* owner, const CMeasureChunk* visiting);
// The staff's measure in the owner's system, or null.
CMeasure* PedalVisitingTarget(const CMeasureChunk* owner, const CStaff* staff);
// The next identifier of the owner's score (0 without a score).
uint32_t NewPedalVisitingID(const CMeasureChunk* owner);

// --- Pedal marks.

// The controller behaviour of marks and visiting marks.
class CPedalBaseChunk : public CSimpleMeasureChunk, public IControlChange
{
public:
    static constexpr int kPress = 1;
    static constexpr int kRelease = 0;
    static constexpr int kDefaultBasePitch = 0x087FF900;

    CPedalBaseChunk(uint32_t id, uint32_t type, int kind);

    // One step above and below the sign.
    int GetHeightAbove() const override { return 1; }
    int GetHeightBelow() const override { return 1; }

    const PedalEventPattern& GetPattern() const { return GetKind() == kPress ? kPedalPress : kPedalRelease; }
    int GetEventCount() override { return GetPattern().count; }
    int GetControllerVoice(int index) override { return PedalEventVoice(GetPattern(), index); }
    int GetControllerNumber(int) override { return kSustainController; }
    int GetValue(int index) override { return PedalEventValue(GetPattern(), index); }
    void OpSetValue(CScoreOperator*, int, int) override {}
    unsigned GetMidiTimePos(int) override { return static_cast<unsigned>(GetTimePosFromPosition()); }
};

class CPedalChunk : public CPedalBaseChunk
{
public:
    static constexpr uint32_t kType = 0x7065646C;  // 'pedl'
    static constexpr unsigned kCommandPress = 16532;    // "Pedal"
    static constexpr unsigned kCommandRelease = 16533;  // "Pedal"
    static constexpr int kPressWidth = 3;
    static constexpr int kReleaseWidth = 2;

    CPedalChunk(uint32_t id, int kind);
    // Its visiting marks leave their measures first.
    ~CPedalChunk() override;

    static CPedalChunk* Create(CScoreOperator* op, CMeasure* measure, int kind, int position);

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return GetKind() == kPress ? kCommandPress : kCommandRelease; }
    bool InsertSelfToMeasure(CMeasure* measure) override;
    void SetLogicalPos(int position) override;
    // Three line distances wide for a press, two otherwise.
    void CheckLen() override;
    void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) override;

    // Visiting marks.
    void VerifyVisiting();
    void RemoveIncorrectVisiting();
    void CreateMissingVisiting();
    CVisitingPedalChunk* CreateVisitingForStaff(CStaff* staff);
    CVisitingPedalChunk* GetVisitingForStaff(const CStaff* staff) const;
    void FixVisitingPositions();
    const std::vector<CVisitingPedalChunk*>& GetVisiting() const { return m_visiting; }
    // Only the visiting mark's own bookkeeping.
    void AssignVisiting(CVisitingPedalChunk* visiting);
    void DeassignVisiting(CVisitingPedalChunk* visiting);

private:
    std::vector<CVisitingPedalChunk*> m_visiting;  // not owned: each lives in its measure
};

// The copy of a mark on another staff of its grand staff: same kind and
// events, nothing drawn, nothing edited, never saved.
class CVisitingPedalChunk : public CPedalBaseChunk
{
public:
    static constexpr uint32_t kType = 0x7064767E;  // 'pdv~'

    CVisitingPedalChunk(uint32_t id, int kind);
    // Leaves its owner's list.
    ~CVisitingPedalChunk() override;

    CPedalChunk* GetOwnerPedal() const { return m_pOwner; }
    void SetOwnerDirect(CPedalChunk* owner) { m_pOwner = owner; }

    void Save(CENFSaver&, bool) override {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    bool IsOperationRealizable(CStaffRect*, unsigned, unsigned, unsigned) override { return false; }
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void CheckLen() override {}
    void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) override;

private:
    CPedalChunk* m_pOwner = nullptr;
};

// --- The template's body.

// Takes the chunk out of its measure and destroys it.
inline void DropPedalVisitingChunk(CMeasureChunk* chunk)
{
    if (CMeasure* measure = chunk->GetMeasure())
        chunk->RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete chunk;
}

template <typename Visiting>
void RemoveIncorrectPedalVisiting(const CMeasureChunk* owner, const std::vector<Visiting*>& visiting)
{
    // Each one leaves the list as it goes: walk a copy.
    for (Visiting* chunk : std::vector<Visiting*>(visiting))
        if (!IsPedalVisitingPlaceValid(owner, chunk))
            DropPedalVisitingChunk(chunk);
}

template <typename Visiting>
void DestroyPedalVisiting(std::vector<Visiting*>& visiting)
{
    std::vector<Visiting*> going;
    going.swap(visiting);
    for (Visiting* chunk : going) {
        chunk->SetOwnerDirect(nullptr);
        DropPedalVisitingChunk(chunk);
    }
}

template <typename Visiting>
void FixPedalVisitingPositions(const CMeasureChunk* owner, const std::vector<Visiting*>& visiting)
{
    for (Visiting* chunk : visiting) {
        if (chunk->GetLogicalPos() == owner->GetLogicalPos())
            continue;
        chunk->SetLogicalPos(owner->GetLogicalPos());
        // The measure keeps its list sorted, and its twin plays the copy
        // where it stands now.
        if (CMeasure* measure = chunk->GetMeasure()) {
            measure->SortChunks();
            MarkPedalVisitingMeasureMoved(measure);
        }
    }
}

template <typename Visiting>
Visiting* FindPedalVisiting(const std::vector<Visiting*>& visiting, const CStaff* staff)
{
    const auto found = std::find_if(visiting.begin(), visiting.end(),
                                    [staff](const Visiting* chunk) { return chunk->GetStaff() == staff; });
    return found != visiting.end() ? *found : nullptr;
}

template <typename Visiting, typename Make>
void CreateMissingPedalVisiting(CMeasureChunk* owner, const std::vector<Visiting*>& visiting, Make make)
{
    for (CStaff* staff : GrandStaffCompanions(owner->GetStaff()))
        if (FindPedalVisiting(visiting, staff) == nullptr)
            make(staff);
}

template <typename Visiting, typename Make>
void VerifyPedalVisiting(CMeasureChunk* owner, const std::vector<Visiting*>& visiting, Make make)
{
    if (owner->GetMeasure() == nullptr)
        return;
    RemoveIncorrectPedalVisiting(owner, visiting);
    FixPedalVisitingPositions(owner, visiting);
    CreateMissingPedalVisiting(owner, visiting, make);
}

} // namespace qn
