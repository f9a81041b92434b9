// The bitmap and cursor table: numeric resource identifiers to the paths of
// built-in images (paths beginning with ":").  Cursor paths name Windows
// cursor files (".cur").  Bitmap and cursor identifiers are separate name
// spaces; identifiers are 32-bit (some bitmap identifiers pass 65535).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <cstddef>
#include <list>
#include <map>

namespace qn {

class CBitmapList
{
public:
    // Which map a row belongs to, and whether the bundles hold a picture
    // under its path (a kNoImage row resolves, but its path names no file).
    enum Map { kBitmap, kCursor };
    enum Picture { kPicture, kNoImage };
    struct Row
    {
        Map map;
        int id;
        const char* path;
        Picture picture;
    };

    // The built-in rows.  Reads no file; the paths are the program's
    // constants, not copies.
    CBitmapList();
    CBitmapList(const CBitmapList&) = delete;
    CBitmapList& operator=(const CBitmapList&) = delete;

    // The path held for an identifier; the empty string when there is none.
    // A lookup adds nothing: the table is read-only once built.
    const char* GetBitmapPath(unsigned int id) const;
    const char* GetCursorPath(unsigned int id) const;
    // Whether the identifier has an image to draw: an entry whose file is
    // there.  An entry may name an image that is not made yet; whoever
    // draws an identifier asks here, not whether the path is empty.
    bool HasBitmap(unsigned int id) const;
    // How many entries each map holds.
    std::size_t BitmapCount() const { return m_mapBitmaps.size(); }
    std::size_t CursorCount() const { return m_mapCursors.size(); }

    // The rows of the image list, bitmap rows first, each map ascending by
    // identifier.
    static const Row* Rows(std::size_t* count);

    // For tests that bring their own images: adds or replaces an entry (the
    // table keeps a copy of the path); a removal takes the identifier back
    // to its built-in row, or to none.
    void SetBitmapPath(unsigned int id, const char* path);
    void SetCursorPath(unsigned int id, const char* path);
    void RemoveBitmapPath(unsigned int id);
    void RemoveCursorPath(unsigned int id);

private:
    using PathMap = std::map<int, const char*>;
    static const char* PathIn(const PathMap& map, unsigned int id);
    static const char* BuiltInPath(Map map, int id);
    void SetPath(PathMap& map, unsigned int id, const char* path);
    void RemovePath(PathMap& map, Map which, unsigned int id);

    PathMap m_mapBitmaps;
    PathMap m_mapCursors;
    // The copies of the paths the setters were given.
    std::list<QByteArray> m_ownPaths;
};

extern CBitmapList g_BitmapList;

// The start-up check of the image formats: the icons are SVG drawings, so
// when Qt reads no SVG (its image format plug-in is not installed) it logs
// one error and returns false.  The first form checks a given format list.
bool CheckBitmapFormats(const QList<QByteArray>& formats);
bool CheckBitmapFormats();

} // namespace qn
