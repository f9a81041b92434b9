// Synthetic note pages drawn at exact pixels: staff lines, sticks, discs,
// rings and slanted bands, with a recognition stave over them whose
// parameters and trace buffers the note, beam, stem and flag routines use.
#pragma once

#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "LocTestSupport.h"
#include "StaffTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace qn::test {

// Drawing on a TestPage.
struct NoteDrawing
{
    TestPage& page;

    // A filled ellipse centred at (cx, cy) with half axes rx, ry.
    void Disc(int cx, int cy, int rx, int ry) const
    {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = (x - cx) / static_cast<double>(rx), dy = (y - cy) / static_cast<double>(ry);
                if (dx * dx + dy * dy <= 1.0)
                    page.Set(x, y);
            }
    }
    // An elliptic ring: the disc without an inner disc of half axes
    // rx - tx, ry - ty.
    void Ring(int cx, int cy, int rx, int ry, int tx, int ty) const
    {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = (x - cx) / static_cast<double>(rx), dy = (y - cy) / static_cast<double>(ry);
                const double ix = (x - cx) / static_cast<double>(rx - tx), iy = (y - cy) / static_cast<double>(ry - ty);
                if (dx * dx + dy * dy <= 1.0 && ix * ix + iy * iy > 1.0)
                    page.Set(x, y);
            }
    }
    // A ring shaped like an engraved open head: an ellipse of half axes
    // rx, ry tilted up to the right by `angle` degrees without a narrower
    // hole of half axes hx, hy tilted by `holeAngle` (none when hx is 0: a
    // solid head).
    void HeadRing(int cx, int cy, double rx, double ry, double angle, double hx, double hy, double holeAngle) const
    {
        auto inside = [](double dx, double dy, double a, double b, double degrees) {
            const double t = degrees * 3.14159265358979 / 180.0;
            const double u = dx * std::cos(t) - dy * std::sin(t);
            const double v = dx * std::sin(t) + dy * std::cos(t);
            return (u / a) * (u / a) + (v / b) * (v / b) <= 1.0;
        };
        const int reach = static_cast<int>(std::ceil(std::max(rx, ry)));
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x <= cx + reach; ++x)
                if (inside(x - cx, y - cy, rx, ry, angle) && (hx <= 0 || !inside(x - cx, y - cy, hx, hy, holeAngle)))
                    page.Set(x, y);
    }
    // A band whose upper edge runs from (x0, y0) to (x1, y1) (x1 included),
    // t rows thick, the rows rounded to the nearest.
    void Band(int x0, int y0, int x1, int y1, int t) const
    {
        for (int x = x0; x <= x1; ++x) {
            const int y = x1 == x0 ? y0 : y0 + static_cast<int>(std::lround(double(y1 - y0) * (x - x0) / (x1 - x0)));
            for (int k = 0; k < t; ++k)
                page.Set(x, y + k);
        }
    }
    void Clear(int left, int top, int right, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                page.Set(x, y, false);
    }
};

// A recognized note: its head, its side of the stick, its kind and pitch.
inline CLocNote MakeNote(const CLocPage* page, const CRect& head, bool left, bool solid, int pitch)
{
    CLocNote note(page);
    note.m_rcNoteHead = head;
    note.m_bLeft = left;
    note.m_bSolid = solid;
    note.m_nEMFPitch = pitch;
    note.m_bRecognized = 1;
    return note;
}

// A page of one five-line stave (top line at `top`, `spacing` apart,
// `thickness` rows per line from x0 to x1) drawn by `draw`, with its
// recognition stave, parameters and trace buffers.
struct NotePage
{
    struct Options
    {
        int width = 800;
        int height = 400;
        int top = 100;
        int spacing = 20;
        int lineRows = 2;      // rows of each drawn staff line
        int lines = 5;
        int x0 = 20;
        int x1 = 780;
        int quarterWidth = 24;
        int halfWidth = 24;
        int median = 0;        // staff-line ink of one spacing
        int thicknessValue = 10;
        bool drawStave = true;
    };

    template <class Draw>
    NotePage(const Options& o, Draw draw) : opts(o), page(o.width, o.height)
    {
        if (o.drawStave)
            for (int l = 0; l < o.lines; ++l)
                page.Fill(o.x0, o.top + l * o.spacing, o.x1, o.top + l * o.spacing + o.lineRows);
        NoteDrawing d{page};
        draw(d);
        ctx = std::make_unique<PageContext>(page);
        PageDescr& pd = ctx->page();
        pd.staveCount = 1;
        MakeStaveDescr(pd.staves[0], o.x0, o.x1, o.top, o.spacing, o.lines, o.thicknessValue);
        for (auto& b : buffers)
            b.assign(static_cast<size_t>(2 * o.width + 64), 0);
        for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
            bufferPointers[i] = buffers[i].data();
        stave()->GetParams().Set(&pd.staves[0], &ctx->context.pageHeader, o.quarterWidth, o.halfWidth, o.median);
        params().m_ppTrBuf = bufferPointers;
        params().m_nTrBufLength = 2 * o.width + 64;
    }

    CLocPage& loc() { return ctx->context.locPage; }
    CLocStave* stave() { return loc().GetLocStave(0); }
    CLocStaveParams& params() { return stave()->GetParams(); }
    CRecogRoutines& routines() { return ctx->context; }
    const CRLE& rle() { return ctx->rle(); }
    // Recognition pitch of row y: 128 on the bottom line, one step per half
    // spacing up.
    int PitchOfRow(int y) const
    {
        const int bottom = opts.top + (opts.lines - 1) * opts.spacing;
        return 128 + static_cast<int>(std::lround(2.0 * (bottom - y) / opts.spacing));
    }

    Options opts;
    TestPage page;
    std::unique_ptr<PageContext> ctx;
    std::vector<short> buffers[CLocStaveParams::kTraceBuffers];
    short* bufferPointers[CLocStaveParams::kTraceBuffers] = {};
};

} // namespace qn::test
