// The settings that new spanning symbols take their defaults from.  Each
// reader answers the default when there is no settings owner or it holds
// no integer of the identifier, keeps the value in its range, and may be
// called from any thread (recognition workers build symbols).
#pragma once

namespace qn {

// Hairpins and worded crescendos, in percent (10 to 200).
constexpr unsigned kDecrescendoEndSetting = 1023;    // default 70
constexpr unsigned kDecrescendoBeginSetting = 1024;  // default 130
constexpr unsigned kCrescendoBeginSetting = 1028;    // default 70
constexpr unsigned kCrescendoEndSetting = 1029;      // default 130
// Hidden: the slur's playback extension word (value in bits 0 to 6, the
// option bit 0x80), default 25; the trill's speed (0 to 63), default 8.
constexpr unsigned kSlurExtensionSetting = 1027;
constexpr unsigned kTrillSpeedSetting = 1030;

struct SpanningSettingRow
{
    unsigned id;
    bool hidden;
    int fallback;
    int minimum;
    int maximum;
};
// The rows above, as data.
extern const SpanningSettingRow kSpanningSettings[6];

// The value of one of the settings above (0 for another identifier).
int GetSpanningSetting(unsigned id);
// The begin and end per mille of a new crescendo (sub-type 1) or
// decrescendo (2): the settings x 10; false for another sub-type.
bool GetDefaultCrescendoPermill(int subType, int& begin, int& end);
// The slur's extension word and the trill's speed.
int GetDefaultSlurExtension();
int GetDefaultTrillSpeed();

} // namespace qn
