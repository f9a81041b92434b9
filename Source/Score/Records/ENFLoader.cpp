#include "Score/Records/ENFLoader.h"

#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithEncodingByte = 583;

bool IsNumberSize(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Stores `size` bytes, given most significant first, into a host-order
// variable.
template <typename T>
void StoreBigEndianOf(const char* bytes, char* destination)
{
    const T value = qFromBigEndian<T>(bytes);
    std::memcpy(destination, &value, sizeof(T));
}

void StoreBigEndian(const char* bytes, char* destination, int size)
{
    // A score file is mostly numbers of these sizes: one swap each.
    switch (size) {
    case 1:
        *destination = *bytes;
        return;
    case 2:
        StoreBigEndianOf<quint16>(bytes, destination);
        return;
    case 4:
        StoreBigEndianOf<quint32>(bytes, destination);
        return;
    case 8:
        StoreBigEndianOf<quint64>(bytes, destination);
        return;
    default:
        break;
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    std::reverse_copy(bytes, bytes + size, destination);
#else
    std::memcpy(destination, bytes, static_cast<std::size_t>(size));
#endif
}

void StoreLittleEndian(const char* bytes, char* destination, int size)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    std::memcpy(destination, bytes, static_cast<std::size_t>(size));
#else
    std::reverse_copy(bytes, bytes + size, destination);
#endif
}

unsigned int BigEndian32(const char* bytes)
{
    return qFromBigEndian<quint32>(bytes);
}

unsigned short BigEndian16(const char* bytes)
{
    return qFromBigEndian<quint16>(bytes);
}

// The text of a stored string up to its first zero byte.
std::string TextUpToZero(const char* bytes, int length)
{
    const auto* end = static_cast<const char*>(std::memchr(bytes, 0, static_cast<std::size_t>(length)));
    return std::string(bytes, end != nullptr ? static_cast<std::size_t>(end - bytes) : static_cast<std::size_t>(length));
}

// Puts the cursor back where a composite read began unless the read
// completes, so that a failing read leaves the reader where it was.
class CursorRestorer
{
public:
    explicit CursorRestorer(long long& cursor) : m_cursor(cursor), m_saved(cursor) {}
    ~CursorRestorer()
    {
        if (m_armed)
            m_cursor = m_saved;
    }
    CursorRestorer(const CursorRestorer&) = delete;
    CursorRestorer& operator=(const CursorRestorer&) = delete;

    void Commit() { m_armed = false; }
    long long Start() const { return m_saved; }

private:
    long long& m_cursor;
    long long m_saved;
    bool m_armed = true;
};

} // namespace

CENFLoader::CENFLoader(const CString& path, CDocument* document)
    : m_path(path), m_document(document)
{
}

CENFLoader::CENFLoader(CENFSaver* writer, CDocument* document)
    : CENFByteReader(kENFVersion), m_document(document), m_magic(kENFMagic)
{
    char* bytes = nullptr;
    const int count = writer->CopyBuffer(bytes);
    std::unique_ptr<char[]> owner(bytes);
    TakeData(Bytes(bytes, bytes + count));
}

CENFLoader::CENFLoader(std::vector<char> data, CDocument* document)
    : CENFByteReader(kENFVersion), m_document(document), m_magic(kENFMagic)
{
    TakeData(Bytes(data.begin(), data.end()));
}

void CENFLoader::TakeData(Bytes data)
{
    m_data = std::move(data);
    m_length = static_cast<long long>(m_data.size());
    m_readEnd = m_length;
}

void CENFLoader::ReleaseData()
{
    Bytes().swap(m_data);
    m_length = 0;
    m_cursor = 0;
    m_readEnd = 0;
}

bool CENFLoader::LoadFromDisk()
{
    // Paths beginning with ":" are read from the built-in resources only.
    QFile file;
    if (!OpenFileForReading(file, m_path))
        return false;
    const qint64 size = file.size();
    if (size < 0)
        return false;
    Bytes data(static_cast<std::size_t>(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(data.data() + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    TakeData(std::move(data));
    return true;
}

void CENFLoader::ThrowDamaged(CENFException::Cause cause, long long offset) const
{
    throw new CENFException(cause, offset);
}

// Inlined into the number reads, which a score file is mostly made of.
inline long long CENFLoader::DataEnd() const
{
    return std::min(m_length, static_cast<long long>(m_data.size()));
}

const char* CENFLoader::At(long long position, long long size) const
{
    if (size < 0)
        ThrowDamaged(CENFException::badArgument, position);
    const long long end = DataEnd();
    if (position < 0 || position > end || size > end - position)
        ThrowDamaged(CENFException::truncated, position);
    return m_data.data() + position;
}

inline const char* CENFLoader::Take(long long size)
{
    if (size < 0)
        ThrowDamaged(CENFException::badArgument, m_cursor);
    const long long end = std::min(m_readEnd, DataEnd());
    if (m_cursor < 0 || m_cursor > end || size > end - m_cursor)
        ThrowDamaged(CENFException::truncated, m_cursor);
    const char* bytes = m_data.data() + m_cursor;
    m_cursor += size;
    return bytes;
}

void CENFLoader::LoadHeader()
{
    const char* bytes = Take(6);
    m_magic = BigEndian32(bytes);
    m_version = BigEndian16(bytes + 4);
}

inline void CENFLoader::ReadNumber(char* destination, int size, bool mostSignificantFirst)
{
    if (!IsNumberSize(size))
        ThrowDamaged(CENFException::badArgument, m_cursor);
    const char* bytes = Take(size);
    if (mostSignificantFirst)
        StoreBigEndian(bytes, destination, size);
    else
        StoreLittleEndian(bytes, destination, size);
}

void CENFLoader::GetNumber(char* destination, int size)
{
    ReadNumber(destination, size, true);
}

void CENFLoader::GetInvNumber(char* destination, int size)
{
    ReadNumber(destination, size, false);
}

void CENFLoader::GetNumberFromPos(char* destination, int position, int size)
{
    if (!IsNumberSize(size))
        ThrowDamaged(CENFException::badArgument, position);
    StoreBigEndian(At(position, size), destination, size);
}

void CENFLoader::GetInvNumberFromPos(char* destination, int position, int size)
{
    if (!IsNumberSize(size))
        ThrowDamaged(CENFException::badArgument, position);
    StoreLittleEndian(At(position, size), destination, size);
}

namespace {

void DecodeIDs(const char* bytes, unsigned count, unsigned* ids)
{
    for (unsigned i = 0; i < count; ++i)
        ids[i] = BigEndian32(bytes + 4LL * i);
}

} // namespace

const char* CENFLoader::TakeIDList(unsigned& count)
{
    CursorRestorer restorer(m_cursor);
    const long long start = m_cursor;
    count = BigEndian16(Take(2));
    if (count == kENFLongCountMarker) {
        count = BigEndian32(Take(4));
        // A count that fits two bytes is never written long.
        if (count < kENFLongCountMarker)
            ThrowDamaged(CENFException::badCount, start);
    }
    // The whole list is checked before the destination grows.
    const char* bytes = Take(4LL * count);
    restorer.Commit();
    return bytes;
}

void CENFLoader::LoadIDList(std::vector<unsigned>& ids)
{
    unsigned count = 0;
    const char* bytes = TakeIDList(count);
    ids.resize(count);
    DecodeIDs(bytes, count, ids.data());
}

void CENFLoader::LoadIDList(CIDRow& ids)
{
    unsigned count = 0;
    const char* bytes = TakeIDList(count);
    ids.resize(count);
    DecodeIDs(bytes, count, ids.data());
}

CEncodingConversion::Encoding CENFLoader::ReadStringPrefix(int& length)
{
    // The code as stored: an unknown code is not the wanted one, so its text
    // goes through the conversion (which reads it as UTF-8).
    CEncodingConversion::Encoding stored = CEncodingConversion::ISO_8859_1;
    if (m_version >= kFirstVersionWithEncodingByte)
        stored = static_cast<CEncodingConversion::Encoding>(static_cast<unsigned char>(*Take(1)));
    length = BigEndian16(Take(2));
    return stored;
}

std::string CENFLoader::GetString(CEncodingConversion::Encoding wanted)
{
    CursorRestorer restorer(m_cursor);
    int length = 0;
    const CEncodingConversion::Encoding stored = ReadStringPrefix(length);
    std::string text = TextUpToZero(Take(length), length);
    restorer.Commit();
    if (stored == wanted)
        return text;
    std::string converted;
    CEncodingConversion::Convert(text, stored, converted, wanted);
    return converted;
}

CString CENFLoader::GetStringMFC(CEncodingConversion::Encoding wanted)
{
    return CString(GetString(wanted));
}

void CENFLoader::GetString(char* destination, int capacity, CEncodingConversion::Encoding wanted)
{
    CursorRestorer restorer(m_cursor);
    int length = 0;
    const CEncodingConversion::Encoding stored = ReadStringPrefix(length);
    const char* bytes = Take(length);
    restorer.Commit();
    const int copied = std::max(0, std::min(length, capacity));
    if (copied > 0)
        std::memcpy(destination, bytes, static_cast<std::size_t>(copied));
    if (stored == wanted)
        return;
    std::string converted;
    CEncodingConversion::Convert(TextUpToZero(bytes, copied), stored, converted, wanted);
    if (static_cast<long long>(converted.size()) >= capacity)
        return;
    std::memcpy(destination, converted.data(), converted.size());
    destination[converted.size()] = '\0';
}

std::vector<unsigned char> CENFLoader::GetBuffer()
{
    CursorRestorer restorer(m_cursor);
    const unsigned short length = BigEndian16(Take(2));
    const char* bytes = Take(length);
    restorer.Commit();
    return std::vector<unsigned char>(bytes, bytes + length);
}

void CENFLoader::GetBuffer(void* destination, int capacity)
{
    CursorRestorer restorer(m_cursor);
    const unsigned short length = BigEndian16(Take(2));
    if (length > capacity)
        ThrowDamaged(CENFException::bufferTooLarge, restorer.Start());
    const char* bytes = Take(length);
    restorer.Commit();
    if (length > 0)
        std::memcpy(destination, bytes, length);
}

void CENFLoader::LoadBuffer(char* destination, int size)
{
    const char* bytes = Take(size);
    if (size > 0)
        std::memcpy(destination, bytes, static_cast<std::size_t>(size));
}

CENFRecordHeader CENFLoader::BeginRecord()
{
    m_readEnd = m_length;
    CursorRestorer restorer(m_cursor);
    CENFRecordHeader record;
    record.start = m_cursor;
    const char* bytes = Take(kENFRecordHeaderLength);
    record.type = BigEndian32(bytes);
    record.length = BigEndian16(bytes + 4);
    record.id = BigEndian32(bytes + 6);
    // The long form (see ENFSaver.h): a 4-byte length behind the identifier,
    // only for records that pass the short form's 65535 bytes.
    if (record.length == 0) {
        if (DataEnd() - m_cursor < kENFLongRecordHeaderLength - kENFRecordHeaderLength)
            ThrowDamaged(CENFException::badRecordLength, record.start);
        record.length = BigEndian32(Take(kENFLongRecordHeaderLength - kENFRecordHeaderLength));
        if (record.length <= static_cast<unsigned>(kENFMaxFieldLength))
            ThrowDamaged(CENFException::badRecordLength, record.start);
    }
    record.end = record.start + record.length;
    if (record.length < static_cast<unsigned>(kENFRecordHeaderLength) || record.end > DataEnd())
        ThrowDamaged(CENFException::badRecordLength, record.start);
    restorer.Commit();
    m_readEnd = record.end;
    return record;
}

void CENFLoader::EndRecord(const CENFRecordHeader& record)
{
    m_cursor = std::min(record.end, m_length);
    m_readEnd = m_length;
}

} // namespace qn
