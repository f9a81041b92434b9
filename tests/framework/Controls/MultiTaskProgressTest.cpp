#include "Mac/MacMFC/Controls/MultithreadProgress.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include "../ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Multi-task progress

TEST(MultiTaskProgress, CombinedPositionOfCountAndSlots)
{
    CMultithreadProgressInterface progress(3, 10, nullptr, nullptr);
    progress.m_nFinishedTasks = 3;
    Apply(*progress.GetSlot(0), "B2 S1");
    Apply(*progress.GetSlot(1), "B4 S1");
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.375);
    progress.Refresh();
    EXPECT_DOUBLE_EQ(progress.GetShownPosition(), 0.375);

    progress.BeginTask(0);
    progress.BeginTask(3);
    progress.BeginTask(-1);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.325);
    EXPECT_EQ(progress.GetSlot(3), nullptr);

    progress.m_nTotalTasks = 0;
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.0) << "nothing to do divides by nothing";
}

TEST(MultiTaskProgress, CancelReachesEverySlot)
{
    CMultithreadProgressInterface progress(3, 10, nullptr, nullptr);
    EXPECT_FALSE(progress.WasCancel());
    progress.Cancel();
    EXPECT_TRUE(progress.WasCancel());
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(progress.GetSlot(slot)->WasCancel()) << slot;
}

TEST(MultiTaskProgress, SecondPhaseRestartsTheClockAndFollowsSlotZero)
{
    Clocked<CMultithreadProgressInterface> progress(2, 4, nullptr, nullptr);
    progress.m_nFinishedTasks = 4;
    progress.ElapsedSoFar(10000);
    progress.Refresh();
    EXPECT_STREQ(progress.GetElapsedText(), "00:00:10");

    progress.m_nFinishedTasks = 0;
    progress.m_nTotalTasks = 1;
    progress.Reset();
    progress.BeginTask(0);
    EXPECT_DOUBLE_EQ(progress.GetShownPosition(), 0.0);
    Apply(*progress.GetSlot(0), "B4 S3");
    progress.Refresh();
    EXPECT_STREQ(progress.GetElapsedText(), "00:00:00");
    EXPECT_DOUBLE_EQ(progress.GetShownPosition(), 0.75);
}

// The control function: one worker per slot takes tasks until none are
// left or the run is cancelled; each task is three steps of its slot.
struct Work
{
    std::atomic<int> nextTask{0};
    std::atomic<bool> holdWorkers{false};
    std::atomic<int> cancelledWorkers{0};
};

int RunWorkers(CMultithreadProgressInterface* progress, void* user)
{
    auto* work = static_cast<Work*>(user);
    progress->SetMainMessage(CString("Recognition"));
    std::vector<std::thread> workers;
    for (int slot = 0; slot < progress->GetSlotCount(); ++slot) {
        workers.emplace_back([progress, work, slot] {
            progress->BeginTask(slot);
            CProgressInterface* mine = progress->GetSlot(slot);
            while (work->holdWorkers.load() && !mine->WasCancel())
                Pause();
            while (!mine->WasCancel() && work->nextTask.fetch_add(1) < progress->m_nTotalTasks.load()) {
                mine->BeginSubproces(3);
                for (int step = 0; step < 3; ++step)
                    mine->Step(1);
                mine->EndSubproces();
                ++progress->m_nFinishedTasks;
            }
            if (mine->WasCancel())
                ++work->cancelledWorkers;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return 40 + progress->m_nFinishedTasks.load();
}

TEST(MultiTaskProgress, WorkersBehindOneDialogCountEveryTaskOnce)
{
    Work work;
    CMultithreadProgressInterface progress(3, 30, &RunWorkers, &work);
    QString message;
    DialogAnswerer answerer([&](CDialog* d) {
        FinishWhenDone()(d);
        message = Label(d, "messageLabel")->text();
    });
    EXPECT_EQ(progress.Run(), 70) << "the control function's own result";
    EXPECT_EQ(progress.m_nFinishedTasks.load(), 30);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 1.0);
    EXPECT_EQ(message, "Recognition");
}

TEST(MultiTaskProgress, CancelButtonStopsEveryWorker)
{
    Work work;
    work.holdWorkers = true;
    CMultithreadProgressInterface progress(3, 30, &RunWorkers, &work);
    bool disabled = false;
    DialogAnswerer answerer([&](CDialog* d) {
        CancelButton(d)->click();
        disabled = !CancelButton(d)->isEnabled();
        FinishWhenDone()(d);
    });
    EXPECT_EQ(progress.Run(), 40);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(work.cancelledWorkers.load(), 3);
    EXPECT_TRUE(progress.WasCancel());
}

} // namespace
} // namespace qn
