// A chord stem: one voice slot of a vertical event filled with note heads
// that share a note value, dots, a stem and articulations.  The stem owns
// its notes, kept sorted by their full pitch word (band bits included, so
// notes drawn in the staff below come first and those in the staff above
// last), places each head left or right of the stem line, and knows its
// height and direction.
//
// Stem height: a signed length in 1/256 of a staff step, positive for a
// stem up, 1792 (7 steps) for a new half note or shorter, 0 for whole notes
// and breves.  Ends and limits are extended pitches (pitch word x 256).
//
// A stem completes the ties recognition left with one note
// (CStemChunk::PostRecog_ManageTies, MeasureRecogCleanup.cpp): an open start
// takes the note before (CNoteChunk::FindTiePairCandidateBack), an open end
// the note after (FindTiePairCandidate), the shape recorded before and after
// so that undo and redo give whole saves back; a tie without a partner is
// removed; every stem so tied then ties all its notes that can take a tie
// (CStemChunk::InsertMultiTie, one edit "Insert multiple tie").
//
// Record payload (after the duration chunk's): the articulation set (15
// bytes), the stem height (4), the partial-beam direction (1; files from
// version 519), the note ids (2-byte count, 4 each, lowest note first) and
// the ids of its beam and two-note tremolo (2-byte count, 4 each).  The
// notes follow as records of their own.
#pragma once

#include "Mac/MacMFC/Core/CompactList.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Structure/AccidentalModifiers.h"
#include "Score/Structure/Measure.h"

#include <array>
#include <list>
#include <vector>

namespace qn {

class CAll8ChunkData;
class CArcheInfo;
class CDynamicCommonChunkData;
class CTrillChunkData;
class CSlurChunkData;

// The notes of a stem, sorted by ascending full pitch, with the cached
// highest and lowest pitch.  It owns the notes.
class CNoteChunksStorageType
{
public:
    CNoteChunksStorageType() = default;
    ~CNoteChunksStorageType() { RemoveAll(); }
    CNoteChunksStorageType(const CNoteChunksStorageType&) = delete;
    CNoteChunksStorageType& operator=(const CNoteChunksStorageType&) = delete;

    // Stable sort by pitch; refreshes the cache while there are notes.
    void SortChunks();
    // The 0-based index of the note, or 0xFFFFFFFF.
    unsigned GetPosNum(const CNoteChunk* note) const;
    CNoteChunk* GetNoteOnPos(int position) const;
    int GetCount() const { return static_cast<int>(m_notes.size()); }
    // Destroys every note.
    void RemoveAll();

    const std::list<CNoteChunk*>& GetList() const { return m_notes; }
    std::list<CNoteChunk*>& GetList() { return m_notes; }
    int GetHighest() const { return m_nHighest; }
    int GetLowest() const { return m_nLowest; }

private:
    std::list<CNoteChunk*> m_notes;
    int m_nHighest = 0;
    int m_nLowest = 0;
};

class CStemChunk : public CDurationChunk
{
public:
    static constexpr uint32_t kType = 0x7374656D;  // 'stem'
    static constexpr int kDefaultHeight = 1792;
    static constexpr int kBeamHeightNotSet = 0x7FFFFFFF;
    // The middle line of a five-line own staff and the step above it.
    static constexpr int kFlipThreshold = 0x88003;
    // Handle kind of the stem's end.
    static constexpr int kHandleStemEnd = 5;
    static constexpr unsigned kCaptionChangeArticulation = 44041;  // "Change articulation"

    CStemChunk(uint32_t id, ENF_DURATION value, int dots);
    // Frees its MIDI groups and its notes.
    ~CStemChunk() override;

    // Notes.
    CNoteChunksStorageType& GetNotes() { return m_notes; }
    const CNoteChunksStorageType& GetNotes() const { return m_notes; }
    int GetNotesCount() const { return m_notes.GetCount(); }
    // Takes a note head (type 'note' only) into the sorted list.
    bool InsertNote(CNoteBaseChunk* note) override;
    // Takes the note out and lays the heads that stay out again.
    bool RemoveNote(CNoteBaseChunk* note) override;
    // A new note of the identifier at pitch 0, in the stem.
    CNoteChunk* CreateNote(uint32_t id) override;
    CNoteChunk* FindNote(int pitch) const;
    CNoteChunk* FindNoteWithMusicPitch(int musicPitch) const;
    CNoteChunk* FindNoteWithMidiPitch(int midiPitch) const;
    CNoteChunk* GetFirstNote() const override;
    CNoteChunk* GetLastNote() const override;
    CNoteChunk* GetNextNote(const CNoteBaseChunk* note) const override;
    int GetHiPitch() const override { return m_notes.GetHighest(); }
    int GetLoPitch() const override { return m_notes.GetLowest(); }
    int GetTopNotePitch() const override { return m_notes.GetHighest(); }
    int GetBottomNotePitch() const override { return m_notes.GetLowest(); }
    virtual int GetMiddlePitch() const
    {
        return static_cast<int>((static_cast<long long>(m_notes.GetHighest()) + m_notes.GetLowest()) / 2);
    }
    int GetGraceType() const override;

    // The (note, sounding MIDI pitch) pairs, the stored MIDI pitches.
    void CreateNoteMidiPitchList(NoteMidiPitchList& list) const;
    void StoreMidiPitches() override;
    void GetStoredMidiPitches(std::vector<int>& list) const override;
    // The notes of the band recompute their spelled pitch.
    void CalculateMusicPitches(int band);
    // The band's notes with a plain accidental put it in force at their
    // letter.
    void SetupAccidentalsModifiers(CAccidentalModifiers& modifiers, int band) const;

    // Direction and length.
    bool IsStemDown() const override;
    int GetStemHeight() const override;
    // The stored height, also of a whole note or breve.
    int GetRawStemHeight() const { return m_nStemHeight; }
    // The effective height: the beam's when beamed and set, else the stem's;
    // 0 for whole notes and breves.
    int GetHeight() const;
    int GetBeamHeight() const { return m_nBeamHeight; }
    void SetStemHeightDirect(int height) { m_nStemHeight = height; }
    void SetHeight(CScoreOperator* op, int height);
    int GetUpEnd(bool raw) const override;
    int GetDownEnd(bool raw) const override;
    int GetUpFlagEnd() const;
    int GetDownFlagEnd() const;
    int GetEndPitchExNormal() const override;
    // True for a value of an eighth or shorter that is not beamed.
    bool HasFlags() const;
    // Negates the stem height (a beamed stem leaves it to its beam).
    void Flip(CScoreOperator* op, bool force) override;
    // After a note moved: flips when exactly one of the pitches lies above
    // the middle line, and sets the drawing priority.
    void Flip(CScoreOperator* op, int oldPitch, int newPitch, bool);

    int GetParam(StemParamType param) const override;
    void SetParamDirect(StemParamType param, int value) override;

    // Articulations.
    const CStemArticulation& GetArticulation() const { return m_articulation; }
    void InsertArticulation(CScoreOperator* op, ArticulationType kind, bool above);
    void SetArticulation(CScoreOperator* op, const CStemArticulation& set);
    void SetArticulationDirect(const CStemArticulation& set);
    // Makes the MIDI groups of the marks again.
    void RecalcMidiArticulation();
    bool HasTopArticulation() const;
    bool HasBottomArticulation() const;

    // Trill lines and dynamic spans over the stem, in the order they came;
    // each side keeps its list in step with the other's (the symbol's
    // AssociateStem / DeassociateStem).
    void AssociateTrill(CTrillChunkData* trill);
    void DeassociateTrill(CTrillChunkData* trill);
    CTrillChunkData* GetTrill(int n) const;
    int GetTrillCount() const { return static_cast<int>(m_trills.size()); }
    void AssociateDynamics(CDynamicCommonChunkData* dynamics);
    void DeassociateDynamics(CDynamicCommonChunkData* dynamics);
    int GetDynamicsCount() const { return static_cast<int>(m_dynamics.size()); }

    // The octaves the octave lines over the stem shift the notes by: +1 for
    // each alta line, -1 for each other line.  Found from the lines' markers
    // as they are now, not from the lines' lists of stems, which follow the
    // markers only when the staff's symbols are checked: the notes' MIDI
    // pitches must not depend on when that last happened.
    int GetOctavaModifier() const;
    // Octave lines over the stem, kept in step with the line's own list.
    void AssociateAll8(CAll8ChunkData* line);
    void DeassociateAll8(CAll8ChunkData* line);
    int GetAll8Count() const { return static_cast<int>(m_all8.size()); }

    // Cross-staff notes.
    bool IsVisitingUp() const override;
    bool IsVisitingDown() const override;
    bool IsNotVisiting() const override;
    // Whether the two stems may share their heads (opposite directions,
    // overlapping ranges, every pair of notes able to).
    bool CanOverlapWith(const CStemChunk* other) const;

    // Note-head sides: the heads stand on one side of the stem, a head a
    // second or unison from the one before it on the other.
    void ManageNoteSides();
    // While a note is made on a stem without a beam and put on its first
    // line (CNoteChunk::Create), the sides and the event's arrangement that
    // the head's insertion asks for wait: nothing reads them before the
    // line is set, whose change lays the stem out again from the heads as
    // they are then.  The heads are sorted at once as before.  A scope
    // whose note got no new line lays the stem out at its end.
    class InsertionLayoutHold
    {
    public:
        explicit InsertionLayoutHold(CStemChunk* stem);
        ~InsertionLayoutHold();
        InsertionLayoutHold(const InsertionLayoutHold&) = delete;
        InsertionLayoutHold& operator=(const InsertionLayoutHold&) = delete;

    private:
        CStemChunk* m_pStem;
        CStemChunk* m_pOuter;
        bool m_bOuterWaiting;
    };
    bool HasSecondColumn() const { return m_bHasSecondColumn != 0; }
    // Per band (0 above, 1 own, 2 below) the heads' band-free limits left
    // and right of the stem (highest 0 and lowest 0x7FFFFFFF: none).
    bool HasLeftHeads() const;
    bool HasRightHeads() const;
    int GetLeftHighest(int band) const { return m_leftHighest[static_cast<std::size_t>(band)]; }
    int GetLeftLowest(int band) const { return m_leftLowest[static_cast<std::size_t>(band)]; }
    int GetRightHighest(int band) const { return m_rightHighest[static_cast<std::size_t>(band)]; }
    int GetRightLowest(int band) const { return m_rightLowest[static_cast<std::size_t>(band)]; }
    // The band index of a pitch word.
    static int BandIndex(int pitch);

    // Layout and drawing.
    int GetCurrentPos(int lineDistance) const override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                  std::vector<int>& list) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawNotes) override;
    void DrawLedgerLines(CScoreDC* dc, int bandOffset) override;
    int CalculateLeftSize() const override;
    int CalculateRightSize() const override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    unsigned GetSubCommand1(CStaffRect* rect) override;
    unsigned GetSubCommand2(CStaffRect* rect) override;
    unsigned GetSubCommand3(CStaffRect* rect) override;
    unsigned GetSubCommand4(CStaffRect* rect) override;

    // The stem all tied notes lead to before (0) or after (1), or null.
    CDurationChunk* GetProperlyTiedStem(int side) const override;
    void MassPitchChange(CScoreOperator* op, int steps, int staffChange) override;
    void OnPositionChange() override;
    // After a note's pitch or accidental changed.
    void OnNotePitchAccidentalChange();
    CRecogRect GetRecogRectUnion() const override;

    // Beams.  The beam sets the stem's beam height from its line; a stem
    // whose direction is not the beam's side reaches through the stack.
    bool SetBeam(CBeamChunkData* beam) override;
    void SetBeamPos(int pitchEx) override;
    bool NamesLongChunk(uint32_t id) const override;

    // The two-note tremolo the stem belongs to: the tremolo sets the link
    // (SetLongTremoloDirect) when it takes or leaves the stem.
    CLongTremoloChunkData* GetLongTremolo() const override { return m_pLongTremolo; }
    void SetLongTremoloDirect(CLongTremoloChunkData* tremolo) { m_pLongTremolo = tremolo; }
    bool IsFirstInTremolo() const override;
    // Only a whole pair counts: each of its stems then lasts half its value.
    bool IsInLongTremolo() const override;
    CDurationChunk* GetTremoloPair() const override;
    bool CanHaveVelocityMod() const override { return true; }

    void Select() override;
    void Unselect() override;
    void ToCopy(bool toCopy) override;
    void UnhighlightAll() override;
    bool IsComplete() const override { return GetNotesCount() > 0; }
    CChunk* FindSubChunkByID(uint32_t id) const override;
    void AddToList(CScoreObjectList& list) override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void SaveSubChunks(CENFSaver& saver, bool copyMode) override;
    // Importers of old files: a note and a beam or tremolo id of the stem.
    void AddNoteID(uint32_t id);
    void AddLongChunkID(uint32_t id);

    // Editing operations (StemChunkEditing.cpp).  Each takes the score
    // operator and records its changes when the operator records.
    static constexpr unsigned kCaptionDeleteArticulation = 44042;  // "Delete articulation"
    static constexpr unsigned kCaptionDeleteNote = 44048;          // "Delete note"
    static constexpr unsigned kCaptionDeleteMultipleTie = 44053;   // "Delete multiple tie"
    // A stem of the value in the voice slot (-1: a free one): a rest there
    // goes first, another chunk there is returned unchanged.
    static CDurationChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int voice, ENF_DURATION value);
    // A hit on an articulation area deletes those marks; anything else the
    // stem with its notes, after recording what a re-created stem lacks.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A note of each pitch of the other stem that this one lacks.
    void CloneNotesFrom(CScoreOperator* op, const CStemChunk* other);
    // The head shape of every note; with a model only of the notes like it
    // on a stem like the model's.
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, int headType);
    // An even chord of two or more notes in an event with a free voice:
    // this stem up, the lower half of the notes on a new stem down.
    void SplitVoice(CScoreOperator* op);
    void ChangeHalfBeamDirection(CScoreOperator* op);
    // The next stem of the voice in the measure that can form a two-note
    // tremolo with this one, or null.
    CStemChunk* GetLongTremoloCandidate() const;
    // Beams the stem with the stem before (after, both) it in its voice on
    // the staff, also across a barline: the neighbour's beam takes this
    // stem, or this stem's beam the neighbour, or the two beams become one,
    // or a new beam takes both; the line is then fitted to its stems.
    // Nothing when a neighbour is missing, is not a stem or tablature stem
    // shorter than a quarter, differs in grace kind, or is already in the
    // same beam; nor for a stem of a quarter or longer.
    void ConnectWithPrevBeam(CScoreOperator* op);
    void ConnectWithNextBeam(CScoreOperator* op);
    void ConnectWithBothBeams(CScoreOperator* op);
    bool CanInsertMultiTie() const;
    bool CanDeleteMultiTie() const;
    void DeleteMultiTie(CScoreOperator* op);
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    // Recognition: extremes over the notes with a recognition area
    // (0x7FFFFFFF for left and top, 0 for right and bottom without one).
    int GetRecogPosLeft() const override;
    int GetRecogPosRight() const override;
    int GetRecogPosTop() const override;
    int GetRecogPosBottom() const override;
    void CalcRecogNoteheadWidth(int& sum, int& count) const;
    void PostRecogRecalculation() override;
    // A copy of the stem and its notes in the voice of the event: a
    // tablature stem in a tablature event (voices 0 and 1 only).
    CDurationChunk* PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice, CScoreOperator* op,
                                                        CPasteAssociationsMap* associations,
                                                        const ClipboardData* clipboard);
    // After the tuplets' markers, those of the slurs, dynamic spans, octave
    // lines and trills whose last (first) stem is in this stem's event go
    // to the position in this stem's measure: a marker in another measure
    // only with `anyMeasure`; one in this measure when it lies before
    // (after) the position, otherwise only without `force` and, but for
    // trills, when the symbol spans two stems or more.
    void MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool anyMeasure, bool force) override;
    void MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool anyMeasure, bool force) override;

    // Slurs over the stem, in the order they took it; the slur keeps its
    // own list of stems in step.
    void AssociateSlur(CSlurChunkData* slur);
    void DeassociateSlur(CSlurChunkData* slur);
    CSlurChunkData* GetSlur(int i) const;
    int GetSlurCount() const { return static_cast<int>(m_slurs.size()); }
    // Each slur over the stem places its ends again from its stems, below
    // the notes when this stem points up.
    void UpdateSlursPosition(CScoreOperator* op);

    // Tie arcs found on a scanned page.
    // Of the notes that can carry the arc's end, the one nearest to it (the
    // lower note on equal distances); `distance` receives its distance,
    // INT_MAX with null when none can.
    CNoteChunk* Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const;
    // Completes the ties recognition left open at the stem's notes: a tie
    // without its first note takes the note before (FindTiePairCandidateBack),
    // one without its last note the note after (FindTiePairCandidate); a
    // tie that finds no partner goes.  Then every stem so tied gets ties on
    // all its notes that can take one (InsertMultiTie).
    void PostRecog_ManageTies(CScoreOperator* op);
    // Multiple ties: one edit "Insert multiple tie" that ties every note
    // that can take a tie; with `flip` each new tie turns to the other side.
    static constexpr unsigned kCaptionInsertMultipleTie = 44051;  // "Insert multiple tie"
    void InsertMultiTie(CScoreOperator* op, bool flip);

private:
    static constexpr std::size_t kNoteRow = 1;
    static constexpr std::size_t kLongChunkRow = 2;
    static constexpr int kBands = 3;

    bool PointsUp() const { return !IsStemDown(); }
    void ClearColumns();
    // The beam height from the line, the head sides and the event's
    // arrangement (SetBeamPos without its shortcut).
    void FitToBeamLine(int pitchEx);
    // A digest of what the stem's own arrangement reads besides the beam
    // height: duration, grace, voice, draw priority, stem height, pitches
    // and accidentals.
    uint64_t ArrangementInputs() const;

    // What the last beam-line call of a refit scope found and left, when it
    // left the stem's beam height as it found it (see CRefitScope); scope 0
    // when there is nothing to go by.
    struct BeamLineMemo
    {
        const CBeamChunkData* beam = nullptr;
        const CVerticalEventChunk* event = nullptr;
        uint64_t inputs = 0;
        unsigned scope = 0;
        int pitchEx = 0;
        int height = 0;
        unsigned arrangements = 0;
        bool inverted = false;
    };

    // The stem of the innermost InsertionLayoutHold, and whether its
    // layout waits.
    static thread_local CStemChunk* s_pLayoutHeld;
    static thread_local bool s_bLayoutWaiting;

    CNoteChunksStorageType m_notes;
    std::array<int, kBands> m_leftHighest{};
    std::array<int, kBands> m_leftLowest{};
    std::array<int, kBands> m_rightHighest{};
    std::array<int, kBands> m_rightLowest{};
    CStemArticulation m_articulation;
    unsigned char m_bHasSecondColumn = 0;
    int m_nStemHeight;
    int m_nBeamHeight = kBeamHeightNotSet;
    BeamLineMemo m_beamLineMemo;
    CCompactList<CTrillChunkData*> m_trills;             // not owned
    CCompactList<CDynamicCommonChunkData*> m_dynamics;   // not owned
    CCompactList<CSlurChunkData*> m_slurs;  // not owned
    CCompactList<CAll8ChunkData*> m_all8;   // not owned
    CLongTremoloChunkData* m_pLongTremolo = nullptr;  // not owned
};

} // namespace qn
