// What the score model asks of its MIDI twin while it is edited: each call
// says what changed in the notation (a part, staff, system or measure that
// came, a signature, a note, a tie, a chunk that entered or left its
// measure), and the twin converts what it touched at once, as the score's
// own set-up goes on.  The twin lies above the score, so the twin installs
// the link; without one (a score with no twin) every call does nothing and
// the notes count as followed.  Each call does nothing for score objects
// whose twins are not there.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Structure/StaffInstrument.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qn {

class CChunk;
class CDurationChunk;
class CMeasure;
class CMeasureChunk;
class CMidiChunk;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CNoteChunk;
class CPart;
class CQuillatone4Doc;
class CScore;
class CScoreObject;
class CScoreOperator;
class CStaff;
class CStemChunk;
class CSystem;
class CVerticalEventChunk;
class IControlChange;

// Where the twin of a measure stands: whether there is one, whether it is
// in a system, and that system's start and base measure length (ticks).
struct TwinSystemSpan
{
    bool twin = false;
    bool inSystem = false;
    long long start = 0;
    long long length = 0;
};

class IScoreTwinLink
{
public:
    virtual ~IScoreTwinLink() = default;

    // False while MIDI edits are written back into notation: the twin then
    // leaves notes and ties alone.
    virtual bool FollowsNotes() const = 0;

    // Structure that came into the score: its twin is made and converted.
    virtual void ConvertPart(CScore* score, CPart* part) = 0;
    virtual void ConvertStaff(CPart* part, CStaff* staff) = 0;
    virtual void ConvertSystem(CPart* part, CSystem* system) = 0;
    virtual void ConvertMeasure(CMeasure* measure, CSystem* system) = 0;
    // The drum patterns or the drum part changed: the automatic drum track follows.
    virtual void ConvertDrumTrack(CScore* score) = 0;
    // The system is whole again (its staves got their measures one by one):
    // the tempo's followers from it on are set up again.
    virtual void MarkTempoFollowers(CSystem* system) = 0;
    // The system left its part: its twin goes, and the tempo's followers
    // after it are set up again.
    virtual void RemoveSystem(CSystem* system) = 0;
    // Two measures exchanged their places (their staves, and their systems
    // too).
    virtual void ConvertExchangedMeasures(CMeasure* first, CMeasure* second) = 0;

    // Signatures: the systems' twins take their time signatures (each part
    // works its measures again once); the key of the measure's signature.
    virtual void ConvertSystemSignatures(const std::vector<CSystem*>& systems) = 0;
    virtual void ConvertKeySignature(CMeasure* measure) = 0;

    // Notes: one made on a stem, one that left it; the arpeggio of a stem's
    // or an event's chord takes its notes again; the spanning symbols over
    // a measure follow a note or event that came or went.
    virtual void ConvertCreatedNote(CDurationChunk* stem, CNoteBaseChunk* note) = 0;
    virtual void ConvertNoteLeftStem(CDurationChunk* stem) = 0;
    virtual void ReassociateArpeggio(const CDurationChunk* stem) = 0;
    virtual void ReassociateArpeggio(const CVerticalEventChunk* event) = 0;
    virtual void ReassociateSpanningSymbols(const CMeasure* measure) = 0;
    // An event entered the measure: its notes without twins get them; an
    // event leaves its measure: its notes' twins leave theirs.
    virtual void ConvertEventNotes(CVerticalEventChunk* event, CMeasure* measure) = 0;
    virtual void RemoveEventNotes(CVerticalEventChunk* event) = 0;
    virtual void ConvertTie(CNoteChunk* first, CNoteChunk* second) = 0;
    virtual void RemoveTie(CNoteChunk* note) = 0;

    // Chunks of a measure: one entered or leaves the measure; the values of
    // a MIDI message chunk changed; a tempo change's tempo or time changed;
    // the first lyric line of an event changed (false when the measure has
    // no twin).
    virtual void ChunkEnteredMeasure(CMeasureChunk* chunk, CMeasure* measure) = 0;
    virtual void ChunkLeavesMeasure(CMeasureChunk* chunk, CMeasure* measure, bool destroy) = 0;
    virtual void ConvertMidiChunk(CChunk* chunk, CMeasure* measure) = 0;
    virtual void ConvertTempo(CMeasureChunk* chunk) = 0;
    virtual bool ConvertLyric(CVerticalEventChunk* event, CMeasure* measure) = 0;
    // A controller-bearing chunk: its twins go (deleted when asked); its
    // control events into the twin of the measure.
    virtual void RemoveControllers(CChunk* chunk, bool destroy) = 0;
    virtual void ConvertController(IControlChange* change, CMeasure* measure) = 0;

    // Marks: the measure's twin is marked to play again (with its note
    // groups when asked), set up when the twin next recalculates; false
    // when the measure has no twin.
    virtual bool MarkMeasure(const CMeasure* measure, bool withGroups) = 0;
    // The tempo measure of the system's twin (its length changed).
    virtual void MarkSystemTempo(const CSystem* system) = 0;
    // The note group a symbol has as its twin, all of it; false without one.
    virtual bool MarkGroup(const CScoreObject* symbol) = 0;
    // Recalculations at once: the measure's twin (all of it when its voices
    // changed, else what was marked), the staff's track, the groups of a
    // note's twin.
    virtual void RecalculateMeasure(const CMeasure* measure, bool voicesChanged) = 0;
    virtual void RecalculateStaff(const CStaff* staff) = 0;
    virtual void RecalculateNoteGroups(const CNoteBaseChunk* note) = 0;
    // The part of the staff's track performs the measures marked so far.
    virtual void RecalculateMarkedMeasures(const CStaff* staff) = 0;
    // Runs the step (an edit of many changes in one action, a paste) with
    // the measures it marks performed once at its end: the twin plays what
    // the notation gives after it, not what a state passed on the way gave a
    // note whose notation tells no pitch (which keeps what it played).
    virtual void RunWithMarksHeld(CScore* score, const std::function<void()>& step) = 0;
    // The same held from one call to its partner, innermost first: what a
    // recorded pair of atoms does around the atoms of such a step, so that
    // its redo performs them as the step did (COpTwinMarksHold).  A release
    // without a hold does nothing.
    virtual void HoldMarks(CScore* score) = 0;
    virtual void ReleaseMarks() = 0;

    // What the twins of measures and systems keep of their score objects:
    // a measure that repeats the last one; a measure emptied (undoably); a
    // system's lock to its time signature.
    virtual void SetRepeatLastMeasure(const CMeasure* measure, bool repeat) = 0;
    virtual void RemoveMeasureEvents(const CMeasure* measure, CScoreOperator* op) = 0;
    virtual void SetLockToTimeSignature(const CSystem* system, bool lock) = 0;
    // A system's multi-measure rest count: the twin reads the system's
    // length from its measures' times, set up for the new count first.
    virtual void SetMultiRest(CSystem* system, int count) = 0;
    // The events of the system's tempo track that are the model's own (no
    // conversion of the score makes them) go (undoably).
    virtual void RemoveTempoTrackOwnEvents(const CSystem* system, CScoreOperator* op) = 0;
    // A staff that leaves its part: its track leaves the part's twin.
    virtual void RemoveStaffTrack(const CStaff* staff) = 0;

    // The pitch a note's twin plays, or -1 without a twin; the pitch given
    // back to a note made again (its twin takes it, the note stores it and
    // the twin's measure plays again with its groups).
    virtual int TwinPitch(const CNoteBaseChunk* note) const = 0;
    virtual void RestoreTwinPitch(CNoteBaseChunk* note, int pitch) = 0;

    // The note's twin sounds for half its length (nothing without a twin).
    virtual void PlayNote(const CNoteBaseChunk* note) = 0;

    // Whether the document's MIDI model is playing.
    virtual bool IsPlaying(CQuillatone4Doc* document) const = 0;

    // ---- The note groups of the score's symbols ----
    // A symbol that changes how its notes play (a slur, a trill line, a
    // dynamic span, a glissando, a two-note tremolo, a tempo line, an
    // arpeggio) has a
    // note group as its twin, made with it: the group holds the twins of
    // the symbol's notes and performs the symbol on them.  Each call does
    // nothing for a symbol without a group.
    enum class GroupKind
    {
        kSlur,
        kTrill,
        kCrescendo,
        kGlissando,
        kAltTremolo,
        kAccelerando,
        kArpeggio
    };
    // The symbol's group of the kind, made and linked as its twin (the
    // symbol deletes it with itself).
    virtual void MakeGroup(CScoreObject* symbol, GroupKind kind) = 0;
    // The twins of the stem's notes join (leave) the group, and the group
    // marks the twin of the stem's measure.
    virtual void GroupTakesStem(const CScoreObject* symbol, const CStemChunk* stem, bool joins) = 0;
    // The same for the notes of the event's voices and the event's measure.
    virtual void GroupTakesEvent(const CScoreObject* symbol, const CVerticalEventChunk* event, bool joins) = 0;
    // The note's twin joins (leaves) the group; a note without a twin
    // leaves as none (a figure made of all its notes then drops what it
    // added), and joins as nothing.
    virtual void GroupInsertNote(const CScoreObject* symbol, const CNoteBaseChunk* note) = 0;
    virtual void GroupRemoveNote(const CScoreObject* symbol, const CNoteBaseChunk* note) = 0;
    // The group lets go of all its notes.
    virtual void GroupRemoveAllNotes(const CScoreObject* symbol) = 0;
    // The group marks the twin of the measure (none without one).
    virtual void MarkGroupMeasure(const CScoreObject* symbol, const CMeasure* measure) = 0;
    // The group is registered where its notes lie, and nowhere else.
    virtual void ReassociateGroup(const CScoreObject* symbol) = 0;
    // The groups of the stem's articulation marks are made again from its
    // marks, and the twin of its measure plays again at once.
    virtual void MakeArticulationGroups(CStemChunk* stem) = 0;

    // --- Where the twins stand, in score terms, for the editing tools and
    // the MIDI edits written back into the score.

    // The system the measure's twin stands in.
    virtual TwinSystemSpan SystemSpanOfTwin(const CMeasure* measure) const = 0;
    // The index of the system the measure's twin stands in among its MIDI
    // part's systems: kNoTwin without a twin, -1 when the twin stands in
    // none.
    static constexpr int kNoTwin = -2;
    virtual int TwinSystemIndex(const CMeasure* measure) const = 0;
    // How long the system's twin plays once (ticks; 0 without a twin).
    virtual long TwinSystemDuration(const CSystem* system) const = 0;
    // Where each MIDI twin of a MIDI message chunk stands among its
    // measure's events (a controller has one twin for each time it plays):
    // the identifier of the event before it, 0 for none; and the twins put
    // back after those events, as many as both have (the undo of a move).
    virtual std::vector<uint32_t> TwinPlaces(const CMidiChunk* chunk) const = 0;
    virtual void RestoreTwinPlaces(CMidiChunk* chunk, const std::vector<uint32_t>& places) = 0;

    // The score's own twin.  A score being destroyed lets its twins go
    // first (the model of the score and those of its parts), so that its
    // objects leave without converting or recalculating anything.
    virtual void UnlinkScoreTwins(const CScore* score) = 0;
    // The part that leaves the score: its twin leaves the model, the
    // default tempo moving to the part that is first then.
    virtual void RemovePartTwin(CPart* part) = 0;
    // The score's default tempo changed: the twin starts at it at once and
    // plays again at the next recalculation.
    virtual void DefaultTempoChanged(const CScore* score) = 0;
    // The left and right device volumes of the slot as the score's twin
    // holds them (the console sets them); false, with nothing given,
    // without a twin.
    virtual bool TwinVolumes(const CScore* score, int slot, int& left, int& right) const = 0;
    // The first pan and volume controllers of the drum part's automatic
    // drum track, as 7-bit values; each left as given without one.
    virtual void TwinDrumMix(const CPart* drumPart, uint32_t& pan, uint32_t& volume) const = 0;

    // ---- The staves' instruments ----
    // Each voice of a staff plays on an instrument of the twin's side, kept
    // there with the staff it plays (MIDI/Twin/StaffInstruments.h); the
    // staff reads and writes it in the terms of its record.  The
    // instruments of a document belong to its list; a staff outside a
    // document owns free-standing ones.  Without a twin side a staff has
    // none and saves the default record.
    // Whether the staff's voice has its instrument: made on first use; as
    // it stands, none made.
    virtual bool MakeVoiceInstrument(CStaff* staff, int voice) = 0;
    virtual bool HasVoiceInstrument(const CStaff* staff, int voice) const = 0;
    // The values of the voice's instrument as a staff's record keeps them
    // (the default record without one): made on first use; as it stands.
    virtual CStaffInstrument VoiceInstrumentRecord(CStaff* staff, int voice) = 0;
    virtual CStaffInstrument HeldInstrumentRecord(const CStaff* staff, int voice) const = 0;
    // The staff changed its voice's instrument (made when missing): it
    // takes every value of the record, stays in its list under its
    // identifier, linked to the voice, and the list's solo instrument
    // follows the solo mark.
    virtual void VoiceInstrumentChanged(CStaff* staff, int voice, const CStaffInstrument& values) = 0;
    // The stored program only (CStaffInstrument::kNoProgram: the template's).
    virtual void VoiceProgramChanged(CStaff* staff, int voice, int program) = 0;
    // What a staff's record in a file gave: device, channel and lock; the
    // transposition and program unless they are the template's; with the
    // mix (files that have it), the own volume and pan that are set and the
    // mute and solo marks.
    virtual void VoiceInstrumentLoaded(CStaff* staff, int voice, const CStaffInstrument& loaded, bool withMix) = 0;
    // The instruments of the staff's four voices (made when missing) go to
    // its document's list, which owns them from then on (a loaded staff).
    virtual void AddVoiceInstrumentsToList(CStaff* staff) = 0;
    // The staff is being destroyed: first its instruments forget it and
    // give up their solo marks (an instrument without a staff plays
    // nothing, and the staves that stay would keep silent); last the twin's
    // side lets go of what it kept for the staff (the free-standing
    // instruments go).
    virtual void StaffLeaves(const CStaff* staff) = 0;
    virtual void StaffGone(const CStaff* staff) = 0;
    // The name of a program in a name set (the voice table's numbering of
    // its set); empty without a twin side.
    virtual CString ProgramName(int program, int set) const = 0;
    // Whether the staff has its MIDI track as its twin.
    virtual bool StaffHasTrack(const CStaff* staff) const = 0;

    // ---- The twins of duration chunks, notes, measures and MIDI chunks ----
    // The duration chunk's fermata group: with a fermata and a twin of the
    // chunk's measure, made (or linked to the chunk again) and marked; its
    // measures marked and the group removed, false when the chunk has none;
    // marked, false when the chunk has none.
    virtual void ConvertFermata(CDurationChunk* chunk) = 0;
    virtual bool RemoveFermata(CDurationChunk* chunk) = 0;
    virtual bool MarkFermata(CDurationChunk* chunk) = 0;
    // The chunk's group that sends its notes' velocity as modulation: made
    // (or linked again) and marked when on, else marked and removed.
    virtual void ConvertVelocityAsMod(CDurationChunk* chunk, bool on) = 0;
    // The chunk's articulation groups and fermata are told they are its
    // again; its articulation groups are unlinked and deleted.
    virtual void ReassociateDurationTwins(CDurationChunk* chunk) = 0;
    virtual void RemoveArticulationGroups(CDurationChunk* chunk) = 0;

    // Whether the note has a twin.  A note that goes: its twin is let go of
    // and leaves its measure.  A note that leaves its stem: its twin leaves
    // the twin of the measure, when it stands there.  Both take along what
    // sounds on after the twin only through it.
    virtual bool NoteHasTwin(const CNoteBaseChunk* note) const = 0;
    virtual void UnlinkNoteTwin(CNoteBaseChunk* note) = 0;
    virtual void RemoveNoteTwin(CNoteBaseChunk* note, const CMeasure* measure) = 0;
    // The note's twin plays the pitch (limited to 0 to 127); with `mark`
    // the twin's measure plays again with its groups.
    virtual void SetTwinPitch(CNoteBaseChunk* note, int pitch, bool mark) = 0;
    // The note's twin plays the note's velocity (its release too) and its
    // groups are marked; the twin is recalculated at once; the twin's
    // groups are marked when it has any.
    virtual void SetTwinVelocity(CNoteBaseChunk* note) = 0;
    virtual void RecalculateNoteTwin(CNoteBaseChunk* note) = 0;
    virtual void MarkNoteTwinGroups(CNoteBaseChunk* note) = 0;

    // Whether the measure has a twin; a measure that leaves its staff: its
    // twin is let go of and leaves its track.
    virtual bool MeasureHasTwin(const CMeasure* measure) const = 0;
    virtual void RemoveMeasureTwin(CMeasure* measure) = 0;

    // A MIDI message chunk that goes: a twin that left its measure with it
    // (kept for an undo) goes too.  Its voice changed: its twin plays the
    // instrument of the voice on the chunk's staff.
    virtual void DeleteUnplacedTwin(CMidiChunk* chunk) = 0;
    virtual void TakeVoiceInstrument(CMidiChunk* chunk) = 0;
    // The MIDI event that is the chunk's twin (the view's MIDI edits take
    // it), or null.
    virtual CMidiTrackEvent* EventTwin(const CMidiChunk* chunk) const = 0;
};

// Installs the link (an object that outlives every score: never destroyed), or none.
void SetScoreTwinLink(IScoreTwinLink* link);
// The installed link, or one that does nothing.
IScoreTwinLink& ScoreTwin();

} // namespace qn
