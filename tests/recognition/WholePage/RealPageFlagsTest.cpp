// Flags of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// The values of the stems of one staff's measure, in the measure's order.
std::vector<int> StemValues(const CMeasure& m)
{
    std::vector<int> out;
    for (CDurationChunk* d = m.GetNextStem(nullptr); d != nullptr; d = m.GetNextStem(d))
        if (d->GetType() == CStemChunk::kType)
            out.push_back(d->GetDuration());
    return out;
}

// The second system of a children's piece for piano: chords of quarters and
// dotted halves, a dotted eighth and its sixteenth the shortest notes.  The
// fingering digits of the left hand's first bar (3, 5, 4) and of the right
// hand's lower voice in the second (3) stand right under the ends of stems
// that point down, close enough to touch them.  A digit is no flag: those
// stems stay quarters and halves.
TEST(RealPageFlags, AFingeringDigitUnderAStemsEndIsNoFlag)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-fingering-under-stem-ends.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front()->GetNumOfSystems(), 5);
    std::vector<std::vector<int>> bass;
    for (int m = 0; m < 5; ++m)
        for (int staff = 0; staff < 2; ++staff) {
            const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(staff);
            ASSERT_NE(measure, nullptr);
            const std::vector<int> values = StemValues(*measure);
            for (int v : values)
                EXPECT_LE(v, k16th) << "measure " << m << " staff " << staff;
            if (staff == 1)
                bass.push_back(values);
        }
    EXPECT_EQ(bass.front(), (std::vector<int>{kQuarter, kQuarter, kQuarter}));
}

// The first system of a mazurka: a pickup quarter and four bars of 3/4.  In
// the second and the fourth bar the right hand's lower voice begins under a
// half note with a rest, a quarter in the second bar and a sixteenth and a
// quarter in the fourth, standing just under the half note's head.  The
// rest's hook at its top passes for a notehead and its thick body for a
// stem, its strokes for flags; no flagged stem is that short and that wide:
// the rests stay rests, and the bar holds no note shorter than a sixteenth.
TEST(RealPageFlags, ARestsBodyUnderAHeadIsNoFlaggedStem)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-rest-under-a-half-note.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front()->GetNumOfSystems(), 5);
    for (int m = 0; m < 5; ++m) {
        const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(0);
        ASSERT_NE(measure, nullptr);
        for (int v : StemValues(*measure))
            EXPECT_LE(v, k16th) << "measure " << m;
    }
    // The second bar: the half note, the rest, the chord after it, the tied
    // eighth and its neighbour, the rest between them.
    const CMeasure* second = lines.front()->GetSystem(2)->GetMeasureRef(0);
    int quarterRests = 0;
    for (CDurationChunk* d = second->GetNextStem(nullptr); d != nullptr; d = second->GetNextStem(d))
        quarterRests += d->GetType() != CStemChunk::kType && d->GetDuration() == kQuarter ? 1 : 0;
    EXPECT_EQ(quarterRests, 2);
    EXPECT_EQ(StemValues(*second), (std::vector<int>{kHalf, kQuarter, kEighth, kEighth}));
    // The fourth bar: the beamed eighth and sixteenth, the half note over the
    // rests, the chord after them; the rest under the half note no eighth.
    EXPECT_EQ(StemValues(*lines.front()->GetSystem(4)->GetMeasureRef(0)),
              (std::vector<int>{kEighth, k16th, kHalf, kQuarter}));
}

// The first two lines of a nocturne in 12/8: the left hand plays four
// beamed groups of three eighths a bar under slurs, while the right hand
// holds dotted halves and dotted quarters.  Where a slur ends or begins at a
// beam, its stroke beside one stem reads as a second beam level there, and
// that eighth became a sixteenth: the bar fell short and every note after it
// came early.  In a group of plain eighths a lone sixteenth adds up in no
// beat: each bar of the left hand holds twelve eighths.
TEST(RealPageFlags, ASlurAtABeamedGroupMakesNoLoneSixteenth)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-slur-at-a-beamed-eighth.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        ASSERT_EQ(lines[line]->GetNumOfSystems(), 4);
        for (int m = 0; m < 4; ++m) {
            const CMeasure* measure = lines[line]->GetSystem(m)->GetMeasureRef(1);
            ASSERT_NE(measure, nullptr);
            EXPECT_EQ(StemValues(*measure), std::vector<int>(12, kEighth)) << "line " << line << " measure " << m;
        }
    }
}

// The first three lines of a string quartet in 4/4; the first violin plays,
// in the third line's second bar, pairs of a dotted sixteenth and a thirty-second under one beam.  The
// thirty-second's short beam level beside its stem was missed once, so that
// the note was a sixteenth and the bar ran over by a thirty-second: after a
// dotted stem in a beam, a plain stem of its value is its complement, one
// level shorter, where that fills the bar.  The bar holds its four beats.
TEST(RealPageFlags, AStemAfterADottedOneInABeamIsItsComplement)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/quartet-dotted-pairs-of-sixteenths.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_GE(lines[2]->GetNumOfSystems(), 2);
    const CMeasure* violin = lines[2]->GetSystem(1)->GetMeasureRef(0);
    ASSERT_NE(violin, nullptr);
    int dotted = 0, complements = 0;
    long long total = 0;
    for (CDurationChunk* d = violin->GetNextStem(nullptr); d != nullptr; d = violin->GetNextStem(d)) {
        total += d->GetLogTimeDur(true);
        if (d->GetType() != CStemChunk::kType)
            continue;
        dotted += d->GetDuration() == k16th && d->GetNumDots() == 1 ? 1 : 0;
        complements += d->GetDuration() == k32nd && d->GetNumDots() == 0 ? 1 : 0;
    }
    EXPECT_EQ(dotted, complements);
    EXPECT_EQ(total, 4LL * CDurationChunk::GetLogTimeDur(kQuarter, 0));
}

// The first five systems of a guitar study in 6/8.  Bar 4, the second
// line's first, ends on a beamed group under two triplet brackets: a dotted
// sixteenth, a thirty-second and six sixteenths of two triplets, two beams
// running over all of them and a short third one at the thirty-second.
// The brackets' hooks touch the outer beam and pass for sticks, so the
// group is found twice, once on each of its beams; the group is the outer
// beam's, and every stem counts its beams from there: none is read a level
// short (the dotted sixteenth a dotted eighth, the triplets eighths).
TEST(RealPageFlags, ABeamedGroupFoundOnTwoOfItsBeamsCountsFromTheOuterOne)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/guitar-sixteenths-sharing-a-dotted-head.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 5u);
    const CSystem* bar = lines[1]->GetSystem(0);
    const CMeasure* measure = bar != nullptr ? bar->GetMeasureRef(0) : nullptr;
    ASSERT_NE(measure, nullptr);
    // Value and dots of the beamed stems other than plain eighths, in order.
    std::vector<std::pair<int, int>> beamed;
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
        if (d->GetType() == CStemChunk::kType && d->GetBeam() != nullptr &&
            (d->GetDuration() != kEighth || d->GetNumDots() != 0))
            beamed.emplace_back(d->GetDuration(), d->GetNumDots());
    const std::vector<std::pair<int, int>> expected = {{k16th, 1}, {k32nd, 0}, {k16th, 0}, {k16th, 0},
                                                       {k16th, 0}, {k16th, 0}, {k16th, 0}, {k16th, 0}};
    EXPECT_EQ(beamed, expected);
    EXPECT_EQ(bar->PlanContentTime(), static_cast<uint32_t>(6 * CDurationChunk::GetLogTimeDur(kEighth, 0)));
}

// The third line of a solfeggio in 6/8, both staves.  Its first bar holds
// three sixteenths of a triplet, stems down, under two beams that slope
// down to the right across the stave's lowest line.  Where the lower beam
// meets that line the two make a band of about a beam's thickness just
// under the beam: that is no beam a level further out, and the three stay
// sixteenths (the middle one was read an eighth).
TEST(RealPageFlags, AStaveLineUnderASlopingBeamIsNoFurtherLevel)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/solfeggio-triplet-beam-on-a-stave-line.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const CSystem* bar = lines[0]->GetSystem(0);
    const CMeasure* measure = bar != nullptr ? bar->GetMeasureRef(0) : nullptr;
    ASSERT_NE(measure, nullptr);
    std::vector<int> beamed;  // the values of the beamed stems other than grace notes
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
        if (d->GetType() == CStemChunk::kType && d->GetBeam() != nullptr && d->GetGraceType() == kGraceNone)
            beamed.push_back(d->GetDuration());
    EXPECT_EQ(beamed, (std::vector<int>{k16th, k16th, k16th}));
}

// The first line of a cello prelude in 12/8, eighths in pairs and threes
// under one beam each.  Under the second bar's first group stands the word
// "piano", its letters' tops a band just under the beam at one of the
// group's stems: no beam a level further out, and the bar stays twelve
// eighths.
TEST(RealPageFlags, AWordUnderABeamIsNoFurtherLevel)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/cello-word-under-a-beam.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0]->GetNumOfSystems(), 2);
    const CMeasure* measure = lines[0]->GetSystem(1)->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(StemValues(*measure), std::vector<int>(12, kEighth));
}

// The third system of a guitar study in E major and 6/8, bars 8 to 11.  In
// bars 10 and 11 the upper voice plays three chords of three heads after an
// eighth rest, the first two beamed, the third on a stem of its own with a
// flag.  That stem is short: the flag's curl reaches down beside the top
// head, left of the stem where no flag grows.  The top head stays a head of
// the chord: each third chord holds as many heads as the two before it.
TEST(RealPageFlags, AChordsTopHeadBesideItsFlagsCurlIsKept)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-chord-on-a-flagged-stem.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front()->GetNumOfSystems(), 4);
    for (int m : {2, 3}) {
        const CMeasure* measure = lines.front()->GetSystem(m)->GetMeasureRef(0);
        ASSERT_NE(measure, nullptr);
        std::vector<std::vector<int>> chords;
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
            if (const auto* stem = dynamic_cast<const CStemChunk*>(d))
                if (stem->GetNotes().GetList().size() > 1) {
                    chords.emplace_back();
                    for (const CNoteChunk* n : stem->GetNotes().GetList())
                        chords.back().push_back(n->GetMidiPitch(false));
                }
        ASSERT_EQ(chords.size(), 3u) << "measure " << m;
        EXPECT_EQ(chords[2], chords[0]) << "measure " << m;
        EXPECT_EQ(chords[1], chords[0]) << "measure " << m;
    }
}

// The third line of a hymn for four voices: the line ends on a bar of three
// beats (the rest of it opens the next line), where each staff's upper voice
// holds a dotted quarter tied by a slur to an eighth and a quarter after it.
// The slur ends at the eighth's flag and touches it; on the bilevel scan and
// on the grey copy with impulse noise the flag's curl was read as a
// sixteenth rest and its stem as a quarter, and the bar ran over.  The flag
// stays the eighth's: no rest in the bar, one eighth on each staff.
TEST(RealPageFlags, AFlagTouchedByASlursEndStaysTheEighths)
{
    for (const char* file : {"choir-flag-at-a-slurs-end.tif", "choir-flag-at-a-slurs-end-salt-and-pepper.tif"}) {
        SCOPED_TRACE(file);
        test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + file);
        ASSERT_TRUE(run.recognized);
        const std::vector<const CENFSystem*> lines = run.Lines();
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines.front()->GetNumOfSystems(), 4);
        for (int staff = 0; staff < 2; ++staff) {
            const CMeasure* measure = lines.front()->GetSystem(3)->GetMeasureRef(staff);
            ASSERT_NE(measure, nullptr);
            int rests = 0;
            int eighths = 0;
            for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d)) {
                if (d->GetType() != CStemChunk::kType)
                    ++rests;
                else if (d->GetDuration() == kEighth)
                    ++eighths;
            }
            EXPECT_EQ(rests, 0) << "staff " << staff;
            EXPECT_EQ(eighths, 1) << "staff " << staff;
        }
    }
}

// The first system of a guitar waltz in 3/8 on the copy at 200 dpi, its
// pickup three notes under two beams: a sixteenth, a dotted sixteenth and
// a thirty-second, whose third beam is a short stub left of its stem,
// hardly wider than the head at this resolution.  The stub is a beam: the
// last note stays a thirty-second and the pickup lasts a dotted eighth (read
// a sixteenth, it put every later note of the page a thirty-second late).
TEST(RealPageFlags, AShortThirdBeamAt200DpiMakesAThirtySecond)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-pickup-thirty-second-200.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    const CSystem* bar = lines.front()->GetSystem(0);
    const CMeasure* measure = bar != nullptr ? bar->GetMeasureRef(0) : nullptr;
    ASSERT_NE(measure, nullptr);
    std::vector<std::pair<int, int>> beamed;  // value and dots of the beamed stems
    for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
        if (d->GetType() == CStemChunk::kType && d->GetBeam() != nullptr)
            beamed.emplace_back(d->GetDuration(), d->GetNumDots());
    const std::vector<std::pair<int, int>> expected = {{k16th, 0}, {k16th, 1}, {k32nd, 0}};
    EXPECT_EQ(beamed, expected);
}

} // namespace
} // namespace qn
