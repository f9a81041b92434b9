#include "Recognition/Page/LocStave.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

CLocStave::CLocStave(CLocPage* page, int n) : m_pLocPage(page), m_nStave(n)
{
    for (CLocStem& s : m_LocStems) {
        s.SetPage(page);
        s.Clear();
    }
    m_LocStaveParams.Clear();
}

CLocStave& CLocStave::operator=(const CLocStave& other)
{
    for (int i = 0; i < other.m_nFirstEmptyStem; ++i)
        m_LocStems[i] = other.m_LocStems[i];
    m_nFirstEmptyStem = other.m_nFirstEmptyStem;
    if (this != &other)
        m_aExternalStems = other.m_aExternalStems;
    m_apAllStemsSorted.clear();
    m_bSortedValid = false;
    m_LocStaveParams = other.m_LocStaveParams;
    return *this;
}

void CLocStave::Clear()
{
    m_nFirstEmptyStem = 0;
    m_LocStaveParams.Clear();
    for (CLocStem& s : m_LocStems)
        s.Clear();
    m_bSortedValid = false;
}

CLocStem& CLocStave::GetLocStem(int i)
{
    if (i < 0 || i >= kSlots)
        throw CLocExc_BadNumStem(i);
    m_bSortedValid = false;   // the caller may change the stem
    return m_LocStems[i];
}

const CLocStem& CLocStave::GetLocStem(int i) const
{
    if (i < 0 || i >= kSlots)
        throw CLocExc_BadNumStem(i);
    return m_LocStems[i];
}

CLocStem& CLocStave::GetEmptyLocStem()
{
    if (m_nFirstEmptyStem >= kSlots - 1)
        throw CLocExc_NoEmptyStem();
    m_bSortedValid = false;
    return m_LocStems[m_nFirstEmptyStem++];
}

int CLocStave::EmptyLocStem()
{
    if (m_nFirstEmptyStem <= 0)
        throw CLocExc_NoTakenStem();
    m_bSortedValid = false;
    m_LocStems[--m_nFirstEmptyStem].Clear();
    return m_nFirstEmptyStem;
}

int CLocStave::PlaceByLeft(const CLocStem& stem)
{
    int k = m_nFirstEmptyStem - 1;
    while (k >= 0 && m_LocStems[k].m_rcVertStick.left < stem.m_rcVertStick.left) {
        m_LocStems[k + 1] = m_LocStems[k];
        --k;
    }
    m_LocStems[k + 1] = stem;
    ++m_nFirstEmptyStem;
    m_bSortedValid = false;
    return k + 1;
}

int CLocStave::InsertStem(const CRect& r)
{
    if (m_nFirstEmptyStem >= kSlots)
        throw CLocExc_BadNumStem(kSlots);
    CLocStem stem(m_pLocPage, true);
    stem.m_rcVertStick = r;
    stem.m_rcFull = r;
    return PlaceByLeft(stem);
}

int CLocStave::InsertStem(int pos, const CLocStem& stem)
{
    if (pos < 0 || pos > m_nFirstEmptyStem || m_nFirstEmptyStem >= kSlots)
        throw CLocExc_BadNumStem(pos);
    const CLocStem copy = stem;   // stem may be one of the slots
    for (int k = m_nFirstEmptyStem; k > pos; --k)
        m_LocStems[k] = m_LocStems[k - 1];
    m_LocStems[pos] = copy;
    ++m_nFirstEmptyStem;
    m_bSortedValid = false;
    return pos;
}

void CLocStave::InsertStemAsDuplication(CLocStem& stem)
{
    if (m_nFirstEmptyStem >= kSlots - 1)
        return;
    CLocStem copy = stem;
    copy.m_bDuplicated = 1;
    stem.m_bDuplicated = 1;
    PlaceByLeft(copy);
}

int CLocStave::RemoveStem(int i)
{
    if (i < 0 || i >= m_nFirstEmptyStem)
        throw CLocExc_BadNumStem(i);
    for (int k = i; k < m_nFirstEmptyStem - 1; ++k)
        m_LocStems[k] = m_LocStems[k + 1];
    --m_nFirstEmptyStem;
    m_LocStems[m_nFirstEmptyStem].Clear();
    m_bSortedValid = false;
    return m_nFirstEmptyStem;
}

bool CLocStave::AreLocStemsSorted() const
{
    for (int k = 0; k + 1 < m_nFirstEmptyStem; ++k)
        if (m_LocStems[k].m_rcVertStick.left < m_LocStems[k + 1].m_rcVertStick.left)
            return false;
    return true;
}

CLocStem* CLocStave::GetLocStem(const CRect& r)
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        CRect x;
        if (x.IntersectRect(&m_LocStems[k].m_rcFull, &r)) {
            m_bSortedValid = false;
            return &m_LocStems[k];
        }
    }
    return nullptr;
}

void CLocStave::InsertExternalStem(const CLocStem& stem)
{
    auto at = std::find_if(m_aExternalStems.begin(), m_aExternalStems.end(), [&](const CLocStem& s) {
        return s.m_rcVertStick.left < stem.m_rcVertStick.left;
    });
    m_aExternalStems.insert(at, stem);
    m_bSortedValid = false;
}

void CLocStave::PrepareAllStemsSortedVector() const
{
    if (m_bSortedValid)
        return;
    m_apAllStemsSorted.clear();
    m_apAllStemsSorted.reserve(static_cast<std::size_t>(m_nFirstEmptyStem) + m_aExternalStems.size());
    int i = 0;
    std::size_t e = 0;
    while (i < m_nFirstEmptyStem || e < m_aExternalStems.size()) {
        if (e >= m_aExternalStems.size() ||
            (i < m_nFirstEmptyStem && m_LocStems[i].m_rcVertStick.left >= m_aExternalStems[e].m_rcVertStick.left))
            m_apAllStemsSorted.push_back(&m_LocStems[i++]);
        else
            m_apAllStemsSorted.push_back(&m_aExternalStems[e++]);
    }
    m_bSortedValid = true;
}

int CLocStave::GetNAllStems() const
{
    PrepareAllStemsSortedVector();
    return static_cast<int>(m_apAllStemsSorted.size());
}

const CLocStem* CLocStave::GetSortedStemAll(int i) const
{
    PrepareAllStemsSortedVector();
    if (i < 0 || i >= static_cast<int>(m_apAllStemsSorted.size()))
        throw CLocExc_BadNumStem(i);
    return m_apAllStemsSorted[static_cast<std::size_t>(i)];
}

namespace {

// The nearest of stems in descending order of their stick's left.
template <class At>
const CLocStem* Nearest(int n, At at, int x)
{
    if (n <= 0)
        return nullptr;
    int lo = 0, hi = n;   // first with left <= x
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (at(mid).m_rcVertStick.left <= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == n)
        return &at(n - 1);
    if (lo == 0)
        return &at(0);
    const CLocStem& found = at(lo);
    const CLocStem& prev = at(lo - 1);
    return std::abs(prev.m_rcVertStick.left - x) < std::abs(found.m_rcVertStick.right - x) ? &prev : &found;
}

} // namespace

const CLocStem* CLocStave::GetNearestLocStem(const CPoint& pt) const
{
    const CLocStem* in = Nearest(m_nFirstEmptyStem, [this](int k) -> const CLocStem& { return m_LocStems[k]; }, pt.x);
    const CLocStem* ex = Nearest(static_cast<int>(m_aExternalStems.size()),
                                 [this](int k) -> const CLocStem& { return m_aExternalStems[static_cast<std::size_t>(k)]; },
                                 pt.x);
    if (in == nullptr)
        return ex;
    if (ex == nullptr)
        return in;
    return in->m_rcNotes.left < ex->m_rcNotes.left ? in : ex;
}

void CLocStave::StoreThickStick(const vireo::Rect& r)
{
    if (m_nNumThickSticks < kSlots)
        m_aThickSticks[m_nNumThickSticks++] = r;
}

void CLocStave::StoreSticks(const CLocStick& narrow, const CLocStick& wide, bool useRecognizer)
{
    StoreThickStems(wide);
    for (int i = 0; i < narrow.GetNumSticks() && m_nFirstEmptyStem < kSlots; ++i) {
        const QNRECT& q = narrow.GetStick(i);
        if (q.right > q.left && q.bottom > q.top)
            InsertStem(CRect(q.left, q.top, q.right, q.bottom));
    }
    RecognizeFirstBeams(useRecognizer);
}

bool CLocStave::LinesAt(int x, int& first, int& last) const
{
    const StaveDescr* d = m_LocStaveParams.m_pStaveDescr;
    if (d == nullptr || d->cutCount < 1 || d->cutCount > kMaxCuts)
        return false;
    StaveVCut cut{};
    cut.x = x;
    cut.lineCount = 5;
    CStaffCuts::GetStaveCutForDescr(&cut, d);
    const int n = std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
    first = cut.lineY[0];
    last = cut.lineY[n - 1];
    return true;
}

bool CLocStave::Contains(const CRect& r, int margin) const
{
    int first, last;
    if (!LinesAt((r.left + r.right) / 2, first, last))
        return false;
    return r.top >= first - margin && r.bottom <= last + margin;
}

bool CLocStave::Intersects(const vireo::Rect& r) const
{
    int first, last;
    if (!LinesAt((2 * r.x + r.width - 1) / 2, first, last))
        return false;
    const StaveDescr* d = m_LocStaveParams.m_pStaveDescr;
    return r.y <= last && r.y + r.height > first && r.x <= d->endX && r.x + r.width > d->startX;
}

int CLocStave::VerticalDistance(const vireo::Rect& r) const
{
    int first, last;
    if (!LinesAt((2 * r.x + r.width - 1) / 2, first, last))
        return 0;
    const vireo::Rect band{r.x, first, r.width, last - first + 1};
    return r.verticalDistance(band);
}

CSize CLocStave::GetCrossSection(int x) const
{
    int first = 0, last = 0;
    LinesAt(x, first, last);
    return CSize(first, last);
}

bool CLocStave::IntersectsWithAnyStemsFullRect(const vireo::Rect& r) const
{
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        const vireo::Rect a = VireoUtil::toVireoRect(m_LocStems[k].m_rcVertStick);
        const vireo::Rect b = VireoUtil::toVireoRect(m_LocStems[k].m_rcNotes);
        vireo::Rect u = a;
        if (b.width > 0 && b.height > 0) {
            const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
            const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
            u = vireo::Rect{x0, y0, x1 - x0, y1 - y0};
        }
        if (u.horizontalIntersection(r) > 0 && u.verticalIntersection(r) > 0)
            return true;
    }
    return false;
}

int CLocStave::GetSystemNo() const
{
    return m_pLocPage != nullptr ? m_pLocPage->GetSystemOfStave(m_nStave) : 0;
}

int CLocStave::GetNumberInSystem() const
{
    if (m_pLocPage == nullptr)
        return 0;
    return m_nStave - m_pLocPage->GetSystemRange(GetSystemNo()).first;
}

std::string CLocStave::toString(int indent, bool multiLine) const
{
    const std::string tabs(static_cast<std::size_t>(indent > 0 ? indent : 0), '\t');
    std::string s;
    for (int k = 0; k < m_nFirstEmptyStem; ++k) {
        s += tabs + "Stem " + std::to_string(k) + (multiLine ? ":\n" : ": ");
        s += m_LocStems[k].toString(indent + 1, !multiLine);
        if (!multiLine)
            s += "\n";
    }
    s += tabs + "m_LocStaveParams: OMMITED...";
    if (multiLine)
        s += "\n";
    return s;
}

} // namespace qn
