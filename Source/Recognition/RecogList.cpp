#include "Recognition/RecogList.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <algorithm>

namespace qn {

CRecogItem::CRecogItem(const CString& path, int page) : m_strPath(path), m_nPage(page) {}

CRecogItem::CRecogItem(std::unique_ptr<CRecogList> group) : m_pGroup(std::move(group)) {}

CRecogItem::~CRecogItem()
{
    FreeMultipleImg(m_pFile);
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
    if (m_pFile == nullptr)
        m_pFile = LoadMultipleImgComp(m_strPath, nullptr);
    m_pImage = m_pFile != nullptr ? qn::GetImage(m_pFile, m_nPage) : nullptr;
    return m_pImage != nullptr && !m_pImage->IsEmpty();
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
