#include "Score/Records/PendingRows.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qn {

namespace {

std::atomic<std::size_t> sBlocksHeld{0};
std::atomic<std::size_t> sRoomsCarved{0};

} // namespace

// The blocks of one arena.  Carved from on the thread that opened it only;
// the count of holders (the open arena itself and each room carved) is the
// one thing other threads touch, and the last holder to go frees the store.
class CPendingRowsStore
{
public:
    CPendingRowsStore() = default;
    CPendingRowsStore(const CPendingRowsStore&) = delete;
    CPendingRowsStore& operator=(const CPendingRowsStore&) = delete;
    ~CPendingRowsStore() { sBlocksHeld.fetch_sub(m_blocks.size(), std::memory_order_relaxed); }

    // Room of `bytes` (a multiple of the rows' alignment).
    void* Carve(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_end - m_next) < bytes) {
            const std::size_t size = std::max(kBlockBytes, bytes);
            m_blocks.emplace_back(new char[size]);
            sBlocksHeld.fetch_add(1, std::memory_order_relaxed);
            m_next = m_blocks.back().get();
            m_end = m_next + size;
        }
        char* room = m_next;
        m_next += bytes;
        m_holders.fetch_add(1, std::memory_order_relaxed);
        sRoomsCarved.fetch_add(1, std::memory_order_relaxed);
        return room;
    }
    void Hold() { m_holders.fetch_add(1, std::memory_order_relaxed); }
    // Lets go of one holder; the last one frees the store.
    void Release()
    {
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    // A row is 32 bytes: a block holds the rows of some thousand objects.
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    static_assert(kBlockBytes % alignof(CIDRow) == 0 && sizeof(CIDRow) % alignof(CIDRow) == 0,
                  "rooms carved one after another stay aligned");

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::atomic<std::size_t> m_holders{0};
};

namespace {

thread_local CPendingRowsStore* tArena = nullptr;

} // namespace

CPendingRowsArena::CPendingRowsArena() : m_store(new CPendingRowsStore), m_outer(tArena)
{
    m_store->Hold();
    tArena = m_store;
}

CPendingRowsArena::~CPendingRowsArena()
{
    tArena = m_outer;
    m_store->Release();
}

std::size_t CPendingRowsArena::BlocksHeld()
{
    return sBlocksHeld.load(std::memory_order_relaxed);
}

std::size_t CPendingRowsArena::RoomsCarved()
{
    return sRoomsCarved.load(std::memory_order_relaxed);
}

CPendingRows::CPendingRows(const CPendingRows& other)
{
    *this = other;
}

CPendingRows::CPendingRows(CPendingRows&& other) noexcept : m_head(std::exchange(other.m_head, nullptr)) {}

CPendingRows& CPendingRows::operator=(const CPendingRows& other)
{
    if (this == &other)
        return *this;
    clear();
    const std::size_t count = other.size();
    if (count == 0)
        return *this;
    if (count > Capacity())
        Reallocate(count);
    CIDRow* rows = Rows();
    for (std::size_t i = 0; i < count; ++i)
        new (rows + i) CIDRow(other[i]);
    m_head->size = static_cast<std::uint32_t>(count);
    return *this;
}

CPendingRows& CPendingRows::operator=(CPendingRows&& other) noexcept
{
    if (this != &other) {
        release();
        m_head = std::exchange(other.m_head, nullptr);
    }
    return *this;
}

void CPendingRows::resize(std::size_t count)
{
    const std::size_t size = this->size();
    if (count == size)
        return;
    if (count > Capacity())
        Reallocate(std::max<std::size_t>(count, 2 * Capacity()));
    CIDRow* rows = Rows();
    for (std::size_t i = size; i < count; ++i)
        new (rows + i) CIDRow();
    for (std::size_t i = count; i < size; ++i)
        rows[i].~CIDRow();
    m_head->size = static_cast<std::uint32_t>(count);
}

void CPendingRows::clear()
{
    resize(0);
}

void CPendingRows::release()
{
    if (m_head == nullptr)
        return;
    clear();
    if (m_head->store != nullptr)
        m_head->store->Release();
    else
        ::operator delete(m_head);
    m_head = nullptr;
}

void CPendingRows::Reallocate(std::size_t count)
{
    static_assert(sizeof(Head) % alignof(CIDRow) == 0, "the rows follow the head aligned");
    const std::size_t bytes = sizeof(Head) + count * sizeof(CIDRow);
    CPendingRowsStore* store = tArena;
    auto* head = static_cast<Head*>(store != nullptr ? store->Carve(bytes) : ::operator new(bytes));
    head->size = 0;
    head->capacity = static_cast<std::uint32_t>(count);
    head->store = store;
    auto* rows = reinterpret_cast<CIDRow*>(head + 1);
    const std::size_t size = this->size();
    CIDRow* old = Rows();
    for (std::size_t i = 0; i < size; ++i) {
        new (rows + i) CIDRow(std::move(old[i]));
        old[i].~CIDRow();
    }
    if (m_head != nullptr) {
        m_head->size = 0;
        release();
    }
    m_head = head;
    m_head->size = static_cast<std::uint32_t>(size);
}

} // namespace qn
