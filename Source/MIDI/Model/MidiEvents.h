// The MIDI events: the channel events (MidiChannelEvent.h, MidiNote.h,
// MidiControlEvents.h), the system messages (MidiSysExEvents.h) and the
// meta events (MidiMetaEvents.h, MidiTempo.h).
#pragma once

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
