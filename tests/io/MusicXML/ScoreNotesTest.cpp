// The notes of a score as the round-trip tests see them: what NotesOf reads
// from an imported score (places, exact lengths, pitches through key,
// accidentals and ties, grace notes) and how CompareNotes words the
// differences.
#include "MusicXMLImportTestSupport.h"
#include "ScoreNotes.h"

#include "Score/Chunks/TimeSignatureChunk.h"

#include <string>
#include <vector>

namespace qn {
namespace {

using test::CompareNotes;
using test::NotesOf;
using test::QuarterTime;
using test::ScoreNote;

QuarterTime Q(long long num, long long den = 1)
{
    return QuarterTime::Of(num, den);
}

TEST(QuarterTime, IsKeptReducedAndOrdered)
{
    EXPECT_EQ(Q(6, 4), (QuarterTime{3, 2}));
    EXPECT_EQ(Q(-2, -4), (QuarterTime{1, 2}));
    EXPECT_EQ(Q(3, -6), (QuarterTime{-1, 2}));
    EXPECT_EQ(Q(0, 7), (QuarterTime{0, 1}));
    EXPECT_EQ(Q(1, 3) + Q(1, 6), Q(1, 2));
    EXPECT_EQ(Q(2, 3) + Q(1, 3), Q(1));
    EXPECT_TRUE(Q(1, 3) < Q(1, 2));
    EXPECT_FALSE(Q(1, 2) < Q(2, 4));
    EXPECT_EQ(Q(5, 2).ToString(), "5/2");
    EXPECT_EQ(Q(4).ToString(), "4");
    // A quarter note's worth of the model's time units.
    EXPECT_EQ(QuarterTime::OfTicks(CTimeSignatureChunk::kWholeNote / 4), Q(1));
    EXPECT_EQ(QuarterTime::OfTicks(CTimeSignatureChunk::kWholeNote / 12), Q(1, 3));
}

class ScoreNotesTest : public test::MusicXMLImportFixture
{
};

// 3/4 in G major, divisions 6: F4 (sharp by the key), a triplet C#5 C#5 D5
// (the second sharp carried by the first's accidental), B4 tied over the
// barline into a half, then a grace A4 before a quarter G4.
TEST_F(ScoreNotesTest, ReadsPlacesLengthsAndWrittenPitches)
{
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes>"
                                "<normal-notes>2</normal-notes></time-modification>";
    const std::string start = "<notations><tuplet type=\"start\"/></notations>";
    const std::string stop = "<notations><tuplet type=\"stop\"/></notations>";
    const std::string xml = test::XmlOnePart(
        "<measure number=\"1\"><attributes><divisions>6</divisions><key><fifths>1</fifths></key>"
        "<time><beats>3</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
        "</attributes>"
        "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>6</duration>"
        "<type>quarter</type></note>"
        "<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>2</duration>"
        "<type>eighth</type><accidental>sharp</accidental>" + triplet + start + "</note>"
        "<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>2</duration>"
        "<type>eighth</type>" + triplet + "</note>"
        "<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration>"
        "<type>eighth</type>" + triplet + stop + "</note>"
        "<note><pitch><step>B</step><octave>4</octave></pitch><duration>6</duration><tie type=\"start\"/>"
        "<type>quarter</type><notations><tied type=\"start\"/></notations></note>"
        "</measure>"
        "<measure number=\"2\">"
        "<note><pitch><step>B</step><octave>4</octave></pitch><duration>12</duration><tie type=\"stop\"/>"
        "<type>half</type><notations><tied type=\"stop\"/></notations></note>"
        "<note><grace/><pitch><step>A</step><octave>4</octave></pitch><type>eighth</type></note>"
        "<note><pitch><step>G</step><octave>4</octave></pitch><duration>6</duration><type>quarter</type></note>"
        "</measure>");
    ASSERT_TRUE(Import(xml));
    const std::vector<ScoreNote> notes = NotesOf(*Score());
    ASSERT_EQ(notes.size(), 8u);
    struct Expected
    {
        int measure;
        QuarterTime onset;
        QuarterTime start;
        QuarterTime duration;
        int pitch;
        bool grace;
        bool tied;
    };
    const Expected expected[] = {
        {0, Q(0), Q(0), Q(1), 66, false, false},          {0, Q(1), Q(1), Q(1, 3), 73, false, false},
        {0, Q(4, 3), Q(4, 3), Q(1, 3), 73, false, false}, {0, Q(5, 3), Q(5, 3), Q(1, 3), 74, false, false},
        {0, Q(2), Q(2), Q(1), 71, false, true},           {1, Q(0), Q(3), Q(2), 71, false, false},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(notes[i].ToString());
        EXPECT_EQ(notes[i].staff, 0);
        EXPECT_EQ(notes[i].measure, expected[i].measure);
        EXPECT_EQ(notes[i].onset, expected[i].onset);
        EXPECT_EQ(notes[i].start, expected[i].start);
        EXPECT_EQ(notes[i].duration, expected[i].duration);
        EXPECT_EQ(notes[i].pitch, expected[i].pitch);
        EXPECT_EQ(notes[i].grace, expected[i].grace);
        EXPECT_EQ(notes[i].tiedToNext, expected[i].tied);
    }
    // The grace note keeps its notated value and shares its note's written
    // place (the sort puts the lower pitch first).
    EXPECT_FALSE(notes[6].grace) << notes[6];
    EXPECT_EQ(notes[6].pitch, 67);
    EXPECT_EQ(notes[6].duration, Q(1));
    EXPECT_TRUE(notes[7].grace) << notes[7];
    EXPECT_EQ(notes[7].pitch, 69);
    EXPECT_EQ(notes[7].duration, Q(1, 2));
    for (std::size_t i : {6, 7}) {
        EXPECT_EQ(notes[i].measure, 1) << notes[i];
        EXPECT_EQ(notes[i].onset, Q(2)) << notes[i];
        EXPECT_EQ(notes[i].start, Q(5)) << notes[i];
    }
}

// Staves count through all parts: a grand staff's second staff is 1, the
// next part's staff 2.
TEST_F(ScoreNotesTest, NumbersStavesAcrossParts)
{
    const std::string xml = test::XmlPartwise(
        "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>Flute</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure number=\"1\">" + test::XmlFourFour(2) +
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
        "<staff>1</staff></note><backup><duration>4</duration></backup>"
        "<note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration><type>whole</type>"
        "<staff>2</staff></note></measure></part>"
        "<part id=\"P2\"><measure number=\"1\">" + test::XmlFourFour() +
        "<note><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
        "</measure></part>");
    ASSERT_TRUE(Import(xml));
    const std::vector<ScoreNote> notes = NotesOf(*Score());
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].staff, 0);
    EXPECT_EQ(notes[0].pitch, 72);
    EXPECT_EQ(notes[1].staff, 1);
    EXPECT_EQ(notes[1].pitch, 48);
    EXPECT_EQ(notes[2].staff, 2);
    EXPECT_EQ(notes[2].pitch, 76);
    for (const ScoreNote& note : notes)
        EXPECT_EQ(note.duration, Q(4)) << note;
}

ScoreNote Note(int measure, QuarterTime onset, int pitch, QuarterTime duration = Q(1))
{
    ScoreNote note;
    note.measure = measure;
    note.onset = onset;
    note.start = Q(4 * measure) + onset;
    note.pitch = pitch;
    note.duration = duration;
    return note;
}

TEST(CompareNotes, GivesOneLinePerDifference)
{
    const std::vector<ScoreNote> base = {Note(0, Q(0), 60), Note(0, Q(0), 64), Note(0, Q(1), 67), Note(1, Q(0), 72)};
    struct Case
    {
        const char* what;
        std::vector<ScoreNote> other;
        unsigned fields;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"equal", base, test::kNoteAllFields, {}},
        {"one pitch changed",
         {Note(0, Q(0), 60), Note(0, Q(0), 63), Note(0, Q(1), 67), Note(1, Q(0), 72)},
         test::kNoteAllFields,
         {"changed at staff 0 measure 0 onset 0 start 0: pitch 64 duration 1 -> pitch 63 duration 1"}},
        {"a duration changed",
         {Note(0, Q(0), 60), Note(0, Q(0), 64), Note(0, Q(1), 67, Q(1, 2)), Note(1, Q(0), 72)},
         test::kNotePitch | test::kNoteDuration | test::kNoteMeasure | test::kNoteOnset,
         {"changed at measure 0 onset 1: pitch 67 duration 1 -> pitch 67 duration 1/2"}},
        {"a note missing and one extra elsewhere",
         {Note(0, Q(0), 60), Note(0, Q(0), 64), Note(1, Q(0), 72), Note(1, Q(2), 74)},
         test::kNoteAllFields,
         {"missing at staff 0 measure 0 onset 1 start 1: pitch 67 duration 1",
          "extra at staff 0 measure 1 onset 2 start 6: pitch 74 duration 1"}},
        {"a moved note is equal when the place is not compared",
         {Note(0, Q(0), 60), Note(0, Q(0), 64), Note(0, Q(3, 2), 67), Note(1, Q(0), 72)},
         test::kNotePitch | test::kNoteDuration,
         {}},
        {"only the chosen fields count",
         {Note(0, Q(0), 60, Q(2)), Note(0, Q(0), 64, Q(2)), Note(0, Q(1), 67, Q(2)), Note(1, Q(0), 72, Q(2))},
         test::kNotePitch | test::kNoteOnset | test::kNoteMeasure,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CompareNotes(base, c.other, c.fields), c.lines);
    }
}

TEST(CompareNotes, ReportsGraceAndTieOnlyWhenChosen)
{
    ScoreNote plain = Note(0, Q(0), 60);
    ScoreNote marked = plain;
    marked.grace = true;
    marked.tiedToNext = true;
    EXPECT_TRUE(CompareNotes({plain}, {marked}, test::kNotePitch | test::kNoteDuration).empty());
    EXPECT_EQ(CompareNotes({plain}, {marked}, test::kNotePitch | test::kNoteGrace | test::kNoteTied),
              std::vector<std::string>{"changed at : pitch 60 -> pitch 60 grace tied"});
}

} // namespace
} // namespace qn
