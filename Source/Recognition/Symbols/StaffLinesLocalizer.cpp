#include "Recognition/Symbols/StaffLinesLocalizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qn {

namespace {

// The vertical run of column x through row y: first row, end row, black.
struct ColumnRun
{
    int first;
    int end;
    bool black;
};

ColumnRun RunAt(const CRLE& rle, int x, int y)
{
    short first = static_cast<short>(y);
    short end = first;
    const short colour = rle.GetYSectionForPoint(static_cast<short>(x), &first, &end);
    return ColumnRun{first, end, colour == 0};
}

// The black run containing row y of column x; none off the page.
std::optional<ColumnRun> BlackRunAt(const CRLE& rle, int x, int y)
{
    if (y < 0 || y >= rle.GetHeight())
        return std::nullopt;
    const ColumnRun run = RunAt(rle, x, y);
    if (!run.black || run.end <= run.first)
        return std::nullopt;
    return run;
}

bool Overlaps(const vireo::Rect& part, const vireo::Rect& r)
{
    return part.y < r.y + r.height && r.y < part.y + part.height && part.x < r.x + r.width && r.x < part.x + part.width;
}

} // namespace

StaffLinesLocalizer::StaffLinesLocalizer(const CLocPage& page) : page(page) {}

void StaffLinesLocalizer::set(const CRLE& rle)
{
    const int count = std::min(page.GetStaveCount(), CLocPage::kMaxLocStaves);
    staves.resize(static_cast<size_t>(std::max(count, 0)));
    const int width = rle.GetWidth();
    const int height = rle.GetHeight();
    for (int k = 0; k < count; ++k) {
        const CLocStave* stave = page.GetLocStave(k);
        const StaveDescr* descr = stave != nullptr ? stave->GetParams().m_pStaveDescr : nullptr;
        if (descr == nullptr)
            continue;
        const int lines = std::clamp(descr->cuts[0].lineCount, 0, kMaxCutLines);
        const int cuts = std::clamp(descr->cutCount, 0, kMaxCuts);
        std::vector<Line>& out = staves[static_cast<size_t>(k)];
        out.resize(static_cast<size_t>(lines));
        const int maxThickness = stave->GetParams().GetLineSpacing() / 2;
        std::vector<vireo::Point> points;
        for (int l = 0; l < lines; ++l) {
            points.clear();
            for (int c = 0; c < cuts; ++c) {
                const StaveVCut& cut = descr->cuts[c];
                points.push_back(vireo::Point{std::clamp(cut.x, 0, width), std::clamp(cut.GetLine(l), 0, height)});
            }
            findAndInsertLine(rle, points, maxThickness, out[static_cast<size_t>(l)]);
        }
    }
}

void StaffLinesLocalizer::findAndInsertLine(const CRLE& rle, const std::vector<vireo::Point>& points, int maxThickness,
                                            Line& line) const
{
    for (size_t i = 1; i < points.size(); ++i) {
        const vireo::Point a = points[i - 1];
        const vireo::Point b = points[i];
        if (a.x >= b.x)
            continue;
        const long long sign = b.y > a.y ? 1 : -1;
        const long long rise = std::llabs(static_cast<long long>(b.y) - a.y) + 1;
        const long long run = static_cast<long long>(b.x) - a.x + 1;
        for (int x = a.x; x < b.x; ++x) {
            const int y = static_cast<int16_t>(a.y + (static_cast<long long>(x - a.x) * sign * rise) / run);
            const ColumnRun here = RunAt(rle, x, y);
            std::pair<int, int> rows{here.first, here.end};
            if (!here.black) {
                const auto found = findNeighbourLine(rle, maxThickness, x, y, {here.first - 1, here.end});
                if (!found)
                    continue;
                rows = *found;
            }
            const int h = rows.second - rows.first;
            if (h > 0 && h <= maxThickness)
                line.push_back(vireo::Rect{x, rows.first, 1, h});
        }
    }
}

std::optional<std::pair<int, int>> StaffLinesLocalizer::findNeighbourLine(const CRLE& rle, int maxThickness, int x,
                                                                          int y, std::pair<int, int> rows) const
{
    const std::optional<ColumnRun> above = BlackRunAt(rle, x, rows.first);
    const std::optional<ColumnRun> below = BlackRunAt(rle, x, rows.second);
    const int a = maxThickness;
    const int m = a < 3 ? 2 : 2 * a / 3;
    const bool aboveThin = above && above->end - above->first < a;
    const bool belowThin = below && below->end - below->first < a;
    const int du = above ? y - above->end : 0;
    const int db = below ? below->first - y : 0;
    const auto pick = [](const ColumnRun& r) { return std::make_optional(std::make_pair(r.first, r.end)); };
    if (aboveThin && belowThin && db < du)
        return db <= m ? pick(*below) : std::nullopt;
    if (aboveThin)
        return du <= m ? pick(*above) : std::nullopt;
    if (belowThin && db <= m)
        return pick(*below);
    return std::nullopt;
}

std::pair<int, int> StaffLinesLocalizer::getLinePart(const Line& parts, std::pair<int, int> columns)
{
    const auto endsAtOrAfter = [&](int column) {
        return std::partition_point(parts.begin(), parts.end(),
                                    [column](const vireo::Rect& p) { return p.x + p.width - 1 < column; });
    };
    const auto first = endsAtOrAfter(columns.first);
    if (first == parts.end())
        return {0, -1};
    auto last = endsAtOrAfter(columns.second);
    if (last == parts.end())
        --last;
    return {static_cast<int>(first - parts.begin()), static_cast<int>(last - parts.begin())};
}

std::pair<int, int> StaffLinesLocalizer::findStavesIntersectedByRect(const vireo::Rect& r) const
{
    const std::pair<int, int> columns{r.x, r.x + r.width - 1};
    const int count = static_cast<int>(staves.size());
    int first = -1;
    for (int k = 0; k < count && first < 0; ++k) {
        const auto& lines = staves[static_cast<size_t>(k)];
        if (lines.empty())
            continue;
        const Line& bottom = lines.back();
        const auto [i0, i1] = getLinePart(bottom, columns);
        for (int i = i0; i <= i1; ++i) {
            const vireo::Rect& p = bottom[static_cast<size_t>(i)];
            if (p.y + p.height - 1 >= r.y) {
                first = k;
                break;
            }
        }
    }
    if (first < 0)
        return {-1, -2};
    int last = -1;
    for (int k = count - 1; k >= 0 && last < 0; --k) {
        const auto& lines = staves[static_cast<size_t>(k)];
        if (lines.empty())
            continue;
        const Line& top = lines.front();
        const auto [i0, i1] = getLinePart(top, columns);
        if (i1 < i0)
            continue;
        int highest = top[static_cast<size_t>(i0)].y;
        for (int i = i0; i <= i1; ++i)
            highest = std::min(highest, top[static_cast<size_t>(i)].y);
        if (highest <= r.y + r.height - 1)
            last = k;
    }
    if (last < 0)
        return {-1, -2};
    return {first, last};
}

void StaffLinesLocalizer::fill(const vireo::Rect& r, std::vector<PartRange>& out) const
{
    const auto [first, last] = findStavesIntersectedByRect(r);
    for (int k = first; k <= last && k >= 0; ++k)
        for (const Line& line : staves[static_cast<size_t>(k)]) {
            const auto [i0, i1] = getLinePart(line, {r.x, r.x + r.width - 1});
            int open = -1;
            for (int i = i0; i <= i1; ++i) {
                if (Overlaps(line[static_cast<size_t>(i)], r)) {
                    if (open < 0)
                        open = i;
                } else if (open >= 0) {
                    out.push_back(PartRange{&line, static_cast<size_t>(open), static_cast<size_t>(i)});
                    open = -1;
                }
            }
            if (open >= 0)
                out.push_back(PartRange{&line, static_cast<size_t>(open), static_cast<size_t>(i1) + 1});
        }
}

void StaffLinesLocalizer::set(const std::vector<vireo::Rect>& parts)
{
    staves.reserve(static_cast<size_t>(std::max(page.GetStaveCount(), 0)));
    Line* line = nullptr;
    int currentStave = -1;
    for (const vireo::Rect& part : parts) {
        const bool sameLine = line != nullptr && !line->empty() && part.verticalIntersection(line->front()) > 0;
        if (!sameLine) {
            int n = -1;
            page.GetLocStave(VireoUtil::toCRect(part), &n);
            if (staves.empty() || n != currentStave) {
                staves.emplace_back();
                staves.back().reserve(5);
                currentStave = n;
            }
            staves.back().emplace_back();
            line = &staves.back().back();
        }
        line->push_back(part);
    }
}

} // namespace qn
