#include "Mac/MacMFC/Core/NodeList.h"

#include <new>

namespace qn {

template <typename TYPE>
typename CNodeList<TYPE>::CNode* CNodeList<TYPE>::NewNode(CNode* pPrev, CNode* pNext, TYPE newElement)
{
    void* pStorage = m_pool.Alloc(sizeof(CNode));
    ++m_nCount;
    return new (pStorage) CNode{pNext, pPrev, newElement};
}

template <typename TYPE>
void CNodeList<TYPE>::FreeNode(CNode* pNode) noexcept
{
    m_pool.Free(pNode);
    if (--m_nCount == 0)
        RemoveAll();
}

template <typename TYPE>
void CNodeList<TYPE>::Unlink(CNode* pNode) noexcept
{
    if (pNode->pPrev != nullptr)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pNodeHead = pNode->pNext;
    if (pNode->pNext != nullptr)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pNodeTail = pNode->pPrev;
}

template <typename TYPE>
POSITION CNodeList<TYPE>::AddHead(TYPE newElement)
{
    CNode* pNode = NewNode(nullptr, m_pNodeHead, newElement);
    if (m_pNodeHead != nullptr)
        m_pNodeHead->pPrev = pNode;
    else
        m_pNodeTail = pNode;
    m_pNodeHead = pNode;
    return ToPosition(pNode);
}

template <typename TYPE>
POSITION CNodeList<TYPE>::AddTail(TYPE newElement)
{
    CNode* pNode = NewNode(m_pNodeTail, nullptr, newElement);
    if (m_pNodeTail != nullptr)
        m_pNodeTail->pNext = pNode;
    else
        m_pNodeHead = pNode;
    m_pNodeTail = pNode;
    return ToPosition(pNode);
}

// Walking a counted number of nodes keeps a list added to itself from
// visiting the nodes it has just added.
template <typename TYPE>
void CNodeList<TYPE>::AddListAtHead(const CNodeList* pNewList)
{
    if (pNewList == nullptr)
        return;
    const CNode* pNode = pNewList->m_pNodeTail;
    for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pPrev)
        AddHead(pNode->data);
}

template <typename TYPE>
void CNodeList<TYPE>::AddListAtTail(const CNodeList* pNewList)
{
    if (pNewList == nullptr)
        return;
    const CNode* pNode = pNewList->m_pNodeHead;
    for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pNext)
        AddTail(pNode->data);
}

template <typename TYPE>
TYPE CNodeList<TYPE>::RemoveHead() noexcept
{
    if (m_pNodeHead == nullptr)
        return TYPE();
    CNode* pNode = m_pNodeHead;
    const TYPE element = pNode->data;
    Unlink(pNode);
    FreeNode(pNode);
    return element;
}

template <typename TYPE>
TYPE CNodeList<TYPE>::RemoveTail() noexcept
{
    if (m_pNodeTail == nullptr)
        return TYPE();
    CNode* pNode = m_pNodeTail;
    const TYPE element = pNode->data;
    Unlink(pNode);
    FreeNode(pNode);
    return element;
}

template <typename TYPE>
void CNodeList<TYPE>::RemoveAt(POSITION position) noexcept
{
    CNode* pNode = Node(position);
    if (pNode == nullptr)
        return;
    Unlink(pNode);
    FreeNode(pNode);
}

template <typename TYPE>
void CNodeList<TYPE>::RemoveAll() noexcept
{
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = nullptr;
    m_pool.FreeAll();
}

template <typename TYPE>
POSITION CNodeList<TYPE>::InsertBefore(POSITION position, TYPE newElement)
{
    CNode* pOld = Node(position);
    if (pOld == nullptr)
        return AddHead(newElement);
    CNode* pNode = NewNode(pOld->pPrev, pOld, newElement);
    if (pOld->pPrev != nullptr)
        pOld->pPrev->pNext = pNode;
    else
        m_pNodeHead = pNode;
    pOld->pPrev = pNode;
    return ToPosition(pNode);
}

template <typename TYPE>
POSITION CNodeList<TYPE>::InsertAfter(POSITION position, TYPE newElement)
{
    CNode* pOld = Node(position);
    if (pOld == nullptr)
        return AddTail(newElement);
    CNode* pNode = NewNode(pOld, pOld->pNext, newElement);
    if (pOld->pNext != nullptr)
        pOld->pNext->pPrev = pNode;
    else
        m_pNodeTail = pNode;
    pOld->pNext = pNode;
    return ToPosition(pNode);
}

template <typename TYPE>
POSITION CNodeList<TYPE>::FindIndex(int nIndex) const noexcept
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* pNode = m_pNodeHead;
    for (; nIndex > 0; --nIndex)
        pNode = pNode->pNext;
    return ToPosition(pNode);
}

template <typename TYPE>
POSITION CNodeList<TYPE>::Find(TYPE searchValue, POSITION startAfter) const noexcept
{
    CNode* pNode = startAfter != nullptr ? Node(startAfter)->pNext : m_pNodeHead;
    for (; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->data == searchValue)
            return ToPosition(pNode);
    }
    return nullptr;
}

template class CNodeList<void*>;
template class CNodeList<CObject*>;

} // namespace qn
