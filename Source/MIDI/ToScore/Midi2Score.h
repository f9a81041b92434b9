// The conversion of MIDI notes back into notation: after the MIDI views
// changed a performance, the notation of the touched measures is written
// again from their MIDI notes (notes, rests, ties and tuplets, voice by
// voice), and the MIDI measures are then made again from that notation, so
// the score stays the master copy.  The spelling of a MIDI pitch in a key
// is the score's (Score/Chunks/PitchSpelling.h).
//
// Durations in notation are counted in units: a whole note is 512, a
// quarter 128, a 128th 4, a breve 1024.  A length is written as one note
// when it is a note value from the 128th to the breve with up to three dots
// (one run of set bits, none below 4): such a length is "writable".
#pragma once

#include <list>
#include <utility>
#include <vector>

namespace qn {

class CMeasure;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CPart;
class CScoreOperator;

// The options of a measure's conversion: automatic voices, stem directions
// and beams by the metre (CMeasure::BeamByMetre) on the finished measure,
// a transposition subtracted from every
// MIDI pitch, and whether a note that is one written value is still tied
// at the beats it crosses off the beat (a syncopation shows the beat).
// The reconversion after MIDI edits uses none of them, but divides at beats
// in a score whose notes a MIDI file's conversion divided so
// (CScore::GetMidiDividesOnBeats, kept in the score file); the conversion
// of a MIDI file into a new score beams by the metre.
struct SCMP
{
    bool autoVoices = false;
    bool autoStemDirections = false;
    bool autoBeams = false;
    int transposition = 0;
    bool divideOnBeats = false;
    // A note the score refuses is left out and the rest is written: the
    // reconversion is not cancelled, and the measures that lost notes are
    // kept for TakeLeftOutMeasures.
    bool keepWhatFits = false;
};

class CMidi2Score
{
public:
    using TiePairs = std::vector<std::pair<CMidiNote*, CMidiNote*>>;

    // --- Reconversion of measures (the MIDI views' entry points).
    // Writes the notation of the MIDI measures again from their notes, as
    // one undoable step of `op`, then makes the MIDI measures again from
    // it.  Null measures and measures without a score twin are left out;
    // nothing at all happens when none is left.  The old notation of every
    // staff is kept aside for the time of the call, so that note
    // appearance, beams and positions carry over on every staff.  A
    // measure of a multi-measure rest that holds notes has the rest's bars
    // those reach made single measures first (the rest before and after
    // them stays), and the measures its notes' chains cross are written too.
    // What is written is checked: when the score refused a note's
    // insertion (and the options do not keep what fits), the open action
    // is cancelled (the caller's
    // enclosing one too, with the MIDI edit that led here), so score and
    // MIDI model are as they were before it, and the result is false (an
    // operator that records nothing cannot take back what was written).
    // The measures are written with the options (the MIDI views give none).
    static bool ReconvertMeasures(const std::vector<CMidiMeasure*>& measures, CScoreOperator* op,
                                  SCMP options = SCMP{});
    // Every measure of a track that has a staff (nothing otherwise).
    static bool ReconvertTrack(CMidiTrack* track, CScoreOperator* op, SCMP options = SCMP{});
    // Every track of a part that has a score part; the first failure ends
    // it with the action cancelled.
    static bool ReconvertPart(CMidiPart* part, CScoreOperator* op);
    // True when the note spans at least one point of the measure's grid,
    // so that its conversion must write a score note.
    static bool WritesNotes(const CMidiNote* note, const CMidiMeasure* midiMeasure);
    // The insertions of score notes the score refused since the last call
    // (the count starts again at 0).
    static int TakeRefusedInsertions();
    // The MIDI systems' numbers (from 0) of the measures that a
    // reconversion keeping what fits wrote with notes left out, since the
    // last call (the list starts again empty), in order.
    static std::vector<int> TakeLeftOutMeasures();
    // For tests: after `count` more insertions of score notes by the
    // conversion, the next one is refused as the score would refuse it
    // (once; -1, the default, refuses none).
    static void RefuseNoteInsertionForTests(int count);
    // Sorts the measures (system, then the higher track first) and adds,
    // in order and without duplicates, the measures of every piece of the
    // note's chain (ties and added notes); a null note only sorts.
    static void AddNotesMeasures(CMidiNote* note, std::vector<CMidiMeasure*>& measures);

    // --- One measure.
    // Writes the MIDI measure's notes into the emptied score measure, voice
    // by voice (notes of a voice outside 0..3 in voice 0), sets its key,
    // shows it when it got a note and hides it otherwise; the tie pairs of
    // notes cut at the barline are collected by TieNotes.  The measure.
    static CMeasure* ConvertMeasure(CMidiMeasure* midiMeasure, CMeasure* scoreMeasure, CScoreOperator* op,
                                    SCMP options, TiePairs& ties);
    // Adds the pairs of tied notes of the measure whose score notes must be
    // tied after the reconversion (each pair once).
    static void TieNotes(CMidiMeasure* midiMeasure, CScoreOperator* op, TiePairs& ties);
    // Ties the score notes written for each pair (measures outside the part
    // give their neighbour inside it).
    static void CreatePostponedTies(CScoreOperator* op, TiePairs ties, CPart* part);
    // Links the MIDI notes of the measure to the notes of the same pitch,
    // voice and time in the copy of their old notation (unlinked otherwise).
    static void ReassociateMIDICorrespondences(CMidiMeasure* midiMeasure, CMeasure* copyMeasure);
    // The score notes written for the MIDI note take the appearance of the
    // old score note it is linked to, and its velocity.
    static void ConvertNoteProperties(CMidiNote* note, CScoreOperator* op);

    // --- One voice.
    // Writes one voice (`events`: its note-ons and note-offs in display-time
    // order) into the score measure: notes, ties, tuplets and the rests in
    // the gaps.  The measure.
    static CMeasure* ConvertVoice(std::list<CMidiTrackEvent*> events, CMidiMeasure* midiMeasure,
                                  CMeasure* scoreMeasure, CScoreOperator* op, int voice, SCMP options);
    // One note as one or more tied notes at its time; records its first and
    // last written note and carries its old appearance over.  With
    // `divideOnBeats` a written value is split at beats too.
    static void ConvertNote(CMidiNote* note, CMidiMeasure* midiMeasure, CMeasure* scoreMeasure,
                            CScoreOperator* op, int voice, int transposition, const std::list<int>* divisionTimes,
                            bool divideOnBeats = false);
    // A span of `duration` units from `start`, split at beats of `beat`
    // units (and at the division times), as tied notes; the first and last
    // note written (null when none).
    static void DivideOnBeatsInsertNoteToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                 CMidiMeasure* midiMeasure, int pitch, int start, int duration,
                                                 int beat, int voice, CNoteBaseChunk*& first,
                                                 CNoteBaseChunk*& last, const std::list<int>* divisionTimes);
    // The same span split only at the division times inside it.
    static void DivideOnDivTimesInsertNoteToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                    CMidiMeasure* midiMeasure, int pitch, int start, int duration,
                                                    int beat, int voice, CNoteBaseChunk*& first,
                                                    CNoteBaseChunk*& last, const std::list<int>* divisionTimes);
    // The same for rests (never tied).
    static void DivideOnBeatsInsertRestToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                 CMidiMeasure* midiMeasure, int start, int duration, int beat,
                                                 int voice, const std::list<int>* divisionTimes);
    static void DivideOnDivTimesInsertRestToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                    CMidiMeasure* midiMeasure, int start, int duration, int beat,
                                                    int voice, const std::list<int>* divisionTimes);
    // True when the units are one note value (128th to breve) with 0 to 3 dots.
    static bool IsWritable(long long units);
    // The note of a note-on event, and the note whose end a note-off is
    // (null for any other event).
    static CMidiNote* NoteOf(CMidiTrackEvent* event);
    static CMidiNote* EndOwnerOf(CMidiTrackEvent* event);
};

} // namespace qn
