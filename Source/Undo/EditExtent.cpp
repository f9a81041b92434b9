#include "Undo/EditExtent.h"

#include <algorithm>

namespace qn {

void CEditExtent::Add(CPart* part, int position)
{
    if (part == nullptr || position < 0) {
        m_bWhole = true;
        return;
    }
    for (Span& span : m_spans)
        if (span.part == part) {
            span.first = std::min(span.first, position);
            span.last = std::max(span.last, position);
            return;
        }
    m_spans.push_back({part, position, position});
}

void CEditExtent::Merge(const CEditExtent& other)
{
    if (other.m_bWhole)
        m_bWhole = true;
    for (const Span& span : other.m_spans) {
        Add(span.part, span.first);
        Add(span.part, span.last);
    }
}

void CEditExtent::Clear()
{
    m_bWhole = false;
    m_spans.clear();
}

} // namespace qn
