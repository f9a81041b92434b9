#include "Sketch.h"

#include "Score/Drawing/OrlaneCodes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qn::palette {

namespace {

// Outlines are taken at a large size and scaled down: fonts take whole pixel
// sizes only.  At this size one staff space is 75 pixels.
constexpr int kReferencePixels = 440;
constexpr double kReferenceSpace = 75.0;

QChar MusicChar(const char* name)
{
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i) {
        const SOrlaneGlyph glyph = OrlaneGlyphAt(i);
        if (std::strcmp(glyph.name, name) == 0)
            return QChar(0xF000 + glyph.code);
    }
    std::fprintf(stderr, "no glyph named %s in the code table\n", name);
    std::exit(2);
}

QFont MusicFont()
{
    QFont font(QString::fromLatin1(kOrlaneFamily));
    font.setPixelSize(kReferencePixels);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath Scaled(const QPainterPath& path, double scale, double x, double y)
{
    QTransform transform;
    transform.translate(x, y);
    transform.scale(scale, scale);
    return transform.map(path);
}

QPainterPath GlyphOutline(const char* name)
{
    QPainterPath path;
    path.addText(0, 0, MusicFont(), QString(MusicChar(name)));
    return path;
}

QPainterPath TextOutline(const QString& text, const QFont& font)
{
    QFont big(font);
    big.setPixelSize(kReferencePixels);
    QPainterPath path;
    path.addText(0, 0, big, text);
    return path;
}

} // namespace

QFont SerifFont(bool bold, bool italic)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont SansFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool LoadMusicFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(kOrlaneFamily)))
        return false;
    const QFontMetricsF metrics(MusicFont());
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i) {
        if (!metrics.inFont(QChar(0xF000 + OrlaneGlyphAt(i).code)))
            return false;
    }
    return true;
}

void Sketch::Glyph(const char* name, double x, double y, double scale)
{
    m_parts.push_back(Scaled(GlyphOutline(name), m_sp * scale / kReferenceSpace, x, y));
}

void Sketch::GlyphAt(const char* name, double cx, double cy, double scale)
{
    const QRectF ink = Ink(name, scale);
    Glyph(name, cx - ink.center().x(), cy - ink.center().y(), scale);
}

double Sketch::Advance(const char* name, double scale) const
{
    const QFontMetricsF metrics(MusicFont());
    return metrics.horizontalAdvance(MusicChar(name)) * m_sp * scale / kReferenceSpace;
}

QRectF Sketch::Ink(const char* name, double scale) const
{
    return Scaled(GlyphOutline(name), m_sp * scale / kReferenceSpace, 0, 0).boundingRect();
}

void Sketch::Text(const QString& text, const QFont& font, double pixels, double x, double y)
{
    m_parts.push_back(Scaled(TextOutline(text, font), pixels / kReferencePixels, x, y));
}

void Sketch::TextAt(const QString& text, const QFont& font, double pixels, double cx, double cy)
{
    const QRectF ink = Scaled(TextOutline(text, font), pixels / kReferencePixels, 0, 0).boundingRect();
    Text(text, font, pixels, cx - ink.center().x(), cy - ink.center().y());
}

double Sketch::TextWidth(const QString& text, const QFont& font, double pixels) const
{
    return Scaled(TextOutline(text, font), pixels / kReferencePixels, 0, 0).boundingRect().width();
}

void Sketch::Line(double x1, double y1, double x2, double y2, double width)
{
    Polyline({QPointF(x1, y1), QPointF(x2, y2)}, width);
}

void Sketch::Polyline(const std::vector<QPointF>& points, double width)
{
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    m_parts.push_back(stroker.createStroke(path).simplified());
}

void Sketch::Dashed(double x1, double y1, double x2, double y2, double dash, double gap, double width)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    const double dx = (x2 - x1) / length;
    const double dy = (y2 - y1) / length;
    for (double at = 0; at < length; at += dash + gap) {
        const double end = std::min(at + dash, length);
        Line(x1 + dx * at, y1 + dy * at, x1 + dx * end, y1 + dy * end, width);
    }
}

void Sketch::Fill(const QPainterPath& path)
{
    m_parts.push_back(path);
}

void Sketch::Disc(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    m_parts.push_back(path);
}

void Sketch::Arc(QPointF a, QPointF b, double height, double thickness)
{
    const QPointF c1 = a + (b - a) * 0.25 + QPointF(0, height);
    const QPointF c2 = a + (b - a) * 0.75 + QPointF(0, height);
    const QPointF inner(0, height > 0 ? -thickness : thickness);
    QPainterPath path(a);
    path.cubicTo(c1, c2, b);
    path.cubicTo(c2 + inner * 1.33, c1 + inner * 1.33, a);
    path.closeSubpath();
    m_parts.push_back(path);
}

void Sketch::Staff(double x0, double x1, double top, int lines)
{
    for (int i = 0; i < lines; ++i)
        Line(x0, top + i * m_sp, x1, top + i * m_sp, 1.0);
    m_frame = QRectF(x0, top - 0.5, x1 - x0, (lines - 1) * m_sp + 1.0);
}

QRectF Sketch::Bounds() const
{
    QRectF bounds;
    for (const QPainterPath& part : m_parts)
        bounds = bounds.united(part.boundingRect());
    return bounds;
}

void Sketch::Paint(QPaintDevice* device, int w, int h, double margin, const QColor& colour) const
{
    const QRectF ink = Bounds();
    const QRectF centre = m_frame.value_or(ink);
    const double room = std::min((w - 2 * margin) / ink.width(), (h - 2 * margin) / ink.height());
    const double scale = std::min(1.0, room);
    QTransform transform;
    transform.translate(w / 2.0, h / 2.0);
    transform.scale(scale, scale);
    transform.translate(-centre.center().x(), -centre.center().y());
    // Keep the ink inside the icon when the frame is off its centre.
    const QRectF placed = transform.mapRect(ink);
    double shiftX = 0;
    double shiftY = 0;
    if (placed.left() < margin)
        shiftX = margin - placed.left();
    else if (placed.right() > w - margin)
        shiftX = w - margin - placed.right();
    if (placed.top() < margin)
        shiftY = margin - placed.top();
    else if (placed.bottom() > h - margin)
        shiftY = h - margin - placed.bottom();
    QTransform shifted = transform * QTransform::fromTranslate(shiftX, shiftY);

    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPainterPath& part : m_parts)
        painter.drawPath(shifted.map(part));
}

} // namespace qn::palette
