// The program's small data files (page layouts, drum-set templates, custom
// instrument names): read whole into memory within a size limit, and a file
// that did not read kept aside before it is written anew.
#pragma once

#include <QtCore/QByteArray>

namespace qn {

// No data file of the program comes near this; a larger one is not read.
constexpr long long kMaxDataFileBytes = 1024LL * 1024;

enum class DataFileRead
{
    kRead,        // `bytes` holds the whole file
    kMissing,     // no file of that name
    kUnreadable,  // it exists but cannot be read, or is larger than the limit
};

// Reads the whole file (UTF-8 or raw bytes of the name) into `bytes`; on
// anything but kRead, `bytes` is empty.
DataFileRead ReadDataFile(const char* path, QByteArray& bytes, long long limit = kMaxDataFileBytes);

// Copies the file to the same name with ".bak" appended, replacing an older
// copy only once the new one is whole.  True when the copy was made.
bool KeepAsBackup(const char* path);

} // namespace qn
