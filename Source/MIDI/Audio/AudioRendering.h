// Rendering a score's music into an audio file: through a sound device's
// playback writer, or offline from a Standard MIDI File with a sound font
// through FluidSynth.  Rendered files are 16-bit stereo at 44.1 kHz; "raw"
// files are bare little-endian interleaved samples, "wav" and "aiff" files
// carry their header (AIFF big-endian).
#pragma once

#include "Mac/MacOthers/System/ProgressSink.h"

#include <string>
#include <utility>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;
struct _fluid_file_renderer_t;

namespace qn {

// Writes the playback of a device into an AIFF file.
//
// The offline rendering of MIDI files into WAV, AIFF and raw files through FluidSynth
// (MIDI/Audio/AudioRendering.h: qn::fluid::MidiPlayer, qn::ConvertMidiToAudioFast; 16-bit stereo at 44.1
// kHz, written beside the target and renamed when whole; our sine sound font for the tests comes from
// tools/soundfont/make-sine-sf2.py)
class CPlaybackWriter
{
public:
    virtual ~CPlaybackWriter() = default;
    // Renders the playback into the file on the progress worker; false when
    // cancelled or failed.
    virtual bool ThreadProc(ProgressSink progress) = 0;
};

namespace fluid {

// One synthesizer with its settings and a MIDI file player, for one
// rendering or playing of one file.
class MidiPlayer
{
public:
    // Loads the sound font and queues the MIDI file; IsReady tells whether
    // both worked (a failure is logged).
    MidiPlayer(const char* midiFile, const char* soundFont);
    ~MidiPlayer();
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // The synthesizer exists, the font loaded and the file was queued.
    bool IsReady() const { return m_ready; }

    // Each sets the key only when the library's type of the key is the
    // value's (number, integer, text); true when the library took it.
    bool Set(const std::string& key, double value);
    bool Set(const std::string& key, int value);
    bool Set(const std::string& key, const std::string& value);

    // Plays on the driver, writing to the file when the driver is "file";
    // false while playing or when the driver cannot be made.
    bool Play(const char* driver, const char* fileName, const char* fileType);
    bool Play(const char* driver);
    // Prepares the offline rendering into the file, block by block
    // (ProcessBlock); false while playing or when the file cannot be made.
    bool Render(const char* fileName, const char* fileType);
    bool StartPlayer();
    bool IsPlaying() const;
    void Stop();
    // Waits for the player, then releases the driver and the renderer.
    void Join();
    // (current tick, total ticks).
    std::pair<int, int> GetTicks() const;
    // Renders one block; false without a renderer or when it fails.
    bool ProcessBlock();
    // The frames of one block ("audio.period-size").
    int GetBlockSize() const;

    _fluid_hashtable_t* GetSettings() const { return m_pSettings; }

private:
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_player_t* m_pPlayer = nullptr;
    _fluid_audio_driver_t* m_pDriver = nullptr;
    _fluid_file_renderer_t* m_pRenderer = nullptr;
    bool m_ready = false;
};

// The option names of a text setting, in the library's order; empty for a
// setting without options.
std::vector<std::string> GetAvailableSettingsValues(_fluid_hashtable_t* settings, const char* key);
// The names of all settings, in the library's order.
std::vector<std::string> GetAvailableSettingsKeys(_fluid_hashtable_t* settings);

} // namespace fluid

// Renders a MIDI file into an audio file of the type ("wav", "aiff" or
// "raw") with the sound font, at the export volume (setting 8371), as fast
// as the machine allows.  The file is written beside its place and takes it
// only when the rendering ran to its end: a failure or a cancel (seen within
// about 200 ms) returns false and leaves no file and the old one as it was.
// A missing font or MIDI file fails (logged).
bool ConvertMidiToAudioFast(ProgressSink progress, const char* midiPath, const char* outputPath,
                            const char* soundFont, const char* type);
// The same through the library's real-time "file" driver.
bool ConvertMidiToAudio(ProgressSink progress, const char* midiPath, const char* outputPath, const char* soundFont,
                        const char* type);

} // namespace qn
