#include "Recognition/Barlines/BarlineTable.h"

#include <cstring>

namespace qn {

bool BarRowOpen(BarRow& row, int at)
{
    const int count = row[0][kRowCount];
    if (count >= kBarlineEntries || at < 1 || at > count)
        return false;
    if (count > at)
        std::memmove(row[at + 1], row[at], sizeof(row[0]) * static_cast<size_t>(count - at));
    row[0][kRowCount] = static_cast<short>(count + 1);
    return true;
}

void BarRowRemove(BarRow& row, int at)
{
    const int count = row[0][kRowCount];
    if (at < 1 || at >= count)
        return;
    if (count - at - 1 > 0)
        std::memmove(row[at], row[at + 1], sizeof(row[0]) * static_cast<size_t>(count - at - 1));
    row[0][kRowCount] = static_cast<short>(count - 1);
}

bool BarRowAppend(BarRow& row, int left, int top, int right, int bottom, int kind)
{
    int count = row[0][kRowCount];
    if (count < 1)
        count = 1;
    if (count >= kBarlineEntries)
        return false;
    short* e = row[count];
    e[kBarLeft] = static_cast<short>(left);
    e[kBarTop] = static_cast<short>(top);
    e[kBarRight] = static_cast<short>(right);
    e[kBarBottom] = static_cast<short>(bottom);
    e[kBarKind] = static_cast<short>(kind);
    row[0][kRowCount] = static_cast<short>(count + 1);
    return true;
}

} // namespace qn
