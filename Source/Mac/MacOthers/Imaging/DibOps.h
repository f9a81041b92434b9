// Operations on packed device-independent bitmaps (header, palette, rows
// bottom row first, each filled to whole 32-bit words): palette size, moving
// the pixels of one row or one column, and an in-place rotation by any
// angle made of three shears.  Vacated pixels take the fill value: set bits
// below 8 bits per pixel, zero bytes from 8 bits per pixel up.
#pragma once
// Row and column moves of packed DIBs and the three-shear rotation (Mac/MacOthers/Imaging/DibOps.h)

#include "Mac/MacMFC/GDI/GdiTypes.h"

namespace qn {

class CDC;
class CBitmap;

unsigned short DibNumColors(const tagBITMAPINFOHEADER* header);
// Also takes the 12-byte core header.
unsigned short DibNumColors(const void* header);

// The mask of the tail bits (after the last pixel) of a row's last 32-bit
// word, as that word lies in memory.
unsigned long DibTailMask(long width, long bitsPerPixel);

void CopyBitsHorizontal(unsigned char* row, long shift, long bitsPerPixel, long rowBytes, unsigned long tailMask);
void CopyBitsVertical(unsigned char* bits, long column, long shift, long bitsPerPixel, long rowCount, long rowBytes);

// Turns the DIB in place by the angle (positive: clockwise as seen) when
// `rotate` is not 0 and returns 1; 0 otherwise.  Null bits: the pixels
// follow the header and palette.
int RotateByAngle(tagBITMAPINFO** dib, double degrees, int rotate, unsigned char* bits);

// Drawing placeholders: they draw or copy nothing and return 0.
int StretchDIBits(CDC& dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const tagBITMAPINFO* info, unsigned usage, unsigned long rop);
int SetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, const void* bits, const tagBITMAPINFO* info,
              unsigned usage);
int SetDIBits(void* dc, CBitmap& bitmap, unsigned start, unsigned lines, const void* bits,
              const tagBITMAPINFO* info, unsigned usage);
int GetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, void* bits, tagBITMAPINFO* info, unsigned usage);

} // namespace qn
