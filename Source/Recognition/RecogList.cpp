#include "Recognition/RecogList.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <algorithm>

namespace qn {

CRecogItem::CRecogItem(const CString& path, int page) : m_strPath(path), m_nPage(page) {}

CRecogItem::CRecogItem(std::unique_ptr<CRecogList> group) : m_pGroup(std::move(group)) {}

CRecogItem::~CRecogItem()
{
    FreeImg(m_pImage);
}

CString CRecogItem::GetName() const
{
    return FileName(m_strPath);
}

bool CRecogItem::LoadImage(bool)
{
    RecordStandInCall("CRecogItem::LoadImage");
    if (IsGroup())
        return false;
    if (m_pImage != nullptr)
        return true;
    tagSETOFIMGSTRUCT* file = LoadMultipleImgCompBW(m_strPath, 0, nullptr);
    if (file == nullptr)
        return false;
    if (m_nPage >= 0 && m_nPage < GetNbImages(file)) {
        const IMGSTRUCT* page = qn::GetImage(file, m_nPage);
        m_pImage = ExtractImgArea(page, 0, 0, GetWidth(page), GetHeight(page));
    }
    FreeMultipleImg(file);
    return m_pImage != nullptr;
}

CRecogList::CRecogList() = default;

CRecogList::~CRecogList() = default;

CRecogItem* CRecogList::AddElement(std::unique_ptr<CRecogItem> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

CRecogItem* CRecogList::GetFirstElement() const
{
    return m_items.empty() ? nullptr : m_items.front().get();
}

CRecogItem* CRecogList::GetNextElement(const CRecogItem* item) const
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [item](const std::unique_ptr<CRecogItem>& own) { return own.get() == item; });
    if (it == m_items.end() || ++it == m_items.end())
        return nullptr;
    return it->get();
}

} // namespace qn
