// The undoable changes of the MIDI twin's structure and events: insertion
// and deletion of systems, tracks, measures and events, the time signature
// of a system and the pitch and velocity of a note.  Each keeps the
// identifier path of what it changes with the values before and after,
// resolves the path on every execution and builds its inverse from
// identifiers and values alone.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiAtomOperation.h"
#include "MIDI/Model/MidiEventOperations.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qn {

class CInstrumentList;
class CMidiInstrument;

// A system with the identifier at a position of a part (no measures).
//
// An undone deletion gives an event every value its class holds and its place among the events of its
// moment (CMidiEventValues in MidiOperations.h), besides the change atoms the OpRemove functions
// record first.
class COpMidiSystemIns : public CMidiAtomOperation
{
public:
    COpMidiSystemIns(CMidiPart* part, uint32_t systemId, int index);
    COpMidiSystemIns(CMidi* midi, uint32_t partId, uint32_t systemId, int index);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nIndex;
};

// Takes the system out of its part and deletes it; refused while the
// system still holds measures.
class COpMidiSystemDel : public CMidiAtomOperation
{
public:
    explicit COpMidiSystemDel(CMidiSystem* system);
    COpMidiSystemDel(CMidi* midi, uint32_t partId, uint32_t systemId, int index);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nIndex;
};

// A track with the identifier and name at an index of a part.
class COpMidiTrackIns : public CMidiAtomOperation
{
public:
    COpMidiTrackIns(CMidiPart* part, uint32_t trackId, int index, const CString& name);
    COpMidiTrackIns(CMidi* midi, uint32_t partId, uint32_t trackId, int index, const CString& name);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nIndex;
    CString m_strName;
};

class COpMidiTrackDel : public CMidiAtomOperation
{
public:
    explicit COpMidiTrackDel(CMidiTrack* track);
    COpMidiTrackDel(CMidi* midi, uint32_t partId, uint32_t trackId, int index, const CString& name);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nIndex;
    CString m_strName;
};

// A measure with the identifier in a track, at the position of a system.
class COpMidiMeasureIns : public CMidiAtomOperation
{
public:
    COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* system, uint32_t measureId);
    COpMidiMeasureIns(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId, uint32_t measureId);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;
};

class COpMidiMeasureDel : public CMidiAtomOperation
{
public:
    explicit COpMidiMeasureDel(CMidiMeasure* measure);
    COpMidiMeasureDel(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId, uint32_t measureId);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;
};

// Every value an event holds besides its identifier, measure, time and
// kind, with its place among the events of its moment: what the deletion
// of an event keeps so that its undo makes the event whole again.  Links
// to other objects (score twins, tied notes, note groups) are not values:
// their owners restore them.
struct CMidiEventValues
{
    long displayTime = 0;
    uint32_t previousId = 0;  // the event listed before it in its measure (0: it came first)
    uint32_t instrumentId = 0;  // in the document's list (0: none)
    // Notes.
    int pitch = 0;
    int velocity = 0;
    int displayVelocity = 0;
    int offVelocity = 0;
    int displayOffVelocity = 0;
    long duration = 0;
    long displayDuration = 0;
    int voice = -1;
    uint32_t endId = 0;  // the note's end event (0: none), which the layouts of other notes may name
    // Program changes, pitch bends, pressure.
    int program = 0;
    bool isDefault = false;
    int bend = 0;
    int pressure = 0;
    int keyPitch = 0;
    // System messages.
    std::vector<unsigned char> sysExData;
    // Controller changes.
    int controller = 0;
    int controlValue = 0;
    // Key signatures.
    int key = 0;
    int tonality = 0;
    // Tempi.
    long tempo = 0;
    unsigned tempoTimePos = 0;
    bool defaultTempo = false;  // the model's default tempo event
    // Texts and the bytes of meta events.
    CString text;
    std::vector<unsigned char> metaData;

    static CMidiEventValues Of(const CMidiTrackEvent& event);
    // Gives the values to an event of the same class that is not yet in a
    // measure (the instrument found in the list).
    void GiveTo(CMidiTrackEvent& event, CInstrumentList* instruments) const;
    // Puts an event given the values back at its place among the events of
    // its moment (it stays where its insertion put it when the event
    // before it is gone or no longer before it).
    void Place(CMidiMeasure& measure, CMidiTrackEvent& event) const { PlaceAfter(measure, event, previousId); }
    // The same for the event listed before it given by its identifier (0:
    // the event comes first of its moment).
    static void PlaceAfter(CMidiMeasure& measure, CMidiTrackEvent& event, uint32_t previousId);
};

// An event of the class of a status (and, for meta and system messages, a
// kind) at a time of a measure: empty, or, as the undo of a deletion, with
// the values the deleted event had.
class COpMidiEventIns : public CMidiAtomOperation
{
public:
    COpMidiEventIns(CMidiMeasure* measure, uint32_t eventId, long time, int status, int kind);
    COpMidiEventIns(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId, uint32_t measureId,
                    uint32_t eventId, long time, int status, int kind,
                    std::optional<CMidiEventValues> values = std::nullopt);
    // False, with nothing created, for a status no event class takes.
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

    // The same insertion without a record; the event, or null.
    static CMidiTrackEvent* DoIt(CMidiMeasure* measure, uint32_t eventId, long time, int status, int kind,
                                 const CMidiEventValues* values = nullptr);
    // A new empty event of the class of the status and kind (the caller
    // owns it), or null for a status no class takes.
    static CMidiTrackEvent* CreateMidiEvent(uint32_t id, int status, int kind);

private:
    long m_nTime;
    int m_nStatus;
    int m_nKind;
    std::optional<CMidiEventValues> m_values;
};

// Deletes an event; keeps its values as it deletes it, so that the
// insertion that undoes it makes the same event again.
class COpMidiEventDel : public CMidiAtomOperation
{
public:
    explicit COpMidiEventDel(CMidiTrackEvent* event);
    COpMidiEventDel(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId, uint32_t measureId,
                    uint32_t eventId, long time, int status, int kind);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    long m_nTime;
    int m_nStatus;
    int m_nKind;
    std::optional<CMidiEventValues> m_values;
};

// The time signature of a system (and the following ones up to the next
// that has its own).
class COpMidiTimeSignatureChg : public CMidiAtomOperation
{
public:
    COpMidiTimeSignatureChg(CMidiSystem* system, const CMidiTimeSignatureData& signature);
    COpMidiTimeSignatureChg(CMidiTrackEvent* signatureEvent, const CMidiTimeSignatureData& signature);
    // eventId: the time-signature event the change marked its start with
    // (0: none); the inverse of such a change takes it away again.
    // giveBack: the later systems' own metres the change overwrote, which
    // the inverse gives back after its signature.
    COpMidiTimeSignatureChg(CMidi* midi, uint32_t partId, uint32_t systemId, const CMidiTimeSignatureData& before,
                            const CMidiTimeSignatureData& after, uint32_t eventId, bool removeEvent,
                            std::vector<CMidiSystemSignature> giveBack = {}, bool givesBack = false);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    CMidiTimeSignatureData m_before;
    CMidiTimeSignatureData m_after;
    uint32_t m_nEventId = 0;
    bool m_bRemoveEvent = false;
    // A change: the later systems' metres it overwrote (found anew on
    // every run); an inverse: those it gives back.
    std::vector<CMidiSystemSignature> m_overwritten;
    bool m_bGivesBack = false;
};

// The pitch (held to 0..127) and velocity of a note.
class COpMidiNoteChg : public CMidiAtomOperation
{
public:
    COpMidiNoteChg(CMidiNote* note, int pitch, int velocity);
    // The display velocity goes with the velocity; the one before the
    // change comes back with its undo.
    COpMidiNoteChg(CMidi* midi, const IdPath& ids, int pitchBefore, int pitchAfter, int velocityBefore,
                   int velocityAfter, int displayBefore, int displayAfter);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nPitchBefore;
    int m_nPitchAfter;
    int m_nVelocityBefore;
    int m_nVelocityAfter;
    int m_nDisplayBefore;
    int m_nDisplayAfter;
    // The pitches of the note's tie chain before the change (first note
    // first), which its undo gives back note by note.
    std::vector<int> m_chainBefore;
    std::vector<int> m_chainRestore;
    // The ends of a moment are listed by the key they end: a new pitch
    // puts the chain's end again among them, its undo back after the event
    // listed before it.
    uint32_t m_nEndPreviousBefore = 0;
    std::optional<uint32_t> m_endRestore;
};

} // namespace qn
