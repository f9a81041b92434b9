// The road of a MusicXML file into an open score: a generated piano piece of
// 100, 1,000 and 5,000 measures imported and laid out, its ENF save, its ENF
// load (and that a second save gives the same bytes) and the tear-down of
// the loaded score, the link of its MIDI twin and the tear-down of a linked
// score, its MusicXML export; the link of one measure of many notes; and one measure of 1,000, 4,000 and 16,000 notes (in a
// measure long enough for them, and piled up past the end of a 4/4 measure).
#include "../tests/support/GeneratedMusicXML.h"

#include <QtWidgets/QWidget>

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes the text to a file of the folder and gives its path.
std::string WriteFile(const QTemporaryDir& dir, const std::string& text)
{
    const QString path = dir.filePath(QStringLiteral("piece.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::string();
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path.toStdString();
}

// Imports the file into a new score of the document, as opening it does
// (import, texts and pages laid out).
bool Import(qn::CQuillatone4Doc& doc, const std::string& path)
{
    const qn::CSyncProgressScope sync;
    auto* score = new qn::CScore;
    doc.SetScore(score);
    return CreateScoreFromMusicXML(score, &doc, qn::CString(path.c_str()));
}

std::vector<char> Save(const qn::CScore& score)
{
    qn::CENFSaver saver{qn::CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

bool Load(qn::CQuillatone4Doc& doc, std::vector<char> bytes)
{
    const qn::CSyncProgressScope sync;
    qn::CENFLoader loader(std::move(bytes), &doc);
    auto* score = new qn::CScore;
    doc.SetScore(score);
    return score->CreateScore(&doc, loader);
}

// Links a new MIDI twin to the document's score, as opening a document does.
void LinkTwin(qn::CQuillatone4Doc& doc)
{
    auto* midi = new qn::CMidi;
    midi->CreateMidi(&doc);
    midi->SetNewCorrespondingScore(doc.GetScore());
    doc.SetMidi(midi);
}

// The ENF bytes of the imported piano piece; empty when the import failed.
std::vector<char> SavedPiece(int measures)
{
    const QTemporaryDir dir;
    qn::CQuillatone4Doc doc;
    if (!Import(doc, WriteFile(dir, qn::test::PianoPiece(measures))))
        return std::vector<char>();
    return Save(*doc.GetScore());
}

void RunImport(benchmark::State& state, const std::string& xml)
{
    const QTemporaryDir dir;
    const std::string path = WriteFile(dir, xml);
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        if (!Import(doc, path)) {
            state.SkipWithError("the import failed");
            return;
        }
        benchmark::ClobberMemory();
    }
}

void BM_ImportPianoPiece(benchmark::State& state)
{
    RunImport(state, qn::test::PianoPiece(static_cast<int>(state.range(0))));
    state.counters["measures"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ImportPianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SavePianoPiece(benchmark::State& state)
{
    const QTemporaryDir dir;
    qn::CQuillatone4Doc doc;
    if (!Import(doc, WriteFile(dir, qn::test::PianoPiece(static_cast<int>(state.range(0)))))) {
        state.SkipWithError("the import failed");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        size = Save(*doc.GetScore()).size();
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SavePianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LoadPianoPiece(benchmark::State& state)
{
    const std::vector<char> bytes = SavedPiece(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        if (!Load(doc, bytes)) {
            state.SkipWithError("the load failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    // The loaded score saves to the bytes it was loaded from.
    qn::CQuillatone4Doc doc;
    if (!Load(doc, bytes) || Save(*doc.GetScore()) != bytes)
        state.SkipWithError("the second save differs from the first");
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadPianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A document of the saved bytes, loaded while the timing is paused (left
// paused); null, with the benchmark skipped, when the load fails.
std::unique_ptr<qn::CQuillatone4Doc> LoadPaused(benchmark::State& state, const std::vector<char>& bytes)
{
    state.PauseTiming();
    auto doc = std::make_unique<qn::CQuillatone4Doc>();
    if (!Load(*doc, bytes)) {
        state.SkipWithError("the load failed");
        return nullptr;
    }
    return doc;
}

// The tear-down of a loaded score alone (closing its document).
void BM_ClosePianoPiece(benchmark::State& state)
{
    const std::vector<char> bytes = SavedPiece(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        auto doc = LoadPaused(state, bytes);
        if (doc == nullptr)
            return;
        state.ResumeTiming();
        doc.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClosePianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The link of the MIDI twin to a loaded score alone (the whole conversion).
void BM_LinkPianoPiece(benchmark::State& state)
{
    const std::vector<char> bytes = SavedPiece(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        auto doc = LoadPaused(state, bytes);
        if (doc == nullptr)
            return;
        state.ResumeTiming();
        LinkTwin(*doc);
        benchmark::ClobberMemory();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LinkPianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A saved score opened as the program opens a score file: the load, the
// MIDI twin linked and played as the score gives it (the document's
// tear-down is not timed).
void BM_OpenPianoPieceFile(benchmark::State& state)
{
    const std::vector<char> bytes = SavedPiece(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece.enf"));
    QFile file(path);
    if (bytes.empty() || !dir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        state.SkipWithError("the piece could not be saved");
        return;
    }
    file.close();
    const QByteArray name = QFile::encodeName(path);
    for (auto _ : state) {
        const qn::CSyncProgressScope sync;
        auto doc = std::make_unique<qn::CQuillatone4Doc>();
        if (doc->OnOpenDocument(name.constData()) == 0 || doc->GetMidi() == nullptr) {
            state.SkipWithError("the open failed");
            return;
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPianoPieceFile)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tear-down of a loaded score with its MIDI twin (closing its document).
void BM_CloseLinkedPianoPiece(benchmark::State& state)
{
    const std::vector<char> bytes = SavedPiece(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("the import failed");
        return;
    }
    for (auto _ : state) {
        auto doc = LoadPaused(state, bytes);
        if (doc == nullptr)
            return;
        LinkTwin(*doc);
        state.ResumeTiming();
        doc.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CloseLinkedPianoPiece)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The MusicXML export of the imported piano piece, as the document's
// export command writes it (rectangles rebuilt, then the file).
void BM_ExportPianoPiece(benchmark::State& state)
{
    const QTemporaryDir dir;
    qn::CQuillatone4Doc doc;
    if (!Import(doc, WriteFile(dir, qn::test::PianoPiece(static_cast<int>(state.range(0)))))) {
        state.SkipWithError("the import failed");
        return;
    }
    const QString out = dir.filePath(QStringLiteral("export.xml"));
    for (auto _ : state) {
        doc.GetScore()->CreateAllChunkRectangles();
        qn::CENFtoMusicXML exporter(doc.GetScore(), qn::CString(out.toUtf8().constData()));
        if (!exporter.Export(nullptr, 0)) {
            state.SkipWithError("the export failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(out).size());
}
BENCHMARK(BM_ExportPianoPiece)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ImportLongMeasure(benchmark::State& state)
{
    RunImport(state, qn::test::LongMeasure(static_cast<int>(state.range(0)), state.range(1) != 0));
    state.counters["notes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ImportLongMeasure)
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Args({16000, 1})
    ->Args({4000, 0})
    ->Args({16000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The link of the MIDI twin to one imported measure of many notes.
void BM_LinkLongMeasure(benchmark::State& state)
{
    const QTemporaryDir dir;
    const std::string path = WriteFile(dir, qn::test::LongMeasure(static_cast<int>(state.range(0)), true));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<qn::CQuillatone4Doc>();
        if (!Import(*doc, path)) {
            state.SkipWithError("the import failed");
            return;
        }
        state.ResumeTiming();
        LinkTwin(*doc);
        benchmark::ClobberMemory();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LinkLongMeasure)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
