// Standard MIDI Files read and written.  Targets (Release, median): a
// format-1 file of one million events on 16 tracks read in under 1 s and
// written in under 0.5 s; a file whose one measure holds 20,000 pitch
// bends read in under 0.1 s; a file of one note over 99,990 measures opened
// and closed in under 1 s; a format-0 file merged from 1,024 tracks of 200
// events written in under 0.25 s, growing near linearly with the tracks
// (each track a part of its own, or all tracks in one part).
#include "QtBenchMain.h"

#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiModel.h"
#include "App/Document/Quillatone4Doc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace qn;
using Bytes = std::vector<unsigned char>;

void Put(Bytes& bytes, uint32_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void PutVariable(Bytes& bytes, uint32_t value)
{
    unsigned char groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count-- > 0)
        bytes.push_back(static_cast<unsigned char>(groups[count] | (count > 0 ? 0x80 : 0)));
}

// A format-1 file (or of the format given): the tempo track, then
// `tracks` tracks of `events` events each (notes of 60 ticks every 120
// ticks, each track on its own channel), at 480 ticks a quarter.
Bytes NotesFile(int tracks, int events, uint32_t format = 1)
{
    Bytes bytes{'M', 'T', 'h', 'd'};
    Put(bytes, 6, 4);
    Put(bytes, format, 2);
    Put(bytes, static_cast<uint32_t>(tracks + 1), 2);
    Put(bytes, 480, 2);
    const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    Put(bytes, static_cast<uint32_t>(tempo.size()), 4);
    bytes.insert(bytes.end(), tempo.begin(), tempo.end());
    for (int t = 0; t < tracks; ++t) {
        Bytes track;
        const auto channel = static_cast<unsigned char>(t % 16);
        for (int i = 0; i < events / 2; ++i) {
            const auto pitch = static_cast<unsigned char>(36 + (i * 7 + t) % 60);
            PutVariable(track, i == 0 ? 0 : 60);
            track.insert(track.end(), {static_cast<unsigned char>(0x90 | channel), pitch, 90});
            PutVariable(track, 60);
            track.insert(track.end(), {static_cast<unsigned char>(0x80 | channel), pitch, 40});
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
        Put(bytes, static_cast<uint32_t>(track.size()), 4);
        bytes.insert(bytes.end(), track.begin(), track.end());
    }
    return bytes;
}

// One track whose first measure holds `count` pitch bends.
Bytes BendsFile(int count)
{
    Bytes track;
    for (int i = 0; i < count; ++i) {
        PutVariable(track, i == 0 ? 0 : (i % 20 == 0 ? 1 : 0));
        track.insert(track.end(), {0xE0, static_cast<unsigned char>(i & 0x7F), static_cast<unsigned char>(i % 128)});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes bytes{'M', 'T', 'h', 'd'};
    Put(bytes, 6, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, 480, 2);
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    Put(bytes, static_cast<uint32_t>(track.size()), 4);
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

// One note of a quarter tick held over `measures` measures of 4/4.
Bytes LongNoteFile(uint32_t measures)
{
    Bytes track{0x00, 0x90, 0x3C, 0x40};
    PutVariable(track, measures * 4);
    track.insert(track.end(), {0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    Bytes bytes{'M', 'T', 'h', 'd'};
    Put(bytes, 6, 4);
    Put(bytes, 0, 2);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    Put(bytes, static_cast<uint32_t>(track.size()), 4);
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

struct Document
{
    Document()
    {
        midi = new CMidi;
        doc.SetMidi(midi);
        midi->CreateMidi(&doc);
    }
    bool Read(const Bytes& bytes)
    {
        CMidiFileReader reader(CString(""));
        return reader.ReadFromMemory(midi, bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    CQuillatone4Doc doc;
    CMidi* midi = nullptr;
};

void ReadMillionEvents(benchmark::State& state)
{
    const Bytes file = NotesFile(16, static_cast<int>(state.range(0)) / 16);
    Document d;
    for (auto _ : state)
        if (!d.Read(file))
            state.SkipWithError("not read");
}
BENCHMARK(ReadMillionEvents)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void WriteMillionEvents(benchmark::State& state)
{
    Document d;
    if (!d.Read(NotesFile(16, static_cast<int>(state.range(0)) / 16))) {
        state.SkipWithError("not read");
        return;
    }
    d.midi->m_bFormat1 = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(CMidiFileWriter(d.midi).WriteToMemory(0).size());
}
BENCHMARK(WriteMillionEvents)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Format 0 merges every track into one chunk, in time order.  Read as
// format 1 the tracks are one part; read as format 2 each is a part.  The
// same tracks written as format 1, one chunk each, are the measure format 0
// is held to.
void WriteTracks(benchmark::State& state, uint32_t readFormat, bool format1)
{
    Document d;
    // The tempo track is one of the file's track chunks.
    if (!d.Read(NotesFile(static_cast<int>(state.range(0)) - 1, 200, readFormat))) {
        state.SkipWithError("not read");
        return;
    }
    d.midi->m_bFormat1 = format1;
    for (auto _ : state)
        benchmark::DoNotOptimize(CMidiFileWriter(d.midi).WriteToMemory(0).size());
    state.SetComplexityN(state.range(0));
}
void WriteFormat0OnePart(benchmark::State& state)
{
    WriteTracks(state, 1, false);
}
void WriteFormat0PartPerTrack(benchmark::State& state)
{
    WriteTracks(state, 2, false);
}
void WriteFormat1(benchmark::State& state)
{
    WriteTracks(state, 1, true);
}
BENCHMARK(WriteFormat0OnePart)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(WriteFormat0PartPerTrack)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(WriteFormat1)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();

void ReadMeasureOfPitchBends(benchmark::State& state)
{
    const Bytes file = BendsFile(static_cast<int>(state.range(0)));
    Document d;
    for (auto _ : state)
        if (!d.Read(file))
            state.SkipWithError("not read");
}
BENCHMARK(ReadMeasureOfPitchBends)->Arg(20000)->Unit(benchmark::kMillisecond);

// Opened and closed: the note's tie chain made at every barline and deleted.
void OpenAndCloseLongNote(benchmark::State& state)
{
    const Bytes file = LongNoteFile(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        Document d;
        if (!d.Read(file))
            state.SkipWithError("not read");
    }
}
BENCHMARK(OpenAndCloseLongNote)->Arg(2000)->Arg(8000)->Arg(99990)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
