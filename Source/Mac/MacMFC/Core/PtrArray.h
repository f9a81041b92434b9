// Growable array of untyped pointers.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

namespace qn {

// New slots hold null.  The array never deletes what its elements point to.
//
// Caller errors that cost nothing to catch are ignored: a negative size,
// a negative index for SetAtGrow and InsertAt, and RemoveAt outside the
// array (a count past the end stops there).  GetAt, SetAt, ElementAt and
// operator[] do not check their index.
class CPtrArray : public CObject
{
    DECLARE_DYNAMIC(CPtrArray)

public:
    CPtrArray() = default;
    ~CPtrArray() override;

    CPtrArray(const CPtrArray&) = delete;
    CPtrArray& operator=(const CPtrArray&) = delete;

    int GetSize() const noexcept { return m_nSize; }
    int GetCount() const noexcept { return m_nSize; }
    int GetUpperBound() const noexcept { return m_nSize - 1; }
    bool IsEmpty() const noexcept { return m_nSize == 0; }
    int GetAllocSize() const noexcept { return m_nMaxSize; }
    int GetGrowBy() const noexcept { return m_nGrowBy; }

    // A grow-by of 0 or more is stored first (0: automatic, see
    // ArrayGrowStep).  Size 0 frees the storage; the first storage holds
    // exactly nNewSize slots.
    void SetSize(int nNewSize, int nGrowBy = -1);
    // Shrinks the storage to the size (none for an empty array).
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    void* GetAt(int nIndex) const noexcept { return m_pData[nIndex]; }
    void SetAt(int nIndex, void* newElement) noexcept { m_pData[nIndex] = newElement; }
    void*& ElementAt(int nIndex) noexcept { return m_pData[nIndex]; }
    void* operator[](int nIndex) const noexcept { return m_pData[nIndex]; }
    void*& operator[](int nIndex) noexcept { return m_pData[nIndex]; }
    const void** GetData() const noexcept { return const_cast<const void**>(m_pData); }
    void** GetData() noexcept { return m_pData; }

    void SetAtGrow(int nIndex, void* newElement);
    int Add(void* newElement)
    {
        const int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    // Returns the old size.
    int Append(const CPtrArray& src);
    void Copy(const CPtrArray& src);

    // Below the size the later elements move up; at or past the end the
    // array grows to nIndex + nCount, the slots in between null.
    void InsertAt(int nIndex, void* newElement, int nCount = 1);
    // The other array may be this one: its elements as they were are inserted.
    void InsertAt(int nStartIndex, const CPtrArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    void Reallocate(int nNewMax);
    void OpenGap(int nIndex, int nCount);

    void** m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

} // namespace qn
