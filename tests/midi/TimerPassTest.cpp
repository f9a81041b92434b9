// The timer pass: what a buffered short message becomes on its way out,
// notes off, the metronome grid, the notifications and the output slots.
#include "TimerTestSupport.h"

#include <algorithm>

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

class TimerPassTest : public TimerCoreTest
{
protected:
    static int NotesOn(int slot, int channel)
    {
        CTimerCoreLock lock;
        return TimerCore().ChanNumOn[slot * 16 + channel];
    }
    void Start(std::uint32_t mask, std::int64_t startTick = 0, std::uint16_t flags = 0, std::uint32_t stave = 4000,
               std::uint32_t beat = 1000)
    {
        ASSERT_EQ(Dll::StartTimer(1, stave, beat, 0, startTick, nullptr, buffer, flags, mask), 1u);
    }
};

TEST_F(TimerPassTest, WhatABufferedMessageBecomes)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> commands; // sent before the message
        std::uint32_t message;               // for slot 1, channel 0 unless it says otherwise
        std::vector<Sent> sent;
        int tracked; // keys sounding on slot 1, channel 0 afterwards
    };
    const std::vector<Case> cases = {
        {"a plain note-on", {}, 0x643C90, {{0, 0x643C90}}, 1},
        {"scale 50 halves a note-on's velocity", {0x85010032}, 0x643C90, {{0, 0x323C90}}, 1},
        {"and a note-off's", {0x85010032}, 0x403C80, {{0, 0x203C80}}, 0},
        {"scale 300 stays a data byte", {0x8501012C}, 0x643C90, {{0, 0x7F3C90}}, 1},
        {"key 0 is neither sent nor tracked", {}, 0x640090, {}, 0},
        {"a velocity-0 note-on sounds for the bookkeeping", {}, 0x003C90, {{0, 0x003C90}}, 1},
        {"channel and global transposition add", {0x82010003, 0x82FFF0FE}, 0x643C90, {{0, 0x643D90}}, 1},
        {"a key moved above 127 is dropped", {0x8201000A}, 0x647890, {}, 0},
        {"a key moved below 1 is dropped", {0x820100F6}, 0x640590, {}, 0},
        {"a muted channel tracks but sends nothing", {0x81010080}, 0x643C90, {}, 1},
        {"program changes can be held back", {0x81010001}, 0x0005C0, {}, 0},
        {"volume can be held back", {0x81010002}, 0x7F07B0, {}, 0},
        {"pan can be held back", {0x81010004}, 0x400AB0, {}, 0},
        {"volume passes when only pan is held back", {0x81010004}, 0x7F07B0, {{0, 0x7F07B0}}, 0},
        {"slot 40 is outside the table", {}, 0x643C90 | (40u << 24) | 0x80000000u, {}, 0},
    };
    MillisecondTicks();
    Enable(0b10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dll::MidiMessage(0x86000000, 0); // reset: notes off, channel tables cleared
        Log().Take();
        for (std::uint32_t command : c.commands)
            Dll::MidiMessage(command, 0);
        Log().Take();
        const std::uint32_t word = (c.message & 0x80000000u) != 0 ? c.message & 0x7FFFFFFF : Word(1, c.message);
        PutRecord(buffer, Record(10, word));
        Dll::GoToTime(0, nullptr, buffer, 1);
        EXPECT_EQ(Messages(), c.sent);
        EXPECT_EQ(NotesOn(1, 0), c.tracked);
    }
}

TEST_F(TimerPassTest, NotesOffSilenceEveryTrackedKeyInOrder)
{
    Enable(0b10);
    Dll::MidiMessage(0x81011080, 0); // channel 1 muted
    for (std::uint32_t message : {0x643C90u, 0x003E90u, 0x644091u})
        PutRecord(buffer, Record(1, Word(1, message)));
    Dll::GoToTime(0, nullptr, buffer, 1);
    Log().Take();
    Dll::AllNotesOff();
    const std::vector<Sent> sent = Messages();
    ASSERT_EQ(sent.size(), 16u * 3 + 3);
    const std::vector<Sent> first(sent.begin(), sent.begin() + 9);
    EXPECT_EQ(first, (std::vector<Sent>{{0, 0x40B0},
                                        {0, 0x3C80},
                                        {0, 0x3E80},
                                        {0, 0x78B0},
                                        {0, 0x7BB0},
                                        {0, 0x40B1},
                                        {0, 0x4081},
                                        {0, 0x78B1},
                                        {0, 0x7BB1}}));
    EXPECT_EQ(NotesOn(1, 0), 0);
    EXPECT_EQ(NotesOn(1, 1), 0);
}

TEST_F(TimerPassTest, TheFirstBeatFollowsTheLeadIn)
{
    MillisecondTicks();
    PutRecord(buffer, Record(2500, Word(1, 0x643C90)));
    Dll::MidiMessage(0x90000000, 0); // no lead-in
    Start(0b10, 0, 0x6);
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liTimeOfNextBeat, 3000);
        EXPECT_EQ(TimerCore().liTimeOfNextStave, 4000);
    }
    Dll::MidiMessage(0x90000200, 0); // two bars
    Start(0b10, 0, 0x6);
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liTimeOfNextBeat, 0);
    }
    Log().Take();
    PassAt(2500);
    const std::vector<Sent> sent = Messages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (Sent{0, 0x782A99})) << "the first pass clicks the bar at once";
}

TEST_F(TimerPassTest, AClickWaitsFiveMillisecondsAfterTheLast)
{
    Start(0b10, 0, 0x6, 12, 3);
    PassAt(1);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x782A99}})) << "bar";
    PassAt(4);
    EXPECT_TRUE(Messages().empty()) << "the beat due at 3 waits";
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liTimeOfNextBeat, 3) << "and its grid point stays";
    }
    PassAt(6);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x2A89}, {0, 0x5A2A99}})) << "off, then the beat";
}

TEST_F(TimerPassTest, EventsWaitUntilDueAndGoToTimeSendsThemAll)
{
    MillisecondTicks();
    for (std::int64_t tick : {100, 200, 300})
        PutRecord(buffer, Record(tick, Word(1, 0x643C90 + (std::uint32_t(tick / 100) << 8))));
    Start(0b10, 100);
    PassAt(150);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x643D90}}));
    PassAt(299);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x643E90}}));
    Dll::GoToTime(0, nullptr, buffer, 1);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x643F90}}));
    std::vector<std::string> calls = RunTasks();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("Taken(", 0) == 0; }),
              3);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Taken(300, 0)"), calls.end());
}

TEST_F(TimerPassTest, ThirtyTakenRecordsRaiseThePendingFlag)
{
    int locations[30];
    for (int i = 0; i < 30; ++i)
        PutRecord(buffer, Record(i, Word(1, 0x643C90), &locations[i]));
    Enable(0b10);
    Dll::GoToTime(0, nullptr, buffer, 1);
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 1);
    const std::vector<std::string> calls = RunTasks();
    ASSERT_GE(calls.size(), 30u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         "Taken(29, " + std::to_string(reinterpret_cast<std::intptr_t>(&locations[29])) + ")"),
              1);
}

TEST_F(TimerPassTest, OnePeriodAndOneBufferEmptyTaskAtATime)
{
    Start(0b10);
    PassAt(10);
    EXPECT_EQ(RunTasks(), (std::vector<std::string>{"Period(0, 1)", "Empty(0, 0)"}));
    PassAt(20);
    EXPECT_TRUE(RunTasks().empty());
    Dll::SetPending_WM_PERIOD(buffer, 0);
    Dll::SetPending_WM_BUFFEREMPTY(buffer, 0);
    PassAt(30);
    EXPECT_EQ(RunTasks(), (std::vector<std::string>{"Period(0, 3)", "Empty(0, 0)"}));
}

TEST_F(TimerPassTest, TasksCarryTheGenerationOfTheFilling)
{
    Start(0b10);
    const std::uint32_t before = Dll::CBufGetGeneration(buffer);
    PassAt(10);
    Dll::ClearCircularBuffer(buffer);
    tasks.front()();
    ASSERT_EQ(playback.generations.size(), 1u);
    EXPECT_EQ(playback.generations[0], before);
    EXPECT_NE(Dll::CBufGetGeneration(buffer), before) << "so the playback object can tell the task is stale";
}

// A timer thread slow to start (7 ms here) delays the whole piece, not its
// first note alone: the first event is due when the first pass is, one
// period after the timer runs, and the next follows at its distance.
TEST_F(TimerPassTest, TheTimersStartDelaysNoNoteMoreThanTheOthers)
{
    MillisecondTicks();
    PutRecord(buffer, Record(0, Word(1, 0x643C90)));
    PutRecord(buffer, Record(100, Word(1, 0x643E90)));
    timerStartMs = 7;
    Start(0b10);
    std::vector<std::int64_t> sentAt;
    for (int pass = 0; pass < 200 && sentAt.size() < 2; ++pass) {
        ++clock;
        TimerProc16(77, 0, kCurrentTime, 0, 0);
        for (std::size_t n = Messages().size(); n > 0; --n)
            sentAt.push_back(clock);
    }
    ASSERT_EQ(sentAt.size(), 2u);
    EXPECT_EQ(sentAt[1] - sentAt[0], 100) << "the first note was late by " << 100 - (sentAt[1] - sentAt[0]) << " ms";
}

TEST_F(TimerPassTest, StartingAndStoppingTheTimer)
{
    MillisecondTicks();
    Start(0b10, 480);
    EXPECT_EQ(timerPeriods, std::vector<std::uint32_t>{1}) << "a 1 ms period stays 1 ms";
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liTimePlayOffset, clock + 1 - 480)
            << "an empty buffer starts at the start tick, reached when the first pass is due";
    }
    EXPECT_EQ(Dll::StartTimer(0, 0, 0, 0, 0, nullptr, buffer, 0, 0b10), 0u) << "period 0 only stops";
    EXPECT_EQ(timersKilled, 1);
    EXPECT_EQ(timerPeriods.size(), 1u);
    Dll::StopTimer();
    EXPECT_EQ(timersKilled, 1) << "nothing left to stop";
}

TEST_F(TimerPassTest, TheMaskOpensAndClosesSlots)
{
    CNativeSoundsPlayer::SetDeviceFactory(1, [](CNativeSoundsDevice::Device type) {
        auto device = std::make_unique<RecordingDevice>(type);
        device->initializeResult = false;
        ++RecordingDevice::s_alive;
        return device;
    });
    Enable(0b1110); // slot 2 (sound font B) fails to open
    {
        CTimerCoreLock lock;
        const CTimerCore& c = TimerCore();
        EXPECT_TRUE(c.devOutUsed[1]);
        EXPECT_FALSE(c.devOutUsed[2]);
        EXPECT_TRUE(c.devOutUsed[3]);
        EXPECT_EQ(c.nMetrDevice, 1u) << "moved from the empty placeholder slot";
        EXPECT_EQ(c.wNumDevices, 4);
    }
    TakeDeviceEvents();
    Enable(0);
    {
        CTimerCoreLock lock;
        EXPECT_TRUE(TimerCore().devOutUsed[1]) << "an empty mask closes nothing";
        EXPECT_EQ(TimerCore().wNumDevices, 0);
        EXPECT_EQ(TimerCore().bSoundEnabled, 1);
    }
    Enable(0b101);
    EXPECT_EQ(TakeDeviceEvents(), (std::vector<std::string>{"volume 0 ffffffff", "reset 0", "close 0"}))
        << "the volume it had (none read: full) is given back before it closes";
    CTimerCoreLock lock;
    const CTimerCore& c = TimerCore();
    EXPECT_TRUE(c.devOutUsed[0]);
    EXPECT_FALSE(c.devOutUsed[1]);
    EXPECT_TRUE(c.devOutUsed[2] == false && c.devOutUsed[3]) << "slots above the mask stay as they are";
    EXPECT_EQ(c.nMetrDevice, 0u) << "the placeholder is the lowest open slot selected";
}

TEST_F(TimerPassTest, ADeviceThatTakesTheVolumeIsNotScaled)
{
    Enable(0b10);
    auto* device = static_cast<RecordingDevice*>(CNativeSoundsPlayer::GetInstance()->GetDevice(0));
    ASSERT_NE(device, nullptr);
    device->volumeWorks = true;
    device->volume = 0x12341234;
    Dll::MidiMessage(0x83018000, 0); // left half volume: the device takes it
    Enable(0b10);                    // the set-up reads and keeps the volume it had
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().DevVol[1].scale, -2);
    }
    PutRecord(buffer, Record(1, Word(1, 0x643C90)));
    Dll::GoToTime(0, nullptr, buffer, 1);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x643C90}})) << "velocity left to the device";
    TakeDeviceEvents();
    Enable(0b100); // slot 1 is below the highest bit: closed
    const std::vector<std::string> events = TakeDeviceEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "volume 0 ffff8000") << "its own volume back before it closes";
}

} // namespace
} // namespace qn::test
