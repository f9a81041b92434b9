// Fonts: a LOGFONT record from which a Qt font is made whenever one is
// needed.  A font of character set 2 (SYMBOL_CHARSET) is the music font: its
// texts are measured and drawn through the music font's character mapping.
//
// The Qt font of the record at a device's resolution is kept once made, and
// so are the widths of the music font's texts, until the record changes:
// a score's paint draws thousands of glyphs in a few fonts, and making the
// Qt font and shaping each glyph to measure it again took most of the
// paint's time.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/GdiObject.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/LogFont.h"

#include <QtCore/QString>

#include <memory>

class QFont;
class QPaintDevice;

namespace qn {

class CDC;

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    // No handle until a Create call.
    CFont();
    ~CFont() override;

    // 0 for a null record.
    int CreateFontIndirect(const tagLOGFONTA* lpLogFont);
    int CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                   unsigned char bItalic, unsigned char bUnderline, unsigned char cStrikeOut,
                   unsigned char nCharSet, unsigned char nOutPrecision, unsigned char nClipPrecision,
                   unsigned char nQuality, unsigned char nPitchAndFamily, const char* lpszFacename);
    // Whole points at the context's vertical resolution; 0 without a context.
    int CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC);
    int CreatePointFontIndirect(const tagLOGFONTA* lpLogFont, CDC* pDC);
    // The record of a Qt font at a device's resolution; 0 without a device.
    int CreateFontIndirect(const QFont& font, const QPaintDevice* device);
    // ANSI_VAR_FONT and DEFAULT_GUI_FONT: Arial of height -10.
    int CreateStockObject(int nIndex) override;

    using CGdiObject::GetObject;
    // sizeof(LOGFONT) for a null buffer, 0 for a short one, else the record and 1.
    virtual int GetObject(int nCount, void* lpObject);
    int GetLogFont(tagLOGFONTA* pLogFont);
    const tagLOGFONTA& GetLogFontRecord() const { return m_logFont; }

    operator CFont*() const { return static_cast<CFont*>(m_hObject); }
    static CFont* FromHandle(CFont* hFont) { return hFont; }

    // The Qt font of the record at the device's vertical resolution.
    QFont ToQFont(const QPaintDevice* device) const;
    // Sets ToQFont of the painter's device as the painter's font.
    void Apply(void* painter) const;

    bool IsMusicFont() const { return m_logFont.lfCharSet == SYMBOL_CHARSET; }
    // The text as drawn in this font: the music font maps every one of count
    // bytes (nothing for a negative count); other fonts decode UTF-8 up to
    // count bytes or the first zero byte, whichever comes first (a negative
    // count: up to the zero byte).
    QString TextToQString(const char* lpszText, int nCount) const;
    // The horizontal advance of the text in whole pixels on the painter's device.
    int MeasureText(void* painter, const char* lpszText, int nCount) const;
    // Draws the text with its baseline's left end at (x, y) in the painter's
    // pen, the picture QPainter::drawText gives.  On a raster device (the
    // screen, an image) the glyphs are shaped once and kept by the text's
    // bytes; on others (a PDF, an SVG, a recording) the text is drawn as
    // text.  The painter's font is not changed.
    void DrawTextAt(void* painter, double x, double y, const char* lpszText, int nCount) const;
    // The bytes of the longest prefix (ending on a whole character) whose
    // width does not exceed nMaxWidth.
    int CalculateNumLettersInWidth(void* painter, const char* lpszText, int nCount, int nMaxWidth) const;

private:
    struct Kept;

    void SetFaceName(const char* lpszFaceName);
    void SetFaceName(const QByteArray& faceName);
    // The record changed: what was kept of it is made again when next asked.
    void ForgetKept();
    // The kept Qt font at the device's resolution, made when first asked.
    const QFont& KeptQFont(Kept& kept, const QPaintDevice* device) const;

    tagLOGFONTA m_logFont;
    // Made on the first measurement or paint.
    mutable std::unique_ptr<Kept> m_pKept;
};

// "<face> Bold Italic", "<face> Italic", "<face> Bold" or the face alone.
CString GenerateFontName(const char* lpszFace, bool bItalic, bool bBold);

namespace gdi_detail {
// The number of bytes of a text: count bytes, cut at the first zero byte; a
// negative count: up to the zero byte.  0 for a null text.
int TextLength(const char* lpszText, int nCount);
// The device's vertical resolution (72 without a device).
int DpiY(const QPaintDevice* device);
} // namespace gdi_detail

} // namespace qn
