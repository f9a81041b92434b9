// Notes entered by clicks with the palettes' note tools, exported to
// MusicXML and read by MuseScore 3: MuseScore reads the same notes, by
// staff, measure, onset and pitch, as the score holds, and those are the
// notes that were clicked.
#include "MusicXmlNoteReader.h"
#include "OtherPrograms.h"
#include "ScoreNotes.h"

#include "../../score/Chunks/ChunkTestSupport.h"
#include "../../score/Drawing/ScoreDCTestSupport.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kHalfNote = 16402;
constexpr unsigned kQuarterNote = 16403;
constexpr unsigned kEighthNote = 16404;

// One click: the tool, the measure, how far into it, the staff step above
// the bottom line, and the MIDI key that step is in the treble clef.
struct Click
{
    unsigned tool;
    int measure;
    double fraction;
    int step;
    int key;
};

// The laid-out staff of page 1 that shows the measure, and the measure's
// left edge on it (layout units); null when no line of the first page
// shows it.
CENFStaff* LineOf(CPart& part, const CMeasure* measure, int& left)
{
    CENFPage* page = part.GetPage(0);
    for (int line = 0; page != nullptr && line < page->GetNumOfSystems(); ++line) {
        CENFStaff* staff = page->GetENFSystem(line)->GetStaff(0);
        left = staff->GetOriginX();
        for (CMeasure* each = staff->GetNextMeasure(nullptr); each != nullptr; each = staff->GetNextMeasure(each)) {
            if (each == measure)
                return staff;
            left += each->GetCurrentWidth();
        }
    }
    return nullptr;
}

TEST(EnteredNotesReadByMuseScore, NotesClickedInAreTheNotesMuseScoreReads)
{
    const QString museScore = FindMuseScore();
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";

    // Three empty measures of 4/4 in the treble clef.
    ChunkScore s(3);
    s.AddClef(s.measure(0), 0, kClefTreble);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID())->Set(4, 4, true);
    s.LayOutAtFavouriteWidth();

    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Reset();
    palettes->Flags(0xFFFFFFFF, CEMFPalettes::kModeInsert);
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);

    // A scale up from E4 in quarters, a half note and two quarters, then
    // eighths down and a half note; each click on an empty place of its
    // measure, left to right.
    const std::vector<Click> clicks = {
        {kQuarterNote, 0, 0.25, 0, 64}, {kQuarterNote, 0, 0.45, 1, 65}, {kQuarterNote, 0, 0.65, 2, 67},
        {kQuarterNote, 0, 0.85, 3, 69}, {kHalfNote, 1, 0.3, 4, 71},     {kQuarterNote, 1, 0.6, 5, 72},
        {kQuarterNote, 1, 0.8, 6, 74},  {kEighthNote, 2, 0.2, 8, 77},   {kEighthNote, 2, 0.32, 7, 76},
        {kEighthNote, 2, 0.44, 6, 74},  {kEighthNote, 2, 0.56, 5, 72},  {kHalfNote, 2, 0.75, 4, 71},
    };
    for (const Click& click : clicks) {
        palettes->UncheckAll(1);
        palettes->SetCommandState(click.tool,
                                  CEMFPalettes::kTool | CEMFPalettes::kChecked | CEMFPalettes::kEnabled);
        // The pages laid out and painted, as the view shows them before
        // the mouse comes.
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
        int left = 0;
        CMeasure* measure = s.measure(click.measure);
        CENFStaff* line = LineOf(s.part(), measure, left);
        ASSERT_NE(line, nullptr) << "measure " << click.measure << " is not on the first page";
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        const int x = left + static_cast<int>(measure->GetCurrentWidth() * click.fraction);
        const int y = dc.GetScaledPosForPitch((0x8000 + click.step) | CScoreDC::kSelectorOwn);
        CPointEx point(CPoint(x, y), CPoint(x, y));
        context.FindActivePage(point);
        context.FindActiveOnPage(point, false, 0);
        context.InsertButtonClick(point, true);
    }
    palettes->Reset();
    palettes->Flags(~0U, 0);

    // The score holds the clicked notes, one after the other in time.
    const std::vector<ScoreNote> ours = NotesOf(s.score());
    ASSERT_EQ(ours.size(), clicks.size());
    std::vector<int> keys;
    for (const ScoreNote& note : ours)
        keys.push_back(note.pitch);
    std::vector<int> clicked;
    for (const Click& click : clicks)
        clicked.push_back(click.key);
    EXPECT_EQ(keys, clicked);
    const std::vector<std::string> onsets = {"0", "1", "2", "3", "0", "2", "3", "0", "1/2", "1", "3/2", "2"};
    for (std::size_t i = 0; i < ours.size() && i < onsets.size(); ++i)
        EXPECT_EQ(ours[i].onset.ToString(), onsets[i]) << "note " << i << ": " << ours[i].ToString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString exported = folder.filePath("entered.xml");
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(exported).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QString read = folder.filePath("entered-musescore.musicxml");
    const ProgramRun run = RunMuseScoreJob(museScore, {{exported, read}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(ReadMusicXmlNotesFromFile(read, reading, error)) << error;
    const std::vector<std::string> differences =
        CompareNotes(ours, reading.notes, kNoteStaff | kNoteMeasure | kNoteOnset | kNotePitch);
    EXPECT_EQ(reading.notes.size(), ours.size());
    EXPECT_TRUE(differences.empty()) << differences.front();
}

} // namespace
} // namespace qn::test
