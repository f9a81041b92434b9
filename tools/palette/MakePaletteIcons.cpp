// Draws the symbol palette's button icons from the music font and writes
// them as SVG files (the interim pictures of the icons bundle, listed by
// tools/bitmaps/make-icons-qrc), and the score editor's cursors with the
// resource list that bundles them.
//
//   MakePaletteIcons [--sheet contact-sheet.png [--only id,id,...]] [--cursor-sheet cursors.png]
//
// Run from the build tree (see tools/palette/README.md); the files go to the
// source tree given at build time.
#include "PaletteCursors.h"
#include "PaletteIcons.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgGenerator>
#include <QtSvg/QSvgRenderer>

#include <cstdio>
#include <set>

namespace {

using qn::palette::CursorDescription;
using qn::palette::IconDescription;

constexpr double kMargin = 2.0;

QString SourcePath(const char* relative)
{
    return QDir(QStringLiteral(QN_SOURCE_DIR)).filePath(QString::fromLatin1(relative));
}

QString FileName(const IconDescription& icon)
{
    return QString::number(icon.command) + QStringLiteral(".svg");
}

bool WriteText(const QString& path, const QString& text);
bool SizeInPixels(const QString& path, const QSize& size);

bool WriteSvg(const IconDescription& icon, const QString& path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(icon.size);
    generator.setViewBox(QRect(QPoint(0, 0), icon.size));
    generator.setTitle(QString::fromLatin1(icon.name));
    generator.setDescription(QStringLiteral("Quillatone palette icon"));
    qn::palette::Sketch sketch(icon.staffSpace);
    icon.draw(sketch);
    sketch.Paint(&generator, icon.size.width(), icon.size.height(), kMargin);
    return SizeInPixels(path, icon.size);
}

// The generator gives the size in millimetres; the icons are pixel images.
bool SizeInPixels(const QString& path, const QSize& size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QRegularExpression sizes(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    text.replace(sizes, QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()));
    return WriteText(path, text);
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

// Every icon at three times its size on a light grey ground, in rows.
bool WriteSheet(const std::vector<IconDescription>& icons, const QString& iconDir, const QString& path)
{
    constexpr int kZoom = 3;
    constexpr int kCell = 69 * kZoom + 12;
    constexpr int kRowHeight = 46 * kZoom + 22;
    constexpr int kColumns = 8;
    const int rows = (static_cast<int>(icons.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, rows * kRowHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const IconDescription& icon = icons[i];
        const int x = static_cast<int>(i % kColumns) * kCell + 6;
        const int y = static_cast<int>(i / kColumns) * kRowHeight + 4;
        const QRect target(x, y, icon.size.width() * kZoom, icon.size.height() * kZoom);
        painter.fillRect(target, Qt::white);
        QSvgRenderer renderer(QDir(iconDir).filePath(FileName(icon)));
        renderer.render(&painter, target);
        painter.setPen(Qt::black);
        painter.drawText(x, y + 46 * kZoom + 14, QString::number(icon.command) + QLatin1Char(' ') +
                                                     QString::fromLatin1(icon.name).left(22));
    }
    painter.end();
    return sheet.save(path);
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
    const std::vector<IconDescription>& icons = qn::palette::PaletteIcons();
    std::set<int> seen;
    for (const IconDescription& icon : icons) {
        if (!seen.insert(icon.command).second) {
            std::fprintf(stderr, "command %d has two icons\n", icon.command);
            return 1;
        }
    }
    const QString iconDir = SourcePath("resources/icons/interim/palette");
    QDir().mkpath(iconDir);
    for (const IconDescription& icon : icons) {
        if (!WriteSvg(icon, QDir(iconDir).filePath(FileName(icon)))) {
            std::fprintf(stderr, "could not write the icon of %d\n", icon.command);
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
    const int sheet = args.indexOf(QStringLiteral("--sheet"));
    const int only = args.indexOf(QStringLiteral("--only"));
    std::vector<IconDescription> shown;
    for (const IconDescription& icon : icons) {
        if (only < 0 || only + 1 >= args.size() ||
            args.at(only + 1).split(QLatin1Char(',')).contains(QString::number(icon.command)))
            shown.push_back(icon);
    }
    if (sheet > 0 && sheet + 1 < args.size() && !WriteSheet(shown, iconDir, args.at(sheet + 1))) {
        std::fprintf(stderr, "could not write the contact sheet\n");
        return 1;
    }
    const int cursorSheet = args.indexOf(QStringLiteral("--cursor-sheet"));
    if (cursorSheet > 0 && cursorSheet + 1 < args.size() &&
        !WriteCursorSheet(cursors, cursorDir, args.at(cursorSheet + 1))) {
        std::fprintf(stderr, "could not write the cursor sheet\n");
        return 1;
    }
    std::printf("%zu icons written to %s, %zu cursor rows to %s\n", icons.size(), qPrintable(iconDir),
                cursors.size(), qPrintable(cursorDir));
    return 0;
}
