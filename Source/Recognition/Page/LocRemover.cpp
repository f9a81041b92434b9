#include "Recognition/Page/LocRemover.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qn {

namespace {

constexpr int kColourTableBytes = 8;

int StrideOf(int width)
{
    return (width + 31) / 32 * 4;
}

int HeightOf(const tagBITMAPINFO& dib)
{
    return std::abs(dib.bmiHeader.biHeight);
}

// Header, colour table and rows of a bitmap, from its geometry (plain
// bitmaps leave the header's image size 0).
std::size_t BitmapBytes(const tagBITMAPINFO& dib)
{
    return dib.bmiHeader.biSize + kColourTableBytes +
           static_cast<std::size_t>(StrideOf(dib.bmiHeader.biWidth)) * static_cast<std::size_t>(HeightOf(dib));
}

uint8_t* RowsOf(tagBITMAPINFO* dib)
{
    return reinterpret_cast<uint8_t*>(dib) + dib->bmiHeader.biSize + kColourTableBytes;
}

const uint8_t* RowsOf(const tagBITMAPINFO* dib)
{
    return reinterpret_cast<const uint8_t*>(dib) + dib->bmiHeader.biSize + kColourTableBytes;
}

} // namespace

void CLocRemover::TakeBitmap(tagBITMAPINFO* dib)
{
    if (dib == nullptr) {
        m_pBits = nullptr;
        m_nWidth = m_nHeight = m_nStride = 0;
        return;
    }
    m_pBits = RowsOf(dib);
    m_nWidth = std::max(0, static_cast<int>(dib->bmiHeader.biWidth));
    m_nHeight = HeightOf(*dib);
    m_nStride = StrideOf(m_nWidth);
}

void CLocRemover::Init(RECOGNIZED_PAGE_INFO* info, const PageDescr* page, int levels)
{
    m_segments.clear();
    m_bInit = true;
    m_bRemoveStaves = false;
    m_pPageInfo = info;
    TakeBitmap(info != nullptr ? info->bitonalDib : nullptr);
    // A page beyond the run tables' reach keeps an empty header: the
    // tables are not rebuilt from it.
    m_tiff = m_nWidth <= kMaxRunLine && m_nHeight <= kMaxRunLine ? MakeTiffStruct(m_nWidth, m_nHeight, true)
                                                                 : TiffStruct{};

    levels = std::clamp(levels, 0, 8);
    const int parts = 1 << levels;
    const int staves = page != nullptr ? std::clamp<int>(page->staveCount, 0, kMaxStaves) : 0;
    std::vector<CPoint> points(static_cast<std::size_t>(parts) + 1);
    for (int s = 0; s < staves; ++s) {
        const StaveDescr& d = page->staves[s];
        const int t = d.lineThickness / 10;
        const int cuts = std::clamp<int>(d.cutCount, 0, kMaxCuts);
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k + 1 < cuts; ++k) {
                const StaveVCut& a = d.cuts[k];
                const StaveVCut& b = d.cuts[k + 1];
                // A cut with fewer lines says nothing of the others.
                if (j >= std::min(a.lineCount, kMaxCutLines) || j >= std::min(b.lineCount, kMaxCutLines))
                    continue;
                points[0] = CPoint(a.x, a.lineY[j]);
                points[static_cast<std::size_t>(parts)] = CPoint(b.x, b.lineY[j]);
                for (int step = parts; step > 1; step /= 2)
                    for (int i = 0; i + step <= parts; i += step) {
                        const CPoint& l = points[static_cast<std::size_t>(i)];
                        const CPoint& r = points[static_cast<std::size_t>(i + step)];
                        points[static_cast<std::size_t>(i + step / 2)] = CPoint((l.x + r.x) >> 1, (l.y + r.y) >> 1);
                    }
                for (int i = 0; i < parts; ++i) {
                    const CPoint& l = points[static_cast<std::size_t>(i)];
                    const CPoint& r = points[static_cast<std::size_t>(i + 1)];
                    m_segments.emplace_back(l.x, std::min(l.y, r.y) - t, r.x, std::max(l.y, r.y) + t);
                }
            }
    }
    int narrowest = -1;
    for (const CRect& r : m_segments)
        if (narrowest < 0 || r.Width() < narrowest)
            narrowest = r.Width();
    m_nStep = std::max(1, (narrowest < 4 ? 3 : narrowest) - 2);
}

void CLocRemover::SetBits(int y, int xa, int xb, bool white)
{
    uint8_t* row = m_pBits + static_cast<std::size_t>(m_nHeight - 1 - y) * static_cast<std::size_t>(m_nStride);
    const int firstByte = xa >> 3, lastByte = (xb - 1) >> 3;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (xa & 7));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((xb - 1) & 7)));
    const auto apply = [white](uint8_t& byte, uint8_t mask) { byte = white ? (byte | mask) : (byte & ~mask); };
    if (firstByte == lastByte) {
        apply(row[firstByte], static_cast<uint8_t>(head & tail));
        return;
    }
    apply(row[firstByte], head);
    if (lastByte - firstByte > 1)
        std::memset(row + firstByte + 1, white ? 0xFF : 0x00, static_cast<std::size_t>(lastByte - firstByte - 1));
    apply(row[lastByte], tail);
}

void CLocRemover::RemoveLine(int y, int xa, int xb)
{
    if (!m_bInit || m_pBits == nullptr || y < 0 || y >= m_nHeight || xb < 0)
        return;
    xa = std::max(xa, 0);
    if (xa >= m_nWidth)
        return;
    xb = std::min(xb, m_nWidth);
    if (xa >= xb)
        return;
    const bool spare = !m_bRemoveStaves && !m_segments.empty();
    for (int h = xa, next; h < xb; h = next) {
        int g = std::min(h + m_nStep, xb);
        next = g;
        if (spare)
            for (const CRect& seg : m_segments) {
                if (y < seg.top || y > seg.bottom)
                    continue;
                if (h >= seg.left && h < seg.right)
                    h = seg.right;
                if (g > seg.left && h < seg.left)
                    g = seg.left;
            }
        if (h < g)
            SetBits(y, h, g, true);
    }
}

void CLocRemover::RemoveLineFinal(int y, int xa, int xb)
{
    if (!m_bInit || m_pBits == nullptr || y < 0 || y >= m_nHeight || xa < 0 || xb > m_nWidth || xa >= xb)
        return;
    SetBits(y, xa, xb, true);
}

void CLocRemover::DrawLineFinal(int y, int xa, int xb)
{
    if (!m_bInit || m_pBits == nullptr || y < 0 || y >= m_nHeight || xa < 0 || xb > m_nWidth || xa >= xb)
        return;
    SetBits(y, xa, xb, false);
}

void CLocRemover::RemoveRect(const CRect& r)
{
    m_rects.push_back(r);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    for (int y = r.top; y < r.bottom; ++y)
        RemoveLine(y, r.left, r.right);
}

void CLocRemover::RemoveSkew(int xL, int topL, int bottomL, int xR, int topR, int bottomR)
{
    m_skews.push_back({xL, topL, bottomL, xR, topR, bottomR});
    if (!m_bInit || xR < xL)
        return;
    const int topMin = std::min(topL, topR), topMax = std::max(topL, topR);
    const int bottomMin = std::min(bottomL, bottomR), bottomMax = std::max(bottomL, bottomR);
    const long long width = xR - xL;
    // Where a slanted edge crosses row y; a level edge crosses no row.
    const auto crossing = [&](int y, int a, int b, int lo, int hi, int& x) {
        if (a == b || y < lo || y > hi)
            return false;
        const int off = static_cast<int>((y - lo) * width / (hi - lo));
        x = std::min(b > a ? xL + off : xR - off, xR);
        return true;
    };
    for (int y = topMin; y < bottomMax; ++y) {
        int xt = 0, xb = 0;
        const bool top = crossing(y, topL, topR, topMin, topMax, xt);
        const bool bottom = crossing(y, bottomL, bottomR, bottomMin, bottomMax, xb);
        if (top && bottom)
            RemoveLine(y, std::min(xt, xb), std::max(xt, xb));
        else if (top)   // the band lies below its top edge
            RemoveLine(y, topR > topL ? xL : xt, topR > topL ? xt : xR);
        else if (bottom)   // and above its bottom edge
            RemoveLine(y, bottomR > bottomL ? xb : xL, bottomR > bottomL ? xR : xb);
        else
            RemoveLine(y, xL, xR);
    }
}

void CLocRemover::CopyRect(const CRect& r, const tagBITMAPINFO* from)
{
    if (!m_bInit || m_pBits == nullptr || from == nullptr || from->bmiHeader.biWidth != m_nWidth ||
        HeightOf(*from) != m_nHeight)
        return;
    const uint8_t* src = RowsOf(from);
    const int xa = std::max<int>(r.left, 0), xb = std::min<int>(r.right, m_nWidth);
    for (int y = std::max<int>(r.top, 0); y < r.bottom && y < m_nHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(m_nHeight - 1 - y) * static_cast<std::size_t>(m_nStride);
        for (int x = xa; x < xb; ++x) {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
            uint8_t& byte = m_pBits[row + static_cast<std::size_t>(x >> 3)];
            byte = (src[row + static_cast<std::size_t>(x >> 3)] & mask) ? (byte | mask) : (byte & ~mask);
        }
    }
}

void CLocRemover::RedrawLines(const tagBITMAPINFO* original)
{
    if (!m_bInit || m_pBits == nullptr)
        return;
    const bool copy = original != nullptr && original->bmiHeader.biWidth == m_nWidth && HeightOf(*original) == m_nHeight;
    for (const CRect& s : m_segments) {
        if (copy) {
            CopyRect(CRect(s.left, s.top, s.right, s.bottom + 1), original);
            continue;
        }
        const int xa = std::max<int>(s.left, 0), xb = std::min<int>(s.right, m_nWidth);
        for (int y = std::max<int>(s.top, 0); y <= s.bottom && y < m_nHeight; ++y)
            if (xa < xb)
                SetBits(y, xa, xb, false);
    }
}

bool CLocRemover::GenerateRLE()
{
    if (!m_bInit || m_pRLE == nullptr || m_pBits == nullptr || m_pPageInfo == nullptr ||
        m_pPageInfo->bitonalDib == nullptr || !RunTablesFit(m_tiff))
        return false;
    // The tables read whole padded rows: they are read from a copy whose
    // padding is white, the bitmap's own left as it is.
    const std::vector<unsigned char> rows = RunTableRows(m_pPageInfo->bitonalDib, m_tiff);
    return m_pRLE->RegenerateRLE(&m_tiff, reinterpret_cast<const char*>(rows.data()));
}

std::unique_ptr<uint8_t[]> CLocRemover::CloneBitmap() const
{
    if (m_pPageInfo == nullptr || m_pPageInfo->bitonalDib == nullptr)
        return nullptr;
    const tagBITMAPINFO& dib = *m_pPageInfo->bitonalDib;
    const std::size_t bytes = BitmapBytes(dib);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
    std::memcpy(copy.get(), &dib, bytes);
    return copy;
}

const tagBITMAPINFO* CLocRemover::GetPageBitmap() const
{
    return m_pPageInfo != nullptr ? m_pPageInfo->bitonalDib : nullptr;
}

bool CLocRemover::CopyBitmap(const tagBITMAPINFO* from)
{
    tagBITMAPINFO* to = m_pPageInfo != nullptr ? m_pPageInfo->bitonalDib : nullptr;
    if (to == nullptr || from == nullptr || from->bmiHeader.biWidth != to->bmiHeader.biWidth ||
        HeightOf(*from) != HeightOf(*to) || from->bmiHeader.biSize != to->bmiHeader.biSize)
        return false;
    if (from != to)
        std::memcpy(RowsOf(to), RowsOf(from),
                    static_cast<std::size_t>(StrideOf(to->bmiHeader.biWidth)) * static_cast<std::size_t>(HeightOf(*to)));
    return true;
}

tagBITMAPINFO* CLocRemover::SetDIBInPageInfo(tagBITMAPINFO* dib)
{
    if (m_pPageInfo == nullptr)
        return dib;
    tagBITMAPINFO* old = m_pPageInfo->bitonalDib;
    m_pPageInfo->bitonalDib = dib;
    TakeBitmap(dib);
    return old;
}

void CLocRemover::GetLinesRects(std::vector<vireo::Rect>& out) const
{
    for (const CRect& s : m_segments)
        out.push_back(vireo::Rect{s.left, s.top, s.right - s.left + 1, s.bottom - s.top + 1});
}

void CLocRemover::Clear()
{
    m_segments.clear();
    m_bInit = false;
    m_rects.clear();
    m_skews.clear();
}

} // namespace qn
