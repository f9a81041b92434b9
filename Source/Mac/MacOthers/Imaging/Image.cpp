#include "Mac/MacOthers/Imaging/Image.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <algorithm>
#include <utility>

namespace qn {

namespace {

// Row bytes from the header's width, as the pixel accessors count them.
long long AccessorRowSize(const IMGSTRUCT* image)
{
    return ((static_cast<long long>(qn::GetWidth(image)) + 7) / 8 + 3) / 4 * 4;
}

} // namespace

CImage::CImage(CImage&& other) noexcept : m_image(std::exchange(other.m_image, nullptr)) {}

CImage::CImage(IMGSTRUCT* image) : m_image(image) {}

CImage::CImage(tagBITMAPINFO* dib)
    : m_image(dib != nullptr ? DibToImg(&dib->bmiHeader, nullptr, reinterpret_cast<unsigned char*>(dib) + 48)
                             : nullptr)
{
}

CImage::CImage(int width, int height) : m_image(NewImgBW(height, width)) {}

CImage::~CImage()
{
    FreeImg(m_image);
}

IMGSTRUCT* CImage::Release()
{
    return std::exchange(m_image, nullptr);
}

void CImage::Reset(IMGSTRUCT* image)
{
    if (image == m_image)
        return;
    FreeImg(m_image);
    m_image = image;
}

void CImage::Swap(CImage& other)
{
    std::swap(m_image, other.m_image);
}

unsigned char* CImage::GetBits() const { return m_image->bits; }
int CImage::GetWidth() const { return qn::GetWidth(m_image); }
int CImage::GetHeight() const { return qn::GetHeight(m_image); }
int CImage::BitsPerPixel() const { return qn::GetBitCount(m_image); }
int CImage::BytesPerLine() const { return m_image->rowSize; }

void CImage::Erase(int value)
{
    EraseRectWith(m_image, 0, 0, GetWidth(), GetHeight(), value);
}

int CImage::GetAtXY(int x, int y) const
{
    return InkBit(m_image->bits, AccessorRowSize(m_image), GetHeight(), x, y);
}

void CImage::SetAtXY(int x, int y, int value)
{
    unsigned char* row = m_image->bits + (GetHeight() - 1 - y) * AccessorRowSize(m_image);
    const unsigned mask = 0x80u >> (x & 7);
    row[x >> 3] = static_cast<unsigned char>(value != 0 ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
}

CImageInk::CImageInk(const CImage* image)
{
    if (image == nullptr || image->Get() == nullptr)
        return;
    m_bits = image->GetBits();
    m_rowSize = AccessorRowSize(image->Get());
    m_width = image->GetWidth();
    m_height = image->GetHeight();
}

long long CImage::CountBlackPixels() const
{
    long long count = 0;
    const int width = GetWidth();
    for (int y = 0; y < GetHeight(); ++y) {
        const unsigned char* row = GetLine(m_image, y);
        for (int b = 0; b < width / 8; ++b)
            count += __builtin_popcount(row[b]);
        for (int x = width / 8 * 8; x < width; ++x)
            count += (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return count;
}

void CImage::Blit(int x, int y, const CImage& source)
{
    const int right = std::min(GetWidth(), x + source.GetWidth());
    const int bottom = std::min(GetHeight(), y + source.GetHeight());
    for (int row = y; row < bottom; ++row)
        for (int col = x; col < right; ++col)
            SetAtXY(col, row, source.GetAtXY(col - x, row - y));
}

unsigned char* CImage::GetRow(int y) const { return GetLine(m_image, y); }
int CImage::GetRowOffset() const { return -m_image->rowSize; }

CImage CImage::Copy(const CRect& rect) const
{
    if (rect.IsRectNull())
        return CImage(ExtractImgArea(m_image, 0, 0, GetWidth(), GetHeight()));
    return CImage(ExtractImgArea(m_image, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void CImage::Load(const std::string& path)
{
    Reset(LoadImg(path.c_str()));
}

void CImage::Load(const std::string& path, int page)
{
    Reset(nullptr);
    tagSETOFIMGSTRUCT* set = LoadSetofimgstruct(path.c_str());
    if (set == nullptr)
        return;
    if (page >= 0 && page < GetNbImages(set)) {
        const IMGSTRUCT* chosen = GetImage(set, page);
        m_image = ExtractImgArea(chosen, 0, 0, qn::GetWidth(chosen), qn::GetHeight(chosen));
    }
    FreeSetofimgstruct(set);
}

int CImage::Save(const std::string& path) const
{
    return Save(path.c_str());
}

int CImage::Save(const char* path) const
{
    return SaveImg(path, m_image, kSaveTiffG4);
}

bool CImage::SaveArea(const std::string& path, const CRect& rect) const
{
    CImage area = Copy(rect);
    if (area.Get() == nullptr)
        return false;
    area.Save(path);
    return true;
}

} // namespace qn
