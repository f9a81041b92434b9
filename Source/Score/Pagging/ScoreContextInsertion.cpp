// The insertion dispatch of the editing context: a click in insert mode
// becomes the change the palettes' tools ask for.  Not built yet: records
// its call.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CScoreContext::InsertButtonClick(CPointEx& point, bool leftButton)
{
    RecordStandInCall("CScoreContext::InsertButtonClick(" + std::to_string(point.m_device.x) + ", " +
                      std::to_string(point.m_device.y) + ", " + (leftButton ? "left" : "right") + ")");
}

} // namespace qn
