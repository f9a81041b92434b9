#include "Recognition/Page/LocMultimeasureRest.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Symbols/StaveLines.h"
#include "Recognition/Text/TextOcr.h"
#include "Recognition/ocr/OCRInfo.h"

#include <algorithm>

namespace qn {

CLocMultimeasureRest::CLocMultimeasureRest(CRLE& rle, StaveDescr& stave, CRecogRoutines& context,
                                           vireo::Vireo& vireo)
    : m_rle(rle), m_stave(stave), m_context(context), m_vireo(vireo)
{
    m_cut.lineCount = 5;
    m_cut.extra = 0;
}

int CLocMultimeasureRest::LineThickness() const
{
    return StaveLineThickness(m_stave);
}

int CLocMultimeasureRest::BarThickness() const
{
    const int n = m_stave.cuts[0].lineCount;
    const int t3 = n > 0 ? 3 * m_stave.lineThickness / n : 0;
    return t3 > 0 ? t3 : 3 * LineThickness();
}

bool CLocMultimeasureRest::PrepareCut(const CRect& measure)
{
    if (m_stave.cuts[0].lineCount != 5)
        return false;
    m_cut = StaveVCut{};
    m_cut.x = (measure.left + measure.right) / 2;
    m_cut.lineCount = 5;
    m_cut.extra = 0;
    CStaffCuts::GetStaveCutForDescr(&m_cut, &m_stave);
    return m_cut.lineCount == 5;
}

bool CLocMultimeasureRest::Recognize(const CRect& measure)
{
    m_number = 0;
    m_numberRect = CRect(0, 0, 0, 0);
    if (!PrepareCut(measure) || !RecognizeSymbol(measure))
        return false;
    RecognizeNumber(measure);
    return true;
}

bool CLocMultimeasureRest::RecognizeSymbol(const CRect& measure)
{
    const int y1 = m_cut.lineY[1], y2 = m_cut.lineY[2], y3 = m_cut.lineY[3];
    m_rect.top = y1;
    m_rect.bottom = y3;
    int start = measure.left;
    for (;;) {
        m_rect.left = m_rect.right = start;
        const double b = FindBeginning(y2, measure.right, y1, y3);
        if (b >= 0.33) {
            const double m = FindMiddle(y2, measure.right, y1, y3);
            if (m >= 0.4) {
                const double e = FindEnding(y2, measure.right, y1, y3);
                if (e >= 0.5 && 0.3 * b + 0.4 * m + 0.3 * e >= 0.47)
                    return true;
            }
        }
        if (m_rect.right > measure.right)
            return false;
        // Every attempt moves on by at least one column.
        start = std::max<int>(m_rect.right, start + 1);
    }
}

double CLocMultimeasureRest::FindBeginning(int y, int xEnd, int top, int bottom)
{
    const int t = LineThickness();
    const auto stroke = [&](int x) {
        const PixelRun run = ColRunAt(m_rle, x, y);
        return run.black && run.start >= top - t && run.start <= top + t && run.end >= bottom - t &&
               run.end <= bottom + t + 2;
    };
    const int searchStart = m_rect.left;
    int x = m_rect.left;
    while (x <= xEnd && !stroke(x))
        ++x;
    if (x > xEnd) {
        m_rect.left = xEnd + 1;
        m_rect.right = xEnd + 2;
        return 0.0;
    }
    m_rect.left = x;
    m_rect.right = x + 1;
    while (m_rect.left > searchStart) {
        const PixelRun run = ColRunAt(m_rle, m_rect.left - 1, y);
        if (!run.black || run.Length() <= t + 1)
            break;
        --m_rect.left;
    }
    while (m_rect.right <= xEnd && stroke(m_rect.right))
        ++m_rect.right;
    return static_cast<double>(m_rect.right - x) / (m_rect.right - m_rect.left);
}

double CLocMultimeasureRest::FindMiddle(int y, int xEnd, int top, int bottom)
{
    if (m_rect.right >= xEnd)
        return 0.0;
    const int t = LineThickness();
    const int t3 = BarThickness();
    int good = 0;
    int bad = 0;
    for (int x = m_rect.right; x < xEnd; ++x) {
        const PixelRun run = ColRunAt(m_rle, x, y);
        if (!run.black)
            break;
        if (run.Length() <= t + 2)
            return 0.0;
        if (good > 0 && (run.end >= bottom - t || run.start <= top + t))
            break;
        if (run.start >= (top + y) / 2 && run.end <= (y + bottom) / 2 && run.Length() >= t3)
            ++good;
        else
            ++bad;
        m_rect.right = x + 1;
    }
    return good > 0 ? static_cast<double>(good) / (good + bad) : 0.0;
}

double CLocMultimeasureRest::FindEnding(int y, int xEnd, int top, int bottom)
{
    if (m_rect.right > xEnd)
        return 0.0;
    const int t = LineThickness();
    int points = 0;
    int columns = 0;
    for (int x = m_rect.right; x <= xEnd; ++x) {
        const PixelRun run = ColRunAt(m_rle, x, y);
        if (!run.black || run.Length() <= t + 2)
            break;
        const bool starts = run.start >= top - t && run.start <= top + t;
        const bool ends = run.end >= bottom - t && run.end <= bottom + t;
        points += (starts ? 1 : 0) + (ends ? 1 : 0);
        ++columns;
        m_rect.right = x + 1;
    }
    return points != 0 ? 0.5 * points / columns : 0.0;
}

CRect CLocMultimeasureRest::NumberRect(const CRect& measure) const
{
    const int w = m_rect.right - m_rect.left;
    return CRect(m_rect.left + w / 4, measure.top, m_rect.right - w / 4, m_cut.lineY[0]);
}

void CLocMultimeasureRest::CorrectNumberRect(CRect& rect) const
{
    const int width = rect.right - rect.left;
    while (rect.top > 0 && RowBlackCount(m_rle, rect.top - 1, rect.left, rect.right) >= 0.1 * width)
        --rect.top;
    while (rect.bottom > 0 && rect.bottom > rect.top &&
           RowBlackCount(m_rle, rect.bottom - 1, rect.left, rect.right) >= 0.9 * width)
        --rect.bottom;
    rect.top = rect.top < 5 ? 0 : rect.top - 5;
}

int CLocMultimeasureRest::GetNumberFromOcrChar(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case 'B': return 9;
    case 'I':
    case 'l':
    case 't': return 1;
    case 'O': return 0;
    case 'g': return 3;
    default: return -1;
    }
}

int CLocMultimeasureRest::NumberFromResults(const std::list<COCRInfo>& results)
{
    int number = 0;
    for (const COCRInfo& r : results) {
        int digit = r.Recognized.IsEmpty() ? -1 : GetNumberFromOcrChar(r.Recognized.GetAt(0));
        if (digit < 0)
            digit = r.Alternative.IsEmpty() ? -1 : GetNumberFromOcrChar(r.Alternative.GetAt(0));
        if (digit < 0)
            continue;
        // A count past four digits is no count a page prints: it stops growing.
        if (number > kMaxCount / 10)
            break;
        number = number * 10 + digit;
    }
    return number;
}

bool CLocMultimeasureRest::RecognizeNumber(const CRect& measure)
{
    CRect rect = NumberRect(measure);
    CorrectNumberRect(rect);
    m_numberRect = rect;
    m_number = 0;
    {
        std::unique_ptr<CTextOcr> ocr = CTextOcr::createOcrEngine(m_vireo, nullptr);
        ocr->RecognizeInRect(m_context.images, rect);
        m_number = NumberFromResults(ocr->GetResults());
    }
    if (m_number == 0) {
        m_number = kUnreadCount;
        return false;
    }
    return true;
}

} // namespace qn
