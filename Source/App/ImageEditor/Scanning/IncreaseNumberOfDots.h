// The growing dots of a waiting message, one frame per timer tick.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

// A text ending in "." loses all its full stops and gets (k + 1) modulo
// maxDots of them at its end (at least one), k being how many it had; any
// other text comes back unchanged.
CString IncreaseNumberOfDots(const CString& text, int maxDots);

} // namespace qn
