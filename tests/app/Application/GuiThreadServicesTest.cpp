// The application's GUI-thread services: tasks, dialogs and message boxes
// that worker threads hand to the GUI thread.
#include "App/Application/Quillatone4App.h"
#include "../AppTestSupport.h"

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace std::chrono_literals;

using test::App;

// Runs the event loop until pred holds or ten seconds pass.
bool ProcessUntil(const std::function<bool()>& pred)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// Counts the task events delivered to the application object.
class TaskEventCounter : public QObject
{
public:
    TaskEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TaskEventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == static_cast<QEvent::Type>(QNQtEvent::Task))
            ++count;
        return false;
    }
    int count = 0;
};

// Runs work on a worker thread while the GUI thread serves its requests.
void OnWorker(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const bool finished = ProcessUntil([&done] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
}

TEST(GuiThreadServices, ExecOnTheGuiThreadRunsAtOnceWithoutPosting)
{
    // Tasks that earlier tests left queued (command-state refreshes of
    // closed windows) are not this call's.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    TaskEventCounter counter;
    bool ran = false;
    EXPECT_TRUE(App()->ExecInMainThread([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
}

TEST(GuiThreadServices, ExecOfAnEmptyFunctionThrowsOnEveryThread)
{
    EXPECT_THROW(App()->ExecInMainThread(std::function<void()>()), std::bad_function_call);
    bool thrown = false;
    OnWorker([&thrown] {
        try {
            App()->ExecInMainThread(std::function<void()>());
        } catch (const std::bad_function_call&) {
            thrown = true;
        }
    });
    EXPECT_TRUE(thrown);
}

TEST(GuiThreadServices, ATaskThatThrowsReleasesItsRequesterAndRethrowsThere)
{
    std::string caught;
    bool laterRequestRan = false;
    std::thread::id thrownOn;
    OnWorker([&] {
        try {
            App()->ExecInMainThread([&thrownOn] {
                thrownOn = std::this_thread::get_id();
                throw std::runtime_error("page 3 failed");
            });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        // The service is free again for the next request.
        App()->ExecInMainThread([&laterRequestRan] { laterRequestRan = true; });
    });
    EXPECT_EQ(caught, "page 3 failed");
    EXPECT_EQ(thrownOn, std::this_thread::get_id());
    EXPECT_TRUE(laterRequestRan);
}

TEST(GuiThreadServices, ATaskCompletingBeforeTheRequesterWaitsStillReleasesIt)
{
    // The GUI thread serves tasks as fast as it can, so that a task tends to
    // be done before its requester has begun to wait.
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> done{false};
        int value = 0;
        std::thread worker([&] {
            App()->ExecInMainThread([&value] { value = 7; });
            done = true;
        });
        ServeTasksUntil([&done] { return done.load(); });
        worker.join();
        ASSERT_EQ(value, 7) << "round " << round;
    }
}

TEST(GuiThreadServices, RequestsOfTwoThreadsRunOneAfterAnother)
{
    // While the first task runs it serves the event queue itself: a second
    // task posted before the first has completed would run inside it.
    std::mutex logMutex;
    std::vector<std::string> log;
    auto note = [&](const std::string& entry) {
        std::lock_guard<std::mutex> lock(logMutex);
        log.push_back(entry);
    };
    std::atomic<bool> firstBegan{false};
    std::atomic<bool> secondAsking{false};
    std::atomic<int> done{0};
    std::thread first([&] {
        App()->ExecInMainThread([&] {
            note("first begins");
            firstBegan = true;
            ProcessUntil([&secondAsking] { return secondAsking.load(); });
            const auto until = std::chrono::steady_clock::now() + 30ms;
            while (std::chrono::steady_clock::now() < until)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            note("first ends");
        });
        ++done;
    });
    std::thread second([&] {
        while (!firstBegan)
            std::this_thread::sleep_for(1ms);
        secondAsking = true;
        App()->ExecInMainThread([&] {
            note("second begins");
            note("second ends");
        });
        ++done;
    });
    const bool finished = ProcessUntil([&done] { return done.load() == 2; });
    first.join();
    second.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "second begins", "second ends"}));
}

struct MessageBoxCase
{
    int answer;
    int expected;
};

class GuiThreadMessageBox : public ::testing::TestWithParam<MessageBoxCase>
{
};

TEST_P(GuiThreadMessageBox, AWorkersBoxAsksOkOrCancelAndHandsBackTheAnswer)
{
    std::vector<ModalRequest> asked;
    std::vector<std::thread::id> askedOn;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        askedOn.push_back(std::this_thread::get_id());
        return QVariant(GetParam().answer);
    });
    int result = -1;
    OnWorker([&result] { result = App()->MessageBoxInMainThread("Page 2 could not be read.", "WARNING"); });
    EXPECT_EQ(result, GetParam().expected);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ModalRequest::Kind::MessageBox);
    EXPECT_EQ(asked[0].text, "Page 2 could not be read.");
    EXPECT_EQ(asked[0].caption, "WARNING");
    EXPECT_EQ(asked[0].type, static_cast<unsigned>(MB_OKCANCEL));
    EXPECT_EQ(askedOn[0], std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Answers, GuiThreadMessageBox,
                         ::testing::Values(MessageBoxCase{IDOK, 1}, MessageBoxCase{IDCANCEL, 2}));

TEST(GuiThreadServices, AMessageBoxAskedOnTheGuiThreadIsShownDirectly)
{
    // Tasks an earlier test of the program left posted are delivered first:
    // only what the message box posts counts.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    TaskEventCounter counter;
    int shown = 0;
    ScopedModalAnswerer answerer([&shown](const ModalRequest&) {
        ++shown;
        return QVariant(IDCANCEL);
    });
    EXPECT_EQ(App()->MessageBoxInMainThread("text", "caption"), IDCANCEL);
    EXPECT_EQ(shown, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
}

TEST(GuiThreadServices, TheIdFormTakesTheCaptionFirst)
{
    constexpr int kCaptionId = 24597;
    constexpr int kTextId = 162;
    CString caption;
    CString text;
    caption.LoadStringA(kCaptionId);
    text.LoadStringA(kTextId);
    ASSERT_NE(QString::fromUtf8(caption), QString::fromUtf8(text));
    ModalRequest asked;
    ScopedModalAnswerer answerer([&asked](const ModalRequest& request) {
        asked = request;
        return QVariant(IDOK);
    });
    int result = 0;
    OnWorker([&result] { result = App()->MessageBoxInMainThread(kCaptionId, kTextId); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(asked.caption, QString::fromUtf8(caption));
    EXPECT_EQ(asked.text, QString::fromUtf8(text));
}

TEST(GuiThreadServices, DoModalHandsBackTheDialogsEndCode)
{
    std::thread::id ranOn;
    ScopedModalAnswerer answerer([&ranOn](const ModalRequest& request) {
        ranOn = std::this_thread::get_id();
        return request.kind == ModalRequest::Kind::Dialog ? QVariant(IDCANCEL) : QVariant();
    });
    CDialog dialog;
    int result = 0;
    OnWorker([&] { result = App()->DoModalInMainThread(&dialog); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(App()->DoModalInMainThread(&dialog), IDCANCEL);
}

TEST(GuiThreadServices, WaitersGoFreeWhenTheEventLoopEnds)
{
    // Run the application's event loop and end it: from then on no task is
    // served, and a waiting requester must come back instead of hanging.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    std::atomic<bool> ran{false};
    int boxResult = -1;
    bool execResult = true;
    std::thread worker([&] {
        boxResult = App()->MessageBoxInMainThread("never shown", "caption");
        execResult = App()->ExecInMainThread([&ran] { ran = true; });
    });
    worker.join(); // returns: no hang
    EXPECT_EQ(boxResult, 0);
    EXPECT_FALSE(execResult);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());

    // A fresh filter serves tasks again for the tests that follow.
    GlobalEventFilter restart;
    restart.Install(QCoreApplication::instance());
    restart.Remove(QCoreApplication::instance());
    bool servedAgain = false;
    OnWorker([&servedAgain] { App()->ExecInMainThread([&servedAgain] { servedAgain = true; }); });
    EXPECT_TRUE(servedAgain);
}

} // namespace
} // namespace qn
