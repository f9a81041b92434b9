#include "VireoTestSupport.h"

#include "vireo/Exceptions.h"
#include "vireo/NetRects.h"
#include "vireo/NetTables.h"
#include "vireo/Vireo.h"

#include <thread>

using namespace vireo;
using namespace vireo_test;

namespace {

bool Zeroed(const SymbolData& d)
{
    return d.type == None && d.confidence == 0 && d.rect == Rect{};
}

// Every classification of the recognizer over one rectangle.
std::vector<SymbolData> AllAnswers(const Vireo& v, const Rect& r)
{
    return {*v.recognizeTextSymbol(r),       *v.recognizeSymbol(r),          *v.recognizeDigit(r),
            v.recognizeTimeSignNumber(r),    v.recognizeSemicircleTimeSign(r), v.recognizeFlag(r),
            v.recognizeDot(r),               v.recognizeNotehead(r),         v.recognizeSolidNotehead(r),
            v.recognizeStemMiddle(r),        v.recognizeStemNoteOnLine(r),   v.recognizeStemNoteOnSpace(r),
            v.recognizeWholeNote(r),         v.recognizeWholeNoteOnLine(r),  v.recognizeWholeNoteOnSpace(r),
            v.recognizeRest(r),              v.recognizePedal(r),            v.recognizeShortTie(r),
            v.recognizeSimileMark(r),        v.recognizeTrill(r),            v.recognizeSingleDigit(r)};
}

} // namespace

TEST(VireoRecognizer, UnloadedOrWithoutImageAnswersTheZeroedRecord)
{
    Vireo v;
    const Rect r{0, 0, 20, 20};
    for (const SymbolData& d : AllAnswers(v, r)) // neither nets nor image
        EXPECT_TRUE(Zeroed(d));
    auto image = RandomBitmap(60, 40, 0.3, 1);
    v.setSourceImage(image);
    for (const SymbolData& d : AllAnswers(v, r)) // an image, no nets
        EXPECT_TRUE(Zeroed(d));
    std::vector<std::shared_ptr<ComplexSymbolData>> out(2);
    v.recognizeTextSymbols(Rect{}, out, 4);
    EXPECT_EQ(out.size(), 2u);
    v.loadNets();
    v.clear();
    for (const SymbolData& d : AllAnswers(v, r)) // nets, no image
        EXPECT_TRUE(Zeroed(d));
    v.recognizeTextSymbols(Rect{}, out, 4);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(v.countBlackPixels(r), 0);
}

TEST(VireoRecognizer, LoadsOnceAndClassifies)
{
    Vireo v;
    EXPECT_TRUE(v.loadNets());
    EXPECT_FALSE(v.loadNets()); // nothing left to load
    auto image = RandomBitmap(60, 40, 0.3, 2);
    v.setSourceImage(image);
    const Rect r{3, 4, 25, 30};
    for (const SymbolData& d : AllAnswers(v, r)) {
        EXPECT_EQ(d.rect, r);
        EXPECT_NE(d.type, None);
        EXPECT_GE(d.confidence, 0.0f);
    }
    // A new record each call.
    EXPECT_NE(v.recognizeSymbol(r), v.recognizeSymbol(r));
    EXPECT_NE(v.recognizeDigit(r).get(), v.recognizeDigit(r).get());
    // The later operations read the image set last.
    auto other = RandomBitmap(60, 40, 0.6, 3);
    DotNet dot(true);
    SymbolData expected;
    dot.forward(*other, r, expected);
    const std::vector<float> expectedOutputs = dot.outputs();
    v.setSourceImage(other);
    const SymbolData got = v.recognizeDot(r);
    EXPECT_EQ(got.type, expected.type);
    EXPECT_EQ(got.confidence, expected.confidence);
    // The constructors that load at once.
    Vireo loaded(other, nullptr);
    EXPECT_EQ(loaded.recognizeDot(r).confidence, expected.confidence);
    Vireo partly(std::vector<std::shared_ptr<Image>>{other}, nullptr);
    EXPECT_TRUE(Zeroed(*partly.recognizeTextSymbol(r)));
    EXPECT_EQ(partly.recognizeDot(r).confidence, expected.confidence);
    partly.loadNets();
    EXPECT_FALSE(Zeroed(*partly.recognizeTextSymbol(r)));
}

TEST(VireoRecognizer, CountsBlackPixels)
{
    auto image = BlankImage(10, 10);
    image->fillRect(2, 2, 3, 4, 0);
    image->bits()[0] = 170;
    image->bits()[1] = 171;
    Vireo v;
    v.setSourceImage(image);
    EXPECT_EQ(v.countBlackPixels(Rect{2, 2, 3, 4}), 12);
    EXPECT_EQ(v.countBlackPixels(Rect{0, 0, 2, 1}), 1);
    EXPECT_EQ(v.countBlackPixels(Rect{2, 2, 0, 4}), 0);
    EXPECT_EQ(v.countBlackPixels(Rect{-5, -5, 100, 100}), 13);
}

// A table that fails to load fails the page: loadNets throws, the nets
// after it stay unloaded.
TEST(VireoRecognizer, BadTableThrowsOutOfLoadNets)
{
    const int size = NetTables::size("restsNet");
    std::vector<float> bad(NetTables::data("restsNet"), NetTables::data("restsNet") + size);
    bad[8] = 1; // layer 1's terminator
    NetTables::substitute("restsNet", bad.data(), size);
    struct Restore
    {
        ~Restore() { NetTables::substitute("restsNet", nullptr, 0); }
    } restore;
    Vireo v;
    EXPECT_THROW(v.loadNets(), FileReadException);
    auto image = RandomBitmap(40, 40, 0.3, 4);
    v.setSourceImage(image);
    const Rect r{0, 0, 29, 29};
    EXPECT_FALSE(Zeroed(*v.recognizeTextSymbol(r))); // loaded before the failure
    EXPECT_TRUE(Zeroed(v.recognizeRest(r)));
    EXPECT_TRUE(Zeroed(v.recognizeShortTie(r))); // after it
    EXPECT_THROW(Vireo(image, nullptr), FileReadException);
    // A table of the wrong length is refused as well.
    NetTables::substitute("restsNet", bad.data(), size - 1);
    EXPECT_THROW(RestsNet(true), FileReadException);
}

TEST(VireoRecognizer, TextSymbolsFromAPage)
{
    Vireo v;
    v.loadNets();
    auto image = BlankImage(120, 40);
    image->fillRect(10, 10, 6, 14, 0);
    image->fillRect(30, 10, 8, 14, 0);
    image->fillRect(0, 0, 4, 4, 0); // on the border of the area
    v.setSourceImage(image);
    std::vector<std::shared_ptr<ComplexSymbolData>> out;
    v.recognizeTextSymbols(Rect{0, 0, 120, 40}, out, 4);
    for (const auto& r : out) {
        EXPECT_EQ(r->candidates.size(), 4u);
        EXPECT_NE(r->rect, (Rect{0, 0, 4, 4}));
    }
}

// Eight threads, each with its own recognizer over the shared weights,
// classify at once and answer as one thread does.
TEST(VireoRecognizer, ThreadsShareOnlyTheWeights)
{
    auto image = RandomBitmap(200, 120, 0.35, 8);
    std::vector<Rect> rects;
    for (int i = 0; i < 12; ++i)
        rects.push_back(Rect{i * 13 % 150, i * 7 % 80, 20 + i, 25 + i % 5});
    const auto classifyAll = [&](const Vireo& v) {
        std::vector<SymbolData> answers;
        for (const Rect& r : rects)
            for (const SymbolData& d : AllAnswers(v, r))
                answers.push_back(d);
        return answers;
    };
    // The threads load first, so that a process running this test alone
    // parses the built-in tables from several threads at once.
    std::vector<std::vector<SymbolData>> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            auto own = std::make_shared<Image>(*image);
            Vireo v;
            v.loadNets();
            v.setSourceImage(own);
            results[static_cast<size_t>(t)] = classifyAll(v);
        });
    for (std::thread& t : threads)
        t.join();
    Vireo reference;
    reference.loadNets();
    reference.setSourceImage(image);
    const std::vector<SymbolData> expected = classifyAll(reference);
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), expected.size());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].type, expected[i].type);
            EXPECT_EQ(r[i].confidence, expected[i].confidence);
        }
    }
}

// Recognition quality can be judged only with trained tables.  The dot net
// is asked as its callers ask it: the square of the stave's height around
// the blob, on a page with staff lines.
TEST(VireoRecognizerQuality, AFilledDiscIsADot)
{
    if (!NetTables::trained("dotNet"))
        GTEST_SKIP() << "the dot net's table is a placeholder (resources/vireo/manifest.txt)";
    const int d = 14, top = 40;
    auto image = BlankImage(200, 140);
    for (int line = 0; line < 5; ++line)
        image->fillRect(0, top + line * d - 1, 200, 2, 0);
    image->fillRect(60, top + 2 * d - 4, 12, 9, 0); // a solid head on the middle line
    const int cx = 80, cy = top + d + d / 2;       // a dot in the space above, right of it
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 12)
                image->bits()[y * 200 + x] = 0;
    Vireo v;
    v.loadNets();
    v.setSourceImage(image);
    const NetStave stave{d, top, 4 * d + 1};
    EXPECT_EQ(v.recognizeDot(netRect(NetId::Dot, Rect{cx - 3, cy - 3, 7, 7}, stave)).type, Dot);
    // Bare staff lines, and a bar across a line, are not dots.
    EXPECT_EQ(v.recognizeDot(netRect(NetId::Dot, Rect{140, top + 3 * d - 3, 7, 7}, stave)).type, NoSymbol);
    image->fillRect(150, top + 3 * d - 10, 3, 20, 0);
    EXPECT_EQ(v.recognizeDot(netRect(NetId::Dot, Rect{150, top + 3 * d - 10, 3, 20}, stave)).type, NoSymbol);
}
