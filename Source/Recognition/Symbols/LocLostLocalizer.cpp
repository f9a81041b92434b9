// The least lost-symbol localizer: candidates by profiles, whole notes.
#include "Recognition/Symbols/LocLostLocalizer.h"

#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/PageDescr.h"
#include "Recognition/RLE.h"
#include "Recognition/StageStandIns.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

namespace {

int Clamp16(int v) { return std::clamp(v, 0, 32767); }

QNRECT Make(int left, int top, int right, int bottom)
{
    return QNRECT{static_cast<int16_t>(Clamp16(left)), static_cast<int16_t>(Clamp16(top)),
                  static_cast<int16_t>(Clamp16(right)), static_cast<int16_t>(Clamp16(bottom))};
}

const StaveVCut& FirstCut(const StaveDescr& d) { return d.cuts[0]; }
const StaveVCut& LastCut(const StaveDescr& d) { return d.cuts[std::clamp(d.cutCount, 1, kMaxCuts) - 1]; }
int TopLine(const StaveVCut& c) { return c.lineY[0]; }
int BottomLine(const StaveVCut& c) { return c.lineY[std::clamp(c.lineCount, 1, kMaxCutLines) - 1]; }
int Height(const StaveDescr& d) { return BottomLine(FirstCut(d)) - TopLine(FirstCut(d)); }

} // namespace

CLocLostLocalizer::CLocLostLocalizer(CRLE* rle, CStaffCuts* cuts, const RECOGNIZED_PAGE_INFO* info,
                                     const PageDescr* pageDescr, CLocPage* page, CEmfWholeNote* wholeNotes)
    : m_pRLE(rle), m_pStaffCuts(cuts), m_pInfo(info), m_pPageDescr(pageDescr), m_pPage(page),
      m_pWholeNotes(wholeNotes)
{
    m_rects.reserve(1000);
}

CLocLostLocalizer::~CLocLostLocalizer() = default;

void CLocLostLocalizer::StartRecognition(CProgressInterface*)
{
    StartLocalization();
    CallRecognize();
}

void CLocLostLocalizer::LocalizeAndFill(std::vector<vireo::Rect>& found)
{
    StartLocalization();
    FillWithFoundRects(found);
}

void CLocLostLocalizer::FillWithFoundRects(std::vector<vireo::Rect>& found) const
{
    found.clear();
    for (const QNRECT& r : m_rects)
        found.push_back(vireo::Rect{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1});
}

void CLocLostLocalizer::StartLocalization()
{
    m_rects.clear();
    m_marked.clear();
    if (m_pRLE == nullptr || m_pPageDescr == nullptr)
        return;
    const int n = std::clamp(m_pPageDescr->staveCount, 0, kMaxStaves);
    const int pageHeight = m_pRLE->PageHeight();
    for (int i = 0; i <= 2 * n && n > 0; ++i) {
        const bool stave = i % 2 == 1;
        if ((stave && !(m_nMask & kStaveAreas)) || (!stave && !(m_nMask & kOuterAreas)))
            continue;
        int left, right, top, bottom, window;
        if (stave) {
            const StaveDescr& d = m_pPageDescr->staves[i / 2];
            const int h = Height(d);
            left = d.startX;
            right = d.endX;
            top = std::min(TopLine(FirstCut(d)), TopLine(LastCut(d))) - h / 2;
            bottom = std::max(BottomLine(FirstCut(d)), BottomLine(LastCut(d))) + h / 2;
            window = h / 2;
        } else if (i == 0) {
            const StaveDescr& d = m_pPageDescr->staves[0];
            left = d.startX;
            right = d.endX;
            top = 0;
            bottom = std::min(TopLine(FirstCut(d)), TopLine(LastCut(d)));
            window = Height(d) / 2;
        } else if (i == 2 * n) {
            const StaveDescr& d = m_pPageDescr->staves[n - 1];
            left = d.startX;
            right = d.endX;
            top = std::max(BottomLine(FirstCut(d)), BottomLine(LastCut(d)));
            bottom = pageHeight;
            window = Height(d) / 2;
        } else {
            const StaveDescr& a = m_pPageDescr->staves[i / 2 - 1];
            const StaveDescr& b = m_pPageDescr->staves[i / 2];
            left = std::min(a.startX, b.startX);
            right = std::max(a.endX, b.endX);
            top = std::min(BottomLine(FirstCut(a)), BottomLine(LastCut(a)));
            bottom = std::max(TopLine(FirstCut(b)), TopLine(LastCut(b)));
            window = (Height(a) + Height(b)) / 4;
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, pageHeight);
        left = std::max(left, 0);
        right = std::min(right, m_pRLE->PageWidth());
        if (top < bottom && left < right)
            LocalizeInRect(Make(left, top, right, bottom), window);
    }
    m_marked.assign(m_rects.size(), false);
}

void CLocLostLocalizer::LocalizeInRect(const QNRECT& area, int window)
{
    const int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top)
        return;
    std::vector<int> d(static_cast<size_t>(width), 0);
    int previous = noteimage::ColumnBlack(*m_pRLE, area.left, area.top, area.bottom);
    for (int i = 0; i + 1 < width; ++i) {
        const int next = noteimage::ColumnBlack(*m_pRLE, area.left + i + 1, area.top, area.bottom);
        d[static_cast<size_t>(i)] = next - previous;
        previous = next;
    }
    // Runs of one sign summed: rises into their first column, falls into
    // their last.
    for (int i = 0; i < width;) {
        const int sign = d[static_cast<size_t>(i)] > 0 ? 1 : d[static_cast<size_t>(i)] < 0 ? -1 : 0;
        if (sign == 0) {
            ++i;
            continue;
        }
        int j = i, sum = 0;
        while (j < width && (sign > 0 ? d[static_cast<size_t>(j)] > 0 : d[static_cast<size_t>(j)] < 0)) {
            sum += d[static_cast<size_t>(j)];
            d[static_cast<size_t>(j)] = 0;
            ++j;
        }
        d[static_cast<size_t>(sign > 0 ? i : j - 1)] = sum;
        i = j;
    }
    for (int i = 0; i < width;) {
        if (d[static_cast<size_t>(i)] < 4) {
            ++i;
            continue;
        }
        const int start = i;
        int end = start, sum = d[static_cast<size_t>(i)], best = INT_MAX;
        for (int j = i + 1; j < i + window && j < width; ++j) {
            sum += d[static_cast<size_t>(j)];
            if (d[static_cast<size_t>(j)] < 0 && std::abs(sum) < best) {
                best = std::abs(sum);
                end = j;
            }
        }
        if (end >= start + 2)
            LocalizeInRectSt2(Make(area.left + start, area.top, area.left + end, area.bottom));
        i = (start + end) / 2 + 2;
    }
}

void CLocLostLocalizer::RowBands(const QNRECT& r, bool last)
{
    int y = r.top;
    while (y < r.bottom) {
        if (noteimage::RowBlack(*m_pRLE, y, r.left, r.right) < 2) {
            ++y;
            continue;
        }
        const int start = y;
        while (y < r.bottom && noteimage::RowBlack(*m_pRLE, y, r.left, r.right) >= 1)
            ++y;
        const QNRECT band = Make(r.left, start, r.right, y);
        if (last) {
            if (!Merge(band))
                m_rects.push_back(band);
        } else {
            LocalizeInRectSt3(band);
        }
    }
}

void CLocLostLocalizer::LocalizeInRectSt2(const QNRECT& r) { RowBands(r, false); }

void CLocLostLocalizer::LocalizeInRectSt3(const QNRECT& r)
{
    const int width = r.right - r.left;
    if (width <= 0)
        return;
    std::vector<int> p(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        p[static_cast<size_t>(i)] = noteimage::ColumnBlack(*m_pRLE, r.left + i, r.top, r.bottom);
    const int t = *std::min_element(p.begin(), p.end()) + 2;
    for (int i = 0; i < width;) {
        if (p[static_cast<size_t>(i)] <= t) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < width && p[static_cast<size_t>(i)] >= t)
            ++i;
        LocalizeInRectSt4(Make(r.left + start, r.top, r.left + i, r.bottom));
    }
}

void CLocLostLocalizer::LocalizeInRectSt4(const QNRECT& r) { RowBands(r, true); }

bool CLocLostLocalizer::CheckForRectCollision(const QNRECT& a, const QNRECT& b)
{
    auto inside = [](const QNRECT& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    auto corners = [&](const QNRECT& r, const QNRECT& of) {
        return inside(r, of.left, of.top) || inside(r, of.right, of.top) || inside(r, of.left, of.bottom) ||
               inside(r, of.right, of.bottom);
    };
    return corners(a, b) || corners(b, a);
}

void CLocLostLocalizer::RemoveAt(size_t i)
{
    m_rects[i] = m_rects.back();
    m_rects.pop_back();
    if (i < m_marked.size()) {
        m_marked[i] = m_marked.back();
        m_marked.pop_back();
    }
}

bool CLocLostLocalizer::Merge(const QNRECT& r)
{
    for (size_t k = m_rects.size(); k-- > 0;) {
        if (!CheckForRectCollision(m_rects[k], r))
            continue;
        const QNRECT e = m_rects[k];
        RemoveAt(k);
        const QNRECT u = Make(std::min(e.left, r.left), std::min(e.top, r.top), std::max(e.right, r.right),
                              std::max(e.bottom, r.bottom));
        if (!Merge(u))
            m_rects.push_back(u);
        return true;
    }
    return false;
}

void CLocLostLocalizer::AddToSimilarRect(const QNRECT& r) { Merge(r); }

int CLocLostLocalizer::FindNearestStave(const QNRECT& r) const
{
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    long long best = -1;
    int stave = 0;
    const int n = m_pPageDescr != nullptr ? std::clamp(m_pPageDescr->staveCount, 0, kMaxStaves) : 0;
    for (int k = 0; k < n; ++k) {
        const StaveDescr& d = m_pPageDescr->staves[k];
        const StaveVCut& c0 = FirstCut(d);
        const StaveVCut& c1 = LastCut(d);
        const long long m0 = (TopLine(c0) + BottomLine(c0)) / 2, m1 = (TopLine(c1) + BottomLine(c1)) / 2;
        long long v;
        if (x < c0.x)
            v = (long long)(x - c0.x) * (x - c0.x) + (y - m0) * (y - m0);
        else if (x > c1.x)
            v = (long long)(x - c1.x) * (x - c1.x) + (y - m1) * (y - m1);
        else
            v = (y - (m0 + m1) / 2) * (y - (m0 + m1) / 2);
        if (best < 0 || v < best) {
            best = v;
            stave = k;
        }
    }
    return stave;
}

bool CLocLostLocalizer::RecognizeInRect(QNRECT& r)
{
    if (m_pWholeNote == nullptr || m_pPage == nullptr)
        return false;
    const int s = FindNearestStave(r);
    CLocStave* stave = m_pPage->FindLocStave(s);
    if (stave == nullptr)
        return false;
    CLocWholeNote& localizer = *m_pWholeNote;
    CRect rect(r.left, r.top, r.right, r.bottom);
    int result = 0, unused = 0;
    if (!localizer.Recognize(rect, s, result, unused, stave->GetParams()))
        return false;
    if (m_pWholeNotes != nullptr) {
        try {
            m_pWholeNotes->AddWholeNote(s, localizer);
        } catch (const CLocExc&) {
        }
    }
    return true;
}

void CLocLostLocalizer::CallRecognize()
{
    // The rest, arpeggio, dynamics and measure-repeat recognizers and the
    // network passes are not built yet.
    StageStandInCall("CLocLostLocalizer::CallRecognize");
    m_marked.assign(m_rects.size(), false);
    if (m_nMask & kWholeNotes)
        m_pWholeNote = std::make_unique<CLocWholeNote>(m_pRLE, m_pStaffCuts, m_pPageDescr, nullptr, m_pPage);
    for (size_t i = 0; i < m_rects.size(); ++i) {
        QNRECT r = m_rects[i];
        if (r.left != r.right && r.top != r.bottom && RecognizeInRect(r))
            m_marked[i] = true;
    }
    for (size_t i = m_rects.size(); i-- > 0;)
        if (m_marked[i])
            RemoveAt(i);
    m_pWholeNote.reset();
}

} // namespace qn
