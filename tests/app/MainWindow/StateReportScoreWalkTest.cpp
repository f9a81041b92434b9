// The live state report on a score window: the score is walked, and its
// page's symbols listed, again only after the program handled something
// that may have changed them, and the text still follows every change and
// every move of the window.  An idle program's report is not composed on
// every period, yet a change made in an event's handler, or by another
// thread without an event, is in the next text.
#include "../ScoreViewTestSupport.h"

#include "../../score/Chunks/ChunkTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "App/View/Quillatone4View.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::SaveBytes;

// Two measures of quarter chords of three notes on one staff.
std::vector<char> Chords()
{
    test::ChunkScore s(2);
    for (int system = 0; system < 2; ++system)
        for (int beat = 0; beat < 4; ++beat) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(system), 2000 + beat * 3000), 0);
            for (int pitch : {0x8000, 0x8002, 0x8004})
                s.AddNote(stem, pitch);
        }
    s.Settle();
    s.LayOutAtFavouriteWidth();
    return SaveBytes(s.score());
}

// `systems` measures of quarter chords, one a line.
std::vector<char> ManyLines(int systems)
{
    test::ChunkScore s(systems);
    for (int system = 0; system < systems; ++system)
        for (int beat = 0; beat < 4; ++beat) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(system), 2000 + beat * 3000), 0);
            for (int pitch : {0x8000, 0x8004})
                s.AddNote(stem, pitch);
        }
    s.Settle();
    s.LayOutAtLineWidth(s.manager().GetFirstSystem()->GetFavouriteWidth() / 4);
    return SaveBytes(s.score());
}

class StateReportScoreWalkTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_report.isValid());
        const QByteArray oldReport = qgetenv("QN_STATE_REPORT");
        const QByteArray oldLive = qgetenv("QN_STATE_REPORT_LIVE");
        qputenv("QN_STATE_REPORT", m_report.path().toUtf8());
        qputenv("QN_STATE_REPORT_LIVE", "1");
        ScoreWindowFixture::SetUp();
        m_frame->StartStateReportIfAsked();
        qputenv("QN_STATE_REPORT", oldReport);
        qputenv("QN_STATE_REPORT_LIVE", oldLive);
    }

    QString State() const
    {
        QFile file(QDir(m_report.path()).filePath("state.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs the event loop until done() or 3 seconds have passed.
    static bool RunUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && !done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Runs the event loop for this long.
    static void RunFor(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The place on the screen of the first symbol the report lists: "x y".
    QString FirstSymbolPlace() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^symbol: [^|]*\\| (-?\\d+ -?\\d+) "), QRegularExpression::MultilineOption)
                .match(State());
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // Runs the event loop until the counter has not moved for a second (or
    // eight seconds have passed); its value then.
    static std::uint64_t Settled(const std::function<std::uint64_t()>& counter)
    {
        QElapsedTimer settling;
        settling.start();
        std::uint64_t count = counter();
        for (int still = 0; still < 1000 && settling.elapsed() < 8000; still += 20) {
            RunFor(20);
            if (counter() != count) {
                count = counter();
                still = 0;
            }
        }
        return count;
    }

    // Runs the event loop until the report has composed its text again (or
    // three seconds have passed): a change made now is the next text's.
    static bool NextComposition()
    {
        const std::uint64_t composed = CMainFrame::GetStateReportTextsComposed();
        return RunUntil([&] { return CMainFrame::GetStateReportTextsComposed() != composed; });
    }

    // The time until the text holds `line` (3 seconds at most).
    qint64 MillisecondsUntilListed(const QString& line) const
    {
        QElapsedTimer clock;
        clock.start();
        RunUntil([&] { return State().contains(line); });
        return clock.elapsed();
    }

    QTemporaryDir m_report;
};

TEST_F(StateReportScoreWalkTest, AnUnchangedScoreIsWalkedOnceAndAChangeIsReported)
{
    CQuillatone4View* view = OpenBytes(Chords());
    ASSERT_NE(view, nullptr);
    m_frame->GetSafeHwnd()->show();
    ASSERT_TRUE(RunUntil([&] { return State().contains("| notes 12 |"); })) << State().toStdString();
    // Whatever the opening posted is handled (the walks stop for a moment,
    // or the time is up); then nothing happens for several of the report's
    // periods.
    QElapsedTimer settling;
    settling.start();
    std::uint64_t walks = CMainFrame::GetStateReportScoreWalks();
    for (int still = 0; still < 1000 && settling.elapsed() < 8000; still += 20) {
        RunFor(20);
        if (CMainFrame::GetStateReportScoreWalks() != walks) {
            walks = CMainFrame::GetStateReportScoreWalks();
            still = 0;
        }
    }
    // A report that walked the unchanged score on its period would walk it
    // about ten times here; one late event of a loaded machine may still
    // bring one walk.
    RunFor(1000);
    EXPECT_LE(CMainFrame::GetStateReportScoreWalks(), walks + 1);

    // A change (all selected, then deleted) is in the next text.
    view->OnEditSelectAll();
    view->OnEditClear();
    EXPECT_TRUE(RunUntil([&] { return !State().contains("| notes 12 |"); })) << State().toStdString();
    EXPECT_GT(CMainFrame::GetStateReportScoreWalks(), walks);
}

TEST_F(StateReportScoreWalkTest, AnIdlePageIsListedOnceAndAMoveOfTheWindowIsReported)
{
    CQuillatone4View* view = OpenBytes(Chords());
    ASSERT_NE(view, nullptr);
    QWidget* window = m_frame->GetSafeHwnd();
    window->show();
    ASSERT_TRUE(RunUntil([&] { return !FirstSymbolPlace().isEmpty(); })) << State().toStdString();
    const std::uint64_t listings = Settled(&CMainFrame::GetStateReportPageListings);
    // Listed on the report's period, the page would be listed about ten
    // times here.
    RunFor(1000);
    EXPECT_LE(CMainFrame::GetStateReportPageListings(), listings + 1);

    // The window moved: the symbols' places on the screen move with it.
    const QStringList before = FirstSymbolPlace().split(' ');
    ASSERT_EQ(before.size(), 2);
    window->move(window->pos() + QPoint(40, 30));
    const QString expected =
        QStringLiteral("%1 %2").arg(before[0].toInt() + 40).arg(before[1].toInt() + 30);
    EXPECT_TRUE(RunUntil([&] { return FirstSymbolPlace() == expected; }))
        << FirstSymbolPlace().toStdString() << " for " << expected.toStdString();
    EXPECT_GT(CMainFrame::GetStateReportPageListings(), listings);
}

// Each symbol of the page: its kind, the tool that makes it, its measure,
// its place on the screen, and a stem's time and staff pitches.
TEST_F(StateReportScoreWalkTest, EachSymbolOfThePageIsListedWithItsPlaceTimeAndPitches)
{
    CQuillatone4View* view = OpenBytes(Chords());
    ASSERT_NE(view, nullptr);
    m_frame->GetSafeHwnd()->show();
    ASSERT_TRUE(RunUntil([&] { return !FirstSymbolPlace().isEmpty(); })) << State().toStdString();
    const QRegularExpression stem(QStringLiteral("^symbol: (\\S{4}) \\d+ 0\\.([01]) \\| -?\\d+ -?\\d+ \\d+ \\d+ \\| "
                                                 "time (\\d+) pitch 8000 8002 8004$"),
                                  QRegularExpression::MultilineOption);
    std::vector<std::tuple<int, int>> stems;   // measure, time
    for (auto it = stem.globalMatch(State()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        stems.emplace_back(match.captured(2).toInt(), match.captured(3).toInt());
    }
    ASSERT_EQ(stems.size(), 8u) << State().toStdString();
    // Four quarters in each measure: at 0 and a quarter's ticks apart.
    std::sort(stems.begin(), stems.end());
    const int quarter = std::get<1>(stems[1]);
    EXPECT_GT(quarter, 0);
    for (int beat = 0; beat < 4; ++beat) {
        EXPECT_EQ(stems[static_cast<std::size_t>(beat)], std::make_tuple(0, beat * quarter));
        EXPECT_EQ(stems[static_cast<std::size_t>(4 + beat)], std::make_tuple(1, beat * quarter));
    }
}

// An idle window's report is composed at most about once a second (not on
// each of its ten periods), and still follows a change at once: one made
// in a timer's handler, one a thread records with no event at all.
TEST_F(StateReportScoreWalkTest, AnIdleReportIsNotComposedOnEveryPeriodYetFollowsEachChange)
{
    CQuillatone4View* view = OpenBytes(Chords());
    ASSERT_NE(view, nullptr);
    m_frame->GetSafeHwnd()->show();
    ASSERT_TRUE(RunUntil([&] { return State().contains("| notes 12 |"); })) << State().toStdString();
    Settled(&CMainFrame::GetStateReportPageListings);
    const std::uint64_t composed = CMainFrame::GetStateReportTextsComposed();
    RunFor(2000);
    // Twenty periods: twice for the second, once more for a late event of
    // a loaded machine.
    EXPECT_LE(CMainFrame::GetStateReportTextsComposed(), composed + 3);

    // A change in a timer's handler, made just after a text was composed:
    // listed within a few periods, long before the once-a-second text.
    ASSERT_TRUE(NextComposition());
    QTimer::singleShot(0, view->GetSafeHwnd(), [view] {
        view->OnEditSelectAll();
        view->OnEditClear();
    });
    EXPECT_LT(MillisecondsUntilListed("| notes 0 |"), 700) << State().toStdString();

    // A call recorded by another thread, which sends the program no event.
    RunFor(300);
    ASSERT_TRUE(NextComposition());
    std::thread([] { RecordStandInCall("CStateReportProbe::Called"); }).join();
    EXPECT_LT(MillisecondsUntilListed("recorded call: CStateReportProbe::Called"), 700) << State().toStdString();
}

// A long score's lines are walked a few pages at a time: the text lists
// every line of every page once, in page order, and a change made while
// the program runs is in the next text with every line again.
TEST_F(StateReportScoreWalkTest, ALongScoreIsListedWholeAndAChangeIsListedWhole)
{
    constexpr int kLines = 60;
    CQuillatone4View* view = OpenBytes(ManyLines(kLines));
    ASSERT_NE(view, nullptr);
    m_frame->GetSafeHwnd()->show();
    const auto lines = [this] {
        std::vector<int> pages;
        const QRegularExpression line(
            QStringLiteral("^score line: (\\d+) \\|.*\\| measures (\\d+) \\| notes (\\d+) \\|"),
            QRegularExpression::MultilineOption);
        int measures = 0;
        int notes = 0;
        for (auto it = line.globalMatch(State()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            pages.push_back(match.captured(1).toInt());
            measures += match.captured(2).toInt();
            notes += match.captured(3).toInt();
        }
        return std::make_tuple(pages, measures, notes);
    };
    ASSERT_TRUE(RunUntil([&] { return std::get<2>(lines()) == kLines * 8; })) << State().toStdString();
    const auto [pages, measures, notes] = lines();
    // Every measure once, the lines in page order, over several pages.
    EXPECT_EQ(measures, kLines);
    EXPECT_EQ(notes, kLines * 8);
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    EXPECT_GT(pages.back(), 2);

    view->OnEditSelectAll();
    view->OnEditClear();
    ASSERT_TRUE(RunUntil([&] { return std::get<2>(lines()) == 0; })) << State().toStdString();
    // The lines the score has now, every one.
    CScoreContext* context = view->GetScoreContext();
    ASSERT_NE(context, nullptr);
    std::size_t now = 0;
    for (int page = 0; page < context->GetNumberOfPagesInScore(); ++page)
        now += static_cast<std::size_t>(context->GetPageInScore(page)->GetNumOfSystems());
    EXPECT_EQ(std::get<0>(lines()).size(), now);
}

} // namespace
} // namespace qn
