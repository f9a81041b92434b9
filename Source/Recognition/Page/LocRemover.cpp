#include "Recognition/Page/LocRemover.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CLocRemover::RemoveRect(const CRect& r)
{
    RecordStandInCall("CLocRemover::RemoveRect(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                      std::to_string(r.right) + "," + std::to_string(r.bottom) + ")");
    m_rects.push_back(r);
}

void CLocRemover::RemoveSkew(int x1, int y1a, int y1b, int x2, int y2a, int y2b)
{
    RecordStandInCall("CLocRemover::RemoveSkew(" + std::to_string(x1) + "," + std::to_string(y1a) + "," +
                      std::to_string(y1b) + "," + std::to_string(x2) + "," + std::to_string(y2a) + "," +
                      std::to_string(y2b) + ")");
    m_skews.push_back({x1, y1a, y1b, x2, y2a, y2b});
}

void CLocRemover::Clear()
{
    m_rects.clear();
    m_skews.clear();
}

} // namespace qn
