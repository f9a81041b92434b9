// The jump marks near the left edge of each measure: the band's columns
// taller than a line distance cut into strips, each strip's rows into
// candidates, each candidate grown to its ink and classified as a segno, a
// coda or neither; a coda also needs the vertical stroke through its centre.
#include "Recognition/Notes/InkImage.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/JumpsRecognizer.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

long long Area(const CRect& r)
{
    return static_cast<long long>(std::max(0, r.right - r.left)) * std::max(0, r.bottom - r.top);
}

bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether some column from the centre's x - 3 to x + 2 has a vertical black
// run through the centre's row longer than 0.8 of the box's width.
bool HasCentralStroke(const CRLE& rle, const CRect& r)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const double limit = 0.8 * (r.right - r.left);
    for (int x = cx - 3; x <= cx + 2; ++x) {
        int a = 0, b = 0;
        if (!noteimage::VSection(rle, x, cy, a, b) && b - a > limit)
            return true;
    }
    return false;
}

} // namespace

void CLocPage::FindJumps(StaveDescr* stave, QNRECT* measure, short**, int* lastX, int k, tagBITMAPINFO* bitmap)
{
    if (stave == nullptr || measure == nullptr || lastX == nullptr || m_pRLE == nullptr ||
        m_pRLE->colRuns == nullptr || m_pRLE->rowRuns == nullptr)
        return;
    const CRLE& rle = *m_pRLE;
    const int d = stave->lineSpacing;
    if (d <= 0)
        return;
    int left = measure->left - 4 * d;
    if (*lastX >= left)
        left = *lastX + 1;
    const int right = measure->left + 4 * d;
    const int top = measure->top;
    int bottom = measure->bottom - d / 2;
    if (bottom <= 0)
        bottom = 0;
    *lastX = right;
    // The band on the page; nothing to search when it is empty there.
    const int bandLeft = std::max(left, 0), bandRight = std::min(right, rle.PageWidth());
    const int bandTop = std::max(top, 0), bandBottom = std::min(bottom, rle.PageHeight());
    if (bandRight <= bandLeft || bandBottom <= bandTop)
        return;
    const int width = bandRight - bandLeft;
    std::vector<short> columns(static_cast<size_t>(width), 0);
    rle.GetVerticalProjection(vireo::Rect{bandLeft, bandTop, width, bandBottom - bandTop}, columns.data());
    if (*std::max_element(columns.begin(), columns.end()) <= d)
        return;
    std::vector<short> rows(static_cast<size_t>(bandBottom - bandTop), 0);
    for (int x = 0; x < width;) {
        if (columns[static_cast<size_t>(x)] <= d) {
            ++x;
            continue;
        }
        const int a = x;
        while (x < width && columns[static_cast<size_t>(x)] > d)
            ++x;
        if (x == width)
            break;   // still open at the band's right end
        std::fill(rows.begin(), rows.end(), short(0));
        rle.GetHorizontalProjection(vireo::Rect{bandLeft + a, bandTop, x - a, bandBottom - bandTop}, rows.data());
        const int n = bandBottom - bandTop;
        for (int y = 0; y < n;) {
            if (rows[static_cast<size_t>(y)] <= 0) {
                ++y;
                continue;
            }
            const int from = y;
            while (y < n && rows[static_cast<size_t>(y)] > 0)
                ++y;
            QNRECT candidate{static_cast<short>(bandLeft + a), static_cast<short>(bandTop + from),
                             static_cast<short>(bandLeft + x), static_cast<short>(bandTop + y)};
            ImproveJumps(&candidate, stave, lastX, k, bitmap);
        }
    }
}

void CLocPage::ImproveJumps(QNRECT* r, StaveDescr* stave, int* lastX, int k, tagBITMAPINFO*)
{
    if (r == nullptr || stave == nullptr || lastX == nullptr || m_pRLE == nullptr)
        return;
    const CRLE& rle = *m_pRLE;
    const int d = stave->lineSpacing;
    if (1.5 * d > r->bottom - r->top)
        return;
    if (!rle.ImproveRectToMaxSize(r, static_cast<short>(6 * d)))
        return;
    if (r->right - r->left < d || r->bottom - r->top < d)
        return;
    const CRect box(r->left, r->top, r->right, r->bottom);
    for (int i = 0; i < m_mgrJumps.GetSymbolCount();) {
        const CRect held = m_mgrJumps.GetSymbol(i)->rect;
        if (!Meet(box, held)) {
            ++i;
            continue;
        }
        if (Area(box) < Area(held)) {
            *lastX = r->right;
            return;
        }
        m_mgrJumps.RemoveSymbol(i);
    }
    *lastX = r->right;
    // The candidate's ink, cut from the run-length page (the page bitmap's
    // black as set bits), classified.
    const CRect cut(std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, rle.PageWidth()),
                    std::min(box.bottom, rle.PageHeight()));
    if (cut.right <= cut.left || cut.bottom <= cut.top)
        return;
    CImage image = noteimage::InkImage(rle, cut);
    char kind = CJumpsRecognizer::kNone;
    if (m_jumpClassifier) {
        kind = m_jumpClassifier(image, cut);
    } else {
        CJumpsRecognizer recognizer;
        kind = recognizer.Recognize(&image);
    }
    if (kind == CJumpsRecognizer::kSegno || (kind == CJumpsRecognizer::kCoda && HasCentralStroke(rle, box)))
        m_mgrJumps.Add(k, box, kind);
}

} // namespace qn
