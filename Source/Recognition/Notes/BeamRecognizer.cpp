// The page-wide beam search: probes, regions, slope trials, stacked beams.
#include "Recognition/Notes/BeamRecognizer.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

constexpr float kTangents[15] = {0.0f,    0.0349f, 0.0699f, 0.1051f, 0.1405f, 0.1763f, 0.2126f, 0.2493f,
                                 0.2867f, 0.3249f, 0.364f,  0.404f,  0.4452f, 0.4877f, 0.5317f};

// The row of the edge at column x (rounded).
int RowAt(const vireo::Line& l, int x)
{
    if (l.p2.x == l.p1.x)
        return l.p1.y;
    return static_cast<int>(std::floor(static_cast<float>(l.p1.y) +
                                       static_cast<float>(x - l.p1.x) * static_cast<float>(l.p2.y - l.p1.y) /
                                           static_cast<float>(l.p2.x - l.p1.x) +
                                       0.5f));
}

bool Overlap(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const int r = std::max(a.right(), b.right()), bt = std::max(a.bottom(), b.bottom());
    return vireo::Rect{l, t, r - l + 1, bt - t + 1};
}

int Ratio(const CLocStaveParams& params)
{
    return params.m_pStaveDescr != nullptr && params.GetLineSpacing() > 0 ? params.CalculateStaffLinesRatio() : 0;
}

} // namespace

// --- Beam and BeamGroup --------------------------------------------------------------------

int Beam::Density() const
{
    const long long area = static_cast<long long>(Length()) * thickness;
    return area > 0 ? static_cast<int>(static_cast<long long>(ink) * 1000 / area) : 0;
}

vireo::Rect Beam::Box() const
{
    const int top = HigherRow();
    const int bottom = std::max(edge.p1.y, edge.p2.y) + thickness;
    return vireo::Rect{LeftX(), top, Length(), bottom - top};
}

void BeamGroup::Clear()
{
    for (auto& s : m_slots)
        s.clear();
}

void BeamGroup::Insert(int slot, const Beam& beam)
{
    if (slot < 0 || slot >= kSlots)
        return;
    auto& s = m_slots[static_cast<size_t>(slot)];
    if (static_cast<int>(s.size()) >= kPerSlot)
        return;
    auto at = std::find_if(s.begin(), s.end(), [&](const Beam& b) { return b.LeftX() >= beam.LeftX(); });
    s.insert(at, beam);
}

bool BeamGroup::IsEmpty() const { return GetNBeams() == 0; }

int BeamGroup::GetNBeams() const
{
    int n = 0;
    for (const auto& s : m_slots)
        n += static_cast<int>(s.size());
    return n;
}

long long BeamGroup::GetSum() const
{
    long long sum = 0;
    for (const auto& s : m_slots)
        for (const Beam& b : s)
            sum += b.ink;
    return sum;
}

long long BeamGroup::GetArea() const
{
    long long sum = 0;
    for (const auto& s : m_slots)
        for (const Beam& b : s)
            sum += static_cast<long long>(b.RightX() - b.LeftX() + 1) * b.thickness;
    return sum;
}

int BeamGroup::AverageTangensMultipliedBy1000() const
{
    long long sum = 0;
    int n = 0;
    for (const auto& s : m_slots)
        for (const Beam& b : s) {
            const int dx = b.RightX() - b.LeftX();
            sum += dx != 0 ? static_cast<long long>(b.edge.p2.y - b.edge.p1.y) * 1000 / dx : 0;
            ++n;
        }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

float BeamGroup::GetAverageAngle() const
{
    float sum = 0.0f;
    int n = 0;
    for (const auto& s : m_slots)
        for (const Beam& b : s) {
            const int dx = b.RightX() - b.LeftX();
            if (dx != 0)
                sum += std::atan(static_cast<float>(b.edge.p2.y - b.edge.p1.y) / static_cast<float>(dx)) * 180.0f /
                       3.14159265f;
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

vireo::Rect BeamGroup::GetRect() const
{
    vireo::Rect out{0, 0, 0, 0};
    bool any = false;
    for (const auto& s : m_slots)
        for (const Beam& b : s) {
            out = any ? Union(out, b.Box()) : b.Box();
            any = true;
        }
    return out;
}

std::pair<int, int> BeamGroup::GetTopMostBeamIndices() const
{
    for (int k = 0; k < kSlots; ++k)
        if (!m_slots[static_cast<size_t>(k)].empty())
            return {k, 0};
    return {-1, -1};
}

std::pair<int, int> BeamGroup::GetBottomMostBeamIndices() const
{
    for (int k = kSlots - 1; k >= 0; --k)
        if (!m_slots[static_cast<size_t>(k)].empty())
            return {k, 0};
    return {-1, -1};
}

Beam BeamGroup::GetTopMostBeam() const
{
    const auto at = GetTopMostBeamIndices();
    return at.first >= 0 ? m_slots[static_cast<size_t>(at.first)][0] : Beam{};
}

Beam BeamGroup::GetBottomMostBeam() const
{
    const auto at = GetBottomMostBeamIndices();
    return at.first >= 0 ? m_slots[static_cast<size_t>(at.first)][0] : Beam{};
}

int BeamGroup::GetThickness() const
{
    if (IsEmpty())
        return 0;
    const Beam top = GetTopMostBeam(), bottom = GetBottomMostBeam();
    return bottom.edge.p1.y + bottom.thickness - top.edge.p1.y;
}

int BeamGroup::MainBeamLength() const
{
    const auto& main = m_slots[kMain];
    return main.empty() ? 0 : main[0].Length();
}

const BeamGroup* BeamGroup::LargerPartIfIntersects(const BeamGroup& a, const BeamGroup& b)
{
    for (const auto& sa : a.m_slots)
        for (const Beam& x : sa)
            for (const auto& sb : b.m_slots)
                for (const Beam& y : sb)
                    if (vireo::Rect::ratio(x.Box(), y.Box()) >= 500)
                        return b.GetSum() > a.GetSum() ? &b : &a;
    return nullptr;
}

void BeamGroup::FormMultipleBeam(const BeamGroup& other)
{
    std::vector<Beam> firsts;
    for (const BeamGroup* g : {static_cast<const BeamGroup*>(this), &other})
        for (const auto& s : g->m_slots)
            if (!s.empty() && firsts.size() < 5)
                firsts.push_back(s[0]);
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const Beam& a, const Beam& b) { return a.HigherRow() < b.HigherRow(); });
    Clear();
    for (size_t i = 0; i < firsts.size(); ++i)
        Insert(kMain + static_cast<int>(i), firsts[i]);
}

bool BeamGroup::IsBetter(const BeamGroup& a, const BeamGroup& b, int d)
{
    // A thick single beam against two thinner and less dense ones.
    auto singleWins = [](const BeamGroup& one, const BeamGroup& two) {
        if (one.GetNBeams() != 1 || two.GetNBeams() != 2 || one.Slot(kMain).empty() || two.Slot(kMain).empty() ||
            two.Slot(kMain + 1).empty())
            return false;
        const int mean = (two.Slot(kMain)[0].Density() + two.Slot(kMain + 1)[0].Density()) / 2;
        return one.GetThickness() >= 3 * two.GetThickness() / 4 && one.Slot(kMain)[0].Density() >= mean;
    };
    if (singleWins(a, b))
        return false;
    if (singleWins(b, a))
        return true;
    const int la = a.MainBeamLength(), lb = b.MainBeamLength();
    if (std::abs(la - lb) > d)
        return lb > la;
    return b.GetSum() > a.GetSum();
}

// --- The recognizer ------------------------------------------------------------------------

bool BeamRecognizer::DetermineIfPotencialBeam(const vireo::Rect& probe, CLocStaveParams&) const
{
    const CRLE* rle = m_rPage.GetRLE();
    if (rle == nullptr || probe.width <= 0 || probe.height <= 0 || probe.x < 0 || probe.y < 0 ||
        probe.right() >= rle->PageWidth() || probe.bottom() >= rle->PageHeight())
        return false;
    const long long area = static_cast<long long>(probe.width) * probe.height;
    long long black = 0;
    for (int x = probe.x; x <= probe.right(); ++x) {
        black += noteimage::ColumnBlack(*rle, x, probe.y, probe.y + probe.height);
        // Not dense enough even if every later column were full.
        if ((black + static_cast<long long>(probe.right() - x) * probe.height) * 1000 <= 949 * area)
            return false;
    }
    return black > 0 && black * 1000 / area > 949;
}

bool BeamRecognizer::UpdateBeams(const Beam& beam, std::vector<Beam>& beams, int tolerance) const
{
    for (size_t i = 0; i < beams.size();) {
        if (beams[i].Length() - beam.Length() > tolerance)
            return false;
        if (beam.Length() - beams[i].Length() > tolerance) {
            beams.erase(beams.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    beams.push_back(beam);
    return true;
}

void BeamRecognizer::RecognizePotencialBeams(const vireo::Rect& region, vireo::Line edge, int t,
                                             std::vector<Beam>& beams, CLocStave& stave) const
{
    const CRLE* rle = m_rPage.GetRLE();
    const int s = stave.GetParams().GetLineSpacing();
    if (rle == nullptr || t <= 0 || s <= 0)
        return;
    vireo::Line lower = edge;
    lower.p1.y += t - 1;
    lower.p2.y += t - 1;
    if (!region.cropHorizontally(edge) || !region.cropHorizontally(lower))
        return;
    // The band over the columns both edges keep.
    const int left = std::max(edge.p1.x, lower.p1.x), right = std::min(edge.p2.x, lower.p2.x);
    const int n = right - left;
    if (n < 9 || n > 10008)
        return;
    const vireo::Line top{{left, RowAt(edge, left)}, {right, RowAt(edge, right)}};
    const vireo::Line bottom{{left, top.p1.y + t - 1}, {right, top.p2.y + t - 1}};
    std::vector<short> p(static_cast<size_t>(n + 1), 0);
    int area = 0;
    if (!rle->GetVerticalProjection(top, bottom, p.data(), &area))
        return;
    const int blocks = (n + 1) / 10;
    std::vector<long long> block(static_cast<size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < 10; ++k)
            block[static_cast<size_t>(b)] += p[static_cast<size_t>(10 * b + k)];
    for (int m = blocks; m >= 1; --m)
        for (int b = 0; b + m <= blocks; ++b) {
            long long total = 0;
            for (int k = b; k < b + m; ++k)
                total += block[static_cast<size_t>(k)];
            if (total * 1000 <= 949LL * t * 10 * m)
                continue;
            int from = 10 * b, to = 10 * (b + m) - 1;
            while (from > 0 &&
                   (total + p[static_cast<size_t>(from - 1)]) * 1000 >= 950LL * (to - from + 2) * t) {
                --from;
                total += p[static_cast<size_t>(from)];
            }
            while (to < n && (total + p[static_cast<size_t>(to + 1)]) * 1000 >= 950LL * (to - from + 2) * t) {
                ++to;
                total += p[static_cast<size_t>(to)];
            }
            const int x0 = left + from, x1 = left + to;
            const Beam beam(vireo::Line{{x0, RowAt(top, x0)}, {x1, RowAt(top, x1)}}, t,
                            static_cast<int>(std::min<long long>(total, INT32_MAX)));
            UpdateBeams(beam, beams, 4 * ((s + 1) / 3));
            return;
        }
}

BeamGroup BeamRecognizer::Combination(const std::vector<Beam>& beams, int n, int d)
{
    BeamGroup best;
    if (n <= 0 || static_cast<int>(beams.size()) < n)
        return best;
    long long bestInk = 0;
    std::vector<int> chosen, winner;
    auto fits = [&](const Beam& e, const Beam& l) {
        return e.Length() - l.Length() <= d && std::abs(e.LeftX() - l.LeftX()) <= d &&
               std::abs(e.RightX() - l.RightX()) <= d && std::abs(e.thickness - l.thickness) <= 1;
    };
    auto below = [](const Beam& e, const Beam& next) {
        vireo::Line lower = e.edge;
        lower.p1.y += e.thickness - 1;
        lower.p2.y += e.thickness - 1;
        return RowAt(lower, next.LeftX()) < next.edge.p1.y;
    };
    auto search = [&](auto&& self, size_t from, long long ink) -> void {
        if (static_cast<int>(chosen.size()) == n) {
            if (ink > bestInk) {
                bestInk = ink;
                winner = chosen;
            }
            return;
        }
        for (size_t i = from; i < beams.size(); ++i) {
            const Beam& b = beams[i];
            bool ok = true;
            for (int c : chosen)
                ok = ok && fits(beams[static_cast<size_t>(c)], b);
            if (ok && !chosen.empty())
                ok = below(beams[static_cast<size_t>(chosen.back())], b);
            if (!ok)
                continue;
            chosen.push_back(static_cast<int>(i));
            self(self, i + 1, ink + b.ink);
            chosen.pop_back();
        }
    };
    search(search, 0, 0);
    for (size_t i = 0; i < winner.size(); ++i)
        best.Insert(BeamGroup::kMain + static_cast<int>(i), beams[static_cast<size_t>(winner[i])]);
    return best;
}

bool BeamRecognizer::RecognizeTangensBestBeam(const vireo::Rect& region, float tangent, CLocStave& stave,
                                              std::vector<BeamGroup>& out) const
{
    CLocStaveParams& params = stave.GetParams();
    const int s = params.GetLineSpacing();
    if (s <= 0 || region.width <= 0 || region.height <= 0)
        return false;
    const int r = Ratio(params);
    const int tmin = r >= 170 ? (5 * s + 7) / 14 : (2 * s + 3) / 6;
    const int tmax = (4 * s + 1) / 5;
    const int f = static_cast<int>(static_cast<float>(region.width) * tangent + 0.5f);
    if (region.height + f - 1 <= 0)
        return false;
    std::vector<Beam> beams;
    for (int k = 0; k <= region.height + f - 2; ++k) {
        const vireo::Line edge{{region.x, region.y + 1 + k}, {region.x + region.width - 1, region.y + 1 + k - f}};
        for (int t = std::max(1, tmin); t <= tmax; t += 2)
            RecognizePotencialBeams(region, edge, t, beams, stave);
    }
    if (beams.empty())
        return false;
    std::stable_sort(beams.begin(), beams.end(),
                     [](const Beam& a, const Beam& b) { return a.HigherRow() < b.HigherRow(); });
    int top = beams[0].HigherRow(), bottom = top;
    size_t longest = 0;
    for (size_t i = 0; i < beams.size(); ++i) {
        top = std::min(top, beams[i].HigherRow());
        bottom = std::max(bottom, beams[i].HigherRow() + beams[i].thickness - 1);
        if (beams[i].Length() > beams[longest].Length())
            longest = i;
    }
    const int H = bottom - top + 1;
    const int d = (s + 1) / 3;
    std::vector<Beam> candidates;
    for (const Beam& b : beams)
        if (std::abs(b.Length() - beams[longest].Length()) <= d)
            candidates.push_back(b);
    BeamGroup best = Combination(beams, 1, d);
    const int needs[] = {s, (3 * s + 1) / 2, 100 * s, 100 * s};
    for (int n = 2; n <= 5; ++n) {
        if (H < needs[n - 2])
            continue;
        const BeamGroup g = Combination(candidates, n, d);
        if (!g.IsEmpty() && (best.IsEmpty() || BeamGroup::IsBetter(best, g, d)))
            best = g;
    }
    if (best.IsEmpty())
        return false;
    out.push_back(best);
    if (best.GetNBeams() == 1 && !candidates.empty()) {
        const Beam* most = &candidates[0];
        for (const Beam& b : candidates)
            if (b.ink > most->ink)
                most = &b;
        if (!(*most == best.Slot(BeamGroup::kMain)[0])) {
            BeamGroup second;
            second.Insert(BeamGroup::kMain, *most);
            out.push_back(second);
        }
    }
    return true;
}

bool BeamRecognizer::RecognizeMainBeam(const vireo::Rect& region, CLocStave& stave, BeamGroup& out) const
{
    const int d = (stave.GetParams().GetLineSpacing() + 1) / 3;
    std::vector<BeamGroup> best;
    for (int i = 0; i < 30; ++i) {
        std::vector<BeamGroup> trial;
        const float tangent = i < 15 ? kTangents[i] : -kTangents[i - 15];
        RecognizeTangensBestBeam(region, tangent, stave, trial);
        if (trial.empty())
            continue;
        if (best.empty() || BeamGroup::IsBetter(best[0], trial[0], d))
            best = std::move(trial);
    }
    if (best.empty())
        return false;
    out = best[0];
    return true;
}

void BeamRecognizer::JoinMultipleBeams(std::vector<BeamGroup>& groups)
{
    for (size_t a = 0; a < groups.size(); ++a)
        for (size_t b = a + 1; b < groups.size();) {
            const BeamGroup& A = groups[a];
            const BeamGroup& B = groups[b];
            const BeamGroup* upper = nullptr;
            const BeamGroup* lower = nullptr;
            if (A.GetBottomMostBeam().edge.p1.y < B.GetTopMostBeam().edge.p1.y) {
                upper = &A;
                lower = &B;
            } else if (B.GetBottomMostBeam().edge.p1.y < A.GetTopMostBeam().edge.p1.y) {
                upper = &B;
                lower = &A;
            }
            bool join = upper != nullptr && A.GetNBeams() + B.GetNBeams() <= 5;
            if (join) {
                const Beam U = upper->GetBottomMostBeam(), L = lower->GetTopMostBeam();
                const int t = U.thickness;
                const int offsets = std::abs(U.LeftX() - L.LeftX()) + std::abs(U.RightX() - L.RightX());
                auto gap = [&](int x, int y) {
                    const float dx = static_cast<float>(L.RightX() - L.LeftX());
                    const float rise =
                        dx != 0.0f ? static_cast<float>(x - L.LeftX()) * static_cast<float>(L.edge.p2.y - L.edge.p1.y) / dx
                                   : 0.0f;
                    return std::abs(t + y - L.edge.p1.y - static_cast<int>(std::floor(rise + 0.5f)) - 1);
                };
                join = offsets <= (3 * t + 1) / 2 &&
                       !(gap(U.RightX(), U.edge.p2.y) > t && gap(U.LeftX(), U.edge.p1.y) > t);
            }
            if (!join) {
                ++b;
                continue;
            }
            const BeamGroup other = groups[b];
            groups[a].FormMultipleBeam(other);
            groups.erase(groups.begin() + static_cast<long>(b));
            b = a + 1;
        }
}

void BeamRecognizer::Recognize(std::vector<BeamGroup>& groups)
{
    const CRLE* rle = m_rPage.GetRLE();
    const int staves = m_rPage.GetStaveCount();
    if (rle == nullptr || staves <= 0)
        return;
    const CLocStave* last = m_rPage.GetLocStave(staves - 1);
    const StaveDescr* lastDescr = last != nullptr ? last->GetParams().m_pStaveDescr : nullptr;
    int lastRow = rle->PageHeight();
    if (lastDescr != nullptr) {
        StaveVCut cut{};
        cut.x = (lastDescr->startX + lastDescr->endX) / 2;
        CStaffCuts::GetStaveCutForDescr(&cut, lastDescr);
        lastRow = std::min(lastRow, cut.GetLevel(16));
    }
    // Candidate regions, gathered into lists of overlapping ones; each list
    // keeps its bounding rectangle.
    std::vector<std::vector<vireo::Rect>> lists;
    std::vector<vireo::Rect> bounds;
    auto add = [&](const vireo::Rect& region) {
        int first = -1;
        for (size_t i = 0; i < lists.size(); ++i) {
            if (lists[i].empty() || !Overlap(bounds[i], region))
                continue;
            const bool meets = std::any_of(lists[i].begin(), lists[i].end(),
                                           [&](const vireo::Rect& r) { return Overlap(r, region); });
            if (!meets)
                continue;
            if (first < 0) {
                first = static_cast<int>(i);
                lists[i].push_back(region);
                bounds[i] = Union(bounds[i], region);
                continue;
            }
            auto& target = lists[static_cast<size_t>(first)];
            target.push_back(region);
            target.insert(target.end(), lists[i].begin(), lists[i].end());
            bounds[static_cast<size_t>(first)] = Union(bounds[static_cast<size_t>(first)], bounds[i]);
            lists[i].clear();
        }
        if (first >= 0)
            return;
        for (size_t i = 0; i < lists.size(); ++i)
            if (lists[i].empty()) {
                lists[i].push_back(region);
                bounds[i] = region;
                return;
            }
        if (static_cast<int>(lists.size()) < kMaxRegionLists) {
            lists.push_back({region});
            bounds.push_back(region);
        }
    };
    for (int y = 1; y <= lastRow; ++y) {
        int index = -1;
        CLocStave* stave = m_rPage.GetLocStave(CRect(0, y, 1, y + 1), &index);
        if (stave == nullptr || stave->GetParams().m_pStaveDescr == nullptr)
            continue;
        CLocStaveParams& params = stave->GetParams();
        const int s = params.GetLineSpacing();
        if (s <= 0)
            continue;
        const int w = (5 * s + 7) / 14;
        const int h = ((Ratio(params) >= 170 ? 6 * s : 4 * s) + 7) / 14;
        const int start = params.m_pStaveDescr->startX, end = params.m_pStaveDescr->endX;
        for (int x = start; x < end - w;) {
            vireo::Rect region{0, 0, 0, 0};
            bool any = false;
            int probe = x;
            for (; probe < end - w && DetermineIfPotencialBeam(vireo::Rect{probe, y, w, h}, params); probe += 3) {
                const vireo::Rect r{probe, y, w, h};
                region = any ? Union(region, r) : r;
                any = true;
            }
            if (any)
                add(region);
            x = probe < end - w ? probe + 3 : x + 3;
        }
    }
    std::vector<BeamGroup> found;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].empty())
            continue;
        vireo::Rect R = bounds[i];
        int index = -1;
        CLocStave* stave = m_rPage.GetLocStave(CRect(R.x, R.y, R.x + R.width, R.y + R.height), &index);
        if (stave == nullptr)
            continue;
        const int s = stave->GetParams().GetLineSpacing();
        if (s <= 0)
            continue;
        const int grow = s / 4;
        const int top = std::max(0, R.y - grow), bottom = std::min(rle->PageHeight() - 1, R.bottom() + grow);
        R.y = top;
        R.height = bottom - top + 1;
        const int least = Ratio(stave->GetParams()) >= 170 ? 2 * s : (7 * s + 1) / 4;
        if (R.width < least)
            continue;
        BeamGroup group;
        if (RecognizeMainBeam(R, *stave, group))
            found.push_back(group);
    }
    JoinMultipleBeams(found);
    groups.insert(groups.end(), found.begin(), found.end());
}

void CLocPage::RecognizeBeams()
{
    // Offered as a page operation; what it finds is not kept.
    BeamRecognizer recognizer(*this);
    std::vector<BeamGroup> groups;
    recognizer.Recognize(groups);
}

} // namespace qn
