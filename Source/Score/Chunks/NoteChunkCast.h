// A score object as a note: what dynamic_cast<CNoteBaseChunk*> answers,
// without its hierarchy walk for the kind a staff holds most, a note.  For
// the lookups that ask it of every MIDI note's partner and of every note
// atom.
#pragma once

#include "Score/Chunks/NoteChunk.h"

#include <typeinfo>

namespace qn {

inline CNoteBaseChunk* AsNoteBase(CScoreSyncObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (typeid(*object) == typeid(CNoteChunk))
        return static_cast<CNoteChunk*>(object);
    return dynamic_cast<CNoteBaseChunk*>(object);
}

inline const CNoteBaseChunk* AsNoteBase(const CScoreSyncObject* object)
{
    return AsNoteBase(const_cast<CScoreSyncObject*>(object));
}

} // namespace qn
