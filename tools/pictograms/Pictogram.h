// A picture of the program's buttons under construction: the outlines of
// the palette's sketches, kept in layers by the role of their ink, painted
// with the inks of one variant (colour, white, grey, a state's colour) and
// written as SVG Tiny or PNG at the canvas's exact size.
#pragma once

#include "../palette/Sketch.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QTransform>

#include <array>

class QPainter;

namespace qn::pictograms {

// The roles an outline's ink can take, painted in this order.
enum Role : int {
    kGround = 0,  // a face behind the drawing (a button's plate)
    kSoft,        // secondary lines: #5B5B5B in colour pictures
    kMain,        // the drawing itself: #3A393A in colour pictures
    kAccent,      // the blue accent of colour pictures
    kSignal,      // a state's or a voice's own colour
    kRoleCount
};

// The inks of one variant, one per role; a transparent ink leaves its layer out.
using Inks = std::array<QColor, kRoleCount>;

// The program's inks.
inline const QColor kDarkGrey(0x3A, 0x39, 0x3A);
inline const QColor kMidDarkGrey(0x5B, 0x5B, 0x5B);
inline const QColor kBlue(0x0B, 0x74, 0xC3);
inline const QColor kLightGrey(0xDD, 0xDD, 0xDD);
inline const QColor kGrey(0x77, 0x77, 0x77);

// The three variants of a triple, with `signal` for the signal role.
Inks ColourInks(const QColor& signal = kBlue);
Inks WhiteInks(const QColor& signal = kLightGrey);
Inks GreyInks();
// Every role in one ink.
Inks OneInk(const QColor& ink);

// Every picture shares one stroke weight: 2 pixels, 1.5 on canvases below 24 pixels.
double StrokeFor(const QSize& canvas);

class Pictogram
{
public:
    // design: the size the drawing is made at, scaled to the canvas (lines
    // keep the stroke weight of the canvas).
    explicit Pictogram(const QSize& canvas, const QSizeF& design = QSizeF());

    const QSize& Canvas() const { return m_canvas; }
    // The stroke weight in design units.
    double W() const { return m_stroke / m_scale; }

    // The outline of a path at the stroke weight (or `width`, in design
    // units), a filled path, a line, and every outline of a sketch drawn in
    // design units.
    void Stroke(Role role, const QPainterPath& path, double width = 0);
    void Fill(Role role, const QPainterPath& path);
    void Line(Role role, double x1, double y1, double x2, double y2, double width = 0);
    void Take(Role role, const palette::Sketch& sketch);

    // Paints every layer in its ink onto a painter that covers the canvas.
    void Paint(QPainter& painter, const Inks& inks) const;

    bool WriteSvg(const QString& path, const QString& title, const Inks& inks) const;
    bool WritePng(const QString& path, const Inks& inks) const;

private:
    QSize m_canvas;
    double m_stroke;
    double m_scale;
    QTransform m_design;
    std::array<palette::Sketch, kRoleCount> m_layers;
};

// Writes text through a temporary file, so that a failed run keeps the old one.
bool WriteText(const QString& path, const QByteArray& bytes);

} // namespace qn::pictograms
