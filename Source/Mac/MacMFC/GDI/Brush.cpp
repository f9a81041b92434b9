#include "Mac/MacMFC/GDI/Brush.h"

#include "Mac/MacMFC/GDI/Pen.h"

namespace qn {

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(CBitmap*) {}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int, COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

int CBrush::CreateSolidBrush(COLORREF crColor)
{
    m_qBrush.setStyle(Qt::SolidPattern);
    m_qBrush.setColor(ToQColor(crColor));
    m_fRed = gdi_detail::StoredComponent(GetRValue(crColor));
    m_fGreen = gdi_detail::StoredComponent(GetGValue(crColor));
    m_fBlue = gdi_detail::StoredComponent(GetBValue(crColor));
    SetCreated();
    return 1;
}

int CBrush::CreateHatchBrush(int, COLORREF)
{
    return 0;
}

int CBrush::CreateBrushIndirect(const tagLOGBRUSH*)
{
    return 0;
}

int CBrush::CreatePatternBrush(CBitmap*)
{
    return 0;
}

int CBrush::CreateDIBPatternBrush(void*, unsigned int)
{
    return 0;
}

int CBrush::CreateDIBPatternBrush(const void*, unsigned int)
{
    return 0;
}

int CBrush::CreateSysColorBrush(int)
{
    return 0;
}

int CBrush::GetLogBrush(tagLOGBRUSH* pLogBrush)
{
    constexpr int kRecordSize = static_cast<int>(sizeof(tagLOGBRUSH));
    if (pLogBrush == nullptr)
        return kRecordSize;
    pLogBrush->lbStyle = BS_SOLID;
    pLogBrush->lbColor = gdi_detail::ColourFromComponents(m_fRed, m_fGreen, m_fBlue);
    pLogBrush->lbHatch = 0;
    return kRecordSize;
}

} // namespace qn
