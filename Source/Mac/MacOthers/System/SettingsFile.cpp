#include "Mac/MacOthers/System/SettingsFile.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <algorithm>
#include <array>

namespace qn {

namespace {

constexpr quint32 kFormatMagic = 0x514E5354; // "QNST"
constexpr quint32 kFormatVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;
// A string or byte array of this length is a null one.
constexpr quint32 kNullLength = 0xFFFFFFFFu;

// The value types the store writes (CMacPreferences' setters), as the
// stream names them.
constexpr std::array<int, 4> kStoredTypes{QMetaType::Int, QMetaType::LongLong, QMetaType::QString,
                                          QMetaType::QByteArray};

bool IsStoredType(quint32 type)
{
    for (int stored : kStoredTypes)
        if (type == static_cast<quint32>(stored))
            return true;
    return false;
}

// Reads the stream's big-endian encoding of the map, checking every length
// against the bytes left before anything is allocated.
class SettingsParser
{
public:
    explicit SettingsParser(const QByteArray& bytes) : m_bytes(bytes) {}

    bool Parse(QSettings::SettingsMap& map)
    {
        quint32 magic = 0;
        quint32 version = 0;
        quint32 count = 0;
        if (!Word(magic) || !Word(version) || magic != kFormatMagic || version != kFormatVersion || !Word(count))
            return false;
        // Each entry takes at least a key length, a type, a null flag and
        // a four-byte value.
        constexpr quint32 kSmallestEntry = 4 + 4 + 1 + 4;
        if (count > Left() / kSmallestEntry)
            return false;
        QSettings::SettingsMap read;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant value;
            if (!String(key) || !Variant(value))
                return false;
            read.insert(key, value);
        }
        if (Left() != 0)
            return false;
        map = read;
        return true;
    }

private:
    quint32 Left() const { return static_cast<quint32>(m_bytes.size() - m_at); }

    bool Bytes(int count, const char** start)
    {
        if (count < 0 || static_cast<quint32>(count) > Left())
            return false;
        *start = m_bytes.constData() + m_at;
        m_at += count;
        return true;
    }

    template <class Number>
    bool BigEndian(Number& value)
    {
        const char* start = nullptr;
        if (!Bytes(static_cast<int>(sizeof(Number)), &start))
            return false;
        quint64 bits = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i)
            bits = (bits << 8) | static_cast<unsigned char>(start[i]);
        value = static_cast<Number>(bits);
        return true;
    }

    bool Word(quint32& value) { return BigEndian(value); }

    // A length and the bytes it counts; a length of kNullLength is a null
    // block without bytes.
    bool Block(const char** start, quint32* length, bool* null)
    {
        if (!Word(*length))
            return false;
        *null = *length == kNullLength;
        if (*null)
            return true;
        return *length <= Left() && Bytes(static_cast<int>(*length), start);
    }

    bool String(QString& text)
    {
        const char* start = nullptr;
        quint32 length = 0;
        bool null = false;
        if (!Block(&start, &length, &null) || (!null && length % 2 != 0))
            return false;
        text = QString();
        if (null)
            return true;
        text = QString(static_cast<int>(length / 2), Qt::Uninitialized);
        QChar* out = text.data();
        for (quint32 i = 0; i < length / 2; ++i)
            out[i] = QChar(static_cast<char16_t>((static_cast<unsigned char>(start[2 * i]) << 8) |
                                                 static_cast<unsigned char>(start[2 * i + 1])));
        return true;
    }

    bool ByteArray(QByteArray& bytes)
    {
        const char* start = nullptr;
        quint32 length = 0;
        bool null = false;
        if (!Block(&start, &length, &null))
            return false;
        bytes = null ? QByteArray() : QByteArray(start, static_cast<int>(length));
        return true;
    }

    bool Variant(QVariant& value)
    {
        quint32 type = 0;
        quint8 nullFlag = 0;
        if (!Word(type) || !IsStoredType(type) || !BigEndian(nullFlag) || nullFlag > 1)
            return false;
        switch (type) {
        case QMetaType::Int: {
            qint32 number = 0;
            if (!BigEndian(number))
                return false;
            value = QVariant(number);
            return true;
        }
        case QMetaType::LongLong: {
            qint64 number = 0;
            if (!BigEndian(number))
                return false;
            value = QVariant(static_cast<qlonglong>(number));
            return true;
        }
        case QMetaType::QString: {
            QString text;
            if (!String(text))
                return false;
            value = QVariant(text);
            return true;
        }
        default: {
            QByteArray bytes;
            if (!ByteArray(bytes))
                return false;
            value = QVariant(bytes);
            return true;
        }
        }
    }

    const QByteArray& m_bytes;
    int m_at = 0;
};

} // namespace

bool IsStoredSettingType(const QVariant& value)
{
    return value.isValid() && IsStoredType(static_cast<quint32>(value.userType()));
}

bool ReadSettingsBytes(const QByteArray& bytes, QSettings::SettingsMap& map)
{
    if (bytes.isEmpty()) {
        map.clear();
        return true;
    }
    if (bytes.size() > kMaxSettingsFileSize)
        return false;
    return SettingsParser(bytes).Parse(map);
}

bool ReadSettingsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // Read no further than the cap, whatever the file claims, and block by
    // block: one read of the whole cap would take its 16 MB from the heap
    // for a file of a few kilobytes, at each write of a setting.
    constexpr qint64 kBlock = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= kMaxSettingsFileSize) {
        const QByteArray block = device.read(std::min(kBlock, kMaxSettingsFileSize + 1 - bytes.size()));
        if (block.isEmpty())
            break;
        bytes += block;
    }
    return ReadSettingsBytes(bytes, map);
}

bool WriteSettingsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Only what the reader takes is written, so that the file always reads.
    QSettings::SettingsMap stored;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (IsStoredSettingType(it.value()))
            stored.insert(it.key(), it.value());
    QDataStream out(&device);
    out.setVersion(kStreamVersion);
    out << kFormatMagic << kFormatVersion << stored;
    return out.status() == QDataStream::Ok;
}

} // namespace qn
