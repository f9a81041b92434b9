// The palettes' tool state: the selection step over sequences of commands,
// the recent list and its stored form, the Shift and Caps Lock rule, the
// custom tools' dialogs and the cursor choice.
#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMainWindow>

#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

constexpr uint32_t kMask = CEMFPalettes::kEditModeMask;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

// A settings owner with the palettes' hidden settings declared.
class PaletteSettings : public IPropertiesOwner
{
public:
    PaletteSettings()
    {
        InitializeHiddenProperties(false);
        CEMFPalettes::InitializeHiddenProperties(this);
        CreateItem_bool(CEMFPalettes::kStackFollowsSetting, false, true);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = this;
    }
    ~PaletteSettings() override { CGProperties::getInstance() = m_saved; }
    PaletteSettings(const PaletteSettings&) = delete;
    PaletteSettings& operator=(const PaletteSettings&) = delete;

private:
    IPropertiesOwner* m_saved = nullptr;
};

class EMFPalettesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Palettes().Reset();
        CEMFPalettes::SetCustomDialogRunner([this](unsigned int command, std::vector<int>& values) {
            dialogs.push_back(command);
            shown.push_back(values);
            if (answer.empty())
                return false;
            values = answer;
            return true;
        });
    }
    void TearDown() override
    {
        CEMFPalettes::SetCustomDialogRunner({});
        CEMFPalettes::SetKeyStateReader({});
        Palettes().Reset();
    }

    // The view's calling order when the user chooses a palette command.
    static void Choose(unsigned int id)
    {
        Palettes().UpdateCommandsState(id);
        Palettes().Flags(kMask, CEMFPalettes::kModeInsert);
        Palettes().StoreState();
    }

    static std::vector<uint32_t> Tools()
    {
        std::vector<uint32_t> tools;
        for (const EMF_LAST_STATE& record : Palettes().GetStates().GetList())
            tools.push_back(record.tool);
        return tools;
    }

    std::vector<unsigned int> dialogs;
    std::vector<std::vector<int>> shown;
    std::vector<int> answer;
};

// --- The selection step over command sequences -----------------------------------

enum class Op { Update, Choose, Mode, Store, Restore, StoreCurrent, RestoreCurrent, UncheckTools };

struct Step
{
    Op op;
    uint32_t arg;
    int result;                          // of UpdateCommandsState (Update only)
    unsigned int active;
    uint32_t mode;                       // the mode word within the mask
    std::map<unsigned int, uint8_t> bytes;  // the bytes that differ from the start
};

struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

// Bytes of the beams (16410-16412) and grace kinds (16574, 16575) for the
// usual cases: enabled or not, and one checked.
std::map<unsigned int, uint8_t> With(std::map<unsigned int, uint8_t> bytes, bool beams, bool graces)
{
    for (unsigned int id : {16410u, 16411u, 16412u})
        if (bytes.count(id) == 0)
            bytes[id] = beams ? 0x40 : 0x00;
    for (unsigned int id : {16574u, 16575u})
        if (bytes.count(id) == 0)
            bytes[id] = graces ? 0x40 : 0x00;
    return bytes;
}

const std::vector<Sequence>& Sequences()
{
    constexpr uint32_t ins = CEMFPalettes::kModeInsert;
    static const std::vector<Sequence> sequences = {
        {"QuarterTwiceLeavesNoTool",
         {{Op::Update, 16403, 1, 16403, ins, {{16403, 0xE0}}}, {Op::Update, 16403, 1, 0, ins, {}}}},
        {"TheActiveSharpStays",
         {{Op::Update, 16416, 1, 16416, ins, {{16416, 0xE0}}}, {Op::Update, 16416, 0, 16416, ins, {{16416, 0xE0}}},
          {Op::Update, 16417, 1, 16417, ins, {{16417, 0xE0}}}}},
        {"DotGoesWithTheValues",
         {{Op::Update, 16403, 1, 16403, ins, {{16403, 0xE0}}},
          {Op::Update, 16432, 1, 16403, ins, {{16403, 0xE0}, {16432, 0xE0}}},
          {Op::Update, 16404, 1, 16404, ins, With({{16404, 0xE0}}, true, true)},
          {Op::Update, 16432, 1, 16404, ins, With({{16404, 0xE0}, {16432, 0xE0}}, true, true)},
          {Op::Update, 16404, 1, 16432, ins, {{16432, 0xE0}}}}},
        {"DotAndTheDoubleWholeExcludeEachOther",
         {{Op::Update, 16432, 1, 16432, ins, {{16432, 0xE0}}},
          {Op::Update, 16400, 1, 16400, ins, {{16400, 0xE0}}},
          {Op::Update, 16432, 1, 16432, ins, {{16432, 0xE0}}},
          {Op::Update, 16422, 1, 16422, ins, {{16422, 0xE0}}},
          {Op::Update, 16423, 1, 16423, ins, {{16423, 0xE0}}},
          {Op::Update, 16433, 1, 16423, ins, {{16423, 0xE0}, {16433, 0xE0}}}}},
        {"ADisabledBeamKeepsItsCheck",
         {{Op::Update, 16404, 1, 16404, ins, With({{16404, 0xE0}}, true, true)},
          {Op::Update, 16410, 1, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}}, true, true)},
          {Op::Update, 16403, 1, 16403, ins, With({{16403, 0xE0}, {16410, 0x20}}, false, false)},
          {Op::Update, 16404, 1, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}}, true, true)}}},
        {"TheBeamsAreARadioGroupThatAllowsNone",
         {{Op::Update, 16405, 1, 16405, ins, With({{16405, 0xE0}}, true, true)},
          {Op::Update, 16410, 1, 16405, ins, With({{16405, 0xE0}, {16410, 0x60}}, true, true)},
          {Op::Update, 16411, 1, 16405, ins, With({{16405, 0xE0}, {16411, 0x60}}, true, true)},
          {Op::Update, 16411, 1, 16405, ins, With({{16405, 0xE0}}, true, true)}}},
        {"GraceKindsFollowTheValueAndTheBeam",
         {{Op::Update, 16406, 1, 16406, ins, With({{16406, 0xE0}}, true, true)},
          {Op::Update, 16407, 1, 16407, ins, With({{16407, 0xE0}}, true, false)},
          {Op::Update, 16410, 1, 16407, ins, With({{16407, 0xE0}, {16410, 0x60}}, true, true)},
          {Op::Update, 16574, 1, 16407, ins, With({{16407, 0xE0}, {16410, 0x60}, {16574, 0x60}}, true, true)},
          {Op::Update, 16575, 1, 16407, ins, With({{16407, 0xE0}, {16410, 0x60}, {16575, 0x60}}, true, true)},
          {Op::Update, 16575, 1, 16407, ins, With({{16407, 0xE0}, {16410, 0x60}}, true, true)}}},
        {"ModifiersSurviveAnotherTool",
         {{Op::Update, 16421, 1, 0, ins, {{16421, 0x60}}},
          {Op::Update, 16456, 1, 16456, ins, {{16421, 0x60}, {16456, 0xE1}}},
          {Op::UncheckTools, 0, 0, 0, ins, {{16421, 0x60}}}}},
        {"IdentifiersOutsideTheRangeChangeNothing",
         {{Op::Update, 16403, 1, 16403, ins, {{16403, 0xE0}}},
          {Op::Update, 16578, 0, 16403, ins, {{16403, 0xE0}}},
          {Op::Update, 16399, 0, 16403, ins, {{16403, 0xE0}}},
          {Op::Update, 0xFFFFFFFFu, 0, 16403, ins, {{16403, 0xE0}}}}},
        {"ChoosingAddsARecordAndRestoringBringsItBack",
         {{Op::Choose, 16404, 1, 16404, ins, With({{16404, 0xE0}}, true, true)},
          {Op::Update, 16410, 1, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}}, true, true)},
          {Op::Update, 16432, 1, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}, {16432, 0xE0}}, true, true)},
          {Op::Store, 0, 0, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}, {16432, 0xE0}}, true, true)},
          {Op::Mode, 0x100, 0, 16404, 0x100, With({{16404, 0xE0}, {16410, 0x60}, {16432, 0xE0}}, true, true)},
          {Op::Update, 16403, 1, 16403, 0x100, With({{16403, 0xE0}, {16410, 0x20}}, false, false)},
          {Op::Restore, 0, 0, 16404, ins, With({{16404, 0xE0}, {16410, 0x60}, {16432, 0xE0}}, true, true)}}},
        {"TheSpareRecordPutsBackChecksAndMode",
         {{Op::Update, 16404, 1, 16404, ins, With({{16404, 0xE0}}, true, true)},
          {Op::Update, 16412, 1, 16404, ins, With({{16404, 0xE0}, {16412, 0x60}}, true, true)},
          {Op::Mode, 0x8000, 0, 16404, 0x8000, With({{16404, 0xE0}, {16412, 0x60}}, true, true)},
          {Op::StoreCurrent, 0, 0, 16404, 0x8000, With({{16404, 0xE0}, {16412, 0x60}}, true, true)},
          {Op::Mode, 0x10, 0, 16404, ins, With({{16404, 0xE0}, {16412, 0x60}}, true, true)},
          {Op::Update, 16460, 1, 16460, ins, With({{16460, 0xE1}, {16412, 0x20}}, false, false)},
          {Op::RestoreCurrent, 0, 0, 16404, 0x8000, With({{16404, 0xE0}, {16412, 0x60}}, true, true)}}},
        {"RestoringAnEmptyListUnchecksEverything",
         {{Op::Update, 16421, 1, 0, ins, {{16421, 0x60}}},
          {Op::Update, 16456, 1, 16456, ins, {{16421, 0x60}, {16456, 0xE1}}},
          {Op::Restore, 0, 0, 0, ins, {{16421, 0x40}}}}},
    };
    return sequences;
}

class EMFPalettesSequence : public EMFPalettesTest, public ::testing::WithParamInterface<Sequence>
{
};

TEST_P(EMFPalettesSequence, StateBytesToolAndModeAfterEachStep)
{
    const auto& initial = CEMFPalettes::InitialCommandStates();
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(index++) + " arg " + std::to_string(step.arg));
        switch (step.op) {
        case Op::Update:
            EXPECT_EQ(Palettes().UpdateCommandsState(step.arg), step.result);
            break;
        case Op::Choose:
            Choose(step.arg);
            break;
        case Op::Mode:
            Palettes().Flags(kMask, step.arg);
            break;
        case Op::Store:
            Palettes().StoreState();
            break;
        case Op::Restore:
            Palettes().RestoreState();
            break;
        case Op::StoreCurrent:
            Palettes().StoreCurrentState();
            break;
        case Op::RestoreCurrent:
            Palettes().RestoreCurrentState();
            break;
        case Op::UncheckTools:
            Palettes().UncheckAll(0);
            break;
        }
        EXPECT_EQ(Palettes().GetActiveCommand(), step.active);
        EXPECT_EQ(Palettes().GetModeWord() & (kMask | CEMFPalettes::kModeRestoring), step.mode);
        for (unsigned int id = CEMFPalettes::kFirstCommand; id <= CEMFPalettes::kLastCommand; ++id) {
            const auto found = step.bytes.find(id);
            const uint8_t expected = found != step.bytes.end() ? found->second : initial[id - 16400];
            EXPECT_EQ(Palettes().GetCommandState(id), expected) << "command " << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, EMFPalettesSequence, ::testing::ValuesIn(Sequences()),
                         qn::test::CaseName<Sequence>);

TEST_F(EMFPalettesTest, TheStartTableAndOnlyTheRangeHasBytes)
{
    const auto& initial = CEMFPalettes::InitialCommandStates();
    ASSERT_EQ(initial.size(), 178u);
    // (command, byte) at the edges of the table's ranges.
    const struct { unsigned int id; uint8_t state; } cases[] = {
        {16400, 0xC0}, {16409, 0xC0}, {16410, 0x00}, {16413, 0x00}, {16414, 0xC0}, {16421, 0x40},
        {16433, 0xC0}, {16434, 0xC3}, {16447, 0xC2}, {16456, 0xC1}, {16497, 0xC2}, {16503, 0xC0},
        {16504, 0xC4}, {16528, 0xC5}, {16545, 0xC6}, {16548, 0xC3}, {16552, 0xC5}, {16561, 0xC0},
        {16567, 0xC3}, {16568, 0x40}, {16573, 0x40}, {16574, 0x00}, {16575, 0x00}, {16577, 0xC6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Palettes().GetCommandState(c.id), c.state) << c.id;
    EXPECT_EQ(Palettes().GetCommandState(16578), 0);
    Palettes().SetCommandState(16578, 0xFF);
    Palettes().SetCommandState(16399, 0xFF);
    EXPECT_EQ(Palettes().GetCommandState(16578), 0);
    EXPECT_EQ(Palettes().IsCommandActive(16578, 20000), 0u);
    EXPECT_EQ(Palettes().GetModeWord(), CEMFPalettes::kModeInsert);
    EXPECT_EQ(Palettes().GetLastNoteRest(), 16403u);
}

TEST_F(EMFPalettesTest, IsCommandActiveGivesTheFirstCheckedInTheRange)
{
    Palettes().UpdateCommandsState(16404);
    Palettes().UpdateCommandsState(16411);
    EXPECT_EQ(Palettes().IsCommandActive(16400, 16412), 16404u);
    EXPECT_EQ(Palettes().IsCommandActive(16405, 16412), 16411u);
    EXPECT_EQ(Palettes().IsCommandActive(16412, 16405), 0u);
    EXPECT_EQ(Palettes().IsCommandActive(16412, 16412), 0u);
}

TEST_F(EMFPalettesTest, TheNoteOrRestReturnRemembersTheLastValue)
{
    EXPECT_EQ(Palettes().UpdateNoteRestCommandState(), 1);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16403u) << "a quarter at start";
    Palettes().UpdateCommandsState(16425);
    Palettes().UpdateCommandsState(16409);  // the cluster is not a value
    EXPECT_EQ(Palettes().GetLastNoteRest(), 16425u);
    Palettes().UpdateNoteRestCommandState();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16425u);
}

// --- The recent list ----------------------------------------------------------------------

TEST_F(EMFPalettesTest, SevenToolsKeepTheLastSixAndAChosenToolMovesToTheFront)
{
    for (unsigned int id : {16403u, 16456u, 16447u, 16474u, 16504u, 16518u, 16529u})
        Choose(id);
    EXPECT_EQ(Tools(), (std::vector<uint32_t>{16529, 16518, 16504, 16474, 16447, 16456}));
    Choose(16474);
    EXPECT_EQ(Tools(), (std::vector<uint32_t>{16474, 16529, 16518, 16504, 16447, 16456}));
    // Unchecking a tool stores nothing.
    Choose(16474);
    EXPECT_EQ(Palettes().GetStateDepth(), 6);
    EXPECT_EQ(Palettes().GetStates().GetList().front().mode, CEMFPalettes::kModeInsert);
}

TEST_F(EMFPalettesTest, StoreModeAndRestoreModeUseTheFirstRecord)
{
    Palettes().StoreMode();
    Palettes().Flags(kMask, CEMFPalettes::kModeZoom);
    Palettes().RestoreMode();
    EXPECT_EQ(Palettes().GetModeWord() & kMask, CEMFPalettes::kModeZoom) << "empty list: nothing";
    Choose(16403);
    Palettes().Flags(kMask | CEMFPalettes::kModeHidden, CEMFPalettes::kModeSelect | CEMFPalettes::kModeHidden);
    Palettes().StoreMode();
    EXPECT_EQ(Palettes().GetStates().GetList().front().mode, CEMFPalettes::kModeSelect);
    Palettes().Flags(kMask, CEMFPalettes::kModeZoom);
    Palettes().RestoreMode();
    EXPECT_EQ(Palettes().GetModeWord(), CEMFPalettes::kModeSelect | CEMFPalettes::kModeHidden);
}

TEST_F(EMFPalettesTest, TheStoredFormIsEightBytesARecordLowByteFirst)
{
    Choose(16404);
    Palettes().UpdateCommandsState(16411);
    Palettes().UpdateCommandsState(16432);
    Palettes().UpdateCommandsState(16575);
    Palettes().StoreState();
    Choose(16456);
    // The beam and the grace kind are modifiers: still checked with the
    // second tool.
    const std::vector<unsigned char> expected = {0x48, 0x40, 0x1B, 0x40, 0, 0, 0xBF, 0x40,
                                                 0x14, 0x40, 0x1B, 0x40, 0x30, 0x40, 0xBF, 0x40};
    EXPECT_EQ(Palettes().GetStates().ToBytes(), expected);
    PaletteSettings settings;
    Palettes().Profile(1);
    EXPECT_EQ(settings.GetHiddenPropertyValue_binary(CEMFPalettes::kStatesSetting), expected);
    Palettes().GetStates().Clear();
    EXPECT_EQ(Palettes().Profile(0), 1);
    ASSERT_EQ(Palettes().GetStateDepth(), 2);
    EXPECT_EQ(Palettes().GetStates().GetList().front(), (EMF_LAST_STATE{0, 16456, 16411, 0, 16575}));
    EXPECT_EQ(Palettes().GetStates().GetList().back(), (EMF_LAST_STATE{0, 16404, 16411, 16432, 16575}));
}

std::vector<unsigned char> Records(const std::vector<uint32_t>& tools)
{
    std::vector<unsigned char> bytes;
    for (uint32_t tool : tools) {
        bytes.push_back(static_cast<unsigned char>(tool & 0xFF));
        bytes.push_back(static_cast<unsigned char>(tool >> 8));
        bytes.insert(bytes.end(), 6, 0);
    }
    return bytes;
}

TEST_F(EMFPalettesTest, ReadingAStoredList)
{
    const struct { const char* name; std::vector<unsigned char> bytes; std::vector<uint32_t> tools; } cases[] = {
        {"eight records keep the last six in stored order",
         Records({16400, 16401, 16402, 16403, 16404, 16405, 16406, 16407}),
         {16402, 16403, 16404, 16405, 16406, 16407}},
        {"the later of two with one tool, at its own place", Records({16456, 16403, 16447, 16403}),
         {16456, 16447, 16403}},
        {"not a multiple of eight", [] { auto b = Records({16403, 16404}); b.pop_back(); return b; }(), {}},
        {"empty", {}, {}},
        {"one", Records({16431}), {16431}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Palettes().GetStates().AddState({0, 16577, 0, 0, 0});
        Palettes().GetStates().FromBytes(c.bytes);
        EXPECT_EQ(Tools(), c.tools);
        for (const EMF_LAST_STATE& record : Palettes().GetStates().GetList())
            EXPECT_EQ(record.mode, 0u);
    }
}

TEST_F(EMFPalettesTest, TheFirstRunListIsTheDeclaredDefault)
{
    PaletteSettings settings;
    const std::vector<unsigned char>& stored = settings.GetHiddenPropertyValue_binary(CEMFPalettes::kStatesSetting);
    EXPECT_EQ(stored, Records({16528, 16436, 16574, 16575, 16504, 16505}));
    Palettes().Profile(0);
    EXPECT_EQ(Tools(), (std::vector<uint32_t>{16528, 16436, 16574, 16575, 16504, 16505}));
}

TEST_F(EMFPalettesTest, RestoringAReadRecordChecksItsToolAndClearsTheEditMode)
{
    Palettes().GetStates().FromBytes({0x14, 0x40, 0x1A, 0x40, 0x30, 0x40, 0xBE, 0x40});
    Palettes().Flags(kMask, CEMFPalettes::kModeSelect);
    Palettes().RestoreState();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16404u);
    EXPECT_TRUE(Palettes().IsCommandOn(16410));
    EXPECT_TRUE(Palettes().IsCommandOn(16432));
    EXPECT_EQ(Palettes().GetCommandState(16574) & CEMFPalettes::kChecked, 0) << "the grace kind is not applied";
    EXPECT_EQ(Palettes().GetModeWord() & (kMask | CEMFPalettes::kModeRestoring), 0u);
    EXPECT_EQ(Palettes().GetStateDepth(), 1) << "the record stays";
}

// --- Shift and Caps Lock ---------------------------------------------------------------------

TEST_F(EMFPalettesTest, ActiveStaffLockFollowsShiftThenCapsLock)
{
    // (Shift mode bit set, Shift held, Caps Lock on, locked, bit after, tool after)
    const struct { bool shiftMode; bool held; bool caps; bool locked; bool bitAfter; unsigned int tool; } cases[] = {
        {true, true, false, true, true, 0},
        // A query never ends Shift's mode: the key state it could read is
        // the last event's, which does not tell a Shift just pressed.
        {true, false, false, true, true, 0},
        {true, false, true, true, true, 0},
        {false, true, false, false, false, 0},
        {false, false, true, true, false, 0},
        {false, false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shiftMode) + std::to_string(c.held) + std::to_string(c.caps));
        Palettes().Reset();
        if (c.shiftMode) {
            // What Shift going down does: the state stored, the tools off.
            Choose(16404);
            Palettes().EnterShiftMode(CEMFPalettes::kModeNudge | CEMFPalettes::kModeShift);
            EXPECT_EQ(Palettes().GetActiveCommand(), 0u);
        }
        CEMFPalettes::SetKeyStateReader([&c](int key) -> short {
            if (key == 16)
                return c.held ? static_cast<short>(0x8000) : 0;
            if (key == 20)
                return c.caps ? 1 : 0;
            return 0;
        });
        EXPECT_EQ(Palettes().IsActiveStaffLocked(), c.locked);
        EXPECT_EQ((Palettes().GetModeWord() & CEMFPalettes::kModeShift) != 0, c.bitAfter);
        EXPECT_EQ(Palettes().GetActiveCommand(), c.tool);
    }
}

TEST_F(EMFPalettesTest, ShiftWithoutAToolGivesBackOnlyTheModeItFound)
{
    // The first-run list: records with no mode.  The arrow mode, no tool.
    const std::vector<unsigned char> firstRun = Records({16528, 16436, 16574, 16575, 16504, 16505});
    for (bool byKeyState : {false, true}) {
        SCOPED_TRACE(byKeyState);
        Palettes().Reset();
        Palettes().GetStates().FromBytes(firstRun);
        Palettes().UncheckAll(1);
        Palettes().Flags(kMask, CEMFPalettes::kModeArrow);
        Palettes().EnterShiftMode(CEMFPalettes::kModeNudge | CEMFPalettes::kModeShift);
        EXPECT_EQ(Palettes().GetModeWord() & kMask, CEMFPalettes::kModeNudge | CEMFPalettes::kModeShift);
        if (byKeyState) {
            // A query while the key state tells no Shift leaves the mode on.
            CEMFPalettes::SetKeyStateReader([](int) -> short { return 0; });
            EXPECT_TRUE(Palettes().IsActiveStaffLocked());
            EXPECT_EQ(Palettes().GetModeWord() & kMask, CEMFPalettes::kModeNudge | CEMFPalettes::kModeShift);
        }
        Palettes().LeaveShiftMode();
        EXPECT_EQ(Palettes().GetModeWord() & kMask, CEMFPalettes::kModeArrow);
        EXPECT_EQ(Palettes().GetActiveCommand(), 0u) << "the list's first record is not applied";
        EXPECT_EQ(Palettes().GetStates().ToBytes(), firstRun) << "nothing stored";
        CEMFPalettes::SetKeyStateReader({});
    }
}

// --- Custom tools --------------------------------------------------------------------------------

TEST_F(EMFPalettesTest, ChoosingACustomToolOpensItsDialogWithTheStoredNumbers)
{
    // (command, shown, answer (empty: Cancel), customs after)
    const struct { unsigned int id; std::vector<int> shown; std::vector<int> answer; std::array<uint16_t, 5> after; }
        cases[] = {
            {16431, {2}, {5}, {5, 4, 4, 3, 1}},
            {16431, {2}, {}, {2, 4, 4, 3, 1}},
            {16497, {4, 4}, {7, 8}, {2, 7, 8, 3, 1}},
            {16503, {3, 1}, {5, 4}, {2, 4, 4, 5, 4}},
            {16503, {3, 1}, {70000, 2}, {2, 4, 4, 70000 & 0xFFFF, 2}},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Palettes().Reset();
        dialogs.clear();
        shown.clear();
        answer = c.answer;
        Choose(c.id);
        EXPECT_EQ(dialogs, std::vector<unsigned int>{c.id});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.shown);
        EXPECT_EQ(CEMFPalettes::m_aCustoms, c.after);
        // Unchecking the tool opens nothing.
        Palettes().UpdateCommandsState(c.id);
        EXPECT_EQ(dialogs.size(), 1u);
    }
}

TEST_F(EMFPalettesTest, RestoringACustomToolOpensNoDialog)
{
    Choose(16431);
    ASSERT_EQ(dialogs.size(), 1u);
    Palettes().UncheckAll(1);
    Palettes().RestoreState();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16431u);
    EXPECT_EQ(dialogs.size(), 1u);
    Palettes().StoreCurrentState();
    Palettes().RestoreCurrentState();
    EXPECT_EQ(dialogs.size(), 1u);
}

// --- Cursors ----------------------------------------------------------------------------------------

TEST_F(EMFPalettesTest, TheCursorOfToolAndMode)
{
    constexpr uint32_t ins = CEMFPalettes::kModeInsert;
    constexpr uint32_t del = CEMFPalettes::kModeDelete;
    constexpr uint32_t flip = CEMFPalettes::kModeFlip | CEMFPalettes::kModeFlipCursor;
    // (tools chosen, mode word, graphic controller shown, over one, pressed, cursor id)
    const struct { std::vector<unsigned int> tools; uint32_t mode; bool grct; bool over; bool pressed; unsigned int id; }
        cases[] = {
            {{16403}, ins, false, false, false, 16403},
            {{16403}, del, false, false, false, 16915},
            {{16403}, ins | flip, false, false, false, 18451},
            {{16403}, del | flip, false, false, false, 16915},
            {{16401}, ins | flip, false, false, false, 16401},
            {{16404, 16410}, ins, false, false, false, 17172},
            {{16404, 16411}, ins, false, false, false, 16404 + 832},
            {{16404, 16412}, ins | flip, false, false, false, 19348},
            {{16404, 16412}, del, false, false, false, 16404 + 512 + 896},
            {{16404, 16410, 16403}, ins, false, false, false, 16403},  // a disabled beam is not on
            {{16456}, del, false, false, false, 16968},
            {{16456}, ins, true, true, false, 221},
            {{16456}, ins, true, false, false, 0},
            {{}, ins | CEMFPalettes::kModeHidden, false, false, false, 20607},
            {{}, del | CEMFPalettes::kModeHidden, false, false, false, 20602},
            {{}, ins, false, false, false, 0},
            {{16403}, CEMFPalettes::kModeZoom, false, false, false, 20603},
            {{16403}, CEMFPalettes::kModePaste, false, false, false, 165},
            {{16403}, CEMFPalettes::kModePasteReplace, false, false, false, 165},
            {{16403}, CEMFPalettes::kModeSelect, false, false, false, 19353},
            {{16403}, CEMFPalettes::kModeSelectOther, false, false, false, 19353},
            {{16403}, CEMFPalettes::kModeArrow, false, false, false, 0},
            {{}, CEMFPalettes::kModeVoiceNumber | CEMFPalettes::kModeHidden, false, false, false, 0},
            {{}, CEMFPalettes::kModeHand, false, false, false, 342},
            {{}, CEMFPalettes::kModeHand, false, false, true, 343},
            {{}, CEMFPalettes::kModeNudge, false, false, false, 212},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.id));
        Palettes().Reset();
        for (unsigned int tool : c.tools)
            Palettes().UpdateCommandsState(tool);
        Palettes().Flags(0xFFFFFFFFu, c.mode);
        Palettes().RedrawCursor(c.grct, c.over, c.pressed);
        EXPECT_EQ(Palettes().ChooseCursorId(Palettes().GetActiveCommand(), c.grct, c.over, c.pressed), c.id);
        EXPECT_NE(Palettes().GetCurrentCursor(), nullptr) << "at least the arrow";
        if (c.id != 0) {
            EXPECT_EQ(Palettes().GetCursorId(), c.id);
        }
    }
}

// --- Bars --------------------------------------------------------------------------------------------

std::vector<unsigned int> ButtonIds(const CPaletteBar* bar)
{
    std::vector<unsigned int> ids;
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<CQNToolBtn*>(bar->widgetForAction(action)))
            ids.push_back(button->GetCommandID());
    return ids;
}

TEST_F(EMFPalettesTest, TheBarsAndTheStackFollowingTheRecentList)
{
    PaletteSettings settings;
    CWnd frame;
    QMainWindow window;
    // The bars go onto the frame's window; the frame here only gives it.
    ASSERT_TRUE(frame.Attach(&window));
    Palettes().Create(&frame);
    const unsigned int none = static_cast<unsigned int>(-1);
    ASSERT_NE(Palettes().GetBar(CEMFPalettes::kStackBar), nullptr);
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kRestsBar)),
              (std::vector<unsigned int>{16422, 16423, 16424, 16425, 16426, 16427, 16428, 16429, 16430, 16431,
                                         64349}));
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kNotesBar)),
              (std::vector<unsigned int>{16400, 16401, 16402, 16403, 16404, 16405, 16406, 16407, 16408, 16432,
                                         16416, 16418, 16420, 16409, 16415, 16410, 16574, 16499, 64349}));
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kStackBar)),
              (std::vector<unsigned int>{64703, none, none, none, none, none, none}));
    EXPECT_EQ(window.toolBarArea(Palettes().GetBar(CEMFPalettes::kNotesBar)), Qt::LeftToolBarArea);

    Palettes().Profile(0);
    Palettes().UpdateStackPaletteBar(true);
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kStackBar)),
              (std::vector<unsigned int>{64703, 16528, 16436, 16574, 16575, 16504, 16505}));

    // A record's modifiers follow its tool; identifiers given once.
    Palettes().GetStates().FromBytes({0x14, 0x40, 0x1A, 0x40, 0x30, 0x40, 0xBE, 0x40,  //
                                      0x13, 0x40, 0x00, 0x00, 0x30, 0x40, 0x00, 0x00});
    settings.SetHiddenPropertyValue_bool(CEMFPalettes::kStackFollowsSetting, false);
    Palettes().UpdateStackPaletteBar(false);
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kStackBar)),
              (std::vector<unsigned int>{64703, 16528, 16436, 16574, 16575, 16504, 16505}))
        << "the stack does not follow while 8347 is off";
    settings.SetHiddenPropertyValue_bool(CEMFPalettes::kStackFollowsSetting, true);
    Palettes().UpdateStackPaletteBar(false);
    EXPECT_EQ(ButtonIds(Palettes().GetBar(CEMFPalettes::kStackBar)),
              (std::vector<unsigned int>{64703, 16404, 16410, 16432, 16574, 16403, 16505}))
        << "slots left over keep their identifiers";

    int opened = 0;
    CEMFPalettes::SetSelectorOpener([&opened] { ++opened; });
    Palettes().GetBar(CEMFPalettes::kRestsBar)->GetButtonById(16425)->click();
    Palettes().GetBar(CEMFPalettes::kRestsBar)->GetButtonById(64349)->click();
    EXPECT_EQ(opened, 1);
    CEMFPalettes::SetSelectorOpener({});
    frame.Detach();
}


// --- A tool chosen by the user ------------------------------------------------------------

// Commands chosen one after another as the user does (palette buttons, the
// symbol selector, the tool search), with the hidden-symbols mode on or
// off: the tool, the edit mode and the status text that follow must tell
// the same story, and a left-over insert mode never has nothing to insert.
struct ToolChoice
{
    const char* name;
    std::vector<unsigned int> chosen;
    bool hidden;
    unsigned int tool;
    uint32_t mode;
    const char* status;
};

const std::vector<ToolChoice>& ToolChoices()
{
    static const std::vector<ToolChoice> choices = {
        {"QuarterOnce", {16403}, false, 16403, CEMFPalettes::kModeInsert, "Insert notation object: Note 1/4"},
        {"QuarterTwiceLeavesNoToolAndNoInsert", {16403, 16403}, false, 0, CEMFPalettes::kModeArrow,
         "Change properties for notation objects"},
        {"QuarterTwiceThenEighth", {16403, 16403, 16404}, false, 16404, CEMFPalettes::kModeInsert,
         "Insert notation object: Note 1/8"},
        {"EighthDotThenEighthKeepsTheDot", {16404, 16432, 16404}, false, 16432, CEMFPalettes::kModeInsert,
         "Insert notation object: Dot"},
        {"ParenthesisAloneIsNoTool", {16421}, false, 0, CEMFPalettes::kModeArrow,
         "Change properties for notation objects"},
        {"LyricTwice", {16530, 16530}, false, 0, CEMFPalettes::kModeArrow, "Change properties for notation objects"},
        {"HiddenModeClickHidesWithoutATool", {16403, 16403}, true, 0, CEMFPalettes::kModeInsert,
         "Hidden Symbols Mode"},
    };
    return choices;
}

class ToolChoiceTable : public ::testing::TestWithParam<ToolChoice>
{
protected:
    void SetUp() override { Palettes().Reset(); }
    void TearDown() override { Palettes().Reset(); }
};

TEST_P(ToolChoiceTable, ToolModeAndStatusAgree)
{
    const ToolChoice& choice = GetParam();
    if (choice.hidden)
        Palettes().Flags(0, CEMFPalettes::kModeHidden);
    for (unsigned int id : choice.chosen)
        Palettes().ChooseCommand(id);
    EXPECT_EQ(Palettes().GetActiveCommand(), choice.tool);
    EXPECT_EQ(Palettes().GetModeWord() & kMask, choice.mode);
    EXPECT_EQ(Palettes().DescribeTool(), choice.status);
    // Insert mode is left only with a tool, or for the hidden symbols.
    if ((Palettes().GetModeWord() & CEMFPalettes::kModeInsert) != 0)
        EXPECT_TRUE(Palettes().GetActiveCommand() != 0 || choice.hidden);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ToolChoiceTable, ::testing::ValuesIn(ToolChoices()),
                         qn::test::CaseName<ToolChoice>);

// The Insert command without a tool brings back the value chosen last.
TEST_F(EMFPalettesTest, InsertModeWithoutAToolTakesBackTheLastValue)
{
    Palettes().ChooseCommand(16425);
    Palettes().ChooseCommand(16425);
    ASSERT_EQ(Palettes().GetActiveCommand(), 0u);
    Palettes().EnterInsertMode();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16425u);
    EXPECT_EQ(Palettes().GetModeWord() & kMask, CEMFPalettes::kModeInsert);
    EXPECT_EQ(Palettes().DescribeTool(), "Insert notation object: Rest 1/4");
    // The delete mode names the tool it deletes with.
    Palettes().Flags(kMask, CEMFPalettes::kModeDelete);
    EXPECT_EQ(Palettes().DescribeTool(), "Delete notation object by group type: Rest 1/4");
}

} // namespace
} // namespace qn
