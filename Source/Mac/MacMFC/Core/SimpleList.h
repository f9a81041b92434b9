// Intrusive singly linked list: the elements carry their own link field.
#pragma once

#include <cstddef>

namespace qn {

// The link field lies m_nNextOffset bytes into every element.  The list owns
// nothing.
class CSimpleList
{
public:
    explicit CSimpleList(size_t nNextOffset = 0) noexcept : m_nNextOffset(nNextOffset) {}
    void Construct(size_t nNextOffset) noexcept { m_nNextOffset = nNextOffset; }

    bool IsEmpty() const noexcept { return m_pHead == nullptr; }
    void* GetHead() const noexcept { return m_pHead; }
    void* GetNext(void* pElement) const noexcept { return *GetNextPtr(pElement); }
    void** GetNextPtr(void* pElement) const noexcept
    {
        return reinterpret_cast<void**>(static_cast<unsigned char*>(pElement) + m_nNextOffset);
    }

    // Writes the current head into the element's link field and makes the
    // element the head.  Null is ignored.
    void AddHead(void* pElement) noexcept;
    // Unlinks the element; false when it is not in the list (or null).
    bool Remove(void* pElement) noexcept;
    // Forgets the elements; their link fields are left as they are.
    void RemoveAll() noexcept { m_pHead = nullptr; }

    void* m_pHead = nullptr;
    size_t m_nNextOffset;
};

// The same list for elements of one pointer type.
template <class TYPE>
class CTypedSimpleList : public CSimpleList
{
public:
    explicit CTypedSimpleList(size_t nNextOffset = 0) noexcept : CSimpleList(nNextOffset) {}

    void AddHead(TYPE pElement) noexcept { CSimpleList::AddHead(pElement); }
    bool Remove(TYPE pElement) noexcept { return CSimpleList::Remove(pElement); }
    TYPE GetHead() const noexcept { return static_cast<TYPE>(CSimpleList::GetHead()); }
    TYPE GetNext(TYPE pElement) const noexcept { return static_cast<TYPE>(CSimpleList::GetNext(pElement)); }
    operator TYPE() const noexcept { return GetHead(); }
};

} // namespace qn
