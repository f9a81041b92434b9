// Draws the symbol palette's button icons from the music font and writes
// them as SVG files, the resource list that bundles them and the block of
// the bitmap table that registers them.
//
//   MakePaletteIcons [--sheet contact-sheet.png [--only id,id,...]]
//
// Run from the build tree (see tools/palette/README.md); the files go to the
// source tree given at build time.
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

QString Qrc(const std::vector<IconDescription>& icons)
{
    QString text;
    QTextStream out(&text);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/palette\">\n";
    out << "    <file alias=\"README.txt\">palette/README.txt</file>\n";
    for (const IconDescription& icon : icons)
        out << "    <file alias=\"icons/" << FileName(icon) << "\">palette/icons/" << FileName(icon) << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    return text;
}

QString Table(const std::vector<IconDescription>& icons)
{
    QString text;
    QTextStream out(&text);
    for (const IconDescription& icon : icons)
        out << "    {" << icon.command << ", \":/palette/icons/" << FileName(icon) << "\"},  // " << icon.name
            << "\n";
    return text;
}

// Replaces the lines between the table's begin and end markers.
bool ReplaceTableBlock(const QString& path, const QString& block)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString begin = QStringLiteral("    // Palette icons (written by tools/palette/MakePaletteIcons).\n");
    const QString end = QStringLiteral("    // End of the palette icons.\n");
    const int from = text.indexOf(begin);
    const int to = text.indexOf(end);
    if (from < 0 || to < from)
        return false;
    const int start = from + begin.size();
    return WriteText(path, text.left(start) + block + text.mid(to));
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
    const QString iconDir = SourcePath("resources/palette/icons");
    QDir().mkpath(iconDir);
    for (const IconDescription& icon : icons) {
        if (!WriteSvg(icon, QDir(iconDir).filePath(FileName(icon)))) {
            std::fprintf(stderr, "could not write the icon of %d\n", icon.command);
            return 1;
        }
    }
    if (!WriteText(SourcePath("resources/palette.qrc"), Qrc(icons)) ||
        !ReplaceTableBlock(SourcePath("Source/UIResources/BitmapTable.cpp"), Table(icons))) {
        std::fprintf(stderr, "could not write the resource list or the table\n");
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
    std::printf("%zu icons written to %s\n", icons.size(), qPrintable(iconDir));
    return 0;
}
