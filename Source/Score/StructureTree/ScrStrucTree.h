// The score structure tree: four columns of boxes (documents, score parts,
// parts of one staff each, voices) tied by parent identifiers, laid out in a
// matrix of rows.  The score structure dialog edits it and its view draws
// it; the structure model turns it into planned documents.
//
// Positions are CPoints: an index point (column, index into the column) or
// a cell (column, row).  Operations on a position outside the tree return
// their failure value and change nothing.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/StructureTree/ScrStrucElem.h"

#include <array>

namespace qn {

enum JoinBranchMode { kJoinByName = 0, kJoinByColor = 1 };

class CScrStrucTree : public CStringCounter
{
public:
    static constexpr int kColumns = 4;
    static constexpr int kMaxRow = 0x3FFF;  // the last row a tree may use
    static constexpr int kMaxScoreParts = 32;
    static constexpr int kMaxStaves = 100;
    static constexpr int kMaxVoices = 4;
    // The name of a filler line.
    static constexpr const char* kFillerName = "---";
    // The name an element is matched by when joining: its first name that
    // is not a filler line's.
    static CString MatchName(const CScrStrucElem& e);

    CScrStrucTree() = default;
    CScrStrucTree(const CScrStrucTree& other) { *this = other; }
    // Copies the columns and their next identifiers; keeps this tree's
    // counter, shown columns and matrix height.
    CScrStrucTree& operator=(const CScrStrucTree& other);

    CScrStrucArr& Column(int c) { return m_columns[static_cast<std::size_t>(c)]; }
    const CScrStrucArr& Column(int c) const { return m_columns[static_cast<std::size_t>(c)]; }
    bool IsValid(const CPoint& index) const;
    CScrStrucElem* Elem(const CPoint& index);
    const CScrStrucElem* Elem(const CPoint& index) const;

    int GetShownColumns() const { return m_nShownColumns; }
    void SetShownColumns(int n) { m_nShownColumns = n < 1 ? 1 : (n > kColumns ? kColumns : n); }
    int GetMatrixHeight() const { return m_nMatrixHeight; }
    // The matrix height: the last row any element of a shown column covers,
    // plus one; 0 when they are empty.
    void UpdateMatrix();

    CScrStrucElem* GetElemFromID(int column, int id);
    // The first element of the cell's column on the cell's row (or, with
    // covering, whose lines cover it).
    bool MatrixToArray(CPoint& index, CPoint cell, bool covering) const;
    bool ArrayToMatrix(CPoint& cell, CPoint index) const;

    // Clears the selection of every column but `keep` (-1: all four).
    void UnselectAll(int keep);
    // Selects the elements of one shown column from one to the other by row.
    bool SelectCells(const CPoint& from, const CPoint& to);
    bool FindFirstSelection(CPoint& index) const;
    // The first selected element of the column at or after index.
    bool FindNextSelection(CPoint& index) const;
    // Selected elements in the leftmost shown column that has any.
    int CountSelection() const;
    bool FindParent(CPoint& parent, CPoint index) const;
    // Children of the element at index, as indices of the next column.
    std::vector<int> Children(const CPoint& index) const;

    // Makes the cell's row free in its column, moving the covering
    // elements down by one row; refused above kMaxRow.
    bool InsertSpace(const CPoint& cell);
    // A new unconnected element of one empty line at the cell; its index
    // or -1.
    int InsertCell(const CPoint& cell);
    bool SwapSelCell(const CPoint& cell, int direction);
    // The column's selection |rows| rows down (rows > 0) or up.
    bool MoveSelection(int column, int rows);
    // A copy of the branch at cell, the element unconnected; its index.
    int DuplicateBranch(const CPoint& index, const CPoint& cell);
    int DuplicateFillBranch(CPoint& index, const CPoint& cell, int lines);
    // Filler lines ("---") appended until the element has `lines` lines.
    int FillBranch(CPoint& index, const CPoint& unused, int lines);
    // Filler lines put in front until the element has `lines` lines.
    int FillBranchInFront(const CPoint& index, int lines);
    bool FillChildBranches(const CPoint& parent, int lines);
    // The occurrence-th child (from 0) whose name (MatchName) is `name`.
    CPoint FindChildByName(const CPoint& parent, const CString& name, int occurrence) const;
    CPoint FindChildByColor(const CPoint& parent, uint32_t colour) const;
    // Brings the branch at index under parent: merged into a matching
    // child (by name, the occurrence numbered by the counter; or by
    // colour), or copied at cell with fillers in front up to `lines`.
    int JoinBranch(CPoint& index, const CPoint& cell, const CPoint& parent, int lines,
                   JoinBranchMode mode);
    // Removes the element and its whole branch; the number removed.
    int RemoveBranch(const CPoint& index);
    int RemoveJoinBranch(const CPoint& index) { return RemoveBranch(index); }

    int Reorder(int column);
    int ReorderAll();
    bool Untie(int column);
    // Children gap-free by parent; parents level with their children's
    // mean row, childless ones below.
    void Arrange();
    // 0 when sound; else 1-5 with `where` the element at fault, selected.
    int VerifyTree(CPoint& where);
    // 6 when a part holds voices of two different source staves.
    int VerifyTreeWithOrgTree(CScrStrucTree& org, CPoint& where);

    static bool CompareItems(const CScrStrucElem& a, const CScrStrucElem& b)
    {
        return a.m_nRow < b.m_nRow;
    }

private:
    bool ColumnOk(int c) const { return c >= 0 && c < kColumns; }
    bool Covers(const CScrStrucElem& e, int row) const
    {
        return row >= e.m_nRow && row < e.m_nRow + e.Extent();
    }

    int m_nShownColumns = 3;
    int m_nMatrixHeight = 0;
    std::array<CScrStrucArr, kColumns> m_columns;
};

} // namespace qn
