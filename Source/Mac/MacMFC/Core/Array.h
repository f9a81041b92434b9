// The framework's growable array template, the growth rule that all its
// arrays share, and the fixed-capacity array of the recognition code.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/IO/Archive.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace qn {

// How many slots an array adds when it must reallocate: its own grow-by, or
// for a grow-by of 0 an eighth of its size, at least 4 and at most 1024.
constexpr int ArrayGrowStep(int nGrowBy, int nSize) noexcept
{
    if (nGrowBy != 0)
        return nGrowBy;
    if (nSize < 32)
        return 4;
    if (nSize > 8199)
        return 1024;
    return nSize / 8;
}

// Growable array of TYPE values passed as ARG_TYPE.  New elements are
// zero-filled, then default-constructed; the storage grows by the shared
// growth rule and is kept until SetSize(0), FreeExtra or destruction.
//
// Caller errors that cost nothing to catch are ignored: a negative size,
// a negative index for SetAtGrow and InsertAt, and RemoveAt outside the
// array (a count past the end stops there).  GetAt, SetAt, ElementAt and
// operator[] do not check their index.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
    static_assert(alignof(TYPE) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned array elements");

public:
    CArray() = default;
    ~CArray() override { SetSize(0); }

    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const noexcept { return m_nSize; }
    int GetCount() const noexcept { return m_nSize; }
    int GetUpperBound() const noexcept { return m_nSize - 1; }
    bool IsEmpty() const noexcept { return m_nSize == 0; }
    int GetAllocSize() const noexcept { return m_nMaxSize; }
    int GetGrowBy() const noexcept { return m_nGrowBy; }

    // A grow-by of 0 or more is stored first (0: automatic).  Size 0 frees
    // the storage; the first storage holds exactly nNewSize elements.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(int nIndex) const noexcept { return m_pData[nIndex]; }
    TYPE& GetAt(int nIndex) noexcept { return m_pData[nIndex]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[nIndex] = newElement; }
    TYPE& ElementAt(int nIndex) noexcept { return m_pData[nIndex]; }
    const TYPE& ElementAt(int nIndex) const noexcept { return m_pData[nIndex]; }
    const TYPE& operator[](int nIndex) const noexcept { return m_pData[nIndex]; }
    TYPE& operator[](int nIndex) noexcept { return m_pData[nIndex]; }
    const TYPE* GetData() const noexcept { return m_pData; }
    TYPE* GetData() noexcept { return m_pData; }

    // The new element may be one of this array's own: it is copied before
    // the storage moves.
    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement);
    // Returns the old size.
    int Append(const CArray& src);
    void Copy(const CArray& src);

    // Below the size the later elements move up; at or past the end the
    // array grows to nIndex + nCount first.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

    // Only the element count is transferred; loading sets the size to it.
    void Serialize(CArchive& ar) override;

protected:
    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;

private:
    static TYPE* Allocate(int nCount)
    {
        return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(nCount)));
    }
    static void Construct(TYPE* pElements, int nCount);
    void Reallocate(int nNewMax);
    void OpenGap(int nIndex, int nCount);
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Construct(TYPE* pElements, int nCount)
{
    if (nCount <= 0)
        return;
    std::memset(static_cast<void*>(pElements), 0, sizeof(TYPE) * static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        ::new (static_cast<void*>(pElements + i)) TYPE;
}

// Storage for exactly nNewMax elements (none for 0); the elements move over.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(int nNewMax)
{
    TYPE* pNewData = nNewMax > 0 ? Allocate(nNewMax) : nullptr;
    if (m_nSize > 0) {
        std::uninitialized_move(m_pData, m_pData + m_nSize, pNewData);
        std::destroy(m_pData, m_pData + m_nSize);
    }
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize < 0)
        return;
    if (nNewSize == 0) {
        std::destroy(m_pData, m_pData + m_nSize);
        ::operator delete(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (m_pData == nullptr) {
        m_pData = Allocate(nNewSize);
        Construct(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    if (nNewSize > m_nMaxSize)
        Reallocate(std::max(nNewSize, m_nMaxSize + ArrayGrowStep(m_nGrowBy, m_nSize)));
    if (nNewSize > m_nSize)
        Construct(m_pData + m_nSize, nNewSize - m_nSize);
    else
        std::destroy(m_pData + nNewSize, m_pData + m_nSize);
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        return;
    if (nIndex < m_nSize) {
        m_pData[nIndex] = newElement;
        return;
    }
    TYPE element(newElement);
    SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(element);
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const int nOldSize = m_nSize;
    const int nCount = src.m_nSize;
    SetSize(nOldSize + nCount);
    std::copy(src.m_pData, src.m_pData + nCount, m_pData + nOldSize);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (&src == this)
        return;
    SetSize(src.m_nSize);
    std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
}

// nCount fresh elements at nIndex.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::OpenGap(int nIndex, int nCount)
{
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
        return;
    }
    const int nOldSize = m_nSize;
    SetSize(nOldSize + nCount);
    std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0)
        return;
    const TYPE element(newElement);
    OpenGap(nIndex, nCount);
    std::fill(m_pData + nIndex, m_pData + nIndex + nCount, element);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == nullptr || pNewArray->m_nSize == 0 || nStartIndex < 0)
        return;
    if (pNewArray == this) {
        CArray original;
        original.Copy(*this);
        InsertAt(nStartIndex, &original);
        return;
    }
    OpenGap(nStartIndex, pNewArray->m_nSize);
    std::copy(pNewArray->m_pData, pNewArray->m_pData + pNewArray->m_nSize, m_pData + nStartIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nIndex >= m_nSize || nCount <= 0)
        return;
    nCount = std::min(nCount, m_nSize - nIndex);
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<unsigned long long>(m_nSize));
        return;
    }
    SetSize(static_cast<int>(ar.ReadCount()));
}

// Fixed-capacity array: N values followed by the count of those in use.  The
// recognition code reads both directly.
template <class T, int N>
struct Array
{
    static_assert(N > 0, "a fixed array holds at least one value");

    static constexpr int Capacity() noexcept { return N; }
    int Count() const noexcept { return count; }
    bool IsEmpty() const noexcept { return count == 0; }
    bool IsFull() const noexcept { return count >= N; }

    // Stores the value at the count and counts it; a full array refuses it
    // and returns false.
    bool Add(const T& value)
    {
        if (IsFull())
            return false;
        items[count++] = value;
        return true;
    }
    void Clear() noexcept { count = 0; }

    T& operator[](int nIndex) noexcept { return items[nIndex]; }
    const T& operator[](int nIndex) const noexcept { return items[nIndex]; }
    T* begin() noexcept { return items; }
    T* end() noexcept { return items + count; }
    const T* begin() const noexcept { return items; }
    const T* end() const noexcept { return items + count; }

    T items[N];
    int count = 0;
};

} // namespace qn
