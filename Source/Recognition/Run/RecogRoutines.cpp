#include "Recognition/Run/RecogRoutines.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Recognition/Run/RecogBlocks.h"
#include "vireo/Image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace qn {

namespace {

std::atomic<int> g_barBalanceAnswer{0};

// Rows of a page converted at a time where idle helpers take part.
constexpr int kConvertedBand = 64;

} // namespace

std::unique_ptr<vireo::Image> RecogImg::bwToVireoImage() const
{
    return toVireoImage(bitmap);
}

std::unique_ptr<vireo::Image> RecogImg::toVireoImage(tagBITMAPINFO* dib)
{
    if (dib == nullptr || dib->bmiHeader.biBitCount != 1 || dib->bmiHeader.biWidth <= 0 ||
        dib->bmiHeader.biHeight <= 0)
        return nullptr;
    const int width = dib->bmiHeader.biWidth;
    const int height = dib->bmiHeader.biHeight;
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    const unsigned char* rows = reinterpret_cast<const unsigned char*>(dib) + dib->bmiHeader.biSize + 8;
    auto image = std::make_unique<vireo::Image>(width, height, vireo::Image::Grayscale8);
    unsigned char* samples = image->bits();
    // The eight samples of each byte of bits, the highest bit first.
    static const std::array<std::array<unsigned char, 8>, 256> kSamples = [] {
        std::array<std::array<unsigned char, 8>, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                table[static_cast<size_t>(byte)][static_cast<size_t>(bit)] = (byte & (0x80 >> bit)) ? 255 : 0;
        return table;
    }();
    const int wholeBytes = width / 8;
    const int lastBits = width % 8;
    // Each band of rows writes its own rows of the samples.
    SpreadRows(height, kConvertedBand, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const unsigned char* row = rows + static_cast<size_t>(height - 1 - y) * stride;
            unsigned char* out = samples + static_cast<size_t>(y) * width;
            for (int b = 0; b < wholeBytes; ++b, out += 8)
                std::memcpy(out, kSamples[row[b]].data(), 8);
            if (lastBits > 0)
                std::memcpy(out, kSamples[row[wholeBytes]].data(), static_cast<size_t>(lastBits));
        }
    });
    return image;
}

std::unique_ptr<vireo::Image> RecogImg::toVireoImage() const
{
    return std::unique_ptr<vireo::Image>(convertImgToVireoImage(grey));
}

CRecogRoutines::CRecogRoutines(CRecogThreadWorker* owner)
    : worker(owner),
      locPage(&crle, &staffCuts, this),
      pageHeaderPtr(&pageHeader),
      crle(&pageHeader, sixthInch, lineUnit),
      staffCuts(pageDescr)
{
    resolution = 0;
    sixthInch = 0;
    smallProjSize = 0;
}

CRecogRoutines::~CRecogRoutines()
{
    ReleasePageBlocks();
}

void CRecogRoutines::SetResolution(int dpi)
{
    resolution = static_cast<short>(dpi);
    lineUnit = static_cast<short>(std::max(resolution >> 6, 1));
    sixthInch = static_cast<short>(resolution / 6);
}

void CRecogRoutines::ReleasePageBlocks()
{
    RecogBlockRelease(crle.rowRunsHandle, crle.rowRuns);
    RecogBlockRelease(crle.colRunsHandle, crle.colRuns);
    RecogBlockRelease(pageDescrHandle, pageDescr);
    RecogBlockRelease(barlineTableHandle, barlineTable);
    RecogBlockRelease(spaceBarTableHandle, spaceBarTable);
    RecogBlockRelease(lineHandlesHandle, lineHandles);
    RecogBlockRelease(staveTracesHandle, staveTraces);
    short* small = nullptr;
    RecogBlockRelease(smallProjHandle, small);
    currentBarRow = nullptr;
}

// --- 16-bit rectangles ---------------------------------------------------------

void CRecogRoutines::SetSmallRect(QNRECT* r, int left, int top, int right, int bottom) const
{
    r->left = static_cast<int16_t>(left);
    r->top = static_cast<int16_t>(top);
    r->right = static_cast<int16_t>(right);
    r->bottom = static_cast<int16_t>(bottom);
}

bool CRecogRoutines::IsQNRectEmpty(const QNRECT* r) const
{
    return r->left >= r->right || r->top >= r->bottom;
}

bool CRecogRoutines::EqualQNRect(const QNRECT* a, const QNRECT* b) const
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int CRecogRoutines::OffsetQNRect(QNRECT* r, short dx, short dy) const
{
    r->left = static_cast<int16_t>(r->left + dx);
    r->right = static_cast<int16_t>(r->right + dx);
    r->top = static_cast<int16_t>(r->top + dy);
    r->bottom = static_cast<int16_t>(r->bottom + dy);
    return 1;
}

void CRecogRoutines::IncludeQNRect(QNRECT* a, QNRECT* b) const
{
    a->left = std::min(a->left, b->left);
    a->top = std::min(a->top, b->top);
    a->right = std::max(a->right, b->right);
    a->bottom = std::max(a->bottom, b->bottom);
}

void CRecogRoutines::IncludeSmallRect(QNRECT* a, QNRECT* b) const
{
    IncludeQNRect(a, b);
}

bool CRecogRoutines::UnionQNRect(QNRECT* out, const QNRECT* a, const QNRECT* b) const
{
    if (IsQNRectEmpty(a) || IsQNRectEmpty(b))
        return false;
    out->left = std::min(a->left, b->left);
    out->top = std::min(a->top, b->top);
    out->right = std::max(a->right, b->right);
    out->bottom = std::max(a->bottom, b->bottom);
    return true;
}

bool CRecogRoutines::IntersectQNRect(QNRECT* out, const QNRECT* a, const QNRECT* b) const
{
    if (IsQNRectEmpty(a) || IsQNRectEmpty(b))
        return false;
    out->left = std::max(a->left, b->left);
    out->top = std::max(a->top, b->top);
    out->right = std::min(a->right, b->right);
    out->bottom = std::min(a->bottom, b->bottom);
    return !IsQNRectEmpty(out);
}

namespace {

bool Overlaps(int aLow, int aHigh, int bLow, int bHigh)
{
    return (aLow <= bLow && bLow < aHigh) || (aLow <= bHigh && bHigh < aHigh) || (bLow <= aLow && aLow < bHigh) ||
           (bLow <= aHigh && aHigh < bHigh);
}

} // namespace

bool CRecogRoutines::IntersectQNRectX(const QNRECT* a, const QNRECT* b) const
{
    if (IsQNRectEmpty(a) || IsQNRectEmpty(b))
        return false;
    return Overlaps(a->left, a->right, b->left, b->right);
}

bool CRecogRoutines::IntersectQNRectY(const QNRECT* a, const QNRECT* b) const
{
    if (IsQNRectEmpty(a) || IsQNRectEmpty(b))
        return false;
    return Overlaps(a->top, a->bottom, b->top, b->bottom);
}

bool CRecogRoutines::PtInQNRect(QNRECT* r, tagQNPOINT* p) const
{
    return r->left <= p->x && p->x < r->right && r->top <= p->y && p->y < r->bottom;
}

bool CRecogRoutines::PtInSmallRect(QNRECT* r, tagQNPOINT* p) const
{
    return PtInQNRect(r, p);
}

bool CRecogRoutines::IntersectImageQNRect(QNRECT* out, const QNRECT* in) const
{
    if (IsQNRectEmpty(in))
        return false;
    out->left = std::max<int16_t>(in->left, 0);
    out->top = std::max<int16_t>(in->top, 0);
    out->right = static_cast<int16_t>(std::min<int>(in->right, W()));
    out->bottom = static_cast<int16_t>(std::min<int>(in->bottom, H()));
    return !IsQNRectEmpty(out);
}

bool CRecogRoutines::InsideImageQNRect(const QNRECT* r) const
{
    return !IsQNRectEmpty(r) && r->left >= 0 && r->top >= 0 && r->right <= W() && r->bottom <= H();
}

bool CRecogRoutines::InflateQNRect(QNRECT* r, short dx, short dy) const
{
    r->left = static_cast<int16_t>(r->left - dx);
    r->top = static_cast<int16_t>(r->top - dy);
    r->right = static_cast<int16_t>(r->right + dx);
    r->bottom = static_cast<int16_t>(r->bottom + dy);
    if (IsQNRectEmpty(r))
        return true;
    const QNRECT before = *r;
    r->left = std::max<int16_t>(r->left, 0);
    r->top = std::max<int16_t>(r->top, 0);
    r->right = static_cast<int16_t>(std::min<int>(r->right, W()));
    r->bottom = static_cast<int16_t>(std::min<int>(r->bottom, H()));
    return EqualQNRect(&before, r);
}

// --- The barline stage (least) -----------------------------------------------------

void CRecogRoutines::SetBarBalanceAnswer(int answer)
{
    g_barBalanceAnswer.store(answer);
}

int CRecogRoutines::BarBalanceAnswer()
{
    return g_barBalanceAnswer.load();
}

int CRecogRoutines::CalculateLinesProjectionSumMedian(int, StaveDescr* stave, short* buffer) const
{
    if (stave == nullptr || buffer == nullptr)
        return 0;
    const int s = stave->lineSpacing;
    if (s <= 0)
        return 0;
    const int lines = std::clamp<int>(stave->cuts[0].lineCount, 0, kMaxCutLines);
    const int e = (2 * s + 3) / 6;
    const int W = crle.PageWidth(), H = crle.PageHeight();
    std::vector<int> sums;
    for (int x = stave->startX; x < stave->endX - s; x += s) {
        StaveVCut cut{};
        cut.x = x + s / 2;
        CStaffCuts::GetStaveCutForDescr(&cut, stave);
        for (int i = 0; i < lines; ++i) {
            const int top = cut.GetLine(i) - (e - 1) / 2;
            if (x >= 0 && top >= 0 && x + s <= W && top + e <= H)
                sums.push_back(crle.GetProjectionBlackSum(vireo::Rect{x, top, s, e}, buffer));
        }
    }
    // No strip on the page: no blackness measured.
    if (sums.empty())
        return 0;
    std::nth_element(sums.begin(), sums.begin() + static_cast<long>(sums.size() / 2), sums.end());
    return sums[sums.size() / 2];
}

void CRecogRoutines::SetStaveParams(int k, StaveDescr* stave, TiffStruct* page, int a, int b, int median)
{
    locPage.SetStaveParams(k, stave, page, a, b, median);
}

} // namespace qn
