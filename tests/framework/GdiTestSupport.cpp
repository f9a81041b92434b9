#include "GdiTestSupport.h"

#include <QtGui/QTextItem>

#include <climits>

namespace qn::test {

namespace {
constexpr int kDotsPerMeterAt72Dpi = 2835;
}

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    return image;
}

QImage Render(int width, int height, const std::function<void(CDC&)>& draw)
{
    QImage image = WhiteImage(width, height);
    {
        auto* painter = new QPainter(&image);
        painter->setRenderHint(QPainter::Antialiasing, false);
        CDC dc(nullptr, painter, nullptr);
        draw(dc);
    }
    return image;
}

std::vector<std::string> Picture(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            switch (image.pixel(x, y)) {
            case 0xFFFFFFFF: row += '.'; break;
            case 0xFF000000: row += '#'; break;
            case 0xFFFF0000: row += 'r'; break;
            case 0xFF00FF00: row += 'g'; break;
            case 0xFF0000FF: row += 'b'; break;
            case 0xFF1A1A1A: row += '+'; break;
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

void RecordingPaintEngine::updateState(const QPaintEngineState& state)
{
    if ((state.state() & QPaintEngine::DirtyTransform) != 0)
        m_transform = state.transform();
    if ((state.state() & QPaintEngine::DirtyPen) != 0)
        m_pen = state.pen();
}

void RecordingPaintEngine::drawTextItem(const QPointF& position, const QTextItem& item)
{
    texts.push_back({item.text(), item.font(), position, m_transform, m_pen});
}

void RecordingPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode)
{
    polygons.emplace_back(QVector<QPointF>(points, points + count));
}

void RecordingPaintEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode)
{
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i]);
    polygons.push_back(polygon);
}

void RecordingPaintEngine::drawRects(const QRectF* rectangles, int count)
{
    rects.insert(rects.end(), rectangles, rectangles + count);
}

void RecordingPaintEngine::drawRects(const QRect* rectangles, int count)
{
    for (int i = 0; i < count; ++i)
        rects.emplace_back(rectangles[i]);
}

void RecordingPaintEngine::drawLines(const QLineF* segments, int count)
{
    lines.insert(lines.end(), segments, segments + count);
}

void RecordingPaintEngine::drawLines(const QLine* segments, int count)
{
    for (int i = 0; i < count; ++i)
        lines.emplace_back(segments[i]);
}

QString RecordingPaintDevice::AllText() const
{
    QString all;
    for (const RecordedText& text : Texts())
        all += text.text;
    return all;
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return 400;
    case PdmHeight: return 200;
    case PdmWidthMM: return 141;
    case PdmHeightMM: return 71;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 72;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

} // namespace qn::test
