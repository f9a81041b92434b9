#include "ScannedPages.h"

#include "App/ImageEditor/Document/PageRaster.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace qn {

namespace {

} // namespace

CString TiffNameFor(const CString& chosen)
{
    // The save dialog adds ".tif" to a name of another picture kind
    // ("scan.png" comes back as "scan.png.tif"): both go.
    static const QStringList kPictureKinds = {"png", "jpg", "jpeg", "bmp", "gif", "pdf"};
    QString name = QString::fromUtf8(chosen.GetString());
    const QFileInfo info(name);
    QString stem = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    if (info.suffix().compare("tif", Qt::CaseInsensitive) == 0 ||
        info.suffix().compare("tiff", Qt::CaseInsensitive) == 0) {
        const QString inner = QFileInfo(stem).suffix();
        if (kPictureKinds.contains(inner, Qt::CaseInsensitive))
            stem.chop(inner.size() + 1);
    }
    return CString(stem + ".tif");
}

bool SaveScannedPages(IMGSTRUCT** pages[], int& count, const CString& path, unsigned code, bool bitonal)
{
    if (pages == nullptr || count < 1 || path.IsEmpty())
        return false;
    // Thresholded copies, so that a failed save leaves the pages as they were.
    std::vector<ImgPtr> made;
    std::vector<IMGSTRUCT*> images;
    for (int i = 0; i < count; ++i) {
        IMGSTRUCT* page = pages[i] != nullptr ? *pages[i] : nullptr;
        if (page == nullptr)
            return false;
        if (bitonal && GetBitCount(page) != 1) {
            ImgPtr copy = BitonalCopy(page);
            if (copy == nullptr)
                return false;
            page = copy.get();
            made.push_back(std::move(copy));
        }
        images.push_back(page);
    }
    if (SaveMultipleImgArray(path, images.data(), static_cast<int>(images.size()), code) != 0)
        return false;
    DeleteScannedPages(pages, count);
    return true;
}

void DeleteScannedPages(IMGSTRUCT** pages[], int& count)
{
    if (pages == nullptr) {
        count = 0;
        return;
    }
    while (count > 0) {
        --count;
        if (pages[count] != nullptr) {
            FreeImg(*pages[count]);
            delete pages[count];
        }
        pages[count] = nullptr;
    }
}

} // namespace qn
