// The beam manager's further operations on its groups and the page's stems:
// overlapping stems within a group, broken stems extended to a group's
// beam, a beamed stem shortened to its farthest notehead and the analysis of
// noteheads several beamed stems share.
#include "Recognition/Page/LocMgrBeam.h"

#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"

#include <algorithm>

namespace qn {

namespace {

bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

int CLocMgrBeam::RemoveIntersectedStem(int stave1, int stem1, int stave2, int stem2, int groupStave)
{
    const CRect a = GetLocStem(stave1, stem1).m_rcVertStick;
    const CRect b = GetLocStem(stave2, stem2).m_rcVertStick;
    if (!Overlap(a, b))
        return 0;
    const long long smaller = std::min(Area(a), Area(b));
    if (stave1 != stave2 && smaller > 0 && OverlapArea(a, b) * 1000 > 500 * smaller &&
        (stave1 == groupStave || stave2 == groupStave)) {
        if (stave1 == groupStave)
            m_pLocPage->RemoveStem(stave2, stem2);
        else
            m_pLocPage->RemoveStem(stave1, stem1);
        return 1;
    }
    if (b.Height() < a.Height())
        m_pLocPage->RemoveStem(stave2, stem2);
    else
        m_pLocPage->RemoveStem(stave1, stem1);
    return 1;
}

void CLocMgrBeam::ResolveOverlappingStems()
{
    for (int gi = 0; gi < GetSize(); ++gi) {
        m_nTracked = gi;
        m_bTrackedGone = false;
        bool again = true;
        while (again && !m_bTrackedGone) {
            again = false;
            const CLocBeamPage& g = m_aBeams[static_cast<size_t>(m_nTracked)];
            const int b = g.DecideWhichStaveBelongsTo();
            for (int e = 0; e < g.m_nNumStems && !again; ++e) {
                const CLocBeamPage::StemInfo info = g.m_aStems[e];
                if (!info.m_bOverlapCandidate)
                    continue;
                const CLocStave& stave = *m_pLocPage->GetLocStave(info.m_nStave);
                for (int k = 0; k < stave.GetStemCount() && !again; ++k)
                    if (k != info.m_nStem)
                        again = RemoveIntersectedStem(info.m_nStave, info.m_nStem, info.m_nStave, k, b) != 0;
                for (int f = 0; f < g.m_nNumStems && !again; ++f) {
                    const CLocBeamPage::StemInfo other = g.m_aStems[f];
                    if (f == e || (other.m_nStave == info.m_nStave && other.m_nStem == info.m_nStem))
                        continue;
                    again = RemoveIntersectedStem(info.m_nStave, info.m_nStem, other.m_nStave, other.m_nStem, b) != 0;
                }
            }
        }
        gi = m_bTrackedGone ? m_nTracked - 1 : m_nTracked;
    }
    m_nTracked = -1;
    m_bTrackedGone = false;
}

int CLocMgrBeam::ExtendBrokenStem(int stave, int stem, int group, bool& removed)
{
    removed = false;
    CLocBeamPage& g = GetGroup(group);
    const CLocBeam beam = g.m_Beam;
    CLocStem& s = GetLocStem(stave, stem);
    const CRect r = s.m_rcVertStick;
    if (r.right < beam.m_ptStart.x - 4 || r.left > beam.m_ptEnd.x + 4 || r.IsRectEmpty())
        return 0;
    CLocStaveParams& params = StaveParams(stave);
    CLocStem copy = s;
    copy.RecognizeQuick(params);
    if (!(copy.HasLeftSolidNote() || copy.HasRightSolidNote()))
        return 0;
    if (s.m_FirstBeams[0].m_bRecognized || s.m_FirstBeams[1].m_bRecognized)
        return 0;
    const int yb = beam.YFromBeam(r.left);
    CRect extended = r;
    TVertDirection dir;
    if (yb < r.top && copy.GetNumNotes(CLocStem::LEFT) > 0) {
        extended.top = yb;
        dir = CLocStem::UPPER;
    } else if (yb > r.bottom && copy.GetNumNotes(CLocStem::RIGHT) > 0) {
        extended.bottom = yb + beam.m_nThickness;
        dir = CLocStem::LOWER;
    } else {
        return 0;
    }
    // The sticks of the column the extended stem now covers.
    std::vector<int> marked;
    for (int k : FindColumnStems(stave, extended)) {
        if (k == stem)
            continue;
        const CRect& q = GetLocStem(stave, k).m_rcVertStick;
        const int overlap = std::min(q.bottom, extended.bottom) - std::max(q.top, extended.top);
        const int shorter = std::min(q.Height(), extended.Height());
        if (shorter > 0 && overlap * 1000 > 800 * shorter)
            marked.push_back(k);
    }
    s.m_rcVertStick = extended;
    s.m_rcFull = extended;
    s.RecognizeFirstBeams(params, false);
    if (!g.ContainsStem(stave, stem))
        g.AddStem(stave, stem, dir);
    std::sort(marked.rbegin(), marked.rend());
    for (int k : marked)
        m_pLocPage->RemoveStem(stave, k);
    removed = !marked.empty();
    return 1;
}

void CLocMgrBeam::FindBrokenStemsForBeams()
{
    const int staves = m_pLocPage->GetStaveCount();
    for (int s = 0; s < staves; ++s) {
        for (int gi = 0; gi < GetSize(); ++gi) {
            if (m_aBeams[static_cast<size_t>(gi)].DecideWhichStaveBelongsTo() != s)
                continue;
            m_nTracked = gi;
            m_bTrackedGone = false;
            bool again = true;
            while (again && !m_bTrackedGone) {
                again = false;
                const int count = m_pLocPage->GetLocStave(s)->GetStemCount();
                for (int k = 0; k < count && !m_bTrackedGone; ++k) {
                    bool removed = false;
                    ExtendBrokenStem(s, k, m_nTracked, removed);
                    if (removed) {
                        again = true;   // the stems were renumbered
                        break;
                    }
                }
            }
            gi = m_bTrackedGone ? m_nTracked - 1 : m_nTracked;
        }
    }
    m_nTracked = -1;
    m_bTrackedGone = false;
}

void CLocMgrBeam::ShortenStemToFarthestNotehead(int group, int entry)
{
    const CLocBeamPage::StemInfo& info = GetGroup(group).GetStemInfo(entry);
    if (info.m_nNumNoteheads <= 0)
        return;
    const std::vector<vireo::Rect>& heads = m_pLocPage->GetLocStave(info.m_nStave)->m_aNoteheads;
    const int k = info.m_eDirection == CLocStem::LOWER ? info.m_aNoteheads[0]
                                                        : info.m_aNoteheads[std::min(info.m_nNumNoteheads, 16) - 1];
    if (k < 0 || k >= static_cast<int>(heads.size()))
        return;
    const vireo::Rect& head = heads[static_cast<size_t>(k)];
    CLocStem& s = GetLocStem(info.m_nStave, info.m_nStem);
    if (info.m_eDirection == CLocStem::LOWER)
        s.m_rcVertStick.top = head.y;
    else
        s.m_rcVertStick.bottom = head.y + head.height;
    s.m_rcFull.top = s.m_rcVertStick.top;
    s.m_rcFull.bottom = s.m_rcVertStick.bottom;
}

namespace {

// Whether every listed entry holds every notehead of the column.
bool AllNotesWithAllStems(const CLocMgrBeam& mgr, const CLocMgrBeam::CommonNoteheads& c)
{
    for (const CLocMgrBeam::CommonNoteheads::Holder& h : c.holders) {
        const CLocBeamPage::StemInfo& info = mgr.GetGroup(h.group).m_aStems[h.entry];
        for (int n : c.noteheads)
            if (!info.ContainsNote(n))
                return false;
    }
    return true;
}

} // namespace

void CLocMgrBeam::DistributeCommonNoteheads()
{
    m_aCommon.clear();
    const int staves = m_pLocPage->GetStaveCount();
    for (int s = 0; s < staves; ++s) {
        const CLocStave& stave = *m_pLocPage->GetLocStave(s);
        const std::vector<vireo::Rect>& heads = stave.m_aNoteheads;
        std::vector<bool> used(heads.size(), false);
        for (size_t i = 0; i < heads.size(); ++i) {
            if (used[i])
                continue;
            used[i] = true;
            CommonNoteheads column;
            column.stave = s;
            column.noteheads.push_back(static_cast<int>(i));
            int left = heads[i].x, right = heads[i].right();
            for (size_t j = i + 1; j < heads.size(); ++j) {
                if (used[j])
                    continue;
                const vireo::Rect& h = heads[j];
                const int overlap = std::min(right, h.right()) - std::max(left, h.x) + 1;
                const int narrower = std::min(right - left + 1, h.width);
                if (narrower > 0 && overlap * 1000 >= 700 * narrower) {
                    used[j] = true;
                    column.noteheads.push_back(static_cast<int>(j));
                    left = std::min(left, h.x);
                    right = std::max(right, h.right());
                }
            }
            if (column.noteheads.size() < 2)
                continue;
            // The group entries holding the column's noteheads.
            for (int g = 0; g < GetSize(); ++g) {
                const CLocBeamPage& group = m_aBeams[static_cast<size_t>(g)];
                if (group.m_nGroupStave != s)
                    continue;
                for (int e = 0; e < group.m_nNumStems; ++e)
                    for (int n : column.noteheads)
                        if (group.m_aStems[e].ContainsNote(n)) {
                            column.holders.push_back({g, e, false});
                            break;
                        }
            }
            // Noteheads no listed entry holds leave the column.
            column.noteheads.erase(std::remove_if(column.noteheads.begin(), column.noteheads.end(),
                                                  [&](int n) {
                                                      for (const CommonNoteheads::Holder& h : column.holders)
                                                          if (GetGroup(h.group).m_aStems[h.entry].ContainsNote(n))
                                                              return false;
                                                      return true;
                                                  }),
                                   column.noteheads.end());
            // Stems apart from the first one's rectangle.
            std::vector<CRect> sticks;
            for (const CommonNoteheads::Holder& h : column.holders)
                sticks.push_back(GetGroup(h.group).GetLocStem(h.entry).m_rcVertStick);
            bool apart = false;
            for (size_t k = 1; k < sticks.size(); ++k) {
                const bool horizontal = sticks[k].left < sticks[0].right && sticks[0].left < sticks[k].right;
                const bool vertical = sticks[k].top < sticks[0].bottom && sticks[0].top < sticks[k].bottom;
                apart = apart || !horizontal || !vertical;
            }
            if (apart && AllNotesWithAllStems(*this, column)) {
                // The stems must stand in exactly two columns of overlapping sticks.
                std::vector<int> cluster(sticks.size(), -1);
                int clusters = 0;
                for (size_t k = 0; k < sticks.size(); ++k) {
                    if (cluster[k] >= 0)
                        continue;
                    cluster[k] = clusters;
                    for (bool grew = true; grew;) {
                        grew = false;
                        for (size_t m = 0; m < sticks.size(); ++m)
                            if (cluster[m] < 0)
                                for (size_t n = 0; n < sticks.size(); ++n)
                                    if (cluster[n] == clusters && Overlap(sticks[m], sticks[n])) {
                                        cluster[m] = clusters;
                                        grew = true;
                                        break;
                                    }
                    }
                    ++clusters;
                }
                if (clusters == 2)
                    column.sortNoteheads(stave);
            }
            m_aCommon.push_back(column);
        }
    }
}

} // namespace qn
