#include "Keypad.h"

#include "Dialogs/StepRecording/StepRecKeypad.h"
#include "Shapes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qn::pictograms {

namespace {

// A note value in the key's box: "1/4", "3/8" (dotted), "1/8t" (a triplet).
void NoteValue(Pictogram& p, const QString& sign, const QRectF& box)
{
    const bool triplet = sign.endsWith(QLatin1Char('t'));
    const QStringList parts = QString(sign).remove(QLatin1Char('t')).split(QLatin1Char('/'));
    const int numerator = parts.at(0).toInt();
    int denominator = parts.at(1).toInt();
    const bool dotted = numerator == 3;
    if (dotted)
        denominator /= 2;
    const double sp = 5.0;
    palette::Sketch s(sp);
    const QPointF head(box.center().x() - (dotted ? 3 : 0) - 3, box.center().y() + 8);
    if (denominator == 1) {
        s.GlyphAt("wholeNote", box.center().x(), box.center().y() + 3, 1.4);
    } else {
        s.Glyph(denominator == 2 ? "metronomeHalf" : "metronomeQuarter", head.x(), head.y());
        const char* flags[] = {"flagUp1", "flagUp2", "flagUp3", "flagUp4"};
        int count = 0;
        for (int d = denominator; d > 4; d /= 2)
            ++count;
        if (count > 0)
            s.Glyph(flags[count - 1], head.x() + s.Advance("metronomeQuarter"), head.y() - sp);
    }
    if (dotted)
        s.Glyph("dot", head.x() + s.Advance("metronomeQuarter") + 0.6 * sp, head.y() - 0.5 * sp + sp / 3.0);
    p.Take(kMain, s);
    if (triplet)
        Word(p, kAccent, QStringLiteral("3"), {box.right() - 9, box.top() + 19}, 9);
}

// Arrows: "<" and ">" one beat, "<<" and ">>" one measure (an arrow to a barline).
void StepArrow(Pictogram& p, const QString& sign, const QRectF& box)
{
    const bool back = sign.startsWith(QLatin1Char('<'));
    const bool measure = sign.size() == 2;
    const double y = box.center().y() + (box.height() > 60 ? 10 : 4.5);
    const double half = std::min(box.width() * 0.32, 12.0);
    const double cx = box.center().x();
    const QPointF from(back ? cx + half : cx - half, y);
    const QPointF to(back ? cx - half : cx + half, y);
    Arrow(p, kAccent, from, to, 6);
    if (measure)
        p.Line(kAccent, to.x() + (back ? -2.5 : 2.5), y - 7, to.x() + (back ? -2.5 : 2.5), y + 7);
}

void TakeBack(Pictogram& p, const QRectF& box)
{
    ArcArrow(p, kAccent, {box.center().x(), box.center().y() + 5}, 7, -30, 200, 5);
}

} // namespace

Inks KeypadInks()
{
    // Ground: the case; soft: the keys' faces; main: labels and notes;
    // accent: arrows and triplet marks; signal: the keys' rims.
    return {QColor(0xE4, 0xE4, 0xE4), QColor(0xF7, 0xF7, 0xF7), kDarkGrey, kBlue, kMidDarkGrey};
}

void DrawKeypad(Pictogram& p)
{
    // The keypad's case behind the keys, and the arrow keys' panel.
    p.Fill(kGround, RectPath(QRectF(96, 9, 207, 230), 6));
    p.Fill(kGround, RectPath(QRectF(3, 48, 89, 136), 6));
    for (const SStepRecKey& key : kStepRecKeys) {
        // The key's face lies inside its click area, clear of its neighbours.
        const QRectF area(key.left, key.top, key.right - key.left, key.bottom - key.top);
        const QRectF face = area.adjusted(1.5, 1.5, -1.5, -1.5);
        p.Fill(kSoft, RectPath(face, 4));
        p.Stroke(kSignal, RectPath(face, 4), 1.2);
        const QString label = QString::fromLatin1(key.label);
        const bool small = face.height() < 30;
        if (!label.isEmpty())
            Word(p, kMain, label, {face.left() + 4 + (small ? 2.4 : 3) * label.size(), face.top() + (small ? 5.5 : 8)},
                 small ? 5.5 : (label.size() > 1 ? 7 : 9));
        const QString sign = QString::fromLatin1(key.sign);
        if (sign.contains(QLatin1Char('/')))
            NoteValue(p, sign, face);
        else if (sign == QLatin1String("undo"))
            TakeBack(p, face);
        else
            StepArrow(p, sign, face);
    }
}

} // namespace qn::pictograms
