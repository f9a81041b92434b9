// Cross-staff notes while the staves and systems around them change: the
// visiting events follow the staff order, undo gives back the same bytes,
// and what memory holds is what a reload of the saved score makes of it.
#include "ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Operations/ScoreStructureOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// How every note of the score reads: its place, pitch word, accidental,
// spelled pitch and alteration, and MIDI pitch, one line a note.
std::vector<std::string> NoteReadings(const CScore& score)
{
    std::vector<std::string> lines;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        const CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
            const CSystem* system = manager->GetSystemRef(i);
            for (int j = 0; j < system->GetNumOfMeasures(); ++j)
                for (const CMeasureChunk* chunk : system->GetMeasureRef(j)->GetChunks()) {
                    if (chunk->GetType() != CVerticalEventChunk::kType)
                        continue;
                    for (const CDurationChunk* voice : static_cast<const CVerticalEventChunk*>(chunk)->GetVoices()) {
                        if (voice == nullptr || voice->GetType() != CStemChunk::kType)
                            continue;
                        const auto* stem = static_cast<const CStemChunk*>(voice);
                        for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr;
                             note = stem->GetNextNote(note)) {
                            std::ostringstream line;
                            line << "system " << i << " staff " << j << " at " << chunk->GetLogicalPos() << ": pitch "
                                 << std::hex << note->GetPitch() << std::dec << " accidental "
                                 << int(note->GetAccidental()) << " spelled " << note->GetMusicPitch() << "/"
                                 << note->GetMusicAccidental() << " midi " << note->GetMidiPitch(false);
                            lines.push_back(line.str());
                        }
                    }
                }
        }
    }
    return lines;
}

// The score saved and loaded into a new document must read the same: the
// spelling and the MIDI pitches held in memory are the ones a reload works
// out (the loader gives the objects new identifiers, so the bytes of the
// two saves are not compared).
void ExpectReloadGivesTheSame(const CScore& score, const std::string& when)
{
    SCOPED_TRACE(when);
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(score)).loaded);
    EXPECT_EQ(NoteReadings(*doc.GetScore()), NoteReadings(score)) << "reloaded (left) and in memory (right)";
}

// The visiting events of the band in the measure.
int CountVisiting(const CMeasure* measure, int band)
{
    int count = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVisitingVe::kType && static_cast<const CVisitingVe*>(chunk)->GetBand() == band)
            ++count;
    return count;
}

// Three staves through two systems: a treble staff on top, then a grand
// staff (treble over bass).  In the first system the bass staff's chord at
// 10000 has a B drawn on the treble staff above with a flat, and the
// treble staff of the grand staff has a B at 20000 that the flat governs;
// the top staff's chord has a note drawn on the staff below it.
struct ThreeStaves
{
    ThreeStaves()
    {
        built.AddStaff();
        built.AddStaff();
        for (int system = 0; system < 2; ++system)
            built.AddClef(built.measureOf(2, system), 0, kClefBass);
        CStemChunk* lowerChord = built.AddStem(built.AddEvent(built.measureOf(2), 10000), 0);
        built.AddNote(lowerChord, 0x088002);
        cross = built.AddNote(lowerChord, kPitchStaffAbove | 0x8004, kAccidentalFlat);
        governed = built.AddNote(built.AddStem(built.AddEvent(built.measureOf(1), 20000), 0), 0x088004);
        CStemChunk* topChord = built.AddStem(built.AddEvent(built.measureOf(0), 5000), 0);
        built.AddNote(topChord, 0x088006);
        built.AddNote(topChord, kPitchStaffBelow | 0x8002, kAccidentalSharp);
        built.AddNote(built.AddStem(built.AddEvent(built.measureOf(1, 1), 10000), 0), 0x088003);
        NameStaves(built.score());
        built.Settle();
    }
    CStaff* staff(int index) { return built.staff(index); }

    ChunkScore built{2};
    CNoteChunk* cross = nullptr;
    CNoteChunk* governed = nullptr;
};

TEST(VisitingEventStructure, TheFixtureReadsTheFlatAndReloadsTheSame)
{
    ThreeStaves s;
    EXPECT_EQ(s.cross->GetMidiPitch(false), 70);
    EXPECT_EQ(s.governed->GetMidiPitch(false), 70);
    EXPECT_EQ(s.governed->GetMusicAccidental(), -1);
    ExpectReloadGivesTheSame(s.built.score(), "as built");
}

struct StructureEdit
{
    const char* name;
    std::function<void(ThreeStaves&)> change;
};

TEST(VisitingEventStructure, StaffAndSystemEditsKeepCrossStaffNotesAsAReloadReadsThem)
{
    const StructureEdit edits[] = {
        {"a staff inserted inside the grand staff",
         [](ThreeStaves& s) { s.built.part().CreateNewStaff(&s.built.op(), 2, kStaffNormal, nullptr); }},
        {"a staff inserted on top",
         [](ThreeStaves& s) { s.built.part().CreateNewStaff(&s.built.op(), 0, kStaffNormal, nullptr); }},
        {"a staff inserted at the bottom",
         [](ThreeStaves& s) { s.built.part().CreateNewStaff(&s.built.op(), 3, kStaffNormal, nullptr); }},
        {"the top staff deleted", [](ThreeStaves& s) { EXPECT_TRUE(s.staff(0)->Remove(&s.built.op())); }},
        {"the staff the flat is drawn on deleted",
         [](ThreeStaves& s) { EXPECT_TRUE(s.staff(1)->Remove(&s.built.op())); }},
        {"the bass staff deleted", [](ThreeStaves& s) { EXPECT_TRUE(s.staff(2)->Remove(&s.built.op())); }},
        {"the grand staff's measures swapped",
         [](ThreeStaves& s) {
             // As the callers do: the clefs are worked out again around it.
             s.built.op().BeginOperation(0);
             s.built.op().ExecuteAtom(new COpPartClefRecalculation(&s.built.part()));
             CSystem::SwapMeasures(&s.built.op(), s.staff(1), s.built.system(0), s.staff(2), s.built.system(0));
             s.built.op().ExecuteAtom(new COpPartClefRecalculation(&s.built.part()));
             s.built.op().FinishOperation();
         }},
        {"the first system deleted",
         [](ThreeStaves& s) {
             s.built.op().BeginOperation(0);
             s.built.system(0)->Remove(&s.built.op());
             s.built.op().FinishOperation();
         }},
        {"the second system deleted",
         [](ThreeStaves& s) {
             s.built.op().BeginOperation(0);
             s.built.system(1)->Remove(&s.built.op());
             s.built.op().FinishOperation();
         }},
    };
    for (const StructureEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ThreeStaves s;
        s.built.ExpectUndoAndRedo([&] { edit.change(s); });
        ExpectReloadGivesTheSame(s.built.score(), "after redo");
        ASSERT_TRUE(s.built.undo().Undo());
        ExpectReloadGivesTheSame(s.built.score(), "after undo");
    }
}

// A staff put between the two staves of the grand staff: the bass staff's
// note drawn above now stands on the new staff and reads its clef; without
// it again the note reads the treble staff once more.
TEST(VisitingEventStructure, ANoteDrawnAboveFollowsTheStaffAboveAcrossInsertionAndUndo)
{
    ThreeStaves s;
    s.built.ExpectUndoAndRedo([&] { s.built.part().CreateNewStaff(&s.built.op(), 2, kStaffNormal, nullptr); });
    ASSERT_EQ(s.built.manager().GetNumOfStaffs(), 4);
    CMeasure* middle = s.built.measureOf(2);
    const CVisitingVe* visiting = s.cross->GetStem()->GetVe()->GetVisitingVeAbove();
    ASSERT_NE(visiting, nullptr);
    EXPECT_EQ(visiting->GetMeasure(), middle);
    EXPECT_EQ(CountVisiting(s.built.measureOf(1), kPitchStaffAbove), 0) << "the treble staff keeps no stale one";
    EXPECT_EQ(CountVisiting(s.built.measureOf(1), kPitchStaffBelow), 1) << "the top staff's note drawn below";
    // The new staff's own clef (treble): the flat B reads as on the staff.
    EXPECT_EQ(s.cross->GetMidiPitch(false), 70);
    // Only the new staff hears the flat now.
    EXPECT_EQ(s.governed->GetMidiPitch(false), 71);
    EXPECT_EQ(s.governed->GetMusicAccidental(), 0);

    ASSERT_TRUE(s.built.undo().Undo());
    visiting = s.cross->GetStem()->GetVe()->GetVisitingVeAbove();
    ASSERT_NE(visiting, nullptr);
    EXPECT_EQ(visiting->GetMeasure(), s.built.measureOf(1));
    EXPECT_EQ(s.governed->GetMidiPitch(false), 70);
    EXPECT_EQ(s.governed->GetMusicAccidental(), -1);
}

// A measure emptied under a note drawn on it from the staff above (a cut
// of the measure, or its staff taken out of the line, which hides it too):
// the bass clef went with the content, and the note reads the treble clef
// in force there at once, not only once something asks for its clef.  Its
// record says so from the first save on: two saves in a row are the same
// and read as a reload reads them, and undo and redo give the saves back.
TEST(VisitingEventStructure, ANoteDrawnOnAnEmptiedMeasureReadsTheClefLeftThere)
{
    const struct
    {
        const char* what;
        bool hide;
    } cases[] = {{"the measure cut", false}, {"the staff taken out of the line", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkScore built;
        built.AddStaff();
        built.AddClef(built.measureOf(1), 0, kClefBass);
        built.AddNote(built.AddStem(built.AddEvent(built.measureOf(1), 10000), 0), 0x088002);
        CStemChunk* chord = built.AddStem(built.AddEvent(built.measureOf(0), 5000), 0);
        built.AddNote(chord, 0x088006);
        CNoteChunk* cross = built.AddNote(chord, kPitchStaffBelow | 0x8002);
        NameStaves(built.score());
        built.Settle();
        const int onTheBassClef = cross->GetMusicPitch();
        built.ExpectUndoAndRedo([&] {
            built.op().BeginOperation(0);
            built.measureOf(1)->RemoveChunksAndHide(&built.op(), c.hide);
            built.op().FinishOperation();
            EXPECT_EQ(cross->GetMusicPitch(), onTheBassClef + 12) << "a treble clef reads the line a twelfth higher";
            const std::vector<char> first = SaveBytes(built.score());
            const std::vector<char> second = SaveBytes(built.score());
            EXPECT_TRUE(second == first) << "a second save: " << FirstDifference(second, first);
        });
        ExpectReloadGivesTheSame(built.score(), "after redo");
        ASSERT_TRUE(built.undo().Undo());
        EXPECT_EQ(cross->GetMusicPitch(), onTheBassClef);
        ExpectReloadGivesTheSame(built.score(), "after undo");
    }
}

// A note drawn above the top staff or below the bottom staff has no staff
// there: it is read and spelled as a note of its own staff, and its
// accidental holds on its own staff.
TEST(VisitingEventStructure, ANoteDrawnBeyondTheOuterStavesIsSpelledOnItsOwnStaff)
{
    struct Case
    {
        const char* what;
        int band;
        int staff;  // of two
    };
    const Case cases[] = {{"above the top staff", kPitchStaffAbove, 0}, {"below the bottom staff", kPitchStaffBelow, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkScore built;
        built.AddStaff();
        CMeasure* measure = built.measureOf(c.staff);
        CStemChunk* chord = built.AddStem(built.AddEvent(measure, 10000), 0);
        built.AddNote(chord, 0x088000);
        CNoteChunk* beyond = built.AddNote(chord, c.band | 0x8004, kAccidentalFlat);
        CNoteChunk* later = built.AddNote(built.AddStem(built.AddEvent(measure, 20000), 0), 0x088004);
        NameStaves(built.score());
        built.Settle();
        EXPECT_EQ(beyond->GetMidiPitch(false), 70);
        EXPECT_EQ(beyond->GetMusicPitch(), later->GetMusicPitch());
        EXPECT_EQ(beyond->GetMusicAccidental(), -1);
        EXPECT_EQ(later->GetMidiPitch(false), 70);
        EXPECT_EQ(later->GetMusicAccidental(), -1);
        ExpectReloadGivesTheSame(built.score(), "as built");
    }
}

} // namespace
} // namespace qn
