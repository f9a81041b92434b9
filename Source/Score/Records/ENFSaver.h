// The writer of ENF data: score files and the headerless in-memory copies of
// the clipboard and of part cloning (see ENFLoader.h for the layout).
//
// Long records.  A record that passes the 65535 bytes of its 16-bit length
// (the staff of a long score lists thousands of measures and spanning
// symbols) is written in the long form: its length field holds 0, and a
// 4-byte length counting the whole record with its 14 header bytes follows
// the identifier.  Only a record that does not fit the short form takes the
// long one, so every other record keeps its bytes.  A reader that knows only
// the short form refuses a length of 0 as damage: it never misreads the
// record.  Identifier lists are counted likewise (AddIDListCount): a count
// of 65535 or more is 0xFFFF followed by the 4-byte count.
//
// Failures.  A string or buffer holds at most 65535 bytes, because its
// length field has 16 bits.  When one does not fit, the writer keeps its
// bytes readable (a string is cut at 65535 bytes on a character boundary)
// and remembers the failure; so it does for a record opened while another
// is still open (whose length would stay 0) and for a number of a bad size
// or position.  HasFailed() then turns true and SaveToDisk refuses to
// write, so a file that would not read back never replaces a good one.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Mac/MacMFC/IO/EncodingConversion.h"

#include <string>
#include <vector>

namespace qn {

// The magics and the version of the current format.
constexpr unsigned int kENFMagic = 0x454E4620;       // "ENF "
constexpr unsigned int kENFMagicOld = 0x454D4E46;    // "EMNF"
constexpr unsigned short kENFVersion = 586;
// Largest string, buffer or short record, and the length of a record header.
constexpr int kENFMaxFieldLength = 65535;
constexpr int kENFRecordHeaderLength = 10;
// The header of a long record: the short header and a 4-byte length.
constexpr int kENFLongRecordHeaderLength = kENFRecordHeaderLength + 4;
// The count that announces a 4-byte count in an identifier list.
constexpr unsigned kENFLongCountMarker = 0xFFFF;

class CENFSaver final : public CENFByteWriter
{
public:
    // A writer for a file, or with an empty path for an in-memory copy.
    explicit CENFSaver(const CString& path);

    CENFSaver(const CENFSaver&) = delete;
    CENFSaver& operator=(const CENFSaver&) = delete;

    // The file header: "ENF " and version 586.
    void StartScore();
    // Opens a record: type code, a length placeholder, the identifier.  A
    // second StartObject before FinishObject forgets the first record and
    // marks the writer failed.
    void StartObject(unsigned type, unsigned id);
    // Closes the open record by writing its length, in the long form when
    // the record passes 65535 bytes; nothing when none is open.
    void FinishObject();

    // A number of 1, 2, 4 or 8 bytes from a host-order variable, most
    // significant byte first.
    void AddNumber(char* source, int size) override;
    // Overwrites a number inside what was written; the length is unchanged.
    // A position outside the written bytes writes nothing and marks the
    // writer failed.
    void AddNumberAtPos(char* source, int position, int size);

    // The code byte, the 2-byte length and the bytes unchanged.
    void AddString(const char* bytes, int size, CEncodingConversion::Encoding code);
    // Text in the given encoding, stored as UTF-8 with code 3.
    void AddString(const std::string& text, CEncodingConversion::Encoding code);
    void AddStringMFC(const CString& text, CEncodingConversion::Encoding code) override;
    // The 2-byte length and the bytes.
    void AddBuffer(void* bytes, unsigned short size);
    // The count of an identifier list (CENFLoader::LoadIDList); the caller
    // then adds the identifiers as 4-byte numbers.
    void AddIDListCount(std::size_t count);

    // Makes room for `more` further bytes; the capacity doubles as needed.
    void CheckSize(int more);
    // A new array (owned by the caller, delete[]) holding a copy of the
    // written bytes; returns their number.
    int CopyBuffer(char*& out);
    // Writes the buffer to the path atomically: a new file beside it is
    // written, flushed and renamed over the old one.  False, with the old
    // file untouched, when that fails or when the writer has failed.
    bool SaveToDisk();

    // True once a piece could not be written as given (see above).
    bool HasFailed() const { return m_failed; }
    // A writer of a record's payload that cannot write it as given (a
    // count its field cannot hold) says so here; the save then fails.
    void MarkFailed() { m_failed = true; }
    const char* GetBytes() const { return m_buffer.data(); }
    // The bytes written so far (those let go of by a listing save
    // included).
    int GetLength() const { return m_nDropped + m_length; }
    int GetCapacity() const { return m_capacity; }

    // Record identifiers: while a list is given (null stops it), every
    // record opened appends its identifier to it, in file order.  Without
    // `keepBytes` every record's bytes are let go of once it is finished
    // (a save made only for the order holds one record at a time): the
    // bytes are then not the file's, and only the open record's can be
    // written over.
    void ListRecordIDs(std::vector<unsigned>* ids, bool keepBytes = true)
    {
        m_pRecordIDs = ids;
        m_bKeepBytes = keepBytes || ids == nullptr;
    }
    // True while a list is given: a save made for the record order, whose
    // writers refresh nothing of the model.
    bool ListsRecordIDs() const { return m_pRecordIDs != nullptr; }

private:
    void Append(const void* bytes, int size);
    void AppendNumber(unsigned long long value, int size);
    // The value of a host-order variable of 1, 2, 4 or 8 bytes.
    static unsigned long long HostValue(const char* source, int size);
    void AddUtf8String(const char* bytes, int size);
    // A listing save that keeps no bytes lets go of the finished record's.
    void DropFinishedBytes();

    std::vector<char> m_buffer;  // m_capacity bytes
    int m_capacity;
    int m_length = 0;            // in the buffer
    int m_nDropped = 0;          // let go of before the buffer's first byte
    bool m_bKeepBytes = true;
    int m_openRecord = -1;       // offset of the open record, -1 when none
    CString m_path;
    bool m_failed = false;
    std::vector<unsigned>* m_pRecordIDs = nullptr;  // not owned
};

} // namespace qn
