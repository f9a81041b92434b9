#include "Mac/MacOthers/System/MacMIDIMgr.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacOthers/System/MacMIDIService.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace qn {

CMacMIDIMgr* CMacMIDIMgr::sm_manager = nullptr;

namespace {

// The message's bytes packed little-endian (status in the low byte), at most
// as many as its status calls for; false when it starts with no status of a
// short message.
bool PackMessage(const std::vector<unsigned char>& bytes, unsigned int* packed)
{
    if (bytes.empty())
        return false;
    const int size = CMacMIDIMgr::GetMsgSize(bytes[0]);
    if (size == 0)
        return false;
    const size_t count = std::min(static_cast<size_t>(size), bytes.size());
    *packed = 0;
    for (size_t i = 0; i < count; ++i)
        *packed |= static_cast<unsigned int>(bytes[i]) << (8 * i);
    return true;
}

// The port name as a capability record holds it: cut to 31 bytes, zero-terminated.
void CopyPortName(const std::string& name, char (&target)[32])
{
    const size_t length = std::min(name.size(), sizeof target - 1);
    std::memcpy(target, name.data(), length);
    target[length] = '\0';
}

} // namespace

CMacMIDIMgr::CMacMIDIMgr() : CMacMIDIMgr(std::make_unique<CRtMidiService>())
{
}

CMacMIDIMgr::CMacMIDIMgr(std::unique_ptr<CMacMIDIService> service) : m_service(std::move(service))
{
    sm_manager = this;
}

CMacMIDIMgr::~CMacMIDIMgr()
{
    if (sm_manager == this)
        sm_manager = nullptr;
    RtMidiIn* input = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        std::swap(input, m_in.input);
    }
    // Deleting the input ends the service's callback thread, which may be
    // waiting for m_inputMutex: never delete under the lock.
    if (input != nullptr)
        m_service->Delete(input);
    for (RtMidiOut* connection : m_connections) {
        ClosePort(connection);
        m_service->Delete(connection);
    }
    m_connections.clear();
    if (m_output != nullptr)
        m_service->Delete(m_output);
    m_output = nullptr;
}

bool CMacMIDIMgr::Initialize()
{
    try {
        RtMidiIn* input = m_service->NewInput(kInputClientName, kInputQueueLimit);
        {
            std::lock_guard<std::mutex> lock(m_inputMutex);
            std::swap(input, m_in.input);
        }
        if (input != nullptr)
            m_service->Delete(input);

        RtMidiOut* output = m_service->NewOutput(kOutputClientName);
        std::swap(output, m_output);
        if (output != nullptr)
            m_service->Delete(output);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

unsigned int CMacMIDIMgr::OutGetNumDevs()
{
    CMacMIDIMgr* manager = sm_manager;
    if (manager == nullptr || manager->m_output == nullptr)
        return 0;
    try {
        return manager->m_service->PortCount(manager->m_output);
    } catch (const std::exception&) {
        return 0;
    }
}

unsigned int CMacMIDIMgr::InGetNumDevs()
{
    return 0;
}

unsigned int CMacMIDIMgr::OutGetDevCaps(unsigned int port, tagMIDIOUTCAPSA* caps, unsigned int size)
{
    tagMIDIOUTCAPSA record{};
    record.wTechnology = MOD_MIDIPORT;
    return GetDevCaps(&CMacMIDIMgr::Output, port, record, caps, size);
}

unsigned int CMacMIDIMgr::InGetDevCaps(unsigned int port, tagMIDIINCAPSA* caps, unsigned int size)
{
    return GetDevCaps(&CMacMIDIMgr::Input, port, tagMIDIINCAPSA{}, caps, size);
}

template <typename Caps, typename Port>
unsigned int CMacMIDIMgr::GetDevCaps(Port* (CMacMIDIMgr::*object)() const, unsigned int port, Caps record,
                                     Caps* caps, unsigned int size)
{
    if (caps == nullptr || size > sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    if (size == 0)
        return MMSYSERR_NOERROR;
    CMacMIDIMgr* manager = sm_manager;
    if (manager == nullptr)
        return MMSYSERR_ERROR;
    std::string name;
    if (!manager->ReadPortName((manager->*object)(), port, &name))
        return MMSYSERR_BADDEVICEID;
    CopyPortName(name, record.szPname);
    std::memcpy(caps, &record, size);
    return MMSYSERR_NOERROR;
}

template <typename Port>
bool CMacMIDIMgr::ReadPortName(Port* object, unsigned int port, std::string* name) const
{
    if (object == nullptr)
        return false;
    try {
        if (port >= m_service->PortCount(object))
            return false;
        *name = m_service->PortName(object, port);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

template <typename Port>
bool CMacMIDIMgr::OpenPort(Port* object, unsigned int port)
{
    try {
        // The service would keep a port already open and ignore the new one.
        if (m_service->IsPortOpen(object))
            m_service->ClosePort(object);
        m_service->OpenPort(object, port, kPortName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

template <typename Port>
unsigned int CMacMIDIMgr::ClosePort(Port* object)
{
    if (object == nullptr)
        return MMSYSERR_INVALPARAM;
    try {
        if (m_service->IsPortOpen(object))
            m_service->ClosePort(object);
        return MMSYSERR_NOERROR;
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
}

unsigned int CMacMIDIMgr::OutOpen(RtMidiOut** output, unsigned int port, unsigned long long, unsigned long long,
                                  unsigned int flags)
{
    return OutOpenRtMidi(output, port, flags) == MMSYSERR_NOERROR ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

unsigned int CMacMIDIMgr::OutOpenRtMidi(RtMidiOut** output, unsigned int port, unsigned int flags)
{
    if (output == nullptr || flags != 0)
        return MMSYSERR_INVALPARAM;
    // Without the service's output client there is no port to open.
    if (m_output == nullptr)
        return MMSYSERR_ERROR;
    RtMidiOut* connection = nullptr;
    try {
        connection = m_service->NewOutput(kOutputClientName);
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
    if (connection == nullptr)
        return MMSYSERR_ERROR;
    if (!OpenPort(connection, port)) {
        m_service->Delete(connection);
        return MMSYSERR_ERROR;
    }
    m_connections.insert(connection);
    *output = connection;
    return MMSYSERR_NOERROR;
}

unsigned int CMacMIDIMgr::OutClose(RtMidiOut* output)
{
    const auto found = m_connections.find(output);
    if (found == m_connections.end())
        return ClosePort(output);
    m_connections.erase(found);
    const unsigned int result = ClosePort(output);
    m_service->Delete(output);
    return result;
}

unsigned int CMacMIDIMgr::OutReset(RtMidiOut*)
{
    return MMSYSERR_NOERROR;
}

unsigned int CMacMIDIMgr::OutSetVolume(RtMidiOut*, unsigned int)
{
    return MMSYSERR_NOTSUPPORTED;
}

unsigned int CMacMIDIMgr::OutGetVolume(RtMidiOut*, unsigned int*)
{
    return MMSYSERR_NOTSUPPORTED;
}

unsigned int CMacMIDIMgr::OutShortMsg(RtMidiOut* output, unsigned int message)
{
    if (output == nullptr)
        return MMSYSERR_ERROR;
    return OutShortMsgRtMidi(output, message);
}

unsigned int CMacMIDIMgr::OutShortMsgRtMidi(RtMidiOut* output, unsigned int message)
{
    const int size = GetMsgSize(static_cast<unsigned char>(message & 0xFF));
    if (size == 0)
        return MIDIERR_BADOPENMODE;
    unsigned char bytes[3];
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((message >> (8 * i)) & 0xFF);
    try {
        m_service->Send(output, bytes, static_cast<size_t>(size));
        return MMSYSERR_NOERROR;
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
}

unsigned int CMacMIDIMgr::InOpen(RtMidiIn** input, unsigned int port, MidiInProc callback,
                                 unsigned long long instance, unsigned int flags)
{
    if (input == nullptr || callback == nullptr || flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALPARAM;
    RtMidiIn* object = Input();
    if (object == nullptr)
        return MMSYSERR_NOMEM;
    if (!OpenPort(object, port))
        return MMSYSERR_ERROR;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_in.callback = callback;
        m_in.instance = instance;
    }
    *input = object;
    callback(object, MIM_OPEN, static_cast<unsigned int>(instance), 0, 0);
    return MMSYSERR_NOERROR;
}

unsigned int CMacMIDIMgr::InClose(RtMidiIn* input)
{
    return ClosePort(input);
}

unsigned int CMacMIDIMgr::InStart(RtMidiIn* input)
{
    if (input == nullptr)
        return MMSYSERR_INVALPARAM;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_in.startTime = timeGetTime();
    }
    try {
        m_service->SetInputCallback(input, &CMacMIDIMgr::CoreMIDIInputProc, this);
        return MMSYSERR_NOERROR;
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
}

unsigned int CMacMIDIMgr::InStop(RtMidiIn* input)
{
    if (input == nullptr)
        return MMSYSERR_INVALPARAM;
    try {
        m_service->CancelInputCallback(input);
        return MMSYSERR_NOERROR;
    } catch (const std::exception&) {
        return MMSYSERR_ERROR;
    }
}

unsigned int CMacMIDIMgr::InReset(RtMidiIn*)
{
    return MMSYSERR_NOERROR;
}

int CMacMIDIMgr::GetMsgSize(unsigned char status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0))
        return 3;
    if (status < 0xE0)
        return 2;
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF0:
    case 0xF4:
    case 0xF5:
        return 0;
    default:
        return 1; // 0xF6, 0xF7 and the real-time bytes 0xF8 to 0xFF
    }
}

void CMacMIDIMgr::CoreMIDIInputProc(double, std::vector<unsigned char>* message, void* userData)
{
    auto* manager = static_cast<CMacMIDIMgr*>(userData);
    unsigned int packed = 0;
    if (manager == nullptr || message == nullptr || !PackMessage(*message, &packed))
        return;
    const InputState state = manager->CurrentInput();
    if (state.callback == nullptr)
        return;
    // Called without the lock held: the procedure takes its owner's lock,
    // which a thread calling InStop or InClose may hold.
    state.callback(state.input, MIM_DATA, static_cast<unsigned int>(state.instance), packed,
                   timeGetTime() - state.startTime);
}

RtMidiIn* CMacMIDIMgr::Input() const
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_in.input;
}

RtMidiOut* CMacMIDIMgr::Output() const
{
    return m_output;
}

CMacMIDIMgr::InputState CMacMIDIMgr::CurrentInput() const
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_in;
}

} // namespace qn
