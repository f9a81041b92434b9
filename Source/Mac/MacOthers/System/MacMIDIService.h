// The calls the MIDI port manager makes of the system's MIDI service.  The
// program uses CRtMidiService (RtMidi over the ALSA sequencer); a test may
// put its own service in place on a machine that has no MIDI hardware.
// Every call may throw, as RtMidi does (RtMidiError).
#pragma once

#include <rtmidi/RtMidi.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qn {

class CMacMIDIService
{
public:
    // RtMidi's input callback: (time stamp, message bytes, user data).
    using InputCallback = void (*)(double timeStamp, std::vector<unsigned char>* message, void* userData);

    virtual ~CMacMIDIService() = default;

    virtual RtMidiIn* NewInput(const std::string& clientName, unsigned int queueLimit) = 0;
    virtual RtMidiOut* NewOutput(const std::string& clientName) = 0;
    virtual void Delete(RtMidiIn* input) = 0;
    virtual void Delete(RtMidiOut* output) = 0;

    virtual unsigned int PortCount(RtMidiIn* input) = 0;
    virtual unsigned int PortCount(RtMidiOut* output) = 0;
    virtual std::string PortName(RtMidiIn* input, unsigned int port) = 0;
    virtual std::string PortName(RtMidiOut* output, unsigned int port) = 0;

    virtual void OpenPort(RtMidiIn* input, unsigned int port, const std::string& portName) = 0;
    virtual void OpenPort(RtMidiOut* output, unsigned int port, const std::string& portName) = 0;
    virtual bool IsPortOpen(RtMidiIn* input) = 0;
    virtual bool IsPortOpen(RtMidiOut* output) = 0;
    virtual void ClosePort(RtMidiIn* input) = 0;
    virtual void ClosePort(RtMidiOut* output) = 0;

    virtual void Send(RtMidiOut* output, const unsigned char* bytes, size_t size) = 0;
    virtual void SetInputCallback(RtMidiIn* input, InputCallback callback, void* userData) = 0;
    virtual void CancelInputCallback(RtMidiIn* input) = 0;
};

// The MIDI service through RtMidi, ALSA back end.
class CRtMidiService : public CMacMIDIService
{
public:
    RtMidiIn* NewInput(const std::string& clientName, unsigned int queueLimit) override;
    RtMidiOut* NewOutput(const std::string& clientName) override;
    void Delete(RtMidiIn* input) override;
    void Delete(RtMidiOut* output) override;

    unsigned int PortCount(RtMidiIn* input) override;
    unsigned int PortCount(RtMidiOut* output) override;
    std::string PortName(RtMidiIn* input, unsigned int port) override;
    std::string PortName(RtMidiOut* output, unsigned int port) override;

    void OpenPort(RtMidiIn* input, unsigned int port, const std::string& portName) override;
    void OpenPort(RtMidiOut* output, unsigned int port, const std::string& portName) override;
    bool IsPortOpen(RtMidiIn* input) override;
    bool IsPortOpen(RtMidiOut* output) override;
    void ClosePort(RtMidiIn* input) override;
    void ClosePort(RtMidiOut* output) override;

    void Send(RtMidiOut* output, const unsigned char* bytes, size_t size) override;
    void SetInputCallback(RtMidiIn* input, InputCallback callback, void* userData) override;
    void CancelInputCallback(RtMidiIn* input) override;
};

} // namespace qn
