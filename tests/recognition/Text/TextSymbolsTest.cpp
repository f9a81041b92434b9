// The in-house engine's merge of the neural recognizer's text symbols with
// the character results, the stray dots and the umlaut check.
#include "TextTestSupport.h"

#include "Recognition/Text/QNOcr.h"

#include <gtest/gtest.h>

using namespace qn;
using texttest::Of;
using texttest::Symbol;

namespace {

using texttest::Str;

COCRInfo Result(const char* text, CRect rect, int group, const char* alternative = "")
{
    return COCRInfo(rect, text, alternative, group, 0, 0);
}

struct SymbolsEngine
{
    CQNOcr ocr{std::make_unique<texttest::ScriptedSymbols>(), nullptr};

    void Combine(std::vector<std::shared_ptr<vireo::ComplexSymbolData>> symbols)
    {
        ocr.GetTextSymbols() = std::move(symbols);
        ocr.CombineTextSymbols();
    }
};

} // namespace

TEST(TextSymbols, SymbolDecidesAboutTheResultInsideIt)
{
    const struct
    {
        const char* name;
        COCRInfo before;
        std::vector<vireo::SymbolCandidate> candidates;
        const char* text;
        const char* alternative;
        int group;
        bool symbolBox;
    } cases[] = {
        {"e below reject", Result("c", CRect(10, 10, 20, 30), 1), {Of('e', 0.02f), Of('c', 0.01f)}, "*", "c", -1,
         false},
        {"e at reject", Result("c", CRect(10, 10, 20, 30), 1), {Of('e', 0.031f), Of('c', 0.01f)}, "c", "", 1, false},
        {"8 over B", Result("B", CRect(10, 10, 20, 30), 1), {Of('8', 0.75f), Of('B', 0.05f)}, "8", "", 1, true},
        {"8 over B, second too strong", Result("B", CRect(10, 10, 20, 30), 1), {Of('8', 0.75f), Of('B', 0.06f)},
         "B", "", 1, false},
        {"8 over B, too weak", Result("B", CRect(10, 10, 20, 30), 1), {Of('8', 0.70f), Of('B', 0.05f)}, "B", "", 1,
         false},
        {"A with umlaut dots over rejected", Result("*", CRect(10, 10, 20, 30), -1),
         {Of('A', 0.9f, vireo::SymbolCandidate::Umlaut), Of('4', 0.01f)}, "\x80", "", 1, true},
        {"alternative confirmed", Result("*", CRect(10, 10, 20, 30), -1, "a"), {Of('a', 0.32f), Of('o', 0.3f)}, "a",
         "", 1, true},
        {"alternative not confirmed", Result("*", CRect(10, 10, 20, 30), -1, "a"), {Of('a', 0.3f), Of('o', 0.3f)},
         "*", "a", -1, false},
    };
    for (const auto& c : cases) {
        SymbolsEngine e;
        e.ocr.GetResults().push_back(c.before);
        e.Combine({Symbol(9, 9, 12, 22, c.candidates)});
        ASSERT_EQ(e.ocr.GetResults().size(), 1u) << c.name;
        const COCRInfo& r = e.ocr.GetResults().front();
        EXPECT_EQ(Str(r.Recognized), c.text) << c.name;
        EXPECT_EQ(Str(r.Alternative), c.alternative) << c.name;
        EXPECT_EQ(r.Group, c.group) << c.name;
        EXPECT_EQ(r.Rect, c.symbolBox ? CRect(9, 9, 21, 31) : CRect(10, 10, 20, 30)) << c.name;
    }
    SymbolsEngine umlaut;
    umlaut.ocr.GetResults().push_back(Result("*", CRect(10, 10, 20, 30), -1));
    umlaut.Combine({Symbol(9, 9, 12, 22, {Of('A', 0.9f, vireo::SymbolCandidate::Umlaut)})});
    EXPECT_EQ(umlaut.ocr.GetResults().front().Umlaut, 1);
}

TEST(TextSymbols, ColonAbsorbsTheDotsInsideIt)
{
    SymbolsEngine e;
    e.ocr.GetResults() = {Result(".", CRect(10, 10, 14, 14), 1), Result(".", CRect(10, 24, 14, 28), 1)};
    e.Combine({Symbol(9, 9, 6, 20, {Of(':', 0.95f), Of('.', 0.01f)})});
    ASSERT_EQ(e.ocr.GetResults().size(), 1u);
    EXPECT_EQ(Str(e.ocr.GetResults().front().Recognized), ":");
    EXPECT_EQ(e.ocr.GetResults().front().Group, 1);
    // Weaker, the colon leaves both dots.
    SymbolsEngine weak;
    weak.ocr.GetResults() = {Result(".", CRect(10, 10, 14, 14), 1), Result(".", CRect(10, 24, 14, 28), 1)};
    weak.Combine({Symbol(9, 9, 6, 20, {Of(':', 0.85f), Of('.', 0.01f)})});
    EXPECT_EQ(weak.ocr.GetResults().size(), 2u);
}

TEST(TextSymbols, SymbolWhereNothingWasReadIsInsertedFromConfidenceAboveTheThreshold)
{
    const struct
    {
        float confidence;
        size_t results;
    } cases[] = {{0.5f, 2}, {0.45f, 2}, {0.44f, 1}, {0.4f, 1}};
    for (const auto& c : cases) {
        SymbolsEngine e;
        e.ocr.GetResults().push_back(Result("a", CRect(10, 10, 20, 30), 1));
        e.Combine({Symbol(100, 10, 10, 20, {Of('x', c.confidence)})});
        ASSERT_EQ(e.ocr.GetResults().size(), c.results) << c.confidence;
        if (c.results == 2) {
            const COCRInfo& inserted = e.ocr.GetResults().back();
            EXPECT_EQ(Str(inserted.Recognized), "x");
            EXPECT_EQ(inserted.Rect, CRect(100, 10, 110, 30));
        }
    }
    SymbolsEngine none;
    none.Combine({Symbol(100, 10, 10, 20, {Of('x', 0.99f)})});
    EXPECT_TRUE(none.ocr.GetResults().empty());
}

TEST(TextSymbols, StrayDotsAndCommasOnOtherCharactersGo)
{
    SymbolsEngine e;
    e.ocr.GetResults() = {Result("h", CRect(10, 10, 30, 40), 1), Result(".", CRect(20, 12, 24, 16), 1),
                          Result(",", CRect(40, 36, 44, 44), 1), Result(".", CRect(200, 36, 204, 40), 2)};
    e.ocr.RemoveRedundantDotsAndCommas();
    std::vector<std::string> texts;
    for (const COCRInfo& r : e.ocr.GetResults())
        texts.push_back(Str(r.Recognized));
    EXPECT_EQ(texts, (std::vector<std::string>{"h", ",", "."}));
}

TEST(TextSymbols, AlternativeTextsDecodeToSymbolTypes)
{
    const struct
    {
        const char* alternative;
        int type;
    } cases[] = {{"x", 89}, {"_x", 89}, {"sh", 120}, {"sa", 8}, {"st", 30}, {"su", 0}, {"\"", 3}, {"*", 11},
                 {"_", 64}, {"?", 32},  {"abc", 0}, {"", 0},    {"A", 34},  {"0", 17}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(CQNOcr::DecodeTextSymbol(c.alternative)), c.type) << c.alternative;
    CString s("keep");
    EXPECT_EQ(Str(CQNOcr::VireoSymbolToString(s, static_cast<vireo::SymbolType>(0))), "X");
    EXPECT_EQ(Str(CQNOcr::VireoSymbolToString(s, static_cast<vireo::SymbolType>(64))), "_");
    EXPECT_EQ(Str(CQNOcr::VireoSymbolToString(s, static_cast<vireo::SymbolType>(120))), "_");
}

TEST(TextSymbols, UmlautIsReadAgainByTesseractInOneEncoding)
{
    const texttest::Page page(300, 200, {{"a", 120, 120, 60}});
    const CRect ink = page.InkBox(CRect(0, 0, 300, 200));
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {{"\x9F", "\x8A"}, {"\x8A", "\x8A"}, {"\xA7", "\x8A"}};
    for (const auto& c : cases) {
        SymbolsEngine e;
        e.ocr.GetResults().push_back(Result(c.before, ink, 1));
        e.ocr.GetResults().push_back(Result("b", CRect(0, 0, 5, 5), 1));
        e.ocr.PostRecognitionTesseractSymbolsHardcoded(page.Images());
        EXPECT_EQ(Str(e.ocr.GetResults().front().Recognized), c.after);
        EXPECT_EQ(Str(e.ocr.GetResults().back().Recognized), "b");
    }
}
