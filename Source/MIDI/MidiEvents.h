// The MIDI events: the channel events (MidiChannelEvent.h, MidiNote.h,
// MidiControlEvents.h), the system messages (MidiSysExEvents.h) and the
// meta events (MidiMetaEvents.h, MidiTempo.h).
#pragma once

#include "MIDI/MidiControlEvents.h"
#include "MIDI/MidiMetaEvents.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiSysExEvents.h"
#include "MIDI/MidiTempo.h"
