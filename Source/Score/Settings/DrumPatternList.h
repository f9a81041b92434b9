// The score's automatic drum track: drum patterns placed over ranges of
// score measures (0-based, the last inclusive; 2147483647 runs to the end).
// An entry without a name is a silence.  After every change the entries are
// sorted, cover every measure from 0 to the end without overlap, and no two
// neighbours share a name (normalisation); a placed pattern whose file is
// missing stays, without events, and plays nothing.  A plain value: a copy
// has its entries with their events, and no cursor and no selection.
//
// Block inside the score's record (numbers big-endian): the number of named
// entries (2 bytes), then per named entry its first and last measure
// (4 bytes each) and its name (string, UTF-8).  Files of version 295 and
// older hold a single name instead.
#pragma once

#include "Score/Settings/DrumData.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

class CDrumPatternList
{
public:
    static constexpr uint32_t kToTheEnd = 2147483647;
    // The highest measure index the placement dialog offers.
    static constexpr uint32_t kMaxDialogMeasure = 998;

    CDrumPatternList() = default;
    CDrumPatternList(const CDrumPatternList& other) : m_entries(other.m_entries) {}
    CDrumPatternList& operator=(const CDrumPatternList& other);

    // Building.  The pattern of the name is read with its events; placed
    // from the first measure to the end, or to the last measure (the entry
    // last in the list then ends just before it: a file's entries come in
    // order), or after the last entry.  The list is normalised, without its
    // silences when a pattern (a name) is added.
    void Add(const CString& name, uint32_t first);
    void Add(const CString& name, uint32_t first, uint32_t last);
    void Add(const CString& name);
    // The normalisation (silences removed first when asked); true when
    // silences were inserted.
    bool CorrectEnds(bool removeSilents);
    // Silences over the gaps and the ends; true when any was inserted.
    bool AddSilents();
    // One silence from 0 to the end.
    void RemoveAll();

    // Enumeration: the cursor to the first entry, or to the entry of the
    // measure (the end when none holds it); GetNext hands out the entry at
    // the cursor and moves on (null and false at the end).
    void BeginEnumeration();
    void SetEnumerationAtMeasure(uint32_t measure);
    bool GetNext(CDrumData*& entry);

    // Selection by the index of a line of the dialog's list: -1 clears it,
    // an index at or past the end selects the last entry.
    void SetSelected(int index);
    int GetSelectedIndex() const { return m_nSelected; }
    CDrumData* GetSelected();
    // The selected pattern leaves a silence; an open-ended silence that is
    // removed lets the entry before it run to the end.
    bool RemoveSelected();
    // The selected entry and its neighbour trade places (each range keeps
    // its length where it lies); false, nothing changed, without one.
    bool SwapSelectedWithNext();
    bool SwapSelectedWithPrev();
    bool IsSelectedFirst() const;
    bool IsSelectedLast() const;  // also when nothing is selected
    CDrumData* GetNextToSelected();
    CDrumData* GetPrevToSelected();
    // The bounds the dialog offers the selected entry's range.
    uint32_t GetMinBeginMeasureForSelected() const;
    uint32_t GetMaxEndMeasureForSelected() const;

    // True when some entry has events (reading the named entries' patterns
    // that have none, in order, until one has).
    bool IsUsefull();
    CDrumData* GetAtMeasure(uint32_t measure);
    unsigned int GetNumOfNonSilentTracks() const;
    const std::vector<CDrumData>& GetEntries() const { return m_entries; }

    void Save(CENFSaver& saver) const;
    // Replaces the list with the file's (ranges repaired by the normalisation).
    void Load(CENFLoader& loader);

    // Same names over the same ranges.
    bool operator==(const CDrumPatternList& other) const;
    bool operator!=(const CDrumPatternList& other) const { return !(*this == other); }

private:
    void Place(CDrumData entry, bool removeSilents);
    void SortByFirst();
    bool SwapSelectedWith(std::size_t other);

    std::vector<CDrumData> m_entries;
    std::size_t m_nCursor = static_cast<std::size_t>(-1);  // none until set
    int m_nSelected = -1;
};

} // namespace qn
