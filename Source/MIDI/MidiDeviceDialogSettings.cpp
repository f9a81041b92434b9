// The stored choice of output devices, read without any window: the
// instrument manager reads it when it is created.
#include "MIDI/MidiDeviceDialog.h"

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacOthers/System/MacPreferences.h"

#include <QtCore/QCoreApplication>

#include <cstring>
#include <string>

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
    std::string value = static_cast<const char*>(stored);
    if (value.empty())
        for (const CMidiOutDev& device : devices)
            for (const CString& name : CNativeSoundsPlayer::GetDefaultDevicesNames())
                if (std::strcmp(device.GetCaps().szPname, static_cast<const char*>(name)) == 0)
                    value += std::string(device.GetCaps().szPname) + "\n";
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
        for (const CMidiOutDev& device : devices)
            if (name == device.GetCaps().szPname) {
                mask |= device.GetInternalDeviceMask();
                break;
            }
    }
    if (mask == 0 && !devices.empty())
        mask = devices.back().GetInternalDeviceMask();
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
    return MaskFromNames(ListDevices(), stored);
}

} // namespace qn
