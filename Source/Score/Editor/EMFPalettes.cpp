#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QMainWindow>

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

// The commands this file names.
constexpr unsigned int kNote21 = 16400;
constexpr unsigned int kNote11 = 16401;
constexpr unsigned int kNote12 = 16402;
constexpr unsigned int kNote14 = 16403;
constexpr unsigned int kNote18 = 16404;
constexpr unsigned int kNote132 = 16406;
constexpr unsigned int kNote1128 = 16408;
constexpr unsigned int kRightBeam = 16410;
constexpr unsigned int kMiddleBeam = 16411;
constexpr unsigned int kLeftBeam = 16412;
constexpr unsigned int kSharp = 16416;
constexpr unsigned int kFlat = 16418;
constexpr unsigned int kNatural = 16420;
constexpr unsigned int kRest21 = 16422;
constexpr unsigned int kRest11 = 16423;
constexpr unsigned int kRest1128 = 16430;
constexpr unsigned int kMultiRest = 16431;
constexpr unsigned int kDot = 16432;
constexpr unsigned int kDoubleDot = 16433;
constexpr unsigned int kCustomTimeSignature = 16497;
constexpr unsigned int kTriplet = 16499;
constexpr unsigned int kCustomRhythmicGroup = 16503;
constexpr unsigned int kAcciaccatura = 16574;
constexpr unsigned int kAppoggiatura = 16575;
constexpr unsigned int kSymbolSelection = 64349;
constexpr unsigned int kStackToggle = 64703;
constexpr unsigned int kSuppressSelectorSetting = 8377;

// Virtual keys.
constexpr int kKeyShift = 16;
constexpr int kKeyCapsLock = 20;

// Cursor identifiers of the modes.
constexpr unsigned int kCursorGraphicController = 221;
constexpr unsigned int kCursorHidden = 20607;
constexpr unsigned int kCursorDeleteAny = 20602;
constexpr unsigned int kCursorZoom = 20603;
constexpr unsigned int kCursorPaste = 165;
constexpr unsigned int kCursorSelect = 19353;
constexpr unsigned int kCursorHand = 342;
constexpr unsigned int kCursorHandPressed = 343;
constexpr unsigned int kCursorShape = 212;
// Offsets of the note cursors: flipped stems, and the three beam kinds.
constexpr unsigned int kCursorFlipOffset = 2048;
constexpr unsigned int kCursorBeamOffsets[] = {768, 832, 896};

// The state bytes at start, by ranges of commands.
struct InitialRange
{
    unsigned int first;
    unsigned int last;
    uint8_t state;
};

constexpr InitialRange kInitialStates[] = {
    {16400, 16409, 0xC0}, {16410, 16413, 0x00}, {16414, 16420, 0xC0}, {16421, 16421, 0x40},
    {16422, 16433, 0xC0}, {16434, 16446, 0xC3}, {16447, 16455, 0xC2}, {16456, 16473, 0xC1},
    {16474, 16497, 0xC2}, {16498, 16503, 0xC0}, {16504, 16517, 0xC4}, {16518, 16528, 0xC5},
    {16529, 16545, 0xC6}, {16546, 16547, 0xC2}, {16548, 16548, 0xC3}, {16549, 16551, 0xC6},
    {16552, 16552, 0xC5}, {16553, 16553, 0xC2}, {16554, 16555, 0xC4}, {16556, 16557, 0xC3},
    {16558, 16558, 0xC4}, {16559, 16560, 0xC1}, {16561, 16561, 0xC0}, {16562, 16562, 0xC5},
    {16563, 16567, 0xC3}, {16568, 16573, 0x40}, {16574, 16575, 0x00}, {16576, 16577, 0xC6},
};

std::array<uint8_t, CEMFPalettes::kCommandCount> BuildInitialStates()
{
    std::array<uint8_t, CEMFPalettes::kCommandCount> states{};
    for (const InitialRange& range : kInitialStates)
        for (unsigned int id = range.first; id <= range.last; ++id)
            states[id - CEMFPalettes::kFirstCommand] = range.state;
    return states;
}

constexpr std::array<uint16_t, 5> kInitialCustoms = {2, 4, 4, 3, 1};

bool InRange(unsigned int id, unsigned int first, unsigned int last)
{
    return id >= first && id <= last;
}

// The note values 1/1 to 1/128 and the rest values 1/1 to 1/128: the
// values a dot goes with.
bool IsDottableValue(unsigned int id)
{
    return InRange(id, kNote11, kNote1128) || InRange(id, kRest11, kRest1128);
}

bool IsDot(unsigned int id)
{
    return id == kDot || id == kDoubleDot;
}

CEMFPalettes::KeyStateReader& KeyReader()
{
    static CEMFPalettes::KeyStateReader reader;
    return reader;
}

CEMFPalettes::CustomDialogRunner& DialogRunner()
{
    static CEMFPalettes::CustomDialogRunner runner;
    return runner;
}

std::function<void()>& SelectorOpener()
{
    static std::function<void()> opener;
    return opener;
}

short KeyState(int key)
{
    if (KeyReader())
        return KeyReader()(key);
    return static_cast<short>(GetKeyState(key));
}

void PutU16(std::vector<unsigned char>& out, uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

uint32_t GetU16(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8);
}

IPropertiesOwner* Settings()
{
    return CGProperties::getInstance();
}

} // namespace

std::array<uint8_t, CEMFPalettes::kCommandCount> CEMFPalettes::m_aCmdState = BuildInitialStates();
std::array<uint16_t, 5> CEMFPalettes::m_aCustoms = kInitialCustoms;

// --- The recent list --------------------------------------------------------------

void CEMFPalettes::States::AddState(const EMF_LAST_STATE& state)
{
    m_list.remove_if([&](const EMF_LAST_STATE& record) { return record.tool == state.tool; });
    m_list.push_front(state);
    while (m_list.size() > m_nCapacity)
        m_list.pop_back();
}

std::vector<unsigned char> CEMFPalettes::States::ToBytes() const
{
    std::vector<unsigned char> bytes;
    for (const EMF_LAST_STATE& record : m_list) {
        PutU16(bytes, record.tool);
        PutU16(bytes, record.beam);
        PutU16(bytes, record.dot);
        PutU16(bytes, record.grace);
    }
    return bytes;
}

void CEMFPalettes::States::FromBytes(const std::vector<unsigned char>& bytes)
{
    m_list.clear();
    if (bytes.size() % 8 != 0)
        return;
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        EMF_LAST_STATE record;
        record.tool = GetU16(bytes, at);
        record.beam = GetU16(bytes, at + 2);
        record.dot = GetU16(bytes, at + 4);
        record.grace = GetU16(bytes, at + 6);
        AddState(record);
    }
    m_list.reverse();
}

void CEMFPalettes::States::WriteToSettings() const
{
    if (IPropertiesOwner* settings = Settings())
        settings->SetHiddenPropertyValue_binary(kStatesSetting, ToBytes());
}

void CEMFPalettes::States::ReadFromSettings()
{
    IPropertiesOwner* settings = Settings();
    if (settings == nullptr) {
        m_list.clear();
        return;
    }
    // A copy: the value is valid only until the hidden set changes.
    const std::vector<unsigned char> bytes = settings->GetHiddenPropertyValue_binary(kStatesSetting);
    FromBytes(bytes);
}

// --- The instance ---------------------------------------------------------------------

CEMFPalettes::CEMFPalettes()
{
    StoreState();
}

thread_local uint32_t CEMFPalettes::t_threadClear = 0;
thread_local uint32_t CEMFPalettes::t_threadSet = 0;

CEMFPalettes* CEMFPalettes::GetInstance()
{
    static CEMFPalettes palettes;
    return &palettes;
}

const std::array<uint8_t, CEMFPalettes::kCommandCount>& CEMFPalettes::InitialCommandStates()
{
    static const std::array<uint8_t, kCommandCount> states = BuildInitialStates();
    return states;
}

const std::array<EMF_LAST_STATE, 6>& CEMFPalettes::DefaultStates()
{
    static const std::array<EMF_LAST_STATE, 6> states = {{
        {0, 16528, 0, 0, 0},
        {0, 16436, 0, 0, 0},
        {0, kAcciaccatura, 0, 0, 0},
        {0, kAppoggiatura, 0, 0, 0},
        {0, 16504, 0, 0, 0},
        {0, 16505, 0, 0, 0},
    }};
    return states;
}

void CEMFPalettes::InitializeHiddenProperties(IPropertiesOwner* owner)
{
    if (owner == nullptr)
        return;
    States defaults;
    for (auto it = DefaultStates().rbegin(); it != DefaultStates().rend(); ++it)
        defaults.AddState(*it);
    owner->CreateItem_binary(kStatesSetting, true, defaults.ToBytes());
}

void CEMFPalettes::Reset()
{
    m_aCmdState = InitialCommandStates();
    m_aCustoms = kInitialCustoms;
    m_nModeWord.store(kModeInsert, std::memory_order_relaxed);
    m_bShowHidden.store(false, std::memory_order_relaxed);
    m_pCursor = nullptr;
    m_nCursorId = 0;
    m_states.Clear();
    m_nLastNoteRest = kNote14;
    m_currentState = EMF_LAST_STATE();
    m_bShiftStored = false;
    m_nShiftMode = 0;
}

// --- Commands ---------------------------------------------------------------------------

unsigned int CEMFPalettes::GetActiveCommand() const
{
    for (int k = 0; k < kCommandCount; ++k)
        if ((m_aCmdState[static_cast<std::size_t>(k)] & (kTool | kChecked)) == (kTool | kChecked))
            return kFirstCommand + static_cast<unsigned int>(k);
    return 0;
}

unsigned int CEMFPalettes::IsCommandActive(unsigned int first, unsigned int last) const
{
    if (last < first)
        return 0;
    for (unsigned int id = std::max(first, kFirstCommand); id <= std::min(last, kLastCommand); ++id)
        if ((m_aCmdState[id - kFirstCommand] & kChecked) != 0)
            return id;
    return 0;
}

void CEMFPalettes::ChooseCommand(unsigned int id)
{
    UpdateCommandsState(id);
    const bool clickDoesSomething = GetActiveCommand() != 0 || (GetModeWord() & kModeHidden) != 0;
    Flags(kEditModeMask, clickDoesSomething ? kModeInsert : kModeArrow);
    LoadEMFCursor(GetActiveCommand(), false, false, false);
}

void CEMFPalettes::EnterInsertMode()
{
    if (GetActiveCommand() == 0 && (GetModeWord() & kModeHidden) == 0)
        UpdateNoteRestCommandState();
    Flags(kEditModeMask, kModeInsert);
}

std::string CEMFPalettes::DescribeTool() const
{
    // The commands that choose each edit mode; their prompts say what a
    // click does in it.
    static constexpr struct
    {
        uint32_t mode;
        unsigned int command;
    } kModeCommands[] = {
        {kModeInsert, 32834}, {kModeDelete, 32836}, {kModeSelect, 32855}, {kModeSelectOther, 32855},
        {kModeNudge, 32957},  {kModeArrow, 33186},  {kModeHand, 33207},
    };
    const uint32_t mode = GetModeWord() & kEditModeMask;
    unsigned int modeCommand = 0;
    for (const auto& each : kModeCommands)
        if ((mode & each.mode) != 0) {
            modeCommand = each.command;
            break;
        }
    // Insert without a tool: the hidden-symbols mode's click.
    if (modeCommand == 32834 && GetActiveCommand() == 0 && (GetModeWord() & kModeHidden) != 0)
        modeCommand = 33159;
    const std::string modeText = modeCommand != 0 ? LoadToolTips(modeCommand).second.toStdString() : std::string();
    const unsigned int tool = GetActiveCommand();
    // The tool matters where a click inserts or deletes with it.
    const bool toolMode = (mode & (kModeInsert | kModeDelete)) != 0;
    const std::string toolText = tool != 0 && toolMode ? LoadToolTips(tool).second.toStdString() : std::string();
    if (toolText.empty())
        return modeText;
    return modeText.empty() ? toolText : modeText + ": " + toolText;
}

void CEMFPalettes::UncheckAll(int all)
{
    for (uint8_t& state : m_aCmdState)
        if (all != 0 || (state & kTool) != 0)
            state &= static_cast<uint8_t>(~kChecked);
}

void CEMFPalettes::ToggleCommand(unsigned int id)
{
    const uint8_t old = m_aCmdState[id - kFirstCommand];
    const bool wasChecked = (old & kChecked) != 0;
    if ((old & kTool) != 0) {
        for (unsigned int other = kFirstCommand; other <= kLastCommand; ++other) {
            uint8_t& state = m_aCmdState[other - kFirstCommand];
            if (other == id || (state & (kTool | kChecked)) != (kTool | kChecked))
                continue;
            if (IsDottableValue(id) && wasChecked && IsDot(other))
                continue;
            if (IsDot(id) && IsDottableValue(other))
                continue;
            state &= static_cast<uint8_t>(~kChecked);
        }
    }
    uint8_t& state = m_aCmdState[id - kFirstCommand];
    state = wasChecked ? static_cast<uint8_t>(old & ~kChecked) : static_cast<uint8_t>(old | kChecked);
    // The beams and the grace kinds: radio groups that allow none.
    const bool checkedModifier = (state & (kTool | kChecked)) == kChecked;
    const auto radio = [&](unsigned int first, unsigned int last) {
        if (!checkedModifier || !InRange(id, first, last))
            return;
        for (unsigned int other = first; other <= last; ++other)
            m_aCmdState[other - kFirstCommand] &= static_cast<uint8_t>(~kChecked);
        state |= kChecked;
    };
    radio(kRightBeam, kLeftBeam);
    radio(kAcciaccatura, kAppoggiatura);
}

void CEMFPalettes::UpdateEnabledBits()
{
    const auto setEnabled = [&](unsigned int id, bool enabled) {
        uint8_t& state = m_aCmdState[id - kFirstCommand];
        state = enabled ? static_cast<uint8_t>(state | kEnabled) : static_cast<uint8_t>(state & ~kEnabled);
    };
    const bool beamable = IsCommandActive(kNote18, kNote1128) != 0;
    for (unsigned int beam = kRightBeam; beam <= kLeftBeam; ++beam)
        setEnabled(beam, beamable);
    const bool beamChecked = IsCommandActive(kRightBeam, kLeftBeam) != 0;
    const bool grace = IsCommandActive(kNote18, beamChecked ? kNote1128 : kNote132) != 0;
    setEnabled(kAcciaccatura, grace);
    setEnabled(kAppoggiatura, grace);
}

int CEMFPalettes::UpdateCommandsState(unsigned int id)
{
    if (!IsPaletteCommand(id)) {
        LoadEMFCursor(GetActiveCommand(), false, false, false);
        return 0;
    }
    if ((id == kSharp || id == kFlat || id == kNatural) && id == GetActiveCommand())
        return 0;
    ToggleCommand(id);
    UpdateEnabledBits();
    QNQtActionManager::Get().UpdateCommandUI();
    DialogCommands(id);
    LoadEMFCursor(GetActiveCommand(), false, false, false);
    if (InRange(id, kNote21, kNote1128) || InRange(id, kRest21, kRest1128))
        m_nLastNoteRest = id;
    return 1;
}

int CEMFPalettes::UpdateNoteRestCommandState()
{
    return UpdateCommandsState(m_nLastNoteRest);
}

// --- Tool states --------------------------------------------------------------------------

EMF_LAST_STATE CEMFPalettes::CurrentState() const
{
    EMF_LAST_STATE state;
    state.mode = GetModeWord() & kEditModeMask;
    state.tool = GetActiveCommand();
    state.beam = IsCommandActive(kRightBeam, kLeftBeam);
    state.dot = IsCommandActive(kDot, kDoubleDot);
    state.grace = IsCommandActive(kAcciaccatura, kAppoggiatura);
    return state;
}

void CEMFPalettes::StoreState()
{
    if (GetActiveCommand() != 0)
        m_states.AddState(CurrentState());
}

void CEMFPalettes::ApplyRecord(const EMF_LAST_STATE& record, bool haveRecord)
{
    if (haveRecord)
        Flags(kEditModeMask, record.mode & kEditModeMask);
    Flags(0, kModeRestoring);
    UncheckAll(1);
    if (haveRecord) {
        if (record.tool != 0)
            UpdateCommandsState(record.tool);
        if (record.beam != 0)
            UpdateCommandsState(record.beam);
        if (record.dot != 0 && IsCommandActive(kDot, kDoubleDot) == 0)
            UpdateCommandsState(record.dot);
        Flags(kEditModeMask | kModeRestoring, record.mode & kEditModeMask);
    }
    Flags(kModeRestoring, 0);
}

void CEMFPalettes::RestoreState()
{
    const bool have = !m_states.GetList().empty();
    ApplyRecord(have ? m_states.GetList().front() : EMF_LAST_STATE(), have);
}

void CEMFPalettes::StoreMode()
{
    if (EMF_LAST_STATE* first = m_states.First())
        first->mode = GetModeWord() & kEditModeMask;
}

void CEMFPalettes::RestoreMode()
{
    if (!m_states.GetList().empty())
        Flags(kEditModeMask, m_states.GetList().front().mode & kEditModeMask);
}

void CEMFPalettes::StoreCurrentState()
{
    m_currentState = CurrentState();
}

void CEMFPalettes::RestoreCurrentState()
{
    ApplyRecord(m_currentState, true);
}

void CEMFPalettes::EnterShiftMode(uint32_t modes)
{
    m_bShiftStored = GetActiveCommand() != 0;
    m_nShiftMode = GetModeWord() & kEditModeMask & ~kModeShift;
    StoreState();
    UncheckAll(1);
    Flags(kEditModeMask, modes & kEditModeMask);
}

void CEMFPalettes::LeaveShiftMode()
{
    if (m_bShiftStored) {
        RestoreState();
    } else {
        UncheckAll(1);
        Flags(kEditModeMask, m_nShiftMode);
    }
    Flags(kModeShift, 0);
    m_bShiftStored = false;
}

// --- Keys ---------------------------------------------------------------------------------------

void CEMFPalettes::SetKeyStateReader(KeyStateReader reader)
{
    KeyReader() = std::move(reader);
}

bool CEMFPalettes::IsActiveStaffLocked()
{
    // Only read: Shift's mode ends with Shift's release, which the view
    // hands on.  The key state cannot end it here, because it is the state
    // of the last event taken: right after Shift went down, and while the
    // view paints, it does not tell Shift yet.
    if ((GetModeWord() & kModeShift) != 0)
        return true;
    return (KeyState(kKeyCapsLock) & 0x1) != 0;
}

// --- Custom dialogs -------------------------------------------------------------------------

void CEMFPalettes::SetCustomDialogRunner(CustomDialogRunner runner)
{
    DialogRunner() = std::move(runner);
}

void CEMFPalettes::DialogCommands(unsigned int id)
{
    if ((GetModeWord() & kModeRestoring) != 0 || (GetCommandState(id) & (kTool | kChecked)) != (kTool | kChecked))
        return;
    std::size_t first = 0;
    std::size_t count = 0;
    switch (id) {
    case kMultiRest:
        first = 0;
        count = 1;
        break;
    case kCustomTimeSignature:
        first = 1;
        count = 2;
        break;
    case kCustomRhythmicGroup:
        first = 3;
        count = 2;
        break;
    default:
        return;
    }
    if (!DialogRunner())
        return;
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(m_aCustoms[first + i]);
    if (!DialogRunner()(id, values) || values.size() != count)
        return;
    for (std::size_t i = 0; i < count; ++i)
        m_aCustoms[first + i] = static_cast<uint16_t>(values[i]);
}

// --- Cursors ------------------------------------------------------------------------------------

unsigned int CEMFPalettes::ChooseCursorId(unsigned int id, bool grCtVisible, bool grCtCursor, bool pressed) const
{
    unsigned int beam = 0;
    for (unsigned int candidate = kRightBeam; candidate <= kLeftBeam && beam == 0; ++candidate)
        if (IsCommandOn(candidate))
            beam = candidate;
    return ChooseCursorId(id, GetModeWord(), beam, grCtVisible, grCtCursor, pressed);
}

unsigned int CEMFPalettes::ChooseCursorId(unsigned int id, uint32_t mode, unsigned int beam, bool grCtVisible,
                                          bool grCtCursor, bool pressed)
{
    if (grCtVisible)
        return grCtCursor ? kCursorGraphicController : 0;
    const unsigned int hidden = id == 0 && (mode & kModeHidden) != 0 ? kCursorHidden : 0;
    if (id == 0 && (mode & kModeDelete) != 0)
        return kCursorDeleteAny;
    if ((mode & kModeZoom) != 0)
        return kCursorZoom;
    if ((mode & (kModePaste | kModePasteReplace)) != 0)
        return kCursorPaste;
    if ((mode & (kModeSelect | kModeSelectOther)) != 0)
        return kCursorSelect;
    if ((mode & (kModeArrow | kModeVoiceNumber)) != 0)
        return 0;
    if ((mode & kModeHand) != 0)
        return pressed ? kCursorHandPressed : kCursorHand;
    if ((mode & kModeNudge) != 0)
        return kCursorShape;
    if (id == 0)
        return hidden;
    unsigned int cursor = id;
    if ((mode & kModeDelete) != 0)
        cursor += kDeleteCursorOffset;
    if (InRange(id, kNote12, kNote1128) && (mode & kModeInsert) != 0 && (mode & kModeFlipCursor) != 0)
        cursor += kCursorFlipOffset;
    if (InRange(id, kNote18, kNote1128) && InRange(beam, kRightBeam, kLeftBeam))
        cursor += kCursorBeamOffsets[beam - kRightBeam];
    return cursor;
}

std::vector<unsigned int> CEMFPalettes::CursorIds()
{
    // The tools: the commands whose state byte has the tool bit (the only
    // ones that become the active command), and none.
    std::vector<unsigned int> tools = {0};
    for (unsigned int id = kFirstCommand; id <= kLastCommand; ++id)
        if ((InitialCommandStates()[id - kFirstCommand] & kTool) != 0)
            tools.push_back(id);
    // The mode words: at most one edit mode, Shift's mode beside it, with
    // and without the stem-down and hidden-symbols flags.
    std::vector<uint32_t> editModes = {0};
    for (uint32_t bit = 1; bit != 0 && bit <= kEditModeMask; bit <<= 1)
        if ((kEditModeMask & bit) != 0 && bit != kModeShift)
            editModes.push_back(bit);
    std::vector<unsigned int> ids;
    const auto add = [&ids](unsigned int cursor) {
        if (cursor != 0 && std::find(ids.begin(), ids.end(), cursor) == ids.end())
            ids.push_back(cursor);
    };
    add(ChooseCursorId(0, 0, 0, true, true, false));
    for (uint32_t edit : editModes)
        for (uint32_t shift : {0u, kModeShift})
            for (uint32_t flip : {0u, kModeFlipCursor})
                for (uint32_t hidden : {0u, kModeHidden})
                    for (unsigned int tool : tools)
                        for (unsigned int beam : {0u, kRightBeam, kMiddleBeam, kLeftBeam})
                            for (bool pressed : {false, true})
                                add(ChooseCursorId(tool, edit | shift | flip | hidden, beam, false, false, pressed));
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CEMFPalettes::LoadEMFCursor(unsigned int id, bool grCtVisible, bool grCtCursor, bool pressed)
{
    m_nCursorId = id;
    const unsigned int chosen = ChooseCursorId(id, grCtVisible, grCtCursor, pressed);
    if (chosen != 0)
        m_nCursorId = chosen;
    void* cursor = nullptr;
    if (chosen != 0)
        cursor = LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(chosen & 0xFFFFu)));
    if (cursor == nullptr)
        cursor = LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(kArrowCursor)));
    m_pCursor = cursor;
}

void CEMFPalettes::RedrawCursor(bool grCtVisible, bool grCtCursor, bool pressed)
{
    LoadEMFCursor(GetActiveCommand(), grCtVisible, grCtCursor, pressed);
}

// --- Bars ------------------------------------------------------------------------------------------

void CEMFPalettes::SetSelectorOpener(std::function<void()> opener)
{
    SelectorOpener() = std::move(opener);
}

CPaletteBar* CEMFPalettes::GetBar(PaletteBar bar) const
{
    const auto index = static_cast<std::size_t>(bar);
    return index < m_bars.size() ? m_bars[index] : nullptr;
}

void CEMFPalettes::Create(CWnd* frame)
{
    QWidget* window = frame != nullptr ? frame->GetSafeHwnd() : nullptr;
    auto* main = qobject_cast<QMainWindow*>(window);
    const CSize size = CQNToolBtn::kDefaultSmallSize;
    m_bars.assign(3, nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* bar = new CPaletteBar(window);
        m_bars[i] = bar;
        // The window owns its bars; one that goes is forgotten here.
        QObject::connect(bar, &QObject::destroyed, [this, i, bar] {
            if (i < m_bars.size() && m_bars[i] == bar)
                m_bars[i] = nullptr;
        });
    }
    CPaletteBar* rests = m_bars[kRestsBar];
    CPaletteBar* notes = m_bars[kNotesBar];
    CPaletteBar* stack = m_bars[kStackBar];

    std::vector<unsigned int> restButtons;
    for (unsigned int id = kRest21; id <= kMultiRest; ++id)
        restButtons.push_back(id);
    restButtons.push_back(kSymbolSelection);
    rests->AddButtons(restButtons, size);

    std::vector<unsigned int> noteButtons;
    for (unsigned int id = kNote21; id <= kNote1128; ++id)
        noteButtons.push_back(id);
    for (unsigned int id : {kDot, kSharp, kFlat, kNatural, 16409u, 16415u, kRightBeam, kAcciaccatura, kTriplet,
                            kSymbolSelection})
        noteButtons.push_back(id);
    notes->AddButtons(noteButtons, size);
    notes->SetMenu(kRightBeam, {kRightBeam, kMiddleBeam, kLeftBeam});
    notes->SetMenu(kAcciaccatura, {kAcciaccatura, kAppoggiatura});

    auto* spacer = new QWidget(stack);
    spacer->setFixedHeight(size.cy / 2);
    stack->addWidget(spacer);
    stack->AddButton(kStackToggle, size);
    for (unsigned int slot = 0; slot < m_states.GetCapacity(); ++slot)
        stack->AddButton(static_cast<unsigned int>(-1), size);

    if (main != nullptr) {
        main->addToolBar(Qt::LeftToolBarArea, rests);
        main->addToolBar(Qt::LeftToolBarArea, stack);
        main->addToolBarBreak(Qt::LeftToolBarArea);
        main->addToolBar(Qt::LeftToolBarArea, notes);
    }
    for (CPaletteBar* bar : m_bars) {
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<CQNToolBtn*>(bar->widgetForAction(action));
            if (button == nullptr || button->GetCommandID() == kSymbolSelection ||
                button->GetCommandID() == kStackToggle)
                continue;
            QObject::connect(button, &QToolButton::clicked, [] {
                if (SelectorOpener() && !CGProperties::GetBool(kSuppressSelectorSetting, false))
                    SelectorOpener()();
            });
        }
    }
}

void CEMFPalettes::UpdateStackPaletteBar(bool force)
{
    if (!force && !CGProperties::GetHiddenBool(kStackFollowsSetting, true))
        return;
    CPaletteBar* stack = GetBar(kStackBar);
    if (stack == nullptr)
        return;
    std::vector<CQNToolBtn*> slotButtons;
    bool afterToggle = false;
    for (QAction* action : stack->actions()) {
        auto* button = qobject_cast<CQNToolBtn*>(stack->widgetForAction(action));
        if (button == nullptr)
            continue;
        if (afterToggle)
            slotButtons.push_back(button);
        else if (button->GetCommandID() == kStackToggle)
            afterToggle = true;
    }
    std::vector<unsigned int> given;
    for (const EMF_LAST_STATE& record : m_states.GetList()) {
        for (uint32_t id : {record.tool, record.beam, record.dot, record.grace}) {
            if (given.size() == slotButtons.size())
                break;
            if (id == 0 || std::find(given.begin(), given.end(), id) != given.end())
                continue;
            given.push_back(id);
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i)
        slotButtons[i]->Create(given[i], CQNToolBtn::kDefaultSmallSize, false);
}

int CEMFPalettes::Profile(int write)
{
    if (write != 0)
        m_states.WriteToSettings();
    else
        m_states.ReadFromSettings();
    return 1;
}

} // namespace qn
