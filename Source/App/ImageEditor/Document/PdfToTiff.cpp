#include "PdfToTiff.h"

#include "ImageDoc.h"
#include "PageRaster.h"

#include "Dialogs/Recognition/PDFtoTIFFDlg.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/String.h"

#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kIdsPdfFailed = 63044;
// The most pages a PDF file converts into: the pages of one image document.
constexpr int kMaxPdfPages = CImageDoc::kMaxPages;

std::string Bytes(const QString& path)
{
    return FileNameFromQString(path).toStdString();
}

// "PDF to Tiff conversion failed." with the reason under it.
void ReportFailure(const QString& reason)
{
    QString text = CString::LoadString_(kIdsPdfFailed);
    if (!reason.isEmpty())
        text += QLatin1String("\n\n") + reason;
    AfxMessageBox(text.toUtf8().constData(), MB_ICONSTOP);
}

// Why the PDF cannot be converted, found before anything is rendered; empty
// when it can be.  The converted pages are read back into memory as one set
// and open as one image document, so both limits hold for the whole file.
QString RefusalBeforeRendering(const QString& pdfPath, const PdfPagesMeasure& measure)
{
    const QString name = QFileInfo(pdfPath).fileName();
    if (!measure.ok)
        return measure.error;
    if (measure.pages > kMaxPdfPages)
        return QObject::tr("%1 has %2 pages; at most %3 pages are converted at once. Nothing was converted: "
                           "split the file into parts of at most %3 pages.")
            .arg(name)
            .arg(measure.pages)
            .arg(kMaxPdfPages);
    if (measure.greyBytes > kMaxImageSetBytes)
        return QObject::tr("The %1 pages of %2 take %3 MB as grey images at 300 dpi; at most %4 MB are converted "
                           "at once. Nothing was converted: split the file into smaller parts.")
            .arg(measure.pages)
            .arg(name)
            .arg((measure.greyBytes + (1 << 20) - 1) >> 20)
            .arg(kMaxImageSetBytes >> 20);
    return {};
}

} // namespace

int CPdfToTiffFileExistDlg::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CPdfToTiffFileExistDlg");
    request.detail = m_path;
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (answer.type() == QVariant::List) {
            const QVariantList parts = answer.toList();
            if (parts.size() >= 2)
                m_choice = parts.at(1).toInt();
            return parts.isEmpty() ? IDCANCEL : parts.at(0).toInt();
        }
        return answer.isValid() ? answer.toInt() : IDCANCEL;
    }
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CPdfToTiffFileExistDlg"));
    dialog.setWindowTitle(QObject::tr("PDF to Tiff conversion"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QObject::tr("File already exists:"), &dialog));
    auto* path = new QLabel(m_path, &dialog);
    path->setObjectName(QStringLiteral("path"));
    path->setWordWrap(true);
    layout->addWidget(path);
    layout->addWidget(new QLabel(QObject::tr("It seems to be previously converted version of this pdf."), &dialog));
    auto* again = new QRadioButton(QObject::tr("Delete this file and convert PDF again."), &dialog);
    again->setObjectName(QStringLiteral("convertAgain"));
    auto* keep = new QRadioButton(QObject::tr("Don't convert PDF, just use this file."), &dialog);
    keep->setObjectName(QStringLiteral("useFile"));
    (m_choice == kUseFile ? keep : again)->setChecked(true);
    layout->addWidget(again);
    layout->addWidget(keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    m_choice = keep->isChecked() ? kUseFile : kConvertAgain;
    return IDOK;
}

bool CompressTiffFile(const QString& source, const QString& target)
{
    const std::string from = Bytes(source);
    if (!CanOpenRegularFile(from.c_str(), kMaxImageFileBytes))
        return false;
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(from.c_str(), &code);
    if (set == nullptr)
        return false;
    std::vector<ImgPtr> pages;
    bool ok = GetNbImages(set) > 0;
    for (int i = 0; ok && i < GetNbImages(set); ++i) {
        pages.push_back(CopyPage(GetImage(set, i)));
        ok = pages.back() != nullptr;
    }
    FreeMultipleImg(set);
    if (!ok)
        return false;
    std::vector<IMGSTRUCT*> raw;
    for (const ImgPtr& page : pages)
        raw.push_back(page.get());
    return SaveMultipleImgArray(Bytes(target).c_str(), raw.data(), static_cast<int>(raw.size()),
                                CImageDoc::kFormatTiffPackBits) == 0;
}

bool CheckForFileExisting(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

bool PDFtoTiff(const QString& pdfPath, const QString& tiffPath)
{
    // Any file by that name is asked about, even one that cannot be read:
    // it is never replaced unasked.
    if (QFileInfo::exists(tiffPath)) {
        CPdfToTiffFileExistDlg question(tiffPath);
        if (question.DoModal() != IDOK)
            return false;
        if (question.m_choice == CPdfToTiffFileExistDlg::kUseFile)
            return true;
    }
    // A file that cannot be converted is refused before anything is
    // rendered: no pages are drawn only to fail at the end.
    const QString refusal = RefusalBeforeRendering(pdfPath, MeasurePdfPages(Bytes(pdfPath)));
    if (!refusal.isEmpty()) {
        ReportFailure(refusal);
        return false;
    }
    // The two paths stay on screen while the pages are rendered behind the
    // progress dialog.
    CPDFtoTIFFDlg status;
    status.ShowFor(CString(pdfPath), CString(tiffPath));

    bool ok = false;
    bool cancelled = false;
    QString reason;
    {
        // The rendering's file: made exclusively beside the target, and gone
        // when this scope ends, whatever happened.
        const QFileInfo target(tiffPath);
        QTemporaryFile rendering(target.absolutePath() + QLatin1String("/.") + target.completeBaseName() +
                                 QLatin1String("-XXXXXX.tif"));
        if (rendering.open()) {
            rendering.close();
            const std::string source = Bytes(pdfPath);
            const std::string pages = Bytes(rendering.fileName());
            PdfToTiffResult rendered;
            CProgressInterface progress(
                [&source, &pages, &rendered](CProgressInterface* running) {
                    rendered = ConvertPdfToTiff(source, pages, ProgressSink(running));
                    return rendered.ok;
                },
                1);
            try {
                ok = progress.Run() != 0;
                reason = rendered.error;
            } catch (const std::exception& error) {
                reason = QString::fromLocal8Bit(error.what());
                ok = false;
            }
            cancelled = !ok && progress.WasCancel();
            if (ok && !CompressTiffFile(rendering.fileName(), tiffPath)) {
                ok = false;
                reason = QObject::tr("The converted pages could not be written to %1.").arg(tiffPath);
            }
        } else {
            reason = QObject::tr("No file can be made in the folder of %1.").arg(tiffPath);
        }
    }
    // Off the screen at once; the window itself goes with the event loop.
    status.ShowWindow(SW_HIDE);
    status.DestroyWindow();
    // A stop the user asked for is no failure to report.
    if (!ok && !cancelled)
        ReportFailure(reason);
    return ok;
}

} // namespace qn
