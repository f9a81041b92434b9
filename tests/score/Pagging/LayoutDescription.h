// The layout of a score as text, to compare two layouts of one score: its
// pages, lines, staves and hit rectangles, and what each pane given drew
// of them.
#pragma once

#include <string>
#include <vector>

namespace qn {
class CScore;
class CScoreContext;
}

namespace qn::test {

// Everything the layout and a drawing of it in `panes` hold, as text:
// the pages, their lines with the systems' widths and zones, and on each
// staff line its measures with their widths; with `drawn`, also what a
// drawing of the line set up (its origin, extent and hit rectangles),
// which a layout leaves on kept lines and sets again when a line is drawn.
std::string DescribeLayout(CScore& score, const std::vector<CScoreContext*>& panes, bool drawn = true);

// The first line in which two descriptions differ, with its number, as
// "line N: A / B"; empty when they are the same.
std::string FirstLineDifference(const std::string& a, const std::string& b);

} // namespace qn::test
