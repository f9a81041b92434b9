// The second look at a page's unclaimed blobs: cutting the areas into
// candidates, merging the pieces of one blob, the pass over pairs and the
// neural rest path's decisions, on pages drawn at exact pixels.
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Symbols/LocRest.h"
#include "vireo/Image.h"

#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include "../IdleHelperRun.h"
#include "../LocTestSupport.h"
#include "../PageBitmap.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qn {
namespace {

using Candidate = CLocLostLocalizer::Candidate;

Candidate Box(int l, int t, int r, int b)
{
    Candidate c;
    c.left = static_cast<short>(l);
    c.top = static_cast<short>(t);
    c.right = static_cast<short>(r);
    c.bottom = static_cast<short>(b);
    return c;
}

// A page of `staves` five-line staves (lines drawn, spacing 20, 2 rows
// thick, tops 300 apart from y 300) and what `draw` adds.
struct LostPage
{
    LostPage(int staves, const std::function<void(test::TestPage&)>& draw, int w = 1200, int h = 1400)
        : page(Drawn(w, h, staves, draw)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = staves;
        for (int k = 0; k < staves; ++k)
            test::MakeStaveDescr(pd.staves[k], 100, 1100, 300 + 300 * k, 20, 5, 10);
    }
    static test::TestPage Drawn(int w, int h, int staves, const std::function<void(test::TestPage&)>& draw)
    {
        test::TestPage p(w, h);
        for (int k = 0; k < staves; ++k)
            p.Stave(100, 1100, 300 + 300 * k, 20, 2);
        draw(p);
        return p;
    }
    CLocLostLocalizer Localizer()
    {
        return CLocLostLocalizer(ctx.rle(), &ctx.context.staffCuts, nullptr, &ctx.page(), &ctx.context.locPage);
    }
    test::TestPage page;
    test::PageContext ctx;
};

bool HasCandidate(const std::vector<Candidate>& list, int l, int t, int r, int b)
{
    return std::any_of(list.begin(), list.end(), [&](const Candidate& c) {
        return c.left == l && c.top == t && c.right == r && c.bottom == b;
    });
}

TEST(LostLocalizer, CollisionNeedsACornerInsideTheOther)
{
    struct Case
    {
        Candidate a, b;
        bool collide;
        const char* what;
    };
    const Case cases[] = {
        {Box(0, 0, 10, 10), Box(10, 10, 20, 20), true, "corner on the other's corner"},
        {Box(0, 0, 10, 10), Box(5, 10, 20, 20), true, "corner on the other's edge"},
        {Box(0, 0, 10, 10), Box(11, 0, 20, 10), false, "a column apart"},
        {Box(0, 0, 30, 30), Box(10, 10, 20, 20), true, "one inside the other"},
        {Box(0, 10, 30, 14), Box(13, 0, 17, 30), false, "a plus sign"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CLocLostLocalizer::CheckForRectCollision(c.a, c.b), c.collide) << c.what;
        EXPECT_EQ(CLocLostLocalizer::CheckForRectCollision(c.b, c.a), c.collide) << c.what << " (turned round)";
    }
}

TEST(LostLocalizer, PairsJoinWhenTheyFitTogetherAndNeitherHoldsTheOther)
{
    const int D = 40;
    EXPECT_TRUE(CLocLostLocalizer::ShouldConnectRects(Box(0, 0, 10, 10), Box(20, 30, 40, 40), D));
    EXPECT_FALSE(CLocLostLocalizer::ShouldConnectRects(Box(0, 0, 10, 10), Box(20, 30, 41, 40), D)) << "41 wide";
    EXPECT_FALSE(CLocLostLocalizer::ShouldConnectRects(Box(0, 0, 10, 10), Box(0, 30, 10, 41), D)) << "41 high";
    EXPECT_FALSE(CLocLostLocalizer::ShouldConnectRects(Box(0, 0, 30, 30), Box(5, 5, 10, 10), D)) << "inside";
}

TEST(LostLocalizer, BlobsAboveBetweenAndBelowTheStavesBecomeCandidates)
{
    LostPage p(2, [](test::TestPage& page) {
        page.Fill(300, 200, 320, 230);    // above stave 0
        page.Fill(500, 450, 530, 470);    // between the staves
        page.Fill(700, 720, 712, 760);    // below stave 1
        page.Fill(900, 318, 914, 346);    // inside stave 0
    });
    CLocLostLocalizer outer = p.Localizer();
    outer.SetMask(CLocLostLocalizer::kEarlyMask);
    outer.StartLocalization();
    const std::vector<Candidate>& found = outer.Candidates();
    EXPECT_TRUE(HasCandidate(found, 300, 200, 320, 230));
    EXPECT_TRUE(HasCandidate(found, 500, 450, 530, 470));
    EXPECT_TRUE(HasCandidate(found, 700, 720, 712, 760));
    for (const Candidate& c : found)
        EXPECT_FALSE(c.left >= 890 && c.right <= 920) << "the stave areas are left alone";

    CLocLostLocalizer all = p.Localizer();
    all.StartLocalization();
    bool inStave = false;
    for (const Candidate& c : all.Candidates())
        inStave |= c.left <= 900 && c.right >= 914 && c.top <= 318 && c.bottom >= 346;
    EXPECT_TRUE(inStave) << "with the stave areas on, the blob on the lines is found";
}

TEST(LostLocalizer, PiecesTouchingAtACornerBecomeOneCandidate)
{
    // Two squares meeting corner to corner, well above the stave.
    LostPage p(1, [](test::TestPage& page) {
        page.Fill(300, 100, 316, 116);
        page.Fill(316, 116, 332, 132);
    });
    CLocLostLocalizer lost = p.Localizer();
    lost.SetMask(CLocLostLocalizer::kOuterAreas);
    lost.StartLocalization();
    ASSERT_EQ(lost.Candidates().size(), 1u);
    EXPECT_TRUE(HasCandidate(lost.Candidates(), 300, 100, 332, 132));
}

TEST(LostLocalizer, FoundRectanglesCountTheirLastColumnAndRow)
{
    LostPage p(1, [](test::TestPage& page) { page.Fill(300, 100, 320, 130); });
    CLocLostLocalizer lost = p.Localizer();
    lost.SetMask(CLocLostLocalizer::kOuterAreas);
    std::vector<vireo::Rect> out(5);
    lost.LocalizeAndFill(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 300);
    EXPECT_EQ(out[0].y, 100);
    EXPECT_EQ(out[0].width, 21);
    EXPECT_EQ(out[0].height, 31);
}

TEST(LostLocalizer, APieceJustAboveIsFoundForAFlag)
{
    LostPage p(1, [](test::TestPage&) {});
    CLocLostLocalizer lost = p.Localizer();
    std::vector<Candidate>& list = lost.MutableCandidates();
    const Candidate stem = Box(100, 100, 120, 140);   // 20 wide, 40 high
    list = {Box(100, 60, 120, 78),    // gap 22: too far
            Box(85, 70, 120, 85),     // starts more than half a width left
            Box(95, 70, 125, 81),     // gap 19, within half a width either side
            Box(100, 70, 120, 81)};
    EXPECT_EQ(lost.SearchAboveRect(stem), 2);
    list[2].marked = true;
    EXPECT_EQ(lost.SearchAboveRect(stem), 3) << "a marked piece is taken already";
}

// A localizer whose recognition is scripted: it takes exactly the
// rectangles it is given.
class ScriptedLocalizer : public CLocLostLocalizer
{
public:
    using CLocLostLocalizer::CLocLostLocalizer;
    std::vector<Candidate> accepted;
    int asked = 0;

protected:
    bool RecognizeInRect(Candidate& rect) override
    {
        ++asked;
        for (const Candidate& a : accepted)
            if (a.left == rect.left && a.top == rect.top && a.right == rect.right && a.bottom == rect.bottom)
                return true;
        return false;
    }
};

TEST(LostLocalizer, AJoinedPairConsumesWhatLiesInsideIt)
{
    LostPage p(1, [](test::TestPage&) {});
    ScriptedLocalizer lost(p.ctx.rle(), &p.ctx.context.staffCuts, nullptr, &p.ctx.page(), &p.ctx.context.locPage);
    lost.accepted = {Box(100, 100, 140, 130)};
    lost.MutableCandidates() = {Box(100, 100, 110, 110), Box(130, 120, 140, 130), Box(115, 112, 120, 118),
                                Box(400, 100, 410, 110)};
    lost.RecognizeWithJoin(20, nullptr);   // D = 80
    const std::vector<Candidate>& list = lost.Candidates();
    EXPECT_TRUE(list[0].marked);
    EXPECT_TRUE(list[1].marked);
    EXPECT_TRUE(list[2].marked) << "the piece inside the joined pair";
    EXPECT_FALSE(list[3].marked);
    lost.DeleteCheckedRectangles();
    ASSERT_EQ(lost.Candidates().size(), 1u);
    EXPECT_EQ(lost.Candidates()[0].left, 400);
}

TEST(LostLocalizer, APageWhoseBlobsAreAllTakenLeavesNoCandidates)
{
    LostPage p(1, [](test::TestPage& page) {
        page.Fill(300, 100, 320, 130);
        page.Fill(600, 100, 620, 130);
    });
    ScriptedLocalizer lost(p.ctx.rle(), &p.ctx.context.staffCuts, nullptr, &p.ctx.page(), &p.ctx.context.locPage);
    lost.SetMask(CLocLostLocalizer::kOuterAreas | CLocLostLocalizer::kJoin);
    lost.accepted = {Box(300, 100, 320, 130), Box(600, 100, 620, 130)};
    lost.StartRecognition(nullptr);
    std::vector<vireo::Rect> out(3);
    lost.FillWithFoundRects(out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(lost.asked, 2);
}

TEST(LostLocalizer, WhatThePageRecognizedIsErasedBeforeItAndGivesNoCandidates)
{
    // A stem with its head, a time signature, a multi-measure rest's bar
    // with the two digits of its count above the stave, and a blob nothing
    // explains.
    LostPage p(1, [](test::TestPage& page) {
        page.Fill(218, 250, 221, 330);
        page.Fill(200, 310, 221, 330);
        page.Fill(700, 300, 725, 380);
        page.Fill(600, 305, 616, 318);
        page.Fill(800, 330, 960, 342);
        page.Fill(860, 250, 868, 276);
        page.Fill(874, 250, 890, 276);
    });
    CLocPage& page = p.ctx.context.locPage;
    page.SetStaveParams(0, &p.ctx.page().staves[0], &p.ctx.context.pageHeader, 24, 24, 0);
    CLocStem stem(&page, true);
    stem.InsertWholeNoteHead(129, CRect(200, 310, 221, 330));
    stem.m_bIsWholeNoteStem = 0;
    stem.m_rcVertStick = CRect(218, 250, 221, 330);
    stem.m_rcFull = CRect(200, 250, 221, 330);
    page.GetLocStave(0)->InsertStem(0, stem);
    CRect time(700, 300, 725, 380);
    page.m_mgrTimeSign.Add(true, 0, time, 4, 4);
    page.m_mgrMultiMeasureRests.Add(0, CRect(800, 330, 960, 342), 12, CRect(840, 245, 920, 280));
    test::PageBitmap bitmap(p.ctx.context.pageHeader, p.ctx.pixels);
    page.RemoveFromImage(&bitmap.info, &p.ctx.page(), nullptr);
    CLocLostLocalizer lost(p.ctx.rle(), &p.ctx.context.staffCuts, &bitmap.info, &p.ctx.page(), &page);
    std::vector<vireo::Rect> found;
    lost.LocalizeAndFill(found);
    const auto meets = [&](int l, int t, int r, int b) {
        return std::any_of(found.begin(), found.end(), [&](const vireo::Rect& f) {
            return f.x < r && l < f.x + f.width && f.y < b && t < f.y + f.height;
        });
    };
    EXPECT_FALSE(meets(200, 250, 221, 330)) << "the stem and its head";
    EXPECT_FALSE(meets(700, 300, 725, 380)) << "the time signature";
    EXPECT_FALSE(meets(800, 330, 960, 342)) << "the multi-measure rest";
    EXPECT_FALSE(meets(860, 250, 890, 276)) << "its count";
    EXPECT_TRUE(meets(600, 305, 616, 318)) << "the blob";
    page.Clear();
}

TEST(LostLocalizer, TheNearestStaveOfAPoint)
{
    LostPage p(2, [](test::TestPage&) {});
    CLocLostLocalizer lost = p.Localizer();
    EXPECT_EQ(lost.NearestStave(500, 100), 0);
    EXPECT_EQ(lost.NearestStave(500, 449), 0);   // middles at 340 and 640
    EXPECT_EQ(lost.NearestStave(500, 491), 1);
    EXPECT_EQ(lost.NearestStave(1150, 700), 1) << "beyond the staves' ends";
}

// A page of staves (tops at 300 and 600, line distance 20) whose recognition
// page has its stave parameters and a flood fill over the drawn pixels, so
// that trill signs can be found on it.
struct TrillLostPage
{
    TrillLostPage(int staves, const std::function<void(test::TestPage&)>& draw) : lost(staves, draw)
    {
        CLocPage& page = lost.ctx.context.locPage;
        const int length = 2 * lost.page.width + 64;
        for (auto& b : buffers)
            b.assign(static_cast<size_t>(length), 0);
        for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
            bufferPointers[i] = buffers[i].data();
        for (int k = 0; k < staves; ++k) {
            page.SetStaveParams(k, &lost.ctx.page().staves[k], &lost.ctx.context.pageHeader, 20, 20, 0);
            page.GetLocStave(k)->GetParams().m_ppTrBuf = bufferPointers;
            page.GetLocStave(k)->GetParams().m_nTrBufLength = length;
        }
        const test::TestPage& drawn = lost.page;
        image = std::make_unique<vireo::Image>(drawn.width, drawn.height, vireo::Image::Grayscale8);
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                image->bits()[static_cast<size_t>(y) * drawn.width + x] = drawn.At(x, y) ? 0 : 255;
        fill = std::make_unique<FloodFill>(*image);
        page.m_pFloodFill = fill.get();
    }
    ~TrillLostPage() { lost.ctx.context.locPage.m_pFloodFill = nullptr; }
    CLocPage& page() { return lost.ctx.context.locPage; }

    LostPage lost;
    std::vector<short> buffers[CLocStaveParams::kTraceBuffers];
    short* bufferPointers[CLocStaveParams::kTraceBuffers] = {};
    std::unique_ptr<vireo::Image> image;
    std::unique_ptr<FloodFill> fill;
};

TEST(LostLocalizer, ATrillGoesToTheNearestStaveOnceAndLeavesTheList)
{
    // Solid 22-pixel signs: one above the first stave, one above the second,
    // a third that the network names otherwise.
    TrillLostPage p(2, [](test::TestPage& page) {
        page.Fill(300, 240, 322, 262);
        page.Fill(500, 540, 522, 562);
        page.Fill(800, 240, 822, 262);
    });
    std::vector<vireo::Rect> asked;
    p.page().m_trillNet = [&](const vireo::Rect& square) {
        asked.push_back(square);
        vireo::SymbolData d;
        d.type = square.x > 700 ? vireo::None : vireo::Trill;
        d.confidence = 0.1f;   // taken whatever the confidence
        return d;
    };
    CLocLostLocalizer lost = p.lost.Localizer();
    using C = CLocLostLocalizer::Candidate;
    std::vector<C>& list = lost.MutableCandidates();
    list = {C{296, 236, 326, 266}, C{298, 238, 324, 264}, C{800, 240, 822, 262},
            C{496, 536, 526, 566, true}, C{496, 536, 526, 566}};
    lost.RecognizeTrillsWithVireo();
    const CLocMgrTrill& trills = p.page().m_mgrTrill;
    ASSERT_EQ(trills.GetSymbolCount(), 2);
    EXPECT_EQ(trills.GetSymbol(0)->stave, 0);
    EXPECT_EQ(trills.GetSymbol(0)->rect, CRect(300, 240, 322, 262)) << "the sign's own extent";
    EXPECT_EQ(trills.GetSymbol(1)->stave, 1);
    EXPECT_EQ(trills.GetSymbol(1)->rect, CRect(500, 540, 522, 562));
    EXPECT_EQ(asked.size(), 4u) << "the marked candidate is not asked about";
    // Left, in any order: the same sign again (it collides with the trill
    // held), the sign that is not a trill and the marked candidate.
    std::vector<int> left;
    for (const C& c : list)
        left.push_back(c.left * 2 + (c.marked ? 1 : 0));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{298 * 2, 496 * 2 + 1, 800 * 2}));
}

// Signs of many sizes and shapes above both staves of a drawn page, each
// with a candidate around it, some of them twice (the second collides with
// the trill the first gives) and some marked; the network answers by where
// the square lies.
struct TrillRow
{
    std::vector<CLocLostLocalizer::Candidate> candidates;
    std::vector<CRect> signs;
};

TrillRow TrillSigns()
{
    TrillRow row;
    for (int i = 0; i < 30; ++i) {
        const int x = 110 + (i % 15) * 64;
        const int y = i < 15 ? 226 : 520;
        // Squares and near-squares that pass the sign's tests, bars too wide
        // for one, and hollow frames whose corner is white.
        const int w = i % 6 == 5 ? 44 : 16 + (i % 5) * 3;
        const int h = 16 + (i % 4) * 3;
        row.signs.emplace_back(x, y, x + w, y + h);
        Candidate c = Box(x - 3, y - 3, x + w + 3, y + h + 3);
        c.marked = i % 7 == 3;
        row.candidates.push_back(c);
        if (i % 4 == 1)
            row.candidates.push_back(Box(x - 1, y - 2, x + w + 2, y + h + 1));
    }
    return row;
}

void DrawTrillSigns(test::TestPage& page)
{
    const TrillRow row = TrillSigns();
    for (size_t i = 0; i < row.signs.size(); ++i) {
        const CRect& r = row.signs[i];
        page.Fill(r.left, r.top, r.right, r.bottom);
        if (i % 8 == 6)
            for (int y = r.top + 3; y < r.bottom - 3; ++y)
                for (int x = r.left + 3; x < r.right - 3; ++x)
                    page.Set(x, y, false);
    }
}

struct TrillWalk
{
    std::vector<std::pair<int, CRect>> trills;
    std::vector<int> left;   // the candidates left, in the list's order
    bool threw = false;
    bool operator==(const TrillWalk& o) const { return trills == o.trills && left == o.left && threw == o.threw; }
};

// The trill pass over the signs' candidates on a fresh page (the network
// throws for squares centred right of `throwsRightOf`).
TrillWalk WalkTrills(int threads, int* helped, int throwsRightOf = 100000)
{
    TrillLostPage p(2, DrawTrillSigns);
    p.page().m_trillNet = [throwsRightOf](const vireo::Rect& square) {
        if (square.x + square.width / 2 > throwsRightOf)
            throw std::runtime_error("trill network");
        vireo::SymbolData d;
        d.type = (square.x / 8) % 3 == 0 ? vireo::None : vireo::Trill;
        d.confidence = 0.5f;
        return d;
    };
    CLocLostLocalizer lost = p.lost.Localizer();
    lost.MutableCandidates() = TrillSigns().candidates;
    TrillWalk walk;
    const auto run = [&] {
        try {
            lost.RecognizeTrillsWithVireo();
        } catch (const std::runtime_error&) {
            walk.threw = true;
        }
    };
    if (threads > 1)
        *helped = test::WithIdleHelpers(threads, run);
    else
        run();
    const CLocMgrTrill& held = p.page().m_mgrTrill;
    for (int i = 0; i < held.GetSymbolCount(); ++i)
        walk.trills.emplace_back(held.GetSymbol(i)->stave, held.GetSymbol(i)->rect);
    for (const Candidate& c : lost.MutableCandidates())
        walk.left.push_back(c.left * 8 + c.top % 8 + (c.marked ? 10000 : 0));
    p.page().m_trillNet = nullptr;
    p.page().m_mgrTrill.Clear();
    return walk;
}

TEST(LostLocalizer, TrillsWorkedOutByIdleHelpersAreThoseOfOneThread)
{
    for (const int throwsRightOf : {100000, 700}) {
        int unused = 0;
        const TrillWalk alone = WalkTrills(1, &unused, throwsRightOf);
        if (throwsRightOf > 1200) {
            EXPECT_FALSE(alone.threw);
            EXPECT_GE(alone.trills.size(), 5u) << "signs the pass takes";
            EXPECT_GE(alone.left.size(), 10u) << "candidates it leaves";
        } else {
            EXPECT_TRUE(alone.threw) << "the network's error ends the walk";
            EXPECT_FALSE(alone.trills.empty()) << "the trills taken before it stay";
        }
        int helpedAtAll = 0;
        for (int round = 0; round < 20 && (round < 3 || helpedAtAll == 0); ++round)
            for (const int threads : {2, 4}) {
                int helped = 0;
                const TrillWalk spread = WalkTrills(threads, &helped, throwsRightOf);
                EXPECT_TRUE(spread == alone) << threads << " threads, round " << round;
                helpedAtAll += helped;
            }
        EXPECT_GT(helpedAtAll, 0) << "candidates run by a helper";
    }
}

TEST(LostLocalizer, TheStoredBitmapIsSwappedBackWhenANeuralPassThrows)
{
    // A trill-sized sign above the stave: the trill network, asked about it
    // on the unerased page, throws.
    TrillLostPage t(1, [](test::TestPage& page) { page.Fill(300, 240, 322, 262); });
    LostPage& p = t.lost;
    test::PageBitmap unerased(p.ctx.context.pageHeader, p.ctx.pixels);
    CGear working;
    working.CreateEmpty(1200, 1400, 1);
    std::unique_ptr<uint8_t[]> block = unerased.Copy();
    const auto* copy = reinterpret_cast<const tagBITMAPINFO*>(block.get());
    CLocPage& page = p.ctx.context.locPage;
    RECOGNIZED_PAGE_INFO info;
    std::memset(&info, 0, sizeof info);
    info.bitonalDib = working.GetDIBPtr();
    page.m_remover.Init(&info, &p.ctx.page(), 3);
    page.StoreBmp(std::move(block));
    int asked = 0;
    page.m_trillNet = [&](const vireo::Rect&) -> vireo::SymbolData {
        ++asked;
        throw std::runtime_error("trill network");
    };
    CLocLostLocalizer lost(p.ctx.rle(), &p.ctx.context.staffCuts, &info, &p.ctx.page(), &page);
    lost.ClearMaskBits(0x60);
    EXPECT_THROW(lost.StartRecognition(nullptr), std::runtime_error);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(info.bitonalDib, working.GetDIBPtr()) << "the page's bitmap is back";
    EXPECT_EQ(page.GetStoredBmp(), copy) << "the stored copy is back";
    EXPECT_EQ(lost.RestRecognizer(), nullptr) << "the recognizers are gone";
    page.m_trillNet = nullptr;
}

// --- The neural rest path -----------------------------------------------------

struct NeuralPage
{
    // `halves`: ink just above and just below the candidate at x 500 to 513,
    // rows 330 to 373, as the other half of a quarter rest leaves there.
    explicit NeuralPage(bool halves = false)
        : page(1, [halves](test::TestPage& p) {
              p.Fill(400, 318, 420, 328);
              if (halves) {
                  p.Fill(503, 329, 509, 330);
                  p.Fill(505, 374, 511, 375);
              }
          })
    {
        page.ctx.context.locPage.SetStaveParams(0, &page.ctx.page().staves[0], &page.ctx.context.pageHeader, 20, 20, 0);
    }
    LostPage page;
};

TEST(RestNeural, TheNetworksClassesGiveDurationsAndWholeRectangles)
{
    NeuralPage f(true);
    CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
    ASSERT_TRUE(rest.InitNeural(0, 500));
    const int q = (9 * 20 + 2) / 4;   // 45
    const vireo::Rect shortRect{500, 330, 14, q - 1};
    struct Case
    {
        int answer, type, code, y, height;
    };
    const Case cases[] = {
        {197, 114, 4, 330, q},         // extended downward
        {198, 114, 4, 330 - 1, q},     // extended upward
        {114, 114, 4, 330, q - 1},
        {195, 195, 4, 330, q - 1},
        {199, 199, 5, 330, q - 1},
        {116, 116, 6, 330, q - 1},
        {117, 117, 7, 330, q - 1},
        {150, 150, CLocRest::kNoRest, 330, q - 1},
    };
    for (const Case& c : cases) {
        vireo::SymbolData answer;
        answer.type = static_cast<vireo::SymbolType>(c.answer);
        answer.confidence = 0.9f;
        int code = 0;
        const vireo::SymbolData got = rest.ApplyNetAnswer(answer, shortRect, code);
        EXPECT_EQ(code, c.code) << c.answer;
        EXPECT_EQ(static_cast<int>(got.type), c.type) << c.answer;
        EXPECT_EQ(got.rect.y, c.y) << c.answer;
        EXPECT_EQ(got.rect.height, c.height) << c.answer;
    }
}

// A quarter rest's upper or lower part shorter than the rest becomes the
// whole rest only where the rows it gains hold the other half; over blank
// rows, or rows a staff line crosses from side to side, it is a sign of
// its own (a fingering digit beside a chord) and no rest.
TEST(RestNeural, APartOfAQuarterRestWithoutItsOtherHalfIsNoRest)
{
    const int q = (9 * 20 + 2) / 4;   // 45
    struct Case
    {
        bool halves;
        int answer, y, code;
    };
    const Case cases[] = {
        {true, 197, 330, 4},
        {true, 198, 330, 4},
        {false, 197, 330, CLocRest::kNoRest},
        {false, 198, 330, CLocRest::kNoRest},
        // the rows gained below are the staff line at 340 and 341
        {false, 197, 340 - q + 2, CLocRest::kNoRest},
        // tall enough already: nothing to gain
        {false, 197, 330, 4},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        NeuralPage f(c.halves);
        CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
        ASSERT_TRUE(rest.InitNeural(0, 500));
        const int height = k + 1 == std::size(cases) ? q : (c.y == 330 ? q - 1 : q - 2);
        vireo::SymbolData answer;
        answer.type = static_cast<vireo::SymbolType>(c.answer);
        int code = 0;
        rest.ApplyNetAnswer(answer, vireo::Rect{500, c.y, 14, height}, code);
        EXPECT_EQ(code, c.code) << "case " << k;
    }
}

// A quarter rest is about a line spacing wide.  What the network calls a
// quarter rest, whole or its upper part, while narrower than 0.6 spacings
// and more than four times as high as wide is an upright stroke (a chord's
// bracket thickened by a blur) and no rest; a rest of that height or that
// width alone stays one.
TEST(RestNeural, AnUprightStrokeIsNoQuarterRest)
{
    struct Case
    {
        int answer, width, height, code;
    };
    const Case cases[] = {
        {197, 11, 84, CLocRest::kNoRest},
        {114, 11, 84, CLocRest::kNoRest},
        {114, 11, 40, 4},   // narrow, but no taller than a rest
        {114, 20, 84, 4},   // tall, but a rest's width
        {114, 14, 60, 4},
    };
    for (const Case& c : cases) {
        NeuralPage f;
        CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
        ASSERT_TRUE(rest.InitNeural(0, 500));
        vireo::SymbolData answer;
        answer.type = static_cast<vireo::SymbolType>(c.answer);
        int code = 0;
        rest.ApplyNetAnswer(answer, vireo::Rect{500, 300, c.width, c.height}, code);
        EXPECT_EQ(code, c.code) << c.answer << " " << c.width << " x " << c.height;
    }
}

TEST(RestNeural, WholeOrHalfOutsideTheStaveByTheDistanceToTheTopLine)
{
    NeuralPage f;
    CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
    ASSERT_TRUE(rest.InitNeural(0, 500));
    // Top line at 300, d = 20: a rest whose bottom row lies 40 above it is a
    // whole rest, one row closer a half rest.
    EXPECT_EQ(rest.DecideRest1OrRest2(vireo::Rect{500, 250, 20, 11}), CLocRest::kWhole);
    EXPECT_EQ(rest.DecideRest1OrRest2(vireo::Rect{500, 251, 20, 11}), CLocRest::kHalf);
    vireo::SymbolData answer;
    answer.type = static_cast<vireo::SymbolType>(194);
    int code = 0;
    EXPECT_EQ(static_cast<int>(rest.ApplyNetAnswer(answer, vireo::Rect{500, 250, 20, 11}, code).type), 112);
    EXPECT_EQ(code, CLocRest::kWhole);
}

TEST(RestNeural, TheWindowNeedsHalfALineDistanceOfWidth)
{
    NeuralPage f;
    CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
    CLocStave& stave = *f.page.ctx.context.locPage.GetLocStave(0);
    // No network on this page: a candidate that passes the preparation is
    // answered "no rest", one that fails it leaves the code alone.
    int code = -1;
    rest.RecognizeWithVireo(vireo::Rect{600, 330, 10, 30}, stave, code);
    EXPECT_EQ(code, CLocRest::kNoRest) << "(d + 1) / 2 = 10 columns";
    code = -1;
    rest.RecognizeWithVireo(vireo::Rect{600, 330, 9, 30}, stave, code);
    EXPECT_EQ(code, -1) << "one column less";
    code = -1;
    rest.RecognizeWithVireo(vireo::Rect{600, 100, 10, 30}, stave, code);
    EXPECT_EQ(code, -1) << "far above the stave";
}

TEST(RestNeural, TheRestNetworksAnswerGivesTheDurationAndTheSquareIsTheStaves)
{
    NeuralPage f;
    CLocPage& page = f.page.ctx.context.locPage;
    CLocRest rest(&page, f.page.ctx.rle(), nullptr, f.page.ctx.page());
    CLocStave& stave = *page.GetLocStave(0);
    std::vector<vireo::Rect> asked;
    int answer = 0;
    page.m_restNet = [&](const vireo::Rect& square) {
        asked.push_back(square);
        vireo::SymbolData d;
        d.type = static_cast<vireo::SymbolType>(answer);
        d.confidence = 0.9f;
        return d;
    };
    // The scripted network names a sixteenth rest, then something else; a
    // sixteenth rest is at least two line distances (40 rows) high, so a
    // shorter candidate is none whatever the network says.
    struct Row
    {
        int net, height, code;
    } rows[] = {{116, 45, 6}, {150, 45, CLocRest::kNoRest}, {116, 30, CLocRest::kNoRest}, {114, 30, 4}};
    for (const Row& r : rows) {
        answer = r.net;
        int type = -1;
        rest.RecognizeWithVireo(vireo::Rect{600, 330, 10, r.height}, stave, type);
        EXPECT_EQ(type, r.code) << r.net << " " << r.height;
    }
    // The square about the candidate is as high as the stave (lines 300 to
    // 380, 81 rows).
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].width, 81);
    EXPECT_EQ(asked[0].height, 81);
    page.m_restNet = nullptr;
}

TEST(RestNeural, AFlatBlockIsCarriedOnWhileTheColumnsKeepItsBlackness)
{
    // A whole-rest block 20 wide of which the candidate holds 12 columns.
    NeuralPage f;
    CLocRest rest(&f.page.ctx.context.locPage, f.page.ctx.rle(), nullptr, f.page.ctx.page());
    ASSERT_TRUE(rest.InitNeural(0, 405));
    const vireo::Rect grown = rest.CorrectPotentialWholeAndHalfRests(vireo::Rect{400, 318, 12, 10});
    EXPECT_EQ(grown.x, 400);
    EXPECT_EQ(grown.width, 20);
    const vireo::Rect tall = rest.CorrectPotentialWholeAndHalfRests(vireo::Rect{400, 318, 12, 30});
    EXPECT_EQ(tall.width, 12) << "too tall for a whole or half rest";
}

} // namespace
} // namespace qn
