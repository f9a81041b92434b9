// Jump symbols on barlines: the record and the barline's list of jumps in
// files, one owner per jump while loading, hit rectangles and drawing by
// kind, editor answers, paste, and every change through undo and redo.
#include "ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Operations/JumpOperations.h"
#include "Undo/Operation.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The barline between the first two systems of a score of three.
class JumpTest : public ::testing::Test
{
protected:
    CBarlineChunk* Barline(int system = 0) { return s.manager().GetSystemRef(static_cast<unsigned long>(system))->GetEndBarline(); }
    CJumpChunk* AddJump(int type, int system = 0)
    {
        return COpJumpSymbolIns::DoIt(Barline(system), s.NewID(), type);
    }
    CJumpChunk* Find(uint32_t id, int system = 0) { return Barline(system)->GetJumpById(id); }

    ChunkScore s{3};
};

// The payload of a barline record that lists jumps.
std::vector<char> BarlinePayload(uint32_t left, uint32_t right, uint32_t part, const std::vector<uint32_t>& jumps)
{
    std::vector<char> list = U16(static_cast<unsigned>(jumps.size()));
    for (uint32_t id : jumps)
        list = Concat({list, U32(id)});
    return Concat({I32(1),                       // type: single
                   U32(left), U32(right), U32(part),
                   list,                         // jump ids
                   U32(0), U8(0), U8(2), U8(0),  // endings, ending end, repeat count, break mode
                   U8(0)});                      // hidden
}

// ---------------------------------------------------------------------------
// Records

TEST_F(JumpTest, TheBarlineWritesItsJumpsAfterItsRecord)
{
    CJumpChunk* segno = AddJump(kSegno);
    CJumpChunk* coda = AddJump(kToCoda);
    coda->SetPosDirect(0x08801000, -250);
    coda->SetHiddenDirect(true);
    CBarlineChunk* barline = Barline();
    const uint32_t left = s.manager().GetSystemRef(0)->GetID();
    const uint32_t right = s.manager().GetSystemRef(1)->GetID();
    EXPECT_EQ(ChunkBytes(*barline),
              Concat({Record("brln", barline->GetID(),
                             BarlinePayload(left, right, s.part().GetID(), {segno->GetID(), coda->GetID()})),
                      Record("repe", segno->GetID(),
                             Concat({U8(6),                     // segno
                                     U32(barline->GetID()),     // barline
                                     I32(0),                    // offset
                                     I32(0x08800E00),           // vertical position
                                     U8(0)})),                  // hidden
                      Record("repe", coda->GetID(),
                             Concat({U8(9), U32(barline->GetID()), I32(-250), I32(0x08801000), U8(1)}))}));
}

TEST(JumpRecord, ReadsItsFields)
{
    CJumpChunk jump(30);
    const std::vector<char> bytes = Record("repe", 30, Concat({U8(12), U32(10), I32(-40), I32(0x08801200), U8(1)}));
    auto loader = Reader(bytes, 586);
    LoadRecord(jump, *loader);
    EXPECT_EQ(jump.GetRepeatType(), kDalSegno);
    EXPECT_EQ(jump.GetParentID_Load(), 10u);
    EXPECT_EQ(jump.GetOffset(), -40);
    EXPECT_EQ(jump.GetVerticalPos(), 0x08801200);
    EXPECT_TRUE(jump.IsHidden());
    EXPECT_EQ(jump.GetBarline(), nullptr);
    // A type past the table loads and is kept as it is.
    CJumpChunk odd(31);
    const std::vector<char> oddBytes = Record("repe", 31, Concat({U8(200), U32(10), I32(0), I32(0), U8(0)}));
    auto oddLoader = Reader(oddBytes, 586);
    LoadRecord(odd, *oddLoader);
    EXPECT_EQ(odd.GetRepeatType(), 200);
    EXPECT_EQ(odd.GetMainCommand(nullptr), 16467u);
}

TEST(JumpRecord, AJumpJoinsOnlyTheBarlineItNamesAndOnlyOnce)
{
    // Barline 10 lists jump 21 twice and jump 20; barline 11 lists 21 too.
    // Jump 21 names barline 10, jump 20 a barline 12 that is not there,
    // jump 22 names barline 11, which does not list it.
    CBarlineChunk a(10), b(11);
    auto aLoader = Reader(BarlinePayload(0, 0, 0, {20, 21, 21}));
    a.Load(*aLoader);
    auto bLoader = Reader(BarlinePayload(0, 0, 0, {21}));
    b.Load(*bLoader);
    auto* n21 = new CJumpChunk(21);
    auto n20 = std::make_unique<CJumpChunk>(20);
    auto n22 = std::make_unique<CJumpChunk>(22);
    n21->SetParentID(10);
    n20->SetParentID(12);
    n22->SetParentID(11);
    const CScoreObject::IDMap map{{10, &a}, {11, &b}, {20, n20.get()}, {21, n21}, {22, n22.get()}};
    // Every order of connection gives the same owners.
    n21->ConnectSelf(map);
    a.ConnectSelf(map);
    b.ConnectSelf(map);
    a.ConnectSelf(map);
    n20->ConnectSelf(map);
    n22->ConnectSelf(map);
    ASSERT_EQ(a.GetJumpCount(), 1);
    EXPECT_EQ(a.GetJumpSymbol(0), n21);
    EXPECT_EQ(a.GetJumpSymbol(1), nullptr);
    EXPECT_EQ(n21->GetBarline(), &a);
    EXPECT_EQ(b.GetJumpCount(), 0);
    EXPECT_EQ(n20->GetBarline(), nullptr);
    EXPECT_EQ(n22->GetBarline(), nullptr);
    // Barline 10 owns jump 21 and destroys it.
}

TEST_F(JumpTest, JumpsSaveLoadAndSaveAgain)
{
    CJumpChunk* fine = AddJump(kFine);
    fine->SetPosDirect(0x08801400, 120);
    AddJump(kDaCapo);
    AddJump(kCoda, 1);
    Barline(1)->GetJumpSymbol(0)->SetHiddenDirect(true);
    CQuillatone4Doc second;
    ExpectStableReload(s.score(), second);

    CSystemManager* manager = second.GetScore()->GetPart(0)->GetSystemManager();
    const CBarlineChunk* first = manager->GetSystemRef(0)->GetEndBarline();
    const CBarlineChunk* next = manager->GetSystemRef(1)->GetEndBarline();
    ASSERT_EQ(first->GetJumpCount(), 2);
    ASSERT_EQ(next->GetJumpCount(), 1);
    EXPECT_EQ(first->GetJumpSymbol(0)->GetRepeatType(), kFine);
    EXPECT_EQ(first->GetJumpSymbol(0)->GetVerticalPos(), 0x08801400);
    EXPECT_EQ(first->GetJumpSymbol(0)->GetOffset(), 120);
    EXPECT_EQ(first->GetJumpSymbol(0)->GetBarline(), first);
    EXPECT_EQ(first->GetJumpSymbol(1)->GetRepeatType(), kDaCapo);
    EXPECT_EQ(next->GetJumpSymbol(0)->GetRepeatType(), kCoda);
    EXPECT_TRUE(next->GetJumpSymbol(0)->IsHidden());
    EXPECT_EQ(manager->GetSystemRef(0)->GetBegBarline()->GetJumpCount(), 0);
}

TEST_F(JumpTest, JumpsOfADamagedGridAreFreedOnce)
{
    AddJump(kSegno);
    AddJump(kFine, 1);
    std::vector<char> bytes = SaveBytes(s.score());
    // The second system's record loses its end barline (the payload: part,
    // begin barline, end barline, ...).
    std::size_t at = 6;
    int systems = 0;
    bool changed = false;
    while (at + 10 <= bytes.size()) {
        const std::string code(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 4]) << 8 |
                                                            static_cast<unsigned char>(bytes[at + 5]));
        if (code == "syst" && ++systems == 2) {
            for (std::size_t i = 0; i < 4; ++i)
                bytes[at + 10 + 8 + i] = 0;
            changed = true;
            break;
        }
        if (length < 10)
            break;
        at += length;
    }
    ASSERT_TRUE(changed);
    CQuillatone4Doc doc;
    const LoadResult result = LoadScore(doc, bytes);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
}

// ---------------------------------------------------------------------------
// Layout, drawing, editor

TEST(JumpChunk, HitRectanglesByKindAndPlaceInTheLine)
{
    struct Case
    {
        int type;
        int offset;
        bool lineStart;
        bool lineEnd;
        bool hit;
        int left;
        int right;
    };
    // A barline at x = 1000 on a staff whose glyph unit is 100.
    const Case cases[] = {
        {kToCoda, 0, false, false, true, 300, 1300},
        {kToCoda, 200, false, false, true, 500, 1500},
        {kDaCapoAlCoda, 0, false, false, true, 100, 1100},
        {kDalSegnoAlFine, 0, false, true, true, 100, 1100},
        {kFine, 0, false, false, true, 800, 1200},
        {kDalSegno, 0, false, true, true, 800, 1200},
        {kSegno, 0, false, false, true, 900, 1100},
        {kSegno, 0, true, false, true, 900, 1100},
        {kCoda, 0, true, false, true, 900, 1100},
        {kRepeatLastMeasure, 0, true, false, true, 900, 1100},
        {kRepeatNone, 0, true, false, true, 900, 1100},
        {13, 0, true, false, true, 900, 1100},
        // None for a segno or coda at a line end ...
        {kSegno, 0, false, true, false, 0, 0},
        {kCoda, 0, false, true, false, 0, 0},
        // ... nor for the texts at a line start.
        {kDaCapoAlFine, 0, true, false, false, 0, 0},
        {kDaCapo, 0, true, false, false, 0, 0},
        {kToCoda, 0, true, false, false, 0, 0},
        {kFine, 0, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        CJumpChunk jump(1, c.type);
        jump.SetPosDirect(0x08800E00, c.offset);
        CStaffRectPool pool;
        std::vector<int> list;
        jump.CalculateRectangles(&pool, 1000, list, 100, c.lineStart, c.lineEnd);
        ASSERT_EQ(list.size(), c.hit ? 1u : 0u) << c.type << " " << c.lineStart << c.lineEnd;
        if (!c.hit)
            continue;
        const CStaffRect* rect = pool.Get(list[0]);
        EXPECT_EQ(rect->m_nLeft, c.left) << c.type;
        EXPECT_EQ(rect->m_nRight, c.right) << c.type;
        EXPECT_EQ(rect->m_nAnchorX, 1000 + c.offset) << c.type;
        EXPECT_EQ(rect->m_nTop, 0x08800E00 + 1024) << c.type;
        EXPECT_EQ(rect->m_nBottom, 0x08800E00 - 256) << c.type;
        jump.RemoveAllRects();
    }
}

TEST(JumpChunk, DrawsItsKindAtItsAnchor)
{
    for (int type = -1; type <= 14; ++type) {
        CJumpChunk jump(1, type);
        jump.SetPosDirect(0x08801000, 50);
        CStaffRectPool pool;
        std::vector<int> list;
        jump.CalculateRectangles(&pool, 1000, list, 100, false, false);
        RecordingDC dc;
        jump.Draw(&dc, nullptr, 0x02, false);
        const bool drawn = type >= 1 && type <= 12 && type != kRepeatLastMeasure;
        if (!drawn) {
            EXPECT_TRUE(dc.calls.empty()) << type;
            continue;
        }
        EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour 2 -1", "jump 1050 " + std::to_string(0x08801000) +
                                                                        " " + std::to_string(type),
                                                      "restore"}))
            << type;
    }
    // A hidden jump is drawn in the hidden colour.
    CJumpChunk hidden(2, kSegno);
    hidden.SetHiddenDirect(true);
    CStaffRectPool pool;
    std::vector<int> list;
    hidden.CalculateRectangles(&pool, 0, list, 100, false, false);
    RecordingDC dc;
    hidden.Draw(&dc, nullptr, 0, false);
    ASSERT_FALSE(dc.calls.empty());
    EXPECT_EQ(dc.calls.front(), "colour 16 -1");
}

TEST(JumpChunk, CommandsAndEditorAnswers)
{
    struct Command
    {
        int type;
        unsigned command;
    };
    for (const Command c : {Command{1, 16462}, Command{2, 16464}, Command{3, 16463}, Command{4, 16465},
                            Command{5, 16466}, Command{6, 16467}, Command{7, 16470}, Command{8, 16471},
                            Command{9, 16472}, Command{10, 16473}, Command{11, 16559}, Command{12, 16560},
                            Command{0, 16467}, Command{40, 16467}}) {
        EXPECT_EQ(CJumpChunk(1, c.type).GetMainCommand(nullptr), c.command) << c.type;
        EXPECT_EQ(GetJumpKind(c.type).command, c.command) << c.type;
    }
    CJumpChunk jump(1, kSegno);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool answer;
    };
    const Case cases[] = {
        {0, 0, CChunk::kOptionAny, true},
        {CChunk::kModeDelete, 0, 0, true},
        {CChunk::kModeDelete, 16462, 0, true},
        {CChunk::kModeDelete, 16472, 0, true},
        {CChunk::kModeDelete, 16559, 0, true},
        {CChunk::kModeDelete, 16560, 0, true},
        // The ending commands and the repeat of the last measure are not jumps.
        {CChunk::kModeDelete, 16468, 0, false},
        {CChunk::kModeDelete, 16469, 0, false},
        {CChunk::kModeDelete, 16473, 0, false},
        {CChunk::kModeInsert | CChunk::kModeInsertAny, 0, 0, true},
        {CChunk::kModeInsert, 0, 0, false},
        {CChunk::kModeInsert | CChunk::kModeInsertAny, 16467, 0, false},
        {CChunk::kModeSelect, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jump.IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.answer)
            << c.mode << " " << c.command;
}

// ---------------------------------------------------------------------------
// Barline upkeep

TEST_F(JumpTest, JoinedBarlinesKeepTheJumpsAndAGoneBarlineListsThem)
{
    CJumpChunk* segno = AddJump(kSegno, 1);
    CJumpChunk* fine = AddJump(kFine, 1);
    Barline(0)->AddDataFromBarline(Barline(1));
    EXPECT_EQ(Barline(1)->GetJumpCount(), 0);
    ASSERT_EQ(Barline(0)->GetJumpCount(), 2);
    EXPECT_EQ(segno->GetBarline(), Barline(0));
    EXPECT_EQ(fine->GetBarline(), Barline(0));

    // A barline linked to no system goes onto the removal list with its
    // jumps; the list frees each once.
    auto* loose = new CBarlineChunk(900, nullptr, kBarlineSingle);
    auto* first = new CJumpChunk(901, kCoda);
    auto* second = new CJumpChunk(902, kSegno);
    first->InsertSelfToBarline(loose);
    second->InsertSelfToBarline(loose);
    {
        CScoreObjectList removed;
        loose->RemoveSelfFromSystem(s.manager().GetSystemRef(0), &removed);
        EXPECT_EQ(std::vector<CScoreObject*>(removed.begin(), removed.end()),
                  (std::vector<CScoreObject*>{loose, first, second}));
        EXPECT_EQ(first->GetBarline(), nullptr);
        EXPECT_EQ(loose->GetJumpCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// Undoable changes

TEST_F(JumpTest, APastedJumpTakesTheDefaultPositionAndTheHiddenState)
{
    CJumpChunk* source = AddJump(kToCoda);
    source->SetPosDirect(0x08801800, 300);
    source->SetHiddenDirect(true);
    s.ExpectUndoAndRedo([&] { source->PasteCopyOfSelfToBarlineChunk(Barline(1), &s.op(), nullptr, nullptr); });
    ASSERT_EQ(Barline(1)->GetJumpCount(), 1);
    const CJumpChunk* copy = Barline(1)->GetJumpSymbol(0);
    EXPECT_EQ(copy->GetRepeatType(), kToCoda);
    EXPECT_EQ(copy->GetVerticalPos(), CJumpChunk::kDefaultVerticalPos);
    EXPECT_EQ(copy->GetOffset(), 0);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->GetBarline(), Barline(1));

    // A pasted barline brings copies of its jumps.
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        Barline(0)->PasteCopyOfSelfToBarlineChunk(Barline(1), &s.op(), nullptr, nullptr);
        s.op().FinishOperation();
    });
    EXPECT_EQ(Barline(1)->GetJumpCount(), 2);
}

TEST_F(JumpTest, DeletionUndoesWithPositionAndVisibility)
{
    CJumpChunk* jump = AddJump(kDaCapoAlFine);
    jump->SetPosDirect(0x08801600, -500);
    jump->SetHiddenDirect(true);
    AddJump(kSegno);
    s.ExpectUndoAndRedo([&] { jump->Remove(&s.op(), nullptr); });
    EXPECT_EQ(Barline()->GetJumpCount(), 1);
    // Removing every jump of a barline is one step too.
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        Barline()->RemoveJumpSymbols(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(Barline()->GetJumpCount(), 0);
}

TEST_F(JumpTest, ADragInManyStepsIsOneStep)
{
    CJumpChunk* jump = AddJump(kCoda);
    CEditShapePointPool pool;
    CStaffRectPool rects;
    std::vector<int> list;
    jump->CalculateRectangles(&rects, 2000, list, 100, false, false);
    std::vector<int> handles;
    jump->CreateEditShapePoints(&pool, handles, jump->GetSingleStaffRect());
    ASSERT_EQ(handles.size(), 1u);
    CEditShapePoint* handle = pool.Get(handles[0]);
    EXPECT_EQ(handle->m_nX, 2000);
    EXPECT_EQ(handle->m_nPitchEx, CJumpChunk::kDefaultVerticalPos);

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        for (int step = 1; step <= 5; ++step)
            jump->RealizeMoveTo(handle, 2000 + step * 10, 0x08800E00 + step * 256, &s.op());
        s.op().FinishOperation();
    });
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 1);
    EXPECT_EQ(jump->GetVerticalPos(), 0x08800E00 + 5 * 256);
    // The handle stays where the drag began: each step moves by the
    // distance from it.
    EXPECT_EQ(jump->GetOffset(), 10 + 20 + 30 + 40 + 50);

    // A move that does not start where the last one ended is a step of
    // its own.
    s.op().BeginOperation(44000);
    jump->SetPos(&s.op(), 0x08801000, 0);
    jump->SetPosDirect(0x08800000, 7);
    jump->SetPos(&s.op(), 0x08801000, 0);
    s.op().FinishOperation();
    action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), 2);
}

TEST_F(JumpTest, LaterChangesApplyToTheJumpUndoCreatedAgain)
{
    CJumpChunk* source = AddJump(kSegno, 1);
    uint32_t id = 0;
    ExpectUndoAndRedoChain(s.score(), s.undo(),
                           {
                               [&] {
                                   const uint32_t before = s.doc.GetIdGenerator().GetNewID();
                                   source->PasteCopyOfSelfToBarlineChunk(Barline(), &s.op(), nullptr, nullptr);
                                   id = before + 1;
                               },
                               [&] {
                                   s.op().BeginOperation(44000);
                                   Find(id)->SetPos(&s.op(), 0x08801000, 40);
                                   s.op().FinishOperation();
                               },
                               [&] { Find(id)->SetHidden(&s.op(), true); },
                               [&] { Find(id)->Remove(&s.op(), nullptr); },
                           });
    EXPECT_EQ(Find(id), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_NE(Find(id), nullptr);
    EXPECT_EQ(Find(id)->GetOffset(), 40);
    EXPECT_TRUE(Find(id)->IsHidden());
}

TEST_F(JumpTest, AtomsWhoseJumpOrIdentifierIsTakenChangeNothing)
{
    CJumpChunk* jump = AddJump(kFine);
    // An identifier the barline already holds is not inserted twice.
    EXPECT_EQ(COpJumpSymbolIns::DoIt(Barline(), jump->GetID(), kCoda), nullptr);
    EXPECT_EQ(Barline()->GetJumpCount(), 1);
    COpJumpSymbolIns again(Barline(), jump->GetID(), kCoda);
    again.SetDocument(&s.doc);
    EXPECT_FALSE(again.Execute());

    COpJumpSymbolPos move(jump, 0x08801000, 5);
    COpHideJumpSymbol hide(jump, true);
    COpJumpSymbolDel del(jump);
    for (CScoreAtomOperation* atom : std::vector<CScoreAtomOperation*>{&move, &hide, &del})
        atom->SetDocument(&s.doc);
    jump->RemoveSelf(true);
    for (CScoreAtomOperation* atom : std::vector<CScoreAtomOperation*>{&move, &hide, &del}) {
        atom->InvalidatePointers();
        EXPECT_FALSE(atom->Execute());
    }
    EXPECT_EQ(Barline()->GetJumpCount(), 0);
}

} // namespace
} // namespace qn
