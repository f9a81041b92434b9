// A page of a real edition turned by a degree and a half (pages/real,
// README there): the staff detection must find every stave of its systems,
// not the few it traces from one line to the next.
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qn {
namespace {

// Two systems of a song (voice and piano), turned.  Upright, the staff
// detection's handle probe finds them all; turned, it found two staves and
// traced each from one line to another, so that their drifts (5 and 21
// pixels, where the turn drops 47 across a stave) agreed on no skew: the
// page was not turned back and read as two lines of one stave each.  Staves
// that drift without a skew agreed now have the page's tilt measured from
// its ink, and the page is turned and read again.
TEST(RealPageTurned, ATurnedSongPageReadsEveryStaveOfItsSystems)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 3) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 6);
}

// Two systems of a piano nocturne, turned.  The staff detection found one
// stave only, level (its drift 6 pixels where the turn drops 50 across it),
// so that no stave drifted and nothing asked for a turn: the page was read
// as one empty line.  A page that shows one or two level staves only has its
// tilt measured from its ink too, and is turned and read again.
TEST(RealPageTurned, ATurnedPianoPageWithOneLevelStaveFoundIsTurned)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 2) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 8);
}

// The first two systems of a piano album leaf in 2/4, turned: a pickup and
// five bars, then six bars with first and second endings and a repeat.  Right
// of the barline before the first line's last bar the right hand begins with
// a slashed grace note, which the turned page's digit tests read as a 1 over a
// 4 on that stave alone; the left hand's stave read nothing there.  Taken,
// the change cut every later bar in halves.  A change to one beat is read on
// both staves of a piano system or not at all: the opening 2/4 holds in
// every column.
TEST(RealPageTurned, AGraceNoteAfterABarlineOnOneStaveIsNoChangeOfTime)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-turned-grace-note-after-a-barline.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{6, 6}));
    for (std::size_t line = 0; line < lines.size(); ++line)
        for (int m = 0; m < lines[line]->GetNumOfSystems(); ++m) {
            const CTimeSignatureChunk* time = lines[line]->GetSystem(m)->GetTimeSignature();
            ASSERT_NE(time, nullptr) << "line " << line << " measure " << m;
            EXPECT_EQ(time->GetNumerator(), 2) << "line " << line << " measure " << m;
            EXPECT_EQ(time->GetDenominator(), 4) << "line " << line << " measure " << m;
        }
}

// The first two systems of a guitar waltz with tablature, turned: each a
// stave of notes over a tablature stave, joined by the system's barline;
// the first system is indented, the second begins at the margin.  Turned
// back, the first system's tablature stave was taken by its lower five
// lines, so that the gap under it shrank and the stem of the second
// system's first note, reaching up under the tablature stave's start,
// filled enough of the gap to pass for a barline joining the two systems:
// the page was read as one system of four staves whose first bars held
// every note of a line.  Staves that begin at lines of their own far apart
// are two systems: five bars a line, two staves each.
TEST(RealPageTurned, AStemUnderAnIndentedSystemJoinsNoSystems)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(run.MeasuresPerLine(), (std::vector<int>{5, 5}));
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 2) << "staves of a system";
    }
}

} // namespace
} // namespace qn
