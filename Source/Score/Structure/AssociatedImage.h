// The scans a part was recognized from: entry i names the image file and the
// page inside it that belongs to laid-out page i of the part; an entry may
// be empty (the page has no scan).  A named entry keeps its page, once read,
// as a 1-bit bitmap (rows as the imaging code lays them out, a set bit
// black) from which the drawing code asks for zoomed bitmaps.
//
// Paths come from score files and are not trusted: only regular files under
// the imaging code's size cap are read, and no page or zoomed bitmap above
// its pixel cap is made.  Bitmaps (`CBitmap`) are made on the GUI thread
// only; reading and searching may run on a worker.
//
// Block inside the part's record (numbers big-endian): the number of
// entries (2 bytes), then per entry the path (string, UTF-8; empty for an
// empty entry) and the page inside the file (2 bytes; 0 for an empty entry).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn {

class CBitmap;
class CENFLoader;
class CENFSaver;
class CImgList;
class CProgressInterface;

// A page of a scan file already read as CAssociatedImagePage::Load reads
// it: a 1-bit image of the imaging library (an IMGSTRUCT) holding the file's
// rows, or their inverse when `inverted`, the count of pages in its file and
// the resolution the file gives the page (0 or less when it gives none).
// The image is only looked at.
struct CScanAsRead
{
    const void* image = nullptr;
    bool inverted = false;
    int pageCount = 0;
    double resolution = 0.0;
};

// No zoomed scan bitmap has more pixels than this.
constexpr long long kMaxZoomedImagePixels = 64LL * 1000 * 1000;

// How far the search for moved scans goes: folders below the home folder,
// and names looked at in all.
struct CImageSearchLimits
{
    int depth = 32;
    int entries = 200000;
};

class CAssociatedImagePage
{
public:
    CAssociatedImagePage(const std::string& path, int page) : m_path(path), m_nPage(page) {}

    const std::string& GetPath() const { return m_path; }
    int GetPage() const { return m_nPage; }
    // Whether the page image was read by the last Load.
    bool IsLoaded() const { return m_bLoaded; }

    // Scans and images
    // Reads the page: the stored path, else (with a folder) the file of that
    // name in the folder, else the folder's first .tif, .tiff, .pdf or .bmp
    // file (extension in any case) named as the score file; a file found so
    // becomes the entry's path.  Other depths than 1 bit are reduced to two
    // levels.  False (not loaded) when nothing can be read.
    bool Load(const CString& folder, const CString& scorePath);
    // Takes the page from a read already made (a copy of its rows), as Load
    // would have read it; false (not loaded) when the image is not one
    // UpdateBitmap takes or the page is not among the file's pages.
    bool TakeScan(const CScanAsRead& scan);
    // Takes the size and a copy of the rows of a 1-bit image of the imaging
    // library (an IMGSTRUCT); false for a null image, one without rows or one of
    // another depth.
    bool UpdateBitmap(void* image);
    // Units of 1/360 mm per scan pixel: 9144 / dpi, stretched or shrunk to
    // fit the page below 200 dpi.  A dpi of 0 or less counts as 300.
    static double GetScale(const CSize& imageSize, const CSize& pageSize, double dpi);
    // A new black-and-white bitmap of the page at the zoom (percent of one
    // device pixel per unit), or null with the reason in the message (not
    // loaded: string 46035; too large; not on the GUI thread).
    CBitmap* GetZoomed(double zoom, int pageWidth, int pageHeight, CString& message) const;
    int GetPageCount() const { return m_nPageCount; }
    double GetResolution() const { return m_resolution; }
    unsigned int GetWidth() const { return m_nWidth; }
    unsigned int GetHeight() const { return m_nHeight; }
    const std::vector<unsigned char>& GetBits() const { return m_bits; }

private:
    std::string m_path;
    int m_nPage;
    bool m_bLoaded = false;
    int m_nPageCount = -1;
    double m_resolution = 300.0;
    std::vector<unsigned char> m_bits;
    unsigned int m_nWidth = 0;
    unsigned int m_nHeight = 0;
};

class CAssociatedImage
{
public:
    CAssociatedImage() = default;
    CAssociatedImage(const CAssociatedImage&) = delete;
    CAssociatedImage& operator=(const CAssociatedImage&) = delete;

    // Names the scan of entry `index` (growing the list with empty
    // entries) and reads it (CAssociatedImagePage::Load with the folder and
    // score path); the result of the read.  An empty path empties the entry
    // and answers true.
    bool SetAssociation(int index, const std::string& path, int page, const CString& folder,
                        const CString& scorePath);
    // The same with the page read already: the file is not read again,
    // unless the scan cannot be taken (then as without a folder).
    bool SetAssociation(int index, const std::string& path, int page, const CScanAsRead& scan);
    // False for an index outside the list or an empty entry.
    bool GetImageData(int index, CString& path, int& page) const;
    int GetCount() const { return static_cast<int>(m_pages.size()); }
    bool IsEmpty() const { return m_pages.empty(); }

    const CAssociatedImagePage* GetEntry(int index) const
    {
        return index >= 0 && index < GetCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
    }

    void Save(CENFSaver& saver) const;
    // Entries with an empty path stay empty; trailing ones do not lengthen
    // the list.  Without the loader's m_readScans the entries are named but
    // not read.
    void Load(CENFLoader& loader);
    // Gives every named entry that is not read the scan of the source's
    // entry at its index when that names the same file and page and was
    // read, else reads it (as Load does without a score file).
    void CopyScansFrom(const CAssociatedImage& source);
    // The same, with the scans moved instead of copied: the source's entry
    // given is then this one's as it was (named alike, not read).
    void TakeScansFrom(CAssociatedImage& source);

    // Scans and images
    // Every named entry read (true for an empty list).
    bool ValidateImages() const;
    bool HasAnyValidImage() const;
    // The entry's GetZoomed; null for an index outside the list or an empty
    // entry.
    CBitmap* CreateZoomed(int index, double zoom, int pageWidth, int pageHeight, CString& message) const;
    // Makes the cache exactly as long as the list and empties the slot of
    // every named entry.  The cache owns its bitmaps: those taken out are
    // deleted.
    void CreateEmptyZoomed(std::vector<CBitmap*>& cache) const;
    // Every entry's path and page (an empty path for an empty entry), in
    // order: what the file keeps of the list.
    using Entries = std::vector<std::pair<std::string, int>>;
    Entries GetEntries() const;
    // Makes the list exactly these entries, each named one read from its path.
    void SetEntries(const Entries& entries);
    // One row per entry for the association dialog.
    void EnumerateImageFiles(CImgList* list, int partNumber) const;
    // Moves all of the other list's entries to the end of this one; the
    // other keeps as many slots, all empty.
    void AddDataFrom(CAssociatedImage* other);
    // Looks for the files of named entries that were not read in the user's
    // home folder; false on cancel, else ValidateImages().
    bool SearchAssociation(CProgressInterface* progress);
    // The same below the given folder (nothing is found under an empty one).
    bool SearchAssociationIn(CProgressInterface* progress, const CString& home);
    // The files below the folder named as `fileName` up to its first "."
    // followed by "." and any extension, compared literally (no wildcards),
    // in listing order: a folder's files by name, then its subfolders.
    // Symbolic links are not followed; the walk keeps to the limits and
    // stops on a cancel of the progress.
    static std::vector<std::string> FindNamedFiles(const CString& home, const std::string& fileName,
                                                   CProgressInterface* progress,
                                                   const CImageSearchLimits& limits = CImageSearchLimits());

private:
    // Makes entry `index` (growing the list) a new unread entry for the path
    // and page, or empty for an empty path (then null).
    CAssociatedImagePage* NameEntry(int index, const std::string& path, int page);
    // Entry `index` when it is named and not read, else null.
    CAssociatedImagePage* EntryWithoutScan(int index);
    // Whether `from` was read and names the file and page of `entry`.
    static bool HoldsScanFor(const CAssociatedImagePage* from, const CAssociatedImagePage& entry);

    std::vector<std::unique_ptr<CAssociatedImagePage>> m_pages;
};

} // namespace qn
