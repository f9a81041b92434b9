// Where every staff line of every stave of a recognition page runs, column
// by column: the line parts (one column wide, the rows of the black run that
// forms the line there) read from the run-length image between the stave's
// cuts.  The neural bridge paints them white to free the symbols of their
// lines and draws back the pieces that cross a symbol it measures.
#pragma once

#include "vireo/Geometry.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace qn {

class CLocPage;
class CRLE;

class StaffLinesLocalizer
{
public:
    // The parts of one staff line, ordered by x.
    using Line = std::vector<vireo::Rect>;
    // Consecutive parts of one line: positions first to end (one past the
    // last); valid until set runs again.
    struct PartRange
    {
        const Line* line;
        size_t first;
        size_t end;
    };

    explicit StaffLinesLocalizer(const CLocPage& page);

    // Records the lines of every stave of the page (once per page: the
    // parts of lines already recorded are not emptied).
    void set(const CRLE& rle);
    // The same structure from ready-made parts, stave by stave and line by
    // line; a part sharing no row with the first part of the current line
    // starts a new line.
    void set(const std::vector<vireo::Rect>& parts);

    // Appends the parts of one line between consecutive points (x ascending
    // within a pair); a run thicker than maxThickness gives no part.
    void findAndInsertLine(const CRLE& rle, const std::vector<vireo::Point>& points, int maxThickness,
                           Line& line) const;
    // Where the line is broken at (x, y): the black run just above the white
    // section (its row above is rows.first) or the one just below it (its end
    // row is rows.second), whichever is thin enough and near enough; first
    // row and end row.
    std::optional<std::pair<int, int>> findNeighbourLine(const CRLE& rle, int maxThickness, int x, int y,
                                                         std::pair<int, int> rows) const;
    // Appends the runs of consecutive parts that cross r.
    void fill(const vireo::Rect& r, std::vector<PartRange>& out) const;
    // The first and last stave whose lines reach into r's rows; (-1, -2)
    // for none (last < first also means none).
    std::pair<int, int> findStavesIntersectedByRect(const vireo::Rect& r) const;
    // The index range of the parts of `parts` between columns x0 and x1,
    // (0, -1) when every part ends left of x0.
    static std::pair<int, int> getLinePart(const Line& parts, std::pair<int, int> columns);

    // One entry per stave in page order, one line per staff line, top first.
    std::vector<std::vector<Line>> staves;

private:
    const CLocPage& page;
};

} // namespace qn
