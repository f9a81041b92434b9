#include "Score/Pagging/LayoutProperties.h"

#include "Mac/MacMFC/Properties/PropertiesManager.h"

namespace qn {

bool LayoutFlag(const IPropertiesOwner* properties, unsigned id, bool fallback)
{
    const CPropertiesManager* set = properties != nullptr ? properties->GetPropertiesManager() : nullptr;
    const CPropertyItem* item = set != nullptr ? set->GetItem(id) : nullptr;
    if (item == nullptr)
        return fallback;
    if (item->GetType() == kPropertyBool)
        return set->GetPropertyValue_bool(id);
    if (item->GetType() == kPropertyInt)
        return set->GetPropertyValue_int(id) != 0;
    return fallback;
}

} // namespace qn
