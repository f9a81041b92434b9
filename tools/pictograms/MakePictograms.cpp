// Draws the program's button pictures (window buttons, tab bar, consoles,
// task window, status bar, chord-frame tools, the keypad) and its marks
// (banners, logos, splash pictures) into the source tree's resources.
//
//   MakePictograms [--sheets folder]
//
// --sheets also writes one contact sheet per family into the folder, every
// picture on the light and dark grounds of the themes (PNG rows also at
// twice their size, as a scale factor of 2 shows them).
#include "Branding.h"
#include "Keypad.h"
#include "Pictures.h"

#include "Dialogs/StepRecording/StepRecKeypad.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>
#include <map>

namespace {

using namespace qn::pictograms;

QString SourcePath(const QString& relative)
{
    return QDir(QStringLiteral(QN_SOURCE_DIR)).filePath(relative);
}

QString IconFile(const QString& resourcePath)
{
    return SourcePath(QStringLiteral("resources/icons/") + resourcePath.mid(QStringLiteral(":/icons/").size()));
}

const QColor kGrounds[] = {QColor(0xEC, 0xEC, 0xEC), QColor(0xCC, 0xCC, 0xCC), QColor(0x0B, 0x74, 0xC3),
                           QColor(0x3A, 0x3A, 0x3A), QColor(0x2E, 0x2E, 0x2E), QColor(0x21, 0x21, 0x21)};

QImage Rendered(const QString& file, const QSize& size, bool png)
{
    if (png)
        return QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// One row per picture: its name, then the picture on each ground at twice
// its size (pictures wider than 60 pixels at their own size), and PNG
// pictures once more at twice their size, smoothly scaled.
bool WriteSheet(const QString& path, const std::vector<const PictureFile*>& files)
{
    int width = 260;
    int height = 8;
    for (const PictureFile* f : files) {
        const int zoom = f->canvas.width() > 60 ? 1 : 2;
        width = std::max(width, 260 + 6 * (f->canvas.width() * zoom + 8) + (f->png ? 2 * f->canvas.width() + 8 : 0));
        height += f->canvas.height() * zoom + 10;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    int y = 4;
    for (const PictureFile* f : files) {
        const int zoom = f->canvas.width() > 60 ? 1 : 2;
        const QImage image = Rendered(IconFile(f->path), f->canvas * zoom, f->png);
        const QImage png = f->png ? QImage(IconFile(f->path)) : QImage();
        const int h = f->canvas.height() * zoom + 6;
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, y, 252, h), Qt::AlignVCenter | Qt::TextWordWrap,
                         QFileInfo(f->path).fileName());
        int x = 260;
        for (const QColor& ground : kGrounds) {
            painter.fillRect(QRect(x, y, f->canvas.width() * zoom + 6, h), ground);
            painter.drawImage(QRect(x + 3, y + 3, f->canvas.width() * zoom, f->canvas.height() * zoom),
                              f->png ? png : image);
            x += f->canvas.width() * zoom + 8;
        }
        if (f->png) {
            painter.fillRect(QRect(x, y, f->canvas.width() * 2 + 6, h), kGrounds[0]);
            painter.drawImage(QPointF(x + 3, y + 3), png.scaled(f->canvas * 2, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
        }
        y += h + 4;
    }
    painter.end();
    return sheet.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!qn::palette::LoadMusicFont(SourcePath(QStringLiteral("resources/resources/fonts/Orlane12.ttf")))) {
        std::fprintf(stderr, "the music font could not be loaded\n");
        return 1;
    }
    std::vector<QString> missing;
    const std::vector<PictureFile> files = PictureFiles(&missing);
    const QString keypadPath = QStringLiteral(":/icons/other/StepRec.png");
    int written = 0;
    for (const PictureFile& f : files) {
        const QString file = IconFile(f.path);
        QDir().mkpath(QFileInfo(file).path());
        Pictogram p(f.canvas, f.design);
        f.draw(p);
        const bool ok = f.png ? p.WritePng(file, f.inks) : p.WriteSvg(file, f.title, f.inks);
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
        ++written;
    }
    for (const QString& path : missing) {
        if (path == keypadPath)
            continue;
        std::fprintf(stderr, "no drawing for %s\n", qPrintable(path));
        return 1;
    }
    Pictogram keypad(QSize(qn::kStepRecPictureWidth, qn::kStepRecPictureHeight));
    DrawKeypad(keypad);
    if (!keypad.WritePng(IconFile(keypadPath), KeypadInks())) {
        std::fprintf(stderr, "could not write the keypad\n");
        return 1;
    }
    for (const BrandPicture& b : BrandPictures()) {
        const QString file = SourcePath(b.file);
        QDir().mkpath(QFileInfo(file).path());
        Pictogram p(b.size);
        b.draw(p);
        if (!p.WritePng(file, b.inks)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
    }
    const QStringList args = app.arguments();
    const int sheets = args.indexOf(QStringLiteral("--sheets"));
    if (sheets > 0 && sheets + 1 < args.size()) {
        std::map<QString, std::vector<const PictureFile*>> families;
        for (const PictureFile& f : files)
            families[f.family].push_back(&f);
        for (const auto& [family, members] : families) {
            QString name = family;
            name.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (name.endsWith(QLatin1Char('-')))
                name.chop(1);
            if (!WriteSheet(QDir(args.at(sheets + 1)).filePath(QStringLiteral("pictures-") + name + ".png"), members)) {
                std::fprintf(stderr, "could not write the sheet of %s\n", qPrintable(family));
                return 1;
            }
        }
    }
    std::printf("%d pictures, the keypad and %zu marks written\n", written, BrandPictures().size());
    return 0;
}
