// The reading and writing side of ENF data as the framework sees it: the
// property blocks a score file carries are read and written through these,
// and the score file's own reader and writer (Score/Records/ENFLoader.h, Score/Records/ENFSaver.h)
// are what callers hand in.  Numbers are stored most significant byte first.
#pragma once

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/IO/EncodingConversion.h"

namespace qn {

// String-table identifier of the damaged-file message.
constexpr unsigned int kStringFileCorrupted = 162;

// Thrown when ENF data are damaged.
class CENFException : public CException
{
    DECLARE_DYNAMIC(CENFException)
public:
    enum Cause
    {
        truncated,        // a read would pass the end of the data or record
        badRecordLength,  // record length below 10 or past the end of the data,
                          // or a long-form length that fits the short form
        bufferTooLarge,   // a stored buffer is longer than its destination
        badArgument,      // a negative size or an unsupported number size
        badCount          // a list count in the long form that fits the short one
    };

    CENFException(Cause cause, long long offset) : m_cause(cause), m_offset(offset) {}

    // The text of string 162, the damaged-file message.
    bool GetErrorMessage(char* lpszError, unsigned int nMaxError,
                         unsigned int* pnHelpContext = nullptr) const override;

    Cause m_cause;
    long long m_offset;  // where the failing read began
};

// A reader of ENF data with a cursor.  Reads that would pass the data throw
// a CENFException and leave the cursor where the read began.
class CENFByteReader
{
public:
    virtual ~CENFByteReader() = default;

    // A number of 1, 2, 4 or 8 bytes into a host-order variable at
    // `destination`; the cursor moves on.
    virtual void GetNumber(char* destination, int size) = 0;
    // A stored string (see the score reader) in the wanted encoding.
    virtual CString GetStringMFC(CEncodingConversion::Encoding wanted) = 0;
    // A stored buffer (2-byte length, bytes) into caller memory of
    // `capacity` bytes; a longer stored buffer is damage.
    virtual void GetBuffer(void* destination, int capacity) = 0;

    // The byte at the cursor, which stays where it was.
    unsigned char PeekByte();

    long long m_cursor = 0;        // offset of the next byte to read
    unsigned short m_version = 0;  // the data's format version

protected:
    CENFByteReader() = default;
    explicit CENFByteReader(unsigned short version) : m_version(version) {}
    CENFByteReader(const CENFByteReader&) = delete;
    CENFByteReader& operator=(const CENFByteReader&) = delete;
};

// A writer of ENF data: it appends at the end of what it holds.
class CENFByteWriter
{
public:
    virtual ~CENFByteWriter() = default;

    // A number of 1, 2, 4 or 8 bytes from a host-order variable.
    virtual void AddNumber(char* source, int size) = 0;
    // Text in the given encoding, stored as UTF-8 (see the score writer).
    virtual void AddStringMFC(const CString& text, CEncodingConversion::Encoding code) = 0;

protected:
    CENFByteWriter() = default;
    CENFByteWriter(const CENFByteWriter&) = delete;
    CENFByteWriter& operator=(const CENFByteWriter&) = delete;
};

} // namespace qn
