// The notehead search along a stem on drawn pages: lines at rows 100..180
// (2 rows each, spacing 20), heads 26 x 20, sticks 3 columns wide.
#include "../NoteFixtures.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/SymbolType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

NotePage HeadPage(std::function<void(NoteDrawing&)> draw, int lines = 5)
{
    NotePage::Options o;
    o.quarterWidth = 26;
    o.halfWidth = 26;
    o.height = 400;
    o.lines = lines;
    return NotePage(o, draw);
}

CLocStem Stick(NotePage& p, const CRect& stick)
{
    CLocStem stem(&p.loc(), true);
    stem.m_rcVertStick = stick;
    stem.m_rcFull = stick;
    return stem;
}

std::vector<int> Pitches(const CLocStem& stem)
{
    std::vector<int> out;
    for (int k = 0; k < CLocStem::kMaxNotes && stem.m_apLocNotesByPitch[k] != nullptr; ++k)
        out.push_back(stem.m_apLocNotesByPitch[k]->m_nEMFPitch);
    return out;
}

} // namespace

TEST(NoteheadSearch, PitchesOfRows)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    StaveVCut cut{};
    cut.x = 300;
    CStaffCuts::GetStaveCutForDescr(&cut, p.params().m_pStaveDescr);
    struct Row
    {
        int y, pitch;
    };
    for (const Row& r : {Row{180, 128}, Row{200, 126}, Row{190, 127}, Row{100, 136}, Row{90, 137}, Row{80, 138},
                         Row{150, 131}, Row{140, 132}, Row{60, 140}, Row{220, 124},
                         // Off the centre of a step, to the nearest one, above the stave as below it
                         // (a cue-size head's box is a guess of a few pixels).
                         Row{84, 138}, Row{74, 139}, Row{196, 126}, Row{206, 125}})
        EXPECT_EQ(CLocStem::CalculatePitch(p.params(), cut, r.y), r.pitch) << r.y;
    EXPECT_EQ(CLocStem::CalculatePitch(p.params(), CRect(290, 145, 310, 155)), 131);
    // The row of a pitch, one eighth of the stave per step.
    EXPECT_EQ(CLocStem::GetYForEMFPitch(128, 100, 180), 180);
    EXPECT_EQ(CLocStem::GetYForEMFPitch(131, 100, 180), 150);
    EXPECT_EQ(CLocStem::GetYForEMFPitch(138, 100, 180), 80);
}

TEST(NoteheadSearch, NoLineSpacingNoPitch)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    StaveVCut cut{};
    cut.x = 300;
    CStaffCuts::GetStaveCutForDescr(&cut, p.params().m_pStaveDescr);
    for (int spacing : {0, -20}) {
        p.ctx->page().staves[0].lineSpacing = spacing;
        for (int y : {-30000, 0, 150, 30000})
            EXPECT_EQ(CLocStem::CalculatePitch(p.params(), cut, y), 0) << spacing << " " << y;
    }
}

TEST(NoteheadSearch, AnEmptyStickThrowsItsRectangle)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    CLocStem stem = Stick(p, CRect(412, 160, 415, 60));
    try {
        stem.Recognize(p.params());
        FAIL() << "no exception";
    } catch (const CLocExc_BadRect& e) {
        EXPECT_EQ(e.left, 412);
        EXPECT_EQ(e.top, 160);
        EXPECT_EQ(e.bottom, 60);
    }
}

TEST(NoteheadSearch, AQuarterInASpace)
{
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.Disc(400, 150, 13, 10);
        d.page.Fill(412, 60, 415, 151);
    });
    CLocStem stem = Stick(p, CRect(412, 60, 415, 151));
    ASSERT_EQ(stem.Recognize(p.params()), 1);
    EXPECT_EQ(Pitches(stem), std::vector<int>{131});
    EXPECT_EQ(stem.m_dirStem, CLocStem::UPPER);
    EXPECT_EQ(stem.m_bSolidNotes, 1);
    EXPECT_EQ(stem.m_nNumFlags, 0);
    EXPECT_EQ(stem.m_bRecognized, 1);
    EXPECT_LE(stem.m_rcFull.left, 388);
    EXPECT_EQ(stem.m_rcFull.top, 60);
}

TEST(NoteheadSearch, ChordsLedgerLinesAndBothDirections)
{
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        CRect stick;
        std::vector<int> pitches;
        CLocStem::TVertDirection dir;
    };
    const std::vector<Row> rows = {
        {"third, stem up",
         [](NoteDrawing& d) {
             d.Disc(400, 150, 13, 10);
             d.Disc(400, 130, 13, 10);
             d.page.Fill(412, 50, 415, 151);
         },
         CRect(412, 50, 415, 151), {133, 131}, CLocStem::UPPER},
        {"stem down from a head on the top line",
         [](NoteDrawing& d) {
             d.Disc(402, 100, 13, 10);
             d.page.Fill(389, 100, 392, 190);
         },
         CRect(389, 100, 392, 190), {136}, CLocStem::LOWER},
        {"first ledger line below",
         [](NoteDrawing& d) {
             d.page.Fill(380, 200, 422, 202);
             d.Disc(400, 200, 13, 10);
             d.page.Fill(412, 110, 415, 201);
         },
         CRect(412, 110, 415, 201), {126}, CLocStem::UPPER},
        {"space above the stave",
         [](NoteDrawing& d) {
             d.Disc(402, 90, 13, 10);
             d.page.Fill(389, 90, 392, 170);
         },
         CRect(389, 90, 392, 170), {137}, CLocStem::LOWER},
        // The stick ends above the stave, short of the first ledger line:
        // the head's try is one spacing high all the same.
        {"second ledger line above, the stick above the stave",
         [](NoteDrawing& d) {
             d.page.Fill(380, 80, 422, 82);
             d.page.Fill(380, 60, 422, 62);
             d.Disc(400, 60, 13, 10);
             d.page.Fill(412, 5, 415, 61);
         },
         CRect(412, 5, 415, 61), {140}, CLocStem::UPPER},
    };
    for (const Row& r : rows) {
        NotePage p = HeadPage(r.draw);
        CLocStem stem = Stick(p, r.stick);
        ASSERT_EQ(stem.Recognize(p.params()), 1) << r.name;
        EXPECT_EQ(Pitches(stem), r.pitches) << r.name;
        EXPECT_EQ(stem.m_dirStem, r.dir) << r.name;
    }
}

TEST(NoteheadSearch, TheQuickPassLeavesTheStatisticsTheOpenHeadNetworkAndTheDotsAlone)
{
    // A dotted quarter.
    auto draw = [](NoteDrawing& d) {
        d.Disc(400, 150, 13, 10);
        d.page.Fill(412, 60, 415, 151);
        d.Disc(429, 150, 4, 4);
    };
    {
        NotePage p = HeadPage(draw);
        const int count = p.params().m_nQuarterNoteCount, width = p.params().m_nQuarterNoteWidth;
        CLocStem stem = Stick(p, CRect(412, 60, 415, 151));
        int asked = 0;
        p.loc().m_stemNoteNet = [&](const vireo::Rect&, bool) {
            ++asked;
            return vireo::SymbolData{};
        };
        int dotAsked = 0;
        p.routines().dotNetAnswer = [&](const vireo::Rect&) {
            ++dotAsked;
            return static_cast<int>(vireo::SymbolType::Dot);
        };
        ASSERT_EQ(stem.RecognizeQuick(p.params()), 1);
        EXPECT_EQ(asked, 0) << "the open-head search does not run";
        EXPECT_EQ(p.params().m_nQuarterNoteCount, count);
        EXPECT_EQ(p.params().m_nQuarterNoteWidth, width);
        EXPECT_EQ(stem.GetLocNote(0).m_bNetCheck, 0);
        EXPECT_EQ(stem.GetLocNote(0).m_nNumDots, 0) << "no dot looked for";
        EXPECT_EQ(dotAsked, 0);
    }
    {
        NotePage p = HeadPage(draw);
        const int count = p.params().m_nQuarterNoteCount;
        p.routines().dotNetAnswer = [](const vireo::Rect&) { return static_cast<int>(vireo::SymbolType::Dot); };
        CLocStem stem = Stick(p, CRect(412, 60, 415, 151));
        ASSERT_EQ(stem.Recognize(p.params()), 1);
        EXPECT_EQ(p.params().m_nQuarterNoteCount, count + 1);
        EXPECT_EQ(stem.GetLocNote(0).m_nNumDots, 1);
    }
}

TEST(NoteheadSearch, EveryTryLiesAtItsOwnPitch)
{
    // On staves of five, four and six lines the tries alternate between
    // lines and spaces, and each try's centre row reads its own pitch.
    for (int lines : {5, 4, 6}) {
        NotePage p = HeadPage([](NoteDrawing&) {}, lines);
        const int bottom = 100 + (lines - 1) * 20;
        CLocStem stem = Stick(p, CRect(412, 70, 415, bottom + 30));
        ASSERT_GT(stem.FindNotesTries(p.params()), 0) << lines;
        StaveVCut cut{};
        cut.x = 413;
        CStaffCuts::GetStaveCutForDescr(&cut, p.params().m_pStaveDescr);
        int left = 0;
        for (int i = 0; i < stem.m_nNumNotesTries; ++i) {
            const CLocStem::TNoteTry& t = stem.m_aNotesTries[i];
            const int centre = (t.rcNote.top + t.rcNote.bottom) / 2;
            EXPECT_EQ(CLocStem::CalculatePitch(p.params(), cut, centre), t.nPitch) << lines << " try " << i;
            if (t.dir == CLocStem::LEFT) {
                if (left > 0) {
                    EXPECT_EQ(stem.m_aNotesTries[i - 1].nPitch - t.nPitch, 1) << lines << " try " << i;
                }
                ++left;
            }
        }
        EXPECT_GE(left, 6) << lines;
        // The bottom line's pitch is 133 - lines.
        bool bottomLine = false;
        for (int i = 0; i < stem.m_nNumNotesTries; ++i)
            bottomLine = bottomLine || stem.m_aNotesTries[i].nPitch == 133 - lines;
        EXPECT_TRUE(bottomLine) << lines;
    }
}

TEST(NoteheadSearch, QuartersOnStavesOfFourAndSixLines)
{
    // The bottom line's pitch is 133 - lines; a head on a line and one in a
    // space each read their own pitch.
    struct Row
    {
        int lines, y, pitch;
    };
    for (const Row& r : {Row{4, 160, 129}, Row{4, 150, 130}, Row{4, 120, 133}, Row{6, 200, 127}, Row{6, 190, 128},
                         Row{6, 130, 134}, Row{6, 100, 137}}) {
        NotePage p = HeadPage(
            [&](NoteDrawing& d) {
                d.Disc(400, r.y, 13, 10);
                d.page.Fill(412, r.y - 90, 415, r.y + 1);
            },
            r.lines);
        CLocStem stem = Stick(p, CRect(412, r.y - 90, 415, r.y + 1));
        ASSERT_EQ(stem.Recognize(p.params()), 1) << r.lines << " lines, row " << r.y;
        EXPECT_EQ(Pitches(stem), std::vector<int>{r.pitch}) << r.lines << " lines, row " << r.y;
    }
}

TEST(NoteheadSearch, NoTryAboveTheBeams)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    CLocStem stem = Stick(p, CRect(412, 60, 415, 190));
    stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT] = 1;
    stem.m_aBeams[CLocStem::UPPER].yStart = 60;
    stem.m_aBeams[CLocStem::UPPER].yEnd[CLocStem::RIGHT] = 112;
    stem.m_aBeams[CLocStem::UPPER].nThickness = 8;
    ASSERT_GT(stem.FindNotesTries(p.params()), 0);
    for (int i = 0; i < stem.m_nNumNotesTries; ++i) {
        const CRect& r = stem.m_aNotesTries[i].rcNote;
        EXPECT_GT((r.top + r.bottom) / 2, 116) << i;
    }
}

namespace {

// A stem with hand-made heads for the correction.
CLocStem WithHeads(NotePage& p, const CRect& stick, std::vector<std::tuple<int, bool, bool, double>> heads)
{
    CLocStem stem = Stick(p, stick);
    for (const auto& [pitch, left, solid, sureness] : heads) {
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_bRecognized = 1;
        n.m_bLeft = left ? 1 : 0;
        n.m_bSolid = solid ? 1 : 0;
        n.m_dSureness = sureness;
        n.m_nEMFPitch = pitch;
        const int y = 180 - (pitch - 128) * 10;
        n.m_rcNoteHead = left ? CRect(stick.left - 26, y - 10, stick.left, y + 10)
                              : CRect(stick.right, y - 10, stick.right + 26, y + 10);
        ++stem.m_nNumNotes[left ? CLocStem::LEFT : CLocStem::RIGHT];
    }
    stem.RebuildPitchList();
    return stem;
}

} // namespace

TEST(NoteheadSearch, TheSamePitchTwice)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    struct Row
    {
        const char* name;
        CRect stick;
        bool secondLeft;
        int left;
    };
    // Stave height 80: both sides keep the same pitch only on a stick of
    // at least (7 x 80 + 2) / 4 = 140 rows.
    for (const Row& r : {Row{"one side", CRect(412, 60, 415, 210), true, 1},
                         Row{"both sides, long stick", CRect(412, 60, 415, 210), false, 2},
                         Row{"both sides, short stick", CRect(412, 60, 415, 199), false, 1}}) {
        CLocStem stem = WithHeads(p, r.stick, {{131, true, true, 0.9}, {131, r.secondLeft, true, 0.8}});
        stem.CorrectRecognizedNotesHeads(p.params());
        EXPECT_EQ(stem.m_nFirstEmptyNote, r.left) << r.name;
    }
}

TEST(NoteheadSearch, Neighbours)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    // A second on one side cannot stand; on opposite sides it can.
    CLocStem oneSide = WithHeads(p, CRect(412, 60, 415, 170), {{131, true, true, 0.9}, {132, true, true, 0.95}});
    oneSide.CorrectRecognizedNotesHeads(p.params());
    EXPECT_EQ(Pitches(oneSide), std::vector<int>{132});
    CLocStem twoSides = WithHeads(p, CRect(412, 60, 415, 170), {{131, true, true, 0.9}, {132, false, true, 0.95}});
    twoSides.CorrectRecognizedNotesHeads(p.params());
    EXPECT_EQ(Pitches(twoSides), (std::vector<int>{132, 131}));
    // Open, solid, open a step apart on one side: the solid one goes.
    CLocStem cluster = WithHeads(p, CRect(412, 40, 415, 170),
                                 {{135, true, false, 0.9}, {134, true, true, 0.9}, {133, true, false, 0.9}});
    cluster.CorrectRecognizedNotesHeads(p.params());
    for (int i = 0; i < cluster.m_nFirstEmptyNote; ++i)
        EXPECT_EQ(cluster.GetLocNote(i).m_bSolid, 0);
}

TEST(NoteheadSearch, AStemAgainstItsNotesLosesThem)
{
    // Beams at the upper end make the stem UPPER while its head sits at the
    // stick's top: no notes.
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.Disc(400, 110, 13, 10);
        d.page.Fill(412, 106, 415, 170);
    });
    CLocStem stem = Stick(p, CRect(412, 106, 415, 170));
    stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT] = 2;
    stem.m_aBeams[CLocStem::UPPER].yStart = 106;
    stem.m_aBeams[CLocStem::UPPER].yEnd[CLocStem::LEFT] = 60;
    EXPECT_EQ(stem.Recognize(p.params()), 0);
    EXPECT_EQ(stem.m_nFirstEmptyNote, 0);
}

TEST(NoteheadSearch, OpenHeadsLookForNoFlag)
{
    // An open head with a flag-like band at the stick's top: no flag asked.
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.HeadRing(400, 150, 13, 9.5, 20, 9, 3.5, 35);
        d.page.Fill(412, 60, 415, 151);
        d.Band(415, 60, 430, 90, 6);
    });
    CLocStem stem = Stick(p, CRect(412, 60, 415, 151));
    ASSERT_EQ(stem.Recognize(p.params()), 1);
    EXPECT_EQ(stem.m_bSolidNotes, 0);
    EXPECT_EQ(stem.m_nNumFlags, 0);
    EXPECT_TRUE(stem.m_rcFlag.IsRectEmpty());
}

TEST(NoteheadSearch, AStemWithoutNotesKeepsItsStickAsFullRectangle)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    CLocStem stem = Stick(p, CRect(412, 60, 415, 151));
    stem.CalcNotesRect();
    EXPECT_EQ(stem.m_rcFull, CRect(412, 60, 415, 151));
    stem.CalcFullRect(1);
    EXPECT_EQ(stem.m_rcFull, CRect(412, 60, 415, 151));
}

TEST(NoteheadSearch, SortingByPitch)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    CLocStem stem = WithHeads(p, CRect(412, 40, 415, 170),
                              {{131, true, true, 0.9}, {135, true, true, 0.9}, {133, false, true, 0.9},
                               {131, false, true, 0.9}});
    stem.SortNotesByPitch();
    EXPECT_EQ(Pitches(stem), (std::vector<int>{135, 133, 131, 131}));
    // On equal pitch the right note comes first.
    EXPECT_EQ(stem.m_apLocNotesByPitch[2]->m_bLeft, 0);
    EXPECT_EQ(stem.m_nNumNotes[CLocStem::LEFT], 2);
    stem.SortWholeNotesByPitch();
    EXPECT_EQ(Pitches(stem), (std::vector<int>{131, 131, 133, 135}));
}
