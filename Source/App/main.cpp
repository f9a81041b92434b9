#include "Mac/MacMFC/Core/Logging.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"
#include "Mac/MacOthers/System/OpenMpThreadLimit.h"
#include "MIDI/AudioUnits/AudioUnitsDevice.h"
#include "Dialogs/Sound/MidiDeviceDialog.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/NativeSounds/FluidSynthDevice.h"

#include <QtCore/QCoreApplication>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv)
{
    qn::EnsureOpenMpThreadLimit(argv);
    // A write past the process's file-size limit fails with an error that
    // the save reports, instead of ending the program with every unsaved
    // document in it.
    std::signal(SIGXFSZ, SIG_IGN);
    setenv("UNICODEMAP_JP", "open-19970715-ms", 1);
    setenv("QT_MAC_WANTS_LAYER", "1", 1);
    // Every window paints through Qt's raster engine; without this, Qt's X11
    // platform loads its OpenGL integration and the system's GL driver at
    // start (half of the start's processor time on a software driver), for
    // nothing.  A value the user set is kept.
    setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setOrganizationName("Tessmor");
    QCoreApplication::setOrganizationDomain("quillatone.org");
    QCoreApplication::setApplicationName(qn::CQuillatone4App::kApplicationName);
    // A folder that cannot be made is reported by whoever writes there later.
    qn::CreateDirectoryA(qn::GetDefaultUserDir(qn::CString()), nullptr);
    qn::InitLogging(argc, argv);
    qn::InitThreading();
    // The sound-font synthesizers are the internal devices 0 to 3.
    qn::CFluidSynthDevice::RegisterFactories();
    // The audio-plug-in device is internal device 4.
    qn::CAudioUnitsDevice::RegisterFactory();
    // Playback sends to the chosen devices; none chosen: the placeholder.
    const unsigned int devices = qn::CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings();
    qn::CMidiInstrumentManager::GetInstance()->SetOutputDeviceMask(devices != 0 ? static_cast<int>(devices) : 1);

    qn::CQuillatone4App app(argc, argv);
    return app.RunProgram();
}
