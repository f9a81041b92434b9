// The test sheet of the music font: every glyph drawn at its anchor on
// five-line staves at two sizes, placed the way the score drawing code
// places it (alignments, offsets and sizes of the score's drawing rules).
// Look at it after changing the font:
//
//   QN_ORLANE_SHEET=docs/screenshots/orlane-sheet.png build/bin/qn_score_tests
//       --gtest_also_run_disabled_tests --gtest_filter='OrlaneSheet.*'
#include "OrlaneTestSupport.h"

#include "Score/Drawing/OrlaneCodes.h"
#include "Score/Drawing/OrlaneFontRegistration.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace qn;
using namespace qn::test;

// Text alignments as the drawing code passes them.
enum Align { kTopCentre = 6, kBottomCentre = 14, kBaseLeft = 24, kBaseRight = 26, kBaseCentre = 30 };

// Draws glyphs and texts like the framework's text output does: the x moves
// by the measured width for centred and right alignment; the baseline lies
// |height| below y for top alignment and |height| / 4 above it for bottom
// alignment.
class SheetPainter
{
public:
    SheetPainter(QPainter& painter, int s, bool (&drawn)[256]) : m_p(painter), m_s(s), m_drawn(drawn) {}

    int s() const { return m_s; }
    QPainter& painter() { return m_p; }

    // Staff geometry: the top line at m_top, pitch steps counted from the
    // bottom line (0) to the top line (8).
    void SetStaffTop(int top) { m_top = top; }
    int Y(int step) const { return m_top + ((8 - step) * m_s) / 2; }
    int Stem() const { return std::max(1, (m_s * 60 + 320) / 640); }

    static int FontHeight(int s) { return s * 440 / 75; }

    // A text of the given height (|lfHeight|) and face.
    void Text(const QString& text, const QFont& font, int height, int x, int y, int align)
    {
        const int width = QFontMetrics(font, m_p.device()).horizontalAdvance(text);
        if ((align & 6) == 6)
            x = static_cast<int>(x - width * 0.5);
        else if ((align & 6) == 2)
            x -= width;
        if ((align & 0x18) == 0)
            y += height;
        else if ((align & 0x18) == 8)
            y -= height / 4;
        m_p.setFont(font);
        m_p.drawText(QPoint(x, y), text);
    }

    QFont TextFont(const char* face, int height, bool bold, bool italic) const
    {
        QFont font(QString::fromLatin1(face));
        font.setPixelSize(height);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }

    // Glyph codes drawn in the music font made for staff size `size`.
    void Codes(const QByteArray& codes, int x, int y, int align, int size = 0)
    {
        const int height = FontHeight(size > 0 ? size : m_s);
        QString text;
        for (char c : codes) {
            text += OrlaneChar(static_cast<unsigned char>(c));
            m_drawn[static_cast<unsigned char>(c)] = true;
        }
        Text(text, MusicFont(height), height, x, y, align);
    }

    void Glyph(int index, int x, int y, int align, int size = 0)
    {
        Codes(QByteArray(1, aszOrlane[index]), x, y, align, size);
    }

    int GlyphWidth(int index, int size = 0) const
    {
        return QFontMetrics(MusicFont(FontHeight(size > 0 ? size : m_s)), m_p.device())
            .horizontalAdvance(OrlaneChar(static_cast<unsigned char>(aszOrlane[index])));
    }

    void Fill(int x0, int y0, int x1, int y1) { m_p.fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), Qt::black); }

    void StaffLines(int x0, int x1)
    {
        const int t = std::max(1, (m_s * 91 + 320) / 640);
        for (int step = 0; step <= 8; step += 2)
            Fill(x0, Y(step) - t / 2, x1, Y(step) - t / 2 + t);
    }

    // Ledger lines of a single head at `step`, the head left or right of the
    // stem at xd.
    void Ledgers(int xd, int step, bool headLeft)
    {
        const int t = std::max(1, (m_s * 91 + 320) / 640);
        const int w = m_s * 6 / 4, shift = m_s * 9 / 8;
        const int left = headLeft ? xd - w : xd - w + shift;
        const int right = headLeft ? xd + w - shift : xd + w;
        for (int p = -2; p >= step; p -= 2)
            Fill(left, Y(p) - t / 2, right, Y(p) - t / 2 + t);
        for (int p = 10; p <= step; p += 2)
            Fill(left, Y(p) - t / 2, right, Y(p) - t / 2 + t);
    }

    // A note with its stem: head, stem, flags or grace flags, tremolo.
    // Durations: 1 breve, 2 whole, 3 half, 4 quarter, 5 eighth ... 9 128th.
    void Note(int xd, int step, int duration, bool up, int headType = 0, int grace = 0, int strokes = 0)
    {
        const int s = m_s, T = Stem();
        const int y = Y(step);
        Ledgers(xd, step, up);
        if (grace != 0) {
            Glyph(88, up ? xd - T / 2 + T : xd - T / 2, y + s / 4, up ? kBaseRight : kBaseLeft);
        } else if (duration < 3) {
            const int x = xd + T - T / 2;
            const int yb = y + (s + 1) / 2 + 1 + (duration == 1 ? (s + 2) / 4 : 0);
            Glyph(duration + 9, up ? x + s / 4 : x - s / 4, yb, up ? kBaseRight : kBaseLeft);
            return;
        } else {
            const int index = headType >= 1 && headType <= 5 ? 138 + headType : duration == 3 ? 12 : 13;
            Glyph(index, up ? xd - T / 2 + T : xd - T / 2, y + (s + 1) / 2 + 1, up ? kBaseRight : kBaseLeft);
        }
        // The stem's default height: seven steps, halved for grace notes.
        const int length = grace != 0 ? 7 * s / 4 : 7 * s / 2;
        const int end = up ? y - length : y + length;
        const int xs = xd - T / 2;
        Fill(xs, std::min(end, y), xs + T, std::max(end, y));
        if (duration >= 5) {
            const int n = duration - 4;
            if (grace != 0) {
                const int k = std::min(std::max(n - 1, 0), 2);
                static const int slash[2][3] = {{89, 124, 126}, {90, 125, 127}};
                static const int plain[2][3] = {{144, 146, 148}, {145, 147, 149}};
                Glyph((grace == 1 ? slash : plain)[up ? 0 : 1][k], xs, end, kBaseLeft);
            } else {
                Glyph(up ? 13 + n : 18 + n, xs, up ? end + 3 * s : end + s / 2, kBaseLeft);
            }
        }
        if (grace == 0 && strokes > 0) {
            const int yt = up ? end + s : end - s;
            if (up)
                Glyph(73 + strokes, xs, yt - 3 * s - (s / 2) * (5 - strokes), kTopCentre);
            else
                Glyph(73 + strokes, xs, yt + s + s / 2, kBottomCentre);
        }
    }

    // Augmentation dots of a head at `step`, beside a head right of the
    // stem or left of it.
    void Dots(int xd, int step, int count, bool headRight)
    {
        const int p = step % 2 == 0 ? step + 1 : step;
        const int x = xd + 3 * m_s / 4 + (headRight ? m_s : 0);
        for (int j = 0; j < count; ++j)
            Glyph(52, x + (3 * j * m_s) / 4, Y(p) + m_s / 3, kBaseCentre);
    }

    void Rest(int x, int duration)
    {
        const int s = m_s, y = Y(4);
        int yb = y;
        if (duration == 2)
            yb = y - s;
        else if (duration == 4 || duration == 6 || duration == 7 || duration == 8)
            yb = y + s + s / 2;
        else if (duration == 5)
            yb = y + s;
        else if (duration == 9)
            yb = y + 2 * s;
        Glyph(42 + duration, x, yb, kBaseLeft);
    }

    // Articulation kinds: 0 staccato, 1 tenuto, 2 accent, 3 strong accent,
    // 4 lower mordent, 5 upper mordent, 6 down-bow, 7 up-bow, 8 turn, 9 fermata.
    void Articulation(int x, int step, int kind, bool above)
    {
        static const int index[] = {52, 53, 56, 54, 58, 57, 121, 122, 120, 68};
        int i = index[kind];
        if (kind == 3 && !above)
            i = 55;
        if (kind == 9 && !above)
            i = 69;
        Glyph(i, x, Y(step), kBaseCentre);
    }

    void GraceAccidentalCentred(int x, int step, int index) { Glyph(index, x, Y(step), kBaseCentre); }

    void Arpeggio(int x, int top, int bottom, bool arrow)
    {
        const int step = static_cast<int>(2.35 * m_s);
        const int r = (bottom - top) % step;
        const int off = (step - r) / 2;
        const int topMost = top - off;
        for (int y = bottom; y >= topMost; y -= step)
            Glyph(128, x, y + off, kBaseRight);
        if (arrow) {
            const int h = static_cast<int>(0.73 * m_s);
            QPolygon triangle;
            triangle << QPoint(x, bottom + off - step / 16) << QPoint(x - h, bottom + off - step / 16)
                     << QPoint(x - h / 2, bottom + off + step / 2);
            m_p.setBrush(Qt::black);
            m_p.setPen(Qt::NoPen);
            m_p.drawPolygon(triangle);
            m_p.setPen(Qt::black);
        }
    }

    void TimeSignature(int x, int numerator, int denominator)
    {
        const int y = Y(4);
        if (denominator == 0) {
            Glyph(numerator == 2 ? 42 : 41, x, y + m_s, kBaseCentre);
            return;
        }
        auto digits = [](int value) {
            QByteArray text = QByteArray::number(value);
            for (char& c : text)
                c = static_cast<char>(aszOrlane[0] + (c - '0'));
            return text;
        };
        Codes(digits(numerator), x, y, kBaseCentre);
        Codes(digits(denominator), x, y + 2 * m_s, kBaseCentre);
    }

    void TempoMark(int x, int y, int duration, int dots, int bpm)
    {
        const int size = 3 * m_s / 4;
        const QByteArray note(1, static_cast<char>(duration == 3 ? kOrlaneMetronomeHalf.code : kOrlaneMetronomeQuarter.code));
        Codes(note, x, y, kBaseLeft, size);
        int p = x + QFontMetrics(MusicFont(FontHeight(size)), m_p.device()).horizontalAdvance(OrlaneChar(note[0]));
        if (duration >= 5 && duration <= 9)
            Glyph(14 + (duration - 5), p, y - size, kBaseLeft, size);
        if (dots > 0) {
            p += GlyphWidth(52, size);
            const QByteArray dotCodes(std::min(dots, 9), aszOrlane[52]);
            Codes(dotCodes, p, y - size / 2, kBaseLeft, size);
            QString text;
            for (char c : dotCodes)
                text += OrlaneChar(static_cast<unsigned char>(c));
            p += QFontMetrics(MusicFont(FontHeight(size)), m_p.device()).horizontalAdvance(text);
        }
        const int height = size * 240 / 75;
        Text(QString::asprintf(" = %d  ", bpm), TextFont("Times New Roman", height, true, true), height, p, y, kBaseLeft);
    }

private:
    QPainter& m_p;
    int m_s;
    int m_top = 0;
    bool (&m_drawn)[256];
};

// One item of the sheet: draws at x on the current staff and returns the
// width it took, in staff spaces.
using Item = std::function<int(SheetPainter&, int x)>;

std::vector<Item> SheetItems()
{
    std::vector<Item> items;
    // Clefs on their lines; octave "8"s as the small digit; percussion clef
    // drawn one space in.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        d.Glyph(24, x + s / 2, d.Y(2), kBaseLeft);
        d.Glyph(25, x + 4 * s, d.Y(6), kBaseLeft);
        d.Glyph(26, x + 7 * s, d.Y(4), kBaseLeft);
        d.Glyph(26, x + 10 * s, d.Y(6), kBaseLeft);
        d.Glyph(27, x + 13 * s, d.Y(2), kBaseLeft);
        d.Glyph(28, x + 15 * s + s / 2, d.Y(6), kBaseLeft);
        d.Glyph(29, x + 18 * s, d.Y(4), kBaseLeft);
        d.Glyph(119, x + 20 * s + s, d.Y(4), kBaseLeft);
        d.Glyph(30, x + 23 * s, d.Y(4), kBaseLeft);
        // Treble clef with "8" above and below.
        d.Glyph(24, x + 26 * s, d.Y(2), kBaseLeft);
        d.Glyph(86, x + 26 * s, d.Y(8), kBaseLeft);
        d.Glyph(24, x + 30 * s, d.Y(2), kBaseLeft);
        d.Glyph(86, x + 32 * s, d.Y(0) + 19 * s / 10, kBaseLeft);
        return 34;
    });
    // Key signatures (centred accidentals a space apart) and time signatures.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int e = x + s / 2;
        for (int step : {8, 5, 9, 6, 3, 7, 4}) {
            d.Glyph(31, e, d.Y(step), kBaseCentre);
            e += s;
        }
        e += s;
        for (int step : {4, 7, 3, 6, 2, 5, 1}) {
            d.Glyph(35, e, d.Y(step), kBaseCentre);
            e += s;
        }
        e += s;
        d.Glyph(39, e, d.Y(8), kBaseCentre);
        e += s;
        d.Glyph(39, e, d.Y(5), kBaseCentre);
        e += 2 * s;
        const int signatures[][2] = {{4, 4}, {3, 8}, {12, 16}, {5, 2}, {9, 4}, {7, 8}, {6, 10}, {4, 0}, {2, 0}};
        for (const auto& sig : signatures) {
            d.TimeSignature(e + 2 * s, sig[0], sig[1]);
            e += 4 * s;
        }
        return (e - x) / s + 1;
    });
    // Heads: quarter, half, whole, breve, then the five head shapes, stems
    // up and down, with ledger lines.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 2 * s;
        const int notes[][3] = {{4, 3, 1}, {4, 7, 0}, {3, 1, 1}, {3, 9, 0}, {2, 4, 1}, {2, -2, 0},
                                {1, 4, 1}, {1, 10, 0}, {4, -3, 1}, {4, 11, 0}};
        for (const auto& n : notes) {
            d.Note(c, n[1], n[0], n[2] != 0);
            c += 3 * s;
        }
        for (int type = 1; type <= 5; ++type) {
            d.Note(c, 3, 4, true, type);
            c += 2 * s;
            d.Note(c, 6, 3, false, type);
            c += 3 * s;
        }
        return (c - x) / s;
    });
    // Flags, eighth to 128th, stems up then down.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 2 * s;
        for (int duration = 5; duration <= 9; ++duration) {
            d.Note(c, 1, duration, true);
            c += 3 * s;
        }
        for (int duration = 5; duration <= 9; ++duration) {
            d.Note(c, 8, duration, false);
            c += 3 * s;
        }
        return (c - x) / s;
    });
    // Accidentals before heads, plain and in parentheses; dotted notes.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s(), T = d.Stem();
        int c = x + 3 * s;
        const int steps[] = {3, 4, 5, 2, 6, 3, 1, 5, 4, 7};
        for (int i = 0; i < 10; ++i) {
            d.Note(c, steps[i], 4, true);
            // Right-aligned a fifth of a space left of the head.
            d.Glyph(31 + i, c + T / 2 - 9 * s / 8 - s / 5, d.Y(steps[i]), kBaseRight);
            c += 4 * s;
        }
        d.Note(c, 4, 3, true);
        d.Dots(c, 4, 1, false);
        c += 3 * s;
        d.Note(c, 3, 4, false);
        d.Dots(c, 3, 2, true);
        c += 5 * s;
        return (c - x) / s;
    });
    // Rests, breve to 128th, on the middle line.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + s;
        for (int duration = 1; duration <= 9; ++duration) {
            d.Rest(c, duration);
            c += 2 * s + (duration >= 6 ? s / 2 : 0);
        }
        return (c - x) / s + 1;
    });
    // Marks stacked above a stem-down note and below a stem-up note, as the
    // stem's articulation drawing stacks them (start three steps beyond the
    // chord, each mark taking its slot).
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 2 * s;
        auto above = [&](int step, std::initializer_list<int> kinds) {
            d.Note(c, step, 4, false);
            const int xa = c + 9 * s / 16;
            int b = std::max(step, 0) + 3;
            for (int kind : kinds) {
                if (kind == 4 || kind == 5)
                    b = std::max(b, 11);
                d.Articulation(xa, b, kind, true);
                b += kind == 8 ? 3 : 2;
            }
            c += 3 * s;
        };
        auto below = [&](int step, std::initializer_list<int> kinds) {
            d.Note(c, step, 4, true);
            const int xa = c - 9 * s / 16;
            int b = std::min(step, 8) - 3;
            for (int kind : kinds) {
                if (kind == 2 || kind == 3) {
                    d.Articulation(xa, b - 1, kind, false);
                    b -= 3;
                } else if (kind == 9) {
                    d.Articulation(xa, b - 2, kind, false);
                    b -= 4;
                } else {
                    d.Articulation(xa, b, kind, false);
                    b -= 2;
                }
            }
            c += 3 * s;
        };
        above(4, {1, 0, 2});
        above(6, {3});
        above(2, {5});
        above(3, {4});
        above(5, {8});
        above(1, {6});
        above(2, {7});
        above(4, {0, 9});
        below(6, {0, 2});
        below(4, {1, 3});
        below(5, {9});
        return (c - x) / s;
    });
    // Ornaments with their accidentals, further ornaments, fermatas.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 2 * s;
        // Upper mordent with an upper sharp; lower mordent with a lower flat;
        // turn with both.
        d.Note(c, 5, 4, false);
        d.Articulation(c + 9 * s / 16, 11, 5, true);
        d.GraceAccidentalCentred(c + 9 * s / 16, 14, 95);
        c += 3 * s;
        d.Note(c, 5, 4, false);
        d.GraceAccidentalCentred(c + 9 * s / 16, 11, 97);
        d.Articulation(c + 9 * s / 16, 13, 4, true);
        c += 3 * s;
        d.Note(c, 5, 4, false);
        d.GraceAccidentalCentred(c + 9 * s / 16, 8, 99);
        d.Articulation(c + 9 * s / 16, 10, 8, true);
        d.GraceAccidentalCentred(c + 9 * s / 16, 13, 95);
        c += 3 * s;
        for (int index = 59; index <= 66; ++index) {
            d.Note(c, 5, 4, false);
            d.Glyph(index, c + 9 * s / 16, d.Y(11), kBaseCentre);
            c += 3 * s;
        }
        return (c - x) / s;
    });
    // Tremolo strokes on stems up and down, one to five.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 2 * s;
        for (int n = 1; n <= 5; ++n) {
            d.Note(c, 2, 4, true, 0, 0, n);
            c += 2 * s;
            d.Note(c, 7, 3, false, 0, 0, n);
            c += 3 * s;
        }
        return (c - x) / s;
    });
    // Grace notes: with slash (one to three flags) and without, up and
    // down; grace accidentals before grace heads.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s(), T = d.Stem();
        int c = x + 2 * s;
        for (int grace : {1, 2}) {
            for (int duration = 5; duration <= 7; ++duration) {
                d.Note(c, 4, duration, true, 0, grace);
                c += 2 * s;
                d.Note(c, 5, duration, false, 0, grace);
                c += 2 * s;
            }
        }
        c += s;
        for (int i = 0; i < 10; ++i) {
            const int step = 3 + i % 3;
            d.Note(c, step, 4, true, 0, 2);
            d.Glyph(95 + i, c + T / 2 - 73 * s / 100 - s / 8, d.Y(step), kBaseRight);
            c += 3 * s;
        }
        return (c - x) / s;
    });
    // Trills with their waves, an arpeggio with its arrow.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + s;
        for (int index = 70; index <= 73; ++index) {
            const int y = d.Y(12);
            d.Glyph(index, c, y + s / 2, kBaseLeft);
            const int w = d.GlyphWidth(94);
            const int start = c + 2 * s + (index == 70 ? 0 : s);
            const int n = (5 * s + w / 2) / w;
            d.Codes(QByteArray(n, aszOrlane[94]), start, y, kBaseLeft);
            d.Note(c + s, 4, 2, false);
            c += 9 * s;
        }
        // A chord from the bottom line to the top space, arpeggiated.
        c += s;
        for (int step : {0, 2, 4, 7})
            d.Note(c + 2 * s, step, 4, true);
        d.Arpeggio(c, d.Y(8), d.Y(0), true);
        c += 4 * s;
        d.Note(c + 2 * s, 3, 4, true);
        d.Note(c + 2 * s, 6, 4, true);
        d.Arpeggio(c, d.Y(7), d.Y(2), false);
        c += 4 * s;
        return (c - x) / s;
    });
    // Multi-measure rest with its count, repeat-last-measure sign, breath
    // mark, pedal marks, program changes above and below.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + 3 * s;
        d.Glyph(91, c, d.Y(4) + s / 2 + s / 4, kBaseCentre);
        const int numberHeight = s * 308 / 75;
        d.Text(QStringLiteral("12"), d.TextFont("Times New Roman", numberHeight, true, true), numberHeight, c, d.Y(9),
               kBaseCentre);
        c += 5 * s;
        d.Glyph(118, c, d.Y(4), kBaseCentre);
        c += 3 * s;
        d.Glyph(123, c, d.Y(10), kBaseLeft);
        c += 2 * s;
        d.Glyph(115, c, d.Y(-7) + s, kBaseLeft);
        d.Glyph(116, c + 4 * s, d.Y(-7) + s, kBaseLeft);
        c += 7 * s;
        d.Glyph(151, c, d.Y(12), kBaseCentre);
        d.Glyph(150, c, static_cast<int>(d.Y(-4) + 3.5 * s), kBaseCentre);
        c += 2 * s;
        return (c - x) / s;
    });
    // Segno, coda and "To Coda" above the staff, in the larger font of jump
    // symbols.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        const int jump = s * 576 / 440; // staff size whose font is 576/75 of s
        int c = x + 2 * s;
        d.Glyph(67, c, d.Y(12), kBaseCentre, jump);
        c += 4 * s;
        d.Glyph(117, c, d.Y(12), kBaseCentre, jump);
        c += 14 * s;
        const int textHeight = s * 208 / 75;
        d.Text(QStringLiteral("To Coda"), d.TextFont("Times New Roman", textHeight, true, true), textHeight, c,
               d.Y(12), kBaseRight);
        d.Glyph(117, c + s, d.Y(12), kBaseLeft, jump);
        c += 5 * s;
        return (c - x) / s;
    });
    // Tempo marks above and below the staff: quarter, dotted quarter, half,
    // eighth, dotted eighth and 128th.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + s;
        d.TempoMark(c, d.Y(14), 4, 0, 96);
        d.TempoMark(c, d.Y(-5), 3, 0, 60);
        c += 10 * s;
        d.TempoMark(c, d.Y(14), 4, 1, 72);
        d.TempoMark(c, d.Y(-5), 5, 0, 88);
        c += 10 * s;
        d.TempoMark(c, d.Y(14), 5, 1, 120);
        d.TempoMark(c, d.Y(-5), 9, 0, 40);
        c += 10 * s;
        return (c - x) / s;
    });
    // Rehearsal symbols, boxed and circled, and small digits.
    items.push_back([](SheetPainter& d, int x) {
        const int s = d.s();
        int c = x + s;
        for (int n = 0; n < 10; ++n) {
            d.Glyph(105 + n, c, d.Y(12) + s, kBaseLeft);
            d.Glyph(129 + n, c, d.Y(-6) + s, kBaseLeft);
            c += 5 * s / 2;
        }
        c += s;
        for (int n = 1; n <= 9; ++n) {
            d.Glyph(78 + n, c, d.Y(10), kBaseLeft);
            c += s;
        }
        return (c - x) / s + 1;
    });
    return items;
}

// Draws the sheet: a title line, then for each staff size rows of staves
// filled with the items, a bracket at the start of each row.
QImage DrawSheet(bool (&drawn)[256])
{
    const int width = 2400;
    const int sizes[] = {12, 20};
    const std::vector<Item> items = SheetItems();
    // Lay out once to know the height.
    auto layout = [&](QPainter* painter) {
        int y = 50;
        for (int s : sizes) {
            y += 3 * s;
            size_t next = 0;
            while (next < items.size()) {
                const int top = y + 8 * s;
                int x = 3 * s;
                // Widths are known only by drawing: draw each item on a scratch
                // image first when laying out.
                QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
                QPainter probe(&scratch);
                bool ignored[256] = {};
                SheetPainter measure(probe, s, ignored);
                measure.SetStaffTop(top);
                const int start = x;
                size_t last = next;
                while (last < items.size()) {
                    const int w = items[last](measure, x) * s;
                    if (x + w > width - 2 * s && last > next)
                        break;
                    x += w;
                    ++last;
                }
                if (painter != nullptr) {
                    SheetPainter sheet(*painter, s, drawn);
                    sheet.SetStaffTop(top);
                    sheet.StaffLines(start, x);
                    // Bracket: a bar two to three units left of the staff with
                    // its two ends, in the bracket's own font size.
                    const int e = std::max(1, s * 274 / 640);
                    sheet.Fill(start - 3 * e, top, start - 2 * e, sheet.Y(0));
                    sheet.Glyph(92, start - 3 * e, top, kBaseLeft, s * 914 / 640);
                    sheet.Glyph(93, start - 3 * e, sheet.Y(0), kBaseLeft, s * 914 / 640);
                    int ix = start;
                    for (size_t i = next; i < last; ++i) {
                        ix += items[i](sheet, ix) * s;
                        // A thin barline between items.
                        sheet.Fill(ix - s / 2, top, ix - s / 2 + std::max(1, s / 10), sheet.Y(0));
                    }
                }
                next = last;
                y += 19 * s;
            }
        }
        return y + 20;
    };
    const int height = layout(nullptr);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    QFont title(QStringLiteral("Sans"));
    title.setPixelSize(20);
    painter.setFont(title);
    painter.drawText(QPoint(20, 30), QStringLiteral("Orlane12: every glyph at its anchor, staff spaces of 12 and 20 pixels"));
    layout(&painter);
    return image;
}

TEST(OrlaneSheet, DISABLED_WriteSheet)
{
    ASSERT_TRUE(RegisterMusicFont());
    bool drawn[256] = {};
    const QImage sheet = DrawSheet(drawn);
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i)
        EXPECT_TRUE(drawn[OrlaneGlyphAt(i).code]) << OrlaneGlyphAt(i).name << " is not on the sheet";
    const char* path = std::getenv("QN_ORLANE_SHEET");
    ASSERT_TRUE(sheet.save(QString::fromLocal8Bit(path != nullptr ? path : "orlane-sheet.png")));
}

} // namespace
