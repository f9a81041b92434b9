#include "ImageEditor/PdfToTiff.h"

#include "ImageEditor/ImageDoc.h"
#include "ImageEditor/PageRaster.h"

#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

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
    dialog.setWindowTitle(QObject::tr("File exists"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(m_path, &dialog));
    auto* again = new QRadioButton(QObject::tr("Delete this file and convert PDF again."), &dialog);
    auto* keep = new QRadioButton(QObject::tr("Don't convert PDF, just use this file."), &dialog);
    (m_choice == kUseFile ? keep : again)->setChecked(true);
    layout->addWidget(again);
    layout->addWidget(keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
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

bool PDFtoTiff(const QString& pdfPath, const QString& tiffPath)
{
    if (QFileInfo::exists(tiffPath)) {
        CPdfToTiffFileExistDlg question(tiffPath);
        if (question.DoModal() != IDOK)
            return false;
        if (question.m_choice == CPdfToTiffFileExistDlg::kUseFile)
            return true;
    }
    bool ok = false;
    {
        const CWaitStatusText wait;
        // The rendering's file: made exclusively beside the target, and gone
        // when this scope ends, whatever happened.
        const QFileInfo target(tiffPath);
        QTemporaryFile rendering(target.absolutePath() + QLatin1String("/.") + target.completeBaseName() +
                                 QLatin1String("-XXXXXX.tif"));
        if (rendering.open()) {
            rendering.close();
            ok = ConvertPdf2TiffMac(Bytes(pdfPath), Bytes(rendering.fileName())) &&
                 CompressTiffFile(rendering.fileName(), tiffPath);
        }
    }
    if (!ok)
        AfxMessageBox(kIdsPdfFailed, MB_ICONSTOP);
    return ok;
}

} // namespace qn
