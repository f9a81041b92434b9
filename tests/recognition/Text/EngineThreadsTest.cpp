// Engines on eight recognition workers at once: each worker makes its own
// engines, one per question, over one shared page, and gets the answers a
// single worker gets.
#include "TextTestSupport.h"

#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/TesseractOcr.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qn;

namespace {

std::string Answers(const texttest::Page& page)
{
    vireo::Vireo recognizer;
    std::string out;
    const CRect rect(10, 10, 190, 90);
    {
        CQNOcr engine(recognizer, nullptr);
        engine.RecognizeInRect(page.Images(), rect);
        for (const COCRInfo& r : engine.GetResults())
            out += r.Recognized.GetString();
    }
    out += "|";
    {
        CTesseractOcr engine(GetTesseractDataDir(), nullptr, true);
        engine.RecognizeInRect(page.Images(), rect);
        for (const COCRInfo& r : engine.GetResults())
            out += r.Recognized.GetString();
        out += "|" + std::to_string(engine.RecognizeTABNumberInRect(page.Images(), rect));
    }
    return out;
}

} // namespace

TEST(TextEngineThreads, EightWorkersWithEnginesOfTheirOwn)
{
    const texttest::Page page(200, 100, {{"27", 40, 70, 40}});
    const std::string alone = Answers(page);
    EXPECT_EQ(alone, "27|27|27");
    constexpr int kWorkers = 8;
    std::vector<std::string> answers(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] { answers[i] = Answers(page); });
    for (std::thread& w : workers)
        w.join();
    for (const std::string& a : answers)
        EXPECT_EQ(a, alone);
}
