// A tie: two notes of one staff joined into one sounding note.  It has no
// markers: its ends are its notes, which each keep the tie that ends and
// the tie that starts at them, so tied notes form chains.  The two sides
// always name each other: a loaded tie takes a note only when the note's
// record names the tie on the same side, and a note that goes leaves it.  The data
// ('tie-') lives in its staff's list; one piece ('tie~') per measure from
// the first note's measure to the second's draws its share of a flat arc.
//
// The four arc points (GetPoint) hold the begin height, the two controls,
// the end height and the total length (point 3 x); the tie computes them
// all from its notes and the current layout and draws with them.  They are
// not what it saves: the saved points (GetArcPoint) are kept as loaded (the
// arc's defaults for a new tie), since the layout is not saved and a save
// must not change with it.  Its own hidden flag is saved and undone like any symbol's;
// its pieces count as hidden when either note is hidden or missing.
//
// Record payload after the arc's: first note id (4), second note id (4),
// below (1).  A tie that lost a note writes 0 for it; loading removes a
// tie that lacks a note.
#pragma once

#include "Score/Spanning/ArcChunkData.h"
#include "Score/Spanning/NotePair.h"

#include <array>
#include <cstdint>

namespace qn {

class CNoteChunk;
class CTieChunk;

class CTieChunkData : public CArcChunkData
{
public:
    static constexpr uint32_t kType = 0x7469652D;       // 'tie-'
    static constexpr uint32_t kPieceType = 0x7469657E;  // 'tie~'
    static constexpr unsigned kCaptionInsert = 44050;   // "Insert tie"
    static constexpr unsigned kCaptionDelete = 44052;   // "Delete tie"
    // Heights sit this far from the note heads (extended pitch).
    static constexpr int kHeightOffset = 288;
    // Inset factors of the drawn ends, in line distances.
    static constexpr double kInsetNear = 0.2;
    static constexpr double kInsetFar = 1.2;

    explicit CTieChunkData(uint32_t id);
    // The kinds table's creator (a tie keeps no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CTieChunkData(id); }
    // Releases both notes (each forgets the tie) and destroys its pieces.
    ~CTieChunkData() override;

    CNoteChunk* GetFirstNote() const { return m_notes.GetFirst(); }
    CNoteChunk* GetLastNote() const { return m_notes.GetLast(); }
    bool IsBelow() const { return m_bBelow; }

    // The first free side (else the second) takes the note.
    void AssociateDirect(CNoteChunk* note);
    // Side 0 the beginning, 1 the end; the note records the tie on its side.
    void AssociateDirect(int side, CNoteChunk* note) { m_notes.Associate(side, note); }
    // Forgets the note on whichever side holds it; the note forgets the tie.
    void DeassociateDirect(const CNoteChunk* note);
    // Whether the note is on the chain of ties through this tie: -1 looks
    // back only, 1 forward only, 0 both ways.
    bool IsOnTie(const CNoteChunk* note, int direction) const;
    // Both notes exist and have one staff pitch.
    bool IsValid() const;
    // Importers: the note ids of the load row.
    void SetNoteID(bool first, uint32_t id);

    // The bend of a tie of length L for line distance d.
    static int CalculateDeltaX(int length) { return length / 3; }
    int CalculateDeltaY(int lineDistance, int length) const;
    static int Bend(int lineDistance, int length);
    // Shape from the notes: insets, bends, heights.
    void RecalculateControllPoints();
    double GetBeginInset() const { return m_dBeginInset; }
    double GetEndInset() const { return m_dEndInset; }
    // Lengths of the pieces on the piece's staff line before (after) it.
    void CalculatePrevLengthInStaff(const CTieChunk* piece);
    void CalculateNextLengthInStaff(const CTieChunk* piece);
    CTieChunk* GetFirstMeasureAssociacion() const;
    CTieChunk* GetLastMeasureAssociacion() const;

    // --- Spanning-symbol overrides.
    bool IsToCopy() const override;
    bool SelectedToCopy() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    // Hidden when either note is hidden or missing (the pieces draw so);
    // the own flag is what IsHidden answers, saves and undoes.
    bool IsHiddenByNotes() const;
    void CheckMeasures() override;
    void RecalculateSelf() override;
    bool IsUsefull() const override;
    bool SetEnd(CLongChunkEnd*) override { return false; }
    void RemoveEnd(CLongChunkEnd*) override {}
    // Before an undoable deletion: the direction, the flag, the shape and
    // the notes (the base's Remove then deletes the data).
    void RecordDefaults(CScoreOperator* op) override;
    void PrepareLoadData() override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    int GetProperty(LongChunkProperty property) const override;
    void SetPropertyDirect(LongChunkProperty property, int value) override;
    // The first note's voice; -1 without a first note.
    int GetVoice() const override;
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                         int offset) override;
    void CorrectStaffAttachment(CScoreOperator* op) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    bool HasMarkers() const override { return false; }
    unsigned GetRemoveCaption() const override { return kCaptionDelete; }
    bool AssociateDirect(CChunk* chunk) override;
    bool DeassociateDirect(CChunk* chunk) override;
    // A tie that lost its first note gets its last note back on the end.
    int GetAssociationSide(const CChunk* chunk) const override;
    bool AssociateDirect(CChunk* chunk, int side) override;
    // The saved points, apart from the computed ones.
    bool GetArcPoint(int index, CPoint& point) const override;
    bool SetArcPointDirect(int index, const CPoint& point) override;

private:
    friend class CNotePair<CTieChunkData>;
    static CTieChunkData* NoteLink(const CNoteChunk* note, bool incoming);
    static void SetNoteLink(CNoteChunk* note, CTieChunkData* data, bool incoming);
    static constexpr std::size_t kNoteRow = 2;

    CNotePair<CTieChunkData> m_notes;
    std::array<CPoint, kPoints> m_saved;
    bool m_bBelow = true;
    double m_dBeginInset = kInsetNear;
    double m_dEndInset = kInsetNear;
};

class CTieChunk : public CArcChunk
{
public:
    CTieChunk(uint32_t id, CTieChunkData* data);

    // Hidden with either note (or without one).
    bool IsHidden() const override;

    // A tie is not reshaped by hand: no handles.
    void CreateEditShapePoints(CEditShapePointPool*, std::vector<int>&, CStaffRect*) override {}
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    unsigned GetMainCommand(CStaffRect*) override { return kTieCommand; }
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    int GetBasePitchEx() const override { return 0; }

    CTieChunkData* GetTie() const;
    // The cached lengths of the tie's pieces on this piece's staff line
    // before and after it (-1: not computed for the current rectangles).
    int m_nLengthBefore = -1;
    int m_nLengthAfter = -1;

    static constexpr unsigned kTieCommand = 16414;
};

} // namespace qn
