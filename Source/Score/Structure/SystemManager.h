// The systems and staves of a part.  It owns the part's systems in reading
// order and its staves from top to bottom; every system holds one measure
// per staff and every staff one measure slot per system.  The barline
// between two neighbouring systems is one object that both share.  It is
// the one place where the part's structure is created and where the bar
// numbers are written into the barlines.
//
// A recognized page's part is merged into the part before it by
// CSystemManager::AddDataFromSystemManager (SystemManagerMerge.cpp): the
// staves are paired by kind (StavesMatchForMerge) from the bottom unless
// hidden setting 524 is set (RecogMergeFromBottom), a staff without a partner
// gets an empty one on the other side (identifiers from that side's score),
// the page's systems are appended, the junction barline is this part's last
// end barline with the page's first begin barline's data, and each staff takes
// over its partner's measures and spanning symbols (CStaff::AddDataFromStaff,
// StaffMerge.cpp). None of this is recorded.
//
// Part-wide commands (SystemManagerPartOps.cpp, SystemManagerUnify.cpp): the
// system manager hands each editing command to every staff or every system in
// order (a boolean answer is true when any answered true, and every one is
// still asked) and decides the toggles itself: BeamNotes unbeams a selection
// that is exactly one beam group and beams any other voice by voice,
// VerticalAlignment splits one selected vertical event and joins several,
// DeleteSelected drops the systems left hidden and, when fewer than two
// systems would remain, reduces the part to one bar on one staff
// (RemoveAllButOne): the slurs, dynamic spans, trill and octave lines that lay
// over deleted notes only go with them in the same step
// (qn::CSpansOfDeletedStems, Score/Spanning/SpansOfDeletedStems.h, which the
// editing context's deletion of one stem or rest uses as well; a symbol keeps
// its place while it covers one stem, and one that covered none before is left
// alone). Voice usage comes as bit masks per ordinary staff or as a table of
// CSystemManager::kVoiceUsageRows rows (staves past it are neither reported
// nor changed); chunks of a kind are aligned on the lowest vertical place;
// UnifyTimeSignatures_BasedOnFirstSystem gives a part one time signature from
// its first system (common time when it has none), UnifySpaces_BasedOnSystem
// one set of distances from a model system; ResizeAllSystemsInPercent scales
// the favourite widths directly, the product in 64 bits and kept within the
// int range. The clef and signature clean-ups take an optional progress
// interface (one step per staff). The pitch lists of the tablature unification
// are built by CStaff::GeneratePitchesList / CMeasure::GeneratePitchesList /
// CVerticalEventChunk::GenerateMidiPitchesList (StaffPitchesList.cpp).
//
// In a grand staff (bracketing 0x100) a dynamic mark between the staves gets a
// hidden copy on the other staff
// (CSystemManager::CreateDynaSymbolChunkForGrandStaff,
// CreateDynaLongChunkForGrandStaff, SetupDynamics, GrandStaffDynamics.cpp);
// each call is one undoable action nested in the caller's.
//
// The clipboard part's manager pastes its systems
// (CSystemManager::PasteCopyOfSelf, SystemManagerPaste.cpp, one action),
// cleans the clefs around an inserted stretch on every staff
// (SetupClefsAfterPasteInsert: a pasted clef at the start that repeats the
// clef in force goes; when the stretch changes the clef the measure after it
// gets the clef in force before; a new clef's identifier comes from the
// target's generator), lets every staff the map knows paste its spanning
// symbols, and corrects the target part's bracketing. The clean-ups after a
// paste are there too: RemoveIncompleteSymbols, RenumberStaffTemplateIndexes
// (bounded by the voice map's length: an index outside it is left alone) and
// RenumberTextStylesInChunks.
//
// After a note, rest or symbol entered by a click, pagination works from the
// edit on (qn::CScore::RearrangePagesAfterEdit,
// qn::CSystemManager::ArrangeToPagesAfterEdit): the systems edited are the
// clicked line's and those whose times the edit set up again (the system
// manager notes them, NoteTimesSetUp, until the next pagination). The walk
// starts at the first system of the page that holds the system before them (a
// line ends by the width of the system after it), with the template and page
// index that page had, and stops where a new page, after the edited systems,
// begins with the same system as a page of the last layout (moved pages must
// find their templates at their new places): the pages from there on, with
// their lines and staves, stay, and so do the pages before. Only the spanning
// symbols that reach into the systems laid out again are checked again; the
// kept pages they reach draw their rectangles again
// (CENFPage::DropRectangles). Whatever cannot be done so (systems added or
// taken away since the last layout, the long view, no edited system) is laid
// out from nothing. The result is the layout ArrangeToPages makes;
// LayoutAfterEdit compares the two.
//
// The recognized part's cleanup (SystemManagerRecog.cpp): among its joins, the
// signs that open a line of a page (the line told by the staves' areas on the
// page) followed by a plain barline before any note begin the line's first
// measure, the barline going (a cut-time stroke, or a begin repeat whose dots
// a tablature below kept from being read); in MeasureRecogCleanup.cpp the
// triplets a page prints once and then implies: a voice's beamed groups of
// three (or of six, two triplets under one beam), with the rests of their
// value that begin or end them outside the beam, become triplets where that
// makes its bar exactly, and else also the runs of equal values in threes
// within longer beams where that does (in compound time only groups shorter
// than the time's unit); before that, a printed tuplet of a voice off its bar
// is taken away where it leaves the voice short and its notes as written fill
// the bar (its number was another stave's), or set over the whole beamed
// groups it touches where its range took in part of one and the groups fill
// the bar (CMeasure::PostRecogFitTupletsToTheBar); before both, beamed values
// misread by a beam level: a voice short of its bar whose beamed groups of one
// value hold a lone shorter stem each (a slur's end read as a beam level)
// gives those stems their mates' value, and a voice over its bar whose plain
// beamed stems follow a dotted stem of their value makes them the dotted ones'
// complements, one level shorter, each where that fills the bar exactly, and
// else a voice over its bar by exactly the dot of its one dotted rest loses
// that dot (CMeasure::PostRecogMendValuesToTheBar); before that, a dot read
// twice beside a head two voices' dotted notes share loses the note it makes
// late: the one of the voice that then arrives at an event later than another
// of its voices by exactly the dot's worth
// (CMeasure::PostRecogSharedHeadDots); after the triplets, a staff's bar short
// of its length whose event stands (within half a head) in the column of a
// later moment of a staff that fills the bar, and no moment of its own time
// stands within a head and a half of it, enters at that moment after hidden
// rests in an event of their own before it, where the bar then holds no more
// than its length (CSystem::PostRecogSilentBeatsByColumn: a bass whose middle
// beat another staff's beamed notes play); or, after a measure whose groups
// are triplets, where it leaves the bar less than half the groups' shortest
// value over (a value misread within a group); after each reorder of the
// voices, a plain whole rest traced after other events of its bar, its slot's
// only chunk there or running past the bar's end where it stands, goes to the
// bar's first event, in its own slot or one no other chunk holds, where that
// makes the measure no longer (CMeasure::PostRecogWholeBarRestsAtTheStart: a
// silent voice's rest printed over the middle of the bar); a measure that runs
// past its bar because an event waits for one voice's long note while another
// of its voices goes on earlier has the waiting chunk (not beamed, fixed or
// tied from another voice) moved to a free voice where that makes the measure
// shorter (CMeasure::PostRecogReleaseWaitingVoices: a voice begun under a held
// note); a measure that runs past its bar because a voice whose rests are not
// printed was traced after another voice's held note, over other events, and
// starts at the bar's end or later has that voice moved to an empty slot after
// a hidden rest in the first event that ends it with the bar, where that makes
// the measure shorter (CMeasure::PostRecogEndLateVoicesWithBar); once the
// voices have their last order, a measure that runs past its bar because a
// voice entering after the bar's start without printed rests was traced after
// a note of another voice (its stem the other way) has that voice begin after
// a hidden rest of the time its place between its neighbours on the page
// gives, the lone notes after it that then wait for a note going on in the
// voice free before them whose stems go their way
// (CMeasure::PostRecogTimeEntriesByPosition, where that makes the measure
// shorter and the event's new time agrees with its place); events that stand
// close are joined into one (CMeasure::PostRecogJoinVEs), but not an event
// whose heads stand beside the heads before it and none within a step of them
// (the next beat squeezed against a unison of two voices); and the first bar
// whose staves all hold less than the bar and begin their notes four heads or
// more right of the opening signs (PostRecogFillSilentStart, called by
// PartRecog.cpp before it takes the bar as a pickup; the bar's scale from its
// leftmost and rightmost events, which must stand a head apart or more): each
// voice begins with a hidden rest of what its staff lacks; a line printed
// without barlines is counted in bars of its time signature
// (CSystemManager::PostRecogCountUnbarredBars, the divisions at the bar's own
// moment where a staff begins an event there and the notes held across it are
// written as two tied notes, else at the nearest moment no staff holds a note
// across, the part's first line's leftover a pickup;
// CSystem::DivideSystemAtLogical in SystemDivide.cpp cuts each staff's measure
// at its own logical position), and the cleanup's atoms run against the part's
// own score (PartRecog.cpp).
//
// qn::CSystemManager, qn::CSystem, qn::CStaff, qn::CMeasure (): the grid with
// its records ('syst', 'staf' of every version, 'meas'), the creation and
// removal of staves, systems and measures (directly and through their atoms),
// bar numbers, lookups, the measure check of a loaded staff, time positions
// with grace notes (beamed appoggiatura groups included), conversions between
// time and position, the rhythm check, time and key signatures with their
// identifiers in the records, spanning symbols in the staff's record, the
// clef, time-signature and key checks, and swapped measures that leave the
// staff's name events in their slot (each where the name it replaces stood,
// and where it stood before when the swap is undone) and take their MIDI twins
// along within a system.
#pragma once

#include "Score/Structure/Staff.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

class CBarlineChunk;
class CDictionary;
class CDC;
class CDurString;
class CDynaSymbolChunk;
class CLongChunkEnd;
class CENFSaver;
class CMeasure;
class CPageInfoManager;
class CPart;
class CProgressInterface;
class CPasteAssociationsMap;
class CScoreIdGenerator;
class CScoreContext;
class CScoreObjectList;
class CScoreOperator;
class CSelection;
class CSystem;
class CTimeSignatureChunk;
class IPropertiesOwner;
struct ClipboardData;
class PagesStorageType;
enum ArticulationType : int;
using LongChunkSubType = int;

class CSystemManager
{
public:
    static constexpr unsigned long kNotFound = 0x7FFFFFFF;

    explicit CSystemManager(CScoreIdGenerator& generator);
    // Destroys the staves, then the systems (which take their measures and
    // barlines with them).
    virtual ~CSystemManager();
    CSystemManager(const CSystemManager&) = delete;
    CSystemManager& operator=(const CSystemManager&) = delete;

    // A new part: one ordinary staff and one system of width 100 with
    // barlines of type 1, identifiers from the generator.
    void CreateSystemManager(CPart* part);
    // The same skeleton with given identifiers.  A zero staff or system
    // identifier leaves that level out (a part that had none).
    void CreateSystemManager(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                             uint32_t beginBarlineId, uint32_t endBarlineId);
    // Appends a one-staff system with the measure and both barlines (a zero
    // identifier leaves that object out).
    CSystem* CreateFirstSystem(uint32_t systemId, uint32_t measureId, uint32_t beginBarlineId,
                               uint32_t endBarlineId);
    // Before loading: the part and empty slots for the staves and systems.
    void CreateEmptySystemManager(CPart* part, int staffCount, int systemCount);
    // Fill a slot while loading (growing the array to reach it).  False,
    // with nothing changed, when the slot is taken or the object already
    // belongs to a system manager.
    bool SetStaff(int index, CStaff* staff);
    bool SetSystem(int index, CSystem* system);
    // Drops the slots that loading left empty (identifiers that named no
    // loaded object) and renumbers what remains.
    void RemoveEmptySlots();

    // Every system followed by its end barline, then every staff, then the
    // first system's begin barline.
    virtual void AddToList(CScoreObjectList& list);
    virtual void ToCopy(bool toCopy);
    // Marks the selected systems and staves for copying; true when any was.
    virtual bool SelectedToCopy();

    // A new staff at the index (appending past the end); a zero identifier
    // takes a new one.  Its measure slots stay empty.
    CStaff* InsertNewStaff(uint32_t id, STAFF_TYPE kind, unsigned long index);
    // A complete system with a new measure per staff at the index.  A
    // negative width is taken as 0 and a barline type that names none as
    // single.
    CSystem* InsertNewSystem(unsigned long index, int width, int barlineType);
    // `count` such systems one after the other from the index, as that many
    // InsertNewSystem calls would make them, with the bar numbers counted
    // once at the end; the first of them, or null for none.
    CSystem* InsertNewSystems(unsigned long index, int count, int width, int barlineType);
    // An empty system with the identifiers at the index and a new barline;
    // `keepBarlineAfter` leaves the barline at the insertion point in front
    // of the following system, as at the first place, where the new barline
    // begins the new system unless `newBarlineEndsFirst` (then the first
    // barline stays first).  Null when the part has no system yet.
    CSystem* InsertNewSystem(uint32_t id, uint32_t barlineId, unsigned long index, bool keepBarlineAfter,
                             bool newBarlineEndsFirst = false);
    // Undoable: the system (identifier n+1, its barline n+2), then a
    // measure per staff in staff order, each staff's spanning symbols
    // recalculated after its measure.
    CSystem* InsertNewSystem(CScoreOperator* op, unsigned long index, bool keepBarlineAfter);
    // Undoable: a staff of the kind at the (clamped) index with a measure in
    // every system.
    CStaff* InsertNewStaff(CScoreOperator* op, STAFF_TYPE kind, unsigned long index);
    // Before an undoable staff's insertion at the index: the notes of the
    // staves on either side, and those drawn in them, whose notation tells
    // no pitch keep the pitch their twins play (a note drawn across the
    // place reads the new staff's clef), so that the undo gives it back.
    void RecordUntoldPitchesAroundNewStaff(CScoreOperator* op, unsigned long index);
    // Undoable: a measure for the staff in every system that lacks one.
    void InsertNewMeasuresToStaff(unsigned long staffIndex, CScoreOperator* op, CScoreIdGenerator* generator);
    CMeasure* InsertNewMeasure(unsigned long systemIndex, unsigned long staffIndex, CScoreOperator* op,
                               CScoreIdGenerator* generator);
    // Takes out and destroys a staff whose measures are gone.
    void RemoveEmptyStaff(CStaff* staff);
    // Takes out a system whose measures are gone (the caller destroys it);
    // the barline on the side `dropBeginBarline` names goes with it.
    void RemoveEmptySystem(CSystem* system, bool dropBeginBarline, CScoreObjectList* removed);
    // Removes the system's measures, then the system as above.
    void RemoveSystemAndMeasures(CSystem* system, bool dropBeginBarline, CScoreObjectList* removed);
    // Reduces the part to one bar on one staff, undoably (the remaining
    // measures keep their content).
    bool RemoveAllButOne(CScoreOperator* op);
    // Every system that stands for k > 1 bars becomes k systems, each with
    // a whole-measure rest in every staff and shown.
    void ConvertMultiRestsToMeasures(CScoreOperator* op);

    // After the connection of a loaded file: drops the slots that named
    // nothing, renumbers the staves, fills staff slots from the systems and
    // answers whether the grid is whole: one measure per staff in every
    // system, each in one cell only (`seen` spans the score), whose system
    // and staff are the cell's, and shared barlines between neighbours.
    bool CheckLoadedGrid(std::set<const CScoreObject*>& seen);
    // For a failed load: lets go of every staff, system, measure and
    // barline without destroying them (the loaded list holds them).
    void ReleaseGrid();

    // Bar numbers: the first begin barline gets document property 8242,
    // every end barline the number of the bar that begins at it.
    void RenumberBarlines();
    void RenumberStaffs();
    // Recalculates the clefs in force along every staff, in order.
    void CheckClefs();
    // Lets every staff check its pedals after the bracketing changed.
    void ChceckPedals();
    // Steps of the load sequences: every staff links its key signatures
    // in order and recalculates its clefs; every measure sets up the clefs
    // and accidentals of its events.
    void SetupClefsAndSignatures();
    void SetupTimePositions();
    // A system without a time signature takes the one of the system before
    // it, so that a signature runs on through the following systems.
    void CheckTimeSignatures();
    // Every system after the first begins at the tempo of the latest tempo
    // mark, word or rubato mark (by time) of the system before it (the first
    // met of equal times), or at that system's own beginning tempo.
    void UpdateBeginningTempo();

    // Looks outward from the system found last: the edits an action
    // records, undone one by one, stand in systems near each other.
    CSystem* FindSystemByID(uint32_t id) const;
    CStaff* FindStaffByID(uint32_t id) const;
    CMeasure* FindMeasureByID(uint32_t id) const;
    CBarlineChunk* FindBarlineByID(uint32_t id) const;
    unsigned long FindSystemPosition(const CSystem* system) const;
    unsigned long FindStaffPosition(const CStaff* staff) const;
    CSystem* GetSystemRef(unsigned long index) const;
    CStaff* GetStaffRef(int index) const;
    CSystem* GetFirstSystem() const;
    CSystem* GetLastSystem() const;
    unsigned long GetNumOfSystems() const { return m_systems.size(); }
    int GetNumOfStaffs() const { return static_cast<int>(m_staves.size()); }
    bool CanRemoveStaff() const { return m_staves.size() > 1; }
    // Among the ordinary (not ossia) staves only.
    unsigned long FindNoOssiaStaffPosition(const CStaff* staff) const;
    CStaff* GetNoOssiaStaffRef(int n) const;
    int GetNumOfNoOssiaStaffs() const;
    bool HasOssia() const;
    bool HasAnyPercussionStaff() const;
    // The first staff; with `visibleOnly` the first that has a laid-out
    // measure.
    CStaff* GetFirstStaff(bool visibleOnly) const;
    // The first staff's first measure; with `laidOutOnly` the first laid
    // out one down the first system.
    CMeasure* GetFirstMeasure(bool laidOutOnly) const;
    // The first measure of the context's current laid-out staff, the
    // context brought up to date with the layout first; null without a
    // context or a current staff.
    CMeasure* GetFirstMeasureOnCurrentStaff(CScoreContext* context) const;
    // Undoable: a measure for the staff in every system.
    CStaff* CreateMeasuresForNewStaff(CScoreOperator* op, uint32_t staffId, CStaff* model);
    // Exchanges two cells' measures (in staves and systems alike).  The
    // staves' name events stay with their cells; `restore` gives the ranks
    // among the chunks of their moment that names had before an exchange
    // being undone (by identifier), which they take again.  Both systems
    // then work out their full time again, and their pedals visit the
    // staves of their grand staves as these stand after the exchange.
    using NameRanks = std::vector<std::pair<uint32_t, int>>;
    void SwapMeasures(CStaff* staff, unsigned long systemIndex, CStaff* staff2, unsigned long systemIndex2,
                      const NameRanks* restore = nullptr);
    // The staff-name events of a measure with their ranks.
    static NameRanks GetStaffNameRanks(const CMeasure* measure);
    int GetFirstMeasureNumber() const;
    int GetLastMeasureNumber() const;

    // Identifier lists of the part's record: a 2-byte count and 4-byte
    // identifiers, all staves (systems) whatever the flag.
    void SaveStaffIDs(CENFSaver& saver, bool copyMode) const;
    void SaveSystemIDs(CENFSaver& saver, bool copyMode) const;
    // The records that follow the part's record: every staff, then the
    // first begin barline and every system with its measures, each followed
    // by its end barline.
    void SaveStaffs(CENFSaver& saver, bool copyMode) const;
    void SaveSystemsAndMeasures(CENFSaver& saver, bool copyMode) const;

    CPart* GetPart() const { return m_pPart; }
    CScoreIdGenerator& GetIDGenerator() const { return m_generator; }
    IPropertiesOwner* GetDocProperties() const;

    // Pagination.
    // Rebuilds the part's pages from nothing: the systems in order fill
    // lines by width and lines fill pages by height, from the templates'
    // sequence; in the long view every system goes on one line of one page
    // made as wide and as high as that line.
    void ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView);
    // After an edit of the systems at positions `first` to `last` (and of
    // no other): the pages come out as ArrangeToPages makes them, but only
    // those from the page before the edited systems' on are made again, as
    // far as a page begins with the same system as before; the others, with
    // their lines and staves, stay.  False, nothing changed, when the pages
    // are not those of the systems as they stand (a system added or taken
    // away since), in the long view or for positions out of range: the
    // caller then lays the part out from nothing.
    bool ArrangeToPagesAfterEdit(PagesStorageType& pages, CPageInfoManager& templates, int first, int last);
    // The systems whose times were set up since the last pagination, as
    // positions (first > last when none): the extent of an edit.
    void NoteTimesSetUp(const CSystem* system);
    int GetFirstEditedPosition() const { return m_nFirstEdited; }
    int GetLastEditedPosition() const { return m_nLastEdited; }
    void ForgetEditedPositions();
    // Laid-out lines made by pagination on this thread, for tests that
    // count the work of an edit.
    static long GetLinesMade() { return s_nLinesMade; }
    // The favourite widths of all systems and the first system's left and
    // right indent; 0 without systems (kept within 32 bits).
    int CalculateMaximalWidth() const;
    // Asks the part to paginate itself through the score.
    void RearrangePages();

    // Merging recognized pages (SystemManagerMerge.cpp).  Takes over every
    // system of the other manager (appended after the last one) and the
    // content of its staves: the staves of both are paired by kind, from
    // the bottom or the top, and a staff without a partner gets an empty
    // one on the other side.  The barline at the junction is this part's
    // last end barline carrying the data of the other's first begin
    // barline.  Nothing happens when either manager has no system.  Not
    // recorded; the other manager is left without systems and with empty
    // staves.
    void AddDataFromSystemManager(CSystemManager* other, bool fromBottom);
    // Every system moves its measures' recognition areas on by the page
    // offset.
    void SetupRecogPosInMeasures(int pageOffset);
    // Whether two staves can carry each other's music: the same kind, both
    // percussion or neither, both tablature or neither.
    static bool StavesMatchForMerge(const CStaff* a, const CStaff* b);
    // Recognized pages are merged pairing the staves from the bottom unless
    // setting 524 is set (then from the top).
    static constexpr unsigned kSettingMergeFromTop = 524;
    static bool RecogMergeFromBottom();

    // Dynamics shared by a grand staff (GrandStaffDynamics.cpp): a dynamic
    // mark between the two staves of a grand staff gets a hidden copy on
    // the other staff, which playback reads as its own.  Each call runs in
    // one action (nested in the caller's).
    // One dynamic symbol, when it stands on the side of its staff that
    // faces the partner (bass staff: base pitch 0x8800400 and above,
    // otherwise 0x88003FF and below).
    void CreateDynaSymbolChunkForGrandStaff(CScoreOperator* op, CDynaSymbolChunk* mark);
    // One hairpin or crescendo line, from its begin marker, at any height.
    void CreateDynaLongChunkForGrandStaff(CScoreOperator* op, CLongChunkEnd* beginMarker);
    // Every visible dynamic of the part, then every staff's dynamics
    // information.
    void SetupDynamics(CScoreOperator* op);
    // The other staff of the grand staff for a mark on `staff` in the
    // system at `position`, or null.
    CStaff* FindGrandStaffPartner(const CStaff* staff, int position) const;

    // Clean-up after recognition (SystemManagerRecog.cpp).  Each pass takes
    // a null progress interface.
    // Whether a staff of few lines that could be either becomes a
    // percussion staff (set) or a four-string tablature.
    static constexpr unsigned kSettingPercussionOverTablature = 547;
    static constexpr int kPianoUpperPan = 114;
    static constexpr int kPianoLowerPan = 14;
    // Bracketing flags of a piano pair: the brace and grand-staff groups
    // that are cleared, then the member, first and last marks.
    static constexpr uint32_t kPianoGroupBits = 0x770;
    static constexpr uint32_t kGrandStaffMember = 0x100;
    static constexpr uint32_t kGrandStaffFirst = 0x300;
    static constexpr uint32_t kGrandStaffLast = 0x500;
    // What a staff's line counts and clefs make of it: a percussion staff,
    // a tablature of `strings` strings, both, or neither (a staff without
    // a visible measure is left as it is).
    struct RecogStaffKind
    {
        bool percussion = false;
        bool tablature = false;
        int strings = 0;
    };
    static RecogStaffKind GuessRecogStaffKind(const CStaff& staff, bool percussionOverTablature);
    // Turns the staff into what GuessRecogStaffKind makes of it (setting
    // 547 chooses).
    void GuessStaffKind(CScoreOperator* op, CStaff* staff, CProgressInterface* progress);
    // The whole clean-up, its passes in their fixed order; the dictionary
    // goes to the staves' lyric check.
    void PostRecogRecalculation(CScoreOperator* op, CDictionary* dictionary, CProgressInterface* progress);
    // Dissolves the narrow systems that recognition makes of a double
    // barline in front of a clef, key or time change or a begin repeat.
    void ManageDoubledBarlines(CScoreOperator* op);
    // The type of a barline that also begins a repeat: a double or final
    // line or an end repeat takes the begin repeat in (7, 8, 6), any other
    // type becomes a plain begin repeat (4).
    static int WithBeginRepeat(int type);
    // Endings whose numbers could not be read (255) take the next numbers.
    static constexpr uint32_t kUnreadEnding = 255;
    void PostRecogGuessAltRepeatNumbers(CScoreOperator* op);
    // Every tablature measure guesses its durations (no change yet).
    void PostRecogGuessTABDurations();
    // From the first laid-out measure down the first system, each laid-out
    // measure reorders its voices along its staff as a recognized page's
    // are (the tracer's order, whatever times it gives).
    void ReorderVoices(CScoreOperator* op);
    // Once the voices have their last order: every measure times the voices
    // that enter after the bar's start without printed rests by their
    // places (CMeasure::PostRecogTimeEntriesByPosition).
    void PostRecogTimeEntriesByPosition(CScoreOperator* op);
    // A bar split by a barline inside it (a repeat or double barline the
    // page prints there, or a line read as a barline): two systems in a row
    // shorter than their time signature's bar whose contents make one bar
    // between them both follow their contents (not locked to the time
    // signature), so that they play as the one bar.  A system whose staves
    // with music (two or more) each hold two bars or more of its time
    // signature (a line printed without barlines) follows its content too,
    // instead of losing all after its first bar.
    void PostRecogSplitBars(CScoreOperator* op);
    // Lines printed without barlines (`unbarred`) are counted in bars of
    // their time signature, as a reader counts them (a line breaks where a
    // bar ends, printed or not): each is divided every bar's length of the
    // time most of its staves with music fill, from its start (the line
    // that opens the part from what is left over: that much is a pickup).
    // A division falls at the nearest moment no event of any staff sounds
    // across, less than half a bar away; a line with no such moment for one
    // of its divisions, or whose staves fill no one time by majority, stays
    // as read.
    void PostRecogCountUnbarredBars(CScoreOperator* op, const std::vector<CSystem*>& unbarred);
    // Neighbouring ossia staves become one: the upper one's content moves
    // into the lower one.
    void PostRecogJoinOssias();
    // With exactly two ordinary staves: the piano brace over them (and the
    // ossias between them).
    void SetPianoGrandStaff(CScoreOperator* op);
    // The upper staff of a piano pair to the right, the lower to the left.
    void SetPianoPan(CScoreOperator* op, CStaff* first, CStaff* second);
    // Part-wide editing, checking and unification (SystemManagerPartOps.cpp,
    // SystemManagerUnify.cpp).  Each runs over every staff (or every
    // system) in order and hands the request to the staff's (system's)
    // operation of the same name; a boolean result is true when any staff
    // (system) answered true, and every one is still asked.
    void SplitVoices(CScoreOperator* op);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void DefaultVoices(CScoreOperator* op);
    void VerticalAlignment_join(CScoreOperator* op);
    void VerticalAlignment_split(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    void SetNoteheadsInSelected(CScoreOperator* op, int head);
    bool FlipStems(CScoreOperator* op);
    bool NormalizeVelocity(CScoreOperator* op, double factor);
    bool NormalizeTempo(CScoreOperator* op, double factor);
    bool ClearVelocity(CScoreOperator* op);
    bool ClearTempo(CScoreOperator* op);
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, const std::string& text,
                     AutoTupletsGroup group);
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force);
    void CorrectLongSymbols(CScoreOperator* op);
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);
    void SetupClefsKeysInFirstHiddenMeasures(CScoreOperator* op);
    // Only the staff with the identifier (nothing when there is none).
    void SetFavouriteMeasureDistancesForStaff(CScoreOperator* op, uint32_t staffId, int top, int bottom, int line);
    void CheckLongSymbols();
    void RecalculateLongSymbols();
    // A batch of many edits (an import, a paste, a recognition): while one
    // is open the staves hold back their staff-wide walks of spanning
    // symbols and dynamics, and the end of the outermost batch runs each
    // walk that was asked for once per staff (CStaffCheckBatch opens and
    // closes one).  A batch with `setupsToo` holds back the measures' times,
    // clefs and accidentals as well, until the last such batch ends: only
    // for edits that read none of them back (an import).
    void BeginCheckBatch(bool setupsToo = true)
    {
        ++m_nCheckBatchDepth;
        if (setupsToo)
            ++m_nSetupBatchDepth;
    }
    void EndCheckBatch(bool setupsToo = true);
    // A batch of the measures' set-ups alone (the staves' walks run as
    // asked); the end of the last one runs what was held back.
    void BeginSetupBatch() { ++m_nSetupBatchDepth; }
    void EndSetupBatch();
    bool IsCheckBatched() const { return m_nCheckBatchDepth > 0; }
    bool AreSetupsBatched() const { return m_nSetupBatchDepth > 0; }
    // True from the start of the grid's destructor on: its symbols leave
    // one by one and nothing of it is laid out again.
    bool IsGoing() const { return m_bGoing; }
    // The systems whose set-ups a batch held back (their times, or a
    // measure's clef and accidental walk) are kept, so that the batch's
    // end runs them without asking every system: a system is noted when
    // it holds some back, and forgotten when it leaves the manager or goes.
    void NoteSetupsHeldBack(CSystem* system);
    void ForgetSetupsHeldBack(CSystem* system);
    void RecalculateAllVEs();
    // With a progress interface a range of one step per staff is opened
    // and stepped after each staff; the progress may be null.
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress);
    void RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress);
    // The smallest of the staves' answers; INT_MAX without staves or
    // chunks of the type.
    int GetMinPitchexForChunks(uint32_t type, bool selectedOnly) const;
    // Over the systems.
    void ClearSelection();
    // Clears every highlight of the manager's measures, symbols and
    // spanning symbols: where each highlighted object is known, its measure
    // or spanning symbol alone; else the systems, then every staff.
    void UnhighlightAll();
    // The measures and spanning symbols the unhighlighting cleared (counted
    // work, for tests).
    static long GetUnhighlightVisits() { return s_nUnhighlightVisits; }
    void FindSelectedChunks(CSelection* selection);
    int CalculateNumVEsWithSelection() const;
    // Horizontal spacing of every system; the second always answers true.
    void Punctuate(CScoreOperator* op);
    bool ApplyAutoSpaceInAllMeasures(CScoreOperator* op);
    // Spacing of the systems with a selected measure; whether there was one.
    bool ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op);
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);
    void SetupLockToTimeSignatureInMIDI();
    void RecalculateTextSizes(CDC* dc);
    // Every system's distance (parameter 0), recorded.
    void SetSystemDistances(CScoreOperator* op, int distance);
    // Every system's favourite width becomes width x percent / 100,
    // directly (never recorded); the product is taken in 64 bits and the
    // result kept within the int range.
    void ResizeAllSystemsInPercent(int percent);
    // The systems `first` to `last` (both included; -1: the first, the
    // last), each with the staff flag; nothing when `last` < `first`.
    void FindAllChunks(CSelection* selection, int first, int last, int flag);
    void FindAllMeasures(CSelection* selection, int first, int last, int flag);
    // A toggle over the staves with a selected stem or tablature stem: a
    // selection that is exactly one beam group loses its beam, any other is
    // beamed voice by voice (plain notes, then grace notes).
    void BeamNotes(CScoreOperator* op);
    // One selected vertical event: every staff splits; more: every staff
    // joins; none: nothing.
    void VerticalAlignment(CScoreOperator* op);
    // Every system deletes its selected content; a system left hidden goes,
    // unless the part has fewer than two systems left: then the part is
    // reduced to one bar on one staff and nothing else is done.  Then the
    // first system reorders its voices.
    void DeleteSelected(CScoreOperator* op);
    // Bits 0 to 3 of masks[i] for the i-th ordinary staff: whether it holds
    // the voice (other bits kept).  The caller's array holds one entry per
    // ordinary staff.
    void GetVoiceUsage(unsigned short* masks) const;
    // The table is cleared, then row s of the first 100 staves (ossias
    // too) tells which of the four voices the staff holds.
    static constexpr int kVoiceUsageRows = 100;
    void GetVoiceUsage(int (*usage)[4]) const;
    // Every voice whose entry is 0 goes from the staff (first 100 staves).
    void RemoveVoice(CScoreOperator* op, int (*usage)[4]);
    // The chunks of the type (the selected ones) all take the lowest
    // vertical place any of them has; false, with nothing changed, without
    // staves or such chunks.
    bool ChunksAlignBottom(CScoreOperator* op, uint32_t type, bool selectedOnly);
    // Every chunk of the type takes the lowest place of the selected ones.
    bool ChunksAlignToSelected(CScoreOperator* op, uint32_t type);
    // One time signature for the part: a system without one makes the
    // first system's a new 4/4 (common time) signature, a signature that
    // begins at a later system goes.  Nothing with fewer than two systems.
    void UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op);
    // Every other system takes the model's distance and, where the model's
    // measure of a staff is laid out, its measure distances 0 to 3.
    void UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model);
    // Every ossia staff whose check finds no ossia passage goes.
    void RemoveEmptyOssias(CScoreOperator* op);
    // Copy and paste of the part's systems (SystemManagerPaste.cpp).
    // This (clipboard) manager's systems paste into the target from the
    // system index on (one action); with the insert option the clefs
    // around the inserted stretch are cleaned up on every staff; then each
    // staff the map holds pastes its spanning symbols onto its target
    // staff, and the target part corrects its bracketing.
    void PasteCopyOfSelf(CSystemManager* target, unsigned long position, CScoreOperator* op,
                         CPasteAssociationsMap* map, ClipboardData* options);
    // Around an inserted stretch of one staff: a clef at the stretch's
    // start that repeats the clef in force before it goes; when the
    // stretch changes the clef and the measure after it has no clef of its
    // own, that measure gets the clef in force before the stretch.
    void SetupClefsAfterPasteInsert(CScoreOperator* op, CMeasure* first, CMeasure* last);
    // The same for every staff index of the first system, pairing its
    // measures with the last system's.
    void SetupClefsAfterPasteInsert(CScoreOperator* op, CSystem* first, CSystem* last);
    // Every system, then every staff, removes its incomplete symbols.
    void RemoveIncompleteSymbols(CScoreOperator* op);
    // Every staff whose template index t lies within the map's `count`
    // entries and differs from newIndex[t] takes newIndex[t] (recorded);
    // an index outside the map is left alone.
    void RenumberStaffTemplateIndexes(CScoreOperator* op, const int* newIndex, int count);
    // Every system renumbers the text styles of its chunks (old -> new).
    void RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles);

private:
    std::vector<CStaff*> StaffList() const;
    // A new system runs on in the time signature of the system before it.
    static void TakeTimeSignatureOfPrevious(CSystem* system, const CSystem* previous);
    // InsertNewSystem up to the bar numbers: the systems from the index on
    // take their positions, the numbers are left to the caller.
    CSystem* InsertSystemUnnumbered(unsigned long index, int width, int barlineType);
    // Before the systems go: the key and time signatures let go of the
    // grid's measures and systems (deleted when nothing else holds them).
    void ReleaseSignaturesOfGrid();
    // What the batches held back, system by system in the systems' order.
    void RunHeldBackSetups();
    void ForgetAllSetupsHeldBack();

    CPart* m_pPart = nullptr;
    // Declared before the systems: a system that goes forgets itself here.
    std::unordered_set<CSystem*> m_heldBack;
    std::vector<std::unique_ptr<CSystem>> m_systems;
    std::vector<std::unique_ptr<CStaff>> m_staves;
    CScoreIdGenerator& m_generator;
    int m_nCheckBatchDepth = 0;
    int m_nSetupBatchDepth = 0;
    bool m_bGoing = false;
    mutable std::atomic<std::size_t> m_nLastFoundSystem{0};
    int m_nFirstEdited = 1;
    int m_nLastEdited = 0;
    static thread_local long s_nLinesMade;
    static thread_local long s_nUnhighlightVisits;

    // The kept highlighted objects of this manager cleared through their
    // measures and spanning symbols; false when one is not reached so.
    bool UnhighlightKept();
};

} // namespace qn
