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

    CIDRow* Carve(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(CIDRow);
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
        return reinterpret_cast<CIDRow*>(room);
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

CPendingRows::CPendingRows(CPendingRows&& other) noexcept
{
    Steal(other);
}

CPendingRows& CPendingRows::operator=(const CPendingRows& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.m_size > m_capacity)
        Reallocate(other.m_size);
    for (std::uint32_t i = 0; i < other.m_size; ++i)
        new (m_rows + i) CIDRow(other.m_rows[i]);
    m_size = other.m_size;
    return *this;
}

CPendingRows& CPendingRows::operator=(CPendingRows&& other) noexcept
{
    if (this != &other) {
        release();
        Steal(other);
    }
    return *this;
}

void CPendingRows::Steal(CPendingRows& other) noexcept
{
    m_rows = std::exchange(other.m_rows, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_store = std::exchange(other.m_store, nullptr);
}

void CPendingRows::resize(std::size_t count)
{
    if (count > m_capacity)
        Reallocate(std::max<std::size_t>(count, 2 * static_cast<std::size_t>(m_capacity)));
    for (std::size_t i = m_size; i < count; ++i)
        new (m_rows + i) CIDRow();
    for (std::size_t i = count; i < m_size; ++i)
        m_rows[i].~CIDRow();
    m_size = static_cast<std::uint32_t>(count);
}

void CPendingRows::clear()
{
    resize(0);
}

void CPendingRows::release()
{
    clear();
    if (m_store != nullptr)
        m_store->Release();
    else
        ::operator delete(m_rows);
    m_rows = nullptr;
    m_capacity = 0;
    m_store = nullptr;
}

void CPendingRows::Reallocate(std::size_t count)
{
    CPendingRowsStore* store = tArena;
    auto* rows = store != nullptr ? store->Carve(count) : static_cast<CIDRow*>(::operator new(count * sizeof(CIDRow)));
    for (std::uint32_t i = 0; i < m_size; ++i) {
        new (rows + i) CIDRow(std::move(m_rows[i]));
        m_rows[i].~CIDRow();
    }
    const std::uint32_t size = m_size;
    m_size = 0;
    release();
    m_rows = rows;
    m_size = size;
    m_capacity = static_cast<std::uint32_t>(count);
    m_store = store;
}

} // namespace qn
