// A converter between two PCM stream descriptions with an output buffer of
// its own, for the renderer that writes audio files.
#pragma once

#include "Mac/MacOthers/System/AudioConverter.h"

namespace qn {

class CMacAudioConverter
{
public:
    // Nothing is created when either description is missing or the two
    // cannot be converted between.
    CMacAudioConverter(const AudioStreamBasicDescription* in, const AudioStreamBasicDescription* out);
    ~CMacAudioConverter();
    CMacAudioConverter(const CMacAudioConverter&) = delete;
    CMacAudioConverter& operator=(const CMacAudioConverter&) = delete;

    bool IsValid() const { return m_converter != nullptr; }
    bool GetProperty(uint32_t propertyId, uint32_t* ioSize, void* data);
    OSStatus ConvertBuffer(uint32_t inputSize, const void* input, uint32_t* ioOutputSize, void* output);
    // Converts a list of exactly one buffer into the converter's own output
    // list, which grows as needed; any other list leaves the output as it was.
    const AudioBufferList* ConvertBuffer(const AudioBufferList* input);

private:
    AudioConverterRef m_converter = nullptr;
    AudioBufferList m_output{};
    uint32_t m_capacity = 0;
    uint32_t m_inBytesPerFrame = 0;
    uint32_t m_outBytesPerFrame = 0;
    uint32_t m_outChannelsPerFrame = 0;
};

} // namespace qn
