#include "Score/StructureTree/ScrStrucTree.h"

#include <algorithm>

namespace qn {

CScrStrucTree& CScrStrucTree::operator=(const CScrStrucTree& other)
{
    if (this != &other)
        m_columns = other.m_columns;
    return *this;
}

CString CScrStrucTree::MatchName(const CScrStrucElem& e)
{
    for (std::size_t k = 0; k < e.m_names.size(); ++k) {
        const bool filler = k < e.m_lines.size() && e.m_lines[k] < 0 && e.m_names[k] == kFillerName;
        if (!filler)
            return e.m_names[k];
    }
    return e.m_names.empty() ? CString() : e.m_names[0];
}

bool CScrStrucTree::IsValid(const CPoint& index) const
{
    return ColumnOk(index.x) && index.y >= 0 && index.y < Column(index.x).GetSize();
}

CScrStrucElem* CScrStrucTree::Elem(const CPoint& index)
{
    return IsValid(index) ? &Column(index.x)[index.y] : nullptr;
}

const CScrStrucElem* CScrStrucTree::Elem(const CPoint& index) const
{
    return IsValid(index) ? &Column(index.x)[index.y] : nullptr;
}

void CScrStrucTree::UpdateMatrix()
{
    int height = 0;
    for (int c = 0; c < m_nShownColumns; ++c)
        for (const CScrStrucElem& e : Column(c).m_elems)
            height = std::max(height, e.m_nRow + e.Extent());
    m_nMatrixHeight = height;
}

CScrStrucElem* CScrStrucTree::GetElemFromID(int column, int id)
{
    if (!ColumnOk(column))
        return nullptr;
    const int i = Column(column).FindIdx(id);
    return i < 0 ? nullptr : &Column(column)[i];
}

bool CScrStrucTree::MatrixToArray(CPoint& index, CPoint cell, bool covering) const
{
    index = CPoint(-1, -1);
    if (!ColumnOk(cell.x))
        return false;
    const CScrStrucArr& col = Column(cell.x);
    for (int i = 0; i < col.GetSize(); ++i) {
        const CScrStrucElem& e = col[i];
        if (e.m_nRow == cell.y || (covering && Covers(e, cell.y))) {
            index = CPoint(cell.x, i);
            return true;
        }
    }
    return false;
}

bool CScrStrucTree::ArrayToMatrix(CPoint& cell, CPoint index) const
{
    cell = CPoint(-1, -1);
    const CScrStrucElem* e = Elem(index);
    if (!e)
        return false;
    cell = CPoint(index.x, e->m_nRow);
    return true;
}

void CScrStrucTree::UnselectAll(int keep)
{
    for (int c = 0; c < kColumns; ++c) {
        if (c == keep)
            continue;
        for (CScrStrucElem& e : Column(c).m_elems)
            e.SetSel(0);
    }
}

bool CScrStrucTree::SelectCells(const CPoint& from, const CPoint& to)
{
    if (from.x != to.x || from.x >= m_nShownColumns || !IsValid(from) || !IsValid(to))
        return false;
    CScrStrucArr& col = Column(from.x);
    if (from.y == to.y) {
        col[from.y].SetSel(1);
        return true;
    }
    const int lo = std::min(col[from.y].m_nRow, col[to.y].m_nRow);
    const int hi = std::max(col[from.y].m_nRow, col[to.y].m_nRow);
    for (CScrStrucElem& e : col.m_elems)
        if (e.m_nRow >= lo && e.m_nRow <= hi)
            e.SetSel(1);
    return true;
}

bool CScrStrucTree::FindFirstSelection(CPoint& index) const
{
    for (int c = 0; c < m_nShownColumns; ++c) {
        index = CPoint(c, 0);
        if (FindNextSelection(index))
            return true;
    }
    index = CPoint(-1, -1);
    return false;
}

bool CScrStrucTree::FindNextSelection(CPoint& index) const
{
    if (ColumnOk(index.x) && index.y >= 0) {
        const CScrStrucArr& col = Column(index.x);
        for (int i = index.y; i < col.GetSize(); ++i)
            if (col[i].IsSelected()) {
                index.y = i;
                return true;
            }
    }
    index = CPoint(-1, -1);
    return false;
}

int CScrStrucTree::CountSelection() const
{
    for (int c = 0; c < m_nShownColumns; ++c) {
        int n = 0;
        for (const CScrStrucElem& e : Column(c).m_elems)
            n += e.IsSelected() ? 1 : 0;
        if (n)
            return n;
    }
    return 0;
}

bool CScrStrucTree::FindParent(CPoint& parent, CPoint index) const
{
    parent = CPoint(-1, -1);
    if (index.x < 1 || !IsValid(index))
        return false;
    const int i = Column(index.x - 1).FindIdx(Column(index.x)[index.y].m_nParentID);
    if (i < 0 || Column(index.x)[index.y].m_nParentID < 0)
        return false;
    parent = CPoint(index.x - 1, i);
    return true;
}

std::vector<int> CScrStrucTree::Children(const CPoint& index) const
{
    std::vector<int> out;
    if (!IsValid(index) || index.x + 1 >= kColumns)
        return out;
    const int id = Column(index.x)[index.y].m_nID;
    const CScrStrucArr& next = Column(index.x + 1);
    for (int i = 0; i < next.GetSize(); ++i)
        if (next[i].m_nParentID == id)
            out.push_back(i);
    return out;
}

bool CScrStrucTree::InsertSpace(const CPoint& cell)
{
    if (!ColumnOk(cell.x) || cell.y < 0 || cell.y > kMaxRow)
        return false;
    CScrStrucArr& col = Column(cell.x);
    auto covered = [&](int row) {
        for (const CScrStrucElem& e : col.m_elems)
            if (Covers(e, row))
                return true;
        return false;
    };
    int freeRow = cell.y;
    while (covered(freeRow))
        ++freeRow;
    for (CScrStrucElem& e : col.m_elems) {
        bool moves = false;
        for (int r = cell.y; r < freeRow && !moves; ++r)
            moves = Covers(e, r);
        if (moves)
            ++e.m_nRow;
    }
    return true;
}

int CScrStrucTree::InsertCell(const CPoint& cell)
{
    if (!ColumnOk(cell.x) || !InsertSpace(cell))
        return -1;
    CScrStrucElem e;
    e.m_names.assign(1, CString());
    e.Init();
    e.m_nID = Column(cell.x).TakeID();
    e.m_lines.assign(1, -1);
    e.m_nRow = cell.y;
    return Column(cell.x).Add(e);
}

bool CScrStrucTree::SwapSelCell(const CPoint& cell, int direction)
{
    CPoint at;
    if (!MatrixToArray(at, cell, false))
        return false;
    CScrStrucArr& col = Column(cell.x);
    if (!col[at.y].IsSelected())
        return true;
    const int target = cell.y + direction;
    if (target >= 0) {
        CPoint other;
        if (MatrixToArray(other, CPoint(cell.x, target), false))
            col[other.y].m_nRow = cell.y;
    }
    col[at.y].m_nRow = target;
    return true;
}

bool CScrStrucTree::MoveSelection(int column, int rows)
{
    if (column < 0 || column >= m_nShownColumns || rows == 0 || rows > kMaxRow || rows < -kMaxRow)
        return false;
    CScrStrucArr& col = Column(column);
    auto selectedRows = [&](int& lo, int& hi) {
        lo = -1;
        hi = -1;
        for (const CScrStrucElem& e : col.m_elems)
            if (e.IsSelected()) {
                lo = lo < 0 ? e.m_nRow : std::min(lo, e.m_nRow);
                hi = std::max(hi, e.m_nRow);
            }
        return hi >= 0;
    };
    int lo = 0;
    int hi = 0;
    if (!selectedRows(lo, hi))
        return true;
    if (rows > 0) {
        if (hi + rows > kMaxRow)
            return false;
        for (int step = 0; step < rows; ++step) {
            selectedRows(lo, hi);
            for (int r = hi; r >= 0; --r)
                SwapSelCell(CPoint(column, r), +1);
        }
    } else {
        if (lo == 0)
            return false;
        const int steps = std::min(-rows, lo);
        for (int step = 0; step < steps; ++step) {
            selectedRows(lo, hi);
            UpdateMatrix();
            const int height = std::max(m_nMatrixHeight, hi + 1);
            for (int r = lo; r < height; ++r)
                SwapSelCell(CPoint(column, r), -1);
        }
    }
    UpdateMatrix();
    return true;
}

int CScrStrucTree::DuplicateBranch(const CPoint& index, const CPoint& cell)
{
    if (!IsValid(index) || cell.x != index.x)
        return -1;
    const CScrStrucElem source = Column(index.x)[index.y];
    const std::vector<int> children = Children(index);
    const int made = InsertCell(cell);
    if (made < 0)
        return made;
    CScrStrucElem& copy = Column(index.x)[made];
    copy.m_lines = source.m_lines;
    copy.m_names = source.m_names;
    copy.m_crColor = source.m_crColor;
    const int copyID = copy.m_nID;
    for (int child : children) {
        const CPoint childAt(index.x + 1, child);
        const int row = Column(index.x + 1)[child].m_nRow + 1;
        const int childCopy = DuplicateBranch(childAt, CPoint(index.x + 1, row));
        if (childCopy >= 0)
            Column(index.x + 1)[childCopy].m_nParentID = copyID;
    }
    return made;
}

int CScrStrucTree::DuplicateFillBranch(CPoint& index, const CPoint& cell, int lines)
{
    const int made = DuplicateBranch(index, cell);
    if (made < 0)
        return -1;
    index = CPoint(index.x, made);
    FillBranch(index, cell, lines);
    return made;
}

int CScrStrucTree::FillBranch(CPoint& index, const CPoint&, int lines)
{
    CScrStrucElem* e = Elem(index);
    if (!e)
        return -1;
    while (static_cast<int>(e->m_lines.size()) < lines && static_cast<int>(e->m_lines.size()) <= kMaxRow) {
        e->m_lines.push_back(-1);
        e->m_names.push_back(CString(kFillerName));
    }
    return index.y;
}

int CScrStrucTree::FillBranchInFront(const CPoint& index, int lines)
{
    CScrStrucElem* e = Elem(index);
    if (!e)
        return -1;
    const int missing = std::min(lines, kMaxRow) - static_cast<int>(e->m_lines.size());
    if (missing > 0) {
        e->m_lines.insert(e->m_lines.begin(), static_cast<std::size_t>(missing), -1);
        e->m_names.insert(e->m_names.begin(), static_cast<std::size_t>(missing), CString(kFillerName));
    }
    return index.y;
}

bool CScrStrucTree::FillChildBranches(const CPoint& parent, int lines)
{
    if (!IsValid(parent))
        return false;
    for (int child : Children(parent)) {
        CPoint at(parent.x + 1, child);
        FillBranch(at, at, lines);
        FillChildBranches(at, lines);
    }
    return true;
}

CPoint CScrStrucTree::FindChildByName(const CPoint& parent, const CString& name, int occurrence) const
{
    int seen = 0;
    for (int child : Children(parent)) {
        const CString own = MatchName(Column(parent.x + 1)[child]);
        if (own.GetLength() != name.GetLength() || own != name)
            continue;
        if (seen++ == occurrence)
            return CPoint(parent.x + 1, child);
    }
    return CPoint(-1, -1);
}

CPoint CScrStrucTree::FindChildByColor(const CPoint& parent, uint32_t colour) const
{
    for (int child : Children(parent))
        if (Column(parent.x + 1)[child].m_crColor == colour)
            return CPoint(parent.x + 1, child);
    return CPoint(-1, -1);
}

int CScrStrucTree::JoinBranch(CPoint& index, const CPoint& cell, const CPoint& parent, int lines,
                              JoinBranchMode mode)
{
    if (!IsValid(index) || !IsValid(parent) || parent.x + 1 != index.x)
        return -1;
    const CScrStrucElem source = Column(index.x)[index.y];
    CPoint target(-1, -1);
    if (mode == kJoinByColor) {
        target = FindChildByColor(parent, source.m_crColor);
    } else {
        const CString name = MatchName(source);
        target = FindChildByName(parent, name, TakeOccurrence(name));
    }
    if (target.x < 0) {
        // A branch with no match is copied.  A copied staff's or score
        // part's own lines come after the target's share of the time line,
        // so its fillers go in front; a voice is read by its first line
        // and is filled at its end.
        const int made = DuplicateBranch(index, cell);
        if (made < 0)
            return -1;
        index = CPoint(index.x, made);
        if (index.x < 3)
            FillBranchInFront(index, lines);
        else
            FillBranch(index, cell, lines);
        Column(index.x)[made].m_nParentID = Column(parent.x)[parent.y].m_nID;
        UpdateMatrix();
        return made;
    }
    CScrStrucElem& t = Column(target.x)[target.y];
    t.m_lines.insert(t.m_lines.end(), source.m_lines.begin(), source.m_lines.end());
    t.m_names.insert(t.m_names.end(), source.m_names.begin(), source.m_names.end());
    for (int child : Children(index)) {
        CPoint childAt(index.x + 1, child);
        const CPoint childCell(index.x + 1, Column(index.x + 1)[child].m_nRow);
        JoinBranch(childAt, childCell, target, lines, kJoinByColor);
    }
    return target.y;
}

int CScrStrucTree::RemoveBranch(const CPoint& index)
{
    if (!IsValid(index))
        return 0;
    int removed = 0;
    if (index.x + 1 < kColumns) {
        const int id = Column(index.x)[index.y].m_nID;
        CScrStrucArr& next = Column(index.x + 1);
        for (int i = next.GetSize() - 1; i >= 0; --i)
            if (next[i].m_nParentID == id)
                removed += RemoveBranch(CPoint(index.x + 1, i));
    }
    Column(index.x).RemoveAt(index.y);
    return removed + 1;
}

int CScrStrucTree::Reorder(int column)
{
    if (!ColumnOk(column))
        return 0;
    std::vector<CScrStrucElem>& elems = Column(column).m_elems;
    std::stable_sort(elems.begin(), elems.end(), [](const CScrStrucElem& a, const CScrStrucElem& b) {
        return CompareItems(a, b);
    });
    return static_cast<int>(elems.size());
}

int CScrStrucTree::ReorderAll()
{
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        n += Reorder(c);
    return n;
}

bool CScrStrucTree::Untie(int column)
{
    if (column < 0 || column > 2)
        return false;
    Reorder(column);
    Reorder(column + 1);
    CScrStrucArr& next = Column(column + 1);
    int r = 0;
    for (int i = 0; i < Column(column).GetSize(); ++i)
        for (int child : Children(CPoint(column, i))) {
            next[child].m_nRow = r;
            r += next[child].Extent();
            next[child].m_nFlags |= CScrStrucElem::kPlaced;
        }
    for (CScrStrucElem& e : next.m_elems) {
        if (!(e.m_nFlags & CScrStrucElem::kPlaced)) {
            e.m_nRow = r;
            r += e.Extent();
        }
        e.m_nFlags &= ~CScrStrucElem::kPlaced;
    }
    return true;
}

void CScrStrucTree::Arrange()
{
    Untie(0);
    Untie(1);
    Untie(2);
    for (int c = std::min(m_nShownColumns, kColumns) - 2; c >= 0; --c) {
        Reorder(c);
        CScrStrucArr& col = Column(c);
        int largest = 0;
        for (int i = col.GetSize() - 1; i >= 0; --i) {
            const std::vector<int> children = Children(CPoint(c, i));
            if (children.empty())
                continue;
            long long sum = 0;
            for (int child : children)
                sum += Column(c + 1)[child].m_nRow;
            col[i].m_nRow = static_cast<int>(sum / static_cast<long long>(children.size()));
            col[i].m_nFlags |= CScrStrucElem::kPlaced;
            largest = std::max(largest, col[i].m_nRow);
        }
        int next = largest;
        for (CScrStrucElem& e : col.m_elems) {
            if (!(e.m_nFlags & CScrStrucElem::kPlaced))
                e.m_nRow = ++next;
            e.m_nFlags &= ~CScrStrucElem::kPlaced;
        }
    }
    UpdateMatrix();
}

int CScrStrucTree::VerifyTree(CPoint& where)
{
    UnselectAll(-1);
    auto fault = [&](int c, int i, int code) {
        where = CPoint(c, i);
        Column(c)[i].SetSel(1);
        return code;
    };
    for (int c = 1; c < kColumns; ++c)
        for (int i = 0; i < Column(c).GetSize(); ++i) {
            CPoint parent;
            if (!FindParent(parent, CPoint(c, i)))
                return fault(c, i, 1);
        }
    static constexpr int kLimits[3] = {kMaxScoreParts, kMaxStaves, kMaxVoices};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < Column(c).GetSize(); ++i) {
            const int n = static_cast<int>(Children(CPoint(c, i)).size());
            if (n == 0 && c < 2)
                return fault(c, i, 2);
            if (n > kLimits[c])
                return fault(c, i, 3 + c);
        }
    where = CPoint(-1, -1);
    return 0;
}

int CScrStrucTree::VerifyTreeWithOrgTree(CScrStrucTree& org, CPoint& where)
{
    for (int i = 0; i < Column(2).GetSize(); ++i) {
        int staffID = -1;
        for (int v : Children(CPoint(2, i))) {
            const CScrStrucElem& voice = Column(3)[v];
            if (voice.m_lines.empty() || voice.m_lines[0] < 0)
                continue;
            const CScrStrucElem* source = org.GetElemFromID(3, voice.m_lines[0]);
            if (!source)
                continue;
            if (staffID >= 0 && source->m_nParentID != staffID) {
                where = CPoint(2, i);
                Column(2)[i].SetSel(1);
                return 6;
            }
            staffID = source->m_nParentID;
        }
    }
    where = CPoint(-1, -1);
    return 0;
}

} // namespace qn
