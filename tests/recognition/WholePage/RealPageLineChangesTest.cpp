// Changes of key inside the lines of real editions (pages/real, README
// there).
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

// The keys (accidentals, kind) each stave of the page's first line holds,
// every one where it begins.
std::vector<std::vector<std::pair<int, int>>> KeysOfFirstLine(CLocScoreCreator& creator)
{
    std::vector<std::vector<std::pair<int, int>>> staves;
    if (creator.GetLineHeads().empty())
        return staves;
    CSystem* head = creator.GetLineHeads().front();
    for (int k = 0; k < head->GetNumOfMeasures(); ++k) {
        std::vector<std::pair<int, int>> keys;
        const CKeySignatureChunk* key = nullptr;
        for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
            if (s != head && creator.IsMeasureFirstInSystem(s))
                break;
            const CMeasure* measure = s->GetMeasureRef(k);
            const CKeySignatureChunk* here = measure != nullptr ? measure->GetKeySignature() : nullptr;
            if (here != nullptr && here != key) {
                key = here;
                keys.emplace_back(here->GetAccidentalCount(), here->GetAccidentalKind());
            }
        }
        staves.push_back(keys);
    }
    return staves;
}

// A line of a piano nocturne in E minor whose right hand prints chords of
// sharps and naturals (D sharp, C sharp, the natural of C), one of them a
// sharp and two open heads in the middle of a bar, the left hand going on
// in its arpeggios.  No key changes: what the right hand prints are the
// notes' accidentals, which the left hand's stave does not print, away
// from any barline.
TEST(RealPageLineChanges, AccidentalsOfAChordOnOneStaveAreNoKeyChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-chords-with-accidentals.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::pair<int, int>> one{{1, 128}};
    EXPECT_EQ(KeysOfFirstLine(*run.creator), (std::vector<std::vector<std::pair<int, int>>>{one, one}));
}

// The second line of a song with piano in C major, bars 6 to 11, without a
// key change.  The left hand opens bar 7 on a low D, an eighth on the
// ledger line below the stave right after the barline, its stem up: the
// stem and the head under it are no flat of a new key, which no other
// stave of the line prints there.
TEST(RealPageLineChanges, ALowNoteAfterABarlineIsNoKeyChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-piano-low-note-after-a-barline.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::vector<std::pair<int, int>>> keys = KeysOfFirstLine(*run.creator);
    ASSERT_EQ(keys.size(), 3u);
    for (const auto& stave : keys)
        EXPECT_LE(stave.size(), 1u);
    EXPECT_EQ(keys[0], keys[2]);
}

// The third line of a song with piano, bars 12 to 16, in C major until the
// G major of the second verse begins at the fourth barline: its sharp
// stands right after that barline on the voice's stave and on both staves
// of the piano, the right hand's after a change to the treble clef just
// before the barline, the left hand's close before an eighth.  The line
// changes key on all three staves.
TEST(RealPageLineChanges, AKeyChangeAtABarlineIsReadOnEveryStaveOfTheLine)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/song-key-change-on-three-staves.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::pair<int, int>> one{{1, 128}};
    EXPECT_EQ(KeysOfFirstLine(*run.creator), (std::vector<std::vector<std::pair<int, int>>>{one, one, one}));
}

// The first line of a piano theme in A major, bars 1 to 5.  Bar 5 opens in
// the left hand with a chord of two voices right after the barline, the
// upper voice's stem up and the lower's down from heads on the stave's
// top: their stems beside the heads are no flats of a new key, which the
// right hand's stave does not print there.
TEST(RealPageLineChanges, ChordStemsAfterABarlineAreNoKeyChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-chord-stems-after-a-barline.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<std::pair<int, int>> three{{3, 128}};
    EXPECT_EQ(KeysOfFirstLine(*run.creator), (std::vector<std::vector<std::pair<int, int>>>{three, three}));
}

} // namespace
} // namespace qn
