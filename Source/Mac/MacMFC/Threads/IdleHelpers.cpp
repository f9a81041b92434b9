#include "Mac/MacMFC/Threads/IdleHelpers.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>

namespace qn {

namespace {

thread_local CIdleHelpers* t_helpers = nullptr;
// Set while the thread runs an item: a spread inside an item runs alone.
thread_local bool t_inItem = false;

struct InItem
{
    bool previous = t_inItem;
    InItem() { t_inItem = true; }
    ~InItem() { t_inItem = previous; }
};

} // namespace

struct CIdleHelpers::Spread
{
    Spread(int n, const std::function<void(int, int)>& fn) : count(n), each(fn) {}

    const int count;
    const std::function<void(int, int)>& each;
    std::atomic<int> next{0};
    // Under the helpers' lock: the next helper's slot and the helpers at
    // work on the spread.
    int nextSlot = 1;
    int helpers = 0;
    std::mutex errorLock;
    int errorItem = INT_MAX;
    std::exception_ptr error;

    bool HasItems() const { return next.load() < count; }
    // Takes items until none is left.
    void Work(int slot)
    {
        const InItem inItem;
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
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

CIdleHelpers::CIdleHelpers(int jobThreads) : m_threads(std::max(jobThreads, 1)), m_working(std::max(jobThreads, 0)) {}

CIdleHelpers::~CIdleHelpers() = default;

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
        const auto open = std::find_if(m_open.begin(), m_open.end(), [](const Spread* s) { return s->HasItems(); });
        if (open != m_open.end()) {
            Spread& spread = **open;
            ++spread.helpers;
            const int slot = spread.nextSlot++;
            --m_idle;
            lock.unlock();
            spread.Work(slot);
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
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_idle > 0) {
            m_open.push_back(&spread);
            m_changed.notify_all();
        }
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

int SpreadSlots()
{
    return t_inItem || t_helpers == nullptr ? 1 : t_helpers->ThreadCount();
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

} // namespace qn
