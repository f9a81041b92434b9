// The trill recognizer on drawn pages: where a candidate may stand, the
// sign grown by a separate r, its proportions at a line distance of 12, the
// square the network is asked about, and blobs too large for a trill.
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Symbols/TrillRecognizer.h"
#include "vireo/Image.h"

#include "../NoteFixtures.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

// A page with one stave (lines at rows 100 to 148 for line distance 12),
// its flood fill over the page's pixels and a scripted trill network that
// records what it is asked.
struct TrillPage
{
    explicit TrillPage(const std::function<void(NoteDrawing&)>& draw, int spacing = 12)
        : page(Options(spacing), draw)
    {
        image = std::make_unique<vireo::Image>(page.page.width, page.page.height, vireo::Image::Grayscale8);
        for (int y = 0; y < page.page.height; ++y)
            for (int x = 0; x < page.page.width; ++x)
                image->bits()[static_cast<size_t>(y) * page.page.width + x] = page.page.At(x, y) ? 0 : 255;
        fill = std::make_unique<FloodFill>(*image);
        page.loc().m_pFloodFill = fill.get();
    }
    static NotePage::Options Options(int spacing)
    {
        NotePage::Options o;
        o.spacing = spacing;
        return o;
    }
    vireo::SymbolData Recognize(const vireo::Rect& r)
    {
        TrillRecognizer trill(page.loc());
        trill.setTrillNet([this](const vireo::Rect& square) {
            asked.push_back(square);
            vireo::SymbolData d;
            d.type = vireo::Trill;
            d.confidence = 0.75f;
            return d;
        });
        return trill.Recognize(r);
    }

    NotePage page;
    std::unique_ptr<vireo::Image> image;
    std::unique_ptr<FloodFill> fill;
    std::vector<vireo::Rect> asked;
};

TEST(TrillRecognizer, ProportionsAtLineDistanceTwelve)
{
    TrillPage p([](NoteDrawing&) {});
    TrillRecognizer trill(p.page.loc());
    struct Case
    {
        int w, h;
        bool ok;
        const char* what;
    };
    const Case cases[] = {
        {8, 8, false, "8 wide: below (3 x 12 + 2) / 4 = 9"},
        {9, 9, true, "9 wide and as high"},
        {12, 16, false, "750 per mille"},
        {12, 15, true, "800 per mille"},
        {12, 12, true, "1000 per mille"},
        {15, 10, true, "1500 per mille"},
        {16, 10, false, "1600 per mille"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trill.AreFinalDimensionsOk(vireo::Rect{300, 50, c.w, c.h}, *p.page.stave()), c.ok) << c.what;
    EXPECT_EQ(TrillRecognizer::GetMaxWidth(p.page.params()), 30);
}

TEST(TrillRecognizer, ASolidSignAboveTheStaveGoesToTheNetworkWithItsSquare)
{
    TrillPage p([](NoteDrawing& d) {
        d.page.Fill(300, 50, 312, 62);   // 12 x 12, rows 50 to 61
        d.page.Fill(500, 4, 512, 16);    // too near the top for the square
    });
    const vireo::SymbolData d = p.Recognize(vireo::Rect{296, 46, 20, 20});
    EXPECT_EQ(d.type, vireo::Trill);
    EXPECT_FLOAT_EQ(d.confidence, 0.75f);
    EXPECT_EQ(d.rect, (vireo::Rect{300, 50, 12, 12}));
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0], (vireo::Rect{305 - 12, 55 - 12, 24, 24})) << "around the centre (305, 55)";
    const vireo::SymbolData top = p.Recognize(vireo::Rect{498, 2, 16, 16});
    EXPECT_EQ(top.rect, (vireo::Rect{500, 4, 12, 12}));
    ASSERT_EQ(p.asked.size(), 2u);
    EXPECT_EQ(p.asked[1], (vireo::Rect{0, 0, 0, 0})) << "the square would leave the page";
}

TEST(TrillRecognizer, WhereACandidateStandsAndWhatItHolds)
{
    TrillPage p([](NoteDrawing& d) {
        d.page.Fill(300, 50, 312, 62);    // a sign-sized block
        d.page.Fill(400, 40, 460, 46);    // a slur-like bar, 60 wide
        d.page.Fill(300, 160, 312, 172);  // below the stave
        d.page.Fill(600, 90, 612, 102);   // reaching the top line at row 100
    });
    struct Case
    {
        vireo::Rect r;
        const char* what;
    };
    const Case cases[] = {
        {{400, 38, 20, 10}, "a region wider than 30 pixels"},
        {{296, 156, 20, 20}, "below the last stave"},
        {{596, 86, 20, 16}, "touching the stave"},
        {{-4, 46, 20, 20}, "leaving the page"},
        {{200, 46, 20, 20}, "no ink"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.Recognize(c.r).type, vireo::None) << c.what;
        EXPECT_TRUE(p.asked.empty()) << c.what;
    }
    // Line distance 3: no room for the sign's tests.
    TrillPage tight([](NoteDrawing& d) { d.page.Fill(300, 50, 312, 62); }, 3);
    EXPECT_EQ(tight.Recognize(vireo::Rect{296, 46, 20, 20}).type, vireo::None);
    EXPECT_TRUE(tight.asked.empty());
}

TEST(TrillRecognizer, ASeparateRGrowsOnlyANarrowSign)
{
    // A t 6 wide and 14 high (428 per mille) with an r standing apart to
    // its right; a t 12 wide (857 per mille) beside the same r.
    TrillPage p([](NoteDrawing& d) {
        d.page.Fill(300, 50, 306, 64);
        d.page.Fill(307, 54, 312, 62);
        d.page.Fill(500, 50, 512, 64);
        d.page.Fill(513, 54, 518, 62);
    });
    TrillRecognizer trill(p.page.loc());
    const vireo::Rect narrow{300, 50, 6, 14};
    EXPECT_EQ(trill.ApplyFloodFill(vireo::Rect{298, 48, 12, 18}, *p.page.stave()), narrow);
    EXPECT_EQ(trill.FindPotentialRLetter(narrow, p.page.params()), (vireo::Rect{307, 54, 5, 8}));
    EXPECT_EQ(trill.FindPotentialRLetter(vireo::Rect{500, 50, 12, 14}, p.page.params()), (vireo::Rect{}));
}

TEST(TrillRecognizer, AStaveWithoutTraceBuffersStillCountsTheSignsInk)
{
    // A stave whose stem pass never ran has no trace buffers; the sign is
    // judged all the same instead of failing the page.
    TrillPage p([](NoteDrawing& d) { d.page.Fill(300, 50, 312, 62); });
    p.page.params().m_ppTrBuf = nullptr;
    const vireo::SymbolData d = p.Recognize(vireo::Rect{296, 46, 20, 20});
    EXPECT_EQ(d.type, vireo::Trill);
    EXPECT_EQ(d.rect, (vireo::Rect{300, 50, 12, 12}));
}

// Signs 12 wide, their thirds columns 300-303, 304-307 and 308-311, each
// with its left half at least as black as its right.
TEST(TrillRecognizer, TheRightThirdMayBeHeavierThanTheLeftButNotTheBlackest)
{
    // As the engraved "tr": a thin loop on the left (12), the t's stem in
    // the middle (32), the r between (16).
    TrillPage engraved([](NoteDrawing& d) {
        d.page.Fill(300, 55, 304, 58);
        d.page.Fill(304, 50, 306, 62);
        d.page.Fill(306, 50, 308, 54);
        d.page.Fill(308, 50, 312, 54);
    });
    const vireo::SymbolData d = engraved.Recognize(vireo::Rect{296, 46, 20, 20});
    EXPECT_EQ(d.type, vireo::Trill);
    EXPECT_EQ(d.rect, (vireo::Rect{300, 50, 12, 12}));
    EXPECT_EQ(engraved.asked.size(), 1u);
    // The right third the blackest (48 against 28 and 26): refused by the
    // counts, without reaching the network.
    TrillPage heavy([](NoteDrawing& d) {
        d.page.Fill(300, 50, 304, 57);
        d.page.Fill(304, 50, 306, 62);
        d.page.Fill(306, 50, 308, 51);
        d.page.Fill(308, 50, 312, 62);
    });
    TrillRecognizer trill(heavy.page.loc());
    const vireo::Rect f{300, 50, 12, 12};
    EXPECT_EQ(trill.ApplyFloodFill(vireo::Rect{296, 46, 20, 20}, *heavy.page.stave()), f);
    EXPECT_TRUE(trill.IsLeftHalfMoreBlackThanRight(f, *heavy.page.stave()));
    EXPECT_FALSE(trill.IsLastVerticalThirdNotMostBlack(f, *heavy.page.stave()));
    EXPECT_EQ(heavy.Recognize(vireo::Rect{296, 46, 20, 20}).type, vireo::None);
    EXPECT_TRUE(heavy.asked.empty());
}

TEST(TrillManager, TrillsCollideOnlyWhenBothRangesOverlap)
{
    TrillPage p([](NoteDrawing&) {});
    CLocMgrTrill& trills = p.page.loc().m_mgrTrill;
    trills.Add(0, CRect(100, 50, 120, 66));
    struct Case
    {
        CRect r;
        bool collides;
        const char* what;
    };
    const Case cases[] = {
        {CRect(110, 60, 130, 70), true, "overlapping corner"},
        {CRect(119, 65, 125, 70), true, "one pixel of each range"},
        {CRect(120, 50, 140, 66), false, "starting at the right edge"},
        {CRect(80, 50, 100, 66), false, "ending at the left edge"},
        {CRect(100, 66, 120, 80), false, "starting at the bottom edge"},
        {CRect(100, 30, 120, 50), false, "ending at the top edge"},
        {CRect(105, 10, 115, 20), false, "the same columns, far above"},
        {CRect(300, 55, 320, 60), false, "the same rows, far right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trills.IsCollision(c.r), c.collides) << c.what;
    p.page.loc().Clear();
    EXPECT_FALSE(trills.IsCollision(CRect(110, 60, 130, 70))) << "the page's trills go with the page";
}

// With the page's text read first, the trills held back are written after
// it, but not those standing on a syllable of its lyrics (letters such as
// "de" can pass for the sign).
TEST(TrillManager, HeldBackTrillsOnASyllableAreNotWritten)
{
    TrillPage p([](NoteDrawing&) {});
    CLocMgrTrill& trills = p.page.loc().m_mgrTrill;
    trills.Add(0, CRect(100, 20, 120, 36));
    trills.Add(0, CRect(300, 150, 320, 166));
    CLocScoreCreator creator;
    const auto written = [&] {
        std::vector<std::string> out;
        for (const std::string& c : TakeStandInCalls())
            if (c.find("InsertTrill") != std::string::npos)
                out.push_back(c);
        return out;
    };
    TakeStandInCalls();
    trills.HoldBack();
    trills.InsertToEMF(creator, 0);
    EXPECT_TRUE(written().empty()) << "a held-back trill waits for the text";
    trills.InsertClearOf({CRect(290, 148, 340, 170)}, creator, 0);
    EXPECT_EQ(written(), (std::vector<std::string>{"CLocScoreCreator::InsertTrillToCurrentStaff(0,100)"}));
    trills.Add(0, CRect(300, 150, 320, 166));
    trills.InsertToEMF(creator, 0);
    EXPECT_EQ(written().size(), 2u) << "once written, the manager no longer holds back";
}

} // namespace
} // namespace qn
