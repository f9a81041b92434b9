// The MusicXML export's directions: placement from the vertical position,
// dynamics with their loudness, pedals, tempo words, metronome and rubato
// marks with their tempo, accelerandi, expressions, texts and rehearsal
// marks with their position and style, and the numbered wedges and octave
// shifts that drop what does not fit.
#include "MusicXmlDirectionTestSupport.h"

#include "IO/MusicXML_Export/MusicXmlDirectionTables.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr int kAbove = 0x8800C00;  // two steps above the top line
constexpr int kThreshold = 0x8800601;

// --- Placement ---------------------------------------------------------------

TEST(MusicXmlDirections, PlacementTurnsAtTheThresholdWord)
{
    struct Case
    {
        int word;
        const char* placement;
    };
    const Case cases[] = {
        {kThreshold - 1, "below"},
        {kThreshold, "above"},
        {kThreshold + 1, "above"},
        {0x087FF900, "below"},   // the pedal's own place under the staff
        {kAbove, "above"},
        {-5, "below"},           // compared as a signed word
    };
    for (const Case& c : cases) {
        DirectionScore s;
        auto* expression = s.Place(new CExpressionChunk(s.NewID()), s.measure(0), 0, c.word);
        expression->SetUncommonNameDirect(CString("dolce"));
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddExpression(w, expression, -1); }),
                  std::string("<direction placement=\"") + c.placement +
                      "\"><direction-type><words font-weight=\"bold\">dolce</words></direction-type></direction>")
            << c.word;
    }
}

TEST(MusicXmlDirections, StartDirectionWritesThePlacementBySign)
{
    DirectionScore s;
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.StartDirection(w, 1);
        w.FinishElement();
        s.exporter.StartDirection(w, -3);
        w.FinishElement();
        s.exporter.StartDirection(w, 0);
        w.FinishElement();
    }),
              "<direction placement=\"below\"></direction><direction placement=\"above\"></direction>"
              "<direction></direction>");
}

TEST(MusicXmlDirections, StaffElementOnlyForAStaffIndex)
{
    DirectionScore s;
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddStaffElement(w, -1);
        s.exporter.AddStaffElement(w, 0);
        s.exporter.AddStaffElement(w, 2);
    }),
              "<staff>1</staff><staff>3</staff>");
}

// --- Dynamics ----------------------------------------------------------------

TEST(MusicXmlDirections, DynamicsMarkAndLoudnessPerKind)
{
    struct Case
    {
        int kind;
        int volume;
        const char* mark;
        const char* sound;
    };
    const Case cases[] = {
        {9, 100, "<ff/>", "<sound dynamics=\"111\"/>"},
        {3, 40, "<ppp/>", "<sound dynamics=\"44\"/>"},
        {4, 50, "<pp/>", "<sound dynamics=\"55\"/>"},
        {5, 60, "<p/>", "<sound dynamics=\"66\"/>"},
        {6, 70, "<mp/>", "<sound dynamics=\"77\"/>"},
        {7, 80, "<mf/>", "<sound dynamics=\"88\"/>"},
        {8, 90, "<f/>", "<sound dynamics=\"100\"/>"},
        {10, 110, "<fff/>", "<sound dynamics=\"122\"/>"},
        {11, 110, "<sf/>", "<sound dynamics=\"122\"/>"},
        {12, 0, "<sfz/>", "<sound dynamics=\"0\"/>"},
        {13, 30, "<pppp/>", "<sound dynamics=\"33\"/>"},
        {14, 120, "<ffff/>", "<sound dynamics=\"133\"/>"},
        {15, 75, "<fp/>", "<sound dynamics=\"83\"/>"},
        // Kinds without a mark: nothing to name, no loudness told.
        {0, 90, "", "<sound/>"},
        {2, 90, "", "<sound/>"},
    };
    for (const Case& c : cases) {
        DirectionScore s;
        CDynaSymbolChunk* mark = s.AddDynamics(s.measure(0), 1000, c.kind);
        mark->SetBasePitchExDirect(kAbove);
        mark->SetVolume(c.volume);
        ASSERT_EQ(mark->GetVolume(), c.volume);
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddDynamicsSymbol(w, mark, -1); }),
                  std::string("<direction placement=\"above\"><direction-type><dynamics>") + c.mark +
                      "</dynamics></direction-type>" + c.sound + "</direction>")
            << c.kind;
    }
}

TEST(MusicXmlDirections, DynamicsOfAKindOutsideTheTableTellNoLoudness)
{
    DirectionScore s;
    for (const int kind : {-1, 1, 16, 99, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddDynamicsSymbol(w, 1, kind, 100, 0); }),
                  "<direction placement=\"below\"><direction-type><dynamics></dynamics></direction-type>"
                  "<staff>1</staff><sound/></direction>")
            << kind;
    }
}

TEST(MusicXmlDirections, TheNamesAreThoseTheMarksShow)
{
    for (int kind = kFirstMusicXmlDynamic; kind < kDynaTypeCount; ++kind) {
        ASSERT_NE(MusicXmlDynamicName(kind), nullptr) << kind;
        EXPECT_STREQ(MusicXmlDynamicName(kind), kDynaTypes[kind].name) << kind;
    }
    EXPECT_EQ(MusicXmlDynamicName(kFirstMusicXmlDynamic - 1), nullptr);
    EXPECT_EQ(MusicXmlDynamicName(kDynaTypeCount), nullptr);
}

TEST(MusicXmlDirections, ALoudnessPastTheIntegersIsHeldAtTheirEnd)
{
    DirectionScore s;
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddDynamicsSymbol(w, -1, 9, 2147483647, 1); }),
              "<direction placement=\"above\"><direction-type><dynamics><ff/></dynamics></direction-type>"
              "<staff>2</staff><sound dynamics=\"2147483647\"/></direction>");
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddDynamicsSymbol(w, -1, 9, -2147483647 - 1, -1); }),
              "<direction placement=\"above\"><direction-type><dynamics><ff/></dynamics></direction-type>"
              "<sound dynamics=\"-2147483648\"/></direction>");
}

// --- Pedals and words ----------------------------------------------------------

TEST(MusicXmlDirections, PedalPressStartsAndReleaseStops)
{
    DirectionScore s;
    auto* press = s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kPress), s.measure(0), 0, 0x087FF900);
    auto* release = s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kRelease), s.measure(0), 9000, kAbove);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddPedalSymbol(w, press, 0);
        s.exporter.AddPedalSymbol(w, release, -1);
    }),
              "<direction placement=\"below\"><direction-type><pedal type=\"start\"></pedal></direction-type>"
              "<staff>1</staff></direction>"
              "<direction placement=\"above\"><direction-type><pedal type=\"stop\"></pedal></direction-type>"
              "</direction>");
}

// In a part of two staves (a piano) a pedal mark read between the hands, on
// either staff, is written below the lower staff.
TEST(MusicXmlDirections, AKeyboardsPedalMarksStandUnderItsLowestStaff)
{
    DirectionScore s;
    auto* press = s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kPress), s.measure(0), 0, 0x087FF900);
    auto* release = s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kRelease), s.measure(0), 9000, kAbove);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddPedalSymbol(w, press, 0, 2);
        s.exporter.AddPedalSymbol(w, release, 1, 2);
    }),
              "<direction placement=\"below\"><direction-type><pedal type=\"start\"></pedal></direction-type>"
              "<staff>2</staff></direction>"
              "<direction placement=\"below\"><direction-type><pedal type=\"stop\"></pedal></direction-type>"
              "<staff>2</staff></direction>");
}

TEST(MusicXmlDirections, TempoWordsByKindOrTheUsersOwnTextPlayTheirTempo)
{
    struct Case
    {
        int kind;
        const char* own;
        const char* words;
        int tempo;  // the kind's usual one; "a tempo" plays the score's
    };
    const Case cases[] = {
        {1, "", "Lento", 60},       {2, "", "Largo", 70},         {3, "", "Adagio", 80},
        {4, "", "Andante", 90},     {5, "", "Allegro", 120},      {6, "", "Allegretto", 110},
        {7, "", "Presto", 180},     {8, "", "Prestissimo", 210},  {9, "", "a tempo", 100},
        {5, "Vivace & brioso", "Vivace &amp; brioso", 120},
    };
    for (const Case& c : cases) {
        DirectionScore s;
        auto* word = s.Place(new CTempoSymbolChunk(s.NewID(), c.kind), s.measure(0), 0, kAbove);
        word->SetUncommonNameDirect(CString(c.own));
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoSymbol(w, word, -1); }),
                  std::string("<direction placement=\"above\"><direction-type><words font-weight=\"bold\">") +
                      c.words + "</words></direction-type><sound tempo=\"" + std::to_string(c.tempo) +
                      "\"/></direction>")
            << c.kind;
    }
}

TEST(MusicXmlDirections, ATempoWordOfAKindOutsideTheTableWritesNoWord)
{
    for (const int kind : {0, 10, -3, 2147483647}) {
        DirectionScore s;
        auto* word = s.Place(new CTempoSymbolChunk(s.NewID(), 5), s.measure(0), 0, kThreshold - 1);
        word->SetKindDirect(kind);
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoSymbol(w, word, 0); }),
                  "<direction placement=\"below\"><direction-type><words font-weight=\"bold\"></words>"
                  "</direction-type><staff>1</staff><sound tempo=\"120\"/></direction>")
            << kind;
    }
}

TEST(MusicXmlDirections, AccelerandoWordsAboveInItalics)
{
    struct Case
    {
        LongChunkSubType kind;
        const char* words;
    };
    const Case cases[] = {
        {CAccelerandoChunkData::kAccelerando, "accel."},
        {CAccelerandoChunkData::kDecelerando, "decel."},
        {CAccelerandoChunkData::kRitardando, "rit."},
    };
    for (const Case& c : cases) {
        DirectionScore s;
        CAccelerandoChunkData* line = s.AddAccelerando(s.measure(0), 1000, s.measure(1), 2000, c.kind);
        ASSERT_NE(line, nullptr);
        line->SetUncommonNameDirect(CString("ignored"));
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddAccelerando(w, line->GetBeginChunk(), 1); }),
                  std::string("<direction placement=\"above\"><direction-type><words font-style=\"italic\">") +
                      c.words + "</words></direction-type><staff>2</staff></direction>")
            << c.kind;
    }
}

TEST(MusicXmlDirections, AMarkerWithoutAnAccelerandoWritesNothing)
{
    DirectionScore s;
    CHairpinChunkData* hairpin = s.AddHairpin(s.measure(0), 1000, s.measure(0), 9000, 1);
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddAccelerando(w, hairpin->GetBeginChunk(), -1);
        s.exporter.AddAccelerando(w, nullptr, -1);
    }),
              "");
}

// --- Tempo marks ----------------------------------------------------------------

TEST(MusicXmlDirections, MetronomeMarkWithDotsAndItsTempo)
{
    DirectionScore s;
    auto* mark = s.Place(new CTempoMarkChunk(s.NewID()), s.measure(0), 0, kAbove);
    mark->SetData(kQuarter, 1, 60, true);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoMark(w, mark, -1); }),
              "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
              "<beat-unit-dot/><per-minute>60</per-minute></metronome></direction-type>"
              "<sound tempo=\"90\"/></direction>");

    mark->SetData(kHalf, 2, 40, true);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoMark(w, mark, 1); }),
              "<direction placement=\"above\"><direction-type><metronome><beat-unit>half</beat-unit>"
              "<beat-unit-dot/><beat-unit-dot/><per-minute>40</per-minute></metronome></direction-type>"
              "<staff>2</staff><sound tempo=\"140\"/></direction>");
}

TEST(MusicXmlDirections, AMetronomeMarkOfUnitZeroBeatsInQuarters)
{
    DirectionScore s;
    auto* mark = s.Place(new CTempoMarkChunk(s.NewID()), s.measure(0), 0, kThreshold - 1);
    mark->SetData(0, 0, 72, true);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoMark(w, mark, -1); }),
              "<direction placement=\"below\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
              "<per-minute>72</per-minute></metronome></direction-type><sound tempo=\"72\"/></direction>");
}

TEST(MusicXmlDirections, TempoAttributeFromTheBeatUnitDotsAndBeats)
{
    struct Case
    {
        int unit;
        int dots;
        int perMinute;
        int tempo;
    };
    const Case cases[] = {
        {kQuarter, 1, 60, 90},     // a dotted quarter
        {kHalf, 0, 60, 120},
        {kQuarter, 0, 120, 120},
        {kEighth, 0, 120, 60},
        {kEighth, 1, 100, 75},
        {kWhole, 2, 50, 350},      // 4 + 2 + 1 quarters
        {kBreve, 0, 10, 80},
        {k128th, 0, 100, 3},       // 3.125, truncated after rounding half up
        {kQuarter, 3, 64, 120},    // 1.875 quarters
        {0, 0, 90, 90},            // a unit outside the table beats as a quarter
        {99, 1, 60, 90},
        {kQuarter, -4, 60, 60},    // negative dots add nothing
        {kQuarter, 1000, 60, 120}, // endless dots approach double
        {kQuarter, 0, 0, 0},
        {kBreve, 0, 2147483647, 2147483647},  // held at the integers' end
        {kBreve, 0, -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        DirectionScore s;
        EXPECT_EQ(s.Written([&](CXMLCreator& w) {
            w.StartElement("sound", true, true);
            s.exporter.PutTempoAttribute(w, static_cast<ENF_DURATION>(c.unit), c.dots, c.perMinute);
            w.FinishAttributeSection();
        }),
                  "<sound tempo=\"" + std::to_string(c.tempo) + "\"/>")
            << c.unit << " " << c.dots << " " << c.perMinute;
    }
}

TEST(MusicXmlDirections, RubatoMarkWritesTheTempoItBends)
{
    DirectionScore s;
    auto* mark = s.Place(new CTempoMarkChunk(s.NewID()), s.measure(0), 0, kAbove);
    mark->SetData(kQuarter, 0, 100, true);
    auto* rubato = s.Place(new CTempoRubatoChunk(s.NewID()), s.measure(0), 8000, kAbove);
    rubato->SetData(100);
    ASSERT_EQ(rubato->GetBPM(), 110);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddTempoRubato(w, rubato, 0); }),
              "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
              "<per-minute>110</per-minute></metronome></direction-type><staff>1</staff>"
              "<sound tempo=\"110\"/></direction>");
}

// --- Texts ---------------------------------------------------------------------

class TextDirections : public ::testing::Test
{
protected:
    TextDirections()
    {
        // Style 7: a known face, italic, bold, a negative height and a colour.
        CETextStyleMgr styles = s.score().GetTextStyles();
        while (styles.GetSize() < 8)
            styles.AddRecogStyle(10, false);
        tagETextStyle& style = styles.GetAt(7);
        std::memset(style.font.lfFaceName, 0, sizeof style.font.lfFaceName);
        std::strcpy(style.font.lfFaceName, "Garamond");
        style.font.lfItalic = 1;
        style.font.lfHeight = -42;
        style.font.lfWeight = 700;
        style.colour = 0x00336699;  // blue 33, green 66, red 99
        s.score().SetTextStylesDirect(styles);
    }

    CTextChunk* AddText(const std::vector<CString>& lines, int style, int position, int basePitch)
    {
        CTextData data;
        data.SetLines(lines);
        data.SetStyle(style);
        auto* text = s.Place(new CTextChunk(s.NewID()), s.measure(0), position, basePitch);
        text->SetDataDirect(data);
        return text;
    }

    DirectionScore s;
};

TEST_F(TextDirections, ThreeLinesInOneWordsElementWithPositionAndStyle)
{
    // Bottom line 0x8000, five lines: the top line's word is 0x800800; the
    // text stands four steps (two spaces) above it.
    CMeasure* measure = s.measure(0);
    ASSERT_EQ(measure->GetBottomLinePitch(), 0x8000);
    ASSERT_EQ(measure->GetNumStaffLines(), 5);
    CTextChunk* text = AddText({CString("one"), CString("two"), CString("three")}, 7, 16384, 0x8800C00);
    const double width = measure->GetCurrentWidth();
    const double distance = measure->GetLineDistance();
    // Written at cursor 10 of a measure of 40: a quarter of the way in.
    char expectedX[32];
    std::snprintf(expectedX, sizeof expectedX, "%.4f", width * (0.5 - 0.25) / 54.0);
    char expectedY[32];
    std::snprintf(expectedY, sizeof expectedY, "%.4f", 1024.0 * distance / 512.0 / 54.0);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddText(w, text, -1, 10, 40); }),
              std::string("<direction placement=\"above\"><direction-type><words relative-x=\"") + expectedX +
                  "\" default-y=\"" + expectedY +
                  "\" font-family=\"Garamond\" font-style=\"italic\" font-size=\"42\" font-weight=\"bold\""
                  " color=\"#996633\">one&#xd;two&#xd;three</words></direction-type></direction>");
}

TEST_F(TextDirections, PositionsInTenths)
{
    CMeasure* measure = s.measure(0);
    const int width = measure->GetCurrentWidth();
    const int distance = measure->GetLineDistance();
    struct Case
    {
        int position;
        int cursor;
        int duration;
        int word;
        double x;
        double y;
    };
    const Case cases[] = {
        {0, 0, 40, 0x8800800, 0.0, 0.0},                                            // the top line's start
        {32768, 0, 40, 0x8800000, width / 54.0, -2048.0 * distance / 512 / 54},     // the bottom line's end
        {0, 20, 40, 0x8800800, -width * 0.5 / 54.0, 0.0},                           // behind the cursor
        {16384, 10, 0, 0x8800900, width * 0.5 / 54.0, 256.0 * distance / 512 / 54}, // no duration, no share
        {8192, 0, 40, static_cast<int>(0xF8800800u), width * 0.25 / 54.0, 0.0},     // flags above the word
    };
    for (const Case& c : cases) {
        CTextChunk* text = AddText({CString("x")}, 0, c.position, c.word);
        EXPECT_NEAR(s.exporter.CalculateRelativeXPosition(text, c.cursor, c.duration), c.x, 1e-9) << c.position;
        EXPECT_NEAR(s.exporter.CalculateDefaultYPosition(text), c.y, 1e-9) << c.word;
    }
}

TEST_F(TextDirections, AStyleOutsideTheTableReadsTheFirst)
{
    CTextChunk* text = AddText({CString("far")}, 300, 0, 0x8800800);
    const tagETextStyle& first = s.score().GetTextStyles().GetAt(0);
    const std::string written = s.Written([&](CXMLCreator& w) { s.exporter.AddText(w, text, 0, 0, 40); });
    EXPECT_NE(written.find(std::string(" font-family=\"") + first.font.lfFaceName + "\""), std::string::npos)
        << written;
    EXPECT_NE(written.find(" font-size=\"" + std::to_string(std::abs(first.font.lfHeight)) + "\""), std::string::npos)
        << written;
    EXPECT_NE(written.find(">far</words></direction-type><staff>1</staff></direction>"), std::string::npos) << written;
}

TEST_F(TextDirections, RehearsalMarkInARectangle)
{
    auto* mark = s.Place(new CRehearsalChunk(s.NewID(), 1), s.measure(0), 0, 0x8800800);
    const tagETextStyle& style = s.score().GetTextStyles().GetAt(CRehearsalChunk::kStyle);
    const std::string written = s.Written([&](CXMLCreator& w) { s.exporter.AddRehearsalMark(w, mark, 1, 0, 40); });
    const std::string start = "<direction placement=\"above\"><direction-type><rehearsal enclosure=\"rectangle\""
                              " relative-x=\"0.0000\" default-y=\"0.0000\" font-family=\"";
    EXPECT_EQ(written.substr(0, start.size()), start) << written;
    EXPECT_NE(written.find(std::string(" font-weight=\"") + (style.font.lfWeight >= 700 ? "bold" : "normal") + "\""),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\">2</rehearsal></direction-type><staff>2</staff></direction>"), std::string::npos)
        << written;
}

// --- Wedges and octave shifts --------------------------------------------------------

TEST(MusicXmlDirections, WedgesAreNumberedFromStartToStop)
{
    DirectionScore s(3);
    CHairpinChunkData* growing = s.AddHairpin(s.measure(0), 1000, s.measure(1), 9000, 1);
    CHairpinChunkData* shrinking = s.AddHairpin(s.measure(0), 2000, s.measure(2), 9000, 2);
    ASSERT_NE(growing, nullptr);
    ASSERT_NE(shrinking, nullptr);
    growing->SetBasePitchExDirect(kThreshold - 1);
    shrinking->SetBasePitchExDirect(kAbove);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddHairpinStart(w, growing, -1);
        s.exporter.AddHairpinStart(w, shrinking, 0);
        s.exporter.AddHairpinEnd(w, growing, -1);
        s.exporter.AddHairpinEnd(w, shrinking, 0);
    }),
              "<direction placement=\"below\"><direction-type><wedge type=\"crescendo\" number=\"1\"/>"
              "</direction-type></direction>"
              "<direction placement=\"above\"><direction-type><wedge type=\"diminuendo\" number=\"2\"/>"
              "</direction-type><staff>1</staff></direction>"
              "<direction placement=\"below\"><direction-type><wedge type=\"stop\" number=\"1\"/>"
              "</direction-type></direction>"
              "<direction placement=\"above\"><direction-type><wedge type=\"stop\" number=\"2\"/>"
              "</direction-type><staff>1</staff></direction>");
}

TEST(MusicXmlDirections, TheSeventhOpenWedgeIsDroppedStartAndStop)
{
    DirectionScore s(2);
    std::vector<CHairpinChunkData*> wedges;
    for (int i = 0; i < 7; ++i) {
        wedges.push_back(s.AddHairpin(s.measure(0), 1000 + i * 100, s.measure(1), 9000, 1));
        ASSERT_NE(wedges.back(), nullptr);
    }
    std::string starts;
    for (int i = 0; i < 6; ++i)
        starts += "<direction placement=\"above\"><direction-type><wedge type=\"crescendo\" number=\"" +
                  std::to_string(i + 1) + "\"/></direction-type></direction>";
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        for (CHairpinChunkData* wedge : wedges)
            s.exporter.AddHairpinStart(w, wedge, -1);
    }),
              starts);
    // The seventh's end writes nothing; the others free their numbers.
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddHairpinEnd(w, wedges[6], -1); }), "");
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddHairpinEnd(w, wedges[2], -1); }),
              "<direction placement=\"above\"><direction-type><wedge type=\"stop\" number=\"3\"/>"
              "</direction-type></direction>");
    // The freed number goes to the next wedge that begins.
    EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddHairpinStart(w, wedges[6], -1); }),
              "<direction placement=\"above\"><direction-type><wedge type=\"crescendo\" number=\"3\"/>"
              "</direction-type></direction>");
}

TEST(MusicXmlDirections, AnEndWithoutItsBeginWritesNothing)
{
    DirectionScore s;
    CHairpinChunkData* wedge = s.AddHairpin(s.measure(0), 1000, s.measure(1), 9000, 2);
    CAll8ChunkData* octave = nullptr;
    s.InOperation([&] { octave = CAll8ChunkData::Create(&s.op(), s.measure(0), 0, s.measure(1), 9000, 5); });
    ASSERT_NE(wedge, nullptr);
    ASSERT_NE(octave, nullptr);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddHairpinEnd(w, wedge, -1);
        s.exporter.AddAll8End(w, octave, -1);
        s.exporter.AddHairpinEnd(w, nullptr, -1);
        s.exporter.AddAll8Start(w, nullptr, -1);
    }),
              "");
}

TEST(MusicXmlDirections, OctaveShiftsDownForAltaUpOtherwise)
{
    DirectionScore s(2);
    CAll8ChunkData* alta = nullptr;
    CAll8ChunkData* bassa = nullptr;
    s.InOperation([&] {
        alta = CAll8ChunkData::Create(&s.op(), s.measure(0), 0, s.measure(1), 9000, CAll8ChunkData::kAlta);
        bassa = CAll8ChunkData::Create(&s.op(), s.measure(0), 100, s.measure(1), 8000, CAll8ChunkData::kBassa);
    });
    ASSERT_NE(alta, nullptr);
    ASSERT_NE(bassa, nullptr);
    alta->SetBasePitchExDirect(kAbove);
    bassa->SetBasePitchExDirect(0x087FFA00);
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddAll8Start(w, alta, 0);
        s.exporter.AddAll8Start(w, bassa, 0);
        s.exporter.AddAll8End(w, bassa, 0);
        s.exporter.AddAll8End(w, alta, 0);
    }),
              "<direction placement=\"above\"><direction-type><octave-shift type=\"down\" number=\"1\"/>"
              "</direction-type><staff>1</staff></direction>"
              "<direction placement=\"below\"><direction-type><octave-shift type=\"up\" number=\"2\"/>"
              "</direction-type><staff>1</staff></direction>"
              "<direction placement=\"below\"><direction-type><octave-shift type=\"stop\" number=\"2\"/>"
              "</direction-type><staff>1</staff></direction>"
              "<direction placement=\"above\"><direction-type><octave-shift type=\"stop\" number=\"1\"/>"
              "</direction-type><staff>1</staff></direction>");
}

TEST(MusicXmlDirections, WedgesAndOctaveShiftsCountApart)
{
    DirectionScore s(2);
    CHairpinChunkData* wedge = s.AddHairpin(s.measure(0), 1000, s.measure(1), 9000, 1);
    CAll8ChunkData* octave = nullptr;
    s.InOperation([&] { octave = CAll8ChunkData::Create(&s.op(), s.measure(0), 0, s.measure(1), 9000, 5); });
    ASSERT_NE(wedge, nullptr);
    ASSERT_NE(octave, nullptr);
    const std::string written = s.Written([&](CXMLCreator& w) {
        s.exporter.AddHairpinStart(w, wedge, -1);
        s.exporter.AddAll8Start(w, octave, -1);
    });
    EXPECT_NE(written.find("<wedge type=\"crescendo\" number=\"1\"/>"), std::string::npos) << written;
    EXPECT_NE(written.find("<octave-shift type=\"down\" number=\"1\"/>"), std::string::npos) << written;
}

// One direction as the file holds it: each element on its own line,
// indented by its depth.
TEST(MusicXmlDirections, TheDirectionsLinesAndIndentation)
{
    DirectionScore s;
    CXMLCreator writer;
    s.exporter.AddDynamicsSymbol(writer, -1, 9, 100, 0);
    EXPECT_EQ(std::string(writer.GetBytes(), static_cast<std::size_t>(writer.GetLength())),
              "\r\n<direction placement=\"above\">"
              "\r\n\t<direction-type>"
              "\r\n\t\t<dynamics>"
              "\r\n\t\t\t<ff/>"
              "\r\n\t\t</dynamics>"
              "\r\n\t</direction-type>"
              "\r\n\t<staff>1</staff>"
              "\r\n\t<sound dynamics=\"111\"/>"
              "\r\n</direction>");
}

} // namespace
} // namespace qn::test
