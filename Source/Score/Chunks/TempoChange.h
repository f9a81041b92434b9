// The tempo changes of a score: metronome marks ('temk'), tempo words
// ('temp') and rubato marks ('temr').  The score-to-MIDI conversion and the
// MIDI editors read and edit them only through ITempoChange; each has a
// MIDI tempo event as its twin.
//
// Tempo changes are measure chunks that implement qn::ITempoChange
// (TempoChange.h: quarter notes per minute, the time in the measure, the
// undoable tempo and time edits of the MIDI side; the qn::CMidiTempo twin
// is the MIDI side's, MIDI/Model/MidiTempo.h):
// metronome marks (TempoMarkChunk.h, 'temk': a beat unit with dots and a
// value, unit and dots kept in range from any byte), tempo words
// (TempoSymbolChunk.h, 'temp': a simple symbol whose kinds table gives word,
// length, command and the setting of a new word's tempo; 0 is the score's
// default tempo) and rubato marks (TempoRubatoChunk.h, 'temr': a per mille
// that bends the latest tempo mark or word strictly before it in its part,
// those of ossia staves left out as the ossia is not played; a base tempo of 0
// or less is never divided by). Their atoms are in
// Score/Operations/TempoOperations.h: a deletion records the chunk's data,
// place and visibility before it, so undo rebuilds the whole chunk.
// qn::CSystemManager::UpdateBeginningTempo carries the latest tempo of each
// system into the beginning tempo of the next.
#pragma once

#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/NoteValues.h"

namespace qn {

class CMeasure;
class CMeasureChunk;
class CScoreOperator;

class ITempoChange
{
public:
    virtual ~ITempoChange() = default;

    // Quarter notes per minute.
    virtual int GetBPM() const = 0;
    // Undoable: the tempo that gives `bpm` quarter notes per minute.
    virtual void OpSetBPM(CScoreOperator* op, long bpm) = 0;
    // The time in the measure that the change's place stands for.
    virtual int GetMidiTimePos() const = 0;
    // Undoable move of the change to the time in the score system of the
    // MIDI system (by its index among its part's systems; kOwnMidiSystem
    // keeps the measure): a MIDI edit moved its twin.
    virtual void OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos) = 0;
};

// Quarters per minute for a tempo of `value` beats of the dotted note
// value: value x T(note value, dots) / T(quarter), truncated.  A note value
// outside 1 to 9 counts as a quarter.
int TempoBPM(ENF_DURATION noteValue, int dots, int value);
// The inverse: beats of the dotted note value per minute for `bpm`
// quarters, truncated, computed in 64 bits and kept within 0 to 65535 (the
// width the score file gives a tempo).
int TempoValueForBPM(ENF_DURATION noteValue, int dots, long bpm);

// The chunk as a tempo change: a tempo mark, tempo word or rubato mark;
// null for any other chunk.
ITempoChange* AsTempoChange(CMeasureChunk* chunk);
const ITempoChange* AsTempoChange(const CMeasureChunk* chunk);

// A chunk of a measure whose twin lies in another MIDI system than the
// one given (its index in the part; kOwnMidiSystem: none) taken, undoably,
// to the measure of its staff whose twin lies there; the chunk's measure
// then, or null when it has none or the staff has no measure there (none,
// or a system that plays a repeat of another).
CMeasure* TakeChunkToMidiSystem(CMeasureChunk* chunk, CScoreOperator* op, int midiSystem);

// The shared body of the tempo changes' moves from a MIDI edit: nothing
// without a measure.  A chunk whose measure's twin lies in another MIDI
// system moves first to the measure of its staff in the score system of
// that MIDI system (nothing when there is none); then to the position of
// the time, or the one CanBeMovedTo proposes.
void MoveTempoChangeToMidiTime(CMeasureChunk* chunk, CScoreOperator* op, int midiSystem, unsigned timePos);

// The editor's question for tempo marks and words: any chunk for the
// option, selection and "select all"; deletion with no tool, "a tempo" or
// a tempo tool from the first to `lastCommand`; insertion of any symbol
// with no tool.
bool TempoToolAccepts(unsigned mode, unsigned command, unsigned flags, unsigned lastCommand);

// After a change of its tempo: the twin takes the new tempo and time.
void UpdateMidiTempoTwin(CMeasureChunk* chunk);

} // namespace qn
