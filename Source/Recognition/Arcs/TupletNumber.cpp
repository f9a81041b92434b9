// Reading a tuplet's number: the single digits the page already holds, a
// number rectangle grown from the search rectangle's centre and read by the
// text engine (at most four rectangles, none twice), the search moved off
// the staff, and a second digit beside the first.
#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Arcs/Tuplet.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocSingleDigits.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Text/TextOcr.h"
#include "Mac/MacMFC/Core/VireoUtil.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

constexpr int kUnsetLeft = INT_MAX;
constexpr int kUnsetRight = INT_MIN;

// The gap beside a tuplet's number, in line spacings, in which another glyph
// makes the number a letter of a word.  The letters of the words printed
// under and over the staff stand 0.05 to 0.2 spacings apart; a tuplet's digit
// keeps half a spacing and more clear of the notes and of its bracket's ends.
constexpr double kNumberClearanceSpaces = 0.3;

bool Contains(const std::list<CRect>& tried, const CRect& r)
{
    return std::any_of(tried.begin(), tried.end(), [&](const CRect& t) {
        return t.left == r.left && t.top == r.top && t.right == r.right && t.bottom == r.bottom;
    });
}

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

struct NumberGeometry
{
    int s = 0;
    int t = 0;
    int wmax = 0;
    StaveVCut cut{};
};

bool Prepare(const CLocStaveParams& params, const CRect& search, NumberGeometry& g)
{
    const StaveDescr* d = params.m_pStaveDescr;
    if (d == nullptr)
        return false;
    g.s = d->lineSpacing;
    const int lines = d->cuts[0].lineCount;
    g.t = lines > 0 ? d->lineThickness / lines : 0;
    g.wmax = static_cast<int>(g.s * 1.7);
    g.cut.x = (search.left + search.right) / 2;
    g.cut.lineCount = lines;
    CStaffCuts::GetStaveCutForDescr(&g.cut, d);
    return true;
}

} // namespace

int CTuplet::RecognizedCharToNumber(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c == 'o' || c == 'O')
        return 0;
    return -1;
}

bool CTuplet::HasGlyphBeside(const CRLE& rle, const CRect& number, int lineSpacing)
{
    const int rows = number.bottom - number.top;
    if (rows <= 0 || number.right <= number.left || lineSpacing <= 0)
        return false;
    const int gap = std::max(2, static_cast<int>(kNumberClearanceSpaces * lineSpacing + 0.5));
    auto inkRows = [&](int a, int b) {
        int n = 0;
        for (int y = number.top; y < number.bottom; ++y)
            n += RowBlackCount(rle, y, a, b) > 0 ? 1 : 0;
        return n;
    };
    return 2 * inkRows(number.left - gap, number.left) >= rows ||
           2 * inkRows(number.right, number.right + gap) >= rows;
}

bool CTuplet::FindNearestBlackLine(const CRLE& rle, const CLocStaveParams&, int x, int y, short& xs, short& xe)
{
    const int W = rle.PageWidth();
    PixelRun run = RowRunAt(rle, x, y);
    if (!run.black) {
        if (run.start > 0 && (x - run.start + 1) < (run.end - x) && run.start <= W)
            run = RowRunAt(rle, run.start - 1, y);
        else if (run.end >= 0 && run.end < W)
            run = RowRunAt(rle, run.end, y);
        else
            return false;
        if (!run.black)
            return false;
    }
    xs = static_cast<short>(run.start);
    xe = static_cast<short>(run.end);
    return true;
}

bool CTuplet::IsStaffLine(const StaveVCut& cut, int xs, int xe, int y, int t, int wmax)
{
    if (xe - xs <= wmax)
        return false;
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    for (int i = 0; i < lines; ++i)
        if (cut.lineY[i] - t < y && y < cut.lineY[i] + t)
            return true;
    return false;
}

bool CTuplet::InflateNumberRect(CRect& rect, const StaveVCut& cut, int xs, int xe, int y, int left, int right,
                                int t, int wmax)
{
    if (IsStaffLine(cut, xs, xe, y, t, wmax))
        return true;
    const bool belongs = (left <= xs && xs < right) || (xe - xs <= wmax && left <= xe && xe < right);
    if (!belongs)
        return false;
    if (xs < rect.left && (rect.right == kUnsetRight || rect.right - xs <= wmax))
        rect.left = xs;
    if (rect.right < xe && (rect.left == kUnsetLeft || xe - rect.left <= wmax))
        rect.right = xe;
    return true;
}

void CTuplet::FindNumberRectBase(const CRect& search, CRect& out, const CRLE& rle, const CLocStaveParams& params,
                                 const StaveVCut& cut, int wmax)
{
    const int cx = (search.left + search.right) / 2;
    const int cy = (search.top + search.bottom) / 2;
    const StaveDescr* d = params.m_pStaveDescr;
    const int lines = d != nullptr ? d->cuts[0].lineCount : 0;
    const int t = lines > 0 ? d->lineThickness / lines : 0;
    auto rowHolds = [&](CRect& r, int y) {
        short xs = 0, xe = 0;
        if (!FindNearestBlackLine(rle, params, cx, y, xs, xe))
            return false;
        return InflateNumberRect(r, cut, xs, xe, y, search.left, search.right, t, wmax);
    };
    CRect down(kUnsetLeft, cy, kUnsetRight, search.bottom);
    for (int y = cy; y < search.bottom; ++y) {
        if (rowHolds(down, y))
            continue;
        if (y == down.top) {
            down.top = y + 1;
            continue;
        }
        down.bottom = y;
        break;
    }
    CRect up(kUnsetLeft, search.top, kUnsetRight, cy);
    for (int y = cy - 1; y >= search.top; --y) {
        if (rowHolds(up, y))
            continue;
        if (y + 1 == up.bottom) {
            up.bottom = y;
            continue;
        }
        up.top = y + 1;
        break;
    }
    if (up.bottom == down.top)
        out = CRect(std::min(up.left, down.left), up.top, std::max(up.right, down.right), down.bottom);
    else
        out = (up.bottom - up.top) >= (down.bottom - down.top) ? up : down;
    if (out.left == kUnsetLeft || out.right == kUnsetRight)
        out = CRect(0, 0, 0, 0);
}

void CTuplet::CorrectNumberRectVertical(const CRect& search, CRect& rect, const CRLE& rle,
                                        const CLocStaveParams& params, const StaveVCut& cut, int wmax)
{
    const int cx = (search.left + search.right) / 2;
    const int Hp = rle.PageHeight();
    const StaveDescr* d = params.m_pStaveDescr;
    const int lines = d != nullptr ? d->cuts[0].lineCount : 0;
    const int t = lines > 0 ? d->lineThickness / lines : 0;
    auto rowHolds = [&](int y) {
        short xs = 0, xe = 0;
        if (!FindNearestBlackLine(rle, params, cx, y, xs, xe))
            return false;
        return InflateNumberRect(rect, cut, xs, xe, y, search.left, search.right, t, wmax);
    };
    if (rect.top == search.top && rect.top > 0) {
        while (rect.top > 0 && rect.top <= Hp && rowHolds(rect.top - 1))
            rect.top -= 1;
    }
    if (rect.bottom == search.bottom && rect.bottom >= 0) {
        while (rect.bottom < Hp && rowHolds(rect.bottom))
            rect.bottom += 1;
    }
}

void CTuplet::CorrectNumberRectHorizontal(CRect& rect, const CRLE& rle, const CLocStaveParams&, int wmax)
{
    const int W = rle.PageWidth();
    const int L0 = rect.left;
    const int R0 = rect.right;
    for (int y = rect.top; y < rect.bottom; ++y) {
        PixelRun run = RowRunAt(rle, L0, y);
        bool black = run.black;
        if (!black && run.start == L0 && L0 > 0 && L0 <= W) {
            run = RowRunAt(rle, L0 - 1, y);
            black = run.black;
        }
        if (black && run.start < rect.left && rect.right - run.start <= wmax)
            rect.left = run.start;
        run = RowRunAt(rle, R0 - 1, y);
        black = run.black;
        if (!black && run.end == R0 && R0 >= 0 && R0 < W) {
            run = RowRunAt(rle, R0, y);
            black = run.black;
        }
        if (black && rect.right < run.end && run.end - rect.left <= wmax)
            rect.right = run.end;
    }
}

bool CTuplet::MoveRectOutOfStaff(CRect& out, const CRect& search, const CRLE& rle, const CLocStaveParams& params,
                                 const StaveVCut& cut)
{
    const int Hp = rle.PageHeight();
    const int h = search.bottom - search.top;
    const int cx = (search.left + search.right) / 2;
    auto spans = [&](int y) {
        short xs = 0, xe = 0;
        return FindNearestBlackLine(rle, params, cx, y, xs, xe) && xs <= out.left && xe >= out.right;
    };
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    if (lines >= 1 && search.top < cut.lineY[0] && cut.lineY[0] < search.bottom) {
        out = CRect(search.left, cut.lineY[0] - h, search.right, cut.lineY[0]);
        while (out.bottom > 0 && out.bottom <= Hp && spans(out.bottom - 1)) {
            out.top -= 1;
            out.bottom -= 1;
        }
        out.top = std::max(out.top, 0);
        return true;
    }
    if (lines >= 5 && search.top < cut.lineY[4] && cut.lineY[4] < search.bottom) {
        out = CRect(search.left, cut.lineY[4], search.right, cut.lineY[4] + h);
        while (out.top >= 0 && out.top < Hp && spans(out.top)) {
            out.top += 1;
            out.bottom += 1;
        }
        if (out.bottom >= Hp)
            out.bottom = Hp - 1;
        return true;
    }
    return false;
}

int CTuplet::OcrResultsToNumber(CTextOcr& engine, CRect& rect, const CLocPage& page)
{
    for (const COCRInfo& result : engine.GetResults()) {
        const CString& text = result.GetRecognized();
        if (text.IsEmpty())
            continue;
        const int digit = RecognizedCharToNumber(text.GetAt(0));
        if (digit < 0)
            continue;
        if (!page.IsWithinPageBoundaries(VireoUtil::toVireoRect(result.Rect)))
            return -1;
        rect = result.Rect;
        return digit;
    }
    return -1;
}

int CTuplet::RecognizeNumberInRect(CRect& rect, RecogImg& img, CLocPage& page, CLocStaveParams& params)
{
    const int s = params.m_pStaveDescr != nullptr ? params.m_pStaveDescr->lineSpacing : 0;
    const int h = rect.bottom - rect.top;
    if (rect.IsRectEmpty() || h > 3 * s || h < s)
        return -1;
    std::unique_ptr<CTextOcr> engine = page.m_arches.MakeTextEngine();
    if (engine == nullptr)
        return -1;
    engine->RecognizeInRectNoBlob(img, rect);
    const int n = OcrResultsToNumber(*engine, rect, page);
    return n >= 0 ? n : -1;
}

int CTuplet::FindNumberInSingleDigits(const CLocSingleDigits& digits, CRect& rect)
{
    const vireo::Rect r = VireoUtil::toVireoRect(rect);
    const long long area = static_cast<long long>(r.width) * r.height;
    for (const CLocSingleDigits::Digit& d : digits.GetDigits()) {
        const long long own = static_cast<long long>(d.rect.width) * d.rect.height;
        const long long a = std::min(area, own);
        const long long o = d.rect.intersectionArea(r);
        if (a != 0 && o * 1000 / a > 599) {
            rect = CRect(d.rect.x, d.rect.y, d.rect.x + d.rect.width, d.rect.y + d.rect.height);
            return d.digit;
        }
    }
    return -1;
}

int CTuplet::ExtendNumber(RecogImg& img, CRLE& rle, CLocPage& page, CLocStaveParams& params, CRect& numberRect,
                          int digit, std::list<CRect>* tried)
{
    const int W = rle.PageWidth();
    const int w = numberRect.right - numberRect.left;
    const int q = w / 4;
    CRect L(numberRect.left - q - w, numberRect.top, numberRect.left - q, numberRect.bottom);
    if (L.left >= 0 && L.left < W && L.right < W) {
        const CRect search = L;
        const int n = RecognizeNumber(L, img, rle, page, params, search, true, tried);
        if (n > 0) {
            numberRect = Union(numberRect, L);
            return 10 * n + digit;
        }
    }
    const CRect R(numberRect.right + q, numberRect.top, numberRect.right + q + w, numberRect.bottom);
    if (R.left >= 0 && R.left < W && R.right < W) {
        CRect found = R;
        const int n = RecognizeNumber(found, img, rle, page, params, R, true, tried);
        if (n > 0) {
            numberRect = Union(numberRect, R);
            return 10 * digit + n;
        }
    }
    return digit;
}

int CTuplet::RecognizeNumber(CRect& numberRect, RecogImg& img, CRLE& rle, CLocPage& page, CLocStaveParams& params,
                             const CRect& search, bool noExtension, std::list<CRect>* tried)
{
    const vireo::Rect area = VireoUtil::toVireoRect(search);
    const long long c = page.m_mgrTimeSign.MaxIntersectionArea(area);
    const long long searchArea = static_cast<long long>(area.width) * area.height;
    if (c != 0 && searchArea > 0 && c * 1000 / searchArea >= 500)
        return -1;
    numberRect = search;
    const int d = FindNumberInSingleDigits(page.m_singleDigits, numberRect);
    if (d >= 0)
        return noExtension ? d : ExtendNumber(img, rle, page, params, numberRect, d, tried);

    NumberGeometry g;
    if (!Prepare(params, search, g))
        return -1;
    std::list<CRect> local;
    std::list<CRect>& seen = tried != nullptr ? *tried : local;

    CRect base = search;
    FindNumberRectBase(search, base, rle, params, g.cut, g.wmax);
    CRect vertical = base;
    CorrectNumberRectVertical(search, vertical, rle, params, g.cut, g.wmax);
    CRect horizontal = base;
    CorrectNumberRectHorizontal(horizontal, rle, params, g.wmax);
    const CRect candidates[] = {base, vertical, horizontal, Union(horizontal, vertical)};
    for (const CRect& candidate : candidates) {
        if (Contains(seen, candidate))
            continue;
        seen.push_back(candidate);
        CRect read = candidate;
        const int n = RecognizeNumberInRect(read, img, page, params);
        if (n >= 0) {
            numberRect = read;
            return noExtension ? n : ExtendNumber(img, rle, page, params, numberRect, n, &seen);
        }
    }
    if (noExtension)
        return -1;
    CRect moved = search;
    if (!MoveRectOutOfStaff(moved, search, rle, params, g.cut))
        return -1;
    if ((moved.left == search.left && moved.top == search.top && moved.right == search.right &&
         moved.bottom == search.bottom) ||
        Contains(seen, moved))
        return -1;
    numberRect = moved;
    return RecognizeNumber(numberRect, img, rle, page, params, moved, false, &seen);
}

} // namespace qn
