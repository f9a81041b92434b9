// A final scanned page's processing at 300-dpi Letter (goal below 250 ms):
// the working copy made bitonal at its optimal threshold, the skew measured,
// the grey page turned by shears and inverted; and the skew measurement
// alone on a bitonal page (goal below 5 ms).
#include "App/ImageEditor/Scanning/ScanDlg.h"

#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;

// A grey Letter page at 300 dpi with ten staves rising 1.5 degrees.
qn::IMGSTRUCT* GreyStaffPage()
{
    qn::IMGSTRUCT* page = qn::CreateImg();
    qn::AllocImgstruct(page, kHeight, kWidth, qn::GRAY);
    const double slope = std::tan(1.5 * 3.141592653589793 / 180.0);
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = qn::GetLine(page, y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = static_cast<unsigned char>(210 + (x * 7 + y * 3) % 30);
    }
    for (int staff = 0; staff < 10; ++staff)
        for (int line = 0; line < 5; ++line)
            for (int x = 150; x < kWidth - 150; ++x) {
                const int top = 300 + staff * 290 + line * 23 - static_cast<int>(x * slope);
                for (int t = 0; t < 3; ++t)
                    if (top + t >= 0 && top + t < kHeight)
                        qn::GetLine(page, top + t)[x] = 25;
            }
    qn::SetXres(page, 300);
    qn::SetYres(page, 300);
    return page;
}

void BM_FinalPageProcessing(benchmark::State& state)
{
    qn::IMGSTRUCT* source = GreyStaffPage();
    double angle = 0.0;
    for (auto _ : state) {
        qn::IMGSTRUCT* page = qn::ExtractImgArea(source, 0, 0, kWidth, kHeight);
        qn::IMGSTRUCT* copy = qn::ExtractImgArea(page, 0, 0, kWidth, kHeight);
        qn::ReduceToBW(copy, qn::OptimalThreshold(copy));
        int spacing = 0;
        angle = qn::CScanDlg::GetSkewAngle(&copy, 1, spacing);
        qn::FreeImg(copy);
        qn::IMGSTRUCT** handle = new qn::IMGSTRUCT*(page);
        qn::CGear::RotateAnyAngle(handle, angle, 0);
        qn::CGear::ContrastInvert(handle);
        qn::CGear::ImageDelete(handle);
    }
    state.counters["angle"] = angle;
    qn::FreeImg(source);
}
BENCHMARK(BM_FinalPageProcessing)->Unit(benchmark::kMillisecond);

void BM_GetSkewAngle(benchmark::State& state)
{
    qn::IMGSTRUCT* page = GreyStaffPage();
    qn::ReduceToBW(page, qn::OptimalThreshold(page));
    int spacing = 0;
    double angle = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(angle = qn::CScanDlg::GetSkewAngle(&page, 1, spacing));
    state.counters["angle"] = angle;
    state.counters["spacing"] = spacing;
    qn::FreeImg(page);
}
BENCHMARK(BM_GetSkewAngle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
