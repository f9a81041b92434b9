// Rendering a score's music into an audio file: through a sound device's
// playback writer, or offline from a MIDI file with the sound-font
// synthesizer.  So far the least of both: the synthesizer records its
// arguments and writes what a test hook gives; no device renders.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/ProgressSink.h"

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

// A software sound device (of CNativeSoundsPlayer).
class CNativeSoundsDevice
{
public:
    virtual ~CNativeSoundsDevice() = default;
    // Makes the device's playback writer for an AIFF file at the path.
    virtual void CreatePlaybackWriter(const CString& path) = 0;
    // The writer made last, or null.
    virtual CPlaybackWriter* GetPlaybackWriter() = 0;

    // The editor window of the plug-in of an identifier: whether it shows,
    // opening (or raising) it and closing it.  A device without editors has
    // none open and records the calls.
    virtual bool IsEditorOpen(unsigned int id) const;
    virtual void OpenEditor(unsigned int id, int* result);
    virtual void CloseEditor(unsigned int id);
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
