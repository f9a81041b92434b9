// The text engines as the music recognizers use them: an engine made and
// asked for a 1-3 digit number on a Letter page (the target for the
// in-house engine on one core in a Release build is a median under 2 ms;
// Tesseract's, whose start with English and German takes most of it, is
// reported), and the whole-page path of each engine (reported).  The page
// is the LilyPond text page of the recognition tests.
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/QNPix.h"
#include "Recognition/Text/TesseractOcr.h"
#include "vireo/Vireo.h"

#include "../tests/recognition/Text/TextsTruth.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>


namespace {

struct LetterPage
{
    qn::QNPix pix;
    std::vector<unsigned char> dib;
    std::vector<qn::CRect> numbers;
    std::unique_ptr<qn::PageDescr> description;

    LetterPage()
    {
        pix.Load(texttest::TextPagesDir() + "texts-300.tif", 0);
        dib = qn::qn_pix::ToBitonalDib(pix.Get());
        const texttest::Truth truth = texttest::ReadTruth();
        description = truth.Description();
        // The count 12 and the first octave 8 with a margin of 12 pixels,
        // then the count 12 with a margin of 4, which leaves out the staff
        // line under it.
        qn::CRect tight;
        for (const texttest::TruthItem& item : truth.items)
            if ((item.kind == "count" && item.text == "12") || (item.kind == "octave" && numbers.size() < 2)) {
                numbers.push_back(qn::CRect(item.box.left - 12, item.box.top - 12, item.box.right + 12,
                                            item.box.bottom + 12));
                if (item.kind == "count")
                    tight = qn::CRect(item.box.left - 4, item.box.top - 4, item.box.right + 4, item.box.bottom + 4);
            }
        numbers.push_back(tight);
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
BENCHMARK(BM_InHouseNumber)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
