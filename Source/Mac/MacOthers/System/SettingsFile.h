// The file behind the settings store: a Qt data stream of the whole key map
// after a magic word and a version, so that an integer stays an integer and
// a byte array a byte array.
//
// The store keeps four kinds of value: int, 64-bit int, string and byte
// array.  The reader takes exactly those: any other type, a length beyond
// the bytes that follow, an odd string length or bytes after the map make
// the whole file unreadable, and nothing of it is used.
#pragma once

#include <QtCore/QSettings>
#include <QtCore/QVariant>

class QIODevice;

namespace qn {

// Files larger than this are not settings files of ours.
constexpr qint64 kMaxSettingsFileSize = 16 * 1024 * 1024;

// Whether the store keeps values of this kind.
bool IsStoredSettingType(const QVariant& value);

// Reads a whole settings file; false, with the map untouched, when the bytes
// are not a settings file this writer could have written.  An empty file is
// an empty map.
bool ReadSettingsFile(QIODevice& device, QSettings::SettingsMap& map);
bool ReadSettingsBytes(const QByteArray& bytes, QSettings::SettingsMap& map);

bool WriteSettingsFile(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace qn
