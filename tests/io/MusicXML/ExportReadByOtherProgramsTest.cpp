// Our MusicXML exports as other programs read them: every fixture score is
// exported, read back as XML to its end, and, where the programs are
// installed, played by MuseScore 3 and by LilyPond (through musicxml2ly)
// into MIDI files whose notes must be the score's sounding notes: tie
// chains joined, the written pitch moved by the staff's transposition,
// starts exact, lengths equal or shortened by the program's phrasing.
// Grace notes are matched by pitch and order only, since each program
// places them in time its own way.
//
// `tests/io/MusicXML/ExportReadByOtherProgramsTest.cpp` exports the fixture scores
// (`ExportFixtureScores.h`: the small flute air of the byte-exact fixture, a piano
// grand staff with chords, a second voice, dotted values, rests, a note drawn on
// the other staff and accidentals carried in the measure, a B-flat clarinet with a
// grace note, a tie over the barline into a time change, a triplet, a key change
// and a sextuplet, a violin and a double bass (an octave lower) in 6/8 with a
// measure of a lone whole rest, and a drum staff), reads each file to its end as
// XML, and, when they are installed, has MuseScore 3 (`mscore3 -j`, one run for
// all files) and LilyPond (`musicxml2ly -m`, then one `lilypond` run) play them
// into MIDI files.
//
// A small reader (`SmfNotes.h`) gives each track's notes; the tracks with notes
// stand for the staves with notes, in order. Every note must sound at its written
// pitch moved by the staff's transposition, tie chains as one note, starting
// exactly where the score has it; a program may only shorten a note's end, by what
// it is known to do: MuseScore 3 ends notes one tick (of 480) early and plays a
// grace note on the beat, delaying its note, which then ends two ticks early;
// LilyPond's articulate script plays a note for 7/8 of its length (of the last
// note of a tie chain) and places grace notes before the beat. Grace notes are
// compared by pitch and order only.
//
// A note drawn on the neighbouring staff plays in its own staff's track in
// MuseScore and in the other staff's in LilyPond (listed per note,
// `kDrawnElsewhere`). musicxml2ly's MIDI score plays the parts of a file one after
// the other (`\articulate { ... }`); the test puts them together (`<< ... >>`)
// before LilyPond runs. LilyPond plays no drums (musicxml2ly writes unpitched
// notes as pitches in a drum voice): its MIDI file of the drum score must hold no
// notes; MuseScore plays them by their `midi-unpitched` keys. Tuplet times must be
// exact on the model's grid (a quarter is 43008 ticks: tuplets of 3, 6 or 7, not
// 5) and in the programs' MIDI ticks (384 for LilyPond, 480 for MuseScore: not 7).
//
// Without the programs the two comparisons are skipped with the reason.
#include "ExportFixtureScores.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MusicXmlExportTestSupport.h"
#include "OtherPrograms.h"
#include "ScoreNotes.h"
#include "SmfNotes.h"

#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// One note as it sounds: a tie chain joined, the pitch transposed.
struct Sounding
{
    int staff = 0;
    int key = 0;
    QuarterTime start;
    QuarterTime length;
    bool grace = false;
};

std::string Describe(int key, const QuarterTime& start, const QuarterTime& length)
{
    std::ostringstream text;
    text << "key " << key << " at " << start << " for " << length;
    return text.str();
}

// The staff's transposition in semitones (0 when it has none of its own).
int Transposition(CStaff* staff)
{
    const CMidiInstrument* instrument = StaffInstrument(staff, 0);
    return instrument != nullptr && instrument->HasSpecialTransposition() ? instrument->GetTransposition() : 0;
}

// The sounding notes of a score's notes: each tie chain becomes one note
// from its first start to its last end.
std::vector<Sounding> SoundingNotes(const std::vector<ScoreNote>& notes, const std::vector<int>& transpositions)
{
    std::vector<Sounding> sounding;
    std::vector<bool> joined(notes.size(), false);
    for (size_t i = 0; i < notes.size(); ++i) {
        if (joined[i])
            continue;
        const ScoreNote& first = notes[i];
        QuarterTime end = first.start + first.duration;
        bool tied = first.tiedToNext && !first.grace;
        while (tied) {
            tied = false;
            for (size_t j = i + 1; j < notes.size(); ++j) {
                const ScoreNote& next = notes[j];
                if (!joined[j] && !next.grace && next.staff == first.staff && next.pitch == first.pitch &&
                    next.start == end) {
                    joined[j] = true;
                    end = next.start + next.duration;
                    tied = next.tiedToNext;
                    break;
                }
            }
        }
        const int shift = first.staff >= 0 && first.staff < static_cast<int>(transpositions.size())
                              ? transpositions[static_cast<size_t>(first.staff)]
                              : 0;
        Sounding note;
        note.staff = first.staff;
        note.key = first.pitch + shift;
        note.start = first.start;
        note.length = QuarterTime::Of(end.num * first.start.den - first.start.num * end.den,
                                      end.den * first.start.den);
        note.grace = first.grace;
        sounding.push_back(note);
    }
    return sounding;
}

double Quarters(const QuarterTime& time)
{
    return static_cast<double>(time.num) / static_cast<double>(time.den);
}

// How a program may change what it plays.
struct Phrasing
{
    const char* program;
    // The largest part of a note's written length it may leave out at the
    // note's end, and a number of ticks it may leave out besides.
    double shortening;
    int ticks;
    // Whether it plays grace notes on the beat, delaying their note: then
    // a note with grace notes at its start may start later than written,
    // keeping its written end.
    bool graceOnBeat;
    // Whether it plays a note drawn on the neighbouring staff in its own
    // staff's track.
    bool playsInOwnStaff;    // Whether it plays the notes of a drum staff.
    bool playsDrums;
};

// The longest shortening seen, as a part of the written length.
struct Measured
{
    double largest = 0.0;
};

// The differences between the score's sounding notes of one staff and the
// notes of one MIDI track, one line each.
std::vector<std::string> CompareStaff(const std::vector<Sounding>& expected, const std::vector<SmfNote>& played,
                                      int division, const Phrasing& phrasing, Measured& measured)
{
    std::vector<std::string> differences;
    std::vector<bool> used(played.size(), false);
    std::vector<int> graceKeys;
    for (const Sounding& note : expected)
        if (note.grace)
            graceKeys.push_back(note.key);
    // The notes that grace notes lead to: the first ones starting at or
    // after a grace note (the model places a grace note a little before
    // its note).
    std::vector<QuarterTime> ledTo;
    for (const Sounding& grace : expected) {
        if (!grace.grace)
            continue;
        const Sounding* next = nullptr;
        for (const Sounding& note : expected)
            if (!note.grace && !(note.start < grace.start) && (next == nullptr || note.start < next->start))
                next = &note;
        if (next != nullptr)
            ledTo.push_back(next->start);
    }
    for (const Sounding& note : expected) {
        if (note.grace)
            continue;
        const bool afterGrace = phrasing.graceOnBeat && std::find(ledTo.begin(), ledTo.end(), note.start) != ledTo.end();
        const QuarterTime end = note.start + note.length;
        bool found = false;
        for (size_t i = 0; i < played.size() && !found; ++i) {
            const QuarterTime start = QuarterTime::Of(played[i].start, division);
            if (used[i] || played[i].key != note.key)
                continue;
            if (afterGrace ? start < note.start || !(start < end) : start != note.start)
                continue;
            found = true;
            used[i] = true;
            const QuarterTime playedEnd = start + QuarterTime::Of(played[i].length, division);
            const double written = Quarters(note.length);
            const double left = Quarters(end) - Quarters(playedEnd);
            measured.largest = std::max(measured.largest, left / written);
            if (end < playedEnd ||
                left > phrasing.shortening * written + static_cast<double>(phrasing.ticks) / division + 1e-9)
                differences.push_back(Describe(note.key, note.start, note.length) + " played from " +
                                      start.ToString() + " to " + playedEnd.ToString());
        }
        if (!found)
            differences.push_back("missing " + Describe(note.key, note.start, note.length));
    }
    // The notes left over are the grace notes, in the same order.
    std::vector<int> leftKeys;
    for (size_t i = 0; i < played.size(); ++i)
        if (!used[i])
            leftKeys.push_back(played[i].key);
    if (leftKeys != graceKeys) {
        std::ostringstream text;
        text << "grace notes expected";
        for (int key : graceKeys)
            text << ' ' << key;
        text << ", other notes played";
        for (int key : leftKeys)
            text << ' ' << key;
        differences.push_back(text.str());
    }
    return differences;
}

// The differences between a score's sounding notes and a MIDI file: the
// tracks with notes, in order, stand for the staves with notes, in order.
std::vector<std::string> CompareWithMidi(const std::vector<Sounding>& expected, const SmfNotes& midi,
                                         const Phrasing& phrasing, Measured& measured)
{
    if (!midi.error.empty())
        return {"MIDI file: " + midi.error};
    std::map<int, std::vector<Sounding>> staves;
    for (const Sounding& note : expected)
        staves[note.staff].push_back(note);
    std::map<int, std::vector<SmfNote>> tracks;
    for (const SmfNote& note : midi.notes)
        tracks[note.track].push_back(note);
    if (staves.size() != tracks.size())
        return {std::to_string(tracks.size()) + " tracks with notes for " + std::to_string(staves.size()) +
                " staves with notes"};
    std::vector<std::string> differences;
    auto track = tracks.begin();
    for (auto staff = staves.begin(); staff != staves.end(); ++staff, ++track) {
        for (const std::string& line : CompareStaff(staff->second, track->second, midi.division, phrasing, measured))
            differences.push_back("staff " + std::to_string(staff->first) + ": " + line);
    }
    return differences;
}

// A fixture score exported into a folder, with its sounding notes.
struct Exported
{
    std::string name;
    QString xml;
    std::vector<Sounding> notes;
    bool drums = false;  // the score is a drum staff's
};

// A note drawn on the neighbouring staff of its part, which the score's
// notes count on the staff it is drawn on: our export writes it with that
// staff's number in a voice of its own staff.  LilyPond changes staff for
// it and plays it in the track of the staff it is drawn on; MuseScore keeps
// it in its own staff's track.
struct DrawnElsewhere
{
    const char* score;
    int drawnOn;
    int key;
    QuarterTime start;
    int ownStaff;
};

const DrawnElsewhere kDrawnElsewhere[] = {
    {"piano", 0, 67, QuarterTime::Of(4, 1), 1},  // the left hand's G4 drawn on the right hand's staff
};

// The listed notes moved back to their own staves; each must be there.
void MoveToOwnStaff(Exported& exported)
{
    for (const DrawnElsewhere& moved : kDrawnElsewhere) {
        if (exported.name != moved.score)
            continue;
        auto found = std::find_if(exported.notes.begin(), exported.notes.end(), [&](const Sounding& note) {
            return note.staff == moved.drawnOn && note.key == moved.key && note.start == moved.start;
        });
        EXPECT_NE(found, exported.notes.end()) << "no " << Describe(moved.key, moved.start, QuarterTime()) << " on staff "
                                               << moved.drawnOn << " in " << exported.name;
        if (found != exported.notes.end())
            found->staff = moved.ownStaff;
    }
}

std::vector<Exported> ExportFixtures(const QString& folder)
{
    ScopedExportClock clock;
    std::vector<Exported> all;
    for (const ExportFixtureScore& fixture : kExportFixtureScores) {
        ChunkScore s(fixture.systems);
        fixture.build(s);
        Exported exported;
        exported.name = fixture.name;
        exported.xml = folder + "/" + fixture.name + ".xml";
        CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(exported.xml).constData()));
        EXPECT_TRUE(exporter.Export(nullptr, 0)) << fixture.name;
        std::vector<int> transpositions;
        for (int i = 0; i < s.manager().GetNumOfStaffs(); ++i)
            transpositions.push_back(Transposition(s.staff(i)));
        exported.notes = SoundingNotes(NotesOf(s.score()), transpositions);
        exported.drums = s.staff(0)->IsPercussionStaff();
        all.push_back(exported);
    }
    return all;
}

// Each exported file's notes against the MIDI file the program made of it.
void ExpectPlayedAsWritten(const std::vector<Exported>& exported, const QString& folder, const char* suffix,
                           const Phrasing& phrasing)
{
    Measured measured;
    for (Exported file : exported) {
        SCOPED_TRACE(file.name);
        if (phrasing.playsInOwnStaff)
            MoveToOwnStaff(file);
        const SmfNotes midi =
            ReadSmfNotesFile(QDir(folder).absoluteFilePath(QString::fromStdString(file.name) + suffix).toStdString());
        if (!phrasing.playsDrums && file.drums) {
            // The program makes a file without notes of it.
            EXPECT_TRUE(midi.error.empty()) << midi.error;
            EXPECT_TRUE(midi.notes.empty()) << "drum notes played: " << ::testing::PrintToString(midi.notes);
            continue;
        }
        const std::vector<std::string> differences = CompareWithMidi(file.notes, midi, phrasing, measured);
        EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    }
    std::ostringstream largest;
    largest << measured.largest;
    ::testing::Test::RecordProperty("largest_shortening", largest.str());
    std::printf("%s shortened notes by at most %s of their length\n", phrasing.program, largest.str().c_str());
}

// The comparison itself, on a staff of a quarter C, a grace D (placed a
// little before its note, as the model places it) and a quarter E (8 ticks
// a quarter): what each program may do passes, a wrong note, start or
// length does not.
TEST(ExportReadByOtherPrograms, TheComparisonAllowsOnlyEachProgramsOwnPhrasing)
{
    const QuarterTime one = QuarterTime::Of(1, 1);
    const std::vector<Sounding> staff = {{0, 60, QuarterTime::Of(0, 1), one, false},
                                         {0, 62, QuarterTime::Of(7, 8), QuarterTime::Of(1, 2), true},
                                         {0, 64, one, one, false}};
    constexpr Phrasing exact{"exact", 0.0, 0, false, false, true};
    constexpr Phrasing onBeat{"on the beat", 0.0, 1, true, false, true};
    constexpr Phrasing articulated{"articulated", 0.125, 0, false, false, true};
    struct Case
    {
        const char* name;
        Phrasing phrasing;
        std::vector<SmfNote> played;  // track, channel, key, start, length
        size_t differences;
    };
    const std::vector<Case> cases = {
        {"as written, the grace before the beat", exact, {{0, 0, 60, 0, 8}, {0, 0, 62, 6, 2}, {0, 0, 64, 8, 8}}, 0},
        {"an eighth shorter", articulated, {{0, 0, 60, 0, 7}, {0, 0, 62, 6, 1}, {0, 0, 64, 8, 7}}, 0},
        {"shorter than allowed", articulated, {{0, 0, 60, 0, 6}, {0, 0, 62, 6, 1}, {0, 0, 64, 8, 7}}, 1},
        {"longer than written", articulated, {{0, 0, 60, 0, 9}, {0, 0, 62, 6, 1}, {0, 0, 64, 8, 8}}, 1},
        {"a wrong pitch", exact, {{0, 0, 61, 0, 8}, {0, 0, 62, 6, 2}, {0, 0, 64, 8, 8}}, 2},
        {"a late start", exact, {{0, 0, 60, 1, 7}, {0, 0, 62, 6, 2}, {0, 0, 64, 8, 8}}, 2},
        {"the grace on the beat delaying its note", onBeat,
         {{0, 0, 60, 0, 7}, {0, 0, 62, 8, 2}, {0, 0, 64, 10, 5}}, 0},
        {"a delayed note where graces come before the beat", exact,
         {{0, 0, 60, 0, 8}, {0, 0, 62, 8, 2}, {0, 0, 64, 10, 6}}, 2},
        {"a delayed note that ends early", onBeat, {{0, 0, 60, 0, 8}, {0, 0, 62, 8, 2}, {0, 0, 64, 10, 4}}, 1},
        {"no grace note", exact, {{0, 0, 60, 0, 8}, {0, 0, 64, 8, 8}}, 1},
        {"an extra note", exact, {{0, 0, 60, 0, 8}, {0, 0, 62, 6, 2}, {0, 0, 64, 8, 8}, {0, 0, 67, 8, 8}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Measured measured;
        const std::vector<std::string> differences = CompareStaff(staff, c.played, 8, c.phrasing, measured);
        EXPECT_EQ(differences.size(), c.differences) << ::testing::PrintToString(differences);
    }
}

// Tie chains become one note; a transposition moves every pitch.
TEST(ExportReadByOtherPrograms, SoundingNotesJoinTieChainsAndTranspose)
{
    auto note = [](int staff, long long start, long long duration, int pitch, bool tied, bool grace = false) {
        ScoreNote n;
        n.staff = staff;
        n.start = QuarterTime::Of(start, 2);
        n.duration = QuarterTime::Of(duration, 2);
        n.pitch = pitch;
        n.tiedToNext = tied;
        n.grace = grace;
        return n;
    };
    // Staff 0: E tied over three notes (the last a half), then E again
    // untied; a chord's G tied on while its C is not.  Staff 1: a tied
    // note with no note to go to keeps its own length.
    const std::vector<ScoreNote> notes = {note(0, 0, 2, 64, true),  note(0, 2, 1, 64, true),
                                          note(0, 3, 4, 64, false), note(0, 7, 2, 64, false),
                                          note(0, 9, 2, 60, false), note(0, 9, 2, 67, true),
                                          note(0, 11, 2, 67, false), note(1, 0, 2, 48, true)};
    const std::vector<Sounding> sounding = SoundingNotes(notes, {-2, 0});
    std::vector<std::string> text;
    for (const Sounding& s : sounding)
        text.push_back(std::to_string(s.staff) + ":" + Describe(s.key, s.start, s.length));
    EXPECT_EQ(text, (std::vector<std::string>{"0:key 62 at 0 for 7/2", "0:key 62 at 7/2 for 1",
                                              "0:key 58 at 9/2 for 1", "0:key 65 at 9/2 for 2",
                                              "1:key 48 at 0 for 1"}));
}

TEST(ExportReadByOtherPrograms, EveryFixtureExportIsWellFormed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Exported& file : ExportFixtures(folder.path())) {
        SCOPED_TRACE(file.name);
        QFile in(file.xml);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&in);
        int notes = 0;
        QString root;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && root.isEmpty())
                root = reader.name().toString();
            if (reader.isStartElement() && reader.name() == QLatin1String("note"))
                ++notes;
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
        EXPECT_EQ(root.toStdString(), "score-partwise");
        EXPECT_GT(notes, 0);
    }
}

// MuseScore (480 ticks a quarter) ends every note one tick early, and
// plays a grace note on the beat: its note then starts after it and ends
// two ticks early; a note drawn on the other staff plays in its own
// staff's track.
constexpr Phrasing kMuseScore{"MuseScore 3", 0.0, 2, true, true, true};

TEST(ExportReadByOtherPrograms, MuseScorePlaysTheExportedNotes)
{
    const QString mscore = FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<Exported> exported = ExportFixtures(folder.path());
    // One run converts every file.
    std::vector<std::pair<QString, QString>> conversions;
    for (const Exported& file : exported)
        conversions.emplace_back(file.xml, folder.filePath(QString::fromStdString(file.name) + ".mid"));
    const ProgramRun run = RunMuseScoreJob(mscore, conversions, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    ExpectPlayedAsWritten(exported, folder.path(), ".mid", kMuseScore);
}

// musicxml2ly -m writes the MIDI score's staves of several parts in
// sequence, "\articulate { ... }", so that each part would play after the
// one before it; they are put together, "\articulate << ... >>", as in the
// printed score.  False when the text has no such block.
bool PlayPartsTogether(QString& ly)
{
    const QString open = QStringLiteral("\\articulate {");
    const int start = ly.indexOf(open);
    if (start < 0)
        return false;
    const int brace = start + open.size() - 1;
    int depth = 0;
    bool quoted = false;
    for (int i = brace; i < ly.size(); ++i) {
        const QChar c = ly[i];
        if (c == '"' && ly[i - 1] != '\\')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '{')
            ++depth;
        if (c == '}' && --depth == 0) {
            ly.replace(i, 1, QStringLiteral(">>"));
            ly.replace(brace, 1, QStringLiteral("<<"));
            return true;
        }
    }
    return false;
}

TEST(ExportReadByOtherPrograms, LilyPondsMidiScorePlaysItsPartsTogether)
{
    QString ly = "\\score { \\unfoldRepeats \\articulate {\n \\new Staff << \\set Staff.instrumentName = \"a}\" "
                 "\\context Voice = \"x\" { \\x } >>\n \\new Staff << { \\y } >>\n }\n \\midi { } }";
    ASSERT_TRUE(PlayPartsTogether(ly));
    EXPECT_EQ(ly.toStdString(),
              "\\score { \\unfoldRepeats \\articulate <<\n \\new Staff << \\set Staff.instrumentName = \"a}\" "
              "\\context Voice = \"x\" { \\x } >>\n \\new Staff << { \\y } >>\n >>\n \\midi { } }");
    QString none = "\\score { \\new Staff { c } }";
    EXPECT_FALSE(PlayPartsTogether(none));
}

// musicxml2ly's MIDI score goes through LilyPond's articulate script,
// which plays a note without marks for 7/8 of its length (the last note
// of a tie chain: 7/8 of that note); grace notes come before the beat, and
// a note drawn on the other staff plays in that staff's track.  It plays
// no drums: musicxml2ly writes unpitched notes as pitches in a drum voice,
// which makes no MIDI notes.
constexpr Phrasing kLilyPond{"LilyPond", 0.125, 0, false, false, false};

TEST(ExportReadByOtherPrograms, LilyPondPlaysTheExportedNotes)
{
    const QString musicxml2ly = FindProgram({"musicxml2ly"});
    const QString lilypond = FindProgram({"lilypond"});
    if (musicxml2ly.isEmpty() || lilypond.isEmpty())
        GTEST_SKIP() << "LilyPond (musicxml2ly and lilypond) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<Exported> exported = ExportFixtures(folder.path());
    // The conversions run side by side, then one LilyPond run plays every
    // file (laying out its pages but printing none).
    std::vector<std::unique_ptr<QProcess>> conversions;
    QStringList lyFiles;
    for (const Exported& file : exported) {
        const QString ly = QString::fromStdString(file.name) + ".ly";
        lyFiles << ly;
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(folder.path());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(musicxml2ly, {"-m", "-o", ly, file.xml});
        conversions.push_back(std::move(process));
    }
    for (size_t i = 0; i < conversions.size(); ++i) {
        QProcess& process = *conversions[i];
        const bool finished = process.waitForFinished(60000);
        if (!finished)
            process.kill();
        ASSERT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << "musicxml2ly on " << exported[i].name << ": " << process.readAll().toStdString();
    }
    for (const QString& name : lyFiles) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString ly = QString::fromUtf8(file.readAll());
        file.close();
        ASSERT_TRUE(PlayPartsTogether(ly)) << name.toStdString();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ly.toUtf8());
    }
    const ProgramRun run = RunProgram(lilypond, QStringList{"-s", "-dno-print-pages"} << lyFiles, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    ExpectPlayedAsWritten(exported, folder.path(), ".midi", kLilyPond);
}

} // namespace
} // namespace qn::test
