#include "Score/Drawing/TextDataDrawer.h"

#include "Mac/MacMFC/Core/Utf8Steps.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Score/Chunks/TextData.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qn {

namespace {

constexpr unsigned kAlignBottomCentre = TA_BOTTOM | TA_CENTER;
constexpr unsigned kAlignBottomLeft = TA_BOTTOM | TA_LEFT;
constexpr int kRehearsalFrameAttribute = 1;
constexpr int kLineEnd = INT_MAX;

int Truncate(double value)
{
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

CTextDataDrawer::CTextDataDrawer(CDC* dc, const CTextData* text, const CETextStyleMgr* styles, double zoom,
                                 bool centred)
    : m_pDC(dc), m_pText(text), m_fZoom(zoom), m_bCentred(centred)
{
    if (m_pDC == nullptr) {
        m_pOwnDC = std::make_unique<CDC>();
        m_pDC = m_pOwnDC.get();
    }
    if (styles != nullptr && text != nullptr) {
        m_pStyle = &styles->GetAt(text->GetStyle());
        m_logFont = m_pStyle->font;
    }
    const std::int64_t height = static_cast<std::int64_t>(m_logFont.lfHeight) * 127;
    m_logFont.lfHeight = Truncate(static_cast<double>(height) * m_fZoom * 0.75 / 100.0);
    m_nLineHeight = m_logFont.lfHeight == INT_MIN ? INT_MAX : -m_logFont.lfHeight;
    if (m_pStyle != nullptr)
        m_font.CreateFontIndirect(&m_logFont);
}

CTextDataDrawer::~CTextDataDrawer() = default;

CTextDataDrawer::FontUse::FontUse(const CTextDataDrawer& drawer) : m_drawer(drawer)
{
    if (m_drawer.m_nFontUsage++ == 0)
        m_drawer.m_pReplacedFont = m_drawer.m_pDC->SelectObject(const_cast<CFont*>(&m_drawer.m_font));
}

CTextDataDrawer::FontUse::~FontUse()
{
    if (--m_drawer.m_nFontUsage == 0)
        m_drawer.m_pDC->SelectObject(m_drawer.m_pReplacedFont);
}

CString CTextDataDrawer::LineText(int line) const
{
    if (m_pText == nullptr || m_pText->GetLineCount() == 0)
        return CString();
    return m_pText->GetLine(std::clamp(line, 0, m_pText->GetLineCount() - 1));
}

int CTextDataDrawer::MeasureBytes(const CString& text, int bytes) const
{
    if (m_pStyle == nullptr || bytes <= 0)
        return 0;
    return m_pDC->GetTextExtent(text.GetString(), std::min(bytes, text.GetLength())).cx;
}

void CTextDataDrawer::Draw(int x, int y)
{
    if (m_pStyle == nullptr)
        return;
    const FontUse use(*this);
    m_pDC->SetTextAlign(m_bCentred ? kAlignBottomCentre : kAlignBottomLeft);
    m_pDC->SetBkMode(TRANSPARENT);
    const int lines = m_pText->GetLineCount();
    for (int i = 0; i < lines; ++i)
        DrawTextLine(i, x, Truncate(y + static_cast<double>(i + 1) * m_nLineHeight));
    if ((m_pStyle->attributes & kRehearsalFrameAttribute) != 0)
        DrawRehearsalFrame(x, y);
}

void CTextDataDrawer::DrawTextLine(int line, int x, int y)
{
    if (m_pStyle == nullptr)
        return;
    const FontUse use(*this);
    const CString text = LineText(line);
    m_pDC->TextOut(x, y, text.GetString(), text.GetLength());
}

void CTextDataDrawer::DrawRehearsalFrame(int x, int y)
{
    CPen pen(PS_SOLID, Truncate(2 * m_fZoom), 0);
    CBrush empty;  // no style: no fill
    CPen* oldPen = m_pDC->SelectObject(&pen);
    CBrush* oldBrush = m_pDC->SelectObject(&empty);
    const int margin = Truncate(6 * m_fZoom);
    int widest = 0;
    const int lines = m_pText->GetLineCount();
    for (int i = 0; i < lines; ++i)
        widest = std::max(widest, GetLineWidthFast(i));
    m_pDC->Rectangle(x - margin, y - margin, Truncate(static_cast<double>(x) + margin + widest),
                     Truncate(static_cast<double>(y) + margin + static_cast<double>(lines) * m_nLineHeight));
    m_pDC->SelectObject(oldBrush);
    m_pDC->SelectObject(oldPen);
}

int CTextDataDrawer::GetXCarretPos(int line, int column) const
{
    const FontUse use(*this);
    const CString text = LineText(line);
    return MeasureBytes(text, std::min(column, text.GetLength()));
}

int CTextDataDrawer::GetLineWidth(int line) const
{
    return GetXCarretPos(line, LineText(line).GetLength());
}

int CTextDataDrawer::GetLineWidthFast(int line) const
{
    const FontUse use(*this);
    const CString text = LineText(line);
    return MeasureBytes(text, text.GetLength());
}

int CTextDataDrawer::GetTextWidth() const
{
    int widest = 0;
    const int lines = m_pText != nullptr ? m_pText->GetLineCount() : 0;
    for (int i = 0; i < lines; ++i)
        widest = std::max(widest, GetLineWidth(i));
    return widest;
}

int CTextDataDrawer::GetTextWidthFast() const
{
    int widest = 0;
    const int lines = m_pText != nullptr ? m_pText->GetLineCount() : 0;
    for (int i = 0; i < lines; ++i)
        widest = std::max(widest, GetLineWidthFast(i));
    return widest;
}

int CTextDataDrawer::GetTextHeight() const
{
    if (m_pText == nullptr)
        return 0;
    return Truncate(static_cast<double>(m_pText->GetLineCount()) * m_nLineHeight);
}

void CTextDataDrawer::GetCarretPosForPoint(int x, int y, int& column, int& line) const
{
    // A style of height 0 (or a zoom that truncates it to 0) has one line.
    line = m_nLineHeight != 0 ? y / m_nLineHeight : 0;
    const FontUse use(*this);
    const CString text = LineText(line);
    column = -1;
    if (x <= 0)
        return;
    // Whole characters only: the column never falls inside one.
    const int length = text.GetLength();
    column = 0;
    while (column < length) {
        const int next = Utf8NextCharacter(text.GetString(), length, column);
        if (MeasureBytes(text, next) >= x)
            break;
        column = next;
    }
}

int CTextDataDrawer::SelectionTop(int y, int line) const
{
    return Truncate(static_cast<double>(y) + m_nLineHeight / 10 + static_cast<double>(m_nLineHeight) * (line + 1.0));
}

void CTextDataDrawer::DrawCarret(int x, int y, int column, int line, bool show)
{
    const COLORREF colour = show ? 0 : 0xFFFFFFFFu;
    const int oldMode = m_pDC->SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    CPen* oldPen = m_pDC->SelectObject(&pen);
    CBrush* oldBrush = m_pDC->SelectObject(&brush);
    const int top = SelectionTop(y, line);
    const int bottom = top - m_nLineHeight - m_nLineHeight / 5;
    const int cx = x + GetXCarretPos(line, column) - 1;
    m_pDC->MoveTo(cx, top);
    m_pDC->LineTo(cx, bottom);
    m_pDC->MoveTo(cx + 1, top);
    m_pDC->LineTo(cx + 1, bottom);
    m_pDC->SelectObject(oldBrush);
    m_pDC->SelectObject(oldPen);
    m_pDC->SetROP2(oldMode);
}

void CTextDataDrawer::DrawSelectionLine(CDC* dc, int x, int y, int line, int from, int to) const
{
    const int top = SelectionTop(y, line);
    const int bottom = top - m_nLineHeight - m_nLineHeight / 5;
    dc->Rectangle(x - 1 + GetXCarretPos(line, from), top, x - 1 + GetXCarretPos(line, to), bottom);
}

void CTextDataDrawer::DrawSelection(CDC* dc, int x, int y, int startColumn, int startLine, int endColumn,
                                    int endLine) const
{
    if (dc == nullptr)
        return;
    const FontUse use(*this);
    if (startLine == endLine) {
        DrawSelectionLine(dc, x, y, startLine, startColumn, endColumn);
        return;
    }
    DrawSelectionLine(dc, x, y, startLine, startColumn, kLineEnd);
    for (int line = startLine + 1; line < endLine; ++line)
        DrawSelectionLine(dc, x, y, line, 0, kLineEnd);
    DrawSelectionLine(dc, x, y, endLine, 0, endColumn);
}

} // namespace qn
