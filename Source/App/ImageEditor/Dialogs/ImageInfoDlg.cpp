#include "ImageInfoDlg.h"

#include "App/Application/Quillatone4App.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/ImageEditor/Document/PageRaster.h"
#include "Mac/MacOthers/Imaging/PreviewWnd.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtGui/QPixmap>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kSettingUnit = 193;

QString Text(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return QString::fromUtf8(text.GetString());
}

} // namespace

CImageInfoDlg::Values CImageInfoDlg::ComputeValues(int unit, int width, int height, int rx, int ry)
{
    Values values;
    const int dx = static_cast<int>(std::trunc(rx * 0.0254 + 0.5));
    const int dy = static_cast<int>(std::trunc(ry * 0.0254 + 0.5));
    const QString none = QStringLiteral("-");
    switch (unit) {
    case kInches:
        values.width = dx > 0 ? QString::asprintf("%.1f", static_cast<double>(width) / dx) : none;
        values.height = dy > 0 ? QString::asprintf("%.1f", static_cast<double>(height) / dy) : none;
        values.xResolution = QString::number(dx);
        values.yResolution = QString::number(dy);
        values.lengthUnit = Text(24714);
        values.resolutionUnit = Text(24713);
        break;
    case kMillimetres:
        values.width = rx > 0 ? QString::number(static_cast<long long>(std::trunc(
                                    static_cast<double>(width) / rx * 1000.0 + 0.5)))
                              : none;
        values.height = ry > 0 ? QString::number(static_cast<long long>(std::trunc(
                                     static_cast<double>(height) / ry * 1000.0 + 0.5)))
                               : none;
        values.xResolution = QString::number((rx + 500) / 1000);
        values.yResolution = QString::number((ry + 500) / 1000);
        values.lengthUnit = Text(24715);
        values.resolutionUnit = Text(24716);
        break;
    default:
        values.width = QString::number(width);
        values.height = QString::number(height);
        values.xResolution = QString::number(dx);
        values.yResolution = QString::number(dy);
        values.lengthUnit = Text(24712);
        values.resolutionUnit = Text(24713);
        break;
    }
    return values;
}

void CImageInfoDlg::SetInfo(const char* path, int page)
{
    const QString text = QString::fromUtf8(path != nullptr ? path : "");
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    QString title = text;
    QString folder;
    if (slash > 0) {
        folder = text.left(slash);
        title = text.mid(slash + 1);
    }
    QString type;
    const int dot = title.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        type = title.mid(dot + 1).toUpper();
        title = title.left(dot);
    }
    m_title = title.toUtf8().constData();
    m_type = type.toUtf8().constData();
    m_folder = folder.toUtf8().constData();
    m_page = page;
}

QStringList CImageInfoDlg::Texts() const
{
    QStringList texts = {QString::fromUtf8(m_title.GetString()), QString::number(m_page),
                         QString::fromUtf8(m_type.GetString()), QString::fromUtf8(m_folder.GetString())};
    if (m_image == nullptr || m_image->dib == nullptr)
        return texts;
    const tagBITMAPINFOHEADER& header = m_image->dib->bmiHeader;
    texts << QString::number(m_bitDepth != 0 ? m_bitDepth : header.biBitCount);
    const Values values =
        ComputeValues(m_unit, header.biWidth, std::abs(header.biHeight), header.biXPelsPerMeter, header.biYPelsPerMeter);
    texts << values.width << values.lengthUnit << values.height << values.lengthUnit << values.xResolution
          << values.resolutionUnit << values.yResolution << values.resolutionUnit;
    return texts;
}

int CImageInfoDlg::ShowImageInfo(const CString& path, int page)
{
    if (path.IsEmpty() || page < 0 || !CanOpenRegularFile(path.GetString(), kMaxImageFileBytes))
        return 0;
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(path.GetString(), &code);
    if (set == nullptr)
        return 0;
    ImgPtr copy = page < GetNbImages(set) ? CopyPage(GetImage(set, page)) : nullptr;
    FreeMultipleImg(set);
    if (copy == nullptr)
        return 0;
    const int bits = GetBitCount(copy.get());
    if (bits != 1) {
        ImgPtr bitonal(CreateImg());
        if (bitonal == nullptr || qn::GetType(copy.get()) != GRAY ||
            GRAYToBINARY(bitonal.get(), copy.get(), OptimalThreshold(copy.get())) != 0)
            return 0;
        copy = std::move(bitonal);
    }
    CImageInfoDlg dialog;
    dialog.SetBitDepthShown(bits);
    dialog.SetImg(copy.get());
    dialog.SetInfo(path.GetString(), page + 1);
    return dialog.DoModal();
}

int CImageInfoDlg::ShowHeldImage(const IMGSTRUCT* image, const char* path, int page)
{
    if (image == nullptr)
        return 0;
    CImageInfoDlg dialog;
    dialog.SetImg(image);
    dialog.SetInfo(path, page);
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    if (slash == nullptr || slash == path) {
        const CString current(QObject::tr("Current").toUtf8().constData());
        dialog.m_title = current;
        dialog.m_folder = current;
        dialog.m_type = CString();
    }
    return dialog.DoModal();
}

int CImageInfoDlg::DoModal()
{
    if (m_image == nullptr)
        return IDCANCEL;
    if (CQuillatone4App* app = CQuillatone4App::GetInstance()) {
        const int unit = app->GetHiddenPropertyValue_int(kSettingUnit);
        if (unit >= kPixels && unit <= kMillimetres)
            m_unit = unit;
    }
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CImageInfoDlg");
    request.detail = Texts();
    QVariant answer;
    if (AnswerModal(request, &answer))
        return answer.isValid() ? answer.toInt() : IDOK;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CImageInfoDlg"));
    dialog.setWindowTitle(QObject::tr("Image Info"));
    auto* columns = new QHBoxLayout(&dialog);
    // The page, reduced into a 300 x 400 frame.
    CPreviewWnd preview;
    preview.SetClientSize(300, 400);
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QStringLiteral("framePreview"));
    picture->setMinimumSize(300, 400);
    picture->setAlignment(Qt::AlignCenter);
    if (preview.SetPreviewImage(m_image))
        picture->setPixmap(QPixmap::fromImage(preview.GetDisplayBitmap()));
    columns->addWidget(picture);
    auto* layout = new QFormLayout;
    columns->addLayout(layout);
    const QStringList texts = Texts();
    const QStringList labels = {QObject::tr("Title:"), QObject::tr("Page:"), QObject::tr("Type:"),
                                QObject::tr("Folder:"), QObject::tr("Bits Per Pixel:")};
    // Each value is named after its row, so that what it shows can be read.
    const char* const names[] = {"titleValue",  "pageValue",   "typeValue",        "folderValue",      "bitsValue",
                                 "widthValue",  "heightValue", "xResolutionValue", "yResolutionValue"};
    const auto value = [&](int row, const QString& text) {
        auto* label = new QLabel(text, &dialog);
        label->setObjectName(QString::fromLatin1(names[row]));
        return label;
    };
    for (int i = 0; i < labels.size() && i < texts.size(); ++i)
        layout->addRow(labels.at(i), value(i, texts.at(i)));
    const QStringList sized = {QObject::tr("Width:"), QObject::tr("Height:"), QObject::tr("Horizontal Resolution:"),
                               QObject::tr("Vertical Resolution:")};
    for (int i = 0; i < sized.size() && 5 + 2 * i + 1 < texts.size(); ++i)
        layout->addRow(sized.at(i), value(5 + i, texts.at(5 + 2 * i) + " " + texts.at(5 + 2 * i + 1)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addRow(buttons);
    dialog.exec();
    return IDOK;
}

} // namespace qn
