// Reading the scans of a part's pages, finding moved scans, and the zoomed
// bitmaps the drawing code shows.
#include "Score/Structure/AssociatedImage.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/StringArray.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qn {

namespace {

constexpr double kUnitsPerInch = 9144.0;   // 1/360 mm
constexpr double kDefaultDpi = 300.0;

bool IsScanExtension(CString extension)
{
    extension.MakeLower();
    const std::string text(extension.GetString());
    return text == ".tif" || text == ".tiff" || text == ".pdf" || text == ".bmp";
}

std::string WithoutFinalSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool Cancelled(CProgressInterface* progress)
{
    return progress != nullptr && progress->WasCancel();
}

// One folder of the home search.  The descriptor is the folder's, opened
// without following a link; it is closed here.
struct CNamedFileWalk
{
    std::string prefix;
    CProgressInterface* progress;
    CImageSearchLimits limits;
    int entries = 0;
    std::vector<std::string> found;

    bool Stopped() const
    {
        return entries >= limits.entries || Cancelled(progress);
    }

    void Visit(int folderFd, const std::string& folder, int depth)
    {
        DIR* listing = fdopendir(folderFd);
        if (listing == nullptr) {
            ::close(folderFd);
            return;
        }
        std::vector<std::string> files;
        std::vector<std::string> folders;
        while (const dirent* item = readdir(listing)) {
            const std::string name(item->d_name);
            if (name == "." || name == "..")
                continue;
            if (entries >= limits.entries)
                break;
            ++entries;
            unsigned char type = item->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (fstatat(dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_LNK;
            }
            if (type == DT_REG && name.compare(0, prefix.size(), prefix) == 0)
                files.push_back(name);
            else if (type == DT_DIR)
                folders.push_back(name);
        }
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        const std::string base = folder == "/" ? folder : folder + "/";
        for (const std::string& name : files)
            found.push_back(base + name);
        if (depth < limits.depth) {
            for (const std::string& name : folders) {
                if (Stopped())
                    break;
                const int sub = openat(dirfd(listing), name.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
                if (sub >= 0)
                    Visit(sub, base + name, depth + 1);
            }
        }
        closedir(listing);
    }
};

} // namespace

bool CAssociatedImagePage::Load(const CString& folder, const CString& scorePath)
{
    m_bLoaded = false;
    m_nPageCount = -1;
    if (m_path.empty())
        return false;
    if (!CanOpenRegularFile(m_path.c_str(), kMaxImageFileBytes)) {
        if (folder.IsEmpty())
            return false;
        const std::string dir = WithoutFinalSlash(folder.GetString());
        const std::string moved = dir + "/" + FileName(CString(m_path)).GetString();
        if (CanOpenRegularFile(moved.c_str(), kMaxImageFileBytes)) {
            m_path = moved;
        } else {
            CStringArray files;
            ListFiles(CString(dir), files, 0);
            const CString scoreStem = Stem(scorePath);
            std::string renamed;
            for (int i = 0; i < files.GetSize(); ++i) {
                const CString& file = files[i];
                if (Stem(file) == scoreStem && IsScanExtension(Extension(file))) {
                    renamed = file.GetString();
                    break;
                }
            }
            if (renamed.empty() || !CanOpenRegularFile(renamed.c_str(), kMaxImageFileBytes))
                return false;
            m_path = renamed;
        }
    }

    // The page as black and white, a set bit black (grey and colour pages
    // split at their best threshold).
    unsigned short compression = 0;
    tagSETOFIMGSTRUCT* set = LoadMultipleImgCompBW(m_path.c_str(), 0, &compression);
    if (set == nullptr)
        return false;
    CScanAsRead scan;
    scan.pageCount = GetNbImages(set);
    if (m_nPage >= 0 && m_nPage < scan.pageCount) {
        const IMGSTRUCT* page = GetImage(set, m_nPage);
        scan.image = page;
        scan.resolution = GetXres(page);
    }
    const bool loaded = TakeScan(scan);
    FreeMultipleImg(set);
    return loaded;
}

bool CAssociatedImagePage::TakeScan(const CScanAsRead& scan)
{
    m_nPageCount = scan.pageCount;
    m_bLoaded = false;
    if (scan.image == nullptr || m_nPage < 0 || m_nPage >= scan.pageCount)
        return false;
    m_resolution = scan.resolution > 0.0 ? scan.resolution : kDefaultDpi;
    m_bLoaded = UpdateBitmap(const_cast<void*>(scan.image));
    if (m_bLoaded && scan.inverted)
        for (unsigned char& byte : m_bits)
            byte = static_cast<unsigned char>(~byte);
    return m_bLoaded;
}

bool CAssociatedImagePage::UpdateBitmap(void* image)
{
    const IMGSTRUCT* source = static_cast<const IMGSTRUCT*>(image);
    // The rows are read as one bit per pixel, in the bitmap's row size.
    if (source == nullptr || source->dib == nullptr || GetBitCount(source) != 1 ||
        static_cast<unsigned int>(GetRowSize(source)) !=
            CBitmap::Mac_GetBitmap1RowSize(static_cast<unsigned int>(qn::GetWidth(source))))
        return false;
    const unsigned char* bits = GetImgBitmap(source);
    m_bits.assign(bits, bits + GetImgBitmapSize(source));
    m_nWidth = static_cast<unsigned int>(qn::GetWidth(source));
    m_nHeight = static_cast<unsigned int>(qn::GetHeight(source));
    return true;
}

double CAssociatedImagePage::GetScale(const CSize& imageSize, const CSize& pageSize, double dpi)
{
    if (!(dpi > 0.0) || !std::isfinite(dpi))
        dpi = kDefaultDpi;
    double scale = kUnitsPerInch / dpi;
    if (dpi < 200.0 && imageSize.cx > 0 && imageSize.cy > 0 && pageSize.cx > 0 && pageSize.cy > 0) {
        const double across = (pageSize.cx / kUnitsPerInch) / (imageSize.cx / dpi);
        const double down = (pageSize.cy / kUnitsPerInch) / (imageSize.cy / dpi);
        scale *= std::min(across, down);
    }
    return scale;
}

CBitmap* CAssociatedImagePage::GetZoomed(double zoom, int pageWidth, int pageHeight, CString& message) const
{
    if (!m_bLoaded) {
        message.Format(46035u, m_path.c_str(), m_nPage + 1);
        return nullptr;
    }
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        message = "The scan can be shown only by the main thread.";
        return nullptr;
    }
    const double scale = GetScale(CSize(static_cast<int>(m_nWidth), static_cast<int>(m_nHeight)),
                                  CSize(pageWidth, pageHeight), m_resolution);
    const double width = std::floor(m_nWidth * zoom * scale / 100.0);
    const double height = std::floor(m_nHeight * zoom * scale / 100.0);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0 ||
        width * height > static_cast<double>(kMaxZoomedImagePixels)) {
        message = "The scan is too large to show at this zoom.";
        return nullptr;
    }
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->Mac_CreateBWBitmap(static_cast<int>(width), static_cast<int>(height), static_cast<int>(m_nWidth),
                                    static_cast<int>(m_nHeight), m_bits.data(), false, false)) {
        message = "The scan is too large to show at this zoom.";
        return nullptr;
    }
    return bitmap.release();
}

std::vector<std::string> CAssociatedImage::FindNamedFiles(const CString& home, const std::string& fileName,
                                                          CProgressInterface* progress, const CImageSearchLimits& limits)
{
    // The stem is compared as it stands: "*" or "?" in it match themselves.
    const std::string stem = fileName.substr(0, fileName.find('.'));
    if (stem.empty() || home.IsEmpty())
        return {};
    CNamedFileWalk walk{stem + ".", progress, limits, 0, {}};
    const std::string folder = WithoutFinalSlash(home.GetString());
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && !Cancelled(progress))
        walk.Visit(fd, folder, 0);
    else if (fd >= 0)
        ::close(fd);
    return walk.found;
}

bool CAssociatedImage::SearchAssociation(CProgressInterface* progress)
{
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    const CString home = homes.isEmpty() ? CString() : CString(FileNameFromQString(homes.first()).toStdString());
    return SearchAssociationIn(progress, home);
}

bool CAssociatedImage::SearchAssociationIn(CProgressInterface* progress, const CString& home)
{
    for (int index = 0; index < GetCount(); ++index) {
        const CAssociatedImagePage* entry = m_pages[static_cast<std::size_t>(index)].get();
        if (entry == nullptr || entry->IsLoaded())
            continue;
        const int page = entry->GetPage();
        const std::vector<std::string> found =
            FindNamedFiles(home, FileName(CString(entry->GetPath())).GetString(), progress);
        if (Cancelled(progress))
            return false;
        for (const std::string& candidate : found) {
            if (SetAssociation(index, candidate, page, CString(), CString()))
                break;
        }
    }
    return ValidateImages();
}

} // namespace qn
