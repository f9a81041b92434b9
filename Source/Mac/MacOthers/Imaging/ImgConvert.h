// Conversions between the image types, thresholds and reductions of the
// image library.  A two-record conversion gives its destination a new block
// (an old one is not freed) of the source's size and resolution, with a
// cleared position record.
#pragma once
// Type conversions, the correlation threshold (20 to 254), half-size and area reductions
// (Mac/MacOthers/Imaging/ImgConvert.h)

namespace qn {

struct IMGSTRUCT;

int GRAYToBINARY(IMGSTRUCT* dst, const IMGSTRUCT* src, unsigned char threshold);
int BINARYToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src);
int COLOR24ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src);
int COLOR32ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src);
int GRAY16ToGRAY(IMGSTRUCT* dst, const IMGSTRUCT* src);
// Half the width and height (odd last column and row dropped), each pixel
// 255 x (white pixels of its 2 x 2 block) / 4.
int BWHalfSizeToGrayscale(IMGSTRUCT* dst, const IMGSTRUCT* src);
// Any size by area averaging; exactly half goes to BWHalfSizeToGrayscale.
int ShrinkBWToGrayscale(IMGSTRUCT* dst, const IMGSTRUCT* src, int newWidth, int newHeight);

// In place (the record stays, its block is replaced).
int ReduceToBW(IMGSTRUCT* img, unsigned char threshold);
int ConvertImageToGray(IMGSTRUCT* img);
int Invert(IMGSTRUCT* img);
int InvertImg(IMGSTRUCT* img);

// New records, null on failure.
IMGSTRUCT* Color24ToGray(IMGSTRUCT* img);
IMGSTRUCT* ShrinkImg(const IMGSTRUCT* img, int width, int height);
IMGSTRUCT* ResizeImgWithThreshold(const IMGSTRUCT* img, int width, int height, unsigned char threshold);
IMGSTRUCT* ResizeImg(const IMGSTRUCT* img, int width, int height);
IMGSTRUCT* HalfSizeImg(const IMGSTRUCT* img);

// The grey threshold (20 to 254) that makes the two-level image most
// correlated with an 8-bit image, taken a little towards the paper; one that
// lies clearly past 64 % of the way from the ink's level to the paper's is
// brought back there (a blurred page's strokes keep their width and their
// hollows).
unsigned char OptimalThreshold(const IMGSTRUCT* img);
// The share of set bits in the whole bytes of a bitonal image's rows.
double ComputeBackgroundPercent(const IMGSTRUCT* img);

} // namespace qn
