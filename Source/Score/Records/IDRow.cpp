#include "Score/Records/IDRow.h"

#include <algorithm>

namespace qn {

CIDRow::CIDRow(const CIDRow& other)
{
    Reserve(other.m_size);
    std::copy(other.begin(), other.end(), data());
    m_size = other.m_size;
}

CIDRow::CIDRow(CIDRow&& other) noexcept
{
    Steal(other);
}

CIDRow& CIDRow::operator=(const CIDRow& other)
{
    if (this != &other) {
        m_size = 0;
        Reserve(other.m_size);
        std::copy(other.begin(), other.end(), data());
        m_size = other.m_size;
    }
    return *this;
}

CIDRow& CIDRow::operator=(CIDRow&& other) noexcept
{
    if (this != &other) {
        Release();
        Steal(other);
    }
    return *this;
}

void CIDRow::Steal(CIDRow& other) noexcept
{
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    if (other.OnHeap()) {
        m_heap = other.m_heap;
        other.m_capacity = kInline;
    } else {
        std::copy(other.m_inline, other.m_inline + other.m_size, m_inline);
    }
    other.m_size = 0;
}

CIDRow::~CIDRow()
{
    Release();
}

void CIDRow::Release()
{
    if (OnHeap())
        delete[] m_heap;
    m_capacity = kInline;
}

void CIDRow::Reserve(std::size_t count)
{
    if (count <= m_capacity)
        return;
    const std::size_t capacity = std::max<std::size_t>(count, 2 * static_cast<std::size_t>(m_capacity));
    auto* heap = new unsigned[capacity];
    std::copy(begin(), end(), heap);
    Release();
    m_heap = heap;
    m_capacity = static_cast<std::uint32_t>(capacity);
}

void CIDRow::resize(std::size_t count, unsigned fill)
{
    Reserve(count);
    if (count > m_size)
        std::fill(data() + m_size, data() + count, fill);
    m_size = static_cast<std::uint32_t>(count);
}

void CIDRow::assign(std::size_t count, unsigned value)
{
    m_size = 0;
    resize(count, value);
}

void CIDRow::push_back(unsigned id)
{
    Reserve(static_cast<std::size_t>(m_size) + 1);
    data()[m_size++] = id;
}

} // namespace qn
