// The playback engine's entry for messages to the sound devices.  So far the
// least of it: no engine runs, and each message is recorded
// (qn::RecordStandInCall) as "CMidiTimerDll::MidiMessage(0x<hex>, <device>)".
#pragma once

namespace qn {

class CMidiTimerDll
{
public:
    // The internal message that scales the playback tempo: its kind 0x9D in
    // bits 24 to 31, the multiplier in bits 12 to 23 and the divisor in bits
    // 0 to 11; playback runs at multiplier / divisor of the written tempo.
    static constexpr unsigned long kTempoScaleMessage = 0x9D;
    // Every device.
    static constexpr int kAllDevices = -1;

    // Handles a message for one device or, with kAllDevices, for all.
    static void MidiMessage(unsigned long message, int device);
    // Silences every note on every open output (records
    // "CMidiTimerDll::AllNotesOff"); with no output open nothing sounds.
    static void AllNotesOff();
    // The tempo message of a multiplier and a divisor, each cut to 12 bits.
    static unsigned long TempoScaleMessage(int multiplier, int divisor);
    // An engine command for a device channel: the command in bits 24 to
    // 31, the device in bits 16 to 22, the channel in bits 12 to 15 and the
    // value in bits 0 to 11.
    static unsigned long FormatMidiMessage(int command, int device, int channel, long value)
    {
        return (static_cast<unsigned long>(command & 0xFF) << 24) |
               (static_cast<unsigned long>(device & 0x7F) << 16) |
               (static_cast<unsigned long>(channel & 0xF) << 12) | (static_cast<unsigned long>(value) & 0xFFF);
    }
    // The two values of a tempo message.
    static int TempoMultiplierOf(unsigned long message) { return static_cast<int>((message >> 12) & 0xFFF); }
    static int TempoDivisorOf(unsigned long message) { return static_cast<int>(message & 0xFFF); }
};

} // namespace qn
