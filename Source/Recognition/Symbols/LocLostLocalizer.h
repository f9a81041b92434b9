// The objects of a page that no earlier pass claimed: the stave areas and
// the areas between the staves are cut into candidate rectangles by their
// column and row profiles, and recognizers are tried on each candidate.
// So far the least of it: the localization and the whole-note step of the
// recognition; the other recognizers of the step record their call.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CEmfWholeNote;
class CLocWholeNote;
class CLocPage;
class CProgressInterface;
class CRLE;
class CStaffCuts;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;

class CLocLostLocalizer
{
public:
    // Bits of the pass mask.
    enum : int32_t
    {
        kStaveAreas = 0x1,
        kOuterAreas = 0x2,
        kRests = 0x4,
        kWholeNotes = 0x8,
        kArpeggios = 0x10,
        kDynamics = 0x40,
        kMeasureRepeats = 0x80,
        kJoin = 0x4000
    };

    CLocLostLocalizer(CRLE* rle, CStaffCuts* cuts, const RECOGNIZED_PAGE_INFO* info, const PageDescr* pageDescr,
                      CLocPage* page, CEmfWholeNote* wholeNotes);
    ~CLocLostLocalizer();
    CLocLostLocalizer(const CLocLostLocalizer&) = delete;
    CLocLostLocalizer& operator=(const CLocLostLocalizer&) = delete;

    int32_t GetMask() const { return m_nMask; }
    void SetMask(int32_t mask) { m_nMask = mask; }
    void ClearMaskBits(int32_t bits) { m_nMask &= ~bits; }

    // Localization, then recognition of the candidates.
    void StartRecognition(CProgressInterface* progress);
    // Localization only; the candidates into found.
    void LocalizeAndFill(std::vector<vireo::Rect>& found);
    // The candidates left (x = left, y = top, width and height one more than
    // right - left and bottom - top), in list order.
    void FillWithFoundRects(std::vector<vireo::Rect>& found) const;

    // --- The steps, open for tests ----------------------------------------------
    void StartLocalization();
    void LocalizeInRect(const QNRECT& area, int window);
    void AddToSimilarRect(const QNRECT& r);
    static bool CheckForRectCollision(const QNRECT& a, const QNRECT& b);
    // The stave nearest the rectangle's centre.
    int FindNearestStave(const QNRECT& r) const;
    const std::vector<QNRECT>& GetCandidates() const { return m_rects; }

private:
    void LocalizeInRectSt2(const QNRECT& r);
    void LocalizeInRectSt3(const QNRECT& r);
    void LocalizeInRectSt4(const QNRECT& r);
    // Bands of rows holding black pixels; each to stage 3 (or the list).
    void RowBands(const QNRECT& r, bool last);
    bool Merge(const QNRECT& r);
    void CallRecognize();
    bool RecognizeInRect(QNRECT& r);
    void RemoveAt(size_t i);

    CRLE* m_pRLE;
    CStaffCuts* m_pStaffCuts;
    const RECOGNIZED_PAGE_INFO* m_pInfo;
    const PageDescr* m_pPageDescr;
    CLocPage* m_pPage;
    CEmfWholeNote* m_pWholeNotes;
    int32_t m_nMask = -1;
    std::vector<QNRECT> m_rects;
    std::vector<bool> m_marked;
    // The whole-note localizer of one recognition (its statistics last the page).
    std::unique_ptr<CLocWholeNote> m_pWholeNote;
};

} // namespace qn
