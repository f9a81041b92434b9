// The history drop-down over a long history: the list of 1,000 steps filled
// from the undo manager, placed under its button and shown, within one frame
// (16 ms).
#include <QtWidgets/QWidget>

#include "Dialogs/Base/DialogUndoRedo.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"

#include "QtBenchMain.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// A step of the history that changes nothing.
class Step : public qn::COperation
{
public:
    Step() : qn::COperation(44001u) {}
    qn::COperation* CreateInverted() override { return new Step; }
    bool Execute() override { return true; }
};

// A history of 1,000 steps and the drop-down, created hidden.
struct LongHistory
{
    LongHistory()
    {
        for (int i = 0; i < 1000; ++i)
            history.AddOperation(new Step);
        created = dropDown.Create(qn::CDialogUndoRedo::kTemplate, nullptr) != 0;
    }
    qn::CUndoManager history;
    qn::CDialogUndoRedo dropDown{nullptr};
    bool created = false;
};

void BM_UndoListOpensOver1000Steps(benchmark::State& state)
{
    LongHistory fixture;
    if (!fixture.created) {
        state.SkipWithError("the drop-down was not created");
        return;
    }
    qn::CUndoManager& history = fixture.history;
    qn::CDialogUndoRedo& dropDown = fixture.dropDown;
    qn::CRect button(100, 20, 124, 44);
    for (auto _ : state) {
        history.UpdateContentsList(dropDown.GetListBox(), qn::CUndoManager::kUndoCommand);
        dropDown.m_nID = qn::CDialogUndoRedo::kUndoHistory;
        dropDown.SizeOnListLength(&button, static_cast<int>(history.GetUndoStackLength()));
        dropDown.ShowWindow(qn::SW_SHOW);
        QCoreApplication::processEvents();
        dropDown.ShowWindow(qn::SW_HIDE);
    }
    state.counters["rows"] = dropDown.GetListBox()->GetCount();
}
BENCHMARK(BM_UndoListOpensOver1000Steps)->Unit(benchmark::kMillisecond);

// The filling alone, the list hidden.
void BM_UndoListFillsWith1000Steps(benchmark::State& state)
{
    LongHistory fixture;
    if (!fixture.created) {
        state.SkipWithError("the drop-down was not created");
        return;
    }
    for (auto _ : state)
        fixture.history.UpdateContentsList(fixture.dropDown.GetListBox(), qn::CUndoManager::kUndoCommand);
}
BENCHMARK(BM_UndoListFillsWith1000Steps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
