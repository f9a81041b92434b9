// MusicXML files as other programs write them, opened as a user opens them
// and played through the score's MIDI twin: tempo words that carry their
// tempo only as a sound, pickups, ties that are only shown, drum parts,
// instruments without a name, tuplets of mixed values beside other voices,
// and the note values and dynamics at the edges of the model.
// Each file lives in fixtures/; the MIDI file written from it is read back
// with mido (tests/score/MIDI/scripts/smf-dump), as another program reads it.
#include "MusicXmlNoteReader.h"
#include "OtherPrograms.h"
#include "ScoreNotes.h"

#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#ifndef QN_SOURCE_DIR
#define QN_SOURCE_DIR "."
#endif

namespace qn {
namespace {

using test::QuarterTime;
using test::ScoreNote;

QuarterTime Quarters(long long num, long long den = 1)
{
    return QuarterTime::Of(num, den);
}

// What mido reads of a MIDI file: its notes with their channel and the
// program in force on that channel, and its tempo changes.
struct HeardNote
{
    QuarterTime start;  // in quarters from the file's start
    QuarterTime length;
    int key = 0;
    int channel = 0;
    int program = 0;

    bool operator<(const HeardNote& other) const
    {
        return std::tie(start, key, channel) < std::tie(other.start, other.key, other.channel);
    }
};

std::ostream& operator<<(std::ostream& out, const HeardNote& note)
{
    return out << "key " << note.key << " at " << note.start << " for " << note.length << " channel "
               << note.channel << " program " << note.program;
}

struct HeardTempo
{
    QuarterTime start;
    int bpm = 0;  // quarters per minute, rounded
};

struct Hearing
{
    int division = 0;
    std::vector<HeardNote> notes;  // sorted
    std::vector<HeardTempo> tempos;
};

// Reads smf-dump's lines ("track N", "<ticks> <kind> <values...>").
Hearing ParseDump(const std::string& dump, int division)
{
    Hearing hearing;
    hearing.division = division;
    std::map<int, int> programs;                        // channel -> program
    std::map<std::pair<int, int>, std::vector<long long>> sounding;  // (channel, key) -> starts
    std::vector<std::tuple<long long, long long, int, int, int>> notes;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        std::string kind;
        words >> first >> kind;
        if (first == "track" || first == "length" || kind.empty())
            continue;
        const long long tick = std::atoll(first.c_str());
        if (kind == "program_change") {
            int channel = 0;
            int program = 0;
            words >> channel >> program;
            programs[channel] = program;
        } else if (kind == "set_tempo") {
            long long micros = 0;
            words >> micros;
            if (micros > 0)
                hearing.tempos.push_back({Quarters(tick, division), static_cast<int>((60000000LL + micros / 2) / micros)});
        } else if (kind == "note_on" || kind == "note_off") {
            int channel = 0;
            int key = 0;
            int velocity = 0;
            words >> channel >> key >> velocity;
            auto& starts = sounding[{channel, key}];
            if (kind == "note_on" && velocity > 0) {
                starts.push_back(tick);
            } else if (!starts.empty()) {
                notes.emplace_back(starts.front(), tick, key, channel, programs[channel]);
                starts.erase(starts.begin());
            }
        }
    }
    for (const auto& [start, end, key, channel, program] : notes)
        hearing.notes.push_back({Quarters(start, division), Quarters(end - start, division), key, channel, program});
    std::sort(hearing.notes.begin(), hearing.notes.end());
    return hearing;
}

// One note as a file gives it: measure, onset in it, MIDI pitch, length.
struct WrittenNote
{
    int measure;
    QuarterTime onset;
    int pitch;
    QuarterTime duration;
};

// The score's notes against the file's, each at its measure, onset and
// pitch with its length; no other note.
void ExpectWrittenNotes(const std::vector<ScoreNote>& notes, const std::vector<WrittenNote>& expected)
{
    bool allFound = true;
    for (const WrittenNote& e : expected) {
        const auto found = std::find_if(notes.begin(), notes.end(), [&](const ScoreNote& note) {
            return note.measure == e.measure && note.onset == e.onset && note.pitch == e.pitch;
        });
        EXPECT_NE(found, notes.end()) << "missing: measure " << e.measure << " at " << e.onset << " pitch "
                                      << e.pitch;
        allFound = allFound && found != notes.end();
        if (found != notes.end())
            EXPECT_EQ(found->duration, e.duration) << *found;
    }
    EXPECT_EQ(notes.size(), expected.size());
    if (!allFound || notes.size() != expected.size())
        for (const ScoreNote& note : notes)
            ADD_FAILURE() << "imported: " << note;
}

class MusicXMLExchange : public ::testing::Test
{
public:
    // Opens a fixture as the program opens a file the user picks.
    void Open(const char* fixture)
    {
        QFile resource(QStringLiteral(":/io-tests/") + QString::fromUtf8(fixture));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << fixture;
        const QString path = m_dir.filePath(QString::fromUtf8(fixture));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(resource.readAll());
        file.close();
        OpenPath(path);
    }

    void OpenPath(const QString& path)
    {
        ScopedModalAnswerer answerer([this](const ModalRequest& request) {
            m_messages.push_back(request.text.toStdString());
            return QVariant(1);
        });
        CSyncProgressScope sync;
        ASSERT_EQ(m_doc.OnOpenDocument(QFile::encodeName(path).constData()), 1);
        ASSERT_NE(m_doc.GetScore(), nullptr);
    }

    // The score's MIDI twin written as a file and read by mido; false
    // (with the test skipped) when mido is missing.
    bool Hear(Hearing& hearing)
    {
        if (test::FindPythonWithMido(m_dir.path()).isEmpty())
            return false;
        const QString midi = m_dir.filePath(QStringLiteral("heard.mid"));
        {
            CSyncProgressScope sync;
            EXPECT_EQ(m_doc.AutoSaveAsMidi(QFile::encodeName(midi).constData()), 1);
        }
        return HearFile(midi, hearing);
    }

    // A MIDI file read by mido; false when mido is missing.
    bool HearFile(const QString& midi, Hearing& hearing)
    {
        const QString python = test::FindPythonWithMido(m_dir.path());
        if (python.isEmpty())
            return false;
        QFile file(midi);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_GE(bytes.size(), 14);
        if (bytes.size() < 14)
            return true;
        const int division = (static_cast<unsigned char>(bytes[12]) << 8) | static_cast<unsigned char>(bytes[13]);
        const QString script = QDir(QStringLiteral(QN_SOURCE_DIR)).filePath("tests/score/MIDI/scripts/smf-dump");
        const test::ProgramRun run = test::RunProgram(python, {script, midi}, m_dir.path(), 120);
        EXPECT_TRUE(run.ok) << run.failure << run.output;
        hearing = ParseDump(run.output, division);
        return true;
    }

    std::vector<ScoreNote> Notes() const { return test::NotesOf(*m_doc.GetScore()); }

    // The open score exported as MusicXML.
    QString Export()
    {
        const QString path = m_dir.filePath(QStringLiteral("exported.xml"));
        CENFtoMusicXML exporter(m_doc.GetScore(), CString(QFile::encodeName(path).constData()));
        EXPECT_TRUE(exporter.Export(nullptr, 0));
        return path;
    }

    // MuseScore 3's playing of a MusicXML file, read by mido; false when
    // either is missing.
    bool MuseScoreHears(const QString& xml, Hearing& hearing)
    {
        const QString mscore = test::FindMuseScore();
        if (mscore.isEmpty() || test::FindPythonWithMido(m_dir.path()).isEmpty())
            return false;
        const QString midi = m_dir.filePath(QFileInfo(xml).completeBaseName() + QStringLiteral(".theirs.mid"));
        const test::ProgramRun run = test::RunMuseScoreJob(mscore, {{xml, midi}}, m_dir.path(), 120);
        EXPECT_TRUE(run.ok) << run.failure;
        return HearFile(midi, hearing);
    }

    // The notes of a fixture as a reader of its own reads the file.
    static std::vector<ScoreNote> FileNotes(const char* fixture)
    {
        QFile resource(QStringLiteral(":/io-tests/") + QString::fromUtf8(fixture));
        EXPECT_TRUE(resource.open(QIODevice::ReadOnly)) << fixture;
        test::MusicXmlReading reading;
        std::string error;
        EXPECT_TRUE(test::ReadMusicXmlNotes(resource.readAll(), reading, error)) << error;
        return reading.notes;
    }

    QTemporaryDir m_dir;
    CQuillatone4Doc m_doc;
    std::vector<std::string> m_messages;
};

// The tempo in force at a time: the last change at or before it.
int TempoAt(const Hearing& hearing, const QuarterTime& time)
{
    int bpm = 0;
    for (const HeardTempo& tempo : hearing.tempos)
        if (!(time < tempo.start))
            bpm = tempo.bpm;
    return bpm;
}

const HeardNote* FindHeard(const Hearing& hearing, int key, const QuarterTime& start)
{
    for (const HeardNote& note : hearing.notes)
        if (note.key == key && note.start == start)
            return &note;
    return nullptr;
}

TEST_F(MusicXMLExchange, TempoWordsPlayTheTempoTheirSoundGives)
{
    // Allegro at 132, "più mosso" (a word of no tempo kind) at 150.4, a
    // sound of the measure itself at 90 in the middle of the third bar,
    // and a metronome mark of 60.
    Open("tempo-words.xml");
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    const struct
    {
        int key;
        QuarterTime start;
        int bpm;
    } expected[] = {{72, Quarters(0), 132},  {74, Quarters(2), 132},  {76, Quarters(4), 150}, {77, Quarters(6), 150},
                    {79, Quarters(8), 150}, {81, Quarters(10), 90}, {83, Quarters(12), 60}};
    ASSERT_EQ(hearing.notes.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_NE(FindHeard(hearing, e.key, e.start), nullptr);
        EXPECT_EQ(TempoAt(hearing, e.start), e.bpm);
    }
    // The words stand as the file writes them.
    std::vector<std::string> words;
    CSystemManager* systems = m_doc.GetScore()->GetPart(0)->GetSystemManager();
    for (int m = 0; m < 2; ++m)
        for (CMeasureChunk* chunk : systems->GetStaffRef(0)->GetMeasure(m)->GetChunks())
            if (chunk->GetType() == CTempoSymbolChunk::kType) {
                auto* symbol = static_cast<CTempoSymbolChunk*>(chunk);
                words.push_back(symbol->HasUncommonName() ? symbol->GetUncommonName().GetString()
                                                          : CTempoSymbolChunk::FindKind(symbol->GetKind())->word);
            }
    EXPECT_EQ(words, (std::vector<std::string>{"Allegro", "più mosso"}));
}

TEST_F(MusicXMLExchange, DrumPartsPlayOnTheDrumChannel)
{
    // A drum set of unpitched notes on a percussion staff, hand drums on a
    // treble staff with MIDI channel 10 and a flute beside them.
    Open("drum-parts.xml");
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    const struct
    {
        int key;
        QuarterTime start;
        bool drums;
    } expected[] = {{35, Quarters(0), true}, {38, Quarters(1), true}, {35, Quarters(2), true},
                    {38, Quarters(3), true}, {60, Quarters(0), true}, {62, Quarters(2), true},
                    {69, Quarters(0), false}};
    EXPECT_EQ(hearing.notes.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const HeardNote* note = FindHeard(hearing, e.key, e.start);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->channel == 9, e.drums) << *note;
        if (!e.drums)
            EXPECT_EQ(note->program, 73) << *note;
    }
}

TEST_F(MusicXMLExchange, InstrumentsWithoutANamePlayTheirProgram)
{
    // A violin and a cello whose instruments have empty names, an oboe with
    // its name.
    Open("unnamed-instruments.xml");
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    const struct
    {
        int key;
        int program;
    } expected[] = {{76, 40}, {48, 42}, {67, 68}};
    EXPECT_EQ(hearing.notes.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        const HeardNote* note = FindHeard(hearing, e.key, Quarters(0));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->program, e.program) << *note;
        EXPECT_NE(note->channel, 9) << *note;
    }
}

TEST_F(MusicXMLExchange, DynamicsAndValuesBeyondTheModelAreKeptAsNearAsItHoldsThemAndTold)
{
    // sfp, sfpp, sfz, sf and rfz; a 128th and two 256ths; a long and a
    // maxima in measures long enough for them.
    Open("edge-values.xml");
    std::vector<std::pair<int, std::string>> marks;
    CSystemManager* systems = m_doc.GetScore()->GetPart(0)->GetSystemManager();
    for (int m = 0; m < 2; ++m)
        for (CMeasureChunk* chunk : systems->GetStaffRef(0)->GetMeasure(m)->GetChunks())
            if (chunk->GetType() == CDynaSymbolChunk::kType)
                marks.emplace_back(static_cast<CDynaSymbolChunk*>(chunk)->GetKind(),
                                   chunk->GetUncommonName().GetString());
    const std::vector<std::pair<int, std::string>> wanted = {
        {15, "sfp"}, {15, "sfpp"}, {12, ""}, {11, ""}, {11, "rfz"}, {12, "fz"}};
    EXPECT_EQ(marks, wanted);
    // Every note keeps its onset and length; the values the model lacks
    // are shown as its nearest.
    ExpectWrittenNotes(Notes(), {{0, Quarters(0), 72, Quarters(2)},          {0, Quarters(2), 74, Quarters(1)},
                                 {0, Quarters(3), 76, Quarters(1, 2)},       {0, Quarters(7, 2), 77, Quarters(1, 4)},
                                 {0, Quarters(15, 4), 79, Quarters(1, 8)},   {0, Quarters(31, 8), 81, Quarters(1, 32)},
                                 {0, Quarters(125, 32), 83, Quarters(1, 64)}, {0, Quarters(251, 64), 83, Quarters(1, 64)},
                                 {0, Quarters(63, 16), 84, Quarters(1, 16)},  {1, Quarters(0), 62, Quarters(16)},
                                 {2, Quarters(0), 64, Quarters(32)}});
    // The user is told what the score could not hold.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find(CMusicXMLImport::kNoticeShorterThan128th), std::string::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find(CMusicXMLImport::kNoticeLongerThanBreve), std::string::npos) << m_messages[0];
}

TEST_F(MusicXMLExchange, TupletsOfMixedValuesKeepTheirTimesBesideOtherVoices)
{
    // A 3:2 group of a quarter and an eighth over plain quarters in the
    // second voice; then an eighth and a quarter under one bracket, a
    // triplet of eighths, and plain values beside them; then triplets the
    // file gives by their time modification alone, without a tuplet.
    Open("mixed-tuplets.xml");
    ExpectWrittenNotes(Notes(), {{0, Quarters(0), 72, Quarters(2, 3)},
                                 {0, Quarters(2, 3), 74, Quarters(1, 3)},
                                 {0, Quarters(1), 76, Quarters(1)},
                                 {0, Quarters(2), 77, Quarters(2)},
                                 {0, Quarters(0), 67, Quarters(1)},
                                 {0, Quarters(1), 69, Quarters(1)},
                                 {0, Quarters(2), 71, Quarters(2)},
                                 {1, Quarters(0), 72, Quarters(1, 3)},
                                 {1, Quarters(1, 3), 74, Quarters(2, 3)},
                                 {1, Quarters(1), 76, Quarters(1, 3)},
                                 {1, Quarters(4, 3), 77, Quarters(1, 3)},
                                 {1, Quarters(5, 3), 79, Quarters(1, 3)},
                                 {1, Quarters(2), 81, Quarters(2)},
                                 {1, Quarters(0), 60, Quarters(1)},
                                 {1, Quarters(1), 62, Quarters(1, 2)},
                                 {1, Quarters(3, 2), 64, Quarters(1, 2)},
                                 {1, Quarters(2), 65, Quarters(2)},
                                 {2, Quarters(0), 79, Quarters(2, 3)},
                                 {2, Quarters(2, 3), 81, Quarters(2, 3)},
                                 {2, Quarters(4, 3), 83, Quarters(2, 3)},
                                 {2, Quarters(2), 84, Quarters(2)},
                                 {2, Quarters(0), 60, Quarters(1)},
                                 {2, Quarters(1), 62, Quarters(1)},
                                 {2, Quarters(2), 64, Quarters(2)}});
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    for (const HeardNote& note : hearing.notes)
        if (note.key == 74 && note.start < Quarters(4))
            EXPECT_EQ(note.start, Quarters(2, 3)) << note;
}

TEST_F(MusicXMLExchange, MeasuresShorterThanTheirBarPlayAsLongAsTheirNotes)
{
    // A quarter before the first bar of 3/4, a bar of two quarters and
    // then one the file does not count, of one; the viola's part is
    // shorter still in the bar of two.
    Open("pickup-measure.xml");
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    std::vector<std::pair<QuarterTime, int>> heard;
    for (const HeardNote& note : hearing.notes)
        heard.emplace_back(note.start, note.key);
    const std::vector<std::pair<QuarterTime, int>> wanted = {
        {Quarters(0), 67}, {Quarters(1), 60}, {Quarters(1), 72}, {Quarters(4), 55},
        {Quarters(4), 76}, {Quarters(6), 74}, {Quarters(7), 48}, {Quarters(7), 72}};
    EXPECT_EQ(heard, wanted);
}

TEST_F(MusicXMLExchange, ANoteThatShowsATieSoundsAsOne)
{
    // A C tied over the barline by its "tied" notations alone, beside an E
    // that is struck again.
    Open("tied-without-tie.xml");
    Hearing hearing;
    if (!Hear(hearing))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    std::vector<std::tuple<QuarterTime, int, QuarterTime>> heard;
    for (const HeardNote& note : hearing.notes)
        heard.emplace_back(note.start, note.key, note.length);
    const std::vector<std::tuple<QuarterTime, int, QuarterTime>> wanted = {
        {Quarters(0), 64, Quarters(2)}, {Quarters(2), 72, Quarters(4)}, {Quarters(2), 76, Quarters(2)},
        {Quarters(4), 76, Quarters(2)}, {Quarters(6), 74, Quarters(2)}};
    ASSERT_EQ(heard.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(std::get<0>(heard[i]), std::get<0>(wanted[i])) << i;
        EXPECT_EQ(std::get<1>(heard[i]), std::get<1>(wanted[i])) << i;
        // The playback may shorten a note a little (legato): the tied C
        // sounds on past the barline.
        EXPECT_FALSE(std::get<2>(wanted[i]) < std::get<2>(heard[i])) << i;
        EXPECT_TRUE(std::get<2>(wanted[i]) < std::get<2>(heard[i]) + Quarters(1)) << i;
    }
}

// Where the tempo changes and to what, a tempo stated again left out.
std::vector<std::pair<QuarterTime, int>> TempoChanges(const Hearing& hearing)
{
    std::vector<std::pair<QuarterTime, int>> changes;
    for (const HeardTempo& tempo : hearing.tempos) {
        if (!changes.empty() && changes.back().first == tempo.start)
            changes.pop_back();
        if (changes.empty() || changes.back().second != tempo.bpm)
            changes.emplace_back(tempo.start, tempo.bpm);
    }
    return changes;
}

// Start and key of every note heard, in order.
std::vector<std::pair<QuarterTime, int>> StartsAndKeys(const Hearing& hearing)
{
    std::vector<std::pair<QuarterTime, int>> heard;
    for (const HeardNote& note : hearing.notes)
        heard.emplace_back(note.start, note.key);
    return heard;
}

// Start and key of every note a file writes, in the order heard.
std::vector<std::pair<QuarterTime, int>> StartsAndKeys(const std::vector<ScoreNote>& notes)
{
    std::vector<std::pair<QuarterTime, int>> written;
    for (const ScoreNote& note : notes)
        if (!note.grace)
            written.emplace_back(note.start, note.pitch);
    std::sort(written.begin(), written.end());
    return written;
}

TEST_F(MusicXMLExchange, ATempoOverAHeldNotePlaysAtTheNoteOfTheOtherStaff)
{
    // The upper staff holds whole notes; a metronome mark of 80 comes at
    // the lower staff's fourth eighth, "a tempo" at 120 at the sixth eighth
    // of the next bar.  The file gives no tempo before: it starts at 120.
    Open("tempo-over-a-held-note.xml");
    const std::vector<std::pair<QuarterTime, int>> tempos = {
        {Quarters(0), 120}, {Quarters(3, 2), 80}, {Quarters(13, 2), 120}};
    Hearing ours;
    if (!Hear(ours))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    EXPECT_EQ(TempoChanges(ours), tempos);
    Hearing theirs;
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    EXPECT_EQ(TempoChanges(theirs), tempos);
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(FileNotes("tempo-over-a-held-note.xml")));
}

TEST_F(MusicXMLExchange, ASextupletKeepsItsSixInTheTimeOfFour)
{
    Open("sextuplets.xml");
    CMeasure* measure = m_doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasure(0);
    std::vector<std::pair<int, int>> counts;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CTupletChunkData::kBeginType)
            if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(static_cast<CLongChunkEnd*>(chunk)->GetOwner()))
                counts.emplace_back(tuplet->GetActual(), tuplet->GetNormal());
    EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{6, 4}}));
    EXPECT_TRUE(test::CompareNotes(FileNotes("sextuplets.xml"), Notes(), test::kNoteAllFields).empty());
    const QString exported = Export();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_EQ(xml.count("<actual-notes>6</actual-notes>"), 6);
    EXPECT_EQ(xml.count("<normal-notes>4</normal-notes>"), 6);
    EXPECT_EQ(xml.count("<actual-notes>3</actual-notes>"), 0);
    Hearing theirs;
    if (!MuseScoreHears(exported, theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) and python3 with mido are needed";
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(FileNotes("sextuplets.xml")));
}

TEST_F(MusicXMLExchange, TripletsInTwoVoicesOfBothStavesKeepTheirTimes)
{
    // Two voices on each staff of a piano, numbered 1 and 2 above and 5
    // and 6 below, both in triplets of eighths and of quarters; chords in
    // triplets in both voices of the last bar.
    Open("triplets-in-two-voices.xml");
    const std::vector<ScoreNote> written = FileNotes("triplets-in-two-voices.xml");
    const std::vector<std::string> differences = test::CompareNotes(written, Notes(), test::kNoteAllFields);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    Hearing ours;
    if (!Hear(ours))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    EXPECT_EQ(StartsAndKeys(ours), StartsAndKeys(written));
    Hearing theirs;
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(written));
}

TEST_F(MusicXMLExchange, AClefReadBeforeTheNotesOfAnEarlierTimeDoesNotSpellThem)
{
    // Voice 1 fills the bar; a bass clef for the last sixteenth follows
    // after a backup (as MuseScore writes a clef change for the next bar),
    // and only then voice 2, whose last eighths lie before the clef.
    Open("clef-after-a-backup-late-in-the-bar.xml");
    const std::vector<ScoreNote> written = FileNotes("clef-after-a-backup-late-in-the-bar.xml");
    const std::vector<std::string> differences = test::CompareNotes(written, Notes(), test::kNoteAllFields);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    Hearing theirs;
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) and python3 with mido are needed";
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(written));
}

TEST_F(MusicXMLExchange, ClefsInsideABarKeepSpellingTheNotesAfterThemOnceTheBarIsSpaced)
{
    // A bass staff with a treble clef after the third of a run of short
    // notes and a bass clef again before the last note: the spacing moves
    // the notes, and each clef must still stand between the notes before
    // its time and those after.
    Open("clefs-inside-a-bar-of-short-notes.xml");
    const std::vector<ScoreNote> written = FileNotes("clefs-inside-a-bar-of-short-notes.xml");
    const std::vector<std::string> differences = test::CompareNotes(written, Notes(), test::kNoteAllFields);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    Hearing theirs;
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) and python3 with mido are needed";
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(written));
}

TEST_F(MusicXMLExchange, AFileWithoutATempoPlaysAt120AndAScoreOfAnotherTempoWritesIt)
{
    Open("tied-without-tie.xml");
    Hearing ours;
    if (!Hear(ours))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    EXPECT_EQ(TempoAt(ours, Quarters(0)), 120);
    Hearing theirs;
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    EXPECT_EQ(TempoAt(theirs, Quarters(0)), 120);
    // A dotted quarter at 60 is a quarter at 90.
    m_doc.GetScore()->SetDefaultTempoDirect(kQuarter, 1, 60);
    if (!MuseScoreHears(Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    EXPECT_EQ(TempoAt(theirs, Quarters(0)), 90);
    EXPECT_EQ(StartsAndKeys(theirs), StartsAndKeys(ours));
}

// A file opened as the user opens it and played by us, and our export of
// it played by MuseScore 3: the notes heard, start and key, in order.
void ExpectPlayedOrder(MusicXMLExchange& test, const char* fixture,
                       const std::vector<std::pair<QuarterTime, int>>& expected)
{
    test.Open(fixture);
    Hearing ours;
    if (!test.Hear(ours))
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";
    EXPECT_EQ(StartsAndKeys(ours), expected);
    Hearing theirs;
    if (!test.MuseScoreHears(test.Export(), theirs))
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    EXPECT_EQ(StartsAndKeys(theirs), expected);
}

TEST_F(MusicXMLExchange, ANoteTiedOutOfAPickupSoundsOnIntoTheFirstBar)
{
    // The last quarter of a pickup of two, a C flat, tied into the first
    // bar: one note from beat 1 to beat 4.
    ExpectPlayedOrder(*this, "tie-out-of-a-pickup.xml", {{Quarters(0), 67}, {Quarters(1), 71}, {Quarters(4), 74}});
}

// Not a test of its own: with QN_XML_TO_MIDI_IN naming a MusicXML file and
// QN_XML_TO_MIDI_OUT a MIDI file, the file is opened as the program opens
// it and its MIDI twin written there (scripts/musicxml-playback-check
// compares it with what MuseScore 3 plays of the same file).
TEST_F(MusicXMLExchange, WritesTheMidiOfTheFileTheEnvironmentNames)
{
    const char* in = std::getenv("QN_XML_TO_MIDI_IN");
    const char* out = std::getenv("QN_XML_TO_MIDI_OUT");
    if (in == nullptr || out == nullptr)
        GTEST_SKIP() << "QN_XML_TO_MIDI_IN and QN_XML_TO_MIDI_OUT are not set";
    OpenPath(QString::fromLocal8Bit(in));
    CSyncProgressScope sync;
    EXPECT_EQ(m_doc.AutoSaveAsMidi(out), 1);
    for (const std::string& message : m_messages)
        std::printf("message: %s\n", message.c_str());
}

} // namespace
} // namespace qn
