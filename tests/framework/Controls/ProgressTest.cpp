#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include "../ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Position arithmetic

TEST(ProgressArithmetic, NestedRangesSubdivideTheCurrentStep)
{
    const struct
    {
        const char* ops;
        double reported;
        double shown;
    } cases[] = {
        {"B4 S1", 0.25, 0.25},
        {"B4 S1 S1", 0.5, 0.5},
        {"B4 S1 B2", 0.25, 0.25},
        {"B4 S1 B2 S1", 0.375, 0.375},
        {"B4 S1 B2 S1 E", 0.25, 0.375},
        {"B4 S1 B2 S1 E S1", 0.5, 0.5},
        {"B10 P7", 0.7, 0.7},
        {"B4 S1 B2 S1 B5 S5 E S1 E S1", 0.5, 0.5},
        {"B4 S3 R", 0.0, 0.0},
        {"B4 S1 B2 S1 R B2 S1", 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops);
        CProgressInterface progress(CProgressInterface::WorkerFunction(), 1);
        Apply(progress, c.ops);
        EXPECT_DOUBLE_EQ(progress.GetPos(), c.reported);
        EXPECT_DOUBLE_EQ(progress.GetShownPosition(), c.shown);
    }
}

TEST(ProgressArithmetic, EmptyRangesAndUnmatchedEndsAreHarmless)
{
    const struct
    {
        const char* ops;
        double reported;
    } cases[] = {
        {"B0", 0.0},
        {"B4 S1 B0 S1", 0.5},
        {"B-3 S1", 1.0},
        {"E", 0.0},
        {"B4 S1 E E E", 0.0},
        {"E B2 S1", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops);
        CProgressInterface progress(CProgressInterface::WorkerFunction(), 1);
        Apply(progress, c.ops);
        EXPECT_TRUE(std::isfinite(progress.GetPos()));
        EXPECT_DOUBLE_EQ(progress.GetPos(), c.reported);
    }
}

// ---------------------------------------------------------------------------
// Times

TEST(ProgressTimes, DurationsReadAsHoursMinutesSeconds)
{
    const struct
    {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {61, "00:01:01"}, {3600, "01:00:00"},
                 {12307, "03:25:07"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CProgressDlg::FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(ProgressTimes, RefreshEstimatesTotalAndRemainingFromThePosition)
{
    const struct
    {
        double position;
        unsigned int elapsedMs;
        const char* elapsed;
        const char* remaining;
        const char* total;
    } cases[] = {
        {0.25, 10000, "00:00:10", "00:00:30", "00:00:40"},
        {0.5, 10999, "00:00:10", "00:00:10", "00:00:20"},
        {0.5, 12307000, "03:25:07", "03:25:07", "06:50:14"},
        {1.0, 4000, "00:00:04", "00:00:00", "00:00:04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        Clocked<CProgressInterface> progress(CProgressInterface::WorkerFunction(), 1);
        progress.SetShownPosition(c.position);
        progress.ElapsedSoFar(c.elapsedMs);
        progress.Refresh();
        EXPECT_STREQ(progress.GetElapsedText(), c.elapsed);
        EXPECT_STREQ(progress.GetRemainingText(), c.remaining);
        EXPECT_STREQ(progress.GetTotalText(), c.total);
    }
}

TEST(ProgressTimes, NoEstimatesAtOnePercentOrLess)
{
    Clocked<CProgressInterface> progress(CProgressInterface::WorkerFunction(), 1);
    progress.ElapsedSoFar(10000);
    progress.SetShownPosition(0.01);
    progress.Refresh();
    EXPECT_STREQ(progress.GetElapsedText(), "00:00:10");
    EXPECT_STREQ(progress.GetTotalText(), "");
    EXPECT_STREQ(progress.GetRemainingText(), "");

    progress.SetShownPosition(0.25);
    progress.Refresh();
    progress.SetShownPosition(0.005);
    progress.Refresh();
    EXPECT_STREQ(progress.GetTotalText(), "00:00:40") << "the last estimate stays";
}

// ---------------------------------------------------------------------------
// Runs

TEST(ProgressRun, AWorkerThatReturnsAtOnceStillShowsTheDialogUntilTheFirstRefresh)
{
    std::atomic<bool> ran{false};
    CProgressInterface progress(
        [&](CProgressInterface*) {
            ran = true;
            return true;
        },
        1);
    bool shown = false;
    bool endedByTimer = false;
    DialogAnswerer answerer([&](CDialog* d) {
        shown = d->GetQDialog()->isVisible();
        // No refresh from here: the dialog's own timer ends it.
        endedByTimer = ProcessEventsUntil([d] { return !d->GetQDialog()->isVisible(); });
    });
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(endedByTimer);
    EXPECT_EQ(progress.GetEndCode(), 0);
}

TEST(ProgressRun, TheDialogEndsAsSoonAsTheWorkIsDoneWithoutWaitingForItsPeriod)
{
    std::atomic<bool> release{false};
    CProgressInterface progress(
        [&](CProgressInterface*) {
            WaitFor(release);
            return true;
        },
        1);
    int endCodeAfterThePostedEvents = -1;
    DialogAnswerer answerer([&](CDialog* d) {
        auto* dialog = static_cast<CProgressDlg*>(d);
        // The dialog's first period, then the work ends.
        dialog->Refresh();
        release = true;
        while (!dialog->IsDone())
            Pause();
        // What the worker posted runs, and no timer.
        QCoreApplication::sendPostedEvents();
        endCodeAfterThePostedEvents = dialog->GetEndCode();
    });
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_EQ(endCodeAfterThePostedEvents, 0);
}

TEST(ProgressRun, RefreshShowsPositionMessageAndTimes)
{
    std::atomic<bool> reported{false};
    std::atomic<bool> release{false};
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            p->BeginSubproces(4);
            p->Step(2);
            p->SetMessage(CString("Loading"));
            reported = true;
            WaitFor(release);
            p->EndSubproces();
            return true;
        },
        1);
    QString message;
    int bar = -1;
    int maximum = 0;
    QString elapsed;
    DialogAnswerer answerer([&](CDialog* d) {
        ProcessEventsUntil([&] { return reported.load(); });
        progress.Refresh();
        message = Label(d, "messageLabel")->text();
        bar = d->GetQDialog()->findChild<QProgressBar*>()->value();
        maximum = d->GetQDialog()->findChild<QProgressBar*>()->maximum();
        elapsed = Label(d, "time1Label")->text();
        release = true;
        FinishWhenDone()(d);
    });
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_EQ(message, "Loading");
    EXPECT_EQ(bar, 500);
    EXPECT_EQ(maximum, 1000);
    EXPECT_EQ(elapsed, "00:00:00");
}

TEST(ProgressRun, CancelDisablesTheButtonAndWaitsForTheWorker)
{
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> release{false};
    std::atomic<bool> workerReturned{false};
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            while (!p->WasCancel())
                Pause();
            sawCancel = true;
            WaitFor(release);
            workerReturned = true;
            return false;
        },
        1);
    bool disabled = false;
    bool openWhileWorking = false;
    bool workerDoneWhenClosed = false;
    DialogAnswerer answerer([&](CDialog* d) {
        CancelButton(d)->click();
        disabled = !CancelButton(d)->isEnabled();
        ProcessEventsUntil([&] { return sawCancel.load(); });
        // Escape and closing do not end it either.
        d->GetQDialog()->close();
        progress.Refresh();
        openWhileWorking = d->GetQDialog()->isVisible() && !progress.IsDone();
        release = true;
        ProcessEventsUntil([d] { return !d->GetQDialog()->isVisible(); });
        workerDoneWhenClosed = workerReturned.load();
    });
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(openWhileWorking);
    EXPECT_TRUE(workerDoneWhenClosed);
    EXPECT_TRUE(progress.WasCancel());
}

TEST(ProgressRun, SynchronousModeRunsOnTheCallersThreadAndShowsNothing)
{
    std::vector<ModalRequest::Kind> asked;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request.kind);
        return QVariant(1);
    });
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    std::thread::id workerThread;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            workerThread = std::this_thread::get_id();
            p->BeginSubproces(2);
            p->Step(1);
            return true;
        },
        1);
    const int result = progress.Run();
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(workerThread, std::this_thread::get_id());
    EXPECT_TRUE(asked.empty());
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.5);
}

int PlainWorker(CProgressInterface*, void* user)
{
    return *static_cast<int*>(user);
}

TEST(ProgressRun, PlainFunctionsGiveOneOrZero)
{
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    for (int value : {0, 1, 5, -2}) {
        CProgressInterface progress(&PlainWorker, &value, 1);
        EXPECT_EQ(progress.Run(), value != 0 ? 1 : 0) << value;
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
}

TEST(ProgressRun, RunWaitsForTheWorkerEvenWhenTheDialogIsAnswered)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(2); });
    std::atomic<bool> finished{false};
    CProgressInterface progress(
        [&](CProgressInterface*) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
            return true;
        },
        1);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_TRUE(finished);
}

TEST(ProgressRun, AnExceptionOfTheWorkerReachesTheCaller)
{
    auto failing = [](CProgressInterface*) -> bool { throw std::runtime_error("worker failed"); };
    {
        CProgressInterface progress(failing, 1);
        DialogAnswerer answerer(FinishWhenDone());
        EXPECT_THROW(progress.Run(), std::runtime_error);
        EXPECT_TRUE(progress.IsDone()) << "the dialog was let go";
    }
    {
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        CProgressInterface progress(failing, 1);
        EXPECT_THROW(progress.Run(), std::runtime_error);
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
    }
    {
        CProgressInterface progress(CProgressInterface::PlainFunction(nullptr), nullptr, 1);
        DialogAnswerer answerer(FinishWhenDone());
        EXPECT_THROW(progress.Run(), std::bad_function_call);
    }
}

// A press and release of the mouse over Cancel, sent to the dialog's window
// as the window system sends it, stops the work as the button's click does.
TEST(ProgressRun, AMouseClickOnCancelStopsTheWork)
{
    std::atomic<bool> sawCancel{false};
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            while (!p->WasCancel())
                Pause();
            sawCancel = true;
            return false;
        },
        1);
    bool disabled = false;
    DialogAnswerer answerer([&](CDialog* d) {
        QPushButton* cancel = CancelButton(d);
        QWidget* dialog = d->GetQDialog();
        const QPoint at = cancel->mapTo(dialog, cancel->rect().center());
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        disabled = !cancel->isEnabled();
        ProcessEventsUntil([&] { return sawCancel.load(); });
    });
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_TRUE(disabled) << "the click did not reach the button";
    EXPECT_TRUE(progress.WasCancel());
}

} // namespace
} // namespace qn
