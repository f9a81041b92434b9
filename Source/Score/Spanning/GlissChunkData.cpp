#include "Score/Spanning/GlissChunkData.h"

#include "Score/Chunks/NoteChunk.h"

namespace qn {

CGlissChunkData::~CGlissChunkData()
{
    if (CNoteChunk* first = m_pFirstNote) {
        m_pFirstNote = nullptr;
        if (first->GetGlissando(false) == this)
            first->SetGlissando(nullptr, false);
    }
    if (CNoteChunk* last = m_pLastNote) {
        m_pLastNote = nullptr;
        if (last->GetGlissando(true) == this)
            last->SetGlissando(nullptr, true);
    }
}

void CGlissChunkData::AssociateDirect(int side, CNoteChunk* note)
{
    if (side == 0) {
        m_pFirstNote = note;
        if (note != nullptr)
            note->SetGlissando(this, false);
    } else {
        m_pLastNote = note;
        if (note != nullptr)
            note->SetGlissando(this, true);
    }
}

void CGlissChunkData::DeassociateDirect(const CNoteChunk* note)
{
    if (note == nullptr)
        return;
    if (m_pFirstNote == note)
        m_pFirstNote = nullptr;
    if (m_pLastNote == note)
        m_pLastNote = nullptr;
}

} // namespace qn
