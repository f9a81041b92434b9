// The character recognizer: features and the classifier's walk for one
// character (the target on one core in a Release build is a median under
// 0.5 ms), and the text of a page: a LilyPond page cut into blobs and lines
// and every blob recognized (reported).
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/DocArea.h"
#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/OCRTables.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A ring of the given size with a bar through it: a letter-like shape.
std::unique_ptr<qn::CImage> Glyph(int w, int h)
{
    auto image = std::make_unique<qn::CImage>(w, h);
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot((x - cx) / cx, (y - cy) / cy);
            image->SetAtXY(x, y, (d > 0.7 && d < 1.0) || (x > w / 2 && x < w / 2 + w / 8) ? 1 : 0);
        }
    return image;
}

void BM_FeaturesAndWalk(benchmark::State& state)
{
    const int h = static_cast<int>(state.range(0));
    auto glyph = Glyph(h * 3 / 4, h);
    qn::COCR ocr;
    const qn::CRect rect(0, 0, h * 3 / 4, h);
    for (auto _ : state) {
        const qn::CVector& v = ocr.CandidateFeatures(glyph.get(), rect, 0, 0);
        benchmark::DoNotOptimize(ocr.Classifier().Classification(v));
    }
    state.SetLabel(qn::COCRTables::Shared() != nullptr ? "trained tables" : "no tables");
}
BENCHMARK(BM_FeaturesAndWalk)
    ->Arg(16)
    ->Arg(40)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_PageText(benchmark::State& state)
{
    qn::CImage page;
    page.Load(std::string(QN_SOURCE_DIR) + "/tests/imaging/data/skew-page.tif");
    if (page.Get() == nullptr) {
        state.SkipWithError("no page");
        return;
    }
    const bool inverted = page.CountBlackPixels() * 2 > static_cast<long long>(page.GetWidth()) * page.GetHeight();
    int blobs = 0;
    for (auto _ : state) {
        auto area = new qn::CImage(page.GetWidth(), page.GetHeight());
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x)
                area->SetAtXY(x, y, inverted ? 1 - page.GetAtXY(x, y) : page.GetAtXY(x, y));
        qn::CDocArea doc;
        doc.SetImage(area);
        doc.OCR();
        qn::COCR ocr;
        ocr.SetImage(nullptr, 0, 0);
        blobs = 0;
        for (const auto& line : doc.Lines())
            for (const qn::CBlob& blob : line->Blobs()) {
                qn::COCRInfo info;
                ocr.Recognize(blob, info);
                ++blobs;
            }
    }
    state.counters["blobs"] = blobs;
}
BENCHMARK(BM_PageText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
