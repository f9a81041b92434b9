#include "Mac/MacOthers/System/MacAudioConverter.h"

namespace qn {

namespace {

constexpr uint32_t kInitialCapacity = 2048;

} // namespace

CMacAudioConverter::CMacAudioConverter(const AudioStreamBasicDescription* in, const AudioStreamBasicDescription* out)
{
    if (in == nullptr || out == nullptr)
        return;
    m_inBytesPerFrame = in->mBytesPerFrame;
    m_outBytesPerFrame = out->mBytesPerFrame;
    m_outChannelsPerFrame = out->mChannelsPerFrame;
    m_output.mNumberBuffers = 1;
    m_output.mBuffers[0] = AudioBuffer{out->mChannelsPerFrame, 0, new unsigned char[kInitialCapacity]};
    m_capacity = kInitialCapacity;
    AudioConverterNew(in, out, &m_converter);
}

CMacAudioConverter::~CMacAudioConverter()
{
    if (m_converter != nullptr)
        AudioConverterDispose(m_converter);
    delete[] static_cast<unsigned char*>(m_output.mBuffers[0].mData);
}

bool CMacAudioConverter::GetProperty(uint32_t propertyId, uint32_t* ioSize, void* data)
{
    return m_converter != nullptr && AudioConverterGetProperty(m_converter, propertyId, ioSize, data) == noErr;
}

OSStatus CMacAudioConverter::ConvertBuffer(uint32_t inputSize, const void* input, uint32_t* ioOutputSize, void* output)
{
    if (m_converter == nullptr)
        return kAudio_ParamError;
    return AudioConverterConvertBuffer(m_converter, inputSize, input, ioOutputSize, output);
}

const AudioBufferList* CMacAudioConverter::ConvertBuffer(const AudioBufferList* input)
{
    if (m_converter == nullptr || input == nullptr || input->mNumberBuffers != 1)
        return &m_output;
    const AudioBuffer& in = input->mBuffers[0];
    // Whole frames only: a trailing partial frame is left out.
    const uint32_t frames = in.mDataByteSize / m_inBytesPerFrame;
    const uint64_t needed = uint64_t(frames) * m_outBytesPerFrame;
    if (needed > UINT32_MAX)
        return &m_output;
    AudioBuffer& out = m_output.mBuffers[0];
    if (needed > m_capacity) {
        delete[] static_cast<unsigned char*>(out.mData);
        out.mData = new unsigned char[needed];
        m_capacity = static_cast<uint32_t>(needed);
    }
    out.mNumberChannels = m_outChannelsPerFrame;
    uint32_t size = m_capacity;
    // A buffer that cannot be converted leaves an empty output, not stale bytes.
    out.mDataByteSize = AudioConverterConvertBuffer(m_converter, frames * m_inBytesPerFrame, in.mData, &size, out.mData) == noErr
                            ? size
                            : 0;
    return &m_output;
}

} // namespace qn
