// Keeps a part's line breaks through a layout change (indents, staff
// properties, page templates): before the change it records each laid-out
// line's width and the widths of the systems on it; after the change it
// scales the recorded systems of each line to the new width of the line
// that now begins with them, so that pagination finds the same breaks.
// Callers: construct, Prepare, make the change, Reformat, destroy.
//
// The part's page-template change uses it when asked to keep the layout.
#pragma once

#include <vector>

namespace qn {

class CPart;
class CProgressInterface;
class CScoreOperator;
class CSystemManager;

class CMinimalizeReformating
{
public:
    // The progress interface may be null.
    CMinimalizeReformating(CProgressInterface* progress, CPart* part);

    // Records the lines, after a re-pagination when asked.
    void Prepare(bool repaginate);
    // Rescales the recorded systems, line by line, each resize through the
    // operator.
    void Reformat(CScoreOperator* op);

    struct Line
    {
        int width = 0;
        std::vector<int> systemWidths;
    };
    const std::vector<Line>& GetLines() const { return m_lines; }

private:
    CProgressInterface* m_pProgress;
    CPart* m_pPart;
    CSystemManager* m_pManager;
    std::vector<Line> m_lines;
};

} // namespace qn
