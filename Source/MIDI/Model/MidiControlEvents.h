// The channel events besides notes: controller changes, program changes,
// pitch bends, channel and key pressure.  Each codes its values into short
// messages and file bytes and changes them undoably.
#pragma once

#include "MIDI/Model/MidiChannelEvent.h"
#include "Score/Chunks/ControlChange.h"

namespace qn {

// A controller change.  Controllers 0 to 31 hold a 14-bit value (bits 7
// to 13 the coarse part, 0 to 6 the fine part), the others 7 bits.  It
// knows the score object that drives it and which of that object's
// controller events it is (-1 when none), as the twin side of that
// object's link (CControlTwin).
class CMidiControlEvent : public CMidiEvent, public CControlTwin
{
public:
    explicit CMidiControlEvent(uint32_t id) : CMidiEvent(id, kControlChange) {}

    int GetSubType() const override { return m_nController; }
    int GetControlValue() const override { return m_nValue; }
    int GetControllerNumber() const { return m_nController; }
    void SetControllerNumber(int controller) { Assign(m_nController, controller); }
    int GetValue() const { return m_nValue; }
    // Masked to the controller's width.
    void SetValue(int value);
    // The controller and its value; a sustain pedal (before or after) then
    // takes its place by value among the pedals of its moment in its
    // measure, other controllers stay where they are.
    void SetControl(int controller, int value);
    // Controllers 0..31 (treated as unsigned: -1 is none of them).
    bool IsMSB() const { return static_cast<unsigned>(m_nController) < 32; }
    bool IsLSB() const { return static_cast<unsigned>(m_nController) >= 32; }
    // The coarse value, the fine part cleared (and no longer written).
    void SetMSBValue(unsigned char value);
    // For controllers 0..31 the fine part, written from then on as its own
    // message (controller + 32) after the coarse one.
    void SetLSBValue(unsigned char value);
    bool HasFineMessage() const { return m_bFineMessage && IsMSB(); }
    // The 7-bit value a view shows.
    int GetDisplayValue() const;
    void SetSwitchValue(bool on) { Assign(m_nValue, on ? 127 : 0); }
    // The name of a controller (string 20580 + the controller, 0..127).
    static CString GetControllerName(int controller);

    int GetVoiceOrChannel() const override;

    using CMidiEvent::GetStatus;
    // 2 with a fine message, else 1.
    int GetNumMessages() const override { return HasFineMessage() ? 2 : 1; }
    // Message 1 the coarse (or only) value; 2 and above the fine one of a
    // 14-bit controller.
    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;
    // The volume of a muted instrument is written as 0.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    void OpChangeControl(CScoreOperator* op, int controller, int value);
    // A new time from the event list or dialog: the score's controller
    // chunk, when one drives the event, moves to the time (the twin
    // follows it); false without one, or for a time the part has no system
    // for.  The MIDI edits that write their measures back into the notation
    // (snap, paste) move the event itself.
    bool OpMoveScoreController(CScoreOperator* op, long absoluteTime);
    // Whether a new time moves the score object that drives the event: a
    // controller chunk or a pedal mark does; a pedal line's step keeps its
    // place among the line's steps (its twin offers no time to edit).
    bool HasMovableScoreControl() const;

    // 5 the (coarse) value, 6 the fine part of controllers 0..31.
    int GetParamCount() const override;
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiControlEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                       long time, int controller, int value);
    CMidiControlEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpRemove(CScoreOperator* op) override;

private:
    int m_nController = -1;
    int m_nValue = 0;
    // The fine part came as a message of its own (a file's controller
    // 32..63 read into this event), so it is written as one.
    bool m_bFineMessage = false;
};

// A program change.  The default one of a track is its instrument's own,
// automatic program change: its program is the instrument's basic program.
class CMidiProgramChange : public CMidiEvent
{
public:
    explicit CMidiProgramChange(uint32_t id) : CMidiEvent(id, kProgramChange) {}

    bool IsDefault() const { return m_bDefault; }
    void SetDefault(bool value) { Assign(m_bDefault, value); }
    // The effective program: the instrument's basic program for a default
    // one (0 without an instrument), else the stored one.
    int GetInstrumentType() const;
    int GetStoredProgram() const { return m_nProgram; }
    // Sets the program (and, for a default one, its instrument's basic program).
    void SetInstrumentType(unsigned char program);
    int GetVoiceOrChannel() const override;
    // The effective program's name in the list's name set (empty for
    // percussion or without a list).
    CString GetEventDescription() const override;

    using CMidiEvent::GetStatus;
    int GetNumMessages() const override { return 1; }
    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    void OpChangeInstrumentKind(CScoreOperator* op, int program);

    // 5 the program; a linked model's default one offers no channel or time.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    void RepairInstrumentsAfterMove(CScoreOperator* op) override;
    static CMidiProgramChange* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                        long time, bool isDefault, unsigned char program);
    CMidiProgramChange* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    // A default program change of a staff's track stays.
    void OpRemove(CScoreOperator* op) override;

private:
    unsigned char m_nProgram = 0;
    bool m_bDefault = false;
};

// A pitch bend, -8192..8191 (0: none).
class CMidiPitchBend : public CMidiEvent
{
public:
    explicit CMidiPitchBend(uint32_t id) : CMidiEvent(id, kPitchBend) {}

    int GetBend() const { return m_nBend; }
    void SetBend(int bend) { Assign(m_nBend, bend); }

    using CMidiEvent::GetStatus;
    int GetNumMessages() const override { return 1; }
    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;

    void OpChangeBend(CScoreOperator* op, int bend);

    // 5 the bend.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiPitchBend* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                    long time, int bend);
    CMidiPitchBend* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpRemove(CScoreOperator* op) override;

private:
    int m_nBend = 0;
};

class CMidiChannelPressure : public CMidiEvent
{
public:
    explicit CMidiChannelPressure(uint32_t id, int status = kChannelPressure) : CMidiEvent(id, status) {}

    int GetPressure() const { return m_nPressure; }
    void SetPressure(int pressure) { Assign(m_nPressure, pressure); }

    using CMidiEvent::GetStatus;
    int GetNumMessages() const override { return 1; }
    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    void OpChangePressure(CScoreOperator* op, int pressure);

    // 5 the pressure (key pressure adds 4, its pitch).
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiChannelPressure* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                          long time, int pressure);
    CMidiChannelPressure* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpRemove(CScoreOperator* op) override;

private:
    int m_nPressure = 0;
};

class CMidiKeyPressure : public CMidiChannelPressure
{
public:
    explicit CMidiKeyPressure(uint32_t id) : CMidiChannelPressure(id, kKeyPressure) {}

    int GetPitch() const { return m_nPitch; }
    void SetPitch(int pitch) { Assign(m_nPitch, pitch < 0 ? 0 : (pitch > 127 ? 127 : pitch)); }
    // The pitch plus the instrument's transposition (not held).
    int GetTransposedPitch() const;

    unsigned GetShortMessage(int message) const override;
    bool Read(CMidiFileHelper* file) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;

    void OpChangePitch(CScoreOperator* op, int pitch);

    // 4 the pitch.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiKeyPressure* OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument,
                                      int time, int pressure, int pitch);
    CMidiKeyPressure* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpRemove(CScoreOperator* op) override;

private:
    int m_nPitch = 0;
};

} // namespace qn
