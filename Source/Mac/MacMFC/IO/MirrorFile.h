// A file that replaces an existing file atomically: the new content goes to
// a twin beside the original (a CFileBeside), which Close swaps in for it.
#pragma once

#include "Mac/MacMFC/IO/File.h"

#include <memory>

namespace qn {

class CFileBeside;

class CMirrorFile : public CFile
{
public:
    CMirrorFile();
    // An open twin that was never closed is discarded: the original stays.
    ~CMirrorFile() override;

    // An existing regular file (or one a symbolic link leads to) opened with
    // modeCreate (and without modeNoTruncate) is always written through a
    // twin, which takes the original's permissions and owner; when the twin
    // cannot be made the open fails (pError tells why) and the file is
    // untouched.  Any other file (a new one, a device) is opened in place.
    int Open(const char* lpszFileName, unsigned int nOpenFlags,
             CFileException* pError = nullptr) override;
    // Removes the twin; the original file is left untouched.  Never throws.
    void Abort() override;
    // Writes the twin through to the disk and renames it over the original
    // (over the file a symbolic link leads to, so that the link stays).
    // When any step fails the twin is removed, the original is left as it
    // was and the file exception is thrown.
    void Close() override;

    // The twin's path, empty when the file is written in place.
    const CString& GetMirrorPath() const { return m_strMirrorName; }

protected:
    CString m_strMirrorName;

private:
    std::unique_ptr<CFileBeside> m_twin;
};

} // namespace qn
