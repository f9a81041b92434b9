#include "MIDI/Playback/MidiInstrumentManager.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Score/Structure/Staff.h"

#include "Mac/MacMFC/Properties/GProperties.h"

#include <algorithm>
#include <tuple>

namespace qn {

namespace {

constexpr int kDeviceChannels = 16;
constexpr unsigned kFirstChannelColour = 1284;
constexpr std::uint32_t kMoveBufferedEvents = 156;
// Console codes: volume, pan, transposition, program.
constexpr long long kConsoleVolume = 15;
constexpr long long kConsolePan = 16;
constexpr long long kConsoleTransposition = 17;
constexpr long long kConsoleProgram = 18;

// The used instruments of the model's list, in list order.
std::vector<CMidiInstrument*> ListOf(CMidi* midi)
{
    std::vector<CMidiInstrument*> instruments;
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (list == nullptr)
        return instruments;
    for (int i = 0; i < list->GetCount(); ++i)
        if (CMidiInstrument* instrument = list->GetInstrument(i))
            instruments.push_back(instrument);
    return instruments;
}

bool IsUsed(const CMidiInstrument* instrument) { return instrument->GetEventCount() != 0; }

bool IsLockedChannel(const CMidiInstrumentManager::LockedChannels* locked, int device, int channel)
{
    return locked != nullptr && locked->count({device, channel}) != 0;
}

// An ordered multimap's number of distinct keys.
template <typename Map>
int DistinctKeys(const Map& map)
{
    int count = 0;
    for (auto it = map.begin(); it != map.end(); it = map.upper_bound(it->first))
        ++count;
    return count;
}

} // namespace

CMidiInstrumentManager* CMidiInstrumentManager::m_pInstance = nullptr;

CMidiInstrumentManager* CMidiInstrumentManager::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMidiInstrumentManager;
    return m_pInstance;
}

void CMidiInstrumentManager::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CMidiInstrumentManager::~CMidiInstrumentManager()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void CMidiInstrumentManager::SetDeviceMask(std::uint32_t mask)
{
    m_nDeviceMask = mask;
    CMidiTimerDll::EnableSound(mask);
}

int CMidiInstrumentManager::GetDefaultDevice() const
{
    for (int device = 0; device < 32; ++device)
        if ((m_nDeviceMask & (1u << device)) != 0)
            return device;
    return 0;
}

bool CMidiInstrumentManager::IsDeviceEnabled(int device) const
{
    return device >= 0 && device < 32 && (m_nDeviceMask & (1u << device)) != 0;
}

void CMidiInstrumentManager::SendSoundChange() const
{
    for (const CMidiOutDev& record : m_devices)
        if (IsDeviceEnabled(record.GetInternalDeviceNumber()))
            record.SendSoundChange();
}

const std::vector<CMidiOutDev>& CMidiInstrumentManager::GetDevices()
{
    // The timer core lists its internal devices once its library is
    // loaded: a list taken earlier grows to the devices it now counts.
    if (!m_bDevicesGiven) {
        const std::size_t counted = static_cast<std::size_t>(CMidiTimerDll::MidiOutGetNumDevs()) + 1;
        if (m_devices.empty())
            m_devices.emplace_back(-1);
        while (m_devices.size() < counted)
            m_devices.emplace_back(static_cast<int>(m_devices.size()) - 1);
    }
    return m_devices;
}

CMidiOutDev* CMidiInstrumentManager::GetDeviceRecord(int device)
{
    const auto& devices = GetDevices();
    if (device < 0 || static_cast<std::size_t>(device) >= devices.size())
        return nullptr;
    return &m_devices[static_cast<std::size_t>(device)];
}

void CMidiInstrumentManager::SetDevices(const std::vector<CMidiOutDev>& devices)
{
    // Channel state stays with the records of the same internal number.
    std::vector<CMidiOutDev> kept = devices;
    for (CMidiOutDev& record : kept) {
        const auto n = static_cast<std::size_t>(record.GetInternalDeviceNumber());
        if (n < m_devices.size())
            std::copy(std::begin(m_devices[n].m_channels), std::end(m_devices[n].m_channels),
                      std::begin(record.m_channels));
    }
    m_devices = std::move(kept);
    m_bDevicesGiven = true;
}

bool CMidiInstrumentManager::OpenDevices(const std::vector<CMidiOutDev>& devices, std::uint32_t mask)
{
    const MidiPlaybackViews& views = GetMidiPlaybackViews();
    if (views.recomputeDocumentTimes)
        views.recomputeDocumentTimes();
    SetDevices(devices);
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    playback->StopEcho();
    SetDeviceMask(mask);
    playback->StartEcho();
    // The console shows the devices' channels: it opens again over the new ones.
    CMidi* shown = nullptr;
    if (views.closeConsole && views.closeConsole(shown) && views.reopenConsole)
        views.reopenConsole(shown);
    return true;
}

// ---- channel walk ----

bool CMidiInstrumentManager::ChannelFits(int device, int channel, bool percussion)
{
    const CMidiOutDev* record = GetDeviceRecord(device);
    return record != nullptr && record->IsPercussionChannel(channel) == percussion;
}

bool CMidiInstrumentManager::FirstChannel(int& device, int& channel, bool percussion, const LockedChannels* locked)
{
    // The walk from just before the first channel of the first device.
    device = 0;
    channel = -1;
    return NextChannel(device, channel, percussion, locked);
}

bool CMidiInstrumentManager::NextChannel(int& device, int& channel, bool percussion, const LockedChannels* locked)
{
    const int count = static_cast<int>(GetDevices().size());
    int c = channel + 1;
    for (int d = std::max(device, 0); d < count; ++d, c = 0) {
        if (!IsDeviceEnabled(d))
            continue;
        for (; c < kDeviceChannels; ++c)
            if (ChannelFits(d, c, percussion) && !IsLockedChannel(locked, d, c)) {
                device = d;
                channel = c;
                return true;
            }
    }
    device = 0;
    channel = 0;
    return false;
}

bool CMidiInstrumentManager::FindFreeChannel(int& device, int& channel, bool percussion)
{
    const int count = static_cast<int>(GetDevices().size());
    for (int d = 0; d < count; ++d) {
        if (!IsDeviceEnabled(d))
            continue;
        for (int c = 0; c < kDeviceChannels; ++c)
            if (ChannelFits(d, c, percussion) && m_devices[static_cast<std::size_t>(d)].m_channels[c].program == 255) {
                device = d;
                channel = c;
                return true;
            }
    }
    device = 0;
    channel = 0;
    return false;
}

void CMidiInstrumentManager::GetPorts(int& melodic, int& percussion)
{
    melodic = 0;
    percussion = 0;
    const int count = static_cast<int>(GetDevices().size());
    for (int d = 0; d < count; ++d) {
        if (!IsDeviceEnabled(d))
            continue;
        for (int c = 0; c < kDeviceChannels; ++c)
            ++(m_devices[static_cast<std::size_t>(d)].IsPercussionChannel(c) ? percussion : melodic);
    }
}

// ---- assignment ----

CMidiInstrumentManager::LockedChannels CMidiInstrumentManager::GetLockedInstruments(CMidi* midi, bool percussion)
{
    LockedChannels locked;
    for (CMidiInstrument* instrument : ListOf(midi)) {
        if (!IsUsed(instrument) || !instrument->GetLock() || instrument->GetPercussion() != percussion)
            continue;
        if (instrument->GetDevice() < 0 || !IsDeviceEnabled(instrument->GetDevice()))
            instrument->SetDevice(GetDefaultDevice());
        if (instrument->GetChannel() > 15) {
            int channel = percussion ? 9 : 0;
            for (int c = 0; c < kDeviceChannels; ++c)
                if (ChannelFits(instrument->GetDevice(), c, percussion)) {
                    channel = c;
                    break;
                }
            instrument->SetChannel(channel);
        }
        locked.emplace(DevChan{instrument->GetDevice(), instrument->GetChannel()}, instrument);
    }
    return locked;
}

bool CMidiInstrumentManager::AssignInstrumentsForMidi(CMidi* midi)
{
    int melodicChannels = 0;
    int percussionChannels = 0;
    GetPorts(melodicChannels, percussionChannels);
    int used = 0, usedDrums = 0, withNotes = 0, drumsWithNotes = 0;
    for (const CMidiInstrument* instrument : ListOf(midi)) {
        if (!IsUsed(instrument))
            continue;
        const bool notes = instrument->GetNoteCount() != 0;
        if (instrument->GetPercussion()) {
            ++usedDrums;
            drumsWithNotes += notes ? 1 : 0;
        } else {
            ++used;
            withNotes += notes ? 1 : 0;
        }
    }
    bool result = true;
    // The extra channel is the one the used instruments without notes share.
    if (melodicChannels >= used)
        result = AssignInstrumentsNormal(midi);
    else if (melodicChannels < withNotes + (withNotes < used ? 1 : 0))
        result = AssignInstrumentsMerge(midi);
    else
        result = AssignInstrumentsWithNotesNormal(midi);
    if (percussionChannels >= usedDrums)
        AssignDrumsNormal(midi);
    else if (percussionChannels < drumsWithNotes + (drumsWithNotes < usedDrums ? 1 : 0))
        result = AssignDrumsMerge(midi) && result;
    else
        AssignDrumsWithNotesNormal(midi);
    return result;
}

bool CMidiInstrumentManager::AssignNormal(CMidi* midi, bool percussion, bool withNotesOnly)
{
    const LockedChannels locked = GetLockedInstruments(midi, percussion);
    int device = 0;
    int channel = 0;
    FirstChannel(device, channel, percussion, &locked);
    std::vector<CMidiInstrument*> withoutNotes;
    for (CMidiInstrument* instrument : ListOf(midi)) {
        if (!IsUsed(instrument) || instrument->GetLock() || instrument->GetPercussion() != percussion)
            continue;
        if (withNotesOnly && instrument->GetNoteCount() == 0) {
            withoutNotes.push_back(instrument);
            continue;
        }
        instrument->SetDevice(device);
        instrument->SetChannel(channel);
        // Out of channels the walk starts again on the first one.
        if (!NextChannel(device, channel, percussion, &locked))
            FirstChannel(device, channel, percussion, &locked);
    }
    for (CMidiInstrument* instrument : withoutNotes) {
        instrument->SetDevice(device);
        instrument->SetChannel(channel);
    }
    return true;
}

bool CMidiInstrumentManager::AssignInstrumentsNormal(CMidi* midi) { return AssignNormal(midi, false, false); }
bool CMidiInstrumentManager::AssignInstrumentsWithNotesNormal(CMidi* midi) { return AssignNormal(midi, false, true); }
bool CMidiInstrumentManager::AssignDrumsNormal(CMidi* midi) { return AssignNormal(midi, true, false); }
bool CMidiInstrumentManager::AssignDrumsWithNotesNormal(CMidi* midi) { return AssignNormal(midi, true, true); }

bool CMidiInstrumentManager::AssignDrumsMerge(CMidi* midi)
{
    const LockedChannels locked = GetLockedInstruments(midi, true);
    int device = 0;
    int channel = 0;
    if (!locked.empty()) {
        device = locked.begin()->first.first;
        channel = locked.begin()->first.second;
    } else if (!FirstChannel(device, channel, true)) {
        return false;
    }
    for (CMidiInstrument* instrument : ListOf(midi))
        if (IsUsed(instrument) && !instrument->GetLock() && instrument->GetPercussion()) {
            instrument->SetDevice(device);
            instrument->SetChannel(channel);
        }
    return true;
}

bool CMidiInstrumentManager::AssignInstrumentsMerge(CMidi* midi)
{
    const LockedChannels locked = GetLockedInstruments(midi, false);
    int melodic = 0;
    int percussion = 0;
    GetPorts(melodic, percussion);
    const int available = melodic - static_cast<int>(locked.size());

    // Each multimap keeps equal keys in insertion order.
    using Key = std::tuple<int, int>;
    std::multimap<Key, CMidiInstrument*> byStaffProgram, byStaff, byProgramTransposition, byProgram, folded;
    std::vector<std::pair<Key, CMidiInstrument*>> staffProgramOrder;
    for (CMidiInstrument* instrument : ListOf(midi)) {
        if (instrument->GetPercussion() || instrument->GetLock() || instrument->GetNoteCount() == 0)
            continue;
        const int program = instrument->GetBasicInstrument();
        const CStaff* staff = instrument->GetCorrespondingScoreStaff();
        const int s = staff != nullptr ? staff->GetNumberNoOssia() : -program;
        const int t = instrument->GetTransposition();
        byStaffProgram.emplace(Key{s, program}, instrument);
        byStaff.emplace(Key{s, 0}, instrument);
        byProgramTransposition.emplace(Key{program, t}, instrument);
        byProgram.emplace(Key{program, 0}, instrument);
    }
    const int programs = std::max(DistinctKeys(byProgram), 1);
    const int per = std::max(available / programs, 1);
    for (const auto& [key, instrument] : byStaffProgram) {
        const int s = std::get<0>(key);
        // The staves of one program are folded onto `per` channels.
        const int foldedStaff = ((s % per) + per) % per;
        folded.emplace(Key{foldedStaff, std::get<1>(key)}, instrument);
    }
    const std::multimap<Key, CMidiInstrument*>* chosen = &byStaffProgram;
    for (const auto* candidate : {&byStaffProgram, &folded, &byStaff, &byProgramTransposition, &byProgram})
        if (DistinctKeys(*candidate) <= available) {
            chosen = candidate;
            break;
        }

    int device = 0;
    int channel = 0;
    FirstChannel(device, channel, false, &locked);
    bool ok = true;
    for (auto it = chosen->begin(); it != chosen->end(); ++it) {
        it->second->SetDevice(device);
        it->second->SetChannel(channel);
        const auto next = std::next(it);
        if (next != chosen->end() && next->first != it->first && !NextChannel(device, channel, false, &locked)) {
            ok = false;
            break;
        }
    }
    // The instruments without notes share the next channel; out of
    // channels, the first one.
    if (!NextChannel(device, channel, false, &locked))
        FirstChannel(device, channel, false, &locked);
    for (CMidiInstrument* instrument : ListOf(midi))
        if (IsUsed(instrument) && !instrument->GetLock() && !instrument->GetPercussion() &&
            instrument->GetNoteCount() == 0) {
            instrument->SetDevice(device);
            instrument->SetChannel(channel);
        }
    return ok;
}

// ---- realizing ----

bool CMidiInstrumentManager::SetChannelInstrument(int device, int channel, CMidiInstrument* instrument)
{
    CMidiOutDev* record = GetDeviceRecord(device);
    if (instrument == nullptr) {
        if (record != nullptr && channel >= 0 && channel < kDeviceChannels)
            record->m_channels[channel].program = 255;
        return true;
    }
    instrument->SetDevice(device);
    instrument->SetChannel(channel);
    if (record != nullptr && channel >= 0 && channel < kDeviceChannels) {
        CMidiOutDev::Channel& entry = record->m_channels[channel];
        entry.program = static_cast<std::uint8_t>(instrument->GetCurrentInstrument() & 0x7F);
        entry.transposition = static_cast<std::int8_t>(instrument->GetTransposition());
        entry.volume = instrument->GetVolume();
        entry.pan = instrument->GetPan();
    }
    instrument->InitInstrumentState();
    m_realized[instrument] = 1;
    m_channelUsers.emplace(DevChan{device, channel}, instrument);
    return true;
}

bool CMidiInstrumentManager::RealizeInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr)
        return false;
    const auto found = m_realized.find(instrument);
    if (found != m_realized.end()) {
        ++found->second;
        return true;
    }
    int device = instrument->GetDevice();
    int channel = instrument->GetChannel();
    if (!instrument->GetLock() && !FindFreeChannel(device, channel, instrument->GetPercussion())) {
        device = 0;
        channel = 0;
    }
    return SetChannelInstrument(device, channel, instrument);
}

bool CMidiInstrumentManager::UpdateAssignmentForPlayback(CMidi* midi)
{
    CInstrumentList* list = midi != nullptr ? midi->GetInstrumentList() : nullptr;
    if (list == nullptr)
        return true;
    m_bAssigningForPlayback = true;
    const bool done = list->UpdateInstrumentAssignment();
    m_bAssigningForPlayback = false;
    return done;
}

void CMidiInstrumentManager::RealizeMidiInstruments(CMidi* midi)
{
    UpdateAssignmentForPlayback(midi);
    for (CMidiInstrument* instrument : ListOf(midi)) {
        if (!IsUsed(instrument))
            continue;
        // Each realize of the model is matched by one unrealize: a preview
        // during playback does not free the channels playback holds.
        const auto found = m_realized.find(instrument);
        if (found != m_realized.end())
            ++found->second;
        else
            SetChannelInstrument(instrument->GetDevice(), instrument->GetChannel(), instrument);
    }
}

void CMidiInstrumentManager::UnrealizeInstrument(CMidiInstrument* instrument)
{
    const auto found = m_realized.find(instrument);
    if (found == m_realized.end())
        return;
    if (--found->second != 0)
        return;
    m_realized.erase(found);
    ForgetInstrument(instrument);
}

void CMidiInstrumentManager::ForgetInstrument(const CMidiInstrument* instrument)
{
    m_realized.erase(instrument);
    for (auto it = m_channelUsers.begin(); it != m_channelUsers.end();) {
        if (it->second != instrument) {
            ++it;
            continue;
        }
        const DevChan place = it->first;
        it = m_channelUsers.erase(it);
        FreeChannelIfUnused(place);
    }
}

void CMidiInstrumentManager::FreeChannelIfUnused(DevChan place)
{
    // The records as they are: an instrument deleted at shut-down asks the
    // timer core for nothing.
    if (m_channelUsers.count(place) != 0 || place.first < 0 ||
        static_cast<std::size_t>(place.first) >= m_devices.size() || place.second < 0 ||
        place.second >= kDeviceChannels)
        return;
    m_devices[static_cast<std::size_t>(place.first)].m_channels[place.second].program = 255;
}

void CMidiInstrumentManager::UnrealizeMidiInstruments(CMidi* midi)
{
    for (CMidiInstrument* instrument : ListOf(midi))
        UnrealizeInstrument(instrument);
}

bool CMidiInstrumentManager::IsInstrumentRealized(const CMidiInstrument* instrument) const
{
    return instrument != nullptr && m_realized.count(instrument) != 0;
}

int CMidiInstrumentManager::GetRealizeCount(const CMidiInstrument* instrument) const
{
    const auto found = m_realized.find(instrument);
    return found != m_realized.end() ? static_cast<int>(found->second) : 0;
}

void CMidiInstrumentManager::SetInstrumentRealized(const CMidiInstrument* instrument, bool realized)
{
    if (instrument == nullptr)
        return;
    if (realized)
        m_realized[instrument] = std::max<std::uint32_t>(m_realized[instrument], 1);
    else
        ForgetInstrument(instrument);
}

std::vector<CMidiInstrument*> CMidiInstrumentManager::GetChannelInstruments(int device, int channel) const
{
    std::vector<CMidiInstrument*> users;
    const auto range = m_channelUsers.equal_range({device, channel});
    for (auto it = range.first; it != range.second; ++it)
        users.push_back(it->second);
    return users;
}

bool CMidiInstrumentManager::ChangeInstrumentDevChan(CMidiInstrument* instrument, int device, int channel)
{
    if (instrument == nullptr || device < 0 || channel < 0 || channel > 15 ||
        static_cast<std::size_t>(device) >= GetDevices().size())
        return false;
    const bool realized = IsInstrumentRealized(instrument);
    const int oldDevice = instrument->GetDevice();
    const int oldChannel = instrument->GetChannel();
    if (realized && CMidiTimerDll::FormatDevChan(oldDevice, oldChannel) != CMidiTimerDll::FormatDevChan(device, channel)) {
        CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDevChanMessage(
                                       kMoveBufferedEvents, CMidiTimerDll::FormatDevChan(oldDevice, oldChannel),
                                       CMidiTimerDll::FormatDevChan(device, channel)),
                                   0);
        instrument->AllNotesOff();
        const auto range = m_channelUsers.equal_range({oldDevice, oldChannel});
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == instrument) {
                m_channelUsers.erase(it);
                break;
            }
        FreeChannelIfUnused({oldDevice, oldChannel});
        m_channelUsers.emplace(DevChan{device, channel}, instrument);
    }
    instrument->SetPercussion(m_devices[static_cast<std::size_t>(device)].IsPercussionChannel(channel));
    instrument->SetDevice(device);
    instrument->SetChannel(channel);
    if (realized)
        instrument->InitInstrumentState();
    return true;
}

// ---- updates ----

void CMidiInstrumentManager::TellConsoles(CMidiInstrument* instrument, long long code) const
{
    const auto& views = GetMidiPlaybackViews();
    if (views.consolesUpdate)
        views.consolesUpdate(instrument != nullptr ? instrument->GetMidi() : nullptr, code);
}

void CMidiInstrumentManager::UpdateInstrumentsOnDevChan(int device, int channel)
{
    const auto range = m_channelUsers.equal_range({device, channel});
    for (auto it = range.first; it != range.second; ++it)
        it->second->UpdateFromDevice();
}

void CMidiInstrumentManager::UpdateChannel(CMidiInstrument* instrument, long long code,
                                           const std::function<void(CMidiOutDev::Channel&)>& set)
{
    if (!IsInstrumentRealized(instrument))
        return;
    const int device = instrument->GetDevice();
    const int channel = instrument->GetChannel();
    if (CMidiOutDev* record = GetDeviceRecord(device); record != nullptr && channel < kDeviceChannels)
        set(record->m_channels[channel]);
    UpdateInstrumentsOnDevChan(device, channel);
    TellConsoles(instrument, code);
}

void CMidiInstrumentManager::UpdatePan(int value, CMidiInstrument* instrument)
{
    UpdateChannel(instrument, kConsolePan, [value](CMidiOutDev::Channel& entry) { entry.pan = value; });
}

void CMidiInstrumentManager::UpdateVolume(int value, CMidiInstrument* instrument)
{
    UpdateChannel(instrument, kConsoleVolume, [value](CMidiOutDev::Channel& entry) { entry.volume = value; });
}

void CMidiInstrumentManager::UpdateTransposition(int value, CMidiInstrument* instrument)
{
    UpdateChannel(instrument, kConsoleTransposition, [value](CMidiOutDev::Channel& entry) {
        entry.transposition = static_cast<std::int8_t>(value);
    });
}

void CMidiInstrumentManager::UpdateInstrument(int program, CMidiInstrument* instrument)
{
    if (instrument == nullptr)
        return;
    if (IsInstrumentRealized(instrument)) {
        UpdateChannel(instrument, kConsoleProgram, [program](CMidiOutDev::Channel& entry) {
            entry.program = static_cast<std::uint8_t>(program & 0x7F);
        });
        return;
    }
    // A model that plays keeps its channels: only a silent one is
    // assigned again.
    const std::vector<CMidiInstrument*> all = ListOf(instrument->GetMidi());
    if (std::none_of(all.begin(), all.end(), [this](const CMidiInstrument* i) { return IsInstrumentRealized(i); }))
        AssignInstrumentsForMidi(instrument->GetMidi());
    TellConsoles(instrument, kConsoleProgram);
}

unsigned CMidiInstrumentManager::GetChannelColor(int channel)
{
    return static_cast<unsigned>(CGProperties::GetInt(kFirstChannelColour + static_cast<unsigned>(channel & 15), 0));
}

} // namespace qn
