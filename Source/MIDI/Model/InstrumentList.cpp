#include "MIDI/Model/InstrumentList.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <map>

namespace qn {

namespace {

constexpr int kPercussionChannel = 9;  // channel 10
constexpr unsigned kPercussionName = 63037;

} // namespace

CInstrumentList::CInstrumentList(CQuillatone4Doc* document) : m_pDocument(document) {}

CInstrumentList::~CInstrumentList()
{
    m_pPercussion = nullptr;
    m_pSolo = nullptr;
    m_instruments.clear();
}

CMidi* CInstrumentList::GetMidi() const
{
    if (m_pDocument != nullptr)
        if (CMidi* midi = GetDocumentMidi(m_pDocument))
            return midi;
    return m_pOtherMidi;
}

CMidiInstrument* CInstrumentList::MakeInstrument()
{
    auto* instrument = new CMidiInstrument;
    AddInstrument(instrument);
    return instrument;
}

CMidiInstrument* CInstrumentList::MakeInstrumentForStaff(uint32_t staffID, int voice)
{
    auto* instrument = new CMidiInstrument;
    if (staffID != 0)
        for (const auto& held : m_instruments)
            if (held.get() != m_pPercussion && held->GetCorrespondingScoreStaff() == nullptr &&
                held->GetLastStaffID() == staffID && held->GetLastStaffVoice() == voice) {
                instrument->SetID(held->GetID());
                held->SetID(m_nNextID++);
                held->ForgetLastStaff();
                break;
            }
    AddInstrument(instrument);
    return instrument;
}

void CInstrumentList::AddInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr || Contains(instrument) || instrument->GetOwnerList() != nullptr)
        return;
    instrument->SetOwnerList(this);
    if (instrument->GetID() == 0 || instrument->GetID() == static_cast<uint32_t>(-1))
        instrument->SetID(m_nNextID++);
    else
        m_nNextID = std::max(m_nNextID, instrument->GetID() + 1);
    m_instruments.emplace_back(instrument);
    // An instrument marked solo before it joined (a staff read from a
    // file) is the list's solo one, as if marked in it.
    if (instrument->GetSoloFlag())
        SetSoloInstrument(instrument);
}

bool CInstrumentList::Contains(const CMidiInstrument* instrument) const
{
    return std::any_of(m_instruments.begin(), m_instruments.end(),
                       [instrument](const auto& held) { return held.get() == instrument; });
}

void CInstrumentList::DeleteInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr)
        return;
    const auto it = std::find_if(m_instruments.begin(), m_instruments.end(),
                                 [instrument](const auto& held) { return held.get() == instrument; });
    if (it == m_instruments.end())
        return;
    // The list never keeps a reference to an instrument it no longer has.
    if (m_pSolo == instrument)
        m_pSolo = nullptr;
    if (m_pPercussion == instrument)
        m_pPercussion = nullptr;
    // Nor does a staff: its linked one and every other that shares the
    // instrument (the percussion staves) let go of it before it goes.
    if (CStaff* linked = instrument->GetCorrespondingScoreStaff())
        ForgetStaffInstrument(linked, instrument);
    if (const CScore* score = m_pDocument != nullptr ? GetDocumentScore(m_pDocument) : nullptr)
        score->ForEachStaff([instrument](CStaff* staff) { ForgetStaffInstrument(staff, instrument); });
    m_instruments.erase(it);
}

void CInstrumentList::DeleteInstrumentsAfter(int count)
{
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    if (keep >= m_instruments.size())
        return;
    std::vector<CMidiInstrument*> doomed;
    for (std::size_t i = keep; i < m_instruments.size(); ++i)
        if (m_instruments[i].get() != m_pPercussion)
            doomed.push_back(m_instruments[i].get());
    for (CMidiInstrument* instrument : doomed)
        DeleteInstrument(instrument);
}

CMidiInstrument* CInstrumentList::GetInstrument(int index) const
{
    return index >= 0 && index < GetCount() ? m_instruments[static_cast<std::size_t>(index)].get() : nullptr;
}

CMidiInstrument* CInstrumentList::GetInstrumentByID(uint32_t id) const
{
    for (const auto& held : m_instruments)
        if (held->GetID() == id)
            return held.get();
    return nullptr;
}

CMidiInstrument* CInstrumentList::GetInstrumentForChannel(int channel)
{
    UpdateInstrumentAssignment();
    for (const auto& held : m_instruments)
        if ((held->GetChannel() & 0xFF) == (channel & 0xFF))
            return held.get();
    return nullptr;
}

CMidiInstrument* CInstrumentList::GetPercussionInstrument()
{
    if (m_pPercussion != nullptr)
        return m_pPercussion;
    m_pPercussion = MakeInstrument();
    m_pPercussion->SetName(CString::LoadString_(kPercussionName));
    m_pPercussion->SetPercussion(true);
    m_pPercussion->SetBasicInstrument(0);
    m_pPercussion->SetTransposition(0);
    m_pPercussion->SetChannel(kPercussionChannel);
    return m_pPercussion;
}

void CInstrumentList::SetSoloInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr || Contains(instrument))
        m_pSolo = instrument;
}

bool CInstrumentList::UpdateInstrumentAssignment()
{
    if (m_pDocument == nullptr)
        return true;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    for (const auto& held : m_instruments)
        if (manager->IsInstrumentRealized(held.get()))
            return false;
    // Edits leave the assignment to playback (the flags stay), so that an
    // edit and its undo leave every device and channel as it was.
    if (!manager->IsAssigningForPlayback())
        return true;
    bool changed = false;
    for (const auto& held : m_instruments) {
        changed = changed || held->IsAssignmentChanged();
        held->SetAssignmentChanged(false);
    }
    if (!changed)
        return true;
    Sort();
    return manager->AssignInstrumentsForMidi(GetMidi());
}

void CInstrumentList::ForceUpdateInstrumentAssignment()
{
    ++m_nAssignmentRequests;
    for (const auto& held : m_instruments)
        held->SetAssignmentChanged(true);
}

void CInstrumentList::Sort()
{
    std::stable_sort(m_instruments.begin(), m_instruments.end(),
                     [](const auto& a, const auto& b) { return MidiInstrumentComparer(a.get(), b.get()); });
}

void CInstrumentList::InitInstrumentStates()
{
    for (const auto& held : m_instruments)
        if (held->GetEventCount() != 0)
            held->InitInstrumentState();
}

void CInstrumentList::ResetInstrumentStates(long time)
{
    std::map<const CMidiInstrument*, CMidiTrack*> tracks;
    if (CMidi* midi = GetMidi())
        for (CMidiTrack* track = midi->GetNextTrack(nullptr); track != nullptr; track = midi->GetNextTrack(track))
            for (CMidiInstrument* used : track->GetUsedInstruments())
                tracks[used] = track;
    for (const auto& held : m_instruments) {
        if (held->GetEventCount() == 0)
            continue;
        const auto found = tracks.find(held.get());
        CMidiTrack* track = found != tracks.end() ? found->second : nullptr;
        held->ResetPan(track, time);
        held->ResetVolume(track, time);
        held->ResetCurrentInstrument(track, time);
    }
}

void CInstrumentList::AllPedalsOff()
{
    for (const auto& held : m_instruments)
        held->AllPedalsOff();
}

int CInstrumentList::GetInstrumentSet() const
{
    const CScore* score = m_pDocument != nullptr ? GetDocumentScore(m_pDocument) : nullptr;
    return score != nullptr ? score->GetVoices().m_nInstrSet : 0;
}

void CInstrumentList::OpClearUnusedInstruments(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, 0);
    std::vector<CMidiInstrument*> snapshot;
    for (const auto& held : m_instruments)
        snapshot.push_back(held.get());
    for (CMidiInstrument* instrument : snapshot)
        if (Contains(instrument) && instrument->GetEventCount() == 0 && instrument != m_pPercussion)
            instrument->OpRemove(op);
}

CMidiInstrument* CInstrumentList::OpGetInstrument(CScoreOperator* op, CMidiTrack* track, int voiceOrChannel,
                                                  int program, bool percussion)
{
    const int voice = std::max(voiceOrChannel, 0);
    if (CStaff* staff = track != nullptr ? track->GetCorrespondingStaff() : nullptr)
        return StaffInstrument(staff, std::min(voice, 3), m_pDocument);
    UpdateInstrumentAssignment();
    const int channel = std::min(voice, 15);
    for (const auto& held : m_instruments)
        if (held->GetChannel() == channel)
            return held.get();
    // Made unlinked, its stored 100 transposes by nothing; set outside the
    // operator, a 0 would not come back with redo.
    return CMidiInstrument::OpInsert(op, GetMidi(), program, CMidiInstrumentManager::GetInstance()->GetDefaultDevice(),
                                     channel, percussion, true);
}

} // namespace qn
