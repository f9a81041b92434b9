// Meta events: their file records both ways, the class each type reads
// into, names of tracks and instruments, lyrics, the tempo and signature
// arithmetic and timer words, and their undoable changes (a full dump
// before a change equals the dump after its undo).
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn::test {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Record(CMidiTrackEvent& event, MidiTimeType type = kMidiPlayTime)
{
    CMidiFileHelper buffer(0, nullptr);
    EXPECT_TRUE(event.Write(&buffer, type));
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Reads the data bytes as a record of that declared length would hold them.
bool ReadData(CMidiMetaEvent& event, const Bytes& data, int declared)
{
    CMidiFileHelper buffer(static_cast<int64_t>(data.size()), data.empty() ? nullptr : data.data());
    return event.Read(declared, &buffer);
}

TEST(MidiMetaEvents, RecordsWritten)
{
    CMidiMetaEOT end(1);
    CMidiMetaNumber sequence(2, -1, CMidiMetaEvent::kSequenceNumber);
    sequence.SetValue(0x1234);
    CMidiMetaNumber prefix(3, -1, CMidiMetaEvent::kChannelPrefix);
    prefix.SetValue(3);
    CMidiMetaText text(4, CMidiMetaEvent::kText);
    CMidiMetaData data(5, 0x7F);
    CMidiTempo tempo(6);
    CMidiTimeSignature signature(7);
    CMidiMetaKeySignature key(8);
    key.SetKey(-3);
    key.SetTonality(1);
    CMidiMetaSMPTE smpte(9);
    smpte.SetOffset({1, 2, 3, 4, 5});
    CMidiMetaText named(10, CMidiMetaEvent::kMarker);
    named.SetText("A");
    const struct
    {
        CMidiTrackEvent* event;
        Bytes bytes;
    } cases[] = {
        {&end, {0xFF, 0x2F, 0x00}},
        {&sequence, {0xFF, 0x00, 0x02, 0x12, 0x34}},
        {&prefix, {0xFF, 0x20, 0x01, 0x03}},
        {&text, {0xFF, 0x01, 0x00}},
        {&data, {0xFF, 0x7F, 0x00}},
        {&tempo, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
        {&signature, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x78, 0x08}},
        {&key, {0xFF, 0x59, 0x02, 0xFD, 0x01}},
        {&smpte, {0xFF, 0x54, 0x05, 1, 2, 3, 4, 5}},
        {&named, {0xFF, 0x06, 0x01, 'A'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Record(*c.event), c.bytes) << c.event->GetSubType();
}

TEST(MidiMetaEvents, InstrumentNameWritesItsChannelPrefixFirst)
{
    MidiDocument d;
    CMidiInstrument* flute = d.midi->CreateInstrumentForChannel(3);
    ASSERT_NE(flute, nullptr);
    CMidiInstrumentNameText name(1);
    name.SetInstrument(flute);
    name.SetText("Flute");
    EXPECT_EQ(flute->GetName(), CString("Flute"));
    EXPECT_EQ(name.GetText(), CString("Flute"));
    EXPECT_EQ(Record(name), (Bytes{0xFF, 0x20, 0x01, 0x03, 0x00, 0xFF, 0x04, 0x05, 'F', 'l', 'u', 't', 'e'}));
    // Its data bytes are the name alone.
    EXPECT_EQ(name.GetMetaData(), (Bytes{'F', 'l', 'u', 't', 'e'}));
}

TEST(MidiMetaEvents, ReadingRecords)
{
    CMidiMetaNumber prefix(1, -1, CMidiMetaEvent::kChannelPrefix);
    EXPECT_TRUE(ReadData(prefix, {7, 8, 9}, 3));  // a longer record: the first byte
    EXPECT_EQ(prefix.GetValue(), 7u);
    CMidiMetaSMPTE smpte(2);
    EXPECT_FALSE(ReadData(smpte, {1, 2, 3, 4}, 4));
    CMidiMetaNumber sequence(3, -1, CMidiMetaEvent::kSequenceNumber);
    EXPECT_FALSE(ReadData(sequence, {0x12}, 1));
    CMidiTempo tempo(4);
    EXPECT_FALSE(ReadData(tempo, {0x07, 0xA1}, 2));
    CMidiMetaKeySignature key(5);
    // Beyond seven accidentals, the key of the same tonic: 9 sharps (D
    // sharp major) is E flat major, 9 flats (B double flat major) A major.
    EXPECT_TRUE(ReadData(key, {0x09, 0x00}, 2));
    EXPECT_EQ(key.GetKey(), -3);
    EXPECT_TRUE(ReadData(key, {0xF7, 0x00}, 2));
    EXPECT_EQ(key.GetKey(), 3);
    EXPECT_EQ(Record(key), (Bytes{0xFF, 0x59, 0x02, 0x03, 0x00}));
    EXPECT_TRUE(ReadData(key, {0xFD, 0x01}, 2));
    EXPECT_EQ(key.GetKey(), -3);
    EXPECT_EQ(key.GetTonality(), 1);
    EXPECT_EQ(Record(key), (Bytes{0xFF, 0x59, 0x02, 0xFD, 0x01}));
    // Texts are bytes: a zero byte and high bytes stay.
    CMidiMetaText text(6, CMidiMetaEvent::kText);
    EXPECT_TRUE(ReadData(text, {'a', 0x00, 0xE9}, 3));
    EXPECT_EQ(text.GetText().GetLength(), 3);
    EXPECT_EQ(Record(text), (Bytes{0xFF, 0x01, 0x03, 'a', 0x00, 0xE9}));
    // A text longer than the bytes there are stays empty.
    EXPECT_TRUE(ReadData(text, {'a'}, 5));
    EXPECT_TRUE(text.GetText().IsEmpty());
}

TEST(MidiMetaEvents, TimeSignaturesThatMeasureNothingAreRefused)
{
    const struct
    {
        Bytes data;
        bool read;
    } cases[] = {
        {{4, 2, 24, 8}, true}, {{0, 2, 24, 8}, false}, {{3, 7, 24, 8}, true}, {{3, 8, 24, 8}, false},
        {{6, 3, 36, 8}, true}, {{4, 2, 24}, false},
    };
    for (const auto& c : cases) {
        CMidiTimeSignature signature(1);
        EXPECT_EQ(ReadData(signature, c.data, static_cast<int>(c.data.size())), c.read)
            << int(c.data[0]) << "/" << int(c.data[1]);
    }
}

TEST(MidiMetaEvents, EachTypeReadsIntoItsClass)
{
    const struct
    {
        int type;
        const char* name;
        int length;  // byte length of a number, 0 for other classes
    } cases[] = {
        {0x00, "# Number", 2}, {0x01, "# Text", 0}, {0x03, "# Name", 0}, {0x04, "# Instrument", 0},
        {0x05, "# Lyric", 0}, {0x20, "# Channel Prefix", 1}, {0x21, "# Port Prefix", 1},
        {0x2F, "# End of Track", 0}, {0x51, "# Tempo", 0}, {0x54, "# SMPTE Offset", 0},
        {0x58, "# Time Signature", 0}, {0x59, "# Key Signature", 0}, {0x7F, "# Sequencer Specyfic", 0},
        {0x10, "# Undefined", 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CMidiTrackEvent> event(COpMidiEventIns::CreateMidiEvent(1, 0xFF, c.type));
        ASSERT_NE(event, nullptr) << c.type;
        EXPECT_EQ(event->GetSubType(), c.type);
        EXPECT_EQ(CMidiMetaEvent::GetMetaEventName(c.type), CString(c.name)) << c.type;
        auto* number = dynamic_cast<CMidiMetaNumber*>(event.get());
        EXPECT_EQ(number != nullptr ? number->GetByteLength() : 0, c.length) << c.type;
    }
    std::unique_ptr<CMidiMetaEvent> undefined(CMidiMetaEvent::Create(1, 0x10));
    EXPECT_NE(dynamic_cast<CMidiMetaData*>(undefined.get()), nullptr);
    std::unique_ptr<CMidiMetaEvent> sequencer(CMidiMetaEvent::Create(1, 0x7F));
    EXPECT_NE(dynamic_cast<CMidiMetaData*>(sequencer.get()), nullptr);
}

TEST(MidiMetaEvents, TempoArithmetic)
{
    CMidiTempo tempo(1);
    tempo.SetBPM(120);
    EXPECT_EQ(tempo.GetTempo(), 500000);
    EXPECT_EQ(tempo.GetBPM(), 120);
    tempo.SetBPM(7);
    EXPECT_EQ(tempo.GetTempo(), 8571428);
    EXPECT_EQ(tempo.GetBPM(), 7);
    tempo.SetBPM(0);
    EXPECT_EQ(tempo.GetTempo(), 0);
    EXPECT_EQ(tempo.GetBPM(), 0);
    for (long bpm = 1; bpm <= 7767; ++bpm)
        ASSERT_EQ(CMidiTempo::MidiTempoToBPM(CMidiTempo::BPMToMidiTempo(bpm)), bpm) << bpm;
    EXPECT_NE(CMidiTempo::MidiTempoToBPM(CMidiTempo::BPMToMidiTempo(7768)), 7768);
}

TEST(MidiMetaEvents, TimerWords)
{
    CMidiTempo tempo(1);
    EXPECT_EQ(tempo.GetShortMessage(0), 0x8907A120u);
    // A tempo above 24 bits is held there, in the word and the record.
    tempo.SetTempo(0x1234567);
    EXPECT_EQ(tempo.GetShortMessage(0), 0x89FFFFFFu);
    EXPECT_EQ(Record(tempo), (Bytes{0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}));
    CMidiTimeSignature outside(2);
    EXPECT_EQ(outside.GetShortMessage(0), 0x93040200u);

    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    part->GetSystem(1)->SetSignature(6, 8, 36, 8);
    auto* signature = dynamic_cast<CMidiTimeSignature*>(part->GetSystem(1)->GetSignatureEvent());
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetShortMessage(0), 0x93060300u);
    signature->SetTime(500);
    EXPECT_EQ(signature->GetTime(), 0);
    // Backward, a tempo gives the word of the one before it; the first its own.
    CMidiMeasure* first = part->GetTempoTrack()->GetMeasure(0);
    auto* slow = d.Add(first, 0, new CMidiTempo(d.midi->GenID()));
    slow->SetTempo(1000000);
    auto* fast = d.Add(part->GetTrack(1)->GetMeasure(1), 10, new CMidiTempo(d.midi->GenID()));
    EXPECT_EQ(fast->GetMeasure(), part->GetTempoTrack()->GetMeasure(1));  // into the tempo measure
    EXPECT_EQ(fast->GetShortMessage(-1), slow->GetShortMessage(1));
    EXPECT_EQ(slow->GetShortMessage(-1), slow->GetShortMessage(1));
}

TEST(MidiMetaEvents, ReadingATimeSignatureSetsItsSystem)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(3, 1);
    auto* signature = d.Add(part->GetTempoTrack()->GetMeasure(1), 0, new CMidiTimeSignature(d.midi->GenID()));
    ASSERT_TRUE(ReadData(*signature, {3, 3, 24, 8}, 4));
    EXPECT_EQ(part->GetSystem(1)->GetDenominator(), 8);
    EXPECT_EQ(part->GetSystem(2)->GetNumerator(), 3);
    EXPECT_EQ(part->GetSystem(0)->GetNumerator(), 4);
}

TEST(MidiMetaEvents, TrackNames)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiTrack* track = part->GetTrack(1);
    auto* first = new CMidiTrackNameText(d.midi->GenID());
    first->SetText("Lead");
    d.Add(track->GetMeasure(0), 0, first);
    EXPECT_EQ(track->GetName(), CString("Lead"));
    auto* second = new CMidiTrackNameText(d.midi->GenID());
    d.Add(track->GetMeasure(1), 0, second);
    second->SetText("Other");
    EXPECT_EQ(track->GetName(), CString("Lead"));  // only the first names a staffless track
    first->RemoveSelfFromMeasure(first->GetMeasure(), true);
    EXPECT_EQ(track->GetName(), CString("Other"));
}

TEST(MidiMetaEvents, Lyrics)
{
    const struct
    {
        const char* text;
        const char* clear;
        char connector;
    } cases[] = {{"la ", "la", ' '}, {"x", "x", '-'}, {"", "_", ' '}, {"la-", "la", '-'}, {"la", "l", '-'}};
    for (const auto& c : cases) {
        CMidiLyricText lyric(1);
        lyric.SetText(c.text);
        EXPECT_EQ(lyric.GetClearText(), CString(c.clear)) << c.text;
        EXPECT_EQ(lyric.GetConnectorChar(), c.connector) << c.text;
    }
}

TEST(MidiMetaEvents, ClonesKeepTheirValues)
{
    CMidiMetaNumber number(7, 2, CMidiMetaEvent::kSequenceNumber);
    number.SetValue(99);
    number.SetTimes(5, 6);
    std::unique_ptr<CMidiMetaEvent> clone(number.Clone());
    auto* copy = dynamic_cast<CMidiMetaNumber*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), 7u);
    EXPECT_EQ(copy->GetValue(), 99u);
    EXPECT_EQ(copy->GetDisplayTime(), 6);
    EXPECT_EQ(copy->GetMeasure(), nullptr);
}

// Each unlinked change, inserted and changed in one action: its undo
// brings the model back, its redo forward.
TEST(MidiMetaEvents, UndoableChangesOfUnlinkedEvents)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(2, 1);
    CMidiMeasure* measure = part->GetTrack(1)->GetMeasure(0);
    const std::vector<std::function<void()>> changes = {
        [&] { CMidiMetaText::OpInsert(&d.op(), CMidiMetaEvent::kMarker, measure, 10, "Coda"); },
        [&] { CMidiMetaNumber::OpInsert(&d.op(), CMidiMetaEvent::kPortPrefix, measure, 20, 2); },
        [&] { CMidiMetaSMPTE::OpInsert(&d.op(), measure, 0, {1, 2, 3, 4, 5}); },
        [&] { CMidiMetaData::OpInsert(&d.op(), 0x7F, measure, 5, {1, 2, 3}); },
        [&] { CMidiTempo::OpInsert(&d.op(), measure, 30, 400000); },
        [&] { CMidiMetaKeySignature::OpInsert(&d.op(), measure, 0, -3, 1); },
        [&] { CMidiLyricText::OpInsert(&d.op(), measure, 40, "la"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act(changes[i]); });
    }
    // Changing values of what is there, and removing it.
    auto* text = dynamic_cast<CMidiMetaText*>(
        measure->GetNextEventForTime(0, CMidiTrackEvent::kMeta, CMidiMetaEvent::kMarker));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CString("Coda"));
    auto* tempo = dynamic_cast<CMidiTempo*>(part->GetTempoTrack()->GetMeasure(0)->GetNextEventForTime(
        0, CMidiTrackEvent::kMeta, CMidiMetaEvent::kTempo));
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetTempo(), 400000);
    const std::vector<std::function<void()>> edits = {
        [&] { text->OpChangeText(&d.op(), "Fine"); },
        [&] { tempo->OpChangeTempo(&d.op(), 600000); },
        [&] { text->OpRemove(&d.op()); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectMidiUndoAndRedo(*d.midi, d.undo(), [&] { d.Act(edits[i]); });
    }
}

TEST(MidiMetaEvents, AnEqualValueRecordsNothing)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    auto* number = d.Add(part->GetTrack(1)->GetMeasure(0), 0,
                         new CMidiMetaNumber(d.midi->GenID(), -1, CMidiMetaEvent::kChannelPrefix));
    number->SetValue(4);
    const unsigned count = d.undo().GetUndoStackLength();
    d.Act([&] { number->OpChangeValue(&d.op(), 4); });
    EXPECT_EQ(d.undo().GetUndoStackLength(), count);
}

} // namespace
} // namespace qn::test
