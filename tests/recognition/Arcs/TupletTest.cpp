// Tuplets: the tuplet record's geometry and joining, its number read through
// a scripted text engine, brackets with hooks drawn on micro-pages, and the
// localizer's rules of which tuplets are written, in which order.
#include "../NoteFixtures.h"
#include "../ScriptedOcr.h"

#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Arcs/Tuplet.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Text/TextOcr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;
using test::ScriptedOcr;

// A micro-page whose text engine reads what `script` says and whose page
// image counts as present (the scripted engine never looks at it).
struct TupletPage
{
    template <class Draw>
    TupletPage(Draw draw, ScriptedOcr::Script script = [](const CRect&) { return std::vector<std::string>{"3"}; },
               NotePage::Options o = NotePage::Options{})
        : page(o, draw)
    {
        page.routines().images.bitmap = reinterpret_cast<tagBITMAPINFO*>(placeholder);
        arches().SetTextEngineMaker([this, script] { return std::make_unique<ScriptedOcr>(script, &asked); });
        arches().SetTupletsOn(true);
    }
    CLocArches& arches() { return page.loc().m_arches; }
    void Localize(bool tuplets = true)
    {
        RECOGNIZED_PAGE_INFO info{};
        info.tuplets = tuplets ? 1 : 0;
        arches().Localize(&info, &page.ctx->page(), page.bufferPointers);
    }

    NotePage page;
    std::vector<CRect> asked;
    alignas(8) unsigned char placeholder[64] = {};
};

// A bracket line of two rows from x0 to x1 at row y, with hooks of the
// given lengths (rows from the line's top row, 0 for none) at both ends,
// pointing down (or up).
void TupletBracket(NoteDrawing& d, int x0, int x1, int y, int leftHook, int rightHook, bool down = true)
{
    d.page.Fill(x0, y, x1, y + 2);
    auto hook = [&](int x, int length) {
        if (length <= 0)
            return;
        if (down)
            d.page.Fill(x, y, x + 2, y + length);
        else
            d.page.Fill(x, y + 2 - length, x + 2, y + 2);
    };
    hook(x0, leftHook);
    hook(x1 - 2, rightHook);
}

CTuplet Half(CLocPage* page, const CRect& r, bool left, int direction = -1)
{
    CTuplet t(nullptr, page);
    t.SetDirection(direction);
    if (left)
        t.SetLeftRect(r);
    else
        t.SetRightRect(r);
    return t;
}

// ------------------------------------------------------------------ the record

TEST(Tuplet, ClaimsRectanglesUpToTenPixelsAroundItOnlyWhenComplete)
{
    CTuplet t(nullptr, nullptr);
    t.SetLeftRect(CRect(100, 50, 140, 62));
    EXPECT_FALSE(t.IsTuplet(CRect(100, 50, 110, 60))) << "one half only";
    t.SetRightRect(CRect(170, 50, 210, 62));
    EXPECT_EQ(t.GetTuplet(), CRect(100, 50, 210, 62));
    for (auto [shift, claimed] : {std::make_tuple(10, true), std::make_tuple(11, false)})
        EXPECT_EQ(t.IsTuplet(CRect(100 - shift, 52, 120, 60)), claimed) << shift;
}

TEST(Tuplet, ANumberMustCoverMoreThan649PerMilleOfTheRectangle)
{
    CTuplet t(nullptr, nullptr);
    t.m_numberRect = CRect(0, 0, 1000, 10);
    EXPECT_TRUE(t.IsTupletNumber(CRect(250, 0, 1250, 10))) << "three quarters";
    EXPECT_FALSE(t.IsTupletNumber(CRect(351, 0, 1351, 10))) << "649 per mille";
    EXPECT_TRUE(t.IsTupletNumber(CRect(350, 0, 1350, 10))) << "650 per mille";
    EXPECT_FALSE(t.IsTupletNumber(CRect(10, 10, 10, 20))) << "no area";
}

TEST(Tuplet, AssignmentTurnsANumberBelowTwoIntoThreeACopyKeepsIt)
{
    for (int number : {0, 1}) {
        CTuplet t(nullptr, nullptr);
        t.m_number = number;
        CTuplet copy(t);
        EXPECT_EQ(copy.m_number, number);
        CTuplet assigned(nullptr, nullptr);
        assigned = t;
        EXPECT_EQ(assigned.m_number, 3);
    }
}

TEST(Tuplet, StaveNumbersAreClampedToThePagesStaves)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    for (int n = 1; n < 5; ++n)
        p.loc().GetLocStave(n);
    CTuplet t(nullptr, &p.loc());
    for (auto [asked, got] : {std::make_tuple(70, 4), std::make_tuple(-3, 0), std::make_tuple(2, 2)}) {
        t.SetStave(asked);
        EXPECT_EQ(t.GetStave(), got) << asked;
    }
}

TEST(Tuplet, TheNumbersPlaceLiesBetweenTheHalvesOrBesideTheOnlyOne)
{
    CTuplet half = Half(nullptr, CRect(100, 50, 140, 62), true);
    EXPECT_TRUE(half.CalculateTriRect(0).IsRectEmpty());
    EXPECT_EQ(half.CalculateTriRect(30), CRect(141, 38, 171, 62));
    half.SetRightRect(CRect(170, 50, 210, 62));
    EXPECT_EQ(half.CalculateTriRect(0), CRect(141, 38, 170, 62));
}

TEST(Tuplet, HalvesOfOtherDirectionsOrTooFarApartNeverJoin)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocStaveParams& params = p.params();
    params.m_nBeamThickness = 6;
    const int hw = params.m_nHalfNoteWidth;
    int number = 0;
    CRect where;
    CTuplet right = Half(&p.loc(), CRect(200, 50, 240, 62), false);
    CTuplet otherWay = Half(&p.loc(), CRect(100, 50, 140, 62), true, +1);
    EXPECT_FALSE(right.ConnectTuplets(&otherWay, &params, number, where));
    CTuplet far = Half(&p.loc(), CRect(200 - 3 * hw - 40, 50, 200 - 3 * hw, 62), true);
    EXPECT_FALSE(right.ConnectTuplets(&far, &params, number, where));
    CTuplet near = Half(&p.loc(), CRect(200 - 3 * hw - 39, 50, 200 - 3 * hw + 1, 62), true);
    // Without a localizer no number is read: the half is taken, the answer
    // stays false.
    EXPECT_FALSE(right.ConnectTuplets(&near, &params, number, where));
    EXPECT_TRUE(right.IsComplete());
}

TEST(Tuplet, FindBraceTakesTheLongestStrokeAndItsSide)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) {
        d.page.Fill(100, 60, 200, 62);
        d.page.Fill(110, 60, 112, 70); // 10 rows down from the line's top
        d.page.Fill(150, 47, 152, 62); // 13 up
    });
    int length = 0;
    bool down = false;
    // The column beside the stroke reaches down through its neighbour and,
    // being earlier, wins the tie.
    EXPECT_EQ(CTuplet::FindBrace(p.rle(), 100, 130, 60, length, down), 109);
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(down);
    CTuplet::FindBrace(p.rle(), 100, 200, 60, length, down);
    EXPECT_EQ(length, 13);
    EXPECT_FALSE(down);
    EXPECT_EQ(CTuplet::FindBrace(p.rle(), 130, 130, 60, length, down), 130) << "no columns";
    EXPECT_EQ(length, 0);
}

// ------------------------------------------------------------------ the number

TEST(TupletNumber, TextResultsGiveTheFirstDigitOrO)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    struct Case
    {
        std::vector<std::string> texts;
        int expected;
    };
    const std::vector<Case> cases{{{"O"}, 0},      {{"/3"}, -1}, {{"x", "5"}, 5},
                                  {{"", "7"}, 7}, {{"o"}, 0},   {std::vector<std::string>{}, -1}};
    for (const Case& c : cases) {
        const std::vector<std::string>& texts = c.texts;
        const int expected = c.expected;
        ScriptedOcr engine([texts](const CRect&) { return texts; }, nullptr);
        CRect rect(10, 10, 30, 40);
        engine.RecognizeInRectNoBlob(p.routines().images, rect);
        EXPECT_EQ(CTuplet::OcrResultsToNumber(engine, rect, p.loc()), expected) << (texts.empty() ? "" : texts[0]);
    }
}

TEST(TupletNumber, OnlyRectanglesOneToThreeSpacingsHighAreRead)
{
    TupletPage t([](NoteDrawing&) {});
    const int s = t.page.opts.spacing;
    for (auto [height, read] : {std::make_tuple(3 * s + 1, false), std::make_tuple(3 * s, true),
                                std::make_tuple(s, true), std::make_tuple(s - 1, false)}) {
        t.asked.clear();
        CRect rect(300, 20, 315, 20 + height);
        const int n = CTuplet::RecognizeNumberInRect(rect, t.page.routines().images, t.page.loc(), t.page.params());
        EXPECT_EQ(n, read ? 3 : -1) << height;
        EXPECT_EQ(t.asked.size(), read ? 1u : 0u) << height;
    }
}

TEST(TupletNumber, ASearchHalfCoveredByATimeSignatureIsNotRead)
{
    TupletPage t([](NoteDrawing& d) { d.page.Fill(305, 25, 315, 50); });
    // The search is 100 x 10 = 1000 pixels; the time signature covers 500,
    // then 499 of them.
    for (auto [width, read] : {std::make_tuple(50, false), std::make_tuple(49, true)}) {
        t.page.loc().m_mgrTimeSign.Clear();
        t.page.loc().m_mgrTimeSign.AddSymbol(0, CRect(260 - width, 30, 260, 40));
        t.asked.clear();
        CRect found;
        CTuplet::RecognizeNumber(found, t.page.routines().images, t.page.ctx->rle(), t.page.loc(), t.page.params(),
                                 CRect(210, 30, 310, 40), true, nullptr);
        EXPECT_EQ(!t.asked.empty(), read) << width;
    }
}

TEST(TupletNumber, ADigitTheSingleDigitsHoldIsTakenFromSixHundredPerMille)
{
    // Searches one row high, which the text engine never reads: only the
    // page's single digit can answer.  The digit covers 1000 pixels; the
    // searches as many, overlapping it by 600 and by 599.
    for (auto [left, taken] : {std::make_tuple(400, true), std::make_tuple(401, false)}) {
        TupletPage t([](NoteDrawing&) {});
        const vireo::Rect digit{0, 30, 1000, 1};
        t.page.loc().m_singleDigits.Add(digit, 7);
        CRect found;
        const int n = CTuplet::RecognizeNumber(found, t.page.routines().images, t.page.ctx->rle(), t.page.loc(),
                                               t.page.params(), CRect(left, 30, left + 1000, 31), true, nullptr);
        EXPECT_EQ(n, taken ? 7 : -1) << left;
        if (taken)
            EXPECT_EQ(found, VireoUtil::toCRect(digit));
        EXPECT_TRUE(t.asked.empty()) << left;
    }
}

TEST(TupletNumber, AOneAQuarterOfItsWidthLeftMakesThirteenWhenExtensionIsAllowed)
{
    for (const bool noExtension : {false, true}) {
        TupletPage t([](NoteDrawing&) {});
        t.page.loc().m_singleDigits.Add(vireo::Rect{285, 30, 12, 20}, 1);
        t.page.loc().m_singleDigits.Add(vireo::Rect{300, 30, 12, 20}, 3);
        CRect found;
        const int n = CTuplet::RecognizeNumber(found, t.page.routines().images, t.page.ctx->rle(), t.page.loc(),
                                               t.page.params(), CRect(300, 30, 312, 50), noExtension, nullptr);
        EXPECT_EQ(n, noExtension ? 3 : 13) << noExtension;
        EXPECT_EQ(found, noExtension ? CRect(300, 30, 312, 50) : CRect(285, 30, 312, 50)) << noExtension;
    }
}

TEST(TupletNumber, TheNumberRectangleGrowsOverTheDigitAndNoRectangleIsReadTwice)
{
    TupletPage t([](NoteDrawing& d) { d.page.Fill(300, 30, 312, 56); });
    CRect found;
    const int n = CTuplet::RecognizeNumber(found, t.page.routines().images, t.page.ctx->rle(), t.page.loc(),
                                           t.page.params(), CRect(290, 34, 322, 58), true, nullptr);
    EXPECT_EQ(n, 3);
    ASSERT_FALSE(t.asked.empty());
    EXPECT_EQ(t.asked[0], CRect(300, 34, 312, 56)) << "the base: the digit's columns within the search rows";
    EXPECT_EQ(found, t.asked[0]);

    // Nothing read: each candidate rectangle is asked once.
    TupletPage silent([](NoteDrawing& d) { d.page.Fill(300, 30, 312, 56); },
                      [](const CRect&) { return std::vector<std::string>{}; });
    EXPECT_EQ(CTuplet::RecognizeNumber(found, silent.page.routines().images, silent.page.ctx->rle(),
                                       silent.page.loc(), silent.page.params(), CRect(290, 34, 322, 58), false,
                                       nullptr),
              -1);
    for (size_t i = 0; i < silent.asked.size(); ++i)
        for (size_t j = i + 1; j < silent.asked.size(); ++j)
            EXPECT_NE(silent.asked[i], silent.asked[j]) << i << " " << j;
    EXPECT_EQ(silent.asked.size(), 2u) << "the base and the rectangle grown over the digit's top rows";
}

TEST(TupletNumber, AStaffLineRowDoesNotStopTheGrowthALongRunAwayFromTheLinesDoes)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) {
        d.page.Fill(300, 110, 312, 132); // a digit across the line at row 120
        d.page.Fill(300, 40, 312, 60);   // a digit with a long run through row 50
        d.page.Fill(250, 50, 380, 51);
    });
    StaveVCut cut{};
    cut.x = 306;
    cut.lineCount = 5;
    CStaffCuts::GetStaveCutForDescr(&cut, p.params().m_pStaveDescr);
    const int wmax = static_cast<int>(p.opts.spacing * 1.7);
    CRect out;
    CTuplet::FindNumberRectBase(CRect(296, 112, 316, 130), out, p.rle(), p.params(), cut, wmax);
    EXPECT_EQ(out, CRect(300, 112, 312, 130));
    CTuplet::FindNumberRectBase(CRect(296, 42, 316, 58), out, p.rle(), p.params(), cut, wmax);
    EXPECT_EQ(out, CRect(300, 42, 312, 50)) << "the rows above the long run are the taller part";
}

// ------------------------------------------------------------------ brackets on the page

TEST(TupletBrackets, AHookOfNinePixelsMakesAHalfBracketEightDoNot)
{
    for (auto [hook, found] : {std::make_tuple(8, false), std::make_tuple(9, true), std::make_tuple(30, true),
                               std::make_tuple(31, false)}) {
        TupletPage t([hook = hook](NoteDrawing& d) { TupletBracket(d, 200, 300, 60, hook, 0); });
        t.arches().SetCurrentStave(0, &t.page.ctx->page());
        EXPECT_EQ(t.arches().RecognizeHorizontalTuplet(CRect(200, 60, 300, 60)), found) << hook;
        EXPECT_EQ(t.arches().GetTuplets().size(), found ? 1u : 0u) << hook;
        if (found) {
            const CTuplet& half = *t.arches().GetTuplets()[0];
            EXPECT_FALSE(half.IsComplete());
            EXPECT_EQ(half.GetDirection(), -1);
            EXPECT_EQ(half.GetLeftRect(), CRect(200, 60, 300, 60 + hook));
        }
    }
}

TEST(TupletBrackets, AWholeBracketWithItsNumberIsFoundAndTheArcOnItDropped)
{
    TupletPage t([](NoteDrawing& d) {
        TupletBracket(d, 200, 400, 60, 12, 12);
        d.page.Fill(295, 64, 305, 86); // the number under the line
    });
    t.Localize();
    ASSERT_EQ(t.arches().GetTuplets().size(), 1u);
    const CTuplet& tuplet = *t.arches().GetTuplets()[0];
    EXPECT_TRUE(tuplet.IsComplete());
    EXPECT_EQ(tuplet.m_number, 3);
    EXPECT_EQ(tuplet.m_source, CTuplet::kFromBracket);
    EXPECT_EQ(tuplet.GetDirection(), -1);
    EXPECT_EQ(tuplet.GetStave(), 0);
    EXPECT_EQ(tuplet.GetTuplet().left, 200);
    EXPECT_EQ(tuplet.GetTuplet().right, 400);
    for (const auto& arc : t.arches().GetArcs())
        EXPECT_FALSE(tuplet.IsTuplet(arc->m_rect)) << "an arc on the bracket";
    EXPECT_EQ(t.arches().GetTuplet(tuplet.m_numberRect), &tuplet);
}

TEST(TupletBrackets, ANumberReadOverARecognizedNoteheadLeavesTheArcAnArc)
{
    for (const bool note : {false, true}) {
        TupletPage t(
            [](NoteDrawing& d) { d.page.Fill(292, 50, 308, 74); },
            [](const CRect&) { return std::vector<std::string>{"2"}; });
        if (note) {
            CLocStave& stave = *t.page.stave();
            stave.InsertStem(CRect(306, 30, 308, 74));
            CLocStem& stem = stave.m_LocStems[stave.GetStemCount() - 1];
            stem.m_LocNotes[0] = test::MakeNote(&t.page.loc(), CRect(292, 50, 308, 74), true, true, 140);
            stem.m_nFirstEmptyNote = 1;
        }
        t.Localize();
        const size_t before = t.arches().GetTuplets().size();
        // An arch from x 200 to 400 whose crest lies above the blob.
        CArcheInfo arc(CPoint(200, 80), CPoint(400, 80), false);
        arc.m_rect = CRect(280, 40, 320, 44);
        arc.m_bigRect = CRect(200, 40, 400, 80);
        arc.m_nStave = 0;
        EXPECT_EQ(t.arches().ChangeArcToTuplet(arc), !note) << (note ? "over a notehead" : "a number");
        EXPECT_EQ(t.arches().GetTuplets().size() - before, note ? 0u : 1u);
    }
}

TEST(TupletBrackets, WithTupletsOffNothingIsFound)
{
    TupletPage t([](NoteDrawing& d) {
        TupletBracket(d, 200, 400, 60, 12, 12);
        d.page.Fill(295, 64, 305, 86);
    });
    t.Localize(false);
    EXPECT_TRUE(t.arches().GetTuplets().empty());
    EXPECT_EQ(t.arches().GetTuplet(CRect(295, 64, 305, 86)), nullptr);
    EXPECT_TRUE(t.asked.empty());
}

TEST(TupletBrackets, ABrokenBracketsHalvesAreJoinedAroundTheirNumber)
{
    TupletPage t([](NoteDrawing& d) {
        TupletBracket(d, 200, 285, 60, 12, 0);
        TupletBracket(d, 315, 400, 60, 0, 12);
        d.page.Fill(292, 56, 308, 80);
    });
    t.Localize();
    int complete = 0;
    for (const auto& tuplet : t.arches().GetTuplets())
        if (tuplet->IsComplete()) {
            ++complete;
            EXPECT_EQ(tuplet->GetTuplet().left, 200);
            EXPECT_EQ(tuplet->GetTuplet().right, 400);
            EXPECT_EQ(tuplet->m_source, CTuplet::kFromBracket);
        }
    EXPECT_GE(complete, 1);
}

TEST(TupletBrackets, OnlyThreesFivesAndSixesStartABracketSearch)
{
    for (auto [value, searched] : {std::make_tuple(3, true), std::make_tuple(4, false), std::make_tuple(5, true),
                                   std::make_tuple(6, true), std::make_tuple(7, false)}) {
        TupletPage t([](NoteDrawing& d) { TupletBracket(d, 312, 400, 60, 0, 12); });
        t.arches().SetCurrentStave(0, &t.page.ctx->page());
        t.arches().RecognizeTupletNextToNumber(vireo::Rect{300, 52, 12, 18}, value, false);
        EXPECT_EQ(t.arches().GetTuplets().size(), searched ? 1u : 0u) << value;
        if (searched) {
            const CTuplet& half = *t.arches().GetTuplets()[0];
            EXPECT_EQ(half.m_number, value);
            EXPECT_EQ(half.GetRightRect().right, 400);
            EXPECT_EQ(half.GetDirection(), -1);
        }
    }
}

TEST(TupletBrackets, HorizontalLinesStopAtThePageEdges)
{
    NotePage::Options o;
    TupletPage t([&](NoteDrawing& d) { d.page.Fill(0, 60, o.width, 62); }, {}, o);
    t.arches().SetCurrentStave(0, &t.page.ctx->page());
    CRect line(300, 60, 320, 60);
    CPoint left(-1, -1), right(-1, -1);
    t.arches().HorizontalLine(line, true, &left, &right);
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, o.width);
    EXPECT_EQ(right.y, left.y + 1);
}

// ------------------------------------------------------------------ insertion

struct WrittenTuplet
{
    int stave;
    CRect rect;
    int number;
};

class TupletCreator : public CLocScoreCreator
{
public:
    bool SetStaveWithNumber(int, int n) override
    {
        stave = n;
        return true;
    }
    bool InsertArcToCurrentStaff(int, const CArcheInfo&, bool, int*, const std::vector<CArcheInfo*>*) override
    {
        return false;
    }
    CTupletChunkData* InsertTupletToCurrentStaff(int, const CRect& rect, int number) override
    {
        written.push_back(WrittenTuplet{stave, rect, number});
        return nullptr;
    }
    std::vector<WrittenTuplet> written;
    int stave = -1;
};

std::unique_ptr<CTuplet> Made(CLocPage* page, int x, CTuplet::RecognitionSource source, int number, int stave = 0)
{
    auto t = std::make_unique<CTuplet>(nullptr, page);
    t->SetLeftRect(CRect(x, 50, x + 40, 60));
    t->SetRightRect(CRect(x + 60, 50, x + 100, 60));
    t->SetDirection(-1);
    t->SetStave(stave);
    t->m_number = number;
    t->m_numberRect = CRect(x + 42, 40, x + 58, 60);
    t->m_source = source;
    return t;
}

TEST(TupletInsertion, BracketsFirstThenBeamsThenArcsAndDuplicatesGiveWay)
{
    TupletPage t([](NoteDrawing&) {});
    t.Localize();
    CLocPage* page = &t.page.loc();
    CLocArches& arches = t.arches();
    ASSERT_TRUE(arches.GetTuplets().empty());
    arches.AddTuplet(Made(page, 500, CTuplet::kFromArc, 6));
    arches.AddTuplet(Made(page, 100, CTuplet::kFromBeam, 5));
    arches.AddTuplet(Made(page, 300, CTuplet::kFromBeam, 7));
    arches.AddTuplet(Made(page, 300, CTuplet::kFromBracket, 3)); // the beam tuplet at 300 gives way
    arches.AddTuplet(Made(page, 300, CTuplet::kFromBracket, 3)); // a later equal bracket is a duplicate
    arches.AddTuplet(Made(page, 600, CTuplet::kUnset, 3));
    auto incomplete = std::make_unique<CTuplet>(nullptr, page);
    incomplete->SetLeftRect(CRect(700, 50, 740, 60));
    incomplete->m_source = CTuplet::kFromBracket;
    arches.AddTuplet(std::move(incomplete));
    TupletCreator creator;
    arches.InsertToEMF(creator, 0, page);
    std::vector<int> numbers;
    for (const WrittenTuplet& w : creator.written)
        numbers.push_back(w.number);
    EXPECT_EQ(numbers, (std::vector<int>{3, 5, 6}));
    ASSERT_EQ(creator.written.size(), 3u);
    const int H = t.page.params().m_nStaveHeight;
    EXPECT_EQ(creator.written[0].rect, CRect(300, 50, 400, 60 + H / 2)) << "above: down to the notes";
    EXPECT_EQ(arches.GetTuplet(CRect(342, 40, 358, 60)), arches.GetTuplets()[3].get());
}

TEST(TupletInsertion, ABracketBelowItsNotesHandsOverARectangleTurnedUpsideDown)
{
    TupletPage t([](NoteDrawing&) {});
    CLocPage* page = &t.page.loc();
    auto below = Made(page, 100, CTuplet::kFromBracket, 3);
    below->SetDirection(+1);
    t.arches().AddTuplet(std::move(below));
    TupletCreator creator;
    t.arches().InsertToEMF(creator, 0, page);
    ASSERT_EQ(creator.written.size(), 1u);
    const int H = t.page.params().m_nStaveHeight;
    EXPECT_EQ(creator.written[0].rect, CRect(100, 50, 200, 60 - H / 2));
    EXPECT_LT(creator.written[0].rect.bottom, creator.written[0].rect.top);
}

TEST(TupletInsertion, ABeamNumberGivesWayToAFingering)
{
    TupletPage t([](NoteDrawing&) {});
    CLocPage* page = &t.page.loc();
    const auto& list = t.arches().GetTuplets();
    t.arches().AddTuplet(Made(page, 100, CTuplet::kFromBracket, 3));
    t.arches().AddTuplet(Made(page, 300, CTuplet::kFromBeam, 3));
    t.arches().RemoveBeamTuplet(CRect(142, 40, 158, 60));
    EXPECT_EQ(list.size(), 2u) << "a bracket tuplet stays";
    t.arches().RemoveBeamTuplet(CRect(342, 40, 358, 60));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_source, CTuplet::kFromBracket);
}

} // namespace
} // namespace qn
