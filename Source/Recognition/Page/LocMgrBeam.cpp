#include "Recognition/Page/LocMgrBeam.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The leftmost left edge and the rightmost right edge of the group's stems.
bool StemsSpan(const CLocBeamPage& g, int& left, int& right)
{
    if (g.m_nNumStems <= 0)
        return false;
    left = INT_MAX;
    right = INT_MIN;
    for (int i = 0; i < g.m_nNumStems; ++i) {
        const CRect& r = g.GetLocStem(i).m_rcVertStick;
        left = std::min(left, static_cast<int>(r.left));
        right = std::max(right, static_cast<int>(r.right));
    }
    return true;
}

} // namespace

long long CLocMgrBeam::Area(const CRect& r)
{
    return r.Width() > 0 && r.Height() > 0 ? static_cast<long long>(r.Width()) * r.Height() : 0;
}

long long CLocMgrBeam::OverlapArea(const CRect& a, const CRect& b)
{
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

void CLocMgrBeam::CommonNoteheads::sortNoteheads(const CLocStave& s)
{
    const std::vector<vireo::Rect>& heads = s.m_aNoteheads;
    auto top = [&](int n) {
        return n >= 0 && n < static_cast<int>(heads.size()) ? heads[static_cast<size_t>(n)].y : INT_MAX;
    };
    std::stable_sort(noteheads.begin(), noteheads.end(), [&](int a, int b) { return top(a) < top(b); });
}

CLocMgrBeam::CLocMgrBeam(CLocPage* page) : CLocMgr(page)
{
}

void CLocMgrBeam::Clear()
{
    CLocMgr::Clear();
    m_aBeams.clear();
    m_aCommon.clear();
    m_nTracked = -1;
    m_bTrackedGone = false;
}

void CLocMgrBeam::ClearBeamPages()
{
    m_aBeams.clear();
    m_aBeams.shrink_to_fit();
}

// --- Lookups -------------------------------------------------------------------

int CLocMgrBeam::GetBeamStart(int n, CPoint& p) const
{
    if (n < 0 || n >= GetSize())
        return -1;
    p = m_aBeams[static_cast<size_t>(n)].m_Beam.m_ptStart;
    return 0;
}

int CLocMgrBeam::GetBeamEnd(int n, CPoint& p) const
{
    if (n < 0 || n >= GetSize())
        return -1;
    p = m_aBeams[static_cast<size_t>(n)].m_Beam.m_ptEnd;
    return 0;
}

CLocBeamPage& CLocMgrBeam::GetGroup(int n)
{
    if (n < 0 || n >= GetSize())
        throw CLocExc_BadNum(n);
    return m_aBeams[static_cast<size_t>(n)];
}

const CLocBeamPage& CLocMgrBeam::GetGroup(int n) const
{
    if (n < 0 || n >= GetSize())
        throw CLocExc_BadNum(n);
    return m_aBeams[static_cast<size_t>(n)];
}

CLocStave* CLocMgrBeam::GetLocStave(int stave)
{
    return m_pLocPage->GetLocStave(stave);
}

CLocStem& CLocMgrBeam::GetLocStem(int stave, int stem)
{
    return m_pLocPage->GetLocStem(stave, stem);
}

const CLocStem& CLocMgrBeam::GetLocStem(int stave, int stem) const
{
    return static_cast<const CLocPage*>(m_pLocPage)->GetLocStem(stave, stem);
}

const CLocStem& CLocMgrBeam::GetLocStemByNo(int group, int entry) const
{
    if (group < 0 || group >= GetSize())
        group = 0;
    return GetGroup(group).GetLocStem(entry);
}

CLocStaveParams& CLocMgrBeam::StaveParams(int stave)
{
    return m_pLocPage->GetLocStave(stave)->GetParams();
}

CLocStaveParams& CLocMgrBeam::GetLocStaveParams(int group)
{
    try {
        const CLocBeamPage& g = GetGroup(group);
        if (g.m_nNumStems > 0 && m_pLocPage->FindLocStave(g.m_aStems[0].m_nStave) != nullptr)
            return StaveParams(g.m_aStems[0].m_nStave);
    } catch (const CLocExc&) {
    } catch (const CLocExc_BadNum&) {
    }
    return StaveParams(0);
}

int CLocMgrBeam::GetStemNumber(int group) const
{
    return group < 0 || group >= GetSize() ? -1 : m_aBeams[static_cast<size_t>(group)].m_nNumStems;
}

int CLocMgrBeam::GetBeamStave(int group) const
{
    TVertDirection dir;
    return GetBeamDir(group, dir);
}

int CLocMgrBeam::GetBeamDir(int group, TVertDirection& dir) const
{
    if (group < 0 || group >= GetSize())
        return -1;
    int stave = -1;
    try {
        m_aBeams[static_cast<size_t>(group)].GetBeamInfo(stave, dir);
    } catch (const CLocExc&) {
        return -1;
    }
    return stave;
}

int CLocMgrBeam::GetBeamMinimalLength(const CLocStave& stave)
{
    return (5 * stave.GetParams().GetLineSpacing() + 1) / 2;
}

// --- Order -------------------------------------------------------------------

void CLocMgrBeam::SortBeam(int n)
{
    int k = n;
    while (k > 0 && LeftX(k - 1) > LeftX(k)) {
        std::swap(m_aBeams[static_cast<size_t>(k - 1)], m_aBeams[static_cast<size_t>(k)]);
        --k;
    }
    if (k != n)
        return;
    while (k + 1 < GetSize() && LeftX(k + 1) < LeftX(k)) {
        std::swap(m_aBeams[static_cast<size_t>(k + 1)], m_aBeams[static_cast<size_t>(k)]);
        ++k;
    }
}

void CLocMgrBeam::InsertInOrder(const CLocBeamPage& group)
{
    auto at = std::upper_bound(m_aBeams.begin(), m_aBeams.end(), group.m_Beam.m_ptStart.x,
                               [](int x, const CLocBeamPage& g) { return x < g.m_Beam.m_ptStart.x; });
    const int index = static_cast<int>(at - m_aBeams.begin());
    m_aBeams.insert(at, group);
    if (m_nTracked >= index)
        ++m_nTracked;
}

void CLocMgrBeam::DeleteGroup(int n)
{
    m_aBeams.erase(m_aBeams.begin() + n);
    if (!m_bTrackedGone && m_nTracked == n)
        m_bTrackedGone = true;
    else if (m_nTracked > n)
        --m_nTracked;
}

void CLocMgrBeam::InsertBeam(const CLocBeam& beam, int stave, int stem, TVertDirection dir)
{
    CLocBeamPage g(m_pLocPage);
    g = beam;
    g.AddStem(stave, stem, dir);
    InsertInOrder(g);
}

// --- The pass ------------------------------------------------------------------

void CLocMgrBeam::Manage()
{
    const int staves = m_pLocPage->GetStaveCount();
    for (int s = 0; s < staves; ++s) {
        CLocStave& stave = *m_pLocPage->GetLocStave(s);
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = stave.GetLocStem(k);
            if (stem.m_FirstBeams[CLocStem::UPPER].m_bRecognized || stem.m_FirstBeams[CLocStem::LOWER].m_bRecognized)
                AddBeam(stem, stave.GetParams(), s, k);
        }
    }
    if (m_aBeams.empty())
        return;
    FindStemsForBeams();
    ExtendNoNotesBeamsStems();
    JoinBeams();
    CorrectBeamsLength();
    RemoveBadBeams();
    RemoveHeadPairsReadAsBeams();
    UnifyBeamsThickness();
    CorrectNumBeams();
    SetBeamsInStems();
}

void CLocMgrBeam::AddBeam(CLocStem& stem, CLocStaveParams& params, int stave, int stemNo)
{
    const int H = params.m_nStaveHeight;
    const int W = m_pLocPage->GetWidth();
    try {
        for (int e = 0; e < 2; ++e) {
            const TVertDirection end = static_cast<TVertDirection>(e);
            if (!stem.m_FirstBeams[e].m_bRecognized)
                continue;
            CLocBeam beam = stem.GetFirstBeam(end);
            beam.SetPage(m_pLocPage);
            beam.Normalize();
            const int limit = std::min(W - 1, std::max<int>(beam.m_ptEnd.x, stem.m_rcVertStick.right) + H / 6);
            bool taken = false;
            for (int i = 0; i < GetSize() && LeftX(i) <= limit; ++i) {
                CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
                if (g.ContainsStem(stave, stemNo))
                    break;
                if (!g.m_Beam.JoinIfTheSame(beam, H / 6, params))
                    continue;
                const int added = g.AddStem(stave, stemNo, end);
                SortBeam(i);
                if (added >= 0) {
                    taken = true;
                    break;
                }
            }
            if (!taken)
                InsertBeam(beam, stave, stemNo, end);
        }
    } catch (const CLocExc&) {
        // The stem's other end is not looked at.
    }
}

void CLocMgrBeam::FindStemsForBeams()
{
    for (CLocBeamPage& g : m_aBeams)
        g.m_nNumFoundStems = g.m_nNumStems;
    const int staves = m_pLocPage->GetStaveCount();
    for (int s = 0; s < staves; ++s) {
        CLocStave& stave = *m_pLocPage->GetLocStave(s);
        CLocStaveParams& params = stave.GetParams();
        const int H = params.m_nStaveHeight;
        if (H <= 0)
            continue;   // a degenerate stave takes part in no beam
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            const CRect r = stave.m_LocStems[k].m_rcVertStick;
            for (int i = 0; i < GetSize() && LeftX(i) - H / 4 <= r.right; ++i) {
                CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
                TVertDirection dir = CLocStem::UPPER;
                if (!g.ContainsStem(s, k) && g.CanBeStem(r, H / 4, dir, params))
                    g.AddStem(s, k, dir);
            }
        }
    }
}

bool CLocMgrBeam::IsOnOrNearBeam(const CRect& head, int minWidth) const
{
    CRect r = head;
    return m_pLocPage->IsBeam(r, minWidth) || m_pLocPage->IsBeamNeighbourhood(head, minWidth);
}

bool CLocMgrBeam::HasNoteFromGoodSide(TVertDirection d, const CLocStem& copy, int stave) const
{
    const int minWidth = GetBeamMinimalLength(*m_pLocPage->GetLocStave(stave));
    for (int i = 0; i < copy.m_nFirstEmptyNote && i < CLocStem::kMaxNotes; ++i) {
        const CLocNote& n = copy.m_LocNotes[i];
        if (!n.m_bSolid)
            continue;
        const bool side = d == CLocStem::UPPER ? n.m_bLeft != 0 : n.m_bLeft == 0;
        if (side && !IsOnOrNearBeam(n.m_rcNoteHead, minWidth))
            return true;
    }
    return false;
}

CRect CLocMgrBeam::FindExtendedStem(int stave, int stem, TVertDirection away)
{
    const CLocStem& original = GetLocStem(stave, stem);
    CLocStaveParams& params = StaveParams(stave);
    const CRect stick = original.m_rcVertStick;
    int from, to;
    if (away == CLocStem::LOWER) {
        // The last stave's boundary below is the page's last row.
        from = stick.top;
        to = m_pLocPage->GetStavesBoundary(stave, stick.left);
    } else {
        if (stave > 0) {
            from = m_pLocPage->GetStavesBoundary(stave - 1, stick.left);
        } else {
            const StaveVCut cut = CLocStem::StaveCutAt(params, stick.left);
            from = std::max(0, cut.lineY[0] - params.m_nStaveHeight);
        }
        to = stick.bottom - 1;
    }
    if (to <= from)
        return CRect(0, 0, 0, 0);
    CLocStem copy = original;
    copy.m_rcVertStick = CRect(stick.left, from, stick.right, to);
    copy.m_rcFull = copy.m_rcVertStick;
    copy.RecognizeQuick(params);
    int row = away == CLocStem::LOWER ? INT_MAX : INT_MIN;
    for (int i = 0; i < copy.m_nFirstEmptyNote && i < CLocStem::kMaxNotes; ++i) {
        const CLocNote& n = copy.m_LocNotes[i];
        if (!n.m_bSolid || IsOnOrNearBeam(n.m_rcNoteHead, 0))
            continue;
        if (away == CLocStem::LOWER && n.m_bLeft)
            row = std::min(row, n.m_rcNoteHead.bottom - 1);
        else if (away == CLocStem::UPPER && !n.m_bLeft)
            row = std::max(row, static_cast<int>(n.m_rcNoteHead.top));
    }
    if (row == INT_MAX || row == INT_MIN)
        return CRect(0, 0, 0, 0);
    return away == CLocStem::LOWER ? CRect(stick.left, stick.top, stick.right, row)
                                   : CRect(stick.left, row, stick.right, stick.bottom);
}

std::vector<int> CLocMgrBeam::FindColumnStems(int stave, const CRect& r) const
{
    std::vector<int> out;
    const CLocStave* s = m_pLocPage->FindLocStave(stave);
    if (s == nullptr)
        return out;
    int left = r.left, right = r.right;
    for (int k = 0; k < s->GetStemCount() && out.size() < 15; ++k) {
        const CRect& q = s->m_LocStems[k].m_rcVertStick;
        if (q.left - 2 <= right && q.right + 2 >= left) {
            out.push_back(k);
            left = std::min(left, static_cast<int>(q.left));
            right = std::max(right, static_cast<int>(q.right));
        }
    }
    return out;
}

int CLocMgrBeam::CorrectStemAndRemoveOther(int stave, int stem, vireo::Rect& r, TVertDirection d)
{
    CRect target = VireoUtil::toCRect(r);
    std::vector<int> marked;
    for (int k : FindColumnStems(stave, target)) {
        if (k == stem)
            continue;
        const CRect& q = GetLocStem(stave, k).m_rcVertStick;
        const long long smaller = std::min(Area(q), Area(target));
        if (smaller <= 0 || OverlapArea(q, target) * 1000 < 400 * smaller)
            continue;
        marked.push_back(k);
        if (d == CLocStem::LOWER)
            target.top = std::min(target.top, q.top);
        else
            target.bottom = std::max(target.bottom, q.bottom);
    }
    CLocStem& s = GetLocStem(stave, stem);
    s.m_rcVertStick = target;
    s.m_rcFull = target;
    r = VireoUtil::toVireoRect(target);
    std::sort(marked.rbegin(), marked.rend());
    for (int k : marked)
        m_pLocPage->RemoveStem(stave, k);
    return marked.empty() ? 0 : 1;
}

void CLocMgrBeam::ExtendNoNotesBeamsStems()
{
    for (int gi = 0; gi < GetSize(); ++gi) {
        m_nTracked = gi;
        m_bTrackedGone = false;
        for (int e = 0; !m_bTrackedGone && e < m_aBeams[static_cast<size_t>(m_nTracked)].m_nNumStems; ++e) {
            CLocBeamPage& g = m_aBeams[static_cast<size_t>(m_nTracked)];
            const CLocBeamPage::StemInfo info = g.m_aStems[e];
            const CLocStem& stem = GetLocStem(info.m_nStave, info.m_nStem);
            if (!stem.m_FirstBeams[0].m_bRecognized && !stem.m_FirstBeams[1].m_bRecognized)
                continue;
            if (g.DecideWhichStaveBelongsTo() != info.m_nStave)
                continue;
            CLocStaveParams& params = StaveParams(info.m_nStave);
            const int D = params.GetLineSpacing();
            const CLocBeam& beam = g.m_Beam;
            if (D <= 0 || beam.m_ptEnd.x - beam.m_ptStart.x + 1 < (5 * D + 1) / 2)
                continue;
            CLocStem copy = stem;
            const int B = params.m_nBeamThickness;
            if (!copy.SetBeam(beam.YFromBeam(stem.m_rcVertStick.CenterPoint().x), beam.m_ptStart.x, beam.m_ptEnd.x,
                              (beam.m_nThickness + 2 * B + 1) / 3, beam.m_dSlope, info.m_eDirection) ||
                copy.m_rcVertStick.IsRectEmpty())
                continue;
            copy.RecognizeQuick(params);
            if (HasNoteFromGoodSide(info.m_eDirection, copy, info.m_nStave))
                continue;
            const TVertDirection away = info.m_eDirection == CLocStem::UPPER ? CLocStem::LOWER : CLocStem::UPPER;
            const CRect extended = FindExtendedStem(info.m_nStave, info.m_nStem, away);
            if (extended.Width() <= 0 || extended.Height() <= 0)
                continue;
            vireo::Rect r = VireoUtil::toVireoRect(extended);
            if (CorrectStemAndRemoveOther(info.m_nStave, info.m_nStem, r, info.m_eDirection))
                e = -1;   // the group's entries were renumbered: again from the first
        }
        // When the group went with its stems the next one is at its place.
        gi = m_bTrackedGone ? m_nTracked - 1 : m_nTracked;
    }
    m_nTracked = -1;
    m_bTrackedGone = false;
}

bool CLocMgrBeam::AreOneBeamTwoParts(const CLocBeamPage& g, const CLocBeamPage& h) const
{
    const CLocBeam& a = g.m_Beam;
    const CLocBeam& b = h.m_Beam;
    if (b.m_ptStart.x < a.m_ptStart.x || b.m_ptEnd.x > a.m_ptEnd.x)
        return false;
    const int s = a.m_nThickness + b.m_nThickness;
    if (std::min(a.m_ptStart.y, a.m_ptEnd.y) > std::max(b.m_ptStart.y, b.m_ptEnd.y) + s ||
        std::min(b.m_ptStart.y, b.m_ptEnd.y) > std::max(a.m_ptStart.y, a.m_ptEnd.y) + s)
        return false;
    if (CLocBeam::YDistFromLine(b.m_ptStart, a.m_ptStart, a.m_dSlope) > s ||
        CLocBeam::YDistFromLine(b.m_ptEnd, a.m_ptStart, a.m_dSlope) > s)
        return false;
    if (h.m_nNumStems <= 0)
        return false;
    const CLocStave* hs = m_pLocPage->FindLocStave(h.m_aStems[0].m_nStave);
    const int H = hs != nullptr ? hs->GetParams().m_nStaveHeight : 0;
    const int m = (H + 2) / 4;
    for (int i = 0; i < g.m_nNumStems; ++i) {
        const CRect& r = g.GetLocStem(i).m_rcVertStick;
        if (r.left < b.m_ptEnd.x + m && r.right > b.m_ptStart.x - m)
            return true;
    }
    return false;
}

bool CLocMgrBeam::IsOuterLevel(const CLocBeamPage& h, const CLocBeamPage& g) const
{
    const CLocBeam& a = h.m_Beam;
    const CLocBeam& b = g.m_Beam;
    // A beam of the group in its own right joins two of its stems at
    // least (a word or mark under one stem is none).
    const int from = std::max<int>(a.m_ptStart.x, b.m_ptStart.x);
    const int to = std::min<int>(a.m_ptEnd.x, b.m_ptEnd.x);
    if (from > to || h.m_nNumStems < 2)
        return false;
    // The side most of the stems meet the beams on (a stray stick may meet
    // them from the other).
    int balance = 0;
    for (const CLocBeamPage* p : {&g, &h})
        for (int i = 0; i < p->m_nNumStems; ++i)
            balance += p->m_aStems[i].m_eDirection == CLocStem::LOWER ? 1 : -1;
    if (balance == 0)
        return false;
    const int x = (from + to) / 2;
    // How far h lies beyond g, away from the notes.
    const int beyond = balance > 0 ? a.YFromBeam(x) - b.YFromBeam(x) : b.YFromBeam(x) - a.YFromBeam(x);
    // Beams of one group lie a thickness and a gap apart; a band closer
    // than that is the same beam's edge with what touches it (a stave line
    // under a sloping beam).
    const int thickness = std::max(std::max(a.m_nThickness, b.m_nThickness), 2);
    return 4 * beyond >= 5 * thickness;
}

void CLocMgrBeam::JoinBeams()
{
    if (GetSize() < 2)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CLocStaveParams& params = GetLocStaveParams(i);
        for (int j = i + 1; j < GetSize();) {
            CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
            const int gap = (3 * g.m_Beam.m_nThickness + 1) / 2;
            if (LeftX(j) >= RightX(i) + gap)
                break;
            CLocBeamPage& h = m_aBeams[static_cast<size_t>(j)];
            bool joined = false;
            bool parts = false;
            try {
                joined = g.m_Beam.JoinIfTheSame(h.m_Beam, gap, params) != 0;
                parts = !joined && AreOneBeamTwoParts(g, h);
            } catch (const CLocExc&) {
                joined = parts = false;
            }
            if (!joined && !parts) {
                ++j;
                continue;
            }
            // The stems count their beams from the outermost one in: of
            // two beams of one group lying a level apart, the group keeps
            // the outer one's line.
            if (parts && IsOuterLevel(h, g)) {
                CLocBeam outer = h.m_Beam;
                outer.CorrectLength(std::min<int>(g.m_Beam.m_ptStart.x, outer.m_ptStart.x),
                                    std::max<int>(g.m_Beam.m_ptEnd.x, outer.m_ptEnd.x));
                g.m_Beam = outer;
            }
            g.AddStemsFromBeam(h);
            DeleteGroup(j);
            j = i + 1;
        }
    }
}

void CLocMgrBeam::CorrectBeamsLength()
{
    for (CLocBeamPage& g : m_aBeams) {
        int left, right;
        if (!StemsSpan(g, left, right))
            continue;
        CLocBeam& b = g.m_Beam;
        if (b.m_ptStart.x < left || b.m_ptEnd.x > right)
            b.CorrectLength(std::max<int>(b.m_ptStart.x, left), std::min<int>(b.m_ptEnd.x, right));
    }
}

void CLocMgrBeam::CorrectBeamEndings(CLocBeamPage& g) const
{
    int left, right;
    if (g.m_nNumStems < 2 || !StemsSpan(g, left, right))
        return;
    CLocBeam& b = g.m_Beam;
    b.CorrectLength(std::min<int>(b.m_ptStart.x, left), std::max<int>(b.m_ptEnd.x, right));
}

int CLocMgrBeam::TheSameStemsInBeams(CLocBeamPage& g, CLocBeamPage& h, int& inner)
{
    int shared = 0;
    for (int i = 0; i < g.m_nNumStems; ++i)
        if (h.IsStem(g.m_aStems[i].m_nStave, g.m_aStems[i].m_nStem, g.m_aStems[i].m_eDirection) >= 0)
            ++shared;
    if (shared == 0)
        return 0;
    bool anyLower = false;
    for (const CLocBeamPage* p : {&g, &h})
        for (int i = 0; i < p->m_nNumStems; ++i)
            anyLower = anyLower || p->m_aStems[i].m_eDirection == CLocStem::LOWER;
    const int r = h.m_Beam.YFromBeam(g.m_Beam.m_ptStart.x);
    const int gy = g.m_Beam.m_ptStart.y;
    inner = (r > gy && anyLower) || (r < gy && !anyLower) ? 1 : 0;
    CLocBeamPage& in = inner ? g : h;
    CLocBeamPage& out = inner ? h : g;
    if (shared != in.m_nNumStems) {
        out.m_Beam.JoinSlope(in.m_Beam);
        out.AddStemsFromBeam(in);
        CorrectBeamEndings(out);
    }
    return 1;
}

void CLocMgrBeam::RemoveBadBeams()
{
    for (int i = 0; i < GetSize();) {
        const CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
        bool bad = g.m_nNumStems < 2;
        if (!bad) {
            const int H = GetLocStaveParams(i).m_nStaveHeight;
            const int limit = g.m_nNumFoundStems >= 2 ? (H + 2) / 3 : (H + 1) / 2;
            bad = g.m_Beam.m_ptEnd.x - g.m_Beam.m_ptStart.x <= limit;
        }
        if (bad)
            DeleteGroup(i);
        else
            ++i;
    }
    for (int a = 0; a < GetSize(); ++a) {
        for (int b = a + 1; b < GetSize();) {
            const CLocBeam& bb = m_aBeams[static_cast<size_t>(b)].m_Beam;
            if (bb.m_ptStart.x - 2 * bb.m_nThickness >= RightX(a))
                break;
            int inner = 0;
            if (!TheSameStemsInBeams(m_aBeams[static_cast<size_t>(a)], m_aBeams[static_cast<size_t>(b)], inner)) {
                ++b;
                continue;
            }
            if (inner) {
                DeleteGroup(a);
                b = a + 1;
                if (a >= GetSize())
                    break;
            } else {
                DeleteGroup(b);
            }
        }
    }
}

void CLocMgrBeam::RemoveHeadPairsReadAsBeams()
{
    // Whether another group, longer than this one, holds the stem with its
    // beam at the given end.  Two heads side by side at the feet of two
    // sticks read as a beam as well, one no longer than a head or two: such
    // a group is no better a beam than the pair, and on a blurred page the
    // pair is a real knee beam whose stick ends in those heads.
    const auto beamedAt = [this](int group, int stave, int stem, TVertDirection end) {
        const CLocBeam& pair = m_aBeams[static_cast<size_t>(group)].m_Beam;
        const int length = pair.m_ptEnd.x - pair.m_ptStart.x;
        for (int j = 0; j < GetSize(); ++j) {
            const CLocBeam& beam = m_aBeams[static_cast<size_t>(j)].m_Beam;
            if (j != group && beam.m_ptEnd.x - beam.m_ptStart.x > length &&
                m_aBeams[static_cast<size_t>(j)].IsStem(stave, stem, end) >= 0)
                return true;
        }
        return false;
    };
    for (int i = 0; i < GetSize();) {
        const CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
        const int spacing = (GetLocStaveParams(i).m_nStaveHeight + 2) / 4;
        // The group's sticks (a stick between two staves is entered once for
        // each), each with the end its beam is at.
        std::vector<std::pair<int, TVertDirection>> sticks;
        bool pair = g.m_Beam.m_ptEnd.x - g.m_Beam.m_ptStart.x <= 3 * spacing;
        for (int e = 0; pair && e < g.m_nNumStems; ++e) {
            const CLocBeamPage::StemInfo& info = g.m_aStems[e];
            int x = 0;
            try {
                x = GetLocStem(info.m_nStave, info.m_nStem).m_rcVertStick.left;
            } catch (const CLocExc&) {
                pair = false;
                break;
            }
            auto same = std::find_if(sticks.begin(), sticks.end(),
                                     [&](const auto& s) { return std::abs(s.first - x) <= spacing / 4; });
            if (same == sticks.end())
                sticks.emplace_back(x, info.m_eDirection);
            else
                pair = same->second == info.m_eDirection;
        }
        pair = pair && sticks.size() == 2 && sticks[0].second != sticks[1].second;
        bool other = false;
        for (int e = 0; pair && e < g.m_nNumStems && !other; ++e) {
            const CLocBeamPage::StemInfo& info = g.m_aStems[e];
            const TVertDirection away = info.m_eDirection == CLocStem::UPPER ? CLocStem::LOWER : CLocStem::UPPER;
            other = beamedAt(i, info.m_nStave, info.m_nStem, away);
        }
        if (!pair || !other) {
            ++i;
            continue;
        }
        // The heads were no beam at those ends either.
        for (int e = 0; e < g.m_nNumStems; ++e) {
            const CLocBeamPage::StemInfo& info = g.m_aStems[e];
            try {
                GetLocStem(info.m_nStave, info.m_nStem).m_FirstBeams[info.m_eDirection].m_bRecognized = 0;
            } catch (const CLocExc&) {
            }
        }
        DeleteGroup(i);
    }
}

void CLocMgrBeam::UnifyBeamsThickness()
{
    const int staves = m_pLocPage->GetStaveCount();
    if (staves <= 0)
        return;
    const int H0 = StaveParams(0).m_nStaveHeight;
    int sum = 0, n = 0;
    for (int s = 0; s < staves; ++s) {
        const CLocStaveParams& p = StaveParams(s);
        const int Hs = p.m_nStaveHeight;
        if (!((5 * H0 + 3) / 6 < Hs && Hs < (7 * H0 + 3) / 6 && (5 * Hs + 3) / 6 < H0 && H0 < (7 * Hs + 3) / 6))
            return;
        if (p.m_nBeamThicknessWeight >= 2) {
            sum += p.m_nBeamThickness;
            ++n;
        }
    }
    if (n == 0)
        return;
    const int mean = (sum + n / 2) / n;
    for (int s = 0; s < staves; ++s)
        StaveParams(s).SetBeamThickness(mean);
}

void CLocMgrBeam::CorrectNumBeams()
{
    for (CLocBeamPage& g : m_aBeams)
        for (int e = 0; e < g.m_nNumStems; ++e) {
            const CLocBeamPage::StemInfo& info = g.m_aStems[e];
            try {
                GetLocStem(info.m_nStave, info.m_nStem).CorrectNumBeams(StaveParams(info.m_nStave), info.m_eDirection);
            } catch (const CLocExc&) {
            }
        }
}

void CLocMgrBeam::SetBeamsInStems()
{
    for (int i = 0; i < GetSize();) {
        CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
        g.SortStems();
        CLocBeam& b = g.m_Beam;
        b.CorrectSlope();
        for (int e = 0; e < g.m_nNumStems;) {
            const CLocBeamPage::StemInfo info = g.m_aStems[e];
            try {
                CLocStem& stem = GetLocStem(info.m_nStave, info.m_nStem);
                const int B = StaveParams(info.m_nStave).m_nBeamThickness;
                if (!stem.SetBeam(b.YFromBeam(stem.m_rcVertStick.CenterPoint().x), b.m_ptStart.x, b.m_ptEnd.x,
                                  (b.m_nThickness + 2 * B + 1) / 3, b.m_dSlope, info.m_eDirection)) {
                    g.RemoveStem(e);
                    continue;
                }
            } catch (const CLocExc&) {
            }
            ++e;
        }
        if (g.m_nNumStems == 0)
            DeleteGroup(i);
        else
            ++i;
    }
}

void CLocMgrBeam::CorrectFlippedStemsWithBeams()
{
    for (CLocBeamPage& g : m_aBeams) {
        try {
            int stave;
            TVertDirection dir;
            g.GetBeamInfo(stave, dir);
            for (int e = 0; e < g.m_nNumStems; ++e) {
                const CLocBeamPage::StemInfo& info = g.m_aStems[e];
                if (info.m_eDirection != dir)
                    GetLocStem(info.m_nStave, info.m_nStem)
                        .RecognizeRestBeamsInFlippedStem(info.m_eDirection, StaveParams(info.m_nStave));
            }
        } catch (const CLocExc&) {
        }
    }
}

// --- Writing and erasing -------------------------------------------------------------

void CLocMgrBeam::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    for (int i = 0; i < GetSize();) {
        CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
        try {
            int stave;
            TVertDirection dir;
            g.GetBeamInfo(stave, dir);
            if (!creator.SetStaveWithNumber(slot, stave)) {
                // The builder has no such stave: this group is not written,
                // the later ones are.
                ++i;
                continue;
            }
            for (int e = 0; e < g.m_nNumStems;) {
                const CLocStem& s = g.GetLocStem(e);
                bool any = false;
                for (const CLocStem::TBeamsInfo& info : s.m_aBeams)
                    any = any || info.numBeams[0] >= 1 || info.numBeams[1] >= 1;
                if (any)
                    ++e;
                else
                    g.RemoveStem(e);
            }
            if (g.m_nNumStems >= 2) {
                g.m_Beam.m_pBeamData = creator.CreateBeamInCurrentStaff(slot, g.m_Beam.m_ptStart.y, g.m_Beam.m_ptEnd.y);
                CLocStaveParams& params = StaveParams(stave);
                const bool cue = IsCueSizedGroup(g, params);
                // Otherwise a run of grace notes engraved under the group's
                // beam may have been drawn into it; such a note leads to a
                // later note of the group, so the rightmost stem is none.
                int rightmost = 0;
                for (int e = 1; e < g.m_nNumStems; ++e)
                    if (g.GetLocStem(e).m_rcVertStick.left > g.GetLocStem(rightmost).m_rcVertStick.left)
                        rightmost = e;
                for (int e = 0; e < g.m_nNumStems; ++e) {
                    const CLocBeamPage::StemInfo& info = g.m_aStems[e];
                    CLocStem& stem = GetLocStem(info.m_nStave, info.m_nStem);
                    const bool grace = cue || (e != rightmost && stem.IsGraceUnderForeignBeam(params));
                    if (cue)
                        stem.RefitGraceHead(params);
                    stem.InsertToEMF(creator, slot, params, info.m_nStave - stave, i, dir, info.m_eDirection, &g.m_Beam,
                                     grace ? kGraceAcciaccatura : kGraceNone);
                }
                ++i;
                continue;
            }
            if (g.m_nNumStems == 1)
                GetLocStem(g.m_aStems[0].m_nStave, g.m_aStems[0].m_nStem).RemoveBeam(g.m_aStems[0].m_eDirection);
            DeleteGroup(i);
        } catch (const CLocExc&) {
            ++i;
        }
    }
}

bool CLocMgrBeam::IsCueSizedGroup(const CLocBeamPage& g, const CLocStaveParams& params) const
{
    // A group whose every note is of cue size is a run of grace notes
    // before the note it leads to.
    bool cue = true;
    for (int e = 0; e < g.m_nNumStems && cue; ++e)
        cue = GetLocStem(g.m_aStems[e].m_nStave, g.m_aStems[e].m_nStem).IsCueSized(params);
    if (cue)
        return true;
    // So is a group whose heads are all of cue size, one of its stems a
    // grace note's by its short stick as well: the beam of a grace pair over
    // a wide leap slants, and the lower note's stick grows past a cue-size
    // note's length while the higher one's stays short.
    bool graceStem = false;
    for (int e = 0; e < g.m_nNumStems; ++e) {
        const CLocStem& stem = GetLocStem(g.m_aStems[e].m_nStave, g.m_aStems[e].m_nStem);
        if (!stem.HasCueSizedHeads(params))
            return false;
        graceStem = graceStem || stem.IsShortGraceStem(params);
    }
    return graceStem;
}

void CLocMgrBeam::RemoveFromImage(CLocRemover& remover)
{
    for (CLocBeamPage& g : m_aBeams) {
        if (g.m_nNumStems <= 0)
            continue;
        // The entries in the order of their stems' left edges.
        int lastStave = g.m_aStems[0].m_nStave;
        for (int i = 0; i + 1 < g.m_nNumStems; ++i) {
            int best = i;
            for (int j = i + 1; j < g.m_nNumStems; ++j) {
                lastStave = g.m_aStems[j].m_nStave;
                if (g.GetLocStem(j).m_rcVertStick.left < g.GetLocStem(best).m_rcVertStick.left)
                    best = j;
            }
            if (best != i) {
                std::swap(g.m_aStems[i].m_nStave, g.m_aStems[best].m_nStave);
                std::swap(g.m_aStems[i].m_nStem, g.m_aStems[best].m_nStem);
                std::swap(g.m_aStems[i].m_eDirection, g.m_aStems[best].m_eDirection);
            }
        }
        const int e = StaveParams(lastStave).m_nBeamThickness / 3;
        for (int i = 0; i + 1 < g.m_nNumStems; ++i) {
            const CLocStem& a = g.GetLocStem(i);
            const CLocStem& b = g.GetLocStem(i + 1);
            int ax, aTop, aBottom, bx, bTop, bBottom;
            if (a.GetBeamInfo(g.m_aStems[i].m_eDirection, CLocStem::RIGHT, ax, aTop, aBottom) &&
                b.GetBeamInfo(g.m_aStems[i + 1].m_eDirection, CLocStem::LEFT, bx, bTop, bBottom))
                remover.RemoveSkew(ax, aTop - e, aBottom + e, bx, bTop - e, bBottom + e);
        }
    }
}

// --- Stem renumbering ----------------------------------------------------------

void CLocMgrBeam::RemoveStem(int stave, int stem)
{
    for (int i = 0; i < GetSize();) {
        CLocBeamPage& g = m_aBeams[static_cast<size_t>(i)];
        bool held = false;
        for (int e = 0; e < g.m_nNumStems;) {
            if (g.m_aStems[e].m_nStave == stave && g.m_aStems[e].m_nStem == stem) {
                g.RemoveStem(e);
                held = true;
            } else {
                ++e;
            }
        }
        g.UpdateStemIds(stave, stem + 1, -1);
        if (held && g.m_nNumStems == 0)
            DeleteGroup(i);
        else
            ++i;
    }
}

void CLocMgrBeam::UpdateStemIds(int stave, int from, int delta)
{
    for (CLocBeamPage& g : m_aBeams)
        g.UpdateStemIds(stave, from, delta);
}

void CLocMgrBeam::CorrectAfterStemInsert(int stave, int at, int divided)
{
    for (CLocBeamPage& g : m_aBeams)
        for (int e = 0; e < g.m_nNumStems; ++e) {
            CLocBeamPage::StemInfo& s = g.m_aStems[e];
            if (s.m_nStave != stave || s.m_nStem < at)
                continue;
            if (s.m_nStem > at || !divided || s.m_eDirection == CLocStem::LOWER)
                ++s.m_nStem;
        }
}

} // namespace qn
