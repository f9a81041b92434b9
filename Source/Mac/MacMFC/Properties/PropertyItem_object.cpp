#include "Mac/MacMFC/Properties/PropertyItem_object.h"

namespace qn {

std::unique_ptr<IPropertyObject> CPropertyItem_object::CloneOf(const IPropertyObject* object)
{
    return std::unique_ptr<IPropertyObject>(object != nullptr ? object->Clone() : nullptr);
}

void CPropertyItem_object::PutValueToRegistry()
{
    if (m_value)
        m_value->WriteToProfile(GetID());
}

void CPropertyItem_object::UpdateValue(bool toCurrent)
{
    if (toCurrent)
        m_value = CloneOf(m_tempValue.get());
    else
        m_tempValue = CloneOf(m_value.get());
}

void CPropertyItem_object::RestoreDefault()
{
    m_tempValue = CloneOf(m_default.get());
}

void CPropertyItem_object::SetValueFromRegistry(bool intoDialogCopy)
{
    SetValueFromRegistry(m_default.get(), intoDialogCopy);
}

void CPropertyItem_object::SetValueFromRegistry(IPropertyObject* object, bool intoDialogCopy)
{
    if (object != nullptr)
        object->ReadFromProfile(GetID(), intoDialogCopy);
}

} // namespace qn
