// The conversion of a score into its MIDI twin, whole (a model built again
// from its score) and live (every later score edit converts what it
// touched: the score objects tell the twin link, Score2MidiLink.h, when
// they are inserted, removed or changed, and it calls in here).  Every MIDI object made is linked to the score object it
// comes from.  Times: a score time t (43008 a quarter) is t x division /
// 43008 ticks, truncated toward zero; event times are offsets from the
// start of their MIDI measure.
#pragma once

#include <vector>

#include "Score/Chunks/NoteValues.h"

#include <vector>

namespace qn {

class CChunk;
class CDurationChunk;
class CLongChunk;
class CLongChunkData;
class CMeasure;
class CMidi;
class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiKeyPressure;
class CMidiLyricText;
class CMidiMeasure;
class CMidiNote;
class CMidiNoteGroup;
class CMidiPart;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSystem;
class CMidiTempo;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CNoteChunk;
class CPart;
class CScore;
class CStaff;
class CSystem;
class CVerticalEventChunk;
class IControlChange;
class ITempoChange;

class CScore2Midi
{
public:
    CScore2Midi() { m_bOn = true; }

    // The conversion switch: while it is off (the reconversion of MIDI
    // edits into notation), notes and ties are not converted; the other
    // symbols are.  Holds it off for one scope.
    static bool IsOn() { return m_bOn; }
    static void SetOn(bool on) { m_bOn = on; }
    class SwitchedOff
    {
    public:
        SwitchedOff() : m_bWas(m_bOn) { m_bOn = false; }
        ~SwitchedOff() { m_bOn = m_bWas; }
        SwitchedOff(const SwitchedOff&) = delete;
        SwitchedOff& operator=(const SwitchedOff&) = delete;

    private:
        bool m_bWas;
    };

    // Whole conversion: the model is cleared and built from the score;
    // false (the model cleared) when the score has no parts, a part has no
    // system manager or a track refuses a measure.
    static bool Convert(CScore* score, CMidi* midi);
    static bool InternalConvertMidi(CScore* score, CMidi* midi);
    static bool InternalConvertPart(CPart* part, CMidiPart* midiPart);
    static bool InternalConvertTrack(CStaff* staff, CMidiTrack* track);
    // The contents of one measure into its existing twin; true.  A track's
    // conversion gives the measure it converted just before (the one before
    // this in the staff), whose key the twin holds already when it goes on.
    static bool InternalConvertMeasure(CMeasure* measure, CMidiMeasure* midiMeasure,
                                       const CMeasure* convertedBefore = nullptr);

    // Live conversion of structure: each makes the twin, links it and
    // converts its content; null when the twin cannot be placed.
    static CMidiPart* ConvertPart(CPart* part, CMidi* midi);
    // The score's drum part gets the automatic drum track when its drum
    // patterns play something; every other part loses its own.
    static void ConvertDrumTrack(CScore* score, CMidi* midi);
    static CMidiTrack* ConvertStaff(CStaff* staff, CMidiPart* midiPart);
    static CMidiSystem* ConvertSystem(CSystem* system, CMidiPart* midiPart);
    static CMidiMeasure* ConvertMeasure(CMeasure* measure, CMidiSystem* midiSystem);
    // Two measures that have just exchanged their places (their staves, and
    // their systems too): their twins exchange tracks and systems with their
    // events, which take the instruments of their new staves and the times
    // of their new systems, and the measures around them play again.
    static void ConvertExchangedMeasures(CMeasure* first, CMeasure* second);
    // Time signature (4/4 without one), multi-measure rest count and lock.
    static void ConvertSignature(CSystem* system, CMidiSystem* midiSystem);
    // The twin of the system takes its time signature again, and the
    // part's measures from the system before it on are recalculated (a new
    // metre moves all that follow).
    static void ConvertSystemSignature(CSystem* system);
    // The same for systems that took one signature together: each twin
    // takes it, then each part works its measures again once.
    static void ConvertSystemSignatures(const std::vector<CSystem*>& systems);
    // The key of the measure's key signature (flats negative) marked in
    // the twin's system where it changes the key in force; a mark of the
    // system that repeats that key, or that no key signature asks for,
    // goes.  Nothing is looked up when the signature goes on from
    // `convertedBefore` (the measure before it, converted just before) into
    // a twin without marks.
    static void ConvertKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure,
                                    const CMeasure* convertedBefore = nullptr);
    // The same for a recalculated measure, and for the measure after it in
    // its track (whose mark may now repeat the key, or be needed).
    static void UpdateKeySignatures(CMidiMeasure* midiMeasure);

    // One score note into the given twin, or into a new one in the measure;
    // the note (the given one untouched while the switch is off), null
    // without note or measure.
    static CMidiNote* ConvertNote(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, CMidiNote* midiNote);
    // Again from its score note; the note unchanged without partner or measure.
    static CMidiNote* ConvertNote(CMidiNote* midiNote);
    // The pitch alone of a linked note.
    static void ConvertNotePitch(CMidiNote* midiNote);
    // A note just made on a stem gets its twin, the arpeggio of its chord
    // and the spanning symbols over its measure take it and the measure
    // plays again; a note that left a stem leaves them and the measure
    // plays again.
    static void ConvertCreatedNote(CDurationChunk* stem, CNoteBaseChunk* note);
    static void ConvertNoteLeftStem(CDurationChunk* stem);
    // The arpeggio of the stem's event takes the notes of its chord again
    // (one joined or left it, or moved into or out of its range); its
    // measures are marked to play again.
    static void ReassociateArpeggio(const CDurationChunk* stem);
    // The same for the arpeggio of an event (one whose stem moved away).
    static void ReassociateArpeggio(const CVerticalEventChunk* event);
    // The notes of an event's stems that have no twin yet (an event that
    // entered the measure); the groups of its marks, its arpeggio and the
    // spanning symbols over the measure take the new twins.
    static void ConvertEventNotes(CVerticalEventChunk* event, CMidiMeasure* midiMeasure);
    // The twins of the notes of an event's stems leave their measures.
    static void RemoveEventNotes(CVerticalEventChunk* event);
    // The spanning symbols over the measure follow a note or event that
    // came or went: their stems and twins as the whole conversion links them.
    static void ReassociateSpanningSymbols(const CMeasure* measure);
    // The same for many measures written again, one walk per staff.
    static void ReassociateSpanningSymbols(const std::vector<const CMeasure*>& measures);
    // A tempo of the notation came, went or changed at the time: the
    // tempo groups from the system that holds it on (as below) are marked
    // for recalculation, and the measures of the rubato marks after it,
    // which bend it, for their set-up.
    static void MarkTempoFollowers(CMidi* midi, long fromTime);
    // The tempo in force changed somewhere in the system: every group that
    // plays from the tempo in force at its place and starts in that system
    // or a later one of its part (the fermatas, the tempo lines by their
    // first note) is marked for recalculation, `changed` left out.  Which
    // groups follow hangs only on where they stand, never on the tempo
    // events there are now, so that an edit and its undo mark the same.
    static void MarkTempoGroupsFrom(const CMidiSystem* from, const CMidiNoteGroup* changed = nullptr);

    // One chunk of a measure by its type code; `event` is its existing
    // twin.  The MIDI event made or updated, or null.
    static CMidiTrackEvent* ConvertScoreChunk(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    // A linked event again from its score partner.
    static CMidiTrackEvent* ConvertScoreChunk(CMidiTrackEvent* event);
    // The MIDI group of a spanning symbol is made or reconnected.
    static void ConvertLongChunk(CLongChunkData* data, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    static void ConvertLongChunk(CLongChunk* piece, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    // The twins of a controller-bearing chunk that leaves its measure go
    // (deleted when asked).
    static void RemoveScoreChunk(CChunk* chunk, bool deleteAfter);
    // The control events of a controller-bearing chunk.  A chunk with more
    // events than twins gets the missing twins; surplus twins go.
    static CMidiControlEvent* ConvertController(IControlChange* change, CMidiMeasure* midiMeasure,
                                                CMidiControlEvent* event);
    static CMidiTrackEvent* ConvertProgramChange(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    static CMidiTrackEvent* ConvertPitchBend(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    static CMidiTrackEvent* ConvertChannelPressure(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    static CMidiTrackEvent* ConvertKeyPressure(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    // A meta or system message chunk: its event (made by the factory of
    // the score's MIDI edits for its meta type or kind) with its bytes.
    static CMidiTrackEvent* ConvertMetaEvent(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);
    static CMidiTrackEvent* ConvertSysExEvent(CChunk* chunk, CMidiMeasure* midiMeasure, CMidiTrackEvent* event);

    // Links (unlinks) the MIDI notes of a tie.
    static void ConvertTie(CNoteChunk* first, CNoteChunk* second);
    static void RemoveTie(CNoteChunk* note);

    // A tempo mark into the given twin, the one linked to it or a new one.
    static CMidiTempo* ConvertTempo(ITempoChange* change, CMidiMeasure* midiMeasure, CMidiTempo* tempo);
    static CMidiTempo* ConvertTempoEvent(ITempoChange* change, CMidiMeasure* midiMeasure, CMidiTempo* tempo);
    // The tempo event takes the time and tempo of its score tempo change;
    // nothing for an event without one.
    static void ConvertTempo(CMidiTempo* tempo);
    // Creates (in the MIDI measure) or updates the event's lyric twin from
    // its syllable on the line; an empty syllable removes the twin (null).
    static CMidiLyricText* ConvertLyric(CVerticalEventChunk* event, int line, CMidiMeasure* midiMeasure,
                                        CMidiLyricText* current);

    // What the note groups use.
    // Offset (out) and clipped tick duration of a note as ConvertNote
    // computes them.
    static long GetNoteDuration(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, long& offset);
    // The same for a stem or rest: its offset (out) and clipped duration.
    static long GetMidiDuration(const CDurationChunk* chunk, const CMidiMeasure* midiMeasure, long& offset);
    // The offset and duration as display time and display duration.
    static void AdjustNoteDisplayDuration(CNoteBaseChunk* note, CMidiMeasure* midiMeasure, long& time,
                                         long& duration);
    // The second note starts exactly where the first ends (in its measure,
    // or at 0 of the next measure when the first reaches its measure end).
    static bool AreNotesSequential(const CMidiNote* first, const CMidiNote* second);
    static bool AreNotesSequential(long time1, const CMidiMeasure* measure1, long time2,
                                   const CMidiMeasure* measure2);
    // Ticks of a score time in the measure's model (truncated toward 0).
    static long ScoreTimeToTicks(long long scoreTime, const CMidiMeasure* midiMeasure);

    // Beats of a quarter per minute for a tempo of `value` beats of the
    // dotted note value: value x T(note value, dots) / T(quarter), truncated.
    // A note value outside 1 to 9 counts as a quarter.
    static int GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value);
    // The inverse: beats of the dotted note value per minute for `bpm`
    // quarters, truncated, computed in 64 bits and kept within 0 to 65535
    // (the width the score file gives a tempo).
    static int GetScoreTempoFromBPM(ENF_DURATION noteValue, int dots, long bpm);

private:
    // The twins of two measures that exchanged their places, both on staves
    // with tracks, exchange theirs.
    static void ExchangeTwins(CMeasure* first, CMeasure* second);
    // The measure's twin leaves its track, deleted, with the twins its
    // chunks keep in the measures of the system.
    static void RemoveMeasureTwin(CMeasure* measure);
    // The twins the measure's chunks keep in the measures of their system
    // (a tempo in its tempo measure) go to the system of the measure's twin.
    static void FollowSystemEvents(CMeasure* measure, CMidiMeasure* twin);

    static bool m_bOn;
};

} // namespace qn
