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
#include <string>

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

// The first use of the tables built in: read from the program's bytes and
// checked against the manifest's SHA-256, the digest hashed again from the
// bytes (argument 0) or the one the build took of them (argument 1).
void BM_BuiltInTablesLoad(benchmark::State& state)
{
    const std::string bytes = qn::COCRTables::BuiltInBytes();
    if (bytes.empty()) {
        state.SkipWithError("built without tables");
        return;
    }
    const std::string digest = qn::COCRTables::BuiltInDigest();
    std::string manifest = qn::COCRTables::Sha256(bytes);
    for (auto _ : state) {
        std::string error;
        auto tables = qn::COCRTables::FromBytes(bytes, manifest, &error, state.range(0) != 0 ? digest : std::string());
        if (tables == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_BuiltInTablesLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
