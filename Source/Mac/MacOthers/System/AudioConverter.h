// Our own audio format converter behind the platform's converter interface:
// linear PCM between two stream descriptions of the same sample rate,
// integer (8 to 32 bits, either byte order) or float (32 or 64 bits),
// interleaved, with mono and stereo mixed down or spread out.
#pragma once

#include <cstdint>

namespace qn {

using OSStatus = int32_t;

struct AudioStreamBasicDescription
{
    double mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};

struct AudioBuffer
{
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

struct AudioBufferList
{
    uint32_t mNumberBuffers;
    AudioBuffer mBuffers[1];
};

enum : uint32_t {
    kAudioFormatLinearPCM = 0x6C70636D,  // 'lpcm'
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kAudioConverterCurrentInputStreamDescription = 0x61636964,   // 'acid'
    kAudioConverterCurrentOutputStreamDescription = 0x61636F64,  // 'acod'
};

enum : OSStatus {
    noErr = 0,
    kAudioConverterErr_FormatNotSupported = 0x666D743F,  // 'fmt?'
    kAudioConverterErr_PropertyNotSupported = 0x70726F70,  // 'prop'
    kAudioConverterErr_InvalidInputSize = 0x696E737A,  // 'insz'
    kAudioConverterErr_InvalidOutputSize = 0x6F74737A,  // 'otsz'
    kAudioConverterErr_BadPropertySizeError = 0x2173697A,  // '!siz'
    kAudio_ParamError = -50,
};

struct OpaqueAudioConverter;
using AudioConverterRef = OpaqueAudioConverter*;

// Makes a converter; 'fmt?' for descriptions it cannot convert between.
OSStatus AudioConverterNew(const AudioStreamBasicDescription* in, const AudioStreamBasicDescription* out,
                           AudioConverterRef* converter);
OSStatus AudioConverterDispose(AudioConverterRef converter);
// The current input ('acid') or output ('acod') stream description.
OSStatus AudioConverterGetProperty(AudioConverterRef converter, uint32_t property, uint32_t* ioSize, void* data);
// Converts whole input frames; *ioOutputSize is the room on entry and the
// bytes written on return.
OSStatus AudioConverterConvertBuffer(AudioConverterRef converter, uint32_t inputSize, const void* input,
                                     uint32_t* ioOutputSize, void* output);

} // namespace qn
