// The MusicXML import's directions, barlines and print: dynamics, wedges,
// pedal marks, metronome marks, tempo words, barline styles and repeats,
// and the breaks of "print".
#include "IO/MusicXML_Import/MusicXMLImportTables.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Spanning/HairpinChunkData.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "MusicXMLImportTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::XmlFourFour;
using test::XmlNote;
using test::XmlOnePart;

std::string Direction(const std::string& types, const std::string& more = std::string())
{
    return "<direction><direction-type>" + types + "</direction-type>" + more + "</direction>";
}

std::string Forward(int duration)
{
    return "<forward><duration>" + std::to_string(duration) + "</duration></forward>";
}

class MusicXMLImportDirectionsTest : public test::MusicXMLImportFixture
{
protected:
    // One measure of 4/4 with divisions 1 (8192 units per division) holding
    // the given content.
    bool ImportMeasure(const std::string& content)
    {
        return Import(XmlOnePart("<measure>" + XmlFourFour() + content + "</measure>"));
    }

    CBarlineChunk* EndBarline(int system) { return Manager()->GetSystemRef(system)->GetEndBarline(); }
    CBarlineChunk* BeginBarline(int system) { return Manager()->GetSystemRef(system)->GetBegBarline(); }
};

TEST_F(MusicXMLImportDirectionsTest, DynamicsFollowTheTableAtTheMarkingPlace)
{
    for (const XmlNamedValue& row : kXmlDynamics) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<dynamics><") + row.text + "/></dynamics>")));
        const std::vector<CDynaSymbolChunk*> marks = ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 0));
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->GetKind(), row.value);
        EXPECT_EQ(marks[0]->GetLogicalPos(), 8190);
    }
    // The dynamics without a mark of their own are shown as written by the
    // kind that plays nearest.
    for (const XmlNamedValue& row : kXmlDynamicsShownAsWritten) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<dynamics><") + row.text + "/></dynamics>")));
        const std::vector<CDynaSymbolChunk*> marks = ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 0));
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->GetKind(), row.value);
        EXPECT_STREQ(marks[0]->GetUncommonName().GetString(), row.text);
    }
    for (const char* other : {"n", "other-dynamics"}) {
        SCOPED_TRACE(other);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<dynamics><") + other + "/></dynamics>")));
        EXPECT_TRUE(ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 0)).empty());
    }
}

TEST_F(MusicXMLImportDirectionsTest, SeveralDynamicsOfOneDirectionStandTogether)
{
    ASSERT_TRUE(ImportMeasure(Forward(2) + Direction("<dynamics><p/><f/></dynamics>")));
    const std::vector<CDynaSymbolChunk*> marks = ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 0));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->GetLogicalPos(), 3 * 8192 - 2);
    EXPECT_EQ(marks[1]->GetLogicalPos(), 3 * 8192 - 2);
}

TEST_F(MusicXMLImportDirectionsTest, WedgesBecomeHairpinsFromStartToStop)
{
    struct Case
    {
        const char* type;
        int subType;
    };
    for (const Case& c : {Case{"crescendo", 1}, Case{"diminuendo", 2}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<wedge type=\"") + c.type + "\"/>", "<voice>2</voice>") +
                                  Forward(2) + Direction("<wedge type=\"stop\"/>", "<voice>2</voice>")));
        const std::vector<CHairpinChunkData*> hairpins = SpansBegunIn<CHairpinChunkData>(MeasureAt(0, 0));
        ASSERT_EQ(hairpins.size(), 1u);
        EXPECT_EQ(hairpins[0]->GetSubType(), c.subType);
        EXPECT_EQ(hairpins[0]->GetBeginChunk()->GetLogicalPos(), 8190);
        EXPECT_EQ(hairpins[0]->GetEndChunk()->GetLogicalPos(), 24576);
        EXPECT_EQ(hairpins[0]->GetVoice(), 1);
        EXPECT_EQ(Importer().m_wedgeSlots[0].m_pMeasure, nullptr);
    }
}

TEST_F(MusicXMLImportDirectionsTest, WedgesWithoutSlotOrStartMakeNothing)
{
    ASSERT_TRUE(ImportMeasure(Direction("<wedge type=\"crescendo\" number=\"7\"/>") +
                              Direction("<wedge type=\"crescendo\" number=\"0\"/>") +
                              Direction("<wedge type=\"diminuendo\" number=\"-2147483648\"/>") +
                              Direction("<wedge/>") + Direction("<wedge type=\"continue\"/>") +
                              Forward(1) + Direction("<wedge type=\"stop\" number=\"7\"/>") +
                              Direction("<wedge type=\"stop\" number=\"2\"/>")));
    EXPECT_TRUE(SpansBegunIn<CHairpinChunkData>(MeasureAt(0, 0)).empty());
    for (const auto& slot : Importer().m_wedgeSlots)
        EXPECT_EQ(slot.m_pMeasure, nullptr);
}

TEST_F(MusicXMLImportDirectionsTest, AWedgeStoppedBeforeItsStartMakesNothing)
{
    ASSERT_TRUE(ImportMeasure(Forward(3) + Direction("<wedge type=\"crescendo\"/>") +
                              "<backup><duration>3</duration></backup>" + Direction("<wedge type=\"stop\"/>")));
    EXPECT_TRUE(SpansBegunIn<CHairpinChunkData>(MeasureAt(0, 0)).empty());
    EXPECT_EQ(Importer().m_wedgeSlots[0].m_pMeasure, nullptr);
}

TEST_F(MusicXMLImportDirectionsTest, AWedgeRunsAcrossMeasures)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + Forward(3) +
                                  Direction("<wedge type=\"diminuendo\" number=\"6\"/>") + "</measure><measure>" +
                                  Direction("<wedge type=\"stop\" number=\"6\"/>") + "</measure>")));
    const std::vector<CHairpinChunkData*> hairpins = SpansBegunIn<CHairpinChunkData>(MeasureAt(0, 0));
    ASSERT_EQ(hairpins.size(), 1u);
    EXPECT_EQ(hairpins[0]->GetBeginChunk()->GetLogicalPos(), 4 * 8192 - 2);
    EXPECT_EQ(hairpins[0]->GetEndChunk()->GetMeasure(), MeasureAt(0, 1));
    EXPECT_EQ(hairpins[0]->GetEndChunk()->GetLogicalPos(), 8192);
}

TEST_F(MusicXMLImportDirectionsTest, PedalMarksPressAndRelease)
{
    ASSERT_TRUE(ImportMeasure(Direction("<pedal type=\"start\"/>") + Forward(1) + Direction("<pedal type=\"change\"/>") +
                              Forward(1) + Direction("<pedal type=\"stop\"/>") + Direction("<pedal/>")));
    const std::vector<CPedalChunk*> marks = ChunksOf<CPedalChunk>(MeasureAt(0, 0));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->GetKind(), 1);
    EXPECT_EQ(marks[0]->GetLogicalPos(), 8191);
    EXPECT_EQ(marks[1]->GetKind(), 1);
    EXPECT_EQ(marks[1]->GetLogicalPos(), 2 * 8192 - 1);
    EXPECT_EQ(marks[2]->GetKind(), 0);
    EXPECT_EQ(marks[2]->GetLogicalPos(), 3 * 8192 - 1);
}

TEST_F(MusicXMLImportDirectionsTest, MetronomeMarksTakeUnitDotsAndALimitedTempo)
{
    struct Case
    {
        const char* children;
        int unit;
        int dots;
        int perMinute;
    };
    const Case cases[] = {
        {"<beat-unit>half</beat-unit><beat-unit-dot/><per-minute>40</per-minute>", 3, 1, 40},
        {"<beat-unit>quarter</beat-unit><per-minute>250</per-minute>", 4, 0, 200},
        {"<beat-unit>eighth</beat-unit><per-minute>10</per-minute>", 5, 0, 30},
        {"<beat-unit>quarter</beat-unit><per-minute>c. 90</per-minute>", 4, 0, 120},
        {"<beat-unit>quarter</beat-unit><per-minute>99999999999999</per-minute>", 4, 0, 120},
        {"<beat-unit>crotchet</beat-unit><per-minute> 72 bpm</per-minute>", 4, 0, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<metronome>") + c.children + "</metronome>")));
        const std::vector<CTempoMarkChunk*> marks = ChunksOf<CTempoMarkChunk>(MeasureAt(0, 0));
        ASSERT_EQ(marks.size(), 1u);
        int unit = 0;
        int dots = 0;
        int value = 0;
        marks[0]->GetData(unit, dots, value);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(dots, c.dots);
        EXPECT_EQ(value, c.perMinute);
        EXPECT_EQ(marks[0]->GetMidiTimePos(), 0);
    }
}

TEST_F(MusicXMLImportDirectionsTest, TempoWordsFollowTheTableExactly)
{
    for (const XmlNamedValue& row : kXmlTempoWords) {
        SCOPED_TRACE(row.text);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<words>") + row.text + "</words>")));
        const std::vector<CTempoSymbolChunk*> words = ChunksOf<CTempoSymbolChunk>(MeasureAt(0, 0));
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->GetKind(), row.value);
        EXPECT_EQ(words[0]->GetMidiTimePos(), 0);
    }
    for (const char* other : {"allegro", "Allegro ", "dolce", ""}) {
        SCOPED_TRACE(other);
        ASSERT_TRUE(ImportMeasure(Direction(std::string("<words>") + other + "</words>")));
        EXPECT_TRUE(ChunksOf<CTempoSymbolChunk>(MeasureAt(0, 0)).empty());
    }
}

TEST_F(MusicXMLImportDirectionsTest, UnreadableTemposAndUnknownWordsAreLoggedAsErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath("import.log")).toStdString();
    LoggingSettings settings;
    settings.destinations = kLogToFile;
    settings.logFile = path;
    ASSERT_TRUE(InitLogging(settings));
    struct LogBack
    {
        ~LogBack() { ShutdownLogging(); }
    } logBack;
    struct Case
    {
        std::string direction;
        const char* logged;  // null: nothing
    };
    const Case cases[] = {
        {"<metronome><beat-unit>quarter</beat-unit><per-minute>c. 90</per-minute></metronome>",
         ":ERROR:MusicXMLImport\\(\\d+\\)\\] MusicXml import: cannot convert c\\. 90 to tempo value\n"},
        {"<metronome><per-minute>99999999999</per-minute></metronome>",
         ":ERROR:MusicXMLImport\\(\\d+\\)\\] MusicXml import: cannot convert 99999999999 to tempo value\n"},
        {"<words>allegro</words>", ":ERROR:MusicXMLImport\\(\\d+\\)\\] MusicXML import: invalid Tempo Symbol word allegro\n"},
        {"<words>Allegro</words>", nullptr},
        {"<metronome><per-minute>72</per-minute></metronome>", nullptr},
    };
    size_t seen = 0;  // what the log held before the case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ASSERT_TRUE(ImportMeasure(Direction(c.direction)));
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string all = file.readAll().toStdString();
        const std::string text = all.substr(std::min(seen, all.size()));
        seen = all.size();
        if (c.logged == nullptr)
            EXPECT_EQ(text.find("MusicXMLImport("), std::string::npos) << text;
        else
            EXPECT_TRUE(std::regex_search(text, std::regex(c.logged))) << text;
    }
}

TEST_F(MusicXMLImportDirectionsTest, DirectionsGoToTheirStaffAndAStaffBelowOneIsSkipped)
{
    ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour(2) +
                                  Direction("<dynamics><ff/></dynamics>", "<staff>2</staff>") +
                                  Direction("<dynamics><pp/></dynamics>", "<staff>0</staff>") +
                                  Direction("<dynamics><p/></dynamics>", "<staff>-2147483648</staff>") +
                                  Direction("<words>Presto</words>", "<staff>-1</staff>") + "</measure>")));
    EXPECT_TRUE(ChunksOf<CDynaSymbolChunk>(MeasureAt(0, 0)).empty());
    EXPECT_TRUE(ChunksOf<CTempoSymbolChunk>(MeasureAt(0, 0)).empty());
    const std::vector<CDynaSymbolChunk*> lower = ChunksOf<CDynaSymbolChunk>(MeasureAt(1, 0));
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0]->GetKind(), 9);
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 2);
}

TEST_F(MusicXMLImportDirectionsTest, BarlineStylesAndRepeatsChangeTheBarlineType)
{
    struct Case
    {
        const char* barline;
        bool right;
        int type;
        int repeatCount;
    };
    const Case cases[] = {
        {"<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>",
         true, kBarlineEndRepeat, 0},
        {"<barline><bar-style>light-heavy</bar-style></barline>", true, kBarlineFinal, 0},
        {"<barline><bar-style>light-light</bar-style></barline>", true, kBarlineDouble, 0},
        {"<barline><bar-style>heavy-heavy</bar-style></barline>", true, kBarlineDouble, 0},
        {"<barline><bar-style>dashed</bar-style></barline>", true, kBarlineSingle, 0},
        {"<barline><bar-style>heavy-light</bar-style></barline>", true, kBarlineSingle, 0},
        {"<barline><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/></barline>", true,
         kBarlineFinal, 0},
        {"<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/></barline>",
         false, kBarlineBeginRepeat, 2},
        {"<barline location=\"left\"><bar-style>heavy-light</bar-style>"
         "<repeat direction=\"forward\" times=\"5\"/></barline>",
         false, kBarlineBeginRepeat, 5},
        {"<barline location=\"left\"><bar-style>heavy-light</bar-style>"
         "<repeat direction=\"forward\" times=\"100000000\"/></barline>",
         false, kBarlineBeginRepeat, CMusicXMLImport::kMaxRepeatCount},
        {"<barline location=\"left\"><bar-style>heavy-light</bar-style>"
         "<repeat direction=\"forward\" times=\"0\"/></barline>",
         false, kBarlineBeginRepeat, 2},
        {"<barline location=\"middle\"><bar-style>light-heavy</bar-style></barline>", true, kBarlineSingle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barline);
        ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + "</measure><measure>" + XmlNote("C", 5) +
                                      c.barline + "</measure>")));
        CBarlineChunk* barline = c.right ? EndBarline(1) : BeginBarline(1);
        ASSERT_NE(barline, nullptr);
        EXPECT_EQ(barline->GetBarlineType(), c.type);
        EXPECT_EQ(barline->GetAltRepeatNum(), 0u);
        if (c.repeatCount != 0) {
            EXPECT_EQ(barline->GetProperty(kBarlineParamRepeatCount), c.repeatCount);
        }
    }
}

TEST_F(MusicXMLImportDirectionsTest, BarlinesOfNeighbouringMeasuresCombine)
{
    // A backward repeat on the right of measure 1 and a forward repeat on
    // the left of measure 2 stand on one barline.
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure>" + XmlFourFour() +
        "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>"
        "</measure><measure><barline location=\"left\"><bar-style>heavy-light</bar-style>"
        "<repeat direction=\"forward\"/></barline></measure>")));
    EXPECT_EQ(EndBarline(0), BeginBarline(1));
    EXPECT_EQ(BeginBarline(1)->GetBarlineType(), kBarlineDoubleRepeat);

    // A final barline followed by a forward repeat, three times.
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure>" + XmlFourFour() + "<barline><bar-style>light-heavy</bar-style></barline>"
        "</measure><measure><barline location=\"left\"><bar-style>heavy-light</bar-style>"
        "<repeat direction=\"forward\" times=\"3\"/></barline></measure>")));
    EXPECT_EQ(BeginBarline(1)->GetBarlineType(), kBarlineBeginRepeatAfterFinal);
    EXPECT_EQ(BeginBarline(1)->GetProperty(kBarlineParamRepeatCount), 3);

    // A double barline followed by a forward repeat.
    ASSERT_TRUE(Import(XmlOnePart(
        "<measure>" + XmlFourFour() + "<barline><bar-style>light-light</bar-style></barline>"
        "</measure><measure><barline location=\"left\"><bar-style>heavy-light</bar-style>"
        "<repeat direction=\"forward\"/></barline></measure>")));
    EXPECT_EQ(BeginBarline(1)->GetBarlineType(), kBarlineBeginRepeatAfterDouble);
}

TEST_F(MusicXMLImportDirectionsTest, BarlineTypeForStyleCoversEveryCombination)
{
    // style, repeat direction, type before -> type after
    struct Case
    {
        int style;
        int repeat;
        int before;
        int after;
    };
    const Case cases[] = {
        {4, 0, kBarlineSingle, kBarlineDouble},          {7, 1, kBarlineSingle, kBarlineDouble},
        {4, 0, kBarlineFinal, kBarlineFinal},            {5, 1, kBarlineBeginRepeat, kBarlineDoubleRepeat},
        {5, 1, kBarlineSingle, kBarlineEndRepeat},       {5, 1, kBarlineDouble, kBarlineDouble},
        {5, 0, kBarlineSingle, kBarlineFinal},           {5, 2, kBarlineSingle, kBarlineFinal},
        {5, 0, kBarlineBeginRepeat, kBarlineBeginRepeat}, {6, 2, kBarlineSingle, kBarlineBeginRepeat},
        {6, 2, kBarlineDouble, kBarlineBeginRepeatAfterDouble}, {6, 2, kBarlineFinal, kBarlineBeginRepeatAfterFinal},
        {6, 2, kBarlineEndRepeat, kBarlineDoubleRepeat}, {6, 2, kBarlineBeginRepeat, kBarlineBeginRepeat},
        {6, 1, kBarlineSingle, kBarlineSingle},          {6, 0, kBarlineFinal, kBarlineFinal},
        {0, 1, kBarlineSingle, kBarlineSingle},          {3, 2, kBarlineSingle, kBarlineSingle},
        {8, 0, kBarlineSingle, kBarlineSingle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.repeat << " " << c.before);
        EXPECT_EQ(CMusicXMLImport::BarlineTypeForStyle(c.before, c.style, c.repeat), c.after);
    }
}

TEST_F(MusicXMLImportDirectionsTest, PrintSetsTheBreakBeforeItsSystem)
{
    struct Case
    {
        const char* attributes;
        int breakKind;
    };
    const Case cases[] = {
        {"new-page=\"yes\"", 1},
        {"new-system=\"no\"", 2},
        {"new-system=\"yes\"", 0},
        {"new-system=\"no\" new-page=\"yes\"", 1},
        {"new-page=\"no\" new-system=\"no\"", 2},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Import(XmlOnePart("<measure>" + XmlFourFour() + "</measure><measure><print " + c.attributes +
                                      "><system-layout><system-distance>90</system-distance></system-layout>"
                                      "</print>" +
                                      XmlNote("C", 5) + "</measure>")));
        ASSERT_NE(BeginBarline(1), nullptr);
        EXPECT_EQ(BeginBarline(1)->GetProperty(kBarlineParamBreak), c.breakKind);
    }
}


TEST_F(MusicXMLImportDirectionsTest, ATempoAtANoteOfTheOtherStaffPlaysAtThatNoteAfterTheSpacing)
{
    // The upper staff holds a whole note while the lower one moves in
    // eighths: the spacing follows the eighths, and a tempo given at the
    // fourth eighth's time must still be read at that time from its place
    // on the upper staff.
    const char* const tempos[] = {
        "<metronome><beat-unit>quarter</beat-unit><per-minute>90</per-minute></metronome>",
        "<words>Allegro</words>",
        "<words>Con moto</words>",
    };
    const auto eighth = [](const char* step) {
        return std::string("<note><pitch><step>") + step +
               "</step><octave>3</octave></pitch><duration>1</duration><type>eighth</type><staff>2</staff></note>";
    };
    for (const char* tempo : tempos) {
        SCOPED_TRACE(tempo);
        const std::string measure =
            "<measure><attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
            "<staves>2</staves><clef><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign>"
            "<line>4</line></clef></attributes><note><pitch><step>C</step><octave>5</octave></pitch>"
            "<duration>8</duration><type>whole</type><staff>1</staff></note><backup><duration>8</duration>"
            "</backup>" +
            eighth("D") + eighth("E") + eighth("F") +
            Direction(tempo, "<staff>1</staff><sound tempo=\"100\"/>") + eighth("G") + eighth("A") + eighth("B") +
            eighth("C") + eighth("D") + "</measure>";
        ASSERT_TRUE(Import(XmlOnePart(measure)));
        std::vector<int> lowerTimes;
        for (CMeasureChunk* chunk : MeasureAt(1, 0)->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType)
                lowerTimes.push_back(static_cast<CVerticalEventChunk*>(chunk)->GetTimePos());
        ASSERT_EQ(lowerTimes.size(), 8u);
        std::vector<int> tempoTimes;
        for (const CTempoMarkChunk* mark : ChunksOf<CTempoMarkChunk>(MeasureAt(0, 0)))
            tempoTimes.push_back(mark->GetMidiTimePos());
        for (const CTempoSymbolChunk* word : ChunksOf<CTempoSymbolChunk>(MeasureAt(0, 0)))
            tempoTimes.push_back(word->GetMidiTimePos());
        // Read from a place, the time may come out later by less than a
        // place's share of the held note: well inside one MIDI tick.
        constexpr int kTick = 43008 / 480;
        ASSERT_EQ(tempoTimes.size(), 1u);
        EXPECT_GE(tempoTimes[0], lowerTimes[3]);
        EXPECT_LT(tempoTimes[0], lowerTimes[3] + kTick);
    }
}

} // namespace
} // namespace qn
