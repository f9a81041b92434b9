#include "MIDI/Model/MidiInstrument.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Staff.h"

namespace qn {

namespace {

constexpr unsigned kCaptionChangeInstrument = 44144;
constexpr unsigned kCaptionInsertInstrument = 44179;
constexpr unsigned kCaptionDeleteInstrument = 44180;
constexpr unsigned kCaptionChangeController = 44147;
constexpr int kTranspositionCommand = 130;
constexpr int kChannelFlagsCommand = 129;
constexpr unsigned kColourSetting = 160;
constexpr unsigned kFirstVoiceColourSetting = 1554;
constexpr int kVolumeController = 7;
constexpr int kPanController = 10;

} // namespace

CMidiInstrument::~CMidiInstrument()
{
    if (m_pStaff != nullptr && m_nVoice >= 0 && HeldStaffInstrument(m_pStaff, m_nVoice) == this)
        SetStaffInstrument(m_pStaff, m_nVoice, nullptr);
    m_pStaff = nullptr;
    if (CMidiInstrumentManager::m_pInstance != nullptr)
        CMidiInstrumentManager::m_pInstance->ForgetInstrument(this);
}

CMidiInstrument::CMidiInstrument(const CMidiInstrument& other)
{
    *this = other;
}

CMidiInstrument& CMidiInstrument::operator=(const CMidiInstrument& other)
{
    if (this == &other)
        return *this;
    // The values; counts, flag, list, identifier and staff stay.
    m_nDevice = other.m_nDevice;
    m_nChannel = other.m_nChannel;
    m_bLock = other.m_bLock;
    m_nTransposition = other.m_nTransposition;
    m_nProgram = other.m_nProgram;
    m_nCurrentProgram = other.m_nCurrentProgram;
    m_nVolume = other.m_nVolume;
    m_bVolumeSet = other.m_bVolumeSet;
    m_nPan = other.m_nPan;
    m_bPanSet = other.m_bPanSet;
    m_bMute = other.m_bMute;
    m_bSolo = other.m_bSolo;
    m_bPercussion = other.m_bPercussion;
    m_strName = other.m_strName;
    return *this;
}

CStaffInstrument CMidiInstrument::GetStaffRecord() const
{
    CStaffInstrument record;
    record.device = m_nDevice;
    record.channel = m_nChannel;
    record.lock = m_bLock;
    record.transposition = m_nTransposition;
    record.program = m_nProgram;
    record.currentProgram = m_nCurrentProgram;
    record.volume = m_nVolume;
    record.volumeSet = m_bVolumeSet;
    record.pan = m_nPan;
    record.panSet = m_bPanSet;
    record.mute = m_bMute;
    record.solo = m_bSolo;
    record.percussion = m_bPercussion;
    record.name = m_strName;
    return record;
}

void CMidiInstrument::SetStaffValues(const CStaffInstrument& values)
{
    m_nDevice = values.device;
    m_nChannel = values.channel;
    m_bLock = values.lock;
    m_nTransposition = values.transposition;
    m_nProgram = values.program;
    m_nCurrentProgram = values.currentProgram;
    m_nVolume = values.volume;
    m_bVolumeSet = values.volumeSet;
    m_nPan = values.pan;
    m_bPanSet = values.panSet;
    m_bMute = values.mute;
    m_bSolo = values.solo;
    m_bPercussion = values.percussion;
    m_strName = values.name;
}

void CMidiInstrument::TakeStaffValues(CStaff* staff, int voice, const CStaffInstrument& values)
{
    SetStaffValues(values);
    SetCorrespondingScoreStaffDirect(staff, voice);
    if (m_pOwnerList == nullptr)
        return;
    if (values.solo)
        m_pOwnerList->SetSoloInstrument(this);
    else if (m_pOwnerList->GetSoloInstrument() == this)
        m_pOwnerList->SetSoloInstrument(nullptr);
}

void CMidiInstrument::LoadStaffRecord(const CStaffInstrument& loaded, bool withMix)
{
    SetDevice(loaded.device);
    SetChannel(loaded.channel);
    SetLock(loaded.lock);
    if (loaded.transposition != kNoTransposition)
        SetStoredTransposition(loaded.transposition);
    if (loaded.program != kNoProgram)
        SetBasicInstrument(loaded.program);
    if (!withMix)
        return;
    if (loaded.volumeSet)
        SetVolume(loaded.volume);
    if (loaded.panSet)
        SetPan(loaded.pan);
    SetMuteFlag(loaded.mute);
    SetSoloFlag(loaded.solo);
}

CMidiInstrument* CMidiInstrument::Clone() const
{
    auto* copy = new CMidiInstrument(m_nID, nullptr);
    copy->m_nVoice = m_nVoice;
    copy->m_nDevice = m_nDevice;
    copy->m_nChannel = m_nChannel;
    copy->m_bLock = m_bLock;
    copy->m_nProgram = GetBasicInstrument();
    copy->m_bPercussion = GetPercussion();
    copy->m_strName = GetName();
    copy->m_nTransposition = GetTransposition();
    return copy;
}

const tagVoice* CMidiInstrument::GetVoiceEntry() const
{
    return m_pStaff != nullptr ? m_pStaff->GetTemplateVoice() : nullptr;
}

CMidi* CMidiInstrument::GetMidi() const
{
    return m_pOwnerList != nullptr ? m_pOwnerList->GetMidi() : nullptr;
}

bool CMidiInstrument::IsListDrumKit() const
{
    return m_pOwnerList != nullptr && m_pOwnerList->GetPercussionInstrumentIfAny() == this;
}

bool CMidiInstrument::IsTransposable() const
{
    return !IsListDrumKit();
}

int CMidiInstrument::GetTransposition() const
{
    if (m_nTransposition != kNoTransposition)
        return m_nTransposition;
    const tagVoice* entry = GetVoiceEntry();
    return entry != nullptr ? entry->nTranspose : 0;
}

void CMidiInstrument::SetTransposition(int transposition)
{
    if (IsListDrumKit())
        transposition = 0;
    const tagVoice* entry = GetVoiceEntry();
    m_nTransposition = entry != nullptr && entry->nTranspose == transposition ? kNoTransposition : transposition;
    CMidiInstrumentManager::GetInstance()->UpdateTransposition(GetTransposition(), this);
}

int CMidiInstrument::GetBasicInstrument() const
{
    if (m_nProgram != kNoProgram)
        return m_nProgram;
    const tagVoice* entry = GetVoiceEntry();
    return entry != nullptr ? entry->nProgram & 0x7F : 0;
}

int CMidiInstrument::GetCurrentInstrument() const
{
    return m_nCurrentProgram != kNoProgram ? m_nCurrentProgram : GetBasicInstrument();
}

void CMidiInstrument::SetCurrentInstrument(int program)
{
    m_nCurrentProgram = program & 0xFF;
    CMidiInstrumentManager::GetInstance()->UpdateInstrument(GetCurrentInstrument(), this);
}

void CMidiInstrument::ResetCurrentInstrument(CMidiTrack* track, long time)
{
    m_nCurrentProgram = kNoProgram;
    if (track == nullptr)
        return;
    for (CMidiTrackEvent* event = track->GetLastEventForTime(time + 1, CMidiTrackEvent::kProgramChange, 0);
         event != nullptr; event = track->GetLastEventForTime(event->GetAbsTime(), CMidiTrackEvent::kProgramChange, 0)) {
        const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
        if (change != nullptr && change->GetInstrument() == this) {
            if (!change->IsDefault())
                m_nCurrentProgram = change->GetInstrumentType();
            return;
        }
        if (event->GetAbsTime() <= 0)
            return;
    }
}

bool CMidiInstrument::GetPercussion() const
{
    // The list's drum kit, which every percussion staff shares, plays drums
    // whatever template the staff it stands in has.
    if (IsListDrumKit())
        return true;
    if (const tagVoice* entry = GetVoiceEntry())
        return entry->bPercussion != 0;
    return m_bPercussion;
}

void CMidiInstrument::SetVolume(int volume)
{
    m_nVolume = volume;
    m_bVolumeSet = true;
    CMidiInstrumentManager::GetInstance()->UpdateVolume(volume, this);
}

void CMidiInstrument::SetPan(int pan)
{
    m_nPan = pan;
    m_bPanSet = true;
    CMidiInstrumentManager::GetInstance()->UpdatePan(pan, this);
}

namespace {

// The 7-bit value of the track's last controller of the instrument at or
// before the time, or the fallback.
int LastControlValue(CMidiTrack* track, const CMidiInstrument* instrument, long time, int controller, int fallback)
{
    if (track == nullptr)
        return fallback;
    for (CMidiTrackEvent* event = track->GetLastEventForTime(time + 1, CMidiTrackEvent::kControlChange, controller);
         event != nullptr;
         event = track->GetLastEventForTime(event->GetAbsTime(), CMidiTrackEvent::kControlChange, controller)) {
        const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
        if (control != nullptr && control->GetInstrument() == instrument)
            return (control->GetValue() >> 7) & 0x7F;
        if (event->GetAbsTime() <= 0)
            break;
    }
    return fallback;
}

} // namespace

void CMidiInstrument::ResetPan(CMidiTrack* track, long time)
{
    m_nPan = LastControlValue(track, this, time, kPanController, 64);
    CMidiInstrumentManager::GetInstance()->UpdatePan(m_nPan, this);
    m_bPanSet = false;
}

void CMidiInstrument::ResetVolume(CMidiTrack* track, long time)
{
    m_nVolume = LastControlValue(track, this, time, kVolumeController, 100);
    m_bVolumeSet = false;
    CMidiInstrumentManager::GetInstance()->UpdateVolume(m_nVolume, this);
}

void CMidiInstrument::UpdateFromDevice()
{
    CMidiInstrumentManager* manager = CMidiInstrumentManager::m_pInstance;
    const CMidiOutDev* record = manager != nullptr ? manager->GetDeviceRecord(m_nDevice) : nullptr;
    if (record == nullptr || m_nChannel > 15)
        return;
    const CMidiOutDev::Channel& entry = record->m_channels[m_nChannel];
    if (entry.program != kNoProgram)
        m_nCurrentProgram = entry.program == GetBasicInstrument() ? kNoProgram : entry.program;
    m_nVolume = entry.volume;
    m_nPan = entry.pan;
    if (entry.transposition != GetTransposition()) {
        const tagVoice* voice = GetVoiceEntry();
        m_nTransposition = voice != nullptr && voice->nTranspose == entry.transposition ? kNoTransposition
                                                                                        : entry.transposition;
    }
}

bool CMidiInstrument::GetMute() const
{
    if (m_pOwnerList == nullptr)
        return m_bMute;
    if (const CMidiInstrument* solo = m_pOwnerList->GetSoloInstrument())
        return !IsSameDevChan(solo);
    if (!IsListDrumKit())
        return m_bMute;
    // The list's drum kit keeps no mark of its own (no staff record would
    // keep it): it is muted with the staves' instruments of its channel.
    for (int i = 0; i < m_pOwnerList->GetCount(); ++i) {
        const CMidiInstrument* other = m_pOwnerList->GetInstrument(i);
        if (other != this && other->m_bMute && IsSameDevChan(other))
            return true;
    }
    return false;
}

void CMidiInstrument::SetMute(bool mute)
{
    if (m_pOwnerList == nullptr) {
        m_bMute = mute;
        return;
    }
    for (int i = 0; i < m_pOwnerList->GetCount(); ++i) {
        CMidiInstrument* other = m_pOwnerList->GetInstrument(i);
        if ((other == this || IsSameDevChan(other)) && !other->IsListDrumKit())
            other->m_bMute = mute;
    }
}

bool CMidiInstrument::GetSolo() const
{
    if (m_pOwnerList == nullptr)
        return m_bSolo;
    const CMidiInstrument* solo = m_pOwnerList->GetSoloInstrument();
    return solo != nullptr && solo->m_nChannel == m_nChannel && solo->m_nDevice == m_nDevice;
}

void CMidiInstrument::SetSolo(bool solo)
{
    if (m_pOwnerList == nullptr) {
        m_bSolo = solo;
        return;
    }
    // The list's drum kit is never the solo one: no staff record would keep it.
    if (solo && IsListDrumKit())
        return;
    CMidiInstrument* present = m_pOwnerList->GetSoloInstrument();
    if (solo) {
        if (present != nullptr && present != this)
            present->m_bSolo = false;
        m_pOwnerList->SetSoloInstrument(this);
        m_bSolo = true;
    } else if (GetSolo()) {
        present->m_bSolo = false;
        m_pOwnerList->SetSoloInstrument(nullptr);
    }
    if (!solo)
        m_bSolo = false;
}

bool CMidiInstrument::GetSoloFlag() const
{
    return m_bSolo;
}

void CMidiInstrument::SetSoloFlag(bool solo)
{
    if (solo && IsListDrumKit())
        return;
    m_bSolo = solo;
    if (m_pOwnerList != nullptr && solo)
        m_pOwnerList->SetSoloInstrument(this);
}

bool CMidiInstrument::Mix::operator==(const Mix& other) const
{
    return volume == other.volume && volumeSet == other.volumeSet && pan == other.pan && panSet == other.panSet &&
           mute == other.mute && solo == other.solo && lock == other.lock && transposition == other.transposition;
}

CMidiInstrument::Mix CMidiInstrument::GetMix() const
{
    return {m_nVolume, m_bVolumeSet, m_nPan, m_bPanSet, m_bMute, m_bSolo, m_bLock, m_nTransposition};
}

void CMidiInstrument::SetMixDirect(const Mix& mix)
{
    m_nVolume = mix.volume;
    m_bVolumeSet = mix.volumeSet;
    m_nPan = mix.pan;
    m_bPanSet = mix.panSet;
    m_bMute = mix.mute;
    m_bLock = mix.lock;
    m_nTransposition = mix.transposition;
    m_bSolo = mix.solo;
    if (m_pOwnerList == nullptr)
        return;
    if (mix.solo)
        m_pOwnerList->SetSoloInstrument(this);
    else if (m_pOwnerList->GetSoloInstrument() == this)
        m_pOwnerList->SetSoloInstrument(nullptr);
}

void CMidiInstrument::LeaveScoreStaff()
{
    SetCorrespondingScoreStaffDirect(nullptr, 0);
    m_bSolo = false;
    if (m_pOwnerList != nullptr && m_pOwnerList->GetSoloInstrument() == this)
        m_pOwnerList->SetSoloInstrument(nullptr);
}

void CMidiInstrument::SetCorrespondingScoreStaff(CStaff* staff, int voice)
{
    if (staff == m_pStaff && voice == m_nVoice)
        return;
    SetCorrespondingScoreStaffDirect(staff, voice);
    if (staff != nullptr) {
        m_nLastStaffID = staff->GetID();
        m_nLastStaffVoice = voice;
        SetStaffInstrument(staff, voice, this);
    }
}

CString CMidiInstrument::GetName() const
{
    return m_pStaff != nullptr ? m_pStaff->GetName() : m_strName;
}

void CMidiInstrument::SetName(const CString& name)
{
    m_strName = name;
    if (m_pStaff != nullptr && m_pStaff->GetName() != name)
        m_pStaff->SetNameDirect(name);
}

bool CMidiInstrument::HasSpecialName() const
{
    return m_pStaff == nullptr || !m_pStaff->GetName().IsEmpty();
}

CString CMidiInstrument::GetMidiInstrumentName() const
{
    if (GetPercussion() || m_pOwnerList == nullptr)
        return CString();
    return CMidiInstruments::GetInstrName(GetCurrentInstrument(),
                                          static_cast<INSTR_IDENT>(m_pOwnerList->GetInstrumentSet()));
}

unsigned CMidiInstrument::GetColor() const
{
    if (const tagVoice* entry = GetVoiceEntry()) {
        const unsigned int choice = CGProperties::GetHiddenDword(kColourSetting, 1) & 3u;
        if (choice == 2)
            return entry->crColor;
        if (choice == 1 && m_nVoice >= 0 && m_nVoice < 4)
            return CGProperties::GetDword(kFirstVoiceColourSetting + static_cast<unsigned>(m_nVoice), 0);
        return 0;
    }
    return CMidiInstrumentManager::GetChannelColor(m_nChannel);
}

void CMidiInstrument::IncEventCount(bool note)
{
    if (m_nEventCount == 0 || (note && m_nNoteCount == 0))
        m_bAssignmentChanged = true;
    ++m_nEventCount;
    if (note)
        ++m_nNoteCount;
}

void CMidiInstrument::DecEventCount(bool note)
{
    --m_nEventCount;
    if (note)
        --m_nNoteCount;
    if (m_nEventCount == 0 || (note && m_nNoteCount == 0))
        m_bAssignmentChanged = true;
}

void CMidiInstrument::SendControl(int controller, int value)
{
    CMidiControlEvent event(0);
    event.SetMessageInstrument(this);
    event.SetControllerNumber(controller);
    event.SetValue(value);
    CMidiPlayback::GetInstance()->ShortMessage(&event, 1, 0, -1);
}

void CMidiInstrument::AllNotesOff()
{
    SendControl(123, 0);
}

void CMidiInstrument::AllPedalsOff()
{
    SendControl(CMidiTrackEvent::kSustainController, 0);
}

unsigned CMidiInstrument::GetChannelFlags() const
{
    unsigned flags = 0;
    if (m_bPanSet)
        flags |= 4;
    if (m_bVolumeSet)
        flags |= 2;
    if (GetMute())
        flags |= 0x80;
    return flags;
}

void CMidiInstrument::InitInstrumentState()
{
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    SendControl(121, 0);
    {
        CMidiProgramChange change(0);
        change.SetMessageInstrument(this);
        change.SetInstrumentType(static_cast<unsigned char>(GetCurrentInstrument()));
        playback->ShortMessage(&change, 1, 0, -1);
    }
    playback->ShortMessage(
        static_cast<unsigned>(CMidiTimerDll::FormatMidiMessage(kTranspositionCommand, m_nDevice, m_nChannel, GetTransposition())));
    SendControl(kPanController, (m_nPan & 0x7F) << 7);
    SendControl(kVolumeController, (m_nVolume & 0x7F) << 7);
    SetTimerFlags();
}

void CMidiInstrument::SetTimerFlags()
{
    CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiMessage(kChannelFlagsCommand, m_nDevice, m_nChannel,
                                                                static_cast<long>(GetChannelFlags())),
                               0);
}

void CMidiInstrument::OpChangeInstrument(CScoreOperator* op, int program)
{
    if (op == nullptr || program == GetBasicInstrument())
        return;
    CScopedScoreAction action(op, kCaptionChangeInstrument);
    if (m_pStaff != nullptr && m_nVoice >= 0)
        m_pStaff->SetInstrumentNumber(op, m_nVoice, static_cast<unsigned char>(program));
    else
        op->ExecuteAtom(new COpMidiInstrumentChg(this, program));
}

CMidiInstrument* CMidiInstrument::OpInsert(CScoreOperator* op, CMidi* midi, int program, int device, int channel,
                                           bool percussion, bool lock, int transposition)
{
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (op == nullptr || list == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertInstrument);
    uint32_t id = op->GetNewID();
    while (id == 0 || list->GetInstrumentByID(id) != nullptr)
        id = op->GetNewID();
    op->ExecuteAtom(new COpMidiInstrumentIns(midi, id, {program, device, channel, percussion, lock, transposition}));
    return list->GetInstrumentByID(id);
}

void CMidiInstrument::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteInstrument);
    op->ExecuteAtom(new COpMidiInstrumentDel(this));
}

void CMidiInstrument::OpSetControlAtTime(CScoreOperator* op, long time, int controller, int value)
{
    CMidi* midi = GetMidi();
    if (op == nullptr || midi == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionChangeController);
    for (CMidiTrack* track = midi->GetNextTrack(nullptr); track != nullptr; track = midi->GetNextTrack(track)) {
        if (track->GetInstrumentUsage(this) <= 0)
            continue;
        bool done = false;
        for (CMidiTrackEvent* event = track->GetNextEventForTime(time, CMidiTrackEvent::kControlChange, controller);
             event != nullptr && event->GetAbsTime() == time && !done; event = track->GetNextEvent(event)) {
            auto* control = dynamic_cast<CMidiControlEvent*>(event);
            if (control != nullptr && control->GetControllerNumber() == controller && control->GetInstrument() == this) {
                control->OpChangeControl(op, controller, value);
                done = true;
            }
        }
        if (done)
            continue;
        CMidiPart* part = track->GetPart();
        CMidiSystem* system = part != nullptr ? part->GetSystemForTime(time, false) : nullptr;
        CMidiMeasure* measure = system != nullptr ? system->GetMeasureByTrack(track) : nullptr;
        if (measure == nullptr)
            continue;
        if (CMidiControlEvent* made =
                CMidiControlEvent::OpInsert(op, measure, this, time - system->GetStartTime(), controller, value))
            made->OpChangeControl(op, controller, value);
    }
}

} // namespace qn
