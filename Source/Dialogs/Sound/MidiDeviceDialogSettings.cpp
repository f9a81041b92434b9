// The stored choice of output devices, read without any window: the
// instrument manager reads it when it is created.
#include "Dialogs/Sound/MidiDeviceDialog.h"

#include "MIDI/NativeSounds/NativeSoundsDevice.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacOthers/System/MacPreferences.h"

#include <QtCore/QCoreApplication>

#include <cstring>
#include <string>
#include <utility>

namespace qn {

namespace {

std::vector<CMidiOutDev> (*g_deviceSource)() = nullptr;

} // namespace

std::vector<CMidiOutDev> CMidiDeviceDialog::ListDevices()
{
    return g_deviceSource != nullptr ? g_deviceSource() : CMidiOutDev::EnumerateDevices();
}

void CMidiDeviceDialog::SetDeviceSource(std::vector<CMidiOutDev> (*source)())
{
    g_deviceSource = source;
}

unsigned int CMidiDeviceDialog::MaskFromNames(const std::vector<CMidiOutDev>& devices, const CString& stored)
{
    std::vector<std::string> names;
    for (const CMidiOutDev& device : devices)
        names.emplace_back(device.GetCaps().szPname);
    return MaskFromNames(names, stored);
}

unsigned int CMidiDeviceDialog::MaskFromNames(const std::vector<std::string>& names, const CString& stored)
{
    // Position p of the list is the device of id p - 1, whose bit is p.
    const auto bit = [](std::size_t position) { return position < 32 ? 1u << position : 0u; };
    std::string value = static_cast<const char*>(stored);
    if (value.empty())
        for (const std::string& name : names)
            for (const CString& wanted : CNativeSoundsPlayer::GetDefaultDevicesNames())
                if (name == static_cast<const char*>(wanted))
                    value += name + "\n";
    unsigned int mask = 0;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find('\n', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string name = value.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        for (std::size_t position = 0; position < names.size(); ++position)
            if (name == names[position]) {
                mask |= bit(position);
                break;
            }
    }
    if (mask == 0 && !names.empty())
        mask = bit(names.size() - 1);
    return mask;
}

unsigned int CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings()
{
    // Read as the application's profile functions read it; also before the
    // application object exists.
    CString stored;
    if (CWinApp* app = AfxGetApp()) {
        stored = app->GetProfileString(kSection, kEntry, "");
    } else {
        CMacPreferences store(QCoreApplication::organizationName().toUtf8().constData(),
                              QCoreApplication::applicationName().toUtf8().constData());
        stored = store.GetString(kSection, kEntry, "");
    }
    std::vector<std::string> names;
    for (const CMidiOutDev& device : ListDevices())
        names.emplace_back(device.GetCaps().szPname);
    // Before the timer core is loaded (at start-up) the list holds the
    // system's ports only: the internal devices come first by their names.
    if (names.size() < 1u + CNativeSoundsDevice::kDeviceCount ||
        names[1] != CNativeSoundsDevice::CapabilityName(0)) {
        std::vector<std::string> internal{CMidiOutDev::kPlaceholderName};
        for (int type = 0; type < CNativeSoundsDevice::kDeviceCount; ++type)
            internal.emplace_back(CNativeSoundsDevice::CapabilityName(type));
        for (std::size_t i = 1; i < names.size(); ++i)
            internal.push_back(names[i]);
        names = std::move(internal);
    }
    return MaskFromNames(names, stored);
}

} // namespace qn
