// The systems a change of the score reached, by part, for a layout of only
// what it changed: the positions of the first and last system it changed
// in each part, or "whole" when it may have changed anything (the score is
// then laid out from nothing).
#pragma once

#include <vector>

namespace qn {

class CPart;

class CEditExtent
{
public:
    struct Span
    {
        CPart* part;
        int first;
        int last;
    };

    // The system at `position` of the part was changed.
    void Add(CPart* part, int position);
    // The change may reach anything.
    void MakeWhole() { m_bWhole = true; }
    void Merge(const CEditExtent& other);
    void Clear();

    // Whole, or nothing known to have changed (which is no proof of a
    // local change either).
    bool IsWhole() const { return m_bWhole || m_spans.empty(); }
    bool IsMarkedWhole() const { return m_bWhole; }
    const std::vector<Span>& GetSpans() const { return m_spans; }

private:
    bool m_bWhole = false;
    std::vector<Span> m_spans;
};

} // namespace qn
