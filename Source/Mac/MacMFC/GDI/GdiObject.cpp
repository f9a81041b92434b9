#include "Mac/MacMFC/GDI/GdiObject.h"

namespace qn {

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject()
{
    m_hObject = nullptr;
}

int CGdiObject::Attach(CGdiObject* hObject)
{
    if (hObject == nullptr)
        return 0;
    m_hObject = hObject;
    return 1;
}

CGdiObject* CGdiObject::Detach()
{
    CGdiObject* hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

int CGdiObject::DeleteObject()
{
    return Detach() != nullptr ? 1 : 0;
}

int CGdiObject::GetObject(int, void*) const
{
    return 0;
}

int CGdiObject::CreateStockObject(int)
{
    return 0;
}

CGdiObject* afxMapHGDIOBJ(int)
{
    return nullptr;
}

} // namespace qn
