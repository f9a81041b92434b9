// Writing a whole file so that a failure never leaves a half-written file:
// the bytes go to a new file beside the target, are flushed to the disk and
// the new file is renamed over the target.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

// True when every byte reached the target.  On failure the target is as it
// was (or still absent), no temporary file is left behind and errno tells
// why.
bool WriteFileAtomically(const CString& path, const char* bytes, long long size);

} // namespace qn
