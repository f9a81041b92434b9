// The MIDI instrument manager singleton: the output devices playback sends
// to (the device mask) and the instruments held on device channels.  So far
// the least of it: the mask, the default device and the realized set; it
// gives no instrument a channel of its own yet (see docs/architecture.md).
#pragma once

#include <vector>

namespace qn {

class CMidi;
class CMidiInstrument;

class CMidiInstrumentManager
{
public:
    static CMidiInstrumentManager* m_pInstance;
    static CMidiInstrumentManager* GetInstance();
    static void DeleteInstance();

    // Gives devices and channels to the model's instruments (recorded); true.
    bool AssignInstrumentsForMidi(CMidi* midi);
    // The output devices, one bit a device (the timer core's slots).
    int GetOutputDeviceMask() const { return m_nDeviceMask; }
    void SetOutputDeviceMask(int mask) { m_nDeviceMask = mask; }
    // The lowest output device of the mask; without one 0, the built-in
    // synthesizer, which is always there.
    int GetDefaultDevice() const;
    // Holds the model's instruments on their device channels for playback,
    // or lets them go.
    void RealizeInstruments(CMidi* midi);
    void UnrealizeInstruments(CMidi* midi);
    // One instrument alone (an instrument of no model).
    void RealizeInstrument(CMidiInstrument* instrument);
    void UnrealizeInstrument(CMidiInstrument* instrument);
    // Whether playback holds the instrument on a device channel (tests put
    // one in place with SetInstrumentRealized).
    bool IsInstrumentRealized(const CMidiInstrument* instrument) const;
    void SetInstrumentRealized(const CMidiInstrument* instrument, bool realized);
    // Values of a realized instrument's device channel (recorded).
    void UpdatePan(int value, CMidiInstrument* instrument);
    void UpdateVolume(int value, CMidiInstrument* instrument);
    void UpdateTransposition(int value, CMidiInstrument* instrument);
    void UpdateInstrument(int value, CMidiInstrument* instrument);

    CMidiInstrumentManager(const CMidiInstrumentManager&) = delete;
    CMidiInstrumentManager& operator=(const CMidiInstrumentManager&) = delete;
    ~CMidiInstrumentManager();

private:
    CMidiInstrumentManager() = default;
    int m_nDeviceMask = 0;
    std::vector<const CMidiInstrument*> m_realized;
};

} // namespace qn
