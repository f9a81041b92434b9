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

void CLocRemover::Clear()
{
    m_rects.clear();
}

} // namespace qn
