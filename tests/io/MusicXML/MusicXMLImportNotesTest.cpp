// The MusicXML import's notes: values and dots, grace notes, chords, voice
// slots, pitches under clefs and on percussion staves, accidentals, stems,
// beams, ties, slurs, tuplets, articulations and dynamics in notations, and
// files that try to push the note reader out of its bounds.
#include "IO/MusicXML_Import/MusicXMLImportTables.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include "MusicXMLImportTestSupport.h"
#include "ScoreNotes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::XmlFourFour;
using test::XmlNote;
using test::XmlOnePart;

class MusicXMLImportNotesTest : public test::MusicXMLImportFixture
{
protected:
    static std::vector<CRestChunk*> Rests(const CMeasure* measure)
    {
        std::vector<CRestChunk*> rests;
        for (CVerticalEventChunk* event : Events(measure))
            for (CDurationChunk* chunk : event->GetVoices())
                if (chunk != nullptr && chunk->GetType() == CRestChunk::kType)
                    rests.push_back(static_cast<CRestChunk*>(chunk));
        return rests;
    }

    static std::vector<int> Pitches(const CStemChunk* stem)
    {
        std::vector<int> pitches;
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            pitches.push_back(note->GetPitch());
        return pitches;
    }

    // Imports 4/4 with divisions 1 (8192 units a division) and `staves`
    // staves, then reads the measure's content into system 1 without the
    // layout that would move its events.
    bool ReadAfterFourFour(const std::string& content, int staves = 1)
    {
        return Import(XmlOnePart("<measure>" + XmlFourFour(staves) + "</measure>")) &&
               ReadMeasure("<measure>" + content + "</measure>", 1);
    }

    // The one stem the first measure of staff 0 holds.
    CStemChunk* OnlyStem()
    {
        const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
        EXPECT_EQ(stems.size(), 1u);
        return stems.empty() ? nullptr : stems.front();
    }
};

TEST_F(MusicXMLImportNotesTest, ValueAndDotsComeFromTypeOrElseFromDuration)
{
    struct Case
    {
        const char* children;
        int value;
        int dots;
    };
    // Divisions 4: a quarter lasts 4.
    const Case cases[] = {
        {"<duration>4</duration>", 4, 0},
        {"<duration>6</duration>", 4, 1},
        {"<duration>3</duration>", 5, 0},  // a dotted eighth by length: no dot below a quarter
        {"<duration>14</duration>", 3, 2},
        {"<duration>32</duration>", 1, 0},
        {"<duration>1</duration>", 6, 0},
        {"<duration>0</duration>", 9, 0},
        {"<duration>6</duration><type>eighth</type><dot/><dot/>", 5, 2},  // two dots whatever the length
        {"<duration>4</duration><type>whole</type>", 2, 0},
        {"<duration>4</duration><type>256th</type>", 9, 0},
        {"<duration>4</duration><type>long</type>", 1, 0},
        {"<duration>6</duration><type>crotchet</type><dot/>", 4, 1},  // unknown type: the length decides
        {"<duration>4</duration><type>quarter</type><dot/><dot/><dot/><dot/><dot/><dot/><dot/><dot/><dot/>", 4,
         CDurationChunk::kMaxDots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>4</divisions><time><beats>4</beats>"
                                      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                                      "</attributes><note><pitch><step>C</step><octave>5</octave></pitch>" +
                                      std::string(c.children) + "</note></measure>")));
        CStemChunk* stem = OnlyStem();
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->GetDuration(), c.value);
        EXPECT_EQ(stem->GetNumDots(), c.dots);
    }
}

TEST_F(MusicXMLImportNotesTest, GraceNotesStandBeforeTheirNoteAndDoNotAdvanceTime)
{
    ASSERT_TRUE(ReadAfterFourFour("<note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch>"
                                  "<type>eighth</type></note>"
                                  "<note><grace/><pitch><step>E</step><octave>5</octave></pitch>"
                                  "<type>eighth</type></note>" +
                                  XmlNote("C", 5) + XmlNote("G", 4)));
    const std::vector<CVerticalEventChunk*> events = Events(MeasureAt(0, 1));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]->GetLogicalPos(), 1);
    EXPECT_EQ(events[0]->GetGraceType(), kGraceAcciaccatura);
    EXPECT_EQ(events[1]->GetLogicalPos(), 2);
    EXPECT_EQ(events[1]->GetGraceType(), kGraceAppoggiatura);
    EXPECT_EQ(events[2]->GetLogicalPos(), 8191);
    EXPECT_EQ(events[2]->GetGraceType(), kGraceNone);
    EXPECT_EQ(events[3]->GetLogicalPos(), 2 * 8192 - 1);
}

TEST_F(MusicXMLImportNotesTest, GraceNotesBeyondTheRoomBeforeTheirNoteAreDropped)
{
    // Without a time signature a division is 8 units: the note stands at 7
    // and only six grace events fit before it.
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>1</divisions><clef><sign>G</sign><line>2</line>"
                                  "</clef></attributes></measure>")));
    std::string measure = "<measure>";
    for (int i = 0; i < 10; ++i)
        measure += "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>16th</type></note>";
    ASSERT_TRUE(ReadMeasure(measure + XmlNote("C", 5) + "</measure>", 1));
    const std::vector<CVerticalEventChunk*> events = Events(MeasureAt(0, 1));
    ASSERT_EQ(events.size(), 7u);
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        EXPECT_NE(events[i]->GetGraceType(), kGraceNone);
        EXPECT_EQ(events[i]->GetLogicalPos(), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(events.back()->GetLogicalPos(), 7);
    EXPECT_EQ(events.back()->GetGraceType(), kGraceNone);
}

TEST_F(MusicXMLImportNotesTest, HundredThousandGraceNotesAreBounded)
{
    std::string measure = "<measure>" + XmlFourFour();
    // The smallest grace note there is: two elements.
    const std::string grace = "<note><grace/></note>";
    measure.reserve(measure.size() + grace.size() * 100000 + 200);
    for (int i = 0; i < 100000; ++i)
        measure += grace;
    measure += XmlNote("C", 5) + "</measure>";
    // The whole import stays bounded ...
    ASSERT_TRUE(Import(XmlOnePart(measure)));
    const std::vector<CVerticalEventChunk*> imported = Events(MeasureAt(0, 0));
    ASSERT_EQ(imported.size(), static_cast<std::size_t>(CMusicXMLImport::kMaxGraceNotes) + 1);
    EXPECT_EQ(imported.back()->GetGraceType(), kGraceNone);
    // ... and the reader puts every grace event of a long run before its
    // note.
    std::string run = "<measure>";
    for (int i = 0; i < CMusicXMLImport::kMaxGraceNotes + 10; ++i)
        run += grace;
    ASSERT_TRUE(ReadMeasure(run + XmlNote("C", 5) + "</measure>", 1));
    const std::vector<CVerticalEventChunk*> events = Events(MeasureAt(0, 1));
    ASSERT_EQ(events.size(), static_cast<std::size_t>(CMusicXMLImport::kMaxGraceNotes) + 1);
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i]->GetLogicalPos(), static_cast<int>(i) + 1);
    EXPECT_EQ(events.back()->GetLogicalPos(), 8191);
}

TEST_F(MusicXMLImportNotesTest, ChordNotesJoinTheStemWithoutAdvancingTime)
{
    ASSERT_TRUE(ReadAfterFourFour(XmlNote("C", 5) + XmlNote("E", 5, "<chord/>") +
                                  "<note><chord/><pitch><step>G</step><octave>5</octave></pitch>"
                                  "<duration>1</duration></note>" +
                                  XmlNote("D", 5)));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 1));
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_EQ(stems[0]->GetNotesCount(), 3);
    EXPECT_EQ(stems[0]->GetLogicalPos(), 8191);
    EXPECT_EQ(stems[1]->GetNotesCount(), 1);
    EXPECT_EQ(stems[1]->GetLogicalPos(), 2 * 8192 - 1);
}

TEST_F(MusicXMLImportNotesTest, ATakenVoiceSlotGivesTheLowestFreeOneAndAFullEventDropsTheRest)
{
    std::string measure = "<measure>" + XmlFourFour();
    // Five notes of voice 1 at time 0: four fill the event, the fifth (a
    // rest) has no room.
    for (int i = 0; i < 4; ++i)
        measure += XmlNote("C", 4 + i % 2, "<voice>1</voice>") + "<backup><duration>1</duration></backup>";
    measure += "<note><rest/><duration>1</duration><voice>1</voice></note></measure>";
    ASSERT_TRUE(Import(XmlOnePart(measure)));
    const std::vector<CVerticalEventChunk*> events = Events(MeasureAt(0, 0));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetVoicesCount(false), 4);
    EXPECT_EQ(Stems(MeasureAt(0, 0)).size(), 4u);
    EXPECT_TRUE(Rests(MeasureAt(0, 0)).empty());
}

TEST_F(MusicXMLImportNotesTest, PitchesComeFromTheClefAndAlterGivesTheAccidental)
{
    struct Case
    {
        const char* clef;
        const char* step;
        int octave;
        int pitch;
    };
    const Case cases[] = {
        {"<sign>G</sign><line>2</line>", "E", 4, 0x88000},  // bottom line
        {"<sign>G</sign><line>2</line>", "F", 5, 0x88008},  // top line
        {"<sign>G</sign><line>2</line>", "C", 4, 0x87FFE},  // first ledger line below
        {"<sign>F</sign><line>4</line>", "G", 2, 0x88000},
        {"<sign>F</sign><line>4</line>", "D", 3, 0x88004},  // middle line
        {"<sign>C</sign><line>3</line>", "F", 3, 0x88000},
        {"<sign>C</sign><line>3</line>", "C", 4, 0x88004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clef) + c.step + std::to_string(c.octave));
        ASSERT_TRUE(Import(XmlOnePart(std::string("<measure><attributes><divisions>1</divisions><clef>") + c.clef +
                                      "</clef></attributes><note><pitch><step>" + c.step +
                                      "</step><alter>1</alter><octave>" + std::to_string(c.octave) +
                                      "</octave></pitch><duration>1</duration></note></measure>")));
        CStemChunk* stem = OnlyStem();
        ASSERT_NE(stem, nullptr);
        ASSERT_EQ(stem->GetNotesCount(), 1);
        EXPECT_EQ(stem->GetFirstNote()->GetPitch(), c.pitch);
        // No key and no accidental element: the sharp the alteration needs.
        EXPECT_EQ(stem->GetFirstNote()->GetAccidental(), kAccidentalSharp);
    }
}

// A file without any clef is spelled in treble (the model sounds and draws
// such a staff as treble): each step keeps its own line.
TEST_F(MusicXMLImportNotesTest, PitchesWithoutAClefAreSpelledInTreble)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>1</divisions><time><beats>4</beats>"
                                  "<beat-type>4</beat-type></time></attributes>" +
                                  XmlNote("C", 5) + XmlNote("A", 4) + XmlNote("E", 4) + XmlNote("C", 4) +
                                  "</measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 4u);
    const int expected[] = {0x88005, 0x88003, 0x88000, 0x87FFE};
    const int midi[] = {72, 69, 64, 60};
    for (std::size_t i = 0; i < stems.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(stems[i]->GetNotesCount(), 1);
        EXPECT_EQ(stems[i]->GetFirstNote()->GetPitch(), expected[i]);
        EXPECT_EQ(stems[i]->GetFirstNote()->GetMidiPitch(false), midi[i]);
    }
}

// After the import every measure knows the clef and key signature carried
// into it, so a lower staff's later measures sound in its own clef and key
// (not as treble without sharps), as they will after saving and loading.
TEST_F(MusicXMLImportNotesTest, LaterMeasuresSoundInTheClefAndKeyCarriedIntoThem)
{
    const std::string second = "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch>"
                               "<duration>4</duration>"
                               "<staff>1</staff></note><backup><duration>4</duration></backup>"
                               "<note><pitch><step>B</step><octave>2</octave></pitch><duration>4</duration>"
                               "<staff>2</staff></note>";
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>1</divisions><key><fifths>1</fifths></key>"
                                  "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
                                  "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                  "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                                  second + "</measure><measure>" + second + "</measure>")));
    for (int system = 0; system < 2; ++system) {
        SCOPED_TRACE(system);
        const std::vector<CStemChunk*> upper = Stems(MeasureAt(0, system));
        const std::vector<CStemChunk*> lower = Stems(MeasureAt(1, system));
        ASSERT_EQ(upper.size(), 1u);
        ASSERT_EQ(lower.size(), 1u);
        EXPECT_EQ(upper[0]->GetFirstNote()->GetMidiPitch(false), 66);  // F sharp by the key
        EXPECT_EQ(lower[0]->GetFirstNote()->GetMidiPitch(false), 47);  // B2 in the bass clef
    }
}

// A clef in the middle of a measure governs the notes after it only: the
// note just before it keeps the clef it was spelled in.
TEST_F(MusicXMLImportNotesTest, AMidMeasureClefLeavesTheNoteBeforeItAlone)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure><attributes><divisions>1</divisions><time><beats>4</beats>"
                                  "<beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef>"
                                  "</attributes>" +
                                  XmlNote("C", 4) + XmlNote("C", 4) +
                                  "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>" +
                                  XmlNote("C", 5) + XmlNote("C", 5) + "</measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 4u);
    const int midi[] = {60, 60, 72, 72};
    for (std::size_t i = 0; i < stems.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stems[i]->GetFirstNote()->GetMidiPitch(false), midi[i]);
    }
}

TEST_F(MusicXMLImportNotesTest, LaterMeasuresSpellByTheClefCarriedIntoThem)
{
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>F</sign><line>4</line></clef></attributes>" +
        XmlNote("G", 2) + "</measure><measure>" + XmlNote("G", 2) + "</measure><measure>" + XmlNote("D", 3) +
        "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>" + XmlNote("E", 4) +
        "</measure><measure>" + XmlNote("F", 5) + "</measure>")));
    struct Expected
    {
        int system;
        std::vector<int> pitches;
    };
    for (const Expected& e : {Expected{0, {0x88000}}, Expected{1, {0x88000}}, Expected{2, {0x88004, 0x88000}},
                              Expected{3, {0x88008}}}) {
        SCOPED_TRACE(e.system);
        std::vector<int> pitches;
        for (const CStemChunk* stem : Stems(MeasureAt(0, e.system)))
            pitches.push_back(stem->GetFirstNote()->GetPitch());
        EXPECT_EQ(pitches, e.pitches);
    }
}

TEST_F(MusicXMLImportNotesTest, NumbersOutOfRangeAreClamped)
{
    // An octave of a hundred million stays a valid pitch, far above the staff.
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  "<note><pitch><step>C</step><octave>100000000</octave></pitch>"
                                  "<duration>1</duration></note>"
                                  "<note><pitch><step>C</step><octave>-100000000</octave></pitch>"
                                  "<duration>1</duration></note></measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 2u);
    const int high = stems[0]->GetFirstNote()->GetPitch();
    const int low = stems[1]->GetFirstNote()->GetPitch();
    EXPECT_EQ(high & ~0xFFFF, 0x80000);
    EXPECT_EQ(low & ~0xFFFF, 0x80000);
    EXPECT_GT(high & 0xFFFF, 0x8008);
    EXPECT_LT(low & 0xFFFF, 0x8000);
}

TEST_F(MusicXMLImportNotesTest, AccidentalsFollowTheTable)
{
    for (const XmlNamedValue& row : kXmlAccidentals) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                      XmlNote("F", 5, std::string("<accidental>") + row.text + "</accidental>") +
                                      "</measure>")));
        CStemChunk* stem = OnlyStem();
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->GetFirstNote()->GetAccidental(), row.value);
    }
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + XmlNote("F", 5, "<accidental>quarter-sharp</accidental>") +
                                  "</measure>")));
    ASSERT_NE(OnlyStem(), nullptr);
    EXPECT_EQ(OnlyStem()->GetFirstNote()->GetAccidental(), 0);
}

TEST_F(MusicXMLImportNotesTest, StemDirectionsSetTheHeightSign)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + XmlNote("C", 5, "<stem>down</stem>") +
                                  XmlNote("C", 5, "<stem>up</stem>") + "</measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_LT(stems[0]->GetRawStemHeight(), 0);
    EXPECT_GT(stems[1]->GetRawStemHeight(), 0);
}

TEST_F(MusicXMLImportNotesTest, ArticulationsSetTheirBytesAboveOrBelow)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  XmlNote("C", 5,
                                          "<notations><articulations><staccato/><accent placement=\"below\"/>"
                                          "<strong-accent placement=\"above\"/><tenuto placement=\"below\"/>"
                                          "<spiccato/></articulations></notations>") +
                                  "</measure>")));
    CStemChunk* stem = OnlyStem();
    ASSERT_NE(stem, nullptr);
    const CStemArticulation& set = stem->GetArticulation();
    EXPECT_EQ(set.GetByte(CStemArticulation::kStaccato), 0xFF);
    EXPECT_EQ(set.GetByte(CStemArticulation::kAccent), 1);
    EXPECT_EQ(set.GetByte(CStemArticulation::kSoftAccent), 0xFF);
    EXPECT_EQ(set.GetByte(CStemArticulation::kTenuto), 1);
    EXPECT_EQ(set.GetByte(CStemArticulation::kTurn), 0);
}

TEST_F(MusicXMLImportNotesTest, BeamsGroupTheirStemsAndABeginOnAnOpenBeamContinuesIt)
{
    // Each note lasts a division: the hooked pair goes in a measure of its
    // own, so that every note has an event of its own.
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  XmlNote("C", 5, "<type>eighth</type><beam number=\"1\">begin</beam>") +
                                  XmlNote("D", 5, "<type>eighth</type><beam number=\"1\">begin</beam>") +
                                  XmlNote("E", 5, "<type>eighth</type><beam number=\"1\">end</beam>") +
                                  XmlNote("F", 5, "<type>eighth</type><beam>continue</beam>") +
                                  "</measure><measure>" +
                                  XmlNote("G", 5, "<type>16th</type><beam number=\"1\">begin</beam>"
                                                  "<beam number=\"2\">forward hook</beam>") +
                                  XmlNote("A", 5, "<type>16th</type><beam number=\"1\">end</beam>"
                                                  "<beam number=\"2\">backward hook</beam>") +
                                  "</measure>")));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 4u);
    ASSERT_NE(stems[0]->GetBeam(), nullptr);
    EXPECT_EQ(stems[0]->GetBeam(), stems[1]->GetBeam());
    EXPECT_EQ(stems[0]->GetBeam(), stems[2]->GetBeam());
    EXPECT_EQ(stems[0]->GetBeam()->GetNumStems(), 3);
    EXPECT_EQ(stems[3]->GetBeam(), nullptr);  // "continue" with no open beam
    const std::vector<CStemChunk*> hooked = Stems(MeasureAt(0, 1));
    ASSERT_EQ(hooked.size(), 2u);
    ASSERT_NE(hooked[0]->GetBeam(), nullptr);
    EXPECT_NE(hooked[0]->GetBeam(), stems[0]->GetBeam());
    EXPECT_EQ(hooked[0]->GetBeam(), hooked[1]->GetBeam());
    EXPECT_EQ(hooked[0]->GetPartialBeamDirection(), 1);
    EXPECT_EQ(hooked[1]->GetPartialBeamDirection(), 0);
}

TEST_F(MusicXMLImportNotesTest, BeamsCrossBarlines)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  XmlNote("C", 5, "<type>eighth</type><beam number=\"1\">begin</beam>") +
                                  "</measure><measure>" +
                                  XmlNote("D", 5, "<type>eighth</type><beam number=\"1\">end</beam>") +
                                  "</measure>")));
    const std::vector<CStemChunk*> first = Stems(MeasureAt(0, 0));
    const std::vector<CStemChunk*> second = Stems(MeasureAt(0, 1));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_NE(first[0]->GetBeam(), nullptr);
    EXPECT_EQ(first[0]->GetBeam(), second[0]->GetBeam());
}

TEST_F(MusicXMLImportNotesTest, TiesJoinEqualPitchesAndAStopWithoutStartIsIgnored)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + XmlNote("C", 5, "<tie type=\"stop\"/>") +
                                  XmlNote("E", 5, "<tie type=\"start\"/>") + XmlNote("D", 5, "<tie type=\"stop\"/>") +
                                  "</measure><measure>" + XmlNote("E", 5, "<tie type=\"stop\"/>") + "</measure>")));
    const std::vector<CStemChunk*> first = Stems(MeasureAt(0, 0));
    const std::vector<CStemChunk*> second = Stems(MeasureAt(0, 1));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->GetFirstNote()->GetTie(0), nullptr);
    EXPECT_EQ(first[2]->GetFirstNote()->GetTie(0), nullptr);
    EXPECT_EQ(first[1]->GetFirstNote()->GetNextTiedNote(), second[0]->GetFirstNote());
    EXPECT_TRUE(Importer().m_tieStarts.empty());
}

TEST_F(MusicXMLImportNotesTest, SlursRunFromStartToStopAndNumberSevenIsDropped)
{
    ASSERT_TRUE(ReadAfterFourFour(XmlNote("C", 5, "<notations><slur number=\"1\" type=\"start\" placement=\"below\"/>"
                                                  "<slur number=\"7\" type=\"start\"/></notations>") +
                                  XmlNote("D", 5)));
    ASSERT_TRUE(ReadMeasure("<measure>" +
                            XmlNote("E", 5, "<notations><slur type=\"stop\"/><slur number=\"7\" type=\"stop\"/>"
                                            "</notations>") +
                            XmlNote("F", 5, "<notations><slur number=\"2\" type=\"stop\"/></notations>") +
                            "</measure>",
                            2));
    ASSERT_EQ(Importer().m_slurs.size(), 1u);
    CSlurChunkData* slur = Importer().m_slurs[0];
    EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), MeasureAt(0, 1));
    EXPECT_EQ(slur->GetBeginChunk()->GetLogicalPos(), 8190);
    EXPECT_EQ(slur->GetEndChunk()->GetMeasure(), MeasureAt(0, 2));
    EXPECT_EQ(slur->GetEndChunk()->GetLogicalPos(), 8192);
    for (const auto& slot : Importer().m_slurSlots)
        EXPECT_EQ(slot.m_pMeasure, nullptr);
}

TEST_F(MusicXMLImportNotesTest, SevenOpenSlursUseTheSixSlotsOnly)
{
    std::string starts = "<notations>";
    std::string stops = "<notations>";
    for (int number = 1; number <= 7; ++number) {
        starts += "<slur number=\"" + std::to_string(number) + "\" type=\"start\"/>";
        stops += "<slur number=\"" + std::to_string(number) + "\" type=\"stop\"/>";
    }
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + XmlNote("C", 5, starts + "</notations>") +
                                  XmlNote("D", 5, stops + "</notations>") + "</measure>")));
    EXPECT_EQ(Importer().m_slurs.size(), static_cast<std::size_t>(CMusicXMLImport::kSlotCount));
}

TEST_F(MusicXMLImportNotesTest, ASlurStoppedInTheLowerStaffEndsInTheStaffWhereItStarted)
{
    ASSERT_TRUE(ReadAfterFourFour(
        XmlNote("C", 5, "<staff>1</staff><notations><slur type=\"start\"/></notations>") +
            "<backup><duration>1</duration></backup>" + XmlNote("C", 3, "<staff>2</staff>") +
            XmlNote("D", 3, "<staff>2</staff><notations><slur type=\"stop\"/></notations>"),
        2));
    ASSERT_EQ(Importer().m_slurs.size(), 1u);
    CSlurChunkData* slur = Importer().m_slurs[0];
    EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), MeasureAt(0, 1));
    EXPECT_EQ(slur->GetEndChunk()->GetMeasure(), MeasureAt(0, 1));
    EXPECT_GT(slur->GetEndChunk()->GetLogicalPos(), slur->GetBeginChunk()->GetLogicalPos());
}

TEST_F(MusicXMLImportNotesTest, ATripletGetsATupletAroundItsNotes)
{
    const std::string modification = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                     "</time-modification>";
    ASSERT_TRUE(ReadAfterFourFour(
        "<attributes><divisions>3</divisions></attributes>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>" +
        modification +
        "<notations><tuplet type=\"start\"/></notations></note>"
        "<note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>" +
        modification +
        "</note>"
        "<note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>" +
        modification + "<notations><tuplet type=\"stop\"/></notations></note>"));
    const std::vector<CTupletChunkData*> tuplets = SpansBegunIn<CTupletChunkData>(MeasureAt(0, 1));
    ASSERT_EQ(tuplets.size(), 1u);
    // A division is 32768 / 12 = 2730 2/3 units: the notes stand at 2729,
    // 5460 and 8191.
    EXPECT_EQ(tuplets[0]->GetBeginChunk()->GetLogicalPos(), 2728);
    EXPECT_EQ(tuplets[0]->GetEndChunk()->GetLogicalPos(), 8192);
    EXPECT_EQ(tuplets[0]->GetActual(), 3);
    EXPECT_EQ(tuplets[0]->GetNormal(), 2);
    EXPECT_STREQ(tuplets[0]->GetText().GetString(), "3");
    EXPECT_TRUE(Importer().m_openTuplets.empty());
}

TEST_F(MusicXMLImportNotesTest, ATupletOpenAtTheBarlineStartsAgainInTheNextMeasure)
{
    const std::string modification = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                     "</time-modification>";
    ASSERT_TRUE(ReadAfterFourFour(XmlNote("C", 5, modification + "<notations><tuplet type=\"start\"/></notations>")));
    ASSERT_TRUE(ReadMeasure("<measure>" + XmlNote("E", 5) +
                                XmlNote("D", 5, modification + "<notations><tuplet type=\"stop\"/></notations>") +
                                "</measure>",
                            2));
    const std::vector<CTupletChunkData*> first = SpansBegunIn<CTupletChunkData>(MeasureAt(0, 1));
    const std::vector<CTupletChunkData*> second = SpansBegunIn<CTupletChunkData>(MeasureAt(0, 2));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->GetEndChunk()->GetMeasure(), MeasureAt(0, 1));
    EXPECT_EQ(second[0]->GetBeginChunk()->GetLogicalPos(), 2 * 8192 - 2);
    EXPECT_EQ(second[0]->GetEndChunk()->GetLogicalPos(), 2 * 8192);
    EXPECT_EQ(second[0]->GetEndChunk()->GetMeasure(), MeasureAt(0, 2));
}

TEST_F(MusicXMLImportNotesTest, HugeTupletCountsAreClamped)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  XmlNote("C", 5, "<time-modification><actual-notes>100000000</actual-notes>"
                                                  "<normal-notes>-3</normal-notes></time-modification>"
                                                  "<notations><tuplet type=\"start\"/></notations>") +
                                  "</measure>")));
    const std::vector<CTupletChunkData*> tuplets = SpansBegunIn<CTupletChunkData>(MeasureAt(0, 0));
    ASSERT_EQ(tuplets.size(), 1u);
    EXPECT_EQ(tuplets[0]->GetActual(), CMusicXMLImport::kMaxTupletCount);
    EXPECT_EQ(tuplets[0]->GetNormal(), 1);
}

TEST_F(MusicXMLImportNotesTest, DynamicsInNotationsStandBeforeTheNote)
{
    ASSERT_TRUE(ReadAfterFourFour(XmlNote("C", 5, "<notations><dynamics><mf/><sfz/></dynamics></notations>")));
    const std::vector<CDynaSymbolChunk*> marks = ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 1));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->GetKind(), 7);
    EXPECT_EQ(marks[1]->GetKind(), 12);
    EXPECT_EQ(marks[0]->GetLogicalPos(), 8190);
    EXPECT_EQ(marks[1]->GetLogicalPos(), 8190);
}

TEST_F(MusicXMLImportNotesTest, ChordNotesInAnotherStaffTakeTheirOwnClefAndTheSelector)
{
    // Staff 1 treble, staff 2 bass.  A chord note written for the other
    // staff joins the stem with the selector of where its staff lies and is
    // spelled by its own staff's clef.
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour(2) + XmlNote("C", 5, "<staff>1</staff>") +
                                  XmlNote("C", 3, "<chord/><staff>2</staff>") + XmlNote("D", 3, "<staff>2</staff>") +
                                  XmlNote("E", 4, "<chord/><staff>1</staff>") + "</measure>")));
    const std::vector<CStemChunk*> upper = Stems(MeasureAt(0, 0));
    const std::vector<CStemChunk*> lower = Stems(MeasureAt(1, 0));
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    std::vector<int> pitches = Pitches(upper[0]);
    std::sort(pitches.begin(), pitches.end());
    // Bass C3 is the second space (0x8003) of the staff below.
    EXPECT_EQ(pitches, (std::vector<int>{0x18003, 0x88005}));
    pitches = Pitches(lower[0]);
    std::sort(pitches.begin(), pitches.end());
    // Treble E4 is the bottom line (0x8000) of the staff above.
    EXPECT_EQ(pitches, (std::vector<int>{0x88004, 0x208000}));
}

TEST_F(MusicXMLImportNotesTest, AChordNoteInAStaffNotNextToItsStemIsSpelledInTheStemsStaff)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour(3) + XmlNote("C", 5, "<staff>1</staff>") +
                                  XmlNote("G", 2, "<chord/><staff>3</staff>") + "</measure>")));
    const std::vector<CStemChunk*> upper = Stems(MeasureAt(0, 0));
    ASSERT_EQ(upper.size(), 1u);
    std::vector<int> pitches = Pitches(upper[0]);
    std::sort(pitches.begin(), pitches.end());
    // G2 under the treble clef of the stem's own staff: 12 steps below E4.
    EXPECT_EQ(pitches, (std::vector<int>{0x88000 - 12, 0x88005}));
    EXPECT_TRUE(Stems(MeasureAt(2, 0)).empty());
}

TEST_F(MusicXMLImportNotesTest, PercussionPositionsTeachTheDrumSet)
{
    const std::string xml = test::XmlPartwise(
        "<part-list><score-part id=\"P1\"><part-name>Drums</part-name>"
        "<score-instrument id=\"P1-I39\"><instrument-name>Snare</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I40\"><instrument-name>Other</instrument-name></score-instrument>"
        "<midi-instrument id=\"P1-I39\"><midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>"
        "</midi-instrument></score-part></part-list>"
        "<part id=\"P1\"><measure><attributes><divisions>1</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>percussion</sign></clef></attributes>"
        "<note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>"
        "<duration>1</duration><instrument id=\"P1-I39\"/></note>"
        "<note><unpitched><display-step>G</display-step><display-octave>4</display-octave></unpitched>"
        "<duration>1</duration><instrument id=\"P1-I40\"/></note>"
        "</measure></part>");
    ASSERT_TRUE(Import(xml));
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_EQ(stems[0]->GetFirstNote()->GetPitch(), 0x88000);
    EXPECT_EQ(stems[1]->GetFirstNote()->GetPitch(), 0x88002);
    const CDrumSet& drums = StaffAt(0)->GetDrumSet();
    EXPECT_EQ(drums.GetMidiPitch(5, 0x88000), 38);
    // An instrument without an unpitched number leaves the drum set as it
    // was.
    EXPECT_EQ(drums.GetMidiPitch(5, 0x88002), CDrumSet().GetMidiPitch(5, 0x88002));
}

TEST_F(MusicXMLImportNotesTest, ANotesInstrumentPlaysItsVoiceOnce)
{
    const std::string xml = test::XmlPartwise(
        "<part-list><score-part id=\"P1\"><part-name>Winds</part-name>"
        "<score-instrument id=\"P1-I1\"><instrument-name>Flute</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I2\"><instrument-name>Oboe</instrument-name></score-instrument>"
        "<midi-instrument id=\"P1-I2\"><midi-program>69</midi-program></midi-instrument>"
        "</score-part></part-list><part id=\"P1\"><measure>" +
        XmlFourFour() + XmlNote("C", 5, "<instrument id=\"P1-I2\"/><voice>2</voice>") +
        // A later instrument of the same voice does not replace it again.
        XmlNote("D", 5, "<instrument id=\"P1-I1\"/><voice>2</voice>") +
        XmlNote("E", 5, "<instrument id=\"P1-I9\"/><voice>3</voice>") + "</measure></part>");
    ASSERT_TRUE(Import(xml));
    for (int voice = 0; voice < 4; ++voice) {
        SCOPED_TRACE(voice);
        const CMidiInstrument* instrument = StaffInstrument(StaffAt(0), voice);
        ASSERT_NE(instrument, nullptr);
        // The part's first instrument plays every voice no note claimed.
        // (An instrument shows its staff's name; its own is the file's.)
        EXPECT_STREQ(instrument->GetOwnName().GetString(), voice == 1 ? "Oboe" : "Flute");
        EXPECT_EQ(instrument->GetBasicInstrument(), voice == 1 ? 68 : 0);
    }
}

TEST_F(MusicXMLImportNotesTest, TablatureNotesStandOnTheirStringWithTheirFret)
{
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>6</staff-lines></staff-details>"
        "</attributes>" +
        XmlNote("E", 4, "<notations><technical><string>1</string><fret>0</fret></technical></notations>") +
        XmlNote("C", 4, "<chord/><notations><technical><string>2</string><fret>1</fret></technical></notations>") +
        XmlNote("G", 3, "<notations><technical><string>100</string><fret>100000</fret></technical></notations>") +
        "</measure>")));
    ASSERT_TRUE(StaffAt(0)->IsTabulature());
    std::vector<CTabulatureStemChunk*> stems;
    for (CVerticalEventChunk* event : Events(MeasureAt(0, 0)))
        for (CDurationChunk* chunk : event->GetVoices())
            if (chunk != nullptr && chunk->GetType() == CTabulatureStemChunk::kType)
                stems.push_back(static_cast<CTabulatureStemChunk*>(chunk));
    ASSERT_EQ(stems.size(), 2u);
    std::vector<std::pair<int, int>> first;
    for (const CTabulatureNoteChunk* note : stems[0]->GetNoteList())
        first.emplace_back(note->GetLine(), note->GetFret());
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{4, 1}, {5, 0}}));
    ASSERT_EQ(stems[1]->GetNoteList().size(), 1u);
    // A string past the last one lands on the lowest; the fret stays within
    // what a tablature note holds.
    EXPECT_EQ(stems[1]->GetNoteList().front()->GetLine(), 0);
    EXPECT_EQ(stems[1]->GetNoteList().front()->GetFret(), CTabulatureNoteChunk::kMaxFret);
}

TEST_F(MusicXMLImportNotesTest, RestsTakeTheirValueAndDots)
{
    ASSERT_TRUE(ReadAfterFourFour("<note><rest/><duration>3</duration><type>half</type><dot/></note>"
                                  "<note><rest/><duration>1</duration></note>"));
    const std::vector<CRestChunk*> rests = Rests(MeasureAt(0, 1));
    ASSERT_EQ(rests.size(), 2u);
    EXPECT_EQ(rests[0]->GetDuration(), 3);
    EXPECT_EQ(rests[0]->GetNumDots(), 1);
    EXPECT_EQ(rests[0]->GetLogicalPos(), 8191);
    EXPECT_EQ(rests[1]->GetDuration(), 4);
    EXPECT_EQ(rests[1]->GetLogicalPos(), 4 * 8192 - 1);
}

TEST_F(MusicXMLImportNotesTest, NotesThatAreNotNotesBuildNothing)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() +
                                  "<note/><note>  </note>"
                                  "<note><staff>0</staff><pitch><step>C</step><octave>5</octave></pitch>"
                                  "<duration>1</duration></note>"
                                  "<note><duration>2147483647</duration><pitch><step>C</step><octave>5</octave>"
                                  "</pitch></note>" +
                                  XmlNote("D", 5) + "</measure>")));
    // The staff-0 note lands in staff 1; the huge duration pushes the next
    // note to the end of the measure, never past it.
    const std::vector<CStemChunk*> stems = Stems(MeasureAt(0, 0));
    ASSERT_EQ(stems.size(), 3u);
    for (const CStemChunk* stem : stems) {
        EXPECT_GE(stem->GetLogicalPos(), 0);
        EXPECT_LE(stem->GetLogicalPos(), CMusicXMLImport::kMeasureWidth);
    }
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
}


// The clefs and the key of the first measure stay in force in the measures
// made after them: a bass staff's B2 and a treble F in D major sound as
// written in every measure, after the import as when it was read.
TEST_F(MusicXMLImportNotesTest, ClefsAndKeysCarryIntoLaterMeasures)
{
    std::string measures;
    for (int m = 1; m <= 3; ++m) {
        measures += "<measure number=\"" + std::to_string(m) + "\">";
        if (m == 1)
            measures += "<attributes><divisions>1</divisions><key><fifths>2</fifths></key>"
                        "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
                        "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                        "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        measures += "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>4</duration>"
                    "<type>whole</type><staff>1</staff></note><backup><duration>4</duration></backup>"
                    "<note><pitch><step>B</step><octave>2</octave></pitch><duration>4</duration>"
                    "<voice>2</voice><type>whole</type><staff>2</staff></note></measure>";
    }
    ASSERT_TRUE(Import(XmlOnePart(measures)));
    const std::vector<test::ScoreNote> notes = test::NotesOf(*Score());
    ASSERT_EQ(notes.size(), 6u);
    for (const test::ScoreNote& note : notes)
        EXPECT_EQ(note.pitch, note.staff == 0 ? 66 : 47) << note;
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 1; system < 3; ++system) {
            const CClefChunk* clef = MeasureAt(staff, system)->GetBeginingClef();
            ASSERT_NE(clef, nullptr) << staff << " " << system;
            EXPECT_EQ(clef->GetClefType(), staff == 0 ? kClefTreble : kClefBass);
        }
}


// With one logical unit per division (divisions 6000 in 4/4) a triplet at
// the start of a measure begins at its first note's own place: the first
// note belongs to it all the same.
TEST_F(MusicXMLImportNotesTest, TripletAtTheMeasureStartWithOneUnitPerDivision)
{
    const std::string triplet = "<type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                                "<normal-notes>2</normal-notes></time-modification>";
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure number=\"1\"><attributes><divisions>6000</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>2000</duration>" + triplet +
        "<notations><tuplet type=\"start\"/></notations></note>"
        "<note><pitch><step>D</step><octave>5</octave></pitch><duration>2000</duration>" + triplet + "</note>"
        "<note><pitch><step>E</step><octave>5</octave></pitch><duration>2000</duration>" + triplet +
        "<notations><tuplet type=\"stop\"/></notations></note>"
        "<note><pitch><step>F</step><octave>5</octave></pitch><duration>18000</duration><type>half</type>"
        "<dot/></note></measure>")));
    const std::vector<test::ScoreNote> notes = test::NotesOf(*Score());
    ASSERT_EQ(notes.size(), 4u);
    const test::QuarterTime third = test::QuarterTime::Of(1, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[i].duration, third) << notes[i];
        EXPECT_EQ(notes[i].onset, test::QuarterTime::Of(i, 3)) << notes[i];
    }
    EXPECT_EQ(notes[3].onset, test::QuarterTime::Of(1, 1)) << notes[3];
    EXPECT_EQ(notes[3].duration, test::QuarterTime::Of(3, 1)) << notes[3];
}

} // namespace
} // namespace qn
