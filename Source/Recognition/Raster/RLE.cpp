#include "Recognition/Raster/RLE.h"

#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kTextNoMemoryForRuns = 24647;
constexpr unsigned int kCaptionError = 24642;

constexpr int kRowGrowMargin = 40000;      // values
constexpr int kRowGrowStep = 640000;       // bytes
constexpr int kColGrowMargin = 160000;     // values
constexpr int kColGrowStep = 2560000;      // bytes

inline int32_t IndexEntry(const short* table, int k)
{
    int32_t offset;
    std::memcpy(&offset, table + 2 * k, sizeof offset);
    return offset;
}

inline void SetIndexEntry(short* table, int k, int32_t offset)
{
    std::memcpy(table + 2 * k, &offset, sizeof offset);
}

void ReportNoMemory()
{
    RecogMessageBox(kTextNoMemoryForRuns, kCaptionError, kRecogBoxError);
}

// Makes room for `needed` values; grows by `step` bytes at a time.
bool EnsureCapacity(HLOCAL* handle, short** table, int* capacity, long long needed, int step)
{
    if (*handle != nullptr && *table == nullptr)
        *table = static_cast<short*>(RecogBlockLock(*handle));
    if (*handle != nullptr && *table == nullptr)
        return false;
    // The block's own size bounds what the caller says it holds.
    long long bytes = *handle == nullptr ? 0 : std::min<long long>(*capacity, QN_LocalSize(*handle));
    if (bytes / 2 >= needed && *handle != nullptr)
        return true;
    long long grown = bytes;
    while (grown / 2 < needed)
        grown += step;
    if (grown > INT_MAX)
        return false;
    if (!RecogBlockGrow(*handle, *table, static_cast<size_t>(bytes), static_cast<size_t>(grown)))
        return false;
    *capacity = static_cast<int>(grown);
    return true;
}

// One line's run state: the colour of the current run (true: white) and
// where it began.
struct RunWriter
{
    short* out;     // next boundary position
    int black = 0;
    bool white = true;
    int runStart = 0;

    void Change(int at)
    {
        *out++ = static_cast<short>(at);
        if (!white)
            black += at - runStart;
        white = !white;
        runStart = at;
    }
    // Closes the line at its length; a line that ends white gets the empty pair.
    void Close(int length)
    {
        *out++ = static_cast<short>(length);
        if (!white)
            black += length - runStart;
        else
            *out++ = static_cast<short>(length);
    }
};

// Column of x in a Bresenham walk from (x0, y0) to (x1, y1), x0 <= x1: one y
// per column, a later point of the same column replacing an earlier one.
std::vector<int> RasterizeLine(int x0, int y0, int x1, int y1)
{
    std::vector<int> ys(static_cast<size_t>(x1 - x0 + 1), y0);
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0;
    int y = y0;
    for (;;) {
        ys[static_cast<size_t>(x - x0)] = y;
        if (x == x1 && y == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return ys;
}

} // namespace

bool RunTablesFit(const TiffStruct& page)
{
    const long long padded = static_cast<long long>(page.bytesPerRow) * 8;
    return page.width > 0 && page.height > 0 && padded >= page.width && padded <= kMaxRunLine &&
           page.height <= kMaxRunLine && page.bytesPerRow % 4 == 0 &&
           page.imageSize == static_cast<uint64_t>(page.bytesPerRow) * page.height;
}

TiffStruct MakeTiffStruct(int width, int height, bool zeroIsBlack)
{
    TiffStruct page{};
    page.width = static_cast<uint16_t>(width);
    page.height = static_cast<uint16_t>(height);
    page.bytesPerRow = static_cast<uint16_t>((width + 31) / 32 * 4);
    page.imageSize = static_cast<uint64_t>(page.bytesPerRow) * static_cast<uint64_t>(height);
    page.zeroIsBlack = zeroIsBlack ? 1 : 0;
    return page;
}

void WhitenRowPadding(unsigned char* rows, const TiffStruct& page)
{
    const int rowBytes = page.bytesPerRow;
    const int width = page.width;
    const int used = (width + 7) / 8;
    const int fill = rowBytes * 8 - width;
    if (rows == nullptr || fill <= 0)
        return;
    for (int y = 0; y < page.height; ++y) {
        unsigned char* to = rows + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        for (int b = used; b < rowBytes; ++b)
            to[b] = 0xFF;
        if (fill % 8 != 0)
            to[used - 1] |= static_cast<unsigned char>(0xFF >> (8 - fill % 8));
    }
}

CRLE::CRLE(TiffStruct* tiffHeader, short& sixth, short& unit) : tiff(tiffHeader), sixthInch(sixth), lineUnit(unit)
{
}

namespace {

// Lines of a table worked out by one item when idle helpers share the work:
// rows for the row table, groups of 16 columns for the column table.
constexpr int kRowsPerBand = 64;
constexpr int kGroupsPerBand = 8;

// Writes the record of row y at `record` (room for kRunRecordHeader +
// bytesPerRow * 8 + 2 values), with `previous` as the length of the record
// before it; the record's length.
int WriteRowRecord(const TiffStruct& t, const char* pixels, int y, int previous, short* record)
{
    const int height = t.height;
    const int bytesPerRow = t.bytesPerRow;
    const unsigned char flip = t.zeroIsBlack ? 0x00 : 0xFF;
    record[kRunPrevLength] = static_cast<short>(previous);
    for (int i = 2; i < kRunRecordHeader; ++i)
        record[i] = 0;
    const unsigned char* row =
        reinterpret_cast<const unsigned char*>(pixels) + static_cast<size_t>(height - 1 - y) * bytesPerRow;
    RunWriter runs{record + kRunRecordHeader};
    int x = 0;
    for (int b = 0; b < bytesPerRow; ++b, x += 8) {
        const unsigned char byte = row[b] ^ flip;   // now a 0 bit is black
        if (byte == 0xFF || byte == 0x00) {
            if ((byte == 0xFF) != runs.white)
                runs.Change(x);
            continue;
        }
        for (int bit = 0; bit < 8; ++bit) {
            const bool white = (byte & (0x80 >> bit)) != 0;
            if (white != runs.white)
                runs.Change(x + bit);
        }
    }
    runs.Close(bytesPerRow * 8);
    const int recordLength = static_cast<int>(runs.out - record);
    record[kRunLength] = static_cast<short>(static_cast<uint16_t>(recordLength));
    record[kRunBlack] = static_cast<short>(runs.black);
    return recordLength;
}

// Writes the records of the 16 columns of group g, one into each buffer
// (room for kRunRecordHeader + height + 8 values each), their previous
// lengths left for the caller.
void WriteColumnGroup(const TiffStruct& t, const char* pixels, int g, short* const* buffers)
{
    const int height = t.height;
    const int bytesPerRow = t.bytesPerRow;
    const uint16_t flip = t.zeroIsBlack ? 0x0000 : 0xFFFF;
    RunWriter runs[16] = {{buffers[0] + kRunRecordHeader},  {buffers[1] + kRunRecordHeader},
                          {buffers[2] + kRunRecordHeader},  {buffers[3] + kRunRecordHeader},
                          {buffers[4] + kRunRecordHeader},  {buffers[5] + kRunRecordHeader},
                          {buffers[6] + kRunRecordHeader},  {buffers[7] + kRunRecordHeader},
                          {buffers[8] + kRunRecordHeader},  {buffers[9] + kRunRecordHeader},
                          {buffers[10] + kRunRecordHeader}, {buffers[11] + kRunRecordHeader},
                          {buffers[12] + kRunRecordHeader}, {buffers[13] + kRunRecordHeader},
                          {buffers[14] + kRunRecordHeader}, {buffers[15] + kRunRecordHeader}};
    // Bit 15 - c of the mask is set while column c's run is white.
    uint16_t colours = 0xFFFF;
    const unsigned char* column = reinterpret_cast<const unsigned char*>(pixels) + 2 * g;
    for (int y = 0; y < height; ++y) {
        const unsigned char* bytes = column + static_cast<size_t>(height - 1 - y) * bytesPerRow;
        const uint16_t value = static_cast<uint16_t>(((bytes[0] << 8) | bytes[1]) ^ flip);
        uint16_t changed = value ^ colours;
        if (changed == 0)
            continue;
        colours = value;
        while (changed != 0) {
            const int bit = 15 - __builtin_ctz(changed);   // the column within the group
            changed &= static_cast<uint16_t>(changed - 1);
            runs[bit].Change(y);
        }
    }
    for (int c = 0; c < 16; ++c) {
        short* record = buffers[c];
        runs[c].Close(height);
        const int recordLength = static_cast<int>(runs[c].out - record);
        record[kRunLength] = static_cast<short>(static_cast<uint16_t>(recordLength));
        record[kRunBlack] = static_cast<short>(runs[c].black);
        for (int i = 3; i < kRunRecordHeader; ++i)
            record[i] = 0;
    }
}

// Whether a table of `bands` bands is worked out by the idle helpers of
// the calling thread, band by band, before it is written in order.
bool SpreadsBands(int bands)
{
    return bands > 1 && SpreadSlots() > 1;
}

// The records of each band, one after the other as the table holds them;
// the first record's previous length is left for the table's writer.
using BandRecords = std::vector<std::vector<short>>;

} // namespace

int CRLE::ConvertTIFFtoRLEHor(const TiffStruct* t, const char* pixels, HLOCAL* handle, short** table, int* capacity)
{
    s_tableBuilds.fetch_add(1, std::memory_order_relaxed);
    if (t == nullptr || pixels == nullptr || handle == nullptr || table == nullptr || capacity == nullptr ||
        !RunTablesFit(*t))
        return 0;
    const int height = t->height;
    const int length = t->bytesPerRow * 8;
    const int maxRecord = kRunRecordHeader + length + 2;
    // Idle helpers work the rows out band by band; the table is written
    // from the bands in order, as one walk over the rows writes it.
    const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
    BandRecords banded;
    if (SpreadsBands(bands)) {
        banded.resize(static_cast<size_t>(bands));
        try {
            SpreadItems(bands, [&](int band, int) {
                std::vector<short> scratch(static_cast<size_t>(maxRecord));
                std::vector<short>& out = banded[static_cast<size_t>(band)];
                const int end = std::min(height, (band + 1) * kRowsPerBand);
                for (int y = band * kRowsPerBand; y < end; ++y) {
                    const int n = WriteRowRecord(*t, pixels, y, 0, scratch.data());
                    out.insert(out.end(), scratch.begin(), scratch.begin() + n);
                }
            });
        } catch (const std::bad_alloc&) {
            ReportNoMemory();
            return 0;
        }
    }
    long long offset = (4LL * (height / 16) + 8) / 2;
    int previous = 0;
    const short* from = nullptr;
    for (int y = 0; y < height; ++y) {
        if (!EnsureCapacity(handle, table, capacity, offset + std::max(kRowGrowMargin, maxRecord), kRowGrowStep)) {
            ReportNoMemory();
            return 0;
        }
        short* record = *table + offset;
        if (y % 16 == 0)
            SetIndexEntry(*table, y / 16, static_cast<int32_t>(offset));
        int recordLength = 0;
        if (banded.empty()) {
            recordLength = WriteRowRecord(*t, pixels, y, previous, record);
        } else {
            if (y % kRowsPerBand == 0)
                from = banded[static_cast<size_t>(y / kRowsPerBand)].data();
            recordLength = RunRecordLength(from);
            std::memcpy(record, from, static_cast<size_t>(recordLength) * 2);
            record[kRunPrevLength] = static_cast<short>(previous);
            from += recordLength;
        }
        previous = recordLength;
        offset += recordLength;
    }
    return offset > INT_MAX ? 0 : static_cast<int>(offset);
}

int CRLE::ConvertTIFFtoRLEVer(const TiffStruct* t, const char* pixels, HLOCAL* handle, short** table, int* capacity)
{
    s_tableBuilds.fetch_add(1, std::memory_order_relaxed);
    if (t == nullptr || pixels == nullptr || handle == nullptr || table == nullptr || capacity == nullptr ||
        !RunTablesFit(*t))
        return 0;
    const int height = t->height;
    const int width = t->width;
    const int groups = t->bytesPerRow / 2;
    const int bufferValues = kRunRecordHeader + height + 8;
    // Idle helpers work the groups of columns out band by band, each with
    // buffers of its own; the table is written from the bands in order.
    const int bands = (groups + kGroupsPerBand - 1) / kGroupsPerBand;
    BandRecords banded;
    if (SpreadsBands(bands)) {
        banded.resize(static_cast<size_t>(bands));
        try {
            SpreadItems(bands, [&](int band, int) {
                std::vector<short> scratch(static_cast<size_t>(16) * bufferValues);
                short* buffers[16];
                for (int c = 0; c < 16; ++c)
                    buffers[c] = scratch.data() + static_cast<size_t>(c) * bufferValues;
                std::vector<short>& out = banded[static_cast<size_t>(band)];
                const int end = std::min(groups, (band + 1) * kGroupsPerBand);
                for (int g = band * kGroupsPerBand; g < end; ++g) {
                    WriteColumnGroup(*t, pixels, g, buffers);
                    for (short* record : buffers)
                        out.insert(out.end(), record, record + RunRecordLength(record));
                }
            });
        } catch (const std::bad_alloc&) {
            ReportNoMemory();
            return 0;
        }
    }
    // One buffer per column of a group of 16, where the groups are worked
    // out here.
    HLOCAL bufferHandles[16] = {};
    short* buffers[16] = {};
    bool obtained = true;
    for (int c = 0; c < 16 && obtained && banded.empty(); ++c)
        obtained = RecogBlockObtain(bufferHandles[c], buffers[c], kBlockZeroFill, static_cast<size_t>(bufferValues) * 2);
    const auto releaseBuffers = [&] {
        for (int c = 0; c < 16; ++c)
            RecogBlockRelease(bufferHandles[c], buffers[c]);
    };
    if (!obtained) {
        releaseBuffers();
        ReportNoMemory();
        return 0;
    }
    long long offset = (4LL * (width / 16) + 16) / 2;
    int previous = 0;
    const short* from = nullptr;
    for (int g = 0; g < groups; ++g) {
        if (!EnsureCapacity(handle, table, capacity, offset + std::max<long long>(kColGrowMargin, 16LL * bufferValues),
                            kColGrowStep)) {
            releaseBuffers();
            ReportNoMemory();
            return 0;
        }
        SetIndexEntry(*table, g, static_cast<int32_t>(offset));
        if (banded.empty())
            WriteColumnGroup(*t, pixels, g, buffers);
        else if (g % kGroupsPerBand == 0)
            from = banded[static_cast<size_t>(g / kGroupsPerBand)].data();
        for (int c = 0; c < 16; ++c) {
            const short* record = banded.empty() ? buffers[c] : from;
            const int recordLength = RunRecordLength(record);
            short* to = *table + offset;
            std::memcpy(to, record, static_cast<size_t>(recordLength) * 2);
            to[kRunPrevLength] = static_cast<short>(static_cast<uint16_t>(previous));
            if (!banded.empty())
                from += recordLength;
            previous = recordLength;
            offset += recordLength;
        }
    }
    releaseBuffers();
    return offset > INT_MAX ? 0 : static_cast<int>(offset);
}

bool CRLE::RegenerateRLE(const TiffStruct* t, const char* pixels)
{
    if (t == nullptr)
        return false;
    // The blocks may have grown beyond imageSize / 2 on an earlier pass.
    const int half = static_cast<int>(std::min<uint64_t>(t->imageSize / 2, INT_MAX));
    int rowCapacity = std::max<int>(half, static_cast<int>(std::min<unsigned>(QN_LocalSize(rowRunsHandle), INT_MAX)));
    int colCapacity = std::max<int>(half, static_cast<int>(std::min<unsigned>(QN_LocalSize(colRunsHandle), INT_MAX)));
    const bool rows = ConvertTIFFtoRLEHor(t, pixels, &rowRunsHandle, &rowRuns, &rowCapacity) != 0;
    const bool cols = rows && ConvertTIFFtoRLEVer(t, pixels, &colRunsHandle, &colRuns, &colCapacity) != 0;
    return rows && cols;
}

std::atomic<unsigned> CRLE::s_tableBuilds{0};

const short* CRLE::WalkedRecord(const short* table, int line)
{
    const short* record = table + IndexEntry(table, line >> 4);
    for (int k = 0; k < (line & 15); ++k)
        record += RunRecordLength(record);
    return record;
}

const short* CRLE::IndexedRecord(LineIndex& index, const short* table, HLOCAL block, int line, int lines) const
{
    const unsigned builds = s_tableBuilds.load(std::memory_order_relaxed);
    if (index.table != table || index.builds != builds || static_cast<int>(index.offsets.size()) != lines) {
        // Threads sharing the page only read it: the walk finds the record.
        if (InSpreadItem())
            return WalkedRecord(table, line);
        // Records found as the walk finds them; a line whose record would lie
        // beyond the table's block is left to the walk (-1).
        const long long values = block != nullptr ? QN_LocalSize(block) / 2 : LLONG_MAX;
        index.offsets.assign(static_cast<size_t>(lines), -1);
        for (int group = 0; group * 16 < lines; ++group) {
            long long offset = IndexEntry(table, group);
            const int end = std::min(lines, group * 16 + 16);
            for (int k = group * 16; k < end && offset >= 0 && offset + kRunRecordHeader <= values; ++k) {
                index.offsets[static_cast<size_t>(k)] = static_cast<int32_t>(offset);
                offset += RunRecordLength(table + offset);
            }
        }
        index.table = table;
        index.builds = builds;
    }
    const int32_t offset = index.offsets[static_cast<size_t>(line)];
    return offset >= 0 ? table + offset : WalkedRecord(table, line);
}

int CRLE::GetHorizontalProjection(const QNRECT* r, short* min, short* max, short* avg, short* values,
                                  short* rowTable) const
{
    if (r == nullptr || rowTable == nullptr || r->left < 0 || r->top < 0 || r->right > PageWidth() ||
        r->bottom > PageHeight() || r->right <= r->left || r->bottom <= r->top) {
        *min = *max = *avg = 0;
        return 0;
    }
    const int n = r->bottom - r->top;
    int lo = r->right - r->left;
    int hi = 0;
    long long total = 0;
    std::fill(values, values + n, short(0));
    const short* record = GetRowPointer(r->top, rowTable);
    for (int i = 0; i < n; ++i) {
        const int count = GetRowColProjection(r->left, r->right, record);
        values[i] = static_cast<short>(count);
        lo = std::min(lo, count);
        hi = std::max(hi, count);
        total += count;
        record += RunRecordLength(record);
    }
    *min = static_cast<short>(lo);
    *max = static_cast<short>(hi);
    *avg = static_cast<short>((total + n / 2) / n);
    return hi - lo;
}

int CRLE::GetVerticalProjection(const QNRECT* r, short* min, short* max, short* avg, short* values,
                                const short* colTable, int* sum) const
{
    if (r == nullptr || colTable == nullptr || r->left < 0 || r->top < 0 || r->right > PageWidth() ||
        r->bottom > PageHeight() || r->right <= r->left || r->bottom <= r->top) {
        *min = *max = *avg = 0;
        return 0;
    }
    const int n = r->right - r->left;
    int lo = r->bottom - r->top;
    int hi = 0;
    long long total = 0;
    std::fill(values, values + n, short(0));
    const short* record = GetColPointer(r->left, colTable);
    for (int i = 0; i < n; ++i) {
        const int count = GetRowColProjection(r->top, r->bottom, record);
        values[i] = static_cast<short>(count);
        lo = std::min(lo, count);
        hi = std::max(hi, count);
        total += count;
        record += RunRecordLength(record);
    }
    *min = static_cast<short>(lo);
    *max = static_cast<short>(hi);
    *avg = static_cast<short>((total + n / 2) / n);
    if (sum != nullptr)
        *sum = static_cast<int>(total);
    return hi - lo;
}

int CRLE::GetHorizontalProjection(const vireo::Rect& r, short* values) const
{
    const QNRECT q = VireoUtil::toQNRECT(r);
    short lo, hi, avg;
    return GetHorizontalProjection(&q, &lo, &hi, &avg, values, rowRuns);
}

int CRLE::GetVerticalProjection(const vireo::Rect& r, short* values) const
{
    const QNRECT q = VireoUtil::toQNRECT(r);
    short lo, hi, avg;
    int sum = 0;
    GetVerticalProjection(&q, &lo, &hi, &avg, values, colRuns, &sum);
    return sum;
}

bool CRLE::GetVerticalProjection(const vireo::Line& upper, const vireo::Line& lower, short* values, int* area) const
{
    const int xs = upper.p1.x;
    const int xe = upper.p2.x;
    if (lower.p1.x != xs || lower.p2.x != xe || xe < xs || xe - xs > 9999 || colRuns == nullptr)
        return false;
    const std::vector<int> top = RasterizeLine(xs, upper.p1.y, xe, upper.p2.y);
    const std::vector<int> bottom = RasterizeLine(xs, lower.p1.y, xe, lower.p2.y);
    for (int x = xs; x <= xe; ++x) {
        const int y0 = top[static_cast<size_t>(x - xs)];
        const int y1 = bottom[static_cast<size_t>(x - xs)];
        if (area != nullptr)
            *area += y1 + 1 - y0;
        // A column off the page keeps its value; rows are read on the page only.
        if (x < 0 || x >= PageWidth())
            continue;
        const int from = std::max(y0, 0);
        const int to = std::min(y1 + 1, PageHeight());
        values[x - xs] = static_cast<short>(
            to > from ? GetRowColProjection(static_cast<short>(from), static_cast<short>(to),
                                            GetColPointer(static_cast<short>(x), colRuns))
                      : 0);
    }
    return true;
}

bool CRLE::GetVerticalProjection(const vireo::Line& upper, const vireo::Line& lower, int& black, int& area,
                                 short* values) const
{
    if (!GetVerticalProjection(upper, lower, values, &area))
        return false;
    black = 0;
    for (int x = upper.p1.x; x <= upper.p2.x; ++x)
        black += values[x - upper.p1.x];
    return true;
}

bool CRLE::GetVerticalProjection(const vireo::Line& line, int height, int& sum, short* values) const
{
    const int xs = line.p1.x;
    const int xe = line.p2.x;
    if (xe < xs || colRuns == nullptr)
        return false;
    const std::vector<int> ys = RasterizeLine(xs, line.p1.y, xe, line.p2.y);
    for (int x = xs; x <= xe; ++x) {
        if (x < 0 || x >= PageWidth())
            continue;
        const int y = ys[static_cast<size_t>(x - xs)];
        const int from = std::max(y, 0);
        const int to = std::min(y + height, PageHeight());
        const int count =
            to > from ? GetRowColProjection(static_cast<short>(from), static_cast<short>(to),
                                            GetColPointer(static_cast<short>(x), colRuns))
                      : 0;
        values[x - xs] = static_cast<short>(count);
        sum += count;
    }
    return true;
}

int CRLE::GetProjectionBlackSum(const vireo::Rect& r, short* values) const
{
    const QNRECT q = VireoUtil::toQNRECT(r);
    short lo = 0, hi = 0, avg = 0;
    int result;
    int n;
    if (r.width < r.height) {
        result = GetVerticalProjection(&q, &lo, &hi, &avg, values, colRuns, nullptr);
        n = q.right - q.left;
    } else {
        result = GetHorizontalProjection(&q, &lo, &hi, &avg, values, rowRuns);
        n = q.bottom - q.top;
    }
    if (result == 0 && lo == 0 && hi == 0)
        return 0;
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += values[i];
    return total;
}

int CRLE::GetProjectionBlackSum(const vireo::HorParlgrm& band, short* values) const
{
    const int xs = band.top.p1.x;
    const int xe = band.top.p2.x;
    if (xe - xs + 1 > 10000)
        return -1;
    if (xe < xs || colRuns == nullptr)
        return 0;
    const std::vector<int> ys = RasterizeLine(xs, band.top.p1.y, xe, band.top.p2.y);
    int sum = 0;
    for (int x = xs; x <= xe; ++x) {
        int count = 0;
        if (x >= 0 && x < PageWidth()) {
            const int y = ys[static_cast<size_t>(x - xs)];
            const int from = std::max(y, 0);
            const int to = std::min(y + band.height, PageHeight());
            if (to > from)
                count = GetRowColProjection(static_cast<short>(from), static_cast<short>(to),
                                            GetColPointer(static_cast<short>(x), colRuns));
        }
        values[x - xs] = static_cast<short>(count);
        sum += count;
    }
    return sum;
}

void CRLE::VerifyRectOnPage(CRect& r) const
{
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = std::clamp<int>(r.right, 0, PageWidth());
    r.bottom = std::clamp<int>(r.bottom, 0, PageHeight());
}

void CRLE::VerifyRectOnPage(QNRECT& r) const
{
    r.left = std::max<short>(r.left, 0);
    r.top = std::max<short>(r.top, 0);
    r.right = static_cast<short>(std::clamp<int>(r.right, 0, PageWidth()));
    r.bottom = static_cast<short>(std::clamp<int>(r.bottom, 0, PageHeight()));
}

} // namespace qn
