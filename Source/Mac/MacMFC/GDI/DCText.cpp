// The drawing context's text output and measurement.
//
// Text positions are baseline origins.  The ascent is taken as the full font
// height, the descent as a quarter of it.
#include "Mac/MacMFC/GDI/DC.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

QPen TextPen(COLORREF crColor)
{
    return QPen(ToQColor(crColor));
}

// The bytes a call draws: count bytes (a negative count: up to the zero byte).
QByteArray TextBytes(const CFont& font, const char* lpszText, int nCount)
{
    const int length = font.IsMusicFont() ? std::max(nCount, 0) : gdi_detail::TextLength(lpszText, nCount);
    return QByteArray(lpszText, length);
}

int FontHeight(const CFont& font)
{
    return std::abs(font.GetLogFontRecord().lfHeight);
}

} // namespace

// --- Output --------------------------------------------------------------------------

int CDC::TextOut(int x, int y, const char* lpszString, int nCount)
{
    if (m_pCurrentFont == nullptr || lpszString == nullptr)
        return 0;
    const CFont& font = *m_pCurrentFont;
    const tagLOGFONTA& logFont = font.GetLogFontRecord();
    const QByteArray text = TextBytes(font, lpszString, nCount);
    const int measured = font.MeasureText(m_hDC, text.constData(), text.size());

    // Width scale: the font's average character width over the text's own.
    double scale = 1.0;
    if (logFont.lfWidth != 0 && measured > 0 && !text.isEmpty())
        scale = logFont.lfWidth / (static_cast<double>(measured) / text.size());

    const bool vertical = logFont.lfOrientation == 900;
    const CPoint origin = ToDevice(x, y);
    double px = origin.x;
    double py = origin.y;

    double along = 0.0;
    if ((m_nTextAlign & TA_CENTER) == TA_CENTER)
        along = measured * scale * 0.5;
    else if ((m_nTextAlign & TA_CENTER) == TA_RIGHT)
        along = measured * scale;
    if (vertical)
        py = std::trunc(py + along);
    else
        px = std::trunc(px - along);

    double across = 0.0;
    if ((m_nTextAlign & TA_BASELINE) == TA_TOP)
        across = FontHeight(font) * scale;
    else if ((m_nTextAlign & TA_BASELINE) == TA_BOTTOM)
        across = -(std::abs(logFont.lfHeight / 4) * scale);
    if (vertical)
        px = std::trunc(px + across);
    else
        py = std::trunc(py + across);

    if (m_hDC == nullptr)
        return 1;
    const QString drawn = font.TextToQString(text.constData(), text.size());
    if (font.IsMusicFont()) {
        m_hDC->setBrush(QBrush(ToQColor(m_crTextColor)));
        font.Apply(m_hDC);
        m_hDC->save();
        m_hDC->setPen(TextPen(m_crTextColor));
        font.DrawTextAt(m_hDC, px, py, text.constData(), text.size());
        m_hDC->restore();
        return 1;
    }

    m_hDC->save();
    m_hDC->setPen(TextPen(m_crTextColor));
    m_hDC->setFont(font.ToQFont(m_hDC->device()));
    m_hDC->save();
    m_hDC->scale(scale, 1.0);
    if (logFont.lfOrientation == 0) {
        m_hDC->drawText(QPointF(std::trunc(px / scale), py), drawn);
    } else if (vertical) {
        m_hDC->rotate(-90.0);
        m_hDC->translate(-py, px / scale);
        m_hDC->drawText(QPointF(0.0, 0.0), drawn);
    }
    m_hDC->restore();
    m_hDC->restore();
    return 1;
}

int CDC::DrawText(const char* lpszString, int nCount, tagRECT* lpRect, unsigned int nFormat)
{
    if (lpszString == nullptr || m_pCurrentFont == nullptr || lpRect == nullptr)
        return 0;
    const CFont& font = *m_pCurrentFont;
    CRect rect(*lpRect);
    rect.OffsetRect(m_ptViewportOrg);
    QByteArray text = TextBytes(font, lpszString, nCount);
    int width = font.MeasureText(m_hDC, text.constData(), text.size());

    if ((nFormat & DT_END_ELLIPSIS) != 0 && width > rect.Width()) {
        static const char kEllipsis[] = "...";
        const int ellipsisWidth = font.MeasureText(m_hDC, kEllipsis, 3);
        const int fitting =
            font.CalculateNumLettersInWidth(m_hDC, text.constData(), text.size(), rect.Width() - ellipsisWidth);
        text = text.left(fitting) + kEllipsis;
        width = font.MeasureText(m_hDC, text.constData(), text.size());
    }

    const bool clipped = (nFormat & DT_NOCLIP) == 0;
    if (clipped)
        ClipTemporarily(rect);

    int x = rect.left;
    if ((nFormat & DT_CENTER) != 0)
        x = (rect.left - width + rect.right) / 2;
    else if ((nFormat & DT_RIGHT) != 0)
        x = rect.right - width;
    const int height = FontHeight(font);
    int y = rect.top + (3 * height) / 4;
    if ((nFormat & DT_VCENTER) != 0)
        y = (rect.top + rect.bottom + height) / 2;
    else if ((nFormat & DT_BOTTOM) != 0)
        y = rect.bottom - height / 2;

    if (m_hDC != nullptr) {
        m_hDC->save();
        m_hDC->setBrush(QBrush(ToQColor(m_crBkColor)));
        m_hDC->setPen(TextPen(m_crTextColor));
        font.Apply(m_hDC);
        m_hDC->drawText(QPoint(x, y), font.TextToQString(text.constData(), text.size()));
        m_hDC->restore();
    }

    if (clipped)
        ApplyOwnClip();
    return 0;
}

int CDC::ExtTextOut(int x, int, unsigned int nOptions, const tagRECT* lpRect, const CString& str, int*)
{
    if (m_pCurrentFont == nullptr || lpRect == nullptr)
        return 0;
    const CFont& font = *m_pCurrentFont;
    CRect rect(*lpRect);
    rect.OffsetRect(m_ptViewportOrg);
    const bool clipped = (nOptions & ETO_CLIPPED) != 0;
    if (clipped)
        ClipTemporarily(rect);

    if (m_hDC != nullptr) {
        m_hDC->setBrush(QBrush(ToQColor(m_crTextColor)));
        font.Apply(m_hDC);
        m_hDC->save();
        m_hDC->setPen(TextPen(m_crTextColor));
        m_hDC->drawText(QPointF(x, rect.top + FontHeight(font)), font.TextToQString(str.GetString(), str.GetLength()));
        m_hDC->restore();
    }

    if (clipped)
        ApplyOwnClip();
    return 0;
}

// --- Measurement ---------------------------------------------------------------

CSize CDC::GetTextExtent(const char* lpszString, int nCount) const
{
    if (m_pCurrentFont == nullptr)
        return CSize(0, 0);
    return CSize(m_pCurrentFont->MeasureText(m_hDC, lpszString, nCount), FontHeight(*m_pCurrentFont));
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetOutputTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(const char* lpszString, int nCount) const
{
    if (m_pCurrentFont == nullptr)
        return CSize(0, 0);
    return CSize(m_pCurrentFont->MeasureText(m_hDC, lpszString, nCount),
                 m_pCurrentFont->GetLogFontRecord().lfHeight);
}

int CDC::GetTextMetrics(tagTEXTMETRICA* lpMetrics) const
{
    if (lpMetrics == nullptr || m_pCurrentFont == nullptr)
        return 0;
    const tagLOGFONTA& logFont = m_pCurrentFont->GetLogFontRecord();
    const QByteArray face(logFont.lfFaceName, gdi_detail::TextLength(logFont.lfFaceName, LF_FACESIZE));
    if (GenerateFontName(face.constData(), logFont.lfItalic != 0, logFont.lfWeight > FW_NORMAL).IsEmpty())
        return 0;

    const QPaintDevice* device = m_hDC != nullptr ? m_hDC->device() : nullptr;
    const QFontMetrics metrics(m_pCurrentFont->ToQFont(device), device);
    *lpMetrics = tagTEXTMETRICA{};
    lpMetrics->tmHeight = logFont.lfHeight;
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    lpMetrics->tmInternalLeading = std::max(0, metrics.ascent() + metrics.descent() - logFont.lfHeight);
    lpMetrics->tmExternalLeading = metrics.leading();
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    lpMetrics->tmWeight = logFont.lfWeight;
    lpMetrics->tmItalic = logFont.lfItalic;
    lpMetrics->tmUnderlined = logFont.lfUnderline;
    lpMetrics->tmStruckOut = logFont.lfStrikeOut;
    lpMetrics->tmPitchAndFamily = logFont.lfPitchAndFamily;
    lpMetrics->tmCharSet = 0;
    return 1;
}

int CDC::GetCharABCWidths(unsigned int nFirstChar, unsigned int nLastChar, _ABC* lpabc) const
{
    if (m_pCurrentFont == nullptr || lpabc == nullptr)
        return 0;
    if (nFirstChar > nLastChar)
        return 1;
    for (unsigned int code = nFirstChar;; ++code) {
        const char byte = static_cast<char>(code & 0xFF);
        _ABC& widths = lpabc[code - nFirstChar];
        widths.abcA = 0;
        widths.abcB = static_cast<unsigned int>(m_pCurrentFont->MeasureText(m_hDC, &byte, 1));
        widths.abcC = 0;
        if (code == nLastChar)
            break;
    }
    return 1;
}

} // namespace qn
