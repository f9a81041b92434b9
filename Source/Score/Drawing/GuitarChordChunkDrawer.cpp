#include "Score/Drawing/GuitarChordChunkDrawer.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Drawing/EFontStack.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

constexpr double kPointsPerUnit = 28.346456692913385;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kBaselineLeft = 24;

int Trunc(double value)
{
    return static_cast<int>(value);
}

int Ceil(double value)
{
    return static_cast<int>(std::ceil(value));
}

// Selects a pen (and a brush) for one element of the diagram and gives the
// previous ones back at its end.
class Pens
{
public:
    Pens(CDC* dc, int width, COLORREF colour) : m_dc(dc), m_pen(PS_SOLID, width, colour)
    {
        m_oldPen = m_dc->SelectObject(&m_pen);
    }
    Pens(CDC* dc, int width, COLORREF colour, COLORREF fill) : Pens(dc, width, colour)
    {
        m_brush.CreateSolidBrush(fill);
        m_oldBrush = m_dc->SelectObject(&m_brush);
        m_bBrush = true;
    }
    ~Pens()
    {
        if (m_bBrush)
            m_dc->SelectObject(m_oldBrush);
        m_dc->SelectObject(m_oldPen);
    }
    Pens(const Pens&) = delete;
    Pens& operator=(const Pens&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
    bool m_bBrush = false;
};

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

struct Grid
{
    CDC* dc;
    CGuitarChordChunkDrawer::Metrics m;
    int strings;
    int lines;
    int left;
    int top;
    COLORREF markColour;

    int Right() const { return left + (strings - 1) * m.stringSpacing; }

    void DrawLines(COLORREF colour) const
    {
        const Pens pens(dc, 1, colour, colour);
        const int right = Right() + m.lineWidth;
        if (m.nutThickness < 2)
            Line(dc, left, top, right, top);
        else
            dc->Rectangle(left, top, right, top - m.nutThickness);
        for (int k = 1; k < lines; ++k) {
            const int y = top + k * m.fretSpacing;
            if (m.lineWidth < 2)
                Line(dc, left, y, right, y);
            else
                dc->Rectangle(left, y, right, y - m.lineWidth);
        }
        const int bottom = top + (lines - 1) * m.fretSpacing;
        for (int i = 0; i < strings; ++i) {
            const int x = left + i * m.stringSpacing;
            if (m.lineWidth < 2)
                Line(dc, x, top, x, bottom);
            else
                dc->Rectangle(x, top, x + m.lineWidth, bottom);
        }
    }

    void Cross(int i) const
    {
        const int pen = m.lineWidth >= 2 ? m.lineWidth : 1;
        const int e = m.lineWidth < 2 ? 1 : 0;
        const Pens pens(dc, pen, markColour);
        const int cx = left + pen / 2 + i * m.stringSpacing;
        const int cy = top - m.markLift;
        const int r = m.markRadius;
        Line(dc, cx - r, cy - r, cx + r + e, cy + r + e);
        Line(dc, cx - r, cy + r, cx + r + e, cy - r - e);
    }

    void OpenCircle(int i) const
    {
        const int width = std::max(1, m.lineWidth);
        const Pens pens(dc, width, markColour, kWhite);
        const int cx = left + width / 2 + i * m.stringSpacing;
        const int r = m.markRadius;
        dc->Ellipse(cx - r, top + m.markDrop - r - m.markLift, cx + r, top + m.markDrop + r - m.markLift);
    }

    void Dot(int i, int fret) const
    {
        const Pens pens(dc, 1, markColour, markColour);
        const int width = std::max(1, m.lineWidth);
        const int cx = left + width / 2 + i * m.stringSpacing;
        const int cy = top + m.markDrop + Trunc(-0.5 * width + m.fretSpacing * (fret - 0.5));
        const int r = m.markRadius;
        dc->Ellipse(cx - r, cy - r, cx + r, cy + r);
    }

    void Arc(int from, int to, int fret) const
    {
        if (from >= to)
            return;
        const Pens pens(dc, 1, markColour);
        const int x0 = left + from * m.stringSpacing;
        const int x1 = left + std::min(to, strings - 1) * m.stringSpacing;
        int h = m.fretSpacing >> 1;
        const int bottom = top + fret * m.fretSpacing - h;
        const int width = x1 - x0;
        if ((fret != 0 || width >= 97) && (width >> 2) > h)
            h = width >> 2;
        const int arcTop = bottom - h;
        const int u = width / 3;
        const int curves = h >= 4 ? 5 : 3;
        for (int j = 0; j < curves; ++j) {
            const tagPOINT points[4] = {{x0, bottom}, {x0 + u + j, arcTop - j}, {x1 - u - j, arcTop - j}, {x1, bottom}};
            dc->PolyBezier(points, 4);
        }
    }
};

} // namespace

CGuitarChordChunkDrawer::CGuitarChordChunkDrawer(const CGuitarChunkData* data, const CString& name,
                                                 const tagLOGFONTA& font, unsigned colour)
    : m_pData(data), m_name(name), m_font(font), m_nColour(colour)
{
}

CGuitarChordChunkDrawer::Metrics CGuitarChordChunkDrawer::ComputeMetrics(double zoom, int size)
{
    const double s = zoom * kPointsPerUnit / 100.0;
    Metrics m{};
    m.stringSpacing = Trunc(s * 14.4 * size / 100.0);
    m.fretSpacing = Trunc(s * 16.0 * size / 100.0);
    m.fretSpacingUp = Trunc(s * (-0.16 * size));
    m.lineWidth = Ceil(0.004 * size * s);
    m.nutThickness = Ceil(0.024 * size * s);
    m.markRadius = Ceil(0.04 * size * s);
    m.markLift = Ceil(0.096 * size * s);
    m.markDrop = Ceil(0.008 * size * s);
    return m;
}

void CGuitarChordChunkDrawer::Draw(CDC* dc, COrlaneFont* font, int x, int y, int size, double zoom, int* stringXs,
                                   int* fretYs, unsigned gridColour, unsigned markColour, unsigned flags,
                                   int part) const
{
    if (dc == nullptr || m_pData == nullptr)
        return;
    COLORREF textColour = gridColour;
    if ((flags & 3) == 0) {
        if ((flags & 0x80) != 0)
            textColour = 0;
        else if ((flags & 8) != 0)
            textColour = m_nColour;
    }

    // An empty half of the grid byte reads as the usual six strings or five
    // lines; the grid is placed from those values.
    CGuitarChunkData chord = *m_pData;
    int strings = chord.GetStrings();
    int lines = chord.GetFrets();
    if (lines == 0)
        lines = 5;
    if (strings == 0)
        strings = 6;
    chord.stringsAndFrets = static_cast<unsigned char>(strings << 4 | lines);

    const Metrics m = ComputeMetrics(zoom, size);
    const Grid grid{dc, m, strings, lines, x - Trunc(m.stringSpacing * (strings - 1) * 0.5),
                    y + (lines - 1) * m.fretSpacingUp, markColour};
    if (stringXs != nullptr)
        for (int i = 0; i < strings; ++i)
            stringXs[i] = grid.left + i * m.stringSpacing;
    if (fretYs != nullptr)
        for (int k = 0; k < lines; ++k)
            fretYs[k] = grid.top + k * m.fretSpacing;

    if (part == kGridAndName || part == kGridOnly) {
        grid.DrawLines(gridColour);
        for (int i = 0; i < strings; ++i) {
            const unsigned word = chord.shapes[i];
            const int fret = static_cast<int>(word & 0x0F);
            const unsigned kind = (word >> 4) & 3;
            if (kind != 0 && kind != 3 && fret < lines) {
                if (kind == 2)
                    grid.Cross(i);
                else if (fret != 0)
                    grid.Dot(i, fret);
                else
                    grid.OpenCircle(i);
            }
            const int arcFret = static_cast<int>((word >> 8) & 0x0F);
            if ((word & CGuitarChunkData::kBarreBegins) != 0 && arcFret < lines)
                grid.Arc(i, static_cast<int>((word >> 12) & 0x0F), arcFret);
        }
        if ((chord.firstFret & 0x0E) != 0) {
            const CEFontStack label(dc, Trunc(m.stringSpacing * 212.8 / 100.0), m_font, kBaselineLeft, textColour);
            if (label.IsSelected()) {
                CString text;
                text.Format("%dfr.", chord.firstFret & 0x0F);
                dc->TextOut(grid.left + Trunc(m.stringSpacing * (strings - 0.5)), grid.top, text);
            }
        }
    }

    if ((part == kGridAndName || part == kNameOnly) && font != nullptr) {
        const int nameX = grid.left + Trunc(m.stringSpacing * (strings * 0.5 - 0.5)) + 1;
        const COLORREF previous = dc->SetTextColor(textColour);
        if (part == kGridAndName)
            font->DrawGuchLabel(nameX, grid.top + Trunc(-1.5 * m.fretSpacing), m_name, true);
        else
            font->DrawGuchLabel(nameX, grid.top + 4 * m.fretSpacing, m_name, false);
        dc->SetTextColor(previous);
    }
}

} // namespace qn
