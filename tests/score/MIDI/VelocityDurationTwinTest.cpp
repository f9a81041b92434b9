// The velocity and duration step over the imported piano piece (a dynamic
// mark at the first chord of every fourth measure, slurs, ties, hairpins):
// the twin after the step, its undo and redo, and after a step the
// reconversion refuses, against the files before and against a fresh
// conversion of the score's save.  The import's spacing once left each
// mark past the chord it was written for: the imported score played the
// chord at the mark's loudness, its save at the default one, and a step
// that wrote the measure again or was cancelled changed the playing.
#include "../../../bench/ImportedPiece.h"
#include "../Structure/StructureTestSupport.h"
#include "ConvertedScore.h"
#include "MidiTestSupport.h"
#include "CaseTable.h"

#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

struct Files
{
    std::vector<char> score;
    std::vector<SmfBytes> midi;  // played and notated
};

Files FilesOf(CQuillatone4Doc& doc)
{
    return {SaveBytes(*doc.GetScore()),
            {CMidiFileWriter(doc.GetMidi()).WriteToMemory(0), CMidiFileWriter(doc.GetMidi()).WriteToMemory(1)}};
}

// The twin's files of a fresh conversion of the save.
std::vector<SmfBytes> FreshOf(const std::vector<char>& save)
{
    CQuillatone4Doc doc;
    if (!LoadScore(doc, save).loaded) {
        ADD_FAILURE() << "the save does not load back";
        return {};
    }
    CMidi& midi = ConvertAsOpened(doc);
    return {CMidiFileWriter(&midi).WriteToMemory(0), CMidiFileWriter(&midi).WriteToMemory(1)};
}

void ExpectSame(const Files& now, const Files& expected, const std::string& when)
{
    EXPECT_TRUE(now.score == expected.score) << when << ": the score file differs";
    EXPECT_TRUE(now.midi[0] == expected.midi[0]) << when << ": the played MIDI file differs";
    EXPECT_TRUE(now.midi[1] == expected.midi[1]) << when << ": the notated MIDI file differs";
}

void ExpectFresh(const Files& now, const std::string& when)
{
    const std::vector<SmfBytes> fresh = FreshOf(now.score);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_TRUE(now.midi[0] == fresh[0]) << when << ": the played file differs from a fresh conversion's";
    EXPECT_TRUE(now.midi[1] == fresh[1]) << when << ": the notated file differs from a fresh conversion's";
}

struct Case
{
    const char* name;
    int every;  // every n-th note selected
    int track;  // only this track's notes; -1 for all
    int velocity;
    int duration;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class VelocityDurationTwin : public ::testing::TestWithParam<Case>
{
};

// As the overview applies the dialog: the step is cancelled when the
// reconversion refuses notes.
TEST_P(VelocityDurationTwin, TheStepItsUndoAndACancelKeepTheTwinTrue)
{
    const Case c = GetParam();
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(16);
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    CMidiPart* part = midi.GetPart(0);
    int index = 0;
    for (int t = 0; t < part->GetNumTracks(); ++t)
        for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (event->GetStatus() == 0x90 && (c.track < 0 || c.track == t) && index++ % c.every == 0)
                    event->Select();
    const Files before = FilesOf(*doc);
    ExpectFresh(before, "before");

    CScoreOperator& op = doc->GetScoreOperator();
    const unsigned recorded = doc->GetUndoManager().GetUndoStackLength();
    op.BeginOperation(44200);
    ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, c.velocity / 100.0, c.duration / 100.0));
    const bool written = CMidi2Score::ReconvertPart(part, &op);
    op.FinishOperation();
    const Files after = FilesOf(*doc);
    if (!written) {
        EXPECT_EQ(doc->GetUndoManager().GetUndoStackLength(), recorded);
        ExpectSame(after, before, "cancelled");
        ExpectFresh(after, "cancelled");
        return;
    }
    ASSERT_EQ(doc->GetUndoManager().GetUndoStackLength(), recorded + 1);
    EXPECT_FALSE(after.score == before.score);
    ExpectFresh(after, "after");
    for (int round = 0; round < 2; ++round) {
        const std::string r = " " + std::to_string(round + 1);
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        ExpectSame(FilesOf(*doc), before, "undo" + r);
        ASSERT_TRUE(doc->GetUndoManager().Redo());
        ExpectSame(FilesOf(*doc), after, "redo" + r);
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, VelocityDurationTwin,
                         ::testing::Values(Case{"EveryNote", 1, -1, 80, 50}, Case{"EveryNoteLonger", 1, -1, 150, 200},
                                           Case{"AThird", 3, -1, 150, 200}, Case{"AHalf", 2, -1, 50, 350},
                                           Case{"UpperTrack", 1, 0, 1, 350}, Case{"LowerTrack", 1, 1, 1, 350}),
                         qn::test::CaseName<Case>);

// A two-staff piece of quarter chords whose key changes at some measures
// (the fifths by measure index; the others keep the key before).
std::string KeyChangingPiece(int measures, const std::vector<std::pair<int, int>>& keys)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
                      "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
                      "<part id=\"P1\">";
    for (int m = 0; m < measures; ++m) {
        xml += "<measure number=\"" + std::to_string(m + 1) + "\">";
        std::string attributes;
        if (m == 0)
            attributes += "<divisions>1</divisions>";
        for (const auto& [at, fifths] : keys)
            if (at == m)
                attributes += "<key><fifths>" + std::to_string(fifths) + "</fifths></key>";
        if (m == 0)
            attributes += "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
                          "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                          "<clef number=\"2\"><sign>F</sign><line>4</line></clef>";
        if (!attributes.empty())
            xml += "<attributes>" + attributes + "</attributes>";
        for (int staff = 1; staff <= 2; ++staff) {
            if (staff == 2)
                xml += "<backup><duration>4</duration></backup>";
            for (int e = 0; e < 4; ++e)
                for (int n = 0; n < 2; ++n) {
                    xml += "<note>";
                    if (n == 1)
                        xml += "<chord/>";
                    xml += detail::PitchOf((staff == 1 ? 30 : 17) + (m * 3 + e * 2) % 7 + n * 2);
                    xml += "<duration>1</duration><voice>" + std::to_string(staff == 1 ? 1 : 5) +
                           "</voice><type>quarter</type><staff>" + std::to_string(staff) + "</staff></note>";
                }
        }
        xml += "</measure>";
    }
    xml += "</part></score-partwise>\n";
    return xml;
}

// The step writes the part's notation again and makes its MIDI measures
// again from it, each measure's key from the measure converted before it
// when that one holds the same key: the key events stand where a fresh
// conversion of the save puts them, in the measures where the key changes
// (to sharps, to flats, back to none) and after them, through undo and
// redo.
TEST(VelocityDurationTwinKeys, TheMeasuresMadeAgainHoldTheKeysOfAFreshConversion)
{
    std::unique_ptr<CQuillatone4Doc> doc =
        bench::ImportedText(KeyChangingPiece(10, {{0, 2}, {3, -3}, {4, -3}, {6, 0}, {8, 1}}));
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    CMidiPart* part = midi.GetPart(0);
    for (int t = 0; t < part->GetNumTracks(); ++t)
        for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (event->GetStatus() == 0x90)
                    event->Select();
    const Files before = FilesOf(*doc);
    ExpectFresh(before, "before");
    CScoreOperator& op = doc->GetScoreOperator();
    op.BeginOperation(44200);
    ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5));
    ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
    op.FinishOperation();
    const Files after = FilesOf(*doc);
    EXPECT_FALSE(after.score == before.score);
    ExpectFresh(after, "after");
    for (int round = 0; round < 2; ++round) {
        const std::string r = " " + std::to_string(round + 1);
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        ExpectSame(FilesOf(*doc), before, "undo" + r);
        ASSERT_TRUE(doc->GetUndoManager().Redo());
        ExpectSame(FilesOf(*doc), after, "redo" + r);
    }
}

} // namespace
} // namespace qn::test
