#include "Recognition/Notes/NoteheadsLocalizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Page/TraceBuffer.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace qn {

namespace {

int CentreColumn(const vireo::Rect& r)
{
    return (2 * r.x + r.width - 1) / 2;
}

int Right(const vireo::Rect& r)
{
    return r.x + r.width - 1;
}

bool IsEmpty(const vireo::Rect& r)
{
    return r.width <= 0 || r.height <= 0;
}

long long Area(const vireo::Rect& r)
{
    return IsEmpty(r) ? 0 : static_cast<long long>(r.width) * r.height;
}

long long Shared(const vireo::Rect& a, const vireo::Rect& b)
{
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The start of the densest run of `width` values of [first, end) of the
// projection (relative to `origin`), the leftmost of equal ones; -1 when
// the range is narrower than `width`.
int DensestRun(const short* projection, int origin, int first, int end, int width, int* sum)
{
    int best = -1;
    *sum = -1;
    for (int x = first; x + width - 1 <= end - 1; ++x) {
        int s = 0;
        for (int c = 0; c < width; ++c)
            s += projection[x - origin + c];
        if (s > *sum) {
            *sum = s;
            best = x;
        }
    }
    return best;
}

std::atomic<bool> g_networkTries{true};

} // namespace

bool NoteheadsLocalizer::Enabled()
{
    return g_networkTries;
}

void NoteheadsLocalizer::SetEnabled(bool on)
{
    g_networkTries = on;
}

NoteheadsLocalizer::NoteheadsLocalizer(const vireo::Rect& stick, const CLocPage& page, CLocStaveParams& params)
    : m_stick(stick), m_page(page), m_params(params)
{
}

bool NoteheadsLocalizer::AddPair(int pitch, int y)
{
    if (GetPairCount() >= kMaxPairs)
        return false;
    m_pairs.push_back({pitch, y});
    return true;
}

void NoteheadsLocalizer::run()
{
    RemoveDuplicatedEnfHeights();
    LocalizePotentialNoteheads();
}

void NoteheadsLocalizer::RemoveDuplicatedEnfHeights()
{
    std::vector<Pair> kept;
    for (const Pair& p : m_pairs)
        if (std::none_of(kept.begin(), kept.end(), [&](const Pair& k) { return k.y == p.y; }))
            kept.push_back(p);
    m_pairs.swap(kept);
}

int NoteheadsLocalizer::LineDistance() const
{
    return m_params.GetLineSpacing();
}

const short* NoteheadsLocalizer::MakeVerticalProjection(const vireo::Rect& r)
{
    short* buffer = TraceBufferOr(m_params, 4, std::max(r.width, r.height), m_scratch);
    std::fill(buffer, buffer + r.width, short(0));
    if (const CRLE* rle = m_page.GetRLE())
        rle->GetVerticalProjection(r, buffer);
    return buffer;
}

int NoteheadsLocalizer::BlackSum(const vireo::Rect& r)
{
    const CRLE* rle = m_page.GetRLE();
    if (rle == nullptr || IsEmpty(r))
        return 0;
    return rle->GetProjectionBlackSum(r, TraceBufferOr(m_params, 4, std::max(r.width, r.height), m_scratch));
}

vireo::Rect NoteheadsLocalizer::CreateSearchRect(int y) const
{
    const int ld = LineDistance();
    const vireo::Rect r{m_stick.x - ld - 1, y - ld / 2, m_stick.width + 2 * ld + 2, ld};
    if (ld <= 0 || !m_page.IsWithinPageBoundaries(r))
        return {};
    return r;
}

bool NoteheadsLocalizer::TestSpaceBetweenNoteHeadAndStem(const vireo::Rect& r)
{
    if (r.width <= 0 || r.height <= 0)
        return true;
    const int k = (2 * r.height + 7) / 14;
    // Fewer than 4 rows give no window: the strip cannot be called black.
    if (k <= 0)
        return false;
    if (r.width < k)
        return true;
    const short* p = MakeVerticalProjection(r);
    long long s = 0;
    for (int c = 0; c < k; ++c)
        s += p[c];
    for (int x = 0;; ++x) {
        if (s * 1000 / (static_cast<long long>(k) * r.height) <= 333)
            return false;
        if (x + k >= r.width)
            break;
        s += p[x + k] - p[x];
    }
    return true;
}

bool NoteheadsLocalizer::TestStemAdjacentArea(const vireo::Rect& r, bool left)
{
    const int a = (2 * r.height + 3) / 6;
    const int sx = m_stick.x, sw = m_stick.width;
    int first = 0, last = -1;
    if (left) {
        first = std::max(r.x, sx - a);
        last = sx - 1;
    } else {
        first = sx + sw;
        last = std::min(Right(r), sx + sw + a - 1);
    }
    return TestSpaceBetweenNoteHeadAndStem(vireo::Rect{first, r.y, std::max(last - first + 1, 0), r.height});
}

vireo::Rect NoteheadsLocalizer::LimitSearchRect(const vireo::Rect& r)
{
    const bool leftAttached = TestStemAdjacentArea(r, true);
    const bool rightAttached = TestStemAdjacentArea(r, false);
    int first = r.x, last = Right(r);
    if (!leftAttached)
        first = std::max(r.x, m_stick.x - m_stick.width);
    if (!rightAttached)
        last = std::min(m_stick.x + 2 * m_stick.width - 1, last);
    return vireo::Rect{first, r.y, std::max(last - first + 1, 0), r.height};
}

int NoteheadsLocalizer::FindSuspiciousMinimum(const vireo::Rect& frame, const short* begin, const short* end) const
{
    const int n = static_cast<int>(end - begin);
    const int k = (2 * n + 7) / 14;
    if (k <= 0 || n < k || frame.height <= 0)
        return -1;
    const long long full = static_cast<long long>(k) * frame.height;
    std::vector<int> sums;
    for (int x = 0; x + k <= n; ++x) {
        int s = 0;
        for (int c = 0; c < k; ++c)
            s += begin[x + c];
        sums.push_back(s);
    }
    const int windows = static_cast<int>(sums.size());
    int lightest = 0;
    for (int x = 1; x < windows; ++x)
        if (sums[static_cast<size_t>(x)] < sums[static_cast<size_t>(lightest)])
            lightest = x;
    const int s = lightest + (2 * n + 7) / 28;
    const int low = static_cast<int>(sums[static_cast<size_t>(lightest)] * 1000 / full);
    if (s < k || n - s < k + 1)
        return -1;
    int left = -1, right = -1;
    for (int x = 0; x < windows; ++x) {
        const int density = static_cast<int>(sums[static_cast<size_t>(x)] * 1000 / full);
        if (x + k - 1 < s)
            left = std::max(left, density);
        if (x > s)
            right = std::max(right, density);
    }
    if (left <= 499 || right <= 499)
        return -1;
    const int away = CentreColumn(frame) < CentreColumn(m_stick) ? left : right;
    return away - low >= 250 ? s : -1;
}

vireo::Rect NoteheadsLocalizer::FindBestFrame(const vireo::Rect& r, const short* projection, int* sum) const
{
    const int ld = LineDistance();
    if (ld <= 0 || r.width < ld)
        return {};
    const int best = DensestRun(projection, r.x, r.x, r.x + r.width, ld, sum);
    const vireo::Rect frame{best, r.y, ld, r.height};
    const short* begin = projection + (best - r.x);
    const int m = FindSuspiciousMinimum(frame, begin, begin + ld);
    if (m < 0)
        return frame;
    const int xm = frame.x + m;
    const int sx = m_stick.x, sw = m_stick.width;
    int first = r.x, end = r.x + r.width;
    if (xm < sx)
        first = xm;
    else if (xm <= sx + sw - 1)
        return frame;
    else
        end = xm + 1;
    if (end - first < ld || r.height <= 0)
        return frame;
    int again = -1;
    const int x = DensestRun(projection, r.x, first, end, ld, &again);
    *sum = again;
    return vireo::Rect{x, r.y, ld, r.height};
}

bool NoteheadsLocalizer::TestFrameCenter(const vireo::Rect& f)
{
    const int qw = (f.width + 2) / 4, qh = (f.height + 2) / 4;
    // A frame too small for a centre has none that is solid.
    if (qw <= 0 || qh <= 0)
        return false;
    const vireo::Rect centre{f.x + qw, f.y + qh, 2 * qw, 2 * qh};
    return static_cast<long long>(BlackSum(centre)) * 1000 / (4LL * qw * qh) >= 700;
}

vireo::Rect NoteheadsLocalizer::LocalizePitchBestNotehead(int y, int& sum)
{
    vireo::Rect r = CreateSearchRect(y);
    if (IsEmpty(r))
        return {};
    r = LimitSearchRect(r);
    if (IsEmpty(r))
        return {};
    const short* projection = MakeVerticalProjection(r);
    const vireo::Rect f = FindBestFrame(r, projection, &sum);
    if (IsEmpty(f) || !TestFrameCenter(f))
        return {};
    return f;
}

void NoteheadsLocalizer::LocalizePotentialNoteheads()
{
    m_results.clear();
    m_scores.clear();
    for (const Pair& p : m_pairs) {
        int sum = 0;
        const vireo::Rect f = LocalizePitchBestNotehead(p.y, sum);
        if (IsEmpty(f))
            continue;
        CLocNote note;
        note.m_rcNoteHead = VireoUtil::toCRect(f);
        note.m_nEMFPitch = p.pitch;
        note.m_bLeft = CentreColumn(f) <= CentreColumn(m_stick) ? 1 : 0;
        m_results.push_back(note);
        m_scores.push_back(static_cast<int>(static_cast<long long>(sum) * 1000 / Area(f)));
    }
    ResolveConflicts();
}

std::vector<int> NoteheadsLocalizer::ChooseCombination(const std::vector<vireo::Rect>& frames,
                                                      const std::vector<int>& scores, int budget)
{
    // a's frame and b's share at least 150 per mille of the area of `of`.
    auto overlaps = [&](size_t a, size_t b, size_t of) {
        const long long area = Area(frames[of]);
        return area > 0 && Shared(frames[a], frames[b]) * 1000 / area >= 150;
    };
    const int g = static_cast<int>(std::min(frames.size(), scores.size()));
    if (g == 0)
        return {};
    const int largest = g >= 5 ? 4 : (g >= 3 ? g - 1 : 1);
    std::vector<int> best;
    int visited = 0;
    auto stats = [&](const std::vector<int>& v, int& mx, int& mn, int& mean) {
        long long total = 0;
        for (size_t k = 0; k < v.size(); ++k) {
            const int s = scores[static_cast<size_t>(v[k])];
            mx = k == 0 ? s : std::max(mx, s);
            mn = k == 0 ? s : std::min(mn, s);
            total += s;
        }
        mean = static_cast<int>(total / static_cast<long long>(v.size()));
    };
    auto consider = [&](const std::vector<int>& c) {
        for (size_t a = 0; a < c.size(); ++a)
            for (size_t b = a + 1; b < c.size(); ++b)
                if (overlaps(static_cast<size_t>(c[a]), static_cast<size_t>(c[b]), static_cast<size_t>(c[a])))
                    return false;
        if (best.empty()) {
            best = c;
            return true;
        }
        int maxB = 0, minB = 0, meanB = 0, maxC = 0, minC = 0, meanC = 0;
        stats(best, maxB, minB, meanB);
        stats(c, maxC, minC, meanC);
        const size_t nB = best.size(), nC = c.size();
        bool replace;
        if (maxB - maxC > 100)
            replace = false;
        else if (maxC - maxB > 100)
            replace = true;
        else if (nB > nC && maxB - minB < 100)
            replace = false;
        else if (nB < nC && maxC - minC < 100)
            replace = true;
        else
            replace = meanC > meanB;
        if (replace)
            best = c;
        return true;
    };
    bool stopAfterNext = false;
    for (int size = largest; size >= 1 && visited < budget; --size) {
        // Every combination of `size` members in lexicographic order.
        std::vector<int> pick(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k)
            pick[static_cast<size_t>(k)] = k;
        bool any = false;
        while (visited < budget) {
            ++visited;
            any = consider(pick) || any;
            int k = size - 1;
            while (k >= 0 && pick[static_cast<size_t>(k)] == g - size + k)
                --k;
            if (k < 0)
                break;
            ++pick[static_cast<size_t>(k)];
            for (int j = k + 1; j < size; ++j)
                pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j) - 1] + 1;
        }
        if (stopAfterNext)
            break;
        if (any)
            stopAfterNext = true;
    }
    // A group too large for the budget to reach its single frames keeps
    // its first frame when nothing admissible was visited.
    if (best.empty())
        best.push_back(0);
    return best;
}

void NoteheadsLocalizer::ResolveConflicts()
{
    auto rect = [&](size_t i) { return VireoUtil::toVireoRect(m_results[i].m_rcNoteHead); };
    auto overlaps = [&](size_t i, size_t j, size_t of) {
        const long long area = Area(rect(of));
        return area > 0 && Shared(rect(i), rect(j)) * 1000 / area >= 150;
    };
    size_t N = 0;
    while (N < m_results.size()) {
        std::vector<size_t> group{N};
        for (size_t o = N + 1; o < m_results.size();) {
            const bool in = std::find(group.begin(), group.end(), o) != group.end();
            if (!in && std::any_of(group.begin(), group.end(), [&](size_t g) { return overlaps(o, g, o); })) {
                group.push_back(o);
                o = N + 1;
                continue;
            }
            ++o;
        }
        std::sort(group.begin(), group.end());
        std::vector<vireo::Rect> frames;
        std::vector<int> scores;
        for (const size_t m : group) {
            frames.push_back(rect(m));
            scores.push_back(m_scores[m]);
        }
        std::vector<size_t> best;
        for (const int k : ChooseCombination(frames, scores))
            best.push_back(group[static_cast<size_t>(k)]);
        for (const size_t m : group)
            if (std::find(best.begin(), best.end(), m) == best.end())
                m_scores[m] = -1;
        for (size_t k = 0; k < best.size(); ++k) {
            std::swap(m_results[N + k], m_results[best[k]]);
            std::swap(m_scores[N + k], m_scores[best[k]]);
        }
        N += best.size();
        for (size_t i = m_results.size(); i-- > N;)
            if (m_scores[i] == -1) {
                m_results.erase(m_results.begin() + static_cast<long>(i));
                m_scores.erase(m_scores.begin() + static_cast<long>(i));
            }
    }
}

} // namespace qn
