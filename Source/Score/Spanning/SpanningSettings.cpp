#include "Score/Spanning/SpanningSettings.h"

#include "Mac/MacMFC/Properties/GProperties.h"

#include <algorithm>
#include <iterator>

namespace qn {

const SpanningSettingRow kSpanningSettings[6] = {
    {kDecrescendoEndSetting, false, 70, 10, 200},
    {kDecrescendoBeginSetting, false, 130, 10, 200},
    {kCrescendoBeginSetting, false, 70, 10, 200},
    {kCrescendoEndSetting, false, 130, 10, 200},
    {kSlurExtensionSetting, true, 25, 0, 0xFF},
    {kTrillSpeedSetting, true, 8, 0, 0x3F},
};

int GetSpanningSetting(unsigned id)
{
    const auto row = std::find_if(std::begin(kSpanningSettings), std::end(kSpanningSettings),
                                  [id](const SpanningSettingRow& r) { return r.id == id; });
    if (row == std::end(kSpanningSettings))
        return 0;
    const int value = row->hidden ? CGProperties::GetHiddenInt(id, row->fallback)
                                  : CGProperties::GetInt(id, row->fallback);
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
