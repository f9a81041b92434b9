#include "MIDI/NativeSounds/NativeSoundsDevice.h"

#include "MIDI/Audio/AudioRendering.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/WinApi/DesktopRect.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

namespace qn {

namespace {

struct DeviceNames
{
    const char* capability;
    const char* log;
};

constexpr DeviceNames kNames[CNativeSoundsDevice::kDeviceCount] = {
    {"Soundfont A", "FluidSynth Device"},   {"Soundfont B", "FluidSynth Device 2"},
    {"Soundfont C", "FluidSynth Device 3"}, {"Soundfont D", "FluidSynth Device 4"},
    {"Audio Units", "Audio Units Device"}};

} // namespace

CNativeSoundsDevice::CNativeSoundsDevice(Device type) : m_type(type)
{
}

CNativeSoundsDevice::~CNativeSoundsDevice() = default;

const char* CNativeSoundsDevice::CapabilityName(int type)
{
    return type >= 0 && type < kDeviceCount ? kNames[type].capability : "";
}

const char* CNativeSoundsDevice::LogName(int type)
{
    return type >= 0 && type < kDeviceCount ? kNames[type].log : "";
}

bool CNativeSoundsDevice::SendShortMessage(std::uint32_t word)
{
    if ((word & 0xF0) == 0x90) {
        if (!OnMidiMessage((word & 0xFFFF000F) | 0x0BB0))
            return false;
        std::uint32_t velocity = (word >> 16) & 0xFF;
        if (velocity <= 90)
            velocity = velocity * 815570 / 1048576;
        word = (word & ~0xFF0000u) | (velocity << 16);
    }
    return OnMidiMessage(word);
}

void CNativeSoundsDevice::CreatePlaybackWriter(const CString&)
{
}

void CNativeSoundsDevice::DeletePlaybackWriter()
{
}

CPlaybackWriter* CNativeSoundsDevice::GetPlaybackWriter()
{
    return nullptr;
}

std::unique_ptr<CWnd> CNativeSoundsDevice::CreateEditor(std::uint32_t)
{
    return nullptr;
}

bool CNativeSoundsDevice::OpenEditor(std::uint32_t pluginId, int* top)
{
    if (m_editors.find(pluginId) == m_editors.end()) {
        std::unique_ptr<CWnd> window = CreateEditor(pluginId);
        if (!window || window->GetSafeHwnd() == nullptr)
            return false;
        m_editors[pluginId] = std::move(window);
    }
    std::unique_ptr<CWnd>& window = m_editors[pluginId];
    if (!window)
        return false;
    QWidget* widget = window->GetSafeHwnd();
    if (widget == nullptr)
        return false;
    if (top != nullptr) {
        CRect desktop;
        GetDesktopRect(desktop);
        widget->move(desktop.right - GetSystemMetrics(32) - widget->width(), *top);
    }
    window->ShowWindow(5);
    return true;
}

bool CNativeSoundsDevice::CloseEditor(std::uint32_t pluginId)
{
    const auto found = m_editors.find(pluginId);
    if (found == m_editors.end() || !found->second)
        return false;
    found->second->ShowWindow(0);
    return true;
}

bool CNativeSoundsDevice::IsEditorOpen(std::uint32_t pluginId) const
{
    const auto found = m_editors.find(pluginId);
    return found != m_editors.end() && found->second && found->second->IsWindowVisible() != 0;
}

void CNativeSoundsDevice::ClearEditors()
{
    std::map<std::uint32_t, std::unique_ptr<CWnd>> editors;
    editors.swap(m_editors);
    for (auto& entry : editors)
        if (entry.second && entry.second->GetSafeHwnd() != nullptr)
            entry.second->DestroyWindow();
}

std::int64_t CNativeSoundsDevice::FindEditor(QObject* widget) const
{
    for (const auto& entry : m_editors) {
        QObject* own = entry.second ? static_cast<QObject*>(entry.second->GetSafeHwnd()) : nullptr;
        if (own == widget)
            return entry.first;
    }
    return -1;
}

} // namespace qn
