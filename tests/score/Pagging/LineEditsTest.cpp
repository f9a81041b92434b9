// Edits of a laid-out line: each recorded through the score operator, undone
// and redone against whole saves, and looked at after the next pagination.
#include "PaggingTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "UIResources/StringTable.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaption = 44000;
constexpr int kWidth = CSystem::kDefaultWidth;  // 10668

// Nine systems of two ordinary staves, three to a line (lines exactly
// three systems wide); more staves are inserted by the cases.
class LineScore : public ChunkScore
{
public:
    explicit LineScore(int systems = 9) : ChunkScore(systems)
    {
        AddStaff();
        ShowEverywhere(1);
        LayOutAtLineWidth(3 * kWidth);
    }

    // A staff of the kind inserted at the index, shown in every system.
    CStaff* InsertStaff(STAFF_TYPE kind, int index)
    {
        CStaff* added = manager().InsertNewStaff(NewID(), kind, static_cast<unsigned long>(index));
        manager().InsertNewMeasuresToStaff(static_cast<unsigned long>(index), nullptr, &doc.GetIdGenerator());
        ShowEverywhere(index);
        return added;
    }
    void ShowEverywhere(int staffIndex)
    {
        for (unsigned long k = 0; k < manager().GetNumOfSystems(); ++k)
            measureOf(staffIndex, static_cast<int>(k))->SetVisibleDirect(true);
    }
    void Paginate() { score().RearrangePages(&part()); }
    // The laid-out line that shows the system.
    CENFSystem* LineOf(int systemIndex) { return part().FindSystem(system(systemIndex)); }
    // The row of the line that shows the staff.
    CENFStaff* RowOf(int systemIndex, int staffIndex) { return LineOf(systemIndex)->FindStaff(staff(staffIndex)); }
    // A quarter note of the voice at the position of the measure.
    void Note(int staffIndex, int systemIndex, int voice, int position = 3000)
    {
        CVerticalEventChunk* event = measureOf(staffIndex, systemIndex)->FindVEforLogical(position, false, false);
        if (event == nullptr)
            event = AddEvent(measureOf(staffIndex, systemIndex), position);
        AddNote(AddStem(event, voice), 0x8004);
    }

    // One value per system of the part, as "v v v ...".
    std::string PerSystem(const std::function<int(CSystem*)>& value)
    {
        std::string text;
        for (unsigned long k = 0; k < manager().GetNumOfSystems(); ++k)
            text += (k > 0 ? " " : "") + std::to_string(value(manager().GetSystemRef(k)));
        return text;
    }
    std::string SystemParam(int param)
    {
        return PerSystem([param](CSystem* each) { return each->GetFavouriteSystemParam(param); });
    }
    std::string Shown(int staffIndex)
    {
        return PerSystem([staffIndex](CSystem* each) { return each->GetMeasureRef(staffIndex)->IsVisible() ? 1 : 0; });
    }
    std::string MeasureParam(int staffIndex, int param)
    {
        return PerSystem(
            [staffIndex, param](CSystem* each) { return each->GetMeasureRef(staffIndex)->GetFavouriteMeasureParam(param); });
    }
    std::string Events(int staffIndex)
    {
        return PerSystem([staffIndex](CSystem* each) { return each->GetMeasureRef(staffIndex)->GetNumVEs(); });
    }
    int SplitHeight = 0;  // the line's height when it was split

    std::string Voice(int staffIndex, int voice)
    {
        return PerSystem(
            [staffIndex, voice](CSystem* each) { return each->GetMeasureRef(staffIndex)->ContainsVoice(voice) ? 1 : 0; });
    }
};

struct LineEditCase
{
    const char* name;
    std::function<void(LineScore&)> setup;                    // direct, then paginated
    std::function<void(LineScore&, CScoreOperator*)> edit;    // inside one action
    std::function<void(LineScore&)> check;                    // after the next pagination
};

void NoSetup(LineScore&) {}

const std::vector<LineEditCase>& AllLineEdits()
{
    static const std::vector<LineEditCase> cases = {
        {"system distance of the line", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeSystemDistance(op, 5000, false); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kSystemDistance), "0 0 0 5000 5000 5000 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetSystemDistance(), 5000);
             EXPECT_EQ(s.LineOf(6)->GetSystemDistance(), 0);
         }},
        {"system distance from here on", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeSystemDistance(op, 5000, true); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kSystemDistance), "0 0 0 5000 5000 5000 5000 5000 5000");
             EXPECT_EQ(s.LineOf(6)->GetSystemDistance(), 5000);
         }},
        {"top modifier of the first system", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeSystemTopModifier(op, -700); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kTopOffset), "0 0 0 -700 0 0 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetTopOffset(), -700);
         }},
        {"top offset of the line", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeTopOffset(op, 900); },
         [](LineScore& s) { EXPECT_EQ(s.SystemParam(CSystem::kTopOffset), "0 0 0 900 900 900 0 0 0"); }},
        {"staff-name position of the line", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeStaffNamePos(op, 1200); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kStaffNamePos), "0 0 0 1200 1200 1200 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetStaffNamePos(), 1200);
         }},
        {"left indent takes the positions after the line first",
         // The system after the line has its own distances: the line's
         // other systems take them, so that they keep them when the wider
         // indent pushes them into the next line.
         [](LineScore& s) {
             s.system(3)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 777);
             s.measureOf(1, 3)->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 3333);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(0)->ChangeLeftIdent(op, 3000); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kLeftIndent), "3000 0 0 0 0 0 0 0 0");
             EXPECT_EQ(s.SystemParam(CSystem::kSystemDistance), "0 777 777 777 0 0 0 0 0");
             EXPECT_EQ(s.MeasureParam(1, CMeasure::kTopDistance), "2286 3333 3333 3333 2286 2286 2286 2286 2286");
             EXPECT_EQ(Layout(s.part()), "2 3 3 1");
             EXPECT_EQ(s.LineOf(0)->GetLeftIndent(), 3000);
         }},
        {"right indent of the line's first system", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(6)->ChangeRightIdent(op, kWidth); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kRightIndent), "0 0 0 0 0 0 10668 0 0");
             EXPECT_EQ(Layout(s.part()), "3 3 2 1");
         }},
        {"positions from the line's first system",
         [](LineScore& s) {
             s.system(0)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 450);
             s.measureOf(0, 0)->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 4000);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(0)->StorePositionsFromFirst(op); },
         [](LineScore& s) {
             EXPECT_EQ(s.SystemParam(CSystem::kSystemDistance), "450 450 450 0 0 0 0 0 0");
             EXPECT_EQ(s.MeasureParam(0, CMeasure::kBottomDistance), "4000 4000 4000 2286 2286 2286 2286 2286 2286");
         }},
        {"distances of a staff in the line", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeDistances(op, 1, 3000, 3500, 700, false); },
         [](LineScore& s) {
             EXPECT_EQ(s.MeasureParam(1, CMeasure::kTopDistance), "2286 2286 2286 3000 3000 3000 2286 2286 2286");
             EXPECT_EQ(s.MeasureParam(1, CMeasure::kBottomDistance), "2286 2286 2286 3500 3500 3500 2286 2286 2286");
             EXPECT_EQ(s.MeasureParam(1, CMeasure::kLineDistance), "609 609 609 700 700 700 609 609 609");
             EXPECT_EQ(s.MeasureParam(0, CMeasure::kLineDistance), "609 609 609 609 609 609 609 609 609");
             EXPECT_EQ(s.RowOf(3, 1)->GetLineDistance(), 700);
         }},
        {"distances of a staff from here on", NoSetup,
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ChangeDistances(op, 0, 3000, 2286, 609, true); },
         [](LineScore& s) {
             EXPECT_EQ(s.MeasureParam(0, CMeasure::kTopDistance), "2286 2286 2286 3000 3000 3000 3000 3000 3000");
             EXPECT_EQ(s.MeasureParam(1, CMeasure::kTopDistance), "2286 2286 2286 2286 2286 2286 2286 2286 2286");
         }},
        {"widths scaled by the line's change", NoSetup,
         // 32004 less a tenth: every system of the line 9601 wide.
         [](LineScore& s, CScoreOperator* op) { s.LineOf(0)->ChangeWidths(op, -3200); },
         [](LineScore& s) {
             EXPECT_EQ(s.PerSystem([](CSystem* each) { return each->GetFavouriteWidth(); }),
                       "9601 9601 9601 10668 10668 10668 10668 10668 10668");
         }},
        {"widths stored from the stretched line",
         [](LineScore& s) { s.system(2)->SetFavouriteWidth(kWidth - 2000); },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(0)->StoreWidths(op); },
         [](LineScore& s) {
             // The line's 32004 shared in proportion to 10668, 10668, 8668
             // (each int(favourite x 32004 / 30004)).
             EXPECT_EQ(s.PerSystem([](CSystem* each) { return each->GetFavouriteWidth(); }),
                       "11379 11379 9245 10668 10668 10668 10668 10668 10668");
         }},
        {"split at a barline leaves 1800 free at each side",
         [](LineScore& s) { s.measureOf(1, 0)->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 4100); },
         [](LineScore& s, CScoreOperator* op) {
             CENFSystem* line = s.LineOf(0);
             s.SplitHeight = line->GetHeight();
             line->SplitSystem(op, s.system(2)->GetBegBarline(), 2 * kWidth);
         },
         [](LineScore& s) {
             // The first half ends 1800 short of the barline, the second
             // starts 1800 after it: 32004 - 21336 + 1800 and 21336 + 1800.
             EXPECT_EQ(s.SystemParam(CSystem::kRightIndent), "12468 0 0 0 0 0 0 0 0");
             EXPECT_EQ(s.SystemParam(CSystem::kLeftIndent), "0 0 23136 0 0 0 0 0 0");
             EXPECT_EQ(s.PerSystem([](CSystem* each) { return each->GetFavouriteWidth(); }),
                       "10668 8868 8868 10668 10668 10668 10668 10668 10668");
             EXPECT_EQ(s.system(2)->GetFavouriteSystemParam(CSystem::kTopOffset), -s.SplitHeight);
             EXPECT_EQ(s.measureOf(1, 2)->GetFavouriteMeasureParam(CMeasure::kTopDistance), 4100);
             EXPECT_EQ(Layout(s.part()), "2 1 3 3");
             // The second half stands level with the first.
             EXPECT_EQ(s.LineOf(2)->GetTopPosOnPage() + s.LineOf(2)->GetTopOffset(), s.LineOf(0)->GetTopPosOnPage());
         }},
        {"merge with the line above", [](LineScore& s) { s.Note(0, 3, 0); },
         [](LineScore& s, CScoreOperator* op) {
             CENFSystem* line = s.LineOf(3);
             ASSERT_TRUE(line->CheckIfNumberOfBarlinesIsEqualWithPrevSystem());
             EXPECT_TRUE(line->MergeWithPrevSystem(op));
         },
         [](LineScore& s) {
             // The lower line's staves go under the upper line's, on new
             // staves of the part.
             EXPECT_EQ(s.manager().GetNumOfSystems(), 6u);
             EXPECT_EQ(s.manager().GetNumOfStaffs(), 4);
             EXPECT_EQ(s.Events(2), "1 0 0 0 0 0");
             EXPECT_EQ(Layout(s.part()), "3 3");
             EXPECT_EQ(s.LineOf(0)->GetNumOfStaffs(), 4);
         }},
        {"merge with the line below", [](LineScore& s) { s.Note(1, 5, 0); },
         [](LineScore& s, CScoreOperator* op) {
             CENFSystem* line = s.LineOf(3);
             ASSERT_TRUE(line->CheckIfNumberOfBarlinesIsEqualWithNextSystem());
             EXPECT_TRUE(line->MergeWithNextSystem(op));
         },
         [](LineScore& s) {
             EXPECT_EQ(s.manager().GetNumOfSystems(), 6u);
             EXPECT_EQ(s.manager().GetNumOfStaffs(), 4);
             EXPECT_EQ(s.Events(1), "0 0 0 0 0 1");
             EXPECT_EQ(Layout(s.part()), "3 3");
         }},
        {"relink swaps the staves of the line", [](LineScore& s) {
             for (int k = 0; k < 9; ++k)
                 s.Note(0, k, 0);
         },
         [](LineScore& s, CScoreOperator* op) {
             int map[] = {1, 0};
             s.LineOf(3)->RelinkStaves(map, 2, op, 0);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.Events(0), "1 1 1 0 0 0 1 1 1");
             EXPECT_EQ(s.Events(1), "0 0 0 1 1 1 0 0 0");
         }},
        {"relink through the following systems once", [](LineScore& s) {
             for (int k = 0; k < 9; ++k)
                 s.Note(0, k, 0);
         },
         [](LineScore& s, CScoreOperator* op) {
             int map[] = {1, 0};
             s.LineOf(3)->RelinkStaves(map, 2, op, CSystem::kRelinkFollowing);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.Events(0), "1 1 1 0 0 0 0 0 0");
             EXPECT_EQ(s.Events(1), "0 0 0 1 1 1 1 1 1");
         }},
        {"show a staff in the line",
         [](LineScore& s) {
             for (int k = 0; k < 9; ++k)
                 s.measureOf(1, k)->SetVisibleDirect(false);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ShowStaff(op, 1, false); },
         [](LineScore& s) {
             EXPECT_EQ(s.Shown(1), "0 0 0 1 1 1 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetNumOfStaffs(), 2);
             EXPECT_EQ(s.LineOf(6)->GetNumOfStaffs(), 1);
         }},
        {"show a staff from here on",
         [](LineScore& s) {
             for (int k = 0; k < 9; ++k)
                 s.measureOf(1, k)->SetVisibleDirect(false);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->ShowStaff(op, 1, true); },
         [](LineScore& s) { EXPECT_EQ(s.Shown(1), "0 0 0 1 1 1 1 1 1"); }},
        {"hide a staff with its ossias",
         // Ossia above, staff, ossia below, then the other staff.
         [](LineScore& s) {
             s.InsertStaff(kStaffOssiaAbove, 0);
             s.InsertStaff(kStaffOssiaBelow, 2);
             s.Note(1, 3, 0);
             s.Note(0, 4, 0);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->HideStaff(op, 1, false); },
         [](LineScore& s) {
             for (int staff : {0, 1, 2})
                 EXPECT_EQ(s.Shown(staff), "1 1 1 0 0 0 1 1 1") << "staff " << staff;
             EXPECT_EQ(s.Shown(3), "1 1 1 1 1 1 1 1 1");
             EXPECT_EQ(s.Events(1), "0 0 0 0 0 0 0 0 0");
             EXPECT_EQ(s.Events(0), "0 0 0 0 0 0 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetNumOfStaffs(), 1);
         }},
        {"hide a staff from here on leaves the ossias of the staff below",
         [](LineScore& s) {
             s.InsertStaff(kStaffOssiaBelow, 1);
             s.InsertStaff(kStaffOssiaAbove, 2);
         },
         [](LineScore& s, CScoreOperator* op) { s.LineOf(3)->HideStaff(op, 0, true); },
         [](LineScore& s) {
             EXPECT_EQ(s.Shown(0), "1 1 1 0 0 0 0 0 0");
             EXPECT_EQ(s.Shown(1), "1 1 1 0 0 0 0 0 0");
             EXPECT_EQ(s.Shown(2), "1 1 1 1 1 1 1 1 1");
             EXPECT_EQ(s.Shown(3), "1 1 1 1 1 1 1 1 1");
         }},
        {"add a staff below reuses the hidden staff",
         [](LineScore& s) {
             for (int k = 3; k < 6; ++k)
                 s.measureOf(1, k)->SetVisibleDirect(false);
         },
         [](LineScore& s, CScoreOperator* op) {
             EXPECT_EQ(s.LineOf(3)->AddStaff(op, s.RowOf(3, 0), true, kStaffNormal, 0), s.staff(1));
         },
         [](LineScore& s) {
             EXPECT_EQ(s.manager().GetNumOfStaffs(), 2);
             EXPECT_EQ(s.Shown(1), "1 1 1 1 1 1 1 1 1");
         }},
        {"add a staff below a shown one inserts one", NoSetup,
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 0), true, kStaffNormal, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 1);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.manager().GetNumOfStaffs(), 3);
             EXPECT_EQ(s.Shown(1), "0 0 0 1 1 1 0 0 0");
             EXPECT_EQ(s.LineOf(3)->GetNumOfStaffs(), 3);
             EXPECT_EQ(s.LineOf(0)->GetNumOfStaffs(), 2);
         }},
        {"add a staff below the last appends one", NoSetup,
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 1), true, kStaffNormal, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 2);
         },
         [](LineScore& s) { EXPECT_EQ(s.Shown(2), "0 0 0 1 1 1 0 0 0"); }},
        {"add a staff below keeps the ossia above the next staff with it",
         [](LineScore& s) { s.InsertStaff(kStaffOssiaAbove, 1); },
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 0), true, kStaffNormal, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 1);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.staff(2)->GetKind(), kStaffOssiaAbove);
             EXPECT_EQ(s.Shown(1), "0 0 0 1 1 1 0 0 0");
         }},
        {"add a staff above passes the ossia below the staff above",
         [](LineScore& s) { s.InsertStaff(kStaffOssiaBelow, 1); },
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 2), false, kStaffNormal, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 2);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.staff(1)->GetKind(), kStaffOssiaBelow);
             EXPECT_EQ(s.staff(2)->GetKind(), kStaffNormal);
             EXPECT_EQ(s.Shown(2), "0 0 0 1 1 1 0 0 0");
         }},
        {"add a staff above the first inserts at the top", NoSetup,
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 0), false, kStaffNormal, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 0);
         },
         [](LineScore& s) { EXPECT_EQ(s.Shown(0), "0 0 0 1 1 1 0 0 0"); }},
        {"add an ossia above inserts one over the staff", NoSetup,
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 1), false, kStaffOssiaAbove, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 1);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.manager().GetNumOfStaffs(), 3);
             EXPECT_EQ(s.staff(1)->GetKind(), kStaffOssiaAbove);
             EXPECT_EQ(s.Shown(1), "0 0 0 0 0 0 0 0 0");
         }},
        {"add an ossia below inserts one under the staff", NoSetup,
         [](LineScore& s, CScoreOperator* op) {
             CStaff* added = s.LineOf(3)->AddStaff(op, s.RowOf(3, 0), true, kStaffOssiaBelow, 0);
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->GetIndex(), 1);
         },
         [](LineScore& s) { EXPECT_EQ(s.staff(1)->GetKind(), kStaffOssiaBelow); }},
        {"voices the line does not use go from the line", [](LineScore& s) {
             for (int k = 0; k < 9; ++k) {
                 s.Note(0, k, 0);
                 s.Note(0, k, 1, 6000);
             }
         },
         [](LineScore& s, CScoreOperator* op) {
             int usage[CENFSystem::kVoiceUsageStaves][4];
             s.LineOf(3)->GetVoiceUsage(usage);
             EXPECT_EQ(usage[0][0], 1);
             EXPECT_EQ(usage[0][1], 1);
             EXPECT_EQ(usage[0][2], 0);
             EXPECT_EQ(usage[1][0], 0);
             usage[0][1] = 0;
             s.LineOf(3)->RemoveVoice(op, usage, false);
         },
         [](LineScore& s) {
             EXPECT_EQ(s.Voice(0, 1), "1 1 1 0 0 0 1 1 1");
             EXPECT_EQ(s.Voice(0, 0), "1 1 1 1 1 1 1 1 1");
         }},
        {"voices removed to the end of the staff", [](LineScore& s) {
             for (int k = 0; k < 9; ++k)
                 s.Note(0, k, 1);
         },
         [](LineScore& s, CScoreOperator* op) {
             int usage[CENFSystem::kVoiceUsageStaves][4];
             s.LineOf(3)->GetVoiceUsage(usage);
             usage[0][1] = 0;
             s.LineOf(3)->RemoveVoice(op, usage, true);
         },
         [](LineScore& s) { EXPECT_EQ(s.Voice(0, 1), "1 1 1 0 0 0 0 0 0"); }},
    };
    return cases;
}

class LineEditCases : public ::testing::TestWithParam<LineEditCase>
{
};

TEST_P(LineEditCases, RecordsAndShowsAfterTheNextPagination)
{
    const LineEditCase& c = GetParam();
    LineScore s;
    c.setup(s);
    s.Settle();
    s.Paginate();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(kCaption);
        c.edit(s, &s.op());
        s.op().FinishOperation();
    });
    s.Paginate();
    c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineEditCases, ::testing::ValuesIn(AllLineEdits()), CaseName<LineEditCase>);

// Whatever the modal seam was asked, as text and type.
struct Messages
{
    std::vector<std::string> texts;
    std::vector<unsigned> types;
};

TEST(LineEditsTest, LinesOfUnequalLengthOrWithoutANeighbourAreNotMerged)
{
    // Seven systems: lines of 3, 3 and 1.
    LineScore s(7);
    ASSERT_EQ(Layout(s.part()), "3 3 1");
    Messages shown;
    ScopedModalAnswerer answerer([&shown](const ModalRequest& request) {
        shown.texts.push_back(request.text.toStdString());
        shown.types.push_back(request.type);
        return QVariant(1);
    });
    const std::string unequal = GetMFCString(61471).toStdString();
    ASSERT_FALSE(unequal.empty());

    struct Check
    {
        int system;
        bool previous;
        bool equal;
    };
    for (const Check& check : {Check{6, true, false}, Check{3, false, false}, Check{0, true, false},
                               Check{3, true, true}, Check{0, false, true}}) {
        shown = {};
        CENFSystem* line = s.LineOf(check.system);
        const bool equal = check.previous ? line->CheckIfNumberOfBarlinesIsEqualWithPrevSystem()
                                          : line->CheckIfNumberOfBarlinesIsEqualWithNextSystem();
        EXPECT_EQ(equal, check.equal) << "system " << check.system;
        if (check.equal) {
            EXPECT_TRUE(shown.texts.empty());
        } else {
            ASSERT_EQ(shown.texts.size(), 1u);
            EXPECT_EQ(shown.texts[0], unequal);
            EXPECT_EQ(shown.types[0], 0x10u);
        }
    }

    // The first line has no line above and the last none below: nothing
    // is read or changed, nothing recorded.
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(kCaption);
    EXPECT_FALSE(s.LineOf(0)->MergeWithPrevSystem(&s.op()));
    s.op().FinishOperation();
    s.op().BeginOperation(kCaption);
    EXPECT_FALSE(s.LineOf(6)->MergeWithNextSystem(&s.op()));
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(LineEditsTest, ALineWithoutAWidthKeepsItsSystemsWidths)
{
    // A line never fitted to a page has width 0: scaling by it would divide
    // by zero.
    LineScore s;
    CENFSystem line(s.score().GetStaffPropRectPool());
    line.AddSystemRef(s.system(0));
    ASSERT_EQ(line.GetWidth(), 0);
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(kCaption);
    line.ChangeWidths(&s.op(), 500);
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.system(0)->GetFavouriteWidth(), kWidth);
}

TEST(LineEditsTest, EditsThatDoNotApplyChangeNothing)
{
    LineScore s;
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(kCaption);
    // A staff of another line, a barline at the line's start or of another
    // line, staff indexes outside the part.
    EXPECT_EQ(s.LineOf(3)->AddStaff(&s.op(), s.RowOf(0, 0), true, kStaffNormal, 0), nullptr);
    EXPECT_EQ(s.LineOf(3)->AddStaff(&s.op(), nullptr, true, kStaffNormal, 0), nullptr);
    s.LineOf(3)->SplitSystem(&s.op(), s.system(3)->GetBegBarline(), 0);
    s.LineOf(3)->SplitSystem(&s.op(), s.system(7)->GetBegBarline(), 0);
    s.LineOf(3)->SplitSystem(&s.op(), nullptr, 0);
    s.LineOf(3)->HideStaff(&s.op(), 2, false);
    s.LineOf(3)->HideStaff(&s.op(), -1, true);
    s.LineOf(3)->ShowStaff(&s.op(), 5, true);
    s.LineOf(3)->ChangeDistances(&s.op(), 7, 1, 1, 1, true);
    s.op().FinishOperation();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(LineEditsTest, AnOssiaStaffHiddenInTheLineIsTakenAgain)
{
    LineScore s;
    s.InsertStaff(kStaffOssiaAbove, 1);
    for (int k = 3; k < 6; ++k)
        s.measureOf(1, k)->SetVisibleDirect(false);
    s.Paginate();
    ASSERT_EQ(s.LineOf(3)->FindStaff(s.staff(1)), nullptr);
    s.op().BeginOperation(kCaption);
    EXPECT_EQ(s.LineOf(3)->AddStaff(&s.op(), s.RowOf(3, 2), false, kStaffOssiaAbove, 0), s.staff(1));
    s.op().FinishOperation();
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 3);
    // An ossia staff is not shown by being taken: its ossias show it.
    EXPECT_EQ(s.Shown(1), "1 1 1 0 0 0 1 1 1");
}

TEST(LineEditsTest, VoiceUsageAndRemovalLeaveStavesFromIndex100Alone)
{
    // 101 staves, each with a note in voice 0 and one in voice 1.
    ChunkScore s(1);
    for (int j = 1; j <= 100; ++j)
        s.AddStaff();
    for (int j = 0; j <= 100; ++j) {
        s.measureOf(j, 0)->SetVisibleDirect(true);
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(j, 0), 3000), 0), 0x8004);
        s.AddNote(s.AddStem(s.AddEvent(s.measureOf(j, 0), 6000), 1), 0x8004);
    }
    s.Settle();
    s.score().RearrangePages(&s.part());
    CENFSystem* line = s.part().FindSystem(s.system(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNumOfStaffs(), 101);

    int usage[CENFSystem::kVoiceUsageStaves][4];
    for (auto& row : usage)
        for (int& cell : row)
            cell = 7;
    line->GetVoiceUsage(usage);
    for (int j = 0; j < CENFSystem::kVoiceUsageStaves; ++j) {
        EXPECT_EQ(usage[j][1], 1) << "staff " << j;
        EXPECT_EQ(usage[j][2], 0) << "staff " << j;
    }

    // Voice 1 marked unused everywhere: staves 0 to 99 lose it, staff 100
    // (beyond the table) keeps it.
    for (auto& row : usage)
        row[1] = 0;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(kCaption);
        line->RemoveVoice(&s.op(), usage, false);
        s.op().FinishOperation();
    });
    EXPECT_FALSE(s.measureOf(0, 0)->ContainsVoice(1));
    EXPECT_FALSE(s.measureOf(99, 0)->ContainsVoice(1));
    EXPECT_TRUE(s.measureOf(99, 0)->ContainsVoice(0));
    EXPECT_TRUE(s.measureOf(100, 0)->ContainsVoice(1));
}

} // namespace
} // namespace qn::test
