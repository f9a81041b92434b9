// The MusicXML import's frame: the document, the part list with its
// instruments, parts onto staves and measures onto systems, attributes,
// backup and forward, and files that try to make it build without bounds.
#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "IO/XML/QNXmlDocument.h"
#include "IO/XML/QNXmlStream.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "../../score/Structure/StructureTestSupport.h"
#include "../../support/GeneratedMusicXML.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

// A partwise score around the given part list and parts.
std::string Partwise(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">" + body +
           "</score-partwise>\n";
}

// One declared part "P1" and its measures.
std::string OnePart(const std::string& measures)
{
    return Partwise("<part-list><score-part id=\"P1\"><part-name>Violin</part-name></score-part></part-list>"
                    "<part id=\"P1\">" +
                    measures + "</part>");
}

class MusicXMLImportTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& xml, const char* name = "score.xml")
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.data(), static_cast<qint64>(xml.size()));
        return path.toStdString();
    }

    // Imports through the score's own loading function; the document owns
    // the score afterwards.
    bool ImportThroughScore(const std::string& xml)
    {
        CSyncProgressScope sync;
        auto* score = new CScore;
        m_doc.SetScore(score);
        return CreateScoreFromMusicXML(score, &m_doc, CString(Write(xml).c_str()));
    }

    // Imports with an importer of the test's own, to read its state after.
    bool ImportDirect(const std::string& xml, CMusicXMLImport*& importer)
    {
        auto* score = new CScore;
        m_doc.SetScore(score);
        m_op = std::make_unique<CScoreOperator>(&m_doc, nullptr, &score->GetIDGenerator());
        m_op->m_pOverrideScore = score;
        m_importer = std::make_unique<CMusicXMLImport>(score, nullptr);
        importer = m_importer.get();
        return m_importer->Import(m_op.get(), CString(Write(xml).c_str()));
    }

    // Reads the document into a new score as the import does, without the
    // layout afterwards (which moves every chunk): the places as read.
    void ImportWithoutLayout(const std::string& xml)
    {
        auto* score = new CScore;
        m_doc.SetScore(score);
        m_op = std::make_unique<CScoreOperator>(&m_doc, nullptr, &score->GetIDGenerator());
        m_op->m_pOverrideScore = score;
        m_importer = std::make_unique<CMusicXMLImport>(score, nullptr);
        m_importer->m_pOperator = m_op.get();
        CQNXmlStream stream({CString("part")});
        stream.OpenBytes(xml.data(), static_cast<long long>(xml.size()));
        ASSERT_EQ(stream.Next(), CQNXmlStream::Step::Start);
        m_op->BeginOperation(0);
        m_importer->CreatePart();
        EXPECT_TRUE(m_importer->Import_score_partwise(stream));
        m_op->FinishOperation();
        EXPECT_EQ(stream.Next(), CQNXmlStream::Step::Done);
    }

    CScore* Score() { return m_doc.GetScore(); }
    CSystemManager* Manager() { return Score()->GetPart(0)->GetSystemManager(); }
    CStaff* StaffAt(int index) { return Manager()->GetStaffRef(index); }
    CMeasure* MeasureAt(int staff, int system) { return StaffAt(staff)->GetMeasure(system); }

    template <class T>
    static std::vector<T*> ChunksOf(const CMeasure* measure)
    {
        std::vector<T*> found;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == T::kType)
                found.push_back(static_cast<T*>(chunk));
        return found;
    }

    QTemporaryDir m_dir;
    CQuillatone4Doc m_doc;
    std::unique_ptr<CScoreOperator> m_op;
    std::unique_ptr<CMusicXMLImport> m_importer;
};

TEST_F(MusicXMLImportTest, RootThatIsNotPartwiseGivesFalseAndAnEmptyPart)
{
    const std::string timewise = "<?xml version=\"1.0\"?><score-timewise><part-list><score-part id=\"P1\">"
                                 "<part-name>A</part-name></score-part></part-list></score-timewise>";
    EXPECT_FALSE(ImportThroughScore(timewise));
    ASSERT_EQ(Score()->GetPartCount(), 1);
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 1u);
    test::ExpectSoundGrid(*Score());
}

TEST_F(MusicXMLImportTest, FilesThatCannotBeReadGiveFalseAndBuildNothing)
{
    for (const std::string& xml : {std::string("<score-partwise><part"), std::string(""),
                                   std::string("not xml at all")}) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(ImportThroughScore(xml));
        EXPECT_EQ(Score()->GetPartCount(), 0);
    }
}

// The import reads a part's measures one at a time: a file damaged far
// after its first measures (many of the parser's blocks on) is still
// refused before anything is made.
TEST_F(MusicXMLImportTest, AFileDamagedFarIntoItsMeasuresBuildsNothing)
{
    const std::string piece = test::PianoPiece(200);
    const std::size_t middle = piece.find("<measure number=\"150\">");
    ASSERT_NE(middle, std::string::npos);
    ASSERT_GT(middle, 4u * 64 * 1024);
    const std::string cases[] = {
        piece.substr(0, piece.size() - 20),                             // cut before its end
        piece.substr(0, middle) + "<measure></note>" + piece.substr(middle),  // a wrong end tag
        piece.substr(0, middle) + "\x01" + piece.substr(middle),       // a character XML has not
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.size());
        EXPECT_FALSE(ImportThroughScore(xml));
        EXPECT_EQ(Score()->GetPartCount(), 0);
        CMusicXMLImport* importer = nullptr;
        EXPECT_FALSE(ImportDirect(xml, importer));
        EXPECT_EQ(Score()->GetPartCount(), 0);
        EXPECT_FALSE(importer->WasCancelled());
        EXPECT_TRUE(importer->GetFailureMessage().IsEmpty());
    }
    // The piece whole is read.
    EXPECT_TRUE(ImportThroughScore(piece));
    EXPECT_EQ(Manager()->GetNumOfSystems(), 200u);
}

TEST_F(MusicXMLImportTest, PartsBecomeConsecutiveStavesAndMeasuresShareSystems)
{
    const std::string xml = Partwise(
        "<part-list>"
        "<score-part id=\"P1\"><part-name>Piano</part-name><part-abbreviation>Pno.</part-abbreviation></score-part>"
        "<score-part id=\"P2\"><part-name>Flute</part-name></score-part>"
        "</part-list>"
        "<part id=\"P1\">"
        "<measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves>"
        "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
        "</attributes></measure>"
        "<measure number=\"7\"/>"
        "<measure number=\"x\"><attributes><divisions>1</divisions></attributes></measure>"
        "</part>"
        "<part id=\"P2\"><measure><attributes><clef><sign>C</sign><line>3</line></clef></attributes></measure>"
        "<measure><attributes><divisions>2</divisions></attributes></measure></part>");
    ASSERT_TRUE(ImportThroughScore(xml));
    ASSERT_EQ(Score()->GetPartCount(), 1);
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 3);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3u);
    test::ExpectSoundGrid(*Score());

    EXPECT_STREQ(StaffAt(0)->GetName().GetString(), "Piano");
    EXPECT_STREQ(StaffAt(0)->GetNameAbbr().GetString(), "Pno.");
    // The lower staff of the piano takes the names of the upper one.
    EXPECT_STREQ(StaffAt(1)->GetName().GetString(), "Piano");
    EXPECT_STREQ(StaffAt(1)->GetNameAbbr().GetString(), "Pno.");
    EXPECT_STREQ(StaffAt(2)->GetName().GetString(), "Flute");
    // A grand staff over the piano's staves only.
    EXPECT_EQ(StaffAt(0)->GetBracketing() & 0x700u, 0x300u);
    EXPECT_EQ(StaffAt(1)->GetBracketing() & 0x700u, 0x500u);
    EXPECT_EQ(StaffAt(2)->GetBracketing() & 0x700u, 0u);

    // Clefs of measure 1 land in system 0, in each part's own staves.
    const auto clefType = [this](int staff) {
        const auto clefs = ChunksOf<CClefChunk>(MeasureAt(staff, 0));
        return clefs.empty() ? 0 : static_cast<int>(clefs.back()->GetClefType());
    };
    EXPECT_EQ(clefType(0), kClefTreble);
    EXPECT_EQ(clefType(1), kClefBass);
    EXPECT_EQ(clefType(2), kClefAlto);
}

TEST_F(MusicXMLImportTest, ImportedScoreSavesAndLoadsBack)
{
    const std::string xml = Partwise(
        "<part-list><score-part id=\"P1\"><part-name>Piano</part-name><score-instrument id=\"I1\">"
        "<instrument-name>Grand</instrument-name></score-instrument></score-part>"
        "<score-part id=\"P2\"><part-name>Flute</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure><attributes><divisions>2</divisions><key><fifths>-3</fifths></key><time>"
        "<beats>3</beats><beat-type>4</beat-type></time><staves>2</staves><clef number=\"2\"><sign>F</sign>"
        "<line>4</line></clef></attributes><forward><duration>2</duration><voice>1</voice></forward></measure>"
        "<measure><forward><duration>6</duration><voice>5</voice><staff>2</staff></forward></measure></part>"
        "<part id=\"P2\"><measure><attributes><clef><sign>G</sign><line>2</line></clef></attributes></measure>"
        "<measure/><measure/></part>");
    ASSERT_TRUE(ImportThroughScore(xml));
    const std::vector<char> bytes = test::SaveBytes(*Score());
    // Every identifier once, every link resolvable: the file loads back
    // without a message, with the same grid, staves and clefs.
    CQuillatone4Doc other;
    const test::LoadResult loaded = test::LoadScore(other, bytes);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.messages.empty());
    const CSystemManager* reloaded = other.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(reloaded->GetNumOfStaffs(), 3);
    EXPECT_EQ(reloaded->GetNumOfSystems(), 3u);
    test::ExpectSoundGrid(*other.GetScore());
    const char* names[] = {"Piano", "Piano", "Flute"};
    for (int staff = 0; staff < 3; ++staff)
        EXPECT_STREQ(reloaded->GetStaffRef(staff)->GetName().GetString(), names[staff]);
    const CKeySignatureChunk* key = reloaded->GetStaffRef(1)->GetMeasure(0)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetAccidentalCount(), 3);
    EXPECT_EQ(reloaded->GetSystemRef(0)->GetTimeSignature()->GetNumerator(), 3);
}

TEST_F(MusicXMLImportTest, ImportClosesItsOperationOnEveryPath)
{
    for (const std::string& xml : {OnePart("<measure/>"), std::string("<?xml version=\"1.0\"?><opus/>"),
                                   std::string("<score-partwise>")}) {
        SCOPED_TRACE(xml);
        CMusicXMLImport* importer = nullptr;
        ImportDirect(xml, importer);
        EXPECT_EQ(m_op->m_nDepth, 0);
        EXPECT_EQ(m_op->m_pOperation, nullptr);
    }
}

TEST_F(MusicXMLImportTest, PartTakesItsIdentifiersFromTheOperator)
{
    CMusicXMLImport* importer = nullptr;
    ASSERT_TRUE(ImportDirect(OnePart("<measure/>"), importer));
    // Part, then its staff, system, measure and barlines, from the
    // score's generator, which starts at 0.
    const CPart* part = Score()->GetPart(0);
    EXPECT_EQ(part->GetID(), 1u);
    EXPECT_EQ(StaffAt(0)->GetID(), 2u);
    EXPECT_EQ(Manager()->GetSystemRef(0)->GetID(), 3u);
    EXPECT_EQ(MeasureAt(0, 0)->GetID(), 4u);
}

TEST_F(MusicXMLImportTest, UndeclaredPartsAndEmptyDeclarationsBuildNothing)
{
    const std::string xml = Partwise(
        "<part-list><score-part id=\"P1\"><part-name>One</part-name></score-part><score-part id=\"P9\"/></part-list>"
        "<part id=\"P1\"><measure/></part>"
        "<part id=\"P2\"><measure/><measure/><measure/></part>"
        "<part id=\"P9\"><measure/><measure/><measure/></part>"
        "<part><measure/><measure/><measure/></part>");
    CMusicXMLImport* importer = nullptr;
    ASSERT_TRUE(ImportDirect(xml, importer));
    EXPECT_EQ(importer->m_parts.size(), 1u);
    EXPECT_EQ(importer->FindXMLPart(CString("P1")), 0);
    EXPECT_EQ(importer->FindXMLPart(CString("P9")), -1);
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 1u);
}

TEST_F(MusicXMLImportTest, InstrumentDeclarations)
{
    struct Case
    {
        const char* declaration;
        bool declared;
        int channel, program, volume, pan;
        bool named = true;  // the staff's instrument takes the name "Oboe"
    };
    const Case cases[] = {
        {"<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><midi-channel>3</midi-channel><midi-program>69</midi-program>"
         "<volume>100</volume><pan>-45</pan></midi-instrument>",
         true, 2, 68, 127, 31},
        {"<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><volume>50</volume><pan>90</pan></midi-instrument>",
         true, 0, 0, 63, 127},
        {"<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><pan>-90</pan><volume></volume></midi-instrument>",
         true, 0, 0, 100, 0},
        // An instrument without a name plays its program all the same.
        {"<score-instrument id=\"I1\"><instrument-name></instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><midi-channel>2</midi-channel><midi-program>41</midi-program></midi-instrument>",
         true, 1, 40, 100, 64, false},
        // A MIDI declaration for an undeclared id is an instrument of its
        // own; the part plays the first one it declares.
        {"<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
         "<midi-instrument id=\"I2\"><midi-program>20</midi-program></midi-instrument>",
         true, 0, 0, 100, 64},
        // An unpitched instrument is taken out of the instruments.
        {"<score-instrument id=\"I1\"><instrument-name>Snare</instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><midi-unpitched>39</midi-unpitched><midi-program>20</midi-program>"
         "</midi-instrument>",
         false, 0, 0, 0, 0},
        // Numbers out of range are brought into range.
        {"<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
         "<midi-instrument id=\"I1\"><midi-channel>100000000</midi-channel><midi-program>-5</midi-program>"
         "<volume>2147483647</volume><pan>100000000</pan></midi-instrument>",
         true, 15, 0, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        const std::string xml = Partwise(std::string("<part-list><score-part id=\"P1\"><part-name>Oboe</part-name>") +
                                         c.declaration + "</score-part></part-list><part id=\"P1\"><measure/></part>");
        CMusicXMLImport* importer = nullptr;
        ASSERT_TRUE(ImportDirect(xml, importer));
        ASSERT_EQ(importer->m_parts.size(), 1u);
        const auto& instruments = importer->m_parts[0]->m_instruments;
        EXPECT_EQ(instruments.count(CString("I1")), c.declared ? 1u : 0u);
        if (!c.declared)
            continue;
        const CXmlInstrument& xmlInstrument = instruments.at(CString("I1"));
        EXPECT_EQ(xmlInstrument.m_nChannel, c.channel);
        EXPECT_EQ(xmlInstrument.m_nProgram, c.program);
        EXPECT_EQ(xmlInstrument.m_nVolume, c.volume);
        EXPECT_EQ(xmlInstrument.m_nPan, c.pan);
        // Every voice of the part's staff plays it, from the document's list.
        for (int voice = 0; voice < 4; ++voice) {
            const CMidiInstrument* instrument = StaffInstrument(StaffAt(0), voice);
            ASSERT_NE(instrument, nullptr);
            EXPECT_EQ(instrument->GetChannel(), c.channel);
            EXPECT_EQ(instrument->GetBasicInstrument(), c.program);
            EXPECT_EQ(instrument->GetVolume(), c.volume);
            EXPECT_EQ(instrument->GetPan(), c.pan);
            if (c.named)
                EXPECT_STREQ(instrument->GetName().GetString(), "Oboe");
            EXPECT_TRUE(m_doc.GetInstrumentList().Contains(instrument));
        }
    }
    const std::string unpitched =
        Partwise("<part-list><score-part id=\"P1\"><score-instrument id=\"I1\"><instrument-name>Snare"
                 "</instrument-name></score-instrument><midi-instrument id=\"I1\"><midi-unpitched>39"
                 "</midi-unpitched></midi-instrument></score-part></part-list><part id=\"P1\"><measure/></part>");
    CMusicXMLImport* importer = nullptr;
    ASSERT_TRUE(ImportDirect(unpitched, importer));
    EXPECT_EQ(importer->m_parts[0]->m_unpitched.at(CString("I1")), 39);
}

TEST_F(MusicXMLImportTest, ReplacedInstrumentsKeepTranspositionAndLeaveTheList)
{
    ASSERT_TRUE(ImportThroughScore(OnePart("<measure/>")));
    CMusicXMLImport importer(Score(), nullptr);
    CStaff* staff = StaffAt(0);
    CInstrumentList& list = m_doc.GetInstrumentList();
    CMidiInstrument* old = StaffInstrument(staff, 1, &m_doc);
    ASSERT_TRUE(list.Contains(old));
    old->SetTransposition(-3);
    const int count = list.GetCount();
    CXmlInstrument clarinet(CString("Clarinet"));
    clarinet.m_nProgram = 71;
    importer.ReplaceMidiInstrument(staff, 1, clarinet);
    CMidiInstrument* now = StaffInstrument(staff, 1);
    ASSERT_NE(now, old);
    EXPECT_EQ(now->GetTransposition(), -3);
    EXPECT_EQ(now->GetBasicInstrument(), 71);
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_TRUE(list.Contains(now));
}

TEST_F(MusicXMLImportTest, PercussionStaffKeepsTheSharedPercussionInstrument)
{
    const std::string xml = Partwise(
        "<part-list><score-part id=\"P1\"><part-name>Drums</part-name><score-instrument id=\"I1\"><instrument-name>"
        "Kit</instrument-name></score-instrument></score-part></part-list>"
        "<part id=\"P1\"><measure><attributes><clef><sign>percussion</sign><line>9</line></clef></attributes>"
        "</measure></part>");
    ASSERT_TRUE(ImportThroughScore(xml));
    ASSERT_TRUE(StaffAt(0)->IsPercussionStaff());
    CInstrumentList& list = m_doc.GetInstrumentList();
    CMidiInstrument* percussion = list.GetPercussionInstrument();
    ASSERT_NE(percussion, nullptr);
    EXPECT_TRUE(list.Contains(percussion));
    EXPECT_TRUE(percussion->IsPercussion());
    // Deleting it leaves the list without a reference to it; the next request
    // makes a new one.
    list.DeleteInstrument(percussion);
    EXPECT_FALSE(list.Contains(percussion));
    EXPECT_EQ(list.GetPercussionInstrumentIfAny(), nullptr);
    CMidiInstrument* again = list.GetPercussionInstrument();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(list.Contains(again));
    EXPECT_TRUE(again->IsPercussion());
}

// A time met after a measure's start (a new metre whose pickup completes
// the bar, after a barline in its middle) governs from the next measure,
// unless that measure states its own before its first note; the bar it
// stands in keeps the time it began with, so it plays its own length.
TEST_F(MusicXMLImportTest, ATimeInAMeasuresMiddleGovernsFromTheNextMeasure)
{
    const std::string quarter = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration></note>";
    const std::string split = "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>2</beats>"
                              "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
                              quarter + "<barline location=\"middle\"><bar-style>light-light</bar-style></barline>"
                                        "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
                              quarter + "</measure>";
    struct Case
    {
        const char* name;
        std::string next;  // the second measure
        std::pair<int, int> nextTime;
    };
    const Case cases[] = {
        {"the next measure states none", "<measure number=\"2\">" + quarter + quarter + quarter + quarter + "</measure>",
         {4, 4}},
        {"the next measure states its own",
         "<measure number=\"2\"><attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" +
             quarter + quarter + quarter + "</measure>",
         {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ImportThroughScore(Partwise(
            "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list><part id=\"P1\">" +
            split + c.next + "</part>")));
        ASSERT_EQ(Manager()->GetNumOfSystems(), 2u);
        std::vector<std::pair<int, int>> times;
        for (unsigned long i = 0; i < 2; ++i) {
            const CTimeSignatureChunk* time = Manager()->GetSystemRef(i)->GetTimeSignature();
            ASSERT_NE(time, nullptr);
            times.emplace_back(time->GetNumerator(), time->GetDenominator());
        }
        EXPECT_EQ(times, (std::vector<std::pair<int, int>>{{2, 4}, c.nextTime}));
    }
}

TEST_F(MusicXMLImportTest, TicksPerDivision)
{
    // T as a fraction in lowest terms: 32768 over the divisions of a measure.
    struct Case
    {
        const char* attributes;
        long long num;
        long long den;
    };
    const Case cases[] = {
        {"<divisions>1</divisions>", 8, 1},  // no time yet
        {"<divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type></time>", 16384, 3},
        {"<divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>", 8192, 1},
        {"<divisions>4</divisions><time><beats>6</beats><beat-type>8</beat-type></time>", 8192, 3},
        // A time whose measure comes out empty keeps T defined.
        {"<divisions>1</divisions><time><beats>0</beats><beat-type>4</beat-type></time>", 8, 1},
        {"<divisions>1</divisions><time><beats>4</beats><beat-type>0</beat-type></time>", 8, 1},
        {"<divisions>1</divisions><time><beats>-4</beats><beat-type>4</beat-type></time>", 8, 1},
        {"<divisions>1</divisions><time><beats>1</beats><beat-type>16</beat-type></time>", 131072, 1},
        // Less than one logical unit per division.
        {"<divisions>1024</divisions><time><beats>24</beats><beat-type>2</beat-type></time>", 2, 3},
        {"<divisions>2147483647</divisions><time><beats>2147483647</beats><beat-type>1</beat-type></time>", 8192,
         2147483647LL * 2147483647LL},
        // Composite beats and several pairs count whole.
        {"<divisions>2</divisions><time><beats>3+2</beats><beat-type>8</beat-type></time>", 32768, 5},
        {"<divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type><beats>2</beats>"
         "<beat-type>4</beat-type></time>",
         32768, 7},
        // Divisions below 1 end the attributes: the time after is not read.
        {"<divisions>0</divisions><time><beats>4</beats><beat-type>4</beat-type></time>", 8, 1},
        // Divisions 4 until the file says otherwise.
        {"<time><beats>2</beats><beat-type>4</beat-type></time>", 4096, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CMusicXMLImport* importer = nullptr;
        ASSERT_TRUE(ImportDirect(OnePart(std::string("<measure><attributes>") + c.attributes + "</attributes></measure>"),
                                 importer));
        EXPECT_EQ(std::make_pair(importer->m_nTicksNum, importer->m_nTicksDen), std::make_pair(c.num, c.den));
    }
}

TEST_F(MusicXMLImportTest, TimeSignatureGoesToTheSystemOnceAndStaysInRange)
{
    const std::string xml = Partwise(
        "<part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>B</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure><attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>"
        "</measure><measure/><measure><attributes><time><beats>0</beats><beat-type>0</beat-type></time>"
        "</attributes></measure></part>"
        "<part id=\"P2\"><measure><attributes><time><beats>5</beats><beat-type>8</beat-type></time></attributes>"
        "</measure></part>");
    ASSERT_TRUE(ImportThroughScore(xml));
    const CTimeSignatureChunk* first = Manager()->GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(first, nullptr);
    // The second part's time in the same system leaves the first one.
    EXPECT_EQ(first->GetNumerator(), 3);
    EXPECT_EQ(first->GetDenominator(), 4);
    EXPECT_EQ(Manager()->GetSystemRef(1)->GetTimeSignature(), first);
    const CTimeSignatureChunk* third = Manager()->GetSystemRef(2)->GetTimeSignature();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_GE(third->GetNumerator(), 1);
    EXPECT_GE(third->GetDenominator(), 1);
}

TEST_F(MusicXMLImportTest, KeySignatures)
{
    struct Case
    {
        const char* key;
        int count;
        int kind;
    };
    const Case cases[] = {
        {"<key><fifths>3</fifths></key>", 3, 0x80},
        {"<key><fifths>-2</fifths></key>", 2, 0x20},
        {"<key><fifths>0</fifths></key>", 0, 0x20},
        {"<key><mode>major</mode></key>", 0, 0x20},
        {"<key><fifths>2000000000</fifths></key>", 7, 0x80},
        {"<key><fifths>-2147483648</fifths></key>", 7, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key comes before "staves": the second staff gets a copy.
        ASSERT_TRUE(ImportThroughScore(
            OnePart(std::string("<measure><attributes>") + c.key + "<staves>2</staves></attributes></measure>")));
        ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
        for (int staff = 0; staff < 2; ++staff) {
            const CKeySignatureChunk* key = MeasureAt(staff, 0)->GetKeySignature();
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->GetAccidentalCount(), c.count);
            EXPECT_EQ(key->GetAccidentalKind(), c.kind);
        }
    }
}

TEST_F(MusicXMLImportTest, Clefs)
{
    struct Case
    {
        const char* clef;
        int type;  // 0: none
    };
    const Case cases[] = {
        {"<clef><sign>G</sign><line>2</line></clef>", kClefTreble},
        {"<clef><sign>G</sign></clef>", kClefTreble},
        {"<clef><line>2</line></clef>", kClefTreble},
        {"<clef><sign>F</sign><line>4</line></clef>", kClefBass},
        {"<clef><sign>C</sign><line>2</line></clef>", kClefMezzoSoprano},
        {"<clef><sign>C</sign><line>3</line></clef>", kClefAlto},
        {"<clef><sign>C</sign><line>4</line></clef>", kClefTenor},
        {"<clef><sign>C</sign><line>1</line></clef>", kClefSoprano},
        {"<clef><sign>C</sign><line>5</line></clef>", kClefBaritoneC},
        {"<clef><sign>F</sign><line>3</line></clef>", kClefBaritoneF},
        {"<clef><sign>TAB</sign><line>5</line></clef>", kClefTablature},
        {"<clef><sign>percussion</sign><line>1</line></clef>", kClefPercussion},
        {"<clef><sign>G</sign><line>1</line></clef>", 0},
        {"<clef><sign>F</sign><line>5</line></clef>", 0},
        {"<clef><sign>g</sign><line>2</line></clef>", 0},
        {"<clef/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        CMusicXMLImport* importer = nullptr;
        ASSERT_TRUE(ImportDirect(OnePart(std::string("<measure><attributes>") + c.clef + "</attributes></measure>"),
                                 importer));
        const auto clefs = ChunksOf<CClefChunk>(MeasureAt(0, 0));
        const int created = static_cast<int>(clefs.size());
        if (c.type == 0) {
            // Only the clef a new staff starts with, if any.
            for (const CClefChunk* clef : clefs)
                EXPECT_EQ(clef->GetLogicalPos(), clefs.front()->GetLogicalPos());
            EXPECT_LE(created, 1);
        } else {
            ASSERT_GE(created, 1);
            EXPECT_EQ(static_cast<int>(clefs.back()->GetClefType()), c.type);
        }
    }
}

TEST_F(MusicXMLImportTest, ClefAfterBackupPastTheStartGoesToZero)
{
    const std::string xml = OnePart("<measure><attributes><divisions>1</divisions><time><beats>4</beats>"
                                    "<beat-type>4</beat-type></time></attributes>"
                                    "<forward><duration>2</duration></forward>"
                                    "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>"
                                    "<backup><duration>5</duration></backup>"
                                    "<attributes><clef><sign>C</sign><line>3</line></clef></attributes>"
                                    "</measure>");
    ImportWithoutLayout(xml);
    std::vector<std::pair<int, int>> clefs;
    for (const CClefChunk* clef : ChunksOf<CClefChunk>(MeasureAt(0, 0)))
        clefs.emplace_back(static_cast<int>(clef->GetClefType()), clef->GetLogicalPos());
    // T = 8192: the bass clef at 8192 x 2, the alto clef at 0.
    EXPECT_NE(std::find(clefs.begin(), clefs.end(), std::make_pair(int(kClefBass), 16384)), clefs.end());
    EXPECT_NE(std::find(clefs.begin(), clefs.end(), std::make_pair(int(kClefAlto), 0)), clefs.end());
}

TEST_F(MusicXMLImportTest, ForwardLeavesARestOnlyForAVoice)
{
    const std::string xml = OnePart("<measure><attributes><divisions>2</divisions><time><beats>4</beats>"
                                    "<beat-type>4</beat-type></time></attributes>"
                                    "<forward><duration>2</duration></forward>"
                                    "<forward><duration>3</duration><voice>2</voice></forward>"
                                    "<forward><duration>1</duration><voice>2</voice><staff>0</staff></forward>"
                                    "<forward><duration>1</duration><voice>1</voice></forward>"
                                    "</measure>");
    ImportWithoutLayout(xml);
    // T = 4096.  The first forward only moves to t = 2; the dotted quarter
    // rest stands at 4096 x 3 - 1; the forward on staff 0 is skipped; the
    // eighth at t = 5.  Hidden rests fill each voice up to its first rest,
    // so that the rests keep their onsets: a quarter in voice 2, a half and
    // an eighth in voice 1.
    std::vector<std::string> rests;
    for (const CVerticalEventChunk* event : ChunksOf<CVerticalEventChunk>(MeasureAt(0, 0)))
        for (int voice = 0; voice < 4; ++voice)
            if (const CDurationChunk* chunk = event->GetVoiceChunk(voice))
                if (chunk->GetType() == CRestChunk::kType)
                    rests.push_back(std::to_string(event->GetLogicalPos()) + " v" + std::to_string(voice) + " " +
                                    std::to_string(chunk->GetDuration()) + "." + std::to_string(chunk->GetNumDots()) +
                                    (chunk->IsHidden() ? " hidden" : ""));
    EXPECT_EQ(rests, (std::vector<std::string>{"4095 v0 3.0 hidden", "4095 v1 4.0 hidden", "12287 v1 4.1",
                                               "20479 v0 5.0 hidden", "24575 v0 5.0"}));
}

TEST_F(MusicXMLImportTest, StaffDetailsHideAndLineTheWholePart)
{
    const std::string xml = OnePart(
        "<measure><attributes><staves>2</staves></attributes></measure>"
        "<measure><attributes><staff-details number=\"2\" print-object=\"no\"><staff-lines>1</staff-lines>"
        "</staff-details></attributes></measure>"
        "<measure><harmony/></measure>"
        "<measure><attributes><staff-details print-object=\"yes\"><staff-lines>100000000</staff-lines>"
        "</staff-details></attributes></measure>"
        "<measure><attributes><staff-details print-object=\"maybe\"><staff-lines>2</staff-lines>"
        "</staff-details></attributes></measure>");
    ASSERT_TRUE(ImportThroughScore(xml));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
    const bool visible[] = {true, false, false, true, true};
    const int lines[] = {5, 1, 1, 6, 3};
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 5; ++system) {
            SCOPED_TRACE(std::to_string(staff) + "/" + std::to_string(system));
            EXPECT_EQ(MeasureAt(staff, system)->IsVisible(), visible[system]);
            EXPECT_EQ(MeasureAt(staff, system)->GetNumStaffLines(), lines[system]);
        }
}

TEST_F(MusicXMLImportTest, ChromaticTranspositionGoesToTheFirstStaffsVoices)
{
    const std::string xml = OnePart("<measure><attributes><staves>2</staves><transpose><diatonic>-1</diatonic>"
                                    "<chromatic>-2</chromatic></transpose></attributes></measure>"
                                    "<measure><attributes><transpose><chromatic>100</chromatic></transpose>"
                                    "</attributes></measure>");
    CMusicXMLImport* importer = nullptr;
    ASSERT_TRUE(ImportDirect(xml, importer));
    for (int voice = 0; voice < 4; ++voice) {
        // 100 would read as "none of its own": a file's value is limited.
        EXPECT_EQ(StaffInstrument(StaffAt(0), voice)->GetTransposition(), CMusicXMLImport::kMaxTransposition);
        EXPECT_FALSE(StaffInstrument(StaffAt(1), voice)->HasSpecialTransposition());
    }
}

TEST_F(MusicXMLImportTest, ImportRecordsNothingForUndo)
{
    const unsigned int before = m_doc.GetUndoManager().GetUndoStackLength();
    ASSERT_TRUE(ImportThroughScore(OnePart("<measure><attributes><staves>3</staves><key><fifths>1</fifths></key>"
                                           "</attributes></measure><measure/>")));
    EXPECT_EQ(m_doc.GetUndoManager().GetUndoStackLength(), before);
}

TEST_F(MusicXMLImportTest, FailedOpenKeepsTheDocumentsScore)
{
    ASSERT_TRUE(ImportThroughScore(OnePart("<measure/><measure/>")));
    CScore* before = Score();
    const std::vector<char> bytes = test::SaveBytes(*before);
    const int instruments = m_doc.GetInstrumentList().GetCount();
    std::vector<std::string> messages;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(1);
    });
    for (const std::string& xml : {std::string("<score-partwise><part"),
                                   std::string("<?xml version=\"1.0\"?><score-timewise/>")}) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(m_doc.OnOpenDocument(Write(xml, "broken.xml").c_str()), 0);
        EXPECT_EQ(Score(), before);
        EXPECT_EQ(test::SaveBytes(*Score()), bytes);
        EXPECT_EQ(m_doc.GetInstrumentList().GetCount(), instruments);
    }
}

// Every chunk of every measure on the logical axis of its measure.
void ExpectChunksInsideMeasures(const CSystemManager& manager)
{
    for (int staff = 0; staff < manager.GetNumOfStaffs(); ++staff)
        for (int system = 0; system < static_cast<int>(manager.GetNumOfSystems()); ++system) {
            const CMeasure* measure = manager.GetStaffRef(staff)->GetMeasure(system);
            ASSERT_NE(measure, nullptr);
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                EXPECT_GE(chunk->GetLogicalPos(), 0);
                EXPECT_LE(chunk->GetLogicalPos(), CMusicXMLImport::kMeasureWidth);
            }
        }
}

std::string ManyGraceNotes(int count)
{
    std::string notes;
    // The smallest grace note (the time goes to reading the file).
    notes.reserve(static_cast<std::size_t>(count) * 24);
    for (int i = 0; i < count; ++i)
        notes += "<note><grace/></note>";
    return notes + "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration></note>";
}

TEST_F(MusicXMLImportTest, HostileNumbersBuildBoundedScores)
{
    struct Case
    {
        const char* name;
        std::string measure;
    };
    std::string slurs;
    for (int number = 1; number <= 7; ++number)
        slurs += "<note><pitch><step>D</step><octave>4</octave></pitch><duration>1</duration><notations><slur "
                 "type=\"start\" number=\"" +
                 std::to_string(number) + "\"/></notations></note>";
    const std::vector<Case> cases = {
        {"staff 2000000000", "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                             "<staff>2000000000</staff></note><forward><duration>1</duration><voice>1</voice>"
                             "<staff>2000000000</staff></forward><direction><direction-type><dynamics><p/>"
                             "</dynamics></direction-type><staff>2000000000</staff></direction>"},
        {"staff 0", "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><staff>0</staff>"
                    "</note><forward><duration>1</duration><voice>1</voice><staff>0</staff></forward>"
                    "<direction><direction-type><wedge type=\"crescendo\"/></direction-type><staff>0</staff>"
                    "</direction><direction><direction-type><wedge type=\"stop\"/></direction-type>"
                    "<staff>-7</staff></direction>"},
        {"clef number 2000000000", "<attributes><clef number=\"2000000000\"><sign>G</sign><line>2</line></clef>"
                                   "<clef number=\"-3\"><sign>F</sign><line>4</line></clef></attributes>"},
        {"divisions 0", "<attributes><divisions>0</divisions></attributes><note><pitch><step>C</step>"
                        "<octave>4</octave></pitch><duration>4</duration></note>"
                        "<forward><duration>4</duration><voice>1</voice></forward>"},
        {"beats 0", "<attributes><divisions>1</divisions><time><beats>0</beats><beat-type>4</beat-type></time>"
                    "</attributes><forward><duration>1</duration><voice>1</voice></forward>"},
        {"negative backup", "<backup><duration>-2147483648</duration></backup><backup><duration>-5</duration>"
                            "</backup><forward><duration>1</duration><voice>1</voice></forward><attributes>"
                            "<clef><sign>F</sign><line>4</line></clef></attributes>"
                            "<backup><duration>2147483647</duration></backup><backup><duration>2147483647"
                            "</duration></backup><attributes><clef><sign>C</sign><line>3</line></clef>"
                            "</attributes><forward><duration>1</duration><voice>2</voice></forward>"},
        {"duration 2147483647", "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2147483647"
                                "</duration></note><forward><duration>2147483647</duration><voice>1</voice>"
                                "</forward><forward><duration>2147483647</duration><voice>1</voice></forward>"
                                "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>"
                                "<direction><direction-type><pedal type=\"start\"/></direction-type></direction>"},
        {"staves 100000000", "<attributes><staves>100000000</staves></attributes>"},
        {"times 100000000", "<barline location=\"right\"><repeat direction=\"backward\" times=\"100000000\"/>"
                            "</barline>"},
        {"staff-lines 100000000", "<attributes><staff-details><staff-lines>100000000</staff-lines>"
                                  "</staff-details></attributes>"},
        {"seven open slurs", slurs},
        {"100000 grace notes", ManyGraceNotes(100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The long case once, the others in two measures.
        const std::string second = c.measure.size() > 1000000 ? std::string("<harmony/>") : c.measure;
        const std::string xml = OnePart("<measure>" + c.measure + "</measure><measure>" + second + "</measure>");
        // The places as read (the long case only once, with the layout),
        // then after the layout.
        if (c.measure.size() <= 1000000) {
            ImportWithoutLayout(xml);
            EXPECT_LE(Manager()->GetNumOfStaffs(), CMusicXMLImport::kMaxStavesPerPart);
            ExpectChunksInsideMeasures(*Manager());
        }
        CMusicXMLImport* importer = nullptr;
        ASSERT_TRUE(ImportDirect(xml, importer));
        const CSystemManager& manager = *Manager();
        EXPECT_LE(manager.GetNumOfStaffs(), CMusicXMLImport::kMaxStavesPerPart);
        EXPECT_EQ(manager.GetNumOfSystems(), 2u);
        EXPECT_GT(importer->m_nTicksNum, 0);
        EXPECT_GT(importer->m_nTicksDen, 0);
        ExpectChunksInsideMeasures(manager);
        test::ExpectSoundGrid(*Score());
    }
}

TEST_F(MusicXMLImportTest, StaffNumbersAreCappedPerPart)
{
    CMusicXMLImport* importer = nullptr;
    ASSERT_TRUE(ImportDirect(OnePart("<measure><forward><duration>1</duration><voice>1</voice>"
                                     "<staff>2000000000</staff></forward></measure>"),
                             importer));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), CMusicXMLImport::kMaxStavesPerPart);
    // Filled from the lowest entry upward, each entry one staff in order.
    const auto& entries = importer->m_parts[0]->m_staves;
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(CMusicXMLImport::kMaxStavesPerPart));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_NE(entries[i], nullptr);
        EXPECT_EQ(entries[i]->m_pStaff, StaffAt(static_cast<int>(i)));
    }
    // The rest stands in the last staff.
    EXPECT_EQ(ChunksOf<CVerticalEventChunk>(MeasureAt(CMusicXMLImport::kMaxStavesPerPart - 1, 0)).size(), 1u);
}

TEST_F(MusicXMLImportTest, StavesAndSystemsOfOneImportAreBounded)
{
    std::string parts;
    std::string declarations;
    for (int p = 0; p < 6; ++p) {
        const std::string id = "P" + std::to_string(p);
        declarations += "<score-part id=\"" + id + "\"><part-name>" + id + "</part-name></score-part>";
        parts += "<part id=\"" + id + "\">";
        for (int m = 0; m < 12; ++m)
            parts += "<measure><attributes><staves>3</staves></attributes></measure>";
        parts += "</part>";
    }
    const std::string xml = Partwise("<part-list>" + declarations + "</part-list>" + parts);
    struct Case
    {
        int maxStaves, maxSystems;
        long long maxCells;
        int staves, systems;
    };
    const Case cases[] = {
        {1024, 20000, 400000, 18, 12},
        {10, 20000, 400000, 10, 12},
        {1024, 5, 400000, 18, 5},
        {1024, 20000, 60, 5, 12},  // the first part's staves take the cells, then systems stop growing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxStaves) + " " + std::to_string(c.maxSystems) + " " +
                     std::to_string(c.maxCells));
        auto* score = new CScore;
        m_doc.SetScore(score);
        CScoreOperator op(&m_doc, nullptr, &score->GetIDGenerator());
        op.m_pOverrideScore = score;
        CMusicXMLImport importer(score, nullptr);
        importer.SetLimits(c.maxStaves, c.maxSystems, c.maxCells);
        ASSERT_TRUE(importer.Import(&op, CString(Write(xml).c_str())));
        EXPECT_LE(Manager()->GetNumOfStaffs(), c.maxStaves);
        EXPECT_LE(static_cast<int>(Manager()->GetNumOfSystems()), c.maxSystems);
        EXPECT_LE(static_cast<long long>(Manager()->GetNumOfStaffs()) *
                      static_cast<long long>(Manager()->GetNumOfSystems()),
                  std::max<long long>(c.maxCells, 1));
        if (c.maxCells >= 400000) {
            EXPECT_EQ(Manager()->GetNumOfStaffs(), c.staves);
            EXPECT_EQ(static_cast<int>(Manager()->GetNumOfSystems()), c.systems);
        }
        test::ExpectSoundGrid(*Score());
    }
}

} // namespace
} // namespace qn
