// Dynamic marks, expressions and breath marks: sizes and volumes by kind,
// records of every version, drawing, editor answers, deletion through
// undo, paste, and the measures and events a mark governs.
#include "ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

TEST(DynamicMark, KindsGiveWidthCommandAndVolume)
{
    ScopedGlobalOwner none(nullptr);
    struct Case
    {
        int kind;
        int storedKind;
        int width;
        unsigned command;
        int volume;
    };
    for (const Case c : {Case{7, 7, 3, 16512, 80}, Case{5, 5, 1, 16510, 60}, Case{11, 11, 2, 16513, 110},
                         Case{12, 12, 2, 16513, 110}, Case{13, 13, 4, 16554, 30}, Case{20, 15, 2, 16558, 75},
                         Case{-3, 0, 2, 16513, 0}}) {
        CDynaSymbolChunk mark(1, c.kind);
        EXPECT_EQ(mark.GetKind(), c.storedKind) << c.kind;
        EXPECT_EQ(mark.GetWidth(), c.width) << c.kind;
        EXPECT_EQ(mark.GetMainCommand(nullptr), c.command) << c.kind;
        EXPECT_EQ(mark.GetVolume(), c.volume) << c.kind;
    }
    EXPECT_EQ(GetDefaultDynaVal(16), 85);
    EXPECT_EQ(GetDefaultDynaVal(15), 75);

    CDynaSymbolChunk named(1, 7);
    named.SetUncommonNameDirect(CString("subito!"));
    EXPECT_EQ(named.GetWidth(), 7);
    named.SetUncommonNameDirect(CString("m\xC3\xA9zzo"));  // five characters, six bytes
    EXPECT_EQ(named.GetWidth(), 5);

    CExpressionChunk dolce(2);
    dolce.SetUncommonNameDirect(CString("dolce"));
    EXPECT_EQ(dolce.GetWidth(), 5);
    EXPECT_EQ(CBreathChunk(3).GetWidth(), 1);
}

TEST(DynamicMark, ANewMarkTakesTheUsersVolumeOfItsKind)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreatePage("Dynamics");
    owner.CreateGroup("Volumes", CRect(0, 0, 100, 100));
    owner.CreateItem_int(1038, false, 95);   // mf
    owner.CreateItem_int(1036, false, 999);  // p: out of range
    ScopedGlobalOwner global(&owner);
    EXPECT_EQ(CDynaSymbolChunk(1, 7).GetVolume(), 95);
    EXPECT_EQ(CDynaSymbolChunk(1, 5).GetVolume(), 60);
    EXPECT_EQ(CDynaSymbolChunk(1, 8).GetVolume(), 90);
}

// The simple symbol's fields: measure, position, base pitch, hidden flag
// (from 582), kind.
std::vector<char> SimpleHead(uint32_t measure, int position, int pitch, bool hidden, int kind, bool withHidden = true)
{
    return Concat({U32(measure), I32(position), I32(pitch), withHidden ? U8(hidden ? 1 : 0) : std::vector<char>(),
                   U16(static_cast<unsigned>(kind))});
}

TEST(DynamicMarkRecord, WritesAndReadsItsFieldsInEveryVersion)
{
    ChunkScore s;
    CDynaSymbolChunk* mark = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 9, 4000); });
    ASSERT_NE(mark, nullptr);
    mark->SetVolume(104);
    mark->SetUncommonNameDirect(CString("ff!"));
    mark->SetHiddenDirect(true);
    EXPECT_EQ(ChunkBytes(*mark), Record("dyns", mark->GetID(),
                                        Concat({SimpleHead(s.measure()->GetID(), 4000, 0x8800C00, true, 9),
                                                U16(104), Str("ff!")})));

    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        bool hidden;
    };
    for (const Case& c : {Case{586, Concat({SimpleHead(7, 100, 0x8800A00, true, 3), U16(45), Str("")}), true},
                          Case{582, Concat({SimpleHead(7, 100, 0x8800A00, false, 3), U16(45), OldStr("")}), false},
                          Case{581, Concat({SimpleHead(7, 100, 0x800A00, false, 3, false), U16(45), OldStr("")}),
                               false}}) {
        CDynaSymbolChunk read(21, 0);
        auto loader = Reader(Record("dyns", 21, c.payload), c.version);
        LoadRecord(read, *loader);
        read.OnFinishLoading();
        EXPECT_EQ(read.GetKind(), 3) << c.version;
        EXPECT_EQ(read.GetVolume(), 45) << c.version;
        EXPECT_EQ(read.GetWidth(), 3) << c.version;
        EXPECT_EQ(read.GetBasePitchEx(), 0x8800A00) << c.version;  // a pitch without band gets the own staff's
        EXPECT_EQ(read.IsHidden(), c.hidden) << c.version;
        EXPECT_EQ(read.GetLogicalPos(), 100);
    }

    // A kind no mark has reads as the last one.
    CDynaSymbolChunk wild(22, 0);
    auto loader = Reader(Record("dyns", 22, Concat({SimpleHead(7, 0, 0x8800C00, false, 40), U16(1), Str("")})));
    LoadRecord(wild, *loader);
    EXPECT_EQ(wild.GetKind(), 15);
}

TEST(DynamicMarkRecord, ExpressionAndBreathRecords)
{
    ChunkScore s;
    CExpressionChunk* expression = InAction(s, [&] { return CExpressionChunk::Create(&s.op(), s.measure(), 500); });
    ASSERT_NE(expression, nullptr);
    expression->SetUncommonNameDirect(CString("dolce"));
    EXPECT_EQ(ChunkBytes(*expression),
              Record("expr", expression->GetID(),
                     Concat({SimpleHead(s.measure()->GetID(), 500, 0x8800C00, false, 0), Str("dolce")})));
    auto* breath = dynamic_cast<CBreathChunk*>(InAction(s, [&] { return CSimpleMeasureChunk::Create(&s.op(), s.measure(), CBreathChunk::kType, 0, 900); }));
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(ChunkBytes(*breath),
              Record("brth", breath->GetID(), SimpleHead(s.measure()->GetID(), 900, 0x8800C00, false, 0)));

    CExpressionChunk read(30);
    auto loader = Reader(Record("expr", 30, Concat({SimpleHead(7, 1, 0x8800C00, false, 0), Str("legato")})));
    LoadRecord(read, *loader);
    read.OnFinishLoading();
    EXPECT_EQ(read.GetText(), CString("legato"));
    EXPECT_EQ(read.GetWidth(), 6);
}

TEST(DynamicMarkFile, MarksExpressionsAndBreathsSaveLoadAndSaveAgain)
{
    ChunkScore built;
    CDynaSymbolChunk* mark = InAction(built, [&] { return CDynaSymbolChunk::Create(&built.op(), built.measure(), 4, 100); });
    mark->SetUncommonNameDirect(CString("pp sempre"));
    InAction(built, [&] { return CExpressionChunk::Create(&built.op(), built.measure(), 200); })->SetUncommonNameDirect(CString("dolce"));
    InAction(built, [&] { return CSimpleMeasureChunk::Create(&built.op(), built.measure(), CBreathChunk::kType, 0, 300); });
    CQuillatone4Doc second;
    ExpectStableReload(built.score(), second);
}

// ---------------------------------------------------------------------------

TEST(DynamicMark, DeletionUndoesWithPitchVisibilityVolumeAndName)
{
    ChunkScore s;
    CDynaSymbolChunk* mark = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 7, 1000); });
    mark->SetBasePitchExDirect(0x8801400);
    mark->SetHiddenDirect(true);
    mark->SetVolume(66);
    mark->SetUncommonNameDirect(CString("mf espr."));
    CExpressionChunk* expression = InAction(s, [&] { return CExpressionChunk::Create(&s.op(), s.measure(), 2000); });
    expression->SetUncommonNameDirect(CString("cantabile"));
    s.ExpectUndoAndRedo([&] { mark->Remove(&s.op(), nullptr); });
    s.ExpectUndoAndRedo([&] { expression->Remove(&s.op(), nullptr); });
}

TEST(DynamicMark, VolumeChangesUndoAndRedo)
{
    ChunkScore s;
    CDynaSymbolChunk* mark = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 7, 1000); });
    s.ExpectUndoAndRedo([&] { mark->ChangeVolume(&s.op(), 100); });
    EXPECT_EQ(mark->GetVolume(), 100);
}

TEST(DynamicMark, AGoneMarkLetsGoOfItsMeasuresAndEvents)
{
    ChunkScore s(3);
    CVerticalEventChunk* event = s.AddEvent(s.measure(1), 0);
    auto mark = std::make_unique<CDynaSymbolChunk>(50, 7);
    s.measure(2)->SetBeginingDynamics(mark.get());
    s.measure(0)->SetBeginingDynamics(mark.get());
    s.measure(1)->SetEndingDynamics(mark.get());
    event->SetDyna(mark.get());
    // Kept in the order of their systems.
    EXPECT_EQ(mark->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(0), s.measure(2)}));
    s.measure(2)->SetBeginingDynamics(nullptr);
    EXPECT_EQ(mark->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(0)}));
    mark.reset();
    EXPECT_EQ(s.measure(0)->GetBeginingDynamics(), nullptr);
    EXPECT_EQ(s.measure(1)->GetEndingDynamics(), nullptr);
    EXPECT_EQ(event->GetDyna(), nullptr);
}

// What each measure starts and ends with and what each event hears.
std::vector<const void*> DynamicsState(ChunkScore& s, int measures)
{
    std::vector<const void*> state;
    for (int m = 0; m < measures; ++m) {
        state.push_back(s.measure(m)->GetBeginingDynamics());
        state.push_back(s.measure(m)->GetEndingDynamics());
        for (CVerticalEventChunk* event : s.measure(m)->GetVerticalEvents())
            state.push_back(event->GetDyna());
    }
    return state;
}

// A mark that comes or goes updates the measures after it only as far as
// they change; the result is what a walk over the whole staff gives.
TEST(DynamicMark, MarksComingAndGoingLeaveWhatAWholeWalkGives)
{
    constexpr int kMeasures = 6;
    ChunkScore s(kMeasures);
    for (int m = 0; m < kMeasures; ++m) {
        s.AddEvent(s.measure(m), 0);
        s.AddEvent(s.measure(m), 2000);
    }
    s.staff()->RecalculateDynamicsInfo();
    CDynaSymbolChunk* first = nullptr;
    CDynaSymbolChunk* later = nullptr;
    const auto create = [&s](int measure, int position) {
        return InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(measure), 7, position); });
    };
    const auto removeMark = [&s](CDynaSymbolChunk* mark) {
        s.op().BeginOperation(44000);
        mark->Remove(&s.op(), nullptr);
        s.op().FinishOperation();
    };
    struct Step
    {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a mark in measure 1", [&] { first = create(1, 1000); }},
        {"a mark in measure 4", [&] { later = create(4, 0); }},
        {"a mark in measure 2", [&] { create(2, 3000); }},
        {"the first one removed", [&] { removeMark(first); }},
        {"its removal undone", [&] { s.undo().Undo(); }},
        {"the later one removed", [&] { removeMark(later); }},
        {"three steps undone", [&] { s.undo().Undo(), s.undo().Undo(), s.undo().Undo(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        const std::vector<const void*> incremental = DynamicsState(s, kMeasures);
        s.staff()->RecalculateDynamicsInfo();
        EXPECT_EQ(incremental, DynamicsState(s, kMeasures));
    }
    // Left: the mark of measure 1 (given back by undo), in force to the end.
    ASSERT_NE(s.measure(1)->GetEndingDynamics(), nullptr);
    EXPECT_EQ(s.measure(5)->GetEndingDynamics(), s.measure(1)->GetEndingDynamics());
}

TEST(DynamicMark, PastedCopiesKeepKindPlaceNameAndVolume)
{
    ChunkScore s(2);
    CDynaSymbolChunk* mark = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(0), 9, 1000); });
    mark->SetBasePitchExDirect(0x8801000);
    mark->SetUncommonNameDirect(CString("ff!"));
    mark->SetVolume(111);
    CPasteAssociationsMap map;
    auto* copy = dynamic_cast<CDynaSymbolChunk*>(
        InAction(s, [&] { return mark->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 500); }));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 9);
    EXPECT_EQ(copy->GetLogicalPos(), 1500);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x8801000);
    EXPECT_EQ(copy->GetUncommonName(), CString("ff!"));
    EXPECT_EQ(copy->GetVolume(), 111);
    EXPECT_EQ(map.Find(mark->GetID()), copy);

    CExpressionChunk* expression = InAction(s, [&] { return CExpressionChunk::Create(&s.op(), s.measure(0), 10); });
    expression->SetUncommonNameDirect(CString("dolce"));
    const uint32_t next = s.doc.GetIdGenerator().GetNewID();
    auto* pasted = dynamic_cast<CExpressionChunk*>(
        InAction(s, [&] { return expression->PasteCopyOfSelf(s.measure(1), &s.op(), &map, nullptr, 0); }));
    ASSERT_NE(pasted, nullptr);
    // The paste takes two identifiers and gives the copy the second.
    EXPECT_EQ(pasted->GetID(), next + 2);
    EXPECT_EQ(pasted->GetText(), CString("dolce"));
    EXPECT_EQ(pasted->GetWidth(), 5);
}

// ---------------------------------------------------------------------------

class SymbolDC : public RecordingDC
{
public:
    void DrawDynaSymbol(int x, int pitch, int kind) override { calls.push_back("mark " + Join({x, pitch, kind})); }
    void DrawDynaSymbolUncommon(int x, int pitch, const CString& text) override
    {
        calls.push_back("name " + Join({x, pitch}) + " " + text.GetString());
    }
    void DrawExpressionSymbol(int x, int pitch, const CString& text) override
    {
        calls.push_back("text " + Join({x, pitch}) + " " + text.GetString());
    }
    void DrawBreathSymbol(int x, int pitch) override { calls.push_back("breath " + Join({x, pitch})); }

    std::vector<std::string> calls;

private:
    static std::string Join(const std::vector<int>& values)
    {
        std::string out;
        for (int value : values)
            out += (out.empty() ? "" : ",") + std::to_string(value);
        return out;
    }
};

TEST(DynamicMark, EachSymbolDrawsAtItsRectangle)
{
    ChunkScore s;
    CStaffRectPool pool;
    CDynaSymbolChunk* mark = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 7, 0); });
    CExpressionChunk* expression = InAction(s, [&] { return CExpressionChunk::Create(&s.op(), s.measure(), 0); });
    expression->SetUncommonNameDirect(CString("dolce"));
    auto* breath = InAction(s, [&] { return CSimpleMeasureChunk::Create(&s.op(), s.measure(), CBreathChunk::kType, 0, 0); });

    SymbolDC before;
    mark->Draw(&before, nullptr, 0, false);
    EXPECT_TRUE(before.calls.empty()) << "no rectangle, nothing drawn";

    for (CSimpleMeasureChunk* chunk : std::vector<CSimpleMeasureChunk*>{mark, expression, breath}) {
        std::vector<int> list;
        chunk->CalculateChunkRectangles(&pool, 100, 20, list, 0);
    }
    const int x = mark->GetSingleStaffRect()->m_nAnchorX;
    SymbolDC dc;
    mark->Draw(&dc, nullptr, 0, false);
    mark->SetUncommonNameDirect(CString("sub. p"));
    mark->Draw(&dc, nullptr, 0, false);
    expression->Draw(&dc, nullptr, 0, false);
    breath->Draw(&dc, nullptr, 0, false);
    const std::string at = std::to_string(x) + "," + std::to_string(0x8800C00);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"mark " + at + ",7", "name " + at + " sub. p",
                                                   "text " + at + " dolce", "breath " + at}));
}

TEST(DynamicMark, EditorAnswers)
{
    CDynaSymbolChunk mark(1, 7);
    CExpressionChunk expression(2);
    CBreathChunk breath(3);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned options;
        bool mark;
        bool expression;
        bool breath;
    };
    for (const Case c : {
             Case{0x40, 0, 0, true, true, true},
             Case{0x40, 16509, 0, true, false, false},
             Case{0x10, 16558, 0, true, false, false},
             Case{0x10, 16563, 0, false, true, false},
             Case{0x40, 16551, 0, false, false, true},
             Case{0x10, 16551, 0, false, false, false},
             Case{0x10 | 0x10000, 0, 0, true, true, true},
             Case{0x100000, 0, 0, true, true, false},
             Case{0x100, 5, 0, true, true, true},
             Case{0x20, 5, 1, true, true, true},
             Case{0x20, 5, 0, false, false, false},
         }) {
        EXPECT_EQ(mark.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.mark) << c.mode << " " << c.command;
        EXPECT_EQ(expression.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.expression)
            << c.mode << " " << c.command;
        EXPECT_EQ(breath.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.breath)
            << c.mode << " " << c.command;
    }
}

} // namespace
} // namespace qn
