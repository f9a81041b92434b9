#include "MIDI/Audio/FluidSynthManagers.h"

#include "MIDI/NativeSounds/FluidSynthDevice.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qn {

// ---------------------------------------------------------------------------
// The base.

void CPropertyStringManager::Load()
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    const CString text = owner != nullptr ? owner->GetHiddenPropertyValue_string(m_nId) : CString();
    Parse(std::string(static_cast<const char*>(text)));
}

void CPropertyStringManager::Save() const
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_string(m_nId, CString(Compose()));
}

// ---------------------------------------------------------------------------
// Synthesizer settings.

const char* const CFluidSynthSettingsManager::kDefaultSettings =
    "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;synth.chorus.nr:3;"
    "synth.chorus.speed:0.300000;synth.gain:1.000000;synth.midi-bank-select:gs";

void CFluidSynthSettingsManager::Parse(const std::string& text)
{
    m_pairs.clear();
    for (const std::string& piece : SplitString(text, ';')) {
        const std::vector<std::string> parts = SplitString(piece, ':');
        if (parts.size() >= 2)
            m_pairs[parts[0]] = parts[1];
    }
}

std::string CFluidSynthSettingsManager::Compose() const
{
    std::vector<std::string> pairs;
    for (const auto& [key, value] : m_pairs)
        pairs.push_back(JoinString({key, value}, ':'));
    return JoinString(pairs, ';');
}

void CFluidSynthSettingsManager::Set(const char* key, const char* value)
{
    m_pairs[key != nullptr ? key : ""] = value != nullptr ? value : "";
}

void CFluidSynthSettingsManager::Set(const char* key, int value)
{
    Set(key, std::to_string(value).c_str());
}

void CFluidSynthSettingsManager::Set(const char* key, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    Set(key, text);
}

bool CFluidSynthSettingsManager::Exists(const char* key) const
{
    return key != nullptr && m_pairs.count(key) != 0;
}

std::string CFluidSynthSettingsManager::Get(const char* key) const
{
    if (key == nullptr)
        return std::string();
    const auto found = m_pairs.find(key);
    return found != m_pairs.end() ? found->second : std::string();
}

void CFluidSynthSettingsManager::InitializeHiddenProperties(IPropertiesOwner* owner, unsigned int id)
{
    if (owner == nullptr)
        return;
    CFluidSynthSettingsManager defaults(id);
    defaults.Parse(kDefaultSettings);
    owner->CreateItem_string(id, true, CString(defaults.Compose()), false);
}

// ---------------------------------------------------------------------------
// Sound-font lists.

const char* const CFluidSynthSoundfontsManager::kDefaultFonts[3] = {
    "FluidR3_GM.sf2", "SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2", "GeneralUser_GS_v1.442.sf2"};

void CFluidSynthSoundfontsManager::Parse(const std::string& text)
{
    m_entries = SplitString(text, ';');
}

std::string CFluidSynthSoundfontsManager::Compose() const
{
    return JoinString(m_entries, ';');
}

void CFluidSynthSoundfontsManager::Default()
{
    m_entries.assign(std::begin(kDefaultFonts), std::end(kDefaultFonts));
}

bool CFluidSynthSoundfontsManager::Add(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    if (text.find(';') != std::string::npos) {
        QN_LOG(Warning) << "a sound font whose path holds \";\" cannot be listed: " << text;
        return false;
    }
    const std::string name(static_cast<const char*>(FileName(CString(text))));
    m_entries.push_back(IsDefault(name) ? name : text);
    return true;
}

bool CFluidSynthSoundfontsManager::IsDefault(const std::string& text) const
{
    for (const char* name : kDefaultFonts)
        if (text == name)
            return true;
    return false;
}

bool CFluidSynthSoundfontsManager::IsDefault(unsigned int index) const
{
    return index < m_entries.size() && IsDefault(m_entries[index]);
}

std::string CFluidSynthSoundfontsManager::GetSoundfont(unsigned int index) const
{
    if (index >= m_entries.size())
        return std::string();
    const std::string& entry = m_entries[index];
    if (!IsDefault(entry))
        return entry;
    const CString path = CFluidSynthDevice::GetDefaultSoundfontPath(FileName(CString(entry)));
    return std::string(static_cast<const char*>(path));
}

void CFluidSynthSoundfontsManager::Remove(const char* text)
{
    const std::string removed = text != nullptr ? text : "";
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), removed), m_entries.end());
}

void CFluidSynthSoundfontsManager::InitializeHiddenProperties(IPropertiesOwner* owner)
{
    if (owner == nullptr)
        return;
    struct SlotFont
    {
        unsigned id;
        const char* font;
    };
    const SlotFont slotFonts[] = {
        {8363, kDefaultFonts[0]}, {8379, kDefaultFonts[1]}, {8381, kDefaultFonts[2]}, {8383, kDefaultFonts[0]}};
    for (const SlotFont& slot : slotFonts)
        owner->CreateItem_string(slot.id, true, CFluidSynthDevice::GetDefaultSoundfontPath(CString(slot.font)), false);
    CFluidSynthSoundfontsManager library(kLibrary);
    library.Default();
    owner->CreateItem_string(kLibrary, true, CString(library.Compose()), false);
}

// ---------------------------------------------------------------------------
// Plug-in editor sizes.

void CAudioUnitsViewSizesManager::Parse(const std::string& text)
{
    m_sizes.clear();
    for (const std::string& piece : SplitString(text, ';')) {
        const std::vector<std::string> parts = SplitString(piece, '|');
        if (parts.size() != 3 || parts[0].empty())
            continue;
        // A width or height that is not a decimal number can only come from
        // an edited settings file: the piece is skipped.
        char* end = nullptr;
        const long width = std::strtol(parts[1].c_str(), &end, 10);
        if (parts[1].empty() || *end != '\0')
            continue;
        const long height = std::strtol(parts[2].c_str(), &end, 10);
        if (parts[2].empty() || *end != '\0')
            continue;
        m_sizes[parts[0]] = CSize(static_cast<int>(width), static_cast<int>(height));
    }
}

std::string CAudioUnitsViewSizesManager::Compose() const
{
    std::vector<std::string> entries;
    for (const auto& [name, size] : m_sizes)
        entries.push_back(JoinString({name, std::to_string(size.cx), std::to_string(size.cy)}, '|'));
    return JoinString(entries, ';');
}

void CAudioUnitsViewSizesManager::SetSize(const std::string& name, const CSize& size)
{
    if (!name.empty())
        m_sizes[name] = size;
}

CSize CAudioUnitsViewSizesManager::GetSize(const std::string& name) const
{
    const auto found = m_sizes.find(name);
    return found != m_sizes.end() ? found->second : CSize(0, 0);
}

bool CAudioUnitsViewSizesManager::ContainsSize(const std::string& name) const
{
    return m_sizes.count(name) != 0;
}

} // namespace qn
