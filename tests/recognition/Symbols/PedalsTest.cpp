// The pedal-mark managers on pages drawn at exact pixels: their shape rules
// with the candidate's invariants at the sign's reference, setting 522 and
// the neural check in the dynamics classifier, and the marks written.
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/PedalSymbol.h"

#include "../LocTestSupport.h"
#include "../RunSettings.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qn {
namespace {

// The two-stave page with the pedal managers given its description.
struct PedalPage : test::TwoStavePage
{
    explicit PedalPage(const std::function<void(test::TestPage&)>& draw) : TwoStavePage(draw)
    {
        loc().m_pedalPed.Init(&ctx.page());
        loc().m_pedalStar.Init(&ctx.page());
    }
    CLocPage& loc() { return ctx.context.locPage; }
    // The manager's answer with the candidate's invariants at its reference.
    int Judge(CPedalSymbol& manager, CRect r, int stave, std::initializer_list<int> reference)
    {
        CLocDynamic classifier(ctx.rle(), &ctx.context.staffCuts, &ctx.page(), &loc());
        int v[6] = {0, 0, 0, 0, 0, 0};
        int i = 0;
        for (int x : reference)
            v[i++] = x;
        int black = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                black += page.At(x, y) ? 1 : 0;
        classifier.SetMoments(v, black);
        return manager.Recognize(r, stave, &classifier);
    }
};

const std::initializer_list<int> kPed = {278, 167, 25, 13, 0, 5};
const std::initializer_list<int> kStar = {227, 8, 5, 2, 0, 0};

// A Ped-like sign 66 x 38 at (x, y): a full-height stem, a base bar.
void DrawPed(test::TestPage& p, int x, int y, int stemAt = 2)
{
    p.Fill(x + stemAt, y, x + stemAt + 5, y + 38);
    p.Fill(x, y + 34, x + 66, y + 38);
}

TEST(Pedals, ThePedSignsRules)
{
    struct Case
    {
        const char* what;
        int x, y, stemAt, stave;
        bool found;
    };
    const Case cases[] = {
        {"below the first stave", 300, 420, 2, 0, true},
        {"above its own stave's top line", 300, 420, 2, 1, false},
        {"above the page's first stave", 300, 200, 2, 0, false},
        {"tallest column right of the first third", 300, 420, 30, 0, false},
    };
    for (const Case& c : cases) {
        PedalPage p([&](test::TestPage& page) { DrawPed(page, c.x, c.y, c.stemAt); });
        const int d = p.Judge(p.loc().m_pedalPed, CRect(c.x, c.y, c.x + 66, c.y + 38), c.stave, kPed);
        EXPECT_EQ(d >= 0, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(d, 0) << c.what;
        }
    }
    PedalPage far([](test::TestPage& page) { DrawPed(page, 300, 420); });
    EXPECT_EQ(far.Judge(far.loc().m_pedalPed, CRect(300, 420, 366, 458), 0, {278, 167, 25, 13, 0, 51}), -1)
        << "46 from the reference against a limit of 45";
}

TEST(Pedals, PastTheGapAfterThePTheLettersAreLow)
{
    // The P (a full-height stem and its bowl), a gap, then letters at most
    // half a line distance high: found; a second gap or a tall letter after
    // the gap: refused.
    const auto p = [](test::TestPage& page) {
        page.Fill(302, 420, 307, 458);
        page.Fill(307, 420, 318, 440);
    };
    struct Case
    {
        const char* what;
        std::function<void(test::TestPage&)> draw;
        bool found;
    };
    const Case cases[] = {
        {"one gap, low letters",
         [&](test::TestPage& page) {
             p(page);
             page.Fill(324, 448, 366, 458);
         },
         true},
        {"a second gap",
         [&](test::TestPage& page) {
             p(page);
             page.Fill(324, 448, 340, 458);
             page.Fill(346, 448, 366, 458);
         },
         false},
        {"a tall letter after the gap",
         [&](test::TestPage& page) {
             p(page);
             page.Fill(324, 448, 366, 458);
             page.Fill(350, 430, 353, 448);
         },
         false},
    };
    for (const Case& c : cases) {
        PedalPage page(c.draw);
        EXPECT_EQ(page.Judge(page.loc().m_pedalPed, CRect(302, 420, 366, 458), 0, kPed) >= 0, c.found) << c.what;
    }
}

// A star-like plus 30 x 30 at (500, 420): a full-width bar of rows 431 to
// 439 and a full-height bar of columns 510 to 519.
void DrawStar(test::TestPage& p)
{
    p.Fill(500, 431, 530, 440);
    p.Fill(510, 420, 520, 450);
}

TEST(Pedals, TheStarsRules)
{
    struct Case
    {
        const char* what;
        std::function<void(test::TestPage&)> draw;
        bool found;
    };
    const Case cases[] = {
        {"full-width rows in the middle", DrawStar, true},
        {"a full-width row 10 rows from the middle",
         [](test::TestPage& p) {
             DrawStar(p);
             p.Fill(500, 425, 530, 426);
         },
         false},
        {"an empty row",
         [](test::TestPage& p) {
             p.Fill(500, 431, 530, 440);
             p.Fill(510, 420, 520, 429);
             p.Fill(510, 431, 520, 450);
             p.Fill(503, 420, 527, 429);
         },
         false},
        {"too thin: below 0.4 of the box",
         [](test::TestPage& p) {
             p.Fill(500, 433, 530, 437);
             p.Fill(513, 420, 517, 450);
         },
         false},
    };
    for (const Case& c : cases) {
        PedalPage p(c.draw);
        EXPECT_EQ(p.Judge(p.loc().m_pedalStar, CRect(500, 420, 530, 450), 0, kStar) >= 0, c.found) << c.what;
    }
    PedalPage tall([](test::TestPage& p) {
        p.Fill(500, 431, 530, 440);
        p.Fill(510, 380, 520, 450);   // an arm 70 long through the centre row
    });
    EXPECT_EQ(tall.Judge(tall.loc().m_pedalStar, CRect(500, 420, 530, 450), 0, kStar), -1)
        << "a vertical run through the centre row longer than 2 line distances";
}

TEST(Pedals, TheClassifierStoresAPedalOnlyUnderSetting522AndWithTheNetsWord)
{
    // The plus is no dynamics mark; whatever the pedal managers say, without
    // setting 522 they are not asked and without a recognizer nothing is
    // confirmed.
    for (bool on : {false, true}) {
        test::RunSettings settings;
        settings.SetBool(522, on);
        PedalPage p(DrawStar);
        CLocDynamic classifier(p.ctx.rle(), &p.ctx.context.staffCuts, &p.ctx.page(), &p.loc());
        CRect r(500, 420, 530, 450);
        classifier.Recognize(r, 0);
        EXPECT_EQ(p.loc().m_pedalPed.GetSymbolCount() + p.loc().m_pedalStar.GetSymbolCount(), 0) << on;
        EXPECT_FALSE(classifier.ConfirmPedal(r, false)) << "no recognizer";
    }
}

// The pedal network's word, scripted: a candidate is confirmed only as the
// kind the network names, asked about the square around it widened by an
// eighth of its side.
TEST(Pedals, TheNetworkConfirmsOnlyTheKindItNames)
{
    PedalPage p(DrawStar);
    std::vector<vireo::Rect> asked;
    vireo::SymbolType word = vireo::PedalUp;
    p.loc().m_pedalNet = [&](const vireo::Rect& square) {
        asked.push_back(square);
        vireo::SymbolData d;
        d.type = word;
        d.confidence = 0.9f;
        return d;
    };
    CLocDynamic classifier(p.ctx.rle(), &p.ctx.context.staffCuts, &p.ctx.page(), &p.loc());
    const CRect r(500, 420, 530, 440);   // 30 x 20: a square of 30, widened by 3
    EXPECT_TRUE(classifier.ConfirmPedal(r, false)) << "a star named pedal up";
    EXPECT_FALSE(classifier.ConfirmPedal(r, true)) << "a Ped named pedal up";
    word = vireo::PedalDown;
    EXPECT_TRUE(classifier.ConfirmPedal(r, true));
    EXPECT_FALSE(classifier.ConfirmPedal(r, false));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].x, 497);
    EXPECT_EQ(asked[0].y, 412);
    EXPECT_EQ(asked[0].width, 36);
    EXPECT_EQ(asked[0].height, 36);
    // With setting 522 off the managers are not asked, whatever the network
    // would say.
    test::RunSettings settings;
    settings.SetBool(522, false);
    CRect candidate(500, 420, 530, 450);
    classifier.Recognize(candidate, 0);
    EXPECT_EQ(p.loc().m_pedalPed.GetSymbolCount() + p.loc().m_pedalStar.GetSymbolCount(), 0);
    p.loc().m_pedalNet = nullptr;
}

TEST(Pedals, MarksAreMetAtATouchingEdgeAndWrittenAsPressAndRelease)
{
    CLocPage page(nullptr, nullptr, nullptr);
    page.m_pedalPed.Add(1, CRect(300, 100, 360, 140));
    page.m_pedalPed.Add(0, CRect(100, 100, 160, 140));
    page.m_pedalStar.Add(0, CRect(400, 100, 430, 130));
    CRect touching(360, 120, 380, 125);
    EXPECT_TRUE(page.m_pedalPed.IsPedalSymbol(touching));
    EXPECT_EQ(touching.left, 300);
    CRect apart(431, 100, 440, 110);
    EXPECT_FALSE(page.m_pedalStar.IsPedalSymbol(apart));
    CLocScoreCreator creator;
    TakeStandInCalls();
    page.m_pedalPed.InsertToEMF(creator, 0);
    page.m_pedalStar.InsertToEMF(creator, 0);
    std::vector<std::string> written;
    for (const std::string& c : TakeStandInCalls())
        if (c.rfind("CLocScoreCreator::InsertPedal", 0) == 0 || c.rfind("CLocScoreCreator::SetStave", 0) == 0)
            written.push_back(c);
    const std::vector<std::string> expected = {
        "CLocScoreCreator::SetStaveWithNumber(0,0)", "CLocScoreCreator::InsertPedalToCurrentStaff(0,100,1)",
        "CLocScoreCreator::SetStaveWithNumber(0,1)", "CLocScoreCreator::InsertPedalToCurrentStaff(0,300,1)",
        "CLocScoreCreator::SetStaveWithNumber(0,0)", "CLocScoreCreator::InsertPedalToCurrentStaff(0,400,0)"};
    EXPECT_EQ(written, expected);
}

} // namespace
} // namespace qn
