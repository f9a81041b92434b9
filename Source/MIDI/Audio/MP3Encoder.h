// Encodes a file of 16-bit samples into an MP3 file with LAME.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/AudioEncoder.h"
#include "Mac/MacOthers/System/ProgressSink.h"

typedef struct lame_global_struct lame_global_flags;

namespace qn {

// Splits interleaved 16-bit frames of one or two channels into LAME's left
// and right buffers (right silent for one channel), swapping the bytes of
// big-endian samples.
void PrepareChannelsSamples(const short* interleaved, unsigned long frames, int channels, MP3BitOrder order,
                            short* left, short* right);

// The byte order (MP3BitOrder) and the parameters are the framework's
// (AudioEncoder.h), whose audio helpers encode through this class once
// Install has run.
class MP3Encoder final : public IAudioFileEncoder
{
public:
    using Parameters = IAudioFileEncoder::Parameters;

    explicit MP3Encoder(MP3BitOrder order);
    ~MP3Encoder() override;
    MP3Encoder(const MP3Encoder&) = delete;
    MP3Encoder& operator=(const MP3Encoder&) = delete;

    // Makes this the framework's MP3 encoder (SetMP3EncoderMaker).
    static void Install();

    // True when LAME accepts the parameters; logged at verbose level 1.
    bool SetParameters(const Parameters& parameters) override;
    // The parameters of the application's MP3 settings (8368 channel mode,
    // 8369 bit rate, 8370 quality; an index without a choice gives stereo,
    // 64 kbit/s and quality 5) for 44.1 kHz stereo input.
    static Parameters ParametersFromProperties();
    // SetParameters(ParametersFromProperties()).
    bool LoadParametersFromProperties();

    // Encodes the samples of the input from dataOffset up to dataEnd (the
    // file's end when negative) into a new MP3 file; the output replaces the
    // target only when encoding ran to its end.  False when a file cannot be
    // read or written, LAME reports a failure, or the progress asked to
    // cancel.
    bool Encode(ProgressSink progress, const CString& inputPath, const CString& outputPath, long long dataOffset,
                long long dataEnd = -1) override;

private:
    lame_global_flags* m_lame;
    MP3BitOrder m_order;
};

} // namespace qn
