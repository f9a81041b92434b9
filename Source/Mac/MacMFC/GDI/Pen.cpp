#include "Mac/MacMFC/GDI/Pen.h"

namespace qn {

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

namespace {
constexpr float kThinnestPen = 0.9f;
}

COLORREF gdi_detail::ColourFromComponents(float red, float green, float blue)
{
    const auto part = [](float component) { return static_cast<COLORREF>(static_cast<int>(component * 256.0f)); };
    return part(red) + part(green) * 256 + part(blue) * 65536;
}

CPen::CPen(int, int, const tagLOGBRUSH*, int, const unsigned int*) {}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

void CPen::Describe(int nPenStyle, int nWidth, COLORREF crColor)
{
    m_fRed = gdi_detail::StoredComponent(GetRValue(crColor));
    m_fGreen = gdi_detail::StoredComponent(GetGValue(crColor));
    m_fBlue = gdi_detail::StoredComponent(GetBValue(crColor));
    m_fWidth = static_cast<float>(nWidth) > kThinnestPen ? static_cast<float>(nWidth) : kThinnestPen;
    m_nStyle = nPenStyle;
    m_qPen = QPen(ToQColor(crColor));
    m_qPen.setWidthF(m_fWidth);
}

int CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    Describe(nPenStyle, nWidth, crColor);
    SetCreated();
    return 1;
}

int CPen::CreatePen(int, int, const tagLOGBRUSH*, int, const unsigned int*)
{
    return 0;
}

int CPen::CreatePenIndirect(tagLOGPEN* lpLogPen)
{
    if (lpLogPen == nullptr)
        return 0;
    Describe(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
    return 1;
}

int CPen::CreateStockObject(int nIndex)
{
    if (nIndex != NULL_PEN)
        return 0;
    m_nStyle = PS_NULL;
    SetCreated();
    return 1;
}

int CPen::GetLogPen(tagLOGPEN* pLogPen)
{
    if (pLogPen == nullptr)
        return 0;
    pLogPen->lopnStyle = static_cast<unsigned int>(m_nStyle);
    const int width = static_cast<int>(m_fWidth);
    pLogPen->lopnWidth = {width, width};
    pLogPen->lopnColor = gdi_detail::ColourFromComponents(m_fRed, m_fGreen, m_fBlue);
    return 1;
}

int CPen::GetExtLogPen(tagEXTLOGPEN*)
{
    return 0;
}

} // namespace qn
