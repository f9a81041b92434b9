#include "Mac/MacMFC/IO/DataFile.h"

#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

#include <string>

namespace qn {

DataFileRead ReadDataFile(const char* path, QByteArray& bytes, long long limit)
{
    bytes.clear();
    if (path == nullptr || path[0] == '\0')
        return DataFileRead::kMissing;
    QFile file;
    if (!OpenFileForReading(file, path))
        return FileNameExists(path) ? DataFileRead::kUnreadable : DataFileRead::kMissing;
    // Read one byte past the limit to tell a file that is too large, without
    // trusting the size the system reports (a device or a growing file).
    QByteArray read = file.read(limit + 1);
    if (read.size() > limit || file.error() != QFileDevice::NoError)
        return DataFileRead::kUnreadable;
    bytes = std::move(read);
    return DataFileRead::kRead;
}

bool KeepAsBackup(const char* path)
{
    QFile source;
    if (path == nullptr || !OpenFileForReading(source, path))
        return false;
    const std::string target = std::string(path) + ".bak";
    CFileBeside copy(target.c_str());
    if (!copy.IsOpen())
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty())
            break;
        if (!copy.Write(chunk.constData(), chunk.size()))
            return false;
    }
    return source.error() == QFileDevice::NoError && copy.Commit();
}

} // namespace qn
