// The undoable changes of MIDI events and instruments: an event's time,
// duration, channel and instrument, the values of the channel events and
// system messages, the model's division, and instruments changed,
// inserted and deleted.  Each keeps its path and the values before and
// after; instruments are named by their identifier in the document's list.
#pragma once

#include <optional>

#include <utility>

#include "MIDI/Model/MidiChainLayout.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiAtomOperation.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiDurationEndEvent;
class CMidiEvent;
class CMidiInstrument;
class CMidiKeyPressure;
class CMidiNote;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CStaff;

// The base of the changes of one event: its path and the lookup of the
// event (as a class) at every execution.
class CMidiEventAtom : public CMidiAtomOperation
{
protected:
    explicit CMidiEventAtom(CMidiTrackEvent* event);
    CMidiEventAtom(CMidi* midi, const IdPath& ids);
    template <typename Event>
    Event* Find()
    {
        MidiPathPointers found;
        if (!FindPointers(m_pMidi, m_nIDs, found))
            return nullptr;
        return dynamic_cast<Event*>(found.pEvent);
    }
    // The path of the measure that now holds the event.
    void Relocate(const CMidiTrackEvent* event);
};

// The move of an event to an absolute time (a note with its chain).
class COpMidiEventTimeChg : public CMidiEventAtom
{
public:
    COpMidiEventTimeChg(CMidiTrackEvent* event, long time, bool atEnd);
    // `place`: the event to list it after once moved, as the inverse of a
    // move gives the event its place among the events of its moment again
    // (0: first of them); `previousBefore`: the one it follows where it is.
    COpMidiEventTimeChg(CMidi* midi, const IdPath& ids, uint32_t systemAfter, uint32_t measureAfter, long before,
                        long after, bool atEnd, std::optional<uint32_t> place = std::nullopt,
                        uint32_t previousBefore = 0, std::optional<CMidiChainLayout> layout = std::nullopt);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    bool PutIntoKnownMeasure(CMidiTrackEvent* event) const;

    long m_nBefore;
    long m_nAfter;
    bool m_bAtEnd;
    uint32_t m_nSystemAfter = 0;
    uint32_t m_nMeasureAfter = 0;
    std::optional<uint32_t> m_place;
    uint32_t m_nPreviousBefore = 0;  // the event listed before it before the move (0: none)
    uint32_t m_nPreviousAfter = 0;   // and after it
    // A staffless note's chain as it lay before the move this undoes, and
    // as it lay before the last execution.
    std::optional<CMidiChainLayout> m_layout;
    CMidiChainLayout m_layoutBefore;
};

// The move of a note with a new total length of its chain.
class COpMidiEventTimeDurationChg : public CMidiEventAtom
{
public:
    COpMidiEventTimeDurationChg(CMidiNote* note, long time, long duration);
    // `layout`: how a staffless note's chain lay before the move this undoes.
    COpMidiEventTimeDurationChg(CMidi* midi, const IdPath& ids, uint32_t systemAfter, uint32_t measureAfter,
                                long timeBefore, long timeAfter, long durationBefore, long durationAfter,
                                std::optional<CMidiChainLayout> layout = std::nullopt);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    long m_nTimeBefore;
    long m_nTimeAfter;
    long m_nDurationBefore;
    long m_nDurationAfter;
    uint32_t m_nSystemAfter = 0;
    uint32_t m_nMeasureAfter = 0;
    std::optional<CMidiChainLayout> m_layout;
    CMidiChainLayout m_layoutBefore;  // how the chain lay before the last execution
};

// The total play length of a note's chain.  The chain is laid out anew
// from that length; its inverse gives the chain of a note without a score
// twin back as it lay (pieces that ended before their barline included).
class COpMidiEventDurationChg : public CMidiEventAtom
{
public:
    COpMidiEventDurationChg(CMidiNote* note, long duration);
    // `layout`: how the chain lay before the change this undoes.
    COpMidiEventDurationChg(CMidi* midi, const IdPath& ids, long before, long after,
                            std::optional<CMidiChainLayout> layout = std::nullopt);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    long m_nBefore;
    long m_nAfter;
    std::optional<CMidiChainLayout> m_layout;  // the layout to give back
    CMidiChainLayout m_layoutBefore;           // how the chain lay before the last execution
};

// The division of the whole model (every time rescaled).
class COpMidiDivisionChg : public CMidiAtomOperation
{
public:
    COpMidiDivisionChg(CMidi* midi, long division);
    COpMidiDivisionChg(CMidi* midi, long before, long after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    long m_nBefore;
    long m_nAfter;
};

// The event takes the instrument of a channel (made when the model has
// none there).  An event without instrument keeps 0 as its old channel.
// The event takes the instrument of a channel; its inverse gives back the
// very instrument it had (none included), not merely one of that channel.
class COpMidiEventChanChg : public CMidiEventAtom
{
public:
    COpMidiEventChanChg(CMidiEvent* event, int channel);
    // `back`: the event takes the instrument of the identifier (0: none);
    // otherwise the instrument of the channel.
    COpMidiEventChanChg(CMidi* midi, const IdPath& ids, int channel, uint32_t instrumentId, bool back);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nChannel;
    uint32_t m_nInstrumentID;
    bool m_bBack;
    uint32_t m_nEndPreviousBefore = 0;  // the event listed before a note's end before the change
    std::optional<uint32_t> m_endRestore;
};

// The end event of a note's chain with its key and the event listed
// before it, taken before a change of the note's pitch or channel: the ends
// of a moment are listed by key, so a new key puts the end again among them
// (after the given event, as an undo puts it back).
class CMidiEndPlace
{
public:
    explicit CMidiEndPlace(CMidiTrackEvent* event);
    // The event listed before the end when it was taken (0: none).
    uint32_t Previous() const { return m_nPrevious; }
    void PlaceAgain(const std::optional<uint32_t>& after) const;

private:
    CMidiDurationEndEvent* m_pEnd = nullptr;
    CMidiMeasure* m_pMeasure = nullptr;
    unsigned m_nKey = 0;
    uint32_t m_nPrevious = 0;
};

// An instrument's identifier in the document's list (0 for none), and the
// instrument of an identifier (null for 0 or one the list lacks).
uint32_t InstrumentIdOf(const CMidiInstrument* instrument);
CMidiInstrument* InstrumentOfId(CMidi* midi, uint32_t id);

// The instrument an event names (SetInstrument), kept by its identifier
// in the document's list (0: none).
template <typename Derived, typename Event>
class CMidiInstrumentRefChg : public CMidiEventAtom
{
public:
    CMidiInstrumentRefChg(Event* event, CMidiInstrument* instrument)
        : CMidiEventAtom(event), m_nBefore(event != nullptr ? InstrumentIdOf(event->GetInstrument()) : 0),
          m_nAfter(InstrumentIdOf(instrument))
    {
    }
    CMidiInstrumentRefChg(CMidi* midi, const IdPath& ids, uint32_t before, uint32_t after)
        : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after)
    {
    }
    bool Execute() override
    {
        Event* event = Find<Event>();
        CMidiInstrument* instrument = InstrumentOfId(m_pMidi, m_nAfter);
        if (event == nullptr || (instrument == nullptr && m_nAfter != 0))
            return false;
        event->SetInstrument(instrument);
        return true;
    }
    CAtomOperation* CreateInverted() override { return new Derived(m_pMidi, m_nIDs, m_nAfter, m_nBefore); }
    // The same change without a record.
    static void DoIt(Event* event, CMidiInstrument* instrument)
    {
        if (event != nullptr)
            event->SetInstrument(instrument);
    }

private:
    uint32_t m_nBefore;
    uint32_t m_nAfter;
};

// The instrument of a channel event.
class COpMidiEventInstrChg : public CMidiInstrumentRefChg<COpMidiEventInstrChg, CMidiEvent>
{
public:
    using CMidiInstrumentRefChg::CMidiInstrumentRefChg;
};

// The base of the instrument atoms: the instrument's identifier in place
// of the part at level 0, resolved through the document's list.
class COpMidiInstrumentBase : public CMidiAtomOperation
{
public:
    void SetInstrument(uint32_t id) { m_nIDs[kPart] = id; }
    // False without model or list, or when the instrument is missing;
    // true for identifier 0.
    bool FindPointers(CMidi* midi, const IdPath& ids, CMidiInstrument*& instrument) const;

protected:
    COpMidiInstrumentBase(CMidi* midi, uint32_t id);
};

// The basic program of an instrument.
class COpMidiInstrumentChg : public COpMidiInstrumentBase
{
public:
    COpMidiInstrumentChg(CMidiInstrument* instrument, int program);
    COpMidiInstrumentChg(CMidi* midi, uint32_t id, int before, int after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nBefore;
    int m_nAfter;
};

// The console's values of an instrument no staff keeps (a MIDI file's,
// the automatic drum track's percussion): volume, pan, mute, solo, lock
// and transposition.
class COpMidiInstrumentMixChg : public COpMidiInstrumentBase
{
public:
    COpMidiInstrumentMixChg(CMidi* midi, uint32_t id, const CMidiInstrument::Mix& before,
                            const CMidiInstrument::Mix& after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    CMidiInstrument::Mix m_before;
    CMidiInstrument::Mix m_after;
};

// The device and channel of an instrument (playback's assignment, kept in
// the action of a take that started it).  A staff's instrument is found
// through the staff and voice: a staff deleted and given back by undo plays
// on an instrument of a new identifier.
class COpMidiInstrumentPlaceChg : public COpMidiInstrumentBase
{
public:
    COpMidiInstrumentPlaceChg(CMidi* midi, uint32_t id, std::pair<int, int> before, std::pair<int, int> after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    // The staff of the identifier in the model's score; null without one.
    CStaff* ScoreStaff(uint32_t id) const;

    std::pair<int, int> m_before;  // device, channel
    std::pair<int, int> m_after;
    uint32_t m_nStaffID = 0;  // the staff whose voice's instrument it is; 0: none
    int m_nVoice = -1;
};

// What an instrument is made of again.
struct CMidiInstrumentValues
{
    int program = 255;
    int device = 0;
    int channel = 0;
    bool percussion = false;
    bool lock = false;
    int transposition = 100;  // as stored: the undo of a deletion keeps it too
    uint32_t staffID = 0;     // the score staff whose voice it plays; 0: none
    int voice = -1;
};

class COpMidiInstrumentDel : public COpMidiInstrumentBase
{
public:
    explicit COpMidiInstrumentDel(CMidiInstrument* instrument);
    COpMidiInstrumentDel(CMidi* midi, uint32_t id, const CMidiInstrumentValues& values);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    CMidiInstrumentValues m_values;
};

class COpMidiInstrumentIns : public COpMidiInstrumentBase
{
public:
    COpMidiInstrumentIns(CMidi* midi, uint32_t id, int program, int device, int channel, bool percussion, bool lock);
    COpMidiInstrumentIns(CMidi* midi, uint32_t id, const CMidiInstrumentValues& values);
    // Always true once the model has a list (an instrument of the
    // identifier already there is left alone).
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    CMidiInstrumentValues m_values;
};

// The controller number and value of a controller change.
class COpMidiControlChg : public CMidiEventAtom
{
public:
    COpMidiControlChg(CMidiControlEvent* event, int controller, int value);
    COpMidiControlChg(CMidi* midi, const IdPath& ids, int controllerBefore, int controllerAfter, int valueBefore,
                      int valueAfter);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nControllerBefore;
    int m_nControllerAfter;
    int m_nValueBefore;
    int m_nValueAfter;
};

// The program and default flag of a program change.
class COpMidiPChChg : public CMidiEventAtom
{
public:
    COpMidiPChChg(CMidiProgramChange* event, int program, bool isDefault);
    COpMidiPChChg(CMidi* midi, const IdPath& ids, int programBefore, int programAfter, bool defaultBefore,
                  bool defaultAfter);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nProgramBefore;
    int m_nProgramAfter;
    bool m_bDefaultBefore;
    bool m_bDefaultAfter;
};

class COpMidiPitchBendChg : public CMidiEventAtom
{
public:
    COpMidiPitchBendChg(CMidiPitchBend* event, int bend);
    COpMidiPitchBendChg(CMidi* midi, const IdPath& ids, int before, int after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nBefore;
    int m_nAfter;
};

class COpMidiChannelPressureChg : public CMidiEventAtom
{
public:
    COpMidiChannelPressureChg(CMidiChannelPressure* event, int pressure);
    COpMidiChannelPressureChg(CMidi* midi, const IdPath& ids, int before, int after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

protected:
    int m_nBefore;
    int m_nAfter;
};

class COpMidiKeyPressureChg : public COpMidiChannelPressureChg
{
public:
    COpMidiKeyPressureChg(CMidiKeyPressure* event, int pressure, int key);
    COpMidiKeyPressureChg(CMidi* midi, const IdPath& ids, int pressureBefore, int pressureAfter, int keyBefore,
                          int keyAfter);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    int m_nKeyBefore;
    int m_nKeyAfter;
};

// The data bytes of a system-exclusive or system-common event.
class COpMidiSysExChg : public CMidiEventAtom
{
public:
    COpMidiSysExChg(CMidiSysExEvent* event, const std::vector<unsigned char>& data);
    COpMidiSysExChg(CMidi* midi, const IdPath& ids, const std::vector<unsigned char>& before,
                    const std::vector<unsigned char>& after);
    bool Execute() override;
    CAtomOperation* CreateInverted() override;

private:
    std::vector<unsigned char> m_before;
    std::vector<unsigned char> m_after;
};

} // namespace qn
