// Annotated pages: names of the symbol types, the page and document
// operations, the text form byte for byte and the file's failures.
#include "vireo/DocData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vireo::docdata {
namespace {

Symbol Sym(int type, int a, int b = 0, int c = 0, int d = 0)
{
    return Symbol(static_cast<Symbol::Type>(type), Rect(a, b, c, d));
}

std::vector<Symbol> SymbolsOf(const Page& p)
{
    return std::vector<Symbol>(p.symbols.begin(), p.symbols.end());
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message of what `run` throws; empty when it throws nothing.
template <class F>
std::string Thrown(F run)
{
    try {
        run();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(DocDataNames, EveryValueHasItsNameAndOthersThrow)
{
    struct Case
    {
        int value;
        const char* name;
    };
    const Case cases[] = {
        {0, "unknown"},           {1, "letter_a"},          {26, "letter_z"},
        {27, "letter_a"},         {52, "letter_z"},         {53, "letter_german_a"},
        {57, "letter_german_a"},  {60, "letter_german_u"},  {61, "digit_0"},
        {70, "digit_9"},          {71, "note_0"},           {99, "acc_double_sharp"},
        {100, "time_signature_common"}, {147, "time_signature_74"}, {148, "tempo_accel"},
        {191, "other_guitar_chord"},    {192, "tremolo_"},          {224, "dynamic_decrescendo_hairpin"},
        {225, "rest_1_dot"},      {232, "rest_128_dot"},    {233, "rest_1_double_dot"},
        {240, "rest_128_double_dot"},   {241, "time_signature_42"}, {275, "notehead_solid_note"},
        {276, "time_sign_number_1"},    {290, "time_sign_number_15"}, {291, "other_stem_middle"},
        {298, "rest_8_lower_part"},     {299, "flag_1"},            {303, "flag_5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Symbol::getName(c.value), c.name) << c.value;
    for (const int bad : {304, -1})
        EXPECT_EQ(Thrown([&] { Symbol::getName(bad); }), "unknown index") << bad;
    // Every value in range has a lower-case name.
    for (int v = 0; v < Symbol::kTypeCount; ++v) {
        const std::string name = Symbol::getName(v);
        ASSERT_FALSE(name.empty()) << v;
        for (const char ch : name)
            ASSERT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') << v << " " << name;
    }
}

TEST(DocDataPages, GetPageAppendsOnlyThroughTheChangingForm)
{
    DocData doc;
    const DocData& view = doc;
    EXPECT_EQ(view.getPage(7), nullptr);
    EXPECT_TRUE(doc.pages.empty()) << "the reading form appends nothing";
    Page& p = doc.getPage(7);
    EXPECT_EQ(p.page, 7u);
    EXPECT_TRUE(p.symbols.empty());
    EXPECT_EQ(p.rotationAngle, 0.0);
    EXPECT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(&doc.getPage(7), &p);
    EXPECT_EQ(view.getPage(7), &p);
}

TEST(DocDataPages, MergingAppendsInOrderAndAddsMissingPages)
{
    const Symbol A = Sym(1, 1), B = Sym(2, 2), C = Sym(3, 3), D = Sym(4, 4);
    DocData mine, other;
    mine.getPage(2).symbols = {C};
    other.getPage(2).symbols = {A, B};
    other.getPage(5).symbols = {D};
    mine += other;
    ASSERT_EQ(mine.pages.size(), 2u);
    EXPECT_EQ(SymbolsOf(mine.getPage(2)), (std::vector<Symbol>{C, A, B}));
    EXPECT_EQ(SymbolsOf(mine.pages.back()), (std::vector<Symbol>{D}));
    EXPECT_EQ(mine.pages.back().page, 5u);
    // A document merged with itself doubles each page once.
    mine += mine;
    EXPECT_EQ(SymbolsOf(*static_cast<const DocData&>(mine).getPage(5)), (std::vector<Symbol>{D, D}));
}

TEST(DocDataPages, DifferentRotationAnglesRefuseAndChangeNothing)
{
    Page a, b;
    a.symbols = {Sym(1, 1)};
    b.rotationAngle = 90.0;
    b.symbols = {Sym(1, 1)};
    for (int op = 0; op < 3; ++op) {
        const std::string message = Thrown([&] {
            if (op == 0)
                a += b;
            else if (op == 1)
                a -= b;
            else
                a.difference(b, true);
        });
        EXPECT_EQ(message, "Pages has different rotation angles") << op;
        EXPECT_EQ(a.symbols.size(), 1u) << op;
    }
    Page nan;
    nan.rotationAngle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Thrown([&] { nan += nan; }).empty()) << "a NaN angle equals nothing";
    // A document lacking the page gets it, empty, before the check fails.
    DocData doc, other;
    other.getPage(4).rotationAngle = 1.5;
    EXPECT_FALSE(Thrown([&] { doc -= other; }).empty());
    ASSERT_NE(static_cast<const DocData&>(doc).getPage(4), nullptr);
    EXPECT_TRUE(doc.getPage(4).symbols.empty());
}

TEST(DocDataPages, RemovalTakesEveryCopyAndTheTypeOnlyWhenAsked)
{
    const Symbol s = Sym(5, 1, 2, 3, 4);
    const Symbol sameRect = Sym(6, 1, 2, 3, 4);
    const Symbol other = Sym(5, 9);
    Page p;
    p.symbols = {s, other, s, sameRect, s};
    Page once;
    once.symbols = {s};
    Page q = p;
    q -= once;
    EXPECT_EQ(SymbolsOf(q), (std::vector<Symbol>{other, sameRect})) << "all three copies, the order kept";
    q = p;
    q.difference(once, false);
    EXPECT_EQ(SymbolsOf(q), (std::vector<Symbol>{other, sameRect}));
    q = p;
    q.difference(once, true);
    EXPECT_EQ(SymbolsOf(q), (std::vector<Symbol>{other})) << "any type: the same rectangle is enough";
    q = p;
    q.removeSymbol(sameRect, false);
    EXPECT_EQ(SymbolsOf(q), (std::vector<Symbol>{s, other, s, s}));
    // A page taken from itself is empty.
    q = p;
    q -= q;
    EXPECT_TRUE(q.symbols.empty());
}

TEST(DocDataText, TheTextByteForByte)
{
    DocData doc;
    QTemporaryDir dir;
    const std::string path = dir.filePath("annotations.txt").toStdString();
    doc.save(path.c_str());
    EXPECT_EQ(ReadAll(path), "version=4\r\n") << "an empty document";

    Page& p = doc.getPage(3);
    p.rotationPoint[0] = 10;
    p.rotationPoint[1] = -4;
    p.rotationAngle = 0.5;
    p.symbols = {Sym(97, 1, 2, 30, 40), Symbol()};
    Page& big = doc.getPage(4000000000u);
    big.rotationAngle = 1234567.0;
    doc.save(path.c_str());
    EXPECT_EQ(ReadAll(path), "version=4\r\n"
                             "page=3 rotationPoint=(10 -4) rotationAngle=0.5\r\n"
                             "1 2 30 40 97\r\n"
                             "0 0 0 0 0\r\n"
                             "page=4000000000 rotationPoint=(0 0) rotationAngle=1.23457e+06\r\n");
    // Nothing is read back: loading keeps the document as it is.
    DocData loaded;
    loaded.load(path.c_str());
    EXPECT_TRUE(loaded.pages.empty());
}

TEST(DocDataText, AFileThatCannotBeOpenedIsAnErrorEitherWay)
{
    QTemporaryDir dir;
    const std::string missing = dir.filePath("no/such/dir/annotations.txt").toStdString();
    DocData doc;
    EXPECT_EQ(Thrown([&] { doc.load(missing.c_str()); }), "Cannot read " + missing);
    EXPECT_EQ(Thrown([&] { doc.save(missing.c_str()); }), "Cannot write " + missing);
    // A good file stays as it was when the new one cannot be written (the
    // path names a directory).
    const std::string good = dir.filePath("good.txt").toStdString();
    doc.save(good.c_str());
    EXPECT_FALSE(Thrown([&] { doc.save(dir.path().toStdString().c_str()); }).empty());
    EXPECT_EQ(ReadAll(good), "version=4\r\n");
}

TEST(DocDataText, WideToMultiByteThroughTheCLocale)
{
    EXPECT_EQ(DocData::toMultiByte(L""), "");
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
        EXPECT_EQ(DocData::toMultiByte(L"\u00e4\u00f6\u00fc\u20ac"), "\u00e4\u00f6\u00fc\u20ac");
        std::setlocale(LC_CTYPE, "C");
    }
    EXPECT_EQ(DocData::toMultiByte(L"abc"), "abc");
    EXPECT_EQ(Thrown([] { DocData::toMultiByte(L"\u20ac"); }), "wide to multi byte string conversion failed")
        << "the C locale has no euro sign";
    std::setlocale(LC_CTYPE, before.c_str());
}

} // namespace
} // namespace vireo::docdata
