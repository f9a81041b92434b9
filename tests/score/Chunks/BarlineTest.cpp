// Barlines: the 'brln' record of old and new files, the type the ending
// fields call for, the searches for where endings begin and end, what is
// drawn at line breaks, the measure numbers shown, commands, and a barline
// that leaves the score on a caller's removal list.
#include "ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace qn {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// 'brln'

struct BarlineRecordCase
{
    const char* name;
    unsigned version;
    std::vector<char> payload;
    int type;
    int repeatCount;
    int breakMode;
    bool hidden;
};

void PrintTo(const BarlineRecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarlineRecord : public ::testing::TestWithParam<BarlineRecordCase>
{
};

TEST_P(BarlineRecord, ReadsTheFieldsOfItsVersion)
{
    const BarlineRecordCase& c = GetParam();
    CBarlineChunk barline(21);
    auto loader = Reader(Record("brln", 21, c.payload), static_cast<unsigned short>(c.version));
    LoadRecord(barline, *loader);
    EXPECT_TRUE(loader->IsAtEnd());
    EXPECT_EQ(barline.GetBarlineType(), c.type);
    EXPECT_EQ(barline.GetProperty(kBarlineParamRepeatCount), c.repeatCount);
    EXPECT_EQ(barline.GetProperty(kBarlineParamBreak), c.breakMode);
    EXPECT_EQ(barline.IsHidden(), c.hidden);
    EXPECT_EQ(barline.GetAltRepeatNum(), 0x5u);
    EXPECT_TRUE(barline.GetAltRepeatEnd());
    EXPECT_EQ(barline.GetSystemID_Load(true), 30u);
    EXPECT_EQ(barline.GetSystemID_Load(false), 31u);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, BarlineRecord,
    ::testing::Values(
        BarlineRecordCase{"Version518", 518,
                          Concat({
                              I32(6),             // double repeat
                              U32(30), U32(31),   // left and right system
                              U32(2),             // part
                              IdList({}),         // no jumps
                              U32(0x5),           // endings 1 and 3 begin
                              U8(7),              // ending end (any nonzero)
                              U8(4),              // repeat count
                              U8(1),              // break the page
                              U8(1),              // hidden
                          }),
                          6, 4, 1, true},
        BarlineRecordCase{"Version517", 517,
                          Concat({
                              I32(3),             // final
                              U32(30), U32(31),   // left and right system
                              U32(2),             // part
                              IdList({}),         // no jumps
                              U32(0x5),           // endings 1 and 3 begin
                              U8(1),              // ending end
                              // no repeat count before 518
                              U8(2),              // keep in one line
                              U8(0),              // visible
                          }),
                          3, 2, 2, false}),
    qn::test::CaseName<BarlineRecordCase>);

// ---------------------------------------------------------------------------
// Endings

struct AltTypeCase
{
    int type;
    uint32_t mask;
    bool end;
    int result;
};

TEST(BarlineEndingsTest, TheEndingFieldsDecideTheType)
{
    const AltTypeCase cases[] = {
        {kBarlineDouble, 0, false, kBarlineDouble},               // nothing changes
        {kBarlineBeginRepeat, 0, false, kBarlineBeginRepeat},
        {kBarlineDouble, 0x1, false, kBarlineSingle},             // endings begin
        {kBarlineFinal, 0x6, false, kBarlineSingle},
        {kBarlineSingle, 0x2, true, kBarlineEndRepeat},           // one ends, others begin
        {kBarlineBeginRepeat, 0x1, true, kBarlineEndRepeat},
        {kBarlineSingle, 0, true, kBarlineFinal},                 // one only ends
        {kBarlineDouble, 0, true, kBarlineFinal},
        {kBarlineBeginRepeat, 0, true, kBarlineBeginRepeat},      // other types stay
        {kBarlineEndRepeat, 0, true, kBarlineEndRepeat},
    };
    for (const AltTypeCase& c : cases)
        EXPECT_EQ(CBarlineChunk::GetAltBarlineType(c.type, c.mask, c.end), c.result)
            << c.type << " mask " << c.mask << " end " << c.end;

    // Through the setters, directly.
    CBarlineChunk barline(1, nullptr, kBarlineDouble);
    barline.SetAltRepeatEnd(nullptr, true);
    EXPECT_EQ(barline.GetBarlineType(), kBarlineFinal);
    barline.SetAltRepeatNum(nullptr, 0x4);
    EXPECT_EQ(barline.GetBarlineType(), kBarlineEndRepeat);
}

TEST(BarlineEndingsTest, TheBracketNamesEveryEndingThatBeginsInOrder)
{
    EXPECT_EQ(CBarlineChunk::GetEndingText(0x5), " 1. 3.");
    EXPECT_EQ(CBarlineChunk::GetEndingText(0x1), " 1.");
    EXPECT_EQ(CBarlineChunk::GetEndingText(0), "");
    EXPECT_EQ(CBarlineChunk::GetEndingText(0x80000002u), " 2. 32.");
}

TEST(BarlineEndingsTest, WhereAnEndingBeginsAndEnds)
{
    ChunkScore s(4);
    CBarlineChunk* b1 = s.manager().GetSystemRef(0)->GetEndBarline();
    CBarlineChunk* b2 = s.manager().GetSystemRef(1)->GetEndBarline();
    CBarlineChunk* b3 = s.manager().GetSystemRef(2)->GetEndBarline();
    b1->SetAltRepeatNumDirect(0x1);
    b3->SetAltRepeatEndDirect(true);
    CBarlineChunk* begin = nullptr;
    EXPECT_EQ(b3->GetAltRepeatEndNum(&begin), 0x1u);
    EXPECT_EQ(begin, b1);
    EXPECT_EQ(b1->FindAltRepeatEnd(), b3);
    // An ending end on the way stops the walk left; a new ending stops the
    // walk right.
    b2->SetAltRepeatEndDirect(true);
    EXPECT_EQ(b3->GetAltRepeatEndNum(&begin), 0u);
    EXPECT_EQ(begin, nullptr);
    b2->SetAltRepeatEndDirect(false);
    b2->SetAltRepeatNumDirect(0x2);
    EXPECT_EQ(b1->FindAltRepeatEnd(), nullptr);
    EXPECT_EQ(b3->GetAltRepeatEndNum(&begin), 0x2u);
    EXPECT_EQ(begin, b2);
}

TEST(BarlineEndingsTest, AJoinedBarlineTakesTheOthersEndingsAndLargerRepeatCount)
{
    CBarlineChunk kept(1, nullptr, kBarlineDouble);
    CBarlineChunk other(2, nullptr, kBarlineFinal);
    kept.SetAltRepeatNumDirect(0x1);
    kept.SetPropertyDirect(kBarlineParamRepeatCount, 3);
    other.SetAltRepeatNumDirect(0x4);
    other.SetAltRepeatEndDirect(true);
    other.SetPropertyDirect(kBarlineParamRepeatCount, 5);
    other.SetPropertyDirect(kBarlineParamBreak, 1);
    kept.AddDataFromBarline(&other);
    EXPECT_EQ(kept.GetAltRepeatNum(), 0x5u);
    EXPECT_TRUE(kept.GetAltRepeatEnd());
    EXPECT_EQ(kept.GetProperty(kBarlineParamRepeatCount), 5);
    EXPECT_EQ(kept.GetBarlineType(), kBarlineDouble);
    EXPECT_EQ(kept.GetProperty(kBarlineParamBreak), 0);
}

// ---------------------------------------------------------------------------
// Drawing decisions

TEST(BarlineDrawTest, LineBreaksSubstituteTheTypes)
{
    struct Row
    {
        int type, atEnd, atStart;
        bool repeatAfterClef;
    };
    const Row rows[] = {
        {kBarlineSingle, 1, 1, false},  {kBarlineDouble, 2, 1, false},      {kBarlineFinal, 3, 1, false},
        {kBarlineBeginRepeat, 1, 1, true}, {kBarlineEndRepeat, 5, 1, false}, {kBarlineDoubleRepeat, 5, 1, true},
        {kBarlineBeginRepeatAfterDouble, 2, 1, true}, {kBarlineBeginRepeatAfterFinal, 3, 1, true},
        {kBarlineNone, 0, 0, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CBarlineChunk::GetDrawnType(row.type, false, true), row.atEnd) << row.type;
        EXPECT_EQ(CBarlineChunk::GetDrawnType(row.type, true, false), row.atStart) << row.type;
        EXPECT_EQ(CBarlineChunk::GetDrawnType(row.type, false, false), row.type) << row.type;
        EXPECT_EQ(CBarlineChunk::HasLineStartRepeat(row.type), row.repeatAfterClef) << row.type;
    }
}

TEST(BarlineDrawTest, MeasureNumbersByTheDocumentsSettings)
{
    ChunkScore s(3);
    CBarlineChunk* first = s.manager().GetSystemRef(0)->GetBegBarline();
    CBarlineChunk* inner = s.manager().GetSystemRef(0)->GetEndBarline();
    first->SetNumber(1);
    inner->SetNumber(2);
    struct Row
    {
        const char* name;
        const CBarlineChunk* barline;
        bool numberFirst;   // property 8241
        int mode;           // property 8243
        bool firstInLine, lastInLine, lineStartRepeat;
        int shown;
    };
    const Row rows[] = {
        {"EveryBarline", inner, true, 2, false, false, false, 2},
        {"NotAtTheLastOfALine", inner, true, 2, false, true, false, 0},
        {"AtLineStartsOnly", inner, true, 1, true, false, false, 2},
        {"NotInsideALine", inner, true, 1, false, false, false, 0},
        {"NoNumbers", inner, true, 0, true, false, false, 0},
        {"NotAtTheLineStartRepeat", inner, true, 2, true, false, true, 0},
        {"FirstNumbered", first, true, 2, true, false, false, 1},
        {"FirstNotNumbered", first, false, 2, true, false, false, 0},
        {"FirstNotNumberedAtLineStarts", first, false, 1, true, false, false, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.barline->GetShownNumber(row.numberFirst, row.mode, row.firstInLine, row.lastInLine,
                                              row.lineStartRepeat),
                  row.shown)
            << row.name;
    // Never where an ending begins, never a number below 1.
    inner->SetAltRepeatNumDirect(0x1);
    EXPECT_EQ(inner->GetShownNumber(true, 2, false, false, false), 0);
    inner->SetAltRepeatNumDirect(0);
    inner->SetNumber(0);
    EXPECT_EQ(inner->GetShownNumber(true, 2, false, false, false), 0);
}

TEST(BarlineDrawTest, EachRectangleDrawsWhatItsPlaceInTheLineCallsFor)
{
    // Rectangle flags: 0x20 a barline, 0x4 at a line start, 0x8 at a line
    // end, 0x60 the repeat sign after a new line's clef and key.
    struct Row
    {
        const char* name;
        unsigned flags;
        int type;
        uint32_t mask;
        bool endingEnd;
        CBarlineChunk::DrawnBarline drawn;  // type, first, last, repeat sign, mask, close
    };
    const Row rows[] = {
        {"inside a line", 0x20, kBarlineBeginRepeat, 0x5, true, {kBarlineBeginRepeat, false, false, false, 0x5, true}},
        // A repeat barline leaves its endings to its sign after the clef.
        {"repeat at a line start", 0x24, kBarlineBeginRepeat, 0x5, true,
         {kBarlineBeginRepeat, true, false, false, 0, false}},
        {"double repeat at a line start", 0x24, kBarlineDoubleRepeat, 0x1, false,
         {kBarlineDoubleRepeat, true, false, false, 0, false}},
        {"single at a line start", 0x24, kBarlineSingle, 0x5, true, {kBarlineSingle, true, false, false, 0x5, false}},
        {"at a line end", 0x28, kBarlineDoubleRepeat, 0x1, true, {kBarlineDoubleRepeat, false, true, false, 0x1, true}},
        {"the repeat sign", 0x60, kBarlineDoubleRepeat, 0x3, true,
         {kBarlineBeginRepeat, false, false, true, 0x3, false}},
        {"the repeat sign ignores line flags", 0x6C, kBarlineBeginRepeatAfterFinal, 0x2, false,
         {kBarlineBeginRepeat, false, false, true, 0x2, false}},
        {"a line of one measure", 0x2C, kBarlineFinal, 0, true, {kBarlineFinal, true, true, false, 0, false}},
    };
    for (const Row& row : rows) {
        const CBarlineChunk::DrawnBarline drawn =
            CBarlineChunk::GetDrawnBarline(row.flags, row.type, row.mask, row.endingEnd);
        EXPECT_EQ(drawn.type, row.drawn.type) << row.name;
        EXPECT_EQ(drawn.first, row.drawn.first) << row.name;
        EXPECT_EQ(drawn.last, row.drawn.last) << row.name;
        EXPECT_EQ(drawn.lineStartRepeat, row.drawn.lineStartRepeat) << row.name;
        EXPECT_EQ(drawn.endingMask, row.drawn.endingMask) << row.name;
        EXPECT_EQ(drawn.closeEnding, row.drawn.closeEnding) << row.name;
    }
}

TEST(BarlineCommandTest, EachTypeHasItsPaletteCommand)
{
    const unsigned commands[] = {16456, 16456, 16457, 16458, 16459, 16460, 16461, 16459, 16459};
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(CBarlineChunk(1, nullptr, type).GetMainCommand(nullptr), commands[type]) << type;

    ChunkScore s(2);
    CBarlineChunk* inner = s.manager().GetSystemRef(0)->GetEndBarline();
    CBarlineChunk* last = s.manager().GetSystemRef(1)->GetEndBarline();
    EXPECT_TRUE(inner->IsOperationRealizable(nullptr, 0x40, 16457, 0));
    EXPECT_FALSE(last->IsOperationRealizable(nullptr, 0x40, 16457, 0));
    EXPECT_FALSE(inner->IsOperationRealizable(nullptr, 0x40, 16468, 0));
    inner->SetAltRepeatNumDirect(0x1);
    EXPECT_TRUE(inner->IsOperationRealizable(nullptr, 0x40, 16468, 0));
    EXPECT_TRUE(last->IsOperationRealizable(nullptr, 0x10, 16472, 0));
    EXPECT_TRUE(last->IsOperationRealizable(nullptr, 0x2000, 1, 0));
    EXPECT_FALSE(last->IsOperationRealizable(nullptr, 0x10, 16473, 0));
    // The last barline has no system after it to join: nothing happens.
    const std::vector<char> before = test::SaveBytes(s.score());
    EXPECT_FALSE(last->Remove(&s.op(), false, nullptr));
    EXPECT_TRUE(test::SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

// ---------------------------------------------------------------------------
// Leaving the score

TEST(BarlineRemovalTest, ABarlineOnARemovalListStaysReadableUntilTheListGoes)
{
    ChunkScore s(3);
    CSystem* middle = s.manager().GetSystemRef(1);
    CBarlineChunk* end = middle->GetEndBarline();
    const uint32_t endId = end->GetID();
    {
        CScoreObjectList removed;
        // Without its begin barline: the end barline goes with the system.
        middle->RemoveSelf(false, &removed);
        ASSERT_TRUE(removed.Contains(end));
        // The caller processes the list: the barline is still there to read.
        EXPECT_EQ(end->GetID(), endId);
        EXPECT_EQ(end->GetType(), CBarlineChunk::kType);
        EXPECT_EQ(end->GetSystemBefore(), nullptr);
        EXPECT_EQ(end->GetSystemAfter(), nullptr);
    }
    ExpectSoundGrid(s.score());
    EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(s.manager().FindBarlineByID(endId), nullptr);
}

TEST(BarlineRemovalTest, SystemsRemovedWithTheirBarlinesOneAfterAnother)
{
    ChunkScore s(4);
    CSystem* last = s.manager().GetSystemRef(3);
    CSystem* second = s.manager().GetSystemRef(1);
    CBarlineChunk* lastGoes = last->GetBegBarline();     // the last system keeps its end barline's place
    CBarlineChunk* secondGoes = second->GetEndBarline();  // the second hands its begin barline on
    {
        CScoreObjectList removed;
        last->RemoveSelf(true, &removed);
        second->RemoveSelf(false, &removed);
        // Measures and systems on the list are gone already; the barlines
        // are still there for the caller to read.
        ASSERT_TRUE(removed.Contains(lastGoes));
        ASSERT_TRUE(removed.Contains(secondGoes));
        for (const CBarlineChunk* barline : {lastGoes, secondGoes}) {
            EXPECT_EQ(barline->GetSystemBefore(), nullptr);
            EXPECT_EQ(barline->GetSystemAfter(), nullptr);
        }
    }
    ExpectSoundGrid(s.score());
    EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
}

// A system deleted as an edit takes its begin barline along; undo makes that
// barline again as a new one, which must get back everything it had.
TEST(BarlineRemovalTest, ABarlineThatGoesWithADeletedSystemComesBackWhole)
{
    for (const int deleted : {0, 1, 2}) {
        SCOPED_TRACE("system " + std::to_string(deleted));
        ChunkScore s(3);
        CBarlineChunk* goes = s.manager().GetSystemRef(static_cast<unsigned long>(deleted))->GetBegBarline();
        goes->SetPropertyDirect(kBarlineParamType, kBarlineBeginRepeat);
        goes->SetPropertyDirect(kBarlineParamHidden, 1);
        goes->SetPropertyDirect(kBarlineParamBreak, 1);
        goes->SetPropertyDirect(kBarlineParamRepeatCount, 3);
        goes->SetAltRepeatNumDirect(0x3);
        goes->SetAltRepeatEndDirect(true);
        (new CJumpChunk(s.NewID(), kSegno))->InsertSelfToBarline(goes);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            s.manager().GetSystemRef(static_cast<unsigned long>(deleted))->Remove(&s.op());
            s.op().FinishOperation();
        });
    }
}

} // namespace
} // namespace qn
