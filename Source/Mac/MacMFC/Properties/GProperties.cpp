#include "Mac/MacMFC/Properties/GProperties.h"

#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"

namespace qn {

IPropertiesOwner*& CGProperties::getInstance()
{
    static IPropertiesOwner* owner = nullptr;
    return owner;
}

int CGProperties::GetHiddenInt(unsigned int id, int fallback)
{
    const IPropertiesOwner* owner = getInstance();
    const CPropertiesManager* hidden = owner != nullptr ? owner->GetHiddenPropertiesManager() : nullptr;
    const CPropertyItem* item = hidden != nullptr ? hidden->GetItem(id) : nullptr;
    if (item == nullptr || item->GetType() != kPropertyInt)
        return fallback;
    return hidden->GetPropertyValue_int(id);
}

bool CGProperties::GetHiddenBool(unsigned int id, bool fallback)
{
    const IPropertiesOwner* owner = getInstance();
    const CPropertiesManager* hidden = owner != nullptr ? owner->GetHiddenPropertiesManager() : nullptr;
    const CPropertyItem* item = hidden != nullptr ? hidden->GetItem(id) : nullptr;
    if (item == nullptr || item->GetType() != kPropertyBool)
        return fallback;
    return hidden->GetPropertyValue_bool(id);
}

} // namespace qn
