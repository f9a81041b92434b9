// A long pedal: a sustain-pedal line under a staff from a first step to a
// last one, with intermediate steps where the pedal is released and pressed
// again.  The data ('ped-') has no markers: its ends and inner points are
// steps ('ped^', CLongPedalStepChunk), measure chunks kept in a list sorted
// by system and position.  One piece ('ped~') per measure from the first
// step's measure to the last step's draws its share of the line.  Each step
// drives the sustain controller (64) through IControlChange, and keeps one
// visiting step ('lpv~', never saved) in the same system on every other
// staff of its grand-staff group, which answers the controller exactly
// like the step.
//
// Kind 7 draws a single diagonal line; kind 8 a line with a notch at each
// intermediate step (only kind 8 takes new steps from the editor).
//
// A long pedal (qn::CLongPedalChunkData, 'ped-', LongPedalChunkData.h) is a
// spanning symbol without markers: its ends and inner points are steps
// (qn::CLongPedalStepChunk, 'ped^', marker records), kept sorted by system and
// position: one piece (qn::CLongPedalChunk, 'ped~') per measure from the first
// to the last step draws kind 7 as one diagonal line and kind 8 with a notch
// at each inner step. A pedal mark (qn::CPedalChunk, 'pedl',
// Score/Chunks/PedalChunk.h) is a simple measure symbol, press (1) or release
// (0). Steps and marks answer the sustain controller through
// qn::IControlChange from one table of event patterns (kPedalPress,
// kPedalRelease, kPedalRepress). Each keeps a visiting copy ('lpv~'
// qn::CLongPedalStepVisitingChunk, 'pdv~' qn::CVisitingPedalChunk) in its
// system on every other staff of its grand-staff group (GrandStaffCompanions
// of Chunks/PedalChunk.h: the members walked up to the group's first and down
// to its last; a copy stands only where that walk puts one), made again on
// every insertion and move and after loading (CMeasure::CheckPedals, run by
// the staff after loading and by CSystemManager::ChceckPedals after the
// bracketing changed and after a staff was taken out (the staves on either
// side may be one grand staff again), also by an undone or redone
// qn::COpStaffBracketing, and over one system by qn::COpSystemPedalCheck:
// after a measure's creation, and recorded after a measure of the system was
// emptied, CMeasure::RemoveChunksAndHide, whose copies go with the content and
// are made again, so they stay through the edit's undo and redo); copies are
// never saved, listed or counted as content.
//
// From a file a step joins only the pedal its own record names and that lists
// it, once; a pedal left with fewer than two steps drops itself and its steps.
// A paste decides every step's place first (steps without a target measure on
// the staff are left out) and makes nothing for fewer than two places.
//
// Record 'ped-' after the spanning-symbol data's fields (begin and end
// marker ids are 0), big-endian: kind (u16), base pitch (s32), height
// (s32), step count (u16) and the step ids (u32 each), in list order.  A
// step's record is a marker's ('ped^': measure chunk fields, owner id).
// Loading trusts no identifier: a step joins only the pedal that its own
// record names and that lists it, and only once.
#pragma once

#include "Score/Chunks/ControlChange.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"

#include <cstdint>
#include <vector>

namespace qn {

class CLongPedalChunk;
class CLongPedalStepChunk;
class CLongPedalStepVisitingChunk;
struct PedalEventPattern;

class CLongPedalChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x7065642D;          // 'ped-'
    static constexpr uint32_t kPieceType = 0x7065647E;     // 'ped~'
    static constexpr uint32_t kStepType = 0x7065645E;      // 'ped^'
    static constexpr uint32_t kVisitingType = 0x6C70767E;  // 'lpv~'
    static constexpr LongChunkSubType kKindLine = 7;
    static constexpr LongChunkSubType kKindNotched = 8;
    static constexpr int kDefaultBasePitch = 0x087FF000;
    static constexpr int kDefaultHeight = 0x900;
    static constexpr unsigned kCaptionInsert = 44131;  // "Insert pedal"
    static constexpr unsigned kCaptionDelete = 44132;  // "Delete pedal"
    static constexpr unsigned kCommandNotched = 16534;  // "Pedal"
    static constexpr unsigned kCommandLine = 16535;     // "Pedal"

    CLongPedalChunkData(uint32_t id, LongChunkSubType kind);
    // The kinds table's creator.
    static CLongChunkData* Make(uint32_t id, LongChunkSubType kind);
    // The pieces leave their measures, then the steps.
    ~CLongPedalChunkData() override;

    // A pedal with steps at both places on the staff of measure1, inside
    // an open operation (the caller captions it kCaptionInsert); null when
    // fewer than two steps could be placed (nothing is left then).
    static CLongPedalChunkData* CreateLongPedal(CScoreOperator* op, LongChunkSubType kind, CMeasure* measure1,
                                                int position1, CMeasure* measure2, int position2);

    const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_steps; }
    CLongPedalStepChunk* GetBegin() const { return m_steps.empty() ? nullptr : m_steps.front(); }
    CLongPedalStepChunk* GetEnd() const { return m_steps.empty() ? nullptr : m_steps.back(); }
    int GetHeight() const { return m_nHeight; }
    void SetKindDirect(LongChunkSubType kind) { m_nKind = kind; }

    // Undoable joining and leaving of a step.
    void Associate(CScoreOperator* op, CLongPedalStepChunk* step);
    void Deassociate(CScoreOperator* op, CLongPedalStepChunk* step);
    // A step joins (sorted in) unless it belongs to a pedal already; false
    // for anything else.
    bool AssociateDirect(CChunk* chunk) override;
    bool DeassociateDirect(CChunk* chunk) override;
    // The step's index in the list; a step joining at an index goes there
    // before the list is sorted, so that steps at one place keep their
    // order when a deassociation is undone.
    int GetAssociationSide(const CChunk* chunk) const override;
    bool AssociateDirect(CChunk* chunk, int index) override;
    // By system, then position (stable).
    void SortSteps();
    // The steps that were (endsBefore) or are now the first or the last
    // one, but `joined`, make their controller events again.
    void ReconvertChangedEnds(const std::vector<CLongPedalStepChunk*>& endsBefore, const CLongPedalStepChunk* joined);
    // Sorts and gives every piece the steps in its measure.
    void ReassociateSteps();

    // --- Spanning-symbol overrides.
    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    // A pedal that is not useful after loading lets its steps go (they
    // remove themselves) and removes itself.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    void CheckMeasures() override;
    void RecalculateSelf() override;
    bool IsUsefull() const override { return m_steps.size() > 1; }
    bool SetEnd(CLongChunkEnd*) override { return false; }
    // A step that goes leaves the list.
    void RemoveEnd(CLongChunkEnd* marker) override;
    LongChunkSubType GetSubType() const override { return m_nKind; }
    // Records the base pitch and height, removes every step, then the data.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitch; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitch = pitchEx; }
    // The height is the main value.
    int GetMainValue() const override { return m_nHeight; }
    void SetMainValueDirect(int value) override { m_nHeight = value; }
    // A new pedal of the kind with the source's height and base pitch, and
    // a step at the place of every source step whose measure the map
    // knows; nothing when fewer than two steps can be placed.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                         int offset) override;
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    bool HasMarkers() const override { return false; }
    unsigned GetRemoveCaption() const override { return kCaptionDelete; }

private:
    // A new empty pedal of the kind on the staff (ids from the operator),
    // or null.
    static CLongPedalChunkData* CreateData(CScoreOperator* op, CStaff* staff, LongChunkSubType kind);

    std::vector<CLongPedalStepChunk*> m_steps;  // not owned: each lives in its measure
    LongChunkSubType m_nKind;
    int m_nBasePitch = kDefaultBasePitch;
    int m_nHeight = kDefaultHeight;
};

// The piece of a long pedal in one measure.
class CLongPedalChunk : public CLongChunk
{
public:
    CLongPedalChunk(uint32_t id, CLongPedalChunkData* data);
    // Forgets its steps (the base leaves the data's list).
    ~CLongPedalChunk() override;

    CLongPedalChunkData* GetPedal() const;
    const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_steps; }
    // Only the data's ReassociateSteps.
    void ClearSteps() { m_steps.clear(); }
    void AddStep(CLongPedalStepChunk* step) { m_steps.push_back(step); }
    void ForgetStep(const CLongChunkEnd* step);

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    // The handles of the steps in the measure.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override;
    // From the begin to the end x, from the base pitch up to its height.
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

private:
    std::vector<CLongPedalStepChunk*> m_steps;  // not owned
};

// A step of a long pedal.
class CLongPedalStepChunk : public CLongChunkEnd, public IControlChange
{
public:
    // Handle keys: bit 1 moves the step, bit 2 the base pitch, bit 4 the
    // height.
    static constexpr int kHandleStep = 1;
    static constexpr int kHandleBase = 2;
    static constexpr int kHandleHeight = 4;

    explicit CLongPedalStepChunk(uint32_t id);
    // Its visiting steps leave their measures first; then it leaves its
    // pedal.
    ~CLongPedalStepChunk() override;

    // A new step in the measure joined to the pedal, undoably; null when
    // it could not be placed.
    static CLongPedalStepChunk* Create(CScoreOperator* op, CMeasure* measure, int position,
                                       CLongPedalChunkData* data);

    CLongPedalChunkData* GetPedal() const;
    // Joins (or with null leaves) a pedal, keeping the MIDI twins in step.
    void SetPedal(CLongPedalChunkData* data);
    // Makes the step's controller events (and its visiting steps') again,
    // as its place among the pedal's steps now asks (press, re-press or
    // release).
    void ReconvertControllers();
    bool IsFirst() const;
    bool IsLast() const;
    // The x of the step in its measure's current layout (page units).
    int GetStepX() const;

    // The pedal's loading decides: the step never links itself.
    void ConnectSelfTo(CScoreObject* object) override;
    // Leaves the pedal through the operator, then is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    bool InsertSelfToMeasure(CMeasure* measure) override;
    void SetLogicalPos(int position) override;

    // Controller events: none without a pedal; 8 at the first step (each
    // voice released, then pressed), 4 releases at the last, 12 at any
    // other (release, release, press per voice).
    const PedalEventPattern& GetPattern() const;
    int GetEventCount() override;
    int GetControllerVoice(int index) override;
    int GetControllerNumber(int index) override;
    int GetValue(int index) override;
    void OpSetValue(CScoreOperator*, int, int) override {}
    unsigned GetMidiTimePos(int index) override;
    void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) override;

    // Visiting steps.
    void VerifyVisiting();
    void RemoveIncorrectVisiting();
    void CreateMissingVisiting();
    CLongPedalStepVisitingChunk* CreateVisitingForStaff(CStaff* staff);
    CLongPedalStepVisitingChunk* GetVisitingForStaff(const CStaff* staff) const;
    void AssignVisitingPedal(CLongPedalStepVisitingChunk* visiting);
    void DeassignVisitingPedal(CLongPedalStepVisitingChunk* visiting);
    void FixVisitingPositions();
    const std::vector<CLongPedalStepVisitingChunk*>& GetVisiting() const { return m_visiting; }

private:
    std::vector<CLongPedalStepVisitingChunk*> m_visiting;  // not owned
};

// A step's copy on another staff of its grand staff.
class CLongPedalStepVisitingChunk : public CMeasureChunk, public IControlChange
{
public:
    explicit CLongPedalStepVisitingChunk(uint32_t id);
    // Leaves its step's list.
    ~CLongPedalStepVisitingChunk() override;

    CLongPedalStepChunk* GetStep() const { return m_pStep; }
    void SetOwnerDirect(CLongPedalStepChunk* step) { m_pStep = step; }

    void Save(CENFSaver&, bool) override {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    bool IsOperationRealizable(CStaffRect*, unsigned, unsigned, unsigned) override { return false; }
    unsigned GetMainCommand(CStaffRect*) override { return 0; }

    // The step's answers (none without a step).
    int GetEventCount() override;
    int GetControllerVoice(int index) override;
    int GetControllerNumber(int index) override;
    int GetValue(int index) override;
    void OpSetValue(CScoreOperator* op, int index, int value) override;
    unsigned GetMidiTimePos(int index) override;
    void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) override;

private:
    CLongPedalStepChunk* m_pStep = nullptr;
};

} // namespace qn
