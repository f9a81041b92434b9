#include "Score/Records/ENFSaver.h"

#include "Mac/MacMFC/IO/WriteFileAtomically.h"

#include <QtCore/QtEndian>
#include <QtCore/QtGlobal>

#include <cstring>
#include <limits>
#include <new>

namespace qn {

namespace {

constexpr int kInitialCapacity = 102400;
constexpr unsigned char kStoredUtf8 = CEncodingConversion::UTF_8;

bool IsNumberSize(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

} // namespace

CENFSaver::CENFSaver(const CString& path)
    : m_buffer(kInitialCapacity), m_capacity(kInitialCapacity), m_path(path)
{
}

void CENFSaver::CheckSize(int more)
{
    if (more < 0)
        return;
    const long long needed = static_cast<long long>(m_length) + more;
    if (needed < m_capacity)
        return;
    long long capacity = m_capacity;
    while (needed >= capacity)
        capacity *= 2;
    if (capacity > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    m_buffer.resize(static_cast<std::size_t>(capacity));
    m_capacity = static_cast<int>(capacity);
}

void CENFSaver::Append(const void* bytes, int size)
{
    if (size <= 0)
        return;
    if (static_cast<long long>(m_length) + size >= m_capacity)
        CheckSize(size);
    std::memcpy(m_buffer.data() + m_length, bytes, static_cast<std::size_t>(size));
    m_length += size;
}

void CENFSaver::AppendNumber(unsigned long long value, int size)
{
    // Most of a record is numbers of a few bytes: written in place, one
    // swap each.
    if (size <= 0)
        return;
    if (static_cast<long long>(m_length) + size >= m_capacity)
        CheckSize(size);
    char* out = m_buffer.data() + m_length;
    switch (size) {
    case 1:
        *out = static_cast<char>(value & 0xFF);
        break;
    case 2:
        qToBigEndian<quint16>(static_cast<quint16>(value), out);
        break;
    case 4:
        qToBigEndian<quint32>(static_cast<quint32>(value), out);
        break;
    case 8:
        qToBigEndian<quint64>(static_cast<quint64>(value), out);
        break;
    default:
        for (int i = size - 1; i >= 0; --i) {
            out[i] = static_cast<char>(value & 0xFF);
            value >>= 8;
        }
        break;
    }
    m_length += size;
}

unsigned long long CENFSaver::HostValue(const char* source, int size)
{
    switch (size) {
    case 1: { quint8 v; std::memcpy(&v, source, 1); return v; }
    case 2: { quint16 v; std::memcpy(&v, source, 2); return v; }
    case 4: { quint32 v; std::memcpy(&v, source, 4); return v; }
    default: { quint64 v; std::memcpy(&v, source, 8); return v; }
    }
}

void CENFSaver::StartScore()
{
    AppendNumber(kENFMagic, 4);
    AppendNumber(kENFVersion, 2);
}

void CENFSaver::StartObject(unsigned type, unsigned id)
{
    if (m_openRecord >= 0)
        m_failed = true;
    m_openRecord = m_length;
    AppendNumber(type, 4);
    AppendNumber(0, 2);
    AppendNumber(id, 4);
    if (m_pRecordIDs != nullptr)
        m_pRecordIDs->push_back(id);
}

void CENFSaver::FinishObject()
{
    if (m_openRecord < 0)
        return;
    const int start = m_openRecord;
    m_openRecord = -1;
    const int length = m_length - start;
    if (length <= kENFMaxFieldLength) {
        m_buffer[start + 4] = static_cast<char>((length >> 8) & 0xFF);
        m_buffer[start + 5] = static_cast<char>(length & 0xFF);
        DropFinishedBytes();
        return;
    }
    // The long form: the record is the last thing written, so its payload
    // moves up to make room for the 4-byte length behind the identifier.
    constexpr int kExtra = kENFLongRecordHeaderLength - kENFRecordHeaderLength;
    if (length > std::numeric_limits<int>::max() - kExtra)
        throw std::bad_alloc();
    CheckSize(kExtra);
    char* payload = m_buffer.data() + start + kENFRecordHeaderLength;
    std::memmove(payload + kExtra, payload, static_cast<std::size_t>(length - kENFRecordHeaderLength));
    m_length += kExtra;
    m_buffer[start + 4] = 0;
    m_buffer[start + 5] = 0;
    const auto longLength = static_cast<unsigned>(length + kExtra);
    for (int i = 0; i < kExtra; ++i)
        payload[i] = static_cast<char>((longLength >> (8 * (kExtra - 1 - i))) & 0xFF);
    DropFinishedBytes();
}

void CENFSaver::DropFinishedBytes()
{
    if (m_bKeepBytes)
        return;
    m_nDropped += m_length;
    m_length = 0;
}

void CENFSaver::AddNumber(char* source, int size)
{
    if (!IsNumberSize(size)) {
        m_failed = true;
        return;
    }
    AppendNumber(HostValue(source, size), size);
}

void CENFSaver::AddNumberAtPos(char* source, int position, int size)
{
    position -= m_nDropped;
    if (!IsNumberSize(size) || position < 0 || position > m_length - size) {
        m_failed = true;
        return;
    }
    unsigned long long value = HostValue(source, size);
    for (int i = size - 1; i >= 0; --i) {
        m_buffer[position + i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

void CENFSaver::AddString(const char* bytes, int size, CEncodingConversion::Encoding code)
{
    if (size < 0 || (size > 0 && bytes == nullptr)) {
        m_failed = true;
        size = 0;
    }
    if (size > kENFMaxFieldLength) {
        m_failed = true;
        size = kENFMaxFieldLength;
    }
    AppendNumber(static_cast<unsigned char>(code), 1);
    AppendNumber(static_cast<unsigned>(size), 2);
    Append(bytes, size);
}

void CENFSaver::AddUtf8String(const char* bytes, int size)
{
    const int length = Utf8PrefixLength(bytes, size, kENFMaxFieldLength);
    if (length < size)
        m_failed = true;
    AppendNumber(kStoredUtf8, 1);
    AppendNumber(static_cast<unsigned>(length), 2);
    Append(bytes, length);
}

void CENFSaver::AddString(const std::string& text, CEncodingConversion::Encoding code)
{
    if (CEncodingConversion::FromStoredCode(code) == CEncodingConversion::UTF_8) {
        AddUtf8String(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max())));
        return;
    }
    std::string utf8;
    CEncodingConversion::ConvertToUtf8(text, code, utf8);
    AddUtf8String(utf8.data(), static_cast<int>(utf8.size()));
}

void CENFSaver::AddStringMFC(const CString& text, CEncodingConversion::Encoding code)
{
    if (CEncodingConversion::FromStoredCode(code) == CEncodingConversion::UTF_8) {
        AddUtf8String(text.GetString(), text.GetLength());
        return;
    }
    CString utf8;
    CEncodingConversion::ConvertToUtf8(text, code, utf8);
    AddUtf8String(utf8.GetString(), utf8.GetLength());
}

void CENFSaver::AddBuffer(void* bytes, unsigned short size)
{
    AppendNumber(size, 2);
    Append(bytes, size);
}

void CENFSaver::AddIDListCount(std::size_t count)
{
    if (count < kENFLongCountMarker) {
        AppendNumber(count, 2);
        return;
    }
    if (count > std::numeric_limits<unsigned>::max()) {
        m_failed = true;
        count = std::numeric_limits<unsigned>::max();
    }
    AppendNumber(kENFLongCountMarker, 2);
    AppendNumber(count, 4);
}

int CENFSaver::CopyBuffer(char*& out)
{
    out = new char[m_length > 0 ? m_length : 1];
    if (m_length > 0)
        std::memcpy(out, m_buffer.data(), static_cast<std::size_t>(m_length));
    return m_length;
}

bool CENFSaver::SaveToDisk()
{
    if (m_failed)
        return false;
    return WriteFileAtomically(m_path, m_buffer.data(), m_length);
}

} // namespace qn
