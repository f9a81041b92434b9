#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <string>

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

void CEMFPalettes::StoreState()
{
    RecordStandInCall("CEMFPalettes::StoreState");
}

void CEMFPalettes::RestoreState()
{
    RecordStandInCall("CEMFPalettes::RestoreState");
}

void CEMFPalettes::UncheckAll(int all)
{
    RecordStandInCall("CEMFPalettes::UncheckAll(" + std::to_string(all) + ")");
}

namespace {

const char* Flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

void CEMFPalettes::RedrawCursor(bool grCtVisible, bool grCtCursor, bool flag)
{
    RecordStandInCall(std::string("CEMFPalettes::RedrawCursor(") + Flag(grCtVisible) + ", " + Flag(grCtCursor) + ", " +
                      Flag(flag) + ")");
}

void CEMFPalettes::UpdateStackPaletteBar(bool force)
{
    RecordStandInCall(std::string("CEMFPalettes::UpdateStackPaletteBar(") + Flag(force) + ")");
}

} // namespace qn
