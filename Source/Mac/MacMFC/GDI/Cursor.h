// Mouse cursors by numeric identifier: the standard Windows identifiers map
// to Qt's cursor shapes, the program's own identifiers to cursor files of
// the cursor table.  Every cursor made is kept in one process-wide cache
// from its first use until it is destroyed or the cache is freed; callers
// hold plain pointers to cached cursors and never delete them.
#pragma once

#include <QtCore/Qt>
#include <QtGui/QCursor>

#include <cstdint>
#include <map>

class QWidget;

namespace qn {

class CCursor
{
public:
    explicit CCursor(const QCursor& cursor) : m_cursor(cursor) {}
    virtual ~CCursor() = default;

    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Sets the cursor on the widget; true.
    virtual bool SetCursor(QWidget* widget) const = 0;

    const QCursor& GetQCursor() const { return m_cursor; }

    // The cursor cached under the identifier, or null; never makes one.
    static CCursor* LoadCursorA(int id);
    // Removes the cursor from the cache and deletes it; false when the cache
    // does not hold it.
    static bool DestroyCursor(CCursor* cursor);
    // Deletes every cached cursor and the cache itself.
    static void FreeCursors();

    using CursorMap = std::map<std::int32_t, CCursor*>;
    static CursorMap* sm_cursors;

protected:
    // Stores the cursor under the identifier, in place of any held there.
    static void Cache(int id, CCursor* cursor);

    QCursor m_cursor;
};

// A cursor of one of Qt's shapes, for the standard identifiers (IDC_ARROW ...).
class CThemeCursor : public CCursor
{
public:
    explicit CThemeCursor(Qt::CursorShape shape) : CCursor(QCursor(shape)), m_shape(shape) {}

    bool SetCursor(QWidget* widget) const override;

    // A new cached cursor for a standard identifier; null for any other.
    static CThemeCursor* LoadCursorA(int id);

private:
    Qt::CursorShape m_shape;
};

// A cursor read from a Windows cursor file of the cursor table.
class CNamedPixMapCursor : public CCursor
{
public:
    // The start of a cursor file: the file header and the first directory
    // entry with its hot spot, and the bytes after them.
    struct WinCursor
    {
        unsigned char fileHeader[6];
        unsigned char width;
        unsigned char height;
        unsigned char colourCount[2];
        std::int16_t hotSpotX;
        std::int16_t hotSpotY;
        unsigned char rest[56];
    };

    CNamedPixMapCursor() : CCursor(QCursor()) {}

    bool SetCursor(QWidget* widget) const override;

    // True when the file opens, its length modulo 4 is 2 (one image after a
    // 22-byte header and directory entry) and the header reads in full.
    static bool LoadWinCursor(const char* path, WinCursor& header);
    // A new cached cursor from the cursor table's file for the identifier;
    // null when the file or its header cannot be read.
    static CNamedPixMapCursor* LoadCursorA(int id);
};

} // namespace qn
