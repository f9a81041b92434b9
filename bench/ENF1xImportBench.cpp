// Opening an ENF 1.x file: a generated piano part of 200 scanned pages (8
// lines of two staves, 4 systems and 32 notes a staff line) imported alone,
// and opened into a score (import, the load sequence and the layout).  The
// target: the 200-page file opens in less than a second.
#include "../tests/io/ENF1x/ENF1xFileWriter.h"

#include <QtWidgets/QWidget>

#include "IO/ENF1x/ENF1xImporter.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace f = qn::test::enf1x;

constexpr int kVersion = 299;

f::StaffBlock StaffLine(int lineIndex)
{
    f::StaffBlock block;
    block.right = 2000;
    auto& chunks = block.chunks;
    chunks.push_back(f::Box("sbeg", 0, 0, 0, 0));
    chunks.push_back(f::Box("clef", 10, 0, 40, 100, f::KindContents(1)));
    for (int system = 0; system < 4; ++system) {
        for (int n = 0; n < 8; ++n) {
            const int x = 60 + system * 480 + n * 55;
            chunks.push_back(f::Box("vrte", x, 0, x + 20, 100, f::VertContents(kVersion, 0)));
            chunks.push_back(f::Box("stem", x, 20, x + 10, 80, f::StemContents(kVersion, 5, 0, 8, 0)));
            f::Chunk note = f::Marker("not~");
            note.contents = f::NoteContents(kVersion, 120 + (n + lineIndex) % 16, 0);
            chunks.push_back(note);
        }
        if (system < 3) {
            const int x = 540 + system * 480;
            chunks.push_back(f::Box("barl", x, 0, x + 5, 100, f::BarlineContents(141)));
        }
    }
    chunks.push_back(f::Box("send", 0, 0, 0, 0));
    return block;
}

std::vector<char> PianoFile(int pages)
{
    f::File file;
    file.version = kVersion;
    f::Part part;
    part.name = "Piano";
    part.staves = {f::Staff{}, f::Staff{}};
    for (int p = 0; p < pages; ++p) {
        f::Page page;
        for (int line = 0; line < 8; ++line) {
            f::SystemRecord system;
            system.entries = {{0, 0, 300}, {1, 0, 700}};
            system.blocks = {StaffLine(line), StaffLine(line + 1)};
            page.systems.push_back(system);
        }
        part.pages.push_back(page);
    }
    file.parts = {part};
    return f::Write(file);
}

void BM_ImportENF1x(benchmark::State& state)
{
    const std::vector<char> bytes = PianoFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        qn::CENFLoader loader(bytes, &doc);
        loader.LoadHeader();
        auto* score = new qn::CScore;
        doc.SetScore(score);
        score->CreateScoreEmpty(&doc);
        qn::CScoreObjectList objects;
        std::vector<unsigned> parts;
        qn::CENF1xImporter importer(&loader, score, &objects, &parts);
        if (!importer.Import()) {
            state.SkipWithError("the import failed");
            return;
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        objects.DeleteObjects();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ImportENF1x)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_OpenENF1x(benchmark::State& state)
{
    const std::vector<char> bytes = PianoFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        const qn::CSyncProgressScope sync;
        qn::CENFLoader loader(bytes, &doc);
        auto* score = new qn::CScore;
        doc.SetScore(score);
        if (!score->CreateScore(&doc, loader)) {
            state.SkipWithError("the load failed");
            return;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenENF1x)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
