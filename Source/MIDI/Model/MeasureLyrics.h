// The lyrics of a MIDI measure as the karaoke view reads them: one slice
// per sounding position with lyrics, in time order, each holding one
// syllable per lyric line with its start and length in ticks.
#pragma once
// The two repairs after the groups are functions of MIDI/Twin/MidiMeasureRecalculation.cpp and the lyrics
// of a measure a function of MIDI/Model/MeasureLyrics.h, not members of qn::CMidiMeasure.

#include "MIDI/Model/MidiMetaEvents.h"

#include <vector>

namespace qn {

class CMidiMeasure;

using MidiLyricSlice = std::vector<CMidiSyllabe>;

// A measure linked to a score measure reads the lyric lines of the score
// measure's vertical events (each slice as long as the event's shortest
// value, cut at the measure's end; events at or past the end, or without
// lyrics, give none); an unlinked measure reads its lyric events up to the
// first event that is no lyric or lies at or past its end.
std::vector<MidiLyricSlice> GetMeasureLyrics(const CMidiMeasure* measure);

} // namespace qn
