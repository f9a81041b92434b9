// A 300-dpi A4 page (2480 x 3508): threshold and reduction, a bitonal turn
// by 1.5 degrees (library rotation and the in-place shears), despeckling,
// a 20-page G4 file written and read back, and the bitonal page made into
// the picture a score window shows under its page (a third of its size),
// a bitonal page made grey and the share of dark impulses on a grey page.
// Targets on one core in a Release build: threshold and reduction under
// 15 ms, the turn under 60 ms, despeckling under 40 ms, the 20-page file
// under 2 s, the picture of the page under 12 ms, the grey page under 5 ms,
// the share of impulses under 5 ms.
#include "QtBenchMain.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"
#include "Mac/MacOthers/Imaging/ImgImpulseNoise.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

void SetBit(qn::IMGSTRUCT* img, int x, int y)
{
    qn::GetLine(img, y)[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
}

// Staves, note heads and a little noise, about as much ink as a page of music.
qn::IMGSTRUCT* MusicPage()
{
    qn::IMGSTRUCT* img = qn::NewImgBW(kHeight, kWidth);
    std::memset(img->bits, 0, static_cast<std::size_t>(qn::GetImgBitmapSize(img)));
    std::mt19937 random(7);
    for (int stave = 0; stave < 12; ++stave) {
        const int top = 200 + stave * 270;
        for (int line = 0; line < 5; ++line)
            for (int t = 0; t < 3; ++t)
                for (int x = 150; x < kWidth - 150; ++x)
                    SetBit(img, x, top + line * 25 + t);
        for (int note = 0; note < 40; ++note) {
            const int cx = 200 + note * 52;
            const int cy = top + static_cast<int>(random() % 100);
            for (int dy = -11; dy <= 11; ++dy)
                for (int dx = -15; dx <= 15; ++dx)
                    SetBit(img, cx + dx, cy + dy);
            for (int y = cy - 90; y < cy; ++y)
                SetBit(img, cx + 15, std::max(y, 0));
        }
    }
    for (int speck = 0; speck < 3000; ++speck)
        SetBit(img, static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight));
    return img;
}

qn::IMGSTRUCT* GreyPage()
{
    qn::IMGSTRUCT* bits = MusicPage();
    qn::IMGSTRUCT* grey = qn::CreateImg();
    qn::BINARYToGRAY(grey, bits);
    qn::FreeImg(bits);
    return grey;
}

void BM_ThresholdAndReduceGreyPage(benchmark::State& state)
{
    qn::IMGSTRUCT* grey = GreyPage();
    for (auto _ : state) {
        const unsigned char threshold = qn::OptimalThreshold(grey);
        qn::IMGSTRUCT bitonal;
        qn::GRAYToBINARY(&bitonal, grey, threshold);
        benchmark::DoNotOptimize(bitonal.bits);
        qn::FreeImgstruct(&bitonal);
    }
    qn::FreeImg(grey);
}
BENCHMARK(BM_ThresholdAndReduceGreyPage)->Unit(benchmark::kMillisecond);

void BM_HalfSizeReduction(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    for (auto _ : state) {
        qn::IMGSTRUCT half;
        qn::BWHalfSizeToGrayscale(&half, page);
        benchmark::DoNotOptimize(half.bits);
        qn::FreeImgstruct(&half);
    }
    qn::FreeImg(page);
}
BENCHMARK(BM_HalfSizeReduction)->Unit(benchmark::kMillisecond);

void BM_RotateBitonalPage(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    for (auto _ : state) {
        qn::IMGSTRUCT turned;
        qn::Rotate(&turned, page, 1.5, 1);
        benchmark::DoNotOptimize(turned.bits);
        qn::FreeImgstruct(&turned);
    }
    qn::FreeImg(page);
}
BENCHMARK(BM_RotateBitonalPage)->Unit(benchmark::kMillisecond);

void BM_ShearRotateBitonalPage(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    for (auto _ : state) {
        qn::RotateImgEx(page, 1.5, 1);
        benchmark::DoNotOptimize(page->bits);
    }
    qn::FreeImg(page);
}
BENCHMARK(BM_ShearRotateBitonalPage)->Unit(benchmark::kMillisecond);

void BM_DespecklePage(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    for (auto _ : state) {
        qn::IMGSTRUCT clean;
        qn::Despeckle(&clean, page);
        benchmark::DoNotOptimize(clean.bits);
        qn::FreeImgstruct(&clean);
    }
    qn::FreeImg(page);
}
BENCHMARK(BM_DespecklePage)->Unit(benchmark::kMillisecond);

// A bitonal page made grey, as the recognition's loading makes the grey
// page of a bitonal one (whose paper is set bits there): the argument 1
// takes the page inverted.
void BM_BitonalPageMadeGrey(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    if (state.range(0) == 1)
        qn::InvertImg(page);
    for (auto _ : state) {
        qn::IMGSTRUCT grey;
        qn::BINARYToGRAY(&grey, page);
        benchmark::DoNotOptimize(grey.bits);
        qn::FreeImgstruct(&grey);
    }
    qn::FreeImg(page);
}
BENCHMARK(BM_BitonalPageMadeGrey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The share of dark impulses on a clean grey page, which the loading of a
// grey page asks before it thresholds the page.
void BM_DarkImpulseShareOfGreyPage(benchmark::State& state)
{
    qn::IMGSTRUCT* grey = GreyPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(qn::DarkImpulseShare(grey));
    qn::FreeImg(grey);
}
BENCHMARK(BM_DarkImpulseShareOfGreyPage)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadTwentyPageG4File(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("pages.tif").toStdString();
    qn::tagSETOFIMGSTRUCT* set = qn::CreateMultipleImg();
    for (int i = 0; i < 20; ++i) {
        qn::IMGSTRUCT* page = MusicPage();
        qn::AddImage(set, page);
        delete page;   // the block belongs to the set
    }
    for (auto _ : state) {
        qn::SaveMultipleImg(path.c_str(), set, 262184);
        qn::tagSETOFIMGSTRUCT* back = qn::LoadSetofimgstruct(path.c_str());
        benchmark::DoNotOptimize(back);
        qn::FreeMultipleImg(back);
    }
    qn::FreeMultipleImg(set);
}
BENCHMARK(BM_WriteAndReadTwentyPageG4File)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The bitonal page as a score window shows its scan: each pixel of the
// picture the share of white in its box of the page.
void BM_BitonalPageZoomedForTheScreen(benchmark::State& state)
{
    qn::IMGSTRUCT* page = MusicPage();
    const unsigned int rowSize = qn::CBitmap::Mac_GetBitmap1RowSize(kWidth);
    // The rows bottom up, as the scan's picture keeps them.
    std::vector<unsigned char> bits(static_cast<std::size_t>(rowSize) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(kHeight - 1 - y) * rowSize, qn::GetLine(page, y),
                    static_cast<std::size_t>((kWidth + 7) / 8));
    qn::FreeImg(page);
    for (auto _ : state) {
        qn::CBitmap bitmap;
        const bool made =
            bitmap.Mac_CreateBWBitmap(kWidth / 3, kHeight / 3, kWidth, kHeight, bits.data(), false, false);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_BitonalPageZoomedForTheScreen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
