// One staff of a part, running through all its systems: slot i holds the
// staff's measure in system i (the system owns it).  The staff keeps its
// name, template, bracketing marks, the record of the instrument of each of
// its four voices and its drum set.
//
// The other values a staff keeps of its own (name and abbreviation, template
// index, the instruments of its four voices, drum set) change through the
// atoms of Score/Operations/StaffValueOperations.h. A staff shows its
// template's name and short name (an entry of the score's voice table) while
// its own are empty: setting a name equal to the template's stores it empty,
// so the staff follows later changes of its template. The staff's track-name
// chunk (a meta chunk of kind 3 at time 0 of its first measure) follows the
// shown name after every name or template change (CStaff::UpdateNameChunk,
// StaffName.cpp): an ossia staff has none. The instruments its voices play
// are kept on the twin's side with the staff they play; the staff keeps only
// its record of each (Score/Structure/StaffInstrument.h: what the file holds,
// what an undo puts back whole), read and written through its twin link
// (Score/Structure/ScoreTwinLink.h). What a staff is (melody, percussion,
// tablature) is the clef in force at the start of its first measure; the
// conversions between the kinds, each one edit "Insert clef", the switch that
// holds back the walk of the clefs in force, and the staff-wide clean-up of
// keys and clefs are in StaffKinds.cpp and StaffConversions.cpp; a measure's
// tablature conversion and automatic beaming (which groups each voice's stems
// and makes no beam) in MeasureTablature.cpp.
//
// A staff deleted as an edit (CStaff::Remove, StaffEdits.cpp) first records
// the pitches that the neighbouring staves' notes drawn on it play untold
// (CClefChunk::RecordUntoldPitchesDrawnIn, through its visiting events), then
// takes its ossia staves, spanning symbols and measures with it as edits, then
// records snapshots of those values, its bracketing and drum set, so that undo
// gives back a staff that saves byte for byte as before. After the staff has
// gone the part repairs its bracketing (CPart::CorrectBracketing: the missing
// begin and end marks of every group added through qn::CBracketingInfo). Ossia
// staves (StaffOssia.cpp) are shown only in the measures that hold a piece of
// an ossia passage (CStaff::ManageOssiaStaff; the other measures are emptied
// but for their clefs and hidden), cleared with their ordinary staff
// (RemoveAllChunkAndHideMeasures) and dropped without undo when empty
// (RemoveSelfIfEmpty).
//
// The staff-wide edits (StaffEditing.cpp) beam, unbeam, flip and split the
// selected stems (walked measure by measure, voice slot by voice slot), find
// automatic tuplets by matching a rhythm string (qn::CDurString) against the
// first voice of each measure, show measures and set distances and staff lines
// over slot ranges kept within the staff's slots, and hand the mass changes on
// to every measure.
//
// The same file has the staff's other moves and passes: InsertDataFromStaff
// fills this staff's slots from a position with the other's measures (a slot
// the staff lacks leaves that measure where it was), MergeTo hands the staff's
// spanning symbols and every measure's chunks to the other staff's measure of
// the same slot (a measure without a partner keeps its chunks), the tie pass
// CStaff::PostRecog_ManageTies (every measure, every event, every stem) and
// the lyric check PostRecog_VerifyLyric, which has nothing to do.
//
// A staff of the clipboard's score pastes into a staff of the document
// (CStaff::PasteCopyOfSelfToStaff, StaffPaste.cpp) from a system index on, one
// system per measure: a system is inserted where the part runs out or where a
// system has width 0 (sized like the source system: width, then parameters 0,
// 3, 1, 2), existing systems take the source's format when the insert and
// system-level options are both set; each measure, the time signature that
// begins in its system, parameter 0 and the end barline go over; then the
// staff's spanning symbols, its voices' instruments
// (CStaffInstrument::CopyInfoFrom, recorded whole by qn::COpStaffVoiceInstr)
// and, unless only symbols are asked for, its bracketing, template index and
// name. A position before the first system counts as 0, one past the last
// appends.
//
// The staff's finishing steps after loading are the measure check, its
// spanning symbols and the key check.
//
// A staff's instrument values put back whole
// (CStaff::SetInstrumentValuesDirect, the atom COpStaffVoiceInstr) also give
// the instrument's list the solo instrument the solo mark names, so that
// undoing a solo plays as before.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/ScoreObject.h"
#include "Score/Structure/LongSpanIndex.h"
#include "Score/Structure/StaffInstrument.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qn {

class CClefChunk;
class CDurationChunk;
class CDictionary;
class CDurString;
class CNoteChunk;
class CPasteAssociationsMap;
struct ClipboardData;
class CTupletChunkData;
enum StemParamType : int;
class CENFLoader;
class CENFSaver;
class CLongChunkData;
class CMeasure;
class CMeasureChunk;
class CMetaEvChunk;
class CPart;
class CProgressInterface;
struct tagVoice;
class CScoreIdGenerator;
class CScoreObjectList;
class CScoreOperator;
class CSystemManager;
class CVerticalEventChunk;
class CVoices;
class MidiPitchesList;

// The beaming a run of chunks must have to become a tuplet: exactly one
// beam group, inside one beam but not all of it, or no beam; any other
// value asks nothing.
enum AutoTupletsGroup : int
{
    kAutoTupletsOneBeam = 0,
    kAutoTupletsInsideBeam = 1,
    kAutoTupletsNoBeam = 2,
    kAutoTupletsAny = 3
};

enum STAFF_TYPE
{
    kStaffNormal = 0,
    kStaffOssiaAbove = 1,
    kStaffOssiaBelow = 2
};

class CStaff : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73746166;  // 'staf'
    static constexpr int kVoices = 4;
    static constexpr uint32_t kDefaultBracketing = 7;

    explicit CStaff(uint32_t id);
    ~CStaff() override;

    // Places the staff in the manager at the index with an empty measure
    // slot per system, and makes the instruments of its voices.
    void CreateStaff(CSystemManager* manager, int index, int systemCount);

    CSystemManager* GetSystemManager() const { return m_pSystemManager; }
    void SetSystemManager(CSystemManager* manager) { m_pSystemManager = manager; }
    CPart* GetPart() const;
    // The score's identifier generator, or null without a score.
    CScoreIdGenerator* GetIDGen() const;
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    STAFF_TYPE GetKind() const { return m_nKind; }
    void SetKind(STAFF_TYPE kind) { m_nKind = kind; }
    bool IsOssia() const { return m_nKind != kStaffNormal; }
    CStaff* GetNextStaff() const;
    CStaff* GetPrevStaff() const;

    // The staff's own name and abbreviation (empty: the template's).
    const CString& GetOwnName() const { return m_strName; }
    const CString& GetAbbreviation() const { return m_strAbbreviation; }
    void SetNameDirect(const CString& name, const CString& abbreviation);
    uint32_t GetBracketing() const { return m_nBracketing; }
    void SetBracketingDirect(uint32_t flags) { m_nBracketing = flags; }
    // Undoable through the operator, directly when it does not record.
    void SetBracketing(CScoreOperator* op, uint32_t flags);
    int GetTemplateIndex() const { return m_nTemplateIndex; }
    void SetTemplateIndexDirect(int index) { m_nTemplateIndex = index; }
    // Whether the voice 0 to 3 has its instrument (made on first use on the
    // twin's side); false for another voice and without a twin side.
    bool HasInstrument(int voice);

    int GetNumOfMeasures() const { return static_cast<int>(m_measures.size()); }
    // The staff's measure in the system at the index, or null.
    CMeasure* GetMeasure(int systemIndex) const;
    // Stores the measure in the slot and makes this its staff; false, with
    // nothing changed, for an index outside the slots.
    bool SetMeasure(int systemIndex, CMeasure* measure);
    // Opens the slot at the index (appending past the end).
    void InsertMeasureAtPos(int systemIndex, CMeasure* measure);
    // Takes the measure out of its slot; without `keepSlot` every empty
    // slot is dropped.
    CMeasure* RemoveMeasureAtPos(int systemIndex, bool keepSlot);
    // Fills empty slots from the systems of the same index (making a
    // measure where the system has none) and drops slots of systems that do
    // not exist.
    void CheckMeasures();
    // The slot of the measure, -1 when absent.
    int FindMeasure(const CMeasure* measure) const;
    // The staff's measure with the identifier, or null.
    CMeasure* FindMeasureByID(uint32_t id) const;
    // Null: the first measure; a measure of another staff: the first
    // (next) or null (previous).

    // Gives every measure the clefs in force at its start and end, walking
    // the measures in order from no clef, and the vertical events theirs.
    void RecalculateClefInfo();
    // Walks the measures in order: a key that begins in a measure is linked
    // after the one before it and governs the following measures up to the
    // next key that begins (measures before the first keep what they
    // have); then every measure sets up its events' clefs and accidentals.
    void CheckKeySignatures();
    // The same walk after one key was made, changed or deleted: only the
    // measures given (the key's own, before or after the edit) and those
    // whose key the walk changes set up their events' accidentals again;
    // every other measure keeps its key and what it set up from it.
    void CheckKeySignaturesAfterKeyEdit(std::vector<CMeasure*> touched);
    void SetupClefAndSignaturesInVEs();

    CMeasure* GetNextMeasure(const CMeasure* measure) const;
    CMeasure* GetPrevMeasure(const CMeasure* measure) const;
    bool IsEmpty() const;
    // A tablature staff: the clef in force at the start of the first
    // measure is the tablature clef (or the staff was marked as one).
    bool IsTabulature() const;
    void SetTabulatureDirect(bool tabulature) { m_bTabulature = tabulature; }

    // Along the staff, across the measures of all systems: the vertical
    // event after (before) the event, or without grace events; the next
    // (previous) duration chunk of the voice after (before) the chunk.
    CVerticalEventChunk* GetNextVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetNextNoGraceVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevNoGraceVE(const CVerticalEventChunk* event) const;
    CDurationChunk* FindNextStemInVoice(const CDurationChunk* chunk, int voice) const;
    CDurationChunk* FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const;
    // The duration chunk after the chunk (the staff's first for null), in
    // its event's slot order and then event by event along the staff;
    // events without any are passed over.
    CDurationChunk* GetNextStem(const CDurationChunk* chunk) const;
    // Some measure has a chunk of the voice (never for one outside 0..3).
    bool ContainsVoice(int voice) const;

    // Which percussion note each place of a percussion staff plays.
    const CDrumSet& GetDrumSet() const { return m_drumSet; }
    void SetDrumSetDirect(const CDrumSet& drumSet) { m_drumSet = drumSet; }
    // The drum set of the staff's record: its own from file version 576, a
    // copy of the file's one drum set before.
    void LoadDrumSet(CENFLoader& loader);

    // The 'staf' record.
    void Save(CENFSaver& saver, bool copyMode) const;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    // The spanning symbols, then the staff.
    void AddToList(CScoreObjectList& list) override;
    // For importers: the rows a record would fill.
    void SetLoadPartID(uint32_t id);
    void AddMeasureID(uint32_t id);

    // Spanning symbols: the data of every symbol anchored on the staff, in
    // insertion order; the staff owns them.
    // Appends the data (moving it here first when it names another staff).
    bool InsertLongChunkDirect(CLongChunkData* data);
    // Takes the data out of the list (nothing else); a data is listed once.
    void RemoveLongChunkDirect(CLongChunkData* data);
    // Symbols come and go through their own operations: nothing.
    void InsertLongChunk(CScoreOperator*, CLongChunkData*) {}
    void RemoveLongChunk(CScoreOperator*, CLongChunkData*) {}
    CLongChunkData* FindLongChunkByID(uint32_t id) const;
    // The data's place in the list, -1 when absent; moves it to a place
    // (clamped), so that undoing a deletion brings it back where it was.
    int GetLongChunkIndex(const CLongChunkData* data) const;
    void MoveLongChunkDirect(CLongChunkData* data, int index);
    // The first data of the type (any type for 0), or null.
    CLongChunkData* GetFirstLongChunk(uint32_t type) const;
    const std::vector<CLongChunkData*>& GetLongChunks() const { return m_longChunks; }
    // How many of them are octave lines (a stem looks for its lines only
    // on a staff that has some).
    int GetOctaveLineCount() const { return m_nOctaveLines; }
    // Pieces of every symbol, then the MIDI track.  Markers stay where they
    // are: a check runs at every layout and load.  While the system
    // manager batches the staves' checks (CStaffCheckBatch), both staff-wide
    // walks wait for the batch's end and run there once.
    void CheckLongSymbols();
    // CheckLongSymbols for the symbols that reach into the systems at
    // positions `first` to `last` only; the spans of system positions
    // those symbols cover (a symbol without both ends covers every
    // system, as does the whole check while it waits for a batch).
    std::vector<std::pair<int, int>> CheckLongSymbolsOver(int first, int last);
    // The spanning symbols the checks of this thread have checked so far
    // (for tests and figures: the count of an edit's work on them).
    static long GetLongSymbolsChecked() { return s_nLongSymbolsChecked; }
    // The spanning symbols the checks over a few systems and the
    // re-associations at a few measures of this thread have looked at so far
    // (each one whose span they read).
    static long GetLongSymbolsVisited() { return s_nLongSymbolsVisited; }
    // The symbol's ends, pieces or stems may have moved: the index of the
    // staff's symbols by system files it again.
    void NoteLongSpanChanged(CLongChunkData* data) { m_longSpans.NoteChanged(data); }
    // After an edit that moved events under slurs: each slur's end goes
    // right after its last stem, recorded with the edit.
    void FitSlurEnds(CScoreOperator* op);
    void RecalculateLongSymbols();
    // The staff-wide walk; in a batch, only the symbol's own part of it now
    // (the rest at the batch's end).
    void CheckLongSymbolsFor(CLongChunkData* data);
    void RecalculateLongSymbolsFor(CLongChunkData* data);
    // Whether the staff's checks wait for the end of a batch.
    bool IsCheckBatched() const;
    // Runs the staff-wide walks a batch held back.
    void RunBatchedChecks();
    void RegenerateMidiForLongSymbols();
    // After a note or event came into the measure or left it: the symbols
    // whose range takes the measure in collect their stems again and link
    // their MIDI twins to the notes, as the whole conversion does; the
    // measures they mark play again.
    void RegenerateMidiForLongSymbolsAt(const CMeasure* measure);
    // The same after many of the staff's measures were written again: each
    // symbol over any of them once, in one walk.
    void RegenerateMidiForLongSymbolsAt(const std::vector<const CMeasure*>& measures);
    // Each symbol rebuilds its pieces; the ones no longer useful go.
    void RemoveUnusedLongs(CScoreOperator* op);
    // Each symbol moves to the staff its markers lie on.
    void CorrectLongSymbols(CScoreOperator* op);
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Trims the symbols at the leading and trailing measures without music.
    void TrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed);
    void RemoveAllLongSymbols(CScoreOperator* op);
    void PostRecog_ManageLongChunks(CScoreOperator* op);
    void UnhighlightAll();
    // Staff-wide changes of one kind.
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, int subType);
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    // Tuplets of the two counts take them again with the text.
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    // Crescendo text lines of sub-type 1 or 2 (other values select none).
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, int subType);
    // Accelerando lines of the sub-type (any value).
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, int subType);
    // Marks the symbols of the voices for copying.
    void LongSymbolsToCopyVoices(const int* voices, int count);
    void AddLongSymbolID(uint32_t id);

    // Whether a pedal of this staff acts on the other staff: both lie in
    // one grand-staff group (this staff's flags and those of the staves
    // between them say so; the other's own flags are not asked).
    bool IsGrandStaffConnectedWith(const CStaff* other) const;
    // Every measure lets its pedals re-check their visiting copies.
    void CheckPedals();
    static constexpr unsigned kCaptionDeleteStaff = 44004;    // "Delete staff"
    static constexpr unsigned kCaptionChangeDrumSet = 44160;  // "Change Drum Set"
    // The index, when it names an entry of the score's voices (a staff
    // without a score keeps its index).
    void SetTemplateIndexChecked(int index);
    // Undoable through the operator, directly when it does not record.
    void SetTemplateIndex(CScoreOperator* op, int index);
    // The program of the voice's instrument (kNoProgram: the template's).
    void SetInstrumentNumberDirect(int voice, int program);
    // Records the program, kNoProgram when it is the template's.
    void SetInstrumentNumber(CScoreOperator* op, int voice, int program);
    // Every value of the voice's instrument from `values` (the instrument
    // stays the staff's, linked to its voice).
    void SetInstrumentValuesDirect(int voice, const CStaffInstrument& values);
    // The record of the voice's instrument (made on first use; the default
    // record for a voice that has none).
    CStaffInstrument GetInstrumentRecord(int voice);
    // Every voice instrument the staff has follows its template's
    // transposition again (its own setting cleared), each as an atom of
    // the open action.
    void ResetTranspositions(CScoreOperator* op);
    // The staff sounds its notes as written: under a template that
    // transposes, each of its four voices' instruments takes a
    // transposition of 0 of its own (a page read from a scan shows no
    // transposition the reading could follow), each as an atom of the open
    // action.
    void SoundAsWritten(CScoreOperator* op);
    // One edit "Change Drum Set".
    void SetDrumSet(CScoreOperator* op, const CDrumSet& drumSet);
    // The ossia staves right above (kind 1) and right below (kind 2) an
    // ordinary staff; -1 and null on an ossia staff.
    int GetTopOssiasCount() const;
    int GetBottomOssiasCount() const;
    // Top ossia n counts from the topmost, bottom ossia n from the one next
    // to the staff; null outside them and on an ossia staff.
    CStaff* GetTopOssia(int n) const;
    CStaff* GetBottomOssia(int n) const;
    // Ossia n, or for n one past the last a new one (undoable) next to the
    // others, measures made with the distances of the template staff's
    // first measure; null on an ossia staff and further out.
    CStaff* GetCreateTopOssia(CScoreOperator* op, int n, const CStaff* templateStaff);
    CStaff* GetCreateBottomOssia(CScoreOperator* op, int n, const CStaff* templateStaff);
    // The clef in force at the start of the first measure is the
    // percussion clef.
    bool IsPercussionStaff() const;
    // The index among the ordinary staves, -1 on an ossia staff.
    int GetNumberNoOssia() const;
    // Whether a measure is laid out / is visible.
    bool HasVisibleMeasure() const;
    bool HasShouldBeVisibleMeasure() const;
    // One slot per system of the part, a new measure in every empty one.
    void CreateEmptyMeasures();
    // Deletes the staff as one edit "Delete staff": an ordinary staff takes
    // its ossia staves with it; its spanning symbols and measures go as
    // edits, its name, template, bracketing, instruments and drum set are
    // recorded, so that undo gives the staff back as it was.  Directly
    // without a recording operator.  False when the staff stayed.
    bool Remove(CScoreOperator* op);
    // What a staff re-created by undo lacks (name, template, instruments,
    // bracketing, drum set), recorded as it is now.
    void RecordValuesForRecreation(CScoreOperator* op);
    // Deletes the staff without undo: its measures, its spanning symbols,
    // then the staff (listed in `removed`, when given, before it goes).
    bool RemoveSelf(CScoreObjectList* removed);

    // For a failed load: forgets the measures without touching them.
    void ReleaseGrid() { std::fill(m_measures.begin(), m_measures.end(), nullptr); }

    // Name, template and instruments.
    static constexpr unsigned kCaptionChangeController = 44147;  // "Change controller value"
    static constexpr int kNameMetaType = 3;                     // the MIDI track name
    static constexpr int kPanController = 10;
    // The name shown: "Ossia (top)" / "Ossia (bottom)" on an ossia staff,
    // else the own name, or the template's when that is empty.
    CString GetName() const;
    // Empty on an ossia staff, else the own abbreviation or the template's.
    CString GetNameAbbr() const;
    // Stores the name as it is (no undo, no name chunk).
    void SetNameDirect(const CString& name);
    // A name (abbreviation) equal to the template's is stored empty, so the
    // staff follows its template; undoable through the operator; then the
    // name chunk follows.
    void SetNameAndNameAbbr(CScoreOperator* op, const CString& name, const CString& abbreviation);
    // The first track-name chunk of the staff's measures in slot order.
    CMetaEvChunk* GetNameChunk() const;
    // Brings the name chunk in line with GetName(): an ossia staff loses
    // it, an ordinary staff gets one at time 0 of its first measure or its
    // text renewed (op may be null: then without undo).
    void UpdateNameChunk(CScoreOperator* op);
    // The voice table's entries, null without a score; the entry of the
    // staff's template, null when the index names none.
    const CVoices* GetInstrumentTemplates() const;
    const tagVoice* GetTemplateVoice() const;
    // The program the voice plays: its instrument's own, else the
    // template's; whether it is the template's.
    int GetInstrumentNumber(int voice);
    bool IsTemplateInstrument(int voice);
    CString GetInstrumentName(int voice);
    // Whether the staff has its MIDI track as its twin (kept and read on
    // the twin's side: MIDI/Twin/TwinsOf.h).
    bool HasTrackTwin() const;
    // One edit "Change controller value": a controller chunk at time 0 of
    // the first measure (nothing without one).
    void SetControllerValue(CScoreOperator* op, int voice, int controller, int value);
    // One edit "Change controller value": a pan controller per voice, the
    // 7-bit pan as the high byte of a 14-bit value.
    void SetPan(CScoreOperator* op, int pan);

    // Staff kinds, clefs, key signatures and dynamics.
    static constexpr unsigned kCaptionInsertClef = 44070;  // "Insert clef"
    static constexpr int kMinTablatureStrings = 2;
    static constexpr int kSixStringTemplate = 9;
    static constexpr int kOtherTablatureTemplate = 13;
    bool IsClefRecalculationOn() const { return m_bClefRecalculation; }
    // While off, RecalculateClefInfo and SetupClefsInfo do nothing.
    void TurnOnClefRecalculationAndSignatures();
    void TurnOffClefRecalculationAndSignatures() { m_bClefRecalculation = false; }
    // Clears every measure's clefs in force; the walk that sets them.
    void RemoveClefsInfo();
    void SetupClefsInfo();
    // Each removes a key through its undoable removal.
    void RemoveAllKeySignatures(CScoreOperator* op);
    // A key equal (kind and count) to the last different one goes.
    void RemoveDuplicateSignatures(CScoreOperator* op);
    // One key, the first visible measure's, in the first measure.
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    // A hidden first measure takes the clef and key that the first visible
    // measure shows, so they are in force from the start.
    void SetupClefKeyInFirstHiddenMeasure(CScoreOperator* op);
    // Conversions between kinds, each one edit "Insert clef" (the progress
    // may be null).  A melody staff keeps the notes' sounding pitches.
    void MakeMelodyStaff(CScoreOperator* op, CProgressInterface* progress);
    void MakePercussionStaff(CScoreOperator* op, CProgressInterface* progress);
    // A tablature of `strings` lines (fewer than 2: refused, false, nothing
    // recorded); the tuning, when not empty, gives the strings' pitches
    // from the last string up (entries past the strings are not read, a
    // shorter tuning sets the last strings only).
    bool MakeTabulature(CScoreOperator* op, int strings, const std::vector<int>& tuning, bool convertTablatureFirst,
                        CProgressInterface* progress);
    // Every measure removes its clefs (with `force` also those at its
    // start, see CMeasure::RemoveAll).
    void RemoveAllClefs(CScoreOperator* op);
    void RemoveAllBegClefs(CScoreOperator* op);
    // One clef, of the type in force at the first visible measure (a G clef
    // without one), at the start of the first measure.
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force);
    // Each measure drops the clefs that change nothing.
    void RemoveUselessClefs(CScoreOperator* op);
    // The dynamics in force at every measure's start and end: cleared,
    // walked from none, or both.
    void RemoveDynamicsInfo();
    void SetupDynamicsInfo();
    // In a batch, at the batch's end.
    void RecalculateDynamicsInfo();
    // After a mark came or went in `changed`: the walk from that measure on,
    // up to the first measure whose start it leaves as it was.
    void RecalculateDynamicsInfoFrom(CMeasure* changed);

    // Ossia staves: shown where they hold an ossia passage, emptied, and
    // dropped when empty.
    // On an ossia staff every measure with an ossia piece is shown, every
    // other visible one is emptied (its clefs stay) and hidden; whether
    // some measure held a piece.  An ordinary staff answers true.
    bool ManageOssiaStaff(CScoreOperator* op);
    // An ordinary staff, or an ossia staff that holds an ossia passage.
    bool IsUsefull() const;
    // The staff's ossias first (above, then below), then its spanning
    // symbols and the chunks of every measure go and the measures are
    // hidden, as edits.
    void RemoveAllChunkAndHideMeasures(CScoreOperator* op);
    // RemoveSelf when every measure is empty; false otherwise.
    bool RemoveSelfIfEmpty(CScoreObjectList* removed);

    // Staff-wide editing (StaffEditing.cpp).  The stems walked are the
    // duration chunks of the vertical events, measure by measure in slot
    // order, voice slot by voice slot.
    static constexpr int kBeamableDuration = 4;  // a quarter; beamed: shorter values
    // A new beam for the selected stems and tablature stems of the voice
    // shorter than a quarter that are grace notes exactly when `grace`.
    void BeamNotes(CScoreOperator* op, int voice, bool grace);
    // The selected stems leave their beams; true when all of them had one
    // and the same beam (also for no selected stem).
    bool UnBeamNotes(CScoreOperator* op);
    // Stems alone in their beam leave it, unless the beam keeps them.
    void UnBeamSingleNotes(CScoreOperator* op);
    // The selected stems turn; the voices are reordered when one did.
    bool FlipStems(CScoreOperator* op);
    void SplitVoices(CScoreOperator* op);
    void DefaultVoices(CScoreOperator* op);
    void VerticalAlignment_split(CScoreOperator* op);
    void VerticalAlignment_join(CScoreOperator* op);
    // Every run of chunks whose rhythm matches the pattern (two characters
    // a chunk) and whose beaming fits the group becomes a tuplet with the
    // counts and text.  An empty pattern or one of odd length does nothing.
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, const std::string& text,
                     AutoTupletsGroup group);
    // From the tuplet on: the following tuplets of the counts, each in the
    // measure of the one before or the next measure, are hidden or shown.
    void SetupSubsequentTupletsVisibility(CScoreOperator* op, int actual, int normal, CTupletChunkData* tuplet,
                                          bool hide);
    // Measure display and spacing.  Slot ranges include both ends and are
    // kept within the staff's slots.
    void ShowAll(CScoreOperator* op);
    void HideAllMeasures(CScoreOperator* op);
    void ShowMeasures(CScoreOperator* op, int from, int to, bool wholeRests);
    void SetDistances(CScoreOperator* op, int top, int bottom, int line);
    void SetFavouriteMeasureDistances(CScoreOperator* op, int top, int bottom, int line);
    void SetLineDistance(CScoreOperator* op, int distance, int from, int to);
    void SetNumOfStafflines(CScoreOperator* op, int from, int to, int lines, int offset, int mask);
    void SetMeasuresTopDistance(int value);
    void SetMeasuresBottomDistance(int value);
    void SetMeasuresLineDistance(int value);
    // The measures before the first visible one take its distances
    // (unless its line distance is -1).
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);
    // Handed to every measure in slot order; a result is true when any
    // measure's was.
    bool NormalizeVelocity(CScoreOperator* op, double factor);
    bool ClearVelocity(CScoreOperator* op);
    bool NormalizeTempo(CScoreOperator* op, double factor);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void MassSetNoteheads(CScoreOperator* op, CNoteChunk* model, int head);
    void SetNoteheadsInSelected(CScoreOperator* op, int head);
    void MassPitchChange(CScoreOperator* op, int steps, int staffChange);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above);
    // Every measure removes itself, from the last slot to the first.
    void RemoveAllMeasures(CScoreOperator* op);
    void SetupTimePositions();
    void RecalculateAllVEs();
    // The next chunk of the type (0: any) after the chunk, from measure to
    // measure in slot order (from the first measure for null); null at the
    // end of the staff or at an empty slot.
    CMeasureChunk* GetNextChunk(const CMeasureChunk* chunk, uint32_t type) const;
    // Merging recognized pages (StaffMerge.cpp): the other staff's measure
    // slots are appended after this staff's, each moved measure now on this
    // staff and the other's slot emptied; then the other's spanning symbols
    // move to this staff in their order.  Not recorded.
    void AddDataFromStaff(CStaff* other);
    // Voices and measure queries over the staff (StaffEditing.cpp).
    // The measures from `first`'s slot (slot 0 for null) to `last`'s (the
    // last slot for null) remove the voice; nothing when a measure given is
    // not the staff's or the range is empty.
    void RemoveVoice(CScoreOperator* op, CMeasure* first, CMeasure* last, int voice);
    // Every measure marks (or clears) the voice's chunks for copying, and
    // its system's time signature with them.
    void ToCopyVoice(int voice, bool mark);
    // The same for the listed voices; then the spanning symbols mark
    // themselves for them.
    void ToCopyVoices(const int* voices, int count, bool mark);
    void SetPitchexForChunks(CScoreOperator* op, uint32_t type, bool onlySelected, int value);
    // The smallest value any measure gives, INT_MAX without measures.
    int GetMinPitchexForChunks(uint32_t type, bool onlySelected) const;
    // flags[p] becomes 1 for every MIDI pitch p a measure sounds.
    void GetAllMIDIPitches(std::array<unsigned char, 128>& flags) const;
    // The least common multiple, from 1, of the measures' divisions.
    int CalculateOptimalDurationDivision() const;
    // Part-wide editing (SystemManagerPartOps.cpp): some measure has a
    // selected chunk of the type (0: any).
    bool HasSelected(uint32_t type) const;
    // Tablature unification (StaffPitchesList.cpp): one list per measure
    // slot, each holding its vertical events' pitch lists in order (an
    // empty slot gives an empty list).
    void GeneratePitchesList(std::vector<std::list<MidiPitchesList>>& lists) const;
    // Staff merge and recognition passes (StaffMerge.cpp).  Not recorded.
    // The other staff's measure i goes to this staff's slot at + i (a slot
    // this staff lacks leaves that measure where it is), then its spanning
    // symbols move here in their order.
    void InsertDataFromStaff(CStaff* other, int at);
    // This staff's spanning symbols move to the other staff; then each
    // measure moves its chunks into the other staff's measure of the same
    // slot (a measure without a partner there keeps them).
    void MergeTo(CStaff* other);
    // Every measure completes the ties recognition left open.
    void PostRecog_ManageTies(CScoreOperator* op);
    // The lyric check against the recognition dictionary: nothing to do.
    void PostRecog_VerifyLyric(CDictionary* dictionary, CProgressInterface* progress);
    // Staff paste (StaffPaste.cpp): this staff of the clipboard's score
    // pastes into the target from the target part's system `firstSystem`
    // on (before the first: the first; past the last: appended), a system
    // per measure, inserting systems where the part has none or one of
    // width 0; then its spanning symbols (with `offset`), its voices'
    // instruments and, unless `symbolsOnly`, its bracketing, template and
    // name.  With `symbolsOnly` no measure, barline or time signature is
    // pasted.  The map records this staff as pasted to the target.
    virtual void PasteCopyOfSelfToStaff(CStaff* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                        ClipboardData* options, CProgressInterface* progress, int firstSystem,
                                        int offset, bool symbolsOnly);

private:
    // The key walk of CheckKeySignatures; the measures whose key it
    // changes are listed in `moved` (when given).
    void LinkKeySignatures(std::vector<CMeasure*>* moved);
    static thread_local long s_nLongSymbolsChecked;
    static thread_local long s_nLongSymbolsVisited;
    // Staff-wide editing: the duration chunks of the staff in walk order.
    std::vector<CDurationChunk*> CollectStems() const;
    // Every measure reorders its voices from the first on.
    void ReorderVoicesFromFirst(CScoreOperator* op);
    void PrepareLoadData();
    // Every spanning symbol goes without undo (listed in `removed`).
    void RemoveLongChunksDirect(CScoreObjectList* removed);
    // A new ossia of the kind at the index of the part's staves.
    CStaff* CreateOssiaAt(CScoreOperator* op, STAFF_TYPE kind, int index, const CStaff* templateStaff);
    void SaveInstrument(CENFSaver& saver, int voice) const;
    void LoadInstrument(CENFLoader& loader, int voice);

    CSystemManager* m_pSystemManager = nullptr;
    int m_nIndex = 0;
    std::vector<CMeasure*> m_measures;  // not owned
    STAFF_TYPE m_nKind = kStaffNormal;
    int m_nTemplateIndex = 0;
    CString m_strName;
    CString m_strAbbreviation;
    uint32_t m_nBracketing = kDefaultBracketing;
    CDrumSet m_drumSet;
    bool m_bTabulature = false;
    std::vector<CLongChunkData*> m_longChunks;  // owned
    int m_nOctaveLines = 0;                     // of m_longChunks
    // The list by identifier (the first data of each one): built when first
    // asked, kept as data are appended or removed, built again after any
    // other change of the list or of an object's identifier.
    mutable std::unordered_map<uint32_t, CLongChunkData*> m_longIndex;
    // While loading: the first slot of each measure identifier of the
    // pending list, built when the first measure is offered.
    std::unordered_map<uint32_t, std::size_t> m_loadSlots;
    mutable bool m_bLongIndexValid = false;
    mutable unsigned m_nLongIndexIDChanges = 0;
    // Data the index does not give because an earlier one has their
    // identifier (a damaged file's): only then does a removal look for the
    // next data of its identifier.
    mutable std::size_t m_nLongIndexShadowed = 0;
    const std::unordered_map<uint32_t, CLongChunkData*>& LongIndex() const;
    void InvalidateLongIndex()
    {
        m_bLongIndexValid = false;
        m_longSpans.Invalidate();
    }
    // The list by the systems each symbol reaches.
    CLongSpanIndex m_longSpans;
    bool HoldsLongChunk(const CLongChunkData* data) const;
    void AppendLongChunk(CLongChunkData* data);
    // The staff-wide walks a batch held back.
    bool m_bLongCheckPending = false;
    bool m_bLongRecalcPending = false;
    bool m_bDynamicsPending = false;
    // Staff kinds, clefs, key signatures and dynamics.
    bool m_bClefRecalculation = true;
    // Every measure stores its notes' MIDI pitches.
    void StoreMidiPitches();
    // Every measure takes the line count, distance and offset.
    // Every measure of more than `scaleFrom` lines keeps its height over
    // the new line count; every one takes the count and the offset.
    void SetLinesOnAllMeasures(CScoreOperator* op, int lines, int scaleFrom, int denominator, int offset);
    void RemoveClefsOfAllMeasures(CScoreOperator* op, bool force);
    CClefChunk* InsertFirstClef(CScoreOperator* op, int type);
    // Staff merge: the other staff's spanning symbols come here in their
    // order and its list is emptied.
    void MoveLongChunksFrom(CStaff* other);
};

} // namespace qn
