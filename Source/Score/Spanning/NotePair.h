// The two note heads a tie or a glissando joins.  Each note keeps its own
// side of the link (the symbol that ends or starts at it); the pair sets and
// clears that side through the symbol class's NoteLink and SetNoteLink.
#pragma once

namespace qn {

class CNoteChunk;

template <typename Data>
class CNotePair
{
public:
    explicit CNotePair(Data* owner) : m_pOwner(owner) {}
    CNotePair(const CNotePair&) = delete;
    CNotePair& operator=(const CNotePair&) = delete;

    CNoteChunk* GetFirst() const { return m_pFirst; }
    CNoteChunk* GetLast() const { return m_pLast; }

    // Side 0 the beginning, 1 the end; the note records the symbol too.
    void Associate(int side, CNoteChunk* note)
    {
        (side == 0 ? m_pFirst : m_pLast) = note;
        if (note != nullptr)
            Data::SetNoteLink(note, m_pOwner, side != 0);
    }
    // Forgets the note on whichever side holds it (the note is going).
    void Deassociate(const CNoteChunk* note)
    {
        if (note == nullptr)
            return;
        if (m_pFirst == note)
            m_pFirst = nullptr;
        if (m_pLast == note)
            m_pLast = nullptr;
    }
    // Releases both notes: each forgets the symbol when it still names it.
    void Release()
    {
        if (CNoteChunk* first = m_pFirst) {
            m_pFirst = nullptr;
            if (Data::NoteLink(first, false) == m_pOwner)
                Data::SetNoteLink(first, nullptr, false);
        }
        if (CNoteChunk* last = m_pLast) {
            m_pLast = nullptr;
            if (Data::NoteLink(last, true) == m_pOwner)
                Data::SetNoteLink(last, nullptr, true);
        }
    }

private:
    Data* m_pOwner;
    CNoteChunk* m_pFirst = nullptr;
    CNoteChunk* m_pLast = nullptr;
};

} // namespace qn
