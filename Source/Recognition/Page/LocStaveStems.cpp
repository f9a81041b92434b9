// The stem and notehead passes of one recognition stave: the sticks of the
// page's two finders stored as stems and thick sticks, the stave's width of
// stems, the candidate solid noteheads along every pitch level, and the
// per-stem recognitions the page runs stave by stave.
#include "Recognition/Page/LocStave.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

bool ByXThenY(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// Interval overlap of the half-open ranges on both axes.
bool Overlap(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const int r = std::max(a.x + a.width, b.x + b.width), d = std::max(a.y + a.height, b.y + b.height);
    return vireo::Rect{l, t, r - l, d - t};
}

} // namespace

void CLocStave::StoreStems(short** traceBuffers, const CLocStick& sticks, const CLocStick& thickSticks)
{
    if (!m_LocStaveParams.m_bSet)
        throw CLocExc_BadStaveParams();
    m_LocStaveParams.m_ppTrBuf = traceBuffers;
    StoreThickStems(thickSticks);
    StoreThinStems(sticks);
    StoreAdditionalStems();
    RecognizeFirstBeams(false);
}

void CLocStave::StoreThickStems(const CLocStick& thickSticks)
{
    for (int i = 0; i < thickSticks.GetNumSticks(); ++i) {
        const QNRECT& q = thickSticks.GetStick(i);
        const int16_t w = static_cast<int16_t>(q.right - q.left);
        const int16_t h = static_cast<int16_t>(q.bottom - q.top);
        if (w > 0 && h > 0)
            StoreThickStick(vireo::Rect{q.left, q.top, w, h});
    }
}

void CLocStave::StoreThinStems(const CLocStick& sticks)
{
    for (int i = 0; i < sticks.GetNumSticks(); ++i) {
        const QNRECT& q = sticks.GetStick(i);
        const CRect r(q.left, q.top, q.right, q.bottom);
        if (r.IsRectEmpty())
            continue;
        CLocStem& stem = GetEmptyLocStem();
        stem.m_rcVertStick = r;
        stem.m_rcFull = r;
    }
}

void CLocStave::RetrieveNotThinSticks(std::vector<vireo::Rect>& out) const
{
    for (int i = 0; i < m_nNumThickSticks; ++i) {
        const vireo::Rect& T = m_aThickSticks[i];
        const long long areaT = static_cast<long long>(T.width) * T.height;
        bool covered = false;
        for (int k = 0; k < m_nFirstEmptyStem && !covered; ++k) {
            const vireo::Rect S = VireoUtil::toVireoRect(m_LocStems[k].m_rcVertStick);
            const long long areaS = static_cast<long long>(S.width) * S.height;
            const long long m = std::min(areaT, areaS);
            if (m <= 0)
                continue;
            covered = static_cast<long long>(T.intersectionArea(S)) * 1000 / m >= 500;
        }
        if (!covered)
            out.push_back(T);
    }
}

void CLocStave::StoreAdditionalStems()
{
    std::vector<vireo::Rect> left;
    RetrieveNotThinSticks(left);
    const vireo::Vireo* net = m_pLocPage != nullptr ? m_pLocPage->m_pVireo : nullptr;
    if (net == nullptr)
        return;
    const int s = 3 * m_LocStaveParams.GetLineSpacing();
    for (const vireo::Rect& T : left) {
        const int cx = (2 * T.x + T.width - 1) / 2;
        const int cy = (2 * T.y + T.height - 1) / 2;
        const vireo::SymbolData answer = net->recognizeStemMiddle(vireo::Rect{cx - s / 2, cy - s / 2, s, s});
        if (answer.type == vireo::StemMiddle)
            InsertStem(VireoUtil::toCRect(T));
    }
}

void CLocStave::StoreStem(const CRect& r)
{
    if (!m_LocStaveParams.m_bSet)
        throw CLocExc_BadStaveParams();
    if (m_nFirstEmptyStem >= kSlots - 1)
        throw CLocExc_NoEmptyStem();
    CLocStem stem(m_pLocPage, true);
    stem.m_rcVertStick = r;
    stem.m_rcFull = r;
    const int at = PlaceByLeft(stem);
    m_LocStems[at].RecognizeFirstBeams(m_LocStaveParams, false);
}

void CLocStave::StoreSticksWidth()
{
    const int n = m_nFirstEmptyStem;
    if (n == 0)
        return;
    std::vector<int> widths(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        widths[static_cast<size_t>(k)] = m_LocStems[k].m_rcVertStick.Width();
    std::nth_element(widths.begin(), widths.begin() + n / 2, widths.end());
    m_LocStaveParams.m_nStemWidth = widths[static_cast<size_t>(n / 2)];
}

void CLocStave::RecognizeFirstBeams(bool useRecognizer)
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        try {
            m_LocStems[k].RecognizeFirstBeams(m_LocStaveParams, useRecognizer);
        } catch (const CLocExc&) {
        }
    }
    m_bSortedValid = false;
}

void CLocStave::RecognizeStems()
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k)
        m_LocStems[k].FindNetNotesTries(m_LocStaveParams);
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        try {
            m_LocStems[k].Recognize(m_LocStaveParams);
        } catch (const CLocExc&) {
        }
    }
    m_bSortedValid = false;
}

bool CLocStave::IsPotentialNoteheadRun(int x, int y, int d) const
{
    const CRLE* rle = m_pLocPage != nullptr ? m_pLocPage->GetRLE() : nullptr;
    if (rle == nullptr || x < 0 || y < 0 || x >= rle->PageWidth() || y >= rle->PageHeight())
        return false;
    short top = static_cast<short>(y), end = 0;
    if (rle->GetYSectionForPoint(static_cast<short>(x), &top, &end) != 0)
        return false;
    // The run's height as its last row minus its first.
    const int h = end - top - 1;
    return h < 10 * d && h + 1 >= d / 2;
}

bool CLocStave::IsPotencialNoteheadArea(int x, int y) const
{
    return IsPotentialNoteheadRun(x, y, m_LocStaveParams.GetLineSpacing());
}

void CLocStave::RecognizeNoteheads()
{
    const StaveDescr* descr = m_LocStaveParams.m_pStaveDescr;
    if (descr == nullptr)
        return;
    const int d = m_LocStaveParams.GetLineSpacing();
    const int L = std::clamp<int>(descr->cuts[0].lineCount, 1, kMaxCutLines);
    const int K = std::clamp<int>(descr->cutCount, 0, kMaxCuts);
    for (int level = 2 - 2 * L; level <= 4 * L - 5; ++level) {
        for (int k = 0; k + 1 < K; ++k) {
            const StaveVCut& a = descr->cuts[k];
            const StaveVCut& b = descr->cuts[k + 1];
            const int xa = a.x, xb = b.x;
            if (!(xa < xb - 1))
                continue;
            const int ya = a.GetLevel(level), yb = b.GetLevel(level);
            CSize head;
            CLocStem::CalculateNoteHeadSize(m_LocStaveParams, a, head);
            const int half = (head.cx + 1) / 2;
            for (int x = xa; x <= xb - 2; ++x) {
                const int y = ya + (x - xa + 1) * (yb - ya) / (xb - xa + 1);
                if (!IsPotentialNoteheadRun(x, y, d))
                    continue;
                const CRect r(x - half, y - d / 2 + 1, x + half, y + d / 2 - 1);
                CLocNote note(m_pLocPage);
                if (!note.Recognize(1, 0, r, vireo::Rect{}, vireo::Rect{}, m_LocStaveParams) || !note.m_bSolid)
                    continue;
                const vireo::Rect A = VireoUtil::toVireoRect(r);
                if (!m_aNoteheads.empty()) {
                    vireo::Rect& B = m_aNoteheads.back();
                    const float smaller = static_cast<float>(std::min(A.width * A.height, B.width * A.height));
                    if (B.y == A.y && B.height == A.height && smaller > 0 &&
                        static_cast<float>(A.intersectionArea(B)) / smaller > 0.7f) {
                        B = Union(A, B);
                        continue;
                    }
                }
                m_aNoteheads.push_back(A);
            }
        }
    }
    std::sort(m_aNoteheads.begin(), m_aNoteheads.end(), ByXThenY);
    AdjustOverlappingNoteheads();
}

void CLocStave::AdjustOverlappingNoteheads()
{
    std::vector<vireo::Rect>& v = m_aNoteheads;
    v.reserve(2 * v.size());
    std::vector<vireo::Rect> results;
    size_t c = 0;
    while (c < v.size()) {
        vireo::Rect box = v[c];
        int members = 1;
        for (size_t i = c + 1; i < v.size();) {
            if (v[i].x > box.x + box.width - 1)
                break;
            if (Overlap(v[i], box)) {
                ++members;
                box = Union(box, v[i]);
                v.erase(v.begin() + static_cast<long>(i));
                i = c + 1;
            } else {
                ++i;
            }
        }
        if (members == 1) {
            ++c;
            continue;
        }
        v.erase(v.begin() + static_cast<long>(c));
        ResolveOverlappingNoteheads(v, box, results);
    }
    v.insert(v.end(), results.begin(), results.end());
    std::sort(v.begin(), v.end(), ByXThenY);
}

void CLocStave::ResolveOverlappingNoteheads(const std::vector<vireo::Rect>&, const vireo::Rect& box,
                                            std::vector<vireo::Rect>& out)
{
    const auto along = [&](int left) {
        CLocStem stem(m_pLocPage, true);
        stem.m_rcVertStick = CRect(left, box.y, left + 2, box.y + box.height - 1);
        stem.m_rcFull = stem.m_rcVertStick;
        stem.RecognizeQuick(m_LocStaveParams);
        for (int n = 0; n < stem.m_nFirstEmptyNote; ++n)
            out.push_back(VireoUtil::toVireoRect(stem.GetLocNote(n).m_rcNoteHead));
    };
    along(box.x);
    if (static_cast<long long>(box.width) * 1000 <= 1750LL * m_LocStaveParams.GetLineSpacing())
        return;
    along(box.x + box.width - 3);
}

void CLocStave::RemoveNoteheadsThatLieOnBeams()
{
    const int d = m_LocStaveParams.GetLineSpacing();
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        for (CLocStem::TVertDirection side : {CLocStem::UPPER, CLocStem::LOWER}) {
            const CLocBeam& beam = m_LocStems[k].m_FirstBeams[side];
            if (!beam.m_bRecognized)
                continue;
            const CPoint& l = beam.m_ptStart.x <= beam.m_ptEnd.x ? beam.m_ptStart : beam.m_ptEnd;
            const CPoint& r = beam.m_ptStart.x <= beam.m_ptEnd.x ? beam.m_ptEnd : beam.m_ptStart;
            if (r.x - l.x + 1 < 2 * d)
                continue;
            const int t = beam.m_nThickness;
            for (size_t i = m_aNoteheads.size(); i-- > 0;) {
                const vireo::Rect& n = m_aNoteheads[i];
                if (n.intersectsLine(l.x, l.y, r.x, r.y) || n.intersectsLine(l.x, l.y + t, r.x, r.y + t) ||
                    beam.CanBeAdjacentBeamPart(VireoUtil::toCRect(n), m_LocStaveParams))
                    m_aNoteheads.erase(m_aNoteheads.begin() + static_cast<long>(i));
            }
        }
    }
}

void CLocStave::JoinBrokenStemsWithNoteheads(int) {}

void CLocStave::ReplaceStemsWithThickSticks()
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k)
        m_LocStems[k].Clear();
    m_nFirstEmptyStem = 0;
    m_bSortedValid = false;
    for (int i = 0; i < m_nNumThickSticks; ++i) {
        const vireo::Rect& T = m_aThickSticks[i];
        if (T.width <= 0 || T.height <= 0)
            continue;
        CLocStem& stem = GetEmptyLocStem();
        stem.m_rcVertStick = VireoUtil::toCRect(T);
        stem.m_rcFull = stem.m_rcVertStick;
    }
}

bool CLocStave::UsedVertStick(const CRect& r) const
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        CRect meet;
        if (meet.IntersectRect(&m_LocStems[k].m_rcVertStick, &r))
            return true;
    }
    return false;
}

bool CLocStave::IsPartOfStem(const CRect& stick, const CRect& notes) const
{
    const int h = m_LocStaveParams.m_nStaveHeight;
    CRect wide = stick;
    wide.left -= h / 16;
    wide.right += h / 16;
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        const CLocStem& stem = m_LocStems[k];
        if (stem.m_rcVertStick.left < wide.left - h / 4)
            return false;
        CRect a, b;
        if (a.IntersectRect(&stem.m_rcVertStick, &wide) && b.IntersectRect(&stem.m_rcNotes, &notes))
            return true;
    }
    return false;
}

bool CLocStave::IsPositionOccupied(const CLocStem& stem) const
{
    const CLocStem* nearest = GetNearestLocStem(stem.m_rcVertStick.CenterPoint());
    if (nearest == nullptr)
        return false;
    const vireo::Rect A = VireoUtil::toVireoRect(stem.m_rcNotes);
    const vireo::Rect B = VireoUtil::toVireoRect(nearest->m_rcNotes);
    const long long m = std::min(static_cast<long long>(A.width) * A.height, static_cast<long long>(B.width) * B.height);
    if (m <= 0)
        return false;
    return static_cast<float>(A.intersectionArea(B)) / static_cast<float>(m) >= 0.55f;
}

CLocNote* CLocStave::FindNoteForAccidental(const CPoint& pt)
{
    PrepareAllStemsSortedVector();
    const std::vector<const CLocStem*>& all = m_apAllStemsSorted;
    // The stems right of pt come first (descending left).
    const auto right = std::partition_point(all.begin(), all.end(),
                                            [&](const CLocStem* s) { return s->m_rcVertStick.left > pt.x; });
    const int pitch = CLocStem::CalculatePitch(m_LocStaveParams, CRect(pt, pt));
    const int d = m_LocStaveParams.GetLineSpacing();
    for (auto it = right; it != all.begin();) {
        --it;
        CLocStem& stem = const_cast<CLocStem&>(**it);
        if (stem.m_rcNotes.left - pt.x > 3 * d)
            return nullptr;
        for (int n = 0; n < stem.m_nFirstEmptyNote; ++n)
            if (stem.GetLocNote(n).m_nEMFPitch == pitch)
                return &stem.GetLocNote(n);
    }
    return nullptr;
}

bool CLocStave::IsFermata(const CRect& r) const
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k)
        if (m_LocStems[k].IsFermata(r))
            return true;
    return false;
}

} // namespace qn
