#include "VireoTestSupport.h"

#include "vireo/TextSymbolRecognizer.h"
#include "vireo/VerScanner.h"

using namespace vireo;
using namespace vireo_test;

namespace {

using Record = TextSymbolRecognizer::Record;

Record Rec(Rect r, SymbolType type, float probability)
{
    auto record = std::make_shared<ComplexSymbolData>();
    record->rect = r;
    record->candidates = {SymbolCandidate{type, probability, 0}};
    return record;
}

// An object covering a whole rectangle.
std::shared_ptr<VerObject> Blob(Rect r)
{
    auto o = std::make_shared<VerObject>();
    for (int x = r.x; x < r.x + r.width; ++x)
        o->columns[static_cast<unsigned>(x)] = {VerLine{r.y, r.y + r.height - 1}};
    return o;
}

class TextSymbols : public ::testing::Test
{
protected:
    TextSymbolRecognizer& recognizer()
    {
        m_recognizer = std::make_unique<TextSymbolRecognizer>(m_image, m_area, m_net, m_objects, m_out, 1, nullptr);
        return *m_recognizer;
    }

    std::vector<SymbolType> types() const
    {
        std::vector<SymbolType> t;
        for (const Record& r : m_out)
            t.push_back(r->candidates[0].type);
        return t;
    }

    std::shared_ptr<Image> m_image = BlankImage(300, 200);
    Rect m_area{0, 0, 300, 200};
    ScriptedNet m_net;
    std::vector<std::shared_ptr<VerObject>> m_objects;
    TextSymbolRecognizer::Records m_out;
    std::unique_ptr<TextSymbolRecognizer> m_recognizer;
};

} // namespace

TEST_F(TextSymbols, LinesFromTheirFirstSymbol)
{
    struct Case
    {
        SymbolType type;
        int ascender, mean, base, descender;
    };
    // Top 900, height 30.
    const Case cases[] = {
        {LowerJ, 900, 910, 920, 930},
        {UpperA, 900, 915, 930, 945},
        {LowerG, 885, 900, 915, 930},
        {LowerA, 870, 900, 930, 960},
    };
    for (const Case& c : cases) {
        const TextSymbolRecognizer::TextLine line(Rec(Rect{40, 900, 12, 30}, c.type, 0.99f));
        EXPECT_EQ(line.ascenderLine, c.ascender) << c.type;
        EXPECT_EQ(line.meanLine, c.mean) << c.type;
        EXPECT_EQ(line.baseLine, c.base) << c.type;
        EXPECT_EQ(line.descenderLine, c.descender) << c.type;
        EXPECT_EQ(line.left, 40);
        EXPECT_EQ(line.right, 52);
        EXPECT_EQ(line.maxWidth, 12);
    }
}

TEST_F(TextSymbols, SplitIntoLines)
{
    std::list<Record> working = {
        Rec(Rect{10, 100, 10, 20}, UpperA, 0.99f),
        Rec(Rect{250, 100, 10, 20}, UpperB, 0.99f), // far right, same height
        Rec(Rect{30, 125, 10, 20}, UpperC, 0.99f),  // its top below the first line's base line
        Rec(Rect{40, 100, 10, 20}, UpperD, 0.95f),  // exactly 0.95: only as a bad symbol
        Rec(Rect{280, 10, 10, 10}, Comma, 0.99f),   // fits no line: dropped
    };
    std::list<TextSymbolRecognizer::TextLine> lines;
    recognizer().splitIntoLines(working, lines);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines.front().symbols.size(), 3u);
    EXPECT_EQ(lines.front().symbols.back()->candidates[0].type, UpperB);
    EXPECT_EQ((*std::next(lines.front().symbols.begin()))->candidates[0].type, UpperD);
    EXPECT_EQ(lines.front().right, 260);
    EXPECT_EQ(lines.front().maxWidth, 10);
    EXPECT_EQ(lines.back().symbols.size(), 1u);
}

TEST_F(TextSymbols, GoodSymbolsMoveTheLines)
{
    TextSymbolRecognizer::TextLine line(Rec(Rect{10, 100, 10, 20}, LowerA, 0.99f)); // 80 100 120 140
    EXPECT_FALSE(line.addGoodSymbol(Rec(Rect{30, 80, 10, 20}, LowerB, 0.99f)));     // top not above the mean line
    EXPECT_TRUE(line.addGoodSymbol(Rec(Rect{30, 84, 10, 37}, LowerB, 0.99f)));
    EXPECT_EQ(line.ascenderLine, 80);
    EXPECT_EQ(line.baseLine, 120); // (120 + 121) / 2
    EXPECT_TRUE(line.addGoodSymbol(Rec(Rect{50, 104, 10, 30}, LowerP, 0.99f)));
    EXPECT_EQ(line.meanLine, 102);
    EXPECT_EQ(line.descenderLine, 140);
    EXPECT_EQ(line.right, 60);
    EXPECT_TRUE(line.addGoodSymbol(Rec(Rect{0, 100, 15, 20}, LowerX, 0.99f)));
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, 60);
    EXPECT_EQ(line.maxWidth, 15);
    EXPECT_EQ(line.symbols.front()->candidates[0].type, LowerX);
}

TEST_F(TextSymbols, RunDropsBorderObjectsAndSpecks)
{
    m_out.push_back(Rec(Rect{1, 1, 1, 1}, Minus, 0.1f)); // from an earlier run: untouched
    const Rect a{10, 10, 8, 12};
    const Rect b{160, 10, 8, 12};
    const Rect dot{30, 15, 3, 3};
    const Rect speck{40, 15, 3, 3};
    const Rect hyphen{50, 15, 5, 2};
    const Rect border{0, 30, 5, 5};
    for (const Rect r : {a, b, dot, speck, hyphen, border})
        m_objects.push_back(Blob(r));
    m_net.script(a, UpperA, 0.99f);
    m_net.script(b, UpperB, 0.99f);
    m_net.script(dot, Dot, 0.9f);
    m_net.script(speck, Minus, 0.9f);
    m_net.script(hyphen, Minus, 0.9f);
    m_net.script(border, UpperX, 0.99f);
    ASSERT_TRUE(recognizer().run());
    EXPECT_EQ(m_out[0]->rect, (Rect{1, 1, 1, 1}));
    std::vector<Rect> rects;
    for (size_t i = 1; i < m_out.size(); ++i)
        rects.push_back(m_out[i]->rect);
    // By x: the object on the border was never classified, the 3 x 3
    // hyphen was a speck, the 3 x 3 dot and the 5 x 2 hyphen stay.
    const std::vector<Rect> expected = {a, dot, hyphen, b};
    EXPECT_EQ(rects, expected);
    EXPECT_EQ(m_net.m_calls, 5);
}

TEST_F(TextSymbols, ValidationDropsPunctuationInsideAnotherSymbol)
{
    const Rect o{100, 10, 12, 12};
    std::list<Record> working = {Rec(Rect{10, 10, 8, 12}, UpperA, 0.99f), Rec(o, UpperO, 0.99f),
                                 Rec(Rect{104, 14, 3, 3}, Dot, 0.9f), Rec(Rect{104, 18, 3, 3}, Digit1, 0.5f),
                                 Rec(Rect{113, 14, 3, 3}, Dot, 0.9f)};
    std::list<TextSymbolRecognizer::TextLine> lines;
    recognizer().splitIntoLines(working, lines);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.front().symbols.size(), 5u);
    std::list<Record> validated;
    recognizer().validateSymbols(validated, lines);
    std::vector<Rect> rects;
    for (const Record& r : validated)
        rects.push_back(r->rect);
    const std::vector<Rect> expected = {Rect{10, 10, 8, 12}, o, Rect{104, 18, 3, 3}, Rect{113, 14, 3, 3}};
    EXPECT_EQ(rects, expected);
}

namespace {

struct RuleCase
{
    SymbolType u;
    float threshold;
    SymbolType s;
    SymbolType t;
};

} // namespace

// Every row of the table of joined types, at its threshold and just above.
TEST_F(TextSymbols, JoinRuleTable)
{
    const RuleCase cases[] = {
        {QuotationMark, 0.91f, Comma, Comma},
        {UpperD, 0.91f, Digit1, RightParenthesis},
        {UpperD, 0.91f, LowerL, RightParenthesis},
        {UpperO, 0.87f, LeftParenthesis, RightParenthesis},
        {LowerD, 0.79f, LeftParenthesis, RightCurlyBracket},
        {LowerE, 0.25f, UpperC, Greater},
        {LowerE, 0.25f, LeftParenthesis, UpperA},
        {LowerH, 0.63f, RightCurlyBracket, LowerT},
        {LowerM, 0.92f, LowerN, Digit1},
        {LowerN, 0.68f, LowerR, LowerL},
        {LowerT, 0.48f, VerticalBar, Dot},
        {LowerU, 0.21f, UpperI, LowerL},
        {LowerW, 0.93f, Slash, LowerR},
        {LowerW, 0.91f, UpperI, RightParenthesis},
        {LowerY, 0.59f, Backslash, Comma},
    };
    const Rect s{10, 10, 4, 12};
    const Rect t{15, 10, 4, 12};
    const Rect u{10, 10, 9, 12};
    for (const RuleCase& c : cases) {
        for (const float delta : {0.0f, 0.005f}) {
            m_out = {Rec(s, c.s, 0.995f), Rec(t, c.t, 0.995f)};
            m_net.script(u, c.u, c.threshold + delta);
            unsigned partner = 99;
            const Record joined = recognizer().findSymbolToJoinHorizontal(0, partner);
            if (delta == 0.0f) {
                EXPECT_EQ(joined, nullptr) << c.u << " at its threshold";
                continue;
            }
            ASSERT_NE(joined, nullptr) << c.u;
            EXPECT_EQ(joined->candidates[0].type, c.u);
            EXPECT_EQ(joined->rect, u);
            EXPECT_EQ(partner, 1u);
        }
        // Another left piece does not make the joined type.
        m_out = {Rec(s, Tilde, 0.995f), Rec(t, c.t, 0.995f)};
        unsigned partner = 0;
        EXPECT_EQ(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr) << c.u;
    }
    // Of the two lower-n rules, unsure pieces of any type.
    m_out = {Rec(s, Tilde, 0.005f), Rec(t, Tilde, 0.005f)};
    m_net.script(u, LowerN, 0.69f);
    unsigned partner = 0;
    EXPECT_NE(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr);
}

TEST_F(TextSymbols, PlainUnions)
{
    const Rect s{10, 10, 4, 12};
    const Rect t{15, 10, 4, 12};
    const Rect u{10, 10, 9, 12};
    struct Case
    {
        SymbolType sType;
        float sp;
        SymbolType tType;
        float tp;
        SymbolType uType;
        float up;
        bool joins;
    };
    const Case cases[] = {
        {LowerA, 0.5f, LowerB, 0.5f, LowerA, 0.5f, true},    // U is S, T unsure
        {LowerA, 0.5f, LowerB, 0.99f, LowerA, 0.6f, false},  // T sure
        {LowerA, 0.5f, LowerB, 0.6f, LowerB, 0.6f, true},    // U is T
        {LowerA, 0.6f, LowerB, 0.6f, LowerK, 0.6f, true},    // both unsure, U at least as sure
        {LowerA, 0.6f, LowerB, 0.7f, LowerK, 0.69f, false},  // T not unsure enough
        {LowerA, 0.5f, LowerB, 0.5f, LowerM, 0.9f, false},   // m and w only by the table
        {LowerA, 0.5f, LowerB, 0.5f, Asterisk, 0.9f, false}, // not a letter or digit
        {LowerC, 0.8f, Dot, 0.995f, LowerC, 0.8f, false},    // a sure dot on the right: U must be surer
        {LowerC, 0.8f, Dot, 0.995f, LowerC, 0.81f, true},
        {Dot, 0.995f, LowerC, 0.8f, LowerC, 0.8f, false},    // and on the left
        {Dot, 0.995f, LowerC, 0.8f, LowerC, 0.81f, true},
    };
    for (const Case& c : cases) {
        m_out = {Rec(s, c.sType, c.sp), Rec(t, c.tType, c.tp)};
        m_net.script(u, c.uType, c.up);
        unsigned partner = 0;
        EXPECT_EQ(recognizer().findSymbolToJoinHorizontal(0, partner) != nullptr, c.joins)
            << c.sType << " " << c.tType << " " << c.uType;
    }
}

TEST_F(TextSymbols, HorizontalSearchLimits)
{
    unsigned partner = 0;
    // A candidate 6 columns right of the piece's last column ends the
    // search; 5 columns away it is tried.
    m_out = {Rec(Rect{10, 10, 4, 12}, LowerA, 0.5f), Rec(Rect{18, 10, 4, 12}, LowerB, 0.5f)};
    m_net.script(Rect{10, 10, 12, 12}, LowerA, 0.6f);
    EXPECT_NE(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr);
    m_out = {Rec(Rect{10, 10, 4, 12}, LowerA, 0.5f), Rec(Rect{19, 10, 4, 12}, LowerB, 0.5f)};
    m_net.script(Rect{10, 10, 13, 12}, LowerA, 0.6f);
    EXPECT_EQ(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr);
    // Union narrower than 6: not united.
    m_out = {Rec(Rect{10, 10, 2, 12}, LowerA, 0.5f), Rec(Rect{13, 10, 2, 12}, LowerB, 0.5f)};
    m_net.script(Rect{10, 10, 5, 12}, LowerA, 0.9f);
    EXPECT_EQ(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr);
    // A small piece inside another is swallowed by it; a larger one only
    // when it is less sure.
    m_out = {Rec(Rect{10, 10, 10, 12}, UpperO, 0.5f), Rec(Rect{12, 12, 4, 4}, Comma, 0.9f)};
    Record kept = recognizer().findSymbolToJoinHorizontal(0, partner);
    EXPECT_EQ(kept, m_out[0]);
    EXPECT_EQ(partner, 1u);
    m_out = {Rec(Rect{10, 10, 10, 12}, UpperO, 0.5f), Rec(Rect{12, 12, 5, 5}, Comma, 0.9f)};
    EXPECT_EQ(recognizer().findSymbolToJoinHorizontal(0, partner), nullptr);
    m_out = {Rec(Rect{12, 12, 5, 5}, UpperQ, 0.9f), Rec(Rect{12, 10, 10, 12}, UpperO, 0.5f)};
    kept = recognizer().findSymbolToJoinHorizontal(0, partner);
    EXPECT_EQ(kept, nullptr);
    m_out = {Rec(Rect{12, 12, 5, 5}, Dot, 0.9f), Rec(Rect{12, 10, 10, 12}, UpperO, 0.5f)};
    kept = recognizer().findSymbolToJoinHorizontal(0, partner);
    EXPECT_EQ(kept, m_out[1]);
}

TEST_F(TextSymbols, DottedLettersJoinVertically)
{
    for (const int stemHeight : {6, 5}) {
        const Rect dot{20, 20 - 5, 3, 3};
        const Rect stem{20, 20, 3, stemHeight};
        m_out = {Rec(dot, Dot, 0.5f), Rec(stem, LowerL, 0.9f)};
        m_net.script(Rect{20, 15, 3, 5 + stemHeight}, LowerI, 0.3f);
        recognizer().joinSplittedSymbols(0);
        if (stemHeight == 6) {
            ASSERT_EQ(m_out.size(), 1u) << "a stem of 6 rows is tried";
            EXPECT_EQ(m_out[0]->candidates[0].type, LowerI);
        } else {
            EXPECT_EQ(m_out.size(), 2u) << "a piece under 6 rows never is";
        }
    }
    // A g from an m-like piece and its tail.
    m_out = {Rec(Rect{40, 20, 8, 8}, LowerM, 0.9f), Rec(Rect{41, 30, 6, 4}, Comma, 0.5f)};
    m_net.script(Rect{40, 20, 8, 14}, LowerG, 0.47f);
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->candidates[0].type, LowerG);
}

TEST_F(TextSymbols, ThreePiecesChooseBetweenUnions)
{
    const Rect p0{10, 10, 4, 10};
    const Rect p1{15, 10, 4, 10};
    const Rect p2{20, 10, 4, 10};
    m_net.script(Rect{10, 10, 9, 10}, LowerN, 0.9f);
    m_net.script(Rect{15, 10, 9, 10}, LowerN, 0.9f);
    // The three together make the same letter as the first two: one record.
    m_net.script(Rect{10, 10, 14, 10}, LowerN, 0.95f);
    m_out = {Rec(p0, LowerL, 0.5f), Rec(p1, LowerL, 0.5f), Rec(p2, LowerL, 0.5f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 14, 10}));
    // They do not: the first two join, the third stays.
    m_net.script(Rect{10, 10, 14, 10}, UpperM, 0.95f);
    m_out = {Rec(p0, LowerL, 0.5f), Rec(p1, LowerL, 0.5f), Rec(p2, LowerL, 0.5f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 2u);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 9, 10}));
    EXPECT_EQ(m_out[1]->rect, p2);
}

TEST_F(TextSymbols, QuotationMarks)
{
    m_out = {Rec(Rect{10, 10, 3, 5}, Comma, 0.95f), Rec(Rect{13, 10, 3, 5}, Comma, 0.95f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->candidates[0].type, QuotationMark);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 6, 5}));
    // The partner too far right, or too unsure.
    m_out = {Rec(Rect{10, 10, 3, 5}, Comma, 0.95f), Rec(Rect{16, 10, 3, 5}, Comma, 0.95f)};
    recognizer().joinSplittedSymbols(0);
    EXPECT_EQ(m_out.size(), 2u);
    m_out = {Rec(Rect{10, 10, 3, 5}, Apostrophe, 0.9f), Rec(Rect{12, 11, 3, 5}, GraveAccent, 0.74f)};
    recognizer().joinSplittedSymbols(0);
    EXPECT_EQ(m_out.size(), 2u);
    m_out = {Rec(Rect{10, 10, 3, 5}, Apostrophe, 0.9f), Rec(Rect{12, 11, 3, 5}, GraveAccent, 0.75f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 5, 6}));
}

TEST_F(TextSymbols, ColonsAndSemicolons)
{
    // A dot at y with height h and a second dot whose top lies at y + 2h.
    m_out = {Rec(Rect{10, 10, 3, 3}, Dot, 0.92f), Rec(Rect{10, 16, 3, 3}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->candidates[0].type, Colon);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 3, 9}));
    m_out = {Rec(Rect{10, 10, 3, 3}, Dot, 0.92f), Rec(Rect{10, 19, 3, 3}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    EXPECT_EQ(m_out.size(), 2u);
    // Found above when nothing lies below; the bottom stays.
    m_out = {Rec(Rect{10, 4, 4, 3}, Dot, 0.8f), Rec(Rect{11, 10, 3, 3}, Dot, 0.9f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 4, 4, 9}));
    // A comma below a dot.
    m_out = {Rec(Rect{10, 10, 3, 3}, Dot, 0.95f), Rec(Rect{10, 16, 3, 5}, Comma, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->candidates[0].type, Semicolon);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 3, 11}));
    // The current symbol must be at least 0.9 sure.
    m_out = {Rec(Rect{10, 10, 3, 3}, Dot, 0.89f), Rec(Rect{10, 16, 3, 3}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    EXPECT_EQ(m_out.size(), 2u);
}

TEST_F(TextSymbols, ExclamationMarks)
{
    for (const int dotTop : {23, 27, 28}) {
        m_out = {Rec(Rect{10, 10, 3, 12}, UpperI, 0.95f), Rec(Rect{10, dotTop, 3, 3}, Dot, 0.8f)};
        recognizer().joinSplittedSymbols(0);
        if (dotTop <= 27) {
            ASSERT_EQ(m_out.size(), 1u) << dotTop;
            EXPECT_EQ(m_out[0]->candidates[0].type, ExclamationMark);
            EXPECT_EQ(m_out[0]->rect, (Rect{10, 10, 3, dotTop + 3 - 10}));
        } else {
            EXPECT_EQ(m_out.size(), 2u) << dotTop; // beyond half the height below
        }
    }
}

TEST_F(TextSymbols, Umlauts)
{
    const Rect o{10, 20, 8, 8};
    m_out = {Rec(o, LowerO, 0.95f), Rec(Rect{11, 15, 2, 2}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 2u);
    EXPECT_EQ(m_out[0]->candidates[0].flags, 0u);
    EXPECT_EQ(m_out[0]->rect, o);
    m_out = {Rec(o, LowerO, 0.95f), Rec(Rect{11, 15, 2, 2}, Dot, 0.8f), Rec(Rect{15, 15, 2, 2}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    ASSERT_EQ(m_out.size(), 1u);
    EXPECT_EQ(m_out[0]->candidates[0].type, LowerO);
    EXPECT_EQ(m_out[0]->candidates[0].flags, SymbolCandidate::Umlaut);
    EXPECT_EQ(m_out[0]->rect, (Rect{10, 15, 8, 13}));
    // Partners exactly 0.75 sure are not enough here.
    m_out = {Rec(o, LowerO, 0.95f), Rec(Rect{11, 15, 2, 2}, Dot, 0.75f), Rec(Rect{15, 15, 2, 2}, Dot, 0.8f)};
    recognizer().joinSplittedSymbols(0);
    EXPECT_EQ(m_out.size(), 3u);
}
