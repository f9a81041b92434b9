// File names as the file system keeps them: bytes, usually but not always
// UTF-8.  The program's strings carry those bytes unchanged; where a name has
// to become Qt text (a path computation, a dialog, a message) it goes through
// FileNameToQString and comes back through FileNameFromQString, and every
// access to the file itself goes through the bytes.
#pragma once
// File names as bytes (Mac/MacMFC/IO/FileNames.h) and files replaced beside themselves (CFileBeside)

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <climits>
#include <cstddef>
#include <string>

class QFile;

namespace qn {

// A path of this many bytes or more is refused, as the system refuses it
// (its own limit, the terminator included).
constexpr std::size_t kMaxPathBytes = PATH_MAX;
// Room for the full form of any accepted path: the working folder and a
// relative path.
constexpr std::size_t kFullPathBytes = 2 * kMaxPathBytes;

// The name as Qt text.  Bytes that are not UTF-8 are kept as the code points
// U+DC80..U+DCFF, so that FileNameFromQString gives back the same bytes.
// (Qt's own file-name conversion turns them into U+FFFD for good.)
QString FileNameToQString(const char* path);
// The bytes of a name made by FileNameToQString; any other text as UTF-8.
QByteArray FileNameFromQString(const QString& path);

// The name made absolute against the working folder and clean ("." and
// ".." resolved, repeated "/" folded; a final "/" stays), on its bytes.
std::string AbsoluteFileName(const char* path);
// The name with every symbolic link resolved, or its absolute clean form
// when it cannot be resolved (a file that does not exist).
std::string CanonicalFileName(const char* path);

// Opens `file` for reading: a name that begins with ":" in the built-in
// resources, any other name on the file system by its bytes.
bool OpenFileForReading(QFile& file, const char* path);

// Whether the name exists on the file system (a dangling link counts).
bool FileNameExists(const char* path);

} // namespace qn
