// Threads of a run of independent jobs (the pages of a recognition run)
// that have no job left help the jobs still running: a job whose work falls
// apart into independent items hands them out with SpreadItems, which runs
// them on the calling thread and on whichever helpers are idle at that
// moment, as many as the machine has idle cores.  Each item keeps its own result (the caller's slot for item i),
// so that the outcome does not depend on how many helpers took part or in
// which order the items ran.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace qn {

class CIdleHelpers
{
public:
    // `jobThreads` threads will take jobs; each calls Serve once when it has
    // none left (or Leave, when it never started).  `cores` bounds the
    // threads of a spread (0: the cores the process may run on, of which a
    // spread takes only those no thread of the machine runs on now).
    explicit CIdleHelpers(int jobThreads, int cores = 0);
    ~CIdleHelpers();
    CIdleHelpers(const CIdleHelpers&) = delete;
    CIdleHelpers& operator=(const CIdleHelpers&) = delete;

    // Helps the job threads still at work with the items they spread, and
    // returns once every job thread has come here or left.
    void Serve();
    // One job thread fewer: it never started, or stops without helping.
    void Leave();
    // The threads that may work on one spread at once: every job thread,
    // but no more than the cores the process may run on (helpers sharing
    // one core with the job would only take turns with it).
    int SlotCount() const { return m_slots; }
    // Threads waiting in Serve for items now.
    int IdleCount();
    // Items the helpers ran so far (not those of the spreading threads).
    int HelpedItems() const { return m_helped.load(); }

    // Installs the helpers for SpreadItems on the calling thread while it
    // lives (a job thread, around its jobs).
    class Use
    {
    public:
        explicit Use(CIdleHelpers* helpers);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        CIdleHelpers* m_previous;
    };

private:
    struct Spread;
    friend void SpreadItems(int count, const std::function<void(int item, int slot)>& each);

    // Runs the items of a spread with the helpers; the caller's own share
    // on slot 0.
    void Run(Spread& spread);

    std::mutex m_lock;
    std::condition_variable m_changed;
    const int m_slots;
    // Whether a spread asks the machine which cores are idle.
    const bool m_countsCores;
    // Job threads that have not come to Serve or Leave yet.
    int m_working;
    // Threads waiting in Serve for items.
    int m_idle = 0;
    std::vector<Spread*> m_open;
    std::atomic<int> m_helped{0};
};

// Whether the calling thread runs an item of SpreadItems: what the page's
// passes share is then only read (a lazily made index is not made anew).
bool InSpreadItem();

// The slot of the item of SpreadItems the calling thread runs (of the
// outermost one, where a spread runs inside an item): the state kept per
// slot that a deeper call reaches, touched by this thread alone (0 outside
// an item).
int SpreadSlot();

// The slots an item of SpreadItems may be given on this thread: 1 where
// the items run one after the other on the caller (no helpers installed,
// or inside an item already), else the helpers' slot count.
int SpreadSlots();

// Runs each(item, slot) for every item in [0, count), on the calling thread
// and on the helpers installed on it that are idle (one after the other on
// the caller where there are none).  `slot` is below SpreadSlots() and names
// the thread running the item: no two items run on the same slot at once,
// and slot 0 is the caller's own, so that state kept per slot (a network's
// activations, a scratch buffer) is touched by one thread at a time.  Every
// item runs, also after one has thrown; the exception of the lowest item
// that threw is then thrown again.  Items must not depend on each other.
void SpreadItems(int count, const std::function<void(int item, int slot)>& each);

// Runs each(item, slot) as SpreadItems does, then, on the calling thread,
// `then(item)` for the items in order until one returns false or an item
// whose `each` threw comes, whose exception is then thrown again: the
// outcome of one walk over the items in order that stops at its first
// error, where `each` works on what is its item's own and `then` takes its
// result into what the items share.
void SpreadItemsInOrder(int count, const std::function<void(int item, int slot)>& each,
                        const std::function<bool(int item)>& then);

// Runs each(first, end) for the rows [first, end) of [0, rows), `band` rows
// at a time, as the items of SpreadItems: for work whose rows are
// independent and each written into a place of its own (an image copied
// or converted row by row).
void SpreadRows(int rows, int band, const std::function<void(int first, int end)>& each);

// Runs each(item) for every item in [0, count) on the calling thread and on
// threads of its own, `threads` in all at most (one: every item on the
// caller, one after the other): for independent work where no job threads
// stand by to help, each item writing only what is its own.  Every item
// runs, also after one has thrown; the exception of the lowest item that
// threw is then thrown again.
void RunItemsSideBySide(int count, int threads, const std::function<void(int item)>& each);

// The threads worth giving `count` independent items now: no more than the
// items, nor than the cores the process may run on, and beyond the caller's
// own only the cores the machine leaves idle at this moment (all of them
// when the count of running threads cannot be read).
int SideBySideThreads(int count);

} // namespace qn
