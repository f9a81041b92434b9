// A chord stem: a voice slot's note heads, which it owns in stored order.
#pragma once

#include "Score/DurationChunk.h"
#include "Score/NoteChunk.h"

#include <memory>
#include <vector>

namespace qn {

class CNoteChunksStorageType
{
public:
    // The note at the 0-based position, or null past the last note.
    CNoteChunk* GetNoteOnPos(int position) const
    {
        if (position < 0 || position >= GetCount())
            return nullptr;
        return m_notes[static_cast<size_t>(position)].get();
    }
    int GetCount() const { return static_cast<int>(m_notes.size()); }
    CNoteChunk* Add(std::unique_ptr<CNoteChunk> note)
    {
        m_notes.push_back(std::move(note));
        return m_notes.back().get();
    }

private:
    std::vector<std::unique_ptr<CNoteChunk>> m_notes;
};

class CStemChunk : public CDurationChunk
{
public:
    static constexpr uint32_t kType = 0x7374656D;  // 'stem'

    explicit CStemChunk(uint32_t id, uint32_t type = kType) : CDurationChunk(type, id) {}

    CNoteChunksStorageType& GetNotes() { return m_notes; }
    const CNoteChunksStorageType& GetNotes() const { return m_notes; }
    int GetNotesCount() const { return m_notes.GetCount(); }

private:
    CNoteChunksStorageType m_notes;
};

} // namespace qn
