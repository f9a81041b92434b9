// The audio-plug-in sound device (device 4): plays the timer core's MIDI
// messages through its host's chain of plug-ins, makes the editor windows
// of the chain's plug-ins and records the chain's output into an AIFF file
// while a score is exported.  The player makes it through the factory that
// `RegisterFactory` installs; where the service finds no component, its
// initialization fails and opening the device answers "no device".
#pragma once

#include "MIDI/AudioUnits/AudioUnitWnd.h"
#include "MIDI/Audio/AudioUnitsHost.h"
#include "MIDI/NativeSounds/NativeSoundsDevice.h"

#include <functional>
#include <memory>

namespace qn {

class CAiffFileWriter;

class CAudioUnitsDevice : public CNativeSoundsDevice, public CAudioUnitWndListener
{
public:
    CAudioUnitsDevice();
    // Closes the editors, then the host finalizes its chain.
    ~CAudioUnitsDevice() override;

    // Loads the host's chain with the splash shown while it is made.
    bool Prepare() override;
    bool Initialize() override;
    bool Finalize() override;
    bool Reset() override;
    // The device has no volume.
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    // A writer hooked already is unhooked and deleted first.
    void CreatePlaybackWriter(const CString& path) override;
    void DeletePlaybackWriter() override;
    CPlaybackWriter* GetPlaybackWriter() override;
    bool OnMidiMessage(std::uint32_t word) override;
    std::unique_ptr<CWnd> CreateEditor(std::uint32_t index) override;
    bool OpenAUEditor(CAudioUnit& unit, CAudioUnitWnd& window, CWnd* parent);
    void OnWindowHidden() override;

    CAudioUnitsHost& GetHost() { return m_host; }

    static std::unique_ptr<CNativeSoundsDevice> Create(Device type);
    // Registers Create as the player's factory of device 4.
    static void RegisterFactory();
    // Who hears that a plug-in's editor window was hidden (the chain's set-up
    // dialog while it is open, which enables its buttons again); empty for
    // no one.
    static void SetEditorHiddenListener(std::function<void()> listener);

private:
    CAudioUnitsHost m_host;
    std::unique_ptr<CAiffFileWriter> m_writer;
};

} // namespace qn
