// Rendering a score's music into an audio file: through a sound device's
// playback writer, or offline from a MIDI file with the sound-font
// synthesizer.  So far the least of both: the synthesizer records its
// arguments and writes what a test hook gives; no device renders.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/ProgressSink.h"
#include "MIDI/NativeSounds/NativeSoundsDevice.h"

#include <functional>
#include <string>

namespace qn {

// Writes the playback of a device into an AIFF file.
class CPlaybackWriter
{
public:
    virtual ~CPlaybackWriter() = default;
    // Renders the playback into the file on the progress worker; false when
    // cancelled or failed.
    virtual bool ThreadProc(ProgressSink progress) = 0;
};

class CFluidSynthDevice
{
public:
    // The named sound font in the application's resource folder.
    static CString GetDefaultSoundfontPath(const char* name);
};

// Renders a MIDI file offline into an audio file of the type ("wav" or
// "raw": 16-bit little-endian samples, 44.1 kHz stereo) with the sound font;
// true on success.  Records "ConvertMidiToAudioFast(<type>)".
bool ConvertMidiToAudioFast(ProgressSink progress, const char* midiPath, const char* outputPath,
                            const char* soundFont, const char* type);

// What the renderer writes so far: the hook is given the MIDI file, the
// sound font and the type and fills the output's bytes; false fails the
// rendering.  Without a hook every rendering fails and writes nothing.
using AudioRenderHook =
    std::function<bool(const std::string& midiPath, const std::string& soundFont, const std::string& type,
                       std::string& bytes)>;
void SetAudioRenderHook(AudioRenderHook hook);

} // namespace qn
