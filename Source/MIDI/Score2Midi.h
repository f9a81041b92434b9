// The conversion of a score into its MIDI twin.  So far the least of it:
// the tempo arithmetic the score needs, and the calls with which chunks
// keep their twins in step, which convert nothing yet.
#pragma once

#include "Score/Chunks/NoteValues.h"

namespace qn {

class CChunk;
class CMidiLyricText;
class CMidiMeasure;
class CMidiTempo;
class CVerticalEventChunk;
class CNoteChunk;

class CScore2Midi
{
public:
    // Beats of a quarter per minute for a tempo of `value` beats of the
    // dotted note value: value x T(note value, dots) / T(quarter), truncated.
    // A note value outside 1 to 9 counts as a quarter.
    static int GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value);
    // The inverse: beats of the dotted note value per minute for `bpm`
    // quarters, truncated, computed in 64 bits and kept within 0 to 65535
    // (the width the score file gives a tempo).
    static int GetScoreTempoFromBPM(ENF_DURATION noteValue, int dots, long bpm);
    // The tempo event takes the time and tempo of its score tempo change;
    // nothing for an event without one.
    static void ConvertTempo(CMidiTempo* tempo);

    // The twin of a chunk put into a measure that has a twin, and its
    // removal when the chunk leaves.
    static void ConvertScoreChunk(CChunk*, CMidiMeasure*, void*) {}
    static void RemoveScoreChunk(CChunk*, bool) {}
    // The control events of a chunk that drives controllers (a pedal step
    // or its visiting copy) in the MIDI measure.
    static void ConvertController(CChunk*, CMidiMeasure*, void*) {}
    // The twin of a new note.
    static void ConvertNote(CNoteChunk*, CMidiMeasure*, void*) {}
    // Links (unlinks) the MIDI notes of a tie.
    static void ConvertTie(CNoteChunk*, CNoteChunk*) {}
    static void RemoveTie(CNoteChunk*) {}
    // Creates (in the MIDI measure) or updates the event's lyric twin from
    // its syllable on the line; the twin, or `current` without a measure.
    static CMidiLyricText* ConvertLyric(CVerticalEventChunk* event, int line, CMidiMeasure* midiMeasure,
                                        CMidiLyricText* current);
};

} // namespace qn
