// Ties leaving the side of a chord: a column at the edge of a rectangle is
// scanned for thin runs that are not staff lines, each is followed across
// the rectangle, and where it ends gives the note it belongs to.

#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

// The current stave's cut at x; false without a page description.
bool CutAt(CRecogRoutines& c, int x, StaveVCut& cut)
{
    if (c.pageDescr == nullptr || c.pageDescr->staveCount <= 0)
        return false;
    const int s = std::clamp(c.pageDescr->currentStave, 0, kMaxStaves - 1);
    cut = StaveVCut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &c.pageDescr->staves[s]);
    return cut.lineCount > 0 && cut.lineCount <= kMaxCutLines;
}

// The tie thickness of a column: about a fifth of the line spacing.
int TieThickness(const StaveVCut& cut)
{
    const int s = cut.lineCount > 1 ? cut.lineY[1] - cut.lineY[0] : 0;
    return (4 * s + 10) / 20;
}

} // namespace

int CRecogRoutines::AbsoluteToRelative(int x, int y, int* remainder)
{
    StaveVCut cut{};
    if (!CutAt(*this, x, cut)) {
        if (remainder != nullptr)
            *remainder = 0;
        return 0;
    }
    const int t = cut.lineY[0], b = cut.lineY[cut.lineCount - 1];
    // Minus an eighth of the stave height, rounded down; a stave of no
    // height counts a pixel a half space.
    int d = (t - b) >> 3;
    if (d == 0)
        d = -1;
    if (remainder != nullptr)
        *remainder = (y - t) % d;
    return (y - t) / d + 137;
}

int CRecogRoutines::Thick(QNRECT* r, int x, int y)
{
    const PixelRun run = ColRunAt(crle, x, y);
    const int start = std::max<int>(run.start, r->top);
    const int end = std::min<int>(run.end, r->bottom);
    return std::max(end - start, 0) - 1;
}

int CRecogRoutines::TraceDown(QNRECT* r, int x, int y)
{
    const PixelRun run = ColRunAt(crle, x, y);
    if (!run.black || y < r->top || y >= r->bottom)
        return 0;
    return std::min<int>(run.end, r->bottom) - y;
}

bool CRecogRoutines::Check_Tie_Line(QNRECT* r, int x, int y, int c)
{
    StaveVCut cut{};
    if (!CutAt(*this, x, cut))
        return false;
    int line = -1;
    for (int k = 0; k < cut.lineCount; ++k)
        if (cut.lineY[k] - c <= y && y <= cut.lineY[k] + 2 * c) {
            line = cut.lineY[k];
            break;
        }
    if (line < 0)
        return false;
    const bool black = IsBlackPixel(crle, x, y);
    if (Thick(r, x, y) > c + 2)
        return black ? y == line : y >= line;
    // The (at most) two black runs near the line, its band's last row
    // included: the staff line is the one starting nearer to the line's y,
    // or the one whose thickness is nearer to a tie's.
    struct Found
    {
        int first, thickness, distance;
    } runs[2]{};
    int n = 0;
    const int from = std::max<int>(line - c, r->top);
    const int last = std::min<int>(r->bottom - 1, line + 2 * c);
    for (int row = from; row <= last && n < 2;) {
        const PixelRun run = ColRunAt(crle, x, row);
        if (run.black) {
            runs[n++] = Found{row, Thick(r, x, row), std::abs(row - line)};
        }
        row = std::max(run.end, row + 1);
    }
    if (n < 2)
        return true;
    int chosen = 0;
    if (runs[1].distance < runs[0].distance ||
        (runs[1].distance == runs[0].distance && std::abs(runs[1].thickness - c) < std::abs(runs[0].thickness - c)))
        chosen = 1;
    return y == runs[chosen].first;
}

int CRecogRoutines::TiesTrace(QNRECT* r, int y, int direction, int probe, int c)
{
    const int step = direction > 0 ? 1 : -1;
    int x = step > 0 ? r->left : r->right - 1;
    const int opposite = step > 0 ? r->right - 1 : r->left;
    const int start = y;
    for (;;) {
        const int nx = x + step;
        int ny = -1;
        for (const int candidate : {y - probe, y, y + probe})
            if (IsBlackPixel(crle, nx, candidate)) {
                ny = candidate;
                break;
            }
        if (ny < 0)
            break;
        x = nx;
        y = ny;
        if (x == opposite || y <= r->top || y >= r->bottom)
            return 0;
        if (Check_Tie_Line(r, x, y, c))
            break;
    }
    unsigned code = kTieFound | (step > 0 ? kTieRight : kTieLeft);
    if (y >= start)
        code |= kTieDown;
    code |= static_cast<unsigned>(AbsoluteToRelative(x, y)) & 0xFF;
    return static_cast<int>(code);
}

int CRecogRoutines::TiesToNote(unsigned short* notes, unsigned short code)
{
    const auto flags = static_cast<unsigned short>(code & 0xFF00);
    if (notes[0] == 0) {
        notes[0] = static_cast<unsigned short>(notes[0] | flags);
        return 0x7fff;
    }
    int best = 0, distance = 0x7fff;
    for (int i = 0; i < kTieSlots && notes[i] != 0; ++i) {
        const int d = std::abs((notes[i] & 0xFF) - (code & 0xFF));
        if (d <= distance) {
            distance = d;
            best = i;
        }
    }
    notes[best] = static_cast<unsigned short>(notes[best] | flags);
    return distance;
}

void CRecogRoutines::FindTies(unsigned short* notes, QNRECT* r, int)
{
    if (r->top >= r->bottom || r->left >= r->right)
        return;
    for (const int direction : {1, -1}) {
        const int x = direction > 0 ? r->left : r->right - 1;
        StaveVCut cut{};
        if (!CutAt(*this, x, cut))
            return;
        const int s = cut.lineCount > 1 ? cut.lineY[1] - cut.lineY[0] : 0;
        const int c = TieThickness(cut);
        const int longest = c + (8 * s + 10) / 20;
        const int cap = c + 2;
        bool afterLine = true;
        for (int y = r->top; y < r->bottom;) {
            if (!IsBlackPixel(crle, x, y)) {
                afterLine = false;
                ++y;
                continue;
            }
            const int l = std::max(TraceDown(r, x, y), 1);
            if (l < longest && y != r->top && y + l < r->bottom) {
                if (Check_Tie_Line(r, x, y, c)) {
                    afterLine = true;
                    y += std::min(l, cap);
                    continue;
                }
                const int code = afterLine ? TiesTrace(r, y + l - 1, direction, -1, c)
                                           : TiesTrace(r, y, direction, 1, c);
                if (code != 0)
                    TiesToNote(notes, static_cast<unsigned short>(code));
            }
            y += l;
        }
    }
}

} // namespace qn
