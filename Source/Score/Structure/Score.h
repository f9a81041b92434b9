// The score of a document: its parts in order and the settings they share
// (title and composer, default tempo, voices, text styles, the automatic
// drum track, the volume table of the MIDI twin, the scan-synchronised
// flag), the view mode in which every part is laid out and the layout
// generation that tells views when pagination changed.
//
// A score file is the header ("ENF ", version), the 'scor' record (part
// count and part identifiers, then the contents below) and each part's
// records.  Contents (numbers big-endian, V the file's version): title and
// composer (strings), default tempo note value (2 bytes), dots (1), value
// (2), the voices, the text styles, the document's properties, from 581 a
// palette-state byte, the drum patterns, from 513 the drum part's
// identifier, for 512 to 575 a 25-byte drum table, from 528 the volume
// table (32 pairs of 2-byte left and right values), from 525 the drum
// track's pan and volume (4 bytes each), from 516 the scan-synchronised
// flag.
//
// The score merges a whole page score (CScore::AddDataFromScore,
// ScoreWideOps.cpp): the page's text styles from 6 on become recognized-text
// styles of the document (CETextStyleMgr::FindRecogStyle, AddRecogStyle) and
// its texts are renumbered to them; its first part is appended to the last
// part (CPart::AddDataFromPart, which shifts the page's recognition areas by
// the scans already held and appends its scans and page templates) or becomes
// a part of its own. A page score made on a generator of its own comes over as
// a clone renumbered from the document's generator, so that its identifiers
// stay unique and its system manager draws new ones from the document.
// Score-wide operations (ScoreWideOps.cpp): scaling (text styles from 6 on,
// then every part's systems and page templates, products in 64 bits), the
// clipboard's voices and text styles (CopyDataFromScore, MergeSelfVoicesInto,
// MergeSelfTextStylesInto with CVoices::AddNonExistVoices and
// CETextStyleMgr::AddNonExistTextStyles), the copy marks, the scans and the
// page drawing of all parts.
//
// Score-wide and part-wide commands (ScoreCommands.cpp, PartCommands.cpp): the
// score hands a command to every part in part order and each part to its
// system manager: the commands with a caption of their own ("Slur properties",
// "Change velocity", "Edit tempo", "Remove useless clefs", ...) open one
// action over all parts, so a command over several parts is one undo step, and
// their boolean answer is true when any part changed. The part clears the
// selection after the commands that act on it. CPart::UnifyScore takes its
// options as an explicit qn::UnifyScoreOptions record; the form that reads
// them from the progress interface's user data
// (CProgressInterface::m_pUserData) stays as a wrapper, and every progress
// interface here may be null. After recognized pages are merged,
// CScore::PostRecogRecalculation runs every part's clean-up, then dynamics,
// time positions, layout, useless clefs, hidden measures' distances, the tempo
// of a 2/2 score and guitar chords, recording nothing.
//
// Files older than 512 come in through the ENF 1.x importer (IO/ENF1x/); the
// load then removes the useless clefs an imported score repeats wherever its
// scan showed one (CScore::RemoveUselessClefs).
//
// Score-wide settings as one undoable action each (ScoreSettingsEdits.cpp:
// title and composer, text styles, voices, the drum track (its pan and volume
// saved from the twin's drum track and given to the percussion instrument of a
// twin made from the score); the text styles dialog's choice,
// CScore::ChangeTextStyles: texts of deleted styles to style 0, the table
// replaced, the chosen style to the selected texts).
//
// The load sequence of a score file takes ENF 1.x files through their importer
// in IO/ENF1x/; a failed load's systems and staves forget the system manager
// that goes before them.
//
// A score without a document writes two empty property blocks where a
// document's settings go, so that it reads back; template files are saved so
// (they carry no document settings, and a document made from one keeps its
// own). Every reader of a shared setting (pages Systems, Score symbols, Page
// numbers) reads it from the score's document (GetDocProperties); what still
// goes through qn::CGProperties are the application's own settings (colours,
// margins, print colours, page type and units, dynamics, spanning defaults,
// instrument defaults).
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/ScoreObject.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {

class CBitmap;
class CENFLoader;
class CENFPage;
class CENFSaver;
class CMeasure;
class CNewScoreTemplates;
class CPageInfo;
class CPageInfoManager;
class CPart;
class CPendingPartClone;
class CDC;
class CEditExtent;
class CProgressInterface;
class CQuillatone4Doc;
class CRect;
class CScoreContext;
class CScoreDC;
class CScoreOperator;
class CStaff;
class CDictionary;
class CDurString;
class CSystemManager;
enum StemParamType : int;
enum AutoTupletsGroup : int;
class CStaffPropRect;
class CStaffRect;
class CScoreSetup;
class CSystemSetup;
class CTextChunk;
class CEditShapePoint;
class CImgList;
class CTempoControllerRect;
class CVelocityControllerRect;
class IPropertiesOwner;
template <typename T>
class CRectManager;

enum ScoreParamType : int
{
    kScoreParamScanSynchronised = 0
};

enum ViewModeType : int
{
    kViewHorizontal = 0,
    kViewVertical = 1,
    kViewFacing = 2,
    kViewLong = 3
};

class CScore : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73636F72;  // 'scor'
    static constexpr int kVolumeSlots = 32;
    static constexpr int kVolumeNotSet = 0xFFFF;

    CScore();
    // Forgets the drum part, then destroys the parts.
    ~CScore() override;

    // Creation roads.
    void CreateScoreEmpty(CQuillatone4Doc* document);
    // Builds the score from a file read into the loader.  False for a file
    // that is not a score file (no message), of a version this program
    // cannot read (string 35) or damaged (string 162); the score is then
    // left empty.
    bool CreateScore(CQuillatone4Doc* document, CENFLoader& loader);
    // The load itself, on the progress worker (null: no progress); false
    // for damaged data, with the score left empty.
    bool CreateScoreProc(CProgressInterface* progress, CENFLoader& loader);
    // What the last load held beside its objects while it connected them:
    // the load lets go of each piece once nothing reads it any more, so that
    // they do not all stack on the objects it builds.
    struct SLoadFootprint
    {
        std::size_t fileBytesWhileConnecting = 0;  // the file's bytes still held
        std::size_t identifierTableBytes = 0;      // the table of the objects by identifier
        std::size_t rowBlocksOnceConnected = 0;    // the arena blocks of the rows still held after
    };
    const SLoadFootprint& GetLoadFootprint() const { return m_loadFootprint; }
    // A new score for the document holding copies of the part, or of every
    // part when null, and the shared settings; null when a part could not
    // be copied.
    CScore* Clone(CQuillatone4Doc* document, CPart* part) const;

    // The whole score file; with the flag only the parts marked for copying.
    void Save(CENFSaver& saver, bool copyMode) const;
    void SaveContents(CENFSaver& saver) const;
    void LoadContents(CENFLoader& loader);
    // The document's properties and the palette-state byte.
    void SaveDocProperties(CENFSaver& saver) const;
    void LoadDocProperties(CENFLoader& loader);

    // Parts.
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    // Every staff of every part, top to bottom.
    void ForEachStaff(const std::function<void(CStaff*)>& action) const;
    CPart* GetPart(int index) const;
    // The part with the identifier, or null.
    CPart* FindPartByID(uint32_t id) const;
    // The index of the part, or -1.
    int GetPartNum(const CPart* part) const;
    // Appends the part (taking it) and renumbers the parts.
    void AddPart(CPart* part);
    // Inserts a new part at the position as the operation "Insert part";
    // directly without an operator.  The new part, or null.
    CPart* InsertPart(CScoreOperator* op, int position);
    // The direct insertion: a part skeleton with these identifiers at the
    // position.  Null, with nothing changed, for a position past the end or
    // a part identifier already in the score.
    CPart* InsertPart(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                      uint32_t beginBarlineId, uint32_t endBarlineId);
    // Deletes the part as the operation "Delete part"; directly without an
    // operator.
    void DeletePart(CPart* part, CScoreOperator* op);
    // The direct removal by index; false for an index outside the parts.
    bool DeletePart(int index);
    void RenumberParts();
    void RenumberBarlines();
    void SetupClefsAndSignatures();
    void SetupTimePositions();
    // SetupTimePositions after the pages were laid out from nothing
    // (RearrangePages) and before any drawing of them: every drawing then
    // takes the times from nothing too, so the systems set up count as no
    // edit for the next pagination after an edit.
    void SetupTimePositionsOfNewLayout();
    // Score-wide changes of one kind of spanning symbol, each one step:
    // the hairpins of a sub-type (1 or 2) get both loudness values, every
    // trill the speed.
    void ChangeAllHearpins(CScoreOperator* op, int begin, int end, int subType);
    void ChangeAllTrillsProp(CScoreOperator* op, int value);
    // Every tuplet of the two counts takes the text (in the caller step).
    void ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text);
    // Every crescendo text line (accelerando line) of the sub-type, in one
    // step.
    void ChangeAllCrescendos(CScoreOperator* op, int begin, int end, int subType);
    void ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, int subType);

    // Settings.
    void GetDefaultTempo(ENF_DURATION& noteValue, int& dots, int& value) const;
    // Beats of a quarter per minute.
    int GetDefaultTempoBPM() const;
    void SetDefaultTempoDirect(ENF_DURATION noteValue, int dots, int value);
    // As the operation "Set default tempo"; directly without an operator
    // that records.
    void SetDefaultTempo(CScoreOperator* op, ENF_DURATION noteValue, int dots, int value);
    // A score that begins in 2/2 or cut time counts half notes: the default
    // tempo becomes 60 half notes a minute (undoable).
    void SetTempoAutomaticalyFor_2_2(CScoreOperator* op);
    // The scan-synchronised flag for parameter 0; 0 for any other.
    int GetScoreParam(ScoreParamType param) const;
    void SetScoreParamDirect(ScoreParamType param, int value);
    void SetScoreParam(CScoreOperator* op, ScoreParamType param, int value);
    ViewModeType GetViewMode() const { return m_nViewMode; }
    void SwitchToView(ViewModeType mode);
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetComposer() const { return m_strComposer; }
    void SetTitleDirect(const CString& title) { m_strTitle = title; }
    void SetComposerDirect(const CString& composer) { m_strComposer = composer; }
    const CVoices& GetVoices() const { return m_voices; }
    void SetVoices(const CVoices* voices);
    const CETextStyleMgr& GetTextStyles() const { return m_textStyles; }
    const CDrumPatternList& GetDrumPatternList() const { return m_drumPatterns; }
    CPart* GetDrumPart() const { return m_pDrumPart; }
    // Replaces the drum patterns with a copy (null: none) played by the part.
    void SetDrumPatternList(const CDrumPatternList* list, CPart* part);
    // The volume table kept for the MIDI twin, indexes 0 to 31.
    int GetVolume(int index, bool left) const;
    // The automatic drum track's pan and volume the file gave (7-bit), for
    // the percussion instrument of a twin being made.
    static constexpr uint32_t kDefaultDrumPan = 64;
    static constexpr uint32_t kDefaultDrumVolume = 100;
    uint32_t GetDrumPan() const { return m_nDrumPan; }
    uint32_t GetDrumVolume() const { return m_nDrumVolume; }
    // Gives every part the page templates at positions 0 to 3 and the
    // page-numbering settings of the given manager.
    void ChangePageTemplatesInAllParts(CScoreOperator* op, const CPageInfoManager& templates, bool keepLayout,
                                       CProgressInterface* progress);

    // The document and what the score reaches through it.
    CQuillatone4Doc* GetDocument() const { return m_pDocument; }
    // Binds the score to the document it is built for (an import's first step).
    void SetDocument(CQuillatone4Doc* document) { m_pDocument = document; }
    // The document's identifier generator, or null without a document.
    CScoreIdGenerator* GetIDGen() const;
    // The generator new objects take identifiers from: the document's, or
    // the score's own without a document.
    CScoreIdGenerator& GetIDGenerator() const;
    // The document's properties, or null.
    IPropertiesOwner* GetDocProperties() const;

    // Whether the notes rewritten from the MIDI views are tied at the beats
    // they cross off the beat: a score converted from a MIDI file with
    // "Divide by Beats" keeps that notation through later MIDI edits.  Kept
    // as a hidden setting of the document, so the score file holds it among
    // the document's settings; a file without it reads as not divided.
    // False, and not set, without a document.
    static constexpr unsigned int kMidiDividesOnBeatsSetting = 8391;
    bool GetMidiDividesOnBeats() const;
    void SetMidiDividesOnBeats(bool divide);

    // Paginates the part, or every part when null, in the view mode, then
    // renews the layout generation.
    void RearrangePages(CPart* part);
    // The part laid out again after an edit of its systems at positions
    // `first` to `last` and of those its system manager noted; only the
    // pages from the edit to where the pages come out as before are made
    // again (CSystemManager::ArrangeToPagesAfterEdit), or the whole part
    // when that cannot be.  The layout generation is renewed either way.
    void RearrangePagesAfterEdit(CPart* part, int first, int last);
    // After an undo or redo that changed the systems of `extent`: their
    // texts measured with `dc` (none when null), their times set up and
    // the pages from them on laid out again as after an edit; when the
    // extent is whole, or that cannot be, every text measured, every part
    // laid out from nothing and every time set up.
    void RearrangePagesAfterHistoryStep(const CEditExtent& extent, CDC* dc);
    // The layout generations before and after the last pagination that
    // kept pages: a drawing of the generation before may keep what it drew
    // of the pages still in the list (CENFPage::GetSerial).  0 and 0 after
    // any other pagination.
    unsigned int GetPagesKeptFrom() const { return m_nPagesKeptFrom; }
    unsigned int GetPagesKeptTo() const { return m_nPagesKeptTo; }
    unsigned int GetLayoutGeneration() const { return m_nLayoutGeneration; }
    // The refit scope (CRefitScope opens and closes one): the number of the
    // outermost scope open, 0 outside one.  Each outermost scope has a
    // number of its own.
    void BeginRefitScope()
    {
        if (m_nRefitDepth++ == 0 && ++m_nRefitCount == 0)
            m_nRefitCount = 1;
    }
    void EndRefitScope()
    {
        if (m_nRefitDepth > 0)
            --m_nRefitDepth;
    }
    unsigned GetRefitScope() const { return m_nRefitDepth > 0 ? m_nRefitCount : 0; }
    // Never 0: after the largest value comes 1.
    void BumpLayoutGeneration();

    void AddToList(CScoreObjectList& list) override;

    // Objects that an edit left without an owner in the score (a time
    // signature an insertion took every system from): the score keeps them
    // until it goes, so that undo and redo, which find objects by
    // identifier, never meet a freed one.
    void AddDetachedObject(CScoreObject* object);
    std::size_t GetDetachedObjectCount() const { return m_detached.size(); }

    // Laid-out pages of all parts.
    // Lists every part's pages in part order, numbers each page by its
    // place in the list and renews the layout generation.
    void RebuildPageReferences();
    const std::vector<CENFPage*>& GetPageRefs() const { return m_pages; }
    // The page's place in the list, or -1.
    int GetPageNum(const CENFPage* page) const;
    // The pool of the staff property markers of the laid-out lines.
    CRectManager<CStaffPropRect>* GetStaffPropRectPool();

    // Score-wide settings as undoable edits (ScoreSettingsEdits.cpp): each
    // one action with its caption, directly without an operator that
    // records.
    void SetTitleAndComposerDirect(const CString& title, const CString& composer);
    void SetTitleAndComposer(CScoreOperator* op, const CString& title, const CString& composer);
    void SetTextStylesDirect(const CETextStyleMgr& styles);
    void SetTextStyles(CScoreOperator* op, const CETextStyleMgr& styles);
    // The text styles dialog's choice as one action "Change text styles":
    // the texts of the deleted styles go to style 0, the table is replaced
    // and the selected texts take the chosen style.
    void ChangeTextStyles(CScoreOperator* op, const std::vector<int>& deleted, const CETextStyleMgr& styles,
                          int selectedTextsStyle);
    void SetVoices(CScoreOperator* op, const CVoices& voices);
    void SetDrumTrack(CScoreOperator* op, const CDrumPatternList& patterns, CPart* drumPart);
    // Layout pools: the hit rectangles, edit handles and controller-lane
    // rectangles of the laid-out staves, made on first use with 1000
    // entries (ScoreLayoutPools.cpp).
    CRectManager<CStaffRect>* GetStaffRectPool();
    CRectManager<CEditShapePoint>* GetEditShapePointPool();
    CRectManager<CVelocityControllerRect>* GetVelocityRectPool();
    CRectManager<CTempoControllerRect>* GetTempoRectPool();
    // Every page of the score's list lets go of its hit rectangles, handles
    // and lanes (each page makes them again on its first drawing or
    // search), and the pools then let go of their entries' storage.
    void LeaveAllChunkRectanglesToFirstUse();
    // New scores and parts from templates and setups (ScoreTemplates.cpp).
    // The template index that asks for a part built from the setups alone.
    static constexpr int kTemplateFromSetups = 13;
    // The drum text's base pitch and its distance before the measure's
    // first position (page units).
    static constexpr int kDrumTextBasePitch = 0x8803800;
    static constexpr int kDrumTextGap = 4000;
    // The score of the New Score dialog's choice: a built-in template file
    // read and adjusted, or (template index 13) one part built from the
    // setups.  When the index is the custom entry's or past it, the template
    // is chosen by the system's staff count (1 to 4).  False when no entry
    // answers the index or the template file cannot be read.
    bool CreateScoreFromTemplate(CQuillatone4Doc* document, CPageInfo page, CScoreSetup scoreSetup,
                                 CSystemSetup systemSetup, CPageInfoManager pages, CNewScoreTemplates& templates);
    // Inserts a part built from the setups at the position as the operation
    // "Insert part" (an operator is required), then paginates every part.
    // The new part, or null.
    CPart* InsertPart(int position, CScoreOperator* op, CPageInfo page, CScoreSetup scoreSetup,
                      CSystemSetup systemSetup, CPageInfoManager pages);
    // The logical position of the drum text: its gap to the left of the
    // measure's first position; 0 for a measure without an inside width.
    static int DrumTextPosition(int beginZoneWidth, int insideWidth);
    // Puts the drum-pattern instructions (translated, one line per line)
    // into the measure, unrecorded.  The text, or null.
    CTextChunk* InsertDrumInstructions(CMeasure* measure);

    // Score-wide operations (ScoreWideOps.cpp).
    // Styles from 6 on get percent x height / 100 (64-bit product,
    // truncated toward zero) through one text-styles change; then every
    // part scales.  In the caller's action.
    void Scale(CScoreOperator* op, int percent);
    // Merges a recognized page score: its text styles from 6 on are found
    // or added as recognized-text styles here and its texts renumbered;
    // then its first part is appended to this score's last part, or, when
    // it starts a new part (or this score has none), becomes a part of
    // this score.  The page score is left without parts.  Not recorded.
    void AddDataFromScore(CScore* page, bool newPart, bool fromBottom);
    // AddDataFromScore in two halves.  The first takes the page score's
    // first part out of it and, where it was made on another generator,
    // makes the copy of it this score needs up to its numbering: it reads
    // and changes only the page score, so that several pages may be
    // prepared at once on different threads.  The second, on one thread,
    // merges what the first took as AddDataFromScore does (the pages in
    // the order they are merged).
    struct PageData
    {
        PageData();
        ~PageData();
        PageData(PageData&&) noexcept;
        PageData& operator=(PageData&&) noexcept;

        std::unique_ptr<CPart> part;
        std::unique_ptr<CPendingPartClone> clone;
        bool copyFailed = false;
    };
    PageData TakePageData(CScore* page) const;
    void AddPageData(CScore* page, PageData data, bool newPart, bool fromBottom);
    // The clipboard's copy: the other score's voices and text styles.
    void CopyDataFromScore(const CScore* other);
    // The target gets the voices (text styles) of this score it lacks, as
    // one change through the operator; the map tells where each of this
    // score's voices (styles) is found there.
    void MergeSelfVoicesInto(CScore* target, CScoreOperator* op, int* map) const;
    void MergeSelfTextStylesInto(CScore* target, CScoreOperator* op, std::multimap<int, int>* map) const;
    // The number of parts marked for copying (each asked afresh), and the
    // first part whose copy mark is set, or null.
    int SelectedPartsToCopy();
    CPart* GetPartWithSelection() const;
    // Scans.  The association of a part's page (page number from 1); a
    // part index outside the parts does nothing.
    void AssociateImage(int partIndex, int pageIndex, const char* path, int pageNumber);
    bool HasAssociatedImages() const;
    bool HasAnyValidAssociation() const;
    // Every part's scans were read.
    bool ValidateImages() const;
    void EnumerateImageFiles(CImgList* list) const;
    // One cache per part, each made as long as the part's scan list.
    void CreateEmptyZoomedImages(std::vector<std::vector<CBitmap*>>& caches) const;
    // Drawing: the score itself draws nothing; every part registers its
    // pages, then the context closes the calculation; every part draws its
    // pages, and the scans of the first parts that have a cache.
    void Draw(CScoreDC*) {}
    void CalculateSelf(CScoreDC* dc);
    void DrawPages(CScoreDC* dc, CScoreContext* context, CRect* clip);
    void DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<std::vector<CBitmap*>>& caches);
    // Every page of the score's list makes its hit rectangles.
    void CreateAllChunkRectangles();

    // Score-wide commands over every part in part order (ScoreCommands.cpp).
    // Each of these is one action of its own caption; a boolean result is
    // true when any part changed.
    void ChangeAllSlurs(CScoreOperator* op, int value, bool on);
    void ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind);
    void ChangeAllTempos(CScoreOperator* op, int value, int kind);
    bool NormalizeVelocity(CScoreOperator* op, double factor);
    bool ClearVelocity(CScoreOperator* op);
    bool ClearTempo(CScoreOperator* op);
    bool NormalizeTempo(CScoreOperator* op, double factor);
    // With a progress interface one step per part.
    void RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress);
    // These run in the caller's action.
    void ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property);
    void ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests);
    void AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, const std::string& text,
                     AutoTupletsGroup group);
    void DeleteSelected(CScoreOperator* op);
    void SetupDynamics(CScoreOperator* op);
    void SetupDistancesInHiddenMeasures(CScoreOperator* op);
    void RemoveTextStyle(CScoreOperator* op, int style);
    void SetTextStyleToSelectedTexts(CScoreOperator* op, int style);
    void RemoveEmptyOssias(CScoreOperator* op);
    void RecalculateAllVEs();
    void SetupLockToTimeSignatureInMIDI();
    void UnhighlightAll();
    // True when any part's system manager answered true.
    bool ChunksAlignBottom(CScoreOperator* op, unsigned type, bool selectedOnly);
    bool ChunksAlignToSelected(CScoreOperator* op, unsigned type);
    bool ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op);
    bool ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op);
    bool HasOssia() const;
    // After recognized pages were merged: every part's own clean-up (one
    // progress step each; the progress may be null), then, in one edit of
    // an operator that records nothing: dynamics, time positions, layout,
    // useless clefs, hidden measures' distances, the tempo of a 2/2 score,
    // guitar chords aligned at the bottom.
    void PostRecogRecalculation(CDictionary* dictionary, CProgressInterface* progress);

    // Finishing a recognized score (ScoreRecognitionFinish.cpp).
    // Measures the texts with the drawing context and paginates every part.
    void FinishRecognition(CDC* dc);

    // Why a MusicXML import (IO/MusicXML_Import/ScoreFromMusicXML.h) gave
    // no score: the user cancelled it, or the import refused the file with
    // a message for the user (empty when the file could not be read as a
    // partwise score).
    struct SImportFailure
    {
        bool m_bCancelled = false;
        CString m_strMessage;
        // After an import that succeeded: what of the file the score could
        // not hold as written, one line each (empty when nothing).
        CString m_strNotices;
    };

    // Texts (ScoreTexts.cpp): every part measures its texts with the drawing
    // context (lyric line counts, text and lyric sizes); RearrangeTexts with
    // a drawing context of the document's first view, nothing without one.
    void RecalculateTextsSizes(CDC* dc);
    void RearrangeTexts();

    // Identifiers in file order (ScoreFileOrder.cpp).
    // Gives the objects the identifiers a load of the score's own file
    // would give them: the generator's counter is set to `counter` and the
    // objects follow in the order their records are written (objects
    // without a record after them).  For a score built outside the file
    // road; nothing changes when records and objects do not match one to
    // one.  Nothing is recorded: call it before any undo step names the
    // score's objects, which undo finds by identifier.
    void RenumberInFileOrder(uint32_t counter);

private:
    // The part's pages from the edit on made again, the others kept, and
    // the generations of the kept pages noted; false, nothing changed,
    // when the part must be laid out from nothing.
    bool RearrangeEditedPages(CPart* part, int first, int last);

    static constexpr unsigned kCaptionDynamicsProperties = 44104;  // "Dynamics properties"
    static constexpr unsigned kCaptionTrillProperties = 44107;     // "Trill properties"
    static constexpr unsigned kCaptionAccelerandoProperties = 44108;  // "Accelerando/descelerando properties"
    // Back to the state of a new score (after a failed load).
    void Reset();
    // Score-wide commands: the action over every part in its own caption
    // (none without an operator), and the call of every part's system
    // manager; whether any call answered true (every one is made).
    bool ForEachPartInAction(CScoreOperator* op, unsigned caption, const std::function<bool(CPart&)>& action);
    bool ForEachManager(const std::function<bool(CSystemManager&)>& action) const;

    CQuillatone4Doc* m_pDocument = nullptr;
    CVoices m_voices;
    CETextStyleMgr m_textStyles;
    std::array<int, kVolumeSlots> m_leftVolumes;
    std::array<int, kVolumeSlots> m_rightVolumes;
    CDrumPatternList m_drumPatterns;
    CPart* m_pDrumPart = nullptr;
    uint32_t m_nDrumPartID = 0;  // as stored in the file, while loading
    uint32_t m_nDrumPan = 64;      // the drum track's pan and volume read,
    uint32_t m_nDrumVolume = 100;  // written again without a MIDI twin
    std::vector<std::unique_ptr<CPart>> m_parts;
    unsigned int m_nLayoutGeneration = 1;
    unsigned int m_nPagesKeptFrom = 0;
    unsigned int m_nPagesKeptTo = 0;
    int m_nRefitDepth = 0;
    unsigned m_nRefitCount = 0;
    ViewModeType m_nViewMode;
    ENF_DURATION m_nTempoNoteValue = kQuarter;
    int m_nTempoDots = 0;
    int m_nTempoValue = 100;
    CString m_strTitle;
    CString m_strComposer;
    bool m_bScanSynchronised = false;
    SLoadFootprint m_loadFootprint;
    mutable CScoreIdGenerator m_ownGenerator;
    std::vector<std::unique_ptr<CScoreObject>> m_detached;

    // Laid-out pages: the parts own them, the list only refers to them.
    std::vector<CENFPage*> m_pages;
    std::unique_ptr<CRectManager<CStaffPropRect>> m_pStaffPropRects;
    // Layout pools.
    std::unique_ptr<CRectManager<CStaffRect>> m_pStaffRects;
    std::unique_ptr<CRectManager<CEditShapePoint>> m_pEditShapePoints;
    std::unique_ptr<CRectManager<CVelocityControllerRect>> m_pVelocityRects;
    std::unique_ptr<CRectManager<CTempoControllerRect>> m_pTempoRects;
};

} // namespace qn
