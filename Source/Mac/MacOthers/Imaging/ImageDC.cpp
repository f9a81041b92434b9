#include "Mac/MacOthers/Imaging/ImageDC.h"

#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <cstring>

namespace qn {

CImageDC::CImageDC() = default;

CImageDC::CImageDC(CGear* gear, const tagRECT*) : m_gear(gear) {}

CImageDC::~CImageDC()
{
    DeleteImageDC();
}

int CImageDC::CreateImageDC(CGear*, const tagRECT*)
{
    return 0;
}

int CImageDC::DeleteImageDC()
{
    if (GetSafeHdc() != nullptr && m_gear != nullptr && m_gear->GetDIBBitmapPtr() != nullptr) {
        SelectObject(m_previous);
        if (m_copySource != nullptr && m_copyDestination != nullptr)
            std::memcpy(m_copyDestination, m_copySource, m_copySize);
        m_bitmap.DeleteObject();
        DeleteDC();
        m_previous = nullptr;
        m_copySource = nullptr;
        m_copyDestination = nullptr;
        m_copySize = 0;
    }
    m_gear = nullptr;
    return 1;
}

long long CImageDC::GetDIBSize(int rows) const
{
    if (m_gear == nullptr || m_gear->GetDIBPtr() == nullptr)
        return 0;
    const tagBITMAPINFOHEADER& header = m_gear->GetDIBPtr()->bmiHeader;
    if (rows == 0)
        rows = header.biHeight;
    return static_cast<long long>(rows) * DibRowSize(header.biWidth, header.biBitCount);
}

unsigned char* CImageDC::GetDIBBits(int row)
{
    if (m_gear == nullptr || m_gear->GetDIBPtr() == nullptr)
        return nullptr;
    tagBITMAPINFOHEADER& header = m_gear->GetDIBPtr()->bmiHeader;
    if (header.biClrUsed == 0 && header.biBitCount <= 8)
        header.biClrUsed = 1u << header.biBitCount;
    unsigned char* start = reinterpret_cast<unsigned char*>(m_gear->GetDIBPtr()) + 40 + 4LL * header.biClrUsed;
    if (row == 0)
        return start;
    return start + static_cast<long long>(header.biHeight - 1 - row) * DibRowSize(header.biWidth, header.biBitCount);
}

int CImageDC::Line(const tagRECT* rect, int width, unsigned colour)
{
    CPen pen(0, width, colour);
    CPen* previous = SelectObject(&pen);
    if (rect->left != rect->right || rect->top != rect->bottom) {
        MoveTo(rect->left, rect->top);
        LineTo(rect->right, rect->bottom);
    } else if (width > 1) {
        FillSolidRect(rect->left - width / 2, rect->top - width / 2, width, width, colour);
    } else {
        SetPixel(rect->left, rect->top, colour);
    }
    SelectObject(previous);
    return 1;
}

} // namespace qn
