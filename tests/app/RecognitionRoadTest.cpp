// The recognition as a user takes it: the real program under a private X
// server, File > Recognize..., a three-page TIFF of our LilyPond barline
// pages added in the dialog, Begin Recognition; the score's lines (their
// staves and measures, from the live state report) against LilyPond's.
#include "ProgramRoad.h"

#include "../recognition/BarlinePagesTruth.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace qn {
namespace {

class RecognitionProgramRoad : public test::ProgramRoad
{
protected:
    // Clicks a named widget of a shown dialog once it is enabled.
    bool ClickWidget(const QString& objectName, int timeoutMs = 10000)
    {
        const test::StateReport report = WaitFor(
            [&](const test::StateReport& r) {
                for (const QString& value : test::ReportValues(r, "dialog widget"))
                    if (value.section(" | ", 0, 0) == objectName && value.endsWith(" | 1"))
                        return true;
                return false;
            },
            timeoutMs);
        return ClickItem(report, "dialog widget", [&](const QString& name) { return name == objectName; });
    }
};

TEST_F(RecognitionProgramRoad, ThreeEngravedPagesBecomeAScoreOfTheirLines)
{
    if (QStandardPaths::findExecutable("tiffcp").isEmpty())
        GTEST_SKIP() << "tiffcp is not installed";
    const std::vector<BarTruth> all = ReadBarTruth();
    const char* const files[] = {"barlines-single-300.tif", "barlines-single-200.tif", "barlines-single-noise.tif"};
    std::vector<BarTruth> truth;
    QStringList sources;
    for (const char* file : files)
        for (const BarTruth& t : all)
            if (t.file == file) {
                truth.push_back(t);
                sources << QString::fromStdString(BarPagesDir() + file);
            }
    ASSERT_EQ(truth.size(), 3u) << "the barline pages are missing";
    const QString pages = Path("three.tif");
    ASSERT_EQ(QProcess::execute("tiffcp", sources + QStringList{pages}), 0);

    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(Menu({"&File", "&Recognize..."}));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").contains("Begin Recognition"); });
    ASSERT_TRUE(test::ReportValues(report, "dialog").contains("Begin Recognition")) << "no recognition dialog";
    ASSERT_TRUE(ClickWidget("addFilesButton"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").size() >= 2; });
    const Window chooser = test::FindWindow(m_display, DefaultRootWindow(m_display), "Add Files to List");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    test::FocusWindow(m_display, chooser);
    QThread::msleep(500);
    ASSERT_TRUE(test::TypeText(m_display, pages));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").size() == 1; });
    ASSERT_TRUE(ClickWidget("beginButton"));

    // The score: one line per stave of the pages, in page order.
    std::vector<std::pair<int, int>> expected;  // staves, measures per line
    for (const BarTruth& t : truth)
        for (std::size_t s = 0; s < t.staves.size(); s += static_cast<std::size_t>(std::max(t.perSystem, 1)))
            expected.emplace_back(t.perSystem, MeasuresDrawn(t.staves[s], t.endBarline[s]));
    report = WaitFor(
        [&](const test::StateReport& r) {
            return test::ReportValues(r, "score line").size() >= static_cast<int>(expected.size());
        },
        180000);
    QThread::msleep(1000);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("recognition-score.png");
    const QStringList lines = test::ReportValues(report, "score line");
    ASSERT_EQ(lines.size(), static_cast<int>(expected.size())) << "lines of the score";
    int stavesRight = 0;
    int measuresRight = 0;
    int measuresTruth = 0;
    int notes = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int staves = lines[i].section(" | ", 1, 1).section(' ', 1).toInt();
        const int measures = lines[i].section(" | ", 2, 2).section(' ', 1).toInt();
        notes += lines[i].section(" | ", 3, 3).section(' ', 1).toInt();
        stavesRight += staves == expected[static_cast<std::size_t>(i)].first ? 1 : 0;
        measuresTruth += expected[static_cast<std::size_t>(i)].second;
        if (measures == expected[static_cast<std::size_t>(i)].second)
            measuresRight += measures;
        std::printf("line %2d: staves %d/%d measures %2d/%2d\n", i + 1, staves, expected[static_cast<std::size_t>(i)].first,
                    measures, expected[static_cast<std::size_t>(i)].second);
    }
    std::printf("lines %d/%zu, staves right in %d lines, measures %d/%d in lines counted right, notes %d\n",
                static_cast<int>(lines.size()), expected.size(), stavesRight, measuresRight, measuresTruth, notes);
    EXPECT_EQ(stavesRight, lines.size());
    // What the run reaches on these pages (docs/recognition-accuracy.md):
    // every line but one of the noisy page, which gets a measure more.
    EXPECT_GE(measuresRight, 68);
}

} // namespace
} // namespace qn
