#include "IO/WriteFileAtomically.h"

#include "Mac/MacMFC/IO/FileBeside.h"

namespace qn {

bool WriteFileAtomically(const CString& path, const char* bytes, long long size)
{
    if (path.IsEmpty() || size < 0)
        return false;
    CFileBeside file(path);
    if (!file.IsOpen())
        return false;
    if (size > 0 && !file.Write(bytes, size))
        return false;
    // The commit flushes, syncs and renames; a failed step leaves the target
    // as it was and takes the new file away.
    return file.Commit();
}

} // namespace qn
