// Exports of small scores that use every kind of element the exporter
// writes, of the fixture scores other programs play, and of every file of the MusicXML suite beside the repository
// after its import, checked against the MusicXML schema by another reader:
// MuseScore 3 validates every MusicXML file it imports and says so when one
// is not valid.  A hand-written invalid file shows first that the installed
// MuseScore does validate; without MuseScore the test is skipped.
#include "ExportFixtureScores.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MusicXmlDirectionTestSupport.h"
#include "MusicXMLSuiteSupport.h"
#include "OtherPrograms.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

constexpr int kOwn = 0x80000;              // a pitch word's own-staff band
constexpr int kBelowStaff = 0x10000;       // drawn on the staff below
constexpr int kLine1 = kOwn | 0x8000;      // bottom line of a five-line staff
constexpr int kLine3 = kOwn | 0x8004;      // middle line
constexpr int kAboveStaff = 0x8800C00;     // a symbol two steps above the top line
constexpr int kUnknownAccidental = 0x44;   // an accidental code no word names

using Marks = CStemArticulation;

CStemChunk* Chord(DirectionScore& s, CMeasure* in, int position, std::vector<int> pitches,
                  ENF_DURATION value = kQuarter, int voice = 0)
{
    CStemChunk* stem = s.AddStem(s.AddEvent(in, position), voice, value);
    for (const int pitch : pitches)
        s.AddNote(stem, pitch);
    return stem;
}

// Chords in two voices of two instruments, a note of an accidental
// code without a word, every stem mark, a grace note, a tie, a slur, a
// triplet, lyrics and a lone whole rest.
void BuildNotes(DirectionScore& s)
{
    CStaff* staff = s.staff(0);
    StaffInstrument(staff, 1)->SetBasicInstrument(40);
    CStemChunk* chord = Chord(s, s.measure(0), 0, {kLine1, kLine3});
    chord->GetFirstNote()->SetAccidentalDirect(kUnknownAccidental);
    CStemArticulation marks = chord->GetArticulation();
    for (const auto& [field, value] :
         std::vector<std::pair<Marks::Field, int>>{{Marks::kStaccato, -1},
                                                   {Marks::kAccent, 1},
                                                   {Marks::kSoftAccent, -1},
                                                   {Marks::kTenuto, -2},
                                                   {Marks::kTurn, -1},
                                                   {Marks::kMordent, -1},
                                                   {Marks::kInvertedMordent, 1},
                                                   {Marks::kTremoloStrokes, 3},
                                                   {Marks::kBowing, -2},
                                                   {Marks::kSforzato, 1},
                                                   {Marks::kUpperAccidental, kUnknownAccidental},
                                                   {Marks::kLowerAccidental, kAccidentalSharp}})
        marks.SetByte(field, value);
    chord->SetArticulationDirect(marks);
    chord->GetVe()->SetLyricLineDirect(CLyricSyllabe("Hal", '-', 0), 0);
    s.AddNote(s.AddStem(chord->GetVe(), 1, kHalf), kOwn | 0x7FFE);

    CStemChunk* grace = Chord(s, s.measure(0), 7000, {kLine3}, kEighth);
    grace->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
    CStemChunk* tied = Chord(s, s.measure(0), 8192, {kLine3});
    tied->GetVe()->SetLyricLineDirect(CLyricSyllabe("le", ' ', 0), 0);
    std::vector<CStemChunk*> triplet;
    for (const int position : {16384, 19000, 21600})
        triplet.push_back(Chord(s, s.measure(0), position, {kLine3}, kEighth));
    tied->GetFirstNote()->TieWith(nullptr, triplet.front()->GetFirstNote(), false, true);
    s.AddRestTo(s.AddEvent(s.measure(0), 24576), 0, kQuarter);
    s.InOperation([&] {
        CSlurChunkData::Create(&s.op(), s.measure(0), 8000, s.measure(0), 16500);
        CTupletChunkData::Create(&s.op(), s.measure(0), 16000, s.measure(0), 22000);
    });
    s.AddRestTo(s.AddEvent(s.measure(1), 0), 0, kWhole);
    Chord(s, s.measure(2), 0, {kLine3}, kWhole);
}

// Every direction, repeats with an ending, jumps and a multi-measure rest.
void BuildDirections(DirectionScore& s)
{
    Chord(s, s.measure(0), 0, {kLine3}, kWhole);
    s.AddDynamics(s.measure(0), 0, 9)->SetBasePitchExDirect(kAboveStaff);
    s.AddDynamics(s.measure(0), 100, 1);  // a kind without a mark
    s.AddHairpin(s.measure(0), 1000, s.measure(1), 9000, 1);
    s.AddAccelerando(s.measure(0), 1500, s.measure(1), 9000, CAccelerandoChunkData::kRitardando);
    s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kPress), s.measure(0), 2000, kAboveStaff);
    s.Place(new CPedalChunk(s.NewID(), CPedalChunk::kRelease), s.measure(1), 2000, 0x08700000);
    s.Place(new CTempoMarkChunk(s.NewID()), s.measure(0), 3000, kAboveStaff)->SetData(kQuarter, 1, 60, true);
    s.Place(new CTempoSymbolChunk(s.NewID(), 5), s.measure(0), 3500, kAboveStaff);
    CTextData lines;
    lines.SetLines({CString("one"), CString("two & <three>")});
    s.Place(new CTextChunk(s.NewID()), s.measure(1), 4000, kAboveStaff)->SetDataDirect(lines);
    s.InOperation([&] {
        CAll8ChunkData::Create(&s.op(), s.measure(1), 100, s.measure(2), 9000, CAll8ChunkData::kAlta);
    });

    s.system(0)->GetBegBarline()->SetAltRepeatNumDirect(0b11);
    CBarlineChunk* between = s.system(0)->GetEndBarline();
    between->SetPropertyDirect(kBarlineParamType, kBarlineDoubleRepeat);
    between->SetAltRepeatEndDirect(true);
    for (const int kind : {2, 6, 8})
        (new CJumpChunk(s.NewID(), kind))->InsertSelfToBarline(between);
    s.system(2)->SetMultiRest(3);
    s.system(2)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineFinal);
}

// A grand staff in different keys with a clef change, a time change and
// a note drawn on the staff below, beside a percussion staff.
void BuildStaves(DirectionScore& s)
{
    CStaff* upper = s.staff(0);
    CStaff* lower = s.AddStaff();
    CStaff* drums = s.AddStaff();
    upper->SetBracketingDirect(0x300);
    lower->SetBracketingDirect(0x500);
    drums->SetBracketingDirect(0);
    s.AddClef(s.measureOf(0), 0, kClefTreble);
    s.AddClef(s.measureOf(1), 0, kClefBass);
    s.AddClef(s.measureOf(1, 1), 8192, kClefTenor);
    s.AddClef(s.measureOf(2), 0, kClefPercussion);
    s.measureOf(0)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kSharps, false);
    s.measureOf(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kFlats, false);
    s.measureOf(0, 1)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(1), s.NewID())->Set(3, 4, true);
    for (int system = 0; system < 2; ++system) {
        Chord(s, s.measureOf(0, system), 0, {kLine1, kBelowStaff | 0x8006}, kHalf);
        Chord(s, s.measureOf(1, system), 0, {kLine3}, kHalf);
        Chord(s, s.measureOf(2, system), 0, {kLine1, kLine3}, kHalf);
    }
}

// A trill with its wavy line, a glissando, a
// two-note tremolo, fermatas, a repeated measure and a transposing
// instrument, over lines of their own and a page break.
void BuildOrnamentsAndLayout(DirectionScore& s)
{
    StaffInstrument(s.staff(0), 0)->SetTransposition(-14);
    std::vector<CStemChunk*> stems;
    for (const int position : {0, 8192, 16384, 24576})
        stems.push_back(Chord(s, s.measure(0), position, {kLine3}));
    CTrillChunkData* trill = s.AddTrill(s.measure(0), 0, s.measure(0), 8300);
    if (trill != nullptr)
        trill->SetValue(8);
    stems[1]->GetFirstNote()->InsertGlissando(nullptr);
    stems[3]->SetFermataDirect(-1);
    CStemChunk* first = Chord(s, s.measure(1), 0, {kLine1}, kHalf);
    CStemChunk* second = Chord(s, s.measure(1), 16384, {kLine3}, kHalf);
    s.InOperation([&] { CLongTremoloChunkData::CreateTremolo(&s.op(), first, second); });
    s.AddRestTo(s.AddEvent(s.measure(2), 0), 0, kHalf)->SetFermataDirect(1);
    s.measure(3)->SetRepeatLastMeasureDirect(true);
    s.system(3)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
}

struct ScoreCase
{
    const char* name;
    int systems;
    std::function<void(DirectionScore&)> build;
    std::vector<std::string> holds;  // what the export must hold for the check to mean something
};

// The file's text without the line breaks and indentation between
// elements.
std::string CompactFileText(const QString& path)
{
    QFile file(path);
    std::string text;
    if (!file.open(QIODevice::ReadOnly))
        return text;
    for (const char c : file.readAll())
        if (c != '\r' && c != '\n' && c != '\t')
            text += c;
    return text;
}

// What MuseScore printed while it converted the file: from its "convert"
// line to the next one.
std::string ConversionOf(const std::string& output, const QString& file)
{
    const std::string open = "convert <" + std::string(QFile::encodeName(file).constData()) + ">";
    const size_t start = output.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t end = output.find("convert <", start + open.size());
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

constexpr const char* kInvalidMark = "is not a valid MusicXML file";

TEST(MusicXmlExportValidity, OtherReadersFindEveryExportValid)
{
    const QString museScore = FindMuseScore();
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 is not installed";

    ScopedExportClock clock;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScoreCase cases[] = {
        {"notes", 3, BuildNotes,
         {"<instrument id=\"P1-S0V0\"/>", "<chord/>", "<grace slash=\"yes\"/>", "<tied type=\"start\"",
          "<slur type=\"start\"", "<tuplet type=\"start\"", "<time-modification>", "<lyric number=\"1\">",
          "<articulations>", "<turn ", "<inverted-mordent ", "<mordent ", "<tremolo>3</tremolo>", "<up-bow ",
          "<accidental-mark placement=\"below\">sharp</accidental-mark>", "<sf/>", "<backup>"}},
        {"directions", 3, BuildDirections,
         {"<ff/>", "<dynamics></dynamics>", "<wedge type=\"crescendo\"", "<wedge type=\"stop\"",
          "<pedal type=\"start\"", "<metronome>", "<sound tempo=\"90\"/>", ">Allegro</words>", ">rit.</words>",
          "two &amp; &lt;three&gt;</words>", "<octave-shift type=\"down\"", "<ending number=\"1, 2\" type=\"start\"",
          "<ending number=\"1, 2\" type=\"stop\"", "<repeat direction=\"backward\"/>", "<segno/>", "<coda/>",
          "D.S. al Coda", "<multiple-rest>3</multiple-rest>", "<measure number=\"5\""}},
        {"staves", 2, BuildStaves,
         {"<staves>2</staves>", "<key number=\"1\">", "<key number=\"2\">", "<clef number=\"2\">",
          "<sign>C</sign><line>4</line>", "<beats>3</beats>", "<staff>2</staff>", "<unpitched>",
          "<midi-unpitched>", "<part id=\"P2\">"}},
        {"ornaments", 4, BuildOrnamentsAndLayout,
         {"<trill-mark/>", "<wavy-line type=\"start\"", "<glissando type=\"start\"",
          "<tremolo type=\"start\">", "<fermata type=\"upright\"/>", "<fermata type=\"inverted\"/>",
          "<measure-repeat type=\"start\">", "<chromatic>-2</chromatic>", "<page-margins type=\"both\">", "<print new-system=\"yes\" new-page=\"yes\"><page-layout>",
          "new-system=\"yes\"", "new-page=\"yes\"", "<system-distance>", "<top-system-distance>"}},
    };
    std::vector<QString> files;
    for (const ScoreCase& c : cases) {
        DirectionScore s(c.systems);
        c.build(s);
        s.Settle();
        s.LayOutAtFavouriteWidth();
        const QString file = dir.path() + "/" + c.name + ".xml";
        CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(file).constData()));
        ASSERT_TRUE(exporter.Export(nullptr, 0)) << c.name;
        const std::string text = CompactFileText(file);
        for (const std::string& element : c.holds)
            EXPECT_NE(text.find(element), std::string::npos) << c.name << " lacks " << element << "\n" << text;
        files.push_back(file);
    }
    // The fixture scores the other programs play.
    for (const ExportFixtureScore& fixture : kExportFixtureScores) {
        ChunkScore s(fixture.systems);
        fixture.build(s);
        const QString file = dir.path() + "/fixture-" + fixture.name + ".xml";
        CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(file).constData()));
        ASSERT_TRUE(exporter.Export(nullptr, 0)) << fixture.name;
        files.push_back(s.score().GetPartCount() < 2
                            ? file
                            : QString::fromUtf8(CENFtoMusicXML::ConstructMuliPartFilePath(
                                  CString(file.toUtf8().constData()), 0).GetString()));
    }
    // The suite's files, imported and exported again.
    for (const QString& name : MusicXMLSuiteFiles()) {
        CSyncProgressScope sync;
        CQuillatone4Doc doc;
        auto* score = new CScore;
        doc.SetScore(score);
        const QByteArray source = QFile::encodeName(MusicXMLSuiteFolder().absoluteFilePath(name));
        if (!CreateScoreFromMusicXML(score, &doc, CString(source.constData())))
            continue;
        score->CreateAllChunkRectangles();
        const QString file = dir.path() + "/suite-" + name;
        CENFtoMusicXML exporter(score, CString(QFile::encodeName(file).constData()));
        ASSERT_TRUE(exporter.Export(nullptr, 0)) << name.toStdString();
        files.push_back(score->GetPartCount() < 2
                            ? file
                            : QString::fromUtf8(CENFtoMusicXML::ConstructMuliPartFilePath(
                                  CString(file.toUtf8().constData()), 0).GetString()));
    }
    // An empty accidental: the schema knows no such accidental.
    const QString invalid = dir.path() + "/invalid.xml";
    {
        QFile out(invalid);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"2.0\"><part-list>"
                  "<score-part id=\"P1\"><part-name>x</part-name></score-part></part-list><part id=\"P1\">"
                  "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><pitch>"
                  "<step>C</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice>"
                  "<type>whole</type><accidental/></note></measure></part></score-partwise>\n");
    }

    // One MuseScore run converts them all.
    std::vector<std::pair<QString, QString>> conversions;
    for (const QString& file : files)
        conversions.emplace_back(file, file + ".mscx");
    conversions.emplace_back(invalid, invalid + ".mscx");
    const ProgramRun run = RunMuseScoreJob(museScore, conversions, dir.path(), 120);
    ASSERT_TRUE(run.finished) << run.failure;
    const std::string& output = run.output;

    const std::string refused = ConversionOf(output, invalid);
    if (refused.find(kInvalidMark) == std::string::npos)
        GTEST_SKIP() << "this MuseScore does not validate what it imports:\n" << output;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::string conversion = ConversionOf(output, file);
        ASSERT_FALSE(conversion.empty()) << output;
        EXPECT_EQ(conversion.find(kInvalidMark), std::string::npos) << conversion;
        EXPECT_NE(conversion.find("success"), std::string::npos) << conversion;
    }
}

} // namespace
} // namespace qn::test
