// A batch of edits holds the staves' staff-wide walks of spanning symbols
// back to its end (each walk once per staff), while every symbol made in it
// still checks itself; and the staff's index of its spanning symbols by
// identifier follows every change of the list and of the identifiers.
#include "../Spanning/ArcTestSupport.h"
#include "../../support/TestSpanKind.h"

#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

class StaffCheckBatchTest : public ::testing::Test
{
protected:
    StaffCheckBatchTest() : s(4) {}

    CCountingSpan* Span(int first, int last)
    {
        s.op().BeginOperation(44000);
        auto* span = static_cast<CCountingSpan*>(CLongChunkData::CreateWithMarkers(
            &s.op(), kTestSpanType, kLongChunkNoSubType, s.measure(first), 1000, s.measure(last), 30000));
        s.op().FinishOperation();
        return span;
    }

    ScopedSpanKind kind{kTestSpanType, &CCountingSpan::Make};
    ArcScore s;
};

TEST_F(StaffCheckBatchTest, StaffWideWalksWaitForTheEndOfTheOutermostBatch)
{
    CCountingSpan* a = Span(0, 1);
    CCountingSpan* b = Span(2, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // (A symbol's piece upkeep may recalculate it too: recalculations are
    // counted from here and compared loosely.)
    const int checksA = a->m_nChecks;
    const int checksB = b->m_nChecks;
    const int recalculationsB = b->m_nRecalculations;
    {
        const CStaffCheckBatch outer(&s.manager());
        {
            const CStaffCheckBatch inner(&s.manager());
            for (int i = 0; i < 5; ++i) {
                s.staff()->CheckLongSymbols();
                s.staff()->RecalculateLongSymbols();
            }
            // A symbol asking for the walk checks itself at once.
            s.staff()->CheckLongSymbolsFor(a);
            s.staff()->RecalculateLongSymbolsFor(a);
            EXPECT_EQ(a->m_nChecks, checksA + 1);
            EXPECT_GE(a->m_nRecalculations, 1);
            EXPECT_EQ(b->m_nChecks, checksB);
            EXPECT_EQ(b->m_nRecalculations, recalculationsB);
        }
        // The inner end is not the batch's end.
        EXPECT_EQ(b->m_nChecks, checksB);
        EXPECT_TRUE(s.manager().IsCheckBatched());
    }
    EXPECT_FALSE(s.manager().IsCheckBatched());
    EXPECT_EQ(a->m_nChecks, checksA + 2);
    EXPECT_EQ(b->m_nChecks, checksB + 1);
    // One staff-wide recalculation, and what the one check brought.
    EXPECT_GE(b->m_nRecalculations, recalculationsB + 1);
    EXPECT_LE(b->m_nRecalculations, recalculationsB + 2);

    // Without a batch every call walks the staff, as before.
    s.staff()->CheckLongSymbols();
    EXPECT_EQ(b->m_nChecks, checksB + 2);
    // A batch that asked for nothing runs nothing.
    { const CStaffCheckBatch idle(&s.manager()); }
    EXPECT_EQ(b->m_nChecks, checksB + 2);
}

TEST_F(StaffCheckBatchTest, TiesAndSlursMadeInABatchWalkTheStaffOnceAndEndAsWithout)
{
    // The same ties and slurs made with and without a batch give the same
    // score; in the batch an unrelated symbol is checked once, not once
    // per tie and slur.
    const auto build = [](ArcScore& score, bool batched) {
        std::vector<CNoteChunk*> notes;
        for (int system = 0; system < 4; ++system)
            for (int position : {4096, 12288, 20480, 28672})
                notes.push_back(score.Note(system, position));
        score.Settle();
        const CStaffCheckBatch batch(batched ? &score.manager() : nullptr);
        for (std::size_t i = 0; i + 1 < notes.size(); i += 2)
            EXPECT_NE(notes[i]->TieWith(&score.op(), notes[i + 1], false, true), nullptr);
        for (std::size_t i = 1; i + 2 < notes.size(); i += 4) {
            CSlurChunkData* slur = CSlurChunkData::Create(&score.op(), notes[i]->GetStem()->GetParentMeasure(), 0,
                                                          notes[i + 2]->GetStem()->GetParentMeasure(), 32000);
            ASSERT_NE(slur, nullptr);
            slur->GetPositionFromStems(&score.op(), false);
        }
    };
    ArcScore plain(4);
    build(plain, false);

    CCountingSpan* witness = Span(0, 3);
    ASSERT_NE(witness, nullptr);
    const int before = witness->m_nChecks;
    const int recalculationsBefore = witness->m_nRecalculations;
    build(s, true);
    EXPECT_EQ(witness->m_nChecks, before + 1);
    EXPECT_LE(witness->m_nRecalculations, recalculationsBefore + 2);

    // The witness aside, both staves hold the same symbols in the same
    // shapes.
    s.op().BeginOperation(44000);
    witness->Remove(&s.op(), nullptr);
    s.op().FinishOperation();
    const std::vector<char> batchedBytes = SaveBytes(*s.doc.GetScore());
    const std::vector<char> plainBytes = SaveBytes(*plain.doc.GetScore());
    EXPECT_EQ(s.All<CTieChunkData>().size(), plain.All<CTieChunkData>().size());
    EXPECT_EQ(s.All<CSlurChunkData>().size(), plain.All<CSlurChunkData>().size());
    std::vector<std::vector<CPoint>> batchedShapes;
    std::vector<std::vector<CPoint>> plainShapes;
    for (auto* score : {&s, &plain}) {
        auto& shapes = score == &s ? batchedShapes : plainShapes;
        for (CSlurChunkData* slur : score->All<CSlurChunkData>()) {
            shapes.emplace_back();
            for (int i = 0; i < CSlurChunkData::kPoints; ++i)
                shapes.back().push_back(slur->GetPoint(i));
        }
    }
    EXPECT_EQ(batchedShapes, plainShapes);
}

// ---------------------------------------------------------------------------
// The index by identifier

TEST_F(StaffCheckBatchTest, FindingByIdentifierFollowsTheListAndTheIdentifiers)
{
    CCountingSpan* a = Span(0, 1);
    CCountingSpan* b = Span(1, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CStaff* staff = s.staff();
    EXPECT_EQ(staff->FindLongChunkByID(a->GetID()), a);
    EXPECT_EQ(staff->FindLongChunkByID(b->GetID()), b);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), nullptr);

    // A new identifier is found under it, the old one no longer.
    const uint32_t old = a->GetID();
    a->SetID(0xFFFFFFF0u);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), a);
    EXPECT_EQ(staff->FindLongChunkByID(old), nullptr);

    // Two data of one identifier: the first in the list, then the other
    // once the first has left.
    b->SetID(0xFFFFFFF0u);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), a);
    staff->MoveLongChunkDirect(b, 0);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), b);
    staff->RemoveLongChunkDirect(b);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), a);
    staff->InsertLongChunkDirect(b);
    EXPECT_EQ(staff->GetLongChunks().size(), 2u);
    // Inserting a data twice lists it once.
    staff->InsertLongChunkDirect(b);
    EXPECT_EQ(staff->GetLongChunks().size(), 2u);
    staff->RemoveLongChunkDirect(a);
    EXPECT_EQ(staff->FindLongChunkByID(0xFFFFFFF0u), b);
    staff->InsertLongChunkDirect(a);
    a->SetID(old);
    EXPECT_EQ(staff->FindLongChunkByID(old), a);
}

} // namespace
} // namespace qn
