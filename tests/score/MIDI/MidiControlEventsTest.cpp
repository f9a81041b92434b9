// Controllers, program changes, pitch bends, pressure and system messages:
// their values, short messages, and the bytes they write and read.
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

using ByteList = std::vector<unsigned char>;

ByteList Written(CMidiTrackEvent& event, MidiTimeType type = kMidiPlayTime)
{
    CMidiFileHelper file(0, nullptr);
    EXPECT_TRUE(event.Write(&file, type));
    return ByteList(file.GetData(), file.GetData() + file.GetLength());
}

// Data bytes read into a fresh event.
template <typename Event>
bool ReadInto(Event& event, const ByteList& bytes)
{
    CMidiFileHelper file(static_cast<int64_t>(bytes.size()), bytes.data());
    return event.Read(&file);
}

struct Channel3 : ::testing::Test
{
    Channel3()
    {
        instrument = d.s.doc.GetInstrumentList().MakeInstrument();
        instrument->SetChannel(3);
    }
    template <typename Event>
    Event* On(Event* event)
    {
        event->SetMessageInstrument(instrument);
        return event;
    }
    MidiDocument d;
    CMidiInstrument* instrument = nullptr;
};

TEST_F(Channel3, ControllerValuesAndBytes)
{
    CMidiControlEvent volume(1);
    On(&volume);
    volume.SetControllerNumber(7);
    volume.SetValue(100 << 7);
    EXPECT_EQ(Written(volume), (ByteList{0xB3, 7, 100}));
    instrument->SetMute(true);
    EXPECT_EQ(Written(volume), (ByteList{0xB3, 7, 0})) << "a muted instrument writes no volume";
    instrument->SetMute(false);

    CMidiControlEvent read(2);
    ASSERT_TRUE(ReadInto(read, {7, 100}));
    EXPECT_EQ(read.GetValue(), 12800);
    CMidiControlEvent fine(3);
    ASSERT_TRUE(ReadInto(fine, {39, 5}));
    EXPECT_EQ(fine.GetValue(), 5);

    CMidiControlEvent modulation(4);
    modulation.SetControllerNumber(1);
    modulation.SetValue(20000);
    EXPECT_EQ(modulation.GetValue(), 3616);
    CMidiControlEvent sustain(5);
    sustain.SetControllerNumber(64);
    sustain.SetValue(20000);
    EXPECT_EQ(sustain.GetValue(), 32);

    modulation.SetValue(0x2A55);
    EXPECT_EQ((modulation.GetShortMessage(2) >> 8) & 0xFFFF, (0x55u << 8) | 33u);
    EXPECT_EQ((modulation.GetShortMessage(1) >> 8) & 0xFFFF, (0x54u << 8) | 1u);
    EXPECT_EQ(modulation.GetShortMessage(-1), 0u);
    modulation.SetMSBValue(10);
    EXPECT_EQ(modulation.GetValue(), 10 << 7);
    modulation.SetValue(0x2A55);
    modulation.SetLSBValue(3);
    EXPECT_EQ(modulation.GetValue(), 0x2A03);
    EXPECT_EQ(modulation.GetDisplayValue(), 0x54);
    EXPECT_STREQ(CMidiControlEvent::GetControllerName(64).GetString(), "@ Damper pedal");
    EXPECT_STREQ(CMidiControlEvent::GetControllerName(200).GetString(), "~ Poly Mode On");
    EXPECT_STREQ(CMidiControlEvent::GetControllerName(3).GetString(), "@ Undefined");
}

TEST_F(Channel3, ProgramBendAndPressureBytes)
{
    CMidiProgramChange change(1);
    On(&change)->SetInstrumentType(19);
    EXPECT_EQ(Written(change), (ByteList{0xC3, 19}));
    CMidiProgramChange read(2);
    EXPECT_TRUE(ReadInto(read, {42}));
    EXPECT_EQ(read.GetInstrumentType(), 42);
    EXPECT_FALSE(ReadInto(read, {})) << "no byte left";
    instrument->SetBasicInstrument(25);
    change.SetDefault(true);
    EXPECT_EQ(change.GetInstrumentType(), 25) << "a default program change is its instrument's program";
    change.SetInstrumentType(30);
    EXPECT_EQ(instrument->GetBasicInstrument(), 30);

    const std::pair<int, ByteList> bends[] = {{-8192, {0xE3, 0, 0}}, {8191, {0xE3, 0x7F, 0x7F}}, {0, {0xE3, 0, 0x40}}};
    for (const auto& [value, bytes] : bends) {
        CMidiPitchBend bend(3);
        On(&bend)->SetBend(value);
        EXPECT_EQ(Written(bend), bytes) << value;
        CMidiPitchBend back(4);
        ASSERT_TRUE(ReadInto(back, {bytes[1], bytes[2]}));
        EXPECT_EQ(back.GetBend(), value);
    }

    CMidiChannelPressure pressure(5);
    On(&pressure)->SetPressure(70);
    EXPECT_EQ(Written(pressure), (ByteList{0xD3, 70}));
    instrument->SetTransposition(12);
    CMidiKeyPressure key(6);
    On(&key)->SetPitch(120);
    key.SetPressure(33);
    EXPECT_EQ(Written(key), (ByteList{0xA3, 127, 33})) << "120 + 12 written as 127";
}

TEST(MidiSystemMessages, BlocksOfDataWithAndWithoutBytes)
{
    const ByteList block = {0xF2, 0x10, 0x20};
    CMidiFileHelper in(static_cast<int64_t>(block.size()), block.data());
    CMidiSysCommon common(1, 0xF7);
    ASSERT_TRUE(common.Read(3, &in));
    EXPECT_EQ(common.GetKind(), 0xF2);
    EXPECT_EQ(common.GetData(), (ByteList{0x10, 0x20}));
    EXPECT_EQ(common.GetDataBytes(), 2);
    EXPECT_EQ(Written(common), (ByteList{0xF7, 3, 0xF2, 0x10, 0x20}));

    CMidiSysExEvent sysEx(2);
    sysEx.SetData({0x43, 0x10, 0xF7});
    EXPECT_EQ(Written(sysEx), (ByteList{0xF0, 3, 0x43, 0x10, 0xF7}));
    EXPECT_TRUE(sysEx.IsEnded());

    CMidiSysCommon select(3, 0xF3);
    select.SetData({5});
    EXPECT_EQ(select.GetSysExData(), (ByteList{0xF3, 5}));
    select.SetSysExData({0xF1, 0x21});
    EXPECT_EQ(select.GetKind(), 0xF1);
    EXPECT_EQ(select.GetData(), ByteList{0x21});

    CMidiSysCommon clock(4, 0xF8);
    EXPECT_EQ(clock.GetStatus(1), 0xF8u);
    EXPECT_EQ(clock.GetNumMessages(), 0);
    EXPECT_STREQ(CMidiSysCommon(5, 0xF9).GetKindName().GetString(), "Simple");

    // No data bytes anywhere: reading, writing, editing.
    CMidiFileHelper empty(0, nullptr);
    CMidiSysExEvent none(6);
    EXPECT_TRUE(none.Read(0, &empty));
    EXPECT_EQ(Written(none), (ByteList{0xF0, 0}));
    EXPECT_FALSE(none.IsEnded());
    EXPECT_EQ(Written(clock), (ByteList{0xF7, 1, 0xF8}));
    CMidiSysCommon blank(7, 0xF6);
    ASSERT_TRUE(blank.Read(0, &empty));
    EXPECT_EQ(blank.GetKind(), 0xF6) << "no bytes keep the kind";
    EXPECT_FALSE(none.Read(-1, &empty));
    EXPECT_FALSE(none.Read(4, &in)) << "fewer bytes than the length";
}

} // namespace
} // namespace qn
