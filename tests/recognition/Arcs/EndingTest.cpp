// Endings: brackets drawn on micro-pages over a stave, their hooks, the
// lines that are not endings, the numbers read through a scripted text
// engine, and their writing into the builder.
#include "../NoteFixtures.h"
#include "../ScriptedOcr.h"

#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Builder/LocScoreCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;
using test::ScriptedOcr;

// Stave lines at rows 100 to 180 (2 rows each), s = 20, W = 24; a bracket
// line of two rows at row 50 from x0 to x1 with hooks down of the given
// lengths (rows from the line's top row, 0 for none).
struct EndingPage
{
    template <class Draw>
    explicit EndingPage(Draw draw, ScriptedOcr::PlacedScript script = [](const CRect&) {
        return std::vector<COCRInfo>{};
    })
        : page(NotePage::Options{}, draw)
    {
        page.params().m_nBeamThickness = 6;
        page.routines().images.bitmap = reinterpret_cast<tagBITMAPINFO*>(placeholder);
        arches().SetTextEngineMaker([this, script] { return std::make_unique<ScriptedOcr>(script, &asked); });
        arches().SetCurrentStave(0, &page.ctx->page());
    }
    CLocArches& arches() { return page.loc().m_arches; }

    NotePage page;
    std::vector<CRect> asked;
    alignas(8) unsigned char placeholder[64] = {};
};

void Bracket(NoteDrawing& d, int x0, int x1, int y, int leftHook, int rightHook)
{
    d.page.Fill(x0, y, x1, y + 2);
    if (leftHook > 0)
        d.page.Fill(x0, y, x0 + 2, y + leftHook);
    if (rightHook > 0)
        d.page.Fill(x1 - 2, y, x1, y + rightHook);
}

TEST(Endings, ALineFiveHeadsWideWithAHookOneAndAHalfSpacesLongIsAnEnding)
{
    const int W = 24, s = 20;
    using Case = std::tuple<int, int, int, bool>; // width, left hook, right hook, ending
    for (auto [width, left, right, ending] :
         {Case{5 * W, 3 * s / 2, 0, true}, Case{5 * W - 1, 3 * s / 2, 0, false}, Case{5 * W, 3 * s / 2 - 1, 0, false},
          Case{5 * W, 0, 3 * s / 2, true}, Case{8 * W, 3 * s / 2, 3 * s / 2, true}}) {
        EndingPage p([&](NoteDrawing& d) { Bracket(d, 200, 200 + width, 50, left, right); });
        EXPECT_EQ(p.arches().RecognizeEndings(CRect(200, 50, 200 + width, 50)), ending)
            << width << " " << left << " " << right;
        if (ending) {
            const CEnding& e = *p.arches().GetEndings().back();
            EXPECT_EQ(e.GetBeg(), left > 0);
            EXPECT_EQ(e.GetEnd(), right > 0);
            EXPECT_EQ(e.GetRect(), CRect(200, 50, 200 + width, 50 + std::max(left, right)));
            EXPECT_EQ(e.GetStave(), 0);
        }
    }
}

TEST(Endings, LinesTooNearTheStaveOrHooksReachingIntoItAreNoEndings)
{
    // The line's row 20 pixels over the top line is not more than s over it.
    EndingPage near([](NoteDrawing& d) { Bracket(d, 200, 400, 80, 18, 0); });
    EXPECT_FALSE(near.arches().RecognizeEndings(CRect(200, 80, 400, 80)));
    // A hook of 55 rows from row 50 reaches row 104, below the top line.
    EndingPage deep([](NoteDrawing& d) { Bracket(d, 200, 400, 50, 55, 0); });
    EXPECT_FALSE(deep.arches().RecognizeEndings(CRect(200, 50, 400, 50)));
    // A second line in the bracket's lower half.
    EndingPage twice([](NoteDrawing& d) {
        Bracket(d, 200, 400, 50, 30, 0);
        d.page.Fill(200, 74, 400, 76);
    });
    EXPECT_FALSE(twice.arches().RecognizeEndings(CRect(200, 50, 400, 50)));
    // A thick line is a beam's or a text's.
    EndingPage thick([](NoteDrawing& d) {
        Bracket(d, 200, 400, 50, 30, 0);
        d.page.Fill(200, 50, 400, 57);
    });
    EXPECT_FALSE(thick.arches().RecognizeEndings(CRect(200, 50, 400, 50)));
}

TEST(Endings, OneEndingForAllTheRowsOfItsLine)
{
    EndingPage p([](NoteDrawing& d) { Bracket(d, 200, 400, 50, 30, 30); });
    p.arches().LocalizeInRect(p.arches().StaveBand(0));
    EXPECT_EQ(p.arches().GetEndings().size(), 1u);
}

TEST(Endings, NumbersNextToEachOtherCountAFarOneDoesNot)
{
    const int s = 20;
    // "1", ".", "2", "." read as results side by side under the line, then
    // a "3" starting 3s right of the last one's end.
    auto script = [&](const CRect& area) {
        std::vector<COCRInfo> out;
        int x = area.left + 2;
        for (const char* text : {"1", ".", "2", "."}) {
            out.emplace_back(CRect(x, area.top + 2, x + 8, area.top + 16), text, "", 1, 0, 0);
            x += 10;
        }
        out.emplace_back(CRect(x - 2 + 3 * s, area.top + 2, x + 6 + 3 * s, area.top + 16), "3", "", 1, 0, 0);
        return out;
    };
    EndingPage p([](NoteDrawing& d) { Bracket(d, 200, 400, 50, 30, 0); }, script);
    ASSERT_TRUE(p.arches().RecognizeEndings(CRect(200, 50, 400, 50)));
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_GT(p.asked[0].left, 201) << "the area starts right of the hook";
    EXPECT_GT(p.asked[0].top, 51) << "and under the line";
    EXPECT_EQ(p.arches().GetEndings()[0]->GetNumbers(), 0x03);
}

class EndingCreator : public CLocScoreCreator
{
public:
    bool SetStaveWithNumber(int, int n) override
    {
        stave = n;
        return true;
    }
    void InsertEnding(int, CRect& rect, bool begins, bool ends, unsigned char numbers) override
    {
        written.push_back(std::make_tuple(stave, rect, begins, ends, numbers));
    }
    int stave = -1;
    std::vector<std::tuple<int, CRect, bool, bool, unsigned char>> written;
};

TEST(Endings, EndingsAreWrittenWithTheirNumbersUnlessOnAGuitarFrame)
{
    auto one = [](const CRect& area) {
        return std::vector<COCRInfo>{COCRInfo(CRect(area.left + 2, area.top + 2, area.left + 10, area.top + 16), "2",
                                              "", 1, 0, 0)};
    };
    EndingPage p(
        [](NoteDrawing& d) {
            Bracket(d, 100, 250, 50, 30, 30);
            Bracket(d, 400, 600, 50, 30, 0);
        },
        one);
    ASSERT_TRUE(p.arches().RecognizeEndings(CRect(100, 50, 250, 50)));
    ASSERT_TRUE(p.arches().RecognizeEndings(CRect(400, 50, 600, 50)));
    CRect frame(390, 40, 610, 90);
    p.page.loc().AddGuitar(0, frame);
    EndingCreator creator;
    p.arches().InsertToEMF(creator, 0, &p.page.loc());
    ASSERT_EQ(creator.written.size(), 1u);
    const auto& [stave, rect, begins, ends, numbers] = creator.written[0];
    EXPECT_EQ(stave, 0);
    EXPECT_EQ(rect, CRect(100, 50, 250, 80));
    EXPECT_TRUE(begins);
    EXPECT_TRUE(ends);
    EXPECT_EQ(numbers, 0x02);
}

} // namespace
} // namespace qn
