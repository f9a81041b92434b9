// The page-structure localizer's staffs: lines with the same beginning and
// end grouped, broken lines joined, staffs holding two staves divided and
// missed lines found or rebuilt.
#include "Recognition/Staff/PageStructLocalizer.h"

#include "Recognition/Staff/PageStructLocalizerRects.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

using namespace localizer;

// --- StaffData ---------------------------------------------------------------

CPageStructLocalizer::StaffData::~StaffData()
{
    for (LinesData* line : lines)
        if (line != nullptr && line->staff == this)
            line->staff = nullptr;
}

void CPageStructLocalizer::StaffData::AddLine(LinesData* line)
{
    if (line == nullptr)
        return;
    if (lines.empty() && !line->rects.empty())
        rect = line->rects.front();
    line->staff = this;
    lines.push_back(line);
    for (const CRect& r : line->rects)
        rect = Union(rect, r);
}

void CPageStructLocalizer::StaffData::RemoveLine(LinesData* line)
{
    if (line == nullptr)
        return;
    if (line->staff == this)
        line->staff = nullptr;
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
}

void CPageStructLocalizer::StaffData::MergeWith(StaffData* other)
{
    if (other == nullptr || other == this)
        return;
    const std::vector<LinesData*> moving = other->lines;
    for (LinesData* line : moving) {
        other->RemoveLine(line);
        AddLine(line);
    }
    SortLines();
}

void CPageStructLocalizer::StaffData::SetRect(const CRect& r)
{
    rect = r;
    std::vector<LinesData*> emptied;
    for (LinesData* line : lines) {
        std::vector<CRect> kept;
        for (const CRect& piece : line->rects) {
            const CRect clipped = Intersect(piece, r);
            // DeleteEmptyRect
            if (!IsEmpty(clipped))
                kept.push_back(clipped);
        }
        if (kept.size() != line->rects.size() || kept != line->rects) {
            line->rects = std::move(kept);
            line->CalculateFullRect();
            line->CalculateAvgY();
        }
        if (line->rects.empty())
            emptied.push_back(line);
    }
    for (LinesData* line : emptied)
        RemoveLine(line);
}

void CPageStructLocalizer::StaffData::SortLines()
{
    std::stable_sort(lines.begin(), lines.end(), SortLinesByAvgY);
}

void CPageStructLocalizer::StaffData::GetMinMaxDistances(int& minGap, int& maxGap) const
{
    minGap = 0;
    maxGap = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int gap = lines[i]->avgY - lines[i - 1]->avgY;
        if (i == 1 || gap < minGap)
            minGap = gap;
        if (i == 1 || gap > maxGap)
            maxGap = gap;
    }
}

void CPageStructLocalizer::StaffData::GetMaxDistancePos(int& upper, int& lower) const
{
    upper = lower = lines.empty() ? 0 : lines.front()->avgY;
    int maxGap = INT_MIN;
    for (size_t i = 1; i < lines.size(); ++i) {
        const int gap = lines[i]->avgY - lines[i - 1]->avgY;
        if (gap > maxGap) {
            maxGap = gap;
            upper = lines[i - 1]->avgY;
            lower = lines[i]->avgY;
        }
    }
}

int CPageStructLocalizer::StaffData::GetAvgDistances() const
{
    if (lines.size() < 2)
        return 0;
    const unsigned n1 = static_cast<unsigned>(lines.size() - 1);
    long long sum = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        sum += lines[i]->avgY - lines[i - 1]->avgY;
    // The lines are sorted, so the sum is not negative.
    return static_cast<int>((n1 / 2 + static_cast<unsigned long long>(std::max(sum, 0LL))) / n1);
}

int CPageStructLocalizer::StaffData::GetLineThickness() const
{
    long long area = 0;
    long long widths = 0;
    for (const LinesData* line : lines)
        for (const CRect& r : line->rects) {
            area += static_cast<long long>(Width(r)) * Height(r);
            widths += Width(r);
        }
    return widths > 0 ? static_cast<int>(area / widths) : 0;
}

// --- Grouping and division -------------------------------------------------------

void CPageStructLocalizer::GroupLinesBasedOnBegEndsPositions()
{
    CalculateAvgY();
    RemoveNullLines();
    std::stable_sort(lines.begin(), lines.end(), SortLinesByAvgY);
    // The vertical reach of a line's pieces.
    const auto overlap = [](const LinesData* a, const LinesData* b) {
        int aTop, aAvg, aBottom, bTop, bAvg, bBottom;
        a->GetMinNavMaxY(aTop, aAvg, aBottom);
        b->GetMinNavMaxY(bTop, bAvg, bBottom);
        return aBottom + 1 >= bTop - 1 && bBottom + 1 >= aTop - 1;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        LinesData* L = lines[i];
        if (L == nullptr || L->staff != nullptr)
            continue;
        const CRect lr = L->FullRect();
        const int tl = Width(lr) / 20 + 1;
        bool taken = false;
        for (size_t k = 0; k < staffs.size() && !taken; ++k) {
            StaffData* S = staffs[k];
            if (S == nullptr)
                continue;
            const CRect& sr = S->rect;
            if (std::min(std::abs(sr.top - lr.bottom), std::abs(sr.bottom - lr.top)) >
                100LL * Height(lr))
                continue;
            const int t = std::min(tl, Width(sr) / 20 + 1);
            const auto begins = [&](LinesData* x) { return std::abs(x->FullRect().left - sr.left) <= t; };
            const auto ends = [&](LinesData* x) { return std::abs(x->FullRect().right - sr.right) <= t; };
            const bool b = begins(L);
            const bool e = ends(L);
            if (b && e) {
                S->AddLine(L);
                taken = true;
            } else if (e) {
                for (LinesData* M : lines) {
                    if (M == nullptr || M == L || M->staff != nullptr || !begins(M) || ends(M) ||
                        M->FullRect().right < lr.left || !overlap(L, M))
                        continue;
                    MergeLines(M, L);
                    S->AddLine(M);
                    DeleteLine(L);
                    taken = true;
                    break;
                }
            } else if (b) {
                for (LinesData* M : lines) {
                    if (M == nullptr || M == L || M->staff != nullptr || !ends(M) || begins(M) ||
                        M->FullRect().left > lr.right || !overlap(L, M))
                        continue;
                    MergeLines(L, M);
                    S->AddLine(L);
                    DeleteLine(M);
                    taken = true;
                    break;
                }
            }
        }
        if (!taken) {
            auto* staff = new StaffData;
            staff->AddLine(L);
            staffs.push_back(staff);
        }
    }
    RemoveNullLines();
}

bool CPageStructLocalizer::DivideStaff(StaffData* staff)
{
    if (staff == nullptr || staff->lines.size() < 3)
        return false;
    staff->SortLines();
    int minGap = 0, maxGap = 0;
    staff->GetMinMaxDistances(minGap, maxGap);
    if (!(maxGap >= 3 * minGap || staff->lines.size() >= 7))
        return false;
    size_t at = 1;
    for (size_t i = 1; i < staff->lines.size(); ++i)
        if (staff->lines[i]->avgY - staff->lines[i - 1]->avgY == maxGap) {
            at = i;
            break;
        }
    const std::vector<LinesData*> all = staff->lines;
    auto* upper = new StaffData;
    auto* lower = new StaffData;
    for (size_t i = 0; i < all.size(); ++i) {
        staff->RemoveLine(all[i]);
        (i < at ? upper : lower)->AddLine(all[i]);
    }
    staffs.push_back(upper);
    staffs.push_back(lower);
    DeleteStaff(staff);
    return true;
}

void CPageStructLocalizer::DivideStaffLineGroups()
{
    for (size_t k = 0; k < staffs.size(); ++k)
        if (staffs[k] != nullptr)
            DivideStaff(staffs[k]);
    RemoveNullStaffs();
}

void CPageStructLocalizer::GroupLinesIntoStaffs()
{
    GroupLinesBasedOnBegEndsPositions();
    CalculateAvgY();
    DivideStaffLineGroups();
}

void CPageStructLocalizer::DeleteStaff(StaffData* staff)
{
    if (staff == nullptr)
        return;
    for (StaffData*& s : staffs)
        if (s == staff)
            s = nullptr;
    delete staff;
}

void CPageStructLocalizer::RemoveNullStaffs()
{
    staffs.erase(std::remove(staffs.begin(), staffs.end(), nullptr), staffs.end());
}

// --- Missed lines ------------------------------------------------------------------

void CPageStructLocalizer::FindMissedLines()
{
    const auto twoToFour = [](const StaffData* s) { return s->lines.size() >= 2 && s->lines.size() <= 4; };
    for (size_t k = 0; k < staffs.size(); ++k) {
        StaffData* S = staffs[k];
        if (S == nullptr || !twoToFour(S))
            continue;
        for (;;) {
            int minGap = 0, maxGap = 0;
            S->GetMinMaxDistances(minGap, maxGap);
            if (!(minGap + minGap / 2 < maxGap) || !FindMissedLinesBetweenStaffLines(S))
                break;
        }
    }
    for (size_t k = 0; k < staffs.size(); ++k) {
        StaffData* S = staffs[k];
        while (S != nullptr && staffs[k] == S && twoToFour(S) && FindMissedLinesOverUnder(S)) {
        }
    }
    RemoveNullStaffs();
}

namespace {

// The single-line staff a line leaves behind when it joins another: removed
// and deleted by the caller.
CPageStructLocalizer::StaffData* FormerSingleStaff(const CPageStructLocalizer::LinesData* line)
{
    return line->staff != nullptr && line->staff->lines.size() == 1 ? line->staff : nullptr;
}

} // namespace

bool CPageStructLocalizer::FindMissedLinesBetweenStaffLines(StaffData* staff)
{
    if (staff == nullptr || staff->lines.size() < 2)
        return false;
    const int tol = Width(staff->rect) / 10;
    int b = 0, c = 0;
    staff->GetMaxDistancePos(b, c);
    int smallest = 0, largest = 0;
    staff->GetMinMaxDistances(smallest, largest);
    // A gap of three or four of the smallest lacks two or three lines: the
    // middle of it is no line's place, so the first missing line is looked
    // for one smallest gap below the upper line, and the next call finds
    // the following one.  (Taken at the middle, any line left a gap twice
    // another and was undone, so such a staff was never completed.)
    const int parts = smallest > 0 ? (c - b + smallest / 2) / smallest : 0;
    const bool several = parts >= 3 && parts <= 4;
    const int y = several ? b + (c - b) / parts : (b + c) / 2;
    const int reach = several ? (c - b) / (2 * parts) : (c - b) / 4;
    LinesData* L = ConstructLineOnPos(staff->rect.left, staff->rect.right, y, tol, reach, b, c);
    if (L == nullptr)
        return false;
    const CRect keptRect = staff->rect;
    const LinesData keptLine = *L;
    StaffData* former = L->staff != staff ? L->staff : nullptr;
    staff->AddLine(L);
    staff->SetRect(keptRect);
    staff->SortLines();
    int minGap = 0, maxGap = 0;
    staff->GetMinMaxDistances(minGap, maxGap);
    // A line clipped away entirely added nothing: a failure, or the caller
    // would ask again for ever.
    const bool added = L->staff == staff;
    // With several lines missing the gaps stay uneven until the last one is
    // in: the line must stand one smallest gap below the upper line.
    const bool even = several ? std::abs(L->avgY - b - smallest) <= std::max(smallest / 4, 1)
                              : maxGap < 2 * minGap;
    if (!added || !even) {
        if (added)
            staff->RemoveLine(L);
        *L = keptLine;
        return false;
    }
    if (former != nullptr && former->lines.size() == 1) {
        former->lines.clear();
        DeleteStaff(former);
    }
    return true;
}

bool CPageStructLocalizer::FindMissedLinesOverUnder(StaffData* staff)
{
    if (staff == nullptr || staff->lines.size() < 2)
        return false;
    const int d = staff->GetAvgDistances();
    const int above = staff->lines.front()->avgY - d;
    const int below = staff->lines.back()->avgY + d;
    const int w = Width(staff->rect);
    const int h = d / 2;
    LinesData* found = nullptr;
    for (LinesData* line : lines) {
        if (line == nullptr || !line->IsSingle() || line->staff == staff || Width(line->FullRect()) < w / 2)
            continue;
        if (std::min(std::abs(below - line->avgY), std::abs(above - line->avgY)) <= h)
            found = line;
    }
    if (found == nullptr) {
        found = ConstructLineOnPos(staff->rect.left, staff->rect.right, above, w / 10, h + 1, above - (h + 1),
                                   above + (h + 1));
        if (found == nullptr)
            found = ConstructLineOnPos(staff->rect.left, staff->rect.right, below, w / 10, h + 1, below - (h + 1),
                                       below + (h + 1));
        if (found == nullptr)
            return false;
    }
    StaffData* former = FormerSingleStaff(found);
    staff->AddLine(found);
    staff->SortLines();
    if (former != nullptr) {
        former->lines.clear();
        DeleteStaff(former);
    }
    return true;
}

CPageStructLocalizer::LinesData* CPageStructLocalizer::ConstructLineOnPos(int a, int b, int c, int tol, int e, int f,
                                                                          int g)
{
    const auto takesPart = [&](LinesData* line) {
        return line != nullptr && line->IsSingle() && line->avgY > f && line->avgY < g;
    };
    LinesData* best = nullptr;
    int bestDistance = INT_MAX;
    for (LinesData* line : lines) {
        if (!takesPart(line))
            continue;
        const CRect& r = line->FullRect();
        if (std::abs(r.right - b) >= tol && std::abs(r.left - a) >= tol)
            continue;
        if (!(std::abs(Width(r) - (b - a + 1)) < tol || r.left < a))
            continue;
        const int distance = std::abs(line->avgY - c);
        if (distance < e && distance < bestDistance) {
            best = line;
            bestDistance = distance;
        }
    }
    if (best != nullptr)
        return best;

    LinesData* first = nullptr;
    LinesData* second = nullptr;
    for (LinesData* l1 : lines) {
        if (!takesPart(l1) || std::abs(l1->FullRect().left - a) >= tol)
            continue;
        for (LinesData* l2 : lines) {
            if (l2 == l1 || !takesPart(l2) || std::abs(l2->FullRect().right - b) >= tol)
                continue;
            const CRect& r1 = l1->FullRect();
            const CRect& r2 = l2->FullRect();
            if (r1.right >= r2.left || r2.left - r1.right >= 3 * tol)
                continue;
            const int distance = std::abs((l1->avgY + l2->avgY) / 2 - c);
            if (distance < e && distance < bestDistance) {
                first = l1;
                second = l2;
                bestDistance = distance;
            }
        }
    }
    if (first == nullptr)
        return nullptr;
    MergeLines(first, second);
    if (second->staff != nullptr && second->staff != first->staff) {
        StaffData* former = second->staff;
        former->RemoveLine(second);
        if (former->lines.empty())
            DeleteStaff(former);
    }
    if (second->staff != nullptr)
        second->staff->RemoveLine(second);
    lines.erase(std::remove(lines.begin(), lines.end(), second), lines.end());
    delete second;
    return first;
}

} // namespace qn
