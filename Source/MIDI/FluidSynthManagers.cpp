#include "MIDI/FluidSynthManagers.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn {

namespace {

constexpr unsigned kSoundfontSettings[] = {8363, 8379, 8381, 8383, 8392};

} // namespace

const char* const CFluidSynthSettingsManager::kDefaultSettings =
    "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;synth.chorus.nr:3;"
    "synth.chorus.speed:0.300000;synth.gain:1.000000;synth.midi-bank-select:gs";

void CFluidSynthSoundfontsManager::InitializeHiddenProperties(IPropertiesOwner* owner)
{
    if (owner == nullptr)
        return;
    for (unsigned id : kSoundfontSettings)
        owner->CreateItem_string(id, true, CString(), false);
}

void CFluidSynthSettingsManager::InitializeHiddenProperties(IPropertiesOwner* owner, unsigned id)
{
    if (owner != nullptr)
        owner->CreateItem_string(id, true, CString(kDefaultSettings), false);
}

} // namespace qn
