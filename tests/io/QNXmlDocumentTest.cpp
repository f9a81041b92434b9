// Reading XML into the element tree, and refusing what is malformed or
// hostile with a message, line and column.
#include "IO/XML/QNXmlDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>

namespace qn {
namespace {

bool ParseText(CQNXmlDocument& document, const std::string& xml)
{
    return document.ParseBytes(xml.data(), static_cast<long long>(xml.size()));
}

std::string Text(const CString& s)
{
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

TEST(QNXmlDocument, ChildrenAndSiblingsKeepDocumentOrder)
{
    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(":/io-tests/small.xml")) << document.GetErrorString().GetString();
    const CQNXmlElement* root = document.m_pRoot;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_strName, "score-partwise");
    EXPECT_EQ(root->m_pParent, nullptr);
    ASSERT_EQ(root->m_nChildCount, 3);
    const CQNXmlElement* first = root->m_pFirstChild;
    const CQNXmlElement* middle = first->m_pNextSibling;
    const CQNXmlElement* last = middle->m_pNextSibling;
    EXPECT_EQ(last, root->m_pLastChild);
    EXPECT_EQ(last->m_pNextSibling, nullptr);
    EXPECT_EQ(last->m_pPrevSibling, middle);
    EXPECT_EQ(middle->m_pPrevSibling, first);
    EXPECT_EQ(first->m_pPrevSibling, nullptr);
    EXPECT_EQ(first->m_strName, "part-list");
    EXPECT_EQ(middle->m_pParent, root);
    EXPECT_EQ(Text(last->m_strText), "text");
    EXPECT_EQ(middle->m_nChildCount, 0);
    EXPECT_TRUE(middle->m_strText.IsEmpty());
    EXPECT_TRUE(document.GetErrorString().IsEmpty());
}

TEST(QNXmlDocument, ReferencesArriveAsTheCharactersTheyStandFor)
{
    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(":/io-tests/small.xml"));
    const CQNXmlElement* name = document.m_pRoot->m_pFirstChild->m_pFirstChild->m_pFirstChild;
    EXPECT_EQ(name->m_strName, "part-name");
    EXPECT_EQ(Text(name->m_strText), "Fl\xC3\xBCte & <Oboe>");
}

TEST(QNXmlDocument, TextHoldsTheWhiteSpaceAroundChildren)
{
    CQNXmlDocument document;
    ASSERT_TRUE(ParseText(document, "<a>\n  <b>x</b>  y\r\n</a>"));
    EXPECT_EQ(Text(document.m_pRoot->m_strText), "\n    y\n");
    EXPECT_EQ(Text(document.m_pRoot->m_pFirstChild->m_strText), "x");
}

TEST(QNXmlDocument, AttributesInOrderAndLookedUpByExactName)
{
    CQNXmlDocument document;
    ASSERT_TRUE(ParseText(document, "<note type=\"quarter\" number=\"7\" number2=\"&quot;\"/>"));
    const CQNXmlElement* note = document.m_pRoot;
    CString value = "unchanged";
    EXPECT_TRUE(note->Attribute("number", value));
    EXPECT_EQ(value, "7");
    value = "unchanged";
    EXPECT_FALSE(note->Attribute("Number", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(note->Attribute("number2", value));
    EXPECT_EQ(value, "\"");

    const CQNXmlAttribute* type = note->m_pFirstAttribute;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_strName, "type");
    EXPECT_EQ(type->m_pElement, note);
    EXPECT_EQ(type->m_pPrevAttribute, nullptr);
    EXPECT_EQ(type->m_pNextAttribute->m_pNextAttribute, note->m_pLastAttribute);
    EXPECT_EQ(note->m_pLastAttribute->m_pPrevAttribute, type->m_pNextAttribute);
    EXPECT_EQ(document.GetNodeCount(), 4);
}

TEST(QNXmlDocument, DeclaredEncodingIsDeliveredAsUtf8)
{
    CQNXmlDocument document;
    ASSERT_TRUE(ParseText(document, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w a=\"\xE9\">\xE8</w>"));
    EXPECT_EQ(Text(document.m_pRoot->m_strText), "\xC3\xA8");
    CString value;
    EXPECT_TRUE(document.m_pRoot->Attribute("a", value));
    EXPECT_EQ(Text(value), "\xC3\xA9");
}

TEST(QNXmlDocument, Utf8ToASCIReplacesInAFixedOrder)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"a &lt;b&gt; &amp; c", "a <b> & c"},
        {"&amp;lt;", "&lt;"},        // "&lt;" has been replaced before "&amp;" makes one
        {"&amp;quot;", "\""},        // "&quot;" is replaced after "&amp;"
        {"&apos;x&apos;&#xd;", "'x'\n"},
        {"no references", "no references"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CQNXmlBase::Utf8ToASCI(c.in)), c.out) << c.in;
}

TEST(QNXmlDocument, MalformedFilesFailWithPositionAndLeaveNoTree)
{
    struct Case { const char* name; std::string xml; int line; int column; };
    const Case cases[] = {
        {"ends inside an element", "<a>\n  <b>text</b>\n", 3, 1},
        {"mismatched end tag", "<a>\n<b></c></a>", 2, 6},
        {"second root element", "<a/>\n<b/>", 2, 1},
        {"invalid character", "<a>\x01</a>", 1, 4},
        {"undefined entity", "<a>&nope;</a>", 1, 4},
        {"unquoted attribute", "<a x=1/>", 1, 6},
        {"no element at all", "", 1, 1},
        {"malformed UTF-8", "<a>\xFF</a>", 1, 4},
    };
    for (const Case& c : cases) {
        CQNXmlDocument document;
        EXPECT_FALSE(ParseText(document, c.xml)) << c.name;
        EXPECT_EQ(document.m_pRoot, nullptr) << c.name;
        EXPECT_EQ(document.GetNodeCount(), 0) << c.name;
        EXPECT_FALSE(document.GetErrorString().IsEmpty()) << c.name;
        EXPECT_EQ(document.GetErrorLine(), c.line) << c.name;
        EXPECT_EQ(document.GetErrorColumn(), c.column) << c.name;
    }
}

TEST(QNXmlDocument, BillionLaughsIsRefused)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    xml += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        const std::string prev = "&lol" + std::to_string(i - 1) + ";";
        std::string value;
        for (int k = 0; k < 10; ++k)
            value += prev;
        xml += "<!ENTITY lol" + std::to_string(i) + " \"" + value + "\">\n";
    }
    xml += "]>\n<lolz>&lol9;</lolz>\n";
    CQNXmlDocument document;
    EXPECT_FALSE(ParseText(document, xml));
    EXPECT_EQ(document.m_pRoot, nullptr);
    EXPECT_NE(std::string(document.GetErrorString()).find("amplification"), std::string::npos)
        << document.GetErrorString().GetString();
}

TEST(QNXmlDocument, DeepNestingIsRefused)
{
    std::string xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    CQNXmlDocument document;
    EXPECT_FALSE(ParseText(document, xml));
    EXPECT_EQ(document.GetNodeCount(), 0);
    EXPECT_EQ(document.GetErrorString(), "elements nested too deeply");
    EXPECT_EQ(document.GetErrorLine(), 1);
    EXPECT_EQ(document.GetErrorColumn(), 3 * CQNXmlDocument::kMaxDepth + 1);
}

TEST(QNXmlDocument, NestingUpToTheLimitIsRead)
{
    std::string xml;
    for (int i = 0; i < CQNXmlDocument::kMaxDepth; ++i)
        xml += "<a>";
    for (int i = 0; i < CQNXmlDocument::kMaxDepth; ++i)
        xml += "</a>";
    CQNXmlDocument document;
    EXPECT_TRUE(ParseText(document, xml));
    EXPECT_EQ(document.GetNodeCount(), CQNXmlDocument::kMaxDepth);
}

TEST(QNXmlDocument, TooManyNodesAreRefused)
{
    CQNXmlDocument document;
    document.SetLimits(CQNXmlDocument::kMaxDepth, 10);
    EXPECT_TRUE(ParseText(document, "<r><a x=\"1\"/><a/><a/><a/><a/><a/><a/><a/></r>"));
    EXPECT_FALSE(ParseText(document, "<r><a x=\"1\"/><a/><a/><a/><a/><a/><a/><a/><a/></r>"));
    EXPECT_EQ(document.GetErrorString(), "too many elements and attributes");
    EXPECT_EQ(document.GetNodeCount(), 0);
}

// Elements that entities expand into count too.
TEST(QNXmlDocument, NodeLimitCountsEntityExpansions)
{
    CQNXmlDocument document;
    document.SetLimits(CQNXmlDocument::kMaxDepth, 100);
    EXPECT_FALSE(ParseText(document, "<!DOCTYPE r [<!ENTITY e \"<a/><a/><a/><a/><a/><a/><a/><a/><a/><a/>\">\n"
                                     "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><r>&f;</r>"));
    EXPECT_EQ(document.GetErrorString(), "too many elements and attributes");
}

TEST(QNXmlDocument, ExternalEntitiesAndDocumentTypesAreNeverRead)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TOP SECRET");
    }
    const std::string url = "file://" + secret.toStdString();
    const std::string xml = "<!DOCTYPE r SYSTEM \"" + url + "\" [<!ENTITY x SYSTEM \"" + url + "\">]>"
                            "<r>before&x;after</r>";
    CQNXmlDocument document;
    ASSERT_TRUE(ParseText(document, xml)) << document.GetErrorString().GetString();
    EXPECT_EQ(Text(document.m_pRoot->m_strText), "beforeafter");
}

TEST(QNXmlDocument, FileLargerThanOneReadBlockIsReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xml"));
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "abc&amp;";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<r><t>" + text + "</t><u/></r>").c_str());
    }
    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(CString(path.toUtf8().constData())));
    const CQNXmlElement* t = document.m_pRoot->m_pFirstChild;
    EXPECT_EQ(t->m_strText.GetLength(), 30000 * 4);
    EXPECT_EQ(Text(t->m_strText).substr(0, 8), "abc&abc&");
    EXPECT_EQ(document.m_pRoot->m_nChildCount, 2);
}

TEST(QNXmlDocument, AFileWhoseNameIsNotUtf8IsRead)
{
    test::BytesDir folder;
    folder.Write("partie \xE9.musicxml", "<score-partwise><part id=\"P1\"/></score-partwise>");
    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(CString(folder.FilePath("partie \xE9.musicxml").c_str())))
        << document.GetErrorString().GetString();
    EXPECT_EQ(document.m_pRoot->m_nChildCount, 1);
}

TEST(QNXmlDocument, MissingFileFails)
{
    CQNXmlDocument document;
    EXPECT_FALSE(document.Parse("/nonexistent/folder/score.xml"));
    EXPECT_EQ(document.m_pRoot, nullptr);
    EXPECT_FALSE(document.GetErrorString().IsEmpty());
}

TEST(QNXmlDocument, ANewParseReplacesTheOldTree)
{
    CQNXmlDocument document;
    ASSERT_TRUE(ParseText(document, "<a><b/><c/></a>"));
    ASSERT_TRUE(ParseText(document, "<x/>"));
    EXPECT_EQ(document.m_pRoot->m_strName, "x");
    EXPECT_EQ(document.GetNodeCount(), 1);
    EXPECT_FALSE(ParseText(document, "<y>"));
    EXPECT_EQ(document.m_pRoot, nullptr);
    ASSERT_TRUE(ParseText(document, "<z/>"));
    EXPECT_TRUE(document.GetErrorString().IsEmpty());
    EXPECT_EQ(document.GetErrorLine(), 0);
}

TEST(QNXmlDocument, NodesBuiltByHandBelongToTheDocument)
{
    CQNXmlDocument document;
    auto* root = new CQNXmlElement(&document, nullptr, "root");
    auto* child = new CQNXmlElement(&document, root, "child");
    new CQNXmlAttribute(&document, child, "k", "v");
    EXPECT_EQ(root->m_pFirstChild, child);
    EXPECT_EQ(root->m_nChildCount, 1);
    CString value;
    EXPECT_TRUE(child->Attribute("k", value));
    EXPECT_EQ(value, "v");
    EXPECT_EQ(document.GetNodeCount(), 3);
}

} // namespace
} // namespace qn
