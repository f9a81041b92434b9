// PDF files into TIFF files: a three-page LilyPond PDF, the two answers to
// an existing target, and PDF files that cannot be converted.
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/PdfToTiff.h"

#include "../AppTestSupport.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ProgressDlg.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace qn {
namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files in the folder other than the ones named.
QStringList OtherFiles(const QString& folder, const QStringList& known)
{
    QStringList others;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!known.contains(name))
            others << name;
    }
    return others;
}

class PdfToTiffTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One rendering of the LilyPond source for the whole suite.
        s_pdfDir = new QTemporaryDir;
        if (QStandardPaths::findExecutable("lilypond").isEmpty())
            return;
        QProcess lilypond;
        lilypond.setWorkingDirectory(s_pdfDir->path());
        lilypond.start("lilypond", {"-s", "-o", "three",
                                    QString::fromUtf8(QN_SOURCE_DIR) + "/tests/app/ImageEditor/data/three-pages.ly"});
        if (lilypond.waitForFinished(120000) && lilypond.exitCode() == 0)
            s_pdf = s_pdfDir->filePath("three.pdf");
    }

    static void TearDownTestSuite()
    {
        delete s_pdfDir;
        s_pdfDir = nullptr;
    }

    void SetUp() override
    {
        if (s_pdf.isEmpty() || !QFile::exists(s_pdf))
            GTEST_SKIP() << "lilypond is not installed or did not make the PDF";
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath("x.pdf");
        ASSERT_TRUE(QFile::copy(s_pdf, m_pdf));
    }

    static QTemporaryDir* s_pdfDir;
    static QString s_pdf;
    QTemporaryDir m_dir;
    QString m_pdf;
};

QTemporaryDir* PdfToTiffTest::s_pdfDir = nullptr;
QString PdfToTiffTest::s_pdf;

// pdfinfo's page size in points of page n.
QSizeF PdfInfoPageSize(const QString& pdf, int page)
{
    QProcess info;
    info.start("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf});
    if (!info.waitForFinished(30000))
        return {};
    const QRegularExpression size(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)");
    const QRegularExpressionMatch match = size.match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

TEST_F(PdfToTiffTest, ThreePagesBecomeThreePackBitsGreyPagesAt300Dpi)
{
    const QString tiff = m_dir.filePath("x.tif");
    test::RecordingAnswerer answers(IDOK);
    ASSERT_TRUE(PDFtoTiff(m_pdf, tiff));
    // The progress dialog is the one question of a new target.
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CProgressInterface"});
    // Nothing but the PDF and the TIFF file is left.
    EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf", "x.tif"}), QStringList());

    TIFF* file = TIFFOpen(tiff.toUtf8().constData(), "r");
    ASSERT_NE(file, nullptr);
    int pages = 0;
    do {
        uint16_t compression = 0;
        uint16_t bits = 0;
        float xres = 0;
        TIFFGetField(file, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(file, TIFFTAG_XRESOLUTION, &xres);
        EXPECT_EQ(compression, COMPRESSION_PACKBITS) << pages;
        EXPECT_EQ(bits, 8) << pages;
        EXPECT_NEAR(xres, 300.0f, 0.5f) << pages;
        ++pages;
    } while (TIFFReadDirectory(file) != 0);
    TIFFClose(file);
    EXPECT_EQ(pages, 3);

    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(tiff.toUtf8().constData(), &code);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(GetNbImages(set), 3);
    const bool poppler = !QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
                         !QStandardPaths::findExecutable("pdftoppm").isEmpty();
    for (int i = 0; i < 3 && poppler; ++i) {
        SCOPED_TRACE(i);
        const IMGSTRUCT* page = GetImage(set, i);
        const QSizeF points = PdfInfoPageSize(m_pdf, i + 1);
        EXPECT_NEAR(GetWidth(page), points.width() * 300.0 / 72.0, 1.0);
        EXPECT_NEAR(GetHeight(page), points.height() * 300.0 / 72.0, 1.0);
        // Poppler's own renderer at the same resolution: pixels near ours.
        QProcess render;
        const QString prefix = m_dir.filePath("ref");
        render.start("pdftoppm", {"-gray", "-r", "300", "-f", QString::number(i + 1), "-l", QString::number(i + 1),
                                  "-singlefile", m_pdf, prefix});
        ASSERT_TRUE(render.waitForFinished(60000));
        const QImage reference = QImage(prefix + ".pgm").convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(reference.isNull());
        const int width = std::min(reference.width(), GetWidth(page));
        const int height = std::min(reference.height(), GetHeight(page));
        long long differing = 0;
        long long dark = 0;
        for (int y = 0; y < height; ++y) {
            const unsigned char* ours = GetLine(page, y);
            const uchar* theirs = reference.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                dark += theirs[x] < 128 ? 1 : 0;
                differing += std::abs(int(ours[x]) - int(theirs[x])) > 96 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 1000);
        EXPECT_LT(differing, dark / 20 + 50) << "of " << dark << " dark pixels";
    }
    FreeMultipleImg(set);
}

TEST_F(PdfToTiffTest, AnExistingTargetIsKeptOrConvertedAgain)
{
    const QString tiff = m_dir.filePath("x.tif");
    const QByteArray old = "not yet a TIFF file";
    {
        QFile file(tiff);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const auto answering = [](int result, int choice) {
        return [result, choice](const ModalRequest& request) -> QVariant {
            if (request.text == QLatin1String("CPdfToTiffFileExistDlg"))
                return QVariantList{result, choice};
            return {};
        };
    };
    {
        test::RecordingAnswerer answers(IDOK, answering(IDCANCEL, 0));
        EXPECT_FALSE(PDFtoTiff(m_pdf, tiff));
    }
    EXPECT_EQ(ReadBytes(tiff), old);
    {
        test::RecordingAnswerer answers(IDOK, answering(IDOK, CPdfToTiffFileExistDlg::kUseFile));
        EXPECT_TRUE(PDFtoTiff(m_pdf, tiff));
        // Kept: nothing is rendered, so no progress is shown.
        EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CPdfToTiffFileExistDlg"});
    }
    EXPECT_EQ(ReadBytes(tiff), old);
    {
        test::RecordingAnswerer answers(IDOK, answering(IDOK, CPdfToTiffFileExistDlg::kConvertAgain));
        EXPECT_TRUE(PDFtoTiff(m_pdf, tiff));
    }
    EXPECT_TRUE(ReadBytes(tiff).startsWith("II*"));
    EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf", "x.tif"}), QStringList());
}

TEST_F(PdfToTiffTest, ACorruptOrEncryptedPdfShowsItsMessageAndLeavesNoFile)
{
    const QString corrupt = m_dir.filePath("corrupt.pdf");
    {
        QByteArray bytes = ReadBytes(m_pdf);
        bytes.truncate(bytes.size() / 3);
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList inputs{corrupt};
    // An encrypted copy when qpdf is there to make one.
    if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
        const QString locked = m_dir.filePath("locked.pdf");
        ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", m_pdf, locked}), 0);
        inputs << locked;
    }
    for (const QString& pdf : inputs) {
        SCOPED_TRACE(pdf.toStdString());
        const QString tiff = m_dir.filePath("out.tif");
        test::RecordingAnswerer answers(IDOK);
        EXPECT_FALSE(PDFtoTiff(pdf, tiff));
        // Found before anything is rendered, and the message says why.
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].rfind("box:PDF to Tiff conversion failed.\n\n", 0), 0u) << answers.calls[0];
        EXPECT_NE(answers.calls[0].find(pdf.endsWith("corrupt.pdf") ? "Cannot read the PDF file" : "is locked"),
                  std::string::npos)
            << answers.calls[0];
        EXPECT_FALSE(QFile::exists(tiff));
        QStringList known{"x.pdf", "corrupt.pdf", "locked.pdf"};
        EXPECT_EQ(OtherFiles(m_dir.path(), known), QStringList());
    }
}

// The progress dialog run for real: `during` is called once it is on the
// screen, then the dialog ends as soon as the work is done.
ModalAnswerer RunningProgress(std::function<void(CProgressDlg*)> during)
{
    return [during](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CProgressInterface"))
            return {};
        DialogModalAction action = [during](CDialog* dialog) {
            auto* progress = static_cast<CProgressDlg*>(dialog);
            during(progress);
            QElapsedTimer clock;
            clock.start();
            while (!progress->IsDone() && clock.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            progress->Refresh();
        };
        return QVariant::fromValue(action);
    };
}

// Cancels the conversion as soon as it runs, from a thread of its own: on a
// loaded machine the dialog's Cancel may come only after a short conversion
// has ended, and the test would then see a finished file.
class CancelWhenRunning
{
public:
    CancelWhenRunning()
        : m_thread([this] {
              while (!m_stop.load()) {
                  if (CProgressInterface::IsAnyRunning()) {
                      CProgressInterface::CancelAllRunning();
                      return;
                  }
                  std::this_thread::yield();
              }
          })
    {
    }
    ~CancelWhenRunning()
    {
        m_stop.store(true);
        m_thread.join();
    }
    CancelWhenRunning(const CancelWhenRunning&) = delete;
    CancelWhenRunning& operator=(const CancelWhenRunning&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The visible window of the conversion's two paths, or null.
QWidget* StatusWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("CPDFtoTIFFDlg") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

TEST_F(PdfToTiffTest, TheStatusWindowShowsBothPathsWhileTheProgressRuns)
{
    const QString tiff = m_dir.filePath("x.tif");
    QString title;
    QString source;
    QString target;
    QString wait;
    bool progressShown = false;
    test::RecordingAnswerer answers(IDOK, RunningProgress([&](CProgressDlg* progress) {
        progressShown = progress->GetQDialog() != nullptr && progress->GetQDialog()->isVisible();
        if (QWidget* status = StatusWindow()) {
            title = status->windowTitle();
            source = status->findChild<QLabel*>("source")->text();
            target = status->findChild<QLabel*>("target")->text();
            wait = status->findChild<QLabel*>("wait")->text();
        }
    }));
    ASSERT_TRUE(PDFtoTiff(m_pdf, tiff));
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(title, "PDF to Tiff conversion");
    EXPECT_EQ(source, m_pdf);
    EXPECT_EQ(target, tiff);
    EXPECT_EQ(wait, "Please wait...");
    // Gone with the conversion.
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf", "x.tif"}), QStringList());
}

TEST_F(PdfToTiffTest, CancelInTheProgressDialogLeavesNoFileAndTellsNothing)
{
    const QString tiff = m_dir.filePath("x.tif");
    const auto cancel = [](CProgressDlg* progress) { progress->OnCancel(); };
    {
        // A new target: nothing is left.
        test::RecordingAnswerer answers(IDOK, RunningProgress(cancel));
        const CancelWhenRunning early;
        EXPECT_FALSE(PDFtoTiff(m_pdf, tiff));
        EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CProgressInterface"});
        EXPECT_FALSE(QFile::exists(tiff));
        EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf"}), QStringList());
        EXPECT_EQ(StatusWindow(), nullptr);
    }
    {
        // "Convert again" over an earlier file, then Cancel: the earlier
        // file is still there, whole.
        const QByteArray old = "an earlier conversion";
        {
            QFile file(tiff);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
            if (request.text == QLatin1String("CPdfToTiffFileExistDlg"))
                return QVariantList{IDOK, CPdfToTiffFileExistDlg::kConvertAgain};
            return RunningProgress(cancel)(request);
        });
        const CancelWhenRunning early;
        EXPECT_FALSE(PDFtoTiff(m_pdf, tiff));
        EXPECT_EQ(answers.calls,
                  (std::vector<std::string>{"dialog:CPdfToTiffFileExistDlg", "dialog:CProgressInterface"}));
        EXPECT_EQ(ReadBytes(tiff), old);
        EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf", "x.tif"}), QStringList());
    }
}

TEST_F(PdfToTiffTest, AFailedRenderingKeepsAnEarlierFileWhole)
{
    // The PDF turned corrupt since the earlier conversion; converting again
    // fails and the earlier file stays.
    const QString tiff = m_dir.filePath("x.tif");
    {
        test::RecordingAnswerer answers(IDOK);
        ASSERT_TRUE(PDFtoTiff(m_pdf, tiff));
    }
    const QByteArray earlier = ReadBytes(tiff);
    {
        QFile file(m_pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("%PDF-1.4\nnot really\n");
    }
    test::RecordingAnswerer answers(IDOK, [](const ModalRequest& request) -> QVariant {
        if (request.text == QLatin1String("CPdfToTiffFileExistDlg"))
            return QVariantList{IDOK, CPdfToTiffFileExistDlg::kConvertAgain};
        return {};
    });
    EXPECT_FALSE(PDFtoTiff(m_pdf, tiff));
    EXPECT_EQ(answers.calls.back().rfind("box:PDF to Tiff conversion failed.\n\nCannot read the PDF file", 0), 0u)
        << answers.calls.back();
    EXPECT_EQ(ReadBytes(tiff), earlier);
    EXPECT_EQ(OtherFiles(m_dir.path(), {"x.pdf", "x.tif"}), QStringList());
}


// PDF files drawn here: `pages` pages of the given size in points, each
// with its number in large type.
QString WritePagesPdf(const QString& path, int pages, QSizeF points)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(36, 96), QString::number(i + 1));
        painter.drawLine(QPointF(36, 120), QPointF(points.width() - 36, 120));
    }
    painter.end();
    return path;
}

class PdfToTiffDrawnTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
};

// A file the conversion cannot take whole is refused at once, before the
// progress dialog and before any page is rendered: the message says how many
// pages or bytes the file has and how many are taken, and nothing is left.
TEST_F(PdfToTiffDrawnTest, AFileBeyondTheLimitsIsRefusedBeforeRendering)
{
    const struct
    {
        const char* name;
        int pages;
        QSizeF points;
        std::vector<std::string> says;
    } cases[] = {
        {"many.pdf", 2000, QSizeF(298, 420), {"many.pdf has 2000 pages", "at most 128 pages"}},
        {"limit.pdf", CImageDoc::kMaxPages + 1, QSizeF(298, 420), {"has 129 pages", "at most 128 pages"}},
        // 100 pages of A3: 1.7 GB of grey pages.
        {"large.pdf", 100, QSizeF(842, 1191), {"The 100 pages of large.pdf take 1661 MB", "at most 1024 MB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = WritePagesPdf(m_dir.filePath(c.name), c.pages, c.points);
        const QString tiff = m_dir.filePath("out.tif");
        test::RecordingAnswerer answers(IDOK);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(PDFtoTiff(pdf, tiff));
        ASSERT_EQ(answers.calls.size(), 1u);
        const std::string& box = answers.calls[0];
        EXPECT_EQ(box.rfind("box:PDF to Tiff conversion failed.\n\n", 0), 0u) << box;
        for (const std::string& part : c.says)
            EXPECT_NE(box.find(part), std::string::npos) << box;
        EXPECT_NE(box.find("Nothing was converted"), std::string::npos) << box;
        EXPECT_EQ(StatusWindow(), nullptr);
        EXPECT_FALSE(QFile::exists(tiff));
        QFile::remove(pdf);
        EXPECT_EQ(OtherFiles(m_dir.path(), {}), QStringList());
    }
}

// The file at the page limit is converted whole: the limit refuses only
// what is beyond it.
TEST_F(PdfToTiffDrawnTest, AFileAtThePageLimitIsConverted)
{
    const QString pdf = WritePagesPdf(m_dir.filePath("limit.pdf"), CImageDoc::kMaxPages, QSizeF(72, 72));
    const QString tiff = m_dir.filePath("limit.tif");
    test::RecordingAnswerer answers(IDOK);
    ASSERT_TRUE(PDFtoTiff(pdf, tiff));
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CProgressInterface"});
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(tiff.toUtf8().constData(), &code);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetNbImages(set), CImageDoc::kMaxPages);
    FreeMultipleImg(set);
}

// A PDF file whose page tree announces 2^31-1 pages and holds none: it
// says so before anything is rendered, and nothing is left.
TEST_F(PdfToTiffDrawnTest, AFileOfNoReadablePageSaysSo)
{
    const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                  "<< /Type /Pages /Kids [] /Count 2147483647 >>"};
    QByteArray bytes = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < 2; ++i) {
        offsets << bytes.size();
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = bytes.size();
    bytes += "xref\n0 3\n0000000000 65535 f \n";
    for (const int offset : offsets)
        bytes += QString("%1 00000 n \n").arg(offset, 10, 10, QChar('0')).toLatin1();
    bytes += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    const QString pdf = m_dir.filePath("nopages.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString tiff = m_dir.filePath("nopages.tif");
    test::RecordingAnswerer answers(IDOK);
    EXPECT_FALSE(PDFtoTiff(pdf, tiff));
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_NE(answers.calls[0].find("holds no page that can be read"), std::string::npos) << answers.calls[0];
    EXPECT_EQ(answers.calls[0].find("could not be written"), std::string::npos) << answers.calls[0];
    EXPECT_FALSE(QFile::exists(tiff));
}

// Cancel while the pages are rendered: the conversion stops at the next
// page, says nothing, and leaves neither the target nor a partial file.
TEST_F(PdfToTiffDrawnTest, CancelDuringTheConversionStopsItAndLeavesNothing)
{
    const int pages = 100;
    const QString pdf = WritePagesPdf(m_dir.filePath("long.pdf"), pages, QSizeF(420, 595));
    const QString tiff = m_dir.filePath("long.tif");
    double positionAtCancel = -1;
    double positionAtEnd = -1;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CProgressInterface"))
            return {};
        DialogModalAction action = [&](CDialog* dialog) {
            auto* progress = static_cast<CProgressInterface*>(dialog);
            QElapsedTimer clock;
            clock.start();
            // A page or more rendered, the rest not yet.
            while (progress->GetPos() <= 0 && !progress->IsDone() && clock.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            positionAtCancel = progress->GetPos();
            progress->OnCancel();
            while (!progress->IsDone() && clock.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            positionAtEnd = progress->GetPos();
        };
        return QVariant::fromValue(action);
    });
    EXPECT_FALSE(PDFtoTiff(pdf, tiff));
    EXPECT_GT(positionAtCancel, 0.0);
    // Stopped well before the last page.
    EXPECT_LT(positionAtEnd, 0.5) << "at cancel " << positionAtCancel;
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CProgressInterface"});
    EXPECT_FALSE(QFile::exists(tiff));
    EXPECT_EQ(OtherFiles(m_dir.path(), {"long.pdf"}), QStringList());
    EXPECT_EQ(StatusWindow(), nullptr);
}

} // namespace
} // namespace qn
