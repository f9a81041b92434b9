// Iteration position of the framework's lists and maps: a node pointer,
// null meaning none.
#pragma once

namespace qn {

struct __POSITION
{
};
using POSITION = __POSITION*;

} // namespace qn
