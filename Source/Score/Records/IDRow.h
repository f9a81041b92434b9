// A row of record identifiers that an object keeps while it is loaded (the
// objects its record names, to be connected once every record is read).
// Nearly every row holds a handful of identifiers: up to five are kept in
// the row itself, so loading a long score does not make one heap block per
// row; a longer row (a staff's measures) moves to the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qn {

class CIDRow
{
public:
    using value_type = unsigned;
    using iterator = unsigned*;
    using const_iterator = const unsigned*;

    CIDRow() = default;
    CIDRow(const CIDRow& other);
    CIDRow(CIDRow&& other) noexcept;
    CIDRow& operator=(const CIDRow& other);
    CIDRow& operator=(CIDRow&& other) noexcept;
    ~CIDRow();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    unsigned* data() { return OnHeap() ? m_heap : m_inline; }
    const unsigned* data() const { return OnHeap() ? m_heap : m_inline; }
    unsigned& operator[](std::size_t i) { return data()[i]; }
    unsigned operator[](std::size_t i) const { return data()[i]; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }

    // New identifiers take the fill value; a shorter row keeps its first ones.
    void resize(std::size_t count, unsigned fill = 0);
    void assign(std::size_t count, unsigned value);
    void push_back(unsigned id);
    void clear() { m_size = 0; }

private:
    static constexpr std::uint32_t kInline = 5;

    bool OnHeap() const { return m_capacity > kInline; }
    // Room for at least `count` identifiers, keeping those held.
    void Reserve(std::size_t count);
    void Release();
    // Takes over the other row's identifiers (its heap block, if any) and
    // leaves it empty; this row holds no heap block of its own.
    void Steal(CIDRow& other) noexcept;

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInline;
    union {
        unsigned m_inline[kInline];
        unsigned* m_heap;
    };
};

} // namespace qn
