// A tie between two note heads of one pitch.  So far the least of it: its
// first and last note, which the notes set through AssociateDirect and
// release through DeassociateDirect (a note that goes releases its ties).
// The staff's list of spanning symbols, its drawing and its undoable
// creation and removal come with the spanning symbols.
#pragma once

#include "Score/ScoreObject.h"
#include "Score/Spanning/NotePair.h"

#include <cstdint>

namespace qn {

class CNoteChunk;
class CScoreOperator;
class CStaffRect;

class CTieChunkData : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x7469652D;  // 'tie-'

    explicit CTieChunkData(uint32_t id) : CScoreObject(kType, id), m_notes(this) {}
    // Releases both notes (each forgets the tie).
    ~CTieChunkData() override;

    CNoteChunk* GetFirstNote() const { return m_notes.GetFirst(); }
    CNoteChunk* GetLastNote() const { return m_notes.GetLast(); }
    // Both ends present.
    bool IsUsefull() const { return GetFirstNote() != nullptr && GetLastNote() != nullptr; }
    // Side 0 the beginning, 1 the end; the note records the tie on its side.
    void AssociateDirect(int side, CNoteChunk* note) { m_notes.Associate(side, note); }
    // Forgets the note on whichever side holds it (the note is going).
    void DeassociateDirect(const CNoteChunk* note) { m_notes.Deassociate(note); }
    bool IsHidden() const { return m_bHidden; }
    void SetHiddenDirect(bool hidden) { m_bHidden = hidden; }
    // The undoable removal comes with the spanning symbols: nothing yet.
    bool Remove(CScoreOperator*, CStaffRect*) { return false; }

private:
    // The notes' side of the link, for the note pair.
    friend class CNotePair<CTieChunkData>;
    static CTieChunkData* NoteLink(const CNoteChunk* note, bool incoming);
    static void SetNoteLink(CNoteChunk* note, CTieChunkData* data, bool incoming);

    CNotePair<CTieChunkData> m_notes;
    bool m_bHidden = false;
};

} // namespace qn
