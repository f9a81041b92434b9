#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "vireo/TiffRW.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include <poppler/qt5/poppler-qt5.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>
#include <mutex>

namespace qn {

namespace {

constexpr unsigned int kCapsLockMask = 0x400;
// A page side above this many pixels (about 67 inches) or a page of more
// than this many pixels is refused rather than allocated.
constexpr int kMaxPageSide = 20000;
constexpr long long kMaxPagePixels = 200LL * 1000 * 1000;

// The whole file, read by its name's bytes; empty when it cannot be read.
QByteArray ReadWholeFile(const std::string& path)
{
    QFile file;
    if (!OpenFileForReading(file, path.c_str()))
        return QByteArray();
    return file.readAll();
}

QString PageSizeError(int page, int width, int height)
{
    return QString("PDF page %1 is %2 x %3 pixels at 300 dpi: too large to render").arg(page + 1).arg(width).arg(height);
}

bool PageSizeAcceptable(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPageSide && height <= kMaxPageSide &&
           static_cast<long long>(width) * height <= kMaxPagePixels;
}

using PopplerDocument = std::unique_ptr<Poppler::Document>;

// The document of the file, ready to render; null with the reason when it
// cannot be read or is locked.
PopplerDocument LoadPdf(const std::string& pdfPath, QString* error)
{
    const QString pdfName = FileNameToQString(pdfPath.c_str());
    PopplerDocument document(Poppler::Document::loadFromData(ReadWholeFile(pdfPath)));
    if (!document) {
        *error = QString("Cannot read the PDF file %1").arg(pdfName);
        return nullptr;
    }
    if (document->isLocked()) {
        *error = QString("The PDF file %1 is locked").arg(pdfName);
        return nullptr;
    }
    return document;
}

// Every page sized, so that a page too large to render is found before
// anything is rendered or written.
PdfPagesMeasure MeasureDocument(const Poppler::Document& document)
{
    PdfPagesMeasure measure;
    const int pageCount = document.numPages();
    // A page tree that is empty or names pages it does not hold reads as
    // none: there is nothing to convert.
    if (pageCount <= 0) {
        measure.error = QString("The PDF file holds no page that can be read: its list of pages is empty or "
                                "damaged");
        return measure;
    }
    for (int i = 0; i < pageCount; ++i) {
        std::unique_ptr<Poppler::Page> page(document.page(i));
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        const int width = PdfPointsToPixels300(points.width());
        const int height = PdfPointsToPixels300(points.height());
        if (!page || !PageSizeAcceptable(width, height)) {
            measure.error = PageSizeError(i, width, height);
            return measure;
        }
        measure.greyBytes += static_cast<long long>(width) * height;
    }
    measure.pages = pageCount;
    measure.ok = true;
    return measure;
}

PdfToTiffResult Fail(PdfToTiffResult result, const QString& error)
{
    result.ok = false;
    result.error = error;
    return result;
}

} // namespace

namespace {

unsigned int CapsLockOf(Display* display)
{
    XkbStateRec state{};
    const bool locked = XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
    return locked ? kCapsLockMask : 0;
}

} // namespace

unsigned int IsCapslockOn()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    // Asked whenever a staff is drawn: one connection to the default display
    // is kept for the run (opening one costs a round of the X protocol), and
    // the state is asked of the server each time.
    static std::mutex guard;
    static Display* display = nullptr;
    static bool tried = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (!tried) {
        tried = true;
        display = XOpenDisplay(nullptr);
    }
    return display != nullptr ? CapsLockOf(display) : 0;
}

unsigned int CapsLockOnDisplay(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return 0;
    const unsigned int locked = CapsLockOf(display);
    XCloseDisplay(display);
    return locked;
}

bool IsPaletteDark()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

int DesktopColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // The value comes as a variant, which may hold another variant.
    QVariant value = reply.arguments().constFirst();
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok && (scheme == 1 || scheme == 2) ? static_cast<int>(scheme) : 0;
}

bool DarkModeFrom(const char* themeVariable, int colorScheme, bool darkPalette)
{
    if (themeVariable != nullptr) {
        const QByteArray wanted = QByteArray(themeVariable).trimmed().toLower();
        if (wanted == "dark")
            return true;
        if (wanted == "light")
            return false;
    }
    if (colorScheme == 1 || colorScheme == 2)
        return colorScheme == 1;
    return darkPalette;
}

bool IsInDarkMode()
{
    static const bool dark = [] {
        const QByteArray variable = qgetenv("QN_THEME");
        const char* wanted = variable.isEmpty() ? nullptr : variable.constData();
        // The bus is asked only when the variable decides nothing.
        const bool decided = wanted != nullptr && DarkModeFrom(wanted, 0, false) != DarkModeFrom(wanted, 0, true);
        return DarkModeFrom(wanted, decided ? 0 : DesktopColorScheme(), IsPaletteDark());
    }();
    return dark;
}

void DisableAutomaticWindowTabbing()
{
}

QImage RenderPdfPageGrey300(const Poppler::Page& page, int width, int height)
{
    const QImage rendered = page.renderToImage(300.0, 300.0, 0, 0, width, height);
    if (rendered.isNull())
        return {};
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, rendered);
    }
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

int PdfPointsToPixels300(double points)
{
    constexpr float kScale = 300.0f / 72.0f;  // 4.166666507720947
    return static_cast<int>(points * static_cast<double>(kScale));
}

PdfToTiffResult ConvertPdfToTiff(const std::string& pdfPath, const std::string& tiffPath, const ProgressSink& progress)
{
    PdfToTiffResult result;
    const QString pdfName = FileNameToQString(pdfPath.c_str());
    QString error;
    const PopplerDocument document = LoadPdf(pdfPath, &error);
    if (!document)
        return Fail(result, error);
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);

    const PdfPagesMeasure measure = MeasureDocument(*document);
    if (!measure.ok)
        return Fail(result, measure.error);
    const int pageCount = measure.pages;

    const QString tiffName = FileNameToQString(tiffPath.c_str());
    CFileBeside target(tiffPath.c_str());
    if (!target.IsOpen())
        return Fail(result, QString("Cannot write beside the TIFF file %1").arg(tiffName));
    {
        vireo::TiffRW tiff(target.Path().c_str(), vireo::TiffRW::Write);
        if (!tiff.IsOpen())
            return Fail(result, QString("Cannot create the TIFF file %1").arg(tiffName));
        std::unique_ptr<ScopedSubprocess> range;
        if (progress.IsSet())
            range = std::make_unique<ScopedSubprocess>(progress, pageCount);
        for (int i = 0; i < pageCount; ++i) {
            // A stop asked for between pages leaves the target as it was.
            if (progress.WasCancel()) {
                result.cancelled = true;
                return Fail(result, QString("The conversion of %1 was stopped").arg(pdfName));
            }
            std::unique_ptr<Poppler::Page> page(document->page(i));
            const QSizeF points = page->pageSizeF();
            const int width = PdfPointsToPixels300(points.width());
            const int height = PdfPointsToPixels300(points.height());
            const QImage grey = RenderPdfPageGrey300(*page, width, height);
            if (grey.isNull())
                return Fail(result, QString("Cannot render PDF page %1").arg(i + 1));
            const vireo::TiffRW::Info info(width, height, vireo::TiffRW::Gray8MinIsBlack, 5, 300.0f, 300.0f);
            if (!tiff.WriteImage(grey.constBits(), info, grey.bytesPerLine() - width, false))
                return Fail(result, QString("Cannot write page %1 to the TIFF file %2").arg(i + 1).arg(tiffName));
            ++result.pages;
            progress.Step(1);
        }
        // A stop asked for while the last page rendered is a stop too.
        if (progress.WasCancel()) {
            result.cancelled = true;
            return Fail(result, QString("The conversion of %1 was stopped").arg(pdfName));
        }
    }
    if (!target.Commit())
        return Fail(result, QString("Cannot replace the TIFF file %1").arg(tiffName));
    result.ok = true;
    return result;
}

PdfPagesMeasure MeasurePdfPages(const std::string& pdfPath)
{
    PdfPagesMeasure measure;
    const PopplerDocument document = LoadPdf(pdfPath, &measure.error);
    return document ? MeasureDocument(*document) : measure;
}

bool ConvertPdf2TiffMac(const std::string& pdfPath, const std::string& tiffPath, ProgressSink progress)
{
    const PdfToTiffResult result = ConvertPdfToTiff(pdfPath, tiffPath, progress);
    if (!result.ok)
        qWarning().noquote() << result.error;
    return result.ok;
}

} // namespace qn
