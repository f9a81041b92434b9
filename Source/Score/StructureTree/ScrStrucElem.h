// The boxes and columns of the score structure tree, and the string counter
// the tree numbers joined names with.  Pure data: no window, no document.
//
// Identifiers, rows and lines are plain ints; the tree's operations refuse
// rows above kMaxRow, so nothing wraps.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <vector>

namespace qn {

// Name-to-count pairs compared by exact bytes.
class CStringCounter
{
public:
    // Adds 1 to the count of s (a new string starts at 1).
    void IncreaseStringCount(const CString& s);
    // The count of s, which then grows by 1; 0 for a string not counted
    // (which stays uncounted).
    int GetStringCount(const CString& s);
    // The count of s before the call.  A known string's count ends two
    // higher (read once, raised once), a new one is added with 1: a new
    // name's successive calls give 0, 1, 3, 5, ...
    int GetIncreaseStringCount(const CString& s);
    // The count of s before the call, which then grows by 1 (a new string
    // is added): one name's successive calls give 0, 1, 2, ...
    int TakeOccurrence(const CString& s);
    // Forgets every count.
    void ResetStringCounts() { m_counts.clear(); }

private:
    int* Find(const CString& s);

    struct Entry
    {
        CString name;
        int count;
    };
    std::vector<Entry> m_counts;
};

// One box of the tree.
struct CScrStrucElem
{
    static constexpr unsigned kSelected = 0x1;
    static constexpr unsigned kPlaced = 0x2;

    int m_nID = -1;                  // unique within its column
    std::vector<int> m_lines;        // per line: source identifier, -1 none
    int m_nParentID = -1;            // identifier in the column to the left
    int m_nRow = 0;                  // matrix row of the first line
    unsigned m_nFlags = 0;
    uint32_t m_crColor = 0;          // text colour 0x00BBGGRR
    std::vector<CString> m_names;    // one per line

    // Identifier, lines, parent, row, flags and colour to their empty
    // values; the names are kept.
    void Init();
    void SetSel(int on);
    bool IsSelected() const { return (m_nFlags & kSelected) != 0; }
    // Rows the element covers: the number of its names (at least 1).
    int Extent() const;
    // The names joined by " / ".
    CString JoinedNames() const;
};

// One column: elements in storage order and the next identifier.
class CScrStrucArr
{
public:
    // Index of the element with that identifier, or -1.
    int FindIdx(int id) const;
    // Removes the element at a valid index.
    void RemoveAt(int index);

    int GetSize() const { return static_cast<int>(m_elems.size()); }
    CScrStrucElem& operator[](int i) { return m_elems[static_cast<std::size_t>(i)]; }
    const CScrStrucElem& operator[](int i) const { return m_elems[static_cast<std::size_t>(i)]; }
    int Add(const CScrStrucElem& e);
    // The next identifier, which then grows by one.
    int TakeID() { return m_nNextID++; }

    std::vector<CScrStrucElem> m_elems;
    int m_nNextID = 0;
};

} // namespace qn
