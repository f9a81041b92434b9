#include "Mac/MacMFC/Core/SimpleList.h"

namespace qn {

void CSimpleList::AddHead(void* pElement) noexcept
{
    if (pElement == nullptr)
        return;
    *GetNextPtr(pElement) = m_pHead;
    m_pHead = pElement;
}

bool CSimpleList::Remove(void* pElement) noexcept
{
    if (pElement == nullptr)
        return false;
    for (void** ppLink = &m_pHead; *ppLink != nullptr; ppLink = GetNextPtr(*ppLink)) {
        if (*ppLink == pElement) {
            *ppLink = *GetNextPtr(pElement);
            return true;
        }
    }
    return false;
}

} // namespace qn
