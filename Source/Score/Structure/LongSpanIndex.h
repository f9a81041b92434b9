// The spanning symbols of a staff by the systems they reach: which symbols
// a check of a few systems must look at, without a walk over every symbol
// of the staff.  Kept by CStaff (StaffLongSymbols.cpp).
#pragma once

#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qn {

class CLongChunkData;

// Each symbol is filed under every system from the first to the last that
// one of its ends, pieces or stems lies in (the widest span any check asks
// of it); a symbol with one of those out of every system, or with none that
// a check reads its span by (no pair of ends, no pieces yet), is filed apart
// and given to every question.  The answers are the staff's symbols in the
// staff's order, a superset of those a check takes: the check still reads
// each one's span itself.
//
// What moves a symbol's span tells the index: a symbol whose ends, pieces or
// stems change (CLongChunkData::NoteSpanChanged, from the symbol or from the
// chunk that moved) is filed again when next asked; a change of the staff's
// list files everything again; a measure moved to another system or a
// system renumbered files the symbols of every staff again
// (NoteSystemsChanged).
class CLongSpanIndex
{
public:
    // Every index is built again when next asked.
    static void NoteSystemsChanged() { sSystemChanges.fetch_add(1, std::memory_order_relaxed); }

    // The staff's list changed.
    void Invalidate();
    // The symbol's span may have moved.
    void NoteChanged(CLongChunkData* data);

    // The symbols of `list` (the staff's list, which the index mirrors) that
    // may reach a system from `first` to `last`, in the list's order.
    const std::vector<CLongChunkData*>& Candidates(const std::vector<CLongChunkData*>& list, int first, int last);
    // The same for several systems (sorted or not).
    const std::vector<CLongChunkData*>& Candidates(const std::vector<CLongChunkData*>& list,
                                                   const std::vector<int>& systems);

    // The system span the index files a symbol under; {-1, -1} when one of
    // its ends, pieces or stems has no system, or it has none of them.
    static std::pair<int, int> WidestSystemSpanOf(const CLongChunkData* data);

    // The symbols the indexes of this thread have filed so far (for tests
    // and figures: a build files every symbol of the staff).
    static long GetSymbolsFiled() { return s_nFiled; }

private:
    struct Slot {
        CLongChunkData* data = nullptr;
        int low = -1;   // -1: filed apart
        int high = -1;
        unsigned seen = 0;
    };

    void Ensure(const std::vector<CLongChunkData*>& list);
    void Build(const std::vector<CLongChunkData*>& list);
    void File(int slot);
    void Unfile(int slot);
    void Collect(int first, int last);
    const std::vector<CLongChunkData*>& Answer();

    static std::atomic<unsigned> sSystemChanges;
    static thread_local long s_nFiled;

    bool m_bValid = false;
    unsigned m_nSystemChanges = 0;
    std::vector<Slot> m_slots;                          // in the list's order
    std::unordered_map<const CLongChunkData*, int> m_slotOf;
    std::vector<std::vector<int>> m_bySystem;           // slots by system position
    std::vector<int> m_apart;                           // slots given to every question
    std::vector<CLongChunkData*> m_dirty;
    std::vector<int> m_found;
    std::vector<CLongChunkData*> m_answer;
    unsigned m_nQuestion = 0;
};

} // namespace qn
