// Whole-page image steps of the imaging code, and the holder of one loaded
// page.  So far the reduction to two levels, the correction step (which
// leaves a page as it is until the image editor's cleaning is built) and
// the reading of a page as black and white.
#pragma once

namespace qn {

class CImg;
struct tagIMGBITMAPINFO;

class CGear
{
public:
    CGear() = default;
    ~CGear();
    CGear(const CGear&) = delete;
    CGear& operator=(const CGear&) = delete;

    // Replaces the image by its two-level version: a set bit for every
    // pixel whose grey level is at least the threshold (the light ones), so
    // that InvertImg gives the black-set form of a read page.  A 1-bit image
    // stays as it is.  False for a null or empty image or when the new one
    // cannot be made (the image is then kept).
    static bool ReduceToBitonal(CImg** image, unsigned int threshold);
    // Leaves the image unchanged; true for an image.
    static bool CorrectImage(CImg** image, void* parameters);
    // Page `index` (from 0) of an image file as a new 1-bit image, a set
    // bit black (grey pages split at their best threshold), which the
    // caller frees with FreeImg; null when the file or the page does not
    // read.  `pageCount`, when given, receives the file's page count (0
    // when the file does not read).
    static CImg* ReadBlackAndWhitePage(const char* path, int index, int* pageCount);

    // Loads page `page` (from 1) of the file as black and white in place of
    // the held image: 0 on success, -1 when the file does not read, -2 when
    // it has no such page (no image is held then).  The flag is not used.
    int LoadImage(const char* path, int page, int flag);
    // Frees the held image.
    void DeleteImage();
    // The held image's header (width, height, resolution) and its 1-bit
    // rows (bottom-up, a set bit black); null without an image.
    const tagIMGBITMAPINFO* GetDIBPtr() const;
    const unsigned char* GetDIBBitmapPtr() const;

private:
    CImg* m_pImage = nullptr;
};

} // namespace qn
