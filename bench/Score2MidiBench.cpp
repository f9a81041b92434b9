// The conversion of a 1,000-measure piano score into its MIDI twin: four
// three-note chords a measure in the upper staff and four notes in the
// lower one, staccatos on every other chord, a dynamic mark every eighth
// measure with a hairpin in the measure after it, a slur over every
// measure of the lower staff, a trill every fourth measure and a fermata
// every sixteenth.  Goals: the whole conversion with the
// recalculation of all parts below 0.5 s; the conversion and recalculation
// after one note's insertion below 1 ms (median, Release).  The same goals
// hold with the playback styles on: the lower staff then plays eight
// eighths a measure beamed in pairs, swung, and the randomizer moves every
// note (its generator seeded with a fixed value, so runs compare).
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Twin/Score2Midi.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace {

constexpr int kMeasures = 1000;

int StaffPitch(int steps)
{
    return qn::kPitchOwnStaff | (32766 + steps);
}

// The lower staff's line: four quarters, or eight eighths beamed in pairs
// for the swing.
enum class LowerLine { kQuarters, kSwungEighths };

std::unique_ptr<qn::CQuillatone4Doc> BuildPiano(LowerLine lower = LowerLine::kQuarters)
{
    auto doc = std::make_unique<qn::CQuillatone4Doc>();
    qn::CPart* part = qn::bench::BuildPartScore(*doc, 2, kMeasures, qn::CSystem::kDefaultWidth);
    qn::CSystemManager& manager = *part->GetSystemManager();
    qn::CScoreIdGenerator& ids = doc->GetIdGenerator();
    qn::CScoreOperator& op = doc->GetScoreOperator();
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
        qn::CSystem* system = manager.GetSystemRef(i);
        for (int staff = 0; staff < 2; ++staff) {
            qn::CMeasure* measure = system->GetMeasure(staff);
            if (staff == 1 && lower == LowerLine::kSwungEighths) {
                qn::CBeamChunkData* beam = nullptr;
                for (int eighth = 0; eighth < 8; ++eighth) {
                    auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                    event->SetLogicalPos(2000 + eighth * 3750);
                    event->InsertSelfToMeasure(measure);
                    auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kEighth, 0);
                    stem->InsertSelfToVE(event);
                    (new qn::CNoteChunk(ids.GetNewID(), StaffPitch(eighth % 7 - 7), 0))->InsertSelf(stem);
                    if (eighth % 2 == 0)
                        beam = qn::CBeamChunkData::CreateBeam(nullptr, measure->GetStaff());
                    beam->AssociateDirect(stem);
                }
                continue;
            }
            for (int beat = 0; beat < 4; ++beat) {
                auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(2000 + beat * 7500);
                event->InsertSelfToMeasure(measure);
                auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kQuarter, 0);
                stem->InsertSelfToVE(event);
                const int chord = staff == 0 ? 3 : 1;
                for (int n = 0; n < chord; ++n)
                    (new qn::CNoteChunk(ids.GetNewID(), StaffPitch((beat + 2 * n) % 7 - (staff == 0 ? 0 : 7)), 0))
                        ->InsertSelf(stem);
                if (staff == 0 && beat % 2 == 1) {
                    qn::CStemArticulation set;
                    set.SetByte(qn::CStemArticulation::kStaccato, 1);
                    set.SetByte(qn::CStemArticulation::kStaccatoPercent, 50);
                    stem->SetArticulationDirect(set);
                }
                if (staff == 0 && beat == 3 && i % 16 == 15)
                    stem->SetFermataDirect(1);
            }
        }
        if (i % 8 == 0) {
            auto* mark = new qn::CDynaSymbolChunk(ids.GetNewID(), static_cast<int>(i / 8 % 6));
            mark->SetLogicalPos(1000);
            mark->InsertSelfToMeasure(system->GetMeasure(0));
        }
        system->SetupTimePositions();
    }
    op.BeginOperation(0);
    // A trill over each fourth measure's first chord, its stems taken as the
    // editor's insertion takes them.
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); i += 4)
        if (qn::CTrillChunkData* trill = qn::CTrillChunkData::Create(
                &op, manager.GetSystemRef(i)->GetMeasure(0), 0, manager.GetSystemRef(i)->GetMeasure(0), 1000))
            trill->ChangeVoice(&op, 0);
    for (unsigned long i = 1; i < manager.GetNumOfSystems(); i += 8) {
        qn::CMeasure* measure = manager.GetSystemRef(i)->GetMeasure(0);
        if (qn::CHairpinChunkData* hairpin =
                qn::CHairpinChunkData::Create(&op, measure, 0, measure, 30000, static_cast<int>(i / 8 % 2)))
            hairpin->ChangeVoice(&op, -1);
    }
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
        qn::CMeasure* measure = manager.GetSystemRef(i)->GetMeasure(1);
        if (qn::CSlurChunkData* slur = qn::CSlurChunkData::Create(&op, measure, 1000, measure, 31000))
            slur->ChangeVoice(&op, 0);
    }
    op.FinishOperation();
    doc->GetScore()->SetupClefsAndSignatures();
    return doc;
}

// Uniform 31-bit draws from a fixed seed.
qn::CMidiRandomStyle::Generator FixedGenerator()
{
    auto engine = std::make_shared<std::mt19937>(20261217u);
    return [engine]() { return static_cast<uint32_t>((*engine)() >> 1); };
}

// Swing and the randomizer as the document's commands put them on the
// model after its conversion.
void AddStyles(qn::CMidi& midi)
{
    midi.AddStyle(new qn::CStyleSwing);
    midi.AddStyle(new qn::CMidiRandomStyle(10, 10, FixedGenerator()));
}

// The score's conversion as opening it makes it, the styles put on when
// asked, and the recalculation of all parts.
void WholeConversions(benchmark::State& state, bool styles)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = BuildPiano(styles ? LowerLine::kSwungEighths : LowerLine::kQuarters);
    for (auto _ : state) {
        auto midi = std::make_unique<qn::CMidi>();
        midi->CreateMidi(doc.get());
        midi->SetNewCorrespondingScore(doc->GetScore());
        if (styles)
            AddStyles(*midi);
        midi->RecalculateAllParts(true);
        benchmark::DoNotOptimize(midi->GetTotalTicks());
        state.PauseTiming();
        midi.reset();
        state.ResumeTiming();
    }
}

// One note inserted through the operator, its conversion and the
// recalculation it causes, a different measure each time.
void OneNoteInsertions(benchmark::State& state, bool styles)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = BuildPiano(styles ? LowerLine::kSwungEighths : LowerLine::kQuarters);
    auto* midi = new qn::CMidi;
    midi->CreateMidi(doc.get());
    midi->SetNewCorrespondingScore(doc->GetScore());
    doc->SetMidi(midi);
    if (styles)
        AddStyles(*midi);
    qn::CSystemManager& manager = *doc->GetScore()->GetPart(0)->GetSystemManager();
    qn::CScoreOperator& op = doc->GetScoreOperator();
    unsigned long system = 0;
    for (auto _ : state) {
        qn::CMeasure* measure = manager.GetSystemRef(system)->GetMeasure(1);
        op.BeginOperation(44009);
        qn::CNoteBaseChunk* note = measure->InsertNoteAtPercentPos(&op, 64, 0.9, 0x80, 1);
        op.FinishOperation();
        benchmark::DoNotOptimize(note);
        system = (system + 7) % manager.GetNumOfSystems();
    }
}

void BM_WholeConversion(benchmark::State& state)
{
    WholeConversions(state, false);
}
BENCHMARK(BM_WholeConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneNoteInsertion(benchmark::State& state)
{
    OneNoteInsertions(state, false);
}
BENCHMARK(BM_OneNoteInsertion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WholeConversionWithStyles(benchmark::State& state)
{
    WholeConversions(state, true);
}
BENCHMARK(BM_WholeConversionWithStyles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the recalculation of all parts with the styles on, the model
// converted and styled beforehand.
void BM_RecalculateAllPartsWithStyles(benchmark::State& state)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = BuildPiano(LowerLine::kSwungEighths);
    auto midi = std::make_unique<qn::CMidi>();
    midi->CreateMidi(doc.get());
    midi->SetNewCorrespondingScore(doc->GetScore());
    AddStyles(*midi);
    for (auto _ : state) {
        midi->RecalculateAllParts(true);
        benchmark::DoNotOptimize(midi->GetTotalTicks());
    }
}
BENCHMARK(BM_RecalculateAllPartsWithStyles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneNoteInsertionWithStyles(benchmark::State& state)
{
    OneNoteInsertions(state, true);
}
BENCHMARK(BM_OneNoteInsertionWithStyles)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
