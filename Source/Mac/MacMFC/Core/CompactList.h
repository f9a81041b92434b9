// A list of small plain values (indices, pointers) that takes one pointer
// in its owner: its count, room and values share one heap block, made with
// the first value.  Like a vector it keeps its room when emptied (release()
// lets go of it).  Meant for members that most of many objects leave
// empty, where a std::vector would take three pointers in each.
//
// With a Tag type the block also holds one pointer the owner needs only
// where it has values (the pool its indices belong to, say): set_tag()
// makes the block when there is none, and the tag stays with the block
// through clear() and new values, until release().
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <vector>

namespace qn {

template <typename T, typename Tag = void>
class CCompactList
{
    static_assert(std::is_trivially_copyable<T>::value, "the values are moved as bytes");
    static_assert(alignof(T) <= 8, "the values follow an 8-byte head");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    CCompactList() = default;
    CCompactList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    CCompactList(const CCompactList& other) { CopyFrom(other); }
    CCompactList(CCompactList&& other) noexcept : m_head(other.m_head) { other.m_head = nullptr; }
    CCompactList& operator=(const CCompactList& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    CCompactList& operator=(CCompactList&& other) noexcept
    {
        if (this != &other) {
            Free();
            m_head = other.m_head;
            other.m_head = nullptr;
        }
        return *this;
    }
    ~CCompactList() { Free(); }

    size_type size() const { return m_head != nullptr ? m_head->size : 0; }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return m_head != nullptr ? m_head->capacity : 0; }

    T* data() { return m_head != nullptr ? Values(m_head) : nullptr; }
    const T* data() const { return m_head != nullptr ? Values(m_head) : nullptr; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void push_back(const T& value)
    {
        const T copy = value;  // the value may be one of the list's own
        Reserve(size() + 1);
        Values(m_head)[m_head->size++] = copy;
    }
    iterator insert(const_iterator where, const T& value)
    {
        const size_type at = static_cast<size_type>(where - begin());
        const T copy = value;
        Reserve(size() + 1);
        T* values = Values(m_head);
        std::memmove(values + at + 1, values + at, (m_head->size - at) * sizeof(T));
        values[at] = copy;
        ++m_head->size;
        return values + at;
    }
    iterator erase(const_iterator where) { return erase(where, where + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type from = static_cast<size_type>(first - begin());
        const size_type count = static_cast<size_type>(last - first);
        if (count == 0)
            return begin() + from;
        T* values = Values(m_head);
        std::memmove(values + from, values + from + count, (m_head->size - from - count) * sizeof(T));
        m_head->size -= static_cast<std::uint32_t>(count);
        return values + from;
    }
    void pop_back() { erase(end() - 1); }
    // Empties the list; its room stays for the next values.
    void clear()
    {
        if (m_head != nullptr)
            m_head->size = 0;
    }
    // Empties the list and lets go of its room (and tag).
    void release() { Free(); }
    // Replaces the values; a tag stays as it was.
    template <typename It>
    void assign(It first, It last)
    {
        const std::vector<T> values(first, last);
        Tag* const kept = tag();
        Free();
        if (!values.empty()) {
            Reserve(values.size());
            std::memcpy(Values(m_head), values.data(), values.size() * sizeof(T));
            m_head->size = static_cast<std::uint32_t>(values.size());
        }
        if constexpr (kTagged) {
            if (kept != nullptr)
                set_tag(kept);
        }
    }

    // The tag (null while there is no block).
    Tag* tag() const
    {
        if constexpr (kTagged)
            return m_head != nullptr ? m_head->tag : nullptr;
        else
            return nullptr;
    }
    void set_tag(Tag* value)
    {
        static_assert(kTagged, "a list without a Tag type holds no tag");
        if constexpr (kTagged) {
            if (m_head == nullptr) {
                if (value == nullptr)
                    return;
                MakeHead(0);
            }
            m_head->tag = value;
        }
    }

    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
    bool operator==(const CCompactList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    bool operator!=(const CCompactList& other) const { return !(*this == other); }
    friend bool operator==(const CCompactList& list, const std::vector<T>& values)
    {
        return std::equal(list.begin(), list.end(), values.begin(), values.end());
    }
    friend bool operator==(const std::vector<T>& values, const CCompactList& list) { return list == values; }

private:
    static constexpr bool kTagged = !std::is_void<Tag>::value;

    struct Counts
    {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    template <typename Pointee>
    struct TaggedCounts : Counts
    {
        Pointee* tag;
    };
    using Head = std::conditional_t<kTagged, TaggedCounts<Tag>, Counts>;
    static_assert(sizeof(Head) == (kTagged ? 16 : 8), "the values start 8 or 16 bytes in");

    static T* Values(Head* head) { return reinterpret_cast<T*>(head + 1); }
    static const T* Values(const Head* head) { return reinterpret_cast<const T*>(head + 1); }

    // A new block of `room` values in place of the one held (whose values
    // and tag it takes).
    void MakeHead(size_type room)
    {
        auto* head = static_cast<Head*>(::operator new(sizeof(Head) + room * sizeof(T)));
        head->size = 0;
        head->capacity = static_cast<std::uint32_t>(room);
        if constexpr (kTagged)
            head->tag = nullptr;
        if (m_head != nullptr) {
            std::memcpy(Values(head), Values(m_head), m_head->size * sizeof(T));
            head->size = m_head->size;
            if constexpr (kTagged)
                head->tag = m_head->tag;
            ::operator delete(m_head);
        }
        m_head = head;
    }
    void Reserve(size_type count)
    {
        if (count <= capacity())
            return;
        // Room grows as a vector's does, from a single value.
        MakeHead(std::max<size_type>(count, 2 * capacity()));
    }
    void CopyFrom(const CCompactList& other)
    {
        assign(other.begin(), other.end());
        if constexpr (kTagged) {
            if (other.tag() != nullptr)
                set_tag(other.tag());
            else if (m_head != nullptr)
                m_head->tag = nullptr;
        }
    }
    void Free()
    {
        ::operator delete(m_head);
        m_head = nullptr;
    }

    Head* m_head = nullptr;
};

} // namespace qn
