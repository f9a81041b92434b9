// The core's single entry for commands and direct short messages.
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Timer/Timer16.h"
#include "MIDI/Timer/TimerInput.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <algorithm>
#include <cstring>

namespace qn {

using namespace timercore;

namespace {

constexpr std::uint64_t kMaxWord = 0xFFFFFFFF;

void LogOnce(bool* logged, const char* what)
{
    if (*logged)
        return;
    *logged = true;
    QN_LOG(Warning) << "timer core: " << what << " refused; the state stays as it was";
}

std::uint32_t Clamp32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min(value, kMaxWord));
}

std::uint16_t Clamp16(std::uint64_t value)
{
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 0xFFFF));
}

void DirectShortMessage(std::uint32_t word, std::uint32_t param)
{
    CTimerCore& c = TimerCore();
    const std::uint32_t slot = (word >> 24) & 0x7F;
    std::uint32_t mask = c.dwSoundMask | param;
    if (slot < kSlots)
        mask |= 1u << slot;
    if (mask != c.dwSoundMask || !c.bSoundEnabled)
        EnableSound16(mask);
    const std::uint32_t message = word & 0xFFFFFF;
    if (slot < kSlots) {
        SendToSlot(static_cast<int>(slot), message);
        return;
    }
    for (int s = 0; s < kSlots; ++s)
        SendToSlot(s, message);
}

void VolumeRule(int slot)
{
    CTimerCore& c = TimerCore();
    DevVolRecord& v = c.DevVol[slot];
    v.scale = -1;
    bool set = false;
    if (SlotOpen(slot)) {
        const MidiOutEntry& e = c.DevOut[slot];
        const std::uint32_t volume = std::uint32_t(v.left) | (std::uint32_t(v.right) << 16);
        if (e.kind == MidiOutEntry::kPort)
            set = midiOutSetVolume(static_cast<RtMidiOut*>(e.handle), volume) == MMSYSERR_NOERROR;
        else if (e.kind == MidiOutEntry::kInternal && c.procs.setVolume != nullptr)
            set = c.procs.setVolume(static_cast<CNativeSoundsDevice*>(e.handle), volume) == MMSYSERR_NOERROR;
    }
    if (!set)
        ApplyVolumeScale(slot);
}

// Tempo (137: plain or fermata) and tempo factor (157).
void TempoRule(std::uint32_t word, std::uint32_t p)
{
    CTimerCore& c = TimerCore();
    const std::uint32_t code = word >> 24;
    const std::uint32_t value = word & 0xFFFFFF;
    const bool plain = code == 0x89 && value > 3;
    std::uint32_t fermata = c.dwFermata;
    std::uint32_t mul = c.dwTempoMul;
    std::uint32_t div = c.dwTempoDiv;
    std::uint64_t v = 0;
    if (plain) {
        v = value;
    } else if (code == 0x89) {
        fermata = value == 0 ? 1 : value;
        v = c.dwMicrosPerNote / 4;
    } else {
        mul = (word >> 12) & 0xFFF;
        div = word & 0xFFF;
        mul = mul == 0 ? 1 : mul;
        div = div == 0 ? 1 : div;
        v = c.dwMicrosPerNote / 4;
    }

    bool post = false;
    std::int64_t ref = 0;
    std::int64_t eventTick = 0;
    bool skip = false;
    if ((p & 0x80000000u) == 0) {
        if (c.bSkipTempo && plain)
            return;
        ref = MsOfTick(p);
        post = true;
        eventTick = p;
    } else if (p == 0xFFFFFFFFu) {
        p = static_cast<std::uint32_t>(TickOfMs(c.liTimePrev));
        ref = c.liTimePrev;
        skip = plain;
    } else {
        p &= 0x7FFFFFFF;
        ref = MsOfTick(p);
        skip = plain;
    }

    // Steps in 64 bits; a tempo that gives no ticks per second (or no
    // time per whole note) changes nothing.
    const std::uint32_t micros = Clamp32(v * 4);
    const std::uint64_t m = std::uint64_t(micros) * fermata * div / mul;
    std::uint16_t ticksPerNote = c.wTicksPerNote;
    std::uint16_t ticksPerSecond = c.wTicksPerSecond;
    if (c.isSMPTE) {
        ticksPerNote = Clamp16(m * c.wTicksPerSecond / 1000000);
    } else if (micros != 0) {
        if (m == 0) {
            LogOnce(&c.loggedBadTempo, "a tempo without time per whole note");
            return;
        }
        ticksPerSecond = Clamp16(std::uint64_t(c.wTicksPerNote) * 1000000 / m);
    }
    if (ticksPerSecond == 0) {
        LogOnce(&c.loggedBadTempo, "a tempo of no ticks per second");
        return;
    }

    const std::int64_t stamp = MsOfTick(p);
    c.LTS_Stamp0 = c.STL_Stamp0 = stamp;
    c.LTS_Log0 = c.STL_Log0 = p;
    c.dwFermata = fermata;
    c.dwTempoMul = mul;
    c.dwTempoDiv = div;
    if (skip)
        c.bSkipTempo = 1;
    const std::uint32_t oldStave = c.dwMsPerStave;
    const std::uint32_t oldBeat = c.dwMsPerBeat;
    c.dwMicrosPerNote = micros;
    c.wTicksPerNote = ticksPerNote;
    c.wTicksPerSecond = ticksPerSecond;
    if (c.wTimeSignDenom != 0)
        c.wTicksPerStave = Clamp16(std::uint64_t(c.wTimeSignNumer) * c.wTicksPerNote / c.wTimeSignDenom);
    c.dwMsPerStave = Clamp32(std::uint64_t(c.wTicksPerStave) * 1000 / c.wTicksPerSecond);
    if (c.wTimeSignNumer != 0)
        c.dwMsPerBeat = c.dwMsPerStave / c.wTimeSignNumer;
    if (oldStave != 0)
        c.liTimeOfNextStave = ref + (c.liTimeOfNextStave - ref) * std::int64_t(c.dwMsPerStave) / oldStave;
    if (oldBeat != 0)
        c.liTimeOfNextBeat = ref + (c.liTimeOfNextBeat - ref) * std::int64_t(c.dwMsPerBeat) / oldBeat;

    if (post) {
        const std::uint64_t data = v * fermata * div / mul;
        const std::uint32_t generation = CBufGetGeneration16(c.hPlayBuffer);
        PostHandler(CMidiPlayback::kEventTimeTask, 0, eventTick, generation);
        PostHandler(CMidiPlayback::kEventDataTask, 256, static_cast<std::int64_t>(data), generation);
    }
}

void TimeSignatureRule(std::uint32_t word, std::uint32_t p)
{
    CTimerCore& c = TimerCore();
    const std::uint32_t n = (word >> 16) & 0xFF;
    const std::uint32_t exponent = (word >> 8) & 0xFF;
    if (n == 0 || exponent >= 16) {
        LogOnce(&c.loggedBadSignature, "a time signature without beats or with a denominator beyond 2^15");
        return;
    }
    const std::uint32_t d = 1u << exponent;
    c.wTimeSignNumer = static_cast<std::uint16_t>(n);
    c.wTimeSignDenom = static_cast<std::uint16_t>(d);
    c.wTicksPerStave = Clamp16(std::uint64_t(c.wTicksPerNote) * n / d);
    c.dwMsPerStave = Clamp32(std::uint64_t(c.wTicksPerStave) * 1000 / c.wTicksPerSecond);
    c.dwMsPerBeat = c.dwMsPerStave / n;
    if (c.liTimePrev - c.liTimeOfLastMetro > 4) {
        c.liTimeOfNextBeat = c.liTimeOfNextStave = c.liTimePrev;
    } else {
        c.liTimeOfNextBeat = c.liTimePrev + c.dwMsPerBeat;
        c.liTimeOfNextStave = c.liTimePrev + c.dwMsPerStave;
    }
    const std::uint32_t generation = CBufGetGeneration16(c.hPlayBuffer);
    PostHandler(CMidiPlayback::kEventTimeTask, 0, p, generation);
    PostHandler(CMidiPlayback::kEventDataTask, 512, word & 0xFFFFFF, generation);
}

// Rewrites the slot and channel of the buffered short messages of one
// device channel.  Command words are left alone: their code bits are no slot.
void MoveRule(std::uint32_t word)
{
    CTimerCore& c = TimerCore();
    CIRCBUFFER* b = BufferOf(c.hPlayBuffer);
    if (b == nullptr || b->dwTotal == 0 || b->pForwardWrite == nullptr || b->pBackwardWrite == nullptr)
        return;
    const std::uint32_t fromSlot = (word >> 16) & 0x7F;
    const std::uint32_t fromChannel = (word >> 12) & 0xF;
    const std::uint32_t toSlot = (word >> 4) & 0x7F;
    const std::uint32_t toChannel = word & 0xF;
    const std::uint32_t keep = ~(0x7F000000u | 0xFu);
    const std::uint32_t put = (toSlot << 24) | toChannel;
    MIDIBUFEVENT* place = b->direction > 0 ? b->pForwardWrite : b->pBackwardWrite;
    for (std::uint32_t i = 0; i < b->dwTotal; ++i) {
        if (b->direction > 0)
            place = place == b->pStart ? b->pEnd - 1 : place - 1;
        else
            place = place + 1 == b->pEnd ? b->pStart : place + 1;
        const std::uint32_t w = place->dwForward;
        if ((w & 0x80000000u) != 0 || ((w >> 24) & 0x7F) != fromSlot || (w & 0xF) != fromChannel)
            continue;
        place->dwForward = (place->dwForward & keep) | put;
        place->dwBackward = (place->dwBackward & keep) | put;
    }
}

} // namespace

void MidiMessage16(std::uint32_t word, std::uint32_t param)
{
    CTimerCoreLock lock;
    if (!lock)
        return;
    CTimerCore& c = TimerCore();
    if ((word & 0x80000000u) == 0) {
        DirectShortMessage(word, param);
        return;
    }
    const std::uint32_t code = word >> 24;
    const std::uint32_t byte8 = (word >> 8) & 0xFF;
    const std::uint32_t value16 = (word >> 8) & 0xFFFF;
    const std::uint32_t index = (word >> 12) & 0x7FF;
    const std::uint32_t slot = (word >> 16) & 0x7F;
    switch (code) {
    case 0x81: // channel flags
        if ((index >> 4) < kSlots)
            c.ChanFlags[index] = static_cast<std::uint8_t>(word & 0xFF);
        break;
    case 0x82: // transposition
        if (((word >> 12) & 0xFFF) == 0xFFF) {
            AllNotesOff16();
            c.GlobTrans = static_cast<std::int8_t>(word & 0xFF);
        } else if ((index >> 4) < kSlots) {
            c.ChanTrans[index] = static_cast<std::int8_t>(word & 0xFF);
        }
        break;
    case 0x83: // left volume
    case 0x84: // right volume
        if (slot < kSlots) {
            (code == 0x83 ? c.DevVol[slot].left : c.DevVol[slot].right) = static_cast<std::uint16_t>(word & 0xFFFF);
            VolumeRule(static_cast<int>(slot));
        }
        break;
    case 0x85: // velocity scale
        if (slot < kSlots)
            c.DevVol[slot].scale = static_cast<std::int32_t>(word & 0xFFFF);
        break;
    case 0x86: // reset
        AllNotesOff16();
        ResetChannels();
        break;
    case 0x87: // ticks per second
        if (value16 == 0) {
            LogOnce(&c.loggedBadRate, "0 ticks per second");
            break;
        }
        c.wTicksPerSecond = static_cast<std::uint16_t>(value16);
        c.isSMPTE = (word & 0xFF) != 0;
        break;
    case 0x88: // ticks per whole note
        c.wTicksPerNote = static_cast<std::uint16_t>(value16);
        c.isSMPTE = (word & 0xFF) != 0;
        break;
    case 0x89: // tempo or fermata
    case 0x9D: // tempo factor
        TempoRule(word, param);
        break;
    case 0x8A:
        SilenceClick(true, true);
        c.nMetrDevice = byte8;
        break;
    case 0x8B:
        SilenceClick(true, true);
        c.bMetrChannel = static_cast<std::uint8_t>(byte8);
        RebuildMetronomeWords();
        break;
    case 0x8C:
    case 0x8E:
        SilenceClick(true, false);
        (code == 0x8C ? c.bMetrPriVol : c.bMetrPriPitch) = static_cast<std::uint8_t>(byte8);
        RebuildMetronomeWords();
        break;
    case 0x8D:
    case 0x8F:
        SilenceClick(false, true);
        (code == 0x8D ? c.bMetrSecVol : c.bMetrSecPitch) = static_cast<std::uint8_t>(byte8);
        RebuildMetronomeWords();
        break;
    case 0x90:
        c.bMetrLeadIn = static_cast<std::uint8_t>(byte8);
        break;
    case 0x91:
        c.wTimerFlagsToBeChanged = static_cast<std::uint16_t>(value16);
        break;
    case 0x92: {
        const std::uint16_t mask = c.wTimerFlagsToBeChanged;
        c.wTimerFlags = static_cast<std::uint16_t>((value16 & mask) | (c.wTimerFlags & ~mask));
        c.wTimerFlagsToBeChanged = 0;
        c.bExternClock = (c.wTimerFlags & 0x1) != 0;
        c.bMetrOn = (c.wTimerFlags & 0x6) != 0;
        c.bEchoOn = (c.wTimerFlags & 0x40) != 0;
        break;
    }
    case 0x93:
        TimeSignatureRule(word, param);
        break;
    case 0x96: { // re-sync
        const std::int64_t tick = word & 0xFFFFFF;
        c.liTimePlayOffset = CoreClockNow() - MsOfTick(tick);
        c.liTimePrev = 0;
        AllNotesOff16();
        break;
    }
    case 0x97:
        c.bEchoDev = static_cast<std::uint8_t>(slot);
        c.bEchoChan = static_cast<std::uint8_t>((word >> 12) & 0xF);
        break;
    case 0x98:
        std::memset(c.ChanFlags, 0, sizeof c.ChanFlags);
        c.bSkipTempo = 0;
        break;
    case 0x99:
        if (c.bSoundEnabled) {
            DisableSound16();
            EnableSound16(param);
        } else {
            EnableSound16(param);
            DisableSound16();
        }
        break;
    case 0x9A:
        EnableSound16(param);
        break;
    case 0x9B:
        DisableSound16();
        break;
    case 0x9C:
        MoveRule(word);
        break;
    case 0x9E:
        InjectInput(word & 0xFFFFFF, static_cast<std::uint32_t>(CoreClockNow() - c.liTimePlayDiffRec));
        break;
    default:
        break; // 148, 149 and codes outside the table
    }
}

} // namespace qn
