#include "Mac/MacMFC/IO/Archive.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/MapPtrToPtr.h"
#include "Mac/MacMFC/Core/PtrArray.h"
#include "Mac/MacMFC/IO/File.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qn {

namespace {

constexpr int kMinBufferSize = 128;
constexpr unsigned int kLoadGrowSize = 64;
constexpr unsigned int kStoreBlockSize = 16;

// Object tags.
constexpr unsigned int kNullTag = 0x0000;
constexpr unsigned int kBigObjectTag = 0x7FFF;
constexpr unsigned int kClassTag = 0x8000;
constexpr unsigned int kNewClassTag = 0xFFFF;
constexpr unsigned int kBigClassTag = 0x80000000;

// Counts.
constexpr unsigned long long kBigCountTag = 0xFFFF;

// Indices from here on are refused.
constexpr unsigned int kMaxMapCount = 0x3FFFFFFE;

// The store map keeps an object's index as its value.
void* IndexValue(unsigned int index)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}

unsigned int IndexOf(void* value)
{
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(value));
}

} // namespace

CArchive::CArchive(CFile* pFile, unsigned int nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode),
      m_nBufSize(nBufSize),
      m_pFile(pFile),
      m_nGrowSize((nMode & load) ? kLoadGrowSize : kStoreBlockSize)
{
    if (pFile != nullptr) {
        m_strFileName = pFile->GetFilePath();
        m_bBlocking = (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferBlocking) != 0;
    }
    if (m_nBufSize < kMinBufferSize) {
        m_nBufSize = kMinBufferSize;
        lpBuf = nullptr;
    }
    int nValidBytes = m_nBufSize;
    if (lpBuf != nullptr) {
        m_lpBufStart = static_cast<unsigned char*>(lpBuf);
        m_bUserBuf = true;
    } else {
        m_bDirectBuffer = pFile != nullptr
            && (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) != 0;
        if (m_bDirectBuffer) {
            m_bUserBuf = true;  // the file's buffer: never freed here
            nValidBytes = 0;    // the first access fetches one
        } else {
            m_lpBufStart = new unsigned char[m_nBufSize];
        }
    }
    m_lpBufMax = m_lpBufStart + nValidBytes;
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    Abort();
}

// ---------------------------------------------------------------------------
// Buffer

unsigned int CArchive::BufferedBytes() const
{
    return static_cast<unsigned int>(m_lpBufMax - m_lpBufCur);
}

void CArchive::ThrowIfDetached() const
{
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

void CArchive::ThrowIfLoading() const
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    ThrowIfDetached();
}

void CArchive::ThrowIfStoring() const
{
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    ThrowIfDetached();
}

void CArchive::NextDirectBuffer(unsigned int nCommand)
{
    void* start = nullptr;
    void* max = nullptr;
    m_pFile->GetBufferPtr(nCommand, static_cast<unsigned int>(m_nBufSize), &start, &max);
    m_lpBufStart = static_cast<unsigned char*>(start);
    m_lpBufMax = static_cast<unsigned char*>(max);
    m_lpBufCur = m_lpBufStart;
}

unsigned int CArchive::ReadFromFile(unsigned char* lpBuf, unsigned int nWanted, unsigned int nEnough)
{
    unsigned int nTotal = 0;
    while (nTotal < nWanted && nTotal < nEnough) {
        const unsigned int n = m_pFile->Read(lpBuf + nTotal, nWanted - nTotal);
        if (n == 0)
            break;
        nTotal += n;
    }
    return nTotal;
}

unsigned int CArchive::TakeFromBuffer(unsigned char* lpBuf, unsigned int nMax)
{
    const unsigned int n = std::min(nMax, BufferedBytes());
    if (n > 0)
        std::memcpy(lpBuf, m_lpBufCur, n);
    m_lpBufCur += n;
    return n;
}

unsigned int CArchive::PutIntoBuffer(const unsigned char* lpBuf, unsigned int nMax)
{
    const unsigned int n = std::min(nMax, BufferedBytes());
    if (n > 0)
        std::memcpy(m_lpBufCur, lpBuf, n);
    m_lpBufCur += n;
    return n;
}

void CArchive::Refill(unsigned int nWanted)
{
    if (m_bDirectBuffer) {
        NextDirectBuffer(CFile::bufferRead);
        return;
    }
    const unsigned int nAsk = m_bBlocking ? nWanted : static_cast<unsigned int>(m_nBufSize);
    const unsigned int nRead = ReadFromFile(m_lpBufStart, nAsk, nWanted);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nRead;
}

unsigned int CArchive::Read(void* lpBuf, unsigned int nMax)
{
    if (nMax == 0 || lpBuf == nullptr)
        return 0;
    ThrowIfStoring();
    auto* out = static_cast<unsigned char*>(lpBuf);
    unsigned int nLeft = nMax;
    const unsigned int nBuffered = TakeFromBuffer(out, nLeft);
    out += nBuffered;
    nLeft -= nBuffered;
    if (nLeft == 0)
        return nMax;

    // Whole buffers' worth go straight into the caller's memory.
    const unsigned int nDirect = nLeft - nLeft % static_cast<unsigned int>(m_nBufSize);
    const unsigned int nRead = ReadFromFile(out, nDirect, nDirect);
    out += nRead;
    nLeft -= nRead;
    if (nRead < nDirect || nLeft == 0)
        return nMax - nLeft;

    // The rest, less than a buffer, through the refilled buffer.
    Refill(nLeft);
    nLeft -= TakeFromBuffer(out, nLeft);
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, unsigned int nMax)
{
    if (nMax == 0 || lpBuf == nullptr)
        return;
    ThrowIfLoading();
    const auto* in = static_cast<const unsigned char*>(lpBuf);
    const unsigned int nBuffered = PutIntoBuffer(in, nMax);
    in += nBuffered;
    nMax -= nBuffered;
    if (nMax == 0)
        return;

    Flush();
    const unsigned int nDirect = nMax - nMax % static_cast<unsigned int>(m_nBufSize);
    if (nDirect > 0)
        m_pFile->Write(in, nDirect);
    in += nDirect;
    nMax -= nDirect;
    if (m_bDirectBuffer)
        NextDirectBuffer(CFile::bufferWrite);
    if (nMax > BufferedBytes())  // a direct buffer smaller than promised
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    PutIntoBuffer(in, nMax);
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsLoading()) {
        // Give the unread bytes back to the file.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-static_cast<long long>(BufferedBytes()), CFile::current);
        m_lpBufCur = m_lpBufMax;
        return;
    }
    const auto nWritten = static_cast<unsigned int>(m_lpBufCur - m_lpBufStart);
    if (!m_bDirectBuffer) {
        if (nWritten > 0)
            m_pFile->Write(m_lpBufStart, nWritten);
        m_lpBufCur = m_lpBufStart;
        return;
    }
    if (nWritten > 0)
        m_pFile->GetBufferPtr(CFile::bufferCommit, nWritten);
    NextDirectBuffer(CFile::bufferWrite);
}

void CArchive::FillBuffer(unsigned int nBytesNeeded)
{
    ThrowIfStoring();
    const unsigned int nUnused = BufferedBytes();
    const unsigned long long nTotalNeeded = static_cast<unsigned long long>(nBytesNeeded) + nUnused;
    if (m_bDirectBuffer) {
        if (nUnused > 0)
            m_pFile->Seek(-static_cast<long long>(nUnused), CFile::current);
        NextDirectBuffer(CFile::bufferRead);
    } else if (m_lpBufCur > m_lpBufStart) {
        // Keep the unread bytes at the buffer start and read after them.
        if (nUnused > 0)
            std::memmove(m_lpBufStart, m_lpBufCur, nUnused);
        const unsigned int nSpace = static_cast<unsigned int>(m_nBufSize) - nUnused;
        const unsigned int nAsk = m_bBlocking ? std::min(nBytesNeeded, nSpace) : nSpace;
        const unsigned int nRead = ReadFromFile(m_lpBufStart + nUnused, nAsk, nBytesNeeded);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + nUnused + nRead;
    }
    if (BufferedBytes() < nTotalNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Close()
{
    if (m_pFile == nullptr)
        return;
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    m_pLoadArray.reset();
    m_pStoreMap.reset();
}

// ---------------------------------------------------------------------------
// Numbers, counts and strings

void CArchive::ReserveForWrite(unsigned int nBytes)
{
    ThrowIfLoading();
    if (BufferedBytes() < nBytes)
        Flush();
}

void CArchive::ReserveForRead(unsigned int nBytes)
{
    ThrowIfStoring();
    const unsigned int nUnused = BufferedBytes();
    if (nUnused < nBytes)
        FillBuffer(nBytes - nUnused);
}

void CArchive::WriteU16(unsigned int value)
{
    ReserveForWrite(2);
    m_lpBufCur[0] = static_cast<unsigned char>(value & 0xFF);
    m_lpBufCur[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    m_lpBufCur += 2;
}

void CArchive::WriteU32(unsigned int value)
{
    ReserveForWrite(4);
    for (int i = 0; i < 4; ++i)
        m_lpBufCur[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    m_lpBufCur += 4;
}

unsigned int CArchive::ReadU16()
{
    ReserveForRead(2);
    const unsigned int value = m_lpBufCur[0] | (static_cast<unsigned int>(m_lpBufCur[1]) << 8);
    m_lpBufCur += 2;
    return value;
}

unsigned int CArchive::ReadU32()
{
    ReserveForRead(4);
    unsigned int value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<unsigned int>(m_lpBufCur[i]) << (8 * i);
    m_lpBufCur += 4;
    return value;
}

void CArchive::WriteCount(unsigned long long dwCount)
{
    if (dwCount < kBigCountTag) {
        WriteU16(static_cast<unsigned int>(dwCount));
        return;
    }
    WriteU16(static_cast<unsigned int>(kBigCountTag));
    WriteU32(static_cast<unsigned int>(dwCount & 0xFFFFFFFF));
}

unsigned long long CArchive::ReadCount()
{
    const unsigned int count = ReadU16();
    if (count != kBigCountTag)
        return count;
    return ReadU32();
}

void CArchive::WriteString(const char* lpsz)
{
    if (lpsz != nullptr)
        Write(lpsz, static_cast<unsigned int>(std::strlen(lpsz)));
}

char* CArchive::ReadString(char*, unsigned int)
{
    return nullptr;
}

bool CArchive::ReadString(CString& rString)
{
    rString.Empty();
    return false;
}

// ---------------------------------------------------------------------------
// Objects

void CArchive::CheckCount()
{
    if (m_nMapCount >= kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// Loading: an array holding null at index 0, growing by the grow size.
// Storing: a map with the grow size as block size and the hash size as
// bucket count, null mapped to 0.
void CArchive::CreateObjectTable()
{
    if (IsLoading()) {
        m_pLoadArray = std::make_unique<CPtrArray>();
        m_pLoadArray->SetSize(1, static_cast<int>(m_nGrowSize));
    } else {
        m_pStoreMap = std::make_unique<CMapPtrToPtr>(static_cast<int>(m_nGrowSize));
        m_pStoreMap->InitHashTable(m_nHashSize);
        m_pStoreMap->SetAt(nullptr, IndexValue(kNullTag));
    }
    m_nMapCount = 1;
}

unsigned int CArchive::LoadedCount() const
{
    return static_cast<unsigned int>(m_pLoadArray->GetSize());
}

void CArchive::MapObject(const CObject* pOb)
{
    if (m_pLoadArray == nullptr && m_pStoreMap == nullptr)
        CreateObjectTable();
    if (pOb == nullptr)
        return;
    CheckCount();
    auto* pObject = const_cast<CObject*>(pOb);
    if (IsLoading())
        m_pLoadArray->InsertAt(static_cast<int>(m_nMapCount), pObject);
    else
        m_pStoreMap->SetAt(pObject, IndexValue(m_nMapCount));
    ++m_nMapCount;
}

void CArchive::WriteObject(const CObject* pOb)
{
    ThrowIfLoading();
    MapObject(nullptr);
    if (pOb == nullptr) {
        WriteU16(kNullTag);
        return;
    }
    void* value = nullptr;
    if (m_pStoreMap->Lookup(const_cast<CObject*>(pOb), value)) {
        const unsigned int index = IndexOf(value);
        if (index < kBigObjectTag) {
            WriteU16(index);
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(index);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    MapObject(pOb);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, unsigned int* pSchema,
                                   unsigned int* pObTag)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    MapObject(nullptr);

    const unsigned int wTag = ReadU16();
    const unsigned int obTag = (wTag == kBigObjectTag)
        ? ReadU32()
        : ((wTag & kClassTag) << 16) | (wTag & ~kClassTag);

    if (!(obTag & kBigClassTag)) {
        if (pObTag == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    if (wTag != kNewClassTag) {
        // The table holds objects only, never classes: an index inside it
        // names no class either.
        const unsigned int nClassIndex = obTag & ~kBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= LoadedCount())
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    }

    unsigned int nSchema = 0;
    CRuntimeClass* pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr
        || (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested)))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    ThrowIfStoring();
    unsigned int nSchema = 0;
    unsigned int obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef != nullptr)
        return LoadNewObject(pClassRef, nSchema);

    if (obTag >= LoadedCount())
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    auto* pOb = static_cast<CObject*>(m_pLoadArray->GetAt(static_cast<int>(obTag)));
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
}

CObject* CArchive::LoadNewObject(CRuntimeClass* pClassRef, unsigned int nSchema)
{
    std::unique_ptr<CObject> pOb(pClassRef->CreateObject());
    if (pOb == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    const unsigned int index = m_nMapCount;
    MapObject(pOb.get());

    const unsigned int nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = nSchemaSave;
        m_pLoadArray->SetAt(static_cast<int>(index), nullptr);  // the object dies with the failure
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb.release();
}

void CArchive::WriteClass(const CRuntimeClass*)
{
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsLoading())
        ReadClass(pClassRef, nullptr, nullptr);
    else
        WriteClass(pClassRef);
}

unsigned int CArchive::GetObjectSchema()
{
    const unsigned int nResult = m_nObjectSchema;
    m_nObjectSchema = 0xFFFFFFFF;
    return nResult;
}

// ---------------------------------------------------------------------------
// CDumpContext

CDumpContext::CDumpContext(CFile* pFile) : m_pFile(pFile)
{
}

void CDumpContext::OutputString(const char* lpsz)
{
    if (m_pFile == nullptr)
        return;
    if (lpsz == nullptr)
        throw new CUserException;
    m_pFile->Write(lpsz, static_cast<unsigned int>(std::strlen(lpsz)));
}

void CDumpContext::Flush()
{
    if (m_pFile != nullptr)
        m_pFile->Flush();
}

template <typename T>
CDumpContext& CDumpContext::Formatted(const char* format, T value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    OutputString(buffer);
    return *this;
}

void CDumpContext::HexDump(const char* lpszLine, const unsigned char* pby, int nBytes, int nWidth)
{
    if (nBytes <= 0 || pby == nullptr)
        return;
    int nRow = 0;
    for (int i = 0; i < nBytes; ++i) {
        if (nRow == 0 && lpszLine != nullptr)
            Formatted(lpszLine, static_cast<const void*>(pby + i));
        Formatted(" %02X", static_cast<unsigned int>(pby[i]));
        if (++nRow >= nWidth) {
            OutputString("\n");
            nRow = 0;
        }
    }
    if (nRow != 0)
        OutputString("\n");
}

CDumpContext& CDumpContext::operator<<(const char* lpsz)
{
    OutputString(lpsz != nullptr ? lpsz : "NULL");
    return *this;
}

CDumpContext& CDumpContext::operator<<(const wchar_t*)
{
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp)
{
    return Formatted("$%p", lp);
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == nullptr)
        return *this << "NULL";
    return *this << *pOb;
}

CDumpContext& CDumpContext::operator<<(const CObject&)
{
    return *this << "Unable to dump object in static release builds";
}

CDumpContext& CDumpContext::operator<<(unsigned char by)
{
    return Formatted("%d", static_cast<int>(by));
}

CDumpContext& CDumpContext::operator<<(unsigned short w)
{
    return Formatted("%u", static_cast<unsigned int>(w));
}

CDumpContext& CDumpContext::operator<<(int n)
{
    return Formatted("%d", n);
}

CDumpContext& CDumpContext::operator<<(unsigned int u)
{
    return Formatted("%u", u);
}

CDumpContext& CDumpContext::operator<<(long n)
{
    return *this << static_cast<long long>(n);
}

CDumpContext& CDumpContext::operator<<(unsigned long u)
{
    return *this << static_cast<unsigned long long>(u);
}

CDumpContext& CDumpContext::operator<<(long long n)
{
    return Formatted("%lld", n);
}

CDumpContext& CDumpContext::operator<<(unsigned long long u)
{
    return Formatted("%llu", u);
}

CDumpContext& CDumpContext::DumpAsHex(unsigned char by)
{
    return Formatted("0x%02x", static_cast<unsigned int>(by));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned short w)
{
    return Formatted("0x%04x", static_cast<unsigned int>(w));
}

CDumpContext& CDumpContext::DumpAsHex(int n)
{
    return Formatted("0x%08x", static_cast<unsigned int>(n));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned int u)
{
    return Formatted("0x%08x", u);
}

CDumpContext& CDumpContext::DumpAsHex(long long n)
{
    return Formatted("0x%08llx", static_cast<unsigned long long>(n));
}

CDumpContext& CDumpContext::DumpAsHex(unsigned long long u)
{
    return Formatted("0x%08llx", u);
}

} // namespace qn
