// A drawing context meant to draw into a facade's image: drawing goes to a
// bitmap selected into it, copied back into the image when the context is
// released.  Its set-up is not built: CreateImageDC makes no device, so a
// context never draws and its release only forgets the facade.
#pragma once

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/DC.h"

#include <cstddef>

namespace qn {

class CGear;

class CImageDC : public CDC
{
public:
    CImageDC();
    CImageDC(CGear* gear, const tagRECT* rect);
    ~CImageDC() override;

    int CreateImageDC(CGear* gear, const tagRECT* rect);
    int DeleteImageDC();
    // Bytes of `rows` rows of the facade's DIB (0: all of them).
    long long GetDIBSize(int rows) const;
    // The first stored row for 0, else row `row` from the top.
    unsigned char* GetDIBBits(int row);
    // A line, a filled square of side `width` or one pixel in the colour.
    int Line(const tagRECT* rect, int width, unsigned colour);

    CGear* GetGear() const { return m_gear; }

private:
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr;
    unsigned char* m_copySource = nullptr;
    unsigned char* m_copyDestination = nullptr;
    std::size_t m_copySize = 0;
    CGear* m_gear = nullptr;
};

} // namespace qn
