// A framework thread whose procedure is the subclass's task procedure.
#pragma once

#include "Mac/MacOthers/System/MacThread.h"

namespace qn {

class CThread : public CMacThread
{
public:
    CThread() = default;
    // Starts the thread; both arguments are ignored.
    bool Create(bool suspended = false, unsigned int stackSize = 0);
    // The number of recognition workers: the machine's ideal thread count.
    static int GetNProcessors();
};

} // namespace qn
