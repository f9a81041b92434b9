// The note reader that measures another program's MusicXML: a small
// hand-written file with every rule it relies on, read into exact notes.
#include "MusicXmlNoteReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace test {
namespace {

ScoreNote Note(int staff, int measure, QuarterTime onset, int pitch, bool grace = false)
{
    ScoreNote note;
    note.staff = staff;
    note.measure = measure;
    note.onset = onset;
    note.pitch = pitch;
    note.grace = grace;
    return note;
}

TEST(MusicXmlNoteReader, PlacesEveryNoteByStaffMeasureOnsetAndPitch)
{
    // Part 1: one staff, divisions 2, 3/4; measure 2 changes to divisions 3.
    // Part 2: two staves, divisions 1.
    const QByteArray xml = R"(<?xml version="1.0"?>
<score-partwise version="3.1">
  <part-list><score-part id="A"/><score-part id="B"/></part-list>
  <part id="A">
    <measure number="1">
      <attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type></time></attributes>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration><tie type="start"/></note>
      <note><chord/><pitch><step>E</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration></note>
      <note><rest/><duration>1</duration></note>
      <note><grace slash="yes"/><pitch><step>B</step><alter>1</alter><octave>3</octave></pitch></note>
      <note><grace/><pitch><step>D</step><octave>5</octave></pitch></note>
      <note><grace/><chord/><pitch><step>F</step><octave>5</octave></pitch></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration></note>
      <forward><duration>1</duration></forward>
      <note><pitch><step>G</step><alter>2</alter><octave>2</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="X">
      <attributes><divisions>3</divisions></attributes>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>6</duration></note>
      <backup><duration>5</duration></backup>
      <note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched><duration>1</duration></note>
    </measure>
  </part>
  <part id="B">
    <measure>
      <attributes><divisions>1</divisions><staves>2</staves></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><staff>1</staff></note>
      <backup><duration>4</duration></backup>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><staff>2</staff></note>
    </measure>
  </part>
</score-partwise>
)";
    MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(ReadMusicXmlNotes(xml, reading, error)) << error;
    EXPECT_EQ(reading.staves, 3);
    EXPECT_EQ(reading.measures, 2);
    const std::vector<ScoreNote> expected = {
        Note(0, 0, QuarterTime::Of(0, 1), 60),
        Note(0, 0, QuarterTime::Of(0, 1), 63),
        Note(0, 0, QuarterTime::Of(3, 2), 60, true),   // B#3
        Note(0, 0, QuarterTime::Of(3, 2), 69),
        Note(0, 0, QuarterTime::Of(3, 2), 74, true),
        Note(0, 0, QuarterTime::Of(3, 2), 77, true),
        Note(0, 0, QuarterTime::Of(5, 2), 45),         // G##2 after a forward
        Note(0, 1, QuarterTime::Of(0, 1), 71),
        Note(0, 1, QuarterTime::Of(1, 3), 64),         // backup 5 of 6 thirds
        Note(1, 0, QuarterTime::Of(0, 1), 72),
        Note(2, 0, QuarterTime::Of(0, 1), 48),
    };
    ASSERT_EQ(reading.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reading.notes[i].staff, expected[i].staff);
        EXPECT_EQ(reading.notes[i].measure, expected[i].measure);
        EXPECT_EQ(reading.notes[i].onset, expected[i].onset);
        EXPECT_EQ(reading.notes[i].pitch, expected[i].pitch);
        EXPECT_EQ(reading.notes[i].grace, expected[i].grace);
    }
    // Lengths, ties and the start from the score's beginning (3/4 measures).
    EXPECT_EQ(reading.notes[0].duration, QuarterTime::Of(1, 1));
    EXPECT_TRUE(reading.notes[0].tiedToNext);
    EXPECT_FALSE(reading.notes[1].tiedToNext);
    EXPECT_EQ(reading.notes[8].start, QuarterTime::Of(10, 3));
    EXPECT_EQ(reading.notes[7].duration, QuarterTime::Of(2, 1));
    // The grace notes keep their written order: the slashed one alone, then
    // the chord of two.
    EXPECT_LT(reading.chords[2], reading.chords[4]);
    EXPECT_EQ(reading.chords[4], reading.chords[5]);
    EXPECT_LT(reading.chords[5], reading.chords[3]);
}

TEST(MusicXmlNoteReader, RefusesWhatIsNotAPartwiseDocument)
{
    const struct
    {
        const char* xml;
        const char* reason;
    } cases[] = {
        {"<score-timewise/>", "no score-partwise root"},
        {"<score-partwise><part><measure></part></score-partwise>", "not well-formed"},
        {"<opus><score-partwise/></opus>", "no score-partwise root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        MusicXmlReading reading;
        std::string error;
        EXPECT_FALSE(ReadMusicXmlNotes(QByteArray(c.xml), reading, error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

} // namespace
} // namespace test
} // namespace qn
