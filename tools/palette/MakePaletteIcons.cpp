// Draws the symbol palette's pictures from the music font and writes them
// as SVG files under resources/icons/palettes/: for every row of the bitmap
// table under :/icons/palettes/, the picture of the row's tool in the row's
// series and ink (the icons bundle lists them through
// tools/bitmaps/make-icons-qrc); and the score editor's cursors with the
// resource list that bundles them.
//
//   MakePaletteIcons [--sheets folder] [--cursor-sheet cursors.png]
//
// Run from the build tree (see tools/palette/README.md); the files go to the
// source tree given at build time.
#include "PaletteCursors.h"
#include "PaletteIcons.h"

#include "UIResources/BitmapTable.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgGenerator>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <map>
#include <set>

namespace {

using qn::palette::CursorDescription;
using qn::palette::IconDescription;

constexpr double kMargin = 2.0;
constexpr const char* kRoot = ":/icons/palettes/";

QString SourcePath(const char* relative)
{
    return QDir(QStringLiteral(QN_SOURCE_DIR)).filePath(QString::fromLatin1(relative));
}

// One file to write: a row of the bitmap table under :/icons/palettes/.
struct Picture
{
    int id;
    QString file;          // the path under resources/icons/palettes/
    const IconDescription* icon;  // null: an empty picture
    bool small;            // the 30 x 30 "_ls" series
    QString ink;           // "color", "white" or "grey"
};

QColor InkOf(const QString& ink)
{
    if (ink == QLatin1String("white"))
        return QColor(QString::fromLatin1(qn::palette::kWhiteInk));
    if (ink == QLatin1String("grey"))
        return QColor(QString::fromLatin1(qn::palette::kGreyInk));
    return QColor(QString::fromLatin1(qn::palette::kColorInk));
}

QSize CanvasOf(const Picture& picture)
{
    if (picture.icon == nullptr)
        return picture.file.contains(QLatin1String("large")) ? qn::palette::kTallCanvas : qn::palette::kSquareCanvas;
    return picture.small ? qn::palette::kSquareCanvas : picture.icon->size;
}

// The pictures of the table's palette rows.  Every row that expects a file
// has a drawing; a row marked as having none gets one when its tool has a
// drawing, and otherwise stays without a file.
bool PalettePictures(std::vector<Picture>& pictures)
{
    std::map<QString, const IconDescription*> byStem;
    std::set<int> commands;
    for (const IconDescription& icon : qn::palette::PaletteIcons()) {
        if (!commands.insert(icon.command).second) {
            std::fprintf(stderr, "command %d has two drawings\n", icon.command);
            return false;
        }
        if (icon.stem != nullptr && !byStem.emplace(QString::fromLatin1(icon.stem), &icon).second) {
            std::fprintf(stderr, "stem %s has two drawings\n", icon.stem);
            return false;
        }
    }
    const QRegularExpression svg(QStringLiteral("^(.+?)(_ls)?_(color|white|grey)\\.svg$"));
    std::size_t count = 0;
    const qn::CBitmapList::Row* rows = qn::CBitmapList::Rows(&count);
    std::set<QString> drawnStems;
    for (std::size_t i = 0; i < count; ++i) {
        const qn::CBitmapList::Row& row = rows[i];
        const QString path = QString::fromLatin1(row.path);
        if (row.map != qn::CBitmapList::kBitmap || !path.startsWith(QLatin1String(kRoot)))
            continue;
        const QString file = path.mid(static_cast<int>(qstrlen(kRoot)));
        if (file.endsWith(QLatin1String(".png"))) {
            pictures.push_back({row.id, file, nullptr, false, QString()});
            continue;
        }
        const QRegularExpressionMatch match = svg.match(file);
        const auto found = match.hasMatch() ? byStem.find(match.captured(1)) : byStem.end();
        if (found == byStem.end()) {
            if (row.picture == qn::CBitmapList::kPicture) {
                std::fprintf(stderr, "row %d (%s) has no drawing\n", row.id, row.path);
                return false;
            }
            continue;
        }
        drawnStems.insert(found->first);
        pictures.push_back({row.id, file, found->second, !match.captured(2).isEmpty(), match.captured(3)});
    }
    for (const auto& [stem, icon] : byStem) {
        if (drawnStems.count(stem) == 0) {
            std::fprintf(stderr, "the drawing of %s names no row\n", icon->stem);
            return false;
        }
    }
    return true;
}

bool WriteText(const QString& path, const QString& text);

// The generator gives the size in millimetres; the icons are pixel images.
QString SizeInPixels(QString text, const QSize& size)
{
    const QRegularExpression sizes(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    return text.replace(sizes, QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()));
}

bool WritePicture(const Picture& picture, const QString& dir)
{
    const QString path = QDir(dir).filePath(picture.file);
    QDir().mkpath(QFileInfo(path).path());
    const QSize canvas = CanvasOf(picture);
    if (picture.icon == nullptr) {
        QImage empty(canvas, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && empty.save(&file, "PNG") && file.commit();
    }
    const IconDescription& icon = *picture.icon;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(canvas);
        generator.setViewBox(QRect(QPoint(0, 0), canvas));
        generator.setTitle(QString::fromLatin1(icon.name));
        generator.setDescription(QStringLiteral("Quillatone palette icon: %1, %2 series, %3 ink")
                                     .arg(QString::fromLatin1(icon.stem),
                                          picture.small ? QStringLiteral("small-button") : QStringLiteral("first"),
                                          picture.ink));
        qn::palette::Sketch sketch(icon.staffSpace);
        (picture.small && icon.small ? icon.small : icon.draw)(sketch);
        sketch.Paint(&generator, canvas.width(), canvas.height(), kMargin, InkOf(picture.ink));
    }
    return WriteText(path, SizeInPixels(QString::fromUtf8(bytes), canvas));
}

// Writes through a temporary file so that a failed run leaves the old one.
bool WriteText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString Qrc(const std::vector<CursorDescription>& cursors)
{
    QString text;
    QTextStream out(&text);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/palette\">\n";
    out << "    <file alias=\"README.txt\">palette/README.txt</file>\n";
    out << "</qresource>\n<qresource prefix=\"/cursors/palettes\">\n";
    for (const CursorDescription& cursor : cursors)
        if (cursor.draw)
            out << "    <file alias=\"" << cursor.file << "\">palette/cursors/" << cursor.file << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    return text;
}

bool WriteCursors(const std::vector<CursorDescription>& cursors, const QString& dir)
{
    for (const CursorDescription& cursor : cursors) {
        if (!cursor.draw)
            continue;
        QPoint hotSpot;
        const QImage image = cursor.draw(hotSpot);
        QSaveFile file(QDir(dir).filePath(cursor.file));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(qn::palette::CursorFileBytes(image, hotSpot));
        if (!file.commit())
            return false;
    }
    return true;
}

// The grounds the pictures are seen on: the light theme's palette bar,
// button and pressed tab, and the dark theme's.
const QColor kGrounds[] = {QColor(0xec, 0xec, 0xec), QColor(0xcc, 0xcc, 0xcc), QColor(0x0b, 0x74, 0xc3),
                           QColor(0x3a, 0x3a, 0x3a), QColor(0x2e, 0x2e, 0x2e), QColor(0x21, 0x21, 0x21)};

// The colours of a sheet: every ink blended into every ground in eight
// steps, and the labels' black on white, so that a sheet keeps its colours
// in a small indexed file.
QVector<QRgb> SheetColours()
{
    QVector<QRgb> colours;
    std::vector<QColor> grounds(std::begin(kGrounds), std::end(kGrounds));
    grounds.push_back(Qt::white);
    for (const QColor& ground : grounds) {
        for (const char* name : {qn::palette::kColorInk, qn::palette::kWhiteInk, qn::palette::kGreyInk}) {
            const QColor ink(QString::fromLatin1(name));
            for (int step = 0; step <= 8; ++step) {
                const auto mix = [&](int a, int b) { return (a * (8 - step) + b * step + 4) / 8; };
                const QRgb colour = qRgb(mix(ground.red(), ink.red()), mix(ground.green(), ink.green()),
                                         mix(ground.blue(), ink.blue()));
                if (!colours.contains(colour))
                    colours.push_back(colour);
            }
        }
    }
    return colours;
}

// One sheet per folder: a line per tool, and on each of the six grounds its
// colour, white and grey pictures, first series then "_ls" series, twice
// their size, read back from the written files.
bool WriteSheets(const std::vector<Picture>& pictures, const QString& iconDir, const QString& sheetDir)
{
    constexpr int kZoom = 2;
    constexpr int kGap = 4;
    constexpr int kLabel = 150;
    std::map<QString, std::vector<const IconDescription*>> families;
    std::map<const IconDescription*, std::map<std::pair<bool, QString>, QString>> files;
    for (const Picture& picture : pictures) {
        if (picture.icon == nullptr)
            continue;
        const QString stem = QString::fromLatin1(picture.icon->stem);
        const QString family = stem.contains(QLatin1Char('/')) ? stem.section(QLatin1Char('/'), 0, 0)
                                                               : QStringLiteral("PaletteBars");
        auto& members = families[family];
        if (std::find(members.begin(), members.end(), picture.icon) == members.end())
            members.push_back(picture.icon);
        files[picture.icon][{picture.small, picture.ink}] = QDir(iconDir).filePath(picture.file);
    }
    for (auto& [family, icons] : families)
        std::sort(icons.begin(), icons.end(), [](const IconDescription* a, const IconDescription* b) {
            return qstrcmp(a->stem, b->stem) < 0;
        });
    const QString inks[] = {QStringLiteral("color"), QStringLiteral("white"), QStringLiteral("grey")};
    QDir().mkpath(sheetDir);
    for (const auto& [family, icons] : families) {
        int canvasWidth = 30;
        int canvasHeight = 30;
        for (const IconDescription* icon : icons) {
            canvasWidth = std::max(canvasWidth, icon->size.width());
            canvasHeight = std::max(canvasHeight, icon->size.height());
        }
        const int firstWidth = 3 * (canvasWidth * kZoom + kGap);
        const int smallWidth = 3 * (30 * kZoom + kGap);
        const int groundWidth = firstWidth + smallWidth + 2 * kGap;
        const int lineHeight = canvasHeight * kZoom + 2 * kGap;
        QImage sheet(kLabel + 6 * groundWidth, 20 + static_cast<int>(icons.size()) * lineHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 14, family + QStringLiteral(": colour, white, grey; first series, then 30 x 30"));
        for (int g = 0; g < 6; ++g)
            painter.fillRect(kLabel + g * groundWidth, 20, groundWidth, sheet.height() - 20, kGrounds[g]);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const IconDescription* icon = icons[i];
            const int y = 20 + static_cast<int>(i) * lineHeight + kGap;
            painter.setPen(Qt::black);
            painter.drawText(QRect(4, y, kLabel - 8, lineHeight - 2 * kGap), Qt::AlignVCenter | Qt::TextWordWrap,
                             QString::fromLatin1(icon->stem).section(QLatin1Char('/'), -1) + QLatin1Char(' ') +
                                 QString::fromLatin1(icon->name));
            for (int g = 0; g < 6; ++g) {
                int x = kLabel + g * groundWidth + kGap;
                for (bool small : {false, true}) {
                    const QSize size = small ? qn::palette::kSquareCanvas : icon->size;
                    for (const QString& ink : inks) {
                        const auto file = files[icon].find({small, ink});
                        if (file != files[icon].end()) {
                            QSvgRenderer renderer(file->second);
                            const double top = y + (canvasHeight - size.height()) * kZoom / 2.0;
                            renderer.render(&painter, QRectF(x, top, size.width() * kZoom, size.height() * kZoom));
                        }
                        x += (small ? 30 : canvasWidth) * kZoom + kGap;
                    }
                    x += 2 * kGap;
                }
            }
        }
        painter.end();
        if (!sheet.convertToFormat(QImage::Format_Indexed8, SheetColours(), Qt::ThresholdDither)
                 .save(QDir(sheetDir).filePath(QStringLiteral("palette-") + family + QStringLiteral(".png"))))
            return false;
    }
    return true;
}

// Every cursor file read back, at three times its size on a grey ground,
// with its hot spot marked by a red cross.
bool WriteCursorSheet(const std::vector<CursorDescription>& cursors, const QString& cursorDir, const QString& path)
{
    constexpr int kZoom = 3;
    constexpr int kCell = 32 * kZoom + 16;
    constexpr int kRowHeight = 32 * kZoom + 24;
    constexpr int kColumns = 12;
    const int rows = (static_cast<int>(cursors.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, rows * kRowHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        const CursorDescription& cursor = cursors[i];
        const int x = static_cast<int>(i % kColumns) * kCell + 8;
        const int y = static_cast<int>(i / kColumns) * kRowHeight + 4;
        const QRect target(x, y, 32 * kZoom, 32 * kZoom);
        painter.fillRect(target, QColor(0xb0, 0xb8, 0xc0));
        QFile file(QDir(cursorDir).filePath(cursor.file));
        if (cursor.draw && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            const QImage image = QImage::fromData(bytes, "CUR");
            painter.drawImage(target, image);
            const int hx = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
            const int hy = static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8);
            const QPoint hot(x + hx * kZoom + kZoom / 2, y + hy * kZoom + kZoom / 2);
            painter.setPen(Qt::red);
            painter.drawLine(hot - QPoint(4, 0), hot + QPoint(4, 0));
            painter.drawLine(hot - QPoint(0, 4), hot + QPoint(0, 4));
        }
        painter.setPen(Qt::black);
        painter.drawText(x, y + 32 * kZoom + 11, cursor.file.left(20));
    }
    painter.end();
    return sheet.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!qn::palette::LoadMusicFont(SourcePath("resources/resources/fonts/Orlane12.ttf"))) {
        std::fprintf(stderr, "the music font could not be loaded\n");
        return 1;
    }
    std::vector<Picture> pictures;
    if (!PalettePictures(pictures))
        return 1;
    const QString iconDir = SourcePath("resources/icons/palettes");
    for (const Picture& picture : pictures) {
        if (!WritePicture(picture, iconDir)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(picture.file));
            return 1;
        }
    }
    const std::vector<CursorDescription>& cursors = qn::palette::PaletteCursors();
    std::set<unsigned int> seenCursors;
    for (const CursorDescription& cursor : cursors) {
        for (unsigned int id : cursor.ids) {
            if (!seenCursors.insert(id).second) {
                std::fprintf(stderr, "cursor %u has two files\n", id);
                return 1;
            }
        }
    }
    const QString cursorDir = SourcePath("resources/palette/cursors");
    QDir().mkpath(cursorDir);
    if (!WriteCursors(cursors, cursorDir)) {
        std::fprintf(stderr, "could not write the cursors\n");
        return 1;
    }
    if (!WriteText(SourcePath("resources/palette.qrc"), Qrc(cursors))) {
        std::fprintf(stderr, "could not write the resource list\n");
        return 1;
    }
    const QStringList args = app.arguments();
    const int sheets = args.indexOf(QStringLiteral("--sheets"));
    if (sheets > 0 && sheets + 1 < args.size() && !WriteSheets(pictures, iconDir, args.at(sheets + 1))) {
        std::fprintf(stderr, "could not write the contact sheets\n");
        return 1;
    }
    const int cursorSheet = args.indexOf(QStringLiteral("--cursor-sheet"));
    if (cursorSheet > 0 && cursorSheet + 1 < args.size() &&
        !WriteCursorSheet(cursors, cursorDir, args.at(cursorSheet + 1))) {
        std::fprintf(stderr, "could not write the cursor sheet\n");
        return 1;
    }
    std::printf("%zu pictures written to %s, %zu cursor rows to %s\n", pictures.size(), qPrintable(iconDir),
                cursors.size(), qPrintable(cursorDir));
    return 0;
}
