// Offline rendering of MIDI files with a sound font: the file formats as
// other programs read them, the pitches and onsets of a known score played
// by our sine font, the export volume, and the ways a rendering fails or is
// cancelled without leaving a file.
#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/Audio/MP3Encoder.h"
#include "Mac/MacOthers/System/AudioTrack.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <fluidsynth.h>

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

constexpr const char* kSineFont = QN_SINE_FONT;
constexpr int kRate = 44100;

// A Standard MIDI File of format 0, 480 ticks a quarter at 120 a minute
// (a tick is 1/960 s): each note (pitch, start tick, length in ticks) on
// channel 1 with program 0, the track ending at `end`.
struct Note
{
    int pitch, start, length;
};

void PutVarLength(std::string& out, unsigned value)
{
    unsigned char bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while ((value >>= 7) != 0)
        bytes[n++] = static_cast<unsigned char>(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(static_cast<char>(bytes[--n]));
}

std::string MidiFile(const std::vector<Note>& notes, int end)
{
    struct Event
    {
        int tick;
        int order;
        std::string bytes;
    };
    std::vector<Event> events{{0, 0, std::string("\xFF\x51\x03\x07\xA1\x20", 6)}, {0, 1, std::string("\xC0\x00", 2)}};
    for (const Note& n : notes) {
        events.push_back({n.start, 3, {'\x90', static_cast<char>(n.pitch), 100}});
        events.push_back({n.start + n.length, 2, {'\x80', static_cast<char>(n.pitch), 0}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::string track;
    int now = 0;
    for (const Event& e : events) {
        PutVarLength(track, static_cast<unsigned>(e.tick - now));
        now = e.tick;
        track += e.bytes;
    }
    PutVarLength(track, static_cast<unsigned>(std::max(0, end - now)));
    track += std::string("\xFF\x2F\x00", 3);
    auto be32 = [](unsigned v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    return std::string("MThd", 4) + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" +
           be32(static_cast<unsigned>(track.size())) + track;
}

// C4 E4 G4 C5, each an eighth long with an eighth's rest after it.
const std::vector<Note> kArpeggio = {{60, 0, 240}, {64, 480, 240}, {67, 960, 240}, {72, 1440, 240}};
constexpr int kArpeggioEnd = 1920;  // two seconds

bool WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// What a rendering reported to its progress.
struct RenderProgress
{
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<int> steps{0};
    std::atomic<int> range{0};
    std::atomic<bool> cancel{false};
    void BeginSubproces(int n)
    {
        ++begun;
        range = n;
    }
    void Step(int n) { steps += n; }
    void EndSubproces() { ++ended; }
    bool WasCancel() const { return cancel.load(); }
};

// The global settings owner with the export volume for the life of the
// object.
class ExportVolume
{
public:
    explicit ExportVolume(double volume) : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_double(8371, false, 0.4);
        m_owner.SetPropertyValue_double(8371, volume);
        CGProperties::getInstance() = &m_owner;
    }
    ~ExportVolume() { CGProperties::getInstance() = m_saved; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved;
};

// The little-endian samples of the first channel of a 16-bit stereo WAVE
// file's data chunk.
std::vector<int16_t> LeftChannel(const QByteArray& wav)
{
    std::vector<int16_t> left;
    const int data = wav.indexOf("data");
    if (data < 0)
        return left;
    for (int i = data + 8; i + 3 < wav.size(); i += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8)));
    return left;
}

uint32_t Le32(const QByteArray& b, int at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(const QByteArray& b, int at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint16_t Be16(const QByteArray& b, int at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

// The sample rate of an AIFF header's 80-bit extended number.
double AiffRate(const QByteArray& b, int at)
{
    const int exponent = (Be16(b, at) & 0x7FFF) - 16383;
    double mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = mantissa * 256 + static_cast<uint8_t>(b[at + 2 + i]);
    return std::ldexp(mantissa, exponent - 63);
}

// The frequency of a pure tone from its rising zero crossings.
double Frequency(const std::vector<int16_t>& s, double from, double to)
{
    std::vector<double> crossings;
    const size_t first = static_cast<size_t>(from * kRate);
    const size_t last = std::min(s.size() - 1, static_cast<size_t>(to * kRate));
    for (size_t i = first; i < last; ++i) {
        if (s[i] <= 0 && s[i + 1] > 0)
            crossings.push_back(static_cast<double>(i) + (0.0 - s[i]) / (s[i + 1] - s[i]));
    }
    if (crossings.size() < 2)
        return 0;
    return (crossings.size() - 1) / ((crossings.back() - crossings.front()) / kRate);
}

// The first time from `from` at which the signal reaches a tenth of its peak.
double Onset(const std::vector<int16_t>& s, double from, int peak)
{
    for (size_t i = static_cast<size_t>(std::max(0.0, from) * kRate); i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) * 10 >= peak)
            return static_cast<double>(i) / kRate;
    }
    return -1;
}

class AudioRenderingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::exists(QString::fromUtf8(kSineFont)));
        m_midi = m_dir.filePath("score.mid");
        ASSERT_TRUE(WriteFile(m_midi, MidiFile(kArpeggio, kArpeggioEnd)));
    }

    bool Render(const QString& output, const char* type, RenderProgress* progress = nullptr,
                const char* font = kSineFont)
    {
        return ConvertMidiToAudioFast(progress, Utf8(m_midi).c_str(), Utf8(output).c_str(), font, type);
    }

    QTemporaryDir m_dir;
    QString m_midi;
};

TEST_F(AudioRenderingTest, EachKindIsSixteenBitStereoAt44100InItsOwnByteOrder)
{
    ASSERT_TRUE(Render(m_dir.filePath("a.wav"), "wav"));
    ASSERT_TRUE(Render(m_dir.filePath("a.aiff"), "aiff"));
    ASSERT_TRUE(Render(m_dir.filePath("a.raw"), "raw"));
    const QByteArray wav = ReadFile(m_dir.filePath("a.wav"));
    const QByteArray aiff = ReadFile(m_dir.filePath("a.aiff"));
    const QByteArray raw = ReadFile(m_dir.filePath("a.raw"));

    ASSERT_TRUE(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE");
    const int fmt = wav.indexOf("fmt ");
    ASSERT_GT(fmt, 0);
    EXPECT_EQ(Le16(wav, fmt + 8), 1);  // PCM
    EXPECT_EQ(Le16(wav, fmt + 10), 2);
    EXPECT_EQ(Le32(wav, fmt + 12), 44100u);
    EXPECT_EQ(Le16(wav, fmt + 22), 16);

    ASSERT_TRUE(aiff.startsWith("FORM") && aiff.mid(8, 4) == "AIFF") << "plain AIFF: big-endian samples";
    const int comm = aiff.indexOf("COMM");
    ASSERT_GT(comm, 0);
    EXPECT_EQ(Be16(aiff, comm + 8), 2);
    EXPECT_EQ(Be16(aiff, comm + 14), 16);
    EXPECT_DOUBLE_EQ(AiffRate(aiff, comm + 16), 44100.0);

    // One rendering in three forms: the same samples, AIFF's byte-swapped.
    const QByteArray wavData = wav.mid(wav.indexOf("data") + 8);
    const int ssnd = aiff.indexOf("SSND");
    ASSERT_GT(ssnd, 0);
    QByteArray aiffData = aiff.mid(ssnd + 16);
    for (int i = 0; i + 1 < aiffData.size(); i += 2) {
        const char first = aiffData[i];
        aiffData[i] = aiffData[i + 1];
        aiffData[i + 1] = first;
    }
    EXPECT_EQ(raw.size() % 4, 0) << "4 bytes a frame";
    EXPECT_GT(raw.size(), 4 * kRate * 19 / 10) << "about two seconds";
    EXPECT_EQ(raw, wavData);
    EXPECT_EQ(aiffData, wavData);

    // Another reader of sound files agrees.
    const QString soxi = QStandardPaths::findExecutable("soxi");
    if (soxi.isEmpty())
        return;
    for (const char* name : {"a.wav", "a.aiff"}) {
        SCOPED_TRACE(name);
        for (const auto& [option, expected] : std::vector<std::pair<QString, QString>>{
                 {"-r", "44100"}, {"-c", "2"}, {"-b", "16"}, {"-s", QString::number(raw.size() / 4)}}) {
            QProcess process;
            process.start(soxi, {option, m_dir.filePath(name)});
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), expected) << Utf8(option);
        }
    }
}

TEST_F(AudioRenderingTest, TheSineFontPlaysTheScoresPitchesAndOnsets)
{
    ASSERT_TRUE(Render(m_dir.filePath("a.wav"), "wav"));
    const std::vector<int16_t> s = LeftChannel(ReadFile(m_dir.filePath("a.wav")));
    ASSERT_FALSE(s.empty());
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    ASSERT_GT(peak, 100);
    for (const Note& n : kArpeggio) {
        SCOPED_TRACE(n.pitch);
        const double start = n.start / 960.0;
        const double expected = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
        const double measured = Frequency(s, start + 0.05, start + 0.2);
        EXPECT_NEAR(1200.0 * std::log2(measured / expected), 0.0, 10.0) << measured << " Hz";
        EXPECT_NEAR(Onset(s, start - 0.01, peak), start, 0.005);
    }
}

TEST_F(AudioRenderingTest, TheCommandLineSynthesizerRendersTheSameLength)
{
    const QString fluidsynth = QStandardPaths::findExecutable("fluidsynth");
    if (fluidsynth.isEmpty())
        GTEST_SKIP() << "fluidsynth is not installed (scripts/install-deps adds it)";
    ASSERT_TRUE(Render(m_dir.filePath("ours.wav"), "wav"));
    QProcess process;
    process.start(fluidsynth, {"-ni", "-q", "-r", "44100", "-F", m_dir.filePath("theirs.wav"),
                               QString::fromUtf8(kSineFont), m_midi});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray ours = ReadFile(m_dir.filePath("ours.wav"));
    const QByteArray theirs = ReadFile(m_dir.filePath("theirs.wav"));
    ASSERT_GT(theirs.size(), 44);
    const double oursSeconds = Le32(ours, ours.indexOf("data") + 4) / 4.0 / kRate;
    const double theirsSeconds = Le32(theirs, theirs.indexOf("data") + 4) / 4.0 / kRate;
    EXPECT_NEAR(oursSeconds, theirsSeconds, 0.05);
}

TEST_F(AudioRenderingTest, TheExportVolumeScalesTheRendering)
{
    struct Case
    {
        double volume;
        bool silent;
    };
    int loudAtDefault = 0;
    for (const Case& c : {Case{0.0, true}, Case{0.4, false}, Case{0.8, false}}) {
        SCOPED_TRACE(c.volume);
        ExportVolume volume(c.volume);
        ASSERT_TRUE(Render(m_dir.filePath("v.wav"), "wav"));
        const std::vector<int16_t> s = LeftChannel(ReadFile(m_dir.filePath("v.wav")));
        ASSERT_GT(s.size(), static_cast<size_t>(kRate));
        int peak = 0;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (c.silent) {
            EXPECT_LE(peak, 1) << "silence, but for the library's dither of one step";
        } else if (loudAtDefault == 0) {
            loudAtDefault = peak;
            EXPECT_GT(peak, 100);
        } else {
            EXPECT_NEAR(peak, 2 * loudAtDefault, loudAtDefault / 10) << "twice the volume, twice the amplitude";
        }
    }
}

TEST_F(AudioRenderingTest, AFailedRenderingReportsFalseAndKeepsTheOldFile)
{
    const QString old = m_dir.filePath("old.wav");
    ASSERT_TRUE(WriteFile(old, "old"));
    const QString missingMidi = m_dir.filePath("none.mid");
    const QString notMidi = m_dir.filePath("text.mid");
    ASSERT_TRUE(WriteFile(notMidi, "not a MIDI file"));
    const std::string missingFont = Utf8(m_dir.filePath("none.sf2"));
    struct Case
    {
        const char* name;
        QString midi;
        QString output;
        std::string font;
        const char* type;
    };
    const Case cases[] = {
        {"output folder missing", m_midi, m_dir.filePath("no/such/folder/a.wav"), kSineFont, "wav"},
        {"sound font missing", m_midi, old, missingFont, "wav"},
        {"MIDI file missing", missingMidi, old, kSineFont, "wav"},
        {"not a MIDI file", notMidi, old, kSineFont, "wav"},
        {"unknown file type", m_midi, old, kSineFont, "no-such-type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderProgress progress;
        EXPECT_FALSE(ConvertMidiToAudioFast(&progress, Utf8(c.midi).c_str(), Utf8(c.output).c_str(), c.font.c_str(),
                                            c.type));
        EXPECT_EQ(progress.begun.load(), 0) << "no progress before the rendering starts";
        EXPECT_EQ(ReadFile(old), QByteArray("old"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "nothing left beside";
    }
}

TEST_F(AudioRenderingTest, ACancelEndsTheRenderingSoonAndLeavesNoFile)
{
    // Ten minutes of music: far longer than a cancel takes.
    ASSERT_TRUE(WriteFile(m_midi, MidiFile({{60, 0, 960 * 600}}, 960 * 600)));
    const QString output = m_dir.filePath("long.wav");
    RenderProgress progress;
    std::chrono::steady_clock::time_point asked;
    std::thread canceller([&] {
        while (progress.begun.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        asked = std::chrono::steady_clock::now();
        progress.cancel = true;
    });
    const bool result = Render(output, "wav", &progress);
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();
    EXPECT_FALSE(result);
    // Checked five times a second: a cancel is seen within about 200 ms (a
    // loaded machine gets some slack).
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked).count(), 1000);
    EXPECT_EQ(progress.begun.load(), progress.ended.load());
    EXPECT_EQ(progress.range.load(), 960 * 600 + 0) << "a range of the file's ticks";
    EXPECT_GT(progress.steps.load(), 0);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "only the MIDI file";
}

// The MP3 export encodes either an AIFF rendering (big-endian, after its
// header) or a raw one (little-endian): one sound, one MP3 file.
TEST_F(AudioRenderingTest, AiffAndRawRenderingsEncodeToTheSameMP3)
{
    const QString aiff = m_dir.filePath("a.aiff");
    const QString raw = m_dir.filePath("a.raw");
    ASSERT_TRUE(Render(aiff, "aiff"));
    ASSERT_TRUE(Render(raw, "raw"));
    CAudioTrack track;
    ASSERT_TRUE(track.PutAudioFile(Utf8(aiff).c_str()));
    ASSERT_EQ(track.GetFileType(), CAudioTrack::kAiff);
    auto encode = [&](const QString& input, MP3BitOrder order, long long offset, const char* name) {
        MP3Encoder encoder(order);
        EXPECT_TRUE(encoder.SetParameters({2, 44100, 192, 1, 5}));
        const QString output = m_dir.filePath(name);
        EXPECT_TRUE(encoder.Encode(nullptr, CString(Utf8(input).c_str()), CString(Utf8(output).c_str()), offset));
        return ReadFile(output);
    };
    const QByteArray fromAiff = encode(aiff, kMP3BigEndian, static_cast<long long>(track.GetDataStart()), "a1.mp3");
    const QByteArray fromRaw = encode(raw, kMP3LittleEndian, 0, "a2.mp3");
    EXPECT_GT(fromRaw.size(), 10000);
    EXPECT_EQ(fromAiff, fromRaw);
}

TEST(FluidMidiPlayer, SettingsAreSetOnlyWithTheirOwnType)
{
    fluid::MidiPlayer player("", kSineFont);
    EXPECT_FALSE(player.IsReady()) << "no MIDI file";
    EXPECT_TRUE(player.Set("synth.gain", 0.5));
    EXPECT_FALSE(player.Set("synth.gain", 1)) << "a number, not an integer";
    EXPECT_FALSE(player.Set("synth.gain", std::string("0.5")));
    EXPECT_TRUE(player.Set("synth.polyphony", 64));
    EXPECT_TRUE(player.Set("audio.file.type", std::string("raw")));
    EXPECT_FALSE(player.Set("no.such.key", 1.0));
    EXPECT_GT(player.GetBlockSize(), 0);
    EXPECT_FALSE(player.ProcessBlock()) << "no renderer";
    EXPECT_FALSE(player.Render("/tmp/never-written.wav", "wav")) << "nothing to play";
}

TEST(FluidSettings, OptionsAndKeysAreTheLibrarys)
{
    fluid_settings_t* settings = new_fluid_settings();
    const std::vector<std::string> banks = fluid::GetAvailableSettingsValues(settings, "synth.midi-bank-select");
    EXPECT_NE(std::find(banks.begin(), banks.end(), "gs"), banks.end());
    EXPECT_NE(std::find(banks.begin(), banks.end(), "xg"), banks.end());
    const std::vector<std::string> drivers = fluid::GetAvailableSettingsValues(settings, "audio.driver");
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "file"), drivers.end());
    EXPECT_TRUE(fluid::GetAvailableSettingsValues(settings, "synth.gain").empty()) << "a number has no options";
    const std::vector<std::string> keys = fluid::GetAvailableSettingsKeys(settings);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "synth.gain"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "audio.file.endian"), keys.end());
    delete_fluid_settings(settings);
}

} // namespace
} // namespace qn
