// A cache of the console's loaded bitmaps (with their sizes) and cursors by
// resource identifier.  An identifier that does not load is not cached, so
// a later request tries again.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <unordered_map>

namespace qn {

class CBitmap;

struct CMCBitmap
{
    CBitmap* bitmap = nullptr;  // owned
    CSize size;
};

class CMCResManager
{
public:
    CMCResManager() = default;
    ~CMCResManager();
    CMCResManager(const CMCResManager&) = delete;
    CMCResManager& operator=(const CMCResManager&) = delete;

    // The cached bitmap or a newly loaded one; `size` (may be null) gets its
    // width and height.  Null when it does not load.
    CBitmap* GetBitmap(unsigned int id, CSize* size);
    // The cached cursor or a newly loaded one; null when none loads.
    void* GetCursor(unsigned int id);
    // Deletes every cached bitmap; forgets the cursors (not destroyed).
    void Clear();

    int GetBitmapCount() const { return static_cast<int>(m_bitmaps.size()); }
    int GetCursorCount() const { return static_cast<int>(m_cursors.size()); }

private:
    std::unordered_map<unsigned int, CMCBitmap*> m_bitmaps;
    std::unordered_map<unsigned int, void*> m_cursors;
};

} // namespace qn
