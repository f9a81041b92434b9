// The stems a spanning symbol covers (dynamic spans, trill lines), in staff
// order; the symbol's note group (its twin, Score/Structure/ScoreTwinLink.h)
// holds the twins of the stems' notes.  Each stem keeps its own list of the symbols
// over it; the stem side calls Add and Remove after updating its list.
#pragma once

#include <vector>

namespace qn {

class CDurationChunk;
class CMeasureChunk;
class CScoreObject;
class CStemChunk;
class CVerticalEventChunk;

class CSpanStems
{
public:
    const std::vector<CStemChunk*>& GetList() const { return m_stems; }
    bool IsEmpty() const { return m_stems.empty(); }

    // Appends the stem; the note group of the symbol (when one is given)
    // takes the twins of its notes and marks the twin of the stem's measure.
    void Add(CStemChunk* stem, const CScoreObject* symbol);
    // Removes every entry of the stem; the symbol's group drops its notes'
    // twins.
    void Remove(CStemChunk* stem, const CScoreObject* symbol);
    // The symbol's group again from nothing: every note twin of every stem
    // in order.
    void RefillGroup(const CScoreObject* symbol) const;
    void Highlight(bool on) const;

    // Whether the stem is the first (last) entry; false when empty.
    bool IsFirst(const CStemChunk* stem) const;
    bool IsLast(const CStemChunk* stem) const;
    // Whether the first (last) stem stands in the event; false when empty.
    bool IsFirstEvent(const CVerticalEventChunk* event) const;
    bool IsLastEvent(const CVerticalEventChunk* event) const;

    // The stems in the voice slot (every slot for -1) of each vertical
    // event after `from` up to, not including, `to` (to the end of the
    // staff when null), walking on into the next measures of the staff.
    static std::vector<CStemChunk*> Collect(const CMeasureChunk* from, const CMeasureChunk* to, int voice);
    // The same walk for every stem and rest of the slots.
    static std::vector<CDurationChunk*> CollectDurations(const CMeasureChunk* from, const CMeasureChunk* to,
                                                         int voice);
    // The vertical events after `from` up to, not including, `to` (to the
    // end of the staff when null), in staff order; none when `to` is given
    // but does not follow `from` along the staff.
    static std::vector<CVerticalEventChunk*> CollectEvents(const CMeasureChunk* from, const CMeasureChunk* to);
    // Whether the event is one that CollectEvents(from, to) gives, found
    // from the places of the three chunks without walking the staff.
    static bool Covers(const CMeasureChunk* from, const CMeasureChunk* to, const CVerticalEventChunk* event);

private:
    std::vector<CStemChunk*> m_stems;  // not owned
};

} // namespace qn
