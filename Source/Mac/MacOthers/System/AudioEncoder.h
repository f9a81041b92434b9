// The encoder the audio helpers hand a file of 16-bit samples to, to make an
// MP3 file of it.  The encoder itself lives with MIDI export (over LAME):
// the program installs its maker at start; until then none is made and the
// conversions that need one fail.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/ProgressSink.h"

#include <functional>
#include <memory>

namespace qn {

// The byte order of the input's 16-bit samples.
enum MP3BitOrder { kMP3BigEndian = 0, kMP3LittleEndian = 1 };

// Platform services (settings store, threads, window and multimedia timers, MIDI ports over RtMidi,
// clipboard, WAVE and AIFF headers and their MP3 conversion through the encoder the program installs
// (Mac/MacOthers/System/AudioEncoder.h: IAudioFileEncoder, SetMP3EncoderMaker; MIDI's
// MP3Encoder::Install), platform glue: caps lock from X11, dark mode (QN_THEME, then the desktop's
// colour scheme from the freedesktop settings portal over QtDBus, then the palette; found once per
// run), PDF pages to TIFF pages through Poppler)
class IAudioFileEncoder
{
public:
    struct Parameters
    {
        int channels;    // 1 or 2
        int sampleRate;  // input samples per second
        int bitRate;     // kbit/s
        int mode;        // LAME: 0 stereo, 1 joint stereo, 3 mono
        int quality;     // LAME: 0 best to 9 fastest
    };

    virtual ~IAudioFileEncoder() = default;

    // True when the encoder accepts the parameters.
    virtual bool SetParameters(const Parameters& parameters) = 0;
    // Encodes the samples of the input from dataOffset up to dataEnd (the
    // file's end when negative) into a new file; the output replaces the
    // target only when encoding ran to its end.  False when a file cannot be
    // read or written, or the progress asked to cancel.
    virtual bool Encode(ProgressSink progress, const CString& inputPath, const CString& outputPath,
                        long long dataOffset, long long dataEnd = -1) = 0;
};

using MP3EncoderMaker = std::function<std::unique_ptr<IAudioFileEncoder>(MP3BitOrder order)>;

// Installs the maker of MP3 encoders (an empty one removes it).
void SetMP3EncoderMaker(MP3EncoderMaker maker);
// A new MP3 encoder for samples in that byte order; null when no maker is
// installed.
std::unique_ptr<IAudioFileEncoder> MakeMP3Encoder(MP3BitOrder order);

} // namespace qn
