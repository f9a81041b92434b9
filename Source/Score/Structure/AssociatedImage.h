// The scans a part was recognized from: entry i names the image file and the
// page inside it that belongs to laid-out page i of the part; an entry may
// be empty (the page has no scan).
//
// Block inside the part's record (numbers big-endian): the number of
// entries (2 bytes), then per entry the path (string, UTF-8; empty for an
// empty entry) and the page inside the file (2 bytes; 0 for an empty entry).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <memory>
#include <string>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

class CAssociatedImagePage
{
public:
    CAssociatedImagePage(const std::string& path, int page) : m_path(path), m_nPage(page) {}

    const std::string& GetPath() const { return m_path; }
    int GetPage() const { return m_nPage; }
    // Whether the page image was read: scans are not read yet.
    bool IsLoaded() const { return m_bLoaded; }

private:
    std::string m_path;
    int m_nPage;
    bool m_bLoaded = false;
};

class CAssociatedImage
{
public:
    CAssociatedImage() = default;
    CAssociatedImage(const CAssociatedImage&) = delete;
    CAssociatedImage& operator=(const CAssociatedImage&) = delete;

    // Names the scan of entry `index` (growing the list with empty
    // entries); an empty path empties the entry.
    void SetAssociation(int index, const std::string& path, int page);
    // False for an index outside the list or an empty entry.
    bool GetImageData(int index, CString& path, int& page) const;
    int GetCount() const { return static_cast<int>(m_pages.size()); }
    bool IsEmpty() const { return m_pages.empty(); }

    void Save(CENFSaver& saver) const;
    // Entries with an empty path stay empty; trailing ones do not lengthen
    // the list.
    void Load(CENFLoader& loader);

private:
    std::vector<std::unique_ptr<CAssociatedImagePage>> m_pages;
};

} // namespace qn
