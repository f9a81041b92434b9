// The bitmap and cursor table: numeric resource identifiers to the paths of
// built-in images (paths beginning with ":").  Cursor paths name Windows
// cursor files (".cur").
#pragma once

#include <QtCore/QByteArray>

#include <map>

namespace qn {

class CBitmapList
{
public:
    // The built-in entries.
    CBitmapList();

    // The path held for an identifier; the empty string when there is none.
    const char* GetBitmapPath(unsigned int id) const;
    const char* GetCursorPath(unsigned int id) const;
    // Whether the identifier has an image to draw: an entry whose file is
    // there.  An entry may name an image that is not made yet; whoever
    // draws an identifier asks here, not whether the path is empty.
    bool HasBitmap(unsigned int id) const;

    // Adds or replaces an entry.  The table is complete before main runs;
    // these are for building it (and for tests that bring their own images).
    void SetBitmapPath(unsigned int id, const char* path);
    void SetCursorPath(unsigned int id, const char* path);
    void RemoveBitmapPath(unsigned int id) { m_bitmaps.erase(id); }
    void RemoveCursorPath(unsigned int id) { m_cursors.erase(id); }

private:
    using PathMap = std::map<unsigned int, QByteArray>;
    static const char* PathIn(const PathMap& map, unsigned int id);

    PathMap m_bitmaps;
    PathMap m_cursors;
};

extern CBitmapList g_BitmapList;

} // namespace qn
