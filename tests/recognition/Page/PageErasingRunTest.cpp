// A LilyPond notes page through the page entry as a worker runs it: the
// page pass erases what it recognized from the page record's bitmap, and
// however the pass ends the record holds its own bitmap with the pixels it
// had before.
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Page/PagePass.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn {
namespace {

std::vector<unsigned char> BitmapBytes(const tagBITMAPINFO* dib)
{
    const tagBITMAPINFOHEADER& h = dib->bmiHeader;
    const size_t size = h.biSize + 8 + static_cast<size_t>((h.biWidth + 31) / 32 * 4) * std::abs(h.biHeight);
    const auto* bytes = reinterpret_cast<const unsigned char*>(dib);
    return std::vector<unsigned char>(bytes, bytes + size);
}

TEST(PageErasingRun, ThePageRecordKeepsItsBitmapHoweverThePassEnds)
{
    for (const bool fail : {false, true}) {
        // The pass fails after the erasing, the arch search and the
        // fingerings (at its last cancel check).
        if (fail)
            CRecogRoutines::SetCancelCheckHook([](int check) {
                if (check == 12)
                    throw std::runtime_error("the pass fails");
            });
        CRecogItem item((std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/notes/notes-300.tif").c_str(), 1,
                        nullptr);
        ASSERT_TRUE(item.LoadImage(true));
        tagBITMAPINFO* own = item.m_bitonal.GetDIBPtr();
        const std::vector<unsigned char> before = BitmapBytes(own);
        CScore score;
        score.CreateScoreEmpty(nullptr);
        CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        CRecogRoutines context(nullptr);
        bool recognized = false;
        const bool ran = RunPagePass(context.locPage, [&] {
            recognized = test::RecognizeWholePage(item, context, creator);
        });
        CRecogRoutines::SetCancelCheckHook({});
        EXPECT_EQ(ran, !fail);
        EXPECT_EQ(recognized, !fail);
        EXPECT_EQ(item.m_bitonal.GetDIBPtr(), own);
        EXPECT_EQ(context.locPage.GetStoredBmp(), nullptr);
        EXPECT_TRUE(BitmapBytes(own) == before) << (fail ? "failed pass" : "pass") << ": the page's pixels are back";
    }
}

} // namespace
} // namespace qn
