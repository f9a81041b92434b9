#include "Mac/MacMFC/Threads/IdleHelpers.h"

#include <QtCore/QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace qn {

namespace {

thread_local CIdleHelpers* t_helpers = nullptr;
// Set while the thread runs an item: a spread inside an item runs alone.
thread_local bool t_inItem = false;
// The slot of the outermost item the thread runs (0 outside an item): a
// spread inside an item runs on the item's thread, whose slot it keeps.
thread_local int t_slot = 0;

struct InItem
{
    bool previous = t_inItem;
    int previousSlot = t_slot;
    explicit InItem(int slot)
    {
        if (!t_inItem)
            t_slot = slot;
        t_inItem = true;
    }
    ~InItem()
    {
        t_inItem = previous;
        t_slot = previousSlot;
    }
};

// The cores the process may run on (its affinity), else the machine's.
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    return std::max(QThread::idealThreadCount(), 1);
}

// The cores of the machine no thread runs on now (the system's count of
// running threads, the asking one left out, against `cores`); -1 when the
// count cannot be read.  Helpers beyond them would only take turns with the
// threads at work, and a spread waits for its slowest helper.
int IdleCoresNow(int cores)
{
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (file == nullptr)
        return -1;
    int running = -1;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr)
        if (std::sscanf(line, "procs_running %d", &running) == 1)
            break;
    std::fclose(file);
    return running < 0 ? -1 : std::max(cores - (running - 1), 0);
}

} // namespace

struct CIdleHelpers::Spread
{
    Spread(int n, const std::function<void(int, int)>& fn) : count(n), each(fn) {}

    const int count;
    const std::function<void(int, int)>& each;
    std::atomic<int> next{0};
    // Under the helpers' lock: the next helper's slot, the slots the spread
    // may use and the helpers at work on it.
    int nextSlot = 1;
    int slotLimit = 1;
    int helpers = 0;
    std::mutex errorLock;
    int errorItem = INT_MAX;
    std::exception_ptr error;

    bool HasItems() const { return next.load() < count; }
    // Takes items until none is left; how many it ran.
    int Work(int slot)
    {
        const InItem inItem(slot);
        for (int ran = 0;; ++ran) {
            const int i = next.fetch_add(1);
            if (i >= count)
                return ran;
            try {
                each(i, slot);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (i < errorItem) {
                    errorItem = i;
                    error = std::current_exception();
                }
            }
        }
    }
};

CIdleHelpers::CIdleHelpers(int jobThreads, int cores)
    : m_slots(std::clamp(jobThreads, 1, cores > 0 ? cores : UsableCores())), m_countsCores(cores <= 0),
      m_working(std::max(jobThreads, 0))
{
}

CIdleHelpers::~CIdleHelpers() = default;

int CIdleHelpers::IdleCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_idle;
}

void CIdleHelpers::Leave()
{
    std::lock_guard<std::mutex> lock(m_lock);
    --m_working;
    m_changed.notify_all();
}

void CIdleHelpers::Serve()
{
    std::unique_lock<std::mutex> lock(m_lock);
    --m_working;
    ++m_idle;
    m_changed.notify_all();
    for (;;) {
        const auto open = std::find_if(m_open.begin(), m_open.end(),
                                       [](const Spread* s) { return s->HasItems() && s->nextSlot < s->slotLimit; });
        if (open != m_open.end()) {
            Spread& spread = **open;
            ++spread.helpers;
            const int slot = spread.nextSlot++;
            --m_idle;
            lock.unlock();
            m_helped += spread.Work(slot);
            lock.lock();
            --spread.helpers;
            ++m_idle;
            m_changed.notify_all();
            continue;
        }
        // A spread comes only from a job thread at work.
        if (m_working <= 0)
            break;
        m_changed.wait(lock);
    }
    --m_idle;
}

void CIdleHelpers::Run(Spread& spread)
{
    int helpers = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        helpers = std::min(m_idle, m_slots - 1);
    }
    if (helpers > 0 && m_countsCores) {
        const int idle = IdleCoresNow(m_slots);
        if (idle >= 0)
            helpers = std::min(helpers, idle);
    }
    if (helpers > 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        spread.slotLimit = 1 + helpers;
        m_open.push_back(&spread);
        m_changed.notify_all();
    }
    spread.Work(0);
    std::unique_lock<std::mutex> lock(m_lock);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), &spread), m_open.end());
    // Every item is taken; wait for the helpers still at theirs.
    m_changed.wait(lock, [&] { return spread.helpers == 0; });
}

CIdleHelpers::Use::Use(CIdleHelpers* helpers) : m_previous(t_helpers)
{
    t_helpers = helpers;
}

CIdleHelpers::Use::~Use()
{
    t_helpers = m_previous;
}

bool InSpreadItem()
{
    return t_inItem;
}

int SpreadSlot()
{
    return t_slot;
}

int SpreadSlots()
{
    return t_inItem || t_helpers == nullptr ? 1 : t_helpers->SlotCount();
}

void SpreadItems(int count, const std::function<void(int item, int slot)>& each)
{
    if (count <= 0)
        return;
    CIdleHelpers::Spread spread(count, each);
    CIdleHelpers* helpers = t_inItem ? nullptr : t_helpers;
    if (helpers != nullptr && count > 1)
        helpers->Run(spread);
    else
        spread.Work(0);
    if (spread.error)
        std::rethrow_exception(spread.error);
}

void SpreadItemsInOrder(int count, const std::function<void(int item, int slot)>& each,
                        const std::function<bool(int item)>& then)
{
    if (count <= 0)
        return;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
    SpreadItems(count, [&](int item, int slot) {
        try {
            each(item, slot);
        } catch (...) {
            errors[static_cast<size_t>(item)] = std::current_exception();
        }
    });
    for (int item = 0; item < count; ++item) {
        if (errors[static_cast<size_t>(item)])
            std::rethrow_exception(errors[static_cast<size_t>(item)]);
        if (!then(item))
            return;
    }
}

void SpreadRows(int rows, int band, const std::function<void(int first, int end)>& each)
{
    if (rows <= 0)
        return;
    band = std::max(band, 1);
    SpreadItems((rows + band - 1) / band, [&](int item, int) {
        const int first = item * band;
        each(first, std::min(first + band, rows));
    });
}

void RunItemsSideBySide(int count, int threads, const std::function<void(int item)>& each)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    std::mutex errorLock;
    int errorItem = INT_MAX;
    std::exception_ptr error;
    const auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                each(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (i < errorItem) {
                    errorItem = i;
                    error = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> others;
    const int extra = std::min(std::max(threads, 1), count) - 1;
    others.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i) {
        try {
            others.emplace_back(work);
        } catch (const std::system_error&) {
            // A thread that cannot be made leaves its share to the others.
            break;
        }
    }
    work();
    for (std::thread& thread : others)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

int SideBySideThreads(int count)
{
    const int most = std::min(std::max(count, 1), UsableCores());
    if (most <= 1)
        return 1;
    const int idle = IdleCoresNow(most);
    return idle < 0 ? most : 1 + std::min(most - 1, idle);
}

} // namespace qn
