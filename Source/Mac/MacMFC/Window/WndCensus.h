// How many window objects are alive: checks that a window gives back the
// control objects it made use it.
#pragma once

#include <cstddef>

namespace qn {

// Every CWnd alive, the four window-order objects included.  GUI thread only.
std::size_t LiveWindowCount();

} // namespace qn
