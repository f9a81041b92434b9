#include "Mac/MacOthers/System/MacAudioConverter.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <cstring>
#include <vector>

namespace qn {
namespace {

AudioStreamBasicDescription Pcm(uint32_t channels, uint32_t bits, uint32_t flags, double rate = 44100)
{
    return AudioStreamBasicDescription{rate, kAudioFormatLinearPCM, flags | kAudioFormatFlagIsPacked,
                                       channels * bits / 8, 1, channels * bits / 8, channels, bits, 0};
}

constexpr uint32_t kS16LE = kAudioFormatFlagIsSignedInteger;
constexpr uint32_t kS16BE = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsBigEndian;
constexpr uint32_t kF32BE = kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian;
constexpr uint32_t kF32LE = kAudioFormatFlagIsFloat;
constexpr uint32_t kU8 = 0;

QByteArray S16LE(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        char b[2];
        qToLittleEndian<qint16>(static_cast<qint16>(v), b);
        out.append(b, 2);
    }
    return out;
}

QByteArray S16BE(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        char b[2];
        qToBigEndian<qint16>(static_cast<qint16>(v), b);
        out.append(b, 2);
    }
    return out;
}

QByteArray F32(std::initializer_list<float> values, bool bigEndian)
{
    QByteArray out;
    for (float v : values) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        char b[4];
        if (bigEndian)
            qToBigEndian<quint32>(bits, b);
        else
            qToLittleEndian<quint32>(bits, b);
        out.append(b, 4);
    }
    return out;
}

QByteArray Convert(CMacAudioConverter& converter, const QByteArray& input)
{
    AudioBufferList list{1, {{0, static_cast<uint32_t>(input.size()), const_cast<char*>(input.constData())}}};
    const AudioBufferList* out = converter.ConvertBuffer(&list);
    return QByteArray(static_cast<const char*>(out->mBuffers[0].mData), static_cast<int>(out->mBuffers[0].mDataByteSize));
}

TEST(AudioConverter, ConvertsBetweenPcmFormats)
{
    struct Case
    {
        const char* name;
        AudioStreamBasicDescription in, out;
        QByteArray input, expected;
    };
    const Case cases[] = {
        {"int16 to float, stereo", Pcm(2, 16, kS16LE), Pcm(2, 32, kF32BE), S16LE({16384, -32768}), F32({0.5f, -1.0f}, true)},
        {"float to int16 clamps", Pcm(1, 32, kF32LE), Pcm(1, 16, kS16BE), F32({0.5f, 1.5f, -1.0f, -2.0f}, false),
         S16BE({16384, 32767, -32768, -32768})},
        {"mono spread to stereo", Pcm(1, 16, kS16LE), Pcm(2, 16, kS16LE), S16LE({100, -200}), S16LE({100, 100, -200, -200})},
        {"stereo mixed to mono", Pcm(2, 16, kS16LE), Pcm(1, 16, kS16LE), S16LE({100, 300, -100, -300}), S16LE({200, -200})},
        {"unsigned 8-bit", Pcm(1, 8, kU8), Pcm(1, 16, kS16LE), QByteArray("\x80\xFF\x00", 3), S16LE({0, 32512, -32768})},
        {"signed 24-bit", Pcm(1, 24, kAudioFormatFlagIsSignedInteger), Pcm(1, 16, kS16LE),
         QByteArray("\x00\x00\x80\x00\x00\x40", 6), S16LE({-32768, 16384})},
        {"partial frame left out", Pcm(2, 16, kS16LE), Pcm(2, 16, kS16BE), S16LE({1, 2, 3}), S16BE({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMacAudioConverter converter(&c.in, &c.out);
        ASSERT_TRUE(converter.IsValid());
        EXPECT_EQ(Convert(converter, c.input).toHex(), c.expected.toHex());
    }
}

TEST(AudioConverter, RefusesWhatItCannotConvert)
{
    AudioStreamBasicDescription nonPcm = Pcm(2, 16, kS16LE);
    nonPcm.mFormatID = 0x2E6D7033;  // '.mp3'
    AudioStreamBasicDescription zeroFrame = Pcm(2, 16, kS16LE);
    zeroFrame.mBytesPerFrame = 0;
    struct Case { const char* name; AudioStreamBasicDescription in, out; };
    const Case cases[] = {
        {"other sample rate", Pcm(2, 16, kS16LE), Pcm(2, 16, kS16LE, 48000)},
        {"three channels to two", Pcm(3, 16, kS16LE), Pcm(2, 16, kS16LE)},
        {"not PCM", nonPcm, Pcm(2, 16, kS16LE)},
        {"zero bytes per frame", zeroFrame, Pcm(2, 16, kS16LE)},
        {"12-bit integers", Pcm(1, 12, kS16LE), Pcm(1, 16, kS16LE)},
        {"non-interleaved", Pcm(2, 16, kS16LE | kAudioFormatFlagIsNonInterleaved), Pcm(2, 16, kS16LE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioConverterRef ref = nullptr;
        EXPECT_EQ(AudioConverterNew(&c.in, &c.out, &ref), kAudioConverterErr_FormatNotSupported);
        EXPECT_EQ(ref, nullptr);
        CMacAudioConverter converter(&c.in, &c.out);
        EXPECT_FALSE(converter.IsValid());
        EXPECT_EQ(Convert(converter, S16LE({1, 2})).size(), 0);
    }
    const AudioStreamBasicDescription pcm = Pcm(1, 16, kS16LE);
    CMacAudioConverter missing(&pcm, nullptr);
    EXPECT_FALSE(missing.IsValid());
    uint32_t size = sizeof(AudioStreamBasicDescription);
    AudioStreamBasicDescription d{};
    EXPECT_FALSE(missing.GetProperty(kAudioConverterCurrentInputStreamDescription, &size, &d));
}

TEST(AudioConverter, PropertiesAndRawBuffers)
{
    const AudioStreamBasicDescription in = Pcm(2, 16, kS16LE), out = Pcm(2, 32, kF32BE);
    CMacAudioConverter converter(&in, &out);
    AudioStreamBasicDescription d{};
    uint32_t size = sizeof d;
    ASSERT_TRUE(converter.GetProperty(kAudioConverterCurrentOutputStreamDescription, &size, &d));
    EXPECT_EQ(d.mBitsPerChannel, 32u);
    EXPECT_EQ(d.mFormatFlags, out.mFormatFlags);
    size = sizeof d - 1;
    EXPECT_FALSE(converter.GetProperty(kAudioConverterCurrentInputStreamDescription, &size, &d));
    size = sizeof d;
    EXPECT_FALSE(converter.GetProperty(0x12345678, &size, &d));

    const QByteArray input = S16LE({16384, 0, 0, 16384});
    std::vector<char> output(16);
    uint32_t room = 15;
    EXPECT_EQ(converter.ConvertBuffer(8, input.constData(), &room, output.data()), kAudioConverterErr_InvalidOutputSize);
    room = 16;
    EXPECT_EQ(converter.ConvertBuffer(7, input.constData(), &room, output.data()), kAudioConverterErr_InvalidInputSize);
    EXPECT_EQ(converter.ConvertBuffer(8, input.constData(), &room, output.data()), noErr);
    EXPECT_EQ(room, 16u);
    EXPECT_EQ(QByteArray(output.data(), 16).toHex(), F32({0.5f, 0.0f, 0.0f, 0.5f}, true).toHex());
}

TEST(AudioConverter, OutputListGrowsAndIgnoresOtherLists)
{
    const AudioStreamBasicDescription in = Pcm(2, 16, kS16LE), out = Pcm(2, 32, kF32LE);
    CMacAudioConverter converter(&in, &out);
    QByteArray big;
    for (int i = 0; i < 1024; ++i)
        big += S16LE({i, -i});
    const QByteArray converted = Convert(converter, big);  // 8192 bytes, past the first 2048
    ASSERT_EQ(converted.size(), 8192);
    EXPECT_EQ(converted.right(8).toHex(), F32({1023 / 32768.0f, -1023 / 32768.0f}, false).toHex());

    const QByteArray small = S16LE({16384, 16384});
    EXPECT_EQ(Convert(converter, small).size(), 8);
    AudioBufferList two[2] = {};
    two[0].mNumberBuffers = 2;
    const AudioBufferList* result = converter.ConvertBuffer(two);
    EXPECT_EQ(result->mBuffers[0].mDataByteSize, 8u);
    EXPECT_EQ(result->mBuffers[0].mNumberChannels, 2u);
    EXPECT_EQ(QByteArray(static_cast<const char*>(result->mBuffers[0].mData), 8).toHex(),
              F32({0.5f, 0.5f}, false).toHex());
}

} // namespace
} // namespace qn
