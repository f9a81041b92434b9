// A glissando line between two note heads.  So far the least of it: its
// first and last note, released by a note that goes.  Creation, drawing
// and playback come with the spanning symbols.
#pragma once

#include "Score/ScoreObject.h"
#include "Score/Spanning/NotePair.h"

#include <cstdint>

namespace qn {

class CNoteChunk;
class CScoreOperator;
class CStaffRect;

class CGlissChunkData : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x676C692D;  // 'gli-'

    explicit CGlissChunkData(uint32_t id) : CScoreObject(kType, id), m_notes(this) {}
    ~CGlissChunkData() override;

    CNoteChunk* GetFirstNote() const { return m_notes.GetFirst(); }
    CNoteChunk* GetLastNote() const { return m_notes.GetLast(); }
    // Side 0 the beginning, 1 the end; the note records the line on its side.
    void AssociateDirect(int side, CNoteChunk* note) { m_notes.Associate(side, note); }
    void DeassociateDirect(const CNoteChunk* note) { m_notes.Deassociate(note); }
    // The undoable removal comes with the spanning symbols: nothing yet.
    bool Remove(CScoreOperator*, CStaffRect*) { return false; }

private:
    // The notes' side of the link, for the note pair.
    friend class CNotePair<CGlissChunkData>;
    static CGlissChunkData* NoteLink(const CNoteChunk* note, bool incoming);
    static void SetNoteLink(CNoteChunk* note, CGlissChunkData* data, bool incoming);

    CNotePair<CGlissChunkData> m_notes;
};

} // namespace qn
