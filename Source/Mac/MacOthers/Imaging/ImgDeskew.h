// The skew and orientation of a page, measured by the image library's own
// search and corrected with its rotation.  Angles are degrees; -1000 means
// that nothing was measured.
#pragma once

#include <cstdint>

namespace qn {

struct IMGSTRUCT;

// The black pixels of a bitonal image, row by row.
//
// Skew and orientation (Mac/MacOthers/Imaging/ImgDeskew.h)
struct ptimg_row
{
    std::int32_t count = 0;
    std::int16_t* xs = nullptr;   // ascending x positions
};

struct ptimg
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    ptimg_row* rows = nullptr;
};

int img2ptimg(ptimg* pt, const IMGSTRUCT* img);
void FreePtimg(ptimg* pt);
double VertHistoAngle(const ptimg* pt, double angle);
double SearchSkewAngle(const ptimg* pt);
double brent(double ax, double bx, double cx, double fbx, const ptimg* pt, double tolerance, double* xmin);
double FMAX(double a, double b);
double FindSkewing(const IMGSTRUCT* img);
int Deskew(IMGSTRUCT* dst, const IMGSTRUCT* src);
int DeskewImg(IMGSTRUCT* img);
std::int32_t* VertHisto(const IMGSTRUCT* img);
std::int32_t* HorzHisto(const IMGSTRUCT* img);
void FreeHisto(std::int32_t* profile);
int FindOrientation(const IMGSTRUCT* img);
int FixOrientation(IMGSTRUCT* img);

} // namespace qn
