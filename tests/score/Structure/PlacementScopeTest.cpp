// A placement scope lets a measure skip the walks a move would find as they
// were: a move that changes the order of the measure's list still walks it
// (clefs, accidentals and times follow the new order), and a spacing run
// gives the same file, undo and redo with the scope as without it.
#include "../Chunks/ChunkTestSupport.h"
#include "StructureTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Pagging/PunctuationArranger.h"
#include "Score/Structure/PlacementScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// What the walks give each event of the measure: its clef, its time and
// its notes' sounding pitches and shown accidentals, in list order.
std::string WalkResults(const CMeasure& measure)
{
    std::string text;
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        const CClefChunk* clef = event->GetClef();
        text += std::to_string(event->GetLogicalPos()) + ": clef " +
                std::to_string(clef != nullptr ? static_cast<int>(clef->GetClefType()) : -1) + " time " +
                std::to_string(event->GetTimePos());
        for (const CDurationChunk* voice : event->GetVoices())
            if (const auto* stem = dynamic_cast<const CStemChunk*>(voice))
                for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                    text += " " + std::to_string(note->GetMusicPitch()) + "/" +
                            std::to_string(note->GetMusicAccidental());
        text += "\n";
    }
    return text;
}

// Quarter notes on one line, a sharp on the first, and a bass clef change
// after the second; the events are then moved in a placement scope (when
// asked): the last before the clef and the second past it.
std::string MovedAcrossTheClef(bool scoped)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    std::vector<CVerticalEventChunk*> events;
    for (int position : {2000, 6000, 14000, 18000}) {
        events.push_back(s.AddEvent(measure, position));
        s.AddNote(s.AddStem(events.back(), 0), 0x8004, position == 2000 ? kAccidentalSharp : kAccidentalNone);
    }
    s.AddClef(measure, 10000, kClefBass);
    s.system(0)->SetTimeSignature(nullptr, 4, 4);
    s.Settle();
    s.system(0)->SetupTimePositions();
    CPlacementScope::SetEnabled(scoped);
    {
        const CPlacementScope scope(s.system(0));
        // A move that keeps the order, then two that change it.
        COpMeasureChunkMove::DoIt(events[2], 15000);
        COpMeasureChunkMove::DoIt(events[3], 8000);
        COpMeasureChunkMove::DoIt(events[1], 12000);
        COpMeasureChunkMove::DoIt(events[0], 3000);
    }
    CPlacementScope::SetEnabled(true);
    return WalkResults(*measure);
}

TEST(PlacementScope, AMoveThatChangesTheOrderStillWalksTheMeasure)
{
    const std::string walked = MovedAcrossTheClef(false);
    const std::string scoped = MovedAcrossTheClef(true);
    EXPECT_EQ(scoped, walked);
    // The moved events took the clef of their new places.
    EXPECT_NE(walked.find("8000: clef " + std::to_string(static_cast<int>(kClefTreble))), std::string::npos) << walked;
    EXPECT_NE(walked.find("12000: clef " + std::to_string(static_cast<int>(kClefBass))), std::string::npos) << walked;
}

// Two staves: accidentals, a clef change, an acciaccatura, a dynamic mark
// and chords of both staves sharing columns.
void BuildTwoStaves(ChunkScore& s)
{
    s.AddStaff();
    CSystem* system = s.system(0);
    system->SetZones(0, 0);
    for (int staff = 0; staff < 2; ++staff) {
        CMeasure* measure = s.measureOf(staff);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 800);
        measure->SetCurrentLineDistance(8);
    }
    system->SetFavouriteWidth(73728);
    CMeasure* upper = s.measureOf(0);
    const int pitches[] = {0x8004, 0x8006, 0x8004, 0x8002, 0x8006};
    for (int i = 0; i < 5; ++i) {
        CVerticalEventChunk* event = s.AddEvent(upper, 1500 + i * 5200);
        s.AddNote(s.AddStem(event, 0), pitches[i], i % 2 == 0 ? kAccidentalSharp : kAccidentalNone);
    }
    s.AddClef(upper, 12000, kClefBass);
    CVerticalEventChunk* grace = s.AddEvent(upper, 20000);
    s.AddNote(s.AddStem(grace, 0, kEighth), 0x8003, kAccidentalFlat);
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    s.AddDynamics(upper, 9000);
    CMeasure* lower = s.measureOf(1);
    for (int i = 0; i < 5; ++i) {
        CVerticalEventChunk* event = s.AddEvent(lower, 900 + i * 6100);
        s.AddNote(s.AddStem(event, 0), 0x8002, kAccidentalNone);
    }
    system->SetTimeSignature(nullptr, 5, 4);
    s.Settle();
    system->SetupTimePositions();
}

TEST(PlacementScope, ASpacingRunSavesUndoesAndRedoesAsWithoutTheScope)
{
    std::vector<char> results[2];
    for (bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "with scopes" : "without scopes");
        ChunkScore s;
        BuildTwoStaves(s);
        CPlacementScope::SetEnabled(scoped);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            CPunctuationArranger(s.system(0), &s.op(), true, 0, INT_MAX).Punctuate();
            s.op().FinishOperation();
        });
        CPlacementScope::SetEnabled(true);
        results[scoped ? 1 : 0] = SaveBytes(s.score());
    }
    EXPECT_TRUE(results[1] == results[0]) << FirstDifference(results[1], results[0]);
}

} // namespace
} // namespace qn
