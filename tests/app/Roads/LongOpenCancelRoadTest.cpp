// Cancelling the open of one measure of sixteen thousand notes while its
// progress dialog shows, by a click on its Cancel button or by its close
// key: the window answers again within a second, and no document remains of
// the open.
#include "../support/GeneratedMusicXML.h"
#include "../ProgramRoad.h"
#include "../X11Windows.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <iostream>

namespace qn {
namespace {

// How the user cancels: a click on the dialog's Cancel button, or its
// close key.
enum class Cancel { Click, CloseKey };

class LongOpenCancelRoad : public test::ProgramRoad, public ::testing::WithParamInterface<Cancel>
{
};

// The report's documents titled "Dense" (the one being opened has no title yet).
QStringList DenseDocuments(const test::StateReport& report)
{
    return test::ReportValues(report, "document").filter(QRegularExpression(QStringLiteral("^Dense")));
}

TEST_P(LongOpenCancelRoad, CancelDuringTheOpenOfSixteenThousandNotesAnswersWithinASecondAndLeavesNoDocument)
{
    const QString xml = Path("Dense.xml");
    {
        QFile file(xml);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string text = test::LongMeasure(16000, true);
        ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
    }
    ASSERT_TRUE(Start({xml}));
    test::StateReport report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Please wait"); }, 30000);
    ASSERT_TRUE(HasDialog(report, "Please wait")) << "no progress dialog";
    ASSERT_TRUE(DenseDocuments(report).isEmpty()) << "the open ended before the cancel";
    // Once the dialog shows, the open has a few seconds more to run: the
    // cancel comes while the measure is read, its voices ordered or its
    // layout made.
    QThread::msleep(500);
    const Window dialog = test::FindWindow(m_display, DefaultRootWindow(m_display), "Please wait");
    ASSERT_NE(dialog, 0u);
    test::FocusWindow(m_display, dialog);
    if (GetParam() == Cancel::Click)
        report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "cancelButton").isEmpty(); }, 5000);
    QElapsedTimer clock;
    clock.start();
    if (GetParam() == Cancel::Click) {
        ASSERT_TRUE(ClickDialogWidget(report, "cancelButton")) << "the report shows no Cancel button";
    } else {
        ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+w"));
    }
    // The report is written by the window's own timer: a report without the
    // dialog is the window answering.
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Please wait"); }, 20000);
    const qint64 answered = clock.elapsed();
    std::cout << "the window answered " << answered << " ms after the cancel" << std::endl;
    ASSERT_FALSE(HasDialog(report, "Please wait")) << "the open went on after the cancel";
    EXPECT_LT(answered, 1000) << "the window answered only " << answered << " ms after the cancel";
    // A while later the program is up, with no document and no failure to report.
    QThread::msleep(1000);
    ASSERT_EQ(m_program->Process().state(), QProcess::Running);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    EXPECT_TRUE(test::ReportValues(report, "document").isEmpty())
        << test::ReportValues(report, "document").join(", ").toStdString();
    EXPECT_TRUE(test::ReportValues(report, "message").isEmpty()) << "a cancelled open is no failure to report";
    // Nothing was written beside the file.
    EXPECT_EQ(QDir(Path("")).entryList({QStringLiteral("Dense*")}, QDir::Files), QStringList{QStringLiteral("Dense.xml")});
}

INSTANTIATE_TEST_SUITE_P(ByClickAndCloseKey, LongOpenCancelRoad, ::testing::Values(Cancel::Click, Cancel::CloseKey),
                         [](const ::testing::TestParamInfo<Cancel>& info) {
                             return info.param == Cancel::Click ? "Click" : "CloseKey";
                         });

} // namespace
} // namespace qn
