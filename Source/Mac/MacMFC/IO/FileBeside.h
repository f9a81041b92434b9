// A new file written beside the file it is to replace, which takes that
// file's place only when it is committed: until then, and whenever a step
// fails, the old file stays as it was.
//
// A target that is a symbolic link is replaced through the link: the file
// the link leads to gets the new content and the link stays.  The new file
// gets the permissions (and, as far as the system allows, the owner) of the
// file it replaces, or those of any new file under the umask when there is
// none.  An existing target the user may not write is not replaced.
//
// The new file is named after the target: the prefix, the target's name, a
// dot, eight random digits and small letters, ".part".  New files of that
// pattern an earlier write of the same target left behind (killed before
// its commit) are removed when the next one is made; nothing else is.  A
// new file holds a lock while it is open, so that one still being written
// by another running program is never taken for a stale one.
#pragma once

#include <string>

namespace qn {

// How long a new file of ours must have stood unchanged before the clean-up
// at start takes it for one a killed write left: a write under way changes
// its file within seconds and holds its lock.
constexpr long kStaleNewFileSeconds = 30 * 60;

// Removes from the folder the new files of our own pattern, of any target,
// that writes killed before their commit left: regular files of the user's
// own, not locked by a write under way and unchanged for at least
// `olderThanSeconds`.  Nothing else is touched.  Returns how many went.
int RemoveStaleNewFilesIn(const std::string& folder, long olderThanSeconds = kStaleNewFileSeconds);

class CFileBeside
{
public:
    // Creates the new file beside the target, its name beginning with
    // `namePrefix`; see IsOpen.  When it cannot be made, errno tells why.
    explicit CFileBeside(const char* target, const char* namePrefix = ".qn_");
    // Removes the new file unless it was committed.
    ~CFileBeside();
    CFileBeside(const CFileBeside&) = delete;
    CFileBeside& operator=(const CFileBeside&) = delete;

    // Whether the new file exists and is open.
    bool IsOpen() const { return m_fd >= 0; }
    // The new file's name and its descriptor, open for reading and writing;
    // writers that open files by name may open it again.
    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }
    // The file the commit replaces: the target, or the file its links name.
    const std::string& ReplacedPath() const { return m_replaced; }

    // Appends all the bytes or fails.
    bool Write(const void* bytes, long long size);
    // Flushes the new file to the disk and renames it over the replaced
    // file.  False when a step fails, with errno telling why; the new file
    // is then removed with this object.
    bool Commit();

private:
    std::string m_replaced;
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace qn
