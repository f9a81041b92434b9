// The rows of the barline tables: entry 0 a header (count = entries + 1,
// then four values of the stages), entries 1..count-1 the barlines (left,
// top, right, bottom, kind) in ascending x.  Every write stays inside the
// row's 150 entries: an entry that does not fit is not added.
#pragma once

#include "Recognition/Run/RecogRoutines.h"

namespace qn {

using BarRow = short[kBarlineEntries][kBarlineValues];

enum BarValue { kBarLeft = 0, kBarTop = 1, kBarRight = 2, kBarBottom = 3, kBarKind = 4 };
enum BarHeader { kRowCount = 0, kRowStopsAbove = 1, kRowStopsBelow = 2, kRowCandAbove = 3, kRowCandBelow = 4 };

// Kind bits of a stave barline.
enum : int {
    kBarPartial = 1,
    kBarThin = 2,
    kBarThick = 4,
    kBarOpening = 8,
    kBarDots = 0x10,
    kBarWide = 0x20,
};

inline BarRow& BarTableRow(short* table, int row)
{
    return reinterpret_cast<BarlineTable*>(table)[0][row];
}

// Moves the entries from at on up by one (the copy at `at` stays);
// false, nothing changed, when the row is full or at is outside it.
bool BarRowOpen(BarRow& row, int at);
// Removes entry at (1..count-1); later entries move down.
void BarRowRemove(BarRow& row, int at);
// Appends an entry; false when the row is full.
bool BarRowAppend(BarRow& row, int left, int top, int right, int bottom, int kind);

// Whether stave i's system continues with the next stave.
inline bool SystemContinues(const StaveDescr& s)
{
    return (s.beginFlags & kBeginJoinNext) != 0;
}

} // namespace qn
