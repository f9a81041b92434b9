#include "Score/Spanning/SpanningSettings.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace qn {

const SpanningSettingRow kSpanningSettings[6] = {
    {kDecrescendoEndSetting, false, 70, 10, 200},
    {kDecrescendoBeginSetting, false, 130, 10, 200},
    {kCrescendoBeginSetting, false, 70, 10, 200},
    {kCrescendoEndSetting, false, 130, 10, 200},
    {kSlurExtensionSetting, true, 25, 0, 0xFF},
    {kTrillSpeedSetting, true, 8, 0, 0x3F},
};

namespace {

// Reads of the settings from worker threads go one at a time.
std::mutex& SettingsLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

int GetSpanningSetting(unsigned id)
{
    const auto row = std::find_if(std::begin(kSpanningSettings), std::end(kSpanningSettings),
                                  [id](const SpanningSettingRow& r) { return r.id == id; });
    if (row == std::end(kSpanningSettings))
        return 0;
    int value = row->fallback;
    {
        const std::lock_guard<std::mutex> guard(SettingsLock());
        const IPropertiesOwner* owner = CGProperties::getInstance();
        const CPropertiesManager* manager = nullptr;
        if (owner != nullptr)
            manager = row->hidden ? owner->GetHiddenPropertiesManager() : owner->GetPropertiesManager();
        const CPropertyItem* item = manager != nullptr ? manager->GetItem(id) : nullptr;
        if (item != nullptr && item->GetType() == kPropertyInt)
            value = manager->GetPropertyValue_int(id);
    }
    if (value < row->minimum || value > row->maximum)
        return row->fallback;
    return value;
}

bool GetDefaultCrescendoPermill(int subType, int& begin, int& end)
{
    if (subType == 1) {
        begin = GetSpanningSetting(kCrescendoBeginSetting) * 10;
        end = GetSpanningSetting(kCrescendoEndSetting) * 10;
        return true;
    }
    if (subType == 2) {
        begin = GetSpanningSetting(kDecrescendoBeginSetting) * 10;
        end = GetSpanningSetting(kDecrescendoEndSetting) * 10;
        return true;
    }
    return false;
}

int GetDefaultSlurExtension()
{
    return GetSpanningSetting(kSlurExtensionSetting);
}

int GetDefaultTrillSpeed()
{
    return GetSpanningSetting(kTrillSpeedSetting);
}

} // namespace qn
