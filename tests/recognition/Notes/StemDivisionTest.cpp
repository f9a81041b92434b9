// Two voices on one stick: when a stem is divided, where, which notes and
// beams go to the new lower stem, and the page's division pass.

#include "Recognition/Notes/LocBeamPage.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

struct Head
{
    int centreY;
    bool left;
    bool solid;
    int pitch;
};

// The head 16 rows high centred on its row, beside the stick at 400..403.
CLocNote HeadNote(const CLocPage* page, const Head& h)
{
    const CRect head = h.left ? CRect(380, h.centreY - 8, 400, h.centreY + 8)
                              : CRect(403, h.centreY - 8, 423, h.centreY + 8);
    return test::MakeNote(page, head, h.left, h.solid, h.pitch);
}

// A stem whose stick runs from row 40 to 300 at columns 400..403 on a page
// with the stick drawn (unbroken) and the given heads.
struct DivisionPage
{
    explicit DivisionPage(int breakFrom = -1, int breakTo = -1)
        : page(test::NotePage::Options{}, [&](test::NoteDrawing& d) {
              d.page.Fill(400, 40, 404, 300);
              if (breakFrom >= 0)
                  d.Clear(400, breakFrom, 404, breakTo);
          })
    {
        stem = CLocStem(&page.loc(), true);
        stem.m_rcVertStick = stem.m_rcFull = CRect(400, 40, 403, 300);
    }
    void Add(const Head& h)
    {
        stem.InsertNote(HeadNote(&page.loc(), h), true);
        stem.SortNotesByPitch();
    }
    test::NotePage page;
    CLocStem stem;
};

// Every pitch-list entry points at a note in use, each once, by falling pitch.
void ExpectPitchListConsistent(const CLocStem& s, const char* which)
{
    std::vector<int> seen;
    for (int k = 0; k < CLocStem::kMaxNotes; ++k) {
        const int i = s.PitchListIndex(k);
        if (i < 0) {
            EXPECT_EQ(static_cast<int>(seen.size()), s.m_nFirstEmptyNote) << which;
            break;
        }
        EXPECT_LT(i, s.m_nFirstEmptyNote) << which;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), i), 0) << which;
        if (!seen.empty()) {
            EXPECT_GE(s.m_LocNotes[seen.back()].m_nEMFPitch, s.m_LocNotes[i].m_nEMFPitch) << which;
        }
        seen.push_back(i);
    }
    EXPECT_EQ(s.m_nNumNotes[CLocStem::LEFT] + s.m_nNumNotes[CLocStem::RIGHT], s.m_nFirstEmptyNote) << which;
}

TEST(StemDivision, WhenToDivide)
{
    struct Case
    {
        const char* what;
        std::vector<Head> heads;
        bool beamsBothEnds;
        bool divide;
    };
    const Case cases[] = {
        {"one note", {{170, true, true, 130}}, true, false},
        {"one side, no beams", {{150, true, true, 132}, {190, true, true, 128}}, false, false},
        {"one side, beams at both ends", {{150, true, true, 132}, {190, true, true, 128}}, true, true},
        {"both sides, stick beyond both ends", {{150, false, true, 132}, {190, true, true, 128}}, false, true},
        // 3/8 of the stave height (80) is 30 rows beyond the notes.
        {"both sides, too little stick below", {{150, false, true, 132}, {265, true, true, 118}}, false, false},
        {"both sides, exactly 30 rows", {{78, false, true, 145}, {262, true, true, 118}}, false, true},
    };
    for (const Case& c : cases) {
        DivisionPage p;
        for (const Head& h : c.heads)
            p.Add(h);
        if (c.beamsBothEnds) {
            p.stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT] = 1;
            p.stem.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::LEFT] = 1;
        }
        EXPECT_EQ(p.stem.IsToDivide(p.page.params()), c.divide) << c.what;
    }
}

TEST(StemDivision, UnisonSplitsAtTheMidpointAndTheRightHeadGoesDown)
{
    DivisionPage p;
    p.Add({150, false, true, 131});   // the upper voice's head right of the stick
    p.Add({160, true, true, 131});
    p.Add({110, false, true, 135});
    p.stem.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::LEFT] = 2;
    p.stem.m_FirstBeams[CLocStem::LOWER].m_bRecognized = 1;
    CLocStem lower(&p.page.loc(), true);
    p.stem.Divide(lower);
    EXPECT_EQ(p.stem.m_rcVertStick.bottom, 155) << "(150 + 160 + 1) / 2";
    EXPECT_EQ(lower.m_rcVertStick.top, 156);
    EXPECT_EQ(lower.m_rcVertStick.bottom, 300);
    // The 160 head lies below the row, the 150 head is the unison's right one.
    ASSERT_EQ(lower.m_nFirstEmptyNote, 2);
    ASSERT_EQ(p.stem.m_nFirstEmptyNote, 1);
    EXPECT_EQ(p.stem.m_LocNotes[0].m_nEMFPitch, 135);
    EXPECT_EQ(p.stem.m_dirStem, CLocStem::UPPER);
    EXPECT_EQ(lower.m_dirStem, CLocStem::LOWER);
    EXPECT_EQ(lower.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::LEFT], 2) << "the lower beams go along";
    EXPECT_TRUE(lower.m_FirstBeams[CLocStem::LOWER].m_bRecognized);
    EXPECT_EQ(p.stem.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::LEFT], 0);
    EXPECT_FALSE(p.stem.m_FirstBeams[CLocStem::LOWER].m_bRecognized);
    EXPECT_TRUE(lower.m_bRecognized);
    ExpectPitchListConsistent(p.stem, "upper");
    ExpectPitchListConsistent(lower, "lower");
}

TEST(StemDivision, SplitRowFromTheLayout)
{
    struct Case
    {
        const char* what;
        std::vector<int> centres;
        int breakFrom, breakTo;
        int row;
    };
    const Case cases[] = {
        {"two notes", {120, 200}, -1, -1, 160},
        {"smallest gap of three", {100, 150, 170}, -1, -1, 160},
        {"first of equal gaps", {100, 140, 180}, -1, -1, 120},
        {"a break between the notes", {100, 120, 220}, 160, 170, 164},
        {"a break below every centre", {100, 120, 140}, 142, 146, 139},
    };
    for (const Case& c : cases) {
        DivisionPage p(c.breakFrom, c.breakTo);
        int pitch = 140;
        for (int y : c.centres)
            p.Add({y, y % 40 == 0, true, pitch--});
        CLocStem lower(&p.page.loc(), true);
        p.stem.Divide(lower);
        EXPECT_EQ(p.stem.m_rcVertStick.bottom, c.row) << c.what;
        for (int i = 0; i < lower.m_nFirstEmptyNote; ++i)
            EXPECT_GT((lower.m_LocNotes[i].m_rcNoteHead.top + lower.m_LocNotes[i].m_rcNoteHead.bottom) / 2, c.row)
                << c.what;
        ExpectPitchListConsistent(p.stem, c.what);
        ExpectPitchListConsistent(lower, c.what);
    }
}

TEST(StemDivision, SolidAndOpenHeadsGoOneKindPerVoice)
{
    // The upper voice's heads left of the stick above, the lower voice's
    // right of it below; whichever kind stands right goes down.
    for (const bool solidAbove : {true, false}) {
        DivisionPage p;
        p.Add({100, true, solidAbove, 136});
        p.Add({120, true, solidAbove, 134});
        p.Add({200, false, !solidAbove, 126});
        p.Add({220, false, !solidAbove, 124});
        CLocStem lower(&p.page.loc(), true);
        p.stem.Divide(lower);
        ASSERT_EQ(lower.m_nFirstEmptyNote, 2) << solidAbove;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(lower.m_LocNotes[i].m_bSolid != 0, !solidAbove) << solidAbove;
            EXPECT_EQ(p.stem.m_LocNotes[i].m_bSolid != 0, solidAbove) << solidAbove;
        }
        // Heads 16 high: the sticks stop half a head inside the boxes.
        EXPECT_EQ(p.stem.m_rcVertStick.bottom, 128 - 8) << solidAbove;
        EXPECT_EQ(lower.m_rcVertStick.top, 192 + 8) << solidAbove;
        ExpectPitchListConsistent(p.stem, "upper");
        ExpectPitchListConsistent(lower, "lower");
    }
}

TEST(StemDivision, WholeNoteClusterSplitsBelowAPitch)
{
    DivisionPage p;
    CLocStem& s = p.stem;
    s.Clear();
    for (int k = 0; k < 4; ++k)
        s.InsertWholeNoteHead(136 - k, CRect(380, 100 + 10 * k, 400, 116 + 10 * k));
    CLocStem lower(&p.page.loc(), true);
    s.DivideWholeNoteCluster(lower, 135);   // its head ends at row 126
    EXPECT_EQ(s.m_nFirstEmptyNote, 2);
    ASSERT_EQ(lower.m_nFirstEmptyNote, 2);
    EXPECT_TRUE(lower.m_bIsWholeNoteStem);
    EXPECT_EQ(lower.m_rcVertStick, CRect(380, 120, 400, 146)) << "the moved heads' box";
    ExpectPitchListConsistent(s, "upper");
    ExpectPitchListConsistent(lower, "lower");
}

TEST(StemDivision, PageDivisionKeepsStemsAndBeamsInStep)
{
    test::NotePage page(test::NotePage::Options{}, [](test::NoteDrawing& d) { d.page.Fill(400, 40, 404, 300); });
    CLocPage& loc = page.loc();
    loc.InsertStemAndRefreshBeamsIds(0, CRect(500, 40, 503, 300));
    loc.InsertStemAndRefreshBeamsIds(0, CRect(400, 40, 403, 300));
    CLocStem& two = loc.GetLocStem(0, 1);
    for (const Head& h : {Head{150, false, true, 132}, Head{190, true, true, 128}})
        two.InsertNote(HeadNote(&loc, h), true);
    two.SortNotesByPitch();
    CLocBeam beam(&loc);
    beam.SetFirstBeam(CPoint(300, 296), CPoint(403, 296), 8);
    loc.m_mgrBeam.InsertBeam(beam, 0, 1, CLocStem::LOWER);
    loc.m_mgrBeam.InsertBeam(beam, 0, 0, CLocStem::UPPER);
    loc.DivideStems();
    ASSERT_EQ(loc.GetLocStave(0)->GetStemCount(), 3);
    EXPECT_EQ(loc.GetLocStem(0, 1).m_nFirstEmptyNote, 1);
    EXPECT_EQ(loc.GetLocStem(0, 2).m_nFirstEmptyNote, 1);
    EXPECT_EQ(loc.GetLocStem(0, 2).m_rcVertStick.left, 400);
    // The lower-end group now names the new stem.
    EXPECT_EQ(loc.m_mgrBeam.GetGroup(0).m_aStems[0].m_nStem, 2);
    EXPECT_EQ(loc.m_mgrBeam.GetGroup(1).m_aStems[0].m_nStem, 0);
}

TEST(StemDivision, AFullStaveLeavesTheStemWhole)
{
    test::NotePage page(test::NotePage::Options{}, [](test::NoteDrawing& d) { d.page.Fill(400, 40, 404, 300); });
    CLocPage& loc = page.loc();
    CLocStave& stave = *loc.GetLocStave(0);
    for (int k = 0; k < CLocStave::kSlots - 1; ++k)
        stave.InsertStem(CRect(500 + k % 200, 40, 501 + k % 200, 60));
    const int at = stave.InsertStem(CRect(400, 40, 403, 300));
    CLocStem& two = stave.GetLocStem(at);
    for (const Head& h : {Head{150, false, true, 132}, Head{190, true, true, 128}})
        two.InsertNote(HeadNote(&loc, h), true);
    two.SortNotesByPitch();
    ASSERT_EQ(stave.GetStemCount(), CLocStave::kSlots);
    ASSERT_TRUE(two.IsToDivide(stave.GetParams()));
    loc.DivideStems();
    EXPECT_EQ(stave.GetStemCount(), CLocStave::kSlots);
    EXPECT_EQ(stave.GetLocStem(at).m_nFirstEmptyNote, 2) << "no room for the lower voice: nothing is lost";
    EXPECT_EQ(stave.GetLocStem(at).m_rcVertStick, CRect(400, 40, 403, 300));
}

} // namespace
} // namespace qn
