#include "Recognition/Notes/LocBeamPage.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

namespace {

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

// --- StemInfo ----------------------------------------------------------------

bool CLocBeamPage::StemInfo::ContainsNote(int note) const
{
    const int n = std::clamp<int>(m_nNumNoteheads, 0, kMaxNoteheads);
    return std::find(m_aNoteheads, m_aNoteheads + n, note) != m_aNoteheads + n;
}

// --- The group ---------------------------------------------------------------

CLocBeamPage::CLocBeamPage(const CLocPage* page) : m_Beam(page)
{
}

void CLocBeamPage::Clear()
{
    m_nNumStems = 0;
    m_nNumFoundStems = 0;
    m_nGroupStave = -1;
    for (StemInfo& s : m_aStems)
        s = StemInfo();
}

CLocBeamPage& CLocBeamPage::operator=(const CLocBeam& beam)
{
    m_Beam = beam;
    return *this;
}

void CLocBeamPage::CheckEntry(int n) const
{
    if (n < 0 || n >= m_nNumStems)
        throw CLocExc_BadNumStem(n);
}

CLocBeamPage::StemInfo& CLocBeamPage::GetStemInfo(int n)
{
    CheckEntry(n);
    return m_aStems[n];
}

const CLocBeamPage::StemInfo& CLocBeamPage::GetStemInfo(int n) const
{
    CheckEntry(n);
    return m_aStems[n];
}

void CLocBeamPage::GetStemInfo(int n, int& stave, int& stem, TVertDirection& dir) const
{
    const StemInfo& s = GetStemInfo(n);
    stave = s.m_nStave;
    stem = s.m_nStem;
    dir = s.m_eDirection;
}

void CLocBeamPage::SetStemInfo(int n, int stave, int stem, TVertDirection dir)
{
    StemInfo& s = GetStemInfo(n);
    s.m_nStave = stave;
    s.m_nStem = stem;
    s.m_eDirection = dir;
}

int CLocBeamPage::AddStem(int stave, int stem, TVertDirection dir)
{
    if (m_nNumStems >= kMaxStems)
        return -1;
    StemInfo& s = m_aStems[m_nNumStems];
    s = StemInfo();
    s.m_nStave = stave;
    s.m_nStem = stem;
    s.m_eDirection = dir;
    return m_nNumStems++;
}

void CLocBeamPage::AddStemsFromBeam(const CLocBeamPage& other)
{
    for (int i = 0; i < other.m_nNumStems; ++i) {
        const StemInfo& s = other.m_aStems[i];
        if (!ContainsStem(s.m_nStave, s.m_nStem))
            AddStem(s.m_nStave, s.m_nStem, s.m_eDirection);
    }
}

bool CLocBeamPage::ContainsStem(int stave, int stem) const
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].m_nStave == stave && m_aStems[i].m_nStem == stem)
            return true;
    return false;
}

int CLocBeamPage::IsStem(int stave, int stem, TVertDirection dir) const
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].m_nStave == stave && m_aStems[i].m_nStem == stem && m_aStems[i].m_eDirection == dir)
            return i;
    return -1;
}

void CLocBeamPage::RemoveStem(int n)
{
    CheckEntry(n);
    for (int i = n; i + 1 < m_nNumStems; ++i)
        m_aStems[i] = m_aStems[i + 1];
    --m_nNumStems;
    m_aStems[m_nNumStems].m_nStave = -1;
    m_aStems[m_nNumStems].m_nStem = -1;
}

void CLocBeamPage::UpdateStemIds(int stave, int from, int delta)
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].m_nStave == stave && m_aStems[i].m_nStem >= from)
            m_aStems[i].m_nStem += delta;
}

void CLocBeamPage::SortStems()
{
    auto before = [](const StemInfo& a, const StemInfo& b) {
        return a.m_nStave < b.m_nStave || (a.m_nStave == b.m_nStave && a.m_nStem > b.m_nStem);
    };
    for (int i = 0; i + 1 < m_nNumStems; ++i) {
        int best = i;
        for (int j = i + 1; j < m_nNumStems; ++j)
            if (before(m_aStems[j], m_aStems[best]))
                best = j;
        if (best != i) {
            std::swap(m_aStems[i].m_nStave, m_aStems[best].m_nStave);
            std::swap(m_aStems[i].m_nStem, m_aStems[best].m_nStem);
            std::swap(m_aStems[i].m_eDirection, m_aStems[best].m_eDirection);
        }
    }
}

const CLocStem& CLocBeamPage::GetLocStem(int n) const
{
    const StemInfo& s = GetStemInfo(n);
    const CLocPage* page = GetPage();
    if (page == nullptr)
        throw CLocExc_BadNumStave(s.m_nStave);
    return page->GetLocStem(s.m_nStave, s.m_nStem);
}

void CLocBeamPage::GetBeamInfo(int& stave, TVertDirection& dir) const
{
    if (m_nNumStems <= 0)
        throw CLocExc_NoStemsInBeam();
    int best = 0, bestCount = 0, lower = 0;
    for (int i = 0; i < m_nNumStems; ++i) {
        int count = 0;
        for (int j = 0; j < m_nNumStems; ++j)
            count += m_aStems[j].m_nStave == m_aStems[i].m_nStave;
        if (count > bestCount) {
            bestCount = count;
            best = i;
        }
        lower += m_aStems[i].m_eDirection == CLocStem::LOWER;
    }
    stave = m_aStems[best].m_nStave;
    dir = lower >= m_nNumStems - lower ? CLocStem::LOWER : CLocStem::UPPER;
}

CRect CLocBeamPage::Box() const
{
    CRect box(std::min(m_Beam.m_ptStart.x, m_Beam.m_ptEnd.x), std::min(m_Beam.m_ptStart.y, m_Beam.m_ptEnd.y),
              std::max(m_Beam.m_ptStart.x, m_Beam.m_ptEnd.x), std::max(m_Beam.m_ptStart.y, m_Beam.m_ptEnd.y));
    for (int i = 0; i < m_nNumStems; ++i)
        box = Union(box, GetLocStem(i).m_rcVertStick);
    return box;
}

int CLocBeamPage::DecideWhichStaveBelongsTo() const
{
    const CLocPage* page = GetPage();
    const int staves = page != nullptr ? page->GetStaveCount() : 0;
    if (staves == 0)
        return -1;
    if (staves == 1)
        return 0;
    const CRect box = Box();
    const int cx = box.CenterPoint().x;
    for (int k = 0; k < staves; ++k) {
        const int a = page->GetStavesBoundary(k, cx);
        if (box.bottom <= a)
            return k;
        if (a < box.top)
            continue;
        // The boundary cuts the box: the share of its rows above the line.
        const int rows = box.bottom - box.top;
        const long long r = rows > 0 ? static_cast<long long>(a - box.top) * 1000 / rows : 0;
        if (r >= 650)
            return k;
        if (r <= 350)
            return k + 1;
        return -1;
    }
    return -1;
}

int CLocBeamPage::CanBeStem(const CRect& r, int margin, TVertDirection& dir, CLocStaveParams& params) const
{
    const CPoint start = m_Beam.m_ptStart, end = m_Beam.m_ptEnd;
    const int t = m_Beam.m_nThickness;
    const int H = params.m_nStaveHeight;
    if (H <= 0)
        return 0;   // a degenerate stave finds nothing
    if (!(r.left <= end.x + margin && r.right >= start.x - margin))
        return 0;
    const int yb = m_Beam.YFromBeam((r.left + r.right + 1) / 2);
    const int d = H + 10 >= 80 ? (H + 10) / 20 : 4;

    // A stick beyond the beam's ends must be reached by beam ink.
    if (r.right < start.x - d || r.left > end.x + d) {
        CRect gap = r.left > end.x + d
                        ? CRect(end.x + 1, std::min(yb, end.y), r.left - 1, std::max(yb, end.y) + t)
                        : CRect(r.right + 1, std::min(yb, start.y), start.x - 1, std::max(yb, start.y) + t);
        gap.NormalizeRect();
        if (const CLocPage* page = GetPage())
            page->FitToBoundaries(gap);
        if (!m_Beam.CanBeBeamPart(gap, nullptr))
            return 0;
    }

    const int h = (t + 1) / 2;
    const int w = r.Height() < H ? 2 * h : h;
    if (r.top >= yb - h && r.top <= yb + t + w) {
        dir = CLocStem::UPPER;
    } else if (r.bottom >= yb - w && r.bottom <= yb + t + h) {
        dir = CLocStem::LOWER;
    } else if (r.top < std::min(yb, yb + t) && r.bottom > std::max(yb, yb + t)) {
        dir = (yb + t / 2 - r.top) < (r.bottom - yb - t / 2) ? CLocStem::UPPER : CLocStem::LOWER;
    } else {
        if (r.bottom < yb - H || r.top > yb + H)
            return 0;
        int from, to;
        if (r.top > yb) {
            from = yb;
            to = r.top;
            dir = CLocStem::UPPER;
        } else {
            from = r.bottom;
            to = yb;
            dir = CLocStem::LOWER;
        }
        const CLocPage* page = GetPage();
        const CRLE* rle = page != nullptr ? page->GetRLE() : nullptr;
        int empty = 0;
        for (int y = from; y < to; ++y)
            if (rle == nullptr || noteimage::RowBlack(*rle, y, r.left, r.right) == 0)
                ++empty;
        if (empty > std::max(w, (to - from + 2) / 3))
            return 0;
    }

    // A stick through the band inside the beam is a stem whatever its end.
    if (r.top <= yb + t && r.bottom >= yb && r.right >= start.x && r.left <= end.x)
        return 1;
    // Otherwise the end must agree with the group's stems.
    int upper = 0;
    for (int i = 0; i < m_nNumStems; ++i)
        upper += m_aStems[i].m_eDirection == CLocStem::UPPER;
    if (m_nNumStems > 0 && upper == m_nNumStems)
        return dir == CLocStem::UPPER;
    if (upper == 0)
        return dir == CLocStem::LOWER;
    return 1;
}

int CLocBeamPage::CanBeStemBasedOnNoteheads(const CLocStave& stave, vireo::Rect* sticks, int& count,
                                            TVertDirection& dir, std::pair<int, int>& range,
                                            std::vector<int>& noteheads) const
{
    if (sticks == nullptr || count <= 0)
        return 0;
    const int D = stave.GetParams().GetLineSpacing();
    const int q = D / 4;
    const int t = m_Beam.m_nThickness;
    const int x = sticks[0].x + sticks[0].width / 2;
    if (x < m_Beam.m_ptStart.x - q || x > m_Beam.m_ptEnd.x + q)
        return 0;
    if (m_nNumStems <= 0)
        throw CLocExc_NoStemsInBeam();
    const int yb = m_Beam.YFromBeam(x);
    int upper = 0;
    for (int i = 0; i < m_nNumStems; ++i)
        upper += m_aStems[i].m_eDirection == CLocStem::UPPER;

    std::vector<vireo::Rect> pieces(sticks, sticks + count);
    TVertDirection side;
    int probe;
    if (2 * upper > m_nNumStems) {
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](const vireo::Rect& p) { return p.bottom() - yb <= yb - p.y; }),
                     pieces.end());
        side = CLocStem::UPPER;
        probe = x - q;
    } else {
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const vireo::Rect& a, const vireo::Rect& b) { return a.bottom() > b.bottom(); });
        const int edge = yb + t;
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](const vireo::Rect& p) { return p.bottom() - edge >= edge - p.y; }),
                     pieces.end());
        side = CLocStem::LOWER;
        probe = x;
    }
    count = static_cast<int>(pieces.size());
    std::copy(pieces.begin(), pieces.end(), sticks);
    if (pieces.empty())
        return 0;

    // Heads less than 1.8 D high, beyond the beam on the stem's side, in
    // the probe's columns and mostly on the expected side of the stick.
    std::vector<int> candidates;
    const std::vector<vireo::Rect>& heads = stave.m_aNoteheads;
    for (size_t i = 0; i < heads.size(); ++i) {
        const vireo::Rect& n = heads[i];
        if (n.x > probe + q - 1)
            break;
        if (10 * n.height >= 18 * D)
            continue;
        const bool beyond = side == CLocStem::UPPER ? n.y - (yb + t) > D : yb - n.bottom() > D;
        if (!beyond || n.right() < probe)
            continue;
        const bool onSide = side == CLocStem::LOWER ? x - n.x < n.right() - x : n.right() - x < x - n.x;
        if (onSide)
            candidates.push_back(static_cast<int>(i));
    }
    if (side == CLocStem::LOWER)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](int a, int b) { return heads[a].bottom() > heads[b].bottom(); });
    else
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            return heads[a].y < heads[b].y || (heads[a].y == heads[b].y && heads[a].x < heads[b].x);
        });

    std::vector<int> taken;
    int previous = side == CLocStem::UPPER ? yb + t : yb;
    for (int c : candidates) {
        const vireo::Rect& n = heads[c];
        const int from = side == CLocStem::UPPER ? previous : n.bottom();
        const int to = side == CLocStem::UPPER ? n.y : previous;
        if (to - from <= 2 * q)
            break;
        const bool joined = std::any_of(pieces.begin(), pieces.end(), [&](const vireo::Rect& p) {
            return p.y <= to - q && p.bottom() >= from + q;
        });
        if (!joined)
            break;
        taken.push_back(c);
        previous = side == CLocStem::UPPER ? n.bottom() : n.y;
    }
    if (taken.empty())
        return 0;
    const vireo::Rect& far = heads[taken.back()];
    range = side == CLocStem::UPPER ? std::make_pair(yb, far.bottom()) : std::make_pair(far.y, yb + t);
    noteheads = taken;
    dir = side;
    return 1;
}

// --- Noteheads ---------------------------------------------------------------

bool CLocBeamPage::ContainsNote(int note) const
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].ContainsNote(note))
            return true;
    return false;
}

int CLocBeamPage::FindStemWithNote(int note, int stave) const
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].m_nStave == stave && m_aStems[i].ContainsNote(note))
            return i;
    return -1;
}

void CLocBeamPage::RemoveNotehead(int entry, int k)
{
    StemInfo& s = GetStemInfo(entry);
    if (k < 0 || k >= s.m_nNumNoteheads)
        throw CLocExc_BadNumNote(k);
    for (int i = k; i + 1 < s.m_nNumNoteheads; ++i)
        s.m_aNoteheads[i] = s.m_aNoteheads[i + 1];
    --s.m_nNumNoteheads;
}

bool CLocBeamPage::HasNoteheads(int entry) const
{
    return GetStemInfo(entry).m_nNumNoteheads > 0;
}

bool CLocBeamPage::HasNoteheadFromStave(int stave) const
{
    for (int i = 0; i < m_nNumStems; ++i)
        if (m_aStems[i].m_nStave == stave && m_aStems[i].m_nNumNoteheads > 0)
            return true;
    return false;
}

namespace {

// The top row of notehead n of the stave; numbers outside its list last.
int HeadTop(const CLocStave* stave, int n)
{
    if (stave == nullptr || n < 0 || n >= static_cast<int>(stave->m_aNoteheads.size()))
        return INT_MAX;
    return stave->m_aNoteheads[static_cast<size_t>(n)].y;
}

const CLocStave* GroupStave(const CLocPage* page, int n)
{
    return page != nullptr ? page->FindLocStave(n) : nullptr;
}

} // namespace

void CLocBeamPage::SortNoteheads()
{
    if (m_nGroupStave == -1)
        return;
    const CLocStave* stave = GroupStave(GetPage(), m_nGroupStave);
    for (int i = 0; i < m_nNumStems; ++i) {
        StemInfo& s = m_aStems[i];
        const int n = std::clamp<int>(s.m_nNumNoteheads, 0, kMaxNoteheads);
        std::stable_sort(s.m_aNoteheads, s.m_aNoteheads + n,
                         [&](int a, int b) { return HeadTop(stave, a) < HeadTop(stave, b); });
    }
}

bool CLocBeamPage::AreNoteheadsSorted() const
{
    if (m_nGroupStave == -1)
        return true;
    const CLocStave* stave = GroupStave(GetPage(), m_nGroupStave);
    for (int i = 0; i < m_nNumStems; ++i) {
        const StemInfo& s = m_aStems[i];
        for (int k = 0; k + 1 < s.m_nNumNoteheads && k + 1 < kMaxNoteheads; ++k)
            if (HeadTop(stave, s.m_aNoteheads[k]) > HeadTop(stave, s.m_aNoteheads[k + 1]))
                return false;
    }
    return true;
}

CLocBeamIterator CLocBeamPage::Begin(int level) const
{
    return CLocBeamIterator(*this, level);
}

CLocBeamIterator CLocBeamPage::End(const CLocBeamIterator& it) const
{
    return CLocBeamIterator(*this, it);
}

// --- The iterator --------------------------------------------------------------

CLocBeamIterator::CLocBeamIterator(const CLocBeamPage& group, int level, const CLocBeamIterator*)
    : m_pBeamPage(&group), m_nLevel(level)
{
    auto stems = std::make_shared<std::vector<const CLocStem*>>();
    if (group.m_nNumStems >= 2) {
        for (int i = 0; i < group.m_nNumStems; ++i) {
            const CLocStem& s = group.GetLocStem(i);
            const bool above = IsUpperStem(s);
            if (level == 0 || (level < 0 && above) || (level > 0 && !above))
                stems->push_back(&s);
        }
        std::stable_sort(stems->begin(), stems->end(), [](const CLocStem* a, const CLocStem* b) {
            return a->m_rcVertStick.left < b->m_rcVertStick.left;
        });
    }
    m_spStems = std::move(stems);
    const std::pair<int, int> first = GetNextBeam(0);
    m_nBegin = first.first;
    m_nEnd = first.second;
}

CLocBeamIterator::CLocBeamIterator(const CLocBeamPage& group, const CLocBeamIterator& it)
    : m_pBeamPage(&group), m_nLevel(it.m_nLevel), m_spStems(it.m_spStems)
{
    m_nBegin = m_nEnd = Size();
}

bool CLocBeamIterator::IsUpperStem(const CLocStem& stem) const
{
    const CRect& r = stem.m_rcVertStick;
    return r.CenterPoint().y < m_pBeamPage->m_Beam.YFromBeam(r.CenterPoint().x);
}

std::pair<int, int> CLocBeamIterator::GetNextBeam(int from) const
{
    const int n = Size();
    const std::pair<int, int> end{n, n};
    if (m_nLevel == 0)
        return from == 0 && n > 0 ? std::make_pair(0, n) : end;
    const CLocStem::TVertDirection side = m_nLevel < 0 ? CLocStem::LOWER : CLocStem::UPPER;
    const int L = std::abs(m_nLevel);
    const std::vector<const CLocStem*>& stems = *m_spStems;
    int x, ya, yb;
    for (int i = std::max(from, 0); i < n; ++i) {
        if (!stems[i]->GetSingleBeamInfo(side, CLocStem::RIGHT, x, ya, yb, L) &&
            !stems[i]->GetSingleBeamInfo(side, CLocStem::LEFT, x, ya, yb, L))
            continue;
        int last = i;
        while (last + 1 < n && stems[last + 1]->GetSingleBeamInfo(side, CLocStem::LEFT, x, ya, yb, L))
            ++last;
        return {i, last + 1};
    }
    return end;
}

CLocBeamIterator& CLocBeamIterator::operator++()
{
    const std::pair<int, int> next = GetNextBeam(m_nEnd);
    m_nBegin = next.first;
    m_nEnd = next.second;
    return *this;
}

bool CLocBeamIterator::operator==(const CLocBeamIterator& o) const
{
    return m_pBeamPage == o.m_pBeamPage && m_nLevel == o.m_nLevel && m_nBegin == o.m_nBegin && m_nEnd == o.m_nEnd;
}

vireo::HorParlgrm CLocBeamIterator::operator*() const
{
    const CLocBeamPage& g = *m_pBeamPage;
    const int middle = g.m_nNumStems / 2;
    if (g.m_nNumStems <= 0)
        throw CLocExc_BadNumStem(0);
    const CLocPage* page = g.GetPage();
    const CLocStave* stave = page != nullptr ? page->FindLocStave(g.m_aStems[middle].m_nStave) : nullptr;
    const int D = stave != nullptr ? stave->GetParams().GetLineSpacing() : 0;
    if (m_nBegin >= m_nEnd || m_nEnd > Size())
        return vireo::HorParlgrm();
    const CLocBeam& beam = g.m_Beam;
    const int L = std::abs(m_nLevel);
    auto sideOf = [&](const CLocStem& s) {
        const CRect& r = s.m_rcVertStick;
        return beam.YFromBeam(r.CenterPoint().x) > r.CenterPoint().y ? CLocStem::LOWER : CLocStem::UPPER;
    };
    const CLocStem& A = *(*m_spStems)[static_cast<size_t>(m_nBegin)];
    const CLocStem& B = *(*m_spStems)[static_cast<size_t>(m_nEnd - 1)];
    int lx, lyA, lyB, rx, ryA, ryB;
    const CLocStem::TVertDirection sa = sideOf(A), sb = sideOf(B);
    if (A.GetSingleBeamInfo(sa, CLocStem::LEFT, lx, lyA, lyB, L)) {
        lx = A.m_rcVertStick.left - D;
        const int dy = beam.YFromBeam(lx) - beam.YFromBeam(A.m_rcVertStick.left);
        lyA += dy;
        lyB += dy;
    } else if (!A.GetSingleBeamInfo(sa, CLocStem::RIGHT, lx, lyA, lyB, L)) {
        return vireo::HorParlgrm();
    }
    if (B.GetSingleBeamInfo(sb, CLocStem::RIGHT, rx, ryA, ryB, L)) {
        rx = B.m_rcVertStick.right + D;
        const int dy = beam.YFromBeam(rx) - beam.YFromBeam(B.m_rcVertStick.right);
        ryA += dy;
        ryB += dy;
    } else if (!B.GetSingleBeamInfo(sb, CLocStem::LEFT, rx, ryA, ryB, L)) {
        return vireo::HorParlgrm();
    }
    const vireo::HorParlgrm band(lx, lyA, rx, ryA, (lyB - lyA + ryB - ryA) / 2);
    if (lx > rx || band.height < 0 || page == nullptr || !page->IsWithinPageBoundaries(band.toRect()))
        return vireo::HorParlgrm();
    return band;
}

} // namespace qn
