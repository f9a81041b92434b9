// Where the MusicXML import puts what the file leaves to the engraver:
// marks and slurs without a placement go on the note head side of their
// stems, a rest that fills its measure is the model's whole-measure rest in
// the middle of the measure, and the stems a slur starts and stops on are
// the ones the file names, also after the layout has moved the events.
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include "MusicXMLImportTestSupport.h"
#include "CaseTable.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::XmlFourFour;
using test::XmlNote;
using test::XmlOnePart;

class MusicXMLImportPlacementTest : public test::MusicXMLImportFixture
{
};

// Marks above are 0xFF, below 1.
struct MarkCase
{
    const char* name;
    const char* step;
    int octave;
    const char* stem;       // "" for the automatic direction
    const char* placement;  // "" for none
    int expected;
};

class MarkSides : public MusicXMLImportPlacementTest, public ::testing::WithParamInterface<MarkCase>
{
};

const MarkCase kMarkCases[] = {
    // Low notes point their stems up: the marks go below the heads.
    {"LowNoteAutomaticStem", "D", 4, "", "", 1},
    // High notes point down: the marks go above the heads.
    {"HighNoteAutomaticStem", "A", 5, "", "", 0xFF},
    {"StemGivenUp", "A", 5, "up", "", 1},
    {"StemGivenDown", "D", 4, "down", "", 0xFF},
    // A placement of the file's stays, on whichever side of the stem.
    {"AboveAnUpStem", "D", 4, "", " placement=\"above\"", 0xFF},
    {"BelowADownStem", "A", 5, "", " placement=\"below\"", 1},
};

TEST_P(MarkSides, StaccatoTenutoAndAccentGoOnTheHeadSideUnlessPlaced)
{
    const MarkCase& c = GetParam();
    const std::string stem = *c.stem != 0 ? std::string("<stem>") + c.stem + "</stem>" : std::string();
    const std::string placement = c.placement;
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  XmlNote(c.step, c.octave,
                                          stem + "<notations><articulations><staccato" + placement + "/><tenuto" +
                                              placement + "/><accent" + placement + "/><strong-accent" + placement +
                                              "/></articulations></notations>") +
                                  "</measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 1u);
    const CStemArticulation& set = stems[0]->GetArticulation();
    for (CStemArticulation::Field field : {CStemArticulation::kStaccato, CStemArticulation::kTenuto,
                                           CStemArticulation::kAccent, CStemArticulation::kSoftAccent})
        EXPECT_EQ(set.GetByte(field), c.expected) << "field " << field;
}

INSTANTIATE_TEST_SUITE_P(Notes, MarkSides, ::testing::ValuesIn(kMarkCases),
                         qn::test::CaseName<MarkCase>);

// Three notes with a slur from the first to the last; the stems point up
// for low notes and down for high ones.
std::string SlurredNotes(const char* step, int octave, const char* placement = "")
{
    const std::string start = std::string("<notations><slur number=\"1\" type=\"start\"") + placement + "/></notations>";
    return XmlNote(step, octave, start) + XmlNote(step, octave) +
           XmlNote(step, octave, "<notations><slur number=\"1\" type=\"stop\"/></notations>");
}

struct SlurCase
{
    const char* name;
    const char* step;
    int octave;
    const char* placement;
    bool below;
};

class SlurSides : public MusicXMLImportPlacementTest, public ::testing::WithParamInterface<SlurCase>
{
};

const SlurCase kSlurCases[] = {
    {"UpStemsCurveBelow", "E", 4, "", true},
    {"DownStemsCurveAbove", "A", 5, "", false},
    {"PlacedAboveUpStems", "E", 4, " placement=\"above\"", false},
    {"PlacedBelowDownStems", "A", 5, " placement=\"below\"", true},
};

TEST_P(SlurSides, ASlurWithoutPlacementCurvesOnTheHeadSide)
{
    const SlurCase& c = GetParam();
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + SlurredNotes(c.step, c.octave, c.placement) +
                                  XmlNote("C", 5) + "</measure>")));
    ASSERT_EQ(Importer().m_slurs.size(), 1u);
    EXPECT_EQ(Importer().m_slurs[0]->IsSmile(), c.below);
}

INSTANTIATE_TEST_SUITE_P(Slurs, SlurSides, ::testing::ValuesIn(kSlurCases),
                         qn::test::CaseName<SlurCase>);

TEST_F(MusicXMLImportPlacementTest, ASlurStartsAndEndsOnItsOwnNotesAfterTheLayout)
{
    // Sixteenths before and after the slur: the layout moves every event.
    std::string notes;
    for (int i = 0; i < 4; ++i)
        notes += "<note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><type>16th</type>"
                 "<accidental>sharp</accidental></note>";
    const std::string slurred =
        "<note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type>"
        "<notations><slur number=\"1\" type=\"start\"/></notations></note>"
        "<note><pitch><step>B</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>quarter</type>"
        "<notations><slur number=\"1\" type=\"stop\"/></notations></note>";
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>4</divisions><time><beats>4</beats>"
                                  "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                                  "</attributes>" +
                                  notes + slurred + "</measure>")));
    ASSERT_EQ(Importer().m_slurs.size(), 1u);
    const CSlurChunkData* slur = Importer().m_slurs[0];
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 7u);
    ASSERT_NE(slur->GetFirstStem(), nullptr);
    ASSERT_NE(slur->GetLastStem(), nullptr);
    EXPECT_EQ(slur->GetFirstStem(), stems[4]);
    EXPECT_EQ(slur->GetLastStem(), stems[6]);
    EXPECT_EQ(slur->GetStems().size(), 3u);
    // Its ends stand just before its first note and just after its last.
    EXPECT_EQ(slur->GetBeginChunk()->GetLogicalPos(), stems[4]->GetLogicalPos() - 1);
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), stems[6]->GetLogicalPos() + 1);
}

TEST_F(MusicXMLImportPlacementTest, ARestThatFillsItsMeasureIsAWholeRestInTheMiddle)
{
    // Three-four: the rest's three quarters would read as a dotted half.
    const std::string attributes = "<attributes><divisions>1</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                                   "</time><staves>2</staves><clef><sign>G</sign><line>2</line></clef>"
                                   "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + attributes +
                                  "<note><rest measure=\"yes\"/><duration>3</duration><voice>1</voice>"
                                  "<staff>1</staff></note><backup><duration>3</duration></backup>" +
                                  XmlNote("C", 3, "<voice>5</voice><staff>2</staff>") +
                                  XmlNote("D", 3, "<voice>5</voice><staff>2</staff>") +
                                  XmlNote("E", 3, "<voice>5</voice><staff>2</staff>") + "</measure>")));
    const CMeasure* upper = MeasureAt(0, 0);
    const CDurationChunk* rest = upper->GetFullRest();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetDuration(), kWhole);
    EXPECT_EQ(rest->GetNumDots(), 0);
    ASSERT_NE(rest->GetVe(), nullptr);
    EXPECT_EQ(rest->GetVe()->GetLogicalPos(), 0x4000);
    // The other staff's three quarters share the whole measure: the whole
    // rest does not make it four beats long.
    const std::vector<CVerticalEventChunk*> lower = Events(MeasureAt(1, 0));
    ASSERT_EQ(lower.size(), 3u);
    const int step = lower[2]->GetLogicalPos() - lower[1]->GetLogicalPos();
    EXPECT_LT(0x8000 - lower[2]->GetLogicalPos(), step * 3 / 2);
}

// A note of a triplet of eighths (divisions 30: an eighth of the triplet
// lasts 10), or of a quintuplet of 32nds inside one of its eighths (2 each),
// with its tuplet notations.
std::string TupletNote(bool inner, const std::string& tuplets)
{
    const std::string modification = inner ? "<actual-notes>15</actual-notes><normal-notes>8</normal-notes>"
                                           : "<actual-notes>3</actual-notes><normal-notes>2</normal-notes>";
    return std::string("<note><pitch><step>C</step><octave>5</octave></pitch><duration>") + (inner ? "2" : "10") +
           "</duration><type>" + (inner ? "32nd" : "eighth") + "</type><time-modification>" + modification +
           "</time-modification>" + (tuplets.empty() ? "" : "<notations>" + tuplets + "</notations>") + "</note>";
}

std::string Quintuplet(const std::string& first, const std::string& last)
{
    std::string notes = TupletNote(true, first + "<tuplet number=\"2\" type=\"start\"/>");
    for (int i = 0; i < 3; ++i)
        notes += TupletNote(true, "");
    return notes + TupletNote(true, "<tuplet number=\"2\" type=\"stop\"/>" + last);
}

struct NestedCase
{
    const char* name;
    std::string notes;
    std::vector<std::tuple<int, int, std::string>> tuplets;  // actual, normal, text
};

class NestedTuplets : public MusicXMLImportPlacementTest, public ::testing::WithParamInterface<NestedCase>
{
};

const std::string kOuterStart = "<tuplet number=\"1\" type=\"start\"/>";
const std::string kOuterStop = "<tuplet number=\"1\" type=\"stop\"/>";

const NestedCase kNestedCases[] = {
    // Two plain eighths of the triplet after the quintuplet show its own
    // counts.
    {"QuintupletThenEighths",
     Quintuplet(kOuterStart, "") + TupletNote(false, "") + TupletNote(false, kOuterStop),
     {{3, 2, "3"}, {5, 4, "5"}}},
    // Every eighth of the triplet is a quintuplet: three equal parts.
    {"ThreeQuintuplets",
     Quintuplet(kOuterStart, "") + Quintuplet("", "") + Quintuplet("", kOuterStop),
     {{3, 2, "3"}, {5, 4, "5"}, {5, 4, "5"}, {5, 4, "5"}}},
    // The counts the file shows for the outer tuplet stand.
    {"OuterCountsShown",
     Quintuplet("<tuplet number=\"1\" type=\"start\"><tuplet-actual><tuplet-number>3</tuplet-number>"
                "</tuplet-actual><tuplet-normal><tuplet-number>2</tuplet-number></tuplet-normal></tuplet>",
                "") +
         TupletNote(false, "") + TupletNote(false, kOuterStop),
     {{3, 2, "3"}, {5, 4, "5"}}},
};

TEST_P(NestedTuplets, EachTupletShowsItsOwnCounts)
{
    const NestedCase& c = GetParam();
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>30</divisions><time><beats>1</beats>"
                                  "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                                  "</attributes>" +
                                  c.notes + "</measure>")));
    std::vector<std::tuple<int, int, std::string>> found;
    for (const CTupletChunkData* tuplet : SpansBegunIn<CTupletChunkData>(MeasureAt(0, 0)))
        found.emplace_back(tuplet->GetActual(), tuplet->GetNormal(), tuplet->GetText().GetString());
    std::sort(found.begin(), found.end());
    std::vector<std::tuple<int, int, std::string>> expected = c.tuplets;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Tuplets, NestedTuplets, ::testing::ValuesIn(kNestedCases),
                         qn::test::CaseName<NestedCase>);

} // namespace
} // namespace qn
