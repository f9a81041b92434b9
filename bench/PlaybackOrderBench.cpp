// The playback order of a part of 2,000 systems (one staff) with a repeat
// in every block of 20 systems (a plain one of three passes, one with two
// endings, one with a repeat nested in its second ending, taking turns),
// a segno, a To Coda, a D.S. al Coda and the coda: about 3,000 entries.
// Target: below 5 ms per generation.
#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include "Score/Chunks/JumpChunk.h"
#include "Score/Operations/JumpOperations.h"
#include "Score/Pagging/PlaybackOrder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSystems = 2000;
constexpr int kBlock = 20;

// The barline in front of system k (k = the number of systems: the last).
qn::CBarlineChunk* Before(qn::CSystemManager& manager, int k)
{
    if (k == 0)
        return manager.GetSystemRef(0)->GetBegBarline();
    return manager.GetSystemRef(static_cast<unsigned long>(k - 1))->GetEndBarline();
}

void SetType(qn::CBarlineChunk* barline, int type)
{
    barline->SetPropertyDirect(qn::kBarlineParamType, type);
}

qn::CPart* BuildRepeats(qn::CQuillatone4Doc& doc)
{
    qn::CPart* part = qn::bench::BuildPartScore(doc, 1, kSystems, 3000);
    qn::CSystemManager& manager = *part->GetSystemManager();
    for (int block = 0; block * kBlock < kSystems; ++block) {
        const int at = block * kBlock + 2;
        SetType(Before(manager, at), qn::kBarlineBeginRepeat);
        switch (block % 3) {
        case 0:  // |: 6 systems :| three times
            Before(manager, at)->SetPropertyDirect(qn::kBarlineParamRepeatCount, 3);
            SetType(Before(manager, at + 6), qn::kBarlineEndRepeat);
            break;
        case 1:  // |: 4 [1 2 :| ] [2 2 ]
            Before(manager, at + 4)->SetAltRepeatNumDirect(1);
            SetType(Before(manager, at + 6), qn::kBarlineEndRepeat);
            Before(manager, at + 6)->SetAltRepeatEndDirect(true);
            Before(manager, at + 6)->SetAltRepeatNumDirect(2);
            Before(manager, at + 8)->SetAltRepeatEndDirect(true);
            break;
        default:  // |: 4 [1 2 :|: ] [2 2 :| ]
            Before(manager, at + 4)->SetAltRepeatNumDirect(1);
            SetType(Before(manager, at + 6), qn::kBarlineDoubleRepeat);
            Before(manager, at + 6)->SetAltRepeatEndDirect(true);
            Before(manager, at + 6)->SetAltRepeatNumDirect(2);
            SetType(Before(manager, at + 8), qn::kBarlineEndRepeat);
            Before(manager, at + 8)->SetAltRepeatEndDirect(true);
            break;
        }
    }
    uint32_t id = 1000000;
    qn::COpJumpSymbolIns::DoIt(Before(manager, 1), ++id, qn::kSegno);
    qn::COpJumpSymbolIns::DoIt(Before(manager, 401), ++id, qn::kToCoda);
    qn::COpJumpSymbolIns::DoIt(Before(manager, 1501), ++id, qn::kDalSegnoAlCoda);
    qn::COpJumpSymbolIns::DoIt(Before(manager, 1801), ++id, qn::kCoda);
    return part;
}

void BM_PlaybackOrder(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    qn::CPart* part = BuildRepeats(doc);
    qn::CPlaybackOrder order;
    for (auto _ : state) {
        part->SetupPlaybackOrder(order);
        benchmark::DoNotOptimize(order.GetSize());
    }
    state.counters["entries"] = order.GetSize();
}
BENCHMARK(BM_PlaybackOrder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
