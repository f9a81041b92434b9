// Staff-wide editing: beaming and unbeaming the selected stems, flipping,
// automatic tuplets found by rhythm, measure display and spacing over slot
// ranges (kept within the staff), and one table of the recording edits,
// each checked through whole saves before, after undo and after redo, and
// made again through an operator without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurString.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include "Mac/MacMFC/Core/Utilities.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The spanning symbols of the type on the staff.
std::vector<CLongChunkData*> SymbolsOf(const CStaff* staff, uint32_t type)
{
    std::vector<CLongChunkData*> found;
    for (CLongChunkData* data : staff->GetLongChunks())
        if (data->GetType() == type)
            found.push_back(data);
    return found;
}

struct StemPlan
{
    ENF_DURATION value;
    int voice;
    bool grace;
    bool selected;
};

// One stem with a note per entry, each in an event of its own (two entries
// of different voices in a row share one event), in the first measure.
std::vector<CStemChunk*> AddStems(ChunkScore& s, const std::vector<StemPlan>& plan, int system = 0)
{
    std::vector<CStemChunk*> stems;
    CVerticalEventChunk* event = nullptr;
    int position = 2000;
    for (const StemPlan& p : plan) {
        if (event == nullptr || event->GetVoiceChunk(p.voice) != nullptr || p.voice == 0) {
            event = s.AddEvent(s.measure(system), position);
            event->SetGraceTypeDirect(p.grace ? kGraceAcciaccatura : kGraceNone);
            position += 3000;
        }
        CStemChunk* stem = s.AddStem(event, p.voice, p.value);
        s.AddNote(stem, 0x8004 + static_cast<int>(stems.size()));
        if (p.selected)
            stem->Select();
        stems.push_back(stem);
    }
    return stems;
}

TEST(StaffEditingTest, BeamingTakesTheSelectedShortStemsOfTheVoiceAndGraceKind)
{
    struct Case
    {
        const char* name;
        std::vector<StemPlan> plan;
        int voice;
        bool grace;
        std::vector<int> beamed;  // indexes into the plan; empty: no beam made
    };
    const Case cases[] = {
        {"quarters are not beamed", {{kQuarter, 0, false, true}, {kQuarter, 0, false, true}}, 0, false, {}},
        {"eighths of the voice only",
         {{kEighth, 0, false, true}, {kEighth, 1, false, true}, {kEighth, 0, false, true}, {kEighth, 1, false, true}},
         0, false, {0, 2}},
        {"the other voice", {{kEighth, 0, false, true}, {kEighth, 1, false, true}, {kEighth, 0, false, true}}, 1, false, {1}},
        {"unselected stems stay",
         {{kEighth, 0, false, true}, {k16th, 0, false, false}, {k16th, 0, false, true}}, 0, false, {0, 2}},
        {"grace notes without the flag",
         {{kEighth, 0, true, true}, {kEighth, 0, true, true}, {kEighth, 0, false, true}, {kEighth, 0, false, true}},
         0, false, {2, 3}},
        {"grace notes with the flag",
         {{kEighth, 0, true, true}, {kEighth, 0, true, true}, {kEighth, 0, false, true}}, 0, true, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const std::vector<CStemChunk*> stems = AddStems(s, c.plan);
        s.Settle();
        CStaff* staff = s.measure()->GetStaff();
        const std::vector<char> before = SaveBytes(s.score());
        s.op().BeginOperation(0);
        staff->BeamNotes(&s.op(), c.voice, c.grace);
        s.op().FinishOperation();
        const std::vector<CLongChunkData*> beams = SymbolsOf(staff, CBeamChunkData::kType);
        if (c.beamed.empty()) {
            EXPECT_TRUE(beams.empty());
            EXPECT_EQ(SaveBytes(s.score()), before);
            continue;
        }
        ASSERT_EQ(beams.size(), 1u);
        const auto* beam = static_cast<const CBeamChunkData*>(beams.front());
        ASSERT_EQ(beam->GetNumStems(), static_cast<int>(c.beamed.size()));
        for (std::size_t i = 0; i < c.beamed.size(); ++i)
            EXPECT_EQ(beam->GetStems()[i], stems[static_cast<std::size_t>(c.beamed[i])]) << i;
    }
}

// Two beams of two eighths each.
std::vector<CStemChunk*> BuildTwoBeams(ChunkScore& s)
{
    const std::vector<CStemChunk*> stems = AddStems(
        s, {{kEighth, 0, false, false}, {kEighth, 0, false, false}, {kEighth, 0, false, false}, {kEighth, 0, false, false}});
    CStaff* staff = s.measure()->GetStaff();
    for (int b = 0; b < 2; ++b) {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, staff);
        beam->AssociateDirect(stems[static_cast<std::size_t>(2 * b)]);
        beam->AssociateDirect(stems[static_cast<std::size_t>(2 * b + 1)]);
    }
    staff->CheckLongSymbols();
    s.Settle();
    return stems;
}

TEST(StaffEditingTest, UnbeamingTellsWhetherTheSelectionWasOneBeam)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        bool oneBeam;
    };
    const Case cases[] = {
        {"nothing selected", {}, true},
        {"both stems of one beam", {0, 1}, true},
        {"one stem of each beam", {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const std::vector<CStemChunk*> stems = BuildTwoBeams(s);
        for (int i : c.selected)
            stems[static_cast<std::size_t>(i)]->Select();
        s.op().BeginOperation(0);
        EXPECT_EQ(s.measure()->GetStaff()->UnBeamNotes(&s.op()), c.oneBeam);
        s.op().FinishOperation();
        for (int i = 0; i < 4; ++i) {
            const bool wasSelected = std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
            EXPECT_EQ(stems[static_cast<std::size_t>(i)]->GetBeam() == nullptr, wasSelected) << i;
        }
    }
    // A selected stem without a beam: not one beam group.
    ChunkScore s;
    AddStems(s, {{kEighth, 0, false, true}});
    EXPECT_FALSE(s.measure()->GetStaff()->UnBeamNotes(&s.op()));
}

TEST(StaffEditingTest, SingleStemBeamsLoseTheirStemUnlessMarkedToStay)
{
    ChunkScore s;
    const std::vector<CStemChunk*> stems = AddStems(
        s, {{kEighth, 0, false, false}, {kEighth, 0, false, false}, {kEighth, 0, false, false}, {kEighth, 0, false, false}});
    CStaff* staff = s.measure()->GetStaff();
    CBeamChunkData* single = CBeamChunkData::CreateBeam(nullptr, staff);
    single->AssociateDirect(stems[0]);
    CBeamChunkData* kept = CBeamChunkData::CreateBeam(nullptr, staff);
    kept->AssociateDirect(stems[1]);
    kept->SetNoRemovalMarkerDirect(1);
    CBeamChunkData* pair = CBeamChunkData::CreateBeam(nullptr, staff);
    pair->AssociateDirect(stems[2]);
    pair->AssociateDirect(stems[3]);
    staff->CheckLongSymbols();
    s.op().BeginOperation(0);
    staff->UnBeamSingleNotes(&s.op());
    s.op().FinishOperation();
    EXPECT_EQ(stems[0]->GetBeam(), nullptr);
    EXPECT_EQ(stems[1]->GetBeam(), kept);
    EXPECT_EQ(stems[2]->GetBeam(), pair);
    EXPECT_EQ(stems[3]->GetBeam(), pair);
}

TEST(StaffEditingTest, FlippingWithoutSelectedStemsChangesNothing)
{
    ChunkScore s;
    AddStems(s, {{kQuarter, 0, false, false}});
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_FALSE(s.measure()->GetStaff()->FlipStems(&s.op()));
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    ChunkScore empty;
    EXPECT_FALSE(empty.measure()->GetStaff()->FlipStems(&empty.op()));
}

// Six eighths in voice 0 as two beams of three; in the second system,
// eighths in voice 1 only (no chunk in the first voice slot).
void BuildSixEighths(ChunkScore& s)
{
    const std::vector<CStemChunk*> stems = AddStems(s, std::vector<StemPlan>(6, StemPlan{kEighth, 0, false, false}));
    CStaff* staff = s.measure()->GetStaff();
    for (int b = 0; b < 2; ++b) {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, staff);
        for (int i = 0; i < 3; ++i)
            beam->AssociateDirect(stems[static_cast<std::size_t>(3 * b + i)]);
    }
    for (int i = 0; i < 3; ++i)
        s.AddStem(s.AddEvent(s.measure(1), 4000 + 8000 * i), 1, kEighth);
    staff->CheckLongSymbols();
    s.Settle();
}

// The pattern of `count` eighth stems.
CDurString Eighths(int count)
{
    CDurString pattern;
    CStemChunk stem(1, kEighth, 0);
    for (int i = 0; i < count; ++i)
        pattern.Add(&stem);
    return pattern;
}

// The (first, last) event positions the staff's tuplets span.
std::vector<std::pair<int, int>> TupletSpans(const CStaff* staff)
{
    std::vector<std::pair<int, int>> spans;
    for (const CLongChunkData* data : SymbolsOf(staff, CTupletChunkData::kType))
        spans.emplace_back(data->GetBeginChunk()->GetLogicalPos() + 1, data->GetEndChunk()->GetLogicalPos() - 1);
    return spans;
}

TEST(StaffEditingTest, AutomaticTupletsFollowTheBeamingGroup)
{
    struct Case
    {
        const char* name;
        int eighths;  // in the pattern
        AutoTupletsGroup group;
        std::vector<std::pair<int, int>> spans;
    };
    // Events at 2000, 5000, ..., 17000.
    const Case cases[] = {
        {"one beam group each", 3, kAutoTupletsOneBeam, {{2000, 8000}, {11000, 17000}}},
        {"no beam wanted", 3, kAutoTupletsNoBeam, {}},
        {"inside a beam, not all of it", 3, kAutoTupletsInsideBeam, {}},
        {"pairs inside the beams", 2, kAutoTupletsInsideBeam, {{2000, 5000}, {11000, 14000}}},
        {"any beaming", 3, kAutoTupletsAny, {{2000, 8000}, {11000, 17000}}},
        {"an empty pattern", 0, kAutoTupletsAny, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        BuildSixEighths(s);
        CStaff* staff = s.measure()->GetStaff();
        s.op().BeginOperation(0);
        staff->AutoTuplets(&s.op(), Eighths(c.eighths), 3, 2, "3", c.group);
        s.op().FinishOperation();
        EXPECT_EQ(TupletSpans(staff), c.spans);
        for (const CLongChunkData* data : SymbolsOf(staff, CTupletChunkData::kType)) {
            const auto* tuplet = static_cast<const CTupletChunkData*>(data);
            EXPECT_EQ(tuplet->GetActual(), 3);
            EXPECT_EQ(tuplet->GetNormal(), 2);
            EXPECT_EQ(tuplet->GetText(), "3");
        }
    }
}

TEST(StaffEditingTest, ANoteAlreadyInATupletMovesTheSearchOnByOneCharacter)
{
    ChunkScore s(2);
    BuildSixEighths(s);
    CStaff* staff = s.measure()->GetStaff();
    // A tuplet over the first eighth alone.
    s.op().BeginOperation(0);
    ASSERT_NE(CTupletChunkData::Create(&s.op(), s.measure(), 1999, s.measure(), 2001), nullptr);
    staff->CheckLongSymbols();
    staff->AutoTuplets(&s.op(), Eighths(3), 3, 2, "3", kAutoTupletsAny);
    s.op().FinishOperation();
    // The next match starts at the second eighth; the last two are too few.
    const std::vector<std::pair<int, int>> spans = {{2000, 2000}, {5000, 11000}};
    EXPECT_EQ(TupletSpans(staff), spans);
}

TEST(StaffEditingTest, LikeTupletsThatFollowClosely)
{
    ChunkScore s(4);
    CStaff* staff = s.measure()->GetStaff();
    struct Plan
    {
        int system;
        int from;
        int actual;
        int normal;
    };
    // The walk starts at the first; each following tuplet lies in the
    // measure of the last like one or the next measure, until the last.
    const Plan plans[] = {{0, 1000, 3, 2}, {0, 5000, 3, 2}, {1, 1000, 5, 4}, {1, 5000, 3, 2}, {3, 1000, 3, 2}};
    std::vector<CTupletChunkData*> tuplets;
    s.op().BeginOperation(0);
    for (const Plan& p : plans) {
        CTupletChunkData* tuplet =
            CTupletChunkData::Create(&s.op(), s.measure(p.system), p.from, s.measure(p.system), p.from + 1000);
        ASSERT_NE(tuplet, nullptr);
        tuplet->SetData(p.actual, p.normal, "x");
        tuplets.push_back(tuplet);
    }
    s.op().FinishOperation();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        staff->SetupSubsequentTupletsVisibility(&s.op(), 3, 2, tuplets[0], true);
        s.op().FinishOperation();
    });
    const bool hidden[] = {false, true, false, true, false};
    for (std::size_t i = 0; i < tuplets.size(); ++i)
        EXPECT_EQ(tuplets[i]->IsHidden(), hidden[i]) << i;
}

TEST(StaffEditingTest, ShowingMeasuresKeepsToTheStaffsSlots)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        bool rests;
        std::vector<bool> visible;  // slots 0 to 5 afterwards (slot 3 was shown)
        std::vector<int> restIn;
    };
    const Case cases[] = {
        {"slots 2 to 4 with rests", 2, 4, true, {false, false, true, true, true, false}, {2, 4}},
        {"to past the end", 4, 99, false, {false, false, false, true, true, true}, {}},
        {"from below 0", -3, 0, false, {true, false, false, true, false, false}, {}},
        {"from above to", 4, 2, true, {false, false, false, true, false, false}, {}},
        {"wholly outside", 7, 9, true, {false, false, false, true, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(6);
        CStaff* staff = s.measure()->GetStaff();
        for (int i = 0; i < 6; ++i)
            s.measure(i)->SetVisibleDirect(i == 3);
        s.op().BeginOperation(0);
        staff->ShowMeasures(&s.op(), c.from, c.to, c.rests);
        s.op().FinishOperation();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.measure(i)->IsVisible(), c.visible[static_cast<std::size_t>(i)]) << i;
            const bool rest = std::find(c.restIn.begin(), c.restIn.end(), i) != c.restIn.end();
            EXPECT_EQ(s.measure(i)->GetFullRest() != nullptr, rest) << i;
        }
    }
}

TEST(StaffEditingTest, LineDistancesAndLineCountsKeepToTheStaffsSlots)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        std::vector<bool> changed;  // slots 0 to 2
    };
    const Case cases[] = {
        {"the end beyond the last slot", 1, 99, {false, true, true}},
        {"the start below 0", -4, 0, {true, false, false}},
        {"a start after the end", 2, 1, {false, false, false}},
        {"all", 0, 2, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        CStaff* staff = s.measure()->GetStaff();
        staff->SetLineDistance(nullptr, 500, c.from, c.to);
        staff->SetNumOfStafflines(nullptr, c.from, c.to, 3, 32770, 2);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const CMeasure* m = s.measure(i);
            const bool changed = c.changed[static_cast<std::size_t>(i)];
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineDistance), changed ? 500 : 609);
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineCount), changed ? 3 : 5);
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineOffset), changed ? 32770 : 32768);
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kHiddenLines), changed ? 2 : 0);
        }
    }
}

TEST(StaffEditingTest, HiddenMeasuresBeforeTheFirstShownOneTakeItsDistances)
{
    for (const int line : {300, -1}) {
        SCOPED_TRACE(line);
        ChunkScore s(4);
        for (int i = 0; i < 4; ++i)
            s.measure(i)->SetVisibleDirect(i >= 2);
        s.measure(2)->SetFavouriteDistances(nullptr, 100, 200, line);
        s.measure(3)->SetFavouriteDistances(nullptr, 700, 800, 900);
        s.measure()->GetStaff()->SetupDistancesInHiddenMeasures(nullptr);
        for (int i = 0; i < 2; ++i) {
            const CMeasure* m = s.measure(i);
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kTopDistance), line == -1 ? 2286 : 100) << i;
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kBottomDistance), line == -1 ? 2286 : 200) << i;
            EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineDistance), line == -1 ? 609 : 300) << i;
        }
        EXPECT_EQ(s.measure(3)->GetFavouriteMeasureParam(CMeasure::kTopDistance), 700);
    }
}

TEST(StaffEditingTest, TheDirectDistanceSettersRecordNothing)
{
    ChunkScore s(2);
    CStaff* staff = s.measure()->GetStaff();
    staff->SetMeasuresTopDistance(11);
    staff->SetMeasuresBottomDistance(22);
    staff->SetMeasuresLineDistance(33);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kTopDistance), 11);
        EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 22);
        EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 33);
    }
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

// Every recording edit of the staff, one action each: undo gives the
// score saved before, redo the score saved after, and an operator without
// history makes the same change and records nothing.
struct EditCase
{
    const char* name;
    int systems;
    std::function<void(ChunkScore&)> build;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

void BuildSelectedEighths(ChunkScore& s)
{
    AddStems(s, {{kEighth, 0, false, true}, {kEighth, 0, false, true}, {kQuarter, 0, false, true}});
    s.Settle();
}

void BuildHidden(ChunkScore& s)
{
    for (int i = 0; i < 3; ++i)
        s.measure(i)->SetVisibleDirect(i == 2);
    s.measure(2)->SetFavouriteDistances(nullptr, 100, 200, 300);
}

// A quarter in voices 0 and 1 in the first measure of each system.
void BuildTwoVoicesEverywhere(ChunkScore& s)
{
    for (int system = 0; system < static_cast<int>(s.manager().GetNumOfSystems()); ++system)
        AddStems(s, {{kQuarter, 0, false, false}, {kQuarter, 1, false, false}}, system);
    s.Settle();
}

TEST(StaffEditingTest, RemovingAVoiceKeepsToTheMeasuresGiven)
{
    ChunkScore other;
    struct Case
    {
        const char* name;
        int first;  // slot, -1 for none, 9 for a measure of another staff
        int last;
        std::vector<bool> keeps;  // whether each measure still has voice 1
    };
    const Case cases[] = {
        {"the whole staff", -1, -1, {false, false, false}},
        {"from the second measure on", 1, -1, {true, false, false}},
        {"up to the first measure", -1, 0, {false, true, true}},
        {"one measure", 1, 1, {true, false, true}},
        {"an empty range", 2, 0, {true, true, true}},
        {"a last measure of another staff", -1, 9, {true, true, true}},
        {"a first measure of another staff", 9, -1, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        BuildTwoVoicesEverywhere(s);
        const auto measureAt = [&](int slot) -> CMeasure* {
            return slot < 0 ? nullptr : slot == 9 ? other.measure() : s.measure(slot);
        };
        s.measure()->GetStaff()->RemoveVoice(nullptr, measureAt(c.first), measureAt(c.last), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.measure(i)->ContainsVoice(1), c.keeps[static_cast<std::size_t>(i)]) << "measure " << i;
            EXPECT_TRUE(s.measure(i)->ContainsVoice(0));
        }
    }
}

TEST(StaffEditingTest, MeasureQueriesOverTheWholeStaff)
{
    ChunkScore s(2);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 2000), 0), 0x88004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 2000), 0), 0x88008);
    s.Settle();
    CStaff* staff = s.measure()->GetStaff();
    std::array<unsigned char, 128> staffFlags{};
    staff->GetAllMIDIPitches(staffFlags);
    std::array<unsigned char, 128> measureFlags{};
    s.measure(0)->GetAllMIDIPitches(measureFlags);
    s.measure(1)->GetAllMIDIPitches(measureFlags);
    EXPECT_EQ(staffFlags, measureFlags);
    EXPECT_EQ(std::count(staffFlags.begin(), staffFlags.end(), 1), 2);
    EXPECT_EQ(staff->GetMinPitchexForChunks(CStemChunk::kType, false),
              std::min(s.measure(0)->GetMinPitchexForChunks(CStemChunk::kType, false),
                       s.measure(1)->GetMinPitchexForChunks(CStemChunk::kType, false)));
    EXPECT_EQ(staff->CalculateOptimalDurationDivision(),
              LCM(s.measure(0)->CalculateOptimalDurationDivision(), s.measure(1)->CalculateOptimalDurationDivision()));

    // A staff without measures.
    CStaff empty(99);
    EXPECT_EQ(empty.GetMinPitchexForChunks(CStemChunk::kType, false), std::numeric_limits<int>::max());
    EXPECT_EQ(empty.CalculateOptimalDurationDivision(), 1);
}

TEST(StaffEditingTest, TheStemWalkCrossesEmptyEventsAndMeasures)
{
    ChunkScore s(3);
    const std::vector<CStemChunk*> first = AddStems(s, {{kQuarter, 0, false, false}, {kQuarter, 1, false, false}}, 0);
    const std::vector<CStemChunk*> last = AddStems(s, {{kHalf, 0, false, false}}, 2);
    s.Settle();
    // An event without duration chunks after the first, and an empty
    // second measure.
    s.AddEvent(s.measure(0), 20000);
    CStaff* staff = s.measure()->GetStaff();
    std::vector<const CDurationChunk*> walked;
    for (const CDurationChunk* c = staff->GetNextStem(nullptr); c != nullptr && walked.size() < 10;
         c = staff->GetNextStem(c))
        walked.push_back(c);
    EXPECT_EQ(walked, (std::vector<const CDurationChunk*>{first[0], first[1], last[0]}));

    const struct
    {
        int voice;
        bool contained;
    } voices[] = {{0, true}, {1, true}, {2, false}, {4, false}, {-1, false}};
    for (const auto& v : voices)
        EXPECT_EQ(staff->ContainsVoice(v.voice), v.contained) << "voice " << v.voice;
}

TEST(StaffEditingTest, MarkingVoicesForCopyingMarksEveryMeasure)
{
    ChunkScore s(2);
    BuildTwoVoicesEverywhere(s);
    CStaff* staff = s.measure()->GetStaff();
    staff->ToCopyVoice(1, true);
    for (int i = 0; i < 2; ++i) {
        auto* event = static_cast<CVerticalEventChunk*>(s.measure(i)->GetFirstChunk(CVerticalEventChunk::kType));
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->GetVoiceChunk(1)->IsToCopy()) << "measure " << i;
    }
    staff->ToCopyVoice(1, false);
    const int voices[] = {0};
    staff->ToCopyVoices(voices, 1, true);
    for (int i = 0; i < 2; ++i) {
        auto* event = static_cast<CVerticalEventChunk*>(s.measure(i)->GetFirstChunk(CVerticalEventChunk::kType));
        EXPECT_TRUE(event->GetVoiceChunk(0)->IsToCopy()) << "measure " << i;
        EXPECT_FALSE(event->GetVoiceChunk(1)->IsToCopy()) << "measure " << i;
    }
}

TEST(StaffEditingTest, EveryRecordingEditIsUndoneWhole)
{
    const auto staffOf = [](ChunkScore& s) { return s.measure()->GetStaff(); };
    const EditCase cases[] = {
        {"beam", 1, BuildSelectedEighths, [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->BeamNotes(&op, 0, false); }},
        {"unbeam", 1,
         [](ChunkScore& s) {
             for (CStemChunk* stem : BuildTwoBeams(s))
                 stem->Select();
         },
         [&](ChunkScore& s, CScoreOperator& op) { EXPECT_FALSE(staffOf(s)->UnBeamNotes(&op)); }},
        {"unbeam single", 1,
         [](ChunkScore& s) {
             const std::vector<CStemChunk*> stems = AddStems(s, {{kEighth, 0, false, false}});
             CStaff* staff = s.measure()->GetStaff();
             CBeamChunkData::CreateBeam(nullptr, staff)->AssociateDirect(stems[0]);
             staff->CheckLongSymbols();
         },
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->UnBeamSingleNotes(&op); }},
        {"flip", 1, BuildSelectedEighths, [&](ChunkScore& s, CScoreOperator& op) { EXPECT_TRUE(staffOf(s)->FlipStems(&op)); }},
        {"automatic tuplets", 2, BuildSixEighths,
         [&](ChunkScore& s, CScoreOperator& op) {
             staffOf(s)->AutoTuplets(&op, Eighths(3), 3, 2, "3", kAutoTupletsOneBeam);
         }},
        {"split voices", 1,
         [](ChunkScore& s) {
             CStemChunk* chord = AddStems(s, {{kQuarter, 0, false, true}})[0];
             s.AddNote(chord, 0x8008);
             s.Settle();
         },
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SplitVoices(&op); }},
        {"default voices", 1,
         [](ChunkScore& s) {
             for (CStemChunk* stem : AddStems(s, {{kQuarter, 0, false, true}, {kQuarter, 0, false, false}}))
                 stem->SetPermanentVoice(2);
             s.Settle();
         },
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->DefaultVoices(&op); }},
        {"hide all", 3, BuildHidden, [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->HideAllMeasures(&op); }},
        {"show all", 3, BuildHidden, [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->ShowAll(&op); }},
        {"show with rests", 3, BuildHidden,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->ShowMeasures(&op, 0, 9, true); }},
        {"distances", 3, BuildHidden, [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SetDistances(&op, 1, 2, 3); }},
        {"favourite distances", 3, BuildHidden,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SetFavouriteMeasureDistances(&op, 4, 5, 6); }},
        {"line distance", 3, BuildHidden,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SetLineDistance(&op, 444, 1, 7); }},
        {"staff lines", 3, BuildHidden,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SetNumOfStafflines(&op, 0, 1, 3, 32770, 2); }},
        {"hidden measures' distances", 3, BuildHidden,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->SetupDistancesInHiddenMeasures(&op); }},
        {"remove a voice", 3, BuildTwoVoicesEverywhere,
         [&](ChunkScore& s, CScoreOperator& op) { staffOf(s)->RemoveVoice(&op, s.measure(1), nullptr, 1); }},
        {"vertical place of dynamics", 2,
         [](ChunkScore& s) {
             s.AddDynamics(s.measure(0), 1000);
             s.AddDynamics(s.measure(1), 3000);
             s.Settle();
         },
         [&](ChunkScore& s, CScoreOperator& op) {
             staffOf(s)->SetPitchexForChunks(&op, CDynaSymbolChunk::kType, false, 0x8800400);
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(c.systems);
        c.build(s);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            c.change(s, s.op());
            s.op().FinishOperation();
        });
        ExpectSameWithoutHistory(c.build, c.change, c.systems);
    }
}

} // namespace
} // namespace qn
