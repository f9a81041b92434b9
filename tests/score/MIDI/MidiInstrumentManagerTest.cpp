// The instrument manager: the channel walk over the enabled devices, the
// assignment of a model's instruments (plain, with notes first, merged),
// locked instruments, realize counts and the channel state that the
// instruments on one channel share.
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "Score/Structure/Staff.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

// A fresh manager over the placeholder and `devices` more device records,
// each with channel 9 its only percussion channel, and the mask given.
class InstrumentManagerTest : public ::testing::Test
{
protected:
    void Use(int devices, std::uint32_t mask)
    {
        CMidiInstrumentManager::DeleteInstance();
        manager = CMidiInstrumentManager::GetInstance();
        std::vector<CMidiOutDev> records;
        for (int id = -1; id < devices; ++id)
            records.emplace_back(id);
        manager->SetDevices(records);
        manager->SetOutputDeviceMask(static_cast<int>(mask));
    }
    void SetUp() override { Use(2, 0b10); }
    void TearDown() override { CMidiInstrumentManager::DeleteInstance(); }

    // An instrument of the list used by `events` events of which `notes`
    // are notes.
    CMidiInstrument* Used(CInstrumentList& list, int notes, int program = 0, bool percussion = false)
    {
        CMidiInstrument* instrument = list.MakeInstrument();
        counted.push_back(instrument);
        instrument->SetBasicInstrument(program);
        instrument->SetPercussion(percussion);
        instrument->IncEventCount(false);
        for (int i = 0; i < notes; ++i)
            instrument->IncEventCount(true);
        return instrument;
    }
    static std::string Place(const CMidiInstrument* i)
    {
        return std::to_string(i->GetDevice()) + ":" + std::to_string(i->GetChannel());
    }

    CMidiInstrumentManager* manager = nullptr;
    std::vector<CMidiInstrument*> counted;

    // Takes the made-up counts back before the document compares the
    // counts with the events that use each instrument.
    struct Uncount
    {
        InstrumentManagerTest* test;
        CInstrumentList* list;
        ~Uncount()
        {
            for (CMidiInstrument* i : test->counted) {
                if (!list->Contains(i))
                    continue;
                while (i->GetNoteCount() > 0)
                    i->DecEventCount(true);
                while (i->GetEventCount() > 0)
                    i->DecEventCount(false);
            }
            test->counted.clear();
        }
    };
};

TEST_F(InstrumentManagerTest, ANewManagerSendsToThePlaceholderAlone)
{
    EXPECT_EQ(manager->GetOutputDeviceMask(), 0b10);
    CMidiInstrumentManager::DeleteInstance();
    EXPECT_EQ(CMidiInstrumentManager::GetInstance()->GetOutputDeviceMask(), 1) << "nothing stored: internal device 0";
}

TEST_F(InstrumentManagerTest, TheChannelWalkVisitsTheEnabledDevicesInOrder)
{
    Use(3, 0b1010);  // devices 1 and 3
    int device = 0, channel = 0;
    ASSERT_TRUE(manager->FirstChannel(device, channel, false));
    EXPECT_EQ(std::make_pair(device, channel), std::make_pair(1, 0));
    std::vector<std::pair<int, int>> melodic{{device, channel}};
    while (manager->NextChannel(device, channel, false))
        melodic.emplace_back(device, channel);
    EXPECT_EQ(melodic.size(), 30u) << "15 melodic channels on each enabled device";
    EXPECT_EQ(std::count(melodic.begin(), melodic.end(), std::make_pair(1, 9)), 0);
    EXPECT_EQ(melodic[9], std::make_pair(1, 10)) << "channel 9 is skipped";
    EXPECT_EQ(melodic[15], std::make_pair(3, 0)) << "device 2 is disabled";
    EXPECT_EQ(std::make_pair(device, channel), std::make_pair(0, 0)) << "a failed walk stands on (0, 0)";

    ASSERT_TRUE(manager->FirstChannel(device, channel, true));
    EXPECT_EQ(std::make_pair(device, channel), std::make_pair(1, 9));
    ASSERT_TRUE(manager->NextChannel(device, channel, true));
    EXPECT_EQ(std::make_pair(device, channel), std::make_pair(3, 9));
    EXPECT_FALSE(manager->NextChannel(device, channel, true));

    CMidiInstrumentManager::LockedChannels locked{{{1, 0}, nullptr}, {{1, 1}, nullptr}};
    ASSERT_TRUE(manager->FirstChannel(device, channel, false, &locked));
    EXPECT_EQ(std::make_pair(device, channel), std::make_pair(1, 2)) << "locked channels are skipped";

    int m = 0, p = 0;
    manager->GetPorts(m, p);
    EXPECT_EQ(std::make_pair(m, p), std::make_pair(30, 2));
    manager->SetOutputDeviceMask(0);
    EXPECT_FALSE(manager->FirstChannel(device, channel, false)) << "nothing enabled";
}

TEST_F(InstrumentManagerTest, InstrumentsWithNotesComeFirstWhenChannelsAreShort)
{
    // 20 used instruments, every other one with notes, on 15 melodic channels.
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    std::vector<CMidiInstrument*> withNotes, without;
    for (int i = 0; i < 20; ++i)
        (i % 2 == 0 ? withNotes : without).push_back(Used(list, i % 2 == 0 ? 1 : 0, i));
    EXPECT_TRUE(manager->AssignInstrumentsForMidi(d.midi));
    std::vector<int> channels;
    for (const CMidiInstrument* i : withNotes) {
        EXPECT_EQ(i->GetDevice(), 1);
        channels.push_back(i->GetChannel());
    }
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
    for (const CMidiInstrument* i : without)
        EXPECT_EQ(Place(i), "1:11") << "the instruments without notes share one channel";
}

TEST_F(InstrumentManagerTest, EnoughChannelsGiveEveryUsedInstrumentItsOwn)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* a = Used(list, 1);
    CMidiInstrument* unused = list.MakeInstrument();
    unused->SetChannel(7);
    CMidiInstrument* b = Used(list, 0);
    CMidiInstrument* drums = Used(list, 1, 0, true);
    CMidiInstrument* drums2 = Used(list, 1, 0, true);
    EXPECT_TRUE(manager->AssignInstrumentsForMidi(d.midi));
    EXPECT_EQ(Place(a), "1:0");
    EXPECT_EQ(Place(b), "1:1");
    EXPECT_EQ(unused->GetChannel(), 7) << "an unused instrument keeps its place";
    EXPECT_EQ(Place(drums), "1:9");
    EXPECT_EQ(Place(drums2), "1:9") << "two drum kits on one percussion channel merge";
}

TEST_F(InstrumentManagerTest, ALockedInstrumentOnADisabledDeviceMovesToTheDefaultDevice)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* other = Used(list, 1);
    CMidiInstrument* locked = Used(list, 1);
    locked->SetLock(true);
    locked->SetDevice(2);  // disabled
    locked->SetChannel(200);
    CMidiInstrument* third = Used(list, 1);
    EXPECT_TRUE(manager->AssignInstrumentsForMidi(d.midi));
    EXPECT_EQ(Place(locked), "1:0") << "the default device's first melodic channel";
    EXPECT_EQ(Place(other), "1:1") << "the walk skips the locked channel";
    EXPECT_EQ(Place(third), "1:2");
}

TEST_F(InstrumentManagerTest, MergingFoldsTheStavesOfAProgramOntoTheChannelsLeft)
{
    // 30 instruments with notes on 10 staves, three programs a staff out of
    // 5, on 15 melodic channels: one channel a staff and program would need
    // 30, so staves are folded three to a program.
    MidiDocument d;
    std::vector<CStaff*> staves{d.s.staff(0)};
    while (staves.size() < 10)
        staves.push_back(d.s.AddStaff());
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    std::map<const CMidiInstrument*, std::pair<int, int>> keyOf;
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 3; ++k) {
            const int program = (s + k) % 5;
            CMidiInstrument* instrument = Used(list, 1, program);
            instrument->SetCorrespondingScoreStaffDirect(staves[static_cast<std::size_t>(s)], -1);
            ASSERT_EQ(staves[static_cast<std::size_t>(s)]->GetNumberNoOssia(), s);
            keyOf[instrument] = {s % 3, program};
        }
    CMidiInstrument* silent = Used(list, 0);
    EXPECT_TRUE(manager->AssignInstrumentsForMidi(d.midi));
    std::map<std::pair<int, int>, std::set<int>> channelsOfKey;
    std::map<int, std::set<std::pair<int, int>>> keysOfChannel;
    for (const auto& [instrument, key] : keyOf) {
        EXPECT_EQ(instrument->GetDevice(), 1);
        EXPECT_NE(instrument->GetChannel(), 9);
        channelsOfKey[key].insert(instrument->GetChannel());
        keysOfChannel[instrument->GetChannel()].insert(key);
    }
    EXPECT_EQ(channelsOfKey.size(), 15u);
    for (const auto& [key, channels] : channelsOfKey)
        EXPECT_EQ(channels.size(), 1u) << "one channel per folded staff and program";
    for (const auto& [channel, keys] : keysOfChannel)
        EXPECT_EQ(keys.size(), 1u) << "channel " << channel << " holds one key";
    EXPECT_EQ(Place(silent), "1:0") << "every channel taken: the one without notes shares the first";
}

TEST_F(InstrumentManagerTest, MergingByProgramWhenStavesDoNotFit)
{
    // 20 instruments with notes, each on its own staff, 2 programs: the
    // folded staves give 2 x 7 = 14 keys on a device of 15 channels.
    Use(1, 0b10);
    MidiDocument d;
    std::vector<CStaff*> staves{d.s.staff(0)};
    while (staves.size() < 20)
        staves.push_back(d.s.AddStaff());
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    std::vector<CMidiInstrument*> all;
    for (int s = 0; s < 20; ++s) {
        all.push_back(Used(list, 1, s % 2));
        all.back()->SetCorrespondingScoreStaffDirect(staves[static_cast<std::size_t>(s)], -1);
    }
    EXPECT_TRUE(manager->AssignInstrumentsForMidi(d.midi));
    std::set<int> channels;
    for (const CMidiInstrument* i : all)
        channels.insert(i->GetChannel());
    EXPECT_EQ(channels.size(), 14u);
    EXPECT_EQ(all[0]->GetChannel(), all[14]->GetChannel()) << "staves 0 and 14, both program 0, fold onto one";
    EXPECT_NE(all[0]->GetChannel(), all[2]->GetChannel());
}

TEST_F(InstrumentManagerTest, RealizeCountsAndTheFreedChannel)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* a = Used(list, 1, 40);
    ASSERT_TRUE(manager->RealizeInstrument(a));
    const std::string place = Place(a);
    EXPECT_EQ(place, "1:0") << "the first free channel";
    ASSERT_TRUE(manager->RealizeInstrument(a));
    EXPECT_EQ(manager->GetRealizeCount(a), 2);
    CMidiOutDev* record = manager->GetDeviceRecord(1);
    EXPECT_EQ(record->m_channels[0].program, 40);

    CMidiInstrument* b = Used(list, 1, 41);
    manager->RealizeInstrument(b);
    EXPECT_EQ(Place(b), "1:1") << "channel 0 is taken";

    manager->UnrealizeInstrument(a);
    EXPECT_TRUE(manager->IsInstrumentRealized(a));
    EXPECT_EQ(record->m_channels[0].program, 40) << "realized twice, unrealized once: still held";
    manager->UnrealizeInstrument(a);
    EXPECT_FALSE(manager->IsInstrumentRealized(a));
    EXPECT_EQ(record->m_channels[0].program, 255) << "freed";
    manager->UnrealizeInstrument(a);
    EXPECT_EQ(record->m_channels[1].program, 41) << "an extra unrealize touches nothing";

    // An instrument deleted while realized leaves no one behind on its channel.
    list.DeleteInstrument(b);
    EXPECT_EQ(record->m_channels[1].program, 255);
    EXPECT_TRUE(manager->GetChannelInstruments(1, 1).empty());
}

TEST_F(InstrumentManagerTest, APreviewDuringPlaybackKeepsTheModelsChannels)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* a = Used(list, 1, 5);
    manager->RealizeMidiInstruments(d.midi);   // playback
    manager->RealizeMidiInstruments(d.midi);   // a note preview
    manager->UnrealizeMidiInstruments(d.midi); // the preview ends
    EXPECT_TRUE(manager->IsInstrumentRealized(a));
    manager->UnrealizeMidiInstruments(d.midi);
    EXPECT_FALSE(manager->IsInstrumentRealized(a));
}

TEST_F(InstrumentManagerTest, ChannelValuesAreSharedAndReported)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* a = Used(list, 1, 10);
    CMidiInstrument* b = Used(list, 1, 10);
    CMidiInstrument* loose = Used(list, 1, 10);
    a->SetDevice(1);
    a->SetChannel(3);
    b->SetDevice(1);
    b->SetChannel(3);
    manager->SetChannelInstrument(1, 3, a);
    manager->SetChannelInstrument(1, 3, b);
    std::vector<long long> told;
    MidiPlaybackViews views;
    views.consolesUpdate = [&told](CMidi*, long long code) { told.push_back(code); };
    SetMidiPlaybackViews(views);

    manager->UpdateVolume(100, a);  // a controller 7 of 100 x 128 played
    manager->UpdatePan(20, a);
    manager->UpdateTransposition(-2, b);
    manager->UpdateInstrument(33, a);
    const CMidiOutDev::Channel& entry = manager->GetDeviceRecord(1)->m_channels[3];
    EXPECT_EQ(entry.volume, 100);
    EXPECT_EQ(entry.pan, 20);
    EXPECT_EQ(entry.transposition, -2);
    EXPECT_EQ(entry.program, 33);
    for (const CMidiInstrument* i : {a, b}) {
        EXPECT_EQ(i->GetVolume(), 100);
        EXPECT_EQ(i->GetPan(), 20);
        EXPECT_EQ(i->GetTransposition(), -2);
        EXPECT_EQ(i->GetCurrentInstrument(), 33);
        EXPECT_EQ(i->GetBasicInstrument(), 10) << "the basic program stays";
    }
    EXPECT_EQ(told, (std::vector<long long>{15, 16, 17, 18}));

    told.clear();
    manager->UpdateVolume(5, loose);
    EXPECT_EQ(loose->GetVolume(), 100) << "not realized: nothing changes";
    EXPECT_TRUE(told.empty());
    SetMidiPlaybackViews({});
}

TEST_F(InstrumentManagerTest, MovingAnInstrumentToAnotherChannel)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    Uncount uncount{this, &list};
    CMidiInstrument* a = Used(list, 1, 3);
    struct { const char* name; int device; int channel; bool ok; } cases[] = {
        {"a negative device", -1, 0, false},
        {"a channel above 15", 1, 16, false},
        {"a device beyond the list", 3, 0, false},
        {"another melodic channel", 1, 4, true},
        {"the percussion channel", 2, 9, true},
    };
    manager->RealizeInstrument(a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Place(a);
        EXPECT_EQ(manager->ChangeInstrumentDevChan(a, c.device, c.channel), c.ok);
        if (!c.ok) {
            EXPECT_EQ(Place(a), before);
            continue;
        }
        EXPECT_EQ(Place(a), std::to_string(c.device) + ":" + std::to_string(c.channel));
        EXPECT_EQ(manager->GetChannelInstruments(c.device, c.channel), std::vector<CMidiInstrument*>{a});
    }
    EXPECT_TRUE(a->GetPercussion()) << "the percussion channel's kind";
    EXPECT_EQ(manager->GetDeviceRecord(1)->m_channels[0].program, 255) << "the first channel is free again";
    EXPECT_FALSE(manager->ChangeInstrumentDevChan(nullptr, 1, 1));
}

// New devices from the device dialog: the open scores' times are
// recomputed before the list changes, the mask is kept, and an open console
// is closed (not as the user's close) and opened again for the active
// document; without a console none opens.
TEST_F(InstrumentManagerTest, OpeningDevicesRecomputesTimesAndReopensTheConsole)
{
    std::vector<std::string> calls;
    MidiPlaybackViews views;
    views.recomputeDocumentTimes = [&] {
        calls.push_back("times with " + std::to_string(manager->GetDevices().size()) + " devices");
    };
    views.closeConsole = &CMidiConsole::CloseForNewDevices;
    views.reopenConsole = [&](CMidi*) {
        calls.push_back(std::string("console ") + (CMidiConsole::m_pInstance == nullptr ? "closed" : "open"));
    };
    SetMidiPlaybackViews(views);
    std::vector<CMidiOutDev> records;
    for (int id = -1; id < 4; ++id)
        records.emplace_back(id);
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console);
        calls.clear();
        const std::size_t before = manager->GetDevices().size();
        if (console)
            new CMidiConsole(nullptr, nullptr);
        EXPECT_TRUE(manager->OpenDevices(records, 0b1010));
        EXPECT_EQ(manager->GetOutputDeviceMask(), 0b1010);
        EXPECT_EQ(manager->GetDevices().size(), records.size());
        EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
        std::vector<std::string> expected{"times with " + std::to_string(before) + " devices"};
        if (console)
            expected.emplace_back("console closed");
        EXPECT_EQ(calls, expected);
    }
    SetMidiPlaybackViews({});
}

} // namespace
} // namespace qn
