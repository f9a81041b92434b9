// The base of every symbol manager of a recognition page: an owned, ordered
// list of records (stave and rectangle in page pixels, derived records add
// their own fields), ordered stave by stave, written into the score builder
// stave by stave, erased from the page image and asked for overlaps.  The
// trash, guitar-frame and text managers are the base with Manage and the
// writing of a symbol emptied.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "vireo/Geometry.h"

#include <memory>
#include <vector>

namespace qn {

class CLocPage;
class CLocRemover;
class CLocScoreCreator;

class CLocMgr
{
public:
    struct TLocMgrData
    {
        TLocMgrData() = default;
        TLocMgrData(int s, const CRect& r) : stave(s), rect(r) {}
        virtual ~TLocMgrData() = default;
        int stave = 0;
        CRect rect{0, 0, 0, 0};
    };

    explicit CLocMgr(CLocPage* page);
    virtual ~CLocMgr() = default;
    CLocMgr(const CLocMgr&) = delete;
    CLocMgr& operator=(const CLocMgr&) = delete;

    // Stave ascending, within a stave the right-most first.
    virtual int SortCompareSymbols(int a, int b);
    virtual void SortSwapSymbols(int a, int b);
    virtual int GetSymbolCount() const;
    virtual void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot);
    virtual void Clear();
    virtual void Manage();
    virtual void InsertToEMF(CLocScoreCreator& creator, int slot);
    virtual void RemoveFromImage(CLocRemover& remover);
    virtual int MaxIntersectionArea(const vireo::Rect& r) const;

    void Sort();
    // Record i; others raise CLocExc_BadNum.
    TLocMgrData* GetSymbol(int i);
    const TLocMgrData* GetSymbol(int i) const;
    // Removes record i keeping the order; returns the new count.
    int RemoveSymbol(int i);
    // Whether the best-overlapping symbol covers at least threshold
    // thousandths of r.
    bool IsSymbol(const vireo::Rect& r, int threshold) const;
    // Appends a plain record; returns its index.
    int AddSymbol(int stave, const CRect& r);

    CLocPage* GetLocPage() const { return m_pLocPage; }

protected:
    int Append(std::unique_ptr<TLocMgrData> record);
    std::vector<std::unique_ptr<TLocMgrData>> m_symbols;
    CLocPage* m_pLocPage;
};

// Managers that keep rectangles only.
class CLocMgrPlain : public CLocMgr
{
public:
    using CLocMgr::CLocMgr;
    void Manage() override {}
    void InsertSymbolToEMF(int, CLocScoreCreator&, int) override {}
};

class CLocMgrTrash : public CLocMgrPlain
{
public:
    using CLocMgrPlain::CLocMgrPlain;
};

class CLocMgrGuitar : public CLocMgrPlain
{
public:
    using CLocMgrPlain::CLocMgrPlain;
};

class CLocMgrText : public CLocMgrPlain
{
public:
    using CLocMgrPlain::CLocMgrPlain;
};

} // namespace qn
