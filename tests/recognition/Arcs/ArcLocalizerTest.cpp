// The arc localizer and its arc record: the record's geometry and tests, the
// row scan's limits, ties and slurs traced on drawn micro-pages, circles,
// duplicates and the two insertion passes through a recording builder.
#include "../NoteFixtures.h"

#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Structure/ArcheInfo.h"
#include "Score/Editor/EMFPalettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

// A curve drawn with a round brush of radius r through the points of y(x).
void Curve(NoteDrawing& d, int x0, int x1, const std::function<double(double)>& y, int r)
{
    for (double x = x0; x <= x1; x += 0.25) {
        const int cx = static_cast<int>(std::lround(x));
        const int cy = static_cast<int>(std::lround(y(x)));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r)
                    d.page.Set(cx + dx, cy + dy);
    }
}

// Half an ellipse centred at (cx, cy) with half axes a, b: an arch (the
// upper half) or a bowl (the lower half).
void HalfEllipse(NoteDrawing& d, int cx, int cy, int a, int b, bool arch, int r = 1)
{
    Curve(
        d, cx - a, cx + a,
        [&](double x) {
            const double u = (x - cx) / a;
            const double h = b * std::sqrt(std::max(0.0, 1.0 - u * u));
            return arch ? cy - h : cy + h;
        },
        r);
}

CArcheInfo Arc(CPoint left, CPoint right, bool turnedUp, CRect crest, int kind = CArcheInfo::kKindTie)
{
    CArcheInfo arc(left, right, turnedUp, kind);
    arc.m_rect = crest;
    arc.CalculateBigRect();
    return arc;
}

// ------------------------------------------------------------------ the record

TEST(ArcheInfo, LinesGiveTheirYAndAVerticalLineItsSecondPoint)
{
    CArcheInfo arc;
    arc.m_ascending.Set(CPoint(10, 50), CPoint(110, 30));
    EXPECT_EQ(arc.AscendingY(10), 50);
    EXPECT_EQ(arc.AscendingY(60), 40);
    EXPECT_EQ(arc.AscendingY(110), 30);
    EXPECT_DOUBLE_EQ(arc.m_ascending.length, std::hypot(100.0, 20.0));
    arc.m_descending.Set(CPoint(40, 10), CPoint(40, 70));
    for (int x : {0, 40, 500})
        EXPECT_EQ(arc.DescendingY(x), 70) << x;
}

TEST(ArcheInfo, CopiesCarryEveryField)
{
    CArcheInfo a(reinterpret_cast<CRLE*>(0x10), reinterpret_cast<CLocPage*>(0x20));
    EXPECT_EQ(a.m_nInserted, 0);
    EXPECT_EQ(a.m_nShortTie, 0);
    a.m_nShortTie = 1;
    a.m_nStave = 3;
    a.m_ascending.Set(CPoint(1, 2), CPoint(3, 4));
    CArcheInfo b;
    b = a;
    EXPECT_EQ(b.m_pRLE, a.m_pRLE);
    EXPECT_EQ(b.m_pLocPage, a.m_pLocPage);
    EXPECT_EQ(b.m_nShortTie, 1);
    EXPECT_EQ(b.m_nStave, 3);
    EXPECT_EQ(b.m_ascending.p2, CPoint(3, 4));
}

TEST(ArcheInfo, AnEqualLeftEndMakesPartOfAnIntersectingArc)
{
    CArcheInfo old = Arc(CPoint(100, 80), CPoint(200, 80), false, CRect(130, 50, 170, 53));
    CArcheInfo fresh = Arc(CPoint(100, 80), CPoint(260, 70), true, CRect(150, 60, 240, 100));
    EXPECT_TRUE(fresh.IsPartOfOtherArc(&old));
    // Without a common area nothing is shared.
    CArcheInfo far = Arc(CPoint(100, 300), CPoint(200, 300), false, CRect(130, 270, 170, 273));
    EXPECT_FALSE(far.IsPartOfOtherArc(&old));
}

TEST(ArcheInfo, AnOldArcWithoutARightLegTakesTheNewArcsPlace)
{
    CArcheInfo old = Arc(CPoint(100, 80), CPoint(170, 52), false, CRect(130, 50, 170, 53));
    CArcheInfo fresh = Arc(CPoint(102, 81), CPoint(210, 82), false, CRect(135, 50, 180, 54));
    fresh.m_nStave = 7;
    EXPECT_TRUE(fresh.IsPartOfOtherArc(&old));
    EXPECT_EQ(old.m_rightEnd, CPoint(210, 82));
    EXPECT_EQ(old.m_nStave, 7);
}

TEST(ArcheInfo, ArcsOfOneTurnJoinWhenCloserThanThreeTenthsOfTheHeight)
{
    // The old crest is 20 rows high: a gap of 6 is 0.3 x 20.
    for (const auto& [gap, joined] : std::vector<std::pair<int, bool>>{{6, false}, {5, true}}) {
        CArcheInfo old = Arc(CPoint(80, 90), CPoint(140, 90), false, CRect(100, 50, 130, 70));
        CArcheInfo fresh =
            Arc(CPoint(125 + gap, 90), CPoint(200, 91), false, CRect(130 + gap, 50, 180, 70));
        EXPECT_EQ(fresh.IsPartOfOtherArc(&old), joined) << gap;
        if (joined) {
            EXPECT_EQ(old.m_rect.right, 180);
            EXPECT_EQ(old.m_rightEnd, CPoint(200, 91));
            EXPECT_EQ(old.m_bigRect.right, 200);
        }
    }
}

TEST(ArcheInfo, BrokenArcTestsNeverDivideByAZeroLeg)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocStaveParams& params = p.params();
    const int W = params.m_nHalfNoteWidth;
    // Only the right leg reaches out; the left one has length 0.
    CArcheInfo hook = Arc(CPoint(100, 60), CPoint(100 + W / 2, 61), false, CRect(100, 60, 100, 62));
    hook.m_pRLE = &p.routines().crle;
    EXPECT_TRUE(hook.IsBrokenArc(&params)) << "a flat hook";
    // No legs at all: both reaches 0.
    CArcheInfo stub = Arc(CPoint(100, 60), CPoint(130, 60), false, CRect(100, 60, 130, 62));
    stub.m_pRLE = &p.routines().crle;
    EXPECT_TRUE(stub.IsBrokenArc(&params));
    // A leg area without pixels counts as black.
    EXPECT_DOUBLE_EQ(stub.LegsFill(), 1.0);
    // A flat line wider than 10 W.
    CArcheInfo flat = Arc(CPoint(100, 60), CPoint(100 + 11 * W, 61), false, CRect(120, 60, 90 + 11 * W, 61));
    EXPECT_TRUE(flat.IsBrokenArc(&params));
}

// ------------------------------------------------------------------ the localizer

TEST(ArcLocalizer, AOneStaveBandReachesTwoHeightsUpAndThreeDown)
{
    NotePage::Options o;
    o.top = 100;
    o.height = 600;
    NotePage p(o, [](NoteDrawing&) {});
    CLocArches& arches = p.loc().m_arches;
    arches.SetCurrentStave(0, &p.ctx->page());
    const CRect band = arches.StaveBand(0);
    EXPECT_EQ(band.top, 0) << "160 above the top line leaves the page";
    EXPECT_EQ(band.bottom, 100 + 3 * 80);
    NotePage::Options low = o;
    low.top = 300;
    NotePage q(low, [](NoteDrawing&) {});
    q.loc().m_arches.SetCurrentStave(0, &q.ctx->page());
    EXPECT_EQ(q.loc().m_arches.StaveBand(0).top, 300 - 160);
    NotePage::Options shortPage = low;
    shortPage.height = 500;
    NotePage r(shortPage, [](NoteDrawing&) {});
    r.loc().m_arches.SetCurrentStave(0, &r.ctx->page());
    EXPECT_EQ(r.loc().m_arches.StaveBand(0).bottom, 500) << "at most the page height";
}

TEST(ArcLocalizer, RunsWithinTheLineToleranceAreStaffLines)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocArches& arches = p.loc().m_arches;
    arches.SetCurrentStave(0, &p.ctx->page());
    // L = 10: T = (10 / 5 + 2) / 2 = 2 rows around each line.
    const int T = 2;
    for (const auto& [row, passes] :
         std::vector<std::pair<int, bool>>{{100 - T, false}, {100 - T - 1, true}, {140 + T, false}, {140 + T + 1, true}})
        EXPECT_EQ(arches.RecognizeArc(CRect(300, row, 360, row), true), passes) << row;
}

// The longest black run of the rows above the stave.
int LongestRunAboveTheStave(const test::TestPage& page, int staveTop)
{
    int longest = 0;
    for (int y = 0; y < staveTop - 2; ++y)
        for (int x = 0, run = 0; x < page.width; ++x) {
            run = page.At(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    return longest;
}

TEST(ArcLocalizer, ARunAsLongAsTheHeadWidthIsNoCandidateOneLongerIs)
{
    // A small arch whose longest row run is R: with the half-note head
    // width at R no row is searched, at R - 1 the arch is found.
    const auto arch = [](NoteDrawing& d) { HalfEllipse(d, 300, 75, 60, 25, true); };
    NotePage probe(NotePage::Options{}, arch);
    const int R = LongestRunAboveTheStave(probe.page, probe.opts.top);
    ASSERT_GT(R, 20);
    ASSERT_LT(R, 80);
    for (const auto& [width, arcs] : std::vector<std::pair<int, size_t>>{{R, 0u}, {R - 1, 1u}}) {
        NotePage::Options o;
        o.halfWidth = width;
        NotePage p(o, arch);
        CLocArches& arches = p.loc().m_arches;
        arches.Localize(nullptr, &p.ctx->page(), p.bufferPointers);
        EXPECT_EQ(arches.GetArcs().size(), arcs) << "head width " << width << ", longest run " << R;
    }
}

TEST(ArcLocalizer, AnArchAboveTheStaveIsATieAndABowlBelowIt)
{
    NotePage::Options o;
    o.height = 420;
    NotePage p(o, [](NoteDrawing& d) {
        HalfEllipse(d, 300, 75, 100, 30, true);
        HalfEllipse(d, 560, 205, 100, 30, false);
    });
    CLocArches& arches = p.loc().m_arches;
    arches.Localize(nullptr, &p.ctx->page(), p.bufferPointers);
    ASSERT_EQ(arches.GetArcs().size(), 2u);
    const CArcheInfo& arch = *arches.GetArcs()[0];
    EXPECT_EQ(arch.m_nKind, CArcheInfo::kKindTie);
    EXPECT_EQ(arch.m_nTurned, 0);
    EXPECT_EQ(arch.m_nStave, 0);
    EXPECT_NEAR(arch.m_rect.top, 44, 1);
    EXPECT_LT(arch.m_leftEnd.x, 230);
    EXPECT_GT(arch.m_rightEnd.x, 370);
    EXPECT_GT(arch.m_leftEnd.y, 55);
    const CArcheInfo& bowl = *arches.GetArcs()[1];
    EXPECT_EQ(bowl.m_nTurned, 1);
    EXPECT_NEAR(bowl.m_rect.bottom, 236, 1);
    EXPECT_LT(bowl.m_leftEnd.x, 490);
    EXPECT_GT(bowl.m_rightEnd.x, 630);
    EXPECT_LT(bowl.m_leftEnd.y, 225);
}

TEST(ArcLocalizer, UnevenEndsMakeASlur)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) {
        // An arch whose right leg drops 25 rows further than its left.
        Curve(
            d, 200, 400,
            [](double x) {
                const double u = (x - 280) / 80.0;
                return x < 280 ? 60 - 30 * std::sqrt(std::max(0.0, 1 - u * u)) : 30 + 55 * std::pow((x - 280) / 120.0, 2);
            },
            1);
    });
    CLocArches& arches = p.loc().m_arches;
    arches.Localize(nullptr, &p.ctx->page(), p.bufferPointers);
    ASSERT_EQ(arches.GetArcs().size(), 1u);
    EXPECT_EQ(arches.GetArcs()[0]->m_nKind, CArcheInfo::kKindSlur);
}

TEST(ArcLocalizer, ABeamIsNeverAnArc)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) {
        d.page.Fill(200, 50, 400, 60);  // 10 rows: thicker than 0.8 B everywhere
        d.page.Fill(200, 50, 203, 80);
        d.page.Fill(397, 50, 400, 80);
    });
    CLocArches& arches = p.loc().m_arches;
    arches.Localize(nullptr, &p.ctx->page(), p.bufferPointers);
    EXPECT_TRUE(arches.GetArcs().empty());
}

TEST(ArcLocalizer, ArcsClosedIntoACircleGoTogether)
{
    for (const auto& [apart, kept] : std::vector<std::pair<int, size_t>>{{9, 0u}, {10, 2u}}) {
        NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
        CLocArches& arches = p.loc().m_arches;
        arches.SetCurrentStave(0, &p.ctx->page());
        arches.AddArc(Arc(CPoint(100, 250), CPoint(200, 250), false, CRect(130, 230, 170, 233)));
        arches.AddArc(Arc(CPoint(100 + apart, 250), CPoint(260, 250), true, CRect(130, 267, 170, 270)));
        arches.RemoveCircles();
        EXPECT_EQ(arches.GetArcs().size(), kept) << apart;
    }
}

TEST(ArcLocalizer, StaveNumbersFollowTheNearerStave)
{
    NotePage::Options o;
    o.height = 600;
    NotePage p(o, [](NoteDrawing&) {});
    PageDescr& pd = p.ctx->page();
    pd.staveCount = 2;
    test::MakeStaveDescr(pd.staves[1], o.x0, o.x1, 400, 20);
    CLocArches& arches = p.loc().m_arches;
    arches.SetCurrentStave(0, &pd);
    // Stave 0 ends at 180, stave 1 starts at 400.  An arch (-1) at y
    // belongs below when (400 - y) / 4 < y - 180; a bowl (+1) above when
    // (y - 180) / 4 < 400 - y.
    EXPECT_EQ(arches.CorrectStaffNum(0, -1, 300, 224), 0);
    EXPECT_EQ(arches.CorrectStaffNum(0, -1, 300, 225), 1);
    EXPECT_EQ(arches.CorrectStaffNum(1, +1, 300, 356), 1);
    EXPECT_EQ(arches.CorrectStaffNum(1, +1, 300, 355), 0);
    EXPECT_EQ(arches.CorrectStaffNum(1, -1, 300, 590), 1) << "no stave below the last";
    int upper = 0, lower = 0;
    arches.GetStaveEdges(CPoint(300, 250), upper, lower);
    EXPECT_EQ(upper, 182);
    EXPECT_EQ(lower, 398);
    arches.GetStaveEdges(CPoint(300, 50), upper, lower);
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(lower, 98);
}

TEST(ArcLocalizer, HairpinLinesMustBeOfAboutOneLength)
{
    const int W = 20;
    for (const auto& [a, b, agree] : std::vector<std::tuple<double, double, bool>>{
             {30, 60, false}, {30, 42, true}, {30, 50, true}, {30, 50.5, false}, {100, 140, true}, {100, 141, false}})
        EXPECT_EQ(CLocArches::HairpinLinesAgree(a, b, W), agree) << a << " " << b;
}

TEST(ArcLocalizer, ADrawnCrescendoAndDecrescendoBelowTheStave)
{
    NotePage::Options o;
    o.height = 420;
    NotePage p(o, [](NoteDrawing& d) {
        d.page.Line(200, 260, 400, 240, 3);  // crescendo: upper line rising to the right
        d.page.Line(200, 260, 400, 280, 3);  // its lower line
        d.page.Line(500, 240, 700, 260, 3);  // decrescendo: upper line falling to the right
        d.page.Line(500, 280, 700, 260, 3);
    });
    CLocArches& arches = p.loc().m_arches;
    arches.Localize(nullptr, &p.ctx->page(), p.bufferPointers);
    std::vector<int> kinds;
    for (const auto& arc : arches.GetArcs())
        kinds.push_back(arc->m_nKind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{CArcheInfo::kKindCrescendo, CArcheInfo::kKindDecrescendo}));
}

// ------------------------------------------------------------------ insertion

struct Written
{
    std::string what;
    int stave;
    bool slurAllowed;
    uint32_t mode;      // the edit bits this thread saw
    uint32_t otherMode; // the edit bits another thread saw meanwhile
};

// A builder that writes nothing: it records each arc and hairpin with the
// stave made current, and answers a tie for the arcs `fits` names (those
// left of x = 500 unless a test says otherwise).
class RecordingCreator : public CLocScoreCreator
{
public:
    bool SetStaveWithNumber(int, int n) override
    {
        stave = n;
        return true;
    }
    bool InsertArcToCurrentStaff(int, const CArcheInfo& arc, bool slurAllowed, int* kind,
                                 const std::vector<CArcheInfo*>*) override
    {
        const bool tie = fits(arc);
        Note(tie ? "tie" : slurAllowed ? "slur" : "none", slurAllowed);
        if (tie)
            *kind = CArcheInfo::kKindTie;
        else if (slurAllowed)
            *kind = CArcheInfo::kKindSlur;
        return tie || slurAllowed;
    }
    CHairpinChunkData* InsertHearpinToCurrentStaff(int, CRect&, bool crescendo) override
    {
        Note(crescendo ? "crescendo" : "decrescendo", false);
        return nullptr;
    }

    std::function<bool(const CArcheInfo&)> fits = [](const CArcheInfo& arc) { return arc.m_leftEnd.x < 500; };
    std::vector<Written> written;
    int stave = -1;

private:
    void Note(const std::string& what, bool slurAllowed)
    {
        uint32_t other = 0;
        std::thread([&] { other = CEMFPalettes::GetInstance()->GetModeWord(); }).join();
        written.push_back(Written{what, stave, slurAllowed,
                                  CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kEditModeMask,
                                  other & CEMFPalettes::kEditModeMask});
    }
};

// Puts the shared mode word back as it was.
struct SharedModeWord
{
    SharedModeWord() : saved(CEMFPalettes::GetInstance()->GetModeWord()) {}
    ~SharedModeWord() { CEMFPalettes::GetInstance()->Flags(~0u, saved); }
    uint32_t saved;
};

TEST(ArcInsertion, TiesGoFirstAndSlursOnlyWhereNoTieFitted)
{
    SharedModeWord guard;
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeArrow);
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocArches& arches = p.loc().m_arches;
    CArcheInfo slur = Arc(CPoint(600, 60), CPoint(700, 62), false, CRect(620, 40, 680, 43));
    slur.m_nStave = 2;
    arches.AddArc(slur);
    arches.AddArc(Arc(CPoint(100, 60), CPoint(200, 60), false, CRect(130, 40, 170, 43)));
    RecordingCreator creator;
    arches.InsertToEMF(creator, 0, &p.loc());
    ASSERT_EQ(creator.written.size(), 3u);
    EXPECT_EQ(creator.written[0].what, "none");
    EXPECT_FALSE(creator.written[0].slurAllowed);
    EXPECT_EQ(creator.written[0].stave, 2);
    EXPECT_EQ(creator.written[1].what, "tie");
    EXPECT_FALSE(creator.written[1].slurAllowed);
    EXPECT_EQ(creator.written[2].what, "slur");
    EXPECT_EQ(creator.written[2].stave, 2);
    EXPECT_EQ(arches.GetArcs()[0]->m_nKind, CArcheInfo::kKindSlur);
    EXPECT_EQ(arches.GetArcs()[0]->m_nInserted, 1);
    for (const Written& w : creator.written) {
        EXPECT_EQ(w.mode, CEMFPalettes::kModeInsert) << "the inserting thread sees the insert mode";
        EXPECT_EQ(w.otherMode, CEMFPalettes::kModeArrow) << "other threads keep the shared mode";
    }
    EXPECT_EQ(CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kEditModeMask, CEMFPalettes::kModeArrow)
        << "restored after the insertion";
}

TEST(ArcInsertion, AnArcBetweenTwoTiesIsNeverASlur)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocArches& arches = p.loc().m_arches;
    arches.AddArc(Arc(CPoint(600, 50), CPoint(700, 50), false, CRect(620, 30, 680, 33)));
    arches.AddArc(Arc(CPoint(600, 80), CPoint(700, 80), false, CRect(620, 60, 680, 63)));
    arches.AddArc(Arc(CPoint(600, 100), CPoint(700, 100), true, CRect(620, 117, 680, 120)));
    arches.AddArc(Arc(CPoint(800, 80), CPoint(900, 80), false, CRect(820, 60, 880, 63)));
    RecordingCreator creator;
    creator.fits = [](const CArcheInfo& arc) { return arc.m_leftEnd.y != 80; };
    arches.InsertToEMF(creator, 0, &p.loc());
    // First pass: the upper and lower arcs become ties; second pass: the
    // arc between them may not be a slur, the one beside them may.
    std::vector<std::string> all;
    for (const Written& w : creator.written)
        all.push_back(w.what + (w.slurAllowed ? "+" : "-"));
    EXPECT_EQ(all, (std::vector<std::string>{"tie-", "none-", "tie-", "none-", "none-", "slur+"}));
}

TEST(ArcInsertion, TwoEqualHairpinsAreDuplicatesOfEachOther)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    CLocArches& arches = p.loc().m_arches;
    CArcheInfo cresc;
    cresc.m_nKind = CArcheInfo::kKindCrescendo;
    cresc.m_rect = cresc.m_bigRect = CRect(100, 220, 300, 240);
    arches.AddArc(cresc);
    arches.AddArc(cresc);
    CArcheInfo dim = cresc;
    dim.m_nKind = CArcheInfo::kKindDecrescendo;
    arches.AddArc(dim);
    RecordingCreator creator;
    arches.InsertToEMF(creator, 0, &p.loc());
    ASSERT_EQ(creator.written.size(), 1u);
    EXPECT_EQ(creator.written[0].what, "decrescendo");
}

} // namespace
} // namespace qn
