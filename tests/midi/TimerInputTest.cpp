// Input in the timer core: recording with and without waiting, the
// external clock, echo, thru and the ports' bits.
#include "TimerTestSupport.h"

#include <algorithm>

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

class TimerInputTest : public TimerCoreTest
{
protected:
    void SetUp() override
    {
        TimerCoreTest::SetUp();
        record = Dll::AllocCircularBuffer(64);
        ASSERT_NE(record, 0u);
        MillisecondTicks();
    }
    void TearDown() override
    {
        Dll::StopRecord();
        Dll::FreeCircularBuffer(record);
        TimerCoreTest::TearDown();
    }
    // A message arriving on input port 0 at input time ms.
    void Arrive(std::uint32_t message, std::uint32_t ms)
    {
        ASSERT_NE(inputs.procs[0], nullptr) << "port 0 is not open";
        inputs.procs[0](inputs.Handle(0), MIM_DATA, 0, message, ms);
    }
    std::vector<MIDIBUFEVENT> Recorded()
    {
        std::vector<MIDIBUFEVENT> records;
        MIDIBUFEVENT out;
        while (Dll::GetEvent(record, &out) == 1)
            records.push_back(out);
        return records;
    }
    static void SetFlags(std::uint32_t mask, std::uint32_t flags) { Dll::ChangeTimerFlags(mask, flags); }

    BufferHandle record = 0;
};

TEST_F(TimerInputTest, WithoutWaitingThePlayTimerStartsAtOnce)
{
    EXPECT_EQ(Dll::StartRecord(1, nullptr, buffer, record, 0, 0xFFFFFFFF, 0, 0b1), 1u);
    EXPECT_EQ(inputs.events, (std::vector<std::string>{"open 0", "start 0"})) << "recording: port 0 is bit 0";
    EXPECT_EQ(timerPeriods, std::vector<std::uint32_t>{1});
}

TEST_F(TimerInputTest, WaitingTheFirstMessageStartsTheTimerAndLandsOnTheStart)
{
    EXPECT_EQ(Dll::StartRecord(1, nullptr, buffer, record, 480, 0xFFFFFFFF, 1, 0b1), 1u);
    EXPECT_TRUE(timerPeriods.empty());
    Arrive(0x403C90, 5000);
    EXPECT_EQ(timerPeriods.size(), 1u);
    Arrive(0x003C80, 5250);
    const std::vector<MIDIBUFEVENT> records = Recorded();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tick, 480);
    EXPECT_EQ(records[0].dwForward, 0x403C90u);
    EXPECT_EQ(records[1].tick, 730);
    EXPECT_EQ(RunTasks(), std::vector<std::string>{"Input(0, 0)"}) << "one input task while one is pending";
}

TEST_F(TimerInputTest, MessagesAfterTheEndAreAStopAtTheEnd)
{
    Dll::StartRecord(1, nullptr, buffer, record, 0, 100, 0, 0b1);
    Arrive(0x403C90, 150);
    const std::vector<MIDIBUFEVENT> records = Recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tick, 100);
    EXPECT_EQ(records[0].dwForward, 0xFCu);
}

TEST_F(TimerInputTest, TheExternalClockRunsOnePassPerClock)
{
    Dll::SetTimerData(1, 0, 0, 20, 0, nullptr, buffer, 0x1, 0b10);
    for (std::int64_t k = 0; k < 25; ++k)
        PutRecord(buffer, Record(20 * k, Word(1, 0x643C90)));
    Dll::StartRecord(1, nullptr, buffer, record, 0, 0xFFFFFFFF, 1, 0b1);
    Log().Take();
    Arrive(0xF8, 0);
    EXPECT_EQ(Log().Size(), 0u) << "a clock before a start runs nothing";
    Arrive(0xFA, 0);
    for (int k = 0; k < 24; ++k)
        Arrive(0xF8, 0);
    EXPECT_EQ(Log().Take().size(), 24u) << "24 passes, each one clock later";
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liExternClockTime, 24 * 20);
    }
    EXPECT_TRUE(Recorded().empty()) << "clock messages are not recorded";
    Arrive(0xFC, 0);
    CTimerCoreLock lock;
    EXPECT_EQ(TimerCore().bExternClockOn, 0);
}

TEST_F(TimerInputTest, OfTheSystemMessagesOnlyStopIsRecorded)
{
    Dll::StartRecord(1, nullptr, buffer, record, 0, 0xFFFFFFFF, 0, 0b1);
    Arrive(0xF8, 10);
    Arrive(0xFE, 20);
    EXPECT_TRUE(Recorded().empty());
    Arrive(0xFC, 30);
    const std::vector<MIDIBUFEVENT> records = Recorded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].dwForward, 0xFCu);
}

TEST_F(TimerInputTest, EchoWhileRecordingForcesItsChannel)
{
    Enable(0b10);
    SetFlags(0x40, 0x40);
    Dll::ChangeEchoDevChan(1, 3);
    Dll::StartRecord(1, nullptr, buffer, record, 0, 0xFFFFFFFF, 0, 0b1);
    Log().Take();
    Arrive(0x403C90, 10);
    Arrive(0xFC, 20);
    const std::vector<Sent> sent = Log().Take();
    EXPECT_EQ(sent, (std::vector<Sent>{{0, 0x403C93}, {0, 0xFC}})) << "a system message is echoed unchanged";
}

TEST_F(TimerInputTest, EchoOpensOutputsAndStoppingItEmptiesThem)
{
    EXPECT_TRUE(Dll::StartEcho(0b10, 0b1000010));
    EXPECT_EQ(inputs.events, (std::vector<std::string>{"open 0", "start 0"})) << "echo: port 0 is bit 1";
    {
        CTimerCoreLock lock;
        EXPECT_TRUE(TimerCore().devOutUsed[1]);
        EXPECT_TRUE(TimerCore().devOutUsed[6]);
    }
    inputs.procs[0](inputs.Handle(0), MIM_DATA, 0, 0xF8, 0);
    EXPECT_EQ(Log().Take(), (std::vector<Sent>{{0, 0xF8}, {kPortDevice, 0xF8}})) << "thru, unchanged";
    TakeDeviceEvents();
    EXPECT_TRUE(Dll::StopEcho());
    EXPECT_EQ(TakeDeviceEvents(), std::vector<std::string>{"close 0"}) << "closed without notes off or reset";
    EXPECT_TRUE(Log().Take().empty());
    CTimerCoreLock lock;
    EXPECT_FALSE(TimerCore().devOutUsed[1]);
    EXPECT_FALSE(TimerCore().devOutUsed[6]);
    EXPECT_EQ(inputs.events.back(), "close 0");
}

TEST_F(TimerInputTest, EchoWithBitZeroOpensNoPort)
{
    EXPECT_TRUE(Dll::StartEcho(0b1, 0));
    EXPECT_TRUE(inputs.events.empty());
}

TEST_F(TimerInputTest, AnOutputThatCannotOpenFailsEchoAndKeepsItsMasks)
{
    CNativeSoundsPlayer::SetDeviceFactory(1, nullptr);
    EXPECT_FALSE(Dll::StartEcho(0, 0b110));
    CTimerCoreLock lock;
    EXPECT_EQ(TimerCore().echoOutputDevices, 0u);
}

TEST_F(TimerInputTest, InjectedInputIsRecordedFromPortZero)
{
    Dll::StartRecord(1, nullptr, buffer, record, 0, 0xFFFFFFFF, 0, 0);
    Dll::MidiMessage(0x9E403C90, 0);
    Dll::MidiMessage(0x9E003C80, 0);
    const std::vector<MIDIBUFEVENT> records = Recorded();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].dwForward, 0x003C80u);
    EXPECT_EQ(RunTasks(), std::vector<std::string>{"Input(0, 0)"});
}

} // namespace
} // namespace qn::test
