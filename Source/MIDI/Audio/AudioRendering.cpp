#include "MIDI/Audio/AudioRendering.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <fluidsynth.h>

#include <chrono>
#include <memory>
#include <thread>

namespace qn {

namespace fluid {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kRenderBlockFrames = 512;

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

MidiPlayer::MidiPlayer(const char* midiFile, const char* soundFont)
{
    m_pSettings = new_fluid_settings();
    if (m_pSettings == nullptr)
        return;
    // Every rendering is 16-bit stereo at 44.1 kHz, whatever the library's
    // defaults are: the MP3 encoder reads raw renderings in that form.
    fluid_settings_setnum(m_pSettings, "synth.sample-rate", kSampleRate);
    fluid_settings_setstr(m_pSettings, "audio.file.format", "s16");
    m_pSynth = new_fluid_synth(m_pSettings);
    if (m_pSynth == nullptr)
        return;
    m_pPlayer = new_fluid_player(m_pSynth);
    if (m_pPlayer == nullptr)
        return;
    if (soundFont == nullptr || fluid_synth_sfload(m_pSynth, soundFont, 1) == FLUID_FAILED) {
        QN_LOG(Warning) << "the sound font " << OrEmpty(soundFont) << " could not be loaded";
        return;
    }
    // The player takes any name and fails only when it plays: a file that
    // is not a MIDI file is refused here.
    if (midiFile == nullptr || !fluid_is_midifile(midiFile) || fluid_player_add(m_pPlayer, midiFile) != FLUID_OK) {
        QN_LOG(Warning) << "the MIDI file " << OrEmpty(midiFile) << " could not be read";
        return;
    }
    m_ready = true;
}

MidiPlayer::~MidiPlayer()
{
    if (m_pRenderer != nullptr)
        delete_fluid_file_renderer(m_pRenderer);
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    if (m_pPlayer != nullptr)
        delete_fluid_player(m_pPlayer);
    if (m_pSynth != nullptr)
        delete_fluid_synth(m_pSynth);
    if (m_pSettings != nullptr)
        delete_fluid_settings(m_pSettings);
}

bool MidiPlayer::Set(const std::string& key, double value)
{
    return m_pSettings != nullptr && fluid_settings_get_type(m_pSettings, key.c_str()) == FLUID_NUM_TYPE &&
           fluid_settings_setnum(m_pSettings, key.c_str(), value) == FLUID_OK;
}

bool MidiPlayer::Set(const std::string& key, int value)
{
    return m_pSettings != nullptr && fluid_settings_get_type(m_pSettings, key.c_str()) == FLUID_INT_TYPE &&
           fluid_settings_setint(m_pSettings, key.c_str(), value) == FLUID_OK;
}

bool MidiPlayer::Set(const std::string& key, const std::string& value)
{
    return m_pSettings != nullptr && fluid_settings_get_type(m_pSettings, key.c_str()) == FLUID_STR_TYPE &&
           fluid_settings_setstr(m_pSettings, key.c_str(), value.c_str()) == FLUID_OK;
}

bool MidiPlayer::Play(const char* driver, const char* fileName, const char* fileType)
{
    if (!m_ready || IsPlaying())
        return false;
    fluid_settings_setstr(m_pSettings, "audio.driver", OrEmpty(driver));
    fluid_settings_setstr(m_pSettings, "audio.file.name", OrEmpty(fileName));
    fluid_settings_setstr(m_pSettings, "audio.file.type", OrEmpty(fileType));
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    m_pDriver = new_fluid_audio_driver(m_pSettings, m_pSynth);
    if (m_pDriver == nullptr)
        return false;
    return StartPlayer();
}

bool MidiPlayer::Play(const char* driver)
{
    if (!m_ready || IsPlaying())
        return false;
    fluid_settings_setstr(m_pSettings, "audio.driver", OrEmpty(driver));
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    m_pDriver = new_fluid_audio_driver(m_pSettings, m_pSynth);
    return m_pDriver != nullptr && StartPlayer();
}

bool MidiPlayer::Render(const char* fileName, const char* fileType)
{
    if (!m_ready || IsPlaying())
        return false;
    fluid_settings_setstr(m_pSettings, "audio.driver", "file");
    fluid_settings_setstr(m_pSettings, "audio.file.name", OrEmpty(fileName));
    fluid_settings_setstr(m_pSettings, "audio.file.type", OrEmpty(fileType));
    fluid_settings_setstr(m_pSettings, "player.timing-source", "sample");
    fluid_settings_setint(m_pSettings, "synth.lock-memory", 0);
    // Longer blocks than a sound card's: fewer calls and writes, the same
    // timing (the player keeps its own sample clock).
    fluid_settings_setint(m_pSettings, "audio.period-size", kRenderBlockFrames);
    if (m_pRenderer != nullptr)
        delete_fluid_file_renderer(m_pRenderer);
    m_pRenderer = new_fluid_file_renderer(m_pSynth);
    if (m_pRenderer == nullptr)
        return false;
    return StartPlayer();
}

bool MidiPlayer::StartPlayer()
{
    return m_pPlayer != nullptr && fluid_player_play(m_pPlayer) != FLUID_FAILED;
}

bool MidiPlayer::IsPlaying() const
{
    return m_pPlayer != nullptr && fluid_player_get_status(m_pPlayer) == FLUID_PLAYER_PLAYING;
}

void MidiPlayer::Stop()
{
    if (m_pPlayer != nullptr)
        fluid_player_stop(m_pPlayer);
}

void MidiPlayer::Join()
{
    if (m_pPlayer != nullptr)
        fluid_player_join(m_pPlayer);
    if (m_pDriver != nullptr) {
        delete_fluid_audio_driver(m_pDriver);
        m_pDriver = nullptr;
    }
    if (m_pRenderer != nullptr) {
        delete_fluid_file_renderer(m_pRenderer);
        m_pRenderer = nullptr;
    }
}

std::pair<int, int> MidiPlayer::GetTicks() const
{
    if (m_pPlayer == nullptr)
        return {0, 0};
    return {fluid_player_get_current_tick(m_pPlayer), fluid_player_get_total_ticks(m_pPlayer)};
}

bool MidiPlayer::ProcessBlock()
{
    return m_pRenderer != nullptr && fluid_file_renderer_process_block(m_pRenderer) == FLUID_OK;
}

int MidiPlayer::GetBlockSize() const
{
    int size = 0;
    if (m_pSettings == nullptr || fluid_settings_getint(m_pSettings, "audio.period-size", &size) != FLUID_OK)
        return 0;
    return size;
}

std::vector<std::string> GetAvailableSettingsValues(_fluid_hashtable_t* settings, const char* key)
{
    std::vector<std::string> values;
    if (settings == nullptr || key == nullptr)
        return values;
    fluid_settings_foreach_option(settings, key, &values, [](void* data, const char*, const char* option) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(option != nullptr ? option : "");
    });
    return values;
}

std::vector<std::string> GetAvailableSettingsKeys(_fluid_hashtable_t* settings)
{
    std::vector<std::string> keys;
    if (settings == nullptr)
        return keys;
    fluid_settings_foreach(settings, &keys, [](void* data, const char* name, int) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(name != nullptr ? name : "");
    });
    return keys;
}

} // namespace fluid

namespace {

constexpr std::chrono::milliseconds kCheckEvery(200);
constexpr unsigned int kExportVolume = 8371;
constexpr double kDefaultExportVolume = 0.4;

// The export's progress: one range of the MIDI file's ticks, opened at the
// first check and closed on every way out.
class TickProgress
{
public:
    explicit TickProgress(const ProgressSink& progress) : m_progress(progress) {}
    ~TickProgress()
    {
        if (m_open)
            m_progress.EndSubproces();
    }
    TickProgress(const TickProgress&) = delete;
    TickProgress& operator=(const TickProgress&) = delete;

    void Show(std::pair<int, int> ticks)
    {
        if (!m_open) {
            m_progress.BeginSubproces(ticks.second);
            m_open = true;
        }
        if (ticks.first > m_position) {
            m_progress.Step(ticks.first - m_position);
            m_position = ticks.first;
        }
    }

private:
    const ProgressSink& m_progress;
    bool m_open = false;
    int m_position = 0;
};

// A player at the export volume, for a file written beside the output.
std::unique_ptr<fluid::MidiPlayer> MakePlayer(const char* midiPath, const char* soundFont, const char* type)
{
    auto player = std::make_unique<fluid::MidiPlayer>(midiPath, soundFont);
    if (!player->IsReady())
        return nullptr;
    player->Set("synth.gain", CGProperties::GetDouble(kExportVolume, kDefaultExportVolume));
    // Raw samples carry no header to tell their byte order: always little.
    if (std::string(type != nullptr ? type : "") == "raw")
        player->Set("audio.file.endian", std::string("little"));
    return player;
}

// Ends a player's run and releases it, so that its file is complete and
// closed.
void Finish(std::unique_ptr<fluid::MidiPlayer>& player)
{
    player->Stop();
    player->Join();
    player.reset();
}

} // namespace

bool ConvertMidiToAudioFast(ProgressSink progress, const char* midiPath, const char* outputPath,
                            const char* soundFont, const char* type)
{
    if (outputPath == nullptr || type == nullptr)
        return false;
    CFileBeside target(outputPath);
    if (!target.IsOpen()) {
        QN_LOG(Warning) << "cannot write the audio file " << outputPath;
        return false;
    }
    std::unique_ptr<fluid::MidiPlayer> player = MakePlayer(midiPath, soundFont, type);
    if (!player)
        return false;
    if (!player->Render(target.Path().c_str(), type)) {
        QN_LOG(Warning) << "cannot render the audio file " << outputPath << " of type " << type;
        return false;
    }
    bool whole = false;
    {
        TickProgress ticks(progress);
        auto checked = std::chrono::steady_clock::now();
        for (;;) {
            if (!player->IsPlaying()) {
                whole = true;
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now - checked > kCheckEvery) {
                if (progress.WasCancel())
                    break;
                ticks.Show(player->GetTicks());
                checked = now;
            }
            if (!player->ProcessBlock()) {
                whole = true;
                break;
            }
        }
        Finish(player);
    }
    return whole && target.Commit();
}

bool ConvertMidiToAudio(ProgressSink progress, const char* midiPath, const char* outputPath, const char* soundFont,
                        const char* type)
{
    if (outputPath == nullptr || type == nullptr)
        return false;
    CFileBeside target(outputPath);
    if (!target.IsOpen())
        return false;
    std::unique_ptr<fluid::MidiPlayer> player = MakePlayer(midiPath, soundFont, type);
    if (!player)
        return false;
    if (!player->Play("file", target.Path().c_str(), type))
        return false;
    bool whole = false;
    {
        TickProgress ticks(progress);
        for (;;) {
            if (!player->IsPlaying()) {
                whole = true;
                break;
            }
            std::this_thread::sleep_for(kCheckEvery);
            if (progress.WasCancel())
                break;
            const std::pair<int, int> now = player->GetTicks();
            if (now.second == 0)
                break;
            ticks.Show(now);
        }
        Finish(player);
    }
    return whole && target.Commit();
}

} // namespace qn
