// Small collections of the sound devices' settings, each kept as one text
// in one hidden string setting of the global properties owner: a manager
// binds to the setting, reads the text into its collection (Load), is asked
// and changed, and writes the text back (Save).  Managers are short-lived
// values; the setting is the only shared state.  GUI thread only.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qn {

class IPropertiesOwner;

// The settings texts of the sound devices (MIDI/Audio/FluidSynthManagers.h:
// qn::CPropertyStringManager and its synthesizer-settings, sound-font-list and plug-in-size managers)
class CPropertyStringManager
{
public:
    explicit CPropertyStringManager(unsigned int id) : m_nId(id) {}

    unsigned int GetId() const { return m_nId; }
    // Replaces the content by the setting's text.
    void Load();
    // Writes the content's text (only into a declared setting).
    void Save() const;

    virtual void Parse(const std::string& text) = 0;
    virtual std::string Compose() const = 0;

protected:
    ~CPropertyStringManager() = default;

private:
    unsigned int m_nId;
};

// The FluidSynth settings of one synthesizer slot: "key:value" pairs in key
// order joined by ";" (a value cannot hold ":"; the library gives a key its
// type when the device applies it).
class CFluidSynthSettingsManager : public CPropertyStringManager
{
public:
    explicit CFluidSynthSettingsManager(unsigned int id) : CPropertyStringManager(id) {}

    void Parse(const std::string& text) override;
    std::string Compose() const override;

    void Set(const char* key, const char* value);
    void Set(const char* key, int value);
    void Set(const char* key, float value);  // six decimals
    bool Exists(const char* key) const;
    // The stored value, or an empty text.
    std::string Get(const char* key) const;
    const std::map<std::string, std::string>& GetPairs() const { return m_pairs; }

    // Declares the slot's hidden setting with the defaults below.
    static void InitializeHiddenProperties(IPropertiesOwner* owner, unsigned int id);
    static const char* const kDefaultSettings;

private:
    std::map<std::string, std::string> m_pairs;
};

// A list of sound fonts joined by ";": the bare name of one of the three
// default fonts (which live in the resource folder) or any other font's
// full path.
class CFluidSynthSoundfontsManager : public CPropertyStringManager
{
public:
    static constexpr unsigned kLibrary = 8392;  // the fonts the setup page offers
    static const char* const kDefaultFonts[3];

    explicit CFluidSynthSoundfontsManager(unsigned int id) : CPropertyStringManager(id) {}

    void Parse(const std::string& text) override;
    std::string Compose() const override;

    void Clear() { m_entries.clear(); }
    unsigned int Count() const { return static_cast<unsigned int>(m_entries.size()); }
    // The three default fonts in their order.
    void Default();
    // Appends the path, or the bare name when its file name is a default
    // font's (compared exactly).  A path holding ";" cannot be stored in the
    // list and is refused (logged): false.
    bool Add(const char* path);
    bool IsDefault(const std::string& text) const;
    bool IsDefault(unsigned int index) const;
    // The path handed to the synthesizer: a default font's path in the
    // resource folder, any other entry as stored; empty past the end.
    std::string GetSoundfont(unsigned int index) const;
    // The entry as stored (a default font's bare name); empty past the end.
    std::string GetEntry(unsigned int index) const { return index < m_entries.size() ? m_entries[index] : std::string(); }
    void Remove(const char* text);

    // Declares 8363, 8379, 8381, 8383 (each slot's default font as a full
    // path) and the library 8392 (the three bare names).
    static void InitializeHiddenProperties(IPropertiesOwner* owner);

private:
    std::vector<std::string> m_entries;
};

// The last editor-window size of each audio plug-in (setting 8375):
// "name|width|height" entries in name order joined by ";".
class CAudioUnitsViewSizesManager : public CPropertyStringManager
{
public:
    static constexpr unsigned kSetting = 8375;

    CAudioUnitsViewSizesManager() : CPropertyStringManager(kSetting) {}

    void Parse(const std::string& text) override;
    std::string Compose() const override;

    // An empty name is ignored.
    void SetSize(const std::string& name, const CSize& size);
    CSize GetSize(const std::string& name) const;
    bool ContainsSize(const std::string& name) const;

private:
    std::map<std::string, CSize> m_sizes;
};

} // namespace qn
