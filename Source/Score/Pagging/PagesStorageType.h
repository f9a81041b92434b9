// The laid-out pages of a part, in page order.  The list owns its pages
// (and through them their lines); pagination empties and refills it.
#pragma once

#include <cstddef>
#include <vector>

namespace qn {

class CChunk;
class CENFPage;

class PagesStorageType
{
public:
    PagesStorageType() = default;
    // Clears the list first.
    ~PagesStorageType();
    PagesStorageType(const PagesStorageType&) = delete;
    PagesStorageType& operator=(const PagesStorageType&) = delete;

    // Deletes every page with its lines and empties the list.
    void TotalClear();
    // Appends the page, which the list then owns (null is ignored).
    void Add(CENFPage* page);
    // Every line of every page frees the hit rectangles of the chunk.
    void RemoveAllRectsForChunk(CChunk* chunk);

    std::size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    CENFPage* operator[](std::size_t index) const { return m_pages[index]; }
    std::vector<CENFPage*>::const_iterator begin() const { return m_pages.begin(); }
    std::vector<CENFPage*>::const_iterator end() const { return m_pages.end(); }

private:
    std::vector<CENFPage*> m_pages;
};

} // namespace qn
