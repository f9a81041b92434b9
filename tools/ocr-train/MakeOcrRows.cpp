// Writes labelled feature rows for training the character recognizer's
// tables: text lines drawn with the system's fonts (upright and italic faces,
// with --faces all also the bold and demi-bold ones, with --faces bold only
// those, 12 to 80 pixels, clean and
// degraded by blur, noise and rotation) are cut into blobs, fused and grouped
// into lines by the recognizer's own text area, and every blob's 183 features
// are computed as recognition computes them.  A blob that holds one character
// is labelled with its class code; touching pairs, broken glyphs and pieces of
// the music font are labelled "junk".  With --music-digits the music font's
// digits are no junk: they are drawn in lines of their own (as many as the
// option says, 0 for none) and labelled as digits.  With --scan, each face
// also gets that many lines degraded as a 300-dpi page scan (one box blur,
// sparse flipped pixels, hardly any rotation).  With --staff-lines, each face
// gets that many lines of digits per kind with staff lines through them,
// every digit cut out as the rectangle (box and margin) a tuplet number is
// asked for, from a generator of its own (--staff-seed).
//
//   MakeOcrRows --out rows.tsv --seed 7101 --lines 24 --families "A,B,..."
//       [--faces regular|all|bold] [--scan 20] [--music-font file [--music-digits 200]]
//       [--staff-lines 8 [--staff-seed 7109]]
//
// Each row: class, family, style, italic (0/1), degraded (0 clean, 1
// degraded, 2 scan), pixel size, then the 183 features, tab-separated.  The
// same arguments give the same rows; without the optional switches the rows
// are those of earlier versions.
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/DocArea.h"
#include "Recognition/ocr/OCR.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

// The music font is a symbol font: its characters lie at 0xF000 and up, its
// digits at 0xF030 to 0xF039.
constexpr uint kMusicDigitZero = 0xF030;

bool IsMusicDigit(uint c) { return c >= kMusicDigitZero && c <= kMusicDigitZero + 9; }

// The class code of a character, "" for characters not trained.
std::string ClassOf(uint c)
{
    if (IsMusicDigit(c))
        c = '0' + (c - kMusicDigitZero);
    if (c == '0' || c == 'O' || c == 'o' || c == 0xF6 || c == 0xD6)
        return "o";
    if (c >= '1' && c <= '9')
        return std::string(1, static_cast<char>(c));
    if (c >= 'a' && c <= 'z')
        return std::string(1, static_cast<char>(c));
    if (c >= 'A' && c <= 'Z') {
        const std::string coded = "ABDEFGHIJKLMNQRTY";
        if (coded.find(static_cast<char>(c)) != std::string::npos)
            return "_" + std::string(1, static_cast<char>(c));
        return std::string(1, static_cast<char>(c - 'A' + 'a'));
    }
    switch (c) {
    case 0xE4: return "a";
    case 0xC4: return "_A";
    case 0xFC: return "u";
    case 0xDC: return "u";
    case 0xDF: return "gs";
    case '\'': return "sa";
    case ',': return "sa";
    case '.': return "sd";
    case '!': return "se";
    case '%': return "sf";
    case 0x266D: return "sf";
    case '#': return "sh";
    case 0x266F: return "sh";
    case ':': return "si";
    case ';': return "sj";
    case '(': return "sl";
    case '-': return "sm";
    case '&': return "sn";
    case '?': return "sq";
    case ')': return "sr";
    case '/': return "ss";
    case '=': return "st";
    default: return "";
    }
}

bool HasUmlaut(uint c) { return c == 0xE4 || c == 0xC4 || c == 0xF6 || c == 0xD6 || c == 0xFC || c == 0xDC; }

const QString kAlphabet = QString::fromUtf8(
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C"
    "\xC3\x9F',.!%#:;()-&?/=\xE2\x99\xAD\xE2\x99\xAF");
// Characters drawn more often: digits, which the program reads most.
const QString kDigits = QStringLiteral("0123456789");

struct Line
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> gray;    // 255 white, 0 ink
    std::vector<int> label;             // character index with most cover, -1 none
    std::vector<unsigned char> cover;   // that cover
};

// Draws the characters one by one, each on its own so that every pixel knows
// its character; gap is the extra space after each character (negative
// makes touching pairs).
Line Draw(const QFont& font, const std::vector<uint>& text, const std::vector<int>& gaps)
{
    const QFontMetricsF fm(font);
    const int margin = static_cast<int>(fm.height()) + 8;
    double width = 2 * margin;
    for (size_t i = 0; i < text.size(); ++i)
        width += fm.horizontalAdvance(QString::fromUcs4(&text[i], 1)) + gaps[i];
    Line line;
    line.width = static_cast<int>(width);
    line.height = static_cast<int>(fm.height()) + 2 * margin;
    line.gray.assign(static_cast<size_t>(line.width) * line.height, 255);
    line.label.assign(line.gray.size(), -1);
    line.cover.assign(line.gray.size(), 0);
    double x = margin;
    const double baseline = margin + fm.ascent();
    for (size_t i = 0; i < text.size(); ++i) {
        const QString s = QString::fromUcs4(&text[i], 1);
        const QRectF box = fm.boundingRect(s);
        const int left = static_cast<int>(std::floor(x + box.left())) - 2;
        const int top = static_cast<int>(std::floor(baseline + box.top())) - 2;
        const int w = static_cast<int>(std::ceil(box.width())) + 5;
        const int h = static_cast<int>(std::ceil(box.height())) + 5;
        QImage layer(w, h, QImage::Format_Grayscale8);
        layer.fill(255);
        {
            QPainter p(&layer);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(x - left, baseline - top), s);
        }
        for (int yy = 0; yy < h; ++yy) {
            const uchar* row = layer.constScanLine(yy);
            for (int xx = 0; xx < w; ++xx) {
                const int X = left + xx;
                const int Y = top + yy;
                if (X < 0 || Y < 0 || X >= line.width || Y >= line.height || row[xx] == 255)
                    continue;
                const size_t at = static_cast<size_t>(Y) * line.width + X;
                const unsigned char c = static_cast<unsigned char>(255 - row[xx]);
                line.gray[at] = std::min(line.gray[at], row[xx]);
                if (c > line.cover[at]) {
                    line.cover[at] = c;
                    line.label[at] = static_cast<int>(i);
                }
            }
        }
        x += fm.horizontalAdvance(s) + gaps[i];
    }
    return line;
}

// Turns the line by up to maxDegrees either way about its centre, the labels
// with it.
void Turn(Line& line, std::mt19937& random, double maxDegrees)
{
    std::uniform_real_distribution<double> angleOf(-maxDegrees, maxDegrees);
    const double a = angleOf(random) * M_PI / 180;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const double cx = line.width / 2.0;
    const double cy = line.height / 2.0;
    Line turned = line;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x) {
            const double sx = ca * (x - cx) + sa * (y - cy) + cx;
            const double sy = -sa * (x - cx) + ca * (y - cy) + cy;
            const int ix = static_cast<int>(std::lround(sx));
            const int iy = static_cast<int>(std::lround(sy));
            const size_t at = static_cast<size_t>(y) * line.width + x;
            if (ix < 0 || iy < 0 || ix >= line.width || iy >= line.height) {
                turned.gray[at] = 255;
                turned.label[at] = -1;
                continue;
            }
            const size_t from = static_cast<size_t>(iy) * line.width + ix;
            turned.gray[at] = line.gray[from];
            turned.label[at] = line.label[from];
        }
    line = std::move(turned);
}

// One 3 x 3 box blur of the grey values.
void BoxBlur(Line& line)
{
    std::vector<unsigned char> out = line.gray;
    for (int y = 1; y + 1 < line.height; ++y)
        for (int x = 1; x + 1 < line.width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += line.gray[static_cast<size_t>(y + dy) * line.width + x + dx];
            out[static_cast<size_t>(y) * line.width + x] = static_cast<unsigned char>(sum / 9);
        }
    line.gray = std::move(out);
}

// Flips every pixel with a chance drawn up to maxRate for the line.
void Flip(Line& line, std::mt19937& random, double maxRate)
{
    std::uniform_real_distribution<double> rateOf(0.0, maxRate);
    std::bernoulli_distribution flip(rateOf(random));
    for (unsigned char& g : line.gray)
        if (flip(random))
            g = static_cast<unsigned char>(255 - g);
}

// Blur, noise and a small rotation, the same turn for the labels.
void Degrade(Line& line, std::mt19937& random)
{
    Turn(line, random, 3.0);
    std::uniform_int_distribution<int> passes(0, 2);
    for (int pass = passes(random); pass > 0; --pass)
        BoxBlur(line);
    Flip(line, random, 0.02);
}

// A page printed and scanned at 300 dpi: one box blur (grey edges that the
// threshold moves by up to a pixel), up to 1.5 % flipped pixels and a turn of
// at most half a degree.
void ScanDegrade(Line& line, std::mt19937& random)
{
    Turn(line, random, 0.5);
    BoxBlur(line);
    Flip(line, random, 0.015);
}

struct Writer
{
    QTextStream* out;
    qn::COCR ocr{nullptr};

    // Cuts the line into blobs with the recognizer's text area and writes one
    // row per blob of a line.
    void Rows(const Line& line, const std::vector<uint>& text, const QString& meta, bool junkOnly)
    {
        auto area = new qn::CImage(line.width, line.height);
        std::vector<int> charInk(text.size(), 0);
        for (int y = 0; y < line.height; ++y)
            for (int x = 0; x < line.width; ++x) {
                const size_t at = static_cast<size_t>(y) * line.width + x;
                const bool ink = line.gray[at] < 128;
                area->SetAtXY(x, y, ink ? 1 : 0);
                if (ink && line.label[at] >= 0)
                    ++charInk[line.label[at]];
            }
        qn::CDocArea doc;
        doc.SetImage(area);
        doc.OCR();
        for (const auto& docLine : doc.Lines())
            for (const qn::CBlob& blob : docLine->Blobs()) {
                if (blob.umlaut == 0)
                    continue;
                std::map<int, int> votes;
                int pixels = 0;
                for (int y = 0; y < blob.height; ++y)
                    for (int x = 0; x < blob.width; ++x) {
                        if (!blob.Ink(x, y))
                            continue;
                        ++pixels;
                        const size_t at = static_cast<size_t>(blob.position.y + y) * line.width + blob.position.x + x;
                        ++votes[line.label[at]];
                    }
                std::string label = "junk";
                if (!junkOnly && pixels > 0) {
                    auto best = votes.begin();
                    for (auto it = votes.begin(); it != votes.end(); ++it)
                        if (it->second > best->second)
                            best = it;
                    const int index = best->first;
                    if (index >= 0 && best->second >= 0.9 * pixels) {
                        const uint c = text[index];
                        const double share = HasUmlaut(c) ? 0.6 : 0.85;
                        if (best->second >= share * charInk[index])
                            label = ClassOf(c);
                    }
                }
                if (label.empty())
                    continue;
                const auto image = blob.InkImage();
                const qn::CVector& v
                    = ocr.CandidateFeatures(image.get(), qn::CRect(0, 0, blob.width, blob.height), 0, 0);
                *out << QString::fromStdString(label) << '\t' << meta;
                for (int i = 0; i < 183; ++i)
                    *out << '\t' << static_cast<int>(v.GetA(i));
                *out << '\n';
            }
    }

    // One row per character asked for as a rectangle: its ink box with the
    // margin, read as one character as the callers' rectangle reads are.
    void RectRows(const Line& line, const std::vector<uint>& text, const std::vector<qn::CRect>& boxes, int margin,
                  const QString& meta)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const qn::CRect& b = boxes[i];
            const std::string label = ClassOf(text[i]);
            if (b.right <= b.left || label.empty())
                continue;
            const int left = std::max(0, b.left - margin);
            const int top = std::max(0, b.top - margin);
            const int right = std::min(line.width, b.right + margin);
            const int bottom = std::min(line.height, b.bottom + margin);
            qn::CImage image(right - left, bottom - top);
            bool ink = false;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const bool black = line.gray[static_cast<size_t>(y) * line.width + x] < 128;
                    image.SetAtXY(x - left, y - top, black ? 1 : 0);
                    ink = ink || black;
                }
            if (!ink || bottom - top < 7)
                continue;
            const qn::CVector& v = ocr.CandidateFeatures(&image, qn::CRect(0, 0, right - left, bottom - top), 0, 0);
            *out << QString::fromStdString(label) << '\t' << meta;
            for (int k = 0; k < 183; ++k)
                *out << '\t' << static_cast<int>(v.GetA(k));
            *out << '\n';
        }
    }
};

// Staff lines through a line of characters, as a tuplet number stands in the
// stave on a 300-dpi page: the number callers ask for each character's box
// with a small margin, and the lines run across that whole rectangle.  The
// lines are drawn first and degraded with the characters; the rectangles
// come from the characters' own ink after any degradation (the labels move
// with it).
struct StaffGeometry
{
    int spacing = 0;    // line to line, top edges
    int thickness = 0;
    int phase = 0;      // the first line's top edge, from the line's top
    int margin = 0;     // around each character's box
};

// The ink box of every character of the line ({0,0,0,0} for one without ink).
std::vector<qn::CRect> InkBoxes(const Line& line, size_t count)
{
    std::vector<qn::CRect> boxes(count, qn::CRect(0, 0, 0, 0));
    std::vector<bool> seen(count, false);
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x) {
            const size_t at = static_cast<size_t>(y) * line.width + x;
            const int i = line.label[at];
            if (i < 0 || line.gray[at] >= 128)
                continue;
            qn::CRect& b = boxes[static_cast<size_t>(i)];
            if (!seen[static_cast<size_t>(i)]) {
                b = qn::CRect(x, y, x + 1, y + 1);
                seen[static_cast<size_t>(i)] = true;
                continue;
            }
            b.left = std::min<int>(b.left, x);
            b.top = std::min<int>(b.top, y);
            b.right = std::max<int>(b.right, x + 1);
            b.bottom = std::max<int>(b.bottom, y + 1);
        }
    return boxes;
}

// Draws the staff lines across the whole line (the rectangles are read one
// by one, so the lines join nothing).
void DrawStaffLines(Line& line, const StaffGeometry& g)
{
    for (int top = g.phase; top < line.height; top += g.spacing)
        for (int y = std::max(0, top); y < std::min(line.height, top + g.thickness); ++y)
            for (int x = 0; x < line.width; ++x)
                line.gray[static_cast<size_t>(y) * line.width + x] = 0;
}

// Whether a staff line (top edges phase + k * spacing) crosses rows top to
// bottom - 1.
bool LineCrosses(const StaffGeometry& g, int top, int bottom)
{
    for (int y = g.phase; y < bottom; y += g.spacing)
        if (y + g.thickness > top)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"out", "rows file", "path"});
    parser.addOption({"seed", "random seed", "n", "7101"});
    parser.addOption({"lines", "lines per face and kind", "n", "12"});
    parser.addOption({"families", "comma-separated font families", "list"});
    parser.addOption({"music-font", "music font file for junk", "path"});
    parser.addOption({"faces", "regular (no bold or demi-bold), all or bold", "which", "regular"});
    parser.addOption({"scan", "lines per face degraded as a 300-dpi scan", "n", "0"});
    parser.addOption({"music-digits", "the music font's digits as digits, in n lines", "n"});
    parser.addOption({"staff-lines", "lines of digits per face and kind with staff lines through them", "n", "0"});
    parser.addOption({"staff-seed", "random seed of the staff-line lines", "n", "7109"});
    parser.addOption({"pbm", "a plain PBM read whole as one character, with its class (file=class; repeatable)",
                      "file=class"});
    parser.process(app);
    QFile file(parser.value("out"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value("out")));
        return 1;
    }
    QTextStream out(&file);
    Writer writer{&out};
    std::mt19937 random(parser.value("seed").toUInt());
    const int lines = parser.value("lines").toInt();
    const QString faces = parser.value("faces");
    if (faces != "regular" && faces != "all" && faces != "bold") {
        std::fprintf(stderr, "--faces is regular, all or bold\n");
        return 1;
    }
    const int scanLines = parser.value("scan").toInt();
    const bool musicDigits = parser.isSet("music-digits");
    const int musicDigitLines = musicDigits ? parser.value("music-digits").toInt() : 0;
    // Crops of pages (plain PBM, 1 = ink), each read whole as one rectangle.
    for (const QString& entry : parser.values("pbm")) {
        const int at = entry.lastIndexOf('=');
        QFile pbm(entry.left(at));
        if (at < 0 || !pbm.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(entry));
            return 1;
        }
        const QStringList tokens = QString::fromLatin1(pbm.readAll()).split(QRegExp("\\s+"), Qt::SkipEmptyParts);
        const int w = tokens.size() > 2 ? tokens[1].toInt() : 0;
        const int h = tokens.size() > 2 ? tokens[2].toInt() : 0;
        if (tokens.value(0) != "P1" || w <= 0 || h <= 0 || tokens.size() < 3 + w * h) {
            std::fprintf(stderr, "not a plain PBM: %s\n", qPrintable(entry));
            return 1;
        }
        Line line;
        line.width = w;
        line.height = h;
        line.gray.assign(static_cast<size_t>(w) * h, 255);
        for (int i = 0; i < w * h; ++i)
            if (tokens[3 + i] == "1")
                line.gray[static_cast<size_t>(i)] = 0;
        const std::vector<uint> text{entry.mid(at + 1).toUcs4().value(0)};
        writer.RectRows(line, text, {qn::CRect(0, 0, w, h)}, 0, QString("pbm\tRegular\t0\t0\t%1").arg(h));
    }

    QFontDatabase db;
    std::uniform_int_distribution<int> sizeOf(12, 80);
    std::uniform_int_distribution<int> lengthOf(8, 30);
    std::uniform_int_distribution<int> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> digit(0, 9);
    std::bernoulli_distribution digitFirst(0.3);
    std::bernoulli_distribution touching(0.08);
    std::bernoulli_distribution breakGlyph(0.05);

    for (const QString& family : parser.value("families").split(',', Qt::SkipEmptyParts)) {
        const QStringList styles = db.styles(family);
        if (styles.isEmpty())
            std::fprintf(stderr, "no font family %s\n", qPrintable(family));
        for (const QString& style : styles) {
            const bool heavy = style.contains("Bold") || style.contains("Demi");
            if (style.contains("Condensed") || (faces == "regular" && heavy) || (faces == "bold" && !heavy))
                continue;
            const bool italic = style.contains("Italic") || style.contains("Oblique");
            for (int degraded = 0; degraded < (scanLines > 0 ? 3 : 2); ++degraded)
                for (int n = 0; n < (degraded == 2 ? scanLines : lines); ++n) {
                    const int size = sizeOf(random);
                    QFont font = db.font(family, style, size);
                    font.setPixelSize(size);
                    font.setStyleStrategy(QFont::NoFontMerging);
                    const QFontMetricsF fm(font);
                    std::vector<uint> text;
                    std::vector<int> gaps;
                    const int length = lengthOf(random);
                    for (int i = 0; i < length; ++i) {
                        const uint c = digitFirst(random) ? kDigits[digit(random)].unicode()
                                                          : kAlphabet.toUcs4()[pick(random)];
                        if (!fm.inFontUcs4(c))
                            continue;
                        text.push_back(c);
                        gaps.push_back(touching(random) ? -static_cast<int>(size / 8) - 1 : 2 + size / 10);
                    }
                    Line line = Draw(font, text, gaps);
                    // Broken glyphs: a white band through the line.
                    if (breakGlyph(random)) {
                        const int y0 = line.height / 2 + size / 8;
                        for (int y = y0; y < y0 + std::max(1, size / 20); ++y)
                            for (int x = 0; x < line.width; ++x)
                                line.gray[static_cast<size_t>(y) * line.width + x] = 255;
                    }
                    if (degraded == 1)
                        Degrade(line, random);
                    else if (degraded == 2)
                        ScanDegrade(line, random);
                    const QString meta = QString("%1\t%2\t%3\t%4\t%5")
                                             .arg(family, style)
                                             .arg(italic ? 1 : 0)
                                             .arg(degraded)
                                             .arg(size);
                    writer.Rows(line, text, meta, false);
                }
        }
    }

    // Digits with staff lines through them, asked for one by one as
    // rectangles (tuplet numbers in the stave).  Their own random generator,
    // so that the rows above stay those of earlier versions.
    const int staffLines = parser.value("staff-lines").toInt();
    std::mt19937 staffRandom(parser.value("staff-seed").toUInt());
    // At 300 dpi: tuplet digits about 20 to 35 pixels high, rest counts up
    // to about 45; staff spaces 0.75 to 1.6 digit heights, lines 1 to 4
    // pixels thick; the callers' margin 1 to 3 pixels.
    std::uniform_int_distribution<int> staffSizeOf(18, 64);
    std::uniform_real_distribution<double> spacingOf(0.75, 1.6);
    std::uniform_int_distribution<int> thicknessOf(1, 4);
    std::uniform_int_distribution<int> marginOf(1, 3);
    std::uniform_int_distribution<int> staffLength(4, 10);
    for (const QString& family : parser.value("families").split(',', Qt::SkipEmptyParts)) {
        if (staffLines <= 0)
            break;
        for (const QString& style : db.styles(family)) {
            const bool heavy = style.contains("Bold") || style.contains("Demi");
            if (style.contains("Condensed") || (faces == "regular" && heavy) || (faces == "bold" && !heavy))
                continue;
            const bool italic = style.contains("Italic") || style.contains("Oblique");
            for (int degraded = 0; degraded < 3; ++degraded)
                for (int n = 0; n < staffLines; ++n) {
                    const int size = staffSizeOf(staffRandom);
                    QFont font = db.font(family, style, size);
                    font.setPixelSize(size);
                    font.setStyleStrategy(QFont::NoFontMerging);
                    std::vector<uint> text;
                    std::vector<int> gaps;
                    for (int i = staffLength(staffRandom); i > 0; --i) {
                        text.push_back(kDigits[digit(staffRandom)].unicode());
                        gaps.push_back(size / 2 + 8);
                    }
                    Line line = Draw(font, text, gaps);
                    const std::vector<qn::CRect> boxes = InkBoxes(line, text.size());
                    int height = 0;
                    for (const qn::CRect& b : boxes)
                        height = std::max<int>(height, b.bottom - b.top);
                    if (height == 0)
                        continue;
                    StaffGeometry g;
                    g.spacing = std::max(3, static_cast<int>(std::lround(spacingOf(staffRandom) * height)));
                    g.thickness = thicknessOf(staffRandom);
                    g.margin = marginOf(staffRandom);
                    // The first line anywhere in one space above the tallest
                    // box's top, moved on until a line crosses the boxes.
                    int top = line.height;
                    int bottom = 0;
                    for (const qn::CRect& b : boxes)
                        if (b.right > b.left) {
                            top = std::min<int>(top, b.top);
                            bottom = std::max<int>(bottom, b.bottom);
                        }
                    g.phase = top - std::uniform_int_distribution<int>(0, g.spacing - 1)(staffRandom);
                    while (!LineCrosses(g, top + 1, bottom - 1))
                        g.phase += 1;
                    DrawStaffLines(line, g);
                    if (degraded == 1)
                        Degrade(line, staffRandom);
                    else if (degraded == 2)
                        ScanDegrade(line, staffRandom);
                    const std::vector<qn::CRect> found = degraded == 0 ? boxes : InkBoxes(line, text.size());
                    const QString meta = QString("%1\t%2\t%3\t%4\t%5")
                                             .arg(family, style)
                                             .arg(italic ? 1 : 0)
                                             .arg(degraded)
                                             .arg(size);
                    writer.RectRows(line, text, found, g.margin, meta);
                }
        }
    }

    // Pieces of the music font: all junk.
    const QString musicFont = parser.value("music-font");
    if (!musicFont.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(musicFont);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            QRawFont raw(musicFont, 40);
            QVector<uint> glyphs;
            for (uint c = 0x20; c < 0x10000; ++c)
                if (raw.supportsCharacter(c) && !(musicDigits && IsMusicDigit(c)))
                    glyphs.push_back(c);
            std::uniform_int_distribution<int> which(0, std::max(0, glyphs.size() - 1));
            for (int n = 0; n < 20 * lines && !glyphs.isEmpty(); ++n) {
                QFont font(families.front());
                font.setPixelSize(sizeOf(random));
                std::vector<uint> text;
                std::vector<int> gaps;
                for (int i = 0; i < 12; ++i) {
                    text.push_back(glyphs[which(random)]);
                    gaps.push_back(4);
                }
                Line line = Draw(font, text, gaps);
                if (n % 2 == 1)
                    Degrade(line, random);
                writer.Rows(line, text, QString("music\tRegular\t0\t%1\t%2").arg(n % 2).arg(font.pixelSize()), true);
            }
            // The music font's digits (rest counts, endings, time signatures):
            // clean, degraded and scanned in turn.
            std::uniform_int_distribution<int> lengthOfDigits(1, 6);
            for (int n = 0; n < musicDigitLines; ++n) {
                const int size = sizeOf(random);
                QFont font(families.front());
                font.setPixelSize(size);
                font.setStyleStrategy(QFont::NoFontMerging);
                std::vector<uint> text;
                std::vector<int> gaps;
                for (int i = lengthOfDigits(random); i > 0; --i) {
                    text.push_back(kMusicDigitZero + static_cast<uint>(digit(random)));
                    gaps.push_back(touching(random) ? -static_cast<int>(size / 8) - 1 : 2 + size / 10);
                }
                Line line = Draw(font, text, gaps);
                const int kind = n % 3;
                if (kind == 1)
                    Degrade(line, random);
                else if (kind == 2)
                    ScanDegrade(line, random);
                writer.Rows(line, text, QString("music\tRegular\t0\t%1\t%2").arg(kind).arg(size), false);
            }
        }
    }
    out.flush();
    return file.error() == QFile::NoError ? 0 : 1;
}
