#include "Mac/MacOthers/Imaging/Gear.h"

#include "Mac/MacOthers/Imaging/Img.h"

#include <memory>

namespace qn {

CGear::~CGear()
{
    DeleteImage();
}

bool CGear::ReduceToBitonal(CImg** image, unsigned int threshold)
{
    if (image == nullptr || *image == nullptr || (*image)->IsEmpty())
        return false;
    const tagIMGBITMAPINFO& info = (*image)->GetInfo();
    if (info.bitsPerPixel == 1)
        return true;
    auto reduced = std::make_unique<CImg>(info.width, info.height, 1, info.xPelsPerMeter);
    if (reduced->IsEmpty())
        return false;
    for (int y = 0; y < info.height; ++y) {
        unsigned char* out = reduced->Row(y);
        for (int x = 0; x < info.width; ++x) {
            if ((*image)->GreyAt(x, y) >= threshold)
                out[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
    }
    delete *image;
    *image = reduced.release();
    return true;
}

bool CGear::CorrectImage(CImg** image, void*)
{
    return image != nullptr && *image != nullptr;
}

CImg* CGear::ReadBlackAndWhitePage(const char* path, int index, int* pageCount)
{
    if (pageCount != nullptr)
        *pageCount = 0;
    CMultipleImg* set = LoadMultipleImgComp(path, nullptr);
    if (set == nullptr)
        return nullptr;
    const int pages = GetNbImages(set);
    if (pageCount != nullptr)
        *pageCount = pages;
    CImg* page = index >= 0 && index < pages ? GetImage(set, index) : nullptr;
    CImg* working = nullptr;
    if (page != nullptr) {
        // The page belongs to the set: a copy is made black and white.
        int width = 0;
        int height = 0;
        GetImgSize(page, &width, &height);
        working = ExtractImgArea(page, 0, 0, width, height);
        const tagIMGBITMAPINFO* info = GetImgBitmapInfo(working);
        if (info != nullptr && info->bitsPerPixel != 1) {
            const unsigned int threshold = info->bitsPerPixel == 8 ? OptimalThreshold(working) : 128;
            if (CGear::ReduceToBitonal(&working, threshold)) {
                CGear::CorrectImage(&working, nullptr);
                InvertImg(working);
            }
        }
        info = GetImgBitmapInfo(working);
        if (info == nullptr || info->bitsPerPixel != 1) {
            FreeImg(working);
            working = nullptr;
        }
    }
    FreeMultipleImg(set);
    return working;
}

int CGear::LoadImage(const char* path, int page, int)
{
    DeleteImage();
    int pages = 0;
    m_pImage = ReadBlackAndWhitePage(path, page - 1, &pages);
    if (m_pImage != nullptr)
        return 0;
    return pages > 0 ? -2 : -1;
}

void CGear::DeleteImage()
{
    FreeImg(m_pImage);
    m_pImage = nullptr;
}

const tagIMGBITMAPINFO* CGear::GetDIBPtr() const
{
    return GetImgBitmapInfo(m_pImage);
}

const unsigned char* CGear::GetDIBBitmapPtr() const
{
    return GetImgBitmap(m_pImage);
}

} // namespace qn
