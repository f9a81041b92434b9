#include "Mac/MacMFC/Core/ObList.h"

#include "Mac/MacMFC/IO/Archive.h"

namespace qn {

IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<unsigned long long>(m_nCount));
        for (const CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            ar.WriteObject(pNode->data);
        return;
    }
    for (unsigned long long n = ar.ReadCount(); n > 0; --n)
        AddTail(ar.ReadObject(nullptr));
}

} // namespace qn
