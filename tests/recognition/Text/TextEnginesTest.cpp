// The engine interface, the engine that reads nothing, the factory and the
// in-house engine's questions on drawn pages.
#include "TextTestSupport.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/Text/TextOcr.h"
#include "Recognition/ocr/OCR.h"
#include "vireo/Vireo.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <cstring>
#include <optional>

#include <gtest/gtest.h>

using namespace qn;
using texttest::Of;
using texttest::Page;
using texttest::Symbol;

namespace {

const auto* const g_app = ::testing::AddGlobalTestEnvironment(new texttest::CoreApplicationEnvironment);

using texttest::Str;

std::string ResultTexts(const std::list<COCRInfo>& results)
{
    std::string out;
    for (const COCRInfo& r : results)
        out += Str(r.Recognized);
    return out;
}

// The log lines written while fn runs.
template <typename Fn>
QList<QByteArray> LogOf(Fn fn)
{
    QTemporaryDir dir;
    LoggingSettings settings;
    settings.destinations = kLogToFile;
    settings.logFile = (dir.path() + "/log.txt").toStdString();
    EXPECT_TRUE(InitLogging(settings));
    fn();
    ShutdownLogging();
    QFile log(QString::fromStdString(settings.logFile));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = log.readAll().trimmed();
    return all.isEmpty() ? QList<QByteArray>() : all.split('\n');
}

} // namespace

TEST(TextEngines, DummyEngineReadsNothing)
{
    DummyOcr engine(nullptr);
    const Page page(200, 80, {{"12", 20, 50, 30}});
    const CRect rects[] = {CRect(0, 0, 200, 80), CRect(10, 10, 60, 60), CRect(-20, -20, 500, 500),
                           CRect(50, 50, 50, 50)};
    for (const CRect& r : rects) {
        engine.RecognizeInRect(page.Images(), r);
        engine.RecognizeInRectNoBlob(page.Images(), r);
        EXPECT_EQ(engine.RecognizeTABNumberInRect(page.Images(), r), -1);
    }
    engine.Recognize(nullptr, nullptr, nullptr);
    EXPECT_TRUE(engine.GetResults().empty());
    EXPECT_TRUE(engine.GetLinesResults().empty());
    EXPECT_TRUE(engine.GetLinesInfo().empty());
    EXPECT_EQ(engine.GetScoreCreator(), nullptr);
}

TEST(TextEngines, PrintToStringOfNoResultsIsTheThreeHeaders)
{
    DummyOcr engine(nullptr);
    EXPECT_EQ(engine.PrintToString(), "Lines info[0]:\nLines results[0]:\nSymbols results[0]:\n\n");
}

TEST(TextEngines, PrintToStringListsEverySymbol)
{
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    engine.GetResults().push_back(COCRInfo(CRect(1, 2, 3, 4), "x", "", 1, 0, 7));
    const std::string text = engine.PrintToString();
    EXPECT_NE(text.find("Symbols results[1]:\n  symb: Rect: (1, 2, 3, 4) Recognized: x"), std::string::npos);
}

TEST(TextEngines, TesseractDataFolderIsAmongTheResources)
{
    const CString dir = GetTesseractDataDir();
    EXPECT_EQ(Str(dir), Str(GetResourceDir()) + "/tesseract");
    EXPECT_TRUE(QFileInfo(QString(dir.GetString()) + "/eng.traineddata").isReadable());
    EXPECT_TRUE(QFileInfo(QString(dir.GetString()) + "/deu.traineddata").isReadable());
}

TEST(TextEngines, FretNumbersFromTexts)
{
    const struct
    {
        const char* text;
        int number;
    } cases[] = {{"12", 12}, {"0", 0}, {"O", -1}, {"7b", 7}, {"x", -1}, {"", -1}, {" 3", 3}, {"00", 0},
                 {"*", -1},  {"-", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseFretNumber(c.text), c.number) << c.text;
    EXPECT_EQ(ParseFretNumber(nullptr), -1);
}

class EngineFactory : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = CGProperties::getInstance(); }
    void TearDown() override { CGProperties::getInstance() = m_saved; }

    // Setting 8359 at the value, or no owner at all.
    void Set(std::optional<int> value)
    {
        if (!value.has_value()) {
            CGProperties::getInstance() = nullptr;
            return;
        }
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(kOcrEngineSetting, false, *value);
        CGProperties::getInstance() = &m_owner;
    }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
    vireo::Vireo m_recognizer;
};

TEST_F(EngineFactory, SettingChoosesTheEngine)
{
    enum Kind { InHouse, Tesseract, Dummy };
    const struct
    {
        std::optional<int> value;
        Kind kind;
        bool warned;
    } cases[] = {{0, InHouse, false},  {std::nullopt, InHouse, true}, {3, Dummy, false},
                 {7, InHouse, true},   {-1, InHouse, true},           {2, Tesseract, false}};
    for (const auto& c : cases) {
        Set(c.value);
        std::unique_ptr<CTextOcr> engine;
        const QList<QByteArray> log = LogOf([&] { engine = CTextOcr::createOcrEngine(m_recognizer, nullptr); });
        ASSERT_NE(engine, nullptr);
        const int shown = c.value.value_or(-1);
        switch (c.kind) {
        case InHouse: EXPECT_NE(dynamic_cast<CQNOcr*>(engine.get()), nullptr) << shown; break;
        case Tesseract: EXPECT_NE(dynamic_cast<CTesseractOcr*>(engine.get()), nullptr) << shown; break;
        case Dummy: EXPECT_NE(dynamic_cast<DummyOcr*>(engine.get()), nullptr) << shown; break;
        }
        const QByteArray expected = "unknown OCR engine option: " + QByteArray::number(shown);
        bool found = false;
        for (const QByteArray& line : log)
            found = found || line.contains(expected);
        EXPECT_EQ(found, c.warned) << shown;
    }
}

TEST_F(EngineFactory, DummyEngineFromTheFactoryAnswersNothing)
{
    Set(3);
    const Page page(120, 60, {{"7", 20, 45, 30}});
    auto engine = CTextOcr::createOcrEngine(m_recognizer, nullptr);
    engine->RecognizeInRect(page.Images(), CRect(0, 0, 120, 60));
    EXPECT_TRUE(engine->GetResults().empty());
    EXPECT_EQ(engine->RecognizeTABNumberInRect(page.Images(), CRect(0, 0, 120, 60)), -1);
}

TEST_F(EngineFactory, TesseractEngineOfModeZeroCannotStartOnTheseData)
{
    Set(1);
    std::unique_ptr<CTextOcr> engine;
    const QList<QByteArray> log = LogOf([&] { engine = CTextOcr::createOcrEngine(m_recognizer, nullptr); });
    auto* tesseract = dynamic_cast<CTesseractOcr*>(engine.get());
    ASSERT_NE(tesseract, nullptr);
    EXPECT_FALSE(tesseract->IsReady());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QByteArray(GetTesseractDataDir().GetString()))) << log[0].constData();
    EXPECT_TRUE(log[0].contains("mode 0")) << log[0].constData();
    const Page page(200, 80, {{"12", 20, 50, 30}});
    engine->RecognizeInRect(page.Images(), CRect(0, 0, 200, 80));
    engine->RecognizeInRectNoBlob(page.Images(), CRect(0, 0, 200, 80));
    EXPECT_EQ(engine->RecognizeTABNumberInRect(page.Images(), CRect(0, 0, 200, 80)), -1);
    EXPECT_TRUE(engine->GetResults().empty());
}

// --- The in-house engine ------------------------------------------------

TEST(InHouseEngine, DigitsOfARectangleLeftToRightInPageCoordinates)
{
    const Page page(400, 200, {{"12", 210, 130, 40}});
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    const CRect rect(200, 80, 300, 150);
    engine.RecognizeInRect(page.Images(), rect);
    const std::list<COCRInfo>& results = engine.GetResults();
    ASSERT_EQ(results.size(), 2u) << ResultTexts(results);
    EXPECT_EQ(ResultTexts(results), "12");
    const CRect ink = page.InkBox(rect);
    EXPECT_EQ(results.front().Rect.left, ink.left);
    EXPECT_EQ(results.back().Rect.right, ink.right);
    EXPECT_LT(results.front().Rect.left, results.back().Rect.left);
    for (const COCRInfo& r : results) {
        EXPECT_GE(r.Rect.top, ink.top);
        EXPECT_LE(r.Rect.bottom, ink.bottom);
    }
    ASSERT_EQ(engine.GetLinesResults().size(), 1u);
    EXPECT_EQ(Str(engine.GetLinesResults().front().Words().front().Recognized), "12");
}

TEST(InHouseEngine, WhiteRectangleGivesNoResults)
{
    const Page page(300, 100, {{"5", 10, 60, 40}});
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    engine.RecognizeInRect(page.Images(), CRect(100, 10, 250, 90));
    EXPECT_TRUE(engine.GetResults().empty());
}

TEST(InHouseEngine, TwoQuestionsAccumulateAndTheSecondAreaGetsBothBands)
{
    const Page page(500, 120, {{"3", 20, 80, 40}, {"4", 320, 80, 40}});
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    engine.RecognizeInRect(page.Images(), CRect(10, 20, 80, 100));
    engine.RecognizeInRect(page.Images(), CRect(300, 30, 400, 100));
    EXPECT_EQ(ResultTexts(engine.GetResults()), "34");
    const std::list<CRect> bands = engine.RecogRects();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands.front(), CRect(0, 0, 70, 80));
    EXPECT_EQ(bands.back(), CRect(0, 0, 100, 70));
}

TEST(InHouseEngine, RectanglesAreClippedToThePage)
{
    const Page page(120, 80, {{"8", 4, 50, 40}});
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    engine.RecognizeInRect(page.Images(), CRect(-40, -30, 60, 70));
    ASSERT_EQ(engine.GetResults().size(), 1u);
    EXPECT_GE(engine.GetResults().front().Rect.left, 0);
    EXPECT_GE(engine.GetResults().front().Rect.top, 0);
    EXPECT_EQ(engine.GetResults().front().Rect, page.InkBox(CRect(0, 0, 60, 70)));
    CQNOcr outside(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    outside.RecognizeInRect(page.Images(), CRect(200, 100, 300, 200));
    outside.RecognizeInRectNoBlob(page.Images(), CRect(-50, -50, -10, -10));
    EXPECT_EQ(outside.RecognizeTABNumberInRect(page.Images(), CRect(130, 0, 150, 20)), -1);
    EXPECT_TRUE(outside.GetResults().empty());
}

TEST(InHouseEngine, SingleCharacterInPagePixelsWithTheDigitNetsOpinion)
{
    const Page page(300, 200, {{"l", 205, 140, 40}});
    const CRect rect = page.InkBox(CRect(150, 50, 300, 200));
    const struct
    {
        vireo::SymbolType type;
        float confidence;
        const char* text;
    } cases[] = {{static_cast<vireo::SymbolType>('1' - 31), 0.95f, "1"},
                 {static_cast<vireo::SymbolType>('1' - 31), 0.8f, nullptr},
                 {static_cast<vireo::SymbolType>('A' - 31), 0.99f, nullptr}};
    for (const auto& c : cases) {
        auto symbols = std::make_unique<texttest::ScriptedSymbols>();
        symbols->single.type = c.type;
        symbols->single.confidence = c.confidence;
        texttest::ScriptedSymbols* asked = symbols.get();
        CQNOcr engine(std::move(symbols), nullptr);
        // What the character recognizer alone reads.
        CQNOcr alone(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
        alone.RecognizeInRectNoBlob(page.Images(), rect);
        ASSERT_EQ(alone.GetResults().size(), 1u);
        const COCRInfo own = alone.GetResults().front();

        engine.RecognizeInRectNoBlob(page.Images(), rect);
        ASSERT_EQ(engine.GetResults().size(), 1u);
        const COCRInfo& r = engine.GetResults().front();
        // The offset is added once: the result lies on the character.
        EXPECT_EQ(r.Rect, rect);
        ASSERT_EQ(asked->asked.size(), 1u);
        EXPECT_EQ(asked->asked[0], (vireo::Rect{rect.left, rect.top, rect.Width(), rect.Height()}));
        if (c.text != nullptr) {
            EXPECT_EQ(Str(r.Recognized), c.text);
        } else if (own.Group == 1) {
            EXPECT_EQ(Str(r.Recognized), Str(own.Recognized));
        }
    }
}

TEST(InHouseEngine, FretNumbersAreNotReadByTheCharacterRecognizer)
{
    const Page page(200, 100, {{"12", 20, 70, 40}, {"0", 120, 70, 40}});
    CQNOcr engine(std::make_unique<texttest::ScriptedSymbols>(), nullptr);
    EXPECT_EQ(engine.RecognizeTABNumberInRect(page.Images(), CRect(10, 10, 100, 90)), -1);
    EXPECT_EQ(engine.RecognizeTABNumberInRect(page.Images(), CRect(110, 10, 190, 90)), -1);
    ASSERT_EQ(engine.GetResults().size(), 2u);
    EXPECT_EQ(engine.GetResults().front().Rect, CRect(10, 10, 100, 90));
}

TEST(InHouseEngine, WholePageReadsTheBandsOutsideTheStaves)
{
    const Page page(600, 400, {{"Title", 200, 60, 40}, {"la la", 100, 250, 30}});
    auto symbols = std::make_unique<texttest::ScriptedSymbols>();
    texttest::ScriptedSymbols* asked = symbols.get();
    CQNOcr engine(std::move(symbols), nullptr);
    auto description = std::make_unique<PageDescr>();
    std::memset(description.get(), 0, sizeof(PageDescr));
    description->staveCount = 2;
    const int tops[] = {100, 280};
    for (int s = 0; s < 2; ++s) {
        StaveDescr& stave = description->staves[s];
        stave.cutCount = 2;
        for (int c = 0; c < 2; ++c) {
            stave.cuts[c].x = c == 0 ? 50 : 550;
            stave.cuts[c].lineCount = 5;
            for (int l = 0; l < 5; ++l)
                stave.cuts[c].lineY[l] = tops[s] + 10 * l + c;
        }
    }
    RECOGNIZED_PAGE_INFO info{};
    const RecogImg images = page.Images();
    info.bitonalDib = images.bitmap;
    info.pix = images.pix;
    engine.Recognize(&info, description.get(), nullptr);
    const std::list<CRect> bands = engine.RecogRects();
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands.front(), CRect(0, 0, 600, 101));
    EXPECT_EQ(*std::next(bands.begin()), CRect(50, 140, 550, 280));
    EXPECT_EQ(bands.back(), CRect(0, 321, 600, 400));
    EXPECT_EQ(asked->asked.size(), 3u);
    std::string lines;
    for (const CLineResults& line : engine.GetLinesResults())
        lines += Str(line.getLineText()) + "|";
    EXPECT_FALSE(engine.GetResults().empty());
    EXPECT_EQ(engine.GetLinesResults().size(), 2u) << lines;
}
