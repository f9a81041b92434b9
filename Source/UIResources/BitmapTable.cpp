#include "UIResources/BitmapTable.h"

#include <initializer_list>

namespace qn {

namespace {

struct ImageEntry
{
    unsigned int id;
    const char* path;
};

// The built-in images; entries are added here as the images arrive.
const std::initializer_list<ImageEntry> kBitmaps = {
    {647965, ":/toolbar/scroll-left.svg"},   // scrolls a command-bar page back
    {647966, ":/toolbar/scroll-right.svg"},  // and forward
    {1171, ":/transport/rewind.svg"},         // playback: to the beginning
    {1172, ":/transport/stop.svg"},           // stop
    {1173, ":/transport/play.svg"},           // play or pause
    {647970, ":/toolbar/lock.svg"},          // the lock buttons of the MIDI console's channel grid
};
const std::initializer_list<ImageEntry> kCursors = {};

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList()
{
    for (const ImageEntry& entry : kBitmaps)
        SetBitmapPath(entry.id, entry.path);
    for (const ImageEntry& entry : kCursors)
        SetCursorPath(entry.id, entry.path);
}

const char* CBitmapList::PathIn(const PathMap& map, unsigned int id)
{
    const auto found = map.find(id);
    return found != map.end() ? found->second.constData() : "";
}

const char* CBitmapList::GetBitmapPath(unsigned int id) const
{
    return PathIn(m_bitmaps, id);
}

const char* CBitmapList::GetCursorPath(unsigned int id) const
{
    return PathIn(m_cursors, id);
}

void CBitmapList::SetBitmapPath(unsigned int id, const char* path)
{
    m_bitmaps[id] = QByteArray(path != nullptr ? path : "");
}

void CBitmapList::SetCursorPath(unsigned int id, const char* path)
{
    m_cursors[id] = QByteArray(path != nullptr ? path : "");
}

} // namespace qn
