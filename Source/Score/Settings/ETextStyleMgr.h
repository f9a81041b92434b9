// The score's text styles: every text refers to a style by its index.  The
// first six are the standard styles (0 default, 1 lyric, 2 title,
// 3 composer, 4 part names, 5 rehearsal marks); an index outside the table
// reads style 0.
//
// Block inside the score's record (numbers big-endian): the count (4 bytes),
// then per style: the name (string, UTF-8), height, width, escapement,
// orientation and weight (4 bytes each), italic, underline, strike-out,
// character set, output precision, clip precision, quality and pitch and
// family (1 byte each), the face name (string, UTF-8), colour and
// attributes (4 bytes each).
#pragma once

#include "Mac/MacMFC/GDI/LogFont.h"

#include <cstdint>
#include <map>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

struct tagETextStyle
{
    char name[64];
    tagLOGFONTA font;
    uint32_t colour;     // 0x00BBGGRR
    int32_t attributes;  // bit 0: a frame around the text
};

static_assert(sizeof(tagETextStyle) == 356, "a text style is a 356-byte record");

// Two styles are the same when colour, attributes, height, width, italic
// and underline bytes, name and face name are; weight and the other font
// fields do not count.
bool SameTextStyle(const tagETextStyle& a, const tagETextStyle& b);

class CETextStyleMgr
{
public:
    static constexpr int kStandardStyles = 6;

    // The six standard styles.
    CETextStyleMgr();

    // Writes the standard values into entries 0 to 5.
    void SetupDefaults();

    int GetSize() const { return static_cast<int>(m_styles.size()); }
    // The style at the index, or style 0 for an index outside the table.
    // An empty table (a file may store one) reads a zero style; the
    // writable form first gives it one.
    const tagETextStyle& GetAt(int index) const;
    tagETextStyle& GetAt(int index);

    void Save(CENFSaver& saver) const;
    // Takes the stored count; files older than 586 get the rehearsal-mark
    // style inserted at index 5.  A negative count, or one the data cannot
    // hold, is damage.
    void Load(CENFLoader& loader);

    // Byte-for-byte equal tables.
    bool operator==(const CETextStyleMgr& other) const;
    bool operator!=(const CETextStyleMgr& other) const { return !(*this == other); }

    // Searching and merging tables (recognized pages, the clipboard).
    // The first entry the same as the style, or -1.
    int Find(const tagETextStyle& style) const;
    // Find of the other table's style at the index (its style 0 for an
    // index outside it); -1 without a table.
    int Find(const CETextStyleMgr* other, int index) const;
    // The other table's style at the index (style 0 outside it): the index
    // of the same style here, or of an appended copy.
    int AddTextStyleExt(const CETextStyleMgr* other, int index);
    // One stored style record into or from the entry at the index (entry 0
    // for an index outside the table).
    void LoadStyle(CENFLoader& loader, int index);
    void SaveStyle(CENFSaver& saver, int index) const;
    // The first entry from 6 on whose height is minus `size` and whose
    // italic byte is set exactly when `italic` is; -1 when none.
    int FindRecogStyle(int size, bool italic) const;
    // Appends a copy of style 0 with height minus `size`, the italic flag
    // and the name "Recognition <size>"; its index.
    int AddRecogStyle(int size, bool italic);
    // Every style of the other table, in order, is found here or appended;
    // the pair (its index there, its index here) goes into the map.
    void AddNonExistTextStyles(const CETextStyleMgr* other, std::multimap<int, int>* map);
    // Appends a copy of the style; its index.
    int Add(const tagETextStyle& style);
    // Keeps the first `count` styles (all when there are fewer).
    void KeepFirst(int count);
    // Takes out the style at the index (the following move up); an index
    // outside the table changes nothing.
    void RemoveAt(int index);

private:
    std::vector<tagETextStyle> m_styles;
};

} // namespace qn
