// The MIDI instrument of one voice of a staff: where and how the voice
// sounds.  A transposition of 100 and a program of 255 mean "none of its
// own": the staff's template gives them.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>

namespace qn {

class CInstrumentList;
class CStaff;

class CMidiInstrument
{
public:
    static constexpr int kNoTransposition = 100;
    static constexpr int kNoProgram = 255;

    CMidiInstrument() = default;

    int GetDevice() const { return m_nDevice; }
    void SetDevice(int device) { m_nDevice = device; }
    int GetChannel() const { return m_nChannel; }
    void SetChannel(int channel) { m_nChannel = channel; }
    bool GetLock() const { return m_bLock; }
    void SetLock(bool lock) { m_bLock = lock; }
    // The own transposition, or kNoTransposition.
    int GetTransposition() const { return m_nTransposition; }
    bool HasSpecialTransposition() const { return m_nTransposition != kNoTransposition; }
    void SetTransposition(int transposition) { m_nTransposition = transposition; }
    // The own program, or kNoProgram.
    int GetBasicInstrument() const { return m_nProgram; }
    bool HasSpecialInstrument() const { return m_nProgram != kNoProgram; }
    void SetBasicInstrument(int program) { m_nProgram = program; }
    int GetVolume() const { return m_nVolume; }
    bool IsVolumeSet() const { return m_bVolumeSet; }
    // Also marks the volume as the instrument's own.
    void SetVolume(int volume)
    {
        m_nVolume = volume;
        m_bVolumeSet = true;
    }
    int GetPan() const { return m_nPan; }
    bool IsPanSet() const { return m_bPanSet; }
    // Also marks the pan as the instrument's own.
    void SetPan(int pan)
    {
        m_nPan = pan;
        m_bPanSet = true;
    }
    bool GetMute() const { return m_bMute; }
    void SetMute(bool mute) { m_bMute = mute; }
    bool GetSolo() const { return m_bSolo; }
    void SetSolo(bool solo) { m_bSolo = solo; }

    CStaff* GetCorrespondingScoreStaff() const { return m_pStaff; }
    int GetCorrespondingVoice() const { return m_nVoice; }
    // Links the instrument to the staff's voice and stores it on the staff
    // for that voice (null: forgets the staff on this side only).
    void SetCorrespondingScoreStaff(CStaff* staff, int voice);
    void SetCorrespondingScoreStaffDirect(CStaff* staff, int voice)
    {
        m_pStaff = staff;
        m_nVoice = voice;
    }

    // The list that owns the instrument (null: free-standing) and the
    // identifier it gave it (0: none).
    CInstrumentList* GetOwnerList() const { return m_pOwnerList; }
    void SetOwnerList(CInstrumentList* list) { m_pOwnerList = list; }
    uint32_t GetID() const { return m_nID; }
    void SetID(uint32_t id) { m_nID = id; }
    bool IsPercussion() const { return m_bPercussion; }
    void SetPercussion(bool percussion) { m_bPercussion = percussion; }
    // Program, channel, device, transposition, lock and percussion mark
    // of the other instrument, as stored (kNoProgram and kNoTransposition
    // stay); a pasted staff's voices sound as the copied ones did.
    void CopyInfoFrom(const CMidiInstrument& other)
    {
        m_nProgram = other.m_nProgram;
        m_nChannel = other.m_nChannel;
        m_nDevice = other.m_nDevice;
        m_nTransposition = other.m_nTransposition;
        m_bLock = other.m_bLock;
        m_bPercussion = other.m_bPercussion;
    }

    // Name.
    const CString& GetName() const { return m_strName; }
    // Also renames the staff the instrument is linked to when its name
    // differs (directly, without undo).
    void SetName(const CString& name);

private:
    int m_nDevice = 0;
    int m_nChannel = 0;
    bool m_bLock = false;
    int m_nTransposition = kNoTransposition;
    int m_nProgram = kNoProgram;
    int m_nVolume = 100;
    bool m_bVolumeSet = false;
    int m_nPan = 64;
    bool m_bPanSet = false;
    bool m_bMute = false;
    bool m_bSolo = false;
    CStaff* m_pStaff = nullptr;
    int m_nVoice = 0;
    CInstrumentList* m_pOwnerList = nullptr;
    uint32_t m_nID = 0;
    bool m_bPercussion = false;
    CString m_strName;
};

} // namespace qn
