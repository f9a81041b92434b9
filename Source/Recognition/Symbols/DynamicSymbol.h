// The dynamics marks of a recognition page: one manager per mark (p, pp,
// mp, mf, f, ff, fp, sf, sfz; pppp, ppp, fff and ffff are kept but never
// found), each holding the marks of its kind and judging a candidate by the
// distance of its moment invariants to the mark's reference and by tests of
// its letters' shapes.  The managers write their marks into the score
// builder as dynamics symbols.
#pragma once

#include "Recognition/Page/LocMgr.h"

#include <functional>
#include <initializer_list>

namespace qn {

class CLocDynamic;
class CRLE;
struct PageDescr;

// A symbol manager that keeps one record per place: a rectangle mostly
// covered by a held one is not added again.
class CSymbol : public CLocMgr
{
public:
    explicit CSymbol(CLocPage* page) : CLocMgr(page) {}
    void Init(const PageDescr* descr) { m_pageDescr = descr; }
    const PageDescr* GetPageDescr() const { return m_pageDescr; }
    // Appends (stave, rect) unless a held record covers 700 per mille of it;
    // whether it was appended.
    bool Add(int stave, const CRect& rect);
    // Whether a held record of the stave contains rect.
    bool IsSymbol(const CRect& rect, int stave) const;
    // The distance of the candidate's invariants (each times 1000) to the
    // reference.
    double Distance(const int invariants[6]) const;

    int GetId() const { return m_id; }
    int GetLimit() const { return m_limit; }

    // The index of the first held record that meets rect (touching edges
    // count), on any stave, -1 for none; rect becomes its rectangle.
    int FindMeeting(CRect& rect) const;

protected:
    // A manager of the mark with the identifier, its reference invariants
    // and its distance limit.
    CSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit);
    // Sorts the records and hands each to `write` with its stave made
    // current in the builder first.
    void WriteEach(CLocScoreCreator& creator, int slot, const std::function<void(const CRect&)>& write);

    // The line distance of the stave, 0 when unknown.
    int LineDistance(int stave) const;
    const CRLE* Rle() const;
    // Distance within the limit, truncated; else -1.
    int Accept(double distance) const;

    const PageDescr* m_pageDescr = nullptr;
    int m_id = 0;
    int m_reference[6] = {0, 0, 0, 0, 0, 0};
    int m_limit = 20;
};

class CDynamicSymbol : public CSymbol
{
public:
    // The score's dynamics kind of a mark identifier.
    static int DynaTypeOf(int id);

    CDynamicSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit);

    // Whether a held mark meets rect (touching edges count), on any stave;
    // rect becomes the mark's rectangle.
    bool IsDynamicSymbol(CRect& rect) const;
    // The index of that mark, -1 for none.
    int FindDynamicSymbol(CRect& rect) const;
    void InsertToEMF(CLocScoreCreator& creator, int slot) override;
    // The candidate's distance to this mark, -1 when it is not one.
    virtual int Recognize(CRect& rect, int stave, CLocDynamic* classifier);

    // --- Letter shapes (DynamicShapes.cpp) --------------------------------
    // A lower-case p: stem on the left, closed bowl on the right.
    bool P(CRect& rect, int stave) const;
    // The first p of pp: rect cut at the gap before the second.
    bool FirstP(const CRect& rect, int stave) const;
    bool SecondP(const CRect& rect, int stave) const;
    // An m in the left half: three legs whose arches start at one height.
    bool FirstM(const CRect& rect, int stave) const;
    // An f in the right part, after an m or an s.
    bool SecondF(const CRect& rect, int stave) const;
};

#define QN_DYNAMIC_MARK(Name)                                                                   \
    class Name : public CDynamicSymbol                                                          \
    {                                                                                           \
    public:                                                                                     \
        explicit Name(CLocPage* page);                                                          \
        int Recognize(CRect& rect, int stave, CLocDynamic* classifier) override;                \
    };

QN_DYNAMIC_MARK(CDynamicPP)
QN_DYNAMIC_MARK(CDynamicP)
QN_DYNAMIC_MARK(CDynamicMP)
QN_DYNAMIC_MARK(CDynamicFP)
QN_DYNAMIC_MARK(CDynamicMF)
QN_DYNAMIC_MARK(CDynamicF)
QN_DYNAMIC_MARK(CDynamicFF)
QN_DYNAMIC_MARK(CDynamicSF)
QN_DYNAMIC_MARK(CDynamicSFZ)
#undef QN_DYNAMIC_MARK

// The marks that are kept but never recognized.
#define QN_DYNAMIC_UNUSED(Name)                                                    \
    class Name : public CDynamicSymbol                                             \
    {                                                                              \
    public:                                                                        \
        explicit Name(CLocPage* page) : CDynamicSymbol(page, 0, {}, 20) {}         \
    };

QN_DYNAMIC_UNUSED(CDynamicPPPP)
QN_DYNAMIC_UNUSED(CDynamicPPP)
QN_DYNAMIC_UNUSED(CDynamicFFF)
QN_DYNAMIC_UNUSED(CDynamicFFFF)
#undef QN_DYNAMIC_UNUSED

} // namespace qn
