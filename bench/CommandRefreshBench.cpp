// Cost of one full refresh of every command's state, the work done after each
// triggered command and each translated input event.
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace {

// A view class: there is no active view, so its handlers are passed over as
// they are whenever no document is open.
class BenchView : public qn::CCmdTarget
{
public:
    static constexpr int kActionTargetKind = qn::QNQtAction::ActiveView;
};

// Half the commands check themselves, as toggles in the menus do.
void FillRegistry(qn::QNQtActionManager& registry, unsigned int commandCount)
{
    for (unsigned int i = 0; i < commandCount; ++i) {
        const unsigned int id = 32768 + i;
        registry.RegisterAction<qn::CWinApp>(id, [](qn::CWinApp*) {}, [i](qn::CWinApp*, qn::CCmdUI* pCmdUI) {
            if (i % 2 == 0)
                pCmdUI->SetCheck(static_cast<int>(i % 4 == 0));
        });
        registry.RegisterAction<BenchView>(id, [](BenchView*) {});
    }
}

void BM_RefreshAllCommands(benchmark::State& state)
{
    QWidget parent;
    qn::QNQtActionManager registry(&parent);
    FillRegistry(registry, static_cast<unsigned int>(state.range(0)));
    for (auto _ : state)
        registry.UpdateCommandUI();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshAllCommands)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qn::InitThreading();
    QCoreApplication::setOrganizationName("Tessmor");
    int appArgc = 1;
    qn::CWinApp app("Quillatone Command Refresh Bench", appArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
