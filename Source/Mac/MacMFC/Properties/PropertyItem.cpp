#include "Mac/MacMFC/Properties/PropertyItem.h"

namespace qn {

CPropertyItem::~CPropertyItem() = default;

void CPropertyItem::Load(CENFByteReader&)
{
}

void CPropertyItem::Save(CENFByteWriter&)
{
}

void CPropertyItem::AddControl(std::unique_ptr<SWndDescr> control)
{
    if (control)
        m_controls.push_back(std::move(control));
}

CString CPropertyItem::GetProfileKey() const
{
    CString key;
    key.Format("%x", m_id);
    return key;
}

} // namespace qn
