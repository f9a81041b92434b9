// What every set-up page of a playback device does for the MIDI device
// dialog: fill itself from the stored settings, and store what it shows.
#pragma once

namespace qn {

class IPlaybackSetupWidget
{
public:
    virtual void Save() = 0;
    virtual void Load() = 0;

protected:
    ~IPlaybackSetupWidget() = default;
};

} // namespace qn
