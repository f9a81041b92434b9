// Stems against their neighbours and the final correction of one stem, on
// constructed stems over a one-stave page (stave height 80, a space 20).

#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qn {
namespace {

using Dir = CLocStem::TVertDirection;

struct Note
{
    CRect head;
    bool left;
    int pitch;
    bool solid = true;
};

struct CollisionPage
{
    CollisionPage() : CollisionPage([](test::NoteDrawing&) {}) {}
    template <class Draw>
    explicit CollisionPage(Draw draw) : page(test::NotePage::Options{}, draw)
    {
    }
    CLocStem Stem(const CRect& stick, Dir dir, const std::vector<Note>& notes)
    {
        CLocStem s(&page.loc(), true);
        s.m_rcVertStick = s.m_rcFull = stick;
        for (const Note& n : notes)
            s.InsertNote(test::MakeNote(&page.loc(), n.head, n.left, n.solid, n.pitch), true);
        s.SortNotesByPitch();
        s.m_dirStem = dir;
        return s;
    }
    test::NotePage page;
};

TEST(StemCollisions, SingleSharedHeadOfOppositeStemsStays)
{
    CollisionPage p;
    const CRect head(380, 142, 400, 158);
    CLocStem up = p.Stem(CRect(400, 60, 403, 158), CLocStem::UPPER, {{head, true, 131}});
    CLocStem down = p.Stem(CRect(377, 142, 380, 240), CLocStem::LOWER, {{head, false, 131}});
    int remove = -1;
    EXPECT_FALSE(up.CorrectNoteNoteCollision(down, remove, p.page.params()));
    EXPECT_EQ(up.m_nFirstEmptyNote, 1);
    EXPECT_EQ(down.m_nFirstEmptyNote, 1);
}

TEST(StemCollisions, OfTwoLikeStemsTheLeftUpOrTheRightDownLoses)
{
    struct Case
    {
        Dir dir;
        bool thisLeft;
        int remove;
    };
    const Case cases[] = {{CLocStem::UPPER, true, 1},
                          {CLocStem::UPPER, false, 0},
                          {CLocStem::LOWER, true, 0},
                          {CLocStem::LOWER, false, 1}};
    for (const Case& c : cases) {
        CollisionPage p;
        const bool up = c.dir == CLocStem::UPPER;
        // Sticks 10 px apart, each head on its normal side, the heads
        // overlapping by half their width at one pitch.
        auto make = [&](int x) {
            const CRect head = up ? CRect(x - 20, 184, x, 200) : CRect(x + 3, 100, x + 23, 116);
            const CRect stick = up ? CRect(x, 60, x + 3, 200) : CRect(x, 100, x + 3, 240);
            return p.Stem(stick, c.dir, {{head, up, up ? 129 : 137}});
        };
        CLocStem left = make(310), right = make(320);
        CLocStem& me = c.thisLeft ? left : right;
        CLocStem& other = c.thisLeft ? right : left;
        int remove = -1;
        EXPECT_TRUE(me.CorrectNoteNoteCollision(other, remove, p.page.params())) << c.dir << c.thisLeft;
        EXPECT_EQ(remove, c.remove) << c.dir << c.thisLeft;
    }
}

// A stem-down note whose flags were read as heads of a stem of their own: a
// stick rising at the flags' right ends, through the head, holding the head
// and the two flags as notes (left of it).  Cut at the break above the
// flags, that stick is a stub of 21 rows, shorter than a stem may be
// ((3 * 80 + 4) / 8 = 30): the head stays with the real stem, and the stub,
// left without notes, goes.
TEST(StemCollisions, AStubCutFromFlagsNeverKeepsTheSharedHead)
{
    CollisionPage p([](test::NoteDrawing& d) {
        d.page.Fill(400, 109, 404, 201);   // the real stick, unbroken
        d.page.Fill(420, 101, 424, 121);   // the flags' stick above its break
        d.page.Fill(420, 127, 424, 176);
    });
    for (const bool flagsFirst : {true, false}) {
        CLocStem flags = p.Stem(CRect(420, 101, 424, 176), CLocStem::UPPER,
                              {{CRect(399, 103, 420, 121), true, 138},
                               {CRect(400, 144, 420, 162), true, 134, false},
                               {CRect(400, 164, 420, 182), true, 132, false}});
        CLocStem real = p.Stem(CRect(400, 109, 404, 201), CLocStem::LOWER,
                             {{CRect(403, 102, 428, 121), false, 138},
                              {CRect(403, 144, 425, 162), false, 134, false},
                              {CRect(403, 164, 423, 182), false, 132}});
        CLocStem& me = flagsFirst ? flags : real;
        CLocStem& other = flagsFirst ? real : flags;
        int remove = -1;
        const bool removed = me.CorrectNoteNoteCollision(other, remove, p.page.params());
        std::vector<int> pitches;
        for (int i = 0; i < real.m_nFirstEmptyNote; ++i)
            pitches.push_back(real.GetLocNote(i).m_nEMFPitch);
        EXPECT_NE(std::find(pitches.begin(), pitches.end(), 138), pitches.end()) << flagsFirst;
        EXPECT_EQ(real.m_rcVertStick, CRect(400, 109, 404, 201)) << flagsFirst;
        EXPECT_EQ(flags.m_nFirstEmptyNote, 0) << flagsFirst;
        EXPECT_TRUE(removed) << flagsFirst;
        EXPECT_EQ(remove, flagsFirst ? 1 : 0) << "the stub is the one to go";
    }
}

TEST(StemCollisions, StickCutInAnAccidental)
{
    struct Case
    {
        int accidentalTop;
        int headTop;
        bool removed;
        int notesLeft;
    };
    // The stick 60..200 cut at the accidental's top; 3/4 of the stave
    // height is 60.
    const Case cases[] = {
        {110, 100, true, 1},    // 50 rows left: too short
        {130, 100, false, 1},   // long enough, the head above the cut stays
        {140, 184, true, 0},    // the head below the cut goes, none is left
    };
    for (const Case& c : cases) {
        CollisionPage p;
        CLocStem stick = p.Stem(CRect(300, 60, 303, 200), CLocStem::UPPER,
                                {{CRect(280, c.headTop, 300, c.headTop + 16), true, 129}});
        CLocStem withAcc = p.Stem(CRect(340, 60, 343, 160), CLocStem::UPPER, {{CRect(320, 144, 340, 160), true, 131}});
        CLocNote& n = withAcc.GetLocNote(0);
        n.m_dwAccidental = 128;
        n.m_rcAccidental = CRect(295, c.accidentalTop, 312, c.accidentalTop + 40);
        int remove = -1;
        EXPECT_EQ(stick.CorrectNoteAccCollision(withAcc, remove, p.page.params()), c.removed) << c.accidentalTop;
        EXPECT_EQ(remove, 1);
        EXPECT_EQ(stick.m_rcVertStick.bottom, c.accidentalTop) << "cut off at the accidental";
        EXPECT_EQ(stick.m_nFirstEmptyNote, c.notesLeft) << c.accidentalTop;
    }
}

TEST(StemCollisions, CorrectNotesOnAStepApart)
{
    struct Case
    {
        bool upperLeft;
        int kept;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        CollisionPage p;
        CLocStem s = p.Stem(CRect(300, 60, 303, 200), CLocStem::UPPER,
                            {{CRect(280, 184, 300, 200), true, 129},
                             {c.upperLeft ? CRect(280, 174, 300, 190) : CRect(303, 174, 323, 190), c.upperLeft, 130}});
        EXPECT_EQ(s.CorrectNotes(nullptr), c.kept == 1);
        ASSERT_EQ(s.m_nFirstEmptyNote, c.kept);
        EXPECT_EQ(s.GetLocNote(0).m_nEMFPitch, 129) << "the note at the stem's end stays";
    }
}

TEST(StemCollisions, CorrectDropsANoteAtTheStemSideEnd)
{
    struct Case
    {
        int headTop;
        bool dropped;
    };
    for (const Case& c : {Case{100, true}, Case{119, true}, Case{184, false}}) {
        CollisionPage p;
        CLocStem s = p.Stem(CRect(300, 100, 303, 200), CLocStem::UPPER,
                            {{CRect(280, c.headTop, 300, c.headTop + 16), true, 130}});
        EXPECT_EQ(s.Correct(p.page.params()), c.dropped) << c.headTop;
    }
    CollisionPage p;
    CLocStem empty = p.Stem(CRect(300, 100, 303, 200), CLocStem::UPPER, {});
    EXPECT_TRUE(empty.Correct(p.page.params())) << "no notes";
}

TEST(StemCollisions, CutStemDropsHeadsOutsideTheStick)
{
    CollisionPage p;
    CLocStem s = p.Stem(CRect(300, 60, 303, 240), CLocStem::UPPER,
                        {{CRect(280, 70, 300, 86), true, 140}, {CRect(280, 184, 300, 200), true, 129}});
    EXPECT_TRUE(s.CutStem(100, 240));
    ASSERT_EQ(s.m_nFirstEmptyNote, 1);
    EXPECT_EQ(s.GetLocNote(0).m_nEMFPitch, 129);
    EXPECT_EQ(s.m_rcVertStick.top, 100);
    EXPECT_FALSE(s.CutStem(90, 250)) << "the stick does not grow";
}

TEST(StemCollisions, RemovingOneSideKeepsTheOtherInOrder)
{
    CollisionPage p;
    CLocStem s = p.Stem(CRect(300, 60, 303, 240), CLocStem::UPPER,
                        {{CRect(303, 100, 323, 116), false, 137},
                         {CRect(280, 184, 300, 200), true, 129},
                         {CRect(280, 150, 300, 166), true, 132}});
    s.RemoveNotesFromDir(CLocStem::RIGHT);
    ASSERT_EQ(s.m_nFirstEmptyNote, 2);
    EXPECT_EQ(s.m_nNumNotes[CLocStem::RIGHT], 0);
    EXPECT_EQ(s.m_nNumNotes[CLocStem::LEFT], 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(s.PitchListIndex(k), k) << "the pitch list in slot order";
    EXPECT_EQ(s.PitchListIndex(2), -1);
}

TEST(StemCollisions, AccidentalsAgainstAKeySignature)
{
    struct Case
    {
        const char* what;
        int accidentalRight;   // the head is 20 wide from column 300
        int conditional, signs, notes;
        bool accidentalStays, keyReported;
    };
    const Case cases[] = {
        {"a head width away: the key's", 280, 0, 2, 1, false, false},
        {"close: the note's", 290, 0, 2, 1, true, true},
        {"close, conditional key of three, one note", 290, 1, 3, 1, false, false},
        {"close, conditional key of three, two notes", 290, 1, 3, 2, true, true},
        {"close, conditional key of two", 290, 1, 2, 1, true, true},
    };
    for (const Case& c : cases) {
        CollisionPage p;
        std::vector<Note> notes = {{CRect(300, 184, 320, 200), false, 129}};
        if (c.notes == 2)
            notes.push_back({CRect(300, 144, 320, 160), false, 133});
        CLocStem s = p.Stem(CRect(297, 100, 300, 200), CLocStem::LOWER, notes);
        CLocNote& n = s.GetLocNote(0);
        n.m_dwAccidental = 128;
        n.m_rcAccidental = CRect(c.accidentalRight - 12, 170, c.accidentalRight, 210);
        CLocMgrKeySign::TLocMgrKeySignData key(0, 0);
        key.rect = CRect(250, 150, 295, 220);
        key.conditional = c.conditional;
        key.accCount = c.signs;
        int removeKey = 0;
        const bool changed = s.CorrectAccKeySignCollision(key, removeKey);
        EXPECT_EQ(s.GetLocNote(0).HasAccidental(), c.accidentalStays) << c.what;
        EXPECT_EQ(removeKey == 1, c.keyReported) << c.what;
        EXPECT_TRUE(changed) << c.what;
    }
}

// A stick from a stave above (lines at rows 0 to 80) reaching down into this
// one (lines at rows 100 to 180): its notes inside this stave, but the last
// of the walk, visit it and take their pitch here.
TEST(StemCollisions, NotesReachingIntoAnotherStaveVisitIt)
{
    CollisionPage p;
    CLocStaveParams& here = p.page.params();
    test::NotePage::Options aboveLines;
    aboveLines.top = 0;
    test::NotePage abovePage(aboveLines, [](test::NoteDrawing&) {});
    CLocStaveParams& above = abovePage.params();
    const std::vector<Note> notes{{CRect(300, 55, 318, 65), true, 140},
                                  {CRect(300, 126, 318, 136), true, 120},
                                  {CRect(300, 166, 318, 176), true, 110}};
    CLocStem other(&p.page.loc(), true);
    {
        CLocStem down = p.Stem(CRect(318, 40, 320, 176), Dir::LOWER, notes);
        down.m_bDuplicated = 1;
        down.JoinWithDuplication(above, other, here, 1);
        EXPECT_EQ(down.m_bDuplicated, 0);
        // From the highest: the first lies above the stave, the second
        // visits at the level of its row, the third ends the walk.
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < down.m_nFirstEmptyNote; ++i)
            got.emplace_back(down.m_LocNotes[i].m_nEMFPitch, down.m_LocNotes[i].m_nVisiting);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{110, 0}, {133, -1}, {140, 0}}));
    }
    {
        // The other stave's stem has a head there: its pitch is taken.
        CLocStem heads = p.Stem(CRect(330, 100, 332, 180), Dir::UPPER,
                                {{CRect(302, 127, 320, 137), true, 132}, {CRect(312, 166, 330, 176), false, 128}});
        CLocStem down = p.Stem(CRect(318, 40, 320, 176), Dir::LOWER, notes);
        down.JoinWithDuplication(above, heads, here, 1);
        EXPECT_TRUE(down.HasNote(132));
        EXPECT_FALSE(down.HasNote(133));
    }
    {
        // Walking up from the lowest: the lowest visits, the highest ends
        // the walk.
        CLocStem up = p.Stem(CRect(318, 40, 320, 176), Dir::UPPER, notes);
        up.JoinWithDuplication(above, other, here, 0);
        int visiting = 0;
        for (int i = 0; i < up.m_nFirstEmptyNote; ++i)
            visiting += up.m_LocNotes[i].m_nVisiting;
        EXPECT_EQ(visiting, 2) << "the two inside the stave";
    }
    {
        // The other copy found only the lowest head: the head it did not
        // find on its lines is a neighbour's and leaves the stem.
        CLocStem heads = p.Stem(CRect(330, 100, 332, 180), Dir::UPPER, {{CRect(300, 166, 318, 176), true, 110}});
        CLocStem down = p.Stem(CRect(318, 40, 320, 176), Dir::LOWER, notes);
        down.JoinWithDuplication(above, heads, here, 1);
        EXPECT_EQ(down.m_nFirstEmptyNote, 2);
        EXPECT_FALSE(down.HasNote(120));
        EXPECT_FALSE(down.HasNote(133));
    }
    {
        CLocStem one = p.Stem(CRect(318, 40, 320, 176), Dir::LOWER, {notes[1]});
        one.m_bDuplicated = 1;
        one.JoinWithDuplication(above, other, here, 1);
        EXPECT_EQ(one.m_bDuplicated, 0);
        EXPECT_EQ(one.m_LocNotes[0].m_nVisiting, 0) << "a single note stays";
        EXPECT_EQ(one.m_LocNotes[0].m_nEMFPitch, 120);
    }
}

} // namespace
} // namespace qn
