// The sound-font synthesizer's settings.  So far the least of its two
// managers: the hidden settings they declare on the application.
#pragma once

namespace qn {

class IPropertiesOwner;

class CFluidSynthSoundfontsManager
{
public:
    // The sound fonts of the synthesizer devices: hidden strings 8363, 8379,
    // 8381, 8383 and 8392, read from the store, empty by default.
    static void InitializeHiddenProperties(IPropertiesOwner* owner);
};

class CFluidSynthSettingsManager
{
public:
    // The synthesizer settings of one device as "key:value" pairs joined by
    // ";": hidden string `id`, read from the store.
    static void InitializeHiddenProperties(IPropertiesOwner* owner, unsigned id);
    static const char* const kDefaultSettings;
};

} // namespace qn
