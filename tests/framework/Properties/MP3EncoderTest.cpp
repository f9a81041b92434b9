#include "MIDI/Audio/MP3Encoder.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <cmath>
#include <set>
#include <string>

namespace qn {
namespace {

// A quarter second of a stereo tone, 16-bit samples in the given byte order.
QByteArray Tone(bool bigEndian)
{
    QByteArray out;
    for (int i = 0; i < 11025; ++i) {
        const auto v = static_cast<qint16>(std::lround(9000 * std::sin(i * 2 * M_PI * 330 / 44100)));
        char b[2];
        if (bigEndian)
            qToBigEndian<qint16>(v, b);
        else
            qToLittleEndian<qint16>(v, b);
        out.append(b, 2).append(b, 2);
    }
    return out;
}

QByteArray Encode(const QTemporaryDir& dir, const QByteArray& samples, MP3BitOrder order, long long offset = 0)
{
    const QString in = dir.filePath("in.raw");
    const QString out = dir.filePath("out.mp3");
    test::WriteBytes(in, samples);
    QFile::remove(out);
    MP3Encoder encoder(order);
    EXPECT_TRUE(encoder.SetParameters({2, 44100, 128, 1, 5}));
    EXPECT_TRUE(encoder.Encode(nullptr, test::Utf8(in).c_str(), test::Utf8(out).c_str(), offset));
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(MP3Encoder, ByteOrderOfTheInputIsHonoured)
{
    QTemporaryDir dir;
    const QByteArray little = Encode(dir, Tone(false), kMP3LittleEndian);
    ASSERT_GT(little.size(), 1000);
    EXPECT_EQ(Encode(dir, Tone(true), kMP3BigEndian), little);
    EXPECT_NE(Encode(dir, Tone(true), kMP3LittleEndian), little);
}

TEST(MP3Encoder, OffsetAndIncompleteFrame)
{
    QTemporaryDir dir;
    const QByteArray plain = Encode(dir, Tone(false), kMP3LittleEndian);
    // A header before the samples is skipped; a trailing partial frame is dropped.
    EXPECT_EQ(Encode(dir, QByteArray(44, 'h') + Tone(false) + QByteArray(3, '\x7f'), kMP3LittleEndian, 44), plain);
}

TEST(MP3Encoder, MissingInputCreatesNoOutput)
{
    QTemporaryDir dir;
    MP3Encoder good(kMP3LittleEndian);
    ASSERT_TRUE(good.SetParameters({1, 44100, 64, 3, 5}));
    const QString out = dir.filePath("none.mp3");
    EXPECT_FALSE(good.Encode(nullptr, test::Utf8(dir.filePath("missing.raw")).c_str(), test::Utf8(out).c_str(), 0));
    EXPECT_FALSE(QFile::exists(out));
}

// The parameters are logged at verbose level 1, the mode by its name.
TEST(MP3Encoder, ParametersAreLoggedWithTheModesName)
{
    QTemporaryDir dir;
    const LoggingSettings before = CurrentLoggingSettings();
    struct Case
    {
        int mode;
        const char* name;
    };
    for (const Case& c : {Case{1, "JStereo"}, Case{0, "Stereo"}, Case{3, "Mono"}}) {
        SCOPED_TRACE(c.name);
        const QString log = dir.filePath(QString("mp3-%1.log").arg(c.mode));
        LoggingSettings settings;
        settings.destinations = kLogToFile;
        settings.logFile = test::Utf8(log);
        settings.vmodule = "MP3Encoder=1";
        ASSERT_TRUE(InitLogging(settings));
        MP3Encoder encoder(kMP3LittleEndian);
        EXPECT_TRUE(encoder.SetParameters({2, 44100, 224, c.mode, 5}));
        ShutdownLogging();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const std::string& line : {std::string("MP3Encoder parameters:"), std::string("    number of channels: 2"),
                                        std::string("    samplerate: 44100"), std::string("    bitrate: 224"),
                                        std::string("    mode: ") + c.name, std::string("    quality: 5")})
            EXPECT_TRUE(text.contains(line.c_str())) << line << "\n" << text.toStdString();
    }
    InitLogging(before);
}

// Interleaved frames to LAME's two buffers: the right channel is silent
// for one channel, and big-endian samples are swapped.
TEST(MP3Encoder, ChannelsAreSplitAndSwapped)
{
    const short interleaved[] = {0x0102, 0x0304, 0x0506, 0x0708};
    short left[2] = {};
    short right[2] = {};
    PrepareChannelsSamples(interleaved, 2, 2, kMP3LittleEndian, left, right);
    EXPECT_EQ(left[0], 0x0102);
    EXPECT_EQ(right[0], 0x0304);
    EXPECT_EQ(left[1], 0x0506);
    EXPECT_EQ(right[1], 0x0708);
    PrepareChannelsSamples(interleaved, 2, 2, kMP3BigEndian, left, right);
    EXPECT_EQ(left[0], 0x0201);
    EXPECT_EQ(right[1], 0x0807);
    PrepareChannelsSamples(interleaved, 2, 1, kMP3LittleEndian, left, right);
    EXPECT_EQ(left[1], 0x0304);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 0);
}

// Names that are not UTF-8 are read and written as they are, and an older
// MP3 file of that name is replaced, not joined by a second one.
TEST(MP3Encoder, NamesThatAreNotUtf8ReplaceTheNamedFile)
{
    test::BytesDir folder;
    const std::string in = "prise \xE9.raw";
    const std::string out = "prise \xE9.mp3";
    const QByteArray samples = Tone(false);
    folder.Write(in, std::string(samples.constData(), static_cast<std::size_t>(samples.size())));
    folder.Write(out, "old");
    MP3Encoder encoder(kMP3LittleEndian);
    ASSERT_TRUE(encoder.SetParameters({2, 44100, 128, 1, 5}));
    EXPECT_TRUE(encoder.Encode(nullptr, folder.FilePath(in).c_str(), folder.FilePath(out).c_str(), 0));
    EXPECT_GT(folder.Read(out).size(), 1000u);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{in, out}));
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// The MP3 settings by combo-box index; an index no entry has gives stereo,
// 64 kbit/s and good quality.
TEST(MP3Encoder, ParametersFollowTheSettingsAndTheirDefaults)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(8368, false, 2);
    owner.CreateItem_int(8369, false, 1);
    owner.CreateItem_int(8370, false, 1);
    IPropertiesOwner* saved = CGProperties::getInstance();
    CGProperties::getInstance() = &owner;
    struct Case
    {
        int mode, bitRate, quality;
        int lameMode, kbits, lameQuality;
    };
    const Case cases[] = {
        {2, 1, 1, 1, 224, 5}, {0, 0, 0, 3, 192, 7}, {1, 2, 2, 0, 256, 2}, {7, -1, 3, 0, 64, 5}, {2, 3, 9, 1, 64, 5},
    };
    for (const Case& c : cases) {
        owner.SetPropertyValue_int(8368, c.mode);
        owner.SetPropertyValue_int(8369, c.bitRate);
        owner.SetPropertyValue_int(8370, c.quality);
        const MP3Encoder::Parameters p = MP3Encoder::ParametersFromProperties();
        EXPECT_EQ(p.mode, c.lameMode) << c.mode;
        EXPECT_EQ(p.bitRate, c.kbits) << c.bitRate;
        EXPECT_EQ(p.quality, c.lameQuality) << c.quality;
        EXPECT_EQ(p.sampleRate, 44100);
        EXPECT_EQ(p.channels, 2);
        MP3Encoder encoder(kMP3LittleEndian);
        EXPECT_TRUE(encoder.LoadParametersFromProperties());
    }
    CGProperties::getInstance() = saved;
}

} // namespace
} // namespace qn
