// An imported MusicXML score is numbered as a load of its own file numbers
// it: import, save, load and save again write the same bytes, and so does
// every later load.  Also the renumbering in file order on its own.
#include "MusicXMLImportTestSupport.h"
#include "MusicXMLSuiteSupport.h"

#include "../../score/Structure/StructureTestSupport.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/NoteChunk.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

// The records after the score's own one, as "code:id" in file order, read
// from the bytes by their lengths (files under 64 KiB: the score record's
// length is exact there).
std::vector<std::string> Records(const std::vector<char>& bytes)
{
    auto number = [&bytes](std::size_t at, int size) {
        unsigned value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::vector<std::string> records;
    std::size_t at = 6;  // past the magic and the version
    while (at + kENFRecordHeaderLength <= bytes.size()) {
        const unsigned length = number(at + 4, 2);
        records.push_back(std::string(bytes.data() + at, 4) + ":" + std::to_string(number(at + 6, 4)));
        if (length == 0)
            break;
        at += length;
    }
    return records;
}

// Imports the file through the score's own loading function into a new
// score of the document.
bool ImportFile(CQuillatone4Doc& doc, const QString& path)
{
    CSyncProgressScope sync;
    auto* score = new CScore;
    doc.SetScore(score);
    return CreateScoreFromMusicXML(score, &doc, CString(QFile::encodeName(path).constData()));
}

class MusicXMLImportReloadTest : public ::testing::Test
{
protected:
    QString Write(const std::string& xml, const char* name = "score.xml")
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.data(), static_cast<qint64>(xml.size()));
        return path;
    }

    // Imports the score into the document and lists its objects.
    CScore& ImportListed(CQuillatone4Doc& doc, const std::string& xml, CScoreObjectList& objects)
    {
        EXPECT_TRUE(ImportFile(doc, Write(xml)));
        CScore& score = *doc.GetScore();
        score.AddToList(objects);
        return score;
    }

    QTemporaryDir m_dir;
};

// Notes with two voices on a grand staff, a key and a time signature.
std::string PianoXml()
{
    return test::XmlPartwise(
        "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure><attributes><divisions>1</divisions><key><fifths>-3</fifths></key><time>"
        "<beats>3</beats><beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign>"
        "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
        test::XmlNote("E", 5, "<voice>1</voice><staff>1</staff>") +
        test::XmlNote("G", 5, "<voice>1</voice><staff>1</staff>") +
        test::XmlNote("B", 5, "<voice>1</voice><staff>1</staff>") +
        "<backup><duration>3</duration></backup>" +
        test::XmlNote("C", 3, "<voice>5</voice><staff>2</staff>") + "<forward><duration>2</duration>"
        "<voice>5</voice><staff>2</staff></forward></measure><measure>" +
        test::XmlNote("F", 5, "<voice>1</voice><staff>1</staff>") + "</measure></part>");
}

// Two parts, the second with fewer measures than the first.
std::string TwoPartsXml()
{
    return test::XmlPartwise(
        "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>Cello</part-name></score-part></part-list>"
        "<part id=\"P1\"><measure>" +
        test::XmlFourFour() + test::XmlNote("A", 4) + test::XmlNote("B", 4) +
        "</measure><measure/><measure>" + test::XmlNote("C", 5) + "</measure></part>"
        "<part id=\"P2\"><measure><attributes><clef><sign>F</sign><line>4</line></clef></attributes>" +
        test::XmlNote("D", 3) + "</measure></part>");
}

// Spanning symbols: a beam, a slur, a tie across the barline and a wedge.
std::string SpansXml()
{
    const auto eighth = [](const char* step, const std::string& more) {
        return std::string("<note><pitch><step>") + step +
               "</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>" + more + "</note>";
    };
    return test::XmlOnePart(
        "<measure><attributes><divisions>2</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>"
        "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>" +
        eighth("C", "<beam number=\"1\">begin</beam><notations><slur type=\"start\" number=\"1\"/></notations>") +
        eighth("D", "<beam number=\"1\">end</beam><notations><slur type=\"stop\" number=\"1\"/></notations>") +
        "<note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><tie type=\"start\"/>"
        "<type>quarter</type><notations><tied type=\"start\"/></notations></note>"
        "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction></measure><measure>"
        "<note><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><tie type=\"stop\"/>"
        "<type>half</type><notations><tied type=\"stop\"/></notations></note></measure>");
}

// One note in 4/4 on a treble staff.
std::string OneNoteXml()
{
    return test::XmlOnePart("<measure>" + test::XmlFourFour() + test::XmlNote("C", 4) + "</measure>");
}

TEST_F(MusicXMLImportReloadTest, SmallScoreHasTheIdentifiersOfItsFileInFileOrder)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(ImportFile(doc, Write(OneNoteXml())));
    const std::vector<char> saved = test::SaveBytes(*doc.GetScore());
    // The staff-name chunk is there from the start; the objects count up
    // from 1 in the order of their records, the score keeping 0.
    const std::vector<std::string> expected = {"scor:0", "part:1", "staf:2", "brln:3", "syst:4", "meas:5",  "clef:6",
                                               "meta:7", "vert:8", "stem:9", "note:10", "tmsg:11", "brln:12"};
    EXPECT_EQ(Records(saved), expected);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 12u);
    // The next new object follows the last one.
    EXPECT_EQ(doc.GetScoreOperator().GetNewID(), 13u);
}

TEST_F(MusicXMLImportReloadTest, ImportSaveLoadSaveWritesTheSameBytes)
{
    const struct
    {
        const char* name;
        std::string xml;
    } cases[] = {
        {"one note", OneNoteXml()},
        {"piano", PianoXml()},
        {"two parts", TwoPartsXml()},
        {"spans", SpansXml()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuillatone4Doc imported;
        ASSERT_TRUE(ImportFile(imported, Write(c.xml)));
        const std::vector<char> first = test::SaveBytes(*imported.GetScore());
        CQuillatone4Doc loaded;
        ASSERT_TRUE(test::LoadScore(loaded, first).loaded);
        const std::vector<char> second = test::SaveBytes(*loaded.GetScore());
        EXPECT_EQ(Records(second), Records(first));
        EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
        // Both documents hand out the same next identifier.
        EXPECT_EQ(loaded.GetIdGenerator().m_nLastID, imported.GetIdGenerator().m_nLastID);
        CQuillatone4Doc again;
        ASSERT_TRUE(test::LoadScore(again, second).loaded);
        const std::vector<char> third = test::SaveBytes(*again.GetScore());
        EXPECT_TRUE(third == second) << test::FirstDifference(second, third);
    }
}

TEST_F(MusicXMLImportReloadTest, SpanningSymbolsAreInTheFile)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(ImportFile(doc, Write(SpansXml())));
    std::set<std::string> codes;
    for (const std::string& record : Records(test::SaveBytes(*doc.GetScore())))
        codes.insert(record.substr(0, 4));
    // The round trip above covers the records of the symbols that span.
    for (const char* code : {"bea-", "slu-", "tie-", "dyn-"})
        EXPECT_EQ(codes.count(code), 1u) << code;
}

TEST_F(MusicXMLImportReloadTest, DocumentWithIdentifiersHandedOutNumbersFromItsCounter)
{
    // A load into a document whose counter stands at 100 numbers from 101;
    // an import into such a document does the same.
    CQuillatone4Doc imported;
    imported.GetIdGenerator().m_nLastID = 100;
    ASSERT_TRUE(ImportFile(imported, Write(OneNoteXml())));
    const std::vector<char> first = test::SaveBytes(*imported.GetScore());
    const std::vector<std::string> records = Records(first);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[1], "part:101");
    EXPECT_EQ(records.back(), "brln:112");
    EXPECT_EQ(imported.GetIdGenerator().m_nLastID, 112u);
    CQuillatone4Doc loaded;
    loaded.GetIdGenerator().m_nLastID = 100;
    ASSERT_TRUE(test::LoadScore(loaded, first).loaded);
    const std::vector<char> second = test::SaveBytes(*loaded.GetScore());
    EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
}

TEST_F(MusicXMLImportReloadTest, OpenedXmlAndItsSavedFileOpenToTheSameBytes)
{
    // The application's road: the document opens the MusicXML file, the
    // score is saved, and the saved file opens in another document.
    std::vector<std::string> messages;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(1);
    });
    CSyncProgressScope sync;
    CQuillatone4Doc xmlDoc;
    ASSERT_EQ(xmlDoc.OnOpenDocument(QFile::encodeName(Write(PianoXml())).constData()), 1);
    const std::vector<char> first = test::SaveBytes(*xmlDoc.GetScore());
    const QString enf = m_dir.filePath(QStringLiteral("score.enf"));
    {
        QFile file(enf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(first.data(), static_cast<qint64>(first.size()));
    }
    CQuillatone4Doc enfDoc;
    ASSERT_EQ(enfDoc.OnOpenDocument(QFile::encodeName(enf).constData()), 1);
    const std::vector<char> second = test::SaveBytes(*enfDoc.GetScore());
    EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MusicXMLImportReloadTest, RenumberingKeepsAScoreWhoseIdentifiersRepeat)
{
    CQuillatone4Doc doc;
    CScoreObjectList objects;
    CScore& score = ImportListed(doc, PianoXml(), objects);
    ASSERT_GE(objects.size(), 2u);
    // Two objects under one identifier: the records cannot be told apart.
    (*std::next(objects.begin()))->SetID((*objects.begin())->GetID());
    const std::vector<char> before = test::SaveBytes(score);
    const uint32_t counter = doc.GetIdGenerator().m_nLastID;
    score.RenumberInFileOrder(0);
    EXPECT_TRUE(test::SaveBytes(score) == before);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, counter);
}

TEST_F(MusicXMLImportReloadTest, RenumberingPutsANewObjectInItsRecordsPlace)
{
    // A note added after the import takes the next identifier, which its
    // record's place contradicts; renumbering from 0 gives the numbers of a
    // load of the file.
    CQuillatone4Doc doc;
    CScoreObjectList objects;
    CScore& score = ImportListed(doc, OneNoteXml(), objects);
    CNoteChunk* note = nullptr;
    for (CScoreObject* object : objects)
        if (note == nullptr)
            note = dynamic_cast<CNoteChunk*>(object);
    ASSERT_NE(note, nullptr);
    note->SetID(doc.GetScoreOperator().GetNewID());
    const std::vector<char> edited = test::SaveBytes(score);
    CQuillatone4Doc loaded;
    ASSERT_TRUE(test::LoadScore(loaded, edited).loaded);
    const std::vector<char> reloaded = test::SaveBytes(*loaded.GetScore());
    ASSERT_FALSE(reloaded == edited);
    score.RenumberInFileOrder(0);
    EXPECT_TRUE(test::SaveBytes(score) == reloaded) << test::FirstDifference(reloaded, test::SaveBytes(score));
    EXPECT_EQ(note->GetID(), 10u);
}

TEST(MusicXMLSuiteReload, EveryImportedFileSavesLoadsAndSavesTheSameBytes)
{
    const QDir folder = test::MusicXMLSuiteFolder();
    const QStringList files = test::MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << folder.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        CQuillatone4Doc imported;
        if (!ImportFile(imported, folder.absoluteFilePath(name)))
            continue;
        const std::vector<char> first = test::SaveBytes(*imported.GetScore());
        CQuillatone4Doc loaded;
        ASSERT_TRUE(test::LoadScore(loaded, first).loaded);
        const std::vector<char> second = test::SaveBytes(*loaded.GetScore());
        EXPECT_TRUE(second == first) << test::FirstDifference(first, second);
        CQuillatone4Doc again;
        ASSERT_TRUE(test::LoadScore(again, second).loaded);
        EXPECT_TRUE(test::SaveBytes(*again.GetScore()) == second);
    }
}

} // namespace
} // namespace qn
