// A synthetic piece of a printed stave for the networks' training data:
// staff lines of a chosen distance and thickness, glyphs of the music font
// and of text fonts, stems, ledger lines and arcs, drawn with QPainter and
// turned into the binary page the recognizer sees.  One object of the
// scene is the target; its ink is drawn a second time into a mask so that
// its rectangle is exact.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/Image.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>
#include <random>
#include <vector>

namespace qn::nets {

class Rng
{
public:
    explicit Rng(unsigned long long seed) : m_engine(seed) {}
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    bool chance(double p) { return real(0.0, 1.0) < p; }
    template <class T, size_t N> T pick(const T (&items)[N]) { return items[uniform(0, static_cast<int>(N) - 1)]; }

private:
    std::mt19937_64 m_engine;
};

// Clean pictures: no rotation, no thicker or thinner strokes, no specks and
// the exact object rectangle, for held-out sets that judge a net on clean
// print.  The random draws stay the same, so that sample i shows the same
// scene either way.  Off unless a tool turns it on before drawing.
void SetCleanScenes(bool clean);
bool CleanScenes();

class Scene
{
public:
    // A canvas of the given size in line distances, the stave's top line at
    // row top (in line distances from the canvas top).
    Scene(Rng& rng, int lineDistance, int lineThickness, double widthInSpaces, double heightInSpaces,
          double topInSpaces, double angleDegrees);

    int d() const { return m_d; }
    int thickness() const { return m_t; }
    int width() const { return m_canvas.width(); }
    int height() const { return m_canvas.height(); }
    // The row of a level: 0 the top line, 8 the bottom line, odd ones spaces.
    int levelY(int level) const { return m_top + (level * m_d) / 2; }
    int staffTop() const { return m_top; }
    int staffBottom() const { return levelY(8); }

    void staff(int fromX, int toX, bool broken);
    void ledgers(int x, int width, int level);
    // Music-font glyph of the given code with its origin at (x, baseline).
    void glyph(unsigned char code, double x, double baseline, bool target = false, bool mirrored = false);
    // Width of a music-font glyph in pixels.
    double glyphWidth(unsigned char code) const;
    void text(const QFont& font, const QString& s, double x, double baseline, bool target = false);
    void stem(int x, int y1, int y2, int width, bool target = false);
    void bar(int x1, int y1, int x2, int y2, int thickness, bool target = false);
    void path(const QPainterPath& p, bool target = false);
    void rect(const QRect& r, bool target = false);
    QFont musicFont() const { return m_music; }

    // Binarizes and degrades the canvas; specks, thicker or thinner strokes.
    void finish(Rng& rng);
    // The target's ink rectangle; empty when nothing of it was drawn.
    vireo::Rect targetRect() const { return m_targetRect; }
    // The rectangles of the target's eight-connected pieces, largest first.
    std::vector<vireo::Rect> targetPieces() const;
    const vireo::Image& page() const { return *m_page; }
    // Makes a rectangle of the finished page white (a symbol broken apart).
    void whiten(const vireo::Rect& r) { m_page->fillRect(r.x, r.y, r.width, r.height, 0xFFFFFFFF); }

private:
    void fill(QPainter& p, const QPainterPath& path);
    template <class Draw> void both(bool target, Draw draw);

    int m_d;
    int m_t;
    int m_top;
    QImage m_canvas;
    QImage m_mask;
    QPainter m_painter;
    QPainter m_maskPainter;
    QFont m_music;
    vireo::Rect m_targetRect;
    std::unique_ptr<vireo::Image> m_page;
};

// Registers the music font from the source tree; false when it is missing.
bool LoadMusicFont(const char* sourceDir);

} // namespace qn::nets
