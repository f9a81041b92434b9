// A measure of one staff in one system: the container of the chunks placed
// in that cell, kept sorted by logical position (a stable sort: chunks of
// one position stay in the order they came in).  Its system owns it; it
// owns its chunks.
//
// So far: its cell in the grid, the chunk list and its navigation, the
// layout parameters, flags, widths and neighbours, the clef and key
// signature set-up of its vertical events, the lyric line count, and its
// record.
//
// A measure's beams, voices and stem directions are in MeasureBeams.cpp: runs
// of unbeamed stems of an eighth or shorter beamed
// (AutoBeamGroupOfStemsPhase1; a quarter or longer ends a run, a beamed stem
// is passed over), a whole list beamed (AutoBeamGroupOfStemsPhase2), another
// measure's beam groups copied by the times of their first and last stems
// (SetupBeams), the beams lying wholly in the measure removed (RemoveBeams:
// beams with a piece in another measure and grace beams stay;
// RegenerateAutoBeams is that removal, since the automatic beaming adds no
// beam), the stems of voice slots 1 and 3 turned (AutoStemDirs, a beam once at
// its first stem), AutoVoices and AutoJoinVoices.
//
// Notes, tablature notes and rests put in at a fraction of the measure
// (GetPercentPlace: time rounded up from the measure's length, a product
// within a millionth of a time unit of a whole time taken as that time,
// position truncated from 32768; fractions outside the int range make nothing;
// FindVEforPercentTime looks at the same time), RemoveVoice,
// RemoveIncompleteSymbols, MakeRepeatLast (one edit "Insert 'Repeat last
// measure' symbol") and RemoveMultiMeasureRest are in
// MeasureNoteInsertion.cpp: a note joins a stem already in its slot only when
// kind, value and dots are equal, and the walk over incomplete symbols passes
// a chunk that its own removal refuses instead of meeting it again.
//
// A measure deleted as an edit first hands a key that begins in it and the
// clef it changes to on to the next measure of its staff, and empties itself
// through its chunks' own undoable removals (also without recording, so that a
// spanning symbol reaching into another measure goes whole either way). The
// measure's edits as a whole (show, the repeat-last flag, distances copied and
// scaled) are in MeasureEdits.cpp; scaling multiplies in 64 bits and keeps the
// result within the int range (qn::ScaleByPercent).
//
// Its removals (MeasureRemoval.cpp: RemoveAll, RemoveAllFromRange,
// RemoveAllDirect, RemoveChunksExcept, RemoveDurationChunks, DeleteSelected,
// RemoveChunksAndHide and its Direct form) walk a copy of the chunk list and
// look only at chunks still in the measure, since one removal may take others
// with it; RemoveAll takes a chunk at any logical position, one past either
// end of the measure too; unforced removals keep the markers, pedal steps and
// pieces of spanning symbols; visiting copies are no content and are passed
// over. Emptying a measure takes a chunk that its own removal left first (a
// marker whose symbol is gone) through the generic deletion when undo can make
// its kind again, else directly, so the loop always ends; it clears the
// repeat-last flag (the MIDI twin's too) and the twin's events.
//
// The trimming of spanning symbols at the ends of a copied range
// (MeasureLongSymbolTrim.cpp, CMeasure::TrimLongChunkEnd, walked by
// CStaff::TrimLongSymbols) pulls a marker in next to the nearest vertical
// event, or into the neighbouring measure of the staff (no neighbour: it
// stays), and deletes a symbol left with nothing to span, naming its pieces,
// data and markers in the removed list; whether the symbol still spans the
// event is decided along the staff (system, then position), and a recorded
// deletion first sets the symbol's values back to their defaults so that undo
// restores them.
//
// The measure's voices, the joining and splitting of its vertical events, its
// commands on the selection and its selection queries are in
// MeasureVoices.cpp. Reordering voices runs on through every following measure
// of the staff and back (each measure lets the one before it redo its grace
// events); the steps are planned in a loop (CMeasure::PlanReorderVoices) in
// the order a call nested per measure would take, so a staff of thousands of
// systems needs no deep stack (bench/ReorderVoicesBench.cpp runs 5,000 systems
// on a 256 KiB stack). After an edit of a staff that was in order
// (CMeasure::ReorderVoicesAfterEdit, what the editing context uses) the walk
// ends at the first following measure it leaves as it was: no voice moved, no
// grace event reordered and its times the ones its voices give; the way back
// runs over the measures walked. CMeasure::GetMeasuresWalkedByReorders counts
// the measures the walks took.
//
// The measure's navigation and content queries are in MeasureNavigation.cpp:
// the next duration chunk (into one following vertical event only), the next
// note on a staff or music pitch (an empty vertical event ends the search),
// the ties that join it to other systems (GetPrevTiedMeasure,
// GetNextTiedMeasure, GetTiedRegion, read from the tie pieces of the measure,
// so that a measure a tie only crosses is in the run), the vertical places of
// a kind, the MIDI pitches it sounds (128 flags; pitches outside 0..127 are
// left out), the duration division, the staff field of a pitch and the
// automatic line set-up. GetRealNumStaffLines is the line count less the
// hidden lines; the ledger lines of a stem are drawn from the line count
// itself. Its lyric-line requests (empty line, remove, open in every vertical
// event) are in MeasureTexts.cpp.
//
// Mass changes (velocities and tempos pulled to the middle or cleared,
// dynamics, tempo words, arpeggios, stems, noteheads, pitches) are in
// MeasureMassChanges.cpp; an event without notes has no velocity of its own
// and takes no part in them. The measure's hit rectangles (beginning clef by
// setting 8254, key, time and courtesy signatures, chunks, lyrics, barlines
// with their repeat part), its staff lines and multi-measure rest and its text
// sizes are in MeasureRects.cpp; hidden symbols take rectangles only when the
// palettes show them (qn::CEMFPalettes).
//
// After recognition each measure cleans up its page's events
// (MeasureRecogCleanup.cpp): CMeasure::PostRecogRecalculation (run by
// CSystem::PostRecogRecalculation) joins neighbouring vertical events whose
// recognized extents lie within a share of the average note-head width (hidden
// setting 525, shares CMeasure::kRecogJoinShares; never on more than five
// lines), drops the events left empty, closes lyric lines that are empty in
// every event and puts lone syllables on the first line, then sets the time
// positions up. CMeasure::Recog_FindNoteHeadForTie finds the note head at a
// recognized arc's end (qn::CArcheInfo, Score/ArcheInfo.h) in the measure and,
// when asked, in the staff's measures of the next and previous systems; two
// arcs of a page that claim one chord note are spread over the chord with the
// smallest summed distance (sums in 64 bits). After the times are set, a
// tie that leaves one of two unison heads of an event (a held note and one
// struck with it) is moved to the one that lasts until the tied note
// begins, or into the next measure the one held longest.
//
// Copy and paste of measures (MeasureCopyPaste.cpp): the measure marks its
// chunks (never a MIDI meta event), its voices or its markers by kinds for the
// clipboard, and pastes a copy of itself at a logical offset (an offset past
// one measure starts in the staff's next measures; past the staff's last one
// nothing is pasted), with the key signature and a first clef the target staff
// lacks (the clef's identifier comes from the target score) and its layout
// unless the paste options leave them out. A note pasted into measures keeps
// its written name: it is made to sound that name through its new clef
// (CNoteChunk::SetPitchFromMusicPitch), its spelling always the one the clef
// and accidental walk gives (under a clef that tells no pitch it stays where
// it is). The paste map then holds the target from offset 0 and the next
// measure from 32768 - offset, which the spanning symbols' paste reads. It
// also hands its texts and tempo marks to another measure, moves all its
// chunks directly and highlights its chunks' rectangles through the editing
// context.
//
// A measure answers for its clefs, key and dynamics (MeasureClefs.cpp,
// MeasureKeySignature.cpp): the clef a chunk placed at a position meets
// (GetClefForPos), the clef edits of its start (SetBeginingClef: its own clef
// changes type, a clef carried in stays with its measure and a new clef starts
// here; InsertBeginingClef copies a clef that is about to be lost, tuning
// included) and of a range (SetClefForRange, which puts back the clef that
// governed after the range), the removal of clefs at its start that repeat the
// clef in force (RemoveUselessClefs), the widths its clef and key take at a
// system's start (GetClefSize, GetKeySize; document property 8254 leaves
// carried clefs out of later systems) and the dynamics chain (SetupDyna takes
// the mark carried in and hands on the last one, SetupDynamicsInVEs gives each
// vertical event the mark in force). RemoveClefReferences and
// RemoveDynamicsReferences clear the events' references to a clef or mark.
//
// Record 'meas' (numbers big-endian): system id, staff id, key signature id
// (4 each), top and bottom distance (4 each), line distance (2), vertical
// base (4, from version 518), line offset and line count (4 each, from
// 576), hidden-line mask (4, from 580), recognition area, visible and
// repeat-last flags (1 each), the chunk ids (2-byte count, 4 each).  The
// chunks' records follow it.  Loading trusts no identifier: a chunk enters
// the list only when its own record names this measure, and once.
#pragma once

#include "Score/Structure/RecogRect.h"
#include "Score/ScoreObject.h"
#include "Score/Structure/ChunkIndex.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qn {

class CArcheInfo;
class CBarlineChunk;
class CChunk;
class CClefChunk;
class CDynaSymbolChunk;
class CMidiChunk;
class CENFSaver;
class CDC;
class CDurationChunk;
class CENFStaff;
class CENFSystemReferenceData;
class CExistanceMap;
class CScoreDC;
class CSelection;
class CStaffRect;
template <typename T>
class CRectManager;
using CStaffRectPool = CRectManager<CStaffRect>;
enum StemParamType : int;
class CKeySignatureChunk;
class CLongChunkEnd;
class CMeasureChunk;
class CNoteBaseChunk;
class CNoteChunk;
class CScore;
class CPasteAssociationsMap;
class CScoreContext;
class CScoreObjectList;
class CScoreOperator;
class CStaff;
class CSystem;
class CSystemManager;
class CTabulatureNoteChunk;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class IPropertiesOwner;
class MidiPitchesList;
enum ClefType : int;
struct ClipboardData;

// percent x value / 100, truncated toward zero; the product is taken in 64
// bits and the result kept within the int range.
int ScaleByPercent(int value, int percent);

// (note, MIDI pitch) pairs of a run of measures.
using NoteMidiPitchList = std::vector<std::pair<CNoteChunk*, int>>;

class CMeasure : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x6D656173;  // 'meas'

    enum measure_param
    {
        kTopDistance = 0,
        kBottomDistance = 1,
        kLineDistance = 2,
        kVerticalBase = 3,
        kLineCount = 4,
        kLineOffset = 5,
        kHiddenLines = 6,
        kParamCount = 7
    };

    // The defaults of the parameters, in index order.
    static constexpr std::array<int, kParamCount> kDefaultParams = {2286, 2286, 609, 0x087FF900, 5, 32768, 0};

    explicit CMeasure(uint32_t id);
    // Leaves the lists of the clefs in force, then destroys the chunks
    // still in the list, front first.
    ~CMeasure() override;

    // Sets the system and the visible flag only: the caller places the
    // measure in its cell.
    void CreateMeasure(CSystem* system, bool visible);
    // Places the measure in its cell of the grid (slot of the staff's index
    // in the system, slot of the system's position in the staff); it starts
    // hidden.
    void CreateMeasure(CSystem* system, CStaff* staff);
    // Takes the measure out of its cell and destroys it (through
    // RemoveSelf).
    void RemoveMeasure(CScoreObjectList* removed);
    // Deletes the measure as an edit: a key that begins here and the clef
    // it changes to go on in the next measure of the staff; with a
    // recording operator it first records its area, its chunks' removal,
    // its visibility and its parameters, so that undo, which re-creates it
    // hidden with defaults, restores them.
    void Remove(CScoreOperator* op);
    // Remove without the measure's own deletion: everything in it goes and
    // its values are recorded, so that undo refills a measure re-created
    // with defaults.  For the last measure of a part that goes whole.
    void EmptyForRemoval(CScoreOperator* op);
    // The first step of Remove: the key signature and clef carried over.
    void CarrySignaturesToNext(CScoreOperator* op);
    // Leaves the system, then is destroyed; with a list, it is appended
    // first (the list only names what is gone).
    void RemoveSelf(CScoreObjectList* removed);
    void SetSystemDirect(CSystem* system);
    void SetStaffDirect(CStaff* staff) { m_pStaff = staff; }

    CStaff* GetStaff() const { return m_pStaff; }
    CSystem* GetSystem() const { return m_pSystem; }
    CSystemManager* GetSystemManager() const;
    // The index in the staff (in the system without a staff), -1 when absent.
    int GetInternalNumber() const;
    CBarlineChunk* GetBarline(bool beginning) const;
    CScore* GetScore() const;
    IPropertiesOwner* GetDocProperties() const;

    // Chunk container.  InsertChunk files the chunk (its InsertSelfToMeasure
    // makes the measure its parent first), sorts and re-times; RemoveChunk
    // takes it out (through its RemoveSelfFromMeasure), lists it in
    // `removed` when given and destroys it with `deleteIt`.  A chunk that is
    // not in the list is never destroyed here.
    bool InsertChunk(CMeasureChunk* chunk);
    bool RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CScoreObjectList* removed);
    void SortChunks();
    // Among the chunks at one logical position the list keeps the order in
    // which they came.  GetRank: how many chunks at the chunk's position,
    // copies of others not counted, precede it (kLastRank: not listed).  PlaceAtRank files the
    // chunk as InsertChunk does (through its InsertSelfToMeasure), but after
    // `rank` of the chunks at its position and before the others; a rank
    // past them or a negative one puts it after all of them as InsertChunk
    // does.  Undo of a deletion puts the chunk back where it was with it.
    static constexpr int kLastRank = 0x7FFFFFFF;
    int GetRank(const CMeasureChunk* chunk) const;
    // The copies that other chunks make in a measure and take away again,
    // and that no file holds (a long symbol's pieces, the visiting copies
    // of events, pedal marks and pedal steps).
    static bool IsCopyOfAnother(const CMeasureChunk* chunk);
    // The chunks as a saved and reopened measure lists them: at each
    // position those the file holds in their order, then the copies made
    // there (in their order), whenever the copies came.
    std::vector<CMeasureChunk*> GetChunksInFileOrder() const;
    bool PlaceAtRank(CMeasureChunk* chunk, int rank);
    // Called by a chunk of the measure whose position has just changed, with
    // the count of position changes before it: a list known in order stays
    // known in order while the chunk still stands between its neighbours.
    void OnChunkMoved(const CMeasureChunk* chunk, unsigned changesBefore);
    // Forgets the chunk without anything else (the chunk is going).
    void ForgetChunk(const CMeasureChunk* chunk) { UnlistChunk(chunk); }
    const std::list<CMeasureChunk*>& GetChunks() const { return m_chunks; }
    bool Contains(const CMeasureChunk* chunk) const;
    // The chunk with the identifier, or null.
    CChunk* FindChunkByID(uint32_t id) const;
    // The first MIDI event chunk after `after` (from the start for null) of
    // the type code (0: any) whose subtype is `kind` (-1: any), or null.
    CMidiChunk* GetNextMidiChunk(const CMidiChunk* after, uint32_t type, int kind) const;
    CMidiChunk* GetFirstMidiChunk(uint32_t type, int kind) const { return GetNextMidiChunk(nullptr, type, kind); }
    bool HasChunkType(uint32_t type) const;
    // Nothing but clefs, MIDI meta events and the markers and pieces of
    // spanning symbols.
    bool IsEmpty() const;
    // Navigation in list order; a type of 0 means any type.  From a null
    // chunk the first (next) or last (previous) chunk; null from a chunk
    // that is not in the list.
    CMeasureChunk* GetFirstChunk(uint32_t type = 0) const;
    CMeasureChunk* GetLastChunk(uint32_t type = 0) const;
    CMeasureChunk* GetNextChunk(const CMeasureChunk* chunk, uint32_t type = 0) const;
    CMeasureChunk* GetPrevChunk(const CMeasureChunk* chunk, uint32_t type = 0) const;
    // The nearest vertical event after (before) the event whose grace kind
    // is 0; from null the first (last) one.
    CVerticalEventChunk* GetNextNoGraceVEInMeasure(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevNoGraceVEInMeasure(const CVerticalEventChunk* event) const;
    // The vertical event nearest to the position (the earlier on equal
    // distances): direction 0 both sides, negative at or before, positive
    // at or after.
    CVerticalEventChunk* FindClosestVerticalEvent(int position, int direction) const;
    // The duration chunks of the voice before and after the chunk.
    void FindNeighbours(const CDurationChunk* chunk, int voice, CDurationChunk*& previous,
                        CDurationChunk*& next) const;
    // The next (previous) duration chunk of the voice in the measure; from
    // null the first (last).
    CDurationChunk* FindNextStemInVoice(const CDurationChunk* chunk, int voice) const;
    CDurationChunk* FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const;

    // Neighbours: the same staff in the previous or next system, the staff
    // above or below in this system (skipping measures that are not laid
    // out when asked).
    CMeasure* GetPrevMeasure() const;
    CMeasure* GetNextMeasure() const;
    CMeasure* GetUpMeasure(bool onlyLaidOut) const;
    CMeasure* GetDownMeasure(bool onlyLaidOut) const;

    // Layout parameters; an index outside 0 to 6 reads 0 and sets nothing.
    int GetFavouriteMeasureParam(int param) const;
    void SetFavouriteMeasureParamDirect(int param, int value);
    // Undoable through the operator; directly when it does not record.
    void SetFavouriteMeasureParam(CScoreOperator* op, measure_param param, int value);
    int GetLineDistance() const { return m_nCurrentLineDistance; }
    int GetNumStaffLines() const { return m_params[kLineCount]; }
    // The lines that show: the line count less the hidden lines among
    // them (the count itself without a mask or for a count below 1).
    int GetRealNumStaffLines() const;
    // The staff pitch of the bottom line.
    int GetBottomLinePitch() const { return m_params[kLineOffset]; }
    bool IsTabulatureMeasure() const;
    // The measure lies on an ossia staff.
    bool IsOssia() const;
    // The MIDI pitch of a tablature string (0 the lowest) at a fret: the
    // beginning tablature clef's tuning, else the standard tuning for the
    // measure's line count.
    int GetMidiPitchForTabulature(int string, int fret) const;
    bool IsVisible() const { return m_bVisible; }
    void SetVisibleDirect(bool visible) { m_bVisible = visible; }
    bool IsLaidOut() const { return m_bLaidOut; }
    void SetLaidOut(bool laidOut) { m_bLaidOut = laidOut; }
    virtual bool IsMeasureSelected() const { return m_bMeasureSelected; }
    virtual void SelectMeasure() { SetSelectedFlag(m_bMeasureSelected, true); }
    virtual void UnselectMeasure() { SetSelectedFlag(m_bMeasureSelected, false); }
    virtual bool IsMeasureHighlighted() const { return m_bMeasureHighlighted; }
    virtual void HighlightMeasure() { m_bMeasureHighlighted = true; }
    virtual void UnhighlightMeasure() { m_bMeasureHighlighted = false; }
    void SetCurrentLineDistance(int distance) { m_nCurrentLineDistance = distance; }

    // Widths of the current layout (page units), through the system.
    int GetCurrentWidth() const;
    int GetCurrentBeginZoneWidth() const;
    int GetCurrentEndingZoneWidth() const;
    int GetCurrentInsideWidth() const;
    // The logical position of an offset from the measure's left edge in the
    // current layout: trunc((x - begin zone) / inside width x 32768), held
    // within the range of int.  False, with the position untouched, when
    // the inside width is 0 or less (there is nothing to place it in).
    bool GetLogicalPosForCurrentX(int x, int& position) const;
    // The page x of the measure's left edge in the current layout.
    int GetXOffset() const { return m_nLeftX; }
    void SetXOffset(int x) { m_nLeftX = x; }

    // The time signature in force (the system's), or null.
    CTimeSignatureChunk* GetTimeSignature() const;
    // The measure's length: the time signature's, or a whole note.
    int GetTimeLength() const;
    int GetTimeWidth() const { return GetTimeLength(); }

    // Between time and logical position: interpolated between the
    // vertical events (events at the time itself are both anchors, for
    // symbols only the upper one), or linear over the whole measure.
    int GetLogPosForTimePos(int time) const;
    int GetXPosForTimePos(unsigned time) const;
    int GetLogPosForTimePosDirect(int time) const;
    int GetTimePosForLogPosDirect(int position) const;
    // The first vertical event (from the end when asked) at exactly the
    // time, at the fraction of the measure's length (rounded up), or at the
    // logical position; null when none.
    CVerticalEventChunk* FindVEforTime(int time, bool fromEnd) const;
    CVerticalEventChunk* FindVEforPercentTime(double fraction, bool fromEnd) const;
    CVerticalEventChunk* FindVEforLogical(int position, bool skipGrace, bool fromEnd) const;
    // The whole rest that is all the measure holds, or null.
    CDurationChunk* GetFullRest() const;
    // Moves every vertical event, undoably, to the position the reference
    // measure gives its time (all positions are found before the first
    // move, so the reference may be this measure).
    void SetupLogicalPositions(CScoreOperator* op, const CMeasure* reference);
    // A notehead (nine eighths of a line distance) in logical units at the
    // system's current or favourite width; 0 for a width of 0 or less.
    int GetNoteheadWidthInLogicalUnits_Current() const;
    int GetNoteheadWidthInLogicalUnits_Favourite() const;

    // Clefs in force at the start and at the end of the measure (a clef of
    // this measure at position 0, or one carried from an earlier measure).
    // The setters keep the clefs' lists of measures in step.
    CClefChunk* GetBeginingClef() const { return m_pBeginingClef; }
    void SetBeginingClefDirect(CClefChunk* clef);
    // The dynamic marks in force at the measure's start and end; each mark
    // keeps the measures it governs in step.
    CDynaSymbolChunk* GetBeginingDynamics() const { return m_pBeginingDynamics; }
    CDynaSymbolChunk* GetEndingDynamics() const { return m_pEndingDynamics; }
    void SetBeginingDynamics(CDynaSymbolChunk* mark);
    void SetEndingDynamics(CDynaSymbolChunk* mark);
    CClefChunk* GetEndingClef() const { return m_pEndingClef; }
    void SetEndingClefDirect(CClefChunk* clef);
    // Takes the clef carried in as the beginning clef (a clef at position 0
    // replaces it), the last clef as the ending clef, sets up the vertical
    // events and returns the ending clef, which the next measure carries.
    CClefChunk* SetupClefs(CClefChunk* carried);
    CKeySignatureChunk* GetKeySignature() const { return m_pKeySignature; }
    void SetKeySignatureDirect(CKeySignatureChunk* key);
    // Gives the measure the key (count and kind), undoably through the
    // operator: nothing when its key already has them; else a key starts
    // here (unless one does already) and takes the values, and with
    // `confine` the measure of the next system keeps the key it had, by a
    // key of its own when needed.  The key the measure then holds.
    CKeySignatureChunk* SetKeySignature(CScoreOperator* op, int count, unsigned char kind, bool confine);
    // Gives every vertical event its clef (the last clef chunk before it, or
    // none when the measure's beginning clef governs it) and runs the
    // accidental state from the key signature through the events in order.
    // While the system manager batches (CStaffCheckBatch) the walk waits
    // for the batch's end or for RunBatchedSetups.
    void SetupClefAndSignaturesinVEs();
    // The clef and accidental walks run on this thread so far (for tests
    // and figures).
    static long GetSignatureWalksRun() { return s_nSignatureWalksRun; }
    // Runs the walk a batch held back.
    void RunBatchedSetups();
    bool HasHeldBackSetups() const { return m_bSignaturesPending; }
    // Times of the vertical events from their durations, voice by voice in
    // list order, then the time width, the grace events (unless skipped)
    // and the error check; the MIDI twin is marked for recalculation, and
    // with it the twins of the measures that hold copies of its pedal
    // steps (their events stand at the steps' times).
    void SetupTimePositions(bool skipGrace);
    // The re-timings run on this thread so far (for tests and figures).
    static long GetTimeWalksRun() { return s_nTimeWalksRun; }
    // While one lives on this thread, a re-timing marks the MIDI twin only
    // when it moved an event or changed the measure's length (measures
    // whose voices stayed as they were, timed again along a chain).
    class TwinsMarkedWhenMoved
    {
    public:
        TwinsMarkedWhenMoved() { ++s_nTwinsMarkedWhenMoved; }
        ~TwinsMarkedWhenMoved() { --s_nTwinsMarkedWhenMoved; }
        TwinsMarkedWhenMoved(const TwinsMarkedWhenMoved&) = delete;
        TwinsMarkedWhenMoved& operator=(const TwinsMarkedWhenMoved&) = delete;
    };
    void MarkPedalCopiesForRecalculation();
    // The MIDI twins of the tempo lines that begin or end on an event of
    // the measure.  A line plays from its first event's time to the end of
    // its last event, and that event may be a rest in a measure that holds
    // none of the line's notes (so no mark of the measure reaches it).
    void MarkTempoLineEndsForRecalculation();
    // The times of the grace events `graces` (the list's, in its order).
    void SetupGraceNotesTimePositions(const std::vector<CVerticalEventChunk*>& graces);
    void SetupAcciaccaturaTimePosition(CVerticalEventChunk* grace);
    // Appoggiaturas sound on the main note's beat and delay it; a beamed
    // group of them sounds one after the other.
    void SetupAppoggiaturaTimePosition(CVerticalEventChunk* grace);
    // Spreads the events over the measure by time; a measure without
    // length, and grace events without a time, keep their positions.
    void ArrangeVerticalEvents();
    // True when a voice has a gap or an overlap, or a total that differs
    // from what the measure should hold by 5 units or more; `systemWide`
    // tells that the measure only disagrees with its unlocked system.
    bool CheckForErrors(bool* systemWide) const;
    void SetHasErrorsDirect(bool errors) { m_bHasErrors = errors; }

    // The run of measures joined to this one by ties, and the (note, MIDI
    // pitch) pairs of the measure's notes.
    void GetTiedRegion(CMeasure*& first, CMeasure*& last);
    void CreateNoteMidiPitchList(NoteMidiPitchList& list) const;
    // The pairs of the notes whose sound an accidental written at the event
    // (a chunk of this measure) may change: those of the event and of the
    // events after it, in the measure's order.  Every note of the measure
    // when the event is not here or the measure shares events with another
    // staff (a visiting event, a note drawn on the staff above or below),
    // whose accidentals reach these notes too.
    void CreateNoteMidiPitchListFrom(const CMeasureChunk* event, NoteMidiPitchList& list) const;

    int GetNumLyricLines() const { return m_nLyricLines; }
    // The largest number of lyric lines of the measure's events.
    void RecalculateNumLyricLines();

    bool IsRepeatLast() const { return m_bRepeatLast; }
    // The flag, and the same flag of the MIDI twin.
    void SetRepeatLastMeasureDirect(bool repeat);
    const CRecogRect& GetRecogRect() const { return m_recogRect; }
    void SetRecogRectDirect(const CRecogRect& rect) { m_recogRect = rect; }
    // While a page is recognized: the width (score units from the system's
    // left edge) that a clef, key or time signature at the measure's start
    // takes, and its value before the last time signature widened it.  Not
    // stored in files.
    int GetBeginOffset() const { return m_nBeginOffset; }
    void SetBeginOffset(int offset) { m_nBeginOffset = offset; }
    int GetSavedBeginOffset() const { return m_nSavedBeginOffset; }
    void SaveBeginOffset() { m_nSavedBeginOffset = m_nBeginOffset; }
    // The length of the content in time units (172032 a whole note), as
    // the last time pass found it.
    uint32_t GetContentTimeWidth() const { return m_nTimeWidth; }
    bool HasErrors() const { return m_bHasErrors; }

    // The record, then the chunks' records (in copy mode the marked ones).
    void Save(CENFSaver& saver, bool copyMode) const;
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    // The system id while loading.
    uint32_t GetSystemID_Load() const;
    // For importers: the rows a record would fill.
    void SetParentsID(uint32_t staffId, uint32_t systemId);
    void AddChunkID(uint32_t id);
    void AddKeySignatureID(uint32_t id);
    int GetNumChunkIDs() const;
    void AddToList(CScoreObjectList& list) override;
    // Trimming of the spanning symbols whose markers lie before the first
    // (after the last) vertical event of the measure: every marker met
    // from the start (the end) up to that event goes through
    // TrimLongChunkEnd; chunks already in `removed` are passed over.
    void LeftTrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed);
    void RightTrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed);
    // Every pedal step and pedal mark of the measure re-checks its visiting
    // copies on the other staves of its grand staff.
    void CheckPedals();

    // Captions of the measure's own edits.
    static constexpr unsigned kCaptionShowHide = 44000;  // "Show / hide measure"
    // Note value (1 breve to 9 the 128th) and dots of duration flags: the
    // highest of the bits 0x400 (breve) down to 0x4 (128th) gives the
    // value, the set bits right below it the dots; a quarter without dots
    // when none is set.
    static void DecodeDurationFlags(int flags, int& value, int& dots);
    // Shows or hides the measure as one edit (directly without a recording
    // operator).
    void Show(CScoreOperator* op, bool show);
    void SetRepeatLastMeasure(CScoreOperator* op, bool repeat);
    // Removes every chunk through its own undoable removal, clears the
    // repeat-last flag and the MIDI twin's events and, when asked, hides
    // the measure.
    void RemoveChunksAndHide(CScoreOperator* op, bool hide);
    // Removes every vertical event (with its notes and rests).
    void RemoveDurationChunks(CScoreOperator* op);
    // A rest of the duration flags in the voice (-1: a free one) at the
    // fraction of the measure's length: into the vertical event at that
    // time, or a new one at the fraction of the width.  Null when the
    // voice's slot is taken there or nothing could be made.
    CDurationChunk* InsertRestAtPercentPos(CScoreOperator* op, double fraction, int flags, int voice);
    // A whole rest in voice 0 in the middle of the measure.
    CDurationChunk* InsertWholeMeasureRest(CScoreOperator* op);
    // Top, bottom and line distance, in that order.
    void SetFavouriteDistances(CScoreOperator* op, int top, int bottom, int lineDistance);
    // Distances (scaled between ordinary and ossia staves) and vertical
    // base onto the target; unless `distancesOnly` the line count and
    // offset; with `withVisibility` its visibility and a repeat-last flag.
    void CopyPropertiesTo(CMeasure* target, CScoreOperator* op, bool withVisibility, bool distancesOnly) const;
    // Top, bottom and line distance become percent x value / 100.
    void Scale(CScoreOperator* op, int percent);
    // In list order, of the type (0: any): the first (last) selected chunk,
    // the first chunk that is not a clef; null when there is none.
    CMeasureChunk* GetFirstSelectedChunk(uint32_t type = 0) const;
    CMeasureChunk* GetLastSelectedChunk(uint32_t type = 0) const;
    CMeasureChunk* GetFirstNoClefChunk(uint32_t type = 0) const;
    // The copies that chunks of other staves keep here: made again on
    // demand, never saved, and no content of the measure.
    static bool IsVisitingCopy(const CMeasureChunk* chunk);
    // Removal of chunks by kind, of the selection, and the direct emptying.
    // The walks go over a copy of the chunk list: a removal may take other
    // chunks with it (a spanning symbol its markers and pieces).  A type of
    // 0 means every type.
    // RemoveAllFromRange over the whole measure, at any position.
    void RemoveAll(CScoreOperator* op, unsigned type, bool force);
    // Every chunk of the type whose position lies in from..to (clamped to
    // 0..32768), with `onlyAtStart` only those at position 0, through its
    // own removal; without `force` the markers, pedal steps and pieces of
    // spanning symbols stay.
    void RemoveAllFromRange(CScoreOperator* op, unsigned type, int from, int to, bool force, bool onlyAtStart);
    // Every chunk of the type taken out and destroyed, recording nothing.
    void RemoveAllDirect(unsigned type);
    // Every chunk whose type is not kept, then the repeat-last flag.
    void RemoveChunksExcept(CScoreOperator* op, const std::list<unsigned>& keep);
    // The whole measure when it is selected as such (emptied and hidden);
    // else the system's time signature when selected, the selected parts of
    // the vertical events and every other selected chunk.
    void DeleteSelected(CScoreOperator* op);
    // Takes every chunk out (listing it in `removed` when given) and
    // destroys it, clears the repeat-last flag and, when asked, hides the
    // measure; nothing is recorded.
    void RemoveChunksAndHideDirect(CScoreObjectList* removed, bool hide);
    void SetRecogRect(CScoreOperator* op, const CRecogRect& rect);
    // Pulls a marker of a spanning symbol in to the measure's nearest
    // vertical event (a begin marker to just before the first, an end
    // marker to just after the last), or into the neighbouring measure of
    // the staff when this one has none; deletes the symbol when nothing
    // would be left for it to span.  Pedal steps and markers without a
    // symbol are left alone.  `removed` (may be null) collects what goes.
    void TrimLongChunkEnd(CScoreOperator* op, CLongChunkEnd* marker, CScoreObjectList* removed);

    // Voices, vertical alignment and selection (MeasureVoices.cpp).
    // Whether some vertical event has a chunk in the voice (false outside
    // 0 to 3); the voices the events use (used[v] is 1 or 0) and their
    // number.
    bool ContainsVoice(int voice) const;
    void GetVoices(int used[4]) const;
    int GetVoicesCount() const;
    // One step of reordering voices: the measure's plain events (not for
    // `graceOnly`) or its grace events reorder their voices, or the
    // measure's system re-times its measures.
    struct ReorderStep
    {
        enum Kind
        {
            kPlainEvents,
            kGraceEvents,
            kRetime
        };
        CMeasure* measure;
        Kind kind;
    };
    // The steps of ReorderVoices in their order.  A plain call goes on
    // through every following measure of the staff, each letting the
    // measure before it redo its grace events on the way back, and each
    // measure's system re-timing when its turn ends; a tablature measure
    // ends the chain.  Planned in a loop, so that a long staff needs no
    // deep stack.
    std::vector<ReorderStep> PlanReorderVoices(bool graceOnly, bool thisMeasureOnly);
    // An edit's reorder never changes when a note sounds (a measure whose
    // notes would move keeps its voices); a recognized page's voices, put
    // in slots as the page was read, take the tracer's order whatever
    // times it gives (`keepTimes` false).
    // `stopped`, when given, is asked now and then while the events are
    // ordered: once it answers true the rest of the work is left undone
    // (the caller is throwing the score away, as a cancelled import does).
    void ReorderVoices(CScoreOperator* op, bool graceOnly, bool thisMeasureOnly, bool keepTimes = true,
                       const std::function<bool()>& stopped = {});
    // The reorder after an edit of this measure on a staff whose voices
    // were in order before it: the walk down the staff ends at the first
    // following measure that it leaves as it was (no voice moved, no grace
    // event reordered, its times already the ones its voices give).  What
    // comes after that measure reads nothing that changed, so a note
    // entered on a long staff costs the same as on a short one.  The last
    // measure the walk took (this one when it went no further).
    CMeasure* ReorderVoicesAfterEdit(CScoreOperator* op);
    // The measures the reorders of this thread have walked so far (a
    // measure once a walk): the count of an edit's work down the staff.
    static long GetMeasuresWalkedByReorders() { return s_nMeasuresWalkedByReorders; }
    // True when every plain event already stands at the time its voices
    // give and the time width is the stored one; a measure with grace
    // events answers false (their times are set up after the plain ones).
    bool AreTimesSetUp() const;
    // Gathers the selected voices of following selected events into the
    // first of them (while it holds at most 3 voices); separates the
    // selected voices of an event into events of their own.  Emptied
    // events go.
    void VerticalAlignment_join(CScoreOperator* op);
    void VerticalAlignment_split(CScoreOperator* op);
    // Each vertical event with a selection, in list order, runs its own
    // command of the same name.
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above);
    // Unselects every chunk, the key signature and the measure itself.
    void ClearSelection();
    // A selected chunk of the type (0: any), also inside a vertical event;
    // else the key signature's selection.
    bool HasSelected(uint32_t type) const;
    // The selected chunks (all of them when the whole measure is
    // selected), the system's time signature among them when selected.
    void FindSelectedChunks(CSelection* selection);
    // The system's time signature, every chunk (an event's own chunks in
    // its place), then the measure into the list of whole measures.
    void FindAllChunks(CSelection* selection);
    // Counts and the census of chunk kinds (a key signature counts in the
    // measure where it begins).
    int GetNumVEs() const;
    int CalculateNumVEsWithSelection() const;
    void FillExistanceMap(CExistanceMap& map) const;
    // Every chunk, the key signature and the measure lose their highlight.
    void UnhighlightAll();
    // Text styles of the text chunks: a style removed, the style given to
    // the selected texts, styles renumbered (old to new, the first entry
    // of a key counts; a text of a style in the map has its data set
    // again).
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles);

    // Mass changes (MeasureMassChanges.cpp); those answering bool tell
    // whether anything changed.
    // Velocities (tempos of the metronome marks) move toward the middle of
    // their range by the fraction x (0 < x < 1).
    bool NormalizeVelocity(CScoreOperator* op, double x);
    bool ClearVelocity(CScoreOperator* op);
    bool NormalizeTempo(CScoreOperator* op, double x);
    // Removes every tempo rubato mark.
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void MassSetNoteheads(CScoreOperator* op, CNoteChunk* model, int head);
    void SetNoteheadsInSelected(CScoreOperator* op, int head);
    void MassPitchChange(CScoreOperator* op, int steps, int staffChange);
    // Places the stems of every vertical event again (nothing recorded).
    void RecalculateAllVEs();
    // Re-times the system and spaces this staff of it (never widening it).
    void Punctuate(CScoreOperator* op);

    // Hit rectangles and drawing (MeasureRects.cpp).  Rectangles go to
    // the pool; their indexes to the lists.  x is the page x of the left
    // edge; lineStart and lineEnd say whether the measure begins or ends
    // its line.  Hidden symbols take none unless the palettes show them.
    void CalculateChunksRectangles(CStaffRectPool* pool, int x, int lineDistance, std::vector<int>& chunkRects,
                                   std::vector<int>& lyricRects, bool lineStart, bool lineEnd,
                                   const CENFSystemReferenceData& reference);
    void CalculateLyricRectangles(CStaffRectPool* pool, int x, int lineDistance, std::vector<int>& lyricRects);
    // The rectangle of the system's beginning (ending) barline, its jumps'
    // when asked, and at a line start the repeat part of a repeat barline.
    void CalculateBarlineRect(CStaffRectPool* pool, bool beginning, int x, int lineDistance,
                              std::vector<int>& chunkRects, std::vector<int>& barlineRects, bool withJumps,
                              bool lineStart, bool lineEnd, const CENFSystemReferenceData& reference);
    // The staff lines (flag 0x80: printing) and a multi-measure rest.
    void Draw(CScoreDC* dc, unsigned flags, CENFStaff* staff, bool last);
    void DrawLedgerLines(CScoreDC* dc);
    // The lyric line count, and the sizes of the texts and lyrics.
    void RecalculateTextsSizes(CDC* dc);
    // Rectangle flags.
    static constexpr unsigned kRectLineStart = 0x4;
    static constexpr unsigned kRectLineEnd = 0x8;
    static constexpr unsigned kRectBarline = 0x20;
    static constexpr unsigned kRectRepeatBarline = 0x60;
    static constexpr unsigned kRectInheritedClef = 0x80;
    // Dividing, joining and scaling (MeasureDivide.cpp).  The logical width
    // of a measure is 0..32768.  Markers of spanning symbols keep their
    // positions (pedal steps move like other chunks); each vertical event,
    // once placed, places the markers attached to it.
    // Splits at x (layout units from the system's left edge): the chunks at
    // and right of the split go to `right` (the empty measure of the new
    // system on this staff) and both parts are stretched over the whole
    // width; the recognition area is cut at the same fraction.  The split
    // is kept strictly inside (1..32767), also for an inside width below 1.
    void DivideMeasure(int x, CMeasure* right, CScoreOperator* op);
    // The same split at a logical position (clamped to 1..32767), the
    // recognition area cut at cutOf / cutPer of its width.
    void DivideMeasureAtLogical(int logical, int64_t cutOf, int64_t cutPer, CMeasure* right, CScoreOperator* op);
    // Maps the whole logical width onto from..to.
    void ScaleChunksPositions(int from, int to, CScoreOperator* op);
    // Takes over every chunk of `other` (the measure of the next system on
    // this staff), unless `keepPositions` squeezing both into the share of
    // their systems' favourite widths (a width below 1 counts as 1); the
    // repeat-last flag stays only when both have it, the recognition areas
    // join when they lie on one page.
    void JoinMeasureWith(CMeasure* other, CScoreOperator* op, bool keepPositions);
    // A key that begins here and a clef at position 0 move to the target,
    // unless it begins its own.
    void MoveSignaturesTo(CScoreOperator* op, CMeasure* target);

    // Clefs, key signature and dynamics in force.
    // Clears the clef of every event (also visiting ones) that refers to
    // `clef`; true when all of them did (or there are none).
    bool RemoveClefReferences(CClefChunk* clef);
    // Gives every vertical event the dynamic mark in force where it stands
    // (the beginning dynamics until the first mark of the measure).
    void SetupDynamicsInVEs();
    // The event, placed in this measure, takes the mark in force where it
    // stands (the measure's first mark before any of its own).
    void SetupDynamicsOf(CVerticalEventChunk* event);
    // Clears the dynamic mark of every vertical event that refers to
    // `dynamics`; true when all of them did (or there are none).
    bool RemoveDynamicsReferences(CDynaSymbolChunk* dynamics);
    // The clef a walk from the beginning clef through the list reaches when
    // it stops right after the first chunk past the position: a clef that is
    // that first chunk counts.  Null when the measure has none in force.
    CClefChunk* GetClefForPos(int position) const;
    // The first clef chunk at position 0, or null.
    CClefChunk* GetZeroClef() const;
    // A clef like the model (type and tuning) at position 0, made directly
    // with the identifier, for a measure about to lose the measure its clef
    // came from; null without a model or when it cannot be filed.
    CClefChunk* InsertBeginingClef(CClefChunk* model, uint32_t id);
    // Gives the measure's start the clef type: its own clef at 0 changes
    // type, a clef carried in stays and a new clef at 0 takes the type.
    CClefChunk* SetBeginingClef(CScoreOperator* op, ClefType type);
    // The clef type from `from` (-1: 0) up to `to` (-1 or 32768: the end of
    // the measure); the clefs inside go, and the clef that governed after
    // the range is put back at its end (at the start of the next measure
    // for a range to the end).  The clef inserted at `from`, or null.
    CClefChunk* SetClefForRange(CScoreOperator* op, ClefType type, int from, int to);
    // Removes the clefs at position 0 that repeat the clef in force.
    void RemoveUselessClefs(CScoreOperator* op);
    // The widths the beginning clef and the key signature take at the start
    // of a system for the unit size.
    int GetClefSize(int size) const;
    int GetKeySize(int size, bool always) const;
    // Takes the dynamics carried in as the beginning dynamics, the last mark
    // of the measure (else the carried one) as the ending dynamics, sets up
    // the vertical events and returns the ending dynamics.
    CDynaSymbolChunk* SetupDyna(CDynaSymbolChunk* carried);

    // Tablature conversion and automatic beaming.
    // Every vertical event stores its notes' MIDI pitches (so that they
    // keep sounding the same when the clef changes).
    void StoreMidiPitches();
    // Every vertical event converts its chunks for the staff's kind.
    void Tabulature_ConvertChunks(CScoreOperator* op);
    // Vertical events left without a chunk in any voice go.
    void Tabulature_RemoveIncorrectChunks(CScoreOperator* op);
    // Hands the stems and tablature stems of each voice, in order, to the
    // voice's grouping step.
    void AutoBeamStems(CScoreOperator* op);
    // The grouping step of one voice: it makes no beam.
    void AutoBeamStems(CScoreOperator* op, const std::vector<CDurationChunk*>& stems);

    // Beams, voices and stem directions (MeasureBeams.cpp).  Every change
    // goes through the operator.
    // The vertical events now, in list order.
    std::vector<CVerticalEventChunk*> GetVerticalEvents() const;
    // Beams this measure's stems of each voice (chord stems and tablature
    // stems) whose times fall between the first and the last stem of a beam
    // of that voice in the reference (runs as AutoBeamGroupOfStemsPhase1
    // makes them); the reference's parts in other measures are not copied.
    void SetupBeams(CScoreOperator* op, const CMeasure* reference);
    // Beams each run of at least two unbeamed chunks of an eighth or
    // shorter; a quarter or longer ends a run, a beamed chunk is passed
    // over without ending it.
    void AutoBeamGroupOfStemsPhase1(CScoreOperator* op, const std::vector<CDurationChunk*>& stems);
    // Beams each voice's unbeamed stems of an eighth or shorter in the
    // groups of the time signature, as engravers do: compound metres by
    // dotted beats, 3/8 as one group, 5/8 and 7/8 in twos ending in a
    // three, 4/4 by half bars, other simple metres by beats; a run that
    // holds values shorter than an eighth is beamed by beats.  Rests,
    // longer values and a change of tuplet end a beam; grace notes and
    // stems already beamed are left as they are.
    void BeamByMetre(CScoreOperator* op);
    // Beams the whole list as one beam (at least two chunks).
    void AutoBeamGroupOfStemsPhase2(CScoreOperator* op, const std::vector<CDurationChunk*>& stems);
    // Removes every beam that lies wholly in this measure, except grace
    // beams.
    void RemoveBeams(CScoreOperator* op);
    // RemoveBeams, then the automatic beaming (which adds no beam).
    void RegenerateAutoBeams(CScoreOperator* op);
    // Turns the stems of voice slots 1 and 3 (a beamed one through its
    // beam, once, at the beam's first stem).
    void AutoStemDirs(CScoreOperator* op);
    // Reorders the voices of this measure alone (`stopped` as for
    // ReorderVoices).
    void AutoVoices(CScoreOperator* op, const std::function<bool()>& stopped = {});
    // Every vertical event joins its equal chord stems; `used` (may be
    // null, else four flags) marks the slots still occupied.
    void AutoJoinVoices(CScoreOperator* op, int* used);

    // Notes and rests put in at a fraction of the measure, voices and
    // incomplete symbols removed, repeat-last sign (MeasureNoteInsertion.cpp).
    static constexpr unsigned kCaptionRepeatLast = 44086;  // "Insert 'Repeat last measure' symbol"
    // The time (the fraction of the measure's length, rounded up) and the
    // logical position (the fraction of 32768, truncated) of a fraction;
    // false when either lies outside the int range.
    bool GetPercentPlace(double fraction, int& time, int& position) const;
    // A note of the MIDI pitch and duration flags in the voice (0 to 3, or
    // -1 for a free slot) at the fraction: on the stem of equal value and
    // dots already in that slot at that time (a chord), else on a new stem
    // in the vertical event at that time or in a new one.  Null when the
    // slot holds something else or nothing could be made, and, with
    // nothing made, for a pitch outside the MIDI range 0 to 127.
    CNoteBaseChunk* InsertNoteAtPercentPos(CScoreOperator* op, int pitch, double fraction, int flags, int voice);
    // The same with tablature stems and notes (string and fret from the
    // pitch).
    CTabulatureNoteChunk* InsertTabulatureNoteAtPercentPos(CScoreOperator* op, int pitch, double fraction, int flags,
                                                           int voice);
    // Removes the chunk of the voice (0 to 3) from every vertical event and
    // every event left empty; nothing for another voice.
    void RemoveVoice(CScoreOperator* op, int voice);
    // Every vertical event drops its incomplete chunks; then every
    // incomplete chunk goes.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Empties the measure, shows it and makes it a repeat-last-measure
    // sign, as one edit.
    void MakeRepeatLast(CScoreOperator* op);
    // The system's multi-measure rest count back to 0.
    void RemoveMultiMeasureRest(CScoreOperator* op);
    int GetPitchForMusicNote(int, int, int) const { return 0; }
    bool IsPercussionMeasure() const;
    // Navigation and content queries (MeasureNavigation.cpp).
    // The duration chunk after `chunk` in its vertical event, else the
    // first one of the next event (only that one); from null the first
    // event is asked first.  Null for a chunk whose event is elsewhere.
    CDurationChunk* GetNextStem(const CDurationChunk* chunk) const;
    // The next note with the staff (music) pitch in a chord stem after the
    // note's stem, in this measure; rests and tablature stems are passed
    // over, an event without any duration chunk ends the search.
    CNoteChunk* GetNextNoteChunkOnPitch(const CNoteChunk* note, int pitch) const;
    CNoteChunk* GetNextNoteChunkOnMusicPitch(const CNoteChunk* note, int musicPitch) const;
    // The staff's measure where the ties through this measure begin (end)
    // when that is another system; null for a measure without chunks.
    CMeasure* GetPrevTiedMeasure() const;
    CMeasure* GetNextTiedMeasure() const;
    // Appends every vertical event, in list order.
    void AddVesToList(std::vector<CVerticalEventChunk*>& list) const;
    // The smallest vertical place of the chunks of the type (only the
    // selected ones when asked), INT_MAX when there is none; the setter
    // gives the same chunks the place.
    int GetMinPitchexForChunks(uint32_t type, bool onlySelected) const;
    void SetPitchexForChunks(CScoreOperator* op, uint32_t type, bool onlySelected, int value);
    // flags[p] becomes 1 for every MIDI pitch p the vertical events sound;
    // pitches outside 0 to 127 are left out.
    static constexpr int kMidiPitches = 128;
    void GetAllMIDIPitches(std::array<unsigned char, kMidiPitches>& flags) const;
    // The staff field of the pitch counted from the line offset (low 16
    // bits of both).
    int GetFieldForPitch(int pitch) const;
    // The least common multiple, from 1, of the duration divisions of the
    // chunks of every voice.
    int CalculateOptimalDurationDivision() const;
    // The line count (2 becomes 3 with the middle line hidden) and the
    // bottom line 32773 - count, which is returned; nothing recorded.
    int AutoSetupNumLines(int lines);

    // Lyric lines (MeasureTexts.cpp): whether line i is empty in every
    // vertical event; every event removes the line or opens an empty one.
    bool IsLyricLineEmpty(int line) const;
    void RemoveLyricLine(CScoreOperator* op, int line);
    void InsertLyricLine(CScoreOperator* op, int line);
    // Clean-up after recognition (MeasureRecogCleanup.cpp).
    // Setting 525 chooses the share of the average note-head width within
    // which neighbouring vertical events are joined: index = the setting
    // (5 and more: the last), a negative setting joins nothing.
    static constexpr unsigned kSettingRecogJoin = 525;
    static constexpr std::array<double, 6> kRecogJoinShares = {0.0, 0.125, 0.25, 0.5, 0.75, 1.0};
    // The join distance for a setting and an average width; -1 for no
    // joining.
    static int RecogJoinThreshold(int setting, double width);
    // Every chunk recalculates itself; close events are joined (setting
    // 525); the lyric lines are compacted; the time positions are set up.
    void PostRecogRecalculation(CScoreOperator* op);
    // Joins each non-grace event into the receiver before it when the gap
    // between their recognized extents is at most `threshold` and they can
    // be joined; then drops the events left empty.  Never on more than five
    // lines.
    void PostRecogJoinVEs(int threshold, CScoreOperator* op);
    // Events without any voice chunk leave and are destroyed (not recorded).
    void PostRecogRemoveEmptyVEs();
    // Removes the lyric lines that are empty in every event; with at most
    // one syllable per event, every syllable goes to the first line.
    int PostRecogOptimizeLyric();
    void PostRecog_ManageTies(CScoreOperator* op);
    // A printed tuplet of a voice off its bar: taken away where it leaves
    // the voice short and its notes as written fill the bar exactly (its
    // number belonged to another group), or set over the whole beamed
    // groups it touches where its range took in part of one or a note
    // outside them and those groups fill the bar exactly.  The measure is
    // timed again.  True when it changed any.
    bool PostRecogFitTupletsToTheBar(CScoreOperator* op);
    // Beamed values misread where a stray stroke at the beam (a slur's
    // end, a tie) gave a stem an extra beam level, or a short level was
    // missed: a voice short of its bar, its beamed groups of one value but
    // a lone shorter stem each, gives those stems their mates' value; a
    // voice over its bar, a plain stem after a dotted one of its value in
    // a beam, makes those stems the dotted ones' complements (one level
    // shorter); either where that fills the bar exactly.  Else a voice over
    // its bar by exactly the dot of its one dotted rest loses that dot (an
    // accidental's bulb or a staccato beside the rest read as a dot).  The
    // measure is timed again.  True when it changed any.
    bool PostRecogMendValuesToTheBar(CScoreOperator* op);
    // A dot read twice: two voices' dotted notes at one moment share a
    // head, and the page prints one dot beside it, which recognition gives
    // to both.  Where that makes a voice's later note wait for it (the voice
    // arrives at an event later than another of its voices by exactly the
    // dot's worth), the note of the voice that the dot makes late loses it.
    // (A voice over its bar by a dot says less: a flag or beam level missed
    // after the dotted note runs it over as well.)  A beamed group opening
    // on such a head gives the dot to the other note where the group, begun
    // on a beat, ends on one only without it, or where it runs past the
    // bar's end by exactly the dot.  The measure is timed again.  True when
    // it changed any.
    bool PostRecogSharedHeadDots(CScoreOperator* op);
    // Triplets printed once and then implied: a voice that holds more than
    // its bar, by exactly a third of its groups of three (or six) equal
    // values outside tuplets, has those groups made triplets (3 in the time
    // of 2); a group is a beamed group with the rests of its value that
    // begin or end it.  The measure is timed again.  True when it made any.
    bool PostRecogImpliedTriplets(CScoreOperator* op);
    // A silent voice's whole-bar rest traced after other events of the
    // bar: a plain whole rest (no dots, no tuplet, not fixed to its voice)
    // that is its slot's only chunk in the bar, or that runs past the bar's
    // end where it stands, goes to the bar's first event (in its own slot,
    // or in one no other chunk of the measure holds), where that makes the
    // measure no longer.  True when any moved.
    bool PostRecogWholeBarRestsAtTheStart(CScoreOperator* op);
    // A measure that holds more than its bar because an event waits for
    // one voice's long note to end while another of its voices is free
    // earlier: the chunk that makes it wait (not tied or fixed to its voice)
    // is a new voice begun under that note and goes to a free slot, where
    // that makes the measure shorter; a beamed chunk goes with its group,
    // which it begins and which ends in the measure.  True when any moved.
    bool PostRecogReleaseWaitingVoices(CScoreOperator* op);
    // A measure that holds more than its bar because a voice begun under
    // another's long note, its rests not printed, was traced into that
    // note's slot and starts at or past the bar's end: that voice's chunks
    // go to an empty slot, after a hidden rest that ends them with the bar,
    // where that makes the measure shorter.  True when any moved.
    bool PostRecogEndLateVoicesWithBar(CScoreOperator* op);
    // A measure that holds more than its bar because a voice that enters
    // after the bar's start, its rests not printed, was traced into the slot
    // of a voice sounding before it (the note it waits for has its stem the
    // other way): where the event stands between its neighbours on the page
    // puts it earlier than that note's end.  Its chunk goes to an empty
    // slot after a hidden rest of the time its place gives (a beat, or its
    // own value when shorter), and the lone chunks after it that then wait
    // for a note while a voice whose stems go their way is free before go
    // on in that one, where all that makes the measure shorter and the
    // event's new time is the one its place gives.  True when any moved.
    bool PostRecogTimeEntriesByPosition(CScoreOperator* op);
    // Tablature durations are not guessed: no change.
    void PostRecogGuessTABDuration() {}
    // The average recognized note-head width (page pixels) of the non-grace
    // events; without any, that of the other measures of the system; 0
    // when none has one.
    double CalcRecogNoteheadWidth() const;
    // The note head at the arc's left end (`start`) or right end: with
    // `neighbours` the measures of this staff in the next and previous
    // systems are searched too; `arcs` are the page's other arcs, among
    // which two arcs that claim one note of a chord are spread over it.
    // `distance` receives the head's distance, INT_MAX with null for none.
    CNoteChunk* Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, bool neighbours, int& distance,
                                         const std::vector<CArcheInfo*>* arcs);
    CNoteChunk* Recog_ResolveDuplicateTies(const CArcheInfo& arc, bool start, CNoteChunk* head, int& distance,
                                           const std::vector<CArcheInfo*>* arcs);
    // Copy and paste (MeasureCopyPaste.cpp).
    // The to-copy flag becomes the measure's selection; every chunk but a
    // MIDI meta event, and the key signature, is marked when the measure is
    // selected, else marks its own selection (which marks the measure too).
    bool SelectedToCopy() override;
    // Marks the clefs, the voice in every vertical event and the key
    // signature.
    void ToCopyVoice(int voice, bool flag);
    // Kinds: 1 the vertical events' listed voices, 2 the tuplet markers, 4
    // (with 2) the markers of octave lines, crescendo lines, hairpins and
    // slurs, which mark themselves for the listed voices; every other chunk
    // and the key signature are marked.  `onlyVEs` is kinds 1, else 7.
    void ToCopyVoices(const int* voices, int count, bool flag, bool onlyVEs);
    void ToCopyVoices(const int* voices, int count, bool flag, unsigned char kinds);
    // Pastes the measure into the target with its position 0 at the
    // offset (beyond 32767 the staff's next measures); see the file.  The
    // target's voices are reordered, with the measures after it unless the
    // caller pastes a run of measures and reorders them once afterwards
    // (`reorderFollowing` false).
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* data,
                         int offset, bool reorderFollowing = true);
    // Tempo marks, tempo words and texts move undoably into the target at
    // their positions.
    void MoveTextAndTempo(CScoreOperator* op, CMeasure* target);
    // Every chunk goes into the target (sorted in by position) and the list
    // is emptied; nothing is destroyed or recorded.
    void MoveAllChunksTo(CMeasure* target);
    // The context highlights (clears) every chunk's single staff rectangle.
    void HighlightStaffRects(CScoreContext* context, bool on);
    // Tablature unification (StaffPitchesList.cpp): every vertical event
    // appends its pitch list, in list order.
    void GeneratePitchesList(std::list<MidiPitchesList>& list) const;
    // Rank among the chunks of one position (MeasureChunkRank.cpp).
    // Puts a listed chunk after `rank` of the other chunks at its position
    // and before the rest (a rank past them, or a negative one: after all);
    // false, with nothing changed, for a chunk that is not listed.
    bool SetRank(CMeasureChunk* chunk, int rank);
    // Whether a chunk of the file stands right after a copy at its position.
    bool TrailsCopies(const CMeasureChunk* chunk) const;

    struct PlannedStart {
        CVerticalEventChunk* event;
        uint32_t time;
        bool operator==(const PlannedStart& other) const { return event == other.event && time == other.time; }
    };
    // The start of every plain event in list order, and the time width,
    // as the voices' durations give them (the times the time pass stores,
    // found again without changing anything).
    uint32_t PlanTimePositions(std::vector<PlannedStart>& starts) const;

private:
    // The same, calling `visit` with every event of the list (grace events
    // too), in its order, before the walk reads it.
    template <typename Visit>
    uint32_t PlanTimePositionsVisiting(std::vector<PlannedStart>& starts, Visit&& visit) const;
    // A held-back walk is noted by the manager of the measure's system.
    void NoteHeldBackWalk();
    // The tracer's order for every plain event, kept only when no event
    // changes its time.
    // True when some event's voices were put in a new order (and perhaps back).
    bool ReorderPlainEvents(CScoreOperator* op, bool keepTimes, const std::function<bool()>& stopped = {});
    // The last measure of the staff the walk took (this one without a walk
    // down the staff).
    CMeasure* RunReorder(CScoreOperator* op, bool graceOnly, bool thisMeasureOnly, bool keepTimes,
                         const std::function<bool()>& stopped, bool endWhereUnchanged);
    static thread_local int s_nTwinsMarkedWhenMoved;  // TwinsMarkedWhenMoved alive
    static thread_local long s_nMeasuresWalkedByReorders;
    static thread_local long s_nSignatureWalksRun;
    static thread_local long s_nTimeWalksRun;

    CStaff* m_pStaff = nullptr;
    CSystem* m_pSystem = nullptr;
    CClefChunk* m_pBeginingClef = nullptr;
    CDynaSymbolChunk* m_pBeginingDynamics = nullptr;  // not owned
    CDynaSymbolChunk* m_pEndingDynamics = nullptr;    // not owned
    CClefChunk* m_pEndingClef = nullptr;
    CKeySignatureChunk* m_pKeySignature = nullptr;
    std::array<int, kParamCount> m_params;
    int m_nCurrentLineDistance;
    int m_nLyricLines = 0;
    bool m_bVisible = true;
    // The clef and accidental walk a batch held back.
    bool m_bSignaturesPending = false;
    bool m_bLaidOut = true;
    bool m_bRepeatLast = false;
    bool m_bMeasureSelected = false;
    bool m_bMeasureHighlighted = false;
    uint32_t m_nTimeWidth = 0;
    bool m_bHasErrors = false;
    CRecogRect m_recogRect;
    int m_nBeginOffset = 0;
    int m_nSavedBeginOffset = 0;
    int m_nLeftX = 0;
    // The chunk list changes only through these: a long list keeps an index
    // of its chunks (Contains without a walk) and each list knows whether it
    // is still in order since it was last sorted.
    using ChunkIterator = std::list<CMeasureChunk*>::iterator;
    void ListChunkAt(ChunkIterator at, CMeasureChunk* chunk);
    void NoteListChange();
    // Where the chunk stands, when the list keeps an index and holds the
    // chunk once.
    bool FindIndexed(const CMeasureChunk* chunk, ChunkIterator& at) const;
    // The nearest chunk of the type after (before) the chunk, found by
    // position in a long list known in order: false when that cannot tell
    // (no index, not known in order, a chunk of the type at the chunk's
    // own position), and the list is walked.
    bool FindByPosition(const CMeasureChunk* chunk, uint32_t type, bool after, CMeasureChunk*& found) const;
    // The chunks of the type in list order, kept while the list does not
    // change.
    const std::vector<CMeasureChunk*>& ChunksOfTypeInOrder(uint32_t type) const;
    // Every chunk of the list with its type, in list order, made again
    // after any change of the list (a chunk filed last is added to it): the
    // walks that pick chunks by type read this block instead of the list's
    // nodes and each chunk's type.  A walk over it changes no list.
    struct ListedChunk
    {
        CMeasureChunk* chunk;
        uint32_t type;
    };
    const std::vector<ListedChunk>& ListedChunks() const;
    bool ListedChunksCurrent() const;
    // Takes every occurrence of the chunk out of the list.
    void UnlistChunk(const CMeasureChunk* chunk);
    // After the chunk's occurrences left the list.
    void NoteUnlisted(const CMeasureChunk* chunk, int occurrences);
    void UnlistAllChunks();
    // Where a chunk of the position goes in the ordered list: after every
    // chunk at or before the position, searched from both ends.
    ChunkIterator InsertionPoint(int position);
    bool ChunksKnownInOrder() const;

    // The walks a placement scope of the system lets a measure skip
    // (CSystem::BeginPlacementScope).  Each remembers the system's count of
    // changes after it last ran here, when nothing changed while it ran;
    // any change of a list or of what the walks read, and every walk that
    // runs, counts one more.
    enum WalkKind
    {
        kSignatureWalk,
        kTimeWalk,
        kWalkKinds
    };
    // Whether the walk would find everything as it last left it.
    bool IsWalkCurrent(WalkKind kind) const;
    // Before a walk runs: the system's count of changes (0 without one).
    unsigned WalkInputsNow() const;
    // After a walk that began at `start` has run.
    void NoteWalkRan(WalkKind kind, unsigned start);
    void NoteWalkInputChange();

    std::list<CMeasureChunk*> m_chunks;  // owned
    // Of each chunk in a list longer than a few chunks: its occurrences and
    // the place of one (a list keeps its places through insertions, sorts
    // and erasures of other chunks).
    std::unique_ptr<CChunkIndex> m_pChunkIndex;
    // Counts the changes of the list.
    unsigned m_nListChanges = 0;
    // A list per type changes only when a chunk of its type comes or goes
    // or the whole list is reordered: it was made when those counts stood
    // at its stamp.
    struct TypeStamp
    {
        unsigned reorders = 0;
        unsigned changes = 0;
        bool operator==(const TypeStamp& other) const
        {
            return reorders == other.reorders && changes == other.changes;
        }
    };
    TypeStamp StampOf(uint32_t type) const;
    void NoteTypeChange(uint32_t type);
    void NoteReorder();
    unsigned m_nReorders = 0;
    std::unordered_map<uint32_t, unsigned> m_typeChanges;
    // Dynamics chunks listed (an event of a measure without any plays at
    // the loudness the measure begins with, found without a walk).
    int m_nListedDynamics = 0;
    mutable std::unordered_map<uint32_t, std::pair<TypeStamp, std::vector<CMeasureChunk*>>> m_typeLists;
    // ListedChunks, made when the list's changes stood at m_nListedAt.
    mutable std::vector<ListedChunk> m_listed;
    mutable unsigned m_nListedAt = 0;
    mutable bool m_bListedMade = false;
    // Of a long list, by identifier: how many listed chunks carry it and,
    // when one does and it is known, that chunk.  Made on the first search
    // by identifier, kept by every filing and removal, and made again after
    // any object's identifier changed.
    struct IdEntry
    {
        int count = 0;
        CMeasureChunk* chunk = nullptr;
    };
    bool IdIndexCurrent() const;
    mutable std::unique_ptr<std::unordered_map<uint32_t, IdEntry>> m_pIdIndex;
    mutable unsigned m_nIdIndexAt = 0;
    // The list was in order when the chunks' position changes stood at
    // m_nInOrderAt.
    bool m_bInOrder = false;
    unsigned m_nInOrderAt = 0;
    // The chunk PlaceAtRank is filing and its rank (InsertChunk reads them).
    const CMeasureChunk* m_pRankedChunk = nullptr;
    int m_nRankedAt = kLastRank;
    // Per walk: the system and its count of changes when the walk was last
    // known current (null: not known).
    std::array<const CSystem*, kWalkKinds> m_walkedIn{};
    std::array<unsigned, kWalkKinds> m_walkedAt{};
};

} // namespace qn
