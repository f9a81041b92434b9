// The byte buffer through which MIDI data is read and written: a whole
// Standard MIDI File in memory with one cursor, the number forms of the
// file (big- and little-endian words, variable-length numbers, chunk
// headers, raw bytes and strings), loading and saving in one piece, and an
// error text for the reader's and writer's messages.
//
// Every read stops at the end of the data: a read that needs more bytes
// than remain reads nothing and leaves the cursor.  Sizes are 64-bit and
// checked; a file above kMaxFileSize is not read; a save that replaces a
// file writes a new one and puts it in place only when all went well.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMidiFileHelper
{
public:
    static constexpr int64_t kMaxFileSize = 64LL * 1024 * 1024;
    // The largest variable-length number (four bytes of seven bits).
    static constexpr uint32_t kMaxVariableLength = 0x0FFFFFFF;

    explicit CMidiFileHelper(const CString& fileName);
    // A buffer holding a copy of the bytes, cursor at the start (a negative
    // size or no data gives an empty buffer).
    CMidiFileHelper(int64_t size, const unsigned char* data);

    // The length in use: grows or shrinks the data (new bytes are 0); the
    // cursor stays where it was, or at the end when that is nearer.  A
    // length of 0 or less frees the data.  False, with nothing changed, for
    // a length above kMaxFileSize.
    bool Realloc(int64_t length);
    int64_t GetLength() const { return static_cast<int64_t>(m_data.size()); }
    const unsigned char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    int64_t GetPosition() const { return m_nCursor; }
    // Moves the cursor within 0..length; false (cursor unmoved) outside.
    bool SetPosition(int64_t position);
    int64_t GetRemaining() const { return GetLength() - m_nCursor; }

    void SetError(const CString& text) { m_strError = text; }
    void SetError(unsigned int stringId);
    const CString& GetError() const { return m_strError; }
    const CString& GetFileName() const { return m_strFileName; }

    // Reads the whole file; false when it cannot be opened or read, is not
    // a regular file, or is larger than kMaxFileSize (the buffer is then
    // left as it was).
    bool ReadFile();
    // Writes the data: replacing the file (through a new file put in place
    // at the end, so a failed write leaves the old one) or appended to it.
    bool SaveFile(bool overwrite);

    // At least n bytes after the cursor, growing the data when fewer are.
    bool SpaceAfterPointer(int64_t n);

    bool ReadBytes(int64_t n, unsigned char* destination);
    bool WriteBytes(int64_t n, const unsigned char* source);
    // The next n bytes as a string (zero bytes included); empty with the
    // cursor unmoved when n is 0 or less or fewer bytes remain.
    CString ReadString(int64_t n);
    bool WriteString(const CString& text);
    bool ReadByte(unsigned char& value);
    // Little-endian; 0 and the cursor unmoved when fewer than 4 bytes remain.
    unsigned int ReadIntelDWORD();
    bool ReadMotorolaWORD(uint16_t& value);
    bool ReadMotorolaDWORD(uint32_t& value);
    bool WriteWORDAsIntel(uint16_t value);
    bool WriteDWORDAsIntel(uint32_t value);
    bool WriteWORDAsMotorola(uint16_t value);
    bool WriteDWORDAsMotorola(uint32_t value);
    // The chunk's name (first letter in the top byte) and its length after
    // it; false with the cursor unmoved when the name differs or fewer than
    // 8 bytes remain.
    bool ReadChunkHeader(uint32_t id, int64_t& length);
    // A variable-length number of at most four bytes, added up unsigned;
    // false with the cursor unmoved when the data ends inside it or it runs
    // on to a fifth byte.
    bool ReadVariableLength(uint32_t& value);
    // 0..kMaxVariableLength in one to four bytes; false (nothing written)
    // for anything else.
    bool WriteVariableLength(int64_t value);

private:
    CString m_strFileName;
    CString m_strError;
    std::vector<unsigned char> m_data;
    int64_t m_nCursor = 0;
};

} // namespace qn
