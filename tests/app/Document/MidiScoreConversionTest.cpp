// Edit > Convert MIDI to ENF: a MIDI file's notes, moved onto the grids of
// the "MIDI To ENF" dialog, become a new score document in the file's time
// signature; the score saves and reads back the same, and the MIDI
// document it came from is left as it was.
#include "../AppTestSupport.h"
#include "../DialogScript.h"
#include "../SmfBytes.h"
#include "../score/MIDI/NotationWords.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "App/Document/MidiScoreConversion.h"
#include "App/Document/Quillatone4Doc.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"
#include "Undo/ScoreOperator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

class EnableProbe : public CCmdUI
{
public:
    void Enable(int on) override { enabled = on != 0; }
    bool enabled = false;
};

// "start+length:pitch" of every played note of the part's tracks, tie
// chains as one note.
std::vector<std::string> NotesOf(const CMidi* midi, int part = 0)
{
    std::vector<std::string> out;
    const CMidiPart* p = midi != nullptr ? midi->GetPart(part) : nullptr;
    for (int t = 0; p != nullptr && t < p->GetNumTracks(); ++t)
        for (const CMidiMeasure* measure : p->GetTrack(t)->GetMeasures())
            for (const CMidiTrackEvent* event : measure->GetEvents())
                if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                    out.push_back(std::to_string(note->GetAbsTime()) + "+" +
                                  std::to_string(note->GetTotalDuration(kMidiDisplayTime)) + ":" +
                                  std::to_string(note->GetPitch()));
    return out;
}

class MidiScoreConversionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    // The MIDI document of a file written from the notes.
    std::unique_ptr<CQuillatone4Doc> OpenMidi(const QByteArray& bytes)
    {
        auto doc = std::make_unique<CQuillatone4Doc>();
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        EXPECT_TRUE(doc->OnOpenDocument(Write("played.mid", bytes).c_str()));
        return doc;
    }

    // Converts through the creation step of a new document, as File > New
    // would run it.
    std::unique_ptr<CQuillatone4Doc> Convert(CQuillatone4Doc& source, const CMidiScoreConversion::Options& options)
    {
        std::unique_ptr<CQuillatone4Doc> made;
        CMidiScoreConversion conversion(source.GetMidi(), options);
        conversion.SetNewFileCommand([&] {
            made = std::make_unique<CQuillatone4Doc>();
            if (!made->OnNewDocument())
                made.reset();
        });
        CQuillatone4Doc* result = conversion.Run();
        EXPECT_EQ(result, made.get());
        EXPECT_EQ(CMidiScoreConversion::Current(), &conversion);
        m_leftOut = conversion.LeftOutNotes();
        return made;
    }

    static CMidiScoreConversion::Options Sixteenths()
    {
        CMidiScoreConversion::Options options;
        options.startGrid = options.endGrid = 30;
        return options;
    }

    // The new score's staff and measure.
    static CStaff* StaffOf(CQuillatone4Doc& doc, int staff, int part = 0)
    {
        return doc.GetScore()->GetPart(part)->GetSystemManager()->GetNoOssiaStaffRef(staff);
    }
    static CMeasure* MeasureOf(CQuillatone4Doc& doc, int staff, int measure)
    {
        CStaff* s = StaffOf(doc, staff);
        return s != nullptr ? s->GetMeasure(measure) : nullptr;
    }
    static ClefType ClefOf(CQuillatone4Doc& doc, int staff)
    {
        const CMeasure* first = MeasureOf(doc, staff, 0);
        const CClefChunk* clef = first != nullptr ? first->GetClefForPos(0) : nullptr;
        return clef != nullptr ? clef->GetClefType() : static_cast<ClefType>(0);
    }
    static int KeyOf(CQuillatone4Doc& doc, int staff, int measure)
    {
        const CMeasure* m = MeasureOf(doc, staff, measure);
        return m != nullptr && m->GetKeySignature() != nullptr ? m->GetKeySignature()->GetMidiKey() : 0;
    }

    // Saved, read back and given again: what a user finds in the file.
    std::unique_ptr<CQuillatone4Doc> Reopened(CQuillatone4Doc& doc)
    {
        const std::string path = m_dir.filePath(QStringLiteral("reopened.enf")).toStdString();
        EXPECT_TRUE(doc.AutoSave(path.c_str()));
        auto again = std::make_unique<CQuillatone4Doc>();
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        EXPECT_TRUE(again->OnOpenDocument(path.c_str()));
        return again;
    }

    // The event list's duration edit of the first note of the pitch in the
    // measure of the first track: the note takes its new length, then its
    // measures are written again from the MIDI notes.  False when there is
    // no such note or the rewrite fails.
    static bool EditDuration(CQuillatone4Doc& doc, int measureIndex, int pitch, long length)
    {
        const CMidiPart* part = doc.GetMidi() != nullptr ? doc.GetMidi()->GetPart(0) : nullptr;
        const CMidiTrack* track = part != nullptr ? part->GetTrack(1) : nullptr;
        if (track == nullptr || measureIndex >= static_cast<int>(track->GetMeasures().size()))
            return false;
        CMidiMeasure* measure = track->GetMeasures().at(static_cast<std::size_t>(measureIndex));
        CMidiNote* note = nullptr;
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* n = dynamic_cast<CMidiNote*>(event); n != nullptr && note == nullptr && n->GetPitch() == pitch)
                note = n;
        if (note == nullptr)
            return false;
        CScoreOperator op(&doc, nullptr, &doc.GetIdGenerator());
        op.BeginOperation(0);
        note->OpChangeDuration(&op, length);
        std::vector<CMidiMeasure*> measures{measure};
        CMidi2Score::AddNotesMeasures(note, measures);
        const bool done = CMidi2Score::ReconvertMeasures(measures, &op);
        op.FinishOperation();
        return done;
    }

    QTemporaryDir m_dir;
    std::vector<CMidiScoreConversion::LeftOut> m_leftOut;
};

// Played a little early and late, in 3/4: two measures of quarters and a half.
const std::vector<PlayedNote> kPlayed = {{2, 118, 60}, {121, 117, 64}, {240, 120, 67}, {362, 240, 72}, {598, 124, 60}};

TEST_F(MidiScoreConversionTest, PlayedNotesBecomeAScoreOnTheGridInTheFilesSignature)
{
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(3, 2, kPlayed));
    ASSERT_NE(source->GetMidi(), nullptr);
    const std::vector<std::string> played = NotesOf(source->GetMidi());
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetScore(), nullptr);
    ASSERT_EQ(made->GetScore()->GetPartCount(), 1);
    CSystemManager* manager = made->GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetNumOfNoOssiaStaffs(), 1);
    EXPECT_EQ(manager->GetNumOfSystems(), 2u) << "two measures of 3/4";
    // The score's own MIDI, made from the notation written.
    EXPECT_EQ(NotesOf(made->GetMidi()),
              (std::vector<std::string>{"0+120:60", "120+120:64", "240+120:67", "360+240:72", "600+120:60"}));
    EXPECT_EQ(made->GetMidi()->GetPart(0)->GetSystem(1)->GetNumerator(), 3);
    EXPECT_EQ(NotesOf(source->GetMidi()), played) << "the MIDI document is left as it was";
    EXPECT_FALSE(source->HasScore());
    EXPECT_FALSE(made->GetUndoManager().CanUndo()) << "a new document starts without history";
    EXPECT_FALSE(source->GetUndoManager().CanUndo());
}

// A file without a tempo plays a quarter at 120, as every Standard MIDI
// File does, and so does the score made of it; a file's own tempo stays.
TEST_F(MidiScoreConversionTest, TheScorePlaysAtTheFilesTempoOrAt120WithoutOne)
{
    for (const auto& [micros, bpm] : std::vector<std::pair<long, int>>{{0, 120}, {1000000, 60}, {400000, 150}}) {
        SCOPED_TRACE(micros);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(3, 2, {SmfTrack{kPlayed, 0}}, {}, 1, 120, micros));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetScore()->GetDefaultTempoBPM(), bpm);
    }
}

TEST_F(MidiScoreConversionTest, TheScoreSavesAndReadsBackTheSame)
{
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, kPlayed));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    const auto reopen = [&](CQuillatone4Doc& doc, const char* name, std::unique_ptr<CQuillatone4Doc>& into) {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        ASSERT_TRUE(doc.AutoSave(path.c_str()));
        into = std::make_unique<CQuillatone4Doc>();
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(into->OnOpenDocument(path.c_str()));
    };
    std::unique_ptr<CQuillatone4Doc> first, second;
    reopen(*made, "made.enf", first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NotesOf(first->GetMidi()), NotesOf(made->GetMidi()));
    // Read back, the file's identifiers are the reader's own; from then on
    // a save and a read change nothing.
    reopen(*first, "again.enf", second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FirstDifference(SaveBytes(*second->GetScore()), SaveBytes(*first->GetScore())), "same");
}

TEST_F(MidiScoreConversionTest, GridsAndEndModesPlaceTheNotes)
{
    const struct
    {
        const char* name;
        long startGrid, endGrid;
        bool durations;
        std::vector<PlayedNote> played;
        std::vector<std::string> written;
    } cases[] = {
        // Starts and ends on the grid: 10..110 becomes 0..120, 130..360 120..360.
        {"ends on quarters", 120, 120, false, {{10, 100, 60}, {130, 230, 62}}, {"0+120:60", "120+240:62"}},
        // The length rounded instead: 100 ticks are a quarter from 0.
        {"durations in quarters", 120, 120, true, {{50, 100, 60}}, {"0+120:60"}},
        // A note rounded to nothing keeps one step of the grid.
        {"short note", 60, 60, false, {{0, 10, 60}}, {"0+60:60"}},
        // A note over the barline is tied across it.
        {"over the barline", 30, 30, false, {{360, 240, 65}}, {"360+240:65"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, c.played));
        CMidiScoreConversion::Options options;
        options.startGrid = c.startGrid;
        options.endGrid = c.endGrid;
        options.durations = c.durations;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NotesOf(made->GetMidi()), c.written);
    }
}

TEST_F(MidiScoreConversionTest, AStaffOfLowNotesTakesTheBassClef)
{
    const struct
    {
        std::vector<PlayedNote> played;
        ClefType clef;
    } cases[] = {{{{0, 120, 43}, {120, 120, 55}}, kClefBass}, {{{0, 120, 60}, {120, 120, 48}, {240, 120, 72}}, kClefTreble}};
    for (const auto& c : cases) {
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, c.played));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
        ASSERT_NE(made, nullptr);
        const CMeasure* first = made->GetScore()->GetPart(0)->GetSystemManager()->GetNoOssiaStaffRef(0)->GetMeasure(0);
        ASSERT_NE(first->GetClefForPos(0), nullptr);
        EXPECT_EQ(first->GetClefForPos(0)->GetClefType(), c.clef);
    }
}

// Two hands of a piano in D major, a track each: the right hand on a treble
// staff, the left on a bass staff, both with two sharps; a key change to
// B flat major in the third measure follows.
TEST_F(MidiScoreConversionTest, TwoHandsGetTrebleAndBassStavesInTheFilesKey)
{
    const SmfTrack right{{{0, 240, 74}, {240, 240, 78}, {480, 480, 81}, {960, 480, 70}}, 0};
    const SmfTrack left{{{0, 480, 50}, {480, 480, 45}, {960, 480, 46}}, 1};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {right, left}, {{0, 2}, {960, -2}}));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 2);
    EXPECT_EQ(ClefOf(*again, 0), kClefTreble);
    EXPECT_EQ(ClefOf(*again, 1), kClefBass);
    for (int staff = 0; staff < 2; ++staff) {
        SCOPED_TRACE(staff);
        EXPECT_EQ(KeyOf(*again, staff, 0), 2);
        EXPECT_EQ(KeyOf(*again, staff, 1), 2);
        EXPECT_EQ(KeyOf(*again, staff, 2), -2);
    }
    // F sharp in D major needs no accidental; the notes sound as played.
    EXPECT_EQ(NotesOf(again->GetMidi()),
              (std::vector<std::string>{"0+240:74", "240+240:78", "480+480:81", "960+480:70", "0+480:50", "480+480:45",
                                        "960+480:46"}));
}

TEST_F(MidiScoreConversionTest, AClefFollowsTheRangeOfItsStaff)
{
    const struct
    {
        const char* name;
        std::vector<PlayedNote> played;
        ClefType clef;
    } cases[] = {
        {"low notes", {{0, 120, 43}, {120, 120, 55}}, kClefBass},
        {"around middle C", {{0, 120, 60}, {120, 120, 48}, {240, 120, 72}}, kClefTreble},
        {"just below middle C", {{0, 120, 59}, {120, 120, 57}}, kClefBass},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, c.played));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ClefOf(*made, 0), c.clef);
    }
}

// The converted two hands exported as MusicXML and read by MuseScore 3:
// a treble and a bass staff in D major with the notes as played.
TEST_F(MidiScoreConversionTest, MuseScoreReadsTheConvertedHandsClefsKeyAndNotes)
{
    const QString mscore = FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    const SmfTrack right{{{0, 240, 74}, {240, 240, 78}, {480, 480, 81}}, 0};
    const SmfTrack left{{{0, 480, 50}, {480, 480, 45}}, 1};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {right, left}, {{0, 2}}));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    CSyncProgressScope sync;
    const QString xml = m_dir.filePath(QStringLiteral("hands.xml"));
    CENFtoMusicXML exporter(made->GetScore(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QStringList written = QDir(m_dir.path()).entryList({"*.xml"});
    ASSERT_FALSE(written.isEmpty());
    const QString mscx = m_dir.filePath(QStringLiteral("hands.mscx"));
    const ProgramRun run = RunMuseScoreJob(mscore, {{m_dir.filePath(written.front()), mscx}}, m_dir.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    QFile read(mscx);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    const auto all = [&](const char* pattern) {
        QStringList found;
        QRegularExpressionMatchIterator it = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(text);
        while (it.hasNext())
            found << it.next().captured(1);
        return found;
    };
    EXPECT_EQ(all("<concertClefType>(\\w+)</concertClefType>"), (QStringList{"G", "F"}));
    EXPECT_EQ(all("<KeySig>\\s*<accidental>(-?\\d+)</accidental>"), (QStringList{"2", "2"}));
    EXPECT_EQ(all("<pitch>(\\d+)</pitch>"), (QStringList{"74", "78", "81", "50", "45"}));
}

// Channel 10 plays drums: its notes go on a percussion staff of their own
// without key, the pitched notes of the same track on their staff.
TEST_F(MidiScoreConversionTest, DrumsOfChannelTenGetAPercussionStaff)
{
    const SmfTrack bass{{{0, 480, 40}, {480, 480, 43}}, 0};
    const SmfTrack drums{{{0, 120, 36}, {120, 120, 38}, {240, 120, 36}, {360, 120, 38}, {480, 480, 49}}, 9};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {bass, drums}, {{0, 1}}));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 2);
    EXPECT_FALSE(StaffOf(*again, 0)->IsPercussionStaff());
    EXPECT_EQ(KeyOf(*again, 0, 0), 1);
    EXPECT_TRUE(StaffOf(*again, 1)->IsPercussionStaff());
    EXPECT_EQ(KeyOf(*again, 1, 0), 0);
    EXPECT_EQ(NotationWords(MeasureOf(*again, 1, 0)), "q q q q");
    EXPECT_EQ(NotationWords(MeasureOf(*again, 1, 1)), "w");
    // The drums play as drums, the bass as a pitched instrument.
    const auto played = [&](int track) {
        std::vector<std::string> out;
        for (const CMidiMeasure* measure : again->GetMidi()->GetPart(0)->GetTrack(track)->GetMeasures())
            for (const CMidiTrackEvent* event : measure->GetEvents())
                if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                    out.push_back(std::to_string(note->GetPitch()) +
                                  (note->GetInstrument() != nullptr && note->GetInstrument()->IsPercussion() ? " drum" : ""));
        return out;
    };
    EXPECT_EQ(played(1), (std::vector<std::string>{"40", "43"}));
    EXPECT_EQ(played(2), (std::vector<std::string>{"36 drum", "38 drum", "36 drum", "38 drum", "49 drum"}));
}

// A format-0 file holds everything in one track: "By MIDI Channel" gives
// every channel a staff (in channel order), without it one staff (or one
// grand staff) holds all pitched notes; the drums are told apart either
// way.
TEST_F(MidiScoreConversionTest, AFormatZeroFileSplitsByChannelWhenAsked)
{
    const SmfTrack melody{{{0, 480, 72}, {480, 480, 76}}, 0};
    const SmfTrack bass{{{0, 960, 41}}, 2};
    const SmfTrack drums{{{0, 240, 42}, {240, 240, 42}}, 9};
    const QByteArray file = SmfFile(4, 2, {bass, melody, drums}, {}, 0);
    const struct
    {
        bool byChannel;
        int staves;
        std::vector<ClefType> clefs;
    } cases[] = {{true, 3, {kClefTreble, kClefBass, kClefPercussion}},
                 // One piano plays the melody and the bass: a grand staff.
                 {false, 3, {kClefTreble, kClefBass, kClefPercussion}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byChannel);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(file);
        ASSERT_FALSE(source->GetMidi()->m_bFormat1);
        CMidiScoreConversion::Options options = Sixteenths();
        options.byChannel = c.byChannel;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), c.staves);
        for (int staff = 0; staff < c.staves; ++staff)
            EXPECT_EQ(ClefOf(*made, staff), c.clefs[static_cast<std::size_t>(staff)]) << staff;
    }
}

// The pitches and programs the twin's track plays, tie chains once:
// "pitch@program".
std::vector<std::string> PlayedWithPrograms(const CQuillatone4Doc& doc, int track)
{
    std::vector<std::string> out;
    const CMidiTrack* t = doc.GetMidi()->GetPart(0)->GetTrack(track);
    for (const CMidiMeasure* measure : t != nullptr ? t->GetMeasures() : std::vector<CMidiMeasure*>{})
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                out.push_back(std::to_string(note->GetPitch()) + "@" +
                              std::to_string(note->GetInstrument() != nullptr ? note->GetInstrument()->GetBasicInstrument() : -1));
    return out;
}

// A keyboard's notes that no one clef holds within two ledger lines and
// that sound further apart than a hand reaches make a grand staff, shared
// between the hands (two notes a semitone apart at middle C divided there);
// other programs, narrower ranges and one hand's notes keep one
// staff.
TEST_F(MidiScoreConversionTest, AKeyboardOverBothHandsGetsAGrandStaffSplitAtMiddleC)
{
    // A melody over a bass line, with a chord across middle C.
    const std::vector<PlayedNote> hands = {{0, 480, 72}, {0, 480, 48}, {480, 480, 60}, {480, 480, 59},
                                           {960, 960, 76}, {960, 960, 43}};
    const struct
    {
        const char* name;
        std::vector<PlayedNote> played;
        int program;
        std::vector<std::vector<std::string>> tracks;  // what each staff's track plays
    } cases[] = {
        {"piano", hands, 0, {{"72@0", "60@0", "76@0"}, {"48@0", "59@0", "43@0"}}},
        {"organ", hands, 19, {{"72@19", "60@19", "76@19"}, {"48@19", "59@19", "43@19"}}},
        {"a piano in one hand's range", {{0, 480, 55}, {480, 480, 79}}, 0, {{"55@0", "79@0"}}},
        // A track of one hand ranges widely, a note at a time.
        {"one hand's arpeggio",
         {{0, 120, 40}, {120, 120, 47}, {240, 120, 52}, {360, 120, 59}, {480, 120, 64}, {600, 120, 71}, {720, 120, 76}},
         0,
         {{"40@0", "47@0", "52@0", "59@0", "64@0", "71@0", "76@0"}}},
        // Chords low note first.
        {"a bass guitar", hands, 33, {{"48@33", "72@33", "59@33", "60@33", "43@33", "76@33"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {SmfTrack{c.played, 0, c.program}}));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
        ASSERT_NE(made, nullptr);
        std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
        ASSERT_NE(again, nullptr);
        const int staves = static_cast<int>(c.tracks.size());
        ASSERT_EQ(again->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), staves);
        for (int t = 0; t < staves; ++t)
            EXPECT_EQ(PlayedWithPrograms(*again, t + 1), c.tracks[static_cast<std::size_t>(t)]) << t;
        if (staves == 2) {
            EXPECT_EQ(ClefOf(*again, 0), kClefTreble);
            EXPECT_EQ(ClefOf(*again, 1), kClefBass);
            EXPECT_TRUE(StaffOf(*again, 0)->IsGrandStaffConnectedWith(StaffOf(*again, 1)));
        }
    }
}

// The hands of a keyboard track: a chord keeps its tones together on the
// staff of the hand that plays it, across middle C under or over the other
// hand's notes; the hands' notes apart at a start go to their own staves.
TEST_F(MidiScoreConversionTest, AChordStaysOnTheStaffOfTheHandThatPlaysIt)
{
    const struct
    {
        const char* name;
        std::vector<PlayedNote> played;
        std::vector<int> treble, bass;  // the pitches of each staff, lowest first
    } cases[] = {
        {"a left hand's chords up to middle C and D under the melody",
         {{0, 480, 48}, {0, 480, 55}, {0, 480, 60}, {0, 480, 72},
          {480, 480, 47}, {480, 480, 55}, {480, 480, 62}, {480, 480, 74}},
         {72, 74},
         {47, 48, 55, 55, 60, 62}},
        {"a right hand's chords down to the B under middle C over the bass",
         {{0, 480, 43}, {0, 480, 59}, {0, 480, 64}, {0, 480, 67},
          {480, 480, 41}, {480, 480, 59}, {480, 480, 62}, {480, 480, 65}},
         {59, 59, 62, 64, 65, 67},
         {41, 43}},
        {"the hands a sixth apart across middle C",
         {{0, 480, 48}, {0, 480, 72}, {480, 480, 55}, {480, 480, 64}},
         {64, 72},
         {48, 55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {SmfTrack{c.played, 0, 0}}));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 2);
        const auto pitches = [&](int track) {
            std::vector<int> out;
            for (const std::string& note : PlayedWithPrograms(*made, track))
                out.push_back(std::stoi(note));
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(pitches(1), c.treble);
        EXPECT_EQ(pitches(2), c.bass);
    }
}

// A keyboard written a track per staff keeps them, however widely each
// ranges.
TEST_F(MidiScoreConversionTest, AKeyboardWithATrackPerStaffKeepsItsStaves)
{
    const std::vector<PlayedNote> wide = {{0, 480, 72}, {0, 480, 48}, {480, 480, 76}, {480, 480, 43}};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {SmfTrack{wide, 0, 0}, SmfTrack{wide, 1, 0}}));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 2);
    EXPECT_EQ(PlayedWithPrograms(*made, 1).size(), 4u);
    EXPECT_EQ(PlayedWithPrograms(*made, 2).size(), 4u);
}

// Each channel's program reaches the staff that plays it, in a format-0
// file split by channel and in the tracks of a format-1 file.
TEST_F(MidiScoreConversionTest, EachChannelsProgramReachesItsStaff)
{
    const SmfTrack melody{{{0, 480, 72}, {480, 480, 76}}, 0, 0};
    const SmfTrack bass{{{0, 960, 41}}, 2, 32};
    const SmfTrack strings{{{0, 960, 67}}, 3, 48};
    // A guitar's template sounds an octave below its notes: the notes,
    // written as played, must not move.
    const SmfTrack guitar{{{0, 960, 64}}, 4, 24};
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {bass, melody, strings, guitar}, {}, format));
        CMidiScoreConversion::Options options = Sixteenths();
        options.byChannel = format == 0;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 4);
        // By channel the staves come in channel order, else in track order.
        const std::vector<std::vector<std::string>> expected =
            format == 0 ? std::vector<std::vector<std::string>>{{"72@0", "76@0"}, {"41@32"}, {"67@48"}, {"64@24"}}
                        : std::vector<std::vector<std::string>>{{"41@32"}, {"72@0", "76@0"}, {"67@48"}, {"64@24"}};
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(PlayedWithPrograms(*again, t + 1), expected[static_cast<std::size_t>(t)]) << t;
    }
}

// The MIDI views write an edited measure again from its notes: in a score
// converted with "Divide by Beats" the measure is written as the conversion
// writes the edited performance, its beats shown.
TEST_F(MidiScoreConversionTest, AMidiViewEditKeepsTheDivisionAtBeats)
{
    const std::vector<PlayedNote> played = {{0, 60, 60},   {60, 180, 62},  {240, 240, 64},
                                            {480, 60, 65}, {540, 240, 67}, {780, 180, 69}};
    // The same with the G played shorter: the edit below.
    std::vector<PlayedNote> edited = played;
    edited[4].length = 180;
    for (const bool divide : {true, false}) {
        SCOPED_TRACE(divide);
        CMidiScoreConversion::Options options = Sixteenths();
        options.divideByBeats = divide;
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        std::unique_ptr<CQuillatone4Doc> editedSource = OpenMidi(SmfOf(4, 2, edited));
        std::unique_ptr<CQuillatone4Doc> expected = Convert(*editedSource, options);
        ASSERT_NE(expected, nullptr);
        ASSERT_TRUE(EditDuration(*made, 1, 67, 180));
        EXPECT_EQ(NotesOf(made->GetMidi()), NotesOf(editedSource->GetMidi()));
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0, 1)), NotationWords(MeasureOf(*expected, 0, 1)));
    }
}

// "Divide by Beats" is kept in the score file: after a save and a reopen
// a MIDI-view edit writes the measure as it writes it in the score that was
// never closed (the whole files compared).  A file written before the score
// file kept the choice reads as not divided.
TEST_F(MidiScoreConversionTest, TheDivisionAtBeatsIsKeptInTheScoreFile)
{
    const std::vector<PlayedNote> played = {{0, 60, 60},   {60, 180, 62},  {240, 240, 64},
                                            {480, 60, 65}, {540, 240, 67}, {780, 180, 69}};
    std::string words[2];
    for (const bool divide : {true, false}) {
        SCOPED_TRACE(divide);
        CMidiScoreConversion::Options options = Sixteenths();
        options.divideByBeats = divide;
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        std::unique_ptr<CQuillatone4Doc> reopened = Reopened(*made);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetScore()->GetMidiDividesOnBeats(), divide);
        ASSERT_TRUE(EditDuration(*made, 1, 67, 180));
        ASSERT_TRUE(EditDuration(*reopened, 1, 67, 180));
        words[divide ? 1 : 0] = NotationWords(MeasureOf(*reopened, 0, 1));
        std::unique_ptr<CQuillatone4Doc> editedOpen = Reopened(*made);
        std::unique_ptr<CQuillatone4Doc> editedReopened = Reopened(*reopened);
        ASSERT_NE(editedOpen, nullptr);
        ASSERT_NE(editedReopened, nullptr);
        EXPECT_EQ(FirstDifference(SaveBytes(*editedReopened->GetScore()), SaveBytes(*editedOpen->GetScore())),
                  "same");
    }
    ASSERT_NE(words[1], words[0]) << "the edit shows the division";

    // The same file without the document's setting, as written before.
    CMidiScoreConversion::Options options = Sixteenths();
    options.divideByBeats = true;
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
    ASSERT_NE(made, nullptr);
    const QString path = m_dir.filePath(QStringLiteral("before.enf"));
    ASSERT_TRUE(made->AutoSave(QFile::encodeName(path).constData()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The setting's item: its identifier, the boolean record's letter and 1.
    const unsigned id = CScore::kMidiDividesOnBeatsSetting;
    const char item[] = {static_cast<char>(id >> 24), static_cast<char>((id >> 16) & 0xFF),
                         static_cast<char>((id >> 8) & 0xFF), static_cast<char>(id & 0xFF), 'b', 1};
    const QByteArray setting(item, sizeof item);
    ASSERT_EQ(bytes.count(setting), 1);
    bytes.remove(bytes.indexOf(setting), setting.size());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    auto before = std::make_unique<CQuillatone4Doc>();
    {
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(before->OnOpenDocument(QFile::encodeName(path).constData()));
    }
    EXPECT_FALSE(before->GetScore()->GetMidiDividesOnBeats());
    ASSERT_TRUE(EditDuration(*before, 1, 67, 180));
    // As the score that was never closed edits without the setting.
    made->GetScore()->SetMidiDividesOnBeats(false);
    ASSERT_TRUE(EditDuration(*made, 1, 67, 180));
    std::unique_ptr<CQuillatone4Doc> editedBefore = Reopened(*before);
    std::unique_ptr<CQuillatone4Doc> editedUndivided = Reopened(*made);
    ASSERT_NE(editedBefore, nullptr);
    ASSERT_NE(editedUndivided, nullptr);
    EXPECT_EQ(FirstDifference(SaveBytes(*editedBefore->GetScore()), SaveBytes(*editedUndivided->GetScore())),
              "same");
}

// Notes that overlap take further voices up to the maximum; with one
// voice they share it, a note held over the next one ending there.
TEST_F(MidiScoreConversionTest, OverlappingNotesTakeVoicesUpToTheMaximum)
{
    // A whole note under two halves, and a quarter chord on the last beat.
    const std::vector<PlayedNote> played = {{0, 480, 60}, {0, 240, 67}, {240, 240, 69}};
    const struct
    {
        int maxVoices;
        std::string voice0, voice1;
    } cases[] = {
        {1, "h(2) h", ""},
        {2, "h h", "w"},
        {4, "h h", "w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxVoices);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
        CMidiScoreConversion::Options options = Sixteenths();
        options.maxVoices = c.maxVoices;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(NotationWords(MeasureOf(*again, 0, 0), 0), c.voice0);
        EXPECT_EQ(NotationWords(MeasureOf(*again, 0, 0), 1), c.voice1);
        EXPECT_EQ(NotationWords(MeasureOf(*again, 0, 0), 2), "");
        EXPECT_EQ(NotesOf(again->GetMidi()), NotesOf(made->GetMidi()));
    }
}

TEST_F(MidiScoreConversionTest, DurationHandlingRoundsTheSecondGrid)
{
    using R = CMidiScoreConversion;
    const struct
    {
        const char* name;
        bool durations;
        CMidiScoreConversion::Rounding rounding;
        PlayedNote played;
        std::string written;
    } cases[] = {
        {"durations shortened", true, R::kShorten, {0, 190, 60}, "0+120:60"},
        {"durations lengthened", true, R::kLengthen, {0, 130, 60}, "0+240:60"},
        {"durations justified", true, R::kJustify, {0, 190, 60}, "0+240:60"},
        {"durations justified down", true, R::kJustify, {0, 170, 60}, "0+120:60"},
        {"a shortened note keeps one step", true, R::kShorten, {0, 100, 60}, "0+120:60"},
        {"ends lengthened", false, R::kLengthen, {0, 130, 60}, "0+240:60"},
        {"ends justified", false, R::kJustify, {0, 130, 60}, "0+120:60"},
        {"a grid point stays", true, R::kLengthen, {0, 240, 60}, "0+240:60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, {c.played}));
        CMidiScoreConversion::Options options;
        options.startGrid = options.endGrid = 120;
        options.durations = c.durations;
        options.rounding = c.rounding;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NotesOf(made->GetMidi()), std::vector<std::string>{c.written});
    }
}

// On a triplet grid the plain grid of the same value counts too: triplet
// eighths become a tuplet and plain eighths stay plain.
TEST_F(MidiScoreConversionTest, ATripletGridKeepsTripletsAndPlainNotes)
{
    const std::vector<PlayedNote> played = {{2, 38, 60}, {41, 40, 62}, {79, 42, 64}, {122, 58, 65}, {178, 60, 67}, {240, 240, 69}};
    CMidiScoreConversion::Options options;
    options.startGrid = options.endGrid = 40;  // "1/8 Triplet"
    options.tuplets = true;
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NotesOf(again->GetMidi()), (std::vector<std::string>{"0+40:60", "40+40:62", "80+40:64", "120+60:65",
                                                                     "180+60:67", "240+240:69"}));
    EXPECT_EQ(NotationWords(MeasureOf(*again, 0, 0)), "8 3:2 8 3:2 8 3:2 8 8 h");

    // On the triplet grid alone the plain eighths move onto it.
    options.tuplets = false;
    std::unique_ptr<CQuillatone4Doc> strict = Convert(*source, options);
    ASSERT_NE(strict, nullptr);
    const std::vector<std::string> moved = NotesOf(strict->GetMidi());
    EXPECT_EQ(std::find(moved.begin(), moved.end(), "180+60:67"), moved.end()) << ::testing::PrintToString(moved);
    EXPECT_EQ(moved.back(), "240+240:69");
}

// A voice holds one line: a note played into the next one of its voice
// ends where that one starts; with smooth voices a chord's notes also end
// together.
TEST_F(MidiScoreConversionTest, NotesEndAtTheNextNoteOfTheirVoice)
{
    const struct
    {
        const char* name;
        bool smooth;
        std::vector<PlayedNote> played;
        std::vector<std::string> written;
    } cases[] = {
        {"legato overlaps", false, {{0, 130, 60}, {120, 135, 62}, {240, 240, 64}}, {"0+120:60", "120+120:62", "240+240:64"}},
        {"legato overlaps, smooth", true, {{0, 130, 60}, {120, 135, 62}, {240, 240, 64}}, {"0+120:60", "120+120:62", "240+240:64"}},
        {"a chord ends together", true, {{0, 240, 64}, {0, 180, 60}}, {"0+240:60", "0+240:64"}},
        {"a chord ends as played", false, {{0, 240, 64}, {0, 180, 60}}, {"0+180:60", "0+240:64"}},
        {"a note held across the next of a full voice ends there", false, {{0, 480, 60}, {120, 120, 62}},
         {"0+120:60", "120+120:62"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, c.played));
        CMidiScoreConversion::Options options;  // as played
        options.smoothVoices = c.smooth;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        std::vector<std::string> written = NotesOf(made->GetMidi());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
    }
}

// With smooth voices a note goes on in the voice nearest in pitch: the
// bass stays in the lower voice when the upper one rests.
TEST_F(MidiScoreConversionTest, SmoothVoicesKeepEachLineInItsVoice)
{
    const std::vector<PlayedNote> played = {{0, 120, 72}, {0, 240, 48}, {120, 120, 74}, {240, 240, 50}, {360, 120, 76}};
    const struct
    {
        bool smooth;
        std::string upper, lower;
    } cases[] = {{true, "q q rq q", "h h"}, {false, "q q h", "h rq q"}};
    // A guitar: both lines on one staff.
    constexpr int kNylonGuitar = 24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smooth);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(4, 2, {SmfTrack{played, 0, kNylonGuitar}}));
        CMidiScoreConversion::Options options = Sixteenths();
        options.maxVoices = 2;
        options.smoothVoices = c.smooth;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0, 0), 0), c.upper);
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0, 0), 1), c.lower);
    }
}

// "Divide by Beats" ties a note that crosses a beat off the beat at that
// beat; notes on the beat keep their value.
TEST_F(MidiScoreConversionTest, DivideByBeatsShowsTheBeatInSyncopations)
{
    const std::vector<PlayedNote> played = {{0, 60, 60},   {60, 180, 62},  {240, 240, 64},
                                            {480, 60, 65}, {540, 240, 67}, {780, 180, 69}};
    const struct
    {
        bool divide;
        std::string first, second;
    } cases[] = {{true, "8 8~ q h", "8 8~ q~ 8 8~ q"}, {false, "8 q. h", "8 h q."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divide);
        std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
        CMidiScoreConversion::Options options = Sixteenths();
        options.divideByBeats = c.divide;
        std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0, 0)), c.first);
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0, 1)), c.second);
        EXPECT_EQ(NotesOf(made->GetMidi()), NotesOf(source->GetMidi())) << "the same sound either way";
    }
}

// "Systems per Page" starts a new page after that many lines.
TEST_F(MidiScoreConversionTest, SystemsPerPageBreaksThePages)
{
    std::vector<PlayedNote> played;
    for (long m = 0; m < 8; ++m)
        played.push_back({m * 480, 480, static_cast<int>(60 + m)});
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, played));
    CMidiScoreConversion::Options options = Sixteenths();
    options.measuresPerSystem = 1;
    options.systemsPerPage = 3;
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, options);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CQuillatone4Doc> again = Reopened(*made);
    ASSERT_NE(again, nullptr);
    const auto linesPerPage = [](CQuillatone4Doc& doc) {
        std::vector<int> lines;
        const CPart* part = doc.GetScore()->GetPart(0);
        for (int p = 0; p < part->GetNumberOfPages(); ++p)
            lines.push_back(part->GetPage(p)->GetNumOfSystems());
        return lines;
    };
    EXPECT_EQ(linesPerPage(*made), (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(linesPerPage(*again), (std::vector<int>{3, 3, 2}));
}

// A note the notation refuses does not cost the staff: the document is
// made with the note left out, and the conversion tells where.
TEST_F(MidiScoreConversionTest, ARefusedNoteLeavesTheRestOfTheStaff)
{
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, kPlayed));
    CMidi2Score::RefuseNoteInsertionForTests(2);
    std::unique_ptr<CQuillatone4Doc> made = Convert(*source, Sixteenths());
    CMidi2Score::RefuseNoteInsertionForTests(-1);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(m_leftOut.size(), 1u);
    EXPECT_EQ(m_leftOut[0].staff, 1);
}

TEST_F(MidiScoreConversionTest, AFileWithoutNotesMakesNoDocumentAndTheCommandIsOff)
{
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfOf(4, 2, {}));
    EnableProbe ui;
    ui.m_nID = CQuillatone4Doc::kIdConvertMidiToScore;
    ui.enabled = true;
    source->OnUpdateConvertMidiToScore(&ui);
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(Convert(*source, Sixteenths()), nullptr);

    std::unique_ptr<CQuillatone4Doc> notes = OpenMidi(SmfOf(4, 2, kPlayed));
    notes->OnUpdateConvertMidiToScore(&ui);
    EXPECT_TRUE(ui.enabled);
}

TEST_F(MidiScoreConversionTest, TheDialogsChoicesAreTheConversionsOptions)
{
    CMidi midi;
    midi.SetDivision(120);
    CMidi2ScoreDialog dialog(&midi);
    ASSERT_EQ(RunScriptedDialog(dialog,
                                [](CDialog* d) {
                                    FormChild<QComboBox>(d, "comboBox1")->setCurrentIndex(4);  // "1/8"
                                    FormChild<QRadioButton>(d, "radioButton5")->click();
                                    FormChild<QComboBox>(d, "comboBox3")->setCurrentIndex(2);
                                    FormChild<QComboBox>(d, "comboBox5")->setCurrentIndex(2);  // "3"
                                    FormChild<QRadioButton>(d, "radioButton6")->click();       // "Shorten"
                                    FormChild<QCheckBox>(d, "checkBox5")->setChecked(false);   // "Smooth Voices"
                                    FormChild<QCheckBox>(d, "checkBox4")->setChecked(false);   // "Divide by Beats"
                                    PressButton(d, QDialogButtonBox::Ok);
                                }),
              IDOK);
    const CMidiScoreConversion::Options options = CMidiScoreConversion::OptionsOf(dialog);
    EXPECT_EQ(options.startGrid, 60);
    EXPECT_EQ(options.endGrid, 60) << "the duration grid follows the coarser start grid";
    EXPECT_TRUE(options.durations);
    EXPECT_EQ(options.measuresPerSystem, 2);
    EXPECT_EQ(options.maxVoices, 3);
    EXPECT_EQ(options.rounding, CMidiScoreConversion::kShorten);
    EXPECT_FALSE(options.smoothVoices);
    EXPECT_FALSE(options.divideByBeats);
    EXPECT_FALSE(options.tuplets);
    EXPECT_TRUE(options.byChannel) << "a model of format 0";
    EXPECT_EQ(options.systemsPerPage, 0);
}

TEST_F(MidiScoreConversionTest, TheDialogsDefaultsAndATripletGrid)
{
    CMidi midi;
    midi.SetDivision(120);
    midi.m_bFormat1 = true;
    CMidi2ScoreDialog dialog(&midi);
    dialog.m_nSystemsPerPageCount = CMidiScoreConversion::kSystemsPerPageChoices;
    ASSERT_EQ(RunScriptedDialog(dialog,
                                [](CDialog* d) {
                                    FormChild<QComboBox>(d, "comboBox1")->setCurrentIndex(5);  // "1/8 Triplet"
                                    FormChild<QComboBox>(d, "comboBox4")->setCurrentIndex(4);  // "4"
                                    PressButton(d, QDialogButtonBox::Ok);
                                }),
              IDOK);
    const CMidiScoreConversion::Options options = CMidiScoreConversion::OptionsOf(dialog);
    EXPECT_EQ(options.startGrid, 40);
    EXPECT_TRUE(options.tuplets);
    EXPECT_EQ(options.maxVoices, 1);
    EXPECT_TRUE(options.smoothVoices);
    EXPECT_TRUE(options.divideByBeats);
    EXPECT_FALSE(options.byChannel) << "a model of format 1";
    EXPECT_EQ(options.rounding, CMidiScoreConversion::kJustify);
    EXPECT_EQ(options.measuresPerSystem, 3);
    EXPECT_EQ(options.systemsPerPage, 4);
}

} // namespace
} // namespace qn::test
