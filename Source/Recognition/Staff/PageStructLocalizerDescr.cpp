// The page-structure localizer's last stages: staffs that cannot be staves
// removed, split staffs merged, reading order and columns (broken systems),
// the mean line distance, staff ends, and the page description.
#include "Recognition/Staff/PageStructLocalizer.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Staff/PageStructLocalizerRects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qn {

using namespace localizer;

// --- Removal --------------------------------------------------------------------

bool CPageStructLocalizer::RemoveIncorrectStaffs()
{
    RemoveNullStaffs();
    int a = INT_MAX;
    int e = INT_MIN;
    for (const StaffData* s : staffs)
        if (s->lines.size() > 4) {
            a = std::min(a, static_cast<int>(s->rect.left));
            e = std::max(e, static_cast<int>(s->rect.right));
        }
    if (a == INT_MAX)
        return false;
    const int g = (e - a) / 20;
    for (StaffData*& s : staffs) {
        if (s->lines.size() > 4 || (std::abs(s->rect.left - a) <= g && std::abs(s->rect.right - e) <= g))
            continue;
        bool matched = false;
        for (const StaffData* o : staffs)
            if (o != nullptr && o->lines.size() > 4 && std::abs(o->rect.left - s->rect.left) <= g &&
                std::abs(o->rect.right - s->rect.right) <= g)
                matched = true;
        if (!matched)
            DeleteStaff(s);
    }
    RemoveNullStaffs();

    // The reference gap: the smallest cluster of mean gaps that more than one
    // staff shares.
    struct Cluster
    {
        double first;
        double mean;
        int count;
    };
    std::vector<Cluster> clusters;
    double plain = 0;
    int plainCount = 0;
    for (const StaffData* s : staffs) {
        if (s->lines.size() < 2)
            continue;
        const double m = s->GetAvgDistances();
        plain += m;
        ++plainCount;
        bool joined = false;
        for (Cluster& c : clusters)
            if (3 * std::fabs(m - c.first) <= c.first) {
                c.mean = (c.mean * c.count + m) / (c.count + 1);
                ++c.count;
                joined = true;
                break;
            }
        if (!joined)
            clusters.push_back({m, m, 1});
    }
    double h = plainCount > 0 ? plain / plainCount : 0;
    while (!clusters.empty()) {
        auto smallest = std::min_element(clusters.begin(), clusters.end(),
                                         [](const Cluster& x, const Cluster& y) { return x.mean < y.mean; });
        if (smallest->count > 1) {
            h = smallest->mean;
            break;
        }
        clusters.erase(smallest);
    }
    const size_t count = staffs.size();
    for (size_t k = 0; k < count; ++k) {
        StaffData* s = staffs[k];
        if (s == nullptr || s->lines.size() < 2 || s->GetAvgDistances() <= 4 * h)
            continue;
        if (s->lines.size() == 2) {
            const std::vector<LinesData*> two = s->lines;
            for (LinesData* line : two) {
                s->RemoveLine(line);
                auto* single = new StaffData;
                single->AddLine(line);
                staffs.push_back(single);
            }
        }
        DeleteStaff(s);
    }
    RemoveNullStaffs();
    return true;
}

int CPageStructLocalizer::VerifySingleLineStaff(StaffData* staff)
{
    if (staff == nullptr)
        return 0;
    const int D = avgStaffLineDistance;
    int crossed = 0;
    for (const LinesData* line : staff->lines)
        for (const CRect& piece : line->rects) {
            CRect band(piece.left - D, piece.top - D, piece.right + D, piece.top);
            const int n = ColumnProjection(band, m_singleLineProj);
            for (int i = 0; i < n; ++i)
                if (m_singleLineProj.values[static_cast<size_t>(i)] > D / 2) {
                    ++crossed;
                    break;
                }
        }
    return crossed;
}

void CPageStructLocalizer::RemoveIncorrectStaffsFinal()
{
    for (StaffData*& s : staffs) {
        if (s == nullptr || s->lines.size() != 1)
            continue;
        if (std::abs(s->rect.top - scoreRect.top) < 5 || std::abs(s->rect.bottom - scoreRect.bottom) < 5)
            DeleteStaff(s);
    }
    for (StaffData*& s : staffs)
        if (s != nullptr && s->lines.size() == 1 && VerifySingleLineStaff(s) == 0)
            DeleteStaff(s);
    RemoveNullStaffs();
}

// --- Split staffs -----------------------------------------------------------------

void CPageStructLocalizer::MergeSplittedStaffs()
{
    const int tol = Width(scoreRect) / 50 + 1;
    for (size_t i = 0; i < staffs.size(); ++i) {
        StaffData* S = staffs[i];
        if (S == nullptr)
            continue;
        for (size_t j = i + 1; j < staffs.size(); ++j) {
            StaffData* T = staffs[j];
            if (T == nullptr || std::abs(S->rect.right - T->rect.right) > tol)
                continue;
            const CRect& a = S->rect;
            const CRect& b = T->rect;
            bool merge = (a.top < b.top && b.bottom < a.bottom) || (b.top < a.top && a.bottom < b.bottom);
            if (!merge) {
                int g = INT_MAX;
                int lo = 0, hi = 0;
                if (S->lines.size() >= 2) {
                    S->GetMinMaxDistances(lo, hi);
                    g = std::min(g, lo);
                }
                if (T->lines.size() >= 2) {
                    T->GetMinMaxDistances(lo, hi);
                    g = std::min(g, lo);
                }
                if (g == INT_MAX || S->lines.empty() || T->lines.empty())
                    continue;
                const int apart = std::max(T->lines.front()->avgY - S->lines.back()->avgY,
                                           S->lines.front()->avgY - T->lines.back()->avgY);
                merge = apart < 2 * g;
            }
            if (!merge)
                continue;
            const CRect joined(std::max(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                               std::max(a.bottom, b.bottom));
            S->MergeWith(T);
            S->SetRect(joined);
            DeleteStaff(T);
        }
    }
    RemoveNullStaffs();
}

// --- Order and columns ---------------------------------------------------------------

bool CPageStructLocalizer::StaffsSorter1(const StaffData* a, const StaffData* b)
{
    if (a->numAbove != b->numAbove)
        return a->numAbove < b->numAbove;
    return a->rect.left < b->rect.left;
}

bool CPageStructLocalizer::StaffsSorter2(const StaffData* a, const StaffData* b)
{
    if (a->group != b->group)
        return a->group < b->group;
    return StaffsSorter1(a, b);
}

void CPageStructLocalizer::CalculateNumStaffsUnder()
{
    for (StaffData* s : staffs) {
        s->numAbove = 0;
        for (const StaffData* o : staffs)
            if (o != s && o->rect.bottom < s->rect.top)
                ++s->numAbove;
    }
}

void CPageStructLocalizer::SortStaffs()
{
    RemoveNullStaffs();
    CalculateNumStaffsUnder();
    std::stable_sort(staffs.begin(), staffs.end(), StaffsSorter1);
    CalculateStaffsGroups();
    std::stable_sort(staffs.begin(), staffs.end(), StaffsSorter2);
}

void CPageStructLocalizer::CalculateStaffsGroups()
{
    const int tol = Width(scoreRect) / 10;
    CRect C = EmptyRect();
    CRect P = EmptyRect();
    int i = -1;
    std::vector<int> marks;
    const auto close = [&](const CRect& a, const CRect& b) {
        return !IsEmpty(b) && std::abs(Width(a) - Width(b)) < tol && std::abs(a.left - b.left) < tol &&
               std::abs(a.right - b.right) < tol;
    };
    for (StaffData* s : staffs) {
        if (close(s->rect, C)) {
            s->group = i;
            C = Union(C, s->rect);
        } else if (i >= 1 && close(s->rect, P)) {
            s->group = i - 1;
            P = Union(P, s->rect);
        } else {
            ++i;
            marks.push_back(0);
            P = C;
            C = s->rect;
            s->group = i;
            if (!IsEmpty(P)) {
                if (C.left < P.right) {
                    P = EmptyRect();
                } else {
                    marks[static_cast<size_t>(i)] |= kBrokenRight;
                    marks[static_cast<size_t>(i - 1)] |= kBrokenLeft;
                }
            }
        }
    }
    for (StaffData* s : staffs)
        s->flags = s->group >= 0 && s->group < static_cast<int>(marks.size()) ? marks[static_cast<size_t>(s->group)]
                                                                             : 0;
}

void CPageStructLocalizer::SetupBrokenSystemInfo()
{
    RemoveNullStaffs();
    const auto closeGroup = [](StaffData* last) {
        if (last->flags & kBrokenLeft)
            last->flags |= kBrokenLeftLast;
        if (last->flags & kBrokenRight)
            last->flags |= kBrokenRightLast;
    };
    for (size_t k = 0; k < staffs.size(); ++k) {
        StaffData* s = staffs[k];
        if (k > 0 && s->group == staffs[k - 1]->group)
            continue;
        if (s->flags & kBrokenLeft)
            s->flags |= kBrokenLeftFirst;
        if (s->flags & kBrokenRight)
            s->flags |= kBrokenRightFirst;
        if (k > 0)
            closeGroup(staffs[k - 1]);
    }
    if (!staffs.empty())
        closeGroup(staffs.back());
}

// --- Line distance and staff ends -----------------------------------------------------

void CPageStructLocalizer::CalculateAvgStaffLineDistance()
{
    long long sum = 0;
    long long total = 0;
    for (const StaffData* s : staffs) {
        if (s == nullptr || s->lines.size() < 2)
            continue;
        const long long n1 = static_cast<long long>(s->lines.size()) - 1;
        sum += n1 * s->GetAvgDistances();
        total += n1;
    }
    avgStaffLineDistance = total > 0 ? static_cast<int>((sum + total / 2) / total) : 20;
}

void CPageStructLocalizer::ImproveStaffBeginEnd(StaffData* staff)
{
    if (staff == nullptr || IsEmpty(staff->rect))
        return;
    const int n = staff->LineCount();
    CRect r = staff->rect;
    const int count = ColumnProjection(r, m_staffEndProj);
    if (count <= 0)
        return;
    const short* P = m_staffEndProj.values.data();
    CRect moved = r;
    for (int x = count - 1; x >= 1; --x)
        if (P[x] > n) {
            moved.right = r.left + x;
            break;
        }
    for (int x = std::min(Height(r), count - 1); x >= 0; --x) {
        if (P[x] < n) {
            moved.left = r.left + x;
            break;
        }
    }
    if (moved.left != staff->rect.left || moved.right != staff->rect.right || moved.top != staff->rect.top ||
        moved.bottom != staff->rect.bottom)
        staff->SetRect(moved);
}

void CPageStructLocalizer::ImproveStaffsBeginsEnds()
{
    for (StaffData*& s : staffs) {
        ImproveStaffBeginEnd(s);
        // A staff whose lines were all clipped away has nothing to describe.
        if (s != nullptr && s->lines.empty())
            DeleteStaff(s);
    }
    RemoveNullStaffs();
}

// --- Page description ----------------------------------------------------------------

void CPageStructLocalizer::FillPageDescription(PageDescr* page)
{
    if (page == nullptr)
        return;
    RemoveNullStaffs();
    const int count = std::min(static_cast<int>(staffs.size()), kMaxStaves);
    page->staveCount = count;
    page->previousStave = 0;
    page->currentStave = 0;
    page->nextStave = 0;
    page->skew = 0;
    page->staveCursor = &page->staves[0];
    for (int k = 0; k < count; ++k)
        FillStaveDescr(staffs[static_cast<size_t>(k)], &page->staves[k], avgStaffLineDistance);
}

void CPageStructLocalizer::FillStaveDescr(StaffData* staff, StaveDescr* stave, int lineSpacing)
{
    std::memset(stave, 0, sizeof(StaveDescr));
    const int n = std::min(staff->LineCount(), kMaxCutLines);
    stave->lineThickness = staff->GetLineThickness();
    stave->lineSpacing = lineSpacing;
    stave->verticalDrift = 0;
    stave->startX = staff->rect.left;
    stave->endX = staff->rect.right;
    stave->cutCount = kMaxCuts;
    stave->brokenFlags = staff->flags;
    const int width = stave->endX - stave->startX;
    for (int k = 0; k < kMaxCuts; ++k) {
        StaveVCut& cut = stave->cuts[k];
        cut.x = stave->startX + width * k / 8;
        cut.lineCount = n;
        cut.extra = avgStaffLineDistance;
    }
    for (int j = 0; j < n; ++j)
        FillStaffCuts(j, stave, staff->lines[static_cast<size_t>(j)]);
    if (n >= 2) {
        long long sum = 0;
        for (int k = 0; k < kMaxCuts; ++k)
            for (int j = 0; j + 1 < n; ++j)
                sum += stave->cuts[k].lineY[j + 1] - stave->cuts[k].lineY[j];
        stave->lineSpacing = static_cast<int>(sum / (static_cast<long long>(kMaxCuts) * (n - 1)));
    }
}

void CPageStructLocalizer::FillStaffCuts(int line, StaveDescr* stave, LinesData* data)
{
    if (line < 0 || line >= kMaxCutLines || data == nullptr || data->rects.empty())
        return;
    // The line as a polyline through its pieces' centres and the middles of
    // the gaps between them.
    struct Point
    {
        long long x;
        long long y;
    };
    std::vector<Point> points;
    const std::vector<CRect>& r = data->rects;
    const auto centre = [](const CRect& c) { return (static_cast<long long>(c.top) + c.bottom) / 2; };
    points.push_back({r.front().left, centre(r.front())});
    for (size_t i = 0; i + 1 < r.size(); ++i)
        points.push_back({(static_cast<long long>(r[i].right) + r[i + 1].left) / 2,
                          (centre(r[i]) + centre(r[i + 1])) / 2});
    points.push_back({r.back().right, centre(r.back())});
    for (int k = 0; k < kMaxCuts; ++k) {
        StaveVCut& cut = stave->cuts[k];
        const long long x = cut.x;
        long long y = points.back().y;
        if (x <= points.front().x) {
            y = points.front().y;
        } else {
            for (size_t p = 1; p < points.size(); ++p)
                if (x <= points[p].x) {
                    const Point& a = points[p - 1];
                    const Point& b = points[p];
                    y = b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                    break;
                }
        }
        cut.lineY[line] = static_cast<int32_t>(y);
    }
}

} // namespace qn
