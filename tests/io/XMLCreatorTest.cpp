// The XML writer: layout and escaping byte for byte, and its output read
// back by the XML reader.
#include "IO/XML/QNXmlDocument.h"
#include "IO/XML/XMLCreator.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

std::string Output(const CXMLCreator& writer)
{
    return std::string(writer.GetBytes(), static_cast<std::size_t>(writer.GetLength()));
}

std::string CreatedText(const CString& s)
{
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

const char kDocumentType[] =
    "score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" "
    "\"http://www.musicxml.org/dtds/partwise.dtd\"";

void WriteSmallDocument(CXMLCreator& w)
{
    w.Initialize(false);
    w.AddDTD(kDocumentType);
    w.StartElement("score-partwise", false, true);
    w.AddAttribute("version", CString("2.0"));
    w.FinishAttributeSection();
    w.StartElement("part-list", false, false);
    w.StartElement("score-part", false, true);
    w.AddAttribute("id", CString("P1"));
    w.FinishAttributeSection();
    w.AddSimpleElement("part-name", CString("Piano & Voice"));
    w.FinishElement();
    w.FinishElement();
    w.AddSeparator();
    w.StartElement("part", false, true);
    w.AddAttribute("id", CString("P1"));
    w.FinishAttributeSection();
    w.StartElement("measure", false, true);
    w.AddAttribute("number", 1);
    w.AddAttribute("width", 180.25);
    w.FinishAttributeSection();
    w.StartElement("note", false, true);
    w.AddAttribute("default-y", 12.5);
    w.AddAttribute("color", 0x000080FFu);
    w.FinishAttributeSection();
    w.StartElement("rest", true, false);
    w.AddSimpleElement("duration", 3);
    w.AddSimpleElement("alter", -0.5);
    w.FinishElement();
    w.AddSimpleElement("words", CString("Allegro\n\"x\" <y> & 'z' \xC3\xA9 \xF0\x9D\x84\x9E"));
    w.FinishElement();
    w.FinishElement();
    w.FinishElement();
}

const char kSmallDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" "
    "\"http://www.musicxml.org/dtds/partwise.dtd\">\r\n"
    "\r\n"
    "<score-partwise version=\"2.0\">\r\n"
    "\t<part-list>\r\n"
    "\t\t<score-part id=\"P1\">\r\n"
    "\t\t\t<part-name>Piano &amp; Voice</part-name>\r\n"
    "\t\t</score-part>\r\n"
    "\t</part-list><!--\r\n"
    "===========================================================\r\n"
    "-->\r\n"
    "\r\n"
    "\t<part id=\"P1\">\r\n"
    "\t\t<measure number=\"1\" width=\"180.2500\">\r\n"
    "\t\t\t<note default-y=\"12.5000\" color=\"#FF8000\">\r\n"
    "\t\t\t\t<rest/>\r\n"
    "\t\t\t\t<duration>3</duration>\r\n"
    "\t\t\t\t<alter>-0.50</alter>\r\n"
    "\t\t\t</note>\r\n"
    "\t\t\t<words>Allegro&#xd;&quot;x&quot; &lt;y&gt; &amp; &apos;z&apos; \xC3\xA9 \xF0\x9D\x84\x9E</words>\r\n"
    "\t\t</measure>\r\n"
    "\t</part>\r\n"
    "</score-partwise>";

TEST(XMLCreator, SmallDocumentMatchesItsFixtureByteForByte)
{
    CXMLCreator writer;
    WriteSmallDocument(writer);
    EXPECT_EQ(Output(writer), std::string(kSmallDocument));
    EXPECT_EQ(writer.GetDepth(), 0);
}

// One element of the expected tree: name, attributes, and the text of a
// leaf (containers hold only the white space of the layout).
struct Node
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Node> children;
};

void ExpectSameTree(const CQNXmlElement* element, const Node& expected)
{
    ASSERT_NE(element, nullptr) << expected.name;
    EXPECT_EQ(CreatedText(element->m_strName), expected.name);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const CQNXmlAttribute* a = element->m_pFirstAttribute; a != nullptr; a = a->m_pNextAttribute)
        attributes.emplace_back(CreatedText(a->m_strName), CreatedText(a->m_strValue));
    EXPECT_EQ(attributes, expected.attributes) << expected.name;
    if (expected.children.empty())
        EXPECT_EQ(CreatedText(element->m_strText), expected.text) << expected.name;
    else
        EXPECT_EQ(CreatedText(element->m_strText).find_first_not_of("\r\n\t"), std::string::npos) << expected.name;
    ASSERT_EQ(element->m_nChildCount, static_cast<int>(expected.children.size())) << expected.name;
    const CQNXmlElement* child = element->m_pFirstChild;
    for (const Node& node : expected.children) {
        ExpectSameTree(child, node);
        child = child->m_pNextSibling;
    }
}

const Node kSmallTree = {
    "score-partwise", {{"version", "2.0"}}, "", {
        {"part-list", {}, "", {
            {"score-part", {{"id", "P1"}}, "", {
                {"part-name", {}, "Piano & Voice", {}},
            }},
        }},
        {"part", {{"id", "P1"}}, "", {
            {"measure", {{"number", "1"}, {"width", "180.2500"}}, "", {
                {"note", {{"default-y", "12.5000"}, {"color", "#FF8000"}}, "", {
                    {"rest", {}, "", {}},
                    {"duration", {}, "3", {}},
                    {"alter", {}, "-0.50", {}},
                }},
                // The writer stores a line feed as a carriage-return reference.
                {"words", {}, "Allegro\r\"x\" <y> & 'z' \xC3\xA9 \xF0\x9D\x84\x9E", {}},
            }},
        }},
    }};

TEST(XMLCreator, SmallDocumentIsReadBackIntoTheSameTree)
{
    CXMLCreator writer;
    WriteSmallDocument(writer);
    CQNXmlDocument document;
    ASSERT_TRUE(document.ParseBytes(writer.GetBytes(), writer.GetLength()))
        << document.GetErrorString().GetString() << " at " << document.GetErrorLine() << ":"
        << document.GetErrorColumn();
    ExpectSameTree(document.m_pRoot, kSmallTree);
}

TEST(XMLCreator, SavedFileHoldsTheDocumentAndParses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part1.xml"));
    CXMLCreator writer;
    WriteSmallDocument(writer);
    ASSERT_TRUE(writer.SaveToFile(CString(path.toUtf8().constData())));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), std::string(kSmallDocument));

    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(CString(path.toUtf8().constData())));
    ExpectSameTree(document.m_pRoot, kSmallTree);
}

TEST(XMLCreator, FailedSaveLeavesNothingBehind)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("taken"));
    CXMLCreator writer;
    WriteSmallDocument(writer);
    EXPECT_FALSE(writer.SaveToFile(CString(dir.filePath(QStringLiteral("taken")).toUtf8().constData())));
    EXPECT_FALSE(writer.SaveToFile(CString(dir.filePath(QStringLiteral("no/such/dir.xml")).toUtf8().constData())));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Single calls and what they append.
TEST(XMLCreator, PiecesAreWrittenInTheirFixedFormats)
{
    struct Case { const char* name; std::function<void(CXMLCreator&)> write; std::string bytes; };
    const Case cases[] = {
        {"declaration, not standalone", [](CXMLCreator& w) { w.Initialize(false); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"},
        {"declaration, standalone", [](CXMLCreator& w) { w.Initialize(true); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"},
        {"document type", [](CXMLCreator& w) { w.AddDTD("x"); }, "<!DOCTYPE x>\r\n"},
        {"double attribute", [](CXMLCreator& w) {
             w.StartElement("note", false, true);
             w.AddAttribute("default-y", 12.5);
             w.FinishAttributeSection();
         }, "\r\n<note default-y=\"12.5000\">"},
        {"negative and rounded doubles", [](CXMLCreator& w) {
             w.StartElement("n", true, true);
             w.AddAttribute("a", -0.00004);
             w.AddAttribute("b", 2.71828);
             w.FinishAttributeSection();
         }, "\r\n<n a=\"-0.0000\" b=\"2.7183\"/>"},
        {"simple element two levels down", [](CXMLCreator& w) {
             w.StartElement("a", false, false);
             w.StartElement("b", false, false);
             w.AddSimpleElement("duration", 3);
         }, "\r\n<a>\r\n\t<b>\r\n\t\t<duration>3</duration>"},
        {"double text", [](CXMLCreator& w) { w.AddSimpleElement("alter", -0.5); }, "\r\n<alter>-0.50</alter>"},
        {"escaped text", [](CXMLCreator& w) { w.AddText(CString("A&B<C>")); }, "A&amp;B&lt;C&gt;"},
        {"line feed", [](CXMLCreator& w) { w.AddText(CString("a\nb")); }, "a&#xd;b"},
        {"escaped attribute", [](CXMLCreator& w) {
             w.StartElement("e", true, true);
             w.AddAttribute("t", CString("'<\"&>'"));
             w.FinishAttributeSection();
         }, "\r\n<e t=\"&apos;&lt;&quot;&amp;&gt;&apos;\"/>"},
        {"two-byte character", [](CXMLCreator& w) { w.AddTextCharacter(0xE9); }, "\xC3\xA9"},
        {"three-byte character", [](CXMLCreator& w) { w.AddTextCharacter(0x266F); }, "\xE2\x99\xAF"},
        {"four-byte character", [](CXMLCreator& w) { w.AddTextCharacter(0x1D11E); }, "\xF0\x9D\x84\x9E"},
        {"integer text", [](CXMLCreator& w) { w.AddText(-42); }, "-42"},
        {"empty element then a sibling", [](CXMLCreator& w) {
             w.StartElement("a", false, false);
             w.StartElement("rest", true, false);
             w.AddSimpleElement("b", CString("x"));
             w.FinishElement();
         }, "\r\n<a>\r\n\t<rest/>\r\n\t<b>x</b>\r\n</a>"},
        {"colour", [](CXMLCreator& w) {
             w.StartElement("c", true, true);
             w.AddAttribute("color", 0x000080FFu);
             w.AddAttribute("other", 0x00123456u);
             w.FinishAttributeSection();
         }, "\r\n<c color=\"#FF8000\" other=\"#563412\"/>"},
        {"separator", [](CXMLCreator& w) { w.AddSeparator(); },
         "<!--\r\n===========================================================\r\n-->\r\n"},
        {"raw bytes", [](CXMLCreator& w) { w.PushToBuffer("<&>", 3); }, "<&>"},
    };
    for (const Case& c : cases) {
        CXMLCreator writer;
        c.write(writer);
        EXPECT_EQ(Output(writer), c.bytes) << c.name;
    }
}

// Characters an XML file cannot carry would make the whole export
// unreadable; they are left out.
TEST(XMLCreator, CharactersXmlCannotCarryAreLeftOut)
{
    CXMLCreator writer;
    writer.AddText(CString("a\x01" "b\x1F" "c\td\re"));
    for (wchar_t c : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xFFFE), static_cast<wchar_t>(0x110000),
                      static_cast<wchar_t>(0x200000)})
        writer.AddTextCharacter(c);
    EXPECT_EQ(Output(writer), "abc\td\re");
}

TEST(XMLCreator, ElementClosedWithItsStartTagOpenStillGetsItsBracket)
{
    CXMLCreator writer;
    writer.StartElement("a", false, true);
    writer.AddAttribute("x", 1);
    writer.FinishElement();
    writer.StartElement("b", true, true);
    writer.FinishElement();
    writer.FinishElement();  // nothing open: ignored
    EXPECT_EQ(Output(writer), "\r\n<a x=\"1\"></a>\r\n<b/>");
}

TEST(XMLCreator, BufferGrowsByThePieceOrTheStepWhicheverIsLarger)
{
    CXMLCreator writer;
    EXPECT_EQ(writer.GetCapacity(), 10240);
    const std::string big(20000, 'x');
    writer.PushToBuffer(big.data(), 20000);
    EXPECT_EQ(writer.GetCapacity(), 30240);
    writer.PushToBuffer(big.data(), 10239);  // 30239 bytes: still fits
    EXPECT_EQ(writer.GetCapacity(), 30240);
    writer.PushToBuffer("y", 1);              // would fill it: grows
    EXPECT_EQ(writer.GetCapacity(), 40480);
    EXPECT_EQ(writer.GetLength(), 30240);
    EXPECT_EQ(Output(writer), std::string(30239, 'x') + "y");
}

} // namespace
} // namespace qn
