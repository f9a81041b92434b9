// A stave's trace buffer n of at least `need` values, or, when the stave
// has none (its stem pass never ran), the caller's own list sized to need:
// a count over the page works either way instead of failing the page.
#pragma once

#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocStaveParams.h"

#include <vector>

namespace qn {

inline short* TraceBufferOr(CLocStaveParams& params, int n, int need, std::vector<short>& own)
{
    try {
        return params.GetTrBuf(n, need);
    } catch (const CLocExc&) {
        own.assign(static_cast<size_t>(need > 0 ? need : 1), 0);
        return own.data();
    }
}

} // namespace qn
