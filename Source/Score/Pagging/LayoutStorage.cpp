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

template class CLayoutStorage<CENFPage>;
template class CLayoutStorage<CENFSystem>;
template class CLayoutStorage<CENFStaff>;

} // namespace qn
