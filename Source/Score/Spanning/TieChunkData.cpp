#include "Score/Spanning/TieChunkData.h"

#include "Score/Chunks/NoteChunk.h"

namespace qn {

CTieChunkData::~CTieChunkData()
{
    if (CNoteChunk* first = m_pFirstNote) {
        m_pFirstNote = nullptr;
        if (first->GetTie(1) == this)
            first->SetTie(nullptr, false);
    }
    if (CNoteChunk* last = m_pLastNote) {
        m_pLastNote = nullptr;
        if (last->GetTie(0) == this)
            last->SetTie(nullptr, true);
    }
}

void CTieChunkData::AssociateDirect(int side, CNoteChunk* note)
{
    if (side == 0) {
        m_pFirstNote = note;
        if (note != nullptr)
            note->SetTie(this, false);
    } else {
        m_pLastNote = note;
        if (note != nullptr)
            note->SetTie(this, true);
    }
}

void CTieChunkData::DeassociateDirect(const CNoteChunk* note)
{
    if (note == nullptr)
        return;
    if (m_pFirstNote == note)
        m_pFirstNote = nullptr;
    if (m_pLastNote == note)
        m_pLastNote = nullptr;
}

} // namespace qn
