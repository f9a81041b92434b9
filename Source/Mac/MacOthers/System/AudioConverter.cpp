#include "Mac/MacOthers/System/AudioConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qn {

struct OpaqueAudioConverter
{
    AudioStreamBasicDescription in;
    AudioStreamBasicDescription out;
};

namespace {

bool Supported(const AudioStreamBasicDescription& d)
{
    if (d.mFormatID != kAudioFormatLinearPCM || (d.mFormatFlags & kAudioFormatFlagIsNonInterleaved) ||
        d.mChannelsPerFrame == 0 || d.mSampleRate <= 0)
        return false;
    const uint32_t bits = d.mBitsPerChannel;
    const bool isFloat = d.mFormatFlags & kAudioFormatFlagIsFloat;
    const bool bitsOk = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    return bitsOk && d.mBytesPerFrame == d.mChannelsPerFrame * (bits / 8);
}

// The channels of one side may be mixed or spread onto the other's only
// between mono and any count, or between equal counts.
bool ChannelsConvertible(uint32_t in, uint32_t out)
{
    return in == out || in == 1 || out == 1;
}

double ReadSample(const unsigned char* p, const AudioStreamBasicDescription& d)
{
    const int bytes = static_cast<int>(d.mBitsPerChannel / 8);
    const bool big = d.mFormatFlags & kAudioFormatFlagIsBigEndian;
    uint64_t raw = 0;
    for (int i = 0; i < bytes; ++i)
        raw |= uint64_t(p[big ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    if (d.mFormatFlags & kAudioFormatFlagIsFloat) {
        if (bytes == 4) {
            const auto bits32 = static_cast<uint32_t>(raw);
            float f;
            std::memcpy(&f, &bits32, 4);
            return f;
        }
        double v;
        std::memcpy(&v, &raw, 8);
        return v;
    }
    const double scale = std::ldexp(1.0, bytes * 8 - 1);
    int64_t value = static_cast<int64_t>(raw);
    if (d.mFormatFlags & kAudioFormatFlagIsSignedInteger) {
        if (raw & (uint64_t(1) << (bytes * 8 - 1)))
            value -= int64_t(1) << (bytes * 8);
    } else {
        value -= static_cast<int64_t>(scale);  // unsigned samples centre on half the range
    }
    return static_cast<double>(value) / scale;
}

void WriteSample(double v, unsigned char* p, const AudioStreamBasicDescription& d)
{
    const int bytes = static_cast<int>(d.mBitsPerChannel / 8);
    const bool big = d.mFormatFlags & kAudioFormatFlagIsBigEndian;
    uint64_t raw = 0;
    if (d.mFormatFlags & kAudioFormatFlagIsFloat) {
        if (bytes == 4) {
            const float f = static_cast<float>(v);
            uint32_t bits32;
            std::memcpy(&bits32, &f, 4);
            raw = bits32;
        } else {
            std::memcpy(&raw, &v, 8);
        }
    } else {
        const double scale = std::ldexp(1.0, bytes * 8 - 1);
        auto value = static_cast<int64_t>(std::clamp(std::lround(v * scale), -static_cast<long>(scale),
                                                     static_cast<long>(scale) - 1));
        if (!(d.mFormatFlags & kAudioFormatFlagIsSignedInteger))
            value += static_cast<int64_t>(scale);
        raw = static_cast<uint64_t>(value);
    }
    for (int i = 0; i < bytes; ++i)
        p[big ? i : bytes - 1 - i] = static_cast<unsigned char>(raw >> (8 * (bytes - 1 - i)));
}

} // namespace

OSStatus AudioConverterNew(const AudioStreamBasicDescription* in, const AudioStreamBasicDescription* out,
                           AudioConverterRef* converter)
{
    if (in == nullptr || out == nullptr || converter == nullptr)
        return kAudio_ParamError;
    *converter = nullptr;
    if (!Supported(*in) || !Supported(*out) || in->mSampleRate != out->mSampleRate ||
        !ChannelsConvertible(in->mChannelsPerFrame, out->mChannelsPerFrame))
        return kAudioConverterErr_FormatNotSupported;
    *converter = new OpaqueAudioConverter{*in, *out};
    return noErr;
}

OSStatus AudioConverterDispose(AudioConverterRef converter)
{
    delete converter;
    return noErr;
}

OSStatus AudioConverterGetProperty(AudioConverterRef converter, uint32_t property, uint32_t* ioSize, void* data)
{
    if (converter == nullptr || ioSize == nullptr || data == nullptr)
        return kAudio_ParamError;
    if (property != kAudioConverterCurrentInputStreamDescription &&
        property != kAudioConverterCurrentOutputStreamDescription)
        return kAudioConverterErr_PropertyNotSupported;
    if (*ioSize < sizeof(AudioStreamBasicDescription))
        return kAudioConverterErr_BadPropertySizeError;
    const AudioStreamBasicDescription& d =
        property == kAudioConverterCurrentInputStreamDescription ? converter->in : converter->out;
    std::memcpy(data, &d, sizeof d);
    *ioSize = sizeof d;
    return noErr;
}

OSStatus AudioConverterConvertBuffer(AudioConverterRef converter, uint32_t inputSize, const void* input,
                                     uint32_t* ioOutputSize, void* output)
{
    if (converter == nullptr || ioOutputSize == nullptr || (inputSize != 0 && (input == nullptr || output == nullptr)))
        return kAudio_ParamError;
    const AudioStreamBasicDescription& in = converter->in;
    const AudioStreamBasicDescription& out = converter->out;
    if (inputSize % in.mBytesPerFrame != 0)
        return kAudioConverterErr_InvalidInputSize;
    const uint32_t frames = inputSize / in.mBytesPerFrame;
    const uint64_t needed = uint64_t(frames) * out.mBytesPerFrame;
    if (needed > *ioOutputSize)
        return kAudioConverterErr_InvalidOutputSize;

    const auto* src = static_cast<const unsigned char*>(input);
    auto* dst = static_cast<unsigned char*>(output);
    const uint32_t inBytes = in.mBitsPerChannel / 8, outBytes = out.mBitsPerChannel / 8;
    std::vector<double> frame(in.mChannelsPerFrame);
    for (uint32_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (uint32_t c = 0; c < in.mChannelsPerFrame; ++c) {
            frame[c] = ReadSample(src + f * in.mBytesPerFrame + c * inBytes, in);
            sum += frame[c];
        }
        for (uint32_t c = 0; c < out.mChannelsPerFrame; ++c) {
            double v = sum / in.mChannelsPerFrame;  // mixed down to mono
            if (in.mChannelsPerFrame == out.mChannelsPerFrame)
                v = frame[c];
            else if (in.mChannelsPerFrame == 1)
                v = frame[0];
            WriteSample(v, dst + f * out.mBytesPerFrame + c * outBytes, out);
        }
    }
    *ioOutputSize = static_cast<uint32_t>(needed);
    return noErr;
}

} // namespace qn
