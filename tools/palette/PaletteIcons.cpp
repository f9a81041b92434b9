#include "PaletteIcons.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qn::palette {

namespace {

constexpr QSize kSquare = kSquareCanvas;
constexpr QSize kTall = kTallCanvas;
constexpr QSize kWide = kWideCanvas;

// --- Notes ------------------------------------------------------------------

// Width of a black head, and of a stem, in staff spaces.
constexpr double kHead = 9.0 / 8.0;

double StemWidth(const Sketch& s)
{
    return std::max(1.0, 0.12 * s.sp());
}

// A note with an up stem, its baseline at (x, y): the head is centred half a
// space above; flags 0 to 5.
void Note(Sketch& s, double x, double y, int flags, bool hollow = false)
{
    s.Glyph(hollow ? "metronomeHalf" : "metronomeQuarter", x, y);
    if (flags <= 0)
        return;
    const char* names[] = {"flagUp1", "flagUp2", "flagUp3", "flagUp4", "flagUp5"};
    s.Glyph(names[flags - 1], x + s.Advance("metronomeQuarter"), y - s.sp());
}

// The x of the stem's centre of a note drawn at x.
double StemX(const Sketch& s, double x)
{
    return x + s.Advance("metronomeQuarter") + 0.06 * s.sp();
}

void Head(Sketch& s, double x, double y, bool hollow = false)
{
    s.Glyph(hollow ? "halfHead" : "blackHead", x, y);
}

void HeadWithMark(Sketch& s, const char* mark, double above)
{
    s.GlyphAt("blackHead", 0, 0);
    s.GlyphAt(mark, 0, -above * s.sp());
}

void Tremolo(Sketch& s, int strokes)
{
    Note(s, 0, 0, 0);
    const char* names[] = {"tremolo1", "tremolo2", "tremolo3", "tremolo4"};
    const double centre = -2.4 * s.sp();
    s.GlyphAt(names[strokes - 1], StemX(s, 0), centre);
}

// Two half notes with strokes between their stems.
void TwoNoteTremolo(Sketch& s, int strokes)
{
    const double sp = s.sp();
    Note(s, 0, 0, 0, true);
    Note(s, 3.0 * sp, 0, 0, true);
    const double x0 = StemX(s, 0) + 0.45 * sp;
    const double x1 = StemX(s, 3.0 * sp) - 0.45 * sp;
    const double rise = 0.35 * sp;
    const double thick = 0.42 * sp;
    for (int k = 0; k < strokes; ++k) {
        const double y = -3.6 * sp + k * 0.75 * sp;
        QPainterPath stroke(QPointF(x0, y + rise));
        stroke.lineTo(x1, y - rise);
        stroke.lineTo(x1, y - rise + thick);
        stroke.lineTo(x0, y + rise + thick);
        stroke.closeSubpath();
        s.Fill(stroke);
    }
}

// A quarter note and a beam leaving its stem to the left, right or both.
void Beam(Sketch& s, bool left, bool right)
{
    const double sp = s.sp();
    Note(s, 0, 0, 0);
    const double stem = StemX(s, 0) + StemWidth(s) / 2;
    // A beam on both sides reaches less far, so that the note keeps its size.
    const bool both = left && right;
    const double reach = (both ? 1.4 : 3.2) * sp;
    const double fade = (both ? 1.0 : 2.1) * sp;
    const double x0 = left ? stem - reach : stem - StemWidth(s);
    const double x1 = right ? stem + reach : stem;
    QPainterPath beam;
    beam.addRect(QRectF(x0, -4.0 * sp, x1 - x0, 0.5 * sp));
    s.Fill(beam);
    // The beam's far ends fade out in steps.
    if (left)
        s.Dashed(x0 - 0.5 * sp, -3.75 * sp, x0 - fade, -3.75 * sp, 0.5 * sp, 0.5 * sp, 0.5 * sp);
    if (right)
        s.Dashed(x1 + 0.5 * sp, -3.75 * sp, x1 + fade, -3.75 * sp, 0.5 * sp, 0.5 * sp, 0.5 * sp);
    s.SetFrame(QRectF(x0 - fade, -4.0 * sp, (x1 - x0) + 2 * fade, 4.0 * sp));
}

// A grace note with its head's baseline at (x, y).
void Grace(Sketch& s, bool slash, double x = 0, double y = 0)
{
    const double sp = s.sp();
    s.Glyph("graceHead", x, y);
    const double right = x + s.Ink("graceHead").right();
    const double width = StemWidth(s);
    const double top = y - 3.0 * sp;
    s.Line(right - width / 2, y - 0.3 * sp, right - width / 2, top, width);
    s.Glyph(slash ? "graceSlashFlagUp1" : "graceFlagUp1", right - width, top);
}

// A grace note before the note it leads to.
void GraceNote(Sketch& s)
{
    const double sp = s.sp();
    Grace(s, false, 0, -1.0 * sp);
    Note(s, 2.6 * sp, 0, 0);
}

void Dotted(Sketch& s, int dots)
{
    const double sp = s.sp();
    Note(s, 0, 0, 0);
    for (int k = 0; k < dots; ++k)
        s.Glyph("dot", s.Advance("metronomeQuarter") + (0.35 + 0.55 * k) * sp, -0.5 * sp + sp / 3.0);
}

void Cluster(Sketch& s)
{
    const double sp = s.sp();
    const double w = kHead * sp;
    Head(s, 0, 0);
    Head(s, w - StemWidth(s), -0.5 * sp);
    Head(s, 0, -1.0 * sp);
    Head(s, w - StemWidth(s), -1.5 * sp);
    s.Line(w - StemWidth(s) / 2, -0.5 * sp, w - StemWidth(s) / 2, -4.5 * sp, StemWidth(s));
}

void Tie(Sketch& s, bool chord)
{
    const double sp = s.sp();
    const double w = kHead * sp;
    const double gap = 3.2 * sp;
    for (double x : {0.0, gap}) {
        Head(s, x, 0);
        if (chord)
            Head(s, x, -1.0 * sp);
    }
    s.Arc(QPointF(w * 0.6, 0.3 * sp), QPointF(gap + w * 0.4, 0.3 * sp), 0.9 * sp, 0.25 * sp);
    if (chord)
        s.Arc(QPointF(w * 0.6, -1.8 * sp), QPointF(gap + w * 0.4, -1.8 * sp), -0.9 * sp, 0.25 * sp);
}

void Slur(Sketch& s)
{
    const double sp = s.sp();
    const double w = kHead * sp;
    Head(s, 0, 0);
    Head(s, 3.0 * sp, -1.0 * sp);
    s.Arc(QPointF(w / 2, -1.4 * sp), QPointF(3.0 * sp + w / 2, -2.4 * sp), -1.3 * sp, 0.3 * sp);
}

void Glissando(Sketch& s)
{
    const double sp = s.sp();
    const double w = kHead * sp;
    Head(s, 0, 0);
    Head(s, 3.4 * sp, -2.5 * sp);
    s.Line(w + 0.3 * sp, -0.7 * sp, 3.4 * sp - 0.3 * sp, -2.3 * sp, 1.2);
}

void Arpeggio(Sketch& s)
{
    const double sp = s.sp();
    for (int k = 0; k < 3; ++k)
        Head(s, 1.3 * sp, -k * sp);
    s.Glyph("arpeggio", 0, 0.35 * sp);
    s.Glyph("arpeggio", 0, 0.35 * sp - 2.35 * sp);
}

// --- Rests --------------------------------------------------------------------

void Rest(Sketch& s, const char* name, int lines)
{
    const double sp = s.sp();
    s.Glyph(name, 0, 0);
    const QRectF ink = s.Ink(name);
    for (int k = 0; k < lines; ++k)
        s.Line(ink.left() - 0.6 * sp, -k * sp, ink.right() + 0.6 * sp, -k * sp, 1.0);
}

void MultiRest(Sketch& s)
{
    const double sp = s.sp();
    s.Glyph("multiMeasureRest", 0, 0);
    const QRectF ink = s.Ink("multiMeasureRest");
    s.GlyphAt("digit4", ink.center().x(), ink.top() - 1.2 * sp, 0.7);
}

// --- Barlines and repeats -------------------------------------------------------

struct Staff46
{
    static constexpr double kTop = 18;
    static constexpr double kSp = 5;
    static constexpr double kBottom = kTop + 4 * kSp;
};

void BarStaff(Sketch& s)
{
    s.Staff(2, 28, Staff46::kTop);
    s.SetFrame(QRectF(0, 0, 30, 45));
}

void Bar(Sketch& s, double x, bool thick)
{
    s.Line(x, Staff46::kTop - 0.5, x, Staff46::kBottom + 0.5, thick ? 3.0 : 1.0);
}

void RepeatDots(Sketch& s, double x)
{
    s.Disc(x, Staff46::kTop + 1.5 * Staff46::kSp, 1.4);
    s.Disc(x, Staff46::kTop + 2.5 * Staff46::kSp, 1.4);
}

void Barline(Sketch& s, std::initializer_list<double> thin, std::initializer_list<double> thick,
             std::initializer_list<double> dots)
{
    BarStaff(s);
    for (double x : thin)
        Bar(s, x, false);
    for (double x : thick)
        Bar(s, x, true);
    for (double x : dots)
        RepeatDots(s, x);
}

void Volta(Sketch& s, bool start)
{
    BarStaff(s);
    // Lines of one pixel on the pixels' middles stay sharp.
    const double y = 6.5;
    const double hook = 14;
    if (start) {
        s.Polyline({QPointF(8.5, hook), QPointF(8.5, y), QPointF(28, y)});
        s.Text(QStringLiteral("1."), SerifFont(true, false), 9, 11, 14.5);
        Bar(s, 8.5, false);
    } else {
        s.Polyline({QPointF(2, y), QPointF(22.5, y), QPointF(22.5, hook)});
        Bar(s, 22.5, false);
    }
}

// Italic words followed by an optional music sign.
void Words(Sketch& s, const QString& text, const char* sign = nullptr)
{
    const double px = 13;
    const QFont font = SerifFont(true, true);
    s.Text(text, font, px, 0, 0);
    if (sign != nullptr) {
        const double x = s.TextWidth(text, font, px) + 0.35 * s.sp();
        const double scale = 1.6;
        const QRectF ink = s.Ink(sign, scale);
        s.Glyph(sign, x - ink.left(), -ink.bottom() + 0.5, scale);
    }
}

// The same on two lines for the small buttons: the first word above the
// rest and the sign.
void StackedWords(Sketch& s, const QString& first, const QString& second, const char* sign = nullptr)
{
    const double px = 11;
    const QFont font = SerifFont(true, true);
    s.TextAt(first, font, px, 0, -6);
    double width = second.isEmpty() ? 0 : s.TextWidth(second, font, px);
    const double scale = 1.3;
    const double gap = second.isEmpty() ? 0 : 0.3 * s.sp();
    if (sign != nullptr)
        width += gap + s.Ink(sign, scale).width();
    const double left = -width / 2;
    if (!second.isEmpty())
        s.Text(second, font, px, left, 10);
    if (sign != nullptr) {
        const QRectF ink = s.Ink(sign, scale);
        const double x = left + (second.isEmpty() ? 0 : s.TextWidth(second, font, px) + gap);
        s.Glyph(sign, x - ink.left(), 10.5 - ink.bottom(), scale);
    }
}

void RepeatMeasure(Sketch& s)
{
    s.Staff(3, 65, 7.5);
    s.GlyphAt("repeatMeasure", 34, 7.5 + 2 * s.sp());
}

// --- Clefs ----------------------------------------------------------------------

struct ClefStaff
{
    static constexpr double kTop = 14;
};

// line: 1 bottom to 5 top, the line the clef sits on; octave +1 above, -1 below.
void Clef(Sketch& s, const char* name, int line, int octave = 0)
{
    const double sp = s.sp();
    s.Staff(2, 28, ClefStaff::kTop);
    const double y = ClefStaff::kTop + (5 - line) * sp;
    const double x = 6;
    s.Glyph(name, x, y);
    if (octave == 0)
        return;
    const QRectF ink = s.Ink(name).translated(x, y);
    const QRectF eight = s.Ink("smallDigit8");
    const double cx = ink.center().x();
    const double cy = octave > 0 ? ink.top() - 0.6 - eight.height() / 2 : ink.bottom() + 0.6 + eight.height() / 2;
    s.GlyphAt("smallDigit8", cx, cy);
}

// --- Key signatures ---------------------------------------------------------------

// Steps below the top line (half spaces) of the accidentals of a treble staff.
constexpr int kSharpSteps[] = {0, 3, -1, 2, 5, 1, 4};
constexpr int kFlatSteps[] = {4, 1, 5, 2, 6, 3, 7};

void KeySignature(Sketch& s, int count, bool sharps, const QString& label)
{
    const double sp = s.sp();
    const double top = 12.5;
    s.Staff(1, 29, top);
    const char* name = sharps ? "sharp" : "flat";
    const double step = sharps ? 3.6 : 3.4;
    // Sharps a little smaller, so that seven stay apart.
    const double scale = sharps ? 0.8 : 1.0;
    const double x0 = 15 - step * (count - 1) / 2.0;
    for (int i = 0; i < count; ++i) {
        const int pos = sharps ? kSharpSteps[i] : kFlatSteps[i];
        const QRectF ink = s.Ink(name, scale);
        s.Glyph(name, x0 + i * step - ink.center().x(), top + pos * sp / 2.0, scale);
    }
    s.TextAt(label, SansFont(), 8.5, 15, top + 4 * sp + 11);
    s.SetFrame(QRectF(0, 0, 30, 45));
}

// --- Time signatures ----------------------------------------------------------------

QString DigitName(QChar digit)
{
    return QStringLiteral("digit") + digit;
}

void TimeSignature(Sketch& s, const char* numerator, const char* denominator)
{
    const double sp = s.sp();
    const double top = 13;
    s.Staff(3, 27, top);
    s.SetFrame(QRectF(0, 0, 30, 45));
    const auto number = [&](const char* digits, double baseline) {
        const int n = static_cast<int>(std::strlen(digits));
        double width = 0;
        for (int i = 0; i < n; ++i)
            width += s.Advance(DigitName(QLatin1Char(digits[i])).toLatin1().constData());
        double x = 15 - width / 2;
        for (int i = 0; i < n; ++i) {
            const QByteArray name = DigitName(QLatin1Char(digits[i])).toLatin1();
            s.Glyph(name.constData(), x, baseline);
            x += s.Advance(name.constData());
        }
    };
    number(numerator, top + 2 * sp);
    number(denominator, top + 4 * sp);
}

void TimeSymbol(Sketch& s, const char* name)
{
    const double top = 13;
    s.Staff(3, 27, top);
    s.SetFrame(QRectF(0, 0, 30, 45));
    s.GlyphAt(name, 15, top + 2 * s.sp());
}

void CustomTimeSignature(Sketch& s)
{
    const double sp = s.sp();
    const double top = 13;
    s.Staff(3, 27, top);
    s.SetFrame(QRectF(0, 0, 30, 45));
    const QFont font = SerifFont(true, false);
    s.TextAt(QStringLiteral("?"), font, 13, 15, top + sp);
    s.TextAt(QStringLiteral("?"), font, 13, 15, top + 3 * sp);
}

// --- Tuplets ------------------------------------------------------------------------

void Tuplet(Sketch& s, const QString& number)
{
    const QFont font = SerifFont(true, true);
    // A ratio in smaller letters, so that the bracket keeps its arms.
    const double px = number.size() > 1 ? 9 : 12;
    const double width = s.TextWidth(number, font, px);
    const double y = 13.5;
    const double gap = width / 2 + 2.5;
    s.Polyline({QPointF(3.5, y + 5), QPointF(3.5, y), QPointF(15 - gap, y)});
    s.Polyline({QPointF(15 + gap, y), QPointF(26.5, y), QPointF(26.5, y + 5)});
    s.TextAt(number, font, px, 15, y);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

// --- Dynamics, tempo and texts ---------------------------------------------------------

void Dynamic(Sketch& s, const char* letters)
{
    s.Text(QString::fromLatin1(letters), SerifFont(true, true), 22, 0, 0);
}

void Hairpin(Sketch& s, bool crescendo)
{
    const double open = 6.5;
    const double y = 15;
    const double x0 = 6;
    const double x1 = 62;
    const double tip = crescendo ? x0 : x1;
    const double mouth = crescendo ? x1 : x0;
    s.Line(tip, y, mouth, y - open, 1.3);
    s.Line(tip, y, mouth, y + open, 1.3);
    s.SetFrame(QRectF(0, 0, 68, 30));
}

void ItalicWord(Sketch& s, const char* word, double px)
{
    s.Text(QString::fromLatin1(word), SerifFont(false, true), px, 0, 0);
}

// A long tempo word split on two lines for the small buttons: the part
// before the hyphen above, the rest below.
void StackedTempoWord(Sketch& s, const QString& word)
{
    const QFont font = SerifFont(true, false);
    const QStringList parts = word.split(QLatin1Char('|'));
    s.TextAt(parts.value(0), font, 12, 0, -6.5);
    s.TextAt(parts.value(1), font, 12, 0, 6.5);
    s.SetFrame(QRectF(-15, -15, 30, 30));
}

void TempoWord(Sketch& s, const char* word)
{
    s.Text(QString::fromLatin1(word), SerifFont(true, false), 14, 0, 0);
}

void MetronomeMark(Sketch& s)
{
    s.Glyph("metronomeQuarter", 0, 0);
    s.Text(QStringLiteral("= 120"), SerifFont(true, false), 13, s.Advance("metronomeQuarter") + 4, 0);
}

void PercussionClef(Sketch& s)
{
    s.Staff(2, 28, ClefStaff::kTop);
    const QRectF ink = s.Ink("percussionClef");
    s.GlyphAt("percussionClef", 6 + ink.width() / 2, ClefStaff::kTop + 2 * s.sp());
}

// --- Ottavas, pedals, bowings, tools ----------------------------------------------------------

void Ottava(Sketch& s, bool above)
{
    const QFont font = SerifFont(true, true);
    const double px = 12;
    const QString text = above ? QStringLiteral("8va") : QStringLiteral("8vb");
    const double width = s.TextWidth(text, font, px);
    if (above) {
        s.Staff(2, 28, 24);
        s.Text(text, font, px, 1, 14);
        s.Dashed(width + 3, 6, 27, 6, 2.5, 1.5);
        s.Line(27.5, 5.5, 27.5, 13);
    } else {
        s.Staff(2, 28, 3);
        s.Text(text, font, px, 1, 38);
        s.Dashed(width + 3, 40, 27, 40, 2.5, 1.5);
        s.Line(27.5, 40.5, 27.5, 33);
    }
    s.SetFrame(QRectF(0, 0, 30, 45));
}

void PedalLine(Sketch& s, bool notched)
{
    const double y = 21;
    if (notched)
        s.Polyline({QPointF(3, 13), QPointF(3, y), QPointF(12.5, y), QPointF(15, y - 5), QPointF(17.5, y),
                    QPointF(27, y), QPointF(27, 13)},
                   1.3);
    else
        s.Polyline({QPointF(3, 13), QPointF(3, y), QPointF(27, y), QPointF(27, 13)}, 1.3);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

void EditShape(Sketch& s)
{
    s.Arc(QPointF(5, 21), QPointF(25, 21), -14, 2.0);
    const auto handle = [&](double x, double y) {
        QPainterPath box;
        box.addRect(QRectF(x - 2.5, y - 2.5, 5, 5));
        QPainterPath hole;
        hole.addRect(QRectF(x - 1.5, y - 1.5, 3, 3));
        s.Fill(box.subtracted(hole));
    };
    handle(5, 21);
    handle(25, 21);
    handle(15, 10.5);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

// A text: a serif capital with the editor's caret after it.
void TextTool(Sketch& s)
{
    const QFont font = SerifFont(true, false);
    s.TextAt(QStringLiteral("T"), font, 20, 12, 15.5);
    s.Line(23, 6, 23, 25, 1.3);
    s.Line(20.5, 6, 25.5, 6, 1.0);
    s.Line(20.5, 25, 25.5, 25, 1.0);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

// A lyric: a note with its syllable and hyphen under it.
void LyricTool(Sketch& s)
{
    Note(s, 0, 0, 0);
    const QFont font = SerifFont(false, true);
    s.Text(QStringLiteral("la -"), font, 11, -1, 1.4 * s.sp());
}

// A chord name above a head.
void GuitarChord(Sketch& s)
{
    s.Text(QStringLiteral("C7"), SerifFont(true, false), 13, 0, 0);
    s.GlyphAt("blackHead", 0.45 * s.TextWidth(QStringLiteral("C7"), SerifFont(true, false), 13), 1.6 * s.sp());
}

// A rehearsal letter in its box.
void RehearsalMark(Sketch& s)
{
    s.TextAt(QStringLiteral("A"), SerifFont(true, false), 17, 15, 15);
    QPainterPath box;
    box.addRect(QRectF(5.5, 5.5, 19, 19));
    QPainterPath inside;
    inside.addRect(QRectF(6.8, 6.8, 16.4, 16.4));
    s.Fill(box.subtracted(inside));
    s.SetFrame(QRectF(0, 0, 30, 30));
}

// The stem of each tool's files under :/icons/palettes/.  The file numbers
// follow no rule of the commands (nuta12 is the right beam, nuta13 the left;
// the pedal marks sit among the text tools' numbers), so each is named here.
constexpr struct
{
    int command;
    const char* stem;
} kStems[] = {
    {16400, "Notes/nuta01"}, {16401, "Notes/nuta02"}, {16402, "Notes/nuta03"}, {16403, "Notes/nuta04"},
    {16404, "Notes/nuta05"}, {16405, "Notes/nuta06"}, {16406, "Notes/nuta07"}, {16407, "Notes/nuta09"},
    {16408, "Notes/nuta10"}, {16409, "Notes/nuta11"}, {16410, "Notes/nuta12"}, {16412, "Notes/nuta13"},
    {16411, "Notes/nuta14"}, {16413, "Notes/nuta15"}, {16574, "Notes/acciaccatura"},
    {16575, "Notes/appoggiatura"}, {16432, "Notes/nuta16"}, {16433, "Notes/nuta17"}, {16414, "Notes/nuta18"},
    {16415, "Notes/nuta19"}, {16416, "Accidentals/nuta20"}, {16417, "Accidentals/nuta21"},
    {16418, "Accidentals/nuta22"}, {16419, "Accidentals/nuta23"}, {16420, "Accidentals/nuta24"},
    {16421, "Notes/nuta25"}, {16436, "Articulations/n01"}, {16548, "Articulations/n02"},
    {16439, "Articulations/n03"}, {16434, "Articulations/n04"}, {16435, "Articulations/n05"},
    {16437, "Articulations/n06"}, {16438, "Articulations/n07"}, {16440, "Articulations/n08"},
    {16441, "Articulations/n12"}, {16442, "Articulations/n13"}, {16443, "Articulations/n14"},
    {16444, "Articulations/n16"}, {16445, "Articulations/n17"}, {16446, "Articulations/n18"},
    {16556, "Articulations/n19"}, {16557, "Articulations/n20"}, {16563, "Expressions/n21"},
    {16564, "Articulations/n22"}, {16565, "Articulations/n23"}, {16566, "Articulations/n24"},
    {16567, "Articulations/n25"}, {16498, "Tuplets/rytm01"}, {16499, "Tuplets/rytm02"},
    {16500, "Tuplets/rytm03"}, {16501, "Tuplets/rytm04"}, {16502, "Tuplets/rytm05"},
    {16561, "Tuplets/rytm07"}, {16503, "Tuplets/rytm08"}, {16431, "Rests/r01"}, {16422, "Rests/r02"},
    {16423, "Rests/r03"}, {16424, "Rests/r04"}, {16425, "Rests/r05"}, {16426, "Rests/r06"},
    {16427, "Rests/r07"}, {16428, "Rests/r08"}, {16429, "Rests/r09"}, {16430, "Rests/r10"},
    {16447, "Clefs/c01"}, {16448, "Clefs/c02"}, {16450, "Clefs/c03"}, {16553, "Clefs/c04"},
    {16452, "Clefs/c05"}, {16453, "Clefs/c06"}, {16454, "Clefs/c07"}, {16455, "Clefs/c08"},
    {16546, "Ottavas/c09"}, {16547, "Ottavas/c10"}, {16451, "Clefs/c11"}, {16449, "Clefs/c12"},
    {64349, "openSelector"}, {64703, "LastSelected"}, {16474, "TimeSignatures/s01"},
    {16475, "TimeSignatures/s02"}, {16476, "TimeSignatures/s03"}, {16477, "TimeSignatures/s04"},
    {16478, "TimeSignatures/s05"}, {16479, "TimeSignatures/s06"}, {16480, "TimeSignatures/s07"},
    {16481, "TimeSignatures/s08"}, {16497, "TimeSignatures/s09"}, {16482, "KeySignatures/s10"},
    {16490, "KeySignatures/s11"}, {16483, "KeySignatures/s12"}, {16491, "KeySignatures/s13"},
    {16484, "KeySignatures/s14"}, {16492, "KeySignatures/s15"}, {16485, "KeySignatures/s16"},
    {16493, "KeySignatures/s17"}, {16486, "KeySignatures/s18"}, {16494, "KeySignatures/s19"},
    {16487, "KeySignatures/s20"}, {16495, "KeySignatures/s21"}, {16488, "KeySignatures/s22"},
    {16496, "KeySignatures/s23"}, {16489, "KeySignatures/s24"}, {16457, "BarlinesRepeats/b01"},
    {16459, "BarlinesRepeats/b02"}, {16460, "BarlinesRepeats/b03"}, {16461, "BarlinesRepeats/b04"},
    {16458, "BarlinesRepeats/b05"}, {16468, "BarlinesRepeats/b06"}, {16469, "BarlinesRepeats/b07"},
    {16473, "BarlinesRepeats/b08"}, {16465, "BarlinesRepeats/b09"}, {16463, "BarlinesRepeats/b10"},
    {16470, "BarlinesRepeats/b11"}, {16462, "BarlinesRepeats/b12"}, {16464, "BarlinesRepeats/b13"},
    {16559, "BarlinesRepeats/b14"}, {16560, "BarlinesRepeats/b15"}, {16467, "BarlinesRepeats/b16"},
    {16466, "BarlinesRepeats/b17"}, {16471, "BarlinesRepeats/b18"}, {16472, "BarlinesRepeats/b19"},
    {16456, "BarlinesRepeats/b20"}, {16518, "Tempo/t01"}, {16519, "Tempo/t02"}, {16520, "Tempo/t03"},
    {16521, "Tempo/t04"}, {16522, "Tempo/t05"}, {16523, "Tempo/t06"}, {16524, "Tempo/t07"},
    {16525, "Tempo/t08"}, {16526, "Tempo/t09"}, {16527, "Tempo/t10"}, {16552, "Tempo/t11"},
    {16528, "Tempo/t12"}, {16562, "Tempo/t13"}, {16506, "Dynamics/d01"}, {16507, "Dynamics/d02"},
    {16554, "Dynamics/d03"}, {16508, "Dynamics/d04"}, {16509, "Dynamics/d05"}, {16510, "Dynamics/d06"},
    {16511, "Dynamics/d07"}, {16558, "Dynamics/d08"}, {16512, "Dynamics/d09"}, {16513, "Dynamics/d10"},
    {16514, "Dynamics/d11"}, {16515, "Dynamics/d12"}, {16555, "Dynamics/d13"}, {16516, "Dynamics/d14"},
    {16517, "Dynamics/d15"}, {16504, "Dynamics/d16"}, {16505, "Dynamics/d17"}, {16529, "TextTools/tt01"},
    {16530, "TextTools/tt02"}, {16536, "TextTools/tt04"}, {16537, "TextTools/tt06"},
    {16538, "TextTools/tt08"}, {16539, "TextTools/tt10"}, {16540, "TextTools/tt12"},
    {16541, "TextTools/tt16"}, {16542, "TextTools/tt19"}, {16543, "TextTools/tt21"},
    {16544, "TextTools/tt23"}, {16545, "TextTools/tt26"}, {16534, "Expressions/tt28"},
    {16549, "Expressions/tt29"}, {16550, "Expressions/tt30"}, {16531, "TextTools/tt31"},
    {32957, "TextTools/tt32"}, {16533, "Expressions/tt33"}, {16551, "TextTools/tt34"},
    {16532, "Expressions/tt35"}, {16535, "Expressions/tt37"}, {16577, "TextTools/Rehearsal_Mark"},
};

const char* StemOf(int command)
{
    for (const auto& entry : kStems)
        if (entry.command == command)
            return entry.stem;
    return nullptr;
}

// The palette bars' own buttons: a sheet of symbols for the selection, and
// a clock with its hands for the last used symbols.
void SymbolSheet(Sketch& s)
{
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double x = 3 + column * 12.5;
            const double y = 3 + row * 12.5;
            QPainterPath cell;
            cell.addRoundedRect(QRectF(x, y, 11.5, 11.5), 1.5, 1.5);
            QPainterPath inside;
            inside.addRoundedRect(QRectF(x + 1, y + 1, 9.5, 9.5), 1, 1);
            s.Fill(cell.subtracted(inside));
        }
    }
    s.GlyphAt("sharp", 8.75, 8.75, 0.55);
    s.GlyphAt("metronomeQuarter", 21.25, 8.75, 0.55);
    s.GlyphAt("restQuarter", 8.75, 21.25, 0.55);
    s.GlyphAt("flat", 21.25, 21.25, 0.55);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

void LastUsed(Sketch& s)
{
    QPainterPath ring;
    ring.addEllipse(QPointF(15, 15), 11, 11);
    QPainterPath hole;
    hole.addEllipse(QPointF(15, 15), 9.4, 9.4);
    s.Fill(ring.subtracted(hole));
    s.Line(15, 15.8, 15, 7.5, 1.6);
    s.Line(14.3, 15, 20.5, 15, 1.6);
    s.Disc(15, 15, 1.4);
    s.SetFrame(QRectF(0, 0, 30, 30));
}

} // namespace

std::function<void(Sketch&)> CircledDrawing(const QString& text)
{
    return [text](Sketch& s) {
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), 10, 10);
        ring = ring.subtracted([] {
            QPainterPath inner;
            inner.addEllipse(QPointF(0, 0), 8.4, 8.4);
            return inner;
        }());
        s.Fill(ring);
        s.TextAt(text, SansFont(), text.size() > 1 ? 9 : 12, 0, 0);
    };
}

namespace {

std::vector<IconDescription> MakeIcons()
{
    std::vector<IconDescription> icons;
    const auto add = [&](int id, const char* name, QSize size, double sp, std::function<void(Sketch&)> draw) {
        icons.push_back({id, name, size, sp, std::move(draw), StemOf(id)});
    };
    const auto glyph = [](const char* name) { return [name](Sketch& s) { s.GlyphAt(name, 0, 0); }; };

    // Accidentals.
    add(16416, "Sharp", kSquare, 8, glyph("sharp"));
    add(16417, "Double Sharp", kSquare, 10, glyph("doubleSharp"));
    add(16418, "Flat", kSquare, 8, glyph("flat"));
    add(16419, "Double Flat", kSquare, 8, glyph("doubleFlat"));
    add(16420, "Natural", kSquare, 8, glyph("natural"));
    add(16421, "Parenthesis", kSquare, 7, glyph("sharpParen"));

    // Articulations.
    add(16436, "Legato", kSquare, 5.5, Slur);
    add(16548, "Turn", kSquare, 10, glyph("turn"));
    add(16439, "Fermata", kSquare, 9, glyph("fermataAbove"));
    add(16434, "Staccato", kSquare, 6, [](Sketch& s) { HeadWithMark(s, "dot", 1.6); });
    add(16435, "Tenuto", kSquare, 6, [](Sketch& s) { HeadWithMark(s, "tenuto", 1.5); });
    add(16437, "Accent", kSquare, 6, [](Sketch& s) { HeadWithMark(s, "accent", 1.8); });
    add(16438, "Soft Accent", kSquare, 6, [](Sketch& s) { HeadWithMark(s, "marcatoAbove", 1.9); });
    add(16440, "Trill", kSquare, 9, glyph("trill"));
    add(16441, "Mordent", kSquare, 11, glyph("upperMordent"));
    add(16442, "Inverted Mordent", kSquare, 11, glyph("lowerMordent"));
    for (int k = 1; k <= 4; ++k) {
        add(16442 + k, "Tremolo", kSquare, 5.5, [k](Sketch& s) { Tremolo(s, k); });
        add(16563 + k, "Tremolo", kSquare, 5.5, [k](Sketch& s) { TwoNoteTremolo(s, k); });
    }
    add(16556, "Arpeggio", kSquare, 5.5, Arpeggio);
    add(16557, "Glissando", kSquare, 5.5, Glissando);

    // Barlines and repeats.
    add(16456, "Barline", kTall, 5, [](Sketch& s) { Barline(s, {15.5}, {}, {}); });
    add(16457, "Double Barline", kTall, 5, [](Sketch& s) { Barline(s, {13.5, 17.5}, {}, {}); });
    add(16459, "Left Repeat", kTall, 5, [](Sketch& s) { Barline(s, {15}, {11}, {19}); });
    add(16460, "Right Repeat", kTall, 5, [](Sketch& s) { Barline(s, {16}, {20}, {12}); });
    add(16461, "Double Repeat", kTall, 5, [](Sketch& s) { Barline(s, {11, 20}, {15.5}, {7, 24}); });
    add(16458, "Ending Barline", kTall, 5, [](Sketch& s) { Barline(s, {13}, {17.5}, {}); });
    add(16468, "Start of alternative repetition", kTall, 5, [](Sketch& s) { Volta(s, true); });
    add(16469, "End of alternative repetition", kTall, 5, [](Sketch& s) { Volta(s, false); });
    add(16473, "Repeat last measure", kWide, 4, RepeatMeasure);
    icons.back().small = [](Sketch& s) {
        s.Staff(2, 28, 7);
        s.GlyphAt("repeatMeasure", 15, 7 + 2 * s.sp());
    };
    add(16465, "Da Capo Al Segno", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.C. al"), "segno"); });
    add(16463, "Da Capo Al Fine", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.C. al Fine")); });
    add(16470, "Dal Segno al Fine", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.S. al Fine")); });
    add(16462, "Da Capo al Coda", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.C. al"), "coda"); });
    add(16464, "Dal Segno al Coda", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.S. al"), "coda"); });
    add(16559, "Da Capo", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.C.")); });
    add(16560, "Dal Segno", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("D.S.")); });
    add(16467, "Segno", kWide, 9, glyph("segno"));
    add(16466, "Fine", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("Fine")); });
    add(16471, "Coda", kWide, 9, glyph("coda"));
    add(16472, "To Coda", kWide, 4, [](Sketch& s) { Words(s, QStringLiteral("To Coda"), "coda"); });

    // Clefs.
    add(16447, "Treble Clef", kTall, 4.5, [](Sketch& s) { Clef(s, "trebleClef", 2); });
    add(16452, "Ottava Alta", kTall, 4.5, [](Sketch& s) { Clef(s, "trebleClef", 2, 1); });
    add(16453, "Ottava Bassa", kTall, 4.5, [](Sketch& s) { Clef(s, "trebleClef", 2, -1); });
    add(16448, "Bass Clef", kTall, 4.5, [](Sketch& s) { Clef(s, "bassClef", 4); });
    add(16454, "Ottava Alta", kTall, 4.5, [](Sketch& s) { Clef(s, "bassClef", 4, 1); });
    add(16455, "Ottava Bassa", kTall, 4.5, [](Sketch& s) { Clef(s, "bassClef", 4, -1); });
    add(16449, "Mezzosoprano Clef", kTall, 4.5, [](Sketch& s) { Clef(s, "cClef", 2); });
    add(16450, "Alto Clef", kTall, 4.5, [](Sketch& s) { Clef(s, "cClef", 3); });
    add(16451, "Tenor Clef", kTall, 4.5, [](Sketch& s) { Clef(s, "cClef", 4); });
    add(16553, "Percussion Clef", kTall, 4.5, PercussionClef);

    // Dynamics.
    add(16504, "Crescendo", kWide, 5, [](Sketch& s) { Hairpin(s, true); });
    add(16505, "Decrescendo", kWide, 5, [](Sketch& s) { Hairpin(s, false); });
    add(16506, "Crescendo", kWide, 5, [](Sketch& s) { ItalicWord(s, "cresc.", 15); });
    add(16507, "Decrescendo", kWide, 5, [](Sketch& s) { ItalicWord(s, "decresc.", 15); });
    const struct
    {
        int id;
        const char* name;
        const char* letters;
    } dynamics[] = {
        {16555, "ffff", "ffff"},     {16515, "fff", "fff"},          {16514, "Fortissimo", "ff"},
        {16513, "Forte", "f"},       {16512, "Mezzoforte", "mf"},    {16558, "Fortepiano", "fp"},
        {16511, "Mezzopiano", "mp"}, {16510, "Piano", "p"},          {16509, "Pianissimo", "pp"},
        {16508, "ppp", "ppp"},       {16554, "pppp", "pppp"},        {16516, "Sforzato", "sf"},
        {16517, "Sforzando", "sfz"},
    };
    for (const auto& d : dynamics) {
        const char* letters = d.letters;
        add(d.id, d.name, kWide, 5, [letters](Sketch& s) { Dynamic(s, letters); });
    }

    // Expressions.
    add(16563, "Expression", kSquare, 5.5, [](Sketch& s) { ItalicWord(s, "espr.", 14); });
    add(16534, "Pedal", kSquare, 5.5, [](Sketch& s) { PedalLine(s, true); });
    add(16535, "Pedal", kSquare, 5.5, [](Sketch& s) { PedalLine(s, false); });
    add(16532, "Pedal", kSquare, 8, glyph("pedalPress"));
    add(16533, "Pedal", kSquare, 9, glyph("pedalRelease"));
    add(16549, "Down Bow", kSquare, 10, glyph("downBow"));
    add(16550, "Up Bow", kSquare, 10, glyph("upBow"));

    // Key signatures.
    const struct
    {
        int id;
        const char* name;
        int count;
        bool sharps;
        const char* label;
    } keys[] = {
        {16482, "C Major / A Minor", 0, true, "C/a"},      {16483, "G Major / E Minor", 1, true, "G/e"},
        {16484, "D Major / B Minor", 2, true, "D/b"},      {16485, "A Major / F# Minor", 3, true, "A/f#"},
        {16486, "E Major / C# Minor", 4, true, "E/c#"},    {16487, "B Major / G# Minor", 5, true, "B/g#"},
        {16488, "F# Major / D# Minor", 6, true, "F#/d#"},  {16489, "C# Major / A# Minor", 7, true, "C#/a#"},
        {16490, "F Major / D Minor", 1, false, "F/d"},     {16491, "Bb Major / G Minor", 2, false, "Bb/g"},
        {16492, "Eb Major / C Minor", 3, false, "Eb/c"},   {16493, "Ab Major / F Minor", 4, false, "Ab/f"},
        {16494, "Db Major / Bb Minor", 5, false, "Db/bb"}, {16495, "Gb Major / Eb Minor", 6, false, "Gb/eb"},
        {16496, "Cb Major / Ab Minor", 7, false, "Cb/ab"},
    };
    for (const auto& k : keys) {
        const int count = k.count;
        const bool sharps = k.sharps;
        const QString label = QString::fromLatin1(k.label);
        add(k.id, k.name, kTall, 4, [=](Sketch& s) { KeySignature(s, count, sharps, label); });
    }

    // Notes.
    add(16400, "Note 2/1", kSquare, 8, glyph("breve"));
    add(16401, "Note 1/1", kSquare, 8, glyph("wholeNote"));
    add(16402, "Note 1/2", kSquare, 6, [](Sketch& s) { Note(s, 0, 0, 0, true); });
    for (int flags = 0; flags <= 5; ++flags) {
        static const char* const names[] = {"Note 1/4", "Note 1/8", "Note 1/16", "Note 1/32", "Note 1/64",
                                            "Note 1/128"};
        add(16403 + flags, names[flags], kSquare, 6, [flags](Sketch& s) { Note(s, 0, 0, flags); });
    }
    add(16409, "Cluster", kSquare, 5.5, Cluster);
    add(16414, "Tie", kSquare, 5.5, [](Sketch& s) { Tie(s, false); });
    add(16415, "Multiple Tie", kSquare, 5.5, [](Sketch& s) { Tie(s, true); });
    add(16432, "Dot", kSquare, 5.5, [](Sketch& s) { Dotted(s, 1); });
    add(16433, "Double Dot", kSquare, 5.5, [](Sketch& s) { Dotted(s, 2); });
    add(16575, "Appoggiatura", kSquare, 8, [](Sketch& s) { Grace(s, false); });
    add(16574, "Acciaccatura", kSquare, 8, [](Sketch& s) { Grace(s, true); });
    add(16410, "Right Beam", kSquare, 5.5, [](Sketch& s) { Beam(s, false, true); });
    add(16412, "Left Beam", kSquare, 5.5, [](Sketch& s) { Beam(s, true, false); });
    add(16411, "Middle Beam", kSquare, 5.5, [](Sketch& s) { Beam(s, true, true); });
    add(16413, "Grace Note", kSquare, 5.5, GraceNote);

    // Ottavas.
    add(16546, "Ottava alto", kTall, 5, [](Sketch& s) { Ottava(s, true); });
    add(16547, "Ottava basso", kTall, 5, [](Sketch& s) { Ottava(s, false); });

    // Rests.
    add(16422, "Rest 2/1", kSquare, 9, [](Sketch& s) { Rest(s, "restBreve", 2); });
    add(16423, "Rest 1/1", kSquare, 9, [](Sketch& s) { Rest(s, "restWhole", 1); });
    add(16424, "Rest 1/2", kSquare, 9, [](Sketch& s) { Rest(s, "restHalf", 1); });
    const char* const rests[] = {"restQuarter", "rest8th", "rest16th", "rest32nd", "rest64th", "rest128th"};
    for (int k = 0; k < 6; ++k) {
        static const char* const names[] = {"Rest 1/4", "Rest 1/8", "Rest 1/16", "Rest 1/32", "Rest 1/64",
                                            "Rest 1/128"};
        add(16425 + k, names[k], kSquare, k < 3 ? 8.5 : 7, glyph(rests[k]));
    }
    add(16431, "Multiple-measure Rest", kSquare, 5.5, MultiRest);

    // Tempo.
    add(16528, "Metronome Mark", kWide, 4.5, MetronomeMark);
    const struct
    {
        int id;
        const char* name;
        const char* word;
    } tempi[] = {
        {16518, "Lento", "Lento"},     {16519, "Largo", "Largo"},           {16520, "Adagio", "Adagio"},
        {16521, "Andante", "Andante"}, {16522, "Allegro", "Allegro"},       {16523, "Allegretto", "Allegretto"},
        {16524, "Presto", "Presto"},   {16525, "Prestissimo", "Prestissimo"}, {16562, "a tempo", "a tempo"},
        {16527, "Accelerando", "accel."}, {16552, "decel.", "decel."},      {16526, "Ritenuto", "rit."},
    };
    for (const auto& t : tempi) {
        const char* word = t.word;
        add(t.id, t.name, kWide, 5, [word](Sketch& s) { TempoWord(s, word); });
    }
    // The long words on two lines in the small series.
    const struct
    {
        int id;
        const char* parts;
    } splitTempi[] = {{16521, "An-|dante"}, {16522, "Alle-|gro"}, {16523, "Alle-|gretto"},
                      {16525, "Prestis-|simo"}, {16562, "a|tempo"}};
    for (const auto& t : splitTempi) {
        const QString parts = QString::fromLatin1(t.parts);
        for (IconDescription& icon : icons)
            if (icon.command == t.id)
                icon.small = [parts](Sketch& s) { StackedTempoWord(s, parts); };
    }

    // Text and tools.
    add(16529, "Text", kSquare, 5.5, TextTool);
    add(16530, "Lyric", kSquare, 6, LyricTool);
    add(16531, "Guitar chord", kSquare, 6, GuitarChord);
    add(16577, "Rehearsal marks", kSquare, 5.5, RehearsalMark);
    for (int k = 1; k <= 10; ++k)
        add(16535 + k, "Rehearsal mark", kSquare, 5.5, CircledDrawing(QString::number(k)));
    add(16551, "Breath", kSquare, 13, glyph("breathMark"));
    add(32957, "Nudge mode", kSquare, 5.5, EditShape);

    // Time signatures.
    add(16474, "Time Signature", kTall, 5, [](Sketch& s) { TimeSymbol(s, "commonTime"); });
    add(16475, "Time Signature", kTall, 5, [](Sketch& s) { TimeSymbol(s, "cutTime"); });
    const struct
    {
        int id;
        const char* numerator;
        const char* denominator;
    } times[] = {{16476, "2", "2"}, {16477, "2", "4"}, {16478, "3", "4"},
                 {16479, "4", "4"}, {16480, "3", "8"}, {16481, "6", "8"}};
    for (const auto& t : times) {
        const char* numerator = t.numerator;
        const char* denominator = t.denominator;
        add(t.id, "Time Signature", kTall, 5, [=](Sketch& s) { TimeSignature(s, numerator, denominator); });
    }
    add(16497, "Time Signature", kTall, 5, CustomTimeSignature);

    // Tuplets.
    const char* const tuplets[] = {"2", "3", "4", "5", "6"};
    const char* const tupletNames[] = {"Duplet", "Triplet", "Quadruplet", "Quintuplet", "Sextuplet"};
    for (int k = 0; k < 5; ++k) {
        const QString number = QString::fromLatin1(tuplets[k]);
        add(16498 + k, tupletNames[k], kSquare, 5.5, [number](Sketch& s) { Tuplet(s, number); });
    }
    add(16561, "Septuplet", kSquare, 5.5, [](Sketch& s) { Tuplet(s, QStringLiteral("7")); });
    add(16503, "Custom Rhythmic Group", kSquare, 5.5, [](Sketch& s) { Tuplet(s, QStringLiteral("n:m")); });

    // The palette bars' own buttons.
    add(64349, "Symbol Selection", kSquare, 5.5, SymbolSheet);
    add(64703, "Show Last Used Symbols", kSquare, 5.5, LastUsed);

    // The repeat marks' words on two lines for the small buttons.
    const struct
    {
        int command;
        const char* first;
        const char* second;
        const char* sign;
    } stacked[] = {
        {16465, "D.C.", "al", "segno"}, {16463, "D.C.", "al Fine", nullptr}, {16470, "D.S.", "al Fine", nullptr},
        {16462, "D.C.", "al", "coda"},  {16464, "D.S.", "al", "coda"},        {16472, "To", "", "coda"},
    };
    for (const auto& words : stacked)
        for (IconDescription& icon : icons)
            if (icon.command == words.command) {
                const QString first = QString::fromLatin1(words.first);
                const QString second = QString::fromLatin1(words.second);
                const char* sign = words.sign;
                icon.small = [=](Sketch& s) { StackedWords(s, first, second, sign); };
            }
    return icons;
}

} // namespace

const std::vector<IconDescription>& PaletteIcons()
{
    static const std::vector<IconDescription> icons = MakeIcons();
    return icons;
}

} // namespace qn::palette
