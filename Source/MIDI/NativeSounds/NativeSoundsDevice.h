// The common base of the internal sound devices (the sound-font
// synthesizers A to D and the audio-plug-in host): a device that takes MIDI
// short messages and may own editor windows of its plug-ins.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class QObject;

namespace qn {

class CPlaybackWriter;
class CWnd;

class CNativeSoundsDevice
{
public:
    // The device type, which is also the internal device id of the timer core.
    enum Device : int
    {
        kSoundfontA = 0,
        kSoundfontB = 1,
        kSoundfontC = 2,
        kSoundfontD = 3,
        kAudioUnits = 4
    };
    static constexpr int kDeviceCount = 5;

    explicit CNativeSoundsDevice(Device type);
    virtual ~CNativeSoundsDevice();
    CNativeSoundsDevice(const CNativeSoundsDevice&) = delete;
    CNativeSoundsDevice& operator=(const CNativeSoundsDevice&) = delete;

    // Work the device does before it is opened, on the GUI thread and
    // outside the timer core's lock, where it may show a window and run the
    // event loop; its Initialize then takes up what was made.  False (the
    // base) when the device has nothing to make ahead.
    virtual bool Prepare() { return false; }
    virtual bool Initialize() = 0;
    virtual bool Finalize() = 0;
    virtual bool Reset() = 0;
    // (whether the device answered, its volume: left in bits 0-15, right above).
    virtual std::pair<bool, std::uint32_t> GetVolume() const = 0;
    virtual bool SetVolume(std::uint32_t volume) = 0;
    // A note-on goes with an expression controller of its velocity, and a
    // velocity up to 90 is softened to about 0.778 of it; then the message
    // goes to OnMidiMessage.
    virtual bool SendShortMessage(std::uint32_t word);
    // The audio-file writer of the device's playback; none in the base.
    virtual void CreatePlaybackWriter(const CString& path);
    virtual void DeletePlaybackWriter();
    virtual CPlaybackWriter* GetPlaybackWriter();
    virtual bool OnMidiMessage(std::uint32_t word) = 0;
    // A new editor window for the plug-in; none in the base.
    virtual std::unique_ptr<CWnd> CreateEditor(std::uint32_t pluginId);

    Device GetType() const { return m_type; }
    // Shows the plug-in's editor, made on first need; with top, placed at the
    // desktop's right edge at that height.  False when no editor can be made.
    bool OpenEditor(std::uint32_t pluginId, int* top);
    // Hides it; false when it was never made.
    bool CloseEditor(std::uint32_t pluginId);
    bool IsEditorOpen(std::uint32_t pluginId) const;
    // Closes and destroys every editor.
    void ClearEditors();
    // The plug-in whose editor has the widget; -1 when none.
    std::int64_t FindEditor(QObject* widget) const;

    // The name in the capability record and the name in log messages.
    static const char* CapabilityName(int type);
    static const char* LogName(int type);

private:
    Device m_type;
    std::map<std::uint32_t, std::unique_ptr<CWnd>> m_editors;
};

} // namespace qn
