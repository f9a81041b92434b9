// Offline rendering of a five-minute piano piece with the distribution's
// General MIDI sound font into a raw file, as the audio and MP3 exports do.
// The counter "x_realtime" is the music's length over the time taken to
// render it; the goal is 100 or more on one core in a Release build.
#include "MIDI/Audio/AudioRendering.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <string>

namespace {

constexpr const char* kFont = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr int kSeconds = 300;
constexpr int kTicksPerSecond = 960;  // 480 a quarter at 120 a minute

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

// A piano piece: a running eighth-note melody over a three-note chord on
// every beat, for five minutes.
std::string PianoPiece()
{
    std::string track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x00", 10);
    const int melody[] = {72, 74, 76, 77, 79, 77, 76, 74};
    const int chords[][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
    int delta = 0;
    auto event = [&](unsigned char status, int key, int velocity) {
        PutVarLength(track, static_cast<unsigned>(delta));
        delta = 0;
        track.push_back(static_cast<char>(status));
        track.push_back(static_cast<char>(key));
        track.push_back(static_cast<char>(velocity));
    };
    const int beats = kSeconds * 2;
    for (int beat = 0; beat < beats; ++beat) {
        const int* chord = chords[(beat / 4) % 4];
        for (int i = 0; i < 3; ++i)
            event(0x90, chord[i], 70);
        for (int half = 0; half < 2; ++half) {
            const int key = melody[(2 * beat + half) % 8];
            event(0x90, key, 90);
            delta += 230;
            event(0x80, key, 0);
            delta += 10;
        }
        for (int i = 0; i < 3; ++i)
            event(0x80, chord[i], 0);
    }
    PutVarLength(track, static_cast<unsigned>(delta));
    track += std::string("\xFF\x2F\x00", 3);
    auto be32 = [](size_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    return std::string("MThd", 4) + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" +
           be32(track.size()) + track;
}

void BM_RenderFiveMinutesOfPiano(benchmark::State& state)
{
    if (!QFileInfo(QString::fromLatin1(kFont)).isFile()) {
        state.SkipWithError("the distribution's General MIDI font is not installed");
        return;
    }
    QTemporaryDir dir;
    const QByteArray midi = dir.filePath(QStringLiteral("piece.mid")).toUtf8();
    const QByteArray output = dir.filePath(QStringLiteral("piece.raw")).toUtf8();
    {
        QFile file(QString::fromUtf8(midi));
        const std::string bytes = PianoPiece();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
            state.SkipWithError("cannot write the MIDI file");
            return;
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool rendered = qn::ConvertMidiToAudioFast(nullptr, midi.constData(), output.constData(), kFont, "raw");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!rendered) {
            state.SkipWithError("the rendering failed");
            return;
        }
    }
    const double rendered = static_cast<double>(QFileInfo(QString::fromUtf8(output)).size()) / (4.0 * 44100.0);
    state.counters["music_s"] = rendered;
    state.counters["x_realtime"] = rendered * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_RenderFiveMinutesOfPiano)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
