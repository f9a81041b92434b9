// What a render notification of the audio-plug-in service gets: the time
// stamp, the action flags and the rendered buffers (the framework's buffer
// lists; rendered buffers are interleaved 32-bit float stereo at 44.1 kHz).
#pragma once

#include "Mac/MacOthers/System/AudioConverter.h"

#include <cstdint>

namespace qn {

struct AudioTimeStamp
{
    double mSampleTime = 0;
};

// The action flags of a render notification.
enum : std::uint32_t {
    kAudioUnitRenderAction_PreRender = 4,
    kAudioUnitRenderAction_PostRender = 8,
    kAudioUnitRenderAction_OutputIsSilence = 16,
};

using AURenderCallback = int (*)(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                 std::uint32_t bus, std::uint32_t frames, AudioBufferList* buffers);

} // namespace qn
