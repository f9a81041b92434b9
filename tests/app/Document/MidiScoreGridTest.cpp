// Edit > Convert MIDI to ENF on a written file: the "MIDI To ENF" dialog
// opens on "1/16", or on the grid the file's notes lie on when that is a
// triplet grid or finer, and the score written with
// the values it opens with holds the file's note values, time signature,
// key and tempo.  What the user chooses in the dialog is what converts.
#include "../DialogScript.h"
#include "../SmfBytes.h"
#include "../score/MIDI/NotationWords.h"
#include "App/Document/MidiScoreConversion.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// Ticks a quarter of the files here, as LilyPond writes them: not the
// new score's own.
constexpr int kFileDivision = 384;
// A quarter at 60 a minute.
constexpr long kSixtyAMinute = 1000000;

class MidiScoreGridTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::unique_ptr<CQuillatone4Doc> OpenMidi(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("written.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto doc = std::make_unique<CQuillatone4Doc>();
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        EXPECT_TRUE(doc->OnOpenDocument(QFile::encodeName(path).constData()));
        return doc;
    }

    // The dialog as the command opens it, `choose` answering it before OK;
    // then the conversion of its values, as the command runs it.
    std::unique_ptr<CQuillatone4Doc> ConvertThroughTheDialog(CQuillatone4Doc& source,
                                                             const std::function<void(CDialog*)>& choose = {})
    {
        CMidi2ScoreDialog dialog(source.GetMidi());
        dialog.m_nSystemsPerPageCount = CMidiScoreConversion::kSystemsPerPageChoices;
        EXPECT_EQ(RunScriptedDialog(dialog,
                                    [&](CDialog* d) {
                                        if (choose)
                                            choose(d);
                                        PressButton(d, QDialogButtonBox::Ok);
                                    }),
                  IDOK);
        m_options = CMidiScoreConversion::OptionsOf(dialog);
        m_openedGrid = dialog.m_nNoteOnGrid;
        m_noQuantization = dialog.m_bNoQuantization != 0;
        std::unique_ptr<CQuillatone4Doc> made;
        CMidiScoreConversion conversion(source.GetMidi(), m_options);
        conversion.SetNewFileCommand([&] {
            made = std::make_unique<CQuillatone4Doc>();
            if (!made->OnNewDocument())
                made.reset();
        });
        const CQuillatone4Doc* result = conversion.Run();
        EXPECT_EQ(result, made.get());
        m_leftOut = conversion.LeftOutNotes();
        return made;
    }

    static CMeasure* MeasureOf(CQuillatone4Doc& doc, int measure)
    {
        CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetNoOssiaStaffRef(0);
        return staff != nullptr ? staff->GetMeasure(measure) : nullptr;
    }

    // Voice 0 of the measure with its beams: the value of every stem and
    // rest, "[" before the first stem of a beam and "]" after its last.
    static std::string BeamWords(const CMeasure* measure)
    {
        static const char* const kNames[] = {"?", "B", "w", "h", "q", "8", "16", "32", "64", "128"};
        std::ostringstream out;
        for (CVerticalEventChunk* event : measure->GetVerticalEvents()) {
            const CDurationChunk* chunk = event->GetVoiceChunk(0);
            if (chunk == nullptr)
                continue;
            if (out.tellp() > 0)
                out << ' ';
            const CBeamChunkData* beam = chunk->GetBeam();
            if (beam != nullptr && beam->GetFirstStem() == chunk)
                out << '[';
            if (chunk->GetType() != CStemChunk::kType)
                out << 'r';
            const int value = chunk->GetDuration();
            out << (value >= 1 && value <= 9 ? kNames[value] : "?") << std::string(chunk->GetNumDots(), '.');
            if (beam != nullptr && beam->GetLastStem() == chunk)
                out << ']';
        }
        return out.str();
    }

    QTemporaryDir m_dir;
    CMidiScoreConversion::Options m_options;
    std::vector<CMidiScoreConversion::LeftOut> m_leftOut;
    int m_openedGrid = -1;
    bool m_noQuantization = false;
};

// A song in 2/4 at 60 a minute in G major, of eighths and quarters.
TEST_F(MidiScoreGridTest, APlainSongKeepsItsEighthsQuartersTimeKeyAndTempo)
{
    const SmfTrack song{{{0, 192, 67},
                         {192, 192, 69},
                         {384, 384, 71},
                         {768, 384, 72},
                         {1152, 192, 71},
                         {1344, 192, 69},
                         {1536, 192, 67},
                         {1728, 192, 66},
                         {1920, 192, 64},
                         {2112, 192, 66},
                         {2304, 384, 67},
                         {2688, 384, 62}},
                        0};
    std::unique_ptr<CQuillatone4Doc> source =
        OpenMidi(SmfFile(2, 2, {song}, {{0, 1}}, 1, kFileDivision, kSixtyAMinute));
    ASSERT_NE(source->GetMidi(), nullptr);
    std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CMidi2ScoreDialog::GridOfNotes(source->GetMidi()), 4) << "the notes lie on 1/8";
    EXPECT_EQ(m_openedGrid, CMidi2ScoreDialog::kDefaultGrid) << "the dialog opens on 1/16";

    CScore* score = made->GetScore();
    ASSERT_EQ(score->GetPartCount(), 1);
    CSystemManager* manager = score->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfSystems(), 4u);
    const char* const words[] = {"8 8 q", "q 8 8", "8 8 8 8", "q q"};
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        ASSERT_NE(MeasureOf(*made, m), nullptr);
        EXPECT_EQ(NotationWords(MeasureOf(*made, m)), words[m]);
        ASSERT_NE(MeasureOf(*made, m)->GetKeySignature(), nullptr);
        EXPECT_EQ(MeasureOf(*made, m)->GetKeySignature()->GetMidiKey(), 1) << "G major";
    }
    const CTimeSignatureChunk* signature = manager->GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetNumerator(), 2);
    EXPECT_EQ(signature->GetDenominator(), 4);
    EXPECT_EQ(score->GetDefaultTempoBPM(), 60);
    EXPECT_EQ(score->GetPart(0)->GetNumberOfPages(), 1);
}

// The grid the notes of a file lie on, the grid the dialog opens on for
// them ("1/16" for the notes it holds), and the first measure the
// conversion then writes (not checked when empty).
TEST_F(MidiScoreGridTest, TheDialogOpensOnTheGridTheNotesLieOn)
{
    const std::vector<PlayedNote> sixteenthTriplets = {{0, 64, 60},   {64, 64, 62},  {128, 64, 64},
                                                       {192, 64, 65}, {256, 64, 67}, {320, 64, 69},
                                                       {384, 384, 71}};
    std::vector<PlayedNote> thirtySeconds;
    for (int i = 0; i < 8; ++i)
        thirtySeconds.push_back({48L * i, 48, 60 + i});
    thirtySeconds.push_back({384, 384, 72});
    std::vector<PlayedNote> sixtyFourths;
    for (int i = 0; i < 16; ++i)
        sixtyFourths.push_back({24L * i, 24, 60 + i});
    sixtyFourths.push_back({384, 384, 79});
    const struct
    {
        const char* name;
        int numerator;
        std::vector<PlayedNote> notes;
        int grid;
        int opens;
        std::string first;
        int division = kFileDivision;
    } cases[] = {
        {"quarters and halves", 4, {{0, 384, 67}, {384, 384, 69}, {768, 768, 71}}, 3, 6, "q q h"},
        {"eighths and quarters", 2, {{0, 192, 67}, {192, 192, 69}, {384, 384, 71}}, 4, 6, "8 8 q"},
        {"a dotted eighth and a sixteenth", 2, {{0, 288, 67}, {288, 96, 69}, {384, 384, 71}}, 6, 6, "8. 16 q"},
        {"sixteenths",
         2,
         {{0, 96, 60}, {96, 96, 62}, {192, 96, 64}, {288, 96, 65}, {384, 192, 67}, {576, 192, 69}},
         6,
         6,
         "16 16 16 16 8 8"},
        {"eighth triplets and eighths",
         2,
         {{0, 128, 60}, {128, 128, 62}, {256, 128, 64}, {384, 192, 65}, {576, 192, 67}},
         5,
         5,
         "8 3:2 8 3:2 8 3:2 8 8"},
        {"sixteenth triplets", 2, sixteenthTriplets, 7, 7, "16 3:2 16 3:2 16 3:2 16 3:2 16 3:2 16 3:2 q"},
        {"thirty-seconds", 2, thirtySeconds, 8, 8, "32 32 32 32 32 32 32 32 q"},
        {"sixty-fourths, finer than every grid", 2, sixtyFourths, CMidi2ScoreDialog::kNoGrid,
         CMidi2ScoreDialog::kNoGrid, "64 64 64 64 64 64 64 64 64 64 64 64 64 64 64 64 q"},
        {"a note of two quarters and a half, tied in plain values",
         4,
         {{0, 192, 60}, {192, 960, 62}, {1152, 384, 64}},
         4,
         6,
         "8 8~ h q"},
        {"played at 120 ticks a quarter, on no grid",
         2,
         {{2, 118, 60}, {121, 117, 64}, {240, 120, 67}, {362, 118, 72}, {480, 240, 65}, {718, 242, 60}},
         CMidi2ScoreDialog::kDefaultGrid,
         CMidi2ScoreDialog::kDefaultGrid,
         "",
         120},
        {"played, on no grid",
         2,
         {{5, 185, 67}, {187, 200, 69}, {395, 371, 71}, {771, 190, 72}, {957, 203, 71}, {1163, 370, 69}},
         CMidi2ScoreDialog::kDefaultGrid,
         CMidi2ScoreDialog::kDefaultGrid,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source =
            OpenMidi(SmfFile(c.numerator, 2, {SmfTrack{c.notes, 0}}, {}, 1, c.division, kSixtyAMinute));
        ASSERT_NE(source->GetMidi(), nullptr);
        EXPECT_EQ(CMidi2ScoreDialog::GridOfNotes(source->GetMidi()), c.grid);
        std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(CMidi2ScoreDialog::OpeningGrid(source->GetMidi()), c.opens);
        EXPECT_EQ(m_openedGrid, c.opens);
        EXPECT_EQ(m_noQuantization, c.grid == CMidi2ScoreDialog::kNoGrid) << "\"None\" stands for finer notes";
        if (!c.first.empty())
            EXPECT_EQ(NotationWords(MeasureOf(*made, 0)), c.first);
    }
}

// The grid the user chooses converts, the found one aside: triplets taken
// on the sixteenths' grid are sixteenths.
TEST_F(MidiScoreGridTest, TheGridTheUserChoosesIsTheOneThatConverts)
{
    const SmfTrack triplets{{{0, 128, 60}, {128, 128, 62}, {256, 128, 64}, {384, 384, 65}}, 0};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(2, 2, {triplets}, {}, 1, kFileDivision));
    std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source, [](CDialog* d) {
        FormChild<QComboBox>(d, "comboBox1")->setCurrentIndex(6);  // "1/16"
        FormChild<QComboBox>(d, "comboBox2")->setCurrentIndex(6);
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_options.startGrid, kFileDivision / 4);
    EXPECT_EQ(m_options.endGrid, kFileDivision / 4);
    EXPECT_FALSE(m_options.tuplets);
    const std::string words = NotationWords(MeasureOf(*made, 0));
    EXPECT_EQ(words.find("3:2"), std::string::npos) << words;

    // "None" cleared again gives the grid the dialog opened on.
    std::unique_ptr<CQuillatone4Doc> again = ConvertThroughTheDialog(*source, [](CDialog* d) {
        FormChild<QCheckBox>(d, "checkBox1")->click();
        FormChild<QCheckBox>(d, "checkBox1")->click();
    });
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_openedGrid, 5) << "1/8 Triplet";
    EXPECT_TRUE(m_options.tuplets);
}

// Eighths and shorter come out beamed in the groups of their metre, as an
// engraver beams them: dotted beats in compound time, beats or half bars in
// simple time; a rest or a longer value breaks a beam.
TEST_F(MidiScoreGridTest, EighthsAndShorterAreBeamedByTheMetre)
{
    const auto run = [](long from, long each, int count) {
        std::vector<PlayedNote> notes;
        for (int i = 0; i < count; ++i)
            notes.push_back({from + each * i, each, 60 + i % 12});
        return notes;
    };
    const auto join = [](std::vector<PlayedNote> a, const std::vector<PlayedNote>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct
    {
        const char* name;
        int numerator;
        int denominatorPower;
        std::vector<PlayedNote> notes;
        const char* beams;
    } cases[] = {
        {"6/8 eighths", 6, 3, run(0, 192, 6), "[8 8 8] [8 8 8]"},
        {"6/8 a quarter and four eighths", 6, 3, join({{0, 384, 60}}, run(384, 192, 4)), "q 8 [8 8 8]"},
        {"6/8 sixteenths and eighths", 6, 3, join(run(0, 96, 6), run(576, 192, 3)), "[16 16 16 16 16 16] [8 8 8]"},
        {"9/8 eighths", 9, 3, run(0, 192, 9), "[8 8 8] [8 8 8] [8 8 8]"},
        {"3/8 eighths", 3, 3, run(0, 192, 3), "[8 8 8]"},
        {"2/4 eighths", 2, 2, run(0, 192, 4), "[8 8] [8 8]"},
        {"2/4 sixteenths and eighths", 2, 2, join(run(0, 96, 4), run(384, 192, 2)), "[16 16 16 16] [8 8]"},
        {"2/4 a rest breaks the beat", 2, 2, join({{0, 192, 60}}, run(384, 192, 2)), "8 r8 [8 8]"},
        {"3/4 eighths", 3, 2, run(0, 192, 6), "[8 8] [8 8] [8 8]"},
        {"4/4 eighths by half bars", 4, 2, run(0, 192, 8), "[8 8 8 8] [8 8 8 8]"},
        {"4/4 sixteenths by beats", 4, 2, join(run(0, 96, 8), {{768, 768, 72}}), "[16 16 16 16] [16 16 16 16] h"},
        {"4/4 a quarter breaks the half bar", 4, 2,
         join(join(run(0, 192, 2), {{384, 384, 62}}), join(run(768, 192, 2), {{1152, 384, 65}})),
         "[8 8] q [8 8] q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlayedNote> notes = c.notes;
        std::unique_ptr<CQuillatone4Doc> source =
            OpenMidi(SmfFile(c.numerator, c.denominatorPower, {SmfTrack{notes, 0}}, {}, 1, kFileDivision));
        ASSERT_NE(source->GetMidi(), nullptr);
        std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(MeasureOf(*made, 0), nullptr);
        EXPECT_EQ(BeamWords(MeasureOf(*made, 0)), c.beams);
    }
}

// Tuplets are read by where their notes start: the notes of a chord are
// one member, a place no note starts on is a rest, also at the beginning,
// and notes shortened in playing (staccato) keep their written value.
TEST_F(MidiScoreGridTest, TupletsAreReadByTheirPlaces)
{
    const auto chords = [](std::vector<long> starts, long length) {
        std::vector<PlayedNote> notes;
        for (const long start : starts)
            for (const int pitch : {60, 64, 67})
                notes.push_back({start, length, pitch});
        return notes;
    };
    const auto join = [](std::vector<PlayedNote> a, const std::vector<PlayedNote>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct
    {
        const char* name;
        std::vector<PlayedNote> notes;
        const char* words;  // (rests do not show their tuplet)
        int members;        // notes and rests in tuplets
    } cases[] = {
        {"a triplet of chords", join(chords({0, 128, 256}, 128), {{384, 384, 72}}),
         "8(3) 3:2 8(3) 3:2 8(3) 3:2 q", 3},
        {"a triplet beginning with a rest", join({{128, 128, 62}, {256, 128, 64}}, {{384, 384, 72}}),
         "r8 8 3:2 8 3:2 q", 3},
        {"a triplet with a rest inside", join({{0, 128, 62}, {256, 128, 64}}, {{384, 384, 72}}),
         "8 3:2 r8 8 3:2 q", 3},
        {"staccato sixteenth triplets of chords after a rest",
         join(chords({64, 128, 192, 256, 320}, 32), {{384, 384, 72}}),
         "r16 16(3) 3:2 16(3) 3:2 16(3) 3:2 16(3) 3:2 16(3) 3:2 q", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> source =
            OpenMidi(SmfFile(2, 2, {SmfTrack{c.notes, 0}}, {}, 1, kFileDivision));
        ASSERT_NE(source->GetMidi(), nullptr);
        std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(m_leftOut.empty());
        EXPECT_EQ(NotationWords(MeasureOf(*made, 0)), c.words);
        int members = 0;
        for (CVerticalEventChunk* event : MeasureOf(*made, 0)->GetVerticalEvents())
            if (const CDurationChunk* chunk = event->GetVoiceChunk(0); chunk != nullptr && chunk->GetTupletCount() > 0)
                ++members;
        EXPECT_EQ(members, c.members);
    }
}

// A note the notation refuses costs that note, not the new score: the
// rest is written and the user learns the measure it was left out of.
TEST_F(MidiScoreGridTest, ARefusedNoteIsLeftOutAndTheRestIsWritten)
{
    const SmfTrack song{{{0, 384, 60}, {384, 384, 62}, {768, 384, 64}, {1152, 384, 65}, {1536, 768, 67}}, 0};
    std::unique_ptr<CQuillatone4Doc> source = OpenMidi(SmfFile(2, 2, {song}, {}, 1, kFileDivision));
    CMidi2Score::RefuseNoteInsertionForTests(2);  // the third note, in the second measure
    std::unique_ptr<CQuillatone4Doc> made = ConvertThroughTheDialog(*source);
    CMidi2Score::RefuseNoteInsertionForTests(-1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NotationWords(MeasureOf(*made, 0)), "q q");
    EXPECT_EQ(NotationWords(MeasureOf(*made, 1)), "rq q");
    EXPECT_EQ(NotationWords(MeasureOf(*made, 2)), "h");
    ASSERT_EQ(m_leftOut.size(), 1u);
    EXPECT_EQ(m_leftOut[0].part, 1);
    EXPECT_EQ(m_leftOut[0].staff, 1);
    EXPECT_EQ(m_leftOut[0].measure, 2);
    EXPECT_TRUE(CMidiScoreConversion::LeftOutMessage(m_leftOut).contains(QStringLiteral("measure 2")));
    EXPECT_TRUE(CMidiScoreConversion::LeftOutMessage({}).isEmpty());
}

} // namespace
} // namespace qn::test
