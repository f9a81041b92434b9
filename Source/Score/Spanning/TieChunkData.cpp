#include "Score/Spanning/TieChunkData.h"

#include "Score/Chunks/NoteChunk.h"

namespace qn {

CTieChunkData::~CTieChunkData()
{
    m_notes.Release();
}

CTieChunkData* CTieChunkData::NoteLink(const CNoteChunk* note, bool incoming)
{
    return note->GetTie(incoming ? 0 : 1);
}

void CTieChunkData::SetNoteLink(CNoteChunk* note, CTieChunkData* data, bool incoming)
{
    note->SetTie(data, incoming);
}

} // namespace qn
