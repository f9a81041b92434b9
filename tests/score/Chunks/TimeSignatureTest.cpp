// Time signatures: the 'tmsg' record with its raw numbers, the lengths they
// give, the palette commands, drawing on tablature, the systems that share
// one signature and the files that hold them.
#include "ChunkTestSupport.h"
#include "SignatureFileBytes.h"

#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/StaffRect.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace qn {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// 'tmsg'

struct TimeRecordCase
{
    const char* name;
    int32_t numerator;
    int32_t denominator;
    int expectedNumerator;
    int expectedDenominator;
};

class TimeRecord : public ::testing::TestWithParam<TimeRecordCase>
{
};

TEST_P(TimeRecord, ReadsTheEditorsRangesAndElseFourFour)
{
    const TimeRecordCase& c = GetParam();
    const std::vector<char> bytes = Record("tmsg", 12, Concat({
                                                           I32(c.numerator),    // numerator
                                                           I32(c.denominator),  // denominator
                                                           U8(0),               // show change: no
                                                           U8(1),               // hidden
                                                       }));
    CTimeSignatureChunk signature(12);
    auto loader = Reader(bytes);
    LoadRecord(signature, *loader);
    EXPECT_TRUE(loader->IsAtEnd());
    EXPECT_EQ(signature.GetNumerator(), c.expectedNumerator);
    EXPECT_EQ(signature.GetDenominator(), c.expectedDenominator);
    EXPECT_FALSE(signature.GetShowChange());
    EXPECT_TRUE(signature.IsHidden());
    EXPECT_GT(signature.GetTimeDuration(), 0);
    EXPECT_GT(signature.GetBeatTimeDuration(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TimeRecord,
    ::testing::Values(TimeRecordCase{"SixEight", 6, 8, 6, 8}, TimeRecordCase{"CommonTime", 4, 0, 4, 0},
                      TimeRecordCase{"CutTime", 2, 0, 2, 0}, TimeRecordCase{"LargestNumerator", 64, 128, 64, 128},
                      TimeRecordCase{"SmallestValues", 1, 1, 1, 1},
                      TimeRecordCase{"NumeratorZero", 0, 4, 4, 4}, TimeRecordCase{"NumeratorTooLarge", 65, 4, 4, 4},
                      TimeRecordCase{"NegativeNumerator", -3, 4, 4, 4},
                      TimeRecordCase{"DenominatorTooLarge", 3, 129, 4, 4},
                      TimeRecordCase{"NegativeDenominator", 3, -8, 4, 4},
                      TimeRecordCase{"SmallestInt", INT_MIN, INT_MIN, 4, 4},
                      TimeRecordCase{"LargestInt", INT_MAX, INT_MAX, 4, 4}),
    qn::test::CaseName<TimeRecordCase>);

TEST(TimeSignatureRecordTest, WritesItsFourFields)
{
    CTimeSignatureChunk signature(7);
    signature.Set(6, 8, false);
    signature.SetHiddenDirect(true);
    EXPECT_EQ(ChunkBytes(signature), Record("tmsg", 7, Concat({I32(6), I32(8), U8(0), U8(1)})));
    CTimeSignatureChunk fresh(8);  // 4/4, shown at a change, visible
    EXPECT_EQ(ChunkBytes(fresh), Record("tmsg", 8, Concat({I32(4), I32(4), U8(1), U8(0)})));
}

// ---------------------------------------------------------------------------
// Lengths

struct LengthCase
{
    const char* name;
    int numerator;
    int denominator;
    int measure;
    int beat;
    int readNumerator;
    int readDenominator;
};

class TimeLengths : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(TimeLengths, OfMeasureAndBeat)
{
    const LengthCase& c = GetParam();
    CTimeSignatureChunk signature(1);
    signature.Set(c.numerator, c.denominator, true);
    EXPECT_EQ(signature.GetTimeDuration(), c.measure);
    EXPECT_EQ(signature.GetBeatTimeDuration(), c.beat);
    int numerator = 0;
    int denominator = 0;
    signature.GetNumDenom(numerator, denominator);
    EXPECT_EQ(numerator, c.readNumerator);
    EXPECT_EQ(denominator, c.readDenominator);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, TimeLengths,
    ::testing::Values(LengthCase{"SixEight", 6, 8, 129024, 21504, 6, 8},
                      LengthCase{"CommonTime", 4, 0, 172032, 43008, 4, 4},
                      LengthCase{"CutTime", 2, 0, 172032, 86016, 2, 2},
                      LengthCase{"ThreeFour", 3, 4, 129024, 43008, 3, 4},
                      // Values the editor never makes: no division by zero,
                      // nothing beyond the int range.
                      LengthCase{"ZeroOverZero", 0, 0, 172032, 172032, 0, 0},
                      LengthCase{"HugeNumerator", INT_MAX, 1, INT_MAX, 172032, INT_MAX, 1}),
    qn::test::CaseName<LengthCase>);

// ---------------------------------------------------------------------------
// Commands and drawing

TEST(TimeSignatureCommandTest, EachSignatureHasItsPaletteCommand)
{
    struct Row
    {
        int numerator, denominator;
        unsigned command;
    };
    const Row rows[] = {{4, 0, 16474}, {2, 0, 16475}, {2, 2, 16476}, {2, 4, 16477}, {3, 4, 16478},
                        {4, 4, 16479}, {3, 8, 16480}, {6, 8, 16481}, {5, 4, 16497}, {3, 0, 16497}};
    for (const Row& row : rows) {
        CTimeSignatureChunk signature(1);
        signature.Set(row.numerator, row.denominator, true);
        EXPECT_EQ(signature.GetMainCommand(nullptr), row.command) << row.numerator << "/" << row.denominator;
    }
    CTimeSignatureChunk signature(1);
    EXPECT_TRUE(signature.IsOperationRealizable(nullptr, 0, 0, 1));
    EXPECT_TRUE(signature.IsOperationRealizable(nullptr, 0x10, 16497, 0));
    EXPECT_FALSE(signature.IsOperationRealizable(nullptr, 0x10, 16482, 0));
    EXPECT_TRUE(signature.IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(signature.IsOperationRealizable(nullptr, 0x100, 12345, 0));
    EXPECT_TRUE(signature.IsOperationRealizable(nullptr, 0x10010, 0, 0));
    EXPECT_FALSE(signature.IsOperationRealizable(nullptr, 0x10, 0, 0));
}

class TimeRecordingDC : public CScoreDC
{
public:
    void SetDefaultColor(unsigned flags, int, int) override { colours.push_back(flags); }
    void DrawTimeSignature(int x, int numerator, int denominator, bool tablature) override
    {
        drawn.push_back({x, numerator, denominator, tablature ? 1 : 0});
    }
    std::vector<unsigned> colours;
    std::vector<std::vector<int>> drawn;
};

TEST(TimeSignatureDrawTest, ARectangleDrawsAtItsCentre)
{
    CStaffRectPool pool;
    CTimeSignatureChunk signature(1);
    signature.Set(3, 4, true);
    std::vector<int> list;
    signature.CalculateChunkRectangles(&pool, 1000, 150, list, 0);
    ASSERT_EQ(list.size(), 1u);
    TimeRecordingDC dc;
    signature.Draw(&dc, pool.Get(list[0]), 0, false);
    ASSERT_EQ(dc.drawn.size(), 1u);
    EXPECT_EQ(dc.drawn[0], (std::vector<int>{1150, 3, 4, 0}));
}

TEST(TimeSignatureDrawTest, OnTablatureOnlyOnScreenWhenAskedAndThenAsHidden)
{
    CTimeSignatureChunk signature(1);
    signature.Set(6, 8, true);
    TimeRecordingDC dc;
    signature.DrawAt(&dc, 500, true, 0, false);
    signature.DrawAt(&dc, 500, true, 0x8, true);
    EXPECT_TRUE(dc.drawn.empty());
    signature.DrawAt(&dc, 500, true, 0x8, false);
    ASSERT_EQ(dc.drawn.size(), 1u);
    EXPECT_EQ(dc.drawn[0], (std::vector<int>{500, 6, 8, 1}));
    EXPECT_EQ(dc.colours.back() & 0x10u, 0x10u);
    signature.SetHiddenDirect(true);
    signature.Select();
    signature.DrawAt(&dc, 700, false, 0, true);
    EXPECT_EQ(dc.colours.back(), 0x11u);
}

TEST(TimeSignatureDrawTest, TheRectangleIsTwoUnitsWide)
{
    CStaffRectPool pool;
    CTimeSignatureChunk signature(1);
    std::vector<int> list;
    signature.CalculateChunkRectangles(&pool, 1000, 300, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = pool.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 1000);
    EXPECT_EQ(rect->m_nRight, 1600);
    // From one step above the top line to one step below the bottom line.
    EXPECT_EQ(std::max(rect->m_nTop, rect->m_nBottom), 0x08800900);
    EXPECT_EQ(std::min(rect->m_nTop, rect->m_nBottom), 0x087FFF00);
}

// ---------------------------------------------------------------------------
// Systems sharing a signature

TEST(TimeSignatureSystemsTest, AssociatedSystemsAreSortedAndTheLastToLeaveDeletesIt)
{
    ChunkScore s(3);
    CSystem* first = s.manager().GetSystemRef(0);
    CSystem* second = s.manager().GetSystemRef(1);
    auto* signature = new CTimeSignatureChunk(s.NewID());
    signature->AssociateToSystem(second, true);
    signature->AssociateToSystem(first, true);
    EXPECT_TRUE(signature->IsFirst(first));
    EXPECT_EQ(first->GetTimeSignatureSize(300), 600);
    EXPECT_EQ(second->GetTimeSignatureSize(300), 0);
    EXPECT_EQ(s.measure(1)->GetTimeSignature(), signature);
    signature->DeassociateFromSystem(first, true);
    EXPECT_EQ(first->GetTimeSignature(), nullptr);
    EXPECT_TRUE(signature->IsFirst(second));
    // The last system leaving deletes the signature (the sanitizer would
    // tell a leak or a second deletion).
    signature->DeassociateFromSystem(second, true);
    EXPECT_EQ(second->GetTimeSignature(), nullptr);
}

// ---------------------------------------------------------------------------
// Files

class TimeSignatureFileTest : public ::testing::Test
{
protected:
    CScore& Score() { return *doc.GetScore(); }
    CSystem* System(int i) { return Score().GetPart(0)->GetSystemManager()->GetSystemRef(static_cast<unsigned long>(i)); }

    CQuillatone4Doc doc;
};

TEST_F(TimeSignatureFileTest, ASignatureSharedBySystemsTwoToThreeIsWrittenOnceAfterTheMeasuresOfTwo)
{
    SignatureFileIds ids;
    SignatureFileSystem plain;
    SignatureFileSystem sixEight;
    sixEight.beginsTime = true;
    sixEight.numerator = 6;
    sixEight.denominator = 8;
    SignatureFileSystem common;
    common.beginsTime = true;
    common.denominator = 0;
    const std::vector<char> file = SignatureFile({plain, sixEight, plain, common}, &ids);
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ExpectSoundGrid(Score());
    EXPECT_EQ(System(0)->GetTimeSignature(), nullptr);
    CTimeSignatureChunk* shared = System(1)->GetTimeSignature();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetID(), ids.times[1]);
    EXPECT_EQ(System(2)->GetTimeSignature(), shared);
    EXPECT_EQ(shared->GetSystems(), (std::vector<CSystem*>{System(1), System(2)}));
    EXPECT_EQ(System(2)->GetMeasureRef(0)->GetTimeLength(), 129024);
    ASSERT_NE(System(3)->GetTimeSignature(), nullptr);
    EXPECT_EQ(System(3)->GetTimeSignature()->GetID(), ids.times[3]);
    EXPECT_EQ(System(3)->GetTimeSignature()->GetDenominator(), 0);
    // Saved as read: the record after system 2's measure only, the id in
    // both systems.
    EXPECT_TRUE(SaveBytes(Score()) == file) << FirstDifference(SaveBytes(Score()), file);
}

TEST_F(TimeSignatureFileTest, ASystemNamingNoSignatureTakesTheOneBeforeIt)
{
    SignatureFileSystem begins;
    begins.beginsTime = true;
    begins.numerator = 3;
    SignatureFileSystem silent;
    silent.namesTime = false;
    ASSERT_TRUE(LoadScore(doc, SignatureFile({begins, silent})).loaded);
    EXPECT_EQ(System(1)->GetTimeSignature(), System(0)->GetTimeSignature());
    EXPECT_EQ(System(0)->GetTimeSignature()->GetSystems().size(), 2u);
}

TEST_F(TimeSignatureFileTest, ADanglingSignatureIdentifierIsSkipped)
{
    SignatureFileSystem dangling;
    dangling.systemNamesTime = 999;
    ASSERT_TRUE(LoadScore(doc, SignatureFile({dangling, SignatureFileSystem()})).loaded);
    ExpectSoundGrid(Score());
    EXPECT_EQ(System(0)->GetTimeSignature(), nullptr);
    EXPECT_EQ(System(1)->GetTimeSignature(), nullptr);
}

TEST_F(TimeSignatureFileTest, ASignatureNamedBySystemsThatAreNotARunIsDamage)
{
    SignatureFileIds ids;
    SignatureFileSystem begins;
    begins.beginsTime = true;
    SignatureFileSystem other;
    other.beginsTime = true;
    other.numerator = 3;
    SignatureFileSystem again;
    SignatureFile({begins, other, again}, &ids);
    again.systemNamesTime = ids.times[0];  // system 3 names system 1's signature
    const LoadResult result = LoadScore(doc, SignatureFile({begins, other, again}));
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
    EXPECT_EQ(Score().GetPartCount(), 0);
}

} // namespace
} // namespace qn
