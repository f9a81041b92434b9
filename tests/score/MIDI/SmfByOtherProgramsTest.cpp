// Standard MIDI Files exchanged with other programs: MuseScore 3 imports
// the files we write with our notes; the files MuseScore 3 writes from a
// MusicXML score and LilyPond from a small source are read by our reader
// with the notes mido reads from them.  Each check reports skipped when
// its program or mido is missing (scripts/install-deps installs them).
#include "ConvertedScore.h"
#include "MIDI/Twin/TwinsOf.h"
#include "MidiTestSupport.h"

#include "../../io/MusicXML/ExportFixtureScores.h"

#include "../../io/MusicXML/OtherPrograms.h"

#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Chunks/DynaSymbolChunk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qn::test {
namespace {

// A note as a pitch, its start and its length, in quarters scaled by 480
// so that files of any division compare.
using Note = std::tuple<long, int, long>;

long Quarters(long ticks, long division)
{
    return division > 0 ? ticks * 480 / division : ticks;
}

// The notes of a model: every first note of a tie chain with the chain's length.
std::vector<Note> ModelNotes(const CMidi& midi)
{
    std::vector<Note> notes;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); m != nullptr;
                 m = m->GetNextMeasure())
                for (const CMidiTrackEvent* e : m->GetEvents()) {
                    const auto* note = dynamic_cast<const CMidiNote*>(e);
                    if (note == nullptr || note->GetStatus() != CMidiTrackEvent::kNoteOn ||
                        note->GetPrevTiedNote() != nullptr)
                        continue;
                    long length = 0;
                    for (const CMidiNote* n = note; n != nullptr; n = n->GetNextTiedNote())
                        length += n->GetDuration();
                    notes.emplace_back(Quarters(note->GetAbsTime(), midi.GetDivision()), note->GetPitch(),
                                       Quarters(length, midi.GetDivision()));
                }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The notes mido reads, from the dump of tests/score/MIDI/scripts/smf-dump
// and the file's division: note-ons paired with the latest open one of
// their channel and pitch in their track.
std::vector<Note> MidoNotes(const std::string& dump, long division)
{
    std::vector<Note> notes;
    std::map<std::pair<int, int>, std::vector<long>> open;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string first;
        std::string kind;
        in >> first >> kind;
        if (first == "track") {
            open.clear();
            continue;
        }
        if (kind != "note_on" && kind != "note_off")
            continue;
        int channel = 0;
        int pitch = 0;
        int velocity = 0;
        in >> channel >> pitch >> velocity;
        const long time = std::stol(first);
        std::vector<long>& starts = open[{channel, pitch}];
        if (kind == "note_on" && velocity > 0) {
            starts.push_back(time);
        } else if (!starts.empty()) {
            notes.emplace_back(Quarters(starts.back(), division), pitch, Quarters(time - starts.back(), division));
            starts.pop_back();
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

struct Tools
{
    Tools()
    {
        python = FindPythonWithMido(folder.path());
        museScore = FindMuseScore();
        lilyPond = FindProgram({QStringLiteral("lilypond")});
    }
    // mido's dump of a file, empty when it did not run.
    std::string Dump(const QString& file) const
    {
        const ProgramRun run = RunProgram(
            python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), file}, folder.path(), 120);
        EXPECT_TRUE(run.ok) << run.failure;
        return run.ok ? run.output : std::string();
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    QString python;
    QString museScore;
    QString lilyPond;
};

long DivisionOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(14);
    return head.size() == 14 ? (static_cast<unsigned char>(head[12]) << 8 | static_cast<unsigned char>(head[13])) : 0;
}

// Our reader and mido read the same notes from a file another program wrote.
void ExpectSameNotes(const Tools& tools, const QString& path)
{
    MidiDocument d;
    CMidiFileReader reader(CString(path.toUtf8().constData()));
    ASSERT_TRUE(reader.ReadFromDisk(d.midi)) << reader.GetErrorText().GetString();
    const std::vector<Note> ours = ModelNotes(*d.midi);
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(ours, MidoNotes(tools.Dump(path), DivisionOf(path)));
}

const char* const kScore = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part>
    <score-part id="P2"><part-name>Cello</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>2</divisions><key><fifths>-1</fifths></key>
        <time><beats>3</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>2</duration><type>quarter</type></note>
      <note><pitch><step>G</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type></note>
      <note><pitch><step>A</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type></note>
      <note><pitch><step>B</step><alter>-1</alter><octave>5</octave></pitch><duration>2</duration><tie type="start"/><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>B</step><alter>-1</alter><octave>5</octave></pitch><duration>2</duration><tie type="stop"/><type>quarter</type></note>
      <note><rest/><duration>2</duration><type>quarter</type></note>
      <note><pitch><step>C</step><octave>6</octave></pitch><duration>2</duration><type>quarter</type></note>
    </measure>
  </part>
  <part id="P2">
    <measure number="1">
      <attributes><divisions>2</divisions><key><fifths>-1</fifths></key>
        <time><beats>3</beats><beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef></attributes>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>6</duration><type>half</type><dot/></note>
    </measure>
    <measure number="2">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration><type>half</type></note>
      <note><pitch><step>F</step><octave>2</octave></pitch><duration>2</duration><type>quarter</type></note>
    </measure>
  </part>
</score-partwise>
)";

TEST(SmfByOtherPrograms, OurReaderReadsWhatMuseScoreWrites)
{
    Tools tools;
    if (tools.python.isEmpty() || tools.museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 or python3 with mido is not installed";
    QFile xml(tools.Path("score.musicxml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(kScore);
    xml.close();
    const ProgramRun run =
        RunMuseScoreJob(tools.museScore, {{tools.Path("score.musicxml"), tools.Path("score.mid")}}, tools.folder.path(), 300);
    ASSERT_TRUE(run.ok && QFile::exists(tools.Path("score.mid"))) << run.failure;
    ExpectSameNotes(tools, tools.Path("score.mid"));
}

TEST(SmfByOtherPrograms, OurReaderReadsWhatLilyPondWrites)
{
    Tools tools;
    if (tools.python.isEmpty() || tools.lilyPond.isEmpty())
        GTEST_SKIP() << "LilyPond or python3 with mido is not installed";
    QFile ly(tools.Path("tune.ly"));
    ASSERT_TRUE(ly.open(QIODevice::WriteOnly));
    ly.write(R"(\version "2.22.0"
\score {
  <<
    \new Staff { \time 6/8 \tempo 4. = 72 c''8 d'' e'' f''4 g''8 ~ | g''4. a''8 r8 b'16 c''16 | }
    \new Staff { \clef bass c4. g,4. | c,2. | }
  >>
  \midi { }
}
)");
    ly.close();
    const ProgramRun run = RunProgram(tools.lilyPond, {QStringLiteral("tune.ly")}, tools.folder.path(), 300);
    const QString mid = QFile::exists(tools.Path("tune.midi")) ? tools.Path("tune.midi") : tools.Path("tune.mid");
    ASSERT_TRUE(run.ok && QFile::exists(mid)) << run.failure;
    ExpectSameNotes(tools, mid);
}

// MuseScore 3 imports a file we write with our notes (it plays them back
// into a file of its own, which mido reads).
TEST(SmfByOtherPrograms, MuseScoreImportsOurFiles)
{
    Tools tools;
    if (tools.python.isEmpty() || tools.museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 or python3 with mido is not installed";
    MidiDocument d;
    d.midi->SetDivision(480);
    CMidiPart* part = d.AddPart(2, 2);
    CMidiInstrument* piano = d.midi->CreateInstrumentForChannel(0);
    CMidiInstrument* bass = d.midi->CreateInstrumentForChannel(1);
    const struct
    {
        int track;
        int measure;
        long time;
        int pitch;
        long length;
    } notes[] = {{1, 0, 0, 72, 240}, {1, 0, 240, 74, 240}, {1, 0, 480, 76, 480}, {1, 0, 960, 79, 960},
                 {1, 1, 240, 77, 240}, {2, 0, 0, 48, 960}, {2, 0, 960, 43, 960}, {2, 1, 0, 36, 1920}};
    for (const auto& n : notes) {
        CMidiTrack* track = part->GetTrack(n.track);
        CMidiNote* note = d.AddNote(track->GetMeasure(n.measure), n.time, n.pitch);
        note->SetInstrument(n.track == 1 ? piano : bass);
        note->SetVelocity(80, true);
        note->SetOffVelocity(64, true);
        track->SetNoteLength(note, n.length);
    }
    for (int t = 0; t < part->GetNumTracks(); ++t)
        part->GetTrack(t)->SetEOT(part->GetLastSystem()->GetEndTime());
    d.midi->m_bFormat1 = true;
    ASSERT_TRUE(CMidiFileWriter(d.midi).WriteToMIDIFile(0, tools.Path("ours.mid").toUtf8().constData()));
    const ProgramRun run =
        RunMuseScoreJob(tools.museScore, {{tools.Path("ours.mid"), tools.Path("theirs.mid")}}, tools.folder.path(), 300);
    ASSERT_TRUE(run.ok && QFile::exists(tools.Path("theirs.mid"))) << run.failure;
    const std::vector<Note> theirs = MidoNotes(tools.Dump(tools.Path("theirs.mid")), DivisionOf(tools.Path("theirs.mid")));
    const std::vector<Note> ours = ModelNotes(*d.midi);
    ASSERT_EQ(theirs.size(), ours.size());
    // MuseScore plays each note a tick short of its written end.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(std::get<0>(theirs[i]), std::get<0>(ours[i])) << i;
        EXPECT_EQ(std::get<1>(theirs[i]), std::get<1>(ours[i])) << i;
        EXPECT_NEAR(std::get<2>(theirs[i]), std::get<2>(ours[i]), 2) << i;
    }
}

// The differences between the notes we play and the notes another program
// plays of the same music: every one of theirs must be ours at the same
// start and pitch, theirs at most `ticks` (of 480 a quarter) shorter; one
// line per note that is not.
std::vector<std::string> PlayedDifferences(const std::vector<Note>& ours, const std::vector<Note>& theirs, long ticks)
{
    std::vector<std::string> differences;
    std::vector<bool> used(ours.size(), false);
    auto describe = [](const Note& note) {
        return "key " + std::to_string(std::get<1>(note)) + " at " + std::to_string(std::get<0>(note)) + " for " +
               std::to_string(std::get<2>(note));
    };
    for (const Note& their : theirs) {
        bool found = false;
        for (std::size_t i = 0; i < ours.size() && !found; ++i) {
            if (used[i] || std::get<0>(ours[i]) != std::get<0>(their) || std::get<1>(ours[i]) != std::get<1>(their))
                continue;
            found = true;
            used[i] = true;
            const long shorter = std::get<2>(ours[i]) - std::get<2>(their);
            if (shorter < 0 || shorter > ticks)
                differences.push_back(describe(their) + " against ours for " + std::to_string(std::get<2>(ours[i])));
        }
        if (!found)
            differences.push_back("not ours: " + describe(their));
    }
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (!used[i])
            differences.push_back("only ours: " + describe(ours[i]));
    return differences;
}

// Each fixture score of the MusicXML export tests, converted into its MIDI
// twin and written by our writer, plays (as mido reads it) what MuseScore 3
// plays from our MusicXML export of the same score; and MuseScore 3
// imports our file with our notes.  MuseScore ends each note a tick or two
// early; the differences are listed per score: where a grace note is
// played, and where MuseScore's import reads a length or a start its own
// way.
TEST(SmfByOtherPrograms, OurFilesPlayWhatMuseScorePlaysFromOurMusicXml)
{
    Tools tools;
    if (tools.python.isEmpty() || tools.museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 or python3 with mido is not installed";
    // The clarinet's grace note: we play it before the beat, keeping its
    // note whole; MuseScore plays it on the beat and starts the note later
    // (by a time of its own, in ticks at the score's tempo of 100).
    const std::map<std::string, std::vector<std::string>> prescribed = {
        {"air", {}},
        {"piano", {}},
        {"clarinet",
         {"not ours: key 72 at 960 for 50", "not ours: key 70 at 1011 for 427", "only ours: key 72 at 864 for 92",
          "only ours: key 70 at 960 for 480"}},
        {"duo", {}},
        {"drums", {}},
        {"tied", {}},
    };
    // MuseScore's own import of a file: it writes the piano's dotted
    // quarter B4 on the second beat as a half note, and moves the
    // clarinet's grace note onto its grid.
    const std::map<std::string, std::vector<std::string>> imported = {
        {"air", {}},
        {"piano", {"key 71 at 480 for 959 against ours for 720"}},
        {"clarinet", {"not ours: key 72 at 870 for 89", "only ours: key 72 at 864 for 92"}},
        {"duo", {}},
        {"drums", {}},
        {"tied", {}},
    };
    std::vector<std::pair<QString, QString>> conversions;
    std::vector<std::string> names;
    for (const ExportFixtureScore& fixture : kExportFixtureScores) {
        ConvertedScore c(fixture.systems);
        fixture.build(c.s);
        const QString xml = tools.Path((std::string(fixture.name) + ".xml").c_str());
        CENFtoMusicXML exporter(&c.s.score(), CString(QFile::encodeName(xml).constData()));
        ASSERT_TRUE(exporter.Export(nullptr, 0)) << fixture.name;
        c.Link();
        c.midi->m_bFormat1 = true;
        const QString ours = tools.Path((std::string(fixture.name) + ".ours.mid").c_str());
        ASSERT_TRUE(CMidiFileWriter(c.midi).WriteToMIDIFile(0, ours.toUtf8().constData())) << fixture.name;
        conversions.emplace_back(xml, tools.Path((std::string(fixture.name) + ".theirs.mid").c_str()));
        conversions.emplace_back(ours, tools.Path((std::string(fixture.name) + ".imported.mid").c_str()));
        names.push_back(fixture.name);
    }
    const ProgramRun run = RunMuseScoreJob(tools.museScore, conversions, tools.folder.path(), 300);
    ASSERT_TRUE(run.ok) << run.failure;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto notesOf = [&](const char* suffix) {
            const QString path = tools.Path((name + suffix).c_str());
            EXPECT_TRUE(QFile::exists(path)) << suffix;
            return MidoNotes(tools.Dump(path), DivisionOf(path));
        };
        const std::vector<Note> ours = notesOf(".ours.mid");
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(PlayedDifferences(ours, notesOf(".theirs.mid"), 2), prescribed.at(name));
        EXPECT_EQ(PlayedDifferences(ours, notesOf(".imported.mid"), 2), imported.at(name));
    }
}

// Notes edited on the MIDI side and written back into the notation (a
// dotted note, a tie over the barline, a triplet, a chord, a rest) come
// out of MuseScore 3, reading our MusicXML export of that notation, as the
// notes of the edited MIDI measures: same keys and starts, lengths at most
// two ticks (of 480 a quarter) shorter.
TEST(SmfByOtherPrograms, MuseScorePlaysTheNotationAReconversionWrote)
{
    Tools tools;
    if (tools.python.isEmpty() || tools.museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 or python3 with mido is not installed";
    ConvertedScore c(3);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Line(c.s.measure(1), {{62, kWhole}});
    c.Line(c.s.measure(2), {{64, kWhole}});
    c.Link();
    const struct
    {
        int measure;
        long time;
        long length;
        int pitch;
    } edits[] = {{0, 0, 180, 60},  {0, 180, 60, 62},  {0, 240, 120, 64}, {0, 360, 240, 67}, {1, 120, 40, 69},
                 {1, 160, 40, 71}, {1, 200, 40, 72},  {1, 240, 240, 65}, {1, 240, 240, 69}, {2, 0, 120, 60},
                 {2, 240, 240, 55}};
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        std::vector<CMidiMeasure*> touched;
        for (int i = 0; i < 3; ++i) {
            CMidiMeasure* measure = MeasureTwinOf(c.s.measure(i));
            std::vector<CMidiNote*> old;
            for (CMidiTrackEvent* event : measure->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && event->GetStatus() == 0x90)
                    old.push_back(note);
            for (CMidiNote* note : old) {
                CMidi2Score::AddNotesMeasures(note, touched);
                note->OpRemove(&c.s.op());
            }
        }
        for (const auto& edit : edits) {
            CMidiNote* made = CMidiNote::OpInsert(&c.s.op(), MeasureTwinOf(c.s.measure(edit.measure)),
                                                  nullptr, edit.time, edit.length, edit.pitch, 80);
            ASSERT_NE(made, nullptr);
            CMidi2Score::AddNotesMeasures(made, touched);
        }
        CMidi2Score::ReconvertMeasures(touched, &c.s.op());
        c.midi->RearrangeScorePages();
    }
    std::vector<Note> edited;
    for (const auto& edit : edits)
        edited.emplace_back(Quarters(edit.measure * 480 + edit.time, 120), edit.pitch, Quarters(edit.length, 120));
    std::sort(edited.begin(), edited.end());
    // The MIDI measures made again from the new notation hold the edit.
    ASSERT_EQ(ModelNotes(*c.midi), edited);
    const QString xml = tools.Path("edited.xml");
    CENFtoMusicXML exporter(&c.s.score(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const ProgramRun run = RunMuseScoreJob(tools.museScore, {{xml, tools.Path("edited.mid")}}, tools.folder.path(), 300);
    ASSERT_TRUE(run.ok && QFile::exists(tools.Path("edited.mid"))) << run.failure;
    const std::vector<Note> theirs =
        MidoNotes(tools.Dump(tools.Path("edited.mid")), DivisionOf(tools.Path("edited.mid")));
    EXPECT_EQ(PlayedDifferences(edited, theirs, 2), std::vector<std::string>{});
}

// A dynamic mark of volume 0 gives the notes under it velocity 0 in the
// twin, and a note-on of velocity 0 is a note-off to every reader and
// device: each note is still started, at the least velocity, so that our
// reader and mido read every note of the twin from both codings and the
// playback device gets a note-on.
TEST(SmfByOtherPrograms, NotesUnderADynamicMarkOfVolumeZeroStayNotes)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}});
    c.Line(c.s.measure(1), {{60, kQuarter}, {62, kQuarter}});
    c.Link();
    CDynaSymbolChunk* mark = nullptr;
    {
        CScopedScoreAction action(&c.s.op(), 44000);
        mark = CDynaSymbolChunk::Create(&c.s.op(), c.s.measure(0), 6, 0);
        ASSERT_NE(mark, nullptr);
    }
    mark->ChangeVolume(&c.s.op(), 0);
    const std::vector<Note> twins = ModelNotes(*c.midi);
    ASSERT_EQ(twins.size(), 4u);
    std::vector<const CMidiNote*> silent;
    for (CVerticalEventChunk* event : c.s.measure(1)->GetVerticalEvents())
        silent.push_back(Twin(event->GetVoiceChunk(0)->GetFirstNote()));
    ASSERT_EQ(silent.size(), 2u);
    for (const CMidiNote* note : silent) {
        ASSERT_NE(note, nullptr);
        ASSERT_EQ(note->GetVelocity(), 0) << "the twin plays the mark's volume";
        const unsigned message = note->GetShortMessage(1);
        EXPECT_EQ(message & 0xF0u, 0x90u);
        EXPECT_EQ((message >> 16) & 0x7Fu, 1u) << "the device gets a note-on";
    }
    Tools tools;
    for (const int timeType : {0, 1}) {
        SCOPED_TRACE(timeType == 0 ? "played" : "notated");
        const SmfBytes bytes = c.Smf(timeType);
        MidiDocument read;
        CMidiFileReader reader(CString(""));
        ASSERT_TRUE(reader.ReadFromMemory(read.midi, bytes.data(), static_cast<int64_t>(bytes.size())))
            << reader.GetErrorText().GetString();
        EXPECT_EQ(ModelNotes(*read.midi), twins) << "our reader";
        if (tools.python.isEmpty())
            continue;
        const QString path = tools.Path(timeType == 0 ? "played.mid" : "notated.mid");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        const std::string dump = tools.Dump(path);
        EXPECT_EQ(MidoNotes(dump, DivisionOf(path)), twins) << "mido\n" << dump;
    }
}

} // namespace
} // namespace qn::test
