// Symbol pick (Control + click): the tool that makes the symbol under the
// mouse becomes the palettes' tool, the custom numbers of a time signature
// go to the palettes before the tool is chosen, the symbol's companion
// commands follow; over empty space only a repeated measure or a
// multi-measure rest gives a tool.
#include "../Drawing/ScoreDCTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// The view's side of a pick: what it was asked to run at once or after the
// event, with the palettes' custom numbers at that moment.  Running a tool
// goes through the palettes' selection step, as the tool's action does.
class PickHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    void TriggerCommand(unsigned int id) override
    {
        triggered.push_back(id);
        customsAtTrigger = CEMFPalettes::m_aCustoms;
        restoringAtTrigger = (CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kModeRestoring) != 0;
        CEMFPalettes::GetInstance()->UpdateCommandsState(id);
    }
    void PostCommand(unsigned int id) override { posted.push_back(id); }
    void ShowPaletteSelector() override { ++selectorShown; }

    RecordingCDC dc;
    std::vector<unsigned int> triggered;
    std::vector<unsigned int> posted;
    std::array<uint16_t, 5> customsAtTrigger{};
    bool restoringAtTrigger = false;
    int selectorShown = 0;
};

// Setting 8377 for one test.
class SelectorSetting
{
public:
    explicit SelectorSetting(bool suppress) : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_bool(8377, false, suppress);
        CGProperties::getInstance() = &m_owner;
    }
    ~SelectorSetting() { CGProperties::getInstance() = m_saved; }
    SelectorSetting(const SelectorSetting&) = delete;
    SelectorSetting& operator=(const SelectorSetting&) = delete;

private:
    IPropertiesOwner* m_saved;
    IPropertiesOwner m_owner;
};

class SymbolPick : public ::testing::Test
{
protected:
    SymbolPick() : context(&s.score(), &s.op(), nullptr)
    {
        palettes().Reset();
        CEMFPalettes::SetCustomDialogRunner([this](unsigned int command, std::vector<int>&) {
            dialogs.push_back(command);
            return false;
        });
        context.SetZoom(100.0);
        context.SetHost(&host);
        Layout();
    }
    ~SymbolPick() override
    {
        CEMFPalettes::SetCustomDialogRunner({});
        palettes().Reset();
    }
    static CEMFPalettes& palettes() { return *CEMFPalettes::GetInstance(); }
    void Layout()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    CStemChunk* FirstStem()
    {
        for (CMeasureChunk* chunk : s.measureOf(0, 0)->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                for (CDurationChunk* each : event->GetVoices())
                    if (auto* stem = dynamic_cast<CStemChunk*>(each))
                        return stem;
        return nullptr;
    }
    // The symbol's rectangle becomes the current one, as the hit test
    // under the mouse leaves it.
    CPointEx Over(CChunk* chunk)
    {
        CStaffRect* rect = chunk->GetSingleStaffRect();
        EXPECT_NE(rect, nullptr);
        context.m_pCurRect = rect;
        context.m_pCurrentStaff = rect != nullptr ? rect->m_pStaff : nullptr;
        const int x = rect != nullptr ? rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2 : 0;
        return CPointEx(CPoint(x, 0), CPoint(x, 0));
    }
    // Empty space at the right end of the first staff line: the last
    // system's measure, no rectangle current.
    CPointEx OverEmptySpace()
    {
        CStaffRect* rect = FirstStem()->GetSingleStaffRect();
        context.m_pCurrentStaff = rect->m_pStaff;
        context.m_pCurRect = nullptr;
        const int x = rect->m_pStaff->GetRect().right - 10;
        return CPointEx(CPoint(x, 0), CPoint(x, 0));
    }

    TwoStaffScore s;
    PickHost host;
    CScoreContext context;
    std::vector<unsigned int> dialogs;
};

TEST_F(SymbolPick, ASymbolGivesItsToolThenItsCompanionCommands)
{
    CStemChunk* stem = FirstStem();
    ASSERT_NE(stem, nullptr);
    palettes().UpdateCommandsState(16456);  // another tool was chosen
    CPointEx point = Over(stem);
    CStaffRect* rect = context.m_pCurRect;
    const unsigned tool = stem->GetMainCommand(rect);
    ASSERT_NE(tool, 0u);
    std::vector<unsigned> companions;
    for (unsigned command : {stem->GetSubCommand1(rect), stem->GetSubCommand2(rect), stem->GetSubCommand3(rect),
                             stem->GetSubCommand4(rect)})
        if (command != 0)
            companions.push_back(command);
    context.GetSymbolFromPoint(point);
    EXPECT_EQ(host.triggered, std::vector<unsigned>{tool});
    EXPECT_EQ(host.posted, companions);
    EXPECT_TRUE(host.restoringAtTrigger);
    EXPECT_EQ(palettes().GetActiveCommand(), tool);
    EXPECT_EQ(palettes().GetCommandState(16456) & CEMFPalettes::kChecked, 0);
    EXPECT_EQ(host.selectorShown, 1);
    EXPECT_EQ(palettes().GetModeWord() & CEMFPalettes::kModeRestoring, 0u);
}

TEST_F(SymbolPick, ACustomTimeSignatureGivesItsNumbersBeforeTheToolAndNoDialog)
{
    CTimeSignatureChunk* time = s.system(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    time->Set(5, 4, false);
    Layout();
    CPointEx point = Over(time);
    ASSERT_EQ(time->GetMainCommand(context.m_pCurRect), 16497u);
    context.GetSymbolFromPoint(point);
    ASSERT_EQ(host.triggered, std::vector<unsigned>{16497});
    EXPECT_EQ(host.customsAtTrigger[1], 5);
    EXPECT_EQ(host.customsAtTrigger[2], 4);
    EXPECT_EQ(palettes().GetActiveCommand(), 16497u);
    // The dialog of the custom tool stays shut while the pick chooses it.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SymbolPick, EmptySpaceGivesAToolOnlyForARepeatedMeasureOrAMultiMeasureRest)
{
    struct Case
    {
        const char* name;
        bool repeated;
        int rests;
        std::vector<unsigned> triggered;
        std::vector<unsigned> posted;
        bool toolsCleared;
    };
    const Case cases[] = {
        {"plain measure", false, 0, {}, {}, false},
        {"repeated measure", true, 0, {}, {16473}, true},
        {"multi-measure rest of 4", false, 4, {16431}, {}, true},
        {"both", true, 7, {16431}, {16473}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palettes().Reset();
        host.triggered.clear();
        host.posted.clear();
        host.selectorShown = 0;
        CSystem* last = s.system(2);
        for (int staff = 0; staff < 2; ++staff)
            s.measureOf(staff, 2)->SetRepeatLastMeasureDirect(c.repeated);
        last->SetMultiRest(c.rests);
        Layout();
        palettes().UpdateCommandsState(16403);
        CPointEx point = OverEmptySpace();
        context.GetSymbolFromPoint(point);
        EXPECT_EQ(host.triggered, c.triggered);
        EXPECT_EQ(host.posted, c.posted);
        EXPECT_EQ(host.selectorShown, c.triggered.empty() && c.posted.empty() ? 0 : 1);
        // A multi-measure rest's length goes to the tool's number first.
        if (c.rests != 0) {
            EXPECT_EQ(host.customsAtTrigger[0], c.rests);
        }
        const unsigned expectedActive = !c.toolsCleared ? 16403u : c.rests != 0 ? 16431u : 0u;
        EXPECT_EQ(palettes().GetActiveCommand(), expectedActive);
        EXPECT_EQ(palettes().GetModeWord() & CEMFPalettes::kModeRestoring, 0u);
        EXPECT_TRUE(dialogs.empty());
    }
}

TEST_F(SymbolPick, Setting8377KeepsTheSelectorShut)
{
    for (bool suppress : {false, true}) {
        SelectorSetting setting(suppress);
        host.selectorShown = 0;
        CPointEx point = Over(FirstStem());
        context.GetSymbolFromPoint(point);
        EXPECT_EQ(host.selectorShown, suppress ? 0 : 1) << suppress;
    }
}

TEST_F(SymbolPick, NoStaffChangesNothing)
{
    palettes().UpdateCommandsState(16403);
    context.m_pCurRect = nullptr;
    context.m_pCurrentStaff = nullptr;
    CPointEx point(CPoint(100, 100), CPoint(100, 100));
    context.GetSymbolFromPoint(point);
    EXPECT_TRUE(host.triggered.empty());
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(host.selectorShown, 0);
    EXPECT_EQ(palettes().GetActiveCommand(), 16403u);
    EXPECT_EQ(palettes().GetModeWord() & CEMFPalettes::kModeRestoring, 0u);
}

} // namespace
} // namespace qn::test
