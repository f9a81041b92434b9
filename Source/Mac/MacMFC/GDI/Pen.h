// Pens: a Windows pen description beside the Qt pen that draws it.
//
// The Qt pen is always a solid line of the pen's colour and width; the style
// is kept only for the drawing context's Rectangle, which draws no outline
// with PS_NULL.  Widths below one become 0.9-pixel pens.
#pragma once

#include "Mac/MacMFC/GDI/GdiObject.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <QtGui/QPen>

namespace qn {

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    // A default Qt pen and no handle; a Create call must follow.
    CPen() = default;
    CPen(int nPenStyle, int nWidth, const tagLOGBRUSH* pLogBrush, int nStyleCount, const unsigned int* lpStyle);
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    int CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    // Not made: 0.
    int CreatePen(int nPenStyle, int nWidth, const tagLOGBRUSH* pLogBrush, int nStyleCount,
                  const unsigned int* lpStyle);
    // Takes style, x width and colour from the record; does not set the handle.
    int CreatePenIndirect(tagLOGPEN* lpLogPen);
    // NULL_PEN makes a pen whose style is PS_NULL; other indexes give 0.
    int CreateStockObject(int nIndex) override;

    // Width truncated to whole pixels; colour rebuilt from the stored components.
    int GetLogPen(tagLOGPEN* pLogPen);
    int GetExtLogPen(tagEXTLOGPEN* pLogPen);

    operator CPen*() const { return static_cast<CPen*>(m_hObject); }
    static CPen* FromHandle(CPen* hPen) { return hPen; }

    const QPen& GetQPen() const { return m_qPen; }
    int GetStyle() const { return m_nStyle; }
    float GetWidth() const { return m_fWidth; }

private:
    void Describe(int nPenStyle, int nWidth, COLORREF crColor);

    // Each colour component divided by 256.
    float m_fRed = 0.0f;
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
    float m_fWidth = 0.9f;
    int m_nStyle = PS_SOLID;
    QPen m_qPen;
};

namespace gdi_detail {
// A component stored as value / 256, and the colour rebuilt from three of them.
inline float StoredComponent(unsigned char value) { return static_cast<float>(value) / 256.0f; }
COLORREF ColourFromComponents(float red, float green, float blue);
} // namespace gdi_detail

} // namespace qn
