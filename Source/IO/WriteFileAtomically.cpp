#include "IO/WriteFileAtomically.h"

#include <QtCore/QSaveFile>

namespace qn {

bool WriteFileAtomically(const CString& path, const char* bytes, long long size)
{
    if (path.IsEmpty() || size < 0)
        return false;
    QSaveFile file(static_cast<QString>(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (size > 0 && file.write(bytes, size) != size) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes, syncs and renames; it discards the new file when any
    // of that fails or a write failed earlier.
    return file.commit();
}

} // namespace qn
