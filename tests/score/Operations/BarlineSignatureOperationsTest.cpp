// Undoable changes of key signatures, time signatures and barlines through
// the real undo engine, checked against whole saves of the score; the
// system's signature operations; and the paths where a time signature is
// left without systems.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

constexpr unsigned kCaptionKey = 44069;
constexpr unsigned kCaptionTime = 44068;
constexpr unsigned kCaptionBarline = 44040;

class BarlineSignatureOperationsTest : public ::testing::Test
{
protected:
    BarlineSignatureOperationsTest() : s(5) {}

    CSystem* System(int i) { return s.manager().GetSystemRef(static_cast<unsigned long>(i)); }
    CScoreOperator& op() { return s.op(); }
    CUndoManager& undo() { return s.undo(); }

    // A key made directly (nothing recorded).
    CKeySignatureChunk* DirectKey(int measure, int count, unsigned char kind)
    {
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(measure));
        key->Set(nullptr, count, kind, false);
        return key;
    }
    CTimeSignatureChunk* DirectTime(int system, int numerator, int denominator)
    {
        CTimeSignatureChunk* signature = CTimeSignatureChunk::InsertTimeSignature(nullptr, System(system), s.NewID());
        signature->SetNumDenom(nullptr, numerator, denominator, true);
        return signature;
    }

    ChunkScore s;
};

// ---------------------------------------------------------------------------
// Key signatures

TEST_F(BarlineSignatureOperationsTest, AKeyInsertedMidRunIsOneUndoableStep)
{
    CKeySignatureChunk* first = DirectKey(0, 2, CKeySignatureChunk::kSharps);
    DirectKey(4, 1, CKeySignatureChunk::kFlats);
    uint32_t id = 0;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionKey);
        id = op().GetNewID();
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(&op(), id, s.measure(2));
        ASSERT_NE(key, nullptr);
        key->Set(&op(), 3, CKeySignatureChunk::kFlats, true);
        op().FinishOperation();
    });
    // Redone: the new key governs measures 2 and 3, up to the next key.
    CKeySignatureChunk* inserted = s.measure(2)->GetKeySignature();
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetID(), id);
    EXPECT_EQ(s.measure(3)->GetKeySignature(), inserted);
    EXPECT_EQ(s.measure(1)->GetKeySignature(), first);
    EXPECT_EQ(inserted->GetPrevKeySignature(), first);
    EXPECT_EQ(inserted->GetNumNaturals(), 2);
    // Undone: the measures go back to the first key.
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(s.measure(2)->GetKeySignature(), first);
    EXPECT_EQ(s.measure(3)->GetKeySignature(), first);
}

TEST_F(BarlineSignatureOperationsTest, DeletingAKeyRecordsItsValuesFirst)
{
    DirectKey(0, 2, CKeySignatureChunk::kSharps);
    CKeySignatureChunk* key = DirectKey(2, 4, CKeySignatureChunk::kFlats);
    key->SetHiddenDirect(true);
    const uint32_t id = key->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(key->Remove(&op(), nullptr)); });
    EXPECT_NE(s.measure(3)->GetKeySignature()->GetID(), id);
    ASSERT_TRUE(undo().Undo());
    CKeySignatureChunk* back = s.measure(2)->GetKeySignature();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetAccidentalCount(), 4);
    EXPECT_TRUE(back->IsHidden());
}

TEST_F(BarlineSignatureOperationsTest, UnifyingKeysWithoutAKeyInTheFirstStaffDeletesTheOthers)
{
    s.manager().InsertNewStaff(nullptr, kStaffNormal, 1);
    CMeasure* lower = System(2)->GetMeasureRef(1);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), lower);
    key->Set(nullptr, 2, CKeySignatureChunk::kSharps, false);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionKey);
        System(2)->UnifyKeySignatures_BasedOnFirstStaff(&op());
        op().FinishOperation();
    });
    EXPECT_EQ(lower->GetKeySignature(), nullptr);
    // And with a key in the first staff, the other staff gets one like it.
    ASSERT_TRUE(undo().Undo());
    CKeySignatureChunk* top = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), System(3)->GetMeasureRef(0));
    top->Set(nullptr, 5, CKeySignatureChunk::kFlats, true);
    op().BeginOperation(kCaptionKey);
    System(3)->UnifyKeySignatures_BasedOnFirstStaff(&op());
    op().FinishOperation();
    CKeySignatureChunk* made = System(3)->GetMeasureRef(1)->GetKeySignature();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsFirst(System(3)->GetMeasureRef(1)));
    EXPECT_EQ(made->GetAccidentalCount(), 5);
    EXPECT_EQ(made->GetAccidentalKind(), CKeySignatureChunk::kFlats);
    EXPECT_TRUE(made->GetShowChange());
}

// ---------------------------------------------------------------------------
// Time signatures

TEST_F(BarlineSignatureOperationsTest, ATimeSignatureInsertedInARunTakesTheRestOfIt)
{
    CTimeSignatureChunk* common = DirectTime(0, 4, 4);
    uint32_t id = 0;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        id = op().GetNewID();
        CTimeSignatureChunk* inserted = CTimeSignatureChunk::InsertTimeSignature(&op(), System(2), id);
        ASSERT_NE(inserted, nullptr);
        inserted->SetNumDenom(&op(), 3, 4, true);
        op().FinishOperation();
    });
    CTimeSignatureChunk* inserted = System(2)->GetTimeSignature();
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetID(), id);
    EXPECT_EQ(System(4)->GetTimeSignature(), inserted);
    EXPECT_EQ(System(1)->GetTimeSignature(), common);
    EXPECT_EQ(common->GetSystems().size(), 2u);
    EXPECT_EQ(s.measure(3)->GetTimeLength(), 129024);
}

TEST_F(BarlineSignatureOperationsTest, ATimeSignatureInsertedAtThePartsStart)
{
    uint32_t id = 0;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        id = op().GetNewID();
        CTimeSignatureChunk::InsertTimeSignature(&op(), System(0), id)->SetNumDenom(&op(), 6, 8, false);
        op().FinishOperation();
    });
    // Without a signature before, it runs through every system.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(System(i)->GetTimeSignature()->GetID(), id) << i;
}

TEST_F(BarlineSignatureOperationsTest, DeletingATimeSignatureGivesItsSystemsTheOneBefore)
{
    CTimeSignatureChunk* first = DirectTime(0, 4, 4);
    CTimeSignatureChunk* later = DirectTime(3, 2, 0);
    later->SetHiddenDirect(true);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(later->Remove(&op(), nullptr)); });
    EXPECT_EQ(System(3)->GetTimeSignature(), first);
    EXPECT_EQ(System(4)->GetTimeSignature(), first);
    ASSERT_TRUE(undo().Undo());
    CTimeSignatureChunk* back = System(3)->GetTimeSignature();
    ASSERT_NE(back, first);
    EXPECT_EQ(back->GetDenominator(), 0);
    EXPECT_EQ(back->GetNumerator(), 2);
    EXPECT_TRUE(back->IsHidden());
}

TEST_F(BarlineSignatureOperationsTest, DeletingThePartsFirstTimeSignatureLeavesNone)
{
    CTimeSignatureChunk* first = DirectTime(0, 3, 8);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(first->Remove(&op(), nullptr)); });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(System(i)->GetTimeSignature(), nullptr) << i;
    EXPECT_EQ(s.measure(2)->GetTimeLength(), 172032);
}

TEST_F(BarlineSignatureOperationsTest, SettingTheSameTimeRecordsNothing)
{
    DirectTime(1, 3, 4);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = undo().GetUndoStackLength();
    op().BeginOperation(kCaptionTime);
    CTimeSignatureChunk* same = System(3)->SetTimeSignature(&op(), 3, 4);
    op().FinishOperation();
    EXPECT_EQ(same, System(1)->GetTimeSignature());
    EXPECT_EQ(undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST_F(BarlineSignatureOperationsTest, SettingAnotherTimeStartsASignatureThere)
{
    CTimeSignatureChunk* common = DirectTime(0, 4, 4);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        CTimeSignatureChunk* made = System(2)->SetTimeSignature(&op(), 3, 4);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, common);
        EXPECT_TRUE(made->IsFirst(System(2)));
        EXPECT_TRUE(made->GetShowChange());
        op().FinishOperation();
    });
    EXPECT_EQ(System(1)->GetTimeSignature(), common);
    EXPECT_EQ(common->GetNumerator(), 4);
    EXPECT_EQ(System(2)->GetTimeSignature()->GetNumerator(), 3);
}

TEST_F(BarlineSignatureOperationsTest, MovingCommonTimeKeepsTheSymbol)
{
    DirectTime(0, 4, 4);
    DirectTime(2, 4, 0);  // common time
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        System(2)->MoveSignaturesTo(&op(), System(3));
        op().FinishOperation();
    });
    CTimeSignatureChunk* moved = System(3)->GetTimeSignature();
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->IsFirst(System(3)));
    EXPECT_EQ(moved->GetDenominator(), 0);
    EXPECT_EQ(moved->GetNumerator(), 4);
    EXPECT_EQ(System(2)->GetTimeSignature()->GetDenominator(), 4);
}

TEST_F(BarlineSignatureOperationsTest, MovingToASystemWithItsOwnSignatureLeavesBoth)
{
    CTimeSignatureChunk* here = DirectTime(1, 3, 4);
    CTimeSignatureChunk* there = DirectTime(2, 6, 8);
    const std::vector<char> before = SaveBytes(s.score());
    op().BeginOperation(kCaptionTime);
    System(1)->MoveSignaturesTo(&op(), System(2));
    op().FinishOperation();
    EXPECT_EQ(System(1)->GetTimeSignature(), here);
    EXPECT_EQ(System(2)->GetTimeSignature(), there);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

// The measures' keys and clefs go with the system's time signature, and go
// also when the system starts no time signature of its own.
TEST_F(BarlineSignatureOperationsTest, MovingASystemsSignaturesTakesItsKeysAndClefs)
{
    DirectTime(0, 4, 4);
    DirectTime(1, 3, 4);
    struct Case
    {
        int from;
        bool startsTime;
    };
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.from);
        DirectKey(c.from, 3, CKeySignatureChunk::kFlats);
        CClefChunk::InsertClef(nullptr, s.measure(c.from), 0, s.NewID())->SetClefType(nullptr, kClefBass);
        ASSERT_EQ(System(c.from)->GetTimeSignature()->IsFirst(System(c.from)), c.startsTime);
        s.ExpectUndoAndRedo([&] {
            op().BeginOperation(kCaptionTime);
            System(c.from)->MoveSignaturesTo(&op(), System(c.from + 1));
            op().FinishOperation();
        });
        CMeasure* target = s.measure(c.from + 1);
        const CKeySignatureChunk* key = target->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->IsFirst(target));
        EXPECT_EQ(key->GetAccidentalCount(), 3);
        EXPECT_NE(s.measure(c.from)->GetKeySignature(), key);
        EXPECT_EQ(s.measure(c.from)->GetFirstChunk(CClefChunk::kType), nullptr);
        const auto* clef = static_cast<const CClefChunk*>(target->GetFirstChunk(CClefChunk::kType));
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(clef->GetClefType(), kClefBass);
        EXPECT_EQ(System(c.from + 1)->GetTimeSignature()->IsFirst(System(c.from + 1)), c.startsTime);
    }
}

TEST_F(BarlineSignatureOperationsTest, ShowingChangesAndErrorsOfASystem)
{
    CTimeSignatureChunk* signature = DirectTime(1, 3, 4);
    signature->Set(3, 4, false);
    CKeySignatureChunk* key = DirectKey(1, 2, CKeySignatureChunk::kSharps);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        System(1)->ShowTimeSignatureChanges(&op());
        System(1)->ShowKeySignatureChanges(&op());
        op().FinishOperation();
    });
    EXPECT_TRUE(signature->GetShowChange());
    EXPECT_TRUE(key->GetShowChange());
    System(1)->MakeAllMeasuresError();
    EXPECT_FALSE(System(1)->HasErrorsOver(0));
    EXPECT_TRUE(System(1)->HasErrorsOver(1));
}

TEST_F(BarlineSignatureOperationsTest, AnInsertionThatOrphansATimeSignatureKeepsItForUndoAndRedo)
{
    // The old signature begins at the system the new one is inserted at:
    // it loses every system but is not deleted.
    CTimeSignatureChunk* old = DirectTime(1, 3, 4);
    const uint32_t oldId = old->GetID();
    const std::size_t pooled = s.score().GetDetachedObjectCount();
    op().BeginOperation(kCaptionTime);
    const uint32_t id = op().GetNewID();
    ASSERT_TRUE(op().ExecuteAtom(new COpTimeSignatureIns(System(1), id)));
    op().FinishOperation();
    EXPECT_EQ(System(1)->GetTimeSignature()->GetID(), id);
    EXPECT_TRUE(old->GetSystems().empty());
    EXPECT_EQ(s.score().GetDetachedObjectCount(), pooled + 1);
    // Undo gives the run the signature before it (none); redo inserts again.
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(System(1)->GetTimeSignature(), nullptr);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(System(1)->GetTimeSignature()->GetID(), id);
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Redo());
    ExpectSoundGrid(s.score());
    EXPECT_NE(id, oldId);
    // The orphan goes with the score (the sanitizer watches).
}

TEST_F(BarlineSignatureOperationsTest, TimeAtomsFailWhenTheirSignatureIsGone)
{
    CTimeSignatureChunk* signature = DirectTime(1, 3, 4);
    auto* change = new COpTimeSignatureChg(signature, 2, 4, true);
    auto* hide = new COpHideTimeSignature(signature, true);
    auto* removal = new COpTimeSignatureDel(&s.part(), System(1), signature->GetID() + 100);
    signature->Remove(nullptr, nullptr);
    op().BeginOperation(kCaptionTime);
    EXPECT_FALSE(op().ExecuteAtom(change));
    EXPECT_FALSE(op().ExecuteAtom(hide));
    EXPECT_FALSE(op().ExecuteAtom(removal));
    op().FinishOperation();
}

TEST_F(BarlineSignatureOperationsTest, ARemovedSystemHandsItsTimeSignatureOn)
{
    DirectTime(0, 4, 4);
    DirectTime(2, 6, 8);  // systems 2 to 4
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        System(2)->Remove(&op());
        op().FinishOperation();
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 4u);
    CTimeSignatureChunk* moved = System(2)->GetTimeSignature();
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->IsFirst(System(2)));
    EXPECT_EQ(moved->GetNumerator(), 6);
    EXPECT_EQ(System(3)->GetTimeSignature(), moved);
    EXPECT_EQ(System(1)->GetTimeSignature()->GetNumerator(), 4);
}

TEST_F(BarlineSignatureOperationsTest, ARemovedSystemTakesItsOwnTimeSignatureWithIt)
{
    DirectTime(0, 4, 4);
    DirectTime(2, 3, 4);
    DirectTime(3, 2, 0);  // system 2 alone in 3/4
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        System(2)->Remove(&op());
        op().FinishOperation();
    });
    EXPECT_EQ(System(2)->GetTimeSignature()->GetDenominator(), 0);
    EXPECT_EQ(System(1)->GetTimeSignature()->GetNumerator(), 4);
}

TEST_F(BarlineSignatureOperationsTest, ANewSystemRunsOnInTheTimeBeforeIt)
{
    CTimeSignatureChunk* threeFour = DirectTime(1, 3, 4);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        s.manager().InsertNewSystem(&op(), 3, false);
        op().FinishOperation();
    });
    EXPECT_EQ(s.manager().GetNumOfSystems(), 6u);
    EXPECT_EQ(System(3)->GetTimeSignature(), threeFour);
    EXPECT_EQ(threeFour->GetSystems().size(), 5u);
}

TEST_F(BarlineSignatureOperationsTest, PastingAKeyStartsOneInTheTargetUnlessOneBeginsThere)
{
    CKeySignatureChunk* running = DirectKey(0, 1, CKeySignatureChunk::kSharps);
    CKeySignatureChunk source(5, CKeySignatureChunk::kFlats);
    source.Set(5, CKeySignatureChunk::kFlats, true);
    CPasteAssociationsMap map;
    CKeySignatureChunk* pasted = nullptr;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionKey);
        pasted = source.PasteCopyOfSelf(s.measure(3), &op(), &map, nullptr, 0);
        op().FinishOperation();
        // The map names what the paste made (undo and redo make it anew).
        EXPECT_EQ(map.Find(source.GetID()), pasted);
    });
    pasted = s.measure(3)->GetKeySignature();
    ASSERT_NE(pasted, running);
    EXPECT_TRUE(pasted->IsFirst(s.measure(3)));
    EXPECT_EQ(pasted->GetAccidentalCount(), 5);
    // Onto a measure where a key begins, the key there takes the values.
    op().BeginOperation(kCaptionKey);
    EXPECT_EQ(source.PasteCopyOfSelf(s.measure(0), &op(), &map, nullptr, 0), running);
    op().FinishOperation();
    EXPECT_EQ(running->GetAccidentalCount(), 5);
}

TEST_F(BarlineSignatureOperationsTest, PastingATimeSignatureAndABarline)
{
    CTimeSignatureChunk source(0);
    source.Set(6, 8, false);
    CBarlineChunk model(0, nullptr, kBarlineDouble);
    model.SetAltRepeatNumDirect(0x2);
    model.SetPropertyDirect(kBarlineParamRepeatCount, 5);
    CBarlineChunk* target = System(1)->GetEndBarline();
    CPasteAssociationsMap map;
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionTime);
        CTimeSignatureChunk* made = source.PasteCopyOfSelfToSystem(System(2), &op(), &map, nullptr);
        model.PasteCopyOfSelfToBarlineChunk(target, &op(), &map, nullptr);
        op().FinishOperation();
        EXPECT_EQ(map.Find(0), made);
    });
    CTimeSignatureChunk* pasted = System(2)->GetTimeSignature();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetNumerator(), 6);
    EXPECT_FALSE(pasted->GetShowChange());
    // Endings beginning make a single line; the repeat count is not pasted.
    EXPECT_EQ(target->GetAltRepeatNum(), 0x2u);
    EXPECT_EQ(target->GetBarlineType(), kBarlineSingle);
    EXPECT_EQ(target->GetProperty(kBarlineParamRepeatCount), 2);
}

TEST_F(BarlineSignatureOperationsTest, AScoreInCutTimeCountsHalfNotes)
{
    CTimeSignatureChunk* signature = DirectTime(0, 3, 4);
    const unsigned recorded = undo().GetUndoStackLength();
    s.score().SetTempoAutomaticalyFor_2_2(&op());
    EXPECT_EQ(undo().GetUndoStackLength(), recorded);
    for (int denominator : {2, 0}) {
        signature->Set(2, denominator, true);
        s.ExpectUndoAndRedo([&] { s.score().SetTempoAutomaticalyFor_2_2(&op()); });
        ENF_DURATION value = kQuarter;
        int dots = -1;
        int bpm = 0;
        s.score().GetDefaultTempo(value, dots, bpm);
        EXPECT_EQ(value, kHalf);
        EXPECT_EQ(dots, 0);
        EXPECT_EQ(bpm, 60);
        ASSERT_TRUE(undo().Undo());
    }
}

// ---------------------------------------------------------------------------
// Barlines

TEST_F(BarlineSignatureOperationsTest, BarlineTypeIsUndoable)
{
    CBarlineChunk* barline = System(1)->GetEndBarline();
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        barline->SetProperty(&op(), kBarlineParamType, kBarlineDoubleRepeat);
        barline->SetProperty(&op(), kBarlineParamHidden, 1);
        op().FinishOperation();
    });
    EXPECT_EQ(barline->GetBarlineType(), kBarlineDoubleRepeat);
    EXPECT_TRUE(barline->IsHidden());
}

TEST_F(BarlineSignatureOperationsTest, EndingsAreUndoableWithTheTypeTheyCallFor)
{
    CBarlineChunk* begins = System(0)->GetEndBarline();
    CBarlineChunk* ends = System(2)->GetEndBarline();
    ends->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        begins->SetAltRepeatNum(&op(), 0x5);
        ends->SetAltRepeatEnd(&op(), true);
        op().FinishOperation();
    });
    EXPECT_EQ(begins->GetAltRepeatNum(), 0x5u);
    EXPECT_EQ(begins->GetBarlineType(), kBarlineSingle);
    EXPECT_EQ(ends->GetBarlineType(), kBarlineFinal);
    EXPECT_EQ(begins->FindAltRepeatEnd(), ends);
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(ends->GetBarlineType(), kBarlineDouble);
    EXPECT_FALSE(ends->GetAltRepeatEnd());
}

TEST_F(BarlineSignatureOperationsTest, RepeatCountIsUndoable)
{
    CBarlineChunk* barline = System(3)->GetBegBarline();
    s.ExpectUndoAndRedo([&] {
        op().BeginOperation(kCaptionBarline);
        barline->SetProperty(&op(), kBarlineParamRepeatCount, 4);
        barline->SetProperty(&op(), kBarlineParamBreak, 1);
        op().FinishOperation();
    });
    EXPECT_EQ(barline->GetProperty(kBarlineParamRepeatCount), 4);
}

TEST_F(BarlineSignatureOperationsTest, ABarlineAtomFailsWhenItsBarlineIsGone)
{
    CSystem* last = System(4);
    auto* change = new COpBarlineParam(last->GetEndBarline(), kBarlineParamType, kBarlineFinal);
    last->RemoveSelf(false, nullptr);  // its end barline goes with it
    op().BeginOperation(kCaptionBarline);
    EXPECT_FALSE(op().ExecuteAtom(change));
    op().FinishOperation();
    ExpectSoundGrid(s.score());
}

} // namespace
} // namespace qn
