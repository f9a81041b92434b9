// A MIDI instrument: a program on a channel of an output device, with its
// own volume, pan, transposition, mute and solo.  An instrument of a
// staff's voice takes its program, transposition, percussion mark and name
// from the staff's voice template while it holds the special values 255
// (program) and 100 (transposition).  The events that play on it keep its
// counts; the list gives it device and channel through the playback
// engine's instrument manager.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Structure/StaffInstrument.h"

#include <cstdint>

namespace qn {

class CInstrumentList;
class CMidi;
class CMidiTrack;
class CScoreOperator;
class CStaff;
struct tagVoice;

// Instruments and the document's instrument list (MIDI/Model/MidiInstrument.h,
// MIDI/Model/InstrumentList.h: values that follow the staff's voice template, mute and solo (an
// instrument whose staff leaves the score gives up the list's solo, CMidiInstrument::LeaveScoreStaff),
// the assignment through the instrument manager, the percussion instrument, the device state sent to
// the playback engine) - the two-sided link between a score object and its MIDI twin and the bases of
// the MIDI objects (MIDI/Model/ScoreSyncObject.h; a score being destroyed has its twin let go of every
// link but its note groups' first, CMidi::UnlinkScore, so that nothing converts or recalculates on its
// way out; each symbol frees the note group it owns), the MIDI file byte buffer
// (MIDI/Files/MidiFileHelper.h) - the conversion of the score into its MIDI twin
// (MIDI/Twin/Score2Midi.h: qn::CScore2Midi, whole when a document links its model to its score, live
// from the score objects' insertions and removals of parts, staves, systems, measures, events, notes,
// ties, controllers, MIDI chunks, tempo marks and lyrics (a tempo that comes, goes or changes marks
// the fermatas and tempo lines that start from its system on, CScore2Midi::MarkTempoGroupsFrom, by
// where they stand and never by the tempo events there are, and sets up again the measures of the
// rubato marks after it, which bend it, as does a system once an insertion gives every staff its
// measure or a removal takes it out, CSystemManager::InsertNewSystem and RemoveEmptySystem, since a
// rubato set up meanwhile looked for its base along staves broken there; notes made on notation and
// tablature stems alike; a note joining, leaving or leaving the range of an arpeggiated chord spreads
// it again; a note or event that comes into or leaves a measure has the spanning symbols over that
// measure collect their stems and link their twins to the notes again, as the whole conversion does,
// and its stems' articulation marks, fermatas and velocities as modulation take its notes' new twins;
// a tie removed plays the chain before it again; a tie made (or given back by an undo) removes what
// the groups laid out after its first note while it was untied (a tenuto's continuation over the
// barline), which would sound on alone beside the tied note; a measure whose accidentals are set up
// again plays again the later measures its tied chains reach, which sound as the chain's first note; a
// note converted to a new pitch (an octave line over it) gives it to the notes tied on from it in
// other measures, which are tied on to it again; a note its chain's first note no longer reaches
// (shortened, or moved into another voice) plays on its own voice's instrument at once; an event that
// loses its dynamic mark plays its measure again; a spanning symbol on a playing staff takes its
// measures when its second end is placed, so that its redo plays at once; a note whose clef tells no
// pitch plays its twin's pitch, changed and given back by recorded steps; a part whose first system
// goes keeps the default tempo and its metre at the start of the new first system; a new default tempo
// of the score is played at once; the tempo marks of one moment keep the score's order when one of
// them changes (the one the score writes last plays); a staff's track is named by its staff only,
// never by a name event converted into it; the tempo track's name event (the model's own) leads the
// tempi of its moment; it and the tempo track's other own meta events (a key, a marker, a text) are
// taken out of a system the score removes as recorded edits, so that the undo gives them back,
// CMidiSystem::OpRemoveTempoTrackOwnEvents; a time signature that systems take plays
// again the part's measures from the system before the first of them on, once for all of them,
// CScore2Midi::ConvertSystemSignatures; a measure made between two others of its track plays both
// again, so that a chain tied from the one before into the one after is laid out as a fresh conversion
// lays it; two measures of a system that exchange their staves (a relinking) take their twins, events
// and identifiers along to the tracks of their new staves, where the events take those staves'
// instruments, CScore2Midi::ConvertExchangedMeasures; a system locked to its time signature or freed
// from it plays at its new length at once, and the tracks end where the last system ends now,
// CMidiSystem::SetLockToTimeSignature; a system played as long as its content that an edit makes
// shorter or longer moves the later systems and the tracks' ends in the recalculation, also when the
// measure that sets the new length has no twin (an ossia's: CSystem::UpdateFullTime marks the system's
// tempo measure), and before the marks are expanded, so that the groups of the systems that moved are
// performed in the same run from the new starts; a removed measure leaves its system's slot before its
// track's end of track is placed again, so the end never goes with the measure); its switch held off
// for a scope by CScore2Midi::SwitchedOff) - the dirty measures of a part recalculated together in
// playing order (MIDI/Twin/MidiRecalculator.h: qn::CMidiRecalculator, a vector kept sorted while
// measures are marked in order, those marked out of order sorted in once when the list is next needed,
// and a membership set; the groups of the measures where the tie chains reaching into a recalculated
// measure begin run again with its own, in playing order, since they give the whole chain its loudness
// (those measures are set up again first, without passing their marks on, so that a group acts once on
// the notes the score gives); counting the measures it sets up again; a whole conversion holds every
// run back on its thread, CMidiRecalculator::Hold, and sets each measure it marked up once at its end;
// while the live conversion is switched off the runs wait as under a hold (a measure is set up from
// the score only with the conversion on, and its groups would act a second time on notes left as they
// were); an undo defers the runs its notation's atoms ask for, CMidiRecalculator::Deferral, until the
// next atom of the MIDI model (which finds the twin as it would alone, Deferral::Lifted) or its end;
// MIDI/Twin/MidiMeasureRecalculation.cpp: a measure's marks, its events set up again from their score
// twins, its track's playback styles and its groups performed, and the events of one moment that the
// score made put back in the score's order (a chunk's controllers by their index), the events its
// groups added after them by the order of the notes they were added for, so that a model converted
// again, or after an undo, writes the same file; each event's place is looked up once per moment, not
// at every comparison of the sort; within one run a measure whose order changed nothing, and whose
// order reads none but its own events and its score measure, is not ordered again until its change
// count moves, PutEventsInOrder) - the playback styles (MIDI/Model/MidiStyles.h: qn::CStyleSwing and
// qn::CMidiRandomStyle with its generator of 31-bit draws, shared by reference count through the
// styles groups of the model, its parts and their tracks, MIDI/Model/MidiModelStyles.cpp; a swing
// style has a recalculated measure's neighbours recalculated with it) - the automatic drum track
// (MIDI/Twin/MidiDrumTrack.cpp: the score's drum plan laid over a part's systems on the percussion
// instrument, made when the model is linked to its score and when the plan changes; its pan and volume
// at the start follow the percussion instrument's and go on at the start of the new first measure when
// the first goes or another comes before it, and its automatic program change stays through a fill
// while the track plays hits; its name is the program's own, which a rename does not change) - the
// note groups (MIDI/Twin/MidiNoteGroup.h: mutual note and measure membership, the ornament precedence
// (of a note's ornaments the one that starts first acts, then by kind, never by the order the note
// joined them), the notes a group adds and reuses; MIDI/Twin/MidiArticulationGroups.h: accents,
// staccato and tenuto, and the figure ornaments on qn::CMidiFigureGroup: mordents, tremolo, turn;
// MIDI/Twin/MidiTrill.h, a note leaving a trill taking the trill notes of its measure;
// MIDI/Twin/MidiCrescendo.h, hairpins and slurs performing all their measures when one is marked,
// since their ramps and ends run by their first and last notes (so a note leaving a group marks the
// group, and a system whose start time moves marks the groups of its measures); groups of a kind that
// start together acting the further-reaching first, then by their symbols' ids; the tempo lines' ramps
// of tempo events (MIDI/Twin/MidiAccelerando.h; a ramp starts from the tempo in force without the
// line's own events and a fermata's, so that it does not depend on which group ran first; of the
// tempos at that one time a tempo of the score's own counts first, else that of the group acting last
// there, whatever order they stand in; a line is registered in the tempo measures of its notes'
// systems too, so that the lines of a system run together there, in the order of where they begin (the
// start of the first event, a rest too); a line marked marks the fermatas and lines that start from
// its first system on; a note leaving the line takes the line's tempi out of the systems where it
// keeps no note); fermatas and the velocity of chords as modulation, on qn::CMidiDurationChunkGroup,
// registered in their chunk's measure and its system's tempo measure and ordered among themselves by
// their chunks' ids; a fermata that begins where others end writes its held tempo into the one that
// stays at that moment (MIDI/Twin/MidiFermata.h); slurs (MIDI/Twin/MidiSlur.h), glissandi
// (MIDI/Twin/MidiGlissando.h), two-note tremolos (MIDI/Twin/MidiAltTremolo.h: the pair taken in
// playing order each time, no figure when there is no room for a stroke) and arpeggio chains
// (MIDI/Twin/MidiArpeggio.h); after its groups a measure repairs the notes of one voice and pitch they
// left overlapping (each moment put in the order of a fresh conversion first, so that the same note
// stays) and the automatic tempo events at one time, and the tempi of two tempo groups at one moment
// go in the order the groups run, so the one that runs last plays, after the score's tempo marks of
// that moment (a fermata there holds the mark's tempo, whichever of the two was placed first; a
// fermata takes its base as a tempo line does, CMidiFermata::GetTempoInForce, and at a line's step
// adds its own tempo after the step, which stays) (MIDI/Twin/MidiMeasureRecalculation.cpp)) - the
// lyrics of a measure by slices for the karaoke view (MIDI/Model/MeasureLyrics.h) - the spelling of
// MIDI pitches in a key (CPitchSpelling::GetMusicPitch; a key event beyond seven accidentals, which a
// file may carry, is held as the key of the same tonic within seven,
// CMidiMetaKeySignature::WritableKey) - the reconversion of MIDI edits into notation
// (MIDI/ToScore/Midi2Score.h: qn::CMidi2Score; MIDI/ToScore/Midi2ScoreVoices.cpp: one voice of a
// measure as note values with up to three dots on a grid of 128ths, ties, tuplets of the common ratios
// (for notes that start or end off the grid of 128ths; a note on it is written in tied plain values; a
// tuplet's members are the places its notes start on, a chord counting once, a place no note starts on
// a rest, a note shortened in playing its place's value; a tuplet ends in its measure) and rests, a
// span split at the division times inside it or at beats, whole beats the largest writable count
// first; with the option SCMP::divideOnBeats, which only Edit > Convert MIDI to ENF gives
// ReconvertTrack, a written value is split at beats too; MIDI/ToScore/Midi2ScoreMeasures.cpp: measures
// rewritten as one undoable step, each once however often the list names it, with the live conversion
// switched off by a scoped guard (a part's tracks with a staff in one list, since a track written back
// alone has the part recalculated, which would set the others' edited measures up again from their old
// notation), the old notation kept in a clipboard copy for note appearance, beams and positions (one
// copy of all the part's staves when no beam, tie or note joins two of them, else one per staff, which
// drops what joins them; the copy has no time signature: its times are read over the live measure's
// length, and the positions it gives are held within the measure; the events moved back to their
// places walk and re-time their measure once, after the last move), ties made again across measures
// (each measure in the key in force at its system, the keys found in one walk along each track), the
// MIDI measures made again from the notation, and two atoms that make them again after an undo or a
// redo, with the automatic program changes at the track's start in the order of that moment (one that
// the undo of the edit before the reconversion brought back keeps its place among them); the undo of a
// step whose edits before the reconversion were score notes' values and new chain lengths only
// (velocity and duration) makes nothing again, since the notation given back brings its twins and
// nothing else back; a note the score refuses cancels the open action, the caller's edit with it, and
// the call answers false; a seam refuses an insertion for tests) - quantisation onto the snap grid
// (MIDI/Model/NoteSnapping.h: qn::CNoteSnapping, grids at least one tick, undoable through an operator
// or direct; a note rounded to nothing takes the strokes a tremolo added for it, and the measure's
// walk reads only the events still in it; a track that is not editable, the automatic drum track, is
// left as it is; a twin's end of track stays at its score's end, and a part's own end moved past its
// last system brings the systems it needs through the operator, CMidiMetaEOT::OpChangeTime) - the MIDI
// clipboard (MIDI/Model/MidiClipboard.h: qn::CMidiClipboard, free-standing copies of the marked events
// at their notated times, a tie chain as one note of its whole written length, with clones of their
// instruments; pastes in mix, replace and insert mode (into new tracks too, which in a part linked to
// the score are new staves, CMidiTrack::OpInsert) and deletions as one undoable step of the operator
// the view passes, reporting the measures they touched (the pasted range, in insert mode up to the
// part's end, and every measure of a note shortened or split) for the reconversion; a range operation
// finds each event of its list again by measure and identifier, since moving a note can take an
// automatic program change away and make it again; the model's default tempo stays where it stands,
// and an insert moves no note of the automatic drum track, which plays the drum plan) - the editable
// values of events (MIDI/Model/MidiParams.h: the qn::CMidiParam family, texts both ways, bounds and
// percentages, measure- form times and durations, drop-down rows; every kind of event's values by
// number, their names and texts, and a changed one written back as one undoable action, values out of
// range refused, no time offered for the events the score places (a linked model's default program
// changes and default tempo, the name of a staff's track, a score system's signatures, the sustain
// events of a pedal line's step, which play where the step stands among the notes), no new value for
// an event a score marking made (a two-note tremolo's notes, a fermata's tempo: the marking makes it
// again), a note's new time with the systems up to its end made in the same action, a piece of a tie
// chain showing, moving and taking a length with its own length and the pieces' after it,
// MIDI/Model/MidiEventParams.cpp; Dialogs/ParamControls/MidiParamControls.h: their in-place controls,
// hearing their widgets' keys, focus and chosen rows)
class CMidiInstrument
{
public:
    static constexpr int kNoTransposition = CStaffInstrument::kNoTransposition;
    static constexpr int kNoProgram = CStaffInstrument::kNoProgram;

    CMidiInstrument() = default;
    CMidiInstrument(uint32_t id, CInstrumentList* list) : m_pOwnerList(list), m_nID(id) {}
    // Clears the staff's voice slot (MIDI/Twin/StaffInstruments.h) when it
    // still holds this instrument.
    ~CMidiInstrument();
    // Copies values; the counts, the assignment flag and the links stay
    // those of the instrument assigned to.
    CMidiInstrument(const CMidiInstrument& other);
    CMidiInstrument& operator=(const CMidiInstrument& other);

    // An unlinked instrument without list with the same id, voice index,
    // device, channel and lock and this one's effective program,
    // percussion mark, name and transposition (the caller owns it).
    CMidiInstrument* Clone() const;

    // Device and channel.
    int GetDevice() const { return m_nDevice; }
    void SetDevice(int device) { m_nDevice = device; }
    int GetChannel() const { return m_nChannel; }
    void SetChannel(int channel) { m_nChannel = channel & 0xFF; }
    bool GetLock() const { return m_bLock; }
    void SetLock(bool lock) { m_bLock = lock; }
    bool IsSameDevChan(const CMidiInstrument* other) const
    {
        return other == nullptr || (other->m_nChannel == m_nChannel && other->m_nDevice == m_nDevice);
    }

    // Transposition: the own one, or (stored 100) the voice template's (0
    // unlinked).  Setting the template's value on a linked instrument
    // stores 100, so that it follows the template.
    int GetTransposition() const;
    // True for the list's own drum kit (the automatic drum track's, which
    // no staff holds): no save keeps a console value of its own for it.
    bool IsListDrumKit() const;
    // False for the list's own drum kit: its keys name drums, a note moved
    // by semitones would sound another, and no save would keep a
    // transposition for it, so that the console offers none.
    bool IsTransposable() const;
    int GetStoredTransposition() const { return m_nTransposition; }
    bool HasSpecialTransposition() const { return m_nTransposition != kNoTransposition; }
    void SetTransposition(int transposition);
    // The value as a record keeps it (100 included), nothing sent.
    void SetStoredTransposition(int transposition) { m_nTransposition = transposition; }
    // Programs: the basic one (stored 255: the template's, 0 unlinked) and
    // the current one during playback (stored 255: the basic one).
    int GetBasicInstrument() const;
    int GetStoredBasicInstrument() const { return m_nProgram; }
    bool HasSpecialInstrument() const { return m_nProgram != kNoProgram; }
    void SetBasicInstrument(int program) { m_nProgram = program & 0xFF; }
    int GetCurrentInstrument() const;
    void SetCurrentInstrument(int program);
    // From the track's program changes at or before the time.
    void ResetCurrentInstrument(CMidiTrack* track, long time);
    // True for the list's own drum kit; else the template's mark when
    // linked, else the own one.
    bool GetPercussion() const;
    bool IsPercussion() const { return GetPercussion(); }
    void SetPercussion(bool percussion) { m_bPercussion = percussion; }

    // Volume and pan.
    int GetVolume() const { return m_nVolume; }
    bool IsVolumeSet() const { return m_bVolumeSet; }
    void SetVolume(int volume);
    int GetPan() const { return m_nPan; }
    bool IsPanSet() const { return m_bPanSet; }
    void SetPan(int pan);
    // From the track's controller 10 (7) at or before the time.
    void ResetPan(CMidiTrack* track, long time);
    void ResetVolume(CMidiTrack* track, long time);
    // The values of the device channel the manager keeps.
    void UpdateFromDevice();

    // Mute and solo.  With a solo instrument in the list, every instrument
    // on another device channel is muted.  The list's drum kit takes neither
    // mark itself (no save would keep it): it sounds as the staves'
    // instruments of its device channel say.
    bool GetMute() const;
    // This instrument's own mute mark (what a staff record keeps).
    bool GetMuteFlag() const { return m_bMute; }
    void SetMuteFlag(bool mute) { m_bMute = mute; }
    // Mutes every instrument of the list on the same device channel.
    void SetMute(bool mute);
    bool GetSolo() const;
    void SetSolo(bool solo);
    // The instrument's own solo mark (what a staff record keeps); setting
    // it makes the instrument the list's solo one.
    bool GetSoloFlag() const;
    void SetSoloFlag(bool solo);

    // Staff link.
    CStaff* GetCorrespondingScoreStaff(int* voice = nullptr) const
    {
        if (voice != nullptr)
            *voice = m_nVoice;
        return m_pStaff;
    }
    int GetCorrespondingVoice() const { return m_nVoice; }
    // Links the instrument to the staff's voice and stores it as that
    // voice's instrument (MIDI/Twin/StaffInstruments.h; null: forgets the
    // staff on this side only).
    void SetCorrespondingScoreStaff(CStaff* staff, int voice);
    // The staff (by identifier) and voice the instrument was last linked
    // to through SetCorrespondingScoreStaff; 0 and -1 before any.
    uint32_t GetLastStaffID() const { return m_nLastStaffID; }
    int GetLastStaffVoice() const { return m_nLastStaffVoice; }
    void ForgetLastStaff()
    {
        m_nLastStaffID = 0;
        m_nLastStaffVoice = -1;
    }
    void SetCorrespondingScoreStaffDirect(CStaff* staff, int voice)
    {
        m_pStaff = staff;
        m_nVoice = voice;
    }
    // The staff goes from the score: the instrument forgets it and gives
    // up a solo mark (an instrument without staff plays nothing, and the
    // staves that stay would keep silent for it).
    void LeaveScoreStaff();
    int GetVoiceOrChannel() const { return m_pStaff != nullptr ? m_nVoice : m_nChannel; }

    // The list that owns the instrument (null: free-standing) and its
    // identifier.
    CInstrumentList* GetOwnerList() const { return m_pOwnerList; }
    void SetOwnerList(CInstrumentList* list) { m_pOwnerList = list; }
    uint32_t GetID() const { return m_nID; }
    void SetID(uint32_t id) { m_nID = id; }
    CMidi* GetMidi() const;
    // Program, channel, device, transposition, lock and percussion mark
    // of the other instrument, as stored.
    void CopyInfoFrom(const CMidiInstrument& other)
    {
        m_nProgram = other.m_nProgram;
        m_nChannel = other.m_nChannel;
        m_nDevice = other.m_nDevice;
        m_nTransposition = other.m_nTransposition;
        m_bLock = other.m_bLock;
        m_bPercussion = other.m_bPercussion;
    }

    // The values as a staff's record keeps them, as stored.
    CStaffInstrument GetStaffRecord() const;
    // Every value of the record, as an assignment copies them (the counts,
    // the list, the identifier and the links stay).
    void SetStaffValues(const CStaffInstrument& values);
    // The record's values put back on the instrument of the staff's voice:
    // it stays in its list under its identifier, linked to the voice, and
    // the list's solo instrument follows the solo mark.
    void TakeStaffValues(CStaff* staff, int voice, const CStaffInstrument& values);
    // What a staff's record in a file gave: device, channel and lock; the
    // transposition and program unless they are the template's; with the
    // mix, the volume and pan that are set (sent to the device channel) and
    // the mute and solo marks.
    void LoadStaffRecord(const CStaffInstrument& loaded, bool withMix);

    // What the console sets on an instrument: volume, pan, the own mute and
    // solo marks, lock and stored transposition.
    struct Mix
    {
        int volume = 100;
        bool volumeSet = false;
        int pan = 64;
        bool panSet = false;
        bool mute = false;
        bool solo = false;
        bool lock = false;
        int transposition = kNoTransposition;
        bool operator==(const Mix& other) const;
        bool operator!=(const Mix& other) const { return !(*this == other); }
    };
    Mix GetMix() const;
    // The values as stored, nothing sent to the device; the list's solo
    // instrument follows the solo mark.
    void SetMixDirect(const Mix& mix);

    // Names.
    // The staff's name when linked, else the own one.
    CString GetName() const;
    const CString& GetOwnName() const { return m_strName; }
    // Also renames the staff the instrument is linked to when its name
    // differs (directly, without undo).
    void SetName(const CString& name);
    bool HasSpecialName() const;
    // The general MIDI name of the current program (empty for percussion
    // or without list).
    CString GetMidiInstrumentName() const;
    // The colour the views draw the instrument in (0x00BBGGRR).
    unsigned GetColor() const;

    // Counts, kept by the events.
    int GetEventCount() const { return m_nEventCount; }
    int GetNoteCount() const { return m_nNoteCount; }
    void IncEventCount(bool note);
    void DecEventCount(bool note);
    bool IsAssignmentChanged() const { return m_bAssignmentChanged; }
    void SetAssignmentChanged(bool changed) { m_bAssignmentChanged = changed; }

    // The playback engine.
    void AllNotesOff();
    void AllPedalsOff();
    // Resets the device channel: controllers, program, transposition, pan,
    // volume and the channel flags.
    void InitInstrumentState();
    void SetTimerFlags();
    // Bit 2 pan set, bit 1 volume set, bit 7 muted.
    unsigned GetChannelFlags() const;

    // Undoable operations.
    void OpChangeInstrument(CScoreOperator* op, int program);
    // `transposition` as stored (kNoTransposition: the staff voice's, none
    // without one), made with the instrument so that a redo makes it again.
    static CMidiInstrument* OpInsert(CScoreOperator* op, CMidi* midi, int program, int device, int channel,
                                     bool percussion, bool lock, int transposition = kNoTransposition);
    void OpRemove(CScoreOperator* op);
    void OpSetControlAtTime(CScoreOperator* op, long time, int controller, int value);

private:
    const tagVoice* GetVoiceEntry() const;
    // Sends a channel message made of an event on this instrument.
    void SendControl(int controller, int value);

    int m_nDevice = 0;
    int m_nChannel = 0;
    bool m_bLock = false;
    int m_nTransposition = kNoTransposition;
    int m_nProgram = kNoProgram;
    int m_nCurrentProgram = kNoProgram;
    int m_nVolume = 100;
    bool m_bVolumeSet = false;
    int m_nPan = 64;
    bool m_bPanSet = false;
    bool m_bMute = false;
    bool m_bSolo = false;  // the solo mark a staff record keeps
    CStaff* m_pStaff = nullptr;
    int m_nVoice = -1;
    uint32_t m_nLastStaffID = 0;
    int m_nLastStaffVoice = -1;
    CInstrumentList* m_pOwnerList = nullptr;
    uint32_t m_nID = 0;
    bool m_bPercussion = false;
    CString m_strName;
    int m_nEventCount = 0;
    int m_nNoteCount = 0;
    bool m_bAssignmentChanged = false;
};

} // namespace qn
