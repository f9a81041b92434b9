// The comes-before orders of the MIDI model beyond the events of one
// measure (MidiModel.h): events of one part, notes by pitch, instruments
// and measures.  Each answers true when the first argument comes first.
#pragma once
// The other orders (MIDI/Model/MidiEventOrder.h: events of a part, notes by pitch, instruments, measures)

namespace qn {

class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

// By system number, then as the events of one measure; a missing event
// comes after any present one.
bool MidiTrackEventComparerSamePart(const CMidiTrackEvent* a, const CMidiTrackEvent* b);
// The lower pitch first; at one pitch as events of one part.
bool MidiNoteByPitchSorter(const CMidiNote* a, const CMidiNote* b);
// Instruments of staves first (by part, staff within the part, voice),
// then the others by device and channel.
bool MidiInstrumentComparer(const CMidiInstrument* a, const CMidiInstrument* b);
// The lower system number first; in one system the higher track first.
bool MidiMeasureComparer(const CMidiMeasure* a, const CMidiMeasure* b);

} // namespace qn
