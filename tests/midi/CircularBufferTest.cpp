// The event buffer: counts in both directions, the put limit, the history
// behind the read place, the flags and the generations of its fillings.
#include "TimerTestSupport.h"

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

class CircularBufferTest : public TimerCoreTest
{
protected:
    CIRCBUFFER* B() const { return BufferOf(buffer); }
    void Put(std::int64_t tick) { PutRecord(buffer, Record(tick, 0x90 + static_cast<std::uint32_t>(tick))); }
    std::int64_t Take()
    {
        MIDIBUFEVENT out;
        return Dll::GetEvent(buffer, &out) == 1 ? out.tick : -1;
    }
};

TEST_F(CircularBufferTest, TheFirstRecordCountsInBothDirections)
{
    Put(7);
    EXPECT_EQ(B()->dwTotal, 2u);
    EXPECT_EQ(B()->dwForwardCount, 1u);
    EXPECT_EQ(B()->dwBackwardCount, 1u);
    EXPECT_EQ(Take(), 7);
    EXPECT_EQ(B()->dwForwardCount, 0u);
    EXPECT_EQ(B()->dwBackwardCount, 2u);
    EXPECT_EQ(Take(), -1) << "nothing left forward";
}

TEST_F(CircularBufferTest, BackwardPutsAreTakenBackwardInTheirOrder)
{
    Dll::CBufSetDir(buffer, -1);
    for (std::int64_t tick : {1, 2, 3})
        Put(tick);
    EXPECT_EQ(Take(), 1);
    EXPECT_EQ(Take(), 2);
    EXPECT_EQ(Take(), 3);
    EXPECT_EQ(Take(), -1);
}

TEST_F(CircularBufferTest, AQuarterOfThePlacesIsTheMostOneDirectionHolds)
{
    for (std::int64_t tick = 0; tick < 1024; ++tick) {
        ASSERT_EQ(Dll::IsBufFull(buffer), 0) << tick;
        Put(tick);
        ASSERT_EQ(B()->wFull, 0) << tick;
    }
    EXPECT_EQ(Dll::IsBufFull(buffer), 1);
    Put(1024);
    EXPECT_EQ(B()->wFull, 1);
    EXPECT_EQ(B()->dwForwardCount, 1024u);
    EXPECT_EQ(Dll::GetLastPutTime(buffer), 1023u) << "the refused record left the buffer as it was";
    EXPECT_EQ(Take(), 0);
    Put(1024);
    EXPECT_EQ(B()->wFull, 0);
    EXPECT_EQ(Dll::GetLastPutTime(buffer), 1024u);
}

TEST_F(CircularBufferTest, TheHistoryBehindTheReadPlaceIsBounded)
{
    std::int64_t next = 0;
    std::int64_t taken = 0;
    while (taken < 2000) {
        while (Dll::IsBufFull(buffer) == 0)
            Put(next++);
        while (Take() >= 0)
            ++taken;
    }
    EXPECT_EQ(B()->dwBackwardCount, 1365u);
    EXPECT_EQ(B()->dwTotal, 1365u + B()->dwForwardCount);
    // The history is intact: moving back gives the records before the last
    // one taken, in reverse.
    Dll::CBufSetDir(buffer, -1);
    EXPECT_EQ(Take(), next - 2);
    EXPECT_EQ(Take(), next - 3);
}

TEST_F(CircularBufferTest, DirectionZeroStoresNothingAndTakesBackward)
{
    Put(1);
    Put(2);
    Dll::CBufSetDir(buffer, 0);
    const std::uint32_t total = B()->dwTotal;
    Put(3);
    EXPECT_EQ(B()->dwTotal, total);
    EXPECT_EQ(Take(), 2) << "backward from the forward write place: the last record put comes first";
    EXPECT_EQ(Take(), -1) << "only the first record was counted backward";
}

TEST_F(CircularBufferTest, LastPutTimeOfAnEmptySide)
{
    EXPECT_EQ(Dll::GetLastPutTime(buffer), 0u);
    MIDIBUFEVENT out;
    EXPECT_EQ(Dll::GetLastPutEvent(buffer, &out), nullptr);
    Dll::CBufSetDir(buffer, -1);
    EXPECT_EQ(Dll::GetLastPutTime(buffer), 0x7FFFFFFFu);
    Put(5);
    EXPECT_EQ(Dll::GetLastPutTime(buffer), 5u);
    ASSERT_EQ(Dll::GetLastPutEvent(buffer, &out), &out);
    EXPECT_EQ(out.dwForward, 0x95u);
}

TEST_F(CircularBufferTest, NextTimeIsInMillisecondsAndTakesNothing)
{
    MillisecondTicks();
    EXPECT_EQ(Dll::GetNextTime(buffer, nullptr), 0xFFFFFFFFu);
    Put(250);
    MIDIBUFEVENT out;
    EXPECT_EQ(Dll::GetNextTime(buffer, &out), 250u);
    EXPECT_EQ(out.tick, 250);
    EXPECT_EQ(Dll::GetNextTime(buffer, nullptr), 250u);
    EXPECT_EQ(Dll::IsBufEmpty(buffer), 0);
}

TEST_F(CircularBufferTest, FewerThanFourPlacesAreRefused)
{
    EXPECT_EQ(Dll::AllocCircularBuffer(0), 0u);
    EXPECT_EQ(Dll::AllocCircularBuffer(3), 0u);
    const BufferHandle smallest = Dll::AllocCircularBuffer(4);
    ASSERT_NE(smallest, 0u);
    PutRecord(smallest, Record(1, 0x90));
    EXPECT_EQ(BufferOf(smallest)->dwForwardCount, 1u);
    Dll::FreeCircularBuffer(smallest);
}

TEST_F(CircularBufferTest, ClearingEmptiesAndStartsANewGeneration)
{
    Put(1);
    Dll::CBufSetDir(buffer, -1);
    Dll::SetPending_WM_PERIOD(buffer, 1);
    Dll::SetPending_WM_TAKENEVENT(buffer, 1);
    const std::uint32_t before = Dll::CBufGetGeneration(buffer);
    Dll::ClearCircularBuffer(buffer);
    EXPECT_NE(Dll::CBufGetGeneration(buffer), before);
    EXPECT_EQ(B()->dwTotal, 0u);
    EXPECT_EQ(Dll::IsBufEmpty(buffer), 1);
    EXPECT_EQ(Dll::CBufGetDir(buffer), -1) << "direction, flags and counter stay";
    EXPECT_EQ(Dll::IsPending_WM_PERIOD(buffer), 1);
    EXPECT_EQ(B()->takenCounter, 1);
}

TEST_F(CircularBufferTest, TakenTasksSetAndClearTheFlagWithHysteresis)
{
    for (int i = 0; i < 29; ++i)
        Dll::SetPending_WM_TAKENEVENT(buffer, 1);
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 0) << "29 outstanding";
    Dll::SetPending_WM_TAKENEVENT(buffer, 1);
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 1) << "the 30th, counted from 29";
    while (B()->takenCounter > 22)
        Dll::SetPending_WM_TAKENEVENT(buffer, 0);
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 1) << "still set at 22";
    Dll::SetPending_WM_TAKENEVENT(buffer, 0); // 22 -> 21
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 1);
    Dll::SetPending_WM_TAKENEVENT(buffer, 0); // from 21
    EXPECT_EQ(Dll::IsPending_WM_TAKENEVENT(buffer), 0);
}

TEST_F(CircularBufferTest, FreeingThePlayBufferMakesTheCoreForgetIt)
{
    const BufferHandle other = Dll::AllocCircularBuffer(64);
    Dll::GoToTime(0, nullptr, other, 1);
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().hPlayBuffer, other);
    }
    Dll::FreeCircularBuffer(other);
    CTimerCoreLock lock;
    EXPECT_EQ(TimerCore().hPlayBuffer, 0u);
}

} // namespace
} // namespace qn::test
