// The reader of Standard MIDI Files into a MIDI twin.  So far the least of
// it: it reads the whole file, checks the header chunk and the framing of
// every track chunk, and gives the twin one part with a track per track
// chunk; events are not read yet.  A file it cannot read leaves an error
// text and the position in the file where reading stopped.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CMidi;

class CMidiFileReader
{
public:
    explicit CMidiFileReader(const char* path);

    // TRUE when the file was read into the twin; FALSE with the error text
    // (possibly empty) and the position set.
    int ReadFromDisk(CMidi* midi);

    // Why reading stopped; empty when the reader has no words for it.
    const CString& GetErrorText() const { return m_strError; }
    // Where reading stopped: the offset from the start of the file's bytes.
    long GetPosition() const { return m_nPosition; }

    // Format (0, 1 or 2), track count and division of the header read.
    int GetFormat() const { return m_nFormat; }
    int GetTrackCount() const { return m_nTracks; }
    int GetDivision() const { return m_nDivision; }

private:
    bool Fail(const char* text, long position);

    CString m_strPath;
    CString m_strError;
    long m_nPosition = 0;
    int m_nFormat = 0;
    int m_nTracks = 0;
    int m_nDivision = 0;
};

} // namespace qn
