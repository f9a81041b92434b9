#include "ImageEditor/PdfToTiff.h"

#include "ImageEditor/ImageDoc.h"
#include "ImageEditor/PageRaster.h"

#include "Dialogs/PDFtoTIFFDlg.h"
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

std::string Bytes(const QString& path)
{
    return FileNameFromQString(path).toStdString();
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
    // The two paths stay on screen while the pages are rendered behind the
    // progress dialog.
    CPDFtoTIFFDlg status;
    status.ShowFor(CString(pdfPath), CString(tiffPath));

    bool ok = false;
    bool cancelled = false;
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
            CProgressInterface progress(
                [&source, &pages](CProgressInterface* running) {
                    return ConvertPdf2TiffMac(source, pages, ProgressSink(running));
                },
                1);
            try {
                ok = progress.Run() != 0;
            } catch (const std::exception& error) {
                qWarning("PDF conversion: %s", error.what());
                ok = false;
            }
            cancelled = !ok && progress.WasCancel();
            ok = ok && CompressTiffFile(rendering.fileName(), tiffPath);
        }
    }
    // Off the screen at once; the window itself goes with the event loop.
    status.ShowWindow(SW_HIDE);
    status.DestroyWindow();
    // A stop the user asked for is no failure to report.
    if (!ok && !cancelled)
        AfxMessageBox(kIdsPdfFailed, MB_ICONSTOP);
    return ok;
}

} // namespace qn
