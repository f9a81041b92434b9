#include "App/Application/Quillatone4App.h"
#include "../AppTestSupport.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <atomic>
#include <thread>

namespace qn {
namespace {

using test::App;

TEST(Quillatone4App, IsTheSingleApplicationObject)
{
    ASSERT_NE(App(), nullptr);
    EXPECT_EQ(static_cast<CWinApp*>(App()), AfxGetApp());
    EXPECT_STREQ(App()->GetAppName(), "Quillatone Tarvel Edition");
    EXPECT_STREQ(App()->GetRegistryKey(), "Tessmor");
}

TEST(Quillatone4App, ItsFilterRunsPostedTasks)
{
    int runs = 0;
    PostTask([&runs] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Quillatone4App, DocumentsArrivingBeforeTheMainWindowAreQueued)
{
    EXPECT_EQ(App()->OpenDocumentFile("/scores/early.enf"), nullptr);
    EXPECT_TRUE(App()->PendingDocuments().contains("/scores/early.enf"));
}

TEST(Quillatone4App, ExecInMainThreadRunsAtOnceOnTheGuiThread)
{
    bool ran = false;
    App()->ExecInMainThread([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Quillatone4App, ExecInMainThreadFromWorkersWaitsForTheGuiThread)
{
    std::atomic<int> finishedWorkers{0};
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            App()->ExecInMainThread([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
            ++finishedWorkers;
        });
    }
    QElapsedTimer clock;
    clock.start();
    while (finishedWorkers < 4 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (std::thread& t : workers)
        t.join();
    ASSERT_EQ(finishedWorkers.load(), 4);
    ASSERT_EQ(ranOn.size(), 4u);
    for (const std::thread::id& id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
} // namespace qn
