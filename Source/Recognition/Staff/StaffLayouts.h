// The fixed layouts the staff detection's stages exchange: the line-handle
// list (200 records of ten 16-bit values, record 0 its header) and the stave
// trace (15 rows of 40 16-bit values, row 0 its header, rows 1 to 14 one
// staff line each as a polyline of (x, y) points).
#pragma once

namespace qn {

constexpr int kHandleRecords = 200;
constexpr int kHandleFields = 10;
constexpr int kHandleListValues = kHandleRecords * kHandleFields;   // 4000 bytes
constexpr int kMaxHandleRecord = 198;   // the last record a handle may take

// Header record of the list.
enum HandleListField {
    kListCount = 0,        // records in use, header included
    kListMeanLength = 1,
    kListHandleCount = 4,
    kListLineDistance = 5,
    kListMinorDistance = 8,
    kListNearDistance = 9,
};
// A handle record.
enum HandleField {
    kHandleXLeft = 0,
    kHandleYLeft = 1,
    kHandleXRight = 2,
    kHandleYRight = 3,
    kHandleCoreLeft = 4,
    kHandleCoreRight = 5,
    kHandleCoreY = 6,
    kHandleFirstRow = 7,
    kHandleSlope = 8,
};

inline short* HandleAt(short* list, int k)
{
    return list + k * kHandleFields;
}

constexpr int kTraceRows = 15;
constexpr int kTraceValues = 40;
using StaveTrace = short[kTraceRows][kTraceValues];
constexpr int kTraceBlockTraces = 37;

// Trace header (row 0).
enum TraceHeaderField {
    kTraceRowBegin = 0,
    kTraceRowEnd = 1,
    kTraceLineSpacing = 2,
    kTraceLeftEndX = 4,
    kTraceLeftEndCount = 5,
    kTraceLeftEndRow = 6,
    kTraceLeftEndX2 = 8,
    kTraceLeftEndCount2 = 9,
    kTraceLeftEndRow2 = 10,
    kTraceRightEndX = 12,
    kTraceRightEndCount = 13,
    kTraceRightEndRow = 14,
    kTraceRightEndX2 = 16,
    kTraceRightEndCount2 = 17,
    kTraceRightEndRow2 = 18,
};
// A line row.
enum TraceLineField {
    kTracePointBegin = 0,
    kTracePointEnd = 1,
    kTraceHandle = 2,
    kTraceSlope = 3,
    kTraceFirstPoint = 4,    // the lowest position a point may take
    kTraceNewBegin = 18,     // a new row's four points: 18 to 25
    kTraceNewEnd = 26,
};
// The handle index of a line row added beside a stave (not a staff line).
constexpr short kSyntheticRow = -1;

// The mean y of a line row's points (0 when it has none).
inline int TraceRowY(const short* row)
{
    int sum = 0;
    int n = 0;
    for (int p = row[kTracePointBegin]; p + 1 < row[kTracePointEnd]; p += 2) {
        sum += row[p + 1];
        ++n;
    }
    return n > 0 ? sum / n : 0;
}

constexpr int kSmallProjBytes = 2500;

} // namespace qn
