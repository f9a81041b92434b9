#include "Shapes.h"

#include <QtCore/QString>
#include <QtGui/QFont>

#include <algorithm>
#include <cmath>

namespace qn::pictograms {

namespace {

constexpr double kPi = 3.14159265358979323846;

QPointF Polar(QPointF c, double r, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return {c.x() + r * std::cos(a), c.y() - r * std::sin(a)};
}

} // namespace

QPainterPath RectPath(const QRectF& r, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

QPainterPath PolygonPath(const std::vector<QPointF>& points)
{
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

void Page(Pictogram& p, Role role, const QRectF& r, int lines, Role lineRole)
{
    const double fold = r.width() * 0.3;
    p.Stroke(role, PolygonPath({r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(),
                                r.bottomLeft()}));
    QPainterPath corner(QPointF(r.right() - fold, r.top()));
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.Stroke(role, corner);
    const double gap = (r.height() - fold - 4) / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const double y = r.top() + fold + 2 + i * gap;
        p.Line(lineRole, r.left() + 3.5, y, r.right() - 3.5, y);
    }
}

void Folder(Pictogram& p, Role role, const QRectF& r, bool open)
{
    const double tab = r.height() * 0.22;
    p.Stroke(role, PolygonPath({{r.left(), r.top() + tab}, {r.left() + r.width() * 0.1, r.top()},
                                {r.left() + r.width() * 0.4, r.top()}, {r.left() + r.width() * 0.5, r.top() + tab},
                                {r.right(), r.top() + tab}, r.bottomRight(), r.bottomLeft()}));
    if (open)
        p.Fill(role, PolygonPath({{r.left() + r.width() * 0.18, r.top() + tab * 2.2},
                                  {r.right() + r.width() * 0.08, r.top() + tab * 2.2}, r.bottomRight(),
                                  r.bottomLeft()}));
}

void Disk(Pictogram& p, Role role, const QRectF& r)
{
    const double cut = r.width() * 0.16;
    p.Stroke(role, PolygonPath({r.topLeft(), {r.right() - cut, r.top()}, {r.right(), r.top() + cut}, r.bottomRight(),
                                r.bottomLeft()}));
    // The shutter at the top and the label below.
    p.Fill(role, RectPath(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.42, r.height() * 0.3)));
    p.Stroke(role, RectPath(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.55, r.width() * 0.64,
                                   r.height() * 0.45 - p.W() / 2)));
}

void Scanner(Pictogram& p, Role role, Role light, const QRectF& r)
{
    const double lid = r.height() * 0.3;
    p.Stroke(role, RectPath(QRectF(r.left(), r.top() + lid, r.width(), r.height() - lid), 2));
    p.Stroke(role, PolygonPath({{r.left() + 2, r.top() + lid}, {r.left() + 6, r.top()}, {r.right() - 6, r.top()},
                                {r.right() - 2, r.top() + lid}}));
    p.Fill(light, RectPath(QRectF(r.left() + 4, r.top() + lid + (r.height() - lid) * 0.35, r.width() - 8, 3)));
}

void Magnifier(Pictogram& p, Role role, QPointF c, double r)
{
    QPainterPath lens;
    lens.addEllipse(c, r, r);
    p.Stroke(role, lens);
    const QPointF a = Polar(c, r + p.W() / 2, -45);
    const QPointF b = Polar(c, r * 2.1, -45);
    p.Line(role, a.x(), a.y(), b.x(), b.y(), p.W() * 2);
}

void Hand(Pictogram& p, Role role, const QRectF& r)
{
    // Four fingers and a thumb over a palm, each a rounded bar.
    const double u = r.width() / 10.0;
    const double palmTop = r.top() + r.height() * 0.45;
    QPainterPath hand;
    const double tops[] = {0.12, 0.0, 0.05, 0.2};
    for (int i = 0; i < 4; ++i) {
        const double x = r.left() + u * (2.2 + i * 2.0);
        hand.addRoundedRect(QRectF(x, r.top() + r.height() * tops[i], u * 1.6, palmTop - r.top() + u), u * 0.8, u * 0.8);
    }
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(0, 0, u * 1.6, r.height() * 0.42), u * 0.8, u * 0.8);
    QTransform turn;
    turn.translate(r.left() + u * 0.4, palmTop - u * 0.5);
    turn.rotate(-35);
    hand.addPath(turn.map(thumb));
    hand.addRoundedRect(QRectF(r.left() + u * 2.0, palmTop, u * 7.8, r.bottom() - palmTop), u * 2.5, u * 2.5);
    p.Stroke(role, hand.simplified());
}

void ArrowHead(Pictogram& p, Role role, QPointF tip, double dx, double dy, double head)
{
    const double len = std::hypot(dx, dy);
    const double ux = dx / len;
    const double uy = dy / len;
    const QPointF back(tip.x() - ux * head, tip.y() - uy * head);
    p.Fill(role, PolygonPath({tip, {back.x() - uy * head * 0.6, back.y() + ux * head * 0.6},
                              {back.x() + uy * head * 0.6, back.y() - ux * head * 0.6}}));
}

void Arrow(Pictogram& p, Role role, QPointF a, QPointF b, double head)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    const QPointF end(b.x() - dx / len * head * 0.8, b.y() - dy / len * head * 0.8);
    p.Line(role, a.x(), a.y(), end.x(), end.y());
    ArrowHead(p, role, b, dx, dy, head);
}

void ArcArrow(Pictogram& p, Role role, QPointF c, double r, double a0, double a1, double head)
{
    const double step = a1 > a0 ? 1.0 : -1.0;
    // Stop the line short of the head.
    const double stop = a1 - step * (head * 0.8 / r) * 180.0 / kPi;
    QPainterPath arc(Polar(c, r, a0));
    for (double a = a0; step > 0 ? a < stop : a > stop; a += step * 3)
        arc.lineTo(Polar(c, r, a));
    arc.lineTo(Polar(c, r, stop));
    p.Stroke(role, arc);
    const QPointF tip = Polar(c, r, a1);
    const QPointF before = Polar(c, r, stop);
    ArrowHead(p, role, tip, tip.x() - before.x(), tip.y() - before.y(), head);
}

void Note(Pictogram& p, Role role, QPointF head, double height, int flags)
{
    // The quarter note's glyph is about 3.5 staff spaces tall; its head is
    // the bottom staff space of the ink.
    const double sp = height / 3.5;
    palette::Sketch s(sp);
    const QRectF ink = s.Ink("metronomeQuarter");
    const QPointF anchor(head.x() - ink.left() - sp * 0.6, head.y() - ink.bottom() + sp * 0.5);
    s.Glyph("metronomeQuarter", anchor.x(), anchor.y());
    if (flags > 0) {
        const char* names[] = {"flagUp1", "flagUp2"};
        s.Glyph(names[std::min(flags, 2) - 1], anchor.x() + s.Advance("metronomeQuarter"), anchor.y() - sp);
    }
    p.Take(role, s);
}

void PianoKeys(Pictogram& p, Role role, Role blackRole, const QRectF& r, int white)
{
    const double kw = r.width() / white;
    p.Stroke(role, RectPath(r));
    for (int i = 1; i < white; ++i)
        p.Line(role, r.left() + i * kw, r.top(), r.left() + i * kw, r.bottom());
    for (int i = 1; i < white; ++i) {
        const int inOctave = i % 7;
        if (inOctave == 3 || inOctave == 0)
            continue;
        p.Fill(blackRole, RectPath(QRectF(r.left() + i * kw - kw * 0.32, r.top(), kw * 0.64, r.height() * 0.58)));
    }
}

void List(Pictogram& p, Role role, Role bulletRole, const QRectF& r, int rows)
{
    const double gap = r.height() / rows;
    for (int i = 0; i < rows; ++i) {
        const double y = r.top() + gap * (i + 0.5);
        p.Fill(bulletRole, RectPath(QRectF(r.left(), y - 1.5, 3, 3)));
        p.Line(role, r.left() + 6, y, r.right(), y);
    }
}

void PlayShape(Pictogram& p, Role role, const QRectF& r)
{
    p.Fill(role, PolygonPath({r.topLeft(), {r.right(), r.center().y()}, r.bottomLeft()}));
}

void StopShape(Pictogram& p, Role role, const QRectF& r)
{
    p.Fill(role, RectPath(r));
}

void RewindShape(Pictogram& p, Role role, const QRectF& r)
{
    const double bar = std::max(2.0, r.width() * 0.16);
    p.Fill(role, RectPath(QRectF(r.left(), r.top(), bar, r.height())));
    const double half = (r.width() - bar) / 2;
    const double x0 = r.left() + bar;
    p.Fill(role, PolygonPath({{x0 + half, r.top()}, {x0 + half, r.bottom()}, {x0, r.center().y()}}));
    p.Fill(role, PolygonPath({{x0 + 2 * half, r.top()}, {x0 + 2 * half, r.bottom()}, {x0 + half, r.center().y()}}));
}

void VoiceLines(Pictogram& p, Role role, Role markRole, const QRectF& r, int count, int marked)
{
    const double gap = r.height() / (count - 1);
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + i * gap;
        const Role ink = i == marked ? markRole : role;
        p.Line(ink, r.left(), y, r.right() - r.height() * 0.3, y);
        QPainterPath head;
        head.addEllipse(QPointF(r.right() - r.height() * 0.15, y), gap * 0.34, gap * 0.27);
        p.Fill(ink, head);
    }
}

void Word(Pictogram& p, Role role, const QString& text, QPointF c, double pixels, bool bold)
{
    QFont font = palette::SansFont();
    font.setBold(bold);
    palette::Sketch s(1);
    s.TextAt(text, font, pixels, c.x(), c.y());
    p.Take(role, s);
}

void StaffLines(Pictogram& p, Role role, double x0, double x1, double top, double gap, int lines)
{
    for (int i = 0; i < lines; ++i)
        p.Line(role, x0, top + i * gap, x1, top + i * gap, 1.0);
}

void Cross(Pictogram& p, Role role, QPointF c, double s)
{
    p.Line(role, c.x() - s, c.y() - s, c.x() + s, c.y() + s);
    p.Line(role, c.x() - s, c.y() + s, c.x() + s, c.y() - s);
}

void Tick(Pictogram& p, Role role, const QRectF& r)
{
    QPainterPath tick(QPointF(r.left(), r.center().y()));
    tick.lineTo(r.left() + r.width() * 0.38, r.bottom());
    tick.lineTo(r.right(), r.top());
    p.Stroke(role, tick);
}

} // namespace qn::pictograms
