// The whole staff detection on random pages of staves, noise and blobs:
// every walk stays inside its tables and buffers (run under
// AddressSanitizer), and what it leaves is a well-formed page description;
// the barline stage that follows keeps its rows inside the tables.
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <cstring>

#include <gtest/gtest.h>

#include <random>

using namespace qn;

TEST(RandomPages, DescriptionsStayWellFormed)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    std::mt19937 random(65065);
    CRecogRoutines context(nullptr);
    for (int round = 0; round < 80; ++round) {
        const int width = 40 + static_cast<int>(random() % 1400);
        const int height = 40 + static_cast<int>(random() % 1400);
        const int dpi = 60 + static_cast<int>(random() % 560);
        IMGSTRUCT* page = test::BlankBitonalPage(height, width);
        const auto set = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < width && y < height)
                GetImgLine(page, y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        };
        const int staves = static_cast<int>(random() % 12);
        for (int s = 0; s < staves; ++s) {
            const int x0 = static_cast<int>(random() % width) - 20;
            const int x1 = x0 + static_cast<int>(random() % (width + 40));
            const int y0 = static_cast<int>(random() % height);
            const int spacing = 3 + static_cast<int>(random() % 30);
            const int drift = static_cast<int>(random() % 41) - 20;
            const int lines = 3 + static_cast<int>(random() % 4);
            const int thickness = 1 + static_cast<int>(random() % 4);
            for (int l = 0; l < lines; ++l)
                for (int x = x0; x < x1; ++x)
                    for (int t = 0; t < thickness; ++t)
                        set(x, y0 + l * spacing + t + drift * (x - x0) / std::max(1, x1 - x0));
        }
        const int blobs = static_cast<int>(random() % 6);
        for (int b = 0; b < blobs; ++b) {
            const int bx = static_cast<int>(random() % width);
            const int by = static_cast<int>(random() % height);
            const int bw = static_cast<int>(random() % 200);
            const int bh = static_cast<int>(random() % 200);
            for (int y = by; y < by + bh; ++y)
                for (int x = bx; x < bx + bw; ++x)
                    set(x, y);
        }
        const int noise = static_cast<int>(random() % 3000);
        for (int n = 0; n < noise; ++n)
            set(static_cast<int>(random() % width), static_cast<int>(random() % height));
        // Vertical strokes: barlines, stems, brackets, walls.
        const int strokes = static_cast<int>(random() % 40);
        for (int b = 0; b < strokes; ++b) {
            const int bx = static_cast<int>(random() % width);
            const int by = static_cast<int>(random() % height) - 20;
            const int bw = 1 + static_cast<int>(random() % 14);
            const int bh = static_cast<int>(random() % (height + 40));
            for (int y = by; y < by + bh; ++y)
                for (int x = bx; x < bx + bw; ++x)
                    set(x, y);
        }
        const PageStructureResult result = RunPageStructure(context, page, dpi);
        FreeImg(page);
        EXPECT_TRUE(result == PageStructureResult::Done || result == PageStructureResult::NoLines) << round;
        if (result != PageStructureResult::Done)
            continue;
        const PageDescr& d = *context.pageDescr;
        ASSERT_GE(d.staveCount, 0);
        ASSERT_LE(d.staveCount, kMaxStaves);
        for (int k = 0; k < d.staveCount; ++k) {
            const StaveDescr& s = d.staves[k];
            EXPECT_GE(s.cutCount, 2) << round << " stave " << k;
            EXPECT_LE(s.cutCount, kMaxCuts) << round << " stave " << k;
            for (int c = 1; c < s.cutCount && c < kMaxCuts; ++c)
                EXPECT_GT(s.cuts[c].x, s.cuts[c - 1].x) << round << " stave " << k << " cut " << c;
            EXPECT_LE(s.startX, s.cuts[0].x) << round << " stave " << k;
        }
        // The barline stage over the same page stays inside its rows.
        std::memset(context.barlineTable, 0, sizeof(BarlineTable));
        std::memset(context.spaceBarTable, 0, sizeof(BarlineTable));
        EXPECT_TRUE(context.GetBarLines()) << round;
        EXPECT_EQ(context.ConvertBarlinesToEmf(context.pageDescr, reinterpret_cast<BarlineTable*>(context.barlineTable),
                                               0),
                  1);
        for (int k = 0; k < kMaxStaves; ++k) {
            const int count = BarTableRow(context.barlineTable, k)[0][kRowCount];
            EXPECT_GE(count, 0) << round << " row " << k;
            EXPECT_LE(count, kBarlineEntries) << round << " row " << k;
        }
        context.locPage.Clear();
    }
}
