// Inside the timer core: input that did not come from a port.
#pragma once

#include <cstdint>

namespace qn {

// A message handled as data from input port 0, stamped at the given input
// time (lock held).
void InjectInput(std::uint32_t message, std::uint32_t inputTime);

} // namespace qn
