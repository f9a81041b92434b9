#include "Mac/MacMFC/Core/ImageList.h"

namespace qn {

IMPLEMENT_DYNCREATE(CImageList, CObject)

bool CImageList::Create(int, int, unsigned int, int, int)
{
    return false;
}

bool CImageList::Create(unsigned int, int, int, unsigned int)
{
    return false;
}

bool CImageList::Create(const char*, int, int, unsigned int)
{
    return false;
}

bool CImageList::Create(CImageList&, int, CImageList&, int, int, int)
{
    return false;
}

bool CImageList::Create(CImageList*)
{
    return false;
}

bool CImageList::DeleteImageList()
{
    return false;
}

bool CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == nullptr || m_hImageList != nullptr)
        return false;
    m_hImageList = hImageList;
    return true;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    m_hImageList = nullptr;
    return hImageList;
}

CImageList* CImageList::FromHandle(HIMAGELIST)
{
    return nullptr;
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST)
{
    return nullptr;
}

CHandleMap* afxMapHIMAGELIST(bool)
{
    return nullptr;
}

} // namespace qn
