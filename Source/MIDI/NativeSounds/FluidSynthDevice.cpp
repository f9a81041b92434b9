#include "MIDI/NativeSounds/FluidSynthDevice.h"

#include "MIDI/Audio/FluidSynthManagers.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacOthers/System/MacMIDIMgr.h"

#include <fluidsynth.h>

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace qn {

namespace {

// The distribution's General MIDI font (the link its package keeps).
constexpr const char* kDistributionFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct SlotSettings
{
    unsigned int settings;
    unsigned int soundfonts;
};
constexpr SlotSettings kSlots[] = {{8364, 8363}, {8380, 8379}, {8382, 8381}, {8384, 8383}};

} // namespace

// ---------------------------------------------------------------------------
// The font list.

bool SoundFontManager::Add(const SoundFont& font)
{
    if (Get(font.id) != nullptr)
        return false;
    m_fonts.push_back(font);
    return true;
}

SoundFont* SoundFontManager::Get(int id)
{
    return Find([id](const SoundFont& f) { return f.id == id; });
}

SoundFont* SoundFontManager::Get(const char* path)
{
    const std::string wanted = path != nullptr ? path : "";
    return Find([&wanted](const SoundFont& f) { return f.path == wanted; });
}

bool SoundFontManager::Remove(const char* path)
{
    const SoundFont* first = Get(path);
    if (first == nullptr)
        return false;
    const SoundFont removed = *first;
    m_fonts.erase(std::remove(m_fonts.begin(), m_fonts.end(), removed), m_fonts.end());
    return true;
}

SoundFont* SoundFontManager::Find(const std::function<bool(const SoundFont&)>& predicate)
{
    for (SoundFont& font : m_fonts)
        if (predicate(font))
            return &font;
    return nullptr;
}

// ---------------------------------------------------------------------------
// MIDI events.

namespace fluid {

MidiEvent::MidiEvent() : m_pEvent(new_fluid_midi_event())
{
}

MidiEvent::~MidiEvent()
{
    if (m_pEvent != nullptr)
        delete_fluid_midi_event(m_pEvent);
}

unsigned long MidiEvent::GetMessageSize(unsigned char status)
{
    // The same lengths as the system's MIDI ports take.
    return static_cast<unsigned long>(CMacMIDIMgr::GetMsgSize(status));
}

bool MidiEvent::Parse(unsigned int packed)
{
    const unsigned char bytes[3] = {static_cast<unsigned char>(packed & 0xFF),
                                    static_cast<unsigned char>((packed >> 8) & 0xFF),
                                    static_cast<unsigned char>((packed >> 16) & 0xFF)};
    const unsigned long length = GetMessageSize(bytes[0]);
    if (length == 0)
        return false;
    return Parse(bytes, length);
}

bool MidiEvent::Parse(const std::vector<unsigned char>& bytes)
{
    return Parse(&bytes.at(0), bytes.size());
}

bool MidiEvent::Parse(const unsigned char* bytes, unsigned long length)
{
    if (m_pEvent == nullptr || bytes == nullptr || length == 0 || length != GetMessageSize(bytes[0]))
        return false;
    const unsigned char status = bytes[0];
    fluid_midi_event_set_type(m_pEvent, status & 0xF0);
    fluid_midi_event_set_channel(m_pEvent, status & 0x0F);
    if (status < 0x80)
        return false;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
        fluid_midi_event_set_key(m_pEvent, bytes[1]);
        fluid_midi_event_set_velocity(m_pEvent, bytes[2]);
        return true;
    case 0xA0:
        fluid_midi_event_set_key(m_pEvent, bytes[1]);
        fluid_midi_event_set_value(m_pEvent, bytes[2]);
        return true;
    case 0xB0:
        fluid_midi_event_set_control(m_pEvent, bytes[1]);
        fluid_midi_event_set_value(m_pEvent, bytes[2]);
        return true;
    case 0xC0:
    case 0xD0:
        fluid_midi_event_set_program(m_pEvent, bytes[1]);
        return true;
    case 0xE0:
        fluid_midi_event_set_pitch(m_pEvent, bytes[1] + 128 * bytes[2]);
        return true;
    default:
        return ParseSystemMessage(bytes, length);
    }
}

bool MidiEvent::ParseSystemMessage(const unsigned char* bytes, unsigned long)
{
    const unsigned char status = bytes[0];
    if (status <= 0xF7)
        return false;
    fluid_midi_event_set_type(m_pEvent, status);
    if (status == 0xFD) {
        fluid_midi_event_set_type(m_pEvent, 0);
        return false;
    }
    return true;
}

int MidiEvent::GetType() const
{
    return m_pEvent != nullptr ? fluid_midi_event_get_type(m_pEvent) : 0;
}

} // namespace fluid

// ---------------------------------------------------------------------------
// The device.

CFluidSynthDevice::CFluidSynthDevice(Device slot, unsigned int settingsPropertyId, unsigned int soundfontPropertyId)
    : CNativeSoundsDevice(slot), m_nSettingsId(settingsPropertyId), m_nSoundfontId(soundfontPropertyId)
{
}

CFluidSynthDevice::~CFluidSynthDevice()
{
    Release();
}

void CFluidSynthDevice::Release()
{
    // The driver's thread stops before the synthesizer it plays goes, and
    // the synthesizer before its settings.
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    m_pDriver = nullptr;
    m_driverName.clear();
    if (m_pSynth != nullptr)
        delete_fluid_synth(m_pSynth);
    m_pSynth = nullptr;
    if (m_pSettings != nullptr)
        delete_fluid_settings(m_pSettings);
    m_pSettings = nullptr;
}

bool CFluidSynthDevice::Initialize()
{
    Release();
    CreateSettings();
    if (m_pSettings != nullptr) {
        UpdateSettings();
        m_pSynth = new_fluid_synth(m_pSettings);
    }
    if (m_pSynth != nullptr) {
        UpdateSoundFonts();
        CreateAudioDriver();
    }
    return m_pSettings != nullptr && m_pSynth != nullptr && m_pDriver != nullptr;
}

void CFluidSynthDevice::CreateSettings()
{
    m_pSettings = new_fluid_settings();
}

void CFluidSynthDevice::UpdateSettings()
{
    CFluidSynthSettingsManager manager(m_nSettingsId);
    manager.Load();
    for (const auto& [key, value] : manager.GetPairs()) {
        switch (fluid_settings_get_type(m_pSettings, key.c_str())) {
        case FLUID_NUM_TYPE:
            fluid_settings_setnum(m_pSettings, key.c_str(), std::atof(value.c_str()));
            break;
        case FLUID_INT_TYPE:
            fluid_settings_setint(m_pSettings, key.c_str(), std::atoi(value.c_str()));
            break;
        case FLUID_STR_TYPE:
            fluid_settings_setstr(m_pSettings, key.c_str(), value.c_str());
            break;
        default:
            break;  // a key the library does not know
        }
    }
}

void CFluidSynthDevice::UpdateSoundFonts()
{
    CFluidSynthSoundfontsManager manager(m_nSoundfontId);
    manager.Load();
    for (unsigned int i = 0; i < manager.Count(); ++i) {
        const std::string path = manager.GetSoundfont(i);
        if (!LoadSoundFont(path.c_str(), 1))
            QN_LOG(Warning) << LogName(GetType()) << ": the sound font " << path << " could not be loaded";
    }
}

void CFluidSynthDevice::CreateAudioDriver()
{
    CFluidSynthSettingsManager manager(m_nSettingsId);
    manager.Load();
    const std::string stored = manager.Get("audio.driver");
    // A stored driver wins; else the first that opens.
    const std::vector<std::string> tried = stored.empty() ? DriverCandidates() : std::vector<std::string>{stored};
    for (const std::string& driver : tried) {
        fluid_settings_setstr(m_pSettings, "audio.driver", driver.c_str());
        m_pDriver = new_fluid_audio_driver(m_pSettings, m_pSynth);
        if (m_pDriver != nullptr) {
            m_driverName = driver;
            QN_LOG(Info) << LogName(GetType()) << " plays on the audio driver " << driver;
            return;
        }
    }
    QN_LOG(Warning) << LogName(GetType()) << ": no audio driver could be opened";
}

const std::vector<std::string>& CFluidSynthDevice::DriverCandidates()
{
    static const std::vector<std::string> drivers = {"pulseaudio", "alsa", "jack", "sdl2"};
    return drivers;
}

bool CFluidSynthDevice::Finalize()
{
    Release();
    return true;
}

bool CFluidSynthDevice::Reset()
{
    Release();
    return Initialize();
}

std::pair<bool, std::uint32_t> CFluidSynthDevice::GetVolume() const
{
    return {false, 0xFFFFFFFFu};
}

bool CFluidSynthDevice::SetVolume(std::uint32_t)
{
    return false;
}

bool CFluidSynthDevice::SendShortMessage(std::uint32_t word)
{
    return OnMidiMessage(word);
}

bool CFluidSynthDevice::OnMidiMessage(std::uint32_t word)
{
    fluid::MidiEvent event;
    if (m_pSynth == nullptr || !event.Parse(word))
        return false;
    return fluid_synth_handle_midi_event(m_pSynth, event.Get()) != FLUID_FAILED;
}

bool CFluidSynthDevice::HandleEvent(fluid::MidiEvent& event)
{
    if (m_pSynth == nullptr || event.Get() == nullptr)
        return false;
    return fluid_synth_handle_midi_event(m_pSynth, event.Get()) != FLUID_FAILED;
}

bool CFluidSynthDevice::LoadSoundFont(const char* path, int resetPresets)
{
    if (m_pSynth == nullptr || path == nullptr)
        return false;
    const int id = fluid_synth_sfload(m_pSynth, path, resetPresets);
    if (id == FLUID_FAILED)
        return false;
    m_fonts.Add(SoundFont{id, path});
    return true;
}

void CFluidSynthDevice::UnloadSoundFont(const char* path)
{
    if (m_pSynth == nullptr)
        return;
    const SoundFont* font = m_fonts.Get(path);
    if (font != nullptr && fluid_synth_sfunload(m_pSynth, font->id, 1) != FLUID_FAILED)
        m_fonts.Remove(path);
}

CString CFluidSynthDevice::GetDefaultSoundfontPath(const CString& fileName)
{
    const CString own = GetResourceDir() + fileName;
    if (QFileInfo(QString::fromUtf8(static_cast<const char*>(own))).isFile())
        return own;
    static std::once_flag logged;
    std::call_once(logged, [&] {
        QN_LOG(Info) << "the resource folder has no " << static_cast<const char*>(fileName)
                     << "; the synthesizers play the distribution's General MIDI font " << kDistributionFont;
    });
    return CString(kDistributionFont);
}

std::unique_ptr<CNativeSoundsDevice> CFluidSynthDevice::Create(Device slot)
{
    if (slot < kSoundfontA || slot > kSoundfontD)
        return nullptr;
    const SlotSettings& ids = kSlots[slot];
    return std::make_unique<CFluidSynthDevice>(slot, ids.settings, ids.soundfonts);
}

void CFluidSynthDevice::RegisterFactories()
{
    for (int slot = kSoundfontA; slot <= kSoundfontD; ++slot)
        CNativeSoundsPlayer::SetDeviceFactory(slot, &CFluidSynthDevice::Create);
}

} // namespace qn
