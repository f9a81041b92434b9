// The MIDI port manager: output and input ports of the system's MIDI service
// behind the Win32-named MIDI functions, answering with the Win32 multimedia
// error numbers.  One manager exists at a time (sm_manager).
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace qn {

class CMacMIDIService;

// Results of the MIDI and multimedia-timer functions.
enum : unsigned int
{
    MMSYSERR_NOERROR = 0,
    MMSYSERR_ERROR = 1,
    MMSYSERR_BADDEVICEID = 2,
    MMSYSERR_NOMEM = 7,
    MMSYSERR_NOTSUPPORTED = 8,
    MMSYSERR_INVALPARAM = 11,
    MIDIERR_BADOPENMODE = 70
};

// Messages to a MIDI input procedure.
enum : unsigned short
{
    MIM_OPEN = 0x3C1,
    MIM_CLOSE = 0x3C2,
    MIM_DATA = 0x3C3
};

// Open flags: the callback argument is a function.
enum : unsigned int
{
    CALLBACK_NULL = 0,
    CALLBACK_FUNCTION = 0x30000
};

// Port technology: a MIDI port.
enum : unsigned short
{
    MOD_MIDIPORT = 1
};

struct tagMIDIOUTCAPSA
{
    char szPname[32];            // zero-terminated, at most 31 bytes
    unsigned short wTechnology;  // MOD_MIDIPORT
    unsigned short wVoices;
    unsigned short wNotes;
    unsigned short wChannelMask;
    unsigned int dwSupport;
};
static_assert(sizeof(tagMIDIOUTCAPSA) == 44, "output capability record");
using MIDIOUTCAPSA = tagMIDIOUTCAPSA;

struct tagMIDIINCAPSA
{
    char szPname[32];
    unsigned int dwSupport;
};
static_assert(sizeof(tagMIDIINCAPSA) == 36, "input capability record");
using MIDIINCAPSA = tagMIDIINCAPSA;

// A MIDI input procedure: (input, message, instance, packed message,
// milliseconds since input started).
using MidiInProc = void (*)(RtMidiIn* input, unsigned short message, unsigned int instance, unsigned int param1,
                            unsigned int param2);

class CMacMIDIMgr
{
public:
    // Client names of the program's input and output, and the name of the
    // ports it opens.
    static constexpr const char* kInputClientName = "QNMIDIIn";
    static constexpr const char* kOutputClientName = "QNMIDIOut";
    static constexpr const char* kPortName = "QNMIDIPort";
    static constexpr unsigned int kInputQueueLimit = 100;

    // Over RtMidi.  Becomes sm_manager.
    CMacMIDIMgr();
    // Over the given service.
    explicit CMacMIDIMgr(std::unique_ptr<CMacMIDIService> service);
    // Clears sm_manager, then deletes the input and the output object.
    ~CMacMIDIMgr();
    CMacMIDIMgr(const CMacMIDIMgr&) = delete;
    CMacMIDIMgr& operator=(const CMacMIDIMgr&) = delete;

    // Creates the input object, then the output object, each replacing the
    // previous one; false on the first error (an input already replaced stays).
    bool Initialize();

    // The output ports: 0 without a manager, without an output object or on
    // an error.
    static unsigned int OutGetNumDevs();
    // Input ports are not offered for selection: always 0.
    static unsigned int InGetNumDevs();
    // Copies the first size bytes of the port's capability record.
    static unsigned int OutGetDevCaps(unsigned int port, tagMIDIOUTCAPSA* caps, unsigned int size);
    static unsigned int InGetDevCaps(unsigned int port, tagMIDIINCAPSA* caps, unsigned int size);

    // Opens port on an output connection of its own (so that several ports
    // play at once) and stores the connection through output.  1 for every
    // failure, also when the service's output client could not be made.
    // Callback and instance are not used.
    unsigned int OutOpen(RtMidiOut** output, unsigned int port, unsigned long long callback,
                         unsigned long long instance, unsigned int flags);
    // 11 for a null handle pointer or flags other than 0; 1 on an error.
    unsigned int OutOpenRtMidi(RtMidiOut** output, unsigned int port, unsigned int flags);
    // Closes the port; a connection OutOpen made is deleted with it.
    unsigned int OutClose(RtMidiOut* output);
    unsigned int OutReset(RtMidiOut* output);
    unsigned int OutSetVolume(RtMidiOut* output, unsigned int volume);
    unsigned int OutGetVolume(RtMidiOut* output, unsigned int* volume);
    // Sends the short message packed in message: status in the low byte,
    // then the data bytes.  70 for a status that is not a short message.
    unsigned int OutShortMsg(RtMidiOut* output, unsigned int message);
    unsigned int OutShortMsgRtMidi(RtMidiOut* output, unsigned int message);

    // Opens port on the input object with callback as input procedure (flags
    // must be CALLBACK_FUNCTION) and calls it once with MIM_OPEN.
    unsigned int InOpen(RtMidiIn** input, unsigned int port, MidiInProc callback, unsigned long long instance,
                        unsigned int flags);
    unsigned int InClose(RtMidiIn* input);
    // Messages reach the input procedure between InStart and InStop.
    unsigned int InStart(RtMidiIn* input);
    unsigned int InStop(RtMidiIn* input);
    unsigned int InReset(RtMidiIn* input);

    // Bytes of the short message with this status byte; 0 when it starts none.
    static int GetMsgSize(unsigned char status);
    // The input callback the MIDI service calls on its own thread; userData
    // is the manager.
    static void CoreMIDIInputProc(double timeStamp, std::vector<unsigned char>* message, void* userData);

    static CMacMIDIMgr* sm_manager;

private:
    // What the input callback reads; guarded by m_inputMutex.
    struct InputState
    {
        RtMidiIn* input = nullptr;
        MidiInProc callback = nullptr;
        unsigned long long instance = 0;
        unsigned int startTime = 0;
    };

    template <typename Caps, typename Port>
    static unsigned int GetDevCaps(Port* (CMacMIDIMgr::*object)() const, unsigned int port, Caps record,
                                   Caps* caps, unsigned int size);
    template <typename Port>
    bool ReadPortName(Port* object, unsigned int port, std::string* name) const;
    template <typename Port>
    bool OpenPort(Port* object, unsigned int port);
    template <typename Port>
    unsigned int ClosePort(Port* object);

    RtMidiIn* Input() const;
    RtMidiOut* Output() const;
    InputState CurrentInput() const;

    std::unique_ptr<CMacMIDIService> m_service;
    // The output client that lists the ports.
    RtMidiOut* m_output = nullptr;
    // The connections of the open ports, one each.
    std::set<RtMidiOut*> m_connections;
    mutable std::mutex m_inputMutex;
    InputState m_in;
};

} // namespace qn
