#include "Mac/MacOthers/System/MacPlatformGlue.h"
#include "Mac/MacOthers/System/QNQtMacCocoaViewContainer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <tiffio.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qn {
namespace {

using test::Utf8;

// Counts what a conversion reports, as a progress interface sees it.
struct RecordingProgress
{
    void BeginSubproces(int count) { begun.push_back(count); ++depth; }
    void Step(int count) { steps += count; stepsInsideRange += depth > 0 ? count : 0; }
    void EndSubproces() { ++ended; --depth; }

    std::vector<int> begun;
    int steps = 0;
    int stepsInsideRange = 0;
    int ended = 0;
    int depth = 0;
};

struct TiffPage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t compression = 0;
    uint16_t photometric = 0;
    float xResolution = 0;
    float yResolution = 0;
    std::vector<unsigned char> firstRow;
    std::vector<unsigned char> lastRow;
};

std::vector<TiffPage> ReadTiff(const QString& path)
{
    std::vector<TiffPage> pages;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tiff == nullptr)
        return pages;
    do {
        TiffPage page;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
        TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &page.bits);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &page.compression);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &page.xResolution);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &page.yResolution);
        std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tiff)));
        for (uint32_t y = 0; y < page.height; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) < 0)
                break;
            if (y == 0)
                page.firstRow = row;
            if (y + 1 == page.height)
                page.lastRow = row;
        }
        pages.push_back(page);
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// A PDF with one page per size; the first page's top-left quarter is black.
void WritePdf(const QString& path, const std::vector<QPageSize>& sizes)
{
    QPdfWriter writer(path);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(sizes.front());
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 2), Qt::black);
    for (size_t i = 1; i < sizes.size(); ++i) {
        writer.setPageSize(sizes[i]);
        writer.newPage();
        painter.drawText(QPointF(100, 100), "page");
    }
}

class PdfToTiff : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST(PdfPageSize, ScaleInSinglePrecisionTruncates)
{
    struct Case { double points; int pixels; };
    for (const Case& c : {Case{612, 2549}, Case{792, 3299}, Case{595, 2479}, Case{842, 3508}, Case{72, 299},
                          Case{0, 0}}) {
        EXPECT_EQ(PdfPointsToPixels300(c.points), c.pixels) << c.points;
    }
}

TEST_F(PdfToTiff, PagesBecomeGreyLzwPagesAt300DpiInOrder)
{
    const QString pdf = Path("three.pdf");
    // The last page is one inch square: 72 points fall just short of 300 pixels.
    WritePdf(pdf, {QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4), QPageSize(QSizeF(72, 72), QPageSize::Point)});
    const QString tiff = Path("three.tif");
    RecordingProgress progress;

    EXPECT_TRUE(ConvertPdf2TiffMac(Utf8(pdf), Utf8(tiff), &progress));

    const std::vector<TiffPage> pages = ReadTiff(tiff);
    ASSERT_EQ(pages.size(), 3u);
    const uint32_t sizes[3][2] = {{2549, 3299}, {2479, 3508}, {299, 299}};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].width, sizes[i][0]);
        EXPECT_EQ(pages[i].height, sizes[i][1]);
        EXPECT_EQ(pages[i].bits, 8);
        EXPECT_EQ(pages[i].samples, 1);
        EXPECT_EQ(pages[i].compression, COMPRESSION_LZW);
        EXPECT_EQ(pages[i].photometric, PHOTOMETRIC_MINISBLACK);
        EXPECT_FLOAT_EQ(pages[i].xResolution, 300.0f);
        EXPECT_FLOAT_EQ(pages[i].yResolution, 300.0f);
    }
    // Black where the first page was painted, white paper elsewhere.
    ASSERT_EQ(pages[0].firstRow.size(), 2549u);
    EXPECT_LT(pages[0].firstRow[10], 16);
    EXPECT_EQ(pages[0].firstRow[2540], 255);
    EXPECT_EQ(pages[0].lastRow[10], 255);

    EXPECT_EQ(progress.begun, std::vector<int>{3});
    EXPECT_EQ(progress.stepsInsideRange, 3);
    EXPECT_EQ(progress.ended, 1);
}

TEST_F(PdfToTiff, WorksWithoutProgress)
{
    const QString pdf = Path("one.pdf");
    WritePdf(pdf, {QPageSize(QSizeF(144, 72), QPageSize::Point)});
    EXPECT_TRUE(ConvertPdf2TiffMac(Utf8(pdf), Utf8(Path("one.tif")), nullptr));
    EXPECT_EQ(ReadTiff(Path("one.tif")).size(), 1u);
}

TEST_F(PdfToTiff, UnreadablePdfFailsAndLeavesTheTargetAlone)
{
    const QString garbage = Path("garbage.pdf");
    test::WriteBytes(garbage, "%PDF-1.4 this is not really a PDF");
    const QString existing = Path("existing.tif");
    test::WriteBytes(existing, "good bytes");

    for (const QString& pdf : {Path("missing.pdf"), garbage}) {
        SCOPED_TRACE(pdf.toStdString());
        RecordingProgress progress;
        const PdfToTiffResult result = ConvertPdfToTiff(Utf8(pdf), Utf8(Path("new.tif")), &progress);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(QFile::exists(Path("new.tif")));
        EXPECT_EQ(progress.steps, 0);
        EXPECT_EQ(progress.begun.size(), static_cast<size_t>(progress.ended));

        EXPECT_FALSE(ConvertPdf2TiffMac(Utf8(pdf), Utf8(existing), nullptr));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("good bytes"));
    }
    // Nothing is left behind in the folder but the two inputs.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PdfToTiff, HugePageIsRefusedBeforeAnythingIsAllocatedOrWritten)
{
    const QString pdf = Path("huge.pdf");
    WritePdf(pdf, {QPageSize(QPageSize::A4), QPageSize(QSizeF(14000, 14000), QPageSize::Point)});
    const PdfToTiffResult result = ConvertPdfToTiff(Utf8(pdf), Utf8(Path("huge.tif")));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("page 2")) << result.error.toStdString();
    EXPECT_EQ(result.pages, 0);
    EXPECT_FALSE(QFile::exists(Path("huge.tif")));
}

TEST_F(PdfToTiff, AReplacedTiffKeepsItsPermissionsAndItsLinks)
{
    const QString pdf = Path("one.pdf");
    WritePdf(pdf, {QPageSize(QSizeF(72, 72), QPageSize::Point)});
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("pages"));
    const QString real = Path("pages/scan.tif");
    test::WriteBytes(real, "old scan");
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0644), 0);
    // The user's name for the scan is a link into the pages folder.
    const QString link = Path("scan.tif");
    ASSERT_EQ(symlink("pages/scan.tif", QFile::encodeName(link).constData()), 0);

    EXPECT_TRUE(ConvertPdf2TiffMac(Utf8(pdf), Utf8(link), nullptr));

    struct stat status;
    ASSERT_EQ(lstat(QFile::encodeName(link).constData(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link is kept, the file it names is replaced";
    EXPECT_EQ(ReadTiff(real).size(), 1u);
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(QDir(m_dir.path() + "/pages").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(PdfToTiff, NamesThatAreNotUtf8AreReadAndWrittenAsTheyAre)
{
    test::BytesDir folder;
    const std::string pdf = "partition-\xE9t\xE9.pdf";
    const std::string tiff = "partition-\xE9t\xE9.tif";
    WritePdf(Path("plain.pdf"), {QPageSize(QSizeF(72, 72), QPageSize::Point)});
    ASSERT_EQ(std::rename(QFile::encodeName(Path("plain.pdf")).constData(), folder.FilePath(pdf).c_str()), 0);
    folder.Write(tiff, "old");

    const PdfToTiffResult result = ConvertPdfToTiff(folder.FilePath(pdf), folder.FilePath(tiff));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(folder.Read(tiff).substr(0, 2), "II");
    // No second file under a repaired name.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{pdf, tiff}));
}

TEST_F(PdfToTiff, UnwritableTargetFails)
{
    const QString pdf = Path("one.pdf");
    WritePdf(pdf, {QPageSize(QSizeF(72, 72), QPageSize::Point)});
    EXPECT_FALSE(ConvertPdf2TiffMac(Utf8(pdf), Utf8(Path("no/such/folder/out.tif"))));
}

TEST(PlatformGlue, CapsLockIsOffWithoutAnXServer)
{
    ASSERT_NE(QGuiApplication::platformName(), QLatin1String("xcb"));
    EXPECT_EQ(IsCapslockOn(), 0u);
}

TEST(PlatformGlue, DarkModeFollowsThePalette)
{
    const QPalette saved = QApplication::palette();
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    EXPECT_FALSE(IsPaletteDark());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    EXPECT_TRUE(IsPaletteDark());
    QApplication::setPalette(saved);
}

// QN_THEME first, then the desktop's colour scheme, then the palette.
TEST(PlatformGlue, DarkModeSourcesTable)
{
    const struct {
        const char* variable;
        int scheme;
        bool darkPalette;
        bool dark;
    } cases[] = {
        {"dark", 2, false, true},   {"light", 1, true, false}, {" Dark\n", 0, false, true},
        {"sepia", 1, false, true},  {"sepia", 0, true, true},  {nullptr, 1, false, true},
        {nullptr, 2, true, false},  {nullptr, 0, true, true},  {nullptr, 0, false, false},
        {"", 7, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DarkModeFrom(c.variable, c.scheme, c.darkPalette), c.dark)
            << (c.variable ? c.variable : "(unset)") << " " << c.scheme << " " << c.darkPalette;
}

TEST(PlatformGlue, ViewContainerHostsAndReleasesItsView)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* container = new QNQtMacCocoaViewContainer(&parent);
    EXPECT_EQ(container->parentWidget(), &parent);
    EXPECT_EQ(container->cocoaView(), nullptr);

    auto* view = new QLabel("view");
    container->setCocoaView(view);
    EXPECT_EQ(view->parentWidget(), container);
    container->resize(120, 80);
    parent.show();
    QApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(120, 80));

    container->setCocoaView(nullptr);
    EXPECT_EQ(container->cocoaView(), nullptr);
    delete view;
    DisableAutomaticWindowTabbing();  // nothing to switch off here
}

} // namespace
} // namespace qn
