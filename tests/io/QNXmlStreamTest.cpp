// Reading XML piece by piece: the pieces put together are the document's
// tree wherever the parser's blocks end, a long file is never held whole,
// and what is malformed or hostile fails as the document's parse does.
#include "IO/XML/QNXmlStream.h"

#include "../fuzz/ReaderDrivers.h"
#include "../support/GeneratedMusicXML.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using Step = CQNXmlStream::Step;

std::string BytesOf(const CString& s)
{
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

// Bytes of the heap in use (small blocks and mapped ones).
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Whether the allocator keeps the C library's counts (a sanitizer's own
// allocator answers 0 whatever is held).
bool HeapCountsKept()
{
    const long long before = HeapInUse();
    std::vector<char> block(1 << 20, 1);
    const long long grown = HeapInUse() - before;
    return block.back() == 1 && grown >= static_cast<long long>(block.size());
}

const char* const kPartwise =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE score-partwise [<!ENTITY rest \"<note><rest/><duration>4</duration></note>\">\n"
    "<!ENTITY m2 \"<measure number='2'>&rest;</measure>\">]>\n"
    "<score-partwise version=\"3.1\">\n"
    "  <part-list><score-part id=\"P1\"><part-name>Fl\xC3\xBCte &amp; &lt;Oboe&gt;</part-name></score-part>"
    "<score-part id=\"P2\"/></part-list>\n"
    "  <!-- a comment --><?pi between?>\n"
    "  <part id=\"P1\">\n"
    "    <measure number=\"1\" width=\"\xE2\x82\xAC\"><note><pitch><step>C</step><octave>4</octave></pitch>"
    "<duration>4</duration></note>words <![CDATA[<not an element>]]> after</measure>\n"
    "    &m2;\n"
    "    loose text in the part\n"
    "    <measure number=\"3\"><part id=\"inner\"><measure/></part></measure>\n"
    "  </part>\n"
    "  <part id=\"P2\"/>\n"
    "  <part id=\"P3\"></part>\n"
    "  <credit><credit-words>x</credit-words></credit>\n"
    "</score-partwise>\n";

// What each reading of the stream met: the step, the element's name and
// depth.
struct SMet
{
    Step step;
    std::string name;
    int depth;
    bool operator==(const SMet& other) const
    {
        return step == other.step && name == other.name && depth == other.depth;
    }
};

std::vector<SMet> ReadSteps(CQNXmlStream& stream)
{
    std::vector<SMet> met;
    for (;;) {
        const Step step = stream.Next();
        if (step == Step::Done || step == Step::Failed) {
            met.push_back({step, std::string(), 0});
            return met;
        }
        met.push_back({step, BytesOf(stream.GetElement()->m_strName), stream.GetDepth()});
    }
}

TEST(QNXmlStream, APartComesAsItsStartEachOfItsChildrenWholeAndItsEnd)
{
    CQNXmlStream stream({CString("part")});
    stream.OpenBytes(kPartwise, static_cast<long long>(std::char_traits<char>::length(kPartwise)));
    const std::vector<SMet> expected = {
        {Step::Start, "score-partwise", 0},
        {Step::Whole, "part-list", 1},
        {Step::Start, "part", 1},
        {Step::Whole, "measure", 2},
        {Step::Whole, "measure", 2},  // from the entity
        {Step::Whole, "measure", 2},  // a "part" inside it is no split part
        {Step::End, "part", 1},
        {Step::Start, "part", 1},
        {Step::End, "part", 1},
        {Step::Start, "part", 1},
        {Step::End, "part", 1},
        {Step::Whole, "credit", 1},
        {Step::End, "score-partwise", 0},
        {Step::Done, "", 0},
    };
    EXPECT_EQ(ReadSteps(stream), expected);
    // Done stays.
    EXPECT_EQ(stream.Next(), Step::Done);
    EXPECT_EQ(stream.GetElement(), nullptr);
}

TEST(QNXmlStream, APieceIsATreeOfItsOwnAndAStartGetsItsTextAtItsEnd)
{
    CQNXmlStream stream({CString("part")});
    stream.OpenBytes(kPartwise, static_cast<long long>(std::char_traits<char>::length(kPartwise)));
    ASSERT_EQ(stream.Next(), Step::Start);
    const CQNXmlElement* root = stream.GetElement();
    CString version;
    EXPECT_TRUE(root->Attribute("version", version));
    EXPECT_EQ(version, "3.1");
    ASSERT_EQ(stream.Next(), Step::Whole);  // part-list
    ASSERT_EQ(stream.Next(), Step::Start);
    const CQNXmlElement* part = stream.GetElement();
    EXPECT_EQ(part->m_pFirstChild, nullptr);
    ASSERT_EQ(stream.Next(), Step::Whole);
    const CQNXmlElement* measure = stream.GetElement();
    EXPECT_EQ(measure->m_pParent, nullptr);
    CString width;
    EXPECT_TRUE(measure->Attribute("width", width));
    EXPECT_EQ(BytesOf(width), "\xE2\x82\xAC");
    EXPECT_EQ(BytesOf(measure->m_strText), "words <not an element> after");
    // The measure's tree holds its own nodes only: the element, its two
    // attributes, note, pitch, step, octave and duration.
    EXPECT_EQ(measure->m_pDocument->GetNodeCount(), 8);
    ASSERT_EQ(stream.Next(), Step::Whole);
    ASSERT_EQ(stream.Next(), Step::Whole);
    ASSERT_EQ(stream.Next(), Step::End);
    EXPECT_EQ(stream.GetElement(), part);
    EXPECT_NE(BytesOf(part->m_strText).find("loose text in the part"), std::string::npos);
    // The root's start stays while its children come.
    EXPECT_EQ(root->m_strName, "score-partwise");
}

TEST(QNXmlStream, ThePiecesPutTogetherAreTheDocumentsTreeWhereverTheBlocksEnd)
{
    const std::string piano = test::PianoPiece(3);
    const std::vector<std::string> inputs = {
        kPartwise,
        piano,
        "<part id=\"root is split\"><measure/>text<measure a=\"1\"/></part>",
        "<score-partwise/>",
        "<a>&#x20AC;&#65;<b>&amp;&amp;</b>\xF0\x9F\x8E\xB5<part><c/></part></a>",
    };
    for (const std::string& xml : inputs) {
        CQNXmlDocument document;
        ASSERT_TRUE(document.ParseBytes(xml.data(), static_cast<long long>(xml.size())))
            << document.GetErrorString().GetString();
        std::string whole;
        fuzz::AppendTree(document.m_pRoot, whole);
        for (const int block : {1, 2, 3, 5, 8, 13, 100, 64 * 1024}) {
            SCOPED_TRACE(xml.substr(0, 40) + " in blocks of " + std::to_string(block));
            for (const char* split : {"part", "part-list"}) {
                CQNXmlStream stream({CString(split)});
                stream.SetReadBlock(block);
                stream.OpenBytes(xml.data(), static_cast<long long>(xml.size()));
                std::string pieces;
                std::string problem;
                EXPECT_EQ(fuzz::ReadPieces(stream, pieces, problem), Step::Done) << problem;
                EXPECT_EQ(pieces, whole);
            }
        }
    }
}

TEST(QNXmlStream, MalformedInputFailsAsTheDocumentsParseDoes)
{
    const std::vector<std::string> inputs = {
        "<a>\n  <b>text</b>\n",
        "<a>\n<b></c></a>",
        "<a/>\n<b/>",
        "<a>\x01</a>",
        "<a>&nope;</a>",
        "<a x=1/>",
        "",
        "<a>\xFF</a>",
        "<score-partwise><part id=\"P1\"><measure/><measure/><measure></part></score-partwise>",
    };
    for (const std::string& xml : inputs) {
        CQNXmlDocument document;
        ASSERT_FALSE(document.ParseBytes(xml.data(), static_cast<long long>(xml.size()))) << xml;
        for (const int block : {1, 3, 64 * 1024}) {
            SCOPED_TRACE(xml + " in blocks of " + std::to_string(block));
            for (const bool skip : {false, true}) {
                CQNXmlStream stream({CString("part")});
                stream.SetReadBlock(block);
                stream.OpenBytes(xml.data(), static_cast<long long>(xml.size()));
                Step step = skip ? stream.Skip() : stream.Next();
                while (step != Step::Done && step != Step::Failed)
                    step = stream.Next();
                EXPECT_EQ(step, Step::Failed);
                EXPECT_EQ(stream.GetErrorString(), document.GetErrorString());
                EXPECT_EQ(stream.GetErrorLine(), document.GetErrorLine());
                EXPECT_EQ(stream.GetErrorColumn(), document.GetErrorColumn());
                EXPECT_EQ(stream.Next(), Step::Failed);
            }
        }
    }
}

// The limits are the whole file's, however small its pieces: the nodes are
// counted over every piece, the depth from the root.
TEST(QNXmlStream, TheLimitsCountTheWholeFileNotOnePiece)
{
    std::string many = "<r><part>";
    for (int i = 0; i < 6; ++i)
        many += "<m/>";
    many += "</part></r>";
    std::string deep = "<r><part>";
    for (int i = 0; i < 8; ++i)
        deep += "<m>";
    for (int i = 0; i < 8; ++i)
        deep += "</m>";
    deep += "</part></r>";
    const struct
    {
        std::string xml;
        int depth;
        long long nodes;
        const char* error;
    } cases[] = {
        {many, 64, 8, nullptr},
        {many, 64, 7, "too many elements and attributes"},
        {deep, 10, 100, nullptr},
        {deep, 9, 100, "elements nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml + " " + std::to_string(c.depth) + " " + std::to_string(c.nodes));
        for (const bool skip : {false, true}) {
            CQNXmlStream stream({CString("part")});
            stream.SetLimits(c.depth, c.nodes);
            stream.OpenBytes(c.xml.data(), static_cast<long long>(c.xml.size()));
            Step step = skip ? stream.Skip() : stream.Next();
            while (step != Step::Done && step != Step::Failed)
                step = stream.Next();
            EXPECT_EQ(step, c.error == nullptr ? Step::Done : Step::Failed);
            EXPECT_EQ(BytesOf(stream.GetErrorString()), c.error == nullptr ? "" : c.error);
            CQNXmlDocument document;
            document.SetLimits(c.depth, c.nodes);
            EXPECT_EQ(document.ParseBytes(c.xml.data(), static_cast<long long>(c.xml.size())), c.error == nullptr);
            EXPECT_EQ(stream.GetErrorLine(), document.GetErrorLine());
            EXPECT_EQ(stream.GetErrorColumn(), document.GetErrorColumn());
        }
    }
}

// A long file read through the stream holds one measure's tree at a time:
// the heap stays near where it began, far below the whole file's tree.
TEST(QNXmlStream, ALongFileIsNeverHeldWhole)
{
    if (!HeapCountsKept())
        GTEST_SKIP() << "this allocator keeps no heap counts to measure with";
    const std::string xml = test::PianoPiece(1500);
    long long treeBytes = 0;
    {
        const long long before = HeapInUse();
        CQNXmlDocument document;
        ASSERT_TRUE(document.ParseBytes(xml.data(), static_cast<long long>(xml.size())));
        treeBytes = HeapInUse() - before;
    }
    ASSERT_GT(treeBytes, 30LL * 1024 * 1024);
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "read");
        CQNXmlStream stream({CString("part")});
        const long long before = HeapInUse();
        long long most = 0;
        int measures = 0;
        stream.OpenBytes(xml.data(), static_cast<long long>(xml.size()));
        if (skip) {
            EXPECT_EQ(stream.Skip(), Step::Done);
            most = HeapInUse() - before;
        } else {
            for (Step step = stream.Next(); step != Step::Done && step != Step::Failed; step = stream.Next()) {
                most = std::max(most, HeapInUse() - before);
                if (step == Step::Whole && stream.GetDepth() == 2)
                    ++measures;
            }
            EXPECT_EQ(measures, 1500);
        }
        EXPECT_EQ(stream.GetBytesRead(), static_cast<long long>(xml.size()));
        EXPECT_LT(most, 2LL * 1024 * 1024) << "the whole tree takes " << treeBytes;
    }
}

TEST(QNXmlStream, AFileIsReadInBlocksAndAMissingOneFails)
{
    CQNXmlStream missing;
    EXPECT_FALSE(missing.Open("/nonexistent/folder/score.xml"));
    EXPECT_FALSE(missing.GetErrorString().IsEmpty());
    EXPECT_EQ(missing.Next(), Step::Failed);

    CQNXmlStream stream({CString("part")});
    ASSERT_TRUE(stream.Open(":/io-tests/small.xml")) << stream.GetErrorString().GetString();
    EXPECT_GT(stream.GetSize(), 0);
    std::string pieces;
    std::string problem;
    EXPECT_EQ(fuzz::ReadPieces(stream, pieces, problem), Step::Done) << problem;
    EXPECT_EQ(stream.GetBytesRead(), stream.GetSize());
    CQNXmlDocument document;
    ASSERT_TRUE(document.Parse(":/io-tests/small.xml"));
    std::string whole;
    fuzz::AppendTree(document.m_pRoot, whole);
    EXPECT_EQ(pieces, whole);
}

} // namespace
} // namespace qn
