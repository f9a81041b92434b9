// Every recording edit of the measure's voice, alignment, selection and
// mass-change commands and of the system's text-style requests, each as
// one action: undo gives back the save before it, redo the save after it,
// and a non-recording operator makes the same change and records nothing.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// One measure with a two-voice chord (voice 0 selected, staccato), an
// event with a selected stem and a rest, an event with a selected stem,
// an arpeggio, metronome marks, a rubato mark, a dynamic mark, a tempo
// word and two texts (style 2, the first selected); every velocity 40 or
// 100.
void BuildRich(ChunkScore& s)
{
    CMeasure* measure = s.measure();
    CVerticalEventChunk* chord = s.AddEvent(measure, 6000);
    CStemChunk* low = s.AddStem(chord, 0);
    s.AddNote(low, 0x8002)->SetBaseVelocityDirect(40);
    CStemChunk* high = s.AddStem(chord, 1, kEighth);
    s.AddNote(high, 0x8007)->SetBaseVelocityDirect(100);
    CVerticalEventChunk* second = s.AddEvent(measure, 14000);
    CStemChunk* middle = s.AddStem(second, 0);
    s.AddNote(middle, 0x8004)->SetBaseVelocityDirect(40);
    s.AddRestTo(second, 1);
    CVerticalEventChunk* third = s.AddEvent(measure, 22000);
    CStemChunk* last = s.AddStem(third, 0);
    s.AddNote(last, 0x8005)->SetBaseVelocityDirect(100);
    s.Settle();
    CScoreOperator direct(&s.doc, nullptr, &s.doc.GetIdGenerator());
    low->InsertArticulation(&direct, kArticulationStaccato, true);
    CArpeggioChunk::InsertArpeggio(&direct, chord, kArpeggioPlain);
    for (const auto& [position, value] : std::vector<std::pair<int, int>>{{2000, 60}, {18000, 120}})
        CTempoMarkChunk::Create(&direct, measure, position, s.NewID())->SetData(kQuarter, 0, value, true);
    CTempoRubatoChunk::Create(&direct, measure, 10000, s.NewID(), 40);
    CDynaSymbolChunk::Create(&direct, measure, 5, 3000);
    CTempoSymbolChunk::Create(&direct, measure, 2, 4000, s.NewID());
    for (int position : {5000, 26000})
        CTextChunk::Create(&direct, measure, position)->SetDataDirect(CTextData(CString("dolce"), 2));
    s.Settle();
    for (CChunk* chunk : std::vector<CChunk*>{low, middle, last, measure->GetFirstChunk(CTextChunk::kType)})
        chunk->Select();
}

struct EditCase
{
    const char* name;
    unsigned caption;  // the editor's action around the command
    std::function<void(ChunkScore&, CScoreOperator*)> edit;
};

CMeasure* M(ChunkScore& s) { return s.measure(); }
CSystem* Sys(ChunkScore& s) { return s.manager().GetSystemRef(0); }

const std::vector<EditCase>& Cases()
{
    static const std::multimap<int, int> kStyles{{2, 4}};
    static const std::vector<EditCase> cases = {
        {"join", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->VerticalAlignment_join(op); }},
        {"split", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->VerticalAlignment_split(op); }},
        {"swap stems", 44000,
         [](ChunkScore& s, CScoreOperator* op) {
             M(s)->GetFirstChunk(CVerticalEventChunk::kType)->Select();
             static_cast<CVerticalEventChunk*>(M(s)->GetFirstChunk(CVerticalEventChunk::kType))
                 ->GetVoiceChunk(1)
                 ->Select();
             M(s)->SwapStems(op);
         }},
        {"half beam", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->HalfBeamDirection(op); }},
        {"insert articulation", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->InsertArticulationToSelectedStems(op, kArticulationAccent, false); }},
        {"delete articulations", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->DeleteSelectedArticulations(op); }},
        {"normalize velocity", 44000,
         [](ChunkScore& s, CScoreOperator* op) { EXPECT_TRUE(M(s)->NormalizeVelocity(op, 0.5)); }},
        {"clear velocity", 44000, [](ChunkScore& s, CScoreOperator* op) { EXPECT_TRUE(M(s)->ClearVelocity(op)); }},
        {"normalize tempo", 44000,
         [](ChunkScore& s, CScoreOperator* op) { EXPECT_TRUE(M(s)->NormalizeTempo(op, 0.5)); }},
        {"clear tempo", 44000, [](ChunkScore& s, CScoreOperator* op) { EXPECT_TRUE(M(s)->ClearTempo(op)); }},
        {"dynamics volumes", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->ChangeAllDynamicSymbolsVolumes(op, 99, 5); }},
        {"tempo words", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->ChangeAllTempos(op, 66, 2); }},
        {"arpeggio spread", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->ChangeAllArpeggioProperties(op, 80); }},
        {"stems property", 44000,
         [](ChunkScore& s, CScoreOperator* op) {
             M(s)->ChangeAllStemsProperty(op, kStemParamFermata, 1, true, true);
         }},
        {"mass noteheads", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->MassSetNoteheads(op, nullptr, 2); }},
        {"selected noteheads", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->SetNoteheadsInSelected(op, 3); }},
        {"pitch change", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->MassPitchChange(op, 2, 0); }},
        {"remove text style", 44000, [](ChunkScore& s, CScoreOperator* op) { Sys(s)->RemoveTextStyle(op, 2); }},
        {"style to selected texts", 44000,
         [](ChunkScore& s, CScoreOperator* op) { Sys(s)->SetTextStyleToSelectedTexts(op, 3); }},
        {"renumber text styles", 44000,
         [](ChunkScore& s, CScoreOperator* op) { Sys(s)->RenumberTextStylesInChunks(op, &kStyles); }},
        {"delete selected", 44000, [](ChunkScore& s, CScoreOperator* op) { Sys(s)->DeleteSelected(op); }},
        {"scale the distances", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->Scale(op, 50); }},
        {"vertical place of the texts", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->SetPitchexForChunks(op, CTextChunk::kType, false, 0x08600000); }},
        {"vertical place of the selected texts", 44000,
         [](ChunkScore& s, CScoreOperator* op) { M(s)->SetPitchexForChunks(op, CTextChunk::kType, true, 0x08600000); }},
        {"measure's texts lose a style", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->RemoveTextStyle(op, 2); }},
        {"space the staff", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->Punctuate(op); }},
        {"space the system", 44000, [](ChunkScore& s, CScoreOperator* op) { Sys(s)->Punctuate(op); }},
        // The chord's higher note is in voice 1: the tracer puts it first.
        {"reorder voices", 44000, [](ChunkScore& s, CScoreOperator* op) { M(s)->ReorderVoices(op, false, false); }},
    };
    return cases;
}

TEST(MeasureEditsUndo, EveryEditUndoesRedoesAndRunsWithoutRecording)
{
    for (const EditCase& each : Cases()) {
        SCOPED_TRACE(each.name);
        ChunkScore recorded;
        BuildRich(recorded);
        std::vector<char> after;
        recorded.ExpectUndoAndRedo([&] {
            recorded.op().BeginOperation(each.caption);
            each.edit(recorded, &recorded.op());
            recorded.op().FinishOperation();
            after = SaveBytes(recorded.score());
        });

        ChunkScore direct;
        BuildRich(direct);
        const unsigned stack = direct.undo().GetUndoStackLength();
        CScoreOperator plain(&direct.doc, nullptr, &direct.doc.GetIdGenerator());
        each.edit(direct, &plain);
        const std::vector<char> directBytes = SaveBytes(direct.score());
        EXPECT_TRUE(directBytes == after) << FirstDifference(directBytes, after);
        EXPECT_EQ(direct.undo().GetUndoStackLength(), stack);
    }
}

TEST(MeasureEditsUndo, CommandsWithNothingToDoRecordNothing)
{
    const std::vector<std::pair<const char*, std::function<void(ChunkScore&, CScoreOperator*)>>> cases = {
        // The score is reordered once (unrecorded) before the command.
        {"reorder voices already in order",
         [](ChunkScore& s, CScoreOperator* op) { M(s)->ReorderVoices(op, false, false); }},
        {"normalize at 1", [](ChunkScore& s, CScoreOperator* op) { EXPECT_FALSE(M(s)->NormalizeVelocity(op, 1)); }},
        {"join without selection",
         [](ChunkScore& s, CScoreOperator* op) {
             M(s)->ClearSelection();
             M(s)->VerticalAlignment_join(op);
         }},
        {"renumber without entry",
         [](ChunkScore& s, CScoreOperator* op) {
             const std::multimap<int, int> styles{{9, 1}};
             Sys(s)->RenumberTextStylesInChunks(op, &styles);
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        ChunkScore s;
        BuildRich(s);
        if (std::string(name) == "reorder voices already in order") {
            CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
            M(s)->ReorderVoices(&plain, false, false);
        }
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned stack = s.undo().GetUndoStackLength();
        s.op().BeginOperation(44000);
        edit(s, &s.op());
        s.op().FinishOperation();
        EXPECT_EQ(SaveBytes(s.score()), before);
        EXPECT_EQ(s.undo().GetUndoStackLength(), stack);
    }
}

} // namespace
} // namespace qn
