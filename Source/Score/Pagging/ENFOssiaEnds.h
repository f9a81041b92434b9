// One stretch of a laid-out line where an ossia staff is shown: its begin
// and end x in page units, measured from the staff's left end, and the
// identifier of the ossia's shared data.
#pragma once

#include <cstdint>

namespace qn {

struct CENFOssiaEnds
{
    int m_nBegin = 0;
    int m_nEnd = 0;
    uint32_t m_nOssiaID = 0;
};

} // namespace qn
