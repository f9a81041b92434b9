// The measured quantities of one recognition stave that every localizer of
// the stave reads: its description, the page size, stave height, stem width,
// running averages of notehead widths and beam thickness, the line-blackness
// median, the trace buffers and the slope.  And the weighted fuzzy score of
// the classifiers (FeaturesCalculate).
#pragma once

#include "Mac/MacMFC/Core/VireoUtil.h"

#include <cstdint>

namespace qn {

struct StaveDescr;
struct StaveVCut;
struct TiffStruct;

// The line distance of a cut: its lines' spread over their gaps, the stave's
// own spacing when the cut has fewer than two lines.
int CutLineDistance(const StaveVCut& cut, const StaveDescr& stave);

class CLocStaveParams
{
public:
    static constexpr int kTraceBuffers = 11;

    void Clear();
    // Stores the description and page; raises CLocExc_BadStaveParamsCut for
    // a description with fewer than two cuts (after the widths are set).
    void Set(const StaveDescr* descr, const TiffStruct* tiff, int quarterWidth, int halfWidth,
             int linesProjectionMedian);

    // (left x, y of line 1) at cut 0 and (right x, y of line 1) at the last cut.
    CPoint GetTopLeft() const;
    CPoint GetTopRight() const;
    short* GetTrBuf(int n);
    // Buffer n when it holds at least `need` values (m_nTrBufLength, or the
    // page's longer side when that is 0); else CLocExc_BadStaveParamsTrBuf.
    short* GetTrBuf(int n, int need);
    // The line spacing of the description, 0 without one.
    int GetLineSpacing() const;
    // The line-thickness value of the description, 0 without one.
    int GetLineThickness() const;
    // The line count of the first cut, 0 without a description.
    int GetLineCount() const;

    void AddQuarterNoteWidth(int w);
    void AddHalfNoteWidth(int w);
    // k is how doubtful the measurement is; 4 and above add nothing.
    void AddBeamThickness(int t, int k);
    void SetBeamThickness(int t);

    void CorrectToTiff(CRect& r) const;
    void CorrectToTiff(QNRECT& r) const;

    // Mean line thickness in thousandths of the line distance.
    int CalculateStaffLinesRatio() const;
    bool AreStaffLinesThin() const { return CalculateStaffLinesRatio() < 110; }
    bool AreStaffLinesThick() const { return CalculateStaffLinesRatio() > 230; }

    void PageToStaveQNRect(QNRECT* r, QNRECT* area, int yOffset) const;
    void PageToStavePt(CPoint& pt, QNRECT* area, int yOffset) const;

    int32_t m_bSet = 0;
    const StaveDescr* m_pStaveDescr = nullptr;
    const TiffStruct* m_pTiff = nullptr;
    int32_t m_nStaveHeight = 0;
    int32_t m_nStemWidth = 0;
    int32_t m_nQuarterNoteWidth = 0, m_nQuarterNoteCount = 0, m_nQuarterNoteSum = 0;
    int32_t m_nHalfNoteWidth = 0, m_nHalfNoteCount = 0, m_nHalfNoteSum = 0;
    int32_t m_nBeamThickness = 0, m_nBeamThicknessWeight = 0, m_nBeamThicknessSum = 0;
    int32_t m_nLinesProjectionMedian = 0;
    short** m_ppTrBuf = nullptr;
    int32_t m_nTrBufLength = 0;   // values per trace buffer; 0: the page's longer side
    double m_dSlope = 0.0;
};

// One feature of FeaturesCalculate; the last entry of a list is the result slot.
struct TFeatureRange
{
    double weight;
    double min;
    double max;
    double fullMin;
    double fullMax;
    double value;
    double membership;
};

// The weighted mean membership of the first n - 1 features, also stored
// into value and membership of entry n - 1.
double FeaturesCalculate(TFeatureRange* features, int n);

} // namespace qn
