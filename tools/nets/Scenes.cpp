#include "Scenes.h"

#include "Scene.h"

#include "vireo/Nets.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace qn::nets {

namespace {

using vireo::NetId;

// Music-font codes used by the scenes.
constexpr unsigned char kDot = 0x42;
constexpr unsigned char kTrill = 0x9B;
constexpr unsigned char kWhole = 0x44;
constexpr unsigned char kBreve = 0x45;
constexpr unsigned char kHalfHead = 0x4F;
constexpr unsigned char kBlackHead = 0x4D;
constexpr unsigned char kGraceHead = 0x5B;
constexpr unsigned char kSharp = 0x72;
constexpr unsigned char kFlat = 0x74;
constexpr unsigned char kNatural = 0x76;
constexpr unsigned char kDoubleSharp = 0x73;
constexpr unsigned char kCommon = 0x6A;
constexpr unsigned char kCut = 0x6B;
constexpr unsigned char kRestWhole = 0x61;
constexpr unsigned char kRestHalf = 0x63;
constexpr unsigned char kRestQuarter = 0x64;
constexpr unsigned char kRest8 = 0x65;
constexpr unsigned char kRest16 = 0x66;
constexpr unsigned char kRepeatMeasure = 0x8B;
constexpr unsigned char kPedalPress = 0x4B;
constexpr unsigned char kPedalRelease = 0x59;
constexpr unsigned char kTreble = 0x6F;
constexpr unsigned char kBass = 0x70;
constexpr unsigned char kAlto = 0x71;
constexpr unsigned char kFlagUp1 = 0x46;
constexpr unsigned char kFlagDown1 = 0x54;

// Glyphs that stand where other symbols stand: the pictures a net must
// answer "none of mine" to.
const unsigned char kMarks[] = {0x7C, 0x7A, 0x53, 0x51, 0x52, 0x50, 0x77, 0x78, 0x79, 0x7E, 0x7D, 0x98,
                                0x99, 0x9A, 0x21, 0x93, 0x95, 0x96, 0x97, 0x8F, 0x90, 0x5E, 0xB1, 0xB2};
const unsigned char kStaffGlyphs[] = {kSharp, kFlat, kNatural, kDoubleSharp, kRestWhole, kRestHalf, kRestQuarter,
                                      kRest8, kRest16, 0x67, kTreble, kBass, kAlto, kHalfHead, kBlackHead,
                                      kWhole, kBreve, 0x30, 0x33, 0x34, 0x36, 0x38, 0x39, 0x7B, 0x75};
// The staff glyphs that are none of the bridge's symbols: heads alone, a
// time signature's digits alone and the multi-measure rest (the half rest is
// left out: alone it is the whole rest's block).
const unsigned char kOtherStaffGlyphs[] = {kHalfHead, kBlackHead, 0x30, 0x33, 0x34, 0x36, 0x38, 0x39, 0x7B};
const unsigned char kSmallDigits[] = {0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F};
const char* const kTextFamilies[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif",
                                     "Liberation Mono", "Nimbus Roman", "Nimbus Sans", "C059", "URW Bookman"};
const char kTextChars[] = "abcdefghkmnorsuvwxzABDEFGHKMNPRSTVWXZ235679%&*+=?#@";

QFont TextFont(Rng& rng, int pixelSize)
{
    QFont f(QString::fromLatin1(rng.pick(kTextFamilies)));
    f.setPixelSize(std::max(4, pixelSize));
    f.setBold(rng.chance(0.3));
    f.setItalic(rng.chance(0.3));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A music glyph with its ink centred on (cx, cy).
void Centred(Scene& s, unsigned char code, double cx, double cy, bool target, bool mirrored = false)
{
    const QRectF br = QFontMetricsF(s.musicFont()).boundingRect(QChar(0xF000 + code));
    s.glyph(code, cx - br.left() - br.width() / 2, cy - br.top() - br.height() / 2, target, mirrored);
}

void CentredText(Scene& s, const QFont& font, const QString& text, double cx, double cy, bool target)
{
    const QRectF br = QFontMetricsF(font).tightBoundingRect(text);
    s.text(font, text, cx - br.left() - br.width() / 2, cy - br.top() - br.height() / 2, target);
}

int StemWidth(const Scene& s) { return std::max(1, (s.d() + 4) / 9); }

// A note: head at the level with ledger lines, and a stem unless stemless.
// Answers the head's left edge and width.
void Note(Scene& s, unsigned char head, int x, int level, int stem, bool headTarget)
{
    const double hw = s.glyphWidth(head);
    s.ledgers(x - s.d() / 3, static_cast<int>(hw) + 2 * s.d() / 3, level);
    s.glyph(head, x, s.levelY(level) + s.d() / 2.0, headTarget);
    const int sw = StemWidth(s);
    if (stem > 0)
        s.stem(static_cast<int>(x + hw) - sw, s.levelY(level) - 7 * s.d() / 2, s.levelY(level), sw);
    else if (stem < 0)
        s.stem(x, s.levelY(level), s.levelY(level) + 7 * s.d() / 2, sw);
}

// Unrelated notes and signs left and right of the middle, at least gap
// pixels from it.
void Neighbours(Scene& s, Rng& rng, int gap)
{
    const int mid = s.width() / 2;
    for (int side : {-1, 1})
    {
        if (!rng.chance(0.7))
            continue;
        const int x = mid + side * (gap + rng.uniform(0, s.d())) - (side < 0 ? 2 * s.d() : 0);
        const int level = rng.uniform(-2, 10);
        switch (rng.uniform(0, 3))
        {
        case 0:
            Note(s, kBlackHead, x, level, level < 4 ? -1 : 1, false);
            break;
        case 1:
            Note(s, kHalfHead, x, level, level < 4 ? -1 : 1, false);
            break;
        case 2:
            Centred(s, rng.pick(kStaffGlyphs), x + s.d(), s.levelY(level), false);
            break;
        default:
            s.stem(x, s.levelY(0), s.levelY(8), StemWidth(s) + rng.uniform(0, 1)); // a barline
            break;
        }
    }
}

// An accidental as the target before a note of its level (the note and its
// stem are neighbours), as the pages have them; now and then a second one
// of a chord beside it.
void AccidentalBeforeNote(Scene& s, Rng& rng, int cx)
{
    const int level = rng.uniform(-3, 11);
    const unsigned char sign = rng.pick({kSharp, kFlat, kNatural, kSharp, kFlat, kNatural, kDoubleSharp});
    const int x = cx + static_cast<int>(s.d() * rng.real(0.7, 1.3));
    Note(s, rng.chance(0.6) ? kBlackHead : rng.chance(0.5) ? kHalfHead : kWhole, x, level,
         rng.chance(0.8) ? (level < 4 ? -1 : 1) : 0, false);
    Centred(s, sign, cx, s.levelY(level), true);
    if (rng.chance(0.25))
        Centred(s, rng.pick({kSharp, kFlat, kNatural}), cx - s.d() * 1.1, s.levelY(level + rng.pick({-4, -3, 3, 4})), false);
}

// Something that is none of the net's symbols, centred on (cx, cy) as the
// target; sized near size pixels where it is a plain shape.  For the
// bridge's symbol net (bridgeSymbols) the staff glyphs drawn are only those
// that are none of its symbols: its accidentals, rests, clefs and whole
// notes drawn as junk would teach it to refuse them.
void Junk(Scene& s, Rng& rng, double cx, double cy, int size, bool bridgeSymbols = false)
{
    switch (rng.uniform(0, 5))
    {
    case 0:
        Centred(s, rng.pick(kMarks), cx, cy, true);
        break;
    case 1:
        Centred(s, bridgeSymbols ? rng.pick(kOtherStaffGlyphs) : rng.pick(kStaffGlyphs), cx, cy, true);
        break;
    case 2:
        Centred(s, rng.pick(kSmallDigits), cx, cy, true);
        break;
    case 3:
    {
        const char c = kTextChars[rng.uniform(0, sizeof kTextChars - 2)];
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.2, 2.5))), QString(QChar(c)), cx, cy, true);
        break;
    }
    case 4:
    {
        // A bar or a block, never a roundish blob of about the given size
        // (that would be a dot).
        int w = std::max(1, static_cast<int>(size * rng.real(0.2, 0.6)));
        int h = std::max(3 * w, static_cast<int>(size * rng.real(1.5, 3.0)));
        if (rng.chance(0.5))
            std::swap(w, h);
        s.rect(QRect(static_cast<int>(cx - w / 2), static_cast<int>(cy - h / 2), w, h), true);
        break;
    }
    default:
    {
        QPainterPath p;
        const double r = size * rng.real(0.3, 0.8);
        p.moveTo(cx - r, cy + r * rng.real(-0.5, 0.5));
        p.quadTo(cx, cy - r * rng.real(0.5, 1.5), cx + r, cy + r * rng.real(-0.5, 0.5));
        p.quadTo(cx, cy - r * rng.real(0.2, 0.8), cx - r, cy + r * 0.1);
        s.path(p, true);
        break;
    }
    }
}

struct Geometry
{
    int d;
    int t;
    double angle;
};

Geometry Pick(Rng& rng)
{
    Geometry g;
    g.d = rng.uniform(8, 32);
    g.t = rng.uniform(1, std::max(1, std::min(5, g.d / 5)));
    g.angle = rng.real(-1.0, 1.0);
    return g;
}

// Moves and resizes the object rectangle by up to 15 % of its size.
vireo::Rect Jitter(Rng& rng, const vireo::Rect& r)
{
    const int jx = std::max(0, r.width * 15 / 100);
    const int jy = std::max(0, r.height * 15 / 100);
    vireo::Rect out = r;
    out.x += rng.uniform(-jx, jx) / 2;
    out.y += rng.uniform(-jy, jy) / 2;
    out.width = std::max(1, out.width + rng.uniform(-jx, jx) / 2);
    out.height = std::max(1, out.height + rng.uniform(-jy, jy) / 2);
    return CleanScenes() ? r : out;
}

bool Inside(const Scene& s, const vireo::Rect& r)
{
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= s.width() &&
           r.y + r.height <= s.height();
}

// The stave for the rectangle rules.
vireo::NetStave Stave(const Scene& s)
{
    vireo::NetStave st;
    st.lineDistance = s.d();
    st.top = s.staffTop();
    st.height = s.staffBottom() - s.staffTop() + 1;
    return st;
}

// Finishes the scene and cuts the crop around an object rectangle.
bool Cut(Scene& s, Rng& rng, NetId net, const vireo::Rect* object, Sample& out)
{
    s.finish(rng);
    vireo::Rect o = object != nullptr ? *object : s.targetRect();
    if (o.width <= 0 || o.height <= 0)
        return false;
    o = Jitter(rng, o);
    out.object = o;
    out.netRect = vireo::netRect(net, o, Stave(s));
    if (!Inside(s, out.netRect))
        return false;
    return CutCrop(s.page(), out.netRect, out.crop);
}

// Cuts the crop around an object of a finished scene.
bool Cut2(Scene& s, Rng& rng, NetId net, const vireo::Rect& object, Sample& out)
{
    out.object = Jitter(rng, object);
    out.netRect = vireo::netRect(net, out.object, Stave(s));
    return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
}

// The scenes ---------------------------------------------------------------

bool DotScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 18, 5, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    int level = rng.chance(0.85) ? 2 * rng.uniform(-2, 5) + 1 : 2 * rng.uniform(-1, 5);
    const double headX = mid - s.d() * rng.real(1.4, 2.2);
    if (rng.chance(0.8))
        Note(s, rng.chance(0.5) ? kBlackHead : kHalfHead, static_cast<int>(headX), level,
             rng.chance(0.5) ? 1 : -1, false);
    Neighbours(s, rng, 3 * s.d());
    const double cy = s.levelY(level);
    if (label == 0)
        Centred(s, kDot, mid, cy, true);
    else
        Junk(s, rng, mid, cy, s.d() / 2);
    return Cut(s, rng, NetId::Dot, nullptr, out);
}

bool TrillScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 18, 9, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    const int noteLevel = rng.uniform(-2, 8);
    Note(s, rng.chance(0.5) ? kBlackHead : kHalfHead, mid - s.d() / 2, noteLevel, rng.chance(0.7) ? -1 : 1, false);
    Neighbours(s, rng, 3 * s.d());
    const int top = std::min(s.levelY(noteLevel) - 5 * s.d() / 2, s.staffTop() - s.d());
    const double cy = top - s.d() * rng.real(0.3, 1.5);
    if (label == 0)
        Centred(s, kTrill, mid, cy, true);
    else if (rng.chance(0.25))
        AccidentalBeforeNote(s, rng, mid);
    else if (rng.chance(0.4))
    {
        // Leftovers in and at the stave: signs, heads, dots with their lines.
        const double y = s.levelY(rng.uniform(-2, 10));
        if (rng.chance(0.3))
            Centred(s, kDot, mid, y, true);
        else
            Centred(s, rng.pick(kStaffGlyphs), mid, y, true);
    }
    else
        Junk(s, rng, mid, cy, s.d());
    if (rng.chance(0.3))
        for (int k = 0; k < rng.uniform(1, 6); ++k)
            s.glyph(0x5E, mid + 1.2 * s.d() + k * s.glyphWidth(0x5E), cy + s.d() / 4.0, false);
    return Cut(s, rng, NetId::Trill, nullptr, out);
}

// Whole notes anywhere (levels -1 to 9 and ledgers), on lines or in spaces.
bool WholeScene(NetId net, int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 22, 7, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    int level = rng.uniform(-5, 13);
    if (net == NetId::WholeNotesOnLines && (level & 1) != 0)
        --level;
    if (net == NetId::WholeNotesOnSpaces && (level & 1) == 0)
        ++level;
    Neighbours(s, rng, 3 * s.d());
    const int x = mid - static_cast<int>(s.glyphWidth(kWhole) / 2);
    if (rng.chance(0.2))
        Centred(s, rng.pick({kSharp, kFlat, kNatural}), x - s.d() * 1.2, s.levelY(level), false);
    // The head drawn as the target; in a chord another head of its kind a
    // third above or below, or a second beside it.
    const unsigned char head = label == 0 ? kWhole : rng.pick({kHalfHead, kHalfHead, kHalfHead, kBlackHead, kBlackHead, kBreve});
    if (label != 0 && rng.chance(0.12))
    {
        // The curls of a C clef (alto or tenor) or the head of a bass clef,
        // which the search's windows meet when a clef is left on the page,
        // often with the key's first sign beside it: a head-sized window
        // at the clef's right end, about a quarter of its height from its
        // top or bottom.
        // Other engravings draw the clefs larger than the music font does.
        const bool bass = rng.chance(0.3);
        const unsigned char clef = bass ? kBass : kAlto;
        QFont f = s.musicFont();
        f.setPixelSize(std::max(4, static_cast<int>(std::lround(f.pixelSize() * rng.real(1.0, 1.5)))));
        QPainterPath p;
        p.addText(0, 0, f, QString(QChar(0xF000 + clef)));
        const QRectF br = p.boundingRect();
        p.translate(mid - br.left() - br.width() / 2, s.levelY(bass ? 3 : rng.pick({4, 2})) - br.top() - br.height() / 2);
        s.path(p, true);
        if (rng.chance(0.5))
            Centred(s, rng.pick({kFlat, kSharp}), mid + br.width() / 2 + s.d() * rng.real(0.6, 1.2),
                    s.levelY(rng.uniform(0, 5)), false);
        s.finish(rng);
        const vireo::Rect c = s.targetRect();
        if (c.width <= 0 || c.height <= 0)
            return false;
        const int w = static_cast<int>(s.glyphWidth(kWhole));
        const int cy = rng.chance(0.5) || bass ? c.y + c.height / 4 : c.y + c.height * 3 / 4;
        const vireo::Rect window{c.x + c.width - w + rng.uniform(-w / 3, w / 3),
                                 cy - s.d() / 2 + rng.uniform(-s.d() / 3, s.d() / 3), w, s.d()};
        return Cut2(s, rng, net, window, out);
    }
    const bool junk = label != 0 && rng.chance(0.3);
    if (junk)
        Junk(s, rng, mid, s.levelY(level), s.d());
    else
    {
        const int stem = head == kWhole || head == kBreve ? 0 : (rng.chance(0.8) ? (rng.chance(0.5) ? 1 : -1) : 0);
        Note(s, head, x, level, stem, true);
        if (rng.chance(0.3))
        {
            const int other = level + rng.pick({-2, 2, -1, 1});
            const int shift = std::abs(other - level) == 1 ? static_cast<int>(s.glyphWidth(head)) * (rng.chance(0.5) ? 1 : -1) : 0;
            Note(s, head, x + shift, other, 0, false);
        }
        if (rng.chance(0.2))
            Centred(s, kDot, x + s.glyphWidth(head) + s.d() * 0.6, s.levelY(level | 1), false);
    }
    return Cut(s, rng, net, nullptr, out);
}

// A music glyph drawn at scale times its size, its ink centred on (cx, cy):
// the small signs of grace notes.
void ScaledCentred(Scene& s, unsigned char code, double scale, double cx, double cy)
{
    QFont f = s.musicFont();
    f.setPixelSize(std::max(4, static_cast<int>(std::lround(f.pixelSize() * scale))));
    QPainterPath p;
    p.addText(0, 0, f, QString(QChar(0xF000 + code)));
    const QRectF br = p.boundingRect();
    p.translate(cx - br.left() - br.width() / 2, cy - br.top() - br.height() / 2);
    s.path(p);
}

// A wavy arpeggio line from row y1 to row y2 whose middle column is cx.
void ArpeggioWave(Scene& s, Rng& rng, double cx, int y1, int y2)
{
    const double amplitude = s.d() * rng.real(0.15, 0.3);
    const double period = s.d() * rng.real(0.7, 1.1);
    const double phase = rng.real(0.0, period);
    QPainterPath wave;
    for (int y = y1; y <= y2; ++y)
    {
        const double x = cx + amplitude * std::sin(2 * M_PI * (y + phase) / period);
        if (y == y1)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.5, s.d() * rng.real(0.12, 0.22)));
    s.path(stroker.createStroke(wave));
}

// Noteheads at a stem: hollow, solid, or something else at the stem's end.
bool NoteheadScene(NetId net, int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 22, 7, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    int level = rng.uniform(-3, 11);
    if (net == NetId::StemNotesLines && (level & 1) != 0)
        --level;
    if (net == NetId::StemNotesSpaces && (level & 1) == 0)
        ++level;
    Neighbours(s, rng, 3 * s.d());
    const double hw = s.glyphWidth(kBlackHead);
    const int x = mid - static_cast<int>(hw / 2);
    const int up = rng.chance(0.5) ? 1 : -1;
    const bool twoHeads = net == NetId::StemNotesLines || net == NetId::StemNotesSpaces;
    vireo::Rect headBox{x, s.levelY(level) - s.d() / 2, static_cast<int>(hw), s.d()};
    bool positive = label == 0 || (label == 1 && !twoHeads);
    if (positive)
    {
        const unsigned char head = label == 0 ? kHalfHead : kBlackHead;
        Note(s, head, x, level, up, true);
        if (rng.chance(0.4)) // a chord neighbour on the stem
            Note(s, rng.chance(0.5) ? kHalfHead : kBlackHead, x, level + (up > 0 ? -2 : 2) * rng.uniform(1, 2), 0,
                 false);
        return Cut(s, rng, net, nullptr, out);
    }
    // None: a stem whose head is elsewhere, another sign, or a solid head
    // where the net asks about hollow ones.
    const int sw = StemWidth(s);
    const int cy = s.levelY(level);
    switch (rng.uniform(0, 6))
    {
    case 4:
    {
        // An arpeggio's wave across the staff lines (and often across two
        // staves), the frame on it, the chord it spreads at its right.
        ArpeggioWave(s, rng, x + hw / 2 + rng.real(-0.4, 0.4) * s.d(), 0, s.height() - 1);
        if (rng.chance(0.6))
        {
            const int chordX = static_cast<int>(x + hw / 2 + s.d() * rng.real(0.8, 1.3));
            const int low = level + rng.uniform(-3, 3);
            for (int l = low; l < low + rng.uniform(2, 6); l += rng.uniform(1, 2))
                Note(s, kBlackHead, chordX, l, 0, false);
        }
        break;
    }
    case 5:
    {
        // The hollow of a sharp or flat before its note, beside the sign's
        // own strokes or the note's stem.
        const unsigned char sign = rng.pick({kSharp, kSharp, kFlat, kFlat, kNatural});
        const double sx = x + hw / 2 + rng.real(-0.5, 0.5) * s.d();
        const double sy = cy + rng.real(-0.6, 0.3) * s.d();
        Centred(s, sign, sx, sy, false);
        const int noteX = static_cast<int>(sx + s.d() * rng.real(0.7, 1.3));
        const int noteLevel = std::clamp(level + rng.pick({0, 0, -1, 1}), -3, 11);
        Note(s, rng.chance(0.7) ? kBlackHead : kHalfHead, noteX, noteLevel,
             rng.chance(0.8) ? (noteLevel < 4 ? -1 : 1) : 0, false);
        if (rng.chance(0.4)) // a grace note's small sign before it
            ScaledCentred(s, sign, rng.real(0.6, 0.75), sx - s.d() * rng.real(1.4, 2.2), sy);
        break;
    }
    case 6:
    {
        // A grace note's flag (slashed or not) beside its stick: the small
        // head below or above, the flag where a head would be.
        const double scale = rng.real(0.55, 0.75);
        const bool upward = rng.chance(0.75);
        const int stemX = static_cast<int>(x + hw / 2 + rng.real(-0.6, 0.2) * s.d());
        const int flagY = cy + static_cast<int>(rng.real(-0.3, 0.3) * s.d());
        const int length = static_cast<int>(s.d() * rng.real(2.3, 3.2));
        const int headY = upward ? flagY - s.d() / 2 + length : flagY + s.d() / 2 - length;
        const double smallHead = s.glyphWidth(kBlackHead) * scale;
        ScaledCentred(s, kBlackHead, scale, upward ? stemX - smallHead / 2 + sw : stemX + smallHead / 2, headY);
        s.stem(stemX, std::min(flagY - s.d() / 2, headY), std::max(flagY + s.d() / 2, headY), sw);
        ScaledCentred(s, upward ? kFlagUp1 : kFlagDown1, scale, stemX + sw + s.d() * 0.3 * scale,
                      flagY + (upward ? 0.2 : -0.2) * s.d());
        if (rng.chance(0.5)) // the slash through stem and flag
            s.bar(stemX - s.d() / 2, flagY + s.d() / 2, stemX + s.d(), flagY - s.d() / 2, std::max(1, sw), false);
        if (rng.chance(0.5)) // the main note at the right
            Note(s, kBlackHead, static_cast<int>(stemX + s.d() * rng.real(1.2, 2.0)), level + rng.uniform(-2, 2),
                 rng.chance(0.5) ? 1 : -1, false);
        break;
    }
    case 0:
    {
        const int other = level + (rng.chance(0.5) ? 1 : -1) * rng.uniform(2, 5);
        Note(s, rng.chance(0.5) ? kHalfHead : kBlackHead, x, other, 0, false);
        s.stem(x + static_cast<int>(hw) - sw, std::min(s.levelY(level), s.levelY(other)) - 2 * s.d(),
               std::max(s.levelY(level), s.levelY(other)) + 2 * s.d(), sw);
        break;
    }
    case 1:
        if (twoHeads)
        {
            Note(s, kBlackHead, x, level, up, false);
            break;
        }
        [[fallthrough]];
    case 2:
        Centred(s, rng.pick(kStaffGlyphs), mid, s.levelY(level), false);
        if (rng.chance(0.5))
            s.stem(x + static_cast<int>(hw) - sw, s.levelY(level) - 3 * s.d(), s.levelY(level) + s.d(), sw);
        break;
    default:
        Junk(s, rng, mid, s.levelY(level), s.d());
        break;
    }
    return Cut(s, rng, net, &headBox, out);
}

bool SemicircleScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 16, 6, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 3 * s.d());
    const double cy = s.levelY(4);
    if (label < 2)
        Centred(s, label == 0 ? kCommon : kCut, mid, cy, true);
    else if (rng.chance(0.3))
    {
        // Flagged rests, often two side by side: their hooks are round
        // enough to pass for a C.
        const unsigned char flagged[] = {kRest8, kRest16, 0x67};
        const double y = cy + s.d() * rng.real(-0.6, 0.6);
        Centred(s, rng.pick(flagged), mid, y, true);
        if (rng.chance(0.6))
        {
            const int side = rng.chance(0.5) ? 1 : -1;
            Centred(s, rng.pick(flagged), mid + side * s.d() * rng.real(1.1, 2.0), y + s.d() * rng.real(-0.5, 0.5),
                    false);
        }
    }
    else if (rng.chance(0.5))
        Centred(s, rng.pick<unsigned char>({kAlto, kBass, kRestWhole, kRestHalf, kWhole, kHalfHead, 0x30,
                                            0x36, 0x39, 0x32, kSharp, kFlat}),
                mid, s.levelY(rng.uniform(2, 6)), true);
    else if (rng.chance(0.5))
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(2.5, 4.2))),
                    QString(QChar(rng.pick({'C', 'G', 'O', 'Q', 'c', 'e', '(', 'D'}))), mid, cy, true);
    else
        Junk(s, rng, mid, cy, 2 * s.d());
    return Cut(s, rng, NetId::SemicircleTimeSign, nullptr, out);
}

bool PedalScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 18, 3, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 3 * s.d());
    const double cy = s.staffBottom() + s.d() * rng.real(2.5, 4.5);
    if (label < 2)
        Centred(s, label == 0 ? kPedalPress : kPedalRelease, mid, cy, true);
    else if (rng.chance(0.25))
        AccidentalBeforeNote(s, rng, mid);
    else if (rng.chance(0.4))
    {
        // Leftovers in and at the stave: signs, heads, dots with their lines.
        const double y = s.levelY(rng.uniform(-2, 10));
        if (rng.chance(0.3))
            Centred(s, kDot, mid, y, true);
        else
            Centred(s, rng.pick(kStaffGlyphs), mid, y, true);
    }
    else if (rng.chance(0.3))
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.5, 3.0))),
                    QString(QChar(rng.pick({'*', 'P', 'p', 'f', 'F', '#', 'x', 'R', '&', '%'}))), mid, cy, true);
    else
        Junk(s, rng, mid, cy, 2 * s.d());
    return Cut(s, rng, NetId::Pedals, nullptr, out);
}

bool SimileScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 16, 6, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    if (rng.chance(0.6))
    {
        s.stem(mid - 4 * s.d(), s.staffTop(), s.staffBottom(), StemWidth(s) + 1);
        s.stem(mid + 4 * s.d(), s.staffTop(), s.staffBottom(), StemWidth(s) + 1);
    }
    const double cy = s.levelY(4);
    if (label == 0)
        Centred(s, kRepeatMeasure, mid, cy, true);
    else if (rng.chance(0.3))
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(2.0, 4.0))), QStringLiteral("%"), mid, cy,
                    true);
    else if (rng.chance(0.5))
        Centred(s, rng.pick(kStaffGlyphs), mid, s.levelY(rng.uniform(2, 6)), true);
    else
        Junk(s, rng, mid, cy, 2 * s.d());
    return Cut(s, rng, NetId::SimileMark, nullptr, out);
}

// A stem with n flags at its free end (label n - 1), or a bare stem end.
bool FlagScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 24, 8, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 4 * s.d());
    const bool up = rng.chance(0.5);
    const int flags = label < 5 ? label + 1 : 0;
    const int level = up ? rng.uniform(3, 12) : rng.uniform(-4, 5);
    const double hw = s.glyphWidth(kBlackHead);
    const int x = mid - static_cast<int>(hw / 2);
    const int sw = StemWidth(s);
    const int length = (7 + std::max(0, flags - 2)) * s.d() / 2;
    Note(s, rng.chance(0.8) ? kBlackHead : kHalfHead, x, level, 0, false);
    const int stemX = up ? x + static_cast<int>(hw) - sw : x;
    const int endY = up ? s.levelY(level) - length : s.levelY(level) + length;
    s.stem(stemX, s.levelY(level), endY, sw);
    vireo::Rect object;
    if (flags > 0)
    {
        const unsigned char code = static_cast<unsigned char>((up ? kFlagUp1 : kFlagDown1) + flags - 1);
        // Stem-up flags hang from three spaces above the baseline; stem-down
        // flags rise from half a space below it.
        s.glyph(code, stemX, up ? endY + 3.0 * s.d() : endY - 0.5 * s.d(), true);
        s.finish(rng);
        const vireo::Rect f = s.targetRect();
        object = vireo::Rect{stemX, f.y, sw, f.height};
    }
    else
    {
        if (rng.chance(0.3)) // a beam instead of flags
            s.bar(stemX, endY, stemX + 3 * s.d(), endY + rng.uniform(-s.d(), s.d()), s.d() / 2);
        s.finish(rng);
        const int h = s.d() * rng.uniform(2, 4);
        object = vireo::Rect{stemX, up ? endY : endY - h, sw, h};
    }
    object = Jitter(rng, object);
    out.object = object;
    vireo::NetStave st = Stave(s);
    out.netRect = vireo::netRect(NetId::Flag, object, st);
    if (!Inside(s, out.netRect))
        return false;
    return CutCrop(s.page(), out.netRect, out.crop);
}

// The middle of a stem between its head and its flag or beam, or an upright
// stroke of another sign.
bool StemMiddleScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 24, 8, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 4 * s.d());
    const int sw = StemWidth(s) + rng.uniform(0, 2);
    if (label == 0)
    {
        const bool up = rng.chance(0.5);
        const int level = up ? rng.uniform(4, 12) : rng.uniform(-4, 4);
        const int length = s.d() * rng.uniform(7, 10) / 2;
        const double hw = s.glyphWidth(kBlackHead);
        const int x = mid - static_cast<int>(hw);
        Note(s, kBlackHead, x, level, 0, false);
        const int stemX = up ? x + static_cast<int>(hw) - sw : x;
        const int endY = up ? s.levelY(level) - length : s.levelY(level) + length;
        s.stem(stemX, s.levelY(level), endY, sw, true);
        if (rng.chance(0.5))
            s.bar(stemX, endY, stemX + 3 * s.d(), endY, s.d() / 2);
        s.finish(rng);
        const int top = std::min(s.levelY(level), endY);
        const vireo::Rect stick{stemX, top + length / 4, sw, length / 2};
        vireo::Rect o = Jitter(rng, stick);
        out.object = o;
        out.netRect = vireo::netRect(NetId::StemMiddles, o, Stave(s));
        return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
    }
    const double cy = s.levelY(rng.uniform(0, 8));
    if (rng.chance(0.6))
        Centred(s, rng.pick<unsigned char>({kSharp, kNatural, kFlat, kDoubleSharp, kBass, kAlto, kTreble,
                                            kRestQuarter, kRest8, 0x31, 0x34, 0x75}),
                mid, cy, true);
    else
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.5, 3.5))),
                    QString(QChar(rng.pick({'l', 'I', '1', 'd', 'b', 'h', 'k', 'f', 't', '|', '!', 'H', 'N'}))), mid,
                    cy, true);
    s.finish(rng);
    const vireo::Rect t = s.targetRect();
    if (t.width <= 0)
        return false;
    const vireo::Rect stick{t.x + rng.uniform(0, std::max(0, t.width - sw)), t.y + t.height / 4, sw,
                            std::max(1, t.height / 2)};
    vireo::Rect o = Jitter(rng, stick);
    out.object = o;
    out.netRect = vireo::netRect(NetId::StemMiddles, o, Stave(s));
    return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
}


// Rests and the parts of quarter and eighth rests that a staff line cut
// apart; none of them for the last class.
bool RestScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 16, 6, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 3 * s.d());
    const double cy = s.levelY(4) + s.d() * rng.real(-0.6, 0.6);
    int part = 0; // 1 upper, 2 lower
    switch (label)
    {
    case 0: Centred(s, kRestQuarter, mid, cy, true); break;
    case 1: Centred(s, kRest8, mid, cy, true); break;
    case 2: Centred(s, kRest16, mid, cy, true); break;
    case 3: Centred(s, 0x67, mid, cy, true); break;
    case 4:
        // The whole rest hangs from the fourth line, the half rest sits on
        // the middle line.
        if (rng.chance(0.5))
            Centred(s, kRestWhole, mid, s.levelY(2) + s.d() / 4.0, true);
        else
            Centred(s, kRestHalf, mid, s.levelY(4) - s.d() / 4.0, true);
        break;
    case 5: Centred(s, kRest8, mid, cy, true, true); break;
    case 6: case 7: Centred(s, kRestQuarter, mid, cy, true); part = label - 5; break;
    case 8: case 9: Centred(s, kRest8, mid, cy, true); part = label - 7; break;
    default:
        if (rng.chance(0.5))
            Centred(s, rng.pick<unsigned char>({kSharp, kFlat, kNatural, kDoubleSharp, kBass, kAlto, kTreble,
                                                kBlackHead, kHalfHead, kWhole, 0x33, 0x37, 0x7B, 0x75}),
                    mid, s.levelY(rng.uniform(2, 6)), true);
        else
            Junk(s, rng, mid, cy, 2 * s.d());
        break;
    }
    s.finish(rng);
    vireo::Rect o = s.targetRect();
    if (o.width <= 0)
        return false;
    if (part != 0)
    {
        // Cut at a point between a third and two thirds of the height.
        const int cut = o.height * rng.uniform(35, 65) / 100;
        const int gap = std::max(1, s.thickness());
        if (part == 1)
        {
            s.whiten(vireo::Rect{o.x, o.y + cut, o.width, o.height - cut});
            o.height = cut;
        }
        else
        {
            s.whiten(vireo::Rect{o.x, o.y, o.width, cut + gap});
            o.y += cut + gap;
            o.height -= cut + gap;
        }
        if (o.height <= 1)
            return false;
    }
    o = Jitter(rng, o);
    out.object = o;
    out.netRect = vireo::netRect(NetId::Rests, o, Stave(s));
    return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
}

// A short tie between two heads of one pitch, below (0) or above (1) them,
// or the same place without a tie.
bool ShortTieScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 20, 7, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    const int level = rng.uniform(-2, 10);
    const double hw = s.glyphWidth(kBlackHead);
    const int gap = static_cast<int>(s.d() * rng.real(0.8, 2.5));
    const int x1 = mid - gap / 2 - static_cast<int>(hw);
    const int x2 = mid + gap / 2;
    const unsigned char head = rng.chance(0.7) ? kBlackHead : kHalfHead;
    const int stem = rng.chance(0.8) ? (level < 4 ? -1 : 1) : 0;
    Note(s, head, x1, level, stem, false);
    Note(s, head, x2, level, stem, false);
    Neighbours(s, rng, 4 * s.d());
    const bool below = label == 0 || (label == 2 && rng.chance(0.5));
    const double y = s.levelY(level) + (below ? 1 : -1) * s.d() * rng.real(0.6, 0.9);
    const double left = x1 + hw * rng.real(0.5, 0.9);
    const double right = x2 + hw * rng.real(0.1, 0.5);
    const double bow = (below ? 1 : -1) * s.d() * rng.real(0.3, 0.6);
    const double thick = std::max(1.5, s.d() * rng.real(0.12, 0.22));
    vireo::Rect object;
    if (label < 2)
    {
        QPainterPath p;
        p.moveTo(left, y);
        p.quadTo((left + right) / 2, y + 2 * bow, right, y);
        p.quadTo((left + right) / 2, y + 2 * bow - (below ? thick : -thick) * 2, left, y);
        s.path(p, true);
        s.finish(rng);
        object = s.targetRect();
    }
    else
    {
        if (rng.chance(0.4))
            Junk(s, rng, (left + right) / 2, y + bow, s.d());
        else if (rng.chance(0.5))
            Centred(s, kDot, x1 + hw + s.d() * 0.5, s.levelY(level | 1), false);
        s.finish(rng);
        object = vireo::Rect{static_cast<int>(left), static_cast<int>(std::min(y, y + bow)),
                             static_cast<int>(right - left), std::max(2, static_cast<int>(std::abs(bow) + thick))};
    }
    if (object.width <= 0)
        return false;
    object = Jitter(rng, object);
    out.object = object;
    out.netRect = vireo::netRect(NetId::ShortTie, object, Stave(s));
    return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
}

// One number of a stacked time signature, as the half of the stave it
// stands in: 2 to 9 and 12, or something else there.
bool TimeSignNumberScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 16, 6, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 4 * s.d());
    const bool upper = rng.chance(0.5);
    auto number = [&](int n, bool target, bool top) {
        const QString text = QString::number(n);
        double w = 0;
        for (QChar ch : text)
            w += s.glyphWidth(static_cast<unsigned char>(0x30 + ch.digitValue()));
        double x = mid - w / 2;
        for (QChar ch : text)
        {
            const unsigned char code = static_cast<unsigned char>(0x30 + ch.digitValue());
            s.glyph(code, x, top ? s.levelY(4) : s.levelY(8), target);
            x += s.glyphWidth(code);
        }
    };
    const int numbers[] = {2, 3, 4, 5, 6, 7, 8, 9, 12};
    const int others[] = {1, 16, 10, 11, 13, 0, 32};
    const int partner = rng.pick({2, 3, 4, 6, 8, 2, 4, 8, 16});
    if (label < 9)
        number(numbers[label], true, upper);
    else if (rng.chance(0.5))
        number(rng.pick(others), true, upper);
    else if (rng.chance(0.5))
        Centred(s, rng.pick<unsigned char>({kSharp, kFlat, kNatural, kCommon, kCut, kRestQuarter, kRest8, kBass,
                                            kAlto, kTreble, kBlackHead, kHalfHead}),
                mid, upper ? s.levelY(2) : s.levelY(6), true);
    else
        Junk(s, rng, mid, upper ? s.levelY(2) : s.levelY(6), s.d());
    if (rng.chance(0.9))
        number(partner, false, !upper);
    s.finish(rng);
    const vireo::Rect t = s.targetRect();
    if (t.width <= 0)
        return false;
    const int midY = s.levelY(4);
    vireo::Rect o = upper ? vireo::Rect{t.x, std::min(t.y, midY - 2 * s.d()), t.width, 0}
                          : vireo::Rect{t.x, midY, t.width, 0};
    o.height = upper ? midY - o.y + 1 : std::max(t.y + t.height, midY + 2 * s.d()) - midY;
    o = Jitter(rng, o);
    out.object = o;
    out.netRect = vireo::netRect(NetId::TimeSignNumbers, o, Stave(s));
    return Inside(s, out.netRect) && CutCrop(s.page(), out.netRect, out.crop);
}

// Digits: fingerings 1 to 5 in text fonts (SingleDigitsNet), or any digit
// of a text font or of the time signatures (NetDigits); others for the
// rejection class or junk.
bool DigitScene(NetId net, int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 16, 6, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    const bool single = net == NetId::SingleDigits;
    const int digit = single ? (label < 5 ? label + 1 : -1) : label;
    const double cy = single ? (rng.chance(0.5) ? s.staffTop() - s.d() * rng.real(1.0, 2.5)
                                                : s.staffBottom() + s.d() * rng.real(1.0, 2.5))
                             : s.levelY(rng.chance(0.5) ? 2 : 6);
    vireo::Rect object;
    const bool music = !single && digit >= 0 && rng.chance(0.4);
    if (digit >= 0 && !music)
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * (single ? rng.real(1.0, 1.8) : rng.real(1.2, 2.6)))),
                    QString::number(digit), mid, cy, true);
    else if (digit >= 0)
        s.glyph(static_cast<unsigned char>(0x30 + digit), mid - s.glyphWidth(0x30) / 2,
                cy < s.levelY(4) ? s.levelY(4) : s.levelY(8), true);
    else if (single && rng.chance(0.5))
        CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.0, 1.8))),
                    QString(QChar(rng.pick({'0', '6', '7', '8', '9', 'p', 'i', 'm', 'a', 'x', 'T'}))), mid, cy, true);
    else
        Junk(s, rng, mid, cy, s.d());
    Neighbours(s, rng, 3 * s.d());
    s.finish(rng);
    object = s.targetRect();
    if (object.width <= 0)
        return false;
    return Cut2(s, rng, net, object, out);
}

// The output of AllNet that names a character; -1 for others.
int CharacterOutput(char c)
{
    for (int i = 0; i < vireo::AllNet::kOutputs; ++i)
        if (static_cast<int>(vireo::AllNet::s_symbols[i]) + 31 == static_cast<unsigned char>(c))
            return i;
    return -1;
}

// What a piece of a character in several pieces reads as on its own, for
// the joining of split characters: dots, the ticks of quotation marks, the
// bars of "=", the stems of i, j and "!".  0 when the piece is not trained
// alone.
char PieceCharacter(char whole, const vireo::Rect& piece, const vireo::Rect& all, bool largest)
{
    const bool small = piece.height * 3 <= all.height + 2 && piece.width * 2 <= all.width + 2 + piece.height;
    switch (whole)
    {
    case 'i': case '!': return largest ? 'l' : '.';
    case 'j': return largest ? 'J' : '.';
    case ':': return '.';
    case ';': return largest ? ',' : '.';
    case '"': return ',';
    case '=': return '-';
    default: return small && !largest ? '.' : 0;
    }
}

// A character of a text font: the whole of it, one of its pieces, or for
// the junk class touching pairs, broken characters and music signs.
bool TextScene(int label, Rng& rng, Sample& out)
{
    const int size = rng.uniform(12, 72);
    const int d = std::max(8, size / 2);
    Scene s(rng, d, 1, 14, 10, 3, rng.real(-1.0, 1.0));
    const QFont font = TextFont(rng, size);
    const double mid = s.width() / 2.0;
    const double base = s.height() / 2.0 + size / 3.0;
    const QFontMetricsF fm(font);
    auto draw = [&](char c, double x, bool target) { s.text(font, QString(QChar(c)), x, base, target); };
    // Neighbours on the line.
    const char neighbours[] = "aeinorstuhlmcdABCDEHMNOPRST0123456789";
    if (rng.chance(0.7))
    {
        const char c = neighbours[rng.uniform(0, sizeof neighbours - 2)];
        draw(c, mid - fm.horizontalAdvance(QChar(c)) - fm.horizontalAdvance(QChar('x')) * rng.real(0.55, 0.8), false);
    }
    if (label >= 0)
    {
        const char c = static_cast<char>(static_cast<int>(vireo::AllNet::s_symbols[label]) + 31);
        draw(c, mid - fm.horizontalAdvance(QChar(c)) / 2, true);
        if (rng.chance(0.7))
            draw(neighbours[rng.uniform(0, sizeof neighbours - 2)],
                 mid + fm.horizontalAdvance(QChar(c)) / 2 + fm.horizontalAdvance(QChar('x')) * rng.real(0.1, 0.3), false);
        s.finish(rng);
        const vireo::Rect all = s.targetRect();
        if (all.width <= 0)
            return false;
        // Split characters also teach their pieces.
        const std::vector<vireo::Rect> pieces = s.targetPieces();
        if (pieces.size() > 1 && rng.chance(0.4))
        {
            const size_t k = static_cast<size_t>(rng.uniform(0, static_cast<int>(pieces.size()) - 1));
            const char p = PieceCharacter(c, pieces[k], all, k == 0);
            if (p != 0)
            {
                out.label = CharacterOutput(p);
                return Cut2(s, rng, NetId::All, pieces[k], out);
            }
        }
        return Cut2(s, rng, NetId::All, all, out);
    }
    switch (rng.uniform(0, 2))
    {
    case 0:
    {
        // Two characters run together.
        const char a = neighbours[rng.uniform(0, sizeof neighbours - 2)];
        const char b = neighbours[rng.uniform(0, sizeof neighbours - 2)];
        draw(a, mid - fm.horizontalAdvance(QChar(a)), true);
        draw(b, mid - fm.horizontalAdvance(QChar('x')) * rng.real(0.05, 0.2), true);
        break;
    }
    case 1:
        Centred(s, rng.chance(0.5) ? rng.pick(kStaffGlyphs) : rng.pick(kMarks), mid, s.height() / 2.0, true);
        break;
    default:
    {
        const char c = neighbours[rng.uniform(0, sizeof neighbours - 2)];
        draw(c, mid - fm.horizontalAdvance(QChar(c)) / 2, true);
        s.finish(rng);
        vireo::Rect all = s.targetRect();
        if (all.width <= 2 || all.height <= 2)
            return false;
        // A broken character: one part of it.
        const int cut = all.width * rng.uniform(30, 70) / 100;
        if (rng.chance(0.5))
        {
            s.whiten(vireo::Rect{all.x + cut, all.y, all.width - cut, all.height});
            all.width = cut;
        }
        else
        {
            s.whiten(vireo::Rect{all.x, all.y, cut, all.height});
            all.x += cut;
            all.width -= cut;
        }
        return Cut2(s, rng, NetId::All, all, out);
    }
    }
    s.finish(rng);
    const vireo::Rect all = s.targetRect();
    return all.width > 0 && Cut2(s, rng, NetId::All, all, out);
}

// A note of the given value (2 for a half note ... 128) with its stem and
// flags, all drawn as the target.
void FlaggedNote(Scene& s, int x, int level, int value, bool up)
{
    const int flags = value >= 8 ? (value == 8 ? 1 : value == 16 ? 2 : value == 32 ? 3 : value == 64 ? 4 : 5) : 0;
    const unsigned char head = value == 2 ? kHalfHead : kBlackHead;
    const double hw = s.glyphWidth(head);
    const int sw = StemWidth(s);
    const int length = (7 + std::max(0, flags - 2)) * s.d() / 2;
    s.ledgers(x - s.d() / 3, static_cast<int>(hw) + 2 * s.d() / 3, level);
    s.glyph(head, x, s.levelY(level) + s.d() / 2.0, true);
    const int stemX = up ? x + static_cast<int>(hw) - sw : x;
    const int endY = up ? s.levelY(level) - length : s.levelY(level) + length;
    s.stem(stemX, s.levelY(level), endY, sw, true);
    if (flags > 0)
    {
        const unsigned char code = static_cast<unsigned char>((up ? kFlagUp1 : kFlagDown1) + flags - 1);
        s.glyph(code, stemX, up ? endY + 3.0 * s.d() : endY - 0.5 * s.d(), true);
    }
}

constexpr int kNoKeyLevel = 1000;

// A key signature's row of sharps, flats or naturals (the cancelling ones
// in either order) at a clef's key levels, one of them the target; answers
// the target's level.
int KeySignatureRow(Scene& s, Rng& rng, int type, int mid)
{
    static const int kSharpLevels[] = {0, 3, -1, 2, 5, 1, 4};
    static const int kFlatLevels[] = {4, 1, 5, 2, 6, 3, 7};
    const unsigned char codes[] = {kSharp, kFlat, kNatural};
    const unsigned char code = codes[type - 120];
    const bool sharpOrder = type == 120 || (type == 122 && rng.chance(0.5));
    const int* levels = sharpOrder ? kSharpLevels : kFlatLevels;
    const int shift = rng.pick({0, 0, 2, 1}); // treble, bass, alto
    const int count = rng.uniform(2, 7);
    const int target = rng.uniform(0, count - 1);
    const double step = s.d() * rng.real(0.95, 1.3);
    for (int i = 0; i < count; ++i)
    {
        // A flat's bowl, not its middle, stands at its level.
        const double y = s.levelY(levels[i] + shift) - (code == kFlat ? 0.6 * s.d() : 0.0);
        Centred(s, code, mid + (i - target) * step, y, i == target);
    }
    return levels[target] + shift;
}

// The box the key check asks the net about for a sign of the row: a sharp's
// or natural's two sticks widened by a third of a space, 1.5 (sharp) or 1.75
// (natural) spaces about its level; a flat's stick a space wide from two
// spaces above its level to one below, less 4 pixels (or 3 pixels left).
vireo::Rect KeyCheckBox(const Scene& s, int type, int level, const vireo::Rect& ink, bool shifted)
{
    const int d = s.d();
    const int y = s.levelY(level);
    if (type == 121)
    {
        const int top = y - 2 * d;
        return vireo::Rect{ink.x - (shifted ? 3 : 0), top, d + 1, y + d - top - 4};
    }
    // The sticks: the columns of the longest black runs in either half.
    const vireo::Image& page = s.page();
    auto run = [&](int x) {
        int best = 0, n = 0;
        for (int r = ink.y; r < ink.y + ink.height; ++r)
        {
            n = (page.pixel(x, r) & 0xFF) < 128 ? n + 1 : 0;
            best = std::max(best, n);
        }
        return best;
    };
    const int middle = ink.x + ink.width / 2;
    int a = ink.x, c = middle, runA = -1, runC = -1;
    for (int x = ink.x; x < ink.x + ink.width; ++x)
    {
        const int r = run(x);
        if (x < middle && r > runA)
        {
            a = x;
            runA = r;
        }
        else if (x >= middle && r > runC)
        {
            c = x;
            runC = r;
        }
    }
    // The sticks count two columns wide, as the check takes them.
    const int b = (d + 1) / 3;
    const int half = type == 120 ? 3 * d / 2 : 7 * d / 4;
    return vireo::Rect{a - b, y - half, c + 1 + b - (a - b), 2 * half + 1};
}

// The music symbols of the bridge, each as the whole of its ink (the
// rectangle the bridge measures), or junk; a third of the sharps, flats and
// naturals in a key signature's row, cut as the key check cuts them.
bool MusicSymbolScene(int label, Rng& rng, Sample& out)
{
    const Geometry g = Pick(rng);
    Scene s(rng, g.d, g.t, 14, 22, 8, g.angle);
    const int mid = s.width() / 2;
    s.staff(0, s.width(), rng.chance(0.2));
    Neighbours(s, rng, 4 * s.d());
    const int type = label >= 0 ? static_cast<int>(vireo::MusicalSymbolsNet::s_symbols[label]) : -1;
    const double staffMid = s.levelY(4);
    auto timeSig = [&](int num, int den) {
        for (int part = 0; part < 2; ++part)
        {
            const QString text = QString::number(part == 0 ? num : den);
            double w = 0;
            for (QChar ch : text)
                w += s.glyphWidth(static_cast<unsigned char>(0x30 + ch.digitValue()));
            double x = mid - w / 2;
            for (QChar ch : text)
            {
                const unsigned char code = static_cast<unsigned char>(0x30 + ch.digitValue());
                s.glyph(code, x, part == 0 ? s.levelY(4) : s.levelY(8), true);
                x += s.glyphWidth(code);
            }
        }
    };
    const char* const dynamics[] = {"f", "ff", "fff", "ffff", "fp", "mf", "mp", "p", "pp", "ppp", "pppp", "sf", "sfz"};
    bool bassSegment = false;
    int keyLevel = kNoKeyLevel;
    if (type == 96 || type == 97)
    {
        const int level = rng.uniform(-3, 11);
        Note(s, type == 96 ? kBreve : kWhole, mid - static_cast<int>(s.glyphWidth(kWhole) / 2), level, 0, true);
    }
    else if (type >= 98 && type <= 111)
    {
        const bool up = (type % 2) == 0;
        const int value = 2 << ((type - 98) / 2);
        FlaggedNote(s, mid - s.d() / 2, up ? rng.uniform(3, 12) : rng.uniform(-4, 5), value, up);
    }
    else if (type == 112 || (type >= 114 && type <= 119))
    {
        const unsigned char code = type == 112 ? kRestWhole : static_cast<unsigned char>(kRestQuarter + type - 114);
        Centred(s, code, mid, type == 112 ? s.levelY(2) + s.d() / 4.0 : staffMid + s.d() * rng.real(-0.5, 0.5), true);
    }
    else if (type >= 120 && type <= 122 && rng.chance(1.0 / 3))
        keyLevel = KeySignatureRow(s, rng, type, mid);
    else if (type >= 120 && type <= 124)
    {
        const unsigned char codes[] = {kSharp, kFlat, kNatural, 0x75, kDoubleSharp};
        Centred(s, codes[type - 120], mid, s.levelY(rng.uniform(-2, 10)), true);
    }
    else if (type == 125 || type == 126)
        Centred(s, type == 125 ? kCommon : kCut, mid, staffMid, true);
    else if (type == 133 || type == 134)
    {
        // A hairpin below the stave.
        const double len = s.d() * rng.real(3.0, 5.0);
        const double open = s.d() * rng.real(0.7, 1.3);
        const double y = s.staffBottom() + 2.5 * s.d();
        const int th = std::max(1, s.d() / 10);
        const double narrow = type == 133 ? mid - len / 2 : mid + len / 2;
        const double wide = type == 133 ? mid + len / 2 : mid - len / 2;
        s.bar(static_cast<int>(narrow), static_cast<int>(y), static_cast<int>(wide), static_cast<int>(y - open / 2), th, true);
        s.bar(static_cast<int>(narrow), static_cast<int>(y), static_cast<int>(wide), static_cast<int>(y + open / 2), th, true);
    }
    else if (type >= 135 && type <= 147)
    {
        QFont f = TextFont(rng, static_cast<int>(s.d() * rng.real(1.8, 2.8)));
        f.setItalic(true);
        f.setBold(true);
        f.setFamily(QString::fromLatin1(rng.pick({"C059", "Nimbus Roman", "DejaVu Serif", "Liberation Serif", "URW Bookman"})));
        CentredText(s, f, QString::fromLatin1(dynamics[type - 135]), mid, s.staffBottom() + 2.5 * s.d(), true);
    }
    else if (type >= 148 && type <= 151)
    {
        const unsigned char codes[] = {kTreble, kBass, kAlto, 0xB3};
        Centred(s, codes[type - 148], mid, staffMid + (type == 148 ? s.d() * 0.5 : type == 149 ? -s.d() * 0.5 : 0), true);
    }
    else if (type == 157)
    {
        Centred(s, kBass, mid, staffMid - s.d() * 0.5, true);
        bassSegment = true;
    }
    else if (type == 158 || type == 159)
        Centred(s, type == 158 ? kPedalPress : kPedalRelease, mid, s.staffBottom() + 3 * s.d(), true);
    else if (type > 0)
    {
        struct Sig { int type, num, den; };
        const Sig sigs[] = {{127, 2, 2}, {128, 2, 4}, {129, 3, 4}, {130, 4, 4}, {131, 3, 8}, {132, 6, 8},
                            {152, 1, 2}, {153, 5, 8}, {154, 7, 8}, {155, 9, 8}, {156, 12, 8}, {160, 5, 4},
                            {161, 6, 4}, {162, 7, 4}, {163, 2, 1}, {164, 4, 1}, {165, 3, 2}, {166, 4, 2}};
        for (const Sig& sig : sigs)
            if (sig.type == type)
                timeSig(sig.num, sig.den);
    }
    else
    {
        // Junk: marks, letters, pieces, beams, and what the page passes leave
        // of notes, slurs and words.
        switch (rng.uniform(0, 8))
        {
        case 0: Centred(s, rng.pick(kMarks), mid, s.levelY(rng.uniform(-4, 12)), true); break;
        case 1:
            CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.5, 3.0))),
                        QString(QChar(kTextChars[rng.uniform(0, sizeof kTextChars - 2)])), mid,
                        s.levelY(rng.uniform(-4, 12)), true);
            break;
        case 2:
            s.bar(mid - 2 * s.d(), s.levelY(rng.uniform(-2, 10)), mid + 2 * s.d(),
                  s.levelY(rng.uniform(-2, 10)), s.d() / 2, true);
            break;
        case 3:
        {
            // Notes under a beam the beam stage missed: two or three heads,
            // their stems and one or two beams.
            const int n = rng.uniform(2, 3);
            const bool up = rng.chance(0.5);
            const int sw = StemWidth(s);
            const double hw = s.glyphWidth(kBlackHead);
            const int step = static_cast<int>(hw) + s.d() * rng.uniform(1, 2);
            const int x0 = mid - (n - 1) * step / 2 - static_cast<int>(hw / 2);
            const int beamY = up ? s.levelY(rng.uniform(-4, 0)) : s.levelY(rng.uniform(8, 12));
            for (int k = 0; k < n; ++k)
            {
                const int level = up ? rng.uniform(4, 10) : rng.uniform(-2, 4);
                const int x = x0 + k * step;
                s.ledgers(x - s.d() / 3, static_cast<int>(hw) + 2 * s.d() / 3, level);
                s.glyph(kBlackHead, x, s.levelY(level) + s.d() / 2.0, true);
                const int stemX = up ? x + static_cast<int>(hw) - sw : x;
                s.stem(stemX, std::min(beamY, s.levelY(level)), std::max(beamY, s.levelY(level)), sw, true);
            }
            const int left = up ? x0 + static_cast<int>(hw) - sw : x0;
            const int right = left + (n - 1) * step + sw;
            const int beams = rng.uniform(1, 2);
            for (int b = 0; b < beams; ++b)
            {
                const int y = beamY + (up ? 1 : -1) * b * 3 * s.d() / 4;
                s.bar(left, y, right, y + rng.uniform(-s.d() / 2, s.d() / 2), s.d() / 2, true);
            }
            break;
        }
        case 4:
        {
            // A head without its stem, or a stem with a piece of its head.
            const int level = rng.uniform(-3, 11);
            const unsigned char head = rng.chance(0.7) ? kBlackHead : kHalfHead;
            const double hw = s.glyphWidth(head);
            const int x = mid - static_cast<int>(hw / 2);
            if (rng.chance(0.5))
            {
                s.ledgers(x - s.d() / 3, static_cast<int>(hw) + 2 * s.d() / 3, level);
                s.glyph(head, x, s.levelY(level) + s.d() / 2.0, true);
                if (rng.chance(0.4))
                    s.glyph(head, x, s.levelY(level + (rng.chance(0.5) ? 2 : -2)) + s.d() / 2.0, true);
            }
            else
            {
                const int sw = StemWidth(s);
                const int y = s.levelY(level);
                s.stem(mid, y - 7 * s.d() / 2, y, sw, true);
                s.rect(QRect(mid - s.d() / 2, y - s.d() / 3, s.d() / 2 + sw, s.d() * 2 / 3), true);
            }
            break;
        }
        case 5:
        {
            // A slur or a tie over or under the notes.
            QPainterPath p;
            const double len = s.d() * rng.real(1.5, 5.0);
            const double rise = s.d() * rng.real(0.4, 1.5) * (rng.chance(0.5) ? 1 : -1);
            const double th = std::max(1.5, s.d() * rng.real(0.12, 0.25));
            const double y = s.levelY(rng.uniform(-4, 12));
            p.moveTo(mid - len / 2, y);
            p.quadTo(mid, y - 2 * rise, mid + len / 2, y + rng.real(-0.5, 0.5) * s.d());
            p.quadTo(mid, y - 2 * rise + th * (rise > 0 ? 1 : -1), mid - len / 2, y);
            s.path(p, true);
            break;
        }
        case 6:
        {
            // A word or a piece of one: tempo words, expressions, lyrics.
            const char* const words[] = {"cresc.", "dim.", "rit.", "a tempo", "dolce", "poco", "legato", "la", "sim.", "rall.", "espr.", "Fine"};
            QFont f = TextFont(rng, static_cast<int>(s.d() * rng.real(1.2, 2.5)));
            QString w = QString::fromLatin1(rng.pick(words));
            w = w.left(rng.uniform(2, static_cast<int>(w.size())));
            CentredText(s, f, w, mid, s.levelY(rng.uniform(-4, 12)), true);
            break;
        }
        case 7:
            // A tuplet number or a fingering.
            CentredText(s, TextFont(rng, static_cast<int>(s.d() * rng.real(1.0, 2.0))),
                        QString::number(rng.uniform(1, 9)), mid, s.levelY(rng.uniform(-4, 12)), true);
            break;
        default: Junk(s, rng, mid, s.levelY(rng.uniform(0, 8)), 2 * s.d(), true); break;
        }
    }
    s.finish(rng);
    vireo::Rect o = s.targetRect();
    if (bassSegment)
    {
        const std::vector<vireo::Rect> pieces = s.targetPieces();
        if (pieces.empty())
            return false;
        o = pieces.front();
    }
    if (o.width <= 0)
        return false;
    if (keyLevel != kNoKeyLevel)
        o = KeyCheckBox(s, type, keyLevel, o, rng.chance(0.5));
    return Cut2(s, rng, NetId::MusicalSymbols, o, out);
}

} // namespace

bool HasScenes(NetId net)
{
    switch (net)
    {
    case NetId::Dot:
    case NetId::Trill:
    case NetId::WholeNotes:
    case NetId::WholeNotesOnLines:
    case NetId::WholeNotesOnSpaces:
    case NetId::Noteheads:
    case NetId::SolidNoteheads:
    case NetId::StemNotesLines:
    case NetId::StemNotesSpaces:
    case NetId::SemicircleTimeSign:
    case NetId::Pedals:
    case NetId::SimileMark:
    case NetId::Flag:
    case NetId::StemMiddles:
    case NetId::Rests:
    case NetId::ShortTie:
    case NetId::TimeSignNumbers:
    case NetId::SingleDigits:
    case NetId::Digits:
    case NetId::All:
    case NetId::MusicalSymbols:
        return true;
    default:
        return false;
    }
}

bool MakeSample(NetId net, int label, Rng& rng, Sample& out)
{
    out.label = label;
    switch (net)
    {
    case NetId::Dot:
        return DotScene(label, rng, out);
    case NetId::Trill:
        return TrillScene(label, rng, out);
    case NetId::WholeNotes:
    case NetId::WholeNotesOnLines:
    case NetId::WholeNotesOnSpaces:
        return WholeScene(net, label, rng, out);
    case NetId::Noteheads:
    case NetId::SolidNoteheads:
    case NetId::StemNotesLines:
    case NetId::StemNotesSpaces:
        return NoteheadScene(net, label, rng, out);
    case NetId::SemicircleTimeSign:
        return SemicircleScene(label, rng, out);
    case NetId::Pedals:
        return PedalScene(label, rng, out);
    case NetId::SimileMark:
        return SimileScene(label, rng, out);
    case NetId::Flag:
        return FlagScene(label, rng, out);
    case NetId::StemMiddles:
        return StemMiddleScene(label, rng, out);
    case NetId::Rests:
        return RestScene(label, rng, out);
    case NetId::ShortTie:
        return ShortTieScene(label, rng, out);
    case NetId::TimeSignNumbers:
        return TimeSignNumberScene(label, rng, out);
    case NetId::SingleDigits:
    case NetId::Digits:
        return DigitScene(net, label, rng, out);
    case NetId::All:
        return TextScene(label, rng, out);
    case NetId::MusicalSymbols:
        return MusicSymbolScene(label, rng, out);
    default:
        return false;
    }
}

} // namespace qn::nets
