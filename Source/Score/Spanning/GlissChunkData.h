// A glissando: a straight line from one note head to another, usually the
// note at the same place in the next chord of the voice, across barlines
// and systems.  It has no markers: its ends are its two notes, which each
// keep the glissando that starts and the one that ends at them; the two
// sides always name each other.  The data ('gli-') lives in its staff's
// list; one piece ('gli~', CGlissChunk) per measure from the begin note's
// measure to the end note's draws its share of the line.  Its MIDI twin, a
// glissando note group, holds the two notes' twins.
//
// A glissando ('gli-') and a two-note tremolo (LongTremoloChunkData.h, 'tre-')
// have no markers: their ends are two notes or two stems that name them back,
// linked from a file only when the member's own record names the symbol, each
// member owned once (a tremolo refuses one stem twice and a stem another
// tremolo holds); a symbol that lost a member saves 0 for it and is dropped on
// load. A glissando makes no piece while a note is missing or the staff has no
// id generator; each piece draws its share of one straight line
// (CScoreDC::DrawGlissando). CNoteChunk::InsertGlissando makes one in one
// undoable step; its deletion records the members' release so that undo
// restores it. Kinds whose ends are their members share the base's
// AttachToStaffOf and PasteWithMembers.
//
// Record payload after the spanning-symbol data's fields (whose marker ids
// are 0; the same in every file version): begin note id (u32), end note id
// (u32).  A note the glissando lost is written as 0; loading removes a
// glissando that lacks a note.
#pragma once

#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/NotePair.h"

#include <cstdint>

namespace qn {

class CNoteChunk;

class CGlissChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x676C692D;       // 'gli-'
    static constexpr uint32_t kPieceType = 0x676C697E;  // 'gli~'
    static constexpr unsigned kCaptionInsert = 44079;   // "Insert glissando"
    static constexpr unsigned kCaptionDelete = 44080;   // "Delete glissando"
    // Insets of the drawn ends, in line distances.
    static constexpr double kInsetNear = 0.3;
    static constexpr double kInsetFar = 1.3;

    explicit CGlissChunkData(uint32_t id);
    // Releases the end note, then the begin note, and deletes its MIDI twin.
    ~CGlissChunkData() override;
    // The kinds table's creator (one kind only).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CGlissChunkData(id); }

    CNoteChunk* GetFirstNote() const { return m_notes.GetFirst(); }
    CNoteChunk* GetLastNote() const { return m_notes.GetLast(); }
    // The first free side (else the end) takes the note.
    void AssociateDirect(CNoteChunk* note);
    // Side 0 the beginning, 1 the end; the note records the line on its side.
    void AssociateDirect(int side, CNoteChunk* note) { m_notes.Associate(side, note); }
    // Forgets the note on whichever side holds it; the note forgets the line.
    void DeassociateDirect(const CNoteChunk* note);
    double GetBeginInset() const { return m_dBeginInset; }
    double GetEndInset() const { return m_dEndInset; }
    // The insets from the notes' head sides.
    void RecalculateDistances();

    // --- Spanning-symbol overrides.
    bool IsToCopy() const override;
    bool SelectedToCopy() override;
    void Load(CENFLoader& loader) override;
    // A note whose id is on the record joins on the side its own record
    // names this glissando, once.
    void ConnectSelfTo(CScoreObject* object) override;
    // Pieces from the begin note's measure to the end note's; none while a
    // note is missing, and no new piece without the staff's id generator.
    void CheckMeasures() override;
    void RecalculateSelf() override;
    bool IsUsefull() const override { return GetFirstNote() != nullptr && GetLastNote() != nullptr; }
    bool SetEnd(CLongChunkEnd*) override { return false; }
    void RemoveEnd(CLongChunkEnd*) override {}
    void PrepareLoadData() override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                         int offset) override;
    void ReassociateMidi() override;
    void CorrectStaffAttachment(CScoreOperator* op) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    bool HasMarkers() const override { return false; }
    unsigned GetRemoveCaption() const override { return kCaptionDelete; }
    // The own flag, then the notes (end first), before the deletion.
    void RecordDefaults(CScoreOperator* op) override;
    bool AssociateDirect(CChunk* chunk) override;
    bool DeassociateDirect(CChunk* chunk) override;

private:
    // The notes' side of the link, for the note pair.
    friend class CNotePair<CGlissChunkData>;
    static CGlissChunkData* NoteLink(const CNoteChunk* note, bool incoming);
    static void SetNoteLink(CNoteChunk* note, CGlissChunkData* data, bool incoming);
    static constexpr std::size_t kNoteRow = 2;

    CNotePair<CGlissChunkData> m_notes;
    double m_dBeginInset = kInsetFar;
    double m_dEndInset = kInsetNear;
};

class CGlissChunk : public CLongChunk
{
public:
    CGlissChunk(uint32_t id, CGlissChunkData* data);

    CGlissChunkData* GetGlissando() const;
    // No handles, no tool.
    void RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) override {}
    void CreateEditShapePoints(CEditShapePointPool*, std::vector<int>&, CStaffRect*) override {}
    bool IsOperationRealizable(CStaffRect*, unsigned, unsigned, unsigned) override { return false; }
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    int GetBasePitchEx() const override { return 0; }
};

} // namespace qn
