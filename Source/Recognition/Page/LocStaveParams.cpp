#include "Recognition/Page/LocStaveParams.h"

#include "Recognition/Page/LocExc.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>

namespace qn {

int CutLineDistance(const StaveVCut& cut, const StaveDescr& stave)
{
    const int n = std::min<int>(cut.lineCount, kMaxCutLines);
    if (n < 2)
        return stave.lineSpacing;
    return (cut.lineY[n - 1] - cut.lineY[0]) / (n - 1);
}

void CLocStaveParams::Clear()
{
    m_bSet = 0;
    m_ppTrBuf = nullptr;
    m_nTrBufLength = 0;
    m_pStaveDescr = nullptr;
    m_pTiff = nullptr;
    m_nStemWidth = 0;
    m_nQuarterNoteWidth = m_nQuarterNoteCount = m_nQuarterNoteSum = 0;
    m_nHalfNoteWidth = m_nHalfNoteCount = m_nHalfNoteSum = 0;
    m_nBeamThickness = m_nBeamThicknessWeight = m_nBeamThicknessSum = 0;
}

void CLocStaveParams::Set(const StaveDescr* descr, const TiffStruct* tiff, int quarterWidth, int halfWidth,
                          int linesProjectionMedian)
{
    m_pStaveDescr = descr;
    m_pTiff = tiff;
    m_bSet = 1;
    const int cuts = descr != nullptr ? std::clamp<int>(descr->cutCount, 0, kMaxCuts) : 0;
    if (cuts >= 1) {
        const StaveVCut& mid = descr->cuts[cuts / 2];
        const int L = std::clamp<int>(mid.lineCount, 1, kMaxCutLines);
        m_nStaveHeight = mid.lineY[L - 1] - mid.lineY[0];
        if (L <= 3)
            m_nStaveHeight += 2 * CutLineDistance(mid, *descr);
    } else {
        m_nStaveHeight = 4 * quarterWidth;
    }
    const int c = descr != nullptr ? descr->lineThickness : 0;
    const int s = descr != nullptr ? descr->lineSpacing : 0;
    const int H = m_nStaveHeight;
    const int N = cuts >= 1 ? descr->cuts[0].lineCount : 0;
    int t, q;
    if (N >= 3) {
        t = std::max(c, (H + N) / (2 * N));
        q = (H + N - 1) / (2 * N - 2);
    } else {
        t = std::max(c, 2 * s / 5);
        q = (s + 1) / 2;
    }
    const int thickness = (q + (3 * t + 2) / 5 + 2) / 2;
    m_nBeamThickness = m_nBeamThicknessSum = thickness;
    m_nBeamThicknessWeight = 1;
    m_nQuarterNoteWidth = m_nQuarterNoteSum = quarterWidth;
    m_nQuarterNoteCount = 1;
    m_nHalfNoteWidth = m_nHalfNoteSum = halfWidth;
    m_nHalfNoteCount = 1;
    m_dSlope = 0.0;
    if (cuts < 2)
        throw CLocExc_BadStaveParamsCut();
    const CPoint l = GetTopLeft();
    const CPoint r = GetTopRight();
    if (r.x > l.x)
        m_dSlope = static_cast<double>(r.y - l.y) / static_cast<double>(r.x - l.x);
    m_nLinesProjectionMedian = linesProjectionMedian;
}

CPoint CLocStaveParams::GetTopLeft() const
{
    if (m_pStaveDescr == nullptr || m_pStaveDescr->cutCount < 2 || m_pStaveDescr->cutCount > kMaxCuts)
        throw CLocExc_BadStaveParamsCut();
    return CPoint(m_pStaveDescr->startX, m_pStaveDescr->cuts[0].lineY[0]);
}

CPoint CLocStaveParams::GetTopRight() const
{
    if (m_pStaveDescr == nullptr || m_pStaveDescr->cutCount < 2 || m_pStaveDescr->cutCount > kMaxCuts)
        throw CLocExc_BadStaveParamsCut();
    return CPoint(m_pStaveDescr->endX, m_pStaveDescr->cuts[m_pStaveDescr->cutCount - 1].lineY[0]);
}

short* CLocStaveParams::GetTrBuf(int n)
{
    if (m_ppTrBuf == nullptr)
        throw CLocExc_BadStaveParamsTrBuf();
    if (n < 0 || n >= kTraceBuffers)
        throw CLocExc_BadStaveParamsTrBufNum(n);
    return m_ppTrBuf[n];
}

short* CLocStaveParams::GetTrBuf(int n, int need)
{
    short* buffer = GetTrBuf(n);
    // The run's buffers are sized by the page's longer side: a profile down
    // a stem may run nearly the height of a portrait page.
    const int length = m_nTrBufLength > 0 ? m_nTrBufLength
                                          : (m_pTiff != nullptr ? std::max(m_pTiff->width, m_pTiff->height) : 0);
    if (buffer == nullptr || need > length)
        throw CLocExc_BadStaveParamsTrBuf();
    return buffer;
}

int CLocStaveParams::GetLineSpacing() const
{
    return m_pStaveDescr != nullptr ? m_pStaveDescr->lineSpacing : 0;
}

int CLocStaveParams::GetLineThickness() const
{
    return m_pStaveDescr != nullptr ? m_pStaveDescr->lineThickness : 0;
}

int CLocStaveParams::GetLineCount() const
{
    if (m_pStaveDescr == nullptr || m_pStaveDescr->cutCount < 1)
        return 0;
    return std::clamp<int>(m_pStaveDescr->cuts[0].lineCount, 0, kMaxCutLines);
}

void CLocStaveParams::AddQuarterNoteWidth(int w)
{
    ++m_nQuarterNoteCount;
    m_nQuarterNoteSum += w;
    m_nQuarterNoteWidth = (m_nQuarterNoteSum + m_nQuarterNoteCount / 2) / m_nQuarterNoteCount;
}

void CLocStaveParams::AddHalfNoteWidth(int w)
{
    ++m_nHalfNoteCount;
    m_nHalfNoteSum += w;
    m_nHalfNoteWidth = (m_nHalfNoteSum + m_nHalfNoteCount / 2) / m_nHalfNoteCount;
}

void CLocStaveParams::AddBeamThickness(int t, int k)
{
    if (k >= 4)
        return;
    const int w = 4 - k;
    m_nBeamThicknessWeight += w;
    m_nBeamThicknessSum += t * w;
    if (m_nBeamThicknessWeight > 0)
        m_nBeamThickness = (m_nBeamThicknessSum + m_nBeamThicknessWeight / 2) / m_nBeamThicknessWeight;
}

void CLocStaveParams::SetBeamThickness(int t)
{
    m_nBeamThickness = t;
    m_nBeamThicknessWeight = 1;
    m_nBeamThicknessSum = t;
}

namespace {
template <class T>
void Clamp(T& v, int limit)
{
    if (v < 0)
        v = 0;
    else if (v >= limit)
        v = static_cast<T>(limit - 1);
}
} // namespace

namespace {
template <class R>
void ClampRect(R& r, const TiffStruct* tiff)
{
    if (tiff == nullptr)
        return;
    Clamp(r.left, tiff->width);
    Clamp(r.right, tiff->width);
    Clamp(r.top, tiff->height);
    Clamp(r.bottom, tiff->height);
}
} // namespace

void CLocStaveParams::CorrectToTiff(CRect& r) const
{
    ClampRect(r, m_pTiff);
}

void CLocStaveParams::CorrectToTiff(QNRECT& r) const
{
    ClampRect(r, m_pTiff);
}

int CLocStaveParams::CalculateStaffLinesRatio() const
{
    if (m_pStaveDescr == nullptr)
        return 0;
    const int d = m_pStaveDescr->cuts[0].lineCount * m_pStaveDescr->lineSpacing;
    return d != 0 ? m_pStaveDescr->lineThickness * 1000 / d : 0;
}

void CLocStaveParams::PageToStaveQNRect(QNRECT* r, QNRECT* area, int yOffset) const
{
    if (r == nullptr)
        return;
    int dx, dy;
    if (area != nullptr) {
        dx = -area->left;
        dy = yOffset - area->top;
    } else {
        const CPoint tl = GetTopLeft();
        dx = -tl.x;
        dy = yOffset - tl.y;
    }
    r->left = static_cast<int16_t>(r->left + dx);
    r->right = static_cast<int16_t>(r->right + dx);
    r->top = static_cast<int16_t>(r->top + dy);
    r->bottom = static_cast<int16_t>(r->bottom + dy);
}

void CLocStaveParams::PageToStavePt(CPoint& pt, QNRECT* area, int yOffset) const
{
    if (area != nullptr) {
        pt.x -= area->left;
        pt.y += yOffset - area->top;
    } else {
        const CPoint tl = GetTopLeft();
        pt.x -= tl.x;
        pt.y += yOffset - tl.y;
    }
}

double FeaturesCalculate(TFeatureRange* features, int n)
{
    if (n <= 1) {
        if (n == 1)
            features[0].value = features[0].membership = 0.0;
        return 0.0;
    }
    double sum = 0.0, weights = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        TFeatureRange& f = features[i];
        const double x = f.value;
        double m;
        if (x < f.min || x > f.max)
            m = 0.0;
        else if (x >= f.fullMin && x <= f.fullMax)
            m = 1.0;
        else if (x < f.fullMin)
            m = f.fullMin - f.min < 1e-5 ? 0.5 : (x - f.min) / (f.fullMin - f.min);
        else
            m = f.max - f.fullMax < 1e-5 ? 0.5 : (f.max - x) / (f.max - f.fullMax);
        f.membership = m;
        sum += f.weight * m;
        weights += f.weight;
    }
    const double result = weights > 1e-5 ? sum / weights : 0.0;
    features[n - 1].value = features[n - 1].membership = result;
    return result;
}

} // namespace qn
