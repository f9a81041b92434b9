// A MIDI instrument: a program on a channel of an output device, with its
// own volume, pan, transposition, mute and solo.  An instrument of a
// staff's voice takes its program, transposition, percussion mark and name
// from the staff's voice template while it holds the special values 255
// (program) and 100 (transposition).  The events that play on it keep its
// counts; the list gives it device and channel through the playback
// engine's instrument manager.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>

namespace qn {

class CInstrumentList;
class CMidi;
class CMidiTrack;
class CScoreOperator;
class CStaff;
struct tagVoice;

class CMidiInstrument
{
public:
    static constexpr int kNoTransposition = 100;
    static constexpr int kNoProgram = 255;

    CMidiInstrument() = default;
    CMidiInstrument(uint32_t id, CInstrumentList* list) : m_pOwnerList(list), m_nID(id) {}
    // Clears the staff's voice slot when it still holds this instrument.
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
    // The template's mark when linked, else the own one.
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
    // on another device channel is muted.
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
    // Links the instrument to the staff's voice and stores it on the staff
    // for that voice (null: forgets the staff on this side only).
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
