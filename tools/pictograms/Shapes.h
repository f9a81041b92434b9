// The shape vocabulary of the program's pictures: the few objects every
// button is drawn from, each at a given place and size in canvas pixels, in
// one layer of a pictogram, at the pictogram's stroke weight.
#pragma once

#include "Pictogram.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <vector>

namespace qn::pictograms {

QPainterPath RectPath(const QRectF& r, double radius = 0);
QPainterPath PolygonPath(const std::vector<QPointF>& points);

// A sheet of paper with a folded corner; `lines` rows of text on it.
void Page(Pictogram& p, Role role, const QRectF& r, int lines = 0, Role lineRole = kSoft);
// A folder, open when `open`.
void Folder(Pictogram& p, Role role, const QRectF& r, bool open);
// A floppy disk.
void Disk(Pictogram& p, Role role, const QRectF& r);
// A flatbed scanner seen from the front with its light bar in `light`.
void Scanner(Pictogram& p, Role role, Role light, const QRectF& r);
// A magnifying glass: its lens centred on c, radius r; the handle to the lower right.
void Magnifier(Pictogram& p, Role role, QPointF c, double r);
// An open hand, palm towards the viewer, in the box r.
void Hand(Pictogram& p, Role role, const QRectF& r);
// A straight arrow from a to b with a head of `head` pixels.
void Arrow(Pictogram& p, Role role, QPointF a, QPointF b, double head);
// A filled arrow head at `tip` pointing along (dx, dy).
void ArrowHead(Pictogram& p, Role role, QPointF tip, double dx, double dy, double head);
// An arc arrow around c of radius r from angle a0 to a1 (degrees, counter-clockwise), head at a1.
void ArcArrow(Pictogram& p, Role role, QPointF c, double r, double a0, double a1, double head);
// A quarter note from the music font, its head centred on `head`, `height` tall.
void Note(Pictogram& p, Role role, QPointF head, double height, int flags = 0);
// Piano keys: `white` white keys in r with their black keys.
void PianoKeys(Pictogram& p, Role role, Role blackRole, const QRectF& r, int white);
// A list: bullets and rows.
void List(Pictogram& p, Role role, Role bulletRole, const QRectF& r, int rows);
// Transport shapes, filled: play triangle, stop square, to-the-beginning bar and triangles.
void PlayShape(Pictogram& p, Role role, const QRectF& r);
void StopShape(Pictogram& p, Role role, const QRectF& r);
void RewindShape(Pictogram& p, Role role, const QRectF& r);
// Voice lines: `count` staff-like lines with a note head on each, the one
// of `marked` (0-based, -1 none) in `markRole`.
void VoiceLines(Pictogram& p, Role role, Role markRole, const QRectF& r, int count, int marked);
// Words as outlines of DejaVu Sans, centred on c, `pixels` tall.
void Word(Pictogram& p, Role role, const QString& text, QPointF c, double pixels, bool bold = true);
// A little staff of `lines` lines.
void StaffLines(Pictogram& p, Role role, double x0, double x1, double top, double gap, int lines = 5);
// A crossed-out mark (an x) centred on c, half-size s.
void Cross(Pictogram& p, Role role, QPointF c, double s);
// A tick mark in the box r.
void Tick(Pictogram& p, Role role, const QRectF& r);

} // namespace qn::pictograms
