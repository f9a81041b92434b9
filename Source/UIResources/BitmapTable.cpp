#include "UIResources/BitmapTable.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QImageReader>

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

constexpr CBitmapList::Map kBitmap = CBitmapList::kBitmap;
constexpr CBitmapList::Map kCursor = CBitmapList::kCursor;
constexpr CBitmapList::Picture kPicture = CBitmapList::kPicture;
constexpr CBitmapList::Picture kNoImage = CBitmapList::kNoImage;

// Every row of the image list (tools/bitmaps/make-bitmap-rows writes them).
constexpr CBitmapList::Row kRows[] = {
#include "UIResources/BitmapRows.inc"
};

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList()
{
    // Each map's rows come in ascending order: every insertion goes at the end.
    for (const Row& row : kRows)
        (row.map == kBitmap ? m_mapBitmaps : m_mapCursors).emplace_hint(
            (row.map == kBitmap ? m_mapBitmaps : m_mapCursors).end(), row.id, row.path);
}

const CBitmapList::Row* CBitmapList::Rows(std::size_t* count)
{
    if (count != nullptr)
        *count = std::size(kRows);
    return kRows;
}

const char* CBitmapList::PathIn(const PathMap& map, unsigned int id)
{
    // Identifiers are 32-bit signed keys; an unsigned argument keeps its bits.
    const auto found = map.find(static_cast<int>(id));
    return found != map.end() && found->second != nullptr ? found->second : "";
}

const char* CBitmapList::GetBitmapPath(unsigned int id) const
{
    return PathIn(m_mapBitmaps, id);
}

const char* CBitmapList::GetCursorPath(unsigned int id) const
{
    return PathIn(m_mapCursors, id);
}

bool CBitmapList::HasBitmap(unsigned int id) const
{
    if (id == 0)
        return false;
    const char* path = GetBitmapPath(id);
    return *path != '\0' && QFile::exists(QString::fromUtf8(path));
}

const char* CBitmapList::BuiltInPath(Map map, int id)
{
    for (const Row& row : kRows)
        if (row.map == map && row.id == id)
            return row.path;
    return nullptr;
}

void CBitmapList::SetPath(PathMap& map, unsigned int id, const char* path)
{
    m_ownPaths.emplace_back(path != nullptr ? path : "");
    map[static_cast<int>(id)] = m_ownPaths.back().constData();
}

void CBitmapList::RemovePath(PathMap& map, Map which, unsigned int id)
{
    const int key = static_cast<int>(id);
    if (const char* builtIn = BuiltInPath(which, key))
        map[key] = builtIn;
    else
        map.erase(key);
}

void CBitmapList::SetBitmapPath(unsigned int id, const char* path)
{
    SetPath(m_mapBitmaps, id, path);
}

void CBitmapList::SetCursorPath(unsigned int id, const char* path)
{
    SetPath(m_mapCursors, id, path);
}

void CBitmapList::RemoveBitmapPath(unsigned int id)
{
    RemovePath(m_mapBitmaps, kBitmap, id);
}

void CBitmapList::RemoveCursorPath(unsigned int id)
{
    RemovePath(m_mapCursors, kCursor, id);
}

bool CheckBitmapFormats(const QList<QByteArray>& formats)
{
    if (formats.contains(QByteArrayLiteral("svg")))
        return true;
    qCritical("Qt reads no SVG pictures (the svg image format plug-in, libqt5svg5, is missing): "
              "every icon of the program will be blank");
    return false;
}

bool CheckBitmapFormats()
{
    return CheckBitmapFormats(QImageReader::supportedImageFormats());
}

} // namespace qn
