// The score builder of one recognized page.  It turns the page description
// of the staff detection into score systems, staves and measures of its own
// page score, and the symbols the recognizers find into chunks of those
// measures.  Callers address the current recognized system and stave through
// four context slots; image positions arrive in pixels and become score units
// (1/360 mm) at the page's resolution.
//
// A builder and its page score belong to one recognition worker: the score
// is made without a document, so every identifier drawn here comes from the
// page score's own generator and no two workers share a counter.  The merge
// renumbers every object of the document afterwards.
//
// A structural call out of order (a page call without a page, a resolution
// of 0 or less, a page description that does not fit the recognized staves)
// throws CLocScoreCreatorError: the page's guarded pass fails that page only.
#pragma once

#include "Recognition/Run/RecognitionSettings.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Builder/RecogPage.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Structure/AssociatedImage.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn {

class CArcheInfo;
class CBarlineChunk;
class CBeamChunkData;
class CDictionary;
class CKeySignatureChunk;
class CMeasureChunk;
class CTabulatureStemChunk;
class CTabulatureNoteChunk;
class CLongPedalChunkData;
class CJumpChunk;
struct CGuitarChunkData;
class CArpeggioChunk;
class CPedalChunk;
class CDynaSymbolChunk;
class CTempoSymbolChunk;
class CHairpinChunkData;
class CCrescendoChunkData;
class CAccelerandoChunkData;
class CTrillChunkData;
class CAll8ChunkData;
class CLongChunkData;
class CMeasure;
class CNoteChunk;
class CPart;
class CQuillatone4Doc;
class CRestChunk;
class CSlurChunkData;
class CScore;
class CScoreIdGenerator;
class CScoreOperator;
class CStaff;
class CStemChunk;
class CSystem;
class CTimeSignatureChunk;
class CTupletChunkData;
class CVerticalEventChunk;
class IPropertiesOwner;
struct PageDescr;
struct StaveDescr;

class CLocScoreCreatorError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CLocScoreCreator
{
public:
    // The kinds of text the interpreter writes, by the score symbol made.
    enum class TextKind { Dynamics, Crescendo, TempoChange, Tempo, Jump, Trill, Octave, Plain };

    enum State { kIdle = 0, kPartOpen = 1, kPageOpen = 2, kStructureBuilt = 3 };

    static constexpr int kSlots = 4;
    static constexpr int kNext = 0x7fff;        // SetCurrentSystem/Stave: one further
    static constexpr int kLogicalWidth = 32768;  // a measure's inside width in logical units
    static constexpr int kMaxTopMargin = 6858;   // three quarters of an inch

    // A builder without a page score: it writes nothing and records the
    // symbol writers' calls (the page framework's order).
    CLocScoreCreator();
    // The builder of a page score; the document only lends its properties
    // (null: the application's).
    CLocScoreCreator(CScore* score, CDictionary* dictionary, CQuillatone4Doc* document = nullptr);
    virtual ~CLocScoreCreator();
    CLocScoreCreator(const CLocScoreCreator&) = delete;
    CLocScoreCreator& operator=(const CLocScoreCreator&) = delete;

    // Life cycle.
    void BeginPart();
    void EndPart();
    // Opens the next page of the part, naming its scan (the file at the
    // path, page from 1) for the part: with the page read already (`scan`,
    // its image not null) the file is not read again.
    void BeginPage(const char* imagePath, int pageNumber, const CPageInfo& pageInfo, int resolution,
                   const CScanAsRead& scan = CScanAsRead());
    void CreatePageStructure(PageDescr* descr);
    // One recognized system from the stave; the first stave not used.
    int CreateSystemOnPage(PageDescr* descr, int firstStave);
    void SetupStaffDistances();
    void CreateOssias(PageDescr* descr);
    void InsertOssia(const StaveDescr& descr, int staveNumber, int slot);
    void EndPage();
    void FinishRecognition() {}
    IPropertiesOwner* GetDocProperties() const;

    // Context slots.  A slot outside 0..3 answers false, null or -1 and
    // changes nothing.
    bool SetCurrentSystem(int slot, int n);
    bool SetCurrentStave(int slot, int n);
    void CloseCurrentSystem(int slot);
    void CloseCurrentStave(int slot);
    void SetContextIndices(int from, int to);
    // All four slots, to be put back after a walk.
    struct ContextSlots
    {
        int system[kSlots];
        int stave[kSlots];
    };
    ContextSlots SaveContextSlots() const;
    void RestoreContextSlots(const ContextSlots& saved);
    int GetNumOfCurrentSystem(int slot) const;
    int GetNumOfCurrentStave(int slot) const;
    CRecogSystem* GetCurrentSystem(int slot) const;
    CRecogStaff* GetCurrentStaff(int slot) const;
    int GetNumberOfStavesInSystem(int slot) const;
    int GetNumberOfSystemsOnPage(int = 0) const;
    int GetStaveNumberOnPage(int slot) const;
    int GetStafflineDistance(int slot) const;
    // Puts the slot on the stave with the page stave number; false, the
    // slot unchanged, when the page has no such stave.
    virtual bool SetStaveWithNumber(int slot, int n);
    bool SetClosestStaff(int slot, int y);
    bool SetStaffForText(int slot, int y);
    bool SetStaffForLyric(int slot, int y);
    bool SetStaffForGuitar(int slot, int y);

    // Lookups (x in score units).
    CMeasure* FindMeasureInCurrentStaff(int slot, int x, int& xInSystem) const;
    CSystem* FindSystemInCurrentSystem(int slot, int x, int& xInSystem) const;
    CMeasure* GetFirstMeasureOfCurrentStaff(int slot) const;
    CStaff* GetStaffForCurrentPos(int slot) const;
    void SetMeasuresVisibilityInSystem(CSystem* system, int count) const;
    bool IsMeasureFirstInSystem(const CMeasure* measure) const;
    bool IsMeasureFirstInSystem(const CSystem* system) const;
    bool IsMeasureLastInSystem(const CMeasure* measure) const;
    bool IsMeasureLastInSystem(const CSystem* system) const;
    int PixelToQNDiuX(int v) const;
    CRect PixelRectToQNDiuRect(const CRect& r) const;
    CPoint PixelPointToQNDiuPoint(const CPoint& p) const;
    // The logical position of x (score units from the system's left edge)
    // in the measure; 0 when the measure has no inside width.  Clamped to
    // 0..32767 and counted when outside.
    int LogicalPos(const CMeasure* measure, int xInSystem);

    // Measure symbols, notes and rests (image pixels).
    CBarlineChunk* InsertBarlineToCurrentSystem(int slot, int x, int minDistance);
    // The same, giving the barline the recognized type when it names one.
    virtual CBarlineChunk* InsertBarlineToCurrentSystem(int slot, int x, int minDistance, int type);
    CTimeSignatureChunk* InsertTimeSignatureToCurrentSystem(int slot, const CRect& rect, int first, int second);
    int InsertClefToCurrentStaff(int slot, const CRect& rect, int clefType);
    int InsertKeySignToCurrentStaff(int slot, const CRect& rect, unsigned char kind, int count);
    // A grace kind gives the new event that kind.
    CStemChunk* InsertStemWithVEToCurrentStaff(int slot, int x, ENF_DURATION duration, int dots, bool up,
                                               CBeamChunkData* beam, int grace = 0);
    void SetupStemHeight(int slot, CStemChunk* stem, bool up, const CRect& rect);
    // Null without a current stem.
    CNoteChunk* InsertNoteToCurrentStem(int pitch, unsigned char accidental, int visiting, const CRect& rect);
    CRestChunk* InsertRestWithVEToCurrentStaff(int slot, int x, ENF_DURATION duration, int dots, const CRect& rect);
    CBeamChunkData* CreateBeamInCurrentStaff(int slot, int yLeft, int yRight);
    // A grace note of the kind given (1 acciaccatura, 2 appoggiatura; any
    // other kind is written as an acciaccatura) as an eighth at the
    // rectangle's left edge; null without a measure there.
    CStemChunk* InsertGraceNote(int slot, const CRect& rect, int pitch, int kind = 1);
    // Tablature: an event with its stem at the rectangle's left edge (the
    // current stem stays), and a fret on a string line of such a stem.
    CTabulatureStemChunk* InsertTabulatureStemWithVEToCurrentStaff(int slot, const CRect& rect, ENF_DURATION duration,
                                                                   int dots);
    CTabulatureNoteChunk* InsertTabulatureNoteToTabulatureStem(CTabulatureStemChunk* stem, int line, int fret,
                                                               const CRect& rect);
    bool IsVeAtBegin(const CVerticalEventChunk* event) const;
    bool IsVeAtEnd(const CVerticalEventChunk* event) const;

    // Spanning symbols (image pixels).  A recognized arc becomes a tie, or
    // when slurs are allowed a slur; false, the kind untouched, when neither
    // could be made.
    virtual bool InsertArcToCurrentStaff(int slot, const CArcheInfo& arc, bool slurAllowed, int* kind,
                                         const std::vector<CArcheInfo*>* arcs);
    bool TryToInsertTie(int slot, const CArcheInfo& arc, const std::vector<CArcheInfo*>* arcs);
    // The slur made, or null when it found no measure.
    CSlurChunkData* InsertSlur(int slot, const CArcheInfo& arc);
    // Null for a tuplet other than a triplet while setting 533 is on, or
    // without a measure.
    virtual CTupletChunkData* InsertTupletToCurrentStaff(int slot, const CRect& rect, int number);
    // Point symbols at the rectangle's left edge.
    CPedalChunk* InsertPedalToCurrentStaff(int slot, const CRect& rect, int kind);
    CDynaSymbolChunk* InsertDynaSymbolCurrentStaff(int slot, const CRect& rect, int kind);
    CTempoSymbolChunk* InsertTempoSymbolToCurrentStaff(int slot, const CRect& rect, int kind);
    // Line symbols from the rectangle's left to its right edge.  The
    // hairpin is looked up a sixteenth of the stave height further left and
    // moves the caller's rectangle so.
    virtual CHairpinChunkData* InsertHearpinToCurrentStaff(int slot, CRect& rect, bool crescendo);
    CCrescendoChunkData* InsertCrescendoToCurrentStaff(int slot, const CRect& rect, int subKind);
    CAccelerandoChunkData* InsertAccelerandoToCurrentStaff(int slot, const CRect& rect, int subKind);
    CTrillChunkData* InsertTrillToCurrentStaff(int slot, const CRect& rect);
    CAll8ChunkData* InsertAll8ToCurrentStaff(int slot, const CRect& rect);
    // An octave line of the variety (5 above, 6 below the notes).
    CAll8ChunkData* InsertAll8ToCurrentStaff(int slot, const CRect& rect, int variety);
    // Marks the measure at the rectangle's middle as repeating the one
    // before; with onlyIfEmpty a measure holding chunks is left alone and
    // its first chunk answered.
    CMeasureChunk* InsertMeasureRepeat(int slot, const CRect& rect, bool onlyIfEmpty);
    // The count of the score system at the rectangle's middle; the caller's
    // rectangle is moved to the system's left edge.
    void InsertMultiMeasureRest(int slot, CRect& rect, int count);
    // A long pedal line with a step at each end and one at each inner mark
    // (image x), up to the first mark outside the stave's measures.
    CLongPedalChunkData* InsertLongPedalToCurrentStaff(int slot, const CRect& rect, const std::vector<int>& marks);
    // A jump symbol (RepeatType) on the barline nearest the rectangle's
    // middle; null when the barline carries it already, or a Coda where a
    // To Coda is.  A To Coda turns a Coda there into itself.
    CJumpChunk* InsertJumpSymbol(int slot, const CRect& rect, int type);
    // An arpeggio on the event, joined below the one of the staff above
    // when given.
    CArpeggioChunk* InsertArpeggio(int slot, CVerticalEventChunk* event, const CRect& rect, CArpeggioChunk* above);
    // An ending bracket's number (0: not read, kept as every ending) on the
    // barline at the rectangle's left edge when it begins here, its end mark
    // on the barline at the right edge when it ends here.  The caller's
    // rectangle is moved to the system's left edge.
    // numbers: bit n - 1 for ending n; an empty set marks every ending.
    virtual void InsertEnding(int slot, CRect& rect, bool begins, bool ends, unsigned char numbers);
    // Diagnostics: the chunk trees of every measure of the part, and of the
    // slot's current line.
    std::string PrintScoreChunksToString() const;
    std::string PrintInitialChunksToString(int slot = 0) const;
    // The events of the slot's stave along its line.
    std::vector<CVerticalEventChunk*> GetVesFromCurrentStaff(int slot) const;
    // The page's staves (ossias left out) in page order, each with its
    // rectangle and its events that carry notes, left to right, with their
    // rectangles; page pixels.
    struct StaveNotes
    {
        CRect rect;
        std::vector<CVerticalEventChunk*> events;
        std::vector<CRect> eventRects;
    };
    std::vector<StaveNotes> GetStavesWithNotes();
    // A tempo mark of the kind over stave `stave` of that list, where the
    // rectangle (page pixels) begins; false when none was made.
    bool InsertTempoAtStave(int stave, const CRect& rect, int kind);
    // A word read on the page that names a score symbol, or a plain text,
    // written at stave `stave` of that list where the rectangle (page
    // pixels) begins; `variety` is the special-strings table's value and
    // `text` (UTF-8) the display or plain text.  A dynamic where the page
    // already holds one, a dynamic or repeat instruction the score has no
    // kind for, and an empty text make nothing; false when nothing was made.
    bool InsertTextAtStave(int stave, TextKind kind, int variety, const CRect& rect, const std::string& text);
    // A chord symbol read on the page (its name), at stave `stave` of that
    // list where the rectangle begins; false when nothing was made.
    bool InsertGuitarAtStave(int stave, const CRect& rect, const CGuitarChunkData& chord);
    // A recognized syllable (UTF-8) on a lyric line of the event; separator
    // '-' when a hyphen follows it.
    void InsertLyric(CVerticalEventChunk* event, int line, const std::string& text, char separator);
    // The page's title as read (UTF-8) with the page pixel row of its foot;
    // the merge gives the score the first page title of the run, drawn no
    // lower than it stood on the page.
    void SetRecognizedTitle(const std::string& title, int bottom)
    {
        m_title = title;
        m_titleBottom = PixelToQNDiuX(bottom);
    }
    const std::string& GetRecognizedTitle() const { return m_title; }
    // Score units from the page's top edge; -1 without a title.
    int GetRecognizedTitleBottom() const { return m_title.empty() ? -1 : m_titleBottom; }
    // Could the text name a chord ("C7", "Am", "F#m")?
    static bool CanBeGuitar(const std::string& text);

    // Records one write of a symbol whose writer is not built yet
    // ("CLocMgrClef 3" ...).
    void Record(const std::string& what);

    // The text engines' own page insertion (which nothing asks for; the
    // text pass writes through InsertTextAtStave).  Every text is UTF-8;
    // rectangles are in page pixels.  These write nothing into the score;
    // the answer tells whether a symbol was made.
    virtual bool InsertDynamics(const CRect&, int /*variety*/) { return false; }
    virtual bool InsertCrescendo(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempoChange(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempo(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertJump(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertTrill(const CRect&) { return false; }
    virtual bool InsertOctave(const CRect&, int /*variety*/) { return false; }
    // A text (UTF-8) at the current stave of slot 0 where the rectangle
    // begins, hanging down from its top: written only while the page's
    // texts are written (SetWritesTexts), else nothing; false when nothing
    // was made.
    virtual bool InsertTextToCurrentStaff(const CRect& rect, const std::string& text);
    // A text with the height it is drawn at and whether it is framed, as
    // the fingerings are handed on; the same as the form above.
    bool InsertTextToCurrentStaff(int /*slot*/, const CRect& r, const std::string& text, int /*height*/,
                                  bool /*framed*/)
    {
        return InsertTextToCurrentStaff(r, text);
    }
    // A chord symbol at the current stave of the slot where the rectangle
    // (page pixels) begins: the chord's name and, when it has strings, its
    // diagram.  False when no measure lies there.
    virtual bool InsertGuitarToCurrentStaff(int slot, CRect& rect, const CGuitarChunkData& data, bool /*unused*/,
                                            int /*unused*/);
    // Whether the page's texts (fingerings among them) are written: the
    // page pass sets it from the recognition's Text setting; off at first.
    void SetWritesTexts(bool writes) { m_writesTexts = writes; }
    bool WritesTexts() const { return m_writesTexts; }

    // State and statistics.
    CScore* GetScore() const { return m_score; }
    CPart* GetCurrentPart() const { return m_part; }
    State GetState() const { return m_state; }
    int GetResolution() const { return m_resolution; }
    int GetPageIndex() const { return m_pageIndex; }
    const std::vector<CSystem*>& GetLineHeads() const { return m_lineHeads; }
    CRecogPage* GetRecogPage() const { return m_recogPage.get(); }
    const CPageInfo& GetPageInfo() const { return m_pageInfo; }
    bool IsNewPart() const { return m_newPart; }
    void SetNewPart(bool newPart) { m_newPart = newPart; }
    int GetSystemsCreated() const { return m_systemsCreated; }
    int GetPagesEnded() const { return m_pagesEnded; }
    int GetLargestSystem() const { return m_largest; }
    int GetLargestCount() const { return m_largestCount; }
    int GetLargestPage() const { return m_largestPage; }
    int GetSmallestSystem() const { return m_smallest; }
    int GetSmallestCount() const { return m_smallestCount; }
    int GetSmallestPage() const { return m_smallestPage; }
    // Logical positions that fell outside a measure and were clamped.
    int GetClampedPositions() const { return m_clamped; }

private:
    struct Slot
    {
        int system = -1;
        int stave = -1;
    };

    void RequirePage(const char* what) const;
    uint32_t NewID();
    bool ValidSlot(int slot) const { return slot >= 0 && slot < kSlots; }
    CSystem* LineHead(int system) const;
    CSystem* NextLineHead(int system) const;
    // The visible measure of the stave index in the score system.
    static CMeasure* VisibleMeasure(const CSystem* system, int stave);
    CMeasure* MeasureOfSlot(const CSystem* system, int slot) const;
    int LeftOfSlotSystem(int slot) const;
    // The score system of the slot's line at x (score units from the line
    // head's left edge), with x within it.
    CSystem* WalkLine(int slot, int x, int& xInSystem) const;
    CMeasure* NewMeasure(CSystem* system, CStaff* staff);
    CMeasure* MeasureAtPixel(int slot, int x, int& xInSystem) const;
    // A vertical event at the position in the measure (grace 1: an
    // acciaccatura); null when the measure does not take it.
    CVerticalEventChunk* NewEvent(CMeasure* measure, int position, int grace = 0);
    template <typename Chunk>
    Chunk* InsertPointSymbol(int slot, const CRect& rect, int kind, bool atBottom);
    // The data in the first measure's staff with its markers at both edges
    // of the rectangle; null (nothing made) without both measures.
    template <typename Data, typename Make>
    Data* InsertLineSymbol(int slot, const CRect& rect, Make make, uint32_t beginType, uint32_t endType,
                           bool wholeMeasureEnd, int pitch);
    // Makes a spanning symbol's two markers at the positions in their
    // measures and links them to the data.
    void AddMarkers(CLongChunkData* data, uint32_t beginType, CMeasure* m1, int p1, uint32_t endType, CMeasure* m2,
                    int p2);
    int PitchAt(int slot, int y) const;
    // Whether the staff of the slot holds a dynamic mark within a word's
    // width of the rectangle (page pixels).
    bool HasDynamicNear(int slot, const CRect& rect) const;
    // A plain text at the current stave of slot 0 (see InsertTextAtStave).
    bool InsertPlainText(const CRect& rect, const std::string& text);

    CScore* m_score = nullptr;
    CPart* m_part = nullptr;
    CStemChunk* m_currentStem = nullptr;
    CScoreIdGenerator* m_ids = nullptr;
    std::unique_ptr<CScoreOperator> m_operator;
    std::string m_title;
    int m_titleBottom = -1;
    CDictionary* m_dictionary = nullptr;
    CQuillatone4Doc* m_document = nullptr;
    CPageInfo m_pageInfo;
    int m_resolution = 0;
    int m_pageIndex = -1;
    std::vector<CSystem*> m_lineHeads;
    std::unique_ptr<CRecogPage> m_recogPage;
    Slot m_slots[kSlots];
    State m_state = kIdle;
    bool m_newPart = true;
    bool m_addToBottom = false;  // setting 524, read once
    bool m_writesTexts = false;
    int m_systemsCreated = 0;
    int m_pagesEnded = 0;
    int m_largest = 0;
    int m_largestCount = 0;
    int m_largestPage = 0;
    int m_smallest = 2147483647;
    int m_smallestCount = 0;
    int m_smallestPage = 0;
    int m_clamped = 0;
};

} // namespace qn
