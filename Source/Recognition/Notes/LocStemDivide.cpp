// Two voices on one stick: the upper voice stays with the stem, the lower
// voice goes to a new stem that the page inserts after it.
#include "Recognition/Notes/LocStem.h"

#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocStaveParams.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace qn {

namespace {

int CentreY(const CRect& r)
{
    return (r.top + r.bottom) / 2;
}

bool HasBeams(const CLocStem::TBeamsInfo& info)
{
    return info.numBeams[CLocStem::LEFT] > 0 || info.numBeams[CLocStem::RIGHT] > 0;
}

} // namespace

bool CLocStem::IsToDivide(CLocStaveParams& params) const
{
    const int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    if (n < 2)
        return false;
    if (HasBeams(m_aBeams[UPPER]) && HasBeams(m_aBeams[LOWER]))
        return true;
    const int H = params.m_nStaveHeight;
    if (H <= 0 || GetNumNotes(LEFT) == 0 || GetNumNotes(RIGHT) == 0)
        return false;
    int top = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < n; ++i) {
        top = std::min<int>(top, m_LocNotes[i].m_rcNoteHead.top);
        bottom = std::max<int>(bottom, m_LocNotes[i].m_rcNoteHead.bottom);
    }
    const int reach = 3 * H / 8;
    return m_rcVertStick.bottom - bottom >= reach && top - m_rcVertStick.top >= reach;
}

int CLocStem::DivisionRow() const
{
    const int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    std::vector<int> centres;
    int top = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const CRect& r = m_LocNotes[i].m_rcNoteHead;
        centres.push_back(CentreY(r));
        top = std::min<int>(top, r.top);
        bottom = std::max<int>(bottom, r.bottom);
    }
    if (centres.empty())
        return 0;
    int first, last;
    if (FindBreak(1, top, bottom, m_rcVertStick.left, m_rcVertStick.right, first, last)) {
        const int m = (first + last) / 2;
        const int above = static_cast<int>(std::count_if(centres.begin(), centres.end(), [&](int c) { return c <= m; }));
        if (above > 0 && above < n)
            return m;
        if (above == n)
            return *std::max_element(centres.begin(), centres.end()) - 1;
        return *std::min_element(centres.begin(), centres.end()) + 1;
    }
    if (n == 2)
        return (centres[0] + centres[1] + 1) / 2;
    std::sort(centres.begin(), centres.end());
    size_t best = 0;
    for (size_t k = 1; k + 1 < centres.size(); ++k)
        if (centres[k + 1] - centres[k] < centres[best + 1] - centres[best])
            best = k;
    return (centres[best] + centres[best + 1]) / 2;
}

void CLocStem::StartDivision(CLocStem& lower, int upperEnd, int lowerStart)
{
    lower.SetLocPage(m_pLocPage);
    lower.Clear();
    lower.m_bRecognized = 1;
    lower.m_bDuplicated = m_bDuplicated;
    lower.m_rcVertStick = lower.m_rcFull = m_rcVertStick;
    lower.m_rcVertStick.top = lowerStart;
    m_rcVertStick.bottom = upperEnd;
    lower.m_aBeams[LOWER] = m_aBeams[LOWER];
    lower.m_FirstBeams[LOWER] = m_FirstBeams[LOWER];
    m_aBeams[LOWER].numBeams[LEFT] = m_aBeams[LOWER].numBeams[RIGHT] = 0;
    m_FirstBeams[LOWER].Clear();
}

void CLocStem::MoveNotes(CLocStem& lower, const bool* move)
{
    const int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    for (int i = 0; i < n; ++i)
        if (move[i])
            lower.InsertNote(m_LocNotes[i], false);
    for (int i = n - 1; i >= 0; --i)
        if (move[i])
            RemoveNote(i, true);
    FinishDivision(lower);
}

void CLocStem::FinishDivision(CLocStem& lower)
{
    for (CLocStem* s : {this, &lower}) {
        s->m_rcFull = s->m_rcVertStick;
        s->CalcNotesRect();
        s->SortNotesByPitch();
    }
    m_dirStem = UPPER;
    lower.m_dirStem = LOWER;
}

void CLocStem::Divide(CLocStem& lower)
{
    const int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    bool solid = false, open = false;
    for (int i = 0; i < n; ++i)
        (m_LocNotes[i].m_bSolid ? solid : open) = true;
    if (solid && open) {
        DivideByKind(lower);
        return;
    }
    // Two notes at one pitch are a unison of the two voices.
    int unison = -1, y = 0;
    for (int j = 1; j < n && unison < 0; ++j)
        for (int i = 0; i < j; ++i)
            if (m_LocNotes[i].m_nEMFPitch == m_LocNotes[j].m_nEMFPitch) {
                unison = m_LocNotes[j].m_nEMFPitch;
                y = (CentreY(m_LocNotes[i].m_rcNoteHead) + CentreY(m_LocNotes[j].m_rcNoteHead) + 1) / 2;
                break;
            }
    if (unison < 0)
        y = DivisionRow();
    bool move[kMaxNotes] = {};
    for (int i = 0; i < n; ++i) {
        const CLocNote& note = m_LocNotes[i];
        move[i] = CentreY(note.m_rcNoteHead) > y || (note.m_nEMFPitch == unison && !note.m_bLeft);
    }
    StartDivision(lower, y, y + 1);
    MoveNotes(lower, move);
}

void CLocStem::DivideByKind(CLocStem& lower)
{
    const int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    CRect boxes[2];   // open, solid
    bool any[2] = {false, false};
    bool solidLeft = false, solidRight = false, allLeftSolid = true, allRightSolid = true;
    int heights = 0;
    for (int i = 0; i < n; ++i) {
        const CLocNote& note = m_LocNotes[i];
        const int kind = note.m_bSolid ? 1 : 0;
        const CRect& r = note.m_rcNoteHead;
        if (!any[kind])
            boxes[kind] = r;
        else
            boxes[kind] = CRect(std::min(boxes[kind].left, r.left), std::min(boxes[kind].top, r.top),
                                std::max(boxes[kind].right, r.right), std::max(boxes[kind].bottom, r.bottom));
        any[kind] = true;
        heights += r.Height();
        if (note.m_bLeft) {
            solidLeft = solidLeft || note.m_bSolid;
            allLeftSolid = allLeftSolid && note.m_bSolid;
        } else {
            solidRight = solidRight || note.m_bSolid;
            allRightSolid = allRightSolid && note.m_bSolid;
        }
    }
    if (!any[0] || !any[1] || heights < 1)
        return;
    const int b = (heights + n / 2) / n;
    bool moveSolid;
    if (!solidRight || allLeftSolid)
        moveSolid = false;
    else if (!solidLeft || allRightSolid)
        moveSolid = true;
    else
        moveSolid = boxes[1].bottom >= boxes[0].bottom;
    const CRect& staying = boxes[moveSolid ? 0 : 1];
    const CRect& moving = boxes[moveSolid ? 1 : 0];
    bool move[kMaxNotes] = {};
    for (int i = 0; i < n; ++i)
        move[i] = (m_LocNotes[i].m_bSolid != 0) == moveSolid;
    StartDivision(lower, staying.bottom - b / 2, moving.top + b / 2);
    MoveNotes(lower, move);
}

void CLocStem::DivideWholeNoteClusterAt(CLocStem& lower, int y)
{
    StartDivision(lower, y, y + 1);
    int n = std::min<int>(m_nFirstEmptyNote, kMaxNotes);
    for (int i = 0; i < n;) {
        const CLocNote& note = m_LocNotes[i];
        if (CentreY(note.m_rcNoteHead) <= y) {
            ++i;
            continue;
        }
        lower.InsertWholeNoteHead(note.m_nEMFPitch, note.m_rcNoteHead);
        RemoveNote(i, true);
        --n;
    }
    for (CLocStem* s : {this, &lower}) {
        if (s == &lower && lower.m_nFirstEmptyNote > 0)
            continue;   // its rectangles are those of its heads
        s->m_rcFull = s->m_rcVertStick;
        s->CalcNotesRect();
    }
    SortNotesByPitch();
    lower.SortNotesByPitch();
    m_dirStem = UPPER;
    lower.m_dirStem = LOWER;
}

void CLocStem::DivideWholeNoteCluster(CLocStem& lower, int pitch)
{
    int y = 0;
    for (int i = 0; i < std::min<int>(m_nFirstEmptyNote, kMaxNotes); ++i)
        if (m_LocNotes[i].m_nEMFPitch == pitch) {
            y = m_LocNotes[i].m_rcNoteHead.bottom;
            break;
        }
    DivideWholeNoteClusterAt(lower, y);
}

void CLocStem::DivideWholeNoteCluster(CLocStem& lower)
{
    DivideWholeNoteClusterAt(lower, DivisionRow());
}

} // namespace qn
