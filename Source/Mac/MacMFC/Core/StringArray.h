// Growable array of owned strings.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

// The elements live in raw storage: when it grows, the strings move over
// without their text being copied.
class CStringArray : public CObject
{
    DECLARE_SERIAL(CStringArray)

public:
    CStringArray() = default;
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;
    ~CStringArray() override;

    int GetSize() const noexcept { return m_nSize; }
    int GetCount() const noexcept { return m_nSize; }
    int GetUpperBound() const noexcept { return m_nSize - 1; }
    bool IsEmpty() const noexcept { return m_nSize == 0; }
    int GetAllocSize() const noexcept { return m_nMaxSize; }
    int GetGrowBy() const noexcept { return m_nGrowBy; }

    // A grow-by of 0 grows automatically: by 4 below 32 strings, by 1024
    // above 8199, by an eighth of the size in between.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const CString& GetAt(int nIndex) const { return m_pData[nIndex]; }
    void SetAt(int nIndex, const char* newElement) { m_pData[nIndex] = newElement; }
    void SetAt(int nIndex, const CString& newElement) { m_pData[nIndex] = newElement; }
    CString& ElementAt(int nIndex) { return m_pData[nIndex]; }
    const CString& operator[](int nIndex) const { return m_pData[nIndex]; }
    CString& operator[](int nIndex) { return m_pData[nIndex]; }
    const CString* GetData() const noexcept { return m_pData; }
    CString* GetData() noexcept { return m_pData; }

    void SetAtGrow(int nIndex, const char* newElement);
    void SetAtGrow(int nIndex, const CString& newElement);
    int Add(const char* newElement);
    int Add(const CString& newElement);
    int Append(const CStringArray& src);
    void Copy(const CStringArray& src);

    void InsertAt(int nIndex, const char* newElement, int nCount = 1);
    void InsertAt(int nIndex, const CString& newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CStringArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    int GrowStep() const noexcept;
    void Reallocate(int nNewMax);
    void OpenGap(int nIndex, int nCount);

    CString* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

} // namespace qn
