// Dynamics shared by a grand staff: a mark between the two staves gets a
// hidden copy on the other staff; worked examples, the placement limits,
// hairpins and crescendo lines at any height, undo through whole saves and
// the same change without history.
#include "../Spanning/DynamicSpanTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Structure/BracketingInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Two staves over two systems: a treble staff above a bass staff, both in
// a grand-staff group unless told otherwise.
class GrandStaff : public DynamicSpanScore
{
public:
    explicit GrandStaff(bool upperGroup = true, bool lowerGroup = true, ClefType upperClef = kClefTreble)
        : DynamicSpanScore(2)
    {
        AddStaff();
        for (int system = 0; system < 2; ++system) {
            measureOf(0, system)->SetVisibleDirect(true);
            measureOf(1, system)->SetVisibleDirect(true);
        }
        if (upperClef != kClefTreble)
            AddClef(measureOf(0), 0, upperClef);
        AddClef(measureOf(1), 0, kClefBass);
        if (upperGroup)
            staff(0)->SetBracketingDirect(staff(0)->GetBracketing() | kGrandStaffGroup.member);
        if (lowerGroup)
            staff(1)->SetBracketingDirect(staff(1)->GetBracketing() | kGrandStaffGroup.member);
        Settle();
    }

    CDynaSymbolChunk* Mark(int onStaff, int basePitch, int kind = 5, int position = 6000, int system = 0)
    {
        CDynaSymbolChunk* mark = AddDynamics(measureOf(onStaff, system), position, kind);
        mark->SetBasePitchExDirect(basePitch);
        return mark;
    }
};

std::vector<CDynaSymbolChunk*> MarksIn(const CMeasure* measure)
{
    std::vector<CDynaSymbolChunk*> marks;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(chunk))
            marks.push_back(mark);
    return marks;
}

struct MarkCase
{
    const char* name;
    int staff;      // the mark's staff (0 treble, 1 bass)
    int basePitch;
    bool mirrored;  // a copy on the other staff
};

TEST(GrandStaffDynamics, AMarkBetweenTheStavesIsMirroredHiddenOntoThePartner)
{
    const std::vector<MarkCase> cases = {
        {"treble, below the staff", 0, 0x8800000, true},
        {"treble, at the highest mirrored pitch", 0, 0x88003FF, true},
        {"treble, just above it", 0, 0x8800400, false},
        {"treble, above the staff", 0, 0x8800C00, false},
        {"bass, at the lowest mirrored pitch", 1, 0x8800400, true},
        {"bass, above the staff", 1, 0x8800C00, true},
        {"bass, just below the limit", 1, 0x88003FF, false},
        {"bass, below the staff", 1, 0x8800000, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrandStaff s;
        CDynaSymbolChunk* mark = s.Mark(c.staff, c.basePitch, 7, 6000);
        s.manager().SetupDynamics(&s.op());
        const std::vector<CDynaSymbolChunk*> own = MarksIn(s.measureOf(c.staff));
        EXPECT_EQ(own, std::vector<CDynaSymbolChunk*>{mark});
        const std::vector<CDynaSymbolChunk*> copies = MarksIn(s.measureOf(1 - c.staff));
        ASSERT_EQ(copies.size(), c.mirrored ? 1u : 0u);
        EXPECT_TRUE(MarksIn(s.measureOf(1 - c.staff, 1)).empty()) << "only the mark's own system";
        if (!c.mirrored)
            continue;
        const CDynaSymbolChunk* copy = copies[0];
        EXPECT_TRUE(copy->IsHidden());
        EXPECT_FALSE(mark->IsHidden());
        EXPECT_EQ(copy->GetKind(), 7);
        EXPECT_EQ(copy->GetLogicalPos(), 6000);
        EXPECT_EQ(copy->GetBasePitchEx(), c.basePitch);
        EXPECT_NE(copy->GetID(), mark->GetID());
    }
}

struct PairCase
{
    const char* name;
    bool upperGroup;
    bool lowerGroup;
    ClefType upperClef;
    int staff;
    int basePitch;
};

TEST(GrandStaffDynamics, WithoutAPartnerNothingIsMirrored)
{
    const std::vector<PairCase> cases = {
        {"no grand-staff flags", false, false, kClefTreble, 0, 0x8800000},
        {"only the upper staff flagged", true, false, kClefTreble, 0, 0x8800000},
        {"only the lower staff flagged", false, true, kClefTreble, 1, 0x8800C00},
        {"both F clefs, mark on the upper", true, true, kClefBass, 0, 0x8800C00},
        {"both F clefs, mark on the lower", true, true, kClefBass, 1, 0x8800C00},
        {"upper bass clef an octave up, mark on the lower", true, true, kClefBassOttavaAlta, 1, 0x8800C00},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrandStaff s(c.upperGroup, c.lowerGroup, c.upperClef);
        s.Mark(c.staff, c.basePitch);
        const std::vector<char> before = SaveBytes(s.score());
        s.manager().SetupDynamics(&s.op());
        EXPECT_EQ(MarksIn(s.measureOf(1 - c.staff)).size(), 0u);
        EXPECT_TRUE(SaveBytes(s.score()) == before);
    }
}

TEST(GrandStaffDynamics, ThePartnerIsTheNeighbourOnTheOtherSideOfTheGrandStaff)
{
    GrandStaff s;
    EXPECT_EQ(s.manager().FindGrandStaffPartner(s.staff(0), 0), s.staff(1));
    EXPECT_EQ(s.manager().FindGrandStaffPartner(s.staff(1), 0), s.staff(0));
    EXPECT_EQ(s.manager().FindGrandStaffPartner(s.staff(0), 7), nullptr) << "no such system";
    EXPECT_EQ(s.manager().FindGrandStaffPartner(nullptr, 0), nullptr);
    // A bass staff at the top has nobody above it.
    GrandStaff bassOnTop(true, true, kClefBass);
    EXPECT_EQ(bassOnTop.manager().FindGrandStaffPartner(bassOnTop.staff(0), 0), nullptr);
}

TEST(GrandStaffDynamics, HiddenCopiesAreNotMirroredBackAndEveryCallMirrorsAgain)
{
    GrandStaff s;
    s.Mark(0, 0x8800000);
    CDynaSymbolChunk* hidden = s.Mark(1, 0x8800C00, 3, 9000);
    hidden->SetHiddenDirect(true);
    s.manager().SetupDynamics(&s.op());
    EXPECT_EQ(MarksIn(s.measureOf(0)).size(), 1u);
    EXPECT_EQ(MarksIn(s.measureOf(1)).size(), 2u);
    s.manager().SetupDynamics(&s.op());
    EXPECT_EQ(MarksIn(s.measureOf(0)).size(), 1u);
    EXPECT_EQ(MarksIn(s.measureOf(1)).size(), 3u);
}

TEST(GrandStaffDynamics, AHairpinIsMirroredHiddenAtAnyHeightOverTheSameMeasures)
{
    for (int basePitch : {0x8800000, 0x8801300}) {
        SCOPED_TRACE(basePitch);
        GrandStaff s;
        CHairpinChunkData* hairpin = s.AddHairpin(s.measureOf(1, 0), 3000, s.measureOf(1, 1), 12000, kLongChunkDecrescendo);
        ASSERT_NE(hairpin, nullptr);
        hairpin->SetBasePitchExDirect(basePitch);
        hairpin->SetMainValueDirect(700);
        s.manager().SetupDynamics(&s.op());
        auto* copy = FirstSpanOfKind<CHairpinChunkData>(s.staff(0));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(FirstSpanOfKind<CHairpinChunkData>(s.staff(1)), hairpin);
        EXPECT_EQ(copy->GetSubType(), kLongChunkDecrescendo);
        EXPECT_EQ(copy->GetBasePitchEx(), basePitch);
        EXPECT_EQ(copy->GetOpening(), 700);
        EXPECT_EQ(copy->GetBeginPermill(), hairpin->GetBeginPermill());
        EXPECT_TRUE(copy->IsHidden());
        ASSERT_NE(copy->GetBeginChunk(), nullptr);
        ASSERT_NE(copy->GetEndChunk(), nullptr);
        EXPECT_TRUE(copy->GetBeginChunk()->IsHidden());
        EXPECT_TRUE(copy->GetEndChunk()->IsHidden());
        EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), s.measureOf(0, 0));
        EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 3000);
        EXPECT_EQ(copy->GetEndChunk()->GetMeasure(), s.measureOf(0, 1));
        EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 12000);
        EXPECT_FALSE(hairpin->IsHidden());
    }
}

TEST(GrandStaffDynamics, ACrescendoLineIsMirroredWithItsKind)
{
    GrandStaff s;
    CCrescendoChunkData* line = s.AddCrescendo(s.measureOf(0, 0), 2000, s.measureOf(0, 0), 20000, kLongChunkCrescendo);
    ASSERT_NE(line, nullptr);
    s.manager().CreateDynaLongChunkForGrandStaff(&s.op(), line->GetBeginChunk());
    auto* copy = FirstSpanOfKind<CCrescendoChunkData>(s.staff(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSubType(), kLongChunkCrescendo);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 20000);
    EXPECT_EQ(FirstSpanOfKind<CHairpinChunkData>(s.staff(1)), nullptr);
}

// ---------------------------------------------------------------------------
// Undo

TEST(GrandStaffDynamics, EachMirroringIsOneUndoableAction)
{
    {
        SCOPED_TRACE("dynamic symbol");
        GrandStaff s;
        CDynaSymbolChunk* mark = s.Mark(0, 0x8800000);
        s.ExpectUndoAndRedo([&] { s.manager().CreateDynaSymbolChunkForGrandStaff(&s.op(), mark); });
    }
    {
        SCOPED_TRACE("hairpin");
        GrandStaff s;
        CHairpinChunkData* hairpin = s.AddHairpin(s.measureOf(1, 0), 3000, s.measureOf(1, 1), 12000, kLongChunkCrescendo);
        ASSERT_NE(hairpin, nullptr);
        s.ExpectUndoAndRedo([&] { s.manager().CreateDynaLongChunkForGrandStaff(&s.op(), hairpin->GetBeginChunk()); });
    }
    {
        SCOPED_TRACE("the whole part");
        GrandStaff s;
        s.Mark(0, 0x8800000);
        s.Mark(1, 0x8800C00, 2, 12000, 1);
        ASSERT_NE(s.AddCrescendo(s.measureOf(0, 0), 2000, s.measureOf(0, 1), 4000, kLongChunkDecrescendo), nullptr);
        s.ExpectUndoAndRedo([&] { s.manager().SetupDynamics(&s.op()); });
    }
}

TEST(GrandStaffDynamics, WithoutHistoryTheSameCopiesAreMadeAndNothingIsRecorded)
{
    const auto build = [](ChunkScore& s) {
        s.AddStaff();
        for (int system = 0; system < 2; ++system)
            for (int staff = 0; staff < 2; ++staff)
                s.measureOf(staff, system)->SetVisibleDirect(true);
        s.AddClef(s.measureOf(1), 0, kClefBass);
        for (int i = 0; i < 2; ++i) {
            CStaff* staff = s.manager().GetStaffRef(i);
            staff->SetBracketingDirect(staff->GetBracketing() | kGrandStaffGroup.member);
        }
        s.Settle();
        s.AddDynamics(s.measureOf(0), 5000, 4)->SetBasePitchExDirect(0x8800000);
        s.AddDynamics(s.measureOf(1, 1), 7000, 9)->SetBasePitchExDirect(0x8800C00);
        s.op().BeginOperation(0);
        CHairpinChunkData::Create(&s.op(), s.measureOf(1, 0), 1000, s.measureOf(1, 1), 3000, kLongChunkCrescendo);
        s.op().FinishOperation();
    };
    ExpectSameWithoutHistory(build, [](ChunkScore& s, CScoreOperator& op) { s.manager().SetupDynamics(&op); }, 2);
}

} // namespace
} // namespace qn
