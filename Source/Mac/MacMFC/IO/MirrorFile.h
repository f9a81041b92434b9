// A file that replaces an existing file atomically: the new content goes to
// a twin beside the original (a CFileBeside), which Close swaps in for it.
#pragma once

#include "Mac/MacMFC/IO/File.h"

#include <memory>

namespace qn {

class CFileBeside;

// Score files, MP3 exports, TIFF pages made from PDF files and documents saved through CMirrorFile are
// written through CFileBeside: a new file beside the old one, with its permissions and owner, written
// through symbolic links and renamed over it only when complete. The new file is named
// <prefix><name>.<8 random digits and small letters>.part (prefix .qn_, MFC for the mirror file); a
// write holds its new file's lock until it ends. Making one removes the files of exactly that pattern
// for the same target that a write killed before its commit left (not those another running program
// holds), and nothing else. At start the application does the same for every target in the folders of
// its recent files (RemoveStaleNewFilesIn): files of the .qn_ pattern only, regular files of the
// user's own, not locked and unchanged for half an hour.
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
