#include "Mac/MacOthers/System/MacMIDIService.h"

namespace qn {

RtMidiIn* CRtMidiService::NewInput(const std::string& clientName, unsigned int queueLimit)
{
    return new RtMidiIn(RtMidi::LINUX_ALSA, clientName, queueLimit);
}

RtMidiOut* CRtMidiService::NewOutput(const std::string& clientName)
{
    return new RtMidiOut(RtMidi::LINUX_ALSA, clientName);
}

void CRtMidiService::Delete(RtMidiIn* input)
{
    delete input;
}

void CRtMidiService::Delete(RtMidiOut* output)
{
    delete output;
}

unsigned int CRtMidiService::PortCount(RtMidiIn* input)
{
    return input->getPortCount();
}

unsigned int CRtMidiService::PortCount(RtMidiOut* output)
{
    return output->getPortCount();
}

std::string CRtMidiService::PortName(RtMidiIn* input, unsigned int port)
{
    return input->getPortName(port);
}

std::string CRtMidiService::PortName(RtMidiOut* output, unsigned int port)
{
    return output->getPortName(port);
}

void CRtMidiService::OpenPort(RtMidiIn* input, unsigned int port, const std::string& portName)
{
    input->openPort(port, portName);
}

void CRtMidiService::OpenPort(RtMidiOut* output, unsigned int port, const std::string& portName)
{
    output->openPort(port, portName);
}

bool CRtMidiService::IsPortOpen(RtMidiIn* input)
{
    return input->isPortOpen();
}

bool CRtMidiService::IsPortOpen(RtMidiOut* output)
{
    return output->isPortOpen();
}

void CRtMidiService::ClosePort(RtMidiIn* input)
{
    input->closePort();
}

void CRtMidiService::ClosePort(RtMidiOut* output)
{
    output->closePort();
}

void CRtMidiService::Send(RtMidiOut* output, const unsigned char* bytes, size_t size)
{
    output->sendMessage(bytes, size);
}

void CRtMidiService::SetInputCallback(RtMidiIn* input, InputCallback callback, void* userData)
{
    input->setCallback(callback, userData);
}

void CRtMidiService::CancelInputCallback(RtMidiIn* input)
{
    input->cancelCallback();
}

} // namespace qn
