// Edit > Convert MIDI to ENF: a MIDI file's notes, moved onto the grids of
// the "MIDI To ENF" dialog, become a new score document in the file's time
// signature; the score saves and reads back the same, and the MIDI
// document it came from is left as it was.
#include "AppTestSupport.h"
#include "DialogScript.h"
#include "SmfBytes.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/MidiScoreConversion.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Midi2ScoreDialog.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <memory>
#include <string>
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
        return made;
    }

    static CMidiScoreConversion::Options Sixteenths()
    {
        CMidiScoreConversion::Options options;
        options.startGrid = options.endGrid = 30;
        return options;
    }

    QTemporaryDir m_dir;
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
                                    PressButton(d, QDialogButtonBox::Ok);
                                }),
              IDOK);
    const CMidiScoreConversion::Options options = CMidiScoreConversion::OptionsOf(dialog);
    EXPECT_EQ(options.startGrid, 60);
    EXPECT_EQ(options.endGrid, 60) << "the duration grid follows the coarser start grid";
    EXPECT_TRUE(options.durations);
    EXPECT_EQ(options.measuresPerSystem, 2);
}

} // namespace
} // namespace qn::test
