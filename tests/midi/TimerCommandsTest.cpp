// The command words of the timer core, one table over the codes 128 to
// 159, and the rules that span several commands.
#include "TimerTestSupport.h"

#include <functional>
#include <sstream>

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

// The core's settings as text, to see that a command changed nothing.
std::string StateText()
{
    CTimerCoreLock lock;
    const CTimerCore& c = TimerCore();
    std::ostringstream out;
    out << c.wTicksPerSecond << ' ' << c.wTicksPerNote << ' ' << c.dwMicrosPerNote << ' ' << c.dwFermata << ' '
        << c.dwTempoMul << ' ' << c.dwTempoDiv << ' ' << c.isSMPTE << ' ' << c.bSkipTempo << ' ' << c.LTS_Stamp0
        << ' ' << c.LTS_Log0 << ' ' << c.wTimeSignNumer << ' ' << c.wTimeSignDenom << ' ' << c.wTicksPerStave << ' '
        << c.dwMsPerStave << ' ' << c.dwMsPerBeat << ' ' << c.liTimeOfNextStave << ' ' << c.liTimeOfNextBeat << ' '
        << c.nMetrDevice << ' ' << int(c.bMetrChannel) << ' ' << c.dwHiHat << ' ' << c.dwLoHat << ' '
        << int(c.bMetrLeadIn) << ' ' << c.wTimerFlags << ' ' << c.wTimerFlagsToBeChanged << ' ' << int(c.GlobTrans)
        << ' ' << int(c.bEchoDev) << ' ' << int(c.bEchoChan) << ' ' << c.liTimePlayOffset << ' ' << c.bSoundEnabled
        << ' ' << c.dwSoundMask;
    for (int i = 0; i < kSlots * kChannels; ++i)
        out << ' ' << int(c.ChanFlags[i]) << ':' << int(c.ChanTrans[i]);
    for (const DevVolRecord& v : c.DevVol)
        out << ' ' << v.left << ':' << v.right << ':' << v.scale;
    return out.str();
}

class TimerCommandsTest : public TimerCoreTest
{
protected:
    void Fresh()
    {
        Dll::DisableSound();
        ResetTimerCoreForTest();
        Dll::ClearCircularBuffer(buffer);
        Dll::CBufSetDir(buffer, 1);
        Log().Take();
        TakeDeviceEvents();
        tasks.clear();
        playback.calls.clear();
    }
    static CTimerCore& Core() { return TimerCore(); }
};

TEST_F(TimerCommandsTest, EveryCode)
{
    const BufferHandle record = Dll::AllocCircularBuffer(64);
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        std::uint32_t word;
        std::uint32_t param;
        // Checked with the lock held; null: the command changes nothing.
        std::function<void(const CTimerCore&)> check;
    };
    const std::vector<Case> cases = {
        {"128 is below the table", nullptr, 0x80123456, 0, nullptr},
        {"129 sets a channel's flags", nullptr, 0x81023081, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.ChanFlags[2 * 16 + 3], 0x81); }},
        {"129 for slot 40 is refused", nullptr, 0x81283081, 0, nullptr},
        {"130 sets a channel's transposition", nullptr, 0x820230FE, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.ChanTrans[2 * 16 + 3], -2); }},
        {"130 for all channels is global", nullptr, 0x82FFF005, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.GlobTrans, 5); }},
        {"131 without a device to take it scales velocities", nullptr, 0x83028000, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.DevVol[2].left, 0x8000);
             EXPECT_EQ(c.DevVol[2].scale, -1) << "the right half is still full";
         }},
        {"132 then scales to the larger half", [] { Dll::MidiMessage(0x83024000, 0); }, 0x84028000, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.DevVol[2].scale, 50); }},
        {"133 takes any scale", nullptr, 0x8502FFFF, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.DevVol[2].scale, 65535); }},
        {"133 for slot 33 is refused", nullptr, 0x85210032, 0, nullptr},
        {"134 resets the channels and the skipping",
         [] {
             Dll::MidiMessage(0x81023081, 0);
             Dll::MidiMessage(0x8907A120, 0xFFFFFFFF);
         },
         0x86000000, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.ChanFlags[2 * 16 + 3], 0);
             EXPECT_EQ(c.bSkipTempo, 0);
         }},
        {"135 sets the ticks per second", nullptr, 0x8703E801, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.wTicksPerSecond, 1000);
             EXPECT_EQ(c.isSMPTE, 1);
         }},
        {"135 with 0 is refused", nullptr, 0x87000000, 0, nullptr},
        {"136 sets the ticks per whole note", nullptr, 0x8801E000, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.wTicksPerNote, 480); }},
        {"137 at a tick sets the tempo from there", nullptr, 0x8907A120, 96,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.dwMicrosPerNote, 2000000u);
             EXPECT_EQ(c.wTicksPerSecond, 48) << "96 ticks a whole note of 2 s";
             EXPECT_EQ(c.LTS_Log0, 96);
             EXPECT_EQ(c.LTS_Stamp0, 1000) << "96 ticks at the old 96 a second";
             EXPECT_EQ(c.bSkipTempo, 0);
         }},
        {"137 with a tempo of no ticks per second is refused", [] { Dll::MidiMessage(0x88000000, 0); },
         0x8907A120, 96, nullptr},
        {"138 moves the metronome", nullptr, 0x8A000500, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.nMetrDevice, 5u); }},
        {"139 sets its channel", nullptr, 0x8B000300, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwHiHat, 0x782A93u); }},
        {"139 keeps a channel beyond 15 within the status", nullptr, 0x8B001300, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwHiHat & 0xF0, 0x90u); }},
        {"140 sets the primary volume", nullptr, 0x8C006400, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwHiHat, 0x642A99u); }},
        {"141 sets the secondary volume", nullptr, 0x8D006400, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwLoHat, 0x642A99u); }},
        {"142 sets the primary pitch", nullptr, 0x8E002400, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwHiOff, 0x2489u); }},
        {"143 sets the secondary pitch", nullptr, 0x8F002400, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.dwLoOff, 0x2489u); }},
        {"144 sets the lead-in", nullptr, 0x90000000, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.bMetrLeadIn, 0); }},
        {"145 chooses the flags to change", nullptr, 0x91004100, 0,
         [](const CTimerCore& c) { EXPECT_EQ(c.wTimerFlagsToBeChanged, 0x41); }},
        {"146 changes only those", [] { Dll::MidiMessage(0x91004100, 0); }, 0x9200FF00, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.wTimerFlags, 0x41);
             EXPECT_EQ(c.bExternClock, 1);
             EXPECT_EQ(c.bEchoOn, 1);
             EXPECT_EQ(c.bMetrOn, 0);
             EXPECT_EQ(c.wTimerFlagsToBeChanged, 0);
         }},
        {"147: 6/8 at 96 ticks a whole note", nullptr, 0x93060300, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.wTicksPerStave, 72);
             EXPECT_EQ(c.dwMsPerStave, 750u);
             EXPECT_EQ(c.dwMsPerBeat, 125u);
         }},
        {"147 without beats is refused", nullptr, 0x93000300, 0, nullptr},
        {"147 with a denominator of 2^16 is refused", nullptr, 0x93041000, 0, nullptr},
        {"148 does nothing", nullptr, 0x94FFFFFF, 0, nullptr},
        {"149 does nothing", nullptr, 0x95FFFFFF, 0, nullptr},
        {"150 puts the play time at the tick", nullptr, 0x96000060, 0,
         [this](const CTimerCore& c) { EXPECT_EQ(c.liTimePlayOffset, clock - 1000); }},
        {"151 sets the echo target", nullptr, 0x97033000, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.bEchoDev, 3);
             EXPECT_EQ(c.bEchoChan, 3);
         }},
        {"152 clears the flags and the skipping",
         [] {
             Dll::MidiMessage(0x81023081, 0);
             Dll::MidiMessage(0x8907A120, 0xFFFFFFFF);
         },
         0x98000000, 0,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.ChanFlags[2 * 16 + 3], 0);
             EXPECT_EQ(c.bSkipTempo, 0);
             EXPECT_EQ(c.wTicksPerSecond, 48) << "the tempo itself stays";
         }},
        {"153 while sound is on restarts it with the mask", [] { Dll::EnableSound(0b100); }, 0x99000000, 0b10,
         [](const CTimerCore& c) {
             EXPECT_TRUE(c.devOutUsed[1]);
             EXPECT_FALSE(c.devOutUsed[2]);
             EXPECT_EQ(c.bSoundEnabled, 1);
         }},
        {"154 turns sound on", nullptr, 0x9A000000, 0b10,
         [](const CTimerCore& c) {
             EXPECT_TRUE(c.devOutUsed[1]);
             EXPECT_EQ(c.bSoundEnabled, 1);
         }},
        {"155 turns it off", [] { Dll::EnableSound(0b10); }, 0x9B000000, 0,
         [](const CTimerCore& c) {
             EXPECT_FALSE(c.devOutUsed[1]);
             EXPECT_EQ(c.bSoundEnabled, 0);
         }},
        {"157 with zeros is a factor of 1/1", [] { Dll::MidiMessage(0x9D003002, 0xFFFFFFFF); }, 0x9D000000,
         0xFFFFFFFF,
         [](const CTimerCore& c) {
             EXPECT_EQ(c.dwTempoMul, 1u);
             EXPECT_EQ(c.dwTempoDiv, 1u);
         }},
        {"158 injects input", [&] { Dll::StartRecord(0, nullptr, buffer, record, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0); },
         0x9E403C90, 0,
         [&](const CTimerCore&) {
             MIDIBUFEVENT out;
             ASSERT_EQ(Dll::GetEvent(record, &out), 1);
             EXPECT_EQ(out.dwForward, 0x403C90u) << "from port 0";
         }},
        {"159 is above the table", nullptr, 0x9F123456, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Dll::StopRecord();
        Dll::ClearCircularBuffer(record);
        if (c.setUp)
            c.setUp();
        Log().Take();
        tasks.clear();
        const std::string before = StateText();
        Dll::MidiMessage(c.word, c.param);
        if (c.check) {
            CTimerCoreLock lock;
            c.check(Core());
        } else {
            EXPECT_EQ(StateText(), before);
            EXPECT_TRUE(Log().Take().empty());
            EXPECT_TRUE(tasks.empty());
        }
    }
    Dll::StopRecord();
    Dll::FreeCircularBuffer(record);
}

TEST_F(TimerCommandsTest, ABufferedTempoPostsItsTimeAndValue)
{
    Dll::MidiMessage(0x8907A120, 96);
    EXPECT_EQ(RunTasks(), (std::vector<std::string>{"EventTime(0, 96)", "EventData(256, 500000)"}));
    Dll::MidiMessage(0x93060300, 200);
    EXPECT_EQ(RunTasks(), (std::vector<std::string>{"EventTime(0, 200)", "EventData(512, 393984)"}));
}

TEST_F(TimerCommandsTest, ATempoSetNowOverridesBufferedTemposUntilAReset)
{
    Dll::MidiMessage(0x89030D40, 0xFFFFFFFF); // 200000 us a quarter, now
    EXPECT_TRUE(RunTasks().empty()) << "a change made now posts nothing";
    const std::string set = StateText();
    Dll::MidiMessage(0x8907A120, 96); // a buffered tempo
    EXPECT_EQ(StateText(), set);
    EXPECT_TRUE(RunTasks().empty());
    Dll::MidiMessage(0x89000002, 96); // a fermata still applies
    {
        CTimerCoreLock lock;
        EXPECT_EQ(Core().dwFermata, 2u);
        EXPECT_EQ(Core().wTicksPerSecond, 60) << "96 ticks a whole note of 1.6 s";
    }
    for (std::uint32_t reset : {0x86000000u, 0x98000000u}) {
        Dll::MidiMessage(0x89030D40, 0xFFFFFFFF);
        Dll::MidiMessage(reset, 0);
        Dll::MidiMessage(0x8907A120, 96);
        CTimerCoreLock lock;
        EXPECT_EQ(Core().dwMicrosPerNote, 2000000u) << std::hex << reset;
    }
}

TEST_F(TimerCommandsTest, TempoArithmeticDoesNotWrap)
{
    Dll::MidiMessage(0x88FFFF00, 0);          // 65535 ticks a whole note
    Dll::MidiMessage(0x9D00101E, 0xFFFFFFFF); // factor 1/30
    Dll::MidiMessage(0x89000003, 0xFFFFFFFF); // fermata 3
    Dll::MidiMessage(0x89FFFFFF, 0xFFFFFFFF); // the slowest tempo
    {
        CTimerCoreLock lock;
        EXPECT_EQ(Core().dwMicrosPerNote, 0x3FFFFFCu);
        EXPECT_EQ(Core().wTicksPerSecond, 10) << "65535 s / (4 * 16777215 us * 3 * 30), not a wrapped product";
    }
    Dll::MidiMessage(0x88006000, 0); // 96 ticks a whole note
    const std::string before = StateText();
    Dll::MidiMessage(0x890FFFFF, 0xFFFFFFFF); // would give less than a tick a second
    EXPECT_EQ(StateText(), before);
}

TEST_F(TimerCommandsTest, RestartingSoundThatIsOffOpensAndClosesAgain)
{
    Dll::MidiMessage(0x99000000, 0b10);
    const std::vector<std::string> events = TakeDeviceEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"volume 0 ffffffff", "volume 0 ffffffff", "reset 0", "close 0"}))
        << "the requested volume when it opens, its own again when it closes";
    EXPECT_EQ(Messages().size(), 16u * 3) << "notes off on every channel before it closes";
    CTimerCoreLock lock;
    EXPECT_FALSE(Core().devOutUsed[1]);
    EXPECT_EQ(Core().bSoundEnabled, 0);
}

TEST_F(TimerCommandsTest, GlobalTranspositionSilencesBeforeItApplies)
{
    Enable(0b10);
    PutRecord(buffer, Record(1, Word(1, 0x643C90)));
    Dll::GoToTime(0, nullptr, buffer, 1);
    Messages();
    Dll::MidiMessage(0x82FFF002, 0);
    const std::vector<Sent> sent = Messages();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Sent{0, 0x3C80})) << "the note sounding, at its own key";
    PutRecord(buffer, Record(2, Word(1, 0x403C80)));
    Dll::GoToTime(0, nullptr, buffer, 0);
    EXPECT_EQ(Messages(), (std::vector<Sent>{{0, 0x403E80}}));
}

TEST_F(TimerCommandsTest, MovingADeviceChannelRewritesOnlyMatchingShortMessages)
{
    MIDIBUFEVENT mixed = Record(3, Word(1, 0x403C92));
    mixed.dwBackward = Word(4, 0x403C95);
    PutRecord(buffer, Record(1, Word(1, 0x643C92)));
    PutRecord(buffer, Record(2, Word(1, 0x643C93)));
    PutRecord(buffer, mixed);
    PutRecord(buffer, Record(4, Word(2, 0x643C92)));
    PutRecord(buffer, Record(5, 0x81023092)); // a command whose code bits read as slot 1, channel 2
    Dll::GoToTime(0, nullptr, buffer, 1);     // takes everything; the history stays
    Dll::CBufSetDir(buffer, 1);
    for (std::int64_t tick = 6; tick < 9; ++tick)
        PutRecord(buffer, Record(tick, Word(1, 0x643C92)));
    Dll::MidiMessage(CMidiTimerDll::FormatMidiDevChanMessage(0x9C, CMidiTimerDll::FormatDevChan(1, 2),
                                                             CMidiTimerDll::FormatDevChan(3, 7)),
                     0);
    std::vector<std::uint32_t> forward;
    std::vector<std::uint32_t> backward;
    {
        CTimerCoreLock lock;
        const CIRCBUFFER* b = BufferOf(buffer);
        for (const MIDIBUFEVENT* place = b->pStart; place != b->pStart + 8; ++place) {
            forward.push_back(place->dwForward);
            backward.push_back(place->dwBackward);
        }
    }
    EXPECT_EQ(forward, (std::vector<std::uint32_t>{Word(3, 0x643C97), Word(1, 0x643C93), Word(3, 0x403C97),
                                                   Word(2, 0x643C92), 0x81023092, Word(3, 0x643C97),
                                                   Word(3, 0x643C97), Word(3, 0x643C97)}));
    EXPECT_EQ(backward[2], Word(3, 0x403C97)) << "the backward word follows its forward word";
}

} // namespace
} // namespace qn::test
