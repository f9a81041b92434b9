// One recognized beam: the stave and the stems it joins.  So far the record
// only; the beam recognition fills it.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cstdint>
#include <vector>

namespace qn {

class CLocBeam
{
public:
    int32_t m_nStave = 0;
    CRect m_rcBeam{0, 0, 0, 0};
    int32_t m_nThickness = 0;
    std::vector<int32_t> m_aStems;     // stem numbers on the stave
};

} // namespace qn
