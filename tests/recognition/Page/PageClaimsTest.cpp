// The page's answers whether a symbol it holds already claims a place:
// dynamics and pedal marks (the fp marks not asked; with a text lying on the
// mark, only when the text is no longer than the mark's spelling), time
// signatures and guitar frames with the sixth above them.
#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Page/LocPage.h"

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

struct ClaimsPage
{
    ClaimsPage() : page(1000, 600), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], 100, 900, 60, 20);
        loc().SetStaveParams(0, &pd.staves[0], &ctx.context.pageHeader, 10, 12, 0);
    }
    CLocPage& loc() { return ctx.context.locPage; }
    test::TestPage page;
    test::PageContext ctx;
};

TEST(PageClaims, AnFpMarkIsNoDynamicAndEdgesTouchingCount)
{
    ClaimsPage f;
    CLocPage& p = f.loc();
    p.m_dynFP.AddSymbol(0, CRect(100, 200, 130, 220));
    EXPECT_FALSE(p.IsDynamic(CRect(105, 205, 110, 210), nullptr)) << "only an fp covers it";
    p.m_dynMF.AddSymbol(0, CRect(300, 200, 330, 220));
    CRect mark;
    EXPECT_TRUE(p.IsDynamic(CRect(330, 220, 340, 230), &mark)) << "the corners touch";
    EXPECT_EQ(mark, CRect(300, 200, 330, 220));
    EXPECT_FALSE(p.IsDynamic(CRect(331, 221, 340, 230), nullptr));
}

TEST(PageClaims, ATextOnAMarkCountsOnlyWhenNoLongerThanItsSpelling)
{
    ClaimsPage f;
    CLocPage& p = f.loc();
    p.m_dynMF.AddSymbol(0, CRect(300, 200, 330, 220));
    p.m_pedalStar.AddSymbol(0, CRect(500, 200, 530, 220));
    struct Case
    {
        CRect r;
        std::string text;
        bool want;
        const char* what;
    };
    const Case cases[] = {
        {CRect(305, 205, 310, 210), "mf", true, "two characters on an mf"},
        {CRect(305, 205, 310, 210), "molto", false, "five characters on an mf"},
        {CRect(505, 205, 510, 210), "molto", true, "a pedal release whatever the text"},
    };
    for (const Case& c : cases) {
        CRect r = c.r;
        EXPECT_EQ(p.IsDynamic(r, c.text), c.want) << c.what;
        if (c.want)
            EXPECT_EQ(r.Width(), 30) << c.what << ": r becomes the mark";
    }
}

TEST(PageClaims, ATimeSignatureGivesItsRectangle)
{
    ClaimsPage f;
    CLocPage& p = f.loc();
    p.m_mgrTimeSign.AddSymbol(0, CRect(200, 60, 220, 140));
    CRect r(220, 100, 230, 110);
    EXPECT_TRUE(p.IsTimeSignature(r));
    EXPECT_EQ(r, CRect(200, 60, 220, 140));
    CRect away(221, 100, 230, 110);
    EXPECT_FALSE(p.IsTimeSignature(away));
}

TEST(PageClaims, AGuitarFrameReachesASixthOfItsHeightHigher)
{
    ClaimsPage f;
    CLocPage& p = f.loc();
    p.m_mgrGuitar.AddSymbol(0, CRect(400, 300, 440, 330));   // 30 high: 5 rows more
    CRect above(400, 280, 410, 296);                         // 4 rows above its top
    EXPECT_TRUE(p.IsGuitar(above));
    EXPECT_EQ(above, CRect(400, 300, 440, 330));
    CRect higher(400, 280, 410, 294);                        // 6 rows above
    EXPECT_FALSE(p.IsGuitar(higher));
}

} // namespace
} // namespace qn
