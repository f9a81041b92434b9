#include "Score/Pagging/LayoutStorage.h"

#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"

namespace qn {

template <typename T>
void CLayoutStorage<T>::TotalClear()
{
    std::vector<T*> items;
    items.swap(m_items);
    for (T* item : items)
        delete item;
}

template <typename T>
void CLayoutStorage<T>::Replace(std::size_t from, std::size_t to, const std::vector<T*>& items)
{
    std::vector<T*> gone(m_items.begin() + static_cast<std::ptrdiff_t>(from),
                         m_items.begin() + static_cast<std::ptrdiff_t>(to));
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(from), m_items.begin() + static_cast<std::ptrdiff_t>(to));
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(from), items.begin(), items.end());
    for (T* item : gone)
        delete item;
}

template class CLayoutStorage<CENFPage>;
template class CLayoutStorage<CENFSystem>;
template class CLayoutStorage<CENFStaff>;

} // namespace qn
