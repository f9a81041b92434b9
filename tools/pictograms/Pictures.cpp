#include "Pictures.h"

#include "Branding.h"
#include "Shapes.h"

#include "UIResources/BitmapTable.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace qn::pictograms {

namespace {

// The rows of the bitmap table, as tools/bitmaps/make-bitmap-rows writes them.
constexpr CBitmapList::Map kBitmap = CBitmapList::kBitmap;
constexpr CBitmapList::Map kCursor = CBitmapList::kCursor;
constexpr CBitmapList::Picture kPicture = CBitmapList::kPicture;
constexpr CBitmapList::Picture kNoImage = CBitmapList::kNoImage;
constexpr CBitmapList::Row kRows[] = {
#include "UIResources/BitmapRows.inc"
};

using Draw = std::function<void(Pictogram&)>;
// A drawing that looks at the picture's state word ("up", "over", "down",
// "grey", "off", "on", "color", "white", "up_over") and theme.
using StateDraw = std::function<void(Pictogram&, const QString& state, bool dark)>;

const QColor kTransparent(Qt::transparent);
const QColor kPlay(0x2E, 0x9E, 0x44);
const QColor kPlayDown(0x1F, 0x78, 0x31);
const QColor kRewindDown(0x08, 0x58, 0x96);
const QColor kStop(0xCC, 0x00, 0x00);
const QColor kStopDown(0x99, 0x00, 0x00);
const QColor kBlueDark(0x3D, 0x9B, 0xE0);  // the blue on the dark theme's grounds
const QColor kWhite(0xFF, 0xFF, 0xFF);

// --- The toolbar drawings, on a 44 x 44 design ---------------------------

void DrawNew(Pictogram& p)
{
    Page(p, kMain, QRectF(11, 7, 20, 28), 3);
    p.Line(kAccent, 33, 26, 33, 38);
    p.Line(kAccent, 27, 32, 39, 32);
}

void DrawOpen(Pictogram& p)
{
    Folder(p, kMain, QRectF(7, 11, 28, 23), false);
    p.Fill(kAccent, PolygonPath({{12, 19}, {39, 19}, {35, 34}, {8, 34}}));
}

void DrawRecognize(Pictogram& p)
{
    Page(p, kMain, QRectF(8, 6, 20, 28));
    StaffLines(p, kSoft, 11, 25, 17, 3, 4);
    Note(p, kMain, {16, 24}, 13);
    Magnifier(p, kAccent, {29, 29}, 6);
}

void DrawSave(Pictogram& p)
{
    Disk(p, kMain, QRectF(9, 9, 26, 26));
    p.Line(kAccent, 15.5, 28, 28.5, 28);
}

void DrawScan(Pictogram& p)
{
    Scanner(p, kMain, kAccent, QRectF(6, 12, 32, 22));
}

void DrawPrintPreview(Pictogram& p)
{
    Page(p, kMain, QRectF(8, 6, 20, 28), 3);
    Magnifier(p, kAccent, {28, 27}, 6);
}

void DrawExportMp3(Pictogram& p)
{
    Note(p, kMain, {15, 22}, 17, 1);
    Word(p, kAccent, QStringLiteral("MP3"), {22, 33}, 9);
}

void DrawXmlSave(Pictogram& p)
{
    Page(p, kMain, QRectF(11, 5, 22, 30));
    Word(p, kAccent, QStringLiteral("XML"), {22, 25}, 8);
}

void DrawPageTurn(Pictogram& p, bool next)
{
    Page(p, kMain, QRectF(next ? 8 : 16, 7, 20, 28), 3);
    if (next)
        Arrow(p, kAccent, {24, 31}, {38, 31}, 6);
    else
        Arrow(p, kAccent, {20, 31}, {6, 31}, 6);
}

// Undo and Redo on their 32 x 44 canvas.
void DrawUndo(Pictogram& p, bool redo)
{
    if (redo)
        ArcArrow(p, kMain, {16, 24}, 9, 240, -10, 7);
    else
        ArcArrow(p, kMain, {16, 24}, 9, -60, 190, 7);
}

void DrawChordSymbols(Pictogram& p)
{
    Word(p, kMain, QStringLiteral("C7"), {22, 13}, 11);
    // A chord frame below the name.
    for (int i = 0; i < 4; ++i)
        p.Line(kSoft, 13 + i * 6, 21, 13 + i * 6, 37, 1.2);
    for (int i = 0; i < 3; ++i)
        p.Line(kSoft, 13, 21 + i * 8, 31, 21 + i * 8, 1.2);
    QPainterPath dot;
    dot.addEllipse(QPointF(19, 29), 2.5, 2.5);
    p.Fill(kAccent, dot);
}

void DrawLyricEdit(Pictogram& p)
{
    Note(p, kMain, {16, 21}, 17);
    Word(p, kAccent, QStringLiteral("la"), {22, 33}, 10, false);
}

void DrawTextEdit(Pictogram& p)
{
    Word(p, kMain, QStringLiteral("T"), {19, 22}, 24, false);
    p.Line(kAccent, 31, 10, 31, 34);
}

void DrawDelete(Pictogram& p)
{
    Note(p, kMain, {15, 27}, 21);
    Cross(p, kAccent, {31, 15}, 5);
}

void DrawReposition(Pictogram& p)
{
    Hand(p, kMain, QRectF(10, 7, 24, 30));
}

void DrawInsert(Pictogram& p)
{
    Note(p, kMain, {15, 27}, 21);
    p.Line(kAccent, 31, 9, 31, 21);
    p.Line(kAccent, 25, 15, 37, 15);
}

void DrawProperties(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(8, 8, 28, 28)));
    List(p, kSoft, kAccent, QRectF(12, 12, 20, 20), 4);
}

void DrawSelector(Pictogram& p)
{
    p.Stroke(kMain, PolygonPath({{14, 8}, {14, 31}, {19.5, 26}, {23.5, 35}, {27, 33.5}, {23, 24.5}, {30, 24}}));
    palette::Sketch dashes(1);
    for (const auto& [a, b] : {std::pair{QPointF(6, 6), QPointF(38, 6)}, {QPointF(38, 6), QPointF(38, 38)},
                              {QPointF(38, 38), QPointF(6, 38)}, {QPointF(6, 38), QPointF(6, 6)}})
        dashes.Dashed(a.x(), a.y(), b.x(), b.y(), 3, 2.5, p.W() * 0.75);
    p.Take(kAccent, dashes);
}

void DrawTranspose(Pictogram& p)
{
    Note(p, kMain, {13, 30}, 17);
    Note(p, kMain, {26, 20}, 17);
    Arrow(p, kAccent, {36, 33}, {36, 9}, 6);
}

void DrawDrumPattern(Pictogram& p)
{
    QPainterPath top;
    top.addEllipse(QRectF(8, 16, 28, 8));
    p.Stroke(kMain, top);
    QPainterPath body(QPointF(8, 20));
    body.lineTo(8, 32);
    body.cubicTo(QPointF(8, 38), QPointF(36, 38), QPointF(36, 32));
    body.lineTo(36, 20);
    p.Stroke(kMain, body);
    p.Line(kAccent, 14, 6, 21, 18);
    p.Line(kAccent, 31, 6, 24, 18);
}

void DrawConsole(Pictogram& p)
{
    for (int i = 0; i < 3; ++i) {
        const double x = 12 + i * 10;
        p.Line(kSoft, x, 8, x, 36);
        const double y = i == 1 ? 14 : (i == 0 ? 26 : 21);
        p.Fill(kAccent, RectPath(QRectF(x - 4, y - 2.5, 8, 5), 1));
    }
}

void DrawKaraoke(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(10, 7, 10, 17), 5));
    QPainterPath cup(QPointF(7, 18));
    cup.cubicTo(QPointF(7, 31), QPointF(23, 31), QPointF(23, 18));
    p.Stroke(kMain, cup);
    p.Line(kMain, 15, 28, 15, 36);
    p.Line(kMain, 10, 37, 20, 37);
    Note(p, kAccent, {29, 26}, 17, 1);
}

void DrawEventList(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(7, 8, 30, 28)));
    p.Line(kMain, 7, 15, 37, 15);
    List(p, kSoft, kAccent, QRectF(11, 17, 22, 17), 4);
}

void DrawOverview(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(7, 8, 30, 28)));
    const double bars[][3] = {{10, 15, 12}, {20, 15, 14}, {12, 22, 10}, {24, 22, 10}, {10, 29, 20}};
    for (const auto& b : bars)
        p.Fill(b[1] == 22 ? kAccent : kSoft, RectPath(QRectF(b[0], b[1] - 2, b[2], 4)));
}

void DrawPianoRoll(Pictogram& p)
{
    // Keys along the left edge, notes as bars to their right.
    p.Stroke(kMain, RectPath(QRectF(7, 7, 9, 30)));
    for (int i = 1; i < 5; ++i)
        p.Line(kMain, 7, 7 + i * 6, 16, 7 + i * 6, 1.2);
    for (int i : {0, 1, 3})
        p.Fill(kMain, RectPath(QRectF(7, 7 + i * 6 + 4, 5, 4)));
    p.Fill(kAccent, RectPath(QRectF(19, 11, 10, 4)));
    p.Fill(kAccent, RectPath(QRectF(24, 23, 13, 4)));
    p.Fill(kSoft, RectPath(QRectF(19, 29, 8, 4)));
}

void DrawAudioUnits(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(7, 10, 30, 24), 3));
    QPainterPath wave(QPointF(11, 22));
    for (int i = 0; i <= 44; ++i)
        wave.lineTo(11 + i * 0.5, 22 - 6 * std::sin(i * 0.5 * 3.14159 / 5.5));
    p.Stroke(kAccent, wave);
}

void DrawInstrumentChange(Pictogram& p)
{
    PianoKeys(p, kMain, kMain, QRectF(7, 20, 30, 16), 5);
    ArcArrow(p, kAccent, {22, 16}, 8, 160, 20, 6);
}

void DrawHiddenObjects(Pictogram& p)
{
    QPainterPath eye(QPointF(6, 22));
    eye.cubicTo(QPointF(14, 11), QPointF(30, 11), QPointF(38, 22));
    eye.cubicTo(QPointF(30, 33), QPointF(14, 33), QPointF(6, 22));
    p.Stroke(kMain, eye);
    QPainterPath pupil;
    pupil.addEllipse(QPointF(22, 22), 4.5, 4.5);
    p.Fill(kMain, pupil);
    p.Line(kAccent, 9, 36, 35, 8);
}

void DrawAutoBeam(Pictogram& p)
{
    for (int i = 0; i < 3; ++i) {
        QPainterPath head;
        head.addEllipse(QPointF(11 + i * 10, 32 - i * 2), 3.6, 2.8);
        p.Fill(kMain, head);
        p.Line(kMain, 14.2 + i * 10, 31 - i * 2, 14.2 + i * 10, 12 - i * 1.5);
    }
    p.Fill(kAccent, PolygonPath({{13.2, 10}, {35.2, 7}, {35.2, 12}, {13.2, 15}}));
}

void DrawAutoSpace(Pictogram& p)
{
    Note(p, kMain, {9, 27}, 17);
    Note(p, kMain, {31, 27}, 17);
    Arrow(p, kAccent, {21, 35}, {14, 35}, 5);
    Arrow(p, kAccent, {23, 35}, {30, 35}, 5);
}

void DrawVoices(Pictogram& p, int marked)
{
    VoiceLines(p, kMain, kSignal, QRectF(8, 10, 28, 24), 4, marked);
}

void DrawNarrow(Pictogram& p, int direction)
{
    // 14 x 44: a small triangle; 0 down (a list), -1 left, 1 right.
    if (direction == 0)
        p.Fill(kMain, PolygonPath({{3, 20}, {11, 20}, {7, 25}}));
    else if (direction < 0)
        p.Fill(kMain, PolygonPath({{9, 16}, {9, 28}, {4, 22}}));
    else
        p.Fill(kMain, PolygonPath({{5, 16}, {5, 28}, {10, 22}}));
}

void DrawPageSetup(Pictogram& p)
{
    Page(p, kMain, QRectF(11, 6, 22, 31));
    palette::Sketch margins(1);
    margins.Dashed(15, 14, 15, 33, 2, 2, 1.2);
    margins.Dashed(29, 14, 29, 33, 2, 2, 1.2);
    p.Take(kAccent, margins);
}

void DrawUnifyKeyTime(Pictogram& p)
{
    Word(p, kMain, QStringLiteral("3"), {13, 14}, 12);
    Word(p, kMain, QStringLiteral("4"), {13, 29}, 12);
    Word(p, kMain, QStringLiteral("3"), {31, 14}, 12);
    Word(p, kMain, QStringLiteral("4"), {31, 29}, 12);
    p.Line(kAccent, 19, 19, 25, 19);
    p.Line(kAccent, 19, 24, 25, 24);
}

void DrawScoreStructure(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(15, 6, 14, 8)));
    p.Stroke(kSoft, RectPath(QRectF(6, 30, 12, 8)));
    p.Stroke(kSoft, RectPath(QRectF(26, 30, 12, 8)));
    QPainterPath tree(QPointF(22, 14));
    tree.lineTo(22, 22);
    p.Stroke(kAccent, tree);
    QPainterPath branch(QPointF(12, 30));
    branch.lineTo(12, 22);
    branch.lineTo(32, 22);
    branch.lineTo(32, 30);
    p.Stroke(kAccent, branch);
}

void DrawSystemManager(Pictogram& p)
{
    StaffLines(p, kSoft, 15, 37, 9, 3, 4);
    StaffLines(p, kSoft, 15, 37, 26, 3, 4);
    p.Line(kMain, 12, 8.5, 12, 35.5);
    QPainterPath brace(QPointF(10, 8));
    brace.cubicTo(QPointF(5, 10), QPointF(9, 20), QPointF(5, 22));
    brace.cubicTo(QPointF(9, 24), QPointF(5, 34), QPointF(10, 36));
    p.Stroke(kAccent, brace);
}

void DrawPrint(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(7, 17, 30, 13), 2));
    p.Stroke(kMain, PolygonPath({{13, 17}, {13, 8}, {31, 8}, {31, 17}}));
    p.Fill(kAccent, RectPath(QRectF(13, 26, 18, 11)));
    p.Fill(kSoft, RectPath(QRectF(15, 30, 14, 1.5)));
}

void DrawZoom(Pictogram& p)
{
    Magnifier(p, kMain, {19, 19}, 10);
    p.Line(kAccent, 13.5, 19, 24.5, 19);
    p.Line(kAccent, 19, 13.5, 19, 24.5);
}

void DrawAdjustGray(Pictogram& p)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(22, 22), 13, 13);
    p.Stroke(kMain, disc);
    QPainterPath half(QPointF(22, 9));
    half.arcTo(QRectF(9, 9, 26, 26), 90, 180);
    half.closeSubpath();
    p.Fill(kMain, half);
    p.Fill(kAccent, RectPath(QRectF(24, 19, 7, 6)));
}

void DrawDeletePage(Pictogram& p)
{
    Page(p, kMain, QRectF(9, 6, 20, 28), 3);
    Cross(p, kAccent, {31, 32}, 5);
}

void DrawDeskew(Pictogram& p)
{
    QTransform tilt;
    tilt.translate(22, 22);
    tilt.rotate(-12);
    tilt.translate(-22, -22);
    p.Stroke(kMain, tilt.map(RectPath(QRectF(12, 9, 20, 26))));
    for (int i = 0; i < 3; ++i) {
        QPainterPath line(QPointF(16, 17 + i * 6));
        line.lineTo(28, 17 + i * 6);
        p.Stroke(kSoft, tilt.map(line));
    }
    ArcArrow(p, kAccent, {22, 22}, 17, 110, 70, 5);
}

void DrawLineWidth(Pictogram& p)
{
    p.Line(kMain, 8, 11, 36, 11, 1);
    p.Line(kMain, 8, 18, 36, 18, 2);
    p.Line(kMain, 8, 26, 36, 26, 3);
    p.Line(kAccent, 8, 34.5, 36, 34.5, 5);
}

void DrawErase(Pictogram& p)
{
    QTransform turn;
    turn.translate(22, 22);
    turn.rotate(-40);
    turn.translate(-22, -22);
    p.Stroke(kMain, turn.map(RectPath(QRectF(9, 15, 26, 13), 2)));
    p.Fill(kAccent, turn.map(RectPath(QRectF(9, 15, 9, 13), 2)));
    p.Line(kSoft, 8, 37, 36, 37);
}

void DrawFreeDraw(Pictogram& p)
{
    QTransform turn;
    turn.translate(26, 18);
    turn.rotate(45);
    p.Stroke(kMain, turn.map(PolygonPath({{-3.5, -12}, {3.5, -12}, {3.5, 6}, {0, 12}, {-3.5, 6}})));
    QPainterPath squiggle(QPointF(7, 36));
    squiggle.cubicTo(QPointF(11, 28), QPointF(15, 40), QPointF(20, 33));
    p.Stroke(kAccent, squiggle);
}

void DrawInvertColor(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(8, 8, 28, 28)));
    p.Fill(kMain, PolygonPath({{8, 8}, {36, 8}, {8, 36}}));
    p.Fill(kAccent, RectPath(QRectF(25, 25, 6, 6)));
}

void DrawLineDraw(Pictogram& p)
{
    p.Line(kMain, 10, 34, 34, 10);
    for (QPointF c : {QPointF(10, 34), QPointF(34, 10)}) {
        QPainterPath dot;
        dot.addEllipse(c, 3.5, 3.5);
        p.Fill(kAccent, dot);
    }
}

void DrawSelectRegion(Pictogram& p)
{
    palette::Sketch dashes(1);
    for (const auto& [a, b] : {std::pair{QPointF(7, 9), QPointF(37, 9)}, {QPointF(37, 9), QPointF(37, 33)},
                              {QPointF(37, 33), QPointF(7, 33)}, {QPointF(7, 33), QPointF(7, 9)}})
        dashes.Dashed(a.x(), a.y(), b.x(), b.y(), 3.5, 2.5, p.W());
    p.Take(kMain, dashes);
    p.Fill(kAccent, RectPath(QRectF(13, 15, 18, 12)));
}

void DrawRotate(Pictogram& p, bool right)
{
    Page(p, kMain, QRectF(14, 14, 16, 22));
    if (right)
        ArcArrow(p, kAccent, {22, 18}, 11, 160, 20, 6);
    else
        ArcArrow(p, kAccent, {22, 18}, 11, 20, 160, 6);
}

void DrawCrop(Pictogram& p)
{
    QPainterPath a(QPointF(13, 5));
    a.lineTo(13, 31);
    a.lineTo(39, 31);
    p.Stroke(kMain, a);
    QPainterPath b(QPointF(5, 13));
    b.lineTo(31, 13);
    b.lineTo(31, 39);
    p.Stroke(kAccent, b);
}

void DrawClosePreview(Pictogram& p)
{
    Page(p, kMain, QRectF(9, 6, 20, 28), 3);
    p.Stroke(kAccent, RectPath(QRectF(24, 24, 14, 14), 2));
    Cross(p, kAccent, {31, 31}, 3.5);
}

void DrawMiniConsoleToggle(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(5, 13, 34, 18), 3));
    PlayShape(p, kAccent, QRectF(9, 18, 7, 8));
    p.Line(kSoft, 20, 22, 35, 22);
    p.Fill(kAccent, RectPath(QRectF(25, 18.5, 4, 7), 1));
}

// --- The task window's 68 x 68 tiles, drawn on the toolbar's design ----------

void DrawTaskOpenRecent(Pictogram& p)
{
    Page(p, kMain, QRectF(8, 6, 20, 28), 3);
    QPainterPath face;
    face.addEllipse(QPointF(30, 29), 8, 8);
    p.Fill(kGround, face);
    p.Stroke(kAccent, face);
    p.Line(kAccent, 30, 24, 30, 29.5);
    p.Line(kAccent, 29.3, 29, 34, 29);
}

void DrawTaskImageEdit(Pictogram& p)
{
    p.Stroke(kMain, RectPath(QRectF(6, 9, 28, 22)));
    p.Fill(kSoft, PolygonPath({{8, 29}, {16, 18}, {22, 25}, {26, 21}, {32, 29}}));
    QTransform turn;
    turn.translate(31, 25);
    turn.rotate(35);
    p.Fill(kAccent, turn.map(PolygonPath({{-2.5, -13}, {2.5, -13}, {2.5, 5}, {0, 10}, {-2.5, 5}})));
}

void DrawTaskImportMidi(Pictogram& p)
{
    PianoKeys(p, kMain, kMain, QRectF(6, 22, 32, 15), 6);
    Arrow(p, kAccent, {22, 4}, {22, 19}, 6);
}

void DrawTaskHelp(Pictogram& p)
{
    QPainterPath ring;
    ring.addEllipse(QPointF(22, 22), 14, 14);
    p.Stroke(kMain, ring);
    Word(p, kAccent, QStringLiteral("?"), {22, 22}, 18);
}

// --- The mini console and the MIDI console ---------------------------------

// A transport button's inks: the dark-grey (or light-grey) up look, the
// coloured over and down looks, the grey disabled look.
Inks TransportInks(const QString& state, bool dark, const QColor& over, const QColor& down, bool colouredDarkOver)
{
    if (state == QLatin1String("up"))
        return OneInk(dark ? kLightGrey : kDarkGrey);
    if (state == QLatin1String("over"))
        return OneInk(dark && !colouredDarkOver ? kLightGrey : over);
    if (state == QLatin1String("down"))
        return OneInk(dark ? over : down);
    return OneInk(kGrey);
}

// A plain button's inks: up in the theme's ink, over in blue, down as a blue
// plate with the drawing in white, grey when disabled.
Inks ButtonInks(const QString& state, bool dark)
{
    const QColor ink = dark ? kLightGrey : kDarkGrey;
    const QColor soft = dark ? kLightGrey : kMidDarkGrey;
    Inks inks{kTransparent, soft, ink, dark ? kBlueDark : kBlue, dark ? kBlueDark : kBlue};
    if (state == QLatin1String("over"))
        inks = OneInk(dark ? kBlueDark : kBlue), inks[kGround] = kTransparent;
    else if (state == QLatin1String("down"))
        inks = OneInk(kWhite), inks[kGround] = kBlue;
    else if (state == QLatin1String("grey"))
        inks = OneInk(kGrey), inks[kGround] = kTransparent;
    return inks;
}

// The handles of the sliders: a plate with a grip.
Inks KnobInks(const QString& state, bool dark)
{
    if (state == QLatin1String("grey"))
        return {dark ? QColor(0x55, 0x55, 0x55) : QColor(0xC4, 0xC4, 0xC4), kGrey, kGrey, kGrey, kGrey};
    QColor plate = dark ? kLightGrey : kMidDarkGrey;
    if (state == QLatin1String("over"))
        plate = dark ? kBlueDark : kBlue;
    else if (state == QLatin1String("down"))
        plate = dark ? kWhite : kDarkGrey;
    const QColor grip = dark && state != QLatin1String("over") ? kDarkGrey : kLightGrey;
    return {plate, grip, grip, grip, grip};
}

void DrawTransport(Pictogram& p, const QString& kind)
{
    const QSize c = p.Canvas();
    const double side = std::min(c.width(), c.height()) * 0.46;
    const QRectF box(c.width() / 2.0 - side / 2, c.height() / 2.0 - side / 2, side, side);
    if (kind == QLatin1String("play"))
        PlayShape(p, kMain, box.adjusted(side * 0.1, 0, side * 0.1, 0));
    else if (kind == QLatin1String("stop"))
        StopShape(p, kMain, box.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06));
    else
        RewindShape(p, kMain, box.adjusted(-side * 0.1, 0, side * 0.1, 0));
}

void DrawGroove(Pictogram& p)
{
    const QSize c = p.Canvas();
    const double y = c.height() / 2.0;
    if (c.height() <= 2) {
        p.Fill(kMain, RectPath(QRectF(0, 0, c.width(), c.height())));
        return;
    }
    p.Fill(kMain, RectPath(QRectF(4, y - 1.5, c.width() - 8, 3), 1.5));
    // Ticks every tenth of the travel on the tall groove.
    if (c.height() > 20)
        for (int i = 0; i <= 10; ++i) {
            const double x = 4 + i * (c.width() - 8) / 10.0;
            p.Line(kSoft, x, 2, x, 6, 1);
            p.Line(kSoft, x, c.height() - 6, x, c.height() - 2, 1);
        }
}

void DrawFaderKnob(Pictogram& p)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(1, 1, c.width() - 2, c.height() - 2), 3));
    p.Line(kMain, c.width() / 2.0, 4, c.width() / 2.0, c.height() - 4, 2);
    p.Line(kSoft, c.width() / 2.0 - 5, 6, c.width() / 2.0 - 5, c.height() - 6, 1);
    p.Line(kSoft, c.width() / 2.0 + 5, 6, c.width() / 2.0 + 5, c.height() - 6, 1);
}

void DrawRoundKnob(Pictogram& p)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(7, 7), 6.5, 6.5);
    p.Fill(kGround, disc);
    QPainterPath dot;
    dot.addEllipse(QPointF(7, 7), 2, 2);
    p.Fill(kMain, dot);
}

void DrawSettings(Pictogram& p, const QString& state)
{
    // 26 x 18: three slider lines with their knobs, on a plate while pressed.
    if (state == QLatin1String("down"))
        p.Fill(kGround, RectPath(QRectF(0.5, 0.5, 25, 17), 3));
    for (int i = 0; i < 3; ++i) {
        const double y = 4.5 + i * 4.5;
        p.Line(kMain, 5, y, 21, y, 1.5);
        const double x = i == 0 ? 16 : (i == 1 ? 9 : 13);
        p.Fill(kMain, RectPath(QRectF(x - 1.5, y - 2, 3, 4), 0.5));
    }
}

// The themed combo boxes' arrow, 8 x 6.
void DrawComboArrow(Pictogram& p)
{
    p.Fill(kMain, PolygonPath({{0, 6}, {4, 0}, {8, 6}}));
}

void DrawOption(Pictogram& p, const QString& state)
{
    p.Stroke(kMain, RectPath(QRectF(2.25, 2.25, 11.5, 11.5), 1.5));
    if (state == QLatin1String("on"))
        Tick(p, kAccent, QRectF(4.5, 5, 7, 6));
}

// --- The task window's close button, the window buttons, the status bar ---

void DrawCloseButton(Pictogram& p, const QString& state)
{
    const QSize c = p.Canvas();
    if (state == QLatin1String("down") || state == QLatin1String("over"))
        p.Fill(kGround, RectPath(QRectF(1, 1, c.width() - 2, c.height() - 2), 3));
    const double s = c.width() * 0.2;
    Cross(p, kMain, {c.width() / 2.0, c.height() / 2.0}, s);
}

// The document windows' title-bar buttons, 14 x 14: a glyph, on a plate
// under the mouse and while pressed (the title bar behind may be blue or grey).
void DrawWindowButton(Pictogram& p, const QString& kind, const QString& state)
{
    if (state == QLatin1String("down") || state == QLatin1String("over"))
        p.Fill(kGround, RectPath(QRectF(0, 0, 14, 14), 3));
    if (kind == QLatin1String("close"))
        Cross(p, kMain, {7, 7}, 3.25);
    else if (kind == QLatin1String("minimize"))
        p.Line(kMain, 3.5, 10.25, 10.5, 10.25);
    else if (kind == QLatin1String("maximize"))
        p.Stroke(kMain, RectPath(QRectF(3.75, 3.75, 6.5, 6.5)));
    else {
        p.Stroke(kMain, RectPath(QRectF(2.75, 5.25, 6, 6)));
        QPainterPath back(QPointF(5.5, 5));
        back.lineTo(5.5, 2.75);
        back.lineTo(11.25, 2.75);
        back.lineTo(11.25, 8.5);
        back.lineTo(9, 8.5);
        p.Stroke(kMain, back);
    }
}

// Their inks: a dark glyph; under the mouse a blue glyph on a light plate,
// pressed a white glyph on a dark plate.
Inks WindowButtonInks(const QString& state)
{
    const QColor none(Qt::transparent);
    if (state == QLatin1String("over"))
        return {kLightGrey, kBlue, kBlue, kBlue, kBlue};
    if (state == QLatin1String("down"))
        return {kDarkGrey, kWhite, kWhite, kWhite, kWhite};
    if (state == QLatin1String("grey"))
        return {none, kGrey, kGrey, kGrey, kGrey};
    return {none, kDarkGrey, kDarkGrey, kDarkGrey, kDarkGrey};
}

// The status bar's 30 x 20 page buttons.
void StatusPage(Pictogram& p, const QRectF& r)
{
    p.Fill(kGround, RectPath(r));
    p.Stroke(kMain, RectPath(r.adjusted(0.75, 0.75, -0.75, -0.75)));
}

void DrawStatus(Pictogram& p, const QString& kind)
{
    if (kind == QLatin1String("NewPage")) {
        StatusPage(p, QRectF(7, 3, 11, 14));
        p.Line(kAccent, 22, 7, 22, 15);
        p.Line(kAccent, 18, 11, 26, 11);
    } else if (kind == QLatin1String("Horizontal")) {
        StatusPage(p, QRectF(5, 4, 9, 12));
        StatusPage(p, QRectF(16, 4, 9, 12));
    } else if (kind == QLatin1String("Vertical")) {
        StatusPage(p, QRectF(10, 1, 10, 8.5));
        StatusPage(p, QRectF(10, 10.5, 10, 8.5));
    } else if (kind == QLatin1String("FacingDouble")) {
        StatusPage(p, QRectF(6, 4, 9, 12));
        StatusPage(p, QRectF(15, 4, 9, 12));
        p.Line(kAccent, 15, 4, 15, 16, 1.5);
    } else {
        StatusPage(p, QRectF(10, 1, 10, 18));
        p.Line(kAccent, 12, 7, 18, 7, 1);
        p.Line(kAccent, 12, 13, 18, 13, 1);
    }
}

Inks StatusInks(const QString& state, bool dark, bool png)
{
    if (png || !dark) {
        if (state == QLatin1String("up"))
            return {kTransparent, kMidDarkGrey, kDarkGrey, kBlue, kBlue};
        if (state == QLatin1String("over"))
            return {kTransparent, kBlue, kBlue, kBlue, kBlue};
        if (state == QLatin1String("down"))
            return {kBlue, kWhite, kWhite, kWhite, kWhite};
        return {kTransparent, kGrey, kGrey, kGrey, kGrey};
    }
    if (state == QLatin1String("grey"))
        return {kTransparent, kGrey, kGrey, kGrey, kGrey};
    return {kTransparent, kLightGrey, kLightGrey, kBlueDark, kBlueDark};
}

// --- The chord-frame tools, 49 x 49 -----------------------------------------

void ChordGrid(Pictogram& p, Role role)
{
    for (int i = 0; i < 5; ++i)
        p.Line(role, 11 + i * 7, 12, 11 + i * 7, 40, 1.2);
    for (int i = 0; i < 5; ++i)
        p.Line(role, 11, 12 + i * 7, 39, 12 + i * 7, 1.2);
}

void DrawGuch(Pictogram& p, const QString& kind)
{
    if (kind == QLatin1String("copy") || kind == QLatin1String("paste")) {
        if (kind == QLatin1String("copy")) {
            p.Stroke(kSoft, RectPath(QRectF(8, 6, 22, 28)));
            p.Fill(kGround, RectPath(QRectF(18, 15, 24, 30)));
            p.Stroke(kMain, RectPath(QRectF(19, 16, 22, 28)));
            for (int i = 0; i < 3; ++i)
                p.Line(kAccent, 24 + i * 6, 21, 24 + i * 6, 39, 1.2);
        } else {
            p.Stroke(kMain, RectPath(QRectF(10, 9, 29, 34), 2));
            p.Fill(kMain, RectPath(QRectF(18, 5, 13, 7), 2));
            for (int i = 0; i < 3; ++i)
                p.Line(kAccent, 18 + i * 6.5, 18, 18 + i * 6.5, 37, 1.2);
        }
        return;
    }
    ChordGrid(p, kSoft);
    if (kind == QLatin1String("dot")) {
        QPainterPath dot;
        dot.addEllipse(QPointF(25, 22.5), 4, 4);
        p.Fill(kAccent, dot);
    } else if (kind == QLatin1String("x")) {
        Cross(p, kAccent, {18, 6}, 3);
    } else if (kind == QLatin1String("arc")) {
        QPainterPath arc(QPointF(11, 10));
        arc.cubicTo(QPointF(18, 3), QPointF(32, 3), QPointF(39, 10));
        p.Stroke(kAccent, arc);
    } else {
        p.Line(kMain, 11, 12, 39, 12, 4);
        Word(p, kAccent, QStringLiteral("3"), {5, 26}, 8);
    }
}

// --- Odd images -------------------------------------------------------------

void DrawBall(Pictogram& p)
{
    const QSize c = p.Canvas();
    QPainterPath ball;
    ball.addEllipse(QRectF(1, 1, c.width() - 2, c.height() - 2));
    p.Fill(kMain, ball);
    QPainterPath light;
    light.addEllipse(QPointF(c.width() * 0.36, c.height() * 0.34), c.width() * 0.14, c.height() * 0.14);
    p.Fill(kAccent, light);
}

void DrawComboButton(Pictogram& p)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(0, 0, c.width(), c.height()), 2));
    p.Fill(kMain, PolygonPath({{4, 7}, {12, 7}, {8, 12}}));
}

// The up and down buttons of the combo box's list: a plate with a
// triangle pointing the way the list scrolls.
void DrawComboScrollButton(Pictogram& p, bool up)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(0, 0, c.width(), c.height()), 2));
    const double mid = c.width() / 2.0;
    if (up)
        p.Fill(kMain, PolygonPath({{mid - 4, 8}, {mid + 4, 8}, {mid, 4}}));
    else
        p.Fill(kMain, PolygonPath({{mid - 4, 4}, {mid + 4, 4}, {mid, 8}}));
}

void DrawScrollTrack(Pictogram& p)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(0, 0, c.width(), c.height())));
    p.Fill(kMain, RectPath(QRectF(c.width() / 2.0 - 1, 2, 2, c.height() - 4), 1));
}

void DrawScrollThumb(Pictogram& p)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(1, 0, c.width() - 2, c.height()), 3));
    for (int i = -1; i <= 1; ++i)
        p.Line(kMain, 3, c.height() / 2.0 + i * 3, c.width() - 3, c.height() / 2.0 + i * 3, 1);
}

void DrawToolBoxArrow(Pictogram& p)
{
    p.Fill(kMain, PolygonPath({{7, 1}, {7, 7}, {1, 7}}));
}

// --- The task window's title bar -------------------------------------------

void DrawTitleBar(Pictogram& p)
{
    const QSize c = p.Canvas();
    p.Fill(kGround, RectPath(QRectF(0, 0, c.width(), c.height())));
    p.Fill(kAccent, RectPath(QRectF(0, c.height() - 4, c.width(), 4)));
    // Faint staff lines across the band.
    StaffLines(p, kSoft, 0, c.width(), 22, 9, 5);
}

void DrawTaskLogo(Pictogram& p)
{
    Mark(p, kMain, kAccent, QRectF(14, 18, 44, 44));
    Word(p, kMain, QStringLiteral("Quillatone"), {150, 38}, 26);
    Word(p, kSoft, QStringLiteral("Tarvel Edition"), {150, 60}, 11, false);
}

struct Entry
{
    QSize canvas;
    QSizeF design;
    QString family;
    // One of the two drawings; the inks come from the family's rule.
    Draw draw;
    StateDraw stateDraw;
    QString title;
};

QHash<QString, Entry> Drawings()
{
    QHash<QString, Entry> d;
    const QSize tool(44, 44);
    const auto add = [&](const QString& key, QSize canvas, const QString& family, Draw draw, const QString& title,
                         QSizeF design = QSizeF()) { d.insert(key, Entry{canvas, design, family, draw, {}, title}); };
    const auto addState = [&](const QString& key, QSize canvas, const QString& family, StateDraw draw,
                              const QString& title) { d.insert(key, Entry{canvas, {}, family, {}, draw, title}); };
    const QString io = QStringLiteral("toolbars/input_output/");
    add(io + "New", tool, "toolbar", DrawNew, "New");
    add(io + "Open", tool, "toolbar", DrawOpen, "Open");
    add(io + "Recognize", tool, "toolbar", DrawRecognize, "Recognition");
    add(io + "Save", tool, "toolbar", DrawSave, "Save");
    add(io + "Scan", tool, "toolbar", DrawScan, "Scan");
    add(io + "Print Preview", tool, "toolbar", DrawPrintPreview, "Print Preview");
    add(io + "Export to MP3", tool, "toolbar", DrawExportMp3, "Save as MP3");
    add(io + "XML_Save", tool, "toolbar", DrawXmlSave, "Export to MusicXML file");
    const QString ne = QStringLiteral("toolbars/note_editor/");
    add(ne + "Next Page", tool, "toolbar", [](Pictogram& p) { DrawPageTurn(p, true); }, "Next page");
    add(ne + "Back Page", tool, "toolbar", [](Pictogram& p) { DrawPageTurn(p, false); }, "Previous page");
    add(ne + "Undo", QSize(32, 44), "toolbar", [](Pictogram& p) { DrawUndo(p, false); }, "Undo");
    add(ne + "Chord Symbols", tool, "toolbar", DrawChordSymbols, "Guitar chord");
    add(ne + "Lyric Edit", tool, "toolbar", DrawLyricEdit, "Lyric");
    add(ne + "Text Edit", tool, "toolbar", DrawTextEdit, "Text");
    add(ne + "Delete", tool, "toolbar", DrawDelete, "Delete");
    add(ne + "Reposition", tool, "toolbar", DrawReposition, "Hand tool");
    add(ne + "Insert", tool, "toolbar", DrawInsert, "Insert");
    add(ne + "Properties", tool, "toolbar", DrawProperties, "Properties");
    add(ne + "Selector", tool, "toolbar", DrawSelector, "Select");
    add(ne + "Transpose", tool, "toolbar", DrawTranspose, "Transpose");
    const QString pb = QStringLiteral("toolbars/playback/");
    add(pb + "Drum Pattern", tool, "toolbar", DrawDrumPattern, "Drum Pattern");
    add(pb + "Playback Console", tool, "toolbar", DrawConsole, "Playback Console");
    add(pb + "Karaoke", tool, "toolbar", DrawKaraoke, "Karaoke View");
    add(pb + "Event_List", tool, "toolbar", DrawEventList, "Event List View");
    add(pb + "View MIDI", tool, "toolbar", DrawOverview, "Overview");
    add(pb + "Piano_Roll", tool, "toolbar", DrawPianoRoll, "Piano Roll View");
    add(pb + "Audio Units", tool, "toolbar", DrawAudioUnits, "Audio Unit Editor");
    add(pb + "Instrument Change", tool, "toolbar", DrawInstrumentChange, "Program Change");
    const QString to = QStringLiteral("toolbars/tools/");
    add(to + "Redo", QSize(32, 44), "toolbar", [](Pictogram& p) { DrawUndo(p, true); }, "Redo");
    add(to + "Undo", QSize(32, 44), "toolbar", [](Pictogram& p) { DrawUndo(p, false); }, "Undo");
    add(to + "Hidden Objects", tool, "toolbar", DrawHiddenObjects, "Hide/Show Symbol");
    add(to + "Auto Beam", tool, "toolbar", DrawAutoBeam, "Auto-Beaming");
    add(to + "Auto Space", tool, "toolbar", DrawAutoSpace, "Auto-Spacing");
    add(to + "All Voices Black", tool, "toolbar", [](Pictogram& p) { DrawVoices(p, -1); }, "All Voices Black");
    add(to + "NarrowButton", QSize(14, 44), "toolbar", [](Pictogram& p) { DrawNarrow(p, 0); }, "List");
    add(to + "NarrowButtonLeft", QSize(14, 44), "toolbar", [](Pictogram& p) { DrawNarrow(p, -1); }, "Scroll back");
    add(to + "NarrowButtonRight", QSize(14, 44), "toolbar", [](Pictogram& p) { DrawNarrow(p, 1); }, "Scroll on");
    add(to + "Page Setup", tool, "toolbar", DrawPageSetup, "Page Setup");
    add(to + "Unify Key Time", tool, "toolbar", DrawUnifyKeyTime, "Unify Signatures");
    add(to + "Score Structure", tool, "toolbar", DrawScoreStructure, "Score Structure");
    add(to + "System Manager", tool, "toolbar", DrawSystemManager, "System Manager");
    for (int v = 1; v <= 4; ++v)
        add(to + QStringLiteral("Voice %1 Overide").arg(v), tool, QStringLiteral("voice%1").arg(v),
            [v](Pictogram& p) { DrawVoices(p, v - 1); }, QStringLiteral("Voice %1").arg(v));
    add(to + "Show Voices", tool, "voice2", [](Pictogram& p) { DrawVoices(p, 1); }, "Show Voices");
    const QString ie = QStringLiteral("toolbars/image_editor/");
    add(ie + "Print", tool, "toolbar", DrawPrint, "Print");
    add(ie + "Zoom", tool, "toolbar", DrawZoom, "Zoom In/Out");
    add(ie + "Adjust Gray", tool, "toolbar", DrawAdjustGray, "Convert to B/W");
    add(ie + "Delete Page", tool, "toolbar", DrawDeletePage, "Delete page");
    add(ie + "Deskew", tool, "toolbar", DrawDeskew, "Deskew");
    add(ie + "Line Width", tool, "toolbar", DrawLineWidth, "Line Width");
    add(ie + "Erase", tool, "toolbar", DrawErase, "Black / White Toggle");
    add(ie + "Free Draw", tool, "toolbar", DrawFreeDraw, "Brush");
    add(ie + "Invert Color", tool, "toolbar", DrawInvertColor, "Invert");
    add(ie + "Line Draw", tool, "toolbar", DrawLineDraw, "Line");
    add(ie + "Select Region", tool, "toolbar", DrawSelectRegion, "Select");
    add(ie + "Rotate Left", tool, "toolbar", [](Pictogram& p) { DrawRotate(p, false); }, "Rotate left");
    add(ie + "Rotate Right", tool, "toolbar", [](Pictogram& p) { DrawRotate(p, true); }, "Rotate right");
    add(ie + "Crop Region", tool, "toolbar", DrawCrop, "Crop");
    add("toolbars/print_preview/ClosePrintPreview", tool, "toolbar", DrawClosePreview, "Close Print Preview");

    add("miniconsole/MiniConsole", tool, "toolbar", DrawMiniConsoleToggle, "Toggle Mini Console");
    for (const char* kind : {"play", "rewind", "stop"}) {
        const QString k = QString::fromLatin1(kind);
        addState("miniconsole/" + k, QSize(28, 26), "mini-" + k,
                 [k](Pictogram& p, const QString&, bool) { DrawTransport(p, k); }, k);
        addState("midiconsole/" + k, QSize(22, 22), "midi-" + k,
                 [k](Pictogram& p, const QString&, bool) { DrawTransport(p, k); }, k);
    }
    add("miniconsole/faderBar", QSize(240, 26), "groove", DrawGroove, "Tempo slider groove");
    add("miniconsole/faderBarMeasure", QSize(240, 14), "groove", DrawGroove, "Measure slider groove");
    add("midiconsole/faderBar", QSize(80, 2), "groove", DrawGroove, "Console slider groove");
    add("miniconsole/faderKnob", QSize(29, 20), "knob", DrawFaderKnob, "Tempo slider handle");
    add("miniconsole/roundKnob", QSize(14, 14), "knob", DrawRoundKnob, "Measure slider handle");
    addState("midiconsole/btnSettings", QSize(26, 18), "button",
             [](Pictogram& p, const QString& state, bool) { DrawSettings(p, state); }, "Settings");
    add("midiconsole/arrow", QSize(8, 6), "button", DrawComboArrow, "Drop-down arrow");
    addState("midiconsole/option", QSize(16, 16), "toggle",
             [](Pictogram& p, const QString& state, bool) { DrawOption(p, state); }, "Option");

    const QString tw = QStringLiteral("task_window/");
    const QSize task(68, 68);
    const QSizeF design(44, 44);
    add(tw + "Task_Scan", task, "triple", DrawScan, "Scan Music", design);
    add(tw + "Task_Recog", task, "triple", DrawRecognize, "Recognition", design);
    add(tw + "Task_ImageEdit", task, "triple", DrawTaskImageEdit, "Image Editor", design);
    add(tw + "Task_New", task, "triple", DrawNew, "New Score", design);
    add(tw + "Task_BrowseFiles", task, "triple", DrawOpen, "Browse Files", design);
    add(tw + "Task_OpenRecent", task, "triple", DrawTaskOpenRecent, "Open recent", design);
    add(tw + "Task_ImportMidiFile", task, "triple", DrawTaskImportMidi, "Import MIDI File", design);
    add(tw + "Task_Help", task, "triple", DrawTaskHelp, "Help", design);
    addState(tw + "Task_CloseWindow", QSize(19, 19), "button",
             [](Pictogram& p, const QString& state, bool) { DrawCloseButton(p, state); }, "Close");
    add(tw + "TaskWindowTitleBar", QSize(652, 90), "title", DrawTitleBar, "Task window title bar");
    add(tw + "TaskWindowLogo", QSize(260, 77), "title", DrawTaskLogo, "Task window logo");

    for (const char* kind : {"NewPage", "Horizontal", "Vertical", "FacingDouble", "Long"}) {
        const QString k = QString::fromLatin1(kind);
        add("statusbar/" + k, QSize(30, 20), "status", [k](Pictogram& p) { DrawStatus(p, k); }, k);
    }
    for (const char* kind : {"dot", "x", "arc", "fret", "copy", "paste"}) {
        const QString k = QString::fromLatin1(kind);
        add("guch/guch_" + k, QSize(49, 49), "triple", [k](Pictogram& p) { DrawGuch(p, k); }, "Chord frame " + k);
    }
    for (const char* kind : {"minimize", "maximize", "close", "restore"}) {
        const QString k = QString::fromLatin1(kind);
        addState("sub_window/" + k + "_window", QSize(14, 14), "window",
                 [k](Pictogram& p, const QString& state, bool) { DrawWindowButton(p, k, state); }, k);
    }
    add("other/kara_ball", QSize(16, 16), "ball", DrawBall, "Karaoke ball");
    add("other/kara_ball2", QSize(16, 16), "ball2", DrawBall, "Karaoke ball");
    add("PBComBtU", QSize(16, 18), "combo-up", DrawComboButton, "Drop-down button");
    add("PBComBtD", QSize(16, 18), "combo-down", DrawComboButton, "Drop-down button, pressed");
    for (const bool up : {true, false}) {
        const QString stem = up ? QStringLiteral("other/PBComUp") : QStringLiteral("other/PBComDn");
        const QString way = up ? QStringLiteral("up") : QStringLiteral("down");
        const auto draw = [up](Pictogram& p) { DrawComboScrollButton(p, up); };
        add(stem, QSize(16, 12), "combo-up", draw, "List scroll " + way);
        add(stem + "P", QSize(16, 12), "combo-down", draw, "List scroll " + way + ", pressed");
        add(stem + "X", QSize(16, 12), "combo-off", draw, "List scroll " + way + ", disabled");
    }
    add("other/PBScVTr", QSize(12, 64), "scroll", DrawScrollTrack, "Scroll bar");
    add("other/PBScVTh", QSize(12, 24), "scroll", DrawScrollThumb, "Scroll bar handle");
    add("other/arrow", QSize(8, 8), "arrow", DrawToolBoxArrow, "Tool box arrow");
    return d;
}

// The state words a file name can end in, longest first.
const QStringList kStates = {QStringLiteral("up_over"), QStringLiteral("color"), QStringLiteral("white"),
                             QStringLiteral("grey"),    QStringLiteral("over"),  QStringLiteral("down"),
                             QStringLiteral("up"),      QStringLiteral("off"),   QStringLiteral("on")};

// Splits "Voice 2 Overide_up_over_DM" into the stem, the state word and the theme.
void Split(QString name, QString& stem, QString& state, bool& dark)
{
    dark = false;
    if (name.endsWith(QLatin1String("_DM")) || name.endsWith(QLatin1String("_LM"))) {
        dark = name.endsWith(QLatin1String("_DM"));
        name.chop(3);
    }
    state.clear();
    for (const QString& word : kStates) {
        for (const QString& form : {word, word + QStringLiteral("DM")}) {
            if (name.endsWith(QLatin1Char('_') + form)) {
                state = word;
                dark = dark || form.endsWith(QLatin1String("DM"));
                name.chop(form.size() + 1);
                break;
            }
        }
        if (!state.isEmpty())
            break;
    }
    // "MiniConsole_color": the stem ends in the underscore's left.
    if (state.isEmpty())
        for (const QString& word : {QStringLiteral("color"), QStringLiteral("white"), QStringLiteral("grey")})
            if (name.endsWith(QLatin1Char('_') + word) || name.endsWith(word)) {
                state = word;
                name.chop(word.size());
                if (name.endsWith(QLatin1Char('_')))
                    name.chop(1);
                break;
            }
    if (name.endsWith(QLatin1String("DM"))) {
        dark = true;
        name.chop(2);
    }
    stem = name;
}

QColor VoiceColour(int voice, bool dark)
{
    switch (voice) {
    case 2:
        return dark ? QColor(0xED, 0x6C, 0x61) : QColor(0xCC, 0x00, 0x00);
    case 3:
        return QColor(0xAA, 0xD4, 0x00);
    case 4:
        return kBlue;
    default:
        return dark ? kLightGrey : kDarkGrey;
    }
}

Inks InksOf(const Entry& entry, const QString& state, bool dark, bool png)
{
    const QString& f = entry.family;
    if (f.startsWith(QLatin1String("voice"))) {
        const int voice = f.mid(5).toInt();
        if (state == QLatin1String("grey"))
            return GreyInks();
        if (dark || state == QLatin1String("down"))
            return WhiteInks(voice == 1 ? kLightGrey : VoiceColour(voice, dark));
        return ColourInks(VoiceColour(voice, false));
    }
    if (state == QLatin1String("color"))
        return ColourInks();
    if (state == QLatin1String("white"))
        return WhiteInks();
    if (state == QLatin1String("grey") && (f == QLatin1String("toolbar") || f == QLatin1String("triple")))
        return GreyInks();
    if (f.startsWith(QLatin1String("mini-")) || f.startsWith(QLatin1String("midi-"))) {
        const bool mini = f.startsWith(QLatin1String("mini-"));
        const QString kind = f.mid(5);
        const QColor over = kind == QLatin1String("play") ? kPlay : (kind == QLatin1String("stop") ? kStop : kBlue);
        const QColor down =
            kind == QLatin1String("play") ? kPlayDown : (kind == QLatin1String("stop") ? kStopDown : kRewindDown);
        return TransportInks(state, dark, dark && kind == QLatin1String("rewind") ? kBlueDark : over, down, !mini);
    }
    if (f == QLatin1String("status"))
        return StatusInks(state, !png, png);
    if (f == QLatin1String("knob"))
        return KnobInks(state, dark);
    if (f == QLatin1String("groove"))
        return dark ? Inks{kTransparent, kGrey, kLightGrey, kLightGrey, kLightGrey}
                    : Inks{kTransparent, QColor(0x9A, 0x9A, 0x9A), kMidDarkGrey, kMidDarkGrey, kMidDarkGrey};
    if (f == QLatin1String("toggle")) {
        if (state == QLatin1String("grey"))
            return OneInk(kGrey);
        Inks inks = OneInk(dark ? kLightGrey : kDarkGrey);
        inks[kAccent] = dark ? kBlueDark : kBlue;
        if (state == QLatin1String("over"))
            inks[kMain] = dark ? kBlueDark : kBlue;
        return inks;
    }
    if (f == QLatin1String("button"))
        return ButtonInks(state, dark);
    if (f == QLatin1String("window"))
        return WindowButtonInks(state);
    if (f == QLatin1String("title"))
        return {kDarkGrey, QColor(0x4A, 0x49, 0x4A), QColor(0xEC, 0xEC, 0xEC), kBlue, kBlue};
    if (f == QLatin1String("ball"))
        return {kTransparent, kBlue, kBlue, QColor(0x9C, 0xCF, 0xF5), kBlue};
    if (f == QLatin1String("ball2"))
        return {kTransparent, kStop, QColor(0xED, 0x6C, 0x61), QColor(0xF9, 0xC9, 0xC4), kStop};
    if (f == QLatin1String("combo-up"))
        return {kLightGrey, kDarkGrey, kDarkGrey, kDarkGrey, kDarkGrey};
    if (f == QLatin1String("combo-down"))
        return {kBlue, kWhite, kWhite, kWhite, kWhite};
    if (f == QLatin1String("combo-off"))
        return {kLightGrey, kGrey, kGrey, kGrey, kGrey};
    if (f == QLatin1String("scroll"))
        return {kLightGrey, kMidDarkGrey, kMidDarkGrey, kBlue, kBlue};
    return OneInk(kDarkGrey);
}

} // namespace

std::vector<PictureFile> PictureFiles(std::vector<QString>* missing)
{
    const QHash<QString, Entry> drawings = Drawings();
    std::vector<QString> paths;
    for (const CBitmapList::Row& row : kRows) {
        const QString path = QString::fromLatin1(row.path);
        if (row.map != kBitmap || row.picture != kPicture || path.startsWith(QLatin1String(":/icons/palettes/")))
            continue;
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    paths.push_back(QStringLiteral(":/icons/task_window/TaskWindowTitleBar.svg"));
    paths.push_back(QStringLiteral(":/icons/task_window/TaskWindowLogo.svg"));

    std::vector<PictureFile> files;
    for (const QString& path : paths) {
        const QString relative = path.mid(QStringLiteral(":/icons/").size());
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QString() : relative.left(slash + 1);
        QString name = relative.mid(slash + 1);
        const bool png = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        name.chop(4);
        QString stem;
        QString state;
        bool dark = false;
        Split(name, stem, state, dark);
        auto found = drawings.find(folder + stem);
        if (found == drawings.end()) {
            // A name that is all stem ("faderBar", "kara_ball").
            found = drawings.find(folder + name);
            if (found != drawings.end())
                state.clear(), dark = false;
            if (found == drawings.end() && name.endsWith(QLatin1String("DM"))) {
                found = drawings.find(folder + name.left(name.size() - 2));
                dark = true;
                state.clear();
            }
        }
        if (found == drawings.end()) {
            if (missing != nullptr)
                missing->push_back(path);
            continue;
        }
        const Entry& entry = found.value();
        PictureFile file;
        file.path = path;
        file.title = entry.title + (state.isEmpty() ? QString() : QStringLiteral(", ") + state) +
                     (dark ? QStringLiteral(", dark") : QString());
        file.canvas = entry.canvas;
        file.png = png;
        file.inks = InksOf(entry, state, dark, png);
        file.design = entry.design;
        file.family = folder.isEmpty() ? QStringLiteral("other/") : folder;
        if (entry.stateDraw) {
            const StateDraw draw = entry.stateDraw;
            file.draw = [draw, state, dark](Pictogram& p) { draw(p, state, dark); };
        } else {
            file.draw = entry.draw;
        }
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace qn::pictograms
