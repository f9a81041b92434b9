#include "Score/Spanning/GlissChunkData.h"

#include "Score/Chunks/NoteChunk.h"

namespace qn {

CGlissChunkData::~CGlissChunkData()
{
    m_notes.Release();
}

CGlissChunkData* CGlissChunkData::NoteLink(const CNoteChunk* note, bool incoming)
{
    return note->GetGlissando(incoming);
}

void CGlissChunkData::SetNoteLink(CNoteChunk* note, CGlissChunkData* data, bool incoming)
{
    note->SetGlissando(data, incoming);
}

} // namespace qn
