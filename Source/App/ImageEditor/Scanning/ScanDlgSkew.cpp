// The skew and staff-line spacing of a scanned page of music.
#include "ScanDlg.h"

#include "App/ImageEditor/Document/PageRaster.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace qn {

namespace {

constexpr int kMaxBandRows = 1024;
constexpr int kMaxCentres = 32;
constexpr int kMaxStrips = 20;
constexpr int kMaxPoints = 20;
constexpr int kHistogram = 150;
constexpr int kStripWidth = 16;
constexpr int kStripStep = 17;
constexpr int kDarkPixels = 9;       // of the strip's 16
constexpr int kGapTolerance = 3;     // pixels a staff's gaps may differ
constexpr int kChainDistance = 16;   // neighbours nearer than this chain
constexpr int kMinStrips = 5;
constexpr int kMinChain = 5;
constexpr double kRadiansToMinusDegrees = -57.29577950560105;
constexpr double kPi = 3.141592653589793;

// The bit value of ink on a bitonal page: the palette entry that is darker.
int InkBit(const IMGSTRUCT* img)
{
    const PALETTE* palette = GetImgPalette(img);
    if (palette == nullptr)
        return 1;
    int r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
    GetImgColor(palette, 0, &r0, &g0, &b0);
    GetImgColor(palette, 1, &r1, &g1, &b1);
    return r0 + g0 + b0 < r1 + g1 + b1 ? 0 : 1;
}

struct Strip
{
    CPoint points[kMaxPoints];
    int count = 0;
};

// The chain of one seed: its length, and with sums the points are added.
int WalkChain(Strip* strips, int stripCount, int reference, const CPoint& seed, double* sums, int* n)
{
    int length = 1;
    if (sums != nullptr) {
        CPoint p = seed;
        CScanDlg::AddPoint(p, sums[0], sums[1], sums[2], sums[3], *n);
    }
    auto visit = [&](int index, CPoint& end) {
        CPoint nearest = end;
        const int distance = CScanDlg::GetMinPoint(strips[index].points, strips[index].count, nearest);
        if (distance < kChainDistance) {
            ++length;
            end = nearest;
            if (sums != nullptr)
                CScanDlg::AddPoint(nearest, sums[0], sums[1], sums[2], sums[3], *n);
        }
    };
    CPoint end = seed;
    for (int i = reference - 1; i >= 0; --i)
        visit(i, end);
    end = seed;
    for (int i = reference + 1; i < stripCount; ++i)
        visit(i, end);
    return length;
}

} // namespace

void CScanDlg::GetHorProj(CRect& rect, int* counts, unsigned char* end, int stride, int ink)
{
    // Row y counted from the top is stored (height - 1 - y) strides after
    // the first stored row; `end` is just past the last stored row (the
    // top one).
    for (int y = rect.top; y < rect.bottom; ++y) {
        const unsigned char* row = end - static_cast<long long>(y + 1) * stride;
        int black = 0;
        for (int byte = rect.left >> 3; (byte + 1) * 8 <= rect.right; ++byte) {
            const unsigned value = ink != 0 ? row[byte] : static_cast<unsigned char>(~row[byte]);
            black += __builtin_popcount(value);
        }
        counts[y - rect.top] = black;
    }
}

int CScanDlg::GetMinPoint(CPoint* points, int n, CPoint& ref)
{
    int best = -1;
    int bestIndex = -1;
    for (int i = 0; i < n; ++i) {
        const int distance = std::abs(points[i].y - ref.y);
        if (best < 0 || distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    if (bestIndex < 0)
        return 1 << 30;
    ref = points[bestIndex];
    return best;
}

void CScanDlg::AddPoint(CPoint& p, double& sx, double& sy, double& sxy, double& sxx, int& n)
{
    sx += p.x;
    sy += p.y;
    sxy += static_cast<std::int32_t>(p.x * p.y);
    sxx += static_cast<std::int32_t>(p.x * p.x);
    ++n;
}

double CScanDlg::GetSkewAngle(IMGSTRUCT** image, int histogramMode, int& spacing)
{
    if (image == nullptr || *image == nullptr || (*image)->dib == nullptr)
        return 0.0;
    // Grey and colour pages are measured on a bitonal copy.
    ImgPtr working;
    const IMGSTRUCT* page = *image;
    if (GetBitCount(page) != 1) {
        working = BitonalCopy(page);
        if (working == nullptr)
            return 0.0;
        page = working.get();
    }
    const int width = GetWidth(page);
    const int height = GetHeight(page);
    const int stride = ((width + 31) >> 5) * 4;
    unsigned char* end = GetImgBitmap(page) + static_cast<long long>(stride) * height;
    const int ink = InkBit(page);

    spacing = 0;
    const int maxThickness = GetYres(page) / 5;
    const int x0 = (width >> 5) * 8;
    const int xLimit = width - (width >> 2);
    const int rows = std::min(height >> 1, kMaxBandRows);
    int bandTop = height >> 3;
    int bandBottom = bandTop + rows;
    const int yLimit = height - (height >> 3);

    int histogram[kHistogram] = {};
    int counts[kMaxBandRows];
    Strip strips[kMaxStrips];
    int stripCount = 0;
    for (;;) {
        stripCount = 0;
        for (int x = x0; x + kStripWidth < xLimit && stripCount < kMaxStrips; x += kStripStep) {
            // Two bytes a row: the one holding the strip's first pixel and
            // the one holding the pixel 8 further.
            for (int y = 0; y < rows; ++y) {
                const unsigned char* row = end - static_cast<long long>(bandTop + y + 1) * stride;
                unsigned a = row[x >> 3];
                unsigned b = row[(x + 8) >> 3];
                if (ink == 0) {
                    a = ~a & 0xFFu;
                    b = ~b & 0xFFu;
                }
                counts[y] = __builtin_popcount(a) + __builtin_popcount(b);
            }
            int centres[kMaxCentres];
            int k = 0;
            int runStart = -1;
            for (int y = 0; y < rows && k < kMaxCentres; ++y) {
                const bool dark = counts[y] >= kDarkPixels;
                if (dark && runStart < 0) {
                    runStart = y;
                } else if (!dark && runStart >= 0) {
                    const int last = y - 1;
                    if (last - runStart <= maxThickness)
                        centres[k++] = bandTop + ((runStart + last) >> 1);
                    runStart = -1;
                }
            }
            if (k >= 2) {
                for (int i = 1; i < k; ++i) {
                    const int gap = centres[i] - centres[i - 1];
                    if (gap >= 1 && gap < kHistogram)
                        ++histogram[gap];
                }
                spacing = centres[k - 1] - centres[k - 2];
            }
            Strip& strip = strips[stripCount];
            strip.count = 0;
            for (int i = 1; i <= k - 4 && strip.count < kMaxPoints; ++i) {
                const int d = centres[i] - centres[i - 1];
                bool staff = true;
                for (int j = 0; j < 3; ++j)
                    staff = staff && std::abs(centres[i + j + 1] - centres[i + j] - d) <= kGapTolerance;
                if (staff)
                    strip.points[strip.count++] = CPoint(x, centres[i]);
            }
            if (strip.count > 0)
                ++stripCount;
        }
        if (stripCount >= kMinStrips)
            break;
        bandTop = (bandTop + bandBottom) >> 1;
        bandBottom = bandTop + rows;
        if (bandBottom >= yLimit)
            return 0.0;
    }

    int reference = 0;
    for (int i = 1; i < stripCount; ++i)
        if (strips[i].count > strips[reference].count)
            reference = i;
    int bestLength = 0;
    int bestSeed = 0;
    for (int s = 0; s < strips[reference].count; ++s) {
        const int length = WalkChain(strips, stripCount, reference, strips[reference].points[s], nullptr, nullptr);
        if (length > bestLength) {
            bestLength = length;
            bestSeed = s;
        }
    }

    if (histogramMode != 0) {
        int smoothed[kHistogram];
        for (int i = 0; i < kHistogram; ++i) {
            smoothed[i] = histogram[i];
            for (int j = i - 2; j <= i + 2; ++j)
                if (j >= 1 && j < kHistogram)
                    smoothed[i] += histogram[j];
        }
        spacing = 0;
        int best = smoothed[0];
        for (int i = 1; i < kHistogram; ++i) {
            if (smoothed[i] > best) {
                best = smoothed[i];
                spacing = i;
            }
        }
    }

    if (bestLength < kMinChain)
        return 0.0;
    double sums[4] = {0.0, 0.0, 0.0, 0.0};  // x, y, xy, xx
    int n = 0;
    WalkChain(strips, stripCount, reference, strips[reference].points[bestSeed], sums, &n);
    const double slope = (n * sums[2] - sums[0] * sums[1]) / (n * sums[3] - sums[0] * sums[0]);
    return std::atan(slope) * kRadiansToMinusDegrees;
}

double CScanDlg::GetDeskewAngle(int xFrom, int yFrom, int xTo, int yTo)
{
    const int dx = xTo - xFrom;
    const int dy = yTo - yFrom;
    return std::atan2(dx >= 0 ? dy : -dy, std::abs(dx)) * 180.0 / kPi;
}

bool CScanDlg::ManualDeskew(IMGSTRUCT** image, int xFrom, int yFrom, int xTo, int yTo)
{
    if (yFrom == yTo)
        return false;
    const int dx = xTo - xFrom;
    const int dy = yTo - yFrom;
    const double angle = std::atan2(dx >= 0 ? dy : -dy, std::abs(dx)) * 180.0 / -kPi;
    return CGear::RotateAnyAngle(image, angle, 0) == 0;
}

double CScanDlg::GetAutoDeskewAngle(IMGSTRUCT**)
{
    return 0.0;
}

} // namespace qn
