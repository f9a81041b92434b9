#include "MIDI/Timer/CircularBuffer16.h"

#include "MIDI/Timer/Timer16.h"

#include <atomic>
#include <new>

namespace qn {

namespace {

std::atomic<std::uint32_t> g_generations{0};

std::uint32_t NextGeneration()
{
    return ++g_generations;
}

MIDIBUFEVENT* Forward(const CIRCBUFFER* b, MIDIBUFEVENT* place)
{
    ++place;
    return place == b->pEnd ? b->pStart : place;
}

MIDIBUFEVENT* Backward(const CIRCBUFFER* b, MIDIBUFEVENT* place)
{
    return place == b->pStart ? b->pEnd - 1 : place - 1;
}

std::uint32_t DirectionCount(const CIRCBUFFER* b)
{
    return b->direction > 0 ? b->dwForwardCount : b->dwBackwardCount;
}

// The place of the next record in the current direction; null when none.
MIDIBUFEVENT* NextPlace(const CIRCBUFFER* b)
{
    if (b->direction > 0) {
        if (b->dwForwardCount == 0)
            return nullptr;
        return Forward(b, b->pCurrent != nullptr ? b->pCurrent : b->pBackwardWrite);
    }
    if (b->dwBackwardCount == 0)
        return nullptr;
    return Backward(b, b->pCurrent != nullptr ? b->pCurrent : b->pForwardWrite);
}

// The record put last in the current direction; null when that side is empty.
MIDIBUFEVENT* LastPutPlace(const CIRCBUFFER* b)
{
    if (b->direction > 0)
        return b->dwForwardCount == 0 ? nullptr : Backward(b, b->pForwardWrite);
    return b->dwBackwardCount == 0 ? nullptr : Forward(b, b->pBackwardWrite);
}

} // namespace

BufferHandle AllocCircularBuffer16(std::uint32_t capacity)
{
    CTimerCoreLock lock;
    if (!lock || capacity < kMinBufferCapacity)
        return 0;
    auto* b = new (std::nothrow) CIRCBUFFER;
    if (b == nullptr)
        return 0;
    auto* records = new (std::nothrow) MIDIBUFEVENT[capacity];
    if (records == nullptr) {
        delete b;
        return 0;
    }
    b->dwCapacity = capacity;
    b->pStart = records;
    b->pEnd = records + capacity;
    b->pForwardWrite = b->pBackwardWrite = records;
    b->dwLimit = capacity / 4;
    b->dwHistoryLimit = capacity / 3;
    b->generation = NextGeneration();
    return static_cast<BufferHandle>(reinterpret_cast<std::uintptr_t>(b));
}

void ClearCircularBuffer16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return;
    b->wFull = 0;
    b->dwTotal = 0;
    b->pForwardWrite = b->pBackwardWrite = b->pStart;
    b->pCurrent = nullptr;
    b->dwForwardCount = b->dwBackwardCount = 0;
    b->bLowWaterAsked = 0;
    b->generation = NextGeneration();
}

void FreeCircularBuffer16(BufferHandle handle)
{
    // Without the core's lock the timer is unloaded and no other thread
    // reads the buffer: a play or record state that outlives the timer still
    // frees what it took.
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (b == nullptr)
        return;
    CTimerCore& core = TimerCore();
    if (core.hPlayBuffer == handle)
        core.hPlayBuffer = 0;
    if (core.hRecBuffer == handle)
        core.hRecBuffer = 0;
    NextGeneration();
    delete[] b->pStart;
    delete b;
}

void PutEvent16(BufferHandle handle, const MIDIBUFEVENT* event)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr || event == nullptr)
        return;
    b->wFull = 0;
    if (b->dwTotal >= b->dwCapacity) {
        b->wFull = 1;
        return;
    }
    const bool empty = b->pForwardWrite == b->pBackwardWrite;
    if (empty || b->direction > 0) {
        if (b->dwForwardCount >= b->dwLimit) {
            b->wFull = 1;
            return;
        }
        *b->pForwardWrite = *event;
        b->pForwardWrite = Forward(b, b->pForwardWrite);
        ++b->dwTotal;
        ++b->dwForwardCount;
    }
    if (empty || b->direction < 0) {
        if (b->dwBackwardCount >= b->dwLimit) {
            b->wFull = 1;
            return;
        }
        *b->pBackwardWrite = *event;
        b->pBackwardWrite = Backward(b, b->pBackwardWrite);
        ++b->dwTotal;
        ++b->dwBackwardCount;
    }
}

int GetEvent16(BufferHandle handle, MIDIBUFEVENT* out)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr || b->dwTotal == 0)
        return 0;
    MIDIBUFEVENT* place = NextPlace(b);
    if (place == nullptr)
        return 0;
    b->pCurrent = place;
    if (out != nullptr)
        *out = *place;
    if (b->direction > 0) {
        --b->dwForwardCount;
        ++b->dwBackwardCount;
        if (b->dwBackwardCount > b->dwHistoryLimit) {
            const std::uint32_t excess = b->dwBackwardCount - b->dwHistoryLimit;
            for (std::uint32_t i = 0; i < excess; ++i)
                b->pBackwardWrite = Forward(b, b->pBackwardWrite);
            b->dwTotal -= excess;
            b->dwBackwardCount -= excess;
        }
    } else {
        --b->dwBackwardCount;
        ++b->dwForwardCount;
        if (b->dwForwardCount > b->dwHistoryLimit) {
            const std::uint32_t excess = b->dwForwardCount - b->dwHistoryLimit;
            for (std::uint32_t i = 0; i < excess; ++i)
                b->pForwardWrite = Backward(b, b->pForwardWrite);
            b->dwTotal -= excess;
            b->dwForwardCount -= excess;
        }
    }
    return 1;
}

std::uint32_t GetNextTime16(BufferHandle handle, MIDIBUFEVENT* out)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return kNoEventTime;
    const MIDIBUFEVENT* place = NextPlace(b);
    if (place == nullptr)
        return kNoEventTime;
    if (out != nullptr)
        *out = *place;
    return static_cast<std::uint32_t>(MsOfTick(place->tick));
}

std::uint32_t GetLastPutTime16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return 0;
    const MIDIBUFEVENT* place = LastPutPlace(b);
    if (place == nullptr)
        return b->direction > 0 ? 0u : 0x7FFFFFFFu;
    return static_cast<std::uint32_t>(place->tick);
}

MIDIBUFEVENT* GetLastPutEvent16(BufferHandle handle, MIDIBUFEVENT* out)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr || out == nullptr)
        return nullptr;
    const MIDIBUFEVENT* place = LastPutPlace(b);
    if (place == nullptr)
        return nullptr;
    *out = *place;
    return out;
}

int IsBufFull16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return 1;
    return DirectionCount(b) >= b->dwLimit ? 1 : 0;
}

int IsBufEmpty16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return 1;
    return DirectionCount(b) == 0 ? 1 : 0;
}

void ChangeDir16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return;
    GetEvent16(handle, nullptr);
    b->direction = -b->direction;
}

std::int64_t CBufGetDir16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    return lock && b != nullptr ? b->direction : 0;
}

void CBufSetDir16(BufferHandle handle, std::int64_t direction)
{
    CTimerCoreLock lock;
    if (CIRCBUFFER* b = BufferOf(handle); lock && b != nullptr)
        b->direction = direction;
}

std::uint32_t CBufGetGeneration16(BufferHandle handle)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    return lock && b != nullptr ? b->generation : 0;
}

namespace {

int ReadFlag(BufferHandle handle, std::int32_t CIRCBUFFER::*flag)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    return lock && b != nullptr ? (b->*flag != 0 ? 1 : 0) : 0;
}

void WriteFlag(BufferHandle handle, std::int32_t CIRCBUFFER::*flag, int value)
{
    CTimerCoreLock lock;
    if (CIRCBUFFER* b = BufferOf(handle); lock && b != nullptr)
        b->*flag = value;
}

} // namespace

int IsPending_WM_PERIOD16(BufferHandle handle)
{
    return ReadFlag(handle, &CIRCBUFFER::bPendingPeriod);
}

void SetPending_WM_PERIOD16(BufferHandle handle, int pending)
{
    WriteFlag(handle, &CIRCBUFFER::bPendingPeriod, pending);
}

int IsPending_WM_BUFFEREMPTY16(BufferHandle handle)
{
    return ReadFlag(handle, &CIRCBUFFER::bPendingBufferEmpty);
}

void SetPending_WM_BUFFEREMPTY16(BufferHandle handle, int pending)
{
    WriteFlag(handle, &CIRCBUFFER::bPendingBufferEmpty, pending);
}

int IsPending_WM_INPUTEVENT16(BufferHandle handle)
{
    return ReadFlag(handle, &CIRCBUFFER::bPendingInput);
}

void SetPending_WM_INPUTEVENT16(BufferHandle handle, int pending)
{
    WriteFlag(handle, &CIRCBUFFER::bPendingInput, pending);
}

int IsPending_WM_TAKENEVENT16(BufferHandle handle)
{
    return ReadFlag(handle, &CIRCBUFFER::bPendingTaken);
}

void SetPending_WM_TAKENEVENT16(BufferHandle handle, int up)
{
    CTimerCoreLock lock;
    CIRCBUFFER* b = BufferOf(handle);
    if (!lock || b == nullptr)
        return;
    const std::int64_t before = b->takenCounter;
    if (up != 0) {
        b->takenCounter = before + 1;
        if (before >= 29)
            b->bPendingTaken = 1;
    } else {
        b->takenCounter = before - 1;
        if (before <= 21)
            b->bPendingTaken = 0;
    }
}

} // namespace qn
