// One stretch of a laid-out line where an ossia staff is shown: its begin
// and end x in page units, measured from the staff's left end.
#pragma once

namespace qn {

struct CENFOssiaEnds
{
    int m_nBegin = 0;
    int m_nEnd = 0;
};

} // namespace qn
