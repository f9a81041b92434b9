// Owning lists of the laid-out twin of a part: a vector of objects made
// with new, which the list destroys when it is cleared or goes.  The part's
// pages (PagesStorageType) are one; ENFSystemStorageType and
// ENFStaffStorageType hold laid-out lines and staves the same way.
//
// The three lists share one template (qn::CLayoutStorage); its clearing is
// made for the three classes in LayoutStorage.cpp, so holders of a list need
// not see them.
#pragma once

#include <cstddef>
#include <vector>

namespace qn {

class CENFPage;
class CENFStaff;
class CENFSystem;

template <typename T>
class CLayoutStorage
{
public:
    CLayoutStorage() = default;
    // Clears the list first.
    ~CLayoutStorage() { TotalClear(); }
    CLayoutStorage(const CLayoutStorage&) = delete;
    CLayoutStorage& operator=(const CLayoutStorage&) = delete;

    // Destroys every object and empties the list (its memory too).  An
    // object whose destructor reaches back into the list finds it empty.
    // Made for the pages, lines and staves in LayoutStorage.cpp, so that a
    // holder of a list need not see their classes.
    void TotalClear();
    // Appends the object, which the list then owns (null is ignored).
    void Add(T* item)
    {
        if (item != nullptr)
            m_items.push_back(item);
    }

    // Destroys the objects from `from` up to `to` (not included) and puts
    // `items` (then owned by the list) in their place.
    void Replace(std::size_t from, std::size_t to, const std::vector<T*>& items);

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T* operator[](std::size_t index) const { return m_items[index]; }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T*> m_items;
};

// Laid-out lines and staves kept in a list that owns them.
class ENFSystemStorageType : public CLayoutStorage<CENFSystem>
{
};

class ENFStaffStorageType : public CLayoutStorage<CENFStaff>
{
};

} // namespace qn
