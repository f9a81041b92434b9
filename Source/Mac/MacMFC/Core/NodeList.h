// The doubly linked list shared by the pointer list and the object list.
#pragma once

#include "Mac/MacMFC/Core/Plex.h"
#include "Mac/MacMFC/Core/Position.h"

#include <cstddef>

namespace qn {

class CObject;

// A list of TYPE values (pointers) whose nodes come from blocks.  A position
// is the address of a node; null means none.  Removing the last node frees
// every block.  The list never deletes what its elements point to.
//
// Caller errors that cost nothing to catch are ignored: removing from an
// empty list yields null, and a null position removes nothing.  A position
// must otherwise belong to this list.
template <typename TYPE>
class CNodeList
{
public:
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

    int GetCount() const noexcept { return m_nCount; }
    int GetSize() const noexcept { return m_nCount; }
    bool IsEmpty() const noexcept { return m_nCount == 0; }

    // The list must not be empty.
    TYPE& GetHead() noexcept { return m_pNodeHead->data; }
    const TYPE& GetHead() const noexcept { return m_pNodeHead->data; }
    TYPE& GetTail() noexcept { return m_pNodeTail->data; }
    const TYPE& GetTail() const noexcept { return m_pNodeTail->data; }

    POSITION GetHeadPosition() const noexcept { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const noexcept { return ToPosition(m_pNodeTail); }

    // The element at the position; the position moves to the next (previous)
    // node, null after the last (first).
    TYPE& GetNext(POSITION& rPosition) noexcept { return Step(rPosition, Node(rPosition)->pNext); }
    const TYPE& GetNext(POSITION& rPosition) const noexcept { return Step(rPosition, Node(rPosition)->pNext); }
    TYPE& GetPrev(POSITION& rPosition) noexcept { return Step(rPosition, Node(rPosition)->pPrev); }
    const TYPE& GetPrev(POSITION& rPosition) const noexcept { return Step(rPosition, Node(rPosition)->pPrev); }

    TYPE& GetAt(POSITION position) noexcept { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const noexcept { return Node(position)->data; }
    void SetAt(POSITION position, TYPE newElement) noexcept { Node(position)->data = newElement; }

    POSITION AddHead(TYPE newElement);
    POSITION AddTail(TYPE newElement);
    // A null element, without a cast to choose it over a null list.
    POSITION AddHead(std::nullptr_t) { return AddHead(TYPE()); }
    POSITION AddTail(std::nullptr_t) { return AddTail(TYPE()); }
    TYPE RemoveHead() noexcept;
    TYPE RemoveTail() noexcept;
    void RemoveAt(POSITION position) noexcept;
    // Forgets every node and frees every block; the elements are not touched.
    void RemoveAll() noexcept;

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, TYPE newElement);
    POSITION InsertAfter(POSITION position, TYPE newElement);

    // Null when nIndex is below 0 or not below the count.
    POSITION FindIndex(int nIndex) const noexcept;
    // The first node after startAfter (from the head when null) holding the
    // value; null when there is none.
    POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const noexcept;

protected:
    explicit CNodeList(int nBlockSize) noexcept : m_pool(nBlockSize) {}
    ~CNodeList() { RemoveAll(); }

    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    static POSITION ToPosition(CNode* pNode) noexcept { return reinterpret_cast<POSITION>(pNode); }
    static CNode* Node(POSITION position) noexcept { return reinterpret_cast<CNode*>(position); }

    // The other list's elements, in their order, before (after) the existing
    // ones.  The other list may be this one: its elements are then added once.
    void AddListAtHead(const CNodeList* pNewList);
    void AddListAtTail(const CNodeList* pNewList);

    CNode* NewNode(CNode* pPrev, CNode* pNext, TYPE newElement);
    void FreeNode(CNode* pNode) noexcept;
    void Unlink(CNode* pNode) noexcept;

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CPlexPool m_pool;  // free list, blocks and block size

private:
    static TYPE& Step(POSITION& rPosition, CNode* pTo) noexcept
    {
        CNode* pNode = Node(rPosition);
        rPosition = ToPosition(pTo);
        return pNode->data;
    }
};

extern template class CNodeList<void*>;
extern template class CNodeList<CObject*>;

} // namespace qn
