// "Program Preferences", warm: the dialog with its sixteen pages built, the
// eight font lists and every other choice filled, the stored values shown,
// then closed.  The target is a median below 300 ms in a Release build.
// Also a switch from one page of the list to another, which must fit in a
// frame (16 ms).
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "ProgramBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QListWidget>

#include <functional>

namespace {

using namespace qn;

// Runs the program's preferences with `inside` while the dialog is open.
void WithProgramPreferences(const std::function<void(CDialogPropertiesManager*)>& inside)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return 1;
        return QVariant::fromValue(
            DialogModalAction([&](CDialog* d) { inside(static_cast<CDialogPropertiesManager*>(d)); }));
    });
    CQuillatone4App::GetInstance()->UserPropertiesDialog(nullptr, false, -1);
}

void BM_OpenProgramPreferences(benchmark::State& state)
{
    for (auto _ : state)
        WithProgramPreferences([](CDialogPropertiesManager* d) {
            QCoreApplication::processEvents();
            d->OnCancel();
        });
}
BENCHMARK(BM_OpenProgramPreferences)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SwitchPreferencesPage(benchmark::State& state)
{
    WithProgramPreferences([&state](CDialogPropertiesManager* d) {
        CWnd* window = d->GetDlgItem(CDialogPropertiesManager::kPageListId);
        auto* list = window != nullptr ? qobject_cast<QListWidget*>(window->GetSafeHwnd()) : nullptr;
        if (list == nullptr || list->count() < 2) {
            state.SkipWithError("no page list");
            d->OnCancel();
            return;
        }
        int row = 0;
        for (auto _ : state) {
            row = (row + 1) % list->count();
            list->setCurrentRow(row);
            d->GetSafeHwnd()->repaint();
        }
        d->OnCancel();
    });
}
BENCHMARK(BM_SwitchPreferencesPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithProgram(argc, argv, "Quillatone Preferences Bench",
                                     [](qn::CQuillatone4App* app) { qn::CGProperties::getInstance() = app; });
}
