// The stick finder: the vertical black strokes of a stave's measures, the
// candidates for note stems.  The page runs two finders over every measure
// of a stave: the narrow one's sticks become the stave's recognition stems,
// the wide one's the stave's thick-stick rectangles.  Sticks that run into a
// clef, a fret diagram, a dynamic or a pedal mark are cut or dropped; a stick
// belongs to the stave it lies nearest to; pieces of one stroke are merged.
// Allocates nothing: the list is a fixed array, projections go into the
// page's trace buffers.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"

#include <cstdint>

namespace qn {

class CRLE;
class CStaffCuts;
class CLocPage;
class CLocMgr;
class CLocStaveParams;
struct StaveDescr;

class CLocStick
{
public:
    static constexpr int kMaxSticks = 1000;

    // extraWidth: what this finder's width bound adds to the narrow bound
    // (0 for the narrow finder, 2 for the wide one).
    CLocStick(CRLE* rle, CStaffCuts* cuts, CLocPage* page, int extraWidth = 0);

    void Clear();
    void SetNewStave(int16_t stave);
    void SetManagers(const CLocMgr* guitar, const CLocMgr* clef)
    {
        m_pMgrGuitar = guitar;
        m_pMgrClef = clef;
    }

    // The narrow finder's width bound of a stave whose staff lines hold
    // `thickness` black pixels in one column; the wide finder adds 2.
    static int DefaultMaxWidth(int thickness);
    // This finder's width bound for a stave.
    int MaxWidthFor(int thickness) const { return DefaultMaxWidth(thickness) + m_nExtraWidth; }

    // Searches rectangles 1, 2 and 3 of rects for the current stave of the
    // triple (previous, current, next; the outer two may be null).  The
    // trace buffers must hold a page width each.  maxWidth -1: the default.
    bool FindSticks(const StaveDescr* const triple[3], short** traceBuffers, QNRECT* rects, int maxWidth);
    // The same over one rectangle with the stave of the parameters.
    bool FindSticks(const CRect& rect, CLocStaveParams& params, int maxWidth);
    bool FindSticksInRect(const QNRECT* rect);
    bool JoinSticks();

    bool IsGrowing(int16_t column, int16_t width) const;
    // 1 and the gap in top, bottom when row top lies in a white run longer
    // than the largest gap; 0 and the line otherwise.
    int FindBlackVerticalLine(int16_t x, int16_t& top, int16_t& bottom) const;
    bool FindStickHeight(QNRECT& stick) const;
    bool FindStickWidth(QNRECT& stick) const;
    bool IsStickFromThisStave(const QNRECT& stick) const;
    bool RemoveGuitar(QNRECT& stick) const;
    bool RemoveClef(QNRECT& stick) const;
    bool InsertStick(const QNRECT& stick);
    bool CompareRectangle(QNRECT* stored, const QNRECT* added, int16_t index);
    static bool IsRectInside(const QNRECT& a, const QNRECT& b);
    bool IsGuitar(const QNRECT& stick) const;

    int16_t GetNumSticks() const { return m_nNumSticks; }
    const QNRECT& GetStick(int i) const { return m_aSticks[i]; }

    int16_t m_nStave = 0;
    int16_t m_nRiseWindow = 1;
    int16_t m_nMinProjection = 0;
    int16_t m_nMaxGap = 0;
    int16_t m_nProbeColumns = 2;
    int16_t m_nMaxWidth = 0;
    int16_t m_nNumSticks = 0;
    QNRECT m_aSticks[kMaxSticks];

private:
    bool Cut(QNRECT& stick, const CLocMgr* manager) const;
    // The first and last staff-line rows of a stave at column x.
    static bool LinesAt(const StaveDescr* s, int x, int& first, int& last);
    void Setup(int maxWidth);
    void Scan(const QNRECT* rect);

    CRLE* m_pRLE;
    CStaffCuts* m_pStaffCuts;
    const CLocMgr* m_pMgrGuitar = nullptr;
    const CLocMgr* m_pMgrClef = nullptr;
    short* m_pProjection = nullptr;
    short* m_pWidthProjection = nullptr;
    int m_nBufferLength = 0;
    const StaveDescr* m_pPrevStave = nullptr;
    const StaveDescr* m_pStave = nullptr;
    const StaveDescr* m_pNextStave = nullptr;
    const QNRECT* m_aprcSearch[3] = {nullptr, nullptr, nullptr};
    CLocPage* m_pPage;
    int m_nExtraWidth;
};

} // namespace qn
