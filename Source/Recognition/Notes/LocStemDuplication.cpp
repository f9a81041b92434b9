// A stem kept of two copies in neighbouring staves.  So far the least of it:
// the kept stem stops being a copy and the call is recorded; its notes keep
// the pitches of their own stave (StageStandIns.h).
#include "Recognition/Notes/LocStem.h"

#include "Recognition/StageStandIns.h"

namespace qn {

void CLocStem::JoinWithDuplication(CLocStaveParams&, CLocStem&, CLocStaveParams&, int)
{
    StageStandInCall("CLocStem::JoinWithDuplication");
    m_bDuplicated = false;
}

} // namespace qn
