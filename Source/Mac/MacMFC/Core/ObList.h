// Doubly linked list of framework objects, storable in an archive.
#pragma once

#include "Mac/MacMFC/Core/NodeList.h"
#include "Mac/MacMFC/Core/Object.h"

namespace qn {

// The list never deletes its objects, not even those it read from an archive.
class CObList : public CObject, public CNodeList<CObject*>
{
    DECLARE_SERIAL(CObList)

public:
    // Nodes are allocated nBlockSize at a time (below 1: 10).
    explicit CObList(int nBlockSize = 10) noexcept : CNodeList<CObject*>(nBlockSize) {}
    ~CObList() override = default;

    using CNodeList<CObject*>::AddHead;
    using CNodeList<CObject*>::AddTail;
    // The other list's elements, in their order, before (after) the existing
    // ones; the other list may be this one.  Null adds nothing.
    void AddHead(const CObList* pNewList) { AddListAtHead(pNewList); }
    void AddTail(const CObList* pNewList) { AddListAtTail(pNewList); }

    // Storing: the count, then each object from head to tail.  Loading: a
    // count, then that many objects, each added at the tail.
    void Serialize(CArchive& ar) override;
};

} // namespace qn
