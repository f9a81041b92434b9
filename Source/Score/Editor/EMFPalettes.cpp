#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn {

namespace {

constexpr unsigned kLayoutSetting = 8349;

} // namespace

CEMFPalettes* CEMFPalettes::GetInstance()
{
    static CEMFPalettes palettes;
    return &palettes;
}

void CEMFPalettes::InitializeHiddenProperties(IPropertiesOwner* owner)
{
    if (owner != nullptr)
        owner->CreateItem_binary(kLayoutSetting, true, {});
}

} // namespace qn
