// A palette icon under construction: filled outlines in pixels, drawn with
// the music font's glyphs, text fonts and plain lines, then placed in the
// button's square and written as SVG.
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>

#include <optional>
#include <vector>

class QPaintDevice;

namespace qn::palette {

// The ink of a picture drawn without one of its own (the cursors' badges).
inline constexpr const char* kInk = "#1d2b3a";
// The three inks of a palette tool's pictures, on a transparent ground: the
// colour picture (normal buttons of the light theme), the white one (pressed
// buttons, and every enabled button of the dark theme) and the grey one
// (disabled buttons).
inline constexpr const char* kColorInk = "#000000";
inline constexpr const char* kWhiteInk = "#dddddd";
inline constexpr const char* kGreyInk = "#777777";

class Sketch
{
public:
    // sp: one staff space in pixels.
    explicit Sketch(double sp) : m_sp(sp) {}

    double sp() const { return m_sp; }

    // A music-font glyph by its name in the code table, its anchor at (x, y),
    // drawn `scale` times the sketch's staff size.
    void Glyph(const char* name, double x, double y, double scale = 1.0);
    // The same with the glyph's ink centred on (cx, cy).
    void GlyphAt(const char* name, double cx, double cy, double scale = 1.0);
    double Advance(const char* name, double scale = 1.0) const;
    // The glyph's ink relative to its anchor.
    QRectF Ink(const char* name, double scale = 1.0) const;

    // Text with the baseline's left end at (x, y), `pixels` tall.
    void Text(const QString& text, const QFont& font, double pixels, double x, double y);
    // Text centred on (cx, cy) by its ink.
    void TextAt(const QString& text, const QFont& font, double pixels, double cx, double cy);
    double TextWidth(const QString& text, const QFont& font, double pixels) const;

    void Line(double x1, double y1, double x2, double y2, double width = 1.0);
    void Polyline(const std::vector<QPointF>& points, double width = 1.0);
    void Dashed(double x1, double y1, double x2, double y2, double dash, double gap, double width = 1.0);
    void Fill(const QPainterPath& path);
    void Disc(double cx, double cy, double r);
    // A curved band from a to b bulging by `height` (negative: upwards),
    // `thickness` in the middle, as slurs and ties are drawn.
    void Arc(QPointF a, QPointF b, double height, double thickness);
    // Five (or `lines`) staff lines from x0 to x1, the top one at `top`;
    // the staff becomes the frame the icon is centred on.
    void Staff(double x0, double x1, double top, int lines = 5);

    // The icon is centred on this rectangle rather than on its ink.
    void SetFrame(const QRectF& frame) { m_frame = frame; }
    QRectF Bounds() const;
    // The outlines drawn so far, in pixels.
    const std::vector<QPainterPath>& Parts() const { return m_parts; }

    // Centres the drawing in a w x h icon (on the frame when one is set),
    // shrinking it when it does not fit inside the margin, and paints it in
    // the colour.
    void Paint(QPaintDevice* device, int w, int h, double margin, const QColor& colour = QColor(kInk)) const;

private:
    double m_sp;
    std::vector<QPainterPath> m_parts;
    std::optional<QRectF> m_frame;
};

// Text fonts of the icons (their outlines end up in the files, so the
// program does not need them).
QFont SerifFont(bool bold, bool italic);
QFont SansFont();

// Loads the music font file; false when it does not hold the family.
bool LoadMusicFont(const QString& path);

} // namespace qn::palette
