#include "MIDI/Files/MidiFileHelper.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cstring>

namespace qn {

CMidiFileHelper::CMidiFileHelper(const CString& fileName) : m_strFileName(fileName) {}

CMidiFileHelper::CMidiFileHelper(int64_t size, const unsigned char* data)
{
    if (size > 0 && size <= kMaxFileSize && data != nullptr)
        m_data.assign(data, data + size);
}

bool CMidiFileHelper::Realloc(int64_t length)
{
    if (length > kMaxFileSize)
        return false;
    if (length <= 0) {
        std::vector<unsigned char>().swap(m_data);
        m_nCursor = 0;
        return true;
    }
    const auto size = static_cast<std::size_t>(length);
    if (size > m_data.capacity())
        m_data.reserve(std::max(size, m_data.capacity() * 2));
    m_data.resize(size);
    // Well below half of what is held: give the memory back.
    if (size < m_data.capacity() / 2)
        m_data.shrink_to_fit();
    if (m_nCursor > length)
        m_nCursor = length;
    return true;
}

bool CMidiFileHelper::SetPosition(int64_t position)
{
    if (position < 0 || position > GetLength())
        return false;
    m_nCursor = position;
    return true;
}

void CMidiFileHelper::SetError(unsigned int stringId)
{
    m_strError = CString::LoadString_(stringId);
}

bool CMidiFileHelper::ReadFile()
{
    const QString path = QString::fromUtf8(m_strFileName.GetString());
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize || (bytes.isEmpty() && file.error() != QFileDevice::NoError))
        return false;
    m_data.assign(bytes.begin(), bytes.end());
    m_nCursor = 0;
    return true;
}

bool CMidiFileHelper::SaveFile(bool overwrite)
{
    const QString path = QString::fromUtf8(m_strFileName.GetString());
    const auto* bytes = reinterpret_cast<const char*>(m_data.data());
    const auto size = static_cast<qint64>(m_data.size());
    if (overwrite) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (size > 0 && file.write(bytes, size) != size) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = size == 0 || file.write(bytes, size) == size;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool CMidiFileHelper::SpaceAfterPointer(int64_t n)
{
    if (n < 0 || n > kMaxFileSize - m_nCursor)
        return false;
    if (GetRemaining() >= n)
        return true;
    return Realloc(m_nCursor + n);
}

bool CMidiFileHelper::ReadBytes(int64_t n, unsigned char* destination)
{
    if (n < 0 || n > GetRemaining() || (n > 0 && destination == nullptr))
        return false;
    if (n > 0)
        std::memcpy(destination, m_data.data() + m_nCursor, static_cast<std::size_t>(n));
    m_nCursor += n;
    return true;
}

bool CMidiFileHelper::WriteBytes(int64_t n, const unsigned char* source)
{
    if (n < 0 || (n > 0 && source == nullptr) || !SpaceAfterPointer(n))
        return false;
    if (n > 0)
        std::memcpy(m_data.data() + m_nCursor, source, static_cast<std::size_t>(n));
    m_nCursor += n;
    return true;
}

CString CMidiFileHelper::ReadString(int64_t n)
{
    if (n <= 0 || n > GetRemaining())
        return CString();
    // Every byte, zero bytes included.
    CString text(reinterpret_cast<const char*>(m_data.data() + m_nCursor), static_cast<int>(n));
    m_nCursor += n;
    return text;
}

bool CMidiFileHelper::WriteString(const CString& text)
{
    return WriteBytes(text.GetLength(), reinterpret_cast<const unsigned char*>(text.GetString()));
}

bool CMidiFileHelper::ReadByte(unsigned char& value)
{
    return ReadBytes(1, &value);
}

unsigned int CMidiFileHelper::ReadIntelDWORD()
{
    unsigned char b[4];
    if (!ReadBytes(4, b))
        return 0;
    return static_cast<unsigned int>(b[0]) | static_cast<unsigned int>(b[1]) << 8 |
           static_cast<unsigned int>(b[2]) << 16 | static_cast<unsigned int>(b[3]) << 24;
}

bool CMidiFileHelper::ReadMotorolaWORD(uint16_t& value)
{
    unsigned char b[2];
    if (!ReadBytes(2, b))
        return false;
    value = static_cast<uint16_t>(b[0] << 8 | b[1]);
    return true;
}

bool CMidiFileHelper::ReadMotorolaDWORD(uint32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(4, b))
        return false;
    value = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
            static_cast<uint32_t>(b[2]) << 8 | b[3];
    return true;
}

bool CMidiFileHelper::WriteWORDAsIntel(uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return WriteBytes(2, b);
}

bool CMidiFileHelper::WriteDWORDAsIntel(uint32_t value)
{
    return WriteWORDAsIntel(static_cast<uint16_t>(value)) && WriteWORDAsIntel(static_cast<uint16_t>(value >> 16));
}

bool CMidiFileHelper::WriteWORDAsMotorola(uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return WriteBytes(2, b);
}

bool CMidiFileHelper::WriteDWORDAsMotorola(uint32_t value)
{
    return WriteWORDAsMotorola(static_cast<uint16_t>(value >> 16)) && WriteWORDAsMotorola(static_cast<uint16_t>(value));
}

bool CMidiFileHelper::ReadChunkHeader(uint32_t id, int64_t& length)
{
    if (GetRemaining() < 8)
        return false;
    const int64_t start = m_nCursor;
    uint32_t name = 0;
    uint32_t size = 0;
    ReadMotorolaDWORD(name);
    if (name != id) {
        m_nCursor = start;
        return false;
    }
    ReadMotorolaDWORD(size);
    length = static_cast<int32_t>(size);
    return true;
}

bool CMidiFileHelper::ReadVariableLength(uint32_t& value)
{
    const int64_t start = m_nCursor;
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char b = 0;
        if (!ReadByte(b))
            break;
        result = (result << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) {
            value = result;
            return true;
        }
    }
    m_nCursor = start;
    return false;
}

bool CMidiFileHelper::WriteVariableLength(int64_t value)
{
    if (value < 0 || value > kMaxVariableLength)
        return false;
    unsigned char bytes[4];
    int count = 0;
    auto rest = static_cast<uint32_t>(value);
    bytes[count++] = static_cast<unsigned char>(rest & 0x7Fu);
    while ((rest >>= 7) != 0)
        bytes[count++] = static_cast<unsigned char>(0x80u | (rest & 0x7Fu));
    unsigned char ordered[4];
    for (int i = 0; i < count; ++i)
        ordered[i] = bytes[count - 1 - i];
    return WriteBytes(count, ordered);
}

} // namespace qn
