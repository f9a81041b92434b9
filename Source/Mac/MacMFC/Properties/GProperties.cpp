#include "Mac/MacMFC/Properties/GProperties.h"

namespace qn {

IPropertiesOwner*& CGProperties::getInstance()
{
    static IPropertiesOwner* owner = nullptr;
    return owner;
}

} // namespace qn
