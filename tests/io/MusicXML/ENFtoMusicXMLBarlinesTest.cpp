// The MusicXML export's barlines: bar styles and repeats of every barline
// type on either side of a system, alternative endings that begin and
// close, the endings' number text, and the jump symbols in their order
// around the barline.
#include "MusicXmlDirectionTestSupport.h"

#include "IO/MusicXML_Export/MusicXmlDirectionTables.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qn::test {
namespace {

// The barline between systems 0 and 1 of a three-system score.
class BarlineExport : public ::testing::Test
{
protected:
    CBarlineChunk* Between() { return s.system(1)->GetBegBarline(); }
    CBarlineChunk* First() { return s.system(0)->GetBegBarline(); }
    void SetType(CBarlineChunk* barline, int type) { barline->SetPropertyDirect(kBarlineParamType, type); }
    CJumpChunk* Attach(CBarlineChunk* barline, int kind)
    {
        auto* jump = new CJumpChunk(s.NewID(), kind);
        jump->InsertSelfToBarline(barline);
        return jump;
    }
    std::string Side(CBarlineChunk* barline, bool left)
    {
        return s.Written([&](CXMLCreator& w) { s.exporter.AddBarlineInfo(w, barline, left); });
    }

    DirectionScore s{3};
};

// A jump's direction: what it shows, then the sound that makes a reader
// play it.
std::string Direction(const std::string& content, const std::string& sound)
{
    return "<direction placement=\"above\"><direction-type>" + content + "</direction-type><sound " + sound +
           "/></direction>";
}

TEST_F(BarlineExport, DoubleRepeatClosingEndingsOneAndTwo)
{
    First()->SetAltRepeatNumDirect(0b11);
    SetType(Between(), kBarlineDoubleRepeat);
    Between()->SetAltRepeatEndDirect(true);
    ASSERT_EQ(Between(), s.system(0)->GetEndBarline());

    EXPECT_EQ(Side(Between(), false),
              "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
              "<ending number=\"1, 2\" type=\"stop\"></ending><repeat direction=\"backward\"/></barline>");
    EXPECT_EQ(Side(Between(), true),
              "<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/>"
              "</barline>");
}

TEST_F(BarlineExport, AnEndingBeginsOnTheLeftOnly)
{
    Between()->SetAltRepeatNumDirect(0b100);
    EXPECT_EQ(Side(Between(), true),
              "<barline location=\"left\"><ending number=\"3\" type=\"start\"></ending></barline>");
    EXPECT_EQ(Side(Between(), false), "");
}

TEST_F(BarlineExport, AnEndingEndWithoutItsBeginningKeepsTheBarlineButNoEnding)
{
    SetType(Between(), kBarlineFinal);
    Between()->SetAltRepeatEndDirect(true);
    EXPECT_EQ(Side(Between(), false), "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>");
    // The ending flag alone asks for the element.
    SetType(Between(), kBarlineSingle);
    EXPECT_EQ(Side(Between(), false), "<barline location=\"right\"></barline>");
    // On the left an ending's end is nothing.
    EXPECT_EQ(Side(Between(), true), "");
}

// Every type on both sides writes what its row says, nothing for types
// without a row.
TEST_F(BarlineExport, EveryTypeOnBothSides)
{
    for (const MusicXmlBarlineRow& row : kMusicXmlBarlines) {
        SetType(Between(), row.type);
        for (const bool left : {true, false}) {
            const char* style = left ? row.leftStyle : row.rightStyle;
            const char* repeat = left ? row.leftRepeat : row.rightRepeat;
            std::string expected;
            if (style != nullptr || repeat != nullptr) {
                expected = std::string("<barline location=\"") + (left ? "left" : "right") + "\">";
                if (style != nullptr)
                    expected += std::string("<bar-style>") + style + "</bar-style>";
                if (repeat != nullptr)
                    expected += std::string("<repeat direction=\"") + repeat + "\"/>";
                expected += "</barline>";
            }
            EXPECT_EQ(Side(Between(), left), expected) << row.type << (left ? " left" : " right");
        }
    }
    for (const int type : {-1, 9, 1000}) {
        SetType(Between(), type);
        EXPECT_EQ(Side(Between(), true), "") << type;
        EXPECT_EQ(Side(Between(), false), "") << type;
    }
}

TEST(MusicXmlBarlines, TheRowsOfTheTypes)
{
    // Those that tell a repeat: 4, 6, 7, 8 begin one, 5 and 6 close one.
    EXPECT_STREQ(MusicXmlBarline(kBarlineDouble).rightStyle, "light-light");
    EXPECT_EQ(MusicXmlBarline(kBarlineDouble).leftStyle, nullptr);
    EXPECT_STREQ(MusicXmlBarline(kBarlineFinal).rightStyle, "light-heavy");
    EXPECT_STREQ(MusicXmlBarline(kBarlineBeginRepeat).leftRepeat, "forward");
    EXPECT_EQ(MusicXmlBarline(kBarlineBeginRepeat).rightStyle, nullptr);
    EXPECT_STREQ(MusicXmlBarline(kBarlineEndRepeat).rightRepeat, "backward");
    EXPECT_EQ(MusicXmlBarline(kBarlineEndRepeat).leftStyle, nullptr);
    EXPECT_STREQ(MusicXmlBarline(kBarlineBeginRepeatAfterDouble).rightStyle, "light-light");
    EXPECT_STREQ(MusicXmlBarline(kBarlineBeginRepeatAfterFinal).rightStyle, "light-heavy");
    EXPECT_EQ(MusicXmlBarline(kBarlineBeginRepeatAfterFinal).rightRepeat, nullptr);
    for (const int type : {0, 1, 9, -7})
        EXPECT_EQ(MusicXmlBarline(type).leftStyle, nullptr) << type;
}

TEST(MusicXmlBarlines, EndingsText)
{
    struct Case
    {
        unsigned mask;
        const char* text;
    };
    const Case cases[] = {
        {0b11, "1, 2"},
        {0b1, "1"},
        {0b101, "1, 3"},
        {0, ""},
        {0x80000000u, "32"},
        {0xFFFFFFFFu,
         "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, "
         "30, 31, 32"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CENFtoMusicXML::GenerateEndingsText(c.mask).GetString()), c.text) << c.mask;
}

// --- Jump symbols ----------------------------------------------------------------

TEST(MusicXmlBarlines, EachJumpKindsContent)
{
    struct Case
    {
        int kind;
        std::string content;
        std::string sound;
    };
    const Case cases[] = {
        {kDaCapoAlCoda, "<words>D.C. al Coda</words>", "dacapo=\"yes\""},
        {kDalSegnoAlCoda, "<words>D.S. al Coda</words>", "dalsegno=\"segno\""},
        {kDaCapoAlFine, "<words>D.C. al Fine</words>", "dacapo=\"yes\""},
        {kDaCapoAlSegno, "<words>D.C. al Segno</words>", "dacapo=\"yes\""},
        {kFine, "<words>Fine</words>", "fine=\"yes\""},
        {kSegno, "<segno/>", "segno=\"segno\""},
        {kDalSegnoAlFine, "<words>D.S. al Fine</words>", "dalsegno=\"segno\""},
        {kCoda, "<coda/>", "coda=\"coda\""},
        {kToCoda, "<words>To Coda</words>", "tocoda=\"coda\""},
        {kDaCapo, "<words>D.C.</words>", "dacapo=\"yes\""},
        {kDalSegno, "<words>D.S.</words>", "dalsegno=\"segno\""},
    };
    DirectionScore s;
    for (const Case& c : cases)
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddJumpSymbol(w, static_cast<RepeatType>(c.kind)); }),
                  Direction(c.content, c.sound))
            << c.kind;
    // Nothing to show: no direction at all.
    for (const int kind : {0, 10, 13, -1})
        EXPECT_EQ(s.Written([&](CXMLCreator& w) { s.exporter.AddJumpSymbol(w, static_cast<RepeatType>(kind)); }),
                  "")
            << kind;
}

TEST_F(BarlineExport, AnEndBarlineWithoutStyleWritesOnlyItsJump)
{
    SetType(Between(), kBarlineNone);
    Attach(Between(), kDalSegnoAlFine);
    EXPECT_EQ(Side(Between(), false), Direction("<words>D.S. al Fine</words>", "dalsegno=\"segno\""));
}

TEST_F(BarlineExport, TheCodaComesBeforeTheSegnoAfterTheLeftBarline)
{
    SetType(Between(), kBarlineBeginRepeat);
    Attach(Between(), kSegno);
    Attach(Between(), kCoda);
    Attach(Between(), kFine);  // written only at the end of a system
    EXPECT_EQ(Side(Between(), true),
              "<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/>"
              "</barline>" +
                  Direction("<coda/>", "coda=\"coda\"") + Direction("<segno/>", "segno=\"segno\""));
}

TEST_F(BarlineExport, EndJumpsComeInTheirOrderBeforeTheRightBarline)
{
    SetType(Between(), kBarlineEndRepeat);
    // Attached in the reverse of the written order, with the kinds an end
    // barline leaves out among them.
    for (const int kind : {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})
        Attach(Between(), kind);
    std::string expected;
    const std::pair<const char*, const char*> jumps[] = {
        {"D.C. al Coda", "dacapo=\"yes\""},   {"D.S. al Coda", "dalsegno=\"segno\""},
        {"D.C. al Fine", "dacapo=\"yes\""},   {"D.C. al Segno", "dacapo=\"yes\""},
        {"Fine", "fine=\"yes\""},             {"D.S. al Fine", "dalsegno=\"segno\""},
        {"To Coda", "tocoda=\"coda\""},        {"D.C.", "dacapo=\"yes\""},
        {"D.S.", "dalsegno=\"segno\""}};
    for (const auto& [words, sound] : jumps)
        expected += Direction(std::string("<words>") + words + "</words>", sound);
    expected += "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/>"
                "</barline>";
    EXPECT_EQ(Side(Between(), false), expected);
    // The left side writes only the coda and the segno.
    EXPECT_EQ(Side(Between(), true), Direction("<coda/>", "coda=\"coda\"") + Direction("<segno/>", "segno=\"segno\""));
}

TEST_F(BarlineExport, TheBarlineKnowsTheKindsAttached)
{
    Attach(Between(), kCoda);
    EXPECT_TRUE(Between()->HasJumpSymbol(kCoda));
    EXPECT_FALSE(Between()->HasJumpSymbol(kSegno));
    EXPECT_FALSE(First()->HasJumpSymbol(kCoda));
    CJumpChunk* fine = Attach(Between(), kFine);
    EXPECT_TRUE(Between()->HasJumpSymbol(kFine));
    fine->RemoveSelf(true);
    EXPECT_FALSE(Between()->HasJumpSymbol(kFine));
}

TEST(MusicXmlBarlines, NoBarlineWritesNothing)
{
    DirectionScore s;
    EXPECT_EQ(s.Written([&](CXMLCreator& w) {
        s.exporter.AddBarlineInfo(w, nullptr, true);
        s.exporter.AddBarlineInfo(w, nullptr, false);
        s.exporter.AddBeginingJumpSymbols(w, nullptr);
        s.exporter.AddEndingJumpSymbols(w, nullptr);
    }),
              "");
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// The position of the piece in the text, npos as a large number.
std::size_t At(const std::string& text, const std::string& piece)
{
    return text.find(piece);
}

// Through the measure loop: each measure's print, attributes, left
// barline, its directions in list order and, after the content, the jumps
// and the right barline.
TEST(MusicXmlBarlines, TheMeasureLoopPlacesDirectionsAndBarlinesInOrder)
{
    DirectionScore s(2);
    CDynaSymbolChunk* forte = s.AddDynamics(s.measure(0), 0, 8);
    forte->SetVolume(90);
    auto* text = s.Place(new CExpressionChunk(s.NewID()), s.measure(0), 16384, 0x8800C00);
    text->SetUncommonNameDirect(CString("dolce"));
    CBarlineChunk* between = s.system(1)->GetBegBarline();
    between->SetPropertyDirect(kBarlineParamType, kBarlineDoubleRepeat);
    (new CJumpChunk(s.NewID(), kFine))->InsertSelfToBarline(between);
    (new CJumpChunk(s.NewID(), kSegno))->InsertSelfToBarline(between);
    s.exporter.CreateXmlParts(&s.part());
    const std::string all = s.Written([&](CXMLCreator& w) { s.exporter.AddParts(w); });

    const std::size_t second = At(all, "<measure number=\"2\"");
    ASSERT_NE(second, std::string::npos) << all;
    const std::string first = all.substr(0, second);
    const std::string next = all.substr(second);

    // The first measure: print, attributes, the forte, the words, then Fine
    // and the closing repeat.
    const std::size_t print = At(first, "<print");
    const std::size_t attributes = At(first, "<attributes>");
    const std::size_t dynamics = At(first, "<dynamics><f/></dynamics>");
    const std::size_t words = At(first, "<words font-weight=\"bold\">dolce</words>");
    const std::size_t fine = At(first, "<words>Fine</words>");
    const std::size_t right = At(first, "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                                        "<repeat direction=\"backward\"/></barline>");
    ASSERT_NE(right, std::string::npos) << first;
    EXPECT_LT(print, attributes) << first;
    EXPECT_LT(attributes, dynamics) << first;
    EXPECT_LT(dynamics, words) << first;
    EXPECT_LT(words, fine) << first;
    EXPECT_LT(fine, right) << first;
    EXPECT_EQ(At(first, "<segno/>"), std::string::npos) << first;
    EXPECT_NE(At(first, "<sound dynamics=\"100\"/>"), std::string::npos) << first;

    // The second measure: its print, the opening repeat, then the segno.
    const std::size_t secondPrint = At(next, "<print");
    const std::size_t left = At(next, "<barline location=\"left\"><bar-style>heavy-light</bar-style>"
                                      "<repeat direction=\"forward\"/></barline>");
    const std::size_t segno = At(next, "<segno/>");
    ASSERT_NE(left, std::string::npos) << next;
    EXPECT_LT(secondPrint, left) << next;
    EXPECT_LT(left, segno) << next;
    EXPECT_EQ(At(next, "Fine"), std::string::npos) << next;
}

} // namespace
} // namespace qn::test
