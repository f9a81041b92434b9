#include "Pictogram.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>
#include <QtSvg/QSvgGenerator>

#include <algorithm>

namespace qn::pictograms {

Inks ColourInks(const QColor& signal)
{
    return {kLightGrey, kMidDarkGrey, kDarkGrey, kBlue, signal};
}

Inks WhiteInks(const QColor& signal)
{
    Inks inks = OneInk(kLightGrey);
    inks[kGround] = kMidDarkGrey;
    inks[kSignal] = signal;
    return inks;
}

Inks GreyInks()
{
    Inks inks = OneInk(kGrey);
    inks[kGround] = QColor(0xB4, 0xB4, 0xB4);
    return inks;
}

Inks OneInk(const QColor& ink)
{
    Inks inks;
    inks.fill(ink);
    return inks;
}

double StrokeFor(const QSize& canvas)
{
    return std::min(canvas.width(), canvas.height()) < 24 ? 1.5 : 2.0;
}

// The layers' sketches are only outline stores: one pixel, one staff space.
Pictogram::Pictogram(const QSize& canvas, const QSizeF& design)
    : m_canvas(canvas), m_stroke(StrokeFor(canvas)),
      m_scale(design.isEmpty() ? 1.0 : std::min(canvas.width() / design.width(), canvas.height() / design.height())),
      m_layers{palette::Sketch(1), palette::Sketch(1), palette::Sketch(1), palette::Sketch(1), palette::Sketch(1)}
{
    if (!design.isEmpty()) {
        m_design.translate((canvas.width() - design.width() * m_scale) / 2, (canvas.height() - design.height() * m_scale) / 2);
        m_design.scale(m_scale, m_scale);
    }
}

void Pictogram::Stroke(Role role, const QPainterPath& path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width > 0 ? width * m_scale : m_stroke);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    m_layers[role].Fill(stroker.createStroke(m_design.map(path)).simplified());
}

void Pictogram::Fill(Role role, const QPainterPath& path)
{
    m_layers[role].Fill(m_design.map(path));
}

void Pictogram::Line(Role role, double x1, double y1, double x2, double y2, double width)
{
    QPainterPath line(QPointF(x1, y1));
    line.lineTo(x2, y2);
    Stroke(role, line, width);
}

void Pictogram::Take(Role role, const palette::Sketch& sketch)
{
    for (const QPainterPath& part : sketch.Parts())
        Fill(role, part);
}

void Pictogram::Paint(QPainter& painter, const Inks& inks) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int role = 0; role < kRoleCount; ++role) {
        if (inks[role].alpha() == 0)
            continue;
        painter.setBrush(inks[role]);
        for (const QPainterPath& part : m_layers[role].Parts())
            painter.drawPath(part);
    }
}

bool Pictogram::WriteSvg(const QString& path, const QString& title, const Inks& inks) const
{
    QBuffer buffer;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(m_canvas);
        generator.setViewBox(QRect(QPoint(0, 0), m_canvas));
        generator.setTitle(title);
        generator.setDescription(QStringLiteral("Quillatone picture"));
        QPainter painter(&generator);
        Paint(painter, inks);
    }
    // The generator gives the size in millimetres; these are pixel pictures.
    QString text = QString::fromUtf8(buffer.data());
    static const QRegularExpression sizes(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    text.replace(sizes, QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(m_canvas.width()).arg(m_canvas.height()));
    return WriteText(path, text.toUtf8());
}

bool Pictogram::WritePng(const QString& path, const Inks& inks) const
{
    QImage image(m_canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        Paint(painter, inks);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG") && WriteText(path, buffer.data());
}

bool WriteText(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace qn::pictograms
