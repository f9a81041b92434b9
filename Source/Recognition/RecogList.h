// The input of a recognition run: the page images the user chose, in order.
// An item names an image file and a page of it; an item that carries a list
// of its own is a group and has no image.  So far the least of it: the
// items, their image loading through the image library, and the
// largest page size the pre-processing measured.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <memory>
#include <vector>

namespace qn {

struct IMGSTRUCT;
class CRecogList;

class CRecogItem
{
public:
    // An image item: the file and the page (0-based).
    CRecogItem(const CString& path, int page);
    // A group: the list is taken.
    explicit CRecogItem(std::unique_ptr<CRecogList> group);
    ~CRecogItem();
    CRecogItem(const CRecogItem&) = delete;
    CRecogItem& operator=(const CRecogItem&) = delete;

    const CString& GetPath() const { return m_strPath; }
    // The file's name without its folder.
    CString GetName() const;
    int GetPage() const { return m_nPage; }
    bool IsGroup() const { return m_pGroup != nullptr; }
    CRecogList* GetGroup() const { return m_pGroup.get(); }

    // Reads the page image as black and white (kept until the item goes);
    // false when the file or the page cannot be read, and always for a
    // group.  The flag asks for the whole image; the least item always
    // reads it whole.
    bool LoadImage(bool whole);
    // The image read last, or null.
    IMGSTRUCT* GetImage() const { return m_pImage; }

private:
    CString m_strPath;
    int m_nPage = 0;
    std::unique_ptr<CRecogList> m_pGroup;
    IMGSTRUCT* m_pImage = nullptr;
};

class CRecogList
{
public:
    CRecogList();
    ~CRecogList();
    CRecogList(const CRecogList&) = delete;
    CRecogList& operator=(const CRecogList&) = delete;

    // Appends the item (taking it); returns it.
    CRecogItem* AddElement(std::unique_ptr<CRecogItem> item);
    int GetNumElements() const { return static_cast<int>(m_items.size()); }
    // The first item, or null.
    CRecogItem* GetFirstElement() const;
    // The item after the given one, or null.
    CRecogItem* GetNextElement(const CRecogItem* item) const;

    // The largest page width and height seen, in inches.
    double m_dMaxPageWidth = 0.0;
    double m_dMaxPageHeight = 0.0;

private:
    std::vector<std::unique_ptr<CRecogItem>> m_items;
};

} // namespace qn
