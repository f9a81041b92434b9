#include "Mac/MacMFC/GDI/PaintDC.h"

namespace qn {

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPaintDC::CPaintDC(CWnd*) : CDC()
{
}

CPreviewDC::CPreviewDC() : CDC()
{
}

void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator)
{
    m_nScaleNum = nNumerator;
    m_nScaleDen = nDenominator;
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTopLeft)
{
    m_sizeTopLeft = sizeTopLeft;
}

void CPreviewDC::SetAttribDC(void* painter)
{
    CDC::SetAttribDC(painter);
}

int CPreviewDC::TextOut(int x, int y, const char* lpszString, int nCount)
{
    return ExtTextOut(x, y, 0, nullptr, lpszString, static_cast<unsigned int>(nCount), nullptr);
}

int CPreviewDC::GrayString(CBrush*, int (*)(void*, long long, int), long long lpData, int nCount, int x, int y, int,
                           int)
{
    return TextOut(x, y, reinterpret_cast<const char*>(lpData), nCount);
}

} // namespace qn
