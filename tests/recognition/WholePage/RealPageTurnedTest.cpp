// A page of a real edition turned by a degree and a half (pages/real,
// README there): the staff detection must find every stave of its systems,
// not the few it traces from one line to the next.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// The sounding pitches of a staff's measure, stem by stem.
std::vector<int> Pitches(const CENFSystem& line, int measure, int staff)
{
    std::vector<int> pitches;
    const CSystem* column = line.GetSystem(measure);
    const CMeasure* m = column != nullptr ? column->GetMeasureRef(staff) : nullptr;
    if (m == nullptr)
        return pitches;
    for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d))
        if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
            for (const CNoteChunk* n : stem->GetNotes().GetList())
                pitches.push_back(n->GetMidiPitch(false));
    return pitches;
}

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

// The first two systems of a sonata's minuet, turned: the left hand changes
// to the treble clef before the last beat of the first line's fifth bar,
// and back and forth in the second line.  Turned back, the small treble
// clef's lower loop kept two rows of its hole under the main stroke, where
// upright it keeps three: its shape test took the loop for no loop, scored
// it under a clef's mark, and the bars after it were read in the bass clef,
// every note a twelfth or more too low.  The loop's widest row counts among
// its rows: the chord after the change is E flat and B flat above middle C,
// and the second line's third bar climbs in triplets from B flat to G.
TEST(RealPageTurned, ASmallTrebleClefInsideABarIsReadOnATurnedPage)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-clef-changes-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(run.MeasuresPerLine(), (std::vector<int>{6, 5}));
    EXPECT_EQ(Pitches(*lines[0], 4, 1), (std::vector<int>{63, 51, 63, 70}));
    EXPECT_EQ(Pitches(*lines[1], 2, 1), (std::vector<int>{58, 60, 62, 63, 65, 67, 64, 65, 67}));
}

// The first two systems of an air for four trombones, turned by a degree
// and a half (the page's upper third; the top of the third system is cut
// off under them).  The staves agree that the page is turned, but their
// drifts (the tracer slipping from one line to the next, or losing a stave
// before its end) made the turn look like 1.2 degrees: the page asked to be
// turned back by the angle whose cotangent is 48, where 38 is the turn's.
// The ink's tilt over the page tells the angle.
TEST(RealPageTurned, ATurnedPageAsksToBeTurnedBackByTheTiltOfItsInk)
{
    CRecogItem item((std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/trombones-turned-page.tif").c_str(),
                    1, nullptr);
    ASSERT_TRUE(item.LoadImage(true));
    CGear::ContrastInvert(item.m_grey.GetImageHandle());
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = item.m_bitonal.GetDIBPtr();
    page.greyImage = item.m_grey.GetImage();
    page.pix = item.m_picture.Get();
    page.pageNumber = 1;
    page.item = &item;
    page.firstAttempt = 1;
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    CRecogRoutines context(nullptr);
    context.pageBuilder = &creator;
    EXPECT_FALSE(context.CallRecognition(&page, nullptr)) << "the first attempt ends with the turn asked for";
    EXPECT_NEAR(page.skew, 38, 1);
}

// The same page through the whole run: turned back by the staves' angle,
// its staff lines still fell by a dozen pixels across it, and the third
// trombone's fifth bar (the second line's second) gained a G under its D.
// Turned back by the ink's, the bar reads D, E, F sharp, D, B, E.
TEST(RealPageTurned, ATurnedPageTurnedBackByTheTiltOfItsInkReadsItsNotes)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/trombones-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[1]->GetNumOfSystems(), 3);
    ASSERT_EQ(lines[1]->GetSystem(1)->GetNumOfMeasures(), 4) << "staves of a system";
    EXPECT_EQ(Pitches(*lines[1], 1, 2), (std::vector<int>{50, 52, 54, 50, 59, 52}));
}

// The start of each chunk of a staff's measure in the line, in twelfths of
// a quarter, with its value (a rest's negative).
std::vector<std::pair<int, int>> Starts(const CENFSystem& line, int measure, int staff)
{
    std::vector<std::pair<int, int>> out;
    const CSystem* column = line.GetSystem(measure);
    const CMeasure* m = column != nullptr ? column->GetMeasureRef(staff) : nullptr;
    if (m == nullptr)
        return out;
    const int twelfth = CDurationChunk::GetLogTimeDur(kQuarter, 0) / 12;
    for (const CMeasureChunk* chunk : m->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        for (int v = 0; v < CVerticalEventChunk::kVoices; ++v)
            if (const CDurationChunk* d = event->GetVoiceChunk(v)) {
                const int value = static_cast<int>(d->GetDuration());
                out.emplace_back(event->GetTimePos() / twelfth, d->GetType() == CRestChunk::kType ? -value : value);
            }
    }
    return out;
}

// A song page (voice and piano, 3/4) turned by a degree and a half, all
// of it below the title (the page's threshold and staff figures come from
// the whole of it).  Turned back by shears, the stems of the second line's
// second bar kept steps of a pixel every few dozen rows: in the voice and
// the right hand alike the quarter and the eighth after it were taken for
// one chord, and the bar lost a quarter, with every onset after it.
// Turned smoothly, both staves read a quarter, an eighth, an eighth rest,
// a dotted eighth and a sixteenth, the last starting three sixteenths
// before the bar's end.
TEST(RealPageTurned, StemsOfASmoothlyTurnedPageKeepTheirNotesApart)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-turned-page-whole.png");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_GE(lines[1]->GetNumOfSystems(), 2);
    const std::vector<std::pair<int, int>> bar = {
        {0, kQuarter}, {12, kEighth}, {18, -kEighth}, {24, kEighth}, {33, k16th}};
    for (int staff = 0; staff < 2; ++staff)
        EXPECT_EQ(Starts(*lines[1], 1, staff), bar) << "staff " << staff;
}

} // namespace
} // namespace qn
