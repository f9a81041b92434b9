#include "Score/Pagging/PagesStorageType.h"

#include "Score/Pagging/ENFPage.h"

namespace qn {

PagesStorageType::~PagesStorageType()
{
    TotalClear();
}

void PagesStorageType::TotalClear()
{
    std::vector<CENFPage*> pages;
    pages.swap(m_pages);
    for (CENFPage* page : pages)
        delete page;
}

void PagesStorageType::Add(CENFPage* page)
{
    if (page != nullptr)
        m_pages.push_back(page);
}

void PagesStorageType::RemoveAllRectsForChunk(CChunk* chunk)
{
    for (CENFPage* page : m_pages)
        page->RemoveAllRectsForChunk(chunk);
}

} // namespace qn
