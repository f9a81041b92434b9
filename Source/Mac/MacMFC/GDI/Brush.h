// Brushes: solid colours only.  Hatches and patterns are not made; a brush
// without a colour is an empty Qt brush.
#pragma once

#include "Mac/MacMFC/GDI/GdiObject.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <QtGui/QBrush>

namespace qn {

class CBitmap;

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    // An empty Qt brush and no handle.
    CBrush() = default;
    explicit CBrush(CBitmap* pBitmap);
    // A solid brush of the colour; the hatch style is ignored.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);

    int CreateSolidBrush(COLORREF crColor);
    // Not made: 0, and the brush stays as it was.
    int CreateHatchBrush(int nIndex, COLORREF crColor);
    int CreateBrushIndirect(const tagLOGBRUSH* lpLogBrush);
    int CreatePatternBrush(CBitmap* pBitmap);
    int CreateDIBPatternBrush(void* hPackedDIB, unsigned int nUsage);
    int CreateDIBPatternBrush(const void* lpPackedDIB, unsigned int nUsage);
    int CreateSysColorBrush(int nIndex);

    // A solid description of the stored colour; sizeof(tagLOGBRUSH) in every case.
    int GetLogBrush(tagLOGBRUSH* pLogBrush);

    operator CBrush*() const { return static_cast<CBrush*>(m_hObject); }
    static CBrush* FromHandle(CBrush* hBrush) { return hBrush; }

    const QBrush& GetQBrush() const { return m_qBrush; }

private:
    float m_fRed = 0.0f;
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
    QBrush m_qBrush;
};

} // namespace qn
