#include "MIDI/AudioUnits/AudioUnitsDevice.h"

#include "MIDI/AudioUnits/AiffFileWriter.h"
#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

namespace qn {

namespace {

// The framework's main window, when there is one.
CWnd* MainWindow()
{
    return AfxGetMainWnd();
}

// Who hears that an editor window was hidden.
std::function<void()>& EditorHiddenListener()
{
    static std::function<void()> listener;
    return listener;
}

} // namespace

CAudioUnitsDevice::CAudioUnitsDevice() : CNativeSoundsDevice(kAudioUnits) {}

CAudioUnitsDevice::~CAudioUnitsDevice()
{
    ClearEditors();
    DeletePlaybackWriter();
}

bool CAudioUnitsDevice::Prepare()
{
    return m_host.Preload();
}

bool CAudioUnitsDevice::Initialize()
{
    return m_host.Initialize() && m_host.StartEngine();
}

bool CAudioUnitsDevice::Finalize()
{
    ClearEditors();
    if (!m_host.StopEngine())
        return false;
    return m_host.Finalize();
}

bool CAudioUnitsDevice::Reset()
{
    return m_host.StopEngine() && m_host.StartEngine();
}

void CAudioUnitsDevice::CreatePlaybackWriter(const CString& path)
{
    DeletePlaybackWriter();
    m_writer = std::make_unique<CAiffFileWriter>(std::string(path.GetString()));
    m_host.SetPlaybackWriter(m_writer.get());
}

void CAudioUnitsDevice::DeletePlaybackWriter()
{
    if (!m_writer)
        return;
    // The notification goes before the writer does.
    if (m_host.GetPlaybackWriter() != nullptr)
        m_host.SetPlaybackWriter(nullptr);
    m_writer.reset();
}

CPlaybackWriter* CAudioUnitsDevice::GetPlaybackWriter()
{
    return m_host.GetPlaybackWriter();
}

bool CAudioUnitsDevice::OnMidiMessage(std::uint32_t word)
{
    return m_host.OnMidiMessage(word);
}

std::unique_ptr<CWnd> CAudioUnitsDevice::CreateEditor(std::uint32_t index)
{
    auto window = std::make_unique<CAudioUnitWnd>(nullptr, false);
    CAudioUnit* unit = m_host.GetUnit(index);
    if (unit == nullptr)
        return nullptr;
    window->Create(*unit, MainWindow());
    if (window->GetSafeHwnd() == nullptr)
        return nullptr;
    window->SetListener(this);
    window->ShowWindow(0);
    return window;
}

bool CAudioUnitsDevice::OpenAUEditor(CAudioUnit& unit, CAudioUnitWnd& window, CWnd* parent)
{
    window.Create(unit, parent);
    if (window.GetSafeHwnd() == nullptr)
        return false;
    window.SetListener(this);
    window.ShowWindow(0);
    return true;
}

void CAudioUnitsDevice::SetEditorHiddenListener(std::function<void()> listener)
{
    EditorHiddenListener() = std::move(listener);
}

void CAudioUnitsDevice::OnWindowHidden()
{
    if (const auto& listener = EditorHiddenListener())
        listener();
}

std::unique_ptr<CNativeSoundsDevice> CAudioUnitsDevice::Create(Device type)
{
    if (type != kAudioUnits)
        return nullptr;
    return std::make_unique<CAudioUnitsDevice>();
}

void CAudioUnitsDevice::RegisterFactory()
{
    CNativeSoundsPlayer::SetDeviceFactory(kAudioUnits, &CAudioUnitsDevice::Create);
}

} // namespace qn
