// libFuzzer entry for the settings file reader: whatever the bytes, it
// answers without throwing, and a file it reads holds only the kinds of
// value the store keeps and is written back to the same map.
#include "Mac/MacOthers/System/SettingsFile.h"

#include <QtCore/QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QSettings::SettingsMap map;
    if (!qn::ReadSettingsBytes(bytes, map))
        return 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (!qn::IsStoredSettingType(it.value()))
            __builtin_trap();
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    if (!qn::WriteSettingsFile(written, map))
        __builtin_trap();
    QSettings::SettingsMap again;
    if (!qn::ReadSettingsBytes(written.data(), again) || again != map)
        __builtin_trap();
    return 0;
}
