// The event buffer of the timer core: a ring of event records that the GUI
// thread fills and the timer pass empties, readable forward and backward,
// with a bounded history behind the read place and the flags through which
// the timer side keeps at most one notification of a kind outstanding.
// Every operation holds the core's lock for its whole run.
#pragma once

#include <cstdint>

namespace qn {

// One event: its tick, the word played moving forward and moving backward,
// and an opaque location for each direction handed back when it is taken.
struct MIDIBUFEVENT
{
    std::int64_t tick = 0;
    std::uint32_t dwForward = 0;
    std::uint32_t dwBackward = 0;
    void* pForwardLocation = nullptr;
    void* pBackwardLocation = nullptr;
};

struct CIRCBUFFER
{
    std::uint16_t wFull = 0;
    std::uint32_t dwCapacity = 0;
    std::uint32_t dwTotal = 0;
    MIDIBUFEVENT* pStart = nullptr;
    MIDIBUFEVENT* pEnd = nullptr;
    MIDIBUFEVENT* pForwardWrite = nullptr;
    MIDIBUFEVENT* pBackwardWrite = nullptr;
    MIDIBUFEVENT* pCurrent = nullptr;
    std::uint32_t dwLimit = 0;
    std::uint32_t dwHistoryLimit = 0;
    std::uint32_t dwBackwardCount = 0;
    std::uint32_t dwForwardCount = 0;
    std::int64_t direction = 1;
    std::int32_t bPendingBufferEmpty = 0;
    // Set when more was asked for at the low-water mark, cleared once the
    // buffer holds that much again: one request per fall below the mark.
    std::int32_t bLowWaterAsked = 0;
    std::int32_t bPendingPeriod = 0;
    std::int32_t bPendingTaken = 0;
    std::int32_t bPendingInput = 0;
    std::int64_t takenCounter = 0;
    // Changes at every allocation, clear and free (never repeats in a run),
    // so that a task posted for records of an earlier filling can be told
    // apart from one of the current filling.
    std::uint32_t generation = 0;
};

using BufferHandle = std::uint64_t;

// Places a buffer needs at the least: a quarter of them is the most one
// direction may hold, and fewer than 4 would hold none.
constexpr std::uint32_t kMinBufferCapacity = 4;

BufferHandle AllocCircularBuffer16(std::uint32_t capacity);
void ClearCircularBuffer16(BufferHandle handle);
void FreeCircularBuffer16(BufferHandle handle);
void PutEvent16(BufferHandle handle, const MIDIBUFEVENT* event);
int GetEvent16(BufferHandle handle, MIDIBUFEVENT* out);
std::uint32_t GetNextTime16(BufferHandle handle, MIDIBUFEVENT* out);
std::uint32_t GetLastPutTime16(BufferHandle handle);
MIDIBUFEVENT* GetLastPutEvent16(BufferHandle handle, MIDIBUFEVENT* out);
int IsBufFull16(BufferHandle handle);
int IsBufEmpty16(BufferHandle handle);
void ChangeDir16(BufferHandle handle);
std::int64_t CBufGetDir16(BufferHandle handle);
void CBufSetDir16(BufferHandle handle, std::int64_t direction);
std::uint32_t CBufGetGeneration16(BufferHandle handle);
int IsPending_WM_PERIOD16(BufferHandle handle);
void SetPending_WM_PERIOD16(BufferHandle handle, int pending);
int IsPending_WM_BUFFEREMPTY16(BufferHandle handle);
void SetPending_WM_BUFFEREMPTY16(BufferHandle handle, int pending);
int IsPending_WM_INPUTEVENT16(BufferHandle handle);
void SetPending_WM_INPUTEVENT16(BufferHandle handle, int pending);
int IsPending_WM_TAKENEVENT16(BufferHandle handle);
void SetPending_WM_TAKENEVENT16(BufferHandle handle, int up);

// The header behind a handle (null for 0).
inline CIRCBUFFER* BufferOf(BufferHandle handle)
{
    return reinterpret_cast<CIRCBUFFER*>(static_cast<std::uintptr_t>(handle));
}

} // namespace qn
