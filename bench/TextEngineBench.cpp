// The text engines as the music recognizers use them: an engine made and
// asked for a 1-3 digit number on a Letter page (the target for the
// in-house engine on one core in a Release build is a median under 2 ms;
// Tesseract's, whose start with English and German takes most of it, is
// reported), and the whole-page path of each engine (reported).  The page
// is the LilyPond text page of the recognition tests.
#include "Recognition/PageDescr.h"
#include "Recognition/RecognizedPageInfo.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/QNPix.h"
#include "Recognition/Text/TesseractOcr.h"
#include "vireo/Vireo.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

struct LetterPage
{
    qn::QNPix pix;
    std::vector<unsigned char> dib;
    std::vector<qn::CRect> numbers;  // the count 12 and the octave 8
    std::unique_ptr<qn::PageDescr> description = std::make_unique<qn::PageDescr>();

    LetterPage()
    {
        const std::string dir = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/";
        pix.Load(dir + "texts-300.tif", 0);
        dib = qn::qn_pix::ToBitonalDib(pix.Get());
        std::memset(description.get(), 0, sizeof(qn::PageDescr));
        std::ifstream in(dir + "texts-truth.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string what;
            f >> what;
            if (what == "stave" && description->staveCount < qn::kMaxStaves) {
                std::vector<int> v;
                int n = 0;
                while (f >> n)
                    v.push_back(n);
                qn::StaveDescr& stave = description->staves[description->staveCount++];
                stave.cutCount = 2;
                for (int c = 0; c < 2; ++c) {
                    stave.cuts[c].x = v[c];
                    stave.cuts[c].lineCount = static_cast<int>(v.size()) - 2;
                    for (size_t l = 2; l < v.size(); ++l)
                        stave.cuts[c].lineY[l - 2] = v[l];
                }
            } else if (what == "item") {
                std::string kind, text;
                int l = 0, t = 0, r = 0, b = 0;
                f >> kind >> text >> l >> t >> r >> b;
                if ((kind == "count" && text == "12") || (kind == "octave" && numbers.size() < 2))
                    numbers.push_back(qn::CRect(l - 12, t - 12, r + 12, b + 12));
            }
        }
    }

    qn::RecogImg Images() const
    {
        qn::RecogImg images;
        images.bitmap = reinterpret_cast<qn::tagBITMAPINFO*>(const_cast<unsigned char*>(dib.data()));
        images.pix = pix.Get();
        return images;
    }
};

const LetterPage& Page()
{
    static const LetterPage page;
    return page;
}

void BM_InHouseNumber(benchmark::State& state)
{
    const LetterPage& page = Page();
    vireo::Vireo recognizer;
    const qn::CRect rect = page.numbers.at(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        qn::CQNOcr engine(recognizer, nullptr);
        engine.RecognizeInRect(page.Images(), rect);
        benchmark::DoNotOptimize(engine.GetResults().size());
    }
}
BENCHMARK(BM_InHouseNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TesseractNumber(benchmark::State& state)
{
    const LetterPage& page = Page();
    const qn::CRect rect = page.numbers.at(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        qn::CTesseractOcr engine(qn::GetTesseractDataDir(), nullptr, true);
        engine.RecognizeInRect(page.Images(), rect);
        benchmark::DoNotOptimize(engine.GetResults().size());
    }
}
BENCHMARK(BM_TesseractNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_WholePage(benchmark::State& state)
{
    const LetterPage& page = Page();
    vireo::Vireo recognizer;
    qn::RECOGNIZED_PAGE_INFO info{};
    info.bitonalDib = page.Images().bitmap;
    info.pix = page.pix.Get();
    for (auto _ : state) {
        std::unique_ptr<qn::CTextOcr> engine;
        if (state.range(0) == 0)
            engine = std::make_unique<qn::CQNOcr>(recognizer, nullptr);
        else
            engine = std::make_unique<qn::CTesseractOcr>(qn::GetTesseractDataDir(), nullptr, true);
        engine->Recognize(&info, page.description.get(), nullptr);
        benchmark::DoNotOptimize(engine->GetResults().size());
    }
}
BENCHMARK(BM_WholePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
