// The work the MIDI twin does when a long score opens and closes, counted
// by its parts' recalculators: the open sets each measure up once, a score
// being destroyed recalculates nothing, and the twin an open builds plays
// as a fresh conversion of the score saved and loaded again does; the
// lookups of the last event of a kind find what a walk over every event
// of the track finds.
#include "../../../bench/ImportedPiece.h"
#include "../../../bench/PartBenchSupport.h"
#include "../../io/MusicXML/MusicXMLSuiteSupport.h"
#include "../../support/GeneratedMusicXML.h"
#include "../Structure/StructureTestSupport.h"
#include "MidiTestSupport.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiTempo.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Score.h"
#include "Undo/EditExtent.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/MeasureSetupDeferral.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace qn::test {
namespace {

// The measures all the model's parts have set up again so far.
long MeasureRecalculations(const CMidi& midi)
{
    long count = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        if (const CMidiRecalculator* recalculator = midi.GetPart(p)->GetRecalculator())
            count += recalculator->GetMeasureRecalculations();
    return count;
}

// The measures of all the model's tracks.
long MeasureCount(const CMidi& midi)
{
    long count = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); m != nullptr;
                 m = m->GetNextMeasure())
                ++count;
    return count;
}

// The open sets each measure of the twin up once, however many notes and
// symbols it holds (one measure of many notes, long scores); converted
// note by note, each note set its whole measure up again.
TEST(TwinWork, TheOpenSetsEachMeasureUpOnce)
{
    struct Case
    {
        const char* name;
        std::string xml;
    };
    const std::vector<Case> cases = {
        {"one measure of 200 notes", LongMeasure(200, true)},
        {"one measure of 400 notes", LongMeasure(400, true)},
        {"400 notes piled past a 4/4 measure's end", LongMeasure(400, false)},
        {"a piano piece of 12 measures", PianoPiece(12)},
        {"a piano piece of 24 measures", PianoPiece(24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedText(c.xml);
        ASSERT_NE(doc, nullptr);
        const CMidi& midi = ConvertAsOpened(*doc);
        EXPECT_GT(MeasureRecalculations(midi), 0);
        EXPECT_LE(MeasureRecalculations(midi), MeasureCount(midi));
    }
}

class TwinWorkTest : public ::testing::TestWithParam<int>
{
};

// The open of a score file as the program opens it: the twin is converted
// from the loaded score and each of its measures set up once (the whole
// twin was set up a second time after the conversion), and it plays as a
// fresh conversion of the score does.
TEST(TwinWork, TheOpenOfAScoreFileSetsEachMeasureUpOnce)
{
    for (const int measures : {12, 24}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> piece = bench::ImportedPiece(measures);
        ASSERT_NE(piece, nullptr);
        const std::vector<char> bytes = SaveBytes(*piece->GetScore());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("piece.enf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        }
        const CSyncProgressScope sync;
        CQuillatone4Doc doc;
        ASSERT_NE(doc.OnOpenDocument(QFile::encodeName(path).constData()), 0);
        ASSERT_NE(doc.GetMidi(), nullptr);
        const CMidi& midi = *doc.GetMidi();
        EXPECT_GT(MeasureRecalculations(midi), 0);
        EXPECT_LE(MeasureRecalculations(midi), MeasureCount(midi));
        const std::vector<unsigned char> played = CMidiFileWriter(doc.GetMidi()).WriteToMemory(0);
        CQuillatone4Doc loaded;
        ASSERT_TRUE(LoadScore(loaded, bytes).loaded);
        CMidi& fresh = ConvertAsOpened(loaded);
        EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(0) == played);
    }
}

// A score file opened as the program opens it and closed: the departures of
// its slurs, notes and other symbols mark no twin measure for a
// recalculation that never comes (the twin goes right after the score).
TEST(TwinWork, TheCloseOfAnOpenedScoreFileMarksNoTwinMeasure)
{
    for (const int measures : {12, 24}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> piece = bench::ImportedPiece(measures);
        ASSERT_NE(piece, nullptr);
        const std::vector<char> bytes = SaveBytes(*piece->GetScore());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("piece.enf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        }
        const CSyncProgressScope sync;
        auto doc = std::make_unique<CQuillatone4Doc>();
        ASSERT_NE(doc->OnOpenDocument(QFile::encodeName(path).constData()), 0);
        ASSERT_NE(doc->GetMidi(), nullptr);
        const long marked = CMidiRecalculator::GetMarksTaken();
        doc.reset();
        EXPECT_EQ(CMidiRecalculator::GetMarksTaken() - marked, 0);
    }
}

// A twin that goes as a whole lets go of each measure's events at once:
// no event (a note's end, the end of track, a signature) is searched for in
// its list on the way out, however long the piece; each measure's list was
// searched for every note's end before.
TEST(TwinWork, AGoingTwinSearchesNoMeasureForItsEvents)
{
    for (const int measures : {12, 24}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        ASSERT_GT(midi.GetNumParts(), 0);
        const long searched = CMidiMeasure::GetEventSearches();
        doc.reset();
        EXPECT_EQ(CMidiMeasure::GetEventSearches() - searched, 0);
    }
}

// The twin of an imported piece: a note holds the record of its rare
// links exactly while it is in a tie chain or an added-note chain or has
// written notes; most of the piece's notes hold none (most are in a
// dynamics group, some are tied over a barline).
TEST(TwinWork, OnlyTheNotesThatUseThemHoldRareLinks)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(12);
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    int notes = 0;
    int holding = 0;
    int grouped = 0;
    int tied = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetNumTracks(); ++t)
            for (CMidiMeasure* m = midi.GetPart(p)->GetTrack(t)->GetFirstMeasure(); m != nullptr;
                 m = m->GetNextMeasure())
                for (CMidiTrackEvent* event : m->GetEvents()) {
                    const auto* note = dynamic_cast<const CMidiNote*>(event);
                    if (note == nullptr)
                        continue;
                    ++notes;
                    holding += note->HoldsRareLinks() ? 1 : 0;
                    const bool inTie = note->GetPrevTiedNote() != nullptr || note->GetNextTiedNote() != nullptr;
                    const bool uses = inTie || note->GetPrevAddedNote() != nullptr ||
                                      note->GetNextAddedNote() != nullptr || note->GetFirstWrittenNote() != nullptr ||
                                      note->GetLastWrittenNote() != nullptr;
                    grouped += note->HasNoteGroups() ? 1 : 0;
                    tied += inTie ? 1 : 0;
                    EXPECT_EQ(note->HoldsRareLinks(), uses) << note->GetID();
                }
    EXPECT_GT(notes, 100);
    EXPECT_LT(holding * 2, notes);
    EXPECT_GT(grouped * 2, notes) << "the groups stay out of the record";
    EXPECT_GT(tied, 0);
}

// Without the twin unlinked first, each system's signature let go on the
// way out recalculated every measure still there.
TEST_P(TwinWorkTest, ADestroyedScoreRecalculatesNothingInItsTwin)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(GetParam());
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    const long opened = MeasureRecalculations(midi);
    EXPECT_GT(opened, 0);
    doc->SetScore(nullptr);
    EXPECT_EQ(MeasureRecalculations(midi), opened);
    EXPECT_EQ(midi.GetCorrespondingScore(), nullptr);
    for (int p = 0; p < midi.GetNumParts(); ++p)
        EXPECT_EQ(midi.GetPart(p)->GetCorrespondingScoreObject(), nullptr);
}

// The twin the open built writes the same files (played and notated) as
// a fresh conversion of the score saved and loaded again.
void ExpectPlaysAsAFreshConversion(CQuillatone4Doc& doc)
{
    CMidi& midi = ConvertAsOpened(doc);
    const std::vector<unsigned char> opened = CMidiFileWriter(&midi).WriteToMemory(0);
    const std::vector<unsigned char> shown = CMidiFileWriter(&midi).WriteToMemory(1);
    ASSERT_FALSE(opened.empty());
    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, SaveBytes(*doc.GetScore())).loaded);
    CMidi& fresh = ConvertAsOpened(loaded);
    ASSERT_EQ(fresh.GetNumParts(), midi.GetNumParts());
    EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(0) == opened);
    EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(1) == shown);
}

// Voices reordered from the first measure on, as an entered note has them
// reordered: the twin sets up as many measures however long the staff goes
// on after it (each measure of the chain once set it up again).
TEST(TwinWork, AReorderDownTheStaffSetsUpTheSameMeasuresHoweverLongTheStaff)
{
    std::vector<long> work;
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        CStaff* staff = doc->GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        const long before = MeasureRecalculations(midi);
        staff->GetMeasure(0)->ReorderVoices(&doc->GetScoreOperator(), false, false);
        work.push_back(MeasureRecalculations(midi) - before);
    }
    EXPECT_GT(work[0], 0);
    EXPECT_EQ(work[1], work[0]);
}

// A note entered as a click enters it (a stem in a free voice of the first
// event, through the score context) on piano pieces of two lengths, whose
// slurs, ties, beams and hairpins run through the whole staff: the
// spanning symbols checked and the twin's measures set up are the same on
// both.  Every spanning symbol of the staff was checked before, each beam
// laid out again and each slur's notes given to its twin again, which set
// up every measure of the twin.
TEST(TwinWork, ANoteEnteredChecksTheSameSymbolsAndMeasuresHoweverLongTheScore)
{
    std::vector<long> checked;
    std::vector<long> setUp;
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        CScore* score = doc->GetScore();
        score->RearrangePages(nullptr);
        CScoreContext context(score, &doc->GetScoreOperator(), nullptr);
        context.SetZoom(100.0);
        context.Validate_Correct();
        CStaff* staff = score->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        const std::vector<CVerticalEventChunk*> events = staff->GetMeasure(0)->GetVerticalEvents();
        ASSERT_FALSE(events.empty());
        const unsigned steps = doc->GetUndoManager().GetUndoStackLength();
        const long checkedBefore = CStaff::GetLongSymbolsChecked();
        const long setUpBefore = MeasureRecalculations(midi);
        context.InsertStem(events.front(), kQuarter, 0x88002, 0, false, false);
        ASSERT_EQ(doc->GetUndoManager().GetUndoStackLength(), steps + 1) << "no note entered";
        checked.push_back(CStaff::GetLongSymbolsChecked() - checkedBefore);
        setUp.push_back(MeasureRecalculations(midi) - setUpBefore);
    }
    EXPECT_GT(checked[0], 0);
    EXPECT_EQ(checked[1], checked[0]);
    EXPECT_GT(setUp[0], 0);
    EXPECT_EQ(setUp[1], setUp[0]);
}

// The same click, twice with its undo between, on piano pieces of two
// lengths: the spanning symbols the checks and the re-associations read
// (each one they ask the span of, and each one the staff's index by system
// files) are the same on both for the second click and its undo.  Both
// walks read every symbol of the staff on every click.
TEST(TwinWork, ANoteEnteredReadsTheSameSpanningSymbolsHoweverLongTheScore)
{
    std::vector<long> entered;
    std::vector<long> undone;
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        ConvertAsOpened(*doc);
        CScore* score = doc->GetScore();
        score->RearrangePages(nullptr);
        CScoreContext context(score, &doc->GetScoreOperator(), nullptr);
        context.SetZoom(100.0);
        context.Validate_Correct();
        CStaff* staff = score->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        const auto read = [] { return CStaff::GetLongSymbolsVisited() + CLongSpanIndex::GetSymbolsFiled(); };
        for (int click = 0; click < 2; ++click) {
            const std::vector<CVerticalEventChunk*> events = staff->GetMeasure(0)->GetVerticalEvents();
            ASSERT_FALSE(events.empty());
            const unsigned steps = doc->GetUndoManager().GetUndoStackLength();
            const long before = read();
            context.InsertStem(events.front(), kQuarter, 0x88002, 0, false, false);
            ASSERT_EQ(doc->GetUndoManager().GetUndoStackLength(), steps + 1) << "no note entered";
            const long afterEntry = read();
            ASSERT_TRUE(doc->GetUndoManager().Undo());
            context.Validate_Correct();
            if (click == 1) {
                entered.push_back(afterEntry - before);
                undone.push_back(read() - afterEntry);
            }
        }
    }
    EXPECT_GT(entered[0], 0);
    EXPECT_EQ(entered[1], entered[0]);
    EXPECT_EQ(undone[1], undone[0]);
}

// Empty systems added at the end of a score take the time signature before
// them; the twin sets up the new measures and those of the system before
// them, however long the score before them.  Each system's signature set
// up the whole score again, so adding systems to a long score took the
// square of its length.
TEST(TwinWork, SystemsAddedAtTheEndSetUpTheSameMeasuresHoweverLongTheScore)
{
    std::vector<long> work;
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        CSystemManager* systems = doc->GetScore()->GetPart(0)->GetSystemManager();
        const unsigned long count = systems->GetNumOfSystems();
        const int width = systems->GetSystemRef(count - 1)->GetFavouriteWidth();
        const long before = MeasureRecalculations(midi);
        ASSERT_NE(systems->InsertNewSystems(count, 8, width, kBarlineSingle), nullptr);
        ASSERT_EQ(systems->GetNumOfSystems(), count + 8);
        work.push_back(MeasureRecalculations(midi) - before);
    }
    EXPECT_GT(work[0], 0);
    EXPECT_EQ(work[1], work[0]);
}

// A new metre for the whole score, through the operator as the time
// signature dialog sets it: every measure of the twin is set up once, not
// once for each system the signature holds, and the twin plays as a fresh
// conversion of the changed score.
TEST(TwinWork, ANewMetreForTheWholeScoreSetsEachMeasureUpOnce)
{
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        CSystemManager* systems = doc->GetScore()->GetPart(0)->GetSystemManager();
        CTimeSignatureChunk* signature = systems->GetSystemRef(0)->GetTimeSignature();
        ASSERT_NE(signature, nullptr);
        const long before = MeasureRecalculations(midi);
        CScoreOperator& op = doc->GetScoreOperator();
        op.BeginOperation(0);
        signature->SetNumDenom(&op, 3, 4, false);
        op.FinishOperation();
        EXPECT_LE(MeasureRecalculations(midi) - before, 2 * MeasureCount(midi));
        const std::vector<unsigned char> played = CMidiFileWriter(&midi).WriteToMemory(0);
        const std::vector<unsigned char> shown = CMidiFileWriter(&midi).WriteToMemory(1);
        CMidi& fresh = ConvertAsOpened(*doc);
        EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(0) == played);
        EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(1) == shown);
    }
}

// Every event of the part's tracks selected, as Select All leaves them.
void SelectEveryEvent(CMidiPart& part)
{
    for (int t = 0; t < part.GetNumTracks(); ++t)
        for (CMidiMeasure* m = part.GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                event->Select();
}

// The undo of the velocity and duration dialog's step over a whole part,
// its notation written again: the notation's atoms each asked for their
// measure again, so that the undo set a measure up once per note; now
// every measure is set up about once, however long the part, and the undo
// gives the score and the played file back.
TEST(TwinWork, TheUndoOfAPartWrittenBackSetsEachMeasureUpAboutOnce)
{
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::BuildChordPiece(measures, 4, 3);
        CMidi& midi = *doc->GetMidi();
        CMidiPart* part = midi.GetPart(0);
        SelectEveryEvent(*part);
        const std::vector<char> saved = SaveBytes(*doc->GetScore());
        const std::vector<unsigned char> played = CMidiFileWriter(&midi).WriteToMemory(0);
        CScoreOperator& op = doc->GetScoreOperator();
        op.BeginOperation(44200);
        ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5));
        ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
        op.FinishOperation();
        ASSERT_FALSE(CMidiFileWriter(&midi).WriteToMemory(0) == played);
        const long before = MeasureRecalculations(midi);
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        EXPECT_LE(MeasureRecalculations(midi) - before, 2 * MeasureCount(midi));
        EXPECT_TRUE(SaveBytes(*doc->GetScore()) == saved);
        EXPECT_TRUE(CMidiFileWriter(&midi).WriteToMemory(0) == played);
    }
}

// The files of the document: the score's save and both MIDI files.
struct TwinFiles
{
    std::vector<char> score;
    std::vector<unsigned char> played;
    std::vector<unsigned char> shown;
    bool operator==(const TwinFiles& other) const
    {
        return score == other.score && played == other.played && shown == other.shown;
    }
};

TwinFiles TwinFilesOf(CQuillatone4Doc& doc)
{
    return {SaveBytes(*doc.GetScore()), CMidiFileWriter(doc.GetMidi()).WriteToMemory(0),
            CMidiFileWriter(doc.GetMidi()).WriteToMemory(1)};
}

// The undo of a slur deleted on piano pieces of two lengths, whose slurs
// run through the whole staff: the slur's legato value given back has the
// measures of its notes played again, the same on both (every measure of
// the staff before), and the files come back as they were.
TEST(TwinWork, TheUndoOfASlurDeletedSetsUpTheSameMeasuresHoweverLongTheScore)
{
    std::vector<long> work;
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
        ASSERT_NE(doc, nullptr);
        CMidi& midi = ConvertAsOpened(*doc);
        CStaff* staff = doc->GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        CLongChunkData* slur = nullptr;
        for (CLongChunkData* data : staff->GetLongChunks())
            if (slur == nullptr && data->GetType() == CSlurChunkData::kType)
                slur = data;
        ASSERT_NE(slur, nullptr);
        const TwinFiles before = TwinFilesOf(*doc);
        CScoreOperator& op = doc->GetScoreOperator();
        op.BeginOperation(CLongChunkData::kCaptionDeleteSymbol);
        ASSERT_TRUE(slur->Remove(&op, nullptr));
        op.FinishOperation();
        const long set = MeasureRecalculations(midi);
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        work.push_back(MeasureRecalculations(midi) - set);
        EXPECT_TRUE(TwinFilesOf(*doc) == before);
    }
    EXPECT_GT(work[0], 0);
    EXPECT_EQ(work[1], work[0]);
}

// The undo and redo of a beam deleted, and of a tuplet, an octave line, a
// pedal and a tempo line made over the first measure's stems, on piano
// pieces of two lengths (the first page full on both), laid out as the
// score view lays out after a step:
// the same MIDI measures are set up again on both (every measure of the
// score before, when every system was timed again), and the files come
// back as they were before and after the edit.
// An edit of the first staff's second measure, given the logical places
// of its first and last events.
struct TwinEditCase
{
    const char* name;
    std::function<bool(CScoreOperator&, CStaff&, CMeasure&, int, int)> edit;
    // Whether the undo and redo set up as many MIDI measures on both
    // lengths (else the files alone are compared).
    bool sameWork = true;
    // Made first in an action of its own (no step of the history), on the
    // same measure.
    std::function<void(CScoreOperator&, CMeasure&)> beforehand = {};
};
void ExpectTheSameTwinWorkHoweverLongTheScore(const std::vector<TwinEditCase>& cases);

TEST(TwinWork, TheUndoOfASpanningSymbolSetsUpTheSameMeasuresHoweverLongTheScore)
{
    const std::vector<TwinEditCase> cases = {
        {"a beam deleted",
         [](CScoreOperator& op, CStaff& staff, CMeasure&, int, int) {
             for (CLongChunkData* data : staff.GetLongChunks())
                 if (data->GetType() == CBeamChunkData::kType)
                     return data->Remove(&op, nullptr);
             return false;
         }},
        {"a tuplet",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int first, int last) {
             return CTupletChunkData::Create(&op, &measure, first, &measure, last) != nullptr;
         }},
        {"an octave line",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int first, int last) {
             return CAll8ChunkData::Create(&op, &measure, first, &measure, last, CAll8ChunkData::kAlta) != nullptr;
         }},
        {"a pedal",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int first, int last) {
             return CLongPedalChunkData::CreateLongPedal(&op, CLongPedalChunkData::kKindLine, &measure, first,
                                                         &measure, last) != nullptr;
         }},
        {"a tempo line",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int first, int last) {
             return CAccelerandoChunkData::Create(&op, &measure, first, &measure, last,
                                                  CAccelerandoChunkData::kRitardando) != nullptr;
         }},
    };
    ExpectTheSameTwinWorkHoweverLongTheScore(cases);
}

// The undo and redo of a key made or changed and of a clef made inside a
// measure, each three measures before another of its kind, laid out as the
// view lays out after a step, lay out the systems they changed only, and
// give the files back as they were before and after the edit; the key's
// set up the same MIDI measures again on both lengths (every measure of
// the score before).  A clef's still has the clefs of its whole staff set
// up again.
TEST(TwinWork, TheUndoOfAKeyOrClefSetsUpTheSameMeasuresHoweverLongTheScore)
{
    // The measure three on from the edited one.
    const auto later = [](CMeasure& measure) {
        CMeasure* at = &measure;
        for (int i = 0; i < 3 && at != nullptr; ++i)
            at = at->GetNextMeasure();
        return at;
    };
    const std::vector<TwinEditCase> cases = {
        {"a key before another",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int, int) {
             return measure.SetKeySignature(&op, 3, CKeySignatureChunk::kSharps, false) != nullptr;
         },
         true,
         [&](CScoreOperator& plain, CMeasure& measure) {
             ASSERT_NE(later(measure), nullptr);
             later(measure)->SetKeySignature(&plain, 2, CKeySignatureChunk::kFlats, false);
         }},
        {"a key changed before another",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int, int) {
             CKeySignatureChunk* key = measure.GetKeySignature();
             if (key == nullptr || !key->IsFirst(&measure))
                 return false;
             key->Set(&op, 4, CKeySignatureChunk::kSharps, true);
             return true;
         },
         true,
         [&](CScoreOperator& plain, CMeasure& measure) {
             measure.SetKeySignature(&plain, 1, CKeySignatureChunk::kSharps, false);
             ASSERT_NE(later(measure), nullptr);
             later(measure)->SetKeySignature(&plain, 2, CKeySignatureChunk::kFlats, false);
         }},
        {"a clef inside a measure before another",
         [](CScoreOperator& op, CStaff&, CMeasure& measure, int first, int) {
             const CClefChunk* old = measure.GetEndingClef();
             if (old == nullptr)
                 return false;
             CClefChunk* clef = CClefChunk::InsertClef(&op, &measure, first + 1, op.GetNewID());
             if (clef == nullptr)
                 return false;
             clef->SetClefType(&op, old->GetClefType() == kClefBass ? kClefTreble : kClefBass);
             return true;
         },
         false,
         [&](CScoreOperator& plain, CMeasure& measure) {
             ASSERT_NE(later(measure), nullptr);
             CClefChunk* clef = CClefChunk::InsertClef(&plain, later(measure), 0, plain.GetNewID());
             ASSERT_NE(clef, nullptr);
             clef->SetClefType(&plain, kClefTenor);
         }},
    };
    ExpectTheSameTwinWorkHoweverLongTheScore(cases);
}

// Each case made on piano pieces of two lengths (the first page full on
// both), undone and redone as the view steps.
void ExpectTheSameTwinWorkHoweverLongTheScore(const std::vector<TwinEditCase>& cases)
{
    for (const TwinEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long> undone;
        std::vector<long> redone;
        for (const int measures : {24, 96}) {
            SCOPED_TRACE(measures);
            std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(measures);
            ASSERT_NE(doc, nullptr);
            CMidi& midi = ConvertAsOpened(*doc);
            CScore& score = *doc->GetScore();
            score.RearrangePages(nullptr);
            midi.RecalculateAllParts(false);
            CStaff* staff = score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
            CMeasure* measure = staff->GetMeasure(1);
            ASSERT_NE(measure, nullptr);
            std::vector<int> places;
            for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
                places.push_back(event->GetLogicalPos());
            ASSERT_GE(places.size(), 2U);
            if (c.beforehand) {
                CScoreOperator plain(doc.get(), nullptr, &doc->GetIdGenerator());
                plain.BeginOperation(0);
                c.beforehand(plain, *measure);
                plain.FinishOperation();
                score.RearrangePages(nullptr);
                midi.RecalculateAllParts(false);
            }
            const TwinFiles before = TwinFilesOf(*doc);
            CScoreOperator& op = doc->GetScoreOperator();
            op.BeginOperation(44001);
            ASSERT_TRUE(c.edit(op, *staff, *measure, places.front(), places.back()));
            op.FinishOperation();
            CEditExtent whole;
            whole.MakeWhole();
            score.RearrangePagesAfterHistoryStep(whole, nullptr);
            midi.RecalculateAllParts(false);
            const TwinFiles after = TwinFilesOf(*doc);
            ASSERT_FALSE(after == before);
            CUndoManager& history = doc->GetUndoManager();
            for (const bool undo : {true, false}) {
                SCOPED_TRACE(undo ? "undo" : "redo");
                const long set = MeasureRecalculations(midi);
                ASSERT_TRUE(undo ? history.Undo() : history.Redo());
                EXPECT_FALSE(history.GetLastStepExtent().IsWhole());
                score.RearrangePagesAfterHistoryStep(history.GetLastStepExtent(), nullptr);
                midi.RecalculateAllParts(false);
                (undo ? undone : redone).push_back(MeasureRecalculations(midi) - set);
                EXPECT_TRUE(TwinFilesOf(*doc) == (undo ? before : after));
            }
        }
        EXPECT_GT(undone[0], 0);
        EXPECT_GT(redone[0], 0);
        if (!c.sameWork)
            continue;
        EXPECT_EQ(undone[1], undone[0]);
        EXPECT_EQ(redone[1], redone[0]);
    }
}

// The undo of the velocity and duration step: the notation given back
// brings its twins back, and the twin's measures, set up once before the
// step's first MIDI atom is undone, were then made again from the notation
// and set up a second time, which gave the same events over again.  Now
// each measure is set up at most once, and undo and redo give the files
// of before and after back.
TEST(TwinWork, TheUndoOfAVelocityDurationStepSetsEachMeasureUpOnce)
{
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::BuildChordPiece(measures, 4, 3);
        CMidi& midi = *doc->GetMidi();
        CMidiPart* part = midi.GetPart(0);
        SelectEveryEvent(*part);
        const TwinFiles before = TwinFilesOf(*doc);
        CScoreOperator& op = doc->GetScoreOperator();
        op.BeginOperation(44200);
        ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5));
        ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
        op.FinishOperation();
        const TwinFiles after = TwinFilesOf(*doc);
        ASSERT_FALSE(after == before);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const long counted = MeasureRecalculations(midi);
            ASSERT_TRUE(doc->GetUndoManager().Undo());
            EXPECT_LE(MeasureRecalculations(midi) - counted, MeasureCount(midi));
            EXPECT_TRUE(TwinFilesOf(*doc) == before);
            ASSERT_TRUE(doc->GetUndoManager().Redo());
            EXPECT_TRUE(TwinFilesOf(*doc) == after);
        }
    }
}

// The step writes every note of the chord piece again (each quarter an
// eighth and a rest): each note written asked its measure for its clef and
// accidental walk for its placeholder pitch, its pitch and again for an
// accidental it already showed, and each event moved back to its old place
// asked twice more, about 4.6 walks a note.  Now a note that shows no new
// accidental asks twice, and the moves of a measure end in one walk.  Undo
// and redo give the files of the score and of its twin back.
TEST(TwinWork, TheStepWalksTheMeasuresOfTheNotesItWritesAtMostThreeTimesANote)
{
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::BuildChordPiece(measures, 4, 3);
        CMidi& midi = *doc->GetMidi();
        CMidiPart* part = midi.GetPart(0);
        SelectEveryEvent(*part);
        const long notes = measures * 4L * (4 + 3);
        const TwinFiles before = TwinFilesOf(*doc);
        CScoreOperator& op = doc->GetScoreOperator();
        const long walked = CMeasure::GetSignatureWalksRun();
        op.BeginOperation(44200);
        ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5));
        ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
        op.FinishOperation();
        EXPECT_LE(CMeasure::GetSignatureWalksRun() - walked, 3 * notes);
        const TwinFiles after = TwinFilesOf(*doc);
        ASSERT_FALSE(after == before);
        ASSERT_TRUE(doc->GetUndoManager().Undo());
        EXPECT_TRUE(TwinFilesOf(*doc) == before);
        ASSERT_TRUE(doc->GetUndoManager().Redo());
        EXPECT_TRUE(TwinFilesOf(*doc) == after);
    }
}

// Each stem written re-timed its system twice when it made a new event
// (the empty event went in, then its stem), and each event moved back to
// its old place re-timed it again.  The new event's set-ups wait for its
// chunk and the moves' re-timings for the last move of the measure (the
// chord piece of 12 measures: 1,464 re-timings for its 336 notes with the
// set-up batches switched off, 936 now).
TEST(TwinWork, TheStepReTimesTheMeasuresOfTheNotesItWritesAtMostThreeTimesANote)
{
    for (const int measures : {12, 48}) {
        SCOPED_TRACE(measures);
        std::unique_ptr<CQuillatone4Doc> doc = bench::BuildChordPiece(measures, 4, 3);
        CMidiPart* part = doc->GetMidi()->GetPart(0);
        SelectEveryEvent(*part);
        const long notes = measures * 4L * (4 + 3);
        CScoreOperator& op = doc->GetScoreOperator();
        const long timed = CMeasure::GetTimeWalksRun();
        op.BeginOperation(44200);
        ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5));
        ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
        op.FinishOperation();
        const long retimings = CMeasure::GetTimeWalksRun() - timed;
        EXPECT_LE(retimings, 3 * notes);
    }
}

// The same undo on the piano piece (a key of two sharps, chords tied over
// the barlines): every pitch and accidental given back asked its measure
// for its clef and accidental walk, so that a measure of n notes walked
// about 2n times; now the walks wait and each measure walks about once,
// the chains tied into a measure after the measure they come from.  Undo
// and redo give the score and both played files of the first ones back.
TEST(TwinWork, TheUndoOfAPartWrittenBackWalksEachMeasureAboutOnce)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(16);
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    CMidiPart* part = midi.GetPart(0);
    int index = 0;
    for (int t = 0; t < part->GetNumTracks(); ++t)
        for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (event->GetStatus() == 0x90 && index++ % 2 == 0)
                    event->Select();
    const std::vector<char> saved = SaveBytes(*doc->GetScore());
    CScoreOperator& op = doc->GetScoreOperator();
    op.BeginOperation(44200);
    ASSERT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 1.5, 2.0));
    ASSERT_TRUE(CMidi2Score::ReconvertPart(part, &op));
    op.FinishOperation();
    const std::vector<char> written = SaveBytes(*doc->GetScore());
    const std::vector<unsigned char> played = CMidiFileWriter(&midi).WriteToMemory(0);
    const std::vector<unsigned char> shown = CMidiFileWriter(&midi).WriteToMemory(1);
    ASSERT_FALSE(written == saved);

    long scoreMeasures = 0;
    for (int p = 0; p < doc->GetScore()->GetPartCount(); ++p) {
        const CSystemManager* manager = doc->GetScore()->GetPart(p)->GetSystemManager();
        for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
            scoreMeasures += manager->GetSystemRef(i)->GetNumOfMeasures();
    }
    const long taken = CMeasureSetupDeferral::GetWalksTaken();
    const long run = CMeasureSetupDeferral::GetWalksRun();
    ASSERT_TRUE(doc->GetUndoManager().Undo());
    EXPECT_GT(CMeasureSetupDeferral::GetWalksTaken() - taken, 4 * scoreMeasures);
    EXPECT_LE(CMeasureSetupDeferral::GetWalksRun() - run, scoreMeasures);
    EXPECT_TRUE(SaveBytes(*doc->GetScore()) == saved);
    const std::vector<unsigned char> undonePlayed = CMidiFileWriter(&midi).WriteToMemory(0);
    const std::vector<unsigned char> undoneShown = CMidiFileWriter(&midi).WriteToMemory(1);

    ASSERT_TRUE(doc->GetUndoManager().Redo());
    EXPECT_TRUE(SaveBytes(*doc->GetScore()) == written);
    EXPECT_TRUE(CMidiFileWriter(&midi).WriteToMemory(0) == played);
    EXPECT_TRUE(CMidiFileWriter(&midi).WriteToMemory(1) == shown);
    ASSERT_TRUE(doc->GetUndoManager().Undo());
    EXPECT_TRUE(SaveBytes(*doc->GetScore()) == saved);
    EXPECT_TRUE(CMidiFileWriter(&midi).WriteToMemory(0) == undonePlayed);
    EXPECT_TRUE(CMidiFileWriter(&midi).WriteToMemory(1) == undoneShown);
}

TEST(TwinWork, EveryScoreOfTheMusicXMLSuitePlaysAsAFreshConversion)
{
    const QStringList files = MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << MusicXMLSuiteFolder().path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const CSyncProgressScope sync;
        CQuillatone4Doc doc;
        doc.SetScore(new CScore);
        const QString path = MusicXMLSuiteFolder().absoluteFilePath(name);
        if (!CreateScoreFromMusicXML(doc.GetScore(), &doc, CString(path.toUtf8().constData())))
            continue;  // the suite's refused files are the import tests' business
        ExpectPlaysAsAFreshConversion(doc);
    }
}

// The last event of the kind before the time: every event of the track
// looked at, back from its last measure.
const CMidiTrackEvent* LastByWalk(const CMidiTrack& track, long time, int status, int subtype)
{
    const CMidiSystem* system = track.GetPart()->GetSystemForTime(time, false);
    if (system == nullptr)
        return nullptr;
    for (const CMidiMeasure* m = track.GetLastMeasure(); m != nullptr; m = m->GetPrevMeasure()) {
        if (m->GetSystem() == nullptr || m->GetSystem()->GetNumber() > system->GetNumber())
            continue;
        for (int i = m->GetNumEvents() - 1; i >= 0; --i) {
            const CMidiTrackEvent* event = m->GetEvent(i);
            if (event->GetStatus() == status && event->GetSubType() == subtype && event->GetAbsTime() < time)
                return event;
        }
    }
    return nullptr;
}

// The first at or after the time, every event looked at from the first measure.
const CMidiTrackEvent* NextByWalk(const CMidiTrack& track, long time, int status, int subtype)
{
    const CMidiSystem* system = track.GetPart()->GetSystemForTime(time, false);
    if (system == nullptr)
        return nullptr;
    for (const CMidiMeasure* m = track.GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure()) {
        if (m->GetSystem() == nullptr || m->GetSystem()->GetNumber() < system->GetNumber())
            continue;
        for (int i = 0; i < m->GetNumEvents(); ++i) {
            const CMidiTrackEvent* event = m->GetEvent(i);
            if (event->GetStatus() == status && event->GetSubType() == subtype && event->GetAbsTime() >= time)
                return event;
        }
    }
    return nullptr;
}

TEST_P(TwinWorkTest, TheLastAndNextEventOfAKindAreWhatTheWholeWalkFinds)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(GetParam());
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    const std::vector<std::pair<int, int>> kinds = {
        {CMidiTrackEvent::kMeta, CMidiMetaKeySignature::kMetaType},
        {CMidiTrackEvent::kMeta, CMidiTimeSignature::kMetaType},
        {CMidiTrackEvent::kMeta, CMidiTempo::kMetaType},
        {CMidiTrackEvent::kProgramChange, 0},
        {CMidiTrackEvent::kControlChange, 7},
        {CMidiTrackEvent::kNoteOn, 0},
    };
    int found = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            const CMidiTrack& track = *part->GetTrack(t);
            for (const CMidiSystem* system = part->GetFirstSystem(); system != nullptr;
                 system = system->GetNextSystem())
                for (const long time : {system->GetStartTime(), system->GetStartTime() + 1, system->GetEndTime()})
                    for (const auto& [status, subtype] : kinds) {
                        const CMidiTrackEvent* last = track.GetLastEventForTime(time, status, subtype);
                        ASSERT_EQ(last, LastByWalk(track, time, status, subtype))
                            << "track " << t << " time " << time << " status " << status;
                        ASSERT_EQ(track.GetNextEventForTime(time, status, subtype),
                                  NextByWalk(track, time, status, subtype))
                            << "track " << t << " time " << time << " status " << status;
                        found += last != nullptr ? 1 : 0;
                    }
        }
    }
    EXPECT_GT(found, 0);
}

// The last system that starts before the time (at or before it, unless
// atEnd), every system looked at from the first; the first when none does.
const CMidiSystem* SystemByWalk(const CMidiPart& part, long time, bool atEnd)
{
    const CMidiSystem* found = part.GetFirstSystem();
    for (const CMidiSystem* s = part.GetFirstSystem(); s != nullptr; s = s->GetNextSystem())
        if (atEnd ? time >= s->GetStartTime() + 1 : time >= s->GetStartTime())
            found = s;
    return found;
}

// Asked in an order that jumps back and forth, and after a system left.
TEST_P(TwinWorkTest, TheSystemOfATimeIsWhatTheWalkFinds)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(GetParam());
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    CMidiPart& part = *midi.GetPart(0);
    std::vector<long> times = {-5, 0};
    for (const CMidiSystem* s = part.GetFirstSystem(); s != nullptr; s = s->GetNextSystem())
        for (const long delta : {-1L, 0L, 1L})
            times.push_back(s->GetStartTime() + delta);
    times.push_back(part.GetLastSystem()->GetEndTime() + 1000);
    std::mt19937 random(11);
    for (int round = 0; round < 2; ++round) {
        std::shuffle(times.begin(), times.end(), random);
        for (const long time : times)
            for (const bool atEnd : {false, true})
                ASSERT_EQ(part.GetSystemForTime(time, atEnd), SystemByWalk(part, time, atEnd))
                    << "time " << time << (atEnd ? " at end" : "");
        // A system that leaves is never given again.
        CMidiSystem* last = part.GetLastSystem();
        ASSERT_EQ(part.GetSystemForTime(last->GetStartTime() + 1, false), last);
        part.RemoveSystem(last, true);
        delete last;
        ASSERT_NE(part.GetSystemForTime(times.back(), false), last);
        times.erase(std::remove_if(times.begin(), times.end(),
                                   [&](long t) { return t >= part.GetLastSystem()->GetEndTime() + 1000; }),
                    times.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, TwinWorkTest, ::testing::Values(6, 12, 24));

} // namespace
} // namespace qn::test
