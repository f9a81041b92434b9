// What the dynamic spans share (shown on hairpins, their one kind so far):
// velocities from the per mille values, the settings of new spans, pieces
// over one and more measures, the stems of the voice, the undoable change
// of both values, the score-wide change and markers on another staff.

#include "DynamicSpanTestSupport.h"

#include "Score/Operations/DynamicSpanOperations.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/HarpinChunk.h"

#include <gtest/gtest.h>

#include <thread>

namespace qn::test {
namespace {

TEST(DynamicSpan, VelocitiesAreTheBaseVelocityScaledAndLimited)
{
    struct Row
    {
        int base;
        int permill;
        int velocity;
    };
    const std::vector<Row> rows = {
        {85, 700, 60},  {85, 1300, 111}, {85, 2000, 127}, {85, 1000, 85},
        {100, 705, 71}, {85, 0, 0},      {85, -20, 0},    {85, -100000, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CRelativeDynamicChunkData::Velocity(row.base, row.permill), row.velocity)
            << row.base << " " << row.permill;
}

TEST(DynamicSpan, WithoutStemsTheVelocitiesComeFromEightyFive)
{
    DynamicSpanScore score(1);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, 1);
    score.InOperation([&] { hairpin->ChangeBeginEndPermill(&score.op(), 700, 2000); });
    EXPECT_EQ(hairpin->GetBaseVelocity(), 85);
    EXPECT_EQ(hairpin->GetBeginVelocity(), 60);
    EXPECT_EQ(hairpin->GetEndVelocity(), 127);
    score.InOperation([&] { hairpin->ChangeBeginEndPermill(&score.op(), 1300, 1300); });
    EXPECT_EQ(hairpin->GetBeginVelocity(), 111);
}

TEST(DynamicSpan, TheBaseVelocityIsThatOfTheFirstNoteUnderTheSpan)
{
    DynamicSpanScore score(1);
    CStemChunk* empty = score.AddStem(score.AddEvent(score.measure(0), 3000), 0);
    CStemChunk* stem = score.AddStem(score.AddEvent(score.measure(0), 6000), 0);
    score.AddNote(stem, 0x8004)->SetBaseVelocityDirect(100);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, 1);
    EXPECT_EQ(hairpin->GetStems(), (std::vector<CStemChunk*>{empty, stem}));
    EXPECT_EQ(hairpin->GetBaseVelocity(), 100);
    EXPECT_EQ(hairpin->GetBeginVelocity(), 70);
}

TEST(DynamicSpan, NewSpansTakeTheirValuesFromTheSettingsOnEveryThread)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(1028, false, 50);   // crescendo begin
    owner.CreateItem_int(1029, false, 150);  // crescendo end
    owner.CreateItem_int(1024, false, 180);  // decrescendo begin
    owner.CreateItem_int(1023, false, 40);   // decrescendo end
    ScopedGlobalOwner global(&owner);
    std::vector<std::vector<int>> values(4);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < values.size(); ++i)
        workers.emplace_back([&values, i] {
            for (int n = 0; n < 50; ++n) {
                const CHairpinChunkData grow(1, kLongChunkCrescendo);
                const CHairpinChunkData shrink(2, kLongChunkDecrescendo);
                values[i] = {grow.GetBeginPermill(), grow.GetEndPermill(), shrink.GetBeginPermill(),
                             shrink.GetEndPermill()};
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::vector<int>& v : values)
        EXPECT_EQ(v, (std::vector<int>{500, 1500, 1800, 400}));
}

TEST(DynamicSpan, PiecesOfOneAndOfFourMeasures)
{
    DynamicSpanScore score(5);
    CHairpinChunkData* one = score.AddHairpin(score.measure(0), 3000, score.measure(0), 20000, 1);
    ASSERT_EQ(one->GetNumPieces(), 1);
    const CLongChunk* single = one->GetFirstMeasureAssociation();
    EXPECT_EQ(single->GetBeginX(), one->GetBeginChunk()->GetCurrentPos());
    EXPECT_EQ(single->GetEndX(), one->GetEndChunk()->GetCurrentPos());
    EXPECT_EQ(single->GetPrevLength(), 0);
    EXPECT_EQ(single->GetNextLength(), 0);
    EXPECT_TRUE(single->IsFirst());
    EXPECT_TRUE(single->IsLast());

    CHairpinChunkData* four = score.AddHairpin(score.measure(1), 3000, score.measure(4), 20000, 2);
    ASSERT_EQ(four->GetNumPieces(), 4);
    std::vector<int> lengths;
    for (int i = 0; i < 4; ++i) {
        const CLongChunk* piece = four->GetPieces()[static_cast<std::size_t>(i)];
        EXPECT_EQ(piece->GetMeasure(), score.measure(i + 1));
        EXPECT_EQ(piece->GetType(), CHairpinChunkData::kPieceType);
        lengths.push_back(piece->GetEndX() - piece->GetBeginX());
    }
    int before = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four->GetPieces()[static_cast<std::size_t>(i)]->GetPrevLength(), before) << i;
        before += lengths[static_cast<std::size_t>(i)];
    }
    int after = 0;
    for (int i = 3; i >= 0; --i) {
        EXPECT_EQ(four->GetPieces()[static_cast<std::size_t>(i)]->GetNextLength(), after) << i;
        after += lengths[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(four->GetFirstMeasureAssociation(), four->GetPieces().front());
    EXPECT_EQ(four->GetLastMeasureAssociation(), four->GetPieces().back());
}

TEST(DynamicSpan, AVoiceTakesOnlyItsSlotAndEveryVoiceAllFour)
{
    DynamicSpanScore score(2);
    CVerticalEventChunk* event = score.AddEvent(score.measure(1), 5000);
    std::vector<CStemChunk*> stems;
    for (int voice = 0; voice < 4; ++voice)
        stems.push_back(score.AddStem(event, voice));
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(1), 9000, 1);
    EXPECT_EQ(hairpin->GetStems(), stems);
    for (CStemChunk* stem : stems)
        EXPECT_EQ(stem->GetDynamicsCount(), 1);
    score.InOperation([&] { hairpin->ChangeVoice(&score.op(), 2); });
    EXPECT_EQ(hairpin->GetStems(), std::vector<CStemChunk*>{stems[2]});
    EXPECT_EQ(stems[0]->GetDynamicsCount(), 0);
    EXPECT_TRUE(hairpin->IsFirst(event));
    EXPECT_TRUE(hairpin->IsLast(event));
    // The stems release the span when it goes, and the span its stems.
    score.InOperation([&] { hairpin->Remove(&score.op(), nullptr); });
    EXPECT_EQ(stems[2]->GetDynamicsCount(), 0);
}

TEST(DynamicSpan, ChangingBothValuesIsOneUndoStep)
{
    DynamicSpanScore score(2);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(1), 9000, 1);
    const int begin = hairpin->GetBeginPermill();
    const int end = hairpin->GetEndPermill();
    score.ExpectUndoAndRedo([&] { hairpin->ChangeBeginEndPermill(&score.op(), 450, 1750); });
    EXPECT_EQ(hairpin->GetBeginPermill(), 450);
    EXPECT_EQ(hairpin->GetEndPermill(), 1750);
    ASSERT_TRUE(score.undo().Undo());
    EXPECT_EQ(hairpin->GetBeginPermill(), begin);
    EXPECT_EQ(hairpin->GetEndPermill(), end);
}

TEST(DynamicSpan, TheValuesAtomFailsWhenItsSpanIsGone)
{
    DynamicSpanScore score(1);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, 1);
    COpDynamicsBeginEndPermill atom(hairpin, 100, 200);
    atom.SetDocument(&score.doc);
    score.InOperation([&] { hairpin->Remove(&score.op(), nullptr); });
    atom.InvalidatePointers();
    EXPECT_FALSE(atom.Execute());
}

TEST(DynamicSpan, TheScoreWideChangeTakesOnlyHairpinsOfTheSubType)
{
    struct Row
    {
        LongChunkSubType subType;
        bool growingChanged;
        bool shrinkingChanged;
    };
    for (const Row& row : {Row{1, true, false}, Row{2, false, true}, Row{3, false, false}}) {
        SCOPED_TRACE(row.subType);
        DynamicSpanScore score(2);
        CHairpinChunkData* grow = score.AddHairpin(score.measure(0), 1000, score.measure(0), 9000, 1);
        CHairpinChunkData* shrink = score.AddHairpin(score.measure(1), 1000, score.measure(1), 9000, 2);
        const int growBegin = grow->GetBeginPermill();
        const int shrinkBegin = shrink->GetBeginPermill();
        score.score().ChangeAllHearpins(&score.op(), 333, 444, row.subType);
        EXPECT_EQ(grow->GetBeginPermill(), row.growingChanged ? 333 : growBegin);
        EXPECT_EQ(shrink->GetBeginPermill(), row.shrinkingChanged ? 333 : shrinkBegin);
        if (row.growingChanged) {
            EXPECT_EQ(grow->GetEndPermill(), 444);
        }
    }
}

TEST(DynamicSpan, DeletingASpanWhoseMarkersLieOnAnotherStaffIsUndone)
{
    DynamicSpanScore score(3);
    score.manager().InsertNewStaff(0u, kStaffNormal, 1);
    score.manager().InsertNewMeasuresToStaff(1, nullptr, nullptr);
    CStaff* own = score.staff(0);
    CStaff* other = score.staff(1);
    ASSERT_NE(other, nullptr);
    CMeasure* first = score.manager().GetSystemRef(0)->GetMeasure(1);
    CMeasure* last = score.manager().GetSystemRef(2)->GetMeasure(1);
    CHairpinChunkData* hairpin = nullptr;
    score.InOperation([&] {
        const uint32_t id = score.op().GetNewID();
        ASSERT_TRUE(score.op().ExecuteAtom(new COpLongChunkCreate(own, CHairpinChunkData::kType, id, 2)));
        hairpin = dynamic_cast<CHairpinChunkData*>(own->FindLongChunkByID(id));
        ASSERT_NE(hairpin, nullptr);
        ASSERT_TRUE(score.op().ExecuteAtom(new COpLongChunkEndCreate(hairpin, first, CHairpinChunkData::kBeginType,
                                                                     score.op().GetNewID(), 2000)));
        ASSERT_TRUE(score.op().ExecuteAtom(new COpLongChunkEndCreate(hairpin, last, CHairpinChunkData::kEndType,
                                                                     score.op().GetNewID(), 30000)));
        hairpin->SetMainValue(&score.op(), 400);
    });
    ASSERT_NE(hairpin, nullptr);
    ASSERT_EQ(hairpin->GetNumPieces(), 3);
    EXPECT_EQ(hairpin->GetFirstMeasureAssociation()->GetMeasure(), first);
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(hairpin->GetBeginChunk()->Remove(&score.op(), nullptr)); });
    EXPECT_EQ(FirstSpanOfKind<CHairpinChunkData>(own), nullptr);
    ASSERT_TRUE(score.undo().Undo());
    auto* back = FirstSpanOfKind<CHairpinChunkData>(own);
    ASSERT_NE(back, nullptr);
    own->CheckLongSymbols();
    EXPECT_EQ(back->GetNumPieces(), 3);
    ASSERT_NE(back->GetBeginChunk(), nullptr);
    EXPECT_EQ(back->GetBeginChunk()->GetMeasure(), first);
    EXPECT_EQ(back->GetEndChunk()->GetMeasure(), last);
    EXPECT_EQ(back->GetOpening(), 400);
}

TEST(DynamicSpan, APieceIsSelectedWithItsWholeSpanAndAcceptsTheDynamicsTools)
{
    DynamicSpanScore score(2);
    CHairpinChunkData* hairpin = score.AddHairpin(score.measure(0), 1000, score.measure(1), 9000, 1);
    CLongChunk* first = hairpin->GetFirstMeasureAssociation();
    CLongChunk* last = hairpin->GetLastMeasureAssociation();
    first->Select();
    EXPECT_TRUE(hairpin->IsSelected());
    EXPECT_TRUE(last->IsSelected());
    last->Unselect();
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(first->GetImportantID(), hairpin->GetID());
    struct Row
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {0, 0, 1, true},        {0x40, 0, 0, true},       {0x40, 16504, 0, true},   {0x40, 16507, 0, true},
        {0x40, 16503, 0, false}, {0x40, 16508, 0, false}, {0x100000, 5, 0, true},   {0x10010, 0, 0, true},
        {0x10010, 16504, 0, false}, {0x10, 0, 0, false},  {0, 16504, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(first->IsOperationRealizable(nullptr, row.mode, row.command, row.flags), row.accepted)
            << row.mode << " " << row.command;
}

} // namespace
} // namespace qn::test
