// One bar of a part taken across all its staves: a measure per staff, in
// staff order, between a begin and an end barline (shared with the
// neighbouring systems).  The system owns its measures; the part's system
// manager owns the system.
//
// The system's beam rows and its RemoveIncompleteSymbols are in
// SystemMeasureBeams.cpp (measures on ossia staves are not beamed).
// CSystem::SwapMeasureOssias exchanges the ossia measures of two places,
// making an ossia that one staff lacks.
//
// The system passes selection, counts, highlights, recognition pages, the
// census of chunk kinds (FillExistance) and text styles to its measures
// (SystemMeasureOps.cpp); a shifted recognition page stays within the 16 bits
// the file keeps.
//
// A bar is divided where a barline is inserted and joined where one is
// deleted: CSystem::DivideSystem inserts the new system after it and lets each
// measure hand the chunks right of the split to its new neighbour
// (CMeasure::DivideMeasure, MeasureDivide.cpp; CSystem::DivideSystemAtLogical
// and CMeasure::DivideMeasureAtLogical split each staff's measure at a logical
// position of its own instead), both parts stretched over the whole logical
// width 0..32768 (the split is kept within 1..32767, products in 64 bits);
// CSystem::JoinSystemWith and CMeasure::JoinMeasureWith squeeze both measures
// into the share of their systems' favourite widths, and CBarlineChunk::Remove
// joins the systems around it, gives the left one both widths and removes the
// right one with the barline (its values set to a new barline's first, so undo
// gives them back).
//
// A join (and a relink) records qn::COpPartClefRecalculation (its own inverse:
// it sets every staff's keys and clefs up again) before and after its moves,
// so that undo and redo both leave the moved events with the clefs, and the
// moved measures with the keys, of the staves they are on; a join and a
// division record qn::COpPartLongSymbolCheck (its own inverse too: every staff
// checks its spanning symbols again) likewise, so that after undo and redo
// each symbol holds the stems between its markers, and the MIDI twin plays
// them so. Markers of spanning symbols keep their positions: each vertical
// event places the markers attached to it afterwards; pieces are rebuilt by
// the staff.
//
// Merging a system into the staves of the one laid out above it
// (CSystem::MergeWithSystemUp), swapping two cells' measures (atom
// qn::COpSwapMeasures, its own inverse), the emptiness tests and the clean-up
// of empty systems and contents (a dropped empty system hands a clef change on
// to the next measures, never over a clef of their own; the only system of a
// part stays) are in SystemDivide.cpp. Edits made of several steps open an
// action of their own (qn::CScopedScoreAction), nested in the caller's.
//
// A system pastes a copy of itself into a part (SystemPaste.cpp): each copied
// measure goes to the k-th staff of its mapped voice (ossia staves excluded),
// a staff of that voice is appended when there is none; by the options come
// the time signature, the system parameters, one barline and the multi-rest
// count. CSystem::RelinkStaves gives the visible ordinary measures to the
// staves a map names by exchanges, their ossia measures along (a map that does
// not fit, or names a staff outside the ordinary ones, changes nothing; the
// moves it adds are bounded, so any map ends); it records the clefs in force
// before and after its moves and first the pitches that notes without a clef
// telling theirs play (CClefChunk::RecordUntoldPitches), so that undo gives
// them back.
//
// Measures, staves and systems deleted as edits record their values first (a
// measure carries its key and clef change on to the next one). A new system
// runs on in the time signature of the system before it and a new measure in
// the key of the measure before it; a system deleted as an edit hands a time
// signature that begins there to the next system (or deletes it as an edit
// when the next system begins its own). A system hands its multi-rest count
// and its lock to its MIDI twin (its measures' times set up for a new count
// first, so that the twin plays the system's new length at once), and a merge
// moves the twin's tempo events to the system above. A removed system's list
// names the system and its measures, not their chunks.
#pragma once

#include "Score/ScoreObject.h"
#include "Score/Structure/LongSpanIndex.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qn {

class CBarlineChunk;
class CDC;
class CExistanceMap;
class CSelection;
class CENFLoader;
class CENFSaver;
class CMeasure;
class CPart;
class CPasteAssociationsMap;
class CScore;
class CScoreObjectList;
class CScoreIdGenerator;
class CScoreOperator;
class CStaff;
class CSystemManager;
class CTimeSignatureChunk;
class IPropertiesOwner;
struct ClipboardData;

class CSystem : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73797374;  // 'syst'
    static constexpr int kDefaultWidth = 10668;
    static constexpr int kDefaultTempo = 120;

    enum system_param : int
    {
        kSystemDistance = 0,
        kLeftIndent = 1,
        kRightIndent = 2,
        kStaffNamePos = 3,
        kTopOffset = 4,
        kLockToTimeSignature = 5,
        kParamCount = 6
    };

    // `measures` empty measure slots.
    explicit CSystem(uint32_t id, int measures = 0, CSystemManager* manager = nullptr, int position = 0);
    // Releases both barlines (a barline left without systems goes), then
    // destroys the measures.
    ~CSystem() override;

    CSystemManager* GetSystemManager() const { return m_pSystemManager; }
    // A system that leaves a manager is forgotten by it among those holding
    // set-ups back; one holding some is noted by the new one.
    void SetSystemManager(CSystemManager* manager);
    CPart* GetPart() const;
    CScore* GetScore() const;
    IPropertiesOwner* GetDocProperties() const;
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int position)
    {
        if (position != m_nPosition)
            CLongSpanIndex::NoteSystemsChanged();
        m_nPosition = position;
    }
    bool IsFirst() const;
    // Through the barlines when there are any, else by position.
    CSystem* GetNextSystem() const;
    CSystem* GetPrevSystem() const;

    int GetMultiRest() const { return m_nMultiRest; }
    // Stores the count and renumbers the part's bars.
    void SetMultiRest(int count);
    int GetBeginningTempo() const { return m_nBeginningTempo; }
    void SetBeginningTempo(int bpm) { m_nBeginningTempo = bpm; }

    int GetFavouriteWidth() const { return m_nFavouriteWidth; }
    int GetCurrentWidth() const { return m_nCurrentWidth; }
    // Favourite and current width; a width below 1 is kept as 1.
    void SetFavouriteWidth(int width);
    void SetCurrentWidthByFactor(double factor);
    // The zones of the current layout: the begin zone (clef, key and time
    // signature) and the ending zone; 0 until the layout sets them.
    int GetBeginZone() const { return m_nBeginZone; }
    int GetEndingZone() const { return m_nEndZone; }
    void SetZones(int beginZone, int endingZone)
    {
        m_nBeginZone = beginZone;
        m_nEndZone = endingZone;
    }
    // Parameters 0 to 5; any other index reads 0 and sets nothing.
    int GetFavouriteSystemParam(int param) const;
    void SetFavouriteSystemParamDirect(int param, int value);
    // False when the document plays as written (property 8321 is 1).
    bool LockToTimeSignature() const;
    // The largest time width of the measures.
    int GetFullTime() const { return m_nFullTime; }
    void UpdateFullTime();
    // The length (time units) of the pickup this first system of its part
    // holds, or 0 when it is none: a pickup holds the same time on every
    // staff, so its length is what most of its staves hold (of two as
    // common, the shorter), and it is no pickup when a staff fills its time
    // signature's bar or no staff holds anything.
    uint32_t GetPickupTime() const;
    // What the longest of its measures holds, from their voices' durations
    // (the time pass's content, found again).
    uint32_t PlanContentTime() const;

    // The first system of a new part: one measure with the identifier, for
    // the first staff, at position 0.
    void CreateBasicSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId,
                           int width);
    // A system with a new measure for every staff, inserted into each staff
    // at the position.
    void CreateSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, int position, int width);

    CBarlineChunk* GetBegBarline() const { return m_pBegBarline; }
    CBarlineChunk* GetEndBarline() const { return m_pEndBarline; }
    // Puts the barline on the side (true: begin) and releases the one that
    // was there.
    void ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed);
    // The number of the begin barline, 0 without one.
    int GetNumber() const;
    // The connection of the end (begin) barline: 2 keeps the two systems
    // in one line, 1 breaks the page there.
    bool KeepInLineWithNext() const;
    bool KeepInLineWithPrev() const;
    bool BreakPageAfter() const;
    bool BreakPageBefore() const;
    // The favourite width with those of the following systems kept in one
    // line with it.
    int GetFavouriteWidthWithNextConnected() const;

    // Undoable through the operator, directly without one that records.
    void Resize(CScoreOperator* op, int width);
    void SetFavouriteSystemParam(CScoreOperator* op, int param, int value);

    // Visibility of the measures.
    CMeasure* GetNoOssiaMeasureRef(int n) const;
    int GetUnhiddenMeasuresNum() const;
    int GetUnhiddenNoOssiaMeasuresNum() const;
    CMeasure* GetFirstVisibleMeasure() const;
    CMeasure* GetLastVisibleMeasure() const;
    bool IsHidden() const { return GetUnhiddenMeasuresNum() == 0; }
    void UnhideAllMeasures();
    void SetAllMeasuresUnhidden();
    // Flag i becomes true when measure i is visible.
    void UpdateVisibility(std::vector<bool>& flags) const;
    // A new measure for every staff whose slot is empty.
    void CreateAllMeasures();

    // The time signature in force (not owned), or null.
    CTimeSignatureChunk* GetTimeSignature() const { return m_pTimeSignature; }
    // Points to the signature (null allowed; the signatures' association
    // keeps both sides in step, making the old one leave first).  The
    // measures are checked against the new length: one in error is marked,
    // all of them when the check says the whole system is affected.
    void SetTimeSignatureDirect(CTimeSignatureChunk* signature);
    // Undoable: nothing when the signature in force already reads
    // numerator/denominator; otherwise a new signature starts here when the
    // one in force began earlier (or there is none), and it takes the values
    // and is shown at a line change.  Answers the system's signature.
    CTimeSignatureChunk* SetTimeSignature(CScoreOperator* op, int numerator, int denominator);
    // Two units when the system is its signature's first, else 0.
    int GetTimeSignatureSize(int unit) const;
    // Undoable: the signatures that begin here are shown at a line change.
    void ShowKeySignatureChanges(CScoreOperator* op);
    void ShowTimeSignatureChanges(CScoreOperator* op);
    // Undoable: every measure's key change follows the first visible
    // measure's (inserted, set or deleted).
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);
    // Undoable: a time signature that begins here moves to the target
    // unless the target begins one of its own; then every measure hands
    // the key and clef it begins with to the target's measure of its staff.
    void MoveSignaturesTo(CScoreOperator* op, CSystem* target);
    // The time signature alone, as above.
    void MoveTimeSignatureTo(CScoreOperator* op, CSystem* target);
    // Re-times the events of every measure (in a batch, at the batch's end
    // or at RunBatchedSetups).
    void SetupTimePositions();
    // Runs what a batch held back: the times, then each measure's clef and
    // accidental walk.
    void RunBatchedSetups();
    // Whether a batch held back the times or a measure's walk here.
    bool HasHeldBackSetups() const;
    // A scope in which the system's chunks only change places (a spacing
    // run; CPlacementScope opens and closes one).  Inside it a measure does
    // not run its clef and accidental walk or its re-timing again while
    // nothing that walk reads has changed since it last ran there: the
    // system counts every change of a measure's chunk list and every walk
    // that ran (see CMeasure::IsWalkCurrent).
    void BeginPlacementScope()
    {
        ++m_nPlacementScopes;
        ++m_nWalkInputChanges;
    }
    void EndPlacementScope()
    {
        --m_nPlacementScopes;
        ++m_nWalkInputChanges;
    }
    bool InPlacementScope() const { return m_nPlacementScopes > 0; }
    unsigned GetWalkInputChanges() const { return m_nWalkInputChanges; }
    unsigned NoteWalkInputChange() { return ++m_nWalkInputChanges; }
    // Marks every measure as in rhythmic error.
    void MakeAllMeasuresError();
    // True when one of the first `count` measures is in error.
    bool HasErrorsOver(int count) const;

    int GetNumOfMeasures() const { return static_cast<int>(m_measures.size()); }
    // The measure of the staff at the index, or null.
    CMeasure* GetMeasureRef(int staffIndex) const;
    CMeasure* GetMeasure(int staffIndex) const { return GetMeasureRef(staffIndex); }
    // The staff of the measure at the index, or null.
    CStaff* GetStaffRef(int staffIndex) const;
    // Stores the measure in the slot (false, with nothing changed, for an
    // index outside the slots) and makes this its system.
    bool SetMeasure(int staffIndex, CMeasure* measure);
    void InsertMeasureAtPos(int staffIndex, CMeasure* measure);
    // Empties the slot and returns what it held (null outside the slots).
    CMeasure* RemoveMeasureAtPos(int staffIndex);
    // Rebuilds the slots in the order of the manager's staves; a staff
    // whose measure is not in the system gets an empty slot.
    void ReasignMeasuresToStaffs();
    int FindMeasure(const CMeasure* measure) const;
    // The system's measure with the identifier, or null.
    CMeasure* FindMeasureByID(uint32_t id) const;
    // Deletes the system as an edit: with a recording operator its values
    // are recorded first (undo re-creates it with defaults), then its
    // measures go and the system with its begin barline.
    void Remove(CScoreOperator* op);
    // Remove without the system's own deletion, for the last system of a
    // part that goes whole: its values and barlines are recorded and its
    // measures emptied (not deleted), so that undo refills the system
    // re-created with the part.
    void EmptyForRemoval(CScoreOperator* op);
    // Deletes the system: the manager lets it go (the barline on the side
    // that `dropBeginBarline` names goes with it), its measures are removed,
    // and the object is destroyed.
    void RemoveSelf(bool dropBeginBarline, CScoreObjectList* removed);

    // The 'syst' record and the records of its measures.
    void Save(CENFSaver& saver, bool copyMode) const;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    void AddToList(CScoreObjectList& list) override;

    // For a failed load: forgets the measures and barlines without touching
    // them (each is destroyed once by whoever holds the loaded objects), and
    // leaves its time signature, which then goes with the loaded objects.
    void ReleaseGrid();

    static constexpr unsigned kCaptionMultiRest = 44088;  // "Insert multi-measure rest symbol"
    // One edit: a count other than 0 first removes the notes and rests of
    // every measure; then the count (directly without a recording
    // operator).
    void SetMultiRest(CScoreOperator* op, int count);
    // Every measure gets a whole-measure rest.
    void InsertWholeMeasureRest(CScoreOperator* op);
    // Every measure not on an ossia staff is shown, each as its own edit.
    void ShowAllMeasures(CScoreOperator* op);
    // Parameters 0 to 4 and the favourite width become percent x value /
    // 100, then every measure scales its distances.
    void Scale(CScoreOperator* op, int percent);
    // Releases the barline of the side (true: begin) and leaves none.
    void ClearBarline(bool begin, CScoreObjectList* removed) { ChangeBarline(begin, nullptr, removed); }
    int GetBeginingBarlineNumber() const { return GetNumber(); }
    // The number of the begin (end) barline, when there is one.
    void SetBarlineNumber(bool begin, int number);
    // For importers: the rows a record would fill (a measure identifier
    // comes with an empty measure slot).
    void SetLoadPartID(uint32_t id);
    void AddMeasureID(uint32_t id);
    void SetBegBarlineID(uint32_t id);
    void SetEndBarlineID(uint32_t id);
    void SetTimeSignatureID(uint32_t id);
    // A time-signature identifier other than 0 waits for its connection.
    bool HasTimeSignatureID() const;

    // Operations over the measures (SystemMeasureOps.cpp), in staff order,
    // skipping empty slots, with the system's own share.
    // Every measure clears its selection, then the time signature.
    void ClearSelection();
    // Every measure deletes its selected contents.
    void DeleteSelected(CScoreOperator* op);
    void FindSelectedChunks(CSelection* selection);
    // All chunks of every measure (staff -1), or only of the measure on
    // the staff at that index; likewise the measures themselves.
    void FindAllChunks(CSelection* selection, int staff);
    void FindAllMeasures(CSelection* selection, int staff);
    // A measure with a selected chunk of the kind, else the time signature.
    bool HasSelected(uint32_t kind) const;
    bool HasSelectedMeasures() const;
    void MeasureUnselect();
    void ReorderVoices(CScoreOperator* op, bool graceOnly);
    int GetNumVEs() const;
    int CalculateNumVEsWithSelection() const;
    // The measures, the end barline, the time signature and, for the first
    // system of the part, the begin barline lose their highlight (a later
    // system's begin barline is the end barline of the one before).
    void UnhighlightAll();
    // Shifts the scanned-page index of the measures' recognition areas
    // (those with a page) when page scores are merged.
    void SetupRecogPosInMeasures(int offset);
    // The chunk kinds of the visible measures; the time signature counts
    // in the system where it begins.
    void FillExistance(CExistanceMap& map) const;
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles);
    void RecalculateTextsSizes(CDC* dc);
    // Dividing, joining, merging and removing (SystemDivide.cpp).
    // Splits the system at x (page units from its start) as one edit: a new
    // system after it takes the measures' chunks right of x, the widths x
    // and the rest, a multi-measure rest when x lies in the left half, and
    // this system's properties.  The new system; null, with nothing
    // changed, for an x not strictly inside the current width.
    CSystem* DivideSystem(int x, CScoreOperator* op);
    // The same split with each staff's measure divided at its own logical
    // position (one per measure slot, in slot order): the recognized bars
    // of a line printed without barlines, divided where their times say.
    CSystem* DivideSystemAtLogical(const std::vector<int>& logical, CScoreOperator* op);
    // Every measure's properties (CMeasure::CopyPropertiesTo), then the
    // parameters 0 to 3 and, without `withVisibility`, the top offset.
    void CopyPropertiesTo(CSystem* other, CScoreOperator* op, bool withVisibility, bool distancesOnly);
    // Takes over the chunks of the following system `other`; the larger
    // multi-measure rest count stays when no measure holds an event.
    void JoinSystemWith(CSystem* other, CScoreOperator* op, bool keepPositions);
    // This system's staves that hold something (or lie above one that
    // does) move into the empty staves under those of `upper` (a staff of
    // the part, made when none is free), then this system goes.  The
    // arpeggio chains of both systems are unlinked before the moves and
    // linked again after them wherever their ends still chain.  False,
    // with nothing changed, for no upper system or one of another part.
    bool MergeWithSystemUp(CSystem* upper, CScoreOperator* op);
    bool MergeWithSystemDown(CSystem* lower, CScoreOperator* op);
    // What a measure reads at its start: the clef type and the key (its
    // accidental count and kind; none is a count of 0).
    struct StartReading
    {
        uint32_t measureId = 0;
        int clef = 0;
        int keyCount = 0;
        unsigned char keyKind = 0;
    };
    // The readings of this system's measures.
    std::vector<StartReading> GetStartReadings() const;
    // After an edit that gave measures other neighbours (a merge of lines),
    // every measure of the readings still in the part reads at its start
    // the clef of pitches and the key it read before, by a clef or a key of
    // its own where it would read another (undoable).
    static void KeepStartReadings(CSystemManager* manager, const std::vector<StartReading>& readings,
                                  CScoreOperator* op);
    // Some measure at the index or below it is visible.
    bool MergeableMeasure(int start) const;
    // The staff right under the last visible measure; when the last measure
    // is visible, a new staff appended to the part (true).  Without a
    // visible measure the first staff.
    bool GetCreateFirstBottomEmptyStaff(CScoreOperator* op, CStaff*& staff);
    // Every measure is empty and no time signature begins here.
    bool IsEmpty() const;
    // So are all the systems before (after) this one.
    bool IsBeginingEmpty() const;
    bool IsEndingEmpty() const;
    // Drops an empty system (its end barline with it); with
    // `keepBetween` only one at the beginning or end of the part.  The only
    // system of a part stays.  True when the system is gone.
    bool RemoveSelfIfEmpty(CScoreObjectList* removed, bool keepBetween);
    // Before an empty system is dropped: a clef that one of its measures
    // changes to (its ending clef differs from the previous measure's) goes
    // on at the start of the next measure of the staff, with a new
    // identifier from the generator; not for a next measure that starts
    // with a clef of its own.  Not recorded.
    void UpdateNextMeasuresClefsBeforeRemoval(CScoreIdGenerator* generator);
    // Lists and removes every measure (CMeasure::Remove).
    void RemoveAllMeasures(CScoreOperator* op, CScoreObjectList* removed);
    // The favourite width recorded, a time signature that begins here
    // removed, every measure emptied (kept shown).
    void RemoveContents(CScoreOperator* op);
    // Exchanges the measures of two places (a staff in a system each) of
    // one part.
    static void SwapMeasures(CScoreOperator* op, CStaff* staff, CSystem* system, CStaff* otherStaff,
                             CSystem* otherSystem);
    // Exchanges the measures of the two staves' ossia staves in the two
    // systems, top ossia k with top ossia k, bottom with bottom; an ossia
    // one staff lacks is made next to it first, after the other's.
    static void SwapMeasureOssias(CScoreOperator* op, CStaff* staff, CSystem* system, CStaff* otherStaff,
                                  CSystem* otherSystem);

    // Beams and incomplete symbols of the measures (SystemMeasureBeams.cpp).
    // The measures not on an ossia staff that are selected as such
    // regenerate their automatic beams; whether any did.
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);
    // Every measure not on an ossia staff regenerates its automatic beams.
    void RegenerateAutoBeams(CScoreOperator* op);
    // Every measure removes its incomplete symbols.
    void RemoveIncompleteSymbols(CScoreOperator* op);

    // Clean-up after recognition (MeasureRecogCleanup.cpp): every present
    // measure runs its own.
    void PostRecogRecalculation(CScoreOperator* op);
    // A first system whose measures all hold less than the bar and whose
    // notes all begin far right of the opening signs (four heads or more)
    // prints no rests for its silent first beats: each voice of each staff
    // with music then begins with a hidden rest of the time its staff lacks,
    // so that the bar is full.  False, with nothing changed, otherwise (a
    // pickup).
    bool PostRecogFillSilentStart(CScoreOperator* op);
    // A staff's measure that holds less than the bar because a voice enters
    // after a silent beat the page prints no rest for (an accompaniment on
    // the second beat, a bass whose middle beat another staff's notes play):
    // an event of it that stands in the column of a later moment of a full
    // staff of the bar, and far from the moment its voices give it, enters
    // at that moment after hidden rests.  True when any entered later.
    bool PostRecogSilentBeatsByColumn(CScoreOperator* op);
    // A chord of one staff with heads drawn on the neighbouring staff (its
    // stem stands on the staff whose head it starts from) takes that staff's
    // time as well: where that staff's measure holds less than the bar and
    // its first event right of the chord comes before the chord's end, with
    // no event of its own in the chord's column, the event waits for the
    // chord's end after hidden rests, where that fills the bar exactly.
    // True when any waited.
    bool PostRecogWaitForCrossStaffChords(CScoreOperator* op);
    // A staff's measure that holds less than the bar where an event holds
    // a shorter and a longer note of two voices, the longer note's voice
    // says nothing more in the bar and the shorter one's goes on at once:
    // where the columns of the full staves put that next event nearer the
    // longer note's end than the shorter's, it waits for the longer note
    // after hidden rests (no longer than the bar).  True when any waited.
    bool PostRecogWaitForLongerNotes(CScoreOperator* op);
    // Pasting a system and relinking staves (SystemPaste.cpp).
    // Pastes this copied system into the manager at `position` (advanced by
    // one): a new system in insert mode (or where there is none), else the
    // system there; each measure goes to the staff of its instrument, then,
    // by the options, the time signature, the parameters, a barline and the
    // multi-rest count.  The target system; null without options or target.
    CSystem* PasteCopyOfSelfToSystemManager(CSystemManager* manager, unsigned long& position, CScoreOperator* op,
                                            CPasteAssociationsMap* map, ClipboardData* options);
    // The measure of this (target) system for a copied measure of the staff:
    // the k-th staff of the mapped voice for the k-th use in this paste, or
    // the measure of a staff of that voice appended for it.
    CMeasure* FindCreateMeasureForInstrument(const CStaff* copiedStaff, CScoreOperator* op, ClipboardData& options);
    // Gives the k-th visible measure of the ordinary staves to ordinary
    // staff map[k] by exchanges (ossia measures go along); level 8 goes on
    // through the following systems.  A map whose length is not the number
    // of visible ordinary measures, or that names a staff outside them,
    // changes nothing here and ends the walk.
    static constexpr int kRelinkFollowing = 8;
    void RelinkStaves(const int* map, int count, CScoreOperator* op, int level);
    // Clean-up after recognition (SystemManagerRecog.cpp).
    // Some present measure repeats the last measure.
    bool HasRepeatLastMeasure() const;

    // Part-wide operations (SystemManagerPartOps.cpp).
    static constexpr unsigned kConstrainWidthsProperty = 8352;
    // Re-times every measure, then spaces the whole system, widening it
    // only when the document does not constrain measure widths.
    void Punctuate(CScoreOperator* op);
    // Hands the lock in force to the MIDI twin; the MIDI systems keep no
    // lock yet, so nothing changes.
    void SetupLockToTimeSignatureInMIDI();

private:
    // DivideSystem's edit of a system `width` wide at x, with `divide`
    // splitting the measure of each slot (its index, the measure, the new
    // system's measure).
    CSystem* DivideSystemWith(int x, int width, CScoreOperator* op,
                              const std::function<void(int, CMeasure*, CMeasure*)>& divide);
    // The time signature that begins here, the parameters, the lock and
    // the multi-measure rest, recorded so that undo restores them on a
    // system re-created with defaults.
    void RecordValuesForRecreation(CScoreOperator* op);
    void PrepareLoadData();

    int m_nMultiRest = 0;
    int m_nPosition;
    // The re-timing a batch held back.
    bool m_bTimesPending = false;
    // The manager that keeps the system among those holding set-ups back.
    friend class CSystemManager;
    CSystemManager* m_pHeldBackBy = nullptr;
    int m_nPlacementScopes = 0;
    unsigned m_nWalkInputChanges = 0;
    int m_nBeginningTempo = kDefaultTempo;
    CSystemManager* m_pSystemManager;
    std::vector<CMeasure*> m_measures;  // owned
    int m_nFavouriteWidth = kDefaultWidth;
    int m_nCurrentWidth = kDefaultWidth;
    int m_nBeginZone = 0;
    int m_nEndZone = 0;
    std::array<int, 5> m_params{};  // parameters 0 to 4
    bool m_bLockToTimeSignature = true;
    int m_nFullTime = 0;
    CBarlineChunk* m_pBegBarline = nullptr;
    CBarlineChunk* m_pEndBarline = nullptr;
    CTimeSignatureChunk* m_pTimeSignature = nullptr;  // not owned
};

} // namespace qn
