// The Standard MIDI File writer: byte-exact files of the small cases, a
// piece read back by our reader and again by mido (its messages per track
// with their absolute times equal to a dump of the model, its length equal
// to the tempo map's duration), read, write, read again stable, and a
// failed save that leaves the file before it.
#include "MidiTestSupport.h"
#include "SmfBytes.h"
#include "../Pagging/RepeatLayout.h"

#include "../../io/MusicXML/OtherPrograms.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Structure/Measure.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Write(CMidi* midi, bool format1, int timeType = 0)
{
    midi->m_bFormat1 = format1;
    return CMidiFileWriter(midi).WriteToMemory(timeType);
}

int Channel(const CMidiTrackEvent* event)
{
    const auto* channel = dynamic_cast<const CMidiEvent*>(event);
    return channel != nullptr && channel->GetInstrument() != nullptr ? channel->GetInstrument()->GetChannel() : 0;
}

// The messages a file of format 1 holds for a track, as mido names them.
std::string DumpTrack(const CMidiTrack* track)
{
    std::ostringstream out;
    for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* e : m->GetEvents()) {
            const long t = e->GetAbsTime();
            if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(e)) {
                const auto* note = dynamic_cast<const CMidiNote*>(end->GetOwner());
                out << t << " note_off " << Channel(note) << " " << note->GetPitch() << " "
                    << note->GetFirstTiedNote()->GetOffVelocity() << "\n";
            } else if (const auto* note = dynamic_cast<const CMidiNote*>(e)) {
                if (note->GetPrevTiedNote() == nullptr)
                    out << t << " note_on " << Channel(note) << " " << note->GetPitch() << " " << note->GetVelocity()
                        << "\n";
            } else if (const auto* control = dynamic_cast<const CMidiControlEvent*>(e)) {
                const int number = control->GetControllerNumber();
                out << t << " control_change " << Channel(e) << " " << number << " "
                    << (number < 32 ? control->GetValue() / 128 : control->GetValue() & 0x7F) << "\n";
            } else if (const auto* program = dynamic_cast<const CMidiProgramChange*>(e)) {
                out << t << " program_change " << Channel(e) << " " << program->GetInstrumentType() << "\n";
            } else if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(e)) {
                out << t << " pitchwheel " << Channel(e) << " " << bend->GetBend() << "\n";
            } else if (const auto* tempo = dynamic_cast<const CMidiTempo*>(e)) {
                out << t << " set_tempo " << tempo->GetTempo() << "\n";
            } else if (const auto* signature = dynamic_cast<const CMidiTimeSignature*>(e)) {
                const CMidiTimeSignatureData data = signature->GetSignature();
                out << t << " time_signature " << data.m_nNumerator << " " << data.m_nDenominator << " "
                    << data.m_nClocks << " " << data.m_nThirtySeconds << "\n";
            } else if (const auto* name = dynamic_cast<const CMidiInstrumentNameText*>(e)) {
                if (name->GetInstrument() != nullptr)
                    out << t << " channel_prefix " << name->GetInstrument()->GetChannel() << "\n";
                out << t << " instrument_name " << name->GetText().GetString() << "\n";
            } else if (const auto* text = dynamic_cast<const CMidiMetaText*>(e)) {
                const char* kind = text->GetMetaType() == 3 ? "track_name" : text->GetMetaType() == 6 ? "marker" : "text";
                out << t << " " << kind << " " << text->GetText().GetString() << "\n";
            } else if (dynamic_cast<const CMidiMetaEOT*>(e) != nullptr) {
                out << t << " end_of_track\n";
            }
        }
    return out.str();
}

// The seconds from the start to the last event, along the tempo map.
double TempoMapSeconds(const CMidi& midi)
{
    std::map<long, long> tempi{{0, 500000}};
    long last = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); m != nullptr;
                 m = m->GetNextMeasure())
                for (const CMidiTrackEvent* e : m->GetEvents()) {
                    last = std::max(last, e->GetAbsTime());
                    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(e))
                        tempi[e->GetAbsTime()] = tempo->GetTempo();
                }
    double seconds = 0;
    for (auto it = tempi.begin(); it != tempi.end() && it->first < last; ++it) {
        const auto next = std::next(it);
        const long end = next != tempi.end() ? std::min(next->first, last) : last;
        seconds += static_cast<double>(end - it->first) * it->second / midi.GetDivision() / 1e6;
    }
    return seconds;
}

// A piece on two tracks and the tempo track: notes on two channels, one
// tied over the barline, controllers, a program, a bend, texts, a tempo
// change, 3/4 from the second measure, ends of tracks.
struct Piece
{
    Piece()
    {
        part = d.AddPart(3, 2);
        CMidiInstrument* piano = d.midi->CreateInstrumentForChannel(0);
        CMidiInstrument* flute = d.midi->CreateInstrumentForChannel(2);
        part->GetSystem(1)->SetSignature(3, 4, 24, 8);
        CMidiTrack* tempoTrack = part->GetTempoTrack();
        auto* slower = d.Add(tempoTrack->GetMeasure(1), 120, new CMidiTempo(d.midi->GenID()));
        slower->SetTempo(750000);
        auto* marker = d.Add(tempoTrack->GetMeasure(0), 0, new CMidiMetaText(d.midi->GenID(), 6));
        marker->SetText("Intro");
        CMidiTrack* one = part->GetTrack(1);
        CMidiTrack* two = part->GetTrack(2);
        auto* name = d.Add(one->GetMeasure(0), 0, new CMidiTrackNameText(d.midi->GenID()));
        name->SetText("Piano");
        auto* program = d.Add(one->GetMeasure(0), 0, new CMidiProgramChange(d.midi->GenID()));
        program->SetInstrument(piano);
        program->SetInstrumentType(5);
        for (int i = 0; i < 4; ++i) {
            CMidiNote* note = d.AddNote(one->GetMeasure(0), i * 120, 60 + i);
            note->SetInstrument(piano);
            note->SetVelocity(80 + i, true);
            note->SetOffVelocity(40, true);
            one->SetNoteLength(note, 100);
        }
        CMidiNote* tied = d.AddNote(one->GetMeasure(1), 240, 67);
        tied->SetInstrument(piano);
        tied->SetVelocity(100, true);
        tied->SetOffVelocity(30, true);
        one->SetNoteLength(tied, 300);  // over into the third measure
        auto* volume = d.Add(one->GetMeasure(1), 0, new CMidiControlEvent(d.midi->GenID()));
        volume->SetInstrument(piano);
        volume->SetControllerNumber(7);
        volume->SetValue(90 * 128);
        auto* instrumentName = d.Add(two->GetMeasure(0), 0, new CMidiInstrumentNameText(d.midi->GenID()));
        instrumentName->SetInstrument(flute);
        instrumentName->SetText("Flute");
        auto* bend = d.Add(two->GetMeasure(1), 60, new CMidiPitchBend(d.midi->GenID()));
        bend->SetInstrument(flute);
        bend->SetBend(-2000);
        CMidiNote* high = d.AddNote(two->GetMeasure(1), 0, 84);
        high->SetInstrument(flute);
        high->SetVelocity(70, true);
        high->SetOffVelocity(20, true);
        two->SetNoteLength(high, 240);
        const long end = part->GetLastSystem()->GetEndTime();
        for (int t = 0; t < part->GetNumTracks(); ++t)
            part->GetTrack(t)->SetEOT(end);
    }
    MidiDocument d;
    CMidiPart* part = nullptr;
};

TEST(MidiFileWriter, FormatOneByteExact)
{
    MidiDocument d;
    d.midi->SetDivision(480);
    CMidiPart* part = d.AddPart(1, 2);
    CMidiNote* note = d.AddNote(part->GetTrack(1)->GetMeasure(0), 0, 60);
    note->SetVelocity(64, true);
    note->SetOffVelocity(64, true);
    part->GetTrack(1)->SetNoteLength(note, 480);
    d.Add(part->GetTempoTrack()->GetMeasure(0), 0, new CMidiTempo(d.midi->GenID()));
    d.Add(part->GetTrack(2)->GetMeasure(0), 0, new CMidiMetaText(d.midi->GenID(), 1))->SetText("x");
    // A track without end of track gets one at its last event.
    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00,
        'M', 'T', 'r', 'k', 0, 0, 0, 13, 0x00, 0x90, 60, 64, 0x83, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00,
        'M', 'T', 'r', 'k', 0, 0, 0, 9, 0x00, 0xFF, 0x01, 0x01, 'x', 0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(Write(d.midi, true), expected);
}

TEST(MidiFileWriter, FormatZeroMergesWithOneEndOfTrack)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 2);
    d.Add(part->GetTrack(2)->GetMeasure(0), 10, new CMidiMetaText(d.midi->GenID(), 1))->SetText("b");
    d.Add(part->GetTrack(1)->GetMeasure(0), 10, new CMidiMetaText(d.midi->GenID(), 1))->SetText("a");
    d.Add(part->GetTempoTrack()->GetMeasure(0), 5, new CMidiMetaText(d.midi->GenID(), 1))->SetText("t");
    part->GetTrack(1)->SetEOT(100);
    part->GetTrack(2)->SetEOT(300);
    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
        'M', 'T', 'r', 'k', 0, 0, 0, 20,
        0x05, 0xFF, 0x01, 0x01, 't', 0x05, 0xFF, 0x01, 0x01, 'a', 0x00, 0xFF, 0x01, 0x01, 'b',
        0x82, 0x22, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(Write(d.midi, false), expected);
}

// A file read from bytes made here: the tempo track and `tracks` tracks of
// the format given, each on its own channel.  Every 120 ticks a note of 60
// ticks at the same times in every track, every fourth one of 300 ticks
// (sounding beside the next ones), every eighth track's notes tied over
// each barline; a program change and a track name at the start.
Bytes MergedNotesFile(int tracks, int notes, int format)
{
    std::vector<smf::Bytes> chunks = {{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02,
                                       0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00}};
    for (int t = 0; t < tracks; ++t) {
        const auto channel = static_cast<unsigned char>(t % 16);
        smf::Bytes track = {0x00, 0xFF, 0x03, 0x01, static_cast<unsigned char>('A' + t % 26),
                            0x00, static_cast<unsigned char>(0xC0 | channel), static_cast<unsigned char>(t % 128)};
        // (time, bytes) of every event, sorted before the deltas are taken.
        std::vector<std::pair<long, smf::Bytes>> events;
        for (int i = 0; i < notes; ++i) {
            const long on = 120L * i + (t % 8 == 0 ? 1900 : 0);
            const long length = t % 8 == 0 ? 100 : (i % 4 == 0 ? 300 : 60);
            const auto pitch = static_cast<unsigned char>(36 + (i * 5 + t) % 60);
            events.push_back({on, {static_cast<unsigned char>(0x90 | channel), pitch, 90}});
            events.push_back({on + length, {static_cast<unsigned char>(0x80 | channel), pitch, 40}});
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        long last = 0;
        for (const auto& [time, bytes] : events) {
            long delta = time - last;
            last = time;
            smf::Bytes variable;
            do {
                const auto group = static_cast<unsigned char>((delta & 0x7F) | (variable.empty() ? 0 : 0x80));
                variable.insert(variable.begin(), group);
                delta >>= 7;
            } while (delta > 0);
            smf::Append(track, variable);
            smf::Append(track, bytes);
        }
        smf::Append(track, smf::kEnd);
        chunks.push_back(track);
    }
    return smf::File(format, 480, chunks);
}

Bytes WriteReadFile(const Bytes& file, bool format1, int timeType = 0)
{
    MidiDocument d;
    CMidiFileReader reader(CString(""));
    if (!reader.ReadFromMemory(d.midi, file.data(), static_cast<int64_t>(file.size()))) {
        ADD_FAILURE() << reader.GetErrorText().GetString();
        return {};
    }
    return Write(d.midi, format1, timeType);
}

std::string Sha256(const Bytes& bytes)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Format 0 merges every track in one walk of them all: the files are those
// the writer made when each step looked for the next track along them all
// (a digest of each file and its size).
TEST(MidiFileWriter, FormatZeroFilesStayAsTheyWere)
{
    struct MergeCase
    {
        const char* name;
        std::function<Bytes()> write;
        std::size_t size;
        const char* sha256;
    };
    const MergeCase cases[] = {
        {"a piece of two tracks at play times", [] { return Write(Piece().d.midi, false, 0); },
         134, "6f9c7929a90e4ff4d9fd28fefa98f3747f19c7fb478578438e779f7374726d5a"},
        {"a piece of two tracks at notated times", [] { return Write(Piece().d.midi, false, 1); },
         133, "651a7bff5c01a662e1c7ef2d9ded72558901ac33997a94f31e3d5ec4fceeaece"},
        {"one part of twelve tracks at the same times", [] { return WriteReadFile(MergedNotesFile(12, 40, 1), false); },
         3977, "49fd837f7b8565f27a1ae15660ef982c012e6b92504eb70a0b02510f8256f44e"},
        {"a part for each of twelve tracks", [] { return WriteReadFile(MergedNotesFile(12, 40, 2), false); },
         3977, "49fd837f7b8565f27a1ae15660ef982c012e6b92504eb70a0b02510f8256f44e"},
        {"repeats over two staves, a note tied into the jump", [] {
             MidiDocument d(3);
             d.s.AddStaff();
             d.midi->SetDivision(480);
             ApplyRepeatLayout(d.s, "|: m m :| m");
             CMidiPart* part = d.AddLinkedPart();
             const long bar = part->GetSystem(0)->GetMeasureDuration();
             for (int staff = 1; staff <= 2; ++staff) {
                 CMidiTrack* track = part->GetTrack(staff);
                 for (int system = 0; system < 3; ++system)
                     for (int beat = 0; beat < 4; ++beat) {
                         CMidiNote* note = d.AddNote(track->GetMeasure(system), beat * bar / 4, 48 + 12 * staff + beat);
                         note->SetVelocity(60 + system, true);
                         track->SetNoteLength(note, staff == 2 && system == 1 && beat == 3 ? bar / 2 : bar / 8);
                     }
             }
             return Write(d.midi, false);
         },
         386, "8e5c4b530d0521351df25975825b72dda0eaa5c0049929c5047f771f272d905c"},
        {"two parts of two tracks", [] {
             MidiDocument d;
             for (int p = 0; p < 2; ++p) {
                 CMidiPart* part = d.AddPart(2, 2);
                 for (int t = 1; t <= 2; ++t) {
                     CMidiInstrument* instrument = d.midi->CreateInstrumentForChannel(2 * p + t);
                     for (int i = 0; i < 6; ++i) {
                         CMidiNote* note = d.AddNote(part->GetTrack(t)->GetMeasure(i / 4), (i % 4) * 120, 60 + i + p);
                         note->SetInstrument(instrument);
                         note->SetVelocity(70 + t, true);
                         part->GetTrack(t)->SetNoteLength(note, 60 + 100 * (i % 2));
                     }
                 }
             }
             return Write(d.midi, false);
         },
         219, "ded3d579219d5d7a3e039bb5eeefcd5a2bcbae077c9410901748e13ecc4d63f5"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.write();
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Sha256(bytes), c.sha256);
    }
}

// The note-ons of one track chunk as "time:pitch", read with a decoder of
// our own from the bytes (channel messages, meta and system-exclusive).
std::vector<std::string> NoteOns(const Bytes& file, int chunk)
{
    std::vector<std::string> ons;
    for (const smf::DecodedMessage& message : smf::DecodeMessages(file))
        if (message.chunk == chunk && (message.status & 0xF0) == 0x90 && message.data.size() == 2 &&
            message.data[1] != 0)
            ons.push_back(std::to_string(message.time) + ":" + std::to_string(message.data[0]));
    return ons;
}

// A repeated passage is written at each of its play times, in both formats,
// whatever systems are selected (the selection is what plays, not what is
// saved).
TEST(MidiFileWriter, RepeatsAreWrittenInPlayingOrder)
{
    MidiDocument d(3);
    d.midi->SetDivision(480);
    ApplyRepeatLayout(d.s, "|: m m :| m");
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    for (int s = 0; s < 3; ++s)
        d.AddNote(track->GetMeasure(s), 0, 60 + s)->SetVelocity(80, true);
    const long bar = part->GetSystem(0)->GetMeasureDuration();
    const auto at = [&](long time, int pitch) { return std::to_string(time) + ":" + std::to_string(pitch); };
    const std::vector<std::string> played = {at(0, 60), at(bar, 61), at(2 * bar, 60), at(3 * bar, 61),
                                             at(4 * bar, 62)};
    EXPECT_EQ(NoteOns(Write(d.midi, true), 1), played);
    EXPECT_EQ(NoteOns(Write(d.midi, false), 0), played);

    d.s.system(1)->GetMeasure(0)->SelectMeasure();
    d.s.system(2)->GetMeasure(0)->SelectMeasure();
    EXPECT_EQ(NoteOns(Write(d.midi, true), 1), played);
    EXPECT_EQ(NoteOns(Write(d.midi, false), 0), played);
    // Played, the selection goes straight through once.
    std::unique_ptr<CPlaybackOrder> order(part->GetPlaybackOrder());
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->GetSize(), 2);
    EXPECT_EQ(order->GetAt(0).index, 1);
    EXPECT_EQ(order->GetAt(1).index, 2);
}

// A part whose score systems have no twins yet is written in model order.
TEST(MidiFileWriter, WithoutTwinsTheModelOrderIsWritten)
{
    MidiDocument d(2);
    ApplyRepeatLayout(d.s, "|: m :| m");
    CMidiPart* part = d.AddPart(2, 1);
    part->SetCorrespondingPart(&d.s.part());
    d.AddNote(part->GetTrack(1)->GetMeasure(0), 0, 60)->SetVelocity(80, true);
    d.AddNote(part->GetTrack(1)->GetMeasure(1), 0, 62)->SetVelocity(80, true);
    const long bar = part->GetSystem(0)->GetMeasureDuration();
    EXPECT_EQ(NoteOns(Write(d.midi, true), 1),
              (std::vector<std::string>{"0:60", std::to_string(bar) + ":62"}));
}

TEST(MidiFileWriter, EmptyModels)
{
    MidiDocument d;
    EXPECT_EQ(Write(d.midi, true), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 0, 0, 120}));
    EXPECT_EQ(Write(d.midi, false),
              (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0}));
}

// Of several tempi at one moment (a score's default tempo and the mark at
// its start) only the last one holds: it alone is written there, in both
// formats; tempi at other moments stay.
TEST(MidiFileWriter, OfTheTempiAtOneMomentOnlyTheLastIsWritten)
{
    Piece piece;
    CMidiTrack* tempoTrack = piece.part->GetTempoTrack();
    for (long tempo : {600000L, 833333L})
        piece.d.Add(tempoTrack->GetMeasure(0), 0, new CMidiTempo(piece.d.midi->GenID()))->SetTempo(tempo);
    for (bool format1 : {true, false}) {
        SCOPED_TRACE(format1);
        std::vector<std::pair<long, long>> tempi;
        for (const smf::DecodedMessage& m : smf::DecodeMessages(Write(piece.d.midi, format1)))
            if (m.status == 0xFF && m.metaType == 0x51 && m.data.size() == 3)
                tempi.emplace_back(m.time, long(m.data[0]) << 16 | long(m.data[1]) << 8 | m.data[2]);
        EXPECT_EQ(tempi, (std::vector<std::pair<long, long>>{{0, 833333}, {480 + 120, 750000}}));
    }
}

TEST(MidiFileWriter, TwoPartsWriteTheFirstTempoTrackOnly)
{
    MidiDocument d;
    d.AddPart(1, 1);
    d.AddPart(1, 2);
    const Bytes bytes = Write(d.midi, true);
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[11], 4);  // the first tempo track and three tracks
}

TEST(MidiFileWriter, ChannelPrefixesDoNotMultiply)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiInstrument* flute = d.midi->CreateInstrumentForChannel(3);
    auto* prefix = d.Add(part->GetTrack(1)->GetMeasure(0), 0,
                         new CMidiMetaNumber(d.midi->GenID(), -1, CMidiMetaEvent::kChannelPrefix));
    prefix->SetValue(3);
    auto* name = d.Add(part->GetTrack(1)->GetMeasure(0), 0, new CMidiInstrumentNameText(d.midi->GenID()));
    name->SetInstrument(flute);
    name->SetText("Fl");
    const Bytes bytes = Write(d.midi, true);
    const Bytes track(bytes.end() - 15, bytes.end());
    EXPECT_EQ(track, (Bytes{0x00, 0xFF, 0x20, 0x01, 0x03, 0x00, 0xFF, 0x04, 0x02, 'F', 'l', 0x00, 0xFF, 0x2F, 0x00}));
    // One prefix in the file, not two.
    int prefixes = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        prefixes += bytes[i] == 0xFF && bytes[i + 1] == 0x20;
    EXPECT_EQ(prefixes, 1);
}

TEST(MidiFileWriter, ReadWriteReadIsStable)
{
    Piece piece;
    const Bytes first = Write(piece.d.midi, true);
    MidiDocument again;
    CMidiFileReader reader(CString(""));
    ASSERT_TRUE(reader.ReadFromMemory(again.midi, first.data(), static_cast<int64_t>(first.size())))
        << reader.GetErrorText().GetString();
    const Bytes second = Write(again.midi, true);
    MidiDocument third;
    CMidiFileReader thirdReader(CString(""));
    ASSERT_TRUE(thirdReader.ReadFromMemory(third.midi, second.data(), static_cast<int64_t>(second.size())));
    EXPECT_EQ(Write(third.midi, true), second);
    // The notes came back with their lengths.
    EXPECT_EQ(DumpTrack(again.midi->GetPart(0)->GetTrack(1)), DumpTrack(third.midi->GetPart(0)->GetTrack(1)));
}

TEST(MidiFileWriter, AFailedSaveLeavesTheFileBefore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.mid");
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("old");
    before.close();
    MidiDocument d;
    d.AddPart(1, 1);
    d.midi->SetDivision(40000);  // no header word holds it as ticks
    EXPECT_FALSE(CMidiFileWriter(d.midi).WriteToMIDIFile(0, path.toUtf8().constData()));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("old"));
}

// Writes the model in the format asked for and reads the file back with
// mido's dump (tests/score/MIDI/scripts/smf-dump).
ProgramRun WrittenAndDumpedByMido(CMidi* midi, bool format1, const QString& python, const QString& path)
{
    midi->m_bFormat1 = format1;
    if (!CMidiFileWriter(midi).WriteToMIDIFile(0, path.toUtf8().constData())) {
        ProgramRun refused;
        refused.failure = "the writer refused " + path.toStdString();
        return refused;
    }
    return RunProgram(python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), path},
                      QFileInfo(path).path(), 120);
}

// mido reads what the writer makes: per track the messages and absolute
// times of the model, and the length of the tempo map.
TEST(MidiFileWriter, ReadByMido)
{
    QTemporaryDir folder;
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    Piece piece;
    for (const bool format1 : {true, false}) {
        const ProgramRun run = WrittenAndDumpedByMido(piece.d.midi, format1, python,
                                                      folder.filePath(format1 ? "piece1.mid" : "piece0.mid"));
        ASSERT_TRUE(run.ok) << run.failure << run.output;
        std::istringstream lines(run.output);
        std::map<int, std::string> tracks;
        int track = -1;
        double length = -1;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("track ", 0) == 0)
                track = std::stoi(line.substr(6));
            else if (line.rfind("length ", 0) == 0)
                length = std::stod(line.substr(7));
            else if (track >= 0)
                tracks[track] += line + "\n";
        }
        EXPECT_NEAR(length, TempoMapSeconds(*piece.d.midi), 1e-5) << format1;
        if (!format1) {
            EXPECT_EQ(tracks.size(), 1u);
            continue;
        }
        ASSERT_EQ(tracks.size(), 3u);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(tracks[t], DumpTrack(piece.part->GetTrack(t))) << "track " << t;
    }
}

// Every track mido reads ends with one end of track, its last message, at
// the track's own end: the end the model gives it where that comes after
// its last event (a silent last measure plays out), else at the last event
// (a note sounding past that end is not cut).  A file of format 0 ends once,
// at the latest end of its tracks.
TEST(MidiFileWriter, EveryTrackEndsOnceAtItsEnd)
{
    QTemporaryDir folder;
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    Piece piece;
    CMidiPart* part = piece.part;
    const long pieceEnd = part->GetLastSystem()->GetEndTime();
    const auto lastEventOf = [](const CMidiTrack* track) {
        long last = 0;
        for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* e : m->GetEvents())
                if (dynamic_cast<const CMidiMetaEOT*>(e) == nullptr)
                    last = std::max(last, e->GetAbsTime());
        return last;
    };
    // The flute's note is held to the piece's end, tied over the barline;
    // the first track's end is put before its tied note ends.
    CMidiTrack* flute = part->GetTrack(2);
    CMidiNote* held = nullptr;
    for (CMidiTrackEvent* e : flute->GetMeasure(1)->GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(e))
            held = note;
    ASSERT_NE(held, nullptr);
    flute->SetNoteLength(held, pieceEnd - held->GetAbsTime());
    const long tiedEnd = lastEventOf(part->GetTrack(1));
    ASSERT_LT(tiedEnd, pieceEnd);
    ASSERT_GT(tiedEnd, 10);
    part->GetTrack(1)->SetEOT(tiedEnd - 10);
    const std::vector<long> expected = {pieceEnd, tiedEnd, pieceEnd};
    for (const bool format1 : {true, false}) {
        SCOPED_TRACE(format1 ? "format 1" : "format 0");
        const ProgramRun run = WrittenAndDumpedByMido(piece.d.midi, format1, python,
                                                      folder.filePath(format1 ? "ends1.mid" : "ends0.mid"));
        ASSERT_TRUE(run.ok) << run.failure << run.output;
        std::istringstream lines(run.output);
        std::vector<std::vector<std::pair<long, std::string>>> tracks;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("track ", 0) == 0) {
                tracks.emplace_back();
            } else if (line.rfind("length ", 0) != 0 && !tracks.empty()) {
                const std::size_t space = line.find(' ');
                tracks.back().emplace_back(std::stol(line.substr(0, space)), line.substr(space + 1));
            }
        }
        ASSERT_EQ(tracks.size(), format1 ? 3u : 1u);
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            SCOPED_TRACE(t);
            ASSERT_FALSE(tracks[t].empty());
            const long ends = std::count_if(tracks[t].begin(), tracks[t].end(),
                                            [](const auto& message) { return message.second == "end_of_track"; });
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(tracks[t].back().second, "end_of_track");
            EXPECT_EQ(tracks[t].back().first, format1 ? expected[t] : pieceEnd);
            // Every note struck is released before the end.
            std::map<std::string, int> sounding;
            for (const auto& [time, message] : tracks[t]) {
                std::istringstream words(message);
                std::string kind;
                int channel = 0, key = 0, velocity = 0;
                words >> kind >> channel >> key >> velocity;
                const std::string note = std::to_string(channel) + " " + std::to_string(key);
                if (kind == "note_on" && velocity > 0)
                    ++sounding[note];
                else if (kind == "note_off" || kind == "note_on")
                    --sounding[note];
            }
            for (const auto& [note, count] : sounding)
                EXPECT_EQ(count, 0) << "note " << note;
        }
    }
}

} // namespace
} // namespace qn::test
