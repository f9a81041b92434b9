// The image editor's long operations on 300-dpi A4 pages: a brush stroke
// committed on a bitonal page (goal below 150 ms), Convert to B/W applied
// to 20 grey pages (goal below 2 s), and PDF to TIFF (goal below 1 s a
// page, on a three-page LilyPond PDF made from the tests' source).
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/PdfToTiff.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

qn::IMGSTRUCT* A4Page(bool bitonal)
{
    qn::IMGSTRUCT* page = qn::CreateImg();
    qn::AllocImgstruct(page, kHeight, kWidth, bitonal ? qn::BINARY : qn::GRAY);
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = qn::GetLine(page, y);
        if (bitonal) {
            std::memset(row, y % 24 < 2 ? 0xFF : 0x00, static_cast<std::size_t>(qn::GetRowSize(page)));
        } else {
            for (int x = 0; x < kWidth; ++x)
                row[x] = static_cast<unsigned char>(y % 24 < 2 ? 30 : 200 + (x + y) % 40);
        }
    }
    qn::SetXres(page, 300);
    qn::SetYres(page, 300);
    return page;
}

void BM_BrushStrokeOnA4Bitonal(benchmark::State& state)
{
    qn::CImageDoc doc;
    qn::IMGSTRUCT* page = A4Page(true);
    doc.AddPage(&page);
    doc.OnRangeLineWidth(954);  // 5 pixels
    // A stroke across most of the page, as a hand draws it.
    std::vector<qn::CPoint> stroke;
    for (int i = 0; i <= 200; ++i)
        stroke.emplace_back(100 + i * 11, 200 + (i * i * 7) % 3000);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.DrawStroke(stroke));
}
BENCHMARK(BM_BrushStrokeOnA4Bitonal)->Unit(benchmark::kMillisecond);

void BM_ConvertToBWTwentyPages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<qn::CImageDoc>();
        for (int i = 0; i < 20; ++i) {
            qn::IMGSTRUCT* page = A4Page(false);
            doc->AddPage(&page);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->ConvertToBW(128, true));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConvertToBWTwentyPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfToTiffThreePages(benchmark::State& state)
{
    QTemporaryDir dir;
    if (QStandardPaths::findExecutable("lilypond").isEmpty()) {
        state.SkipWithError("lilypond is not installed");
        return;
    }
    QProcess lilypond;
    lilypond.setWorkingDirectory(dir.path());
    lilypond.start("lilypond", {"-s", "-o", "x",
                                QString::fromUtf8(QN_SOURCE_DIR) + "/tests/app/ImageEditor/data/three-pages.ly"});
    if (!lilypond.waitForFinished(120000) || !QFile::exists(dir.filePath("x.pdf"))) {
        state.SkipWithError("lilypond did not make the PDF");
        return;
    }
    // An existing target is converted again.
    const qn::ScopedModalAnswerer again([](const qn::ModalRequest&) { return QVariant(QVariantList{1, 0}); });
    for (auto _ : state)
        benchmark::DoNotOptimize(qn::PDFtoTiff(dir.filePath("x.pdf"), dir.filePath("x.tif")));
    state.counters["pages"] = 3;
}
BENCHMARK(BM_PdfToTiffThreePages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
