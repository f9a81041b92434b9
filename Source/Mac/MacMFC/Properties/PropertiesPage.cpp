#include "Mac/MacMFC/Properties/PropertiesPage.h"

namespace qn {

CString TitleText(unsigned int titleId, const CString& title)
{
    return titleId != 0 ? CString::LoadString_(titleId) : title;
}

CPropertiesGroup::CPropertiesGroup(CPropertiesPage* page, const CString& title, const CRect& rect)
    : m_page(page), m_title(title), m_rect(rect)
{
}

CPropertiesGroup::CPropertiesGroup(CPropertiesPage* page, unsigned int titleId, const CRect& rect)
    : m_page(page), m_titleId(titleId), m_rect(rect)
{
}

bool CPropertiesGroup::AddItem(unsigned int id, CPropertyItem* item)
{
    return m_items.try_emplace(id, item).second;
}

CPropertiesPage::CPropertiesPage(CPropertiesManager* set, const CString& title) : m_set(set), m_title(title)
{
}

CPropertiesPage::CPropertiesPage(CPropertiesManager* set, unsigned int titleId) : m_set(set), m_titleId(titleId)
{
}

CPropertiesPage::~CPropertiesPage() = default;

bool CPropertiesPage::AddGroup(unsigned int ordinal, std::unique_ptr<CPropertiesGroup>& group)
{
    if (!group || m_groups.count(ordinal) != 0)
        return false;
    m_groups.emplace(ordinal, std::move(group));
    return true;
}

} // namespace qn
