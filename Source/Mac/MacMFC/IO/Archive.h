// Buffered binary serialization over a CFile, and the diagnostic text writer.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

#include <memory>

namespace qn {

class CDocument;
class CFile;
class CMapPtrToPtr;
class CPtrArray;

// Numbers are stored little-endian and unaligned.  Objects are written
// without class records; reading a class record fails.  Every failure throws
// CArchiveException; errors of the file pass through as CFileException.
class CArchive
{
public:
    enum Mode : unsigned int { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // A buffer size below 128 becomes 128 and any caller buffer is then
    // ignored; a caller buffer is used directly and stays the caller's.
    CArchive(CFile* pFile, unsigned int nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive that is still attached, unless mode
    // bNoFlushOnDelete is set.  A failing flush is swallowed here: close the
    // archive with Close to learn about it.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    bool IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Returns the bytes delivered: nMax, or fewer at the end of the file.
    unsigned int Read(void* lpBuf, unsigned int nMax);
    void Write(const void* lpBuf, unsigned int nMax);

    // A count below 0xFFFF takes two bytes; larger ones FF FF and four bytes
    // (a count's upper 32 bits are not stored).
    void WriteCount(unsigned long long dwCount);
    unsigned long long ReadCount();

    // The text's bytes, without length or terminator.
    void WriteString(const char* lpsz);
    // Lines are not read: null, and nothing consumed.
    char* ReadString(char* lpsz, unsigned int nMax);
    // Lines are not read: false, with the string emptied.
    bool ReadString(CString& rString);

    // Null is written as 00 00, an object already written as its index, and
    // a new object as its own data, with no tag before it.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // Reads an object tag.  An object reference goes to *pObTag and yields
    // null; class records cannot be resolved and throw.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                             unsigned int* pSchema = nullptr, unsigned int* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);  // class records are not written
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Enters an object into the object table under the next index.
    void MapObject(const CObject* pOb);
    void CheckCount();

    // The schema of the object being read (0xFFFFFFFF: none); resets it.
    unsigned int GetObjectSchema();
    void SetObjectSchema(unsigned int nSchema) { m_nObjectSchema = nSchema; }

    // Loading: gives the unread bytes back to the file.  Storing: writes the
    // buffer to the file (the file's own Flush is not called).
    void Flush();
    // Makes nBytesNeeded bytes more than those still unread available in the
    // buffer; throws the end-of-file exception when the file has too few.
    void FillBuffer(unsigned int nBytesNeeded);
    // Flushes and detaches from the file.
    void Close();
    // Detaches without flushing and frees the buffer and the object table.
    void Abort();

    CDocument* m_pDocument = nullptr;
    int m_bForceFlat = 1;
    bool m_bDirectBuffer = false;
    bool m_bBlocking = false;
    unsigned int m_nObjectSchema = 0xFFFFFFFF;
    CString m_strFileName;

protected:
    unsigned int m_nMode;
    bool m_bUserBuf = false;
    int m_nBufSize;
    CFile* m_pFile;
    unsigned char* m_lpBufCur = nullptr;
    unsigned char* m_lpBufMax = nullptr;
    unsigned char* m_lpBufStart = nullptr;
    unsigned int m_nMapCount = 0;
    unsigned int m_nGrowSize;
    unsigned int m_nHashSize = 137;

private:
    // Loading: the unread bytes; storing: the free room.
    unsigned int BufferedBytes() const;
    unsigned int TakeFromBuffer(unsigned char* lpBuf, unsigned int nMax);
    unsigned int PutIntoBuffer(const unsigned char* lpBuf, unsigned int nMax);
    void NextDirectBuffer(unsigned int nCommand);
    void Refill(unsigned int nWanted);
    // Reads until nWanted bytes arrived, at least nEnough did, or a read gives nothing.
    unsigned int ReadFromFile(unsigned char* lpBuf, unsigned int nWanted, unsigned int nEnough);
    void ThrowIfDetached() const;
    void ThrowIfLoading() const;
    void ThrowIfStoring() const;
    void ReserveForWrite(unsigned int nBytes);
    void ReserveForRead(unsigned int nBytes);
    void WriteU16(unsigned int value);
    void WriteU32(unsigned int value);
    unsigned int ReadU16();
    unsigned int ReadU32();
    CObject* LoadNewObject(CRuntimeClass* pClassRef, unsigned int nSchema);
    void CreateObjectTable();
    unsigned int LoadedCount() const;

    // The object table, created on first use; index 0 stands for null.
    std::unique_ptr<CPtrArray> m_pLoadArray;    // loading: index -> object
    std::unique_ptr<CMapPtrToPtr> m_pStoreMap;  // storing: object -> index
};

// Diagnostic text written to a file; without a file nothing is written.
class CDumpContext
{
public:
    explicit CDumpContext(CFile* pFile = nullptr);

    CDumpContext(const CDumpContext&) = delete;
    CDumpContext& operator=(const CDumpContext&) = delete;

    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }

    // A null text with a file throws CUserException.
    void OutputString(const char* lpsz);
    void Flush();

    // Each line starts with lpszLine formatted with the address of its first
    // byte, followed by " %02X" per byte.
    void HexDump(const char* lpszLine, const unsigned char* pby, int nBytes, int nWidth);

    CDumpContext& operator<<(const char* lpsz);  // null writes "NULL"
    CDumpContext& operator<<(const wchar_t* lpsz);  // writes nothing
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(unsigned char by);
    CDumpContext& operator<<(unsigned short w);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(unsigned int u);
    CDumpContext& operator<<(long n);
    CDumpContext& operator<<(unsigned long u);
    CDumpContext& operator<<(long long n);
    CDumpContext& operator<<(unsigned long long u);

    CDumpContext& DumpAsHex(unsigned char by);
    CDumpContext& DumpAsHex(unsigned short w);
    CDumpContext& DumpAsHex(int n);
    CDumpContext& DumpAsHex(unsigned int u);
    CDumpContext& DumpAsHex(long long n);
    CDumpContext& DumpAsHex(unsigned long long u);

    CFile* m_pFile;

protected:
    int m_nDepth = 0;

private:
    template <typename T>
    CDumpContext& Formatted(const char* format, T value);
};

} // namespace qn
