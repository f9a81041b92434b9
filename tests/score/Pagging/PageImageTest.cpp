// A page of two staves drawn offscreen through the real page drawing: the
// score is built, saved, loaded back, paginated, registered with the
// drawing context and painted into an image.  The same page is drawn again
// after a re-pagination (AddressSanitizer builds catch any laid-out object
// used past its pagination).
//
// QN_PAGE_PNG=<file> also writes the picture (docs/screenshots/two-staff-page.png is
// made so).
#include "ImportedLayoutSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/OrlaneFontRegistration.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Dark pixels in the band of rows [top, bottom).
int DarkPixels(const QImage& image, int top, int bottom)
{
    int dark = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

TEST(PageImage, ALoadedTwoStaffPageIsPaintedThroughThePageDrawing)
{
    ASSERT_TRUE(RegisterMusicFont());
    TwoStaffScore built;
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(built.score())).loaded);
    doc.SetPropertyValue_int(8244, 0);  // page numbers on all pages
    CPart& part = *doc.GetScore()->GetPart(0);
    doc.GetScore()->RearrangePages(&part);
    ASSERT_GE(part.GetNumberOfPages(), 1);
    CENFPage* page = part.GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 1);
    ASSERT_EQ(page->GetENFSystem(0)->GetNumOfStaffs(), 2);

    CETextStyleMgr styles = doc.GetScore()->GetTextStyles();
    CScoreDC dc(&styles);
    const QImage image = PaintFirstPage(part, dc);
    if (const char* file = std::getenv("QN_PAGE_PNG"))
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(file), "PNG"));
    // Each staff is drawn where the context placed it: ink on its rows,
    // none far below the line.
    const CDCStaffInfo* upper = dc.GetStaffInfo(0, 0);
    const CDCStaffInfo* lower = dc.GetStaffInfo(0, 1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    const int shift = rect.top;
    const auto rows = [&](const CDCStaffInfo* staff) {
        return DarkPixels(image, staff->m_nTop - shift, staff->m_nTop - shift + 4 * staff->m_nLineDistance + 1);
    };
    EXPECT_GT(rows(upper), 0);
    EXPECT_GT(rows(lower), 0);
    const int belowLine = lower->m_nTop - shift + 20 * lower->m_nLineDistance;
    // Nothing else down to the page number near the bottom.
    const int quarter = image.height() * 3 / 4;
    EXPECT_EQ(DarkPixels(image, belowLine, quarter), 0);
    EXPECT_GT(DarkPixels(image, quarter, image.height()), 0) << "the page number";
}

TEST(PageImage, APageIsPaintedAgainAfterARepagination)
{
    ASSERT_TRUE(RegisterMusicFont());
    TwoStaffScore s;
    CScoreDC dc;
    const QImage first = PaintFirstPage(s.part(), dc);
    ASSERT_NE(dc.GetCurrentStaff(), nullptr);
    // A system more and narrower systems: new pages, lines and staves.
    s.manager().InsertNewSystem(3, 9000, 1);
    for (int system = 0; system < 4; ++system)
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(9000 + 1000 * system);
    s.score().RearrangePages(&s.part());
    // A new pass keeps no staff of the last pagination as its current one.
    dc.BeginCalculations(kViewVertical);
    EXPECT_EQ(dc.GetCurrentStaff(), nullptr);
    const QImage second = PaintFirstPage(s.part(), dc);
    EXPECT_NE(first, second);
    // The same layout painted twice gives the same picture.
    s.score().RearrangePages(&s.part());
    EXPECT_EQ(PaintFirstPage(s.part(), dc), second);
}

} // namespace
} // namespace qn
