// A part of the score: a set of staves laid out on pages of their own.  It
// owns its system manager (staves and systems), its page templates and the
// list of scans its pages were recognized from, and carries its name and
// the four parameters of the score header drawn on its first page.
//
// Part-wide layout operations (PartWideOps.cpp): indents, spacing, line
// distances, empty pages (AddEmptyPages: a system as wide as no line allows
// starts each new line, then the line's width is shared), measures per line, a
// new staff ("Create staff", hidden measures modelled on a staff, taken into
// the bracketing), the optimal duration division and the playback order.
//
// After the pages are merged each part cleans up its whole structure
// (CPart::PostRecogRecalculation, PartRecog.cpp, in one action of an operator
// of its own that records nothing): the system manager's passes in their fixed
// order (CSystemManager::PostRecogRecalculation, SystemManagerRecog.cpp:
// finishing and kind of every staff, spanning symbols, the systems' own
// clean-up, doubled barlines, endings, duplicate keys, time signatures carried
// forward, clefs, voice order (the voice tracer's, even where it moves notes
// in time), ties, spanning symbols, lyrics, pedals, the voice order again,
// triplets printed once and implied after (CMeasure::PostRecogImpliedTriplets:
// a voice over its bar by a third of its plain beamed groups of three, not in
// compound time, gets them as triplets), bars a barline splits
// (PostRecogSplitBars: two systems whose contents make one bar between them
// follow their contents; a line printed without barlines is counted in bars of
// its time signature, PostRecogCountUnbarredBars: every bar's length of the
// time most of its staves fill, from the line's start or, in the part's first
// line, from what is left over as a pickup, each division at the nearest
// moment no staff holds a note across, less than half a bar away, else the
// line stays one measure), tablature durations), a first system that holds a
// pickup unlocked from its time signature (CSystem::GetPickupTime), then the
// staves' instrument templates from settings 1872 to 1881 (defaults
// CPart::kRecogTemplateDefaults: 9; 0, 1; 24, 0, 1; 66, 67, 0, 1) for one to
// four ordinary staves, each sounding as printed whatever transposition its
// template has (CStaff::SoundAsWritten), or the names "Part %i" / "Prt%i" for more, the piano
// pairs (templates 0 and 1: pan 114 and 14; a part of just that pair becomes a
// grand staff, flags 0x300 and 0x500, 0x100 for an ossia between), the joined
// ossia staves and templates 9 or 13 for tablature staves. A staff's line
// counts and clefs tell whether it becomes a tablature or a percussion staff
// (GuessRecogStaffKind; hidden setting 547 chooses percussion over a
// four-string tablature). ManageDoubledBarlines dissolves the note-less
// systems that recognition makes of a double barline in front of a clef, key
// or time change or a begin repeat, reading the system count again after each
// join. Endings read as 255 take the next numbers: with a recording operator
// these go through the ending atom (and every other pass through its own), so
// the whole clean-up undoes as one action. Every pass takes a null progress
// interface.
//
// Record 'part' (numbers big-endian): name (string, UTF-8), header flags 0
// and 1 (1 byte each), title and composer positions (4 bytes each, from
// version 523), the page templates, the staff identifiers and the system
// identifiers (2-byte count, 4-byte identifiers), the scan list.  The
// records of its staves, barlines, systems and measures follow it.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/UnifyScoreOptions.h"
#include "Score/Pagging/PagesStorageType.h"
#include "Score/ScoreObject.h"
#include "Score/Structure/AssociatedImage.h"
#include "Score/Structure/Staff.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qn {

class CBarlineChunk;
class CDurString;
class CSelection;
enum ArticulationType : int;
using LongChunkSubType = int;
class CBitmap;
class CDC;
class CDictionary;
class CENFPage;
class CENFSaver;
class CRect;
class CENFStaff;
class CENFSystem;
class CImgList;
class CPlaybackOrder;
class CProgressInterface;
class CScore;
class CScoreContext;
class CScoreDC;
class CScoreIdGenerator;
class CScoreObjectList;
class CScoreOperator;
class CScoreSetup;
class CSystem;
class CSystemSetup;
class CSystemManager;
class IPropertiesOwner;

// A copy of a part in the making (CPart::PrepareClone): the part's records
// saved and loaded again as new objects, linked and checked, not yet known
// to the target nor numbered.  Deleting it unfinished deletes those objects.
class CPendingPartClone
{
public:
    CPendingPartClone();
    ~CPendingPartClone();
    CPendingPartClone(const CPendingPartClone&) = delete;
    CPendingPartClone& operator=(const CPendingPartClone&) = delete;

private:
    friend class CPart;
    std::unique_ptr<CScoreObjectList> m_objects;
    CPart* m_part = nullptr;
    std::unique_ptr<CScoreIdGenerator> m_ownGenerator;
};

class CPart : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x70617274;  // 'part'

    enum part_param
    {
        kHeaderFlag0 = 0,
        kHeaderFlag1 = 1,
        kTitlePosition = 2,     // 1/360 mm
        kComposerPosition = 3,  // 1/360 mm
        kParamCount = 4
    };

    explicit CPart(uint32_t id);
    ~CPart() override;

    // A new part of the score: one staff and one system, identifiers from
    // the document's generator.
    void CreatePart(CScore* score);
    // The same skeleton with given identifiers: first staff, first system,
    // its measure, its begin and end barlines.
    void CreatePart(CScore* score, uint32_t staffId, uint32_t systemId, uint32_t measureId, uint32_t beginBarlineId,
                    uint32_t endBarlineId);
    // The score and an empty system manager.
    void CreatePartEmpty(CScore* score);
    // Loading: the score and, when there is none yet, an empty system
    // manager with a slot for every staff and system the record listed.
    void AssignScoreCreateManager(CScore* score);
    // Cloning: no score, and always a new empty system manager on the
    // generator, sized by the record's lists.
    void AssignScoreCreateManager(CScoreIdGenerator& generator);

    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    CSystemManager* GetSystemManager() const { return m_pSystemManager.get(); }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    IPropertiesOwner* GetDocProperties() const;

    const CString& GetName() const { return m_strName; }
    void SetNameDirect(const CString& name) { m_strName = name; }
    // Undoable through the operator (directly without one).
    void SetName(CScoreOperator* op, const CString& name);
    // 0 for an index outside 0 to 3.
    int GetParam(part_param param) const;
    // Header flags store 1 for any nonzero value; other indexes are ignored.
    void SetParamDirect(part_param param, int value);
    void SetParam(CScoreOperator* op, part_param param, int value);

    const CPageInfoManager& GetPageTemplates() const { return m_pageTemplates; }
    void SetPageTemplatesDirect(const CPageInfoManager& templates) { m_pageTemplates = templates; }
    // Replaces the page templates, undoably through the operator.  Keeping
    // the current layout across the change is not done yet: the flag is
    // ignored.
    void SetPageTemplates(CScoreOperator* op, const CPageInfoManager& templates, bool keepLayout,
                          CProgressInterface* progress);
    const CAssociatedImage& GetImages() const { return m_images; }
    CAssociatedImage& GetImages() { return m_images; }
    bool HasAssociatedImages() const { return !m_images.IsEmpty(); }
    // The scan of the laid-out page at the index; false when it has none.
    bool GetImageData(int pageIndex, CString& path, int& page) const
    {
        return m_images.GetImageData(pageIndex, path, page);
    }

    // Reduces the part to its skeleton and records its deletion, inside the
    // operation that the score opened; closes that operation.  False, with
    // nothing recorded, when the part cannot be reduced yet.
    bool Delete(CScoreOperator* op);
    // A copy of the part made through a saved copy of its records, owned by
    // the caller and added to no score; its objects get fresh identifiers
    // from the target's generator.
    CPart* Clone(CScore* target);

    // Clone in two halves.  The first reads only this part (and which
    // generator the target has), so that the parts of several scores may be
    // prepared at once on different threads; null where Clone fails.  The
    // second, on one thread, finishes the copy against the target as Clone
    // does: with the scans copied, or with `takeScans` moved from this
    // part, which is left with its entries named but not read.  Clone is
    // the two in turn.
    std::unique_ptr<CPendingPartClone> PrepareClone(const CScore* target) const;
    CPart* FinishClone(CScore* target, CPendingPartClone& pending, bool takeScans);

    // Forwarded to the system manager.
    CSystem* FindSystemByID(uint32_t id) const;
    CStaff* FindStaffByID(uint32_t id) const;
    CBarlineChunk* FindBarlineByID(uint32_t id) const;
    CStaff* InsertStaffAtPos(int position, uint32_t id, STAFF_TYPE kind);

    // Lays the part's systems onto new pages (the system manager's
    // ArrangeToPages with the part's templates), which also renews the
    // score's list of pages.
    void RearrangePages(bool longView);
    // Lays out again after an edit of the systems the system manager noted
    // (CSystemManager::ArrangeToPagesAfterEdit) together with those of
    // positions `first` to `last`; false, nothing changed, when it cannot.
    bool RearrangePagesAfterEdit(int first, int last);
    // Asks the score to renew its layout generation.
    void InvalidateContexts();

    // Loading and saving.
    void Save(CENFSaver& saver, bool copyMode) const;
    void Load(CENFLoader& loader) override;
    void AddStaffID(uint32_t id);
    void AddSystemID(uint32_t id);
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    // The last step of loading, run once every loaded object has finished:
    // each staff brings its staff-name chunk up to date, without undo.  Not
    // part of the staff's own finishing, because taking an ossia's chunk
    // away frees an object the loaded list still names.
    void UpdateStaffNameChunks();
    void AddToList(CScoreObjectList& list) override;

    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    bool HasSelected() const { return true; }

    // Laid-out pages.
    // Asks the score to paginate this part in its view mode (without a
    // score the part paginates itself for pages).
    void RearrangePages();
    const PagesStorageType& GetPages() const { return m_pages; }
    // Appends the part's pages in order.
    void AddPagesToRef(std::vector<CENFPage*>& pages) const;
    int GetNumberOfPages() const { return static_cast<int>(m_pages.size()); }
    // The page at the index from 0, or null.
    CENFPage* GetPage(int index) const;
    // The index of the page, or -1.
    int GetNumOfPage(const CENFPage* page) const;
    bool IsFirst(const CENFPage* page) const;
    CENFPage* GetFirstPage() const;
    CENFPage* GetLastPage() const;
    // Null for the first page (and a page the part does not hold), else
    // the page before.
    CENFPage* GetPrevPage(const CENFPage* page) const;
    // Null for the last page, else the page after; a page the part does
    // not hold yields the first page.
    CENFPage* GetNextPage(const CENFPage* page) const;
    // The first laid-out line (staff) found page by page, or null.
    CENFSystem* FindSystem(const CSystem* system) const;
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;
    // The system manager's maximal width (0 without one).
    int GetMaximalWidth() const;

    // Bracketing: the missing begin and end marks of every group added,
    // written back as one step "Change bracketing".
    void CorrectBracketing(CScoreOperator* op);

    // Part-wide layout and staff operations (PartWideOps.cpp).  Each
    // change goes through the system's or measure's own undoable setter
    // inside the caller's action.
    // The first system gets the left indent, every other none; no system
    // keeps a right indent.
    void SetupIdents(CScoreOperator* op, int indent);
    // Every line of every page stores the positions that follow it
    // (CENFSystem::StorePositionsFromNext).
    void StorePositionsFromNext(CScoreOperator* op);
    // Every system gets the system distance, every measure the top and
    // bottom distances with its own current line distance.
    void SetupSpacing(CScoreOperator* op, int systemDistance, int top, int bottom);
    // Every measure keeps its top and bottom distances and gets the line
    // distance.
    void SetupLineDistances(CScoreOperator* op, int lineDistance);
    // Every system and the page templates scaled by the percentage (64-bit
    // products, truncated toward zero).
    void Scale(CScoreOperator* op, int percent);
    // Appends `count` pages' worth of empty lines, each of `measuresPerLine`
    // systems (at least 1) that share the line's width, with the properties
    // of the part's last system.
    void AddEmptyPages(CScoreOperator* op, int count, int measuresPerLine);
    // From system `first` to `last` (clamped to the part), every laid-out
    // line's width is shared by `count` systems (at least 1).
    void SetNumMeasuresPerSystem(CScoreOperator* op, int first, int last, int count);
    static constexpr unsigned kCaptionCreateStaff = 44112;  // "Create staff"
    // A staff of the kind at the position as one action "Create staff": its
    // measures made on the model staff's and all hidden, the staff taken
    // into the bracketing at its position.  The new staff, or null.
    CStaff* CreateNewStaff(CScoreOperator* op, int position, STAFF_TYPE kind, CStaff* model);
    // The least common multiple, from 1, of every staff's optimal duration
    // division.
    int CalculateOptimalDurationDivision() const;
    // Fills the order in which the part's systems are played.
    void SetupPlaybackOrder(CPlaybackOrder& order);

    // Merging a recognized page's part (PartWideOps.cpp): the other part's
    // recognition areas move on by this part's scan count, its scans and
    // page templates are appended to this part's, then its systems and
    // staves' contents (staves paired from the bottom or the top).  Not
    // recorded.
    void AddDataFromPart(CPart* other, bool fromBottom);
    // Scans of the laid-out pages.  Names the scan of the page (page number
    // from 1), read with the folder.
    void AssociateImage(int pageIndex, const char* path, int pageNumber, const CString& folder);
    // The same with the page read already (the file read only when the scan
    // cannot be taken).
    void AssociateImage(int pageIndex, const char* path, int pageNumber, const CScanAsRead& scan);
    bool ValidateImages() const { return m_images.ValidateImages(); }
    bool HasAnyValidAssociation() const { return m_images.HasAnyValidImage(); }
    void CreateEmptyZoomedImages(std::vector<CBitmap*>& cache) const { m_images.CreateEmptyZoomed(cache); }
    // The scan list's rows, then an empty row for every laid-out page
    // beyond it.
    void EnumerateImageFiles(CImgList* list) const;
    // Drawing the laid-out pages (PartWideOps.cpp).  A page is drawn when
    // its place on the drawing surface (with its shadow) meets the clip; a
    // null clip takes every page.  Every page registers with the context.
    void CalculateSelf(CScoreDC* dc);
    void DrawPages(CScoreDC* dc, CScoreContext* context, CRect* clip);
    // The scan of every such page: the cached bitmap of the page's index,
    // made at the context's zoom when its slot is empty; a page past the
    // cache gets one made for the drawing alone; a missing scan draws the
    // reason in its place.
    void DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<CBitmap*>& cache);

    // Part-wide commands (PartCommands.cpp), handed to the system manager.
    // These clear the selection after the manager's run.
    void DeleteSelected(CScoreOperator* op);
    void BeamNotes(CScoreOperator* op);
    void SplitVoices(CScoreOperator* op);
    void VerticalAlignment(CScoreOperator* op);
    void SwapStems(CScoreOperator* op);
    void HalfBeamDirection(CScoreOperator* op);
    void DefaultVoices(CScoreOperator* op);
    // Clears the selection only when a stem flipped; whether one did.
    bool FlipStems(CScoreOperator* op);
    // Handed on as they are.
    void ClearSelection();
    bool RemoveAllButOne(CScoreOperator* op);
    void DeleteSelectedArticulations(CScoreOperator* op);
    void InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above);
    void RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress);
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress);
    void UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op);
    void UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op);
    void UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op);
    void UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force);
    void UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model);
    void FindSelectedChunks(CSelection* selection);
    void FindAllChunks(CSelection* selection, int first, int last, int flag);
    void FindAllMeasures(CSelection* selection, int first, int last, int flag);
    void GetVoiceUsage(unsigned short* masks) const;
    void ConvertMultiRestsToMeasures(CScoreOperator* op);
    void UnhighlightAll();
    bool NormalizeVelocity(CScoreOperator* op, double factor);
    bool ClearVelocity(CScoreOperator* op);
    bool ClearTempo(CScoreOperator* op);
    bool NormalizeTempo(CScoreOperator* op, double factor);
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType subType);
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, const std::string& text,
                     AutoTupletsGroup group);
    void SetupRecogPosInMeasures(int pageOffset);
    // Every staff.
    void MassPitchChange(CScoreOperator* op, int steps, int staffChange);
    // The manager removes the voices the table clears; then the part is
    // paginated.
    void RemoveVoice(CScoreOperator* op, int (*usage)[4]);
    // Horizontal spacing of every system.
    void Repunctuate(CScoreOperator* op);
    static constexpr unsigned kCaptionUnifyScore = 44157;  // "Unify Score"
    // One action "Unify Score" in six progress steps (the progress may be
    // null): duplicate signatures and useless clefs go, then what the
    // options ask is unified (spacing on the model system); the part is
    // paginated after.
    void UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model,
                    const UnifyScoreOptions& options);
    // The same with the options in the progress interface's user data;
    // nothing without them.
    void UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model);

    // Clean-up after recognition (PartRecog.cpp), run in one edit of an
    // operator of its own that records nothing: the system manager's
    // passes, then instrument templates or numbered names for the staves,
    // piano pairs, joined ossias, tablature templates and voice order.
    // Settings 1872 to 1881 give the templates of parts of one to four
    // ordinary staves (1872; 1873-1874; 1875-1877; 1878-1881), with these
    // defaults.
    static constexpr unsigned kSettingFirstRecogTemplate = 1872;
    static constexpr std::array<int, 10> kRecogTemplateDefaults = {9, 0, 1, 24, 0, 1, 66, 67, 0, 1};
    static constexpr int kMaxRecogTemplateStaves = 4;
    // The setting that gives the template of ordinary staff `index` (from
    // 0) of a part of `staves` ordinary staves, 0 outside the table.
    static unsigned RecogTemplateSetting(int staves, int index);
    static constexpr unsigned kStringPartName = 63524;  // "Part %i"
    static constexpr unsigned kStringPartAbbr = 63525;  // "Prt%i"
    void PostRecogRecalculation(CDictionary* dictionary, CProgressInterface* progress);
    // Each pair of neighbouring ordinary staves of templates 0 and 1 gets
    // the piano pan; a part of just that pair becomes a grand staff.
    void PostRecognitionSetupPianoParts(CScoreOperator& op);

    // Parts from the New Score dialog's setups (PartTemplates.cpp).
    // Fills a freshly inserted part (one staff, one system): header flags
    // and name, systems x measures-per-system columns (the first indented),
    // the staves with their bracketing and instrument templates, common
    // time, clefs, keys and distances, the page templates, the measures per
    // line and, for the piano template, the piano pan.  Null operator: made
    // directly.
    void CreatePartFromTemplate(CScore* score, CScoreOperator* op, CPageInfo page, CScoreSetup scoreSetup,
                                CSystemSetup systemSetup, CPageInfoManager pages);
    // Every staff's distances, and with the setup's clefs flag its clef
    // (each staff its own slot) and, unless the part is built from the
    // setups alone, its key.  Then each staff finishes as after loading.
    bool CreateStavesFromTemplate(CScore* score, CScoreSetup scoreSetup, CScoreOperator* op);

    // Texts (ScoreTexts.cpp): the system manager measures every text with
    // the drawing context.
    void RecalculateTextsSizes(CDC* dc);

private:
    void PrepareLoadData();
    // The score's generator, or the part's own without a score.
    CScoreIdGenerator& Generator(CScore* score);

    CScore* m_pScore = nullptr;
    std::unique_ptr<CSystemManager> m_pSystemManager;
    int m_nNumber = 0;
    CString m_strName;
    bool m_bHeaderFlag0 = false;
    bool m_bHeaderFlag1 = false;
    int m_nTitlePosition = 0;
    int m_nComposerPosition = 0;
    CPageInfoManager m_pageTemplates;
    CAssociatedImage m_images;
    // A part made outside any score keeps its own generator.
    std::unique_ptr<CScoreIdGenerator> m_pOwnGenerator;
    // While loading: the slot of each system identifier of the record.
    std::unordered_map<uint32_t, int> m_loadSystemSlots;

    // Laid-out pages (they refer to the systems: they go first).
    PagesStorageType m_pages;
};

} // namespace qn
