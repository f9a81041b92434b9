#include "PaletteCursors.h"

#include "PaletteIcons.h"

#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qn::palette {

namespace {

const QColor kCursorInk(0x1d, 0x2b, 0x3a);
const QColor kHalo(255, 255, 255);
const QColor kDeleteRed(0xc0, 0x39, 0x2b);

QImage Blank()
{
    QImage image(kCursorSize, kCursorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Fills the shapes in ink with a white rim, so that they show on any ground.
void InkWithHalo(QPainter& painter, const std::vector<QPainterPath>& parts, const QColor& ink = kCursorInk,
                 double halo = 2.0)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPathStroker stroker;
    stroker.setWidth(halo);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHalo);
    for (const QPainterPath& part : parts)
        painter.drawPath(stroker.createStroke(part).united(part));
    painter.setBrush(ink);
    for (const QPainterPath& part : parts)
        painter.drawPath(part);
}

QPainterPath Stroke(const QPainterPath& line, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(line);
}

QPainterPath Segment(QPointF a, QPointF b, double width)
{
    QPainterPath line(a);
    line.lineTo(b);
    return Stroke(line, width);
}

// The small arrow whose tip is the hot spot of the tool cursors, at (x, y).
QPainterPath Arrow(double x = 0.5, double y = 0.5, double size = 1.0)
{
    const std::array<QPointF, 7> points = {QPointF(0, 0), QPointF(0, 11),  QPointF(2.8, 8.4), QPointF(4.8, 12.6),
                                           QPointF(6.6, 11.8), QPointF(4.6, 7.8), QPointF(8, 7.8)};
    QPainterPath path;
    path.moveTo(x + points[0].x() * size, y + points[0].y() * size);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(x + points[i].x() * size, y + points[i].y() * size);
    path.closeSubpath();
    return path;
}

// The red cross of the deletion cursors, in the 10 x 10 corner of the
// picture that holds the least ink.
void DeletionMark(QImage& image)
{
    const std::array<QPoint, 4> corners = {QPoint(21, 0), QPoint(21, 21), QPoint(0, 21), QPoint(0, 0)};
    QPoint best = corners[0];
    int bestInk = -1;
    for (const QPoint& corner : corners) {
        int ink = 0;
        for (int y = corner.y(); y < corner.y() + 11; ++y)
            for (int x = corner.x(); x < corner.x() + 11; ++x)
                ink += qAlpha(image.pixel(x, y));
        if (bestInk < 0 || ink < bestInk) {
            bestInk = ink;
            best = corner;
        }
    }
    QPainter painter(&image);
    const QPointF o(best.x() + 1.5, best.y() + 1.5);
    QPainterPath cross = Segment(o, o + QPointF(8, 8), 2.2).united(Segment(o + QPointF(8, 0), o + QPointF(0, 8), 2.2));
    InkWithHalo(painter, {cross}, kDeleteRed);
}

// --- Tool cursors ----------------------------------------------------------------------

// A drawing of its own for the tools whose palette button has none.
std::function<void(Sketch&)> ToolDrawing(unsigned int command)
{
    for (const IconDescription& icon : PaletteIcons())
        if (icon.command == static_cast<int>(command))
            return icon.draw;
    const auto word = [](const QString& text, bool italic) {
        return [text, italic](Sketch& s) { s.TextAt(text, SerifFont(true, italic), 20, 0, 0); };
    };
    if (command >= 20011 && command <= 20020)
        return CircledDrawing(QString(QChar('A' + static_cast<int>(command - 20011))));
    switch (command) {
    case 16529:
        return word(QStringLiteral("T"), false);
    case 16530:
        return word(QStringLiteral("la"), true);
    case 16531:
        return word(QStringLiteral("C7"), false);
    default:
        return {};
    }
}

// The note with an arrow beside it that a program change puts on a note.
std::function<void(Sketch&)> ProgramChangeDrawing(bool up)
{
    return [up](Sketch& s) {
        const double sp = s.sp();
        s.Glyph("metronomeQuarter", 0, 0);
        const double x = s.Advance("metronomeQuarter") + 1.2 * sp;
        const double tip = up ? -3.5 * sp : 0.0;
        const double tail = up ? 0.0 : -3.5 * sp;
        s.Line(x, tail, x, tip, 0.35 * sp);
        const double head = up ? 1.0 : -1.0;
        s.Polyline({QPointF(x - 0.8 * sp, tip + head * 0.9 * sp), QPointF(x, tip), QPointF(x + 0.8 * sp, tip + head * 0.9 * sp)},
                   0.35 * sp);
    };
}

// The arrow at the hot spot and the tool's picture on a white badge.
QImage ToolPicture(const std::function<void(Sketch&)>& drawing, double staffSpace, bool deletion, QPoint& hotSpot)
{
    if (!drawing) {
        std::fprintf(stderr, "a tool cursor has no drawing\n");
        std::exit(2);
    }
    QImage image = Blank();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(8.5, 8.5, 23, 23);
        painter.setPen(QPen(QColor(0x8a, 0x94, 0x9e), 1.0));
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(badge, 3, 3);
        QImage picture(21, 21, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        Sketch sketch(staffSpace);
        drawing(sketch);
        sketch.Paint(&picture, 21, 21, 1.0);
        painter.drawImage(QPointF(9.5, 9.5), picture);
        InkWithHalo(painter, {Arrow()});
    }
    if (deletion)
        DeletionMark(image);
    hotSpot = QPoint(0, 0);
    return image;
}

double ToolStaffSpace(unsigned int command)
{
    for (const IconDescription& icon : PaletteIcons())
        if (icon.command == static_cast<int>(command))
            return icon.staffSpace;
    return 5.5;
}

// --- Note cursors ----------------------------------------------------------------------

enum class BeamForm { kFlag, kRight, kMiddle, kLeft };

// The note of a value (0: 2/1, 1: 1/1, 2: 1/2, 4: 1/4 ... 128), stem up or
// down, with flags or a beam stub; the head's centre is the hot spot.
QImage NotePicture(int value, bool stemDown, BeamForm form, bool deletion, QPoint& hotSpot)
{
    constexpr double sp = 5.0;
    Sketch s(sp);
    const int flags = value >= 8 ? static_cast<int>(std::lround(std::log2(value))) - 2 : 0;
    const char* head = value == 0 ? "breve" : value == 1 ? "wholeNote" : value == 2 ? "halfHead" : "blackHead";
    s.GlyphAt(head, 0, 0);
    const QRectF ink = s.Ink(head);
    const double halfWidth = ink.width() / 2;
    const double stemWidth = 1.1;
    const double length = (3.3 + 0.6 * std::max(0, flags - 1)) * sp;
    double stemX = 0;
    double end = 0;
    if (value >= 2) {
        stemX = stemDown ? -halfWidth + stemWidth / 2 : halfWidth - stemWidth / 2;
        end = stemDown ? length : -length;
        s.Line(stemX, stemDown ? 0.2 * sp : -0.2 * sp, stemX, end, stemWidth);
    }
    if (flags > 0 && form == BeamForm::kFlag) {
        const char* up[] = {"flagUp1", "flagUp2", "flagUp3", "flagUp4", "flagUp5"};
        const char* down[] = {"flagDown1", "flagDown2", "flagDown3", "flagDown4", "flagDown5"};
        const char* name = stemDown ? down[flags - 1] : up[flags - 1];
        const QRectF flag = s.Ink(name);
        const double left = stemX - stemWidth / 2;
        if (stemDown)
            s.Glyph(name, left - flag.left(), end - flag.bottom());
        else
            s.Glyph(name, left - flag.left(), end - flag.top());
    } else if (flags > 0) {
        const double reach = 2.6 * sp;
        const double x0 = form == BeamForm::kRight ? stemX - stemWidth / 2 : stemX - reach;
        const double x1 = form == BeamForm::kLeft ? stemX + stemWidth / 2 : stemX + reach;
        for (int k = 0; k < flags; ++k) {
            const double y = stemDown ? end - (k + 1) * 0.75 * sp + 0.25 * sp : end + k * 0.75 * sp;
            QPainterPath beam;
            beam.addRect(QRectF(x0, y, x1 - x0, 0.5 * sp));
            s.Fill(beam);
        }
    }
    // Place the head's centre so that the whole note fits.
    const QRectF bounds = s.Bounds();
    const double margin = 1.5;
    double cx = std::clamp(10.0, margin - bounds.left(), kCursorSize - margin - bounds.right());
    if (form == BeamForm::kMiddle || value < 2)
        cx = std::clamp(16.0, margin - bounds.left(), kCursorSize - margin - bounds.right());
    if (form == BeamForm::kLeft)
        cx = kCursorSize - margin - bounds.right();
    const double cy = stemDown ? std::max(8.0, margin - bounds.top()) : std::min(23.0, kCursorSize - margin - bounds.bottom());
    hotSpot = QPoint(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    QImage image = Blank();
    {
        QPainter painter(&image);
        std::vector<QPainterPath> parts;
        const QTransform move = QTransform::fromTranslate(hotSpot.x() + 0.5, hotSpot.y() + 0.5);
        for (const QPainterPath& part : s.Parts())
            parts.push_back(move.map(part));
        InkWithHalo(painter, parts);
    }
    if (deletion)
        DeletionMark(image);
    return image;
}

// --- Named cursors ------------------------------------------------------------------------

using Painting = std::function<void(QPainter&, std::vector<QPainterPath>&)>;

std::function<QImage(QPoint&)> Named(QPoint hot, Painting paint)
{
    return [hot, paint](QPoint& hotSpot) {
        QImage image = Blank();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        std::vector<QPainterPath> parts;
        paint(painter, parts);
        InkWithHalo(painter, parts);
        hotSpot = hot;
        return image;
    };
}

QPainterPath Ring(QPointF centre, double radius, double width)
{
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    return Stroke(circle, width);
}

QPainterPath Magnifier(QPointF centre)
{
    return Ring(centre, 7, 2).united(Segment(centre + QPointF(5.2, 5.2), centre + QPointF(12, 12), 3.2));
}

QPainterPath DoubleArrow(QPointF a, QPointF b)
{
    QPainterPath path = Segment(a, b, 1.4);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    for (const auto& [tip, dir] : {std::pair{a, -d}, std::pair{b, d}}) {
        QPainterPath head(tip + dir * 0.8);
        head.lineTo(tip - dir * 3.2 + n * 3.0);
        head.lineTo(tip - dir * 3.2 - n * 3.0);
        head.closeSubpath();
        path = path.united(head);
    }
    return path;
}

QPainterPath Hand(bool grasping)
{
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 13, 15, 12), 4, 4);
    for (int k = 0; k < 4; ++k) {
        const double x = 8.2 + k * 3.7;
        const double top = grasping ? 10.5 : (k == 1 || k == 2 ? 3.0 : 5.0);
        hand.addRoundedRect(QRectF(x, top, 3.2, 16 - top), 1.6, 1.6);
    }
    if (grasping)
        hand.addRoundedRect(QRectF(4, 15, 7, 3.4), 1.7, 1.7);
    else
        hand.addRoundedRect(QRectF(2.5, 12, 8, 3.4), 1.7, 1.7);
    return hand.simplified();
}

QPainterPath DottedArc(bool square, bool arrow)
{
    QPainterPath arc(QPointF(6, 24));
    arc.cubicTo(QPointF(8, 6), QPointF(22, 6), QPointF(26, 22));
    QPainterPath dots;
    for (int k = 0; k <= 10; ++k) {
        const QPointF p = arc.pointAtPercent(k / 10.0);
        dots.addEllipse(p, 1.1, 1.1);
    }
    if (square)
        dots.addRect(QRectF(3, 21, 6, 6));
    if (arrow) {
        QPainterPath head(QPointF(26.5, 27));
        head.lineTo(QPointF(21.5, 21));
        head.lineTo(QPointF(29, 19.5));
        head.closeSubpath();
        dots = dots.united(head);
    }
    return dots;
}

// --- The table ---------------------------------------------------------------------------

struct ToolRow
{
    unsigned int command;
    const char* stem;
    const char* label;
};

// The tools whose cursors follow the naming rule: "<stem>_ins.cur" under
// the command, "<stem>_del.cur" under the command + 512.
constexpr ToolRow kTools[] = {
    {16434, "1AStacc", "Staccato"}, {16435, "1APortat", "Tenuto"}, {16436, "1ALegato", "Legato"},
    {16437, "1AAccent", "Accent"}, {16438, "1AAccInv", "Soft Accent"}, {16439, "1AFermat", "Fermata"},
    {16440, "1ATrill", "Trill"}, {16441, "1AMorden", "Mordent"}, {16442, "1AMorInv", "Inverted Mordent"},
    {16443, "1ATrem1", "Tremolo"}, {16444, "1ATrem2", "Tremolo"}, {16445, "1ATrem3", "Tremolo"},
    {16446, "1ATrem4", "Tremolo"}, {16556, "1AArpgio", "Arpeggio"}, {16557, "1AGlissndo", "Glissando"},
    {16563, "1AExpression", "Expression"}, {16564, "1AaTrem1", "Tremolo"}, {16565, "1AaTrem2", "Tremolo"},
    {16566, "1AaTrem3", "Tremolo"}, {16567, "1AaTrem4", "Tremolo"},
    {16456, "1BSIMPL", "Barline"}, {16457, "1BDBL", "Double Barline"}, {16458, "1BEND", "Ending Barline"},
    {16459, "1BRLEFT", "Left Repeat"}, {16460, "1BRRGHT", "Right Repeat"}, {16461, "1BRDBL", "Double Repeat"},
    {16462, "1BRDC", "Da Capo al Coda"}, {16463, "1BRDCAF", "Da Capo Al Fine"}, {16464, "1BRDS", "Dal Segno al Coda"},
    {16465, "1BRDCAS", "Da Capo Al Segno"}, {16466, "1BRFine", "Fine"}, {16467, "1BRSegno", "Segno"},
    {16468, "1BAREPB", "Start of alternative repetition"}, {16469, "1BAREPE", "End of alternative repetition"},
    {16470, "1ERdsaf", "Dal Segno al Fine"}, {16471, "1ERCoda", "Coda"}, {16472, "1ERToCod", "To Coda"},
    {16473, "1ERMea", "Repeat last measure"}, {16559, "1br_dc", "Da Capo"}, {16560, "1br_ds", "Dal Segno"},
    {16447, "1CTREBL", "Treble Clef"}, {16448, "1CBASS", "Bass Clef"}, {16449, "1CMEZZO", "Mezzosoprano Clef"},
    {16450, "1CALTO", "Alto Clef"}, {16451, "1CTENOR", "Tenor Clef"}, {16452, "1CTREBLA", "Ottava Alta, treble clef"},
    {16453, "1CTREBLB", "Ottava Bassa, treble clef"}, {16454, "1CBASSA", "Ottava Alta, bass clef"},
    {16455, "1CBASSB", "Ottava Bassa, bass clef"}, {16553, "1ECPERC", "Percussion Clef"},
    {16504, "1DHarLft", "Crescendo hairpin"}, {16505, "1DHarRgt", "Decrescendo hairpin"},
    {16506, "1DCresc", "Crescendo"}, {16507, "1DDecres", "Decrescendo"}, {16508, "1Dppp", "ppp"},
    {16509, "1Dpp", "Pianissimo"}, {16510, "1Dp", "Piano"}, {16511, "1Dmp", "Mezzopiano"},
    {16512, "1Dmf", "Mezzoforte"}, {16513, "1Df", "Forte"}, {16514, "1Dff", "Fortissimo"},
    {16515, "1Dfff", "fff"}, {16516, "1EDsfp", "Sforzato"}, {16517, "1EDsfz", "Sforzando"},
    {16554, "1Dpppp", "pppp"}, {16555, "1Dffff", "ffff"},
    {16526, "1ETRIT", "Ritenuto"}, {16527, "1ETACCEL", "Accelerando"}, {16528, "1ETMARK", "Metronome Mark"},
    {16552, "1ETDECEL", "decel."},
    {16530, "1ELyric", "Lyric"}, {16531, "1EGuch", "Guitar chord"}, {16532, "1EPEDP", "Pedal"},
    {16533, "1EPEDA", "Pedal"}, {16534, "1EPEDV", "Pedal"}, {16535, "1EPEDN", "Pedal"},
    {16536, "1ECIRC01", "Rehearsal mark 1"}, {16537, "1ECIRC02", "Rehearsal mark 2"},
    {16538, "1ECIRC03", "Rehearsal mark 3"}, {16539, "1ECIRC04", "Rehearsal mark 4"},
    {16540, "1ECIRC05", "Rehearsal mark 5"}, {16541, "1ECIRC06", "Rehearsal mark 6"},
    {16542, "1ECIRC07", "Rehearsal mark 7"}, {16543, "1ECIRC08", "Rehearsal mark 8"},
    {16544, "1ECIRC09", "Rehearsal mark 9"}, {16545, "1ECIRC10", "Rehearsal mark 10"},
    {16546, "1EALT8A", "Ottava alto"}, {16547, "1EALT8B", "Ottava basso"}, {16548, "1EGRUPP", "Turn"},
    {16549, "1EBOWGUP", "Down Bow"}, {16550, "1EBOWGDN", "Up Bow"}, {16551, "1EBREATH", "Breath"},
    {16409, "1NCLUST", "Cluster"}, {16414, "1NTIE", "Tie"}, {16415, "1NTIEMU", "Multiple Tie"},
    {16416, "1NACCS", "Sharp"}, {16417, "1NACCSD", "Double Sharp"}, {16418, "1NACCF", "Flat"},
    {16419, "1NACCFD", "Double Flat"}, {16420, "1NACCN", "Natural"}, {16432, "1NDOT", "Dot"},
    {16433, "1NDotDbl", "Double Dot"},
    {16422, "1RR000", "Rest 2/1"}, {16423, "1RR001", "Rest 1/1"}, {16424, "1RR002", "Rest 1/2"},
    {16425, "1RR004", "Rest 1/4"}, {16426, "1RR008", "Rest 1/8"}, {16427, "1RR016", "Rest 1/16"},
    {16428, "1RR032", "Rest 1/32"}, {16429, "1RR064", "Rest 1/64"}, {16430, "1RR128", "Rest 1/128"},
    {16431, "1RCUSTM", "Multiple-measure Rest"},
    {16498, "1G23", "Duplet"}, {16499, "1G32", "Triplet"}, {16500, "1G43", "Quadruplet"},
    {16501, "1G54", "Quintuplet"}, {16502, "1G64", "Sextuplet"}, {16503, "1GMN", "Custom Rhythmic Group"},
    {16561, "1G72", "Septuplet"},
    {16474, "1SC", "Time Signature, common time"}, {16475, "1SCX", "Time Signature, cut time"},
    {16476, "1S22", "Time Signature 2/2"}, {16477, "1S24", "Time Signature 2/4"},
    {16478, "1S34", "Time Signature 3/4"}, {16479, "1S44", "Time Signature 4/4"},
    {16480, "1S38", "Time Signature 3/8"}, {16481, "1S68", "Time Signature 6/8"},
    {16497, "1SCUSTM", "Time Signature, custom"},
    {16482, "1SSharp0", "C Major / A Minor"}, {16483, "1SSharp1", "G Major / E Minor"},
    {16484, "1SSharp2", "D Major / B Minor"}, {16485, "1SSharp3", "A Major / F# Minor"},
    {16486, "1SSharp4", "E Major / C# Minor"}, {16487, "1SSharp5", "B Major / G# Minor"},
    {16488, "1SSharp6", "F# Major / D# Minor"}, {16489, "1SSharp7", "C# Major / A# Minor"},
    {16490, "1SFlat1", "F Major / D Minor"}, {16491, "1SFlat2", "Bb Major / G Minor"},
    {16492, "1SFlat3", "Eb Major / C Minor"}, {16493, "1SFlat4", "Ab Major / F Minor"},
    {16494, "1SFlat5", "Db Major / Bb Minor"}, {16495, "1SFlat6", "Gb Major / Eb Minor"},
    {16496, "1SFlat7", "Cb Major / Ab Minor"},
    {16518, "1TLento", "Lento"}, {16519, "1TLargo", "Largo"}, {16520, "1TAdagio", "Adagio"},
    {16521, "1TAndant", "Andante"}, {16522, "1TAllegr", "Allegro"}, {16523, "1TAllegt", "Allegretto"},
    {16524, "1TPresto", "Presto"}, {16525, "1TPresti", "Prestissimo"}, {16562, "1TATempo", "a tempo"},
};

constexpr unsigned int kDeleteOffset = 512;
constexpr unsigned int kFirstNote = 16400;
// The note values of the tools 16400 to 16408, as their file names write them.
constexpr int kNoteValues[] = {0, 1, 2, 4, 8, 16, 32, 64, 128};

std::vector<CursorDescription> MakeCursors()
{
    std::vector<CursorDescription> cursors;
    const auto add = [&](std::vector<unsigned int> ids, const QString& file, const QString& label,
                         std::function<QImage(QPoint&)> draw) {
        cursors.push_back({std::move(ids), file, label, std::move(draw)});
    };
    const auto tool = [](unsigned int picture, bool deletion) {
        return [picture, deletion](QPoint& hot) {
            return ToolPicture(ToolDrawing(picture), ToolStaffSpace(picture), deletion, hot);
        };
    };
    const auto pair = [&](std::vector<unsigned int> ins, std::vector<unsigned int> del, const QString& stem,
                          const QString& label, unsigned int picture) {
        add(std::move(ins), stem + QStringLiteral("_ins.cur"), label + QStringLiteral(", insertion"), tool(picture, false));
        add(std::move(del), stem + QStringLiteral("_del.cur"), label + QStringLiteral(", deletion"), tool(picture, true));
    };

    for (const ToolRow& row : kTools)
        pair({row.command}, {row.command + kDeleteOffset}, QString::fromLatin1(row.stem),
             QString::fromLatin1(row.label), row.command);
    // Text and the rehearsal-marks tool share their files; 16833 serves no tool.
    pair({16529, 16577, 16833}, {16529 + kDeleteOffset, 16577 + kDeleteOffset}, QStringLiteral("1EText"),
         QStringLiteral("Text, Rehearsal marks"), 16529);
    // Fortepiano: an insertion file of another name.
    add({16558}, QStringLiteral("id_ins1__ins.cur"), QStringLiteral("Fortepiano, insertion"), tool(16558, false));
    add({16558 + kDeleteOffset}, QStringLiteral("1Dfp_del.cur"), QStringLiteral("Fortepiano, deletion"),
        tool(16558, true));
    // Program change: the upward pair is the tool's; the downward pair is
    // asked for by nothing.
    for (const bool up : {true, false}) {
        const unsigned int ins = up ? 16576 : 20021;
        const unsigned int del = up ? 16576 + kDeleteOffset : 20022;
        const QString way = up ? QStringLiteral("UP") : QStringLiteral("DOWN");
        for (const bool deletion : {false, true}) {
            add({deletion ? del : ins},
                QStringLiteral("ProgramChange_%1%2.cur").arg(deletion ? QStringLiteral("del") : QStringLiteral("ins"), way),
                QStringLiteral("Program change %1, %2").arg(way.toLower(), deletion ? "deletion" : "insertion"),
                [up, deletion](QPoint& hot) { return ToolPicture(ProgramChangeDrawing(up), 5.0, deletion, hot); });
        }
    }
    // Circled letters A to J: insertion 20011 + k, deletion 20001 + k.
    for (unsigned int k = 0; k < 10; ++k) {
        const QChar letter(static_cast<char>('a' + k));
        add({20011 + k}, QStringLiteral("1ecirc_%1_ins.cur").arg(letter), QStringLiteral("Circled %1, insertion").arg(letter.toUpper()),
            tool(20011 + k, false));
        add({20001 + k}, QStringLiteral("1ECIRC_%1_del.cur").arg(letter.toUpper()),
            QStringLiteral("Circled %1, deletion").arg(letter.toUpper()), tool(20011 + k, true));
    }

    // Notes: form 1 stem up with flags (2/1 to 1/128), 2 to 4 stem up with a
    // right, middle or left beam (1/8 to 1/128), 5 stem down with flags (1/2
    // to 1/128), 6 to 8 stem down with a beam; deletion forms for 1 to 4 only.
    struct Form
    {
        int digit;
        unsigned int offset;
        bool stemDown;
        BeamForm beam;
        int firstValue;  // index into kNoteValues
        const char* name;
    };
    const Form forms[] = {
        {1, 0, false, BeamForm::kFlag, 0, "stem up"},        {2, 768, false, BeamForm::kRight, 4, "stem up, right beam"},
        {3, 832, false, BeamForm::kMiddle, 4, "stem up, middle beam"}, {4, 896, false, BeamForm::kLeft, 4, "stem up, left beam"},
        {5, 2048, true, BeamForm::kFlag, 2, "stem down"},    {6, 2816, true, BeamForm::kRight, 4, "stem down, right beam"},
        {7, 2880, true, BeamForm::kMiddle, 4, "stem down, middle beam"}, {8, 2944, true, BeamForm::kLeft, 4, "stem down, left beam"},
    };
    for (const Form& form : forms) {
        for (int index = form.firstValue; index < 9; ++index) {
            const int value = kNoteValues[index];
            const unsigned int id = kFirstNote + static_cast<unsigned int>(index) + form.offset;
            const QString stem = QStringLiteral("%1NN%2").arg(form.digit).arg(value, 3, 10, QLatin1Char('0'));
            const QString label = QStringLiteral("Note %1, %2").arg(value == 0 ? QStringLiteral("2/1") : QStringLiteral("1/%1").arg(value),
                                                                   QString::fromLatin1(form.name));
            const bool down = form.stemDown;
            const BeamForm beam = form.beam;
            for (const bool deletion : {false, true}) {
                if (deletion && down)
                    continue;
                add({id + (deletion ? kDeleteOffset : 0)}, stem + (deletion ? QStringLiteral("_del.cur") : QStringLiteral("_ins.cur")),
                    label + (deletion ? QStringLiteral(", deletion") : QStringLiteral(", insertion")),
                    [value, down, beam, deletion](QPoint& hot) { return NotePicture(value, down, beam, deletion, hot); });
            }
        }
    }

    // The named cursors of the editing modes.
    add({342}, QStringLiteral("hand1.cur"), QStringLiteral("Hand"),
        Named(QPoint(15, 14), [](QPainter&, std::vector<QPainterPath>& parts) { parts.push_back(Hand(false)); }));
    add({343}, QStringLiteral("hand2.cur"), QStringLiteral("Hand, grasping"),
        Named(QPoint(15, 16), [](QPainter&, std::vector<QPainterPath>& parts) { parts.push_back(Hand(true)); }));
    add({165}, QStringLiteral("Paste.cur"), QStringLiteral("Paste"),
        Named(QPoint(0, 0), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Arrow());
            QPainterPath board;
            board.addRoundedRect(QRectF(13, 12, 14, 17), 1.5, 1.5);
            QPainterPath sheet;
            sheet.addRect(QRectF(15.5, 15.5, 9, 11));
            parts.push_back(board.subtracted(sheet));
            QPainterPath clip;
            clip.addRoundedRect(QRectF(16.5, 10, 7, 4), 1.2, 1.2);
            parts.push_back(clip);
            parts.push_back(Segment(QPointF(17, 19), QPointF(23, 19), 1.0));
            parts.push_back(Segment(QPointF(17, 22.5), QPointF(23, 22.5), 1.0));
        }));
    add({19353}, QStringLiteral("SelBmp.cur"), QStringLiteral("Select"),
        Named(QPoint(7, 7), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Segment(QPointF(7.5, 0.5), QPointF(7.5, 14.5), 1.2));
            parts.push_back(Segment(QPointF(0.5, 7.5), QPointF(14.5, 7.5), 1.2));
            for (double x = 11; x < 29; x += 4) {
                parts.push_back(Segment(QPointF(x, 11.5), QPointF(x + 2, 11.5), 1.0));
                parts.push_back(Segment(QPointF(x, 27.5), QPointF(x + 2, 27.5), 1.0));
            }
            for (double y = 13; y < 27; y += 4) {
                parts.push_back(Segment(QPointF(11.5, y), QPointF(11.5, y + 2), 1.0));
                parts.push_back(Segment(QPointF(28.5, y), QPointF(28.5, y + 2), 1.0));
            }
        }));
    add({20602}, QStringLiteral("DelAny.cur"), QStringLiteral("Delete"),
        [](QPoint& hot) {
            QImage image = Named(QPoint(0, 0), [](QPainter&, std::vector<QPainterPath>& parts) {
                parts.push_back(Arrow());
                for (double d = 0; d <= 8; d += 2.7)
                    parts.push_back(Segment(QPointF(14 + d, 28), QPointF(22 + d, 14), 0.8));
            })(hot);
            QPainter painter(&image);
            const QPainterPath cross = Segment(QPointF(14, 14), QPointF(28, 28), 3.0).united(
                Segment(QPointF(28, 14), QPointF(14, 28), 3.0));
            InkWithHalo(painter, {cross}, kDeleteRed);
            return image;
        });
    add({20603}, QStringLiteral("Zoom.cur"), QStringLiteral("Zoom"),
        Named(QPoint(10, 10), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Magnifier(QPointF(10, 10)));
        }));
    add({212}, QStringLiteral("Shape.cur"), QStringLiteral("Shape"),
        Named(QPoint(1, 1), [](QPainter&, std::vector<QPainterPath>& parts) {
            QPainterPath head(QPointF(1, 1));
            head.lineTo(QPointF(14, 6));
            head.lineTo(QPointF(8.5, 8.5));
            head.lineTo(QPointF(6, 14));
            head.closeSubpath();
            parts.push_back(head);
        }));
    add({221}, QStringLiteral("GRCT.cur"), QStringLiteral("Controller pencil"),
        Named(QPoint(1, 30), [](QPainter&, std::vector<QPainterPath>& parts) {
            QPainterPath pencil(QPointF(1, 30));
            pencil.lineTo(QPointF(3, 23));
            pencil.lineTo(QPointF(22, 4));
            pencil.lineTo(QPointF(27, 9));
            pencil.lineTo(QPointF(8, 28));
            pencil.closeSubpath();
            parts.push_back(pencil);
            parts.push_back(Segment(QPointF(4.5, 24.5), QPointF(6.5, 26.5), 0.8));
        }));
    add({20607}, QStringLiteral("HidSym.cur"), QStringLiteral("Hidden symbols"),
        Named(QPoint(0, 0), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Arrow());
            parts.push_back(Ring(QPointF(21, 21), 7, 2));
            parts.push_back(Segment(QPointF(16, 26), QPointF(26, 16), 2));
        }));
    add({292}, QStringLiteral("cursor1.cur"), QStringLiteral("Cross-hair"),
        Named(QPoint(15, 15), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Segment(QPointF(15.5, 2), QPointF(15.5, 13), 1.0));
            parts.push_back(Segment(QPointF(15.5, 18), QPointF(15.5, 29), 1.0));
            parts.push_back(Segment(QPointF(2, 15.5), QPointF(13, 15.5), 1.0));
            parts.push_back(Segment(QPointF(18, 15.5), QPointF(29, 15.5), 1.0));
        }));
    add({20601}, QStringLiteral("SArrows.cur"), QStringLiteral("(no image)"), {});
    add({219}, QStringLiteral("PBSelect.cur"), QStringLiteral("(no image)"), {});
    add({20604}, QStringLiteral("SHIF.cur"), QStringLiteral("Shift"),
        Named(QPoint(0, 0), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Arrow());
            parts.push_back(DoubleArrow(QPointF(21, 12), QPointF(21, 30)));
        }));
    add({20605}, QStringLiteral("ZoomVert.cur"), QStringLiteral("Zoom vertically"),
        Named(QPoint(10, 10), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Magnifier(QPointF(10, 10)));
            parts.push_back(DoubleArrow(QPointF(28, 2), QPointF(28, 16)));
        }));
    add({20606}, QStringLiteral("ZoomHorz.cur"), QStringLiteral("Zoom horizontally"),
        Named(QPoint(10, 10), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Magnifier(QPointF(10, 10)));
            parts.push_back(DoubleArrow(QPointF(16, 29), QPointF(30, 29)));
        }));
    add({248}, QStringLiteral("MidiShuttle.cur"), QStringLiteral("MIDI shuttle"),
        Named(QPoint(15, 15), [](QPainter&, std::vector<QPainterPath>& parts) {
            Sketch note(5.0);
            note.GlyphAt("metronomeQuarter", 15.5, 13);
            for (const QPainterPath& part : note.Parts())
                parts.push_back(part);
            for (const double side : {-1.0, 1.0}) {
                QPainterPath head(QPointF(15.5 + side * 14, 15));
                head.lineTo(QPointF(15.5 + side * 8, 10));
                head.lineTo(QPointF(15.5 + side * 8, 20));
                head.closeSubpath();
                parts.push_back(head);
            }
        }));
    add({1024}, QStringLiteral("BUT_D.cur"), QStringLiteral("Dot"),
        Named(QPoint(15, 15), [](QPainter&, std::vector<QPainterPath>& parts) {
            QPainterPath dot;
            dot.addEllipse(QPointF(15.5, 15.5), 5, 5);
            parts.push_back(dot);
        }));
    add({1025}, QStringLiteral("BUT_X.cur"), QStringLiteral("Cross"),
        Named(QPoint(15, 15), [](QPainter&, std::vector<QPainterPath>& parts) {
            parts.push_back(Segment(QPointF(9, 9), QPointF(22, 22), 2.4).united(Segment(QPointF(22, 9), QPointF(9, 22), 2.4)));
        }));
    add({1026}, QStringLiteral("BUT_T1.cur"), QStringLiteral("Arc from a square"),
        Named(QPoint(6, 24), [](QPainter&, std::vector<QPainterPath>& parts) { parts.push_back(DottedArc(true, false)); }));
    add({1039}, QStringLiteral("BUT_T2.cur"), QStringLiteral("Arc to an arrow"),
        Named(QPoint(26, 22), [](QPainter&, std::vector<QPainterPath>& parts) { parts.push_back(DottedArc(false, true)); }));
    return cursors;
}

void Put16(QByteArray& bytes, quint16 value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void Put32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

const std::vector<CursorDescription>& PaletteCursors()
{
    static const std::vector<CursorDescription> cursors = MakeCursors();
    return cursors;
}

QByteArray CursorFileBytes(const QImage& picture, QPoint hotSpot)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = kCursorSize;
    constexpr int kHeader = 6 + 16;
    const int maskRow = size / 8;  // 32 pixels a row: already a multiple of 4 bytes
    const quint32 imageBytes = 40 + static_cast<quint32>(size * size * 4 + maskRow * size);
    QByteArray bytes;
    Put16(bytes, 0);
    Put16(bytes, 2);  // a cursor
    Put16(bytes, 1);  // one image
    bytes.append(static_cast<char>(size));
    bytes.append(static_cast<char>(size));
    bytes.append(static_cast<char>(0));  // no palette
    bytes.append(static_cast<char>(0));
    Put16(bytes, static_cast<quint16>(hotSpot.x()));
    Put16(bytes, static_cast<quint16>(hotSpot.y()));
    Put32(bytes, imageBytes);
    Put32(bytes, kHeader);
    // The bitmap header: double height for the colour and the mask rows.
    Put32(bytes, 40);
    Put32(bytes, static_cast<quint32>(size));
    Put32(bytes, static_cast<quint32>(2 * size));
    Put16(bytes, 1);
    Put16(bytes, 32);
    Put32(bytes, 0);
    Put32(bytes, static_cast<quint32>(size * size * 4 + maskRow * size));
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    // Colour rows, bottom up, blue green red alpha.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            bytes.append(static_cast<char>(qBlue(pixel)));
            bytes.append(static_cast<char>(qGreen(pixel)));
            bytes.append(static_cast<char>(qRed(pixel)));
            bytes.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    // Mask rows, bottom up: 1 where the picture is transparent.
    for (int y = size - 1; y >= 0; --y) {
        for (int byte = 0; byte < maskRow; ++byte) {
            unsigned char bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (qAlpha(image.pixel(byte * 8 + bit, y)) == 0)
                    bits |= static_cast<unsigned char>(0x80 >> bit);
            bytes.append(static_cast<char>(bits));
        }
    }
    return bytes;
}

} // namespace qn::palette
