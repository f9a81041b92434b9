// The score drawing context: the texts of pages and lines in the score's
// text styles: staff names, the title and composer of a page, and lyric
// syllables with their extender and hyphen rows.  Each is a text block
// drawn by the text block drawer with its style's colour pushed on the
// text-colour stack and taken off again.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <algorithm>
#include <climits>
#include <string>

namespace qn {

namespace {

// Small staff names are drawn at this part of the zoom.
constexpr double kSmallNameScale = 0.75;
// The raise of a lyric line counts eighths of a text height.
constexpr int kRaiseParts = 8;

// A layout length in device pixels, toward zero, kept in the int range.
int ZoomedLength(double u, double zoom)
{
    const double device = u * zoom / 100.0;
    return static_cast<int>(std::clamp(device, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The colour of a style: style 0's when the table is shorter, black
// without a table.
unsigned StyleColour(const CETextStyleMgr* styles, int style)
{
    if (styles == nullptr)
        return 0;
    return styles->GetAt(style < styles->GetSize() ? style : 0).colour;
}

// Draws the block with its top left at (x, y) in the colour.
void DrawInColour(CScoreDC& dc, CTextDataDrawer& drawer, int x, int y, unsigned colour)
{
    dc.SetTextColor(colour);
    drawer.Draw(x, y);
    dc.RestoreTextColor(1);
}

// A heading of the current page in a style: standing on y below the page's
// top margin, centred on the page or right-aligned at its right margin.
void DrawHeading(CScoreDC& dc, int y, const CString& text, int style, bool centred)
{
    const CDCPageInfo* page = dc.GetPageInfo(dc.GetCurrentPageIndex());
    CETextStyleMgr* styles = dc.GetTextStyleMgr();
    if (dc.GetDC() == nullptr || page == nullptr || styles == nullptr)
        return;
    const double zoom = dc.GetZoom();
    const CTextData block(text, style);
    CTextDataDrawer drawer(dc.GetDC(), &block, styles, zoom, false);
    const int w = drawer.GetLineWidth(0);
    const int h = drawer.GetTextHeight();
    const int top = ZoomedLength(static_cast<double>(y) + page->m_rect.top + page->m_nTopMargin, zoom) - h;
    const int left =
        centred ? ZoomedLength((static_cast<double>(page->m_rect.left) + page->m_rect.right) / 2, zoom) - w / 2
                : ZoomedLength(static_cast<double>(page->m_rect.right) - page->m_nRightMargin, zoom) - w;
    DrawInColour(dc, drawer, left, top, StyleColour(styles, style));
}

} // namespace

// ---------------------------------------------------------------------------
// Staff names, title and composer

void CScoreDC::DrawStaffName(CENFStaff* staff, const CString& name, int x, bool small)
{
    if (m_pDC == nullptr)
        return;
    const int page = SetCurrentStaff(staff).first;
    const CDCStaffInfo* info = CurrentStaffInfo();
    const CDCPageInfo* pageInfo = GetPageInfo(page);
    if (info == nullptr || pageInfo == nullptr || m_pTextStyles == nullptr)
        return;
    const CTextData text(name, kPartNameStyle);
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, small ? m_fZoom * kSmallNameScale : m_fZoom, false);
    const int h = drawer.GetTextHeight();
    const int left = ZoomedLength(static_cast<double>(x) + pageInfo->m_rect.left, m_fZoom);
    const int centre =
        (2 * info->m_nTop + ((info->m_nTopPitch - info->m_nBottomPitch) / 2) * info->m_nLineDistance) / 2;
    DrawInColour(*this, drawer, left, centre - h / 2, StyleColour(m_pTextStyles, kPartNameStyle));
}

void CScoreDC::DrawTitle(int y, const CString& text)
{
    DrawHeading(*this, y, text, kTitleStyle, true);
}

void CScoreDC::DrawComposer(int y, const CString& text)
{
    DrawHeading(*this, y, text, kComposerStyle, false);
}

// ---------------------------------------------------------------------------
// Lyrics

int CScoreDC::GetLyricPositionToDraw(int pitchEx, int line, int raise)
{
    const CTextData empty(CString(), kLyricStyle);
    const CTextDataDrawer drawer(m_pDC, &empty, m_pTextStyles, m_fZoom, false);
    const long long h = drawer.GetTextHeight();
    const double y = static_cast<double>(line) * h + (GetScaledPosForPitchExF(pitchEx) - (raise * h) / kRaiseParts);
    return static_cast<int>(std::clamp(y, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void CScoreDC::DrawLyricSyllabe(int x, int basePos, int line, int lineCount, const CString& text)
{
    if (m_pDC == nullptr || m_pTextStyles == nullptr || CurrentStaffInfo() == nullptr)
        return;
    const int y = GetLyricPositionToDraw(basePos, line, lineCount);
    const CTextData block(text, kLyricStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, m_fZoom, false);
    DrawInColour(*this, drawer, DeviceX(x), y, m_bBlackPrint ? 0 : StyleColour(m_pTextStyles, kLyricStyle));
}

CScoreDC::LyricFillRow CScoreDC::GetLyricFillRow(int deviceFrom, int deviceTo, int width, bool snap)
{
    if (width <= 0)
        return {deviceFrom, 0};
    const long long e = deviceFrom;
    const long long s = deviceTo;
    const long long start = snap ? e + width - e % width : e;
    const long long end = snap ? s - s % width : s;
    const long long copies = (end - start) / width + 1;
    const long long shown = std::clamp(copies, 0LL, static_cast<long long>(kMostLyricFillCopies));
    return {static_cast<int>(std::clamp(start, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX))),
            static_cast<int>(shown)};
}

void CScoreDC::DrawLyricUnderline(int xLeft, int xRight, int basePos, int line, int lineCount, const CString& text,
                                  bool snap)
{
    if (m_pDC == nullptr || m_pTextStyles == nullptr || CurrentStaffInfo() == nullptr)
        return;
    const int y = GetLyricPositionToDraw(basePos, line, lineCount);
    const CTextData one(text, kLyricStyle);
    const int w = CTextDataDrawer(m_pDC, &one, m_pTextStyles, m_fZoom, false).GetLineWidth(0);
    const LyricFillRow row = GetLyricFillRow(DeviceX(xLeft), DeviceX(xRight), w, snap);
    if (row.copies <= 0)
        return;
    std::string fill;
    fill.reserve(static_cast<std::size_t>(row.copies) * static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < row.copies; ++i)
        fill.append(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const CTextData block(CString(fill.c_str()), kLyricStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, m_fZoom, false);
    DrawInColour(*this, drawer, row.start, y, m_bBlackPrint ? 0 : StyleColour(m_pTextStyles, kLyricStyle));
}

} // namespace qn
