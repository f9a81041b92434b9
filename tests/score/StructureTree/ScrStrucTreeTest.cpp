// The score structure tree: making room, moving selections, duplicating,
// filling, joining by name and colour, removing, laying out and checking.
#include "Score/StructureTree/ScrStrucTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// Appends an element to column c: one line per name, sourced from itself.
int Add(CScrStrucTree& t, int c, int row, int parent, std::vector<const char*> names = {"x"},
        uint32_t colour = 0)
{
    CScrStrucElem e;
    e.m_nID = t.Column(c).TakeID();
    e.m_nRow = row;
    e.m_nParentID = parent;
    e.m_crColor = colour;
    for (const char* n : names) {
        e.m_names.emplace_back(n);
        e.m_lines.push_back(e.m_nID);
    }
    t.Column(c).Add(e);
    return e.m_nID;
}

std::vector<int> Rows(const CScrStrucTree& t, int c)
{
    std::vector<int> rows;
    for (const CScrStrucElem& e : t.Column(c).m_elems)
        rows.push_back(e.m_nRow);
    return rows;
}

std::vector<std::string> Names(const CScrStrucElem& e)
{
    std::vector<std::string> out;
    for (const CString& n : e.m_names)
        out.emplace_back(n.GetString());
    return out;
}

// A document with one score part of two staves and three voices.
struct SmallTree
{
    SmallTree()
    {
        doc = Add(t, 0, 0, -1, {"Doc"});
        part = Add(t, 1, 0, doc, {"Piano"});
        staff1 = Add(t, 2, 0, part, {"Right"});
        staff2 = Add(t, 2, 1, part, {"Left"});
        Add(t, 3, 0, staff1, {"v1"}, 0x000000);
        Add(t, 3, 1, staff1, {"v2"}, 0x0000CC);
        Add(t, 3, 2, staff2, {"v1"}, 0x000000);
        t.SetShownColumns(4);
        t.UpdateMatrix();
    }
    CScrStrucTree t;
    int doc, part, staff1, staff2;
};

TEST(StringCounterTest, CountsAsTheTreeNumbersJoins)
{
    CStringCounter c;
    EXPECT_EQ(0, c.GetStringCount("A"));  // unknown: not added
    EXPECT_EQ(0, c.GetStringCount("A"));
    EXPECT_EQ(0, c.GetIncreaseStringCount("A"));
    EXPECT_EQ(1, c.GetIncreaseStringCount("A"));
    EXPECT_EQ(3, c.GetIncreaseStringCount("A"));
    EXPECT_EQ(5, c.GetStringCount("A"));
    EXPECT_EQ(6, c.GetStringCount("A"));
    c.IncreaseStringCount("B");
    EXPECT_EQ(1, c.GetStringCount("B"));
    EXPECT_EQ(0, c.GetStringCount("b"));  // exact bytes
    EXPECT_EQ(0, c.TakeOccurrence("C"));
    EXPECT_EQ(1, c.TakeOccurrence("C"));
    EXPECT_EQ(2, c.TakeOccurrence("C"));
}

TEST(ScrStrucArrTest, FindsByIdentifierAndRemoves)
{
    CScrStrucTree t;
    Add(t, 0, 0, -1);
    Add(t, 0, 1, -1);
    Add(t, 0, 2, -1);
    CScrStrucArr& col = t.Column(0);
    col.RemoveAt(0);  // ids 1, 2 at indices 0, 1: found by search
    EXPECT_EQ(0, col.FindIdx(1));
    EXPECT_EQ(1, col.FindIdx(2));
    EXPECT_EQ(-1, col.FindIdx(0));
    EXPECT_EQ(-1, col.FindIdx(-1));
    col.RemoveAt(5);  // ignored
    EXPECT_EQ(2, col.GetSize());
    CScrStrucElem e = col[0];
    e.m_nFlags = 3;
    e.Init();
    EXPECT_EQ(-1, e.m_nID);
    EXPECT_TRUE(e.m_lines.empty());
    EXPECT_EQ(1u, e.m_names.size());  // names kept
    e.SetSel(1);
    EXPECT_TRUE(e.IsSelected());
}

TEST(ScrStrucTreeTest, InsertSpaceMovesTheCoveringElementsByOneRow)
{
    CScrStrucTree t;
    Add(t, 2, 0, -1);
    Add(t, 2, 1, -1, {"a", "b"});  // rows 1-2
    Add(t, 2, 3, -1);
    Add(t, 2, 6, -1);
    t.UpdateMatrix();
    EXPECT_TRUE(t.InsertSpace(CPoint(2, 2)));
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6}), Rows(t, 2));
    // A free row changes nothing.
    EXPECT_TRUE(t.InsertSpace(CPoint(2, 5)));
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6}), Rows(t, 2));

    EXPECT_TRUE(t.InsertSpace(CPoint(2, 16383)));
    EXPECT_FALSE(t.InsertSpace(CPoint(2, 16384)));
    EXPECT_FALSE(t.InsertSpace(CPoint(2, -1)));
    EXPECT_FALSE(t.InsertSpace(CPoint(4, 0)));
    EXPECT_EQ(-1, t.InsertCell(CPoint(2, 16384)));
    EXPECT_EQ(4, t.Column(2).GetSize());
    EXPECT_EQ(4, t.Column(2).m_nNextID);

    const int i = t.InsertCell(CPoint(2, 0));
    ASSERT_EQ(4, i);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 6, 0}), Rows(t, 2));
    EXPECT_EQ(4, t.Column(2)[i].m_nID);
    EXPECT_EQ(std::vector<int>{-1}, t.Column(2)[i].m_lines);
    EXPECT_EQ(-1, t.Column(2)[i].m_nParentID);
}

TEST(ScrStrucTreeTest, MoveSelectionStepsRowByRow)
{
    struct Case
    {
        const char* what;
        std::vector<int> selected;  // indices of rows 0..5
        int rows;
        bool ok;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"one element three rows down", {1}, 3, true, {0, 4, 1, 2, 3, 5}},
        {"up by two from row 1 stops at row 0", {1}, -2, true, {1, 0, 2, 3, 4, 5}},
        {"up from row 0 is refused", {0}, -1, false, {0, 1, 2, 3, 4, 5}},
        {"a block of two moves down together", {1, 2}, 2, true, {0, 3, 4, 1, 2, 5}},
        {"a block of two moves up together", {3, 4}, -2, true, {0, 3, 4, 1, 2, 5}},
        {"zero rows is refused", {1}, 0, false, {0, 1, 2, 3, 4, 5}},
        {"more than 16383 rows is refused", {1}, 16384, false, {0, 1, 2, 3, 4, 5}},
        {"nothing selected moves nothing", {}, 2, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CScrStrucTree t;
        for (int r = 0; r < 6; ++r)
            Add(t, 1, r, -1);
        for (int i : c.selected)
            t.Column(1)[i].SetSel(1);
        t.UpdateMatrix();
        EXPECT_EQ(c.ok, t.MoveSelection(1, c.rows)) << c.what;
        EXPECT_EQ(c.after, Rows(t, 1)) << c.what;
    }
    CScrStrucTree t;
    Add(t, 3, 0, -1);
    t.Column(3)[0].SetSel(1);
    EXPECT_FALSE(t.MoveSelection(3, 1)) << "voices hidden";
    EXPECT_FALSE(t.MoveSelection(-1, 1));
}

TEST(ScrStrucTreeTest, DuplicatingAScorePartCopiesItsWholeBranch)
{
    SmallTree s;
    const int before = s.t.Column(1).GetSize() + s.t.Column(2).GetSize() + s.t.Column(3).GetSize();
    const int copy = s.t.DuplicateBranch(CPoint(1, 0), CPoint(1, 5));
    ASSERT_GE(copy, 0);
    const int after = s.t.Column(1).GetSize() + s.t.Column(2).GetSize() + s.t.Column(3).GetSize();
    EXPECT_EQ(6, after - before);
    const CScrStrucElem& part = s.t.Column(1)[copy];
    EXPECT_EQ(-1, part.m_nParentID);
    EXPECT_EQ(5, part.m_nRow);
    EXPECT_EQ(std::vector<int>{0}, part.m_lines);  // sourced as the original
    EXPECT_EQ(2u, s.t.Children(CPoint(1, copy)).size());
    int voices = 0;
    for (int staff : s.t.Children(CPoint(1, copy)))
        voices += static_cast<int>(s.t.Children(CPoint(2, staff)).size());
    EXPECT_EQ(3, voices);
    // The originals keep their children.
    EXPECT_EQ(2u, s.t.Children(CPoint(1, 0)).size());
}

TEST(ScrStrucTreeTest, FillingAddsDashedLines)
{
    SmallTree s;
    CPoint at(2, 0);
    EXPECT_EQ(2, s.t.DuplicateFillBranch(at, CPoint(2, 8), 3));
    EXPECT_EQ(CPoint(2, 2).y, at.y);
    const CScrStrucElem& copy = s.t.Column(2)[at.y];
    EXPECT_EQ((std::vector<std::string>{"Right", "---", "---"}), Names(copy));
    EXPECT_EQ((std::vector<int>{0, -1, -1}), copy.m_lines);
    for (int v : s.t.Children(at))
        EXPECT_EQ(1u, s.t.Column(3)[v].m_lines.size()) << "children keep their lines";

    SmallTree whole;
    EXPECT_TRUE(whole.t.FillChildBranches(CPoint(0, 0), 2));
    EXPECT_EQ(1u, whole.t.Column(0)[0].m_lines.size()) << "the element itself is not filled";
    for (int c = 1; c < 4; ++c)
        for (const CScrStrucElem& e : whole.t.Column(c).m_elems)
            EXPECT_EQ(2u, e.m_lines.size()) << "column " << c;
    EXPECT_FALSE(whole.t.FillChildBranches(CPoint(0, 9), 2));
}

TEST(ScrStrucTreeTest, FindsChildrenByNameOccurrenceAndColour)
{
    CScrStrucTree t;
    const int part = Add(t, 1, 0, -1);
    Add(t, 2, 0, part, {"Violin"});
    Add(t, 2, 1, part, {"Viola"});
    Add(t, 2, 2, part, {"Violin"}, 0xCC);
    EXPECT_EQ(0, t.FindChildByName(CPoint(1, 0), "Violin", 0).y);
    EXPECT_EQ(2, t.FindChildByName(CPoint(1, 0), "Violin", 1).y);
    EXPECT_EQ(-1, t.FindChildByName(CPoint(1, 0), "Violin", 2).y);
    EXPECT_EQ(-1, t.FindChildByName(CPoint(1, 0), "violin", 0).x);
    EXPECT_EQ(2, t.FindChildByColor(CPoint(1, 0), 0xCC).y);
    EXPECT_EQ(-1, t.FindChildByColor(CPoint(1, 0), 0xCC00).y);
}

// Two score parts under one document, each with a staff "Violin" (voice 1)
// and the second with a staff "Cello" besides.
struct JoinTree
{
    JoinTree()
    {
        doc = Add(t, 0, 0, -1, {"Doc"});
        a = Add(t, 1, 0, doc, {"A"});
        b = Add(t, 1, 4, doc, {"B"});
        const int va = Add(t, 2, 0, a, {"Violin"});
        const int vb = Add(t, 2, 4, b, {"Violin"});
        const int cb = Add(t, 2, 8, b, {"Cello"});
        Add(t, 3, 0, va, {"v1"}, 0);
        Add(t, 3, 4, vb, {"v1"}, 0);
        Add(t, 3, 5, vb, {"v2"}, 0xCC);
        Add(t, 3, 8, cb, {"v1"}, 0);
        t.SetShownColumns(4);
        t.UpdateMatrix();
    }
    CScrStrucTree t;
    int doc, a, b;
};

TEST(ScrStrucTreeTest, JoinMatchesStavesByNameAndCopiesTheRestWithFillersInFront)
{
    JoinTree j;
    // B's lines join A's; B's staves go under A.
    CScrStrucElem& a = j.t.Column(1)[0];
    a.m_lines.push_back(1);
    a.m_names.emplace_back("B");
    for (int staff : j.t.Children(CPoint(1, 1))) {
        CPoint at(2, staff);
        j.t.JoinBranch(at, CPoint(2, j.t.Column(2)[staff].m_nRow), CPoint(1, 0), 2, kJoinByName);
    }
    const CScrStrucElem& violin = j.t.Column(2)[0];
    EXPECT_EQ((std::vector<int>{0, 1}), violin.m_lines);
    EXPECT_EQ((std::vector<std::string>{"Violin", "Violin"}), Names(violin));
    // The voices joined by colour: v1 into v1, v2 copied under the target.
    const std::vector<int> voices = j.t.Children(CPoint(2, 0));
    ASSERT_EQ(2u, voices.size());
    EXPECT_EQ((std::vector<int>{0, 1}), j.t.Column(3)[voices[0]].m_lines);
    EXPECT_EQ((std::vector<int>{2, -1}), j.t.Column(3)[voices[1]].m_lines)
        << "a voice copy keeps its own first line";
    // Cello exists only in B: copied under A, its fillers first.
    const CPoint cello = j.t.FindChildByName(CPoint(1, 0), "Cello", 0);
    ASSERT_GE(cello.y, 0);
    EXPECT_EQ((std::vector<int>{-1, 2}), j.t.Column(2)[cello.y].m_lines);
    EXPECT_EQ((std::vector<std::string>{"---", "Cello"}), Names(j.t.Column(2)[cello.y]));
    // The source branch stays for the caller to remove.
    EXPECT_EQ(2u, j.t.Children(CPoint(1, 1)).size());

    // A third score part's Cello joins the copy: a filler line does not
    // hide the name it is matched by.
    const int c = Add(j.t, 1, 20, j.doc, {"C"});
    Add(j.t, 2, 20, c, {"Cello"});
    j.t.ResetStringCounts();
    CPoint third(2, j.t.Column(2).GetSize() - 1);
    EXPECT_EQ(cello.y, j.t.JoinBranch(third, CPoint(2, 20), CPoint(1, 0), 3, kJoinByName));
    EXPECT_EQ((std::vector<int>{-1, 2, 4}), j.t.Column(2)[cello.y].m_lines);
}

TEST(ScrStrucTreeTest, JoinByNameTakesTheOccurrenceTheCounterGives)
{
    CScrStrucTree t;
    const int p = Add(t, 1, 0, -1);
    Add(t, 2, 0, p, {"Violin"});
    Add(t, 2, 1, p, {"Violin"});
    const int q = Add(t, 1, 4, -1);
    Add(t, 2, 4, q, {"Violin"});
    Add(t, 2, 5, q, {"Violin"});
    Add(t, 2, 6, q, {"Violin"});
    std::vector<int> targets;
    for (int i = 2; i < 5; ++i) {
        CPoint at(2, i);
        targets.push_back(t.JoinBranch(at, CPoint(2, 10 + i), CPoint(1, 0), 2, kJoinByName));
    }
    // Occurrences 0 and 1 exist; the third is copied under the parent.
    EXPECT_EQ(0, targets[0]);
    EXPECT_EQ(1, targets[1]);
    EXPECT_EQ(5, targets[2]);
    EXPECT_EQ(p, t.Column(2)[5].m_nParentID);
    t.ResetStringCounts();
    CPoint again(2, 2);
    EXPECT_EQ(0, t.JoinBranch(again, CPoint(2, 20), CPoint(1, 0), 2, kJoinByName))
        << "the numbering starts afresh after a reset";
}

TEST(ScrStrucTreeTest, RemoveBranchCountsEveryElement)
{
    SmallTree s;
    Add(s.t, 1, 9, -1);  // an unconnected score part stays
    EXPECT_EQ(7, s.t.RemoveBranch(CPoint(0, 0)));
    EXPECT_EQ(0, s.t.Column(0).GetSize());
    EXPECT_EQ(1, s.t.Column(1).GetSize());
    EXPECT_EQ(0, s.t.Column(2).GetSize());
    EXPECT_EQ(0, s.t.Column(3).GetSize());
    EXPECT_EQ(0, s.t.RemoveBranch(CPoint(0, 0)));
    EXPECT_EQ(1, s.t.RemoveJoinBranch(CPoint(1, 0)));
}

TEST(ScrStrucTreeTest, ArrangePutsParentsAtTheMeanOfTheirChildren)
{
    CScrStrucTree t;  // voices hidden
    const int d0 = Add(t, 0, 7, -1);
    const int d1 = Add(t, 0, 3, -1);
    Add(t, 0, 0, -1);  // no score parts
    const int p0 = Add(t, 1, 9, d0);
    const int p1 = Add(t, 1, 2, d1);
    const int p2 = Add(t, 1, 1, d1);
    Add(t, 1, 0, -1);  // unconnected: last
    Add(t, 2, 5, p0);
    Add(t, 2, 6, p0, {"a", "b"});
    Add(t, 2, 1, p1);
    Add(t, 2, 0, p2);
    Add(t, 2, 2, p2);
    t.Arrange();
    // Parts: grouped by score part in the score parts' row order.
    // Score parts after Untie(0): p2 (d1), p1 (d1), p0 (d0), unconnected.
    auto rowOf = [&](int c, int id) { return t.GetElemFromID(c, id)->m_nRow; };
    EXPECT_EQ(0, rowOf(2, 3));  // p2's staves 0 and 1
    EXPECT_EQ(1, rowOf(2, 4));
    EXPECT_EQ(2, rowOf(2, 2));  // p1's staff
    EXPECT_EQ(3, rowOf(2, 0));  // p0's staves
    EXPECT_EQ(4, rowOf(2, 1));
    EXPECT_EQ(0, rowOf(1, p2));  // mean of 0, 1
    EXPECT_EQ(2, rowOf(1, p1));
    EXPECT_EQ(3, rowOf(1, p0));  // mean of 3, 4
    EXPECT_EQ(4, rowOf(1, 3));   // childless: below the largest
    EXPECT_EQ(1, rowOf(0, d1));  // mean of 0, 2
    EXPECT_EQ(3, rowOf(0, d0));
    EXPECT_EQ(4, rowOf(0, 2));   // one row below the lowest-placed document
    for (int c = 0; c < 4; ++c)
        for (const CScrStrucElem& e : t.Column(c).m_elems)
            EXPECT_EQ(0u, e.m_nFlags & CScrStrucElem::kPlaced);
    EXPECT_EQ(6, t.GetMatrixHeight());
}

TEST(ScrStrucTreeTest, VerifyTreeReportsTheFirstFault)
{
    {
        SmallTree s;
        CPoint where;
        EXPECT_EQ(0, s.t.VerifyTree(where));
        Add(s.t, 0, 9, -1);           // document without children
        Add(s.t, 3, 9, -1);           // unconnected voice
        EXPECT_EQ(1, s.t.VerifyTree(where));
        EXPECT_EQ(3, where.x);
        EXPECT_EQ(3, where.y);
        EXPECT_TRUE(s.t.Column(3)[3].IsSelected());
        s.t.RemoveBranch(where);
        EXPECT_EQ(2, s.t.VerifyTree(where));
        EXPECT_EQ(0, where.x);
        EXPECT_EQ(1, where.y);
    }
    struct Case
    {
        int column;
        int children;
        int code;
    };
    const Case cases[] = {{0, 32, 0}, {0, 33, 3}, {1, 100, 0}, {1, 101, 4}, {2, 4, 0}, {2, 5, 5}};
    for (const Case& c : cases) {
        CScrStrucTree t;
        t.SetShownColumns(4);
        int parent = -1;
        for (int col = 0; col <= c.column; ++col)
            parent = Add(t, col, 0, parent);
        for (int i = 0; i < c.children; ++i) {
            const int child = Add(t, c.column + 1, i, parent);
            for (int col = c.column + 2, up = child; col < 3; ++col)
                up = Add(t, col, i, up);
        }
        CPoint where;
        EXPECT_EQ(c.code, t.VerifyTree(where)) << c.column << " with " << c.children;
        if (c.code)
            EXPECT_EQ(c.column, where.x);
    }
}

TEST(ScrStrucTreeTest, VoicesOfOnePartComeFromOneStaff)
{
    SmallTree s;
    const CScrStrucTree org = s.t;
    CScrStrucTree source;
    source = org;
    CPoint where;
    EXPECT_EQ(0, s.t.VerifyTreeWithOrgTree(source, where));
    // Staff 2's voice moves under staff 1: two source staves.
    s.t.Column(3)[2].m_nParentID = s.staff1;
    EXPECT_EQ(6, s.t.VerifyTreeWithOrgTree(source, where));
    EXPECT_EQ(2, where.x);
    EXPECT_EQ(0, where.y);
    // A new voice (line -1) is left out of the check.
    s.t.Column(3)[2].m_nParentID = s.staff2;
    const int added = s.t.InsertCell(CPoint(3, 7));
    s.t.Column(3)[added].m_nParentID = s.staff1;
    EXPECT_EQ(0, s.t.VerifyTreeWithOrgTree(source, where));
}

TEST(ScrStrucTreeTest, PositionsSelectionAndCopies)
{
    SmallTree s;
    CPoint p;
    EXPECT_TRUE(s.t.MatrixToArray(p, CPoint(2, 1), false));
    EXPECT_EQ(1, p.y);
    EXPECT_FALSE(s.t.MatrixToArray(p, CPoint(2, 5), true));
    EXPECT_EQ(-1, p.x);
    EXPECT_TRUE(s.t.ArrayToMatrix(p, CPoint(3, 2)));
    EXPECT_EQ(2, p.y);
    EXPECT_FALSE(s.t.ArrayToMatrix(p, CPoint(3, 3)));

    EXPECT_TRUE(s.t.SelectCells(CPoint(3, 0), CPoint(3, 2)));
    EXPECT_EQ(3, s.t.CountSelection());
    EXPECT_FALSE(s.t.SelectCells(CPoint(2, 0), CPoint(3, 0)));
    s.t.Column(1)[0].SetSel(1);
    EXPECT_EQ(1, s.t.CountSelection());  // leftmost column with any
    EXPECT_TRUE(s.t.FindFirstSelection(p));
    EXPECT_EQ(1, p.x);
    p = CPoint(3, 1);
    EXPECT_TRUE(s.t.FindNextSelection(p));
    EXPECT_EQ(1, p.y);
    s.t.UnselectAll(3);
    EXPECT_FALSE(s.t.Column(1)[0].IsSelected());
    EXPECT_TRUE(s.t.Column(3)[0].IsSelected());

    EXPECT_TRUE(s.t.FindParent(p, CPoint(3, 2)));
    EXPECT_EQ(1, p.y);
    EXPECT_FALSE(s.t.FindParent(p, CPoint(0, 0)));

    CScrStrucTree copy;
    copy.IncreaseStringCount("kept");
    copy = s.t;
    EXPECT_EQ(3, copy.GetShownColumns());  // not copied
    EXPECT_EQ(0, copy.GetMatrixHeight());
    EXPECT_EQ(1, copy.GetStringCount("kept"));
    EXPECT_EQ(3, copy.Column(3).GetSize());
    EXPECT_EQ(3, copy.Column(3).m_nNextID);
}

} // namespace
} // namespace qn
