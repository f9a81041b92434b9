// The reader of ENF data: score files, score templates, the page-setup
// library and the in-memory copies of the clipboard and of part cloning.
//
// A score file is a six-byte header (magic "ENF " or "EMNF", 2-byte version)
// followed by records back to back.  A record is a 4-byte type code, a 2-byte
// length counting the whole record with its ten header bytes, a 4-byte object
// identifier and the payload the object's own class writes.  All numbers are
// big-endian.  A record longer than 65535 bytes has the length 0 and a 4-byte
// length behind the identifier (the long form, see ENFSaver.h).
//
// Damaged data.  Every read checks that its bytes lie inside the data, and
// inside the current record while one is open (BeginRecord).  A read that
// would pass that end, a record length shorter than its header or reaching
// past the data, a stored buffer longer than its destination: each throws a
// CENFException (heap object, thrown as a pointer like every framework
// exception; the catcher calls Delete()).  Nothing is read or written outside
// the buffers, and the cursor stays where the failing read began.  The score
// loader catches it and shows string 162 (the damaged-file message); see
// CENFException::GetErrorMessage.
#pragma once

#include "Score/Records/IDRow.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Mac/MacMFC/IO/EncodingConversion.h"
#include "Mac/MacOthers/System/PageAllocator.h"
#include "Score/Chunks/DrumSet.h"

#include <string>
#include <type_traits>
#include <vector>

namespace qn {

class CDocument;
class CENFSaver;

// String-table identifier of the wrong-version failure (the damaged-file
// one, kStringFileCorrupted, is beside CENFException).
constexpr unsigned int kStringIncorrectFileVersion = 35;

// The header of one record, as BeginRecord reads it.
struct CENFRecordHeader
{
    unsigned int type = 0;   // four characters in reading order: 'clef'
    unsigned int length = 0; // whole record, header included
    unsigned int id = 0;
    long long start = 0;     // offset of the type code
    long long end = 0;       // start + length
};

class CENFLoader final : public CENFByteReader
{
public:
    // The data read: a file's bytes are let go of once its records are read,
    // in whole pages.
    using Bytes = std::vector<char, CPageAllocator<char>>;

    // A reader for a file; LoadFromDisk reads it.  Paths beginning with ":"
    // name built-in resources.
    CENFLoader(const CString& path, CDocument* document);
    // A reader over a copy of a writer's bytes: no header (the data start
    // with the first record), magic "ENF ", version 586.
    CENFLoader(CENFSaver* writer, CDocument* document);
    // A reader over the given bytes, set up like a reader over a writer's copy.
    CENFLoader(std::vector<char> data, CDocument* document);

    CENFLoader(const CENFLoader&) = delete;
    CENFLoader& operator=(const CENFLoader&) = delete;

    // Reads the whole file into the reader.  False, with no data held, when
    // the file cannot be opened or not all of it can be read.
    bool LoadFromDisk();
    // Reads the magic (4 bytes) and the version (2 bytes) at the cursor.
    void LoadHeader();
    // Lets go of the data once every record is read (the file's bytes are as
    // large as a tenth of the score they build); any read after it is damage.
    void ReleaseData();

    // Numbers of 1, 2, 4 or 8 bytes, stored most significant byte first,
    // into a host-order variable at `destination`; the cursor moves on.
    void GetNumber(char* destination, int size) override;
    // The same for numbers stored least significant byte first (ENF 1.x).
    void GetInvNumber(char* destination, int size);
    // The same at an absolute offset; the cursor does not move.
    void GetNumberFromPos(char* destination, int position, int size);
    void GetInvNumberFromPos(char* destination, int position, int size);

    // A 2-byte count (0xFFFF: a 4-byte count follows) and that many 4-byte
    // identifiers; `ids` is resized to the count.  A count larger than the
    // remaining data is damage.
    void LoadIDList(std::vector<unsigned>& ids);
    void LoadIDList(CIDRow& ids);

    // A string (encoding byte from version 583 on, 2-byte length, bytes)
    // returned in the wanted encoding, up to its first zero byte.  Text
    // stored under the wanted code comes back unchanged; any other code, an
    // unknown one included, goes through the conversion.
    std::string GetString(CEncodingConversion::Encoding wanted);
    CString GetStringMFC(CEncodingConversion::Encoding wanted) override;
    // A string into a fixed character field of `capacity` bytes: at most
    // `capacity` bytes are copied, the cursor moves past all stored bytes.
    // No terminator is added unless the text is converted.
    void GetString(char* destination, int capacity, CEncodingConversion::Encoding wanted);

    // A buffer (2-byte length, bytes) into a new vector.
    std::vector<unsigned char> GetBuffer();
    // A buffer into caller memory of `capacity` bytes; a longer stored
    // buffer is damage.  Bytes past the stored length are left alone.
    void GetBuffer(void* destination, int capacity) override;
    // A buffer into a typed destination (a structure, a number, an array),
    // bounded by the destination's size.  Plain byte pointers carry no size:
    // pass the capacity for them.
    template <typename T>
    void GetBuffer(T* const& destination)
    {
        static_assert(!std::is_void_v<T> && sizeof(T) > 1,
                      "GetBuffer needs the destination's capacity for untyped or byte pointers");
        GetBuffer(static_cast<void*>(destination), static_cast<int>(sizeof(T)));
    }
    template <typename T, std::size_t N>
    void GetBuffer(T (&destination)[N])
    {
        GetBuffer(static_cast<void*>(destination), static_cast<int>(sizeof(destination)));
    }

    // `size` raw bytes with no length prefix (ENF 1.x).
    void LoadBuffer(char* destination, int size);

    // Record framing.  BeginRecord reads the ten header bytes at the cursor
    // and, from then on, keeps every read inside the record; EndRecord puts
    // the cursor at the record's end, however much of the payload was read,
    // and lifts the bound.  The score's own record is read with plain
    // number reads: its stored length is not relied on.
    CENFRecordHeader BeginRecord();
    void EndRecord(const CENFRecordHeader& record);

    // The end of what reads may reach: the open record's end or the data's.
    long long GetReadEnd() const { return m_readEnd; }
    bool IsAtEnd() const { return m_cursor >= m_length; }
    const Bytes& GetData() const { return m_data; }

    Bytes m_data;
    CString m_path;            // empty for a reader over a copy
    long long m_length = 0;    // bytes in m_data
    // m_cursor, the offset of the next byte to read, and m_version, set by
    // LoadHeader (callers may set it), are the byte reader's.
    CDocument* m_document;     // not owned; may be null
    unsigned int m_magic = 0;  // set by LoadHeader
    // Files older than 576 keep one drum set in the score's record, which
    // every staff of the file copies.
    CDrumSet m_drumSet;
    // Whether the scans a part names are read from their files as its
    // record is read; a part's clone takes them from its source instead.
    bool m_readScans = true;

private:
    void TakeData(Bytes data);
    // The bytes of an identifier list (LoadIDList), its count read and the
    // cursor past it.
    const char* TakeIDList(unsigned& count);
    // The end of the bytes actually held, whatever m_length says.
    long long DataEnd() const;
    // The address of `size` bytes at the cursor, which then moves past them.
    const char* Take(long long size);
    // The address of `size` bytes at an absolute offset inside the data.
    const char* At(long long position, long long size) const;
    void ReadNumber(char* destination, int size, bool mostSignificantFirst);
    // Encoding byte (as stored) and length of a string; the cursor ends on
    // its bytes.
    CEncodingConversion::Encoding ReadStringPrefix(int& length);
    [[noreturn]] void ThrowDamaged(CENFException::Cause cause, long long offset) const;

    long long m_readEnd = 0;   // the open record's end, or m_length
};

} // namespace qn
