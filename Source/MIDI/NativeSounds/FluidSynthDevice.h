// The sound-font synthesizers A to D: each open slot is one device that
// plays MIDI short messages through FluidSynth 2 on an audio driver.  Its
// settings ("key:value" pairs) and its sound fonts are hidden settings of
// the slot (CFluidSynthSettingsManager, CFluidSynthSoundfontsManager); the
// internal devices' player makes, resets and closes the devices and routes
// the timer core's messages to them under the MIDI lock.
#pragma once

#include "MIDI/NativeSounds/NativeSoundsDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// FluidSynth's own types, kept out of the users' includes.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_midi_event_t;

namespace qn {

// One loaded sound font: the id the synthesizer gave it, and its path.
struct SoundFont
{
    int id = 0;
    std::string path;
    bool operator==(const SoundFont& other) const { return id == other.id; }
};

// The fonts a device loaded, in load order, ids unique.
class SoundFontManager
{
public:
    // False, nothing added, when the id is listed already.
    bool Add(const SoundFont& font);
    SoundFont* Get(int id);
    SoundFont* Get(const char* path);
    // Every record equal (by id) to the first one of the path; false when
    // no record has the path.
    bool Remove(const char* path);
    std::size_t Count() const { return m_fonts.size(); }
    SoundFont* Last() { return m_fonts.empty() ? nullptr : &m_fonts.back(); }
    SoundFont* Find(const std::function<bool(const SoundFont&)>& predicate);

private:
    std::vector<SoundFont> m_fonts;
};

namespace fluid {

// One FluidSynth MIDI event, filled from a packed short message.
class MidiEvent
{
public:
    MidiEvent();
    ~MidiEvent();
    MidiEvent(const MidiEvent&) = delete;
    MidiEvent& operator=(const MidiEvent&) = delete;

    // Status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
    bool Parse(unsigned int packed);
    // False unless the length is the status byte's message length.
    bool Parse(const unsigned char* bytes, unsigned long length);
    // An empty vector throws std::out_of_range.
    bool Parse(const std::vector<unsigned char>& bytes);
    // The length of the message of a status byte; 0 for data bytes, system
    // exclusive, 0xF4 and 0xF5.
    static unsigned long GetMessageSize(unsigned char status);
    int GetType() const;
    _fluid_midi_event_t* Get() const { return m_pEvent; }

private:
    bool ParseSystemMessage(const unsigned char* bytes, unsigned long length);

    _fluid_midi_event_t* m_pEvent;
};

} // namespace fluid

class CFluidSynthDevice : public CNativeSoundsDevice
{
public:
    CFluidSynthDevice(Device slot, unsigned int settingsPropertyId, unsigned int soundfontPropertyId);
    ~CFluidSynthDevice() override;

    // Builds the settings, the synthesizer with the slot's fonts and the
    // audio driver; true when all three exist.
    bool Initialize() override;
    // Releases the driver, the synthesizer and the settings; always true.
    bool Finalize() override;
    // Built again from the settings as they are now.
    bool Reset() override;
    // No volume control: (false, 0xFFFFFFFF) and false.
    std::pair<bool, std::uint32_t> GetVolume() const override;
    bool SetVolume(std::uint32_t volume) override;
    // The message as it is (no softening of note-ons here).
    bool SendShortMessage(std::uint32_t word) override;
    bool OnMidiMessage(std::uint32_t word) override;
    bool HandleEvent(fluid::MidiEvent& event);

    bool LoadSoundFont(const char* path, int resetPresets);
    void UnloadSoundFont(const char* path);
    unsigned int GetSettingsPropertyId() const { return m_nSettingsId; }
    unsigned int GetSoundfontPropertyId() const { return m_nSoundfontId; }
    SoundFontManager& GetSoundFonts() { return m_fonts; }
    // The audio driver the device plays on ("" when none).
    const std::string& GetDriverName() const { return m_driverName; }
    bool IsSynthesizing() const { return m_pSynth != nullptr; }

    // The default font of the name in the resource folder; when the
    // resource folder has no such file, the distribution's General MIDI
    // font (logged once).
    static CString GetDefaultSoundfontPath(const CString& fileName);
    // The slot's device with its two settings (A 8364/8363, B 8380/8379,
    // C 8382/8381, D 8384/8383), for the player's factories; null for
    // another type.
    static std::unique_ptr<CNativeSoundsDevice> Create(Device slot);
    // Registers Create as the player's factory of slots A to D.
    static void RegisterFactories();
    // The drivers tried in order when no "audio.driver" is stored.
    static const std::vector<std::string>& DriverCandidates();

private:
    void Release();
    void CreateSettings();
    void UpdateSettings();
    void UpdateSoundFonts();
    void CreateAudioDriver();

    unsigned int m_nSettingsId;
    unsigned int m_nSoundfontId;
    SoundFontManager m_fonts;
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_audio_driver_t* m_pDriver = nullptr;
    std::string m_driverName;
};

} // namespace qn
