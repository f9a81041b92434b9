// Helpers of the drawing tests: contexts over images, pictures of pixels and
// a paint device that records the text drawn on it.
#pragma once

#include "Mac/MacMFC/GDI/DC.h"

#include <QtGui/QFont>
#include <QtCore/QLineF>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QPen>
#include <QtGui/QTransform>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {

// Colours the pictures name with one letter.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white image of 72 dots per inch.
QImage WhiteImage(int width, int height);

// Draws through a context over a painter on a white image (antialiasing
// off) and returns the image once the context, and so its painter, is gone.
QImage Render(int width, int height, const std::function<void(CDC&)>& draw);

// One text row per image row: '.' white, '#' black, 'r' red, 'g' green,
// 'b' blue, '+' the black of a 0.9-pixel pen (which covers 90% of a pixel),
// '?' anything else.
std::vector<std::string> Picture(const QImage& image);

// What drawTextItem was given.
struct RecordedText
{
    QString text;
    QFont font;
    QPointF position;      // before the painter's transformation
    QTransform transform;  // the painter's transformation at the time
    QPen pen;
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override;
    void drawTextItem(const QPointF& position, const QTextItem& item) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath& path) override { paths.push_back(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override;
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override;
    void drawRects(const QRectF* rectangles, int count) override;
    void drawRects(const QRect* rectangles, int count) override;
    void drawLines(const QLineF* segments, int count) override;
    void drawLines(const QLine* segments, int count) override;
    void drawEllipse(const QRectF& rect) override { ellipses.push_back(rect); }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedText> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
    std::vector<QPolygonF> polygons;
    std::vector<QPainterPath> paths;
    std::vector<QRectF> ellipses;

private:
    QTransform m_transform;
    QPen m_pen;
};

// A 400 x 200 device of 72 dots per inch that draws nothing and records
// text, lines, rectangles, polygons and paths.
class RecordingPaintDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<RecordedText>& Texts() const { return m_engine.texts; }
    const RecordingPaintEngine& Engine() const { return m_engine; }
    // All recorded texts, joined.
    QString AllText() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    mutable RecordingPaintEngine m_engine;
};

} // namespace qn::test
