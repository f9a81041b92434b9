// Pedal marks: records of new and old files, widths, controller events,
// visiting marks on a grand staff, drawing, the editor's tools, and
// deletion with undo.

#include "../Spanning/PedalTestSupport.h"

#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn::test {
namespace {

constexpr uint32_t kMark = CPedalChunk::kType;
constexpr uint32_t kVisitingMark = CVisitingPedalChunk::kType;

struct MarkRecordCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int kind;
    int basePitch;
    bool hidden;
    int width;
};

TEST(PedalMark, ReadsRecordsOfNewAndOldFilesAndSetsItsWidth)
{
    const std::vector<MarkRecordCase> cases = {
        {"press", 586,
         Concat({U32(9), I32(7000),      // measure, position
                 I32(0x087FF900),        // base pitch
                 U8(1),                  // hidden (from 582 on)
                 U16(1)}),               // kind: press
         1, 0x087FF900, true, 3},
        {"release", 586, Concat({U32(9), I32(7000), I32(0x087FF800), U8(0), U16(0)}), 0, 0x087FF800, false, 2},
        {"press without the hidden byte", 581,
         Concat({U32(9), I32(7000),
                 I32(0x007FF900),        // no staff band: the own staff's
                 U16(1)}),
         1, 0x087FF900, false, 3},
        {"release before 582", 581, Concat({U32(9), I32(7000), I32(0x087FFA00), U16(0)}), 0, 0x087FFA00, false, 2},
        {"another kind keeps the default width", 586, Concat({U32(9), I32(7000), I32(0x087FF900), U8(0), U16(5)}), 5,
         0x087FF900, false, 2},
    };
    for (const MarkRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPedalChunk mark(21, 0);
        LoadRecord(mark, *Reader(Record("pedl", 21, c.payload), c.version));
        mark.OnFinishLoading();
        EXPECT_EQ(mark.GetParentID_Load(), 9u);
        EXPECT_EQ(mark.GetLogicalPos(), 7000);
        EXPECT_EQ(mark.GetKind(), c.kind);
        EXPECT_EQ(mark.GetBasePitchEx(), c.basePitch);
        EXPECT_EQ(mark.IsHidden(), c.hidden);
        EXPECT_EQ(mark.GetWidth(), c.width);
    }
}

TEST(PedalMark, WritesTheSimpleSymbolRecordAndLoadsBackWithItsWidth)
{
    PedalScore score(1);
    CPedalChunk* press = score.AddMark(score.measureOf(0, 0), CPedalChunk::kPress, 4000);
    CPedalChunk* release = score.AddMark(score.measureOf(0, 0), CPedalChunk::kRelease, 28000);
    ASSERT_NE(press, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(ChunkBytes(*press), Record("pedl", press->GetID(),
                                         Concat({U32(score.measureOf(0, 0)->GetID()), I32(4000),
                                                 I32(CPedalBaseChunk::kDefaultBasePitch), U8(0), U16(1)})));
    CQuillatone4Doc loaded;
    ExpectStableReload(score.score(), loaded);
    const CMeasure* measure = loaded.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasure(0);
    const auto marks = ChunksOf<CPedalChunk>(measure, kMark);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->GetKind(), CPedalChunk::kPress);
    EXPECT_EQ(marks[0]->GetWidth(), 3);
    EXPECT_EQ(marks[1]->GetKind(), CPedalChunk::kRelease);
    EXPECT_EQ(marks[1]->GetWidth(), 2);
    // Their visiting marks on the lower staff are made again, never saved.
    const CMeasure* lower = loaded.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(1)->GetMeasure(0);
    EXPECT_EQ(ChunksOf<CVisitingPedalChunk>(lower, kVisitingMark).size(), 2u);
}

TEST(PedalMark, PressAndReleaseAnswerTheirSustainEvents)
{
    PedalScore score(1);
    struct Row
    {
        const char* name;
        int kind;
        std::vector<std::string> events;
    };
    const std::vector<Row> rows = {
        {"press: each voice released, then pressed", CPedalChunk::kPress,
         {"0:64:0", "0:64:127", "1:64:0", "1:64:127", "2:64:0", "2:64:127", "3:64:0", "3:64:127"}},
        {"release", CPedalChunk::kRelease, {"0:64:0", "1:64:0", "2:64:0", "3:64:0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPedalChunk* mark = score.AddMark(score.measureOf(0, 0), row.kind, 8192);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(Events(*mark), row.events);
        EXPECT_EQ(mark->GetMidiTimePos(3), static_cast<unsigned>(mark->GetTimePosFromPosition()));
        CVisitingPedalChunk* visiting = mark->GetVisitingForStaff(score.staff(1));
        ASSERT_NE(visiting, nullptr);
        EXPECT_EQ(Events(*visiting), row.events);
        EXPECT_EQ(visiting->GetOwnerPedal(), mark);
    }
}

TEST(PedalMark, AnEventMovedInAMidiViewMovesTheMarkToThePlaceOfItsTime)
{
    PedalScore score(1);
    CMeasure* measure = score.measureOf(0, 0);
    CPedalChunk* mark = score.AddMark(measure, CPedalChunk::kPress, 1000);
    const unsigned time = static_cast<unsigned>(measure->GetTimeLength() / 2);
    const int position = measure->GetXPosForTimePos(time);
    ASSERT_NE(position, 1000);
    // Through the visiting mark: it answers for its owner.
    CVisitingPedalChunk* visiting = mark->GetVisitingForStaff(score.staff(1));
    ASSERT_NE(visiting, nullptr);
    score.InOperation([&] { visiting->OpSetMidiTimePos(&score.op(), kOwnMidiSystem, 0, time); });
    EXPECT_EQ(mark->GetLogicalPos(), position);
    EXPECT_EQ(mark->GetVisiting()[0]->GetLogicalPos(), position);
    // The same time again changes nothing.
    mark->OpSetMidiTimePos(nullptr, kOwnMidiSystem, 0, time);
    EXPECT_EQ(mark->GetLogicalPos(), position);
    // The move was an edit: undo takes the mark and its copy back.
    ASSERT_TRUE(score.undo().Undo());
    EXPECT_EQ(mark->GetLogicalPos(), 1000);
    EXPECT_EQ(mark->GetVisiting()[0]->GetLogicalPos(), 1000);
}

TEST(PedalMark, AMarkVisitsTheOtherStaffOfItsGrandStaffOnly)
{
    struct Row
    {
        const char* name;
        int staves;
        bool grand;
        int markStaff;
        std::vector<int> visited;
    };
    for (const Row& row : {Row{"upper staff", 2, true, 0, {1}}, Row{"lower staff", 2, true, 1, {0}},
                           Row{"no grand staff", 2, false, 0, {}}, Row{"outside the group", 3, true, 2, {}}}) {
        SCOPED_TRACE(row.name);
        PedalScore score(1, row.staves, row.grand);
        CPedalChunk* mark = score.AddMark(score.measureOf(row.markStaff, 0), CPedalChunk::kPress, 6000);
        ASSERT_NE(mark, nullptr);
        for (int staff = 0; staff < row.staves; ++staff) {
            const auto found = ChunksOf<CVisitingPedalChunk>(score.measureOf(staff, 0), kVisitingMark);
            const bool visited = std::find(row.visited.begin(), row.visited.end(), staff) != row.visited.end();
            ASSERT_EQ(found.size(), visited ? 1u : 0u) << staff;
            if (visited) {
                EXPECT_EQ(found[0]->GetLogicalPos(), 6000);
                EXPECT_EQ(found[0]->GetKind(), CPedalChunk::kPress);
            }
        }
    }
}

TEST(PedalMark, VisitingMarksFollowTheMarkAndGoWithIt)
{
    PedalScore score(2);
    CPedalChunk* mark = score.AddMark(score.measureOf(1, 0), CPedalChunk::kRelease, 6000);
    score.InOperation([&] { mark->MoveTo(&score.op(), 15000); });
    ASSERT_EQ(mark->GetVisiting().size(), 1u);
    EXPECT_EQ(mark->GetVisiting()[0]->GetLogicalPos(), 15000);
    EXPECT_EQ(mark->GetVisiting()[0]->GetMeasure(), score.measureOf(0, 0));
    score.InOperation([&] { mark->MoveTo(&score.op(), score.measureOf(1, 1), 300); });
    EXPECT_TRUE(ChunksOf<CVisitingPedalChunk>(score.measureOf(0, 0), kVisitingMark).empty());
    ASSERT_EQ(ChunksOf<CVisitingPedalChunk>(score.measureOf(0, 1), kVisitingMark).size(), 1u);
    score.InOperation([&] { mark->Remove(&score.op(), nullptr); });
    EXPECT_TRUE(ChunksOf<CVisitingPedalChunk>(score.measureOf(0, 1), kVisitingMark).empty());
}

TEST(PedalMark, AScoreWhoseMarksVisitAStaffBelowTheFirstIsDestroyedCleanly)
{
    // The grand staff on the second and third staves: the mark's measure
    // goes after the first staff's, and the visiting mark it takes with it
    // stands in a measure still alive, whose removal times the system's
    // measures again (under AddressSanitizer: no destroyed one among them).
    for (int marks = 1; marks <= 3; ++marks) {
        SCOPED_TRACE(marks);
        auto score = std::make_unique<PedalScore>(2, 3, false);
        score->staff(1)->SetBracketingDirect(kGrandFirst);
        score->staff(2)->SetBracketingDirect(kGrandLast);
        for (int i = 0; i < marks; ++i)
            ASSERT_NE(score->AddMark(score->measureOf(1, i % 2), CPedalChunk::kPress, 6000 + 1000 * i), nullptr);
        ASSERT_FALSE(ChunksOf<CVisitingPedalChunk>(score->measureOf(2, 0), kVisitingMark).empty());
        score.reset();
    }
}

TEST(PedalMark, DrawsItsSignAtItsRectangleAndAnswersTheTools)
{
    PedalScore score(1);
    CPedalChunk* mark = score.AddMark(score.measureOf(0, 0), CPedalChunk::kPress, 4000);
    RecordingDC none;
    mark->Draw(&none, nullptr, 0, false);
    EXPECT_TRUE(none.calls.empty()) << "no rectangle, nothing drawn";
    CStaffRectPool pool;
    std::vector<int> list;
    mark->CalculateChunkRectangles(&pool, 100, 20, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = pool.Get(list[0]);
    // Three units wide for a press, one step above and below.
    EXPECT_EQ(rect->m_nRight - rect->m_nAnchorX, 60);
    EXPECT_EQ(rect->m_nTop, CPedalBaseChunk::kDefaultBasePitch + 256);
    EXPECT_EQ(rect->m_nBottom, CPedalBaseChunk::kDefaultBasePitch - 256);
    mark->Select();
    RecordingDC dc;
    mark->Draw(&dc, nullptr, 0, false);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{
                            "colour 1 -1",
                            "pedal " + std::to_string(rect->m_nAnchorX) + " " +
                                std::to_string(CPedalBaseChunk::kDefaultBasePitch) + " 1",
                            "restore"}));
    struct Tool
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool press;
        bool release;
        bool visiting;
    };
    const std::vector<Tool> tools = {
        {CChunk::kModeDelete, 0, 0, true, true, false},
        {CChunk::kModeDelete, CPedalChunk::kCommandPress, 0, true, true, false},
        {CChunk::kModeDelete, 16534, 0, false, false, false},
        {CChunk::kModeSelect, 0, 0, true, true, false},
        {CChunk::kModeInsert | CChunk::kModeInsertAny, 0, 0, true, true, false},
        {CChunk::kModeInsert, CPedalChunk::kCommandPress, 0, false, false, false},
        {0, 0, CChunk::kOptionAny, true, true, false},
    };
    CPedalChunk release(5, CPedalChunk::kRelease);
    CVisitingPedalChunk visiting(6, CPedalChunk::kPress);
    for (const Tool& tool : tools) {
        SCOPED_TRACE(std::to_string(tool.mode) + " " + std::to_string(tool.command));
        EXPECT_EQ(mark->IsOperationRealizable(nullptr, tool.mode, tool.command, tool.flags), tool.press);
        EXPECT_EQ(release.IsOperationRealizable(nullptr, tool.mode, tool.command, tool.flags), tool.release);
        EXPECT_EQ(visiting.IsOperationRealizable(nullptr, tool.mode, tool.command, tool.flags), tool.visiting);
    }
    EXPECT_EQ(mark->GetMainCommand(nullptr), CPedalChunk::kCommandPress);
    EXPECT_EQ(release.GetMainCommand(nullptr), CPedalChunk::kCommandRelease);
    EXPECT_EQ(visiting.GetMainCommand(nullptr), 0u);
}

TEST(PedalMark, DeletingAMarkUndoesAndRedoesExactly)
{
    PedalScore score(1);
    CPedalChunk* mark = score.AddMark(score.measureOf(0, 0), CPedalChunk::kPress, 4000);
    score.InOperation([&] { mark->SetBasePitchEx(&score.op(), 0x087FF600); });
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(mark->Remove(&score.op(), nullptr)); });
    EXPECT_TRUE(ChunksOf<CMeasureChunk>(score.measureOf(0, 0), kMark).empty());
    EXPECT_TRUE(ChunksOf<CMeasureChunk>(score.measureOf(1, 0), kVisitingMark).empty());
    ASSERT_TRUE(score.undo().Undo());
    const auto marks = ChunksOf<CPedalChunk>(score.measureOf(0, 0), kMark);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->GetKind(), CPedalChunk::kPress);
    EXPECT_EQ(marks[0]->GetBasePitchEx(), 0x087FF600);
    EXPECT_EQ(ChunksOf<CMeasureChunk>(score.measureOf(1, 0), kVisitingMark).size(), 1u);
}

} // namespace
} // namespace qn::test
