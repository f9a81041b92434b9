// The single-digit list of a recognition page: it refuses every candidate;
// the size test and the network's square.
#include "Recognition/Page/LocSingleDigits.h"

#include "../NoteFixtures.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

TEST(SingleDigits, EveryCandidateIsRefused)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) { d.page.Fill(300, 40, 310, 56); });
    CLocSingleDigits digits(&p.loc());
    EXPECT_FALSE(digits.Recognize(vireo::Rect{300, 40, 10, 16}, 0, p.params()));
    EXPECT_TRUE(digits.GetDigits().empty());
    EXPECT_TRUE(digits.IsOnTextLine(vireo::Rect{300, 40, 10, 16}));
}

TEST(SingleDigits, DimensionsForTheLineDistance)
{
    // Line distance 20: width 5 to 26, height 15 to 32, never wider than high.
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocSingleDigits digits(&p.loc());
    struct Case
    {
        int width, height;
        bool fits;
    };
    for (const Case& c : {Case{5, 15, true}, Case{4, 15, false}, Case{15, 14, false}, Case{15, 15, true},
                          Case{26, 32, true}, Case{27, 32, false}, Case{10, 33, false}, Case{16, 15, false}})
        EXPECT_EQ(digits.TestDimensions(vireo::Rect{300, 40, c.width, c.height}, p.params()), c.fits)
            << c.width << "x" << c.height;
}

TEST(SingleDigits, TheNetworksSquare)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocSingleDigits digits(&p.loc());
    const vireo::Rect square = digits.PrepareNetRect(vireo::Rect{100, 100, 10, 16});
    EXPECT_EQ(square.x, 92);
    EXPECT_EQ(square.y, 95);
    EXPECT_EQ(square.width, 24);
    EXPECT_EQ(square.height, 24);
    const vireo::Rect off = digits.PrepareNetRect(vireo::Rect{0, 0, 10, 16});
    EXPECT_EQ(off.width, 0);
    EXPECT_EQ(off.height, 0);
    EXPECT_EQ(off.x, 0);
}

} // namespace
} // namespace qn
