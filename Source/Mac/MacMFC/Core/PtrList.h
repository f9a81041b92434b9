// Doubly linked list of untyped pointers.
#pragma once

#include "Mac/MacMFC/Core/NodeList.h"
#include "Mac/MacMFC/Core/Object.h"

namespace qn {

// The typed pointer lists of the program are thin layers over this list.
class CPtrList : public CObject, public CNodeList<void*>
{
    DECLARE_DYNAMIC(CPtrList)

public:
    // Nodes are allocated nBlockSize at a time (below 1: 10).
    explicit CPtrList(int nBlockSize = 10) noexcept : CNodeList<void*>(nBlockSize) {}
    ~CPtrList() override = default;

    using CNodeList<void*>::AddHead;
    using CNodeList<void*>::AddTail;
    // The other list's elements, in their order, before (after) the existing
    // ones; the other list may be this one.  Null adds nothing.
    void AddHead(const CPtrList* pNewList) { AddListAtHead(pNewList); }
    void AddTail(const CPtrList* pNewList) { AddListAtTail(pNewList); }
};

} // namespace qn
