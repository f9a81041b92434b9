// The systems and staves of a part.  It owns the part's systems in reading
// order and its staves from top to bottom; every system holds one measure
// per staff and every staff one measure slot per system.  The barline
// between two neighbouring systems is one object that both share.  It is
// the one place where the part's structure is created and where the bar
// numbers are written into the barlines.
#pragma once

#include "Score/Structure/Staff.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qn {

class CBarlineChunk;
class CDynaSymbolChunk;
class CLongChunkEnd;
class CENFSaver;
class CMeasure;
class CPageInfoManager;
class CPart;
class CPasteAssociationsMap;
class CScoreIdGenerator;
class CScoreObjectList;
class CScoreOperator;
class CSystem;
class CTimeSignatureChunk;
class IPropertiesOwner;
struct ClipboardData;
class PagesStorageType;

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
    // A complete system with a new measure per staff at the index.
    CSystem* InsertNewSystem(unsigned long index, int width, int barlineType);
    // An empty system with the identifiers at the index and a new barline;
    // `keepBarlineAfter` leaves the barline at the insertion point in front
    // of the following system.  Null when the part has no system yet.
    CSystem* InsertNewSystem(uint32_t id, uint32_t barlineId, unsigned long index, bool keepBarlineAfter);
    // Undoable: the system (identifier n+1, its barline n+2), then a
    // measure per staff in staff order.
    CSystem* InsertNewSystem(CScoreOperator* op, unsigned long index, bool keepBarlineAfter);
    // Undoable: a staff of the kind at the (clamped) index with a measure in
    // every system.
    CStaff* InsertNewStaff(CScoreOperator* op, STAFF_TYPE kind, unsigned long index);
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
    // Steps of the load sequences: every measure sets up the clefs and
    // accidentals of its events.
    void SetupClefsAndSignatures();
    void SetupTimePositions();
    // A system without a time signature takes the one of the system before
    // it, so that a signature runs on through the following systems.
    void CheckTimeSignatures();
    // Every system after the first begins at the tempo of the latest tempo
    // mark, word or rubato mark (by time) of the system before it (the first
    // met of equal times), or at that system's own beginning tempo.
    void UpdateBeginningTempo();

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
    // Undoable: a measure for the staff in every system.
    CStaff* CreateMeasuresForNewStaff(CScoreOperator* op, uint32_t staffId, CStaff* model);
    // Exchanges two cells' measures (in staves and systems alike).
    void SwapMeasures(CStaff* staff, unsigned long systemIndex, CStaff* staff2, unsigned long systemIndex2);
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

    CPart* m_pPart = nullptr;
    std::vector<std::unique_ptr<CSystem>> m_systems;
    std::vector<std::unique_ptr<CStaff>> m_staves;
    CScoreIdGenerator& m_generator;
};

} // namespace qn
