#include "Mac/MacOthers/System/AudioTrack.h"

#include "MIDI/Audio/MP3Encoder.h"
#include "Mac/MacOthers/System/AudioEncoder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <cmath>

namespace qn {
namespace {

// Little- and big-endian field writers for generated headers.
QByteArray Le16(unsigned v) { QByteArray b(2, 0); qToLittleEndian<quint16>(quint16(v), b.data()); return b; }
QByteArray Le32(unsigned v) { QByteArray b(4, 0); qToLittleEndian<quint32>(v, b.data()); return b; }
QByteArray Be16(unsigned v) { QByteArray b(2, 0); qToBigEndian<quint16>(quint16(v), b.data()); return b; }
QByteArray Be32(unsigned v) { QByteArray b(4, 0); qToBigEndian<quint32>(v, b.data()); return b; }

QByteArray Chunk(const char* id, const QByteArray& body, bool bigEndian, int declaredSize = -1)
{
    const unsigned size = declaredSize < 0 ? unsigned(body.size()) : unsigned(declaredSize);
    QByteArray out = QByteArray(id, 4) + (bigEndian ? Be32(size) : Le32(size)) + body;
    if (body.size() % 2)
        out += '\0';  // pad byte
    return out;
}

struct WaveFormat
{
    unsigned tag = 1, channels = 2, rate = 44100, blockAlign = 4, bits = 16;
};

QByteArray FmtChunk(const WaveFormat& f)
{
    const QByteArray body = Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * f.blockAlign) +
                            Le16(f.blockAlign) + Le16(f.bits);
    return Chunk("fmt ", body, false);
}

QByteArray Wave(const QByteArray& chunks)
{
    return "RIFF" + Le32(unsigned(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray CommChunk(unsigned channels, unsigned frames, unsigned bits, QByteArray rate = QByteArray("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10))
{
    return Chunk("COMM", Be16(channels) + Be32(frames) + Be16(bits) + rate, true);
}

QByteArray SsndChunk(const QByteArray& samples, unsigned offset = 0, int declaredSize = -1)
{
    return Chunk("SSND", Be32(offset) + Be32(0) + samples, true, declaredSize);
}

QByteArray Aiff(const QByteArray& chunks)
{
    return "FORM" + Be32(unsigned(4 + chunks.size())) + "AIFF" + chunks;
}

class AudioTrackTest : public ::testing::Test
{
protected:
    void SetUp() override { MP3Encoder::Install(); }
    void TearDown() override { SetMP3EncoderMaker(nullptr); }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

struct HeaderCase
{
    const char* name;
    QByteArray file;
    int type;             // 0: rejected
    unsigned channels;
    unsigned blockAlign;
    uint64_t dataStart;
    uint64_t dataEnd;
};

TEST_F(AudioTrackTest, HeadersAreCheckedAndDescribed)
{
    const QByteArray samples(400, '\x01');
    const QByteArray data = Chunk("data", samples, false);
    const QByteArray odd = Chunk("LIST", "abc", false);  // 3 bytes and a pad byte
    WaveFormat mono;
    mono.channels = 1;
    mono.blockAlign = 2;
    WaveFormat six;
    six.channels = 6;
    six.blockAlign = 12;
    WaveFormat five = six;
    five.channels = 5;
    WaveFormat rate48k;
    rate48k.rate = 48000;
    WaveFormat float32;
    float32.tag = 3;
    WaveFormat noAlign;
    noAlign.blockAlign = 0;
    const QByteArray canonical = Wave(FmtChunk({}) + data);

    const HeaderCase cases[] = {
        {"canonical stereo wave", canonical, 1, 2, 4, 44, 444},
        {"mono wave", Wave(FmtChunk(mono) + data), 1, 1, 2, 44, 444},
        {"six channels", Wave(FmtChunk(six) + data), 1, 6, 12, 44, 444},
        {"five channels", Wave(FmtChunk(five) + data), 0, 0, 0, 0, 0},
        {"48000 Hz", Wave(FmtChunk(rate48k) + data), 0, 0, 0, 0, 0},
        {"not PCM", Wave(FmtChunk(float32) + data), 0, 0, 0, 0, 0},
        {"zero block align", Wave(FmtChunk(noAlign) + data), 0, 0, 0, 0, 0},
        {"odd chunk with pad before fmt", Wave(odd + FmtChunk({}) + data), 1, 2, 4, 56, 456},
        {"odd chunk with pad before data", Wave(FmtChunk({}) + odd + data), 1, 2, 4, 56, 456},
        {"data past the end", Wave(FmtChunk({}) + Chunk("data", samples, false, 100000)), 1, 2, 4, 44, 444},
        {"no data chunk", Wave(FmtChunk({})), 0, 0, 0, 0, 0},
        {"truncated in fmt", canonical.left(30), 0, 0, 0, 0, 0},
        {"truncated header", canonical.left(10), 0, 0, 0, 0, 0},
        {"empty file", QByteArray(), 0, 0, 0, 0, 0},
        {"aiff stereo", Aiff(CommChunk(2, 100, 16) + SsndChunk(samples)), 2, 2, 4, 54, 454},
        {"aiff other chunk first", Aiff(Chunk("NAME", "hello", true) + CommChunk(2, 100, 16) + SsndChunk(samples)),
         2, 2, 4, 68, 468},
        {"aiff 24-bit mono", Aiff(CommChunk(1, 100, 24) + SsndChunk(samples)), 2, 1, 3, 54, 454},
        {"aiff ssnd offset", Aiff(CommChunk(2, 100, 16) + SsndChunk(samples, 8)), 2, 2, 4, 62, 454},
        {"aiff ssnd offset past its end", Aiff(CommChunk(2, 100, 16) + SsndChunk(samples, 5000)), 0, 0, 0, 0, 0},
        {"aiff 48000 Hz", Aiff(CommChunk(2, 100, 16, QByteArray("\x40\x0E\xBB\x80\0\0\0\0\0\0", 10)) + SsndChunk(samples)),
         0, 0, 0, 0, 0},
        {"aiff no frames", Aiff(CommChunk(2, 0, 16) + SsndChunk(samples)), 0, 0, 0, 0, 0},
        {"aiff truncated comm", Aiff(CommChunk(2, 100, 16)).left(30), 0, 0, 0, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAudioTrack track;
        const QString path = Write("case.audio", c.file);
        EXPECT_EQ(track.PutAudioFile(test::Utf8(path).c_str()), c.type != 0);
        EXPECT_EQ(track.GetFileType(), c.type);
        EXPECT_EQ(track.GetChannels(), c.channels);
        EXPECT_EQ(track.GetDescription().blockAlign, c.blockAlign);
        EXPECT_EQ(track.GetDataStart(), c.dataStart);
        EXPECT_EQ(track.GetDataEnd(), c.dataEnd);
        EXPECT_EQ(track.GetSampleFreq(), c.type ? 44100u : 0u);
        EXPECT_TRUE(track.IsValid());
    }
}

TEST_F(AudioTrackTest, DerivedValuesOfCanonicalWave)
{
    CAudioTrack track;
    // One second of 16-bit stereo and an odd trailing byte.
    const QByteArray samples(44100 * 4 + 1, '\0');
    ASSERT_TRUE(track.PutAudioFile(test::Utf8(Write("second.wav", Wave(FmtChunk({}) + Chunk("data", samples, false)))).c_str()));
    EXPECT_EQ(track.GetBitsPerSample(), 16u);
    EXPECT_EQ(track.GetDescription().bytesPerSample, 2u);
    EXPECT_DOUBLE_EQ(track.GetDuration(), 1.0);
    EXPECT_EQ(track.GetBytes(), 44100u * 4);        // whole frames only
    EXPECT_EQ(track.GetBitRate(), 44100u * 2 * 16);  // bits per second
    EXPECT_EQ(track.GetSamples(), 44100u * 2);
    EXPECT_STREQ(track.GetFileSpec(), test::Utf8(m_dir.filePath("second.wav")).c_str());
}

TEST_F(AudioTrackTest, FailedCheckKeepsThePublicDescription)
{
    CAudioTrack track;
    const QString path = Write("track.wav", Wave(FmtChunk({}) + Chunk("data", QByteArray(40, 0), false)));
    ASSERT_TRUE(track.PutAudioFile(test::Utf8(path).c_str()));
    Write("track.wav", "RIFF");
    EXPECT_FALSE(track.IsValidWave());
    EXPECT_EQ(track.GetFileType(), 0);
    EXPECT_EQ(track.GetChannels(), 2u);
    EXPECT_EQ(track.GetDataStart(), 44u);

    track.RemoveFile();
    EXPECT_EQ(track.GetChannels(), 0u);
    EXPECT_EQ(track.GetBytes(), 0u);
    EXPECT_DOUBLE_EQ(track.GetDuration(), 0.0);
    EXPECT_FALSE(track.PutAudioFile(test::Utf8(m_dir.filePath("missing.wav")).c_str()));
}

// Half a second of a 440 Hz tone as 16-bit samples in the given byte order.
QByteArray Tone(int channels, bool bigEndian)
{
    QByteArray out;
    for (int i = 0; i < 22050; ++i) {
        const auto v = static_cast<unsigned>(static_cast<quint16>(std::lround(8000 * std::sin(i * 2 * M_PI * 440 / 44100))));
        for (int c = 0; c < channels; ++c)
            out += bigEndian ? Be16(v) : Le16(v);
    }
    return out;
}

// The MPEG-1 Layer III frame header at the start of the file (after an
// ID3v2 tag, when there is one).
bool StartsWithMp3Frame(const QByteArray& mp3)
{
    int at = 0;
    if (mp3.startsWith("ID3") && mp3.size() >= 10) {
        const auto* s = reinterpret_cast<const unsigned char*>(mp3.constData());
        at = 10 + ((s[6] & 0x7F) << 21 | (s[7] & 0x7F) << 14 | (s[8] & 0x7F) << 7 | (s[9] & 0x7F));
    }
    if (mp3.size() < at + 4)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(mp3.constData() + at);
    const bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    const bool mpeg1 = ((h[1] >> 3) & 3) == 3;
    const bool layer3 = ((h[1] >> 1) & 3) == 1;
    const int bitrateIndex = h[2] >> 4;
    const bool rate44100 = ((h[2] >> 2) & 3) == 0;
    return sync && mpeg1 && layer3 && bitrateIndex != 0 && bitrateIndex != 15 && rate44100;
}

struct Recorder
{
    void BeginSubproces(int count) { begun = count; }
    void Step(int count) { steps += count; }
    void EndSubproces() { ++ended; }
    int begun = 0, steps = 0, ended = 0;
};

TEST_F(AudioTrackTest, ShortFilesConvertToMp3)
{
    struct Case { const char* name; QByteArray file; int dataBytes; };
    const QByteArray stereo = Tone(2, false);
    const QByteArray mono = Tone(1, true);
    const Case cases[] = {
        {"stereo wave with a trailing chunk", Wave(FmtChunk({}) + Chunk("data", stereo, false) + Chunk("LIST", "info", false)),
         stereo.size()},
        {"mono aiff", Aiff(CommChunk(1, 22050, 16) + SsndChunk(mono)), mono.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAudioTrack track;
        ASSERT_TRUE(track.PutAudioFile(test::Utf8(Write("tone.in", c.file)).c_str()));
        const QString out = m_dir.filePath("tone.mp3");
        QFile::remove(out);
        Recorder progress;
        ASSERT_TRUE(track.ConvertToMP3(&progress, test::Utf8(out).c_str()));
        QFile mp3(out);
        ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
        const QByteArray bytes = mp3.readAll();
        EXPECT_GT(bytes.size(), 1000);
        EXPECT_TRUE(StartsWithMp3Frame(bytes));
        EXPECT_EQ(progress.begun, c.dataBytes);
        EXPECT_EQ(progress.steps, c.dataBytes);
        EXPECT_EQ(progress.ended, 1);
    }
}

TEST_F(AudioTrackTest, Mp3ConversionRefusals)
{
    const QString out = m_dir.filePath("kept.mp3");
    test::WriteBytes(out, "keep me");
    CAudioTrack none;
    EXPECT_FALSE(none.ConvertToMP3(nullptr, test::Utf8(out).c_str()));

    CAudioTrack eightBit;
    WaveFormat f;
    f.bits = 8;
    f.blockAlign = 2;
    ASSERT_TRUE(eightBit.PutAudioFile(test::Utf8(Write("8bit.wav", Wave(FmtChunk(f) + Chunk("data", QByteArray(400, 0), false)))).c_str()));
    EXPECT_FALSE(eightBit.ConvertToMP3(nullptr, test::Utf8(out).c_str()));

    CAudioTrack good;
    ASSERT_TRUE(good.PutAudioFile(test::Utf8(Write("good.wav", Wave(FmtChunk({}) + Chunk("data", Tone(2, false), false)))).c_str()));
    EXPECT_FALSE(good.ConvertToMP3(nullptr, test::Utf8(m_dir.filePath("no/folder/x.mp3")).c_str()));

    // No encoder installed: nothing is written.
    SetMP3EncoderMaker(nullptr);
    EXPECT_FALSE(good.ConvertToMP3(nullptr, test::Utf8(out).c_str()));

    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

} // namespace
} // namespace qn
