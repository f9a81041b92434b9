// A file that replaces an existing file atomically: the new content goes to
// a temporary twin in the same folder, which Close swaps in for the original.
#pragma once

#include "Mac/MacMFC/IO/File.h"

namespace qn {

class CMirrorFile : public CFile
{
public:
    CMirrorFile() = default;
    // An open twin that was never closed is discarded: the original stays.
    ~CMirrorFile() override;

    // An existing regular file opened with modeCreate (and without
    // modeNoTruncate) is always written through a twin; when the twin cannot
    // be made the open fails (pError tells why) and the file is untouched.
    // Any other file is opened in place.
    int Open(const char* lpszFileName, unsigned int nOpenFlags,
             CFileException* pError = nullptr) override;
    // Removes the twin; the original file is left untouched.  Never throws.
    void Abort() override;
    // Writes the twin through to the disk and renames it over the original.
    // When any step fails the twin is removed, the original is left as it
    // was and the file exception is thrown.
    void Close() override;

    // The twin's path, empty when the file is written in place.
    const CString& GetMirrorPath() const { return m_strMirrorName; }

protected:
    CString m_strMirrorName;

private:
    void CommitTwin();
    void SwapIn(const CString& twin, const CString& target);
};

} // namespace qn
