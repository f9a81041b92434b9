// Helpers shared by the test programs.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class QCoreApplication;

namespace qn::test {

// Deletes the test program's application object as the program's own event
// loop ends: the loop runs briefly, and objects whose deletion was posted
// and not yet delivered (a deleteLater, an animation Qt deletes when it
// stops) are deleted before the application.  Deleting the application
// alone drops those posted deletions, and the objects with them.
void EndApplication(QCoreApplication* app);

// The private folder that stands in for the user's configuration, data and
// cache folders while the tests run.
QString SandboxDir();

// A path as the UTF-8 bytes the framework's file functions take.
std::string Utf8(const QString& text);

// Replaces the file's content; reports a test failure when it cannot.
void WriteBytes(const QString& path, const QByteArray& bytes);
// The file's content; empty when it cannot be read.
std::vector<char> FileBytes(const QString& path);

// A path of exactly `length` bytes below the folder `base` (bytes), whose
// folders are made; its last part, a name of at most 120 bytes, is not.
std::string PathOfLength(const std::string& base, std::size_t length);

// A temporary folder for files whose names need not be UTF-8, which Qt can
// neither list nor remove: it works on the bytes of the names.
class BytesDir
{
public:
    BytesDir();
    // Removes the folder and everything in it.
    ~BytesDir();
    BytesDir(const BytesDir&) = delete;
    BytesDir& operator=(const BytesDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string FilePath(const std::string& name) const { return m_path + "/" + name; }
    // Every entry of the folder, hidden ones included.
    std::set<std::string> Entries() const;
    // Writes and reads whole files by name (reading a missing file gives "").
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace qn::test
