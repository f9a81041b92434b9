// The Standard MIDI File reader on hand-made files: the wrapper and header
// cases, channel events into notes, controllers and instruments, the
// measure grid from time signatures, the messages of damaged files with the
// position where reading stopped, and hostile files (cut at every byte,
// far deltas, huge lengths, many tracks) that end in a message in bounded
// time and memory.
#include "MidiTestSupport.h"
#include "SmfBytes.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiInstrument.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Bytes = std::vector<unsigned char>;
using smf::Append;
using smf::BigEndian;
using smf::File;
using smf::Header;
using smf::Track;
using smf::kEnd;

struct Read
{
    explicit Read(const Bytes& bytes) : reader(CString(""))
    {
        ok = reader.ReadFromMemory(d.midi, bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    std::string Error() const { return reader.GetErrorText().GetString(); }
    std::vector<CMidiTrackEvent*> Events(int part, int track, int status = -1) const
    {
        std::vector<CMidiTrackEvent*> events;
        const CMidiTrack* t = d.midi->GetPart(part)->GetTrack(track);
        for (const CMidiMeasure* m = t->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* e : m->GetEvents())
                if (status < 0 || e->GetStatus() == status)
                    events.push_back(e);
        return events;
    }
    std::vector<CMidiNote*> Notes(int part, int track) const
    {
        std::vector<CMidiNote*> notes;
        for (CMidiTrackEvent* e : Events(part, track, CMidiTrackEvent::kNoteOn))
            if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetPrevTiedNote() == nullptr)
                notes.push_back(note);
        return notes;
    }
    long Length(const CMidiNote* note) const
    {
        long total = 0;
        for (const CMidiNote* n = note; n != nullptr; n = n->GetNextTiedNote())
            total += n->GetDuration();
        return total;
    }

    MidiDocument d;
    CMidiFileReader reader;
    bool ok = false;
};

TEST(MidiFileReader, HeaderCases)
{
    {
        Read r(File(1, 96, {}));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.d.midi->GetNumParts(), 0);
        EXPECT_EQ(r.d.midi->GetDivision(), 96);
    }
    {
        Bytes bytes = Header(1, 1, 480, 8);
        Append(bytes, Track(kEnd));
        Read r(bytes);
        EXPECT_TRUE(r.ok) << r.Error();
    }
    {
        Read r(Header(1, 1, 480, 5));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.Error(), "This is not MIDI file");
    }
    {
        Read r(File(1, 480, {kEnd, kEnd, kEnd}));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.d.midi->GetNumParts(), 1);
        EXPECT_EQ(r.d.midi->GetPart(0)->GetNumTracks(), 3);
        EXPECT_TRUE(r.d.midi->m_bFormat1);
    }
    {
        Read r(File(2, 480, {kEnd, kEnd, kEnd}));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.d.midi->GetNumParts(), 3);
    }
    {
        Read r(File(0, 480, {{0x00, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}}));
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.d.midi->m_bFormat1);
        EXPECT_EQ(r.Notes(0, 0).size(), 1u);
    }
}

TEST(MidiFileReader, RiffWrapper)
{
    const Bytes smf = File(1, 120, {{0x00, 0x90, 0x3C, 0x40, 0x78, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}});
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D'};
    Append(riff, {'I', 'N', 'F', 'O', 3, 0, 0, 0, 'a', 'b', 'c'});
    Append(riff, {'d', 'a', 't', 'a', static_cast<unsigned char>(smf.size()), 0, 0, 0});
    Append(riff, smf);
    Read r(riff);
    ASSERT_TRUE(r.ok) << r.Error();
    EXPECT_EQ(r.Notes(0, 0).size(), 1u);
    Bytes wave = riff;
    wave[8] = 'W';
    Read refused(wave);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.Error(), "");
}

TEST(MidiFileReader, NotesUnderRunningStatus)
{
    // 0x90 0x3C 0x40, then after 120 ticks the running status 0x3C 0x00.
    Read r(File(1, 120, {{0x00, 0x90, 0x3C, 0x40, 0x78, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    const auto notes = r.Notes(0, 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->GetPitch(), 60);
    EXPECT_EQ(r.Length(notes[0]), 120);
    EXPECT_EQ(notes[0]->GetOffVelocity(), 64);
}

TEST(MidiFileReader, NotePairing)
{
    // Two note-ons of one pitch, two note-offs: the later ends first.
    Read r(File(1, 120, {{0x00, 0x90, 0x40, 0x50, 0x0A, 0x90, 0x40, 0x51, 0x0A, 0x80, 0x40, 0x01, 0x0A, 0x80,
                          0x40, 0x02, 0x00, 0x80, 0x41, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    const auto notes = r.Notes(0, 0);
    ASSERT_EQ(notes.size(), 2u);  // the note-off without a note is dropped
    EXPECT_EQ(r.Length(notes[0]), 30);
    EXPECT_EQ(notes[0]->GetOffVelocity(), 2);
    EXPECT_EQ(r.Length(notes[1]), 10);
    EXPECT_EQ(notes[1]->GetOffVelocity(), 1);
}

TEST(MidiFileReader, OpenNotesEndAtTheEndOfTheirTrack)
{
    // Ended by the end of track, with its own velocity as off velocity.
    Read withEnd(File(1, 120, {{0x00, 0x90, 0x3C, 0x45, 0x81, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(withEnd.ok);
    EXPECT_EQ(withEnd.Length(withEnd.Notes(0, 0)[0]), 128);
    EXPECT_EQ(withEnd.Notes(0, 0)[0]->GetOffVelocity(), 0x45);
    // Without end of track: at the track's last event, not with length 0.
    Read without(File(1, 120, {{0x00, 0x90, 0x3C, 0x45, 0x50, 0xB0, 0x07, 0x64}}));
    ASSERT_TRUE(without.ok) << without.Error();
    EXPECT_EQ(without.Length(without.Notes(0, 0)[0]), 0x50);
}

TEST(MidiFileReader, TiedNoteOverTheBarline)
{
    Read r(File(1, 120, {{0x00, 0x90, 0x3C, 0x40, 0x84, 0x40, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok);
    const auto notes = r.Notes(0, 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(r.Length(notes[0]), 576);
    EXPECT_NE(notes[0]->GetNextTiedNote(), nullptr);
}

TEST(MidiFileReader, ControllerPairsAndPrograms)
{
    Read r(File(1, 120, {{0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x27, 0x05, 0x0A, 0xB0, 0x27, 0x05, 0x00, 0xC0, 0x18,
                          0x00, 0x90, 0x3C, 0x40, 0x00, 0xC0, 0x30, 0x00, 0x99, 0x24, 0x40, 0x10, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    const auto controls = r.Events(0, 0, CMidiTrackEvent::kControlChange);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(static_cast<CMidiControlEvent*>(controls[0])->GetValue(), 100 * 128 + 5);
    EXPECT_EQ(static_cast<CMidiControlEvent*>(controls[1])->GetValue(), 5);
    // Channel 0: its instrument takes program 24, a change to 48 starts another.
    const auto programs = r.Events(0, 0, CMidiTrackEvent::kProgramChange);
    ASSERT_EQ(programs.size(), 2u);
    auto* first = static_cast<CMidiProgramChange*>(programs[0])->GetInstrument();
    auto* second = static_cast<CMidiProgramChange*>(programs[1])->GetInstrument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetBasicInstrument(), 24);
    EXPECT_EQ(second->GetBasicInstrument(), 48);
    const auto notes = r.Notes(0, 0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->GetInstrument(), first);
    EXPECT_TRUE(notes[1]->GetInstrument()->GetPercussion());
    EXPECT_EQ(notes[1]->GetInstrument()->GetChannel(), 9);
}

TEST(MidiFileReader, TimeSignaturesMakeTheMeasures)
{
    // 3/4 at time 0: the first measure lasts three quarters.
    Read three(File(1, 120, {{0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x83, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(three.ok);
    const CMidiPart* part = three.d.midi->GetPart(0);
    EXPECT_EQ(part->GetFirstSystem()->GetMeasureDuration(), 360);
}

// A time signature inside a measure ends that measure at its tick, the
// measure as long as it lasted (in its own beat where that counts it, else
// in a shorter one); the new signature starts there, so every measure
// after it begins where the file's metre puts it.  A tick that no
// signature's measure ends on keeps the old rule: late in the measure the
// signature starts the next one.
TEST(MidiFileReader, ATimeSignatureInsideAMeasureStartsTheNextMeasureAtItsTick)
{
    struct Case
    {
        const char* name;
        Bytes delta;  // of the 3/4 after the 4/4 at 0, division 120
        std::vector<std::array<long, 3>> measures;  // start, numerator, denominator
    };
    const Case cases[] = {
        {"two quarters into 4/4", {0x81, 0x70}, {{0, 2, 4}, {240, 3, 4}, {600, 3, 4}}},
        {"three quarters into 4/4", {0x82, 0x68}, {{0, 3, 4}, {360, 3, 4}, {720, 3, 4}}},
        {"a dotted quarter into 4/4", {0x81, 0x34}, {{0, 3, 8}, {180, 3, 4}, {540, 3, 4}}},
        {"a bar and a quarter", {0x84, 0x58}, {{0, 4, 4}, {480, 1, 4}, {600, 3, 4}}},
        {"seven ticks into 4/4", {0x07}, {{0, 3, 4}, {360, 3, 4}, {720, 3, 4}}},
        {"three quarters and seven ticks", {0x82, 0x6F}, {{0, 4, 4}, {480, 3, 4}, {840, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes track = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
        track.insert(track.end(), c.delta.begin(), c.delta.end());
        Append(track, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x87, 0x00, 0xFF, 0x2F, 0x00});
        Read r(File(1, 120, {track}));
        ASSERT_TRUE(r.ok) << r.Error();
        const CMidiPart* part = r.d.midi->GetPart(0);
        ASSERT_GE(part->GetNumSystems(), static_cast<int>(c.measures.size()));
        for (std::size_t i = 0; i < c.measures.size(); ++i) {
            const CMidiSystem* system = part->GetSystem(static_cast<int>(i));
            EXPECT_EQ(system->GetStartTime(), c.measures[i][0]) << i;
            EXPECT_EQ(system->GetNumerator(), c.measures[i][1]) << i;
            EXPECT_EQ(system->GetSignature().m_nDenominator, c.measures[i][2]) << i;
        }
    }
}

TEST(MidiFileReader, MetaEventsAndChannelPrefix)
{
    Read r(File(1, 120, {{0x00, 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd', 0x00, 0xFF, 0x20, 0x01, 0x05, 0x00, 0xFF, 0x04,
                          0x03, 'O', 'b', 'o', 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x01, 0x00,
                          0x00, 0xFF, 0x51, 0x02, 0x01, 0x02, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    EXPECT_EQ(r.d.midi->GetPart(0)->GetTrack(0)->GetName(), CString("Lead"));
    const auto metas = r.Events(0, 0, CMidiTrackEvent::kMeta);
    const CMidiInstrumentNameText* name = nullptr;
    int tempi = 0;
    for (CMidiTrackEvent* e : metas) {
        if (auto* n = dynamic_cast<CMidiInstrumentNameText*>(e))
            name = n;
        tempi += dynamic_cast<CMidiTempo*>(e) != nullptr;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->GetInstrument(), nullptr);
    EXPECT_EQ(name->GetInstrument()->GetChannel(), 5);
    EXPECT_EQ(name->GetText(), CString("Obo"));
    EXPECT_EQ(tempi, 1);  // the record too short for a tempo is dropped
}

// Damaged files: their message and where reading stopped.
TEST(MidiFileReader, DamagedFilesAndTheirMessages)
{
    const struct
    {
        const char* name;
        Bytes bytes;
        std::string error;
        long position;
    } cases[] = {
        {"data byte first", File(1, 120, {{0x00, 0x3C, 0x40}}), "Wrong MIDI status byte", 23},
        {"status 0xF4", File(1, 120, {{0x00, 0xF4, 0x00}}), "Wrong MIDI status byte", 23},
        {"sysex past the end", File(1, 120, {{0x00, 0xF0, 0x7F, 0x01}}), "Unexpected end of MIDI file", 25},
        {"meta past the end", File(1, 120, {{0x00, 0xFF, 0x01, 0x10, 'a'}}), "Unexpected end of MIDI file", 26},
        {"missing track", Header(1, 2, 120), "Wrong MIDI track header", 14},
        {"division 0", File(1, 0, {kEnd}), "The MIDI file gives no ticks per quarter note.", 14},
        {"numerator 0", File(1, 120, {{0x00, 0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08}}),
         "Wrong MIDI time signature", 26},
        {"exponent 8", File(1, 120, {{0x00, 0xFF, 0x58, 0x04, 0x04, 0x08, 0x18, 0x08}}),
         "Wrong MIDI time signature", 26},
        {"65535 tracks", Header(1, 65535, 120), "The MIDI file has more than 1024 tracks.", 14},
        {"cut note", File(1, 120, {{0x00, 0x90, 0x3C}}), "Unexpected end of MIDI file", 24},
    };
    for (const auto& c : cases) {
        Bytes bytes = c.bytes;
        while (bytes.size() < 8)
            bytes.push_back(0);
        Read r(bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.Error(), c.error) << c.name;
        EXPECT_EQ(r.reader.GetPosition(), c.position) << c.name;
        EXPECT_EQ(r.d.midi->GetNumParts(), 0) << c.name;
    }
}

TEST(MidiFileReader, AnUnknownChunkBetweenTracks)
{
    Bytes bytes = Header(1, 2, 120);
    Append(bytes, Track(kEnd));
    Append(bytes, {'X', 'Y', 'Z', 'W', 0, 0, 0, 0});
    Read r(bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Error(), "Wrong MIDI track header");
}

TEST(MidiFileReader, TimeCodeDivisionBecomesTicksPerQuarter)
{
    // 25 frames of 40 ticks: 1000 ticks a second, 500 a quarter at the
    // default half second; the file's tempo goes.
    Read r(File(1, 0xE728, {{0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    EXPECT_EQ(r.d.midi->GetDivision(), 500);
    for (CMidiTrackEvent* e : r.Events(0, 0))
        EXPECT_EQ(dynamic_cast<CMidiTempo*>(e), nullptr);
}

// One note held over many measures becomes a tie chain of a piece per
// measure; opening and closing the file walk the chain a bounded number of
// times per piece, whatever its length, valid file or damaged.
TEST(MidiFileReader, ALongNoteOpensAndClosesInWorkLinearInItsLength)
{
    const auto file = [](uint32_t measures, bool damaged) {
        Bytes events{0x00, 0x90, 0x3C, 0x40};
        for (int shift = 21; shift > 0; shift -= 7)
            events.push_back(static_cast<unsigned char>(0x80 | ((measures * 4) >> shift)));
        events.push_back(static_cast<unsigned char>((measures * 4) & 0x7F));
        events.insert(events.end(), {0x80, 0x3C, 0x40});
        // Damaged: a data byte with no status before it follows.
        Append(events, damaged ? Bytes{0x00, 0x3C} : kEnd);
        return File(0, 1, {events});
    };
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "valid");
        std::vector<double> perPiece;
        for (const uint32_t measures : {500u, 4000u}) {
            const std::uint64_t before = CMidiNote::TieChainSteps();
            {
                Read r(file(measures, damaged));
                EXPECT_EQ(r.ok, !damaged) << r.Error();
                if (!damaged) {
                    ASSERT_EQ(r.Notes(0, 0).size(), 1u);
                    EXPECT_EQ(r.Length(r.Notes(0, 0)[0]), static_cast<long>(measures * 4));
                }
            }
            perPiece.push_back(static_cast<double>(CMidiNote::TieChainSteps() - before) / measures);
        }
        EXPECT_LT(perPiece[0], 8.0);
        EXPECT_LT(perPiece[1], 8.0) << "the walks grow with the chain's length";
    }
}

TEST(MidiFileReader, FarDeltasDropTheirTrackAndTheFileOpens)
{
    // Division 1: a measure of four ticks; a delta of 0x0FFFFFFF would need
    // far more systems than a part may have.
    Read r(File(1, 1, {{0x00, 0x90, 0x3C, 0x40, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00},
                       {0x00, 0x91, 0x40, 0x40, 0x04, 0x81, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_TRUE(r.ok) << r.Error();
    EXPECT_EQ(std::string(r.reader.GetWarningText().GetString()), "Event delta-time too big, track droped");
    EXPECT_LE(r.d.midi->GetPart(0)->GetNumSystems(), CMidi::kMaxSystems);
    EXPECT_EQ(r.Notes(0, 1).size(), 1u);
    EXPECT_EQ(r.Length(r.Notes(0, 1)[0]), 4);
}

TEST(MidiFileReader, ManyTracksFarApartStayBounded)
{
    // 1024 tracks at division 1, one of them with a note far on: the part
    // would need 100,000 systems of 1024 measures each.
    std::vector<Bytes> tracks(1024, kEnd);
    tracks[1] = {0x00, 0x90, 0x3C, 0x40, 0x98, 0x8D, 0x1F, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    Read r(File(1, 1, tracks));
    ASSERT_TRUE(r.ok) << r.Error();
    EXPECT_EQ(std::string(r.reader.GetWarningText().GetString()), "Event delta-time too big, track droped");
    const CMidiPart* part = r.d.midi->GetPart(0);
    EXPECT_LE(static_cast<long>(part->GetNumSystems()) * part->GetNumTracks(), CMidiFileReader::kMaxMeasures);
}

TEST(MidiFileReader, HugeLengthsAreHeldToTheFile)
{
    // A track chunk claiming 2 GB ends where the file does.
    Bytes bytes = Header(1, 1, 120);
    Append(bytes, {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF});
    Append(bytes, {0x00, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x40});
    Read r(bytes);
    EXPECT_TRUE(r.ok) << r.Error();
    // A meta length of 2^28 - 1 with a few bytes behind it.
    Read meta(File(1, 120, {{0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02}}));
    EXPECT_FALSE(meta.ok);
    EXPECT_EQ(meta.Error(), "Unexpected end of MIDI file");
}

// Cut at every byte, a written file reads to a message or a model, never
// past its end (AddressSanitizer watches the copies).
TEST(MidiFileReader, FileCutAtEveryByte)
{
    MidiDocument source;
    CMidiPart* part = source.AddPart(2, 2);
    part->GetTrack(1)->SetNoteLength(source.AddNote(part->GetTrack(1)->GetMeasure(0), 0, 60), 100);
    part->GetTrack(2)->SetNoteLength(source.AddNote(part->GetTrack(2)->GetMeasure(1), 30, 64), 500);
    auto* text = source.Add(part->GetTrack(1)->GetMeasure(0), 10, new CMidiMetaText(source.midi->GenID(), 1));
    text->SetText("cut here");
    source.midi->m_bFormat1 = true;
    const Bytes whole = CMidiFileWriter(source.midi).WriteToMemory(0);
    ASSERT_GT(whole.size(), 40u);
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(size));
        MidiDocument d;
        CMidiFileReader reader(CString(""));
        const bool ok = reader.ReadFromMemory(d.midi, cut.data(), static_cast<int64_t>(cut.size()));
        if (!ok)
            EXPECT_LE(reader.GetPosition(), static_cast<long>(size)) << size;
        else
            EXPECT_GE(size, 14u);
    }
}

// Every byte of a written file replaced by each of a few telling values:
// a message or a model that keeps its rules, never a read past the bytes.
TEST(MidiFileReader, EveryByteReplaced)
{
    MidiDocument source;
    CMidiPart* part = source.AddPart(2, 1);
    CMidiNote* note = source.AddNote(part->GetTrack(1)->GetMeasure(0), 10, 60);
    note->SetVelocity(90, true);
    part->GetTrack(1)->SetNoteLength(note, 600);
    source.Add(part->GetTempoTrack()->GetMeasure(0), 0, new CMidiTempo(source.midi->GenID()));
    source.Add(part->GetTrack(1)->GetMeasure(1), 5, new CMidiMetaText(source.midi->GenID(), 1))->SetText("ab");
    part->GetSystem(1)->SetSignature(3, 4, 24, 8);
    source.midi->m_bFormat1 = true;
    const Bytes whole = CMidiFileWriter(source.midi).WriteToMemory(0);
    ASSERT_GT(whole.size(), 40u);
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (const unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xF7, 0xFF}) {
            Bytes changed = whole;
            changed[at] = value;
            MidiDocument d;
            CMidiFileReader reader(CString(""));
            if (!reader.ReadFromMemory(d.midi, changed.data(), static_cast<int64_t>(changed.size())))
                EXPECT_LE(reader.GetPosition(), static_cast<long>(changed.size())) << at << " " << int(value);
        }
}

} // namespace
} // namespace qn::test
